// Every dialog the module's commands open, confirmed at once with OK, closes
// with OK and says nothing: what the dialog showed is taken as it is. A rule
// about what the user types into a field (a number above 0, a whole number)
// must never hold back a field nobody typed into, and every number a
// dialog showed is stored back bit for bit (with the drawing's values, and
// with values that survive no rounding or conversion there and back). The
// walk opens each dialog by the lines of dialog_runs.h on a fresh copy of
// the house and presses OK the moment it opens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/ed/cmdproc.h"
#include "host/ed/inputqueue.h"
#include "host/ui/driver.h"
#include "host/ui/resources.h"
#include "settings/dialogs/dlg_layerc.h"
#include "store/fscala.h"
#include "store/settings_store.h"
#include "tests/module/dialog_runs.h"
#include "tests/module/house_fixture.h"

namespace {

struct OkWalk {
    std::map<UINT, int> opened;              // dialog id, how often
    std::map<UINT, std::string> stayedOpen;  // id, the run that opened it
    std::map<UINT, std::string> spoke;       // id, what its OK said
    std::string run;                         // the run going on

    void Drive(zcui::DialogUser& user) {
        ++opened[user.Id()];
        if (user.Id() == kWallPalette) return;  // modeless: no OK, driven by its Apply
        const std::size_t before = zcui::MessageBoxes().size();
        user.Ok();
        // The host's file dialog asks for a name where the command proposes
        // none, and whether to replace a file that is there (no, unless
        // answered): questions of its own, no field rule of the module's.
        if (user.Id() == zcui::kFileDialogId) {
            if (!user.Ended()) user.Cancel();
            return;
        }
        for (std::size_t i = before; i < zcui::MessageBoxes().size(); ++i)
            spoke[user.Id()] += "\n  " + run + ": " + zcui::MessageBoxes()[i].text;
        if (!user.Ended()) {
            stayedOpen[user.Id()] = run;
            user.Cancel();
        }
    }
};

class DialogsOk : public HouseTest {
protected:
    void SetUp() override {
        HouseTest::SetUp();
        ASSERT_EQ(drawHouse(), RTNORM) << transcript();
        m_house = saveDrawing("house.dxf");
    }

    void runOnHouse(const std::vector<std::string>& lines) {
        reopen(m_house);
        runLines(lines);
    }
    static void runLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) push(line);
        host::processInput();
        host::currentInput().clear();
    }

    // Every run on a fresh copy of `house`, the walls' palette cancelled or
    // applied as it stands; the numbers the drawing kept that a run changed,
    // run by run (where the drawing holds them before and after).
    std::string walkComparingNumbers(OkWalk& walk, const std::string& house, bool applyPalette);

    std::string m_house;
};

// The runs of dialog_runs.h and those that open the dialogs reached from a
// button of another dialog, or after a pick.
std::vector<WalkRun> AllDialogRuns() {
    std::vector<WalkRun> runs = DialogOpeningRuns();
    runs.push_back({{"!dialog 143 select 1001 0 click 1053 cancel", "VELMDEFROOMD"}});
    runs.push_back({{"!dialog 143 select 1001 0 click 1053 cancel",
                     "!dialog 137 select 1001 0 click 1053 cancel", "VELMDEFROOMD"}});
    runs.push_back(
        {{"!dialog file edit 1152 \"F1.txt\" ok", "!dialog 197 click 1374 cancel", "VELMTIPOF", ""}});
    runs.push_back({{"!dialog 152 click 6 click 4", "VELMFSLAB"}});
    runs.push_back({{"!dialog 1016 page 0 click 107 click 1341 cancel", "VELMOPTIONS"}});
    runs.push_back({{"!dialog 214 select 1107 0 click 1112 cancel", "VELMCATBLOCK"}});
    runs.push_back({{"VELMPARAMAPPLY", "!pick 200,15"}});
    runs.push_back({{"VELMINFOUNIT", "300,200"}});
    runs.push_back({{"VELMDV", "Opcje"}});
    runs.push_back({{"CMD_ADD_S", "1", "1", "P1", "Drzwi"}});
    runs.push_back({{"VELMSETVAR", "SQPAV", "300", "VELMWALLD", "1000,1000", "1200,1000", "", "VELMSETVAR",
                     "SQPAV", "0", "VELMFLOORTRANS", ""}});
    return runs;
}

TEST_F(DialogsOk, every_dialog_confirmed_at_once_closes_with_ok_and_says_nothing) {
    OkWalk walk;
    zcui::InstallFallbackDialogDriver([&walk](zcui::DialogUser& user) { walk.Drive(user); });
    // The values as a new drawing has them: a default shown converted (an
    // angle in degrees) must come back as it was too.
    const std::string changed = walkComparingNumbers(walk, m_house, false);
    // The layer catalogue is a LISP function's; its line type and line
    // weight pickers open from its buttons.
    for (const char* line : {"", "133 select 1001 1 click 9 click 10 cancel"}) {
        walk.run = "(c:ddlcolor)";
        reopen(m_house);
        if (*line) {
            ASSERT_TRUE(zcui::QueueDialogScript(line));
        }
        ddlcolor();
    }
    zcui::InstallFallbackDialogDriver(nullptr);

    std::string open;
    for (const auto& [id, where] : walk.stayedOpen)
        open += "\n  okno " + std::to_string(id) + " (" + where + ")";
    EXPECT_EQ(open, "") << "dialogs that OK did not close";
    std::string said;
    for (const auto& [id, what] : walk.spoke) said += "\nokno " + std::to_string(id) + ":" + what;
    EXPECT_EQ(said, "") << "dialogs whose OK said something";
    EXPECT_EQ(changed, "") << "numbers a dialog confirmed at once changed";

    // Every dialog of the module is opened (a sheet's pages with their
    // sheet), but those no command opens on this drawing without a choice
    // made in it first.
    std::set<UINT> reached;
    for (const auto& [id, n] : walk.opened) reached.insert(id);
    for (HINSTANCE module : zcuiRegisteredResources())
        for (const auto& [sheet, pages] : module->sheets)
            if (reached.count(sheet)) reached.insert(pages.begin(), pages.end());
    std::string unreached;
    for (HINSTANCE module : zcuiRegisteredResources()) {
        if (module == zcuiHostResources()) continue;
        for (const auto& [id, tpl] : module->dialogs)
            if (!reached.count(id)) unreached += " " + std::to_string(id);
    }
    EXPECT_EQ(unreached, "") << "dialogs the walk did not open";
}

// Every real number the drawing keeps, as the DXF text writes it (the
// shortest text that reads back to the same double, so equal texts are
// equal bits), by where it is kept: the object's handle (a header
// variable's name), its group code and the how-manieth of that code it is.
std::map<std::string, std::string> RealsByPlace(const std::string& dxf) {
    std::map<std::string, std::string> reals;
    std::map<int, int> seen;
    std::string owner;
    std::istringstream in(dxf);
    std::string codeLine, value;
    while (std::getline(in, codeLine) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        const int code = std::atoi(codeLine.c_str());
        // The drawing's extents follow what a command drew, not a field.
        if (code == 9 && value.compare(0, 4, "$EXT") == 0) {
            owner.clear();
            continue;
        }
        if (code == 0 || code == 9 || code == 5 || code == 105) {
            if (code != 0) owner = value;
            if (code == 0) owner.clear();
            seen.clear();
            continue;
        }
        const bool real = (code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
                          (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059);
        if (!real || owner.empty()) continue;
        const int n = seen[code]++;
        reals[owner + " " + std::to_string(code) + "#" + std::to_string(n)] = value;
    }
    return reals;
}

// A value a few steps off `v` (0 stays 0) that comes back changed from
// what a field could do to it: shown with fifteen digits and read back, or
// turned into degrees and back, or into radians and back.
double Awkward(double v) {
    if (v == 0.0 || !std::isfinite(v)) return v;
    double c = v;
    for (int step = 0; step < 64; ++step) {
        c = std::nextafter(c, v > 0 ? HUGE_VAL : -HUGE_VAL);
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", c);
        const double degrees = c * 180.0 / std::numbers::pi, radians = c * std::numbers::pi / 180.0;
        if (std::strtod(text, nullptr) != c && degrees * std::numbers::pi / 180.0 != c &&
            radians * 180.0 / std::numbers::pi != c)
            return c;
    }
    return c;
}

// Each real settings variable and print-scale factor made awkward: a
// value a field shows rounded, or converted, and reads back from its text
// comes back changed.
void NudgeStoredReals() {
    VELM_SETUP* setup = OpenSetupObject(false);
    ASSERT_NE(setup, nullptr);
    for (int i = 0; i < kSetupVarCount; ++i) {
        double v = 0.0;
        if (setup->getReal(i, v) && v != 0.0 && std::isfinite(v)) setup->setReal(i, Awkward(v));
    }
    setup->close();
    VELM_FSCALA* scales = OpenFScalaObject();
    ASSERT_NE(scales, nullptr);
    for (AA_FSCALA& record : scales->scales.records)
        for (double& v : record.values) v = Awkward(v);
    scales->close();
}

std::string DialogsOk::walkComparingNumbers(OkWalk& walk, const std::string& house, bool applyPalette) {
    std::string changed;
    for (const WalkRun& run : AllDialogRuns()) {
        walk.run = run.lines.back();
        reopen(house);
        const std::map<std::string, std::string> before = RealsByPlace(drawingText());
        runLines(run.lines);
        if (zcui::FindModeless(kWallPalette)) {
            ++walk.opened[kWallPalette];
            zcui::DriveModeless(kWallPalette, [applyPalette](zcui::DialogUser& user) {
                if (applyPalette) user.Click(kWallPaletteApply);
                user.Cancel();
            });
            runLines(run.afterPalette);
        }
        for (const auto& [place, after] : RealsByPlace(drawingText())) {
            const auto was = before.find(place);
            if (was != before.end() && was->second != after)
                changed += "\n  " + walk.run + ": " + place + " " + was->second + " -> " + after;
        }
    }
    return changed;
}

// Every dialog confirmed at once stores what it showed as it was read:
// no number a field showed comes back as its rounded text, or converted
// there and back. Each run's drawing is compared with the one it opened,
// number by number, where both hold the number.
TEST_F(DialogsOk, every_dialog_confirmed_at_once_stores_each_number_bit_for_bit) {
    reopen(m_house);
    NudgeStoredReals();
    const std::string nudged = saveDrawing("nudged.dxf");
    OkWalk walk;
    zcui::InstallFallbackDialogDriver([&walk](zcui::DialogUser& user) { walk.Drive(user); });
    const std::string changed = walkComparingNumbers(walk, nudged, true);
    zcui::InstallFallbackDialogDriver(nullptr);
    EXPECT_EQ(changed, "") << "numbers a dialog confirmed at once changed";
}

}  // namespace
