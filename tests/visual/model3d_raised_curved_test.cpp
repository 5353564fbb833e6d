// Curved walls raised under roofs and cut into strips by the curve
// approximation stay closed where a strip line falls just beside a jamb,
// a roof's edge or a cut, on one storey or two, turned at random, and
// where a slab's corner typed on a curved wall's end lies a hair off the
// roof's hip; the houses are drawn with the module's commands from seeded
// random sizes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/command_house.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/raised_closed_fixture.h"
#include "tests/visual/section_judge.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"
#include "visual/model3d/arc_sides.h"

namespace {

using closed_model::DrawnFace;
using raised_closed::RaisedClosedTest;

using typed::At;
using typed::Num;
using typed::Thick;

// A room closed by a curved wall (chord 400, rise 100 about the centre
// 1200,150), turned about that centre by `turn` degrees, on both storeys,
// tops open, made in 3D; `raised`: under a hip roof over both, each floor
// raised to it.
static std::vector<std::string> TurnedCurvedRoom(double t, double turn, bool raised = false) {
    const double a = turn * std::numbers::pi / 180.0;
    const auto at = [&](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.9f,%.9f",
                      1200 + (x - 1200) * std::cos(a) - (y - 150) * std::sin(a),
                      150 + (x - 1200) * std::sin(a) + (y - 150) * std::cos(a));
        return std::string(text);
    };
    char chord[32];
    std::snprintf(chord, sizeof chord, "%.9f", 180.0 + turn);
    std::vector<std::string> lines{"VELMSETVAR", "CHIUSURA_SUP", "0"};
    for (const char* level : {"0", "300"})
        for (const std::string& line :
             {std::string("VELMSETVAR"), std::string("SQPAV"), std::string(level), Thick(t),
              std::string("VELMWALL"), at(1000, 0), at(1400, 0), at(1400, 300), std::string("Łuk"),
              std::string("400"), std::string("100"), std::string(chord), std::string("Zamknij"),
              std::string("VELMWALL3D"), std::string("")})
            lines.push_back(line);
    if (!raised) return lines;
    for (const std::string& line :
         {std::string("!dialog 109 edit 104 \"40\" edit 105 \"40\" edit 106 \"600\" radio 1027 click 4"),
          std::string("VELMHIPROOF"), at(900, -100), at(1500, -100), at(1500, 500), at(900, 500),
          std::string(""), std::string("VELMSETVAR"), std::string("SQPAV"), std::string("0"),
          std::string("VELMVARW3D"), std::string(""), std::string("VELMSETVAR"), std::string("SQPAV"),
          std::string("300"), std::string("VELMVARW3D"), std::string("")})
        lines.push_back(line);
    return lines;
}

// The same room turned so that a strip line of the curved wall's grid
// falls a few thousandths past the end of one of its sides, where the
// straight wall cuts it: the side makes no sliver strip there, so with the
// tops open its walls stand open only along their tops and feet, and the
// section's tops and feet, taken on the same strip lines, close them.
TEST_F(RaisedClosedTest, with_the_tops_open_a_curved_wall_cut_just_past_a_strip_line_makes_no_sliver) {
    const Point3 centre{1200, 150, 0};
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({8.0, 17.0, 30.0, 42.0});
        for (const std::string& line : TurnedCurvedRoom(t, 0.0)) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        // The ends of the curved sides at the foot, by their radii.
        std::map<long, std::pair<double, double>> ends;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
            for (const Point3& c : f.c) {
                const double r = std::hypot(c.x - centre.x, c.y - centre.y);
                if (std::fabs(c.z) > 1e-6 || std::fabs(r * 2 - std::round(r * 2)) > 1e-6) continue;
                const double angle = std::atan2(c.y - centre.y, c.x - centre.x);
                auto [it, fresh] = ends.try_emplace(std::lround(r * 2), angle, angle);
                it->second = {std::min(it->second.first, angle), std::max(it->second.second, angle)};
            }
        std::erase_if(ends, [&](const auto& e) {
            return e.first != 500 - std::lround(t) && e.first != 500 + std::lround(t);
        });
        ASSERT_EQ(ends.size(), 2u) << transcript();
        const auto picked = std::next(ends.begin(), Pick({0, 1}));
        const auto& side = picked->second;
        const double radius = picked->first / 2.0;
        const double strip = 2 * std::asin(ModelArcStep() / (2 * radius));
        const bool first = Pick({true, false});
        const double end = first ? side.first : side.second, sliver = Uniform(0.001, 0.009) / radius;
        const double line = std::round(end / strip) * strip + (first ? -sliver : sliver);
        const double turn = (line - end) * 180.0 / std::numbers::pi;
        SCOPED_TRACE(Num(t) + " turned " + std::to_string(turn));
        run({"_ERASE", "_ALL", ""});
        for (const std::string& l : TurnedCurvedRoom(t, turn)) push(l);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// The angles (radians) where the arcs of the drawn walls about `centre`
// end, each with its arc's radius.
std::vector<std::pair<double, double>> WallArcEnds(const std::vector<ZcDbObjectId>& modelSpace,
                                                   const Point3& centre) {
    std::vector<std::pair<double, double>> ends;
    for (ZcDbObjectId id : modelSpace) {
        ads_name e;
        if (zcdbGetAdsName(e, id) != Zcad::eOk) continue;
        resbuf* list = zcdbEntGet(e);
        std::string type, layer;
        double r = 0.0, from = 0.0, to = 0.0, x = 0.0, y = 0.0;
        for (const resbuf* rb = list; rb; rb = rb->rbnext) {
            if (rb->restype == 0) type = rb->resval.rstring;
            if (rb->restype == 8) layer = rb->resval.rstring;
            if (rb->restype == 10) x = rb->resval.rpoint[0], y = rb->resval.rpoint[1];
            if (rb->restype == 40) r = rb->resval.rreal;
            if (rb->restype == 50) from = rb->resval.rreal;
            if (rb->restype == 51) to = rb->resval.rreal;
        }
        zcutRelRb(list);
        if (type == "ARC" && layer.find("2DWALLS") != std::string::npos &&
            std::hypot(x - centre.x, y - centre.y) < 1e-6)
            ends.insert(ends.end(), {{r, from}, {r, to}});
    }
    return ends;
}

// A room closed by a curved wall (about 1200,150, 250 from its axis) of
// walls t thick, the tops on or off, with a window centred `angle` degrees
// round the arc (picked on the inner side); the walls made.
std::vector<std::string> CurvedRoomWithAWindow(double t, int tops, const std::string& angle) {
    const double inner = 250 - t / 2, pick = 60 * std::numbers::pi / 180;
    return {"VELMSETVAR",
            "CHIUSURA_SUP",
            std::to_string(tops),
            Thick(t),
            "VELMWALL",
            At(1000, 0),
            At(1400, 0),
            At(1400, 300),
            "Łuk",
            "400",
            "100",
            "180",
            "Zamknij",
            "VELMOBJECT",
            "F1C",
            "!pick " + At(1200 + inner * std::cos(pick), 150 + inner * std::sin(pick)),
            angle,
            "",
            "VELMWALL3D",
            ""};
}

// A room closed by a curved wall with a window in it, placed so that one
// of its jambs falls a few thousandths to either side of a strip line of
// one of the wall's sides: the strips round that line become one the jamb
// crosses, so no sliver strip is left, whose top and foot no neighbour
// could tell from a point. With the tops open the walls stand open only
// along their tops and feet, with them on they close, and the section's
// tops and feet close them either way; raised under a hip roof too.
TEST_F(RaisedClosedTest, a_jamb_just_beside_a_curved_sides_strip_line_makes_no_sliver) {
    const Point3 centre{1200, 150, 0};
    for (int house = 0; house < 8; ++house) {
        const double t = Pick({8.0, 17.0, 30.0, 42.0});
        const int tops = Pick({0, 1});
        const bool raised = Pick({false, true});
        // The room, its window centred `at` degrees round the arc, and the
        // walls made, raised perhaps.
        const auto place = [&](double at) {
            char angle[32];
            std::snprintf(angle, sizeof angle, "%.12f", at);
            run({"_ERASE", "_ALL", ""});
            std::vector<std::string> lines = CurvedRoomWithAWindow(t, tops, angle);
            if (raised)
                for (const char* line :
                     {"!dialog 109 edit 104 \"40\" edit 105 \"40\" edit 106 \"300\" radio 1027 click 4",
                      "VELMHIPROOF", "900,-100", "1500,-100", "1500,500", "900,500", "", "VELMVARW3D", ""})
                    lines.push_back(line);
            for (const std::string& line : lines) push(line);
            return run({});
        };
        ASSERT_EQ(place(80), RTNORM) << transcript();
        // A jamb of the window on one side: each side's arcs end at the
        // wall's ends, outermost, and at the jambs between.
        std::vector<std::pair<double, double>> ends = WallArcEnds(modelSpace(), centre), jambs;
        ASSERT_EQ(ends.size(), 8u) << transcript();
        std::sort(ends.begin(), ends.end());
        for (const std::size_t k : {1, 2, 5, 6}) jambs.push_back(ends[k]);
        // Named apart, not bound: a lambda below reads the radius.
        const std::pair<double, double> picked = jambs[Pick({0, 1, 2, 3})];
        const double radius = picked.first, jamb = picked.second;
        const double strip = 2 * std::asin(ModelArcStep() / (2 * radius));
        const double sliver = Uniform(0.001, 0.009) / radius * Pick({-1.0, 1.0});
        const double line = std::round(jamb / strip) * strip + sliver;
        const double turn = (line - jamb) * 180 / std::numbers::pi;
        SCOPED_TRACE(Num(t) + " tops " + Num(tops) + (raised ? " raised" : "") + " radius " + Num(radius) +
                     " moved " + std::to_string(turn));
        ASSERT_EQ(place(80 + turn), RTNORM) << transcript();
        ends = WallArcEnds(modelSpace(), centre);
        ASSERT_TRUE(std::any_of(ends.begin(), ends.end(), [&](const auto& e) {
            return std::fabs(e.first - radius) < 1e-6 && std::fabs(e.second - line) < 1e-9;
        })) << "the jamb beside the strip line";
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(!tops && cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace(), tops != 0), "");
    }
}

// The same room on two storeys, its window repeated above, each storey
// made in 3D as it is drawn (the ground floor before the storey above
// stands), a jamb a few thousandths beside a strip line: each side joins
// the strips round that line by its own storey's jambs alone, so both
// storeys' sides, made before or after the window above, and the section's
// tops and feet between them take the same corners, and the section's
// model closes; raised under a hip roof over both too.
TEST_F(RaisedClosedTest,
       a_jamb_beside_a_strip_line_under_the_same_window_above_makes_no_sliver_on_either_storey) {
    const Point3 centre{1200, 150, 0};
    for (int house = 0; house < 6; ++house) {
        const double t = Pick({8.0, 17.0, 30.0, 42.0});
        const bool raised = Pick({false, true});
        const auto place = [&](double at, bool twoStoreys) {
            char angle[32];
            std::snprintf(angle, sizeof angle, "%.12f", at);
            run({"_ERASE", "_ALL", ""});
            std::vector<std::string> lines;
            for (const std::string level : {"0", "300"}) {
                lines.insert(lines.end(), {"VELMSETVAR", "SQPAV", level});
                const std::vector<std::string> storey = CurvedRoomWithAWindow(t, 0, angle);
                lines.insert(lines.end(), storey.begin(), storey.end());
                if (!twoStoreys) break;
            }
            if (raised && twoStoreys)
                for (const char* line :
                     {"!dialog 109 edit 104 \"40\" edit 105 \"40\" edit 106 \"600\" radio 1027 click 4",
                      "VELMHIPROOF", "900,-100", "1500,-100", "1500,500", "900,500", "", "VELMSETVAR",
                      "SQPAV", "0", "VELMVARW3D", "", "VELMSETVAR", "SQPAV", "300", "VELMVARW3D", ""})
                    lines.push_back(line);
            for (const std::string& line : lines) push(line);
            return run({});
        };
        // The jambs found on one storey, as the test above finds them.
        ASSERT_EQ(place(80, false), RTNORM) << transcript();
        std::vector<std::pair<double, double>> ends = WallArcEnds(modelSpace(), centre);
        ASSERT_EQ(ends.size(), 8u) << transcript();
        std::sort(ends.begin(), ends.end());
        const std::pair<double, double> picked = ends[Pick<std::size_t>({1, 2, 5, 6})];
        const double radius = picked.first, jamb = picked.second;
        const double strip = 2 * std::asin(ModelArcStep() / (2 * radius));
        const double sliver = Uniform(0.001, 0.009) / radius * Pick({-1.0, 1.0});
        const double turn = (std::round(jamb / strip) * strip + sliver - jamb) * 180 / std::numbers::pi;
        SCOPED_TRACE(Num(t) + (raised ? " raised" : "") + " radius " + Num(radius) + " moved " +
                     std::to_string(turn));
        ASSERT_EQ(place(80 + turn, true), RTNORM) << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// The room on both storeys, turned at random, raised under a hip roof over
// both, the tops open: at each end of the curved wall its outer side runs
// on past the inner one's end to the straight wall's outer side, and there
// too the ground walls stop under the curved wall above instead of rising
// through it to the roof.
TEST_F(RaisedClosedTest, with_the_tops_open_ground_walls_stop_under_a_curved_wall_above_to_its_ends) {
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({8.0, 17.0, 30.0, 42.0}), turn = std::round(Uniform(-200, 200)) / 10;
        SCOPED_TRACE(Num(t) + " turned " + Num(turn));
        for (const std::string& line : TurnedCurvedRoom(t, turn, true)) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        double high = 0.0;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
            if (f.layer.find("3DWALLS$0") != std::string::npos)
                for (const Point3& c : f.c) high = std::max(high, c.z);
        EXPECT_LE(high, 300.0 + 1e-6);
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// The hip roof (slope 30, no overhang, 250 high) over the curved room, its
// upright edge at x = `edge`: the room's side of it towards the larger x
// when `windowWest`, else towards the smaller; the walls raised under it.
std::vector<std::string> RoofToAnEdge(double edge, bool windowWest) {
    const double west = windowWest ? edge : 900, east = windowWest ? 1500 : edge;
    return {"!dialog 109 edit 104 \"30\" edit 105 \"0\" edit 106 \"250\" radio 1027 click 4",
            "VELMHIPROOF",
            At(west, -100),
            At(east, -100),
            At(east, 500),
            At(west, 500),
            "",
            "VELMVARW3D",
            ""};
}

// The curved room with its window at `at` degrees, tops on or open, under
// the roof to `edge`: the walls stand open at most along their tops and
// feet, and only with the tops open, and the section's tops and feet
// close them.
class RoofBesideACurvedJambTest : public RaisedClosedTest {
public:
    static void Judge(double t, int tops, double at, double edge, bool windowWest) {
        run({"_ERASE", "_ALL", ""});
        std::vector<std::string> lines = CurvedRoomWithAWindow(t, tops, Num(at));
        const std::vector<std::string> roof = RoofToAnEdge(edge, windowWest);
        lines.insert(lines.end(), roof.begin(), roof.end());
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(!tops && cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace(), tops != 0), "");
    }
};

// A room closed by a curved wall with a window in it, under a hip roof
// whose upright edge crosses the curved wall a few hundredths beside a
// jamb, on the wall's side of it: the roof holds the side up to there, and
// the sliver of side from there to the jamb stands, as the window's head
// does, at the walls' own height. The sliver's middle lies within the
// contour's reach, yet its top still steps where the risers do, so the
// walls close, tops open or on, and the section's tops and feet close them.
TEST_F(RaisedClosedTest, a_roofs_edge_just_beside_a_curved_walls_jamb_steps_its_side_where_its_risers_do) {
    const Point3 centre{1200, 150, 0};
    for (int house = 0; house < 6; ++house) {
        const double t = Pick({8.0, 12.0, 17.0, 30.0});
        const int tops = Pick({0, 1});
        const double at = std::round(Uniform(60, 110));
        run({"_ERASE", "_ALL", ""});
        for (const std::string& line : CurvedRoomWithAWindow(t, tops, Num(at))) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        std::vector<std::pair<double, double>> ends = WallArcEnds(modelSpace(), centre);
        ASSERT_EQ(ends.size(), 8u) << transcript();
        std::sort(ends.begin(), ends.end());
        // Jambs 1 and 5 have the window towards the smaller x, 2 and 6
        // towards the larger; the roof covers the wall's side of the jamb.
        const std::size_t k = Pick<std::size_t>({1, 2, 5, 6});
        const auto [radius, jamb] = ends[k];
        const bool windowWest = k == 1 || k == 5;
        const double x = centre.x + radius * std::cos(jamb);
        const double edge = x + Uniform(0.03, 0.1) * (windowWest ? 1 : -1);
        SCOPED_TRACE(Num(t) + " tops " + Num(tops) + " at " + Num(at) + " jamb " + std::to_string(k) +
                     " edge " + std::to_string(edge));
        RoofBesideACurvedJambTest::Judge(t, tops, at, edge, windowWest);
        if (HasFatalFailure()) return;
    }
}

// The same roofs with the tops open, their edge typed to a tenth so that
// it crosses a side a hair from the jamb, on the wall's side of it or the
// window's: the side's top steps at the jamb, and so do its riser and the
// section's tops, so the walls stand open only along their tops and feet.
TEST_F(RoofBesideACurvedJambTest,
       with_the_tops_open_a_roofs_edge_beside_a_curved_walls_jamb_leaves_only_tops_open) {
    struct Case {
        double t, at;
        std::size_t jamb;
        double edge;
    };
    for (const Case& c :
         {Case{12, 107, 5, 1171.647344}, Case{8, 65, 2, 1261.393916}, Case{30, 70, 2, 1236.550481},
          Case{8, 80, 2, 1197.638637}, Case{17, 75, 6, 1219.150342}}) {
        SCOPED_TRACE(Num(c.t) + " at " + Num(c.at) + " jamb " + std::to_string(c.jamb) + " edge " +
                     std::to_string(c.edge));
        Judge(c.t, 0, c.at, c.edge, c.jamb == 1 || c.jamb == 5);
        if (HasFatalFailure()) return;
    }
}

// A room closed by a curved wall on two storeys, the ground floor's slab
// on the walls' axes and a hip roof on their outer faces, as the judge's
// houses draw them, turned at random. The arc is typed by its chord and
// angle to three decimals, so the corner where it ends lies a hair (about
// 0.002) off the slab's corner, and the hip runs through both: the slab's
// edges and the hip part the two walls' tops in slivers by that corner, a
// side of one no longer than two tolerances lying within the tolerance of
// the hip's line while running off across it. The walls raised under the
// slab and the storey above step only where two pieces share an edge, so
// the walls and the section's tops and feet close.
TEST_F(RaisedClosedTest, a_slabs_corner_a_hair_off_a_curved_walls_end_leaves_no_step_across_the_slivers) {
    using cmdhouse::P;
    // The room's axes: the arc's chord typed from the third corner ends at
    // `end`, which the slab's fourth corner misses by the typed rounding.
    const std::vector<P> room{{0.0, -92.135025}, {465.428156, 226.412666}, {133.890046, 710.821048}};
    const P end{-331.5363795798845, 392.27303308600756}, off{-0.001731, 0.000324};
    const double t = 9.0;
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double turn = std::round(Uniform(-180, 180) * 1000) / 1000, a = turn * std::numbers::pi / 180;
        const double by = Uniform(0.9, 1.2), slope = std::round(Uniform(25, 70)),
                     overhang = std::round(Uniform(0, 40));
        SCOPED_TRACE("turned " + std::to_string(turn) + " off by " + std::to_string(by) + " slope " +
                     Num(slope) + " overhang " + Num(overhang));
        const auto at = [a](P p) {
            char text[64];
            std::snprintf(text, sizeof text, "%.6f,%.6f", p.x * std::cos(a) - p.y * std::sin(a),
                          p.x * std::sin(a) + p.y * std::cos(a));
            return std::string(text);
        };
        char angle[32];
        std::snprintf(angle, sizeof angle, "%.3f", turn - 145.612);
        std::vector<P> slab = room;
        slab.push_back(end + by * off);
        std::vector<std::string> lines;
        for (const char* level : {"0", "300"}) {
            lines.insert(lines.end(), {"VELMSETVAR", "SQPAV", level, Thick(t), "VELMWALL"});
            for (const P& p : room) lines.push_back(at(p));
            lines.insert(lines.end(), {"Łuk", "564.000", "139.000", angle, "Zamknij", "VELMWALL3D", ""});
            if (std::string(level) != "0") continue;
            lines.insert(lines.end(), {"!dialog 152 click 4", "VELMFSLAB"});
            for (const P& p : slab) lines.push_back(at(p));
            lines.insert(lines.end(), {"", ""});
        }
        lines.insert(lines.end(), {"!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                                       "\" edit 106 \"600\" radio 1027 click 4",
                                   "VELMHIPROOF"});
        for (const P& p : cmdhouse::Offset(slab, -t / 2)) lines.push_back(at(p));
        lines.insert(lines.end(), {"", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", "", "VELMSETVAR", "SQPAV",
                                   "300", "VELMVARW3D", ""});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

// A point typed to six decimals, as a user types the end of a wall read
// off the drawing.
std::string Typed6(const Point3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", p.x, p.y);
    return text;
}

// A number typed to nine decimals: a turn bringing a crossing hundredths
// beside a strip line must survive the command line.
std::string Typed9(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9f", v);
    return text;
}

// The plan point (x, y) turned by `turn` (radians) about `centre`, typed.
std::string TypedTurned(const Point3& centre, double turn, double x, double y) {
    return Typed9(centre.x + (x - centre.x) * std::cos(turn) - (y - centre.y) * std::sin(turn)) + "," +
           Typed9(centre.y + (x - centre.x) * std::sin(turn) + (y - centre.y) * std::cos(turn));
}

// The rows a unit apart that cross the walls' cut by the upright plane
// through `at` at `angle` (radians) an odd number of times, the plane
// taken a hair to either side: none where the walls close, however
// narrow the gap.
int OddRows(const std::vector<Face3D>& walls, const Point3& at, double angle, double high) {
    int odd = 0;
    for (const double depth : {1e-9, -1e-9}) {
        const std::vector<judge::Seg> cut = judge::CutFaces(walls, judge::SectionFrame(at, angle), depth);
        for (double y = judge::FirstRow(1.0); y < high; y += 1.0)
            odd += std::count_if(cut.begin(), cut.end(),
                                 [y](const judge::Seg& s) { return (s.ay > y) != (s.by > y); }) %
                   2;
    }
    return odd;
}

// A room of three straight walls closed by a curved one, a slab over it
// typed on the walls' axes (the curved wall's computed end to six
// decimals) and a hip roof over the outer faces, the walls raised under
// both: the roof's hip at the curved wall's end passes a hair off the
// slab's corner there, and the slab's two edges cross it at two points a
// hair apart, each in the cap on its own side. The caps between them stand
// one under the slab, the other at the walls' height, and the upright face
// between them closes the walls: planes through the corner at any angle
// cut them into closed rings.
TEST_F(RaisedClosedTest,
       a_slabs_corner_a_hair_off_a_hip_at_a_curved_walls_end_leaves_no_gap_in_the_raised_tops) {
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(400, 700)), d = std::round(Uniform(350, 600));
        const double skew = std::round(Uniform(-80, 80)), turn = Uniform(0, 2 * std::numbers::pi);
        const double t = Pick({20.0, 30.0, 37.0, 44.0}), eave = std::round(Uniform(20, 60));
        const double rise = std::round(Uniform(40, 120));
        std::vector<Point3> room;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w + skew, d}, {0.3 * skew, d}})
            room.push_back({100 + x * std::cos(turn) - y * std::sin(turn),
                            50 + x * std::sin(turn) + y * std::cos(turn), 0.0});
        // The curved wall from the third corner, its chord and direction
        // typed to three decimals; its end as the command finds it.
        char chord[32], angle[32];
        std::snprintf(chord, sizeof chord, "%.3f", std::hypot(room[3].x - room[2].x, room[3].y - room[2].y));
        std::snprintf(angle, sizeof angle, "%.3f",
                      std::atan2(room[3].y - room[2].y, room[3].x - room[2].x) * 180 / std::numbers::pi);
        const double a = std::stod(angle) * std::numbers::pi / 180;
        room[3] = {room[2].x + std::stod(chord) * std::cos(a), room[2].y + std::stod(chord) * std::sin(a),
                   0.0};
        // The roof's outline: the axes moved out by half the wall and the
        // eave, each corner where two moved axes meet.
        std::vector<Point3> roof;
        for (std::size_t i = 0; i < 4; ++i) {
            const Point3 &p = room[(i + 3) % 4], &q = room[i], &r = room[(i + 1) % 4];
            const double o = t / 2 + eave, lp = std::hypot(q.x - p.x, q.y - p.y),
                         lq = std::hypot(r.x - q.x, r.y - q.y);
            const Point3 u{(q.x - p.x) / lp, (q.y - p.y) / lp, 0.0},
                v{(r.x - q.x) / lq, (r.y - q.y) / lq, 0.0};
            const Point3 pp{p.x + o * u.y, p.y - o * u.x, 0.0}, qq{q.x + o * v.y, q.y - o * v.x, 0.0};
            const double s = ((qq.x - pp.x) * v.y - (qq.y - pp.y) * v.x) / (u.x * v.y - u.y * v.x);
            roof.push_back({pp.x + s * u.x, pp.y + s * u.y, 0.0});
        }
        SCOPED_TRACE(Num(w) + " x " + Num(d) + " skew " + Num(skew) + " turned " + std::to_string(turn) +
                     ", " + Num(t) + " thick, eave " + Num(eave) + ", rise " + Num(rise));
        std::vector<std::string> lines{Thick(t), "VELMWALL", Typed6(room[0]), Typed6(room[1]),
                                       Typed6(room[2])};
        lines.insert(lines.end(),
                     {"Łuk", chord, Num(rise), angle, "Zamknij", "!dialog 152 click 4", "VELMFSLAB"});
        for (const Point3& c : room) lines.push_back(Typed6(c));
        lines.insert(lines.end(),
                     {"", "", "VELMWALL3D", "",
                      "!dialog 109 edit 104 \"36\" edit 105 \"50\" edit 106 \"300\" radio 1027 click 4",
                      "VELMHIPROOF"});
        for (const Point3& c : roof) lines.push_back(Typed6(c));
        lines.insert(lines.end(), {"", "VELMVARW3D", ""});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        ASSERT_EQ(count("0=INSERT 8=FLOORSLAB"), 1) << transcript();
        EXPECT_EQ(OpenWalls(), "");
        std::vector<Face3D> walls = Faces();
        std::erase_if(walls, [](const Face3D& f) { return f.layer.find("3DWALLS") == std::string::npos; });
        double high = 0.0;
        for (const Face3D& f : walls)
            for (const Point3& c : f.c) high = std::max(high, c.z);
        for (const Point3& c : room) {
            const Point3 corner{std::round(c.x * 1e6) / 1e6, std::round(c.y * 1e6) / 1e6, 0.0};
            for (int k = 0; k < 24; ++k) {
                const double at = (k + Uniform(0, 1)) * std::numbers::pi / 12;
                EXPECT_EQ(OddRows(walls, corner, at, high), 0) << "through " << Typed6(c) << " at " << at;
            }
        }
    }
}

// A room of two thick walls closed by a curved one with a window, a slab
// and a hip roof over the slab's outline, as a judge's house draws them,
// moved at random: the inner side's last strip line falls a fifth of a
// unit short of its end, so the curved wall's cap there holds a sliver
// triangle from those two stations to the outer side's station by the
// corner, thinner than the tolerance where the roof's edge crosses it,
// and that station lies a tenth of a unit past the edge, within the
// contour's reach. The sliver and the cap beside it both stand on the
// roof there and both meet the cap past the edge at the walls' height:
// the step between is made once, so the walls and the section's tops and
// feet close, tops on or off, whatever the roof's slope.
TEST_F(RaisedClosedTest, a_roofs_edge_by_a_sliver_of_a_curved_walls_cap_steps_once) {
    using cmdhouse::P;
    const std::vector<P> room{{0.0, 135.876214}, {171.130432, 702.602228}, {-221.365625, 821.121615}};
    const std::vector<P> slab{{24.724724, 89.760186},
                              {217.246460, 727.326952},
                              {-246.090349, 867.237643},
                              {-438.612085, 229.670877}};
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double dx = std::round(Uniform(-2000, 2000)), dy = std::round(Uniform(-2000, 2000));
        const double slope = std::round(Uniform(25, 50)), overhang = 7 + std::round(Uniform(-4, 4)) / 100;
        const int tops = Pick({0, 1});
        SCOPED_TRACE("moved " + Num(dx) + "," + Num(dy) + " slope " + Num(slope) + " overhang " +
                     std::to_string(overhang) + " tops " + Num(tops));
        const auto at = [&](P p) { return Typed6({p.x + dx, p.y + dy, 0.0}); };
        char eave[16];
        std::snprintf(eave, sizeof eave, "%.2f", overhang);
        std::vector<std::string> lines{"VELMSETVAR",   "DISCMURO", "80",      "VELMSETVAR",
                                       "CHIUSURA_SUP", Num(tops),  Thick(74), "VELMWALL"};
        for (const P& p : room) lines.push_back(at(p));
        lines.insert(lines.end(), {"Łuk", "592.000", "68.000", "-106.802", "Zamknij", "VELMOBJECT", "F1C",
                                   "!pick " + at({-336.607372, 546.719830}), "156.550", "",
                                   "!dialog 152 click 4", "VELMFSLAB"});
        for (const P& p : slab) lines.push_back(at(p));
        lines.insert(lines.end(), {"", "", "VELMWALL3D", "",
                                   "!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + eave +
                                       "\" edit 106 \"300\" radio 1027 click 4",
                                   "VELMHIPROOF"});
        for (const P& p : slab) lines.push_back(at(p));
        lines.insert(lines.end(), {"", "VELMVARW3D", ""});
        // With the tops off the walls stand open along them, and the
        // section's tops and feet close them.
        RunRoofedAndJudge(lines, tops != 0);
    }
}

// A room of three thin walls closed by a curved one bulging past a hip
// roof over the walls' outer faces, a slab on their axes, as a judge's
// house draws them, moved at random: a station of the curved wall's inner
// side by its end lies a thousandth short of the slab's edge, which
// crosses the side a few thousandths from that station and parts the cap
// there along an edge that short, within the tolerance of the side's line.
// The cap past the edge stands on the roof as the side does, not on the
// slab, so the walls and the section's tops and feet close, tops on or
// off, whatever the roof's slope.
TEST_F(RaisedClosedTest, a_slabs_edge_a_hair_from_a_curved_walls_station_keeps_the_cap_on_the_roof) {
    using cmdhouse::P;
    const std::vector<P> room{{0.0, 48.586050}, {680.0, 48.586050}, {680.0, 643.586050}};
    for (int house = 0; house < 6; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double dx = std::round(Uniform(-2000, 2000)), dy = std::round(Uniform(-2000, 2000));
        const double slope = std::round(Uniform(25, 50)), overhang = std::round(Uniform(0, 40));
        const int tops = Pick({0, 1});
        SCOPED_TRACE("moved " + Num(dx) + "," + Num(dy) + " slope " + Num(slope) + " overhang " +
                     Num(overhang) + " tops " + Num(tops));
        const auto at = [&](P p) { return Typed6({p.x + dx, p.y + dy, 0.0}); };
        std::vector<std::string> lines{"VELMSETVAR",   "DISCMURO", "72",     "VELMSETVAR",
                                       "CHIUSURA_SUP", Num(tops),  Thick(9), "VELMWALL"};
        for (const P& p : room) lines.push_back(at(p));
        lines.insert(lines.end(),
                     {"Łuk", "680.000", "79.000", "180.000", "Zamknij", "!dialog 152 click 4", "VELMFSLAB"});
        for (const P& p : room) lines.push_back(at(p));
        lines.insert(lines.end(), {at({0.0, 643.586050}), "", "", "VELMWALL3D", "",
                                   "!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                                       "\" edit 106 \"300\" radio 1027 click 4",
                                   "VELMHIPROOF"});
        for (const P& p :
             {P{-4.5, 44.086050}, P{684.5, 44.086050}, P{684.5, 648.086050}, P{-4.5, 648.086050}})
            lines.push_back(at(p));
        lines.insert(lines.end(), {"", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""});
        RunRoofedAndJudge(lines, tops != 0);
    }
}

// A room closed by a curved wall (about 1200,150, 250 from its axis) under
// a slab on the walls' axes, raised to it: the slab's edge along the arc's
// chord crosses the curved wall's inner side, the side stepping there from
// under the slab up to the walls' height. Each house is turned so that the
// crossing falls `nearest` to `farthest` beside a strip line of that side.
// With the tops open the walls stand open only along their tops and feet,
// with them on they close, and the section's tops and feet close them
// either way.
class RaisedSlabEdgeTest : public RaisedClosedTest {
protected:
    void JudgeTurnedBesideAStripLine(double nearest, double farthest) {
        const Point3 centre{1200, 150, 0};
        for (int house = 0; house < 6; ++house) {
            run({"_ERASE", "_ALL", ""});
            const double t = Pick({8.0, 12.0, 17.0, 24.0});
            const int tops = Pick({0, 1});
            // Where the chord crosses the inner side, unturned, and the
            // turn that brings it that far beside the nearest strip line.
            const double radius = 250 - t / 2;
            const double crossing = std::atan2(150.0, std::sqrt(radius * radius - 150.0 * 150.0));
            const double strip = 2 * std::asin(ModelArcStep() / (2 * radius));
            const double beside = Pick({-1.0, 1.0}) * Uniform(nearest, farthest) / radius;
            const double turn = std::round(crossing / strip) * strip + beside - crossing;
            SCOPED_TRACE(Num(t) + " turned " + std::to_string(turn * 180 / std::numbers::pi) + " tops " +
                         Num(tops));
            const auto at = [&](double x, double y) { return TypedTurned(centre, turn, x, y); };
            std::vector<std::string> lines{"VELMSETVAR", "CHIUSURA_SUP",
                                           Num(tops),    Thick(t),
                                           "VELMWALL",   at(1000, 0),
                                           at(1400, 0),  at(1400, 300),
                                           "Łuk",        "400",
                                           "100",        Typed9(180.0 + turn * 180.0 / std::numbers::pi),
                                           "Zamknij",    "!dialog 152 click 4",
                                           "VELMFSLAB"};
            for (const auto& [x, y] :
                 {std::pair{1000.0, 0.0}, {1400.0, 0.0}, {1400.0, 300.0}, {1000.0, 300.0}})
                lines.push_back(at(x, y));
            lines.insert(lines.end(),
                         {"", "", "VELMWALL3D", "", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""});
            for (const std::string& line : lines) push(line);
            ASSERT_EQ(run({}), RTNORM) << transcript();
            const auto walls = Walls();
            for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
                EXPECT_TRUE(tops == 0 && cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
            EXPECT_EQ(section_model::Open(modelSpace(), tops != 0), "");
        }
    }
};

// A few thousandths beside: no piece of top too short to tell from a
// point is left.
TEST_F(RaisedSlabEdgeTest, a_slabs_edge_just_beside_a_curved_sides_strip_line_leaves_no_sliver_of_top) {
    JudgeTurnedBesideAStripLine(0.002, 0.009);
}

// A few hundredths beside: the piece of top between them would lie within
// the slab's reach, taking its height past its edge, and its edge would
// run along the riser at the crossing.
TEST_F(RaisedSlabEdgeTest, a_slabs_edge_hundredths_beside_a_curved_sides_strip_line_leaves_no_short_top) {
    JudgeTurnedBesideAStripLine(0.011, 0.024);
}

// A room closed by a curved wall with a window in it, under a hip roof
// whose eaves cross the wall's inner side at a narrow angle by its crown, a
// few hundredths beside a strip line, the window's jamb within a strip of
// that line, past the eaves. The strips round the line become one the jamb
// and the eaves cross, its reveals zipped on the joined chord, so no piece
// of top a few hundredths long is left there, whose edge would run along
// the riser at the crossing, as near it as the angle is narrow. With the
// tops open the walls stand open only along their tops and feet, with them
// on they close, and the section's tops and feet close them either way.
TEST_F(RaisedClosedTest, eaves_by_a_curved_sides_strip_line_next_to_a_jamb_leave_no_short_top) {
    const Point3 centre{1200, 150, 0};
    const double pi = std::numbers::pi;
    for (int house = 0; house < 6; ++house) {
        const double t = Pick({8.0, 12.0, 17.0});
        const int tops = Pick({0, 1});
        const double inner = 250 - t / 2;
        const double strip = 2 * std::asin(ModelArcStep() / (2 * inner));
        // The room turned by `turn` (radians), its window centred `window`
        // degrees round the arc before the turn, under the roof when its
        // eaves are given.
        const auto room = [&](double turn, double window, const std::optional<double>& eaves) {
            const auto at = [&](double x, double y) { return TypedTurned(centre, turn, x, y); };
            const double pick = 60 * pi / 180;
            std::vector<std::string> lines{
                "VELMSETVAR",
                "CHIUSURA_SUP",
                Num(tops),
                Thick(t),
                "VELMWALL",
                at(1000, 0),
                at(1400, 0),
                at(1400, 300),
                "Łuk",
                "400",
                "100",
                Typed9(180.0 + turn * 180.0 / pi),
                "Zamknij",
                "VELMOBJECT",
                "F1C",
                "!pick " + at(centre.x + inner * std::cos(pick), centre.y + inner * std::sin(pick)),
                Typed9(window + turn * 180.0 / pi),
                "",
                "VELMWALL3D",
                ""};
            if (eaves) {
                // The roof's outline lies its overhang inside the eaves.
                lines.insert(
                    lines.end(),
                    {"!dialog 109 edit 104 \"63\" edit 105 \"37\" edit 106 \"300\" radio 1027 click 4",
                     "VELMHIPROOF", at(900, -100), at(1500, -100), at(1500, *eaves - 37),
                     at(900, *eaves - 37), "", "VELMVARW3D", ""});
            }
            run({"_ERASE", "_ALL", ""});
            for (const std::string& line : lines) push(line);
            return run({});
        };
        // The window's width round the inner side, from its jambs there.
        ASSERT_EQ(room(0.0, 90.0, std::nullopt), RTNORM) << transcript();
        std::vector<double> jambs;
        for (const auto& [radius, angle] : WallArcEnds(modelSpace(), centre))
            if (std::fabs(radius - inner) < 1e-6 && std::fabs(angle - pi / 2) < pi / 4)
                jambs.push_back(angle);
        ASSERT_EQ(jambs.size(), 2u) << transcript();
        const double width = std::fabs(jambs[1] - jambs[0]);
        // The eaves cross the inner side right of the crown, `narrow` off
        // its tangent, and the window stands past them, its jamb four
        // tenths of a strip from the crossing; the turn brings the crossing
        // a few hundredths beside a strip line.
        const double narrow = width / 2 + strip + Uniform(2, 6) * pi / 180;
        const double crossing = pi / 2 - narrow;
        const double window = (crossing + 0.4 * strip + width / 2) * 180 / pi;
        const double beside = Pick({-1.0, 1.0}) * Uniform(0.011, 0.024) / inner;
        const double turn = std::round(crossing / strip) * strip + beside - crossing;
        SCOPED_TRACE(Num(t) + " tops " + Num(tops) + " narrow " + std::to_string(narrow * 180 / pi) +
                     " turned " + std::to_string(turn * 180 / pi));
        ASSERT_EQ(room(turn, window, centre.y + inner * std::sin(crossing)), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(!tops && cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace(), tops != 0), "");
    }
}

// A room closed by a curved wall on two storeys, a slab on the ground
// walls' axes and a hip roof over the storey above, as a judge's house
// draws them, moved at random, tops open. Where the curved wall meets the
// straight one, the storey above's straight wall (a unit wider all round,
// as the ground walls stop under it) ends a tenth of a unit past a strip
// line of the ground floor's outer side; it stands flat at the storey's
// level as the curved wall above does, so the ground side keeps the line
// there, as the storey above's foot does: their walls meet edge for edge
// and stand open only along their tops and feet, and the section's tops
// and feet close them.
TEST_F(RaisedClosedTest, a_storey_above_ending_beside_a_curved_sides_strip_line_meets_its_top_there) {
    using cmdhouse::P;
    const std::vector<P> room{{0.0, -100.376468}, {76.574922, 715.035870}, {-557.634675, 774.594143}};
    const std::vector<P> roof{{9.923335, -112.356761},
                              {88.555215, 724.959205},
                              {-567.558010, 786.574435},
                              {-646.189889, -50.741531}};
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double dx = std::round(Uniform(-2000, 2000)), dy = std::round(Uniform(-2000, 2000));
        const double slope = std::round(Uniform(25, 50)), overhang = std::round(Uniform(0, 60));
        SCOPED_TRACE("moved " + Num(dx) + "," + Num(dy) + " slope " + Num(slope) + " overhang " +
                     Num(overhang));
        const auto at = [&](P p) { return Typed6({p.x + dx, p.y + dy, 0.0}); };
        std::vector<std::string> lines{"VELMSETVAR", "DISCMURO", "72", "VELMSETVAR", "CHIUSURA_SUP", "0"};
        for (const char* level : {"0", "300"}) {
            lines.insert(lines.end(), {"VELMSETVAR", "SQPAV", level, Thick(22), "VELMWALL"});
            for (const P& p : room) lines.push_back(at(p));
            lines.insert(lines.end(), {"Łuk", "819.000", "134.000", "-95.365", "Zamknij"});
            if (std::string(level) == "0") {
                lines.insert(lines.end(), {"!dialog 152 click 4", "VELMFSLAB"});
                for (const P& p : room) lines.push_back(at(p));
                lines.insert(lines.end(), {at({-634.209596, -40.818196}), "", ""});
            }
            lines.insert(lines.end(), {"VELMWALL3D", ""});
        }
        lines.insert(lines.end(), {"!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                                       "\" edit 106 \"600\" radio 1027 click 4",
                                   "VELMHIPROOF"});
        for (const P& p : roof) lines.push_back(at(p));
        lines.insert(lines.end(), {"", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", "", "VELMSETVAR", "SQPAV",
                                   "300", "VELMVARW3D", ""});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A room closed by a thin curved wall on two storeys, a slab on the ground
// walls' axes and a hip roof over the storey above along the slab's edge,
// as a judge's house draws them, tops open. The slab's edge crosses the
// ground floor's outer side two units from a strip line, where the roof's
// edge passes a tenth of a unit from the piece of top between them but
// crosses the side far off: the piece takes no wrong plane there, so the
// ground side keeps the line as the storey above's foot does, and the two
// meet edge for edge.
TEST_F(RaisedClosedTest,
       a_roofs_edge_near_a_curved_sides_top_but_crossing_it_elsewhere_keeps_its_strip_line) {
    const std::vector<std::string> room{"0.000000,-121.490597", "442.642621,517.098872",
                                        "60.475178,782.000827"};
    const std::vector<std::string> outline{"0.756552,-125.665238", "446.817262,517.855424",
                                           "59.718627,786.175468", "-386.342084,142.654806"};
    std::vector<std::string> lines{"VELMSETVAR", "DISCMURO", "72", "VELMSETVAR", "CHIUSURA_SUP", "0"};
    for (const char* level : {"0", "300"}) {
        lines.insert(lines.end(), {"VELMSETVAR", "SQPAV", level, Thick(6), "VELMWALL"});
        lines.insert(lines.end(), room.begin(), room.end());
        lines.insert(lines.end(), {"Łuk", "777.000", "189.000", "-124.728", "Zamknij"});
        if (std::string(level) == "0") {
            lines.insert(lines.end(), {"!dialog 152 click 4", "VELMFSLAB"});
            lines.insert(lines.end(), outline.begin(), outline.end());
            lines.insert(lines.end(), {"", ""});
        }
        lines.insert(lines.end(), {"VELMWALL3D", ""});
    }
    lines.insert(
        lines.end(),
        {"!dialog 109 edit 104 \"33.000\" edit 105 \"57.000\" edit 106 \"600.000\" radio 1027 click 4",
         "VELMHIPROOF"});
    lines.insert(lines.end(), outline.begin(), outline.end());
    lines.insert(lines.end(), {"", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", ""});
    for (const std::string& line : lines) push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
    const auto walls = Walls();
    for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
        EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
    EXPECT_EQ(section_model::Open(modelSpace()), "");
}
}  // namespace

// Two storeys of a room closed by a curved wall under one hip roof and no
// slab over the curve, each storey holding the object at the pick; the
// floor `first` is raised under the roof, then the other is made current.
static std::vector<std::string> TwoStoreysUnderAHipRoof(const char* object, const char* pick,
                                                        const char* width, const char* first,
                                                        const char* then) {
    std::vector<std::string> lines;
    for (const char* level : {"0", "300"})
        for (const char* line :
             {"VELMSETVAR", "SQPAV", level, "VELMWALLD", "1000,0", "1400,0", "1400,300", "Łuk", "400", "100",
              "180", "Zamknij", "VELMOBJECT", object, pick, width, "", "VELMWALL3D", ""})
            lines.push_back(line);
    for (const char* line :
         {"!dialog 109 edit 104 \"40\" edit 105 \"40\" edit 106 \"600\" radio 1027 click 4", "VELMHIPROOF",
          "900,-100", "1500,-100", "1500,500", "900,500", "", "VELMSETVAR", "SQPAV", first, "VELMVARW3D", "",
          "VELMSETVAR", "SQPAV", then})
        lines.push_back(line);
    return lines;
}

// The two storeys, the curved wall's window repeated above: raised floor
// by floor, the ground walls stop under the storey over them and cut their
// own window, so both windows keep their reveals and the walls close.
TEST_F(RaisedClosedTest, ground_walls_raised_under_a_storey_above_stop_at_its_walls) {
    RaiseAndJudge(TwoStoreysUnderAHipRoof("F1C", "!pick 1317.5,353.52", "50", "0", "300"), 4);
}

// The same two storeys, each with a window in the straight south wall:
// a second window placed afterwards in the ground floor's south wall
// makes that wall again under the roof, and it still stops under the
// storey above.
TEST_F(RaisedClosedTest, a_ground_wall_made_again_under_a_storey_above_stops_at_its_walls) {
    RaiseAndJudge(TwoStoreysUnderAHipRoof("F1", "!pick 1100,15", "100", "300", "0"), 4);
    for (const char* line : {"VELMOBJECT", "F1", "!pick 1300,15", "60"}) push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    EXPECT_EQ(OpenWalls(), "");
}

// The room on both storeys, tops open, and north of it a ground-floor
// room's hip roof whose eaves, under the storey above's floor, reach in
// under the curved wall's crown: raised floor by floor, the ground wall
// stops under the roof there, and the wall above, whose foot the roof's
// pitch lies under, keeps standing on its foot instead of coming down to
// the eaves; the walls close along their tops and feet.
TEST_F(RaisedClosedTest, a_lower_roof_reaching_in_under_a_curved_wall_above_leaves_that_wall_on_its_foot) {
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({8.0, 17.0, 30.0}), overhang = std::round(Uniform(30, 60));
        const double east = std::round(Uniform(1100, 1250)), south = 400 + overhang;
        SCOPED_TRACE(Num(t) + " overhang " + Num(overhang) + " east " + Num(east));
        std::vector<std::string> lines = TurnedCurvedRoom(t, 0);
        for (const std::string& line :
             {std::string("VELMSETVAR"), std::string("SQPAV"), std::string("0"),
              "!dialog 109 edit 104 \"60\" edit 105 \"" + Num(overhang) +
                  "\" edit 106 \"300\" radio 1027 click 4",
              std::string("VELMHIPROOF"), At(east - 300, south), At(east, south), At(east, south + 260),
              At(east - 300, south + 260), std::string(""), std::string("VELMVARW3D"), std::string(""),
              std::string("VELMSETVAR"), std::string("SQPAV"), std::string("300"), std::string("VELMVARW3D"),
              std::string("")})
            lines.push_back(line);
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        double low = 1e300;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
            if (f.layer.find("3DWALLS$300") != std::string::npos)
                for (const Point3& c : f.c) low = std::min(low, c.z);
        EXPECT_GE(low, 300.0 - 1e-6);
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// The corners of the walls' faces standing over an open edge off the
// floor (its plan 0.01 long at least) inside its ends: with the tops open
// nothing of the walls stands on a top but at its ends, or what reads the
// walls takes the top for one running on under wall.
std::vector<std::string> CornersOverOpenTops(const std::vector<closed_model::Quad>& walls) {
    std::vector<std::string> out;
    for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls)) {
        const double length = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        if (length < 0.01 || std::min(e.a.z, e.b.z) < 1.0) continue;
        const double ux = (e.b.x - e.a.x) / length, uy = (e.b.y - e.a.y) / length;
        for (const closed_model::Quad& f : walls)
            for (const Point3& c : f) {
                const double along = ux * (c.x - e.a.x) + uy * (c.y - e.a.y);
                if (along < 1e-3 || along > length - 1e-3 ||
                    std::fabs(ux * (c.y - e.a.y) - uy * (c.x - e.a.x)) > 1e-3)
                    continue;
                const double z = e.a.z + along / length * (e.b.z - e.a.z);
                if (c.z > z + 1e-3) out.push_back(closed_model::Describe({e}) + " under z " + Num(c.z));
            }
    }
    return out;
}

// A room closed by a curved wall thicker than the largest wall
// thickness, under a slab laid on the walls' lines and a hip roof whose
// edge runs along the slab's, the tops open: the slab's edge from the
// curve's start crosses the curve's inner side only, ending inside the
// wall, and the outer side, near the eaves, runs on low under the roof.
// The riser closing the inner side's step there reaches the outer side at
// its top, not over it.
TEST_F(RaisedClosedTest,
       with_the_tops_open_a_curved_walls_riser_to_a_side_that_does_not_step_stands_on_its_top) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0", "VELMSETVAR", "DISCMURO", "60"}), RTNORM)
        << transcript();
    for (int house = 0; house < 4; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double t = Pick({62.0, 66.0, 72.0}), slope = Pick({56.0, 64.0, 70.0});
        SCOPED_TRACE(Num(t) + " " + Num(slope));
        const std::string start = "100.246047,828.488877", end = "0,-57.247387",
                          corner = "427.763971,622.331147";
        ASSERT_EQ(run({Thick(t),
                       "VELMWALL",
                       end,
                       corner,
                       start,
                       "Łuk",
                       "803",
                       "104",
                       "-122.189",
                       "Zamknij",
                       "!dialog 152 click 4",
                       "VELMFSLAB",
                       end,
                       corner,
                       start,
                       "-327.517924,148.910342",
                       "",
                       "",
                       "!dialog 109 edit 104 \"" + Num(slope) +
                           "\" edit 105 \"36\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       "10.348544,-102.754614",
                       "473.271197,632.679691",
                       "89.897504,873.996103",
                       "-373.025150,138.561799",
                       "",
                       "VELMVARW3D",
                       ""}),
                  RTNORM)
            << transcript();
        const std::vector<std::string> over = CornersOverOpenTops(Walls());
        EXPECT_TRUE(over.empty()) << over.size() << " corners, first " << (over.empty() ? "" : over[0]);
    }
}

// A room closed by a curved wall under a slab laid on the walls' lines and
// a hip roof, the tops open: the slab's edge from the curve's start steps
// the inner side only, a few thousandths round the arc from a strip line
// of the outer side. The riser closing that step meets the outer side's
// top at the strip line's corner, so no piece of that top is left too
// short to tell from a point; turned a little each way round the corner,
// the crossing falls on either side of the line.
TEST_F(RaisedClosedTest, a_curved_walls_riser_by_a_strip_line_of_the_other_side_meets_its_corner) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0", "VELMSETVAR", "DISCMURO", "72"}), RTNORM)
        << transcript();
    const Point3 corner{459.258730, 712.194322, 0};
    for (const double turn : {0.0, -0.01, 0.03}) {
        SCOPED_TRACE("slab turned " + std::to_string(turn));
        const double a = turn * std::numbers::pi / 180.0, dx = -251.308797 - corner.x,
                     dy = 364.667647 - corner.y;
        const std::string slabEnd = At(corner.x + dx * std::cos(a) - dy * std::sin(a),
                                       corner.y + dx * std::sin(a) + dy * std::cos(a));
        run({"_ERASE", "_ALL", ""});
        ASSERT_EQ(run({Thick(19),
                       "VELMWALL",
                       "0,-149.168794",
                       "710.567527,198.357881",
                       "459.258730,712.194322",
                       "Łuk",
                       "791",
                       "163",
                       "-153.938",
                       "Zamknij",
                       "!dialog 152 click 4",
                       "VELMFSLAB",
                       "0,-149.168794",
                       "710.567527,198.357881",
                       "459.258730,712.194322",
                       slabEnd,
                       "",
                       "",
                       "!dialog 109 edit 104 \"66\" edit 105 \"46\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       "-4.360162,-161.876626",
                       "723.275358,193.997719",
                       "463.618892,724.902154",
                       "-264.016629,369.027809",
                       "",
                       "VELMVARW3D",
                       ""}),
                  RTNORM)
            << transcript();
        const auto walls = Walls();
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
            EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300)) << closed_model::Describe({e});
    }
}
