// Closing faces of the walls: the reveals of the openings
// (opening_reveals.cpp), the free ends, the stretches openings by corners
// bare, and the risers of sides raised while the tops stay open.
//
// Curved walls: their free ends are found and closed like the straight
// ones'; their reveals, tops and feet are arc_closing's.
//
// Sides raised under planes while the tops stay open: where a side's top
// steps (a contour of the planes crosses it), a riser runs across the wall
// to the other side's step facing it, or, where the contour leaves the
// wall through its free end, to the end's step; with the tops closed the
// caps' steps do that. A free end's top runs on the planes across it, its
// corners at the two sides' own tops.
//
// Openings by corners: where a jamb falls inside the crossing wall's
// thickness, the stretch of it the opening bares is closed (from jamb to
// jamb where both stand past the side's end); a jamb right
// at a square outer corner lies in the crossing wall's outer face, which is
// notched along it instead of closed by a reveal (off square it is closed
// from the corner, the crossing wall's solid or the prism past its outer
// face beside it), and where an opening of that wall overlaps the notch
// the overlap is closed on it as two openings of one side are; a
// partition ending over
// a jamb parts the side there, and the piece holding the opening's middle
// closes it, the jamb standing past its end included; one ending in the
// gap of such an opening parts it too, and the piece past it closes only
// the partition's end, not the gap.
//
// Limits: a free end of a side not raised takes this side's heights for
// both its corners. A step with no step facing it
// within the wall (a girder lying along a wall over a corner, the steps of
// curved sides, a free end's step where the girder's side turns inside
// the wall before it leaves through a side, a step from a wall's side to
// its end bared up to an opening's head (a girder's foot over that side
// lower than the head)) stays open, named by the command, and so does an
// object standing above its wall's top (named by the floor commands). Two
// openings overlapping on
// the side's foot (two doors) leave their overlap open: the feet leave it
// out.
#include "visual/model3d/wall_closing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/base/module_state.h"
#include "core/entity_data.h"
#include "core/geometry/geom_basic.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/cmdline.h"
#include "host/ads/rbutil.h"
#include "host/db/dbdatabase.h"
#include "host/db/dbents.h"
#include "host/db/dbinsert.h"
#include "host/db/dbobjptr.h"
#include "roofs/slab_queries.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "visual/model3d/faces_near.h"
#include "visual/model3d/raised_tops.h"
#include "visual/model3d/scene_walk.h"
#include "visual/model3d/side_plane.h"
#include "walls/graph/cfacciate.h"
#include "walls/graph/outline_kind.h"
#include "walls/graph/outline_polygons.h"
#include "walls/graph/wall_face.h"

using wall_reveals::CutBox;
using wall_reveals::DrawnByObject;
using wall_reveals::ObjectTriangles;
using wall_reveals::RectangularCut;
using wall_reveals::SidePlane;
using wall_reveals::Triangle;

bool ClosingFaceFoot(const resbuf* list, Point3& foot) {
    const resbuf* app = FindXDataApp(list, kClosingFaceApp);
    if (!app || !app->rbnext || app->rbnext->restype != 1010) return false;
    const double* p = app->rbnext->resval.rpoint;
    foot = {p[0], p[1], p[2]};
    return true;
}

void MakeClosingFace(const std::string& layer, const std::vector<Point3>& c, const Point3& foot) {
    if (c.size() < 3) return;
    if (host::ResbufList found{zcdbTblSearch("APPID", kClosingFaceApp, 0)}; !found)
        zcdbRegApp(kClosingFaceApp);
    const Point3& d = c.size() > 3 ? c[3] : c[0];
    const ads_point p0{c[0].x, c[0].y, c[0].z}, p1{c[1].x, c[1].y, c[1].z}, p2{c[2].x, c[2].y, c[2].z},
        p3{d.x, d.y, d.z}, at{foot.x, foot.y, foot.z};
    const host::ResbufList list(zcutBuildList(RTDXF0, "3DFACE", 8, layer.c_str(), 62, 256, 10, p0, 11, p1, 12,
                                              p2, 13, p3, -3, 1001, kClosingFaceApp, 1010, at, 0));
    zcdbEntMake(list.get());
}

namespace {

// The heights of the side's outline at a point of its plan: the lowest and
// highest corner standing there.
bool HeightsAt(const std::vector<Point3>& side, const Point3& at, double& bottom, double& top) {
    bottom = 1e300, top = -1e300;
    for (const Point3& p : side) {
        if (Distance2d(p, at) > SharedTolerance) continue;
        bottom = std::min(bottom, p.z);
        top = std::max(top, p.z);
    }
    return top - bottom > SharedTolerance;
}

// Whether g, straight like f, runs beside f at a distance: the two sides of
// one wall, however short it is against its thickness.
bool Beside(const WallFace& f, const WallFace& g) {
    if (f.isArc() || g.isArc()) return false;
    const double fl = Distance2d(f.start, f.end), gl = Distance2d(g.start, g.end);
    if (fl <= SharedTolerance || gl <= SharedTolerance) return false;
    const double ux = (f.end.x - f.start.x) / fl, uy = (f.end.y - f.start.y) / fl;
    const double cross = (ux * (g.end.y - g.start.y) - uy * (g.end.x - g.start.x)) / gl;
    if (std::fabs(cross) > 1e-6) return false;
    const double offset = ux * (g.start.y - f.start.y) - uy * (g.start.x - f.start.x);
    if (std::fabs(offset) <= SharedTolerance) return false;
    const double t0 = ux * (g.start.x - f.start.x) + uy * (g.start.y - f.start.y),
                 t1 = ux * (g.end.x - f.start.x) + uy * (g.end.y - f.start.y);
    return std::min(std::max(t0, t1), fl) - std::max(std::min(t0, t1), 0.0) > SharedTolerance;
}

// Whether p lies on the line of the straight face f: an end there would
// close nothing across the wall.
bool OnLineOf(const WallFace& f, const Point3& p) {
    if (f.isArc()) return false;
    const double l = Distance2d(f.start, f.end);
    if (l <= SharedTolerance) return false;
    const double cross =
        ((f.end.x - f.start.x) * (p.y - f.start.y) - (f.end.y - f.start.y) * (p.x - f.start.x)) / l;
    return std::fabs(cross) <= SharedTolerance;
}

bool Before(const Point3& a, const Point3& b) {
    if (std::fabs(a.x - b.x) > SharedTolerance) return a.x < b.x;
    return a.y < b.y - SharedTolerance;
}

}  // namespace

WallClosing::WallClosing(const CFACCIATE& graph) {
    // A grid of the faces' plan boxes, cells the faces' mean length: an end
    // is looked for only among the faces near it.
    std::vector<const WallFace*> all;
    double total = 0.0;
    for (const WallFace* list : {graph.faces, graph.pillarFaces})
        for (const WallFace* f = list; f; f = f->next) {
            all.push_back(f);
            total += Distance2d(f->firstPoint(), f->lastPoint());
        }
    if (all.empty()) return;
    for (const OutlineNode* o = graph.outlines; o; o = o->next)
        if (std::optional<PlaneTops::Void> v = OpeningVoid(*o)) m_voids.push_back(std::move(*v));
    FacesNear near(graph.faces);
    findStubs(graph, near);
    // A cell reaches across the thickest wall, so a short wall's other side
    // is among the cells next to its end.
    m_cell = std::max(
        {total / static_cast<double>(all.size()), 2.0 * graph.maxWallThickness, 100.0 * SharedTolerance});
    for (const WallFace* f : all) {
        double x0 = std::min(f->firstPoint().x, f->lastPoint().x),
               x1 = std::max(f->firstPoint().x, f->lastPoint().x);
        double y0 = std::min(f->firstPoint().y, f->lastPoint().y),
               y1 = std::max(f->firstPoint().y, f->lastPoint().y);
        if (f->isArc()) {
            x0 = f->arc.centre.x - f->arc.radius, x1 = f->arc.centre.x + f->arc.radius;
            y0 = f->arc.centre.y - f->arc.radius, y1 = f->arc.centre.y + f->arc.radius;
        }
        const double pad = 2.0 * SharedTolerance;
        for (std::int64_t x = cell(x0 - pad); x <= cell(x1 + pad); ++x)
            for (std::int64_t y = cell(y0 - pad); y <= cell(y1 + pad); ++y) m_grid[key(x, y)].push_back(f);
    }
    findJunctions(graph);
    findRevealRules(graph, near);
    // Free ends, each paired with the nearest free end of another face
    // (nearer than a cell, and than the face's own length unless the other
    // face runs beside it: a wall shorter than it is thick), never one on
    // the face's own line: the wall's other side. The end coming first owns
    // the face.
    for (const WallFace* f = graph.faces; f; f = f->next) {
        const double length = f->isArc() ? 2.0 * f->arc.radius : Distance2d(f->firstPoint(), f->lastPoint());
        for (const Point3& p : {f->firstPoint(), f->lastPoint()}) {
            if (joined(f, p)) continue;
            const WallFace* best = nullptr;
            Point3 q;
            double bestDist = m_cell;
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    auto it = m_grid.find(key(cell(p.x) + dx, cell(p.y) + dy));
                    if (it == m_grid.end()) continue;
                    for (const WallFace* g : it->second) {
                        if (g == f) continue;
                        const bool beside = Beside(*f, *g);
                        for (const Point3& e : {g->firstPoint(), g->lastPoint()}) {
                            const double d = Distance2d(p, e);
                            if (d <= SharedTolerance || d >= bestDist || (!beside && d >= length) ||
                                OnLineOf(*f, e) || joined(g, e))
                                continue;
                            best = g;
                            q = e;
                            bestDist = d;
                        }
                    }
                }
            if (best && Before(p, q)) m_ends[f].push_back({p, q});
        }
    }
}

namespace {

Point3 LastOf(const VertexNode* v) {
    while (v->next) v = v->next;
    return v->pt();
}

// The ends of an opening's jambs on one side of its wall: face A where
// they start, face B where they end.
std::array<std::pair<Point3, Point3>, 2> JambEnds(const OutlineNode& o) {
    return {std::pair{o.jamb1->pt(), o.jamb2->pt()}, std::pair{LastOf(o.jamb1), LastOf(o.jamb2)}};
}

bool StraightOpening(const OutlineNode* o) {
    return o && o->kind == OutlineKind::StraightWallOpening && o->jamb1 && o->jamb2 && o->jamb1->next &&
           o->jamb2->next;
}

// How far the face's segment and p-q overlap along their common line (0
// when they lie on different lines).
double Overlap(const WallFace& f, const Point3& p, const Point3& q) {
    if (f.isArc() || !ArePointsCollinear4Plan(f.start, f.end, p, q, SharedTolerance)) return 0.0;
    const double len = Distance2d(f.start, f.end);
    if (len <= SharedTolerance) return 0.0;
    const double ux = (f.end.x - f.start.x) / len, uy = (f.end.y - f.start.y) / len;
    const double a = (p.x - f.start.x) * ux + (p.y - f.start.y) * uy,
                 b = (q.x - f.start.x) * ux + (q.y - f.start.y) * uy;
    return std::max(0.0, std::min(std::max(a, b), len) - std::max(std::min(a, b), 0.0));
}

bool OnFace(const WallFace& f, Point3 p) {
    p.z = f.start.z;
    return !f.isArc() && IsPointOnSegment(p, f.start, f.end);
}

// On the face and within the tolerance of its line: the sum of distances
// the segment test adds up lets a point half a unit off a long face pass,
// and a partition ending aslant in an opening's gap, its square end
// crossing the face's line there, would pass for meeting the face. Half
// the tolerance: a partition a hair aslant has its corners that far off
// the line, and joined at the full tolerance its sides would end a
// tolerance from the side's edges they must meet, where they no longer
// count as one edge; kept apart, its end is closed on its own.
bool OnFaceLine(const WallFace& f, const Point3& p) {
    return OnFace(f, p) && PlanDistanceToLine(p, f.start, f.end) <= SharedTolerance / 2.0;
}

// The sill and head of the opening's cut on the side of f.
bool CutHeights(const WallFace& f, const OutlineNode& o, double& zmin, double& zmax) {
    zmin = 1e300, zmax = -1e300;
    for (const VertexNode* v = GetOutlineSideRing(f.start, f.end, &o); v; v = v->next)
        zmin = std::min(zmin, v->z), zmax = std::max(zmax, v->z);
    return zmax - zmin > SharedTolerance;
}

// Whether the straight face ends on the jamb `on`, running away from the
// other jamb: a side stopped at an inner corner on which the opening's
// inner jamb stands, the rest of the cut lying in the crossing wall.
bool EndsOnJambAway(const WallFace& f, const Point3& on, const Point3& other) {
    if (f.isArc() || !ArePointsCollinear4Plan(f.start, f.end, on, other, SharedTolerance)) return false;
    const Point3& near = Distance2d(f.start, on) < Distance2d(f.end, on) ? f.start : f.end;
    const Point3& far = &near == &f.start ? f.end : f.start;
    return Distance2d(near, on) <= SharedTolerance && Distance2d(far, other) > Distance2d(far, on);
}

}  // namespace

void LinkOpeningsBeyondSideEnds(CFACCIATE& graph) {
    FacesNear near(graph.faces);
    for (OutlineNode* o = graph.outlines; o; o = o->next) {
        if (!StraightOpening(o)) continue;
        for (const auto& [p, q] : JambEnds(*o))
            for (WallFace* f : near.Near(p, q))
                // A face holding both jamb ends knows the opening already.
                if (!IsOutlineLinked(*f, o) && Overlap(*f, p, q) > SharedTolerance &&
                    !(OnFace(*f, p) && OnFace(*f, q)))
                    LinkOutline(*f, o);
    }
}

void PutEndsOnFacesTheyEndOn(CFACCIATE& graph) {
    // Farther off, the end is a partition a hair aslant, whose corners
    // stand off the line by the drawing, and its end is closed on its own.
    constexpr double kHair = 1e-5;
    FacesNear near(graph.faces);
    for (WallFace* g = graph.faces; g; g = g->next) {
        if (g->isArc()) continue;
        for (Point3* e : {&g->start, &g->end}) {
            const Point3& other = e == &g->start ? g->end : g->start;
            for (const WallFace* f : near.Near(*e)) {
                if (f == g || f->isArc() || !OnFaceLine(*f, *e) ||
                    Distance2d(*e, f->start) <= SharedTolerance ||
                    Distance2d(*e, f->end) <= SharedTolerance || OnLineOf(*f, other))
                    continue;
                const double len = Distance2d(f->start, f->end);
                const double ux = (f->end.x - f->start.x) / len, uy = (f->end.y - f->start.y) / len;
                const double t = (e->x - f->start.x) * ux + (e->y - f->start.y) * uy;
                const Point3 on{f->start.x + t * ux, f->start.y + t * uy, e->z};
                if (Distance2d(on, *e) <= kHair) *e = on;
                break;
            }
        }
    }
}

namespace {

// Where the stretch a side's end bares towards a jamb begins: the jamb, or,
// where a wall ending in the opening's gap parts the side (a partition
// ending at a window by a corner), the end of the piece before it, so the
// stretch closes that wall's end and leaves the gap between the pieces
// to the opening.
Point3 NearestEndBetween(const std::vector<WallFace*>& faces, const WallFace& side, const Point3& jamb,
                         const Point3& end, const Point3& p, const Point3& q) {
    Point3 from = jamb;
    double nearest = Distance2d(jamb, end);
    for (const WallFace* g : faces) {
        if (g == &side || Overlap(*g, p, q) <= SharedTolerance) continue;
        for (const Point3& e : {g->start, g->end}) {
            const double d = Distance2d(e, end);
            if (d > SharedTolerance && d < nearest && IsPointOnSegment({e.x, e.y, jamb.z}, jamb, end))
                from = {e.x, e.y, jamb.z}, nearest = d;
        }
    }
    return from;
}

// Whether the stretch a void bares from `end` of `side` towards `jamb` is
// the end of a wall too thick to pair (the nearest face parallel to the
// one ending there, across that line, farther than the largest wall
// thickness) while the opening's own wall pairs: the caps laid over that
// wall meet the void's held top with no step, and the end stands up to
// that wall's own top only, the air over it meeting the void's.
bool BaresOwnTop(FacesNear& near, const WallFace& side, const Point3& end, const Point3& jamb,
                 const PlaneTops::Void& v) {
    const double thickest = SettingReal(SetupVar::DISCMURO), tol = SharedTolerance;
    const double len = Distance2d(end, jamb);
    if (Distance2d(v.plan[1], v.plan[2]) > thickest + tol || len <= tol) return false;
    const Point3 to{end.x + (jamb.x - end.x) / len * 2.0 * thickest,
                    end.y + (jamb.y - end.y) / len * 2.0 * thickest, end.z};
    double across = 1e300;
    for (const WallFace* g : near.Near(end)) {
        if (g == &side || g->isArc() ||
            (!PointsEqual(g->start, end, false) && !PointsEqual(g->end, end, false)) ||
            AreSegmentsParallel(g->start, g->end, side.start, side.end))
            continue;
        for (const WallFace* h : near.Near(end, to)) {
            Point3 x;
            const double d = PlanDistanceToLine(end, h->start, h->end);
            if (h != g && !h->isArc() && d > tol && AreSegmentsParallel(g->start, g->end, h->start, h->end) &&
                IntersectLines2d(end, to, h->start, h->end, x, 0, ModuleGeomTol) &&
                IsOnSegmentTol(x, h->start, h->end, tol) && IsOnSegmentTol(x, end, to, tol))
                across = std::min(across, d);
        }
    }
    return across < 1e300 && across > thickest + tol;
}

// The top along a-b, with `into` (a step off the line into the wall whose
// end it is) the higher of the top read on the line and the one read
// there: a contour within reach of the line takes the line for its own
// plane's, from either side, and only a plane lower on both (a girder's
// foot over the wall's end) lowers the end.
std::vector<Point3> OwnTopAlong(const PlaneTops& raised, const Point3& a, const Point3& b,
                                const Point3& into) {
    std::vector<Point3> top = raised.Along(a, b);
    if (into.x == 0.0 && into.y == 0.0) return top;
    std::vector<Point3> beside = raised.Along(a, b, into);
    const auto lowest = [](const std::vector<Point3>& t) {
        return std::min_element(t.begin(), t.end(),
                                [](const Point3& p, const Point3& q) { return p.z < q.z; });
    };
    if (top.empty() || (!beside.empty() && lowest(beside)->z > lowest(top)->z)) return beside;
    return top;
}

// A step off a-c across it, away from the void's middle, past the reach
// of a contour on the line: into the wall whose end a-c is.
Point3 AwayFromVoid(const Point3& a, const Point3& c, const PlaneTops::Void& v) {
    if (Distance2d(a, c) <= SharedTolerance || v.plan.empty()) return {};
    Point3 middle, foot;
    for (const Point3& p : v.plan) middle.x += p.x / v.plan.size(), middle.y += p.y / v.plan.size();
    PerpendicularFoot(middle, a, c, foot);
    const double across = Distance2d(middle, foot), step = 2.0 * SlabContourReach();
    if (across <= SharedTolerance) return {};
    return {(foot.x - middle.x) / across * step, (foot.y - middle.y) / across * step, 0.0};
}

}  // namespace

void WallClosing::findStubs(const CFACCIATE& graph, FacesNear& near) {
    for (const OutlineNode* o = graph.outlines; o; o = o->next) {
        if (!StraightOpening(o)) continue;
        for (const std::pair<Point3, Point3>& ends : JambEnds(*o)) {
            const Point3& p = ends.first;
            const Point3& q = ends.second;
            // Held by a side along the opening's cut (a crossing wall's
            // face through the point holds nothing of it).
            const auto held = [&near, &p, &q](const Point3& jamb) {
                for (const WallFace* f : near.Near(jamb))
                    if (OnFace(*f, jamb) && ArePointsCollinear4Plan(f->start, f->end, p, q, SharedTolerance))
                        return true;
                return false;
            };
            const std::vector<WallFace*> along = near.Near(p, q);
            bool overlapped = false;
            for (const auto& [jamb, other] : {std::pair{p, q}, std::pair{q, p}}) {
                if (held(jamb)) continue;
                // The side that the opening overlaps, and its end between
                // the jamb and the other jamb.
                for (const WallFace* f : along) {
                    if (Overlap(*f, p, q) <= SharedTolerance && !EndsOnJambAway(*f, other, jamb)) continue;
                    overlapped = true;
                    const Point3 end =
                        Distance2d(f->start, jamb) < Distance2d(f->end, jamb) ? f->start : f->end;
                    if (!IsPointOnSegment({end.x, end.y, jamb.z}, jamb, other) ||
                        Distance2d(end, jamb) <= SharedTolerance)
                        continue;
                    double zmin, zmax;
                    if (!CutHeights(*f, *o, zmin, zmax)) continue;
                    const Point3 from = NearestEndBetween(along, *f, jamb, end, p, q);
                    const std::optional<PlaneTops::Void> v = OpeningVoid(*o);
                    m_stubs[f].push_back(
                        {from, end, end, zmin, zmax, v, v && BaresOwnTop(near, *f, end, jamb, *v)});
                }
            }
            if (!overlapped && !held(p) && !held(q)) findStubPastEnd(graph, near, *o, p, q);
        }
    }
}

// Both jambs ending past the end of the side they open (a door by an
// acute outer corner in a thick wall, its whole cut on this side inside the
// crossing wall or past its outer face): the cut is closed from jamb to jamb by the side whose end
// lies nearest before the jambs on their line, within reach of a wall's
// thickness.
void WallClosing::findStubPastEnd(const CFACCIATE& graph, FacesNear& near, const OutlineNode& o,
                                  const Point3& p, const Point3& q) {
    const double reach = 2.0 * std::max({graph.maxWallThickness, Distance2d(o.jamb1->pt(), LastOf(o.jamb1)),
                                         Distance2d(o.jamb2->pt(), LastOf(o.jamb2))});
    const WallFace* best = nullptr;
    Point3 bestEnd, bestJamb, bestOther;
    double bestDist = reach;
    const std::vector<WallFace*> faces = near.Near(p, q, reach);
    for (const WallFace* f : faces) {
        if (f->isArc() || !ArePointsCollinear4Plan(f->start, f->end, p, q, SharedTolerance)) continue;
        for (const auto& [jamb, other] : {std::pair{p, q}, std::pair{q, p}}) {
            const Point3 end = Distance2d(f->start, jamb) < Distance2d(f->end, jamb) ? f->start : f->end;
            const Point3 far = PointsEqual(end, f->start, false) ? f->end : f->start;
            const double d = Distance2d(end, jamb);
            // The jamb between the side's end and the other jamb, the side
            // running away from them.
            if (d <= SharedTolerance || d >= bestDist || Distance2d(end, other) <= d ||
                Distance2d(far, jamb) <= d || !IsPointOnSegment({jamb.x, jamb.y, end.z}, end, other))
                continue;
            best = f, bestEnd = end, bestJamb = jamb, bestOther = other, bestDist = d;
        }
    }
    double zmin, zmax;
    if (best && CutHeights(*best, o, zmin, zmax))
        m_stubs[best].push_back({bestJamb, bestEnd, bestOther, zmin, zmax, std::nullopt});
}

void WallClosing::findJunctions(const CFACCIATE& graph) {
    struct Hit {
        double t;
        Point3 at;
        const WallFace* wall;
    };
    std::unordered_map<const WallFace*, std::vector<Hit>> hits;
    for (const WallFace* g = graph.faces; g; g = g->next) {
        if (g->isArc()) continue;
        for (const Point3& e : {g->start, g->end}) {
            auto it = m_grid.find(key(cell(e.x), cell(e.y)));
            if (it == m_grid.end()) continue;
            for (const WallFace* f : it->second) {
                if (f == g || f->isArc() || !OnFaceLine(*f, e) ||
                    Distance2d(e, f->start) <= SharedTolerance || Distance2d(e, f->end) <= SharedTolerance ||
                    OnLineOf(*f, PointsEqual(g->start, e, false) ? g->end : g->start))
                    continue;
                hits[f].push_back({Distance2d(f->start, e), e, g});
            }
        }
    }
    // Two ends next to each other along the face, of the two sides of one
    // wall, bound a junction.
    for (auto& [f, list] : hits) {
        std::sort(list.begin(), list.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i].wall == list[i + 1].wall || !Beside(*list[i].wall, *list[i + 1].wall)) continue;
            m_junctions[f].push_back({list[i].at, list[i + 1].at});
            ++i;
        }
    }
}

namespace {

// Whether p ends the straight face `side` where another face ends aslant of
// it and none runs on along its line: a corner, not a partition ending over
// the side where it parts.
bool AtOuterCorner(FacesNear& near, const WallFace& side, const Point3& p) {
    if (side.isArc() || (!PointsEqual(side.start, p, false) && !PointsEqual(side.end, p, false)))
        return false;
    bool crossing = false;
    const std::vector<WallFace*> faces = near.Near(p);
    for (const WallFace* f : faces) {
        if (f == &side || f->isArc() || (!PointsEqual(f->start, p, false) && !PointsEqual(f->end, p, false)))
            continue;
        if (ArePointsCollinear4Plan(side.start, side.end, f->start, f->end, SharedTolerance)) return false;
        crossing = true;
    }
    return crossing;
}

}  // namespace

// Which face closes each opening, and which jambs stand where the side's
// outline alone misjudges them. An opening right at an outer corner has
// its jamb in the crossing wall's outer face: its void meets the open air
// there, and that face is cut from sill to head along the jamb as a notch,
// not closed by a reveal. Right at an inner corner the jamb starts at the
// end of its side but its far end stands inside the other side: the
// corner's solid stands beside it, and it is closed.
void WallClosing::findRevealRules(const CFACCIATE& graph, FacesNear& near) {
    for (const OutlineNode* o = graph.outlines; o; o = o->next) {
        if (!StraightOpening(o)) continue;
        const Point3 a = o->jamb1->pt(), b = o->jamb2->pt(), mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, a.z};
        for (const Point3& at : {mid, a}) {
            const WallFace* holder = nullptr;
            for (const WallFace* f : near.Near(at))
                if (OnFace(*f, at) && ArePointsCollinear4Plan(f->start, f->end, a, b, SharedTolerance)) {
                    holder = f;
                    break;
                }
            if (holder) {
                m_reveals.closers[o] = holder;
                break;
            }
        }
        for (const VertexNode* jamb : {o->jamb1, o->jamb2}) {
            const Point3 far = LastOf(jamb);
            for (const WallFace* f : near.Near(far))
                if (OnFace(*f, far) && Distance2d(far, f->start) > SharedTolerance &&
                    Distance2d(far, f->end) > SharedTolerance) {
                    m_reveals.heldFar.push_back(jamb);
                    break;
                }
            if (const auto closer = m_reveals.closers.find(o);
                closer != m_reveals.closers.end() && AtOuterCorner(near, *closer->second, jamb->pt()))
                m_reveals.atCorners.push_back(jamb);
        }
        double sill = 1e300, head = -1e300;
        for (const VertexNode* v = o->cut3DExt1; v; v = v->next)
            sill = std::min(sill, v->z), head = std::max(head, v->z);
        if (head - sill <= SharedTolerance) continue;
        // A window drawing its own reveal there keeps the face whole
        // behind it, as the two sheets close each other: up to the head
        // where the raised top keeps it over the void.
        const std::vector<Triangle> drawn = ObjectTriangles(o->entity);
        const std::optional<PlaneTops::Void> v = OpeningVoid(*o);
        for (const VertexNode* jamb : {o->jamb1, o->jamb2}) {
            const Point3 p = jamb->pt(), q = LastOf(jamb);
            const bool behind = DrawnByObject(
                drawn, {{p.x, p.y, sill}, {q.x, q.y, sill}, {q.x, q.y, head}, {p.x, p.y, head}});
            for (const WallFace* f : near.Near(p, q)) {
                if (IsOutlineLinked(*f, o) || Overlap(*f, p, q) <= SharedTolerance) continue;
                if (!behind) {
                    m_jambsAlong[f].push_back({Point3{p.x, p.y, sill}, Point3{q.x, q.y, head}});
                    m_reveals.alongFaces.push_back(jamb);
                } else if (v) {
                    m_revealsBehind[f].push_back(*v);
                    m_behind.push_back(*v);
                }
            }
        }
    }
}

std::vector<std::array<Point3, 2>> WallClosing::JunctionsOn(const WallFace& face) const {
    std::vector<std::array<Point3, 2>> out;
    for (const auto* map : {&m_junctions, &m_jambsAlong})
        if (auto it = map->find(&face); it != map->end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

std::vector<PlaneTops::Void> WallClosing::RevealsBehind(const WallFace& face) const {
    const auto it = m_revealsBehind.find(&face);
    return it == m_revealsBehind.end() ? std::vector<PlaneTops::Void>{} : it->second;
}

bool WallClosing::joined(const WallFace* self, const Point3& p) const {
    auto it = m_grid.find(key(cell(p.x), cell(p.y)));
    if (it == m_grid.end()) return false;
    for (const WallFace* f : it->second) {
        if (f == self) continue;
        if (PointsEqual(f->firstPoint(), p, false) || PointsEqual(f->lastPoint(), p, false)) return true;
        if (!f->isArc()) {
            Point3 q = p;
            q.z = f->start.z;
            if (OnFaceLine(*f, q)) return true;
        }
    }
    return false;
}

void WallClosing::Close(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                        const PlaneTops* raised) const {
    if (side.empty()) return;
    CloseOpeningReveals(face, layer, side, m_reveals);
    // With the tops closed, a raised top keeps a window's head over its
    // void, so only open tops leave such an opening standing out.
    if (SettingInt(SetupVar::CHIUSURA_SUP) == 0) noteOpeningsAboveTop(face, side);
    // The tops along the side as the side made them, held beside the jambs
    // standing in notches.
    std::optional<PlaneTops> tops;
    if (raised) {
        tops.emplace(*raised);
        tops->Voids(m_voids);
        tops->Behind(m_behind);
    }
    closeStubs(face, layer, side, tops ? &*tops : nullptr);
    closeJunctions(face, layer, side, tops ? &*tops : nullptr);
    closeOverlapsAlongJambs(face, layer, side);
    closeEnds(face, layer, side, tops ? &*tops : nullptr);
    if (tops && SettingInt(SetupVar::CHIUSURA_SUP) == 0) {
        closeRisers(face, layer, side, *tops);
        noteOpenCorners(face, *tops);
        noteEndSteps(face, *tops);
    }
}

// Where an opening by an inner corner bares the crossing wall: the stretch
// from its jamb to this side's end, from sill to head. A raised top coming
// down into the void at the side's end (a girder's foot over the corner)
// is kept at the head there, so the stretch stands up to the head too, but
// for the end of a crossing wall too thick to pair (BaresOwnTop). A bared
// wall that ends on the opening's side instead (a partition ending in the
// void, a girder lying along it) stands no higher than its own top where
// that comes lower: nothing holds its caps at the head.
void WallClosing::closeStubs(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                             const PlaneTops* raised) const {
    auto stubs = m_stubs.find(&face);
    if (stubs == m_stubs.end()) return;
    for (const Stub& s : stubs->second) {
        double bottom, top;
        if (!HeightsAt(side, s.end, bottom, top)) continue;
        if (raised && s.opening && top > s.zmin + SharedTolerance && raised->KeepsHead(*s.opening))
            top = std::max(top, s.zmax);
        const double z0 = std::max(s.zmin, bottom), z1 = std::min(s.zmax, top);
        if (z1 - z0 <= SharedTolerance) continue;
        const Point3 a = s.jamb, b = s.end;
        // Its foot a step inside this side: the side's end is the
        // crossing wall's side's too, which, made again, would take it.
        const Point3 far = PointsEqual(b, face.start, false) ? face.end : face.start;
        const double reach = std::min(100.0 * SharedTolerance, Distance2d(b, far) / 2.0);
        const double len = Distance2d(b, far);
        const Point3 foot =
            len > 0.0 ? Point3{b.x + (far.x - b.x) / len * reach, b.y + (far.y - b.y) / len * reach, b.z} : b;
        const Point3 c = s.to;
        const bool underOwnTop = s.ownTop || endsOnLine(faceEndingAt(b, &face), a, c);
        const Point3 into = s.ownTop ? AwayFromVoid(a, c, *s.opening) : Point3{};
        if (!raised || !underOwnTop ||
            !closeEndUnder(layer, *raised, {a.x, a.y, z0}, {c.x, c.y, z0}, z0, z1, foot, into))
            MakeClosingFace(layer, {{a.x, a.y, z0}, {c.x, c.y, z0}, {c.x, c.y, z1}, {a.x, a.y, z1}}, foot);
    }
}

namespace {

// The top a straight side raised under planes makes at its end `at`; none
// for a curved side or no side.
std::optional<double> SideTopAt(const WallFace* f, const Point3& at, const PlaneTops& raised) {
    if (!f || f->isArc()) return std::nullopt;
    const std::vector<Point3> top = raised.Along(f->start, f->end);
    if (top.empty()) return std::nullopt;
    return Distance2d(top.front(), at) <= Distance2d(top.back(), at) ? top.front().z : top.back().z;
}

// The top of a free end, from its corner on the straight side `side` on,
// its corner put at that side's own top. A contour crossing the end a
// hair from that corner parts off a first piece so short that its middle
// lies within the contour's reach and Along takes the contour's plane
// over it, while the side, and the cap over the wall, take the plane over
// their whole stretch: the piece then goes on that plane up to the
// crossing, and the end steps there, as the cap does, instead of sloping
// from the side's top down to the other plane.
void FirstPieceOnSidesPlane(std::vector<Point3>& tops, const WallFace* side, const PlaneTops& raised) {
    const std::optional<double> top = SideTopAt(side, tops.front(), raised);
    if (!top) return;
    const Point3 p = tops.front();
    tops.front().z = *top;
    if (tops.size() < 3 || std::fabs(p.z - *top) <= SharedTolerance ||
        Distance2d(p, tops[1]) <= SharedTolerance)
        return;
    // A side held at a head there stands on no plane: it keeps the slope.
    if (std::fabs(raised.OnSidesPlane(p, side->start, side->end, p) - *top) > SharedTolerance) return;
    const Point3 c = tops[1];
    const double z = raised.OnSidesPlane(c, side->start, side->end, p);
    if (std::fabs(z - c.z) > SharedTolerance) tops.insert(tops.begin() + 1, Point3{c.x, c.y, z});
}

}  // namespace

// Where a wall ends on this side in the gap of an opening: its end, bared
// from sill to head over the stretch the opening spans. Under planes the
// side's top over the junction bounds it, not the top at the side's start;
// where that top comes down into the void (a girder's foot over it) and
// the raised tops keep the head, the end stands up to the head, but no
// higher than the ending wall's own top where that comes lower.
void WallClosing::closeJunctions(const WallFace& face, const std::string& layer,
                                 const std::vector<Point3>& side, const PlaneTops* raised) const {
    auto junctions = m_junctions.find(&face);
    if (junctions == m_junctions.end()) return;
    const SidePlane plane(face, side);
    const double len = Distance2d(face.start, face.end);
    const auto at = [&](double t, double z) {
        return Point3{face.start.x + t / len * (face.end.x - face.start.x),
                      face.start.y + t / len * (face.end.y - face.start.y), z};
    };
    for (const auto& [p, q] : junctions->second)
        for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
            if (!StraightOpening(l->outline)) continue;
            const VertexNode* ring = GetOutlineSideRing(face.start, face.end, l->outline);
            if (!ring) continue;
            double lo = 1e300, hi = -1e300, along0 = 1e300, along1 = -1e300;
            const double tp = Distance2d(face.start, p), tq = Distance2d(face.start, q);
            for (const VertexNode* v = ring; v; v = v->next) {
                lo = std::min(lo, v->z), hi = std::max(hi, v->z);
                along0 = std::min(along0, Distance2d(face.start, v->pt()));
                along1 = std::max(along1, Distance2d(face.start, v->pt()));
            }
            const double from = std::max(std::min(tp, tq), along0), to = std::min(std::max(tp, tq), along1);
            double bottom, top;
            if (to - from <= SharedTolerance || !HeightsAt(side, face.start, bottom, top)) continue;
            top = plane.topOver(from, to);
            if (raised && top > lo + SharedTolerance && top < hi - SharedTolerance)
                if (const std::optional<PlaneTops::Void> v = OpeningVoid(*l->outline);
                    v && raised->KeepsHead(*v))
                    top = hi;
            const double z0 = std::max(lo, bottom), z1 = std::min(hi, top);
            if (z1 - z0 <= SharedTolerance) continue;
            // Its foot between the ends of the wall ending here, which are
            // that wall's sides' too.
            const Point3 foot = at((from + to) / 2.0, z0);
            if (!raised || !closeEndUnder(layer, *raised, at(from, z0), at(to, z0), z0, z1, foot))
                MakeClosingFace(layer, {at(from, z0), at(to, z0), at(to, z1), at(from, z1)}, foot);
            // Up to the head the end stands out past a side of that wall
            // whose top comes lower than the top over the junction: with
            // the tops open the step is left open.
            if (raised && SettingInt(SetupVar::CHIUSURA_SUP) == 0)
                for (const Point3& end : {p, q}) {
                    const double t = Distance2d(face.start, end);
                    if (t < from - SharedTolerance || t > to + SharedTolerance) continue;
                    const std::optional<double> side = SideTopAt(faceEndingAt(end, &face), end, *raised);
                    if (side && *side > z0 + SharedTolerance && *side < z1 - SharedTolerance)
                        noteOpenStep(end, *side, z1);
                }
        }
}

// Where another wall's opening has its jamb along this side (a door right
// at an outer corner) the side is notched from its sill to its head; an
// opening of this side whose cut overlaps that notch (a window a few units
// from the corner) stands in the other's void there. Each object closes its
// own void whole, so, as for two openings of one side, the overlap is kept
// as a block of the wall and closed on the side.
void WallClosing::closeOverlapsAlongJambs(const WallFace& face, const std::string& layer,
                                          const std::vector<Point3>& side) const {
    const auto along = m_jambsAlong.find(&face);
    if (along == m_jambsAlong.end()) return;
    const SidePlane plane(face, side);
    const auto at = [&plane](double t, double z) {
        return Point3{plane.origin.x + t * plane.dx, plane.origin.y + t * plane.dy, z};
    };
    std::vector<const OutlineNode*> seen;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        const OutlineNode* o = l->outline;
        if (!StraightOpening(o) || std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
        seen.push_back(o);
        const std::optional<CutBox> cut = RectangularCut(plane, GetOutlineSideRing(face.start, face.end, o));
        if (!cut) continue;
        for (const auto& [p, q] : along->second) {
            const double tp = plane.along(p), tq = plane.along(q);
            const double t0 = std::max(cut->t0, std::min(tp, tq)), t1 = std::min(cut->t1, std::max(tp, tq));
            const double z0 = std::max(cut->z0, std::min(p.z, q.z));
            const double z1 = std::min({cut->z1, std::max(p.z, q.z), plane.topOver(t0, t1)});
            if (t1 - t0 <= SharedTolerance || z1 - z0 <= SharedTolerance) continue;
            MakeClosingFace(layer, {at(t0, z0), at(t1, z0), at(t1, z1), at(t0, z1)},
                            plane.footAt((t0 + t1) / 2.0, z0));
        }
    }
}

// Whether the wall bared along a-c (c the end of its side `bared`) ends
// there: its other side, parallel, ends on the line of a-c past the jamb a
// within twice the largest wall thickness (a side of some other wall
// ending on that line farther off says nothing of this one). A wall
// turning a corner at c runs on past the line instead, and its caps over
// the corner are held at the head.
bool WallClosing::endsOnLine(const WallFace* bared, const Point3& a, const Point3& c) const {
    if (!bared || bared->isArc()) return false;
    const double reach = 2.0 * SettingReal(SetupVar::DISCMURO);
    for (const auto& [k, faces] : m_grid)
        for (const WallFace* g : faces) {
            if (g == bared || g->isArc() || !AreSegmentsParallel(bared->start, bared->end, g->start, g->end))
                continue;
            for (const Point3& e : {g->start, g->end})
                if (PlanDistanceToLine(e, a, c) <= SharedTolerance && Distance2d(e, c) > Distance2d(a, c) &&
                    Distance2d(e, c) <= reach && (e.x - a.x) * (a.x - c.x) + (e.y - a.y) * (a.y - c.y) > 0.0)
                    return true;
        }
    return false;
}

// The end of a wall standing in an opening's void, from z0 up to that
// wall's own top along a-b (its caps' edge there, stepping where a contour
// crosses it) where that comes lower than z1. Above that top the void runs
// on up to the head with air on both sides, so no face stands there: a
// band of the end up to the head would need a step of the caps lying on
// it to cancel it, and a wall too thick for a drawn top has none. The
// faces stand at the caller's `foot`, on the side that erases them when it
// is made again. False, and nothing made, where the top stands at z1 at
// least all along. With `into` the planes are read that step off a-b into
// the wall: over a contour lying on a-b itself (a girder's edge along the
// opening's inner side) either plane could take the line, and the end
// stands up to its own wall's.
bool WallClosing::closeEndUnder(const std::string& layer, const PlaneTops& raised, const Point3& a,
                                const Point3& b, double z0, double z1, const Point3& foot,
                                const Point3& into) const {
    const std::vector<Point3> top = OwnTopAlong(raised, a, b, into);
    if (top.size() < 2 ||
        std::all_of(top.begin(), top.end(), [z1](const Point3& p) { return p.z >= z1 - SharedTolerance; }))
        return false;
    const bool topsOpen = SettingInt(SetupVar::CHIUSURA_SUP) == 0;
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const Point3& p = top[i];
        const Point3& q = top[i + 1];
        const double zp = std::min(z1, p.z), zq = std::min(z1, q.z);
        if (Distance2d(p, q) <= SharedTolerance) {
            // Where the top steps over a contour the end steps with it; with
            // the tops open no cap's step stands there.
            if (topsOpen && std::fabs(zp - zq) > SharedTolerance && std::max(zp, zq) > z0 + SharedTolerance)
                noteOpenStep(p, std::max(z0, std::min(zp, zq)), std::max(zp, zq));
            continue;
        }
        if (zp - z0 <= SharedTolerance && zq - z0 <= SharedTolerance) continue;
        MakeClosingFace(layer, {{p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, zq}, {p.x, p.y, zp}}, foot);
    }
    return true;
}

const WallFace* WallClosing::faceEndingAt(const Point3& p, const WallFace* self) const {
    const auto it = m_grid.find(key(cell(p.x), cell(p.y)));
    if (it == m_grid.end()) return nullptr;
    for (const WallFace* g : it->second)
        if (g != self &&
            (Distance2d(g->start, p) <= SharedTolerance || Distance2d(g->end, p) <= SharedTolerance))
            return g;
    return nullptr;
}

// The free ends this side owns; under planes (`raised`) their tops run on
// them across the end, one upright strip from the foot up to each piece.
// The end's corners stand at the two sides' own tops, not on the plane over
// the end's middle: a side whose face runs within a contour's reach (a
// girder's side just beside it) takes that contour's plane all along,
// while the end, reaching across the wall away from it, would not. An end
// lying along a contour's edge keeps its own top: the caps step there
// (an end standing inside another wall whose top parts along it), and
// their step closes what stands over it.
void WallClosing::closeEnds(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                            const PlaneTops* raised) const {
    auto it = m_ends.find(&face);
    if (it == m_ends.end()) return;
    for (const auto& [p, q] : it->second) {
        double bottom, top;
        if (!HeightsAt(side, p, bottom, top)) continue;
        if (!raised) {
            MakeClosingFace(layer, {{p.x, p.y, bottom}, {q.x, q.y, bottom}, {q.x, q.y, top}, {p.x, p.y, top}},
                            p);
            continue;
        }
        const std::vector<Point3> tops = endTop(face, p, q, *raised);
        for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
            const Point3& a = tops[i];
            const Point3& b = tops[i + 1];
            if (Distance2d(a, b) <= SharedTolerance) continue;
            MakeClosingFace(layer, {{a.x, a.y, bottom}, {b.x, b.y, bottom}, b, a}, p);
        }
    }
}

std::vector<Point3> WallClosing::endTop(const WallFace& owner, const Point3& p, const Point3& q,
                                        const PlaneTops& raised) const {
    std::vector<Point3> tops = raised.Along(p, q);
    if (tops.size() < 2 || raised.AlongContour(p, q)) return tops;
    FirstPieceOnSidesPlane(tops, &owner, raised);
    std::reverse(tops.begin(), tops.end());
    FirstPieceOnSidesPlane(tops, faceEndingAt(q, &owner), raised);
    std::reverse(tops.begin(), tops.end());
    return tops;
}

namespace {

// Where a top steps: one plan point, the height coming from the face's
// start and the height going on.
struct TopStep {
    Point3 at;
    double before, after;
};

// The steps of a top along s-e, inside its run.
std::vector<TopStep> StepsOf(const std::vector<Point3>& top, const Point3& s, const Point3& e) {
    std::vector<TopStep> out;
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const Point3& a = top[i];
        const Point3& b = top[i + 1];
        if (Distance2d(a, b) > SharedTolerance || std::fabs(a.z - b.z) <= SharedTolerance ||
            Distance2d(a, s) <= SharedTolerance || Distance2d(a, e) <= SharedTolerance)
            continue;
        out.push_back({a, a.z, b.z});
    }
    return out;
}

// The steps of the top a side raised under planes makes along s-e.
std::vector<TopStep> TopSteps(const PlaneTops& raised, const Point3& s, const Point3& e) {
    return StepsOf(raised.Along(s, e), s, e);
}

// Whether two steps span the same heights, whichever way each is read.
bool SameSpan(const TopStep& a, const TopStep& b) {
    return std::fabs(std::min(a.before, a.after) - std::min(b.before, b.after)) <= SharedTolerance &&
           std::fabs(std::max(a.before, a.after) - std::max(b.before, b.after)) <= SharedTolerance;
}

// The lower end of an upright span of the face at `at` lifted out of the
// void of any opening there: a riser rising from inside a window's or a
// door's void starts at its head.
double AboveOpenings(const WallFace& face, const Point3& at, double low, double high) {
    // Measured along the face, signed: a jamb within the crossing wall's
    // thickness puts the ring past the face's start, and a plain distance
    // would fold it back over the face beyond the opening's other jamb.
    const SidePlane plane(face, {});
    const double t = plane.along(at);
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        if (!StraightOpening(l->outline)) continue;
        const VertexNode* ring = GetOutlineSideRing(face.start, face.end, l->outline);
        double from = 1e300, to = -1e300, zmin = 1e300, zmax = -1e300;
        for (const VertexNode* v = ring; v; v = v->next) {
            const double along = plane.along(v->pt());
            from = std::min(from, along), to = std::max(to, along);
            zmin = std::min(zmin, v->z), zmax = std::max(zmax, v->z);
        }
        if (t < from - SharedTolerance || t > to + SharedTolerance) continue;
        if (zmin <= low + SharedTolerance && zmax > low) low = std::min(zmax, high);
    }
    return low;
}

bool OutlineHolds(const std::vector<Point3>& side, const Point3& p) {
    return std::any_of(side.begin(), side.end(), [&p](const Point3& q) { return PointsEqual(p, q, true); });
}

}  // namespace

// A riser stands across the wall from a step of this side to the step of
// the other side that faces it (the one stepping the same way nearest its
// foot there, no farther along than across, so a contour crossing the
// wall at 45 degrees or less), when that step faces it in turn; the side
// whose step comes first (smaller x, then y) makes it, its record on this
// side. A step facing none (a girder running along the wall over a
// corner) stays open.
void WallClosing::closeRisers(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                              const PlaneTops& raised) const {
    if (face.isArc()) return;
    if (Distance2d(face.start, face.end) <= SharedTolerance) return;
    // A step standing wholly in an opening's void (the top held at a head
    // from the jamb on, over a girder's foot below it) has no side round it
    // to close, and faces nothing across the wall.
    const auto inVoid = [](const WallFace& f, const TopStep& s) {
        const double high = std::max(s.before, s.after);
        return AboveOpenings(f, s.at, std::min(s.before, s.after), high) >= high - SharedTolerance;
    };
    // The step of another side facing the step p of the side f (its
    // heights turned f's way), with that side.
    using Facing = std::pair<std::optional<TopStep>, const WallFace*>;
    const auto facing = [&](const WallFace& f, const TopStep& p) -> Facing {
        const double len = Distance2d(f.start, f.end);
        const double ux = (f.end.x - f.start.x) / len, uy = (f.end.y - f.start.y) / len;
        const auto along = [ux, uy](const Point3& from, const Point3& to) {
            return (to.x - from.x) * ux + (to.y - from.y) * uy;
        };
        const bool up = p.after > p.before;
        std::optional<TopStep> best;
        const WallFace* bestFace = nullptr;
        double bestOffset = m_cell, bestShift = 0.0;
        std::vector<const WallFace*> seen;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = m_grid.find(key(cell(p.at.x) + dx, cell(p.at.y) + dy));
                if (it == m_grid.end()) continue;
                for (const WallFace* g : it->second) {
                    if (g == &f || !Beside(f, *g) || std::find(seen.begin(), seen.end(), g) != seen.end())
                        continue;
                    seen.push_back(g);
                    Point3 foot;
                    PerpendicularFoot(p.at, g->start, g->end, foot);
                    const double offset = Distance2d(p.at, foot);
                    if (offset > bestOffset + SharedTolerance) continue;
                    const bool same = along(g->start, g->end) > 0.0;
                    for (TopStep q : TopSteps(raised, g->start, g->end)) {
                        if (!same) std::swap(q.before, q.after);
                        const double shift = std::fabs(along(foot, q.at));
                        if ((q.after > q.before) != up || shift > offset + SharedTolerance || inVoid(*g, q))
                            continue;
                        if (best && offset >= bestOffset - SharedTolerance && shift >= bestShift) continue;
                        best = q, bestFace = g, bestOffset = offset, bestShift = shift;
                    }
                }
            }
        return {best, bestFace};
    };
    for (const TopStep& p : TopSteps(raised, face.start, face.end)) {
        // Neither has a step where another wall ends on the side in an
        // opening's gap (a girder's side running along a partition into the
        // wall): the side is left out there, the wall ending there stands
        // in its place, and its top steps along the contour, not across the
        // wall. The step facing it across the wall stays open, as where the
        // partition parts the side.
        if (!OutlineHolds(side, {p.at.x, p.at.y, p.before}) ||
            !OutlineHolds(side, {p.at.x, p.at.y, p.after}) || inVoid(face, p) || inJunction(face, p.at))
            continue;
        const Facing found = facing(face, p);
        const std::optional<TopStep>& best = found.first;
        const WallFace* bestFace = found.second;
        if (best && bestFace && inJunction(*bestFace, best->at)) {
            noteOpenStep(p.at, p.before, p.after);
            continue;
        }
        if (!best || !bestFace) {
            if (!closeToEnd(face, layer, p.at, p.before, p.after, raised))
                noteOpenStep(p.at, p.before, p.after);
            continue;
        }
        // Only steps facing each other close: a step facing none of its own
        // (a girder along a crossing wall over a corner) may find one that
        // faces a nearer step, and a second riser there would cover that
        // step's upright edge three times.
        // The top may step twice at one point (held at a head down to a
        // girder's foot at the jamb, then up over the void): only the step
        // found is asked, not the first one standing there.
        const auto facesBack = [&]() {
            for (const TopStep& q : TopSteps(raised, bestFace->start, bestFace->end)) {
                if (Distance2d(q.at, best->at) > SharedTolerance || !SameSpan(q, *best)) continue;
                const std::optional<TopStep> back = facing(*bestFace, q).first;
                return back && Distance2d(back->at, p.at) <= SharedTolerance;
            }
            return false;
        };
        if (!facesBack()) {
            noteOpenStep(p.at, p.before, p.after);
            continue;
        }
        if (!Before(p.at, best->at)) continue;
        const Point3& a = p.at;
        const Point3& b = best->at;
        const double aHigh = std::max(p.before, p.after), bHigh = std::max(best->before, best->after);
        const double aLow = AboveOpenings(face, a, std::min(p.before, p.after), aHigh);
        const double bLow = AboveOpenings(*bestFace, b, std::min(best->before, best->after), bHigh);
        std::vector<Point3> riser{{a.x, a.y, aLow}, {b.x, b.y, bLow}};
        if (bHigh - bLow > SharedTolerance) riser.push_back({b.x, b.y, bHigh});
        if (aHigh - aLow > SharedTolerance) riser.push_back({a.x, a.y, aHigh});
        if (riser.size() >= 3) MakeClosingFace(layer, riser, a);
    }
}

bool WallClosing::inJunction(const WallFace& face, const Point3& p) const {
    const auto junctions = m_junctions.find(&face);
    if (junctions == m_junctions.end()) return false;
    const SidePlane plane(face, {});
    const double t = plane.along(p);
    return std::any_of(
        junctions->second.begin(), junctions->second.end(), [&](const std::array<Point3, 2>& j) {
            const double a = plane.along(j[0]), b = plane.along(j[1]);
            return t > std::min(a, b) + SharedTolerance && t < std::max(a, b) - SharedTolerance;
        });
}

// A contour leaving the wall through a free end (a girder's side running
// aslant out of a partition's end) steps the side's top at one point and
// the end's top at another: the riser stands between the two where the
// contour runs straight from one to the other, its foot and top on the two
// planes all along. Made by the side; the ends look for no step.
bool WallClosing::closeToEnd(const WallFace& face, const std::string& layer, const Point3& at, double before,
                             double after, const PlaneTops& raised) const {
    const TopStep p{at, before, after};
    for (const auto& [owner, ends] : m_ends)
        for (const auto& [s, e] : ends) {
            // The riser stands inside the end's wall, so only a side on the
            // line of one of the end's corners reaches it: evenly spaced
            // girders step the top halfway between a wall across the room
            // and the end just as a straight contour would.
            if (!OnLineOf(face, s) && !OnLineOf(face, e)) continue;
            for (const TopStep& q : StepsOf(endTop(*owner, s, e, raised), s, e)) {
                const double d = Distance2d(p.at, q.at);
                if (d <= 100.0 * SharedTolerance || d > m_cell) continue;
                // Just either side of the middle, the top steps between the
                // heights halfway between the two steps' own.
                const Point3 mid{(p.at.x + q.at.x) / 2.0, (p.at.y + q.at.y) / 2.0, p.at.z};
                const double reach = std::min(d / 4.0, 1.0);
                const double nx = -(q.at.y - p.at.y) / d * reach, ny = (q.at.x - p.at.x) / d * reach;
                const std::vector<TopStep> across =
                    TopSteps(raised, {mid.x - nx, mid.y - ny, mid.z}, {mid.x + nx, mid.y + ny, mid.z});
                const double low = (std::min(p.before, p.after) + std::min(q.before, q.after)) / 2.0,
                             high = (std::max(p.before, p.after) + std::max(q.before, q.after)) / 2.0;
                if (across.size() != 1 ||
                    std::fabs(std::min(across[0].before, across[0].after) - low) > SharedTolerance ||
                    std::fabs(std::max(across[0].before, across[0].after) - high) > SharedTolerance)
                    continue;
                const double aHigh = std::max(p.before, p.after), bHigh = std::max(q.before, q.after);
                const double aLow = AboveOpenings(face, p.at, std::min(p.before, p.after), aHigh);
                const double bLow = std::min(q.before, q.after);
                std::vector<Point3> riser{{p.at.x, p.at.y, aLow}, {q.at.x, q.at.y, bLow}};
                if (bHigh - bLow > SharedTolerance) riser.push_back({q.at.x, q.at.y, bHigh});
                if (aHigh - aLow > SharedTolerance) riser.push_back({p.at.x, p.at.y, aHigh});
                if (riser.size() >= 3) MakeClosingFace(layer, riser, p.at);
                m_endStepsReached.push_back(q.at);
                return true;
            }
        }
    return false;
}

// The steps of the free ends this side owns, as closeEnds parts the ends'
// strips there.
void WallClosing::noteEndSteps(const WallFace& face, const PlaneTops& raised) const {
    const auto it = m_ends.find(&face);
    if (it == m_ends.end()) return;
    for (const auto& [p, q] : it->second)
        for (const TopStep& s : StepsOf(endTop(face, p, q, raised), p, q))
            m_endSteps.push_back({s.at, std::min(s.before, s.after), std::max(s.before, s.after)});
}

// Each opening once, from the side its jambs start on (face A), as the
// reveals are made.
void WallClosing::noteOpeningsAboveTop(const WallFace& face, const std::vector<Point3>& side) const {
    if (face.isArc()) return;
    const SidePlane plane(face, side);
    if (plane.ring.size() < 3) return;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        const OutlineNode* o = l->outline;
        if (!StraightOpening(o) || !OnFace(face, o->jamb1->pt())) continue;
        const VertexNode* ring = GetOutlineSideRing(face.start, face.end, o);
        double zmax = -1e300;
        for (const VertexNode* v = ring; v; v = v->next) zmax = std::max(zmax, v->z);
        double top = 1e300;
        for (const Point3& jamb : {o->jamb1->pt(), o->jamb2->pt()})
            top = std::min(top, plane.topAt(plane.along(jamb)));
        if (!ring || top >= zmax - SharedTolerance) continue;
        char one[160];
        std::snprintf(one, sizeof one, "otwór przy %.4f,%.4f (nadproże %.4g, ściana %.4g)", o->jamb1->x,
                      o->jamb1->y, zmax, top);
        m_aboveTops.add(one);
    }
}

void WallClosing::SayOpeningsAboveTops() const {
    m_aboveTops.say("Otwory wyższe niż ściana nad nimi nie są zamknięte ponad ścianą:");
}

// Where this side meets one other side end to end and their raised tops
// stand at different heights there, nothing closes the wall between them
// (a girder's contour crossing the corner's joint). Each corner once: from
// the side it ends, or, where both start or both end there, the side whose
// other end comes first.
void WallClosing::noteOpenCorners(const WallFace& face, const PlaneTops& raised) const {
    if (face.isArc()) return;
    const double tol = SharedTolerance;
    const auto topAt = [&](const WallFace& f, bool atStart) {
        const std::vector<Point3> top = raised.Along(f.start, f.end);
        return top.empty() ? std::optional<double>{} : (atStart ? top.front().z : top.back().z);
    };
    for (const bool atStart : {true, false}) {
        const Point3& c = atStart ? face.start : face.end;
        std::vector<const WallFace*> meeting;
        const auto it = m_grid.find(key(cell(c.x), cell(c.y)));
        if (it == m_grid.end()) continue;
        for (const WallFace* g : it->second)
            if (g != &face && (Distance2d(g->start, c) <= tol || Distance2d(g->end, c) <= tol) &&
                std::find(meeting.begin(), meeting.end(), g) == meeting.end())
                meeting.push_back(g);
        if (meeting.size() != 1 || meeting.front()->isArc()) continue;
        const WallFace& g = *meeting.front();
        const bool gAtStart = Distance2d(g.start, c) <= tol;
        const Point3& mine = atStart ? face.end : face.start;
        const Point3& theirs = gAtStart ? g.end : g.start;
        if (atStart == gAtStart ? !Before(mine, theirs) : atStart) continue;
        const std::optional<double> a = topAt(face, atStart), b = topAt(g, gAtStart);
        if (a && b && std::fabs(*a - *b) > tol) noteOpenStep(c, *a, *b);
    }
}

// Each step once, from the side that makes it.
void WallClosing::noteOpenStep(const Point3& at, double before, double after) const {
    char one[120];
    std::snprintf(one, sizeof one, "uskok przy %.4f,%.4f (%.6g do %.6g)", at.x, at.y, std::min(before, after),
                  std::max(before, after));
    m_openSteps.add(one);
}

void WallClosing::SayOpenSteps() const {
    for (const EndStep& s : m_endSteps)
        if (std::none_of(m_endStepsReached.begin(), m_endStepsReached.end(),
                         [&s](const Point3& at) { return Distance2d(at, s.at) <= SharedTolerance; }))
            noteOpenStep(s.at, s.low, s.high);
    m_endSteps.clear();
    m_endStepsReached.clear();
    m_openSteps.say(
        "Przy wyłączonej ścianie górnej uskoki wierzchu podniesionych ścian, którym nie odpowiada uskok "
        "drugiej strony ściany ani sąsiedniej ściany, pozostają otwarte:");
}

void WallClosing::Named::add(const char* place) {
    if (++m_count <= kNamed) m_places.emplace_back(place);
}

void WallClosing::Named::say(const char* heading) {
    if (m_count == 0) return;
    zcutPrintf("\n%s", heading);
    for (const std::string& place : m_places) zcutPrintf("\n  %s", place.c_str());
    if (m_count > kNamed) zcutPrintf("\n  i %zu innych", m_count - kNamed);
    m_places.clear();
    m_count = 0;
}

std::vector<std::array<Point3, 4>> WallClosing::FreePieces() const {
    std::vector<std::array<Point3, 4>> out;
    for (const auto& [face, ends] : m_ends) {
        // A curved piece is capped with the curved walls.
        if (ends.size() != 2 || face->isArc()) continue;
        const auto& [p0, q0] = ends[0];
        const auto& [p1, q1] = ends[1];
        out.push_back({p0, p1, q1, q0});
    }
    return out;
}

std::vector<std::vector<Point3>> WallClosing::FreeEndTops(const PlaneTops& raised) const {
    std::vector<std::vector<Point3>> out;
    for (const auto& [face, ends] : m_ends)
        for (const auto& [p, q] : ends) out.push_back(endTop(*face, p, q, raised));
    return out;
}
