// The slab and profile editors driven as a user would: the dialogs by the
// dialog driver, picks and drags from the input queue, and the edited
// element read back from the drawing.
#include "roofs/commands/slab_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/base/typed_number.h"
#include "core/entity_readers.h"
#include "core/host_services.h"
#include "core/input_range.h"
#include "host/ads/ssget.h"
#include "host/ui/driver.h"
#include "host/ui/wnd.h"
#include "roofs/commands/edit_roof_points.h"
#include "roofs/commands/edit_slabs.h"
#include "roofs/commands/edit_zprofile.h"
#include "roofs/commands/floor_slab.h"
#include "roofs/commands/join_slabs.h"
#include "roofs/dialogs/dlg_eprofz.h"
#include "roofs/dialogs/slab_dialog_common.h"
#include "roofs/slab_jig.h"
#include "roofs/slab_planes.h"
#include "store/setup_slots.h"
#include "tests/roofs/slab_fixture.h"

namespace {

class SlabEditTest : public SlabTest {
protected:
    void TearDown() override {
        // Tests install drivers for dialogs 157 and 316. Removing both before the base teardown
        // keeps a driver left by one test from answering a dialog in the next test.
        zcui::RemoveDialogDriver(157);
        zcui::RemoveDialogDriver(316);
        SlabTest::TearDown();
    }
    static void Dialog(const std::string& line) {
        // ASSERT_TRUE inside a helper returns only from the helper. A script line that fails to
        // queue marks the test failed, the caller keeps running, and the error text says why the
        // line was rejected.
        std::string error;
        ASSERT_TRUE(zcui::QueueDialogScript(line, &error)) << error;
    }
    // A slab on `name` from the loops, flags from the word, at `base` on
    // `layer` (the name when empty).
    static void Slab(ads_name out, ContourNode* loops, int flagWord = 0, double thickness = 25.0,
                     const std::string& name = "FLOORSLAB", const std::string& layer = "",
                     double base = 0.0) {
        // The flag word is decoded into the record before the loops are set. The slope is filled
        // in only when GetLoopSlope reports kind 1, and its value is taken as a percentage and
        // turned into degrees. The 30 % pitch used below (z from 0 to 120 over 400 in y) gives
        // atan(0.3) ≈ 16.70 degrees. Other kinds leave record.slope as the record starts.
        CFALDA record;
        record.name = name;
        record.thickness = thickness;
        DecodeSlabFlags(record, flagWord);
        record.SetLoops(loops);
        int kind = 0;
        const double slope = GetLoopSlope(loops->vertices, kind);
        if (kind == 1) record.slope = std::atan(slope / 100.0) * 180.0 / 3.14159265358979323846;
        // On a failed write this assertion ends only the helper, so `out` stays unset for the
        // caller.
        ASSERT_TRUE(WriteSlab(record, out, layer, base));
    }
    // A plain copy of what a slab holds after a command, so tests compare numbers without keeping
    // the record. Loops come in the record's list order: the tests treat the first as the outline
    // and any further ones as openings.
    struct Read {
        std::vector<std::vector<LoopPoint>> loops;
        int flagWord = 0;
        double thickness = 0.0;
        int edgeKey = 0;
        int hatchKind = 0;
    };
    static Read ReadBack(const ads_name slab) {
        Read r;
        CFALDA record;
        // E takes an extra value from ReadSlabRecord that these tests never look at.
        double E = 0;
        // EXPECT rather than ASSERT lets a failed read still return a default Read with no loops.
        // The callers' size checks then catch it.
        EXPECT_TRUE(ReadSlabRecord(slab, record, E));
        for (const ContourNode* k = record.loops; k; k = k->next) {
            r.loops.emplace_back();
            for (const VertexNode* v = k->vertices; v; v = v->next)
                r.loops.back().push_back({v->x, v->y, v->z, v->edgeFlag});
        }
        // FlagWord encodes the record's flags again, so a slab written with word 28 reads back as
        // 28 only if every flag survived the round trip.
        r.flagWord = record.FlagWord();
        r.thickness = record.thickness;
        r.edgeKey = record.edgeKey;
        r.hatchKind = record.hatch.kind;
        return r;
    }
    // Matches any point of the loop, in any order, within 1e-6 in plan. The default NaN z skips
    // the height, so Holds(loop, 1100, 900) ignores the vertex's z.
    static bool Holds(const std::vector<LoopPoint>& loop, double x, double y, double z = NAN) {
        for (const LoopPoint& p : loop)
            if (std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6 &&
                (std::isnan(z) || std::fabs(p.z - z) < 1e-6))
                return true;
        return false;
    }
    static std::string XDataText(const ads_name slab) {
        // Codes other than the five handled below are written as their number alone, so a change
        // in the group layout still changes the text. The list is released before returning.
        resbuf* list = GetEntXData(slab, kSlabApp);
        std::string text;
        // The walk runs from the slab app's 1001 group to the end of the whole list, so groups of
        // any application that follow it are compared too.
        for (const resbuf* rb = FindXDataApp(list, kSlabApp); rb; rb = rb->rbnext) {
            text += std::to_string(rb->restype) + ":";
            if (rb->restype == 1011)
                for (int i = 0; i < 3; ++i) text += std::to_string(rb->resval.rpoint[i]) + ",";
            else if (rb->restype == 1070)
                text += std::to_string(rb->resval.rint);
            else if (rb->restype == 1040)
                text += std::to_string(rb->resval.rreal);
            else if (rb->resval.rstring && (rb->restype == 1000 || rb->restype == 1002))
                text += rb->resval.rstring;
            text += " ";
        }
        zcutRelRb(list);
        return text;
    }
    // Takes the flag word out of the slab xdata, as old drawings hold it.
    static void StripFlagWord(const ads_name slab) {
        // Relies on the layout that SlabXData in the queries test shows: the thickness as a 1040
        // directly followed by the 1070 flag word.
        resbuf* list = GetEntXData(slab, kSlabApp);
        for (resbuf* rb = FindXDataApp(list, kSlabApp); rb && rb->rbnext; rb = rb->rbnext) {
            // Only the first such pair is handled. The word's node is unlinked and its next
            // cleared before release, so zcutRelRb frees that single node and not the rest of the
            // chain.
            if (rb->restype == 1040 && rb->rbnext->restype == 1070) {
                resbuf* word = rb->rbnext;
                rb->rbnext = word->rbnext;
                word->rbnext = nullptr;
                zcutRelRb(word);
                break;
            }
        }
        // The list is written back even when no pair was found; the entity is then rewritten
        // unchanged.
        ASSERT_EQ(zcdbEntMod(list), RTNORM);
        zcutRelRb(list);
    }
    static std::string LayerOfSlab(const ads_name slab) {
        resbuf* list = zcdbEntGet(slab);
        std::string layer;
        // Group 8 holds the entity's layer; the result stays empty when the list has no such
        // group.
        if (const resbuf* rb = FindRbCode(list, 8)) layer = rb->resval.rstring;
        zcutRelRb(list);
        return layer;
    }
    static bool Said(const std::string& text) { return transcript().find(text) != std::string::npos; }
    // Each search restarts one character after the last hit, so overlapping occurrences are
    // counted as well.
    static int Times(const std::string& text) {
        int n = 0;
        for (std::size_t at = transcript().find(text); at != std::string::npos;
             at = transcript().find(text, at + 1))
            ++n;
        return n;
    }
};

// ---------------------------------------------------------------- VELMEDITSLABS

TEST_F(SlabEditTest, add_vertex_ignores_a_thickness_typed_in_the_dialog) {
    ads_name slab;
    // A 1000 by 800 rectangle at height 275, with the helper's default thickness of 25.
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275)}));
    // The script puts 99 into control 1044 before clicking button 8. The checks below expect the
    // stored thickness to still be 25 afterwards.
    Dialog("157 edit 1044 \"99\" click 8");
    // (0,400) lies on the outline's left edge and picks the slab. The picks that follow are
    // expected to add one vertex at (500,-100) at the outline's height 275, five vertices in all.
    // The empty answer ends the command.
    push({"0,400", "500,0", "500,-100", ""});
    CmdEditSlabs();
    const Read r = ReadBack(slab);
    EXPECT_DOUBLE_EQ(r.thickness, 25.0);
    ASSERT_EQ(r.loops.size(), 1u);
    EXPECT_EQ(r.loops[0].size(), 5u);
    EXPECT_TRUE(Holds(r.loops[0], 500, -100, 275));
}

TEST_F(SlabEditTest, slab_of_no_thickness_from_the_floor_slab_command_takes_a_new_layer_key) {
    // The floor slab command runs through dialog 152 with 0 in control 103 and THIN in 107. The
    // four corners and two empty answers finish the outline and the command.
    Dialog("152 edit 103 \"0\" edit 107 \"THIN\" click 4");
    push({"0,0", "1000,0", "1000,800", "0,800", "", ""});
    CmdFloorSlab();
    ads_name slab;
    // The last entity made is taken as the new slab.
    ASSERT_EQ(zcdbEntLast(slab), RTNORM);
    ASSERT_EQ(ReadBack(slab).thickness, 0.0);
    // A magnitude no building has is still refused; the dialog stays open
    // for the thickness the slab has and the new key.
    Dialog("157 edit 1044 \"1e11\" ok edit 1044 \"0\" edit 107 \"THIN2\" ok");
    push("0,400");
    CmdEditSlabs();
    int refusals = 0;
    // Message boxes accumulate over the whole test. Exactly one box with the out-of-range text
    // shows that the OK with 1e11 was refused once and the OK with 0 was taken.
    for (const auto& box : zcui::MessageBoxes()) refusals += box.text == OutOfRangeMessage();
    EXPECT_EQ(refusals, 1);
    const Read r = ReadBack(slab);
    EXPECT_DOUBLE_EQ(r.thickness, 0.0);
    // The second OK wrote the new layer key, while the thickness of 0 and the four outline
    // vertices stayed.
    EXPECT_EQ(LayerOfSlab(slab), "THIN2");
    ASSERT_EQ(r.loops.size(), 1u);
    EXPECT_EQ(r.loops[0].size(), 4u);
}

TEST_F(SlabEditTest, a_thickness_that_is_no_number_is_said_once_per_refused_ok) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275)}));
    // Counts the invalid-value boxes shown so far. Each run compares against the count taken
    // before it, since the list keeps growing across runs.
    auto said = [] {
        int n = 0;
        for (const auto& box : zcui::MessageBoxes()) n += box.text == kInvalidValueMessage;
        return n;
    };
    // Leaving the field says nothing; each OK says it once and leaves the
    // dialog open, for the Cancel that keeps the slab as it was.
    const std::pair<const char*, int> runs[] = {
        {"157 edit 1044 \"abc\" ok cancel", 1},
        {"157 edit 1044 \"12abc\" ok cancel", 1},
        {"157 edit 1044 \"0x10\" ok cancel", 1},
        {"157 edit 1044 \"abc\" ok ok cancel", 2},
    };
    // "12abc" and "0x10" are expected to be refused like "abc", so an entry that merely starts
    // with a number is not enough. The last run's two OKs expect two messages.
    for (const auto& [line, times] : runs) {
        const int before = said();
        Dialog(line);
        push("0,400");
        CmdEditSlabs();
        EXPECT_EQ(said() - before, times) << line;
        // Each run's last dialog must end with Cancel, and the thickness must still read 25.
        ASSERT_FALSE(zcui::DialogsShown().empty());
        EXPECT_EQ(zcui::DialogsShown().back().result, IDCANCEL) << line;
        EXPECT_DOUBLE_EQ(ReadBack(slab).thickness, 25.0) << line;
    }
}

TEST_F(SlabEditTest, linked_flat_slab_shows_its_height_above_the_floor_and_ok_sets_it) {
    ads_name slab;
    // Flag word 1, layer VELMFLOORSLAB$600 and base 600, with the outline at 900. The dialog is
    // expected to show 900 − 600 = 300.
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 900)}), 1, 25.0, "FLOORSLAB", "VELMFLOORSLAB$600", 600.0);
    std::string shown;
    // The start values are the opposite of those expected, so a driver that never ran fails the
    // checks.
    bool slopeEnabled = true, heightEnabled = false;
    zcui::InstallDialogDriver(157, [&](zcui::DialogUser& user) {
        shown = user.Text(1042);
        slopeEnabled = user.Control(1043)->IsWindowEnabled();
        heightEnabled = user.Control(1042)->IsWindowEnabled();
        // 350 above the base of 600 puts every outline vertex at 950. The check on group 10 shows
        // the INSERT's own point stays at z 600.
        user.Edit(1042, "350");
        user.Ok();
    });
    push("0,400");
    CmdEditSlabs();
    EXPECT_NEAR(std::stod(shown), 300.0, 1e-9);
    EXPECT_FALSE(slopeEnabled);
    EXPECT_TRUE(heightEnabled);
    const Read r = ReadBack(slab);
    for (const LoopPoint& p : r.loops[0]) EXPECT_DOUBLE_EQ(p.z, 950.0);
    resbuf* list = zcdbEntGet(slab);
    EXPECT_DOUBLE_EQ(FindRbCode(list, 10)->resval.rpoint[2], 600.0);
    zcutRelRb(list);
}

TEST_F(SlabEditTest, slope_change_on_a_level_slab_says_so_and_changes_nothing) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275)}));
    // The slab is loaded straight into the record and the jig, so ChangeSlabSlope is called
    // without any dialog.
    CFALDA record;
    AJIG_COP jig;
    ASSERT_TRUE(LoadSlabForEdit(slab, record, jig));
    push("0,0");
    // The refusal comes with the message checked below and leaves every outline vertex of the jig
    // at 275.
    EXPECT_FALSE(ChangeSlabSlope(jig, 40.0));
    EXPECT_TRUE(Said("Nie można modyfikować wartości nachylenia, jeśli jej pierwotna jest równa zero."));
    for (const VertexNode* v = jig.Outline(); v; v = v->next) EXPECT_DOUBLE_EQ(v->z, 275.0);
}

TEST_F(SlabEditTest, slope_change_turns_a_pitch_about_its_fixed_vertex) {
    ads_name slab;
    // 30 % rising in y from the gutter at y 0.
    Slab(slab, SlabLoops({{{0, 0, 0}, {600, 0, 0}, {600, 400, 120}, {0, 400, 120}}}));
    // Control 1043 gets 50 and button 4 is clicked. The pick at (0,200) on the left edge picks the
    // slab, and (0,0) names the vertex that stays put.
    Dialog("157 edit 1043 \"50\" click 4");
    push({"0,200", "0,0"});
    CmdEditSlabs();
    // Turning about (0,0,0), a 50 % pitch lifts y 400 to 400 × 0.5 = 200, where the 30 % pitch had
    // 400 × 0.3 = 120.
    const Read r = ReadBack(slab);
    EXPECT_TRUE(Holds(r.loops[0], 0, 0, 0));
    EXPECT_TRUE(Holds(r.loops[0], 600, 400, 200));
}

TEST_F(SlabEditTest, opening_of_two_points_is_refused_with_its_message) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275)}));
    // The xdata text taken before the command. Equal text afterwards shows the refusal wrote
    // nothing.
    const std::string before = XDataText(slab);
    Dialog("157 click 12");
    // The jig takes Enter from the fourth vertex on: the third repeats the second.
    push({"0,400", "100,100", "300,100", "300,100", ""});
    CmdEditSlabs();
    EXPECT_TRUE(Said("\nNie ma wystarczająco dużo punktów"));
    EXPECT_EQ(XDataText(slab), before);
}

TEST_F(SlabEditTest, opening_by_points_lies_on_the_pitch) {
    ads_name slab;
    Slab(slab, SlabLoops({{{0, 0, 0}, {600, 0, 0}, {600, 400, 120}, {0, 400, 120}}}));
    Dialog("157 click 12");
    // The opening's corners are picked in plan. On the 30 % pitch the corner at y 300 takes z 300
    // × 0.3 = 90.
    push({"0,200", "200,100", "400,100", "400,300", "200,300", ""});
    CmdEditSlabs();
    const Read r = ReadBack(slab);
    ASSERT_EQ(r.loops.size(), 2u);
    EXPECT_EQ(r.loops[1].size(), 4u);
    EXPECT_TRUE(Holds(r.loops[1], 400, 300, 90));
}

TEST_F(SlabEditTest, third_picture_chooses_the_upper_edges) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275)}));
    // Both start at the opposite of what is expected, so a driver that never ran fails.
    int upper = 0, both = 1;
    zcui::InstallDialogDriver(157, [&](zcui::DialogUser& user) {
        // Clicking control 1040 is expected to check 1028 and clear 1030, and the stored edge key
        // then reads 2.
        user.Click(1040);
        upper = user.Checked(1028);
        both = user.Checked(1030);
        user.Ok();
    });
    push("0,400");
    CmdEditSlabs();
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(both, 0);
    EXPECT_EQ(ReadBack(slab).edgeKey, 2);
}

TEST_F(SlabEditTest, profiles_and_slabs_without_flag_word_are_not_edited_as_slabs) {
    ads_name profile, old;
    // Flag word 28 and name 3DSWALK, written the way the profile tests below write a profile.
    Slab(profile, SlabLoops({Rect(0, -300, 400, -100, 0)}), 28, 10.0, "3DSWALK");
    Slab(old, SlabLoops({Rect(0, 0, 400, 200, 0)}));
    // With its flag word removed, this slab is held the way an older drawing holds one.
    StripFlagWord(old);
    const std::string before = XDataText(profile) + XDataText(old);
    Dialog("157 ok");
    // Picks the profile, then the older slab, then cancels. Each pick is expected to draw the same
    // refusal, so the message is counted twice.
    push({"0,-200", "0,100", "!cancel"});
    CmdEditSlabs();
    EXPECT_EQ(Times("Wybrany obiekt nie jest płytą"), 2);
    EXPECT_EQ(XDataText(profile) + XDataText(old), before);
}

// ---------------------------------------------------------------- hatches kept in step

class SlabHatchUpkeepTest : public SlabEditTest {
protected:
    // The slab is made by the floor slab command with control 1023 checked, so it comes with one
    // hatch. It is then found again by its xdata.
    void SetUp() override {
        SlabEditTest::SetUp();
        Dialog("152 check 1023 click 4");
        push({"0,0", "1000,0", "1000,800", "0,800", "", ""});
        CmdFloorSlab();
        // The -3 filter with the slab app selects every entity carrying slab xdata. The drawing
        // holds only this slab, so the set's first name is it.
        resbuf* filter = zcutBuildList(-3, 1001, kSlabApp, 0);
        ads_name set;
        ASSERT_EQ(zcedSSGet("X", nullptr, nullptr, filter, set), RTNORM);
        zcutRelRb(filter);
        zcedSSName(set, 0, slab);
        zcedSSFree(set);
        // With exactly one HATCH before any edit, the counts after each command measure what that
        // command leaves behind.
        ASSERT_EQ(count("0=HATCH"), 1);
    }
    // One hatch, found again over the slab's outline as it now is. (The
    // slab is picked on a diagonal of its faces: on its outline the newer
    // hatch would be picked.)
    void ExpectOneHatchOnTheOutline() {
        EXPECT_EQ(count("0=HATCH"), 1);
        // A nonzero hatch kind shows the record still carries a hatch after the rewrite.
        EXPECT_NE(ReadBack(slab).hatchKind, 0);
    }
    ads_name slab{0, 0};
};

TEST_F(SlabHatchUpkeepTest, three_insertions_in_the_slab_dialog_leave_one_hatch) {
    Dialog("157 click 8");
    // (500,400) lies on the rectangle's diagonal. Three pairs follow, each an edge point and the
    // place of the new vertex: (200,0)→(200,-50), (1000,400)→(1050,400) and (500,800)→(500,850).
    // Four corners plus three gives seven.
    push({"500,400", "200,0", "200,-50", "1000,400", "1050,400", "500,800", "500,850", ""});
    CmdEditSlabs();
    EXPECT_EQ(ReadBack(slab).loops[0].size(), 7u);
    ExpectOneHatchOnTheOutline();
}

TEST_F(SlabHatchUpkeepTest, three_insertions_by_point_editing_leave_one_hatch) {
    // The same three pairs follow the keyword typed after the pick and end with Enter; the cancel
    // leaves the command's loop.
    push({"500,400", "Wstaw", "200,0", "200,-50", "1000,400", "1050,400", "500,800", "500,850", "",
          "!cancel"});
    CmdEditRoofPoints();
    EXPECT_EQ(ReadBack(slab).loops[0].size(), 7u);
    ExpectOneHatchOnTheOutline();
}

TEST_F(SlabHatchUpkeepTest, three_moves_in_one_command_leave_one_hatch) {
    // Each move names a vertex, ends the choice with Enter, then gives a base and a target. The
    // vertex shifts by target − base: (1000,800) by (100,100) to (1100,900), (0,800) by (-100,0)
    // to (-100,800), and (0,0) by (0,-50) to (0,-50).
    push({"500,400", "1000,800", "", "0,0", "100,100", "0,800", "", "0,0", "-100,0", "0,0", "", "0,0",
          "0,-50", "!cancel"});
    CmdEditRoofPoints();
    const Read r = ReadBack(slab);
    EXPECT_TRUE(Holds(r.loops[0], 1100, 900));
    EXPECT_TRUE(Holds(r.loops[0], -100, 800));
    EXPECT_TRUE(Holds(r.loops[0], 0, -50));
    ExpectOneHatchOnTheOutline();
}

// ---------------------------------------------------------------- VELMEDITROOFP

TEST_F(SlabEditTest, point_editing_enter_without_choosing_rewrites_unchanged) {
    ads_name slab;
    // The opening rectangle is written with flag 0 on every vertex, so the xdata comparison also
    // shows those flags survive the rewrite.
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275), Rect(100, 100, 300, 300, 275, 0)}));
    const std::string before = XDataText(slab);
    // Enter right after the pick chooses no vertex, so the move from (0,0) to (100,100) has
    // nothing to shift.
    push({"0,400", "", "0,0", "100,100", "!cancel"});
    CmdEditRoofPoints();
    EXPECT_EQ(XDataText(slab), before);
}

TEST_F(SlabEditTest, point_editing_a_vertex_named_twice_moves_once) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275)}));
    // Typed without its height, then with it: the same vertex.
    push({"0,400", "1000,800", "1000,800,275", "", "0,0", "100,0", "!cancel"});
    CmdEditRoofPoints();
    // The repeat is expected to be reported. The 100 move in x lands at 1100, not 1200, so the
    // vertex moved only once.
    EXPECT_TRUE(Said("Punkt został już wybrany"));
    EXPECT_TRUE(Holds(ReadBack(slab).loops[0], 1100, 800));
}

TEST_F(SlabEditTest, switching_from_a_profile_takes_none_of_its_flags) {
    ads_name profile, old;
    // A profile with flag word 29 on layer VELM3DSWALK$0, next to a slab with no flag word on
    // FLOORSLAB.
    Slab(profile, SlabLoops({Rect(0, -300, 400, -100, 0)}), 29, 10.0, "3DSWALK", "VELM3DSWALK$0");
    Slab(old, SlabLoops({Rect(0, 0, 400, 200, 0)}), 0, 25.0, "FLOORSLAB");
    StripFlagWord(old);
    // After the profile is picked, the typed keyword lets the next pick take the older slab. Enter
    // chooses no vertex and the move from (0,0) to (0,0) shifts nothing. The checks then expect
    // flag word 0 and layer FLOORSLAB, nothing taken from the profile.
    push({"0,-200", "Zmień", "0,100", "", "0,0", "0,0", "!cancel"});
    CmdEditRoofPoints();
    const Read r = ReadBack(old);
    EXPECT_EQ(r.flagWord, 0);
    resbuf* list = zcdbEntGet(old);
    EXPECT_STREQ(FindRbCode(list, 8)->resval.rstring, "FLOORSLAB");
    zcutRelRb(list);
}

TEST_F(SlabEditTest, vertex_inserted_into_an_opening_is_a_visible_edge_of_that_opening) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 1000, 800, 275), Rect(100, 100, 300, 300, 275, 0)}));
    // (200,100) lies on the opening's bottom edge, and the vertex inserted there goes to
    // (200,150).
    push({"0,400", "Wstaw", "200,100", "200,150", "", "!cancel"});
    CmdEditRoofPoints();
    const Read r = ReadBack(slab);
    ASSERT_EQ(r.loops.size(), 2u);
    EXPECT_EQ(r.loops[0].size(), 4u);
    ASSERT_EQ(r.loops[1].size(), 5u);
    // The opening was written with flag 0 throughout, yet the new vertex at x 200 must carry flag
    // 1.
    for (const LoopPoint& p : r.loops[1])
        if (std::fabs(p.x - 200) < 1e-9) {
            EXPECT_DOUBLE_EQ(p.y, 150.0);
            EXPECT_EQ(p.flag, 1);
        }
}

// ---------------------------------------------------------------- VELMJ3SLABS

class JoinSlabsTest : public SlabEditTest {
protected:
    // The main roof rising at 30 % from y 0, 1000 by 600.
    void Target() {
        // A 30 % pitch over 600 in y gives z 180 at y 600. On this pitch z = 0.3 y, which is where
        // the join tests' numbers come from.
        Slab(target, SlabLoops({{{0, 0, 0}, {1000, 0, 0}, {1000, 600, 180}, {0, 600, 180}}}), 0, 20.0,
             "ROOFSLAB");
    }
    // The three slabs' xdata joined, so one comparison shows whether any of them changed.
    std::string State() { return XDataText(target) + XDataText(a) + XDataText(b); }
    // Each test fills the names of the slabs it writes.
    ads_name target{0, 0}, a{0, 0}, b{0, 0};
};

TEST_F(JoinSlabsTest, dormer_pitches_cut_a_triangle_and_keep_their_hidden_edge) {
    Target();
    // Two pitches meeting at x 500, z 60 at their eaves and 100 at the ridge;
    // the first one's edge on x 400 hidden.
    Slab(a, SlabLoops({{{400, 100, 60}, {500, 100, 100}, {500, 500, 100}, {400, 500, 60, 0}}}), 0, 20.0,
         "ROOFSLAB");
    Slab(b, SlabLoops({{{500, 100, 100}, {600, 100, 60}, {600, 500, 60}, {500, 500, 100}}}), 0, 20.0,
         "ROOFSLAB");
    // The target is picked at (0,300), then the two pitches on their edges at y 500.
    push({"0,300", "450,500", "550,500"});
    CmdJoin3Slabs();
    const Read t = ReadBack(target);
    // a's eave at z 60 meets the target where 0.3 y = 60, at y 200. The ridge at z 100 meets it at
    // y 1000/3 ≈ 333.33. With b's eave at x 600, these three points make the triangular opening.
    ASSERT_EQ(t.loops.size(), 2u);
    ASSERT_EQ(t.loops[1].size(), 3u);
    EXPECT_TRUE(Holds(t.loops[1], 400, 200, 60));
    EXPECT_TRUE(Holds(t.loops[1], 500, 1000.0 / 3.0, 100));
    EXPECT_TRUE(Holds(t.loops[1], 600, 200, 60));
    const Read ra = ReadBack(a);
    // a's lower ends are expected to lie on the target at the same two points.
    EXPECT_TRUE(Holds(ra.loops[0], 400, 200, 60));
    EXPECT_TRUE(Holds(ra.loops[0], 500, 1000.0 / 3.0, 100));
    EXPECT_EQ(ra.loops[0][3].flag, 0);  // the hidden edge, in its own order
    EXPECT_TRUE(Holds(ReadBack(b).loops[0], 600, 200, 60));
}

TEST_F(JoinSlabsTest, target_and_a_slab_picked_twice_are_refused) {
    Target();
    Slab(a, SlabLoops({{{400, 100, 60}, {500, 100, 100}, {500, 500, 100}, {400, 500, 60}}}), 0, 20.0,
         "ROOFSLAB");
    const std::string before = XDataText(target) + XDataText(a);
    // The target and a are each offered twice. Each repeat is expected to draw its own message
    // before the cancel ends the command.
    push({"0,300", "0,300", "450,500", "450,500", "!cancel"});
    CmdJoin3Slabs();
    EXPECT_TRUE(Said("Nie można zrzutować płyty docelowej"));
    EXPECT_TRUE(Said("Nie można wybrać pierwszej płyty dwukrotnie"));
    EXPECT_EQ(XDataText(target) + XDataText(a), before);
}

TEST_F(JoinSlabsTest, edges_parallel_to_the_target_give_their_message) {
    // A level target and level pitches: their side edges never meet it.
    Slab(target, SlabLoops({Rect(0, 0, 1000, 600, 0)}), 0, 20.0, "ROOFSLAB");
    Slab(a, SlabLoops({Rect(400, 100, 500, 500, 100)}), 0, 20.0, "ROOFSLAB");
    Slab(b, SlabLoops({Rect(500, 100, 600, 500, 100)}), 0, 20.0, "ROOFSLAB");
    const std::string before = State();
    push({"0,300", "450,500", "550,500"});
    CmdJoin3Slabs();
    // The checks expect the message for edges that never meet the target, and an unchanged state
    // for all three slabs.
    EXPECT_TRUE(Said("Punkty podświetlonej płyty nie przecinają się z płytą docelową"));
    EXPECT_EQ(State(), before);
}

TEST_F(JoinSlabsTest, target_that_cannot_be_notched_leaves_all_three_slabs_as_they_were) {
    Target();
    Slab(a, SlabLoops({{{400, 100, 60}, {500, 100, 100}, {500, 500, 100}, {400, 500, 60}}}), 0, 20.0,
         "ROOFSLAB");
    // The second pitch reaches past the target: one end outside, and the
    // first's joined edge crosses no outline edge.
    Slab(b, SlabLoops({{{500, 100, 100}, {1100, 100, 40}, {1100, 500, 40}, {500, 500, 100}}}), 0, 20.0,
         "ROOFSLAB");
    const std::string before = State();
    // b is picked at (800,500) on its edge. The state check covers all three slabs, so a partial
    // write before the refusal would show.
    push({"0,300", "450,500", "800,500"});
    CmdJoin3Slabs();
    EXPECT_TRUE(Said("Nie jest możliwe modyfikowanie docelowej płyty"));
    EXPECT_EQ(State(), before);
}

// ---------------------------------------------------------------- VELMEZPROF

TEST_F(SlabEditTest, profile_editing_refuses_a_slab) {
    ads_name slab;
    Slab(slab, SlabLoops({Rect(0, 0, 400, 200, 0)}));
    // (0,100) lies on the slab's left edge. A slab with flag word 0 is expected to be refused as a
    // profile.
    push({"0,100", "!cancel"});
    CmdEditZProfile();
    EXPECT_TRUE(Said("Wybrany obiekt nie jest prawidłowym profilem"));
}

TEST_F(SlabEditTest, profile_slope_shown_in_degrees_comes_back_in_percent) {
    int degrees = 1;
    // With this setting at 1 the dialog shows the slope in degrees, as the checks below show: 100
    // % appears as atan(1) = 45 degrees.
    SetSettingInt(SetupVar::PENDINGRADI, degrees);
    CDlgEProfz dialog;
    EProfzValues values;
    values.layer = "SWALK";
    values.slopePercent = 100.0;
    values.thickness = 10.0;
    dialog.SetValues(values);
    dialog.SetZeroSlope(false);
    std::string shown;
    zcui::InstallDialogDriver(316, [&](zcui::DialogUser& user) {
        shown = user.Text(1043);
        // Typing 45 gives back 100 %, since tan 45° = 1.
        user.Edit(1043, "45");
        user.Ok();
    });
    // RunModuleDialog runs the dialog outside any command, and the driver answers it with OK.
    ASSERT_EQ(RunModuleDialog(dialog), IDOK);
    EXPECT_NEAR(std::stod(shown), 45.0, 1e-9);
    EXPECT_NEAR(dialog.GetValues().slopePercent, 100.0, 1e-9);
}

TEST_F(SlabEditTest, level_profile_enables_only_its_base_height) {
    ads_name profile;
    Slab(profile, SlabLoops({Rect(0, -300, 400, -100, 0)}), 28, 10.0, "3DSWALK");
    // The start values are the opposite of those expected, so a driver that never ran fails.
    bool base = false, slope = true, change = true;
    zcui::InstallDialogDriver(316, [&](zcui::DialogUser& user) {
        base = user.Control(1042)->IsWindowEnabled();
        slope = user.Control(1043)->IsWindowEnabled();
        change = user.Control(4)->IsWindowEnabled();
        // 20 in control 1044 comes back as the thickness, while flag word 28 stays as written.
        user.Edit(1044, "20");
        user.Ok();
    });
    push("0,-200");
    CmdEditZProfile();
    EXPECT_TRUE(base);
    EXPECT_FALSE(slope);
    EXPECT_FALSE(change);
    const Read r = ReadBack(profile);
    EXPECT_DOUBLE_EQ(r.thickness, 20.0);
    EXPECT_EQ(r.flagWord, 28);
}

// Every OK writes the profile's block again: the block it replaces goes,
// but not while a copy of the profile still shows it, and a cancel writes
// nothing.
TEST_F(SlabEditTest, profile_edited_again_and_again_leaves_only_the_blocks_shown) {
    ads_name profile;
    Slab(profile, SlabLoops({Rect(0, -300, 400, -100, 0)}), 28, 10.0, "3DSWALK");
    // Each edit queues the dialog's answer and picks the profile at (0,-200) on its left edge.
    auto edit = [](const char* answer) {
        Dialog(std::string("316 ") + answer);
        push("0,-200");
        CmdEditZProfile();
    };
    // After five OKs only one anonymous block remains: the one the profile's INSERT names in group
    // 2.
    for (int n = 0; n < 5; ++n) edit("ok");
    std::vector<std::string> blocks = AnonymousBlocks(db());
    ASSERT_EQ(blocks.size(), 1u);
    resbuf* data = zcdbEntGet(profile);
    EXPECT_EQ(std::string(FindRbCode(data, 2)->resval.rstring), blocks[0]);
    zcutRelRb(data);

    // Cancel must leave the block list exactly as it was.
    edit("cancel");
    EXPECT_EQ(AnonymousBlocks(db()), blocks);

    // A copy away from the pick, as the host's copy command makes one.
    const ads_point at{2000.0, 0.0, 0.0};
    // An INSERT of the current block on layer COPY at (2000,0,0), away from the pick at (0,-200)
    // so the edits still find the profile.
    resbuf* copy = zcutBuildList(RTDXF0, "INSERT", 2, blocks[0].c_str(), 8, "COPY", 10, at, 0);
    ASSERT_EQ(zcdbEntMake(copy), RTNORM);
    zcutRelRb(copy);
    edit("ok");
    const std::vector<std::string> shown = AnonymousBlocks(db());
    // The OK after the copy keeps the copied block and adds a new one: two blocks, the older first
    // in table order.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], blocks[0]) << "the block the copy shows went";
    // A further OK replaces only the profile's own block, which nothing else shows. The count
    // stays two, with the copy's block still first.
    edit("ok");
    EXPECT_EQ(AnonymousBlocks(db()).size(), 2u);
    EXPECT_EQ(AnonymousBlocks(db())[0], blocks[0]);
}

TEST_F(SlabEditTest, profile_opening_from_an_outline_keeps_every_vertex) {
    ads_name profile;
    Slab(profile, SlabLoops({Rect(0, -300, 400, -100, 0)}), 28, 10.0, "3DSWALK");
    // A closed LWPOLYLINE (70 = 1) whose header declares four vertices; the 10 groups are appended
    // after it.
    resbuf* pl = zcutBuildList(RTDXF0, "LWPOLYLINE", 8, "0", 90, 4, 70, 1, 0);
    resbuf* tail = pl;
    while (tail->rbnext) tail = tail->rbnext;
    // A square from 100 to 200 in x and -250 to -150 in y, inside the profile's rectangle.
    for (const auto& p : {std::pair{100.0, -250.0}, {200.0, -250.0}, {200.0, -150.0}, {100.0, -150.0}}) {
        const ads_point q{p.first, p.second, 0};
        tail->rbnext = zcutBuildList(10, q, 0);
        while (tail->rbnext) tail = tail->rbnext;
    }
    ASSERT_EQ(zcdbEntMake(pl), RTNORM);
    zcutRelRb(pl);
    Dialog("316 click 12");
    // Picks the profile, types the keyword, then picks the polyline at (150,-250) on its bottom
    // edge. The profile is expected to gain a second loop of the polyline's four vertices.
    push({"0,-200", "Kontur", "!pick 150,-250"});
    CmdEditZProfile();
    const Read r = ReadBack(profile);
    ASSERT_EQ(r.loops.size(), 2u);
    EXPECT_EQ(r.loops[1].size(), 4u);
}

}  // namespace
