// The tops and feet of the module's walls, never drawn (see
// wall_caps_model.h). A wall pair's foot is the wall's outline less the
// openings reaching the floor, whichever way they cross it (by a corner a
// door's far jamb may end inside the crossing wall, its gap reaching over
// both walls' feet; where two such gaps overlap, the column their closing
// faces stand round keeps its foot; where a gap runs on past an aslant
// crossing wall's outer face, the prism its jamb and far side close there
// gets the drawn feet's foot). A top under covering planes is laid by the raised
// tops' own cap (split where the planes' contours cross the wall, each
// piece on its plane, at an opening's head where a plane comes down into
// its void), so the section's top is the one the switch would draw.
#include "visual/model3d/wall_caps_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "core/entity_readers.h"
#include "core/geometry/box_index.h"
#include "core/geometry/matrix4.h"
#include "core/geometry/polygon.h"
#include "core/geometry/ring_difference.h"
#include "core/geometry/triangulate.h"
#include "core/geometry/vertex_list.h"
#include "core/layer_catalogue.h"
#include "core/level_layers.h"
#include "core/levels.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/rbutil.h"
#include "host/ads/ssget.h"
#include "roofs/slab_queries.h"
#include "settings/floor_cmds_run.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "visual/model3d/arc_closing.h"
#include "visual/model3d/arc_sides.h"
#include "visual/model3d/face_records.h"
#include "visual/model3d/raised_tops.h"
#include "visual/model3d/wall_closing.h"
#include "visual/model3d/wall_sides.h"
#include "visual/model3d/wall_tops.h"
#include "walls/graph/cfacciate.h"
#include "walls/graph/outline_kind.h"
#include "walls/recognition/defmuri.h"

namespace {

using Face = std::array<Point3, 4>;

// The thickest wall paired for the section, in quarters of the largest
// wall thickness the recognition pairs.
constexpr int kThickestQuarters = 12;

// The elevations of the floors whose wall lines carry the mark, each once.
std::vector<double> MarkedLevels() {
    std::vector<double> levels;
    const host::ResbufList filter(zcutBuildList(-3, 1001, kModel3DTypeApp, 0));
    host::SelectionSet marked;
    if (zcedSSGet("X", nullptr, nullptr, filter.get(), marked.put()) != RTNORM) return levels;
    ads_name line;
    double level = 0.0;
    const auto known = [&level](double l) { return std::fabs(l - level) <= kLevelTolerance; };
    for (std::int32_t i = 0; marked.name(i, line); ++i)
        if (GetEntityLevel(line, level, nullptr, false) == 1 &&
            std::none_of(levels.begin(), levels.end(), known))
            levels.push_back(level);
    return levels;
}

// One side of a wall as its top runs: at its own top, or under the
// covering planes.
struct Side {
    Point3 s, e;
    double topZ = 0.0;
    bool underPlanes = false;

    Point3 At(double u) const { return {s.x + u * (e.x - s.x), s.y + u * (e.y - s.y), 0.0}; }
    double Along(const Point3& p) const {
        const double dx = e.x - s.x, dy = e.y - s.y, length2 = dx * dx + dy * dy;
        return length2 > 0.0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / length2 : 0.0;
    }
};

// A side made under the covering slabs keeps a wall line's own height
// where one carries it.
bool MadeUnderPlanes(const WallSegment& segment) {
    const WallFace* face = segment.faces;
    if (!face || face->auto3DType != 2) return false;
    for (const FaceEdge* e = face->edges; e; e = e->next)
        if (e->extraReal != 0.0) return false;
    return true;
}

Point3 Lifted(Point3 p, double z) {
    p.z = z;
    return p;
}

// Where openings reaching the floor stand: each its jambs' ends on both
// sides of the wall.
std::vector<std::array<Point3, 4>> FloorOpenings(const CFACCIATE& sides, double level) {
    std::vector<std::array<Point3, 4>> out;
    for (const OutlineNode* o = sides.outlines; o; o = o->next) {
        if (o->kind != OutlineKind::StraightWallOpening || !o->jamb1 || !o->jamb2) continue;
        double sill = 0.0, head = 0.0;
        OpeningRange(*o, sill, head);
        if (sill > level + SharedTolerance || head <= level + SharedTolerance) continue;
        const auto last = [](const VertexNode* v) {
            while (v->next) v = v->next;
            return v->pt();
        };
        out.push_back({o->jamb1->pt(), o->jamb2->pt(), last(o->jamb1), last(o->jamb2)});
    }
    return out;
}

// The plan box of a quad.
std::array<double, 4> QuadBox(const std::array<Point3, 4>& q) {
    std::array<double, 4> box;
    PlanBox(q[0], q[1], box.data());
    for (const Point3& p : {q[2], q[3]}) {
        box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
    }
    return box;
}

// Whether the plan boxes of two quads meet (within the tolerance).
bool BoxesMeet(const std::array<Point3, 4>& p, const std::array<Point3, 4>& q) {
    const std::array<double, 4> a = QuadBox(p), b = QuadBox(q);
    const double t = SharedTolerance;
    return a[0] <= b[2] + t && b[0] <= a[2] + t && a[1] <= b[3] + t && b[1] <= a[3] + t;
}

// Flat outlines at z as triangles, each of four corners, a triangle
// repeating its first.
std::vector<Face> Triangles(std::vector<OwnedList<VertexNode>>& pieces, double z) {
    std::vector<Face> out;
    Matrix4 identity;
    SetIdentity4(identity);
    for (OwnedList<VertexNode>& piece : pieces) {
        int reversed = 0;
        VertexNode* outline = NormalizePolygon(1, piece.release(), &reversed);
        int k = 0;
        for (VertexNode* v = outline; v; v = v->next) v->z = z, v->data1 = k++, v->data2 = 0;
        FaceRecord* faces = k >= 3 ? TriangulatePolygon(outline, k - 1, identity) : nullptr;
        if (!faces) {
            FreeList(outline);
            continue;
        }
        for (const FaceRecord* f = faces; f; f = f->next) {
            std::vector<Point3> c;
            for (const VertexNode* v = f->corners; v; v = v->next) c.push_back(v->pt());
            if (c.size() >= 3) out.push_back({c[0], c[1], c[2], c.size() > 3 ? c[3] : c[0]});
        }
        FreeList(faces);
    }
    return out;
}

// The foot's plan quad less the openings reaching the floor over it, as
// triangles at z. False, with nothing made, when no opening takes anything
// of it.
bool FootLessOpenings(const Face& foot, double z, const std::vector<std::array<Point3, 4>>& openings,
                      std::vector<Face>& out) {
    std::vector<std::array<Point3, 4>> holes;
    for (const auto& ends : openings) holes.push_back({ends[0], ends[1], ends[3], ends[2]});
    std::vector<OwnedList<VertexNode>> pieces = FootLessGaps(foot, z, holes);
    if (pieces.empty()) return false;
    const std::vector<Face> triangles = Triangles(pieces, z);
    out.insert(out.end(), triangles.begin(), triangles.end());
    return true;
}

// The strip of the wall between fractions u0 and u1 at the heights given
// for its four corners; two triangles unless it is flat.
void Strip(const Side& a, const Side& b, double u0, double u1, const double z[4], std::vector<Face>& out) {
    const Point3 a0 = Lifted(a.At(u0), z[0]), a1 = Lifted(a.At(u1), z[1]);
    const Point3 b1 = Lifted(b.At(u1), z[2]), b0 = Lifted(b.At(u0), z[3]);
    if (z[0] == z[1] && z[1] == z[2] && z[2] == z[3]) {
        out.push_back({a0, a1, b1, b0});
        return;
    }
    out.push_back({a0, a1, b1, a0});
    out.push_back({a0, b1, b0, a0});
}

// The faces a raised cap makes, kept.
PlaneTops::FaceMaker Collect(std::vector<Face>& out) {
    return [&out](const std::vector<Point3>& c) {
        if (c.size() == 4) out.push_back({c[0], c[1], c[2], c[3]});
    };
}

// The two sides of a pair, the second turned the first's way.
std::pair<Side, Side> Sides(const WallPair& pair) {
    Side a{pair.a->start, pair.a->end, pair.a->topZ, MadeUnderPlanes(*pair.a)};
    Side b{pair.b->start, pair.b->end, pair.b->topZ, MadeUnderPlanes(*pair.b)};
    if ((a.e.x - a.s.x) * (b.e.x - b.s.x) + (a.e.y - a.s.y) * (b.e.y - b.s.y) < 0.0) std::swap(b.s, b.e);
    return {a, b};
}

// The sides of a floor's pairs, filed by their plan boxes: an end a
// mitre does not reach asks only the sides near it, and a floor holds
// thousands of walls, many of them partitions drawn aslant.
class PairSides {
public:
    explicit PairSides(const WallPair* pairs) {
        for (const WallPair* o = pairs; o; o = o->next)
            for (const WallSegment* s : {o->a, o->b})
                if (s) {
                    double box[4];
                    PlanBox(s->start, s->end, box);
                    m_index.Add(box);
                    m_sides.push_back({o, s});
                }
        // Twice the tolerance: the screen must keep every side the plan
        // distance below takes, whatever that distance rounds to.
        m_index.Build(2.0 * SharedTolerance);
    }

    // Whether p and q both lie on one side of a pair other than `own`.
    bool OnAnotherSide(const WallPair& own, const Point3& p, const Point3& q) {
        const double at[4] = {p.x, p.y, p.x, p.y};
        const std::vector<int>& near = m_index.Query(at);
        return std::any_of(near.begin(), near.end(), [&](int i) {
            const auto& [pair, s] = m_sides[static_cast<std::size_t>(i)];
            return pair != &own && PlanDistanceToSegment(p, s->start, s->end) <= SharedTolerance &&
                   PlanDistanceToSegment(q, s->start, s->end) <= SharedTolerance;
        });
    }

private:
    std::vector<std::pair<const WallPair*, const WallSegment*>> m_sides;
    BoxIndex m_index;
};

// Whether every pair has both sides and they are one wall's (see
// SidesOfOneWall), an end lying along a side of another of the floor's
// pairs abutting that wall.
bool EachPairOneWall(const WallPair* pairs) {
    PairSides sides(pairs);
    for (const WallPair* p = pairs; p; p = p->next) {
        const auto abut = [&sides, p](const Point3& a, const Point3& b) {
            return sides.OnAnotherSide(*p, a, b);
        };
        if (!p->a || !p->b || !SidesOfOneWall(*p->a, *p->b, abut)) return false;
    }
    return true;
}

// The top of one wall pair: on the covering planes as the 3D command
// makes it there (both sides raised under them, parted as the drawn top
// is, see PartedRaisedTop), at the first side's own top otherwise.
void PairTop(const Side& a, const Side& b, PlaneTops* raised, const CFACCIATE* sides,
             std::vector<Face>& out) {
    if (raised && a.underPlanes && b.underPlanes) {
        PartedRaisedTop(*raised, sides, {a.s, a.e}, {b.s, b.e}, Collect(out));
        return;
    }
    const double z[4] = {a.topZ, a.topZ, a.topZ, a.topZ};
    Strip(a, b, 0.0, 1.0, z, out);
}

// The top and the foot of one wall pair; `plans`: the floor's pairs'.
void PairCaps(const WallPair& pair, double level, PlaneTops* raised, const CFACCIATE* sides,
              const std::vector<std::array<Point3, 4>>& openings, PairPlans& plans, std::vector<Face>& out) {
    const auto [a, b] = Sides(pair);
    PairTop(a, b, raised, sides, out);
    // The foot is the wall's outline less the openings reaching the floor
    // over it, whichever way they cross it. An end abutting another wall's
    // side has no end face: a door's jamb running on through the wall's tip
    // takes the tip, as the drawn feet have it.
    const Face plan{a.s, a.e, b.e, b.s};
    const std::array<bool, 2> free{!plans.EndAgainstWall(a.s, b.s), !plans.EndAgainstWall(a.e, b.e)};
    std::vector<std::array<Point3, 4>> near;
    for (const auto& ends : openings)
        if (BoxesMeet(plan, ends) && OpeningTakesOfFoot(plan, ends, free)) near.push_back(ends);
    if (!FootLessOpenings(plan, level, near, out)) {
        const double foot[4] = {level, level, level, level};
        Strip(a, b, 0.0, 1.0, foot, out);
    }
}

// The feet of the doors' gaps where they run on past the walls (see
// GapsPastWalls), as the drawn feet have them; `largest`: the largest
// wall thickness.
void FeetPastWalls(const WallPair* pairs, const std::vector<Face>& pieces, const CFACCIATE& sides,
                   double level, double largest, const std::vector<std::array<Point3, 4>>& openings,
                   std::vector<Face>& out) {
    std::vector<std::array<Point3, 4>> plans(pieces.begin(), pieces.end()), gaps;
    for (const WallPair* p = pairs; p; p = p->next)
        if (p->a && p->b) {
            const auto [a, b] = Sides(*p);
            plans.push_back({a.s, a.e, b.e, b.s});
        }
    for (const auto& ends : openings) gaps.push_back({ends[0], ends[1], ends[3], ends[2]});
    std::vector<OwnedList<VertexNode>> past =
        GapsPastWalls(plans, level, gaps, CurvedWallBands(sides, largest));
    const std::vector<Face> triangles = Triangles(past, level);
    out.insert(out.end(), triangles.begin(), triangles.end());
}

// The top of the wall line whose edge passes through p (the floor's top
// where none does).
double SideTopAt(const CFACCIATE& sides, const Point3& p, double fallback) {
    double nearest = SharedTolerance, top = fallback;
    for (const WallFace* f = sides.faces; f; f = f->next)
        for (const FaceEdge* e = f->isArc() ? nullptr : f->edges; e; e = e->next)
            if (const double d = PlanDistanceToSegment(p, e->start, e->end); d <= nearest)
                nearest = d, top = e->topZ;
    return top;
}

// Whether a side of a pair runs along the piece's first side.
bool HeldByPair(const WallPair* pairs, const Face& piece) {
    for (const WallPair* p = pairs; p; p = p->next)
        for (const WallSegment* s : {p->a, p->b}) {
            if (!s) continue;
            const Point3 middle{(s->start.x + s->end.x) / 2.0, (s->start.y + s->end.y) / 2.0, 0.0};
            if (PlanDistanceToSegment(middle, piece[0], piece[1]) <= SharedTolerance) return true;
        }
    return false;
}

// Whether a face left alone by the pairing is a side of a free-standing
// piece, which is closed whole.
bool OnFreePiece(const WallSegment& w, const std::vector<Face>& pieces) {
    for (const Face& piece : pieces)
        for (int k = 0; k < 4; ++k) {
            const Point3& a = piece[static_cast<std::size_t>(k)];
            const Point3& b = piece[static_cast<std::size_t>((k + 1) % 4)];
            if (PlanDistanceToSegment(w.start, a, b) <= SharedTolerance &&
                PlanDistanceToSegment(w.end, a, b) <= SharedTolerance)
                return true;
        }
    return false;
}

// The faces of the floor left unpaired that are no side of a
// free-standing piece.
std::vector<WallSegment*> FacesAlone(const DEFMURI& walls, const std::vector<Face>& pieces) {
    std::vector<WallSegment*> alone;
    for (WallSegment* s = walls.segments; s; s = s->next)
        if (Distance2d(s->start, s->end) > SharedTolerance && !OnFreePiece(*s, pieces)) alone.push_back(s);
    return alone;
}

bool LeftAlone(const DEFMURI& walls, const std::vector<Face>& pieces) {
    return !FacesAlone(walls, pieces).empty();
}

// The walls too short for the recognition to pair (see PairShortWalls),
// of the faces it left alone that are no side of a free-standing piece.
void PairShortSteps(DEFMURI& walls, const std::vector<Face>& pieces, double reach) {
    PairShortWalls(walls, FacesAlone(walls, pieces), reach);
}

// The recognition leaves the faces of a wall thicker than the largest wall
// thickness alone, as the drawn tops do; the section's model still needs
// that wall's top and foot. Its faces are paired among the faces left,
// at thicknesses growing a quarter of the largest at a time, so that no
// wall paired already is moved and the nearest facing face is taken first.
// Raised under planes, such a wall gets its top on them as any other: a
// slab laid on the walls' axes covers its inner half only, and the top
// steps up at the slab's edge to the outer side's top.
// The faces left may pair round the pair of its inner face and a
// partition's near face: they are two walls (PairOuterFacesWithTheirOwn).
// So may the nearest facing faces left, which pair whatever they overlap:
// the outer faces of an arm narrower than twice its walls' thickness pair
// round its inner faces, which paired as a wall of their own.
void PairThickWalls(DEFMURI& walls, const std::vector<Face>& pieces) {
    const double largest = walls.wallDistance;
    if (!(largest > 0.0)) return;
    WallPair* const paired = walls.pairs;
    for (int quarters = 5; quarters <= kThickestQuarters && LeftAlone(walls, pieces); ++quarters) {
        walls.wallDistance = largest * quarters / 4.0;
        walls.PairSegments(false);
    }
    walls.wallDistance = largest;
    PairShortSteps(walls, pieces, largest * kThickestQuarters / 4.0);
    PairOuterFacesWithTheirOwn(walls, paired);
}

// Whether the gap of every opening reaching the floor lies over a wall
// paired here or a free-standing piece. An arm of a room narrower than
// twice its walls' thickness is taken by the drawing for a wall of its
// own, a door picked between its walls' inner faces passing across the
// arm; its floor is left to the drawing's closing, and feet laid along the
// arm's walls would leave it open.
bool GapsOverWalls(const WallPair* pairs, const std::vector<Face>& pieces,
                   const std::vector<std::array<Point3, 4>>& openings) {
    if (openings.empty()) return true;
    std::vector<Face> plans(pieces);
    for (const WallPair* p = pairs; p; p = p->next)
        if (p->a && p->b) {
            const auto [a, b] = Sides(*p);
            plans.push_back({a.s, a.e, b.e, b.s});
        }
    // A floor holds thousands of walls: each gap asks only the plans
    // whose boxes hold its middle.
    BoxIndex index;
    for (const Face& plan : plans) index.Add(QuadBox(plan).data());
    index.Build(SharedTolerance);
    const auto holds = [](const Face& plan, const Point3& middle) {
        VertexNode* ring = nullptr;
        for (const Point3& c : plan) AppendVertex(&ring, c, 1, 0, 0);
        const OwnedList<VertexNode> owned(ring);
        return PolygonContainsPoint(middle, owned.get(), 1);
    };
    return std::all_of(openings.begin(), openings.end(), [&](const std::array<Point3, 4>& ends) {
        Point3 middle{0.0, 0.0, 0.0};
        for (const Point3& c : ends) middle.x += c.x / 4.0, middle.y += c.y / 4.0;
        const double at[4] = {middle.x, middle.y, middle.x, middle.y};
        const std::vector<int>& near = index.Query(at);
        return std::any_of(near.begin(), near.end(),
                           [&](int i) { return holds(plans[static_cast<std::size_t>(i)], middle); });
    });
}

// The upright closing faces the 3D commands drew (the risers across a
// raised side's steps while the tops stay off, the walls' free ends, the
// reveals): a step of the raised tops standing where one stands already
// would cover that face twice, and where a riser rises from an opening's
// head, not from the girder's foot under it as the step does, only the
// part below the head is wanted. A drawn upright the model hands again
// (`rehanded`, a curved wall's riser) is left out: the two cancel, and
// the step standing there must close the caps itself. So is a straight
// wall's riser (`isRiser`), handed again here (`Rehanded`): running
// straight from one side's step to the other's, it need not meet the caps
// that step along the planes' contours inside the wall (a slab's edge
// along the wall's middle, a girder lying along a crossing wall), while
// the caps' own steps do.
class DrawnUprights {
public:
    using RiserTest = std::function<bool(const Point3 c[4])>;
    DrawnUprights(const std::vector<Face>& rehanded, const RiserTest& isRiser) {
        const host::ResbufList filter(zcutBuildList(-3, 1001, kClosingFaceApp, 0));
        host::SelectionSet set;
        if (zcedSSGet("X", nullptr, nullptr, filter.get(), set.put()) != RTNORM) return;
        ads_name name;
        for (std::int32_t i = 0; set.name(i, name); ++i) {
            Point3 c[4];
            if (Get3dFaceData(name, c) != 1 || Among(c, rehanded)) continue;
            if (isRiser(c))
                m_rehanded.push_back({c[0], c[1], c[2], c[3]});
            else
                Add(c);
        }
        m_boxes.Build(SharedTolerance);
    }

    // The straight walls' drawn risers, to be handed again.
    const std::vector<Face>& Rehanded() const { return m_rehanded; }

    // What of the upright face `step` no drawn upright in its plane covers,
    // as triangles; the face itself where none meets it.
    void AddUncovered(const Face& step, std::vector<Face>& out) const {
        const std::pair<Point3, Point3> ends = PlanExtent(step.data());
        const Point3 a = ends.first, b = ends.second;
        const double len = Distance2d(a, b);
        if (len <= SharedTolerance) return;
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        // In the step's plane: along it from a, and up.
        const auto flat = [&](const Point3& p) {
            return Point3{(p.x - a.x) * ux + (p.y - a.y) * uy, p.z, 0.0};
        };
        double box[4];
        PlanBox(a, b, box);
        std::vector<std::array<Point3, 4>> holes;
        std::vector<const Upright*> near;
        for (const int k : m_boxes.Query(box)) {
            const Upright& u = m_faces[static_cast<std::size_t>(k)];
            if (PlanDistanceToLine(a, u.a, u.b) > SharedTolerance ||
                PlanDistanceToLine(b, u.a, u.b) > SharedTolerance || u.PassesThroughTheFoot(step))
                continue;
            holes.push_back({flat(u.c[0]), flat(u.c[1]), flat(u.c[2]), flat(u.c[3])});
            near.push_back(&u);
        }
        if (holes.empty()) {
            out.push_back(step);
            return;
        }
        std::vector<OwnedList<VertexNode>> pieces =
            QuadLessQuads({flat(step[0]), flat(step[1]), flat(step[2]), flat(step[3])}, 0.0, holes);
        if (pieces.empty()) {
            // Nothing taken, or all of it: its middle tells which.
            Point3 middle{0.0, 0.0, 0.0};
            for (const Point3& p : step) middle.x += p.x / 4.0, middle.y += p.y / 4.0, middle.z += p.z / 4.0;
            if (std::none_of(near.begin(), near.end(), [&](const Upright* u) { return u->Holds(middle); }))
                out.push_back(step);
            return;
        }
        for (const Face& t : Triangles(pieces, 0.0)) {
            Face back;
            for (std::size_t k = 0; k < 4; ++k) back[k] = {a.x + t[k].x * ux, a.y + t[k].x * uy, t[k].y};
            out.push_back(back);
        }
    }

private:
    struct Upright {
        Point3 a, b;  // its plan segment
        Face c;
        std::vector<std::pair<double, double>> outline;  // convex, along a-b and up

        // Whether the upright rises from below the step's lowest corner
        // into a part of it only: a reveal of an opening whose head stands
        // above the girder's foot the step rises from. Its edges inside the
        // step already meet the opening's head and jamb, and the step's
        // foot runs across it, so the step must stand whole there for its
        // foot to meet the cap below; taking the reveal out would leave the
        // notch's edges thrice covered and the foot's piece over the reveal
        // bare.
        bool PassesThroughTheFoot(const Face& step) const {
            const auto lowest = [](const auto& corners) {
                return std::min_element(corners.begin(), corners.end(),
                                        [](const Point3& p, const Point3& q) { return p.z < q.z; })
                    ->z;
            };
            if (lowest(c) >= lowest(step) - SharedTolerance) return false;
            return !std::all_of(step.begin(), step.end(), [&](const Point3& p) { return Holds(p); });
        }

        bool Holds(const Point3& p) const {
            if (PlanDistanceToLine(p, a, b) > SharedTolerance) return false;
            const double len = Distance2d(a, b);
            const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
            double turn = 0.0;
            for (std::size_t k = 0; k < outline.size(); ++k) {
                const auto [t0, z0] = outline[k];
                const auto [t1, z1] = outline[(k + 1) % outline.size()];
                const double edge = std::hypot(t1 - t0, z1 - z0);
                if (edge <= SharedTolerance) continue;
                const double side = ((t1 - t0) * (p.z - z0) - (z1 - z0) * (t - t0)) / edge;
                if (std::fabs(side) <= SharedTolerance) continue;
                if (turn == 0.0)
                    turn = side;
                else if (turn * side < 0.0)
                    return false;
            }
            return true;
        }
    };

    // Whether a face with the corners `c` is one of `faces`, its corners in
    // any order.
    static bool Among(const Point3 c[4], const std::vector<Face>& faces) {
        const Face drawn{c[0], c[1], c[2], c[3]};
        const auto within = [](const Face& inner, const Face& outer) {
            return std::all_of(inner.begin(), inner.end(), [&](const Point3& p) {
                return std::any_of(outer.begin(), outer.end(), [&](const Point3& q) {
                    return Distance2d(p, q) <= SharedTolerance && std::fabs(p.z - q.z) <= SharedTolerance;
                });
            });
        };
        return std::any_of(faces.begin(), faces.end(),
                           [&](const Face& f) { return within(drawn, f) && within(f, drawn); });
    }

    // The two corners farthest apart in plan.
    static std::pair<Point3, Point3> PlanExtent(const Point3* c) {
        std::pair<Point3, Point3> ends{c[0], c[0]};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (Distance2d(c[i], c[j]) > Distance2d(ends.first, ends.second)) ends = {c[i], c[j]};
        return ends;
    }

    void Add(const Point3 c[4]) {
        // Every corner on its plan segment, or the face is no upright.
        Upright u{c[0], c[0], {c[0], c[1], c[2], c[3]}, {}};
        std::tie(u.a, u.b) = PlanExtent(c);
        const double len = Distance2d(u.a, u.b);
        if (len <= SharedTolerance) return;
        for (int i = 0; i < 4; ++i) {
            if (PlanDistanceToLine(c[i], u.a, u.b) > SharedTolerance) return;
            u.outline.push_back(
                {((c[i].x - u.a.x) * (u.b.x - u.a.x) + (c[i].y - u.a.y) * (u.b.y - u.a.y)) / len, c[i].z});
        }
        double box[4];
        PlanBox(u.a, u.b, box);
        m_boxes.Add(box);
        m_faces.push_back(std::move(u));
    }

    std::vector<Upright> m_faces;
    std::vector<Face> m_rehanded;
    mutable BoxIndex m_boxes;
};

// Where the raised tops of the pairs' sides, of the free-standing pieces'
// sides and of the free ends step, each point with the heights either
// side: what a straight wall's drawn riser stands on (from a side's step
// to the other side's, or to the step of the wall's free end where a
// contour leaves the wall through it). A piece no pair holds is capped on
// the planes like a pair: a riser across it (a slab's edge cutting off its
// corner) is a riser all the same.
class SideSteps {
public:
    SideSteps(const WallPair* pairs, const std::vector<Face>& pieces,
              const std::vector<std::vector<Point3>>& freeEndTops, const PlaneTops& raised) {
        for (const WallPair* p = pairs; p; p = p->next)
            for (const WallSegment* side : {p->a, p->b})
                if (side && MadeUnderPlanes(*side)) add(raised.Along(side->start, side->end));
        for (const Face& piece : pieces)
            if (!HeldByPair(pairs, piece)) {
                add(raised.Along(piece[0], piece[1]));
                add(raised.Along(piece[2], piece[3]));
            }
        for (const std::vector<Point3>& top : freeEndTops) add(top);
    }

    // Whether the upright face runs from one step to another, rising at
    // each end to the step's upper height from no lower than its lower
    // one (a riser may rise from an opening's head above it).
    bool Riser(const Point3 c[4]) const {
        std::vector<const Step*> ends;
        for (int i = 0; i < 4; ++i) {
            const auto at = std::find_if(m_steps.begin(), m_steps.end(), [&](const Step& s) {
                return Distance2d(s.at, c[i]) <= SharedTolerance && c[i].z >= s.lo - SharedTolerance &&
                       c[i].z <= s.hi + SharedTolerance;
            });
            if (at == m_steps.end()) return false;
            if (std::find(ends.begin(), ends.end(), &*at) == ends.end()) ends.push_back(&*at);
        }
        if (ends.size() != 2 || Distance2d(ends[0]->at, ends[1]->at) <= SharedTolerance) return false;
        return std::all_of(ends.begin(), ends.end(), [&](const Step* s) {
            return std::any_of(c, c + 4, [&](const Point3& p) {
                return Distance2d(p, s->at) <= SharedTolerance && std::fabs(p.z - s->hi) <= SharedTolerance;
            });
        });
    }

private:
    // A top stepping twice at one point (held at an opening's head down to
    // a girder's foot at the jamb, then up over the void) is one step
    // there: a riser rising from the head spans both.
    void add(const std::vector<Point3>& top) {
        for (std::size_t i = 0; i + 1 < top.size();) {
            std::size_t j = i;
            double lo = top[i].z, hi = top[i].z;
            while (j + 1 < top.size() && Distance2d(top[i], top[j + 1]) <= SharedTolerance)
                ++j, lo = std::min(lo, top[j].z), hi = std::max(hi, top[j].z);
            if (hi - lo > SharedTolerance) m_steps.push_back({top[i], lo, hi});
            i = std::max(j, i + 1);
        }
    }
    struct Step {
        Point3 at;
        double lo, hi;
    };
    std::vector<Step> m_steps;
};

// The openings of the floor's straight walls as the raised tops meet
// them: where a plane comes down into an opening's void, the sides keep
// the opening's head as its top, and so must the top laid here.
std::vector<PlaneTops::Void> OpeningVoids(const CFACCIATE& sides) {
    std::vector<PlaneTops::Void> voids;
    for (const OutlineNode* o = sides.outlines; o; o = o->next)
        if (std::optional<PlaneTops::Void> v = OpeningVoid(*o)) voids.push_back(std::move(*v));
    return voids;
}

bool FloorCaps(double level, std::vector<Face>& out) {
    const double height = GetFloorHeightAt(level);
    const int floorInt = GetFloorIntAt(level);
    DEFMURI walls;
    CFACCIATE graph;
    graph.level = level, graph.floorHeight = height, graph.floorInt = floorInt;
    graph.Build(true, false, &walls, true);
    walls.AddSegmentsFromFaces(&graph);
    walls.PairSegments(false);
    CFACCIATE sides;
    sides.level = level, sides.floorHeight = height, sides.floorInt = floorInt;
    sides.Build(false, true, nullptr, false);

    // A floor whose faces do not all pair into walls is left as the drawing
    // has it: tops for a part of its walls would close a cut only in part.
    const WallClosing closing(sides);
    const std::vector<Face> pieces = closing.FreePieces();
    PairThickWalls(walls, pieces);
    // A partition meeting a wall at a slant shallow enough that its sides
    // end farther apart along the wall than faces merge across splits the
    // wall's inner face, and only one piece pairs with the outer face
    // running on whole: the others are that wall's too, as the drawn tops
    // have them. Joined, they leave nothing alone and both of the
    // partition's ends lie on the wall's side. A narrower mouth the
    // recognition left split has a wall across it (two walls in line, the
    // wall between them running on to their outer face), whose own top
    // would cover the corner twice.
    bool sound =
        JoinPiecesAcrossMouths(walls.pairs, FacesAlone(walls, pieces), {}, walls.wallDistance).empty() &&
        EachPairOneWall(walls.pairs);
    sound = sound && GapsOverWalls(walls.pairs, pieces, FloorOpenings(sides, level));
    if (!sound) {
        sides.Clear();
        graph.Clear();
        return false;
    }
    bool underPlanes = false;
    for (const WallPair* p = walls.pairs; p && !underPlanes; p = p->next)
        underPlanes = (p->a && MadeUnderPlanes(*p->a)) || (p->b && MadeUnderPlanes(*p->b));
    for (const WallFace* f = sides.faces; f && !underPlanes; f = f->next)
        underPlanes = ArcSideUnderPlanes(*f);
    // The planes the 3D command raised the walls under, the storey over
    // them included.
    SlabPlaneRec* covering = underPlanes ? CoveringSlabsAndStoreyAbove(level, height) : nullptr;
    std::optional<PlaneTops> raised;
    if (covering) raised.emplace(covering, level, height);
    if (raised) raised->Voids(OpeningVoids(sides));
    PlaneTops* onPlanes = raised ? &*raised : nullptr;
    const std::vector<std::array<Point3, 4>> openings = FloorOpenings(sides, level);
    PairPlans plans;
    for (const WallPair* p = walls.pairs; p; p = p->next)
        if (p->a && p->b) {
            const auto [a, b] = Sides(*p);
            plans.Add({a.s, a.e, b.e, b.s});
        }
    plans.Build();
    for (const WallPair* p = walls.pairs; p; p = p->next)
        if (p->a && p->b) PairCaps(*p, level, onPlanes, &sides, openings, plans, out);
    FeetPastWalls(walls.pairs, pieces, sides, level, walls.wallDistance, openings, out);
    for (const Face& piece : pieces) {
        if (HeldByPair(walls.pairs, piece)) continue;
        if (onPlanes) {
            onPlanes->Cap({piece.begin(), piece.end()}, {0, 2}, Collect(out));
        } else {
            const double top = SideTopAt(sides, piece[0], level + height);
            out.push_back(
                {Lifted(piece[0], top), Lifted(piece[1], top), Lifted(piece[2], top), Lifted(piece[3], top)});
        }
        out.push_back({Lifted(piece[0], level), Lifted(piece[1], level), Lifted(piece[2], level),
                       Lifted(piece[3], level)});
    }
    // The curved walls, in the strips their sides are made in. With the
    // tops open their sides' steps carry risers running straight across
    // the wall, while the caps step along the planes' contours, which may
    // bend inside the wall (a slab's edge crossing it aslant): the risers
    // handed again cancel the drawn ones edge for edge, and the caps with
    // their steps close the wall as drawn tops would.
    std::vector<Face> arcRisers;
    ArcWallCaps(sides, ModelArcStep(), level, height, onPlanes, Collect(out), Collect(arcRisers));
    out.insert(out.end(), arcRisers.begin(), arcRisers.end());
    // Where neighbouring pieces of the raised tops stand at different
    // heights (a slab's edge over the wall), the upright faces between. With
    // the tops open they go in whole: the drawing with the tops closed draws
    // each beside the same ends, reveals and junctions, and by the even-odd
    // rule a step on such a face takes off what that face stands out past
    // the top (a partition's end bared by a window up to its head while
    // the partition's top under a girder stays lower); a drawn riser on a
    // step is handed again, the two cancelling, so that step closes once.
    // Otherwise only what the drawing's uprights leave open.
    if (onPlanes) {
        std::vector<Face> steps;
        onPlanes->CloseSteps(Collect(steps));
        const SideSteps sideSteps(walls.pairs, pieces, closing.FreeEndTops(*onPlanes), *onPlanes);
        const DrawnUprights drawn(arcRisers, [&](const Point3 c[4]) { return sideSteps.Riser(c); });
        out.insert(out.end(), drawn.Rehanded().begin(), drawn.Rehanded().end());
        const bool topsOpen = SettingInt(SetupVar::CHIUSURA_SUP) == 0;
        for (const Face& step : steps)
            if (topsOpen)
                out.push_back(step);
            else
                drawn.AddUncovered(step, out);
    }
    FreeList(covering);
    sides.Clear();
    graph.Clear();
    return true;
}

// The plan corners of a floor's drawn wall faces. The tops and feet are
// laid from the recognition's sides, whose ends it finds again by meeting
// the wall lines, and from the planes' contours crossing them: a few
// hundred-millionths off the corners the 3D command drew there. A plane
// through such a corner (a partition's end parted under a hip's ridge)
// then passed between the drawn side and the top's step beside it, and
// the cap there was left open. A corner that near a drawn one is that
// one.
class DrawnCorners {
public:
    DrawnCorners(const AAR_LAYERC& catalogue, double level) {
        for (const auto& name : FloorWallFaces(catalogue, level)) {
            const ads_name e{name[0], name[1]};
            Point3 c[4];
            if (Get3dFaceData(e, c) != 1) continue;
            for (const Point3& p : c) {
                const double box[4] = {p.x, p.y, p.x, p.y};
                m_index.Add(box);
                m_corners.push_back(p);
            }
        }
        m_index.Build(kReach);
    }

    // The faces from `first` on, each corner moved in plan onto the
    // nearest drawn corner within reach; its height stays, the drawn
    // corners of a side standing at its own heights only.
    void Weld(std::vector<Face>& faces, std::size_t first) const {
        if (m_corners.empty()) return;
        for (std::size_t i = first; i < faces.size(); ++i)
            for (Point3& p : faces[i]) {
                const double box[4] = {p.x, p.y, p.x, p.y};
                double best = kReach;
                const Point3* onto = nullptr;
                for (const int k : m_index.Query(box)) {
                    const Point3& q = m_corners[static_cast<std::size_t>(k)];
                    if (const double d = Distance2d(p, q); d <= best) best = d, onto = &q;
                }
                if (onto) p.x = onto->x, p.y = onto->y;
            }
    }

private:
    // Far above the rounding, far below any length a wall's faces hold.
    static constexpr double kReach = 1e-6;
    mutable BoxIndex m_index;
    std::vector<Point3> m_corners;
};

}  // namespace

ModelledWallCaps ModuleWallTopsAndFeet() {
    ModelledWallCaps caps;
    // Read once for all floors, and not before a floor has its caps:
    // reading it reports a damaged catalogue.
    std::shared_ptr<const AAR_LAYERC> catalogue;
    // The walls of all floors are one solid: tops and feet for some of its
    // floors would close its cut only in part.
    for (const double level : MarkedLevels()) {
        const std::size_t first = caps.faces.size();
        if (!FloorCaps(level, caps.faces)) return {};
        if (!catalogue) catalogue = SharedLayerDefFile("LAYERC.DEF");
        DrawnCorners(*catalogue, level).Weld(caps.faces, first);
        caps.levels.push_back(level);
    }
    caps.cancelsDrawn = SettingInt(SetupVar::CHIUSURA_SUP) == 0;
    return caps;
}
