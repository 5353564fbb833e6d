/*
 * Every check here comes down to NumberInRange for coordinates and angles, or to SizeInRange for
 * lengths, and ValueInRange chooses between them by NumberRange. The prompt wrappers arm
 * zcedInitGet again before each asking, since the host applies those bits and keywords to the next
 * request only. They loop until the status is not RTNORM or the value passes, printing the
 * module's out-of-range message each round. Dialog fields go through NumberField, which reads the
 * text only on saving, and CheckNumberField, which shows the message box and fails the exchange.
 */
#include "core/input_range.h"

#include <cmath>

#include "core/host_services.h"
#include "host/ads/adsent.h"
#include "host/ads/cmdline.h"
#include "host/ed/prompts.h"
#include "host/ui/msgbox.h"

namespace {

constexpr unsigned kOutOfRangeString = 1065;

}  // namespace

bool CoordinateInRange(double v) {
    return NumberInRange(v);
}

bool PointInRange(const Point3& p) {
    return CoordinateInRange(p.x) && CoordinateInRange(p.y) && CoordinateInRange(p.z);
}

bool PointInRange(const ads_point p) {
    return CoordinateInRange(p[X]) && CoordinateInRange(p[Y]) && CoordinateInRange(p[Z]);
}

// Inclusive at the limit; 0, -2 and NaN are refused.
bool SizeInRange(double v) {
    return std::isfinite(v) && v > 0.0 && v <= kInputLimit;
}

// Negative angles pass; only non-finite values and those beyond the limit fail.
bool AngleInRange(double v) {
    return CoordinateInRange(v);
}

bool ValueInRange(double v, NumberRange range) {
    switch (range) {
        case NumberRange::Size:
            return SizeInRange(v);
        case NumberRange::NotNegative:
            // 0 passes and -0.5 fails.
            return CoordinateInRange(v) && v >= 0.0;
        case NumberRange::Coordinate:
            break;
    }
    return CoordinateInRange(v);
}

std::optional<double> NumberFromText(const std::string& text, NumberRange range) {
    const std::optional<double> v = TypedNumber(text);
    // Both failures give nullopt alike, so the caller cannot tell a bad text from an out-of-range
    // number.
    if (!v || !ValueInRange(*v, range)) return std::nullopt;
    return v;
}

std::string OutOfRangeMessage() {
    std::string text;
    LoadModuleString(text, kOutOfRangeString);
    return text;
}

void ReportOutOfRange() {
    zcutPrintf("\n%s", OutOfRangeMessage().c_str());
}

int GetPointInRange(int initBits, const char* keywords, const ads_point base, const char* prompt,
                    ads_point result) {
    for (;;) {
        zcedInitGet(initBits, keywords);
        const int rc = zcedGetPoint(base, prompt, result);
        // Any other status (keyword, null answer, cancel, error) returns at once with result as
        // the host left it.
        if (rc != RTNORM || PointInRange(result)) return rc;
        ReportOutOfRange();
    }
}

namespace {

// Asks by `ask` until the answer passes `inRange` or is not a value.
template <class Ask, class Check>
int AskInRange(int initBits, const char* keywords, Ask ask, Check inRange) {
    // ask and inRange share result by reference, so the check reads what the host just wrote.
    for (;;) {
        zcedInitGet(initBits, keywords);
        const int rc = ask();
        if (rc != RTNORM || inRange()) return rc;
        ReportOutOfRange();
    }
}

}  // namespace

int GetDistInRange(int initBits, const char* keywords, const ads_point base, const char* prompt,
                   ads_real* result) {
    return AskInRange(
        initBits, keywords, [&] { return zcedGetDist(base, prompt, result); },
        [&] { return CoordinateInRange(*result); });
}

int GetRealInRange(int initBits, const char* keywords, const char* prompt, ads_real* result) {
    return AskInRange(
        initBits, keywords, [&] { return zcedGetReal(prompt, result); },
        [&] { return CoordinateInRange(*result); });
}

int GetAngleInRange(int initBits, const char* keywords, const ads_point base, const char* prompt,
                    ads_real* result) {
    return AskInRange(
        initBits, keywords, [&] { return zcedGetAngle(base, prompt, result); },
        [&] { return AngleInRange(*result); });
}

int GetCornerInRange(int initBits, const char* keywords, const ads_point base, const char* prompt,
                     ads_point result) {
    return AskInRange(
        initBits, keywords, [&] { return zcedGetCorner(base, prompt, result); },
        [&] { return PointInRange(result); });
}

bool NumberFieldInRange(std::optional<double> value, NumberRange range) {
    if (value && ValueInRange(*value, range)) return true;
    // nullopt means the text was no number and gets kInvalidValueMessage; a number out of range
    // gets the module's message.
    AfxMessageBox(value ? OutOfRangeMessage() : std::string(kInvalidValueMessage), MB_ICONEXCLAMATION);
    return false;
}

bool CheckNumberField(CDataExchange* dx, std::optional<double> value, bool size) {
    // On loading, or once an earlier field has failed, nothing is checked, so one bad field shows
    // one message.
    if (dx->m_bFailed || !dx->m_bSaveAndValidate) return !dx->m_bFailed;
    if (NumberFieldInRange(value, size ? NumberRange::Size : NumberRange::Coordinate)) return true;
    dx->Fail();
    return false;
}

bool NumbersInRange(std::initializer_list<std::optional<double>> values) {
    // Stops at the first bad value, so the user sees one message, for the earliest listed value.
    for (const std::optional<double>& v : values)
        if (!NumberFieldInRange(v, NumberRange::Coordinate)) return false;
    return true;
}

namespace {

// The member keeps its value when the field is refused.
void NumberField(CDataExchange* dx, int id, double& value, bool size) {
    if (!dx->m_bSaveAndValidate) return DDX_Text(dx, id, value);
    CWnd* field = dx->PrepareEditCtrl(id);
    if (!field) return;
    const std::optional<double> typed = FieldNumber(*field);
    // typed is read only after the check passed, which requires it to hold a value.
    if (CheckNumberField(dx, typed, size)) value = *typed;
}

}  // namespace

void DDX_Number(CDataExchange* dx, int id, double& value) {
    NumberField(dx, id, value, false);
}

void DDX_Size(CDataExchange* dx, int id, double& value) {
    NumberField(dx, id, value, true);
}

void DDV_SymbolName(CDataExchange* dx, const std::string& name) {
    // Nothing is checked on loading or after an earlier field failed.
    if (!dx || !dx->m_bSaveAndValidate || dx->m_bFailed) return;
    if (zcdbSNValid(name.c_str(), 0) == RTNORM) return;
    AfxMessageBox("Nazwa warstwy nie jest prawidłowa", MB_ICONERROR);
    dx->Fail();
}

int GetSizeInRange(int initBits, const char* keywords, const ads_point base, const char* prompt,
                   ads_real* result) {
    for (;;) {
        zcedInitGet(initBits, keywords);
        const int rc = zcedGetDist(base, prompt, result);
        // Unlike GetDistInRange, a zero or negative distance is asked again.
        if (rc != RTNORM || SizeInRange(*result)) return rc;
        ReportOutOfRange();
    }
}

PointAnswer PointInputPortInRange::GetPoint(const Point3* base, const std::string& prompt,
                                            const std::string& keywords, bool noNull) {
    for (;;) {
        PointAnswer answer = HostPointInputPort::GetPoint(base, prompt, keywords, noNull);
        // Only a point answer is checked; keywords, null answers and cancels pass through.
        if (answer.kind != PointAnswer::Kind::Point || PointInRange(answer.point)) return answer;
        ReportOutOfRange();
    }
}
