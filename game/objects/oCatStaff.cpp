// The cat-peasant's thrown staff: it flies straight at the player, slows with an elastic
// ease once it has passed near the player (or after a while anyway), then curves back at full
// speed toward its cat and is caught there. It spins, whirs and leaves after-images; nothing
// can strike it. It vanishes with its cat, and one that never comes back fades out.
#include "trail_copies.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), speed("speed"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale");
const Var step("step"), step2("step2"), flag("flag"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_dmg("can_recv_dmg"), inc("inc"), mama("mama"), target("target"), dir("dir"),
    angle("angle"), frame("frame");
// The cat's variables the catch writes.
const Var hurt("hurt"), freeze("freeze"), staff("staff");
const Var sys_debug("sys_debug");

// Within this distance the staff counts as near the player, and the cat catches it.
constexpr double kNear = 50;
// The steps (since passing the player, or since the throw) at which it slows and turns back.
constexpr double kSlowAfterPass = 15, kSlowAnyway = 150;
constexpr double kReturnAfterPass = 75, kReturnAnyway = 210;
// A cat cannot catch it before this step.
constexpr double kCatchFrom = 50;
constexpr double kTurn = 3;
constexpr double kSpin = 90;
constexpr double kFadeAfter = 1400, kFade = 0.05;
constexpr double kWhirEvery = 7, kTrailEvery = 3;
// The cat's cycle after a catch.
constexpr double kCaughtStep = -100;

bool Exists(CInstance* self, CInstance* other, const Value& who) {
    return static_cast<bool>(instance_exists(self, other, who));
}

void Slow(CInstance* self, CInstance* other) {
    speed(self) = Call(vtl_Script_interpolate, self, other, "elastic", speed(self), speed(self) / 3,
                       60, -3, -3);
}

// Back toward the cat, at full speed, turning a little each step. A cat that is gone has no
// position to turn to: the staff, already on its way out, keeps its course.
void Return(CInstance* self, CInstance* other) {
    target(self) = mama(self);
    if (!Exists(self, other, target(self))) return;
    const Value cat = target(self);
    dir(self) = point_direction(x(self), y(self), x(cat), y(cat));
    speed(self) = inc(self);
    Call(vtl_Script_TurnTowards, self, other, dir(self), kTurn);
}

void Catch(CInstance* self, CInstance* other) {
    const Value cat = mama(self);
    step(cat) = kCaughtStep;
    hurt(cat) = 0;
    freeze(cat) = 0;
    staff(cat) = 1;
    for (With w(self, other, cat); w.Next();)
        Call(vtl_Script_setSprite, self, other, sCatPeasantCatch, 0.15);
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oCatStaff_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_playSound, self, other, sndCatstaff);
    mask_index(self) = sCatPeasantStaffMask;
    step(self) = 0;
    step2(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 7;
    flag(self) = 0;
    inc(self) = 4.5;
    mama(self) = instance_nearest(self, other, x(self), y(self), oCatPheasant);
    if (Exists(self, other, oPlayer)) {
        target(self) = oPlayer;
        motion_set(self, other, point_direction(x(self), y(self), x(oPlayer), y(oPlayer)),
                   inc(self));
    }
}

void vtl_Object_oCatStaff_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    const bool owned = Exists(self, other, mama(self));
    if (!owned) instance_destroy(self, other);
    if (Exists(self, other, oPlayer) &&
        point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kNear)
        flag(self) = 1;
    if (flag(self) == 1) step2(self) += 1;
    if (step2(self) == kSlowAfterPass || step(self) == kSlowAnyway) Slow(self, other);
    if (step2(self) > kReturnAfterPass || step(self) > kReturnAnyway) Return(self, other);
    if (owned && step(self) > kCatchFrom) {
        const Value cat = mama(self);
        if (point_distance(x(self), y(self), x(cat), y(cat)) < kNear) Catch(self, other);
    }
    angle(self) += kSpin;
    if (step(self) > kFadeAfter) {
        image_alpha(self) -= kFade;
        dmg(self) = 0;
    }
    if (image_alpha(self) <= 0) instance_destroy(self, other);
    if (mod(step(self), kWhirEvery) == 1) Call(vtl_Script_playSound, self, other, sndStaffRotation);
    if (mod(step(self), kTrailEvery) == 1) {
        const Value copy =
            MakeTrailCopy(self, other, oTrailFx,
                          {angle(self), image_xscale(self) * 0.9, image_yscale(self) * 0.9, -1,
                           make_colour_rgb(181, 74, 74)});
        frame(copy) = 1;
    }
}

// The one frame, spun by `angle`; the hit area in debug mode.
void vtl_Object_oCatStaff_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    constexpr double kWhite = 16777215;
    draw_sprite_ext(self, other, sprite_index(self), 1, x(self), y(self), image_xscale(self),
                    image_yscale(self), angle(self), kWhite, image_alpha(self));
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), 1, x(self), y(self), image_xscale(self),
                        image_yscale(self), angle(self), kWhite, image_alpha(self));
    Call(vtl_Script_debugDraw, self, other);
}
