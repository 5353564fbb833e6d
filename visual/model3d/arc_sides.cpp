// Curved sides in strips. Angles are handled unwrapped: the face runs from
// its start angle (in [0, 2 pi)) to start + sweep, and the stations are the
// multiples k t of the strip angle t in that range.
#include "visual/model3d/arc_sides.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/base/curve_approximation.h"
#include "core/base/module_state.h"
#include "core/geometry/face_rings.h"
#include "core/geometry/geom_basic.h"
#include "core/geometry/matrix4.h"
#include "core/geometry/polygon.h"
#include "core/geometry/vertex_list.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/rbutil.h"
#include "store/settings_store.h"
#include "visual/model3d/face_records.h"
#include "visual/model3d/wall_sides.h"
#include "walls/graph/outline_kind.h"
#include "walls/graph/wall_face.h"

namespace {

constexpr double kFloatMax = 3.4028234663852886e38;

int BottomShown(int mode) {
    return mode == 0 || mode == 1 ? 1 : 0;
}
int TopShown(int mode) {
    return mode == 0 || mode == 2 ? 1 : 0;
}

double Normalized(double a) {
    const double twoPi = TwoPi();
    a = std::fmod(a, twoPi);
    return a < 0.0 ? a + twoPi : a;
}

// The strip's frame: the arc face, its span and what every strip needs.
struct Strip {
    const WallFace* face;
    const std::string* layer;
    double start, sweep;  // unwrapped
    double elevation, height;
    const SlabPlaneRec* covering;
    int curvedFlag;

    double End() const { return start + sweep; }
    // The angle of a direction unwrapped into [start, start + 2 pi).
    double Unwrap(double a) const { return start + AngleDiffCcw(start, a); }
    Point3 At(double angle, double z) const {
        Point3 p = PolarPoint(face->arc.centre, angle, face->arc.radius);
        p.z = z;
        return p;
    }
};

void Quad(const std::string& layer, const Point3& a, const Point3& b, const Point3& c, const Point3& d,
          int flags) {
    const ads_point p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{c.x, c.y, c.z}, p3{d.x, d.y, d.z};
    const host::ResbufList list(
        zcutBuildList(RTDXF0, "3DFACE", 8, layer.c_str(), 10, p0, 11, p1, 12, p2, 13, p3, 70, flags, 0));
    zcdbEntMake(list.get());
}

Point3 WithZ(Point3 p, double z) {
    p.z = z;
    return p;
}

// The opening's z range within the wall's height; false when it lies
// wholly above or below the wall, which then stands whole there.
bool RangeInWall(const OutlineNode& o, double bottom, double top, double& zmin, double& zmax) {
    OpeningRange(o, zmin, zmax);
    zmin = std::max(zmin, bottom);
    zmax = std::min(zmax, top);
    return zmax - zmin > SharedTolerance;
}

// The opening's span on the arc, unwrapped from the strip frame's start.
void OpeningSpan(const Strip& s, const OutlineNode& o, double& from, double& to) {
    double a = o.gapAngle[0], b = o.gapAngle[1];
    if (AngleDiffCcw(a, b) > std::numbers::pi) std::swap(a, b);
    from = s.Unwrap(a);
    to = from + AngleDiffCcw(a, b);
}

// A strip line within a hundredth of a strip of the face's start or end
// (a corner's clip landing just by it) would leave a sliver strip there,
// its top and foot too short to tell from a point: the strip beside it
// takes it in. `t` is the strip angle.
bool SliverStation(double station, double start, double end, double t) {
    const double thin = t / 100.0;
    return station - start < thin || end - station < thin;
}

// So too a strip line just beside a jamb (not on it): the strip between
// them would be a sliver whose top and foot no neighbour can tell from a
// point. The two strips round it become one, crossed by that jamb; not
// where the joined strip would hold a second jamb, which a strip cannot
// take.
bool BesideJamb(double station, const std::vector<double>& jambs, double t) {
    const double thin = t / 100.0;
    int near = 0, beside = 0;
    for (const double j : jambs) {
        const double d = std::fabs(station - j);
        if (d < t + thin) ++near;
        if (d > GeomEpsilon && d < thin) ++beside;
    }
    return beside == 1 && near == 1;
}

bool InSpan(double angle, double from, double to) {
    return angle >= from - GeomEpsilon && angle <= to + GeomEpsilon;
}

// The planes whose contours take strip lines out of a side made under
// them (BesideContour): only one under them all along, no edge keeping a
// height of its own, which the closing faces tell by its edges alone.
const SlabPlaneRec* ContoursAlong(const WallFace& face, const SlabPlaneRec* covering) {
    for (const FaceEdge* e = face.arcEdges; e; e = e->next)
        if (e->extraReal != 0.0) return nullptr;
    return covering;
}

// Whether one edge of a contour of the planes runs within its reach of
// both plan points: the contour crossing the chord at v passes by m too.
// An edge that runs by m but crosses the chord elsewhere gives the piece
// no wrong plane at v, so the strip line stays there, as it does on the
// storey above's foot, which no such edge moves.
bool NearContour(const Point3& m, const Point3& v, const SlabPlaneRec* planes) {
    const double reach = SlabContourReach();
    for (const SlabPlaneRec* r = planes; r; r = r->next) {
        const VertexNode* ring = r->contour;
        for (const VertexNode* a = ring; a; a = a->next) {
            const Point3 from = a->pt(), to = NextInRing(ring, a)->pt();
            if (PlanDistanceToSegment(m, from, to) <= reach && PlanDistanceToSegment(v, from, to) <= reach)
                return true;
        }
    }
    return false;
}

// The plane over the middle of the plan piece p-q, as a strip's top finds
// it (the contours flat at the wall's foot, p's z).
const SlabPlaneRec* PlaneOverPiece(const Point3& p, const Point3& q, const SlabPlaneRec* covering) {
    const Point3 mid{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0, p.z};
    return FindFaceAtPoint(mid, mid, covering, p.z);
}

// Whether a plane lies level: a flat a storey above stands on (its walls'
// footprints over the slab), not a roof it could be raised under. The
// storey above's foot never steps at such a flat's contour, so neither
// need this top.
bool LevelFlat(const SlabPlaneRec& r) {
    return r.a == 0.0 && r.b == 0.0 && r.c != 0.0;
}

// Whether the top runs on one plane across the strip line p and the
// crossing x beside it: the piece from p to x takes the plane of the piece
// past x (to `past`, the next crossing or the chord's end) and of the piece
// on the line's other side (from p to the first crossing toward o), and
// every contour within reach of the piece is that plane's own or a level
// flat's. Nothing
// steps at x then, and joining the strips round p changes no plane. A
// plane passing over the top there (a roof over the storey above) is
// another matter: the storey over raised under it may step at its
// contour, and this side must then take the same strip lines.
bool OnePlaneAcross(const Point3& p, const Point3& x, const Point3& past, const Point3& o,
                    const SlabPlaneRec* covering) {
    const SlabPlaneRec* piece = PlaneOverPiece(p, x, covering);
    const Point3 mid{(p.x + x.x) / 2.0, (p.y + x.y) / 2.0, p.z};
    for (const SlabPlaneRec* r = covering; r; r = r->next)
        if (r->contour && PointAgainstRing(mid, r->contour, SlabContourReach()) == kOnPolygonEdge &&
            !OnOnePlane(r, piece) && !LevelFlat(*r))
            return false;
    VertexNode* cuts = SplitSegmentAtSlabs(p, o, covering);
    // The cuts run from o to p: the one before p is the nearest to it.
    const VertexNode* w = cuts;
    while (w->next && w->next->next) w = w->next;
    const Point3 beyond = w->pt();
    FreeList(cuts);
    if (Distance2d(beyond, p) <= SharedTolerance) return false;
    return OnOnePlane(piece, PlaneOverPiece(x, past, covering)) &&
           OnOnePlane(piece, PlaneOverPiece(p, beyond, covering));
}

// So too a strip line beside a covering plane's contour where it crosses
// the side (not on it: a crossing within the tolerance is taken at the
// line), nearer it than the strip's other line, when the middle of the
// piece of top between them lies within the contour's reach: a plane
// holds a point that near, so the piece takes whichever plane is lowest
// there rather than the one past the contour, and its edge, left open
// with the tops, runs along the riser at the crossing, the longer the
// piece the narrower the angle the contour crosses at. The two strips
// round it become one, crossed by that contour well inside. Not where the
// top runs on one plane across the line and the crossing, under contours
// of that plane alone (the storey above's walls meeting over the slab,
// their flats all at the storey's level), unless the piece is too short
// to tell from a point: nothing steps there and no piece takes a wrong
// plane. Only there: the sides of the storeys over and under share their
// strip lines with this one, and a line dropped beneath planes they are
// not raised under would part this top from their foot. Not inside an
// opening's span, nor where jambs fall in both strips, which one strip
// cannot take; a jamb in one of them lies on the joined chord, where the
// reveals, zipped on the strip lines the planes leave, find it too.
// `covering` is null for a side not made under the planes.
bool BesideContour(const WallFace& face, double station, double start, double end, double t,
                   const SlabPlaneRec* covering) {
    if (!covering) return false;
    int jambs = 0;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        if (!l->outline || l->outline->kind != OutlineKind::ArcWallOpening) continue;
        double a = l->outline->gapAngle[0], b = l->outline->gapAngle[1];
        if (AngleDiffCcw(a, b) > std::numbers::pi) std::swap(a, b);
        const double from = start + AngleDiffCcw(start, a), to = from + AngleDiffCcw(a, b);
        // Either way round: an opening's span may wrap past the side's start.
        for (const double turn : {-TwoPi(), 0.0}) {
            if (station > from + turn - GeomEpsilon && station < to + turn + GeomEpsilon) return false;
            for (const double jamb : {from + turn, to + turn})
                if (std::fabs(station - jamb) < t + GeomEpsilon) ++jambs;
        }
    }
    if (jambs > 1) return false;
    // The contours lie flat at the floor's elevation, where the strips
    // cross them.
    const SlabPlaneRec* flat = covering;
    while (flat && !flat->contour) flat = flat->next;
    if (!flat) return false;
    const auto at = [&face, flat](double angle) {
        Point3 p = PolarPoint(face.arc.centre, angle, face.arc.radius);
        p.z = flat->contour->z;
        return p;
    };
    const Point3 p = at(station);
    // The chords on either side of it, as the strips there find their
    // crossings: none past the side's ends, where a contour crossing the
    // chord's run on is no contour of the side's.
    const std::array<Point3, 2> others{at(std::max(station - t, start)), at(std::min(station + t, end))};
    for (std::size_t side = 0; side < 2; ++side) {
        const Point3& q = others[side];
        VertexNode* cuts = SplitSegmentAtSlabs(p, q, covering);
        bool within = false;
        // `past`: the cut before v, the next one from it toward q.
        const VertexNode* past = nullptr;
        for (const VertexNode* v = cuts; v && !within; past = v, v = v->next) {
            const double apart = Distance2d(v->pt(), p);
            if (v == cuts || !v->next || apart <= SharedTolerance || apart >= Distance2d(p, q) / 2.0)
                continue;
            within = NearContour({(p.x + v->x) / 2.0, (p.y + v->y) / 2.0, p.z}, v->pt(), covering) &&
                     (apart <= 10.0 * SharedTolerance ||
                      !OnePlaneAcross(p, v->pt(), past->pt(), others[1 - side], covering));
        }
        FreeList(cuts);
        if (within) return true;
    }
    return false;
}

struct Heights {
    double b, t;
    int bottomShown, topShown;
};

// The middle of the stretch of the chord between the contour crossings
// round the piece p-q on it.
Point3 StretchMiddle(const std::array<Point3, 2>& chord, const Point3& p, const Point3& q, double elevation,
                     const SlabPlaneRec* covering) {
    const Point3 &s = chord[0], &e = chord[1];
    const double len = Distance2d(s, e);
    const Point3 mid{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0, 0.0};
    if (len <= SharedTolerance) return mid;
    std::vector<double> crossings;
    VertexNode* cuts = IntersectSegmentWithFaces(WithZ(s, elevation), WithZ(e, elevation), covering);
    for (const VertexNode* v = cuts; v; v = v->next)
        crossings.push_back(((v->x - s.x) * (e.x - s.x) + (v->y - s.y) * (e.y - s.y)) / len);
    FreeList(cuts);
    return MiddleBetweenCrossings(s, e, mid, crossings, SharedTolerance);
}

Heights EdgeHeights(const Strip& s, const FaceEdge* edge) {
    if (!edge) return {s.elevation, s.elevation + s.height, 1, 1};
    return {edge->bottomZ, edge->topZ, BottomShown(edge->edgeVisibility), TopShown(edge->edgeVisibility)};
}

// Under a slab the wall's top is the slab's, not the edge's: the opening
// is taken as it is.
void WallRange(const OutlineNode& o, const Heights& h, bool slab, double& zmin, double& zmax) {
    if (slab)
        OpeningRange(o, zmin, zmax);
    else
        RangeInWall(o, h.b, h.t, zmin, zmax);
}

void StripUnderOpening(const Strip& s, const Point3& p1, const Point3& p2, const OutlineNode& o, int v,
                       const FaceEdge* edge, bool slab) {
    const Heights h = EdgeHeights(s, edge);
    double zmin, zmax;
    WallRange(o, h, slab, zmin, zmax);
    if (zmin - h.b > SharedTolerance)
        Quad(*s.layer, WithZ(p1, h.b), WithZ(p2, h.b), WithZ(p2, zmin), WithZ(p1, zmin),
             v + (h.bottomShown ? 0 : 1));
    if (!slab) {
        if (h.t - zmax > SharedTolerance)
            Quad(*s.layer, WithZ(p1, zmax), WithZ(p2, zmax), WithZ(p2, h.t), WithZ(p1, h.t),
                 v + (h.topShown ? 0 : 4));
        return;
    }
    BuildStripUnderFaces(WithZ(p1, zmax), WithZ(p2, zmax), 1, (v & 2) ? 0 : 1, (v & 8) ? 0 : 1, *s.layer,
                         s.elevation, s.height, s.covering);
}

// p1 lies outside the opening, p2 inside, x is the jamb on the chord; a 1
// hides the strip's station line at p1.
void StripAcrossJamb(const Strip& s, const Point3& p1, const Point3& p2, const Point3& x,
                     const OutlineNode& o, int a, const FaceEdge* edge, bool slab) {
    const Heights h = EdgeHeights(s, edge);
    double zmin, zmax;
    WallRange(o, h, slab, zmin, zmax);
    const int bottomHidden = h.bottomShown ? 0 : 1, topHidden = h.topShown ? 0 : 4;
    double m = h.b;
    int middleBottom = bottomHidden;
    if (zmin - h.b > SharedTolerance) {
        Quad(*s.layer, WithZ(p1, h.b), WithZ(x, h.b), WithZ(x, zmin), WithZ(p1, zmin),
             2 + 4 + 8 * a + bottomHidden);
        Quad(*s.layer, WithZ(x, h.b), WithZ(p2, h.b), WithZ(p2, zmin), WithZ(x, zmin),
             8 + 2 * a + bottomHidden);
        m = zmin;
        middleBottom = 1;
    }
    if (slab) {
        Quad(*s.layer, WithZ(p1, m), WithZ(x, m), WithZ(x, zmax), WithZ(p1, zmax), 4 + 8 * a + middleBottom);
        // Each part finds its planes over the whole chord's stretches, as
        // the risers and the tops do: a part short beside the jamb has its
        // middle within a contour's reach and would take the plane beyond.
        const std::array<Point3, 2> chord{p1, p2};
        BuildStripUnderFaces(WithZ(p1, zmax), WithZ(x, zmax), 0, 0, a == 1 ? 0 : 1, *s.layer, s.elevation,
                             s.height, s.covering, &chord, StripJamb::AtEnd);
        BuildStripUnderFaces(WithZ(x, zmax), WithZ(p2, zmax), 1, a == 1 ? 0 : 1, 0, *s.layer, s.elevation,
                             s.height, s.covering, &chord, StripJamb::AtStart);
        return;
    }
    if (h.t - zmax >= SharedTolerance) {
        Quad(*s.layer, WithZ(p1, m), WithZ(x, m), WithZ(x, zmax), WithZ(p1, zmax), 4 + 8 * a + middleBottom);
        Quad(*s.layer, WithZ(p1, zmax), WithZ(x, zmax), WithZ(x, h.t), WithZ(p1, h.t),
             1 + 2 + 8 * a + topHidden);
        Quad(*s.layer, WithZ(x, zmax), WithZ(p2, zmax), WithZ(p2, h.t), WithZ(x, h.t), 8 + 2 * a + topHidden);
    } else {
        Quad(*s.layer, WithZ(p1, m), WithZ(x, m), WithZ(x, h.t), WithZ(p1, h.t),
             8 * a + middleBottom + topHidden);
    }
}

// The jamb's point on the chord p1-p2: where the radius at `angle` meets it.
Point3 JambOnChord(const Strip& s, double angle, const Point3& p1, const Point3& p2) {
    const Point3 c = s.face->arc.centre;
    const Point3 r = PolarPoint(c, angle, s.face->arc.radius);
    const ads_point a1{c.x, c.y, p1.z}, a2{r.x, r.y, p1.z}, b1{p1.x, p1.y, p1.z}, b2{p2.x, p2.y, p1.z};
    ads_point hit;
    if (zcdbInters(a1, a2, b1, b2, 0, hit) != RTNORM) return WithZ(r, p1.z);
    return {hit[0], hit[1], p1.z};
}

double AngleOf(const Strip& s, const Point3& p) {
    return s.Unwrap(AngleTo(s.face->arc.centre, p));
}

void GenArcStrip(const Strip& s, const FaceEdge* edge, const OutlineNode* opening, double a1, double a2,
                 int stripSlab) {
    const bool interior1 = a1 > s.start + GeomEpsilon, interior2 = a2 < s.End() - GeomEpsilon;
    a1 = std::max(a1, s.start);
    a2 = std::min(a2, s.End());
    if (a2 - a1 <= GeomEpsilon) return;
    const Heights h = EdgeHeights(s, edge);
    const Point3 p1 = s.At(a1, h.b), p2 = s.At(a2, h.b);
    const int v = (interior1 && s.curvedFlag == 1 ? 8 : 0) + (interior2 && s.curvedFlag == 1 ? 2 : 0);
    const bool slab = stripSlab != 0;
    double zmin, zmax;
    if (opening && !slab && !RangeInWall(*opening, h.b, h.t, zmin, zmax)) opening = nullptr;
    if (!opening) {
        if (!edge) return;
        if (slab) {
            BuildStripUnderFaces(p1, p2, h.bottomShown, (v & 2) ? 0 : 1, (v & 8) ? 0 : 1, *s.layer,
                                 s.elevation, s.height, s.covering);
            return;
        }
        Quad(*s.layer, p1, p2, WithZ(p2, h.t), WithZ(p1, h.t),
             (h.bottomShown ? 0 : 1) + v + (h.topShown ? 0 : 4));
        return;
    }
    double from, to;
    OpeningSpan(s, *opening, from, to);
    const bool firstInStrip = opening->jamb1 && InSpan(AngleOf(s, opening->jamb1->pt()), a1, a2);
    const bool secondInStrip = opening->jamb2 && InSpan(AngleOf(s, opening->jamb2->pt()), a1, a2);
    if (firstInStrip && std::fabs(from - s.start) > SharedTolerance && from > a1 && from < a2) {
        const Point3 x = JambOnChord(s, from, p1, p2);
        StripAcrossJamb(s, p1, p2, x, *opening, (v & 8) ? 1 : 0, edge, slab);
    } else if (secondInStrip && std::fabs(to - s.End()) > SharedTolerance && to > a1 && to < a2) {
        const Point3 x = JambOnChord(s, to, p1, p2);
        StripAcrossJamb(s, p2, p1, x, *opening, (v & 2) ? 1 : 0, edge, slab);
    } else if (from <= a1 + GeomEpsilon && to >= a2 - GeomEpsilon) {
        StripUnderOpening(s, p1, p2, *opening, v, edge, slab);
    } else if (edge) {
        // The opening touches the strip only at a station: plain wall.
        if (slab)
            BuildStripUnderFaces(p1, p2, h.bottomShown, (v & 2) ? 0 : 1, (v & 8) ? 0 : 1, *s.layer,
                                 s.elevation, s.height, s.covering);
        else
            Quad(*s.layer, p1, p2, WithZ(p2, h.t), WithZ(p1, h.t),
                 (h.bottomShown ? 0 : 1) + v + (h.topShown ? 0 : 4));
    }
}

// The pieces' planes (the top's crossings `pts` run from the strip's end
// back to its start, the planes from its start) with the piece at the end
// standing on a jamb taking its neighbour's plane where it is a hair
// long: the jamb is where the top steps then, as the riser closing the
// step finds it, and the side across the jamb (the head's wall, or the
// wall beside the opening) meets the step there instead of leaving an
// edge of top between the jamb and the contour too short to tell from a
// point.
void TakeNeighbourAtJamb(const std::vector<Point3>& pts, std::vector<const SlabPlaneRec*>& planes,
                         StripJamb jamb, double hair) {
    if (jamb == StripJamb::None || planes.size() < 2) return;
    const bool atStart = jamb == StripJamb::AtStart;
    const std::size_t k = atStart ? 0 : planes.size() - 1, next = atStart ? 1 : planes.size() - 2;
    const std::size_t i = pts.size() - 1 - k;
    if (Distance2d(pts[i], pts[i - 1]) <= hair) planes[k] = planes[next];
}

}  // namespace

std::vector<double> JambAngles(const WallFace& face, double start) {
    std::vector<double> out;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        if (!l->outline || l->outline->kind != OutlineKind::ArcWallOpening) continue;
        double zmin, zmax;
        if (face.arcEdges &&
            !RangeInWall(*l->outline, face.arcEdges->bottomZ, face.arcEdges->topZ, zmin, zmax))
            continue;
        for (const double a : l->outline->gapAngle) out.push_back(start + AngleDiffCcw(start, a));
    }
    return out;
}

void GetZRange(const VertexNode* points, double& zmin, double& zmax) {
    zmin = kFloatMax;
    zmax = -kFloatMax;
    for (; points; points = points->next) {
        zmin = std::min(zmin, points->z);
        zmax = std::max(zmax, points->z);
    }
}

void OpeningRange(const OutlineNode& o, double& zmin, double& zmax) {
    zmin = kFloatMax;
    zmax = -kFloatMax;
    for (const VertexNode* ring : {o.cut3DInt1, o.cut3DExt1, o.cut3DInt2, o.cut3DExt2}) {
        double lo, hi;
        GetZRange(ring, lo, hi);
        zmin = std::min(zmin, lo);
        zmax = std::max(zmax, hi);
    }
    if (zmin > zmax) zmin = zmax = o.z;
}

void BuildStripUnderFaces(const Point3& s, const Point3& e, int bottomFlag, int endFlag, int startFlag,
                          const std::string& layer, double elevation, double height,
                          const SlabPlaneRec* covering, const std::array<Point3, 2>* chord, StripJamb jamb) {
    if (PointsEqual(s, e, true)) return;
    Matrix4 toPlane, toWorld;
    if (!PlaneToXYMatrix(s, {e.x - s.x, e.y - s.y, 0.0}, {0.0, 0.0, 1.0}, toPlane) ||
        !InvertMatrix4(toPlane, toWorld))
        return;
    const Point3 sAt{s.x, s.y, elevation}, eAt{e.x, e.y, elevation};
    VertexNode* cuts = IntersectSegmentWithFaces(sAt, eAt, covering);  // from E to S
    // Top vertices from S to E: walk the cuts backwards.
    std::vector<Point3> pts;
    for (const VertexNode* v = cuts; v; v = v->next) pts.push_back(v->pt());
    FreeList(cuts);
    VertexNode* ring = nullptr;
    VertexNode** tail = &ring;
    auto add = [&](Point3 p, int flag) {
        *tail = NewVertex(p.x, p.y, p.z, flag, 0, 0, 0);
        tail = &(*tail)->next;
    };
    std::vector<const SlabPlaneRec*> planes;
    for (std::size_t i = pts.size(); i-- > 1;) {
        const Point3& p = pts[i];
        const Point3& q = pts[i - 1];
        const Point3 mid = chord ? StretchMiddle(*chord, p, q, elevation, covering)
                                 : Point3{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0, 0.0};
        planes.push_back(FindFaceAtPoint(mid, mid, covering, elevation));
    }
    // A piece a hair long beside a contour takes the plane past it (a plane
    // holds a point that near): where its neighbour lies on that plane too,
    // the crossing between them is no corner of the top, and kept it would
    // leave an edge of top too short to tell from a point.
    const double hair = 10.0 * SharedTolerance;
    TakeNeighbourAtJamb(pts, planes, jamb, hair);
    const auto joined = [&](std::size_t k) {
        const std::size_t i = pts.size() - 1 - k;
        return OnOnePlane(planes[k], planes[k + 1]) &&
               std::min(Distance2d(pts[i], pts[i - 1]), Distance2d(pts[i - 1], pts[i - 2])) <= hair;
    };
    for (std::size_t k = 0; k < planes.size(); ++k) {
        const std::size_t i = pts.size() - 1 - k;
        const Point3 &p = pts[i], &q = pts[i - 1];
        const SlabPlaneRec* plane = planes[k];
        const double zp =
            plane ? -(plane->a * p.x + plane->b * p.y + plane->d) / plane->c : elevation + height;
        const double zq =
            plane ? -(plane->a * q.x + plane->b * q.y + plane->d) / plane->c : elevation + height;
        if (k == 0 || !joined(k - 1)) add({p.x, p.y, zp}, 1);
        if (k + 1 == planes.size() || !joined(k)) add({q.x, q.y, zq}, i == 1 ? endFlag : 1);
    }
    add(e, bottomFlag);
    add(s, startFlag);
    // Consecutive repeats out (the flag of the later one kept).
    for (VertexNode* v = ring; v && v->next;) {
        if (PointsEqual(v->pt(), v->next->pt(), true)) {
            VertexNode* gone = v->next;
            v->edgeFlag = gone->edgeFlag;
            v->next = gone->next;
            delete gone;
        } else {
            v = v->next;
        }
    }
    for (VertexNode* v = ring; v; v = v->next) {
        Point3 p;
        TransformPoint(toPlane, v->pt(), p);
        v->setPt(p);
    }
    ContourNode polygon;
    polygon.vertices = ring;
    if (CountNodes(ring) >= 3) {
        RingNode* bridged = BridgeHolesIntoOutline(&polygon);
        TriangulateTo3DFaces(layer, &polygon, bridged, toWorld);
        FreeList(bridged);
    }
}

double ModelArcStep() {
    const double floor = MinCurveApproximation(DrawingUnitFactor());
    const double step = GetScaleFactor(0);
    return std::isfinite(step) && step > floor ? step : floor;
}

std::vector<double> ArcStations(const WallFace& face, double step, const SlabPlaneRec* planes) {
    std::vector<double> out;
    const double r = face.arc.radius;
    if (r < GeomEpsilon || 1.999 * r < step || step <= 0.0) return out;
    const double t = 2.0 * std::asin(step / (2.0 * r));
    const double start = Normalized(face.arc.startAngle);
    double sweep = AngleDiffCcw(face.arc.startAngle, face.arc.endAngle);
    if (sweep <= 0.0) sweep = TwoPi();
    // The same stations as the strips: a strip thinner than the epsilon
    // is not made, so its line is no corner, nor is a sliver's.
    const std::vector<double> jambs = JambAngles(face, start);
    const SlabPlaneRec* covering = ContoursAlong(face, planes);
    out.push_back(start);
    double station = std::ceil(start / t - 1e-9) * t;
    if (station - start >= t) station -= t;
    for (; station < start + sweep - GeomEpsilon; station += t)
        if (station - out.back() > GeomEpsilon && !SliverStation(station, start, start + sweep, t) &&
            !BesideJamb(station, jambs, t) &&
            !BesideContour(face, station, start, start + sweep, t, covering))
            out.push_back(station);
    out.push_back(start + sweep);
    return out;
}

int GenArcWallSide(const WallFace& face, const std::string& layer, int slabMode, double step, int curvedFlag,
                   double elevation, double height, const SlabPlaneRec* covering) {
    const double r = face.arc.radius;
    if (r < GeomEpsilon || 1.999 * r < step || step <= 0.0) return 0;
    MarkFaceModelType(face, slabMode ? 2 : 1);
    const double t = 2.0 * std::asin(step / (2.0 * r));
    Strip s{&face, &layer, Normalized(face.arc.startAngle), 0.0, elevation, height, covering, curvedFlag};
    s.sweep = AngleDiffCcw(face.arc.startAngle, face.arc.endAngle);
    if (s.sweep <= 0.0) s.sweep = TwoPi();
    const double limit = s.End() + t;
    double station = std::ceil(s.start / t - 1e-9) * t;
    if (station - s.start >= t) station -= t;
    if (!(station < limit)) return 1;
    const std::vector<double> jambs = JambAngles(face, s.start);
    const SlabPlaneRec* contours = slabMode ? ContoursAlong(face, covering) : nullptr;
    double prev = s.start;
    for (; station < limit; station += t) {
        if (station < s.End() &&
            (SliverStation(station, s.start, s.End(), t) || BesideJamb(station, jambs, t) ||
             BesideContour(face, station, s.start, s.End(), t, contours)))
            continue;
        const double at = std::min(station, s.End());
        const FaceEdge* edge = nullptr;
        for (const FaceEdge* e = face.arcEdges; e; e = e->next) {
            edge = e;
            if (AngleDiffCcw(s.start, e->arc.endAngle) + GeomEpsilon >= at - s.start) break;
        }
        const int stripSlab = slabMode && edge ? (edge->extraReal == 0.0 ? 1 : 0) : slabMode;
        const OutlineNode* opening = nullptr;
        for (const OutlineLink* l = face.outlineLinks; l && !opening; l = l->next) {
            if (!l->outline || l->outline->kind != OutlineKind::ArcWallOpening) continue;
            // The same window on the storey over it stands in the same
            // span: a side cuts its own storey's.
            double zmin, zmax;
            if (!RangeInWall(*l->outline, elevation, elevation + height, zmin, zmax)) continue;
            double from, to;
            OpeningSpan(s, *l->outline, from, to);
            if (InSpan(at, from, to) || InSpan(std::max(prev, s.start), from, to)) opening = l->outline;
        }
        GenArcStrip(s, edge, opening, prev, station, stripSlab);
        prev = station;
    }
    return 1;
}
