// Partitions meeting walls raised to their roofs by VELMVARW3D: ending on
// a wall where a door or a window stands (under a gable, under a girder,
// in a door's gap by the partition's own door), ending aslant on a wall's
// inner side, meeting it just past a girder's side, and the partitions'
// free ends beside a girder; a short wall standing free under a slab's
// edge. The walls' model closes, and with the tops open the section's tops
// and feet close it. The houses are drawn with the module's commands from
// seeded random sizes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/raised_closed_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

using raised_closed::RaisedClosedTest;
using typed::At, typed::Num, typed::Thick;

// A partition ending on a gable wall where a door or a window stands in
// its middle, the roof's eaves lower than the opening's head: raised to
// the roof, the wall's top rises from the corners to the ridge, and the
// partition's end, bared where the opening stands, is closed up to the
// head, which the top over it stands above, not up to the top at the
// wall's corner.
TEST_F(RaisedClosedTest, a_wall_ending_where_an_opening_stands_under_a_gable_is_closed_up_to_its_head) {
    for (int k = 0; k < 6; ++k) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double t = Pick({12.0, 20.0, 25.0, 30.0}), partition = Pick({6.0, 8.0, 12.0, 20.0});
        const double slope = std::round(Uniform(25, 40)), level = std::round(Uniform(180, 200));
        const std::string object = Pick({std::string("P1"), std::string("F1")});
        // The opening runs 90 along the inner side, round the middle.
        const double start = std::round(Uniform(w / 2 - 80, w / 2 - 10));
        const double x = std::round(Uniform(start + partition / 2 + 2, start + 88 - partition / 2) * 10) / 10;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(t) + " " + Num(partition) + " " + Num(slope) + " " +
                     Num(level) + " " + object + " " + Num(start) + " " + Num(x));
        RaiseAndJudge(
            RoomLines(w, d, t,
                      {"VELMOBJECT", object, "!pick " + At(start / 2, t / 2), Num(start - t / 2),
                       Thick(partition), "VELMWALL", At(x, d / 2), At(x, t / 2), "", "VELMWALL3D", "",
                       "!dialog 151 edit 104 \"" + Num(slope) +
                           "\" edit 1028 \"0\" edit 109 \"0\" edit 106 \"" + Num(level) + "\" radio 1027 ok",
                       "VELMGROOF", At(-t / 2, -t / 2), At(-t / 2, d + t / 2), At(w + t / 2, -t / 2)}),
            2);
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
    }
}

// A partition ending under a girder in a window's gap, the girder's foot
// lower than the window's head: the top over the window's void stays at
// the head, and so does the partition's end bared there, though the side's
// own top over it comes down to the girder's foot.
TEST_F(RaisedClosedTest, a_wall_ending_under_a_girder_where_a_window_stands_is_closed_up_to_its_head) {
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = Pick({12.0, 20.0, 30.0}), partition = Pick({4.0, 6.0});
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        std::vector<double> girders = GirdersAcrossTheSouthWall(w, t);
        std::erase_if(girders, [&](double g) { return g - 40 < t / 2 + 20 || g + 50 > w - t / 2 - 20; });
        ASSERT_FALSE(girders.empty()) << transcript();
        const double g = girders[std::uniform_int_distribution<std::size_t>(0, girders.size() - 1)(rng)];
        // The partition's sides within the girder, the window 90 wide round it.
        const double x = std::round((g + 5 + Uniform(-1, 1)) * 10) / 10, from = g - 40;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(partition) + " " + Num(g) + " " + Num(x));
        const bool left = from + 45 < w / 2;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(from + 45, t / 2),
                       Num(left ? from - t / 2 : w - t / 2 - from - 90), Thick(partition), "VELMWALL",
                       At(x, 250), At(x, t / 2), "", "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        EXPECT_EQ(OpenWalls(), "");
    }
}

// A partition drawn to end on a room's wall where a door or a window
// stands (the wall's line has the opening's gap there): the wall's side
// leaves out where the partition meets it, and the partition's end is
// closed where the opening bares it, from sill to head.
TEST_F(RaisedClosedTest, a_wall_ending_where_an_opening_stands_is_closed_across_it) {
    for (int k = 0; k < 6; ++k) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({12.0, 20.0, 25.0, 30.0}), partition = Pick({8.0, 12.0, 20.0, 25.0});
        const std::string object = Pick({std::string("P1"), std::string("F1")});
        // The opening runs 90 from 250 along the inner side.
        const double from = t / 2 + 250 + partition / 2 + 2, to = t / 2 + 340 - partition / 2 - 2;
        const double x = std::round(Uniform(from, to) * 10) / 10;
        SCOPED_TRACE(Num(t) + " " + Num(partition) + " " + object + " " + Num(x));
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(600, 0), At(600, 400), At(0, 400), "Zamknij",
                       "VELMOBJECT", object, "!pick " + At(100, t / 2), "250", Thick(partition), "VELMWALL",
                       At(x, 200), At(x, t / 2), "", "VELMWALL3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        // The partition's sides made again alone leave the faces as they were.
        const int once = count("0=3DFACE");
        run({"VELMW3DFACE", "!pick " + At(x - partition / 2, 100), "!pick " + At(x + partition / 2, 100),
             ""});
        EXPECT_EQ(count("0=3DFACE"), once) << transcript();
        EXPECT_EQ(OpenWalls(), "");
    }
}

// A partition square to the south wall, ending on it in a door's gap, one
// side under a girder whose foot comes lower than the door's head at the
// wall and rises past it before the partition's own door: nothing over
// that door's void comes down, so the top along the partition stays on the
// girder's foot up to its end, as its side's top does, and steps up to the
// wall's head there; the walls close.
TEST_F(RaisedClosedTest, a_partition_ending_in_a_doors_gap_under_a_girder_keeps_its_top_by_its_own_door) {
    int under = 0;
    for (int house = 0; house < 8; ++house) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(28, 34)), overhang = std::round(Uniform(30, 40));
        const double t = Pick({7.0, 8.0, 10.0});
        double g = 0.0;
        GirderRoomForADoor(w, d, slope, overhang, t, g);
        if (HasFatalFailure()) return;
        // One side of the partition inside the girder, the other outside.
        const double partition = Pick({10.0, 12.0, 16.0});
        const double inside = std::round(Uniform(1, 9) * 100) / 100;
        const double x =
            std::round((house % 2 ? g + inside + partition / 2 : g + inside - partition / 2) * 10) / 10;
        const double jamb = std::round(Uniform(40, 70));
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(partition) + " " + Num(g) + " " + Num(x) + " " + Num(jamb));
        const double door = g - 40;
        ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(door + 45, t / 2), Num(door - t / 2),
                       Thick(partition), "VELMWALL", At(x, 250), At(x, t / 2), "", "VELMOBJECT", "P1",
                       "!pick " + At(x - partition / 2, jamb + 45), Num(jamb), "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        // The side under the girder ends lower than the wall's door's head.
        const double side = house % 2 ? x - partition / 2 : x + partition / 2;
        double top = 1e300;
        for (const closed_model::DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
            if (std::all_of(f.c.begin(), f.c.end(),
                            [&](const Point3& p) { return std::fabs(p.x - side) < 1e-3; }))
                for (const Point3& p : f.c)
                    if (std::fabs(p.y - t / 2) < 1e-3 && p.z > 150) top = std::min(top, p.z);
        under += top < 205 - 1e-3;
    }
    EXPECT_GE(under, 6);
}

// A thin partition drawn aslant to the south wall's axis in a door's gap,
// a girder's side crossing the wall there and leaving the partition
// through its end and one of its sides, the tops open: the end's top steps
// where the girder's side crosses it, and a riser runs along the girder's
// side from there to the side's step, so the drawn walls stand open only
// at their tops, feet and named steps, and the section's tops and feet,
// stepping along the same girder's side, close them.
TEST_F(RaisedClosedTest, with_the_tops_open_a_girder_leaving_a_partitions_end_is_closed_by_a_riser) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 8; ++house) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(45, 64)), overhang = std::round(Uniform(20, 56));
        const double t = Pick({7.0, 10.0, 12.0}), partition = Pick({10.0, 12.0, 16.0});
        double g = 0.0;
        GirderRoomForADoor(w, d, slope, overhang, t, g);
        if (HasFatalFailure()) return;
        // The partition's end, square to it, crossed by the girder's side
        // off its middle.
        const double side = house % 2 ? g : g + 10, turn = Uniform(8, 25) * (house % 4 < 2 ? 1 : -1);
        const double a = turn * std::numbers::pi / 180, half = partition / 2 * std::cos(a);
        const double x = std::round((side + Uniform(-0.6, 0.6) * half) * 100) / 100,
                     length = Uniform(200, 300);
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(partition) + " " + Num(g) + " " + Num(x) + " " + Num(turn));
        const std::size_t from = transcript().size();
        const double door = g - 40;
        ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(door + 45, t / 2), Num(door - t / 2),
                       Thick(partition), "VELMWALL", At(x, 0),
                       At(x + length * std::sin(a), length * std::cos(a)), "", "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        ExpectOpenOnlyAtTopsAndNamedSteps(from);
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// The same partition's end crossed by the girder's side near its corner,
// so that the piece of its top under the girder has its middle inside the
// wall's band, in the door's void: that piece stays on the girder's foot,
// as the partition's sides and end do, and the walls close with the tops
// drawn and with the section's.
TEST_F(RaisedClosedTest, a_partitions_end_crossed_by_a_girder_near_its_corner_in_a_doors_void_is_closed) {
    JudgeAPartitionFromADoorsGap({896, 435, 47, 40, 10, 12, 391, 404.4, 217.76, 14.81});
}

// A long aslant partition from a door's gap whose free far end stands
// near the ridge, a girder's side crossing that end by its corner, the
// girders evenly spaced: only the partition's own sides close the end's
// step, no riser reaches it across the room from a step of the south
// wall, and the walls close with the tops drawn, stand open only at their
// tops, feet and named steps without them, and the section's model closes
// either way.
TEST_F(RaisedClosedTest, a_partitions_free_end_under_the_hips_near_the_ridge_is_closed) {
    JudgeAPartitionFromADoorsGap({782, 572, 62, 26, 12, 16, 341.7778, 354.29, 264.16, 18.35});
}

// A partition from a door's gap as above, its end crossed by a girder's
// side a fifth of a unit from its corner: the piece of the end's top up
// to the crossing, whose middle lies that close to the girder's side,
// stays on the plane its side and the top over it take, and the end steps
// at the girder's side, so the walls close with the tops drawn, stand
// open only at their tops, feet and named steps without them, and the
// section's model closes either way.
TEST_F(RaisedClosedTest, a_partitions_end_crossed_by_a_girder_a_hair_from_its_corner_is_closed) {
    JudgeAPartitionFromADoorsGap({640, 479, 59, 38, 12, 16, 277.3333333, 284.85, 244.1664603, -14.69643968});
    JudgeAPartitionFromADoorsGap({790, 401, 57, 40, 7, 16, 160.2777778, 167.91, 238.7982519, -16.13538922});
}

// A partition from a door's gap as above whose far end, drawn a hair
// short of the west wall, is carried on to that wall's inner side, which
// it meets at a slant shallower than a mitre reaches: its sides end far
// apart along that side, and the section still takes the tops and feet of
// every wall.
TEST_F(RaisedClosedTest, a_partition_from_a_doors_gap_meeting_a_wall_at_a_shallow_slant_is_closed) {
    JudgeAPartitionFromADoorsGap({798, 432, 55, 40, 7, 10, 69.27777778, 77.9, 299.0526203, -14.32758841});
}

// A partition drawn from inside a room to the west wall's inner side at
// slants shallower than a mitre reaches (its sides' ends no farther apart
// along that side than the recognition pairs at, so the side stays one
// face), the walls raised flat: with the tops drawn the walls close, and
// either way the section takes every wall's top and foot, the
// partition's ending along the wall's side.
TEST_F(RaisedClosedTest, a_partition_meeting_a_wall_at_a_shallow_slant_keeps_the_sections_tops_and_feet) {
    for (const auto& [slant, partition] : {std::pair{7.0, 6.0}, {11.0, 6.0}, {11.0, 10.0}, {16.0, 12.0}})
        JudgeAShallowPartition(8, 50, slant, partition);
}

// The same partition thicker or at a slant shallower still, its sides'
// ends farther apart along the west wall's inner side than faces merge
// across: that side is split where the partition covers it while the
// outer side runs on whole, and only one piece pairs with it. The pieces
// are one wall's side, so with the tops drawn or open the section still
// takes every wall's top and foot, the partition's end closed against the
// wall.
TEST_F(RaisedClosedTest,
       a_partition_splitting_a_walls_side_at_a_shallow_slant_keeps_the_sections_tops_and_feet) {
    for (const auto& [slant, partition] : {std::pair{7.0, 12.0}, {11.0, 12.0}, {7.0, 8.0}})
        JudgeAShallowPartition(8, 50, slant, partition);
}

// A partition near the west wall along most of its length, its near end
// closer to the wall's inner side than the largest wall thickness: its far
// side belongs with its near one, not with the wall's inner side across
// it, and the wall's inner side with its outer one, not with the
// partition's near side across it. The walls close with their tops drawn,
// and the section takes every top and foot.
TEST_F(RaisedClosedTest, a_shallow_partition_near_a_wall_pairs_its_own_sides_and_closes) {
    for (const double t : {8.0, 12.0, 20.0})
        for (const auto& [slant, partition] : {std::pair{7.0, 12.0}, {9.0, 10.0}})
            JudgeAShallowPartition(t, 30, slant, partition);
}

// A partition standing free of the south wall along a girder's side,
// the side running in it from its end to the girder's end, where the
// girder's end leaves through the partition's side: the end's top steps
// at the girder's side, and no riser runs straight from there to the
// side's step round the girder's end, so both steps are named as left
// open, and the drawn walls stand open only at their tops, feet and
// named steps.
TEST_F(RaisedClosedTest, with_the_tops_open_a_girder_along_a_partition_from_its_end_names_the_ends_step) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 6; ++house) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(20, 40)), overhang = std::round(Uniform(20, 56));
        const double t = Pick({6.0, 7.0, 10.0}), partition = Pick({10.0, 12.0, 16.0});
        double g = 0.0;
        GirderRoomForADoor(w, d, slope, overhang, t, g);
        if (HasFatalFailure()) return;
        // One face of the partition under the girder, the other beside it.
        const double toward = house % 2 ? 1.0 : -1.0, side = house % 2 ? g : g + 10;
        const double x = side + toward * (Uniform(2, std::min(8.0, partition - 2)) - partition / 2);
        const double from = t / 2 + std::round(Uniform(10, 40));
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(partition) + " " + Num(g) + " " + Num(x) + " " + Num(from));
        const std::size_t start = transcript().size();
        ASSERT_EQ(
            run({Thick(partition), "VELMWALL", At(x, from), At(x, d - t / 2 - 40), "", "VELMVARW3D", ""}),
            RTNORM)
            << transcript();
        ExpectOpenOnlyAtTopsAndNamedSteps(start);
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// Rooms of thin walls, the east wall aslant (60 to 80 degrees), a thin
// annex on the north wall, a thin partition with a door along the north
// wall, nearer its inner side than the largest wall thickness, from the
// east wall's inner side to a free end; a storey above repeating room and
// partition over a slab, or none; a hip roof and the walls raised to it.
// The aslant end leaves the partition's north face the longer, so it
// overlaps the wall's inner side a little more than its own south face
// does: the two faces still pair, the wall's inner side with its outer,
// and every wall and the partition keep their tops and feet.
TEST_F(RaisedClosedTest, a_partition_ending_aslant_along_a_walls_inner_side_keeps_the_walls_closed) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", "", "VELMSETVAR", "SQPAV", "0", "VELMSETVAR", "DISCMURO", "72"});
        const double w = std::round(Uniform(700, 900)), d = std::round(Uniform(500, 700));
        const double lean = std::round(Uniform(0.18, 0.58) * d);
        const double t = std::round(Uniform(5, 10)), ta = std::round(Uniform(5, 10));
        const double tp = std::round(Uniform(8, 14)), gap = std::round(Uniform(tp, 65) * 10) / 10;
        const double a = std::round(Uniform(0.25, 0.35) * w), b = std::round(Uniform(0.65, 0.75) * w);
        const double end = std::round(Uniform(0.1, 0.2) * w), y = d - t / 2 - gap - tp / 2;
        // Where the partition's axis meets the east wall's inner side.
        const double start = w + lean * y / d - t / 2 * std::hypot(1.0, lean / d);
        const bool storey = house % 2 == 1;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(lean) + " " + Num(t) + " " + Num(ta) + " " + Num(tp) +
                     " " + Num(gap) + " " + Num(a) + " " + Num(b) + " " + Num(end) +
                     (storey ? " storey" : ""));
        const auto room = [&] {
            push({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w + lean, d), At(0, d), "Zamknij"});
            push({Thick(tp), "VELMWALL", At(start, y), At(end, y), ""});
            push({"VELMOBJECT", "P1", "!pick " + At((start + end) / 2, y - tp / 2), Num(w / 5)});
        };
        room();
        push({Thick(ta), "VELMWALL", At(a, d + t / 2), At(a, d + 250), At(b, d + 250), At(b, d + t / 2), ""});
        if (storey)
            push({"!dialog 152 click 4", "VELMFSLAB", At(0, 0), At(w, 0), At(w + lean, d), At(0, d), "", ""});
        ASSERT_EQ(run({"VELMWALL3D", ""}), RTNORM) << transcript();
        if (storey) {
            push({"VELMSETVAR", "SQPAV", "300"});
            room();
            ASSERT_EQ(run({"VELMWALL3D", ""}), RTNORM) << transcript();
        }
        const double roof = storey ? 600 : 300;
        ASSERT_EQ(run({"!dialog 109 edit 104 \"30\" edit 105 \"10\" edit 106 \"" + Num(roof) +
                           "\" radio 1027 click 4",
                       "VELMHIPROOF", At(0, 0), At(w, 0), At(w + lean, d), At(0, d), ""}),
                  RTNORM)
            << transcript();
        for (const double level : storey ? std::vector<double>{0, 300} : std::vector<double>{0})
            ASSERT_EQ(run({"VELMSETVAR", "SQPAV", Num(level), "VELMVARW3D", ""}), RTNORM) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

// A thin partition across a room of thin walls under a hip roof with
// girders (or across a storey above it, repeated below), one of its faces
// meeting the south wall a few hundredths past where a girder crosses it
// (nearer than a contour's reach), the tops open: the wall's outer side
// runs on past the partition as one face and takes the pitch there, and
// so must the section's top beside the girder, or a sliver of it stays at
// the girder's foot under the side's top.
TEST_F(RaisedClosedTest, with_the_tops_open_the_sections_tops_follow_a_side_running_on_past_a_partition) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    // Typed to the hundred-thousandth: the partition's face lies within a
    // tenth of the girder's side.
    const auto exact = [](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.5f,%.5f", x, y);
        return std::string(text);
    };
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", "", "VELMSETVAR", "SQPAV", "0"});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = std::round(Uniform(5, 15)), tp = std::round(Uniform(5, 15));
        const bool storey = house % 4 >= 2;
        const double roof = storey ? 600 : 300;
        // The girders first, where the roof alone puts them.
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t, roof);
        if (HasFatalFailure()) return;
        std::vector<double> girders = GirdersAcrossTheSouthWall(w, t);
        std::erase_if(girders, [&](double g) { return g < t + 40 || g + 10 > w - t - 40; });
        ASSERT_FALSE(girders.empty()) << transcript();
        const double g = girders[std::uniform_int_distribution<std::size_t>(0, girders.size() - 1)(rng)];
        // The partition's east face just past the girder's east side, or
        // its west face just short of the girder's west side.
        const double off = Uniform(0.01, 0.09);
        const bool east = house % 2 == 0;
        const double x = east ? g + 10 + off - tp / 2 : g - off + tp / 2;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(tp) + " " + exact(x, off) + (storey ? " storey" : ""));
        // Drawn again floor by floor, each made in 3D before the roof
        // comes, the storey above over a slab.
        run({"_ERASE", "_ALL", ""});
        for (const double level : storey ? std::vector<double>{0, 300} : std::vector<double>{0}) {
            std::vector<std::string> lines{"VELMSETVAR", "SQPAV", Num(level)};
            for (const std::string& line :
                 RoomLines(w, d, t, {Thick(tp), "VELMWALL", exact(x, t / 2), exact(x, d - t / 2), ""}))
                lines.push_back(line);
            if (storey && level == 0)
                lines.insert(lines.end(), {"!dialog 152 click 4", "VELMFSLAB", At(0, 0), At(w, 0), At(w, d),
                                           At(0, d), "", ""});
            lines.insert(lines.end(), {"VELMWALL3D", ""});
            for (const std::string& line : lines) push(line);
            ASSERT_EQ(run({}), RTNORM) << transcript();
        }
        HipRoofWithGirders(w, d, slope, overhang, t, roof);
        if (HasFatalFailure()) return;
        for (const double level : storey ? std::vector<double>{0, 300} : std::vector<double>{0})
            ASSERT_EQ(run({"VELMSETVAR", "SQPAV", Num(level), "VELMVARW3D", ""}), RTNORM) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A thin partition from the south wall's inner side to a free end, square
// or leaning away from a girder crossing the wall, one of its faces
// meeting the wall under two tenths past the girder's side, the tops
// closed. The wall's inner side ends there, its last stretch past the
// girder within the contour's reach, so it takes the girder's foot, while
// the wall runs on under the pitch: the drawn top, parted where the side
// ends, stands on the side's top there and steps up to the pitch at the
// partition's face; the walls close, and the section's model with them.
// A square partition's face nearer than a tenth lies within that reach
// all along, up to the free end, whose corner on that face stands at the
// girder's foot with the face's top while the end reaches away under the
// pitch.
TEST_F(RaisedClosedTest, a_partition_meeting_a_wall_just_past_a_girders_side_leaves_the_closed_walls_closed) {
    for (int house = 0; house < 9; ++house) {
        run({"_ERASE", "_ALL", "", "VELMSETVAR", "SQPAV", "0", "VELMSETVAR", "CHIUSURA_SUP", "1"});
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = std::round(Uniform(5, 12)), tp = std::round(Uniform(8, 14));
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        std::vector<double> girders = GirdersAcrossTheSouthWall(w, t);
        std::erase_if(girders, [&](double g) { return g < t + 80 || g + 10 > w - t - 80; });
        ASSERT_FALSE(girders.empty()) << transcript();
        const double g = girders[std::uniform_int_distribution<std::size_t>(0, girders.size() - 1)(rng)];
        // The west face just past the girder's east side, the partition
        // leaning east, or the east face just short of its west side; a
        // square one's face once past a contour's reach off the girder's
        // side, then twice within it.
        const bool east = house % 2 == 0;
        const double turn = house % 3 == 0 ? 0.0 : Uniform(5, 25),
                     off = house == 0 ? Uniform(0.11, 0.18) : Uniform(0.02, turn > 0 ? 0.18 : 0.09);
        const double a = (east ? turn : -turn) * std::numbers::pi / 180, half = tp / 2 / std::cos(a);
        const double x = east ? g + 10 + off + half : g - off - half, length = Uniform(150, 250);
        // Typed to the hundred-thousandth: the face lies within a tenth of
        // the girder's side.
        const auto exact = [](double px, double py) {
            char text[64];
            std::snprintf(text, sizeof text, "%.5f,%.5f", px, py);
            return std::string(text);
        };
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(tp) + " " + Num(g) + " " + exact(x, off) + " " + Num(turn));
        ASSERT_EQ(run({Thick(tp), "VELMWALL", exact(x, t / 2),
                       exact(x + length * std::sin(a), t / 2 + length * std::cos(a)), "", "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        EXPECT_EQ(OpenWalls(), "");
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
        // Raised again with the tops open, the section's own tops meet the
        // same sides and ends.
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0", "VELMVARW3D", ""}), RTNORM) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A partition ending in a window's gap, free at its other end or across
// the room, a girder's side running along it into the wall (one of its
// sides under the girder, whose foot comes lower than the window's head,
// the other clear of it), the tops open:
// the end bared up to the head stands out past the lower side's top, and
// the wall's side, left out where the partition ends, has no step there
// for a riser to stand on. The drawn walls stand open only at their tops,
// feet and named steps, and the section's tops and feet close them, each
// step of the tops whole where the end stands.
TEST_F(RaisedClosedTest,
       with_the_tops_open_a_partition_ending_in_a_windows_gap_along_a_girders_side_is_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 6; ++house) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = Pick({12.0, 20.0, 30.0}), partition = Pick({10.0, 12.0, 16.0});
        double g = 0.0;
        GirderRoomForADoor(w, d, slope, overhang, t, g);
        if (HasFatalFailure()) return;
        // The girder's west or east side between the partition's faces.
        const double x = PartitionAlongAGirdersSide(g, partition, house);
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(partition) + " " + Num(g) + " " + Num(x));
        const std::size_t from = transcript().size();
        ASSERT_EQ(WindowAndAPartitionInItsGap(w, t, g, partition, x, house < 3 ? 250 : d - t / 2), RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        ExpectOpenOnlyAtTopsAndNamedSteps(from);
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A short wall standing free (both ends its own), a slab over it whose
// edge cuts off one of its corners, crossing its end and one side aslant,
// the tops open: the drawn riser along the edge closes the step from the
// side to the end, and the section's tops and feet, taking that riser in
// as one, close the walls without covering the step a third time.
TEST_F(RaisedClosedTest, with_the_tops_open_a_slabs_edge_across_a_free_walls_corner_is_closed_once) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({30.0, 43.0, 50.0}), length = std::round(Uniform(0.6, 0.95) * t);
        // The corner cut off, and where the edge leaves its end and side.
        const double cx = house % 2 ? length : 0.0, cy = house < 2 ? t / 2 : -t / 2;
        const double onEnd = std::round(Uniform(0.2, 0.7) * t),
                     onSide = std::round(Uniform(0.2, 0.7) * length);
        const std::array<double, 2> end{cx, cy - (cy > 0 ? onEnd : -onEnd)},
            side{cx + (cx > 0 ? -onSide : onSide), cy};
        const double ux = side[0] - end[0], uy = side[1] - end[1], len = std::hypot(ux, uy);
        // The slab reaches from the edge away from the corner.
        double nx = -uy / len, ny = ux / len;
        if (nx * (cx - end[0]) + ny * (cy - end[1]) > 0) nx = -nx, ny = -ny;
        const auto on = [&](double along, double away) {
            return At(end[0] + along * ux / len + away * nx, end[1] + along * uy / len + away * ny);
        };
        SCOPED_TRACE(Num(t) + " " + Num(length) + " " + Num(cx) + " " + Num(cy) + " " + Num(onEnd) + " " +
                     Num(onSide));
        const std::size_t from = transcript().size();
        // A wall of the room it stands in, under the slab too.
        ASSERT_EQ(run({Thick(12), "VELMWALL", At(-100, -150), At(150, -150), "", Thick(t), "VELMWALL",
                       At(0, 0), At(length, 0), ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(run({"!dialog 152 click 4", "VELMFSLAB", on(-400, 0), on(400, 0), on(400, 500),
                       on(-400, 500), "", "", "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ExpectOpenOnlyAtTopsAndNamedSteps(from);
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// The same with the tops closed and the walls thicker than the largest
// wall thickness, which get no drawn top: no step of a top stands over the
// partition's end to take off what the end, bared up to the head, stands
// out past the partition's own top under the girder. The end stops at that
// top, and the section's tops and feet, the thick walls' taken in, close
// the walls.
TEST_F(RaisedClosedTest, a_partition_ending_in_a_thick_walls_window_gap_along_a_girders_side_is_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "40"}), RTNORM) << transcript();
    for (int house = 0; house < 4; ++house) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        const double t = Pick({50.0, 69.0}), partition = Pick({10.0, 15.0});
        double g = 0.0;
        GirderRoomForADoor(w, d, slope, overhang, t, g);
        if (HasFatalFailure()) return;
        const double x = PartitionAlongAGirdersSide(g, partition, house);
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(partition) + " " + Num(g) + " " + Num(x));
        ASSERT_EQ(WindowAndAPartitionInItsGap(w, t, g, partition, x, d - t / 2), RTNORM) << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

// A partition thicker than the thin walls of a leaning room ending in the
// gap of a window, a girder lying along the partition over the window's
// jamb and its foot below the head, the tops open: the partition's end,
// bared from sill to head, stops at the partition's own top under the
// girder and steps up beside it, as its end ending on a wall's face does.
TEST_F(RaisedClosedTest, a_partition_thicker_than_the_wall_ending_in_a_windows_gap_under_a_girder_is_closed) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    const std::size_t from = transcript().size();
    ASSERT_EQ(
        run({Thick(6), "VELMWALL", At(0, 43.065051), At(78.756692, 552.007468), At(-414.373921, 628.31735),
             At(-493.130613, 119.374934), "Zamknij", "VELMOBJECT", "F1", "!pick " + At(25.732189, 228.969282),
             "139.653", Thick(12), "VELMWALL", At(32.833978, 274.862547), At(-454.367209, 350.254876), ""}),
        RTNORM)
        << transcript();
    ASSERT_EQ(run({"!dialog 109 edit 104 \"46\" edit 105 \"53\" edit 106 \"300\" radio 1027 click 4",
                   "VELMHIPROOF", At(2.505936, 39.641561), At(82.180182, 554.513404),
                   At(-416.879857, 631.74084), At(-496.554103, 116.868997), "", "VELMGIRDER",
                   "!pick " + At(94.719657, 288.972425), "", "VELMVARW3D", ""}),
              RTNORM)
        << transcript();
    ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
    ExpectOpenOnlyAtTopsAndNamedSteps(from);
    EXPECT_EQ(section_model::Open(modelSpace(), false), "");
}

}  // namespace
