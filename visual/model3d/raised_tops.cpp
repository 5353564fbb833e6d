// Tops under planes. A plan polygon is split along every contour edge that
// runs through its inside (by the edge's whole line, which keeps the pieces
// convex); no contour then runs inside a piece, so the plane found over its
// centre (the lowest whose contour holds it, as the sides find theirs)
// holds for all of it. A plane lying there under the wall's foot (a lower
// storey's roof reaching in under the storey above) is passed over, as
// the sides pass it; one crossing the foot's level inside a piece is
// taken or passed over whole, by the centre.
#include "visual/model3d/raised_tops.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "core/base/module_state.h"
#include "core/geometry/box_index.h"
#include "core/geometry/ring_difference.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/rbutil.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "walls/graph/outline_kind.h"
#include "walls/graph/wall_face.h"

namespace {

// Whether a stretch of shared edge shorter than the tolerance steps: one
// a hair long does, longer than the rounding of two pieces that only touch
// end to end and short enough that what reads the faces at the tolerance
// takes its step for a point. A slab's corner typed on a curved wall's end
// (computed) lies a hair off the roof's hip there, and each of the slab's
// two edges parts the caps on its own side of the hip at its own crossing:
// between the two crossings one cap stands on the slab, the other off it,
// a gap to a cut taken exactly. A stretch nearer the tolerance is left, as
// a face across it would stand alone where the tolerance joins its ends.
bool HairStretch(double length) {
    return length > 1e-9 && length <= SharedTolerance / 100.0;
}

// Where p lies against the line a-b in plan: its signed distance, positive
// on the left.
double LeftOf(const Point3& p, const Point3& a, const Point3& b) {
    const double len = Distance2d(a, b);
    if (len <= 0.0) return 0.0;
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
}

Point3 Centre(const std::vector<Point3>& ring) {
    Point3 c;
    for (const Point3& p : ring) c = {c.x + p.x / ring.size(), c.y + p.y / ring.size(), 0.0};
    return c;
}

// The part of a convex ring on one side of the line a-b (sign +1 left, -1
// right), the points on the line kept.
// An edge is parted where the line crosses it further than the tolerance
// from both its ends, as a side along it finds its crossings with a
// contour: a line running nearly along the edge may pass within the
// tolerance of its corner and still cross it well inside, where the side
// steps. The corner there then keeps to its own side of the line.
// Where a-b is a contour's edge, an edge of the ring lying on none of the
// walls' `sides` is parted at the contour's corner when the crossing falls
// within the tolerance of it: the crossing of the contour's line, a hair
// past its corner, would stand as a corner of its own beside the one the
// pieces across that edge are parted at (a slab's corner where the walls'
// axes meet, a hair off the end of the one wall's cap). Along a side the
// crossing stays, as the side's own top finds it: on a jamb of `jambs`
// lying on the edge where the crossing falls a hair from it.
using Lines = std::vector<std::array<Point3, 2>>;
std::vector<Point3> HalfOf(const std::vector<Point3>& ring, const Point3& a, const Point3& b, double sign,
                           const Lines* sides = nullptr, const std::vector<Point3>* jambs = nullptr) {
    const double tol = SharedTolerance;
    const std::size_t n = ring.size();
    std::vector<double> d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = sign * LeftOf(ring[i], a, b);
    std::vector<std::optional<Point3>> cut(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& p = ring[i];
        const Point3& q = ring[(i + 1) % n];
        const double dp = d[i], dq = d[(i + 1) % n];
        // Both ends within the tolerance: the edge lies along the line,
        // whatever side rounding puts each end on, and is not parted.
        if (dp * dq >= 0.0 || std::max(std::fabs(dp), std::fabs(dq)) <= tol) continue;
        const double t = dp / (dp - dq);
        Point3 x{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0.0};
        if (Distance2d(x, p) <= tol || Distance2d(x, q) <= tol) continue;
        const auto onSide = [&p, &q, tol](const std::array<Point3, 2>& s) {
            return std::fabs(LeftOf(p, s[0], s[1])) <= tol && std::fabs(LeftOf(q, s[0], s[1])) <= tol;
        };
        if (sides && std::none_of(sides->begin(), sides->end(), onSide))
            for (const Point3& end : {a, b})
                if (Distance2d(x, end) <= tol && Distance2d(end, p) > tol && Distance2d(end, q) > tol)
                    x = {end.x, end.y, 0.0};
        if (sides && jambs && std::any_of(sides->begin(), sides->end(), onSide))
            for (const Point3& jamb : *jambs)
                if (Distance2d(x, jamb) <= 10.0 * tol && PlanDistanceToSegment(jamb, p, q) <= tol &&
                    Distance2d(jamb, p) > tol && Distance2d(jamb, q) > tol)
                    x = {jamb.x, jamb.y, 0.0};
        cut[i] = x;
    }
    std::vector<Point3> out;
    for (std::size_t i = 0; i < n; ++i) {
        const bool parted = cut[i] || cut[(i + n - 1) % n];
        if (parted ? d[i] > 0.0 : d[i] >= -tol) out.push_back(ring[i]);
        if (cut[i]) out.push_back(*cut[i]);
    }
    return out.size() >= 3 ? out : std::vector<Point3>{};
}

// Whether the segment a-b runs through the inside of the convex ring: the
// ring has corners on both sides of its line, and the part of the segment
// between the ring's crossings of that line is not empty.
bool RunsThrough(const std::vector<Point3>& ring, const Point3& a, const Point3& b) {
    const double tol = SharedTolerance;
    const double len = Distance2d(a, b);
    if (len <= tol) return false;
    bool left = false, right = false;
    for (const Point3& p : ring) {
        const double d = LeftOf(p, a, b);
        left = left || d > tol;
        right = right || d < -tol;
    }
    if (!left || !right) return false;
    // The span of the ring's crossings of the line, along a-b.
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point3& p = ring[i];
        const Point3& q = ring[(i + 1) % ring.size()];
        const double dp = LeftOf(p, a, b), dq = LeftOf(q, a, b);
        if ((dp > 0.0) == (dq > 0.0) && std::fabs(dp) > tol && std::fabs(dq) > tol) continue;
        const double t = std::fabs(dp - dq) > 0.0 ? dp / (dp - dq) : 0.0;
        const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
        const double s = (x - a.x) * ux + (y - a.y) * uy;
        lo = std::min(lo, s), hi = std::max(hi, s);
    }
    return std::min(hi, len) - std::max(lo, 0.0) > tol;
}

// The run of corners `part` (its first and last on the line a-b) with the
// half's other corners on the line that lie between its last and its
// first put in after it, in order: the edge closing it along the line
// keeps the corners its neighbour across the line is parted at.
std::vector<Point3> ClosedAlongLine(std::vector<Point3> part, const std::vector<Point3>& half,
                                    const std::vector<bool>& on, const Point3& a, const Point3& b) {
    const double len = Distance2d(a, b);
    const auto along = [&](const Point3& p) {
        return ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
    };
    const double from = along(part.back()), to = along(part.front());
    const double hair = SharedTolerance / 100.0;
    std::vector<Point3> between;
    for (std::size_t i = 0; i < half.size(); ++i) {
        const double t = along(half[i]);
        if (on[i] && t > std::min(from, to) + hair && t < std::max(from, to) - hair)
            between.push_back(half[i]);
    }
    std::sort(between.begin(), between.end(), [&](const Point3& l, const Point3& r) {
        return std::fabs(along(l) - from) < std::fabs(along(r) - from);
    });
    part.insert(part.end(), between.begin(), between.end());
    return part;
}

// Which corners of a half of a ring stand on the line a-b: within
// half the tolerance of it on the half's side, or across it (a
// corner kept within the tolerance).
std::vector<bool> CornersOnLine(const std::vector<Point3>& half, const Point3& a, const Point3& b) {
    double side = 0.0;
    for (const Point3& p : half)
        if (std::fabs(LeftOf(p, a, b)) > std::fabs(side)) side = LeftOf(p, a, b);
    std::vector<bool> on(half.size());
    for (std::size_t i = 0; i < half.size(); ++i)
        on[i] = LeftOf(half[i], a, b) * side < SharedTolerance / 2.0 * std::fabs(side);
    return on;
}

// A half of a ring as the rings it truly is. A contour's edge running a
// hair off a wall corner's mitre (a roof's hip typed at the outer corner,
// a girder's end along it) cuts off a sliver whose corners come back to
// the line: it touches the line at the edge's own end, its two parts
// lying under different planes (the girder's foot past that end, the
// roof's pitch before it), or it runs out and back along the line to a
// mitre's corner put in on it. One piece would lift a corner of one part
// to the other's plane, or stand on its neighbours' shared edge from both
// sides, and the steps round it would be made twice or not at all. Each
// run of corners off the line, between corners on it at its ends, is a
// piece, closed along the line through the corners on it that lie
// between those ends. The runs of one sliver all leave the line and come
// back to it further along in one sense; a run coming back behind where
// it left wraps round past a corner on the line (the sliver's own end a
// little off the line, no touch), and the half is kept as it is, as it
// is where it is one run already.
std::vector<std::vector<Point3>> PartedAtTouches(const std::vector<Point3>& half, const Point3& a,
                                                 const Point3& b) {
    const std::size_t n = half.size();
    const std::vector<bool> on = CornersOnLine(half, a, b);
    std::size_t first = n;
    for (std::size_t i = 0; i < n && first == n; ++i)
        if (on[i] && !on[(i + 1) % n]) first = i;
    if (first == n || std::count(on.begin(), on.end(), true) < 2) return {half};
    const auto along = [&](const Point3& p) { return (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y); };
    std::vector<std::vector<Point3>> parts;
    std::vector<bool> forward;
    std::vector<Point3> part{half[first]};
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = (first + k) % n;
        if (!on[i]) {
            part.push_back(half[i]);
            continue;
        }
        if (part.size() >= 2) {
            forward.push_back(along(half[i]) > along(part.front()));
            part.push_back(half[i]);
            parts.push_back(ClosedAlongLine(std::move(part), half, on, a, b));
        }
        part = {half[i]};
    }
    const bool oneWay =
        std::all_of(forward.begin(), forward.end(), [&](bool f) { return f == forward.front(); });
    if (!oneWay || (parts.size() == 1 && parts.front().size() == n)) return {half};
    return parts;
}

// The convex rings, each that the segment a-b runs through cut in two
// along its line.
std::vector<std::vector<Point3>> SplitAlong(const std::vector<std::vector<Point3>>& rings, const Point3& a,
                                            const Point3& b, const Lines* sides = nullptr,
                                            const std::vector<Point3>* jambs = nullptr) {
    std::vector<std::vector<Point3>> out;
    for (const std::vector<Point3>& ring : rings) {
        if (!RunsThrough(ring, a, b)) {
            out.push_back(ring);
            continue;
        }
        for (const double sign : {1.0, -1.0})
            if (std::vector<Point3> half = HalfOf(ring, a, b, sign, sides, jambs); !half.empty())
                for (std::vector<Point3>& part : PartedAtTouches(half, a, b)) out.push_back(std::move(part));
    }
    return out;
}

void Face(const std::string& layer, const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    const ads_point p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{c.x, c.y, c.z}, p3{d.x, d.y, d.z};
    const host::ResbufList list(
        zcutBuildList(RTDXF0, "3DFACE", 8, layer.c_str(), 62, 256, 10, p0, 11, p1, 12, p2, 13, p3, 0));
    zcdbEntMake(list.get());
}

Point3 WithZ(Point3 p, double z) {
    p.z = z;
    return p;
}

// The top with a point put in where lo or hi falls inside an edge.
template <class Along>
std::vector<Point3> SplitAt(const std::vector<Point3>& top, const Along& along, double lo, double hi) {
    const double tol = SharedTolerance;
    std::vector<Point3> split;
    for (std::size_t i = 0; i < top.size(); ++i) {
        split.push_back(top[i]);
        if (i + 1 == top.size()) break;
        const double a = along(top[i]), b = along(top[i + 1]);
        for (const double x : {lo, hi})
            if (x > std::min(a, b) + tol && x < std::max(a, b) - tol) {
                const double f = (x - a) / (b - a);
                split.push_back({top[i].x + f * (top[i + 1].x - top[i].x),
                                 top[i].y + f * (top[i + 1].y - top[i].y),
                                 top[i].z + f * (top[i + 1].z - top[i].z)});
            }
    }
    return split;
}

// c put after the top's last point unless it stands there already.
void PutDistinct(std::vector<Point3>& out, const Point3& c) {
    if (out.empty() || !PointsEqual(out.back(), c, true)) out.push_back(c);
}

// The top (its points in order along `along`, upright steps as two points)
// with the stretch lo..hi lifted to z at least: a point put in where an
// end falls inside an edge, and at the jamb's end (lo going forward, hi
// else) an upright step from the top as it was.
template <class Along>
std::vector<Point3> Held(const std::vector<Point3>& top, const Along& along, double lo, double hi,
                         bool forward, double z) {
    const double tol = SharedTolerance;
    const std::vector<Point3> split = SplitAt(top, along, lo, hi);
    const double jamb = forward ? lo : hi;
    std::vector<Point3> out;
    for (std::size_t i = 0; i < split.size(); ++i) {
        const Point3& c = split[i];
        const double x = along(c);
        const Point3 lifted = WithZ(c, std::max(c.z, z));
        if (std::fabs(x - jamb) <= tol) {
            // Going forward the top reaches the jamb as it was and steps up
            // after its last point there; the other way it steps down
            // from the first.
            const bool last = i + 1 == split.size() || std::fabs(along(split[i + 1]) - jamb) > tol;
            const bool first = out.empty() || std::fabs(along(out.back()) - jamb) > tol;
            if (!forward && first) PutDistinct(out, lifted);
            PutDistinct(out, c);
            if (forward && last) PutDistinct(out, lifted);
        } else {
            PutDistinct(out, x > lo - tol && x < hi + tol ? lifted : c);
        }
    }
    return out;
}

// The top (as for Held) with the stretch lo..hi lifted to z at least, an
// upright step at both its ends from the top as it was: nothing beside the
// stretch stands at z.
template <class Along>
std::vector<Point3> HeldBetween(const std::vector<Point3>& top, const Along& along, double lo, double hi,
                                double z) {
    const double tol = SharedTolerance;
    const std::vector<Point3> split = SplitAt(top, along, lo, hi);
    std::vector<Point3> out;
    for (std::size_t i = 0; i < split.size(); ++i) {
        const Point3& c = split[i];
        const double x = along(c);
        if (x < lo - tol || x > hi + tol) {
            PutDistinct(out, c);
            continue;
        }
        const Point3 lifted = WithZ(c, std::max(c.z, z));
        const bool first = i == 0 || along(split[i - 1]) < lo - tol;
        const bool last = i + 1 == split.size() || along(split[i + 1]) > hi + tol;
        if (first && std::fabs(x - lo) <= tol) PutDistinct(out, c);
        PutDistinct(out, lifted);
        if (last && std::fabs(x - hi) <= tol) PutDistinct(out, c);
    }
    return out;
}

}  // namespace

// A contour's corner lying on an edge of the plan within the tolerance,
// off its line by a hair, is made a corner of the plan there. Every
// contour line through that corner then parts the edge at it; else each
// crosses the edge at its own point, spread along it by how flat it
// crosses, and the pieces on the two sides of a mitre (a wall's top
// parted where it meets the next wall's) take different points of it,
// leaving slivers between them. Only an edge lying on none of the walls'
// sides: along a side the crossings stay as the side's own top finds them.
std::vector<Point3> PlaneTops::WithContourCorners(const std::vector<Point3>& plan,
                                                  const std::vector<std::array<Point3, 2>>& sides) const {
    const double tol = SharedTolerance;
    std::vector<Point3> out;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Point3& p = plan[i];
        const Point3& q = plan[(i + 1) % plan.size()];
        out.push_back(p);
        const double len = Distance2d(p, q);
        const auto onSide = [&p, &q, tol](const std::array<Point3, 2>& s) {
            return std::fabs(LeftOf(p, s[0], s[1])) <= tol && std::fabs(LeftOf(q, s[0], s[1])) <= tol;
        };
        if (len <= 2.0 * tol || std::any_of(sides.begin(), sides.end(), onSide)) continue;
        const auto along = [&p, &q, len](const Point3& c) {
            return ((c.x - p.x) * (q.x - p.x) + (c.y - p.y) * (q.y - p.y)) / len;
        };
        std::vector<Point3> on;
        for (const auto& edge : m_edges)
            for (const Point3& c : edge) {
                const double t = along(c);
                if (std::fabs(LeftOf(c, p, q)) > tol || t <= tol || t >= len - tol) continue;
                const Point3 corner = WithZ(c, 0.0);
                if (std::none_of(on.begin(), on.end(),
                                 [&corner, tol](const Point3& o) { return Distance2d(o, corner) <= tol; }))
                    on.push_back(corner);
            }
        std::sort(on.begin(), on.end(),
                  [&along](const Point3& l, const Point3& r) { return along(l) < along(r); });
        out.insert(out.end(), on.begin(), on.end());
    }
    return out;
}

PlaneTops::PlaneTops(const SlabPlaneRec* planes, double elevation, double height)
    : m_planes(planes), m_elevation(elevation), m_height(height) {
    for (const SlabPlaneRec* r = planes; r; r = r->next)
        for (const VertexNode* v = r->contour; v; v = v->next) {
            const VertexNode* w = v->next ? v->next : r->contour;
            if (w != v) m_edges.push_back({v->pt(), w->pt()});
        }
}

double PlaneTops::HeightAt(const Point3& at, const Point3& inner) const {
    const Point3 own{at.x, at.y, m_elevation};
    // The lowest plane whose contour holds the point, as a side finds the
    // plane over the middle of its piece.
    const SlabPlaneRec* plane = FindSlabOverFoot(m_planes, inner, inner, m_elevation);
    if (!plane) return m_elevation + m_height;
    double z = -(plane->a * at.x + plane->b * at.y + plane->d) / plane->c;
    // As the sides lift a top lying on the line's own z.
    if (std::fabs(z - own.z) <= SharedTolerance) z += 3.0 * SharedTolerance;
    return z;
}

std::vector<PlaneTops::Piece> PlaneTops::Pieces(const std::vector<Point3>& plan,
                                                const std::vector<std::array<Point3, 2>>& sides) {
    std::vector<Piece> pieces;
    Piece first;
    for (const Point3& p : plan) {
        const Point3 q = WithZ(p, 0.0);
        if (first.empty() || Distance2d(first.back(), q) > SharedTolerance) first.push_back(q);
    }
    while (first.size() > 1 && Distance2d(first.front(), first.back()) <= SharedTolerance) first.pop_back();
    if (first.size() < 3) return pieces;
    pieces.push_back(WithContourCorners(first, sides));
    for (const auto& [a, b] : m_edges) pieces = SplitAlong(pieces, a, b, &sides, &m_jambs);
    return SplitAtVoids(std::move(pieces), sides);
}

namespace {

// Whether the plan point lies in the convex ring (on its border too).
bool InConvex(const std::vector<Point3>& ring, const Point3& p) {
    bool left = false, right = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double d = LeftOf(p, ring[i], ring[(i + 1) % ring.size()]);
        left = left || d > SharedTolerance;
        right = right || d < -SharedTolerance;
    }
    return !(left && right);
}

// The part of the convex piece between the void's jambs (corners 1-2 and
// 3-0 of its plan); the piece itself where that part is too thin to be one.
std::vector<Point3> BetweenJambs(const std::vector<Point3>& piece, const PlaneTops::Void& v) {
    const Point3 inside = Centre(v.plan);
    std::vector<Point3> part = piece;
    for (const auto& [a, b] : {std::pair{v.plan[1], v.plan[2]}, std::pair{v.plan[3], v.plan[0]}})
        if (!part.empty()) part = HalfOf(part, a, b, LeftOf(inside, a, b) > 0.0 ? 1.0 : -1.0);
    return part.empty() ? piece : part;
}

// Whether the convex piece covers part of the void's plan wider than the
// tolerance, not its border alone.
bool Covers(const std::vector<Point3>& piece, const PlaneTops::Void& v) {
    const Point3 inside = Centre(v.plan);
    std::vector<Point3> part = piece;
    for (std::size_t i = 0; i < v.plan.size() && !part.empty(); ++i) {
        const Point3& a = v.plan[i];
        const Point3& b = v.plan[(i + 1) % v.plan.size()];
        part = HalfOf(part, a, b, LeftOf(inside, a, b) > 0.0 ? 1.0 : -1.0);
    }
    if (part.empty()) return false;
    double perimeter = 0.0;
    for (std::size_t i = 0; i < part.size(); ++i)
        perimeter += Distance2d(part[i], part[(i + 1) % part.size()]);
    return std::fabs(PointsSignedArea2(part)) / 2.0 > SharedTolerance * perimeter;
}

// Whether the plan point lies between the void's jambs (corners 1-2 and
// 3-0 of its plan), on the void's own side of both lines, however near. A
// piece parted off beside a jamb a hair wide (a girder's side a hair
// clear of the jamb, away from the opening) has its centre within the
// tolerance of the jamb's line: it stands on wall, and the sides keep
// their own top over it, while its centre, within the girder's contour's
// reach, would read the girder's foot and bring the piece down to the head.
bool BetweenJambLines(const PlaneTops::Void& v, const Point3& p) {
    const Point3 inside = Centre(v.plan);
    for (const auto& [a, b] : {std::pair{v.plan[1], v.plan[2]}, std::pair{v.plan[3], v.plan[0]}})
        if (LeftOf(p, a, b) * LeftOf(inside, a, b) <= 0.0) return false;
    return true;
}

// Whether no corner of the piece lies past either side of the void (its
// plan's corners 0-1 and 2-3). A piece reaching out past the wall's face
// belongs to another wall ending in the opening's gap (a partition's end
// inside the wall's band): its own sides and end stand on its plane, and
// held at the head, the end would leave the stretch up to the head open.
bool WithinSideLines(const std::vector<Point3>& piece, const PlaneTops::Void& v) {
    const Point3 inside = Centre(v.plan);
    for (const auto& side : {std::pair{v.plan[0], v.plan[1]}, std::pair{v.plan[2], v.plan[3]}}) {
        const Point3& a = side.first;
        const Point3& b = side.second;
        const double sign = LeftOf(inside, a, b) > 0.0 ? 1.0 : -1.0;
        if (std::any_of(piece.begin(), piece.end(),
                        [&](const Point3& c) { return sign * LeftOf(c, a, b) < -SharedTolerance; }))
            return false;
    }
    return true;
}

}  // namespace

const PlaneTops::Void* PlaneTops::VoidUnder(const Piece& piece) const {
    const Point3 centre = Centre(piece);
    const auto holds = [&](const Void& v) {
        return InConvex(v.plan, centre) && BetweenJambLines(v, centre) && WithinSideLines(piece, v);
    };
    const auto within = [](const Void& v, double z) {
        return z > v.sill + SharedTolerance && z < v.head - SharedTolerance;
    };
    // Two openings by a corner (a door through the crossing wall, a window
    // running on into the corner) may share the void over the piece: the
    // top stays at the higher head, as the lower head stands in the other
    // opening's void, where no side holds anything.
    const Void* under = nullptr;
    for (const Void& v : m_voids) {
        if (!holds(v)) continue;
        // The lowest corner, not the centre: a girder's foot sloping across
        // a thick wall may dip under the head on one side only, and that
        // side's top must not come down into the void. Only the part over
        // the void counts: a piece running on past a jamb (left whole, as
        // nothing over the void comes down) may dip under the head beyond
        // it, where the wall's sides keep their own top.
        double z = 1e300;
        for (const Point3& c : BetweenJambs(piece, v)) z = std::min(z, HeightAt(c, centre));
        if (within(v, z) && (!under || v.head > under->head)) under = &v;
    }
    // A head still standing in another opening's void (that opening's sill
    // over the piece's lowest corner) is no top either.
    for (bool higher = under != nullptr; higher;) {
        higher = false;
        for (const Void& v : m_voids)
            if (holds(v) && within(v, under->head)) {
                under = &v;
                higher = true;
            }
    }
    return under;
}

// A corner on a side takes the plane that side finds over its stretch
// there, which need not be the centre's: a short stretch of the opening's
// own side by a contour (a girder's side a hair past the crossing wall's
// face, by a corner) takes in that contour's plane, lower than the head,
// while the rest of the piece lies on none. The side holds no face over
// the void, so such a corner leaves its edge there meeting neither the
// head nor a side. The piece is held at the head only where that changes
// no other corner (all stand at the head at least): a wall standing in
// the void keeps its own top, and the piece meets its neighbours beyond
// the jambs as before; and only where it covers part of the void, not
// where it touches its border alone.
const PlaneTops::Void* PlaneTops::VoidUnderCorners(const Piece& plain) const {
    const double tol = SharedTolerance;
    const auto on = [tol](const Point3& c, const Point3& a, const Point3& b) {
        return std::fabs(LeftOf(c, a, b)) <= tol;
    };
    for (const Void& v : m_voids) {
        bool dips = false, heldElsewhere = true;
        for (const Point3& c : plain) {
            const bool onOwnSide = InConvex(v.plan, c) &&
                                   (on(c, v.plan[0], v.plan[1]) || on(c, v.plan[2], v.plan[3])) &&
                                   !on(c, v.plan[1], v.plan[2]) && !on(c, v.plan[3], v.plan[0]);
            if (onOwnSide && c.z > v.sill + tol && c.z < v.head - tol)
                dips = true;
            else
                heldElsewhere = heldElsewhere && c.z >= v.head - tol;
        }
        if (dips && heldElsewhere && Covers(plain, v)) return &v;
    }
    return nullptr;
}

bool PlaneTops::KeepsHead(const Void& v) const {
    // Only an opening with a lintel has a head the top can keep over it:
    // one as high as the floor has none. A door's head is kept as a
    // window's: its sides part at it (it stands on their foot), and the
    // top between them stays on its head.
    if (v.plan.size() != 4 || v.head >= m_elevation + m_height - SharedTolerance) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Jamb jamb = BesideJamb(v, i);
        if (jamb.top < v.head - SharedTolerance && jamb.held <= 0.0) return false;
    }
    return true;
}

bool PlaneTops::JambUnder(const Void& v) const {
    for (std::size_t i = 0; i < v.plan.size() && v.plan.size() == 4; ++i)
        if (BesideJamb(v, i).top < v.head - SharedTolerance) return true;
    return false;
}

PlaneTops::Jamb PlaneTops::BesideJamb(const Void& v, std::size_t i) const {
    const double tol = SharedTolerance;
    const Point3& c = v.plan[i];
    const Point3& other = v.plan[i ^ 1];
    const double len = Distance2d(c, other);
    if (len <= tol) return {HeightAt(c, c), 0.0};
    const double ux = (c.x - other.x) / len, uy = (c.y - other.y) / len;
    // The contour crossings of the side's line, each side of the corner.
    const std::vector<double> at = Crossings(c, ux, uy);
    // As Along finds them: each stretch between crossings on the plane
    // found over its middle.
    const auto point = [&](double s) { return Point3{c.x + s * ux, c.y + s * uy, 0.0}; };
    const auto past = std::upper_bound(at.begin(), at.end(), tol);
    const double before = past == at.begin() ? -1.0 : std::min(0.0, *std::prev(past));
    const double first = past == at.end() ? 1.0 : *past;
    // Not the plane found over the corner itself: a contour's edge takes in
    // points a few units past it, so a jamb just clear of a girder would
    // read as under it while the sides stand at the stretch's plane there.
    const double top = HeightAt(c, point((before + first) / 2.0));
    if (past == at.end() || top <= v.sill + tol || top >= v.head - tol) return {top, 0.0};
    const auto after = std::upper_bound(past, at.end(), first + tol);
    const double next = after == at.end() ? first + 1.0 : *after;
    return {top, HeightAt(point(first), point((first + next) / 2.0)) >= v.head - tol ? first : 0.0};
}

bool PlaneTops::DipsUnderHead(const Void& v) const {
    if (v.plan.size() != 4) return false;
    for (const auto& [a, b] : {std::pair{v.plan[0], v.plan[1]}, std::pair{v.plan[2], v.plan[3]}}) {
        const std::vector<Point3> top = Along(a, b);
        if (std::any_of(top.begin(), top.end(),
                        [&v](const Point3& p) { return p.z < v.head - SharedTolerance; }))
            return true;
    }
    return false;
}

std::vector<double> PlaneTops::Crossings(const Point3& c, double ux, double uy) const {
    std::vector<double> at;
    for (const auto& [a, b] : m_edges) {
        const double ex = b.x - a.x, ey = b.y - a.y;
        // An edge within a millionth of a radian of the line is parallel
        // to it, as the sides' own crossings (the host's) take it: a slab
        // laid on a turned wall's face runs along that side but for
        // rounding, and its crossing, found anywhere along it, would part
        // the stretch beside a jamb where the side does not.
        const double den = ux * ey - uy * ex;
        if (std::fabs(den) <= 1e-6 * std::hypot(ex, ey)) continue;
        const double wx = a.x - c.x, wy = a.y - c.y;
        const double s = (wx * ey - wy * ex) / den, r = (wx * uy - wy * ux) / den;
        if (r >= -1e-9 && r <= 1.0 + 1e-9) at.push_back(s);
    }
    std::sort(at.begin(), at.end());
    return at;
}

void PlaneTops::Voids(std::vector<Void> voids) {
    std::erase_if(voids, [this](const Void& v) { return !KeepsHead(v); });
    for (Void& v : voids) {
        for (std::size_t i = 0; i < 4; ++i) v.held[i] = BesideJamb(v, i).held;
        // The jambs: corners 1-2 and 3-0.
        for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{1, 2}, {2, 1}, {0, 3}, {3, 0}})
            v.across[i] = std::max(v.held[i], HeldAcross(v, i, j));
    }
    m_voids = std::move(voids);
}

// A girder's foot sloping across a thick wall may stand under the head on
// one side beside the jamb, which is held there, and over it on the other:
// the caps between, parted by another plane's edge along the wall, would
// come down under the head along the jamb's line in the middle while the
// jamb stands up to the head all across. They are held there all across:
// on the other side the top stands over the head anyway.
double PlaneTops::HeldAcross(const Void& v, std::size_t i, std::size_t j) const {
    const double tol = SharedTolerance;
    const Point3& c = v.plan[i];
    const Point3& other = v.plan[i ^ 1];
    const double len = Distance2d(c, other);
    if (v.held[i] > 0.0 || v.held[j] <= 0.0 || len <= tol) return 0.0;
    const Point3 end{c.x + (c.x - other.x) / len * v.held[j], c.y + (c.y - other.y) / len * v.held[j], 0.0};
    const std::vector<Point3> top = Along(c, end);
    const bool over = !top.empty() && std::all_of(top.begin(), top.end(),
                                                  [&v, tol](const Point3& p) { return p.z >= v.head - tol; });
    return over ? v.held[j] : 0.0;
}

// Two openings by a corner (a door through the crossing wall, its jamb
// running across the wall beside a window's) may both hold the stretch
// beside a jamb: the sides there are lifted to each head in turn
// (BesideJambs) and keep the higher, and so does the top between them.
const PlaneTops::Void* PlaneTops::HeldAt(const Point3& p) const {
    const Void* held = nullptr;
    for (const Void& v : m_voids)
        // The jambs: corners 1-2 and 3-0, each corner held along its side.
        for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{1, 2}, {0, 3}}) {
            if (v.across[i] <= 0.0 && v.across[j] <= 0.0) continue;
            const auto beyond = [&](std::size_t k) {
                const Point3& c = v.plan[k];
                const Point3& o = v.plan[k ^ 1];
                const double len = Distance2d(c, o);
                return Point3{c.x + (c.x - o.x) / len * v.across[k], c.y + (c.y - o.y) / len * v.across[k],
                              0.0};
            };
            const std::vector<Point3> stretch{v.plan[i], beyond(i), beyond(j), v.plan[j]};
            if (InConvex(stretch, p) && !InConvex(v.plan, p) && (!held || v.head > held->head)) held = &v;
        }
    return held;
}

std::optional<PlaneTops::Void> OpeningVoid(const OutlineNode& o) {
    if (o.kind != OutlineKind::StraightWallOpening || !o.jamb1 || !o.jamb2 || !o.cut3DExt1)
        return std::nullopt;
    const auto last = [](const VertexNode* p) {
        while (p->next) p = p->next;
        return p->pt();
    };
    PlaneTops::Void v{{o.jamb1->pt(), o.jamb2->pt(), last(o.jamb2), last(o.jamb1)}, 1e300, -1e300};
    for (const VertexNode* p = o.cut3DExt1; p; p = p->next)
        v.sill = std::min(v.sill, p->z), v.head = std::max(v.head, p->z);
    return v;
}

namespace {

// Whether an edge of the piece runs along a jamb of the void (corners 1-2
// and 3-0 of its plan) for more than the tolerance.
bool EdgeAlongJamb(const std::vector<Point3>& piece, const PlaneTops::Void& v) {
    const double tol = SharedTolerance;
    for (const auto& jamb : {std::pair{v.plan[1], v.plan[2]}, std::pair{v.plan[3], v.plan[0]}}) {
        const Point3 &a = jamb.first, &b = jamb.second;
        const double len = Distance2d(a, b);
        if (len <= tol) continue;
        const auto along = [&a, &b, len](const Point3& p) {
            return ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
        };
        for (std::size_t k = 0; k < piece.size(); ++k) {
            const Point3& p = piece[k];
            const Point3& q = piece[(k + 1) % piece.size()];
            if (std::fabs(LeftOf(p, a, b)) > tol || std::fabs(LeftOf(q, a, b)) > tol) continue;
            const double lo = std::max(0.0, std::min(along(p), along(q)));
            const double hi = std::min(len, std::max(along(p), along(q)));
            if (hi - lo > tol) return true;
        }
    }
    return false;
}

// Whether a cap `capped` thick lying along the void's sides is the end of a
// wall too thick to pair that the void of a wall that pairs bares: that
// end is closed up to its own top only (the air over it meets the void's).
bool BaresOwnTopAlongSides(const PlaneTops::Void& v, double thickest, double capped) {
    const double tol = SharedTolerance;
    return std::isfinite(capped) && capped > thickest + tol &&
           Distance2d(v.plan[1], v.plan[2]) <= thickest + tol;
}

// The pieces lying along a jamb of the void parted along the void's own
// sides too. A jamb lies along a piece where the opening stands by an outer
// corner, its jamb on the crossing wall's face or inside its band: the void
// then reaches into the crossing wall, and a piece of that wall's cap (a
// girder's foot straddling the line of the opening's inner side) lies
// partly over the void and partly over the crossing wall. Kept whole it
// would be held at the head or left on the plane all across by where its
// centre falls, while that wall's sides keep the head only along the jamb.
// A wall merely ending in the opening's gap keeps its own top there and
// lies along no jamb. The parts' edges on the sides are put in `parted`.
// Walls thicker than `thickest` (the largest wall thickness) pair into no
// wall and get no closing to bare that end, so where both the opening's
// wall and the capped one (`capped` thick) are, the pieces stay whole as
// the drawing's own faces there expect. Where only one of them is, the
// pieces part. Where the capped wall pairs (or its thickness is not
// known), it is closed along the jamb up to the head, and the parts' edges
// go to `parted`: the step up to the head stands on that end. Where it is
// the one too thick, its bared end is closed up to its own top only (the
// air over it meets the void's), so no step stands there and nothing is
// put in `parted`.
std::vector<std::vector<Point3>> SplitAlongSidesBesideJambs(std::vector<std::vector<Point3>> parts,
                                                            const PlaneTops::Void& v, double thickest,
                                                            double capped, Lines& parted) {
    const double tol = SharedTolerance;
    if (Distance2d(v.plan[1], v.plan[2]) > thickest + tol && capped > thickest + tol) return parts;
    const bool stepOnEnd = !BaresOwnTopAlongSides(v, thickest, capped);
    std::vector<std::vector<Point3>> out;
    for (std::vector<Point3>& part : parts) {
        if (!EdgeAlongJamb(part, v)) {
            out.push_back(std::move(part));
            continue;
        }
        std::vector<std::vector<Point3>> split{part};
        for (const auto& [a, b] : {std::pair{v.plan[0], v.plan[1]}, std::pair{v.plan[2], v.plan[3]}}) {
            const std::size_t before = split.size();
            split = SplitAlong(split, a, b);
            if (split.size() == before) continue;
            for (const std::vector<Point3>& piece : split)
                for (std::size_t k = 0; k < piece.size(); ++k) {
                    const Point3& p = piece[k];
                    const Point3& q = piece[(k + 1) % piece.size()];
                    if (stepOnEnd && std::fabs(LeftOf(p, a, b)) <= tol && std::fabs(LeftOf(q, a, b)) <= tol)
                        parted.push_back({p, q});
                }
        }
        out.insert(out.end(), split.begin(), split.end());
    }
    return out;
}

// The pieces' edges lying on the void's sides, put in `on`.
void EdgesOnVoidSides(const std::vector<std::vector<Point3>>& pieces, const PlaneTops::Void& v, Lines& on) {
    const double tol = SharedTolerance;
    for (const std::vector<Point3>& piece : pieces)
        for (std::size_t k = 0; k < piece.size(); ++k) {
            const Point3& p = piece[k];
            const Point3& q = piece[(k + 1) % piece.size()];
            for (const auto& [a, b] : {std::pair{v.plan[0], v.plan[1]}, std::pair{v.plan[2], v.plan[3]}})
                if (std::fabs(LeftOf(p, a, b)) <= tol && std::fabs(LeftOf(q, a, b)) <= tol)
                    on.push_back({p, q});
        }
}

// The thickness of the wall a cap lies on: the farthest apart two of its
// sides' lines running along each other are. A cap with no two such lines
// apart (a corner's piece between walls off square, a single side) is
// taken as thick as any, so that the opening's own wall alone decides.
double CappedThickness(const std::vector<std::array<Point3, 2>>& sides) {
    const double tol = SharedTolerance;
    std::optional<double> thickness;
    for (const auto& [a, b] : sides)
        for (const auto& [p, q] : sides) {
            const double fromP = LeftOf(p, a, b), fromQ = LeftOf(q, a, b);
            if (Distance2d(a, b) <= tol || Distance2d(p, q) <= tol || std::fabs(fromP - fromQ) > tol ||
                std::fabs(fromP) <= tol)
                continue;
            thickness = std::max(thickness.value_or(0.0), std::fabs(fromP));
        }
    return thickness.value_or(std::numeric_limits<double>::infinity());
}

}  // namespace

std::vector<PlaneTops::Piece> PlaneTops::SplitAtVoids(std::vector<Piece> pieces,
                                                      const std::vector<std::array<Point3, 2>>& sides) {
    const double thickest = SettingReal(SetupVar::DISCMURO);
    const double capped = CappedThickness(sides);
    for (const Void& v : m_voids) {
        std::vector<Piece> next;
        for (const Piece& piece : pieces) {
            std::vector<Piece> parts{piece};
            // The jambs: the quad's edges across the wall.
            for (const auto& [a, b] : {std::pair{v.plan[1], v.plan[2]}, std::pair{v.plan[3], v.plan[0]}})
                parts = SplitAlong(parts, a, b);
            Lines parted;
            parts = SplitAlongSidesBesideJambs(std::move(parts), v, thickest, capped, parted);
            const bool comesDown = std::any_of(parts.begin(), parts.end(),
                                               [&](const Piece& part) { return VoidUnder(part) != nullptr; });
            if (parts.size() > 1 && comesDown) {
                next.insert(next.end(), parts.begin(), parts.end());
                m_parted.insert(m_parted.end(), parted.begin(), parted.end());
            } else {
                next.push_back(piece);
            }
            if (BaresOwnTopAlongSides(v, thickest, capped))
                EdgesOnVoidSides(parts.size() > 1 && comesDown ? parts : std::vector<Piece>{piece}, v,
                                 m_bared);
        }
        pieces.swap(next);
    }
    return pieces;
}

Point3 PlaneTops::StretchMiddle(const Point3& s, const Point3& e, const Point3& p) const {
    return StretchMiddle(s, e, p, p);
}

Point3 PlaneTops::StretchMiddle(const Point3& s, const Point3& e, const Point3& p, const Point3& q) const {
    const double len = Distance2d(s, e);
    if (len <= SharedTolerance) return {(p.x + q.x) / 2.0, (p.y + q.y) / 2.0, 0.0};
    return MiddleBetweenCrossings(s, e, p, q, Crossings(s, (e.x - s.x) / len, (e.y - s.y) / len),
                                  SharedTolerance);
}

PlaneTops::Piece PlaneTops::OnSides(const Piece& piece, const std::vector<std::array<Point3, 2>>& sides,
                                    std::vector<bool>& onSide) const {
    const Point3 inner = Centre(piece);
    const std::size_t n = piece.size();
    Piece out(piece);
    onSide.assign(n, false);
    std::vector<bool> set(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& a = piece[i];
        const Point3& b = piece[(i + 1) % n];
        for (const auto& [s, e] : sides) {
            if (std::fabs(LeftOf(a, s, e)) > SharedTolerance || std::fabs(LeftOf(b, s, e)) > SharedTolerance)
                continue;
            // A contour crossing the side a few thousandths from its end
            // parts the piece there along an edge short enough to lie
            // within the tolerance of the side's line while running off
            // across it: that edge belongs to the contour, and the side's
            // stretch past it (on the other plane) would pull the piece's
            // corners off its own plane. A stretch of the side itself lies
            // on its line to a hair.
            if (Distance2d(a, b) <= 100.0 * SharedTolerance && AlongContour(a, b) && !AlongContour(s, e) &&
                std::max(std::fabs(LeftOf(a, s, e)), std::fabs(LeftOf(b, s, e))) > SharedTolerance / 100.0)
                continue;
            const Point3 mid = StretchMiddle(s, e, a, b);
            out[i].z = HeightAt(a, mid), set[i] = true;
            out[(i + 1) % n].z = HeightAt(b, mid), set[(i + 1) % n] = true;
            onSide[i] = true;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!set[i]) out[i].z = HeightAt(piece[i], inner);
    return out;
}

std::vector<PlaneTops::Piece> PlaneTops::Lifted(const Piece& piece,
                                                const std::vector<std::array<Point3, 2>>& sides,
                                                const FaceMaker& make) const {
    std::vector<bool> onSide;
    const Piece plain = OnSides(piece, sides, onSide);
    // Over an opening's void the top stays at the opening's head, and so
    // it does beside a jamb held there.
    const Void* under = VoidUnder(piece);
    if (!under) under = VoidUnderCorners(plain);
    if (!under) under = HeldAt(Centre(piece));
    if (!under) {
        Piece out = plain;
        if (const Void* jamb = UpToJambHeads(out)) HeadOverSides(*jamb, plain, out, onSide, make);
        return {out};
    }
    // A plane reaching the head inside the piece: the sides crease there,
    // flat at the head on the one side and on the plane on the other, and a
    // piece lifted whole would run straight across the crease.
    const std::vector<Piece> parts = PartedAtLevel(piece, plain, under->head);
    if (parts.size() < 2) return {HeldAtHead(*under, plain, onSide, make)};
    std::vector<Piece> out;
    for (const Piece& part : parts) {
        std::vector<bool> partOnSide;
        const Piece partPlain = OnSides(part, sides, partOnSide);
        out.push_back(HeldAtHead(*under, partPlain, partOnSide, make));
    }
    return out;
}

PlaneTops::Piece PlaneTops::HeldAtHead(const Void& under, const Piece& plain, const std::vector<bool>& onSide,
                                       const FaceMaker& make) const {
    Piece out;
    for (const Point3& c : plain) out.push_back(WithZ(c, std::max(c.z, under.head)));
    HeadOverSides(under, plain, out, onSide, make);
    return out;
}

std::vector<PlaneTops::Piece> PlaneTops::PartedAtLevel(const Piece& piece, const Piece& plain,
                                                       double z) const {
    const double tol = SharedTolerance;
    const std::size_t n = plain.size();
    bool below = false, above = false;
    for (const Point3& c : plain) below = below || c.z < z - tol, above = above || c.z > z + tol;
    if (!below || !above) return {piece};
    std::vector<Point3> level;
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& p = plain[i];
        const Point3& q = plain[(i + 1) % n];
        if (std::fabs(p.z - z) <= tol) {
            level.push_back(WithZ(p, 0.0));
        } else if ((p.z - z) * (q.z - z) < 0.0 && std::fabs(q.z - z) > tol) {
            const double t = (z - p.z) / (q.z - p.z);
            level.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0.0});
        }
    }
    if (level.size() != 2 || Distance2d(level[0], level[1]) <= tol) return {piece};
    return SplitAlong({piece}, level[0], level[1]);
}

// A jamb stands from the sill up to the head all across its wall, and the
// top over the void beside it is held at the head where a plane comes
// down into the void. A piece outside the void whose plane comes lower
// than the head along that jamb (a girder lying along the wall, crossing
// the jamb inside the wall) meets the jamb at its head, not under it:
// below, the jamb has wall behind it, and between the plane and the head
// the piece's edge would end on the jamb's face, not on its top edge.
// Where the jamb runs on through a crossing wall (a door by an acute
// corner), the piece's edge on that wall's side rises to the head with it
// while the side keeps its own top: the void whose jamb lifted a corner
// is returned, for the upright between.
const PlaneTops::Void* PlaneTops::UpToJambHeads(Piece& piece) const {
    const double tol = SharedTolerance;
    const Point3 centre = Centre(piece);
    const std::size_t n = piece.size();
    const Void* lifted = nullptr;
    for (const Void& v : m_voids) {
        if (v.plan.size() != 4 || InConvex(v.plan, centre)) continue;
        for (const auto& jamb : {std::pair{v.plan[1], v.plan[2]}, std::pair{v.plan[3], v.plan[0]}}) {
            const Point3& a = jamb.first;
            const Point3& b = jamb.second;
            const double len = Distance2d(a, b);
            if (len <= tol) continue;
            const auto onJamb = [&a, &b, len, tol](const Point3& p) {
                const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
                return std::fabs(LeftOf(p, a, b)) <= tol && t >= -tol && t <= len + tol;
            };
            for (std::size_t i = 0; i < n; ++i) {
                Point3& p = piece[i];
                const Point3& q = piece[(i + 1) % n];
                const Point3& o = piece[(i + n - 1) % n];
                // A corner of an edge lying along the jamb.
                if (!onJamb(p) || !(onJamb(q) || onJamb(o))) continue;
                if (p.z > v.sill + tol && p.z < v.head - tol) {
                    p.z = v.head;
                    lifted = &v;
                }
            }
        }
    }
    return lifted;
}

// A side of another wall crossing an opening's void or the stretch held
// beside its jamb (the crossing wall by a corner, where the opening's jamb
// stands within its thickness or just short of its face) knows nothing of
// the opening: its top stays on the plane while the top there is kept at
// the head. The stretch between the two stands on that side, from its top
// up to the head. The opening's own sides part round it or are held up
// themselves, and where a jamb runs along a side the wall's closing bares
// that side up to the head.
void PlaneTops::HeadOverSides(const Void& v, const Piece& plain, const Piece& lifted,
                              const std::vector<bool>& onSide, const FaceMaker& make) const {
    const std::size_t n = plain.size();
    const auto onLine = [](const Point3& a, const Point3& b, const Point3& s, const Point3& e) {
        return std::fabs(LeftOf(a, s, e)) <= SharedTolerance && std::fabs(LeftOf(b, s, e)) <= SharedTolerance;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (!onSide[i]) continue;
        bool own = false;
        for (std::size_t k = 0; k < 4; ++k)
            own = own || onLine(plain[i], plain[j], v.plan[k], v.plan[(k + 1) % 4]);
        if (own) continue;
        const bool atI = lifted[i].z - plain[i].z > SharedTolerance,
                   atJ = lifted[j].z - plain[j].z > SharedTolerance;
        if (!atI && !atJ) continue;
        if (atI && atJ)
            make({plain[i], plain[j], lifted[j], lifted[i]});
        else if (atI)
            make({plain[i], plain[j], lifted[i], plain[i]});
        else
            make({plain[i], plain[j], lifted[j], plain[i]});
    }
}

void PlaneTops::Cap(const std::string& layer, const std::vector<Point3>& plan) {
    if (plan.size() != 4) return;
    Cap(plan, {0, 2}, [&layer](const std::vector<Point3>& c) { Face(layer, c[0], c[1], c[2], c[3]); });
}

void PlaneTops::Cap(const std::vector<Point3>& plan, const std::vector<std::size_t>& sides,
                    const FaceMaker& make) {
    std::vector<std::array<Point3, 2>> lines;
    for (const std::size_t i : sides)
        if (i < plan.size()) lines.push_back({plan[i], plan[(i + 1) % plan.size()]});
    CapUnder(plan, lines, make);
}

void PlaneTops::CapUnder(const std::vector<Point3>& plan, const std::vector<std::array<Point3, 2>>& lines,
                         const FaceMaker& make) {
    for (const Piece& piece : Pieces(plan, lines)) {
        for (const Piece& c : Lifted(piece, lines, make)) {
            // A fan of triangles: the corners of a piece need not lie in one
            // plane where its sides took different planes.
            for (std::size_t i = 1; i + 1 < c.size(); ++i) make({c[0], c[i], c[i + 1], c[0]});
            m_lifted.push_back(c);
        }
    }
}

void PlaneTops::CloseSteps(const std::string& layer) {
    CloseSteps([&layer](const std::vector<Point3>& c) { Face(layer, c[0], c[1], c[2], c[3]); });
}

void PlaneTops::CloseSteps(const FaceMaker& make) {
    Steps(make, m_lifted);
    m_lifted.clear();
    m_parted.clear();
    m_bared.clear();
}

namespace {

// The height of the lifted ring's border at the plan point p lying on its
// edge a-b (a corner's own height at a corner).
double BorderHeight(const Point3& a, const Point3& b, const Point3& p) {
    const double len = Distance2d(a, b);
    if (len <= 0.0) return a.z;
    const double t = std::clamp(Distance2d(a, p) / len, 0.0, 1.0);
    return a.z + t * (b.z - a.z);
}

// Whether the piece w lies between the pieces u and v along the stretch
// s-e their edges a-b and c-d share: an edge of w runs along the whole
// stretch, and w stands on v's side of u's edge and on u's side of v's.
// A piece thinner than the tolerance there (a curved wall's cap triangle
// from two inner stations a hair apart to an outer one, parted where a
// contour crosses it by that station) keeps both its edges along its
// neighbours' and lets u and v, on either side of it, find the stretch
// too; they are no neighbours there.
bool LiesBetween(const std::vector<Point3>& w, const std::vector<Point3>& u, const Point3& a, const Point3& b,
                 const std::vector<Point3>& v, const Point3& c, const Point3& d, const Point3& s,
                 const Point3& e) {
    const double tol = SharedTolerance;
    const Point3 cu = Centre(u), cv = Centre(v), cw = Centre(w);
    const double wu = LeftOf(cw, a, b), wv = LeftOf(cw, c, d);
    if (wu * LeftOf(cv, a, b) <= 0.0 || wv * LeftOf(cu, c, d) <= 0.0) return false;
    for (std::size_t k = 0; k < w.size(); ++k) {
        const Point3& g = w[k];
        const Point3& h = w[(k + 1) % w.size()];
        const double len = Distance2d(g, h);
        if (len <= tol || std::fabs(LeftOf(s, g, h)) > tol || std::fabs(LeftOf(e, g, h)) > tol) continue;
        const auto along = [&](const Point3& p) {
            return ((p.x - g.x) * (h.x - g.x) + (p.y - g.y) * (h.y - g.y)) / len;
        };
        const double ts = along(s), te = along(e);
        if (std::min(ts, te) >= -tol && std::max(ts, te) <= len + tol) return true;
    }
    return false;
}

// Whether p lies on the line a-b within a hair: closer than the rounding
// of two pieces that only touch end to end (HairStretch).
bool OnLineWithinHair(const Point3& p, const Point3& a, const Point3& b) {
    return std::fabs(LeftOf(p, a, b)) <= SharedTolerance / 100.0;
}

// Whether the edges g-h and p-q have the same ends (either way), within
// the tolerance.
bool SameEnds(const Point3& g, const Point3& h, const Point3& p, const Point3& q) {
    const double tol = SharedTolerance;
    return (Distance2d(g, p) <= tol && Distance2d(h, q) <= tol) ||
           (Distance2d(g, q) <= tol && Distance2d(h, p) <= tol);
}

// Whether the piece w has an edge with the ends of p-q.
bool HasEdge(const std::vector<Point3>& w, const Point3& p, const Point3& q) {
    for (std::size_t k = 0; k < w.size(); ++k)
        if (SameEnds(w[k], w[(k + 1) % w.size()], p, q)) return true;
    return false;
}

// Whether the piece w meets u flat along the stretch s-e of u's edge a-b,
// from across it: an edge of w runs from one end of the stretch to the
// other at u's heights there (zs, ze), and w stands on the other side of
// a-b. The edge is closed then, and a step to a third piece along it would
// be a third face on it. By a corner where a slab's corner lies a hair off
// the caps' shared end and the hip crosses that end a little more than the
// tolerance beside it, the cap parted at the slab's corner meets the other
// cap's piece on the slab along a stretch of the hip that the hip's piece
// off the slab also lies along.
bool MeetsFlatAcross(const std::vector<Point3>& w, const std::vector<Point3>& u, const Point3& a,
                     const Point3& b, const Point3& s, const Point3& e, double zs, double ze) {
    const double tol = SharedTolerance;
    if (LeftOf(Centre(w), a, b) * LeftOf(Centre(u), a, b) >= 0.0) return false;
    for (std::size_t k = 0; k < w.size(); ++k) {
        const Point3& g = w[k];
        const Point3& h = w[(k + 1) % w.size()];
        for (const auto& [p, q] : {std::pair{g, h}, std::pair{h, g}})
            if (Distance2d(p, s) <= tol && Distance2d(q, e) <= tol && std::fabs(p.z - zs) <= tol &&
                std::fabs(q.z - ze) <= tol)
                return true;
    }
    return false;
}

// Whether the stretch s-e lies on the line a-b within a-b's ends.
bool WithinStretch(const Point3& s, const Point3& e, const Point3& a, const Point3& b) {
    const double tol = SharedTolerance;
    const double len = Distance2d(a, b);
    if (len <= tol || std::fabs(LeftOf(s, a, b)) > tol || std::fabs(LeftOf(e, a, b)) > tol) return false;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    const double ts = (s.x - a.x) * ux + (s.y - a.y) * uy, te = (e.x - a.x) * ux + (e.y - a.y) * uy;
    return std::min(ts, te) >= -tol && std::max(ts, te) <= len + tol;
}

// Whether the edge p-q runs along the longer edge g-h: its ends lie within
// the tolerance of g-h's line and it is long enough (a hundred tolerances)
// that this fixes its direction. Its line, carried to g-h's far end, may
// then miss that end by more than the tolerance (the hip found from the
// slab's corner and from the walls' outer corner a hair apart, a girder's
// foot parted along the one, the roof's pitch along the other), and the
// two still run side by side where they meet. A sliver's edge, a few
// tolerances long, fixes no direction and is left to the stricter test.
bool AlongLonger(const Point3& p, const Point3& q, const Point3& g, const Point3& h) {
    const double tol = SharedTolerance;
    const double len = Distance2d(p, q);
    return len > 100.0 * tol && len < Distance2d(g, h) && std::fabs(LeftOf(p, g, h)) <= tol &&
           std::fabs(LeftOf(q, g, h)) <= tol;
}

}  // namespace

// Where two pieces share a stretch of edge and stand there at different
// heights, the upright faces between them.
void PlaneTops::Steps(const FaceMaker& make, const std::vector<Piece>& lifted) const {
    const double tol = SharedTolerance;
    BoxIndex boxes;
    for (const Piece& piece : lifted) {
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (const Point3& p : piece) {
            box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
        }
        boxes.Add(box);
    }
    boxes.Build(tol);
    for (std::size_t i = 0; i < lifted.size(); ++i) {
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (const Point3& p : lifted[i]) {
            box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
        }
        const std::vector<int> near = boxes.Query(box);
        for (const int found : near) {
            const std::size_t j = static_cast<std::size_t>(found);
            if (j <= i) continue;
            const Piece& u = lifted[i];
            const Piece& v = lifted[j];
            for (std::size_t k = 0; k < u.size(); ++k) {
                const Point3& a = u[k];
                const Point3& b = u[(k + 1) % u.size()];
                const double len = Distance2d(a, b);
                if (len <= tol) continue;
                for (std::size_t m = 0; m < v.size(); ++m) {
                    const Point3& c = v[m];
                    const Point3& d = v[(m + 1) % v.size()];
                    // Each on the other's line, whichever piece came first:
                    // a short edge within the tolerance of a long one's line
                    // may still run off across it (a sliver by a corner,
                    // where a slab's edge and a hip part the tops a hair
                    // apart). It shares no stretch with it, and a step there
                    // would stand beside the one its own neighbour makes.
                    // Not a short edge whose ends lie on the long one's line
                    // within a hair: it runs along it (a piece on the slab
                    // parted along the hip at the slab's corner, the hip's
                    // piece off the slab beside it), and the long edge's far
                    // end misses the short one's line only as that line,
                    // carried a thousand times its length, turns with the
                    // rounding of its ends.
                    const bool eachOnOther =
                        std::fabs(LeftOf(c, a, b)) <= tol && std::fabs(LeftOf(d, a, b)) <= tol &&
                        std::fabs(LeftOf(a, c, d)) <= tol && std::fabs(LeftOf(b, c, d)) <= tol;
                    if (!eachOnOther && !(OnLineWithinHair(c, a, b) && OnLineWithinHair(d, a, b)) &&
                        !(OnLineWithinHair(a, c, d) && OnLineWithinHair(b, c, d)) &&
                        !AlongLonger(a, b, c, d) && !AlongLonger(c, d, a, b))
                        continue;
                    // Where the two share an edge end to end, that edge is
                    // their stretch: another edge of either only a few
                    // tolerances long lies within the tolerance of its line
                    // however it turns off it (a sliver parted at a slab's
                    // corner a hair off a hip, its three edges each that
                    // short), and a step along it would stand beside the
                    // one on the shared edge.
                    if (!SameEnds(a, b, c, d) && (HasEdge(u, c, d) || HasEdge(v, a, b))) continue;
                    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
                    const double tc = (c.x - a.x) * ux + (c.y - a.y) * uy,
                                 td = (d.x - a.x) * ux + (d.y - a.y) * uy;
                    const double from = std::max(0.0, std::min(tc, td)), to = std::min(len, std::max(tc, td));
                    if (to - from <= tol && !HairStretch(to - from)) continue;
                    // The stretch's ends at the corners they come from, not
                    // found again along a-b: a piece parted at a contour's
                    // corner a hair off the line (HalfOf) keeps that corner,
                    // and a step ending a hair beside it would leave a gap.
                    const auto at = [&](double t) {
                        if (t == 0.0) return WithZ(a, 0.0);
                        if (t == len) return WithZ(b, 0.0);
                        if (t == tc) return WithZ(c, 0.0);
                        if (t == td) return WithZ(d, 0.0);
                        return Point3{a.x + t * ux, a.y + t * uy, 0.0};
                    };
                    const Point3 s = at(from), e = at(to);
                    double us = BorderHeight(a, b, s), ue = BorderHeight(a, b, e);
                    double vs = BorderHeight(c, d, s), ve = BorderHeight(c, d, e);
                    if (std::fabs(vs - us) <= tol && std::fabs(ve - ue) <= tol) continue;
                    if (const std::optional<double> head = HeadOfVoidMouth(
                            s, e, std::min(us, vs), std::min(ue, ve), std::max(us, vs), std::max(ue, ve))) {
                        (us < vs ? us : vs) = *head;
                        (ue < ve ? ue : ve) = *head;
                        if (std::fabs(vs - us) <= tol && std::fabs(ve - ue) <= tol) continue;
                    }
                    const double ds = vs - us, de = ve - ue;
                    if (std::any_of(near.begin(), near.end(), [&](int w) {
                            const std::size_t at = static_cast<std::size_t>(w);
                            return at != i && at != j &&
                                   (LiesBetween(lifted[at], u, a, b, v, c, d, s, e) ||
                                    MeetsFlatAcross(lifted[at], u, a, b, s, e, us, ue) ||
                                    MeetsFlatAcross(lifted[at], v, c, d, s, e, vs, ve));
                        }))
                        continue;
                    if (ds * de < 0.0 && std::fabs(ds) > tol && std::fabs(de) > tol) {
                        // The two cross over the stretch: a triangle each side of the crossing.
                        const double t = ds / (ds - de);
                        const Point3 x{s.x + t * (e.x - s.x), s.y + t * (e.y - s.y), us + t * (ue - us)};
                        make({WithZ(s, us), x, WithZ(s, vs), WithZ(s, us)});
                        make({x, WithZ(e, ue), WithZ(e, ve), x});
                        continue;
                    }
                    if (std::fabs(ds) > tol) make({WithZ(s, us), WithZ(e, ue), WithZ(s, vs), WithZ(s, us)});
                    if (std::fabs(de) > tol)
                        make({WithZ(e, ue), WithZ(e, ve), std::fabs(ds) > tol ? WithZ(s, vs) : WithZ(s, us),
                              std::fabs(ds) > tol ? WithZ(s, vs) : WithZ(s, us)});
                }
            }
        }
    }
}

// A step standing in an opening's void where the wall's side would be,
// between the jambs, from a top coming lower than the head (another wall
// ending there, a girder's foot over it) up to the top kept at the head:
// void on both sides of it, so none stands. The other wall's end closes up
// to its own top. Where the caps were parted along the void's side beside
// a jamb (by an outer corner of a crossing wall that pairs) the side runs
// through the crossing wall, whose end the closing bares up to the head
// there: the whole step stands on that end. Where the void bares the end
// of a crossing wall too thick to pair, that end closes up to its own top
// only, so a step there going past the head rises from the head: below it
// there is void on both sides.
std::optional<double> PlaneTops::HeadOfVoidMouth(const Point3& s, const Point3& e, double lowS, double lowE,
                                                 double highS, double highE) const {
    const double tol = SharedTolerance;
    if (std::any_of(m_parted.begin(), m_parted.end(),
                    [&](const std::array<Point3, 2>& l) { return WithinStretch(s, e, l[0], l[1]); }))
        return std::nullopt;
    const bool onBaredEnd = std::any_of(m_bared.begin(), m_bared.end(), [&](const std::array<Point3, 2>& l) {
        return WithinStretch(s, e, l[0], l[1]);
    });
    for (const Void& v : m_voids) {
        if (v.plan.size() != 4) continue;
        const bool atHead = std::fabs(highS - v.head) <= tol && std::fabs(highE - v.head) <= tol;
        const bool pastHead = onBaredEnd && highS > v.head - tol && highE > v.head - tol;
        const bool inVoid =
            lowS > v.sill + tol && lowE > v.sill + tol && lowS < v.head - tol && lowE < v.head - tol;
        if (!(atHead || pastHead) || !inVoid) continue;
        if (WithinStretch(s, e, v.plan[0], v.plan[1]) || WithinStretch(s, e, v.plan[3], v.plan[2]))
            return v.head;
    }
    return std::nullopt;
}

std::vector<Point3> PlaneTops::Along(const Point3& p, const Point3& q, const Point3& into) const {
    // The crossings as the sides find theirs, from q back to p.
    std::vector<Point3> cuts;
    VertexNode* list = SplitSegmentAtSlabs(WithZ(p, m_elevation), WithZ(q, m_elevation), m_planes);
    for (const VertexNode* v = list; v; v = v->next) cuts.push_back(v->pt());
    FreeList(list);
    std::reverse(cuts.begin(), cuts.end());
    std::vector<Point3> out;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Point3& s = cuts[i];
        const Point3& e = cuts[i + 1];
        const Point3 mid{(s.x + e.x) / 2.0 + into.x, (s.y + e.y) / 2.0 + into.y, 0.0};
        for (const Point3& c : {WithZ(s, HeightAt(s, mid)), WithZ(e, HeightAt(e, mid))})
            if (out.empty() || !PointsEqual(out.back(), c, true)) out.push_back(c);
    }
    return BehindReveals(BesideJambs(std::move(out), p, q), p, q, m_behind);
}

double PlaneTops::OnSidesPlane(const Point3& at, const Point3& s, const Point3& e, const Point3& p) const {
    return HeightAt(at, StretchMiddle(s, e, p));
}

bool PlaneTops::AlongContour(const Point3& p, const Point3& q) const {
    const double reach = 100.0 * SharedTolerance;
    const Point3 mid{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0, 0.0};
    return std::any_of(m_edges.begin(), m_edges.end(), [&](const std::array<Point3, 2>& e) {
        const double len = Distance2d(e[0], e[1]);
        if (len <= SharedTolerance || std::fabs(LeftOf(p, e[0], e[1])) > reach ||
            std::fabs(LeftOf(q, e[0], e[1])) > reach)
            return false;
        const double t = ((mid.x - e[0].x) * (e[1].x - e[0].x) + (mid.y - e[0].y) * (e[1].y - e[0].y)) / len;
        return t >= -reach && t <= len + reach;
    });
}

std::vector<Point3> PlaneTops::BesideJambs(std::vector<Point3> top, const Point3& p, const Point3& q) const {
    const double tol = SharedTolerance;
    const double len = Distance2d(p, q);
    if (len <= tol || top.size() < 2) return top;
    const double ux = (q.x - p.x) / len, uy = (q.y - p.y) / len;
    const auto along = [&](const Point3& c) { return (c.x - p.x) * ux + (c.y - p.y) * uy; };
    for (const Void& v : m_voids)
        for (std::size_t i = 0; i < 4; ++i) {
            const Point3& c = v.plan[i];
            if (v.held[i] <= 0.0 || std::fabs(LeftOf(c, p, q)) > tol) continue;
            const double t = along(c);
            // Away from the opening: towards q when the opening lies before.
            const bool forward = along(v.plan[i ^ 1]) < t;
            const double lo = forward ? t : t - v.held[i], hi = forward ? t + v.held[i] : t;
            // A crossing wall's side through the jamb's corner (a door
            // from an inner corner) whose stretch lies wholly past its end
            // borders it at that end alone: the side keeps its own top
            // there, as the side drawn with its own openings does, and the
            // corner's step is named from that top, not from the head.
            if (std::fabs(LeftOf(v.plan[i ^ 1], p, q)) > tol && (hi <= tol || lo >= len - tol)) continue;
            top = Held(top, along, lo, hi, forward, v.head);
        }
    return top;
}

std::vector<Point3> PlaneTops::BehindReveals(std::vector<Point3> top, const Point3& p, const Point3& q,
                                             const std::vector<Void>& behind) const {
    const double tol = SharedTolerance;
    const double len = Distance2d(p, q);
    if (len <= tol || top.size() < 2) return top;
    const double ux = (q.x - p.x) / len, uy = (q.y - p.y) / len;
    const auto along = [&](const Point3& c) { return (c.x - p.x) * ux + (c.y - p.y) * uy; };
    for (const Void& v : behind) {
        if (v.plan.size() != 4 || !KeepsHead(v)) continue;
        // The jambs: corners 1-2 and 3-0.
        for (const auto& [a, b] : {std::pair{v.plan[1], v.plan[2]}, std::pair{v.plan[3], v.plan[0]}}) {
            if (std::fabs(LeftOf(a, p, q)) > tol || std::fabs(LeftOf(b, p, q)) > tol) continue;
            const double lo = std::max(0.0, std::min(along(a), along(b))),
                         hi = std::min(len, std::max(along(a), along(b)));
            if (hi - lo > tol) top = HeldBetween(top, along, lo, hi, v.head);
        }
    }
    return top;
}
