// The main menu: the play times it reads from the slot files (damaged files included), the
// walk through the logo and title pages with and without keys, and the file list's cursor,
// submenus, delete question, new game and options row.
#include "BuiltinRecorder.h"
#include "SlotGame.h"
#include "SoundRecorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Drives one oMainMenu instance step by step and checks its variables, the sounds it starts and
// the built-in drawing calls it makes. Each handle below names a game variable, and calling it
// with an instance or with global picks whose copy is read or set. MainMenu creates the instance,
// sends key presses and counts sounds; MainMenuDraw adds one recorded frame. Slot files have to be
// written before the menu is created, because the play times are already in place when creation
// returns. Tests that need a later page set current_menu directly instead of playing through the
// logos.
const Var current_menu("current_menu"), menu_select("menu_select"),
    current_submenu("current_submenu"), submenu_select("submenu_select"),
    current_subsubmenu("current_subsubmenu"), timer("timer"), alarm("alarm"), alpha1("alpha1"),
    alpha7("alpha7"), sec_alpha("sec_alpha"), sec_alpha2("sec_alpha2"), x("x"), y("y"),
    key_jump("key_jump"), key_confirm("key_confirm"), key_cancel("key_cancel"),
    key_up("key_up"), key_down("key_down"), key_left("key_left"), key_right("key_right"),
    language("language"), sys_sfx_volume("sys_sfx_volume"), new_sfx_volume("new_sfx_volume"),
    sys_bgm_volume("sys_bgm_volume"), new_bgm_volume("new_bgm_volume"),
    new_language("new_language"), input_mode("input_mode"), new_input_mode("new_input_mode"),
    pause_menu("pause_menu"), bgmTitle("bgmTitle"), bgmFileSelect("bgmFileSelect"),
    sys_bgm_fade("sys_bgm_fade"), tpt_wid("tpt_wid"), alpha6("alpha6"), sys_ui01("sys_ui01"),
    sys_ui02("sys_ui02"),
    ftDialogue("ftDialogue");

class MainMenu : public SlotGame {
  protected:
    // Clears the shared sound record before creating the menu, so sounds started during creation
    // still count. Each call points menu at the new instance, and a test that wants a second menu
    // destroys the first itself.
    void Make() {
        SoundsPlayed().clear();
        menu = h.Find(instance_create(main, main, 0, 0, oMainMenu).Int());
        ASSERT_NE(menu, nullptr);
    }
    double Page() const { return current_menu(menu).Real(); }
    // A press of a bound key: down for one step, up for the next.
    void Press(const Var& key) {
        // The code comes from the global binding, so the tests name actions and not physical keys.
        const int32_t code = key(global).Int();
        h.KeyDown(code);
        h.Step();
        h.KeyUp(code);
        h.Step();
    }
    // Counts entries since the last clear of the shared record, so a test clears it right before
    // the action whose sounds it wants to count.
    size_t Played(int32_t sound) const {
        return static_cast<size_t>(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sound));
    }
    // Opens the file list at once.
    void OnFileList() {
        // The steps run before the page is set so that the first input update, which drops pending
        // keys, is already over when a test presses something. Clearing the sounds last leaves out
        // whatever creation and these steps played.
        Make();
        h.Step(2);
        current_menu(menu) = 1;
        SoundsPlayed().clear();
    }

    CInstance* menu = nullptr;
};

// Times are counted in steps at 60 a second, with fractions of a second dropped: 223380 / 60 =
// 3723 s, which is 1 h 2 min 3 s, and 59 steps are still 00:00:00. Hours are not cut to two
// digits, as 21600000 steps give 100:00:00. Text that is not JSON and a timer that is not a number
// both end as zero time.
TEST_F(MainMenu, PlayTimesComeFromEachSlotsTimerAndDamagedFilesShowNoTime) {
    const struct {
        const char* text;
        const char* shown;
    } slots[] = {{"{\"timer\":223380}", "01:02:03"},
                 {"{\"timer\":21600000}", "100:00:00"},
                 {"{\"timer\":59}", "00:00:00"},
                 {"not json", "00:00:00"},
                 {"{\"timer\":\"x\"}", "00:00:00"}};
    for (size_t n = 0; n < std::size(slots); ++n)
        Write("slot" + std::to_string(n + 1) + ".sav", std::string(slots[n].text) + "\n");
    Make();
    for (size_t n = 0; n < std::size(slots); ++n) {
        SCOPED_TRACE(slots[n].text);
        // Slots count from 1 while n counts from 0. No step has run yet, so this is what creation
        // alone stored.
        const Value shown = timer(menu)[static_cast<int32_t>(n + 1)];
        ASSERT_TRUE(shown.IsString());
        EXPECT_STREQ(shown.Text(), slots[n].shown);
    }
    h.Step(10);
    EXPECT_EQ(h.Instances(oMainMenu).size(), 1u) << "the menu runs on";
}

// The type of the entry tells the two cases apart: a slot without a file holds the number 0, while
// a file that lacks a timer gives the text 00:00:00.
TEST_F(MainMenu, WithoutFilesOrWithoutATimerTheSlotsKeepNoTimeOrShowNone) {
    Make();
    for (int32_t n = 1; n <= 5; ++n)
        EXPECT_EQ(timer(menu)[n].Get().Real(), 0) << n;
    // The files are read at creation, so the new slot3.sav only shows up in a fresh menu.
    instance_destroy(menu, menu);
    Write("slot3.sav", "{\"deaths\":2}\n");
    Make();
    EXPECT_STREQ(timer(menu)[3].Get().Text(), "00:00:00");
    EXPECT_EQ(timer(menu)[2].Get().Real(), 0);
}

TEST_F(MainMenu, WithoutKeysThePagesFollowTheirCountersAndAlarms) {
    Make();
    // Index 0 holds the state before any step, so an index in either vector equals the number of
    // steps run.
    std::vector<double> pages = {Page()};
    std::vector<double> alarms = {0};
    for (int32_t frame = 1; frame <= 700; ++frame) {
        h.Step();
        pages.push_back(Page());
        alarms.push_back(alarm(menu)[0].Real());
    }
    const auto first = [&](double page) {
        // A page that never appears gives the vector's size, 701, which matches none of the
        // expected steps.
        return static_cast<int32_t>(std::find(pages.begin(), pages.end(), page) - pages.begin());
    };
    EXPECT_EQ(first(-97), 200);
    // The alarm set on entering -97 accounts for the next change: 200 + 120 = 320.
    EXPECT_EQ(alarms[200], 120);
    EXPECT_EQ(first(2), 320);
    // The step that enters page 2 already counts as its first, so the 200th is step 519, and 120
    // more lead to the title at 639.
    EXPECT_EQ(first(-98), 320 + 199) << "the 200th step of the maker logo";
    EXPECT_EQ(first(0), 320 + 199 + 120);
    EXPECT_EQ(pages[700], 0);
    // Exactly one title object exists although the title page has been running for 61 steps by
    // now.
    const std::vector<CInstance*> titles = h.Instances(oTitleScreenFx1);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(x(titles[0]).Real(), 32);
    EXPECT_EQ(y(titles[0]).Real(), -32);
    EXPECT_TRUE(static_cast<bool>(audio_is_playing(main, main, bgmTitle(global)))) << "the title music";
    EXPECT_GT(sys_bgm_fade(global).Real(), 0) << "faded in";
}

TEST_F(MainMenu, AKeyOnTheFirstStepLeavesThePublisherLogoAfterSixtySteps) {
    h.Step(); // the first input update drops pending keys
    Make();
    // The key is down before the menu's first step, so that step moves to -97 at once instead of
    // at step 200, with an alarm of 60 instead of 120.
    h.KeyDown(key_jump(global).Int());
    h.Step();
    EXPECT_EQ(Page(), -97);
    EXPECT_EQ(alarm(menu)[0].Real(), 60);
}

TEST_F(MainMenu, OnTheTitleTheFirstPressCompletesTheFadesAndTheSecondLeaves) {
    Make();
    h.Step(2);
    current_menu(menu) = 0;
    // The page was set by hand, so the title object that belongs to it is created here too.
    const Value title = instance_create(main, main, 32, -32, oTitleScreenFx1);
    h.Step();
    Press(key_jump);
    EXPECT_EQ(alpha7(menu).Real(), 1);
    EXPECT_EQ(alpha1(menu).Real(), 1);
    EXPECT_EQ(sec_alpha(title).Real(), 1);
    EXPECT_EQ(sec_alpha2(title).Real(), 1);
    // The first press only finishes the fades; a start sound here would mean it had also left the
    // page.
    EXPECT_EQ(Played(sndPressStart), 0u);
    // Pressed without the helper, because the steps are counted from the very step that sees the
    // press.
    h.KeyDown(key_jump(global).Int());
    h.Step();
    EXPECT_EQ(Played(sndPressStart), 1u);
    EXPECT_TRUE(h.Instances(oTitleScreenFx1).empty());
    EXPECT_EQ(Page(), -99);
    h.KeyUp(key_jump(global).Int());
    // Step 59 is still waiting and step 60 changes the page, which pins the delay from both sides.
    h.Step(59);
    EXPECT_EQ(Page(), -99);
    h.Step();
    EXPECT_EQ(Page(), 1) << "60 steps after the press";
    EXPECT_TRUE(static_cast<bool>(audio_is_playing(main, main, bgmFileSelect(global))));
    EXPECT_EQ(sys_bgm_fade(global).Real(), 0) << "at full volume at once";
}

TEST_F(MainMenu, TheCursorWrapsAndTheSlotSubmenuAndDeleteQuestionWork) {
    Write("slot2.sav", "{\"timer\":60}\n");
    OnFileList();
    const struct {
        double from;
        const Var& key;
        double to;
    } moves[] = {{7, key_down, 1}, {1, key_up, 7}, {3, key_down, 4}};
    for (const auto& m : moves) {
        menu_select(menu) = m.from;
        Press(m.key);
        EXPECT_EQ(menu_select(menu).Real(), m.to) << m.from;
    }
    EXPECT_EQ(Played(sndUIchoice2), 3u);

    menu_select(menu) = 2;
    Press(key_confirm);
    EXPECT_EQ(current_submenu(menu).Real(), 1) << "a filled slot opens its actions";
    EXPECT_EQ(submenu_select(menu).Real(), 1) << "on load";
    Press(key_down);
    // The down key was pressed on row 2 with the submenu open; row 3 here would mean the list
    // below had taken it as well.
    EXPECT_EQ(menu_select(menu).Real(), 2) << "no row change while a submenu is open";
    Press(key_right);
    EXPECT_EQ(submenu_select(menu).Real(), 2);
    Press(key_confirm);
    EXPECT_EQ(current_subsubmenu(menu).Real(), 1);
    EXPECT_EQ(submenu_select(menu).Real(), 2) << "the question opens on no";
    SoundsPlayed().clear();
    Press(key_cancel);
    EXPECT_EQ(current_submenu(menu).Real(), 0);
    EXPECT_EQ(current_subsubmenu(menu).Real(), 0);
    EXPECT_EQ(Played(sndUIcancel2), 2u) << "both levels close";
    EXPECT_TRUE(Exists("slot2.sav"));

    // Cancel left the cursor on row 2, so the path is confirm to open the actions, right to
    // delete, confirm to ask, and left from no to yes.
    Press(key_confirm);
    Press(key_right);
    Press(key_confirm);
    Press(key_left);
    SoundsPlayed().clear();
    Press(key_confirm);
    EXPECT_FALSE(Exists("slot2.sav")) << "yes deletes";
    EXPECT_EQ(Played(sndUIdelete), 1u);
    EXPECT_EQ(current_submenu(menu).Real(), 0);
    EXPECT_EQ(menu_select(menu).Real(), 2);

    Press(key_confirm);
    EXPECT_EQ(current_submenu(menu).Real(), 2) << "the emptied slot offers a new game";
    // One step with the key down is enough to start the game, and Settle then takes the place of
    // the helper's second step. The checks after it read the room and event[250], expected to
    // equal the chosen row, and no longer touch menu.
    h.KeyDown(key_confirm(global).Int());
    h.Step();
    h.KeyUp(key_confirm(global).Int());
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmIntro);
    EXPECT_EQ(event[250].Real(), 2);
}

TEST_F(MainMenu, TheOptionsRowOpensTheSettingsFromTheSettingsInForce) {
    OnFileList();
    language(global) = "fr";
    // The two volumes differ, so settings copied into each other's place would show.
    sys_sfx_volume(global) = 7;
    sys_bgm_volume(global) = 3;
    menu_select(menu) = 6;
    // Set to 0 first, so that the 1 checked below can only come from the confirm.
    pause_menu(main) = 0;
    h.KeyDown(key_confirm(global).Int());
    h.Step();
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(new_language(main).Real(), 4);
    EXPECT_EQ(new_sfx_volume(main).Real(), 7);
    EXPECT_EQ(new_bgm_volume(main).Real(), 3);
    EXPECT_EQ(new_input_mode(main).Real(), input_mode(global).Real());
    EXPECT_EQ(pause_menu(main).Real(), 1);
}

// One drawn frame of the menu, through the recorded drawing built-ins.
class MainMenuDraw : public MainMenu {
  protected:
    void DrawOnce() {
        // Recording has to be set up before the step, since the step does the drawing.
        WatchBuiltins({"draw_text", "draw_rectangle", "draw_set_font", "draw_sprite_ext",
                       "draw_set_blend_mode"});
        h.Step();
    }
    // Matches the x argument exactly; args[0] and args[1] are the position and texts[2] is the
    // string drawn.
    std::vector<BuiltinCall> TextsAt(double atX) const {
        std::vector<BuiltinCall> found;
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.args[0] == atX) found.push_back(call);
        return found;
    }
};

TEST_F(MainMenuDraw, EmptySlotsShowTheirLabelAtSixteenAndAFilledOneItsTimeEndingAt304) {
    Write("slot4.sav", "{\"timer\":21600000}\n");
    OnFileList();
    h.Step(2); // the texts are loaded
    DrawOnce();
    std::vector<double> emptyRows;
    for (const BuiltinCall& call : TextsAt(16))
        if (call.texts[2] == sys_ui02(menu).Get().Text()) emptyRows.push_back(call.args[1]);
    // Row n draws its label at 28 * (n - 1) + 7, so the filled row 4 is the one missing, at 91.
    EXPECT_EQ(emptyRows, (std::vector<double>{7, 35, 63, 119})) << "rows 1, 2, 3 and 5";
    bool timeShown = false;
    for (const BuiltinCall& call : CallsTo("draw_text")) {
        if (call.texts[2].find("100:00:00") == std::string::npos) continue;
        timeShown = true;
        // 28 * 4 - 21 = 91, the same height an empty label would have on row 4.
        EXPECT_EQ(call.args[1], 28 * 4 - 21);
        // The x position depends on the text's width, so the test adds tpt_wid back and checks the
        // right edge, which stays put for longer times.
        EXPECT_EQ(call.args[0] + tpt_wid(menu).Real(), 304) << "right edge at 304";
    }
    EXPECT_TRUE(timeShown);
}

// A slot whose file is a link leading out of the save folder is neither a saved game nor an
// empty slot: the list shows it unusable, and confirm on it opens nothing and starts no game,
// the link and what it leads to left as they are.
TEST_F(MainMenuDraw, ASlotLinkedOutOfTheSaveFolderIsShownUnusableAndStartsNoGame) {
    const std::string outside = area.Path().string() + "/outside.sav";
    const std::string text = "{\"timer\":223380}\n";
    std::ofstream(outside, std::ios::binary) << text;
    Write("slot4.sav", "{\"timer\":60}\n");
    std::filesystem::create_symlink(outside, PathOf("slot2.sav"));
    OnFileList();
    h.Step(2); // the texts are loaded
    const Value played = timer(menu)[2];
    // An entry that is still a number is the mark of a slot whose time was not read; the target
    // file would have given 01:02:03.
    EXPECT_TRUE(played.IsReal()) << "no play time read through the link";
    DrawOnce();
    std::vector<double> emptyRows, unusableRows;
    for (const BuiltinCall& call : TextsAt(16)) {
        if (call.texts[2] == sys_ui02(menu).Get().Text()) emptyRows.push_back(call.args[1]);
        if (call.texts[2] == "Unusable") unusableRows.push_back(call.args[1]);
    }
    EXPECT_EQ(emptyRows, (std::vector<double>{7, 63, 119})) << "rows 1, 3 and 5";
    EXPECT_EQ(unusableRows, std::vector<double>{35}) << "row 2";

    menu_select(menu) = 2;
    Press(key_confirm);
    EXPECT_EQ(current_submenu(menu).Real(), 0) << "no load, delete or new-game prompt";
    // The refusal is heard as the cancel sound, with no confirm sound beside it.
    EXPECT_EQ(Played(sndUIcancel2), 1u);
    EXPECT_EQ(Played(sndUIok2), 0u);
    // A new-game prompt opened before the link was put there.
    current_submenu(menu) = 2;
    h.KeyDown(key_confirm(global).Int());
    h.Step();
    h.KeyUp(key_confirm(global).Int());
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmMenu) << "no new game over it";
    EXPECT_EQ(current_submenu(menu).Real(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("slot2.sav")));
    EXPECT_EQ(ReadFileText(outside), text);

    // A filled slot beside it works as before.
    menu_select(menu) = 4;
    // Shows that the refusal belongs to the linked slot and that confirm still works in the same
    // menu afterwards.
    Press(key_confirm);
    EXPECT_EQ(current_submenu(menu).Real(), 1);
}

TEST_F(MainMenuDraw, TheCursorBarIsAsWideAsItsRow) {
    OnFileList();
    const struct {
        double row, x2, y1, y2;
    } rows[] = {{1, 318, 0, 25}, {5, 318, 112, 137}, {6, 83, 140, 165}, {7, 83, 168, 193}};
    for (const auto& row : rows) {
        menu_select(menu) = row.row;
        DrawOnce();
        // The menu's own rectangles: the controller's layers also cover the whole view.
        std::vector<BuiltinCall> bars;
        for (const BuiltinCall& call : CallsTo("draw_rectangle"))
            if (call.args[0] > 0 && call.args[2] < 320) bars.push_back(call);
        ASSERT_FALSE(bars.empty()) << row.row;
        // The last matching rectangle of the frame is taken as the bar.
        const BuiltinCall& bar = bars.back();
        EXPECT_EQ(bar.args[0], 1);
        EXPECT_EQ(bar.args[1], row.y1) << row.row;
        EXPECT_EQ(bar.args[2], row.x2) << row.row;
        EXPECT_EQ(bar.args[3], row.y2) << row.row;
    }
}

TEST_F(MainMenuDraw, JapaneseTextsUseTheirFontButTheVersionKeepsTheSpriteFont) {
    Make();
    h.Step(2);
    language(global) = "ja";
    current_menu(menu) = 0;
    DrawOnce();
    const std::vector<BuiltinCall>& calls = BuiltinCalls();
    double font = -1;
    bool version = false, prompt = false;
    for (const BuiltinCall& call : calls) {
        // Follows the font in force, so each text is checked against the latest draw_set_font
        // before it. The value carries over into the second frame below.
        if (call.name == "draw_set_font") font = call.args[0];
        if (call.name != "draw_text") continue;
        if (call.texts[2] == "v1.06") {
            version = true;
            EXPECT_EQ(font, ftDialogue(global).Real());
        }
        if (call.texts[2] == sys_ui01(menu).Get().Text()) {
            prompt = true;
            EXPECT_EQ(font, ftJP);
        }
    }
    EXPECT_TRUE(version);
    EXPECT_TRUE(prompt);
    // Every text of the file list, the prompt bar's included.
    current_menu(menu) = 1;
    DrawOnce();
    size_t texts = 0;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_font") font = call.args[0];
        if (call.name != "draw_text") continue;
        ++texts;
        EXPECT_EQ(font, ftJP) << call.texts[2];
    }
    // Keeps the loop above from passing on a frame that drew few texts or none.
    EXPECT_GE(texts, 7u);
}

TEST_F(MainMenuDraw, TheMakerLogosGhostsDrawFainterTheSecondAdditively) {
    Make();
    h.Step(2);
    current_menu(menu) = 2;
    alpha6(menu) = 0.96; // full: no more fading in
    DrawOnce();
    std::vector<std::string> order;
    std::vector<double> alphas;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_sprite_ext" && call.args[0] == sHollowpineLogo) {
            order.push_back("S");
            // Argument 8 of draw_sprite_ext is the alpha.
            alphas.push_back(call.args[8]);
        }
        // Blend changes count only between the first and third logo, so those made elsewhere in
        // the frame do not upset the order.
        if (call.name == "draw_set_blend_mode" && !alphas.empty() && alphas.size() < 3)
            order.push_back("B" + std::to_string(static_cast<int>(call.args[0])));
    }
    // Mode 1 is additive and 0 is normal: the second logo alone is drawn additively, and normal
    // blending is back before the third, which has the full alpha.
    EXPECT_EQ(order, (std::vector<std::string>{"S", "B1", "S", "B0", "S"}));
    ASSERT_EQ(alphas.size(), 3u);
    EXPECT_NEAR(alphas[0], 0.96 - 0.41, 1e-9);
    EXPECT_NEAR(alphas[1], 0.96 - 0.71, 1e-9);
    EXPECT_NEAR(alphas[2], 0.96, 1e-9);
}

} // namespace
