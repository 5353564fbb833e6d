// Text that would steer a terminal, said once: what is left out of a
// program's output kept as a log, and what a message or an extract shows
// by its code.
//
// A program's output as text for a file. Programs written for a terminal
// colour their messages, move the cursor to redraw a progress line and set
// the window's title with escape sequences; in a log those are noise
// around the text, and a log shown later in a terminal would run them.
//
// Left out: CSI sequences ("ESC [", parameters and intermediates, one final
// byte 0x40 to 0x7E), the string sequences OSC, DCS, SOS, PM and APC
// ("ESC ]", "ESC P", "ESC X", "ESC ^", "ESC _", to BEL or ST "ESC \"), and
// the short ones ("ESC" with intermediates 0x20 to 0x2F and one final byte,
// or one byte alone). Everything else is kept as it is, bytes the program
// wrote in any encoding included. A CSI broken off by a line end keeps the
// line end.
#pragma once

#include <string>
#include <string_view>

namespace host {

class TerminalCodeFilter {
public:
    // Appends what is kept of `in` to `out`; a sequence may span pieces.
    void feed(std::string_view in, std::string& out);

private:
    enum class State { Text, Escape, EscapeIntermediate, Control, String, StringEscape };
    State state_ = State::Text;
};

// Text as a message shows it. A text read from a file may hold characters
// a terminal would take for commands (an escape sequence that moves the
// cursor, clears the screen or retitles the window), characters that turn
// the order in which it shows the rest, and characters it shows as
// nothing, so that a name reads as another. Each is shown by its code:
// - a C0 control as the caret escape the DXF writer writes ("^[" for ESC,
//   "^J" for a line feed), DEL as "^?", and a C1 control (U+0080 to U+009F,
//   or such a byte standing alone) as "M-" and the escape of its low bits;
// - as "<U+XXXX>": the bidirectional controls (U+061C, U+200E, U+200F,
//   U+202A to U+202E, U+2066 to U+2069), every other format character
//   (general category Cf: U+00AD, U+200B, U+2060 to U+2064, U+FEFF, the
//   tags U+E0000 to U+E007F ...), the line and paragraph separators U+2028
//   and U+2029, and the characters shown as nothing (U+034F, the Hangul
//   fillers U+115F, U+1160, U+3164 and U+FFA0, U+17B4, U+17B5, U+180E, and
//   the unassigned ones Unicode reserves as ignorable).
// Kept as they are: the zero-width non-joiner and joiner U+200C and U+200D
// and the variation selectors (U+180B to U+180D, U+180F, U+FE00 to U+FE0F,
// U+E0100 to U+E01EF), which join letters and make emoji; bytes that are
// no UTF-8 and no C1 control; every visible character.
// Line ends and tabs of a message are its own layout and stay. A line
// whose shown form is longer than 500 characters (a whole file's worth of
// text on one line) is shown by its first 400, with a note of how long it
// is. Shown text shown again is unchanged.
std::string shownText(std::string_view text);

// A value from a file (a name, a description) as a message or an extract
// shows it: as shownText, but a line end or tab in it is shown by its code
// too ("^J", "^I"), so that the value stays within its line and cell, and
// it is never cut (the message it goes into is). Shown again, unchanged.
std::string shownValue(std::string_view text);

// A value put into a message as a part of it: its line ends and tabs shown
// by their codes, the rest left as it is for shownText to show with the
// whole message (whose cut then counts the value's own characters).
std::string valueOnOneLine(std::string_view text);

// Whether shownText shows the code point by its code rather than itself.
bool shownByCode(char32_t cp);

}  // namespace host
