// Element services and the tread areas of the stair model.
//
// A side is read as one polyline (line ends and arc chord points in walking
// order); positions along a side are lengths along that polyline. A tread
// is the ring between two consecutive risers: the front riser's two ends,
// the second side's points between the risers, the back riser's ends, and
// the first side's points back to the start. Where two risers of a winder
// meet in one point the ring would pass that point twice; the back copy is
// marked skipped (second integer 1) so the face builders leave it out.
#include "stairs/stair_model.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/base/module_state.h"
#include "core/geometry/polygon.h"
#include "host/ads/adsent.h"

namespace {

// Plan cross product of o→a and o→b. It is zero when the three points are collinear, and its sign
// tells on which side of o→a the point b lies. IntersectLines calls it with o at the origin and
// the two direction vectors, so the value is both lengths times the sine of the angle between the
// lines.
double Cross2d(const Point3& o, const Point3& a, const Point3& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Plan crossing of the infinite line l with the segment p-q; none when
// parallel or off the segment. A crossing at the segment's end is that end
// itself: a riser through a side's corner (a landing's, where the flight
// turns) crosses a hair off it, and the side's faces, built on the corner,
// would stand that hair apart from the tread's and the riser's and leave
// the structure open along the corner.
std::optional<Point3> LineCrossesSegment(const StairLine& l, const Point3& p, const Point3& q) {
    Point3 x;
    // The crossing is found on the infinite lines first; the next checks then confine it to the
    // segment.
    if (!IntersectLines(l, {p, q}, x)) return std::nullopt;
    const double len = Distance2d(p, q);
    // A zero-length segment has no direction to cross, so it never yields a crossing.
    if (len < GeomEpsilon) return std::nullopt;
    // x lies on p-q when its distances to both ends add up to the length. For p=(0,0), q=(2,0),
    // x=(3,0) that gives 3 + 1 - 2 = 2, far over the tolerance, so that crossing is dropped.
    if (std::fabs(Distance2d(p, x) + Distance2d(x, q) - len) > SharedTolerance) return std::nullopt;
    // The snapped end keeps the crossing's Z, so only the plan position moves.
    for (const Point3* end : {&p, &q})
        if (Distance2d(*end, x) < SharedTolerance) return Point3{end->x, end->y, x.z};
    return x;
}

}  // namespace

// Allocates the element on the heap; the caller owns it and links it through next. Chord points
// are built only for a nonzero kind, using the record's scale factor as the size, after both ends
// are set, because MakeArcPoints orients the chords by endA.
StairElement* NewStairElement(const CSCALA& record, const Point3& pointA, const Point3& pointB,
                              const Point3& endA, const Point3& endB, int kind, const ads_name source,
                              bool landing) {
    auto* e = new StairElement;
    e->kind = kind;
    e->pointA = pointA;
    e->pointB = pointB;
    e->endA = endA;
    e->endB = endB;
    // ads_name is an array, so a null source leaves e->source untouched.
    if (source) ads_name_set(source, e->source);
    e->landing = landing;
    if (kind != 0) e->arcPoints = MakeArcPoints(*e, record.scaleFactor);
    return e;
}

// Builds the arc's chord chain: one node per pair of neighbouring vertices that ArcToVertices
// yields between the start and end angles. A non-arc element gets none.
ArcPointNode* MakeArcPoints(const StairElement& element, double size) {
    if (!element.isArc()) return nullptr;
    const double r = element.radius();
    // Without a print scale the chord still depends on the radius alone, so
    // that an arc shortened later keeps the chord points it had.
    if (!(size > SharedTolerance)) size = std::max(r * 0.1, SharedTolerance);
    // With a radius of 5 the fallback is 0.5; a radius under ten tolerances falls back to the
    // tolerance itself. A NaN size also fails the greater-than test, so it is replaced as well.
    VertexNode* pts =
        ArcToVertices(size, element.pointA, r, element.startAngle(), element.endAngle(), nullptr, true);
    if (!pts) return nullptr;
    Point3 s = PolarPoint(element.pointA, element.startAngle(), r);
    // Vertices come from the start angle on; when that point is not endA, the list is turned
    // round. The chords then run from endA toward endB, which is the walking order SidePolyline
    // and RiserSideIntersection rely on.
    if (!PointsEqual(s, element.endA, false)) pts = ReverseList(pts);
    ArcPointNode* head = nullptr;
    ArcPointNode** tail = &head;
    // Each adjacent vertex pair becomes one chord, so n vertices give n - 1 nodes and a single
    // vertex gives none.
    for (VertexNode* v = pts; v && v->next; v = v->next) {
        auto* c = new ArcPointNode;
        c->start = v->pt();
        c->end = v->next->pt();
        // Chords lie at the centre's height, whatever height the vertices carry.
        c->start.z = c->end.z = element.pointA.z;
        *tail = c;
        tail = &c->next;
    }
    // The chords hold their own copies of the points, so the vertex list is freed here.
    FreeList(pts);
    return head;
}

// Shifts every element by minus (dx, dy) in plan; Z never changes. A line's ends are reset from
// its moved points, so afterwards they equal pointA and pointB exactly. An arc's ends and chords
// are moved one by one rather than rebuilt from the centre.
void TranslateElements(StairElement* list, double dx, double dy) {
    auto move = [dx, dy](Point3& p) {
        p.x -= dx;
        p.y -= dy;
    };
    for (StairElement* e = list; e; e = e->next) {
        move(e->pointA);
        if (!e->isArc()) {
            move(e->pointB);
            e->endA = e->pointA;
            e->endB = e->pointB;
            continue;
        }
        move(e->endA);
        move(e->endB);
        for (ArcPointNode* c = e->arcPoints; c; c = c->next) {
            move(c->start);
            move(c->end);
        }
    }
}

// Crosses two infinite lines in plan. Lines that are parallel, or whose direction cross product is
// under the squared tolerance, have no single crossing. They succeed only when they share an end,
// compared in plan, and that shared end is then the result.
bool IntersectLines(const StairLine& l, const StairLine& m, Point3& out) {
    if (AreSegmentsParallel(l.a, l.b, m.a, m.b) ||
        std::fabs(Cross2d({0, 0, 0}, {l.b.x - l.a.x, l.b.y - l.a.y, 0}, {m.b.x - m.a.x, m.b.y - m.a.y, 0})) <
            SharedTolerance * SharedTolerance) {
        for (const Point3* p : {&l.a, &l.b})
            for (const Point3* q : {&m.a, &m.b})
                if (PointsEqual(*p, *q, false)) {
                    out = *p;
                    return true;
                }
        return false;
    }
    // Heights are zeroed so the host crosses the lines purely in plan. The flag argument 0 lets
    // the crossing fall beyond the lines' ends.
    ads_point a1 = {l.a.x, l.a.y, 0.0}, a2 = {l.b.x, l.b.y, 0.0}, b1 = {m.a.x, m.a.y, 0.0},
              b2 = {m.b.x, m.b.y, 0.0};
    ads_point r;
    if (zcdbInters(a1, a2, b1, b2, 0, r) != RTNORM) return false;
    // The result takes l's start height, so a riser's crossing stays at the riser's Z.
    out = {r[0], r[1], l.a.z};
    return true;
}

// Flattens a side's element chain into one point list in walking order. A line, or an arc without
// chords, adds its two ends; an arc with chords adds every chord end. A point equal, with Z, to
// the last one kept is skipped, so ends shared by neighbouring elements appear once.
std::vector<Point3> SidePolyline(const StairElement* side) {
    std::vector<Point3> pts;
    auto add = [&pts](const Point3& p) {
        if (pts.empty() || !PointsEqual(pts.back(), p, true)) pts.push_back(p);
    };
    for (const StairElement* e = side; e; e = e->next) {
        if (!e->isArc() || !e->arcPoints) {
            add(e->endA);
            add(e->endB);
            continue;
        }
        for (const ArcPointNode* c = e->arcPoints; c; c = c->next) {
            add(c->start);
            add(c->end);
        }
    }
    return pts;
}

// Returns the length up to the first segment that holds p, plus p's distance from that segment's
// start. For the polyline (0,0), (4,0), (4,3) and p = (4,1), the first segment fails (4.12 + 1 - 4
// is over the tolerance) and the second holds p (1 + 2 - 3 = 0), giving 4 + 1 = 5. An empty or
// one-point polyline, or a p off every segment, gives no value.
std::optional<double> PositionAlongPolyline(const std::vector<Point3>& polyline, const Point3& p) {
    double run = 0.0;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const Point3& a = polyline[i];
        const Point3& b = polyline[i + 1];
        const double len = Distance2d(a, b);
        if (std::fabs(Distance2d(a, p) + Distance2d(p, b) - len) <= SharedTolerance)
            return run + Distance2d(a, p);
        run += len;
    }
    return std::nullopt;
}

// Crosses the riser's infinite line with every segment of the side, in SidePolyline's order, and
// keeps the crossing nearest the riser's midpoint. The stored position is measured along the whole
// side, and it matches PositionAlongPolyline because zero-length segments add nothing. On a tie
// the earlier crossing wins.
std::optional<SideCrossing> RiserSideIntersection(const StairLine& riser, const StairElement* side) {
    Point3 mid;
    MidPoint(riser.a, riser.b, mid);
    std::optional<SideCrossing> best;
    double bestDistance = std::numeric_limits<double>::max();
    double run = 0.0;
    auto consider = [&](const Point3& p, const Point3& q, const StairElement* e) {
        if (auto x = LineCrossesSegment(riser, p, q)) {
            const double d = Distance2d(*x, mid);
            if (d < bestDistance) {
                bestDistance = d;
                best = SideCrossing{*x, run + Distance2d(p, *x), e};
            }
        }
        // The run grows for every segment, crossed or not.
        run += Distance2d(p, q);
    };
    for (const StairElement* e = side; e; e = e->next) {
        if (!e->isArc() || !e->arcPoints) {
            consider(e->endA, e->endB, e);
            continue;
        }
        for (const ArcPointNode* c = e->arcPoints; c; c = c->next) consider(c->start, c->end, e);
    }
    return best;
}

// Bubble-sorts the riser list in place by where the risers meet the sides. A ends are ordered by
// their length along the first side and B ends along the second, each on its own. Only points are
// swapped, so a node may end up pairing A and B ends of different input risers, while the nodes
// and their other fields stay where they were.
void SortRisers(const CSCALA& record, StairElement* risers) {
    const std::vector<Point3> first = SidePolyline(record.firstSide);
    const std::vector<Point3> second = SidePolyline(record.secondSide);
    auto position = [](const std::vector<Point3>& side, const Point3& p) {
        // An end lying on no segment of its side sorts after all the others.
        return PositionAlongPolyline(side, p).value_or(std::numeric_limits<double>::max());
    };
    // Bounded like any bubble sort: n passes put n items in order.
    const int n = CountNodes(risers);
    for (int pass = 0; pass <= n; ++pass) {
        bool changed = false;
        for (StairElement* r = risers; r && r->next; r = r->next) {
            StairElement* s = r->next;
            // Only a lead over GeomEpsilon swaps, so ends at nearly the same place keep their
            // order and the passes settle.
            if (position(first, r->pointA) - position(first, s->pointA) > GeomEpsilon) {
                std::swap(r->pointA, s->pointA);
                std::swap(r->endA, s->endA);
                changed = true;
            }
            if (position(second, r->pointB) - position(second, s->pointB) > GeomEpsilon) {
                std::swap(r->pointB, s->pointB);
                std::swap(r->endB, s->endB);
                changed = true;
            }
        }
        if (!changed) break;
    }
}

// Tests the chord chain, not the true circle, so an arc without chords never matches.
bool IsPointOnArcElement(const StairElement& element, const Point3& p) {
    for (const ArcPointNode* c = element.arcPoints; c; c = c->next)
        if (IsOnSegmentTol(p, c->start, c->end, SharedTolerance)) return true;
    return false;
}

// Returns the first side element holding one end of the line (which 0 means line.a, any other
// value line.b) and writes into out where the line meets that element. On a line element, out is
// the end itself.
StairElement* FindSideElementAt(StairElement* side, const StairLine& line, int which, Point3& out) {
    const Point3& end = which == 0 ? line.a : line.b;
    for (StairElement* e = side; e; e = e->next) {
        if (!e->isArc()) {
            if (IsOnSegmentTol(end, e->endA, e->endB, SharedTolerance)) {
                out = end;
                return e;
            }
            continue;
        }
        if (!IsPointOnArcElement(*e, end)) continue;
        Point3 p1, p2;
        // On an arc the end was matched only against chords, so out is moved onto the true circle:
        // it takes whichever of the two line-circle crossings lies nearer the end. If the line
        // misses the circle, out keeps its old value, yet the element is still returned.
        if (IntersectLineCircle(line.a, line.b, e->pointA, e->radius(), p1, p2))
            out = Distance2d(p1, end) <= Distance2d(p2, end) ? p1 : p2;
        return e;
    }
    return nullptr;
}

// Moves a forward along a→b by t1 / cos(w) and b back toward a by t2 / cos(w); negative amounts
// lengthen the line instead. At w = 60° the cosine is 0.5, so t1 = 2 moves a by 4. A cosine under
// the tolerance leaves the line unchanged rather than dividing by almost nothing or flipping the
// direction.
void ShortenLineEnds(StairLine& line, double t1, double t2, double w) {
    const double c = std::cos(w);
    if (c < SharedTolerance) return;
    const double ang = AngleTo(line.a, line.b);
    const Point3 a = PolarPoint(line.a, ang, t1 / c);
    const Point3 b = PolarPoint(line.b, ang + std::numbers::pi, t2 / c);
    line.a = a;
    line.b = b;
}

// ---- tread areas ----

namespace {

// Appends one vertex through the tail pointer and advances the tail. head goes unused because the
// first append already writes through the tail, which starts at the head. BuildStairSteps passes
// flag 2 for the front riser, 1 for the second side, 3 for the back riser and 0 for the first
// side.
void AppendRing(VertexNode** head, VertexNode*** tail, const Point3& p, double z, int flag) {
    VertexNode* v = NewVertex(p.x, p.y, z, flag, 0, 0, 0);
    **tail = v;
    *tail = &v->next;
    (void)head;
}

// Merges coincident neighbours of a tread ring (compared with Z).
void MergeCoincident(VertexNode*& ring) {
    // Each pass handles the first coincident neighbour pair it finds and then starts over. The 2n
    // passes bound the work, since each pass removes a node or marks one.
    const int n = CountNodes(ring);
    for (int guard = 0; guard < 2 * n && ring && ring->next; ++guard) {
        bool merged = false;
        for (VertexNode* v = ring; v; v = v->next) {
            VertexNode* w = NextInRing(ring, v);
            // w equal to v is skipped, so a node is never merged with itself.
            if (w == v || !PointsEqual(v->pt(), w->pt(), true)) continue;
            const bool frontBack =
                (v->edgeFlag == 2 && w->edgeFlag == 3) || (v->edgeFlag == 3 && w->edgeFlag == 2);
            // A front and a back riser vertex in one place are a winder's shared point. The back
            // copy stays in the ring but is marked skipped, so the ring keeps both riser pairs
            // that CollectStepOutlines looks for.
            if (frontBack) {
                VertexNode* back = v->edgeFlag == 3 ? v : w;
                // Meeting a back copy that is already marked ends the merge, since marking it
                // again would change nothing and loop.
                if (back->data1 == 1) return;
                back->data1 = 1;
                merged = true;
                break;
            }
            // Two coincident side vertices collapse by unlinking the second. A riser vertex
            // meeting a side vertex is left as it is.
            if (v->edgeFlag <= 1 && w->edgeFlag <= 1) {
                RemoveNode(&ring, w);
                merged = true;
                break;
            }
        }
        if (!merged) return;
    }
}

}  // namespace

// Builds one tread ring per pair of consecutive risers in list order. Each back riser must lie
// further along both sides than its front one, otherwise no side points fall between them. The new
// list owns its rings; a pair with any end off its side gives no tread.
StairStep* BuildStairSteps(const CSCALA& record, const StairElement* risers, int nosing, double drop) {
    const std::vector<Point3> first = SidePolyline(record.firstSide);
    const std::vector<Point3> second = SidePolyline(record.secondSide);
    StairStep* result = nullptr;
    StairStep** resultTail = &result;
    int i = 1;
    for (const StairElement* r = risers; r && r->next; r = r->next, ++i) {
        const StairElement* s = r->next;
        // Tread i stands i step heights above the start offset, lowered by drop, and never below
        // the offset. With step height 170, offset 0 and drop 50, tread 1 would be 120, but the
        // next rule holds it at 0 unless the structure type is 3. Tread 2 is 290.
        double z = i * record.stepHeight + record.startOffset - drop;
        if (z < record.startOffset) z = record.startOffset;
        if (i == 1 && drop != 0.0 && record.structureType != 3) z = record.startOffset;

        auto p1 = PositionAlongPolyline(second, r->pointB);
        auto p2 = PositionAlongPolyline(second, s->pointB);
        auto q1 = PositionAlongPolyline(first, r->pointA);
        auto q2 = PositionAlongPolyline(first, s->pointA);
        // i still advances for a skipped pair, so later treads keep their heights.
        if (!p1 || !p2 || !q1 || !q2) continue;

        Point3 fa = r->pointA, fb = r->pointB;
        // A nosing of 1 shifts both front ends by the nosing length at the angle of A→B less a
        // quarter turn, square to the riser; the back riser is not shifted.
        if (nosing == 1) {
            const double ang = AngleTo(r->pointA, r->pointB) - std::numbers::pi / 2.0;
            fa = PolarPoint(fa, ang, record.nosingLength);
            fb = PolarPoint(fb, ang, record.nosingLength);
        }
        VertexNode* ring = nullptr;
        VertexNode** tail = &ring;
        AppendRing(&ring, &tail, fa, z, 2);
        AppendRing(&ring, &tail, fb, z, 2);
        double run = 0.0;
        for (std::size_t k = 0; k < second.size(); ++k) {
            if (k > 0) run += Distance2d(second[k - 1], second[k]);
            // Only points lying between the two riser positions by more than the tolerance are
            // taken, so the riser ends already in the ring are not added twice.
            if (run > *p1 + SharedTolerance && run < *p2 - SharedTolerance)
                AppendRing(&ring, &tail, second[k], z, 1);
        }
        AppendRing(&ring, &tail, s->pointB, z, 3);
        AppendRing(&ring, &tail, s->pointA, z, 3);
        std::vector<Point3> back;
        run = 0.0;
        for (std::size_t k = 0; k < first.size(); ++k) {
            if (k > 0) run += Distance2d(first[k - 1], first[k]);
            if (run > *q1 + SharedTolerance && run < *q2 - SharedTolerance) back.push_back(first[k]);
        }
        // The first side is gathered forward and appended backward, so the ring runs from the back
        // riser to the front one and closes.
        for (auto it = back.rbegin(); it != back.rend(); ++it) AppendRing(&ring, &tail, *it, z, 0);
        MergeCoincident(ring);

        auto* step = new StairStep;
        step->ring = ring;
        *resultTail = step;
        resultTail = &step->next;
    }
    return result;
}

// Walks from the head to the end on every call, appends a node holding ring and returns it. The
// node takes over the ring.
StairStep* AppendOutline(StairStep** list, VertexNode* ring) {
    auto* node = new StairStep;
    node->ring = ring;
    StairStep** tail = list;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    return node;
}

// Copies each tread ring into an open outline appended to outlines; the tread rings are left
// untouched. The walk stops after the two back riser vertices, so the first side is left out. From
// the head the copy holds fa, fb, the second side and both back ends; otherwise it starts at fb. A
// ring without two back vertices in a row is copied for n vertices.
void CollectStepOutlines(StairStep** outlines, const StairStep* steps, bool fromHead) {
    for (const StairStep* s = steps; s; s = s->next) {
        if (!s->ring) continue;
        VertexNode* ring = nullptr;
        VertexNode** tail = &ring;
        // Forward: from the second side on; from the head: the whole front.
        const VertexNode* start = fromHead ? s->ring : (s->ring->next ? s->ring->next : s->ring);
        const VertexNode* v = start;
        const int n = CountNodes(s->ring);
        for (int k = 0; k < n; ++k) {
            // Flags and both data fields are kept, so a skipped back copy stays skipped.
            VertexNode* copy = NewVertex(v->x, v->y, v->z, v->edgeFlag, v->data1, v->data2, 0);
            *tail = copy;
            tail = &copy->next;
            const VertexNode* w = NextInRing(const_cast<VertexNode*>(s->ring), const_cast<VertexNode*>(v));
            // Two back riser vertices in a row end the outline: the second is copied as well and
            // the walk stops, so the tail needs no update.
            if (v->edgeFlag == 3 && w->edgeFlag == 3) {
                VertexNode* last = NewVertex(w->x, w->y, w->z, w->edgeFlag, w->data1, w->data2, 0);
                *tail = last;
                break;
            }
            v = w;
        }
        AppendOutline(outlines, ring);
    }
}

// Rebuilds the record's hatch, detail and opening lists, freeing the old ones first. The two plan
// chains form one loop: the first side forward, then the second side backward.
void BuildStairOutlines(CSCALA& record, const RingNode* openingFirst, const RingNode* openingSecond,
                        const RingNode* planFirst, const RingNode* planSecond) {
    std::vector<const VertexNode*> walk;
    for (const RingNode* n = planFirst; n; n = n->next) walk.push_back(n->vertex);
    std::vector<const VertexNode*> second;
    for (const RingNode* n = planSecond; n; n = n->next) second.push_back(n->vertex);
    walk.insert(walk.end(), second.rbegin(), second.rend());

    auto clean = [](VertexNode* list) { return RemoveVerticesOnEdges(RemoveDuplicateVertices(list), 1); };
    FreeList(record.hatchIsolationPoints);
    FreeList(record.detailPoints);
    FreeList(record.openingPolygon);
    VertexNode* hatch = nullptr;
    VertexNode* detail = nullptr;
    const double h = record.deductionHeight;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const VertexNode* v = walk[i];
        // Every vertex goes to the hatch list; the detail list takes only vertices at or below the
        // deduction height, plus the points where an edge crosses it.
        AppendVertex(&hatch, v->pt(), 0, 0, 0);
        if (v->z <= h) AppendVertex(&detail, v->pt(), 0, 0, 0);
        if (i + 1 < walk.size()) {
            const VertexNode* w = walk[i + 1];
            // Only a strict crossing adds a point; an end lying exactly at h is already in the
            // list. For v.z = 0, w.z = 300 and h = 200, t = 2/3, so the point sits two thirds
            // along the edge at height h. The closing edge from the last vertex back to the first
            // is not tested.
            if ((v->z < h && w->z > h) || (v->z > h && w->z < h)) {
                const double t = (h - v->z) / (w->z - v->z);
                AppendVertex(&detail, {v->x + t * (w->x - v->x), v->y + t * (w->y - v->y), h}, 0, 0, 0);
            }
        }
    }
    record.hatchIsolationPoints = clean(hatch);
    record.detailPoints = clean(detail);

    VertexNode* opening = nullptr;
    // Opening vertices are kept down to the floor distance less the slab thickness and lintel
    // height, and each is appended with flag 1.
    const double lowest = record.floorDistance - (record.slabThickness + record.lintelHeight);
    for (const RingNode* chain : {openingFirst, openingSecond})
        for (const RingNode* n = chain; n; n = n->next)
            if (n->vertex && n->vertex->z >= lowest) AppendVertex(&opening, n->vertex->pt(), 1, 0, 0);
    record.openingPolygon = clean(opening);
}

// Returns three points for a plane through l and one end of m: both ends of l, then the end of m
// pairing with l's end that lies farther from its counterpart. For l from (0,0) to (10,0) and m
// from (0,5) to (10,1), l.b lies 1 from m.b and l.a lies 5 from m.a, so m.a is taken.
void PlaneThroughLines(const StairLine& l, const StairLine& m, Point3 out[3]) {
    out[0] = l.a;
    out[1] = l.b;
    out[2] = HostDistance(l.b, m.b) <= HostDistance(l.a, m.a) ? m.a : m.b;
    // When the three points are collinear, a point 10 units from l's start, at l's angle plus a
    // quarter turn, is used instead, so the result always spans a plane.
    if (ArePointsCollinear(out[0], out[1], out[2], SharedTolerance))
        out[2] = PolarPoint(out[0], AngleTo(out[0], out[1]) + std::numbers::pi * 0.5, 10.0);
}

// Gives the depth, along the vertical x = 0, of a structure of the given thickness beneath a pitch
// line. The pitch line has angle atan(rise / going) and passes through the plan offsets point p.
// It is moved square to itself by the thickness, then crossed with x = 0. With zero offsets the
// crossing lies thickness / cos(s) from the origin, about 1.414 times the thickness at a 45°
// pitch.
double StructureDepthAtRiser(const CSCALA& record, double thickness, double treadDepth) {
    // A zero going gives no pitch, so the thickness is returned unchanged, as it is when the host
    // finds no crossing.
    if (treadDepth == 0.0) return thickness;
    const double s = std::atan(record.stepHeight / treadDepth);
    const Point3 p{record.riserThicknessPlan, -record.stepThicknessPlan, 0.0};
    const Point3 q = PolarPoint(p, s + 1.5 * std::numbers::pi, thickness);
    const Point3 q2 = PolarPoint(q, s, 100.0);
    ads_point a1 = {q.x, q.y, 0}, a2 = {q2.x, q2.y, 0}, b1 = {0, 0, 0}, b2 = {0, 100, 0};
    ads_point r;
    if (zcdbInters(a1, a2, b1, b2, 0, r) != RTNORM) return thickness;
    return -r[1];
}
