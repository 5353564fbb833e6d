// The straight faces of a graph filed in plan, for the walks of the wall
// closing that test points and jamb lines against faces: each face's box
// is widened by the most its tests can accept, so a query lists every
// face that could pass them, in the graph's order (a walk stopping at the
// first match takes the same face as one over all the faces).
//
// What the widening covers: a point the sum-of-distances segment test
// passes stands within sqrt(length x tolerance / 2) of the face (more on a
// long face than the tolerance), a line collinear with the face by the
// cross-product test stands within tolerance / length of its line, and
// the ends moved while the faces are walked move a hundred-thousandth at
// most. Arcs are not filed: their walks skip them.
#pragma once

#include <vector>

#include "core/geometry/box_index.h"
#include "core/geometry/geom_basic.h"

struct WallFace;

class FacesNear {
public:
    explicit FacesNear(WallFace* faces);
    // The faces that may hold a point of the plan box of a-b widened by
    // `reach`, in the graph's order.
    std::vector<WallFace*> Near(const Point3& a, const Point3& b, double reach = 0.0);
    std::vector<WallFace*> Near(const Point3& p) { return Near(p, p); }

private:
    std::vector<WallFace*> m_faces;
    BoxIndex m_index;
};
