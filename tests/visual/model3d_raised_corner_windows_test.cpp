// Windows right at the outer corner of thick walls raised under a hip roof
// with girders: the void reaches into the crossing wall's band, and the
// girder nearest the corner may cross the line of the window's inner side
// there. The walls' model must close whatever the girder's place.
#include <array>
#include <cmath>
#include <string>

#include "tests/visual/raised_closed_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

using raised_closed::RaisedClosedTest;
using typed::At;
using typed::Num;
using typed::Thick;

// A window right at the outer corner of a room square to the axes, picked
// on the outer face within the crossing wall's band, in walls 60 to 71
// thick, the room and its hip roof at random: the girder nearest the
// corner falls beside the void, across it or straddling the line of the
// window's inner side inside the crossing wall, where the top over the
// void stays at the head and the crossing wall's own top beside it stays
// on the girder's foot. The walls close with the tops on, the section's
// model with the tops on and off.
TEST_F(RaisedClosedTest,
       a_window_at_an_outer_corner_of_thick_walls_closes_wherever_the_nearest_girder_falls) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    for (int house = 0; house < 12; ++house) {
        run({"_ERASE", "_ALL", ""});
        const bool closeTops = house % 2 == 0;
        const double w = std::round(Uniform(700, 900)), d = std::round(Uniform(450, 600));
        const double slope = std::round(Uniform(32, 44)), overhang = std::round(Uniform(40, 70));
        const double t = std::round(Uniform(60, 71)), into = std::round(Uniform(0.2, 0.9) * t * 10) / 10;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(into) + (closeTops ? " closed" : " open"));
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(w + t / 2, -t / 2 + into), "0", "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        if (closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
    }
}

// The same room in walls thicker than the largest wall thickness, the
// tops closed, the window a little way from the corner (its jamb inside
// the crossing wall's band): those walls get no closing, and the
// section's tops beside the jamb stay whole where the girder's foot
// straddles the line of the window's inner side, as the drawing's faces
// of the crossing wall's end there expect.
TEST_F(RaisedClosedTest,
       a_window_near_an_outer_corner_of_walls_too_thick_for_tops_leaves_the_sections_model_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "60"}), RTNORM) << transcript();
    for (int house = 0; house < 12; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(700, 900)), d = std::round(Uniform(450, 600));
        const double slope = std::round(Uniform(32, 48)), overhang = std::round(Uniform(40, 70));
        const double t = std::round(Uniform(62, 78)), distance = std::round(Uniform(0.1, 0.6) * t * 10) / 10;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(distance));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(w + t / 2, 100), Num(distance), "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

// The same window at fixed places, the girder by the corner lying along
// the window's inner side with its foot below the head beside the jamb:
// the reveal the window draws on the crossing wall's end runs up to the
// head through that foot, so the step from the foot up to the window's
// wall's own top stands whole over the reveal, its foot meeting the top
// under the girder.
TEST_F(RaisedClosedTest, a_window_inside_the_band_of_a_too_thick_crossing_wall_closes_under_a_girders_foot) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "60"}), RTNORM) << transcript();
    for (const auto& [w, d, slope, overhang, t, distance] :
         {std::array{785.0, 535.0, 35.0, 45.0, 75.0, 39.2}, std::array{780.0, 570.0, 46.0, 42.0, 77.0, 27.8},
          std::array{788.0, 457.0, 46.0, 42.0, 78.0, 39.9}}) {
        run({"_ERASE", "_ALL", ""});
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(distance));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(w + t / 2, 100), Num(distance), "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

// A window right at the outer corner of a wall thicker than the largest
// wall thickness, picked on its outer face within the band of a crossing
// wall thin enough to pair, the room and its hip roof with girders at
// random: the crossing wall gets its closing along the jamb up to the
// head, so its caps beside the jamb part along the void's inner side as
// between two thin walls. The section's model closes with the tops on and
// off.
TEST_F(RaisedClosedTest,
       a_window_in_a_thick_wall_at_an_outer_corner_of_a_thin_one_leaves_the_sections_model_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    CornerWindowsInAThickWallByAThinOne({74.0, 75.0, 78.0}, 24);
}

// The same in a window wall 80 to 90 thick: the girder's foot may reach
// the head over the void between the crossing wall's inner face and the
// far jamb, where the wall's inner side over the window keeps the head on
// one side of that point and follows the girder on the other. The top
// over the void must bend there with it.
TEST_F(RaisedClosedTest,
       a_window_in_a_much_thicker_wall_at_an_outer_corner_closes_where_the_girder_reaches_its_head) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    CornerWindowsInAThickWallByAThinOne({80.0, 85.0, 90.0}, 60);
}

// A window right at the outer corner of a thin wall, picked on its outer
// face within the band of a crossing wall thicker than the largest wall
// thickness, with no roof and under a hip roof with a girder: the void
// bares the crossing wall's end along the thin wall's inner face. Where
// the window is exactly as wide as that wall is thick, its inner jamb
// stands on the inner corner, the case the roofed houses keep. The
// section's model closes with the tops on and off; with them on, the
// drawn walls stand open only along the tops, feet and raised steps of
// the crossing wall, which gets no closing in the drawing.
TEST_F(RaisedClosedTest, a_window_in_a_thin_wall_at_an_outer_corner_of_a_thick_one_leaves_the_model_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    for (int house = 0; house < 24; ++house) {
        const bool closeTops = house % 2 == 0, roofed = house % 4 >= 2;
        const double own = Pick({30.0, 50.0, 66.0}), crossing = roofed ? 90.0 : Pick({75.0, 90.0});
        const double w = std::round(Uniform(700, 900)), d = std::round(Uniform(450, 600));
        const double slope = std::round(Uniform(32, 44)), overhang = std::round(Uniform(40, 70));
        const double into = std::round(Uniform(0, 1) * crossing * 10) / 10;
        JudgeAThinCornerWindow({w, d, own, crossing, into, roofed ? slope : 0, overhang, closeTops});
        if (HasFatalFailure()) return;
    }
}

// The same in a wall 66 thick under the hip roof, at fixed places where
// the girder by the corner runs along the window wall's inner face with
// its edge on that face or a hair to a few units inside the void: the
// top over the void is held at the head up to the girder's edge while the
// crossing wall's top beside it sits on the girder's foot, lower. No face
// may stand between the two below the head, where there is void on both
// sides, nor be left out above it. Where the whole girder lies over the
// void instead (742 559), its edge on that face, the crossing wall's own
// top beside it is the roof's, over the head: its end closes up to the
// head, not to the girder's foot across the line. So too where the girder
// lies a hair outside the void (742 477), a sliver of roof between.
TEST_F(RaisedClosedTest,
       a_window_in_a_thin_wall_by_a_thicker_one_closes_where_the_girders_edge_falls_inside_the_void) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "72"}), RTNORM) << transcript();
    for (const auto& [w, d, crossing, into, slope, overhang] :
         {std::array{825.0, 452.0, 90.0, 89.8, 43.0, 61.0}, std::array{880.0, 583.0, 75.0, 28.6, 33.0, 69.0},
          std::array{769.0, 557.0, 75.0, 68.7, 38.0, 59.0}, std::array{771.0, 471.0, 75.0, 31.2, 33.0, 69.0},
          std::array{710.0, 596.0, 90.0, 69.7, 41.0, 54.0}, std::array{742.0, 559.0, 90.0, 58.6, 37.0, 62.0},
          std::array{742.0, 477.0, 90.0, 47.2, 34.0, 49.0}}) {
        for (const bool closeTops : {true, false}) {
            JudgeAThinCornerWindow({w, d, 66.0, crossing, into, slope, overhang, closeTops});
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
