// Doors and windows by the acute outer corner of a leaning room raised
// under a hip roof and its girders: the roof's hip runs a hair off the
// corner's mitre, a girder's foot ends along it, the raised tops step
// there, and the walls' faces still close whether the tops are closed or
// left open.
#include <cmath>
#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/raised_closed_fixture.h"
#include "tests/visual/section_model.h"
#include "tests/visual/typed_answers.h"

namespace {

using raised_closed::OuterCorner;
using raised_closed::RaisedClosedTest;
using typed::At;
using typed::Num;
using typed::Thick;

struct LeaningRoom {
    double w, d, lean, slope, overhang, t;
};

class RaisedCornerDoorsTest : public RaisedClosedTest {
protected:
    // The room's walls, its hip roof over their outer faces and the girders,
    // then `object` (a door, a window) `distance` from the south-west
    // outer corner along the leaning west wall, the walls raised.
    static void DrawTheRoomAndItsDoor(const LeaningRoom& r, double distance,
                                      const std::string& object = "P1") {
        const std::vector<Point3> axis{{0, 0, 0}, {r.w, 0, 0}, {r.w + r.lean, r.d, 0}, {r.lean, r.d, 0}};
        std::vector<std::string> outer;
        for (std::size_t i = 0; i < 4; ++i) {
            const Point3 o = OuterCorner(axis[(i + 3) % 4], axis[i], axis[(i + 1) % 4], r.t);
            outer.push_back(At(o.x, o.y));
        }
        const double len = std::hypot(r.lean, r.d), ux = r.lean / len, uy = r.d / len;
        const Point3 n{-uy, ux, 0};
        const std::string pick = At(ux * 100 + n.x * r.t / 2, uy * 100 + n.y * r.t / 2);
        ASSERT_EQ(run({Thick(r.t),
                       "VELMWALL",
                       At(0, 0),
                       At(r.w, 0),
                       At(r.w + r.lean, r.d),
                       At(r.lean, r.d),
                       "Zamknij",
                       "VELMWALL3D",
                       "",
                       "!dialog 109 edit 104 \"" + Num(r.slope) + "\" edit 105 \"" + Num(r.overhang) +
                           "\" edit 106 \"300\" radio 1027 click 4",
                       "VELMHIPROOF",
                       outer[0],
                       outer[1],
                       outer[2],
                       outer[3],
                       "",
                       "VELMGIRDER",
                       "!pick " + At(r.w / 2, -r.t / 2 - r.overhang),
                       "",
                       "VELMOBJECT",
                       object,
                       "!pick " + pick,
                       Num(distance),
                       "VELMVARW3D",
                       ""}),
                  RTNORM)
            << transcript();
    }
};

TEST_F(RaisedCornerDoorsTest, doors_by_a_leaning_outer_corner_under_girders_leave_the_walls_closed) {
    struct Case {
        LeaningRoom room;
        double distance;
        bool closeTops;
        const char* object = "P1";
    };
    // A door by a girder's foot at the corner: with the tops closed (the
    // caps' steps), left open (the section's own tops), and from a window.
    for (const Case& c :
         {Case{{603, 544, 237, 30, 35, 30}, 56.1, true}, Case{{509, 450, 162, 36, 39, 44}, 9.1, false},
          Case{{625, 449, 173, 39, 35, 44}, 34.1, true}, Case{{500, 506, 110, 37, 21, 44}, 0.2, false},
          Case{{635, 566, 146, 27, 43, 44}, 21.5, true}, Case{{642, 495, 240, 36, 21, 56}, 30.8, true, "F1"},
          Case{{715, 561, 96, 33, 42, 56}, 49.8, true, "F1"}, Case{{616, 405, 153, 40, 24, 56}, 13.1, false},
          Case{{608, 469, 193, 35, 40, 44}, 18.1, true}}) {
        SCOPED_TRACE(Num(c.room.lean) + " " + Num(c.room.t) + " " + Num(c.distance));
        run({"_ERASE", "_ALL", ""});
        ASSERT_EQ(run({"VELMSETVAR", "CHIUSURA_SUP", c.closeTops ? "1" : "0"}), RTNORM) << transcript();
        DrawTheRoomAndItsDoor(c.room, c.distance, c.object);
        if (HasFatalFailure()) return;
        ASSERT_GE(count("0=INSERT 8=GIRDER"), 1) << transcript();
        if (c.closeTops) {
            EXPECT_EQ(OpenWalls(), "");
        }
        EXPECT_EQ(section_model::Open(modelSpace(), c.closeTops), "");
    }
}

}  // namespace
