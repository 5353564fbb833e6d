// The solids of a section's face set and their cuts (see cap_solids.h).
#include "visual/views/cap_solids.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/box_index.h"
#include "core/geometry/geom_basic.h"
#include "core/geometry/polygon.h"
#include "core/geometry/vertex_list.h"
#include "host/util/nocase.h"
#include "visual/views/section_faces.h"

namespace {

// Union-find over item numbers.
class Roots {
public:
    explicit Roots(std::size_t n) : root_(n) { std::iota(root_.begin(), root_.end(), std::size_t{0}); }
    std::size_t Find(std::size_t i) {
        while (root_[i] != i) i = root_[i] = root_[root_[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a), b = Find(b);
        if (a != b) root_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> root_;
};

// One face or sliver: its corners, object, whether it is a loose
// face of the 3D walls, its cut edges, and whether it is an opening's
// reveal (a jamb, a sill, a head an object draws in its wall).
struct Item {
    std::vector<Point3> corners;
    int object = 0;
    bool wall = false;
    std::vector<std::pair<Point3, Point3>> cuts;
    bool reveal = false;
};

// The even-odd test of one solid's edges, by the kernel's locator.
struct EdgeSet {
    std::vector<VertexNode> ends;  // two per edge
    std::vector<PlanEdge> edges;
    std::unique_ptr<RingLocator> locator;
    double box[4] = {1e300, 1e300, -1e300, -1e300};

    void Add(const Point3& a, const Point3& b) {
        VertexNode va, vb;
        va.setPt(a), vb.setPt(b);
        ends.push_back(va), ends.push_back(vb);
        box[0] = std::min({box[0], a.x, b.x}), box[1] = std::min({box[1], a.y, b.y});
        box[2] = std::max({box[2], a.x, b.x}), box[3] = std::max({box[3], a.y, b.y});
    }
    // Files the edges added; call once, after the last.
    void Build() {
        for (std::size_t k = 0; k + 1 < ends.size(); k += 2) edges.push_back({&ends[k], &ends[k + 1]});
        locator = std::make_unique<RingLocator>(std::span<const PlanEdge>(edges));
    }
    bool Inside(const Point3& p) const {
        if (!locator || p.x < box[0] || p.x > box[2] || p.y < box[1] || p.y > box[3]) return false;
        return locator->Where(p, kEdgesUntested) == kInsidePolygon;
    }
};

// By the root of each set of items, whether all its corners lie in one
// plane (within t).
std::vector<char> FlatSets(const std::vector<Item>& items, Roots& roots, double t) {
    std::vector<double> planeOf(4 * items.size(), 0.0);
    std::vector<char> hasPlane(items.size(), 0), flat(items.size(), 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t r = roots.Find(i);
        if (!hasPlane[r] && items[i].corners.size() >= 3 && NewellPlane(items[i].corners, &planeOf[4 * r]))
            hasPlane[r] = 1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t r = roots.Find(i);
        const double* plane = &planeOf[4 * r];
        for (const Point3& p : items[i].corners)
            if (!hasPlane[r] || std::fabs(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]) > t)
                flat[r] = 0;
    }
    return flat;
}

using Segment = std::pair<Point3, Point3>;

// The stretches of a-b (distances from a, in order) that segments lying
// within t of its line cover; a-b longer than t.
std::vector<std::pair<double, double>> CoverAlong(const Point3& a, const Point3& b,
                                                  const std::vector<const Segment*>& segments, double t) {
    const double length = Distance2d(a, b);
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const auto along = [&](const Point3& p) { return (p.x - a.x) * ux + (p.y - a.y) * uy; };
    const auto off = [&](const Point3& p) { return std::fabs((p.y - a.y) * ux - (p.x - a.x) * uy); };
    std::vector<std::pair<double, double>> cover;
    for (const Segment* s : segments)
        if (off(s->first) <= t && off(s->second) <= t)
            cover.push_back(std::minmax(along(s->first), along(s->second)));
    std::sort(cover.begin(), cover.end());
    return cover;
}

// Whether the cut edge a-b lies, within t, along cut edges of items of
// the object outside the set of root r.
bool AlongOthers(const Point3& a, const Point3& b, const std::vector<Item>& items, Roots& roots,
                 std::size_t r, const std::vector<Segment>& cuts, const std::vector<std::size_t>& owner,
                 BoxIndex& spans, int object, double t) {
    double box[4];
    PlanBox(a, b, box);
    std::vector<const Segment*> others;
    for (int k : spans.Query(box)) {
        const std::size_t o = owner[static_cast<std::size_t>(k)];
        if (items[o].object == object && roots.Find(o) != r)
            others.push_back(&cuts[static_cast<std::size_t>(k)]);
    }
    double reached = t;
    for (const auto& [from, to] : CoverAlong(a, b, others, t)) {
        if (from > reached + t) break;
        reached = std::max(reached, to);
    }
    return reached >= Distance2d(a, b) - t;
}

// How many ends of the walls' drawn cut edges meet at p (within t), an
// edge passing through it counting twice.
int DrawnDegree(const Point3& p, const std::vector<const Segment*>& walls, BoxIndex& spans, double t) {
    const double box[4] = {p.x, p.y, p.x, p.y};
    int degree = 0;
    for (int k : spans.Query(box)) {
        const Segment& s = *walls[static_cast<std::size_t>(k)];
        const int ends = (Distance2d(p, s.first) <= t) + (Distance2d(p, s.second) <= t);
        if (ends > 0)
            degree += ends;
        else if (PlanDistanceToSegment(p, s.first, s.second) <= t)
            degree += 2;
    }
    return degree;
}

// The plan boxes of segments, indexed in their order.
template <class List, class Get>
BoxIndex PlanIndex(const List& list, const Get& segment, double t) {
    BoxIndex index;
    for (const auto& e : list) {
        const Segment& s = segment(e);
        double box[4];
        PlanBox(s.first, s.second, box);
        index.Add(box);
    }
    index.Build(t);
    return index;
}

// The modelled pieces left where the drawing's own cut of the walls is
// closed are dropped: a chain of them whose every end lands where the
// drawn cut runs on (an even count of its edges meets there) stands
// beside a top the drawing holds, and where the two part (the modelled
// top broken at a hip the drawn one follows whole) the even-odd rule
// would leave the sliver between them bare.
std::vector<Item> WhereDrawingOpens(std::vector<Item> pieces, const std::vector<const Segment*>& walls,
                                    double t) {
    if (pieces.empty() || walls.empty()) return pieces;
    BoxIndex spans = PlanIndex(
        walls, [](const Segment* s) -> const Segment& { return *s; }, t);
    // The pieces' ends within t are one vertex; chains are the pieces
    // joined through their vertices.
    const std::size_t n = pieces.size();
    const auto end = [&pieces](std::size_t e) -> const Point3& {
        return e % 2 == 0 ? pieces[e / 2].cuts.front().first : pieces[e / 2].cuts.front().second;
    };
    BoxIndex ends;
    for (std::size_t e = 0; e < 2 * n; ++e) {
        const double box[4] = {end(e).x, end(e).y, end(e).x, end(e).y};
        ends.Add(box);
    }
    ends.Build(t);
    Roots vertex(2 * n);
    for (std::size_t e = 0; e < 2 * n; ++e) {
        const double box[4] = {end(e).x, end(e).y, end(e).x, end(e).y};
        for (int f : ends.Query(box))
            if (Distance2d(end(e), end(static_cast<std::size_t>(f))) <= t)
                vertex.Join(e, static_cast<std::size_t>(f));
    }
    Roots chain(2 * n);
    for (std::size_t k = 0; k < n; ++k) chain.Join(2 * k, 2 * k + 1);
    for (std::size_t e = 0; e < 2 * n; ++e) chain.Join(e, vertex.Find(e));
    std::vector<int> degree(2 * n, 0);
    for (std::size_t e = 0; e < 2 * n; ++e) ++degree[vertex.Find(e)];
    // By chain: 1 while every odd end found lands inside the drawn cut.
    std::vector<char> closed(2 * n, 2);  // 2: no odd end seen yet
    for (std::size_t e = 0; e < 2 * n; ++e) {
        if (vertex.Find(e) != e || degree[e] % 2 == 0) continue;
        const int drawn = DrawnDegree(end(e), walls, spans, t);
        char& c = closed[chain.Find(e)];
        c = (c != 0 && drawn > 0 && drawn % 2 == 0) ? 1 : 0;
    }
    std::vector<Item> out;
    for (std::size_t k = 0; k < n; ++k)
        if (closed[chain.Find(2 * k)] != 1) out.push_back(std::move(pieces[k]));
    return out;
}

// The stretches of a-b (distances from a, in order) that an even count
// of the segments lying within t of its line cover, none included.
std::vector<std::pair<double, double>> EvenlyCovered(const Point3& a, const Point3& b,
                                                     const std::vector<const Segment*>& segments, double t) {
    const double length = Distance2d(a, b);
    std::vector<double> ends;
    for (const auto& [from, to] : CoverAlong(a, b, segments, t)) ends.push_back(from), ends.push_back(to);
    std::sort(ends.begin(), ends.end());
    std::vector<std::pair<double, double>> even;
    double at = 0.0;
    bool odd = false;
    for (const double e : ends) {
        if (e > at && at < length && !odd) even.push_back({at, std::min(e, length)});
        at = std::max(at, e);
        odd = !odd;
    }
    if (at < length) even.push_back({at, length});
    return even;
}

// A modelled edge and the stretches of it (distances from its first end)
// that have cancelled a drawn cut already: each cancels one drawn cut, so
// that a drawn riser handed again does not take with it a side's cut edge
// lying along the same stretch (a curved side's end where a slab's edge
// crosses it, cut by a plane through that corner).
struct Cancelling {
    Segment edge;
    std::vector<std::pair<double, double>> spent;
};

// What of the modelled edge is not spent yet, as segments longer than t.
std::vector<Segment> Unspent(const Cancelling& m, double t) {
    const Point3 &a = m.edge.first, &b = m.edge.second;
    const double length = Distance2d(a, b);
    if (m.spent.empty() || !(length > 0.0)) return {m.edge};
    const auto at = [&](double d) {
        const double u = d / length;
        return Point3{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
    };
    std::vector<std::pair<double, double>> spent = m.spent;
    std::sort(spent.begin(), spent.end());
    std::vector<Segment> out;
    double reached = 0.0;
    for (const auto& [from, to] : spent) {
        if (from > reached + t) out.push_back({at(reached), at(std::min(from, length))});
        reached = std::max(reached, to);
    }
    if (reached < length - t) out.push_back({at(reached), b});
    return out;
}

// The stretches `odd` of the drawn cut a-b (distances from a) spent on
// the modelled edge, where that edge lies within t of the cut's line.
void Spend(Cancelling& m, const Point3& a, const Point3& b, const std::vector<std::pair<double, double>>& odd,
           double t) {
    const Point3 &p = m.edge.first, &q = m.edge.second;
    const double length = Distance2d(a, b), own = Distance2d(p, q);
    if (!(own > 0.0)) return;
    if (PlanDistanceToLine(p, a, b) > t || PlanDistanceToLine(q, a, b) > t) return;
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const double vx = (q.x - p.x) / own, vy = (q.y - p.y) / own;
    const auto along = [&](double d) { return (a.x + d * ux - p.x) * vx + (a.y + d * uy - p.y) * vy; };
    for (const auto& [from, to] : odd) {
        const double u = along(from), v = along(to), lo = std::min(u, v), hi = std::max(u, v);
        if (hi > 0.0 && lo < own) m.spent.push_back({std::max(lo, 0.0), std::min(hi, own)});
    }
}

// The stretches of [0, length] that `even` leaves out.
std::vector<std::pair<double, double>> Between(const std::vector<std::pair<double, double>>& even,
                                               double length) {
    std::vector<std::pair<double, double>> out;
    double reached = 0.0;
    for (const auto& [from, to] : even) {
        if (from > reached) out.push_back({reached, from});
        reached = std::max(reached, to);
    }
    if (reached < length) out.push_back({reached, length});
    return out;
}

// While the walls' tops stay open, the section's model of the walls is the
// drawn faces and the modelled ones together, counted as any solid's by
// the even-odd rule: where modelled faces lie on a drawn one, they cancel
// it as many times as they cover it. A riser the drawing closes a step
// with runs straight across the wall, and the model hands it again so that
// the two cancel while its own step follows the planes' contours (a girder
// lying along the wall); a top held at an opening's head under a girder
// lies on the drawn head. The drawn cut edges keep what an even count of
// the modelled ones not spent yet covers, and a stretch a drawn cut loses
// spends the modelled ones there: two drawn cuts along one stretch, one
// modelled, leave one. The modelled ones along them were taken out
// already. Only the items `which` picks lose anything.
template <class Which>
void DrawnLessModelled(std::vector<Item>& items, const std::vector<Segment>& modelled, double t,
                       const Which& which) {
    BoxIndex spans = PlanIndex(
        modelled, [](const Segment& m) -> const Segment& { return m; }, t);
    std::vector<Cancelling> cancelling;
    for (const Segment& m : modelled) cancelling.push_back({m, {}});
    for (Item& item : items) {
        if (!which(item)) continue;
        std::vector<Segment> kept;
        for (const Segment& c : item.cuts) {
            const double length = Distance2d(c.first, c.second);
            double box[4];
            PlanBox(c.first, c.second, box);
            std::vector<std::size_t> nearby;
            std::vector<Segment> unspent;
            if (length > t)
                for (int k : spans.Query(box)) {
                    nearby.push_back(static_cast<std::size_t>(k));
                    for (const Segment& u : Unspent(cancelling[static_cast<std::size_t>(k)], t))
                        unspent.push_back(u);
                }
            std::vector<const Segment*> near;
            for (const Segment& u : unspent) near.push_back(&u);
            const std::vector<std::pair<double, double>> even =
                near.empty() ? std::vector<std::pair<double, double>>{}
                             : EvenlyCovered(c.first, c.second, near, t);
            if (near.empty() ||
                (even.size() == 1 && even.front().first <= t && even.front().second >= length - t)) {
                kept.push_back(c);
                continue;
            }
            const std::vector<std::pair<double, double>> odd = Between(even, length);
            for (const std::size_t k : nearby) Spend(cancelling[k], c.first, c.second, odd, t);
            const auto at = [&](double d) {
                const double u = d / length;
                return Point3{c.first.x + u * (c.second.x - c.first.x),
                              c.first.y + u * (c.second.y - c.first.y),
                              c.first.z + u * (c.second.z - c.first.z)};
            };
            for (const auto& [from, to] : even)
                if (to - from > t) kept.push_back({at(from), at(to)});
        }
        item.cuts = std::move(kept);
    }
}

// The stretches of the modelled edges that none of the cut edges `drawn`
// covers, as segments.
std::vector<Segment> Uncovered(const std::vector<Segment>& modelled, const std::vector<const Segment*>& drawn,
                               double t) {
    BoxIndex spans = PlanIndex(
        drawn, [](const Segment* s) -> const Segment& { return *s; }, t);
    std::vector<Segment> out;
    const auto add = [&out](const Point3& a, const Point3& b) { out.push_back({a, b}); };
    for (const auto& edge : modelled) {
        const Point3& a = edge.first;
        const Point3& b = edge.second;
        const double length = Distance2d(a, b);
        if (!(length > t)) continue;
        double box[4];
        PlanBox(a, b, box);
        std::vector<const Segment*> near;
        for (int k : spans.Query(box)) near.push_back(drawn[static_cast<std::size_t>(k)]);
        const auto at = [&](double d) {
            const double u = d / length;
            return Point3{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
        };
        double reached = 0.0;
        for (const auto& [from, to] : CoverAlong(a, b, near, t)) {
            if (from > reached + t) add(at(reached), at(std::min(from, length)));
            reached = std::max(reached, to);
        }
        if (reached < length - t) add(at(std::max(reached, 0.0)), b);
    }
    return out;
}

// The cut edges of the walls' items `which` picks.
template <class Which>
std::vector<const Segment*> WallCuts(const std::vector<Item>& items, const Which& which) {
    std::vector<const Segment*> out;
    for (const Item& item : items)
        if (item.wall && which(item))
            for (const Segment& c : item.cuts) out.push_back(&c);
    return out;
}

// The modelled cut edges of the walls' tops and feet as items of the
// walls, less what the walls' own cut edges cover there: a top the drawing
// holds is cut once. The drawn cut edges lose what the modelled ones
// cancel (DrawnLessModelled): all of them while the tops stay open; with
// the tops drawn, only an opening's reveals, for a top taken in at a
// head under a girder, or stepping down a jamb round it, lies on the
// object's reveal as it would on no drawn top, and the two bound air
// between them (the girder's top just under the head).
std::vector<Item> ModelledWallItems(const CSezione& section, std::vector<Item>& items, double t) {
    const std::vector<Segment>& modelled = section.modelCutEdges;
    const auto any = [](const Item&) { return true; };
    std::vector<Item> out;
    for (const auto& [a, b] : Uncovered(modelled, WallCuts(items, any), t))
        out.push_back({{a, b}, 0, true, {{a, b}}, false});
    if (section.modelCancelsDrawn) {
        DrawnLessModelled(items, modelled, t, [](const Item& item) { return item.wall; });
    } else {
        const auto reveal = [](const Item& item) { return item.reveal; };
        const std::vector<Segment> offTops =
            Uncovered(modelled, WallCuts(items, [](const Item& item) { return !item.reveal; }), t);
        DrawnLessModelled(items, offTops, t, reveal);
    }
    return WhereDrawingOpens(std::move(out), WallCuts(items, any), t);
}

// By the root of each flat set of items, whether its whole cut lies along
// the cut edges of other items of its object: a sheet held against a
// solid, which a face of a solid whose corners miss their neighbours' (a
// mesh meeting itself in T) is not.
std::vector<char> LyingOnOthers(const std::vector<Item>& items, Roots& roots, const std::vector<char>& flat,
                                double t) {
    std::vector<std::pair<Point3, Point3>> cuts;
    std::vector<std::size_t> owner;
    BoxIndex spans;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const auto& [a, b] : items[i].cuts) {
            double box[4];
            PlanBox(a, b, box);
            spans.Add(box);
            cuts.push_back({a, b});
            owner.push_back(i);
        }
    spans.Build(t);
    std::vector<char> lying(items.size(), 0), seen(items.size(), 0);
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const std::size_t i = owner[k], r = roots.Find(i);
        if (!flat[r] || (seen[r] && !lying[r]) || !(Distance2d(cuts[k].first, cuts[k].second) > t)) continue;
        seen[r] = 1;
        lying[r] = AlongOthers(cuts[k].first, cuts[k].second, items, roots, r, cuts, owner, spans,
                               items[i].object, t);
    }
    return lying;
}

std::vector<EdgeSet> EdgeSets(const std::vector<CapCut>& cuts) {
    int solids = 0;
    for (const CapCut& c : cuts) solids = std::max(solids, c.solid + 1);
    std::vector<EdgeSet> sets(static_cast<std::size_t>(solids));
    std::vector<std::size_t> count(sets.size(), 0);
    for (const CapCut& c : cuts)
        if (c.solid >= 0) ++count[static_cast<std::size_t>(c.solid)];
    // The locator keeps pointers into the ends: no growing after Build.
    for (std::size_t s = 0; s < sets.size(); ++s) sets[s].ends.reserve(2 * count[s]);
    for (const CapCut& c : cuts)
        if (c.solid >= 0) sets[static_cast<std::size_t>(c.solid)].Add(c.a, c.b);
    for (EdgeSet& set : sets)
        if (!set.ends.empty()) set.Build();
    return sets;
}

// A free end of a solid's cut (an odd count of edges meets there), with
// the rise and run of its edge.
struct Free {
    int solid;
    Point3 p;
    double rise, run;
    std::size_t vertex;
};

// Two free ends of one solid a hair apart, whichever way: the cut of a face
// too small to be cut (a nosing's sliver) is missing between them. The
// pairs of ends each other's nearest within `hair`.
std::vector<std::pair<std::size_t, std::size_t>> HairGaps(const std::vector<Free>& free, double hair) {
    std::vector<std::size_t> byX(free.size());
    std::iota(byX.begin(), byX.end(), std::size_t{0});
    std::sort(byX.begin(), byX.end(),
              [&free](std::size_t a, std::size_t b) { return free[a].p.x < free[b].p.x; });
    std::vector<std::size_t> nearest(free.size(), free.size());
    std::vector<double> best(free.size(), hair);
    for (std::size_t u = 0; u < byX.size(); ++u)
        for (std::size_t w = u + 1; w < byX.size() && free[byX[w]].p.x - free[byX[u]].p.x <= hair; ++w) {
            const std::size_t i = byX[u], j = byX[w];
            if (free[i].solid != free[j].solid || free[i].vertex == free[j].vertex) continue;
            const double d = Distance2d(free[i].p, free[j].p);
            if (d < best[i]) best[i] = d, nearest[i] = j;
            if (d < best[j]) best[j] = d, nearest[j] = i;
        }
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < free.size(); ++i)
        if (const std::size_t j = nearest[i]; j < free.size() && j > i && nearest[j] == i)
            out.push_back({i, j});
    return out;
}

// Two items of one object (or loose ones) meeting at corner p, and whether
// p ends a cut edge of either.
struct Met {
    std::size_t i, j;
    bool atCut;
    Point3 p;
};

// By each pair met at the cut, whether the cuts of both items' sets run
// on through the corner (an even count of each set's cut edges ends
// there): two solids whose rings only touch at a point of the plane, a
// column's cut meeting a stair's where the stair's side crosses it, are
// two solids, and one even-odd ring of both would leave bare where they
// overlap. A set ending free there, or not cut there at all, still joins.
std::vector<char> OnlyTouching(const std::vector<Item>& items, Roots& roots, const std::vector<Met>& met,
                               double t) {
    std::vector<std::pair<Point3, std::size_t>> ends;
    BoxIndex near;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const auto& [a, b] : items[i].cuts)
            for (const Point3& p : {a, b}) {
                const double box[4] = {p.x, p.y, p.x, p.y};
                near.Add(box);
                ends.push_back({p, i});
            }
    near.Build(t);
    std::vector<char> touching(met.size(), 0);
    for (std::size_t k = 0; k < met.size(); ++k) {
        const std::size_t ri = roots.Find(met[k].i), rj = roots.Find(met[k].j);
        if (!met[k].atCut || ri == rj) continue;
        const double box[4] = {met[k].p.x, met[k].p.y, met[k].p.x, met[k].p.y};
        int count[2] = {0, 0};
        for (int e : near.Query(box)) {
            const auto& [p, owner] = ends[static_cast<std::size_t>(e)];
            if (Distance2d(p, met[k].p) > t) continue;
            const std::size_t r = roots.Find(owner);
            count[0] += r == ri, count[1] += r == rj;
        }
        touching[k] = count[0] > 0 && count[1] > 0 && count[0] % 2 == 0 && count[1] % 2 == 0;
    }
    return touching;
}

}  // namespace

bool IsWallLayerName(const std::string& name) {
    static constexpr std::string_view kWallLayerPrefix = "VELM3DWALLS";
    return name.size() >= kWallLayerPrefix.size() &&
           zcutEqualsNoCase(std::string_view(name).substr(0, kWallLayerPrefix.size()), kWallLayerPrefix);
}

bool IsRevealLayerName(const std::string& name) {
    // The objects draw their reveals on the catalogue's key, which the
    // drawing may carry with the module's prefix and a level.
    static constexpr std::string_view kPrefix = "VELM", kReveals = "3DOPENINGS";
    const auto starts = [](std::string_view text, std::string_view head) {
        return text.size() >= head.size() && zcutEqualsNoCase(text.substr(0, head.size()), head);
    };
    const std::string_view text(name);
    return starts(text, kReveals) || (starts(text, kPrefix) && starts(text.substr(kPrefix.size()), kReveals));
}

std::vector<CapCut> SolidCuts(const CSezione& section, double t) {
    std::vector<Item> items;
    for (const SectionFace* f = section.faces; f; f = f->next) {
        Item item;
        const int n = f->cornerCount();
        item.corners.assign(f->corners, f->corners + n);
        item.object = f->solid;
        item.reveal = IsRevealLayerName(f->layer);
        item.wall = (f->solid <= 0 && IsWallLayerName(f->layer)) || item.reveal;
        for (int k = 0; k < n; ++k)
            if (f->edgeWords[k] < 0) item.cuts.push_back({f->corners[k], f->corners[(k + 1) % n]});
        items.push_back(std::move(item));
    }
    for (const CSezione::SlenderCut& s : section.slenderCutEdges)
        items.push_back({{s.a, s.b},
                         s.solid,
                         (s.solid <= 0 && IsWallLayerName(s.layer)) || IsRevealLayerName(s.layer),
                         {{s.a, s.b}},
                         IsRevealLayerName(s.layer)});
    for (Item& item : ModelledWallItems(section, items, t)) items.push_back(std::move(item));

    // The pairs of items of one object (or loose ones) meeting at a corner,
    // and whether that corner ends a cut edge of either: there they may
    // meet only at the cut.
    struct Corner {
        Point3 p;
        std::size_t item;
        bool onCut;
    };
    BoxIndex corners;
    std::vector<Corner> at;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const Point3& p : items[i].corners) {
            const double box[4] = {p.x, p.y, p.x, p.y};
            corners.Add(box);
            // The cut edges' ends are the corners themselves.
            const auto same = [&p](const Point3& q) { return q.x == p.x && q.y == p.y && q.z == p.z; };
            const bool onCut =
                std::any_of(items[i].cuts.begin(), items[i].cuts.end(),
                            [&same](const auto& c) { return same(c.first) || same(c.second); });
            at.push_back({p, i, onCut});
        }
    corners.Build(t);
    std::vector<Met> met;
    for (std::size_t e = 0; e < at.size(); ++e) {
        const Corner& c = at[e];
        const double box[4] = {c.p.x, c.p.y, c.p.x, c.p.y};
        for (int o : corners.Query(box)) {
            const Corner& d = at[static_cast<std::size_t>(o)];
            if (d.item <= c.item || items[d.item].object != items[c.item].object ||
                std::fabs(c.p.x - d.p.x) > t || std::fabs(c.p.y - d.p.y) > t || std::fabs(c.p.z - d.p.z) > t)
                continue;
            met.push_back({c.item, d.item, c.onCut || d.onCut, c.p});
        }
    }

    // Other than the walls' faces, items meeting at a corner are one
    // solid, and all of the 3D walls' loose faces are one: a pane whose cut
    // ends where a sill's diagonal is cut is no part of its wall. A solid
    // whose corners all lie in one plane is a sheet (a leaf, a pane): it
    // bounds nothing. Faces of one solid meet at a corner kept behind the
    // plane, for an edge they share that crosses the plane keeps its end
    // there, off every cut edge; items that meet only at the cut join
    // after, unless one is a sheet whose cut lies along others' cuts: a
    // pane whose edge lies on the plane where the plane crosses its frame
    // would lay that edge twice over the frame's cut, and the frame's cap
    // would enclose nothing, or both their cuts run on through the corner
    // (OnlyTouching). A sliver's corners all lie on the cut: it joins only
    // there.
    Roots roots(items.size());
    for (const Met& m : met)
        if (!m.atCut && !items[m.i].wall && !items[m.j].wall) roots.Join(m.i, m.j);
    std::size_t firstWall = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].wall) {
            if (firstWall == items.size()) firstWall = i;
            roots.Join(firstWall, i);
        }
    // Flat within rounding only: what a plane a hair off a solid's face
    // leaves of it behind is a wedge thinner than t, and no sheet.
    std::vector<char> flat = FlatSets(items, roots, t * 1e-3);
    const std::vector<char> lying = LyingOnOthers(items, roots, flat, t);
    const auto apart = [&](std::size_t i) {
        const std::size_t r = roots.Find(i);
        return items[i].wall || (flat[r] && lying[r]);
    };
    const std::vector<char> touching = OnlyTouching(items, roots, met, t);
    for (std::size_t k = 0; k < met.size(); ++k)
        if (met[k].atCut && !touching[k] && !apart(met[k].i) && !apart(met[k].j))
            roots.Join(met[k].i, met[k].j);
    flat = FlatSets(items, roots, t * 1e-3);
    const auto sheet = [&](std::size_t i) { return flat[roots.Find(i)] != 0; };
    std::vector<int> solidOf(items.size(), -1);
    int solids = 0;
    std::vector<CapCut> cuts;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].cuts.empty() || sheet(i)) continue;
        const std::size_t r = roots.Find(i);
        if (solidOf[r] < 0) solidOf[r] = solids++;
        for (const auto& [a, b] : items[i].cuts)
            if (Distance2d(a, b) > 0.0) cuts.push_back({a, b, solidOf[r]});
    }
    return cuts;
}

namespace {

// The cuts of the solids as a graph: ends within t of each other on one
// solid are one vertex, and the count of live edges at each.
struct CutGraph {
    std::vector<CapCut> cuts;
    std::vector<std::size_t> vertex;  // two per cut, its ends'
    std::vector<char> alive;
    std::vector<int> degree;   // by vertex
    std::size_t original = 0;  // cuts before any joins were added

    // A join between two free ends, which are then free no more.
    void Join(const Free& a, const Free& b) {
        cuts.push_back({a.p, b.p, a.solid});
        vertex.push_back(a.vertex), vertex.push_back(b.vertex);
        alive.push_back(1);
        ++degree[a.vertex], ++degree[b.vertex];
    }
};

CutGraph ChainEnds(std::vector<CapCut> cuts, double t) {
    CutGraph g;
    g.cuts = SplitCapCuts(std::move(cuts), t, false);
    const std::size_t n = g.original = g.cuts.size();
    const auto end = [&g](std::size_t e) -> const Point3& {
        return e % 2 == 0 ? g.cuts[e / 2].a : g.cuts[e / 2].b;
    };
    BoxIndex near;
    for (std::size_t e = 0; e < 2 * n; ++e) {
        const double box[4] = {end(e).x, end(e).y, end(e).x, end(e).y};
        near.Add(box);
    }
    near.Build(t);
    Roots roots(2 * n);
    for (std::size_t e = 0; e < 2 * n; ++e) {
        const double box[4] = {end(e).x, end(e).y, end(e).x, end(e).y};
        for (int o : near.Query(box)) {
            const std::size_t f = static_cast<std::size_t>(o);
            if (g.cuts[f / 2].solid == g.cuts[e / 2].solid && Distance2d(end(e), end(f)) <= t)
                roots.Join(e, f);
        }
    }
    g.vertex.resize(2 * n);
    for (std::size_t e = 0; e < 2 * n; ++e) g.vertex[e] = roots.Find(e);
    g.alive.assign(n, 1);
    g.degree.assign(2 * n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        if (g.vertex[2 * k] == g.vertex[2 * k + 1]) {
            g.alive[k] = 0;
            continue;
        }
        ++g.degree[g.vertex[2 * k]], ++g.degree[g.vertex[2 * k + 1]];
    }
    return g;
}

// The free ends (an odd count of edges meets there), each once, with the
// rise and run of its edge.
std::vector<Free> FreeEnds(const CutGraph& g) {
    std::vector<Free> free;
    std::vector<char> listed(g.degree.size(), 0);
    for (std::size_t e = 0; e < 2 * g.original; ++e) {
        const std::size_t v = g.vertex[e];
        if (!g.alive[e / 2] || g.degree[v] % 2 == 0 || listed[v]) continue;
        listed[v] = 1;
        const CapCut& c = g.cuts[e / 2];
        const Point3& p = e % 2 == 0 ? c.a : c.b;
        const Point3& q = e % 2 == 0 ? c.b : c.a;
        free.push_back({c.solid, p, q.y - p.y, q.x - p.x, v});
    }
    return free;
}

// Hair gaps closed; the ends left free returned.
std::vector<Free> CloseHairGaps(CutGraph& g, std::vector<Free> free, double t) {
    std::vector<char> joined(free.size(), 0);
    for (const auto& [i, j] : HairGaps(free, 5.0 * t)) {
        g.Join(free[i], free[j]);
        joined[i] = joined[j] = 1;
    }
    std::vector<Free> left;
    for (std::size_t i = 0; i < free.size(); ++i)
        if (!joined[i]) left.push_back(free[i]);
    return left;
}

// Whether the level gap between free ends a and b (a left of b, one
// solid) is closed: both ends rise or fall the same way, or one does and
// the other's edge runs on along the level away from the gap (a foot's
// cut ending a hair short of a side whose corner, within the cut's
// tolerance of the plane, was taken onto it, where the foot's edge running
// past that corner was cut where it crosses), the solid just off the
// gap's middle on the side the cut runs to; or one rises and the other
// falls, a step where a solid stands on another of another breadth (the
// walls of two storeys), the solid on just one side of the gap.
bool ClosesLevelGap(const Free& a, const Free& b, const EdgeSet& set, double t) {
    const double gap = b.p.x - a.p.x;
    const bool riseA = std::fabs(a.rise) > t, riseB = std::fabs(b.rise) > t;
    const bool levelA = !riseA && a.run < -t, levelB = !riseB && b.run > t;
    const bool same = riseA && riseB && (a.rise > 0.0) == (b.rise > 0.0);
    const bool step = riseA && riseB && !same;
    if (!(gap > t) || !(same || step || (riseA && levelB) || (levelA && riseB))) return false;
    const double off =
        std::min({riseA ? std::fabs(a.rise) : gap, riseB ? std::fabs(b.rise) : gap, gap}) / 4.0;
    const Point3 above{a.p.x + 0.5 * gap, (a.p.y + b.p.y) / 2.0 + off, 0.0};
    const Point3 below{above.x, above.y - 2.0 * off, 0.0};
    if (step) return set.Inside(above) != set.Inside(below);
    return set.Inside((riseA ? a.rise : b.rise) > 0.0 ? above : below);
}

// The level gaps closed: the free ends of each level of a solid, in order
// along it, taken in pairs of neighbours.
void CloseLevelGaps(CutGraph& g, std::vector<Free> free, double t) {
    if (free.empty()) return;
    std::sort(free.begin(), free.end(), [](const Free& a, const Free& b) {
        if (a.solid != b.solid) return a.solid < b.solid;
        return a.p.y != b.p.y ? a.p.y < b.p.y : a.p.x < b.p.x;
    });
    std::vector<CapCut> live;
    for (std::size_t k = 0; k < g.original; ++k)
        if (g.alive[k]) live.push_back(g.cuts[k]);
    const std::vector<EdgeSet> sets = EdgeSets(live);
    for (std::size_t i = 0; i < free.size();) {
        std::size_t end = i + 1;
        while (end < free.size() && free[end].solid == free[i].solid && free[end].p.y - free[i].p.y <= t)
            ++end;
        std::vector<Free> level(free.begin() + static_cast<std::ptrdiff_t>(i),
                                free.begin() + static_cast<std::ptrdiff_t>(end));
        std::sort(level.begin(), level.end(), [](const Free& a, const Free& b) { return a.p.x < b.p.x; });
        const EdgeSet& set = sets[static_cast<std::size_t>(level.front().solid)];
        for (std::size_t k = 0; k + 1 < level.size(); ++k)
            if (ClosesLevelGap(level[k], level[k + 1], set, t)) {
                g.Join(level[k], level[k + 1]);
                ++k;
            }
        i = end;
    }
}

// What still ends free is no ring: taken away from its end inwards (a
// join too, when a side it joins goes).
void DropOpenEnds(CutGraph& g) {
    std::vector<std::vector<std::size_t>> at(g.degree.size());
    for (std::size_t k = 0; k < g.cuts.size(); ++k)
        if (g.alive[k]) at[g.vertex[2 * k]].push_back(k), at[g.vertex[2 * k + 1]].push_back(k);
    std::vector<std::size_t> ends;
    for (std::size_t v = 0; v < g.degree.size(); ++v)
        if (g.degree[v] == 1) ends.push_back(v);
    while (!ends.empty()) {
        const std::size_t v = ends.back();
        ends.pop_back();
        for (std::size_t k : at[v]) {
            if (!g.alive[k] || g.degree[v] != 1) continue;
            g.alive[k] = 0;
            --g.degree[g.vertex[2 * k]], --g.degree[g.vertex[2 * k + 1]];
            const std::size_t w = g.vertex[2 * k] == v ? g.vertex[2 * k + 1] : g.vertex[2 * k];
            if (g.degree[w] == 1) ends.push_back(w);
        }
    }
}

}  // namespace

std::vector<CapCut> ClosedSolidCuts(std::vector<CapCut> cuts, double t) {
    CutGraph g = ChainEnds(std::move(cuts), t);
    CloseLevelGaps(g, CloseHairGaps(g, FreeEnds(g), t), t);
    DropOpenEnds(g);
    // A piece whose ends are one vertex stays where its vertex does: the
    // plan graph joins ends within t only along a run of them, and a run
    // broken there would open the ring.
    std::vector<CapCut> out;
    for (std::size_t k = 0; k < g.cuts.size(); ++k)
        if (g.alive[k] ||
            (k < g.original && g.vertex[2 * k] == g.vertex[2 * k + 1] && g.degree[g.vertex[2 * k]] > 0))
            out.push_back(g.cuts[k]);
    return out;
}

struct SolidInsides::Impl {
    std::vector<EdgeSet> sets;
    BoxIndex boxes;
};

SolidInsides::SolidInsides(const std::vector<CapCut>& cuts) : m(std::make_unique<Impl>()) {
    m->sets = EdgeSets(cuts);
    // A solid left without edges is found nowhere.
    static constexpr double kNowhere[4] = {0.0, 0.0, 0.0, 0.0};
    for (const EdgeSet& set : m->sets) m->boxes.Add(set.locator ? set.box : kNowhere);
    m->boxes.Build(0.0);
}

SolidInsides::~SolidInsides() = default;

bool SolidInsides::InsideSome(const Point3& p) const {
    const double box[4] = {p.x, p.y, p.x, p.y};
    for (int s : m->boxes.Query(box))
        if (m->sets[static_cast<std::size_t>(s)].Inside(p)) return true;
    return false;
}

bool SolidInsides::Inside(int solid, const Point3& p) const {
    return solid >= 0 && static_cast<std::size_t>(solid) < m->sets.size() &&
           m->sets[static_cast<std::size_t>(solid)].Inside(p);
}
