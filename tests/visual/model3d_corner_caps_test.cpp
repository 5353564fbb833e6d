// Thick walls raised round the girders of a hip roof, their tops open, a
// door or a window 0 to 10 from an inner or an outer corner, the room
// alone or with an annex against it: cut nearly along a wall from a
// corner, the section caps the walls as an independent cut of the
// drawing's faces with the tops and feet the section takes in does
// (section_judge.h). Where a girder lies along a wall, the risers the
// drawing closes the sides' steps with run straight across the wall while
// the section's tops step along the roof's contours, and a plane along the
// wall meets both. The rooms are drawn with the module's commands from
// seeded random sizes.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"
#include "tests/visual/views/judged_view.h"

namespace {

using typed::At;
using typed::Num;
using typed::Thick;

constexpr double kPi = 3.14159265358979323846;

class CornerCapsTest : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        ASSERT_EQ(run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS", "VELMSETVAR",
                       "CHIUSURA_SUP", "0", "VELMSETVAR", "SQPAV", "0"}),
                  RTNORM)
            << transcript();
    }

    // The room w x d of walls t thick on their axes, an annex `annex` deep
    // against its north wall when asked, a door or a window `distance`
    // from the west end of the south wall's inner or outer face, under a
    // hip roof over the outer faces with girders across the south wall,
    // the walls raised to it.
    void House(double w, double d, double t, double annex, const std::string& object, double distance,
               bool inner) {
        ASSERT_EQ(run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(0, d), "Zamknij"}), RTNORM)
            << transcript();
        if (annex > 0.0) {
            ASSERT_EQ(run({"VELMWALL", At(w / 4, d), At(w / 4, d + annex), At(3 * w / 4, d + annex),
                           At(3 * w / 4, d), ""}),
                      RTNORM)
                << transcript();
        }
        const double y = inner ? t / 2 : -t / 2;
        ASSERT_EQ(
            run({"VELMOBJECT", object, "!pick " + At(std::max(distance + 45, t + 15) - y, y), Num(distance)}),
            RTNORM)
            << transcript();
        ASSERT_EQ(count("0=INSERT -3=VELM5$_$PARAMETRI-"), 1) << transcript();
        const double slope = std::round(Uniform(25, 40)), overhang = std::round(Uniform(0, 30));
        ASSERT_EQ(run({"VELMWALL3D", "",
                       "!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF", At(-t / 2, -t / 2), At(w + t / 2, -t / 2), At(w + t / 2, d + t / 2),
                       At(-t / 2, d + t / 2), "", "VELMGIRDER", "!pick " + At(w / 2, -t / 2 - overhang), "",
                       "VELMVARW3D", ""}),
                  RTNORM)
            << transcript();
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
    }

    // The views through (x, y) at `angle`, both ways, judged against the
    // drawing's faces with the section's tops and feet; what breaks the
    // limits, a line each.
    static std::string Failing(const std::vector<judge::Solid>& model, double x, double y, double angle,
                               const std::string& what) {
        std::string failed;
        for (const double turn : {0.0, kPi}) {
            const std::string name = what + (turn > 0.0 ? " (seen back)" : "");
            const judge::Figures f =
                judged::JudgeView([](const std::vector<std::string>& l) { return Run(l); },
                                  [] { return modelSpace(); }, db(), model, x, y, angle + turn, name);
            if (f.capArea <= 0.0 || judged::Breaks(f))
                failed += name + ": cap " + Num(f.capArea) + ", bare " + Num(f.bare) + " (" + f.worstSolid +
                          "), stray " + Num(f.stray) + ", lines inside " + Num(f.lineInside) + "\n";
        }
        return failed;
    }
    static bool Run(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) push(l);
        return run({}) == RTNORM;
    }

    std::mt19937 rng{20261214};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    }
};

// Planes from each corner of the room nearly along either wall meeting
// there, a few units inside its thickness and 0.5 to 3 degrees off it:
// capped whole, the risers of the girders' steps the drawing and the
// section's tops both hold cancelling where the section's own steps stand.
TEST_F(CornerCapsTest, thick_walls_raised_round_girders_are_capped_nearly_along_them_from_a_corner) {
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(500, 800)), d = std::round(Uniform(400, 600));
        const double t = std::round(Uniform(40, 70));
        const double annex = house % 2 ? std::round(Uniform(150, 250)) : 0.0;
        const double distance = std::round(Uniform(0, 10) * 10) / 10;
        const bool inner = house / 2 % 2 == 0;
        const std::string object = house / 4 % 2 ? "F1" : "P1";
        SCOPED_TRACE(Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, annex " + Num(annex) + ", " + object +
                     " " + Num(distance) + " from the " + (inner ? "inner" : "outer") + " corner");
        House(w, d, t, annex, object, distance, inner);
        if (HasFatalFailure()) return;
        ASSERT_EQ(section_model::Open(modelSpace()), "");
        std::vector<Face3D> faces = Faces();
        const std::vector<Face3D> caps = section_model::TakenIn(modelSpace());
        faces.insert(faces.end(), caps.begin(), caps.end());
        const std::vector<judge::Solid> model = judge::DrawingSolids(faces, modelSpace());
        std::string failed;
        const double corners[4][2] = {{0, 0}, {w, 0}, {w, d}, {0, d}};
        for (int c = 0; c < 4; ++c)
            for (const double along : {0.0, kPi / 2}) {
                // Along the wall from the corner towards the next one or
                // the one before, turned into the wall by a few degrees.
                const double angle = c * kPi / 2 + along;
                const double off = Uniform(-t / 3, t / 3),
                             skew = Uniform(0.5, 3) * Pick({-1.0, 1.0}) * kPi / 180;
                const double x = corners[c][0] - off * std::sin(angle),
                             y = corners[c][1] + off * std::cos(angle);
                failed += Failing(model, x, y, angle + skew,
                                  "corner " + std::to_string(c) + (along > 0.0 ? " turned" : ""));
            }
        EXPECT_EQ(failed, "");
    }
}

}  // namespace
