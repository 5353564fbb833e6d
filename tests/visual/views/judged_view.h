// A section view made by "VELMGENVIEW" along a plan line and judged
// against an independent cut of the drawing's solids (section_judge.h):
// the view's block read back into view coordinates, measured, and erased.
#pragma once

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "host/db/dbobjptr.h"
#include "tests/visual/section_judge.h"
#include "tests/visual/typed_answers.h"
#include "tests/visual/views/view_oracle.h"

namespace judged {

inline std::string At(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9f,%.9f", x, y);
    return text;
}

// Whether a view's figures break the limits: more than 1 % of a solid's
// cap bare, more than 1 % of the caps hatched outside them, more than a
// unit of line inside a cap.
inline bool Breaks(const judge::Figures& f) {
    return f.worstBareShare > 0.01 || f.stray > 0.01 * f.capArea || f.lineInside > 1.0;
}

// The section through plan point (x, y) running at `angle`, seen from the
// right of that direction; `run` runs one command with its answers (true
// when it ended well), `space` gives the ids of model space. The
// view's origin on the sheet is the least point of what lies behind the
// plane, where a corner on the plane may count or not: each reading
// (kOriginDepths) is measured and the best kept. A capArea below 0 when no view was made.
template <class RunCommand, class ModelSpace>
judge::Figures JudgeView(RunCommand run, ModelSpace space, ZcDbDatabase* db,
                         const std::vector<judge::Solid>& model, double x, double y, double angle,
                         const std::string& name) {
    const double ux = std::cos(angle), uy = std::sin(angle);
    const Point3 from{x - 4000.0 * ux, y - 4000.0 * uy, 0.0};
    const Point3 place{0.0, -20000.0, 0.0};
    judge::Figures out;
    out.capArea = -1.0;
    const std::vector<ZcDbObjectId> before = space();
    if (!run(std::vector<std::string>{"VELMGENVIEW", At(from.x, from.y), At(x + 4000.0 * ux, y + 4000.0 * uy),
                                      At(x + 3000.0 * uy, y - 3000.0 * ux), At(place.x, place.y)}))
        return out;
    std::string block;
    const ZcDbObjectId view = oracle::NewestView(space(), block, before);
    if (view.isNull()) return out;
    const Matrix4 frame = judge::SectionFrame(from, angle);
    const judge::ViewJudge viewJudge(model, frame);
    bool first = true;
    for (const double depth : judge::kOriginDepths) {
        const Point3 lo = judge::ViewExtentMin(model, frame, depth);
        std::vector<judge::Hatch> hatches;
        std::vector<judge::LineSeg> lines;
        judge::ReadViewBlock(db, block, {lo.x - place.x, lo.y - place.y, 0.0}, hatches, lines);
        const judge::Figures f = viewJudge.Measure(hatches, lines);
        if (first || f.bare + f.stray + f.lineInside < out.bare + out.stray + out.lineInside) {
            out = f;
            if (Breaks(f)) judge::DrawForFailure(name, viewJudge, hatches, lines);
        }
        first = false;
    }
    ZcDbObjectPointer<ZcDbEntity>(view, ZcDb::kForWrite)->erase();
    return out;
}

// What a view is held to besides having a cap: the limits, the caps'
// outline drawn to within a unit, or both.
struct Holds {
    bool limits = true;
    bool outline = false;
};

// The views through (x, y) at `angle`, both ways, judged as JudgeView
// judges one; for each that has no cap or breaks what it is held to, a line
// naming it with its figures.
template <class RunCommand, class ModelSpace>
std::string FailingBothWays(RunCommand run, ModelSpace space, ZcDbDatabase* db,
                            const std::vector<judge::Solid>& model, double x, double y, double angle,
                            const std::string& what, Holds holds) {
    using typed::Num;
    std::string failed;
    for (const double turn : {0.0, std::numbers::pi}) {
        const std::string name = what + (turn > 0.0 ? " (seen back)" : "");
        const judge::Figures f = JudgeView(run, space, db, model, x, y, angle + turn, name);
        if (f.capArea > 0.0 && !(holds.limits && Breaks(f)) && !(holds.outline && f.missingOutline > 1.0))
            continue;
        failed += name + ": cap " + Num(f.capArea) + ", bare " + Num(f.bare) + " (" + f.worstSolid +
                  "), stray " + Num(f.stray) + ", lines inside " + Num(f.lineInside) + ", outline missing " +
                  Num(f.missingOutline) + "\n";
    }
    return failed;
}

}  // namespace judged
