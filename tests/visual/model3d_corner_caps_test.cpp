// Thick walls raised round the girders of a hip roof, their tops open, a
// door or a window 0 to 10 from an inner or an outer corner or under the
// girders by a corner, the room alone or with an annex against it: cut
// nearly along a wall, the section caps the walls as an independent cut of
// the drawing's faces with the tops and feet the section takes in does
// (section_judge.h). The risers the drawing closes the sides' steps with
// run straight across the wall while the section's tops step along the
// roof's contours, and a girder coming down to an opening's head holds the
// section's top on the drawn head: a plane along the wall meets both. A
// partition ending a hair off square in an opening's gap is cut through
// the corners it has on the wall's face, and a plane a hair off a roof
// slab's upright face leaves the slopes their whole outline. A thick L
// room's short step beside them gets its top and foot too. The rooms are
// drawn with the module's commands from seeded random sizes.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/face_planes.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"
#include "tests/visual/views/judged_view.h"

namespace {

using typed::At;
using typed::Num;
using typed::Thick;

constexpr double kPi = 3.14159265358979323846;

class CornerCapsTest : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        ASSERT_EQ(run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS", "VELMSETVAR",
                       "CHIUSURA_SUP", "0", "VELMSETVAR", "SQPAV", "0"}),
                  RTNORM)
            << transcript();
    }

    // The room w x d of walls t thick on their axes, an annex `annex` deep
    // against its north wall when asked.
    static void Room(double w, double d, double t, double annex) {
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(0, d), "Zamknij"}), RTNORM)
            << transcript();
        if (annex > 0.0) {
            ASSERT_EQ(run({"VELMWALL", At(w / 4, d), At(w / 4, d + annex), At(3 * w / 4, d + annex),
                           At(3 * w / 4, d), ""}),
                      RTNORM)
                << transcript();
        }
    }
    // A door or a window picked on the south wall's face at x, inner or
    // outer, `distance` from the nearer end of that face.
    static void Opening(const std::string& object, double x, double y, double distance) {
        ASSERT_EQ(run({"VELMOBJECT", object, "!pick " + At(x, y), Num(distance)}), RTNORM) << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
    }
    // The walls in 3D under a hip roof over the room's outer faces with
    // girders across the south wall; a steep roof over a slab on the
    // walls' axes when asked.
    void RoofWithGirders(double w, double d, double t, bool steep = false) {
        const double slope = std::round(steep ? Uniform(50, 65) : Uniform(25, 40));
        const double overhang = std::round(Uniform(steep ? 15 : 0, 30));
        RoofWithGirders(w, d, t, slope, overhang, steep);
    }
    static void RoofWithGirders(double w, double d, double t, double slope, double overhang, bool steep) {
        std::vector<std::string> lines{"VELMWALL3D", ""};
        if (steep)
            lines = {"!dialog 152 click 4", "VELMFSLAB", At(0, 0), At(w, 0), At(w, d), At(0, d), "", "",
                     "VELMWALL3D",          ""};
        for (const std::string& line :
             {"!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                  "\" edit 106 \"300\" radio 1027 click 4",
              std::string("VELMHIPROOF"), At(-t / 2, -t / 2), At(w + t / 2, -t / 2), At(w + t / 2, d + t / 2),
              At(-t / 2, d + t / 2), std::string(), std::string("VELMGIRDER"),
              "!pick " + At(w / 2, -t / 2 - overhang), std::string()})
            lines.push_back(line);
        ASSERT_EQ(Run(lines), true) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
    }
    // The girders crossing the south wall clear of its ends: each one's
    // plan extent along the wall.
    static std::vector<std::pair<double, double>> GirdersOverTheSouthWall(double w, double t) {
        std::vector<std::pair<double, double>> girders;
        for (const closed_model::DrawnFace& f : closed_model::DrawingFaces(modelSpace())) {
            if (f.layer.find("GIRDER") == std::string::npos) continue;
            double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
            for (const Point3& c : f.c)
                lo[0] = std::min(lo[0], c.x), lo[1] = std::min(lo[1], c.y), hi[0] = std::max(hi[0], c.x),
                hi[1] = std::max(hi[1], c.y);
            if (lo[1] > -t / 2 || hi[1] < t / 2 || lo[0] < t || hi[0] > w - t) continue;
            const auto same = [&](const std::pair<double, double>& g) {
                return lo[0] <= g.second + 1e-6 && hi[0] >= g.first - 1e-6;
            };
            const auto known = std::find_if(girders.begin(), girders.end(), same);
            if (known == girders.end())
                girders.push_back({lo[0], hi[0]});
            else
                *known = {std::min(known->first, lo[0]), std::max(known->second, hi[0])};
        }
        std::sort(girders.begin(), girders.end());
        return girders;
    }
    // The drawing's faces with the section's tops and feet, as solids.
    static std::vector<judge::Solid> JudgedModel() {
        std::vector<Face3D> faces = Faces();
        const std::vector<Face3D> caps = section_model::TakenIn(modelSpace());
        faces.insert(faces.end(), caps.begin(), caps.end());
        return judge::DrawingSolids(faces, modelSpace());
    }
    // The views nearly along the south wall, from its west end and over
    // `x`, a few units inside its thickness and 0.5 to 3 degrees off it.
    std::string FailingAlongTheSouthWall(double x, double t) {
        const std::vector<judge::Solid> model = JudgedModel();
        std::string failed;
        for (const double from : {0.0, x}) {
            const double off = Uniform(-t / 3, t / 3), skew = Uniform(0.5, 3) * Pick({-1.0, 1.0}) * kPi / 180;
            failed += Failing(model, from, off, skew, from > 0.0 ? "over the opening" : "from the corner");
        }
        return failed;
    }

    // The views through (x, y) at `angle`, both ways, judged against the
    // drawing's faces with the section's tops and feet; what breaks what
    // they are held to (the limits unless told), a line each.
    static std::string Failing(const std::vector<judge::Solid>& model, double x, double y, double angle,
                               const std::string& what, judged::Holds holds = {}) {
        return judged::FailingBothWays([](const std::vector<std::string>& l) { return Run(l); },
                                       [] { return modelSpace(); }, db(), model, x, y, angle, what, holds);
    }
    static bool Run(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) push(l);
        return run({}) == RTNORM;
    }

    // An L room of walls `t` thick, its east arm `d1` deep, its step
    // `step` long (see the tests below), beside a room w x d of walls `rt`
    // thick under a hip roof with girders; a door `door` from the end of
    // the south wall's inner face between the arm's walls, when not 0.
    struct ThickLBesideARoom {
        double t, step, lw, notch, d1, w, d, rt, door, slope, overhang;
    };
    // Raised with the tops open, the section's tops and feet close the
    // walls and cap the L through each of its corners at random angles; a
    // door across an arm narrower than twice its walls' thickness (`d1`
    // under 2t) may leave the section none.
    void JudgeAThickLBesideARoom(const ThickLBesideARoom& h) {
        run({"_ERASE", "_ALL", "", "VELMSETVAR", "DISCMURO", "60"});
        const bool doorAcrossTheArm = h.door > 0.0 && h.d1 < 2 * h.t;
        SCOPED_TRACE("L " + Num(h.lw) + " x " + Num(h.d1 + h.step) + ", " + Num(h.t) + " thick, step " +
                     Num(h.step) + ", notch " + Num(h.notch) + ", east arm " + Num(h.d1) + ", door " +
                     Num(h.door) + ", room " + Num(h.w) + " x " + Num(h.d) + ", " + Num(h.rt) +
                     " thick, roof " + Num(h.slope) + " " + Num(h.overhang));
        const double ox = -h.lw - 300;
        const double corners[6][2] = {{ox, 0},
                                      {ox + h.lw, 0},
                                      {ox + h.lw, h.d1},
                                      {ox + h.notch, h.d1},
                                      {ox + h.notch, h.d1 + h.step},
                                      {ox, h.d1 + h.step}};
        std::vector<std::string> l{Thick(h.t), "VELMWALL"};
        for (const auto& c : corners) l.push_back(At(c[0], c[1]));
        l.push_back("Zamknij");
        ASSERT_TRUE(Run(l)) << transcript();
        if (h.door > 0.0) Opening("P1", ox + (h.notch + h.lw) / 2, h.t / 2 + 1, h.door);
        if (HasFatalFailure()) return;
        Room(h.w, h.d, h.rt, 0.0);
        if (HasFatalFailure()) return;
        RoofWithGirders(h.w, h.d, h.rt, h.slope, h.overhang, false);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        if (doorAcrossTheArm) {
            const std::string open = section_model::Open(modelSpace());
            EXPECT_TRUE(open.empty() || open == "no tops and feet taken") << open;
            return;
        }
        ASSERT_EQ(section_model::Open(modelSpace()), "");
        const std::vector<judge::Solid> model = JudgedModel();
        std::string failed;
        for (int c = 0; c < 6; ++c)
            failed += Failing(model, corners[c][0], corners[c][1], Uniform(0.2, kPi - 0.2),
                              "through the L's corner " + std::to_string(c));
        EXPECT_EQ(failed, "");
    }

    std::mt19937 rng{20261214};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    }
};

// Planes from each corner of the room nearly along either wall meeting
// there, a few units inside its thickness and 0.5 to 3 degrees off it:
// capped whole, the risers of the girders' steps the drawing and the
// section's tops both hold cancelling where the section's own steps stand.
TEST_F(CornerCapsTest, thick_walls_raised_round_girders_are_capped_nearly_along_them_from_a_corner) {
    for (int house = 0; house < 16; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double t = std::round(Uniform(40, 70));
        const double annex = house % 2 ? std::round(Uniform(150, 250)) : 0.0;
        const double distance = std::round(Uniform(0, 10) * 10) / 10;
        const bool inner = house / 2 % 2 == 0;
        const std::string object = house / 4 % 2 ? "F1" : "P1";
        SCOPED_TRACE(Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, annex " + Num(annex) + ", " + object +
                     " " + Num(distance) + " from the " + (inner ? "inner" : "outer") + " corner");
        Room(w, d, t, annex);
        if (HasFatalFailure()) return;
        const double y = inner ? t / 2 : -t / 2;
        Opening(object, std::max(distance + 45, t + 15) - y, y, distance);
        if (HasFatalFailure()) return;
        RoofWithGirders(w, d, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        ASSERT_EQ(section_model::Open(modelSpace()), "");
        const std::vector<judge::Solid> model = JudgedModel();
        std::string failed;
        const double corners[4][2] = {{0, 0}, {w, 0}, {w, d}, {0, d}};
        for (int c = 0; c < 4; ++c)
            for (const double along : {0.0, kPi / 2}) {
                // Along the wall from the corner towards the next one or
                // the one before, turned into the wall by a few degrees.
                const double angle = c * kPi / 2 + along;
                const double off = Uniform(-t / 3, t / 3),
                             skew = Uniform(0.5, 3) * Pick({-1.0, 1.0}) * kPi / 180;
                const double x = corners[c][0] - off * std::sin(angle),
                             y = corners[c][1] + off * std::cos(angle);
                failed += Failing(model, x, y, angle + skew,
                                  "corner " + std::to_string(c) + (along > 0.0 ? " turned" : ""));
            }
        EXPECT_EQ(failed, "");
    }
}

// A door or a window under a girder crossing the south wall, the nearest
// such place to the west corner, in walls 40 to 70 thick raised round the
// girders with their tops open: the girder comes down to the opening's
// head, where the section's top lies on the drawn head and cancels it,
// and the wall's cut beside the girder keeps its foot on the head.
TEST_F(CornerCapsTest, thick_walls_with_an_opening_under_a_girder_are_capped_nearly_along_them) {
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double t = std::round(Uniform(40, 70));
        const std::string object = house % 2 ? "F1" : "P1";
        const bool inner = house / 2 % 2 == 0;
        Room(w, d, t, house / 4 % 2 ? std::round(Uniform(150, 250)) : 0.0);
        if (HasFatalFailure()) return;
        RoofWithGirders(w, d, t, true);
        if (HasFatalFailure()) return;
        const std::vector<std::pair<double, double>> girders = GirdersOverTheSouthWall(w, t);
        ASSERT_FALSE(girders.empty()) << transcript();
        // The opening, 90 wide, under the first girder it fits under by
        // the corner, and under the next one too where both fit: the wall
        // between them stands on its head.
        const double y = inner ? t / 2 : -t / 2;
        const auto fits = [&](const std::pair<double, double>& g) {
            return (g.first + g.second) / 2 - 45 > y + 1;
        };
        const auto g = std::find_if(girders.begin(), girders.end(), fits);
        ASSERT_NE(g, girders.end()) << transcript();
        const bool pair = g + 1 != girders.end() && (g + 1)->second - g->first < 84;
        const double middle = pair ? (g->first + (g + 1)->second) / 2 : (g->first + g->second) / 2;
        SCOPED_TRACE(Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, " + object +
                     (pair ? " under two girders at " : " under a girder at ") + Num(middle) + " on the " +
                     (inner ? "inner" : "outer") + " face");
        Opening(object, middle, y, middle - 45 - y);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        ASSERT_EQ(section_model::Open(modelSpace()), "");
        EXPECT_EQ(FailingAlongTheSouthWall(middle, t), "");
    }
}

// A partition ending in the gap of a door or a window on the south wall's
// inner face, a hair off square (its far end typed a ten-thousandth
// aside), in walls thin or thick, their tops on or off: cut through each
// corner its faces have where they meet the wall's face, at random angles
// both ways, the section caps the partition and the wall as the judge's
// cut of the drawing does, which a corner drawn twice a millionth apart
// would leave open.
TEST_F(CornerCapsTest,
       a_partition_ending_a_hair_off_square_in_an_openings_gap_is_capped_through_its_corners) {
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({20.0, 30.0, 44.0, 70.0}), partition = Pick({8.0, 12.0, 16.0});
        const std::string object = house % 4 < 3 ? "P1" : "F1";
        const double x = std::round(Uniform(t / 2 + 265, t / 2 + 325) * 10) / 10;
        const double skew = std::round(Uniform(1, 2)) / 10000 * (house % 2 ? 1 : -1);
        const bool tops = house / 2 % 2 == 0;
        SCOPED_TRACE(Num(t) + " thick, partition " + Num(partition) + " at " + Num(x) + " skewed " +
                     std::to_string(skew) + ", " + object + (tops ? ", tops on" : ", tops off"));
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", tops ? "1" : "0"}), RTNORM) << transcript();
        Room(600, 400, t, 0.0);
        if (HasFatalFailure()) return;
        Opening(object, 100, t / 2, 250);
        if (HasFatalFailure()) return;
        char far[64];
        std::snprintf(far, sizeof far, "%.4f,%s", x + skew, Num(t / 2 + 200).c_str());
        ASSERT_EQ(run({Thick(partition), "VELMWALL", At(x, t / 2), far, "", "VELMWALL3D", ""}), RTNORM)
            << transcript();
        // The corners drawn near the partition's two on the wall's face.
        std::vector<Point3> corners;
        for (const closed_model::DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
            for (const Point3& c : f.c)
                for (const double side : {-partition / 2, partition / 2})
                    if (std::hypot(c.x - x - side, c.y - t / 2) < 1e-3 &&
                        std::none_of(corners.begin(), corners.end(),
                                     [&c](const Point3& k) { return k.x == c.x && k.y == c.y; }))
                        corners.push_back(c);
        ASSERT_GE(corners.size(), 2u) << transcript();
        const std::vector<judge::Solid> model = JudgedModel();
        std::string failed;
        for (const Point3& c : corners)
            failed += Failing(model, c.x, c.y, Uniform(0.2, kPi - 0.2), "through a corner");
        EXPECT_EQ(failed, "");
    }
}

// Hip roofs 25 to 40 degrees steep over rooms of random sizes, cut through
// an upright face of a roof slab (its eave, a hip, the ridge) turned a
// thousandth to a hundredth of a degree off it, seen both ways: the slopes
// keep their outline whole. So turned, a slope's cut ends by the ridge in a
// piece a hair long of its own, and the rest of the slope is joined to it.
TEST_F(CornerCapsTest, hip_roofs_cut_a_hair_off_a_slab_face_keep_their_outline) {
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double t = std::round(Uniform(20, 40));
        SCOPED_TRACE(Num(w) + " x " + Num(d) + ", " + Num(t) + " thick");
        Room(w, d, t, 0.0);
        if (HasFatalFailure()) return;
        RoofWithGirders(w, d, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        const std::vector<judge::Solid> model = JudgedModel();
        std::string failed;
        int planes = 0;
        for (const judge::Upright& f : judge::UprightFaces(model)) {
            if (f.kind.find("ROOFSLAB") == std::string::npos) continue;
            const double turned = std::exp(Uniform(std::log(0.001), std::log(0.01))) * Pick({-1.0, 1.0});
            const double s = Uniform(0.05, 0.95);
            failed += Failing(model, f.a.x + s * (f.b.x - f.a.x), f.a.y + s * (f.b.y - f.a.y),
                              f.angle + turned * kPi / 180, f.kind + " " + std::to_string(++planes),
                              {.limits = false, .outline = true});
        }
        EXPECT_GE(planes, 4);
        EXPECT_EQ(failed, "");
    }
}

// An L room of walls thicker than the largest wall thickness, its step
// between the inner and the outer corner shorter than twice its thickness
// (its faces, shifted along by the thickness, overlap by less than the
// distance they stand apart), beside a room raised round the girders of a
// hip roof, the tops open: the section takes in the tops and feet of the
// whole floor, the step's too, and caps the L's walls through each of its
// corners at random angles. Every other L's east arm is narrower than
// twice its walls' thickness, a door picked between its walls' inner
// faces: the drawing takes the arm for a wall of its own, the door passing
// across it with its floor open, over none of the walls the section pairs;
// the section takes in no feet that would leave that floor open.
TEST_F(CornerCapsTest, a_thick_l_rooms_short_step_is_capped_beside_a_room_raised_round_girders) {
    for (int house = 0; house < 8; ++house) {
        ThickLBesideARoom h{};
        h.t = std::round(Uniform(64, 90)), h.step = std::round(Uniform(h.t + 5, 1.8 * h.t));
        h.lw = std::round(Uniform(350, 500)), h.notch = std::round(Uniform(2 * h.t + 10, 2 * h.t + 80));
        const bool narrow = house % 2 == 1;
        h.d1 = std::round(narrow ? Uniform(h.t + 10, 2 * h.t - 4) : Uniform(200, 300));
        h.w = std::round(Uniform(500, 700)), h.d = std::round(Uniform(400, 500));
        h.rt = std::round(Uniform(40, 58));
        h.door = narrow ? std::round(Uniform(20, 60)) : 0.0;
        h.slope = std::round(Uniform(25, 40)), h.overhang = std::round(Uniform(0, 30));
        JudgeAThickLBesideARoom(h);
        if (HasFatalFailure()) return;
    }
}

// An arm whose outer faces stand exactly as far apart as the thickest
// wall the section pairs, its walls too thick to pair alone: the faces
// left after the arm's inner faces paired as a wall of their own pair
// across the whole arm, round that pair. The four faces are the arm's two
// walls, so the door across the arm lies over none of them and the floor
// gets no tops and feet; without the door the arm's walls are capped.
TEST_F(CornerCapsTest, a_thick_l_rooms_arm_as_wide_as_the_thickest_wall_is_capped_as_its_two_walls) {
    ThickLBesideARoom h{.t = 65,
                        .step = 103,
                        .lw = 387,
                        .notch = 209,
                        .d1 = 115,
                        .w = 599,
                        .d = 459,
                        .rt = 48,
                        .door = 35,
                        .slope = 32,
                        .overhang = 12};
    JudgeAThickLBesideARoom(h);
    h.door = 0.0;
    JudgeAThickLBesideARoom(h);
}

}  // namespace
