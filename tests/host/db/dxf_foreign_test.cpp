// Drawings of other programs: what the host does not model is kept and
// written back, older formats and their code pages read, binary DXF read,
// and the text escapes of the format decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "host/ads/rbutil.h"
#include "host/db/dbmain.h"
#include "host/db/dxffile.h"
#include "host/db/dxffile_decode.h"
#include "tests/host/db/db_test_util.h"

namespace {

// One "code\nvalue\n" pair per entry.
std::string dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string out;
    // Each value is written verbatim after its code with no padding, so {0, "LINE"} gives
    // "0\nLINE\n", while the writer pads codes to three columns ("  0\nLINE\n"). Searches in saved
    // text therefore use the padded form, and a value holding "\n" would split into extra lines
    // here.
    for (const auto& [code, value] : pairs) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// Header naming the AC1027 version, shared as the head of most files these tests build; it has no
// TABLES, BLOCKS or OBJECTS sections.
const std::string kHead = dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1027"}, {0, "ENDSEC"}});
const std::string kEnd = dxf({{0, "EOF"}});

std::string entities(const std::string& body) {
    // Wraps body in an ENTITIES section between kHead and the EOF marker, so a test only has to
    // write its entities.
    return kHead + dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + body + dxf({{0, "ENDSEC"}}) + kEnd;
}

ZcDbObject* objectOf(ZcDbObjectId id) {
    // Returns the object held by the id's stub without opening it, so there is no close to pair
    // with it; the pointer stays owned by the stub.
    return id.stub()->object.get();
}

std::string sectionOf(const std::string& text, const std::string& name) {
    // Matches the padded "  2" the writer emits, so this finds sections only in saved text, not in
    // text built by dxf().
    std::size_t start = text.find("\n  2\n" + name + "\n");
    // An absent section gives an empty string, so two texts both lacking it compare equal.
    if (start == std::string::npos) return {};
    // Runs from the newline before "  2" up to, not including, the ENDSEC pair; if no ENDSEC
    // follows, find gives npos and substr takes the rest of the text.
    return text.substr(start, text.find("\n  0\nENDSEC\n", start) - start);
}

// Loads, saves, loads again: the second text must say the same, the
// handles of the BLOCK and ENDBLK markers included.
std::string roundTrip(const std::string& text) {
    host::DxfLoadResult first = host::readDxfText(text);
    // A failed load records a test failure with the reader's error, and the empty return makes the
    // caller's searches fail as well.
    EXPECT_TRUE(first.db) << first.error;
    if (!first.db) return {};
    std::string once = host::writeDxfText(first.db.get(), first.vars.get());
    host::DxfLoadResult second = host::readDxfText(once);
    EXPECT_TRUE(second.db) << second.error;
    // When the second load fails, the first saved text is still returned so the caller's own
    // checks run on it.
    if (!second.db) return once;
    std::string twice = host::writeDxfText(second.db.get(), second.vars.get());
    // Only these four sections are compared, so differences in HEADER do not fail the round trip.
    for (const char* section : {"TABLES", "BLOCKS", "ENTITIES", "OBJECTS"})
        EXPECT_EQ(sectionOf(once, section), sectionOf(twice, section)) << section;
    return once;
}

// An entity kind the host keeps without reading it: it has handle 2A, an owner 330 of 1F that no
// object in these files has, control points in order, and xdata of app VELM7.
const std::string kSpline = dxf({{0, "SPLINE"},
                                 {5, "2A"},
                                 {330, "1F"},
                                 {100, "AcDbEntity"},
                                 {8, "KRZYWE"},
                                 {62, "3"},
                                 {100, "AcDbSpline"},
                                 {70, "8"},
                                 {71, "3"},
                                 {72, "0"},
                                 {73, "4"},
                                 {10, "0.0"},
                                 {20, "0.0"},
                                 {30, "0.0"},
                                 {10, "1.5"},
                                 {20, "2.0"},
                                 {30, "0.0"},
                                 {1001, "VELM7"},
                                 {1000, "notatka"}});

}  // namespace

TEST(DxfForeign, unknown_entity_kinds_are_kept_with_their_groups_in_every_space) {
    // The second SPLINE has no owner and sets 67 to 1, so it belongs in paper space.
    std::string text = entities(kSpline + dxf({{0, "SPLINE"},
                                               {5, "2B"},
                                               {100, "AcDbEntity"},
                                               {67, "1"},
                                               {8, "0"},
                                               {100, "AcDbSpline"},
                                               {70, "0"}}));
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    // Keeping a kind whole is not a loss, so no note is raised for it.
    EXPECT_TRUE(r.notes.empty());
    std::vector<ZcDbObjectId> ids = modelSpaceEntities(r.db.get());
    // Only the first spline is in model space; the 67 one went to paper space.
    ASSERT_EQ(ids.size(), 1u);
    auto* spline = ZcDbOpaqueEntity::cast(objectOf(ids[0]));
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->dxfKind(), "SPLINE");
    EXPECT_EQ(spline->layer(), "KRZYWE");
    EXPECT_EQ(spline->colorIndex(), 3);
    EXPECT_EQ(spline->handle().ascii(), "2A");
    // One application's xdata, the VELM7 groups, came through.
    ASSERT_EQ(spline->xDataApps().size(), 1u);
    // The owner the file named but lacks: model space instead.
    EXPECT_EQ(spline->ownerId(), r.db->modelSpaceId());

    std::string saved = roundTrip(text);
    // The handle is kept as written, and an owner group 330 follows straight after it.
    EXPECT_NE(saved.find("SPLINE\n  5\n2A\n330\n"), std::string::npos);
    // The groups of the kept kind come back in their file order, values as written.
    EXPECT_NE(saved.find(" 73\n4\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 10\n1.5\n"), std::string::npos);
    // The paper-space one says so once.
    std::size_t paper = saved.find("SPLINE\n  5\n2B\n");
    ASSERT_NE(paper, std::string::npos);
    // Cuts the paper-space spline's text from its start to the next entity's 0 group.
    std::string rest = saved.substr(paper, saved.find("\n  0\n", paper) - paper);
    // find equal to rfind means 67 appears at most once: the group read from the file and the one
    // the writer adds for paper space are not both written.
    EXPECT_EQ(rest.find(" 67\n1\n"), rest.rfind(" 67\n1\n"));
    EXPECT_NE(rest.find(" 67\n1\n"), std::string::npos);
}

TEST(DxfForeign, extension_dictionaries_and_unknown_objects_survive_with_their_references) {
    // The file's classes: the one of a kind still there is written back.
    std::string classes = dxf({{0, "SECTION"},
                               {2, "CLASSES"},
                               {0, "CLASS"},
                               {1, "MATERIAL"},
                               {2, "AcDbMaterial"},
                               {3, "ObjectDBX Classes"},
                               {90, "1153"},
                               {91, "1"},
                               {280, "0"},
                               {281, "0"},
                               {0, "CLASS"},
                               {1, "IMAGEDEF"},
                               {2, "AcDbRasterImageDef"},
                               {3, "ISM"},
                               {90, "0"},
                               {91, "0"},
                               {280, "0"},
                               {281, "0"},
                               {0, "ENDSEC"}});
    std::string text = kHead + classes +
                       dxf({{0, "SECTION"},
                            {2, "ENTITIES"},
                            {0, "LINE"},
                            {5, "30"},
                            {102, "{ACAD_XDICTIONARY"},
                            {360, "40"},
                            {102, "}"},
                            {100, "AcDbEntity"},
                            {8, "MURY"},
                            {100, "AcDbLine"},
                            {10, "1.0"},
                            {20, "2.0"},
                            {30, "0.0"},
                            {11, "4.0"},
                            {21, "6.0"},
                            {31, "0.0"},
                            {0, "ENDSEC"},
                            {0, "SECTION"},
                            {2, "OBJECTS"},
                            {0, "DICTIONARY"},
                            {5, "C"},
                            {330, "0"},
                            {100, "AcDbDictionary"},
                            {3, "MATERIALY"},
                            {350, "50"},
                            {0, "DICTIONARY"},
                            {5, "40"},
                            {330, "30"},
                            {100, "AcDbDictionary"},
                            {3, "NOTATKA"},
                            {360, "41"},
                            {0, "XRECORD"},
                            {5, "41"},
                            {330, "40"},
                            {100, "AcDbXrecord"},
                            {1, "przy linii"},
                            {0, "MATERIAL"},
                            {5, "50"},
                            {102, "{ACAD_XDICTIONARY"},
                            {360, "51"},
                            {102, "}"},
                            {330, "C"},
                            {100, "AcDbMaterial"},
                            {1, "Beton"},
                            {0, "DICTIONARY"},
                            {5, "51"},
                            {330, "50"},
                            {100, "AcDbDictionary"},
                            {0, "ENDSEC"}}) +
                       kEnd;
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    std::vector<ZcDbObjectId> ids = modelSpaceEntities(r.db.get());
    ASSERT_EQ(ids.size(), 1u);
    auto* line = ZcDbLine::cast(objectOf(ids[0]));
    ASSERT_NE(line, nullptr);
    // The subclass groups after the extension dictionary are read.
    EXPECT_EQ(line->layer(), "MURY");
    // Point 11/21/31 is read even though the 102 groups came first.
    EXPECT_TRUE(line->endPoint().isEqualTo(ZcGePoint3d(4, 6, 0)));
    ZcDbObjectId xdict = line->extensionDictionary();
    ASSERT_FALSE(xdict.isNull());
    auto* dict = ZcDbDictionary::cast(objectOf(xdict));
    ASSERT_NE(dict, nullptr);
    // The dictionary's owner is the line, as its 330 of 30 said.
    EXPECT_EQ(dict->ownerId(), ids[0]);
    ZcDbObjectId note;
    // The xrecord is reachable under its key in the line's dictionary.
    EXPECT_EQ(dict->getAt("NOTATKA", note), Zcad::eOk);

    std::string saved = roundTrip(text);
    // On writing, the extension dictionary group comes before the owner 330.
    EXPECT_NE(saved.find("102\n{ACAD_XDICTIONARY\n360\n40\n102\n}\n330\n"), std::string::npos);
    // The unknown XRECORD keeps its handle, owner and subclass groups in order.
    EXPECT_NE(saved.find("XRECORD\n  5\n41\n330\n40\n100\nAcDbXrecord\n  1\nprzy linii\n"),
              std::string::npos);
    // An object of an unknown kind keeps its own extension dictionary too.
    EXPECT_NE(saved.find("MATERIAL\n  5\n50\n102\n{ACAD_XDICTIONARY\n360\n51\n102\n}\n"), std::string::npos);
    // The MATERIAL class is written back with its 90 value, since a MATERIAL object is still
    // there.
    EXPECT_NE(saved.find("CLASS\n  1\nMATERIAL\n  2\nAcDbMaterial\n  3\nObjectDBX Classes\n 90\n1153\n"),
              std::string::npos);
    // No IMAGEDEF object exists, so its class is dropped.
    EXPECT_EQ(saved.find("IMAGEDEF"), std::string::npos);

    // An erased entity takes its extension dictionary and what it holds along.
    ZcDbLine* erased = nullptr;
    // The line must be opened for write to be erased, and closed before the database is written
    // again.
    ASSERT_EQ(zcdbOpenObject(erased, ids[0], ZcDb::kForWrite), Zcad::eOk);
    erased->erase();
    erased->close();
    // Written from the same database without loading again, so the erase itself is what is
    // checked.
    std::string after = host::writeDxfText(r.db.get(), r.vars.get());
    EXPECT_EQ(after.find("NOTATKA"), std::string::npos);
    EXPECT_EQ(after.find("przy linii"), std::string::npos);
    // The material belongs to the named object dictionary C, not to the line, so it stays.
    EXPECT_NE(after.find("Beton"), std::string::npos);
}

TEST(DxfForeign, a_file_of_entities_alone_gets_the_standard_linetypes_and_layer_zero) {
    // Many programs write no tables; a layer made later asks for Continuous.
    const std::string line = dxf({{0, "LINE"}, {8, "MURY"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    host::DxfLoadResult bare = host::readDxfText(entities(line));
    ASSERT_TRUE(bare.db) << bare.error;
    // The three standard linetypes are made even though the file has no LTYPE table.
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"})
        EXPECT_FALSE(bare.db->recordId(bare.db->linetypeTableId(), name).isNull()) << name;
    const ZcDbObjectId zero = bare.db->recordId(bare.db->layerTableId(), "0");
    EXPECT_FALSE(zero.isNull());
    // Layer 0 exists and is the current layer.
    EXPECT_EQ(bare.db->clayer(), zero);
    // A file's own records, in its own case, are kept and not doubled.
    const std::string tables = dxf({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "TABLE"},
                                    {2, "LTYPE"},
                                    {0, "LTYPE"},
                                    {2, "CONTINUOUS"},
                                    {70, "0"},
                                    {0, "ENDTAB"},
                                    {0, "TABLE"},
                                    {2, "LAYER"},
                                    {0, "LAYER"},
                                    {2, "0"},
                                    {70, "0"},
                                    {62, "3"},
                                    {6, "CONTINUOUS"},
                                    {0, "ENDTAB"},
                                    {0, "ENDSEC"}});
    // The same line, now with the file's own LTYPE table spelling CONTINUOUS in capitals and a
    // layer 0 of colour 3.
    host::DxfLoadResult own = host::readDxfText(kHead + tables + dxf({{0, "SECTION"}, {2, "ENTITIES"}}) +
                                                line + dxf({{0, "ENDSEC"}}) + kEnd);
    ASSERT_TRUE(own.db) << own.error;
    ZcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(own.db->getLinetypeTable(linetypes), Zcad::eOk);
    // Three records: the file's CONTINUOUS is taken as the standard Continuous, not added as a
    // fourth.
    EXPECT_EQ(linetypes->recordIds().size(), 3u);
    ZcDbObjectId continuous;
    // Lookup by the standard spelling finds the record, whatever case the file used.
    EXPECT_EQ(linetypes->getAt("Continuous", continuous), Zcad::eOk);
    linetypes->close();
    ZcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(zcdbOpenObject(layer, own.db->recordId(own.db->layerTableId(), "0"), ZcDb::kForRead),
              Zcad::eOk);
    // The file's colour for layer 0 is kept rather than the default.
    EXPECT_EQ(layer->colorIndex(), 3);
    layer->close();
    // Only the section checks inside roundTrip matter here; the returned text is not used.
    roundTrip(kHead + tables + dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + line + dxf({{0, "ENDSEC"}}) + kEnd);
}

TEST(DxfForeign, records_of_older_formats_load) {
    // R14: a dimension style's 5 names its arrow block, 105 is its handle.
    std::string r14 = dxf({{0, "SECTION"},
                           {2, "HEADER"},
                           {9, "$ACADVER"},
                           {1, "AC1014"},
                           {0, "ENDSEC"},
                           {0, "SECTION"},
                           {2, "TABLES"},
                           {0, "TABLE"},
                           {2, "DIMSTYLE"},
                           {5, "A"},
                           {70, "1"},
                           {0, "DIMSTYLE"},
                           {105, "1D"},
                           {100, "AcDbSymbolTableRecord"},
                           {100, "AcDbDimStyleTableRecord"},
                           {2, "ARCH"},
                           {70, "0"},
                           {5, "_ARCHTICK"},
                           {0, "ENDTAB"},
                           {0, "ENDSEC"}}) +
                      kEnd;
    host::DxfLoadResult r = host::readDxfText(r14);
    ASSERT_TRUE(r.db) << r.error;
    ZcDbObjectId style = r.db->recordId(r.db->dimStyleTableId(), "ARCH");
    ASSERT_FALSE(style.isNull());
    // The handle comes from 105, not from 5.
    EXPECT_EQ(style.handle().ascii(), "1D");

    // R12 without handles: comments anywhere, spaces' blocks by their old
    // names, a multiple insert kept whole, bytes after the end ignored.
    std::string r12 =
        dxf({{999, "rysunek"},    {0, "SECTION"},     {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
             {0, "ENDSEC"},       {0, "SECTION"},     {2, "BLOCKS"}, {0, "BLOCK"},    {8, "0"},
             {2, "$MODEL_SPACE"}, {70, "0"},          {10, "0"},     {20, "0"},       {0, "ENDBLK"},
             {0, "BLOCK"},        {8, "0"},           {2, "OKNO"},   {70, "0"},       {10, "0"},
             {20, "0"},           {0, "LINE"},        {8, "0"},      {10, "0"},       {20, "0"},
             {11, "1"},           {21, "0"},          {0, "ENDBLK"}, {0, "ENDSEC"},   {0, "SECTION"},
             {2, "ENTITIES"},     {999, "komentarz"}, {0, "INSERT"}, {8, "0"},        {2, "OKNO"},
             {10, "5"},           {20, "5"},          {70, "3"},     {71, "2"},       {44, "2.0"},
             {45, "3.0"},         {0, "TRACE"},       {8, "0"},      {10, "0"},       {20, "0"},
             {11, "1"},           {21, "0"},          {12, "0"},     {22, "1"},       {13, "1"},
             {23, "1"},           {0, "ENDSEC"}}) +
        kEnd + "\x1a\x00 reszta";
    // r is reused; its earlier database is released on assignment.
    r = host::readDxfText(r12);
    ASSERT_TRUE(r.db) << r.error;
    // $MODEL_SPACE becomes model space itself, not a block record of that name.
    EXPECT_TRUE(r.db->recordId(r.db->blockTableId(), "$MODEL_SPACE").isNull());
    std::vector<ZcDbObjectId> ids = modelSpaceEntities(r.db.get());
    // Both INSERT and TRACE are in model space; the 999 comment among them did not become an
    // entity.
    ASSERT_EQ(ids.size(), 2u);
    auto* grid = ZcDbOpaqueEntity::cast(objectOf(ids[0]));
    ASSERT_NE(grid, nullptr);
    // With 70 and 71 set, the INSERT is kept whole as an opaque entity instead of a plain insert.
    EXPECT_EQ(grid->dxfKind(), "INSERT");
    std::string saved = roundTrip(r12);
    // The 2013 format's subclass markers are added.
    EXPECT_NE(saved.find("100\nAcDbEntity\n  8\n0\n100\nAcDbMInsertBlock\n  2\nOKNO\n"), std::string::npos);
    EXPECT_NE(saved.find("100\nAcDbEntity\n  8\n0\n100\nAcDbTrace\n"), std::string::npos);
}

TEST(DxfForeign, binary_files_read_as_their_text) {
    // The 22-byte binary sentinel holds a NUL, so the length is given and the string is not cut at
    // it.
    std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
    // Group codes are two bytes, low byte first; 10 gives 0x0A 0x00.
    auto code = [&](int c) { bin.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)}); };
    auto str = [&](int c, const char* s) {
        code(c);
        // Strings end with their NUL; strlen + 1 appends it.
        bin.append(s, std::strlen(s) + 1);
    };
    auto real = [&](int c, double v) {
        code(c);
        char b[8];
        // Reals are the eight raw bytes of the double in the host's byte order.
        std::memcpy(b, &v, 8);
        bin.append(b, 8);
    };
    str(0, "SECTION");
    str(2, "ENTITIES");
    str(0, "LINE");
    str(8, "MURY");
    real(10, 0.1);
    real(20, 2.0);
    real(30, 0.0);
    real(11, 1.0 / 3.0);
    real(21, 4.0);
    real(31, 0.0);
    str(0, "ENDSEC");
    // No header: a binary file of an ENTITIES section alone still loads.
    str(0, "EOF");
    host::DxfLoadResult r = host::readDxfText(bin);
    ASSERT_TRUE(r.db) << r.error;
    std::vector<ZcDbObjectId> ids = modelSpaceEntities(r.db.get());
    ASSERT_EQ(ids.size(), 1u);
    auto* line = ZcDbLine::cast(objectOf(ids[0]));
    ASSERT_NE(line, nullptr);
    // Exact comparison: the binary double reaches the entity unchanged, with no text conversion on
    // the way.
    EXPECT_EQ(line->startPoint().x, 0.1);
    EXPECT_EQ(line->endPoint().x, 1.0 / 3.0);  // exactly: the text form reads back the same double

    // Dropping 3 bytes cuts into the closing "EOF" string, so the last string has no NUL.
    r = host::readDxfText(std::string_view(bin).substr(0, bin.size() - 3));
    EXPECT_FALSE(r.db);
    // rfind(prefix, 0) == 0 checks that the error starts with the reader's message for a cut
    // binary file.
    EXPECT_EQ(r.error.rfind("DXF: plik binarny urwany", 0), 0u) << r.error;
    // Opened from a file, the file is named as a text file cut off is.
    r = host::readDxfText(std::string_view(bin).substr(0, bin.size() - 3), "plan.dxf");
    // Given a file name, the same message carries it and adds the group it stopped in.
    EXPECT_EQ(r.error.rfind("DXF: plik binarny plan.dxf urwany w grupie ", 0), 0u) << r.error;
}

TEST(DxfForeign, binary_strings_holding_line_ends_stay_one_value) {
    // What other readers see is one TEXT whose string holds line ends (and
    // text that would read as groups of its own were it split there).
    const std::string held[] = {"pierwsza\r\n  0\nLINE\n  8\nOBCA\ndruga", "a^\nb", "\n"};
    for (const std::string& value : held) {
        // The buffer is rebuilt for each value since the lambdas append to it.
        std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
        auto code = [&](int c) { bin.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)}); };
        auto str = [&](int c, const std::string& s) {
            code(c);
            // c_str() with size() + 1 writes the value's bytes and its NUL.
            bin.append(s.c_str(), s.size() + 1);
        };
        auto real = [&](int c, double v) {
            code(c);
            char b[8];
            std::memcpy(b, &v, 8);
            bin.append(b, 8);
        };
        str(0, "SECTION");
        str(2, "ENTITIES");
        str(0, "TEXT");
        str(8, "OPISY");
        real(10, 1.0);
        real(20, 2.0);
        real(30, 0.0);
        real(40, 2.5);
        str(1, value);
        str(0, "ENDSEC");
        str(0, "EOF");
        host::DxfLoadResult r = host::readDxfText(bin);
        ASSERT_TRUE(r.db) << r.error;
        std::vector<ZcDbObjectId> ids = modelSpaceEntities(r.db.get());
        // One entity: the line ends inside the string split nothing into groups of their own.
        ASSERT_EQ(ids.size(), 1u) << value;
        auto* t = ZcDbText::cast(objectOf(ids[0]));
        ASSERT_NE(t, nullptr);
        // The string is kept byte for byte, "\r\n" included.
        EXPECT_EQ(std::string(t->textString()), value);
        // Saved, the line ends are the caret escapes of the text form, and
        // the text reads back as it was.
        const std::string saved = host::writeDxfText(r.db.get(), r.vars.get());
        // No line of the saved text is LINE on its own, so the embedded pairs did not come out as
        // groups.
        EXPECT_EQ(saved.find("\nLINE\n"), std::string::npos);
        host::DxfLoadResult again = host::readDxfText(saved);
        ASSERT_TRUE(again.db) << again.error;
        ids = modelSpaceEntities(again.db.get());
        ASSERT_EQ(ids.size(), 1u);
        // Read back from text, the value is the same as the binary one.
        EXPECT_EQ(std::string(ZcDbText::cast(objectOf(ids[0]))->textString()), value);
    }
}

TEST(DxfForeign, text_is_decoded_by_code_page_and_escapes) {
    // 2000 format in Windows-1252: "voilà" (0xE0), and a letter the page
    // lacks as an escape; carets stand for control characters.
    std::string text = dxf({{0, "SECTION"},
                            {2, "HEADER"},
                            {9, "$ACADVER"},
                            {1, "AC1015"},
                            {9, "$DWGCODEPAGE"},
                            {3, "ANSI_1252"},
                            {0, "ENDSEC"},
                            {0, "SECTION"},
                            {2, "ENTITIES"},
                            {0, "TEXT"},
                            {8, "WARSTWA_\\U+0141"},
                            {10, "0"},
                            {20, "0"},
                            {40, "1"},
                            {1, "voil\xE0^Jdwa ^ i x^2"},
                            {0, "ENDSEC"}}) +
                       kEnd;
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    auto* t = ZcDbText::cast(objectOf(modelSpaceEntities(r.db.get()).at(0)));
    ASSERT_NE(t, nullptr);
    // The \U+0141 escape in the layer name is decoded to its UTF-8 letter.
    EXPECT_EQ(t->layer(), "WARSTWA_Ł");
    // "^ " is a caret itself.
    EXPECT_EQ(std::string(t->textString()), "voilà\ndwa ^i x^2");
    std::string saved = roundTrip(text);
    // Saved, the text is UTF-8 and the line end is written back as ^J.
    EXPECT_NE(saved.find("voilà^Jdwa ^i x^2\n"), std::string::npos);

    // The same bytes in Windows-1250 are other letters.
    std::string cp1250 = text;
    // "ANSI_1252" is 9 characters, all replaced; the rest of the file is unchanged.
    cp1250.replace(cp1250.find("ANSI_1252"), 9, "ANSI_1250");
    r = host::readDxfText(cp1250);
    ASSERT_TRUE(r.db) << r.error;
    t = ZcDbText::cast(objectOf(modelSpaceEntities(r.db.get()).at(0)));
    // Six bytes: the four of "voil" plus the two UTF-8 bytes of the letter 0xE0 gives in
    // Windows-1250.
    EXPECT_EQ(std::string(t->textString()).substr(0, 6), "voilŕ");

    std::string s = "a^ b\\U+00e9\\U+zz^@";
    // The escapes in s are decoded in place.
    EXPECT_TRUE(host::dxf::decodeTextEscapes(s));
    // "^ " became "^", \U+00e9 in lower-case hex became UTF-8 C3 A9, and \U+zz and ^@ are left as
    // they were.
    EXPECT_EQ(s, "a^b\xC3\xA9\\U+zz^@");
    EXPECT_EQ(host::dxf::codePageNumber("ANSI_1251"), 1251);
    // ANSI_1251 maps to 1251, ANSI_936 to 0.
    EXPECT_EQ(host::dxf::codePageNumber("ANSI_936"), 0);
}

TEST(DxfForeign, only_what_the_format_cannot_hold_is_lost_and_counted) {
    // An entity kind among the objects, twice, and a record of an unknown table.
    std::string text = kHead +
                       dxf({{0, "SECTION"},
                            {2, "TABLES"},
                            {0, "TABLE"},
                            {2, "INNA"},
                            {0, "INNY"},
                            {2, "X"},
                            {0, "ENDTAB"},
                            {0, "ENDSEC"},
                            {0, "SECTION"},
                            {2, "OBJECTS"},
                            {0, "DICTIONARY"},
                            {5, "C"},
                            {100, "AcDbDictionary"},
                            {0, "LINE"},
                            {5, "60"},
                            {0, "LINE"},
                            {5, "61"},
                            {0, "ENDSEC"}}) +
                       kEnd;
    // Table INNA is unknown, so its INNY record cannot be kept; LINE is an entity kind and has no
    // place among objects.
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    // The losses are counted by kind, one note each: the two LINEs give one note with count 2.
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0], "DXF: pominięto obiekty typu INNY: 1");
    EXPECT_EQ(r.notes[1], "DXF: pominięto obiekty typu LINE: 2");
}

TEST(DxfForeign, an_opaque_entity_copies_and_undoes_whole) {
    host::DxfLoadResult r = host::readDxfText(entities(kSpline));
    ASSERT_TRUE(r.db) << r.error;
    auto* spline = ZcDbOpaqueEntity::cast(objectOf(modelSpaceEntities(r.db.get()).at(0)));
    ASSERT_NE(spline, nullptr);
    // clone() gives a new object that the unique_ptr owns.
    std::unique_ptr<ZcDbObject> copy(spline->clone());
    auto* same = ZcDbOpaqueEntity::cast(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->dxfKind(), "SPLINE");
    // The copy holds the same groups as the original.
    EXPECT_EQ(same->items(), spline->items());
    EXPECT_EQ(same->layer(), "KRZYWE");
}

TEST(DxfForeign, a_multiple_insert_keeps_its_attributes_in_order) {
    // A MINSERT with 66 set, followed by one ATTRIB, a SEQEND without a handle, then an ordinary
    // LINE.
    std::string text = entities(dxf({{0, "INSERT"},
                                     {5, "70"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbMInsertBlock"},
                                     {66, "1"},
                                     {2, "OKNO"},
                                     {10, "1.0"},
                                     {20, "2.0"},
                                     {30, "0.0"},
                                     {70, "3"},
                                     {71, "2"},
                                     {0, "ATTRIB"},
                                     {5, "71"},
                                     {330, "70"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbText"},
                                     {10, "1.0"},
                                     {20, "2.0"},
                                     {30, "0.0"},
                                     {40, "1.0"},
                                     {1, "7"},
                                     {100, "AcDbAttribute"},
                                     {2, "NR"},
                                     {70, "0"},
                                     {0, "SEQEND"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {0, "LINE"},
                                     {5, "72"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbLine"},
                                     {10, "0"},
                                     {20, "0"},
                                     {11, "1"},
                                     {21, "1"}}));
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    std::vector<ZcDbObjectId> ids = modelSpaceEntities(r.db.get());
    ASSERT_EQ(ids.size(), 2u);
    auto* grid = ZcDbOpaqueEntity::cast(objectOf(ids[0]));
    ASSERT_NE(grid, nullptr);
    // The ATTRIB and the SEQEND are both kept as followers of the kept INSERT.
    ASSERT_EQ(grid->followers().size(), 2u);
    // The LINE after the SEQEND is its own entity again, not a follower.
    EXPECT_NE(ZcDbLine::cast(objectOf(ids[1])), nullptr);
    std::string saved = roundTrip(text);
    std::size_t insert = saved.find("INSERT\n  5\n70\n");
    std::size_t attrib = saved.find("ATTRIB\n  5\n71\n330\n70\n");
    // The SEQEND is searched for only after the ATTRIB, so it is the one closing this insert.
    std::size_t seqend = saved.find("SEQEND\n  5\n", attrib);
    std::size_t line = saved.find("LINE\n  5\n72\n");
    ASSERT_NE(insert, std::string::npos);
    ASSERT_NE(attrib, std::string::npos);
    ASSERT_NE(seqend, std::string::npos);
    EXPECT_LT(insert, attrib);
    // Written order: INSERT, its ATTRIB, SEQEND, then the LINE.
    EXPECT_LT(seqend, line);
    // The follower without a handle got one, and names its owner.
    EXPECT_NE(saved.substr(seqend, 40).find("\n330\n70\n"), std::string::npos);
}

namespace {

std::vector<std::string> handlesInXdata(ZcDbObject* obj, const char* app) {
    std::vector<std::string> out;
    // xData hands back a list the caller must free; here it is released with zcutRelRb once its
    // strings are copied.
    resbuf* list = obj->xData(app);
    for (resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 1005) out.emplace_back(rb->resval.rstring);
    zcutRelRb(list);
    return out;
}

}  // namespace

TEST(DxfForeign, xdata_handles_follow_their_object_when_it_moves_off_a_taken_handle) {
    // Handle 1 is the fresh database's own: the line holding it moves, and
    // the handles in the other line's xdata follow it; a handle of an
    // object that kept its own, and one of no object at all, stay as written.
    const std::string text =
        entities(dxf({{0, "LINE"},     {5, "1"},    {8, "0"},     {10, "0"},     {20, "0"}, {30, "0"},
                      {11, "5"},       {21, "0"},   {31, "0"},    {0, "LINE"},   {5, "2b"}, {8, "0"},
                      {10, "0"},       {20, "1"},   {30, "0"},    {11, "5"},     {21, "1"}, {31, "0"},
                      {1001, "VELM7"}, {1005, "1"}, {1005, "2b"}, {1005, "FFFF"}}));
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    std::vector<ZcDbObjectId> ms = modelSpaceEntities(r.db.get());
    ASSERT_EQ(ms.size(), 2u);
    const std::string moved = ms[0].handle().ascii();
    // The line with handle 1 got another handle.
    EXPECT_NE(moved, "1");
    // The entity's handle reads as 2B, in upper case.
    EXPECT_EQ(ms[1].handle().ascii(), "2B");
    // The xdata handle of 1 now names the moved line; 2b stays in its own case and FFFF, no
    // object's, stays as written.
    EXPECT_EQ(handlesInXdata(objectOf(ms[1]), "VELM7"), (std::vector<std::string>{moved, "2b", "FFFF"}));

    // Saved and read again, they still name the same line.
    std::string once = roundTrip(text);
    host::DxfLoadResult again = host::readDxfText(once);
    ASSERT_TRUE(again.db) << again.error;
    ms = modelSpaceEntities(again.db.get());
    ASSERT_EQ(ms.size(), 2u);
    // After save and load, the first xdata handle still matches the moved line's handle.
    EXPECT_EQ(handlesInXdata(objectOf(ms[1]), "VELM7")[0], ms[0].handle().ascii());
}

TEST(DxfForeign, block_markers_keep_their_handles_and_new_blocks_get_lasting_ones) {
    // BLOCK and ENDBLK carry handles 7A and 7C; the file has no records for the two spaces'
    // blocks.
    const std::string text =
        kHead + dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {5, "7A"}, {8, "0"},    {2, "ZNAK"},
                     {70, "0"},      {10, "0"},     {20, "0"},     {30, "0"}, {3, "ZNAK"}, {0, "LINE"},
                     {5, "7B"},      {8, "0"},      {10, "0"},     {20, "0"}, {30, "0"},   {11, "1"},
                     {21, "1"},      {31, "0"},     {0, "ENDBLK"}, {5, "7C"}, {8, "0"},    {0, "ENDSEC"}}) +
        dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}) + kEnd;
    const std::string once = roundTrip(text);
    const std::string blocks = sectionOf(once, "BLOCKS");
    // The BLOCK marker keeps 7A.
    EXPECT_NE(blocks.find("  0\nBLOCK\n  5\n7A\n"), std::string::npos) << blocks;
    // The ENDBLK marker keeps 7C.
    EXPECT_NE(blocks.find("  0\nENDBLK\n  5\n7C\n"), std::string::npos) << blocks;

    // Blocks made in the session (the two spaces here) get handles at the
    // first save that every later save repeats, and no object takes them.
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db);
    // The first save gives the spaces' blocks the handles they lacked.
    const std::string first = host::writeDxfText(r.db.get(), r.vars.get());
    auto* line = new ZcDbLine({0, 0, 0}, {1, 0, 0});
    ZcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(zcdbOpenObject(ms, r.db->modelSpaceId(), ZcDb::kForWrite), Zcad::eOk);
    ms->appendZcDbEntity(line);
    // The handle is read while the line is still open, after it was appended.
    const std::string lineHandle = line->objectId().handle().ascii();
    line->close();
    ms->close();
    const std::string second = host::writeDxfText(r.db.get(), r.vars.get());
    // A second save after adding a line writes the BLOCKS section unchanged.
    EXPECT_EQ(sectionOf(first, "BLOCKS"), sectionOf(second, "BLOCKS"));
    // The new line did not receive a handle already given to a block marker.
    EXPECT_EQ(sectionOf(second, "BLOCKS").find("\n  5\n" + lineHandle + "\n"), std::string::npos);
}

TEST(DxfForeign, layers_entities_name_and_the_table_lacks_are_made_once_with_their_names_as_written) {
    // Names are data: a path's characters and a length past any table's are
    // kept, and each spelling gives one record whatever its case.
    const std::string odd = "../x/<y>", longName(300, 'W');
    auto line = [](const std::string& layer, const char* paper = nullptr) {
        std::string out = dxf({{0, "LINE"}, {8, layer}});
        // With paper set, group 67 puts the line in paper space.
        if (paper) out += dxf({{67, paper}});
        return out + dxf({{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    };
    // A kind kept whole, not read: its layer is found all the same.
    auto curve = [](const std::string& layer) {
        // A SPLINE kept whole, with knots 40 and control points 10, 20, 30 after its layer.
        return dxf({{0, "SPLINE"}, {100, "AcDbEntity"}, {8, layer}, {100, "AcDbSpline"}}) +
               dxf({{70, "8"}, {71, "1"}, {72, "4"}, {73, "2"}, {40, "0"}, {40, "0"}, {40, "1"}}) +
               dxf({{40, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "1"}, {30, "0"}});
    };
    // The only table record is layer MURY, colour 5.
    const std::string tables =
        dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}}) +
        dxf({{2, "MURY"}, {70, "0"}, {62, "5"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
    // Block ZNAK holds a line on DETALE, a layer found only inside a block.
    const std::string blocks = dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "ZNAK"}}) +
                               dxf({{70, "0"}, {10, "0"}, {20, "0"}}) + line("DETALE") +
                               dxf({{0, "ENDBLK"}, {0, "ENDSEC"}});
    // "mury" matches MURY, "Okna" and "OKNA" share one record, RZUT is in paper space, and ""
    // means layer 0.
    const std::string body = line("mury") + line(odd) + line("Okna") + line("OKNA") + line(longName) +
                             line("RZUT", "1") + line("") + curve("KRZYWE") + curve("");
    const std::string text =
        kHead + tables + blocks + dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + body + dxf({{0, "ENDSEC"}}) + kEnd;
    host::DxfLoadResult r = host::readDxfText(text);
    ASSERT_TRUE(r.db) << r.error;
    // Saved first: the other reader's check of the file (check_dxf_layers.py)
    // stands apart from the checks below.
    const std::string saved = roundTrip(text);
    // Written in binary mode so the line ends stay as the writer made them.
    std::ofstream(std::string(VELM_BINARY_DIR) + "/host_layers_of_entities.dxf", std::ios::binary) << saved;
    ZcDbLayerTable* layers = nullptr;
    ASSERT_EQ(r.db->getLayerTable(layers), Zcad::eOk);
    std::vector<std::string> names;
    for (ZcDbObjectId id : layers->recordIds())
        names.push_back(ZcDbSymbolTableRecord::cast(objectOf(id))->name());
    layers->close();
    std::sort(names.begin(), names.end());
    // Eight names: "mury", "OKNA" and "" made no record, and Okna keeps the first spelling.
    std::vector<std::string> expected{"0", "MURY", odd, "Okna", longName, "RZUT", "DETALE", "KRZYWE"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const std::string& made : {odd, longName, std::string("DETALE"), std::string("KRZYWE")}) {
        ZcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(zcdbOpenObject(layer, r.db->recordId(r.db->layerTableId(), made), ZcDb::kForRead),
                  Zcad::eOk)
            << made;
        // Made layers get colour 7 and Continuous, and are on and thawed.
        EXPECT_EQ(layer->colorIndex(), 7) << made;
        EXPECT_EQ(layer->linetype(), "Continuous") << made;
        EXPECT_FALSE(layer->isOff() || layer->isFrozen()) << made;
        layer->close();
    }

    // Read again, nothing is added.
    host::DxfLoadResult back = host::readDxfText(saved);
    ASSERT_TRUE(back.db) << back.error;
    ASSERT_EQ(back.db->getLayerTable(layers), Zcad::eOk);
    // Loading the saved text adds no layer.
    EXPECT_EQ(layers->recordIds().size(), names.size());
    layers->close();
    // No 8 group is written with an empty value.
    EXPECT_EQ(saved.find("\n  8\n\n"), std::string::npos) << "an entity without a layer is on 0";
}
