// The horizontal caps that close the tops of the walls and pilasters of a
// floor, and the feet under the walls' caps.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/box_index.h"
#include "core/geometry/vertex_list.h"
#include "roofs/slab_queries.h"
#include "visual/model3d/raised_tops.h"

class CFACCIATE;
class DEFMURI;
struct WallPair;
struct WallSegment;

// Pilaster caps (pilasters of the floor only), one cap per wall pair and
// the top and foot of every curved wall, with its foot at the elevation (cut at the openings reaching the
// floor); prints "\nNie można rozpoznać ścian w bieżącym rysunku" when no wall pair is found (the pilaster
// caps made stay). With `planes` (the sides were raised under them) the
// caps of the straight walls follow the planes as the sides' tops do.
// Walls thicker than the largest wall thickness get no cap or foot and are
// named in one message.
void GenWallTops(const std::string& layer, double elevation, double height,
                 const SlabPlaneRec* planes = nullptr);

// A partition standing along a wall thicker than the largest wall
// thickness, nearer to it than that thickness, has its near face paired
// with the wall's inner face (the room between them taken for a wall);
// the faces left, the wall's outer face and the partition's far one, then
// pair round that pair when the faces left are paired at growing
// thicknesses. Of each pair made since `paired` (the head of the pairs
// before) round an older one wholly along it, one of the two walls so
// made thicker than the largest wall thickness, each outer face is paired
// instead with the inner face next to it: the four faces are two walls. Returns the pairs
// so re-paired, each new one with the older one.
std::vector<WallPair*> PairOuterFacesWithTheirOwn(DEFMURI& walls, const WallPair* paired);

// Whether two faces are one wall's sides: each end of one lies across the
// wall from the other's, no farther along than a mitre reaches (the
// wall's thickness at a square corner, up to three times it where walls
// meet at an acute angle; a square end none), or the two ends lie
// together on a face of another wall, as `abut` (when given) tells: a
// partition drawn to a wall at a slant shallower than a mitre reaches
// still ends along that wall's face. A face paired with a face running on
// past the wall (the outer face of two walls in line) is not.
bool SidesOfOneWall(const WallSegment& a, const WallSegment& b,
                    const std::function<bool(const Point3&, const Point3&)>& abut = nullptr);

// A wall ending on a face splits it; where the mouth is wider than the gap
// faces merge across, one piece pairs with the whole opposite face and the
// other pieces along it, facing the same wall, find no partner and would
// keep no top or foot. Each of `loose` lying on a pair's side, across from
// the other side, at least `widerThan` from it along the side, joins that
// side (the pairs in `merged` aside), so the top and foot reach across the
// mouth as they do where a narrower mouth merged. Returns the faces of
// `loose` left with no wall.
std::vector<WallSegment*> JoinPiecesAcrossMouths(WallPair* pairs, const std::vector<WallSegment*>& loose,
                                                 const std::unordered_set<WallPair*>& merged = {},
                                                 double widerThan = 0.0);

// The recognition pairs only faces overlapping by more than the distance
// it pairs at, and a short wall's overlap less: a step of an L, its faces
// shifted along by its thickness, or the far wall of a bay narrower than
// that distance, its inner face no longer than the bay is wide. Of the
// faces `alone` (in the chain's order), two each the other's nearest
// facing one within `reach`, exactly parallel, overlapping and the sides
// of one wall, are that wall: they are paired, their mitred ends joining
// their neighbours' as a longer wall's would. Returns the faces left.
std::vector<WallSegment*> PairShortWalls(DEFMURI& walls, std::vector<WallSegment*> alone, double reach);

// The raised top of the wall between the side lines a and b (b's ends
// facing a's), parted across the wall wherever a face of `sides` along
// either side ends inside it (none without `sides`). A face's top takes
// its planes over the middles of its own stretches, and so must the top
// along it: over the stretches of the face, not of the part, and where
// only the other side ends a face the side runs on past the part. A side
// ending a hair past a contour (a partition meeting the wall just past a
// girder's side) finds its last stretch's plane within that contour's
// reach, so the part beside it stands there too and steps up at the end.
void PartedRaisedTop(PlaneTops& raised, const CFACCIATE* sides, const std::array<Point3, 2>& a,
                     const std::array<Point3, 2>& b, const PlaneTops::FaceMaker& make);

// The walls of the storey standing at elevation + height, as planes
// covering the floor at elevation: one flat record at that level per wall
// of it (straight or curved, thicker than the largest wall thickness
// too), its plan a unit wider all round. A wall
// raised under planes stops under the storey over it, as under its slab,
// instead of running up through that storey's own walls to the roof.
// Null when no wall stands there.
SlabPlaneRec* StoreyAbovePlanes(double elevation, double height);

// What a floor's walls are raised under: its covering slabs, then the
// storey over it; null when no slab covers the floor.
SlabPlaneRec* CoveringSlabsAndStoreyAbove(double elevation, double height);

// Whether an opening reaching the floor takes of a wall pair's foot (its
// plan quad, the two sides from corners 0 and 2, its ends 0-3 and 1-2):
// `ends` its jambs' ends on the side they start (0, 1) and on the other
// (2, 3). It does, whichever way it crosses the pair (by a corner a jamb
// ends inside the crossing wall), but for a pair ending square with its
// end reaching into the opening's gap (a corner inside it, or the end
// crossing it: a wall a hair short of the crossing wall's face at one side
// and into it at the other): a wall ending free in the gap, aslant, keeps
// the tip standing there, as its sides and its end face do. An end not
// `free` (0-3, 1-2) abuts another wall's side and has no end face: the
// opening's jamb and far side run on through that wall's tip, which the
// gap then takes as it takes the crossing wall's.
bool OpeningTakesOfFoot(const std::array<Point3, 4>& foot, const std::array<Point3, 4>& ends,
                        const std::array<bool, 2>& free = {true, true});

// The plans of a floor's wall pairs (quads, sides 0-1 and 3-2), indexed
// by their boxes: each foot asks which its ends abut, and a floor holds
// thousands.
class PairPlans {
public:
    void Add(const std::array<Point3, 4>& w);
    // Call once, after the last Add, before the queries.
    void Build();
    // Whether a foot's end p-q lies along a side of another wall's plan:
    // the wall abuts that one there and has no end face of its own (the
    // `free` of OpeningTakesOfFoot).
    bool EndAgainstWall(const Point3& p, const Point3& q);

private:
    std::vector<std::array<Point3, 4>> m_plans;
    BoxIndex m_index;
};

// A wall pair's foot (its plan quad at z) less the gaps of the openings
// reaching the floor (plan quads), as QuadLessQuads leaves it; empty when
// no gap takes anything of it. Where two gaps overlap (two doors by one
// corner, each jamb ending inside the crossing wall) the foot stays: each
// opening closes its own gap whole, so what both take stands closed all
// round, a column between the two doors.
std::vector<OwnedList<VertexNode>> FootLessGaps(const std::array<Point3, 4>& foot, double z,
                                                const std::vector<std::array<Point3, 4>>& gaps);

// The parts of the gaps of the openings reaching the floor (plan quads)
// that lie outside every wall (`walls`, the wall pairs' and free pieces'
// plan quads), each part once where gaps overlap: by a corner where the
// crossing wall runs aslant, a door's jamb and far side run on past that
// wall's outer face and close, with it and the door's head, a small prism
// outside the walls; this is its foot. A gap meeting no wall has none, and
// neither has a part whose middle lies in a curved wall's band (`curved`,
// as CurvedWallBands gives them), which the quads do not hold.
std::vector<OwnedList<VertexNode>> GapsPastWalls(const std::vector<std::array<Point3, 4>>& walls, double z,
                                                 const std::vector<std::array<Point3, 4>>& gaps,
                                                 const std::vector<std::vector<Point3>>& curved);

// The plan bands of the curved walls among `sides` (plan rings), each
// between its wall's two sides and over its sweep, half its thickness wider
// all round: a door's gap in it has straight sides that cut the arcs, yet
// its middle stays in there. A curved side with no partner takes `largest`
// (the largest wall thickness) each way. Only the band: far inside a
// large arc, by another wall's corner, a gap is as past the walls as
// anywhere.
std::vector<std::vector<Point3>> CurvedWallBands(const CFACCIATE& sides, double largest);
