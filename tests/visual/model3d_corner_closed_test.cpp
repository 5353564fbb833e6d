// The walls' model stays closed where an opening's jamb meets another
// wall's thickness: doors and windows 0 to a wall's thickness and more
// from an inner or an outer corner, at either end of the wall, and
// partitions ending in an opening's gap, square or aslant, or over one of
// its jambs, by an outer corner too, two doors by one corner, an opening
// right at an outer corner off square, a window overlapping a door's gap
// or a door's jamb at an outer corner, and a partition along a wall
// within the largest wall thickness of it;
// with the walls' tops on and off, made level or raised under a roof. The
// rooms are drawn with the module's commands from seeded random sizes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/model3d_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

// The point (px, py) turned `spin` radians round the origin, as typed at
// a point prompt.
std::string TurnedPoint(double spin, double px, double py) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", px * std::cos(spin) - py * std::sin(spin),
                  px * std::sin(spin) + py * std::cos(spin));
    return text;
}

using typed::At;
using typed::Num;
using typed::Thick;

class CornerClosedTest : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS"});
    }
    // How the walls are made: their tops on or off, level or raised under a
    // hip roof over the room's outer faces.
    struct Making {
        bool tops, raised;
    };
    static std::string Name(const Making& m) {
        return std::string(m.tops ? "tops on" : "tops off") + (m.raised ? ", raised" : ", level");
    }
    // A room w x d of walls t thick on their axes.
    static void Room(double w, double d, double t) {
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(0, d), "Zamknij"}), RTNORM)
            << transcript();
    }
    // The walls made in 3D as `m` says, the roof they are raised under made
    // first (`slope` steep, or at random when 0); `at` types the roof's
    // corners (a turned room's turned).
    void Make(const Making& m, double w, double d, double t,
              const std::function<std::string(double, double)>& at = At, double slope = 0.0) {
        SetSettingInt(SetupVar::CHIUSURA_SUP, m.tops ? 1 : 0);
        std::vector<std::string> lines{"VELMWALL3D", ""};
        if (m.raised)
            lines = {"!dialog 109 edit 104 \"" + Num(slope > 0 ? slope : std::round(Uniform(25, 45))) +
                         "\" edit 105 \"20\" edit 106 \"300\" radio 1027 click 4",
                     "VELMHIPROOF",
                     at(-t / 2, -t / 2),
                     at(w + t / 2, -t / 2),
                     at(w + t / 2, d + t / 2),
                     at(-t / 2, d + t / 2),
                     "",
                     "VELMVARW3D",
                     ""};
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        if (m.raised) {
            ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 1) << transcript();
        }
    }
    // The 600 x 400 room, its opening 250 from the south wall's inner
    // corner, a partition drawn from `from` to `to`, made and checked closed.
    void PartitionByOpening(const Making& m, double t, const std::string& object, double partition,
                            const std::string& from, const std::string& to) {
        Room(600, 400, t);
        if (HasFatalFailure()) return;
        ASSERT_EQ(run({"VELMOBJECT", object, "!pick " + At(100, t / 2), "250", Thick(partition), "VELMWALL",
                       from, to, ""}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        Make(m, 600, 400, t);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Open(m, t), "");
    }

    // The open edges of the walls as the judge reads them: the drawn faces
    // alone with the tops on, with the tops and feet the section takes in
    // with them off or where the walls, `t` thick, are too thick for a
    // drawn top; empty when they close.
    static std::string Open(const Making& m, double t = 0.0) {
        if (!m.tops) return section_model::Open(modelSpace());
        if (t > SettingReal(SetupVar::DISCMURO)) return section_model::Open(modelSpace(), true);
        const auto open = closed_model::OpenEdges(section_model::detail::WallFaces(modelSpace()));
        return open.empty() ? "" : closed_model::Describe(open, 8);
    }
    // A room w x d of walls t thick, its west wall `skew` aslant, a door s
    // from the south wall's outer corner at the acute end, and an annex
    // `annex` thick out of that wall's outer face, its wall ending on it e
    // along the face from the corner: made and checked closed.
    void DoorAndAnnexClosed(const Making& m, double w, double d, double t, double skew, double s, double e,
                            double annex) {
        const double vx = skew / std::hypot(skew, d), vy = d / std::hypot(skew, d);
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij"}), RTNORM)
            << transcript();
        const double cx = -t / 2 * (1 + vx) / vy, pick = cx + t * (1 + vx) / vy + s + 45;
        ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(pick, -t / 2), Num(s)}), RTNORM) << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        const double out = Uniform(150, 250), along = Uniform(150, 250);
        const double x0 = cx + e * vx, y0 = -t / 2 + e * vy, nx = -vy * out, ny = vx * out;
        ASSERT_EQ(
            run({Thick(annex), "VELMWALL", At(x0, y0), At(x0 + nx, y0 + ny),
                 At(x0 + nx + vx * along, y0 + ny + vy * along), At(x0 + vx * along, y0 + vy * along), ""}),
            RTNORM)
            << transcript();
        Make(m, w, d, t);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Open(m, t), "");
    }

    // A room w x d of walls t thick, its west wall `skew` aslant, a door
    // `south` and one `west` from the outer corner where those two walls
    // meet, each on its wall's outer face: made (under a roof `slope`
    // steep, see Make) and checked closed.
    void TwoDoorsByOneCorner(const Making& m, double w, double d, double t, double skew, double south,
                             double west, double slope = 0.0) {
        SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                     Num(skew) + " aslant, doors " + Num(south) + " and " + Num(west) + " from the corner");
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij"}), RTNORM)
            << transcript();
        // The west wall's outer face runs from the outer corner, where it
        // meets the south wall's outer face, along the wall.
        const double length = std::hypot(skew, d), vx = skew / length, vy = d / length;
        const double cx = -t / 2 * (1 + vx) / vy, at = t + 60;
        ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(cx + at, -t / 2), Num(south), "VELMOBJECT", "P1",
                       "!pick " + At(cx + vx * at, -t / 2 + vy * at), Num(west)}),
                  RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
        Make(m, w, d, t, At, slope);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Open(m, t), "");
    }

    static std::vector<Making> Makings() {
        return {{true, false}, {false, false}, {true, true}, {false, true}};
    }

    // A coordinate finer than a typed number's tenth: a face a hair from a
    // jamb.
    static std::string Fine(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", v);
        return text;
    }

    std::mt19937 rng{20261213};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    }
};

// A door or a window on the south wall 0 to the wall's thickness and 10
// more from an end of its inner face (an inner corner: the jamb on the
// outer face stands inside the crossing wall's thickness) or of its outer
// face (the jamb on the inner face does), at either end, a few tenths
// among them: every jamb, sill and head is closed and every side holes
// the opening however near the corner it stands.
TEST_F(CornerClosedTest, openings_near_a_corner_leave_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 16; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({10.0, 12.0, 20.0, 30.0, 44.0});
            // Right at the corner each way first, for a door and a window.
            const bool inner = k % 2 == 0, fromStart = k % 4 < 2;
            const double distance = k < 8    ? 0.0
                                    : k < 12 ? Pick({0.3, t / 2, t, t + 10})
                                             : std::round(Uniform(0, t + 10) * 10) / 10;
            const std::string object =
                k < 8 ? (k < 4 ? "P1" : "F1") : Pick({std::string("P1"), std::string("F1")});
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, " + object +
                         " " + Num(distance) + " from the " + (fromStart ? "west" : "east") + " end of the " +
                         (inner ? "inner" : "outer") + " face");
            Room(w, d, t);
            if (HasFatalFailure()) return;
            // Picked where the wall's other face stands opposite, past the
            // crossing wall; the distance is typed from the nearer end.
            const double y = inner ? t / 2 : -t / 2, at = std::max(distance + 45, t + 15);
            const double x = fromStart ? -y + at : w + y - at;
            ASSERT_EQ(run({"VELMOBJECT", object, "!pick " + At(x, y), Num(distance)}), RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m), "");
        }
}

// A partition ending on the south wall's inner face where a door or a
// window stands, in walls as thick as it to many times thicker (thicker
// than the largest wall thickness too, closed then by the section's tops
// and feet): inside its gap, square to the wall or aslant (its end then
// stands partly in the opening's void), or over one of its jambs (the
// wall's inner side then parts at the partition, the jamb beyond either
// piece's end); and square with a face a hair to a few units from a jamb,
// either side of it, the partition in the gap, over the jamb or beside the
// opening (the side's piece beyond the partition keeps that sliver of the
// opening or of the wall): the jamb, the partition's end and its foot
// close.
TEST_F(CornerClosedTest, a_partition_ending_in_an_openings_gap_or_over_its_jamb_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 28; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double t = Pick({12.0, 20.0, 30.0, 44.0, 56.0, 75.0, 85.0});
            const double partition = Pick({8.0, 9.0, 12.0, 13.0, 20.0});
            // Each way of ending, for a door and a window; by a jamb, each
            // jamb, each side of it and each side of the face.
            const int b = k - 12;
            const std::string object = (k < 12 ? k < 6 : b < 8) ? "P1" : "F1";
            // The opening runs 90 from 250 along the inner face; the
            // partition's axis meets the face within the gap, or where its
            // thickness straddles the near or the far jamb, or a face of it
            // stands `near` from a jamb: into the gap (negative) or away.
            const double jamb0 = t / 2 + 250, jamb1 = jamb0 + 90;
            const bool byJamb = k >= 12, overJamb = !byJamb && k % 3 == 2;
            const double off = Uniform(-partition / 2 + 0.5, partition / 2 - 0.5);
            const double near =
                Pick({0.02, 0.3, 0.94, std::round(Uniform(1, 5) * 10) / 10}) * (b / 2 % 2 ? 1 : -1);
            const double away = k % 2 ? 1 : -1, inGap = b / 4 % 2 ? 1 : -1;
            const double x = byJamb ? (k % 2 ? jamb1 : jamb0) + away * near + inGap * away * partition / 2
                             : !overJamb ? std::round(Uniform(jamb0 + 15, jamb1 - 15) * 10) / 10
                                         : std::round(((k % 2 ? jamb1 : jamb0) + off) * 10) / 10;
            const double turn =
                overJamb || byJamb ? 90 : (k % 3 == 0 ? 90 : std::round(Uniform(60, 85)) * Pick({-1, 1}));
            const double rad = (turn < 0 ? 180 + turn : turn) * 3.14159265358979 / 180;
            const double sx = x + 200 * std::cos(rad), sy = t / 2 + 200 * std::sin(rad);
            const bool fromWall = byJamb ? Pick({true, false}) : k % 2 == 0;
            SCOPED_TRACE(Name(m) + ": " + Num(t) + " thick, partition " + Num(partition) + " at " + Fine(x) +
                         " turned " + Num(turn) + ", " + object);
            const std::string end = Fine(x) + "," + Num(t / 2), start = Fine(sx) + "," + Num(sy);
            PartitionByOpening(m, t, object, partition, fromWall ? end : start, fromWall ? start : end);
            if (HasFatalFailure()) return;
        }
}

// A window or a door 0.3 to a wall's thickness from the corner of its outer
// face, so that its jamb on the inner face stands inside the crossing
// wall's thickness, and a partition ending on the inner face in its gap,
// square or aslant, the room turned any way: the inner side parts at the
// partition, and each piece closes only what it bares of the opening (the
// crossing wall's stretch from the jamb, the partition's end), never the
// gap itself.
TEST_F(CornerClosedTest, a_partition_ending_in_the_gap_of_an_opening_by_an_outer_corner_leaves_it_open) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({20.0, 30.0, 44.0, 46.0, 56.0}), partition = Pick({6.0, 8.0, 12.0});
            const double distance = std::round(Uniform(0.3, t - 0.3) * 10) / 10;
            const std::string object = k % 2 ? "F1" : "P1";
            // The opening runs 90 from its jamb on the outer face; the
            // partition's axis meets the inner face within the gap, past
            // the crossing wall.
            const double jamb0 = -t / 2 + distance, jamb1 = jamb0 + 90;
            const double x =
                std::round(Uniform(t / 2 + partition / 2 + 2, jamb1 - partition / 2 - 2) * 10) / 10;
            // Aslant, it leans away from the corner where leaning towards
            // it would run it into the crossing wall.
            const double lean = std::round(Uniform(60, 85));
            const double turn = k % 4 < 2 ? 90
                                : x - 200 * std::cos(lean * 3.14159265358979 / 180) < t / 2 + partition + 10
                                    ? lean
                                    : lean * Pick({-1, 1});
            const double rad = (turn < 0 ? 180 + turn : turn) * 3.14159265358979 / 180;
            const double spin = std::round(Uniform(0, 360) * 10) / 10 * 3.14159265358979 / 180;
            const auto at = [spin](double px, double py) { return TurnedPoint(spin, px, py); };
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, turned " +
                         Num(spin * 180 / 3.14159265358979) + ", " + object + " " + Num(distance) +
                         " from the outer corner, partition " + Num(partition) + " at " + Num(x) +
                         " turned " + Num(turn));
            ASSERT_EQ(run({Thick(t), "VELMWALL", at(0, 0), at(w, 0), at(w, d), at(0, d), "Zamknij"}), RTNORM)
                << transcript();
            ASSERT_EQ(
                run({"VELMOBJECT", object, "!pick " + at(t / 2 + 60, -t / 2), Num(distance), Thick(partition),
                     "VELMWALL", at(x, t / 2), at(x + 200 * std::cos(rad), t / 2 + 200 * std::sin(rad)), ""}),
                RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, w, d, t, at);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// A partition a hair aslant, its far end a hundredth to five hundredths off
// square (as a far end typed to a tenth leaves it), ending on the inner
// face with a face 0 to 2 from either jamb of a door or a window, either
// side of it: its corner on the wall stands a thousandth or so off the
// wall's face line, and the partition's end, the jamb and the section's
// tops and feet still close.
TEST_F(CornerClosedTest, a_partition_a_hair_aslant_ending_by_a_jamb_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 32; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double t = Pick({12.0, 20.0, 30.0, 44.0});
            const double partition = Pick({8.0, 9.0, 12.0, 13.0});
            const std::string object = k % 16 < 8 ? "P1" : "F1";
            const double jamb0 = t / 2 + 250, jamb1 = jamb0 + 90;
            const double away = k % 2 ? 1 : -1, inGap = k / 2 % 2 ? 1 : -1;
            const double near =
                Pick({0.0, 0.02, 0.3, std::round(Uniform(0.5, 2) * 100) / 100}) * Pick({-1, 1});
            const double x = (k % 2 ? jamb1 : jamb0) + away * near + inGap * away * partition / 2;
            const double skew = std::round(Uniform(1, 5)) / 100 * (k / 4 % 2 ? 1 : -1);
            const std::string end = Fine(x) + "," + Num(t / 2),
                              start = Fine(x + skew) + "," + Num(t / 2 + 200);
            const bool fromWall = Pick({true, false});
            SCOPED_TRACE(Name(m) + ": " + Num(t) + " thick, partition " + Num(partition) + " from " + end +
                         " to " + start + ", " + object);
            PartitionByOpening(m, t, object, partition, fromWall ? end : start, fromWall ? start : end);
            if (HasFatalFailure()) return;
        }
}

// The corners of the walls' upright faces (sides, reveals, ends) closer
// in plan than a hundred-thousandth yet farther apart than a billionth
// (the hair behind the plane the judge cuts at), named; empty when none.
// A plane through one of them cuts the faces at the other as if they
// stood a step apart.
std::string UprightCornersApart(const std::vector<ZcDbObjectId>& modelSpace) {
    std::vector<Point3> corners;
    for (const closed_model::Quad& q : section_model::detail::WallFaces(modelSpace)) {
        // Upright: its normal (by Newell's sums) level.
        double nx = 0.0, ny = 0.0, nz = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            const Point3 &a = q[i], &b = q[(i + 1) % 4];
            nx += (a.y - b.y) * (a.z + b.z), ny += (a.z - b.z) * (a.x + b.x), nz += (a.x - b.x) * (a.y + b.y);
        }
        if (std::fabs(nz) <= 1e-6 * std::hypot(nx, ny)) corners.insert(corners.end(), q.begin(), q.end());
    }
    std::sort(corners.begin(), corners.end(), [](const Point3& a, const Point3& b) { return a.x < b.x; });
    std::string out;
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size() && corners[j].x - corners[i].x < 1e-5; ++j) {
            const double d = std::hypot(corners[j].x - corners[i].x, corners[j].y - corners[i].y);
            if (d > 1e-9 && d < 1e-5 && out.size() < 400) {
                char text[128];
                std::snprintf(text, sizeof text, "(%.9f, %.9f) %.2g apart; ", corners[i].x, corners[i].y, d);
                out += text;
            }
        }
    return out;
}

// A partition ending in the gap of a door or a window, a hair off square
// (its far end typed a ten-thousandth or so aside, as a drawing's rounded
// coordinates leave it): its sides' ends stand a millionth off the wall's
// face line. The wall's side leaves the junction out and its end is bared
// on that line, and the partition's sides end there too, so every upright
// face meeting at the corner has the one corner: a section through it cuts
// them alike.
TEST_F(CornerClosedTest, a_partition_ending_a_hair_off_square_in_an_openings_gap_shares_its_corners) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double t = Pick({20.0, 30.0, 44.0, 70.0});
            const double partition = Pick({8.0, 12.0, 16.0});
            const std::string object = k % 4 < 3 ? "P1" : "F1";
            const double jamb0 = t / 2 + 250, jamb1 = jamb0 + 90;
            const double x = std::round(Uniform(jamb0 + 15, jamb1 - 15) * 10) / 10;
            const double skew = std::round(Uniform(1, 2)) / 10000 * (k % 2 ? 1 : -1);
            const std::string end = Fine(x) + "," + Num(t / 2),
                              start = Fine(x + skew) + "," + Num(t / 2 + 200);
            SCOPED_TRACE(Name(m) + ": " + Num(t) + " thick, partition " + Num(partition) + " from " + end +
                         " to " + start + ", " + object);
            PartitionByOpening(m, t, object, partition, k / 2 % 2 ? end : start, k / 2 % 2 ? start : end);
            if (HasFatalFailure()) return;
            EXPECT_EQ(UprightCornersApart(modelSpace()), "");
        }
}

// A door or a window a wall's thickness from the corner of its outer face,
// in a room turned any way (its corners a hair off square, as typed
// coordinates leave them): its jamb on the inner face lands a hair off the
// inner corner, the piece of the inner face between them too short to
// keep. The crossing wall's side, the jamb and the side the opening parts
// meet in one corner, so a section through it cuts them alike.
TEST_F(CornerClosedTest, an_opening_a_walls_thickness_from_an_outer_corner_shares_the_inner_corner) {
    for (const Making& m : Makings())
        for (int k = 0; k < 4; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({6.0, 12.0, 20.0, 44.0, 70.0});
            const std::string object = k % 2 ? "F1" : "P1";
            const double spin = std::round(Uniform(0, 360) * 1000) / 1000 * std::numbers::pi / 180;
            const auto at = [spin](double px, double py) { return TurnedPoint(spin, px, py); };
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, turned " +
                         Fine(spin * 180 / std::numbers::pi) + ", " + object);
            ASSERT_EQ(run({Thick(t), "VELMWALL", at(0, 0), at(w, 0), at(w, d), at(0, d), "Zamknij"}), RTNORM)
                << transcript();
            ASSERT_EQ(run({"VELMOBJECT", object, "!pick " + at(t / 2 + 60, -t / 2), Num(t)}), RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, w, d, t, at);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
            EXPECT_EQ(UprightCornersApart(modelSpace()), "");
        }
}

// A partition aslant, its axis ending on the inner face over a jamb of a
// door or a window, square at its end: one corner stands a little into the
// room and the other into the wall, so the end crosses the jamb's line
// inside the opening's gap and meets no wall. It ends free, its end face
// whole, and its foot (and the storey's above) keeps the tip in the gap.
TEST_F(CornerClosedTest, a_partition_aslant_ending_free_across_a_jamb_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 12; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double t = Pick({20.0, 30.0, 44.0, 50.0});
            const double partition = Pick({8.0, 9.0, 12.0, 13.0});
            const std::string object = k % 4 < 3 ? "P1" : "F1";
            const double jamb0 = t / 2 + 250, jamb1 = jamb0 + 90;
            const double turn = std::round(Uniform(70, 86)) * (k % 2 ? 1 : -1);
            const double rad = (turn < 0 ? 180 + turn : turn) * 3.14159265358979 / 180;
            // The jamb between the end's two corners along the face.
            const double reach = partition / 2 * std::fabs(std::sin(rad));
            const double x = (k / 2 % 2 ? jamb1 : jamb0) + Uniform(-0.7, 0.7) * reach;
            const double sx = x + 200 * std::cos(rad), sy = t / 2 + 200 * std::sin(rad);
            SCOPED_TRACE(Name(m) + ": " + Num(t) + " thick, partition " + Num(partition) + " at " + Fine(x) +
                         " turned " + Num(turn) + ", " + object);
            PartitionByOpening(m, t, object, partition, Fine(x) + "," + Num(t / 2),
                               Fine(sx) + "," + Fine(sy));
            if (HasFatalFailure()) return;
        }
}

// Two doors by one outer corner of a room, one on each wall meeting there,
// each 0 to the walls' thickness from the corner of its outer face, in
// walls thin or thicker than the largest wall thickness, the corner square
// or obtuse: the two gaps overlap inside the corner, each door closing its
// own gap whole, and the column left between the two keeps its foot, so
// the drawn walls and the section's model close.
TEST_F(CornerClosedTest, two_doors_by_one_corner_leave_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = k % 4 == 0 ? Pick({20.0, 30.0, 44.0}) : Pick({62.0, 67.0, 75.0, 85.0});
            const double skew = k % 2 ? -std::round(Uniform(40, 150)) : 0.0;
            const double south = std::round(Uniform(0, t - 1) * 10) / 10,
                         west = std::round(Uniform(0, t - 1) * 10) / 10;
            TwoDoorsByOneCorner(m, w, d, t, skew, south, west);
            if (HasFatalFailure()) return;
        }
}

// The same two doors by an obtuse corner of walls too thick for a drawn
// top, the door on the south wall with its jamb a hair from the inner
// corner and the one on the west wall reaching past that corner: the west
// wall's inner side keeps the west door's void cut out, with the tops on
// under a roof or off, so the section's model closes round both gaps.
TEST_F(CornerClosedTest,
       a_doors_jamb_a_hair_from_an_inner_corner_another_door_reaches_past_leaves_it_closed) {
    struct Case {
        Making m;
        double w, d, t, skew, south, west, slope;
    };
    for (const Case& c : {Case{{true, true}, 662, 475, 67, -147, 49.4, 1.4, 27},
                          Case{{false, false}, 662, 475, 67, -147, 49.4, 1.4, 0}}) {
        run({"_ERASE", "_ALL", ""});
        TwoDoorsByOneCorner(c.m, c.w, c.d, c.t, c.skew, c.south, c.west, c.slope);
        if (HasFatalFailure()) return;
    }
}

// A door by an acute outer corner, 0 to 60 from the corner of its outer
// face, in walls 40 to 90 thick (thicker than the largest wall thickness
// too), now and then with a thin annex against the crossing wall's outer
// face beside it: near the corner the door's jamb and its far side run on
// past the crossing wall's outer face and close a small prism outside the
// walls with it, whose foot the drawn feet and the section's hold.
TEST_F(CornerClosedTest, a_door_by_an_acute_corner_running_past_the_crossing_wall_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            double t = 0.0, skew = 0.0, vx = 0.0, vy = 1.0, s = 0.0;
            // The door, 90 wide, reaches past the inner corner into the room
            // by 10 at least.
            do {
                t = Pick({40.0, 48.0, 55.0, 62.0, 70.0, 85.0});
                skew = std::round(Uniform(60, 200));
                vx = skew / std::hypot(skew, d), vy = d / std::hypot(skew, d);
                // The jamb's far end stands past the crossing wall up to
                // that far from the corner.
                const double past = t * vx / vy;
                s = std::round(Uniform(0, k % 2 ? 60.0 : std::min(past, 60.0)) * 10) / 10;
            } while (t * (1 + vx) / vy > s + 80);
            const bool annex = k % 4 == 3;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, a door " + Num(s) + " from the corner" +
                         (annex ? ", an annex beside it" : ""));
            ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij"}),
                      RTNORM)
                << transcript();
            const double cx = -t / 2 * (1 + vx) / vy;
            // Picked where the inner face stands opposite, past the inner
            // corner.
            const double pick = cx + t * (1 + vx) / vy + s + 45;
            ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(pick, -t / 2), Num(s)}), RTNORM) << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            if (annex) {
                // Three walls 7 thick out of the crossing wall's outer face,
                // the last ending on it: the annex's wall along it stands
                // half in the crossing wall.
                const double e = t / vy + Uniform(-3, 20), out = Uniform(150, 250), along = Uniform(150, 250);
                const double x0 = cx + e * vx, y0 = -t / 2 + e * vy, nx = -vy * out, ny = vx * out;
                ASSERT_EQ(run({Thick(7), "VELMWALL", At(x0, y0), At(x0 + nx, y0 + ny),
                               At(x0 + nx + vx * along, y0 + ny + vy * along),
                               At(x0 + vx * along, y0 + vy * along), ""}),
                          RTNORM)
                    << transcript();
            }
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// The same door by an acute outer corner, its jamb and far side running
// on past the crossing wall's outer face, and an annex out of that face
// whose wall ending on it stands across them, its face nearer the corner
// between the jamb and the far side: the gap takes that wall's tip at its
// foot as it takes the crossing wall's, so the drawn walls close round it.
TEST_F(CornerClosedTest, a_door_by_an_acute_corner_running_into_an_annexs_wall_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 4; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({40.0, 48.0, 55.0}), annex = Pick({7.0, 20.0, 30.0, 40.0});
            const double skew = std::round(Uniform(100, 200)), vx = skew / std::hypot(skew, d),
                         vy = d / std::hypot(skew, d);
            // The jamb meets the crossing wall's outer face `jamb` from its
            // outer corner, the far side `far`; the annex's wall's face
            // nearer the corner falls between them.
            const double s = std::round(Uniform(0, t * vx / vy / 2) * 10) / 10;
            const double jamb = s / vx, far = t / vy, e = Uniform(jamb + 1, far - 1) + annex / 2;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, a door " + Num(s) + " from the corner, an annex " +
                         Num(annex) + " thick " + Num(e) + " along the outer face");
            DoorAndAnnexClosed(m, w, d, t, skew, s, e, annex);
            if (HasFatalFailure()) return;
        }
}

// The same door by an acute outer corner in walls thicker than the largest
// wall thickness, with an annex whose wall ends on the crossing wall's
// outer face wholly between the jamb and the far side: where that wall's
// sides run on whole from the face, the jamb running on through its tip,
// the section's feet take the tip in the gap, as the drawn feet do beside
// a wall that holds a plan; with the tops on, the annex's drawn foot
// takes it too, though the thick walls beside it get no drawn top or foot.
TEST_F(CornerClosedTest, a_door_by_an_acute_corner_in_too_thick_walls_takes_the_annexs_tip_from_its_foot) {
    SetSettingReal(SetupVar::DISCMURO, 60.0);
    for (const Making& m : Makings())
        for (int k = 0; k < 6; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({66.0, 71.0, 78.0}), annex = Pick({7.0, 8.0, 12.0});
            const double skew = std::round(Uniform(100, 200)), vx = skew / std::hypot(skew, d),
                         vy = d / std::hypot(skew, d);
            const double s = std::round(Uniform(0, 5) * 10) / 10;
            const double jamb = s / vx, far = t / vy, e = Uniform(jamb + 1, far - annex - 1) + annex / 2;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, a door " + Num(s) + " from the corner, an annex " +
                         Num(annex) + " thick " + Num(e) + " along the outer face");
            DoorAndAnnexClosed(m, w, d, t, skew, s, e, annex);
            if (HasFatalFailure()) return;
        }
}

// The same door by an acute outer corner in walls 40 to 58 thick, with a
// room of walls thicker than the largest wall thickness elsewhere on the
// floor: that room alone is left to the section's tops and feet, and the
// prism the door closes past the crossing wall's outer face keeps its
// drawn foot, so the drawn walls round the door close by themselves.
TEST_F(CornerClosedTest, a_door_by_an_acute_corner_keeps_its_foot_beside_a_room_too_thick_for_one) {
    SetSettingReal(SetupVar::DISCMURO, 60.0);
    for (const Making& m : {Making{true, false}, Making{true, true}})
        for (int k = 0; k < 6; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({40.0, 48.0, 54.0, 58.0}), thick = Pick({70.0, 82.0, 90.0});
            const double skew = std::round(Uniform(100, 200)), vx = skew / std::hypot(skew, d),
                         vy = d / std::hypot(skew, d);
            // Near enough that the jamb's far end stands past the crossing
            // wall.
            const double s = std::round(Uniform(0, std::min(t * vx / vy, 20.0)) * 10) / 10;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, a door " + Num(s) + " from the corner, a room " + Num(thick) +
                         " thick");
            const double far = w + 1500;
            ASSERT_EQ(
                run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij", Thick(thick),
                     "VELMWALL", At(far, 0), At(far + 400, 0), At(far + 400, 300), At(far, 300), "Zamknij"}),
                RTNORM)
                << transcript();
            const double cx = -t / 2 * (1 + vx) / vy, pick = cx + t * (1 + vx) / vy + s + 45;
            ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(pick, -t / 2), Num(s)}), RTNORM) << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, far + 400, d, t);
            if (HasFatalFailure()) return;
            auto open = closed_model::OpenEdges(section_model::detail::WallFaces(modelSpace()));
            std::erase_if(open, [&](const closed_model::OpenEdge& e) { return e.a.x > far - 200; });
            EXPECT_EQ(open.empty() ? "" : closed_model::Describe(open, 8), "");
            EXPECT_EQ(section_model::Open(modelSpace(), true), "");
        }
}

// The same door by an acute outer corner, with a room west of it closed by
// a flat arc: the circle of that curved wall takes in the corner, far from
// the wall's own band, so the prism the door closes past the crossing
// wall's outer face keeps its foot, drawn and in the section's model.
TEST_F(CornerClosedTest, a_door_by_an_acute_corner_inside_a_far_curved_walls_circle_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 3; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({40.0, 48.0, 51.0}), skew = std::round(Uniform(100, 200));
            const double vx = skew / std::hypot(skew, d), vy = d / std::hypot(skew, d);
            const double s = std::round(Uniform(0, std::min(t * vx / vy, 20.0)) * 10) / 10;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, a door " + Num(s) + " from the corner");
            // The arc 400 across rising 10 on the room's south side: its
            // centre some 1850 north of it, 2000 from the arc, and the
            // corner of the first room 1930 from there.
            ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij",
                           Thick(17), "VELMWALL", At(-300, 150), At(-700, 150), At(-700, -150), "Łuk", "400",
                           "10", "0", "Zamknij"}),
                      RTNORM)
                << transcript();
            const double cx = -t / 2 * (1 + vx) / vy, pick = cx + t * (1 + vx) / vy + s + 45;
            ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(pick, -t / 2), Num(s)}), RTNORM) << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// A door by an acute outer corner in walls thicker than the largest wall
// thickness, 0 to 30 from the corner of its outer face and so near that
// its whole cut on the inner face lies past the inner corner, inside the
// crossing wall: nothing of the inner side holds it, and the door's far
// side is closed from jamb to jamb, so the drawn walls and the section's
// tops and feet close.
TEST_F(CornerClosedTest, a_door_wholly_inside_an_acute_corner_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 6; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            // The inner corner stands `inner` along the south wall from the
            // outer one; the door, 90 wide, ends 5 short of it at least.
            double t = 0.0, skew = 0.0, vx = 0.0, vy = 1.0, inner = 0.0;
            do {
                t = Pick({62.0, 70.0, 78.0, 85.0}), skew = std::round(Uniform(100, 250));
                vx = skew / std::hypot(skew, d), vy = d / std::hypot(skew, d);
                inner = t * (1 + vx) / vy;
            } while (inner < 100);
            const double s = std::round(Uniform(0, std::min(30.0, inner - 95)) * 10) / 10;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, a door " + Num(s) + " from the corner");
            ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij"}),
                      RTNORM)
                << transcript();
            // Picked where the inner face stands opposite, past the inner
            // corner.
            const double pick = -t / 2 * (1 + vx) / vy + inner + 45;
            ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(pick, -t / 2), Num(s)}), RTNORM) << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// A door or a window right at an outer corner (0 or a few hundredths from
// the corner of its outer face) where the crossing wall runs a little to
// well off square, either way, in walls 10 to 90 thick: its jamb starts on
// the end of the side it opens and runs across the crossing wall's solid
// (an obtuse corner) or past its outer face (an acute one), and is closed
// from sill to head all the same.
TEST_F(CornerClosedTest, an_opening_right_at_an_outer_corner_off_square_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({10.0, 24.0, 44.0, 62.0, 84.0, 90.0});
            // Acute and obtuse in turn, from a few degrees off square.
            const double skew =
                (k % 2 ? -1.0 : 1.0) * std::round(Uniform(k < 4 ? 20.0 : 60.0, k < 4 ? 60.0 : 200.0));
            const double vx = skew / std::hypot(skew, d), vy = d / std::hypot(skew, d);
            const double s = Pick({0.0, 0.0, 0.05});
            const std::string object = k % 4 < 2 ? "P1" : Pick({std::string("P1"), std::string("F1")});
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, west wall " +
                         Num(skew) + " aslant, " + object + " " + Num(s) + " from the corner");
            ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(skew, d), "Zamknij"}),
                      RTNORM)
                << transcript();
            // Picked where the inner face stands opposite, past the inner
            // corner.
            const double pick = -t / 2 * (1 + vx) / vy + std::max(t * (1 + vx) / vy, 0.0) + 60;
            ASSERT_EQ(run({"VELMOBJECT", object, "!pick " + At(pick, -t / 2), Num(s)}), RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// Whether a wall face lying in the plane y = p.y covers p: a side left
// whole over an opening's void.
bool WallFaceCovers(const std::vector<ZcDbObjectId>& modelSpace, const Point3& p) {
    for (const closed_model::Quad& q : section_model::detail::WallFaces(modelSpace)) {
        if (std::any_of(q.begin(), q.end(), [&p](const Point3& c) { return std::fabs(c.y - p.y) > 1e-6; }))
            continue;
        bool in = false;
        for (std::size_t i = 0, j = 3; i < 4; j = i++)
            if ((q[i].z > p.z) != (q[j].z > p.z) &&
                p.x < q[i].x + (p.z - q[i].z) / (q[j].z - q[i].z) * (q[j].x - q[i].x))
                in = !in;
        if (in) return true;
    }
    return false;
}

// A window set a few units into a door's gap, or a door into a window's,
// the second picked on either face and typed a negative distance from the
// first one's jamb, in walls 12 to 84 thick: each side lacks the union of
// the two cuts whichever came first (never a side across a void), and the
// overlap, round which each object closes its own void whole, stands as a
// block of the wall closed on both sides.
TEST_F(CornerClosedTest, a_window_overlapping_a_doors_gap_leaves_the_walls_closed_and_open_through) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(600, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({12.0, 20.0, 30.0, 44.0, 56.0, 84.0});
            const bool doorFirst = k % 2 == 0, secondInner = k % 4 < 2;
            const double a = std::round(Uniform(100, 200)), overlap = std::round(Uniform(1, 40) * 10) / 10;
            const std::string first = doorFirst ? "P1" : "F1", second = doorFirst ? "F1" : "P1";
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, " + first + " " +
                         Num(a) + " along, " + second + " " + Num(overlap) + " into it from the " +
                         (secondInner ? "inner" : "outer") + " face");
            Room(w, d, t);
            if (HasFatalFailure()) return;
            // Both 90 wide; the second typed from the first one's jamb.
            const double x0 = -t / 2 + a, x1 = x0 + 90 - overlap;
            ASSERT_EQ(run({"VELMOBJECT", first, "!pick " + At(x0 + 45, -t / 2), Num(a), "VELMOBJECT", second,
                           "!pick " + At(x0 + 150, secondInner ? t / 2 : -t / 2), Num(-overlap)}),
                      RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
            // Each opening's void, the overlap left out, seen through on
            // both sides.
            const double door = doorFirst ? x0 : x1, window = doorFirst ? x1 : x0;
            for (const double y : {-t / 2, t / 2})
                for (int u = 0; u < 5; ++u)
                    for (int v = 0; v < 5; ++v) {
                        const double along = 2 + (86 - overlap) * u / 4.0;
                        const Point3 inDoor{door + (doorFirst ? along : overlap + along), y,
                                            2 + 200 * v / 4.0},
                            inWindow{window + (doorFirst ? overlap + along : along), y, 87 + 146 * v / 4.0};
                        EXPECT_FALSE(WallFaceCovers(modelSpace(), inDoor))
                            << "door at " << inDoor.x << "," << y << "," << inDoor.z;
                        EXPECT_FALSE(WallFaceCovers(modelSpace(), inWindow))
                            << "window at " << inWindow.x << "," << y << "," << inWindow.z;
                    }
            // And the overlap's strip under the window's sill and over the
            // door's head, where only one of them stands.
            for (const double y : {-t / 2, t / 2})
                for (const double f : {0.25, 0.5, 0.75})
                    for (const double z : {20.0, 60.0, 215.0, 228.0}) {
                        const Point3 p{x1 + overlap * f, y, z};
                        EXPECT_FALSE(WallFaceCovers(modelSpace(), p))
                            << "strip at " << p.x << "," << y << "," << z;
                    }
        }
}

// A door right at an outer corner, its jamb along the crossing wall's outer
// face, and a window in that wall a few units to nearly the wall's
// thickness from the corner, or the window at the corner and the door
// beside it, or two doors: the two voids overlap in the corner between the
// window's sill and the door's head, the overlap closed on the notched side
// like two openings of one side.
TEST_F(CornerClosedTest, a_window_overlapping_a_doors_jamb_at_an_outer_corner_leaves_the_walls_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({20.0, 30.0, 44.0, 51.0, 62.0});
            const double s = std::round(Uniform(1, t - 1) * 10) / 10;
            const bool doorOnWest = k % 2 == 0;
            const std::string west = doorOnWest ? "P1" : "F1", south = doorOnWest && k % 4 ? "F1" : "P1";
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, " + west +
                         " at the corner on the west wall, " + south + " " + Num(s) +
                         " from it on the south");
            Room(w, d, t);
            if (HasFatalFailure()) return;
            // Both picked on the outer faces past the crossing wall, the
            // distances typed from the outer corner.
            const double at = t + 60;
            ASSERT_EQ(run({"VELMOBJECT", west, "!pick " + At(-t / 2, -t / 2 + at), "0", "VELMOBJECT", south,
                           "!pick " + At(-t / 2 + at, -t / 2), Num(s)}),
                      RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// A partition ending free in the room, standing from the south wall along
// the east or the west wall, so near that its far face lies within the
// largest wall thickness of that wall's inner face, the gap between them
// narrower or wider than the partition, a door in it or none: each face
// pairs with its own wall's other face, never across the partition or the
// room, so the wall keeps its top and foot and the partition its own.
TEST_F(CornerClosedTest, a_partition_along_a_wall_within_the_largest_wall_thickness_leaves_both_closed) {
    for (const Making& m : Makings())
        for (int k = 0; k < 8; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(450, 600));
            const double t = Pick({12.0, 20.0, 30.0, 44.0}), partition = Pick({8.0, 9.0, 12.0, 20.0});
            const double limit = SettingReal(SetupVar::DISCMURO);
            const double gap = k % 4 < 2
                                   ? std::round(Uniform(1, partition - 0.5) * 10) / 10
                                   : std::round(Uniform(partition + 1, limit - partition - 1) * 10) / 10;
            const bool east = k % 2 == 0, door = k % 3 != 0;
            const double x = east ? w - t / 2 - gap - partition / 2 : t / 2 + gap + partition / 2;
            const double length = std::round(Uniform(250, d - 120));
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, partition " +
                         Num(partition) + " " + Num(gap) + " from the " + (east ? "east" : "west") +
                         " wall, " + Num(length) + " long" + (door ? ", a door in it" : ""));
            Room(w, d, t);
            if (HasFatalFailure()) return;
            ASSERT_EQ(run({Thick(partition), "VELMWALL", At(x, t / 2), At(x, t / 2 + length), ""}), RTNORM)
                << transcript();
            if (door) {
                // Picked on the face away from the wall: from the face by it
                // the wall's inner face may stand nearer than the other.
                ASSERT_EQ(
                    run({"VELMOBJECT", "P1",
                         "!pick " + At(x + (east ? -partition : partition) / 2, t / 2 + length / 2), "30"}),
                    RTNORM)
                    << transcript();
                ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            }
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
            EXPECT_EQ(transcript().find("grubsze"), std::string::npos) << transcript();
        }
}

// The same partition along a wall thicker than the largest wall thickness,
// from the south wall's inner face across the room to the north wall's or
// ending free, a window in the north wall beside it or none: the
// partition's near face pairs with the wall's inner face across the gap
// first, and the faces left, the wall's outer face and the partition's far
// one, must not pair round that pair. Each wall gets its own top and foot
// in the section's model, and with the tops on the partition gets its
// drawn top, the room beside it none.
TEST_F(CornerClosedTest, a_partition_along_a_wall_too_thick_for_a_top_leaves_the_sections_model_closed) {
    SetSettingReal(SetupVar::DISCMURO, 60.0);
    for (const Making& m : Makings())
        for (int k = 0; k < 6; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({64.0, 72.0, 81.0, 90.0}), partition = Pick({12.0, 16.0, 20.0});
            const double gap = std::round(Uniform(partition + 1, 60 - 1) * 10) / 10;
            const bool east = k % 2 == 0, across = k % 3 != 0;
            const double x = east ? w - t / 2 - gap - partition / 2 : t / 2 + gap + partition / 2;
            const double end = across ? d - t / 2 : t / 2 + std::round(Uniform(200, d - 150));
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, partition " +
                         Num(partition) + " " + Num(gap) + " from the " + (east ? "east" : "west") +
                         " wall, " + (across ? "across the room" : "ending at " + Num(end)));
            Room(w, d, t);
            if (HasFatalFailure()) return;
            ASSERT_EQ(run({Thick(partition), "VELMWALL", At(x, t / 2), At(x, end), ""}), RTNORM)
                << transcript();
            if (k % 4 < 2) {
                ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(w / 2, d + t / 2), "250"}), RTNORM)
                    << transcript();
                ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
            }
            Make(m, w, d, t);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

// A thin annex square off the north wall of a room of walls thicker than
// the largest wall thickness, the room's west and east walls leaning a
// few degrees, the annex's west or east wall starting on the north wall's
// outer face within the thickness of the leaning wall below, a door and a
// window by the room's north corners leaving the west wall's outer face
// first in its pair: by the corner the annex wall's faces stand between
// that wall's faces and along them, but it runs on out of the room, no
// partition along the wall, and the faces keep their own pairs.
TEST_F(CornerClosedTest, a_thin_wall_running_on_from_a_thick_walls_corner_leaves_the_model_closed) {
    SetSettingReal(SetupVar::DISCMURO, 60.0);
    for (const Making& m : Makings())
        for (int k = 0; k < 6; ++k) {
            run({"_ERASE", "_ALL", ""});
            const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
            const double t = Pick({72.0, 80.0, 90.0}), thin = Pick({7.0, 8.0});
            const double lean = std::round(d * std::tan(Uniform(1, 3) * std::numbers::pi / 180) * 10) / 10;
            const double leaning = k % 2 == 0 ? lean : -lean;
            const auto at = [&](double x, double y) { return At(x + leaning * y / d, y); };
            const bool east = k % 4 < 2;
            const double off = std::round(Uniform(-(t - thin) / 2 + 2, (t - thin) / 2 - 2) * 10) / 10;
            const double deep = std::round(Uniform(150, 250)), wide = std::round(Uniform(200, w - 100));
            const double y = d + t / 2, x = (east ? w : 0.0) + leaning * y / d + off;
            const double far = east ? x - wide : x + wide;
            SCOPED_TRACE(Name(m) + ": " + Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, leaning " +
                         Num(leaning) + ", annex " + Num(thin) + " thick " + Num(wide) + " x " + Num(deep) +
                         ", " + Num(off) + " off the " + (east ? "east" : "west") + " wall's axis");
            ASSERT_EQ(run({Thick(t), "VELMWALL", at(w, 0), at(w, d), at(0, d), at(0, 0), "Zamknij"}), RTNORM)
                << transcript();
            ASSERT_EQ(
                run({Thick(thin), "VELMWALL", At(far, y), At(far, y + deep), At(x, y + deep), At(x, y), ""}),
                RTNORM)
                << transcript();
            ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + at(w - t / 2 - 2, d - 100), "21.1", "VELMOBJECT",
                           "F1", "!pick " + at(-t / 2 - 2, d - 60), "14.4"}),
                      RTNORM)
                << transcript();
            ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
            Make(m, w, d, t, at);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Open(m, t), "");
        }
}

}  // namespace
