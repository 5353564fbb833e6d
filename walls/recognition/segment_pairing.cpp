// Pairing the chain's segments into walls, strongest wall type first: a
// segment pairs with the parallel one of its type within the wall distance
// that overlaps it most. The lines carry no side, so a partition standing
// along a wall within that distance offers its faces to the wall's inner
// face too; a face is never paired across another face, nor with a face
// that overlaps a face on its far side clearly more (the two then face
// each other across a room), nor, where both have a face behind them
// overlapping them as much, with the one across a gap wider than the
// nearer of those faces stands, or across any gap when those faces have
// no face beyond them to pair with.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/module_state.h"
#include "walls/recognition/defmuri.h"
#include "walls/recognition/segment_grid.h"

namespace {

constexpr double kLeastParallelCos = 0.93;

double Length2d(const WallSegment& s) {
    return Distance2d(s.start, s.end);
}

// The overlap of o with s, or a negative number when o does not qualify.
bool Overlap(const DEFMURI& set, const WallSegment& s, double sLength, const WallSegment& o, double sRect,
             double& overlap) {
    if (o.typeIndex != s.typeIndex || SegmentRectangleId(o) != sRect) return false;
    const double oLength = Length2d(o);
    if (oLength < GeomEpsilon) return false;
    const double cosine =
        ((s.end.x - s.start.x) * (o.end.x - o.start.x) + (s.end.y - s.start.y) * (o.end.y - o.start.y)) /
        (sLength * oLength);
    if (std::fabs(cosine) < kLeastParallelCos) return false;
    Point3 f1, f2;
    PerpendicularFoot(o.start, s.start, s.end, f1);
    PerpendicularFoot(o.end, s.start, s.end, f2);
    // A wall exactly the largest thickness is one: its faces' distance,
    // read off mitred corners, may round a hair past it.
    const double reach = set.wallDistance + SharedTolerance;
    if (Distance2d(o.start, f1) > reach || Distance2d(o.end, f2) > reach) return false;
    Point3 extent[2];
    CollinearSegmentsExtent(s.start, s.end, f1, f2, extent);
    overlap = sLength + Distance2d(f1, f2) - Distance2d(extent[0], extent[1]);
    return true;
}

// A candidate partner of s seen from s: its signed distance across s's
// line where it covers s, the stretch of s (from s's start) its overlap
// covers, and its ends in s's frame (along, across), by which a face
// aslant to s stands at its own distance over each stretch.
struct Candidate {
    WallSegment* segment;
    double overlap, across, from, to;
    double startAlong, startAcross, endAlong, endAcross;
};

// How far across s's line c's face stands at `along` on s. Faces paired
// are near parallel, so their ends never share an along.
double AcrossAt(const Candidate& c, double along) {
    if (std::fabs(c.endAlong - c.startAlong) < GeomEpsilon) return c.across;
    return c.startAcross +
           (c.endAcross - c.startAcross) * (along - c.startAlong) / (c.endAlong - c.startAlong);
}

// A face aslant to s and running far past it is measured in the middle of
// the stretch it covers: at its own middle, past s's end, it may stand
// on the other side of s's line from where it faces s.
Candidate Across(const WallSegment& s, double sLength, WallSegment* o, double overlap) {
    const double ux = (s.end.x - s.start.x) / sLength, uy = (s.end.y - s.start.y) / sLength;
    auto along = [&](const Point3& p) { return (p.x - s.start.x) * ux + (p.y - s.start.y) * uy; };
    auto across = [&](const Point3& p) { return ux * (p.y - s.start.y) - uy * (p.x - s.start.x); };
    const Point3 middle{0.5 * (o->start.x + o->end.x), 0.5 * (o->start.y + o->end.y), 0.0};
    const double a = along(o->start), b = along(o->end);
    Candidate c{o,
                overlap,
                across(middle),
                std::max(std::min(a, b), 0.0),
                std::min(std::max(a, b), sLength),
                a,
                across(o->start),
                b,
                across(o->end)};
    if (c.to - c.from > SharedTolerance) c.across = AcrossAt(c, 0.5 * (c.from + c.to));
    return c;
}

// Whether another candidate's face stands between s and c over the stretch
// they share: c faces s across that face, as a wall's inner face faces a
// partition's far face across its near one, and is no side of s's wall.
// The two are compared in the middle of that stretch, not at their own
// middles: a long face aslant to a short s would seem, at its middle far
// past s's end, nearer than one that stands between them all along s.
bool Shadowed(const std::vector<Candidate>& candidates, const Candidate& c) {
    for (const Candidate& u : candidates) {
        if (u.segment == c.segment) continue;
        const double from = std::max(u.from, c.from), to = std::min(u.to, c.to);
        if (to - from <= SharedTolerance) continue;
        const double middle = 0.5 * (from + to);
        const double uAcross = AcrossAt(u, middle), cAcross = AcrossAt(c, middle);
        if (uAcross * cAcross > 0.0 && std::fabs(uAcross) > SharedTolerance &&
            std::fabs(uAcross) < std::fabs(cAcross) - SharedTolerance)
            return true;
    }
    return false;
}

// The partner of s in the set's chain with its overlap: the face of most
// overlap, none standing between (later ones win a tie), when it overlaps
// s by more than the wall distance.
std::optional<Candidate> BestPartner(const DEFMURI& set, WallSegment* s) {
    const double sLength = Length2d(*s);
    if (sLength < GeomEpsilon) return std::nullopt;
    const double sRect = SegmentRectangleId(*s);
    std::vector<Candidate> candidates;
    auto consider = [&](WallSegment* o) {
        double overlap = 0.0;
        if (o != s && Overlap(set, *s, sLength, *o, sRect, overlap))
            candidates.push_back(Across(*s, sLength, o, overlap));
    };
    if (set.grid()) {
        // Only a segment reaching into the strip around s can overlap it by
        // more than the wall distance; the grid gives them in chain order.
        for (WallSegment* o : set.grid()->Near(*s, set.wallDistance + 1.0)) consider(o);
    } else {
        for (WallSegment* o = set.segments; o; o = o->next) consider(o);
    }
    std::optional<Candidate> best;
    for (const Candidate& c : candidates)
        if ((!best || c.overlap >= best->overlap) && !Shadowed(candidates, c)) best = c;
    if (best && best->overlap > set.wallDistance) return best;
    return std::nullopt;
}

// The nearest face on s's side away from p that overlaps s at least as
// much as p does, with how far across s it and p stand.
struct FaceBehind {
    WallSegment* face;
    double across, partnerAcross;
};

std::optional<FaceBehind> Behind(const DEFMURI& set, WallSegment* s, WallSegment* p) {
    const double sLength = Length2d(*s);
    const double sRect = SegmentRectangleId(*s);
    double pOverlap = 0.0;
    if (sLength < GeomEpsilon || !Overlap(set, *s, sLength, *p, sRect, pOverlap)) return std::nullopt;
    const double pAcross = Across(*s, sLength, p, pOverlap).across;
    std::optional<FaceBehind> nearest;
    auto consider = [&](WallSegment* o) {
        double overlap = 0.0;
        if (o == s || o == p || !Overlap(set, *s, sLength, *o, sRect, overlap)) return;
        const double across = Across(*s, sLength, o, overlap).across;
        if (across * pAcross < 0.0 && std::fabs(across) > SharedTolerance &&
            overlap >= pOverlap - SharedTolerance && (!nearest || std::fabs(across) < nearest->across))
            nearest = FaceBehind{o, std::fabs(across), std::fabs(pAcross)};
    };
    if (set.grid()) {
        for (WallSegment* o : set.grid()->Near(*s, set.wallDistance + 1.0)) consider(o);
    } else {
        for (WallSegment* o = set.segments; o; o = o->next) consider(o);
    }
    return nearest;
}

// Whether f has a face on its side away from g that overlaps it by more
// than the wall distance: one f could pair with instead of g.
bool PartnerBeyond(const DEFMURI& set, WallSegment* f, WallSegment* g) {
    const double fLength = Length2d(*f);
    const double fRect = SegmentRectangleId(*f);
    double gOverlap = 0.0;
    if (fLength < GeomEpsilon || !Overlap(set, *f, fLength, *g, fRect, gOverlap)) return false;
    const double gAcross = Across(*f, fLength, g, gOverlap).across;
    bool found = false;
    auto consider = [&](WallSegment* o) {
        double overlap = 0.0;
        if (found || o == f || o == g || !Overlap(set, *f, fLength, *o, fRect, overlap)) return;
        const double across = Across(*f, fLength, o, overlap).across;
        found = across * gAcross < 0.0 && std::fabs(across) > SharedTolerance && overlap > set.wallDistance;
    };
    if (set.grid()) {
        for (WallSegment* o : set.grid()->Near(*f, set.wallDistance + 1.0)) consider(o);
    } else {
        for (WallSegment* o = set.segments; o; o = o->next) consider(o);
    }
    return found;
}

// The pair to make for s and its partner p: when p overlaps a face on its
// far side clearly more than s, s faces p across a room (a partition's face
// beside a wall's inner face) and p's wall is p and that face, as had p
// come first in the chain. Where that face stands farther from p than s
// does, "clearly" is by more than s and p stand apart: a wall's end aslant
// to it (at 45 degrees or steeper) leaves one face running past the other
// by up to the wall's thickness, and the longer face then overlaps a face
// across the room by that much more than its own partner.
std::pair<WallSegment*, WallSegment*> PairFor(const DEFMURI& set, WallSegment* s, WallSegment* p) {
    const std::optional<Candidate> back = BestPartner(set, p);
    if (!back) return {s, p};
    // Faces behind both overlapping them as much (a partition standing
    // within the wall distance of a wall's inner face, the faces
    // overlapping each other whole, which of them wins by overlap being a
    // matter of rounding), one nearer than the two stand apart: s and p
    // face each other across a room, and the nearer face behind is a side
    // of the same wall.
    // The same holds however narrow the gap between s and p when neither
    // face behind has a face of its own beyond it: pairing s with p would
    // leave both alone (an annex's two arms, the gap between them narrower
    // than the arms, closed by the wall the arms end on).
    const std::optional<FaceBehind> bs = Behind(set, s, p), bp = Behind(set, p, s);
    if (bs && bp &&
        (std::min(bs->across, bp->across) < bs->partnerAcross - SharedTolerance ||
         (!PartnerBeyond(set, bs->face, s) && !PartnerBeyond(set, bp->face, p))))
        return bs->across <= bp->across ? std::pair{s, bs->face} : std::pair{p, bp->face};
    if (back->segment == s) return {s, p};
    const double pLength = Length2d(*p);
    double overlap = 0.0;
    if (!Overlap(set, *p, pLength, *s, SegmentRectangleId(*p), overlap)) return {s, p};
    const Candidate toS = Across(*p, pLength, s, overlap);
    const double apart = std::fabs(toS.across);
    const double clearly = std::fabs(back->across) < apart ? SharedTolerance : apart;
    if (toS.across * back->across < 0.0 && back->overlap > overlap + clearly) return {p, back->segment};
    return {s, p};
}

}  // namespace

WallSegment* FindSegmentPartner(DEFMURI* set, WallSegment* s) {
    const std::optional<Candidate> best = BestPartner(*set, s);
    return best ? best->segment : nullptr;
}

void DEFMURI::PairSegments(bool resolveCrossings) {
    if (useGrid) {
        double total = 0.0;
        int n = 0;
        std::int64_t order = 0;
        for (WallSegment* s = segments; s; s = s->next, ++n) {
            total += Length2d(*s);
            s->order = order++;
        }
        m_headOrder = 0;
        m_tailOrder = order;
        const double mean = n ? total / n : 1.0;
        m_grid = std::make_unique<SegmentGrid>(std::max({4.0 * wallDistance, mean, 1.0}));
        for (WallSegment* s = segments; s; s = s->next) m_grid->Insert(s);
        ++chainVersion;
    }
    for (std::int32_t t = maxTypeIndex; t >= 0; --t) {
        bool made = true;
        while (made) {
            made = false;
            for (WallSegment* s = segments; s; s = s->next) {
                if (s->typeIndex != t) continue;
                // Nothing entered or moved since s was last found alone:
                // taking segments out never gives it a partner.
                if (m_grid && s->partnerlessAt == chainVersion) continue;
                WallSegment* p = FindSegmentPartner(this, s);
                if (!p) {
                    s->partnerlessAt = chainVersion;
                    continue;
                }
                const auto [a, b] = PairFor(*this, s, p);
                MakeWallPair(a, b);
                if (resolveCrossings) SplitOverlappingSegments(this);
                made = true;
                break;
            }
        }
    }
    m_grid.reset();
}
