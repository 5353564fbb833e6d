// Points, angles, segments and arcs. Each function follows its rule literally
// (strict versus inclusive comparisons matter to the callers that chain
// them); the host's plan primitives (polar point, angle, distance, line
// intersection) are reproduced here so the toolkit needs no drawing.
#include "core/geometry/geom_basic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "core/base/module_state.h"

namespace {

// Declared ahead because functions defined above their bodies call them; the bodies are in the
// second unnamed namespace below.
bool PlanLineIntersection(const Point3& a, const Point3& b, const Point3& c, const Point3& d, bool segments,
                          const ZcGeTol& tol, Point3& out);
bool HostLineIntersection(const Point3& a, const Point3& b, const Point3& c, const Point3& d, Point3& out);
void OcsAxes(const Point3& normal, Point3& ax, Point3& ay, Point3& az);

}  // namespace

// ---- host plan primitives ----

Point3 PolarPoint(const Point3& base, double angle, double distance) {
    // The point keeps base's height; the angle is in radians, counterclockwise from the x axis,
    // and a negative distance points the opposite way.
    return {base.x + distance * std::cos(angle), base.y + distance * std::sin(angle), base.z};
}

// Plan direction only: heights are ignored, and AngleOfVector puts the result in [0, 2π); equal
// points give 0.
double AngleTo(const Point3& from, const Point3& to) {
    const double dy = to.y - from.y, dx = to.x - from.x;
    return AngleOfVector(dy, dx);
}

// Measured in 3D with heights included, unlike AngleTo.
double HostDistance(const Point3& p, const Point3& q) {
    return Distance3dRev(p, q);
}

double TwoPi() {
    return std::numbers::pi + std::numbers::pi;
}

// ---- angles and scalars ----

bool IsEqualTol(double a, double b, double tol) {
    // Strict: a difference exactly equal to tol is not equal, so a tol of 0 makes nothing equal.
    return std::fabs(a - b) < tol;
}

double AngleOfVector(const double& dy, const double& dx) {
    // atan2 gives (-π, π]; lifting negatives by a turn gives [0, 2π), so straight down (dy -1, dx
    // 0) is 3π/2, not -π/2.
    double a = std::atan2(dy, dx);
    if (a < 0.0) a += TwoPi();
    return a;
}

bool SameAngle(double a, double b) {
    // Comparing cosine and sine rather than the angles makes whole turns vanish: 0 and 2π, or -π/2
    // and 3π/2, count as the same.
    return std::fabs(std::cos(a) - std::cos(b)) <= SharedTolerance &&
           std::fabs(std::sin(a) - std::sin(b)) <= SharedTolerance;
}

// Counterclockwise sweep from a to b in [0, 2π): a = 3π/2, b = π/2 gives π/2 - 3π/2 + 2π = π. Each
// input is brought into range by at most one turn.
double AngleDiffCcw(double a, double b) {
    const double twoPi = TwoPi();
    if (a > twoPi) a -= twoPi;
    if (a < 0.0) a += twoPi;
    if (b > twoPi) b -= twoPi;
    if (b < 0.0) b += twoPi;
    // Near-equal angles give 0, never a full turn, so an arc whose ends coincide has no span.
    if (std::fabs(b - a) < SharedTolerance) return 0.0;
    double r = b <= a ? b - a + twoPi : b - a;
    if (r > twoPi) r -= twoPi;
    return r;
}

double AngleBetweenLines(const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4) {
    return AngleBetweenDirections(AngleTo(p1, p2), AngleTo(p3, p4));
}

double AngleBetweenDirections(double a1, double a2) {
    // Counterclockwise turn from a1 to a2 for directions in [0, 2π): a1 = 3π/2, a2 = π/2 gives π;
    // no tolerance is applied.
    return a1 <= a2 ? a2 - a1 : a2 - a1 + TwoPi();
}

double PerpendicularAngleTowards(const Point3& p, double angle, const Point3& ref) {
    // A unit step is probed on each side and the one nearer ref wins; a tie keeps angle - π/2. The
    // distances include height.
    const double right = std::numbers::pi * 0.5;
    const Point3 q1 = PolarPoint(p, angle + right, 1.0);
    const Point3 q2 = PolarPoint(p, angle - right, 1.0);
    return HostDistance(q2, ref) <= HostDistance(q1, ref) ? angle - right : angle + right;
}

double SlopeLength(double length, double slopeDegrees) {
    // Plan length stretched along a slope: 10 at 60 degrees gives 10 / 0.5 = 20.
    return length / std::cos(std::numbers::pi * slopeDegrees / 180.0);
}

// ---- points ----

void CopyPoint(Point3& destination, const Point3& source) {
    destination = source;
}

void CopyPoints(const Point3* source, Point3* destination, int n) {
    for (int i = 0; i < n; ++i) destination[i] = source[i];
}

void SwapPoints(Point3& p, Point3& q) {
    std::swap(p, q);
}

void MidPoint(const Point3& p, const Point3& q, Point3& out) {
    out = {(p.x + q.x) * 0.5, (p.y + q.y) * 0.5, (p.z + q.z) * 0.5};
}

void NearerPoint(const Point3& ref, const Point3& p, const Point3& q, Point3& out) {
    // On a tie q is chosen; FartherPoint does the same.
    out = HostDistance(ref, p) < HostDistance(ref, q) ? p : q;
}

void FartherPoint(const Point3& ref, const Point3& p, const Point3& q, Point3& out) {
    out = HostDistance(ref, p) > HostDistance(ref, q) ? p : q;
}

double Distance2d(const Point3& p, const Point3& q) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

double PlanDistanceToSegment(const Point3& p, const Point3& a, const Point3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // u is p's projection onto a-b as a fraction of its length, clamped to the segment; a
    // zero-length segment uses a. For a (0,0), b (10,0), p (15,5): u = 1.5, clamped to 1, so the
    // distance is from (10,0), about 7.07.
    const double u = len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + u * dx - p.x, a.y + u * dy - p.y);
}

double PlanDistanceToLine(const Point3& p, const Point3& a, const Point3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length < GeomEpsilon) return Distance2d(p, a);
    // The cross product over the length is the distance to the infinite line, so p (15,5) is 5
    // from the x axis; a line shorter than GeomEpsilon measures from a.
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

Point3 MiddleBetweenCrossings(const Point3& a, const Point3& b, const Point3& p,
                              const std::vector<double>& crossings, double tol) {
    // The single point p is passed as both ends of the piece.
    return MiddleBetweenCrossings(a, b, p, p, crossings, tol);
}

namespace {

// The stretch of a line `len` long between the crossings round the span
// from-to along it; none where it is no longer than tol.
std::optional<std::pair<double, double>> StretchRound(double from, double to, double len,
                                                      const std::vector<double>& crossings, double tol) {
    // Crossings within tol of either end of the line are ignored; lo becomes the last crossing at
    // or before from, hi the first at or after to. With len 10, crossings {3, 7} and from = to =
    // 5, the stretch is 3 to 7.
    double lo = 0.0, hi = len;
    for (const double t : crossings) {
        if (t <= tol || t >= len - tol) continue;
        if (t <= from + tol) lo = std::max(lo, t);
        if (t >= to - tol) hi = std::min(hi, t);
    }
    // A crossing within tol of the span counts for both lo and hi and closes the stretch: from =
    // to = 3 with a crossing at 3 gives none.
    if (hi - lo <= tol) return std::nullopt;
    return std::pair{lo, hi};
}

}  // namespace

Point3 MiddleBetweenCrossings(const Point3& a, const Point3& b, const Point3& p, const Point3& q,
                              const std::vector<double>& crossings, double tol) {
    const Point3 mid{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0, 0.0};
    const double len = Distance2d(a, b);
    // A line no longer than tol has no direction to measure along.
    if (len <= tol) return mid;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    // p and q are placed along a-b from a, in the crossings' units; points off the line are
    // projected onto it.
    const double atP = (p.x - a.x) * ux + (p.y - a.y) * uy, atQ = (q.x - a.x) * ux + (q.y - a.y) * uy;
    const double from = std::min(atP, atQ), to = std::max(atP, atQ);
    // The piece's middle decides wherever it lies clear of every crossing;
    // only a piece too narrow to hold a point clear of the one beside it
    // is placed by its ends.
    std::optional<std::pair<double, double>> stretch =
        StretchRound((from + to) / 2.0, (from + to) / 2.0, len, crossings, tol);
    if (!stretch && to - from <= 2.0 * tol) stretch = StretchRound(from, to, len, crossings, tol);
    // With no clear stretch the plain midpoint of p and q is returned.
    if (!stretch) return mid;
    const double at = (stretch->first + stretch->second) / 2.0;
    // The result lies on line a-b at the stretch's middle, at height 0: crossings {3, 7} give the
    // point 5 along from a.
    return {a.x + at * ux, a.y + at * uy, 0.0};
}

void PlanBox(const Point3& a, const Point3& b, double box[4]) {
    // Order is min x, min y, max x, max y; heights are ignored.
    box[0] = std::min(a.x, b.x);
    box[1] = std::min(a.y, b.y);
    box[2] = std::max(a.x, b.x);
    box[3] = std::max(a.y, b.y);
}

double Distance2dRev(const Point3& p, const Point3& q) {
    return Distance2d(q, p);
}

double Distance3dRev(const Point3& p, const Point3& q) {
    const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool PointsEqual(const Point3& p, const Point3& q, bool withZ) {
    const double tol = SharedTolerance;
    // Each axis is compared on its own, so the match region is a box of half-width
    // SharedTolerance; with withZ false heights are ignored.
    if (std::fabs(p.x - q.x) > tol || std::fabs(p.y - q.y) > tol) return false;
    return !withZ || std::fabs(p.z - q.z) <= tol;
}

void RotateOffset(const Point3& base, double angle, const Point3& offset, Point3& out) {
    const double c = std::cos(angle), s = std::sin(angle);
    // offset's x and y turn by angle about the origin and then move to base; the height is
    // offset's, not base's. Angle π/2 and offset (1, 0) give base plus (0, 1).
    out = {base.x + c * offset.x - s * offset.y, base.y + s * offset.x + c * offset.y, offset.z};
}

void PerpendicularPoint(const Point3& a, const Point3& b, const Point3& p, double d, Point3 out[2]) {
    const double theta = AngleTo(a, b), right = std::numbers::pi * 0.5;
    // out[0] lies right of the direction a to b and out[1] left: for a (0,0), b (1,0) they are p
    // minus and plus (0, d), at p's height.
    out[0] = PolarPoint(p, theta - right, d);
    out[1] = PolarPoint(p, theta + right, d);
}

void PerpendicularFoot(const Point3& p, const Point3& a, const Point3& b, Point3& out) {
    // Flattened so the foot is found in plan; the result keeps p's height.
    const Point3 pp{p.x, p.y, 0.0}, aa{a.x, a.y, 0.0}, bb{b.x, b.y, 0.0};
    const double theta = AngleTo(aa, bb), right = std::numbers::pi * 0.5;
    const Point3 q1 = PolarPoint(pp, theta - right, 1.0);
    const Point3 q2 = PolarPoint(pp, theta + right, 1.0);
    Point3 x;
    // When a and b coincide no crossing is found, and out keeps its x and y as they were.
    if (HostLineIntersection(aa, bb, q1, q2, x)) {
        out.x = x.x;
        out.y = x.y;
    }
    out.z = p.z;
}

bool IsPolarPointAt(const Point3& base, double angle, double distance, const Point3& p) {
    // The polar point keeps base's height, so p must match it in height too.
    return PointsEqual(PolarPoint(base, angle, distance), p, true);
}

void TranslatePoint(const Point3& v, const Point3& p, Point3& out) {
    out = {p.x + v.x, p.y + v.y, p.z + v.z};
}

// ---- collinearity and segments ----

bool ArePointsCollinear(const Point3& a, const Point3& b, const Point3& c, double tol) {
    // Each component of (b-a) × (c-a) must vanish within tol. tol is compared with products of
    // lengths: a (0,0), b (2,0), c (5, 0.001) differ by 0.002.
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
    return IsEqualTol(ux * wy, uy * wx, tol) && IsEqualTol(wz * ux, wx * uz, tol) &&
           IsEqualTol(wz * uy, wy * uz, tol);
}

bool ArePointsCollinearByValue(Point3 a, Point3 b, Point3 c, double tol) {
    return ArePointsCollinear(a, b, c, tol);
}

bool ArePointsCollinear4(const Point3& a, const Point3& b, const Point3& c, const Point3& d, double tol) {
    // Every triple must pass; with a and b equal, the triples holding c and d still test those two
    // against each other.
    return ArePointsCollinear(a, b, c, tol) && ArePointsCollinear(a, b, d, tol) &&
           ArePointsCollinear(b, c, d, tol) && ArePointsCollinear(a, c, d, tol);
}

bool ArePointsCollinear4ByValue(Point3 a, Point3 b, Point3 c, Point3 d, double tol) {
    return ArePointsCollinear4(a, b, c, d, tol);
}

bool ArePointsCollinear4Plan(const Point3& a, const Point3& b, const Point3& c, const Point3& d, double tol) {
    // Heights are dropped, so points over one plan line at different levels count as collinear.
    return ArePointsCollinear4({a.x, a.y, 0.0}, {b.x, b.y, 0.0}, {c.x, c.y, 0.0}, {d.x, d.y, 0.0}, tol);
}

bool IsPointOnSegment(const Point3& p, const Point3& a, const Point3& b) {
    // p is on the segment when the legs a-p and p-b add up to a-b within SharedTolerance, in 3D.
    // For a (0,0), b (10,0), p (5,1) the legs total about 10.198, off by 0.198.
    return std::fabs(HostDistance(a, b) - (HostDistance(a, p) + HostDistance(p, b))) <= SharedTolerance;
}

bool IsOnSegmentTol(const Point3& p, const Point3& a, const Point3& b, double tol) {
    return std::fabs(Distance2d(a, b) - (Distance2d(a, p) + Distance2d(p, b))) <= tol;
}

bool IsPointStrictlyInside(const Point3& p, const Point3& a, const Point3& b) {
    // The ends are excluded with heights compared.
    return !PointsEqual(p, a, true) && !PointsEqual(p, b, true) && IsPointOnSegment(p, a, b);
}

bool SegmentsTouchCollinear(const Point3& a, const Point3& b, const Point3& c, const Point3& d, double tol) {
    // Only b, the first segment's end, is checked against the second's ends; a meeting at a does
    // not count.
    return ArePointsCollinear4(a, b, c, d, tol) && (PointsEqual(b, c, true) || PointsEqual(b, d, true));
}

void CollinearSegmentsExtent(const Point3& a, const Point3& b, const Point3& c, const Point3& d,
                             Point3 out[2]) {
    // The pair (a, b) is the starting guess, so only the other five are listed; a later pair must
    // be strictly longer, so ties keep the earlier one.
    const Point3* pairs[5][2] = {{&a, &c}, {&a, &d}, {&b, &c}, {&b, &d}, {&c, &d}};
    Point3 first = a, second = b;
    double best = Distance3dRev(first, second);
    for (const auto& pair : pairs) {
        const double dist = Distance3dRev(*pair[0], *pair[1]);
        if (dist > best) {
            best = dist;
            first = *pair[0];
            second = *pair[1];
        }
    }
    out[0] = first;
    out[1] = second;
}

bool JoinCollinearSegments(const Point3& a, const Point3& b, Point3& c, Point3& d, double tol,
                           bool checkFold) {
    if (!ArePointsCollinear4(a, b, c, d, tol)) return false;
    // The second segment is turned round when needed so that c is the point it shares with b,
    // which is why c and d are taken by reference.
    const bool bIsC = PointsEqual(b, c, true), bIsD = PointsEqual(b, d, true);
    if (!bIsC && !bIsD) return false;
    if (bIsD) {
        // With checkFold, a second segment whose far end lies on a-b, running back over the first,
        // is refused.
        if (checkFold && IsOnSegmentTol(c, a, b, SharedTolerance)) return false;
        std::swap(c, d);
    }
    return true;
}

bool AreSegmentsParallel(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    // The cross product is not normalised, so longer segments must lie closer to parallel;
    // opposite directions and a zero-length segment count as parallel.
    const Point3 u{a.x - b.x, a.y - b.y, a.z - b.z}, w{c.x - d.x, c.y - d.y, c.z - d.z};
    const Point3 x = CrossProduct(u, w);
    return std::fabs(x.x) < SharedTolerance && std::fabs(x.y) < SharedTolerance &&
           std::fabs(x.z) < SharedTolerance;
}

bool IntersectLines2d(const Point3& a, const Point3& b, const Point3& c, const Point3& d, Point3& out,
                      int segments, const ZcGeTol& tol) {
    return PlanLineIntersection(a, b, c, d, segments != 0, tol, out);
}

// ---- arcs and circles ----

void ArcEndPoints(const Point3& centre, double radius, double start, double end, Point3& outStart,
                  Point3& outEnd) {
    outStart = PolarPoint(centre, start, radius);
    outEnd = PolarPoint(centre, end, radius);
}

bool IsPointOnArc(const Point3& p, const ArcRecord& arc, bool checkRadius) {
    // theta is on the arc when the sweeps start-to-theta and theta-to-end add up to the span;
    // outside they exceed it by a turn. Arc 0 to π/2: theta π/4 gives gap 0, theta π gives -2π.
    const double span = AngleDiffCcw(arc.startAngle, arc.endAngle);
    const double theta = AngleTo(arc.centre, p);
    const double gap = (span - AngleDiffCcw(arc.startAngle, theta)) - AngleDiffCcw(theta, arc.endAngle);
    if (std::fabs(gap) > SharedTolerance) return false;
    if (!checkRadius) return true;
    return std::fabs(HostDistance(p, arc.centre) - arc.radius) <= SharedTolerance;
}

bool MergeArcs(const Point3& p, const ArcRecord& arc1, const ArcRecord& arc2, ArcRecord& out) {
    // arc2's centre, radius and normal are not read.
    out.centre = arc1.centre;
    out.radius = arc1.radius;
    out.normal = arc1.normal;
    // For arc1 0 to π/2 and arc2 π/4 to π, d1 = π and d2 = π/4, so 0 to π is tried first.
    const double d1 = AngleDiffCcw(arc1.startAngle, arc2.endAngle);
    const double d2 = AngleDiffCcw(arc2.startAngle, arc1.endAngle);
    // The longer span first: a point inside it proves the arcs overlap there.
    double firstStart = arc2.startAngle, firstEnd = arc1.endAngle;
    double otherStart = arc1.startAngle, otherEnd = arc2.endAngle;
    if (d2 < d1) {
        std::swap(firstStart, otherStart);
        std::swap(firstEnd, otherEnd);
    }
    out.startAngle = firstStart;
    out.endAngle = firstEnd;
    if (IsPointOnArc(p, out, false)) return true;
    // If p is not on the longer span, out is left holding the shorter one and false is returned.
    out.startAngle = otherStart;
    out.endAngle = otherEnd;
    return false;
}

bool ArcCentreFromRise(const Point3& p1, const Point3& p2, double rise, Point3& out) {
    // rise is the arc middle's height above the chord; a rise below GeomEpsilon, negative ones
    // included, or a chord of no length gives no centre.
    if (rise < GeomEpsilon || Distance3dRev(p1, p2) < GeomEpsilon) return false;
    Point3 m;
    MidPoint(p1, p2, m);
    const double right = std::numbers::pi * 0.5;
    // The apex lies left of the direction p1 to p2: p1 (-1,0), p2 (1,0) and rise 1 give apex
    // (0,1), and the bisectors meet at (0,0), a half circle of radius 1.
    const Point3 apex = PolarPoint(m, AngleTo(p1, p2) + right, rise);
    // Each bisector is perpendicular to its own half-chord (end point to
    // apex); two lines perpendicular to the whole chord would never meet.
    Point3 m1, m2;
    MidPoint(p1, apex, m1);
    MidPoint(p2, apex, m2);
    const Point3 q1 = PolarPoint(m1, AngleTo(p1, apex) + right, rise);
    const Point3 q2 = PolarPoint(m2, AngleTo(p2, apex) + right, rise);
    Point3 x;
    if (!HostLineIntersection(m1, q1, m2, q2, x)) return false;
    // The centre takes the chord midpoint's height.
    out = {x.x, x.y, m.z};
    return true;
}

bool IntersectLineCircle(const Point3& a, const Point3& b, const Point3& centre, double r, Point3& out1,
                         Point3& out2) {
    // The points lie on the whole infinite line, not only between a and b; a line of no length or
    // a circle of no radius gives none.
    if (Distance3dRev(a, b) < SharedTolerance || r < SharedTolerance) return false;
    double dy = b.y - a.y, dx = a.x - b.x;
    // Directions within SharedTolerance of an axis are snapped to it, so such lines take the
    // closed forms below instead of the slope form.
    if (std::fabs(dy) < SharedTolerance) dy = 0.0;
    if (std::fabs(dx) < SharedTolerance) dx = 0.0;
    out1.z = out2.z = centre.z;
    const double cx = centre.x, cy = centre.y;
    const double k = cx * cx + cy * cy - r * r;
    // Vertical line x = a.x: D/4 is r² - (a.x - cx)². For a (0,-5), b (0,5), centre at the origin
    // and r 3, D is 36, giving y 3 and -3; out1 takes the larger y, and a tangent gives two equal
    // points.
    if (dx == 0.0) {
        const double D = 4.0 * cy * cy - 4.0 * (k + a.x * a.x - 2.0 * cx * a.x);
        if (D < 0.0) return false;
        const double s = std::sqrt(D);
        out1.x = out2.x = a.x;
        out1.y = (s + 2.0 * cy) / 2.0;
        out2.y = (2.0 * cy - s) / 2.0;
        return true;
    }
    if (dy == 0.0) {
        // A line missing the circle has no real roots: no points, not NaNs.
        const double D = 4.0 * cx * cx - 4.0 * (k + a.y * a.y - 2.0 * cy * a.y);
        if (D < 0.0) return false;
        const double s = std::sqrt(D);
        out1.y = out2.y = a.y;
        out1.x = (s + 2.0 * cx) / 2.0;
        out2.x = (2.0 * cx - s) / 2.0;
        return true;
    }
    // y = m x + q substituted into the circle gives A x² + B x + C = 0; out1 takes the larger x.
    const double m = (b.y - a.y) / (b.x - a.x);
    const double q = a.y - m * a.x;
    const double A = 1.0 + m * m;
    const double B = 2.0 * m * q - 2.0 * cx - 2.0 * m * cy;
    const double C = k + q * q - 2.0 * cy * q;
    const double D = B * B - 4.0 * A * C;
    if (D < 0.0) return false;
    const double s = std::sqrt(D);
    out1.x = (s - B) / (2.0 * A);
    out2.x = (-B - s) / (2.0 * A);
    out1.y = m * out1.x + q;
    out2.y = m * out2.x + q;
    return true;
}

// ---- object coordinate system ----

Point3 WorldToOcs(const Point3& p, const Point3& normal) {
    Point3 ax, ay, az;
    OcsAxes(normal, ax, ay, az);
    // The axes are orthonormal, so dot products with them give the object coordinates, and
    // OcsToWorld undoes this; a zero normal gives zero axes, mapping every point to the origin.
    return {DotProduct(p, ax), DotProduct(p, ay), DotProduct(p, az)};
}

Point3 OcsToWorld(const Point3& p, const Point3& normal) {
    Point3 ax, ay, az;
    OcsAxes(normal, ax, ay, az);
    // The axes act as columns weighted by the point's coordinates.
    return {p.x * ax.x + p.y * ay.x + p.z * az.x, p.x * ax.y + p.y * ay.y + p.z * az.y,
            p.x * ax.z + p.y * ay.z + p.z * az.z};
}

namespace {

// Intersection of two lines in plan given by two points each; with
// `segments` the point must also lie on both segments within the tolerance.
// Lines closer to parallel than the tolerance's vector value do not meet.
bool PlanLineIntersection(const Point3& a, const Point3& b, const Point3& c, const Point3& d, bool segments,
                          const ZcGeTol& tol, Point3& out) {
    const double rx = b.x - a.x, ry = b.y - a.y;
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
    if (lr <= tol.equalPoint() || ls <= tol.equalPoint()) return false;
    const double den = rx * sy - ry * sx;
    // den is lr·ls times the sine of the angle between the lines, so equalVector bounds that sine
    // whatever the lengths.
    if (std::fabs(den) <= tol.equalVector() * lr * ls) return false;
    const double qx = c.x - a.x, qy = c.y - a.y;
    // By Cramer's rule t places the point along a-b and u along c-d: a (0,0), b (10,0), c (5,-5),
    // d (5,5) give den 100, t = u = 0.5, the point (5, 0).
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    if (segments) {
        // The point tolerance becomes parameter slack per line, so ends reached within equalPoint
        // count as on the segment.
        const double et = tol.equalPoint() / lr, eu = tol.equalPoint() / ls;
        if (t < -et || t > 1.0 + et || u < -eu || u > 1.0 + eu) return false;
    }
    out.x = a.x + t * rx;
    out.y = a.y + t * ry;
    out.z = 0.0;
    return true;
}

// The intersection of two infinite lines the way the host's plain line
// intersection gives it (exact parallels only are refused).
bool HostLineIntersection(const Point3& a, const Point3& b, const Point3& c, const Point3& d, Point3& out) {
    // With both tolerances 0 only lines of no length or exactly parallel ones are refused.
    ZcGeTol exact;
    exact.setEqualPoint(0.0);
    exact.setEqualVector(0.0);
    return PlanLineIntersection(a, b, c, d, false, exact, out);
}

Point3 Normalised(const Point3& v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged rather than as NaNs.
    if (l == 0.0) return v;
    return {v.x / l, v.y / l, v.z / l};
}

void OcsAxes(const Point3& normal, Point3& ax, Point3& ay, Point3& az) {
    az = Normalised(normal);
    // The DXF arbitrary axis rule: a normal within 1/64 of the z axis takes its x axis from world
    // Y × normal, any other from world Z × normal; normal (0,0,1) gives the world axes.
    const double limit = 1.0 / 64.0;
    if (std::fabs(az.x) < limit && std::fabs(az.y) < limit)
        ax = Normalised(CrossProduct({0.0, 1.0, 0.0}, az));
    else
        ax = Normalised(CrossProduct({0.0, 0.0, 1.0}, az));
    ay = Normalised(CrossProduct(az, ax));
}

}  // namespace

Point3 Difference(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double DotProduct(const Point3& u, const Point3& w) {
    return u.x * w.x + u.y * w.y + u.z * w.z;
}

Point3 CrossProduct(const Point3& u, const Point3& w) {
    // Right-handed: (1,0,0) × (0,1,0) = (0,0,1).
    return {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
}
