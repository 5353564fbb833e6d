// Whether the module's own model of a command house is closed
// (closed_model.h): every solid's faces, the walls' loose faces as one
// solid. The walls may stand open only where the house lets them: at their
// top and foot while the switch that closes them is off, and those of walls
// thicker than the largest wall thickness when the 3D command said so, as
// may the steps of raised sides it named while the switch is off.
// Jambs, sills, heads and free ends close whatever the switch.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/db/dbinsert.h"
#include "host/db/dbobjptr.h"
#include "tests/visual/closed_model.h"
#include "tests/visual/command_house.h"

namespace cmdhouse {

// The z range an upright face spans over the plan point p (within `reach` of
// its run); false when it does not stand there or is not upright.
inline bool SpanAt(const closed_model::Quad& f, const Point3& p, double& lo, double& hi,
                   double reach = 0.01) {
    double ax = 0.0, ay = 0.0, len = 0.0;
    for (const Point3& c : f) {
        const double d = std::hypot(c.x - f[0].x, c.y - f[0].y);
        if (d > len) len = d, ax = (c.x - f[0].x) / d, ay = (c.y - f[0].y) / d;
    }
    if (len < 1e-6) return false;
    for (const Point3& c : f)
        if (std::fabs(-ay * (c.x - f[0].x) + ax * (c.y - f[0].y)) > 1e-6) return false;
    if (std::fabs(-ay * (p.x - f[0].x) + ax * (p.y - f[0].y)) > reach) return false;
    const double t = ax * (p.x - f[0].x) + ay * (p.y - f[0].y);
    lo = 1e300, hi = -1e300;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point3 &a = f[k], &b = f[(k + 1) % 4];
        const double ta = ax * (a.x - f[0].x) + ay * (a.y - f[0].y),
                     tb = ax * (b.x - f[0].x) + ay * (b.y - f[0].y);
        if (t < std::min(ta, tb) - reach || t > std::max(ta, tb) + reach) continue;
        if (std::fabs(tb - ta) < 1e-9) {
            lo = std::min({lo, a.z, b.z}), hi = std::max({hi, a.z, b.z});
            continue;
        }
        const double z = a.z + std::clamp((t - ta) / (tb - ta), 0.0, 1.0) * (b.z - a.z);
        lo = std::min(lo, z), hi = std::max(hi, z);
    }
    return lo <= hi;
}

// Whether the upright face's plan line holds the whole edge (both ends
// within `reach` of it): only such a face goes on over or under the edge.
// A face crossing the edge's line lies within reach of its middle alone
// where the crossing falls there (a jamb from a hair off a corner little
// off square runs across the crossing wall's outer face).
inline bool HoldsInPlan(const closed_model::Quad& f, const closed_model::OpenEdge& e, double reach) {
    const Point3* far = &f[0];
    for (const Point3& c : f)
        if (Distance2d(c, f[0]) > Distance2d(*far, f[0])) far = &c;
    return PlanDistanceToLine(e.a, f[0], *far) <= reach && PlanDistanceToLine(e.b, f[0], *far) <= reach;
}

// An open edge that runs along the top or the foot of the walls: not
// upright, with no wall face over it (or under it) at all, or none right
// over (under) it at a storey's level, `storey` apart (a lintel's top
// under the doorway of the storey above), or a top with nothing over it
// up to the next storey's walls (a wall stopping under its slab, the
// storey above perhaps holding an opening over it there, or under a lower
// roof's pitch reaching in under the storey above, sloping). A sill left
// open under a window's void is neither: the lintel stands over it.
inline bool TopOrFoot(const closed_model::OpenEdge& e, const std::vector<closed_model::Quad>& walls,
                      double storey) {
    const double plan = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
    if (plan < 0.01) return false;
    const Point3 m{(e.a.x + e.b.x) / 2.0, (e.a.y + e.b.y) / 2.0, (e.a.z + e.b.z) / 2.0};
    // Within half the edge's length of its middle: a face standing at
    // one of its ends (a riser where the top steps, the next piece of a
    // sloped top) is not over or under it, however short the edge.
    const double reach = std::min(0.01, plan / 4.0);
    bool over = false, under = false, rightOver = false, rightUnder = false;
    double firstOver = 1e300;
    for (const closed_model::Quad& f : walls) {
        double lo, hi;
        if (!SpanAt(f, m, lo, hi, reach)) continue;
        over = over || hi > m.z + 1e-3;
        under = under || lo < m.z - 1e-3;
        const bool holds = HoldsInPlan(f, e, reach);
        rightOver = rightOver || (holds && hi > m.z + 1e-3 && lo < m.z + 1e-3);
        rightUnder = rightUnder || (holds && lo < m.z - 1e-3 && hi > m.z - 1e-3);
        if (lo > m.z + 1e-3) firstOver = std::min(firstOver, lo);
    }
    const auto atStorey = [&](double z) { return std::fabs(z - storey * std::round(z / storey)) < 1e-3; };
    const bool flat = std::fabs(e.a.z - e.b.z) < 1e-6;
    const bool level = flat && atStorey(m.z);
    // Nothing of the walls from the edge up to the next storey's line (the
    // slab's band, an opening of the storey above standing on it).
    const bool clearToStorey = firstOver >= storey * std::ceil(m.z / storey - 1e-9) - 1e-3;
    const bool underStorey = rightUnder && !rightOver && clearToStorey;
    return !over || !under || underStorey || (level && (!rightOver || !rightUnder));
}

// Whether the plan point lies on the flat face's plan or within 0.01 of it.
inline bool OnFlat(const closed_model::Quad& f, const Point3& p) {
    std::vector<P> ring;
    for (const Point3& c : f)
        if (ring.empty() || Len(P{c.x, c.y} - ring.back()) > 1e-9) ring.push_back({c.x, c.y});
    if (ring.size() > 1 && Len(ring.front() - ring.back()) <= 1e-9) ring.pop_back();
    if (InRing(ring, {p.x, p.y})) return true;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const P a = ring[k], d = ring[(k + 1) % ring.size()] - a, q = P{p.x, p.y} - a;
        const double t = Dot(d, d) > 0.0 ? std::clamp(Dot(q, d) / Dot(d, d), 0.0, 1.0) : 0.0;
        if (Len(q - t * d) <= 0.01) return true;
    }
    return false;
}

// An open edge on an opening's head (a girder's notch flush with a jamb,
// or a hair of wall beside it, the notch's foot held at the head across
// the wall where the girder's foot comes lower): a face stands right over
// it, the head's flat face runs under both its ends, and whatever stands
// under it in its plane (the jamb, the hair's own face) ends at the head.
// Between head and edge the lintel stands, wall on both sides of the
// jamb's line, so the edge is the top's; TopOrFoot, which takes a face
// under an edge for a wall's side going on below it, cannot tell.
inline bool TopOverHead(const closed_model::OpenEdge& e, const std::vector<closed_model::Quad>& walls) {
    const double plan = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
    // Upright: a step's. A flat edge may be a hair long in plan.
    if (plan < 0.01 && (plan < 1e-6 || std::fabs(e.a.z - e.b.z) >= 1e-6)) return false;
    const double low = std::min(e.a.z, e.b.z);
    double head = -1e300;
    for (const closed_model::Quad& f : walls) {
        const bool flat =
            std::all_of(f.begin(), f.end(), [&f](const Point3& c) { return std::fabs(c.z - f[0].z) < 1e-6; });
        if (flat && f[0].z <= low + 1e-3 && OnFlat(f, e.a) && OnFlat(f, e.b)) head = std::max(head, f[0].z);
    }
    if (head < -1e299) return false;
    const Point3 m{(e.a.x + e.b.x) / 2.0, (e.a.y + e.b.y) / 2.0, (e.a.z + e.b.z) / 2.0};
    bool rightOver = false;
    for (const closed_model::Quad& f : walls) {
        double lo, hi;
        if (!SpanAt(f, m, lo, hi)) continue;
        if (lo < m.z - 1e-3 && hi > head + 1e-3) return false;
        rightOver = rightOver || (hi > m.z + 1e-3 && lo < m.z + 1e-3);
    }
    return rightOver;
}

// An upright open edge where a side's top steps (raised round a girder):
// no wall face runs on over its upper end (the storey above's wall may
// start there). It belongs to the top, open where the wall gets none.
inline bool StepOfTop(const closed_model::OpenEdge& e, const std::vector<closed_model::Quad>& walls) {
    if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) >= 0.01) return false;
    const Point3 m{(e.a.x + e.b.x) / 2.0, (e.a.y + e.b.y) / 2.0, 0.0};
    const double top = std::max(e.a.z, e.b.z);
    for (const closed_model::Quad& f : walls) {
        double lo, hi;
        if (SpanAt(f, m, lo, hi) && hi > top + 1e-3 && lo < top - 1e-3) return false;
    }
    return true;
}

// A flat open edge where another wall joins one too thick for a top (a
// partition's top meeting it, both raised under a slab): no face stands
// right over or right under it, the two bodies meeting below it, and
// nothing of the walls rises from it up to the storey's line. It belongs
// to the thick wall's top, open where that wall gets none.
inline bool TopAtJoint(const closed_model::OpenEdge& e, const std::vector<closed_model::Quad>& walls,
                       double storey) {
    if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) < 0.01 || std::fabs(e.a.z - e.b.z) >= 1e-6) return false;
    const Point3 m{(e.a.x + e.b.x) / 2.0, (e.a.y + e.b.y) / 2.0, e.a.z};
    double firstOver = 1e300;
    for (const closed_model::Quad& f : walls) {
        double lo, hi;
        if (!SpanAt(f, m, lo, hi)) continue;
        if (lo < m.z + 1e-3 && hi > m.z - 1e-3) return false;
        if (lo > m.z + 1e-3) firstOver = std::min(firstOver, lo);
    }
    return firstOver >= storey * std::ceil(m.z / storey - 1e-9) - 1e-3;
}

// A flat open edge a hair long in plan with the top stepping up at both
// its ends: the floor of a notch narrower than the tests above can read (a
// girder's side crossing a side a hair before its end). Their plan
// tolerance takes it for upright and the risers at its ends for faces
// standing right over it; it belongs to the top, open where the wall gets
// none, as the steps rising from it do.
inline bool FloorOfHairNotch(const closed_model::OpenEdge& e, const std::vector<closed_model::OpenEdge>& open,
                             const std::vector<closed_model::Quad>& walls) {
    const double plan = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
    if (plan < 1e-6 || plan >= 0.01 || std::fabs(e.a.z - e.b.z) >= 1e-6) return false;
    const auto stepRises = [&](const Point3& p) {
        return std::any_of(open.begin(), open.end(), [&](const closed_model::OpenEdge& o) {
            if (std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) >= 1e-6) return false;
            const Point3& low = o.a.z < o.b.z ? o.a : o.b;
            return std::hypot(low.x - p.x, low.y - p.y) < 1e-3 && std::fabs(low.z - p.z) < 1e-3 &&
                   std::fabs(o.a.z - o.b.z) > 1e-3 && StepOfTop(o, walls);
        });
    };
    return stepRises(e.a) && stepRises(e.b);
}

// In the band between a ring's outer and inner faces, a unit either way.
inline bool InWalls(const std::pair<std::vector<P>, std::vector<P>>& ring, const Point3& p) {
    const P at{p.x, p.y};
    return InRing(Offset(ring.first, -1.0), at) && !InRing(Offset(ring.second, 1.0), at);
}

// The steps of raised sides the 3D command named as left open ("uskok przy
// x,y (low do high)"), each as its plan point and heights.
struct NamedStep {
    double x, y, low, high;
};
inline std::vector<NamedStep> NamedSteps(const std::string& transcript) {
    std::vector<NamedStep> out;
    const std::string mark = "uskok przy ";
    for (std::size_t at = transcript.find(mark); at != std::string::npos;
         at = transcript.find(mark, at + 1)) {
        NamedStep step{};
        if (std::sscanf(transcript.c_str() + at + mark.size(), "%lf,%lf (%lf do %lf)", &step.x, &step.y,
                        &step.low, &step.high) == 4)
            out.push_back(step);
    }
    return out;
}

// An upright open edge standing at a named step, within its heights.
inline bool AtNamedStep(const closed_model::OpenEdge& e, const std::vector<NamedStep>& steps) {
    if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) >= 0.01) return false;
    return std::any_of(steps.begin(), steps.end(), [&](const NamedStep& s) {
        return std::hypot(e.a.x - s.x, e.a.y - s.y) < 1e-3 && std::min(e.a.z, e.b.z) > s.low - 1e-3 &&
               std::max(e.a.z, e.b.z) < s.high + 1e-3;
    });
}

// Every solid's open edges, one line each with their count and length;
// empty when all close. `told`: the 3D command named the walls too thick
// to be closed; `steps`: the raised sides' steps it named as left open.
inline std::string OpenSolids(const Script& s, const std::vector<ZcDbObjectId>& modelSpace, bool told,
                              const std::vector<NamedStep>& steps = {}) {
    std::map<std::string, std::vector<closed_model::Quad>> solids;
    std::map<std::string, std::string> refs;
    for (const ZcDbObjectId& id : modelSpace) {
        ZcDbObjectPointer<ZcDbBlockReference> ref(id, ZcDb::kForRead);
        if (ref.openStatus() == Zcad::eOk) refs[ref->handle().ascii()] = ref->layer();
    }
    for (const closed_model::DrawnFace& f : closed_model::DrawingFaces(modelSpace)) {
        const bool wall =
            f.layer.find("3DWALLS") != std::string::npos || f.layer.find("3DOPENINGS") != std::string::npos;
        const auto ref = refs.find(f.owner);
        solids[wall ? "walls" : ref != refs.end() ? ref->second + " " + f.owner : f.layer].push_back(f.c);
    }
    std::string out;
    for (const auto& solid : solids) {
        const std::string& name = solid.first;
        const std::vector<closed_model::Quad>& faces = solid.second;
        // Door leaves and panes are sheets, not solids.
        if (name.find("OPENINGS_") != std::string::npos || name.find("2DOBJ") != std::string::npos) continue;
        std::vector<closed_model::OpenEdge> open = closed_model::OpenEdges(faces);
        const std::vector<closed_model::OpenEdge> found = open;
        if (name == "walls")
            std::erase_if(open, [&](const closed_model::OpenEdge& e) {
                const Point3 m{(e.a.x + e.b.x) / 2.0, (e.a.y + e.b.y) / 2.0, 0.0};
                // An edge from the band belongs to the wall too: by an acute
                // corner the prism a door's gap closes past the crossing
                // wall's outer face stands out of the band, its foot's edges
                // running from the wall's face.
                const bool thick =
                    told && std::any_of(s.tooThick.begin(), s.tooThick.end(), [&](const auto& ring) {
                        return InWalls(ring, m) || InWalls(ring, e.a) || InWalls(ring, e.b);
                    });
                if (!TopOrFoot(e, faces, s.storey) && !TopOverHead(e, faces))
                    return (thick && (StepOfTop(e, faces) || TopAtJoint(e, faces, s.storey) ||
                                      FloorOfHairNotch(e, found, faces))) ||
                           (!s.wallsClosed && AtNamedStep(e, steps));
                return !s.wallsClosed || thick;
            });
        if (open.empty()) continue;
        double length = 0.0;
        for (const closed_model::OpenEdge& e : open) length += closed_model::detail::Dist(e.a, e.b);
        char total[64];
        std::snprintf(total, sizeof total, " (%.0f units)", length);
        out += "  open " + name + total + ": " + closed_model::Describe(open, 6) + "\n";
    }
    return out;
}

}  // namespace cmdhouse
