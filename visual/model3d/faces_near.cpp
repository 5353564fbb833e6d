#include "visual/model3d/faces_near.h"

#include <algorithm>
#include <cmath>

#include "core/base/module_state.h"
#include "walls/graph/wall_face.h"

namespace {

// How far from a face's segment in plan a point may stand and pass its
// tests. On the segment by the sum of distances (in 3D, the point at the
// face's height): the ellipsoid with the face's ends as foci reaches
// sqrt(L t / 2 + t^2 / 4) off it. Collinear by cross products below t: a
// point off the line by t / L. Both with a margin for ends moved by a hair
// while the faces are walked.
double Reach(const WallFace& f) {
    const double tol = SharedTolerance, moved = 1e-4;
    const double length = HostDistance(f.start, f.end) + moved;
    const double onSegment = std::sqrt(length * tol / 2.0 + tol * tol / 4.0);
    const double collinear = tol / std::max(Distance2d(f.start, f.end), tol);
    return std::max(onSegment, collinear) + 2.0 * tol + moved;
}

}  // namespace

FacesNear::FacesNear(WallFace* faces) {
    for (WallFace* f = faces; f; f = f->next) {
        if (f->isArc()) continue;
        double box[4];
        PlanBox(f->start, f->end, box);
        const double reach = Reach(*f);
        const double wide[4] = {box[0] - reach, box[1] - reach, box[2] + reach, box[3] + reach};
        m_index.Add(wide);
        m_faces.push_back(f);
    }
    m_index.Build(SharedTolerance);
}

std::vector<WallFace*> FacesNear::Near(const Point3& a, const Point3& b, double reach) {
    double box[4];
    PlanBox(a, b, box);
    const double wide[4] = {box[0] - reach, box[1] - reach, box[2] + reach, box[3] + reach};
    std::vector<WallFace*> out;
    for (const int i : m_index.Query(wide)) out.push_back(m_faces[i]);
    return out;
}
