/*
 * Reads and edits the mark record that an opening entity carries under the kAbInfissiObjApp xdata
 * application. Items are counted from 1 after the application name and run up to the next 1001
 * group. GetOpeningTypeAndNumber reads the type word (item 2) and the mark number (item 8).
 * RecordOpeningRoom writes a room's number and name into one of two item pairs, chosen by the wall
 * face side the opening lies on. Each edit first checks the item's group code, so an item holding
 * another code is left as it is.
 */
#include "rooms/opening_marks.h"

#include <cmath>

#include "core/base/module_state.h"
#include "core/entity_data.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/rbutil.h"
#include "walls/graph/outline_kind.h"

namespace {

// A missing jamb ring reads as the origin, which counts as on the face only when the face passes
// through it.
Point3 FirstPoint(const VertexNode* ring) {
    return ring ? ring->pt() : Point3{};
}

// 1 own side, 0 the other side, -1 no side. The outline's points: the
// jambs start on the opening's own face (points 3 and 4 of a wall opening;
// 4 and 6 of a corner object) and end on the other.
int OpeningSide(const OutlineNode& o, const FaceSegment& face) {
    switch (static_cast<OutlineKind>(o.kind)) {
        case OutlineKind::StraightWallOpening: {
            const Point3 p3 = FirstPoint(o.jamb1), p4 = FirstPoint(o.jamb2);
            // Both jamb starts must lie near the face line; one off it puts the opening on the
            // other side.
            const bool own = PlanDistanceToLine(p3, face.start, face.end) <= SharedTolerance &&
                             PlanDistanceToLine(p4, face.start, face.end) <= SharedTolerance;
            return own ? 1 : 0;
        }
        case OutlineKind::ArcWallOpening:
            // An arc opening is on this face when its radius matches the face's radius within
            // GeomEpsilon.
            return std::fabs(o.radiusA - face.radius) < GeomEpsilon ? 1 : 0;
        case OutlineKind::WallCorner: {
            const Point3 p4 = FirstPoint(o.jamb1), p6 = FirstPoint(o.jamb2);
            // Unlike a straight opening, a corner needs only one of its two points on the face
            // segment.
            const bool own = IsOnSegmentTol(p4, face.start, face.end, SharedTolerance) ||
                             IsOnSegmentTol(p6, face.start, face.end, SharedTolerance);
            return own ? 1 : 0;
        }
        default:
            return -1;
    }
}

// Item `item` (from 1) of a mark record's groups, when it is of `code`.
ZcDbDxfItem* MarkItem(std::vector<ZcDbDxfItem>& items, std::size_t item, int code) {
    // Item 6 is items[5]; an index of 0, one past the end, or a wrong code gives null, so nothing
    // is written.
    return item >= 1 && item <= items.size() && items[item - 1].code == code ? &items[item - 1] : nullptr;
}

void SetText(std::vector<ZcDbDxfItem>& items, std::size_t item, std::string_view text) {
    if (ZcDbDxfItem* it = MarkItem(items, item, 1000)) it->text = text;
}

void SetInt(std::vector<ZcDbDxfItem>& items, std::size_t item, int value) {
    if (ZcDbDxfItem* it = MarkItem(items, item, 1070)) it->integer = static_cast<short>(value);
}

}  // namespace

const resbuf* MarkRecordItem(const resbuf* app, int item) {
    const resbuf* rb = app ? app->rbnext : nullptr;
    // Counting stops at the next 1001 group, so an item past this record's end gives null rather
    // than another application's group.
    for (int i = 1; rb && rb->restype != 1001; ++i, rb = rb->rbnext)
        if (i == item) return rb;
    return nullptr;
}

resbuf* MarkRecordItem(resbuf* app, int item) {
    return const_cast<resbuf*>(MarkRecordItem(static_cast<const resbuf*>(app), item));
}

resbuf* ReadMarkRecord(const ads_name entity, resbuf*& app) {
    app = nullptr;
    const host::ResbufList apps(zcutBuildList(RTSTR, kAbInfissiObjApp, 0));
    host::ResbufList list(zcdbEntGetX(entity, apps.get()));
    app = FindXDataApp(list.get(), kAbInfissiObjApp);
    // The caller owns the returned list, and app points into it; without the application both are
    // null.
    return app ? list.release() : nullptr;
}

void GetOpeningTypeAndNumber(const ads_name entity, int& number, std::string& kind) {
    // Reset first, so an entity without a record gives 0 and an empty kind.
    number = 0;
    kind.clear();
    resbuf* app = nullptr;
    const host::ResbufList list(ReadMarkRecord(entity, app));
    if (!list) return;
    const resbuf* word = MarkRecordItem(app, 2);
    if (word && word->restype == 1000 && word->resval.rstring)
        TranslateOpeningType(word->resval.rstring, kind, true);
    const resbuf* mark = MarkRecordItem(app, 8);
    if (mark && mark->restype == 1070) number = mark->resval.rint;
}

bool RecordOpeningRoom(const OutlineNode& opening, const FaceSegment& face, int roomNumber,
                       std::string_view roomName, int textFlag, int valueFlag, std::string_view text,
                       double value) {
    // An opening without an entity, or of a kind with no side (221), has nothing to record and
    // counts as done.
    if (opening.entity[0] == 0 && opening.entity[1] == 0) return true;
    const int side = OpeningSide(opening, face);
    if (side < 0) return true;
    // The record's groups edited where they are: reading the door's whole
    // list and feeding it back was most of what a room's openings cost.
    return host::modifyXDataApp(opening.entity, kAbInfissiObjApp, [&](std::vector<ZcDbDxfItem>& items) {
               if (textFlag > 0) SetText(items, 4, text);
               if (valueFlag > 0)
                   if (ZcDbDxfItem* it = MarkItem(items, 6, 1040)) it->real[0] = value;
               // Own side uses items 16 and 17, the other side 18 and 19: room 5 on side 0 goes
               // into item 18.
               SetInt(items, side ? 16 : 18, roomNumber);
               SetText(items, side ? 17 : 19, roomName);
           }) != RTERROR;
}
