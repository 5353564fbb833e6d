// The cells of the extracts: a text from a drawing is shown by its codes
// as a message shows it, a text a spreadsheet would work out as a formula
// (after spaces of any width, in either width) is guarded by an
// apostrophe, a number the module wrote stays a number, and a CSV reader
// reads back exactly the shown text.
#include "rooms/csv_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/host/hostile_text.h"
#include "tests/host/win_testdir.h"
#include "tests/rooms/csv_reader.h"

namespace {

// One record read as RFC 4180 says: fields split at the separator, a
// quoted field's doubled quotes one.
std::vector<std::string> ReadRecord(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string Text(std::string_view text, char separator = ';') {
    std::string out;
    AppendCsvText(out, text, separator);
    return out;
}

}  // namespace

TEST(CsvField, a_formula_after_spaces_or_in_full_width_or_a_pipe_is_guarded) {
    EXPECT_EQ(Text("=1+1"), "'=1+1");
    EXPECT_EQ(Text(" =1+1"), "' =1+1");
    EXPECT_EQ(Text("  =1+1"), "'  =1+1");
    EXPECT_EQ(Text("\u3000\u00A0+1"), "'\u3000\u00A0+1");
    EXPECT_EQ(Text("＝1+1"), "'＝1+1");
    EXPECT_EQ(Text("＋1"), "'＋1");
    EXPECT_EQ(Text("－1"), "'－1");
    EXPECT_EQ(Text("＠SUM(A1)"), "'＠SUM(A1)");
    EXPECT_EQ(Text("|cmd!A0"), "'|cmd!A0");
    EXPECT_EQ(Text("|cmd!A0", '|'), "\"'|cmd!A0\"");
    EXPECT_EQ(Text("-3.5"), "'-3.5");
    EXPECT_EQ(Text("Pokój 1 = 12 m²"), "Pokój 1 = 12 m²");
    EXPECT_EQ(Text(""), "");
    // A control character in front is shown by its code, and what starts
    // with its caret is no formula.
    EXPECT_EQ(Text("\t=1"), "^I=1");
    EXPECT_EQ(Text("\r\n=1"), "^M^J=1");
    // A number the module wrote stays a number.
    std::string number;
    AppendCsvField(number, "-3.50", ';');
    EXPECT_EQ(number, "-3.50");
}

// A name from a drawing keeps to its cell and hides nothing: its controls,
// line ends, bidirectional controls and invisibles by their codes.
TEST(CsvField, a_name_is_shown_by_its_codes_in_its_cell) {
    EXPECT_EQ(Text("X\n=HYPERLINK(1)\nY\u200B"), "X^J=HYPERLINK(1)^JY<U+200B>");
    EXPECT_EQ(Text("\x1b]0;tytuł\x07\u202Egpj.exe", ','), "^[]0;tytuł^G<U+202E>gpj.exe");
    EXPECT_EQ(Text("Kuchnia; \"duża\""), "\"Kuchnia; \"\"duża\"\"\"");
}

// Generated texts of every kind, with every separator: the cell read back
// is the shown text, with an apostrophe exactly when the text begins a
// formula; no raw control character reaches the file.
TEST(CsvField, generated_texts_read_back_as_their_shown_form_guarded_when_formulas) {
    std::mt19937 random(7114);
    for (const char separator : {';', ',', '\t', '|'}) {
        for (int i = 0; i < 1500; ++i) {
            const HostileText t = MakeHostileText(random, 16);
            std::string line;
            AppendCsvText(line, t.raw, separator);
            line += separator;
            AppendCsvField(line, "-12.50", separator);
            for (const char c : line)
                ASSERT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != separator) || c == 0x7F) << i;
            const std::vector<std::string> expected = {(t.formula ? "'" : "") + t.shown, "-12.50"};
            EXPECT_EQ(ReadRecord(line, separator), expected) << i << " " << line;
        }
    }
}

// The same, read by a spreadsheet's reader (Python's csv module) from one
// file of generated records.
TEST(CsvField, a_file_of_generated_records_reads_back_in_an_independent_reader) {
    TestDir dir;
    std::mt19937 random(7121);
    std::string file;
    std::vector<std::vector<std::string>> expected;
    for (int i = 0; i < 400; ++i) {
        const HostileText t = MakeHostileText(random, 16);
        AppendCsvText(file, t.raw, ',');
        file += ',';
        AppendCsvField(file, "-3.5", ',');
        file += '\n';
        expected.push_back({(t.formula ? "'" : "") + t.shown, "-3.5"});
    }
    std::ofstream(dir.path("generated.csv"), std::ios::binary) << file;
    const auto rows = ReadCsvRows(dir.path("generated.csv"), ',');
    if (!rows) GTEST_SKIP() << "no Python to read the file";
    EXPECT_EQ(*rows, expected);
}
