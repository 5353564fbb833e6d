// The fixture of the tests that judge sections of whole houses
// (section_judge.h, section_edge_judge.h): houses drawn by the module's
// commands or face by face, the seeded planes they are cut at, each view
// judged and the views that break the limits listed and held.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/ads/adsent.h"
#include "host/db/dbents.h"
#include "host/db/dbhatch.h"
#include "host/db/dbinsert.h"
#include "host/db/dbobjptr.h"
#include "host/db/dbsymtb.h"
#include "host/ui/driver.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/face_planes.h"
#include "tests/visual/random_house.h"
#include "tests/visual/section_edge_judge.h"
#include "tests/visual/section_judge.h"
#include "tests/visual/views/view_oracle.h"
#include "visual/model3d/scene_walk.h"
#include "visual/views/view_commands.h"

namespace section_judge {

using judge::Figures;

inline constexpr double kPi = 3.14159265358979323846;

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

// Houses made at random, each solid closed, cut at seeded planes: at
// random across the house, through its openings, columns and stairs at
// any angle and within 3 degrees of their walls, each seen both ways. The
// seeds its tests name run always; VELM_JUDGE_HOUSES asks for that many
// more.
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

}  // namespace section_judge
