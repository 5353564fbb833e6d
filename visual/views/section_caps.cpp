// The caps of a section (see section_caps.h).
//
//   1. The cut edges of every face and sliver, each with its solid
//      (cap_solids): a solid's cuts chained into rings, a level gap its own
//      faces bound closed, what stays open left out.
//   2. The plan graph of all solids' rings together, split where they
//      meet and cross (cap_graph): each bounded face lies wholly inside a
//      solid's cut or wholly outside it.
//   3. A face is a cap when a point well inside it lies inside some
//      solid's rings by the even-odd rule.
//
// A cap goes into the wall outline list when no outline found per layer
// holds it, and shadow pieces lose what lies inside a cap: the hollow face
// set puts the inner faces of a cut solid "in shade" behind its cut.
#include "visual/views/section_caps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/geometry/polygon.h"
#include "core/geometry/ring_difference.h"
#include "core/geometry/vertex_list.h"
#include "visual/views/cap_graph.h"
#include "visual/views/cap_solids.h"
#include "visual/views/polygon_clip.h"
#include "visual/views/section_faces.h"
#include "visual/views/view_shading.h"

namespace {

// The middle of the widest span of the row at height y inside the ring
// (by crossings), when wider than 2t.
std::optional<Point3> RowMiddle(const VertexNode* ring, double y, double t) {
    std::vector<double> xs;
    for (const VertexNode* v = ring; v; v = v->next) {
        const VertexNode* w = v->next ? v->next : ring;
        if ((v->y > y) == (w->y > y)) continue;
        xs.push_back(v->x + (y - v->y) * (w->x - v->x) / (w->y - v->y));
    }
    std::sort(xs.begin(), xs.end());
    double best = 2.0 * t, at = 0.0;
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
        if (xs[k + 1] - xs[k] > best) best = xs[k + 1] - xs[k], at = (xs[k] + xs[k + 1]) / 2.0;
    if (!(best > 2.0 * t)) return std::nullopt;
    return Point3{at, y, 0.0};
}

// Points well inside the ring: on the widest spans of a few horizontal
// lines across it, at heights no vertex is likely to share. A ring narrow
// at all three (a wall's cut wrapped round a window whose reveal runs a
// hair from the wall's face, the rows all through the window) gives one
// point, on the first row midway between two heights of its corners,
// the highest bands first, that has a span wide enough.
std::vector<Point3> InnerPoints(const VertexNode* ring, double t) {
    double box[4];
    RingPlanBox(ring, box);
    std::vector<Point3> out;
    for (const double f : {0.5123, 0.3071, 0.6937})
        if (const auto p = RowMiddle(ring, box[1] + f * (box[3] - box[1]), t)) out.push_back(*p);
    if (!out.empty()) return out;
    std::vector<double> ys;
    for (const VertexNode* v = ring; v; v = v->next) ys.push_back(v->y);
    std::sort(ys.begin(), ys.end());
    std::vector<std::pair<double, double>> bands;  // height, middle
    for (std::size_t k = 0; k + 1 < ys.size(); ++k)
        if (ys[k + 1] > ys[k]) bands.push_back({ys[k + 1] - ys[k], (ys[k] + ys[k + 1]) / 2.0});
    std::sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [height, y] : bands)
        if (const auto p = RowMiddle(ring, y, t)) return {*p};
    return out;
}

double RingPerimeter(const VertexNode* ring) {
    double perimeter = 0.0;
    for (const VertexNode* v = ring; v; v = v->next) {
        const VertexNode* w = v->next ? v->next : ring;
        perimeter += std::hypot(w->x - v->x, w->y - v->y);
    }
    return perimeter;
}

// A piece more than a hair wide: its area more than t times its
// perimeter. A sliver where two rings wander apart by up to t is not.
bool WidePiece(const VertexNode* ring, double t) {
    return RingSignedArea2(ring) > 2.0 * t * RingPerimeter(ring);
}

// Whether a piece of ring a outside ring b more than a hair wide passes
// the test.
template <class Test>
bool AnyWidePiece(const VertexNode* a, const VertexNode* b, double t, const Test& test) {
    for (const RingLoop& loop : RingBoolean(a, b, t).Trace(RingOperation::kDifference)) {
        const VertexNode* ring = loop.ring.get();
        if (WidePiece(ring, t) && test(ring, RingPerimeter(ring))) return true;
    }
    return false;
}

// Whether the outline leaves out a part of the cap more than a hair wide:
// a tent of the top a hair shorter than the wall it tops does, whatever
// share of the cap it makes.
bool LeavesOut(const VertexNode* outline, const VertexNode* cap, double t) {
    return AnyWidePiece(cap, outline, t, [](const VertexNode*, double) { return true; });
}

double CommonArea2(const VertexNode* a, const VertexNode* b, double t);
bool WideAir(const CSezione& section, const VertexNode* ring, double t);

// Whether a cap's plan box meets the box.
bool Overlap(const double box[4], const VertexNode* cap) {
    double capBox[4];
    RingPlanBox(cap, capBox);
    return CountNodes(cap) >= 3 && capBox[0] <= box[2] && capBox[2] >= box[0] && capBox[1] <= box[3] &&
           capBox[3] >= box[1];
}

// Whether the outline reaches past the cap it holds where no cap lies,
// more than a hair wide: the walls' cut closed straight across an open top
// from one side's top to the other's, where the top the section takes in
// bends between them (down to a roof's underside past its eave, the piece
// past the cap lying partly in the roof's cap). The caps do not overlap:
// what they cover of a piece adds up cap by cap.
bool ReachesIntoAir(const CSezione& section, const VertexNode* outline, const VertexNode* cap, double t) {
    return AnyWidePiece(outline, cap, t, [&](const VertexNode* piece, double perimeter) {
        double box[4];
        RingPlanBox(piece, box);
        double air = RingSignedArea2(piece);
        for (const OutlinePolygon* c = section.capOutlines; c; c = c->next)
            if (Overlap(box, c->ring)) air -= CommonArea2(piece, c->ring, t);
        return air > 2.0 * t * perimeter || WideAir(section, piece, t);
    });
}

// Whether a piece of what no cap covers in the ring is more than a hair
// wide by itself. The air left in a piece that another cap mostly fills
// (a girder's cut running on over the wall's) may be a thin strip, yet
// far wider than a hair: the girder's end standing a little inside the
// wall's face, with the top the section takes in dropping to the girder's
// foot between them. Measured against the whole piece's perimeter such a
// strip passes for rounding, and the outline hides the girder's end.
bool WideAir(const CSezione& section, const VertexNode* ring, double t) {
    double ringBox[4];
    RingPlanBox(ring, ringBox);
    std::vector<RingLoop> air;
    bool cut = false;
    for (const OutlinePolygon* c = section.capOutlines; c; c = c->next) {
        if (!Overlap(ringBox, c->ring)) continue;
        std::vector<RingLoop> left;
        if (!cut) left = RingBoolean(ring, c->ring, t).Trace(RingOperation::kDifference);
        for (RingLoop& a : air) {
            double box[4];
            RingPlanBox(a.ring.get(), box);
            if (!Overlap(box, c->ring)) {
                left.push_back(std::move(a));
                continue;
            }
            for (RingLoop& l : RingBoolean(a.ring.get(), c->ring, t).Trace(RingOperation::kDifference))
                left.push_back(std::move(l));
        }
        air = std::move(left);
        cut = true;
    }
    if (!cut) return WidePiece(ring, t);
    return std::any_of(air.begin(), air.end(), [t](const RingLoop& a) { return WidePiece(a.ring.get(), t); });
}

// Whether an outline of the list holds the ring (a point well inside the
// ring lies inside the outline). The point is the middle of a span of the
// ring, so the outline's edges are not tested for it: the edge test's
// tolerance grows with an edge's length and would put the middle of a
// long thin ring on the edges of its own outline.
bool HeldBy(const VertexNode* ring, const OutlinePolygon* outlines, double t) {
    const std::vector<Point3> inner = InnerPoints(ring, t);
    if (inner.empty()) return true;
    for (const OutlinePolygon* o = outlines; o; o = o->next)
        if (CountNodes(o->ring) >= 3 &&
            PointInPolygon(inner.front(), o->ring, kEdgesUntested) == kInsidePolygon)
            return true;
    return false;
}

// The outlines found before the caps that lie in a cap and cover only a
// part of it (a wall's cut of one storey, the cap running on up the
// storey above), and those that hold a cap but leave out a piece of it
// more than a hair wide, are dropped: the caps stand in their place.
void DropOutlinesCapsOutgrow(CSezione& section,
                             const std::vector<std::pair<double, const OutlinePolygon*>>& caps) {
    const double t = section.minLength;
    struct Found {
        OutlinePolygon* outline;
        Point3 inner;
        double area;
    };
    std::vector<Found> found;
    for (OutlinePolygon* o = section.wallOutlines; o; o = o->next) {
        const std::vector<Point3> inner = InnerPoints(o->ring, t);
        if (!inner.empty()) found.push_back({o, inner.front(), std::fabs(RingSignedArea2(o->ring))});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.inner.x < b.inner.x; });
    std::vector<OutlinePolygon*> dropped;
    const bool modelled = !section.modelCutEdges.empty();
    for (const auto& [area, cap] : caps) {
        double box[4];
        RingPlanBox(cap->ring, box);
        std::vector<OutlinePolygon*> within;
        double covered = 0.0;
        auto f = std::lower_bound(found.begin(), found.end(), box[0],
                                  [](const Found& a, double x) { return a.inner.x < x; });
        for (; f != found.end() && f->inner.x <= box[2]; ++f) {
            const Point3& p = f->inner;
            if (p.y < box[1] || p.y > box[3] ||
                PointInPolygon(p, cap->ring, kEdgesUntested) != kInsidePolygon)
                continue;
            within.push_back(f->outline);
            covered += f->area;
        }
        if (!within.empty() && covered < area * (1.0 - 1e-3))
            dropped.insert(dropped.end(), within.begin(), within.end());
        // An outline holding the cap may leave out a part of it all the
        // same, its area made up by another cap it holds or the part too
        // small a share of the cap to tell by the areas: a wall's faces
        // paired up to their drawn tops hold the wall's cap and that of a
        // slab resting on it, while the wall's cap rises beside the slab
        // to the raised top the section takes in. With the walls' tops and
        // feet taken in, an outline holding the cap may also reach past it
        // into air, where no cap can be missing for want of a top.
        const std::vector<Point3> inner = InnerPoints(cap->ring, t);
        for (OutlinePolygon* o = section.wallOutlines; o && !inner.empty(); o = o->next)
            if (inner.front().x > o->box2d[0] && inner.front().x < o->box2d[2] &&
                inner.front().y > o->box2d[1] && inner.front().y < o->box2d[3] && CountNodes(o->ring) >= 3 &&
                PointInPolygon(inner.front(), o->ring, kEdgesUntested) == kInsidePolygon &&
                (LeavesOut(o->ring, cap->ring, t) ||
                 (modelled && ReachesIntoAir(section, o->ring, cap->ring, t))))
                dropped.push_back(o);
    }
    if (dropped.empty()) return;
    std::sort(dropped.begin(), dropped.end());
    OutlinePolygon** link = &section.wallOutlines;
    while (*link) {
        OutlinePolygon* o = *link;
        if (!std::binary_search(dropped.begin(), dropped.end(), o)) {
            link = &o->next;
            continue;
        }
        *link = o->next;
        o->next = nullptr;
        FreeOutlinePolygons(o);
    }
}

}  // namespace

void FindSectionCaps(CSezione& section) {
    section.capOutlines = FreeOutlinePolygons(section.capOutlines);
    section.capsSearched = true;
    section.capVoids.clear();
    const double t = section.minLength;
    const std::vector<CapCut> rings = ClosedSolidCuts(SolidCuts(section, t), t);
    if (rings.size() < 2) return;
    const SolidInsides insides(rings);
    for (VertexNode* face : BoundedFaces(SplitCapCuts(rings, t, true), t)) {
        const std::vector<Point3> inner = InnerPoints(face, t);
        if (CountNodes(face) < 3 || inner.empty() || !insides.InsideSome(inner.front())) {
            if (CountNodes(face) >= 3 && !inner.empty()) section.capVoids.push_back(inner.front());
            FreeList(face);
            continue;
        }
        OutlinePolygon* cap = NewOutlinePolygon(face);
        cap->next = section.capOutlines;
        section.capOutlines = cap;
    }
}

bool InCap(const CSezione& section, const VertexNode* ring) {
    const double t = section.minLength;
    if (InnerPoints(ring, t).empty() || !HeldBy(ring, section.capOutlines, t)) return false;
    // A ring of one layer's cuts round the outside of a wall's cut holds
    // the wall's cap, and with it the void of the window the cap leaves
    // out, which the ring would fill.
    return !RingsCapVoid(section, ring);
}

namespace {

// Twice the plan area two rings have in common.
double CommonArea2(const VertexNode* a, const VertexNode* b, double t) {
    double common = 0.0;
    for (const RingLoop& loop : RingBoolean(a, b, t).Trace(RingOperation::kIntersection))
        common += RingSignedArea2(loop.ring.get());
    return common;
}

}  // namespace

bool CapsCover(const CSezione& section, const VertexNode* ring) {
    const double t = section.minLength;
    const double area = std::fabs(RingSignedArea2(ring));
    double box[4];
    RingPlanBox(ring, box);
    // The caps are faces of one plan graph and do not overlap: what they
    // cover of the ring adds up piece by piece.
    double covered = 0.0;
    for (const OutlinePolygon* cap = section.capOutlines; cap; cap = cap->next) {
        double capBox[4];
        RingPlanBox(cap->ring, capBox);
        if (CountNodes(cap->ring) < 3 || capBox[0] > box[2] || capBox[2] < box[0] || capBox[1] > box[3] ||
            capBox[3] < box[1])
            continue;
        covered += CommonArea2(ring, cap->ring, t);
    }
    return covered >= area * (1.0 - 1e-3);
}

bool HoldsItsCap(const CSezione& section, const VertexNode* ring) {
    const std::vector<Point3> inner = InnerPoints(ring, section.minLength);
    if (inner.empty()) return false;
    for (const OutlinePolygon* cap = section.capOutlines; cap; cap = cap->next) {
        if (CountNodes(cap->ring) < 3 ||
            PointInPolygon(inner.front(), cap->ring, kEdgesUntested) != kInsidePolygon)
            continue;
        return CommonArea2(ring, cap->ring, section.minLength) >=
               std::fabs(RingSignedArea2(cap->ring)) * (1.0 - 1e-3);
    }
    return false;
}

bool RingsCapVoid(const CSezione& section, const VertexNode* ring) {
    for (const Point3& p : section.capVoids)
        if (PointInPolygon(p, ring, kEdgesUntested) == kInsidePolygon) return true;
    return false;
}

std::vector<std::pair<Point3, Point3>> CapBorderParts(const CSezione& section, const Point3& a,
                                                      const Point3& b) {
    std::vector<std::pair<Point3, Point3>> out;
    const double t = section.minLength;
    const double length = Distance2d(a, b);
    if (!section.capsSearched || !(length > t)) return out;
    double box[4];
    PlanBox(a, b, box);
    std::vector<const VertexNode*> near;
    for (const OutlinePolygon* cap = section.capOutlines; cap; cap = cap->next) {
        double capBox[4];
        RingPlanBox(cap->ring, capBox);
        if (CountNodes(cap->ring) >= 3 && capBox[0] <= box[2] + 2.0 * t && capBox[2] >= box[0] - 2.0 * t &&
            capBox[1] <= box[3] + 2.0 * t && capBox[3] >= box[1] - 2.0 * t)
            near.push_back(cap->ring);
    }
    if (near.empty()) return out;
    std::vector<double> at{0.0, 1.0};
    for (const VertexNode* ring : near) AddSegmentCrossings(a, b, ring, 2.0 * t, true, at);
    std::sort(at.begin(), at.end());
    const double rx = b.x - a.x, ry = b.y - a.y, nx = -ry / length * t, ny = rx / length * t;
    const auto inCap = [&near](double x, double y) {
        const Point3 p{x, y, 0.0};
        return std::any_of(near.begin(), near.end(), [&p](const VertexNode* ring) {
            return PointInPolygon(p, ring, kEdgesUntested) == kInsidePolygon;
        });
    };
    const auto capped = [&](double x, double y, double sign) {
        return inCap(x + sign * nx, y + sign * ny) || inCap(x + 2.0 * sign * nx, y + 2.0 * sign * ny);
    };
    const auto point = [&](double u) { return Point3{a.x + u * rx, a.y + u * ry, a.z + u * (b.z - a.z)}; };
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        if (!((at[i + 1] - at[i]) * length > 0.0)) continue;
        const Point3 mid = point((at[i] + at[i + 1]) / 2.0);
        if (capped(mid.x, mid.y, 1.0) == capped(mid.x, mid.y, -1.0)) continue;
        if (!out.empty() && PointsEqual(out.back().second, point(at[i]), true))
            out.back().second = point(at[i + 1]);
        else
            out.push_back({point(at[i]), point(at[i + 1])});
    }
    return out;
}

void AddCapOutlines(CSezione& section) {
    const double t = section.minLength;
    std::vector<std::pair<double, const OutlinePolygon*>> caps;
    for (const OutlinePolygon* cap = section.capOutlines; cap; cap = cap->next)
        caps.push_back({std::fabs(RingSignedArea2(cap->ring)), cap});
    std::stable_sort(caps.begin(), caps.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    DropOutlinesCapsOutgrow(section, caps);
    // The largest first, each only where no outline holds it yet: a wall's
    // cut found whole and in the pieces of its faces' pairs is hatched once.
    for (const auto& [area, cap] : caps) {
        if (HeldBy(cap->ring, section.wallOutlines, t)) continue;
        OutlinePolygon* copy = NewOutlinePolygon(CopyVertexList(cap->ring));
        copy->next = section.wallOutlines;
        section.wallOutlines = copy;
    }
}

void ClearShadowsInCaps(CSezione& section) {
    ClearShadowsInOutlines(section.shadeOutlines, section.capOutlines);
}
