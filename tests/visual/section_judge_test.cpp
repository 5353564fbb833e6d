// Sections of three houses made by the module's commands, cut at planes
// the view code was not written along: at seeded random positions and
// directions, seen both ways, nearly parallel to a face, through a corner,
// and a thousandth off a face. Each view is judged against an independent
// cut of each solid's faces (section_judge.h): no more than 1 % of a cap
// may be left bare or hatched outside the caps, and no more than a unit of
// line may be drawn inside a cap, no more than a unit of the caps' outline
// or of a stair's creases seen behind the plane (section_edge_judge.h) left
// without a line. Planes a thousandth off a face are
// measured and printed but not held to that.
#include "tests/visual/section_judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/ads/adsent.h"
#include "host/db/dbents.h"
#include "host/db/dbhatch.h"
#include "host/db/dbinsert.h"
#include "host/db/dbobjptr.h"
#include "host/db/dbsymtb.h"
#include "host/ui/driver.h"
#include "settings/floors.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "store/velm_setup.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/command_house.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/face_planes.h"
#include "tests/visual/random_house.h"
#include "tests/visual/section_edge_judge.h"
#include "tests/visual/section_model.h"
#include "tests/visual/views/view_oracle.h"
#include "visual/model3d/scene_walk.h"
#include "visual/views/view_commands.h"

namespace {

using judge::Figures;

constexpr double kPi = 3.14159265358979323846;

// The six faces of an axis-aligned box.
std::vector<Face3D> BoxFaces(double x0, double y0, double z0, double x1, double y1, double z1) {
    const Point3 p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    std::vector<Face3D> faces;
    const int quads[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                             {3, 0, 4, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}};
    for (const auto& q : quads) {
        Face3D f;
        for (int k = 0; k < 4; ++k) f.c[k] = p[q[k]];
        faces.push_back(f);
    }
    return faces;
}

// A vertical section plane: a plan point on it, the direction the view's
// x runs, and whether it lies within a thousandth of a face.
struct Plane {
    Point3 at;
    double angle;
    bool nearFace;
    std::string what;
};

class SectionJudge : public Model3DTest {
protected:
    static void Answer(std::initializer_list<const char*> answers) {
        for (const char* answer : answers) {
            std::string error;
            ASSERT_TRUE(zcui::RunDialogScript(answer, &error)) << error;
        }
    }

    static int RunLines(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) push(l);
        return run({});
    }

    // An L-shaped house: a winder stair (a flight, a quarter turn, a
    // flight) with the landing structure, a door and a window, a floor
    // slab with the stair's opening, the walls in 3D, a hip roof whose
    // inner corner makes a valley.
    static void LHouse() {
        Answer({"1016 page 0 edit 1001 \"300\" ok", "145 click 1073",
                "226 radio 1172 edit 1158 \"300\" edit 1180 \"300\" ok", "152 click 4",
                "109 edit 104 \"40\" edit 105 \"50\" edit 106 \"300\" radio 1027 click 4"});
        ASSERT_EQ(RunLines({"VELMFLOOROPTIONS",
                            "VELMWALL",
                            "0,0",
                            "1000,0",
                            "1000,500",
                            "500,500",
                            "500,900",
                            "0,900",
                            "Zamknij",
                            "VELMOBJECT",
                            "P1",
                            "!pick 750,15",
                            "150",
                            "",
                            "VELMOBJECT",
                            "F1",
                            "!pick 985,250",
                            "150",
                            "",
                            "VELMSTAIRDEF",
                            "Szerokość",
                            "100",
                            "Stopień",
                            "28",
                            "300,80",
                            "300,300",
                            "Łuk",
                            "Środek",
                            "200,300",
                            "90",
                            "80,400",
                            "Utwórz",
                            "VELMFSLAB",
                            "0,0",
                            "1000,0",
                            "1000,500",
                            "500,500",
                            "500,900",
                            "0,900",
                            "",
                            "Obiekt",
                            "!pick 300,150",
                            "",
                            "VELMWALL3D",
                            "",
                            "VELMHIPROOF",
                            "0,0",
                            "1000,0",
                            "1000,500",
                            "500,500",
                            "500,900",
                            "0,900",
                            ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT 8=STAIRS"), 1) << transcript();
    }

    // A gable house with front slabs, a lean-to on its east side, and a
    // mono-pitch slab rising into the west gable.
    static void GableHouse() {
        Answer({"1016 page 0 edit 1001 \"300\" ok", "145 click 1073", "145 click 1073",
                "151 edit 104 \"60\" edit 106 \"300\" check 1029 ok", "118 uncheck 1023 ok",
                "118 uncheck 1023 check 1027 edit 104 \"100\" ok"});
        ASSERT_EQ(RunLines({"VELMFLOOROPTIONS",
                            "VELMWALL",
                            "0,0",
                            "1000,0",
                            "1000,600",
                            "0,600",
                            "Zamknij",
                            "VELMWALL",
                            "1000,0",
                            "1400,0",
                            "1400,600",
                            "1000,600",
                            "",
                            "VELMWALL3D",
                            "",
                            "VELMGROOF",
                            "0,0",
                            "1000,0",
                            "0,600",
                            "VELMR3D",
                            "1400,600",
                            "1400,0",
                            "1000,0",
                            "1000,600",
                            "",
                            "",
                            "",
                            "",
                            "VELMR3D",
                            "-400,350",
                            "-400,250",
                            "200,250",
                            "200,350",
                            "",
                            "",
                            "",
                            ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 6) << transcript();
    }

    // Two storeys, a stair on each, the floor slab between them with the
    // lower stair's opening, a hip roof over the house and a gable roof
    // over its porch.
    static void TwoStoreyHouse() {
        Answer({"1016 page 0 edit 1001 \"300\" ok", "145 click 1073",
                "226 edit 1158 \"300\" edit 1180 \"300\" ok", "152 click 4", "145 click 1073",
                "226 edit 1158 \"300\" edit 1180 \"300\" ok",
                "109 edit 104 \"40\" edit 105 \"50\" edit 106 \"600\" radio 1027 click 4",
                "151 edit 104 \"50\" edit 106 \"250\" ok"});
        ASSERT_EQ(RunLines({"VELMFLOOROPTIONS",
                            "VELMWALL",
                            "0,0",
                            "800,0",
                            "800,600",
                            "0,600",
                            "Zamknij",
                            "VELMSTAIRDEF",
                            "Szerokość",
                            "90",
                            "Stopień",
                            "28",
                            "100,80",
                            "100,500",
                            "Utwórz",
                            "VELMFSLAB",
                            "0,0",
                            "800,0",
                            "800,600",
                            "0,600",
                            "",
                            "Obiekt",
                            "!pick 100,300",
                            "",
                            "VELMSETVAR",
                            "SQPAV",
                            "300",
                            "VELMWALL",
                            "0,0",
                            "800,0",
                            "800,600",
                            "0,600",
                            "Zamknij",
                            "VELMSTAIRDEF",
                            "650,500",
                            "650,100",
                            "Utwórz",
                            "VELMWALL3D",
                            "",
                            "VELMHIPROOF",
                            "0,0",
                            "800,0",
                            "800,600",
                            "0,600",
                            "",
                            "VELMGROOF",
                            "200,-250",
                            "600,-250",
                            "200,0"}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT 8=STAIRS"), 2) << transcript();
    }

    static std::vector<judge::Solid> Solids() { return judge::DrawingSolids(Faces(), modelSpace()); }

    static std::string At(double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.9f,%.9f", x, y);
        return text;
    }

    // The section along the plane seen from the right of its direction,
    // judged and erased; a capArea below 0 when no view was made.
    static Figures Judge(const Plane& plane, const std::vector<judge::Solid>& model,
                         const std::vector<judge::Crease3>& creases) {
        const double ux = std::cos(plane.angle), uy = std::sin(plane.angle);
        const Point3 from{plane.at.x - 4000.0 * ux, plane.at.y - 4000.0 * uy, 0.0};
        const Point3 to{plane.at.x + 4000.0 * ux, plane.at.y + 4000.0 * uy, 0.0};
        const Point3 camera{plane.at.x + 3000.0 * uy, plane.at.y - 3000.0 * ux, 0.0};
        const Point3 place{0.0, -20000.0, 0.0};
        Figures out;
        out.capArea = -1.0;
        const std::vector<ZcDbObjectId> before = modelSpace();
        if (run({"VELMGENVIEW", At(from.x, from.y), At(to.x, to.y), At(camera.x, camera.y),
                 At(place.x, place.y)}) != RTNORM)
            return out;
        std::string block;
        const ZcDbObjectId view = oracle::NewestView(modelSpace(), block, before);
        if (view.isNull()) return out;
        const Matrix4 frame = judge::SectionFrame(from, plane.angle);
        // The sheet's origin is the least point of what lies behind the
        // plane; a corner on the plane may count or not, so each reading
        // (kOriginDepths) is tried and the best kept.
        const judge::ViewJudge judge(model, frame);
        const judge::EdgeJudge edges(model, frame, judge, creases);
        bool first = true;
        for (const double depth : judge::kOriginDepths) {
            const Point3 lo = judge::ViewExtentMin(model, frame, depth);
            std::vector<judge::Hatch> hatches;
            std::vector<judge::LineSeg> lines;
            judge::ReadViewBlock(db(), block, {lo.x - place.x, lo.y - place.y, 0.0}, hatches, lines);
            Figures f = judge.Measure(hatches, lines);
            f.missingEdges = edges.Missing(lines);
            if (first || f.bare + f.stray + f.missingOutline + f.missingEdges <
                             out.bare + out.stray + out.missingOutline + out.missingEdges) {
                out = f;
                if (Breaks(f) || EdgesBreak(f)) {
                    std::vector<std::pair<double, double>> missed;
                    edges.Missing(lines, 0.5, 0.1, &missed);
                    judge::DrawForFailure(plane.what, judge, hatches, lines, missed);
                }
            }
            first = false;
        }
        ZcDbObjectPointer<ZcDbEntity>(view, ZcDb::kForWrite)->erase();
        return out;
    }

    static bool BadCap(const Figures& f) { return f.worstBareShare > 0.01 || f.stray > 0.01 * f.capArea; }
    static bool Breaks(const Figures& f) { return BadCap(f) || f.lineInside > 1.0 || f.missingOutline > 1.0; }
    static bool EdgesBreak(const Figures& f) { return f.missingEdges > 1.0; }

    // Some face corner lies behind the plane, as the view sees it.
    static bool Behind(const std::vector<judge::Solid>& model, const Plane& p) {
        const double nx = -std::sin(p.angle), ny = std::cos(p.angle);
        for (const judge::Solid& s : model)
            for (const Face3D& f : s.faces)
                for (const Point3& c : f.c)
                    if ((c.x - p.at.x) * nx + (c.y - p.at.y) * ny > 1e-6) return true;
        return false;
    }

    // Seeded planes over the plan box: random ones, nearly parallel to a
    // vertical face through it, through a corner of a face, and a
    // thousandth off a vertical face; with `everyFace`, also turned 0.001
    // to 3 degrees off any upright face and along the middle of thin
    // walls. Each seen both ways; a plane within a thousandth of a face
    // over all of it is marked so.
    static std::vector<Plane> Planes(const std::vector<judge::Solid>& model, double x0, double y0, double x1,
                                     double y1, std::uint64_t seed, int each, bool everyFace = false) {
        judge::Random random(seed);
        // Upright faces as plan segments (20 or more long), and every corner.
        struct Wall {
            Point3 a, b;
        };
        std::vector<Wall> upright;
        std::vector<Point3> corners;
        for (const auto& s : model)
            for (const Face3D& f : s.faces) {
                for (int k = 0; k < 3; ++k) corners.push_back(f.c[k]);
                Point3 a, b;
                double dx, dy;
                if (!judge::UprightRun(f, 1e-9, a, b, dx, dy) || Distance2d(a, b) < 20.0) continue;
                upright.push_back({a, b});
            }
        std::vector<Plane> out;
        const auto both = [&out](const Plane& p) {
            out.push_back(p);
            Plane back = p;
            back.angle += kPi;
            back.what += " (seen back)";
            out.push_back(back);
        };
        for (int k = 0; k < each; ++k) {
            const double angle = random.Uniform(0.0, kPi);
            both({{random.Uniform(x0, x1), random.Uniform(y0, y1), 0.0},
                  angle,
                  false,
                  "random " + std::to_string(k)});
        }
        for (int k = 0; k < each && !upright.empty(); ++k) {
            const Wall& w = upright[random.Index(upright.size())];
            const double dir = std::atan2(w.b.y - w.a.y, w.b.x - w.a.x);
            const double tilt =
                random.Uniform(0.05, 2.0) * kPi / 180.0 * (random.Uniform(0, 1) < 0.5 ? -1 : 1);
            const double s = random.Uniform(0.2, 0.8);
            both({{w.a.x + s * (w.b.x - w.a.x), w.a.y + s * (w.b.y - w.a.y), 0.0},
                  dir + tilt,
                  false,
                  "nearly along a face " + std::to_string(k)});
        }
        for (int k = 0; k < each && !corners.empty(); ++k) {
            const Point3& c = corners[random.Index(corners.size())];
            both({{c.x, c.y, 0.0}, random.Uniform(0.0, kPi), false, "through a corner " + std::to_string(k)});
        }
        for (int k = 0; k < each && !upright.empty(); ++k) {
            const Wall& w = upright[random.Index(upright.size())];
            const double dir = std::atan2(w.b.y - w.a.y, w.b.x - w.a.x);
            const double side = random.Uniform(0, 1) < 0.5 ? -1e-3 : 1e-3;
            both({{w.a.x - side * std::sin(dir), w.a.y + side * std::cos(dir), 0.0},
                  dir,
                  true,
                  "a thousandth off a face " + std::to_string(k)});
        }
        if (!everyFace) return out;
        const std::vector<judge::Upright> faces = judge::UprightFaces(model);
        std::vector<judge::FacePlane> more = judge::OffEveryFace(faces, random, each);
        const std::vector<judge::FacePlane> thin = judge::AlongThinWalls(faces, random, each);
        more.insert(more.end(), thin.begin(), thin.end());
        for (const judge::FacePlane& p : more) both({p.at, p.angle, false, p.what});
        for (Plane& p : out) p.nearFace = p.nearFace || judge::AlongAFace(faces, p.at, p.angle);
        return out;
    }

    // Planes by a model's stairs: by an upright face of a stair 10 or more
    // long (a riser, a stringer's side, a landing's edge), a little to
    // either side of it or square to it, each seen both ways; `most` of
    // them picked by the seed.
    static std::vector<Plane> StairPlanes(const std::vector<judge::Solid>& model, std::uint64_t seed,
                                          std::size_t most) {
        struct Side {
            Point3 a, b;
            double angle;
        };
        std::vector<Side> sides, all;
        for (const judge::Solid& s : model) {
            const bool stair = s.name.find("STAIR") != std::string::npos;
            for (const Face3D& f : s.faces) {
                Point3 a, b;
                double dx, dy;
                if (!judge::UprightRun(f, 1e-6, a, b, dx, dy)) continue;
                const Side side{a, b, std::atan2(dy, dx)};
                all.push_back(side);
                if (stair && Distance2d(a, b) >= 10.0) sides.push_back(side);
            }
        }
        // Within a hundredth of an upright face along it: what lies behind
        // may be a hair, taken by the cut as in front; measured, not held.
        const auto offFace = [&all](const Point3& at, double angle) {
            const double ux = std::cos(angle), uy = std::sin(angle);
            return std::any_of(all.begin(), all.end(), [&](const Side& w) {
                const double wx = w.b.x - w.a.x, wy = w.b.y - w.a.y, len = std::hypot(wx, wy);
                return len > 0.0 && std::fabs(ux * wy - uy * wx) < 1e-6 * len &&
                       std::fabs(-uy * (w.a.x - at.x) + ux * (w.a.y - at.y)) < 0.01;
            });
        };
        judge::Random random(seed);
        std::vector<Plane> out;
        for (std::size_t k = 0; k < most && !sides.empty(); ++k) {
            const Side& side = sides[random.Index(sides.size())];
            const double share = random.Uniform(0.2, 0.8);
            const Point3 on{side.a.x + share * (side.b.x - side.a.x),
                            side.a.y + share * (side.b.y - side.a.y), 0.0};
            Plane p;
            if (k % 2 == 0) {
                // Beside the face, either side, clear of it by more than
                // the judge's margins.
                const double off = random.Uniform(0.3, 9.0) * (random.Uniform(0, 1) < 0.5 ? -1 : 1);
                p = {{on.x - off * std::sin(side.angle), on.y + off * std::cos(side.angle), 0.0},
                     side.angle,
                     false,
                     "beside a stair face " + std::to_string(k)};
            } else {
                p = {on, side.angle + kPi / 2.0, false, "square to a stair face " + std::to_string(k)};
            }
            p.nearFace = offFace(p.at, p.angle);
            out.push_back(p);
            p.angle += kPi;
            p.what += " (seen back)";
            out.push_back(p);
        }
        return out;
    }

    // Every plane judged; the views that break the limits listed with
    // their figures. Those a thousandth off a face are listed apart.
    struct Sweep {
        int views = 0, failed = 0, missing = 0;
        int badCaps = 0;      // of the failed, those bare or hatched outside
        int edgesFailed = 0;  // those missing more than a unit of the edges seen behind
        std::string open;     // the model's solids left open, when judged
        std::string report;
    };
    static Sweep Run(const std::vector<Plane>& planes) { return Run(planes, Solids()); }
    // The planes judged against `model` (the drawing's solids, with the
    // tops and feet the section takes in where it takes them).
    static Sweep Run(const std::vector<Plane>& planes, const std::vector<judge::Solid>& model) {
        const std::vector<judge::Crease3> creases = judge::Creases(
            model, [](const judge::Solid& s) { return s.name.find("STAIR") != std::string::npos; });
        Sweep sweep;
        std::ostringstream text;
        for (const Plane& p : planes) {
            // VELM_JUDGE_PLANE names the one plane to judge, to look into it.
            if (const char* only = std::getenv("VELM_JUDGE_PLANE"); only && p.what != only) continue;
            const Figures f = Judge(p, model, creases);
            ++sweep.views;
            char line[400];
            std::snprintf(line, sizeof line,
                          "%s at %.3f,%.3f %.4f deg: cap %.0f, bare %.0f (worst %.1f %% of %s), stray %.0f, "
                          "lines inside %.1f, outline missing %.1f, edges missing %.1f",
                          p.what.c_str(), p.at.x, p.at.y, p.angle * 180.0 / kPi, f.capArea, f.bare,
                          100.0 * f.worstBareShare, f.worstSolid.c_str(), f.stray, f.lineInside,
                          f.missingOutline, f.missingEdges);
            if (f.capArea < 0.0) {
                // None is made when nothing lies behind the plane.
                if (Behind(model, p)) {
                    ++sweep.missing;
                    text << "  no view: " << p.what << "\n";
                }
                continue;
            }
            const bool badCap = BadCap(f);
            const bool bad = Breaks(f), badEdges = EdgesBreak(f);
            if (bad && !p.nearFace) ++sweep.failed;
            if (badEdges && !p.nearFace) ++sweep.edgesFailed;
            if (badCap && !p.nearFace) ++sweep.badCaps;
            if (bad || badEdges)
                text << (p.nearFace ? "  (off a face, not held) " : "  FAILS ") << line << "\n";
        }
        sweep.report = text.str();
        return sweep;
    }

    // The limits held (the edges seen behind the plane's too unless
    // `edges` is false); the views that break them listed.
    static void Hold(const Sweep& s, bool edges = true) {
        const std::string count =
            std::to_string(s.failed) + " of " + std::to_string(s.views) + " views break the limits";
        std::printf("%s\n%s", count.c_str(), s.report.c_str());
        EXPECT_EQ(s.missing, 0) << s.report;
        EXPECT_EQ(s.failed, 0) << count << "\n" << s.report;
        if (edges) {
            EXPECT_EQ(s.edgesFailed, 0) << s.report;
        }
    }
};

// The judge itself: a box cut square, half its cut hatched, a line across
// it and a door-like sheet beside it.
TEST_F(SectionJudge, the_judge_measures_bare_and_stray_hatch_and_lines_inside) {
    const auto box = BoxFaces;
    // A sheet: one upright face, crossed by the plane.
    Face3D sheet;
    sheet.c[0] = {200, -50, 0};
    sheet.c[1] = {200, 50, 0};
    sheet.c[2] = {200, 50, 100};
    sheet.c[3] = {200, -50, 100};
    const std::vector<judge::Solid> model = {{box(0, -10, 0, 100, 10, 50), true, "BOX"},
                                             {{sheet}, true, "SHEET"}};
    const Matrix4 frame = judge::SectionFrame({-1000, 0, 0}, 0.0);
    const judge::ViewJudge j(model, frame);
    EXPECT_EQ(j.solids(), 1);
    // The cut: view x 1000..1100, y 0..50.
    judge::Hatch half;
    half.loops.push_back({{1000, 0, 0}, {1050, 0, 0}, {1050, 50, 0}, {1000, 50, 0}});
    judge::Hatch outside;
    outside.loops.push_back({{1200, 0, 0}, {1210, 0, 0}, {1210, 10, 0}, {1200, 10, 0}});
    const Figures f =
        j.Measure({half, outside}, {{{1060, 25, 0}, {1090, 25, 0}}, {{900, 25, 0}, {990, 25, 0}}});
    EXPECT_NEAR(f.capArea, 5000.0, 1.0);
    EXPECT_NEAR(f.bare, 2500.0, 1.0);
    EXPECT_NEAR(f.worstBareShare, 0.5, 1e-3);
    EXPECT_NEAR(f.stray, 100.0, 1.0);
    EXPECT_NEAR(f.lineInside, 30.0, 0.5);
    // No line runs along the cut's outline.
    EXPECT_NEAR(f.missingOutline, 300.0, 0.5);
}

// A box cut square, hatched in two pieces: a strip between them, or a
// hatch past the cap's top, thinner than a drawing's tolerance is neither
// bare nor stray though a row runs through it (a corner the view's ring cut
// off where it joined two ends of a cut a hair apart); a strip a unit high
// is bare.
TEST_F(SectionJudge, the_judge_counts_no_sliver_thinner_than_a_drawing_s_tolerance) {
    const std::vector<judge::Solid> model = {{BoxFaces(0, -10, 0, 100, 10, 50.495), true, "BOX"}};
    const judge::ViewJudge j(model, judge::SectionFrame({-1000, 0, 0}, 0.0));
    const auto hatch = [](double y0, double y1) {
        judge::Hatch h;
        h.loops.push_back({{1000, y0, 0}, {1100, y0, 0}, {1100, y1, 0}, {1000, y1, 0}});
        return h;
    };
    // The rows run at heights a hair past each half unit.
    const Figures hair = j.Measure({hatch(0, 10.495), hatch(10.505, 50.505)}, {});
    EXPECT_NEAR(hair.capArea, 5000.0, 1.0);
    EXPECT_LT(hair.bare, 1.0);
    EXPECT_LT(hair.stray, 1.0);
    const Figures unit = j.Measure({hatch(0, 10.0), hatch(11.0, 50.495)}, {});
    EXPECT_NEAR(unit.bare, 100.0, 1.0);
    EXPECT_NEAR(unit.worstBareShare, 0.02, 1e-3);
}

// Two boxes standing side by side, cut square: their caps meet along a
// line that is no outline; a line drawn a hair off an edge follows it, one
// drawn in pieces leaves its gaps missing.
TEST_F(SectionJudge, the_judge_measures_the_outline_no_line_follows) {
    const auto box = [](double x0, double x1) { return BoxFaces(x0, -10, 0, x1, 10, 50); };
    const std::vector<judge::Solid> model = {{box(0, 100), true, "LEFT"}, {box(100, 160), true, "RIGHT"}};
    const judge::ViewJudge j(model, judge::SectionFrame({-1000, 0, 0}, 0.0));
    // The union's outline: 1000..1160 by 0..50, 420 long.
    const std::vector<judge::LineSeg> whole = {{{1000, 0.01, 0}, {1160, 0.01, 0}},
                                               {{1160, 0, 0}, {1160, 50, 0}},
                                               {{1160, 50, 0}, {1000, 50, 0}},
                                               {{1000, 50, 0}, {1000, 0, 0}}};
    EXPECT_LT(j.Measure({}, whole).missingOutline, 0.01);
    // The top in two pieces with 7 between them, the left side not drawn.
    const std::vector<judge::LineSeg> broken = {{{1000, 0, 0}, {1160, 0, 0}},
                                                {{1160, 0, 0}, {1160, 50, 0}},
                                                {{1160, 50, 0}, {1107, 50, 0}},
                                                {{1100, 50, 0}, {1000, 50, 0}}};
    EXPECT_NEAR(j.Measure({}, broken).missingOutline, 57.0, 0.5);
}

// A stair's nosing running into a slab's side at a shallow angle: past
// the crossing the side lies in front by less than the judge's depth
// margin for a few units, and the view rightly hides the nosing there.
TEST_F(SectionJudge, the_judge_asks_for_no_edge_a_face_barely_in_front_hides) {
    const auto face = [](Point3 a, Point3 b, Point3 c, Point3 d) {
        Face3D f;
        f.c[0] = a, f.c[1] = b, f.c[2] = c, f.c[3] = d;
        return f;
    };
    // Depth is the world y: the nosing at 10 + 0.1 x, the side at
    // 10.5 + 0.09 x, crossing at x = 50 and a hundredth in front at 51.
    judge::Solid stair{{face({0, 10, 5}, {100, 20, 5}, {100, 30, 5}, {0, 20, 5}),
                        face({0, 10, 5}, {0, 10, 0}, {100, 20, 0}, {100, 20, 5})},
                       true,
                       "STAIRS"};
    judge::Solid slab{
        {face({0, 10.5, 0}, {100, 19.5, 0}, {100, 19.5, 10}, {0, 10.5, 10})}, true, "FLOORSLAB"};
    const std::vector<judge::Solid> model{stair, slab};
    const std::vector<judge::Crease3> creases =
        judge::Creases(model, [](const judge::Solid& s) { return s.name == "STAIRS"; });
    ASSERT_EQ(creases.size(), 1u);
    const Matrix4 frame = judge::SectionFrame({0, 0, 0}, 0.0);
    const judge::ViewJudge caps(model, frame);
    const judge::EdgeJudge edges(model, frame, caps, creases);
    // The nosing drawn up to where the side is a hundredth in front.
    EXPECT_LT(edges.Missing({{{0, 5, 0}, {51, 5, 0}}}), 0.01);
    // Hidden no further: the stretch up to the crossing is still asked for.
    EXPECT_NEAR(edges.Missing({{{0, 5, 0}, {40, 5, 0}}}), 10.0, 0.6);
}

// A stair's foot standing a hair below the floor (as a turned frame rounds
// it) behind a wall that hides the whole stair: the wall hides the foot too,
// though the foot falls a hair across the border of the judge's cells.
TEST_F(SectionJudge, the_edge_judge_hides_a_stair_s_foot_a_hair_below_the_wall_s_foot_behind_the_wall) {
    const std::vector<judge::Solid> model = {{BoxFaces(-50, 50, 0, 150, 60, 100), true, "WALL"},
                                             {BoxFaces(0, 200, -1e-9, 100, 300, 50), true, "STAIRS"}};
    const Matrix4 frame = judge::SectionFrame({-1000, 0, 0}, 0.0);
    const judge::ViewJudge caps(model, frame);
    const std::vector<judge::Crease3> creases =
        judge::Creases(model, [](const judge::Solid& s) { return s.name == "STAIRS"; });
    ASSERT_FALSE(creases.empty());
    EXPECT_LT(judge::EdgeJudge(model, frame, caps, creases).Missing({}), 0.01);
    // Without the wall the stair's front is seen: its outline, drawn by no
    // line, is missing.
    const std::vector<judge::Solid> bare = {model[1]};
    const judge::ViewJudge none(bare, frame);
    EXPECT_NEAR(judge::EdgeJudge(bare, frame, none, creases).Missing({}), 300.0, 1.0);
}

TEST_F(SectionJudge, an_l_shaped_house_with_a_winder_stair_and_a_valley_is_capped_at_random_planes) {
    LHouse();
    if (HasFatalFailure()) return;
    std::vector<Plane> planes = Planes(Solids(), 0.0, 0.0, 1000.0, 900.0, 113, 3);
    // At 45 degrees through the stair's turn.
    for (const double along : {-20.0, 0.0, 30.0})
        planes.push_back({{200.0 + along, 300.0, 0.0}, kPi / 4.0, false, "winder at 45 degrees"});
    // Beside a riser, where a nosing's sliver too small to cut left a hair
    // gap in the stair's cut and the stair bare.
    for (const Plane& p : StairPlanes(Solids(), 2101, 100))
        if (p.what.starts_with("beside a stair face 90")) planes.push_back(p);
    Hold(Run(planes));
}

// The L-shaped house's winder stair alone, with the landing structure, cut
// at 45 degrees through and beside its turn and at random planes: its cut
// is hatched whole (an underside left open where two tilted soffits cross
// at a riser made it hollow there).
TEST_F(SectionJudge, a_winder_stair_with_the_landing_structure_is_capped_through_its_turn) {
    Answer({"226 radio 1172 edit 1158 \"300\" edit 1180 \"300\" ok"});
    ASSERT_EQ(RunLines({"VELMSTAIRDEF", "Szerokość", "100", "Stopień", "28", "300,80", "300,300", "Łuk",
                        "Środek", "200,300", "90", "80,400", "Utwórz"}),
              RTNORM)
        << transcript();
    std::vector<Plane> planes = Planes(Solids(), 100.0, 100.0, 350.0, 450.0, 45, 4);
    for (const double along : {-40.0, -20.0, 0.0, 30.0, 60.0})
        planes.push_back({{200.0 + along, 300.0, 0.0}, kPi / 4.0, false, "at 45 degrees"});
    const Sweep sweep = Run(planes);
    EXPECT_EQ(sweep.badCaps, 0) << sweep.report;
    Hold(sweep);
}

// A straight stair and one turning on a landing, in two structures, cut
// square along and across each flight (a little off the middle, clear of
// the risers) and at seeded planes: every cut is capped and outlined.
TEST_F(SectionJudge, straight_and_landing_stairs_are_outlined_cut_along_and_across_their_flights) {
    struct Flight {
        double x0, y0, x1, y1;  // a box inside the flight's plan
        bool northward;         // it climbs along y
    };
    struct Stair {
        const char* what;
        std::vector<std::string> path;
        std::vector<Flight> flights;
    };
    const Stair stairs[] = {
        {"a straight flight", {"0,0", "0,480"}, {{-40, 30, 40, 450, true}}},
        {"a flight, a landing turning left and a flight",
         {"0,0", "0,150", "Półpiętro", "0,250", "Kondygnacja", "-300,250"},
         {{-40, 20, 40, 140, true}, {-290, 210, -80, 290, false}}},
    };
    for (const Stair& stair : stairs)
        for (const char* structure : {"1170", "1172"}) {
            SCOPED_TRACE(std::string(stair.what) + ", structure " + structure);
            Answer({(std::string("226 radio ") + structure + " edit 1158 \"300\" edit 1180 \"300\" ok")
                        .c_str()});
            std::vector<std::string> answers = {"VELMSTAIRDEF", "Szerokość", "100", "Stopień", "28"};
            answers.insert(answers.end(), stair.path.begin(), stair.path.end());
            answers.push_back("Utwórz");
            ASSERT_EQ(RunLines(answers), RTNORM) << transcript();
            // Not a thousandth off a face: such a plane inside a flight's
            // side leaves only a hair behind it, which the cut takes as in
            // front.
            std::vector<Plane> planes = Planes(Solids(), -300.0, -20.0, 60.0, 500.0, 77, 2);
            std::erase_if(planes, [](const Plane& p) { return p.nearFace; });
            for (const Flight& f : stair.flights) {
                const double along = f.northward ? kPi / 2.0 : 0.0;
                for (const double share : {0.23, 0.5, 0.81}) {
                    const double x = f.x0 + share * (f.x1 - f.x0), y = f.y0 + share * (f.y1 - f.y0);
                    const Point3 on = f.northward ? Point3{x, f.y0, 0.0} : Point3{f.x0, y, 0.0};
                    const Point3 across =
                        f.northward ? Point3{f.x0, y + 3.7, 0.0} : Point3{x + 3.7, f.y0, 0.0};
                    for (const double turn : {0.0, kPi}) {
                        const std::string back = turn > 0.0 ? " (seen back)" : "";
                        planes.push_back({on, along + turn, false, "along a flight" + back});
                        planes.push_back({across, along + kPi / 2.0 + turn, false, "across a flight" + back});
                    }
                }
            }
            Hold(Run(planes));
            for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
        }
}

// Landing stairs turning left and right, laid at random headings, their
// first flight whole treads long so that a riser stands at the landing's
// inner corner, cut by planes through that corner at random angles, both
// ways: the riser ends on the side's corner, and the cut through it is
// closed and capped (it ended a hair short, and the slit between the
// sides' faces and the treads' left the cut open).
TEST_F(SectionJudge, landing_stairs_at_random_headings_are_capped_through_the_landing_s_inner_corner) {
    judge::Random random(5227);
    for (int n = 0; n < 16; ++n) {
        const double heading = random.Uniform(0.0, 2.0 * kPi), side = n % 2 == 0 ? 1.0 : -1.0;
        const double width = 92.0;
        const Point3 start{random.Uniform(1000.0, 2000.0), random.Uniform(-500.0, 500.0), 0.0};
        const Point3 flightEnd = PolarPoint(start, heading, 28.0 * (5 + n % 4));
        const Point3 landing = PolarPoint(flightEnd, heading, width);
        const Point3 top = PolarPoint(landing, heading + side * kPi / 2.0, 170.0);
        const Point3 corner = PolarPoint(flightEnd, heading + side * kPi / 2.0, width / 2.0);
        const auto at = [](const Point3& p) {
            char text[64];
            std::snprintf(text, sizeof text, "%.6f,%.6f", p.x, p.y);
            return std::string(text);
        };
        SCOPED_TRACE("stair " + std::to_string(n) + " from " + at(start) + " heading " +
                     std::to_string(heading));
        Answer({"226 radio 1170 edit 1158 \"300\" edit 1180 \"300\" ok"});
        ASSERT_EQ(RunLines({"VELMSTAIRDEF", "Szerokość", "92.000", "Stopień", "28", at(start), at(flightEnd),
                            "Półpiętro", at(landing), "Kondygnacja", at(top), "Utwórz"}),
                  RTNORM)
            << transcript();
        // Through each of the model's corners there, as the view through a
        // corner of a face is taken.
        std::vector<Point3> corners;
        for (const judge::Solid& solid : Solids())
            for (const Face3D& f : solid.faces)
                for (const Point3& c : f.c)
                    if (Distance2d(c, corner) < 1e-3 &&
                        std::none_of(corners.begin(), corners.end(),
                                     [&c](const Point3& o) { return o.x == c.x && o.y == c.y; }))
                        corners.push_back({c.x, c.y, 0.0});
        EXPECT_FALSE(corners.empty()) << "no corner of the model at the landing's inner corner";
        std::vector<Plane> planes;
        for (std::size_t k = 0; k < corners.size() * 4; ++k) {
            const double angle = random.Uniform(0.0, 2.0 * kPi);
            const std::string what = "through the corner " + std::to_string(k);
            planes.push_back({corners[k % corners.size()], angle, false, what});
            planes.push_back({corners[k % corners.size()], angle + kPi, false, what + " (seen back)"});
        }
        Hold(Run(planes));
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
}

TEST_F(SectionJudge, a_gable_house_with_a_lean_to_and_a_slab_into_its_gable_is_capped_at_random_planes) {
    GableHouse();
    if (HasFatalFailure()) return;
    Hold(Run(Planes(Solids(), -400.0, 0.0, 1400.0, 600.0, 1131, 3)));
}

TEST_F(SectionJudge, a_two_storey_house_with_two_stairs_and_two_roofs_is_capped_at_random_planes) {
    TwoStoreyHouse();
    if (HasFatalFailure()) return;
    Hold(Run(Planes(Solids(), 0.0, -250.0, 800.0, 600.0, 1132, 3)));
}

// Houses made at random, each solid closed, cut at seeded planes: at
// random across the house, through its openings, columns and stairs at
// any angle and within 3 degrees of their walls, each seen both ways. The
// seeds below run always; VELM_JUDGE_HOUSES asks for that many more.
class RandomHouses : public SectionJudge {
protected:
    static std::vector<Plane> MarkPlanes(const house::House& h, std::uint64_t seed, std::size_t most) {
        judge::Random random(seed);
        std::vector<Plane> out;
        for (std::size_t k = 0; k < most && !h.marks.empty(); ++k) {
            const house::Mark& m = h.marks[random.Index(h.marks.size())];
            const double tilt =
                random.Uniform(0.0, 3.0) * kPi / 180.0 * (random.Uniform(0, 1) < 0.5 ? -1 : 1);
            const double angle = k % 2 == 0 ? random.Uniform(0.0, kPi) : m.along + tilt;
            const std::string what = "through " + m.what + (k % 2 == 0 ? " at random" : " along its wall");
            // A hair off the mark: a plane through a corner's own line is
            // as likely either way.
            const Point3 at{m.at.x + random.Uniform(-3.0, 3.0), m.at.y + random.Uniform(-3.0, 3.0), 0.0};
            out.push_back({at, angle, false, what});
            out.push_back({at, angle + kPi, false, what + " (seen back)"});
        }
        return out;
    }

    // The house of the seed at its seeded planes; with `only`, just the
    // planes of that name, seen either way (VELM_JUDGE_PLANE names one).
    static Sweep House(std::uint64_t seed, std::string only = {}) {
        const house::House h = house::RandomHouse(seed);
        for (const house::Face& f : h.faces) {
            MakeFace(f.layer.c_str(), f.c[0], f.c[1], f.c[2], f.c[3]);
            if (HasFatalFailure()) return {};
        }
        std::vector<Plane> planes = Planes(Solids(), h.box[0], h.box[1], h.box[2], h.box[3], seed, 2);
        const std::vector<Plane> marks = MarkPlanes(h, seed + 1, 10);
        planes.insert(planes.end(), marks.begin(), marks.end());
        if (const char* asked = std::getenv("VELM_JUDGE_PLANE"); only.empty() && asked) only = asked;
        if (!only.empty())
            std::erase_if(planes, [&only](const Plane& p) {
                return p.what != only && p.what != only + " (seen back)";
            });
        return Run(planes);
    }

    static void Clear() {
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
};

// Views of random houses that once broke the limits: a pane whose edge
// lies on the plane where the plane crosses its frame (the frame's cut
// laid twice and left empty), a wall's cut wrapped round a window whose
// reveal runs a hair from the wall's face (no point found inside it), a
// plane grazing a wall that cuts its foot a hair short of the side whose
// corner it takes onto itself (the ring left open), a girder's side a
// millionth off another's far from the origin (neither split at the
// other's ends, the girder's cut lost), a plane nearly along a riser of a
// stair run into a column (their cuts' corners a hair apart: one ring).
TEST_F(RandomHouses, views_that_once_broke_the_limits_hold_them) {
    const std::pair<std::uint64_t, const char*> views[] = {
        {1041, "through a corner 0"}, {1137, "through a corner 0"},
        {1022, "through a corner 1"}, {1035, "through an opening along its wall"},
        {1527, "through a corner 0"}, {52202, "nearly along a face 1"}};
    for (const auto& [seed, plane] : views) {
        SCOPED_TRACE("house " + std::to_string(seed) + ", " + plane);
        const Sweep s = House(seed, plane);
        EXPECT_GE(s.views, 2);
        Hold(s);
        Clear();
    }
}

TEST_F(RandomHouses, houses_made_at_random_are_capped_at_seeded_planes) {
    for (const std::uint64_t seed : {11u, 12u}) {
        SCOPED_TRACE("house " + std::to_string(seed));
        Hold(House(seed));
        // The next house on an empty drawing.
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
}

// A wall 30 and 70 thick, open at nothing, with a window (frame and pane)
// and a door with its leaf open, a column beside it; cut through the
// window at 21 and 45 degrees to the wall, through the door and the
// column at a slant, each both ways.
TEST_F(RandomHouses, a_window_a_door_and_a_column_crossed_at_a_slant_are_capped_both_ways) {
    for (const double w : {30.0, 70.0}) {
        SCOPED_TRACE("wall " + std::to_string(static_cast<int>(w)) + " thick");
        house::Builder b(7);
        const house::Builder::Frame along{{0, 0, 0}, 1.0, 0.0};
        // The wall runs from x -w to 600 + w; its inner face at y 0.
        b.Wall(along, 600.0, w, 0.0, 280.0, {{150, 260, 90, 210, 0}, {380, 470, 0, 210, 1}}, "VELM3DWALLS$0");
        b.WallEnds(along, 600.0, w, 0.0, 280.0, "VELM3DWALLS$0");
        b.Box("COLUMN", house::Builder::Frame{{300, 200, 0}, std::cos(0.4), std::sin(0.4)}, -20, -20, 20, 20,
              0, 280);
        for (const house::Face& f : b.Take().faces) MakeFace(f.layer.c_str(), f.c[0], f.c[1], f.c[2], f.c[3]);
        std::vector<Plane> planes;
        const auto both = [&planes](double x, double y, double degrees, const std::string& what) {
            planes.push_back({{x, y, 0}, degrees * kPi / 180.0, false, what});
            planes.push_back({{x, y, 0}, degrees * kPi / 180.0 + kPi, false, what + " (seen back)"});
        };
        for (const double degrees : {21.0, 45.0, -21.0, -45.0})
            both(205.0, -w / 2, degrees, "the window at " + std::to_string(degrees));
        both(425.0, -w / 2, 30.0, "the door at 30");
        both(425.0, -w / 2, 72.0, "the door at 72");
        both(300.0, 200.0, 33.0, "the column at 33");
        both(300.0, 200.0, 80.0, "the column at 80");
        Hold(Run(planes));
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
}

// A stair (steps 30 by 30, 90 wide) running into a column turned 30
// degrees, whose foot's edge crosses the stair's side where a plane nearly
// along a riser enters the stair, at (92, 45), 5 short of the edge's
// middle: the two cuts, each running on through a corner there (the
// column's a hair either side), overlap beyond it. Both capped, both ways.
TEST_F(RandomHouses, a_column_a_stair_runs_into_is_capped_where_their_cuts_overlap) {
    for (const double hair : {0.0, 0.002, -0.002}) {
        SCOPED_TRACE("the column's corner off by " + std::to_string(hair));
        house::Builder b(7);
        b.Stair("STAIR", house::Builder::Frame{{0, 0, 0}, 1.0, 0.0}, 0.0, -45.0, 45.0, 0.0, 300.0, 300.0);
        const double c = std::cos(kPi / 6.0), s = std::sin(kPi / 6.0);
        const Point3 middle{92.0 + hair + 20.0 * s + 5.0 * c, 45.0 - 20.0 * c + 5.0 * s, 0.0};
        b.Box("COLUMN", house::Builder::Frame{middle, c, s}, -20, -20, 20, 20, 0, 280);
        for (const house::Face& f : b.Take().faces) MakeFace(f.layer.c_str(), f.c[0], f.c[1], f.c[2], f.c[3]);
        const double angle = -92.0 * kPi / 180.0;
        Hold(Run({{{92.0, 45.0, 0.0}, angle, false, "along the riser"},
                  {{92.0, 45.0, 0.0}, angle + kPi, false, "along the riser (seen back)"}}));
        Clear();
    }
}

// Walls made by the module's commands with their closing faces: a door in
// a wall at 15 degrees (its jambs the door's reveals), a free wall and a
// column, a room with a door and a window; cut at seeded planes and
// through the openings and the column at a slant, both ways.
TEST_F(SectionJudge, closed_walls_with_a_door_a_window_and_a_column_are_capped_at_slants) {
    Answer({"1016 page 0 edit 1001 \"300\" ok"});
    ASSERT_EQ(RunLines({"VELMFLOOROPTIONS",
                        "VELMWALLD",
                        "0,0",
                        "@500<15",
                        "@400<105",
                        "@500<195",
                        "Zamknij",
                        "VELMOBJECT",
                        "P1",
                        "!pick 245.356,50.215",
                        "100",
                        "VELMWALLD",
                        "800,0",
                        "1100,0",
                        "",
                        "VELMWALLD",
                        "1300,0",
                        "1300,40",
                        "",
                        "VELMWALLD",
                        "0,700",
                        "400,700",
                        "400,1000",
                        "0,1000",
                        "Zamknij",
                        "VELMOBJECT",
                        "P1",
                        "!pick 200,715",
                        "100",
                        "VELMOBJECT",
                        "F1",
                        "!pick 385,850",
                        "100"}),
              RTNORM)
        << transcript();
    SetSettingInt(SetupVar::CHIUSURA_SUP, 1);
    ASSERT_EQ(RunLines({"VELMWALL3D", ""}), RTNORM) << transcript();
    // Not a thousandth off a face: such a plane past a free wall's end
    // leaves only a hair behind it, which the cut takes as in front.
    std::vector<Plane> planes = Planes(Solids(), -100.0, -100.0, 1400.0, 1100.0, 1151, 3);
    std::erase_if(planes, [](const Plane& p) { return p.nearFace; });
    const auto both = [&planes](double x, double y, double degrees, const std::string& what) {
        planes.push_back({{x, y, 0}, degrees * kPi / 180.0, false, what});
        planes.push_back({{x, y, 0}, degrees * kPi / 180.0 + kPi, false, what + " (seen back)"});
    };
    for (const double degrees : {21.0, 45.0, 16.5, 13.0})
        both(245.356, 50.215, degrees, "the slanted wall's door at " + std::to_string(degrees));
    for (const double degrees : {33.0, 80.0, 1.5}) both(1300.0, 20.0, degrees, "the column");
    for (const double degrees : {21.0, 45.0, 88.0}) {
        both(385.0, 850.0, 90.0 + degrees, "the window");
        both(200.0, 715.0, degrees, "the door");
    }
    Hold(Run(planes));
}

// A house turned by 30 degrees, its walls in 3D; the planes along its long
// axis and a hair to either side of it, seen either way.
class TurnedHouse : public SectionJudge {
protected:
    static std::vector<Plane> AlongItsAxis() {
        Answer({"1016 page 0 edit 1001 \"300\" ok"});
        EXPECT_EQ(RunLines({"VELMFLOOROPTIONS", "VELMWALLD", "0,0", "@1000<30", "@600<120", "@1000<210",
                            "Zamknij", "VELMWALL3D", ""}),
                  RTNORM)
            << transcript();
        const double along = 30.0 * kPi / 180.0;
        // The middle of the house, on its long axis.
        const Point3 mid{500.0 * std::cos(along) - 300.0 * std::sin(along),
                         500.0 * std::sin(along) + 300.0 * std::cos(along), 0.0};
        std::vector<Plane> planes;
        for (const double off : {0.0, 0.37, -0.61})
            for (const double turn : {0.0, kPi}) {
                const Point3 at{mid.x - off * std::sin(along), mid.y + off * std::cos(along), 0.0};
                planes.push_back({at, along + turn, false, "along the long axis " + std::to_string(off)});
            }
        return planes;
    }

    // The cap area of the newest view's block that its shadow hatches
    // cover, the sheet's origin read each way as in Judge (the reading
    // that fits the section hatches best kept); the cap area in `cap`.
    static double ShadowInCaps(const Plane& plane, const std::vector<judge::Solid>& model, double& cap) {
        std::string block;
        if (oracle::NewestView(modelSpace(), block).isNull()) return -1.0;
        const double ux = std::cos(plane.angle), uy = std::sin(plane.angle);
        const Point3 from{plane.at.x - 4000.0 * ux, plane.at.y - 4000.0 * uy, 0.0};
        const judge::ViewJudge judge(model, judge::SectionFrame(from, plane.angle));
        double best = -1.0, covered = -1.0;
        for (const double depth : judge::kOriginDepths) {
            const Point3 lo = judge::ViewExtentMin(model, judge::SectionFrame(from, plane.angle), depth);
            std::vector<judge::Hatch> hatches, shadows;
            std::vector<judge::LineSeg> lines;
            judge::ReadViewBlock(db(), block, {lo.x, lo.y + 20000.0, 0.0}, hatches, lines, &shadows);
            const Figures f = judge.Measure(hatches, lines);
            if (best < 0.0 || f.bare + f.stray < best) {
                best = f.bare + f.stray;
                cap = f.capArea;
                covered = judge.Covered(shadows);
            }
        }
        return covered;
    }
};

// Both end walls' cuts (30 by 300) are capped.
TEST_F(TurnedHouse, a_turned_house_cut_along_its_long_axis_caps_its_end_walls) {
    const std::vector<Plane> planes = AlongItsAxis();
    if (HasFailure()) return;
    Hold(Run(planes));
}

// With hidden faces and shadows, lit from the side seen and from either
// end, no shadow falls inside the end walls' caps, neither in the view
// made nor in the view rebuilt from its record.
TEST_F(TurnedHouse, a_turned_house_cut_along_its_long_axis_shows_no_shadow_in_its_caps) {
    const std::vector<Plane> planes = AlongItsAxis();
    if (HasFailure()) return;
    const std::vector<judge::Solid> model = Solids();
    for (const Plane& p : planes)
        for (const double light : {-60.0, 0.0, 60.0}) {
            SCOPED_TRACE(p.what + (p.angle > kPi ? " (seen back)" : "") + ", light turned " +
                         std::to_string(static_cast<int>(light)));
            // From the camera's side, turned about the vertical.
            const double to = p.angle - kPi / 2.0 + light * kPi / 180.0;
            double x = std::cos(to), y = std::sin(to), z = 0.7;
            int slot = SetupVar::SETOMBRE_DIRLUCE;
            SetVarPoint(&slot, &x, &y, &z);
            const double ux = std::cos(p.angle), uy = std::sin(p.angle);
            push({At(p.at.x - 4000.0 * ux, p.at.y - 4000.0 * uy),
                  At(p.at.x + 4000.0 * ux, p.at.y + 4000.0 * uy),
                  At(p.at.x + 3000.0 * uy, p.at.y - 3000.0 * ux), At(0.0, -20000.0)});
            GenerateView(0, 1);
            double cap = 0.0;
            const double made = ShadowInCaps(p, model, cap);
            ASSERT_GE(made, 0.0) << transcript();
            EXPECT_GT(cap, 2.0 * 30.0 * 300.0 * 0.98);
            EXPECT_LT(made, 1.0) << "of " << cap << " made";
            ads_name view;
            ASSERT_EQ(zcdbEntLast(view), RTNORM);
            ASSERT_EQ(RegenerateView(view), 1);
            const double rebuilt = ShadowInCaps(p, model, cap);
            ASSERT_GE(rebuilt, 0.0) << transcript();
            EXPECT_LT(rebuilt, 1.0) << "of " << cap << " rebuilt";
            std::string block;
            ZcDbObjectPointer<ZcDbEntity>(oracle::NewestView(modelSpace(), block), ZcDb::kForWrite)->erase();
        }
}

// The command houses with the architects' shapes that CI judges (a
// partition ending free under its twin upstairs beside a free-standing wall
// piece; a room and its annex raised to a hip roof, a partition under the
// hip; a curved room raised to a hip roof; an L with doors by its corners;
// a landing stair through overlapping slabs beside a thick annex). The
// seeds from 2000 on are kept for hand runs.
constexpr std::uint64_t kArchitectsSeeds[] = {1101, 1102, 1105, 1106, 1108};

// Houses drawn at random with the module's own commands (command_house.h):
// the walls, openings, pilasters, columns, stairs, slabs and roofs as the
// product makes them, cut at random and through what stands in the walls,
// at any angle and within 3 degrees of their walls, both ways. The seeds
// below run always; VELM_JUDGE_CMD_HOUSES asks for that many more.
class CommandHouses : public RandomHouses {
protected:
    // The house of the seed drawn; what the script made counted in the
    // drawing.
    static void Draw(const cmdhouse::Script& s) {
        for (const std::string& l : s.lines) push(l);
        if (std::getenv("VELM_JUDGE_CMD_SCRIPT"))
            for (const std::string& l : s.lines) std::printf("%s\n", l.c_str());
        ASSERT_EQ(run({}), RTNORM) << s.summary << "\n" << transcript();
        const std::vector<std::string> unused = zcui::UnusedAnswers();
        ASSERT_TRUE(unused.empty()) << s.summary << ": " << unused.front() << " never taken\n"
                                    << transcript();
        EXPECT_EQ(count("0=INSERT 8=STAIRS"), s.stairs) << s.summary << "\n" << transcript();
        EXPECT_EQ(count("0=INSERT 8=FLOORSLAB"), s.slabs) << s.summary << "\n" << transcript();
        EXPECT_EQ(count("0=INSERT 8=2DPILASTERS"), s.pilasters) << s.summary << "\n" << transcript();
        EXPECT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), s.openings + s.pilasters) << s.summary << "\n"
                                                                                     << transcript();
        EXPECT_GE(count("0=INSERT 8=ROOFSLAB"), 4 * s.hipRoofs + 2 * s.gableRoofs) << s.summary;
        EXPECT_GE(count("0=INSERT 8=GIRDER"), s.girders) << s.summary;
    }

    // The drawing emptied for the next house, which starts from the default
    // roof settings and a new drawing's floors, the ground floor current: a
    // hip roof's overhang would shape the next house's gable roof, and an
    // upper floor left current would take the next floor options' height,
    // so a house passed alone and failed in a run.
    static void Clear() {
        RandomHouses::Clear();
        using namespace SetupVar;
        if (VELM_PIANI* floors = OpenPianiObject(false)) {
            floors->Reset();
            floors->close();
        }
        for (const int slot :
             {SQPAV, CSPESS_TETTI, CCORNICIONE, CLAYERTET, CQGRONDA, CDOVEQGRO, COSNAP, CTRATTEGGIO01,
              CSTILETETTI, CANGCAMPT, CGENERA2D, PENDINGRADI, CPENDENZAF, CORNIFRONTALI, CAPANSMUSSO,
              LARGHSMUSSO, LGRONDASMUSSO, QGRONDASMUSSO, PENDFFRONT}) {
            const AA_VALORE value = SetupVarDefault(slot);
            if (const double* real = std::get_if<double>(&value))
                SetSettingReal(slot, *real);
            else if (const short* number = std::get_if<short>(&value))
                SetSettingInt(slot, *number);
            else if (const std::string* text = std::get_if<std::string>(&value))
                SetSettingString(slot, *text);
        }
    }

    // `each` seeded planes of each kind and `most` through the marks; with
    // `only`, just the planes of that name, seen either way
    // (VELM_JUDGE_PLANE names one). With the architects' shapes, planes
    // off every face and along thin walls too. The model's solids are
    // judged closed, what is open listed in `open`.
    static Sweep House(std::uint64_t seed, int each, std::size_t most, std::string only = {},
                       bool architects = false) {
        const cmdhouse::Script s = cmdhouse::RandomHouse(seed, architects);
        Draw(s);
        if (HasFatalFailure()) return {};
        // The section cuts the walls with the tops and feet it takes in
        // (where the drawing has none: all while the walls stand open, a
        // too thick wall's while they are closed): so does the judge, once
        // they are found to close the walls.
        std::vector<Face3D> faces = Faces();
        std::string takenIn = section_model::Open(modelSpace(), s.wallsClosed);
        const std::vector<Face3D> caps = section_model::TakenIn(modelSpace(), s.wallsClosed);
        if (takenIn.empty()) faces.insert(faces.end(), caps.begin(), caps.end());
        if (caps.empty()) takenIn.clear();
        const std::vector<judge::Solid> model = judge::DrawingSolids(faces, modelSpace());
        std::vector<Plane> planes =
            Planes(model, s.box[0], s.box[1], s.box[2], s.box[3], seed, each, architects);
        house::House marked;
        marked.marks = s.marks;
        std::vector<Plane> marks = MarkPlanes(marked, seed + 1, most);
        if (architects) {
            const std::vector<judge::Upright> faces = judge::UprightFaces(model);
            for (Plane& p : marks) p.nearFace = judge::AlongAFace(faces, p.at, p.angle);
        }
        planes.insert(planes.end(), marks.begin(), marks.end());
        if (const char* asked = std::getenv("VELM_JUDGE_PLANE"); only.empty() && asked) only = asked;
        if (!only.empty())
            std::erase_if(planes, [&only](const Plane& p) {
                return p.what != only && p.what != only + " (seen back)";
            });
        Sweep sweep = Run(planes, model);
        // The too thick walls and the open steps named by the 3D command.
        const bool told = transcript().find("DISCMURO") != std::string::npos;
        sweep.open = cmdhouse::OpenSolids(s, modelSpace(), told, cmdhouse::NamedSteps(transcript()));
        if (!takenIn.empty()) sweep.open += "  open with the section's tops and feet: " + takenIn + "\n";
        sweep.report = s.summary + "\n" + sweep.open + sweep.report;
        return sweep;
    }
};

TEST_F(CommandHouses, houses_drawn_with_the_commands_are_capped_at_seeded_planes) {
    for (const std::uint64_t seed : {1012u, 1014u}) {
        SCOPED_TRACE("house " + std::to_string(seed));
        const Sweep s = House(seed, 1, 6);
        Hold(s);
        EXPECT_EQ(s.open, "") << s.report;
        Clear();
    }
}

// Views of command houses that once broke the limits: a floor slab on its
// walls' axis, its sides a millionth off the walls' (the graph lost the
// faces below, slab and wall bare) and a wall's ring of one layer round a
// window's opening (the void hatched); a two-storey wall whose cap the
// lower storey's ring holds, the upper storey's kept; a wall's face above
// a window paired with the whole other face, the pair closed aslant over
// the opening and holding the cap; a room's face split by a partition's
// wide mouth, its far piece left without top or foot; walls open at top
// and foot standing on walls of another breadth (the step between the
// storeys left open, the cut unravelled), and a cap running up both
// storeys held by the lower storey's outline alone; two faces paired
// across a strip of air between two walls the plane runs along.
TEST_F(CommandHouses, views_that_once_broke_the_limits_hold_them) {
    const std::pair<std::uint64_t, const char*> views[] = {{21, "through a window along its wall"},
                                                           {1000, "nearly along a face 0"},
                                                           {1017, "nearly along a face 0"},
                                                           {1003, "through a door along its wall"},
                                                           {1177, "through a corner 0"},
                                                           {1194, "through a door at random"},
                                                           {1270, "through a door along its wall"},
                                                           {1322, "through a door along its wall"},
                                                           {1426, "through a window along its wall"}};
    for (const auto& [seed, plane] : views) {
        SCOPED_TRACE("house " + std::to_string(seed) + ", " + plane);
        const Sweep s = House(seed, 2, 10, plane);
        EXPECT_GE(s.views, 2);
        Hold(s);
        Clear();
    }
}

// Views of the architects' houses that once broke the limits: a roof's
// underside crossing an open wall's top a hair off the plane (the roof's
// cut edge nearly along the wall's, dropped whole by the middle of each
// where the two parted along one stretch), and walls raised beside a slab
// on them, by a pilaster or to a hip, their faces paired up to the drawn
// tops into an outline that held the wall's cap but left out the raised
// top beside the slab or the tent of it under the hip. A girder crossing
// a window's head corner in a wall too thick for a drawn top, its top just
// under the head, the tops closed: the section's top stepping round the
// girder onto the window's reveal leaves air over the girder, whose top is
// outline there. And a stair's soffit crease passing behind a face in
// front at a shallow slant, whose hair seen past the face's plane
// swallowed the crease's seen part. A plane a hair inside a wall's axis
// by a corner, walls raised to a hip over a slab on their axes: the
// crossing wall's raised half cut along its step, whose far end, seen
// edge-on a hair aslant, lay within the tolerance of the cut and took its
// place, inside the cap. A plane through a landing stair's inner corner,
// where the landing's riser ended a hair short of the side's corner: the
// sides' faces and the treads' stood that hair apart, and the slit left
// the stair's cut open. A plane a hair off a row of sloping girders' ends
// under a hip roof: a girder's cut, a hair from its end, has a corner
// step shorter than the section's tolerance, which the view's ring cuts
// off; a row of the judge's through that sliver counted its whole width
// bare. A partition's square end at a door straddling a too thick wall's
// face, its drawn top poking into the wall: the judge took the wall's top
// there, under the partition's, for the drawn one and judged the house
// without any of the section's tops and feet. A plane through the corner
// where a slab's edge crosses a curved wall's inner side, the tops open:
// the riser the drawing closes the side's step with, handed again by the
// section, lies along the side's own cut edge there, and the one handed
// riser took both drawn edges away, leaving the wall's cap open and bare.
TEST_F(CommandHouses, views_of_the_architects_houses_that_once_broke_the_limits_hold_them) {
    const std::pair<std::uint64_t, const char*> views[] = {{2815, "off a face (VELM2DOPENINGS_W$0 9) 1"},
                                                           {2847, "through a corner 0"},
                                                           {2680, "through a pilaster along its wall"},
                                                           {2507, "through a corner 0"},
                                                           {3079, "nearly along a face 1"},
                                                           {3079, "through a window by a corner at random"},
                                                           {3460, "through a stair's flight at random"},
                                                           {3998, "through a stair's flight at random"},
                                                           {4855, "off a face (VELM2DOPENINGS_W$0 3) 0"},
                                                           {5227, "through a corner 0"},
                                                           {7396, "off a face (GIRDER 23) 0"},
                                                           {18259, "random 0"},
                                                           {33818, "through a corner 0"}};
    for (const auto& [seed, plane] : views) {
        SCOPED_TRACE("house " + std::to_string(seed) + ", " + plane);
        const Sweep s = House(seed, 2, 10, plane, true);
        EXPECT_GE(s.views, 2);
        Hold(s);
        Clear();
    }
}

// A gable roof given its height at the wall, 47 over, its gutter on the
// walls' axis: its underside runs into the wall's top on the outer half and
// rises off it a hair on the inner. A plane a hair aslant the axis cuts the
// underside parting from the wall's top at a hair's angle, the gap
// widening to 0.034 at the cut's end; the caps' graph meets the two
// borders at the roof's corner on the way, bending the wall's top by its
// tolerance, so the underside was drawn only from where the gap cleared
// the probes' reach of the bent top, well past where it cleared the wall's.
TEST_F(CommandHouses,
       a_roof_s_underside_rising_off_a_wall_s_top_at_a_hair_s_angle_is_outlined_to_where_they_part) {
    SetSettingReal(SetupVar::CCORNICIONE, 47.0);
    SetSettingInt(SetupVar::CDOVEQGRO, 1);
    const Sweep s = House(36527, 2, 10, "off a face (VELM2DOPENINGS_W$0 3) 0", true);
    EXPECT_GE(s.views, 2);
    Hold(s);
    Clear();
}

// Girders under hip roofs, sloping from the gutter to the hip over rooms
// the walls are raised round, cut 0.001 to 3 degrees off each of their
// upright faces, turned either way: a plane a hair off a row of girders'
// ends cuts each girder a hair from its end, the corner step of its cut
// shorter than the section's tolerance.
TEST_F(CommandHouses, girders_under_hip_roofs_cut_off_each_of_their_faces_are_capped) {
    int houses = 0;
    for (std::uint64_t seed = 7390; houses < 2; ++seed) {
        const cmdhouse::Script s = cmdhouse::RandomHouse(seed, true);
        if (s.girders == 0 || s.hipRoofs == 0) continue;
        ++houses;
        SCOPED_TRACE("house " + std::to_string(seed));
        Draw(s);
        if (HasFatalFailure()) return;
        std::vector<Face3D> faces = Faces();
        if (section_model::Open(modelSpace(), s.wallsClosed).empty()) {
            const std::vector<Face3D> caps = section_model::TakenIn(modelSpace(), s.wallsClosed);
            faces.insert(faces.end(), caps.begin(), caps.end());
        }
        const std::vector<judge::Solid> model = judge::DrawingSolids(faces, modelSpace());
        const std::vector<judge::Upright> uprights = judge::UprightFaces(model);
        judge::Random random(seed);
        std::vector<Plane> planes;
        for (const judge::Upright& u : uprights) {
            if (u.kind.rfind("GIRDER", 0) != 0) continue;
            const double degrees = std::exp(random.Uniform(std::log(0.001), std::log(3.0)));
            const double share = random.Uniform(0.05, 0.95);
            const Point3 at{u.a.x + share * (u.b.x - u.a.x), u.a.y + share * (u.b.y - u.a.y), 0.0};
            for (const double turn : {-1.0, 1.0}) {
                Plane p{at, u.angle + turn * degrees * kPi / 180.0, false, "off " + u.kind};
                p.nearFace = judge::AlongAFace(uprights, p.at, p.angle);
                planes.push_back(p);
            }
        }
        EXPECT_GE(planes.size(), 16u);
        Hold(Run(planes, model));
        Clear();
    }
}

// A room of walls 32 thick, its ground storey 295 high under a slab with a
// stair's opening, a storey above on the same walls, the tops closed, cut
// by a plane a few degrees off a wall's face that grazes the outer corner
// at its far end: the walls' cut there is a sliver 0.15 wide, and the
// faces' triangles cut it into pieces, some a hair shorter than the
// section's tolerance at the sliver's foot and head. Dropped, they let the
// outline close by a slanted edge from the next piece's end, leaving a
// long triangle of the sliver bare.
TEST_F(CommandHouses, a_plane_grazing_an_outer_corner_hatches_the_walls_sliver_whole) {
    const std::vector<std::string> room = {"!dialog 145 edit 1066 \"32.000\" edit 1067 \"32.000\" click 1073",
                                           "VELMWALL",
                                           "0.000000,16.666856",
                                           "503.888003,224.324942",
                                           "341.571774,618.189693",
                                           "-162.316228,410.531607",
                                           "Zamknij"};
    std::vector<std::string> lines = {"!dialog 1016 page 0 edit 1001 \"295\" ok", "VELMFLOOROPTIONS",
                                      "VELMSETVAR", "CHIUSURA_SUP", "1"};
    lines.insert(lines.end(), room.begin(), room.end());
    for (const char* l : {"!dialog 226 radio 1170 edit 1158 \"300\" edit 1180 \"300\" ok",
                          "VELMSTAIRDEF",
                          "Szerokość",
                          "80.000",
                          "Stopień",
                          "28",
                          "14.714843,169.827193",
                          "161.720701,230.410011",
                          "Półpiętro",
                          "235.685912,260.891931",
                          "Kondygnacja",
                          "152.622678,462.447133",
                          "Utwórz",
                          "!dialog 152 click 4",
                          "VELMFSLAB",
                          "-8.696658,-4.222570",
                          "524.777429,215.628284",
                          "350.268433,639.079119",
                          "-183.205655,419.228265",
                          "",
                          "Obiekt",
                          "!pick 88.217772,200.118602",
                          "",
                          "VELMWALL3D",
                          "",
                          "VELMSETVAR",
                          "SQPAV",
                          "300"})
        lines.push_back(l);
    lines.insert(lines.end(), room.begin(), room.end());
    lines.insert(lines.end(), {"VELMWALL3D", ""});
    ASSERT_EQ(RunLines(lines), RTNORM) << transcript();
    const double angle = -160.4133 * kPi / 180.0;
    const Point3 at{350.132, 639.023, 0.0};
    const Sweep s =
        Run({{at, angle, false, "by the corner"}, {at, angle + kPi, false, "by the corner (seen back)"}},
            Solids());
    EXPECT_EQ(s.views, 2);
    Hold(s);
    Clear();
}

// Houses with the shapes architects draw (L and curved rooms, openings
// by corners, walls too thick, partitions across the room ending at an
// opening, storeys over each other, walls raised to their roofs), cut off
// every face and along thin walls too: capped, and their model closed.
// Seeds 2000 and on are for hand runs (VELM_JUDGE_CMD_FIRST).
TEST_F(CommandHouses, houses_with_the_shapes_architects_draw_are_capped_and_closed) {
    for (const std::uint64_t seed : kArchitectsSeeds) {
        SCOPED_TRACE("house " + std::to_string(seed));
        const Sweep s = House(seed, 1, 6, {}, true);
        Hold(s);
        EXPECT_EQ(s.open, "") << s.report;
        Clear();
    }
}

// L rooms with a door or a window on a wall by the L's inner corner, near
// it, where the inner face runs the wall's thickness past the outer one
// (walls 69 thick, and 73 with the largest wall thickness at 60): picked
// where the outer face stands opposite, each takes its own wall and not
// the room's width across, no reveal runs through the room to leave a far
// door's jambs open.
TEST_F(CommandHouses, openings_by_an_l_s_inner_corner_are_capped_and_closed) {
    for (const std::uint64_t seed : {1121u, 2296u}) {
        SCOPED_TRACE("house " + std::to_string(seed));
        const Sweep s = House(seed, 1, 6, {}, true);
        Hold(s);
        EXPECT_EQ(s.open, "") << s.report;
        Clear();
    }
}

// A girder's notch a hair (0.004) beside a door's jamb, the girder's foot
// lower than the head on the wall's outer side, the walls raised to a hip
// and open at top and foot: the notch's foot, held at the head across the
// wall, stands over the jamb's face with the lintel between, and the hair
// of wall by the jamb has its top at the head; both are the walls' top.
TEST_F(CommandHouses, a_girder_s_notch_a_hair_beside_a_door_s_jamb_leaves_the_walls_open_only_at_the_top) {
    const Sweep s = House(13899, 1, 1, "none", true);
    EXPECT_EQ(s.open, "") << s.report;
    Clear();
}

// A girder's side crossing a wall too thick for a top a hair (0.004)
// before the side's end, where a crossing wall's side rises on: the notch's
// floor between the two steps is the top's, left open like the steps.
TEST_F(CommandHouses, a_girder_s_notch_a_hair_wide_at_a_thick_wall_s_end_leaves_only_its_top_open) {
    const Sweep s = House(18707, 1, 1, "none", true);
    EXPECT_EQ(s.open, "") << s.report;
    Clear();
}

TEST_F(CommandHouses, more_houses_drawn_with_the_commands_when_asked) {
    const char* asked = std::getenv("VELM_JUDGE_CMD_HOUSES");
    const int more = asked ? std::atoi(asked) : 0;
    if (more <= 0) GTEST_SKIP() << "VELM_JUDGE_CMD_HOUSES not set";
    const char* first = std::getenv("VELM_JUDGE_CMD_FIRST");
    const std::uint64_t from = first ? std::strtoull(first, nullptr, 10) : 2000;
    // VELM_JUDGE_CMD_PLAIN=1: the houses without the architects' shapes.
    const bool architects = !std::getenv("VELM_JUDGE_CMD_PLAIN");
    int views = 0, failed = 0, open = 0;
    for (int k = 0; k < more; ++k) {
        const std::uint64_t seed = from + static_cast<std::uint64_t>(k);
        SCOPED_TRACE("house " + std::to_string(seed));
        const Sweep s = House(seed, 2, 10, {}, architects);
        views += s.views, failed += s.failed + s.edgesFailed, open += s.open.empty() ? 0 : 1;
        if (s.failed > 0 || s.missing > 0 || s.edgesFailed > 0 || !s.open.empty())
            std::printf("house %llu:\n%s", static_cast<unsigned long long>(seed), s.report.c_str());
        Clear();
    }
    std::printf("%d of %d views of %d houses break the limits, %d houses open\n", failed, views, more, open);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(open, 0);
}

TEST_F(RandomHouses, more_houses_made_at_random_when_asked) {
    const char* asked = std::getenv("VELM_JUDGE_HOUSES");
    const int more = asked ? std::atoi(asked) : 0;
    if (more <= 0) GTEST_SKIP() << "VELM_JUDGE_HOUSES not set";
    // VELM_JUDGE_FIRST starts the seeds elsewhere, so that runs can share them out.
    const char* first = std::getenv("VELM_JUDGE_FIRST");
    const std::uint64_t from = first ? std::strtoull(first, nullptr, 10) : 1000;
    int views = 0, failed = 0, edgesFailed = 0;
    for (int k = 0; k < more; ++k) {
        const std::uint64_t seed = from + static_cast<std::uint64_t>(k);
        const Sweep s = House(seed);
        views += s.views, failed += s.failed, edgesFailed += s.edgesFailed;
        if (s.failed > 0 || s.missing > 0 || s.edgesFailed > 0)
            std::printf("house %llu:\n%s", static_cast<unsigned long long>(seed), s.report.c_str());
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
    std::printf("%d of %d views of %d houses break the limits, %d miss the stairs' edges\n", failed, views,
                more, edgesFailed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(edgesFailed, 0);
}

// The stairs of the L-shaped house, of the two-storey house and a straight
// and a landing stair, cut beside and square to their risers, stringers and
// landings, both ways: every crease seen behind the plane is drawn.
// VELM_JUDGE_STAIRS asks for that many planes by each model, and a quarter
// as many seeded ones over its stairs of each kind.
TEST_F(SectionJudge, stairs_show_their_creases_cut_beside_and_square_to_their_faces) {
    const char* asked = std::getenv("VELM_JUDGE_STAIRS");
    const std::size_t most = asked && std::atoi(asked) > 0 ? static_cast<std::size_t>(std::atoi(asked)) : 3;
    const auto clear = [] {
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    };
    // When more are asked for, seeded planes over the stairs' plan box too.
    const auto planes = [asked, most](std::uint64_t seed) {
        const std::vector<judge::Solid> model = Solids();
        std::vector<Plane> out = StairPlanes(model, seed, most);
        if (!asked) return out;
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (const judge::Solid& s : model)
            if (s.name.find("STAIR") != std::string::npos)
                for (const Face3D& f : s.faces)
                    for (const Point3& c : f.c)
                        box[0] = std::min(box[0], c.x), box[1] = std::min(box[1], c.y),
                        box[2] = std::max(box[2], c.x), box[3] = std::max(box[3], c.y);
        const std::vector<Plane> more =
            Planes(model, box[0], box[1], box[2], box[3], seed, static_cast<int>(most / 4) + 1);
        // Not a thousandth off a face: behind such a plane past a
        // stair's side lies only a hair, which the cut takes as in front.
        std::copy_if(more.begin(), more.end(), std::back_inserter(out),
                     [](const Plane& p) { return !p.nearFace; });
        return out;
    };
    {
        SCOPED_TRACE("the L-shaped house");
        LHouse();
        if (HasFatalFailure()) return;
        Hold(Run(planes(2101)));
        clear();
    }
    {
        SCOPED_TRACE("the two-storey house");
        TwoStoreyHouse();
        if (HasFatalFailure()) return;
        Hold(Run(planes(2102)));
        clear();
    }
    const std::vector<std::string> paths[] = {
        {"0,0", "0,480"}, {"0,0", "0,150", "Półpiętro", "0,250", "Kondygnacja", "-300,250"}};
    std::uint64_t seed = 2103;
    for (const std::vector<std::string>& path : paths)
        for (const char* structure : {"1170", "1172"}) {
            SCOPED_TRACE(path.back() + ", structure " + structure);
            Answer({(std::string("226 radio ") + structure + " edit 1158 \"300\" edit 1180 \"300\" ok")
                        .c_str()});
            std::vector<std::string> answers = {"VELMSTAIRDEF", "Szerokość", "100", "Stopień", "28"};
            answers.insert(answers.end(), path.begin(), path.end());
            answers.push_back("Utwórz");
            ASSERT_EQ(RunLines(answers), RTNORM) << transcript();
            Hold(Run(planes(seed++)));
            clear();
        }
}

}  // namespace
