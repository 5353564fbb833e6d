// Sections of houses drawn at random with the module's own commands
// (command_house.h), cut at seeded planes, at random and through what
// stands in the walls, and judged as the fixed houses are
// (section_judge_fixture.h); the command houses with the architects'
// shapes are also judged closed. The views of them that once broke the
// limits are kept as fixed cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "host/ui/driver.h"
#include "settings/floors.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "store/velm_setup.h"
#include "tests/visual/command_house.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/random_house.h"
#include "tests/visual/section_judge_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

using section_judge::kPi;
using section_judge::Plane;
using section_judge::RandomHouses;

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
                                                           {33818, "through a corner 0"},
                                                           {50916, "off a face (ROOFSLAB 17) 0"}};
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

// A room raised under a hip roof, a 12-thick partition drawn from inside
// it to the west wall's inner side at 7 degrees: the partition's sides end
// farther apart along that side than faces merge across, so the side is
// split where the partition covers it while the outer side runs on whole.
// Cut a hair and a degree off the west wall's inner side, beyond the
// partition's end, either way, the wall is capped whole.
TEST_F(CommandHouses, a_wall_split_by_a_partition_at_a_shallow_slant_is_capped_off_its_side) {
    const double t = 8, along = 50 / std::tan(7 * kPi / 180);
    ASSERT_EQ(RunLines({"!dialog 1016 page 0 edit 1001 \"300\" ok",
                        "VELMFLOOROPTIONS",
                        typed::Thick(t),
                        "VELMWALL",
                        typed::At(0, 0),
                        typed::At(500, 0),
                        typed::At(500, 600),
                        typed::At(0, 600),
                        "Zamknij",
                        typed::Thick(12),
                        "VELMWALL",
                        typed::At(t / 2 + 50, 60),
                        typed::At(t / 2, 60 + along),
                        "",
                        "!dialog 109 edit 104 \"30\" edit 105 \"30\" edit 106 \"300\" radio 1027 click 4",
                        "VELMHIPROOF",
                        typed::At(-t / 2, -t / 2),
                        typed::At(500 + t / 2, -t / 2),
                        typed::At(500 + t / 2, 600 + t / 2),
                        typed::At(-t / 2, 600 + t / 2),
                        "",
                        "VELMVARW3D",
                        ""}),
              RTNORM)
        << transcript();
    std::vector<Face3D> faces = Faces();
    const std::string open = section_model::Open(modelSpace());
    EXPECT_EQ(open, "");
    if (open.empty()) {
        const std::vector<Face3D> caps = section_model::TakenIn(modelSpace());
        faces.insert(faces.end(), caps.begin(), caps.end());
    }
    const std::vector<judge::Solid> model = judge::DrawingSolids(faces, modelSpace());
    std::vector<Plane> planes;
    for (const double degrees : {0.0062, 0.79})
        for (const double turn : {-1.0, 1.0}) {
            Plane p{{t / 2, 553, 0}, (turn * degrees - 90) * kPi / 180, false, "off the west wall's side"};
            planes.push_back(p);
            p.angle += kPi;
            planes.push_back(p);
        }
    Hold(Run(planes, model));
    Clear();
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

}  // namespace
