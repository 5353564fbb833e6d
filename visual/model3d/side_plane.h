// What the closings of a wall's side read in the side's own plane: its
// outline along the face and in height, the openings' cuts on it as
// rectangles, and the faces an object set into the wall draws itself
// (where it draws one, the wall adds no reveal: two faces on one spot
// would fight in a render).
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/geom_basic.h"
#include "host/util/adscodes.h"
#include "walls/graph/wall_face.h"

struct VertexNode;

namespace wall_reveals {

// The side's outline in its own plane: distance along the face from its
// start, and height.
struct SidePlane {
    Point3 origin;
    double dx = 0.0, dy = 0.0;
    std::vector<std::pair<double, double>> ring;

    SidePlane(const WallFace& face, const std::vector<Point3>& side) : origin(face.start) {
        const double len = Distance2d(face.start, face.end);
        if (len <= SharedTolerance) return;
        dx = (face.end.x - face.start.x) / len;
        dy = (face.end.y - face.start.y) / len;
        for (const Point3& p : side) ring.emplace_back(along(p), p.z);
    }
    double along(const Point3& p) const { return (p.x - origin.x) * dx + (p.y - origin.y) * dy; }

    // The highest point of the outline over t.
    double topAt(double t) const {
        double top = -1e300;
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const auto [ti, zi] = ring[i];
            const auto [tj, zj] = ring[j];
            if (t < std::min(ti, tj) - SharedTolerance || t > std::max(ti, tj) + SharedTolerance) continue;
            if (std::fabs(tj - ti) <= SharedTolerance)
                top = std::max({top, zi, zj});
            else
                top = std::max(top, zi + std::clamp((t - ti) / (tj - ti), 0.0, 1.0) * (zj - zi));
        }
        return top;
    }
    // The lowest of the outline's tops over the stretch from..to: at its
    // ends and at every corner between.
    double topOver(double from, double to) const {
        double top = std::min(topAt(from), topAt(to));
        for (const auto& [t, z] : ring)
            if (t > from + SharedTolerance && t < to - SharedTolerance) top = std::min(top, topAt(t));
        return top;
    }

    // Past either end of the outline along the face, level with it: where
    // another wall (a partition ending over the jamb) holds the wall on
    // beyond the side's end. An opening of another storey is not level.
    bool beyondEnds(double t, double z) const {
        if (ring.empty()) return false;
        const auto [lo, hi] = std::minmax_element(ring.begin(), ring.end());
        return (t < lo->first - SharedTolerance || t > hi->first + SharedTolerance) && level(z);
    }
    // Strictly between the outline's lowest and highest points.
    bool level(double z) const {
        if (ring.empty()) return false;
        const auto [low, high] = std::minmax_element(
            ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return z > low->second + SharedTolerance && z < high->second - SharedTolerance;
    }
    // The point of the face at t, drawn a step inside the outline's ends:
    // a face standing beyond the side keeps its foot on the side, which
    // erases it when made again, and off the neighbour's shared end.
    Point3 footAt(double t, double z) const {
        if (!ring.empty()) {
            const auto [lo, hi] = std::minmax_element(ring.begin(), ring.end());
            const double step = std::min(100.0 * SharedTolerance, (hi->first - lo->first) / 2.0);
            t = std::clamp(t, lo->first + step, hi->first - step);
        }
        return {origin.x + t * dx, origin.y + t * dy, z};
    }

    // Inside the outline and farther than the tolerance from its border.
    bool strictlyInside(double t, double z) const {
        const std::size_t n = ring.size();
        if (n < 3) return false;
        bool in = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const auto [ti, zi] = ring[i];
            const auto [tj, zj] = ring[j];
            const double et = tj - ti, ez = zj - zi, l2 = et * et + ez * ez;
            double u = l2 > 0 ? ((t - ti) * et + (z - zi) * ez) / l2 : 0.0;
            u = std::clamp(u, 0.0, 1.0);
            if (std::hypot(ti + u * et - t, zi + u * ez - z) <= SharedTolerance) return false;
            if ((zi > z) != (zj > z) && t < ti + (z - zi) / (zj - zi) * (tj - ti)) in = !in;
        }
        return in;
    }
};

struct Triangle {
    Point3 a, b, c;
};

// The faces an object draws, in world coordinates.
std::vector<Triangle> ObjectTriangles(const ads_name insert);

// Whether the object's faces hold the centre of the flat polygon c, lying
// in its plane.
bool DrawnByObject(const std::vector<Triangle>& drawn, const std::vector<Point3>& c);

// An opening's cut on the side as a rectangle in the side's plane (along
// the face, height); none for another shape.
struct CutBox {
    double t0 = 1e300, t1 = -1e300, z0 = 1e300, z1 = -1e300;
};
std::optional<CutBox> RectangularCut(const SidePlane& plane, const VertexNode* ring);

}  // namespace wall_reveals
