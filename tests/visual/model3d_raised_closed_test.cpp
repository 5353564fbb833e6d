// The walls' model stays closed where the plain rooms of the other tests
// never go: walls raised to hip and gable roofs by VELMVARW3D (round
// girders coming down by a door's or a window's jamb too), doors and
// windows by inner and outer corners (a jamb inside the crossing wall's
// thickness), walls thicker than the largest wall thickness (named, as
// they get no top or foot) and curved walls at a curve approximation a
// drawing may store but no model can be made at. The houses are drawn
// with the module's commands from seeded random sizes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/base/curve_approximation.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/raised_closed_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"
#include "walls/graph/outline_record.h"

namespace {

using closed_model::DrawnFace;

using raised_closed::OuterCorner;
using raised_closed::RaisedClosedTest;
using typed::At;
using typed::Num;
using typed::Thick;

// An L of two wings, w x d and 400 x l, with a 12-thick partition across
// the first at 0.4 w and a window in each, walls made 3D; then a gable
// roof over each wing at `slope`, eaves and verges overhanging by
// `overhang` (the last kRoofLines lines).
constexpr std::size_t kRoofLines = 10;
std::vector<std::string> TwoWingsUnderTwoGableRoofs(double w, double d, double l, double slope,
                                                    double overhang) {
    const std::string roof = "!dialog 151 edit 104 \"" + Num(slope) + "\" edit 1028 \"" + Num(overhang) +
                             "\" edit 109 \"" + Num(overhang) + "\" edit 106 \"300\" radio 1027 ok";
    return {"VELMWALLD",
            At(0, 0),
            At(w, 0),
            At(w, d + l),
            At(w - 400, d + l),
            At(w - 400, d),
            At(0, d),
            "Zamknij",
            Thick(12),
            "VELMWALL",
            At(std::round(w * 0.4), 15),
            At(std::round(w * 0.4), d - 15),
            "",
            "VELMOBJECT",
            "F1",
            "!pick " + At(w * 0.2, 15),
            Num(w * 0.1),
            "VELMOBJECT",
            "F1",
            "!pick " + At(w - 15, d + l / 2),
            Num(l / 3),
            "VELMWALL3D",
            "",
            roof,
            "VELMGROOF",
            At(0, 0),
            At(w, 0),
            At(0, d),
            roof,
            "VELMGROOF",
            At(w, d),
            At(w, d + l),
            At(w - 400, d)};
}

// Two wings under two gable roofs (at the walls' axes or overhanging
// them, steep or flat), windows in both and a 12-thick partition: raised
// under the roofs the walls close, the gables up to the ridges and the
// wing's walls stepping where one roof gives way to the other.
TEST_F(RaisedClosedTest, walls_raised_under_two_gable_roofs_stay_closed) {
    for (int house = 0; house < 3; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(700, 1100)), d = std::round(Uniform(450, 650));
        const double l = std::round(Uniform(500, 900)), slope = std::round(Uniform(30, 90));
        const double overhang = Pick({0.0, 30.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(l) + " " + Num(slope) + " " + Num(overhang));
        RaiseAndJudge(TwoWingsUnderTwoGableRoofs(w, d, l, slope, overhang), 4);
    }
}

// The partition's east face on the line of the second wing's outer west
// face, the north wall between them: the walls close as made and raised.
TEST_F(RaisedClosedTest, a_partition_in_line_with_the_wings_outer_face_leaves_the_walls_closed) {
    const std::vector<std::string> lines = TwoWingsUnderTwoGableRoofs(702, 612, 647, 80, 30);
    const std::vector<std::string> walls(lines.begin(), lines.end() - kRoofLines);
    for (const std::string& line : walls) push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    EXPECT_EQ(OpenWalls(), "");
    run({"_ERASE", "_ALL", ""});
    RaiseAndJudge(lines, 4);
}

// A gable roof's eaves flush with the outer faces of the walls under them
// (overhanging by half their thickness) and its verges ending within the
// gable walls: each corner of the pitches stands on an eave wall's outer
// side, a hair off it either way once the room is turned. Raised, the side
// steps up to the floor's height where the roof ends by the corner, as the
// caps over it do, and the walls close: first a judged house's room, then
// rooms turned at random.
TEST_F(RaisedClosedTest, a_gable_roofs_corner_on_a_walls_outer_side_leaves_the_walls_closed) {
    SetSettingReal(SetupVar::DISCMURO, 72.0);
    const auto turned = [](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f,%.6f", x, y);
        return std::string(text);
    };
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        double w = 490.0, d = 510.0, t = 70.0, verge = 30.0, slope = 59.0, angle = 71.454;
        double x0 = 1206.495418, y0 = 41.884104;
        if (house > 0) {
            w = std::round(Uniform(400, 800)), d = std::round(Uniform(300, 600));
            t = Pick({40.0, 50.0, 60.0, 70.0}), verge = std::round(Uniform(4, t / 2 - 3));
            slope = std::round(Uniform(30, 90)), angle = Uniform(0, 360);
            x0 = Uniform(-500, 500), y0 = Uniform(-500, 500);
        }
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(verge) + " " + Num(slope) + " " +
                     std::to_string(angle));
        const double turn = angle * std::numbers::pi / 180, c = std::cos(turn), s = std::sin(turn);
        const auto at = [&](double x, double y) { return turned(x0 + c * x - s * y, y0 + s * x + c * y); };
        // The judged house's corners as it typed them.
        const std::vector<std::string> corners =
            house == 0 ? std::vector<std::string>{"1206.495418,41.884104", "1362.342448,506.439486",
                                                  "878.825622,668.647620", "722.978591,204.092238"}
                       : std::vector<std::string>{at(0, 0), at(w, 0), at(w, d), at(0, d)};
        RaiseAndJudge({Thick(t), "VELMWALL", corners[0], corners[1], corners[2], corners[3], "Zamknij",
                       "VELMWALL3D", "",
                       "!dialog 151 edit 104 \"" + Num(slope) + "\" edit 1028 \"" + Num(t / 2) +
                           "\" edit 109 \"" + Num(verge) + "\" edit 106 \"300\" radio 1027 ok",
                       "VELMGROOF", corners[0], corners[1], corners[3]},
                      2);
    }
}

// A house under a hip roof and its walls raised to it: closed, the tops
// on the pitches; made again the same faces.
TEST_F(RaisedClosedTest, walls_raised_under_a_hip_roof_stay_closed) {
    for (int house = 0; house < 2; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 1000)), d = std::round(Uniform(400, 700));
        const double slope = std::round(Uniform(40, 100)), overhang = Pick({0.0, 50.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang));
        RaiseAndJudge({"VELMWALLD",
                       At(0, 0),
                       At(w, 0),
                       At(w, d),
                       At(0, d),
                       "Zamknij",
                       "VELMOBJECT",
                       "P1",
                       "!pick " + At(w / 2, 15),
                       Num(w / 4),
                       "VELMOBJECT",
                       "F1",
                       "!pick " + At(15, d / 2),
                       Num(d / 4),
                       "!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       At(0, 0),
                       At(w, 0),
                       At(w, d),
                       At(0, d),
                       ""},
                      4);
        const int once = count("0=3DFACE");
        run({"VELMVARW3D", ""});
        EXPECT_EQ(count("0=3DFACE"), once);
    }
}

// Girders under a hip roof's pitch cross a wall over its wide window, their
// feet lower than the window's head: raised to the pitch and the girders,
// the wall keeps its top at the head over the window's void and steps from
// there up beside each girder, closed.
TEST_F(RaisedClosedTest, walls_raised_round_girders_over_a_window_stay_closed) {
    for (int house = 0; house < 3; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 45)), overhang = std::round(Uniform(20, 50));
        const double t = Pick({12.0, 20.0, 30.0, 44.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t));
        RaiseAndJudge({Thick(t),
                       "VELMWALL",
                       At(0, 0),
                       At(w, 0),
                       At(w, d),
                       At(0, d),
                       "Zamknij",
                       "VELMOBJECT",
                       "F1",
                       "!pick " + At(w / 2, t / 2),
                       Num(w / 6),
                       "VELMWALL3D",
                       "",
                       "!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       At(-t / 2, -t / 2),
                       At(w + t / 2, -t / 2),
                       At(w + t / 2, d + t / 2),
                       At(-t / 2, d + t / 2),
                       "",
                       "VELMGIRDER",
                       "!pick " + At(w / 2, -t / 2 - overhang),
                       ""},
                      4);
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
    }
}

// A door (its head at 205) under the same girders, one crossing it clear of
// its jambs, in a wall thick enough for the girder's foot to slope across
// it from under the head on the outer side to above it on the inner one:
// raised, the top over the door's void stays at its head on both sides, and
// the steps beside the girder rise from there, closed.
TEST_F(RaisedClosedTest, walls_raised_round_a_girder_over_a_door_stay_closed) {
    for (int house = 0; house < 3; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(24, 30)), overhang = std::round(Uniform(20, 40));
        const double t = Pick({40.0, 44.0, 50.0, 54.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        // The girder crossing the south wall nearest its middle.
        double girder = -1.0;
        for (const double x : GirdersAcrossTheSouthWall(w, t))
            if (girder < 0 || std::fabs(x - w / 2) < std::fabs(girder - w / 2)) girder = x;
        ASSERT_GT(girder, 0.0) << transcript();
        // The 90-wide door from 40 before the girder.
        RaiseAndJudge({"VELMOBJECT", "P1", "!pick " + At(girder, t / 2), Num(girder - 40 - t / 2)}, 4);
    }
}

// A 90-wide window put with a jamb under a girder crossing the wall (the
// girder's foot lower than the window's head; its neighbour 90 on may hold
// the other jamb): raised, the top beside each such jamb stays at the head
// up to the girder's far side, where it rises to the pitch, so the wall
// holds the jamb; the sides are cut round the void, none of their faces
// lying in it, and the walls close.
TEST_F(RaisedClosedTest, a_window_with_a_jamb_under_a_girder_is_held_up_to_its_head) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        double from = 0.0, t = 0.0;
        RoomWithAWindowByAGirder(from, t);
        if (HasFatalFailure()) return;
        EXPECT_EQ(OpenWalls(), "");
        // The window's void (sill 85, head 235): no face of a side lies in it.
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace())) {
            if (f.layer.find("3DWALLS") == std::string::npos) continue;
            Point3 c{};
            for (const Point3& p : f.c) c = {c.x + p.x / 4, c.y + p.y / 4, c.z + p.z / 4};
            const bool onSide = std::all_of(f.c.begin(), f.c.end(), [&](const Point3& p) {
                return std::fabs(std::fabs(p.y) - t / 2) < 1e-6 && std::fabs(p.y - f.c[0].y) < 1e-6;
            });
            EXPECT_FALSE(onSide && c.x > from + 1e-3 && c.x < from + 90 - 1e-3 && c.z > 85 + 1e-3 &&
                         c.z < 235 - 1e-3)
                << f.layer << " at " << Num(c.x) << "," << Num(c.y) << "," << Num(c.z);
        }
    }
}

// The same rooms with the walls' tops and feet open: the tops and feet the
// section takes in close the walls round the girder as the drawn risers
// stand, which rise from the window's head.
TEST_F(RaisedClosedTest, with_the_tops_open_the_sections_tops_close_walls_round_a_girder_over_a_window) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        double from = 0.0, t = 0.0;
        RoomWithAWindowByAGirder(from, t);
        if (HasFatalFailure()) return;
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A door or window (head 205 or 235) with a jamb a hair either side of a
// girder's side, under a slab laid on the walls' axes too, whose edge
// parts the top along the wall; the roof laid at the level that brings the
// girder's foot under the head at the wall's axis and over it at its inner
// side. The caps beside the jamb are held at the head across the wall as
// one stretch, so the part inside the slab's edge does not come down under
// the head along the jamb's line while the jamb stands up to it: neither
// the drawn walls nor the section's model open, with the tops on or off.
TEST_F(RaisedClosedTest, openings_by_a_girder_sloping_across_the_head_under_a_slab_leave_the_walls_closed) {
    // The girder's foot over the plan point (x, y) on its side at x: the
    // lowest of its upright side's edges there.
    const auto footAt = [](double x, double y) {
        double z = 1e300;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace())) {
            if (!std::all_of(f.c.begin(), f.c.end(),
                             [x](const Point3& c) { return std::fabs(c.x - x) < 1e-6; }))
                continue;
            for (std::size_t k = 0; k < 4; ++k) {
                const Point3& a = f.c[k];
                const Point3& b = f.c[(k + 1) % 4];
                if (std::fabs(b.y - a.y) > 1e-9 && (y - a.y) * (y - b.y) <= 0.0)
                    z = std::min(z, a.z + (y - a.y) / (b.y - a.y) * (b.z - a.z));
            }
        }
        return z;
    };
    for (int house = 0; house < 24; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 2 == 0;
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(24, 34)), overhang = std::round(Uniform(20, 40));
        const double t = Pick({26.0, 30.0, 40.0, 44.0, 54.0});
        const std::string kind = Pick({std::string("P1"), std::string("F1")});
        const double head = kind == "P1" ? 205.0 : 235.0;
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        std::vector<double> girders = GirdersAcrossTheSouthWall(w, t);
        ASSERT_FALSE(girders.empty()) << transcript();
        const double axis = footAt(girders.front(), 0.0), inner = footAt(girders.front(), t / 2);
        ASSERT_LT(axis, inner) << transcript();
        const double level = 300 + head - axis - Uniform(0.15, 0.85) * (inner - axis);
        run({"_ERASE", "_ALL", ""});
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t, level);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"!dialog 152 click 4", "VELMFSLAB", At(0, 0), At(w, 0), At(w, d), At(0, d), "", ""}),
                  RTNORM)
            << transcript();
        // The far jamb inside or past a girder's far side, or the near jamb
        // by its near side, by a hair.
        const double off = std::round(Uniform(-6, 6)) / 10;
        std::vector<double> starts;
        for (const double g : GirdersAcrossTheSouthWall(w, t))
            for (const double from : {g + 10 + off - 90, g + off})
                if (from > t / 2 + 20 && from + 90 < w - t / 2 - 20) starts.push_back(from);
        ASSERT_FALSE(starts.empty()) << transcript();
        const double from = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(level) + " " + kind + " " + Num(from) + (closeTops ? " closed" : " open"));
        const bool left = from + 45 < w / 2;
        ASSERT_EQ(run({"VELMOBJECT", kind, "!pick " + At(from + 45, t / 2),
                       Num(left ? from - t / 2 : w - t / 2 - from - 90), "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        if (closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// A 90-wide door or window put with a jamb at random round a girder
// crossing the wall, from 6 short of its side to 6 past its other side
// (the planes' contours reach a few units past where the sides step, so a
// jamb just clear of a girder reads as under it by its corner alone):
// raised with the tops on and off, the drawn walls and the section's
// model close, the drawn risers and the section's tops keeping the same
// head. A wall thicker than the largest wall thickness has no drawn top,
// and the section's, held at the head over a girder, lies on the head.
TEST_F(RaisedClosedTest, openings_with_a_jamb_round_a_girder_leave_the_walls_closed) {
    for (int house = 0; house < 120; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 2 == 0;
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = Pick({12.0, 20.0, 30.0, 44.0, 69.0, 75.0});
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        const std::string kind = Pick({std::string("P1"), std::string("F1")});
        // The near or the far jamb at `off` from a girder's lower side; two
        // girders crossing the opening whole, with both jambs clear of them,
        // part the wall over its head between their notches.
        std::vector<double> starts;
        const double off = std::round(Uniform(-6, 16) * 10) / 10;
        for (const double g : GirdersAcrossTheSouthWall(w, t))
            for (const double from : {g + off, g + off - 90})
                if (from > t / 2 + 20 && from + 90 < w - t / 2 - 20) starts.push_back(from);
        ASSERT_FALSE(starts.empty()) << transcript();
        const double from = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     kind + " " + Num(from) + (closeTops ? " closed" : " open"));
        ASSERT_EQ(
            run({"VELMOBJECT", kind, "!pick " + At(from + 45, t / 2), Num(from - t / 2), "VELMVARW3D", ""}),
            RTNORM)
            << transcript();
        if (closeTops && t < 60) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// A door whose jamb stands a hair clear of a girder's side, away from the
// girder (more than the tolerance, less than twice it), the girder's foot
// under the door's head: the top parted off between the girder and the
// jamb stands on wall and keeps the pitch there as the sides do; brought
// down to the head, it would leave a slit up the jamb. Either jamb.
TEST_F(RaisedClosedTest, a_door_a_hair_clear_of_a_girders_side_keeps_the_pitch_beside_its_jamb) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double t = Pick({7.0, 12.0}), slope = std::round(Uniform(58, 62)),
                     overhang = std::round(Uniform(50, 60));
        const double gap = Uniform(0.0012, 0.0018);
        const bool past = house % 2 == 0;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(slope) + " " + Num(overhang) + " " +
                     Fine(gap) + (past ? " past" : " before"));
        DoorAHairClearOfAGirder(w, d, t, slope, overhang, gap, past);
        if (HasFatalFailure()) return;
    }
}

// A door 90 wide from a hair past one girder's east side ends a hair past
// the next girder's east side too, that girder's foot at the door's head:
// the strip of wall between that girder and the jamb, over the void but
// clear of the girder, rises to the pitch in its top as in its sides, and
// the section reads it closed too.
TEST_F(RaisedClosedTest, a_door_a_hair_past_a_girders_side_under_a_steep_roof_leaves_the_walls_closed) {
    DoorAHairClearOfAGirder(740, 591, 12, 59, 54, 0.00139, true, 140);
    EXPECT_EQ(section_model::Open(modelSpace(), true), "");
}

// A room closed by a curved wall with a window in it, under a hip roof,
// and a free curved wall under a gable roof: raised to the pitches, the
// curved walls close too, their tops in the strips of their sides.
TEST_F(RaisedClosedTest, curved_walls_raised_under_roofs_stay_closed) {
    for (int house = 0; house < 2; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double hip = std::round(Uniform(40, 90)), gable = std::round(Uniform(30, 70));
        const double overhang = Pick({0.0, 40.0});
        SCOPED_TRACE(Num(hip) + " " + Num(gable) + " " + Num(overhang));
        RaiseAndJudge({"VELMWALLD",
                       "1000,0",
                       "1400,0",
                       "1400,300",
                       "Łuk",
                       "400",
                       "100",
                       "180",
                       "Zamknij",
                       "VELMOBJECT",
                       "F1C",
                       "!pick 1317.5,353.52",
                       "50",
                       "",
                       "VELMWALLD",
                       "0,0",
                       "400,0",
                       "Łuk",
                       "400",
                       "100",
                       "0",
                       "",
                       "VELMWALL3D",
                       "",
                       "!dialog 109 edit 104 \"" + Num(hip) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       "900,-100",
                       "1500,-100",
                       "1500,500",
                       "900,500",
                       "",
                       "!dialog 151 edit 104 \"" + Num(gable) +
                           "\" edit 1028 \"30\" edit 109 \"30\" edit 106 "
                           "\"280\" radio 1027 ok",
                       "VELMGROOF",
                       "-50,-150",
                       "450,-150",
                       "-50,150"},
                      6);
    }
}

// A door or window 0 to 60 from an L's re-entrant corner, on either wall
// of it, with walls of random thickness: where its far jamb falls inside
// the crossing wall's thickness the far side is cut up to its end and the
// stretch of the crossing wall the opening bares is closed; beside an
// outer corner likewise. The plain placement (distance 0 at the corner)
// among them.
TEST_F(RaisedClosedTest, openings_by_inner_and_outer_corners_leave_the_walls_closed) {
    for (int k = 0; k < 10; ++k) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({12.0, 20.0, 25.0, 30.0, 38.0, 44.0});
        // At the corner, inside the crossing wall's thickness, at its face,
        // then anywhere up to 60.
        const double distance =
            k < 3 ? std::round(t * (k == 1 ? 0.8 : k) / 2 * 10) / 10 : std::round(Uniform(0, 60) * 10) / 10;
        const std::string object = Pick({std::string("P1"), std::string("F1")});
        const int where = k % 3;
        SCOPED_TRACE(Num(t) + " " + Num(distance) + " " + object + " " + std::to_string(where));
        // The L: its re-entrant corner at (500, 500); `where` 1 has the
        // crossing wall first, so the opening goes into the other wall.
        const std::vector<std::string> l =
            where == 1 ? std::vector<std::string>{At(0, 0),     At(0, 1000),   At(500, 1000),
                                                  At(500, 500), At(1000, 500), At(1000, 0)}
                       : std::vector<std::string>{At(0, 0),     At(1000, 0),   At(1000, 500),
                                                  At(500, 500), At(500, 1000), At(0, 1000)};
        std::vector<std::string> lines{Thick(t), "VELMWALL"};
        lines.insert(lines.end(), l.begin(), l.end());
        lines.push_back("Zamknij");
        const std::string pick = where == 0 ? At(700, 500 - t / 2)
                                 : where == 1
                                     ? At(500 - t / 2, 700)
                                     : At(300, -t / 2);  // on the outer face, by its corner at (0, 0)
        lines.insert(lines.end(), {"VELMOBJECT", object, "!pick " + pick, Num(distance), "VELMWALL3D", ""});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        // The crossing wall's side made again alone (it starts where the
        // cut side ends) leaves the faces as they were.
        if (where == 2) continue;
        const int once = count("0=3DFACE");
        run({"VELMW3DFACE", "!pick " + (where == 0 ? At(500 + t / 2, 800) : At(800, 500 + t / 2)), ""});
        EXPECT_EQ(count("0=3DFACE"), once) << transcript();
        EXPECT_EQ(OpenWalls(), "");
    }
}

// A window 10 to t - 3 from a room's outer corner, so its near jamb
// stands inside the crossing wall's thickness, under a hip roof over the
// walls' outer faces whose first girder crosses the window's wall over the
// inner corner, its foot lower than the window's head: the hip runs
// through that corner, so the side's end there takes the girder's foot.
// Raised, the top over the void by the corner is kept at the head, and the
// stretch of the crossing wall the window bares stands from sill to head:
// the walls close with the tops on and off.
TEST_F(RaisedClosedTest, a_window_by_a_corner_under_a_girder_bares_the_crossing_wall_up_to_its_head) {
    for (int house = 0; house < 12; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 3 != 2;
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 32)), overhang = std::round(Uniform(20, 50));
        const double t = Pick({30.0, 40.0, 44.0, 50.0, 53.0, 56.0});
        // The girder's near side this far short of the inner corner, the
        // girders as far from the eaves at both ends.
        const double under = std::round(Uniform(1, 9) * 10) / 10;
        const std::string start = Num(t + overhang - under);
        const double distance = std::round(Uniform(10, t - 3) * 10) / 10;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(under) + " " + Num(distance) + (closeTops ? " closed" : " open"));
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0", "VELMSETVAR", "SETTRA_DISTINI",
                       start, "VELMSETVAR", "SETTRA_DISTFIN", start}),
                  RTNORM)
            << transcript();
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(distance + 45 - t / 2, -t / 2), Num(distance),
                       "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        if (closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// The same window by a corner with the girder's near side a hair past the
// inner corner, in the room: the stretch of the window's inner side from
// there to the corner is within the girder's reach and takes its foot,
// lower than the head, while the cap over the void between the girder
// and the corner lies on no plane. Raised, that cap is kept at the head
// all over the void, as its corners on the sides come under it, and the
// walls close with the tops on and off.
TEST_F(RaisedClosedTest, a_girder_a_hair_past_the_inner_corner_over_a_window_by_it_leaves_the_walls_closed) {
    for (int house = 0; house < 12; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 3 != 2;
        const double t = Pick({30.0, 40.0, 44.0, 50.0, 53.0, 56.0}), overhang = std::round(Uniform(20, 50));
        // Within the reach a contour takes in, and typed at the tenth: the
        // girders start this far from the roof's edge at both ends.
        const std::string start = Num(t + overhang + 0.1);
        for (const char* name : {"SETTRA_DISTINI", "SETTRA_DISTFIN"})
            ASSERT_EQ(run({"VELMSETVAR", name, start}), RTNORM) << transcript();
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600)),
                     slope = std::round(Uniform(25, 32));
        // The window's near jamb inside the west wall's thickness.
        const double distance = std::round(Uniform(10, t - 3) * 10) / 10;
        const std::string pick = "!pick " + At(distance + 45 - t / 2, -t / 2);
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(distance) + (closeTops ? " closed" : " open"));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", pick, Num(distance), "VELMVARW3D", ""}), RTNORM) << transcript();
        if (closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// A window by a room's corner in its south wall and a door by the same
// corner through its west wall: their voids meet inside the corner, the
// door's head under the window's, and the first girder, crossing the
// window's wall by the corner, comes down lower than both. The top over
// the shared void stays at the higher head, as the window's inner side
// holds nothing under it; held at the door's head, the top would leave a
// slot between the two heads beside the crossing wall. The walls thin
// enough for drawn tops and too thick for them, tops on and off.
TEST_F(RaisedClosedTest, a_door_and_a_window_sharing_a_corners_void_under_a_girder_keep_the_higher_head) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 2 == 0, thick = house >= 2;
        SCOPED_TRACE(std::string(closeTops ? "closed" : "open") + (thick ? " thick" : ""));
        SetSettingReal(SetupVar::DISCMURO, thick ? 60.0 : 72.0);
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
        RoomUnderAHipRoofWithGirders(786, 585, 38, 59, 70);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(50, -35), "10.2", "VELMOBJECT", "P1",
                       "!pick " + At(-35, 50), "3.5", "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        if (closeTops && !thick) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// A door or window 0 to 60 from a room's outer corner on its west wall's
// outer face, the room square or leaning (the west wall aslant, the
// corner acute, so the opening's void runs out through the south wall's
// outer side), under a hip roof over the outer faces whose girders come
// down there lower than the opening's head: raised, the top over the void
// and beside the jamb is kept at the head, and the south wall's outer
// side, which runs through that void or ends that stretch and keeps its
// own top, is closed up to it; the walls close with the tops on, and the
// section's model with the tops on and off. Leaning rooms put a girder
// across the void.
TEST_F(RaisedClosedTest, openings_by_an_outer_corner_under_girders_leave_the_walls_closed) {
    int across = 0;
    for (int house = 0; house < 40; ++house) {
        const bool leaning = house % 4 != 0, closeTops = house % 3 != 2;
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double lean = leaning ? std::round(Uniform(80, 250)) : 0.0;
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = leaning ? Pick({30.0, 44.0, 56.0}) : Pick({10.0, 20.0, 30.0});
        const std::string object = Pick({std::string("P1"), std::string("F1")});
        const double distance = std::round(Uniform(0, 60) * 10) / 10;
        JudgeAnOpeningByAnOuterCorner({w, d, lean, slope, overhang, t, object, distance, closeTops}, across);
        if (HasFatalFailure()) return;
    }
    // The rooms put girders across the voids: the shape was drawn.
    EXPECT_GT(across, 4);
}

// A door by the acute outer corner of a leaning room whose hip, running
// down the corner's mitre, crosses the inner sides a hair from their
// corners: farther than the tolerance in distance, within it on each axis.
// The sides end at their corners, as the caps do, and the walls close.
TEST_F(RaisedClosedTest, a_hip_crossing_a_side_a_hair_from_its_corner_leaves_the_walls_closed) {
    int across = 0;
    JudgeAnOpeningByAnOuterCorner({501, 499, 227, 36, 28, 30, "P1", 2.4, true}, across);
    JudgeAnOpeningByAnOuterCorner({501, 499, 227, 36, 28, 30, "P1", 2.4, false}, across);
}

// A window right at the outer corner of a room square to the axes, picked
// on the outer face within the crossing wall's band, where no face of its
// own wall stands opposite the pick: its jambs run across its own wall,
// not on along the crossing wall to the far wall's face, and under a hip
// roof with girders the walls close with the tops on, the section's model
// with the tops on and off.
TEST_F(RaisedClosedTest, a_window_picked_in_a_crossing_walls_band_at_an_outer_corner_spans_its_own_wall) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    for (const double t : {30.0, 44.0, 56.0, 66.0, 70.0})
        for (const bool closeTops : {true, false}) {
            run({"_ERASE", "_ALL", ""});
            const double into = std::round(Uniform(0.2, 0.9) * t * 10) / 10;
            SCOPED_TRACE(Num(t) + " " + Num(into) + (closeTops ? " closed" : " open"));
            ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
            RoomUnderAHipRoofWithGirders(786, 585, 38, 59, t);
            if (HasFatalFailure()) return;
            ASSERT_EQ(
                run({"VELMOBJECT", "F1", "!pick " + At(786 + t / 2, -t / 2 + into), "0", "VELMVARW3D", ""}),
                RTNORM)
                << transcript();
            int windows = 0;
            for (const ZcDbObjectId id : modelSpace()) {
                ads_name e;
                if (zcdbGetAdsName(e, id) != Zcad::eOk) continue;
                const OwnedOutline o{ReadTag3DiStr(e)};
                if (!o) continue;
                ++windows;
                for (const VertexNode* jamb : {o->jamb1, o->jamb2}) {
                    const VertexNode* last = jamb;
                    while (last->next) last = last->next;
                    EXPECT_NEAR(Distance2d(jamb->pt(), last->pt()), t, 1e-6);
                }
            }
            EXPECT_EQ(windows, 1);
            if (closeTops) {
                EXPECT_EQ(OpenWalls(), "");
            }
            EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
        }
}

// The same window by a corner in a wall thicker than the largest wall
// thickness, the tops open, the girder's band reaching past the window's
// void into the crossing wall and beside its jamb out to the outer face:
// the section's top over the void and beside the jamb stays at the head,
// and so does the crossing wall's side under it, which the drawing leaves
// at the girder's foot, so the section's tops and feet close the walls.
TEST_F(RaisedClosedTest, with_the_tops_open_a_thick_wall_beside_a_window_by_a_corner_stands_to_its_head) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 32)), overhang = std::round(Uniform(20, 50));
        const double t = Pick({64.0, 70.0, 78.0});
        const double under = std::round(Uniform(1, 9) * 10) / 10;
        const std::string start = Num(t + overhang - under);
        const double distance = std::round(Uniform(10, t - 3) * 10) / 10;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(under) + " " + Num(distance));
        ASSERT_EQ(run({"VELMSETVAR", "SETTRA_DISTINI", start, "VELMSETVAR", "SETTRA_DISTFIN", start}), RTNORM)
            << transcript();
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(-t / 2, distance + 45 - t / 2), Num(distance),
                       "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A window right at the outer corner of a turned L in walls thin enough
// for their tops: its jamb lies in the crossing wall's outer face, where
// the window draws its own reveal and the face stays whole behind it. A
// girder crosses that face inside the void, its foot lower than the head.
// Raised, the face stands up to the head there, as the reveal and the top
// kept over the void do: the walls close with the tops on, and the
// section's model with the tops on and off.
TEST_F(RaisedClosedTest,
       a_girder_over_a_window_right_at_an_outer_corner_keeps_the_face_behind_its_reveal_closed) {
    for (const bool closeTops : {true, false}) {
        run({"_ERASE", "_ALL", ""});
        SCOPED_TRACE(closeTops ? "closed" : "open");
        std::vector<std::string> lines{"VELMSETVAR", "SQPAV",        "0",
                                       "VELMSETVAR", "DISCMURO",     "72",
                                       "VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0",
                                       Thick(70),    "VELMWALL"};
        for (const char* at : {"0,-139.761036", "382.944103,229.532633", "218.427939,400.129912",
                               "20.477509,209.235628", "-132.932079,368.315791", "-317.925752,189.916406"})
            lines.push_back(at);
        lines.insert(lines.end(),
                     {"Zamknij", "VELMOBJECT", "F1", "!pick 373.429743,289.819256", "0",
                      "!dialog 109 edit 104 \"55\" edit 105 \"41\" edit 106 \"300\" radio 1027 click 4",
                      "VELMHIPROOF"});
        for (const char* at : {"-0.898055,-189.250363", "432.433430,228.634578", "219.325994,449.619239",
                               "21.375564,258.724955", "-132.034024,417.805118", "-367.415080,190.814461"})
            lines.push_back(at);
        lines.insert(lines.end(), {"", "VELMGIRDER", "!pick 244.228290,-9.820502", "", "VELMVARW3D", ""});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        if (closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// A door or window 1 to 10 from the outer corner of a turned room's wall
// thicker than the largest wall thickness, its near jamb inside the
// crossing wall, under a hip roof whose last girder lies along the
// opening's wall inside its thickness, the girder's foot under the head
// there: the jamb stands to the head all across the wall, so the section's
// top beside it, which the girder brings lower, meets the jamb's top edge
// and falls from there; with the tops on and off the section's model
// closes.
TEST_F(RaisedClosedTest,
       a_girder_along_a_thick_wall_across_a_jamb_by_a_corner_leaves_the_sections_model_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "60"}), RTNORM) << transcript();
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 2 == 0;
        const double distance = std::round(Uniform(1, 10) * 10) / 10;
        const std::string object = Pick({std::string("P1"), std::string("F1")});
        SCOPED_TRACE(Num(distance) + " " + object + (closeTops ? " closed" : " open"));
        ASSERT_EQ(run({"VELMSETVAR",
                       "CHIUSURA_SUP",
                       closeTops ? "1" : "0",
                       Thick(67),
                       "VELMWALL",
                       "0.000000,73.966818",
                       "261.622219,511.749658",
                       "-154.700678,760.547258",
                       "-416.322896,322.764418",
                       "Zamknij",
                       "VELMOBJECT",
                       object,
                       "!pick 237.174918,565.385742",
                       Num(distance),
                       "VELMWALL3D",
                       "",
                       "!dialog 109 edit 104 \"37.000\" edit 105 \"48.000\" edit 106 \"300.000\" radio 1027 "
                       "click 4",
                       "VELMHIPROOF",
                       "11.571335,28.025506",
                       "307.563531,523.320993",
                       "-166.272013,806.488571",
                       "-462.264209,311.193084",
                       "",
                       "VELMGIRDER",
                       "!pick 200.770524,251.049981",
                       "",
                       "VELMVARW3D",
                       ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// A 75-thick wall (the largest wall thickness being 60) gets no top and
// foot; the floor command says so once, naming its thickness, and the
// other walls close at top and foot.
TEST_F(RaisedClosedTest, a_wall_thicker_than_the_largest_wall_thickness_is_named_once) {
    ASSERT_EQ(run({"VELMWALLD", At(0, 0), At(800, 0), At(800, 600), At(0, 600), "Zamknij", Thick(75),
                   "VELMWALL", At(400, 15), At(400, 585), ""}),
              RTNORM)
        << transcript();
    const std::size_t before = transcript().size();
    ASSERT_EQ(run({"VELMWALL3D", ""}), RTNORM) << transcript();
    const std::string said = transcript().substr(before);
    EXPECT_EQ(Occurrences(said, "Ściany grubsze niż największa grubość ściany (DISCMURO = 60)"), 1) << said;
    EXPECT_EQ(Occurrences(said, "grubość 75 wzdłuż"), 1) << said;
    // Only the thick wall's top and foot are open: its rims at 0 and 300.
    const auto walls = closed_model::Select(closed_model::DrawingFaces(modelSpace()), [](const DrawnFace& f) {
        return f.layer.find("3DWALLS") != std::string::npos;
    });
    for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls)) {
        const bool rim =
            std::fabs(e.a.z - e.b.z) < 1e-6 && (std::fabs(e.a.z) < 1e-6 || std::fabs(e.a.z - 300) < 1e-6);
        const bool inThick = std::min(e.a.x, e.b.x) >= 362.5 - 1e-6 && std::max(e.a.x, e.b.x) <= 437.5 + 1e-6;
        EXPECT_TRUE(rim && inThick) << closed_model::Describe({e});
    }
    // Within the limit, nothing is said.
    SetSettingReal(SetupVar::DISCMURO, 80.0);
    const std::size_t again = transcript().size();
    run({"VELMWALL3D", ""});
    EXPECT_EQ(Occurrences(transcript().substr(again), "Ściany grubsze"), 0);
    EXPECT_EQ(OpenWalls(), "");
}

// Walls exactly the largest wall thickness are walls: rooms turned at
// random, the largest thickness set to theirs, get every top and foot and
// nothing is said, however their faces' distance rounds.
TEST_F(RaisedClosedTest, walls_exactly_the_largest_wall_thickness_get_their_tops_and_feet) {
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = std::round(Uniform(10, 90)), turn = Uniform(0, 2 * std::numbers::pi);
        const double w = std::round(Uniform(300, 900)), d = std::round(Uniform(300, 700));
        SetSettingReal(SetupVar::DISCMURO, t);
        const auto at = [&](double x, double y) {
            char text[64];
            std::snprintf(text, sizeof text, "%.9f,%.9f", x * std::cos(turn) - y * std::sin(turn),
                          x * std::sin(turn) + y * std::cos(turn));
            return std::string(text);
        };
        SCOPED_TRACE(Num(t) + " thick, " + Num(w) + " x " + Num(d) + " turned " + std::to_string(turn));
        const std::size_t before = transcript().size();
        ASSERT_EQ(
            run({Thick(t), "VELMWALL", at(0, 0), at(w, 0), at(w, d), at(0, d), "Zamknij", "VELMWALL3D", ""}),
            RTNORM)
            << transcript();
        EXPECT_EQ(Occurrences(transcript().substr(before), "Ściany grubsze"), 0);
        EXPECT_EQ(OpenWalls(), "");
    }
}

// Rooms with walls thicker than the largest wall thickness under a hip
// roof with girders, the tops open: where a girder lies along a crossing
// wall over a corner its step on the outer side faces no step of the
// inner side, and no riser runs from it to a step of the next girder
// (closed already), so the tops the section takes in close the walls.
TEST_F(RaisedClosedTest, with_the_tops_open_thick_walls_raised_round_girders_by_a_corner_stay_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        // Short eaves and a narrow room: the first girder's foot lies within
        // the crossing wall, and the next stands nearer than the wall is
        // thick.
        const double w = std::round(Uniform(420, 600)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(0, 8));
        const double t = Pick({70.0, 78.0, 85.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// Rooms under a hip roof with short eaves, the tops open (walls thicker
// than the largest wall thickness are named whole):
// a step of a raised side that no riser closes (a girder lying along a
// crossing wall over a corner) is named by the command, and only such a
// step: every upright open edge stands at a named step, and every named
// step holds one.
TEST_F(RaisedClosedTest, with_the_tops_open_each_step_left_open_is_named) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    int named = 0;
    for (int house = 0; house < 10; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(420, 700)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(0, 8));
        const double t = Pick({12.0, 20.0, 30.0, 44.0, 56.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        const std::size_t before = transcript().size();
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        const std::vector<cmdhouse::NamedStep> steps = cmdhouse::NamedSteps(transcript().substr(before));
        named += static_cast<int>(steps.size());
        std::vector<closed_model::OpenEdge> upright = closed_model::OpenEdges(Walls());
        std::erase_if(upright, [](const closed_model::OpenEdge& e) {
            return std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) >= 0.01;
        });
        for (const closed_model::OpenEdge& e : upright)
            EXPECT_TRUE(cmdhouse::AtNamedStep(e, steps)) << closed_model::Describe({e});
        for (const cmdhouse::NamedStep& step : steps)
            EXPECT_TRUE(std::any_of(
                upright.begin(), upright.end(),
                [&](const closed_model::OpenEdge& e) { return cmdhouse::AtNamedStep(e, {step}); }))
                << step.x << "," << step.y;
    }
    // The rooms hold such steps: the rule was tried.
    EXPECT_GT(named, 0);
}

// A window in a wall thick enough to take a jamb more than half its width
// inside the crossing wall, a girder crossing the wall just past its far
// jamb, the tops open: the riser at the girder's side rises from the
// girder's foot, lower than the window's head, since the window's void
// ends at the far jamb (its ring reaching back past where the side starts
// lies not over the riser), and the walls close but at their open tops.
TEST_F(RaisedClosedTest, with_the_tops_open_a_riser_beside_a_window_at_a_corner_rises_from_the_girders_foot) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    int tried = 0;
    for (int house = 0; house < 40 && tried < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = Pick({56.0, 64.0, 70.0});
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        // The window's near jamb x0 inside the crossing wall, the girder
        // past its far jamb (x0 + 90) and a side s of it nearer the inner
        // side's start (t / 2) than the near jamb, taken the other way, is;
        // by either corner (x measured from the east one the other way).
        std::vector<std::pair<double, bool>> starts;
        for (const double g : GirdersAcrossTheSouthWall(w, t))
            for (const bool east : {false, true})
                for (const double s : {g, g + 10}) {
                    const double near = east ? w - s : s, lower = east ? w - g - 10 : g;
                    const double hi = std::min({t / 2 - 46, lower - 92, t - 2 - near}), lo = -t / 2 + 2;
                    if (hi > lo) starts.emplace_back(std::round(Uniform(lo, hi) * 10) / 10, east);
                }
        if (starts.empty()) continue;
        ++tried;
        const auto [x0, east] = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(x0) + (east ? " east" : " west"));
        const std::size_t from = transcript().size();
        // Put by its distance from the corner of the outer side, picked
        // past the inner side's start (short of it the pick finds the
        // crossing wall's face).
        const double pick = std::max(x0 + 45, t / 2 + 15);
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(east ? w - pick : pick, -t / 2), Num(x0 + t / 2),
                       "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ExpectOpenOnlyAtTopsAndNamedSteps(from);
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
    // The rooms hold such girders: the rule was tried.
    EXPECT_GT(tried, 0);
}

// A room under its slab (laid on the walls' axes) and a hip roof with
// girders, the tops open: the section's tops step at the slab's edge along
// the walls' middle, where the drawn risers run straight across from one
// side's step to the other's; the section closes with its own steps in
// their place.
TEST_F(RaisedClosedTest, with_the_tops_open_the_sections_tops_close_walls_under_a_slab_on_their_axes) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0", "VELMSETVAR", "DISCMURO", "72"}), RTNORM)
        << transcript();
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(0, 30));
        const double t = Pick({30.0, 44.0, 56.0, 70.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"!dialog 152 click 4", "VELMFSLAB", At(0, 0), At(w, 0), At(w, d), At(0, d), "", "",
                       "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A room of thin walls under its slab (laid on the walls' axes), a storey
// above and a hip roof with girders, an annex meeting its east wall, the
// tops open: the annex parts the east wall's outer side in three faces,
// each raised over the middles of its own stretches, and the section's top
// along it is parted there too, so it meets each face's top.
TEST_F(RaisedClosedTest, with_the_tops_open_the_sections_tops_follow_a_side_parted_by_an_annex) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 800)), d = std::round(Uniform(400, 500));
        const double from = std::round(Uniform(60, 150)), to = std::round(Uniform(300, d - 40));
        const double t = Pick({8.0, 9.0});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(from) + " " + Num(to) + " " + Num(t));
        std::vector<std::string> lines{
            Thick(t),
            "VELMWALL",
            At(0, 0),
            At(w, 0),
            At(w, d),
            At(0, d),
            "Zamknij",
            Thick(27),
            "VELMWALL",
            At(w + t / 2, from),
            At(w + 270, from),
            At(w + 270, to),
            At(w + t / 2, to),
            "",
            "!dialog 152 click 4",
            "VELMFSLAB",
            At(0, 0),
            At(w, 0),
            At(w, d),
            At(0, d),
            "",
            "",
            "VELMWALL3D",
            "",
            "VELMSETVAR",
            "SQPAV",
            "300",
            Thick(t),
            "VELMWALL",
            At(0, 0),
            At(w, 0),
            At(w, d),
            At(0, d),
            "Zamknij",
            "VELMWALL3D",
            "",
            "!dialog 109 edit 104 \"55\" edit 105 \"56\" edit 106 \"600\" radio 1027 "
            "click 4",
            "VELMHIPROOF",
            At(-t / 2, -t / 2),
            At(w + t / 2, -t / 2),
            At(w + t / 2, d + t / 2),
            At(-t / 2, d + t / 2),
            "",
            "VELMGIRDER",
            "!pick " + At(w / 2, -t / 2 - 56),
            "",
            "VELMSETVAR",
            "SQPAV",
            "0",
            "VELMVARW3D",
            ""};
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A room closed by a thick curved wall, its slab (laid on the walls'
// axes) and a hip roof each covering the curve in part, the tops open:
// where the roof's edge crosses the curve aslant a step of its inner side
// may find within reach the outer step of the slab's edge, which faces a
// nearer inner step. Each step is closed by one riser: no upright edge of
// the walls is covered three times.
TEST_F(RaisedClosedTest, with_the_tops_open_each_step_of_a_raised_curved_wall_gets_one_riser) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0", "VELMSETVAR", "DISCMURO", "90"}), RTNORM)
        << transcript();
    for (int house = 0; house < 12; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({40.0, 55.0, 70.0, 85.0}), reach = std::round(Uniform(330, 380));
        const double slab = std::round(Uniform(255, 300)), slope = std::round(Uniform(40, 70));
        SCOPED_TRACE(Num(t) + " " + Num(reach) + " " + Num(slab) + " " + Num(slope));
        ASSERT_EQ(run({Thick(t),
                       "VELMWALL",
                       "1000,0",
                       "1400,0",
                       "1400,300",
                       "Łuk",
                       "400",
                       "100",
                       "180",
                       "Zamknij",
                       "!dialog 152 click 4",
                       "VELMFSLAB",
                       "1000,0",
                       "1400,0",
                       "1400,300",
                       "900," + Num(slab),
                       "",
                       "",
                       "!dialog 109 edit 104 \"" + Num(slope) +
                           "\" edit 105 \"4\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       "900,-50",
                       "1500,-50",
                       "1500," + Num(reach),
                       "900," + Num(reach),
                       "",
                       "VELMVARW3D",
                       ""}),
                  RTNORM)
            << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_LT(e.coverings, 3) << closed_model::Describe({e});
    }
}

// A curve approximation of 0, 0.001 (or none readable) is taken at the
// bound: the curved walls are all made, closed, in as many faces as at
// the bound itself; a curved wall the step cannot cut is named.
TEST_F(RaisedClosedTest, a_curve_approximation_below_the_bound_still_makes_every_curved_wall) {
    ASSERT_EQ(
        run({"VELMWALLD", At(1000, 0), At(1400, 0), At(1400, 300), "Łuk", "400", "100", "180", "Zamknij"}),
        RTNORM)
        << transcript();
    const int key = SettingInt(SetupVar::SFATSCALA);
    std::vector<int> faces;
    for (double step : {kMinCurveApproximationCm, 0.0, 0.001, -5.0}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(AccessScaleFactor(key, 0, step, true));
        ASSERT_EQ(run({"VELMWALL3D", ""}), RTNORM) << transcript();
        faces.push_back(count("0=3DFACE"));
        EXPECT_EQ(OpenWalls(), "");
    }
    EXPECT_GT(faces[0], 200);
    for (int n : faces) EXPECT_EQ(n, faces[0]);
    // A step too long for the arc's radius: the wall is not made, and said so.
    double step = 600.0;
    ASSERT_TRUE(AccessScaleFactor(key, 0, step, true));
    const std::size_t before = transcript().size();
    run({"VELMWALL3D", ""});
    EXPECT_EQ(Occurrences(transcript().substr(before), "Przybliżenie zakrzywionej ściany jest zbyt duże"), 2)
        << transcript().substr(before);
}

// A room w x d of walls t thick on their axes, under its slab (laid on the
// walls' axes), the same room as a storey above, each storey holding what
// `eachStorey` draws and made in 3D, under a hip roof with girders
// (overhang given); the ground floor raised under them.
std::vector<std::string> TwoStoreysUnderAHipRoofWithGirders(double w, double d, double t, double overhang,
                                                            const std::vector<std::string>& eachStorey) {
    std::vector<std::string> lines;
    for (const char* level : {"0", "300"}) {
        for (const std::string& line :
             {std::string("VELMSETVAR"), std::string("SQPAV"), std::string(level), Thick(t),
              std::string("VELMWALL"), At(0, 0), At(w, 0), At(w, d), At(0, d), std::string("Zamknij")})
            lines.push_back(line);
        lines.insert(lines.end(), eachStorey.begin(), eachStorey.end());
        lines.insert(lines.end(), {std::string("VELMWALL3D"), std::string("")});
    }
    for (const std::string& line : {std::string("VELMSETVAR"),
                                    std::string("SQPAV"),
                                    std::string("0"),
                                    std::string("!dialog 152 click 4"),
                                    std::string("VELMFSLAB"),
                                    At(0, 0),
                                    At(w, 0),
                                    At(w, d),
                                    At(0, d),
                                    std::string(""),
                                    std::string(""),
                                    std::string("VELMSETVAR"),
                                    std::string("SQPAV"),
                                    std::string("300"),
                                    "!dialog 109 edit 104 \"40\" edit 105 \"" + Num(overhang) +
                                        "\" edit 106 \"600\" radio 1027 click 4",
                                    std::string("VELMHIPROOF"),
                                    At(-t / 2, -t / 2),
                                    At(w + t / 2, -t / 2),
                                    At(w + t / 2, d + t / 2),
                                    At(-t / 2, d + t / 2),
                                    std::string(""),
                                    std::string("VELMGIRDER"),
                                    "!pick " + At(w / 2, -t / 2 - overhang),
                                    std::string(""),
                                    std::string("VELMSETVAR"),
                                    std::string("SQPAV"),
                                    std::string("0"),
                                    std::string("VELMVARW3D"),
                                    std::string("")})
        lines.push_back(line);
    return lines;
}

// Rooms of thin walls under their slab (laid on the walls' axes), a storey
// above under a hip roof with girders, the ground floor raised: the outer
// half of each ground wall lies off the slab's edge by half the thickness,
// wherever along the edge, so its outer side stands under the storey above
// at one height from end to end, and steps neither at its middle nor where
// the girders cross it.
TEST_F(RaisedClosedTest, thin_ground_walls_off_their_slabs_edge_keep_one_top_along_their_outer_sides) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(450, 900)), d = std::round(Uniform(350, 600));
        const double t = Pick({6.0, 8.0, 9.0, 12.0}), overhang = std::round(Uniform(10, 60));
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(overhang));
        const std::vector<std::string> lines = TwoStoreysUnderAHipRoofWithGirders(w, d, t, overhang, {});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        // The ground walls' faces in the planes of their outer sides: each
        // corner at the foot or at the one top.
        const auto outer = [&](const Point3& c) {
            return std::fabs(c.x + t / 2) < 1e-6 || std::fabs(c.x - w - t / 2) < 1e-6 ||
                   std::fabs(c.y + t / 2) < 1e-6 || std::fabs(c.y - d - t / 2) < 1e-6;
        };
        std::vector<double> tops;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace())) {
            if (f.layer.find("3DWALLS$0") == std::string::npos || !std::all_of(f.c.begin(), f.c.end(), outer))
                continue;
            for (const Point3& c : f.c)
                if (c.z > 1e-6) tops.push_back(c.z);
        }
        ASSERT_FALSE(tops.empty());
        const auto [low, high] = std::minmax_element(tops.begin(), tops.end());
        EXPECT_NEAR(*low, *high, 1e-6);
        EXPECT_LE(*high, 300.0 + 1e-6);
    }
}

// The same two storeys of walls thicker than the largest wall thickness,
// a door in each storey's south wall, one over the other, 0 to twice the
// thickness from the corner of its outer face: raised, the ground walls
// stop under the storey's walls over them as under any other, though
// those pair into no wall by the largest wall thickness, instead of
// running up through them to the roof and taking in the door above; the
// walls close with the section's tops and feet.
TEST_F(RaisedClosedTest, thick_ground_walls_raised_under_a_storey_above_stop_at_its_walls) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(450, 900)), d = std::round(Uniform(350, 600));
        const double t = Pick({62.0, 67.0, 75.0, 85.0}), overhang = std::round(Uniform(10, 60));
        const double distance = std::round(Uniform(0, 2 * t) * 10) / 10;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(overhang) + ", door " + Num(distance));
        const std::vector<std::string> door{"VELMOBJECT", "P1",
                                            "!pick " + At(-t / 2 + std::max(distance + 45, t + 15), -t / 2),
                                            Num(distance)};
        for (const std::string& line : TwoStoreysUnderAHipRoofWithGirders(w, d, t, overhang, door))
            push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
        double high = 0.0;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
            if (f.layer.find("3DWALLS$0") != std::string::npos)
                for (const Point3& c : f.c) high = std::max(high, c.z);
        EXPECT_LE(high, 300.0 + 1e-6);
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

// A hip roof's eave edge coming into a wall through its inner side at a
// shallow angle and leaving through its outer side a few thousandths short
// of the corner, the corner itself within the tolerance of the edge's
// line: the side steps from the roof up to the wall's height there, not at
// the corner, and so do the wall's tops beside it (either corner of the
// south wall).
TEST_F(RaisedClosedTest, a_roofs_edge_leaving_a_wall_just_short_of_its_corner_keeps_the_walls_closed) {
    const auto fine = [](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.9f,%.9f", x, y);
        return std::string(text);
    };
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(800, 1100)), d = std::round(Uniform(400, 600));
        const double t = Pick({20.0, 30.0, 44.0}), overhang = std::round(Uniform(20, 45));
        const double slope = std::round(Uniform(25, 40)), angle = Uniform(4, 10) * std::numbers::pi / 180;
        // Short of the corner by more than the tolerance, the corner off the
        // edge's line by less.
        const double short_by = Uniform(0.002, 0.005);
        const bool east = house % 2 == 0;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(overhang) + " " + Num(slope) + " " +
                     std::to_string(angle) + " " + std::to_string(short_by) + (east ? " east" : " west"));
        // The roof's outline by the east corner of the south wall's outer
        // side (x mirrored for the west one): a rectangle turned by the
        // angle, whose eave edge, out by the overhang, runs through the
        // point short of the corner.
        const double ux = std::cos(angle), uy = -std::sin(angle), nx = -uy, ny = ux;
        const double ex = w + t / 2 - short_by + overhang * nx, ey = -t / 2 + overhang * ny;
        const auto corner = [&](double along, double in) {
            return std::array<double, 2>{ex + along * ux + in * nx, ey + along * uy + in * ny};
        };
        std::vector<std::array<double, 2>> roof{corner(-w - 300, 0), corner(200, 0), corner(200, d + 300),
                                                corner(-w - 300, d + 300)};
        if (!east) {
            for (auto& c : roof) c[0] = w - c[0];
            std::reverse(roof.begin(), roof.end());
        }
        std::vector<std::string> lines =
            RoomLines(w, d, t,
                      {"VELMWALL3D", "",
                       "!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF"});
        for (const auto& c : roof) lines.push_back(fine(c[0], c[1]));
        lines.push_back("");
        RaiseAndJudge(lines, 4);
    }
}

// A door by the outer corner of a room's acute corner (2.4 from it, as a
// judged house had it, then nearer or farther), its jamb running on
// through the crossing wall and out of its outer side, under a hip roof
// whose girder there comes lower than the door's head: the top beside the
// jamb, off the void, rises to the head along the jamb, and the crossing
// wall's outer side, which keeps its own top, stands up to it. The drawn
// walls close with the tops on, the section's model with the tops on and
// off.
TEST_F(RaisedClosedTest, a_door_by_an_acute_corner_under_a_girder_closes_the_crossing_side_up_to_its_head) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool tops = house % 2 == 1;
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", tops ? "1" : "0"}), RTNORM) << transcript();
        const double distance = house == 0 ? 2.4 : std::round(Uniform(0.5, 5.5) * 10) / 10;
        SCOPED_TRACE(Num(distance) + (tops ? " closed" : " open"));
        const std::vector<std::string> outer{"1.943893,12.422218", "185.668443,526.355047",
                                             "-205.358934,888.236013", "-389.083484,374.303184"};
        RunRoofedAndJudge(
            {Thick(9),
             "VELMWALL",
             "0.000000,20.352588",
             "180.430560,525.071136",
             "-203.415041,880.305643",
             "-383.845601,375.587094",
             "Zamknij",
             "VELMOBJECT",
             "P1",
             "!pick -32.844408,44.617467",
             Num(distance),
             "!dialog 152 click 4",
             "VELMFSLAB",
             outer[0],
             outer[1],
             outer[2],
             outer[3],
             "",
             "",
             "VELMWALL3D",
             "",
             "!dialog 109 edit 104 \"38.000\" edit 105 \"60.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF",
             outer[0],
             outer[1],
             outer[2],
             outer[3],
             "",
             "VELMGIRDER",
             "!pick 150.304513,249.191181",
             "",
             "VELMVARW3D",
             ""},
            tops);
    }
}

// A window 45.3 from a room's outer corner and a door 4.6 from it on the
// crossing wall, under a hip roof whose girder there comes lower than both
// heads (as a judged house had it): the door's jamb runs across the
// window's wall, and the stretch beside the window's jamb held at its
// head lies beside the door's too. The window's wall's outer side stands
// there at the higher head, and so must the top over the stretch.
TEST_F(RaisedClosedTest, a_stretch_held_beside_a_window_and_a_door_by_a_corner_keeps_the_higher_head) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    for (const bool tops : {true, false}) {
        run({"_ERASE", "_ALL", ""});
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", tops ? "1" : "0"}), RTNORM) << transcript();
        SCOPED_TRACE(tops ? "closed" : "open");
        RunRoofedAndJudge(
            {Thick(51),
             "VELMWALL",
             "0.000000,106.739715",
             "445.454406,502.702304",
             "270.725949,699.270272",
             "39.029865,493.316576",
             "-118.425057,670.451969",
             "-332.183380,480.443076",
             "Zamknij",
             "VELMOBJECT",
             "F1",
             "!pick 413.963803,440.592467",
             "45.300",
             "VELMOBJECT",
             "P1",
             "!pick 437.606424,549.913629",
             "4.600",
             "VELMWALL3D",
             "",
             "!dialog 109 edit 104 \"30.000\" edit 105 \"53.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF",
             "-2.117519,70.739491",
             "481.454630,500.584785",
             "272.843468,735.270496",
             "41.147384,529.316800",
             "-116.307538,706.452193",
             "-368.183604,482.560595",
             "",
             "VELMGIRDER",
             "!pick 274.879994,246.049582",
             "",
             "VELMVARW3D",
             ""},
            tops);
    }
}

}  // namespace
