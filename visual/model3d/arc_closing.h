// The faces that close a curved wall's solid where its two curved sides
// alone leave it open: the reveals of an opening set into it (jambs along
// the radius, the sill and the head), its top and its foot.
//
// The two sides of a curved wall are two arc faces about one centre; the
// inner one (the smaller radius) makes the faces between them. A band
// between the sides follows the corners each side's strips put along it,
// so every edge of a side's strip is met by an edge of the band.
#pragma once

#include <string>

#include "visual/model3d/raised_tops.h"

class CFACCIATE;
class WallClosing;
struct WallFace;

// The other side of the curved wall `face` bounds: the arc face of the
// graph about the same centre, nearest in radius, whose span meets its
// own; null when there is none.
const WallFace* ArcWallPartner(const CFACCIATE& graph, const WallFace& face);

// The reveals of the openings set into the curved wall whose inner side is
// `face` (nothing for the outer side): a jamb inside the face's span, a
// sill above `bottom`, a head below `top` (any head, when the side was
// raised over `top`, under `raised`, whose contours part the sides'
// strips as the sides took them). Each carries its foot on the face, so it
// goes with the side when the side is made again. An opening wholly over
// `top` is the storey above's.
void CloseArcOpenings(const WallFace& face, const WallFace& partner, const std::string& layer, double step,
                      double bottom, double top, const SlabPlaneRec* raised = nullptr);

// What closes a curved side made at the heights bottom to top in strips of
// `step`: its free ends (as `ends` pairs them) and, from its inner side,
// the reveals of the openings in its wall. A side raised under planes
// (`raised`) has its ends' tops on them and its reveals at the openings'
// own heights.
void CloseArcSide(const WallClosing& ends, const CFACCIATE& graph, const WallFace& face,
                  const std::string& layer, double step, double bottom, double top,
                  const PlaneTops* raised = nullptr);

// The top (at the side's height, or on the planes the sides were raised
// under, `raised`) and the foot (at `elevation`) of every curved wall of the
// graph, but under openings reaching the floor (and, at the side's height,
// over those reaching the top).
void ArcWallCaps(const CFACCIATE& graph, const std::string& layer, double step, double elevation,
                 double height, PlaneTops* raised = nullptr);
// The same faces handed to `make` instead of drawn (each of four corners,
// a triangle repeating its first), for a model that closes the walls
// without drawing their tops. A top lies on `raised` only where both sides
// of its wall were raised under the planes (ArcSideUnderPlanes), at the
// side's height otherwise. With the tops open, the risers the drawing
// closes such a wall's steps with (straight across the wall, while the
// caps step along the planes' contours) go to `makeRiser`, when given.
void ArcWallCaps(const CFACCIATE& graph, double step, double elevation, double height, PlaneTops* raised,
                 const PlaneTops::FaceMaker& make, const PlaneTops::FaceMaker& makeRiser = {});

// Whether the 3D command made a curved side under the covering planes: its
// mark says so and no edge of it keeps a height of its own.
bool ArcSideUnderPlanes(const WallFace& face);

// The heights of a curved side: the first of its edges', else the floor's.
void ArcSideHeights(const WallFace& face, double elevation, double height, double& bottom, double& top);
