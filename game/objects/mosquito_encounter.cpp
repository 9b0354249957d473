// What leads up to the mosquito's fight: the arena controller, which starts the encounter
// when the player passes it toward the left (silence, the camera held, the arena closed, two
// rumbles) and 400 steps later hands over to the intro figure; and the intro figure, which
// looks like the boss, appears, idles for 30 steps and puts the boss in its place. Once the
// encounter has been started in a save (progress flag 116), the controller leaves at once.
#include "mosquito_glow.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_yscale("image_yscale"), alarm("alarm");
const Var step("step"), step2("step2"), flag("flag"), extra_angle("extra_angle");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    bgmNothing("bgmNothing");

constexpr int32_t kStarted = 116; // the progress flag of the encounter

// The controller's clock starts here and first counts in the step the player passes it.
constexpr double kClockStart = -100;
constexpr double kGatesAt = 2, kIntroAt = 300;
constexpr double kRumbles[] = {60, 200};
// The camera rests this far left of the controller; the gates close the arena this far to
// its left and right, from the top of the room down.
constexpr double kFocusLeft = 220, kLeftGate = 220, kRightGate = 84, kGateScale = 13;
// A rumble: dust from the ceiling, mostly left of the controller.
constexpr int32_t kDustMotes = 10;
constexpr double kDustRight = 48, kDustLeft = 240, kDustY = 16, kDustDrop = 8;
constexpr double kLampPush = 10;
// The intro figure appears this far left of and above the controller.
constexpr double kFigureLeft = 128, kFigureUp = 74;

constexpr double kAppearSpeed = 0.175, kIdleSpeed = 0.135;
constexpr double kIdleSteps = 30;

bool Started() {
    return event[kStarted] == 1;
}

// The ceiling shakes: the controller vibrates, an explosion sounds, dust falls, the screen
// shakes and every hanging lamp swings.
void Rumble(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeController, self, other, 0.7, 0.7, 20);
    Call(vtl_Script_playSound, self, other, sndExplosion);
    for (int32_t n = 0; n < kDustMotes; ++n) {
        const Value dustY = kDustY - random(kDustDrop);
        const Value right = random(kDustRight);
        const Value left = random(kDustLeft);
        instance_create(self, other, x(self) + right - left, dustY, oDustFX);
    }
    Call(vtl_Script_shakeScreen, self, other, 25);
    for (With w(self, other, UndergroundLamp); w.Next();) {
        const Value push = random(kLampPush);
        const Value back = random(kLampPush);
        extra_angle(self) = push - back;
    }
}

void CloseArena(CInstance* self, CInstance* other) {
    const Value left = instance_create(self, other, x(self) - kLeftGate, 0, oFogGate);
    image_yscale(left) = kGateScale;
    const Value right = instance_create(self, other, x(self) + kRightGate, 0, oFogGate);
    image_yscale(right) = kGateScale;
}

} // namespace

void vtl_Object_oMosquitoBossController_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Started()) instance_destroy(self, other);
    step(self) = kClockStart;
}

void vtl_Object_oMosquitoBossController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) && x(oPlayer) < x(self)) {
        cutscene(global) = 1;
        Call(vtl_Script_playMusic, self, other, bgmNothing(global));
        cam_focus(global) = 1;
        focus_x(global) = x(self) - kFocusLeft;
        focus_y(global) = y(self);
        event[kStarted] = 1;
    }
    if (Started()) step(self) += 1;
    if (step(self) == kGatesAt) CloseArena(self, other);
    for (double at : kRumbles)
        if (step(self) == at) Rumble(self, other);
    if (step(self) == kIntroAt) {
        cutscene(global) = 0;
        Call(vtl_Script_playSound, self, other, sndRuzozIntro);
        instance_create(self, other, x(self) - kFigureLeft, y(self) - kFigureUp, oRuzozIntroDecoy);
        instance_destroy(self, other);
    }
}

void vtl_Object_oRuzozIntroDecoy_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    sprite_index(self) = sRuzozAppear;
    image_speed(self) = kAppearSpeed;
    flag(self) = 0;
    step2(self) = 0;
    StartMosquitoGlow(self);
}

void vtl_Object_oRuzozIntroDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepMosquitoGlow(self, other);
}

// The appearance has played: the idle pose, and the boss in 30 steps. Later ends of the idle
// loop change nothing.
void vtl_Object_oRuzozIntroDecoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(flag(self) == 0)) return;
    Call(vtl_Script_setSprite, self, other, sMosquitoIdle, kIdleSpeed);
    alarm(self)[0] = kIdleSteps;
    flag(self) = 1;
}

// The boss takes its place, on the same idle frame.
void vtl_Object_oRuzozIntroDecoy_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value boss = instance_create(self, other, x(self), y(self), oMosquitoBoss);
    image_index(boss) = image_index(self);
    instance_destroy(self, other);
}

void vtl_Object_oRuzozIntroDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawMosquitoGlow(self, other, false);
}
