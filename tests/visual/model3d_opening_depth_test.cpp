// A door or a window takes its own wall's thickness, the nearest wall line
// across the pick, in walls thicker than the largest wall thickness too:
// in square and L-shaped rooms, on the walls by the L's inner corner where
// the inner face runs a thickness past the outer one. Its reveals stop at
// the wall's inner face. The rooms are drawn with the module's commands
// from seeded random sizes.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/command_house.h"
#include "tests/visual/model3d_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

using typed::At;
using typed::Num;
using typed::Thick;

class OpeningDepthTest : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS"});
    }
    // No face of the walls' model stands in the room, farther than a unit
    // inside its inner faces (a reveal run across the room would): the
    // room's inner outline `inner`, counter-clockwise.
    static std::string InTheRoom(const std::vector<cmdhouse::P>& inner) {
        for (const closed_model::Quad& q : section_model::detail::WallFaces(modelSpace())) {
            cmdhouse::P centre{0.0, 0.0};
            for (const Point3& p : q) centre = centre + cmdhouse::P{p.x / 4.0, p.y / 4.0};
            if (!cmdhouse::InRing(inner, centre)) continue;
            double clear = 1e300;
            for (std::size_t k = 0; k < inner.size(); ++k) {
                const cmdhouse::P a = inner[k], b = inner[(k + 1) % inner.size()];
                const cmdhouse::P u = (1.0 / cmdhouse::Len(b - a)) * (b - a);
                const double along = std::clamp(cmdhouse::Dot(centre - a, u), 0.0, cmdhouse::Len(b - a));
                clear = std::min(clear, cmdhouse::Len(centre - (a + along * u)));
            }
            if (clear > 1.0) return "a face about " + At(centre.x, centre.y) + ", " + Num(clear) + " inside";
        }
        return "";
    }

    std::mt19937 rng{20261212};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
};

// Walls 61 to 90 thick with the largest wall thickness at 60, the room
// square or an L (its arm cut from the north-east): a window on the north
// wall of the square, or on the L's wall by its inner corner, picked where
// the outer face stands opposite; a door on the L's other wall by that
// corner, or the square's east wall. Each takes the wall's thickness: its
// reveals stop at the inner face, no face of the model in the room, and
// the walls close with the tops and feet the section takes in.
TEST_F(OpeningDepthTest, openings_in_walls_thicker_than_the_largest_take_their_walls_thickness) {
    run({"VELMSETVAR", "DISCMURO", "60"});
    for (int k = 0; k < 8; ++k) {
        run({"_ERASE", "_ALL", ""});
        const bool l = k % 2 == 1;
        const double t = std::round(Uniform(61, 90)), w = std::round(Uniform(600, 800)),
                     d = std::round(Uniform(500, 650));
        const double a2 = std::round(w * Uniform(0.4, 0.5)), b1 = std::round(d * Uniform(0.4, 0.5));
        std::vector<cmdhouse::P> c{{0, 0}, {w, 0}, {w, d}, {0, d}};
        if (l) c = {{0, 0}, {w, 0}, {w, b1}, {a2, b1}, {a2, d}, {0, d}};
        SCOPED_TRACE(std::string(l ? "an L " : "a square ") + Num(w) + " x " + Num(d) + ", " + Num(t) +
                     " thick");
        std::vector<std::string> lines{Thick(t), "VELMWALL"};
        for (const cmdhouse::P& p : c) lines.push_back(At(p.x, p.y));
        lines.push_back("Zamknij");
        for (const std::string& line : lines) push(line);
        ASSERT_EQ(run({}), RTNORM) << transcript();
        // Picked past the crossing wall, the opening typed clear of it.
        const double past = t + 15 + std::round(Uniform(0, 30)), distance = t + std::round(Uniform(5, 40));
        const cmdhouse::P window = l ? cmdhouse::P{a2 + past, b1 - t / 2} : cmdhouse::P{w - past, d - t / 2};
        const cmdhouse::P door = l ? cmdhouse::P{a2 - t / 2, b1 + past} : cmdhouse::P{w - t / 2, past};
        ASSERT_EQ(run({"VELMOBJECT", "F1", "!pick " + At(window.x, window.y), Num(distance)}), RTNORM)
            << transcript();
        ASSERT_EQ(run({"VELMOBJECT", "P1", "!pick " + At(door.x, door.y), Num(distance)}), RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 2) << transcript();
        ASSERT_EQ(run({"VELMWALL3D", ""}), RTNORM) << transcript();
        EXPECT_EQ(InTheRoom(cmdhouse::Offset(c, t / 2)), "");
        EXPECT_EQ(section_model::Open(modelSpace(), true), "");
    }
}

}  // namespace
