// The caps of walls raised under planes, made straight from the planes:
// where two caps meet, their pieces and the steps between them must close
// edge to edge, read at the tolerance a section reads the model at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/vertex_list.h"
#include "roofs/slab_queries.h"
#include "tests/visual/closed_model.h"
#include "visual/model3d/raised_tops.h"

namespace {

SlabPlaneRec* Plane(double a, double b, double c, double d, const std::vector<Point3>& contour,
                    SlabPlaneRec* next) {
    auto* r = new SlabPlaneRec;
    r->a = a, r->b = b, r->c = c, r->d = d, r->next = next;
    for (auto it = contour.rbegin(); it != contour.rend(); ++it) {
        VertexNode* v = NewVertex(it->x, it->y, 0.0, 1, 0, 0, 0);
        v->next = r->contour;
        r->contour = v;
    }
    return r;
}

// A piece of a wall's top: its plan and the lines of the walls' sides
// along it.
struct Cap {
    std::vector<Point3> plan;
    std::vector<std::array<Point3, 2>> sides;
};

// The faces the caps make under the planes (freed here), 0 to 300, with
// the steps between them.
std::vector<closed_model::Quad> CapsUnder(SlabPlaneRec* planes, const std::vector<Cap>& caps) {
    PlaneTops tops(planes, 0.0, 300.0);
    std::vector<closed_model::Quad> faces;
    const auto collect = [&faces](const std::vector<Point3>& c) {
        faces.push_back({c[0], c[1], c[2], c[3]});
    };
    for (const Cap& cap : caps) tops.CapUnder(cap.plan, cap.sides, collect);
    tops.CloseSteps(collect);
    FreeList(planes);
    return faces;
}

// The caps' own border (the walls' sides and far ends) stays open; by the
// corner, inside the caps, every edge is shared.
void ExpectClosedNear(const std::vector<closed_model::Quad>& faces, const Point3& corner) {
    int nearCorner = 0;
    for (const closed_model::OpenEdge& e : closed_model::OpenEdges(faces))
        nearCorner += Distance2d(e.a, corner) < 1.0 || Distance2d(e.b, corner) < 1.0;
    EXPECT_EQ(nearCorner, 0) << closed_model::Describe(closed_model::OpenEdges(faces));
}

// The two walls' caps meeting at a corner under a hip roof, the slab at
// 275 reaching to `corner` on the walls' axes, with the steps between
// them: the faces they make.
std::vector<closed_model::Quad> CapsByAHip(const Point3& corner) {
    // The slab and the roof's two pitches meeting at the hip.
    SlabPlaneRec* planes = Plane(
        0, 0, 1, -275,
        {{939.381570, -147.741504, 0}, {1473.578564, 410.973603, 0}, {1112.184574, 756.508528, 0}, corner},
        nullptr);
    const Point3 hipLow{496.690755, 195.969628, 0}, hipHigh{931.452037, 205.722953, 0};
    planes = Plane(-0.26216, -0.274192, 0.925252, -73.1449, {hipHigh, hipLow, {941.205362, -229.038330, 0}},
                   planes);
    planes = Plane(-0.274192, 0.26216, 0.925252, -172.277,
                   {hipHigh, {1120.114107, 403.044071, 0}, {1110.360782, 837.805354, 0}, hipLow}, planes);
    const Point3 inner{581.341138, 199.429387, 0}, outer{574.634878, 196.156635, 0};
    const Point3 farInner{939.270557, -142.793002, 0}, farOuter{939.492583, -152.690006, 0};
    const Point3 turn{573.591959, 207.510426, 0};
    return CapsUnder(planes,
                     {{{inner, farInner, farOuter, outer}, {{{inner, farInner}}, {{outer, farOuter}}}},
                      {{inner, outer, turn}, {{{outer, turn}}}}});
}

// A storey's floor slab typed on the walls' axes, its corner where the
// axes meet at a corner under a hip roof, so that the roof's hip runs over
// that corner too. The corner lies a few ten-thousandths off the end of
// the one wall's cap (the line its corner piece is parted at), and the hip
// crosses that end a thousandth from it: three partings a hair apart.
TEST(RaisedTops, a_slabs_corner_a_hair_off_a_caps_end_under_a_hip_leaves_the_caps_closed) {
    SetSharedTolerance(0.001);
    const Point3 corner{577.987580, 197.793421, 0.0};
    ExpectClosedNear(CapsByAHip(corner), corner);
}

// The same corner slid along the hip by up to two thousandths either way:
// the slab's edge crosses the cap's end now within the tolerance of the
// corner, now of the hip's crossing, so the end is parted at the one or
// the other, while the other cap's piece on the slab, parted along the hip
// at the corner, meets the hip's piece off the slab along a stretch about
// as long as the tolerance. The caps close whichever way the end is parted.
TEST(RaisedTops, a_slabs_corner_slid_along_a_hip_by_a_caps_end_leaves_the_caps_closed) {
    SetSharedTolerance(0.001);
    const Point3 hipLow{496.690755, 195.969628, 0}, hipHigh{931.452037, 205.722953, 0};
    const double hl = Distance2d(hipLow, hipHigh);
    for (int k = -20; k <= 20; ++k) {
        const double by = k * 0.0001;
        const Point3 corner{577.987580 + by * (hipHigh.x - hipLow.x) / hl,
                            197.793421 + by * (hipHigh.y - hipLow.y) / hl, 0.0};
        SCOPED_TRACE("slid " + std::to_string(by));
        ExpectClosedNear(CapsByAHip(corner), corner);
    }
}

// A slab typed on a curved wall's computed end, a few thousandths off it
// along a roof's hip, so that the hip, the slab's two edges and the caps'
// shared end part the straight wall's cap into a sliver whose three edges
// are each only a few tolerances long. The sliver stands on the slab
// beside a piece under the roof: one step between them, none standing
// again along the sliver's other edges.
TEST(RaisedTops, a_sliver_by_a_slabs_corner_on_a_hip_makes_one_step_along_its_shared_edge) {
    SetSharedTolerance(0.001);
    const Point3 corner{795.347900, 320.896019, 0};
    SlabPlaneRec* planes = Plane(
        0, 0, 1, -275,
        {{1310.373632, 106.157815, 0}, {1617.472353, 842.699990, 0}, {1102.446622, 1057.438194, 0}, corner},
        nullptr);
    const Point3 hipLow{740.419432, 298.293731, 0}, hipHigh{1160.229868, 471.039782, 0};
    planes = Plane(-0.425822, 0.177545, 0.887217, -252.934,
                   {hipHigh, {1252.590386, 692.556226, 0}, {1079.844335, 1112.366662, 0}, hipLow}, planes);
    planes = Plane(-0.177545, -0.425822, 0.887217, -256.782, {hipHigh, hipLow, {1332.975919, 51.229347, 0}},
                   planes);
    // The caps' shared end runs from the straight wall's one side to its
    // other; the curved wall's last cap lies beyond it.
    const Point3 endA{800.312881, 324.243093, 0}, endB{790.381558, 317.549514, 0};
    const Point3 curved{790.288046, 330.512237, 0};
    const Point3 farA{1307.682884, 112.696918, 0}, farB{1313.064380, 99.618712, 0};
    ExpectClosedNear(CapsUnder(planes, {{{endA, endB, curved}, {{{endB, curved}}}},
                                        {{endA, farA, farB, endB}, {{{endA, farA}}, {{endB, farB}}}}}),
                     corner);
}

// Two walls' caps meeting at a mitre, under a slab whose corner lies four
// ten-thousandths off the mitre's line and a hip running through that
// corner: the slab's two edges and the hip cross the mitre at points more
// than the tolerance apart, the flatter ones a thousandth and more from
// the corner. The caps on the two sides of the mitre meet edge to edge.
TEST(RaisedTops, a_contours_corner_a_hair_off_a_mitre_leaves_the_caps_on_both_sides_closed) {
    SetSharedTolerance(0.001);
    const Point3 corner{-116.138147, 365.616463, 0};
    // The upper floor's slab, its corner there, and the roof's two pitches
    // over the walls, their hip running through that corner too.
    SlabPlaneRec* planes = Plane(
        0, 0, 1, -275, {{0, -30.717905, 0}, {682.309286, 169.219680, 0}, {566.171140, 565.554047, 0}, corner},
        nullptr);
    const Point3 hipLow{-133.510096, 375.114640, 0}, hipHigh{140.098110, 225.518353, 0};
    planes = Plane(-0.119614, 0.408197, 0.905024, -435.918,
                   {hipHigh, {426.073029, 309.317790, 0}, {575.669316, 582.925997, 0}, hipLow}, planes);
    planes = Plane(-0.408197, -0.119614, 0.905024, -276.457, {hipHigh, hipLow, {-9.498177, -48.089854, 0}},
                   planes);
    const Point3 inner{-112.939404, 365.368725, 0}, outer{-119.337169, 365.865154, 0};
    const Point3 farInner{2.035324, -26.995344, 0}, farOuter{-2.035324, -34.440466, 0};
    const Point3 turn{-118.350330, 367.961524, 0};
    ExpectClosedNear(
        CapsUnder(planes, {{{inner, farInner, farOuter, outer}, {{{inner, farInner}}, {{outer, farOuter}}}},
                           {{inner, outer, turn}, {{{outer, turn}}}}}),
        corner);
}

}  // namespace
