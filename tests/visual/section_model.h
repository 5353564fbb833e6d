// The section's own model of the module's walls: their drawn faces, with
// the reveals their objects draw, and the tops and feet the section takes
// in without drawing them while the switch that closes the walls is off.
// A judge of the views cuts that model, and the model itself must close:
// a top or foot that did not meet the drawn sides edge to edge would leave
// open edges here, so a wrong one cannot pass unseen.
#pragma once

#include <string>
#include <vector>

#include "tests/visual/closed_model.h"
#include "tests/visual/model3d_fixture.h"
#include "visual/model3d/wall_caps_model.h"

namespace section_model {

// The open edges of the walls' faces with the tops and feet taken in;
// empty when they close, and a line saying so when the section takes none.
inline std::string Open(const std::vector<ZcDbObjectId>& modelSpace) {
    std::vector<closed_model::Quad> faces;
    for (const closed_model::DrawnFace& f : closed_model::DrawingFaces(modelSpace))
        if (f.layer.find("3DWALLS") != std::string::npos || f.layer.find("3DOPENINGS") != std::string::npos)
            faces.push_back(f.c);
    const ModelledWallCaps caps = ModuleWallTopsAndFeet();
    if (caps.levels.empty()) return "no tops and feet taken";
    faces.insert(faces.end(), caps.faces.begin(), caps.faces.end());
    const std::vector<closed_model::OpenEdge> open = closed_model::OpenEdges(faces);
    return open.empty() ? "" : closed_model::Describe(open);
}

// The tops and feet taken in, as faces of the walls' layer; none when the
// section takes none (it then closes the walls' cut across their levels).
inline std::vector<Face3D> TakenIn() {
    std::vector<Face3D> out;
    for (const auto& c : ModuleWallTopsAndFeet().faces) {
        Face3D f;
        f.layer = "VELM3DWALLS";
        f.undrawn = true;
        for (int k = 0; k < 4; ++k) f.c[k] = c[k];
        out.push_back(f);
    }
    return out;
}

}  // namespace section_model
