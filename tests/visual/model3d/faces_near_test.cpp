// The faces near a point or a jamb line: every face the closing's tests
// pass there is among them, in the graph's order, however long or short
// the face and however far off its line the tolerance lets a point stand.
#include "visual/model3d/faces_near.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/geom_basic.h"
#include "tests/walls/graph/graph_fixture.h"

namespace {

// The tests as the closing applies them, transcribed plainly.
bool OnFaceByDefinition(const WallFace& f, Point3 p) {
    p.z = f.start.z;
    return !f.isArc() && IsPointOnSegment(p, f.start, f.end);
}

bool OverlapsByDefinition(const WallFace& f, const Point3& p, const Point3& q) {
    if (f.isArc() || !ArePointsCollinear4Plan(f.start, f.end, p, q, SharedTolerance)) return false;
    const double len = Distance2d(f.start, f.end);
    if (len <= SharedTolerance) return false;
    const double ux = (f.end.x - f.start.x) / len, uy = (f.end.y - f.start.y) / len;
    const double a = (p.x - f.start.x) * ux + (p.y - f.start.y) * uy,
                 b = (q.x - f.start.x) * ux + (q.y - f.start.y) * uy;
    return std::min(std::max(a, b), len) - std::max(std::min(a, b), 0.0) > SharedTolerance;
}

// Every face of the list passing `pass` is in `near`, and `near` runs in
// the list's order.
template <class Pass>
void ExpectAllPassingAmong(const WallFace* list, const std::vector<WallFace*>& near, Pass pass, int& passed) {
    for (const WallFace* f = list; f; f = f->next)
        if (pass(*f)) {
            ++passed;
            EXPECT_NE(std::find(near.begin(), near.end(), f), near.end());
        }
    std::vector<const WallFace*> order;
    for (const WallFace* f = list; f; f = f->next)
        if (std::find(near.begin(), near.end(), f) != near.end()) order.push_back(f);
    EXPECT_TRUE(std::equal(order.begin(), order.end(), near.begin(), near.end()));
}

// A point on the face's line at t along it (0 to 1 its ends), `off` to its
// left: the sum-of-distances test passes it far off a long face's middle.
Point3 Beside(const WallFace& f, double t, double off) {
    const double len = Distance2d(f.start, f.end);
    const double nx = -(f.end.y - f.start.y) / len, ny = (f.end.x - f.start.x) / len;
    return {f.start.x + t * (f.end.x - f.start.x) + off * nx,
            f.start.y + t * (f.end.y - f.start.y) + off * ny, 0.0};
}

}  // namespace

TEST_F(GraphTest, faces_near_a_point_hold_every_face_it_lies_on_within_the_tolerance) {
    CFACCIATE g;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0.0, 3000.0), turn(0.0, 6.283185307179586), unit(0.0, 1.0);
    // Long faces, faces of a few tolerances, sloping ones and an arc among
    // them.
    for (int i = 0; i < 300; ++i) {
        const double length = i % 5 == 0 ? 5.0 * SharedTolerance * (1.0 + unit(rng)) : 4000.0 * unit(rng);
        // Most of them square to the axes, where the box round the face is
        // no wider than the face.
        const double a = i % 3 == 0 ? turn(rng) : (i % 3) * 1.5707963267948966, x = at(rng), y = at(rng),
                     z = i % 7 == 0 ? 50.0 : 0.0;
        SetFaces(g, {StraightFace({x, y, 0.0}, {x + length * std::cos(a), y + length * std::sin(a), z})});
        if (i == 150) SetFaces(g, {ArcFace({1500, 1500, 0}, 200.0, 0.0, 2.0)});
    }
    FacesNear near(g.faces);
    int onFaces = 0, overlaps = 0;
    for (const WallFace* f = g.faces; f; f = f->next) {
        if (f->isArc()) continue;
        const double len = Distance2d(f->start, f->end);
        // As far off the line as the test lets a point stand, and a little
        // farther; past the ends by about the tolerance.
        const double reach = std::sqrt(HostDistance(f->start, f->end) * SharedTolerance / 2.0);
        for (const double off : {0.0, 0.5 * reach, 0.99 * reach, 1.01 * reach, -0.99 * reach})
            for (const double t : {0.5, 0.25, 0.0, 1.0})
                for (const double past : {0.0, 0.45, -0.45}) {
                    const Point3 p = Beside(*f, t + past * SharedTolerance / std::max(len, 1e-9), off);
                    ExpectAllPassingAmong(
                        g.faces, near.Near(p), [&p](const WallFace& h) { return OnFaceByDefinition(h, p); },
                        onFaces);
                }
        // A jamb line along the face, a hair off it, across one of its ends.
        for (const double off : {0.0, 0.4 * SharedTolerance / std::max(len, SharedTolerance)}) {
            const Point3 p = Beside(*f, 0.3, off), q = Beside(*f, 1.3, off);
            ExpectAllPassingAmong(
                g.faces, near.Near(p, q), [&](const WallFace& h) { return OverlapsByDefinition(h, p, q); },
                overlaps);
        }
    }
    // The probes do reach the faces, the faces of a few tolerances too.
    EXPECT_GT(onFaces, 300 * 20);
    EXPECT_GT(overlaps, 300);
}
