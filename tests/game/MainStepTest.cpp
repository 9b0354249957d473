// The controller's per-frame events: the stick counters of the begin step, the room exits,
// the countdowns, the play time and the money counter, the camera and the fade, the pause
// screen, the map overlay and the game-over menu. The game starts in rmInit and moves on to
// a test room, where a test makes the player it needs and presses keys of the default
// keyboard bindings.
#include "BuiltinRecorder.h"
#include "IO/IO_Gamepad.h"
#include "PlayerFrameEvents.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "host/input/null_gamepad.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// The key item page's count of key items, set by its step.
const Var lim("lim");

class MainStep : public KitGame {
  protected:
    // Keys of the default bindings.
    static constexpr int32_t kStart = 16, kConfirm = 65, kCancel = 83, kLeft = 37, kUp = 38,
                             kRight = 39, kDown = 40, kMap = 9;

    void SetUp() override {
        KitGame::SetUp();
        auto host = std::make_unique<input::NullGamepads>(true);
        pads = host.get();
        GamePad_SetHost(std::move(host));
        WatchScript("debugKeys", vtl_Script_debugKeys);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmStepTest";
    }
    // The settings file the game wrote into the harness's save area.
    static std::string SettingsFileText() {
        const char* area = std::getenv("XDG_DATA_HOME");
        if (area == nullptr) return {};
        for (const auto& entry : std::filesystem::recursive_directory_iterator(area))
            if (entry.path().filename() == "config.ini") {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
        return {};
    }
    void TearDown() override {
        h.Shutdown();
        GamePad_SetHost(nullptr);
        UnwatchScript(vtl_Script_debugKeys);
    }

    // Boots rmInit, whose controller moves on to the test room, and sets a quiet game
    // running there: no transition, exits allowed, nothing paused, nothing counting down.
    // With `everyRoom` the game also holds every room of the game's own table at its index
    // (emptied of instances and creation code), so flows that leave for the title or a new
    // game find their room.
    void Start(bool everyRoom = false) {
        game.rooms = {init, room};
        if (everyRoom) {
            bool ok = false;
            game.rooms = RunnerHarness::GameManifest(&ok).rooms;
            ASSERT_TRUE(ok);
            for (qfpack::Room& r : game.rooms) {
                r.creationCode = -1;
                r.instances.clear();
            }
            game.rooms[rmInit] = init;
            game.rooms[1] = room;
        }
        LeaveOutPlayerFrame(game); // the tests pose the player themselves
        game.header.roomOrder = {0, 1};
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), 1);
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
        sys_ingame(global) = 1;
        transition(global) = 0;
        transition_step(main) = 0;
        can_leave(global) = 1;
        loading(global) = 0;
        dialog(global) = 0; // the dialogue manager's start value
        // What the pause screen's texts script resets when a page opens.
        for (const Var* v : {&text_offset1, &icon_yoffset, &pause_menu0_alpha, &pause_menu0_alpha2,
                             &pause_menu0_alpha3, &cursor_step, &map_alpha, &settings_alpha1,
                             &rtts_option, &rtts_alpha})
            (*v)(main) = 0;
        ScriptCalls().clear();
        SoundsPlayed().clear();
    }
    CInstance* MakePlayer(double at_x, double at_y) {
        const Value made = instance_create(main, main, at_x, at_y, oPlayer);
        CInstance* player = h.Find(made.Int());
        cat(player) = 0;
        item(player) = 0;
        facing(player) = 1;
        return player;
    }
    // One frame with the key down, one with it let go.
    void Tap(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) h.KeyDown(key);
        h.Step();
        for (int32_t key : keys) h.KeyUp(key);
        h.Step();
    }
    int32_t Active() const { return instance_number(main, main, -3).Int(); }

    // An exit on `side` (0 left, 1 right, 2 up, 3 down) from every cell of the test room
    // (640 x 480: two by two cells) to a room the game does not have: taking it reports the
    // missing room and leaves the player where the controller put it.
    static constexpr double kNowhere = 9999;
    void OpenExit(int side) {
        for (int column = 0; column < 2; ++column)
            for (int row = 0; row < 2; ++row)
                Call(vtl_Script_setExit, main, main, column, row, side, 0, 0, kNowhere);
    }
    void CloseExits() {
        ds_grid_clear(main, main, ds_exit_db(global), -1);
        exit_count(global) = 0;
    }
    // The sides of the exits taken since the last call, from the missing-room reports.
    std::vector<double> ExitsTaken() {
        const std::string& text = h.DebugText();
        const std::string mark = "' is not a valid destination.#Please report this to devs: ";
        std::vector<double> sides;
        for (size_t at = text.find(mark, reportsSeen); at != std::string::npos;
             at = text.find(mark, at + 1)) {
            const size_t comma = text.find(", ", at + mark.size());
            sides.push_back(std::stod(text.substr(comma + 2)));
        }
        reportsSeen = text.size();
        return sides;
    }
    size_t reportsSeen = 0;
    size_t CallCount(const std::string& script) const { return CallsOf(script).size(); }

    qfpack::Room init;
    CInstance* main = nullptr;
    input::NullGamepads* pads = nullptr;

    static inline const Var x{"x"}, y{"y"}, cat{"cat"}, item{"item"}, facing{"facing"},
        sys_ingame{"sys_ingame"}, transition{"transition"}, transition_step{"transition_step"},
        can_leave{"can_leave"}, loading{"loading"}, player_hp{"player_hp"},
        sys_paused{"sys_paused"}, sys_gameover{"sys_gameover"}, player_dead{"player_dead"},
        dialog{"dialog"}, language{"language"}, sys_bgm_volume{"sys_bgm_volume"},
        new_language{"new_language"}, new_bgm_volume{"new_bgm_volume"},
        pause_ignore_input{"pause_ignore_input"}, sys_bgm_target{"sys_bgm_target"},
        ds_exit_db{"ds_exit_db"}, exit_count{"exit_count"};
    static inline const Var gamepad_device{"gamepad_device"},
        gamepad_right_pressed{"gamepad_right_pressed"}, gamepad_left_pressed{"gamepad_left_pressed"},
        gamepad_up_pressed{"gamepad_up_pressed"}, gamepad_down_pressed{"gamepad_down_pressed"};
    static inline const Var poisoned_step{"poisoned_step"}, money_queue{"money_queue"},
        player_money{"player_money"}, sys_freeze{"sys_freeze"}, buffer_attack{"buffer_attack"},
        player_hurt{"player_hurt"}, game_timer{"game_timer"}, game_timer_on{"game_timer_on"},
        sys_window_zoom{"sys_window_zoom"}, sys_screen_shake_x{"sys_screen_shake_x"},
        sys_screen_shake_y{"sys_screen_shake_y"};
    static inline const Var sys_xview{"sys_xview"}, sys_yview{"sys_yview"},
        cam_focus{"cam_focus"}, focus_x{"focus_x"}, focus_y{"focus_y"}, fade{"fade"},
        fade_alpha{"fade_alpha"}, view_xview{"view_xview"}, view_yview{"view_yview"};
    static inline const Var sys_dialog_queue{"sys_dialog_queue"};
    static inline const Var pause_menu{"pause_menu"}, pause_select{"pause_select"},
        gameover_select{"gameover_select"}, sys_showmap{"sys_showmap"},
        mapoffset_x{"mapoffset_x"}, mapoffset_y{"mapoffset_y"}, mappos_x{"mappos_x"},
        mappos_y{"mappos_y"}, text_offset1{"text_offset1"}, icon_yoffset{"icon_yoffset"},
        pause_menu0_alpha{"pause_menu0_alpha"}, pause_menu0_alpha2{"pause_menu0_alpha2"},
        pause_menu0_alpha3{"pause_menu0_alpha3"}, cursor_step{"cursor_step"},
        map_alpha{"map_alpha"}, settings_alpha1{"settings_alpha1"}, rtts_option{"rtts_option"},
        rtts_alpha{"rtts_alpha"};
};

TEST_F(MainStep, TheLeftStickPastTheLimitCountsAPressOnceAndThenAHold) {
    struct Case {
        const char* name;
        int16_t thumb_x, thumb_y; // 16384 is exactly half way
        const Var* counter;       // the one counter that moves
    };
    const Case cases[] = {
        {"right at exactly the limit", 16384, 0, &gamepad_right_pressed},
        {"left", -16384, 0, &gamepad_left_pressed},
        {"up (the vertical axis reads negative)", 0, 16384, &gamepad_up_pressed},
        {"down", 0, -16384, &gamepad_down_pressed},
    };
    pads->slots[0].present = true;
    Start();
    h.Step(10); // past the controller's delayed gamepad search, which sets the counters afresh
    gamepad_device(global) = 0;
    const Var* counters[] = {&gamepad_right_pressed, &gamepad_left_pressed, &gamepad_up_pressed,
                             &gamepad_down_pressed};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pads->slots[0].state.thumbLX = c.thumb_x;
        pads->slots[0].state.thumbLY = c.thumb_y;
        std::vector<double> seen;
        for (int frame = 0; frame < 3; ++frame) {
            h.Step();
            seen.push_back((*c.counter)(global).Real());
            for (const Var* other : counters)
                if (other != c.counter) {
                    EXPECT_EQ((*other)(global).Real(), 0) << other->Name();
                }
            if (c.counter == &gamepad_right_pressed) {
                EXPECT_EQ(Call(vtl_Script_checkRightPressed, main, main).Real(), frame == 0 ? 1 : 0);
            }
        }
        EXPECT_EQ(seen, (std::vector<double>{1, 2, 2}));
        pads->slots[0].state.thumbLX = 0;
        pads->slots[0].state.thumbLY = 0;
        h.Step();
        EXPECT_EQ((*c.counter)(global).Real(), 0);
    }
    // Just short of the limit is no direction.
    pads->slots[0].state.thumbLX = 16000;
    h.Step();
    EXPECT_EQ(gamepad_right_pressed(global).Real(), 0);
}

TEST_F(MainStep, AnExitWaitsForTheCoolDownAndTheFirstUnpausedFrame) {
    Start();
    CInstance* player = MakePlayer(-3, 200);
    OpenExit(0);
    ExitsTaken();
    transition(global) = 1; // a room change just happened
    can_leave(global) = 0;  // as the room start leaves it
    int taken_in = 0;
    std::vector<double> taken;
    for (int frame = 1; frame <= 8 && taken_in == 0; ++frame) {
        h.Step();
        taken = ExitsTaken();
        if (!taken.empty()) taken_in = frame;
    }
    EXPECT_EQ(taken_in, 5);
    EXPECT_EQ(x(player).Real(), 0);
    EXPECT_EQ(taken, std::vector<double>{0});

    // Paused, the exits wait; the first frame after it opens them again.
    sys_paused(global) = 1;
    can_leave(global) = 0;
    h.Step(2);
    EXPECT_EQ(ExitsTaken().size(), 0u);
    sys_paused(global) = 0;
    h.Step();
    EXPECT_EQ(ExitsTaken().size(), 0u);
    h.Step();
    EXPECT_EQ(ExitsTaken().size(), 1u);
}

TEST_F(MainStep, TheRoomEdgesLeadOutPushBackOrKill) {
    struct Case {
        const char* name;
        double at_x, at_y, cat;
        int open; // the side with an exit, -1 none
        int left_by; // the exit taken, -1 none
        double then_x, then_y, hp;
    };
    // The test room is 640 by 480; the player has 30 hit points.
    const Case cases[] = {
        {"left, no exit: one pixel in", -5, 200, 0, -1, -1, 1, 200, 30},
        {"left exit", 0, 200, 0, 0, 0, 0, 200, 30},
        {"right, no exit: one pixel in", 639, 200, 0, -1, -1, 638, 200, 30},
        {"right exit", 700, 200, 0, 1, 1, 639, 200, 30},
        {"a side exit leaves no room for the top one", 0, 5, 0, 0, 0, 0, 5, 30},
        {"top, no exit: held at the margin", 320, 3, 0, -1, -1, 320, 16, 30},
        {"top exit", 320, 16, 0, 2, 2, 320, 16, 30},
        {"just below the top margin", 320, 17, 0, 2, -1, 320, 17, 30},
        {"cat: top exit at 8", 320, 8, 1, 2, 2, 320, 8, 30},
        {"cat: 16 is inside", 320, 16, 1, 2, -1, 320, 16, 30},
        {"bottom exit", 320, 500, 0, 3, 3, 320, 496, 30},
        {"bottom, no exit: the fall kills", 320, 496, 0, -1, -1, 320, 496, 0},
        {"just above the bottom margin", 320, 495, 0, -1, -1, 320, 495, 30},
        {"cat: bottom at 488", 320, 488, 1, -1, -1, 320, 488, 0},
    };
    Start();
    CInstance* player = MakePlayer(320, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseExits();
        if (c.open >= 0) OpenExit(c.open);
        ExitsTaken();
        player_hp(global) = 30;
        x(player) = c.at_x;
        y(player) = c.at_y;
        cat(player) = c.cat;
        can_leave(global) = 1;
        h.Step();
        const std::vector<double> left = ExitsTaken();
        if (c.left_by < 0) {
            EXPECT_TRUE(left.empty());
        } else {
            EXPECT_EQ(left, std::vector<double>{static_cast<double>(c.left_by)});
        }
        EXPECT_EQ(x(player).Real(), c.then_x);
        EXPECT_EQ(y(player).Real(), c.then_y);
        EXPECT_EQ(player_hp(global).Real(), c.hp);
    }
}

TEST_F(MainStep, PoisonLastsTwoHundredFramesAndCountersStopAtZero) {
    Start();
    poisoned_step(main) = 300;
    sys_freeze(global) = 2;
    buffer_attack(global) = 2;
    player_hurt(global) = 2;
    h.Step();
    EXPECT_EQ(poisoned_step(main).Real(), 299);
    for (const Var* counter : {&sys_freeze, &buffer_attack, &player_hurt})
        EXPECT_EQ((*counter)(global).Real(), 1) << counter->Name();
    h.Step(2);
    for (const Var* counter : {&sys_freeze, &buffer_attack, &player_hurt})
        EXPECT_EQ((*counter)(global).Real(), 0) << counter->Name();
    h.Step(197);
    EXPECT_EQ(poisoned_step(main).Real(), 100);
    h.Step();
    EXPECT_EQ(poisoned_step(main).Real(), 0);
}

TEST_F(MainStep, PlayTimeRunsOnlyWhileSwitchedOnAndAlive) {
    struct Case {
        double on, gameover, dead;
        double grows;
    };
    const Case cases[] = {
        {1, 0, 0, 1}, {0, 0, 0, 0}, {0.5, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.gameover << " " << c.dead);
        game_timer_on(global) = c.on;
        sys_gameover(global) = c.gameover;
        player_dead(global) = c.dead;
        game_timer(global) = 10;
        h.Step();
        EXPECT_EQ(game_timer(global).Real(), 10 + c.grows);
    }
}

TEST_F(MainStep, QueuedMoneyIsPaidFasterTheMoreThereIs) {
    Start();
    money_queue(global) = 33;
    player_money(global) = 5;
    // Each coin is the coin sound at a pitch raised by less than 0.02.
    WatchBuiltins({"audio_sound_pitch"});
    std::vector<size_t> per_frame;
    for (int frame = 0; frame < 30 && money_queue(global).Real() > 0; ++frame) {
        SoundsPlayed().clear();
        BuiltinCalls().clear();
        h.Step();
        per_frame.push_back(SoundsPlayed().size());
        EXPECT_EQ(SoundsPlayed(), std::vector<double>(SoundsPlayed().size(), sndMunny));
        const std::vector<BuiltinCall> pitches = CallsTo("audio_sound_pitch");
        ASSERT_EQ(pitches.size(), SoundsPlayed().size());
        for (const BuiltinCall& pitch : pitches) {
            ASSERT_EQ(pitch.args.size(), 2u);
            EXPECT_GE(pitch.args[1], 1);
            EXPECT_LT(pitch.args[1], 1.02);
        }
    }
    std::vector<size_t> expected = {3, 2, 2, 2, 2, 2, 2, 2};
    expected.insert(expected.end(), 16, 1);
    EXPECT_EQ(per_frame, expected);
    EXPECT_EQ(player_money(global).Real(), 38);
    EXPECT_EQ(money_queue(global).Real(), 0);
}

TEST_F(MainStep, LeavingFullScreenSavesTheWindowedZoomAndSizesTheWindowForIt) {
    Start(); // the test display is a window
    sys_window_zoom(global) = 4;
    h.Step();
    EXPECT_EQ(sys_window_zoom(global).Real(), 2);
    EXPECT_NE(SettingsFileText().find("zoom=\"2.000000\""), std::string::npos)
        << SettingsFileText();
    h.Step();
    EXPECT_EQ(CallCount("debugKeys"), 2u);
    // The window takes the zoom's size once the pending size is applied (a few frames on),
    // so the picture drawn at zoom 2 fills it.
    h.Step(12);
    EXPECT_EQ(window_get_width(main, main).Real(), 640);
    EXPECT_EQ(window_get_height(main, main).Real(), 480);
}

TEST_F(MainStep, TheCameraJumpsGlidesAndStaysInTheRoom) {
    Start();
    sys_screen_shake_x(global) = 0;
    sys_screen_shake_y(global) = 0;

    // Jump: on the focus point at once.
    cam_focus(global) = 3;
    focus_x(global) = 250;
    focus_y(global) = 100;
    sys_xview(global) = 0;
    sys_yview(global) = 0;
    h.Step();
    EXPECT_EQ(sys_xview(global).Real(), 250);
    EXPECT_EQ(sys_yview(global).Real(), 100);
    EXPECT_EQ(view_xview(main)[0].Real(), 250);

    // Glide: 1/32 of the horizontal distance, 1/24 of the vertical, at least 0.5 and 0.1.
    struct Glide {
        double from_x, to_x, step_x, from_y, to_y, step_y;
    };
    const Glide glides[] = {
        {0, 320, 10, 0, 240, 10}, {320, 0, -10, 240, 0, -10}, {100, 108, 0.5, 100, 101.2, 0.1},
        {100, 100.2, 0.2, 100, 100, 0}, // the approach never overshoots
    };
    cam_focus(global) = 1;
    for (const Glide& g : glides) {
        SCOPED_TRACE(testing::Message() << g.from_x << " to " << g.to_x);
        sys_xview(global) = g.from_x;
        sys_yview(global) = g.from_y;
        focus_x(global) = g.to_x;
        focus_y(global) = g.to_y;
        h.Step();
        EXPECT_NEAR(sys_xview(global).Real(), g.from_x + g.step_x, 1e-9);
        EXPECT_NEAR(sys_yview(global).Real(), g.from_y + g.step_y, 1e-9);
    }

    // Paused: no move, but the room still holds the camera.
    sys_paused(global) = 1;
    cam_focus(global) = 3;
    focus_x(global) = 100;
    sys_xview(global) = -40;
    sys_yview(global) = 900;
    h.Step();
    EXPECT_EQ(sys_xview(global).Real(), 0);
    EXPECT_EQ(sys_yview(global).Real(), 240); // 480 - 240
    sys_paused(global) = 0;
}

TEST_F(MainStep, ARoomAsWideAsTheViewPinsTheCamera) {
    room.width = 320;
    Start();
    CInstance* player = MakePlayer(300, 200);
    cam_focus(global) = 0;
    sys_xview(global) = 50;
    h.Step();
    EXPECT_EQ(sys_xview(global).Real(), 0);
    x(player) = 20;
    facing(player) = -1;
    h.Step();
    EXPECT_EQ(sys_xview(global).Real(), 0);
}

TEST_F(MainStep, ShakeStaysWithinHalfTheCappedStrengthInWholePixels) {
    Start();
    cam_focus(global) = 3;
    focus_x(global) = 100.25;
    focus_y(global) = 60.75;
    h.SetSeed(7);
    sys_screen_shake_x(global) = 100;
    sys_screen_shake_y(global) = 100;
    double lowest = 0, highest = 0;
    for (int frame = 0; frame < 40; ++frame) { // the strength stays above 32 all along
        h.Step();
        for (double offset : {view_xview(main)[0].Real() - 100.25, view_yview(main)[0].Real() - 60.75}) {
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
        }
        EXPECT_EQ(view_xview(main)[0].Real(), std::floor(view_xview(main)[0].Real()));
        EXPECT_EQ(view_yview(main)[0].Real(), std::floor(view_yview(main)[0].Real()));
        EXPECT_EQ(sys_xview(global).Real(), 100.25); // the camera itself does not shake
    }
    EXPECT_GE(lowest, -17); // floor of an offset down to -16
    EXPECT_LE(highest, 16);
    EXPECT_LT(lowest, -8); // it does shake, both ways
    EXPECT_GT(highest, 8);

    // Draws in order: random(m) then random(m / 2), x before y.
    sys_screen_shake_x(global) = 8;
    sys_screen_shake_y(global) = 0;
    h.QueueRandom({6, 1, 0, 0});
    h.Step();
    EXPECT_EQ(view_xview(main)[0].Real(), std::floor(100.25 + 6 * 0.5 - 1));
    EXPECT_EQ(view_yview(main)[0].Real(), 60);
}

TEST_F(MainStep, AFullFadeTakesTwentyFrames) {
    Start();
    fade(global) = 1;
    fade_alpha(main) = 0;
    h.Step(19);
    EXPECT_NEAR(fade_alpha(main).Real(), 0.95, 1e-9);
    h.Step();
    EXPECT_NEAR(fade_alpha(main).Real(), 1, 1e-9);
    h.Step();
    EXPECT_EQ(fade_alpha(main).Real(), 1);
    fade(global) = 0.9; // only whole values fade out
    h.Step(20);
    EXPECT_NEAR(fade_alpha(main).Real(), 0, 1e-9);
}

TEST_F(MainStep, StartOpensThePauseScreenAndCancelOnTheMainPageClosesIt) {
    Start();
    CInstance* player = MakePlayer(300, 200);
    item(player) = 7;
    instance_create(main, main, 0, 0, oSolid);
    const int32_t awake = Active();
    Tap({kStart});
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndUIopen});
    EXPECT_EQ(sys_paused(global).Real(), 1);
    EXPECT_EQ(pause_menu(main).Real(), 0);
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(instance_number(main, main, oMain).Real(), 1);

    // The choices wrap both ways.
    Tap({kLeft});
    EXPECT_EQ(pause_select(main).Real(), 4);
    Tap({kRight});
    EXPECT_EQ(pause_select(main).Real(), 0);

    // The inventory stays shut while the player was using an item.
    SoundsPlayed().clear();
    Tap({kConfirm});
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndDenied});
    EXPECT_EQ(pause_menu(main).Real(), 0);

    // Start on another page does nothing; cancel there goes back to the main page.
    pause_select(main) = 1;
    Tap({kConfirm});
    EXPECT_EQ(pause_menu(main).Real(), 2);
    EXPECT_FALSE(lim(main).Get().IsUndefined()) << "the key item page's step ran";
    Tap({kStart});
    EXPECT_EQ(sys_paused(global).Real(), 1);
    Tap({kCancel});
    EXPECT_EQ(pause_menu(main).Real(), 0);
    EXPECT_EQ(sys_paused(global).Real(), 1);

    Tap({kCancel});
    EXPECT_EQ(sys_paused(global).Real(), 0);
    EXPECT_EQ(Active(), awake);
}

TEST_F(MainStep, StartAndCancelInOneFrameOpenAndCloseThePauseScreen) {
    Start();
    MakePlayer(300, 200);
    const int32_t awake = Active();
    Tap({kStart, kCancel});
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndUIopen});
    EXPECT_EQ(sys_paused(global).Real(), 0);
    EXPECT_EQ(Active(), awake);
}

// Start with the pause screen shut and no player opens nothing, and closes nothing either:
// no close sound, and instances put to sleep by others stay asleep.
TEST_F(MainStep, StartIsIgnoredWithoutAPlayerOrWhileDead) {
    Start();
    const Value asleep = instance_create(main, main, 0, 0, oSolid);
    instance_deactivate_object(main, main, asleep);
    const int32_t awake = Active();
    Tap({kStart});
    EXPECT_EQ(sys_paused(global).Real(), 0);
    EXPECT_EQ(Active(), awake);
    MakePlayer(300, 200);
    player_dead(global) = 1;
    Tap({kStart});
    EXPECT_EQ(sys_paused(global).Real(), 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{});
}

TEST_F(MainStep, TheGameOverMenuWrapsAndConfirms) {
    struct Case {
        double from;
        int32_t key;
        double to;
        const char* called; // the script confirm calls, or null
    };
    const Case cases[] = {
        {0, kUp, 2, nullptr},           {2, kDown, 0, nullptr}, {1, kUp, 0, nullptr},
        {1, kDown, 2, nullptr},         {0, kConfirm, 0, "gameRestart"},
        {1, kConfirm, 1, "gameStop"},
    };
    Start(true);
    // The dialogue queue the restart flow clears belongs to the dialogue system.
    sys_dialog_queue(global) = ds_queue_create(main, main);
    sys_gameover(global) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        gameover_select(main) = c.from;
        sys_gameover(global) = 1; // a restart leaves the game-over menu
        game_timer_on(global) = 1;
        const size_t before = h.DebugText().size();
        Tap({c.key});
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
        if (c.called == nullptr) {
            EXPECT_EQ(gameover_select(main).Real(), c.to);
        }
        if (c.called != nullptr) {
            // gameRestart reloads the running slot (here: none saved), gameStop ends the
            // play time.
            if (std::string(c.called) == "gameRestart")
                EXPECT_NE(h.DebugText().find("Save file not found: ", before),
                          std::string::npos);
            else
                EXPECT_EQ(game_timer_on(global).Real(), 0);
            EXPECT_TRUE(SoundsPlayed().empty());
        } else {
            EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndUIchoice2});
            EXPECT_EQ(h.DebugText().find("Save file not found: ", before), std::string::npos);
            EXPECT_EQ(game_timer_on(global).Real(), 1);
        }
    }
    // No pause screen over the game-over menu.
    MakePlayer(300, 200);
    Tap({kStart});
    EXPECT_EQ(sys_paused(global).Real(), 0);
}

TEST_F(MainStep, HoldingTheMapButtonShowsTheMapCentredOnThePlayersScreen) {
    struct Case {
        double at_x, at_y;
        double column, row;
    };
    // The test room is 640 by 480: two screens each way.
    const Case cases[] = {
        {500, 100, 1, 0}, {700, 100, 1, 0}, {319, 239, 0, 0}, {320, 240, 1, 1}, {-10, 900, 0, 1},
    };
    Start();
    CInstance* player = MakePlayer(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at_x << "," << c.at_y);
        mappos_x(global) = 3;
        mappos_y(global) = 5;
        x(player) = c.at_x;
        y(player) = c.at_y;
        can_leave(global) = 0; // keep the player off the exits
        h.KeyDown(kMap);
        h.Step();
        EXPECT_EQ(sys_showmap(global).Real(), 1);
        EXPECT_EQ(mapoffset_x(global).Real(), 156 - 8 * (c.column + 3));
        EXPECT_EQ(mapoffset_y(global).Real(), 116 - 8 * (c.row + 5));
        // Held, the map stays where it was centred.
        x(player) = 10;
        y(player) = 10;
        h.Step();
        EXPECT_EQ(sys_showmap(global).Real(), 1);
        EXPECT_EQ(mapoffset_x(global).Real(), 156 - 8 * (c.column + 3));
        h.KeyUp(kMap);
        h.Step();
        EXPECT_EQ(sys_showmap(global).Real(), 0);
    }
}

TEST_F(MainStep, TheSettingsPageEditsCopiesAndCancelRestoresTheMusicVolume) {
    Start();
    MakePlayer(300, 200);
    language(global) = "fr";
    sys_bgm_volume(global) = 7;
    sys_bgm_target(global) = 1;
    WatchBuiltins({"audio_sound_gain"});
    Tap({kStart});
    pause_select(main) = 3;
    Tap({kConfirm});
    EXPECT_EQ(pause_menu(main).Real(), 4);
    EXPECT_EQ(new_language(main).Real(), 4);
    EXPECT_EQ(new_bgm_volume(main).Real(), 7);
    EXPECT_GT(settings_alpha1(main).Real(), 0) << "the page's step runs: it fades in";
    Tap({kStart}); // start does nothing on this page
    EXPECT_EQ(pause_menu(main).Real(), 4);
    EXPECT_EQ(sys_paused(global).Real(), 1);
    Tap({kCancel});
    EXPECT_EQ(pause_menu(main).Real(), 0);
    // The music gets the restored volume at once, once; the sounds of the page set only
    // their own gains.
    std::vector<std::vector<double>> music;
    for (const BuiltinCall& gain : CallsTo("audio_sound_gain"))
        if (gain.args.size() == 3 && gain.args[0] == -1) music.push_back(gain.args);
    EXPECT_EQ(music, (std::vector<std::vector<double>>{{-1, 0.7, 0}}));
}

TEST_F(MainStep, TheInputLockLastsWhileAttack2IsHeld) {
    constexpr int32_t kAttack2 = 68;
    Start();
    pause_ignore_input(global) = 1;
    h.KeyDown(kAttack2);
    h.Step(2);
    EXPECT_EQ(pause_ignore_input(global).Real(), 1);
    h.KeyUp(kAttack2);
    h.Step();
    EXPECT_EQ(pause_ignore_input(global).Real(), 0);
}

} // namespace
