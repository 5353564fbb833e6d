// Dialogs and data exchange: see dialog.h.  Numbers are read and written with
// a '.' whatever the locale; a numeric field must hold one number and nothing
// else (blanks around it allowed).
#include "host/ui/dialog.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include "host/ui/driver.h"
#include "host/ui/msgbox.h"
#include "host/ui/uitext.h"
#include "host/win/textutil.h"

// ---------------------------------------------------------------- controls

std::unique_ptr<CWnd> MakeControl(ControlKind kind) {
    // Maps a template's control kind to a new control object that has no window yet; the caller
    // creates the window. A kind outside the listed cases falls through to a plain CWnd, so every
    // template entry yields some window.
    switch (kind) {
        case ControlKind::Static:
            return std::make_unique<CStatic>();
        case ControlKind::Button:
            return std::make_unique<CButton>();
        case ControlKind::Edit:
            return std::make_unique<CEdit>();
        case ControlKind::ListBox:
            return std::make_unique<CListBox>();
        case ControlKind::ComboBox:
            return std::make_unique<CComboBox>();
        case ControlKind::ListView:
            return std::make_unique<CListCtrl>();
        case ControlKind::TreeView:
            return std::make_unique<CTreeCtrl>();
        case ControlKind::Slider:
            return std::make_unique<CSliderCtrl>();
        case ControlKind::ScrollBar:
            return std::make_unique<CScrollBar>();
        case ControlKind::Header:
            return std::make_unique<CHeaderCtrl>();
    }
    // Reached only for a kind value none of the cases name; the plain CWnd still gets its template
    // id, style and text when created.
    return std::make_unique<CWnd>();
}

// ---------------------------------------------------------------- dialog

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}

CDialog::~CDialog() = default;

// Runs the dialog to its end and returns the result given to EndDialog, or IDCANCEL if none was
// given. It returns -1 without making a window when the dialog already has one or its template id
// is unknown.
INT_PTR CDialog::DoModal() {
    if (m_hWnd) return -1;
    const DialogTemplate* t = FindDialogTemplate(templateId_);
    if (!t) {
        zcui::RecordDriverError(zcui::Format("dialog %u has no template", templateId_));
        return -1;
    }
    // Set before creation so that an EndDialog called from OnInitDialog is recorded against a
    // modal dialog and its result is kept.
    modal_ = true, ended_ = false, result_ = IDCANCEL;
    CreateFromTemplate(*t, m_pParentWnd, false);
    // If initialisation already ended the dialog, or creation left no window, the driver loop is
    // skipped and result_ is returned as it stands.
    if (!ended_ && m_hWnd) zcui::DriveModal(*this);
    int result = result_;
    // The base DestroyWindow is called directly, so the modeless unregistering in
    // CDialog::DestroyWindow never runs for a modal dialog.
    CWnd::DestroyWindow();
    modal_ = false;
    zcui::RecordDialog(templateId_, result);
    return result;
}

// Modeless creation: it takes the new template id and parent and returns FALSE if a window exists,
// the template is missing or creation fails. On success the dialog is registered with the driver,
// and only CDialog::DestroyWindow removes it again.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (m_hWnd) return FALSE;
    templateId_ = templateId;
    m_pParentWnd = parent;
    const DialogTemplate* t = FindDialogTemplate(templateId_);
    if (!t) {
        zcui::RecordDriverError(zcui::Format("dialog %u has no template", templateId_));
        return FALSE;
    }
    modal_ = false, ended_ = false, result_ = IDCANCEL;
    if (!CreateFromTemplate(*t, parent, false)) return FALSE;
    zcui::RegisterModeless(*this);
    return TRUE;
}

// Unregisters only a modeless dialog; a modal one is torn down by DoModal.
BOOL CDialog::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    if (!modal_) zcui::UnregisterModeless(*this);
    return CWnd::DestroyWindow();
}

// Creation runs in a fixed order: the mapped frame, then each control in template order, then
// WM_INITDIALOG, then focus. With child set the frame is a WS_CHILD window under parent; otherwise
// it is a popup with no parent window.
BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* parent, bool child) {
    CRect r(0, 0, t.width, t.height);
    MapDialogRect(&r);
    // A private font is made only when the template asks for something other than 8 points in the
    // default face. CreatePointFont takes tenths of a point, so 9 points becomes 90.
    if (t.fontPoints != 8 || t.fontFace != DialogFont()->Face()) {
        ownFont_ = std::make_unique<CFont>();
        ownFont_->CreatePointFont(t.fontPoints * 10, t.fontFace.c_str());
        font_ = ownFont_.get();
    }
    CreateChildWindow((child ? WS_CHILD : WS_POPUP) | WS_VISIBLE | t.style, r, child ? parent : nullptr, 0,
                      t.caption);
    exStyle_ = t.exStyle;
    // A top-level dialog's rectangle is the template size in pixels, placed at 0,0.
    if (!child) rect_ = r;
    ReserveChildren(t.controls.size());
    for (const ControlTemplate& c : t.controls) {
        std::unique_ptr<CWnd> ctl = MakeControl(c.kind);
        CRect cr = c.rect;
        MapDialogRect(&cr);
        CWnd* raw = ctl.get();
        raw->stock_ = true;
        owned_.push_back(std::move(ctl));  // CreateChildWindow attaches it, in order
        raw->CreateChildWindow(c.style, cr, this, static_cast<UINT>(c.id), c.text);
        raw->exStyle_ = c.exStyle;
        // For a bitmap static, the template text names the bitmap resource to load rather than a
        // caption.
        if (c.kind == ControlKind::Static && (c.style & SS_TYPEMASK) == SS_BITMAP)
            static_cast<CStatic*>(raw)->SetBitmap(LoadBitmapResource(c.text));
        // Each default push button overwrites defId_, so the last one in template order is the
        // button Return clicks.
        if (c.kind == ControlKind::Button && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            defId_ = static_cast<UINT>(c.id);
    }
    // A non-zero answer from OnInitDialog asks for focus on the first tab stop. The checks cover a
    // handler that destroyed the window or ended the dialog, and a child dialog never takes focus
    // here.
    BOOL focusDefault = static_cast<BOOL>(SendMessage(WM_INITDIALOG));
    if (m_hWnd && !ended_ && focusDefault && !child) {
        if (CWnd* first = GetNextDlgTabItem(nullptr)) GotoDlgCtrl(first);
    }
    if (m_hWnd) PaintInvalidated();
    return m_hWnd != nullptr;
}

// The default initialisation loads the members into the controls; returning TRUE lets
// CreateFromTemplate focus the first tab stop.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// On a failed check, UpdateData has already shown the message and focused the control, so the
// dialog stays open.
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Runs DoDataExchange in one direction: save TRUE reads the controls into members with checks,
// FALSE writes the members into the controls. On failure the last control prepared, if still live,
// gets focus, and an edit has all its text selected so the user can retype it.
BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    if (dx.m_bFailed) {
        if (dx.m_pLastControl && CWnd::IsLive(dx.m_pLastControl)) {
            GotoDlgCtrl(dx.m_pLastControl);
            if (auto* e = dynamic_cast<CEdit*>(dx.m_pLastControl)) e->SetSel(0, -1);
        }
        return FALSE;
    }
    return TRUE;
}

// It records the outcome and destroys nothing; a modeless dialog is only hidden and keeps its
// window until DestroyWindow.
void CDialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (!modal_ && m_hWnd) ShowWindow(SW_HIDE);
}

// Null or dead controls are ignored, and an edit's text is selected only if SetFocus actually
// moved focus to it.
void CDialog::GotoDlgCtrl(CWnd* ctl) {
    if (!ctl || !CWnd::IsLive(ctl)) return;
    ctl->SetFocus();
    if (GetFocus() == ctl)
        if (auto* e = dynamic_cast<CEdit*>(ctl)) e->SetSel(0, -1);
}

// A focus outside this dialog's direct children counts as none, so the search starts as for the
// first tab stop.
void CDialog::NextDlgCtrl() {
    CWnd* focus = GetFocus();
    if (CWnd* next = GetNextDlgTabItem(focus && focus->GetParent() == this ? focus : nullptr))
        GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() {
    CWnd* focus = GetFocus();
    if (CWnd* prev = GetNextDlgTabItem(focus && focus->GetParent() == this ? focus : nullptr, TRUE))
        GotoDlgCtrl(prev);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    return DialogKey(msg);
}

// Only key-down messages for Tab, Escape and Return are handled. TRUE means the key was used;
// FALSE leaves every other message and key to normal handling.
BOOL CDialog::DialogKey(MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    CWnd* focus = GetFocus();
    switch (msg->wParam) {
        case VK_TAB:
            // GetKeyState is negative while Shift is held, so Shift+Tab moves backward.
            if (GetKeyState(VK_SHIFT) < 0)
                PrevDlgCtrl();
            else
                NextDlgCtrl();
            return TRUE;
        case VK_ESCAPE:
            // Escape acts as a click on IDCANCEL through OnCommand, whether or not such a button
            // exists.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        case VK_RETURN: {
            // A multi-line edit with ES_WANTRETURN keeps Return for a new line.
            if (auto* e = dynamic_cast<CEdit*>(focus);
                e && (e->GetStyle() & ES_MULTILINE) && (e->GetStyle() & ES_WANTRETURN))
                return FALSE;
            // A focused push button takes Return as its own click, ahead of the default button.
            if (auto* b = dynamic_cast<CButton*>(focus);
                b && (b->ButtonType() == BS_PUSHBUTTON || b->ButtonType() == BS_DEFPUSHBUTTON)) {
                b->UserClick();
                return TRUE;
            }
            CWnd* def = GetDlgItem(static_cast<int>(defId_));
            if (def && !def->IsWindowEnabled()) return TRUE;  // a disabled default button: nothing
            // Otherwise the default id is clicked through WM_COMMAND. If no control has that id,
            // lParam is null, but the command is still sent.
            SendMessage(WM_COMMAND, MAKEWPARAM(defId_, BN_CLICKED), reinterpret_cast<LPARAM>(def));
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// A command the base handling takes ends here; otherwise only BN_CLICKED from IDOK or IDCANCEL
// reaches OnOK or OnCancel.
BOOL CDialog::OnCommand(WPARAM wp, LPARAM lp) {
    if (CWnd::OnCommand(wp, lp)) return TRUE;
    if (HIWORD(wp) != BN_CLICKED) return FALSE;
    if (LOWORD(wp) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wp) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // OnInitDialog's BOOL becomes the message result that CreateFromTemplate reads as the focus
    // request.
    if (msg == WM_INITDIALOG) return OnInitDialog();
    if (msg == WM_NEXTDLGCTL) {
        // A non-zero lp means wp is the control to focus; otherwise wp 0 moves forward and any
        // other wp moves backward.
        if (lp)
            GotoDlgCtrl(reinterpret_cast<CWnd*>(wp));
        else if (wp == 0)
            NextDlgCtrl();
        else
            PrevDlgCtrl();
        return 0;
    }
    return CWnd::WindowProc(msg, wp, lp);
}

// ---------------------------------------------------------------- exchange

CWnd* CDataExchange::PrepareCtrl(int id) {
    // After the first failure every later step is skipped, so m_pLastControl stays on the control
    // that failed.
    if (m_bFailed) return nullptr;
    CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    // A missing id is recorded as a driver error and fails the exchange without showing the user a
    // message.
    if (!c) {
        zcui::RecordDriverError(zcui::Format("data exchange: the dialog has no control %d", id));
        m_bFailed = true;
        return nullptr;
    }
    // Remembered for focusing after a failure, and for DDV_MaxChars, which acts on the control of
    // the DDX call just before it.
    m_pLastControl = c;
    m_bEditLastControl = false;
    return c;
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
    CWnd* c = PrepareCtrl(id);
    if (c) m_bEditLastControl = true;
    return c;
}

void CDataExchange::Fail() {
    m_bFailed = true;
}

namespace {

// Shows the message first, then marks the failure that UpdateData acts on.
void Refuse(CDataExchange* dx, const std::string& message) {
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
}

// Writing shows the value in decimal. Reading parses the whole text as a long long and checks it
// against min and max before narrowing, so 70000 typed for a short is refused with a message
// naming -32768 and 32767.
template <class T>
void IntegerText(CDataExchange* dx, int id, T& value, long long min, long long max) {
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c) return;
    if (!dx->m_bSaveAndValidate) {
        c->SetWindowText(std::to_string(value));
        return;
    }
    // The whole text must be the number: "12abc" is not 12 nor "0x10" 16.
    const std::optional<long long> typed = host::parseInteger(c->GetWindowText());
    if (!typed) return Refuse(dx, zcui::kEnterInteger);
    const long long v = *typed;
    // The check comes before the cast, so the cast only ever sees values that fit T; for UINT, a
    // typed -1 is refused rather than wrapped.
    if (v < min || v > max)
        return Refuse(dx, zcui::Format(zcui::kIntegerRange, static_cast<long>(min), static_cast<long>(max)));
    value = static_cast<T>(v);
}

// %.*g keeps at most `digits` significant digits and drops trailing zeros, so 2.50 with 6 digits
// shows as "2.5" and 1e20 as "1e+20".
std::string FormatReal(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

// A value shown is read back as it was given while its text stands (the
// text shows it rounded); a typed "-0" is 0.
template <class T>
void RealText(CDataExchange* dx, int id, T& value, int digits) {
    // Writing gives an edit both the exact value and its rounded text. Reading returns the exact
    // value while ShownNumber still holds it, so 1/3 shown as "0.333333" comes back as 1/3; only a
    // changed text is parsed.
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c) return;
    auto* edit = dynamic_cast<CEdit*>(c);
    if (!dx->m_bSaveAndValidate) {
        if (edit)
            edit->SetNumberText(value, FormatReal(value, digits));
        else
            c->SetWindowText(FormatReal(value, digits));
        return;
    }
    if (const std::optional<double> shown = edit ? edit->ShownNumber() : std::nullopt) {
        value = static_cast<T>(*shown);
        return;
    }
    const std::optional<double> typed = host::parseDouble(c->GetWindowText());
    if (!typed) return Refuse(dx, zcui::kEnterNumber);
    // -0.0 compares equal to 0.0, so a negative zero is stored as T(0).
    value = *typed == 0.0 ? T(0) : static_cast<T>(*typed);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& v) {
    IntegerText(dx, id, v, INT_MIN, INT_MAX);
}
void DDX_Text(CDataExchange* dx, int id, short& v) {
    IntegerText(dx, id, v, SHRT_MIN, SHRT_MAX);
}
void DDX_Text(CDataExchange* dx, int id, long& v) {
    IntegerText(dx, id, v, INT_MIN, INT_MAX);
}
void DDX_Text(CDataExchange* dx, int id, UINT& v) {
    IntegerText(dx, id, v, 0, UINT_MAX);
}
// 15 and 6 digits match DBL_DIG and FLT_DIG, the digits each type keeps through a decimal round
// trip.
void DDX_Text(CDataExchange* dx, int id, double& v) {
    RealText(dx, id, v, 15);
}
void DDX_Text(CDataExchange* dx, int id, float& v) {
    RealText(dx, id, v, 6);
}

// The text is copied as it stands, with no trimming or length check; DDV_MaxChars after this call
// sets a limit.
void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c) return;
    if (dx->m_bSaveAndValidate)
        value = c->GetWindowText();
    else
        c->SetWindowText(value);
}

namespace {

// Looks up the control, then checks its class. A mismatch is a driver error that fails the
// exchange and returns null, so callers just return.
template <class T>
T* Prepare(CDataExchange* dx, int id, const char* kind) {
    CWnd* c = dx->PrepareCtrl(id);
    if (!c) return nullptr;
    auto* t = dynamic_cast<T*>(c);
    if (!t) {
        zcui::RecordDriverError(
            zcui::Format("data exchange: control %d is a %s, not a %s", id, c->KindName(), kind));
        dx->Fail();
    }
    return t;
}

}  // namespace

// The check state is passed through unchanged, including BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    auto* b = Prepare<CButton>(dx, id, "button");
    if (!b) return;
    if (dx->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

// The value is an index among the radio buttons of the named button's group, counted from that
// button and skipping group members that are not radios. For radios A, B, C named by A, with B
// checked, reading gives 1. Reading gives -1 when none is checked and the last index when several
// are. Writing checks only the radio at index value, so -1 or an index past the end clears them
// all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    auto* first = Prepare<CButton>(dx, id, "radio button");
    if (!first || !first->GetParent()) return;
    std::vector<CButton*> radios;
    for (CWnd* w : first->GetParent()->GroupOf(first))
        if (auto* b = dynamic_cast<CButton*>(w); b && b->IsRadioKind()) radios.push_back(b);
    // The group starts at the named button.
    auto at = std::find(radios.begin(), radios.end(), first);
    // If the named button is not a radio kind, find returns end and the list empties: reading
    // gives -1 and writing changes nothing.
    radios.erase(radios.begin(), at);
    if (dx->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < radios.size(); ++i)
            if (radios[i]->GetCheck() == BST_CHECKED) value = static_cast<int>(i);
    } else {
        for (size_t i = 0; i < radios.size(); ++i)
            radios[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value) {
    auto* l = Prepare<CListBox>(dx, id, "list box");
    if (!l) return;
    if (dx->m_bSaveAndValidate) {
        int i = l->GetCurSel();
        // GetText fills value itself, and the comma expression then yields it.
        value = i >= 0 ? (l->GetText(i, value), value) : std::string();
    } else if (l->SelectString(-1, value) < 0) {
        l->SetCurSel(-1);
    }
}

void DDX_LBStringExact(CDataExchange* dx, int id, std::string& value) {
    auto* l = Prepare<CListBox>(dx, id, "list box");
    if (!l) return;
    if (dx->m_bSaveAndValidate) {
        int i = l->GetCurSel();
        value = i >= 0 ? (l->GetText(i, value), value) : std::string();
    } else {
        l->SetCurSel(l->FindStringExact(-1, value));
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    auto* l = Prepare<CListBox>(dx, id, "list box");
    if (!l) return;
    if (dx->m_bSaveAndValidate)
        index = l->GetCurSel();
    else
        l->SetCurSel(index);
}

// Reading takes the window text, so a combo with an edit yields what was typed rather than a row.
// When writing finds no row, a combo with an edit shows the value as text; a drop-down list only
// loses its selection.
void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    auto* c = Prepare<CComboBox>(dx, id, "combo box");
    if (!c) return;
    if (dx->m_bSaveAndValidate) {
        value = c->GetWindowText();
    } else if (c->SelectString(-1, value) < 0) {
        c->SetCurSel(-1);
        if (c->HasEdit()) c->SetWindowText(value);
    }
}

void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value) {
    auto* c = Prepare<CComboBox>(dx, id, "combo box");
    if (!c) return;
    if (dx->m_bSaveAndValidate) {
        value = c->GetWindowText();
    } else {
        int i = c->FindStringExact(-1, value);
        c->SetCurSel(i);
        if (i < 0 && c->HasEdit()) c->SetWindowText(value);
    }
}

// A selection index of -1 stands for no row on both sides.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    auto* c = Prepare<CComboBox>(dx, id, "combo box");
    if (!c) return;
    if (dx->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
    auto* s = Prepare<CSliderCtrl>(dx, id, "slider");
    if (!s) return;
    if (dx->m_bSaveAndValidate)
        value = s->GetPos();
    else
        s->SetPos(value);
}

// The object is bound to the dialog's item only while it has no window, so repeated UpdateData
// calls skip it. A failed bind fails the exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (dx->m_bFailed || control.GetSafeHwnd()) return;
    if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd)) {
        zcui::RecordDriverError(zcui::Format("data exchange: cannot bind control %d", id));
        dx->Fail();
    }
}

// Must follow its control's DDX call, since it acts on m_pLastControl. Writing sets that edit's or
// combo's limit. Reading counts code points, not bytes, so a two-byte UTF-8 letter counts as one.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars) {
    if (dx->m_bFailed) return;
    if (!dx->m_bSaveAndValidate) {
        if (auto* e = dynamic_cast<CEdit*>(dx->m_pLastControl))
            e->LimitText(maxChars);
        else if (auto* c = dynamic_cast<CComboBox*>(dx->m_pLastControl))
            c->LimitText(maxChars);
        return;
    }
    if (zcui::CodePointCount(value) > maxChars) Refuse(dx, zcui::Format(zcui::kMaxChars, maxChars));
}

namespace {

// Ranges are checked only when reading and only after an exchange that has not failed, because the
// value is not read from the control otherwise.
void IntegerRange(CDataExchange* dx, long long v, long long min, long long max) {
    if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
    if (v < min || v > max)
        Refuse(dx, zcui::Format(zcui::kIntegerRange, static_cast<long>(min), static_cast<long>(max)));
}

void RealRange(CDataExchange* dx, double v, double min, double max) {
    if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
    if (v < min || v > max) Refuse(dx, zcui::Format(zcui::kNumberRange, min, max));
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* dx, int v, int min, int max) {
    IntegerRange(dx, v, min, max);
}
void DDV_MinMaxShort(CDataExchange* dx, short v, short min, short max) {
    IntegerRange(dx, v, min, max);
}
void DDV_MinMaxLong(CDataExchange* dx, long v, long min, long max) {
    IntegerRange(dx, v, min, max);
}
// UINT converts exactly to long long, so the bounds 0 to UINT_MAX compare without wrapping.
void DDV_MinMaxUInt(CDataExchange* dx, UINT v, UINT min, UINT max) {
    IntegerRange(dx, v, min, max);
}
void DDV_MinMaxDouble(CDataExchange* dx, double v, double min, double max) {
    RealRange(dx, v, min, max);
}
void DDV_MinMaxFloat(CDataExchange* dx, float v, float min, float max) {
    RealRange(dx, v, min, max);
}
