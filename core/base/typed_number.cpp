/*
 * Reads field text as numbers through the host's parsers, folding a negative zero to 0 and
 * preferring a numeric edit's exactly shown value to its rounded text.
 */
#include "core/base/typed_number.h"

#include "host/ui/controls.h"
#include "host/win/textutil.h"

std::optional<double> TypedNumber(std::string_view text) {
    std::optional<double> v = host::parseDouble(text);
    if (v && *v == 0.0) v = 0.0;
    return v;
}

std::optional<long long> TypedInteger(std::string_view text) {
    return host::parseInteger(text);
}

std::optional<double> FieldNumber(const CWnd& field) {
    if (const auto* edit = dynamic_cast<const CEdit*>(&field))
        if (std::optional<double> shown = edit->ShownNumber()) return shown;
    return TypedNumber(field.GetWindowText());
}
