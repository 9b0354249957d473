// Small figures that move on their own with the actor physics and the runner's default
// drawing: Rova thrown through the air (she lands, slides to a halt and becomes the
// companion), a figure of the heroine who falls, lands hard and stands with a light, and a
// little heroine who hops about.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), a("a"), parent("parent"), step("step"),
    sprite_index("sprite_index"), image_index("image_index"), image_xscale("image_xscale"),
    mask_index("mask_index"), x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"),
    speed_decl("speed_decl"), canAct("canAct");

// Rova's cry shows this long under her, unless a dialogue box is open.
constexpr double kCryBelow = 48, kCrySteps = 350;
// Dust rises at her feet, up to 4 pixels to either side.
constexpr double kDustBelow = 48, kDustSpread = 4;

// The mini heroine hops every 30 steps and stops her drift every 45.
constexpr double kHopEvery = 30, kStopEvery = 45;

void StepActor(CInstance* self, CInstance* other) {
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

} // namespace

void vtl_Object_oRovaDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    x_vel(self) = -3;
    y_vel(self) = -1.5;
    mask_index(self) = sRovaMask;
    sprite_index(self) = sRovaHurt;
    Call(vtl_Script_playSound, self, other, sndRovaHurt);
    if (!instance_exists(self, other, oDialog)) {
        const Value words = Call(vtl_Script_stringGet, self, other, "rova02_dia15");
        Call(vtl_Script_dialogLocalStyle, self, other, x(self).Get(), y(self) + kCryBelow, words,
             0, id(self).Get(), kCrySteps);
    }
}

void vtl_Object_oRovaDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepActor(self, other);
    if (grounded(self) == 1) {
        if (sprite_index(self) != sRovaIdle2) Call(vtl_Script_setSprite, self, other, sRovaIdle2, 0.1);
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self).Get(), 0, speed_decl(self).Get());
        const Value left = random(kDustSpread);
        const Value right = random(kDustSpread);
        instance_create(self, other, x(self) + left - right, y(self) + kDustBelow, oSmokeCloud);
    }
    // At rest, wherever she is, the companion takes her place.
    if (x_vel(self) == 0) {
        a(self) = instance_create(self, other, x(self), y(self), oRovaBuddy);
        image_index(a(self)) = image_index(self);
        canAct(a(self)) = 0;
        instance_destroy(self, other);
    }
}

void vtl_Object_oMelko_NPC_Decoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    image_xscale(self) = -1;
    for (With w(self, other, oMelko_NPC_Decoy); w.Next();) {
        a(self) = instance_create(self, other, 0, 0, parent_lightsource);
        parent(a(self)) = id(self);
    }
}

void vtl_Object_oMelko_NPC_Decoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (y_vel(self) > 0) Call(vtl_Script_setSprite, self, other, sDudoFall, 0.2);
    if (grounded(self) == 1 && sprite_index(self) == sDudoFall) {
        Call(vtl_Script_setSprite, self, other, sDudoLandHard, 0.2);
        y_vel(self) = 0;
    }
    StepActor(self, other);
}

void vtl_Object_oMelko_NPC_Decoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sDudoLandHard) {
        image_index(self) = 0;
        sprite_index(self) = sDudoIdle;
    }
}

void vtl_Object_oMiniDudo_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    step(self) = 0;
}

void vtl_Object_oMiniDudo_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepActor(self, other);
    step(self) += 1;
    if (mod(step(self), kHopEvery) == 1) {
        y_vel(self) = -random(1);
        const Value ahead = random(1);
        const Value back = random(1);
        x_vel(self) = ahead - back;
    }
    if (mod(step(self), kStopEvery) == 1) x_vel(self) = 0;
}
