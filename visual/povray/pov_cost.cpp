// The render's cost counted before the engine starts: see pov_cost.h.
#include "visual/povray/pov_cost.h"

#include "core/host_services.h"
#include "host/ads/cmdline.h"
#include "host/db/dbdatabase.h"
#include "host/ed/cmdproc.h"
#include "visual/model3d/scene_walk.h"

// Sums the faces of model space and paper space, then counts the placed lights whose kind is not
// kNoLight.
PovSceneCost CountPovScene() {
    PovSceneCost cost;
    if (ZcDbDatabase* db = GetWorkingDatabase()) {
        for (const ZcDbObjectId& space : {db->modelSpaceId(), db->paperSpaceId()}) {
            const std::uint64_t more = scene::SceneFaces(space);
            // Clamps instead of wrapping: if faces is UINT64_MAX - 2 and more is 5, the sum would
            // overflow, so faces becomes UINT64_MAX and still exceeds kMaxPovFaces.
            cost.faces = cost.faces > UINT64_MAX - more ? UINT64_MAX : cost.faces + more;
        }
    }
    scene::ForEachPlacedLight([&](const ads_name light) {
        if (scene::LightKind(light) != scene::kNoLight) ++cost.lights;
        return true;
    });
    return cost;
}

bool RefuseCostlyPovScene(const std::string& drawing) {
    const PovSceneCost cost = CountPovScene();
    const char* what = nullptr;
    std::uint64_t count = 0, bound = 0;
    // Faces are checked before lights, so a drawing past both bounds (say 300,000 faces and 500
    // lights) is refused naming only its faces.
    if (cost.faces > kMaxPovFaces) {
        what = "ścian 3D (z rozwiniętymi blokami)";
        count = cost.faces, bound = kMaxPovFaces;
    } else if (cost.lights > kMaxPovLights) {
        what = "świateł";
        count = cost.lights, bound = kMaxPovLights;
    } else {
        return false;
    }
    // The counts are cast to unsigned long long to match %llu.
    zcutPrintf(
        "\nRysunek %s: scena miałaby %llu %s, a renderowanie przyjmuje najwyżej %llu (daleko ponad każdy "
        "budynek): renderowania nie rozpoczęto.",
        drawing.c_str(), static_cast<unsigned long long>(count), what,
        static_cast<unsigned long long>(bound));
    host::noteFailed();
    return true;
}
