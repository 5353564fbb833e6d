// Sections of three houses made by the module's commands, cut at planes
// the view code was not written along: at seeded random positions and
// directions, seen both ways, nearly parallel to a face, through a corner,
// and a thousandth off a face. Each view is judged against an independent
// cut of each solid's faces (section_judge.h): no more than 1 % of a cap
// may be left bare or hatched outside the caps, and no more than a unit of
// line may be drawn inside a cap, no more than a unit of the caps' outline
// or of a stair's creases seen behind the plane (section_edge_judge.h) left
// without a line. Planes a thousandth off a face are measured and printed
// but not held to that. The houses drawn at random with the commands are
// judged in section_judge_command_houses_test.cpp, by the same fixture
// (section_judge_fixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "host/db/dbobjptr.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/random_house.h"
#include "tests/visual/section_judge_fixture.h"
#include "tests/visual/views/view_oracle.h"

namespace {

using judge::Figures;
using section_judge::kPi;
using section_judge::Plane;
using section_judge::RandomHouses;
using section_judge::SectionJudge;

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
