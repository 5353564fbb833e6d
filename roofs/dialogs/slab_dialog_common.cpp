// The shared parts of the slab dialogs.
#include "roofs/dialogs/slab_dialog_common.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/module_state.h"
#include "core/geometry/geom_basic.h"
#include "core/hatch_dialogs.h"
#include "host/ui/resources.h"
#include "resources/velmresources.h"

// Sets each listed control's enabled state from the "make hatch" box and skips ids the dialog
// lacks. The box's own click handler does the same, but it only runs once the box is clicked.
void EnableSlabHatchControls(CDialog& dialog, const std::vector<int>& hatchControls) {
    const BOOL on = dialog.IsDlgButtonChecked(IDC_SLAB_MAKE_HATCH) ? TRUE : FALSE;
    for (int id : hatchControls)
        if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(on);
}

void WireSlabHatchGroup(CDialog& dialog, std::initializer_list<int> hatchControls) {
    dialog.HandleCommand(EN_CHANGE, IDC_SLAB_PATTERN, [&dialog] {
        std::string pattern;
        dialog.GetDlgItemText(IDC_SLAB_PATTERN, pattern);
        ShowPatternPreview(dialog, pattern);
    });
    auto picker = [&dialog] {
        std::string pattern;
        dialog.GetDlgItemText(IDC_SLAB_PATTERN, pattern);
        // If the picker is cancelled, the field and the picture stay as they were.
        if (!RunPatternPicker(pattern)) return;
        dialog.SetDlgItemText(IDC_SLAB_PATTERN, pattern);
        ShowPatternPreview(dialog, pattern);
    };
    dialog.HandleCommand(BN_CLICKED, IDC_SLAB_PATTERN_BUTTON, picker);
    dialog.HandleCommand(BN_CLICKED, IDC_SLAB_PREVIEW, picker);
    // The list's storage ends with this call but the handler runs later, so the ids are copied and
    // captured by value. The dialog is captured by reference, so it must outlive its handlers.
    std::vector<int> ids(hatchControls);
    dialog.HandleCommand(BN_CLICKED, IDC_SLAB_MAKE_HATCH, [&dialog, ids] {
        const BOOL on = dialog.IsDlgButtonChecked(IDC_SLAB_MAKE_HATCH) ? TRUE : FALSE;
        for (int id : ids)
            if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(on);
    });
}

INT_PTR RunModuleDialog(CDialog& dialog) {
    // The module's resources stay switched in for as long as `use` lives, which covers the whole
    // modal loop.
    CZcModuleResourceOverride use(VelmResourceHandle());
    return dialog.DoModal();
}

// Example: 100 percent is atan(1), which is 45 degrees.
double SlopePercentToDegrees(double percent) {
    return std::atan(percent / 100.0) * 180.0 / std::numbers::pi;
}

double SlopeDegreesToPercent(double degrees) {
    return std::tan(degrees * std::numbers::pi / 180.0) * 100.0;
}
