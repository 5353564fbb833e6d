// CSV fields of the extracts: see csv_field.h. The formula guard looks at
// the shown text, where a control character is already its caret code:
// what is left in front of a formula is spaces.
#include "rooms/csv_field.h"

#include "host/win/terminal_codes.h"
#include "host/win/textutil.h"

namespace {

// The spaces (general category Zs) a spreadsheet may pass over before a
// formula.
bool IsBlank(char32_t cp) {
    return cp == ' ' || cp == 0x00A0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// The characters a spreadsheet reads as the start of a formula or of a
// link to another program, and their full-width forms.
bool StartsFormula(char32_t cp) {
    switch (cp) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '|':
        case 0xFF1D:
        case 0xFF0B:
        case 0xFF0D:
        case 0xFF20:
        case 0xFF5C:
            return true;
        default:
            return false;
    }
}

bool BeginsFormula(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = host::decodeUtf8(text, pos);
        if (!IsBlank(cp)) return StartsFormula(cp);
    }
    return false;
}

void AppendShownField(std::string& out, std::string_view shown, char separator) {
    const char special[] = {separator, '"'};
    if (shown.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += shown;
        return;
    }
    out += '"';
    for (char c : shown) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

char CsvSeparator(std::string_view literals) {
    const std::size_t at = literals.find_first_of(";,\t|");
    return at == std::string_view::npos ? ';' : literals[at];
}

void AppendCsvField(std::string& out, std::string_view value, char separator) {
    AppendShownField(out, host::shownValue(value), separator);
}

void AppendCsvText(std::string& out, std::string_view text, char separator) {
    std::string shown = host::shownValue(text);
    if (BeginsFormula(shown)) shown.insert(0, 1, '\'');
    AppendShownField(out, shown, separator);
}
