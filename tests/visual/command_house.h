// Houses made at random from a seed with the module's own commands, as a
// user would draw them: rooms of four walls at a random turn and skew,
// each 5 to 70 thick, centred on their points; doors and windows picked on
// a wall's inner face at a distance from its nearer end; a pilaster on an
// inner face; a free column (a short wall standing alone); sometimes a
// partition ending free in a room, an annex whose walls start and end on
// an outer face, a straight or a landing stair with a floor slab cut for
// it, a second slab across the house, a hip or gable roof with girders,
// and a storey above. With the architects' shapes asked for, besides:
// L-shaped rooms and rooms closed by a curved wall with its window; doors
// and windows 0 to 60 from a corner on either face, so that a jamb may
// fall within the crossing wall's thickness; walls thicker than the
// largest wall thickness; thin partitions across the room ending at or
// beside an opening, with a door; the storey above repeating the room's
// partition and openings over those below; and the walls raised to their
// roofs. Every position is computed from the walls drawn, so the script
// stays valid; what cannot be placed with room to spare is left out.
// Where the planes to try go: the openings, pilasters, columns and
// stairs, with the directions of their walls.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/visual/random_house.h"
#include "tests/visual/section_judge.h"

namespace cmdhouse {

inline constexpr double kPi = 3.14159265358979323846;

struct P {
    double x, y;
};
inline P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
inline P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
inline P operator*(double s, P a) {
    return {s * a.x, s * a.y};
}
inline double Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
inline double Cross(P a, P b) {
    return a.x * b.y - a.y * b.x;
}
inline double Len(P a) {
    return std::hypot(a.x, a.y);
}
inline P Dir(double angle) {
    return {std::cos(angle), std::sin(angle)};
}
inline P Left(P d) {
    return {-d.y, d.x};
}

// The script: "!dialog ..." lines queue a dialog's answer, "!pick x,y"
// picks, the rest are typed. The counts are what the drawing must hold.
struct Script {
    std::vector<std::string> lines;
    std::vector<house::Mark> marks;
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    bool wallsClosed = true;  // their tops and feet
    bool raised = false;      // the walls raised to their roofs
    double largestWall = 72.0;
    double storey = 300.0;  // each floor's height
    // The plan outlines (outer, inner) of rooms whose walls are thicker
    // than the largest wall thickness: no walls to the recognition.
    std::vector<std::pair<std::vector<P>, std::vector<P>>> tooThick;
    int stairs = 0, slabs = 0, hipRoofs = 0, gableRoofs = 0, girders = 0, pilasters = 0, openings = 0;
    std::string summary;
};

// A closed ring of walls centred on its corners (counter-clockwise), with
// the corners of its inner and outer faces. Wall k runs from corner k to
// k + 1; with a rise, wall 2 is an arc bulging out of the room by it (the
// faces' corners are then those of its chord).
struct Ring {
    std::vector<P> c, inner, outer;
    double t = 30.0;
    bool parallelogram = true;
    double rise = 0.0;
};

// The ring offset by d to the left of each edge (inside when d > 0).
inline std::vector<P> Offset(const std::vector<P>& c, double d) {
    const std::size_t n = c.size();
    std::vector<P> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        const P a = c[(k + n - 1) % n], b = c[k], e = c[(k + 1) % n];
        const P u = (1.0 / Len(b - a)) * (b - a), v = (1.0 / Len(e - b)) * (e - b);
        const P p = b + d * Left(u), q = b + d * Left(v);
        // Where the two offset lines meet.
        const double s = Cross(q - p, v) / Cross(u, v);
        out[k] = p + s * u;
    }
    return out;
}

// Inside a convex counter-clockwise ring, at least `margin` from each edge.
inline bool Inside(const std::vector<P>& ring, P p, double margin) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const P a = ring[k], b = ring[(k + 1) % ring.size()];
        if (Cross((1.0 / Len(b - a)) * (b - a), p - a) < margin) return false;
    }
    return true;
}

// Inside a ring of any shape, by crossings.
inline bool InRing(const std::vector<P>& ring, P p) {
    bool in = false;
    for (std::size_t k = 0, j = ring.size() - 1; k < ring.size(); j = k++)
        if ((ring[k].y > p.y) != (ring[j].y > p.y) &&
            p.x < ring[k].x + (p.y - ring[k].y) * (ring[j].x - ring[k].x) / (ring[j].y - ring[k].y))
            in = !in;
    return in;
}

// An opening placed in a room's wall: where it was picked and what was
// typed, so that the storey above may repeat it.
struct Placed {
    std::string object;
    P pick;
    std::string typed;
    P centre;
    double along;
    std::string what;
};

class Generator {
public:
    // `architects` adds the shapes architects draw (L and curved rooms,
    // openings by corners, walls too thick, partitions across the room,
    // stacked storeys, raised walls); without it the houses are those the
    // seeds always gave. The new choices come from a stream of their own,
    // so the old draws stay as they were.
    explicit Generator(std::uint64_t seed, bool architects = false)
        : random_(seed), extra_(seed * 7919u + 17u), architects_(architects) {}

    Script Make() {
        Line("!dialog 1016 page 0 edit 1001 \"300\" ok");
        Line("VELMFLOOROPTIONS");
        // The floor a house before this one left current put back.
        Line("VELMSETVAR"), Line("SQPAV"), Line("0");
        // The walls come up to 70 thick: the largest wall thickness is set
        // to take them, or they are no walls to the recognition (no tops);
        // sometimes left at its default with a room's walls thicker.
        tooThick_ = architects_ && extra_.Uniform(0, 1) < 0.2;
        script_.largestWall = tooThick_ ? 60.0 : 72.0;
        Line("VELMSETVAR"), Line("DISCMURO"), Line(std::to_string(static_cast<int>(script_.largestWall)));
        closeTops_ = random_.Uniform(0, 1) < 0.7;
        Line("VELMSETVAR"), Line("CHIUSURA_SUP"), Line(closeTops_ ? "1" : "0");
        script_.wallsClosed = closeTops_;
        Note(closeTops_ ? "walls closed" : "walls open at top and foot");
        // The architects' pilasters stand in the model too, beside the
        // walls they stand against.
        Line("VELMSETVAR"), Line("GEN3DPIL"), Line(architects_ ? "1" : "0");
        const int rooms = 1 + static_cast<int>(random_.Index(2));
        for (int r = 0; r < rooms; ++r) {
            Ring ring = RandomRing();
            if (tooThick_ && r == 0) Thicken(ring);
            // Side by side, 150 to 400 clear of all before, its annex and
            // column too.
            double lo = 1e300;
            for (const P& p : ring.outer) lo = std::min(lo, p.x);
            const double x = r == 0 ? lo : script_.box[2] + random_.Uniform(150.0, 400.0);
            const P shift{x - lo, random_.Uniform(-150.0, 150.0)};
            for (auto* v : {&ring.c, &ring.inner, &ring.outer})
                for (P& p : *v) p = p + shift;
            Room(ring, r);
        }
        Line("VELMWALL3D"), Line("");
        if (upper_) Upper();
        Roofs();
        if (architects_) Raise();
        return std::move(script_);
    }

private:
    void Line(const std::string& l) { script_.lines.push_back(l); }
    static std::string At(P p) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f,%.6f", p.x, p.y);
        return text;
    }
    static std::string Num(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        return text;
    }
    void Note(const std::string& s) { script_.summary += (script_.summary.empty() ? "" : ", ") + s; }
    void Mark(P at, double along, const std::string& what) {
        script_.marks.push_back({{at.x, at.y, 0.0}, along, what});
    }
    void Extend(P p) {
        script_.box[0] = std::min(script_.box[0], p.x), script_.box[1] = std::min(script_.box[1], p.y);
        script_.box[2] = std::max(script_.box[2], p.x), script_.box[3] = std::max(script_.box[3], p.y);
    }
    void WallThickness(double t) {
        Line("!dialog 145 edit 1066 \"" + Num(t) + "\" edit 1067 \"" + Num(t) + "\" click 1073");
    }

    // Thin, thick and in between, as walls come.
    double Thickness() {
        const double r = random_.Uniform(0, 1);
        if (r < 0.25) return std::round(random_.Uniform(5.0, 10.0));
        if (r < 0.45) return Fit(70.0);
        return Fit(std::round(random_.Uniform(10.0, 70.0)));
    }

    // Within the largest wall thickness where that is left at its default,
    // so that only the room made thicker is beyond it.
    double Fit(double t) const { return tooThick_ ? std::min(t, script_.largestWall - 2.0) : t; }

    // A parallelogram room turned by any angle or one of 0, 15 and 75
    // degrees, most square, some skewed up to 25 degrees; with the
    // architects' shapes some are L-shaped or closed by a curved wall.
    Ring RandomRing() {
        Ring ring;
        ring.t = Thickness();
        const double pick = random_.Uniform(0, 1);
        const double turn = pick < 0.15   ? 0.0
                            : pick < 0.35 ? 15.0 * kPi / 180.0
                            : pick < 0.5  ? 75.0 * kPi / 180.0
                                          : random_.Uniform(0.0, kPi / 2.0);
        double skew = random_.Uniform(0, 1) < 0.7 ? 0.0 : random_.Uniform(-25.0, 25.0) * kPi / 180.0;
        const double a = std::round(random_.Uniform(450.0, 900.0)),
                     b = std::round(random_.Uniform(380.0, 650.0));
        const double kind = architects_ ? extra_.Uniform(0, 1) : 1.0;
        if (kind < 0.45) skew = 0.0;
        const P u = Dir(turn), v = Dir(turn + kPi / 2.0 + skew);
        ring.c = {{0, 0}, a * u, a * u + b * v, b * v};
        if (kind < 0.25) {
            // An L: the corner opposite the first cut away, its inner
            // corner re-entrant.
            const double a2 = std::round(a * extra_.Uniform(0.4, 0.6)),
                         b1 = std::round(b * extra_.Uniform(0.4, 0.6));
            ring.c = {{0, 0}, a * u, a * u + b1 * v, a2 * u + b1 * v, a2 * u + b * v, b * v};
            ring.parallelogram = false;
        } else if (kind < 0.45) {
            ring.rise = std::round(a * extra_.Uniform(0.08, 0.25));
        }
        ring.inner = Offset(ring.c, ring.t / 2.0);
        ring.outer = Offset(ring.c, -ring.t / 2.0);
        square_ = std::fabs(skew) < 1e-9;
        return ring;
    }

    // The room's walls made thicker than the largest wall thickness. An L's
    // arm is kept wider than twice its walls: a narrower one leaves less
    // room between its inner faces than a wall is thick, and a pick on its
    // inner line finds the arm's far face for the wall's other side.
    void Thicken(Ring& ring) {
        ring.t = std::round(extra_.Uniform(script_.largestWall + 5.0, script_.largestWall + 25.0));
        if (!ring.parallelogram) {
            const double arm = std::min(Len(ring.c[2] - ring.c[1]), Len(ring.c[4] - ring.c[5]));
            ring.t = std::min(ring.t, std::floor((arm - 10.0) / 2.0));
        }
        ring.inner = Offset(ring.c, ring.t / 2.0);
        ring.outer = Offset(ring.c, -ring.t / 2.0);
    }

    // The curved wall's centre, radius and the outward direction of its
    // middle.
    struct Arc {
        P centre, out;
        double radius, half;  // half the angle it spans
    };
    static Arc CurvedWall(const Ring& ring) {
        const P a = ring.c[2], b = ring.c[3];
        const double chord = Len(b - a);
        const P out = -1.0 * Left((1.0 / chord) * (b - a));
        const double radius = (chord * chord / 4.0 + ring.rise * ring.rise) / (2.0 * ring.rise);
        return {0.5 * (a + b) + (ring.rise - radius) * out, out, radius, std::asin(chord / 2.0 / radius)};
    }

    // The walls of a room with what stands in and around it.
    void Room(const Ring& ring, int index) {
        DrawWalls(ring, index);
        const std::size_t n = ring.c.size();
        // Wall 1 may carry an annex, wall 0 a partition; the others and
        // what is left of those take the openings.
        // The stair runs along wall 0, where a partition would cross it.
        const bool stair = random_.Uniform(0, 1) < 0.55 && ring.parallelogram && Stair(ring);
        std::vector<bool> walls(n, false);
        if (random_.Uniform(0, 1) < 0.35 && ring.rise == 0.0) walls[1] = Annex(ring);
        const bool partition = !stair && random_.Uniform(0, 1) < 0.35;
        if (partition && !architects_) walls[0] = Partition(ring);
        for (std::size_t k = 0; k < n; ++k)
            if (!walls[k] && random_.Uniform(0, 1) < 0.75) walls[k] = Opening(ring, k);
        if (architects_ && ring.rise > 0.0) ArcWindow(ring);
        if (architects_ && ring.parallelogram && ring.rise == 0.0 && !stair && extra_.Uniform(0, 1) < 0.6)
            Across(ring);
        for (std::size_t k = 0; k < n; ++k)
            if (!walls[k] && random_.Uniform(0, 1) < 0.5) {
                walls[k] = (ring.rise == 0.0 || k != 2) && Pilaster(ring, k);
                break;
            }
        if (random_.Uniform(0, 1) < 0.7) Column(ring);
        const bool slab = stair || random_.Uniform(0, 1) < 0.4;
        if (slab) Slab(ring);
        rooms_.push_back(ring);
        if (stair && !upper_ && random_.Uniform(0, 1) < 0.4) upper_ = true, upperRoom_ = rooms_.size() - 1;
        // With the architects' shapes a storey may stand on the slab
        // without a stair to it.
        if (architects_ && slab && !upper_ && ring.parallelogram && ring.rise == 0.0 &&
            extra_.Uniform(0, 1) < (hasPartition_ ? 0.8 : 0.3))
            upper_ = true, upperRoom_ = rooms_.size() - 1;
        if (upper_ && upperRoom_ + 1 == rooms_.size())
            upperPlaced_ = placed_, upperPartition_ = hasPartition_, upperWall_ = partition_;
        placed_.clear();
        hasPartition_ = false;
    }

    // The ring's walls, its curved one by chord, rise and direction.
    void DrawWalls(const Ring& ring, int index) {
        const std::string t = Num(ring.t);
        WallThickness(ring.t);
        RingLines(ring);
        if (ring.rise > 0.0) {
            const Arc arc = CurvedWall(ring);
            Extend(arc.centre + (arc.radius + ring.t) * arc.out);
            Note("room " + std::to_string(index) + " " + t + " thick, closed by a curved wall rising " +
                 Num(ring.rise));
        } else {
            Note("room " + std::to_string(index) + " " + t + " thick" + (ring.parallelogram ? "" : ", an L"));
        }
        for (const P& p : ring.outer) Extend(p);
        if (ring.t > script_.largestWall) {
            script_.tooThick.push_back({ring.outer, ring.inner});
            Note("walls thicker than the largest wall thickness");
        }
    }

    // The ring's walls drawn: its corners, the curved one by chord, rise
    // and direction.
    void RingLines(const Ring& ring) {
        Line("VELMWALL");
        if (ring.rise > 0.0) {
            const P chord = ring.c[3] - ring.c[2];
            for (int k = 0; k < 3; ++k) Line(At(ring.c[static_cast<std::size_t>(k)]));
            Line("Łuk"), Line(Num(Len(chord))), Line(Num(ring.rise)),
                Line(Num(std::atan2(chord.y, chord.x) * 180.0 / kPi));
        } else {
            for (const P& p : ring.c) Line(At(p));
        }
        Line("Zamknij");
    }

    // Whether the end of wall k's faces at its corner `at` (k or k + 1)
    // stands where the ring's corners say: not beside a curved wall.
    static bool TrueEnd(const Ring& ring, std::size_t at) { return ring.rise == 0.0 || (at != 2 && at != 3); }

    // A door or a window on the inner face of wall k, 15 or more from its
    // ends: picked at its middle, or 15 past the end of the wall's outer
    // face where that does not stand opposite the middle, the distance
    // typed from the face's nearer end. With the architects' shapes it may stand 0 to 60 from
    // an end of either face instead.
    bool Opening(const Ring& ring, std::size_t k, double level = 0.0) {
        const std::size_t n = ring.c.size(), e = (k + 1) % n;
        const P a = ring.inner[k], b = ring.inner[e];
        const double length = Len(b - a), width = 90.0;
        if (length < width + 60.0) return false;
        const P u = (1.0 / length) * (b - a);
        double mid = random_.Uniform(width / 2.0 + 15.0, length - width / 2.0 - 15.0);
        if (std::fabs(mid - length / 2.0) < 2.0) mid += 4.0;
        const bool door = level == 0.0 && random_.Uniform(0, 1) < 0.5;
        if (architects_ && ring.rise > 0.0 && k != 0) return false;
        if (architects_ && extra_.Uniform(0, 1) < 0.5) return ByCorner(ring, k, door);
        const double distance = (mid < length / 2.0 ? mid : length - mid) - width / 2.0;
        const std::optional<double> at = Opposite(ring, k, mid);
        if (!at) return false;
        Place(door ? "P1" : "F1", a + *at * u, distance, a + mid * u - (ring.t / 2.0) * Left(u),
              std::atan2(u.y, u.x), door ? "a door" : "a window");
        return true;
    }

    // Where along wall k's inner face, from its start, a pick at `mid`
    // has the wall's outer face opposite, on the same side of the face's
    // middle so the typed distance keeps its end. At an L's re-entrant
    // corner the inner face runs a thickness past the outer one, and a
    // pick there takes the facing wall across the room for the wall's
    // other side, as it would for a user.
    static std::optional<double> Opposite(const Ring& ring, std::size_t k, double mid) {
        const std::size_t e = (k + 1) % ring.c.size();
        const P a = ring.inner[k], b = ring.inner[e];
        const double length = Len(b - a);
        const P u = (1.0 / length) * (b - a);
        const double from = Dot(ring.outer[k] - a, u), to = Dot(ring.outer[e] - a, u);
        if (mid >= from && mid <= to) return mid;
        const double at = std::clamp(mid, from + 15.0, std::max(from + 15.0, to - 15.0));
        if ((at < length / 2.0) != (mid < length / 2.0) || std::fabs(at - length / 2.0) < 5.0)
            return std::nullopt;
        return at;
    }

    // An opening 0 to 60 from one end of the inner or the outer face of
    // wall k: on the face that runs past the other at that end, its other
    // jamb falls within the crossing wall's thickness.
    bool ByCorner(const Ring& ring, std::size_t k, bool door) {
        const std::size_t n = ring.c.size(), e = (k + 1) % n;
        const bool inner = extra_.Uniform(0, 1) < 0.5, fromStart = extra_.Uniform(0, 1) < 0.5;
        if (!TrueEnd(ring, fromStart ? k : e)) return false;
        const std::vector<P>& face = inner ? ring.inner : ring.outer;
        const P a = face[k], b = face[e];
        const double length = Len(b - a), width = 90.0;
        const double distance = std::round(extra_.Uniform(0.0, 60.0) * 10.0) / 10.0;
        // Picked nearer that end than the other, where the wall's other
        // face stands opposite (past the crossing wall), clear of both ends:
        // at a corner other than square the other face ends further along
        // than the thickness, and a pick short of it finds the crossing
        // wall's face across the wall, which asks for a side.
        const P u = (1.0 / length) * (b - a);
        const std::vector<P>& other = inner ? ring.outer : ring.inner;
        const double past = fromStart ? Dot(other[k] - a, u) : Dot(b - other[e], u);
        const double at = std::max(distance + width / 2.0, std::max(ring.t, past) + 15.0);
        if (at > length / 2.0 - 5.0) return false;
        const double mid = fromStart ? distance + width / 2.0 : length - distance - width / 2.0;
        const P pick = fromStart ? a + at * u : b - at * u;
        const P side = (inner ? -ring.t / 2.0 : ring.t / 2.0) * Left(u);
        Place(door ? "P1" : "F1", pick, distance, a + mid * u + side, std::atan2(u.y, u.x),
              std::string(door ? "a door" : "a window") + " by a corner");
        Note(std::string(door ? "a door " : "a window ") + Num(distance) + " from a corner of its " +
             (inner ? "inner" : "outer") + " face");
        return true;
    }

    // An object picked on a wall line at `pick`, the distance typed.
    void Place(const std::string& object, P pick, double distance, P centre, double along,
               const std::string& what) {
        Line("VELMOBJECT"), Line(object), Line("!pick " + At(pick)), Line(Num(distance));
        ++script_.openings;
        Mark(centre, along, what);
        placed_.push_back({object, pick, Num(distance), centre, along, what});
    }

    // The curved wall's window, picked on its inner face, turned about
    // the wall's centre to a random place clear of its ends.
    bool ArcWindow(const Ring& ring) {
        const Arc arc = CurvedWall(ring);
        const double inner = arc.radius - ring.t / 2.0;
        const double room = arc.half - std::asin(45.0 / inner) - (ring.t + 20.0) / inner;
        if (room <= 0.0) return false;
        const double middle = std::atan2(arc.out.y, arc.out.x);
        double at = (middle + extra_.Uniform(-room, room)) * 180.0 / kPi;
        at = std::fmod(at + 720.0, 360.0);
        Place("F1C", arc.centre + inner * arc.out, at, arc.centre + arc.radius * Dir(at * kPi / 180.0),
              at * kPi / 180.0 + kPi / 2.0, "a curved wall's window");
        Line("");
        Note("a window in the curved wall");
        return true;
    }

    // A pilaster against the inner face of wall k, standing into the room.
    bool Pilaster(const Ring& ring, std::size_t k) {
        const P a = ring.inner[k], b = ring.inner[(k + 1) % ring.c.size()];
        const double length = Len(b - a);
        if (length < 160.0) return false;
        const P u = (1.0 / length) * (b - a);
        const double at = random_.Uniform(40.0, length - 80.0);
        Line("VELMOBJECT"), Line("PIL1"), Line(At(a + at * u)),
            Line(Num(std::atan2(u.y, u.x) * 180.0 / kPi + 180.0)), Line("");
        ++script_.pilasters;
        Mark(a + (at + 20.0) * u + 7.0 * Left(u), std::atan2(u.y, u.x), "a pilaster");
        return true;
    }

    // A free column: a wall 20 to 60 long, 20 to 70 thick, standing alone
    // before wall 0, turned at random.
    void Column(const Ring& ring) {
        const P a = ring.outer[0], b = ring.outer[1];
        const P u = (1.0 / Len(b - a)) * (b - a);
        const P at = a + random_.Uniform(0.2, 0.8) * (b - a) - random_.Uniform(120.0, 220.0) * Left(u);
        const double turn = random_.Uniform(0.0, kPi);
        const double length = std::round(random_.Uniform(20.0, 60.0)),
                     t = Fit(std::round(random_.Uniform(20.0, 70.0)));
        const P e = Dir(turn);
        WallThickness(t);
        Line("VELMWALL"), Line(At(at)), Line(At(at + length * e)), Line("");
        Mark(at + (length / 2.0) * e, turn, "a column");
        Extend(at - 80.0 * e), Extend(at + 80.0 * e);
    }

    // A partition from the inner face of wall 0 into the room, ending free
    // halfway across.
    bool Partition(const Ring& ring) {
        const P a = ring.inner[0], b = ring.inner[1];
        const double length = Len(b - a);
        if (length < 300.0) return false;
        const P u = (1.0 / length) * (b - a);
        const P start = a + random_.Uniform(120.0, length - 120.0) * u;
        const P across = (1.0 / Len(ring.c[3] - ring.c[0])) * (ring.c[3] - ring.c[0]);
        const double depth = Len(ring.inner[3] - ring.inner[0]) * random_.Uniform(0.3, 0.55);
        const double t = Thickness();
        WallThickness(t);
        Line("VELMWALL"), Line(At(start)), Line(At(start + depth * across)), Line("");
        Mark(start + (depth - 10.0) * across, std::atan2(across.y, across.x), "a partition's free end");
        Note("a partition " + Num(t) + " thick");
        return true;
    }

    // A thin partition from wall 0 across the room to wall 2, ending at or
    // beside (0 to 60 from) the opening there, or ending free; sometimes
    // with a door. Drawn after the openings, as a user adds one later.
    void Across(const Ring& ring) {
        const P a = ring.inner[0], b = ring.inner[1];
        const double length = Len(b - a);
        const P u = (1.0 / length) * (b - a);
        const P across = (1.0 / Len(ring.c[3] - ring.c[0])) * (ring.c[3] - ring.c[0]);
        const double depth = Len(ring.inner[3] - ring.inner[0]);
        // Where on wall 2 it ends: at or beside its opening (one made on its
        // inner face if it has none there), else anywhere.
        const P w2 = ring.inner[2], w3 = ring.inner[3];
        const P v = (1.0 / Len(w3 - w2)) * (w3 - w2);
        const auto onWall2 = [&](const Placed& p) { return std::fabs(Cross(v, p.pick - w2)) < 1e-3; };
        if (std::none_of(placed_.begin(), placed_.end(), onWall2) && Len(w3 - w2) > 250.0 &&
            extra_.Uniform(0, 1) < 0.8) {
            const double mid = extra_.Uniform(0.3, 0.7) * Len(w3 - w2);
            const bool door = extra_.Uniform(0, 1) < 0.5;
            Place(door ? "P1" : "F1", w2 + mid * v, std::min(mid, Len(w3 - w2) - mid) - 45.0,
                  w2 + mid * v - (ring.t / 2.0) * Left(v), std::atan2(v.y, v.x),
                  door ? "a door" : "a window");
        }
        P end = w2 + extra_.Uniform(0.2, 0.8) * (w3 - w2);
        std::string where = "on wall 2";
        for (const Placed& p : placed_) {
            if (!onWall2(p)) continue;
            const double jamb = 45.0 + extra_.Uniform(0.0, 60.0);
            const double off = extra_.Uniform(0, 1) < 0.4 ? extra_.Uniform(-40.0, 40.0)
                                                          : (extra_.Uniform(0, 1) < 0.5 ? -jamb : jamb);
            end = p.pick + off * v;
            where = std::fabs(off) < 45.0 ? "at an opening" : "beside an opening";
            break;
        }
        // The start on wall 0 straight back from the end, clear of its ends.
        const P start = end - depth * across;
        const double s = Dot(start - a, u);
        if (s < 60.0 || s > length - 60.0) return;
        const bool free = extra_.Uniform(0, 1) < 0.25;
        const double reach = free ? depth * extra_.Uniform(0.5, 0.8) : depth;
        const double t = extra_.Uniform(0, 1) < 0.5 ? 12.0 : std::round(extra_.Uniform(5.0, 20.0));
        WallThickness(t);
        Line("VELMWALL"), Line(At(start)), Line(At(start + reach * across)), Line("");
        partition_ = {start, start + reach * across, t};
        hasPartition_ = true;
        Note("a partition " + Num(t) + " thick across the room" +
             (free ? ", ending free" : ", ending " + where));
        Mark(start + (reach - 10.0) * across, std::atan2(across.y, across.x),
             free ? "a partition's free end" : "a partition's end " + where);
        Mark(start + 0.5 * reach * across, std::atan2(across.y, across.x), "the middle of a partition");
        if (extra_.Uniform(0, 1) < 0.6) PartitionDoor();
    }

    // A door in the partition, picked on its left face, the distance from
    // the face's nearer end.
    void PartitionDoor() {
        const P d = partition_.b - partition_.a;
        const double reach = Len(d), width = 90.0;
        if (reach < width + 80.0) return;
        const P e = (1.0 / reach) * d;
        // The face runs from wall 0's inner face, where the axis starts
        // but for a few units in a skewed room.
        const double mid = extra_.Uniform(width / 2.0 + 25.0, reach - width / 2.0 - 25.0);
        const double distance = (mid < reach / 2.0 ? mid : reach - mid) - width / 2.0;
        Place("P1", partition_.a + mid * e + (partition_.t / 2.0) * Left(e), distance, partition_.a + mid * e,
              std::atan2(e.y, e.x), "a partition's door");
        Note("a door in the partition");
    }

    // Three walls before the outer face of wall 1, from that face and back
    // to it.
    bool Annex(const Ring& ring) {
        const P a = ring.outer[1], b = ring.outer[2];
        const double length = Len(b - a);
        const double t = Thickness();
        if (length < 250.0 + t) return false;
        const P u = (1.0 / length) * (b - a), out = -1.0 * Left(u);
        const double s0 = random_.Uniform(t / 2.0 + 20.0, 0.3 * length),
                     s1 = length - random_.Uniform(t / 2.0 + 20.0, 0.3 * length);
        const double deep = std::round(random_.Uniform(200.0, 400.0));
        const P p0 = a + s0 * u, p1 = p0 + deep * out, p3 = a + s1 * u, p2 = p3 + deep * out;
        WallThickness(t);
        Line("VELMWALL"), Line(At(p0)), Line(At(p1)), Line(At(p2)), Line(At(p3)), Line("");
        for (const P& p : {p1, p2}) Extend(p + (t / 2.0) * out);
        Mark(0.5 * (p0 + p3), std::atan2(u.y, u.x), "an annex's joint");
        Mark(0.5 * (p0 + p1), std::atan2(out.y, out.x), "an annex's wall");
        Note("an annex " + Num(t) + " thick");
        return true;
    }

    // A straight flight along wall 0, or one turning left on a landing,
    // from the floor to the next; kept 25 or more from every inner face.
    bool Stair(const Ring& ring) {
        const double width = std::round(random_.Uniform(80.0, 110.0));
        const P u = (1.0 / Len(ring.c[1] - ring.c[0])) * (ring.c[1] - ring.c[0]), v = Left(u);
        const P origin = ring.inner[0] + (width + 40.0) * v + random_.Uniform(40.0, 120.0) * u;
        std::vector<std::string> path;
        std::vector<P> points;
        const bool landing = random_.Uniform(0, 1) < 0.5;
        if (!landing) {
            const double run = std::round(random_.Uniform(400.0, 480.0));
            points = {origin, origin + run * u};
            path = {At(points[0]), At(points[1])};
        } else {
            const double first = std::round(random_.Uniform(150.0, 250.0)),
                         second = std::round(random_.Uniform(150.0, 250.0));
            const P b = origin + first * u, c = b + width * u, d = c + second * v;
            points = {origin, b, c, d};
            path = {At(origin), At(b), "Półpiętro", At(c), "Kondygnacja", At(d)};
        }
        // Either side of the path may be the stair's: both kept clear.
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const P e = (1.0 / Len(points[k + 1] - points[k])) * (points[k + 1] - points[k]);
            for (const P& p : {points[k], points[k + 1]})
                for (const double side : {-1.0, 1.0})
                    if (!Inside(ring.inner, p + side * (width + 5.0) * Left(e), 20.0)) return false;
        }
        const char* structure = random_.Uniform(0, 1) < 0.5 ? "1170" : "1172";
        Line(std::string("!dialog 226 radio ") + structure + " edit 1158 \"300\" edit 1180 \"300\" ok");
        Line("VELMSTAIRDEF"), Line("Szerokość"), Line(Num(width)), Line("Stopień"), Line("28");
        for (const std::string& l : path) Line(l);
        Line("Utwórz");
        ++script_.stairs;
        stairPick_ = 0.5 * (points[0] + points[1]);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const P e = points[k + 1] - points[k];
            Mark(0.5 * (points[k] + points[k + 1]), std::atan2(e.y, e.x), "a stair's flight");
        }
        Note(landing ? "a landing stair" : "a straight stair");
        hasStair_ = true;
        return true;
    }

    // The floor slab over the room, on its outer or its axis outline, cut
    // for the stair if there is one; sometimes a second across it.
    void Slab(const Ring& ring) {
        Line("!dialog 152 click 4");
        Line("VELMFSLAB");
        const bool outer = random_.Uniform(0, 1) < 0.5;
        for (const P& p : outer ? ring.outer : ring.c) Line(At(p));
        Line("");
        if (hasStair_) Line("Obiekt"), Line("!pick " + At(stairPick_));
        Line("");
        ++script_.slabs;
        Note(hasStair_ ? "a slab with the stair's opening" : "a slab");
        hasStair_ = false;
        if (random_.Uniform(0, 1) < 0.3) {
            // Overlapping the first over a band of the room and past it.
            const P u = ring.c[1] - ring.c[0], v = ring.c[3] - ring.c[0];
            const P o = ring.c[0] + random_.Uniform(0.3, 0.6) * u + random_.Uniform(-0.2, 0.2) * v;
            Line("!dialog 152 click 4");
            Line("VELMFSLAB");
            for (const P& p : {o, o + 0.7 * u, o + 0.7 * u + 0.6 * v, o + 0.6 * v}) Line(At(p)), Extend(p);
            Line(""), Line("");
            ++script_.slabs;
            Note("an overlapping slab");
        }
    }

    // The room with the stair again on the floor above, with a window;
    // with the architects' shapes the room's partition and openings
    // repeated over those below instead.
    void Upper() {
        const Ring& ring = rooms_[upperRoom_];
        Line("VELMSETVAR"), Line("SQPAV"), Line("300");
        WallThickness(ring.t);
        RingLines(ring);
        if (!architects_ || (upperPlaced_.empty() && !upperPartition_)) {
            Opening(ring, 2, 300.0);
        } else {
            // In the order drawn below: the openings, the partition, its door.
            const auto repeat = [this](const Placed& p) {
                Place(p.object, p.pick, 0.0, p.centre, p.along, p.what + " over another");
                script_.lines.back() = p.typed;
                if (p.object == "F1C") Line("");
            };
            const auto door = [](const Placed& p) { return p.what == "a partition's door"; };
            for (const Placed& p : upperPlaced_)
                if (!door(p)) repeat(p);
            if (upperPartition_) {
                WallThickness(upperWall_.t);
                Line("VELMWALL"), Line(At(upperWall_.a)), Line(At(upperWall_.b)), Line("");
                Note("the partition repeated above");
            }
            for (const Placed& p : upperPlaced_)
                if (door(p)) repeat(p);
            Note("the openings repeated above");
        }
        Line("VELMWALL3D"), Line("");
        Note("a storey above room " + std::to_string(upperRoom_));
    }

    // A hip roof on a room's outer faces, or a gable roof on a square
    // room, at the top of its walls; girders under a hip roof's pitch.
    void Roofs() {
        for (std::size_t r = 0; r < rooms_.size(); ++r) {
            if (random_.Uniform(0, 1) < 0.4) continue;
            const Ring& ring = rooms_[r];
            const double top = upper_ && r == upperRoom_ ? 600.0 : 300.0;
            const std::string slope = Num(std::round(random_.Uniform(25.0, 70.0)));
            const bool square = ring.parallelogram && ring.rise == 0.0 &&
                                std::fabs(Dot(ring.c[1] - ring.c[0], ring.c[3] - ring.c[0])) < 1e-6;
            roofed_ = true;
            if (square && random_.Uniform(0, 1) < 0.4) {
                Line("!dialog 151 edit 104 \"" + slope + "\" edit 106 \"" + Num(top) + "\" ok");
                Line("VELMGROOF"), Line(At(ring.c[0])), Line(At(ring.c[1])), Line(At(ring.c[3]));
                ++script_.gableRoofs;
                Note("a gable roof");
                continue;
            }
            const bool girders = random_.Uniform(0, 1) < 0.5;
            const double overhang = std::round(random_.Uniform(girders ? 20.0 : 0.0, 60.0));
            Line("!dialog 109 edit 104 \"" + slope + "\" edit 105 \"" + Num(overhang) + "\" edit 106 \"" +
                 Num(top) + "\" radio 1027 click 4");
            Line("VELMHIPROOF");
            for (const P& p : ring.outer) Line(At(p));
            Line("");
            ++script_.hipRoofs;
            Note("a hip roof");
            if (girders) {
                // Square to the gutter over wall 0, picked on it.
                const P a = ring.outer[0], b = ring.outer[1];
                const P u = (1.0 / Len(b - a)) * (b - a);
                Line("VELMGIRDER"), Line("!pick " + At(0.5 * (a + b) - overhang * Left(u))), Line("");
                ++script_.girders;
                Note("girders");
            }
        }
    }

    // The walls of each floor raised to the slabs and roofs over them.
    void Raise() {
        if (!roofed_ || extra_.Uniform(0, 1) < 0.4) return;
        for (const char* level : {"0", "300"}) {
            if (level[0] == '3' && !upper_) break;
            Line("VELMSETVAR"), Line("SQPAV"), Line(level);
            Line("VELMVARW3D"), Line("");
        }
        script_.raised = true;
        Note("the walls raised to the roofs");
    }

    judge::Random random_, extra_;
    bool architects_;
    Script script_;
    std::vector<Ring> rooms_;
    std::vector<Placed> placed_, upperPlaced_;
    struct Wall {
        P a, b;
        double t;
    } partition_{}, upperWall_{};
    bool closeTops_ = true, square_ = true, upper_ = false, hasStair_ = false, tooThick_ = false;
    bool hasPartition_ = false, upperPartition_ = false, roofed_ = false;
    std::size_t upperRoom_ = 0;
    P stairPick_{0, 0};
};

inline Script RandomHouse(std::uint64_t seed, bool architects = false) {
    return Generator(seed, architects).Make();
}

}  // namespace cmdhouse
