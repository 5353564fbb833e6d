// Walls raised to their roofs while their tops and feet stay open (the
// switch that closes them off): an opening whose head rises into a notch
// of the raised top (round the girders a hip roof rests on) is still cut
// out of its side.
#include <cmath>
#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/command_house_closed.h"
#include "tests/visual/model3d_fixture.h"

namespace {

using closed_model::DrawnFace;

// A 36-thick room 600 x 400 under a hip roof overhanging it by 43, with
// girders across its south wall, and `more` drawn before the roof.
std::vector<std::string> RoomUnderGirders(const std::vector<std::string>& more) {
    std::vector<std::string> lines{"!dialog 145 edit 1066 \"36\" edit 1067 \"36\" click 1073",
                                   "VELMWALL",
                                   "0,0",
                                   "600,0",
                                   "600,400",
                                   "0,400",
                                   "Zamknij"};
    lines.insert(lines.end(), more.begin(), more.end());
    for (const char* line :
         {"VELMWALL3D", "", "!dialog 109 edit 104 \"29\" edit 105 \"43\" edit 106 \"300\" radio 1027 click 4",
          "VELMHIPROOF", "-18,-18", "618,-18", "618,418", "-18,418", "", "VELMGIRDER", "!pick 300,-61", "",
          "VELMVARW3D", ""})
        lines.emplace_back(line);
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

}  // namespace
