// Fields of the text extracts a spreadsheet opens (room records, opening
// marks): a value goes into its record as a CSV reader expects it, quoted
// when it holds the file's separator or a double quote, with each double
// quote doubled. The separator is the file's own: the first separator
// character that the template puts between its placeholders.
//
// A value is shown as a message shows a value from a file
// (host::shownValue): a control character, a line end included, an
// invisible or a bidirectional control is written by its code, so that a
// name from a drawing neither breaks its record nor hides in it; it is
// never cut. A text whose first character that is no blank (a space of
// any width) begins a formula, in either width ("=", "+", "-", "@", "|",
// and "＝", "＋", "－", "＠", "｜"), gets an apostrophe in front, so that a
// spreadsheet shows it as text rather than work it out or run it.
#pragma once

#include <string>
#include <string_view>

// The separator of a template whose literal characters (the placeholders
// left out) are `literals`: the first ';', ',', tab or '|' among them, and
// ';' for a template that has none.
char CsvSeparator(std::string_view literals);

// A number the module wrote (an area, a count) appended to `out` as one
// field separated by `separator`: a negative one stays a number.
void AppendCsvField(std::string& out, std::string_view value, char separator);
// A text (a name, a description) appended as one field, shown, with the
// formula guard.
void AppendCsvText(std::string& out, std::string_view text, char separator);
