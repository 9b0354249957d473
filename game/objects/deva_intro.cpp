// Deva's intro in the tall city room: a controller counts a fixed timeline from room start.
// The room rumbles while sparks gather where Deva will appear, the player hops and is
// replaced by a standing decoy, Deva appears (which records the intro as seen in progress
// flag 76) and speaks; her conversation's last entry starts the fight through her user event
// 0, which also removes the controller. The start input skips straight to the fight. With the
// flag already set the controller removes itself at once.
//
// Also the intro's particles: the gathering sparks, the drifting sparks (which other scenes
// use too) and a glow that follows the controller.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), hspeed("hspeed"), vspeed("vspeed");
const Var step("step"), talk_request("talk_request"), follow_target("follow_target"),
    pulse("pulse");
const Var cutscene("cutscene");

constexpr int32_t kSeen = 76; // the progress flag of the intro
constexpr double kWhite = 16777215;

// The timeline, in controller steps. The rumble runs strictly between 120 and 310: the sound
// on every fifth step from 121, sparks and a shake on every odd one.
constexpr double kCutsceneAt = 1, kHopAt = 110, kDecoyAt = 140, kBossAt = 320, kTalkAt = 370;
constexpr double kRumbleAfter = 120, kRumbleBefore = 310;
constexpr double kRumbleShake = 2;
constexpr int32_t kGatherSparks = 2;
// Sparks rise 32 pixels above the controller; Deva appears 8 right of it and 40 above.
constexpr double kSparksUp = 32, kBossRight = 8, kBossUp = 40;

// The sparks fade by 0.025 a step and go once transparent.
constexpr double kSparkFade = 0.025;

Value BossX(CInstance* self) {
    return x(self) + kBossRight;
}
Value BossY(CInstance* self) {
    return y(self) - kBossUp;
}

// The rumble's step: the sound (each call restarts it), a shake and a handful of sparks.
void Rumble(CInstance* self, CInstance* other) {
    if (mod(step(self), 5) == 1) Call(vtl_Script_playSound, self, other, sndDevaIntro);
    if (mod(step(self), 2) == 1) {
        Call(vtl_Script_shakeScreen, self, other, kRumbleShake);
        for (int32_t n = 0; n < kGatherSparks; ++n)
            instance_create(self, other, x(self), y(self) - kSparksUp, DevaIntroFx1);
        instance_create(self, other, x(self), y(self) - kSparksUp, DevaIntroFx2);
    }
}

// The player is set aside for a decoy in the defensive pose.
void Decoy(CInstance* self, CInstance* other) {
    Call(vtl_Script_instanceCreatePlayerPosition, self, other, oPlayerDecoy);
    Call(vtl_Script_setObjectSprite, self, other, oPlayerDecoy, sDudoDefensiveIdle);
    Call(vtl_Script_setObjectVisible, self, other, oPlayer, 0);
}

// A spark's random look: alpha 0.5 to 1, an even scale below 1.
void SparkLook(CInstance* self) {
    const Value alpha = random(0.5);
    image_alpha(self) = 0.5 + alpha;
    image_xscale(self) = random(1);
    image_yscale(self) = image_xscale(self);
}

void Fade(CInstance* self, CInstance* other, double by) {
    image_alpha(self) -= by;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// A coordinate moved by the difference of two draws, the subtracted one first.
Value Scattered(const Value& at, double s) {
    const Value minus = random(s);
    const Value plus = random(s);
    return at - minus + plus;
}

void DrawAdditive(CInstance* self, CInstance* other, const Value& angle) {
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

} // namespace

// ---- The controller -----------------------------------------------------------------------

void vtl_Object_deva_intro_cutscene_controller_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // The rest of Create still runs on the removed controller.
    if (event[kSeen] == 1) instance_destroy(self, other);
    step(self) = 0;
    talk_request(self) = 0;
}

void vtl_Object_deva_intro_cutscene_controller_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) += 1;
    if (step(self) == kCutsceneAt) cutscene(global) = 1;
    if (step(self) > kRumbleAfter && step(self) < kRumbleBefore) Rumble(self, other);
    if (step(self) == kHopAt) Call(vtl_Script_playerHop, self, other);
    if (step(self) == kDecoyAt) Decoy(self, other);
    if (step(self) == kBossAt) {
        instance_create(self, other, BossX(self), BossY(self), oBossDeva);
        event[kSeen] = 1;
    }
    if (step(self) == kTalkAt) Call(vtl_Script_deva_1, self, other);
}

// The skip: from the second step of the intro, the start input drops the conversation and
// starts the fight at once (with Deva made now if she is not there yet).
void vtl_Object_deva_intro_cutscene_controller_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!static_cast<bool>(Call(vtl_Script_checkStartPressed, self, other))) return;
    if (!(cutscene(global) == 1) || !(step(self) > 1)) return;
    Call(vtl_Script_dialogTerminate, self, other);
    DestroyAll(self, other, DevaIntroFx1);
    DestroyAll(self, other, DevaIntroFx2);
    if (!static_cast<bool>(instance_exists(self, other, oBossDeva)))
        instance_create(self, other, BossX(self), BossY(self), oBossDeva);
    event[kSeen] = 1;
    Call(vtl_Script_fireEvent, self, other, oBossDeva, 0);
    instance_create(self, other, x(self), y(self), oFxFlash);
    instance_destroy(self, other);
}

// ---- The gathering spark ------------------------------------------------------------------

// It drifts at 1 pixel a step to where Deva will appear.
void vtl_Object_DevaIntroFx1_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    SparkLook(self);
    x(self) = Scattered(x(self), 60);
    y(self) = Scattered(y(self), 53.333333333333); // a third of 160
}

void vtl_Object_DevaIntroFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // Only the intro makes these sparks, and they are gone before it ends.
    if (static_cast<bool>(instance_exists(self, other, deva_intro_cutscene_controller)))
        move_towards_point(self, other, x(deva_intro_cutscene_controller) + kBossRight,
                           y(deva_intro_cutscene_controller) - kSparksUp, 1);
    Fade(self, other, kSparkFade);
}

void vtl_Object_DevaIntroFx1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdditive(self, other, 0);
}

// ---- The drifting spark -------------------------------------------------------------------

void vtl_Object_DevaIntroFx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    const Value right = random(0.75);
    const Value left = random(0.75);
    hspeed(self) = right - left;
    vspeed(self) = -random(1);
    SparkLook(self);
}

void vtl_Object_DevaIntroFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Fade(self, other, kSparkFade);
}

void vtl_Object_DevaIntroFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdditive(self, other, image_angle(self));
}

// ---- The following glow -------------------------------------------------------------------

// It drifts at 1.5 a step to 40 pixels above the controller, shrinking, flickering and
// fading by 0.0125 a step.
void vtl_Object_deva_intro_effect_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.9;
    pulse(self) = 0;
    x(self) = Scattered(x(self), 48);
    y(self) = Scattered(y(self), 40);
    follow_target(self) = deva_intro_cutscene_controller;
}

void vtl_Object_deva_intro_effect_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, follow_target(self))))
        move_towards_point(self, other, x(follow_target(self)), y(follow_target(self)) - 40, 1.5);
    pulse(self) = random(0.25);
    image_xscale(self) -= 0.025;
    image_yscale(self) -= 0.025;
    Fade(self, other, 0.0125);
}

void vtl_Object_deva_intro_effect_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self) + 16,
                    image_xscale(self) + pulse(self), image_yscale(self) + pulse(self),
                    image_angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}
