// Modal dialogs driven as a user would: data exchange both ways, refused
// numbers keeping the dialog open, radio groups, three-state boxes, message
// boxes, the textual driver grammar, and the host's colour dialog.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "host/ads/transcript.h"
#include "host/harness/harness.h"
#include "host/ui/hostdialogs.h"
#include "host/ui/msgbox.h"
#include "tests/host/ui/ui_fixture.h"

namespace {

// Dialog 500 with one member per kind of control, tied to controls 1001–1021 by DoDataExchange;
// the tests below drive it through scripts, installed drivers or no driver at all, which closes it
// with OK.
class DataDialog : public CDialog {
public:
    DataDialog() : CDialog(500) {
        // A scripted check, uncheck or click on 1004 reaches the parent as BN_CLICKED; the
        // user-values test expects exactly one count after a single "uncheck 1004".
        HandleCommand(BN_CLICKED, 1004, [this] { ++visibleClicks; });
    }
    BOOL OnInitDialog() override {
        // The combo is reached through GetDlgItem, so it can be filled before the base
        // OnInitDialog runs the data exchange, and DDX_CBString then has "Muri" among its strings;
        // the member list is only tied to control 1020 by DDX_Control in that exchange, so its
        // rows are added after.
        auto* combo = static_cast<CComboBox*>(GetDlgItem(1021));
        for (const char* s : {"Tetti", "Muri", "Solai"}) combo->AddString(s);
        CDialog::OnInitDialog();
        for (const char* s : {"Tetti", "Muri", "Solai"}) list.AddString(s);
        return TRUE;
    }
    // Each DDV check follows the DDX of the value it tests: count must stay within 0 to 100, name
    // within 8 characters. A refused value stops the save, shows a message box and leaves the
    // dialog open on that field.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 1020, list);
        DDX_Text(dx, 1001, count);
        DDV_MinMaxInt(dx, count, 0, 100);
        DDX_Text(dx, 1002, height);
        DDX_Text(dx, 1003, name);
        DDV_MaxChars(dx, name, 8);
        DDX_Check(dx, 1004, visible);
        DDX_Check(dx, 1005, keep);
        DDX_Radio(dx, 1010, edge);
        DDX_CBString(dx, 1021, layer);
    }
    // The base OnOK may refuse on a bad field and leave the dialog open; rows are collected only
    // once it has really ended, so a refused OK followed by an accepted one does not add the
    // selection twice.
    void OnOK() override {
        CDialog::OnOK();
        if (IsEnded())
            for (int i : list.GetSelectedRows()) {
                std::string s;
                list.GetText(i, s);
                chosen.push_back(s);
            }
    }
    CListBox list;
    // Starting values the tests check against when nothing is typed. keep = 2 is the three-state
    // box's indeterminate state, and edge = 1 checks the second button of the radio group that
    // begins at 1010 (1012 reads back as 2).
    int count = 3;
    double height = 2.5;
    std::string name = "abc";
    int visible = 1, keep = 2, edge = 1, visibleClicks = 0;
    std::string layer = "Muri";
    std::vector<std::string> chosen;
};

// No driver and no queued script: the dialog is confirmed at once, and every member comes back
// through the exchange unchanged except name, which the field turns upper-case.
TEST_F(UiTest, unanswered_dialog_closes_with_ok_on_its_initial_values) {
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.count, 3);
    EXPECT_DOUBLE_EQ(dlg.height, 2.5);
    EXPECT_EQ(dlg.name, "ABC");  // the field is upper-case only
    EXPECT_EQ(dlg.visible, 1);
    EXPECT_EQ(dlg.keep, 2);
    EXPECT_EQ(dlg.edge, 1);
    EXPECT_EQ(dlg.layer, "Muri");
    ASSERT_EQ(zcui::DialogsShown().size(), 1u);
    EXPECT_EQ(zcui::DialogsShown()[0].id, 500u);
    EXPECT_EQ(zcui::DialogsShown()[0].result, IDOK);
    EXPECT_TRUE(zcui::DriverErrors().empty());
}

TEST_F(UiTest, values_entered_by_the_user_reach_the_members) {
    // A script line names the dialog, then its actions in order. "select 1020" takes several rows
    // and matches "tetti" to "Tetti"; "check 1005 1" sets the three-state box to a given state;
    // "radio 1012" makes edge 2.
    Queue(R"(500 edit 1001 "42" edit 1002 "12.5" edit 1003 "nowa" uncheck 1004 check 1005 1 radio 1012
             select 1020 "tetti" "Muri" select 1021 "Solai" ok)");
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.count, 42);
    EXPECT_DOUBLE_EQ(dlg.height, 12.5);
    EXPECT_EQ(dlg.name, "NOWA");
    EXPECT_EQ(dlg.visible, 0);
    EXPECT_EQ(dlg.visibleClicks, 1);
    EXPECT_EQ(dlg.keep, 1);
    EXPECT_EQ(dlg.edge, 2);
    EXPECT_EQ(dlg.layer, "Solai");
    // The list keeps its rows sorted; the chosen rows come back in list order.
    EXPECT_EQ(dlg.chosen, (std::vector<std::string>{"Muri", "Tetti"}));
    EXPECT_TRUE(zcui::DriverErrors().empty());
}

TEST_F(UiTest, check_without_a_state_before_the_next_action_checks_the_box) {
    // "ok" after the control id is the next action, not a state of 0.
    Queue(R"(500 uncheck 1004 check 1004 ok)");
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.visible, 1);
    EXPECT_TRUE(zcui::DriverErrors().empty());
}

// "12,5" is no number here, so the first OK is refused with the platform's message and the focus
// goes back to 1002; the second OK, with "7", closes the dialog.
TEST_F(UiTest, bad_number_is_refused_and_the_dialog_stays_open_on_the_field) {
    bool openAfterRefusal = false;
    int focusAfterRefusal = 0;
    zcui::InstallDialogDriver(500, [&](zcui::DialogUser& u) {
        u.Edit(1002, "12,5");
        u.Ok();
        openAfterRefusal = !u.Ended();
        focusAfterRefusal = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
        u.Edit(1002, "7");
        u.Ok();
    });
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(focusAfterRefusal, 1002);
    EXPECT_DOUBLE_EQ(dlg.height, 7.0);
    ASSERT_EQ(zcui::MessageBoxes().size(), 1u);
    EXPECT_EQ(zcui::MessageBoxes()[0].text, "Wprowadź liczbę.");
}

// The field shows a number rounded to fifteen digits; confirmed untouched
// it gives back the number it was given, bit for bit, for any number.
// Typed over, even with the very text shown, it is the text's number; a
// typed "-0" is 0.
TEST_F(UiTest, a_number_shown_and_left_untouched_comes_back_as_it_was_given) {
    // Shifting right by two clears the sign bit and the top exponent bit, so every given value has
    // magnitude below 2, subnormals included; i % 2 alternates the sign.
    std::mt19937_64 random(125);
    for (int i = 0; i < 200; ++i) {
        const double given = std::bit_cast<double>(random() >> 2) * (i % 2 ? 1 : -1);
        if (!std::isfinite(given)) continue;
        DataDialog dlg;
        dlg.height = given;
        zcui::InstallDialogDriver(500, [](zcui::DialogUser& u) { u.Ok(); });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(dlg.height), std::bit_cast<std::uint64_t>(given)) << given;
    }
    DataDialog typed;
    // 0.1 + 0.2 is 0.30000000000000004. At fifteen digits it is shown as "0.3", and typing that
    // text back stores 0.3, a different double.
    typed.height = 0.1 + 0.2;
    std::string shown;
    zcui::InstallDialogDriver(500, [&](zcui::DialogUser& u) {
        shown = u.Text(1002);
        u.Edit(1002, shown);
        u.Ok();
    });
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(shown, "0.3");
    EXPECT_EQ(typed.height, 0.3);
    DataDialog signedZero;
    zcui::InstallDialogDriver(500, [](zcui::DialogUser& u) {
        // Typed "-0" is stored as positive zero; signbit checks this, since EXPECT_EQ treats -0.0
        // and 0.0 as equal.
        u.Edit(1002, "-0");
        u.Ok();
    });
    ASSERT_EQ(signedZero.DoModal(), IDOK);
    EXPECT_EQ(signedZero.height, 0.0);
    EXPECT_FALSE(std::signbit(signedZero.height));
}

TEST_F(UiTest, a_number_field_reads_its_whole_text_or_refuses_it) {
    // Each text that only begins with a number, or is none, is refused with
    // the platform's message; nothing is stored.
    for (const char* text : {"abc", "12abc", "1,5", " ", "--5", "0x10"}) {
        // Reset for each text, so the message box count below is this text's alone.
        zcui::ResetUi();
        int refusals = 0;
        zcui::InstallDialogDriver(500, [&](zcui::DialogUser& u) {
            u.Edit(1001, text);
            u.Ok();
            refusals += !u.Ended();
            // The integer field must hold a valid number before the height field can be checked,
            // because the first refusal stops the save; Cancel then ends the dialog without
            // storing anything.
            u.Edit(1001, "5");
            u.Edit(1002, text);
            u.Ok();
            refusals += !u.Ended();
            u.Cancel();
        });
        DataDialog dlg;
        const double height = dlg.height;
        // Each text is refused by both fields, giving two refusals and two boxes; "0x10" is
        // refused too, though strtod would read it as hex.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << text;
        EXPECT_EQ(refusals, 2) << text;
        EXPECT_EQ(zcui::MessageBoxes().size(), 2u) << text;
        EXPECT_EQ(dlg.height, height) << text;
    }
}

// The fallback answers only a dialog with no installed driver and no queued script: the queued
// "500 ok" wins over it, and after the fallback is cleared the dialog again closes with OK by
// default.
TEST_F(UiTest, fallback_driver_answers_only_dialogs_without_their_own) {
    zcui::InstallFallbackDialogDriver([](zcui::DialogUser& u) { u.Cancel(); });
    DataDialog plain;
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    Queue(R"(500 ok)");
    DataDialog queued;
    EXPECT_EQ(queued.DoModal(), IDOK);
    zcui::InstallFallbackDialogDriver(nullptr);
    DataDialog accepted;
    EXPECT_EQ(accepted.DoModal(), IDOK);
}

TEST_F(UiTest, integer_out_of_range_names_the_range) {
    // "500" is outside 0 to 100, so OK is refused and the message names the range; the script's
    // cancel then ends the dialog.
    Queue(R"(500 edit 1001 "500" ok cancel)");
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(zcui::MessageBoxes().size(), 1u);
    EXPECT_EQ(zcui::MessageBoxes()[0].text, "Wprowadź liczbę całkowitą z przedziału od 0 do 100.");
}

TEST_F(UiTest, text_longer_than_the_limit_is_cut_by_the_field) {
    // "ą" takes two bytes in UTF-8, so a byte limit would keep one letter fewer; the field cuts
    // the text itself, so no box is shown.
    Queue(R"(500 edit 1003 "ąbcdefghij" ok)");
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.name, "ĄBCDEFGH");  // eight characters, not eight bytes
    EXPECT_TRUE(zcui::MessageBoxes().empty());
}

TEST_F(UiTest, driver_leaving_a_refused_dialog_open_cancels_it) {
    // The script ends with the dialog open, so the driver presses OK itself; "x" is refused there,
    // and the dialog is cancelled with a driver error and count unchanged.
    Queue(R"(500 edit 1001 "x")");
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.count, 3);
    ASSERT_FALSE(zcui::DriverErrors().empty());
    EXPECT_NE(zcui::DriverErrors().back().find("still open after OK"), std::string::npos);
}

TEST_F(UiTest, radio_group_checks_one_button_and_none_reads_minus_one) {
    std::vector<int> states;
    zcui::InstallDialogDriver(500, [&](zcui::DialogUser& u) {
        // With edge = -1 no button starts checked; Radio(1011) checks only that one, and edge
        // reads back as its index from 1010.
        for (int id : {1010, 1011, 1012}) states.push_back(u.Checked(id));
        u.Radio(1011);
        for (int id : {1010, 1011, 1012}) states.push_back(u.Checked(id));
        u.Ok();
    });
    DataDialog dlg;
    dlg.edge = -1;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(dlg.edge, 1);

    zcui::RemoveDialogDriver(500);
    DataDialog untouched;
    untouched.edge = -1;
    // No driver: OK with no button checked leaves edge at -1.
    untouched.DoModal();
    EXPECT_EQ(untouched.edge, -1);
}

TEST_F(UiTest, three_state_box_cycles_through_indeterminate) {
    std::vector<int> states;
    zcui::InstallDialogDriver(500, [&](zcui::DialogUser& u) {
        // Starting from keep = 2, each click moves the state 2 → 0 → 1 → 2; Check(1005, 2) sets
        // the indeterminate state directly.
        states.push_back(u.Checked(1005));
        for (int i = 0; i < 3; ++i) {
            u.Click(1005);
            states.push_back(u.Checked(1005));
        }
        u.Check(1005, 2);
        u.Ok();
    });
    DataDialog dlg;
    dlg.DoModal();
    EXPECT_EQ(states, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(dlg.keep, 2);
}

// An edit that holds the focus until its text is a number, except when the
// focus goes to Cancel or leaves the dialog.
class NumberEdit : public CEdit {
public:
    void OnKillFocus(CWnd* next) override {
        // The base runs first, so the parent's EN_KILLFOCUS handler hears of the loss before any
        // message box.
        CEdit::OnKillFocus(next);
        // No check when the focus leaves the dialog, goes to another window, or goes to Cancel, so
        // a user can always cancel past a bad value.
        if (!next || next->GetParent() != GetParent() || next->GetDlgCtrlID() == IDCANCEL) return;
        char* end = nullptr;
        std::string t = GetWindowText();
        // strtod must consume the whole text: with "12abc" end stops at 'a' and the text is
        // refused; an empty text is refused too, since end would point at the terminator.
        std::strtod(t.c_str(), &end);
        if (t.empty() || *end != '\0') {
            AfxMessageBox("\nPodana wartość jest nieprawidłowa");
            SetFocus();
        }
    }
};

class NumberDialog : public CDialog {
public:
    NumberDialog() : CDialog(500) {
        HandleCommand(EN_KILLFOCUS, 1001, [this] { ++killFocus; });
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1001, edit); }
    NumberEdit edit;
    int killFocus = 0;
};

TEST_F(UiTest, an_edit_can_take_the_focus_back_when_left_with_a_bad_value) {
    int focusAfterLeaving = 0;
    zcui::InstallDialogDriver(500, [&](zcui::DialogUser& u) {
        // Leaving "abc" brings up the message box, and SetFocus gives the focus back to 1001; the
        // later Cancel passes the check, so only one box is shown.
        u.Edit(1001, "abc");
        focusAfterLeaving = CWnd::GetFocus()->GetDlgCtrlID();
        u.Cancel();
    });
    NumberDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(focusAfterLeaving, 1001);
    EXPECT_EQ(dlg.killFocus, 1);  // the parent heard of the focus loss first
    EXPECT_EQ(zcui::MessageBoxes().size(), 1u);
}

TEST_F(UiTest, enter_presses_the_default_button_and_escape_cancels) {
    // Escape cancels without a save; Enter presses the default button, so "9" is stored in count.
    Queue(R"(500 key 1001 escape)");
    DataDialog a;
    EXPECT_EQ(a.DoModal(), IDCANCEL);
    Queue(R"(500 edit 1001 "9" key 1001 enter)");
    DataDialog b;
    EXPECT_EQ(b.DoModal(), IDOK);
    EXPECT_EQ(b.count, 9);
}

TEST_F(UiTest, bad_script_lines_are_refused_whole) {
    struct Bad {
        const char* line;
        const char* why;
    } bad[] = {
        {R"(500 edit 1001)", "quoted text"},
        {R"(500 edit 1001 "9" frobnicate 3)", "unknown action 'frobnicate'"},
        {R"(abc ok)", "not a dialog id"},
        {R"(500 check 1004 5)", "0, 1 or 2"},
        {R"(500 edit 1001 "9)", "not closed"},
        {R"(500 select 1020)", "needs a row"},
        {R"(500 key 1001 hyperspace)", "unknown key"},
        {R"(500 label 1040 "x")", "new \"text\" or cancel"},
    };
    // A bad line fails as a whole, with an error that names what was wrong; nothing of it is
    // queued.
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(zcui::QueueDialogScript(b.line, &error)) << b.line;
        EXPECT_NE(error.find(b.why), std::string::npos) << b.line << " -> " << error;
    }
    // Nothing of the bad lines was queued: the dialog gets the default answer.
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.count, 3);
}

TEST_F(UiTest, script_answers_only_the_dialog_it_names_once) {
    // The script for 501 matches neither dialog 500 and is not consumed; the 500 script answers
    // the first dialog only, so the second gets the default answer.
    Queue(R"(501 cancel)");
    Queue(R"(500 edit 1001 "5" ok)");
    DataDialog first, second;
    first.DoModal();
    second.DoModal();
    EXPECT_EQ(first.count, 5);
    EXPECT_EQ(second.count, 3);
}

TEST_F(UiTest, failing_action_cancels_and_later_actions_are_reported) {
    // A failing action cancels the dialog at once, so "5" is never saved and the "ok" after it is
    // not run.
    Queue(R"(500 edit 1001 "5" click 1999 ok)");
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.count, 3);
    ASSERT_EQ(zcui::DriverErrors().size(), 1u);
    EXPECT_NE(zcui::DriverErrors()[0].find("no control 1999"), std::string::npos);

    // Here OK closes the dialog first; the later edit is reported as coming after the dialog
    // closed, and the stored count stays 3.
    Queue(R"(500 ok edit 1001 "6")");
    DataDialog again;
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.count, 3);
    EXPECT_NE(zcui::DriverErrors().back().find("after the dialog closed"), std::string::npos);
}

TEST_F(UiTest, disabled_and_hidden_controls_cannot_be_used) {
    zcui::InstallDialogDriver(500, [](zcui::DialogUser& u) {
        // Disabled from inside the driver, so the edit fails; after that failure every later
        // action fails too, and the dialog is cancelled.
        u.Dialog().GetDlgItem(1001)->EnableWindow(FALSE);
        EXPECT_FALSE(u.Edit(1001, "8"));
        EXPECT_FALSE(u.Edit(1002, "1"));  // after a failure nothing more happens
    });
    DataDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.count, 3);
    EXPECT_NE(zcui::DriverErrors()[0].find("disabled"), std::string::npos);
}

TEST_F(UiTest, message_boxes_take_the_default_button_unless_answered) {
    // Without queued answers each box returns its default: OK, No where MB_DEFBUTTON2 is set,
    // otherwise Yes.
    EXPECT_EQ(AfxMessageBox("a", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox("b", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("c", MB_YESNOCANCEL), IDYES);
    ASSERT_TRUE(zcui::QueueMessageBoxAnswer("yes"));
    EXPECT_EQ(AfxMessageBox("d", MB_YESNO | MB_DEFBUTTON2), IDYES);
    // "retry" is not a button of an OK/Cancel box: the default is taken and one driver error is
    // recorded. "perhaps" is no answer at all and is refused when queued.
    ASSERT_TRUE(zcui::QueueMessageBoxAnswer("retry"));
    EXPECT_EQ(AfxMessageBox("e", MB_OKCANCEL), IDOK);  // an answer the box lacks: the default
    EXPECT_EQ(zcui::DriverErrors().size(), 1u);
    std::string error;
    EXPECT_FALSE(zcui::QueueMessageBoxAnswer("perhaps", &error));
    EXPECT_FALSE(error.empty());

    // A box given a resource id shows that string's text, read back as box 5; zcedAlert is
    // recorded as a box too and returns RTNORM. Seven boxes in all: a to e, then these two.
    EXPECT_EQ(AfxMessageBox(700u, MB_YESNO), IDYES);
    EXPECT_EQ(zcedAlert("Uwaga"), RTNORM);
    const auto& boxes = zcui::MessageBoxes();
    ASSERT_EQ(boxes.size(), 7u);
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(boxes[3].answer, IDYES);
    EXPECT_EQ(boxes[5].text, "Zapisać zmiany?");
    EXPECT_EQ(boxes[6].text, "Uwaga");
}

TEST_F(UiTest, colour_dialog_offers_bylayer_and_byblock_only_when_asked) {
    int colour = 5;
    // No driver: the dialog is confirmed at once, returns true, and the colour stays 5.
    EXPECT_TRUE(zcedSetColorDialog(colour, false, 1));
    EXPECT_EQ(colour, 5);

    // Without the second argument set, the accepted range is 1 to 255, so 256 is refused with a
    // message and the script's cancel returns false.
    ASSERT_TRUE(zcui::QueueDialogScript(R"(color edit 100 "256" ok cancel)"));
    EXPECT_FALSE(zcedSetColorDialog(colour, false, 1));
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(zcui::MessageBoxes().back().text, "Wprowadź numer koloru od 1 do 255.");

    // Without the second argument the 101 button is absent, so the click fails and the dialog is
    // cancelled.
    ASSERT_TRUE(zcui::QueueDialogScript(R"(color click 101 ok)"));
    EXPECT_FALSE(zcedSetColorDialog(colour, false, 1));  // the button is not there
    EXPECT_EQ(colour, 5);

    // With the second argument true, button 101 gives 256, button 102 gives 0, and typing
    // "DoWarstwy" gives 256, the same as 101.
    ASSERT_TRUE(zcui::QueueDialogScript(R"(color click 101 ok)"));
    EXPECT_TRUE(zcedSetColorDialog(colour, true, 1));
    EXPECT_EQ(colour, 256);
    ASSERT_TRUE(zcui::QueueDialogScript(R"(color click 102 ok)"));
    EXPECT_TRUE(zcedSetColorDialog(colour, true, 1));
    EXPECT_EQ(colour, 0);
    ASSERT_TRUE(zcui::QueueDialogScript(R"(color edit 100 "DoWarstwy" ok)"));
    EXPECT_TRUE(zcedSetColorDialog(colour, true, 1));
    EXPECT_EQ(colour, 256);

    ZcUiTrueColor tc;
    // Spaces around the commas are accepted; the three numbers become RGB(10, 20, 30) and the
    // colour is marked as a true colour.
    ASSERT_TRUE(zcui::QueueDialogScript(R"(truecolor edit 103 "10, 20,30" ok)"));
    EXPECT_TRUE(zcedSetColorDialogTrueColor(tc, true, ZcUiTrueColor{}));
    EXPECT_TRUE(tc.isTrueColor);
    EXPECT_EQ(tc.rgb, RGB(10, 20, 30));

    // Beside a true colour, a colour number that is no number is refused,
    // not passed over; the colour stays as it was.
    const std::size_t boxes = zcui::MessageBoxes().size();
    ASSERT_TRUE(zcui::QueueDialogScript(R"(truecolor edit 100 "abc" ok cancel)"));
    EXPECT_FALSE(zcedSetColorDialogTrueColor(tc, true, ZcUiTrueColor{}));
    EXPECT_EQ(tc.rgb, RGB(10, 20, 30));
    ASSERT_EQ(zcui::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(zcui::MessageBoxes().back().text, "Wprowadź numer koloru od 0 do 256, DoWarstwy lub DoBloku.");
}

TEST_F(UiTest, colour_number_of_blanks_beside_a_true_colour_is_refused_and_the_dialog_stays_open) {
    ZcUiTrueColor tc;
    tc.isTrueColor = true;
    tc.rgb = RGB(10, 20, 30);
    bool openAfterOk = false;
    zcui::InstallDialogDriver(zcui::kTrueColorDialogId, [&](zcui::DialogUser& u) {
        // The RGB field holds a valid entry, but a colour number of blanks is refused anyway;
        // after Cancel the original RGB is kept.
        u.Edit(103, "40,50,60");
        u.Edit(100, " ");
        u.Ok();
        openAfterOk = !u.Ended();
        u.Cancel();
    });
    EXPECT_FALSE(zcedSetColorDialogTrueColor(tc, true, ZcUiTrueColor{}));
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(tc.rgb, RGB(10, 20, 30));
    ASSERT_EQ(zcui::MessageBoxes().size(), 1u);
    EXPECT_EQ(zcui::MessageBoxes()[0].text, "Wprowadź numer koloru od 0 do 256, DoWarstwy lub DoBloku.");

    // Opened on a true colour and confirmed at once: the empty colour
    // number is no entry, the colour is kept.
    zcui::RemoveDialogDriver(zcui::kTrueColorDialogId);
    EXPECT_TRUE(zcedSetColorDialogTrueColor(tc, true, ZcUiTrueColor{}));
    EXPECT_TRUE(tc.isTrueColor);
    EXPECT_EQ(tc.rgb, RGB(10, 20, 30));
    EXPECT_EQ(zcui::MessageBoxes().size(), 1u);
}

TEST_F(UiTest, colour_indexes_map_to_the_usual_screen_colours) {
    // Index 10 gives the same full red as 1, and 11 a lighter red; indexes 0 and 256 both map to
    // black.
    EXPECT_EQ(zcedGetRGB(1), RGB(255, 0, 0));
    EXPECT_EQ(zcedGetRGB(7), RGB(255, 255, 255));
    EXPECT_EQ(zcedGetRGB(10), RGB(255, 0, 0));
    EXPECT_EQ(zcedGetRGB(11), RGB(255, 127, 127));
    EXPECT_EQ(zcedGetRGB(20), RGB(255, 63, 0));
    // COLORREF keeps red in the low byte.
    EXPECT_EQ(GetRValue(zcedGetRGB(30)), 255);
    EXPECT_EQ(GetBValue(zcedGetRGB(30)), 0);
    EXPECT_EQ(zcedGetRGB(0), RGB(0, 0, 0));
    EXPECT_EQ(zcedGetRGB(256), RGB(0, 0, 0));
}

}  // namespace

// Each box prints a transcript line with its text and the answer taken, in angle brackets.
// reportUnusedAnswers returns how many queued answers were never used and writes each one to the
// transcript; it is zero here before anything is queued.
TEST_F(UiTest, every_box_prints_its_text_and_answer_and_unused_answers_are_told) {
    ASSERT_TRUE(zcui::QueueMessageBoxAnswer("no"));
    EXPECT_EQ(AfxMessageBox("Usunąć piętro?", MB_YESNO), IDNO);
    EXPECT_EQ(zcedAlert("Ostrzeżenie: aktualna podłoga"), RTNORM);
    const std::string& text = host::transcript().text();
    EXPECT_NE(text.find("\n[velmhost] Usunąć piętro? <Nie>"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[velmhost] Ostrzeżenie: aktualna podłoga <OK>"), std::string::npos) << text;
    EXPECT_NE(host::transcript().lastMessage().find("aktualna podłoga"), std::string::npos);
    // Answers for a box and a dialog that never showed are what a script
    // that passed by mistake would leave: each is told and counted.
    EXPECT_EQ(host::reportUnusedAnswers(), 0);
    ASSERT_TRUE(zcui::QueueMessageBoxAnswer("yes"));
    ASSERT_TRUE(zcui::RunDialogScript("4711 ok"));
    EXPECT_EQ(zcui::UnusedAnswers(), (std::vector<std::string>{"!dialog 4711", "!msgbox yes"}));
    EXPECT_EQ(host::reportUnusedAnswers(), 2);
    EXPECT_NE(host::transcript().text().find("Nieużyta odpowiedź: !dialog 4711"), std::string::npos);
}
