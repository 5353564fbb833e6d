// Sections of rooms under roofs, their walls' tops open, cut where the
// roof's underside and the walls' tops meet. A roof whose underside passes
// the walls' tops over their thickness, cut a hair off the wall's line:
// the roof's cut runs from a hair over the wall's cut to a hair inside it,
// and the view must still outline both caps where the gap between them is
// wider than a line's tolerance. Thin walls under a slab on their axes,
// raised to a hip roof: cut through a corner at a slant, the wall's cap
// rises beside the slab's to the raised top the section takes in, which
// the outline of the wall's faces, paired up to their drawn tops, leaves
// out. A partition's end parted by a hip's ridge, cut through the corner
// where the section's top steps there. The rooms are drawn with the
// module's commands, from seeded random sizes or one house's own numbers,
// and judged as an independent cut of the drawing's faces with the tops
// and feet the section takes in (section_judge.h).
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/visual/model3d_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"
#include "tests/visual/views/judged_view.h"

namespace {

using typed::At;
using typed::Num;
using typed::Thick;

constexpr double kPi = std::numbers::pi;

// Rooms of one storey 300 high, their walls' tops left open.
class RoofLinesTest : public Model3DTest {
protected:
    static bool Run(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) push(l);
        return run({}) == RTNORM;
    }
    void SetUp() override {
        Model3DTest::SetUp();
        ASSERT_TRUE(Run({"!dialog 1016 page 0 edit 1001 \"300\" ok", "VELMFLOOROPTIONS", "VELMSETVAR",
                         "CHIUSURA_SUP", "0", "VELMSETVAR", "SQPAV", "0"}))
            << transcript();
    }

    // The views through (x, y) at `angle`, both ways, judged against the
    // drawing's faces with the section's tops and feet; what breaks the
    // limits or leaves more than a unit of the caps' outline undrawn, a
    // line each.
    static std::string Failing(double x, double y, double angle, const std::string& what) {
        std::vector<Face3D> faces = Faces();
        const std::vector<Face3D> caps = section_model::TakenIn(modelSpace());
        faces.insert(faces.end(), caps.begin(), caps.end());
        const std::vector<judge::Solid> model = judge::DrawingSolids(faces, modelSpace());
        return judged::FailingBothWays([](const std::vector<std::string>& l) { return Run(l); },
                                       [] { return modelSpace(); }, db(), model, x, y, angle, what,
                                       {.limits = true, .outline = true});
    }

    std::mt19937 rng{20261212};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
};

// A gable or a hip roof on the walls' axes, its underside at their top
// there: planes through the south wall's axis a thousandth to a fiftieth
// of a degree off it, so that the roof's cut crosses the wall's top along
// the view.
TEST_F(RoofLinesTest, a_roof_crossing_the_walls_tops_is_outlined_cut_a_hair_off_the_walls_line) {
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(400, 900)), d = std::round(Uniform(300, 600));
        const double t = std::round(Uniform(20, 70)), slope = std::round(Uniform(25, 60));
        const bool gable = house % 2 == 0;
        SCOPED_TRACE(Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, a " + (gable ? "gable" : "hip") +
                     " roof at " + Num(slope) + " degrees");
        ASSERT_TRUE(
            Run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(0, d), "Zamknij", "VELMWALL3D", ""}))
            << transcript();
        if (gable)
            ASSERT_TRUE(Run({"!dialog 151 edit 104 \"" + Num(slope) + "\" edit 106 \"300\" ok", "VELMGROOF",
                             At(0, 0), At(w, 0), At(0, d)}))
                << transcript();
        else
            ASSERT_TRUE(Run({"!dialog 109 edit 104 \"" + Num(slope) +
                                 "\" edit 105 \"0\" edit 106 \"300\" "
                                 "radio 1027 click 4",
                             "VELMHIPROOF", At(0, 0), At(w, 0), At(w, d), At(0, d), ""}))
                << transcript();
        ASSERT_EQ(section_model::Open(modelSpace()), "");
        std::string failed;
        for (int plane = 0; plane < 3; ++plane) {
            const double x = Uniform(w / 4, 3 * w / 4);
            const double skew = Uniform(0.001, 0.02) * (plane % 2 ? -1.0 : 1.0) * kPi / 180;
            failed += Failing(x, 0.0, skew, "along the south wall " + std::to_string(plane));
        }
        EXPECT_EQ(failed, "");
    }
}

// A slab on the walls' axes, walls 6 to 15 thick raised to a hip roof
// over their outer faces: the sides stop under the slab on the inner half
// and rise to the roof on the outer one. Planes through the inner south
// west corner 2 to 15 degrees off the south wall.
TEST_F(RoofLinesTest, thin_walls_raised_beside_a_slab_on_them_are_capped_up_to_their_raised_tops) {
    for (int house = 0; house < 8; ++house) {
        run({"_ERASE", "_ALL", ""});
        const double w = std::round(Uniform(400, 800)), d = std::round(Uniform(300, 600));
        const double t = std::round(Uniform(6, 15)), slope = std::round(Uniform(25, 45));
        const double overhang = std::round(Uniform(0, 60));
        SCOPED_TRACE(Num(w) + " x " + Num(d) + ", " + Num(t) + " thick, a hip roof at " + Num(slope) +
                     " degrees over " + Num(overhang));
        ASSERT_TRUE(Run({Thick(t), "VELMWALL", At(0, 0), At(w, 0), At(w, d), At(0, d), "Zamknij",
                         "!dialog 152 click 4", "VELMFSLAB", At(0, 0), At(w, 0), At(w, d), At(0, d), "", "",
                         "VELMWALL3D", ""}))
            << transcript();
        ASSERT_TRUE(Run({"!dialog 109 edit 104 \"" + Num(slope) + "\" edit 105 \"" + Num(overhang) +
                             "\" edit 106 \"300\" radio 1027 click 4",
                         "VELMHIPROOF", At(-t / 2, -t / 2), At(w + t / 2, -t / 2), At(w + t / 2, d + t / 2),
                         At(-t / 2, d + t / 2), "", "VELMVARW3D", ""}))
            << transcript();
        ASSERT_EQ(section_model::Open(modelSpace()), "");
        std::string failed;
        for (int plane = 0; plane < 4; ++plane) {
            const double skew = Uniform(2, 15) * (plane % 2 ? -1.0 : 1.0) * kPi / 180;
            failed += Failing(t / 2, t / 2, kPi + skew, "through the corner " + std::to_string(plane));
        }
        EXPECT_EQ(failed, "");
    }
}

// A room raised to a hip roof, a partition across it ending at a window in
// the front wall, a girder resting on the partition: the hip's ridge
// parts the partition's end, the part under the girder lower, and the
// section's top steps there. The planes through that step's corner, aslant
// across the wall and the partition: the drawn corner and the step's must
// be one, or the plane passes between them and the wall's cap runs open.
TEST_F(RoofLinesTest, a_partition_end_parted_by_the_ridge_is_capped_cut_through_its_steps_corner) {
    ASSERT_TRUE(Run({Thick(23), "VELMWALL", "0,32.679318", "836.491766,256.816611", "705.788148,744.609154",
                     "-130.703618,520.471861", "Zamknij"}))
        << transcript();
    ASSERT_TRUE(Run({"VELMOBJECT", "F1", "!pick 475.974271,172.121916", "313.654"})) << transcript();
    ASSERT_TRUE(
        Run({Thick(6), "VELMWALL", "473.345278,171.417479", "348.594498,636.993728", "", "VELMWALL3D", ""}))
        << transcript();
    ASSERT_TRUE(Run({"!dialog 109 edit 104 \"32\" edit 105 \"58\" edit 106 \"300\" radio 1027 click 4",
                     "VELMHIPROOF", "-8.131728,18.594752", "850.576332,248.684883", "713.919876,758.693720",
                     "-144.788184,528.603589", ""}))
        << transcript();
    ASSERT_TRUE(Run({"VELMGIRDER", "!pick 436.233806,77.616120", "", "VELMVARW3D", ""})) << transcript();
    ASSERT_EQ(section_model::Open(modelSpace()), "");
    // Of the section's tops and steps, the corner nearest where the ridge
    // parts the partition's end.
    Point3 corner{0.0, 0.0, 0.0};
    double nearest = 1e300;
    for (const Face3D& f : section_model::TakenIn(modelSpace()))
        for (const Point3& c : f.c)
            if (const double d = std::hypot(c.x - 471.3468, c.y - 170.882); d < nearest)
                nearest = d, corner = c;
    ASSERT_LT(nearest, 1e-3);
    std::string failed;
    for (const double angle : {121.6338, 116.0, 128.0})
        failed += Failing(corner.x, corner.y, angle * kPi / 180, "through the step at " + Num(angle));
    EXPECT_EQ(failed, "");
}

}  // namespace
