// The bounded faces of the caps' plan graph tile it: a window's void inside
// the cut of its wall is a face of its own and a hole of the wall's face,
// whatever the coordinates, far from the origin where a ring's area rounds
// differently as it is walked from another corner.
#include "visual/views/cap_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/geom_basic.h"
#include "core/geometry/ring_difference.h"
#include "core/geometry/vertex_list.h"

namespace {

constexpr double kT = 0.001;

// A ring's edges as cuts of one solid, each edge split at a random point a
// hair off its line (the cuts of a reveal and the jamb's face beside it,
// computed apart).
void AddRing(std::vector<CapCut>& cuts, const std::vector<Point3>& corners, std::mt19937_64& random) {
    std::uniform_real_distribution<double> share(0.1, 0.9), hair(-1e-6, 1e-6);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point3& a = corners[i];
        const Point3& b = corners[(i + 1) % corners.size()];
        const double s = share(random);
        const Point3 mid{a.x + s * (b.x - a.x) + hair(random), a.y + s * (b.y - a.y) + hair(random), 0.0};
        cuts.push_back({a, mid, 0});
        cuts.push_back({mid, b, 0});
    }
}

// How many of the faces hold p by the even-odd rule.
int FacesHolding(const std::vector<std::vector<Point3>>& faces, const Point3& p) {
    int count = 0;
    for (const std::vector<Point3>& face : faces) count += PointInPointsEvenOdd(face, p) ? 1 : 0;
    return count;
}

// Every edge of the bounded faces keeps within t of the cuts it stands
// for: a corner moved along a run of short pieces tilts the edges that
// leave it.
void ExpectFacesAlongTheirCuts(const std::vector<CapCut>& drawn, double t, std::size_t faces) {
    const std::vector<VertexNode*> rings = BoundedFaces(SplitCapCuts(drawn, t, true), t);
    EXPECT_EQ(rings.size(), faces);
    for (VertexNode* ring : rings) {
        for (const VertexNode* v = ring; v; v = v->next) {
            const Point3 a{v->x, v->y, 0.0};
            const Point3 b = v->next ? v->next->pt() : ring->pt();
            for (int k = 1; k < 20; ++k) {
                const Point3 p{a.x + k * (b.x - a.x) / 20.0, a.y + k * (b.y - a.y) / 20.0, 0.0};
                double nearest = 1e300;
                for (const CapCut& c : drawn) nearest = std::min(nearest, PlanDistanceToSegment(p, c.a, c.b));
                EXPECT_LE(nearest, t)
                    << "on the edge from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
            }
        }
        FreeList(ring);
    }
}

TEST(CapGraph, a_void_inside_a_walls_cut_far_from_the_origin_is_a_face_of_its_own_and_a_hole_of_the_walls) {
    std::mt19937_64 random(2265);
    std::uniform_real_distribution<double> origin(-6000.0, 6000.0), size(5.0, 60.0), low(20.0, 120.0),
        high(100.0, 170.0);
    for (int k = 0; k < 300; ++k) {
        // The wall's cut, a storey high, and the void of a window in it
        // with its jamb's corners on one upright line.
        const double x0 = origin(random), y0 = origin(random) / 10.0, width = 30.0 + size(random);
        const double vx = x0 + 5.0 + size(random) / 20.0, vw = std::min(size(random), width - 10.0);
        const double vy = y0 + low(random), vh = high(random);
        std::vector<CapCut> cuts;
        AddRing(cuts, {{x0, y0, 0}, {x0 + width, y0, 0}, {x0 + width, y0 + 300, 0}, {x0, y0 + 300, 0}},
                random);
        AddRing(cuts, {{vx, vy, 0}, {vx, vy + vh, 0}, {vx + vw, vy + vh, 0}, {vx + vw, vy, 0}}, random);
        std::vector<std::vector<Point3>> faces;
        for (VertexNode* ring : BoundedFaces(cuts, kT)) {
            std::vector<Point3> points;
            for (const VertexNode* v = ring; v; v = v->next) points.push_back({v->x, v->y, 0.0});
            faces.push_back(std::move(points));
            FreeList(ring);
        }
        const std::string where = "case " + std::to_string(k) + " at " + std::to_string(x0);
        ASSERT_EQ(faces.size(), 2u) << where;
        EXPECT_EQ(FacesHolding(faces, {vx + vw / 2.0, vy + vh * 0.4137, 0.0}), 1) << where << ", in the void";
        EXPECT_EQ(FacesHolding(faces, {(x0 + vx) / 2.0, vy + vh * 0.4137, 0.0}), 1) << where << ", beside it";
        EXPECT_EQ(FacesHolding(faces, {vx + vw / 2.0, (vy + vh + y0 + 300.0) / 2.0, 0.0}), 1)
            << where << ", above it";
    }
}

// A slab's cut ends at the wall beside it in a run of pieces each shorter
// than t (its top cut across the fan of its top's triangles), the run's
// first end 2t short of the corner where the slab's side meets the wall's
// cut: the faces' corner there stands at that meeting, and every edge of
// the faces keeps within t of the cuts it stands for.
TEST(CapGraph, a_run_of_short_pieces_meeting_a_walls_cut_leaves_the_walls_edge_upright) {
    const double t = 0.01, x = 4087.20984;
    const std::vector<CapCut> drawn = {
        {{x - 0.02081, 300, 0}, {4000, 300, 0}, 1},
        {{x - 0.01228, 300, 0}, {x - 0.02081, 300, 0}, 1},
        {{x - 0.00649, 300, 0}, {x - 0.01228, 300, 0}, 1},
        {{x, 300, 0}, {x - 0.00649, 300, 0}, 1},
        {{x, 300, 0}, {x, 275, 0}, 1},
        {{x, 275, 0}, {4000, 275, 0}, 1},
        {{4000, 275, 0}, {4000, 300, 0}, 1},
        {{x, 318.81, 0}, {x, 275, 0}, 0},
        {{x, 275, 0}, {4115.7, 275, 0}, 0},
        {{4115.7, 275, 0}, {4115.7, 318.81, 0}, 0},
        {{4115.7, 318.81, 0}, {x, 318.81, 0}, 0},
    };
    ExpectFacesAlongTheirCuts(drawn, t, 2u);
}

// As above, but no cut has more ends at the corner than the run's own
// joints: the slab's side stops a hair below its top (the plane crosses
// the diagonal of the side's quad there) and the wall's cut, split at the
// corner, keeps once the piece it shares with the side. The corner still
// stands where the edges leaving the run meet, not at the run's far end.
TEST(CapGraph, a_run_of_short_pieces_whose_corner_no_cut_shares_more_still_ends_at_the_corner) {
    const double t = 0.01, x = 4169.46194;
    std::vector<CapCut> drawn = {
        {{4000, 300, 0}, {x - 0.03116, 300, 0}, 3},
        {{4000, 275, 0}, {x - 0.03116, 275, 0}, 3},
        {{x, 275, 0}, {x, 299.99977, 0}, 3},
        {{4000, 275, 0}, {4000, 300, 0}, 3},
        {{x, 303.65973, 0}, {x, 275, 0}, 4},
        {{x, 275, 0}, {4000, 275, 0}, 4},
        {{4000, 275, 0}, {4000, 0, 0}, 4},
        {{4000, 0, 0}, {4175.46194, 0, 0}, 4},
        {{4175.46194, 0, 0}, {4175.46194, 300, 0}, 4},
        {{4175.46194, 300, 0}, {x, 303.65973, 0}, 4},
    };
    // The fan's joints along the slab's top and foot, a gap of a hair
    // before the last piece.
    const double joints[] = {-0.03116, -0.02247, -0.02063, -0.01879, -0.01696, -0.01512, -0.01328, -0.00673};
    for (const double level : {300.0, 275.0}) {
        for (std::size_t k = 0; k + 1 < std::size(joints); ++k)
            drawn.push_back({{x + joints[k], level, 0}, {x + joints[k + 1], level, 0}, 3});
        drawn.push_back({{x - 0.00632, level, 0}, {x, level, 0}, 3});
    }
    ExpectFacesAlongTheirCuts(drawn, t, 2u);
}

// Three hip slabs meeting at a corner a hair off the plane: the middle
// slab's side there lies within t of its neighbour's at both ends, while
// the middle slab's top and foot end just over t from the neighbour's
// side. Its ring closes only through its own side; kept once, for the
// neighbour, that side took the ring's joint away and the slab's cut was
// left bare.
TEST(CapGraph, a_side_two_solids_touch_along_still_closes_each_solids_ring) {
    const std::vector<CapCut> drawn = {
        {{3898.16, 355.96, 0}, {3976.1787, 374.1613, 0}, 0},
        {{3898.16, 324.3687, 0}, {3976.1787, 342.57, 0}, 0},
        {{3898.16, 355.96, 0}, {3898.16, 324.3687, 0}, 0},
        {{3976.1787, 342.57, 0}, {3976.1787, 374.1601, 0}, 0},
        {{4000, 379.7187, 0}, {3976.1915, 374.1619, 0}, 2},
        {{4000, 348.1274, 0}, {3976.1915, 342.5706, 0}, 2},
        {{3976.1839, 374.1601, 0}, {3976.1839, 342.5694, 0}, 2},
        {{4000, 379.7187, 0}, {4000, 348.1274, 0}, 2},
    };
    ExpectFacesAlongTheirCuts(drawn, 0.01, 2u);
}

}  // namespace
