// Walls drawn with the module's own commands and cut along their length:
// a room's wall holding a window and a door, cut a little off its axis so
// the cut leaves through the crossing walls' corners; doors stacked over
// each other on two storeys, also beside a free-standing wall piece; a
// thin partition cut along its middle; a plane a hair off a wall's inner
// face, and off a pilaster's face lying in it; a plane a hair beside a
// wall's inner corner under a slab; walls raised to a hip
// roof over their slab, cut across; a partition under a hip roof the
// walls are raised to, cut along the hip; walls thicker than the largest
// wall thickness raised under a slab laid on their axes, thinner ones
// under such a slab cut through a corner under the hip, and round a
// girder coming down over a door, and along a girder ending just inside
// a curved wall's face; walls raised to a hip over a slab on
// their axes, cut a hair inside an axis by a corner nearly along the wall
// (the crossing wall's step outlined); a curved wall raised beside a slab, cut
// across the step of its top, and one bulging past a hip roof's eave, cut
// where the eave crosses it; windows stacked on two storeys with their
// tops closed, cut aslant by a jamb; a stair's side cut a hair inside it,
// its nosings' cuts drawn.
// Roofs too: planes a hair off a hip roof's upright faces; a hip roof
// rising off a floor slab's top edge, cut a little off the eave.
// Each with the walls' tops and feet left open (the default) and closed,
// at the chosen plane and at seeded ones around it. Each view is judged against
// an independent cut of the drawing's solids (section_judge.h): no more
// than 1 % of a solid's cap bare, 1 % of the caps hatched outside them, a
// unit of line inside a cap. The section's own model of the walls (their
// faces with the tops and feet it takes in) is closed round doors, by
// corners and at acute angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/util/adscodes.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/face_planes.h"
#include "tests/visual/section_model.h"
#include "tests/visual/views/judged_view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

class WallCutCaps : public Model3DTest {
protected:
    static std::string Num(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        return text;
    }
    static bool Run(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) push(l);
        return run({}) == RTNORM;
    }

    // The floor 300 high, the walls 30 thick (or `thickness`) centred on
    // their points, their tops and feet closed as asked.
    static void Setup(bool closeTops) {
        ASSERT_TRUE(Run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS", "VELMSETVAR",
                         "CHIUSURA_SUP", closeTops ? "1" : "0"}))
            << transcript();
    }
    static void Walls(double thickness, const std::vector<std::string>& points, bool closed) {
        const std::string t = Num(thickness);
        std::vector<std::string> lines = {
            "!dialog 145 edit 1066 \"" + t + "\" edit 1067 \"" + t + "\" click 1073", "VELMWALL"};
        lines.insert(lines.end(), points.begin(), points.end());
        lines.push_back(closed ? "Zamknij" : "");
        ASSERT_TRUE(Run(lines)) << transcript();
    }
    // A door (P1) or a window (F1) picked on a wall's face at `at`, its
    // near jamb `distance` from the face's nearer end.
    static void Opening(const char* kind, double x, double y, double distance) {
        ASSERT_TRUE(Run({"VELMOBJECT", kind, "!pick " + judged::At(x, y), Num(distance)})) << transcript();
    }

    // The room 1000 x 600 on its axes, a window and a door in its south
    // wall, its walls in 3D.
    static void RoomWithOpenings(bool closeTops) {
        Setup(closeTops);
        Walls(30.0, {"0,0", "1000,0", "1000,600", "0,600"}, true);
        Opening("F1", 300.0, 15.0, 240.0);
        Opening("P1", 700.0, 15.0, 240.0);
        ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    }

    // Two storeys of the room 800 x 600, a 12-thick partition across it at
    // x 400 on each, with a door at the same place in both.
    static void StackedPartitions(bool closeTops) {
        Setup(closeTops);
        StackedPartitionsOnly();
    }
    // The same two storeys with a short free-standing wall, 29 thick, on
    // the ground floor beside the house: its two sides pair with nothing.
    static void StackedPartitionsBesideAFreePiece(bool closeTops) {
        Setup(closeTops);
        Walls(29.0, {"1000,-200", "1020,-170"}, false);
        StackedPartitionsOnly();
    }

    // A room under a hip roof alone, tops open, a girder coming down into
    // the south wall, the walls raised under the pitches.
    static void RoomRaisedRoundGirders() {
        Setup(false);
        Walls(20.0, {"0,0", "887,0", "887,590", "0,590"}, true);
        ASSERT_TRUE(Run(
            {"VELMWALL3D", "",
             "!dialog 109 edit 104 \"26.000\" edit 105 \"23.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF", "-10,-10", "897,-10", "897,600", "-10,600", "", "VELMGIRDER", "!pick 443.5,-33",
             "", "VELMVARW3D", ""}))
            << transcript();
    }

    // The room with its openings under its slab and a hip roof, its walls
    // raised to the roof.
    static void RoomRaisedToAHipRoof(bool closeTops) {
        RoomWithOpenings(closeTops);
        ASSERT_TRUE(Run({"!dialog 152 click 4", "VELMFSLAB", "0,0", "1000,0", "1000,600", "0,600", "", ""}))
            << transcript();
        ASSERT_TRUE(Run(
            {"!dialog 109 edit 104 \"30.000\" edit 105 \"20.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF", "-35,-35", "1035,-35", "1035,635", "-35,635", "", "VELMSETVAR", "SQPAV", "0",
             "VELMVARW3D", ""}))
            << transcript();
    }

    // Planes across the raised walls, through the window and the slab.
    void ExpectCappedAcrossUnderTheRoof() {
        ExpectCapped(500.0, 300.0, 20.0 * kDeg, "across the room");
        ExpectCapped(300.0, 300.0, 97.0 * kDeg, "across the window's wall");
        ExpectCapped(900.0, 300.0, -40.0 * kDeg, "across the east wall's corner");
    }

    // The room 800 x 500 whose north wall is a curve rising 150 out of it
    // (centre 400,41.667, radius 608.333), 30 thick, a window in the
    // curve's middle, its walls in 3D; raised, under a slab over its
    // straight walls (the curve leaving it aslant by its ends) and a hip
    // roof over the whole.
    static void RoomClosedByACurvedWall(bool raised) {
        Setup(false);
        Walls(30.0, {"0,0", "800,0", "800,500", "Łuk", "800.000", "150.000", "180.000"}, true);
        ASSERT_TRUE(Run({"VELMOBJECT", "F1C", "!pick " + judged::At(400.0, 635.0), "90.000", ""}))
            << transcript();
        ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
        if (!raised) return;
        ASSERT_TRUE(
            Run({"!dialog 152 click 4", "VELMFSLAB", "-15,-15", "815,-15", "815,515", "-15,515", "", ""}))
            << transcript();
        ASSERT_TRUE(Run(
            {"!dialog 109 edit 104 \"30.000\" edit 105 \"20.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF", "-60,-60", "860,-60", "860,720", "-60,720", "", "VELMVARW3D", ""}))
            << transcript();
    }

    static void StackedPartitionsOnly() {
        for (const char* level : {"0", "300"}) {
            ASSERT_TRUE(Run({"VELMSETVAR", "SQPAV", level})) << transcript();
            Walls(30.0, {"0,0", "800,0", "800,600", "0,600"}, true);
            Walls(12.0, {"400,15", "400,585"}, false);
            Opening("P1", 394.0, 250.0, 190.0);
            ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
        }
    }

    // The open edges of the walls' faces with the section's tops and feet
    // taken in: none where those close every wall.
    static std::string OpenSectionModel() { return section_model::Open(modelSpace()); }

    // The room 600 x 400 with a 12-thick partition across it at x 100,
    // under a hip roof over its outer faces, its walls raised to the roof
    // with their tops closed.
    static void RoomRaisedUnderAHipRoof() {
        Setup(true);
        Walls(30.0, {"0,0", "600,0", "600,400", "0,400"}, true);
        Walls(12.0, {"100,15", "100,385"}, false);
        ASSERT_TRUE(Run({"VELMWALL3D", "",
                         "!dialog 109 edit 104 \"65.000\" edit 105 \"58.000\" edit 106 \"300.000\" radio "
                         "1027 click 4",
                         "VELMHIPROOF", "-15,-15", "615,-15", "615,415", "-15,415", "", "VELMVARW3D", ""}))
            << transcript();
    }

    // The view through (x, y) at `angle` and seen back, within the limits;
    // the judge cuts the walls with the tops and feet the section takes in
    // when `takenIn` is set.
    void ExpectCapped(double x, double y, double angle, const std::string& what) {
        std::vector<Face3D> faces = Faces();
        if (takenIn) {
            const std::vector<Face3D> caps = section_model::TakenIn(modelSpace());
            faces.insert(faces.end(), caps.begin(), caps.end());
        }
        const std::vector<judge::Solid> model = judge::DrawingSolids(faces, modelSpace());
        for (const double turn : {0.0, kPi}) {
            const std::string name = what + (turn > 0.0 ? " (seen back)" : "");
            const judge::Figures f =
                judged::JudgeView([](const std::vector<std::string>& l) { return Run(l); },
                                  [] { return modelSpace(); }, db(), model, x, y, angle + turn, name);
            ASSERT_GT(f.capArea, 0.0) << name << transcript();
            EXPECT_LE(f.worstBareShare, 0.01)
                << name << ": bare " << f.bare << " of " << f.capArea << " (" << f.worstSolid << ")";
            EXPECT_LE(f.stray, 0.01 * f.capArea) << name << ": hatched outside " << f.stray;
            EXPECT_LE(f.lineInside, 1.0) << name << ": line inside a cap";
            if (outlineDrawn) {
                EXPECT_LE(f.missingOutline, 1.0) << name << ": cap outline not drawn";
            }
        }
    }

    // Seeded planes along the line from a to b: through a random point of
    // it, off it across by up to `offset`, turned 0.001 to 3 degrees
    // either way.
    void ExpectCappedAround(Point3 a, Point3 b, double offset, std::uint64_t seed, int count) {
        judge::Random random(seed);
        const double along = std::atan2(b.y - a.y, b.x - a.x);
        for (int k = 0; k < count; ++k) {
            const double s = random.Uniform(0.1, 0.9), off = random.Uniform(-offset, offset);
            const double turn = random.Uniform(0.001, 3.0) * (random.Uniform(0, 1) < 0.5 ? -1.0 : 1.0);
            const Point3 at{a.x + s * (b.x - a.x) - off * std::sin(along),
                            a.y + s * (b.y - a.y) + off * std::cos(along), 0.0};
            ExpectCapped(at.x, at.y, along + turn * kDeg,
                         "seed " + std::to_string(seed) + " plane " + std::to_string(k) + " at " +
                             judged::At(at.x, at.y) + " " + std::to_string(turn) + " deg");
        }
    }

    bool takenIn = false;
    bool outlineDrawn = false;  // the caps' outline drawn along, within a unit
};

TEST_F(WallCutCaps, a_wall_with_a_window_and_a_door_cut_along_its_axis_is_capped_with_its_top_open) {
    RoomWithOpenings(false);
    for (const double turn : {1.73, -1.73})
        ExpectCapped(500.0, 0.0, turn * kDeg, "1.73 deg off the south wall");
    ExpectCappedAround({0.0, 0.0, 0.0}, {1000.0, 0.0, 0.0}, 12.0, 123, 3);
}

TEST_F(WallCutCaps, a_wall_with_a_window_and_a_door_cut_along_its_axis_is_capped_with_its_top_closed) {
    RoomWithOpenings(true);
    for (const double turn : {1.73, -1.73})
        ExpectCapped(500.0, 0.0, turn * kDeg, "1.73 deg off the south wall");
    ExpectCappedAround({0.0, 0.0, 0.0}, {1000.0, 0.0, 0.0}, 12.0, 124, 3);
}

TEST_F(WallCutCaps, doors_stacked_on_two_storeys_cut_along_their_partitions_leave_both_voids_open) {
    StackedPartitions(false);
    for (const double turn : {0.2, -0.7, 2.9})
        ExpectCapped(400.0, 250.0, (90.0 + turn) * kDeg, "along the partitions");
    ExpectCappedAround({400.0, 15.0, 0.0}, {400.0, 585.0, 0.0}, 4.0, 125, 2);
}

TEST_F(WallCutCaps, walls_raised_to_a_hip_roof_are_capped_under_their_raised_tops_left_open) {
    RoomRaisedToAHipRoof(false);
    ExpectCappedAcrossUnderTheRoof();
}

TEST_F(WallCutCaps, walls_raised_to_a_hip_roof_are_capped_under_their_raised_tops_closed) {
    RoomRaisedToAHipRoof(true);
    ExpectCappedAcrossUnderTheRoof();
    ExpectCappedAround({0.0, 0.0, 0.0}, {1000.0, 0.0, 0.0}, 12.0, 127, 3);
    ExpectCappedAround({1000.0, 0.0, 0.0}, {1000.0, 600.0, 0.0}, 12.0, 128, 3);
}

TEST_F(WallCutCaps, a_free_standing_wall_piece_leaves_the_stacked_doors_voids_open) {
    StackedPartitionsBesideAFreePiece(false);
    for (const double turn : {0.2, -0.7, 2.9})
        ExpectCapped(400.0, 250.0, (90.0 + turn) * kDeg, "along the partitions");
    ExpectCapped(1010.0, -185.0, 56.0 * kDeg, "along the free piece");
    ExpectCapped(1010.0, -185.0, -34.0 * kDeg, "across the free piece");
    EXPECT_EQ(OpenSectionModel(), "");
}

TEST_F(WallCutCaps, the_section_model_closes_a_door_by_an_outer_corner_at_its_foot) {
    Setup(false);
    Walls(50.0, {"0,0", "1000,0", "1000,600", "0,600"}, true);
    Opening("P1", 40.0, -25.0, 4.6);
    Opening("P1", 960.0, 25.0, 21.4);
    ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    EXPECT_EQ(OpenSectionModel(), "");
}

TEST_F(WallCutCaps, the_section_model_closes_a_room_round_its_door_and_window) {
    RoomWithOpenings(false);
    EXPECT_EQ(OpenSectionModel(), "");
}

TEST_F(WallCutCaps, the_section_model_closes_walls_meeting_at_an_acute_angle) {
    Setup(false);
    Walls(36.0, {"0,0", "1000,0", "500,600"}, true);
    ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    EXPECT_EQ(OpenSectionModel(), "");
    ExpectCapped(500.0, 0.0, 0.7 * kDeg, "along the long wall");
}

TEST_F(WallCutCaps, a_plane_along_the_middle_of_a_thin_partition_caps_it_whole) {
    StackedPartitions(false);
    ExpectCapped(400.0, 300.0, 90.0 * kDeg, "along the middle of the partitions");
    ExpectCapped(400.0, 300.0, -90.0 * kDeg, "along the middle of the partitions, the other way");
}

TEST_F(WallCutCaps, a_plane_a_hair_off_an_inner_face_cuts_the_crossing_walls_whole) {
    RoomWithOpenings(false);
    ExpectCapped(15.0, 300.0, (90.0 + 0.019) * kDeg, "0.019 deg off the west wall's inner face");
    judge::Random random(126);
    for (int k = 0; k < 2; ++k) {
        const double y = random.Uniform(100.0, 500.0),
                     turn = random.Uniform(0.001, 0.05) * (random.Uniform(0, 1) < 0.5 ? -1.0 : 1.0);
        ExpectCapped(15.0, y, (90.0 + turn) * kDeg,
                     "a hair off the west wall's inner face at " + std::to_string(y) + ", " +
                         std::to_string(turn) + " deg");
    }
}

// L-shaped rooms of walls 10 to 60 thick on their axes, turned at random,
// their tops closed and a floor slab laid on their outer faces: a plane a
// hair beside a wall's inner corner passes through the room there, the
// walls' cuts on either side a hair apart (more than the section's
// tolerance t, less than 2t), under the slab's cut that spans them. The
// two inner faces' cuts are one line's width apart, and none of them may
// be drawn through the slab.
TEST_F(WallCutCaps, a_plane_a_hair_beside_a_walls_inner_corner_draws_no_line_through_the_slab_over_it) {
    judge::Random random(4055);
    for (int room = 0; room < 2; ++room) {
        const double thick = random.Uniform(10.0, 60.0), w = random.Uniform(500.0, 800.0),
                     d = random.Uniform(500.0, 800.0), turn = random.Uniform(0.0, 2.0 * kPi);
        const double wing = random.Uniform(0.35, 0.65) * w, neck = random.Uniform(0.35, 0.65) * d;
        const Point3 axes[6] = {{0.0, 0.0, 0.0},   {w, 0.0, 0.0},  {w, neck, 0.0},
                                {wing, neck, 0.0}, {wing, d, 0.0}, {0.0, d, 0.0}};
        std::vector<Point3> corners;
        for (const Point3& p : axes)
            corners.push_back({p.x * std::cos(turn) - p.y * std::sin(turn),
                               p.x * std::sin(turn) + p.y * std::cos(turn), 0.0});
        // The corners of the walls' faces, `side` 1 outer and -1 inner: the
        // axes' corners moved along both edges' outward normals.
        const auto offset = [&corners, thick](std::size_t k, double side) {
            const Point3& a = corners[(k + 5) % 6];
            const Point3& v = corners[k];
            const Point3& b = corners[(k + 1) % 6];
            const double la = std::hypot(v.x - a.x, v.y - a.y), lb = std::hypot(b.x - v.x, b.y - v.y);
            const double n1x = (v.y - a.y) / la, n1y = -(v.x - a.x) / la, n2x = (b.y - v.y) / lb,
                         n2y = -(b.x - v.x) / lb;
            const double k2 = side * thick / 2.0 / (1.0 + n1x * n2x + n1y * n2y);
            return Point3{v.x + k2 * (n1x + n2x), v.y + k2 * (n1y + n2y), 0.0};
        };
        SCOPED_TRACE("walls " + Num(thick) + " thick, room " + Num(w) + " x " + Num(d) + " turned " +
                     Num(turn / kDeg));
        run({"_ERASE", "_ALL", ""});
        Setup(true);
        std::vector<std::string> points, outline;
        for (std::size_t k = 0; k < 6; ++k) {
            points.push_back(judged::At(corners[k].x, corners[k].y));
            const Point3 o = offset(k, 1.0);
            outline.push_back(judged::At(o.x, o.y));
        }
        Walls(thick, points, true);
        std::vector<std::string> slab{"!dialog 152 click 4", "VELMFSLAB"};
        slab.insert(slab.end(), outline.begin(), outline.end());
        for (const char* line : {"", "", "VELMWALL3D", ""}) slab.push_back(line);
        ASSERT_TRUE(Run(slab)) << transcript();
        // Through the room a hair off each inner corner but the L's inner
        // one, across both inner faces: the point moved into the room so
        // far that the faces' cuts lie 1.05 t to 1.9 t apart along the plane.
        for (std::size_t k = 0; k < 6; ++k) {
            if (k == 3) continue;
            const Point3 c = offset(k, -1.0);
            const Point3& a = corners[(k + 5) % 6];
            const Point3& b = corners[(k + 1) % 6];
            const double ux = a.x - corners[k].x, uy = a.y - corners[k].y, vx = b.x - corners[k].x,
                         vy = b.y - corners[k].y;
            const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
            const double ix = ux / lu + vx / lv, iy = uy / lu + vy / lv, li = std::hypot(ix, iy);
            const double angle = std::atan2(iy, ix) + kPi / 2.0 + random.Uniform(-25.0, 25.0) * kDeg;
            const double dx = std::cos(angle), dy = std::sin(angle);
            // Along the plane from the point a unit into the room to each
            // inner face: the line c + s u met at lambda.
            const auto meets = [&](double fx, double fy) {
                const double px = ix / li, py = iy / li, den = dx * fy - dy * fx;
                return (px * fy - py * fx) / -den;
            };
            const double gap = std::fabs(meets(ux, uy) - meets(vx, vy));
            const double into = random.Uniform(0.0105, 0.019) / gap;
            const Point3 at{c.x + into * ix / li, c.y + into * iy / li, 0.0};
            ExpectCapped(at.x, at.y, angle,
                         "a hair beside inner corner " + std::to_string(k) + " at " + judged::At(at.x, at.y) +
                             " " + std::to_string(angle / kDeg) + " deg");
        }
    }
}

// A plane a hair off a pilaster's face, which lies in the wall's inner
// face, crosses that face within the pilaster: towards the room's corner it
// runs through the pilaster and the room beside it, and only the pilaster
// and the crossing wall are cut there. Pilasters 40 to 60 from each corner
// of a room of walls 62 to 75 thick, thicker than the largest wall
// thickness: their tops closed, the section takes them in.
TEST_F(WallCutCaps, a_plane_a_hair_off_a_pilasters_face_hatches_no_room_beside_it) {
    judge::Random random(2313);
    const double thick = random.Uniform(62.0, 75.0), h = thick / 2.0;
    Setup(true);
    ASSERT_TRUE(Run({"VELMSETVAR", "GEN3DPIL", "1"})) << transcript();
    Walls(thick, {"0,0", "1000,0", "1000,600", "0,600"}, true);
    const Point3 corners[4] = {
        {h, h, 0.0}, {1000.0 - h, h, 0.0}, {1000.0 - h, 600.0 - h, 0.0}, {h, 600.0 - h, 0.0}};
    struct Face {
        Point3 at;
        double angle;
    };
    std::vector<Face> faces;
    for (int k = 0; k < 4; ++k) {
        const Point3& a = corners[k];
        const Point3& b = corners[(k + 1) % 4];
        const double angle = std::atan2(b.y - a.y, b.x - a.x), along = random.Uniform(40.0, 60.0);
        const Point3 at{a.x + along * std::cos(angle), a.y + along * std::sin(angle), 0.0};
        ASSERT_TRUE(Run({"VELMOBJECT", "PIL1", judged::At(at.x, at.y), Num(angle / kDeg + 180.0), ""}))
            << transcript();
        faces.push_back({at, angle});
    }
    ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    // Through the pilaster's face, up to half its width back from its end,
    // turned either way: the faces the plane leaves towards the corner pair
    // round the pilaster's cut.
    for (std::size_t k = 0; k < faces.size(); ++k)
        for (const double side : {-1.0, 1.0}) {
            const double back = random.Uniform(1.0, 20.0), turn = side * random.Uniform(0.001, 0.05);
            const Point3 at{faces[k].at.x - back * std::cos(faces[k].angle),
                            faces[k].at.y - back * std::sin(faces[k].angle), 0.0};
            ExpectCapped(
                at.x, at.y, faces[k].angle + turn * kDeg,
                "a hair off pilaster " + std::to_string(k) + "'s face, " + std::to_string(turn) + " deg");
        }
}

// A hip roof drawn on a floor slab's outline at the slab's top: the
// roof's underside rises from the slab's top edge. A plane a little
// turned off the eave cuts the two apart by a wedge opening from
// nothing, whose two sides are outline where it opens beyond a hair.
// Rooms 600 to 1200 by 400 to 800, walls 5 to 40 thick, roofs pitched
// 0.25 to 0.45.
TEST_F(WallCutCaps, a_roofs_underside_rising_off_a_slabs_top_is_outlined_where_they_part) {
    judge::Random random(2573);
    outlineDrawn = true;
    for (int room = 0; room < 3; ++room) {
        const double wide = random.Uniform(600.0, 1200.0), deep = random.Uniform(400.0, 800.0);
        const double thick = random.Uniform(5.0, 40.0), h = thick / 2.0, pitch = random.Uniform(0.25, 0.45);
        Setup(true);
        Walls(thick, {"0,0", judged::At(wide, 0.0), judged::At(wide, deep), judged::At(0.0, deep)}, true);
        ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
        const Point3 outer[4] = {
            {-h, -h, 0.0}, {wide + h, -h, 0.0}, {wide + h, deep + h, 0.0}, {-h, deep + h, 0.0}};
        std::vector<std::string> ring;
        for (const Point3& p : outer) ring.push_back(judged::At(p.x, p.y));
        std::vector<std::string> slab = {"!dialog 152 click 4", "VELMFSLAB"};
        slab.insert(slab.end(), ring.begin(), ring.end());
        slab.insert(slab.end(), {"", ""});
        ASSERT_TRUE(Run(slab)) << transcript();
        std::vector<std::string> roof = {"!dialog 109 edit 104 \"" + Num(100.0 * pitch) +
                                             "\" edit 105 \"6.000\" edit 106 \"300.000\" radio 1027 click 4",
                                         "VELMHIPROOF"};
        roof.insert(roof.end(), ring.begin(), ring.end());
        roof.push_back("");
        ASSERT_TRUE(Run(roof)) << transcript();
        // Each plane crosses the slab's edge 20 to 60 before a corner,
        // turned into the slab so that the wedge opens to 0.025 to 0.04 by
        // the corner under the roof's pitch.
        for (int k = 0; k < 4; ++k) {
            const Point3& a = outer[k];
            const Point3& b = outer[(k + 1) % 4];
            const double angle = std::atan2(b.y - a.y, b.x - a.x), before = random.Uniform(20.0, 60.0);
            const double turn = std::asin(random.Uniform(0.025, 0.04) / (pitch * before));
            ExpectCapped(b.x - before * std::cos(angle), b.y - before * std::sin(angle), angle + turn,
                         "room " + std::to_string(room) + " through the slab's edge " + std::to_string(k) +
                             " " + std::to_string(before) + " before its corner, " +
                             std::to_string(turn / kDeg) + " deg");
        }
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
}

// A plane turned 0.0005 to 0.001 degrees off a hip roof's upright face (an
// eave, a hip's end), through a point along it: on one side only a sliver
// of the roof lies behind the plane, its cut along the face ending on the
// plane where the face crosses it, maybe the view's least point. Either
// way off each face, over roofs 500 to 1100 by 300 to 700 pitched 0.2 to
// 0.7.
TEST_F(WallCutCaps, a_plane_a_hair_off_a_roofs_upright_face_outlines_the_roofs_cut_along_it) {
    judge::Random random(2729);
    outlineDrawn = true;
    Setup(false);
    for (int roof = 0; roof < 3; ++roof) {
        const double wide = random.Uniform(500.0, 1100.0), deep = random.Uniform(300.0, 700.0);
        ASSERT_TRUE(Run({"!dialog 109 edit 104 \"" + Num(random.Uniform(20.0, 70.0)) + "\" edit 105 \"" +
                             Num(random.Uniform(6.0, 30.0)) + "\" edit 106 \"300.000\" radio 1027 click 4",
                         "VELMHIPROOF", "0,0", judged::At(wide, 0.0), judged::At(wide, deep),
                         judged::At(0.0, deep), ""}))
            << transcript();
        int faces = 0;
        for (const judge::Upright& f : judge::UprightFaces(judge::DrawingSolids(Faces(), modelSpace()))) {
            ++faces;
            for (const double side : {-1.0, 1.0}) {
                const double share = random.Uniform(0.2, 0.8), turn = side * random.Uniform(0.0005, 0.001);
                ExpectCapped(f.a.x + share * (f.b.x - f.a.x), f.a.y + share * (f.b.y - f.a.y),
                             f.angle + turn * kDeg,
                             "roof " + std::to_string(roof) + " a hair off face " + std::to_string(faces) +
                                 " (" + f.kind + "), " + std::to_string(turn) + " deg");
            }
        }
        EXPECT_GE(faces, 4);
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
}

// A three-sided room closed by a curved wall, 66 thick, with a stair, a
// window in the curve and a pilaster, under a slab on its outer faces and
// a hip roof, its walls raised to the roof with their tops open: cut
// across the curve's end, where its raised top steps under the roof's
// pitch beside the slab, the wall's cut keeps its step and is not closed
// straight across it. At the plane found and seeded ones around it.
TEST_F(WallCutCaps, a_curved_wall_raised_beside_a_slab_is_capped_round_the_step_of_its_top) {
    Setup(false);
    ASSERT_TRUE(Run({"VELMSETVAR", "DISCMURO", "72", "VELMSETVAR", "GEN3DPIL", "1"})) << transcript();
    Walls(66.0,
          {"0,-27.632856", "325.131505,480.204228", "-138.069816,776.758669", "Łuk", "603.000", "73.000",
           "-122.629"},
          true);
    // A stair, the curve's window and a pilaster, and the slab with the
    // stair's opening.
    ASSERT_TRUE(
        Run({"!dialog 226 radio 1170 edit 1158 \"300\" edit 1180 \"300\" ok", "VELMSTAIRDEF", "Szerokość",
             "86.000", "Stopień", "28", "-81.361184,140.172394", "135.393153,478.730451", "Utwórz"}))
        << transcript();
    ASSERT_TRUE(Run({"VELMOBJECT", "F1C", "!pick -334.322937,544.407722", "148.735", ""})) << transcript();
    ASSERT_TRUE(Run({"VELMOBJECT", "PIL1", "60.643789,128.292252", "237.371", ""})) << transcript();
    ASSERT_TRUE(Run({"!dialog 152 click 4", "VELMFSLAB", "0,-27.632856", "325.131505,480.204228",
                     "-138.069816,776.758669", "-463.201321,268.921584", "", "Obiekt",
                     "!pick 27.015985,309.451422", "", "VELMWALL3D", ""}))
        << transcript();
    ASSERT_TRUE(
        Run({"!dialog 109 edit 104 \"66.000\" edit 105 \"32.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF", "9.998813,-73.218202", "370.716851,490.203041", "-148.068629,822.344015",
             "-508.786667,258.922771", "", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""}))
        << transcript();
    takenIn = true;
    ExpectCapped(-443.519, 556.512, 154.0930 * kDeg, "across the curve's end");
    judge::Random random(2381);
    for (int k = 0; k < 4; ++k) {
        const double x = random.Uniform(-470.0, -420.0), y = random.Uniform(530.0, 580.0),
                     angle = random.Uniform(140.0, 170.0);
        ExpectCapped(x, y, angle * kDeg,
                     "across the curve's end at " + judged::At(x, y) + " " + std::to_string(angle) + " deg");
    }
}

TEST_F(WallCutCaps, walls_raised_under_a_hip_cut_a_hair_off_the_hip_keep_their_tops_whole) {
    RoomRaisedUnderAHipRoof();
    // Along the north-west hip, across the partition under it.
    for (const double turn : {0.004, -0.004, 0.3})
        ExpectCapped(100.0, 300.0, (135.0 + turn) * kDeg, "along the north-west hip " + std::to_string(turn));
}

// Rooms of walls 20 to 58 thick on their axes, turned at random, under a
// slab laid on the axes and a hip roof on their outer faces pitched 0.66,
// the walls raised to the roof with their tops closed: each wall's inner
// half stops under the slab and its outer half rises to the roof, the
// step between them standing on the axis. A plane over the slab a hair
// inside a wall's axis by a corner, turned off the wall so little that the
// crossing wall's step face, seen edge-on, has its far end within the
// section's tolerance of its cut, either side: the cut between that wall's
// raised half and the air over the slab is outline, drawn where it lies
// and not where the far end does. Rooms 500 to 900 by 400 to 700.
TEST_F(WallCutCaps, a_plane_nearly_along_a_wall_outlines_the_crossing_walls_raised_step) {
    judge::Random random(4855);
    outlineDrawn = true;
    for (int room = 0; room < 4; ++room) {
        const double wide = random.Uniform(500.0, 900.0), deep = random.Uniform(400.0, 700.0);
        const double thick = random.Uniform(20.0, 58.0), eave = thick / 2.0,
                     turn = random.Uniform(0.0, 2.0 * kPi);
        const auto placed = [turn](double x, double y) {
            return Point3{x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn),
                          0.0};
        };
        const Point3 axes[4] = {placed(0.0, 0.0), placed(wide, 0.0), placed(wide, deep), placed(0.0, deep)};
        const Point3 eaves[4] = {placed(-eave, -eave), placed(wide + eave, -eave),
                                 placed(wide + eave, deep + eave), placed(-eave, deep + eave)};
        SCOPED_TRACE("walls " + Num(thick) + " thick, room " + Num(wide) + " x " + Num(deep) + " turned " +
                     Num(turn / kDeg));
        Setup(true);
        std::vector<std::string> points, roof;
        for (int k = 0; k < 4; ++k) {
            points.push_back(judged::At(axes[k].x, axes[k].y));
            roof.push_back(judged::At(eaves[k].x, eaves[k].y));
        }
        Walls(thick, points, true);
        std::vector<std::string> lines = {"!dialog 152 click 4", "VELMFSLAB"};
        lines.insert(lines.end(), points.begin(), points.end());
        lines.insert(lines.end(), {"", "", "VELMWALL3D", "",
                                   "!dialog 109 edit 104 \"66.000\" edit 105 \"57.000\" edit 106 \"300.000\" "
                                   "radio 1027 click 4",
                                   "VELMHIPROOF"});
        lines.insert(lines.end(), roof.begin(), roof.end());
        lines.insert(lines.end(), {"", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""});
        ASSERT_TRUE(Run(lines)) << transcript();
        // Along wall k through the corner it shares with wall k + 1, a
        // hair inside its axis there, where the raised half's cut turns
        // round the corner's mitre; turned off the wall so that the far end
        // of wall k + 1's step face lies 0.7 t to 0.95 t off its cut (t =
        // 0.01), either side.
        for (int k = 0; k < 4; ++k) {
            const Point3& a = axes[k];
            const Point3& c = axes[(k + 1) % 4];
            const double along = std::atan2(c.y - a.y, c.x - a.x);
            const double crossing = Distance2d(c, axes[(k + 2) % 4]);
            for (const double side : {-1.0, 1.0}) {
                const double into = random.Uniform(0.004, 0.008);
                const double skew = side * random.Uniform(0.007, 0.0095) / crossing;
                ExpectCapped(c.x - into * std::sin(along), c.y + into * std::cos(along), along + skew,
                             "room " + std::to_string(room) + " along wall " + std::to_string(k) + " " +
                                 std::to_string(into) + " inside, " + std::to_string(skew / kDeg) + " deg");
            }
        }
        for (ZcDbObjectId id : modelSpace()) ZcDbObjectPointer<ZcDbEntity>(id, ZcDb::kForWrite)->erase();
    }
}

TEST_F(WallCutCaps, the_section_model_closes_a_room_closed_by_a_curved_wall_with_a_window) {
    RoomClosedByACurvedWall(false);
    EXPECT_EQ(OpenSectionModel(), "");
    ExpectCapped(400.0, 300.0, 93.0 * kDeg, "across the curve through its window");
    ExpectCapped(0.0, 250.0, 88.5 * kDeg, "along the west wall into the curve's end");
}

TEST_F(WallCutCaps, the_section_model_closes_a_curved_wall_raised_out_of_its_slab_to_a_hip_roof) {
    RoomClosedByACurvedWall(true);
    EXPECT_EQ(OpenSectionModel(), "");
    ExpectCapped(400.0, 300.0, 93.0 * kDeg, "across the curve through its window");
    ExpectCapped(780.0, 300.0, 80.0 * kDeg, "across the curve's east end out of the slab");
}

TEST_F(WallCutCaps, the_section_model_closes_a_room_of_walls_thicker_than_the_largest_wall_thickness) {
    Setup(false);
    Walls(75.0, {"0,0", "1000,0", "1000,600", "0,600"}, true);
    Walls(19.0, {"500,37.5", "500,562.5"}, false);
    Opening("F1", 300.0, 37.5, 240.0);
    Opening("P1", 700.0, 37.5, 240.0);
    ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    EXPECT_EQ(OpenSectionModel(), "");
    ExpectCapped(300.0, 300.0, 91.0 * kDeg, "across the window's wall");
    ExpectCappedAround({0.0, 0.0, 0.0}, {1000.0, 0.0, 0.0}, 30.0, 75, 3);
}

TEST_F(WallCutCaps, the_section_model_closes_walls_raised_round_girders_with_their_tops_open) {
    // The room under a hip roof alone, its girders coming down into the
    // walls raised under the pitches: the drawing closes each step with a
    // riser, which the section's tops must meet rather than repeat.
    ASSERT_NO_FATAL_FAILURE(RoomRaisedRoundGirders());
    EXPECT_EQ(OpenSectionModel(), "");
    ExpectCapped(443.5, 300.0, 89.0 * kDeg, "across the girders");
    ExpectCappedAround({0.0, 0.0, 0.0}, {887.0, 0.0, 0.0}, 10.0, 887, 2);
}

// The same room with its tops open: at the outer corners by the south
// girder the south wall's top stops at the girder's foot while the west
// wall's side rises to the eave, a step the drawing leaves open. A plane
// through the corner into the walls, passing a hair in front of it (well
// within the cut's tolerance), has the south side behind it and the west
// side in front: the cap's end above the girder's foot lies along the west
// side's edge alone, and is outline all the same.
TEST_F(WallCutCaps, a_plane_a_hair_off_a_corner_outlines_the_open_step_over_a_girder_beside_it) {
    ASSERT_NO_FATAL_FAILURE(RoomRaisedRoundGirders());
    takenIn = true;
    outlineDrawn = true;
    for (const double angle : {240.0, 265.0}) {
        // The corner 2e-7 behind the plane, on the side left of its
        // direction.
        const double a = angle * kDeg, hair = 2e-7;
        ExpectCapped(-10.0 + hair * std::sin(a), -10.0 - hair * std::cos(a), a,
                     "a hair off the south-west corner at " + Num(angle) + " deg");
    }
}

// A room closed by a curved wall 64 thick with a window in it, a short
// partition inside, under a hip roof with girders, its walls raised to the
// roof with their tops open. A girder's end stands a tenth inside the
// curved wall's outer face over the window, and the section's top drops
// from the face to the girder's foot within that tenth: a plane nearly
// along the girder outlines the girder's end down to the wall's top, for
// the strip of air between them is far wider than a hair, though the
// girder's cap fills the rest of what the wall's straight outline would
// take in.
TEST_F(WallCutCaps, a_plane_along_a_girder_ending_just_inside_a_walls_face_outlines_the_girders_end) {
    Setup(false);
    ASSERT_TRUE(Run({"VELMSETVAR", "DISCMURO", "72"})) << transcript();
    Walls(64.0,
          {"0.000000,21.296448", "160.467808,620.170460", "-409.428430,772.873697", "Łuk", "620.000",
           "60.000", "-105.000"},
          true);
    ASSERT_TRUE(Run({"VELMOBJECT", "F1C", "!pick -516.708257,480.683624", "156.245", ""})) << transcript();
    Walls(22.0, {"236.195470,74.156274", "266.615257,101.645118"}, false);
    ASSERT_TRUE(Run({"VELMWALL3D", "",
                     "!dialog 109 edit 104 \"45.000\" edit 105 \"50.000\" edit 106 \"300.000\" radio 1027 "
                     "click 4",
                     "VELMHIPROOF", "22.627417,-17.895388", "199.659644,642.797877", "-432.055847,812.065533",
                     "-609.088073,151.372267", "", "VELMGIRDER", "!pick 159.439822,299.510292", "",
                     "VELMVARW3D", ""}))
        << transcript();
    takenIn = true;
    outlineDrawn = true;
    ExpectCapped(-489.541, 601.124, -22.9893 * kDeg, "along a girder by its end");
}

TEST_F(WallCutCaps, the_sections_steps_stop_at_the_head_where_the_drawn_risers_rise_from_it) {
    // Girders come down below the head of a door or a window in the south
    // wall: the drawn risers there rise from the head, the section's steps
    // from the girders' feet, and only what lies below the head is the
    // section's own. At 410 the girder's side stands a little inside the
    // opening by its jamb, near enough for the girder's contour to take the
    // jamb's corner in: the section's top keeps the head there all the same,
    // as the sides and the risers do, and the walls close.
    for (const char* kind : {"P1", "F1"})
        for (const double from : {380.0, 395.0, 410.0, 425.0}) {
            SCOPED_TRACE(std::string(kind) + " at " + Num(from));
            run({"_ERASE", "_ALL", ""});
            Setup(false);
            Walls(20.0, {"0,0", "887,0", "887,590", "0,590"}, true);
            Opening(kind, from + 45.0, 10.0, from - 10.0);
            ASSERT_TRUE(Run({"VELMWALL3D", "",
                             "!dialog 109 edit 104 \"26.000\" edit 105 \"23.000\" edit 106 \"300.000\" radio "
                             "1027 click 4",
                             "VELMHIPROOF", "-10,-10", "897,-10", "897,600", "-10,600", "", "VELMGIRDER",
                             "!pick 443.5,-33", "", "VELMVARW3D", ""}))
                << transcript();
            EXPECT_EQ(OpenSectionModel(), "");
        }
}

// A room of walls thicker than the largest wall thickness under its slab
// laid on the walls' axes and a hip roof, raised to them with their tops
// open: the slab covers each wall's inner half, so the section's top steps
// up at the slab's edge from the inner side's top to the outer side's.
TEST_F(WallCutCaps, thick_walls_raised_under_a_slab_on_their_axes_are_capped_stepping_at_its_edge) {
    Setup(false);
    Walls(78.0, {"0,0", "620,0", "620,400", "0,400"}, true);
    ASSERT_TRUE(Run(
        {"VELMWALL3D", "", "!dialog 152 click 4", "VELMFSLAB", "0,0", "620,0", "620,400", "0,400", "", ""}))
        << transcript();
    ASSERT_TRUE(
        Run({"!dialog 109 edit 104 \"46.000\" edit 105 \"57.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF", "-39,-39", "659,-39", "659,439", "-39,439", "", "VELMSETVAR", "SQPAV", "0",
             "VELMVARW3D", ""}))
        << transcript();
    EXPECT_EQ(OpenSectionModel(), "");
    takenIn = true;
    ExpectCapped(0.0, 200.0, 91.0 * kDeg, "across the west wall under the slab's edge");
    ExpectCappedAround({0.0, 400.0, 0.0}, {620.0, 400.0, 0.0}, 30.0, 78, 2);
}

// Rooms of walls 10 to 40 thick under a slab on their axes and a hip roof
// on their outer faces, raised to it with their tops open, cut through a
// corner: both sides' cuts end at the eave's height, the top between them
// rises under the hip and steps down under the slab's edge. The wall's
// cut closed straight across at the eave's height is as large as the cap
// but holds the slab's cut instead of the raised top: the cap must stand.
TEST_F(WallCutCaps, walls_raised_under_a_hip_by_a_slab_on_their_axes_are_capped_through_a_corner) {
    judge::Random random(2935);
    for (int k = 0; k < 3; ++k) {
        const double thick = random.Uniform(10.0, 40.0), w = random.Uniform(500.0, 900.0),
                     d = random.Uniform(350.0, 700.0), h = thick / 2.0;
        const std::string room = Num(w) + "," + Num(d);
        SCOPED_TRACE("walls " + Num(thick) + " thick, room " + room);
        run({"_ERASE", "_ALL", ""});
        Setup(false);
        Walls(thick, {"0,0", Num(w) + ",0", room, "0," + Num(d)}, true);
        ASSERT_TRUE(Run({"VELMWALL3D", "", "!dialog 152 click 4", "VELMFSLAB", "0,0", Num(w) + ",0", room,
                         "0," + Num(d), "", ""}))
            << transcript();
        const std::string pitches = "edit 104 \"" + Num(random.Uniform(20.0, 60.0)) + "\" edit 105 \"" +
                                    Num(random.Uniform(20.0, 60.0)) + "\"";
        ASSERT_TRUE(Run({"!dialog 109 " + pitches + " edit 106 \"300.000\" radio 1027 click 4", "VELMHIPROOF",
                         judged::At(-h, -h), judged::At(w + h, -h), judged::At(w + h, d + h),
                         judged::At(-h, d + h), "", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""}))
            << transcript();
        EXPECT_EQ(OpenSectionModel(), "");
        takenIn = true;
        for (int plane = 0; plane < 2; ++plane) {
            const double at = random.Uniform(0.1, 0.4) * thick, angle = -45.0 + random.Uniform(-15.0, 15.0);
            ExpectCapped(
                at, at, angle * kDeg,
                "through the corner at " + judged::At(at, at) + " " + std::to_string(angle) + " deg");
        }
    }
}

// Rooms closed by a curved wall 45 to 69 thick bulging out past the
// eave of a hip roof over the straight walls, raised to the roof with
// their tops open, a window in the curve where the eave crosses it,
// between its axis and its outer side: there the outer side keeps the
// storey's height and the inner one rises under the pitch, the top
// between them level out to the eave and down its edge to the roof's
// underside. The wall's cut over the window's head closed straight across
// from one side's top to the other's reaches into the air over the level
// top and hides the eave's edge: the cap must stand, outlined. Cut across
// the curve through both windows, upright to the eave and a little
// turned.
TEST_F(WallCutCaps, a_curved_wall_bulging_past_a_hip_roofs_eave_is_capped_level_out_to_the_eave) {
    judge::Random random(4002);
    for (int k = 0; k < 3; ++k) {
        const double thick = random.Uniform(45.0, 69.0), w = random.Uniform(500.0, 800.0),
                     d = random.Uniform(400.0, 600.0), rise = random.Uniform(100.0, 160.0),
                     slope = random.Uniform(35.0, 60.0);
        // The curve's axis: centre (w / 2, cy), radius r. The eave crosses
        // the circle a quarter of the wall's thickness outside it, 0.15 to
        // 0.25 of the room's width from the middle either way.
        const double r = (w * w / 4.0 + rise * rise) / (2.0 * rise), cy = d + rise - r, out = r + thick / 4.0;
        const double dx = random.Uniform(0.15, 0.25) * w, eave = cy + std::sqrt(out * out - dx * dx);
        SCOPED_TRACE("wall " + Num(thick) + " thick, room " + Num(w) + " x " + Num(d) + ", curve rising " +
                     Num(rise) + ", eave at " + Num(eave) + ", slope " + Num(slope) + " %");
        run({"_ERASE", "_ALL", ""});
        Setup(false);
        ASSERT_TRUE(Run({"VELMSETVAR", "DISCMURO", "72"})) << transcript();
        Walls(thick, {"0,0", Num(w) + ",0", Num(w) + "," + Num(d), "Łuk", Num(w), Num(rise), "180.000"},
              true);
        // A window in the curve, picked on its inner side, at each crossing.
        const Point3 inner{w / 2.0, cy + r - thick / 2.0, 0.0};
        for (const double side : {-1.0, 1.0})
            ASSERT_TRUE(Run({"VELMOBJECT", "F1C", "!pick " + judged::At(inner.x, inner.y),
                             Num(std::atan2(eave - cy, side * dx) / kDeg), ""}))
                << transcript();
        // The roof's edges on the straight walls' outer faces, its eave
        // overhanging them by 27; the north one overhangs onto the curve.
        const double o = thick / 2.0, north = eave - 27.0;
        ASSERT_TRUE(Run({"VELMWALL3D", "",
                         "!dialog 109 edit 104 \"" + Num(slope) +
                             "\" edit 105 \"27.000\" edit 106 \"300.000\" radio 1027 click 4",
                         "VELMHIPROOF", judged::At(-o, -o), judged::At(w + o, -o), judged::At(w + o, north),
                         judged::At(-o, north), "", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""}))
            << transcript();
        EXPECT_EQ(OpenSectionModel(), "");
        takenIn = true;
        outlineDrawn = true;
        for (const double side : {-1.0, 1.0}) {
            const double at = w / 2.0 + side * dx, angle = 90.0 + random.Uniform(-10.0, 10.0);
            ExpectCapped(at, eave, 90.0 * kDeg,
                         "across the curve upright to the eave at " + judged::At(at, eave));
            ExpectCapped(
                at, eave, angle * kDeg,
                "across the curve at " + judged::At(at, eave) + " " + std::to_string(angle) + " deg");
        }
    }
}

// The L-shaped room of walls thicker than the largest wall thickness
// under a hip roof over their outer faces, raised to it round a girder
// that comes down over a door by a corner lower than the door's head: the
// sides stop at the head there, and so must the section's top.
TEST_F(WallCutCaps, a_thick_wall_raised_round_a_girder_over_its_door_keeps_its_top_at_the_door_head) {
    Setup(false);
    Walls(78.0,
          {"0.000000,119.054150", "619.518207,271.504770", "569.338535,475.421421", "225.593323,390.832833",
           "157.492341,667.576859", "-118.280654,599.714828"},
          true);
    Opening("P1", 576.401578, 220.731191, 15.1);
    ASSERT_TRUE(
        Run({"VELMWALL3D", "",
             "!dialog 109 edit 104 \"46.000\" edit 105 \"57.000\" edit 106 \"300.000\" radio 1027 click 4",
             "VELMHIPROOF", "-28.551153,71.864833", "666.707524,242.953617", "597.889689,522.610738",
             "254.144477,438.022150", "186.043494,714.766176", "-165.469971,628.265981", "", "VELMGIRDER",
             "!pick 332.698382,102.060420", "", "VELMVARW3D", ""}))
        << transcript();
    EXPECT_EQ(OpenSectionModel(), "");
    takenIn = true;
    ExpectCapped(613.6, 250.0, 105.0 * kDeg, "across the door under the girder");
}

// A room closed by a curved wall, with a storey over it, under a hip roof,
// both storeys' walls raised to it with their tops open: by the curve's
// end the planes step the ground floor's top straight across the wall,
// where the drawing's riser stands. The section hands that riser again
// (it cancels the drawn one) and so needs its own step there too, or the
// step's edges are covered three times.
TEST_F(WallCutCaps, a_curved_wall_raised_under_the_storey_above_closes_its_step_across_the_wall) {
    Setup(false);
    for (const char* level : {"0", "300"}) {
        ASSERT_TRUE(Run({"VELMSETVAR", "SQPAV", level})) << transcript();
        Walls(9.0,
              {"1373.303348,57.266684", "1494.171842,508.354045", "1119.392621,608.775834", "Łuk", "467.000",
               "116.000", "-105.000"},
              true);
        if (std::string(level) == "0") {
            ASSERT_TRUE(
                Run({"!dialog 152 click 4", "VELMFSLAB", "1376.485328,51.755332", "1499.683194,511.536026",
                     "1116.210640,614.287186", "993.012775,154.506493", "", ""}))
                << transcript();
        }
        ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    }
    ASSERT_TRUE(
        Run({"!dialog 109 edit 104 \"63.000\" edit 105 \"8.000\" edit 106 \"600.000\" radio 1027 click 4",
             "VELMHIPROOF", "1376.485328,51.755332", "1499.683194,511.536026", "1116.210640,614.287186",
             "993.012775,154.506493", "", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", "", "VELMSETVAR", "SQPAV",
             "300", "VELMVARW3D", ""}))
        << transcript();
    EXPECT_EQ(OpenSectionModel(), "");
    takenIn = true;
    ExpectCapped(995.0, 163.0, 75.0 * kDeg, "along the curve's end across its step");
}

// Two storeys of a room with their tops closed, each with a partition
// ending at a window and a window over a window, the ground floor under
// its slab: cut aslant through the partition's end, each storey's wall
// cuts into a U of its own layer (its top is the foot of the wall above)
// round the ground floor's opening, whose reveals lie on another layer; the
// cap leaves the opening out, and so must the hatch. At the chosen plane
// and at seeded ones a little off it.
TEST_F(WallCutCaps, windows_stacked_on_two_storeys_with_their_tops_closed_leave_both_voids_open) {
    Setup(true);
    ASSERT_TRUE(Run({"VELMSETVAR", "DISCMURO", "72"})) << transcript();
    const std::vector<std::string> room = {"0.000000,-81.501358", "466.881260,465.291920",
                                           "-23.635659,884.121423", "-490.516919,337.328145"};
    for (const char* level : {"0", "300"}) {
        ASSERT_TRUE(Run({"VELMSETVAR", "SQPAV", level})) << transcript();
        Walls(33.0, room, true);
        Opening("F1", 61.768691, -34.570357, 47.3);
        Opening("P1", -322.047859, 215.176777, 145.938);
        Opening("F1", -254.464455, 588.373562, 282.698);
        Walls(12.0, {"186.913617,162.814743", "-278.507087,560.215760"}, false);
        Opening("P1", 126.343557, 206.643055, 29.523);
        if (std::string(level) == "0") {
            ASSERT_TRUE(Run({"!dialog 152 click 4", "VELMFSLAB", room[0], room[1], room[2], room[3], "", ""}))
                << transcript();
        }
        ASSERT_TRUE(Run({"VELMWALL3D", ""})) << transcript();
    }
    ExpectCapped(-268.020, 552.090, 340.4643 * kDeg, "aslant by the windows' jamb");
    judge::Random random(2166);
    for (int k = 0; k < 4; ++k) {
        const double off = random.Uniform(-3.0, 3.0), turn = random.Uniform(-2.0, 2.0);
        ExpectCapped(-268.020 + off, 552.090, (340.4643 + turn) * kDeg,
                     "aslant by the windows' jamb, " + Num(off) + " along, " + Num(turn) + " deg");
    }
}

// A landing stair in a room whose second flight's side is cut by planes a
// hair inside it, nearly along it: what the plane leaves of each nosing
// behind it is a sliver too slender to be a face, whose cut bounds the
// stair's cap and is drawn as the other nosings' cuts are.
TEST_F(WallCutCaps, a_plane_a_hair_inside_a_stairs_side_draws_the_cut_of_every_nosing) {
    Setup(false);
    Walls(8.0, {"0,37.755304", "603,37.755304", "603,536.755304", "0,536.755304"}, true);
    ASSERT_TRUE(Run({"!dialog 226 radio 1170 edit 1158 \"300\" edit 1180 \"300\" ok", "VELMSTAIRDEF",
                     "Szerokość", "83.000", "Stopień", "28", "82.914787,164.755304", "297.914787,164.755304",
                     "Półpiętro", "380.914787,164.755304", "Kondygnacja", "380.914787,352.755304", "Utwórz"}))
        << transcript();
    outlineDrawn = true;
    // The second flight's side at x 422.414787, the stair on its west.
    ExpectCapped(422.415, 282.660, -89.9905 * kDeg, "a hair inside the side at a nosing");
    judge::Random random(2244);
    for (int k = 0; k < 3; ++k) {
        const double in = random.Uniform(0.0002, 0.0009), turn = random.Uniform(-0.0002, 0.0002);
        ExpectCapped(422.414787 - in, 282.660, (-90.0 + turn) * kDeg,
                     "along the side " + std::to_string(in) + " inside it, " + std::to_string(turn) + " deg");
    }
}

}  // namespace
