// The tops and feet of the module's own walls as faces that are never
// drawn: what a section cuts where the drawing leaves its walls open at
// the top and the foot (the tops are closed only on demand), so that the
// section's solids are closed whatever the drawing holds.
//
// The walls are those the 3D commands made: the floors whose wall lines
// carry the automatic-3D mark. Each floor's wall lines are paired into
// walls as the tops the 3D command makes are (the wall recognition of the
// floor); a wall's top runs from one side's top to the other's, at the
// wall line's own top, or, for sides made under the covering slabs, on
// the planes as the 3D command lays a raised top there, so that the top
// follows the sides' own tops as they were raised (parted where a side's
// drawn faces end, as each face is raised over its own stretches, and as
// the drawn tops are); its foot lies at the floor's elevation but
// where an opening reaching the floor leaves no wall. Free-standing
// pieces too short to pair are closed whole, their sides left alone by the
// pairing. A curved wall gets the top and foot its drawn tops would have,
// in the strips its sides are made in, on the planes where both its sides
// were raised under them. A corner found again a rounding off a drawn
// face's corner is moved onto it, so that the two meet for any plane.
//
// A wall thicker than the largest wall thickness, which the recognition
// leaves alone, is paired here among the faces left, its top raised under
// the planes as any other's; of a step of the raised tops, only what the
// drawing's own uprights leave open is made. The risers the drawing closes
// the steps with while the tops stay open run straight from one side's
// step to the other's (or to a free end's), while the tops here step along
// the planes' contours: they are handed again, so that the two cancel, and the steps
// are made in their place. Where a plane comes down into an opening's void
// the top stays at the opening's head, as the sides do.
//
// Limits: pilasters get no top or foot here, and a floor whose faces do
// not all pair into walls (a face left alone that is no side of a
// free-standing piece, one wall's face paired with a face running on past
// it, a door's gap over none of the walls paired) gets none, and neither
// does any other floor then, for the walls of all floors are one solid:
// the section closes what the drawing leaves open as for a model from
// elsewhere.
#pragma once

#include <array>
#include <vector>

#include "core/geometry/geom_basic.h"

struct ModelledWallCaps {
    // The floors (elevations) whose walls carry the module's mark and got
    // their tops and feet here.
    std::vector<double> levels;
    // The faces in world coordinates; a triangle repeats its first corner.
    std::vector<std::array<Point3, 4>> faces;
    // Whether the walls' tops stay open: the faces then close the walls
    // with the drawn ones by the even-odd rule, a face lying on a drawn one
    // cancelling it (the drawn risers handed again, a top held at an
    // opening's head under a girder). With the tops drawn, a face lying on
    // a drawn one is the same face, taken once.
    bool cancelsDrawn = false;
};

// The tops and feet of the walls of every floor the module made in 3D.
ModelledWallCaps ModuleWallTopsAndFeet();
