// The host pickers (see the header).
#include "objects/placement/host_pickers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "core/base/module_state.h"
#include "core/entity_data.h"
#include "core/entity_readers.h"
#include "core/geometry/polygon.h"
#include "core/host_services.h"
#include "core/input_range.h"
#include "core/levels.h"
#include "core/pick_walls.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/cmdline.h"
#include "host/ads/sysvars.h"
#include "host/ed/adspick.h"
#include "host/ed/prompts.h"
#include "host/util/nocase.h"
#include "objects/language/obj_records.h"
#include "objects/placement/wall_cuts.h"
#include "objects/placement/wall_edit_util.h"
#include "roofs/slab_openings.h"
#include "roofs/slab_planes.h"
#include "roofs/slab_record.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "visual/model3d/wall3d_commands.h"
#include "walls/graph/cfacciate.h"
#include "walls/graph/wall_line_ends.h"
#include "walls/graph/wall_line_table.h"

using namespace wallcut;

namespace {

// Printed when NearestAcross finds no wall line within reach of the pick; both the straight-wall
// picker and the corner picker use it.
constexpr const char* kNoSecondSide = "Nie można znaleźć drugiej strony ściany";
// Printed by FindArcWallAtPick in three cases: the chord step cannot be formed, the opening is
// wider than the arc's diameter, or the span is shorter than two steps. The text holds its own
// leading newline, so it goes through "%s".
constexpr const char* kArcTooCoarse = "\nPrzybliżenie zakrzywionej ściany jest zbyt duże";

// The four prompts of a picker: first pass, first pass with the keywords,
// later passes, other run modes.
struct Prompts {
    // Shown only in run mode 0, on pass 0, when skipParamInput is 0.
    const char* first;
    // Shown on that same first pass when skipParamInput is nonzero. This is the only case in which
    // "Modyfikuj Zastąp" are armed.
    const char* firstWithKeywords;
    // Every pass after the first in run mode 0. Enter then ends the pick with -1.
    const char* later;
    // Any nonzero run mode, whatever the pass. Enter then ends the pick with 0 and no keywords are
    // armed.
    const char* otherModes;
};

// Used by PickWallLine with a first-pass Enter of -1, so Enter on the first pass cancels.
const Prompts kWallLinePrompts = {
    "\nWybierz wewnętrzną stronę ściany lub Enter, aby zamknąć:",
    "\nWybierz wewnętrzną linię ściany lub Enter, aby zamknąć lub [Modyfikuj parametry/Zastąp]:",
    "\nWybierz wewnętrzną stronę ściany lub Enter, aby zamknąć:",
    "\nWybierz wewnętrzną linię ściany lub Enter, aby zaakceptować poprzednią pozycję:"};
// Chosen by PickWallLine when c.freeOpening is set. Here the first-pass Enter returns 0 instead of
// -1.
const Prompts kFreeWallLinePrompts = {
    "\nWybierz wewnętrzną stronę ściany lub Enter, aby wstawić bez ściany:",
    "\nWybierz wewnętrzną stronę ściany lub Enter, aby wstawić bez ściany:",
    "\nWybierz wewnętrzną stronę ściany lub Enter, aby wstawić bez ściany:",
    "\nWybierz wewnętrzną linię ściany lub Enter, aby zaakceptować poprzednią pozycję:"};
// PickWallArc passes kAskAgain with these prompts, so Enter on the first pass asks again. That is
// why the first prompt offers no Enter.
const Prompts kArcPrompts = {
    "\nWybierz wewnętrzny łuk ściany:", "\nWybierz wewnętrzny łuk ściany lub [Modyfikuj parametry/Zastąp]:",
    "\nWybierz wewnętrzny łuk ściany lub Enter, aby zamknąć:",
    "\nWybierz wewnętrzny łuk ściany lub Enter, aby zaakceptować poprzednią pozycję:"};
// PickCornerForObject also passes kAskAgain, so only later passes and other run modes let Enter
// end the pick.
const Prompts kCornerPrompts = {
    "\nWybierz jedną z dwóch linii, która tworzy narożnik:",
    "\nWybierz jedną z dwóch linii, która tworzy narożnik lub [Modyfikuj parametry/Zastąp]:",
    "\nWybierz jedną z dwóch linii, która tworzy narożnik lub Enter, aby wyjść:",
    "\nWybierz jedną z dwóch linii, która tworzy narożnik lub Enter, aby zaakceptować poprzednią pozycję:"};
// PickSlabForObject passes kAskAgain as well. An entity whose slab record is missing or out of
// range is refused and asked again.
const Prompts kSlabPrompts = {
    "\nWybierz płytę, na której można wstawić obiekt:",
    "\nWybierz płytę, na której chcesz wstawić obiekt lub Enter, aby zamknąć lub [Modyfikuj "
    "parametry/Zastąp]:",
    "\nWybierz płytę, na której chcesz wstawić obiekt lub Enter, aby zamknąć:",
    "\nWybierz płytę, na której chcesz umieścić obiekt lub Enter, aby zaakceptować poprzednią pozycję:"};
// PickMainObjectForAccessory passes 0 as the first-pass Enter, so Enter there ends the pick with
// 0.
const Prompts kAccessoryPrompts = {
    "\nOkreśl punkt wstawienia akcesoriów na głównym obiekcie lub Enter dla swobodnego wstawienia:",
    "\nOkreśl punkt wstawienia akcesoriów na głównym obiekcie/Enter dla swobodnego wstawienia lub "
    "[Modyfikuj parametry/Zastąp:",
    "\nOkreśl punkt wstawienia akcesoriów na głównym obiekcie lub Enter, aby zamknąć:",
    "\nOkreśl punkt wstawienia akcesoriów na głównym obiekcie lub Enter, aby pozostawić nieporuszony:"};

// What Enter does: ask again, or end the pick with a value.
constexpr int kAskAgain = -999;

// One pass's decision, built by PromptFor: the prompt text, whether the keywords are armed, and
// the value Enter returns.
struct Ask {
    const char* prompt;
    bool keywords;
    // -1, 0 or the picker's firstPassEnter. When it equals kAskAgain, Enter loops back to the
    // prompt instead of returning.
    int enter;
};

// The prompt, the keywords and the Enter outcome of one pass;
// `firstPassEnter` is the picker's Enter on the first pass of run mode 0.
Ask PromptFor(const ObjContext& c, int iteration, const Prompts& p, int firstPassEnter) {
    // Run modes other than 0 ignore the pass number: Enter always ends with 0.
    if (c.runMode != 0) return {p.otherModes, false, 0};
    // Later passes of mode 0 never arm keywords, and Enter returns -1.
    if (iteration > 0) return {p.later, false, -1};
    // Example: with skipParamInput 1 and kCornerPrompts, pass 0 shows the "[Modyfikuj
    // parametry/Zastąp]" prompt, arms the keywords, and Enter yields kAskAgain.
    const bool keywords = c.skipParamInput != 0;
    return {keywords ? p.firstWithKeywords : p.first, keywords, firstPassEnter};
}

// Why the last pick failed, cleared for the next pick.
int TakePickError() {
    const int value = LastPickError();
    // ERRNO is written back as a short 0, so a later read reflects only the next pick and not one
    // before it.
    resbuf zero;
    zero.restype = RTSHORT;
    zero.resval.rint = 0;
    zcedSetVar("ERRNO", &zero);
    return value;
}

// A keyword answer: 1000 for "Zastąp"; "Modyfikuj" edits and asks again.
int OnKeyword(ObjContext& c, const std::string& keyword, const ParameterEditor& edit) {
    // Compared without case. The 1000 goes back unchanged through the picker to its caller.
    if (zcutEqualsNoCase(keyword, "Zastąp")) return 1000;
    // The editor runs only when one was given. Either way, and for any other keyword, the pick is
    // asked again.
    if (zcutEqualsNoCase(keyword, "Modyfikuj") && edit) edit(c);
    return kAskAgain;
}

// An entity pick under the common rules: 1 with the entity and the point,
// or the picker's result (1000, 0, -1).
int PickEntity(ObjContext& c, int iteration, const Prompts& p, int firstPassEnter,
               const ParameterEditor& edit, ads_name entity, ads_point point) {
    // PromptFor is evaluated again on each pass, so after the editor has run the prompt and
    // keywords follow the context as it now stands.
    for (;;) {
        const Ask ask = PromptFor(c, iteration, p, firstPassEnter);
        // A null keyword list is passed on passes without keywords.
        zcedInitGet(0, ask.keywords ? "Modyfikuj Zastąp" : nullptr);
        // Called before the pick so the ERRNO read after a failed pick belongs to this pick.
        TakePickError();
        const int rc = zcedEntSel(ask.prompt, entity, point);
        if (rc == RTNORM) return 1;
        if (rc == RTCAN) return -1;
        if (rc == RTKWORD) {
            char keyword[64] = {};
            // The keyword buffer is 64 bytes and zeroed before zcedGetInput fills it.
            zcedGetInput(keyword);
            const int r = OnKeyword(c, keyword, edit);
            if (r != kAskAgain) return r;
            continue;
        }
        // After a failed pick, ERRNO tells the cases apart: a miss (OL_ENTSELPICK) asks again, and
        // an empty Enter (OL_ENTSELNULL) follows the pass's Enter rule.
        const int error = TakePickError();
        if (error == OL_ENTSELPICK) continue;
        if (error == OL_ENTSELNULL) {
            if (ask.enter != kAskAgain) return ask.enter;
            continue;
        }
        // Any other failure ends the pick as a cancel.
        return -1;
    }
}

// A wall LINE or ARC through the toolkit picker under the common rules.
int PickWallEntity(ObjContext& c, int iteration, const Prompts& p, int firstPassEnter,
                   const ParameterEditor& edit, const char* type, ads_name entity, ads_point point) {
    // The floor level from the SQPAV setting (0 when unset). PickLinesAndArcs checks picked
    // entities against it.
    const double level = SettingReal(SetupVar::SQPAV, 0.0);
    for (;;) {
        const Ask ask = PromptFor(c, iteration, p, firstPassEnter);
        std::string layer, keywords = ask.keywords ? "Modyfikuj Zastąp" : "";
        // Result codes as handled below: 1 a matching entity, 0 a wrong entity, -1 cancel, -2 a
        // keyword. Anything else is treated as Enter.
        const int rc = PickLinesAndArcs(type, ask.prompt, entity, level, layer, keywords, point);
        if (rc == 1) return 1;
        if (rc == 0) {
            // Only LINE picks get this message; a wrong pick for ARC asks again silently.
            if (std::strcmp(type, "LINE") == 0)
                zcutPrintf("\nWybrany obiekt nie jest linią odpowiadającą ścianie bieżącej podłogi");
            continue;
        }
        if (rc == -1) return -1;
        if (rc == -2) {
            // On -2 the keyword handed to OnKeyword is the `keywords` string that was passed to
            // PickLinesAndArcs.
            const int r = OnKeyword(c, keywords, edit);
            if (r != kAskAgain) return r;
            continue;
        }
        if (ask.enter != kAskAgain) return ask.enter;
    }
}

// Writes object variable `number` into c.vars as a fixed real. The pickers below fill variables 1,
// 10–13, 16 and 18–24 this way.
void DefineReal(ObjContext& c, int number, double value) {
    SetObjVar(number, kVarFixed, 0, u'R', "", value, "", 0, 0, c.vars);
}
// Variables 1 and 8 are read or written only when the definition already declares them.
bool Declared(const ObjContext& c, int number) {
    return FindObjVar(number, c.vars) != nullptr;
}
// Only the numeric part of the variable is returned; the text filled beside it is dropped.
double Value(const ObjContext& c, int number) {
    double v = 0.0;
    std::string text;
    GetObjVar(number, v, text, c.vars);
    return v;
}

// Maps any angle into [0, 2π). For example, -π/2 becomes 3π/2, and 7π becomes π.
double Normalised(double angle) {
    const double two = TwoPi();
    angle = std::fmod(angle, two);
    return angle < 0.0 ? angle + two : angle;
}

void Copy(const ads_name from, ads_name to) {
    ads_name_set(from, to);
}

// The nearest line of the level's wall LINEs (but `skip`) crossed by the
// segment through `at` perpendicular to a-b, `reach` to each side.
// 1 found, 0 none within reach, -1 coincident lines.
int NearestAcross(double level, const ads_name skip, const Point3& a, const Point3& b, const Point3& at,
                  double reach, ads_name found, Point3& crossing) {
    // Cleared first so that the result is 0 when no line is accepted.
    ads_name_clear(found);
    // `across` is the normal to a-b. t1 and t2 lie `reach` to each side of `at`, forming a probe
    // 2·reach long.
    const double across = AngleTo(a, b) + std::numbers::pi * 0.5;
    const Point3 t1 = PolarPoint(at, across, reach), t2 = PolarPoint(at, across + std::numbers::pi, reach);
    // A line crossing t1-t2 (within the tolerance past its ends) meets its
    // box grown by that tolerance.
    const double grow = 2.0 * ModuleGeomTol.equalPoint() + 1e-6 +
                        1e-9 * std::max({std::fabs(t1.x), std::fabs(t1.y), std::fabs(t2.x), std::fabs(t2.y)});
    const host::PlanBox box{std::min(t1.x, t2.x) - grow, std::min(t1.y, t2.y) - grow,
                            std::max(t1.x, t2.x) + grow, std::max(t1.y, t2.y) + grow};
    // The first crossing is always taken; after that only strictly nearer ones replace it.
    double best = 1e300;
    for (ZcDbObjectId id : WallLinesOfLevelNear(level, box)) {
        ads_name e;
        Point3 x;
        // The host line itself and any id without a name are passed over.
        if (zcdbGetAdsName(e, id) != Zcad::eOk || ads_name_equal(e, skip)) continue;
        // Only the ends are needed: the line's list is not made.
        const std::optional<std::pair<Point3, Point3>> ends = WallLineEnds(e);
        if (!ends) continue;
        const auto& [s, t] = *ends;
        if (!IntersectLines2d(t1, t2, s, t, x, 1, ModuleGeomTol)) continue;
        const double d = Distance2d(at, x);
        // Lines no nearer than the best are dropped before the coincidence test.
        if (d >= best) continue;
        // A crossing at the pick itself means a line lying through the host at that point. The
        // search stops at once with -1 and no entity is returned.
        if (d < GeomEpsilon) {
            zcutPrintf("\nLinie pokrywają się, użyj VELAUDIT");
            return -1;
        }
        best = d;
        crossing = x;
        Copy(e, found);
    }
    return ads_name_nil(found) ? 0 : 1;
}

// A pick on a face where a crossing wall runs into it, within that wall's
// band, has no face of its own wall opposite: square to the face, the
// search runs inside the crossing wall and out to a far wall's face. The
// wall's own other face is then the one parallel to a-b whose end that
// band reaches, `reach` along a-b from `at`, nearer than `far` and on the
// same side as `towards`.
bool NearerFaceBesideBand(double level, const ads_name skip, const Point3& a, const Point3& b,
                          const Point3& at, const Point3& towards, double reach, double far, ads_name found,
                          Point3& crossing) {
    const double length = Distance2d(a, b);
    // A zero-length a-b gives no direction, so nothing can be found.
    if (length < GeomEpsilon) return false;
    // u is the unit direction of a-b. Offsets below are signed distances from the line through
    // `at` along u, and along-values are positions along u measured from `at`.
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    // The sign of the cross product gives the side. Example: a=(0,0), b=(10,0), at=(5,0),
    // towards=(5,30) give u=(1,0) and side=30>0.
    const double side = ux * (towards.y - at.y) - uy * (towards.x - at.x);
    const double pad = reach + far;
    const host::PlanBox box{at.x - pad, at.y - pad, at.x + pad, at.y + pad};
    // Only faces nearer than the crossing already found, by more than SharedTolerance, can win.
    double best = far - SharedTolerance;
    bool any = false;
    for (ZcDbObjectId id : WallLinesOfLevelNear(level, box)) {
        ads_name e;
        if (zcdbGetAdsName(e, id) != Zcad::eOk || ads_name_equal(e, skip)) continue;
        const std::optional<std::pair<Point3, Point3>> ends = WallLineEnds(e);
        if (!ends) continue;
        const auto& [s, t] = *ends;
        const double offsetS = ux * (s.y - at.y) - uy * (s.x - at.x);
        const double offsetT = ux * (t.y - at.y) - uy * (t.x - at.x);
        const double alongS = ux * (s.x - at.x) + uy * (s.y - at.y);
        const double alongT = ux * (t.x - at.x) + uy * (t.y - at.y);
        // Lines not parallel to a-b (their two ends at different offsets) are skipped, and so are
        // lines on the other side from `towards`.
        if (std::fabs(offsetS - offsetT) > SharedTolerance || offsetS * side <= 0.0) continue;
        const double offset = std::fabs(offsetS);
        // Spanning the pick it would have been crossed; its nearer end
        // must lie within the band.
        const double nearer = std::min(std::fabs(alongS), std::fabs(alongT));
        // alongS·alongT ≤ 0 means the line spans the perpendicular through the pick. Example:
        // u=(1,0), reach 60, a line from along 20 to along 200 at offset 25 has its nearer end 20
        // ≤ 60, so it is taken if 25 < best.
        if (offset < GeomEpsilon || offset >= best || alongS * alongT <= 0.0 || nearer > reach) continue;
        best = offset;
        // The foot on that face is `at` moved by the signed offset along the normal (-uy, ux). For
        // the example above this is (5,25).
        crossing = {at.x - uy * offsetS, at.y + ux * offsetS, at.z};
        Copy(e, found);
        any = true;
    }
    return any;
}

// Turns a-b to run along `angle` (cosine of the difference not negative).
void OrientAlong(Point3 line[2], double angle) {
    // Example: a line pointing along π with angle 0 gives cos π = -1, so its ends are swapped.
    if (std::cos(AngleDiffCcw(AngleTo(line[0], line[1]), angle)) < 0.0) std::swap(line[0], line[1]);
}

// The wall face of a host line oriented like the line; the line itself
// when the face graph gives none.
void FaceSegmentOf(const ads_name e, const Point3 line[2], Point3 face[2]) {
    WallFaceSpan span;
    face[0] = line[0];
    face[1] = line[1];
    // When the face span is unreadable or is an arc, the host line's own ends are kept.
    if (!ReadWallFaceSpan(e, span) || span.isArc) return;
    face[0] = span.start;
    face[1] = span.end;
    // The face gets the same direction as the host line so both segments run the same way.
    if (std::cos(AngleDiffCcw(AngleTo(face[0], face[1]), AngleTo(line[0], line[1]))) < 0.0)
        std::swap(face[0], face[1]);
}

bool LineOf(const ads_name e, Point3 line[2]) {
    // Fails for a nil name or for an entity GetLineData cannot read.
    return !ads_name_nil(e) && GetLineData(e, line[0], line[1]);
}

// The side the object is aligned to: 1 the second line picked, 0 the
// first, 2 Enter (the middle); -1 cancel; -2 another entity.
int AskAlignment(const ObjContext& c) {
    for (;;) {
        ads_name e;
        ads_point p;
        TakePickError();
        const int rc =
            zcedEntSel("\nWybierz stronę dopasowania lub Enter, aby wyrównać do linii środkowej:", e, p);
        if (rc == RTCAN) return -1;
        if (rc == RTNORM) {
            // The second host picked means alignment 1 and the first means 0. Any other entity
            // gives -2, which FindWallLinesAtPick ignores, keeping the current alignment.
            if (ads_name_equal(e, c.secondEntity)) return 1;
            if (ads_name_equal(e, c.firstEntity)) return 0;
            return -2;
        }
        const int error = TakePickError();
        if (error == OL_ENTSELPICK) continue;
        // Enter aligns to the middle, giving 2.
        if (error == OL_ENTSELNULL) return 2;
        return -1;
    }
}

}  // namespace

// ---- straight walls ----

int PickWallLine(ObjContext& c, int iteration, const ParameterEditor& edit) {
    // Free openings change the prompts, and their first-pass Enter returns 0 rather than -1.
    const Prompts& prompts = c.freeOpening ? kFreeWallLinePrompts : kWallLinePrompts;
    for (;;) {
        ads_name e;
        ads_point at;
        const int rc = PickWallEntity(c, iteration, prompts, c.freeOpening ? 0 : -1, edit, "LINE", e, at);
        if (rc != 1) return rc;
        ads_point snapped;
        // The pick is snapped to the nearest point on the entity; if snapping fails the user is
        // asked again.
        if (zcedOsnap(at, "_NEAR", snapped) != RTNORM) continue;
        Point3 line[2];
        if (!LineOf(e, line)) continue;
        Copy(e, c.firstEntity);
        // The host's start z becomes the elevation used to search the same level for the other
        // face.
        c.elevation = line[0].z;
        c.host.wallLine[0] = line[0];
        c.host.wallLine[1] = line[1];
        // pickPoint is the perpendicular foot of the snapped point on the host line.
        PerpendicularFoot(ToPoint(snapped), line[0], line[1], c.host.pickPoint);
        // Forces FindWallLinesAtPick to search for the other face again.
        c.host.secondLineFound = false;
        return FindWallLinesAtPick(c, false);
    }
}

int FindWallLineAtPoint(ObjContext& c, const Point3& point) {
    // Wall LINEs at c.elevation; with none the result is -1.
    WallSelection lines("LINE", c.elevation, false);
    if (!lines.found()) return -1;
    c.host.pickPoint = point;
    // The first line on which the point lies becomes the host. If none does, firstEntity and
    // wallLine keep their earlier values.
    for (std::int32_t i = 0; i < lines.size(); ++i) {
        ads_name e;
        Point3 line[2];
        if (!lines.name(i, e) || !LineOf(e, line) || !IsPointOnSegment(point, line[0], line[1])) continue;
        Copy(e, c.firstEntity);
        c.host.wallLine[0] = line[0];
        c.host.wallLine[1] = line[1];
        break;
    }
    c.host.secondLineFound = false;
    return FindWallLinesAtPick(c, true);
}

int FindWallLinesAtPick(ObjContext& c, bool noPrompt) {
    HostPlacement& h = c.host;
    // The unit factor scales the fixed 1000 search reach and the DISCMURO thickness into drawing
    // units.
    const double unit = DrawingUnitFactor();
    if (!h.secondLineFound) {
        Point3 x;
        const int found = NearestAcross(c.elevation, c.firstEntity, h.wallLine[0], h.wallLine[1], h.pickPoint,
                                        1000.0 * unit, c.secondEntity, x);
        if (found < 0) return -1;
        if (found == 0) {
            zcutPrintf("\n%s", kNoSecondSide);
            return -1;
        }
        // Farther than any wall is thick, the face found may lie past a
        // crossing wall the pick stands in.
        const double largest = SettingReal(SetupVar::DISCMURO, 60.0) * unit;
        if (Distance2d(h.pickPoint, x) > largest)
            NearerFaceBesideBand(c.elevation, c.firstEntity, h.wallLine[0], h.wallLine[1], h.pickPoint, x,
                                 largest, Distance2d(h.pickPoint, x), c.secondEntity, x);
        // The angle from the pick to the opposite face, less 90°. A host along +x with its face at
        // +y gives π/2 − π/2 = 0.
        c.rotation = Normalised(AngleTo(h.pickPoint, x) - std::numbers::pi * 0.5);
        LineOf(c.secondEntity, h.secondWallLine);
    }
    // Alignment is asked only for non-parallel faces and only when prompting is allowed.
    if (!noPrompt &&
        !AreSegmentsParallel(h.wallLine[0], h.wallLine[1], h.secondWallLine[0], h.secondWallLine[1])) {
        const int side = AskAlignment(c);
        if (side == -1) return -1;
        if (side >= 0) c.alignment = side;
    }
    // Either host missing gives 0 before any variable is written. For a call with secondLineFound
    // already set, this is the first check.
    if (ads_name_nil(c.firstEntity) || ads_name_nil(c.secondEntity)) return 0;

    // Rotation is recomputed from the stored second line with a 100-long probe, so it is set also
    // when the search above was skipped.
    const double across = AngleTo(h.wallLine[0], h.wallLine[1]) + std::numbers::pi * 0.5;
    const Point3 t1 = PolarPoint(h.pickPoint, across, 100.0),
                 t2 = PolarPoint(h.pickPoint, across + std::numbers::pi, 100.0);
    Point3 x;
    if (IntersectLines2d(t1, t2, h.secondWallLine[0], h.secondWallLine[1], x, 0, ModuleGeomTol))
        c.rotation = Normalised(AngleTo(h.pickPoint, x) - std::numbers::pi * 0.5);
    // Both lines are made to run along the rotation so that AngleBetweenLines measures them alike.
    OrientAlong(h.wallLine, c.rotation);
    OrientAlong(h.secondWallLine, c.rotation);
    double wallAngle =
        AngleBetweenLines(h.wallLine[0], h.wallLine[1], h.secondWallLine[0], h.secondWallLine[1]);
    // Angles above π/2 become negative. For example, 3π/2 becomes -π/2, while 0.1 stays.
    if (wallAngle > std::numbers::pi * 0.5) wallAngle -= TwoPi();
    FaceSegmentOf(c.firstEntity, h.wallLine, h.faceSegment);
    FaceSegmentOf(c.secondEntity, h.secondWallLine, h.secondFaceSegment);

    // Mirroring flips the sign of variables 18 and 19 but not the rotation.
    const double s = c.mirrored ? -1.0 : 1.0;
    // Alignment 0 puts the whole angle in 18 and keeps rotation on the first face. Alignment 1
    // puts it in 19 and turns rotation onto the second face. Otherwise it is halved: wallAngle 0.2
    // gives 18=19=0.1 (−0.1 mirrored) and rotation +0.1.
    switch (c.alignment) {
        case 0:
            DefineReal(c, 18, s * wallAngle);
            DefineReal(c, 19, 0.0);
            break;
        case 1:
            DefineReal(c, 18, 0.0);
            DefineReal(c, 19, s * wallAngle);
            c.rotation += wallAngle;
            break;
        default:
            DefineReal(c, 18, s * wallAngle * 0.5);
            DefineReal(c, 19, s * wallAngle * 0.5);
            c.rotation += wallAngle * 0.5;
            break;
    }
    // A point 100 along rotation+90°, the direction across the wall after alignment.
    const Point3 towards = PolarPoint(h.pickPoint, c.rotation + std::numbers::pi * 0.5, 100.0);
    // When declared, variable 1 gets the distance from the pick to the second line measured along
    // that direction.
    if (Declared(c, 1) &&
        IntersectLines2d(h.pickPoint, towards, h.secondWallLine[0], h.secondWallLine[1], x, 0, ModuleGeomTol))
        DefineReal(c, 1, Distance2d(h.pickPoint, x));
    c.rotation = Normalised(c.rotation);
    // Example: rotation π/2 lies in (0.24π, 1.24π), so variable 16 is 1, or 0 when mirrored.
    const bool upper = c.rotation > 0.24 * std::numbers::pi && c.rotation < 1.24 * std::numbers::pi;
    DefineReal(c, 16, upper != (c.mirrored != 0) ? 1.0 : 0.0);
    // Later calls with this set, as from RelocateOnHost, skip the search and the alignment prompt.
    h.secondLineFound = true;
    return 1;
}

// ---- curved walls ----

int PickWallArc(ObjContext& c, int iteration, const ParameterEditor& edit) {
    ads_name e;
    ads_point at;
    ArcRecord first;
    for (;;) {
        // kAskAgain makes Enter on the first pass ask again.
        const int rc = PickWallEntity(c, iteration, kArcPrompts, kAskAgain, edit, "ARC", e, at);
        if (rc != 1) return rc;
        // An entity whose arc data cannot be read asks again.
        if (GetArcData(e, first) == 1) break;
    }
    Copy(e, c.firstEntity);
    c.elevation = first.centre.z;
    // The insertion point is the inner arc's centre.
    c.insertionPoint[0] = first.centre.x;
    c.insertionPoint[1] = first.centre.y;
    c.insertionPoint[2] = first.centre.z;
    WallSelection arcs("ARC", c.elevation, false);
    if (!arcs.found()) return -1;
    const Point3 pick = ToPoint(at);
    double best = 1e300;
    ads_name_clear(c.secondEntity);
    for (std::int32_t i = 0; i < arcs.size(); ++i) {
        ads_name other;
        ArcRecord arc;
        if (!arcs.name(i, other) || ads_name_equal(other, e) || GetArcData(other, arc) != 1) continue;
        // Only concentric arcs with a radius not smaller than the picked one qualify.
        if (!PointsEqual(arc.centre, first.centre, true) || arc.radius < first.radius) continue;
        // The pick must pass IsPointOnArc for the candidate, and the smallest radius gap wins.
        // Example: inner radius 500 with candidates 530 and 800 selects 530.
        if (!IsPointOnArc(pick, arc, false) || arc.radius - first.radius >= best) continue;
        best = arc.radius - first.radius;
        Copy(other, c.secondEntity);
    }
    if (ads_name_nil(c.secondEntity)) {
        zcutPrintf("\nBrak prawidłowych łuków na warstwach ścian");
        return -1;
    }
    return FindArcWallAtPick(c);
}

int FindArcWallAtPick(ObjContext& c) {
    ArcRecord a1, a2;
    if (ads_name_nil(c.firstEntity) || ads_name_nil(c.secondEntity)) return 0;
    if (GetArcData(c.firstEntity, a1) != 1 || GetArcData(c.secondEntity, a2) != 1) return 0;
    // Variable 1 gets the radial gap between the two arcs.
    if (Declared(c, 1)) DefineReal(c, 1, a2.radius - a1.radius);
    // The step is the angle under a chord of length GetScaleFactor(0): sin(step/2) = scale/(2r).
    // Scale 100 and radius 500 give 0.1, so step ≈ 0.2003 rad.
    const double chord = GetScaleFactor(0) / (2.0 * a1.radius);
    const double step = chord <= 1.0 ? 2.0 * std::asin(chord) : 0.0;
    // The test is written negated, so a NaN step fails as well as one below SharedTolerance.
    if (!(step >= SharedTolerance)) {
        zcutPrintf("%s", kArcTooCoarse);
        return 0;
    }
    double from = 0.0, to = 0.0;
    // An opening spans half-angles asin(w/2r) each side of the rotation. Width 100 at radius 500
    // gives ±0.1002 rad.
    if (c.insertionType == InsertionType::ArcWallOpening) {
        if (!Declared(c, 8)) return 0;
        const double h = Value(c, 8) / (2.0 * a1.radius);
        if (std::abs(h) > 1.0) {
            zcutPrintf("%s", kArcTooCoarse);
            return 0;
        }
        from = std::asin(-h) + c.rotation;
        to = std::asin(h) + c.rotation;
        // Variable 13 gets the inner radius for openings.
        DefineReal(c, 13, a1.radius);
    } else {
        WallFaceSpan face;
        // Other types take the second arc's face: rotation goes to its middle, variable 20 to its
        // span and 13 to its radius. If the face cannot be read, from and to stay 0 and the span
        // test below fails.
        if (ReadWallFaceSpan(c.secondEntity, face) && face.isArc) {
            const double span = AngleDiffCcw(face.arc.startAngle, face.arc.endAngle);
            c.rotation = face.arc.startAngle + span * 0.5;
            DefineReal(c, 20, span);
            DefineReal(c, 13, face.arc.radius);
            from = face.arc.startAngle;
            to = face.arc.endAngle;
        }
    }
    // The span must hold at least two steps.
    if (AngleDiffCcw(from, to) < 2.0 * step) {
        zcutPrintf("%s", kArcTooCoarse);
        return 0;
    }
    // Both ends on the arc's approximation steps; a turn is at most
    // 2*pi / step steps long.
    const int limit = static_cast<int>(TwoPi() / step) + 2;
    double d = 0.0;
    // d moves in whole steps from 0 until AngleDiffCcw(from, d) is at most one step, bounded by
    // `limit`. Variable 10 holds that d relative to the rotation.
    for (int i = 0; i < limit && AngleDiffCcw(from, d) > step; ++i) d += step;
    DefineReal(c, 10, d - c.rotation);
    d += step;
    // The same walk toward `to` starts one step further on. Variable 11 takes the step before the
    // one it stops at, and 12 the step itself.
    for (int i = 0; i < limit && AngleDiffCcw(to, d) > step; ++i) d += step;
    DefineReal(c, 11, (d - step) - c.rotation);
    DefineReal(c, 12, step);
    c.rotation = Normalised(c.rotation);
    // Arc walls use the range (0.75π, 1.75π) for variable 16 rather than the straight walls'
    // range, and mirroring inverts it.
    const bool turned = c.rotation > 0.75 * std::numbers::pi && c.rotation < 1.75 * std::numbers::pi;
    DefineReal(c, 16, turned != (c.mirrored != 0) ? 1.0 : 0.0);
    return 1;
}

// ---- wall corners ----

int PickCornerForObject(ObjContext& c, int iteration, const ParameterEditor& edit) {
    const double level = SettingReal(SetupVar::SQPAV, 0.0);
    for (;;) {
        ads_name e;
        ads_point at;
        const int rc = PickEntity(c, iteration, kCornerPrompts, kAskAgain, edit, e, at);
        if (rc != 1) return rc;
        double onLevel = level;
        Point3 line[2];
        ads_point snapped;
        // The entity must pass CheckEntityLevelLayer as a LINE and be readable as a line;
        // otherwise the user is asked again.
        if (CheckEntityLevelLayer(e, "LINE", false, onLevel, true, false) != 1 || !LineOf(e, line)) continue;
        if (zcedOsnap(at, "_NEAR", snapped) != RTNORM) continue;
        const Point3 pick = ToPoint(snapped);
        // line[0] becomes the end nearer the snapped pick. A pick 10 from end B and 90 from end A
        // puts B first.
        if (Distance2d(pick, line[1]) < Distance2d(pick, line[0])) std::swap(line[0], line[1]);
        Copy(e, c.firstEntity);
        c.elevation = line[0].z;
        c.host.wallLine[0] = line[0];
        c.host.wallLine[1] = line[1];
        // The insertion point is that nearer end.
        c.insertionPoint[0] = line[0].x;
        c.insertionPoint[1] = line[0].y;
        c.insertionPoint[2] = line[0].z;
        Point3 x;
        const int found = NearestAcross(c.elevation, e, line[0], line[1], pick, 1000.0 * DrawingUnitFactor(),
                                        c.secondEntity, x);
        if (found < 0) return -1;
        if (found == 0) {
            zcutPrintf("\n%s", kNoSecondSide);
            return -1;
        }
        LineOf(c.secondEntity, c.host.secondWallLine);
        // Corners always use the middle alignment.
        c.alignment = 2;
        return ReadCornerLineVars(c);
    }
}

int ReadCornerLineVars(ObjContext& c) {
    HostPlacement& h = c.host;
    Point3 first[2], second[2];
    // Both hosts must read as lines, otherwise the result is -1.
    if (!LineOf(c.firstEntity, first) || !LineOf(c.secondEntity, second)) return -1;
    const Point3 at{c.insertionPoint[0], c.insertionPoint[1], c.insertionPoint[2]};
    // Both hosts are turned so that their [0] end is the one nearer the insertion point.
    for (Point3* line : {first, second})
        if (Distance2d(at, line[1]) < Distance2d(at, line[0])) std::swap(line[0], line[1]);
    h.wallLine[0] = first[0], h.wallLine[1] = first[1];
    h.secondWallLine[0] = second[0], h.secondWallLine[1] = second[1];

    // The wall lines meeting the hosts at their starts.
    Point3 lineA[2], lineB[2];
    bool foundA = false, foundB = false;
    {
        WallSelection lines("LINE", c.elevation, false);
        for (std::int32_t i = 0; i < lines.size(); ++i) {
            ads_name e;
            Point3 l[2];
            if (!lines.name(i, e) || ads_name_equal(e, c.firstEntity) || ads_name_equal(e, c.secondEntity) ||
                !LineOf(e, l))
                continue;
            // lineA is the first other line with an end at first[0], and lineB the first with an
            // end at second[0], each oriented from that end.
            for (int k = 0; k < 2; ++k) {
                if (!foundA && PointsEqual(l[k], first[0], true)) {
                    lineA[0] = l[k], lineA[1] = l[1 - k], foundA = true;
                } else if (!foundB && PointsEqual(l[k], second[0], true)) {
                    lineB[0] = l[k], lineB[1] = l[1 - k], foundB = true;
                }
            }
        }
    }
    // Without both meeting lines the result is still 1. The host lines are stored, but no
    // variables are written.
    if (!foundA || !foundB) return 1;
    // When declared, variable 1 gets the distance from the insertion point to the second host's
    // start.
    if (Declared(c, 1)) DefineReal(c, 1, Distance2d(at, second[0]));
    c.rotation = AngleTo(first[0], second[0]);
    h.cornerPoint = at;
    h.oppositeCornerPoint = second[0];
    // Each angle is measured from the line second[0]→first[0] to the given line.
    auto angleTo = [&](const Point3 l[2]) { return AngleBetweenLines(second[0], first[0], l[0], l[1]); };
    const double angles[4] = {angleTo(first), angleTo(lineA), angleTo(second), angleTo(lineB)};
    // When lineA's angle is below the first host's, variables 20–23 take the order second, lineB,
    // first, lineA. Example: angles {0.3, 0.1, a, b} store a, b, 0.3, 0.1.
    const bool swapped = angles[1] < angles[0];
    const int order[4] = {0, 1, 2, 3}, other[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) DefineReal(c, 20 + i, angles[swapped ? other[i] : order[i]]);
    const double r = Normalised(c.rotation);
    // Here variable 16 uses the normalised rotation without a mirror term.
    DefineReal(c, 16, r > 0.24 * std::numbers::pi && r < 1.24 * std::numbers::pi ? 1.0 : 0.0);
    return 1;
}

// ---- slabs ----

namespace {

// The first 1070 of the slab record; -1 without it.
int SlabKind(const resbuf* list) {
    // Only the slab app's block is searched, up to the next 1001 that starts another app.
    const resbuf* app = FindXDataApp(list, kSlabApp);
    if (!app) return -1;
    for (const resbuf* rb = app->rbnext; rb && rb->restype != 1001; rb = rb->rbnext)
        if (rb->restype == 1070) return rb->resval.rint;
    return -1;
}

// The first 1040 in the slab block, or 0 without one.
double SlabThickness(const resbuf* list) {
    const resbuf* app = FindXDataApp(list, kSlabApp);
    for (const resbuf* rb = app ? app->rbnext : nullptr; rb && rb->restype != 1001; rb = rb->rbnext)
        if (rb->restype == 1040) return rb->resval.rreal;
    return 0.0;
}

}  // namespace

int PickSlabForObject(ObjContext& c, int iteration, const ParameterEditor& edit) {
    for (;;) {
        ads_name e;
        ads_point at;
        const int rc = PickEntity(c, iteration, kSlabPrompts, kAskAgain, edit, e, at);
        if (rc != 1) return rc;
        host::ResbufList list(GetEntXData(e, kSlabApp));
        const int kind = list ? SlabKind(list.get()) : -1;
        // Only kinds 0 to 15 count as slabs; anything else asks again.
        if (kind < 0 || kind >= 16) {
            zcutPrintf("\nWybrany obiekt nie jest płytą");
            continue;
        }
        Copy(e, c.firstEntity);
        return ReadSlabPlaneVars(c);
    }
}

int ReadSlabPlaneVars(ObjContext& c) {
    // A horizontal plane is used when there is no host entity.
    double plane[4] = {0.0, 0.0, 1.0, 0.0};
    double thickness = 0.0;
    if (!ads_name_nil(c.firstEntity)) {
        host::ResbufList list(GetSlabXData(c.firstEntity));
        const int kind = list ? SlabKind(list.get()) : -1;
        if (kind < 0 || kind > 15) return -1;
        const double t = SlabThickness(list.get());
        // Only the first loop's vertices give the slope and the plane. The parsed loops are freed
        // before any return below.
        ContourNode* loops = ParseSlabLoops(list.get());
        const VertexNode* loop = loops ? loops->vertices : nullptr;
        int slopeKind = -1;
        const double slope = loop ? GetLoopSlope(loop, slopeKind) : 0.0;
        const bool made = loop && PolygonNormal(loop, plane[0], plane[1], plane[2], plane[3]);
        FreeList(loops);
        // The plane must be made and must not be vertical (|nz| ≥ GeomEpsilon), otherwise the
        // result is -1.
        if (!made || std::abs(plane[2]) < GeomEpsilon) return -1;
        // For slope kind 1, slope/100 is taken as a tangent. Thickness 20 with slope 100 gives
        // 20/cos 45° ≈ 28.28.
        thickness = slopeKind == 1 ? t / std::cos(std::atan(slope / 100.0)) : t;
    }
    // Variables 20–23 get the plane coefficients and 24 the thickness. Without a host this writes
    // 0, 0, 1, 0 and 0.
    for (int i = 0; i < 4; ++i) DefineReal(c, 20 + i, ads_name_nil(c.firstEntity) && i == 2 ? 1.0 : plane[i]);
    DefineReal(c, 24, thickness);
    return 1;
}

// ---- stairs ----

namespace {

constexpr const char* kStairRecordApp = "VELM5$_$DATICMANOSCALA-";
constexpr const char* kNoHandrailData =
    "\nSchody nie posiadają wystarczających informacji, aby wstawić poręcz";

// The stair record: placement of the stair and its sides and corners. A
// handrail record keeps its values where the record writer takes them
// from: A, B, C in a; D in b[2] until the point P fills b; the sign in
// c[1], the arc flag in c[2], the angle in c[0]; start, end and centre in
// d, e and f.
struct StairRecord {
    // Filled from codes 10, 50 and 41–43 found anywhere in the list. A missing code keeps the
    // default shown.
    Point3 base;
    double rotation = 0.0;
    double scale[3] = {1.0, 1.0, 1.0};
    // One entry per "{" … "}" block in the stair app's data, in order.
    std::vector<ObjHandrail> records;
};

void Store(double out[3], const Point3& p) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
Point3 PointOf(const double v[3]) {
    return {v[0], v[1], v[2]};
}

// One "{" … "}" block from rb (after the "{"); rb ends after the "}".
ObjHandrail ReadBlock(const resbuf*& rb, double xScale) {
    ObjHandrail h;
    std::vector<double> reals;
    std::vector<Point3> points;
    // The walk also stops at a 1001, which starts another app.
    for (; rb && rb->restype != 1001; rb = rb->rbnext) {
        if (rb->restype == 1002 && rb->resval.rstring && std::string(rb->resval.rstring) == "}") {
            rb = rb->rbnext;
            break;
        }
        if (rb->restype == 1040) reals.push_back(rb->resval.rreal);
        // Codes 1010 and 1011 both count as points, in the order they appear.
        if (rb->restype == 1010 || rb->restype == 1011) points.push_back(ToPoint(rb->resval.rpoint));
    }
    // Missing values become zeros. A block with five reals gets arc flag 0 and angle 0.
    reals.resize(7, 0.0);
    points.resize(4);
    h.a[0] = reals[0], h.a[1] = reals[1], h.a[2] = reals[2], h.b[2] = reals[3];
    h.c[1] = reals[4];
    // The arc flag becomes 1 when |reals[5]| ≥ SharedTolerance.
    h.c[2] = std::abs(reals[5]) >= SharedTolerance ? 1.0 : 0.0;
    Store(h.b, points[0]);
    // The angle is scaled by the x scale, so a negative x scale flips its sign.
    h.c[0] = reals[6] * xScale;
    Store(h.d, points[1]);
    Store(h.e, points[2]);
    Store(h.f, points[3]);
    return h;
}

// 1 read, 0 the entity has no record.
int ReadStairRecord(const ads_name stair, StairRecord& out) {
    host::ResbufList list(GetEntXData(stair, kStairRecordApp));
    const resbuf* app = list ? FindXDataApp(list.get(), kStairRecordApp) : nullptr;
    if (!app) return 0;
    if (const resbuf* rb = FindRbCode(list.get(), 10)) out.base = ToPoint(rb->resval.rpoint);
    if (const resbuf* rb = FindRbCode(list.get(), 50)) out.rotation = rb->resval.rreal;
    for (int i = 0; i < 3; ++i)
        if (const resbuf* rb = FindRbCode(list.get(), 41 + i)) out.scale[i] = rb->resval.rreal;
    // ReadBlock leaves rb just after the "}", so the scan carries on from there.
    for (const resbuf* rb = app->rbnext; rb && rb->restype != 1001;) {
        if (rb->restype == 1002 && rb->resval.rstring && std::string(rb->resval.rstring) == "{") {
            rb = rb->rbnext;
            out.records.push_back(ReadBlock(rb, out.scale[0]));
            continue;
        }
        rb = rb->rbnext;
    }
    // The result is 1 even when the record holds no blocks.
    return 1;
}

void TakeStair(ObjContext& c, const ads_name stair, const StairRecord& s) {
    ads_name_set(stair, c.firstEntity);
    for (int i = 0; i < 3; ++i) c.scale[i] = s.scale[i];
    // A negative x scale marks the object as mirrored.
    c.mirrored = s.scale[0] < 0.0 ? 1 : 0;
}

// The side under the point: its index, or -1.
int SideUnder(const std::vector<ObjHandrail>& sides, Point3 p) {
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const ObjHandrail& h = sides[i];
        const Point3 s = PointOf(h.d), e = PointOf(h.e), centre = PointOf(h.f);
        const Point3 u{e.x - s.x, e.y - s.y, e.z - s.z}, v{centre.x - s.x, centre.y - s.y, centre.z - s.z};
        // n is the normal of the plane through the start, the end and the centre.
        const Point3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        if (std::abs(n.z) < GeomEpsilon) continue;  // no plane, or one seen edge-on
        // The point's z is solved from n·(p−s)=0, which lifts it onto that plane.
        p.z = s.z - (n.x * (p.x - s.x) + n.y * (p.y - s.y)) / n.z;
        // A straight side needs the point on its segment. An arc side needs |c[1] − distance to
        // the centre| < SharedTolerance.
        const bool on = h.c[2] == 0.0 ? IsPointOnSegment(p, s, e)
                                      : std::abs(h.c[1] - HostDistance(p, centre)) < SharedTolerance;
        // The first side matched wins.
        if (on) return static_cast<int>(i);
    }
    return -1;
}

const Prompts kBalustradePrompts = {
    "\nWybierz schody po stronie, gdzie wstawić barierkę:",
    "\nWybierz schody po stronie, gdzie wstawić barierkę lub [Modyfikuj parametry/Zastąp]:",
    "\nWybierz schody po stronie, gdzie wstawić barierkę lub Enter, aby zamknąć:",
    "\nWybierz schody po stronie, gdzie wstawić barierkę lub Enter, aby zaakceptować poprzednią pozycję:"};
const Prompts kHandrailCornerPrompts = {
    "\nWybierz schody, gdzie wstawić narożnik poręczy:",
    "\nWybierz schody, gdzie wstawić narożnik poręczy lub [Modyfikuj parametry/Zastąp]:",
    "\nWybierz schody, gdzie wstawić narożnik poręczy lub Enter, aby zamknąć:",
    "\nWybierz schody, gdzie wstawić narożnik poręczy lub Enter, aby zaakceptować poprzednią pozycję:"};

// A stair picked and its record read into the context: 1, or the pick's
// result, or -1 (with the message) for a stair without the record.
int PickStair(ObjContext& c, int iteration, const Prompts& prompts, const ParameterEditor& edit,
              StairRecord& s, ads_point at) {
    ads_name stair;
    const int rc = PickEntity(c, iteration, prompts, kAskAgain, edit, stair, at);
    if (rc != 1) return rc;
    if (!ReadStairRecord(stair, s)) {
        zcutPrintf("%s", kNoHandrailData);
        return -1;
    }
    TakeStair(c, stair, s);
    // Emptied so each caller fills the handrails with the records it wants.
    c.handrails.clear();
    return 1;
}

}  // namespace

int PickStairSideForBalustrade(ObjContext& c, int iteration, const ParameterEditor& edit) {
    StairRecord s;
    ads_point at;
    const int rc = PickStair(c, iteration, kBalustradePrompts, edit, s, at);
    if (rc != 1) return rc;
    for (const ObjHandrail& h : s.records)
        if (h.c[1] >= 0.0) c.handrails.push_back(h);
    ads_point snapped;
    // A successful snap replaces the raw pick point; otherwise the raw point is kept.
    if (zcedOsnap(at, "_NEAR", snapped) == RTNORM) ads_point_set(snapped, at);
    for (;;) {
        const int side = SideUnder(c.handrails, ToPoint(at));
        if (side >= 0) {
            // The picked side is rotated to the front and the cyclic order is kept. Sides 0–3 with
            // side 2 picked become 2, 3, 0, 1.
            std::rotate(c.handrails.begin(), c.handrails.begin() + side, c.handrails.end());
            // The stair's rotation is added to the front side's angle.
            c.handrails.front().c[0] += s.rotation;
            return 1;
        }
        zcutPrintf("\nNie można znaleźć boku schodów");
        // A point outside every side asks for another point until it lies on one. Anything but
        // RTNORM gives -1.
        if (GetPointInRange(0, nullptr, nullptr,
                            "\nWybierz schody po stronie, gdzie wstawić barierkę:", at) != RTNORM)
            return -1;
    }
}

int PickStairForHandrailCorner(ObjContext& c, int iteration, const ParameterEditor& edit) {
    StairRecord s;
    ads_point at;
    const int rc = PickStair(c, iteration, kHandrailCornerPrompts, edit, s, at);
    if (rc != 1) return rc;
    for (const ObjHandrail& h : s.records) {
        // The first record with c[1] < 0 is taken alone, with the stair's rotation added to its
        // angle.
        if (h.c[1] >= 0.0) continue;
        c.handrails.push_back(h);
        c.handrails.front().c[0] += s.rotation;
        return 1;
    }
    zcutPrintf("\nSchody nie posiadają wystarczających informacji, aby wstawić narożnik poręczy");
    return -1;
}

// ---- accessories ----

int PickMainObjectForAccessory(ObjContext& c, int iteration, const ParameterEditor& edit) {
    for (;;) {
        ads_name e;
        ads_point at;
        // Enter on the first pass ends with 0.
        const int rc = PickEntity(c, iteration, kAccessoryPrompts, 0, edit, e, at);
        if (rc != 1) return rc;
        ads_point snapped;
        // The pick must snap to an end point; otherwise the user is asked again.
        if (zcedOsnap(at, "_END", snapped) != RTNORM) continue;
        // Only entities carrying the kParamRecordApp data are accepted.
        host::ResbufList list(GetEntXData(e, kParamRecordApp));
        if (!list) {
            zcutPrintf("\nWybrany obiekt jest niepoprawny");
            continue;
        }
        const resbuf* angle = FindRbCode(list.get(), 50);
        // Rotation comes from code 50, or is 0 without it.
        c.rotation = angle ? angle->resval.rreal : 0.0;
        for (int i = 0; i < 3; ++i) c.insertionPoint[i] = snapped[i];
        c.elevation = snapped[2];
        Copy(e, c.firstEntity);
        return 1;
    }
}

// ---- relocation ----

namespace {

// The object comes back with its walls cut again by what is left of them.
int KeepObject(const ads_name object, const char* message) {
    // Returns 0, which RelocateOnHost passes on when a host cannot be found again.
    zcutPrintf("%s", message);
    zcdbEntDel(object);
    BreakWallAtObject(object, 0.0, false);
    return 0;
}

}  // namespace

int RelocateOnHost(ObjContext& c, const ads_name object) {
    // An empty name passed to Regen3DWallsAround for the extra lines that straight and arc walls
    // do not have.
    const ads_name none = {0, 0};
    switch (c.insertionType) {
        case InsertionType::StraightWallOpening: {
            RejoinStraightWallLines(object, c.firstEntity, c.secondEntity);
            Regen3DWallsAround(c.firstEntity, c.secondEntity, c.elevation, none, none);
            // For only3d the run stops after the 3D regeneration.
            if (c.only3d) return 1;
            if (!LineOf(c.firstEntity, c.host.wallLine) || !LineOf(c.secondEntity, c.host.secondWallLine))
                return KeepObject(object, "\nNie można znaleźć linii ścian");
            // With this set, FindWallLinesAtPick skips the search and, called with noPrompt, the
            // alignment prompt. It only rebuilds the variables from the lines just read.
            c.host.secondLineFound = true;
            FindWallLinesAtPick(c, true);
            return 1;
        }
        case InsertionType::ArcWallOpening: {
            RejoinArcWallLines(object, c.firstEntity, c.secondEntity);
            Regen3DWallsAround(c.firstEntity, c.secondEntity, c.elevation, none, none);
            // Either arc host missing keeps the object in place.
            if (ads_name_nil(c.firstEntity) || ads_name_nil(c.secondEntity))
                return KeepObject(object, "\nNie można znaleźć łuków ścian");
            FindArcWallAtPick(c);
            return 1;
        }
        case InsertionType::SlabCutTotalGiven:
        case InsertionType::SlabCutPartGiven: {
            ads_name slab = {0, 0};
            EraseOpeningObject(object, slab);
            // Slab cuts given by total or part recompute their ratio variables only.
            ComputeRatioVars(c);
            return 1;
        }
        case InsertionType::Pilaster:
            RejoinPilasterAtObject(object);
            return 1;
        case InsertionType::WallCorner: {
            ads_name lines[4];
            RejoinCornerWallLines(object, lines);
            Regen3DWallsAround(lines[0], lines[1], c.elevation, lines[2], lines[3]);
            // The hosts: the lines through the first points of the jambs.
            Copy(lines[0], c.firstEntity);
            Copy(lines[2], c.secondEntity);
            if (ads_name_nil(c.firstEntity) || ads_name_nil(c.secondEntity))
                return KeepObject(object, "\nNie można znaleźć linii ścian");
            // The corner variables are read again from the new hosts.
            ReadCornerLineVars(c);
            return 1;
        }
        case InsertionType::SlabOpening:
        case InsertionType::RoofWindow: {
            ads_name slab = {0, 0};
            EraseOpeningObject(object, slab);
            // The slab found when the opening is erased becomes the host, and its plane variables
            // are read again.
            if (ads_name_nil(slab)) return KeepObject(object, "\nNie można znaleźć płyty");
            Copy(slab, c.firstEntity);
            ReadSlabPlaneVars(c);
            return 1;
        }
        default:
            // Every other insertion type just deletes the object and returns 1.
            zcdbEntDel(object);
            return 1;
    }
}
