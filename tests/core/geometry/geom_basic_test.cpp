/*
 * Unit tests of the geometry helpers: the shared tolerance, point and number comparison, plan
 * angles, segments, arcs, line-circle crossing, 4×4 matrices, planes and object coordinates. Tests
 * that need another tolerance set it through ToleranceGuard, which puts 0.001 back on leaving, so
 * later tests see that value whatever the earlier one was. The last three tests draw their inputs
 * from Uniform with a fixed seed each, so every run checks the same cases and any failure repeats.
 */
#include "core/geometry/geom_basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/matrix4.h"
#include "core/geometry/polygon.h"

namespace {

// Equal to std::numbers::pi, as the tolerance test below requires.
const double kPi = std::acos(-1.0);

// Sets the shared tolerance for one scope; the destructor restores 0.001 even when a failed ASSERT
// leaves the test early.
struct ToleranceGuard {
    explicit ToleranceGuard(double t) { SetSharedTolerance(t); }
    ~ToleranceGuard() { SetSharedTolerance(0.001); }
};

}  // namespace

// One setter feeds the plain tolerance and the tolerance object's point and vector checks alike.
TEST(ModuleState, setting_the_tolerance_sets_the_geometry_tolerance_object_too) {
    ToleranceGuard guard(0.00001);
    EXPECT_DOUBLE_EQ(SharedTolerance, 0.00001);
    EXPECT_DOUBLE_EQ(ModuleGeomTol.equalPoint(), 0.00001);
    EXPECT_DOUBLE_EQ(ModuleGeomTol.equalVector(), 0.00001);
}

TEST(ModuleState, pi_is_the_arc_cosine_of_minus_one_to_the_last_bit) {
    // The angles of existing drawings were computed with acos(-1).
    EXPECT_EQ(std::acos(-1.0), std::numbers::pi);
}

TEST(Comparisons, points_equal_at_the_tolerance_but_not_beyond) {
    ToleranceGuard guard(0.5);  // a binary fraction, so the difference is exact
    // A difference exactly at the tolerance still counts as equal. With true, Z is compared as
    // well; with false it is ignored, as the last two cases show.
    EXPECT_TRUE(PointsEqual({0, 0, 0}, {0.5, -0.5, 0.5}, true));
    EXPECT_FALSE(PointsEqual({0, 0, 0}, {0.5000001, 0, 0}, true));
    EXPECT_TRUE(PointsEqual({0, 0, 0}, {0, 0, 7}, false));
    EXPECT_FALSE(PointsEqual({0, 0, 0}, {0, 0, 7}, true));
}

TEST(Comparisons, is_equal_tol_is_strict_at_its_tolerance) {
    // Here a difference exactly at the tolerance counts as unequal, unlike in PointsEqual.
    EXPECT_FALSE(IsEqualTol(1.0, 1.5, 0.5));
    EXPECT_TRUE(IsEqualTol(1.0, 1.4999, 0.5));
}

TEST(Angles, angle_of_vector_covers_the_full_turn) {
    EXPECT_DOUBLE_EQ(AngleOfVector(0.0, -1.0), kPi);
    // Reported as 1.5π rather than as a negative angle.
    EXPECT_DOUBLE_EQ(AngleOfVector(-1.0, 0.0), 1.5 * kPi);
    EXPECT_DOUBLE_EQ(AngleOfVector(1.0, 0.0), 0.5 * kPi);
}

TEST(Angles, ccw_difference_wraps_across_zero_and_two_pi) {
    // AngleDiffCcw(a, b) is the counterclockwise turn from a to b, so going from 0.2 to 0.1 is
    // almost a full turn.
    EXPECT_EQ(AngleDiffCcw(0.1, 0.1), 0.0);
    EXPECT_NEAR(AngleDiffCcw(0.2, 0.1), 2 * kPi - 0.1, 1e-12);
    EXPECT_NEAR(AngleDiffCcw(-0.5, 0.5), 1.0, 1e-12);  // -0.5 is 2pi - 0.5
    EXPECT_NEAR(AngleDiffCcw(2 * kPi - 0.1, 0.1), 0.2, 1e-12);
    // An end above 2π is brought back, so 2π + 0.3 counts as 0.3.
    EXPECT_NEAR(AngleDiffCcw(0.1, 2 * kPi + 0.3), 0.2, 1e-12);
    // Within the tolerance counts as no turn at all, not as a full one.
    EXPECT_EQ(AngleDiffCcw(1.0, 1.0 - 0.0001), 0.0);
}

TEST(Angles, angle_between_lines_of_equal_and_opposite_directions) {
    // Measured counterclockwise from the first line to the second: the same direction gives 0, the
    // opposite direction π, and from +y to +x three quarters of a turn.
    EXPECT_DOUBLE_EQ(AngleBetweenLines({0, 0, 0}, {1, 1, 0}, {5, 5, 0}, {6, 6, 0}), 0.0);
    EXPECT_NEAR(AngleBetweenLines({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}), kPi, 1e-12);
    EXPECT_NEAR(AngleBetweenLines({0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}), 1.5 * kPi, 1e-12);
}

TEST(Angles, perpendicular_towards_a_point_on_the_line_takes_the_minus_side) {
    // A point on the line gives -π/2, not 3π/2; a point on the plus-y side gives +π/2.
    EXPECT_DOUBLE_EQ(PerpendicularAngleTowards({0, 0, 0}, 0.0, {5, 0, 0}), -0.5 * kPi);
    EXPECT_DOUBLE_EQ(PerpendicularAngleTowards({0, 0, 0}, 0.0, {5, 2, 0}), 0.5 * kPi);
}

TEST(Segments, on_segment_and_strictly_inside) {
    EXPECT_TRUE(IsPointOnSegment({1, 0, 0}, {0, 0, 0}, {2, 0, 0}));
    EXPECT_FALSE(IsPointOnSegment({3, 0, 0}, {0, 0, 0}, {2, 0, 0}));
    // An end point lies on the segment but not strictly inside it.
    EXPECT_FALSE(IsPointStrictlyInside({0, 0, 0}, {0, 0, 0}, {2, 0, 0}));
    // The point lies 0.01 off the line in plan, ten times the given tolerance, and at Z 5, yet it
    // is expected to count as on the segment.
    EXPECT_TRUE(IsOnSegmentTol({1, 0.01, 5}, {0, 0, 0}, {2, 0, 0}, 0.001));
}

TEST(Segments, collinear_join_exchanges_a_reversed_second_segment_and_refuses_a_fold) {
    Point3 c{4, 0, 0}, d{2, 0, 0};
    // The second segment runs back from 4 to 2; the join turns it round so that c becomes the
    // shared end.
    EXPECT_TRUE(JoinCollinearSegments({0, 0, 0}, {2, 0, 0}, c, d, 0.001, true));
    EXPECT_DOUBLE_EQ(c.x, 2);
    EXPECT_DOUBLE_EQ(d.x, 4);
    Point3 fc{1, 0, 0}, fd{2, 0, 0};
    // A second segment lying back over the first is a fold, not a join.
    EXPECT_FALSE(JoinCollinearSegments({0, 0, 0}, {2, 0, 0}, fc, fd, 0.001, true));
    Point3 out[2];
    // The extent of two collinear segments is given by their union's outer ends, here 0 and 3.
    CollinearSegmentsExtent({1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {3, 0, 0}, out);
    EXPECT_DOUBLE_EQ(out[0].x, 0);
    EXPECT_DOUBLE_EQ(out[1].x, 3);
}

TEST(Segments, plan_intersection_of_segments_and_lines) {
    Point3 x;
    // The result takes Z 0, not the first line's 5.
    EXPECT_TRUE(IntersectLines2d({0, 0, 5}, {2, 2, 5}, {0, 2, 0}, {2, 0, 0}, x, 1, ModuleGeomTol));
    EXPECT_DOUBLE_EQ(x.x, 1);
    EXPECT_DOUBLE_EQ(x.z, 0);
    // With flag 1 the crossing must lie on both segments, and x = 3 lies beyond the first, which
    // ends at 1. With flag 0 the lines are extended and the crossing is found.
    EXPECT_FALSE(IntersectLines2d({0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, x, 1, ModuleGeomTol));
    EXPECT_TRUE(IntersectLines2d({0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, x, 0, ModuleGeomTol));
    EXPECT_DOUBLE_EQ(x.x, 3);
    // Parallel lines fail even when extended.
    EXPECT_FALSE(IntersectLines2d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, x, 0, ModuleGeomTol));
}

TEST(Segments, perpendicular_foot_keeps_the_point_height) {
    Point3 f;
    PerpendicularFoot({1, 5, 7}, {0, 0, 0}, {4, 0, 0}, f);
    EXPECT_NEAR(f.x, 1, 1e-12);
    EXPECT_NEAR(f.y, 0, 1e-12);
    EXPECT_DOUBLE_EQ(f.z, 7);
}

TEST(Arcs, point_on_arc_within_its_span_and_radius) {
    ArcRecord arc;
    arc.radius = 2;
    arc.startAngle = 1.5 * kPi;  // a quarter through zero
    arc.endAngle = 0.25 * kPi;
    // The span runs from 1.5π through zero to 0.25π, so angle 0 is inside and π/2 is not. The last
    // argument checks the radius: (5, 0, 0) lies within the span but at distance 5, so it passes
    // only with false.
    EXPECT_TRUE(IsPointOnArc({2, 0, 0}, arc, true));
    EXPECT_FALSE(IsPointOnArc({0, 2, 0}, arc, true));
    EXPECT_TRUE(IsPointOnArc({5, 0, 0}, arc, false));
    EXPECT_FALSE(IsPointOnArc({5, 0, 0}, arc, true));
}

TEST(Arcs, merging_overlapping_arcs_takes_the_longer_union) {
    ArcRecord a1, a2, out;
    a1.radius = a2.radius = 1;
    a1.startAngle = 0.0, a1.endAngle = 1.0;
    a2.startAngle = 0.5, a2.endAngle = 2.0;
    // The given point lies at angle 0.7, inside both spans; the union of 0..1 and 0.5..2 is 0..2.
    EXPECT_TRUE(MergeArcs({std::cos(0.7), std::sin(0.7), 0}, a1, a2, out));
    EXPECT_DOUBLE_EQ(out.startAngle, 0.0);
    EXPECT_DOUBLE_EQ(out.endAngle, 2.0);
}

TEST(Arcs, centre_from_rise_lies_on_the_left_at_the_right_distance) {
    Point3 c;
    // A rise equal to half the chord gives a half circle, with its centre at the chord's middle.
    ASSERT_TRUE(ArcCentreFromRise({-1, 0, 0}, {1, 0, 0}, 1.0, c));  // a half circle
    EXPECT_NEAR(c.x, 0, 1e-9);
    EXPECT_NEAR(c.y, 0, 1e-9);
    ASSERT_TRUE(ArcCentreFromRise({-1, 0, 0}, {1, 0, 0}, 0.5, c));
    // r = (h^2 + (c/2)^2) / 2h = 1.25; the centre lies r - h below the apex.
    EXPECT_NEAR(c.y, 0.5 - 1.25, 1e-9);
    // A zero rise, or a chord of no length, has no centre.
    EXPECT_FALSE(ArcCentreFromRise({0, 0, 0}, {1, 0, 0}, 0.0, c));
    EXPECT_FALSE(ArcCentreFromRise({0, 0, 0}, {0, 0, 0}, 1.0, c));
}

TEST(LineCircle, every_branch_finds_points_on_the_circle_or_reports_a_miss) {
    const Point3 centre{1, 2, 3};
    const double r = 2.0;
    // A vertical, a horizontal and a sloped line through the circle cover each kind of line.
    const Point3 lines[][2] = {{{1.5, -9, 0}, {1.5, 9, 0}},  // vertical
                               {{-9, 2.5, 0}, {9, 2.5, 0}},  // horizontal
                               {{-4, -3, 0}, {6, 8, 0}}};    // sloped
    for (const auto& line : lines) {
        Point3 p1, p2;
        ASSERT_TRUE(IntersectLineCircle(line[0], line[1], centre, r, p1, p2));
        for (const Point3& p : {p1, p2}) {
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-9);
            EXPECT_TRUE(ArePointsCollinear(line[0], line[1], {p.x, p.y, 0}, 1e-6));
            // Both points take the centre's Z of 3, whatever the line's Z.
            EXPECT_DOUBLE_EQ(p.z, centre.z);
        }
    }
    // Each miss passes farther than 2 from the centre: x = 5 at 4, y = 7 at 5, and the line y = x
    // + 17 at 16 / √2, about 11.3.
    const Point3 misses[][2] = {{{5, -9, 0}, {5, 9, 0}}, {{-9, 7, 0}, {9, 7, 0}}, {{-9, 8, 0}, {0, 17, 0}}};
    for (const auto& line : misses) {
        Point3 p1, p2;
        EXPECT_FALSE(IntersectLineCircle(line[0], line[1], centre, r, p1, p2));
    }
}

TEST(LineCircle, tangent_gives_two_equal_points_and_degenerate_input_fails) {
    Point3 p1, p2;
    // The line y = 2 touches the circle of radius 2 at (0, 2), so both results fall there.
    ASSERT_TRUE(IntersectLineCircle({-5, 2, 0}, {5, 2, 0}, {0, 0, 0}, 2.0, p1, p2));
    EXPECT_NEAR(p1.x, p2.x, 1e-9);
    // A line of no length, or a zero radius, fails.
    EXPECT_FALSE(IntersectLineCircle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 2.0, p1, p2));
    EXPECT_FALSE(IntersectLineCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.0, p1, p2));
}

TEST(Matrices, singular_matrix_has_no_inverse) {
    Matrix4 s, inv;
    // A zero scale on X makes the matrix singular.
    ScaleMatrix(s, {0, 1, 1});
    EXPECT_FALSE(InvertMatrix4(s, inv));
}

TEST(Matrices, inverse_undoes_a_rotation_and_translation) {
    Matrix4 r, t, m, inv, id;
    RotationZMatrix(r, 0.7);
    TranslationMatrix(t, {3, -2, 5});
    // m = t · r rotates first and then translates, as the transformed point below checks: (1, 0,
    // 0) turns to (cos 0.7, sin 0.7) and then moves by (3, -2).
    MultiplyMatrix4(t, r, m);
    ASSERT_TRUE(InvertMatrix4(m, inv));
    MultiplyMatrix4(inv, m, id);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1.0 : 0.0, 1e-12);
    Point3 p;
    TransformPoint(m, {1, 0, 0}, p);
    EXPECT_NEAR(p.x, 3 + std::cos(0.7), 1e-12);
    EXPECT_NEAR(p.y, -2 + std::sin(0.7), 1e-12);
}

TEST(Planes, collinear_points_give_no_plane) {
    double a, b, c, d;
    const Point3 line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // Collinear points span no plane.
    EXPECT_FALSE(PlaneCoefficients(line, a, b, c, d));
    const Point3 tilted[3] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 1}};
    ASSERT_TRUE(PlaneCoefficients(tilted, a, b, c, d));
    // Each point of the tilted triangle must satisfy a·x + b·y + c·z + d = 0.
    for (const Point3& p : tilted) EXPECT_NEAR(a * p.x + b * p.y + c * p.z + d, 0.0, 1e-12);
}

TEST(Planes, plane_to_xy_subtracts_the_origin_after_rotating) {
    Matrix4 m;
    ASSERT_TRUE(PlaneToXYMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, m));
    Point3 p;
    TransformPoint(m, {0, 2, 3}, p);
    EXPECT_DOUBLE_EQ(p.x, 2 - 1);
    EXPECT_DOUBLE_EQ(p.y, 3);
    // Two equal defining points give no matrix.
    EXPECT_FALSE(PlaneToXYMatrix({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, m));
}

TEST(Ocs, world_and_object_coordinates_round_trip) {
    // The normals are both senses of the Z axis, a skew normal and one just off Z. Each point must
    // survive the trip to object coordinates and back.
    const Point3 normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 2, 3}, {0.001, 0, 1}};
    for (const Point3& n : normals) {
        const Point3 w{3, -4, 5};
        const Point3 back = OcsToWorld(WorldToOcs(w, n), n);
        EXPECT_NEAR(back.x, w.x, 1e-12);
        EXPECT_NEAR(back.y, w.y, 1e-12);
        EXPECT_NEAR(back.z, w.z, 1e-12);
    }
    const Point3 flipped = WorldToOcs({1, 2, 3}, {0, 0, -1});
    EXPECT_NEAR(flipped.x, -1, 1e-12);  // the mirror image seen from below
    EXPECT_NEAR(flipped.z, -3, 1e-12);
}

namespace {

// A small repeatable generator for the generated cases below.
double Uniform(unsigned& state, double lo, double hi) {
    // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a fraction in [0, 1), so the values fall in [lo, hi).
    return lo + (hi - lo) * static_cast<double>(state >> 8) / 16777216.0;
}

TEST(Segments, the_distance_to_a_line_is_that_to_its_foot_wherever_the_foot_falls) {
    // A fixed seed makes the 200 cases the same on every run.
    unsigned state = 7;
    for (int k = 0; k < 200; ++k) {
        const Point3 a{Uniform(state, -500, 500), Uniform(state, -500, 500), Uniform(state, -9, 9)};
        const Point3 b{Uniform(state, -500, 500), Uniform(state, -500, 500), Uniform(state, -9, 9)};
        const Point3 p{Uniform(state, -900, 900), Uniform(state, -900, 900), Uniform(state, -9, 9)};
        Point3 foot;
        PerpendicularFoot(p, a, b, foot);
        EXPECT_NEAR(PlanDistanceToLine(p, a, b), Distance2d(p, foot), 1e-7);
        // Never farther than the segment, the same where the foot lies on it.
        EXPECT_LE(PlanDistanceToLine(p, a, b), PlanDistanceToSegment(p, a, b) + 1e-9);
        double box[4];
        PlanBox(a, b, box);
        // The box holds min x, min y, max x and max y. Since the foot lies on the line, a foot
        // inside the box lies on the segment, where both distances agree.
        if (foot.x >= box[0] && foot.x <= box[2] && foot.y >= box[1] && foot.y <= box[3]) {
            EXPECT_NEAR(PlanDistanceToLine(p, a, b), PlanDistanceToSegment(p, a, b), 1e-7);
        }
    }
    // Both ends are (0, 0) in plan, so the distance is the point's own, 5, whatever the Z values.
    EXPECT_DOUBLE_EQ(PlanDistanceToLine({3, 4, 0}, {0, 0, 5}, {0, 0, 9}), 5.0) << "a line of no length";
}

TEST(Segments, the_cross_product_stands_square_to_both_and_spans_their_parallelogram) {
    unsigned state = 11;
    for (int k = 0; k < 100; ++k) {
        const Point3 u{Uniform(state, -5, 5), Uniform(state, -5, 5), Uniform(state, -5, 5)};
        const Point3 w{Uniform(state, -5, 5), Uniform(state, -5, 5), Uniform(state, -5, 5)};
        const Point3 n = CrossProduct(u, w);
        const auto dot = [](const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
        EXPECT_NEAR(dot(n, u), 0.0, 1e-9);
        EXPECT_NEAR(dot(n, w), 0.0, 1e-9);
        // |u x w|^2 = |u|^2 |w|^2 - (u.w)^2
        EXPECT_NEAR(dot(n, n), dot(u, u) * dot(w, w) - dot(u, w) * dot(u, w), 1e-8);
    }
}

TEST(Planes, newells_plane_of_a_ring_holds_its_points_and_none_for_a_ring_without_area) {
    unsigned state = 13;
    for (int k = 0; k < 100; ++k) {
        // A star-shaped ring in a random plane through a random point.
        const Point3 o{Uniform(state, -500, 500), Uniform(state, -500, 500), Uniform(state, -500, 500)};
        const Point3 u{Uniform(state, -1, 1), Uniform(state, -1, 1), Uniform(state, -1, 1)};
        const Point3 w{Uniform(state, -1, 1), Uniform(state, -1, 1), Uniform(state, -1, 1)};
        const Point3 n = CrossProduct(u, w);
        // Nearly parallel u and w would give a thin, poorly defined plane, so such draws are
        // skipped.
        if (std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) < 0.05) continue;
        std::vector<Point3> ring;
        for (int j = 0; j < 7; ++j) {
            // Each point lies at s·u + t·w from o, so it lies in the plane through o spanned by u
            // and w.
            const double angle = 2.0 * std::numbers::pi * j / 7.0, r = Uniform(state, 50, 150);
            const double s = r * std::cos(angle), t = r * std::sin(angle);
            ring.push_back({o.x + s * u.x + t * w.x, o.y + s * u.y + t * w.y, o.z + s * u.z + t * w.z});
        }
        double plane[4];
        ASSERT_TRUE(NewellPlane(ring, plane));
        // The normal comes back with unit length.
        EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1.0, 1e-12);
        for (const Point3& p : ring)
            EXPECT_NEAR(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3], 0.0, 1e-7);
        // The normal follows the ring's turn: u x w for a ring turning from u to w.
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        EXPECT_NEAR(plane[0] * n.x / length + plane[1] * n.y / length + plane[2] * n.z / length, 1.0, 1e-9);
    }
    const std::vector<Point3> line = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    double plane[4];
    // Collinear points and a two-point ring enclose no area, so no plane is found.
    EXPECT_FALSE(NewellPlane(line, plane));
    EXPECT_FALSE(NewellPlane(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}}, plane));
}

}  // namespace
