// Answers typed at the command line by the tests that draw houses with the
// module's commands: a number to one decimal, a point, and the wall
// options dialog's answer for a wall of a given thickness.
#pragma once

#include <cstdio>
#include <string>

namespace typed {

inline std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

inline std::string At(double x, double y) {
    return Num(x) + "," + Num(y);
}

inline std::string Thick(double t) {
    return "!dialog 145 edit 1066 \"" + Num(t) + "\" edit 1067 \"" + Num(t) + "\" click 1073";
}

}  // namespace typed
