// Walls raised to their roofs while their tops and feet stay open (the
// switch that closes them off): the sides still close across the wall
// wherever the raised top steps (round the girders a hip roof rests on,
// where a wall stands out from under the roof), an opening whose head
// rises into such a step is still cut out of its side, a door whose jamb
// stands on a girder's side closes across both steps of the top there,
// a step left open by a door from an inner corner is named whole, and a
// window between two girders keeps its head where a slab's edge runs
// along the wall's side.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/model3d_fixture.h"
#include "tests/visual/raised_closed_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

using closed_model::DrawnFace;

using raised_closed::RaisedClosedTest;
using typed::At;
using typed::Num;
using typed::Thick;

// A room 600 x 400 on its walls' axes, its walls `t` thick, under a hip
// roof overhanging their outer faces by 43 (its height `roof`), with
// girders across its south wall, and `more` drawn before the roof.
std::vector<std::string> RoomUnderGirders(const std::vector<std::string>& more, double t = 36,
                                          const std::string& roof = "300") {
    std::vector<std::string> lines{Thick(t), "VELMWALL", "0,0", "600,0", "600,400", "0,400", "Zamknij"};
    lines.insert(lines.end(), more.begin(), more.end());
    const double h = t / 2;
    const std::string lo = Num(-h), hiX = Num(600 + h), hiY = Num(400 + h);
    for (const std::string& line :
         {std::string("VELMWALL3D"), std::string(""),
          "!dialog 109 edit 104 \"29\" edit 105 \"43\" edit 106 \"" + roof + "\" radio 1027 click 4",
          std::string("VELMHIPROOF"), lo + "," + lo, hiX + "," + lo, hiX + "," + hiY, lo + "," + hiY,
          std::string(""), std::string("VELMGIRDER"), "!pick 300," + Num(-h - 43), std::string(""),
          std::string("VELMVARW3D"), std::string("")})
        lines.push_back(line);
    return lines;
}

class RaisedSidesTest : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS"});
    }
    static std::vector<closed_model::Quad> Walls() {
        return closed_model::Select(closed_model::DrawingFaces(modelSpace()), [](const DrawnFace& f) {
            return f.layer.find("3DWALLS") != std::string::npos ||
                   f.layer.find("3DOPENINGS") != std::string::npos;
        });
    }
    // The open edges of the walls but those along their top and foot.
    static std::string OpenBelowTheTops() {
        const auto walls = Walls();
        if (walls.empty()) return "no wall faces";
        auto open = closed_model::OpenEdges(walls);
        std::erase_if(open,
                      [&](const closed_model::OpenEdge& e) { return cmdhouse::TopOrFoot(e, walls, 300); });
        return open.empty() ? "" : closed_model::Describe(open, 8);
    }
    // Whether a wall face in the plane y = `y` covers (x, y, z).
    static bool Covered(double x, double y, double z) {
        for (const closed_model::Quad& f : Walls()) {
            bool inPlane = true;
            for (const Point3& c : f) inPlane = inPlane && std::fabs(c.y - y) < 1e-6;
            if (!inPlane) continue;
            for (const auto& [a, b, c] : {std::array{f[0], f[1], f[2]}, std::array{f[0], f[2], f[3]}}) {
                const auto side = [&](const Point3& p, const Point3& q) {
                    return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x);
                };
                const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
                const bool area = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) > 1e-9;
                if (area && ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))) return true;
            }
        }
        return false;
    }
};

// The girders notch the raised south wall (on both sides, at their own
// heights); an annex wall standing out from under the roof's eaves meets
// the room's side at a lower top. Every step closes across the wall.
TEST_F(RaisedSidesTest, raised_walls_open_at_the_top_close_across_where_their_tops_step) {
    for (const auto& line : RoomUnderGirders({"!dialog 145 edit 1066 \"12\" edit 1067 \"12\" click 1073",
                                              "VELMWALL", "618,200", "800,200", ""}))
        push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
    EXPECT_EQ(OpenBelowTheTops(), "");
}

// A door 90 wide whose head (205) rises above where the outer side's top
// dips under a girder (about 201): the door runs from the floor into the
// notch, parting the side, and is cut out of it all the same.
TEST_F(RaisedSidesTest, a_door_rising_into_a_notch_of_the_raised_top_is_cut_out_of_its_side) {
    for (const auto& line : RoomUnderGirders({"VELMOBJECT", "P1", "!pick 300,-18", "100"})) push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
    // The door stands 428 to 518 along the outer side (y = -18), a notch
    // over it from 481.7 to 491.7.
    for (const double x : {440.0, 486.0, 510.0}) EXPECT_FALSE(Covered(x, -18, 100)) << x;
    for (const double x : {420.0, 530.0}) EXPECT_TRUE(Covered(x, -18, 100)) << x;
}

// A room whose walls are thicker than the largest wall thickness (75
// against 60): raised, with no top or foot, the notches round the girders
// still close across the wall between its inner corners (a girder lying
// over a corner runs along the crossing wall there, and is left).
TEST_F(RaisedSidesTest, a_wall_too_thick_for_a_top_still_closes_across_its_raised_steps) {
    for (const auto& line : RoomUnderGirders({}, 75)) push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
    const auto walls = Walls();
    int across = 0;
    for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls)) {
        if (cmdhouse::TopOrFoot(e, walls, 300)) continue;
        const bool run = std::min(e.a.x, e.b.x) > 37.5 + 1e-6 && std::max(e.a.x, e.b.x) < 562.5 - 1e-6;
        EXPECT_FALSE(run) << closed_model::Describe({e});
        across += run ? 0 : 1;
    }
    EXPECT_LE(across, 4);
}

// A window whose jambs stand in notches of the raised top (its head, 235,
// above the notches' floors): under a roof low enough that the top beside
// a notch stays under the head too (at 225), the window stands out of the
// wall there, which nothing closes, and the floor command says so once.
// Where the top rises past the head beside the notches (the roof at 300)
// the wall holds the jambs up to the head: closed, and nothing is said.
TEST_F(RaisedSidesTest, a_window_standing_out_of_a_notch_of_the_raised_top_is_named) {
    for (const char* roof : {"225", "300"}) {
        SCOPED_TRACE(roof);
        run({"_ERASE", "_ALL", ""});
        for (const auto& line : RoomUnderGirders({"VELMOBJECT", "F1", "!pick 300,-18", "57"}, 36, roof))
            push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        const std::string said = transcript().substr(transcript().rfind("VELMVARW3D"));
        const std::size_t at =
            said.find("Otwory wyższe niż ściana nad nimi nie są zamknięte ponad ścianą:\n  otwór przy ");
        if (std::string(roof) == "300") {
            EXPECT_EQ(at, std::string::npos) << said;
            EXPECT_EQ(OpenBelowTheTops(), "");
            continue;
        }
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find("Otwory wyższe", at + 1), std::string::npos) << said;
    }
}

// A room of thin walls meeting a little off square, a door from the inner
// corner of one wall, the foot of a girder lying over the corner a few
// units under the door's head: the crossing wall's inner side starts at
// the corner under the girder, below the head its jamb rises to. The
// stretch held at the head beside that jamb lies wholly past the
// crossing side's start, so that side keeps its own top there, and the
// step left open at the corner is named from that top: the walls stand
// open only at their tops, feet and named steps.
TEST_F(RaisedSidesTest, a_door_from_an_inner_corner_under_a_girders_foot_names_the_corners_step_whole) {
    for (const char* line :
         {"VELMSETVAR",
          "SQPAV",
          "0",
          "!dialog 145 edit 1066 \"5\" edit 1067 \"5\" click 1073",
          "VELMWALL",
          "0,147.861064",
          "571.638371,614.630356",
          "207.897323,1088.023903",
          "-363.741048,621.254610",
          "Zamknij",
          "VELMOBJECT",
          "P1",
          "!pick -27.004245,187.109137",
          "0",
          "VELMWALL3D",
          "",
          "!dialog 109 edit 104 \"38\" edit 105 \"23\" edit 106 \"300\" radio 1027 click 4",
          "VELMHIPROOF",
          "-0.413422,144.295921",
          "575.099535,614.228992",
          "208.310745,1091.589046",
          "-367.202212,621.655974",
          "",
          "VELMGIRDER",
          "!pick 301.890067,361.447169",
          "",
          "VELMVARW3D",
          ""})
        push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
    const std::vector<cmdhouse::NamedStep> steps = cmdhouse::NamedSteps(transcript());
    const auto walls = Walls();
    for (const closed_model::OpenEdge& e : closed_model::OpenEdges(walls))
        EXPECT_TRUE(cmdhouse::TopOrFoot(e, walls, 300) || cmdhouse::AtNamedStep(e, steps))
            << closed_model::Describe({e});
}

// Two storeys of a room whose west wall leans a hair off square (an acute
// corner), a door a tenth from the outer corner on each: the jamb runs
// across the west wall's outer face near the middle of its foot, so that
// face passes under the upper jamb's foot there without holding it. The
// foot is still a foot, and the walls stand open only at tops and feet.
TEST_F(RaisedSidesTest, a_jambs_foot_crossing_a_wall_face_near_its_middle_is_still_a_foot) {
    const std::vector<std::string> storey{
        Thick(18),    "VELMWALL", "0,0",         "600,0", "600,400",    "4.4,400", "Zamknij",
        "VELMOBJECT", "P1",       "!pick 40,-9", "0.1",   "VELMWALL3D", ""};
    for (const std::string& line : storey) push(line);
    push({"VELMSETVAR", "SQPAV", "300"});
    for (const std::string& line : storey) push(line);
    for (const char* line :
         {"!dialog 109 edit 104 \"49\" edit 105 \"59\" edit 106 \"600\" radio 1027 click 4", "VELMHIPROOF",
          "-9,-9", "609,-9", "609,409", "-4.6,409", "", "VELMSETVAR", "SQPAV", "0", "VELMVARW3D", "",
          "VELMSETVAR", "SQPAV", "300", "VELMVARW3D", ""})
        push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
    EXPECT_EQ(OpenBelowTheTops(), "");
}

// A door whose jamb stands right on a girder's side, the girder's foot
// under the head on the outer side and over it on the inner: beside the
// jamb the outer top is held at the head, and at the jamb it steps down to
// the foot and up again over the void, two steps at one point. The riser
// across the wall there rises from the head on the outer side, whichever
// side's step comes first (the room north or south of the wall), so the
// walls stand open only at their tops, feet and named steps, and the
// section's tops and feet take that riser in and close them.
TEST_F(RaisedClosedTest, with_the_tops_open_a_door_whose_jamb_stands_on_a_girders_side_closes_across_it) {
    ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", "0"}), RTNORM) << transcript();
    for (int house = 0; house < 4; ++house) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double y = house < 2 ? d : -d, eaves = house < 2 ? -18 : 18;
        run({"_ERASE", "_ALL", ""});
        ASSERT_EQ(run({Thick(36), "VELMWALL", At(0, 0), At(w, 0), At(w, y), At(0, y), "Zamknij",
                       "!dialog 109 edit 104 \"29\" edit 105 \"43\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF", At(-18, eaves), At(w + 18, eaves), At(w + 18, y - eaves),
                       At(-18, y - eaves), "", "VELMGIRDER", "!pick " + At(w / 2, eaves / 18 * 61), ""}),
                  RTNORM)
            << transcript();
        double g = 0.0;
        GirderForADoor(w, 36, g);
        if (HasFatalFailure()) return;
        // The jamb on the girder's east side (the door to its east) or on
        // its west side (the door to its west), typed to the millionth from
        // the corner of the inner side nearer the pick.
        const double jamb = house % 2 ? g + 10 : g - 90;
        char from[32];
        std::snprintf(from, sizeof from, "%.6f", jamb + 45 < w / 2 ? jamb - 18 : w - 18 - jamb - 90);
        SCOPED_TRACE(Num(w) + " " + Num(y) + " " + Num(g));
        const std::size_t start = transcript().size();
        ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(jamb + 45, -eaves), from, "VELMVARW3D", ""}), RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        ExpectOpenOnlyAtTopsAndNamedSteps(start);
        EXPECT_EQ(section_model::Open(modelSpace()), "");
    }
}

// A window in a room turned off the axes, its walls thicker than the
// largest wall thickness (85 against 60), under a floor slab laid on their
// outer faces and a steep hip roof whose girders cross the wall each a
// hair or two inside a jamb, their feet under the head on the outer side.
// The slab's edge runs along the outer side but for rounding, and crosses
// nothing there: the top beside each jamb stays at the head up to the
// girder's far side, so the window keeps its head between the girders and
// the section's tops and feet close the outer side round the void, with
// the tops on and off.
TEST_F(RaisedClosedTest, a_window_with_girders_just_inside_its_jambs_keeps_its_head_under_a_turned_slab) {
    ASSERT_EQ(run({"VELMSETVAR", "DISCMURO", "60"}), RTNORM) << transcript();
    // The room's outer corners, which both the slab and the roof follow.
    const std::vector<std::string> outer{"-23.923398,5.584440", "733.203323,304.507721",
                                         "557.668522,749.110390", "-199.458200,450.187109"};
    std::vector<std::string> lines{Thick(85),
                                   "VELMWALL",
                                   "0,60.722186",
                                   "678.065577,328.431119",
                                   "533.745123,693.972644",
                                   "-144.320454,426.263711",
                                   "Zamknij",
                                   "!dialog 152 click 4",
                                   "VELMFSLAB"};
    lines.insert(lines.end(), outer.begin(), outer.end());
    lines.insert(lines.end(),
                 {"", "", "!dialog 109 edit 104 \"50\" edit 105 \"57\" edit 106 \"300\" radio 1027 click 4",
                  "VELMHIPROOF"});
    lines.insert(lines.end(), outer.begin(), outer.end());
    lines.insert(lines.end(), {"", "VELMGIRDER", "!pick 375.571937,102.028607", ""});
    for (const bool tops : {false, true}) {
        SCOPED_TRACE(tops ? "tops drawn" : "tops open");
        run({"_ERASE", "_ALL", "", "VELMSETVAR", "CHIUSURA_SUP", tops ? "1" : "0"});
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 2) << transcript();
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick 415.229851,270.352707", "178.3", "VELMVARW3D", ""}), RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        EXPECT_EQ(section_model::Open(modelSpace(), tops), "");
    }
}

// A room closed by a curved wall under a hip roof that covers only part of
// the curve: where the eaves cross it the curved wall's top steps from the
// roof to its own height, on each side at its own angle, and each step is
// closed across the wall.
TEST_F(RaisedSidesTest, a_curved_wall_stepping_out_from_under_the_eaves_closes_across_its_steps) {
    for (const char* line : {"VELMWALLD",
                             "1000,0",
                             "1400,0",
                             "1400,300",
                             "Łuk",
                             "400",
                             "100",
                             "180",
                             "Zamknij",
                             "VELMWALL3D",
                             "",
                             "!dialog 109 edit 104 \"35\" edit 105 \"0\" edit 106 \"300\" radio 1027 click 4",
                             "VELMHIPROOF",
                             "900,-100",
                             "1500,-100",
                             "1500,330",
                             "900,330",
                             "",
                             "VELMVARW3D",
                             ""})
        push(line);
    ASSERT_EQ(run({}), RTNORM) << transcript();
    EXPECT_EQ(OpenBelowTheTops(), "");
}

// The faces round a riser of a curved wall raised under a hip roof, its
// top open: a hip crosses the side a fiftieth of a unit past the strip
// line where the top steps, from a flat below it or to one above it. The
// piece of top between them, barely longer than the reach a face's span
// is taken with, is still a top: the faces at its ends stand beside it.
TEST(RaisedSideTops, a_piece_of_sloped_top_a_fiftieth_long_is_still_a_top) {
    const Point3 inner{-482.855, 696.508, 0}, p{-493.1, 685.552, 580.615}, q{-493.088, 685.565, 580.62},
        west{-503.019, 674.3, 0}, outer{-492.709, 694.756, 0};
    const auto at = [](Point3 c, double z) { return Point3{c.x, c.y, z}; };
    for (const double flat : {575.0, 600.0}) {
        const double low = std::min(flat, p.z), high = std::max(flat, p.z);
        const std::vector<closed_model::Quad> walls{
            {at(inner, 535), at(p, 535), p, at(inner, 535)},
            {at(inner, 535), p, q, at(inner, 535)},
            {at(inner, 535), q, at(inner, 584.334), at(inner, 535)},
            {at(p, 535), at(west, 535), at(west, flat), at(p, 535)},
            {at(p, 535), at(west, flat), at(p, flat), at(p, 535)},
            {at(p, low), at(outer, low), at(outer, high), at(p, high)}};
        EXPECT_TRUE(cmdhouse::TopOrFoot({p, q, 1}, walls, 300)) << flat;
    }
}

}  // namespace
