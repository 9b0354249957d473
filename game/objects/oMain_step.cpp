// The controller's per-frame events. The begin step turns the left stick into direction
// counters that the pressed-direction input tests read; the step runs the frame's flow
// stage by stage, in the order below.
#include "oMain_stages.h"
#include "vtl.h"

#include <string_view>

using namespace vtl;

namespace {

const Var gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit"),
    gamepad_right_pressed("gamepad_right_pressed"), gamepad_left_pressed("gamepad_left_pressed"),
    gamepad_up_pressed("gamepad_up_pressed"), gamepad_down_pressed("gamepad_down_pressed");
const Var transition("transition"), transition_step("transition_step"),
    pause_ignore_input("pause_ignore_input"), game_build_type("game_build_type"),
    sys_paused("sys_paused"), sys_paused_override("sys_paused_override"),
    can_leave("can_leave"), loading("loading"), sys_gameover("sys_gameover"),
    player_dead("player_dead"), game_timer_on("game_timer_on"), game_timer("game_timer"),
    money_queue("money_queue"), player_money("player_money"), player_hp("player_hp"),
    sys_window_zoom("sys_window_zoom"), fullscreen_hack_alpha("fullscreen_hack_alpha"),
    leaving("leaving"), cat("cat"), x("x"), y("y"), room_width("room_width"),
    room_height("room_height"), steam_api("steam_api");

// The stick axes.
constexpr int32_t gp_axislh = 32785, gp_axislv = 32786;

struct StickDirection {
    const Var* counter;
    int32_t axis;
    double lean; // 1: at or above the limit counts; -1: at or below minus the limit
};
// In the order the counters are updated.
const StickDirection kStickDirections[] = {
    {&gamepad_right_pressed, gp_axislh, 1},
    {&gamepad_left_pressed, gp_axislh, -1},
    {&gamepad_up_pressed, gp_axislv, -1},
    {&gamepad_down_pressed, gp_axislv, 1},
};

// Counters lowered by 1 per step while above 0, globals first, in this order.
const Var buffer_attack("buffer_attack"), buffer_jump("buffer_jump"),
    sys_screen_shake("sys_screen_shake"), sys_screen_shake_x("sys_screen_shake_x"),
    sys_screen_shake_y("sys_screen_shake_y"), sys_freeze("sys_freeze"),
    player_hurt("player_hurt"), poisoned_step("poisoned_step"), cursed_step("cursed_step"),
    gameover_step("gameover_step");
const Var* const kGlobalCountdowns[] = {&buffer_attack,      &buffer_jump, &sys_screen_shake,
                                        &sys_screen_shake_x, &sys_screen_shake_y,
                                        &sys_freeze,         &player_hurt};

// The poisoned message is shown for a while and then goes at once.
constexpr double kPoisonedCutOff = 100;
// Steps the exits wait after a room change.
constexpr int32_t kRoomChangeCoolDown = 4;
// Coins counted in per step: one per started sixteen still queued.
constexpr double kCoinsPerStepDivisor = 16;
constexpr double kCoinPitchSpread = 0.02;
// How far above the top and below the bottom the player leaves the room.
constexpr double kExitMargin = 16, kCatExitMargin = 8;
constexpr int32_t kExitLeft = 0, kExitRight = 1, kExitUp = 2, kExitDown = 3;
constexpr double kFullScreenZoom = 4, kWindowedZoom = 2;
constexpr double kViewWidth = 320, kViewHeight = 240; // the picture at zoom 1
constexpr int32_t kCursorNone = -1, kCursorDefault = 0;

bool CanExit(CInstance* self, CInstance* other, int32_t direction) {
    return static_cast<bool>(Call(vtl_Script_canExit, self, other, direction));
}

void EndRoomChange(CInstance* self) {
    if (transition(global) > 0.5) {
        transition(global) = 0;
        transition_step(self) = kRoomChangeCoolDown;
    }
}

// The attack2 press that closed the pause screen is ignored until it is let go.
void ReleaseInputLock(CInstance* self, CInstance* other) {
    if (pause_ignore_input(global) != 0 && !Call(vtl_Script_checkAttack2, self, other))
        pause_ignore_input(global) = 0;
}

// Steam readiness, once a run: steam_api turns 1 on the first step on which Steam is
// initialised, the user's statistics are ready and the overlay is enabled. The console
// builds have no Steam.
void CheckSteam(CInstance* self, CInstance* other) {
    const Value build = game_build_type(global);
    if (build.IsString() && (std::string_view(build.Text()) == "PS4" ||
                             std::string_view(build.Text()) == "VITA"))
        return;
    if (steam_initialised(self, other) && steam_stats_ready(self, other) &&
        steam_is_overlay_enabled(self, other) && steam_api(global) == 0) {
        show_debug_message(self, other, "Steam initialized!");
        steam_api(global) = 1;
    }
}

void CountDown(CInstance* self) {
    for (const Var* timer : kGlobalCountdowns)
        if ((*timer)(global) > 0) (*timer)(global) -= 1;
    if (poisoned_step(self) > 0) {
        poisoned_step(self) -= 1;
        if (poisoned_step(self) < kPoisonedCutOff) poisoned_step(self) = 0;
    }
    if (cursed_step(self) > 0) cursed_step(self) -= 1;
    if (gameover_step(self) > 0) gameover_step(self) -= 1;
}

// Entering full screen shows zoom 4 without saving; leaving it saves zoom 2 and sizes the
// window for that zoom, as applying the settings does: the window that comes back from full
// screen (Alt+Enter) would otherwise keep its size from before and show the picture in its
// corner.
void FollowFullScreen(CInstance* self, CInstance* other) {
    if (window_get_fullscreen(self, other) == 1 && sys_window_zoom(global) != kFullScreenZoom) {
        sys_window_zoom(global) = kFullScreenZoom;
        fullscreen_hack_alpha(self) = 1;
    }
    if (window_get_fullscreen(self, other) == 0 && sys_window_zoom(global) == kFullScreenZoom) {
        fullscreen_hack_alpha(self) = 1;
        sys_window_zoom(global) = kWindowedZoom;
        window_set_size(self, other, kWindowedZoom * kViewWidth, kWindowedZoom * kViewHeight);
        Call(vtl_Script_saveSettings, self, other);
    }
}

// No cursor in full screen, the default arrow in a window.
void FollowCursor(CInstance* self, CInstance* other) {
    if (window_get_fullscreen(self, other) == 1) {
        if (window_get_cursor(self, other) != kCursorNone) {
            show_debug_message(self, other, "mouse cursor: none");
            window_set_cursor(self, other, kCursorNone);
        }
    } else if (window_get_fullscreen(self, other) == 0) {
        if (window_get_cursor(self, other) != kCursorDefault) {
            show_debug_message(self, other, "mouse cursor: default");
            window_set_cursor(self, other, kCursorDefault);
        }
    }
}

void CountPlayTime() {
    if (game_timer_on(global) > 0.5 && sys_gameover(global) == 0 && player_dead(global) == 0)
        game_timer(global) += 1;
}

void CountMoney(CInstance* self, CInstance* other) {
    const int32_t coins = ceil(money_queue(global) / Value(kCoinsPerStepDivisor)).Int();
    for (int32_t i = 0; i < coins; ++i) {
        if (money_queue(global) > 0) {
            money_queue(global) -= 1;
            player_money(global) += 1;
            const Value pitch = random(kCoinPitchSpread);
            Call(vtl_Script_playSoundExt, self, other, sndMunny, pitch, 0);
        }
    }
}

void TakeRoomExits(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer) || transition_step(self) != 0 ||
        can_leave(global) != 1 || loading(global) != 0)
        return;
    leaving(self) = 0;
    const Value margin = cat(oPlayer) > 0.5 ? kCatExitMargin : kExitMargin;
    const Value right_edge = room_width(self) - 1;
    if (x(oPlayer) <= 0) {
        x(oPlayer) = 0;
        if (CanExit(self, other, kExitLeft))
            Call(vtl_Script_leaveExit, self, other, kExitLeft);
        else
            x(oPlayer) = 1;
    } else if (x(oPlayer) >= right_edge) {
        x(oPlayer) = right_edge;
        if (CanExit(self, other, kExitRight))
            Call(vtl_Script_leaveExit, self, other, kExitRight);
        else
            x(oPlayer) = right_edge - 1;
    }
    if (leaving(self) != 0 || !instance_exists(self, other, oPlayer)) return;
    const Value bottom_edge = room_height(self) + margin;
    if (y(oPlayer) <= margin) {
        y(oPlayer) = margin;
        if (CanExit(self, other, kExitUp)) Call(vtl_Script_leaveExit, self, other, kExitUp);
    } else if (y(oPlayer) >= bottom_edge) {
        if (CanExit(self, other, kExitDown)) {
            y(oPlayer) = bottom_edge;
            Call(vtl_Script_leaveExit, self, other, kExitDown);
        } else {
            player_hp(global) = 0;
        }
    }
}

// Exits open again on the first step that is not paused.
void ReleaseExits() {
    if (sys_paused(global) == 0 && sys_paused_override(global) == 0 && can_leave(global) < 1)
        can_leave(global) += 1;
}

} // namespace

void vtl_Object_oMain_Step_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const StickDirection& d : kStickDirections) {
        const Value value = gamepad_axis_value(self, other, gamepad_device(global), d.axis);
        const bool active = d.lean > 0 ? value >= gamepad_axis_limit(global)
                                       : value <= -gamepad_axis_limit(global).Get();
        if (active)
            (*d.counter)(global) = Call(vtl_Script_approach, self, other, (*d.counter)(global), 2, 1);
        else
            (*d.counter)(global) = 0;
    }
}

void vtl_Object_oMain_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    EndRoomChange(self);
    ReleaseInputLock(self, other);
    CheckSteam(self, other);
    Call(vtl_Script_scrInputModeSetGraphics, self, other);
    MainCameraStage(self, other);
    MainMenuStage(self, other);
    CountDown(self);
    FollowFullScreen(self, other);
    FollowCursor(self, other);
    Call(vtl_Script_debugKeys, self, other);
    CountPlayTime();
    CountMoney(self, other);
    TakeRoomExits(self, other);
    ReleaseExits();
    transition_step(self) = Call(vtl_Script_approach, self, other, transition_step(self), 0, 1);
}
