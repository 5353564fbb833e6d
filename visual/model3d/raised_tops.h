// The tops of walls raised under covering planes (the roof pitches and
// slabs over a floor, or one plane). A side made under planes runs its top,
// piece by piece between its crossings with the planes' contours, on the
// plane found over each piece, stepping upright where two pieces lie on
// different planes. What closes the wall over its sides (its cap, the top
// of a free end) is cut at the same contours and lies on the same planes,
// so its edges meet the sides' tops corner for corner.
//
// Where a plane comes down into an opening's void (a girder crossing the
// wall over a window or a door whose head stands higher than the girder's
// foot) the sides hold nothing between the opening's sill and head, so the
// top there stays at the head: it lies on the opening's head face and the
// steps beside it rise from the head. A piece whose corners reach under the
// head on one side only (a girder's foot sloping across a thick wall) is
// lifted too, and so is one whose corners on the opening's own sides
// alone come under the head (a short stretch of a side by a contour takes
// in that contour's plane, which the rest of the piece does not).
//
// Where a plane comes lower than the head over a jamb (a girder across the
// jamb) the top beside the jamb, away from the opening, stays at the head
// too, up to the next contour crossing, when the top rises there to the
// head at least: the wall then holds the jamb and the head up to the
// notch's far end, standing through the girder's foot. The caps there are
// held all across the wall, also where the top on the other side stands
// over the head already (a girder's foot sloping across a thick wall), so
// that no piece between comes down under the head along the jamb's line
// while its neighbours are held. Where the top does not rise there (the
// end of the wall, a plane lower than the lintels all along) the opening
// stands out of the wall and the head is not kept.
// The side of a crossing wall that runs through such a void or ends such
// a stretch (an opening by a corner) keeps its own top; the cap there
// stands on it with an upright face up to the head.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/geom_basic.h"
#include "roofs/slab_queries.h"

class PlaneTops {
public:
    // The planes stay the caller's; `elevation` is the wall lines' own z and
    // elevation + height the top where no plane applies.
    PlaneTops(const SlabPlaneRec* planes, double elevation, double height);
    const SlabPlaneRec* Planes() const { return m_planes; }

    // A plan quad (convex, its corners in ring order, their z ignored;
    // corners 0-1 and 2-3 on the wall's two sides) as the top of the wall
    // under it: one face per piece between the contours, and an upright
    // face where neighbouring pieces step. Along a side a piece takes the
    // plane the side's own piece there takes (found over its middle), so
    // the two meet even where two planes over the wall cross.
    // The caps' pieces are kept for CloseSteps.
    void Cap(const std::string& layer, const std::vector<Point3>& plan);
    // The same for any convex plan polygon whose edges `sides` (by their
    // first corner's index) lie on the walls' sides, each face made by
    // `make` (its corners).
    using FaceMaker = std::function<void(const std::vector<Point3>&)>;
    void Cap(const std::vector<Point3>& plan, const std::vector<std::size_t>& sides, const FaceMaker& make);
    // The same with the sides' lines given, each holding one edge or more
    // of the polygon: a side running on past the polygon (a cap parted
    // where only the wall's other side ends a face) finds the plane over
    // the stretch of its whole line, as that side's face does, not over
    // the part inside the polygon, whose middle may lie within a
    // contour's reach.
    void CapUnder(const std::vector<Point3>& plan, const std::vector<std::array<Point3, 2>>& lines,
                  const FaceMaker& make);
    // Where two pieces of the caps made so far share a stretch of edge at
    // different heights (a step between planes within a wall, or at a
    // corner where the two walls' sides took different planes), the
    // upright faces between them.
    void CloseSteps(const std::string& layer);
    void CloseSteps(const FaceMaker& make);

    // The openings of the walls the caps close: the plan quad of each
    // (corners in ring order, two on each side) and its sill and head.
    struct Void {
        std::vector<Point3> plan;
        double sill = 0.0, head = 0.0;
        // How far from each corner, along its side away from the opening,
        // the top is held at the head (BesideJamb); 0 where it is not.
        std::array<double, 4> held{};
        // How far from each corner the caps beside the jamb are held at the
        // head: as far as `held`, or, on a side whose top stands at the
        // head at least all along (HeldAcross), as far as the jamb's other
        // corner is held.
        std::array<double, 4> across{};
    };
    void Voids(std::vector<Void> voids);
    // The openings drawing their own reveal along a side (BehindReveals),
    // for Along to find the sides' tops as they stand behind them.
    void Behind(std::vector<Void> behind) { m_behind = std::move(behind); }
    // The plan points where jambs stand on curved walls' sides: a contour
    // crossing a side a hair from one steps the side's top at the jamb, and
    // the caps are parted there too.
    void Jambs(std::vector<Point3> jambs) { m_jambs = std::move(jambs); }
    // Whether the top keeps the opening's head over its void: it has a
    // lintel under the wall's own top, and wherever a plane comes lower
    // than its head over a jamb the top beside that jamb is held at the
    // head (elsewhere the opening stands out of the wall whatever the top).
    bool KeepsHead(const Void& v) const;
    // Whether a plane comes lower than the opening's head over a jamb.
    bool JambUnder(const Void& v) const;
    // Whether a plane comes lower than the opening's head over its void,
    // along either side between its jambs (a girder crossing it).
    bool DipsUnderHead(const Void& v) const;

    // The top along p-q as a side along it makes it: p, every crossing with
    // a contour (twice where the top steps there) and q, each at its height;
    // beside a jamb standing in a notch, at the head (BesideJambs), and so
    // behind the reveals given by Behind (BehindReveals). Each stretch
    // takes the plane over its middle moved by `into` (a step across the
    // line to one side of a contour lying on it).
    std::vector<Point3> Along(const Point3& p, const Point3& q, const Point3& into = {}) const;
    // The height at `at` on the plane the side s-e takes over its stretch
    // round the plan point p on it, as that side's own top finds it.
    double OnSidesPlane(const Point3& at, const Point3& s, const Point3& e, const Point3& p) const;
    // Whether the plan line p-q runs along a contour's edge, within the
    // reach a contour takes in: the planes part along it.
    bool AlongContour(const Point3& p, const Point3& q) const;
    // A top along p-q (p first, upright steps as two points) lifted to the
    // head of each kept opening over the stretches held beside its jambs
    // standing on p-q.
    std::vector<Point3> BesideJambs(std::vector<Point3> top, const Point3& p, const Point3& q) const;
    // A top along p-q (as above) lifted to the head of each opening of
    // `behind` whose head the top keeps, over the stretch where a jamb of
    // it lies on p-q: the opening draws its own reveal there, and the side
    // kept whole behind that reveal stands as high as it does, also where
    // a plane comes down into the void (a girder over a window right at
    // an outer corner, its jamb in the crossing wall's outer face).
    std::vector<Point3> BehindReveals(std::vector<Point3> top, const Point3& p, const Point3& q,
                                      const std::vector<Void>& behind) const;

private:
    using Piece = std::vector<Point3>;
    // The height of (x, y) on the piece whose inside holds `inner`.
    double HeightAt(const Point3& at, const Point3& inner) const;
    // The plan cut along the contours; `sides` the walls' sides it lies
    // between (see CapUnder).
    std::vector<Piece> Pieces(const std::vector<Point3>& plan,
                              const std::vector<std::array<Point3, 2>>& sides);
    // The plan with the contours' corners lying on its edges off the sides
    // put in as corners of its own.
    std::vector<Point3> WithContourCorners(const std::vector<Point3>& plan,
                                           const std::vector<std::array<Point3, 2>>& sides) const;
    // The pieces split at the jambs of the openings a plane comes down into.
    // Also at their sides where a piece lies along a jamb (by an outer
    // corner, unless both the opening's wall and the one between `sides`
    // are too thick to pair); the stretches parted so are kept for
    // CloseSteps, as are those of the voids' sides along the caps of a
    // wall too thick to pair that a void of a wall that pairs bares.
    std::vector<Piece> SplitAtVoids(std::vector<Piece> pieces,
                                    const std::vector<std::array<Point3, 2>>& sides);
    // The opening whose void holds the piece's plan centre (between its
    // jambs, not on a jamb's line: a piece beside the jamb stands on wall)
    // while the piece's lowest corner stands between its sill and head;
    // of two sharing the void (by a corner), the one with the higher
    // head; null when none.
    const Void* VoidUnder(const Piece& piece) const;
    // The same for the piece's corners at the heights they take (OnSides):
    // the void the piece covers part of where a corner on the opening's
    // own sides, between its jambs, stands between its sill and head while
    // all others stand at the head at least; null when none.
    const Void* VoidUnderCorners(const Piece& plain) const;
    // Where the contours cross the line through c along (ux, uy): how far
    // along it, in order.
    std::vector<double> Crossings(const Point3& c, double ux, double uy) const;
    // At the corner `i` of the void's plan: the top there (on the plane
    // over the stretch between contour crossings that holds it, as Along
    // finds it), and how far along its side away from the opening the top
    // is held at the head: to the next crossing, when the stretch's top
    // stands between the sill and the head and rises at the crossing to
    // the head at least; 0 otherwise.
    struct Jamb {
        double top = 0.0, held = 0.0;
    };
    Jamb BesideJamb(const Void& v, std::size_t i) const;
    // The opening whose stretch held beside a jamb holds the plan point
    // (across the wall), the one with the higher head where two do; null
    // when there is none.
    const Void* HeldAt(const Point3& p) const;
    // How far from the void's corner `i` the caps are held at the head when
    // its jamb's other corner `j` is held there: that corner's stretch,
    // where the top along i's side stands at the head at least all over
    // it (holding the caps there then changes nothing on the side); 0
    // otherwise.
    double HeldAcross(const Void& v, std::size_t i, std::size_t j) const;
    // The middle of the stretch of the side s-e between the contour
    // crossings round the plan point p on it: a side finds the plane over
    // its whole stretch there, which a short piece's own middle, by a
    // contour, need not agree with.
    Point3 StretchMiddle(const Point3& s, const Point3& e, const Point3& p) const;
    // The same for the stretch holding the piece p-q of the side.
    Point3 StretchMiddle(const Point3& s, const Point3& e, const Point3& p, const Point3& q) const;
    // The piece's corners on the planes, a corner on a side as that side
    // finds its top; `onSide` tells the edges (by their first corner) lying
    // on a side.
    Piece OnSides(const Piece& piece, const std::vector<std::array<Point3, 2>>& sides,
                  std::vector<bool>& onSide) const;
    // The piece's corners at their heights, with the faces HeadOverSides
    // makes; two pieces where the top over a void is held at the head over
    // part of it only.
    std::vector<Piece> Lifted(const Piece& piece, const std::vector<std::array<Point3, 2>>& sides,
                              const FaceMaker& make) const;
    // The corners on the planes (`plain`) held at the head of the void
    // under them at least, with the faces HeadOverSides makes.
    Piece HeldAtHead(const Void& under, const Piece& plain, const std::vector<bool>& onSide,
                     const FaceMaker& make) const;
    // The piece parted along the line where its corners' heights
    // (`plain`) reach z, where some stand under it and some over; the
    // piece alone otherwise.
    std::vector<Piece> PartedAtLevel(const Piece& piece, const Piece& plain, double z) const;
    // Beside a void, the piece's corners along a jamb that stand between
    // its sill and head lifted to the head, where the jamb's top edge runs;
    // the void whose jamb lifted one (null when none did).
    const Void* UpToJambHeads(Piece& piece) const;
    // Where the piece, kept at the head of the opening under it or beside
    // its jamb, has an edge on a side that is none of the opening's own
    // sides or jambs, the upright face from that side's top up to the
    // piece.
    void HeadOverSides(const Void& v, const Piece& plain, const Piece& lifted,
                       const std::vector<bool>& onSide, const FaceMaker& make) const;
    void Steps(const FaceMaker& make, const std::vector<Piece>& lifted) const;
    std::optional<double> HeadOfVoidMouth(const Point3& s, const Point3& e, double lowS, double lowE,
                                          double highS, double highE) const;
    std::vector<Piece> m_lifted;
    // The stretches of the voids' sides the caps were parted along beside a
    // jamb: no step there stands in a void's mouth.
    std::vector<std::array<Point3, 2>> m_parted;
    // The stretches of the voids' sides along the caps of a wall too thick
    // to pair that a void bares: its end there stands up to its own top
    // only, so a step there rises from the head.
    std::vector<std::array<Point3, 2>> m_bared;

    const SlabPlaneRec* m_planes;
    double m_elevation, m_height;
    std::vector<std::array<Point3, 2>> m_edges;  // every contour edge
    std::vector<Void> m_voids;
    std::vector<Void> m_behind;
    std::vector<Point3> m_jambs;
};

struct OutlineNode;
// The opening's plan quad across its wall (from its jambs' ends on the two
// sides) with its sill and head; none for what is not a straight wall
// opening.
std::optional<PlaneTops::Void> OpeningVoid(const OutlineNode& o);
