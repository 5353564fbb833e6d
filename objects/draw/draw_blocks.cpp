// ARRAY and ROTATE blocks. A copy re-reads the body from its first line,
// so per-copy variables and nested arrays see the values of their copy.
#include "objects/draw/draw_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/ads/cmdline.h"
#include "host/ads/rbutil.h"
#include "host/util/nocase.h"
#include "objects/draw/draw_annotation.h"
#include "objects/draw/draw_common.h"
#include "objects/draw/draw_geometry.h"
#include "objects/language/obj_args.h"
#include "objects/language/obj_expr.h"
#include "objects/language/obj_geometry.h"

using draw::Header;

namespace {

// Where a block statement's points go, and what the block allows.
struct BlockPlace {
    // Passed unchanged, with k, V, C and A, to TransformCopyPoint by map. RunArrayLevel puts its
    // offset in p1, its centre in p2, its angle in a and the copy index in k. RunRotateBlock
    // leaves p1, p2 and a as constructed and sets k to 1.
    Point3 p1, p2;
    double a = 0.0;
    int k = 0;
    Point3 V, C;
    double A = 0.0;
    bool rotate = false;   // inside ROTATE: no collinearity tests, 100 PFACE items
    double arcTurn = 0.0;  // added to arc angles (and text rotations)

    // Every point a block statement reads goes through here before the entity is made. In CIRCLE
    // and ARC only the centre does; the normal is used as read.
    Point3 map(const Point3& q) const { return TransformCopyPoint(p1, p2, a, k, V, A, C, q); }
    // The most vertices, and the most faces, one PFACE may declare: 100 inside ROTATE and 80
    // inside ARRAY. BlockPface returns -6 above it.
    int capacity() const { return rotate ? 100 : 80; }
};

// Turns a reader's failure into the statement's code. kNoParen gives noParen itself and any other
// failure gives one less, so Code(kUnreadable, -3) is -4.
int Code(int readResult, int noParen) {
    return readResult == draw::kNoParen ? noParen : noParen - 1;
}

// True only when the statement is to be drawn. A false condition or a layer that cannot be
// prepared makes the statement return 0 with nothing made. Inside ROTATE, whose loop passes no
// line after a statement, a false condition drops the next line itself.
bool BlockHeader(ObjContext& context, const AAR_LAYERC& catalogue, int groups, const BlockPlace& at,
                 std::string& layer) {
    return draw::ReadStatementHeader(context, catalogue, groups != 0, false, at.rotate, layer) ==
           Header::Draw;
}

// Reads four corners, each mapped into place as soon as it is read, then the flags. The codes are
// -3 or -4 for a corner and -1 or -5 for the flags, and 0 when the face is drawn, skipped or
// dropped.
int Block3dFace(ObjContext& context, const AAR_LAYERC& catalogue, int groups, const BlockPlace& at) {
    std::string layer;
    if (!BlockHeader(context, catalogue, groups, at, layer)) return 0;
    Point3 corners[4];
    for (Point3& p : corners) {
        const int r = draw::ReadPoint(context, p);
        if (r != 0) return Code(r, -3);
        p = at.map(p);
    }
    int flags = 0;
    const int r = draw::ReadInt(context, flags);
    if (r != 0) return r == draw::kNoParen ? -1 : -5;
    // Outside ROTATE, a face whose corners CornersCollinear rejects is dropped without an error;
    // inside ROTATE every face is made.
    if (at.rotate || !draw::CornersCollinear(corners)) draw::Make3dFace(layer, corners, flags);
    return 0;
}

// Reads a count line of vertices and faces, the vertices as points, then one line of four 1-based
// vertex indices per face. Each face is made as soon as its line is read, so a failure part way
// leaves the earlier faces drawn.
int BlockPface(ObjContext& context, const AAR_LAYERC& catalogue, int groups, const BlockPlace& at) {
    std::string layer;
    if (!BlockHeader(context, catalogue, groups, at, layer)) return 0;
    auto counts = ReadCountLine(*context.text, 2);
    // More items than the block holds are refused like an unreadable count.
    if (!counts || counts->first > at.capacity() || counts->second > at.capacity()) return -6;
    // Counts no statement but one element per vertex and per face, with negatives taken as zero.
    // For example, 8 vertices and 6 faces tally 14, and a refusal returns -6 before any point is
    // read.
    if (!draw::Tally(context, 0, std::max(counts->first, 0) + std::max(counts->second, 0))) return -6;
    // A zero or negative vertex count gives an empty list, and then any face index fails the range
    // check with -10.
    std::vector<Point3> vertices(counts->first > 0 ? static_cast<std::size_t>(counts->first) : 0);
    for (Point3& p : vertices) {
        const int r = draw::ReadPoint(context, p);
        if (r != 0) return Code(r, -7);
        p = at.map(p);
    }
    const int nv = static_cast<int>(vertices.size());
    for (int f = 0; f < counts->second; ++f) {
        std::string arg;
        if (ReadStatementArg(arg, *context.text) != RTNORM) return -9;
        int i[4];
        if (std::sscanf(arg.c_str(), "%d %d %d %d", &i[0], &i[1], &i[2], &i[3]) != 4) return -10;
        // The edge mask is taken from the indices as read, before their range is checked.
        const int mask = FaceEdgeMask(i[0], i[1], i[2], i[3]);
        Point3 corners[4];
        for (int c = 0; c < 4; ++c) {
            // Index 1 picks vertices[0]; 0, a negative index or anything above nv ends the
            // statement with -10.
            if (i[c] < 1 || i[c] > nv) return -10;
            corners[c] = vertices[i[c] - 1];
        }
        if (at.rotate || !draw::CornersCollinear(corners)) draw::Make3dFace(layer, corners, mask);
    }
    return 0;
}

// Two points, each mapped; the code is -11 or -12 when one cannot be read.
int BlockLine(ObjContext& context, const AAR_LAYERC& catalogue, int groups, const BlockPlace& at) {
    std::string layer;
    if (!BlockHeader(context, catalogue, groups, at, layer)) return 0;
    Point3 p[2];
    for (Point3& q : p) {
        const int r = draw::ReadPoint(context, q);
        if (r != 0) return Code(r, -11);
        q = at.map(q);
    }
    draw::MakeLine(layer, p[0], p[1]);
    return 0;
}

int BlockCircle(ObjContext& context, const AAR_LAYERC& catalogue, int groups, const BlockPlace& at) {
    std::string layer;
    if (!BlockHeader(context, catalogue, groups, at, layer)) return 0;
    Point3 centre, normal;
    // Each read runs only when the ones before it succeeded, so r holds the first failure. That
    // gives -13 when the text ended before an argument and -14 when a value could not be read.
    int r = draw::ReadPoint(context, centre);
    if (r == 0) r = draw::ReadPoint(context, normal);
    double size[3] = {0.0, 0.0, 0.0};
    if (r == 0) r = draw::ReadValues(context, size);
    if (r != 0) return Code(r, -13);
    // Only the centre is mapped; the normal and the first two of the values read go to MakeCircle
    // as read.
    draw::MakeCircle(layer, at.map(centre), normal, size[0], size[1]);
    return 0;
}

int BlockArc(ObjContext& context, const AAR_LAYERC& catalogue, int groups, const BlockPlace& at) {
    std::string layer;
    if (!BlockHeader(context, catalogue, groups, at, layer)) return 0;
    Point3 centre, normal;
    double v[4];
    if (ReadArcArguments(context, centre, normal, v) < 0) return -15;
    // Both angles are shifted by arcTurn. In an ARRAY copy with k 3 and A 30 that adds 90 to each,
    // and in ROTATE it adds A.
    draw::MakeArc(layer, at.map(centre), normal, v[0], v[1], v[2] + at.arcTurn, v[3] + at.arcTurn);
    return 0;
}

// Whether a keyword line inside a block names a statement that ARRAY runs.
bool IsBlockStatement(const std::string& line) {
    // ARRAY is listed so that a nested block is counted as a statement in RunArrayLevel;
    // RunRotateBlock takes it out again.
    for (const char* keyword : {"ARRAY", "3DFACE", "PFACE", "LINE", "CIRCLE", "ARC"})
        if (draw::IsKeyword(line, keyword)) return true;
    return false;
}

// Passes over a body from the cursor to the END_ARRAY that closes it;
// false when the text ends first.
bool SkipArrayBody(ObjText& text) {
    // Nested ARRAY lines raise the depth and END_ARRAY lines lower it. So ARRAY, END_ARRAY,
    // END_ARRAY goes 1, 2, 1, 0 and stops after the second END_ARRAY, with the cursor past it.
    int depth = 1;
    while (std::optional<std::string> line = draw::ReadKeywordLine(text, true)) {
        if (draw::IsKeyword(*line, "ARRAY"))
            ++depth;
        else if (draw::IsKeyword(*line, "END_ARRAY") && --depth == 0)
            return true;
    }
    return false;
}

// Ends the per-copy variables, when there are any, before handing back the failure code.
int ArrayFails(int code, ObjVarList& perCopy, ObjContext& context) {
    if (!perCopy.empty()) EndArrayVarN(perCopy, context);
    return code;
}

// The per-copy variables given their values for copy `k`, the work of
// evaluating them and the object's variables again counted as statements
// (as many as a copy of the variables' texts would take): false when that
// failed or took the run past its bound.
bool ApplyCopyVars(ObjVarList& perCopy, int k, ObjContext& context) {
    if (perCopy.empty()) return true;
    std::uint64_t work = 0;
    // work receives the amount of evaluation done, which is then tallied as statements.
    const bool applied = ApplyArrayVarN(perCopy, k, context, &work) != 0;
    // Counted even when it failed: a refusal by a bound is kept with it.
    return draw::Tally(context, work, 0) && applied;
}

}  // namespace

// Reads an optional ARRAY_VARN block at the cursor into perCopy. It returns 1 when there is none
// (nothing is read) or when END_VARN closed it, and -1 with perCopy empty when a line is malformed
// or the text ends first. A line such as $12=  4.5; gives variable 12 with the text 4.5; its first
// character is not looked at.
int ParseArrayVarNBlock(ObjContext& context, ObjVarList& perCopy) {
    ObjText& text = *context.text;
    perCopy.clear();
    if (TextAtEnd(text)) return 1;
    const std::string& first = text.lines[text.cursor.line].text;
    // Only the first ten characters are compared, ignoring case, so anything may follow ARRAY_VARN
    // on its line.
    if (first.size() < 10 || !zcutEqualsNoCase(std::string_view(first).substr(0, 10), "ARRAY_VARN")) return 1;
    PassLine(text);
    for (;;) {
        std::optional<std::string> line = ReadTextLine(text, kObjLineChars, true);
        if (!line) break;
        // END_VARN likewise ends the block, keeping the variables gathered so far.
        if (line->size() >= 8 && zcutEqualsNoCase(std::string_view(*line).substr(0, 8), "END_VARN")) return 1;
        std::size_t pos = 1;
        std::size_t digits = pos;
        while (digits < line->size() && (*line)[digits] >= '0' && (*line)[digits] <= '9') ++digits;
        // At least one digit must follow the first character, then '=' at once, so a blank before
        // '=' fails the block.
        if (digits == pos || digits >= line->size() || (*line)[digits] != '=') break;
        pos = digits + 1;
        while (pos < line->size() && ((*line)[pos] == ' ' || (*line)[pos] == '\t')) ++pos;
        // The expression runs to the first ';' after it, or to the end of the line when there is
        // none; trailing blanks are kept.
        std::string expression = line->substr(
            pos, line->find(';', pos) == std::string::npos ? std::string::npos : line->find(';', pos) - pos);
        // An empty expression, or one of 258 characters or more, fails the block.
        if (expression.empty() || expression.size() >= 258) break;
        auto var = std::make_unique<ObjVar>();
        var->number = std::stoi(line->substr(1, digits - 1));
        var->kind = kVarComputed;
        var->type = u'R';
        var->description = expression;
        perCopy.push_back(std::move(var));
    }
    // Only a malformed line or the end of the text gets here, and the variables already read are
    // dropped.
    perCopy.clear();
    return -1;
}

namespace {

// An ARRAY block lying in `depth` blocks with itself.
int RunArrayLevel(const Point3& offset, const Point3& centre, double angle, int groups, int depth,
                  ObjContext& context, const AAR_LAYERC& catalogue) {
    // Reads the header's count, V, C and A, each failure coded as in Code: -20 or -21, -22 or -23,
    // -24 or -25, -26 or -27.
    ObjText& text = *context.text;
    int n = 0;
    Point3 V, C;
    double A = 0.0;
    if (int r = draw::ReadInt(context, n); r != 0) return Code(r, -20);
    if (int r = draw::ReadPoint(context, V); r != 0) return Code(r, -22);
    if (int r = draw::ReadPoint(context, C); r != 0) return Code(r, -24);
    if (int r = draw::ReadReal(context, A); r != 0) return Code(r, -26);
    PassLine(text);

    // Under a false condition the body is passed over to its END_ARRAY and the block counts as
    // done, even when the text ends first.
    if (!CheckGenerationFlag(context)) {
        SkipArrayBody(text);
        return RTNORM;
    }
    // Copies and depth are checked before the ARRAY_VARN block is read.
    if (!draw::TallyArray(context, n, depth)) return -1;
    ObjVarList perCopy;
    if (ParseArrayVarNBlock(context, perCopy) < 0) return -1;
    // Each copy starts reading here, after the header and any ARRAY_VARN block.
    const TextCursor body{text.cursor.line, 0};

    for (int k = 0; k < n; ++k) {
        // Each copy counts as one statement of its own.
        if (!draw::Tally(context, 1, 0)) return ArrayFails(-1, perCopy, context);
        // A failed evaluation has printed its message.
        if (!ApplyCopyVars(perCopy, k, context)) return -2;
        // The fields are filled in order. Offset, centre and angle come from the caller, k is the
        // copy index, V, C and A come from the header, rotate is false, and arcTurn is k*A, so
        // copy 2 of a block with A 45 turns its arcs by 90.
        BlockPlace at{offset, centre, angle, k, V, C, A, false, k * A};
        text.cursor = body;
        for (;;) {
            std::optional<std::string> line = draw::ReadKeywordLine(text, true);
            if (!line) {
                // The text ended before this body's END_ARRAY.
                zcutPrintf("\n%s: ARRAY", draw::kBadCodeMessage);
                return ArrayFails(-1, perCopy, context);
            }
            if (draw::IsKeyword(*line, "END_ARRAY")) break;
            int r = 0;
            bool statement = true;
            const bool nested = draw::IsKeyword(*line, "ARRAY");
            // A block statement counts one statement and, unless it is a nested ARRAY, one
            // element; other lines count nothing.
            if (IsBlockStatement(*line) && !draw::Tally(context, 1, nested ? 0 : 1))
                return ArrayFails(-1, perCopy, context);
            if (nested) {
                // The nested block is placed where this copy maps the origin, turned about this
                // level's C by k*A. It reads its own header and body and leaves the cursor past
                // its END_ARRAY.
                const Point3 origin = at.map({0.0, 0.0, 0.0});
                if (RunArrayLevel(origin, C, k * A, groups, depth + 1, context, catalogue) < 0)
                    return ArrayFails(-2, perCopy, context);
                // This copy's variables are applied again once the nested block has run its own,
                // and that work is tallied again.
                if (!ApplyCopyVars(perCopy, k, context)) return -2;
                continue;
            }
            if (draw::IsKeyword(*line, "3DFACE"))
                r = Block3dFace(context, catalogue, groups, at);
            else if (draw::IsKeyword(*line, "PFACE"))
                r = BlockPface(context, catalogue, groups, at);
            else if (draw::IsKeyword(*line, "LINE"))
                r = BlockLine(context, catalogue, groups, at);
            else if (draw::IsKeyword(*line, "CIRCLE"))
                r = BlockCircle(context, catalogue, groups, at);
            else if (draw::IsKeyword(*line, "ARC"))
                r = BlockArc(context, catalogue, groups, at);
            else
                statement = false;
            // A 0, whether drawn or skipped, carries on; a negative code ends the whole block.
            if (r < 0) return ArrayFails(r, perCopy, context);
            // After a statement one more line is passed; a line naming no statement uses only what
            // ReadKeywordLine took.
            if (statement) PassLine(text);
        }
    }
    // The variables are ended once, after the last copy, and that work is tallied too.
    if (!perCopy.empty()) {
        std::uint64_t work = 0;
        EndArrayVarN(perCopy, context, &work);
        if (!draw::Tally(context, work, 0)) return -1;
    }
    // The cursor goes back to the body and on to its END_ARRAY, which places it correctly even
    // when n is 0 and no copy ran.
    text.cursor = body;
    if (!SkipArrayBody(text)) {
        zcutPrintf("\n%s: ARRAY", draw::kBadCodeMessage);
        return -1;
    }
    return RTNORM;
}

}  // namespace

// The outermost ARRAY is depth 1.
int RunArrayBlock(const Point3& offset, const Point3& centre, double angle, int groups, ObjContext& context,
                  const AAR_LAYERC& catalogue) {
    return RunArrayLevel(offset, centre, angle, groups, 1, context, catalogue);
}

// Reads V, C and A (any failure gives -1), then runs 3DFACE, PFACE, LINE, CIRCLE, ARC, TEXT and
// ATTDEF lines up to END_ROTATE. It does so with collinearity tests off and arcs and texts turned
// by A. Other lines, ARRAY among them, are read and ignored.
int RunRotateBlock(ObjContext& context, const AAR_LAYERC& catalogue) {
    ObjText& text = *context.text;
    BlockPlace at;
    at.k = 1;
    at.rotate = true;
    if (draw::ReadPoint(context, at.V) != 0 || draw::ReadPoint(context, at.C) != 0 ||
        draw::ReadReal(context, at.A) != 0)
        return -1;
    at.arcTurn = at.A;
    for (;;) {
        std::optional<std::string> line = draw::ReadKeywordLine(text, true);
        if (!line) {
            zcutPrintf("\n%s: ROTATE", draw::kBadCodeMessage);
            return -1;
        }
        if (draw::IsKeyword(*line, "END_ROTATE")) return RTNORM;
        const bool statement = (IsBlockStatement(*line) && !draw::IsKeyword(*line, "ARRAY")) ||
                               draw::IsKeyword(*line, "TEXT") || draw::IsKeyword(*line, "ATTDEF");
        // Each of these counts one statement and one element.
        if (statement && !draw::Tally(context, 1, 1)) return -1;
        int r = 0;
        if (draw::IsKeyword(*line, "3DFACE"))
            r = Block3dFace(context, catalogue, 1, at);
        else if (draw::IsKeyword(*line, "PFACE"))
            r = BlockPface(context, catalogue, 1, at);
        else if (draw::IsKeyword(*line, "LINE"))
            r = BlockLine(context, catalogue, 1, at);
        else if (draw::IsKeyword(*line, "CIRCLE"))
            r = BlockCircle(context, catalogue, 1, at);
        else if (draw::IsKeyword(*line, "ARC"))
            r = BlockArc(context, catalogue, 1, at);
        else if (draw::IsKeyword(*line, "TEXT") || draw::IsKeyword(*line, "ATTDEF")) {
            const bool attdef = draw::IsKeyword(*line, "ATTDEF");
            draw::TextTurn turn;
            // The lambda holds at by reference, and at lives until this function returns.
            turn.map = [&at](const Point3& q) { return at.map(q); };
            turn.angle = at.A;
            r = attdef ? draw::DrawAttdefTurned(1, context, catalogue, turn)
                       : draw::DrawTextTurned(1, context, catalogue, turn);
        }
        // The statement's own code is not kept: every failure comes back as -1.
        if (r < 0) return -1;
    }
}
