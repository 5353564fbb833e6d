// A small state machine over bytes: a sequence's bytes are dropped as they
// come, so a log of any size is filtered piece by piece. Shown text is
// made one code point at a time, one line at a time, so that a line's cut
// falls between characters and counts what the terminal shows.
#include "host/win/terminal_codes.h"

#include <algorithm>
#include <cstdio>

#include "host/win/textutil.h"

namespace host {

void TerminalCodeFilter::feed(std::string_view in, std::string& out) {
    constexpr char kEsc = '\x1b', kBel = '\x07';
    for (const char c : in) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Text:
                if (c == kEsc)
                    state_ = State::Escape;
                else
                    out += c;
                break;
            case State::Escape:
                if (c == '[')
                    state_ = State::Control;
                else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_')
                    state_ = State::String;
                else if (b >= 0x20 && b <= 0x2F)
                    state_ = State::EscapeIntermediate;
                else if (c != kEsc)  // ESC ESC: the first one stood alone
                    state_ = State::Text;
                break;
            case State::EscapeIntermediate:
                if (b >= 0x30 && b <= 0x7E) state_ = State::Text;
                break;
            case State::Control:
                // Parameters and intermediates (0x20 to 0x3F) until the final
                // byte; a line end means the sequence was broken off, and the
                // line is the program's text.
                if (c == '\n') {
                    out += c;
                    state_ = State::Text;
                } else if (b >= 0x40 && b <= 0x7E) {
                    state_ = State::Text;
                }
                break;
            case State::String:
                if (c == kBel)
                    state_ = State::Text;
                else if (c == kEsc)
                    state_ = State::StringEscape;
                break;
            case State::StringEscape:
                state_ = c == '\\' ? State::Text : c == kEsc ? State::StringEscape : State::String;
                break;
        }
    }
}

bool shownByCode(char32_t cp) {
    // The bidirectional controls.
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
        (cp >= 0x2066 && cp <= 0x2069))
        return true;
    // The joiners and the variation selectors are parts of words and emoji.
    if (cp == 0x200C || cp == 0x200D || (cp >= 0x180B && cp <= 0x180D) || cp == 0x180F ||
        (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF))
        return false;
    struct Range {
        char32_t first, last;
    };
    // The format characters (Cf), the line and paragraph separators and the
    // rest of what Unicode has a text show as nothing, in order.
    static constexpr Range kInvisible[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180E, 0x180E},
        {0x200B, 0x200B},   {0x2028, 0x2029},   {0x2060, 0x2065},   {0x206A, 0x206F},   {0x3164, 0x3164},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    const Range* after = std::upper_bound(std::begin(kInvisible), std::end(kInvisible), cp,
                                          [](char32_t c, const Range& r) { return c < r.first; });
    return after != std::begin(kInvisible) && cp <= (after - 1)->last;
}

namespace {

// A line longer than a few screen lines is no message anyone reads whole;
// what is kept of it and the note of its length stay within the limit.
constexpr std::size_t kMaxShownLine = 500;
constexpr std::size_t kKeptOfLongLine = 400;

// One character as shown: the caret escape of a control character, the
// code of one shownByCode names, else the character itself. A line end
// and a tab are a message's own layout, or a value's content shown
// (`layoutKept` false).
void appendShown(std::string& out, std::string_view text, std::size_t start, std::size_t end, char32_t cp,
                 bool valid, bool layoutKept) {
    if ((cp < 0x20 && !(layoutKept && (cp == '\n' || cp == '\t'))) || cp == 0x7F) {
        out += '^';
        out += cp == 0x7F ? '?' : static_cast<char>(cp + '@');
    } else if (cp >= 0x80 && cp <= 0x9F) {
        out += "M-^";
        out += static_cast<char>(cp - 0x80 + '@');
    } else if (valid && shownByCode(cp)) {
        char code[16];
        std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(cp));
        out += code;
    } else {
        out.append(text.substr(start, end - start));
    }
}

// Characters of a shown text: its escapes are ASCII, so counting the
// bytes that begin a code point counts what the terminal shows.
std::size_t shownLength(std::string_view shown) {
    return static_cast<std::size_t>(std::count_if(
        shown.begin(), shown.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string cutNote(std::size_t chars) {
    // Polish counts 2 to 4 (but 12 to 14) apart from the rest.
    const std::size_t ones = chars % 10, tens = chars % 100;
    const char* noun = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "znaki" : "znaków";
    return " … (skrócono: wiersz ma " + std::to_string(chars) + " " + noun + ")";
}

// Printable ASCII needs no look, and line ends and tabs when they stay.
bool plainAscii(std::string_view text, bool layoutKept) {
    return std::all_of(text.begin(), text.end(), [layoutKept](char c) {
        return (c >= 0x20 && c < 0x7F) || (layoutKept && (c == '\n' || c == '\t'));
    });
}

}  // namespace

std::string shownText(std::string_view text) {
    // Most texts are short and plain: one scan, one copy.
    if (text.size() <= kMaxShownLine && plainAscii(text, true)) return std::string(text);
    std::string out;
    out.reserve(std::min(text.size(), 4 * kMaxShownLine) + 8);
    for (std::size_t pos = 0; pos <= text.size();) {
        // One line at a time: escaped, and cut when its shown form is past
        // the limit. The limit is on what is shown, and a cut line with its
        // note stays within it, so a text shown twice is shown as once.
        const std::size_t lineEnd = std::min(text.find('\n', pos), text.size());
        std::size_t chars = 0, shown = 0, keptBytes = std::string::npos;
        while (pos < lineEnd) {
            const std::size_t start = pos;
            bool valid = true;
            const char32_t cp = decodeUtf8(text, pos, &valid);
            ++chars;
            if (shown > kMaxShownLine) continue;  // past the limit: only counted
            const std::size_t before = out.size();
            appendShown(out, text, start, pos, cp, valid, true);
            shown += shownLength(std::string_view(out).substr(before));
            if (keptBytes == std::string::npos && shown > kKeptOfLongLine) keptBytes = before;
        }
        if (shown > kMaxShownLine) {
            out.resize(keptBytes);
            out += cutNote(chars);
        }
        if (lineEnd == text.size()) break;
        out += '\n';
        pos = lineEnd + 1;
    }
    return out;
}

std::string shownValue(std::string_view text) {
    if (plainAscii(text, false)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        bool valid = true;
        const char32_t cp = decodeUtf8(text, pos, &valid);
        appendShown(out, text, start, pos, cp, valid, false);
    }
    return out;
}

std::string valueOnOneLine(std::string_view text) {
    if (text.find_first_of("\n\t") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\t')
            appendShown(out, text, i, i + 1, static_cast<char32_t>(text[i]), true, false);
        else
            out += text[i];
    }
    return out;
}

}  // namespace host
