// The reveals of the openings a wall's side closes: made in plan from the
// jamb polylines of the opening's outline (face A to face B), so they meet
// both sides of the wall whatever the object's own depth, and in height
// from the opening's cut on this side. Whether the object draws a reveal
// itself is read from its block. Where the cuts of two openings overlap
// inside the side, each object closes its own void whole, round the
// overlap too: the side keeps that overlap (a face on each side), a block
// of the wall the reveals close.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/geom_basic.h"
#include "core/geometry/vertex_list.h"
#include "host/db/dbdatabase.h"
#include "host/db/dbents.h"
#include "host/db/dbinsert.h"
#include "host/db/dbobjptr.h"
#include "visual/model3d/scene_walk.h"
#include "visual/model3d/side_plane.h"
#include "visual/model3d/wall_closing.h"
#include "walls/graph/outline_kind.h"
#include "walls/graph/outline_polygons.h"
#include "walls/graph/wall_face.h"

namespace wall_reveals {
namespace {

// A flat polygon of more than four corners as a fan of triangles (the
// sill and head between two jamb polylines are convex).
void MakeClosingPolygon(const std::string& layer, const std::vector<Point3>& c, const Point3& foot) {
    if (c.size() <= 4) {
        MakeClosingFace(layer, c, foot);
        return;
    }
    for (std::size_t i = 1; i + 1 < c.size(); ++i) MakeClosingFace(layer, {c[0], c[i], c[i + 1]}, foot);
}

// Whether p lies on the triangle (in its plane within the tolerance) and
// the triangle lies in a plane of normal `normal` (unit): a face across
// the reveal's plane (a door leaf meeting a jamb) holds the reveal's centre
// on its edge without covering the reveal.
bool OnTriangle(const Triangle& t, const Point3& p, const Point3& normal) {
    const Point3 n = CrossProduct(Difference(t.b, t.a), Difference(t.c, t.a));
    const double len = std::sqrt(DotProduct(n, n));
    if (len <= GeomEpsilon) return false;
    if (std::fabs(DotProduct(n, normal)) / len < 1.0 - 1e-6) return false;
    if (std::fabs(DotProduct(n, Difference(p, t.a))) / len > SharedTolerance) return false;
    // Each edge by the point's distance from it, so that a point on the
    // edge two triangles of one quad share (a quad's centre is on its
    // diagonal) falls in both, not, by rounding, in neither.
    const auto side = [&n, len, &p](const Point3& from, const Point3& to) {
        const Point3 e = Difference(to, from);
        const double el = std::sqrt(DotProduct(e, e));
        return el > 0.0 ? DotProduct(n, CrossProduct(e, Difference(p, from))) / (len * el) : 0.0;
    };
    const double d1 = side(t.a, t.b), d2 = side(t.b, t.c), d3 = side(t.c, t.a);
    const double tol = SharedTolerance;
    return (d1 >= -tol && d2 >= -tol && d3 >= -tol) || (d1 <= tol && d2 <= tol && d3 <= tol);
}

void CollectTriangles(const ZcDbObjectId& id, const ZcDbXform& x, int depth, std::vector<Triangle>& out) {
    // A reference's block is walked after the reference is closed again,
    // so that its entities can be opened.
    ZcDbObjectId block;
    ZcDbXform inner;
    {
        ZcDbObjectPointer<ZcDbEntity> ent(id, ZcDb::kForRead);
        if (ent.openStatus() != Zcad::eOk) return;
        if (const ZcDbFace* face = ZcDbFace::cast(ent.get())) {
            Point3 c[4];
            for (int i = 0; i < 4; ++i) {
                ZcGePoint3d p;
                face->getVertexAt(i, p);
                c[i] = scene::ToPoint3(x.apply(p));
            }
            out.push_back({c[0], c[1], c[2]});
            out.push_back({c[0], c[2], c[3]});
            return;
        }
        const ZcDbBlockReference* ref = ZcDbBlockReference::cast(ent.get());
        if (!ref || depth >= 8) return;
        inner = scene::Product(x, ref->blockTransform());
        block = ref->blockTableRecord();
    }
    for (const ZcDbObjectId& child : scene::BlockEntities(block))
        CollectTriangles(child, inner, depth + 1, out);
}

}  // namespace

std::vector<Triangle> ObjectTriangles(const ads_name insert) {
    std::vector<Triangle> out;
    ZcDbObjectId id;
    if ((insert[0] == 0 && insert[1] == 0) || zcdbGetObjectId(id, insert) != Zcad::eOk) return out;
    CollectTriangles(id, ZcDbXform::identity(), 0, out);
    return out;
}

bool DrawnByObject(const std::vector<Triangle>& drawn, const std::vector<Point3>& c) {
    Point3 mid;
    for (const Point3& p : c) mid = {mid.x + p.x / c.size(), mid.y + p.y / c.size(), mid.z + p.z / c.size()};
    Point3 normal;
    for (std::size_t i = 2; i < c.size() && DotProduct(normal, normal) <= GeomEpsilon; ++i)
        normal = CrossProduct(Difference(c[1], c[0]), Difference(c[i], c[0]));
    const double len = std::sqrt(DotProduct(normal, normal));
    if (len <= GeomEpsilon) return false;
    normal = {normal.x / len, normal.y / len, normal.z / len};
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const Triangle& t) { return OnTriangle(t, mid, normal); });
}

std::optional<CutBox> RectangularCut(const SidePlane& plane, const VertexNode* ring) {
    CutBox box;
    double area2 = 0.0;
    for (const VertexNode* v = ring; v; v = v->next) {
        const VertexNode* w = v->next ? v->next : ring;
        const double t = plane.along(v->pt()), u = plane.along(w->pt());
        box.t0 = std::min(box.t0, t), box.t1 = std::max(box.t1, t);
        box.z0 = std::min(box.z0, v->z), box.z1 = std::max(box.z1, v->z);
        area2 += t * w->z - u * v->z;
    }
    const double full = (box.t1 - box.t0) * (box.z1 - box.z0);
    if (box.t1 - box.t0 <= SharedTolerance || box.z1 - box.z0 <= SharedTolerance ||
        std::fabs(std::fabs(area2) / 2.0 - full) > 1e-6 * full)
        return std::nullopt;
    return box;
}

namespace {

std::vector<Point3> Polyline(const VertexNode* v) {
    std::vector<Point3> out;
    for (; v; v = v->next) out.push_back(v->pt());
    return out;
}

void CloseOneOpening(const WallFace& face, const OutlineNode& o, const std::string& layer,
                     const SidePlane& plane, const RevealRules& rules) {
    const VertexNode* ring = GetOutlineSideRing(face.start, face.end, &o);
    if (!ring) return;
    double zmin = 1e300, zmax = -1e300;
    for (const VertexNode* v = ring; v; v = v->next) {
        zmin = std::min(zmin, v->z);
        zmax = std::max(zmax, v->z);
    }
    if (zmax - zmin <= SharedTolerance) return;
    const std::vector<Point3> j1 = Polyline(o.jamb1), j2 = Polyline(o.jamb2);
    if (j1.size() < 2 || j2.size() < 2) return;
    const std::vector<Triangle> drawn = ObjectTriangles(o.entity);
    const double t1 = plane.along(j1.front()), t2 = plane.along(j2.front());
    const double zmid = (zmin + zmax) / 2.0, tmid = (t1 + t2) / 2.0;

    for (const auto* jamb : {&j1, &j2}) {
        const double t = jamb == &j1 ? t1 : t2;
        const VertexNode* node = jamb == &j1 ? o.jamb1 : o.jamb2;
        const auto listed = [node](const std::vector<const VertexNode*>& jambs) {
            return std::find(jambs.begin(), jambs.end(), node) != jambs.end();
        };
        if (listed(rules.alongFaces)) continue;
        if (!plane.strictlyInside(t, zmid) && !plane.beyondEnds(t, zmid) &&
            ((!listed(rules.heldFar) && !listed(rules.atCorners)) || !plane.level(zmid)))
            continue;
        for (std::size_t i = 0; i + 1 < jamb->size(); ++i) {
            const Point3 p = (*jamb)[i], q = (*jamb)[i + 1];
            if (Distance2d(p, q) <= SharedTolerance) continue;
            const std::vector<Point3> c{
                {p.x, p.y, zmin}, {q.x, q.y, zmin}, {q.x, q.y, zmax}, {p.x, p.y, zmax}};
            if (!DrawnByObject(drawn, c)) MakeClosingFace(layer, c, plane.footAt(t, jamb->front().z));
        }
    }
    const Point3 foot{(j1.front().x + j2.front().x) / 2.0, (j1.front().y + j2.front().y) / 2.0, j1.front().z};
    for (const double z : {zmin, zmax}) {
        if (!plane.strictlyInside(tmid, z)) continue;
        std::vector<Point3> c;
        for (const Point3& p : j1) c.push_back({p.x, p.y, z});
        for (auto it = j2.rbegin(); it != j2.rend(); ++it) c.push_back({it->x, it->y, z});
        if (!DrawnByObject(drawn, c)) MakeClosingPolygon(layer, c, foot);
    }
}

// Where the cuts of two openings overlap inside the side (a window set into
// a door's jamb), each object closes its void whole: a head, a sill and a
// jamb of each stand in the other's void round the overlap. The side keeps
// that overlap, so the reveals close it as a block of the wall.
void CloseOverlappingCuts(const WallFace& face, const std::string& layer, const SidePlane& plane) {
    std::vector<CutBox> cuts;
    std::vector<const OutlineNode*> seen;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        const OutlineNode* o = l->outline;
        if (!o || o->kind != OutlineKind::StraightWallOpening ||
            std::find(seen.begin(), seen.end(), o) != seen.end())
            continue;
        seen.push_back(o);
        if (std::optional<CutBox> box = RectangularCut(plane, GetOutlineSideRing(face.start, face.end, o)))
            cuts.push_back(*box);
    }
    for (std::size_t i = 0; i < cuts.size(); ++i)
        for (std::size_t j = i + 1; j < cuts.size(); ++j) {
            const CutBox both{std::max(cuts[i].t0, cuts[j].t0), std::min(cuts[i].t1, cuts[j].t1),
                              std::max(cuts[i].z0, cuts[j].z0), std::min(cuts[i].z1, cuts[j].z1)};
            if (both.t1 - both.t0 <= SharedTolerance || both.z1 - both.z0 <= SharedTolerance) continue;
            // Standing on the side's foot (two doors), the block would want
            // a foot the feet leave out.
            bool inside = true;
            for (const double t : {both.t0, both.t1})
                for (const double z : {both.z0, both.z1}) inside = inside && plane.strictlyInside(t, z);
            if (!inside) continue;
            const auto at = [&plane](double t, double z) {
                return Point3{plane.origin.x + t * plane.dx, plane.origin.y + t * plane.dy, z};
            };
            MakeClosingFace(
                layer,
                {at(both.t0, both.z0), at(both.t1, both.z0), at(both.t1, both.z1), at(both.t0, both.z1)},
                plane.footAt((both.t0 + both.t1) / 2.0, both.z0));
        }
}

}  // namespace
}  // namespace wall_reveals

void CloseOpeningReveals(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                         const RevealRules& rules) {
    if (face.isArc() || !face.outlineLinks) return;
    const wall_reveals::SidePlane plane(face, side);
    std::vector<const OutlineNode*> done;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        const OutlineNode* o = l->outline;
        if (!o || o->kind != OutlineKind::StraightWallOpening || !o->jamb1 || !o->jamb2) continue;
        if (std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        // Face A (where the jambs start) closes the opening; face B leaves it.
        if (auto closer = rules.closers.find(o); closer != rules.closers.end()) {
            if (closer->second != &face) continue;
        } else {
            Point3 a = o->jamb1->pt();
            a.z = face.start.z;
            if (!IsPointOnSegment(a, face.start, face.end)) continue;
        }
        wall_reveals::CloseOneOpening(face, *o, layer, plane, rules);
    }
    wall_reveals::CloseOverlappingCuts(face, layer, plane);
}
