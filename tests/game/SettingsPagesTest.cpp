// The settings and controls pages as the title screen and the pause menu show them: rows
// and their wrap, value changes and their sounds, restore, apply and back, the key wait and
// capture, swaps, save and back on the controls page, and what the pages draw. The game
// boots through rmInit into rmMenu, where a title menu of the test's own runs the
// controller's pages as the title menu does; the pause menu's use moves to another room,
// where a driver runs the page the controller's pause_menu names.
#include "BuiltinRecorder.h"
#include "SlotGame.h"
#include "SoundRecorder.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var current_menu("current_menu"), alpha3("alpha3"), alpha4("alpha4");
const Var pause_select_option("pause_select_option"), pause_select_y("pause_select_y"),
    pause_menu("pause_menu"), settings_alpha1("settings_alpha1"), settings_alpha2("settings_alpha2"),
    can_lang_change("can_lang_change"), keybind_check("keybind_check"),
    keybind_check_buffer("keybind_check_buffer"), bind("bind"), bind_jump("bind_jump"),
    bind_attack("bind_attack"), iy("iy"), draw_x("draw_x"), draw_y("draw_y");
const Var new_sfx_volume("new_sfx_volume"), new_bgm_volume("new_bgm_volume"),
    new_window_zoom("new_window_zoom"), new_graphic_settings("new_graphic_settings"),
    new_screenshake_settings("new_screenshake_settings"),
    new_vibration_settings("new_vibration_settings"), new_input_mode("new_input_mode"),
    new_language("new_language");
const Var sys_sfx_volume("sys_sfx_volume"), sys_bgm_volume("sys_bgm_volume"),
    sys_bgm_target("sys_bgm_target"), sys_window_zoom("sys_window_zoom"),
    graphic_settings("graphic_settings"), screenshake_settings("screenshake_settings"),
    vibration_settings("vibration_settings"), input_mode("input_mode"), language("language"),
    bgm("bgm"), gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit"),
    control_input_settings_alpha("control_input_settings_alpha");

// The default keyboard bindings: the global and its key.
const struct {
    Var key;
    int32_t code;
} kKeys[] = {{Var("key_up"), 38},     {Var("key_down"), 40},    {Var("key_left"), 37},
             {Var("key_right"), 39},  {Var("key_jump"), 65},    {Var("key_attack"), 83},
             {Var("key_attack2"), 68}, {Var("key_action1"), 81}, {Var("key_action2"), 87},
             {Var("key_action3"), 69}, {Var("key_action4"), 9},  {Var("key_start"), 16},
             {Var("key_confirm"), 65}, {Var("key_cancel"), 83}};
const Var key_jump("key_jump"), key_attack("key_attack"), key_confirm("key_confirm"),
    key_cancel("key_cancel");

constexpr int32_t kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kConfirm = 65, kCancel = 83;
constexpr int32_t kNoSound = -1;

class SettingsPages : public SlotGame {
  protected:
    // The title menu of the test: on the settings page from its creation, it runs the
    // controller's settings or controls page in its step and draw, inside a with on the
    // controller. A driver object runs them for the pause menu when no title menu exists.
    void Prepare() override {
        qfpack::Object& menu = game.objects[oMainMenu];
        menu.events = {
            {0, 0, h.AddCode(game, "oMainMenu_Test_Create", [](CInstance* self, CInstance*) {
                 current_menu(self) = 3;
             })},
            {3, 0, h.AddCode(game, "oMainMenu_Test_Step", [](CInstance* self, CInstance* other) {
                 RunTitlePage(self, other, vtl_Script_StepSettingsMenu, vtl_Script_StepControlsMenu);
             })},
            {8, 0, h.AddCode(game, "oMainMenu_Test_Draw", [](CInstance* self, CInstance* other) {
                 RunTitlePage(self, other, vtl_Script_DrawSettingsMenu, vtl_Script_DrawControlsMenu);
             })}};
        qfpack::RoomInstance placed;
        placed.object = oMainMenu;
        placed.id = 190001;
        game.rooms[rmMenu].instances.push_back(placed);

        qfpack::Object driver;
        driver.name = "oPauseDriver";
        driver.persistent = true;
        driver.events = {
            {3, 0, h.AddCode(game, "oPauseDriver_Step", [](CInstance* self, CInstance* other) {
                 RunPausePage(self, other, vtl_Script_StepSettingsMenu, vtl_Script_StepControlsMenu);
             })},
            {8, 0, h.AddCode(game, "oPauseDriver_Draw", [](CInstance* self, CInstance* other) {
                 RunPausePage(self, other, vtl_Script_DrawSettingsMenu, vtl_Script_DrawControlsMenu);
             })}};
        game.objects.push_back(driver);
        driverObject = static_cast<int32_t>(game.objects.size()) - 1;
    }
    static void RunTitlePage(CInstance* self, CInstance* other, ScriptFunction settings,
                             ScriptFunction controls) {
        if (!pagesOn) return;
        const Value page = current_menu(self);
        for (With w(self, other, oMain); w.Next();) {
            if (page == 3) Call(settings, self, other);
            if (page == 101) Call(controls, self, other);
        }
    }
    static void RunPausePage(CInstance* self, CInstance* other, ScriptFunction settings,
                             ScriptFunction controls) {
        if (!pagesOn || instance_exists(self, other, oMainMenu)) return;
        for (With w(self, other, oMain); w.Next();) {
            if (pause_menu(self) == 4) Call(settings, self, other);
            else if (pause_menu(self) == 6) Call(controls, self, other);
        }
    }

    void SetUp() override {
        pagesOn = false; // until the controller holds the pages' state
        SlotGame::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& k : kKeys) k.key(global) = k.code;
        gamepad_device(global) = -1;
        gamepad_axis_limit(global) = 0.5;
        input_mode(global) = 1;
        OpenSettings();
        settings_alpha2(main) = 0;
        control_input_settings_alpha(main) = 0;
        keybind_check(main) = 0;
        keybind_check_buffer(main) = 0;
        pagesOn = true;
        h.Step(); // the first input update drops pending keys
        SoundsPlayed().clear();
    }

    // The working values as the settings page's opener fills them, cursor on row 0.
    void OpenSettings() {
        new_sfx_volume(main) = sys_sfx_volume(global);
        new_bgm_volume(main) = sys_bgm_volume(global);
        new_window_zoom(main) = sys_window_zoom(global);
        new_graphic_settings(main) = graphic_settings(global);
        new_screenshake_settings(main) = screenshake_settings(global);
        new_vibration_settings(main) = vibration_settings(global);
        new_input_mode(main) = input_mode(global);
        new_language(main) = 1;
        can_lang_change(main) = 1;
        pause_select_option(main) = 0;
        pause_select_y(main) = 0;
        settings_alpha1(main) = 0;
        draw_x(main) = 0;
        draw_y(main) = 0;
    }
    // Leaves the title for a room of the game and opens the pause menu's settings page there.
    void ToPauseMenu() {
        room_goto(main, main, rmTest);
        Settle();
        instance_create(main, main, 0, 0, driverObject);
        pause_menu(main) = 4;
        OpenSettings();
        draw_x(main) = 0;
        draw_y(main) = 0;
        h.Step();
        SoundsPlayed().clear();
    }
    CInstance* TitleMenu() {
        const auto found = h.Instances(oMainMenu);
        return found.empty() ? nullptr : found.front();
    }
    void Press(int32_t key) {
        h.KeyDown(key);
        h.Step();
        h.KeyUp(key);
        h.Step();
    }
    void PressTimes(int32_t key, int32_t times) {
        for (int32_t n = 0; n < times; ++n) Press(key);
    }
    // Moves the cursor to `row` (the page leaves it there until a key moves it).
    void Select(int32_t row) {
        pause_select_option(main) = row;
        SoundsPlayed().clear();
    }
    double Of(const Var& v) { return v(main).Real(); }
    // What the settings file holds under a section's key.
    double IniReal(const char* section, const char* key) {
        ini_open(main, main, GamePath("config.ini").c_str());
        const double value = ini_read_real(main, main, section, key, -1).Real();
        ini_close(main, main);
        return value;
    }
    std::string IniText(const char* section, const char* key) {
        ini_open(main, main, GamePath("config.ini").c_str());
        const std::string value = ini_read_string(main, main, section, key, "").Text();
        ini_close(main, main);
        return value;
    }
    // Opens the controls page from the settings page's controls row (title screen).
    void OpenControls() {
        Select(7);
        Press(kConfirm);
        ASSERT_EQ(current_menu(TitleMenu()).Real(), 101);
        SoundsPlayed().clear();
    }

    int32_t driverObject = -1;
    static inline bool pagesOn = false;
};

TEST_F(SettingsPages, RowsWrapAtTwelveOnTheTitleAndElevenInThePauseMenu) {
    Press(kUp);
    EXPECT_EQ(Of(pause_select_option), 11) << "up from 0 on the title";
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice3}));
    EXPECT_EQ(Of(pause_select_y), 3) << "opened again: 0, then 2 and 3 in the two frames";
    Press(kDown);
    EXPECT_EQ(Of(pause_select_option), 0) << "down from 11";
    ToPauseMenu();
    Press(kUp);
    EXPECT_EQ(Of(pause_select_option), 10) << "the pause menu has no language row";
    Press(kDown);
    EXPECT_EQ(Of(pause_select_option), 0);
    // Row 7 is the controls row: left and right do nothing there.
    Select(7);
    new_language(main) = 3;
    Press(kRight);
    Press(kLeft);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(Of(new_language), 3);
    // Its confirm opens the controls page as page 6.
    Press(kConfirm);
    EXPECT_EQ(Of(pause_menu), 6);
    EXPECT_EQ(Of(pause_select_option), 0);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice2}));
}

TEST_F(SettingsPages, LeftAndRightChangeEachRowWithinItsBounds) {
    const struct {
        int32_t row;
        const Var& value;
        double before;
        int32_t key;
        double after;
        int32_t sound;
    } cases[] = {
        {0, new_sfx_volume, 10, kRight, 10, sndBeep}, // the preview beeps at the ends too
        {0, new_sfx_volume, 0, kLeft, 0, sndBeep},
        {0, new_sfx_volume, 5, kRight, 6, sndBeep},
        {1, new_bgm_volume, 10, kRight, 10, sndBeep},
        {1, new_bgm_volume, 4, kLeft, 3, sndBeep},
        {2, new_window_zoom, 4, kRight, 4, kNoSound},
        {2, new_window_zoom, 1, kLeft, 1, kNoSound},
        {2, new_window_zoom, 2, kRight, 3, sndUIchoice2},
        {3, new_graphic_settings, 1, kRight, 1, kNoSound}, // right goes towards level 1
        {3, new_graphic_settings, 3, kLeft, 3, kNoSound},
        {3, new_graphic_settings, 2, kRight, 1, sndUIchoice2},
        {3, new_graphic_settings, 2, kLeft, 3, sndUIchoice2},
        {4, new_screenshake_settings, 1, kRight, 0, sndUIchoice2},
        {4, new_screenshake_settings, 0, kLeft, 1, sndUIchoice2},
        {5, new_vibration_settings, 0, kRight, 1, sndUIchoice2},
        {6, new_input_mode, 3, kRight, 1, sndUIchoice2},
        {6, new_input_mode, 1, kLeft, 3, sndUIchoice2},
        {6, new_input_mode, 2, kRight, 3, sndUIchoice2},
        {8, new_language, 11, kRight, 11, kNoSound},
        {8, new_language, 1, kLeft, 1, kNoSound},
        {8, new_language, 3, kRight, 4, sndUIchoice2},
        {9, new_sfx_volume, 5, kRight, 5, kNoSound}, // restore defaults has no value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.before << " key " << c.key);
        c.value(main) = c.before;
        Select(c.row);
        Press(c.key);
        EXPECT_EQ(Of(c.value), c.after);
        const std::vector<double> sounds =
            c.sound == kNoSound ? std::vector<double>{} : std::vector<double>{double(c.sound)};
        EXPECT_EQ(SoundsPlayed(), sounds);
    }
    // A language change that is not allowed is refused, both ways.
    can_lang_change(main) = 0;
    new_language(main) = 3;
    Select(8);
    Press(kRight);
    Press(kLeft);
    EXPECT_EQ(Of(new_language), 3);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndDenied, sndDenied}));
}

TEST_F(SettingsPages, ApplyCommitsTheCopiesSavesThemAndReturnsToTheTitleMenu) {
    ASSERT_NE(IniText("settings", "language"), "ja");
    new_language(main) = 2;
    new_sfx_volume(main) = 3;
    new_bgm_volume(main) = 6;
    new_window_zoom(main) = 1;
    new_input_mode(main) = 2;
    Select(10);
    Press(kConfirm);
    EXPECT_EQ(std::string(language(global).Get().Text()), "ja");
    EXPECT_EQ(Run(vtl_Script_stringGet, "sys_ui11").Text(), std::string("[ja] Settings"));
    EXPECT_EQ(sys_sfx_volume(global).Real(), 3);
    EXPECT_EQ(sys_bgm_volume(global).Real(), 6);
    EXPECT_EQ(sys_window_zoom(global).Real(), 1);
    EXPECT_EQ(input_mode(global).Real(), 2);
    EXPECT_EQ(IniText("settings", "language"), "ja");
    const struct {
        const char* key;
        double value;
    } saved[] = {{"sfx", 3}, {"bgm", 6}, {"zoom", 1}, {"input mode", 2}};
    for (const auto& entry : saved) EXPECT_EQ(IniReal("settings", entry.key), entry.value) << entry.key;
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIok2}));
    CInstance* menu = TitleMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(current_menu(menu).Real(), 1);
    EXPECT_EQ(alpha3(menu).Real(), 0);
    EXPECT_EQ(alpha4(menu).Real(), 0);
    EXPECT_EQ(Of(pause_menu), 0);
    EXPECT_EQ(Of(settings_alpha1), 0);
}

TEST_F(SettingsPages, BackUndoesTheMusicPreviewAndCommitsNothing) {
    sys_bgm_volume(global) = 7;
    sys_bgm_target(global) = 1;
    new_bgm_volume(main) = 7;
    new_sfx_volume(main) = 2;
    WatchBuiltins({"audio_sound_gain"});
    Select(1);
    Press(kRight);
    Press(kRight);
    PressTimes(kUp, 2); // row 0, then the last row: back
    ASSERT_EQ(Of(pause_select_option), 11);
    Press(kConfirm);
    std::vector<double> music;
    for (const BuiltinCall& gain : CallsTo("audio_sound_gain"))
        if (gain.args[0] == bgm(global).Real()) music.push_back(gain.args[1]);
    ASSERT_EQ(music.size(), 3u);
    EXPECT_DOUBLE_EQ(music[0], 0.8);
    EXPECT_DOUBLE_EQ(music[1], 0.9);
    EXPECT_DOUBLE_EQ(music[2], 0.7) << "back to the stored volume";
    EXPECT_EQ(sys_bgm_volume(global).Real(), 7);
    EXPECT_NE(sys_sfx_volume(global).Real(), 2);
    EXPECT_EQ(SoundsPlayed().back(), sndUIcancel2);
    EXPECT_EQ(current_menu(TitleMenu()).Real(), 1);
}

TEST_F(SettingsPages, RestoreDefaultsResetsTheCopiesSilently) {
    new_window_zoom(main) = 2;
    new_sfx_volume(main) = 1;
    new_bgm_volume(main) = 2;
    new_graphic_settings(main) = 3;
    new_screenshake_settings(main) = 0;
    new_vibration_settings(main) = 0;
    new_input_mode(main) = 3;
    new_language(main) = 5;
    const double zoom = sys_window_zoom(global).Real();
    Select(9);
    Press(kConfirm);
    EXPECT_EQ(Of(new_window_zoom), 4) << "full screen, not the settings file's default";
    EXPECT_EQ(Of(new_sfx_volume), 10);
    EXPECT_EQ(Of(new_bgm_volume), 10);
    EXPECT_EQ(Of(new_graphic_settings), 1);
    EXPECT_EQ(Of(new_screenshake_settings), 1);
    EXPECT_EQ(Of(new_vibration_settings), 1);
    EXPECT_EQ(Of(new_input_mode), 3);
    EXPECT_EQ(Of(new_language), 5);
    EXPECT_EQ(sys_window_zoom(global).Real(), zoom) << "nothing committed";
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(current_menu(TitleMenu()).Real(), 3) << "the page stays open";
}

TEST_F(SettingsPages, AKeyIsTakenOnlyFromTheTenthStepOfTheWait) {
    const struct {
        int32_t early_step; // the step after the confirm in which a first key goes down
        bool taken;
    } cases[] = {{9, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key in step " << c.early_step);
        OpenControls();
        PressTimes(kDown, 5);
        ASSERT_EQ(Of(pause_select_option), 5);
        const double before = bind(main)[5].Real();
        SoundsPlayed().clear();
        h.KeyDown(kConfirm);
        h.Step(); // the wait starts: step 0
        h.KeyUp(kConfirm);
        EXPECT_EQ(Of(keybind_check), 1);
        EXPECT_TRUE(SoundsPlayed().empty()) << "the wait starts silently";
        for (int32_t step = 1; step < c.early_step; ++step) {
            if (step == 3) h.KeyDown(kUp); // navigation is blocked, and the key is too early
            if (step == 4) h.KeyUp(kUp);
            h.Step();
        }
        h.KeyDown(88);
        h.Step();
        h.KeyUp(88);
        h.Step();
        EXPECT_EQ(Of(pause_select_option), 5);
        if (c.taken) {
            EXPECT_EQ(bind(main)[5].Real(), 88);
            EXPECT_EQ(Of(keybind_check), 0);
            continue;
        }
        EXPECT_EQ(bind(main)[5].Real(), before);
        EXPECT_EQ(Of(keybind_check), 1);
        h.KeyDown(90);
        h.Step();
        EXPECT_EQ(bind(main)[5].Real(), 90);
        EXPECT_EQ(std::string(bind_attack(main).Get().Text()), "Z");
        EXPECT_EQ(Of(keybind_check), 0);
        EXPECT_EQ(Of(keybind_check_buffer), 1);
        h.KeyUp(90);
        h.Step();
        // Leave the page for the next case.
        Select(14);
        Press(kConfirm);
    }
}

TEST_F(SettingsPages, ATakenKeyOfAnotherActionSwapsAndSaveMakesConfirmAndCancelFollow) {
    OpenControls();
    Select(4); // jump
    Press(kConfirm);
    for (int32_t step = 0; step < 9; ++step) h.Step();
    Press(kCancel); // attack's key
    EXPECT_EQ(bind(main)[4].Real(), 83);
    EXPECT_EQ(bind(main)[5].Real(), 65);
    EXPECT_EQ(std::string(bind_jump(main).Get().Text()), "S");
    EXPECT_EQ(std::string(bind_attack(main).Get().Text()), "A");
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice3}));
    EXPECT_EQ(key_jump(global).Real(), 65) << "nothing saved yet";
    // A key bound to its own action: the sound, no change.
    SoundsPlayed().clear();
    Press(kConfirm);
    for (int32_t step = 0; step < 9; ++step) h.Step();
    Press(83);
    EXPECT_EQ(bind(main)[4].Real(), 83);
    EXPECT_EQ(bind(main)[5].Real(), 65);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice3}));
    // Save.
    Select(12);
    Press(kConfirm);
    EXPECT_EQ(key_jump(global).Real(), 83);
    EXPECT_EQ(key_attack(global).Real(), 65);
    EXPECT_EQ(key_confirm(global).Real(), 83) << "confirm follows jump";
    EXPECT_EQ(key_cancel(global).Real(), 65) << "cancel follows attack";
    const struct {
        const char* key;
        double value;
    } saved[] = {{"key_jump", 83}, {"key_attack", 65}, {"key_confirm", 83}, {"key_cancel", 65}};
    for (const auto& entry : saved) EXPECT_EQ(IniReal("controls", entry.key), entry.value) << entry.key;
    EXPECT_EQ(SoundsPlayed().back(), sndUIok2);
    EXPECT_EQ(current_menu(TitleMenu()).Real(), 3);
    EXPECT_EQ(Of(pause_select_option), 0);
    EXPECT_EQ(Of(settings_alpha2), 0);
    EXPECT_EQ(Of(keybind_check_buffer), 1);
}

TEST_F(SettingsPages, BackAndRestoreOnTheControlsPageKeepTheKeysInForce) {
    ToPauseMenu();
    Select(7);
    Press(kConfirm);
    ASSERT_EQ(Of(pause_menu), 6);
    Select(0); // up
    Press(kConfirm);
    for (int32_t step = 0; step < 9; ++step) h.Step();
    Press(90);
    ASSERT_EQ(bind(main)[0].Real(), 90);
    Select(13);
    Press(kConfirm);
    EXPECT_EQ(bind(main)[0].Real(), 38) << "the default key at once";
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice2}));
    Press(kCancel); // the cancel input does nothing here
    EXPECT_EQ(Of(pause_menu), 6);
    Select(14);
    Press(kConfirm);
    EXPECT_EQ(Of(pause_menu), 4);
    EXPECT_EQ(SoundsPlayed().back(), sndUIcancel2);
    for (const auto& k : kKeys) EXPECT_EQ(k.key(global).Real(), k.code) << "kept";
}

TEST_F(SettingsPages, TheHighlightBarOpensAndTheVolumeBarShowsTheStep) {
    const struct {
        double sfx, music;
        std::vector<std::vector<double>> bars;
    } volumes[] = {
        // A bar from 247 to 247 + floor(v / 10 * 30 - 1) on rows 0 and 1.
        {10, 7, {{247, 34, 276, 41, 0}, {247, 50, 267, 57, 0}}},
        {0, 1, {{247, 50, 249, 57, 0}}}, // nothing at 0
    };
    for (const auto& v : volumes) {
        SCOPED_TRACE(testing::Message() << v.sfx << " and " << v.music);
        new_sfx_volume(main) = v.sfx;
        new_bgm_volume(main) = v.music;
        WatchBuiltins({"draw_rectangle", "draw_rectangle_colour"});
        h.Step();
        std::vector<std::vector<double>> bars;
        // The page's own bars: the controller's layers cover the whole view around it.
        for (const BuiltinCall& call : CallsTo("draw_rectangle"))
            if (call.args[0] > 0 && call.args[2] < 320) bars.push_back(call.args);
        EXPECT_EQ(bars, v.bars);
    }
    // After a cursor move the highlight bar opens: 0, 2, 3, 3.5 … towards 4.
    h.KeyDown(kDown);
    BuiltinCalls().clear();
    h.Step();
    h.KeyUp(kDown);
    std::vector<double> grown;
    for (int32_t frame = 0; frame < 3; ++frame) {
        if (frame > 0) {
            BuiltinCalls().clear();
            h.Step();
        }
        grown.push_back(Of(pause_select_y));
        const auto bar = CallsTo("draw_rectangle_colour");
        ASSERT_EQ(bar.size(), 1u);
        const double top = 32 + 16 + 3 - grown.back(), bottom = 32 + 8 + 16 + grown.back();
        EXPECT_EQ(bar[0].args[1], top);
        EXPECT_EQ(bar[0].args[3], bottom);
        EXPECT_EQ(bar[0].args[2], 320);
    }
    EXPECT_EQ(grown, (std::vector<double>{2, 3, 3.5}));
}

TEST_F(SettingsPages, TheControlsPageScrollsPastRowFive) {
    OpenControls();
    const struct {
        int32_t cursor;
        double iy;
    } cases[] = {{0, 32}, {5, 32}, {6, 16}, {7, 0}, {8, -16}, {14, -16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        Select(c.cursor);
        h.Step();
        EXPECT_EQ(Of(iy), c.iy);
    }
}

TEST_F(SettingsPages, ValueTextsArrowsAndTheLanguageNameInItsOwnFont) {
    const double x = 280, zoomY = 32 + 16 * 2, languageY = 32 + 16 * 8;
    const std::string fullScreen = Run(vtl_Script_stringGet, "sys_ui05").Text();
    const struct {
        double zoom;
        std::string text;
    } zooms[] = {{4, fullScreen}, {1, "1X"}, {3, "3X"}};
    Select(2);
    for (const auto& c : zooms) {
        SCOPED_TRACE(c.text);
        new_window_zoom(main) = c.zoom;
        WatchBuiltins({"draw_text", "draw_sprite_ext", "draw_set_font"});
        h.Step();
        std::vector<std::string> values;
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.args[0] == x && call.args[1] == zoomY) values.push_back(call.texts[2]);
        EXPECT_EQ(values, std::vector<std::string>{c.text});
        std::vector<BuiltinCall> arrows;
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            if (call.args[0] == sSimpleArrow) arrows.push_back(call);
        ASSERT_EQ(arrows.size(), 2u) << "only around the selected value";
        if (c.zoom < 4) {
            EXPECT_EQ(arrows[0].args[2], 276 - 14) << "the window sizes count as 14 px";
        }
        EXPECT_EQ(arrows[0].args[3], zoomY + 2);
        EXPECT_EQ(arrows[1].args[2], 283);
        EXPECT_EQ(arrows[1].args[4], -1) << "mirrored";
    }
    // The language's own name in its own font, its left arrow placed by the table's width.
    new_language(main) = 2;
    Select(8);
    WatchBuiltins({"draw_text", "draw_sprite_ext", "draw_set_font"});
    h.Step();
    double font = -1;
    bool named = false;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_font") font = call.args[0];
        if (call.name == "draw_text" && call.args[0] == x && call.args[1] == languageY) {
            named = true;
            EXPECT_EQ(call.texts[2], Run(vtl_Script_stringGet, "sys_lang02").Text());
            EXPECT_EQ(font, ftJP);
        }
    }
    EXPECT_TRUE(named);
    std::vector<double> arrowsAt;
    for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
        if (call.args[0] == sSimpleArrow) arrowsAt.push_back(call.args[2]);
    EXPECT_EQ(arrowsAt, (std::vector<double>{276 - 23, 283}));
}

TEST_F(SettingsPages, TheControlsPageAsksForAKeyOnTheWaitingRow) {
    OpenControls();
    Select(3); // right
    Press(kConfirm);
    ASSERT_EQ(Of(keybind_check), 1);
    WatchBuiltins({"draw_text"});
    h.Step();
    const double rowY[] = {32 + 16 * 2, 32 + 16 * 3};
    std::vector<std::string> left, right;
    for (const BuiltinCall& call : CallsTo("draw_text")) {
        if (call.args[1] == rowY[0] && call.args[0] == 280) left.push_back(call.texts[2]);
        if (call.args[1] == rowY[1] && call.args[0] == 280) right.push_back(call.texts[2]);
        if (call.args[1] == rowY[1] && call.args[0] == 40) {
            EXPECT_EQ(call.texts[2], Run(vtl_Script_stringGet, "sys_tut25").Text());
        }
    }
    EXPECT_EQ(right, std::vector<std::string>{Run(vtl_Script_stringGet, "sys_ui01").Text()});
    EXPECT_EQ(left, std::vector<std::string>{Run(vtl_Script_buttToString, 37).Text()});
}

// The trial's way out of the controls page, with the game's own keys: cancel (S) leaves
// nothing; up from the first row wraps to back, and confirm there leaves. Confirm on a row
// waits for its new key: its own key ends the wait with nothing changed, another key takes
// the row (and the row that had it gets the old one), and back drops every change made on the
// page. The hint over the title (and under back once the page is scrolled) says so.
TEST_F(SettingsPages, TheControlsPageIsLeftAndARebindingUndoneByTheGamesKeys) {
    constexpr int32_t kTab = 9, kMapRow = 10, kJumpRow = 4;
    OpenControls();
    const auto hints = [&] {
        WatchBuiltins({"draw_text"});
        h.Step();
        std::vector<std::pair<double, std::string>> found;
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.args[0] == 160 && (call.args[1] == Of(iy) - 32 || call.args[1] == Of(iy) + 240))
                found.emplace_back(call.args[1], call.texts[2]);
        return found;
    };
    const std::string browsing = std::string(Run(vtl_Script_buttToString, kConfirm).Text()) + ": " +
                                 Run(vtl_Script_stringGet, "controls_hint").Text();
    const std::string waiting = Run(vtl_Script_stringGet, "controls_wait_hint").Text();
    ASSERT_FALSE(std::string(Run(vtl_Script_stringGet, "controls_hint").Text()).empty());
    ASSERT_FALSE(waiting.empty());
    // Over the title while the page is not scrolled, under back once it is, and within the
    // view's width in the page's font (the other languages' placeholders a few letters longer).
    using Hints = std::vector<std::pair<double, std::string>>;
    EXPECT_EQ(hints(), (Hints{{0, browsing}, {272, browsing}}));
    draw_set_font(main, main, Var("ftGame")(global));
    for (const std::string& hint : {browsing, waiting})
        EXPECT_LE(string_width(("[de] " + hint).c_str()).Real(), 316) << hint;

    Press(kCancel);
    EXPECT_EQ(current_menu(TitleMenu()).Real(), 101) << "cancel leaves nothing";
    EXPECT_EQ(Of(keybind_check), 0);

    // The map's row: its own key keeps it.
    PressTimes(kDown, kMapRow);
    ASSERT_EQ(Of(pause_select_option), kMapRow);
    Press(kConfirm);
    ASSERT_EQ(Of(keybind_check), 1);
    EXPECT_EQ(hints(), (Hints{{-48, waiting}, {224, waiting}}));
    for (int32_t step = 0; step < 8; ++step) h.Step();
    Press(kTab);
    EXPECT_EQ(Of(keybind_check), 0);
    EXPECT_EQ(bind(main)[kMapRow].Real(), kTab);
    EXPECT_EQ(bind(main)[kJumpRow].Real(), kConfirm);

    // Confirm pressed again to leave takes the row: the map on A, the jump on Tab.
    Press(kConfirm);
    for (int32_t step = 0; step < 9; ++step) h.Step();
    Press(kConfirm);
    EXPECT_EQ(bind(main)[kMapRow].Real(), kConfirm);
    EXPECT_EQ(bind(main)[kJumpRow].Real(), kTab);

    // Up to back (four rows down from the map's, or up once from the first row) and confirm.
    PressTimes(kDown, 4);
    ASSERT_EQ(Of(pause_select_option), 14);
    Press(kConfirm);
    EXPECT_EQ(current_menu(TitleMenu()).Real(), 3);
    EXPECT_EQ(SoundsPlayed().back(), sndUIcancel2);
    for (const auto& k : kKeys) EXPECT_EQ(k.key(global).Real(), k.code) << "nothing rebound";

    // From the first row: up wraps to back.
    OpenControls();
    Press(kUp);
    EXPECT_EQ(Of(pause_select_option), 14);
    Press(kConfirm);
    EXPECT_EQ(current_menu(TitleMenu()).Real(), 3);
}

} // namespace
