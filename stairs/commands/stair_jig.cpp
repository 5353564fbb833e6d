// The stair path jig and its preview (see the header).
#include "stairs/commands/stair_jig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "core/base/module_state.h"
#include "core/entity_data.h"
#include "core/geometry/geom_basic.h"
#include "core/geometry/vertex_list.h"
#include "core/host_services.h"
#include "core/input_range.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/rbutil.h"
#include "host/ads/ssget.h"
#include "host/ed/grdraw.h"
#include "host/ed/prompts.h"
#include "host/util/nocase.h"
#include "store/settings_dbfiler.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"

namespace {

ZcGePoint3d Ge(const Point3& p) {
    return {p.x, p.y, p.z};
}

double Radius(const Point3 side[2]) {
    return side[1].x;
}

Point3 ArcPoint(const Point3 side[2], double angle) {
    return PolarPoint(side[0], angle, side[1].x);
}

// The angle at which an arc node begins in walking order, and where it
// ends: a clockwise arc is walked from its end angle to its start angle.
double WalkStartAngle(const StairPathNode& n, const Point3 side[2]) {
    // Example: a node with direction 0, start π/4 and end π/2 begins its walk at π/2.
    return n.direction ? side[1].y : side[1].z;
}

// The foot of p on the infinite line a-b, and whether it falls within a-b.
Point3 Foot(const Point3& p, const Point3& a, const Point3& b, bool& within) {
    // t places the foot along a-b, with 0 at a and 1 at b. A zero-length a-b gives t = 0, so the
    // foot is a and within is true. Example: a (0,0), b (10,0), p (4,3) gives t 0.4, foot (4,0),
    // within. The z of the foot is taken from a.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    within = t >= 0.0 && t <= 1.0;
    return {a.x + t * dx, a.y + t * dy, a.z};
}

// Each line is pushed onto the head of the node's list, so the list runs newest first. The first
// line added ends up last, which MakePathModelLines relies on. The node frees the list with
// FreeList.
void AddStepLine(StairPathNode& node, const Point3& a, const Point3& b) {
    auto* line = new StepLine;
    line->start = a;
    line->end = b;
    line->next = node.stepLines;
    node.stepLines = line;
}

bool SamePlan(const Point3& a, const Point3& b) {
    return PointsEqual(a, b, false);
}

bool SameSide(const Point3 a[2], const Point3 b[2]) {
    return SamePlan(a[0], b[0]) && SamePlan(a[1], b[1]);
}

// A straight side drawn to a point: the inner corner of a landing turned
// through its middle has one on each of its two segments.
bool PointSide(const StairPathNode& n, const Point3 side[2]) {
    return !n.isArc() && SamePlan(side[0], side[1]);
}

// The older node repeats the newer one where a side of it lies where the
// newer's does; two sides drawn to the same point say nothing of that, as
// both segments of a landing turned through its middle have them.
bool Repeats(const StairPathNode& older, const StairPathNode& newer) {
    // When both sides match, the node repeats even if they are point sides. When only one side
    // matches, it counts only if that side is a real segment.
    if (SameSide(older.sideA, newer.sideA) && SameSide(older.sideB, newer.sideB)) return true;
    return (SameSide(older.sideA, newer.sideA) && !PointSide(older, older.sideA)) ||
           (SameSide(older.sideB, newer.sideB) && !PointSide(older, older.sideB));
}

int ReadInt(int slot, int fallback) {
    return SettingInt(slot, fallback);
}

// The straight-after-arc and arc-after-straight crossings of a side line
// with a side circle: the one nearer to `near`.
bool LineCircle(const Point3& a, const Point3& b, const Point3 circle[2], const Point3& near, Point3& out) {
    // When no crossing is found, out is left untouched and false is returned. When both crossings
    // are equally near, p1 wins.
    Point3 p1, p2;
    if (!IntersectLineCircle(a, b, circle[0], Radius(circle), p1, p2)) return false;
    out = Distance2d(p1, near) <= Distance2d(p2, near) ? p1 : p2;
    return true;
}

}  // namespace

// ---- nodes ----

StairPathNode::~StairPathNode() {
    // A node frees only its own step lines. The nodes it links to through previous are freed by
    // whoever owns the chain.
    FreeList(stepLines);
}

// Old step lines are freed before the fields are cleared, so stepLines must hold a valid list or
// null. The node is unlinked from its chain, but the nodes behind it are not freed.
void InitPathNode(StairPathNode& node) {
    FreeList(node.stepLines);
    node.stepLines = nullptr;
    node.kind = 0;
    node.direction = 1;
    node.sideA[0] = node.sideA[1] = node.sideB[0] = node.sideB[1] = {};
    node.point = {};
    node.width = node.step = node.endAngle = 0.0;
    node.previous = nullptr;
}

void FreeStepLines(StairPathNode& node) {
    FreeList(node.stepLines);
    node.stepLines = nullptr;
}

// A chord of length s on a circle of mean radius R spans 2·asin(s/2R). Example: R 100 and s 30
// give 2·asin(0.15) ≈ 0.301 rad. A zero result means no steps: it is returned for a non-positive
// or NaN mean radius, for s ≤ 0, and for a chord longer than the diameter.
double StepAngleOnArc(const StairPathNode& node, double s) {
    const double mean = (Radius(node.sideA) + Radius(node.sideB)) / 2.0;
    if (!(mean > 0.0) || s <= 0.0 || s / 2.0 > mean) return 0.0;
    return 2.0 * std::asin((s / 2.0) / mean);
}

void BuildLineStepLines(StairPathNode& node, bool withSteps, double s, double w) {
    FreeStepLines(node);
    int k0 = 0;
    // Only the first node of the path gets a line across its start. Counting then begins at k = 1,
    // so that position is not written twice.
    if (!node.previous) {
        AddStepLine(node, node.sideA[0], node.sideB[0]);
        k0 = 1;
    }
    // A segment shorter than GeomEpsilon on either side gets no steps, since its direction is
    // undefined.
    if (!withSteps || s <= 0.0) return;
    if (Distance2d(node.sideA[0], node.sideA[1]) < GeomEpsilon ||
        Distance2d(node.sideB[0], node.sideB[1]) < GeomEpsilon)
        return;
    bool within = false;
    // The steps start where the two sides overlap. If sideB's start projects within sideA, it is
    // used as it is. Otherwise sideA's start is projected onto sideB. The end point p1 is chosen
    // the same way. Only the within flag of the first Foot call is used.
    Point3 p0 = node.sideB[0];
    Foot(p0, node.sideA[0], node.sideA[1], within);
    if (!within) p0 = Foot(node.sideA[0], node.sideB[0], node.sideB[1], within);
    Point3 p1 = node.sideB[1];
    Foot(p1, node.sideA[0], node.sideA[1], within);
    if (!within) p1 = Foot(node.sideA[1], node.sideB[0], node.sideB[1], within);
    // SetLineSides always puts sideA one width to the right of sideB. So a line of length w drawn
    // from sideB at theta − π/2 reaches sideA.
    const double theta = AngleTo(node.sideB[0], node.sideB[1]);
    const double run = Distance2d(p0, p1);
    // The 1e-9 slack keeps the last line when the run is an exact multiple of s. Example: run 90
    // and s 30 on the first node give lines at 0 (the start line), 30, 60 and 90.
    for (int k = k0; k * s <= run + 1e-9; ++k) {
        const Point3 q = PolarPoint(p0, theta, k * s);
        AddStepLine(node, q, PolarPoint(q, theta - std::numbers::pi / 2.0, w));
    }
}

void BuildArcStepLines(StairPathNode& node, bool withSteps, double delta) {
    FreeStepLines(node);
    int k0 = 0;
    if (!node.previous) {
        const double a = WalkStartAngle(node, node.sideB);
        AddStepLine(node, ArcPoint(node.sideB, a), ArcPoint(node.sideA, a));
        k0 = 1;
    }
    if (!withSteps || !(delta > 0.0)) return;
    // Both sides share a centre and angles, so sideB's angles serve for the radial lines between
    // them.
    const double start = node.sideB[1].y;
    double end = node.sideB[1].z;
    // A counterclockwise node walks up from start, unwrapping end past 2π if needed. A clockwise
    // node walks down from end toward start. Example: start 0, end π/2, delta π/6, k0 = 1 and
    // direction 1 give lines at π/6, π/3 and π/2.
    if (node.direction) {
        if (end < start) end += 2.0 * std::numbers::pi;
        for (int k = k0; start + k * delta <= end + 1e-12; ++k) {
            const double a = start + k * delta;
            AddStepLine(node, ArcPoint(node.sideB, a), ArcPoint(node.sideA, a));
        }
    } else {
        double low = start;
        if (low > end) low -= 2.0 * std::numbers::pi;
        for (int k = k0; end - k * delta >= low - 1e-12; ++k) {
            const double a = end - k * delta;
            AddStepLine(node, ArcPoint(node.sideB, a), ArcPoint(node.sideA, a));
        }
    }
}

// The newest node's sides are made to meet the previous node's sides. Two arcs in a row are left
// as they are.
void JoinWithPreviousNode(StairPathNode* previous, StairPathNode& newest) {
    if (!previous) return;
    const Point3& p = newest.point;
    for (int side = 0; side < 2; ++side) {
        Point3* n = side == 0 ? newest.sideA : newest.sideB;
        Point3* q = side == 0 ? previous->sideA : previous->sideB;
        if (!newest.isArc() && !previous->isArc()) {
            Point3 x;
            // Two lines that cross within ModuleGeomTol both move to the crossing. Lines that do
            // not cross leave the previous side alone, and the newest side starts where the
            // previous one ends.
            if (IntersectLines2d(n[0], n[1], q[0], q[1], x, 0, ModuleGeomTol)) {
                n[0] = x;
                q[1] = x;
            } else {
                n[0] = q[1];
            }
        } else if (!newest.isArc() && previous->isArc()) {
            // The newest line is cut with the previous circle at the crossing nearer the newest
            // start point. The previous arc's walk-end angle then follows the crossing: its end
            // angle when counterclockwise, its start angle when clockwise.
            Point3 x;
            if (LineCircle(n[0], n[1], q, p, x)) {
                n[0] = x;
                (previous->direction ? q[1].z : q[1].y) = AngleTo(q[0], x);
            }
        } else if (newest.isArc() && !previous->isArc()) {
            Point3 x;
            // The previous line is cut with the newest circle at the crossing nearer that line's
            // end. The newest arc's walk-start angle is then moved onto the crossing.
            if (LineCircle(q[0], q[1], n, q[1], x)) {
                q[1] = x;
                (newest.direction ? n[1].y : n[1].z) = AngleTo(n[0], x);
            }
        }
    }
    // Joining moved the previous node's sides, so its steps are rebuilt. This happens only for a
    // node that has a positive step.
    if (previous->step > 0.0) {
        if (previous->isArc())
            BuildArcStepLines(*previous, true, StepAngleOnArc(*previous, previous->step));
        else
            BuildLineStepLines(*previous, true, previous->step, previous->width);
    }
}

// ---- the preview entity ----

VELM_PREVIEW_ENTITY_MEMBERS(VELM_OBJ_SCALAJ)

VELM_OBJ_SCALAJ::~VELM_OBJ_SCALAJ() {
    // The preview owns the whole chain and deletes it from newest back. Each node frees its own
    // step lines.
    while (newest) {
        StairPathNode* older = newest->previous;
        delete newest;
        newest = older;
    }
}

bool VELM_OBJ_SCALAJ::worldDraw(ZcGiWorldDraw* wd) {
    // Without draw set, nothing is drawn, yet the call still reports success.
    if (!draw || !wd) return true;
    wd->subEntityTraits().setColor(1);
    ZcGiWorldGeometry& g = wd->geometry();
    for (const StairPathNode* n = newest; n; n = n->previous) {
        for (const Point3* side : {n->sideA, n->sideB}) {
            if (!n->isArc()) {
                const ZcGePoint3d pts[2] = {Ge(side[0]), Ge(side[1])};
                g.polyline(2, pts);
                continue;
            }
            // An arc is drawn through its start, its mid-angle and its end. The end is first
            // unwrapped above the start, so the midpoint lies on the stored sweep. Example: start
            // 3π/2 and end π/2 become 3π/2 to 5π/2, with the midpoint at 2π.
            double start = side[1].y, end = side[1].z;
            if (end < start) end += 2.0 * std::numbers::pi;
            g.circularArc(Ge(ArcPoint(side, start)), Ge(ArcPoint(side, (start + end) / 2.0)),
                          Ge(ArcPoint(side, end)));
        }
        for (const StepLine* l = n->stepLines; l; l = l->next) {
            const ZcGePoint3d pts[2] = {Ge(l->start), Ge(l->end)};
            g.polyline(2, pts);
        }
    }
    return true;
}

// ---- the jig ----

AJIG_CMD_SCALA::AJIG_CMD_SCALA() {
    // ANGDIR, ANGBASE and ELEVATION are saved here so the destructor can put them back. Snap,
    // width (110 when unset) and step (30 when unset) come from the settings store.
    preview = static_cast<VELM_OBJ_SCALAJ*>(VELM_OBJ_SCALAJ::Create());
    const int zero = 0;
    savedAngDir = SysVarShort("ANGDIR", &zero);
    const double none = 0.0;
    const int set = 1;
    savedAngBase = SysVarReal("ANGBASE", &none, &set);
    savedElevation = SysVarReal("ELEVATION", &none, &set);
    snap = ReadInt(SetupVar::SETSCA_SNAPDRAG, 0) > 0;
    width = SettingReal(SetupVar::SETSCA_LARSCALA, 110.0);
    step = SettingReal(SetupVar::SETSCA_PEDSCALA, 30.0);
}

// The saved system variables are restored, and deleting the preview frees every node. Snap, width
// and step are written back, so the next run starts from the last values used.
AJIG_CMD_SCALA::~AJIG_CMD_SCALA() {
    SysVarShort("ANGDIR", &savedAngDir);
    const int set = 1;
    SysVarReal("ANGBASE", &savedAngBase, &set);
    SysVarReal("ELEVATION", &savedElevation, &set);
    delete preview;
    const int snapSlot = SetupVar::SETSCA_SNAPDRAG;
    const short snapValue = snap ? 1 : 0;
    SetVarInt(&snapSlot, &snapValue);
    const int widthSlot = SetupVar::SETSCA_LARSCALA;
    SetVarReal(&widthSlot, &width);
    const int stepSlot = SetupVar::SETSCA_PEDSCALA;
    SetVarReal(&stepSlot, &step);
}

// The arc keyword is offered only for an empty path or after a straight node. JoinWithPreviousNode
// has no arc-after-arc case to match.
bool AJIG_CMD_SCALA::OfferArc() const {
    return !preview->newest || !preview->newest->isArc();
}

void AJIG_CMD_SCALA::ApplyCommonKeyword(const std::string& keyword) {
    // The format string is built in two passes. With decimals 2, the first pass yields
    // "%s<%.2f>:", and the second fills in the message and the current value. The value changes
    // only on an RTNORM reply.
    const int decimals = ReadInt(SetupVar::CIFRE_COMPUTO, 2);
    auto askLength = [decimals](const char* message, double& value) {
        char format[32];
        std::snprintf(format, sizeof format, "%%s<%%.%df>:", decimals);
        char text[300];
        std::snprintf(text, sizeof text, format, message, value);
        double answer = 0.0;
        if (GetDistInRange(6, nullptr, nullptr, text, &answer) == RTNORM) value = answer;
    };
    if (keyword == "Szerokość") {
        askLength("\nNowa wartość dla szerokości schodów", width);
    } else if (keyword == "Stopień") {
        askLength("\nNowa wartość dla stopnia schodów", step);
    } else if (keyword == "Dopasowanie" || keyword == "Wyrównanie") {
        // alignment indexes alignmentNames at 0, 1 or 2. A reply is matched case-insensitively,
        // and no match leaves alignment as it was.
        const std::string text = "\nWyrównanie punktu[Lewo/Środek/Prawo]<" + alignmentNames[alignment] + ">:";
        zcedInitGet(0, "Lewo środek prawo");
        char reply[64] = "";
        if (zcedGetKword(text.c_str(), reply) == RTNORM)
            for (int i = 0; i < 3; ++i)
                if (zcutEqualsNoCase(reply, alignmentNames[i].c_str())) alignment = i;
    } else if (keyword == "Wyłącz") {
        snap = false;
    } else if (keyword == "Włącz") {
        snap = true;
    } else if (keyword == "Półpiętro") {
        flight = false;
    } else if (keyword == "Kondygnacja") {
        flight = true;
    }
}

void AJIG_CMD_SCALA::BuildStairCreatePrompt(const std::string& keyword) {
    if (keyword == "Utwórz") {
        mode = 6;
        return;
    }
    // "Utwórz" sets mode 6 and returns before the prompt is rebuilt.
    if (zcutEqualsNoCase(keyword.c_str(), "Łuk")) {
        mode = 1;
        answer.clear();
    } else {
        ApplyCommonKeyword(keyword);
    }
    // Each toggle offers its opposite state; with snap on, "Wyłącz" is offered. The keyword order
    // fixes the kKW numbers: Utwórz is 1 and Łuk is 8. LineStageAnswer decodes by those numbers,
    // so reordering the list breaks that mapping.
    const bool arc = OfferArc();
    keywordList = std::string("Utwórz Szerokość Stopień Wyrównanie ") + (snap ? "Wyłącz" : "Włącz") + " " +
                  (flight ? "Półpiętro" : "Kondygnacja") + " Cofnij" + (arc ? " Łuk" : "");
    prompt = std::string("\n[Utwórz/Szerokość/Stopień/Wyrównanie/") + (arc ? "Łuk/" : "") +
             (snap ? "Przyciąganie Wyłącz/" : "Przyciąganie Włącz/") +
             (flight ? "Półpiętro/" : "Kondygnacja/") + "Cofnij]" +
             (firstPoint ? "Od punktu:" : "Do punktu:");
}

// Keyword "3punkt" selects mode 1, "Środek" mode 2 and "!angoloFinale!" mode 4. The list order is
// the one ArcStageAnswer decodes: Odwróć is kKW1, the Środek/3punkt toggle is kKW7 and Cofnij is
// kKW8.
void AJIG_CMD_SCALA::BuildStairDefPrompt(const std::string& keyword) {
    if (keyword == "3punkt") {
        threePoint = true;
        mode = 1;
    } else if (keyword == "Środek") {
        threePoint = false;
        mode = 2;
    } else if (keyword == "!angoloFinale!") {
        threePoint = false;
        mode = 4;
    } else if (keyword == "Odwróć") {
        // Odwróć flips the newest node's direction. ANGDIR is then set to 1 for a clockwise node
        // (direction 0) and 0 otherwise, as SetThreePointArc does.
        if (StairPathNode* n = preview->newest) {
            n->direction = n->direction ? 0 : 1;
            const int dir = n->direction ? 0 : 1;
            SysVarShort("ANGDIR", &dir);
        }
    } else {
        ApplyCommonKeyword(keyword);
    }
    keywordList = std::string("Odwróć Szerokość Stopień Wyrównanie ") + (snap ? "Wyłącz" : "Włącz") + " " +
                  (flight ? "Półpiętro" : "Kondygnacja") + " " + (threePoint ? "Środek" : "3punkt") +
                  " Cofnij";
    prompt = std::string("\n[Szerokość/Stopień/Wyrównanie/Odwróć/") +
             (snap ? "Przyciąganie Wyłącz/" : "Przyciąganie Włącz/") +
             (flight ? "Półpiętro/" : "Kondygnacja/") + (threePoint ? "Środek/" : "3punkt/") + "Cofnij]" +
             (threePoint  ? "Okreść drugi punkt łuku:"
              : mode == 4 ? "Kąt:"
                          : "Określ punkt środkowy łuku:");
}

// Keywords 2 to 6 and cancel mean the same in both stages.
std::string AJIG_CMD_SCALA::CommonAnswer(DragStatus status) {
    // kKW4 gives "Dopasowanie", which ApplyCommonKeyword treats like "Wyrównanie".
    switch (status) {
        case kKW2:
            return "Szerokość";
        case kKW3:
            return "Stopień";
        case kKW4:
            return "Dopasowanie";
        case kKW5:
            return snap ? "Wyłącz" : "Włącz";
        case kKW6:
            return flight ? "Półpiętro" : "Kondygnacja";
        // A cancel leaves no keyword and sets mode 8.
        case kCancel:
            mode = 8;
            return "";
        default:
            return "";
    }
}

std::string AJIG_CMD_SCALA::LineStageAnswer(DragStatus status) {
    switch (status) {
        case kKW1:
            return "Utwórz";
        case kKW7:
            mode = 7;
            return "";
        case kKW8:
            return "Łuk";
        // Only the line stage accepts an empty reply, through kNullResponseAccepted in the
        // sampler. Such a reply sets mode 5, and Cofnij (kKW7) sets mode 7.
        case kNull:
            mode = 5;
            return "";
        default:
            return CommonAnswer(status);
    }
}

std::string AJIG_CMD_SCALA::ArcStageAnswer(DragStatus status) {
    switch (status) {
        case kKW1:
            return "Odwróć";
        case kKW7:
            return threePoint ? "Środek" : "3punkt";
        case kKW8:
            mode = 7;
            return "";
        // The arc stage accepts no empty reply, so kNull changes nothing here.
        case kNull:
            return "";
        default:
            return CommonAnswer(status);
    }
}

ZcEdJig::DragStatus AJIG_CMD_SCALA::sampler() {
    StairPathNode* node = preview->newest;
    const Point3 base = node ? node->point : Point3{};
    // Mode 3 keeps whatever keyword list is already set.
    if (mode != 3) setKeywordList(keywordList.c_str());
    setDispPrompt("%s", prompt.c_str());
    DragStatus status = kNormal;
    bool isAngle = false;
    Point3 sample = point;
    double sampledAngle = angle;
    if (mode == 0) {
        setUserInputControls(kNullResponseAccepted);
        ZcGePoint3d p;
        status = acquirePoint(p, Ge(base));
        sample = {p.x, p.y, p.z};
        if (status == kNormal && snap && step > 0.0) {
            // With snap on, the distance is rounded down to whole steps along the same direction.
            // Example: base (0,0), step 30 and cursor (100,0) give a sample of (90,0). A cursor
            // closer than one step gives the base itself.
            const double d = std::floor(Distance2d(base, sample) / step) * step;
            sample = PolarPoint(base, AngleTo(base, sample), d);
        }
    } else if (mode == 1 || mode == 2) {
        setUserInputControls(static_cast<UserInputControls>(0));
        ZcGePoint3d p;
        status = acquirePoint(p, Ge(base));
        sample = {p.x, p.y, p.z};
    } else if (mode == 3) {
        setUserInputControls(static_cast<UserInputControls>(0));
        ZcGePoint3d p;
        status = acquirePoint(p);
        // Mode 3 samples the arc's end into arcPoint. point keeps the middle point picked in mode
        // 1, and a non-normal status keeps the last good end.
        if (status == kNormal) arcPoint = {p.x, p.y, p.z};
        sample = arcPoint;
    } else if (mode == 4) {
        isAngle = true;
        setUserInputControls(static_cast<UserInputControls>(0));
        status = acquireAngle(sampledAngle, Ge(point));
        // Snapping rounds the angle to whole step angles. Counterclockwise rounds down. Clockwise
        // rounds from 2π downward. Example: delta 0.3 and angle 1.0 give 0.9 counterclockwise, and
        // 2π − 17·0.3 ≈ 1.183 clockwise.
        if (status == kNormal && snap && node) {
            const double delta = StepAngleOnArc(*node, step);
            if (delta > 0.0) {
                if (node->direction)
                    sampledAngle = std::floor(sampledAngle / delta) * delta;
                else
                    sampledAngle = 2.0 * std::numbers::pi -
                                   std::floor((2.0 * std::numbers::pi - sampledAngle) / delta) * delta;
            }
        }
    }
    // A sample out of range returns kNoChange, so update never sees it.
    if (status == kNormal && (isAngle ? !AngleInRange(sampledAngle) : !PointInRange(sample))) {
        ReportOutOfRange();
        return kNoChange;
    }
    if (status == kNormal) {
        if (isAngle) {
            // An unchanged sample returns kNoChange, so the preview is not rebuilt for nothing.
            if (haveLast && sampledAngle == lastAngle) return kNoChange;
            angle = lastAngle = sampledAngle;
        } else {
            // Mode 3 samples are not compared with the last one and never overwrite point.
            if (haveLast && mode != 3 && PointsEqual(sample, lastPoint, true)) return kNoChange;
            if (mode != 3) point = sample;
            lastPoint = sample;
        }
        haveLast = true;
    }
    // The answer is derived for every status. Mode 0 uses the line mapping, and every other mode
    // uses the arc mapping.
    answer = mode == 0 ? LineStageAnswer(status) : ArcStageAnswer(status);
    return status;
}

bool AJIG_CMD_SCALA::update() {
    StairPathNode* node = preview->newest;
    if (!node) return true;
    if (mode == 0) {
        SetLineSides(point, *node);
        JoinWithPreviousNode(node->previous, *node);
        BuildLineStepLines(*node, flight, step, width);
    } else if (mode == 3 || mode == 4) {
        const bool sound =
            mode == 3 ? SetThreePointArc(arcPoint, point, *node) : SetCentreAngleArc(angle, point, *node);
        if (sound) {
            JoinWithPreviousNode(node->previous, *node);
            BuildArcStepLines(*node, flight, StepAngleOnArc(*node, step));
        }
    }
    return true;
}

void AJIG_CMD_SCALA::SetLineSides(const Point3& p, StairPathNode& node) const {
    const Point3& n = node.point;
    const double theta = AngleTo(n, p);
    const double right = theta - std::numbers::pi / 2.0, left = theta + std::numbers::pi / 2.0;
    // Example: point (0,0), p (100,0) and width 110 under alignment 0 give sideB (0,0)-(100,0) and
    // sideA (0,-110)-(100,-110).
    if (alignment == 0) {
        node.sideB[0] = n;
        node.sideB[1] = p;
        node.sideA[0] = PolarPoint(n, right, width);
        node.sideA[1] = PolarPoint(p, right, width);
    } else if (alignment == 2) {
        node.sideA[0] = n;
        node.sideA[1] = p;
        node.sideB[0] = PolarPoint(n, left, width);
        node.sideB[1] = PolarPoint(p, left, width);
    } else {
        node.sideA[0] = PolarPoint(n, right, width / 2.0);
        node.sideA[1] = PolarPoint(p, right, width / 2.0);
        node.sideB[0] = PolarPoint(n, left, width / 2.0);
        node.sideB[1] = PolarPoint(p, left, width / 2.0);
    }
    node.sideA[0].z = node.sideA[1].z = 0.0;
}

// r is the radius through the picked points. Counterclockwise, sideB is the inner side, at r, r −
// w/2 or r − w for alignments 0, 1 and 2. Clockwise, sideA is the inner side. Example: r 200,
// width 110, direction 1 and alignment 1 give sideB 145 and sideA 255.
bool AJIG_CMD_SCALA::SetArcRadii(StairPathNode& node, double r) const {
    double a = r, b = r;
    if (!node.direction) {
        b = alignment == 0 ? r : alignment == 1 ? r + width / 2.0 : r + width;
        a = alignment == 0 ? r - width : alignment == 1 ? r - width / 2.0 : r;
    } else {
        b = alignment == 0 ? r : alignment == 1 ? r - width / 2.0 : r - width;
        a = alignment == 0 ? r + width : alignment == 1 ? r + width / 2.0 : r;
    }
    // Example: r 50, width 110, clockwise and alignment 0 give an inner radius of −60, which is
    // refused.
    const double inner = node.direction ? b : a;
    // A stair wider than its arc allows has no inner side.
    if (!(inner > 0.0)) return false;
    node.sideA[1].x = a;
    node.sideB[1].x = b;
    node.sideA[0].z = node.sideB[0].z = 0.0;
    return true;
}

// Here n is the node's start, m the middle point and e the end. Repeated or collinear points have
// no single circle and are refused.
bool AJIG_CMD_SCALA::SetThreePointArc(const Point3& e, const Point3& m, StairPathNode& node) {
    const Point3& n = node.point;
    if (Distance2d(n, m) < GeomEpsilon || Distance2d(m, e) < GeomEpsilon || Distance2d(n, e) < GeomEpsilon)
        return false;
    if (ArePointsCollinear(n, m, e, SharedTolerance)) return false;
    // The crossing of the perpendicular bisectors of n-m and m-e.
    const double ax = m.x - n.x, ay = m.y - n.y, bx = e.x - m.x, by = e.y - m.y;
    // The centre c solves (c − midpoint)·a = 0 and (c − midpoint)·b = 0. A negative det means
    // n→m→e turns right. Example: n (0,0), m (1,1) and e (2,0) give det −2 and c (1,0), a
    // clockwise arc.
    const double det = ax * by - ay * bx;
    if (std::fabs(det) < 1e-18) return false;
    const double c1 = (ax * (n.x + m.x) + ay * (n.y + m.y)) / 2.0;
    const double c2 = (bx * (m.x + e.x) + by * (m.y + e.y)) / 2.0;
    const Point3 c{(c1 * by - ay * c2) / det, (ax * c2 - c1 * bx) / det, 0.0};
    const bool clockwise = det <= 0.0;
    const unsigned char oldDirection = node.direction;
    node.direction = clockwise ? 0 : 1;
    const Point3 oldA[2] = {node.sideA[0], node.sideA[1]}, oldB[2] = {node.sideB[0], node.sideB[1]};
    node.sideA[0] = node.sideB[0] = c;
    // Start and end are stored in counterclockwise order: from n to e for a counterclockwise arc,
    // and from e to n for a clockwise one.
    const double start = clockwise ? AngleTo(c, e) : AngleTo(c, n);
    const double end = clockwise ? AngleTo(c, n) : AngleTo(c, e);
    node.sideA[1].y = node.sideB[1].y = start;
    node.sideA[1].z = node.sideB[1].z = end;
    // A refused radius restores the direction and sides, and ANGDIR is written only on success.
    if (!SetArcRadii(node, Distance2d(c, e))) {
        node.direction = oldDirection;
        node.sideA[0] = oldA[0];
        node.sideA[1] = oldA[1];
        node.sideB[0] = oldB[0];
        node.sideB[1] = oldB[1];
        return false;
    }
    const int dir = clockwise ? 1 : 0;
    SysVarShort("ANGDIR", &dir);
    return true;
}

// The sweep a is measured from the angle of the node's start around c. The node keeps its current
// direction, and a zero sweep is refused.
bool AJIG_CMD_SCALA::SetCentreAngleArc(double a, const Point3& c, StairPathNode& node) {
    if (std::fabs(a) < GeomEpsilon) return false;
    const Point3 oldA[2] = {node.sideA[0], node.sideA[1]}, oldB[2] = {node.sideB[0], node.sideB[1]};
    node.sideA[0] = node.sideB[0] = {c.x, c.y, 0.0};
    const double t0 = AngleTo(c, node.point);
    // Counterclockwise, the arc runs from t0 to t0 + a. Clockwise, the same two angles are stored
    // swapped, so start/end stay in counterclockwise order.
    const double start = node.direction ? t0 : t0 + a;
    const double end = node.direction ? t0 + a : t0;
    node.sideA[1].y = node.sideB[1].y = start;
    node.sideA[1].z = node.sideB[1].z = end;
    if (!SetArcRadii(node, Distance2d(c, node.point))) {
        node.sideA[0] = oldA[0];
        node.sideA[1] = oldA[1];
        node.sideB[0] = oldB[0];
        node.sideB[1] = oldB[1];
        return false;
    }
    return true;
}

// The new node becomes the head of the preview's chain, and the preview owns it.
StairPathNode& AJIG_CMD_SCALA::PushNode(const Point3& p) {
    auto* node = new StairPathNode;
    node->point = p;
    node->previous = preview->newest;
    preview->newest = node;
    return *node;
}

bool AJIG_CMD_SCALA::UndoLastNode() {
    StairPathNode* node = preview->newest;
    if (!node) return false;
    point = node->point;
    // The only node is never removed; the jig just returns to line input from its start.
    if (!node->previous) {
        mode = 0;
        return false;
    }
    preview->newest = node->previous;
    delete node;
    // Width, step and the flight toggle are taken back from the node that is now newest. The mode
    // is chosen to match its shape.
    StairPathNode* back = preview->newest;
    width = back->width;
    if (back->step >= 0.0) {
        BuildStairCreatePrompt("Kondygnacja");
        step = back->step;
    } else {
        BuildStairCreatePrompt("Półpiętro");
    }
    mode = back->isArc() ? 1 : 0;
    return true;
}

bool AJIG_CMD_SCALA::FlightWithoutSteps() const {
    // Only nodes with a positive step are checked, from newest back. The first such node with a
    // predecessor, at most one step line and a side of non-zero length returns true.
    for (const StairPathNode* n = preview->newest; n; n = n->previous) {
        if (!(n->step > 0.0)) continue;
        // A path of one flight with too few step lines has too few risers,
        // and is refused as such.
        if (!n->previous) return false;
        // A flight's first step line lies at its start, where the stair
        // already is: only the lines past it are steps of the flight.
        int lines = 0;
        for (const StepLine* l = n->stepLines; l; l = l->next) ++lines;
        if (lines > 1) return false;
        // A flight drawn to its own start point is none.
        for (const Point3* side : {n->sideA, n->sideB}) {
            // An arc side's length is radius × |end − start|.
            const double length =
                n->isArc() ? Radius(side) * std::fabs(side[1].z - side[1].y) : Distance2d(side[0], side[1]);
            if (length >= GeomEpsilon) return true;
        }
    }
    return false;
}

bool AJIG_CMD_SCALA::MakePathModelLines() {
    ads_name_clear(modelLines);
    ads_name_clear(startLine);
    stepLinesMade = 0;
    // Nodes repeating a newer one's side are dropped.
    for (StairPathNode* n = preview->newest; n; n = n->previous) {
        // Each node is compared with every older one. Repeats are unlinked and deleted, and the
        // scan continues from the same newer node.
        StairPathNode* newer = n;
        for (StairPathNode* o = n->previous; o;) {
            if (Repeats(*o, *n)) {
                newer->previous = o->previous;
                delete o;
                o = newer->previous;
                continue;
            }
            newer = o;
            o = o->previous;
        }
    }
    StairPathNode* oldest = preview->newest;
    while (oldest && oldest->previous) oldest = oldest->previous;
    // Step lines in the oldest node that match an earlier one in either orientation are deleted,
    // and the first occurrence is kept.
    if (oldest) {
        for (StepLine* l = oldest->stepLines; l; l = l->next)
            for (StepLine** p = &l->next; *p;) {
                StepLine* m = *p;
                const bool same = (SamePlan(m->start, l->start) && SamePlan(m->end, l->end)) ||
                                  (SamePlan(m->start, l->end) && SamePlan(m->end, l->start));
                if (same) {
                    *p = m->next;
                    delete m;
                } else {
                    p = &m->next;
                }
            }
    }

    bool haveSet = false;
    // The entity list is built from the raw list, which ResbufList takes over. The first entity
    // made starts the selection set in modelLines, and later ones are added to it. If the first
    // add fails, haveSet stays false and the next entity tries to start the set again. The start
    // line goes into startLine and stays out of the set.
    auto keep = [&](resbuf* raw, bool start) -> bool {
        const host::ResbufList list(raw);
        const bool ok = list && zcdbEntMake(list.get()) == RTNORM;
        ads_name made;
        if (!ok || zcdbEntLast(made) != RTNORM) return false;
        if (start) {
            ads_name_set(made, startLine);
            return true;
        }
        if (!haveSet) {
            haveSet = zcedSSAdd(made, nullptr, modelLines) == RTNORM;
        } else {
            ads_name result;
            zcedSSAdd(made, modelLines, result);
        }
        return true;
    };
    // Every side before any step line: the stair builder grows the sides
    // from the lines it meets first, and a step line that starts where a
    // side turns (the inner corner of a landing) must not be taken for the
    // side's next piece.
    for (StairPathNode* n = preview->newest; n; n = n->previous) {
        for (const Point3* side : {n->sideA, n->sideB}) {
            if (n->isArc()) {
                if (!(Radius(side) > 0.0)) continue;
                const ads_point c{side[0].x, side[0].y, 0.0};
                // Group codes: 8 is the layer, 62 the colour (1 for sides, 2 for step lines), 39
                // the thickness, 10 the centre, 40 the radius, and 50 and 51 the start and end
                // angles. The stored angles are already in counterclockwise order for either
                // direction.
                keep(zcutBuildList(RTDXF0, "ARC", 8, "0", 62, 1, 39, 0.0, 10, c, 40, Radius(side), 50,
                                   side[1].y, 51, side[1].z, 0),
                     false);
            } else {
                // A side drawn to a point is no line of the model.
                if (PointSide(*n, side)) continue;
                const ads_point a{side[0].x, side[0].y, 0.0}, b{side[1].x, side[1].y, 0.0};
                keep(zcutBuildList(RTDXF0, "LINE", 8, "0", 62, 1, 39, 0.0, 10, a, 11, b, 0), false);
            }
        }
    }
    // Each step line is checked against every one written before, in either orientation.
    std::vector<const StepLine*> written;
    for (StairPathNode* n = preview->newest; n; n = n->previous) {
        for (StepLine* l = n->stepLines; l; l = l->next) {
            // Where a segment starts on the line that ended the one before,
            // the riser is written once.
            bool repeated = false;
            for (const StepLine* w : written)
                repeated = repeated || (SamePlan(w->start, l->start) && SamePlan(w->end, l->end)) ||
                           (SamePlan(w->start, l->end) && SamePlan(w->end, l->start));
            if (repeated) continue;
            written.push_back(l);
            const ads_point a{l->start.x, l->start.y, 0.0}, b{l->end.x, l->end.y, 0.0};
            // The oldest node's last list entry is the line across the path's start, as
            // AddStepLine pushes to the head. That line becomes startLine and is not counted in
            // stepLinesMade.
            if (keep(zcutBuildList(RTDXF0, "LINE", 8, "0", 62, 2, 39, 0.0, 10, a, 11, b, 0),
                     n == oldest && !l->next))
                ++stepLinesMade;
        }
    }
    // false means no line reached the model line set, even if a start line was made.
    return haveSet;
}
