// The fixture of the tests that raise walls under roofs and girders with
// VELMVARW3D and read the model closed: rooms, hip roofs with girders and
// the walls' faces as the drawing holds them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/model3d_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace raised_closed {

using closed_model::DrawnFace;
using typed::At;
using typed::Num;
using typed::Thick;

// The corner where the outer faces of the axes a-b and b-c meet, each
// axis moved out by half the thickness t.
inline Point3 OuterCorner(const Point3& a, const Point3& b, const Point3& c, double t) {
    const auto outward = [](const Point3& p, const Point3& q) {
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        return Point3{(q.y - p.y) / len, -(q.x - p.x) / len, 0};
    };
    const Point3 n0 = outward(a, b), n1 = outward(b, c);
    const Point3 p{a.x + n0.x * t / 2, a.y + n0.y * t / 2, 0}, q{b.x + n1.x * t / 2, b.y + n1.y * t / 2, 0};
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const double k = ((q.x - p.x) * vy - (q.y - p.y) * vx) / (ux * vy - uy * vx);
    return {p.x + k * ux, p.y + k * uy, 0};
}

class RaisedClosedTest : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS"});
        SetSettingInt(SetupVar::CHIUSURA_SUP, 1);
    }
    // The faces of the walls and the reveals their objects draw.
    static std::vector<closed_model::Quad> Walls() {
        return closed_model::Select(closed_model::DrawingFaces(modelSpace()), [](const DrawnFace& f) {
            return f.layer.find("3DWALLS") != std::string::npos ||
                   f.layer.find("3DOPENINGS") != std::string::npos;
        });
    }
    // Their open edges, one line each; empty when they close.
    static std::string OpenWalls() {
        const auto walls = Walls();
        if (walls.empty()) return "no wall faces";
        const auto open = closed_model::OpenEdges(walls);
        return open.empty() ? "" : closed_model::Describe(open, 8);
    }
    // The lines run, then the floor raised under its roofs; the roofs made
    // and the walls read closed.
    static void RaiseAndJudge(const std::vector<std::string>& lines, int roofSlabs) {
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({"VELMVARW3D", ""}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), roofSlabs) << transcript();
        EXPECT_EQ(OpenWalls(), "");
    }
    // The lines run whole, their roofs made: the drawn walls close with
    // the tops on, and the section's tops and feet close them either way.
    static void RunRoofedAndJudge(const std::vector<std::string>& lines, bool tops) {
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
        if (tops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), tops), "");
    }
    // The drawn walls stand open only at their tops and feet (an edge at
    // least 0.01 long in plan) and at the steps the commands named in the
    // transcript from `from` on.
    static void ExpectOpenOnlyAtTopsAndNamedSteps(std::size_t from) {
        const std::vector<cmdhouse::NamedStep> steps = cmdhouse::NamedSteps(transcript().substr(from));
        for (const closed_model::OpenEdge& e : closed_model::OpenEdges(Walls()))
            EXPECT_TRUE(std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) >= 0.01 || cmdhouse::AtNamedStep(e, steps))
                << closed_model::Describe({e});
    }
    static int Occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // The girders crossing the south wall of a room `w` wide with walls `t`
    // thick (away from its corners): the x of each one's lower upright
    // side, its other side 10 farther.
    static std::vector<double> GirdersAcrossTheSouthWall(double w, double t) {
        std::vector<double> sides;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace())) {
            const auto [lo, hi] = std::minmax({f.c[0].y, f.c[1].y, f.c[2].y, f.c[3].y});
            const bool upright = std::all_of(
                f.c.begin(), f.c.end(), [&](const Point3& c) { return std::fabs(c.x - f.c[0].x) < 1e-6; });
            if (upright && lo < -t / 2 && hi > t / 2 && f.c[0].x > t && f.c[0].x < w - t)
                sides.push_back(f.c[0].x);
        }
        std::vector<double> girders;
        for (const double x : sides)
            if (std::any_of(sides.begin(), sides.end(),
                            [x](double y) { return std::fabs(y - x - 10) < 1e-3; }) &&
                std::none_of(girders.begin(), girders.end(),
                             [x](double g) { return std::fabs(g - x) < 1e-3; }))
                girders.push_back(x);
        std::sort(girders.begin(), girders.end());
        return girders;
    }
    // One of the girders crossing the south wall, at random, far enough
    // from the corners for a 90-wide door from 40 before it: the x of its
    // lower side.
    void GirderForADoor(double w, double t, double& g) {
        std::vector<double> girders = GirdersAcrossTheSouthWall(w, t);
        std::erase_if(girders, [&](double x) { return x - 40 < t / 2 + 20 || x + 50 > w - t / 2 - 20; });
        ASSERT_FALSE(girders.empty()) << transcript();
        g = girders[std::uniform_int_distribution<std::size_t>(0, girders.size() - 1)(rng)];
    }
    // A drawing holding only that room under its hip roof and girders,
    // and one girder picked as above.
    void GirderRoomForADoor(double w, double d, double slope, double overhang, double t, double& g) {
        run({"_ERASE", "_ALL", ""});
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        GirderForADoor(w, t, g);
    }
    // A length to the millionth, for gaps finer than Num shows.
    static std::string Fine(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", v);
        return std::string(text);
    }
    // The room w x d of walls t thick under its hip roof and girders, and a
    // door in its south wall: its west jamb `gap` past a girder's east side
    // (`past`) or its east jamb `gap` before a girder's west side. The
    // girder is drawn at random, or the one whose lower side is at
    // `girder`. Raised, the walls must close.
    void DoorAHairClearOfAGirder(double w, double d, double t, double slope, double overhang, double gap,
                                 bool past, std::optional<double> girder = std::nullopt) {
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        std::vector<double> starts;
        for (const double g : GirdersAcrossTheSouthWall(w, t))
            if (const double from = past ? g + 10 + gap : g - gap - 90;
                (!girder || std::fabs(g - *girder) < 1e-3) && from > t / 2 + 20 && from + 90 < w - t / 2 - 20)
                starts.push_back(from);
        ASSERT_FALSE(starts.empty()) << transcript();
        const double from = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
        const bool left = from + 45 < w / 2;
        RaiseAndJudge({"VELMOBJECT", "P1", "!pick " + At(from + 45, t / 2),
                       Fine(left ? from - t / 2 : w - t / 2 - from - 90)},
                      4);
    }
    // The axis x of a partition `partition` thick whose face lies a few
    // units inside girder g's west side (odd `house`) or east side.
    double PartitionAlongAGirdersSide(double g, double partition, int house) {
        const double inside = std::round(Uniform(1, 9) * 100) / 100;
        return std::round((house % 2 ? g + inside - partition / 2 : g + 10 - inside + partition / 2) * 100) /
               100;
    }
    // Sets a 90-wide window from 40 before girder g into the south wall of
    // the room w wide, walls t thick, draws a partition at x from `from`
    // north to end in the window's gap, and raises the walls to the roofs:
    // the commands' status.
    static int WindowAndAPartitionInItsGap(double w, double t, double g, double partition, double x,
                                           double from) {
        const double window = g - 40;
        const bool left = window + 45 < w / 2;
        push({"VELMOBJECT", "F1", "!pick " + At(window + 45, t / 2),
              Num(left ? window - t / 2 : w - t / 2 - window - 90), Thick(partition), "VELMWALL", At(x, from),
              At(x, t / 2), "", "VELMVARW3D", ""});
        return run({});
    }
    // The command lines drawing the room w x d of walls t thick on their
    // axes, `then` after them.
    static std::vector<std::string> RoomLines(double w, double d, double t,
                                              const std::vector<std::string>& then = {}) {
        std::vector<std::string> lines{Thick(t), "VELMWALL", At(0, 0), At(w, 0),
                                       At(w, d), At(0, d),   "Zamknij"};
        lines.insert(lines.end(), then.begin(), then.end());
        return lines;
    }
    // A room 500 x 600 of walls t thick with a partition drawn from
    // `across` off the west wall's inner side to that side at `slant`
    // degrees, the walls raised flat, with the tops drawn and open: the
    // drawn walls close with their tops, and the section's tops and feet
    // close them either way.
    static void JudgeAShallowPartition(double t, double across, double slant, double partition) {
        for (const bool tops : {true, false}) {
            SCOPED_TRACE(Num(t) + " " + Num(across) + " " + Num(slant) + " " + Num(partition) +
                         (tops ? " tops drawn" : " tops open"));
            const double along = across / std::tan(slant * std::numbers::pi / 180);
            run({"_ERASE", "_ALL", "", "VELMSETVAR", "CHIUSURA_SUP", tops ? "1" : "0"});
            for (const std::string& line :
                 RoomLines(500, 600, t,
                           {Thick(partition), "VELMWALL", At(t / 2 + across, 60), At(t / 2, 60 + along), ""}))
                push(line);
            ASSERT_EQ(run({"VELMWALL3D", ""}), RTNORM) << transcript();
            if (tops) {
                EXPECT_EQ(OpenWalls(), "");
            }
            EXPECT_EQ(section_model::Open(modelSpace(), tops), "");
        }
    }
    // The room w x d of walls t thick on their axes under a hip roof over
    // its outer faces (slope, overhang) at `level`, with the roof's girders.
    static void RoomUnderAHipRoofWithGirders(double w, double d, double slope, double overhang, double t,
                                             double level = 300) {
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(0, d), "Zamknij"}), RTNORM)
            << transcript();
        HipRoofWithGirders(w, d, slope, overhang, t, level);
    }
    // The roof and its girders alone, over walls drawn already.
    static void HipRoofWithGirders(double w, double d, double slope, double overhang, double t,
                                   double level) {
        ASSERT_EQ(run({"!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"" + Num(level) + "\" radio 1027 click 4",
                       "VELMHIPROOF", At(-t / 2, -t / 2), At(w + t / 2, -t / 2), At(w + t / 2, d + t / 2),
                       At(-t / 2, d + t / 2), "", "VELMGIRDER", "!pick " + At(w / 2, -t / 2 - overhang), ""}),
                  RTNORM)
            << transcript();
    }
    // A room at random under a hip roof with girders, a window by a girder
    // crossing its south wall (below), raised; the window's near jamb
    // `from` and the walls' thickness `t` returned.
    void RoomWithAWindowByAGirder(double& from, double& t) {
        const double w = std::round(Uniform(600, 900)), d = std::round(Uniform(400, 600));
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(20, 45));
        t = Pick({12.0, 20.0, 30.0, 44.0});
        RoomUnderAHipRoofWithGirders(w, d, slope, overhang, t);
        if (HasFatalFailure()) return;
        // A jamb within a girder, the window on either side of it and
        // wholly within the wall's inner side; its other jamb within a
        // girder too or clear of the girders by 4 (nearer, the planes'
        // contours reach past where the sides step).
        const std::vector<double> girders = GirdersAcrossTheSouthWall(w, t);
        const auto clear = [&](double x) {
            return std::all_of(girders.begin(), girders.end(), [x](double g) {
                return (x > g + 0.5 && x < g + 9.5) || x < g - 4 || x > g + 14;
            });
        };
        const auto startsInto = [&](std::initializer_list<double> into) {
            std::vector<double> starts;
            for (const double g : girders)
                for (const double back : {0.0, 90.0})
                    for (const double k : into) {
                        const double start = g + k - back;
                        if (start > t / 2 + 20 && start + 90 < w - t / 2 - 20 && clear(start) &&
                            clear(start + 90))
                            starts.push_back(start);
                    }
            return starts;
        };
        std::vector<double> starts = startsInto({3, 7});
        // Two girders about 83 apart leave the other jamb of each of those
        // within 4 of a girder's side, outside it or a hair inside: any
        // whole unit into a girder then, and only then, so that the houses
        // drawn before stay as they were.
        if (starts.empty()) starts = startsInto({1, 2, 4, 5, 6, 8, 9});
        ASSERT_FALSE(starts.empty()) << transcript();
        from = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(t) + " " +
                     Num(from));
        // Its distance from the corner of the inner side nearer the pick.
        const bool left = from + 45 < w / 2;
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(from + 45, t / 2),
                       Num(left ? from - t / 2 : w - t / 2 - from - 90), "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=ROOFSLAB"), 4) << transcript();
    }
    // A room under a hip roof with girders, a door from 40 before the
    // girder whose lower side crosses the south wall at g, and a partition
    // from x in the door's gap, `turn` degrees off square and `length`
    // long, raised with the tops drawn and then open.
    struct PartitionFromADoorsGap {
        double w, d, slope, overhang, t, partition, g, x, length, turn;
    };
    // The walls close with the tops drawn and stand open only at their
    // tops, feet and named steps without them; the section's model closes
    // either way.
    void JudgeAPartitionFromADoorsGap(const PartitionFromADoorsGap& h) {
        const double a = h.turn * std::numbers::pi / 180, door = h.g - 40;
        for (const bool tops : {true, false}) {
            SCOPED_TRACE(tops ? "tops drawn" : "tops open");
            run({"_ERASE", "_ALL", "", "VELMSETVAR", "CHIUSURA_SUP", tops ? "1" : "0"});
            RoomUnderAHipRoofWithGirders(h.w, h.d, h.slope, h.overhang, h.t);
            if (HasFatalFailure()) return;
            const std::vector<double> girders = GirdersAcrossTheSouthWall(h.w, h.t);
            ASSERT_TRUE(std::any_of(girders.begin(), girders.end(), [&h](double s) {
                return std::fabs(s - h.g) < 1e-3;
            })) << transcript();
            const std::size_t from = transcript().size();
            ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(door + 45, h.t / 2), Num(door - h.t / 2),
                           Thick(h.partition), "VELMWALL", At(h.x, 0),
                           At(h.x + h.length * std::sin(a), h.length * std::cos(a)), "", "VELMVARW3D", ""}),
                      RTNORM)
                << transcript();
            if (tops) {
                EXPECT_EQ(OpenWalls(), "");
            } else {
                ExpectOpenOnlyAtTopsAndNamedSteps(from);
            }
            EXPECT_EQ(section_model::Open(modelSpace(), tops), "");
        }
    }
    // A room w x d whose north wall is moved `lean` east (the west wall
    // aslant, its south corner acute), walls t thick, under a hip roof over
    // its outer faces (slope, overhang) with girders, and a door ("P1") or
    // window ("F1") `distance` from the outer corner on the west wall's
    // outer face, or 3 short of a girder's foot crossing the south wall's
    // outer side through its void where one does.
    struct OpeningByAnOuterCorner {
        double w, d, lean, slope, overhang, t;
        std::string object;
        double distance;
        bool closeTops;
    };
    // Raised, the walls close with the tops on, the section's model with
    // the tops on and off; `across` counts the houses whose void a girder
    // crosses.
    void JudgeAnOpeningByAnOuterCorner(const OpeningByAnOuterCorner& h, int& across) {
        const double w = h.w, d = h.d, lean = h.lean, t = h.t;
        run({"_ERASE", "_ALL", ""});
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", h.closeTops ? "1" : "0"}), RTNORM) << transcript();
        const std::vector<Point3> axis{{0, 0, 0}, {w, 0, 0}, {w + lean, d, 0}, {lean, d, 0}};
        std::vector<std::string> outer;
        for (std::size_t i = 0; i < 4; ++i) {
            const Point3 o = OuterCorner(axis[(i + 3) % 4], axis[i], axis[(i + 1) % 4], t);
            outer.push_back(At(o.x, o.y));
        }
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w + lean, d), At(lean, d), "Zamknij",
                       "VELMWALL3D", "",
                       "!dialog 109 edit 104 \"" + Num(h.slope) + "\" edit 105 \"" + Num(h.overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF", outer[0], outer[1], outer[2], outer[3], "", "VELMGIRDER",
                       "!pick " + At(w / 2, -t / 2 - h.overhang), ""}),
                  RTNORM)
            << transcript();
        // Along the west wall's outer face from its south corner (s0): the
        // near jamb at `distance` runs square across the wall and, the
        // corner acute, leaves through the south wall's outer side (y =
        // -t / 2) at jambX, the west wall's inner side at innerX.
        const double len = std::hypot(lean, d), ux = lean / len, uy = d / len;
        const Point3 n{-uy, ux, 0};
        const double s0 = (-t / 2 - n.y * t / 2) / uy;
        const auto jambX = [&](double distance) {
            const double jx = n.x * t / 2 + ux * (s0 + distance), jy = n.y * t / 2 + uy * (s0 + distance);
            return n.y > 0 ? jx - n.x * (jy + t / 2) / n.y : -1e300;
        };
        const double innerX = -n.x * t / 2 + ux * (-t / 2 + n.y * t / 2) / uy;
        // A girder's foot crossing that stretch of the south side: the jamb
        // put 3 short of it; else where the house says.
        double distance = h.distance;
        bool underGirder = false;
        for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace())) {
            const auto [lo, hi] = std::minmax({f.c[0].y, f.c[1].y, f.c[2].y, f.c[3].y});
            const bool upright = std::all_of(
                f.c.begin(), f.c.end(), [&](const Point3& c) { return std::fabs(c.x - f.c[0].x) < 1e-6; });
            const double g = f.c[0].x, slopeOfJamb = jambX(1) - jambX(0);
            if (!upright || lo > -t / 2 - 1 || hi < -t / 2 + 1 || g + 11 > innerX || slopeOfJamb <= 0)
                continue;
            const double at = std::round((g - 3 - jambX(0)) / slopeOfJamb * 10) / 10;
            if (at >= 0 && at <= 60) distance = at, underGirder = true;
        }
        across += underGirder ? 1 : 0;
        SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(lean) + " " + Num(h.slope) + " " + Num(h.overhang) +
                     " " + Num(t) + " " + Num(distance) + " " + h.object +
                     (h.closeTops ? " closed" : " open"));
        // Picked on the outer face 100 from the south-west axis corner.
        const std::string pick = At(ux * 100 + n.x * t / 2, uy * 100 + n.y * t / 2);
        ASSERT_EQ(run({"VELMOBJECT", h.object, "!pick " + pick, Num(distance), "VELMVARW3D", ""}), RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        if (h.closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), h.closeTops), "");
    }
    // Rooms at random whose east wall (one of `owns` thick, the others
    // too) crosses a south wall 50 to 70 thick under a hip roof with
    // girders, a window right at their outer corner picked on the east
    // wall's outer face within the south wall's band, the walls raised:
    // the section's model closes, every other house with the tops on.
    void CornerWindowsInAThickWallByAThinOne(std::initializer_list<double> owns, int houses) {
        for (int house = 0; house < houses; ++house) {
            run({"_ERASE", "_ALL", ""});
            const bool closeTops = house % 2 == 0;
            const double own = Pick(owns), crossing = Pick({50.0, 66.0, 70.0});
            const double w = std::round(Uniform(700, 900)), d = std::round(Uniform(450, 600));
            const double slope = std::round(Uniform(32, 44)), overhang = std::round(Uniform(40, 70));
            const double into = std::round(Uniform(0, 1) * crossing * 10) / 10;
            SCOPED_TRACE(Num(w) + " " + Num(d) + " " + Num(slope) + " " + Num(overhang) + " " + Num(own) +
                         " " + Num(crossing) + " " + Num(into) + (closeTops ? " closed" : " open"));
            ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", closeTops ? "1" : "0"}), RTNORM) << transcript();
            ASSERT_EQ(run({Thick(crossing), "VELMWALL", At(0, 0), At(w, 0), Thick(own), "Opcje", At(w, d),
                           At(0, d), "Zamknij"}),
                      RTNORM)
                << transcript();
            const double x = w + own / 2, y = -crossing / 2;
            HipRoofWithAGirderOverACorner(w, d, own, crossing, slope, overhang);
            if (HasFatalFailure()) return;
            ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(x, y + into), "0", "VELMVARW3D", ""}), RTNORM)
                << transcript();
            ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
            EXPECT_EQ(section_model::Open(modelSpace(), closeTops), "");
        }
    }
    // A hip roof (slope, overhang) over a room w x d whose east wall and the
    // walls north and west are `own` thick and its south wall `crossing`,
    // its outline on their outer faces, with the girder under its south
    // eaves.
    void HipRoofWithAGirderOverACorner(double w, double d, double own, double crossing, double slope,
                                       double overhang) {
        const double x = w + own / 2, y = -crossing / 2;
        ASSERT_EQ(run({"!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF", At(-own / 2, y), At(x, y), At(x, d + own / 2),
                       At(-own / 2, d + own / 2), "", "VELMGIRDER", "!pick " + At(w / 2, y - overhang), ""}),
                  RTNORM)
            << transcript();
    }
    // A room whose east wall (`own` thick, the others too) crosses a south
    // wall `crossing` thick, a window right at their outer corner picked on
    // the east wall's outer face `into` within the south wall's band, the
    // walls raised, under a hip roof with girders where `slope` is not 0.
    struct ThinCornerWindow {
        double w, d, own, crossing, into, slope, overhang;
        bool closeTops;
    };
    // The section's model closes with the tops on and off; with them on,
    // the drawn walls stand open only along the tops, feet and raised
    // steps of the crossing wall, never at the end the void bares below
    // its head: an upright over the corner or on that end's line stands
    // once, where the crossing wall's own top steps over the window's sill
    // (faces lying over each other there would be covered thrice).
    void JudgeAThinCornerWindow(const ThinCornerWindow& h) {
        const bool roofed = h.slope != 0;
        SCOPED_TRACE(Num(h.w) + " " + Num(h.d) + " " + Num(h.own) + " " + Num(h.crossing) + " " +
                     Num(h.into) + (roofed ? " roofed " + Num(h.slope) + " " + Num(h.overhang) : "") +
                     (h.closeTops ? " closed" : " open"));
        run({"_ERASE", "_ALL", ""});
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", h.closeTops ? "1" : "0"}), RTNORM) << transcript();
        ASSERT_EQ(run({Thick(h.crossing), "VELMWALL", At(0, 0), At(h.w, 0), Thick(h.own), "Opcje",
                       At(h.w, h.d), At(0, h.d), "Zamknij"}),
                  RTNORM)
            << transcript();
        const double x = h.w + h.own / 2, y = -h.crossing / 2, y0 = h.crossing / 2 + 1e-6;
        if (roofed) {
            HipRoofWithAGirderOverACorner(h.w, h.d, h.own, h.crossing, h.slope, h.overhang);
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(x, y + h.into), "0",
                       roofed ? "VELMVARW3D" : "VELMWALL3D", ""}),
                  RTNORM)
            << transcript();
        if (h.closeTops) {
            double sill = 1e300;
            for (const DrawnFace& f : closed_model::DrawingFaces(modelSpace()))
                if (f.layer.find("3DOPENINGS") != std::string::npos)
                    for (const Point3& c : f.c) sill = std::min(sill, c.z);
            for (const closed_model::OpenEdge& e : closed_model::OpenEdges(Walls())) {
                const bool inCrossingWall = std::fabs(e.a.y) <= y0 && std::fabs(e.b.y) <= y0;
                const bool upright = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) < 0.01;
                const bool westOfTheEnd = e.a.x < h.w - h.own / 2 - 0.01;
                const bool stepOverTheCorner =
                    e.a.x < x - 0.01 && e.coverings == 1 && std::min(e.a.z, e.b.z) > sill + 0.01;
                EXPECT_TRUE(inCrossingWall && (!upright || westOfTheEnd || stepOverTheCorner))
                    << closed_model::Describe({e});
            }
        }
        EXPECT_EQ(section_model::Open(modelSpace(), h.closeTops), "");
    }
    std::mt19937 rng{20261212};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    }
};

}  // namespace raised_closed
