// Curved wall sides: the side of an arc face cut into vertical strips of
// equal angle on a grid of multiples of the strip angle from angle 0 (so
// walls on one circle share their strip lines; a sliver at either end,
// or beside a jamb or a covering plane's contour, joins the strip beside
// it), each strip a chord quad, or under covering planes a small
// triangulated polygon, with the openings of the objects set into the wall
// left out between sill and lintel.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/geometry/vertex_list.h"
#include "roofs/slab_queries.h"

struct WallFace;
struct FaceEdge;
struct OutlineNode;

// The chord length the 3D walls are cut into: the print scale's curve
// approximation, taken at the smallest one a drawing is made with
// (MinCurveApproximation, the bound the print-scale dialog holds too) when
// it is shorter or cannot be read: a drawing may store 0.001 (or 0), which
// would cut one wall into hundreds of thousands of strips (or none).
double ModelArcStep();

// The whole side; 0 (nothing made or marked) when the radius is below the
// single-precision epsilon or 1.999 x radius is less than step, else 1.
// slabMode 1 puts the tops under `covering` where the wall arcs have no
// fixed height; curvedFlag 1 hides the lines between strips.
int GenArcWallSide(const WallFace& face, const std::string& layer, int slabMode, double step, int curvedFlag,
                   double elevation, double height, const SlabPlaneRec* covering);

// The angles, unwrapped from the face's start angle in [0, 2 pi), of the
// corners GenArcWallSide puts along the face: its start, the strip lines
// inside it and its end; empty where it makes no side. `planes`: those
// the side was made under, whose contours take strip lines out beside
// them where it has no edge of a height of its own; null for a side made
// at its own heights.
std::vector<double> ArcStations(const WallFace& face, double step, const SlabPlaneRec* planes = nullptr);

// The jambs of the openings set into the face's own storey, unwrapped from
// `start`. The storey over it links its openings to the face too (the same
// window repeated above stands in the same span); their jambs must not
// count, or whether a strip line is joined across would depend on whether
// the storey above was drawn yet when the side was made, and the side, the
// storey above's and the caps between them would not meet.
std::vector<double> JambAngles(const WallFace& face, double start);

// Which end of a strip's part stands on an opening's jamb.
enum class StripJamb { None, AtStart, AtEnd };

// A vertical polygon over the chord S-E from the chord's z up to the
// covering planes (elevation + height where none applies). Given the
// chord S-E is part of, each piece takes the plane over the chord's stretch
// round it. At the end standing on a jamb (`jamb`), a piece a hair long
// takes its neighbour's plane: the top steps at the jamb.
void BuildStripUnderFaces(const Point3& s, const Point3& e, int bottomFlag, int endFlag, int startFlag,
                          const std::string& layer, double elevation, double height,
                          const SlabPlaneRec* covering, const std::array<Point3, 2>* chord = nullptr,
                          StripJamb jamb = StripJamb::None);

// The smallest and largest z of a point list (+/- the largest single-
// precision value for an empty one).
void GetZRange(const VertexNode* points, double& zmin, double& zmax);

// Sill and lintel of an opening: the z range of its 3D outline rings
// (its own z where it has none).
void OpeningRange(const OutlineNode& o, double& zmin, double& zmax);
