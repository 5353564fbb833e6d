// Section planes laid by the faces of a model: turned a hair to three
// degrees off any upright face of any solid (walls, partitions, reveals,
// slabs' edges, stairs, girders), and along the middle of thin walls; and
// the one thing that excuses a view from the judge's limits, a plane lying
// within a thousandth of a face over all of that face.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/geometry/geom_basic.h"
#include "tests/visual/section_judge.h"

namespace judge {

// A plane to cut: a plan point on it and the direction the view's x runs.
struct FacePlane {
    Point3 at;
    double angle;
    std::string what;
};

// An upright face's run in plan, from `a` to `b` along its direction
// (dx, dy); false for a face not upright within `tilt` (the sine of its
// normal's slope) or of no area.
inline bool UprightRun(const Face3D& f, double tilt, Point3& a, Point3& b, double& dx, double& dy) {
    const double ux = f.c[1].x - f.c[0].x, uy = f.c[1].y - f.c[0].y, uz = f.c[1].z - f.c[0].z;
    const double vx = f.c[2].x - f.c[0].x, vy = f.c[2].y - f.c[0].y, vz = f.c[2].z - f.c[0].z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (n < 1e-9 || std::fabs(nz) > tilt * n) return false;
    dx = -ny / n, dy = nx / n;
    double lo = 1e300, hi = -1e300;
    for (const Point3& c : f.c) {
        const double t = (c.x - f.c[0].x) * dx + (c.y - f.c[0].y) * dy;
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    a = {f.c[0].x + lo * dx, f.c[0].y + lo * dy, 0.0};
    b = {f.c[0].x + hi * dx, f.c[0].y + hi * dy, 0.0};
    return true;
}

// An upright face in plan, with the kind it is drawn by: a solid of its
// own, or among the walls' loose faces the walls or the reveals.
struct Upright {
    Point3 a, b;
    double angle;
    std::string kind;
    bool wall;
};

inline std::vector<Upright> UprightFaces(const std::vector<Solid>& model, double least = 1.0) {
    std::vector<Upright> out;
    for (std::size_t s = 0; s < model.size(); ++s)
        for (const Face3D& f : model[s].faces) {
            Point3 a, b;
            double dx, dy;
            if (!UprightRun(f, 1e-9, a, b, dx, dy) || Distance2d(a, b) < least) continue;
            const bool reveal = f.layer.find("3DOPENINGS") != std::string::npos;
            const bool wall = !model[s].object && !reveal;
            const std::string kind = model[s].object ? model[s].name + " " + std::to_string(s)
                                     : reveal        ? "reveals"
                                                     : "walls";
            out.push_back({a, b, std::atan2(dy, dx), kind, wall});
        }
    return out;
}

// The plane through `at` along `angle` lies within `tol` of both ends of
// some upright face's run: that face lies in the plane over all of it.
inline bool AlongAFace(const std::vector<Upright>& faces, const Point3& at, double angle, double tol = 1e-3) {
    const double nx = -std::sin(angle), ny = std::cos(angle);
    const auto off = [&](const Point3& p) { return std::fabs((p.x - at.x) * nx + (p.y - at.y) * ny); };
    return std::any_of(faces.begin(), faces.end(),
                       [&](const Upright& f) { return off(f.a) <= tol && off(f.b) <= tol; });
}

// `each` planes through upright faces, each turned 0.001 to 3 degrees off
// its face either way (evenly over the scale of the turn, so the hair's
// breadth comes as often as the degree); the faces drawn by their kind
// first, so the few reveals and slab edges are tried as often as the many
// wall faces.
inline std::vector<FacePlane> OffEveryFace(const std::vector<Upright>& faces, Random& random, int each) {
    std::map<std::string, std::vector<const Upright*>> kinds;
    for (const Upright& f : faces) kinds[f.kind].push_back(&f);
    std::vector<FacePlane> out;
    if (kinds.empty()) return out;
    for (int k = 0; k < each; ++k) {
        auto kind = kinds.begin();
        std::advance(kind, static_cast<long>(random.Index(kinds.size())));
        const Upright& f = *kind->second[random.Index(kind->second.size())];
        const double degrees = std::exp(random.Uniform(std::log(0.001), std::log(3.0)));
        const double turn = degrees * 3.14159265358979323846 / 180.0 * (random.Uniform(0, 1) < 0.5 ? -1 : 1);
        const double s = random.Uniform(0.05, 0.95);
        out.push_back({{f.a.x + s * (f.b.x - f.a.x), f.a.y + s * (f.b.y - f.a.y), 0.0},
                       f.angle + turn,
                       "off a face (" + kind->first + ") " + std::to_string(k)});
    }
    return out;
}

// `each` planes along the middle of walls no thicker than `thin`: two wall
// faces parallel and side by side over 20 or more (most such pairs are a
// thin wall's faces, some a narrow strip of air between two walls); the
// plane halfway between them, through their common stretch.
inline std::vector<FacePlane> AlongThinWalls(const std::vector<Upright>& faces, Random& random, int each,
                                             double thin = 25.0) {
    struct Middle {
        Point3 a, b;
        double angle;
    };
    std::vector<Middle> middles;
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            const Upright &f = faces[i], &g = faces[j];
            if (!f.wall || !g.wall) continue;
            const double ux = std::cos(f.angle), uy = std::sin(f.angle);
            // Parallel (a face's run may go either way, as its corners do).
            if (std::fabs(ux * std::cos(g.angle) + uy * std::sin(g.angle)) < 1.0 - 1e-9) continue;
            const double gap = (g.a.x - f.a.x) * -uy + (g.a.y - f.a.y) * ux;
            if (std::fabs(gap) > thin || std::fabs(gap) < 1.0) continue;
            const double t0 = std::max(0.0, std::min((g.a.x - f.a.x) * ux + (g.a.y - f.a.y) * uy,
                                                     (g.b.x - f.a.x) * ux + (g.b.y - f.a.y) * uy));
            const double t1 =
                std::min(Distance2d(f.a, f.b), std::max((g.a.x - f.a.x) * ux + (g.a.y - f.a.y) * uy,
                                                        (g.b.x - f.a.x) * ux + (g.b.y - f.a.y) * uy));
            if (t1 - t0 < 20.0) continue;
            const double mx = -uy * gap / 2.0, my = ux * gap / 2.0;
            middles.push_back({{f.a.x + t0 * ux + mx, f.a.y + t0 * uy + my, 0.0},
                               {f.a.x + t1 * ux + mx, f.a.y + t1 * uy + my, 0.0},
                               f.angle});
        }
    std::vector<FacePlane> out;
    for (int k = 0; k < each && !middles.empty(); ++k) {
        const Middle& m = middles[random.Index(middles.size())];
        const double s = random.Uniform(0.1, 0.9);
        out.push_back({{m.a.x + s * (m.b.x - m.a.x), m.a.y + s * (m.b.y - m.a.y), 0.0},
                       m.angle,
                       "along the middle of a thin wall " + std::to_string(k)});
    }
    return out;
}

}  // namespace judge
