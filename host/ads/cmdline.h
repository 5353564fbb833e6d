// Output to the command line (shown by the host, kept in its transcript).
#pragma once

// printf-style output to the command line. A string put in by "%s" or "%c"
// is a value: its line ends and tabs are shown by their codes, so that it
// stays on the message's line; a format that is "%s" alone prints a
// message composed whole, line ends and all. Returns RTNORM.
int zcutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
