// The horizontal faces that close a floor's walls over and under their
// sides: the caps of its pilasters; for every wall pair (the pieces of one
// rectangle wall merged, the pieces a wide mouth split joined to the one
// that paired) a cap at its top and a foot at the floor, the foot broken
// where a door reaches the floor; the foot of a door's gap where it runs on
// past an aslant crossing wall's outer face, its jamb and far side closing
// a small prism there; the cap and foot of free-standing pieces
// too short to pair; the walls whose faces overlap too little for the
// recognition to pair them (a short wall between two others); and the
// tops and feet of the curved walls. Under
// covering planes the caps follow the planes the sides' tops run on,
// parted across the wall where a side's face ends, as each face finds its
// planes over its own stretches (the section's model parts its tops alike).
//
// Limits: two faces farther apart than the largest wall thickness
// (DISCMURO) pair into no wall and get neither cap nor foot; the run names
// them once. Under planes the pilasters keep their flat tops.
#include "visual/model3d/wall_tops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/box_index.h"
#include "core/geometry/host_geometry.h"
#include "core/geometry/matrix4.h"
#include "core/geometry/polygon.h"
#include "core/geometry/ring_difference.h"
#include "core/geometry/triangulate.h"
#include "core/level_layers.h"
#include "core/levels.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/cmdline.h"
#include "host/ads/rbutil.h"
#include "host/ads/ssget.h"
#include "roofs/slab_queries.h"
#include "settings/floor_cmds_run.h"
#include "store/settings_store.h"
#include "visual/model3d/arc_closing.h"
#include "visual/model3d/arc_sides.h"
#include "visual/model3d/raised_tops.h"
#include "visual/model3d/wall_closing.h"
#include "visual/model3d/wall_sides.h"
#include "walls/graph/cfacciate.h"
#include "walls/graph/outline_kind.h"
#include "walls/graph/outline_record.h"
#include "walls/recognition/defmuri.h"

namespace {

void PilasterCaps(const std::string& layer, double elevation) {
    const host::ResbufList filter(zcutBuildList(-3, 1001, kPilasterApp, 0));
    ads_name set;
    if (zcedSSGet("X", nullptr, nullptr, filter.get(), set) != RTNORM) return;
    std::int32_t n = 0;
    zcedSSLength(set, &n);
    Matrix4 identity;
    SetIdentity4(identity);
    for (std::int32_t i = 0; i < n; ++i) {
        ads_name e;
        double level = 0.0;
        if (zcedSSName(set, i, e) != RTNORM || !GetEntityLevel(e, level, nullptr, false)) continue;
        if (std::fabs(level - elevation) > kLevelTolerance) continue;
        VertexNode* outline = GetPillarOutline(e);
        if (CountNodes(outline) < 3) {
            FreeList(outline);
            continue;
        }
        int reversed = 0;
        outline = NormalizePolygon(1, outline, &reversed);
        int k = 0;
        for (VertexNode* v = outline; v; v = v->next) {
            v->data1 = k++;
            v->data2 = 0;
        }
        FaceRecord* faces = TriangulatePolygon(outline, k - 1, identity);
        if (!faces) {
            FreeList(outline);
            continue;
        }
        EmitFaces(layer, faces);
        FreeList(faces);
    }
    zcedSSFree(set);
}

void Quad(const std::string& layer, const Point3& a0, const Point3& a1, const Point3& b1, const Point3& b0,
          double z) {
    const ads_point p0{a0.x, a0.y, z}, p1{a1.x, a1.y, z}, p2{b1.x, b1.y, z}, p3{b0.x, b0.y, z};
    const host::ResbufList list(
        zcutBuildList(RTDXF0, "3DFACE", 8, layer.c_str(), 62, 256, 10, p0, 11, p1, 12, p2, 13, p3, 0));
    zcdbEntMake(list.get());
}

// A face through the four corners at their own heights.
void Corners(const std::string& layer, const std::vector<Point3>& c) {
    const ads_point p0{c[0].x, c[0].y, c[0].z}, p1{c[1].x, c[1].y, c[1].z};
    const ads_point p2{c[2].x, c[2].y, c[2].z}, p3{c[3].x, c[3].y, c[3].z};
    const host::ResbufList list(
        zcutBuildList(RTDXF0, "3DFACE", 8, layer.c_str(), 62, 256, 10, p0, 11, p1, 12, p2, 13, p3, 0));
    zcdbEntMake(list.get());
}

// The second segment's ends in the first's direction.
void Aligned(const WallSegment& a, const WallSegment& b, Point3& bs, Point3& be) {
    bs = b.start, be = b.end;
    const double dot = (a.end.x - a.start.x) * (be.x - bs.x) + (a.end.y - a.start.y) * (be.y - bs.y);
    if (dot < 0.0) std::swap(bs, be);
}

// Whether a face of the segment keeps its own height under planes.
bool OwnHeight(const WallSegment& s) {
    for (const WallFace* f = s.faces; f; f = f->next)
        if (KeepsOwnHeight(*f)) return true;
    return false;
}

// Where a drawn face of a side ends inside the wall (a side parted where a
// crossing wall meets it): the point on each side, one of them the end's
// foot across the wall unless both sides end a face there.
struct FaceEnd {
    Point3 onA, onB;
    bool endsA = false, endsB = false;
};

// How far along the line s-e the plan point lies, 0 at s and 1 at e.
double AlongLine(const std::array<Point3, 2>& line, const Point3& p) {
    const Point3& s = line[0];
    const Point3& e = line[1];
    const double dx = e.x - s.x, dy = e.y - s.y, length2 = dx * dx + dy * dy;
    return length2 > 0.0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / length2 : 0.0;
}

// The ends of the wall's drawn faces inside it, in order along the wall.
std::vector<FaceEnd> SideFaceEnds(const CFACCIATE& sides, const std::array<Point3, 2>& a,
                                  const std::array<Point3, 2>& b) {
    std::vector<std::pair<double, FaceEnd>> cuts;
    const double tol = SharedTolerance;
    const auto flat = [](const Point3& p) { return Point3{p.x, p.y, 0.0}; };
    for (const WallFace* f = sides.faces; f; f = f->next) {
        if (f->isArc()) continue;
        for (const auto& [on, across] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            if (PlanDistanceToLine(f->start, (*on)[0], (*on)[1]) > tol ||
                PlanDistanceToLine(f->end, (*on)[0], (*on)[1]) > tol)
                continue;
            for (const Point3& end : {f->start, f->end}) {
                // Strictly inside both sides: the cut runs across the wall.
                const double u = AlongLine(*on, end), length = Distance2d((*on)[0], (*on)[1]);
                if (u * length <= tol || (1.0 - u) * length <= tol) continue;
                Point3 foot;
                PerpendicularFoot(end, (*across)[0], (*across)[1], foot);
                const double v = AlongLine(*across, foot),
                             acrossLength = Distance2d((*across)[0], (*across)[1]);
                if (v * acrossLength <= tol || (1.0 - v) * acrossLength <= tol) continue;
                const Point3 onA = on == &a ? end : foot, onB = on == &a ? foot : end;
                cuts.push_back({AlongLine(a, onA), {flat(onA), flat(onB), on == &a, on == &b}});
            }
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<FaceEnd> out;
    for (const auto& [u, end] : cuts)
        if (out.empty() || Distance2d(out.back().onA, end.onA) > tol) {
            out.push_back(end);
        } else {
            out.back().endsA = out.back().endsA || end.endsA;
            out.back().endsB = out.back().endsB || end.endsB;
        }
    return out;
}

// The cap at the top of the first segment's face, or, when the sides were
// raised under planes, on the planes as their tops are, parted where the
// sides' faces end (see PartedRaisedTop).
void Cap(const std::string& layer, const WallSegment& a, const WallSegment& b, PlaneTops* raised,
         const CFACCIATE& sides) {
    Point3 bs, be;
    Aligned(a, b, bs, be);
    if (raised && !OwnHeight(a) && !OwnHeight(b))
        PartedRaisedTop(*raised, &sides, {a.start, a.end}, {bs, be},
                        [&layer](const std::vector<Point3>& c) { Corners(layer, c); });
    else
        Quad(layer, a.start, a.end, be, bs, a.topZ);
}

// Where an opening reaching the floor leaves a wall without foot: its jamb
// ends on the two sides.
struct FloorGap {
    Point3 a1, a2;  // on the side the jambs start
    Point3 b1, b2;  // on the side they end
};

Point3 LastPoint(const VertexNode* v) {
    while (v->next) v = v->next;
    return v->pt();
}

std::vector<FloorGap> FloorGaps(const CFACCIATE& g, double elevation) {
    std::vector<FloorGap> gaps;
    for (const OutlineNode* o = g.outlines; o; o = o->next) {
        if (o->kind != OutlineKind::StraightWallOpening || !o->jamb1 || !o->jamb2) continue;
        double zmin = 1e300, zmax = -1e300;
        for (const VertexNode* v = o->cut3DExt1; v; v = v->next)
            zmin = std::min(zmin, v->z), zmax = std::max(zmax, v->z);
        // An opening of the floor below, under this floor's foot, leaves
        // it whole.
        if (zmin > elevation + SharedTolerance || zmax <= elevation + SharedTolerance) continue;
        gaps.push_back({o->jamb1->pt(), o->jamb2->pt(), LastPoint(o->jamb1), LastPoint(o->jamb2)});
    }
    return gaps;
}

// The openings of the floor's straight walls as the raised tops meet
// them: their plan quads across the walls, sill and head.
std::vector<PlaneTops::Void> OpeningVoids(const CFACCIATE& g) {
    std::vector<PlaneTops::Void> voids;
    for (const OutlineNode* o = g.outlines; o; o = o->next)
        if (std::optional<PlaneTops::Void> v = OpeningVoid(*o)) voids.push_back(std::move(*v));
    return voids;
}

// Items by the plan point that keys them, so a wall pair looks only at
// what lies along it.
template <class T>
class PointIndex {
public:
    PointIndex(std::vector<T> items, Point3 (*key)(const T&)) : m_items(std::move(items)) {
        for (const T& item : m_items) {
            const Point3 p = key(item);
            const double box[4] = {p.x, p.y, p.x, p.y};
            m_index.Add(box);
        }
        m_index.Build(2.0 * SharedTolerance);
    }
    // The indices of the items whose key point lies in the plan box of the
    // points, grown by `pad`.
    const std::vector<int>& in(std::initializer_list<Point3> points, double pad = 0.0) {
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (const Point3& p : points) {
            box[0] = std::min(box[0], p.x - pad), box[1] = std::min(box[1], p.y - pad);
            box[2] = std::max(box[2], p.x + pad), box[3] = std::max(box[3], p.y + pad);
        }
        return m_index.Query(box);
    }
    const T& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }

private:
    std::vector<T> m_items;
    BoxIndex m_index;
};

using GapGrid = PointIndex<FloorGap>;
using LooseGrid = PointIndex<WallSegment*>;
Point3 GapKey(const FloorGap& g) {
    return g.a1;
}

bool OnPlan(const Point3& p, const Point3& s, const Point3& e) {
    return IsPointOnSegment({p.x, p.y, s.z}, s, e);
}

// Flat plan outlines as faces at z.
void EmitFlat(const std::string& layer, std::vector<OwnedList<VertexNode>>& pieces, double z) {
    Matrix4 identity;
    SetIdentity4(identity);
    for (OwnedList<VertexNode>& piece : pieces) {
        VertexNode* outline = piece.release();
        int reversed = 0;
        outline = NormalizePolygon(1, outline, &reversed);
        int k = 0;
        for (VertexNode* v = outline; v; v = v->next) {
            v->z = z;
            v->data1 = k++;
            v->data2 = 0;
        }
        FaceRecord* faces = k >= 3 ? TriangulatePolygon(outline, k - 1, identity) : nullptr;
        if (!faces) {
            FreeList(outline);
            continue;
        }
        EmitFaces(layer, faces);
        FreeList(faces);
    }
}

// The foot of a wall pair at the floor's elevation: the cap's outline
// less the gaps of the openings that reach the floor.
// The foot's outline less the gaps of doors crossing it aslant of its
// sides: by an inner corner a door's jamb may end inside the crossing
// wall's thickness, its gap reaching over both walls' feet. Returns false
// (nothing made) when no gap takes anything of the foot.
bool FootLessCrossingGaps(const std::string& layer, const std::array<Point3, 4>& foot, double z,
                          const std::vector<FloorGap>& gaps) {
    std::vector<std::array<Point3, 4>> holes;
    for (const FloorGap& g : gaps) holes.push_back({g.a1, g.a2, g.b2, g.b1});
    std::vector<OwnedList<VertexNode>> pieces = FootLessGaps(foot, z, holes);
    if (pieces.empty()) return false;
    EmitFlat(layer, pieces, z);
    return true;
}

// The foot of a wall pair at the floor's elevation: the cap's outline
// less the gaps of the openings that reach the floor.
void Foot(const std::string& layer, const WallSegment& a, const WallSegment& b, double z, GapGrid& grid,
          double reach, PairPlans& plans) {
    Point3 bs, be;
    Aligned(a, b, bs, be);
    const std::array<bool, 2> free{!plans.EndAgainstWall(a.start, bs), !plans.EndAgainstWall(a.end, be)};
    std::vector<FloorGap> gaps;
    for (int i : grid.in({a.start, a.end, bs, be}, reach)) gaps.push_back(grid[i]);
    const double len = Distance2d(a.start, a.end);
    if (len <= SharedTolerance) return;
    auto along = [&](const Point3& p) {
        return ((p.x - a.start.x) * (a.end.x - a.start.x) + (p.y - a.start.y) * (a.end.y - a.start.y)) / len;
    };
    struct Cut {
        double t;
        Point3 onA1, onA2, onB1, onB2;
    };
    std::vector<Cut> cuts;
    std::vector<FloorGap> aslant;
    for (FloorGap g : gaps) {
        if (OnPlan(g.b1, a.start, a.end) && OnPlan(g.b2, a.start, a.end)) {
            std::swap(g.a1, g.b1);
            std::swap(g.a2, g.b2);
        }
        if (!OnPlan(g.a1, a.start, a.end) || !OnPlan(g.a2, a.start, a.end) || !OnPlan(g.b1, bs, be) ||
            !OnPlan(g.b2, bs, be)) {
            if (OpeningTakesOfFoot({a.start, a.end, be, bs}, {g.a1, g.a2, g.b1, g.b2}, free))
                aslant.push_back(g);
            continue;
        }
        if (along(g.a1) > along(g.a2)) {
            std::swap(g.a1, g.a2);
            std::swap(g.b1, g.b2);
        }
        cuts.push_back({along(g.a1), g.a1, g.a2, g.b1, g.b2});
    }
    if (!aslant.empty()) {
        for (const Cut& c : cuts) aslant.push_back({c.onA1, c.onA2, c.onB1, c.onB2});
        if (FootLessCrossingGaps(layer, {a.start, a.end, be, bs}, z, aslant)) return;
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& x, const Cut& y) { return x.t < y.t; });
    Point3 fromA = a.start, fromB = bs;
    for (const Cut& c : cuts) {
        if (Distance2d(fromA, c.onA1) > SharedTolerance || Distance2d(fromB, c.onB1) > SharedTolerance)
            Quad(layer, fromA, c.onA1, c.onB1, fromB, z);
        fromA = c.onA2, fromB = c.onB2;
    }
    if (Distance2d(fromA, a.end) > SharedTolerance || Distance2d(fromB, be) > SharedTolerance)
        Quad(layer, fromA, a.end, be, fromB, z);
}

// Whether p lies, seen square to s-e, within its length.
bool AlongWithin(const Point3& p, const Point3& s, const Point3& e) {
    const double dx = e.x - s.x, dy = e.y - s.y, len = std::hypot(dx, dy);
    if (len <= 0.0) return false;
    const double t = ((p.x - s.x) * dx + (p.y - s.y) * dy) / len;
    return t >= -SharedTolerance && t <= len + SharedTolerance;
}

Point3 LooseKey(WallSegment* const& s) {
    return s->start;
}

// The faces of the chain, those of no length aside.
std::vector<WallSegment*> ChainFaces(const DEFMURI& walls) {
    std::vector<WallSegment*> faces;
    for (WallSegment* s = walls.segments; s; s = s->next)
        if (Distance2d(s->start, s->end) > SharedTolerance) faces.push_back(s);
    return faces;
}

// Whether a wall pair has a segment along the piece's first side.
bool HeldByPair(const WallPair* pairs, const std::unordered_set<WallPair*>& merged,
                const std::array<Point3, 4>& piece) {
    for (const WallPair* p = pairs; p; p = p->next) {
        if (merged.count(const_cast<WallPair*>(p)) || !p->a || !p->b) continue;
        for (const WallSegment* s : {p->a, p->b}) {
            const Point3 mid{(s->start.x + s->end.x) / 2, (s->start.y + s->end.y) / 2, piece[0].z};
            if (OnPlan(mid, piece[0], piece[1])) return true;
        }
    }
    return false;
}

// The top of the wall line at a point: the first edge of a face ending there.
double TopAt(const CFACCIATE& g, const Point3& p, double fallback) {
    for (const WallFace* f = g.faces; f; f = f->next) {
        if (f->isArc() || !f->edges) continue;
        if (PointsEqual(f->start, p, false)) return f->edges->topZ;
        if (PointsEqual(f->end, p, false)) {
            const FaceEdge* e = f->edges;
            while (e->next) e = e->next;
            return e->topZ;
        }
    }
    return fallback;
}

// Whether a face of `all` runs between the parallel s and t, d apart.
bool FaceBetween(const std::vector<const WallSegment*>& all, const WallSegment& s, const WallSegment& t,
                 double d) {
    for (const WallSegment* u : all) {
        if (u == &s || u == &t || !AreSegmentsParallel(s.start, s.end, u->start, u->end)) continue;
        const double ds = PlanDistanceToLine(u->start, s.start, s.end),
                     dt = PlanDistanceToLine(u->start, t.start, t.end);
        if (ds > SharedTolerance && dt > SharedTolerance && std::fabs(ds + dt - d) <= SharedTolerance &&
            AlongWithin(u->start, s.start, s.end))
            return true;
    }
    return false;
}

// The walls whose two faces stand farther apart than the largest wall
// thickness: their faces, left without a partner, face each other across
// more than `limit` with no other face between. Each is named once, by its
// thickness and the line of one face, in one message. Returns the plans of
// those named, their faces taken out of `loose`.
std::vector<std::array<Point3, 4>> SayWallsTooThick(const DEFMURI& walls, std::vector<WallSegment*>& loose,
                                                    double limit) {
    std::vector<const WallSegment*> all(loose.begin(), loose.end());
    for (const WallPair* p = walls.pairs; p; p = p->next)
        for (const WallSegment* s : {p->a, p->b})
            if (s) all.push_back(s);
    std::string names;
    std::vector<std::array<Point3, 4>> plans;
    std::vector<bool> named(loose.size(), false);
    for (std::size_t i = 0; i < loose.size(); ++i) {
        const WallSegment& s = *loose[i];
        const double len = Distance2d(s.start, s.end);
        if (named[i] || len <= SharedTolerance) continue;
        for (std::size_t j = i + 1; j < loose.size(); ++j) {
            const WallSegment& t = *loose[j];
            if (named[j] || !AreSegmentsParallel(s.start, s.end, t.start, t.end)) continue;
            const double d = PlanDistanceToLine(t.start, s.start, s.end);
            if (d <= limit + SharedTolerance ||
                std::fabs(PlanDistanceToLine(t.end, s.start, s.end) - d) > SharedTolerance)
                continue;
            // They face each other: t's ends seen square to s overlap it.
            Point3 f1, f2;
            PerpendicularFoot(t.start, s.start, s.end, f1);
            PerpendicularFoot(t.end, s.start, s.end, f2);
            const double ux = (s.end.x - s.start.x) / len, uy = (s.end.y - s.start.y) / len;
            const double a = (f1.x - s.start.x) * ux + (f1.y - s.start.y) * uy,
                         b = (f2.x - s.start.x) * ux + (f2.y - s.start.y) * uy;
            if (std::min(std::max(a, b), len) - std::max(std::min(a, b), 0.0) <= SharedTolerance ||
                FaceBetween(all, s, t, d))
                continue;
            char one[200];
            std::snprintf(one, sizeof one, "%sgrubość %.4g wzdłuż %.4f,%.4f - %.4f,%.4f",
                          names.empty() ? "" : "; ", d, s.start.x, s.start.y, s.end.x, s.end.y);
            names += one;
            Point3 ts, te;
            Aligned(s, t, ts, te);
            plans.push_back({s.start, s.end, te, ts});
            named[i] = named[j] = true;
            break;
        }
    }
    std::vector<WallSegment*> left;
    for (std::size_t i = 0; i < loose.size(); ++i)
        if (!named[i]) left.push_back(loose[i]);
    loose = std::move(left);
    if (names.empty()) return plans;
    zcutPrintf(
        "\nŚciany grubsze niż największa grubość ściany (DISCMURO = %.4g) nie mają zamknięcia górnego ani "
        "dolnego: %s.",
        limit, names.c_str());
    return plans;
}

// The gaps that neither share some area with a wall's plan nor have a
// corner in it or on its border.
std::vector<std::array<Point3, 4>> GapsMeetingNone(const std::vector<std::array<Point3, 4>>& gaps,
                                                   const std::vector<std::array<Point3, 4>>& walls);

void PairThickerWalls(DEFMURI& walls);

// Whether both sides of `inner` stand inside `outer`, between its sides
// and wholly along them: `outer` then spans a wall, the room beside it and
// another wall. Its first side's wall takes the inner side nearer to it
// (`near`), the second side's the other (`far`). One of the two walls must
// be thicker than `largest`, the largest wall thickness, else its faces
// would have paired before: a thin wall running on from the end of a thick
// one, through its corner, stands inside the thick wall's pair there but is
// not one of two walls with it.
bool Nested(const WallPair& outer, const WallPair& inner, double largest, WallSegment*& near,
            WallSegment*& far) {
    const Point3 s = outer.a->start, e = outer.a->end;
    const double length = Distance2d(s, e);
    if (length <= SharedTolerance) return false;
    const double ux = (e.x - s.x) / length, uy = (e.y - s.y) / length;
    const auto across = [&](const Point3& p) { return ux * (p.y - s.y) - uy * (p.x - s.x); };
    const auto along = [&](const Point3& p) { return ux * (p.x - s.x) + uy * (p.y - s.y); };
    const double width = across(outer.b->start), sign = width > 0.0 ? 1.0 : -1.0;
    const double first = std::min({0.0, along(outer.b->start), along(outer.b->end)}) - SharedTolerance;
    const double last = std::max({length, along(outer.b->start), along(outer.b->end)}) + SharedTolerance;
    const auto inside = [&](const WallSegment& w) {
        for (const Point3& p : {w.start, w.end})
            if (sign * across(p) <= SharedTolerance ||
                sign * across(p) >= std::fabs(width) - SharedTolerance || along(p) < first || along(p) > last)
                return false;
        return true;
    };
    if (!inner.a || !inner.b || !inside(*inner.a) || !inside(*inner.b)) return false;
    const bool aNearer = std::fabs(across(inner.a->start)) < std::fabs(across(inner.b->start));
    near = aNearer ? inner.a : inner.b;
    far = aNearer ? inner.b : inner.a;
    return std::max(std::fabs(across(near->start)), std::fabs(width) - std::fabs(across(far->start))) >
           largest + SharedTolerance;
}

// The drawn tops leave a wall thicker than the largest wall thickness
// without a top, but a partition standing along it within that thickness
// has its near face paired with the wall's inner face, and the room
// between would get a top and foot. The faces left are paired as the
// section's model pairs them; the pairs so made are taken apart again,
// but the partition of two re-paired, and so is a re-paired thick wall,
// their faces left without a wall in their order.
void KeepRoomsBesideThickWallsOpen(DEFMURI& walls) {
    std::vector<WallSegment*> loose;
    for (WallSegment* s = walls.segments; s; s = s->next) loose.push_back(s);
    if (loose.empty()) return;
    WallPair* const paired = walls.pairs;
    PairThickerWalls(walls);
    const std::vector<WallPair*> repaired = PairOuterFacesWithTheirOwn(walls, paired);
    const auto thick = [&walls](const WallPair& p) {
        return std::max(PlanDistanceToLine(p.b->start, p.a->start, p.a->end),
                        PlanDistanceToLine(p.b->end, p.a->start, p.a->end)) >
               walls.wallDistance + SharedTolerance;
    };
    std::unordered_set<WallSegment*> left;
    std::vector<WallSegment*> taken;
    for (WallSegment* s = walls.segments; s; s = s->next) left.insert(s);
    bool made = paired != walls.pairs;
    for (WallPair** link = &walls.pairs; *link;) {
        WallPair* p = *link;
        made = made && p != paired;
        const bool split = std::find(repaired.begin(), repaired.end(), p) != repaired.end();
        if (split ? !thick(*p) : !made) {
            link = &p->next;
            continue;
        }
        left.insert(p->a), left.insert(p->b);
        taken.push_back(p->a), taken.push_back(p->b);
        *link = p->next;
        delete p;
    }
    std::vector<WallSegment*> chain;
    for (WallSegment* s : loose)
        if (left.erase(s)) chain.push_back(s);
    for (WallSegment* s : taken)
        if (left.erase(s)) chain.push_back(s);
    walls.segments = nullptr;
    for (auto s = chain.rbegin(); s != chain.rend(); ++s) walls.PushSegment(*s);
}

// Whether a face lies on a side of one of the free-standing pieces, which
// are closed whole.
bool OnFreePiece(const WallSegment& w, const std::vector<std::array<Point3, 4>>& pieces) {
    for (const auto& piece : pieces)
        for (std::size_t k = 0; k < 4; ++k) {
            const Point3 &a = piece[k], &b = piece[(k + 1) % 4];
            if (PlanDistanceToSegment(w.start, a, b) <= SharedTolerance &&
                PlanDistanceToSegment(w.end, a, b) <= SharedTolerance)
                return true;
        }
    return false;
}

// The face of `alone` facing s nearest across it, within `reach`: exactly
// parallel to it, overlapping it, the two one wall's sides; null when
// none.
WallSegment* FacingAlone(const std::vector<WallSegment*>& alone, const WallSegment& s, double reach) {
    WallSegment* nearest = nullptr;
    double nearestApart = reach + SharedTolerance;
    const std::array<Point3, 2> line{s.start, s.end};
    for (WallSegment* o : alone) {
        if (o == &s) continue;
        const double apart = PlanDistanceToLine(o->start, s.start, s.end);
        if (apart <= SharedTolerance || apart >= nearestApart ||
            std::fabs(PlanDistanceToLine(o->end, s.start, s.end) - apart) > SharedTolerance)
            continue;
        Point3 os, oe;
        Aligned(s, *o, os, oe);
        const double from = std::max(0.0, std::min(AlongLine(line, os), AlongLine(line, oe)));
        const double to = std::min(1.0, std::max(AlongLine(line, os), AlongLine(line, oe)));
        if ((to - from) * Distance2d(s.start, s.end) <= SharedTolerance || !SidesOfOneWall(s, *o)) continue;
        nearest = o, nearestApart = apart;
    }
    return nearest;
}

// How far apart c and the side lie along the side's line (0 where they
// overlap).
double ApartAlong(const WallSegment& side, const WallSegment& c) {
    const std::array<Point3, 2> line{side.start, side.end};
    const double u = AlongLine(line, c.start), v = AlongLine(line, c.end);
    return std::max({0.0, std::min(u, v) - 1.0, -std::max(u, v)}) * Distance2d(side.start, side.end);
}

}  // namespace

void PairPlans::Add(const std::array<Point3, 4>& w) {
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    for (const Point3& c : w) {
        box[0] = std::min(box[0], c.x), box[1] = std::min(box[1], c.y);
        box[2] = std::max(box[2], c.x), box[3] = std::max(box[3], c.y);
    }
    m_plans.push_back(w);
    m_index.Add(box);
}

void PairPlans::Build() {
    m_index.Build(SharedTolerance);
}

// Strictly on the side: a wall a hair into the crossing wall at one corner
// ends free.
bool PairPlans::EndAgainstWall(const Point3& p, const Point3& q) {
    const auto on = [](const Point3& x, const Point3& s, const Point3& e) {
        return PlanDistanceToLine(x, s, e) <= SharedTolerance && OnPlan(x, s, e);
    };
    const double box[4] = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    for (const int i : m_index.Query(box)) {
        const std::array<Point3, 4>& w = m_plans[static_cast<std::size_t>(i)];
        if ((on(p, w[0], w[1]) && on(q, w[0], w[1])) || (on(p, w[3], w[2]) && on(q, w[3], w[2]))) return true;
    }
    return false;
}

bool SidesOfOneWall(const WallSegment& a, const WallSegment& b,
                    const std::function<bool(const Point3&, const Point3&)>& abut) {
    Point3 bs, be;
    Aligned(a, b, bs, be);
    const double length = Distance2d(a.start, a.end);
    if (length <= SharedTolerance || Distance2d(bs, be) <= SharedTolerance) return false;
    const double thick =
        std::max(PlanDistanceToLine(bs, a.start, a.end), PlanDistanceToLine(be, a.start, a.end));
    const double reach = (3.0 * thick + SharedTolerance) / length;
    const std::array<Point3, 2> line{a.start, a.end};
    const auto ends = [&](const Point3& own, const Point3& other, double at) {
        return std::fabs(AlongLine(line, other) - at) <= reach || (abut && abut(own, other));
    };
    return ends(a.start, bs, 0.0) && ends(a.end, be, 1.0);
}

std::vector<WallSegment*> JoinPiecesAcrossMouths(WallPair* pairs, const std::vector<WallSegment*>& loose,
                                                 const std::unordered_set<WallPair*>& merged,
                                                 double widerThan) {
    if (loose.empty()) return {};
    LooseGrid grid(loose, LooseKey);
    std::vector<bool> joined(loose.size(), false);
    for (WallPair* p = pairs; p; p = p->next) {
        if (merged.count(p) || !p->a || !p->b) continue;
        for (auto [side, other] : {std::pair{p->a, p->b}, std::pair{p->b, p->a}}) {
            // What may join lies on the side's line, opposite the other.
            Point3 f1, f2;
            PerpendicularFoot(other->start, side->start, side->end, f1);
            PerpendicularFoot(other->end, side->start, side->end, f2);
            for (int i : grid.in({other->start, other->end, f1, f2})) {
                const WallSegment* c = grid[i];
                if (joined[static_cast<std::size_t>(i)] ||
                    SegmentRectangleId(*c) != SegmentRectangleId(*side) ||
                    std::fabs(c->topZ - side->topZ) > SharedTolerance)
                    continue;
                if (PlanDistanceToLine(c->start, side->start, side->end) > SharedTolerance ||
                    PlanDistanceToLine(c->end, side->start, side->end) > SharedTolerance)
                    continue;
                if (!AlongWithin(c->start, other->start, other->end) ||
                    !AlongWithin(c->end, other->start, other->end) || ApartAlong(*side, *c) < widerThan)
                    continue;
                Point3 ext[2];
                CollinearSegmentsExtent(side->start, side->end, c->start, c->end, ext);
                const double dot = (ext[1].x - ext[0].x) * (side->end.x - side->start.x) +
                                   (ext[1].y - ext[0].y) * (side->end.y - side->start.y);
                if (dot < 0.0) std::swap(ext[0], ext[1]);
                side->start = ext[0], side->end = ext[1];
                joined[static_cast<std::size_t>(i)] = true;
            }
        }
    }
    std::vector<WallSegment*> left;
    for (std::size_t i = 0; i < loose.size(); ++i)
        if (!joined[i]) left.push_back(loose[i]);
    return left;
}

std::vector<WallSegment*> PairShortWalls(DEFMURI& walls, std::vector<WallSegment*> alone, double reach) {
    bool made = true;
    while (made) {
        made = false;
        for (WallSegment* s : alone) {
            WallSegment* o = FacingAlone(alone, *s, reach);
            if (!o || FacingAlone(alone, *o, reach) != s) continue;
            walls.MakeWallPair(s, o);
            std::erase_if(alone, [&](const WallSegment* w) { return w == s || w == o; });
            made = true;
            break;
        }
    }
    return alone;
}

std::vector<WallPair*> PairOuterFacesWithTheirOwn(DEFMURI& walls, const WallPair* paired) {
    std::vector<WallPair*> repaired;
    for (WallPair* p = walls.pairs; p && p != paired; p = p->next)
        for (WallPair* q = const_cast<WallPair*>(paired); q; q = q->next) {
            WallSegment *near = nullptr, *far = nullptr;
            if (!p->a || !p->b || !Nested(*p, *q, walls.wallDistance, near, far)) continue;
            std::tie(q->a, q->b) = std::pair{far, p->b};
            p->b = near;
            repaired.insert(repaired.end(), {p, q});
            break;
        }
    return repaired;
}

void PartedRaisedTop(PlaneTops& raised, const CFACCIATE* sides, const std::array<Point3, 2>& a,
                     const std::array<Point3, 2>& b, const PlaneTops::FaceMaker& make) {
    std::vector<FaceEnd> ends = sides ? SideFaceEnds(*sides, a, b) : std::vector<FaceEnd>{};
    ends.insert(ends.begin(), {a[0], b[0], true, true});
    ends.push_back({a[1], b[1], true, true});
    // The face of one side round the part from ends[k] to ends[k + 1].
    const auto faceOf = [&ends](std::size_t k, bool onA) {
        const auto ending = [onA](const FaceEnd& f) { return onA ? f.endsA : f.endsB; };
        const auto at = [onA](const FaceEnd& f) { return onA ? f.onA : f.onB; };
        std::size_t from = k, to = k + 1;
        while (!ending(ends[from])) --from;
        while (!ending(ends[to])) ++to;
        return std::array<Point3, 2>{at(ends[from]), at(ends[to])};
    };
    for (std::size_t k = 0; k + 1 < ends.size(); ++k)
        raised.CapUnder({ends[k].onA, ends[k + 1].onA, ends[k + 1].onB, ends[k].onB},
                        {faceOf(k, true), faceOf(k, false)}, make);
}

void GenWallTops(const std::string& layer, double elevation, double height, const SlabPlaneRec* planes) {
    std::optional<PlaneTops> raised =
        planes ? std::optional<PlaneTops>(std::in_place, planes, elevation, height) : std::nullopt;
    PilasterCaps(layer, elevation);

    DEFMURI walls;
    CFACCIATE g;
    g.level = elevation;
    g.floorHeight = height;
    g.floorInt = GetFloorIntAt(elevation);
    g.Build(true, false, &walls, true);
    std::unordered_set<WallPair*> merged;
    for (WallPair* p = walls.pairs; p; p = p->next) {
        if (merged.count(p) || !p->a || !p->b) continue;
        const double id = SegmentRectangleId(*p->a);
        if (id == kNoRectangle) continue;
        for (WallPair* q = p->next; q; q = q->next) {
            if (merged.count(q) || !q->a || !q->b || SegmentRectangleId(*q->a) != id) continue;
            Point3 ext[2];
            CollinearSegmentsExtent(p->a->start, p->a->end, q->a->start, q->a->end, ext);
            p->a->start = ext[0], p->a->end = ext[1];
            CollinearSegmentsExtent(p->b->start, p->b->end, q->b->start, q->b->end, ext);
            p->b->start = ext[0], p->b->end = ext[1];
            merged.insert(q);
        }
    }
    walls.AddSegmentsFromFaces(&g);
    walls.PairSegments(false);
    KeepRoomsBesideThickWallsOpen(walls);
    std::vector<WallSegment*> alone = JoinPiecesAcrossMouths(walls.pairs, ChainFaces(walls), merged);
    const std::vector<std::array<Point3, 4>> tooThick = SayWallsTooThick(walls, alone, walls.wallDistance);
    // The floor's sides with their openings: where doors leave no foot, and
    // the free-standing pieces too short for a wall pair, closed whole.
    CFACCIATE sides;
    sides.level = elevation;
    sides.floorHeight = height;
    sides.floorInt = g.floorInt;
    sides.Build(false, true, nullptr, false);
    // Of the faces left, the sides of walls too short for the recognition
    // (a narrow bay's far wall) pair within the largest wall thickness, as
    // the section's model pairs them: else the tops round them stop at an
    // open edge.
    const std::vector<std::array<Point3, 4>> freePieces = WallClosing(sides).FreePieces();
    std::erase_if(alone, [&freePieces](const WallSegment* w) { return OnFreePiece(*w, freePieces); });
    PairShortWalls(walls, std::move(alone), walls.wallDistance);
    const std::vector<FloorGap> floorGaps = FloorGaps(sides, elevation);
    // A gap is looked up by its first corner: a foot it crosses lies
    // within the gap's own reach of it.
    double reach = 0.0;
    for (const FloorGap& g : floorGaps)
        for (const Point3& p : {g.a2, g.b1, g.b2}) reach = std::max(reach, Distance2d(g.a1, p));
    GapGrid gaps(floorGaps, GapKey);
    if (raised) raised->Voids(OpeningVoids(sides));
    for (const auto& piece : freePieces) {
        if (HeldByPair(walls.pairs, merged, piece)) continue;
        if (raised)
            raised->Cap(layer, {piece.begin(), piece.end()});
        else
            Quad(layer, piece[0], piece[1], piece[2], piece[3], TopAt(sides, piece[0], elevation + height));
        Quad(layer, piece[0], piece[1], piece[2], piece[3], elevation);
    }
    // The curved walls, in the strips their sides are made in.
    ArcWallCaps(sides, layer, ModelArcStep(), elevation, height, raised ? &*raised : nullptr);
    const std::vector<std::vector<Point3>> curved = CurvedWallBands(sides, walls.wallDistance);
    std::vector<std::array<Point3, 4>> plans = freePieces;
    if (!walls.pairs) {
        zcutPrintf("\nNie można rozpoznać ścian w bieżącym rysunku");
        if (raised) raised->CloseSteps(layer);
        sides.Clear();
        g.Clear();
        return;
    }
    // The pairs' plans first: a foot's end may abut another pair's side.
    // A wall too thick for a foot of its own still stands there: a wall
    // ending on its side has no end face, the jamb of a door by it runs on
    // through the tip, and the section's model, pairing that wall, takes
    // the tip from the foot in the gap; so must the foot drawn here.
    PairPlans pairPlans;
    for (WallPair* p = walls.pairs; p; p = p->next) {
        if (merged.count(p) || !p->a || !p->b) continue;
        Point3 bs, be;
        Aligned(*p->a, *p->b, bs, be);
        pairPlans.Add({p->a->start, p->a->end, be, bs});
    }
    for (const std::array<Point3, 4>& thick : tooThick) pairPlans.Add(thick);
    pairPlans.Build();
    // Each wall closed at its foot too, under the cap, but where a door
    // (an opening down to the floor) leaves no wall.
    for (WallPair* p = walls.pairs; p; p = p->next) {
        if (merged.count(p) || !p->a || !p->b) continue;
        Cap(layer, *p->a, *p->b, raised ? &*raised : nullptr, sides);
        Foot(layer, *p->a, *p->b, elevation, gaps, reach, pairPlans);
        Point3 bs, be;
        Aligned(*p->a, *p->b, bs, be);
        plans.push_back({p->a->start, p->a->end, be, bs});
    }
    sides.Clear();
    // A wall too thick for a foot holds no plan here: what of a gap lies
    // in it would seem past the walls. The section's model pairs such walls
    // and takes in the foot past them instead; the gaps meeting none of
    // them, in the floor's other walls, keep theirs here.
    std::vector<std::array<Point3, 4>> holes;
    for (const FloorGap& g : floorGaps) holes.push_back({g.a1, g.a2, g.b2, g.b1});
    std::vector<OwnedList<VertexNode>> past =
        GapsPastWalls(plans, elevation, GapsMeetingNone(holes, tooThick), curved);
    EmitFlat(layer, past, elevation);
    if (raised) raised->CloseSteps(layer);
    g.Clear();
}

namespace {

// A flat record at z over the plan ring (its z set to the elevation the
// covering planes' contours lie at), put at the head of the list.
void PushFlat(SlabPlaneRec*& list, const std::vector<Point3>& ring, double z, double elevation) {
    auto* r = new SlabPlaneRec;
    r->c = 1.0, r->d = -z;
    for (auto it = ring.rbegin(); it != ring.rend(); ++it) {
        auto* v = new VertexNode;
        v->setPt({it->x, it->y, elevation});
        v->edgeFlag = 1;
        v->next = r->contour;
        r->contour = v;
    }
    r->next = list;
    list = r;
}

// The unit along a-b, zero when they meet.
Point3 UnitTo(const Point3& a, const Point3& b) {
    const double d = Distance2d(a, b);
    return d < GeomEpsilon ? Point3{} : Point3{(b.x - a.x) / d, (b.y - a.y) / d, 0.0};
}

// The plan quad of a wall pair pushed out by `by` along its edges.
std::vector<Point3> Widened(const std::array<Point3, 4>& q, double by) {
    std::vector<Point3> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point3 u = UnitTo(q[(i + 1) % 4], q[i]), w = UnitTo(q[(i + 3) % 4], q[i]);
        out.push_back({q[i].x + by * (u.x + w.x), q[i].y + by * (u.y + w.y), 0.0});
    }
    return out;
}

// The plan of a curved wall, `by` wider all round: each side's arc over
// its own sweep (at a corner one side runs on past the other's end, to
// where the crossing wall's side cuts it), their ends joined, the arcs cut
// in chords that stray less than half of `by`.
std::vector<Point3> ArcBand(const WallFace& in, const WallFace& out, double by) {
    const double rIn = std::max(in.arc.radius - by, 0.0), rOut = out.arc.radius + by;
    const double chord = 2.0 * std::acos(std::max(1.0 - 0.5 * by / rOut, -1.0));
    // One side's arc at radius r from its start, padded by `by` along it,
    // rising or falling in angle; its start taken nearest `near`.
    const auto side = [&](const WallFace& f, double r, double near, bool rising, std::vector<Point3>& ring) {
        double sweep = AngleDiffCcw(f.arc.startAngle, f.arc.endAngle);
        if (sweep <= 0.0) sweep = TwoPi();
        const double pad = by / std::max(f.arc.radius, by);
        const double start = near + std::remainder(f.arc.startAngle - near, TwoPi());
        const double from = start - pad, span = std::min(sweep + 2.0 * pad, TwoPi());
        const int n = std::max(2, static_cast<int>(std::ceil(span / std::max(chord, 1e-3))));
        for (int k = 0; k <= n; ++k)
            ring.push_back(PolarPoint(in.arc.centre, from + span * (rising ? k : n - k) / n, r));
    };
    std::vector<Point3> ring;
    side(out, rOut, in.arc.startAngle, true, ring);
    side(in, rIn, in.arc.startAngle, false, ring);
    return ring;
}

// A wall of the storey above thicker than the largest wall thickness pairs
// into no wall, yet the walls under it must stop under it as under any
// other, not run up through it to the roof (and take its openings into
// their raised sides). Its faces are paired among those left, at
// thicknesses growing a quarter of the largest at a time up to three
// times it, so that the nearest facing face is taken first.
void PairThickerWalls(DEFMURI& walls) {
    const double largest = walls.wallDistance;
    if (!(largest > 0.0)) return;
    const auto leftAlone = [&walls] {
        for (const WallSegment* s = walls.segments; s; s = s->next)
            if (Distance2d(s->start, s->end) > SharedTolerance) return true;
        return false;
    };
    for (int quarters = 5; quarters <= 12 && leftAlone(); ++quarters) {
        walls.wallDistance = largest * quarters / 4.0;
        walls.PairSegments(false);
    }
    walls.wallDistance = largest;
}

}  // namespace

std::vector<std::vector<Point3>> CurvedWallBands(const CFACCIATE& sides, double largest) {
    std::vector<std::vector<Point3>> out;
    for (const WallFace* f = sides.faces; f; f = f->next) {
        if (!f->isArc()) continue;
        const WallFace* partner = ArcWallPartner(sides, *f);
        if (!partner)
            out.push_back(ArcBand(*f, *f, std::max(largest, SharedTolerance)));
        else if (f->arc.radius < partner->arc.radius)
            out.push_back(ArcBand(*f, *partner, (partner->arc.radius - f->arc.radius) / 2.0));
    }
    return out;
}

SlabPlaneRec* StoreyAbovePlanes(double elevation, double height) {
    const double level = elevation + height;
    constexpr double kWider = 1.0;
    SlabPlaneRec* list = nullptr;
    DEFMURI walls;
    CFACCIATE g;
    g.level = level;
    g.floorHeight = GetFloorHeightAt(level);
    g.floorInt = GetFloorIntAt(level);
    g.Build(true, false, &walls, true);
    walls.AddSegmentsFromFaces(&g);
    walls.PairSegments(false);
    PairThickerWalls(walls);
    for (WallPair* p = walls.pairs; p; p = p->next) {
        if (!p->a || !p->b) continue;
        Point3 bs, be;
        Aligned(*p->a, *p->b, bs, be);
        PushFlat(list, Widened({p->a->start, p->a->end, be, bs}, kWider), level, elevation);
    }
    g.Clear();
    CFACCIATE sides;
    sides.level = level;
    sides.floorHeight = GetFloorHeightAt(level);
    sides.floorInt = GetFloorIntAt(level);
    sides.Build(false, true, nullptr, false);
    for (const WallFace* f = sides.faces; f; f = f->next) {
        if (!f->isArc()) continue;
        const WallFace* partner = ArcWallPartner(sides, *f);
        if (!partner || f->arc.radius >= partner->arc.radius) continue;
        PushFlat(list, ArcBand(*f, *partner, kWider), level, elevation);
    }
    sides.Clear();
    return list;
}

SlabPlaneRec* CoveringSlabsAndStoreyAbove(double elevation, double height) {
    SlabPlaneRec* covering = CollectCoveringSlabs(elevation, true, true, false, true);
    if (!covering) return nullptr;
    SlabPlaneRec* last = covering;
    while (last->next) last = last->next;
    last->next = StoreyAbovePlanes(elevation, height);
    return covering;
}

namespace {

// Whether some of p-q lies inside the convex plan quad, farther than the
// tolerance from its border: the segment clipped to the inner side of
// each edge in turn keeps a stretch.
bool ReachesInside(const std::array<Point3, 4>& quad, const Point3& p, const Point3& q) {
    double turn = 0.0;
    for (std::size_t i = 0; i < 4; ++i)
        turn += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
    double from = 0.0, to = 1.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point3& a = quad[i];
        const Point3& b = quad[(i + 1) % 4];
        const double len = Distance2d(a, b);
        if (len <= SharedTolerance) continue;
        const auto inside = [&](const Point3& x) {
            const double d = ((b.x - a.x) * (x.y - a.y) - (b.y - a.y) * (x.x - a.x)) / len;
            return (turn >= 0.0 ? d : -d) - SharedTolerance;
        };
        const double dp = inside(p), dq = inside(q);
        if (dp <= 0.0 && dq <= 0.0) return false;
        if (dp < 0.0) from = std::max(from, dp / (dp - dq));
        if (dq < 0.0) to = std::min(to, dp / (dp - dq));
    }
    return to > from;
}

}  // namespace

bool OpeningTakesOfFoot(const std::array<Point3, 4>& foot, const std::array<Point3, 4>& ends,
                        const std::array<bool, 2>& free) {
    const std::array<Point3, 4> gap{ends[0], ends[1], ends[3], ends[2]};
    const double ux = foot[1].x - foot[0].x, uy = foot[1].y - foot[0].y, ul = std::hypot(ux, uy);
    for (const auto& [p, q, open] :
         {std::tuple{foot[0], foot[3], free[0]}, std::tuple{foot[1], foot[2], free[1]}}) {
        if (!open) continue;
        const double vx = q.x - p.x, vy = q.y - p.y, vl = std::hypot(vx, vy);
        const bool square =
            ul > SharedTolerance && vl > SharedTolerance && std::fabs(ux * vx + uy * vy) <= 1e-6 * ul * vl;
        if (square && ReachesInside(gap, p, q)) return false;
    }
    return true;
}

namespace {

OwnedList<VertexNode> QuadRing(const std::array<Point3, 4>& q, double z) {
    VertexNode* ring = nullptr;
    for (const Point3& p : q) AppendVertex(&ring, {p.x, p.y, z}, 1, 0, 0);
    return OwnedList<VertexNode>(ring);
}

// A piece worth a face: more than a hair wide. A cutter's share of a gap
// and the gap's pieces past the walls are judged alike, so that a wall too
// little in a gap to count as its cutter leaves no piece standing in it.
bool RealPiece(const VertexNode* ring) {
    return !RingThinnerThan(ring, SharedTolerance);
}

// The pieces the two plan rings share (no holes), more than a hair wide.
std::vector<OwnedList<VertexNode>> Shared(const VertexNode* a, const VertexNode* b) {
    std::vector<OwnedList<VertexNode>> out;
    for (RingLoop& loop : RingBoolean(a, b, SharedTolerance).Trace(RingOperation::kIntersection))
        if (RingSignedArea2(loop.ring.get()) > 0.0 && RealPiece(loop.ring.get()))
            out.push_back(std::move(loop.ring));
    return out;
}

std::vector<std::array<Point3, 4>> GapsMeetingNone(const std::vector<std::array<Point3, 4>>& gaps,
                                                   const std::vector<std::array<Point3, 4>>& walls) {
    std::vector<std::array<Point3, 4>> out;
    for (const std::array<Point3, 4>& gap : gaps) {
        const OwnedList<VertexNode> gapRing = QuadRing(gap, 0.0);
        const bool meets = std::any_of(walls.begin(), walls.end(), [&](const std::array<Point3, 4>& w) {
            const OwnedList<VertexNode> ring = QuadRing(w, 0.0);
            return !Shared(gapRing.get(), ring.get()).empty() ||
                   std::any_of(gap.begin(), gap.end(), [&](const Point3& p) {
                       return PointAgainstRing({p.x, p.y, 0.0}, ring.get(), SharedTolerance) !=
                              kOutsidePolygon;
                   });
        });
        if (!meets) out.push_back(gap);
    }
    return out;
}

}  // namespace

std::vector<OwnedList<VertexNode>> FootLessGaps(const std::array<Point3, 4>& foot, double z,
                                                const std::vector<std::array<Point3, 4>>& gaps) {
    std::vector<OwnedList<VertexNode>> pieces = QuadLessQuads(foot, z, gaps);
    if (pieces.empty()) return pieces;
    const OwnedList<VertexNode> whole = QuadRing(foot, z);
    for (std::size_t i = 0; i < gaps.size(); ++i)
        for (std::size_t j = i + 1; j < gaps.size(); ++j) {
            const OwnedList<VertexNode> gi = QuadRing(gaps[i], z), gj = QuadRing(gaps[j], z);
            for (const OwnedList<VertexNode>& both : Shared(gi.get(), gj.get()))
                for (OwnedList<VertexNode>& kept : Shared(both.get(), whole.get()))
                    pieces.push_back(std::move(kept));
        }
    return pieces;
}

std::vector<OwnedList<VertexNode>> GapsPastWalls(const std::vector<std::array<Point3, 4>>& walls, double z,
                                                 const std::vector<std::array<Point3, 4>>& gaps,
                                                 const std::vector<std::vector<Point3>>& curved) {
    std::vector<OwnedList<VertexNode>> bands;
    for (const std::vector<Point3>& band : curved) {
        VertexNode* ring = nullptr;
        for (const Point3& p : band) AppendVertex(&ring, p, 1, 0, 0);
        bands.emplace_back(ring);
    }
    std::vector<OwnedList<VertexNode>> out;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        const OwnedList<VertexNode> gap = QuadRing(gaps[i], z);
        std::vector<std::array<Point3, 4>> cutters;
        for (const std::array<Point3, 4>& w : walls) {
            const OwnedList<VertexNode> ring = QuadRing(w, z);
            if (!Shared(gap.get(), ring.get()).empty()) cutters.push_back(w);
        }
        // Every part of a gap meeting no wall would be past the walls.
        if (cutters.empty()) continue;
        cutters.insert(cutters.end(), gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(i));
        for (OwnedList<VertexNode>& piece : QuadLessQuads(gaps[i], z, cutters)) {
            if (!RealPiece(piece.get())) continue;
            Point3 middle{0.0, 0.0, z};
            int n = 0;
            for (const VertexNode* v = piece.get(); v; v = v->next, ++n) middle.x += v->x, middle.y += v->y;
            middle.x /= n, middle.y /= n;
            if (std::any_of(bands.begin(), bands.end(), [&](const OwnedList<VertexNode>& band) {
                    return PointAgainstRing(middle, band.get(), SharedTolerance) != kOutsidePolygon;
                }))
                continue;
            out.push_back(std::move(piece));
        }
    }
    return out;
}
