// Closing faces of curved walls. Angles are unwrapped in the inner side's
// frame (its start in [0, 2 pi)); the outer side's corners are brought into
// it. A band between the two sides is zipped from their corners in the
// order of their angles, a triangle at a time, so it needs no general
// triangulation and meets each side's chords exactly.
//
// Limits: the sides are taken at one height each (their first edge's); a
// wall whose height changes along the arc is closed at that height.
#include "visual/model3d/arc_closing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/geom_basic.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "visual/model3d/arc_sides.h"
#include "visual/model3d/raised_tops.h"
#include "visual/model3d/wall_closing.h"
#include "walls/graph/cfacciate.h"
#include "walls/graph/outline_kind.h"
#include "walls/graph/wall_face.h"

namespace {

// One side's corners in the band's frame: angles rising, and the side's
// arc to place them.
struct Side {
    const WallFace* face = nullptr;
    std::vector<double> angles;

    Point3 At(double angle, double z) const {
        Point3 p = PolarPoint(face->arc.centre, angle, face->arc.radius);
        p.z = z;
        return p;
    }
    // Where the radius at `angle` crosses the chord of the strip holding
    // it: the corner a jamb puts on the side.
    Point3 OnChord(double angle, double z) const {
        const auto it = std::lower_bound(angles.begin(), angles.end(), angle);
        if (it == angles.end() || it == angles.begin() || std::fabs(*it - angle) <= GeomEpsilon)
            return At(angle, z);
        const Point3 a = At(*(it - 1), z), b = At(*it, z), c = face->arc.centre;
        const double ux = std::cos(angle), uy = std::sin(angle);
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double den = ux * ey - uy * ex;
        if (std::fabs(den) <= GeomEpsilon) return At(angle, z);
        const double s = ((a.x - c.x) * ey - (a.y - c.y) * ex) / den;
        return {c.x + s * ux, c.y + s * uy, z};
    }
    // The strip line within a hundredth of its strip of `angle`, or
    // `angle` where none is that near: a corner put a hair beside a strip
    // line would leave a sliver of the side's top between them, too short
    // for what reads the walls to tell from a point.
    double NearStation(double angle) const {
        const auto it = std::lower_bound(angles.begin(), angles.end(), angle);
        if (it == angles.end() || it == angles.begin()) return angle;
        const double thin = (*it - *(it - 1)) / 100.0;
        if (*it - angle < thin) return *it;
        if (angle - *(it - 1) < thin) return *(it - 1);
        return angle;
    }
    // The corners from `from` to `to`: the ends on their chords and the
    // strip lines between.
    std::vector<std::pair<double, Point3>> Between(double from, double to, double z) const {
        std::vector<std::pair<double, Point3>> out{{from, OnChord(from, z)}};
        for (double a : angles)
            if (a > from + GeomEpsilon && a < to - GeomEpsilon) out.push_back({a, At(a, z)});
        out.push_back({to, OnChord(to, z)});
        return out;
    }
};

// `planes`: those the side was raised under, whose contours take strip
// lines out of it as GenArcWallSide left them out.
Side SideOf(const WallFace& face, double step, double frameStart, const SlabPlaneRec* planes = nullptr) {
    Side s{&face, ArcStations(face, step, planes)};
    if (s.angles.empty()) return s;
    // Into the frame: the start nearest the frame's start.
    const double shift = TwoPi() * std::round((s.angles.front() - frameStart) / TwoPi());
    for (double& a : s.angles) a -= shift;
    return s;
}

// Where a closing face goes: its corners and the point its record stands
// on (what a side made again alone finds it by).
using ClosingSink = std::function<void(const std::vector<Point3>&, const Point3&)>;

ClosingSink Drawn(const std::string& layer) {
    return [&layer](const std::vector<Point3>& c, const Point3& foot) { MakeClosingFace(layer, c, foot); };
}

// The band between two rows of corners at one height, both rising in
// angle; its ends are the edges first-first and last-last.
// Under planes (`raised`) each triangle lies on them as the strips' tops
// do, its edge along a side's chord taking that strip's plane.
void Band(const ClosingSink& sink, const std::vector<std::pair<double, Point3>>& a,
          const std::vector<std::pair<double, Point3>>& b, const Point3& foot, PlaneTops* raised = nullptr) {
    const auto make = [&](const std::vector<Point3>& c, std::size_t side) {
        if (!raised) {
            sink(c, foot);
            return;
        }
        raised->Cap(c, {side}, [&](const std::vector<Point3>& lifted) { sink(lifted, foot); });
    };
    std::size_t i = 0, j = 0;
    while (i + 1 < a.size() || j + 1 < b.size()) {
        const bool onA = j + 1 >= b.size() || (i + 1 < a.size() && a[i + 1].first <= b[j + 1].first);
        if (onA) {
            make({a[i].second, a[i + 1].second, b[j].second}, 0);
            ++i;
        } else {
            make({a[i].second, b[j + 1].second, b[j].second}, 1);
            ++j;
        }
    }
}

// The opening's span on the arc in the frame, the shorter way round.
void Span(const OutlineNode& o, double frameStart, double& from, double& to) {
    double a = o.gapAngle[0], b = o.gapAngle[1];
    if (AngleDiffCcw(a, b) > std::numbers::pi) std::swap(a, b);
    from = frameStart + AngleDiffCcw(frameStart, a);
    if (from - frameStart > std::numbers::pi) from -= TwoPi();
    to = from + AngleDiffCcw(a, b);
}

bool Overlap(const Side& a, const Side& b) {
    return !a.angles.empty() && !b.angles.empty() && a.angles.front() < b.angles.back() - GeomEpsilon &&
           b.angles.front() < a.angles.back() - GeomEpsilon;
}

// Where a raised side's top steps, along its chords: the angle in the
// side's frame, the point, and the heights before and after it.
struct ArcStep {
    double angle;
    Point3 at;
    double before, after;
};

// The height at the plan point `at` of the top's piece from u to v, run on
// along its line: `at` lies on the chord they lie on, near v.
double RunOn(const Point3& u, const Point3& v, const Point3& at) {
    const double length = Distance2d(u, v);
    if (length <= 10.0 * SharedTolerance) return v.z;
    return u.z + (v.z - u.z) * Distance2d(u, at) / length;
}

// The step moved onto a jamb of the side a hair from it, each height run
// on along its piece (from `before` to the step, from the step to
// `after`): the side's top steps at the jamb then, the contour's hair of
// piece beside it taken into its neighbour, and the riser stands where
// the side's edges are.
ArcStep AtJamb(const Side& side, const std::vector<double>& jambs, ArcStep step, const Point3& before,
               const Point3& after) {
    for (const double jamb : jambs) {
        const Point3 at = side.OnChord(jamb, 0.0);
        const double apart = Distance2d(at, step.at);
        if (apart <= GeomEpsilon || apart > 10.0 * SharedTolerance) continue;
        const Point3 up{step.at.x, step.at.y, step.before}, down{step.at.x, step.at.y, step.after};
        const double z = RunOn(before, up, at);
        return {jamb, {at.x, at.y, z}, z, RunOn(after, down, at)};
    }
    return step;
}

std::vector<ArcStep> ArcSteps(const Side& side, const PlaneTops& raised) {
    // The top over the whole side, chord after chord: a step may fall
    // inside a chord or at a station between two.
    std::vector<std::pair<double, Point3>> top;
    const Point3 c = side.face->arc.centre;
    for (std::size_t k = 0; k + 1 < side.angles.size(); ++k) {
        const Point3 p = side.At(side.angles[k], 0.0);
        for (const Point3& t : raised.Along(p, side.At(side.angles[k + 1], 0.0)))
            top.push_back({side.angles[k] + AngleDiffCcw(AngleTo(c, p), AngleTo(c, t)), t});
    }
    const std::vector<double> jambs =
        side.angles.empty() ? std::vector<double>{} : JambAngles(*side.face, side.angles.front());
    std::vector<ArcStep> out;
    for (std::size_t i = 1; i + 2 < top.size(); ++i) {
        const Point3 &a = top[i].second, &b = top[i + 1].second;
        if (Distance2d(a, b) > SharedTolerance || std::fabs(a.z - b.z) <= SharedTolerance) continue;
        out.push_back(AtJamb(side, jambs, {top[i].first, a, a.z, b.z}, top[i - 1].second, top[i + 2].second));
    }
    return out;
}

// The height of the side's top where the radius at `angle` crosses its
// chords, as the side's strip there runs it; `fallback` past the side's
// ends.
double TopAcross(const Side& side, double angle, const PlaneTops& raised, double fallback) {
    const std::vector<double>& a = side.angles;
    if (a.size() < 2 || angle < a.front() - GeomEpsilon || angle > a.back() + GeomEpsilon) return fallback;
    const auto it = std::upper_bound(a.begin(), a.end(), angle);
    const std::size_t k = std::clamp<std::size_t>(it - a.begin(), 1, a.size() - 1) - 1;
    const Point3 p = side.At(a[k], 0.0), q = side.At(a[k + 1], 0.0), at = side.OnChord(angle, 0.0);
    const std::vector<Point3> top = raised.Along(p, q);
    const double d = Distance2d(at, p);
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const double from = Distance2d(top[i], p), to = Distance2d(top[i + 1], p);
        if (to - from <= GeomEpsilon || d < from - SharedTolerance || d > to + SharedTolerance) continue;
        const double f = std::clamp((d - from) / (to - from), 0.0, 1.0);
        return top[i].z + f * (top[i + 1].z - top[i].z);
    }
    return fallback;
}

// The risers of a curved wall raised under planes while its tops stay
// open: each step of the inner side closed across to the outer side's step
// facing it (the same way up, within a few thicknesses, one to one). A
// step the other side does not make there (its top runs on at the height
// the step reaches, a pitch's eaves; or a slab's edge ending inside the
// wall) is closed by a triangle to that side's top, never standing over
// it: what reads the walls would take its corner for wall over that top.
// Its corner there falls on that side's strip line where the step comes a
// hair beside one.
void CloseArcRisers(const WallFace& face, const WallFace& partner, const ClosingSink& sink, double step,
                    const PlaneTops& raised) {
    const Side in = SideOf(face, step, 0.0, raised.Planes());
    if (in.angles.empty()) return;
    const Side out = SideOf(partner, step, in.angles.front(), raised.Planes());
    if (out.angles.empty()) return;
    const std::vector<ArcStep> inner = ArcSteps(in, raised), outer = ArcSteps(out, raised);
    // An outline crossing the wall aslant, as eaves along a curve's
    // chords do, steps the two sides some thicknesses apart.
    const double reach = (4.0 * (partner.arc.radius - face.arc.radius) + SharedTolerance) / face.arc.radius;
    const auto riser = [&](const ArcStep& a, const ArcStep* b, const Side& other) {
        const double aLow = std::min(a.before, a.after), aHigh = std::max(a.before, a.after);
        std::vector<Point3> c{{a.at.x, a.at.y, aLow}};
        if (b) {
            c.push_back({b->at.x, b->at.y, std::min(b->before, b->after)});
            c.push_back({b->at.x, b->at.y, std::max(b->before, b->after)});
        } else {
            const double at = other.NearStation(a.angle);
            c.push_back(other.OnChord(at, TopAcross(other, at, raised, (aLow + aHigh) / 2.0)));
        }
        c.push_back({a.at.x, a.at.y, aHigh});
        sink(c, c.front());
    };
    // Each step faces one step at most: two inner steps closed to one
    // outer step would cover its upright edge three times. Of the steps
    // the same way up within reach, the pair whose heights agree best
    // goes first (a contour crossing the wall puts both its steps between
    // the same two planes; another contour's step within reach rises
    // between others), then the nearer.
    struct Candidate {
        double mismatch, apart;
        std::size_t i, k;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < inner.size(); ++i)
        for (std::size_t k = 0; k < outer.size(); ++k) {
            const ArcStep &a = inner[i], &b = outer[k];
            const double apart = std::fabs(b.angle - a.angle);
            if ((b.after > b.before) != (a.after > a.before) || apart > reach) continue;
            candidates.push_back(
                {std::fabs(a.before - b.before) + std::fabs(a.after - b.after), apart, i, k});
        }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return std::tie(x.mismatch, x.apart) < std::tie(y.mismatch, y.apart);
    });
    std::vector<std::size_t> facing(inner.size(), outer.size());
    std::vector<bool> used(outer.size(), false);
    for (const Candidate& c : candidates)
        if (facing[c.i] == outer.size() && !used[c.k]) facing[c.i] = c.k, used[c.k] = true;
    for (std::size_t i = 0; i < inner.size(); ++i)
        riser(inner[i], facing[i] < outer.size() ? &outer[facing[i]] : nullptr, out);
    for (std::size_t k = 0; k < outer.size(); ++k)
        if (!used[k]) riser(outer[k], nullptr, in);
}

}  // namespace

void ArcSideHeights(const WallFace& face, double elevation, double height, double& bottom, double& top) {
    bottom = elevation, top = elevation + height;
    if (face.arcEdges) bottom = face.arcEdges->bottomZ, top = face.arcEdges->topZ;
}

const WallFace* ArcWallPartner(const CFACCIATE& graph, const WallFace& face) {
    const WallFace* best = nullptr;
    // A step fine enough that the spans are the arcs', not the strips'.
    const Side self = SideOf(face, face.arc.radius / 8.0, 0.0);
    for (const WallFace* f = graph.faces; f; f = f->next) {
        if (f == &face || !f->isArc() || Distance2d(f->arc.centre, face.arc.centre) > SharedTolerance)
            continue;
        const double dr = std::fabs(f->arc.radius - face.arc.radius);
        if (dr <= SharedTolerance || (best && dr >= std::fabs(best->arc.radius - face.arc.radius))) continue;
        const Side other = SideOf(*f, f->arc.radius / 8.0, self.angles.empty() ? 0.0 : self.angles.front());
        if (Overlap(self, other)) best = f;
    }
    return best;
}

void CloseArcOpenings(const WallFace& face, const WallFace& partner, const std::string& layer, double step,
                      double bottom, double top, const SlabPlaneRec* raised) {
    if (face.arc.radius >= partner.arc.radius) return;
    // A jamb's corner lies on the chord the side's strip lines make, which
    // a contour crossing beside a line may have joined.
    const Side in = SideOf(face, step, 0.0, raised);
    if (in.angles.empty()) return;
    const Side out = SideOf(partner, step, in.angles.front(), raised);
    if (out.angles.empty()) return;
    std::vector<const OutlineNode*> done;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        const OutlineNode* o = l->outline;
        if (!o || o->kind != OutlineKind::ArcWallOpening) continue;
        if (std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        double from, to, zmin, zmax;
        Span(*o, in.angles.front(), from, to);
        OpeningRange(*o, zmin, zmax);
        // An opening over or under the wall leaves it whole.
        if (zmin >= top - SharedTolerance) continue;
        zmin = std::max(zmin, bottom);
        if (!raised) zmax = std::min(zmax, top);
        if (zmax - zmin <= SharedTolerance || to - from <= GeomEpsilon) continue;
        for (const double at : {from, to}) {
            if (at <= in.angles.front() + GeomEpsilon || at >= in.angles.back() - GeomEpsilon) continue;
            MakeClosingFace(
                layer,
                {in.OnChord(at, zmin), out.OnChord(at, zmin), out.OnChord(at, zmax), in.OnChord(at, zmax)},
                in.At(at, zmin));
        }
        const double a = std::max(from, in.angles.front()), b = std::min(to, in.angles.back());
        for (const double z : {zmin, zmax}) {
            if (z <= bottom + SharedTolerance || (!raised && z >= top - SharedTolerance)) continue;
            Band(Drawn(layer), in.Between(a, b, z), out.Between(a, b, z), in.At(a, zmin));
        }
    }
}

void CloseArcSide(const WallClosing& ends, const CFACCIATE& graph, const WallFace& face,
                  const std::string& layer, double step, double bottom, double top, const PlaneTops* raised) {
    if (top - bottom <= SharedTolerance) return;
    if (const WallFace* partner = ArcWallPartner(graph, face)) {
        CloseArcOpenings(face, *partner, layer, step, bottom, top, raised ? raised->Planes() : nullptr);
        if (raised && SettingInt(SetupVar::CHIUSURA_SUP) == 0 && face.arc.radius < partner->arc.radius)
            CloseArcRisers(face, *partner, Drawn(layer), step, *raised);
    }
    const Point3 a = face.firstPoint(), b = face.lastPoint();
    ends.Close(face, layer, {{a.x, a.y, bottom}, {a.x, a.y, top}, {b.x, b.y, bottom}, {b.x, b.y, top}},
               raised);
}

namespace {

// The curved walls of the graph, each by its inner side and its outer one.
std::vector<std::pair<const WallFace*, const WallFace*>> ArcWalls(const CFACCIATE& graph) {
    std::vector<std::pair<const WallFace*, const WallFace*>> walls;
    for (const WallFace* f = graph.faces; f; f = f->next) {
        if (!f->isArc()) continue;
        const WallFace* partner = ArcWallPartner(graph, *f);
        if (partner && f->arc.radius < partner->arc.radius) walls.push_back({f, partner});
    }
    return walls;
}

// Where the sides' strips put their jambs.
std::vector<Point3> JambPoints(const std::vector<const Side*>& sides) {
    std::vector<Point3> out;
    for (const Side* side : sides)
        for (const double jamb : JambAngles(*side->face, side->angles.front()))
            out.push_back(side->OnChord(jamb, 0.0));
    return out;
}

// The top and the foot of the curved wall between `face` (its inner side)
// and `partner`, each face handed to `sink`; the top on `raised` when
// given. `planes`: those the floor's walls were raised under.
void ArcWallCapsOf(const WallFace& face, const WallFace& partner, double step, double elevation,
                   double height, PlaneTops* raised, const ClosingSink& sink, const SlabPlaneRec* planes) {
    // The graph read back knows which sides were made under the planes.
    const Side in = SideOf(face, step, 0.0, ArcSideUnderPlanes(face) ? planes : nullptr);
    if (in.angles.empty()) return;
    const Side out = SideOf(partner, step, in.angles.front(), ArcSideUnderPlanes(partner) ? planes : nullptr);
    if (out.angles.empty()) return;
    if (raised) raised->Jambs(JambPoints({&in, &out}));
    double bottom, top;
    ArcSideHeights(face, elevation, height, bottom, top);
    // The spans of the openings that leave no foot, and of those that
    // reach the top.
    std::vector<std::pair<double, double>> feet, heads;
    for (const OutlineLink* l = face.outlineLinks; l; l = l->next) {
        const OutlineNode* o = l->outline;
        if (!o || o->kind != OutlineKind::ArcWallOpening) continue;
        double from, to, zmin, zmax;
        Span(*o, in.angles.front(), from, to);
        OpeningRange(*o, zmin, zmax);
        if (zmin >= top - SharedTolerance || zmax <= bottom + SharedTolerance) continue;
        if (zmin <= bottom + SharedTolerance) feet.push_back({from, to});
        if (zmax >= top - SharedTolerance) heads.push_back({from, to});
    }
    // The wall's own ends are where each side stops; a gap's ends
    // where the radius crosses the outer side.
    auto band = [&](double z, double a, double b, PlaneTops* on) {
        const double oa = a <= in.angles.front() + GeomEpsilon ? out.angles.front() : a;
        const double ob = b >= in.angles.back() - GeomEpsilon ? out.angles.back() : b;
        // Its record stands inside the wall, between the sides: a side
        // made again alone takes the faces standing on it, not the cap.
        Point3 foot =
            PolarPoint(face.arc.centre, (a + b) / 2.0, (face.arc.radius + partner.arc.radius) / 2.0);
        foot.z = z;
        Band(sink, in.Between(a, b, z), out.Between(oa, ob, z), foot, on);
    };
    // A cap at z along the side, broken at the gaps.
    auto cap = [&](double z, std::vector<std::pair<double, double>>& gaps, PlaneTops* on) {
        std::sort(gaps.begin(), gaps.end());
        double from = in.angles.front();
        for (const auto& [a, b] : gaps) {
            if (a > from + GeomEpsilon) band(z, from, a, on);
            from = std::max(from, b);
        }
        if (in.angles.back() > from + GeomEpsilon) band(z, from, in.angles.back(), on);
    };
    // Under planes the top runs over the openings (their heads stay
    // below it).
    std::vector<std::pair<double, double>> none;
    cap(top, raised ? none : heads, raised);
    cap(bottom, feet, nullptr);
    if (raised) raised->Jambs({});
}

}  // namespace

void ArcWallCaps(const CFACCIATE& graph, const std::string& layer, double step, double elevation,
                 double height, PlaneTops* raised) {
    for (const auto& [in, out] : ArcWalls(graph))
        ArcWallCapsOf(*in, *out, step, elevation, height, raised, Drawn(layer),
                      raised ? raised->Planes() : nullptr);
}

bool ArcSideUnderPlanes(const WallFace& face) {
    if (!face.isArc() || face.auto3DType != 2) return false;
    for (const FaceEdge* e = face.arcEdges; e; e = e->next)
        if (e->extraReal != 0.0) return false;
    return true;
}

void ArcWallCaps(const CFACCIATE& graph, double step, double elevation, double height, PlaneTops* raised,
                 const PlaneTops::FaceMaker& make, const PlaneTops::FaceMaker& makeRiser) {
    // A triangle goes as a quad repeating its first corner, as the raised
    // tops hand theirs.
    const auto asQuads = [](const PlaneTops::FaceMaker& to) -> ClosingSink {
        return [&to](const std::vector<Point3>& c, const Point3&) {
            if (c.size() == 3)
                to({c[0], c[1], c[2], c[0]});
            else if (c.size() == 4)
                to(c);
        };
    };
    const ClosingSink sink = asQuads(make);
    const ClosingSink riserSink = asQuads(makeRiser);
    const ClosingSink* risers = makeRiser ? &riserSink : nullptr;
    for (const auto& [in, out] : ArcWalls(graph)) {
        PlaneTops* on = raised && ArcSideUnderPlanes(*in) && ArcSideUnderPlanes(*out) ? raised : nullptr;
        ArcWallCapsOf(*in, *out, step, elevation, height, on, sink, raised ? raised->Planes() : nullptr);
        if (on && SettingInt(SetupVar::CHIUSURA_SUP) == 0 && risers)
            CloseArcRisers(*in, *out, *risers, step, *on);
    }
}
