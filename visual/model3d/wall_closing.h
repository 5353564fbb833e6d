// The faces that close a wall's solid where its two sides alone leave it
// open: the reveals of an opening (the jambs from sill to head, the sill
// and the head) where the object set into the wall does not draw them
// itself, and the end of a wall that meets no other wall.
//
// A closing face stands across the wall, not on a side, so the erase by
// position in plan cannot find it by its corners. It carries instead a
// record with its foot: a point on the side that made it. The side erases
// read a face with that record as standing at its foot, so the faces go
// with the side whenever the side is made again or erased.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/geom_basic.h"
#include "host/util/resbuf.h"
#include "visual/model3d/raised_tops.h"

class CFACCIATE;
class FacesNear;
struct WallFace;

inline constexpr const char* kClosingFaceApp = "VELM12CAD$_$CHIUSURA3D-";

// The foot of a closing face from its entity list read with its xdata;
// false for any other face.
bool ClosingFaceFoot(const resbuf* list, Point3& foot);

// One closing face on `layer`: a triangle or a quad, `foot` in its record.
void MakeClosingFace(const std::string& layer, const std::vector<Point3>& c, const Point3& foot);

// What the reveals of a graph's openings read of the graph beyond one side.
struct RevealRules {
    // The face closing each opening: on the line its jambs start on, the
    // piece holding its middle (a partition ending over a jamb parts that
    // face there), else the one holding its first jamb. An opening not
    // named is closed by the face its first jamb starts on.
    std::unordered_map<const OutlineNode*, const WallFace*> closers;
    // Jambs lying in another wall's face, which get no reveal: the void
    // meets the open air there, through that face's notch.
    std::vector<const VertexNode*> alongFaces;
    // Jambs whose far end stands inside the other side: on the border of
    // the closing side (at an inner corner) they are closed all the same.
    std::vector<const VertexNode*> heldFar;
    // Jambs starting on the end of the closing side at an outer corner off
    // square, where the crossing wall's face ends too: beside them stands
    // that wall's solid (an obtuse corner) or the prism the jamb closes past
    // its outer face (an acute one), and they are closed all the same.
    std::vector<const VertexNode*> atCorners;
};

// The reveals of the openings `face` closes (see RevealRules; the face the
// object's outer cut lies on): a jamb where it stands inside the side (not
// on its border) or past its end level with it (where a partition ending
// over the jamb holds the wall on), a sill above the side's bottom, a head
// below its top, each only where the object draws no face there. `side` is
// the side's outline in world coordinates as it was made (bottom and top
// profile). Where two openings' cuts overlap inside the side, the overlap
// is closed on the side: each object closes its void whole round it.
void CloseOpeningReveals(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                         const RevealRules& rules = {});

// Links each straight opening to the faces along its wall's sides that
// its cut overlaps without holding a jamb end: by an inner corner the jamb
// on the far side falls inside the crossing wall's thickness, beyond the
// end of the side it opens, and the side is cut only once it knows the
// opening.
void LinkOpeningsBeyondSideEnds(CFACCIATE& graph);

// Puts on the face's line each end of a straight face that ends a hair
// off the line of another face running on past it (in an opening's gap):
// the other face's side leaves the junction out and the face closing the
// end bares it on that line, and the ends drawn from typed coordinates
// stand a millionth or so off it. The sides, the side they end on and the
// closing face then share their corners, and a plane through the corner
// cuts them all alike.
void PutEndsOnFacesTheyEndOn(CFACCIATE& graph);

// The closing faces of the sides of one graph. The ends of its faces that
// meet no other face are found once: each is closed to the nearest free end
// of another face, at the heights of its own side's outline there, by the
// one of the two sides whose end comes first (smaller x, then y), so a
// wall end gets one face.
class WallClosing {
public:
    explicit WallClosing(const CFACCIATE& graph);
    // The reveals and end faces `face` owns, made after its side (`side` as
    // the side generators return it; nothing when it is empty). A side
    // raised under planes (`raised`) has its end faces' tops on them and,
    // while the walls' tops stay open, the risers where its top steps
    // (round a girder, under the eaves' line) across to the other side's
    // step facing it, or to the step of a free end the contour leaves the
    // wall through; with the tops closed the caps make them.
    void Close(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
               const PlaneTops* raised = nullptr) const;
    // The stretches of `face` where another wall ends on it though the face
    // runs on (its line has a gap there, an opening's): its side leaves
    // them out, and the wall ending there is closed across where the
    // opening bares its end. With them the stretches where an opening's
    // jamb lies along the face (a door right at an outer corner, its jamb
    // in the crossing wall's outer face), their two points at the
    // opening's sill and head: the side leaves those out between them.
    std::vector<std::array<Point3, 2>> JunctionsOn(const WallFace& face) const;
    // The openings of other walls whose jamb lies along `face` and which
    // draw their reveal there themselves: the side stays whole behind it.
    std::vector<PlaneTops::Void> RevealsBehind(const WallFace& face) const;
    // Free-standing pieces whose two ends both belong to one face: the
    // plan quad of the piece (that face's start and end, then the other
    // side's ends facing them), for the caps of pieces no wall pair holds.
    std::vector<std::array<Point3, 4>> FreePieces() const;
    // The free ends' tops under the planes, each once (from the side that
    // closes it), as that side draws them.
    std::vector<std::vector<Point3>> FreeEndTops(const PlaneTops& raised) const;
    // Names, once, the openings found by Close whose head stands higher
    // than their side's top at a jamb (a raised top dipping under a
    // girder over a window): the object stands out of the wall there and
    // nothing closes the wall round it.
    void SayOpeningsAboveTops() const;
    // Names, once, the steps of raised sides found by Close (the walls'
    // tops open) that face no step across their wall (a girder lying
    // along a crossing wall over a corner), the corners where two sides'
    // raised tops part, the steps of free ends no side's riser reached (a
    // girder's side running along the wall from its end and turning out
    // through a side at the girder's end), and the sides' ends a wall's
    // end bared up to an opening's head stands past: no riser closes them.
    void SayOpenSteps() const;

private:
    // Where a jamb ends inside a crossing wall: the stretch of the
    // opening's side from the jamb to `to` (the end of the side it opens,
    // or, where both jambs end past that end, the other jamb), its face
    // standing across the opening from sill to head, its heights read at
    // the side's `end`.
    // `ownTop`: the wall the stretch bares is too thick to pair while the
    // opening's own wall pairs (see BaresOwnTop).
    struct Stub {
        Point3 jamb, end, to;
        double zmin, zmax;
        std::optional<PlaneTops::Void> opening;
        bool ownTop = false;
    };
    void findStubs(const CFACCIATE& graph, FacesNear& near);
    void findStubPastEnd(const CFACCIATE& graph, FacesNear& near, const OutlineNode& o, const Point3& p,
                         const Point3& q);
    void findJunctions(const CFACCIATE& graph);
    void findRevealRules(const CFACCIATE& graph, FacesNear& near);
    void closeStubs(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                    const PlaneTops* raised) const;
    void closeJunctions(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                        const PlaneTops* raised) const;
    void closeOverlapsAlongJambs(const WallFace& face, const std::string& layer,
                                 const std::vector<Point3>& side) const;
    void closeEnds(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                   const PlaneTops* raised) const;
    bool endsOnLine(const WallFace* bared, const Point3& a, const Point3& c) const;
    bool closeEndUnder(const std::string& layer, const PlaneTops& raised, const Point3& a, const Point3& b,
                       double z0, double z1, const Point3& foot, const Point3& into = {}) const;
    // The top of the free end p-q that `owner` owns under the planes, its
    // corners at the two sides' own tops.
    std::vector<Point3> endTop(const WallFace& owner, const Point3& p, const Point3& q,
                               const PlaneTops& raised) const;
    // The face other than `self` one of whose ends lies at p (the other
    // side's, at a free end); null when there is none.
    const WallFace* faceEndingAt(const Point3& p, const WallFace* self) const;
    void closeRisers(const WallFace& face, const std::string& layer, const std::vector<Point3>& side,
                     const PlaneTops& raised) const;
    bool closeToEnd(const WallFace& face, const std::string& layer, const Point3& at, double before,
                    double after, const PlaneTops& raised) const;
    // Whether p lies inside a stretch of `face` where another wall ends on
    // it (see JunctionsOn), not at its ends: the side is left out there.
    bool inJunction(const WallFace& face, const Point3& p) const;
    bool joined(const WallFace* self, const Point3& p) const;
    std::int64_t cell(double v) const { return static_cast<std::int64_t>(std::floor(v / m_cell)); }
    static std::int64_t key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

    double m_cell = 1.0;
    std::unordered_map<std::int64_t, std::vector<const WallFace*>> m_grid;
    std::unordered_map<const WallFace*, std::vector<std::pair<Point3, Point3>>> m_ends;
    std::unordered_map<const WallFace*, std::vector<Stub>> m_stubs;
    std::unordered_map<const WallFace*, std::vector<std::array<Point3, 2>>> m_junctions;
    std::unordered_map<const WallFace*, std::vector<std::array<Point3, 2>>> m_jambsAlong;
    std::unordered_map<const WallFace*, std::vector<PlaneTops::Void>> m_revealsBehind;
    std::vector<PlaneTops::Void> m_behind;  // all of them
    RevealRules m_reveals;
    // What a message names, a place to a line (the command line cuts long
    // lines); a floor of thousands of walls names a few and counts the rest.
    class Named {
    public:
        void add(const char* place);
        void say(const char* heading);

    private:
        static constexpr std::size_t kNamed = 20;
        std::vector<std::string> m_places;
        std::size_t m_count = 0;
    };
    void noteOpeningsAboveTop(const WallFace& face, const std::vector<Point3>& side) const;
    mutable Named m_aboveTops;
    void noteOpenCorners(const WallFace& face, const PlaneTops& raised) const;
    void noteOpenStep(const Point3& at, double before, double after) const;
    mutable Named m_openSteps;
    // The steps of the free ends' tops (the walls' tops open) and those a
    // side's riser reached: the ends look for no step, and a side may be
    // closed before or after the end, so the steps no riser reached are
    // named once every side is closed.
    struct EndStep {
        Point3 at;
        double low, high;
    };
    void noteEndSteps(const WallFace& face, const PlaneTops& raised) const;
    mutable std::vector<EndStep> m_endSteps;
    mutable std::vector<Point3> m_endStepsReached;
    // The graph's openings, for the raised tops along the sides to keep
    // their heads as the sides and caps do.
    std::vector<PlaneTops::Void> m_voids;
};
