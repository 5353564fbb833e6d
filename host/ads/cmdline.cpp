// zcutPrintf: the module's messages on the command line. A message is the
// module's own text with values put into it, and a value given as a string
// ("%s", "%c") is often read from a drawing or a file: a name whose line
// end is its own (a DXF "^J") would otherwise start lines of the drawing's
// choosing in the transcript. So each string value's line ends and tabs
// are shown by their codes (host::valueOnOneLine) and the format keeps its
// own line ends. A format that is "%s" alone prints a message the
// module composed whole (a constant, or a text built for the purpose): its
// line ends are its layout. The whole message then goes through the
// transcript, which shows the rest of what a terminal would obey.
//
// The format is walked here, one conversion at a time, in the order the
// C library takes the arguments: flags, width and precision ("*" taken as
// an int), the length modifier, and the conversion. "%n" writes nothing.
#include "host/ads/cmdline.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "host/ads/transcript.h"
#include "host/util/adscodes.h"
#include "host/win/terminal_codes.h"

namespace {

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char kind = 0;
};

// The conversion after a "%" at `p`, its "*" arguments taken; `p` is left
// after it. False for a format that ends inside it.
bool ReadConversion(const char*& p, std::va_list* ap, Conversion& c) {
    while (*p && std::strchr("-+ #0'", *p)) c.flags += *p++;
    if (*p == '*') {
        c.width = va_arg(*ap, int);
        ++p;
        if (c.width < 0) {
            c.flags += '-';
            c.width = -c.width;
        }
    } else {
        for (c.width = *p >= '0' && *p <= '9' ? 0 : -1; *p >= '0' && *p <= '9'; ++p)
            c.width = c.width * 10 + (*p - '0');
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            c.precision = va_arg(*ap, int);  // a negative one counts as none
            ++p;
        } else {
            for (c.precision = 0; *p >= '0' && *p <= '9'; ++p) c.precision = c.precision * 10 + (*p - '0');
        }
    }
    while (*p && std::strchr("hljztLq", *p)) c.length += *p++;
    if (!*p) return false;
    c.kind = *p++;
    return true;
}

std::string SpecText(const Conversion& c) {
    std::string conversion = "%" + c.flags;
    if (c.width >= 0) conversion += std::to_string(c.width);
    if (c.precision >= 0) conversion += "." + std::to_string(c.precision);
    return conversion + c.length + c.kind;
}

template <class T>
void AppendPrinted(std::string& out, const std::string& conversion, T value) {
    const int n = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (n <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, conversion.c_str(), value);
    out.resize(at + static_cast<std::size_t>(n));
}

// A string value: its precision cuts what is read, then it is kept to one
// line and padded to its width.
void AppendValue(std::string& out, const Conversion& c, const char* text, std::size_t bytes, bool whole) {
    const std::string raw(text, bytes);
    std::string conversion = c.flags.find('-') == std::string::npos ? "%" : "%-";
    if (c.width >= 0) conversion += std::to_string(c.width);
    AppendPrinted(out, conversion + "s", (whole ? raw : host::valueOnOneLine(raw)).c_str());
}

template <class Signed, class Unsigned>
void AppendInteger(std::string& out, const Conversion& c, std::va_list* ap) {
    // Arguments narrower than int arrive as int.
    using S = std::conditional_t<(sizeof(Signed) < sizeof(int)), int, Signed>;
    using U = std::conditional_t<(sizeof(Unsigned) < sizeof(unsigned)), unsigned, Unsigned>;
    if (c.kind == 'd' || c.kind == 'i')
        AppendPrinted(out, SpecText(c), va_arg(*ap, S));
    else
        AppendPrinted(out, SpecText(c), va_arg(*ap, U));
}

void AppendNumber(std::string& out, const Conversion& c, std::va_list* ap) {
    const std::string& l = c.length;
    if (l == "hh" || l == "h" || l.empty())
        AppendInteger<int, unsigned>(out, c, ap);
    else if (l == "l")
        AppendInteger<long, unsigned long>(out, c, ap);
    else if (l == "ll" || l == "q")
        AppendInteger<long long, unsigned long long>(out, c, ap);
    else if (l == "j")
        AppendInteger<std::intmax_t, std::uintmax_t>(out, c, ap);
    else if (l == "z")
        AppendInteger<std::make_signed_t<std::size_t>, std::size_t>(out, c, ap);
    else
        AppendInteger<std::ptrdiff_t, std::make_unsigned_t<std::ptrdiff_t>>(out, c, ap);
}

// One conversion's text appended; `whole` when the format is the string
// alone.
void AppendConversion(std::string& out, const Conversion& c, std::va_list* ap, bool whole) {
    switch (c.kind) {
        case 's': {
            if (c.length == "l") {  // a wide text is no drawing's: as it is
                AppendPrinted(out, SpecText(c), va_arg(*ap, const wchar_t*));
                break;
            }
            const char* text = va_arg(*ap, const char*);
            if (!text) text = "(null)";
            const std::size_t bytes =
                c.precision >= 0 ? strnlen(text, static_cast<std::size_t>(c.precision)) : std::strlen(text);
            AppendValue(out, c, text, bytes, whole);
            break;
        }
        case 'c': {
            if (c.length == "l") {
                AppendPrinted(out, SpecText(c), va_arg(*ap, wint_t));
                break;
            }
            const char one = static_cast<char>(va_arg(*ap, int));
            AppendValue(out, c, &one, 1, false);
            break;
        }
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            AppendNumber(out, c, ap);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (c.length == "L")
                AppendPrinted(out, SpecText(c), va_arg(*ap, long double));
            else
                AppendPrinted(out, SpecText(c), va_arg(*ap, double));
            break;
        case 'p':
            AppendPrinted(out, SpecText(c), va_arg(*ap, void*));
            break;
        case 'n':
            va_arg(*ap, void*);
            break;
        default:  // no conversion: the text stands
            out += SpecText(c);
            break;
    }
}

// The message of `format` and the arguments `ap` holds.
std::string FormatMessage(const char* format, std::va_list* ap) {
    std::string out;
    const bool whole = std::strcmp(format, "%s") == 0;
    for (const char* p = format; *p;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out += p;
            break;
        }
        out.append(p, percent);
        p = percent + 1;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Conversion c;
        if (!ReadConversion(p, ap, c)) break;
        AppendConversion(out, c, ap, whole);
    }
    return out;
}

}  // namespace

int zcutPrintf(const char* format, ...) {
    if (!format) return RTERROR;
    std::va_list ap;
    va_start(ap, format);
    const std::string text = FormatMessage(format, &ap);
    va_end(ap);
    host::transcript().message(text);
    return RTNORM;
}
