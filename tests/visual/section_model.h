// The section's own model of the module's walls: their drawn faces, with
// the reveals their objects draw, and the tops and feet the section takes
// in without drawing them (all of them while the switch that closes the
// walls is off, those of walls too thick for a drawn top while it is on).
// A judge of the views cuts that model, and the model itself must close:
// a top or foot that did not meet the drawn sides edge to edge would leave
// open edges here, so a wrong one cannot pass unseen.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/model3d_fixture.h"
#include "visual/model3d/wall_caps_model.h"

namespace section_model {

namespace detail {

inline std::vector<closed_model::Quad> WallFaces(const std::vector<ZcDbObjectId>& modelSpace,
                                                 bool openings = true) {
    std::vector<closed_model::Quad> faces;
    for (const closed_model::DrawnFace& f : closed_model::DrawingFaces(modelSpace))
        if (f.layer.find("3DWALLS") != std::string::npos ||
            (openings && f.layer.find("3DOPENINGS") != std::string::npos))
            faces.push_back(f.c);
    return faces;
}

// Whether p lies on the face (a triangle repeats its first corner): within
// `tol` of its plane and inside one of its triangles.
inline bool OnFace(const closed_model::Quad& q, const Point3& p, double tol = 1e-4) {
    const auto sub = [](const Point3& a, const Point3& b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    const auto cross = [](const Point3& u, const Point3& v) {
        return Point3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    };
    const auto dot = [](const Point3& u, const Point3& v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    for (const auto& [a, b, c] : {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
        const Point3 n = cross(sub(b, a), sub(c, a));
        const double len = std::sqrt(dot(n, n));
        if (len <= 1e-12 || std::fabs(dot(n, sub(p, a))) / len > tol) continue;
        const auto inside = [&](const Point3& u, const Point3& v) {
            return dot(cross(sub(v, u), sub(p, u)), n) / len >= -tol * std::sqrt(dot(sub(v, u), sub(v, u)));
        };
        if (inside(a, b) && inside(b, c) && inside(c, a)) return true;
    }
    return false;
}

// Whether p lies within `tol` of the face's plane (of whichever of its two
// triangles is not degenerate).
inline bool InPlaneOf(const closed_model::Quad& q, const Point3& p, double tol = 1e-4) {
    for (const auto& [a, b, c] : {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
        const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
        const Point3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 1e-12)
            return std::fabs(n.x * (p.x - a.x) + n.y * (p.y - a.y) + n.z * (p.z - a.z)) / len <= tol;
    }
    return false;
}

// The tops and feet taken in that the drawing does not hold already: with
// the switch that closes the walls on, the drawn tops and feet stand where
// the section's do, but for the walls too thick for the 3D command's.
// A drawn one holds its middle and each of its corners on faces of its
// plane: a thick wall's top whose middle falls on a partition's drawn top
// poking into the wall (its square end at a door across the wall's face)
// still closes the thick wall, which the partition's top does not.
// `drawn` are the walls' own faces: an opening's head is no top, though a
// top held at the head over a girder lies on it.
inline std::vector<closed_model::Quad> Undrawn(const std::vector<closed_model::Quad>& drawn,
                                               bool wallsClosed) {
    const ModelledWallCaps caps = ModuleWallTopsAndFeet();
    if (!wallsClosed) return {caps.faces.begin(), caps.faces.end()};
    std::vector<closed_model::Quad> out;
    for (const closed_model::Quad& c : caps.faces) {
        const bool triangle = c[3].x == c[0].x && c[3].y == c[0].y && c[3].z == c[0].z;
        const double n = triangle ? 3.0 : 4.0;
        const Point3 middle{(c[0].x + c[1].x + c[2].x + (triangle ? 0.0 : c[3].x)) / n,
                            (c[0].y + c[1].y + c[2].y + (triangle ? 0.0 : c[3].y)) / n,
                            (c[0].z + c[1].z + c[2].z + (triangle ? 0.0 : c[3].z)) / n};
        const bool held =
            std::any_of(drawn.begin(), drawn.end(),
                        [&](const closed_model::Quad& d) { return OnFace(d, middle); }) &&
            std::all_of(c.begin(), c.end(), [&](const Point3& corner) {
                return std::any_of(drawn.begin(), drawn.end(), [&](const closed_model::Quad& d) {
                    return OnFace(d, corner) && InPlaneOf(d, middle);
                });
            });
        if (!held) out.push_back(c);
    }
    return out;
}

}  // namespace detail

// The open edges of the walls' faces with the tops and feet taken in;
// empty when they close, and a line saying so when the section takes none.
inline std::string Open(const std::vector<ZcDbObjectId>& modelSpace, bool wallsClosed = false) {
    if (ModuleWallTopsAndFeet().levels.empty()) return "no tops and feet taken";
    std::vector<closed_model::Quad> faces = detail::WallFaces(modelSpace);
    const std::vector<closed_model::Quad> caps =
        detail::Undrawn(detail::WallFaces(modelSpace, false), wallsClosed);
    faces.insert(faces.end(), caps.begin(), caps.end());
    const std::vector<closed_model::OpenEdge> open = closed_model::OpenEdges(faces);
    return open.empty() ? "" : closed_model::Describe(open);
}

// The tops and feet taken in that the drawing does not hold, as faces of
// the walls' layer; none when the section takes none (it then closes the
// walls' cut across their levels).
inline std::vector<Face3D> TakenIn(const std::vector<ZcDbObjectId>& modelSpace, bool wallsClosed = false) {
    std::vector<Face3D> out;
    for (const auto& c : detail::Undrawn(detail::WallFaces(modelSpace, false), wallsClosed)) {
        Face3D f;
        f.layer = "VELM3DWALLS";
        f.undrawn = true;
        for (int k = 0; k < 4; ++k) f.c[k] = c[k];
        out.push_back(f);
    }
    return out;
}

}  // namespace section_model
