// The hatching service. A contour is hatched in its own plane: the plane of
// the outer loop is given a coordinate system whose X axis runs along the
// loop's lowest edge (LowestEdgeCoordSystem), the loops are taken into that
// plane as 2D polyline loops, the host evaluates the pattern lines, and the
// hatch is moved into place. The record written with it repeats the plane
// and the loops in world coordinates, so that the hatch can be found by its
// outline and made again without the element.
//
// Reading a record back checks every group code in the record's order and
// refuses a record that is cut short or holds a foreign group, rather than
// reading values from the wrong groups.
#include "core/hatch.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/base/module_state.h"
#include "core/entity_data.h"
#include "core/geometry/geom_basic.h"
#include "core/geometry/polygon.h"
#include "core/host_services.h"
#include "core/layer_catalogue.h"
#include "core/support_files.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/cmdline.h"
#include "host/ads/rbutil.h"
#include "host/ads/ssget.h"
#include "host/ads/transcript.h"
#include "host/db/dbhatch.h"
#include "host/db/dbhatchpat.h"
#include "host/db/dbmain.h"
#include "host/db/dbobjptr.h"
#include "host/ed/prompts.h"
#include "host/util/findfile.h"
#include "host/util/nocase.h"
#include "host/win/textutil.h"

namespace {

bool ContourUsable(const FaceRecord* contour, double normal[4]);
std::string HatchLayerName(const std::string& layer, int kind);
ZcDbHatch* NewHatch(const std::string& layer, double angleDegrees, double scale, const std::string& pattern);
bool AddLoops(ZcDbHatch* hatch, const FaceRecord* contour, const Matrix4* toPlane, double zRaise);
bool Evaluated(ZcDbHatch* hatch);
ZcDbXform ToXform(const Matrix4& m);
void RegisterHatchApp();
// Gives the pointed-to value, or the fallback when the pointer is null; a null argument is how the
// callers below mean "not given".
double Value(const double* p, double fallback) {
    return p ? *p : fallback;
}

}  // namespace

// ------------------------------------------------------------- hatching

void HatchContour(const FaceRecord* contour, const std::string& layer, const double* angle,
                  const double* scale, const double* elevation, const std::string& pattern, int kind) {
    // Filled by ContourUsable with the plane of the outer loop; its first three entries are passed
    // to LowestEdgeCoordSystem as the plane's direction.
    double n[4];
    if (!ContourUsable(contour, n)) return;
    double z = Value(elevation, 0.0);
    double degrees = Value(angle, 0.0);
    double factor = Value(scale, 1.0);

    HatchXData data;
    Matrix4 toWorld;
    // Builds the plane's coordinate system at elevation z, with X along the lowest edge. It also
    // fills the three points the record uses to repeat the plane.
    LowestEdgeCoordSystem(contour->corners, toWorld, n[0], n[1], n[2], z, data.p1, data.p2, data.p3);
    Matrix4 toPlane;
    // The inverse takes the loops into the plane; a system that cannot be inverted gives no hatch
    // at all.
    if (!InvertMatrix4(toWorld, toPlane)) return;

    // A layer the drawing could not make (its name refused, with the
    // message) takes no hatch: the saved drawing would name a missing layer.
    const std::string layerName = HatchLayerName(layer, kind);
    if (!LayerExists(layerName)) return;
    ZcDbHatch* hatch = NewHatch(layerName, degrees, factor, pattern);
    // AddLoops and Evaluated delete the hatch themselves when they fail, so returning here leaks
    // nothing and the pointer must not be used again.
    if (!AddLoops(hatch, contour, &toPlane, z) || !Evaluated(hatch)) return;
    // The loops were given in plane coordinates, so the finished hatch is moved back into world
    // space as a whole.
    hatch->transformBy(ToXform(toWorld));
    // Kind 4 is the only kind written with no record, so such a hatch cannot later be found by
    // FindHatchByOutline.
    if (kind != 4) {
        data.kind = kind;
        data.scale = factor;
        data.angle = degrees;
        data.pattern = pattern;
        data.layer = layer;
        data.shift = 0.0;
        // The application must exist in the APPID table before xdata naming it can be attached, so
        // it is registered first.
        RegisterHatchApp();
        // The record carries no edge flags. Its corners are raised by the same z that AddLoops
        // added, so its outline matches the hatch.
        const host::ResbufList record(BuildHatchRecord(data, contour, false, z));
        hatch->setXData(record.get());
    }
    ZcDbObjectId id;
    // Only a hatch the database refused is deleted here; once appended, the database owns it.
    if (AppendToModelSpace(id, hatch) != Zcad::eOk) delete hatch;
}

void HatchContourPlan(const FaceRecord* contour, const std::string& layer, const double* angle,
                      const double* scale, const std::string& pattern) {
    // The plan variant skips the plane system, the layer check and the record. Corners are used in
    // their own x and y, and the first corner's z becomes the elevation.
    if (!contour || CountNodes(contour->corners) < 3) return;
    ZcDbHatch* hatch = NewHatch(layer, Value(angle, 0.0), Value(scale, 1.0), pattern);
    hatch->setElevation(contour->corners->z);
    if (!AddLoops(hatch, contour, nullptr, 0.0) || !Evaluated(hatch)) return;
    ZcDbObjectId id;
    if (AppendToModelSpace(id, hatch) != Zcad::eOk) delete hatch;
}

// Builds an anonymous block holding a line for each flag-0 edge and the hatch, then inserts it
// with the record attached to the insert rather than to the hatch.
void HatchContour3d(const FaceRecord* contour, const std::string& layer, const double* angle,
                    const double* scale, const std::string& pattern, const double* shift) {
    double n[4];
    if (!ContourUsable(contour, n)) return;
    HatchXData data;
    data.kind = 3;
    data.scale = Value(scale, 1.0);
    data.angle = Value(angle, 0.0);
    data.pattern = pattern;
    data.layer = layer;
    data.shift = Value(shift, 0.0);

    // A "VELM" prefix (any case) is stripped and the rest cut at the first '$'. For example,
    // "VELMWALL$2" becomes "WALL", which serves as the hatch layer and the base of the edge layer
    // "WALL_c".
    std::string bare = layer;
    if (bare.size() >= 4 && zcutEqualsNoCase(std::string_view(bare).substr(0, 4), "VELM")) {
        bare = bare.substr(4);
        bare = bare.substr(0, bare.find('$'));
    }

    ads_point origin{0, 0, 0};
    // Begins the block definition at the origin with the "*U" name, so that the following entities
    // go into the block.
    const host::ResbufList head(zcutBuildList(RTDXF0, "BLOCK", 2, "*U", 8, "0", 70, 1, 10, origin, 0));
    if (zcdbEntMake(head.get()) != RTNORM) return;
    std::string edgeLayer = bare + "_c";
    for (const FaceRecord* loop = contour; loop; loop = loop->next) {
        for (const VertexNode* v = loop->corners; v; v = v->next) {
            // Edges with a nonzero flag get no line. The last vertex joins back to the first, so
            // the closing edge is drawn too.
            if (v->edgeFlag != 0) continue;
            const VertexNode* w = v->next ? v->next : loop->corners;
            ads_point a{v->x, v->y, v->z}, b{w->x, w->y, w->z};
            const host::ResbufList line(
                zcutBuildList(RTDXF0, "LINE", 8, edgeLayer.c_str(), 62, 256, 10, a, 11, b, 39, 0.0, 0));
            zcdbEntMake(line.get());
        }
    }
    const host::ResbufList end(zcutBuildList(RTDXF0, "ENDBLK", 0));
    // If the block cannot be closed, nothing is inserted. The block name used both for the hatch
    // and for the insert is then read by zcedGetInput.
    if (zcdbEntMake(end.get()) != RTNORM) return;
    char blockName[260] = "";
    zcedGetInput(blockName);

    Matrix4 toWorld, toPlane;
    // Unlike HatchContour, the system is built at z 0 and is handed data.shift.
    LowestEdgeCoordSystem(contour->corners, toWorld, n[0], n[1], n[2], 0.0, data.p1, data.p2, data.p3,
                          &data.shift);
    // When the system cannot be inverted, the block keeps only its lines, and the insert and
    // record are still made.
    if (InvertMatrix4(toWorld, toPlane)) {
        ZcDbHatch* hatch = NewHatch(bare, data.angle, data.scale, pattern);
        if (AddLoops(hatch, contour, &toPlane, 0.0) && Evaluated(hatch)) {
            hatch->transformBy(ToXform(toWorld));
            // setDatabaseDefaults resets the layer, so the layer is set again after it.
            hatch->setDatabaseDefaults(GetWorkingDatabase());
            hatch->setLayer(bare);
            AppendToBlock(blockName, hatch);
        }
    }

    RegisterHatchApp();
    const host::ResbufList insert(
        zcutBuildList(RTDXF0, "INSERT", 2, blockName, 8, layer.c_str(), 10, origin, 50, 0.0, -3, 0));
    resbuf* tail = insert.get();
    while (tail && tail->rbnext) tail = tail->rbnext;
    // This record carries each corner's edge flag after its point, and ParseHatchRecord reads
    // those flags back.
    if (tail) tail->rbnext = BuildHatchRecord(data, contour, true, 0.0);
    zcdbEntMake(insert.get());
}

// ------------------------------------------------------------- reading back

FaceRecord* GetHatchData(const ads_name entity, HatchXData& data) {
    // Asking for this application alone keeps other applications' xdata out of the list.
    const host::ResbufList apps(zcutBuildList(RTSTR, kHatchApp, 0));
    const host::ResbufList list(zcdbEntGetX(entity, apps.get()));
    FaceRecord* loops = nullptr;
    // Null when the entity has no such xdata or the record is refused. The caller owns the loops
    // returned.
    if (const resbuf* app = FindXDataApp(list.get(), kHatchApp)) loops = ParseHatchRecord(app, data);
    return loops;
}

// Returns the kind of the first hatch whose record matches the outline, with its name in `entity`,
// or 0 when none does.
int FindHatchByOutline(const VertexNode* outline, double tolerance, HatchXData& data, ads_name entity) {
    int count = CountNodes(outline);
    if (count < 3) return 0;
    // The filter selects, across the whole drawing, every entity that carries xdata of this
    // application.
    const host::ResbufList filter(zcutBuildList(-3, 1001, kHatchApp, 0));
    ads_name set;
    if (zcedSSGet("X", nullptr, nullptr, filter.get(), set) != RTNORM) return 0;
    // Only the tolerance's size counts; its sign is ignored.
    double tol = std::fabs(tolerance);
    int found = 0;
    std::int32_t n = 0;
    zcedSSLength(set, &n);
    for (std::int32_t i = 0; i < n && !found; ++i) {
        ads_name member;
        if (zcedSSName(set, i, member) != RTNORM) continue;
        OwnedList<FaceRecord> loops(GetHatchData(member, data));
        // Only the first loop of a record is compared, and it must have exactly as many corners as
        // the outline.
        if (!loops || CountNodes(loops->corners) != count) continue;
        bool all = true;
        // Each outline corner must lie within tol of some record corner. Order is not checked, and
        // one record corner may serve several outline corners.
        for (const VertexNode* o = outline; o && all; o = o->next) {
            bool near = false;
            for (const VertexNode* v = loops->corners; v && !near; v = v->next)
                near = HostDistance(o->pt(), v->pt()) < tol;
            all = near;
        }
        if (all) {
            // `data` is overwritten by every member read, so on a match it holds the matching
            // record.
            ads_name_set(member, entity);
            found = data.kind;
        }
    }
    zcedSSFree(set);
    return found;
}

// ------------------------------------------------------------- the parts

HatchLayerKey HatchLayerKeyFor(const std::string& layer, int kind) {
    HatchLayerKey out;
    // A "VELM" layer yields the part before '$' as the key, with its level taken from the '$'
    // number. For example, "VELMWALL$2" gives key "WALL".
    if (layer.size() >= 4 && zcutEqualsNoCase(std::string_view(layer).substr(0, 4), "VELM")) {
        std::string rest = layer.substr(4);
        out.key = rest.substr(0, rest.find('$'));
        out.useLevel = true;
        // A layer with no readable number gets level 0.
        if (!ParseDollarNumber(layer, out.level)) out.level = 0.0;
        return out;
    }
    // Without the prefix, kinds 1 and 2 become "3D<layer>_H" (so "A" becomes "3DA_H"), kind 6
    // becomes "<layer>_H", and any other kind keeps the layer.
    if (kind == 1 || kind == 2)
        out.key = "3D" + layer + "_H";
    else if (kind == 6)
        out.key = layer + "_H";
    else
        out.key = layer;
    return out;
}

resbuf* BuildHatchRecord(const HatchXData& d, const FaceRecord* loops, bool withFlags, double zRaise) {
    ads_point p1{d.p1.x, d.p1.y, d.p1.z}, p2{d.p2.x, d.p2.y, d.p2.z}, p3{d.p3.x, d.p3.y, d.p3.z};
    // The group order written here is the one ParseHatchRecord checks: app, kind, scale, angle,
    // pattern, three plane points, layer and shift. Then, for each loop, "{", its corners (each
    // followed by a flag when withFlags) and "}".
    resbuf* head =
        zcutBuildList(1001, kHatchApp, 1070, d.kind, 1040, d.scale, 1040, d.angle, 1000, d.pattern.c_str(),
                      1011, p1, 1011, p2, 1011, p3, 1000, d.layer.c_str(), 1040, d.shift, 0);
    resbuf* tail = head;
    while (tail->rbnext) tail = tail->rbnext;
    // After each append, tail moves to the end of the appended chain, so lists of several nodes
    // are joined correctly.
    auto append = [&tail](resbuf* node) {
        tail->rbnext = node;
        while (tail->rbnext) tail = tail->rbnext;
    };
    for (const FaceRecord* loop = loops; loop; loop = loop->next) {
        append(zcutBuildList(1002, "{", 0));
        for (const VertexNode* v = loop->corners; v; v = v->next) {
            // zRaise lifts every corner, matching the loops AddLoops built with the same raise.
            ads_point p{v->x, v->y, v->z + zRaise};
            append(zcutBuildList(1011, p, 0));
            if (withFlags) append(zcutBuildList(1070, v->edgeFlag, 0));
        }
        append(zcutBuildList(1002, "}", 0));
    }
    return head;
}

// `r` may start anywhere before the record. Another application's 1001 group met before the kind
// refuses the record; this application's own 1001 is passed over.
FaceRecord* ParseHatchRecord(const resbuf* r, HatchXData& d) {
    // Start at the record's kind; stop at the next application's xdata.
    while (r && r->restype != 1070) {
        if (r->restype == 1001 && r->resval.rstring && !zcutEqualsNoCase(r->resval.rstring, kHatchApp))
            return nullptr;
        r = r->rbnext;
    }
    // take hands out the current node and advances only when its group code matches. Otherwise it
    // returns null and leaves r in place.
    auto take = [&r](int code) -> const resbuf* {
        if (!r || r->restype != code) return nullptr;
        const resbuf* node = r;
        r = r->rbnext;
        return node;
    };
    auto point = [](const resbuf* node) {
        return Point3{node->resval.rpoint[0], node->resval.rpoint[1], node->resval.rpoint[2]};
    };
    // Every header group must appear in this exact order, or the record is refused.
    const resbuf* kind = take(1070);
    const resbuf* scale = take(1040);
    const resbuf* angle = take(1040);
    const resbuf* pattern = take(1000);
    const resbuf* p1 = take(1011);
    const resbuf* p2 = take(1011);
    const resbuf* p3 = take(1011);
    const resbuf* layer = take(1000);
    if (!kind || !scale || !angle || !pattern || !p1 || !p2 || !p3 || !layer) return nullptr;
    d.kind = kind->resval.rint;
    d.scale = scale->resval.rreal;
    d.angle = angle->resval.rreal;
    d.pattern = pattern->resval.rstring ? pattern->resval.rstring : "";
    d.p1 = point(p1);
    d.p2 = point(p2);
    d.p3 = point(p3);
    d.layer = layer->resval.rstring ? layer->resval.rstring : "";
    // The shift may be absent, in which case it reads as 0.
    const resbuf* shift = take(1040);
    d.shift = shift ? shift->resval.rreal : 0.0;

    FaceRecord* head = nullptr;
    FaceRecord** next = &head;
    // Loops are read until the next application's xdata or the end of the list.
    while (r && r->restype != 1001) {
        const resbuf* open = take(1002);
        // Anything other than a "{" here refuses the whole record, and the loops read so far are
        // handed to FreeList.
        if (!open || !open->resval.rstring || std::strcmp(open->resval.rstring, "{") != 0)
            return FreeList(head);
        // The loop is linked in before it is filled, so a refusal later in it releases it with the
        // others.
        auto* loop = new FaceRecord;
        *next = loop;
        next = &loop->next;
        VertexNode* last = nullptr;
        for (;;) {
            if (const resbuf* p = take(1011)) {
                Point3 q = point(p);
                last = AppendVertex(&loop->corners, q, 0, 0, 0);
                continue;
            }
            if (const resbuf* flag = take(1070)) {
                // A flag before any point of its loop has no vertex to belong to, so the record is
                // refused.
                if (!last) return FreeList(head);
                last->edgeFlag = flag->resval.rint;
                continue;
            }
            // A group that is neither a point nor a flag must close the loop. A record cut short,
            // with r null, is refused here; a "{" followed at once by "}" gives a loop with no
            // corners.
            const resbuf* close = take(1002);
            if (!close || !close->resval.rstring || std::strcmp(close->resval.rstring, "}") != 0)
                return FreeList(head);
            break;
        }
    }
    return head;
}

// ------------------------------------------------------------- helpers

namespace {

bool ContourUsable(const FaceRecord* contour, double n[4]) {
    // The contour needs three corners, a plane normal, and a first edge no shorter than
    // GeomEpsilon, since that edge's direction is used.
    if (!contour || CountNodes(contour->corners) < 3) return false;
    if (!PolygonNormal(contour->corners, n[0], n[1], n[2], n[3])) return false;
    const VertexNode* a = contour->corners;
    return HostDistance(a->pt(), a->next->pt()) >= GeomEpsilon;
}

std::string HatchLayerName(const std::string& layer, int kind) {
    HatchLayerKey key = HatchLayerKeyFor(layer, kind);
    AAR_LAYERC table;
    // The layer definitions are read from the file anew on every call.
    table.ReadLayerDefFile("LAYERC.DEF");
    std::string name = key.key;
    EnsureLayer(name, table, key.useLevel, key.level, true);
    return name;
}

ZcDbHatch* NewHatch(const std::string& layer, double angleDegrees, double scale, const std::string& pattern) {
    auto* hatch = new ZcDbHatch;
    hatch->setPatternScale(scale);
    // The angle is given in degrees and stored in radians; for example, 90 becomes π/2.
    hatch->setPatternAngle(angleDegrees * std::numbers::pi / 180.0);
    hatch->setAssociative(false);
    hatch->setPatternDouble(false);
    hatch->setLayer(layer);
    hatch->setAssociative(false);
    hatch->setPatternDouble(false);
    const bool custom = IsCustomPattern(pattern, kHatchApp);
    // The pattern is set as custom-defined when IsCustomPattern says so, otherwise as predefined.
    hatch->setPattern(custom ? ZcDbHatch::kCustomDefined : ZcDbHatch::kPreDefined, pattern);
    return hatch;
}

// The loops as closed 2D polylines in the hatch's plane; the hatch is
// deleted when a loop is refused.
bool AddLoops(ZcDbHatch* hatch, const FaceRecord* contour, const Matrix4* toPlane, double zRaise) {
    bool first = true;
    // The first loop that has corners is the external one, and each later loop gets the default
    // type. Loops without corners are skipped and do not use up the external slot.
    for (const FaceRecord* loop = contour; loop; loop = loop->next) {
        std::vector<ZcGePoint2d> points;
        for (const VertexNode* v = loop->corners; v; v = v->next) {
            Point3 p{v->x, v->y, v->z + zRaise};
            // When a plane transform is given, the point is taken into the plane before its z is
            // dropped.
            if (toPlane) TransformPoint(*toPlane, p, p);
            points.push_back({p.x, p.y});
        }
        if (points.empty()) continue;
        // The first point is repeated at the end so that each polyline loop is closed.
        points.push_back(points.front());
        int type = (first ? ZcDbHatch::kExternal : ZcDbHatch::kDefault) | ZcDbHatch::kPolyline;
        if (hatch->appendLoop(type, points) != Zcad::eOk) {
            // The hatch is deleted here, so a caller seeing false must not touch it.
            delete hatch;
            return false;
        }
        first = false;
    }
    return true;
}

bool Evaluated(ZcDbHatch* hatch) {
    // A hatch the host cannot evaluate is reported with kHatchTooDenseMessage and deleted.
    if (host::evaluateHatch(*hatch) == Zcad::eOk) return true;
    zcutPrintf("%s", kHatchTooDenseMessage);
    delete hatch;
    return false;
}

ZcDbXform ToXform(const Matrix4& m) {
    ZcDbXform x;
    // Only the top three rows of the matrix are copied into the xform.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) x.m[i][j] = m.m[i][j];
    return x;
}

void RegisterHatchApp() {
    // The app is registered only when the APPID table has no entry for it.
    if (host::ResbufList(zcdbTblSearch("APPID", kHatchApp, 0))) return;
    zcdbRegApp(kHatchApp);
}

}  // namespace

// ------------------------------------------------------------- shared makers

ZcDbHatch* NewModuleHatch(const std::string& layer, double angleDegrees, double scale,
                          const std::string& pattern) {
    // Callers get the same setup as the hatching service uses.
    return NewHatch(layer, angleDegrees, scale, pattern);
}

bool EvaluateModuleHatch(ZcDbHatch* hatch) {
    // As with Evaluated, the hatch is deleted when evaluation fails.
    return Evaluated(hatch);
}

bool AppendToBlock(const std::string& blockName, ZcDbEntity* entity) {
    ZcDbDatabase* db = GetWorkingDatabase();
    // The entity closes (or, never appended, is deleted) before its block.
    ZcDbObjectPointer<ZcDbBlockTableRecord> block;
    ZcDbObjectPointer<ZcDbEntity> owned(entity);
    // With no working database, or a block name missing from the block table, the id is null and
    // false is returned.
    ZcDbObjectId blockId = db ? db->recordId(db->blockTableId(), blockName) : ZcDbObjectId();
    if (blockId.isNull() || block.open(blockId, ZcDb::kForWrite) != Zcad::eOk) return false;
    return block->appendZcDbEntity(entity) == Zcad::eOk;
}
