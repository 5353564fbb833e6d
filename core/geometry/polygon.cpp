// Polygon operations on vertex rings.
//
// Area: the ring is made clockwise, notches (a convex vertex followed by a
// reflex one whose cut stays inside) are filled one at a time with their
// triangle's area taken off, and what is left is fanned from its head.
// Insertion test: p is tried as a vertex on the nearest usable edge; if the
// ring stays simple and its area shrinks, p was inside. The bridging of
// holes lives in bridging.cpp.
//
// The crossing tests compare end points by node identity, so vertices that
// coincide in space but are different nodes (bridge ends) still count.
#include "core/geometry/polygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/matrix4.h"

namespace {

bool HostSegmentsMeet(const Point3& a, const Point3& b, const Point3& c, const Point3& d, Point3& x);
double NotchAndFanArea(std::vector<const VertexNode*> verts, const VertexNode* list, bool (*userBreak)());

}  // namespace

// For each vertex, takes the two vertices NextInRing gives after it and the cross product of the
// two edges at the middle one. The triple with the largest product, the widest corner, defines the
// plane through PlaneCoefficients3. Returns false when every product is shorter than GeomEpsilon,
// as for an empty or collinear list.
bool PolygonNormal(const VertexNode* list, double& a, double& b, double& c, double& d) {
    double longest = 0.0;
    const VertexNode *bv = nullptr, *b1 = nullptr, *b2 = nullptr;
    for (const VertexNode* v = list; v; v = v->next) {
        const VertexNode* n1 = NextInRing(list, v);
        const VertexNode* n2 = NextInRing(list, n1);
        const double ux = v->x - n1->x, uy = v->y - n1->y, uz = v->z - n1->z;
        const double wx = n2->x - n1->x, wy = n2->y - n1->y, wz = n2->z - n1->z;
        const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
        const double len = std::sqrt(cx * cx + cy * cy + cz * cz);
        if (len > longest) {
            longest = len;
            bv = v;
            b1 = n1;
            b2 = n2;
        }
    }
    if (longest < GeomEpsilon) return false;
    const Point3 pts[3] = {bv->pt(), b1->pt(), b2->pt()};
    return PlaneCoefficients3(pts[0], pts[1], pts[2], a, b, c, d);
}

// Newell's method: each edge adds twice the signed areas of its projections on the three
// coordinate planes, and d comes from the vertex average. For the square (0,0), (1,0), (1,1),
// (0,1) at z = 0 the sums are (0, 0, 2), giving (0, 0, 1) and d = 0. Returns false for fewer than
// three points or for a zero or not-a-number normal.
bool NewellPlane(std::span<const Point3> points, double plane[4]) {
    double n[3] = {0.0, 0.0, 0.0}, sum[3] = {0.0, 0.0, 0.0};
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point3& v = points[k];
        const Point3& w = points[(k + 1) % points.size()];
        n[0] += (v.y - w.y) * (v.z + w.z);
        n[1] += (v.z - w.z) * (v.x + w.x);
        n[2] += (v.x - w.x) * (v.y + w.y);
        sum[0] += v.x, sum[1] += v.y, sum[2] += v.z;
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (points.size() < 3 || !(length > 0.0)) return false;
    for (int k = 0; k < 3; ++k) plane[k] = n[k] / length;
    const double count = static_cast<double>(points.size());
    plane[3] = -(plane[0] * sum[0] + plane[1] * sum[1] + plane[2] * sum[2]) / count;
    return true;
}

// Follows next to the end of the list; the span overload closes the ring with its modulo.
bool NewellPlane(const VertexNode* ring, double plane[4]) {
    std::vector<Point3> points;
    for (const VertexNode* v = ring; v; v = v->next) points.push_back(v->pt());
    return NewellPlane(points, plane);
}

// Crossing tests in the notch step run against list itself.
double PolygonAreaByEars(const VertexNode* list, bool (*userBreak)()) {
    std::vector<const VertexNode*> verts;
    for (const VertexNode* v = list; v; v = v->next) verts.push_back(v);
    return NotchAndFanArea(std::move(verts), list, userBreak);
}

// The ring's vertices are copied into a fresh list so the crossing test has a list of its own to
// walk. The copy is freed whatever the result, -1 and -2 included.
double PolygonAreaByEars(const RingNode* ring, bool (*userBreak)()) {
    std::vector<const VertexNode*> verts;
    for (const RingNode* r = ring; r; r = r->next) verts.push_back(r->vertex);
    // The crossing test runs over the ring's own edges.
    VertexNode* copy = nullptr;
    VertexNode* tail = nullptr;
    std::vector<const VertexNode*> copied;
    for (const VertexNode* v : verts) {
        VertexNode* c = NewVertex(v->x, v->y, v->z, v->edgeFlag, v->data1, v->data2, 0);
        (tail ? tail->next : copy) = c;
        tail = c;
        copied.push_back(c);
    }
    const double area = NotchAndFanArea(std::move(copied), copy, userBreak);
    FreeList(copy);
    return area;
}

namespace {

// Whether p lies beyond what IsOnSegmentTol(p, a, b, tol) takes as on the
// segment: an ellipse about a-b reaching at most tol / 2 past its ends and
// sqrt(2 L tol + tol^2) / 2 to its sides, so a point that far outside the
// segment's box (with room to spare) is never on it. Long rings would
// otherwise take three square roots per edge for every point.
bool BeyondSegment(const Point3& p, const VertexNode* a, const VertexNode* b, double tol) {
    const double out = std::max(std::max(std::min(a->x, b->x) - p.x, p.x - std::max(a->x, b->x)),
                                std::max(std::min(a->y, b->y) - p.y, p.y - std::max(a->y, b->y)));
    // Also false for a not-a-number distance, which leaves such points to the full test.
    if (!(out > tol)) return false;
    // With a = (0,0), b = (10,0) and tol 0.1, reach is 2.01. p = (5,2) is 2 out and 1.9^2 = 3.61
    // passes, while p = (5,1.5) gives 1.96 and goes on to the full test. Length is taken as |dx| +
    // |dy|, which is never less than the true length, so reach errs only large.
    const double reach = 2.0 * (std::fabs(b->x - a->x) + std::fabs(b->y - a->y)) * tol + tol * tol;
    return (out - tol) * (out - tol) > reach;
}

// One on-edge tolerance is shared by OnEdge, the locator's bands and RingReachBox, so their bounds
// agree.
double OnEdgeTolerance() {
    return 100.0 * SharedTolerance;
}

bool OnEdge(const Point3& p, const VertexNode* v, const VertexNode* w, double tol) {
    return !BeyondSegment(p, v, w, tol) && IsOnSegmentTol(p, v->pt(), w->pt(), tol);
}

// Whether the edge crosses the ray from p to the left (one end taken, the
// other not, so that a vertex on the ray counts once).
bool CrossesLeftOf(const Point3& p, const VertexNode* v, const VertexNode* w) {
    // Half-open in y, so a horizontal edge never passes. The division below therefore never has
    // w->y equal to v->y.
    if (!((v->y < p.y && p.y <= w->y) || (w->y < p.y && p.y <= v->y))) return false;
    return v->x + (w->x - v->x) * (p.y - v->y) / (w->y - v->y) < p.x;
}

// In kEdgesReported mode a point on an edge is reported as on it; in any other tested mode it
// counts as outside.
int OnEdgeResult(int mode) {
    return mode == kEdgesReported ? kOnPolygonEdge : kOutsidePolygon;
}

}  // namespace

// An edge within plan distance t puts p on the edge; otherwise even-odd parity decides, with no
// further edge test.
int PointAgainstRing(const Point3& p, const VertexNode* ring, double t) {
    for (const VertexNode* v = ring; v; v = v->next)
        if (PlanDistanceToSegment(p, v->pt(), NextInRing(ring, v)->pt()) <= t) return kOnPolygonEdge;
    return PointInPolygon(p, ring, kEdgesUntested);
}

// Even-odd rule over the edges from each vertex to the vertex NextInRing gives after it; an empty
// list is outside.
int PointInPolygon(const Point3& p, const VertexNode* list, int mode) {
    if (!list) return kOutsidePolygon;
    if (mode != kEdgesUntested) {
        const double tol = OnEdgeTolerance();
        for (const VertexNode* v = list; v; v = v->next)
            if (OnEdge(p, v, NextInRing(list, v), tol)) return OnEdgeResult(mode);
    }
    int count = 0;
    for (const VertexNode* v = list; v; v = v->next) count += CrossesLeftOf(p, v, NextInRing(list, v));
    return count % 2 ? kInsidePolygon : kOutsidePolygon;
}

// The same over loose edges, each taken as given, so they need not form one ring.
int PointInEdges(const Point3& p, std::span<const PlanEdge> edges, int mode) {
    if (mode != kEdgesUntested) {
        const double tol = OnEdgeTolerance();
        for (const auto& [v, w] : edges)
            if (OnEdge(p, v, w, tol)) return OnEdgeResult(mode);
    }
    int count = 0;
    for (const auto& [v, w] : edges) count += CrossesLeftOf(p, v, w);
    return count % 2 ? kInsidePolygon : kOutsidePolygon;
}

// Edge k runs from the k-th vertex to its NextInRing successor; File then indexes the edges by
// height.
RingLocator::RingLocator(const VertexNode* ring) {
    for (const VertexNode* v = ring; v; v = v->next) {
        from_.push_back(v);
        to_.push_back(NextInRing(ring, v));
    }
    File();
}

RingLocator::RingLocator(std::span<const PlanEdge> edges) {
    for (const auto& [v, w] : edges) {
        from_.push_back(v);
        to_.push_back(w);
    }
    File();
}

// Clamps to the first or last band, so heights outside the ring's range still find one. With low 0
// and bands 2.5 high, y = 7 falls in band 2.
int RingLocator::BandOf(double y) const {
    const double b = std::floor((y - low_) / band_);
    return b <= 0.0 ? 0 : b >= bands_ - 1 ? bands_ - 1 : static_cast<int>(b);
}

// About four edges per band, with 1 to 4096 bands over the ring's height: 100 edges spanning y 0
// to 50 give 25 bands of 2. Each tier merges bands eightfold, at shifts 0, 3, 6 and so on. Each
// edge is filed in the lowest tier where it covers at most nine of that tier's cells, so each edge
// sits in exactly one tier and is never listed in many bands.
void RingLocator::File() {
    if (from_.empty()) return;
    double high = from_[0]->y;
    low_ = high;
    for (const VertexNode* v : from_) low_ = std::min(low_, v->y), high = std::max(high, v->y);
    const int bands = std::clamp(static_cast<int>(from_.size() / 4), 1, 4096);
    const double band = (high - low_) / bands;
    band_ = band, bands_ = bands;
    // band is zero when every vertex shares one height, and not finite for infinite or
    // not-a-number heights.
    if (!(band > 0.0) || !std::isfinite(band)) {
        // Flat or not a number: every edge is looked at.
        tall_.resize(from_.size());
        for (std::size_t k = 0; k < from_.size(); ++k) tall_[k] = static_cast<int>(k);
        return;
    }
    // For 25 bands this builds tiers of 25, 4 and 1 bands. The last tier always has one band, so
    // the tier search below always stops on it at the latest.
    for (int shift = 0; tiers_.empty() || tiers_.back().bands > 1; shift += 3)
        tiers_.push_back({shift, ((bands - 1) >> shift) + 1, {}, {}});
    const double tol = OnEdgeTolerance();
    // Each edge's tier and bands: the heights a point on the edge may have,
    // with room to spare (see BeyondSegment). A long wall's edge among short
    // ones is looked at only by points level with it.
    struct Span {
        int tier = -1, first = 0, last = -1;
    };
    std::vector<Span> span(from_.size());
    for (Tier& tier : tiers_) tier.start.assign(static_cast<std::size_t>(tier.bands) + 1, 0);
    for (std::size_t k = 0; k < from_.size(); ++k) {
        const VertexNode *v = from_[k], *w = to_[k];
        // The farthest a point can stand off the edge without being beyond it in BeyondSegment's
        // sense, so band filing and the on-edge test agree.
        const double reach =
            tol + std::sqrt(2.0 * (std::fabs(w->x - v->x) + std::fabs(w->y - v->y)) * tol + tol * tol);
        const double y0 = std::min(v->y, w->y) - reach, y1 = std::max(v->y, w->y) + reach;
        // Edges with infinite or not-a-number ends go in tall_, which every query reads.
        if (!std::isfinite(y0) || !std::isfinite(y1)) {
            tall_.push_back(static_cast<int>(k));
            continue;
        }
        int t = 0;
        const int first = BandOf(y0), last = BandOf(y1);
        while (((last >> tiers_[static_cast<std::size_t>(t)].shift) -
                (first >> tiers_[static_cast<std::size_t>(t)].shift)) > 8)
            ++t;
        Tier& tier = tiers_[static_cast<std::size_t>(t)];
        span[k] = {t, first >> tier.shift, last >> tier.shift};
        // Counts per band are stored one place along, so the running sums below turn start into
        // each band's first slot in edges.
        for (int b = span[k].first; b <= span[k].last; ++b) ++tier.start[static_cast<std::size_t>(b) + 1];
    }
    std::vector<std::vector<int>> fill;
    for (Tier& tier : tiers_) {
        for (std::size_t b = 0; b < static_cast<std::size_t>(tier.bands); ++b)
            tier.start[b + 1] += tier.start[b];
        tier.edges.resize(static_cast<std::size_t>(tier.start.back()));
        // Per-tier write cursors, one per band, starting at those first slots.
        fill.emplace_back(tier.start.begin(), tier.start.end() - 1);
    }
    for (std::size_t k = 0; k < from_.size(); ++k) {
        // Tall edges were filed already.
        if (span[k].tier < 0) continue;
        const std::size_t t = static_cast<std::size_t>(span[k].tier);
        for (int b = span[k].first; b <= span[k].last; ++b)
            tiers_[t].edges[static_cast<std::size_t>(fill[t][static_cast<std::size_t>(b)]++)] =
                static_cast<int>(k);
    }
}

// An empty ring leaves the box inverted, with min above max.
void RingPlanBox(const VertexNode* ring, double box[4]) {
    box[0] = box[1] = 1e300;
    box[2] = box[3] = -1e300;
    for (const VertexNode* v = ring; v; v = v->next) {
        box[0] = std::min(box[0], v->x), box[1] = std::min(box[1], v->y);
        box[2] = std::max(box[2], v->x), box[3] = std::max(box[3], v->y);
    }
}

// Appends to at, unsorted, the fractions strictly between 0 and 1 along a-b where ring edges cross
// it. With corners set, it also appends ring vertices within plan distance t of the line a-b. An
// edge parallel to a-b, judged relative to both lengths, adds nothing, and a crossing at a ring
// vertex may come from both of its edges. For a = (0,0), b = (10,0) and edge (4,-1)-(4,1), den is
// 20 and u = 0.4.
void AddSegmentCrossings(const Point3& a, const Point3& b, const VertexNode* ring, double t, bool corners,
                         std::vector<double>& at) {
    const double rx = b.x - a.x, ry = b.y - a.y, length2 = rx * rx + ry * ry;
    for (const VertexNode* v = ring; v; v = v->next) {
        const VertexNode* w = NextInRing(ring, v);
        const double qx = v->x - a.x, qy = v->y - a.y;
        if (corners && length2 > 0.0) {
            const double along = (qx * rx + qy * ry) / length2;
            if (along > 0.0 && along < 1.0 && std::fabs(qx * ry - qy * rx) <= t * std::sqrt(length2))
                at.push_back(along);
        }
        const double sx = w->x - v->x, sy = w->y - v->y;
        const double den = rx * sy - ry * sx;
        if (!(std::fabs(den) > 1e-12 * (std::fabs(rx) + std::fabs(ry)) * (std::fabs(sx) + std::fabs(sy))))
            continue;
        const double u = (qx * sy - qy * sx) / den, k = (qx * ry - qy * rx) / den;
        if (u > 0.0 && u < 1.0 && k >= 0.0 && k <= 1.0) at.push_back(u);
    }
}

// The ring's plan box grown by the most any edge test may reach, so a point outside it is on no
// edge and crosses none. Returns false for an empty ring or for any coordinate or margin that is
// not finite.
bool RingReachBox(const VertexNode* ring, double box[4]) {
    if (!ring) return false;
    box[0] = box[2] = ring->x, box[1] = box[3] = ring->y;
    double longest = 0.0, largest = 0.0;
    for (const VertexNode* v = ring; v; v = v->next) {
        const VertexNode* w = NextInRing(ring, v);
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) return false;
        box[0] = std::min(box[0], v->x), box[1] = std::min(box[1], v->y);
        box[2] = std::max(box[2], v->x), box[3] = std::max(box[3], v->y);
        longest = std::max(longest, std::fabs(w->x - v->x) + std::fabs(w->y - v->y));
        largest = std::max({largest, std::fabs(v->x), std::fabs(v->y)});
    }
    // Past an edge's own box by this much a point is beyond the edge (see
    // BeyondSegment), and a crossing of the ray, computed between the
    // edge's ends, stays on the ring's side of it to the last bit.
    const double tol = OnEdgeTolerance();
    const double reach = tol + std::sqrt(2.0 * longest * tol + tol * tol) + 1e-9 * (1.0 + largest);
    if (!std::isfinite(reach)) return false;
    box[0] -= reach, box[1] -= reach, box[2] += reach, box[3] += reach;
    return true;
}

// Gives what PointInEdges over all edges would, but reads only the edges filed under p's band in
// each tier, plus tall_. Each edge sits in one tier and p has one band per tier, so no edge is
// read twice and the parity holds. 4096 bands need five tiers, so with tall_ the eight slots of
// lists always suffice.
int RingLocator::Where(const Point3& p, int mode) const {
    if (from_.empty()) return kOutsidePolygon;
    const double tol = OnEdgeTolerance();
    // A height that is not a number falls in no band: every edge.
    if (!tiers_.empty() && !std::isfinite(p.y)) {
        std::vector<PlanEdge> every;
        for (std::size_t k = 0; k < from_.size(); ++k) every.push_back({from_[k], to_[k]});
        return PointInEdges(p, every, mode);
    }
    // The edges of p's band in each tier, and those of no band.
    std::array<std::span<const int>, 8> lists;
    std::size_t count = 0;
    const int band = tiers_.empty() ? 0 : BandOf(p.y);
    for (const Tier& tier : tiers_) {
        const std::size_t b = static_cast<std::size_t>(band >> tier.shift);
        lists[count++] = std::span(tier.edges)
                             .subspan(static_cast<std::size_t>(tier.start[b]),
                                      static_cast<std::size_t>(tier.start[b + 1] - tier.start[b]));
    }
    lists[count++] = tall_;
    const std::span<const std::span<const int>> all(lists.data(), count);
    if (mode != kEdgesUntested)
        for (const std::span<const int> edges : all)
            for (int k : edges)
                if (OnEdge(p, from_[k], to_[k], tol)) return OnEdgeResult(mode);
    int crossings = 0;
    for (const std::span<const int> edges : all)
        for (int k : edges) crossings += CrossesLeftOf(p, from_[k], to_[k]);
    return crossings % 2 ? kInsidePolygon : kOutsidePolygon;
}

// Fewer than three nodes is never inside. In mode 0 a point on an edge is refused first; in any
// other mode it counts as inside.
bool PolygonContainsPoint(const Point3& p, const VertexNode* list, int mode) {
    if (CountNodes(list) < 3) return false;
    if (mode == 0) {
        for (const VertexNode* v = list; v; v = v->next)
            if (IsOnSegmentTol(p, v->pt(), NextInRing(list, v)->pt(), 100.0 * SharedTolerance)) return false;
    }
    return PointInPolygon(p, list, kEdgesReported) != kOutsidePolygon;
}

namespace {

void ClearMarks(VertexNode* list) {
    for (VertexNode* v = list; v; v = v->next) v->mark = 0;
}

}  // namespace

// A point exactly on an edge returns onEdgeResult != 0. A point farther from the head than its
// farthest vertex is outside, because the ring lies within that circle; a ring of zero area also
// gives false. Edges collinear with p are marked off first. Every return after marking clears the
// marks.
bool IsInsideByInsertion(const Point3& p, VertexNode* list, int onEdgeResult) {
    if (CountNodes(list) < 3) return false;
    for (VertexNode* v = list; v; v = v->next)
        if (IsPointOnSegment(p, v->pt(), NextInRing(list, v)->pt())) return onEdgeResult != 0;
    double reach = -10.0;
    for (VertexNode* v = list->next; v; v = v->next) reach = std::max(reach, Distance2d(list->pt(), v->pt()));
    if (reach < 0.0 || Distance2d(list->pt(), p) > reach) return false;
    const double a0 = PolygonAreaByEars(list);
    if (a0 < GeomEpsilon) return false;
    for (VertexNode* v = list; v; v = v->next) {
        VertexNode* w = NextInRing(list, v);
        if (ArePointsCollinear(v->pt(), p, w->pt(), SharedTolerance)) v->mark = w->mark = 1;
    }
    VertexNode probe;
    probe.setPt(p);
    for (;;) {
        VertexNode* best = nullptr;
        double bestSum = 0.0;
        for (VertexNode* v = list; v; v = v->next) {
            VertexNode* w = NextInRing(list, v);
            // An edge is skipped only when both its ends are marked, so marking one edge also
            // shuts off any other edge between two marked vertices.
            if (v->mark && w->mark) continue;
            const double sum = Distance2d(v->pt(), p) + Distance2d(w->pt(), p);
            if (!best || sum < bestSum) {
                best = v;
                bestSum = sum;
            }
        }
        if (!best) {
            ClearMarks(list);
            return false;
        }
        // p goes in after best; the probe lives on the stack and is always
        // unlinked again before returning.
        probe.next = best->next;
        best->next = &probe;
        const bool simple = IsSimplePolygon(list);
        if (simple) {
            ClearMarks(list);
            const double a1 = PolygonAreaByEars(list);
            best->next = probe.next;
            return a0 > a1;
        }
        best->next = probe.next;
        VertexNode* w = NextInRing(list, best);
        // Each failed try marks its edge's ends, so that edge is never picked again and the loop
        // ends once no unmarked edge is left.
        best->mark = w->mark = 1;
    }
}

// Tests the diagonal a-c, not a-b, against every edge that shares no node with a, b or c. Sharing
// is decided by node identity, not by position.
bool EdgeCrossesPolygon(const VertexNode* list, const VertexNode* a, const VertexNode* b,
                        const VertexNode* c) {
    for (const VertexNode* e = list; e; e = e->next) {
        const VertexNode* f = NextInRing(list, e);
        if (e == a || e == b || e == c || f == a || f == b || f == c) continue;
        Point3 x;
        if (HostSegmentsMeet(a->pt(), c->pt(), e->pt(), f->pt(), x)) return true;
    }
    return false;
}

// The same diagonal test over the vertices of a RingNode ring.
bool SegmentCrossesPolygon(const RingNode* ring, const VertexNode* a, const VertexNode* b,
                           const VertexNode* c) {
    for (const RingNode* r = ring; r; r = r->next) {
        const VertexNode* e = r->vertex;
        const VertexNode* f = NextInRing(ring, r)->vertex;
        if (e == a || e == b || e == c || f == a || f == b || f == c) continue;
        Point3 x;
        if (HostSegmentsMeet(a->pt(), c->pt(), e->pt(), f->pt(), x)) return true;
    }
    return false;
}

// Tests segment a-b against every edge of every contour, skipping edges that end on node a or b. A
// null argument means no crossing.
bool SegmentCrossesContours(const VertexNode* a, const VertexNode* b, const ContourNode* contours) {
    if (!a || !b || !contours) return false;
    for (const ContourNode* k = contours; k; k = k->next) {
        for (const VertexNode* e = k->vertices; e; e = e->next) {
            const VertexNode* f = NextInRing<const VertexNode>(k->vertices, e);
            if (e == a || e == b || f == a || f == b) continue;
            Point3 x;
            if (HostSegmentsMeet(a->pt(), b->pt(), e->pt(), f->pt(), x)) return true;
        }
    }
    return false;
}

// Compares every ordered pair of edges, n squared tests, using ModuleGeomTol. Meetings at any of
// the four ends are ignored, so adjacent edges and rings touching at a vertex still count as
// simple.
bool IsSimplePolygon(const VertexNode* list) {
    for (const VertexNode* e = list; e; e = e->next) {
        const VertexNode* f = NextInRing(list, e);
        for (const VertexNode* g = list; g; g = g->next) {
            if (g == e) continue;
            const VertexNode* h = NextInRing(list, g);
            Point3 x;
            if (!IntersectLines2d(e->pt(), f->pt(), g->pt(), h->pt(), x, 1, ModuleGeomTol)) continue;
            if (PointsEqual(x, e->pt(), false) || PointsEqual(x, f->pt(), false) ||
                PointsEqual(x, g->pt(), false) || PointsEqual(x, h->pt(), false))
                continue;
            return false;
        }
    }
    return true;
}

// Chords have length step, at most half the arc length and at most the radius, and each subtends
// delta = 2 asin(l / 2r): radius 10, step 1 and a quarter turn give l = 1 and delta near 0.1. The
// list runs from start through intermediate angles to end. With a normal it is built in that
// normal's object system and returned in world coordinates. Returns null for a radius below
// GeomEpsilon, non-finite input or too fine a step.
VertexNode* ArcToVertices(double step, const Point3& centre, double radius, double start, double end,
                          double* area, bool fromStart, const Point3* normal) {
    if (area) *area = 0.0;
    if (radius < GeomEpsilon || !std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step))
        return nullptr;
    const Point3 c = normal ? WorldToOcs(centre, *normal) : centre;
    const double sweep = AngleDiffCcw(start, end);
    double l = std::min(step, sweep * radius / 2.0);
    if (l > radius) l = radius;
    const double delta = 2.0 * std::asin(l / (2.0 * radius));
    if (!(delta >= GeomEpsilon)) return nullptr;
    // An approximation finer than this, or angles this far from the first
    // turn, is bad input rather than an arc: refuse it like a zero step.
    const double maxSteps = 1e7;
    if (sweep / delta > maxSteps || std::fabs(start) / delta > maxSteps) return nullptr;
    // With fromStart the intermediate angles are start + delta, start + 2 delta and so on.
    // Otherwise they begin at 0 and step by delta until SharedTolerance past start, which the
    // fabs(start) check above keeps bounded.
    double a0 = fromStart ? start : 0.0;
    while (a0 - start < SharedTolerance) a0 += delta;

    VertexNode* head = NewVertex(0, 0, 0, 0, 0, 0, 0);
    head->setPt(PolarPoint(c, start, radius));
    VertexNode* tail = head;
    auto add = [&tail](const Point3& p) {
        VertexNode* v = NewVertex(p.x, p.y, p.z, 0, 0, 0, 0);
        tail->next = v;
        tail = v;
    };
    // The last intermediate point may fall arbitrarily close to end before end itself is added.
    for (double a = a0; a < start + sweep; a += delta) add(PolarPoint(c, a, radius));
    add(PolarPoint(c, end, radius));

    if (area) {
        double sum = 0.0;
        for (VertexNode* v = head; v->next; v = v->next) {
            const double chord = Distance3dRev(v->pt(), v->next->pt());
            const double phi = 2.0 * std::asin(std::min(1.0, chord / (2.0 * radius)));
            // Area between a chord subtending phi and its arc is r^2 / 2 (phi - sin phi); the min
            // keeps asin inside its domain.
            sum += radius * radius / 2.0 * (phi - std::sin(phi));
        }
        *area = sum;
    }
    if (normal)
        for (VertexNode* v = head; v; v = v->next) v->setPt(OcsToWorld(v->pt(), *normal));
    return head;
}

namespace {

// Plan segment intersection as the host gives it, with its default tolerance.
bool HostSegmentsMeet(const Point3& a, const Point3& b, const Point3& c, const Point3& d, Point3& x) {
    return IntersectLines2d(a, b, c, d, x, 1, ZcGeContext::gTol);
}

// A ring over vertices kept as index links, so cutting a vertex is O(1).
struct WorkRing {
    std::vector<const VertexNode*> v;
    std::vector<int> next, prev;
    int head = -1;
    int size = 0;

    explicit WorkRing(std::vector<const VertexNode*> vertices) : v(std::move(vertices)) {
        size = static_cast<int>(v.size());
        next.resize(v.size());
        prev.resize(v.size());
        for (int i = 0; i < size; ++i) {
            next[i] = (i + 1) % size;
            prev[i] = (i + size - 1) % size;
        }
        head = size ? 0 : -1;
    }
    // Does not check size, so the caller must stop cutting. head moves on when its own vertex is
    // cut.
    void cut(int i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        if (head == i) head = next[i];
        --size;
    }
    Point3 pt(int i) const { return v[i]->pt(); }
};

// Returns -2 for fewer than three vertices and -1 when userBreak asks to stop. Each pass scans
// from head for a notch whose diagonal V-M crosses no edge of list. It cuts N, adds triangle V N M
// to notch, then restarts the scan. Every notch and fan term is minus half of two edge lengths
// times the sine of the AngleBetweenLines angle between them, so its sign follows that angle.
double NotchAndFanArea(std::vector<const VertexNode*> verts, const VertexNode* list, bool (*userBreak)()) {
    if (verts.size() < 3) return -2.0;
    {
        // The ring must run clockwise.
        VertexNode* tmp = nullptr;
        VertexNode* tail = nullptr;
        for (const VertexNode* n : verts) {
            VertexNode* c = NewVertex(n->x, n->y, n->z, 0, 0, 0, 0);
            (tail ? tail->next : tmp) = c;
            tail = c;
        }
        // The temporary copy exists only for PolygonOrientation; a result of 0 reverses the order.
        const int o = PolygonOrientation(tmp);
        FreeList(tmp);
        if (o == 0) std::vector<const VertexNode*>(verts.rbegin(), verts.rend()).swap(verts);
    }
    WorkRing ring(std::move(verts));
    const double pi = std::numbers::pi;
    double notch = 0.0;
    for (;;) {
        bool cut = false;
        int i = ring.head;
        for (int step = 0; step < ring.size; ++step, i = ring.next[i]) {
            const int n = ring.next[i], m = ring.next[n], k = ring.next[m], p = ring.prev[i];
            const Point3 V = ring.pt(i), N = ring.pt(n), M = ring.pt(m), K = ring.pt(k), P = ring.pt(p);
            if (!(AngleBetweenLines(V, N, V, P) > pi)) continue;
            if (!(AngleBetweenLines(N, M, N, V) < pi)) continue;
            // Measured from M-N, the diagonal M-V must open no wider than M's next edge M-K.
            if (!(AngleBetweenLines(M, V, M, N) <= AngleBetweenLines(M, K, M, N))) continue;
            if (EdgeCrossesPolygon(list, ring.v[i], ring.v[n], ring.v[m])) continue;
            notch -=
                0.5 * Distance3dRev(V, N) * Distance3dRev(N, M) * std::sin(AngleBetweenLines(N, M, N, V));
            ring.cut(n);
            cut = true;
            break;
        }
        // Polled once per pass, after any cut.
        if (userBreak && userBreak()) return -1.0;
        if (!cut) break;
    }
    double fan = 0.0;
    const int h = ring.head;
    const Point3 H = ring.pt(h);
    // Fans triangles H Q R over consecutive Q and R; a ring cut down to two vertices adds nothing.
    for (int q = ring.next[h]; ring.next[q] != h; q = ring.next[q]) {
        const int r = ring.next[q];
        const Point3 Q = ring.pt(q), R = ring.pt(r);
        fan += -0.5 * Distance3dRev(H, Q) * Distance3dRev(R, Q) * std::sin(AngleBetweenLines(Q, R, Q, H));
    }
    return fan + notch;
}

}  // namespace
