// The smallest curve approximation (print-scale entry 0: the chord length
// arcs are cut into, in drawing units) a drawing is made with. Below a
// centimetre no drawing of a building shows a difference, while the faces
// and lines an arc is cut into grow without end (a tenth of a millimetre
// turns one curved wall into hundreds of thousands of faces). The print-scale
// dialog refuses less; whoever reads the entry from a drawing that holds
// less (one from elsewhere) takes this instead.
#pragma once

#include <cmath>

// One centimetre.
inline constexpr double kMinCurveApproximationCm = 1.0;

// The bound in drawing units, `unitFactor` being the drawing units per
// centimetre (settings variable SFTMTCM); a factor no drawing can have
// (none, zero, negative, endless) counts as 1.
inline double MinCurveApproximation(double unitFactor) {
    if (!std::isfinite(unitFactor) || unitFactor <= 0.0) unitFactor = 1.0;
    return kMinCurveApproximationCm * unitFactor;
}
