// Generated texts as a drawing from someone else may hold them: ASCII,
// Polish letters, spaces of every width, control characters, literal
// carets, bidirectional controls, invisible and format characters, the
// joiners and variation selectors that make emoji, and formula starters of
// either width, each piece with the form a message or an extract must show
// it in. The expected form is this table's, written out by hand, not the
// code's: a test compares what the program shows with it.
#pragma once

#include <random>
#include <string>
#include <vector>

struct HostilePiece {
    const char* raw;
    const char* shown;
    enum Kind { Text, Blank, FormulaStart } kind;
};

inline const std::vector<HostilePiece>& HostilePieces() {
    static const std::vector<HostilePiece> pieces = {
        // Text, shown as it is.
        {"a", "a", HostilePiece::Text},
        {"Z", "Z", HostilePiece::Text},
        {"7", "7", HostilePiece::Text},
        {";", ";", HostilePiece::Text},
        {",", ",", HostilePiece::Text},
        {"\"", "\"", HostilePiece::Text},
        {"'", "'", HostilePiece::Text},
        {"(1)", "(1)", HostilePiece::Text},
        {"ą", "ą", HostilePiece::Text},
        {"ć", "ć", HostilePiece::Text},
        {"ę", "ę", HostilePiece::Text},
        {"ł", "ł", HostilePiece::Text},
        {"ń", "ń", HostilePiece::Text},
        {"ó", "ó", HostilePiece::Text},
        {"ś", "ś", HostilePiece::Text},
        {"ź", "ź", HostilePiece::Text},
        {"ż", "ż", HostilePiece::Text},
        {"Ą", "Ą", HostilePiece::Text},
        {"Ł", "Ł", HostilePiece::Text},
        {"Ż", "Ż", HostilePiece::Text},
        {"Łódź", "Łódź", HostilePiece::Text},
        {"…", "…", HostilePiece::Text},
        {"‐", "‐", HostilePiece::Text},
        {"^J", "^J", HostilePiece::Text},
        {"^", "^", HostilePiece::Text},
        {"<U+200B>", "<U+200B>", HostilePiece::Text},
        {"😀", "😀", HostilePiece::Text},
        // The joiners and variation selectors stay: they make words and
        // emoji.
        {"\u200D", "\u200D", HostilePiece::Text},
        {"\u200C", "\u200C", HostilePiece::Text},
        {"\uFE0F", "\uFE0F", HostilePiece::Text},
        {"\U000E0100", "\U000E0100", HostilePiece::Text},
        // Spaces of every width.
        {" ", " ", HostilePiece::Blank},
        {"\u00A0", "\u00A0", HostilePiece::Blank},
        {"\u2003", "\u2003", HostilePiece::Blank},
        {"\u3000", "\u3000", HostilePiece::Blank},
        // Formula starters, in either width.
        {"=", "=", HostilePiece::FormulaStart},
        {"+", "+", HostilePiece::FormulaStart},
        {"-", "-", HostilePiece::FormulaStart},
        {"@", "@", HostilePiece::FormulaStart},
        {"|", "|", HostilePiece::FormulaStart},
        {"＝", "＝", HostilePiece::FormulaStart},
        {"＋", "＋", HostilePiece::FormulaStart},
        {"－", "－", HostilePiece::FormulaStart},
        {"＠", "＠", HostilePiece::FormulaStart},
        {"｜", "｜", HostilePiece::FormulaStart},
        // Control characters, by their caret escapes.
        {"\n", "^J", HostilePiece::Text},
        {"\r", "^M", HostilePiece::Text},
        {"\t", "^I", HostilePiece::Text},
        {"\x1b", "^[", HostilePiece::Text},
        {"\x1b[2J", "^[[2J", HostilePiece::Text},
        {"\x07", "^G", HostilePiece::Text},
        {"\x01", "^A", HostilePiece::Text},
        {"\x7f", "^?", HostilePiece::Text},
        {"\u0085", "M-^E", HostilePiece::Text},
        {"\u009b", "M-^[", HostilePiece::Text},
        // Bidirectional controls, invisible and format characters, by
        // their codes.
        {"\u202E", "<U+202E>", HostilePiece::Text},
        {"\u2066", "<U+2066>", HostilePiece::Text},
        {"\u200F", "<U+200F>", HostilePiece::Text},
        {"\u061C", "<U+061C>", HostilePiece::Text},
        {"\u200B", "<U+200B>", HostilePiece::Text},
        {"\u2028", "<U+2028>", HostilePiece::Text},
        {"\u2029", "<U+2029>", HostilePiece::Text},
        {"\uFEFF", "<U+FEFF>", HostilePiece::Text},
        {"\u2060", "<U+2060>", HostilePiece::Text},
        {"\u2064", "<U+2064>", HostilePiece::Text},
        {"\u206F", "<U+206F>", HostilePiece::Text},
        {"\u00AD", "<U+00AD>", HostilePiece::Text},
        {"\u034F", "<U+034F>", HostilePiece::Text},
        {"\u180E", "<U+180E>", HostilePiece::Text},
        {"\u115F", "<U+115F>", HostilePiece::Text},
        {"\u1160", "<U+1160>", HostilePiece::Text},
        {"\u3164", "<U+3164>", HostilePiece::Text},
        {"\uFFA0", "<U+FFA0>", HostilePiece::Text},
        {"\u0600", "<U+0600>", HostilePiece::Text},
        {"\uFFF9", "<U+FFF9>", HostilePiece::Text},
        {"\U000E0001", "<U+E0001>", HostilePiece::Text},
        {"\U000E0041", "<U+E0041>", HostilePiece::Text},
        {"\U000E007F", "<U+E007F>", HostilePiece::Text},
        {"\U0001D173", "<U+1D173>", HostilePiece::Text},
    };
    return pieces;
}

// One generated text: its bytes, the form it must be shown in as a value
// (in a message or a cell) and as a whole message (its line ends and tabs
// its own layout), and whether a spreadsheet would take it for a formula
// (the first piece that is no space starts one).
struct HostileText {
    std::string raw, shown, shownAsMessage;
    bool formula = false;
};

inline HostileText MakeHostileText(std::mt19937& random, int maxPieces) {
    const auto& pieces = HostilePieces();
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    HostileText t;
    bool blanksSoFar = true;
    for (int n = count(random); n > 0; --n) {
        const HostilePiece& p = pieces[pick(random)];
        t.raw += p.raw;
        t.shown += p.shown;
        const bool layout = std::string(p.raw) == "\n" || std::string(p.raw) == "\t";
        t.shownAsMessage += layout ? p.raw : p.shown;
        if (blanksSoFar && p.kind != HostilePiece::Blank) {
            t.formula = p.kind == HostilePiece::FormulaStart;
            blanksSoFar = false;
        }
    }
    return t;
}
