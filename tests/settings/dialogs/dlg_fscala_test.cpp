// Text typed into the print-scale factors: one rule over generated entries.
// A factor the dialog refuses keeps it open, is said once and stores
// nothing; one it takes is stored as the number typed, bit for bit.
#include "settings/dialogs/dlg_fscala.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/base/curve_approximation.h"
#include "host/ui/driver.h"
#include "host/ui/resources.h"
#include "resources/velmresources.h"
#include "tests/settings/drawing_fixture.h"

namespace {

// The eight factors that must be above zero; 1049, the curve
// approximation, at least a centimetre.
constexpr int kPositiveFields[] = {1049, 1050, 103, 104, 105, 106, 107, 110};
constexpr int kEntryOf[] = {0, 1, 4, 5, 6, 7, 8, 9};

// What a user may mean to be a factor, written out apart from the code:
// the whole text one decimal number (C locale), finite and within a
// drawing's 1e10, above zero, and for the curve approximation not below a
// centimetre of the drawing.
std::optional<double> Acceptable(const std::string& text, int field, double unitFactor) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == begin || *end != '\0') return std::nullopt;
    // strtod reads hexadecimal, endless and not-a-number texts too: no user
    // types those as a factor.
    for (const char* c = begin; *c; ++c)
        if (std::string("xXiInN").find(*c) != std::string::npos) return std::nullopt;
    if (!std::isfinite(v) || std::fabs(v) > 1e10 || !(v > 0.0)) return std::nullopt;
    if (field == 1049 && v < kMinCurveApproximationCm * unitFactor) return std::nullopt;
    return v;
}

std::vector<std::string> Texts() {
    std::vector<std::string> t = {"0",    "-0",    "0.0",  "-0.0", "1e-9",  "-1",  "-15", "1e300", "1e11",
                                  "1e10", "12abc", "0x10", "1,5",  " 7 ",   "0.5", "1",   "0.999", "15",
                                  "inf",  "nan",   "",     "abc",  "2.5e1", ".5",  "+3",  "1e-300"};
    // Numbers of every size and sign, written as a user might type them.
    std::mt19937 random(125);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0);
    for (int i = 0; i < 24; ++i) {
        double v = std::pow(10.0, exponent(random));
        if (random() % 3 == 0) v = -v;
        char text[64];
        std::snprintf(text, sizeof text, random() % 2 ? "%.6g" : "%.17g", v);
        t.emplace_back(text);
    }
    return t;
}

class ScaleFactorTyping : public DrawingSettings {
protected:
    void SetUp() override {
        DrawingSettings::SetUp();
        zcui::ResetUi();
        AfxSetResourceHandle(VelmResourceHandle());
    }
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        zcui::ResetUi();
        DrawingSettings::TearDown();
    }
    static AAR_FSCALA Scales() {
        VELM_FSCALA* f = OpenFScalaObject();
        AAR_FSCALA copy = f->scales;
        f->close();
        return copy;
    }
};

}  // namespace

TEST_F(ScaleFactorTyping,
       a_refused_factor_keeps_the_dialog_open_said_once_and_a_taken_one_is_stored_as_typed) {
    SetSettingInt(SetupVar::SFATSCALA, 50);
    const double unitFactor = SettingReal(SetupVar::SFTMTCM, 1.0);
    const AAR_FSCALA before = Scales();
    int refused = 0, taken = 0;
    for (std::size_t f = 0; f < std::size(kPositiveFields); ++f) {
        const int field = kPositiveFields[f];
        for (const std::string& text : Texts()) {
            for (bool enterFirst : {false, true}) {
                SCOPED_TRACE("edit " + std::to_string(field) + " \"" + text + "\"" +
                             (enterFirst ? ", Enter, OK" : ", OK"));
                const std::size_t messages = zcui::MessageBoxes().size();
                bool stayedOpen = false;
                CDlgFScala dlg;
                zcui::InstallDialogDriver(IDD_FSCALA, [&](zcui::DialogUser& u) {
                    u.Edit(field, text);
                    if (enterFirst) u.Key(field, VK_RETURN);
                    u.Ok();
                    stayedOpen = !u.Ended();
                    if (stayedOpen) u.Cancel();
                });
                dlg.DoModal();
                const std::size_t said = zcui::MessageBoxes().size() - messages;
                const std::optional<double> want = Acceptable(text, field, unitFactor);
                const AAR_FSCALA after = Scales();
                if (!want) {
                    ++refused;
                    EXPECT_TRUE(stayedOpen);
                    EXPECT_EQ(said, 1u);
                    EXPECT_EQ(after.records.size(), before.records.size());
                    for (std::size_t r = 0; r < after.records.size() && r < before.records.size(); ++r)
                        for (int i = 0; i < kScaleEntryCount; ++i)
                            EXPECT_EQ(std::bit_cast<std::uint64_t>(after.records[r].values[i]),
                                      std::bit_cast<std::uint64_t>(before.records[r].values[i]))
                                << "record " << r << " entry " << i;
                    continue;
                }
                ++taken;
                EXPECT_FALSE(stayedOpen);
                EXPECT_EQ(said, 0u);
                ASSERT_FALSE(after.records.empty());
                EXPECT_EQ(std::bit_cast<std::uint64_t>(after.records[0].values[kEntryOf[f]]),
                          std::bit_cast<std::uint64_t>(*want));
                // Put back for the next case.
                VELM_FSCALA* scales = OpenFScalaObject();
                scales->scales = before;
                scales->close();
            }
        }
    }
    // The sweep holds both kinds.
    EXPECT_GT(refused, 100);
    EXPECT_GT(taken, 50);
}

// In a drawing in metres a centimetre is 0.01 of a drawing unit: the bound
// follows the unit, so a curve approximation of 0.05 is taken there.
TEST_F(ScaleFactorTyping, the_smallest_curve_approximation_follows_the_drawing_unit) {
    SetSettingInt(SetupVar::SFATSCALA, 50);
    for (const double unit : {1.0, 0.01}) {
        SetSettingReal(SetupVar::SFTMTCM, unit);
        for (const char* text : {"0.05", "0.009", "1"}) {
            SCOPED_TRACE(std::string(text) + " at unit " + std::to_string(unit));
            bool stayedOpen = false;
            CDlgFScala dlg;
            zcui::InstallDialogDriver(IDD_FSCALA, [&](zcui::DialogUser& u) {
                u.Edit(1049, text);
                u.Ok();
                stayedOpen = !u.Ended();
                if (stayedOpen) u.Cancel();
            });
            dlg.DoModal();
            EXPECT_EQ(stayedOpen, std::atof(text) < MinCurveApproximation(unit));
        }
    }
    EXPECT_EQ(MinCurveApproximation(0.0), kMinCurveApproximationCm);
    EXPECT_EQ(MinCurveApproximation(std::nan("")), kMinCurveApproximationCm);
}
