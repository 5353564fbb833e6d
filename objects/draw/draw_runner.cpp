// The DRAW section runner.
#include "objects/draw/draw_runner.h"

#include <vector>

#include "core/geometry/geom_basic.h"
#include "core/geometry/matrix4.h"
#include "core/geometry/polygon.h"
#include "core/hatch.h"
#include "core/host_services.h"
#include "core/layer_catalogue.h"
#include "core/support_files.h"
#include "host/ads/adsent.h"
#include "host/ads/adsowners.h"
#include "host/ads/cmdline.h"
#include "host/ads/rbutil.h"
#include "host/db/dbhatch.h"
#include "host/db/dbhatchpat.h"
#include "host/db/dbmain.h"
#include "host/db/dbobjptr.h"
#include "host/ed/prompts.h"
#include "host/util/findfile.h"
#include "objects/draw/draw_annotation.h"
#include "objects/draw/draw_blocks.h"
#include "objects/draw/draw_common.h"
#include "objects/draw/draw_geometry.h"
#include "objects/language/obj_args.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"

namespace {

using Statement = int (*)(ObjContext&, const AAR_LAYERC&);

// A statement's keyword, the function that runs it, and the status RunDrawBlock keeps when that
// function returns a negative code. ARRAY alone has no function and is run through RunArrayBlock.
struct Keyword {
    const char* name;
    Statement run;
    int code;
};

// Comparison order matters: the first keyword that matches runs.
const Keyword kKeywords[] = {
    {"ARRAY", nullptr, 0},
    {"ROTATE", [](ObjContext& c, const AAR_LAYERC& t) { return RunRotateBlock(c, t); }, kDrawRotateFailed},
    {"PFACE", [](ObjContext& c, const AAR_LAYERC& t) { return DrawPface(c, t); }, kDrawPfaceFailed},
    {"3DFACE", [](ObjContext& c, const AAR_LAYERC& t) { return Draw3dFace(1, c, t); }, kDraw3dFaceFailed},
    {"LINE", [](ObjContext& c, const AAR_LAYERC& t) { return DrawLine(1, c, t); }, kDrawLineFailed},
    {"CIRCLE", [](ObjContext& c, const AAR_LAYERC& t) { return DrawCircle(1, c, t); }, kDrawCircleFailed},
    {"ARC", [](ObjContext& c, const AAR_LAYERC& t) { return DrawArc(1, c, t); }, kDrawArcFailed},
    {"TEXT", [](ObjContext& c, const AAR_LAYERC& t) { return DrawText(1, c, t); }, kDrawTextFailed},
    {"HATCH", [](ObjContext& c, const AAR_LAYERC& t) { return DrawHatch(1, c, t); }, kDrawHatchFailed},
    {"DIM", [](ObjContext& c, const AAR_LAYERC& t) { return DrawDim(1, c, t); }, kDrawDimFailed},
    {"ATTDEF", [](ObjContext& c, const AAR_LAYERC& t) { return DrawAttdef(1, c, t); }, kDrawAttdefFailed},
    {"TEXTNS", [](ObjContext& c, const AAR_LAYERC& t) { return DrawTextNs(c, t); }, kDrawTextNsFailed},
    {"PLINE", [](ObjContext& c, const AAR_LAYERC& t) { return DrawPline(1, c, t); }, kDrawPlineFailed},
    {"SPOLIG", [](ObjContext& c, const AAR_LAYERC& t) { return DrawSpolig(1, c, t); }, kDrawPolygonFailed},
    {"LWPLINE", [](ObjContext& c, const AAR_LAYERC& t) { return DrawLwpline(1, c, t); }, kDrawPolygonFailed},
};

// The statement a line names, or null. Keywords are whole lines compared
// ignoring case, so at most one matches; an ASCII first letter that is not
// a keyword's, in either case, rules that keyword out without the whole
// comparison (most lines of a section are arguments, not keywords).
bool NamesKeyword(std::string_view line, const char* keyword) {
    // An empty line gives 0 and goes to the full comparison, as does a first byte of 128 or more.
    const auto first = line.empty() ? 0u : static_cast<unsigned char>(line[0]);
    // Lower-case ASCII is raised by 32, so a line starting with 'l' is still compared with LINE.
    // The keyword's first letter is used as written, and every keyword in the table starts
    // upper-case.
    const unsigned upper = first >= 'a' && first <= 'z' ? first - 32u : first;
    // For example, a line starting with 3 is ruled out for ARRAY at once, but goes on to the full
    // comparison for 3DFACE.
    if (first && first < 0x80 && upper != static_cast<unsigned char>(keyword[0])) return false;
    return draw::IsKeyword(line, keyword);
}

const Keyword* StatementOf(std::string_view line) {
    // Table order decides; with whole-line comparison only one entry can match.
    for (const Keyword& k : kKeywords)
        if (NamesKeyword(line, k.name)) return &k;
    return nullptr;
}

void EndBlock() {
    // Closes the block that RunDrawBlock opens with BLOCK.
    draw::MakeEntity("ENDBLK", {});
}

ZcDbXform ToXform(const Matrix4& m) {
    ZcDbXform x;
    // Only the first three rows are copied; the fourth row of the 4x4 matrix is dropped.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) x.m[i][j] = m.m[i][j];
    return x;
}

// One recorded contour hatched in its own plane and added to the block.
void MakeDeferredHatch(const DeferredHatch& record, const std::string& blockName) {
    const VertexNode* first = record.contour.get();
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    // A contour needs two vertices, a plane normal and a first edge of at least GeomEpsilon.
    // Otherwise no hatch is made and nothing is reported.
    if (!first || !first->next || !PolygonNormal(first, a, b, c, d)) return;
    if (HostDistance(first->pt(), first->next->pt()) < GeomEpsilon) return;
    Matrix4 toBlock, toPlane;
    // toBlock takes plane coordinates into the block, so its inverse flattens each vertex to x and
    // y, dropping z.
    CoordSystemFromNormal(first, toBlock, a, b, c);
    if (!InvertMatrix4(toBlock, toPlane)) return;

    auto* hatch = new ZcDbHatch;
    hatch->setPatternScale(record.scale);
    hatch->setPatternAngle(record.angle);
    hatch->setLayer(record.layer);
    hatch->setAssociative(false);
    const bool custom = IsCustomPattern(record.pattern, "HATCH");
    hatch->setPattern(custom ? ZcDbHatch::kCustomDefined : ZcDbHatch::kPreDefined, record.pattern);
    std::vector<ZcGePoint2d> loop;
    for (const VertexNode* v = first; v; v = v->next) {
        Point3 q;
        TransformPoint(toPlane, v->pt(), q);
        loop.push_back({q.x, q.y});
    }
    // The loop is closed by repeating its first point.
    loop.push_back(loop.front());
    if (hatch->appendLoop(ZcDbHatch::kExternal, loop) != Zcad::eOk) {
        delete hatch;
        return;
    }
    // A pattern too dense to evaluate prints the message and leaves the block without the hatch.
    if (host::evaluateHatch(*hatch) != Zcad::eOk) {
        zcutPrintf("%s", kHatchTooDenseMessage);
        delete hatch;
        return;
    }
    // Moves the hatch back from the plane into the block's coordinates.
    hatch->transformBy(ToXform(toBlock));
    ZcDbDatabase* db = GetWorkingDatabase();
    ZcDbObjectId blockId = db ? db->recordId(db->blockTableId(), blockName) : ZcDbObjectId();
    ZcDbObjectPointer<ZcDbBlockTableRecord> block;
    if (blockId.isNull() || block.open(blockId, ZcDb::kForWrite) != Zcad::eOk) {
        delete hatch;
        return;
    }
    // setDatabaseDefaults gives the hatch the database's default layer, so the record's layer is
    // set again after it.
    hatch->setDatabaseDefaults(db);
    hatch->setLayer(record.layer);
    // Closed once the block holds it, deleted when the block refuses it.
    ZcDbObjectPointer<ZcDbHatch> owned(hatch);
    block->appendZcDbEntity(hatch);
}

}  // namespace

void DrawFixedPointMarker(ObjContext& context, const AAR_LAYERC& catalogue) {
    // No marker is drawn for BlockOnly, nor for any insertion type from LabelBlockOnly to
    // ProgressiveLabel in enum order.
    const InsertionType type = context.insertionType;
    if (type == InsertionType::BlockOnly ||
        (type >= InsertionType::LabelBlockOnly && type <= InsertionType::ProgressiveLabel))
        return;
    std::string layer = "VELM_FIXEDP_X";
    EnsureLayer(layer, catalogue, false, 0.0, true, nullptr);
    // Half the setting: with a setting of 2, the square runs from one unit left of and below the
    // object's point to one unit right of and above it.
    const double h = SettingReal(SetupVar::SET_DIMQPFISSO) * 0.5;
    double p[3] = {0.0, 0.0, 0.0};
    GetObjPoint(context, p);
    // The square lies at z 0, whatever z the object's point has.
    const Point3 c[4] = {{p[0] - h, p[1] - h, 0.0},
                         {p[0] + h, p[1] - h, 0.0},
                         {p[0] + h, p[1] + h, 0.0},
                         {p[0] - h, p[1] + h, 0.0}};
    // Four sides and both diagonals make six lines on the fixed-point layer.
    const int edges[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
    for (const auto& e : edges) draw::MakeLine(layer, c[e[0]], c[e[1]]);
}

// Opens an anonymous block, runs the section's statements up to END, then closes the block and
// adds the deferred hatches to it. The result is kDrawTextEnded, kDrawRunRefused, a statement's
// failure code, or a positive status.
int RunDrawBlock(ObjContext& context, const AAR_LAYERC& catalogue) {
    // With no text, nothing has been opened yet.
    if (!context.text) return kDrawTextEnded;
    // The layers prepared and the index of the variables serve this
    // section's statements only: between runs the drawing's layers and
    // groups may change, and the variables are declared anew.
    struct SectionScope {
        ObjContext& c;
        ObjVarIndex vars;
        const ObjVarIndex* outer;
        // Sets up a new set of prepared layers and a copy of the variable index for the section;
        // the destructor restores the outer index on each way out.
        explicit SectionScope(ObjContext& context) : c(context), vars(context.vars), outer(context.drawVars) {
            c.preparedLayers.emplace();
            c.drawVars = &vars;
        }
        ~SectionScope() {
            c.preparedLayers.reset();
            c.drawVars = outer;
        }
    } scope(context);
    // Each section starts its counts and its refusal afresh.
    context.drawStatements = context.drawElements = 0;
    context.drawRefused = false;
    // The block is named *U with group 70 set to 1, on layer 0, with its base at the origin.
    draw::MakeEntity("BLOCK", {ZcDbDxfItem::ofText(2, "*U"), ZcDbDxfItem::ofText(8, "0"),
                               ZcDbDxfItem::ofInt(70, 1), draw::PointGroup(10, {0.0, 0.0, 0.0})});
    int status = 1;
    while (status > 0) {
        std::optional<std::string> line = draw::ReadKeywordLine(*context.text, false);
        if (!line) {
            ReportTextFault(*context.text, context.text->lines.size(),
                            "sekcja DRAW nie kończy się wierszem END");
            status = kDrawTextEnded;
            break;
        }
        if (NamesKeyword(*line, "END")) break;
        const Keyword* k = StatementOf(*line);
        // Every keyword counts one statement, and one element unless it is ARRAY, whose copies
        // count their own. A refusal ends the loop and is handled after it, and lines that name no
        // keyword are passed over uncounted.
        if (k && !draw::Tally(context, 1, k->run ? 1 : 0)) break;
        if (k && !k->run) {
            const int r = RunArrayBlock({}, {}, 0.0, 1, context, catalogue);
            // ARRAY failures are shifted by 100, so -20 from its count becomes -120; RTNORM keeps
            // the loop going.
            status = r < 0 ? r - 100 : r;
        } else if (k && k->run(context, catalogue) < 0) {
            // The loop ends on the first statement that fails, keeping that statement's code.
            status = k->code;
        }
    }
    // The run's statements join the command's even when the run was refused; its elements join
    // only when it was not.
    draw::CountRun(context, !context.drawRefused);
    if (context.drawRefused) {
        // Dropped whole: a block of a part of what the definition asked for
        // may already be millions of entities.
        zcdbEntMake(nullptr);
        return kDrawRunRefused;
    }
    // The block is still closed before the failure code goes back.
    if (status < 0) {
        EndBlock();
        return status;
    }
    // The marker is drawn before ENDBLK, so it lies inside the block.
    if (SettingInt(SetupVar::SET_PFISSOATTIVO) != 0) DrawFixedPointMarker(context, catalogue);
    EndBlock();
    char name[260] = "";
    // zcedGetInput gives the name the host assigned to the anonymous block just closed.
    zcedGetInput(name);
    context.blockName = name;

    // Every hatch layer is made first, in a loop of its own, before any hatch is added.
    for (const DeferredHatch& h : context.hatches)
        if (!LayerExists(h.layer)) MakeBareLayer(h.layer);
    // A hatch that cannot be made is left out without changing the status.
    for (const DeferredHatch& h : context.hatches) MakeDeferredHatch(h, context.blockName);
    return status;
}
