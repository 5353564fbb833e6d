// What a render costs the engine, counted before it starts: the faces the
// scene holds (each one or two polygons, those of a block once for each
// reference to it) and the lights it places (each multiplies the work of
// every pixel). A drawing past either bound holds what no house does, and
// is refused naming the drawing, before its scene is written. The other
// objects the scene writer writes are one each at most (the camera, the
// ground plane, the sky or background, the backdrop), and the backdrop's
// pixels are bounded where the picture is read (pov_engine.h).
//
// The bounds stand far above the houses drawn here, measured with the
// engine at its 800 × 600 pixels on eight busy cores: the walkthrough's
// house is 584 polygons and one light (2 s); 32 copies of its two storeys,
// 15,409 polygons and 32 lights (4 s, 70 MB). 250,000 faces took 6 s and
// 380 MB; the walkthrough's light copied 200 times 20 s, 1,000 times 91 s
// (each light is followed from every point the camera sees). A render that
// still runs past its time or memory is ended by the bounds the engine
// runs under (pov_engine.h).
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint64_t kMaxPovFaces = 250000;
inline constexpr std::uint64_t kMaxPovLights = 200;

struct PovSceneCost {
    std::uint64_t faces = 0;   // 3D faces, blocks expanded (saturated, never wrapped)
    std::uint64_t lights = 0;  // placed lights of a kind the scene writes
};

// The faces of model and paper space and the placed lights the scene
// writer would write.
PovSceneCost CountPovScene();
// True, with the reason on the command line naming `drawing` and the
// command marked as failed, when the scene is past a bound.
bool RefuseCostlyPovScene(const std::string& drawing);
