// The mosquito's seven patterns and its picker. 1 hovers and then drifts toward the player,
// 2 vanishes and reappears above the player, 3 calls up two dogs, 4 bites, 5 fires the quick
// laser, 6 sucks in darkness and fires the long laser (the only time hits can stagger it),
// and 7 is its defeat, which its step starts by itself. Patterns 1 to 6 end by resetting
// `step` and rolling the picker, except the bite, which ends with the bite sprite's animation
// (the boss's animation-end event).
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), step("step"), pattern("pattern"), ref_step("ref_step"),
    walk_spd("walk_spd"), warp_x("warp_x"), d1("d1"), d2("d2"), item_drop("item_drop"),
    myson("myson"), facing("facing"), x_vel("x_vel"), hp("hp"), maxhp("maxhp"),
    hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock"), angle("angle");
const Var mytarget("mytarget"), sprite("sprite"), frame("frame"), xscale("xscale"),
    yscale("yscale"), depthh("depthh"), clr("clr"), killcount("killcount"), money_min("money_min"),
    money_max("money_max"), alert("alert");
const Var cutscene("cutscene"), cam_focus("cam_focus");

// The picker's tables: near (the player closer than kNear pixels) and far.
constexpr double kNear = 150;
const boss::PickRow kNearPicks[] = {{1, 4}, {2, 3}, {3, 5}, {4, 4}, {5, 2}, {6, 5}};
const boss::PickRow kFarPicks[] = {{1, 1}, {2, 3}, {3, 6}, {4, 6}, {5, 3}, {6, 5}};
// The dogs come sooner once its health is below half of (maxhp + 12).
constexpr double kSoonDogs = 100, kLateDogs = 200;

// The usual stagger rule (practically none: 200 hits) and pattern 6's (4 hits).
struct StaggerRule {
    double min, next, lock;
};
constexpr StaggerRule kUsual = {200, 100, 60}, kOpen = {4, 100, 250};

// Pattern 2 reappears on the player's x kept inside this span.
constexpr double kWarpMin = 128, kWarpMax = 320;
// Pattern 3: the dogs stand this far to either side at this height; one stands right of the
// boss only while it is left of kRightDogBefore, one left of it only right of kLeftDogAfter.
constexpr double kDogSide = 64, kDogY = 192, kRightDogBefore = 256, kLeftDogAfter = 192;
constexpr double kDogHp = 3;
constexpr int32_t kMotesPerBurst = 5;
constexpr double kMoteSide = 64, kMoteDown = 96;

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// Turns to the player: left (-1) when the player stands at or left of its x.
void FacePlayer(CInstance* self, CInstance* other) {
    if (!PlayerHere(self, other)) return;
    facing(self) = x(oPlayer) <= x(self) ? -1 : 1;
}

void Roll(CInstance* self, CInstance* other) {
    Call(vtl_Script_mosquito_rng, self, other);
}

void SetStagger(CInstance* self, const StaggerRule& rule) {
    hits_min(self) = rule.min;
    hits_next(self) = rule.next;
    hits_lock(self) = rule.lock;
}

// An after-image of its pose (frame 1) at (at_x, at_y), kept in `myson`.
void AfterImage(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y) {
    myson(self) = instance_create(self, other, at_x, at_y, oTrailFx);
    const Value trail = myson(self);
    mytarget(trail) = id(self);
    sprite(trail) = sprite_index(self);
    frame(trail) = 1;
    angle(trail) = angle(self);
    xscale(trail) = image_xscale(self);
    yscale(trail) = image_yscale(self);
    depthh(trail) = -1;
    clr(trail) = make_colour_rgb(181, 74, 74);
}

// Five darkness motes below each side where a dog may come.
void DarknessMotes(CInstance* self, CInstance* other) {
    for (int32_t n = 0; n < kMotesPerBurst; ++n) {
        if (x(self) < kRightDogBefore)
            instance_create(self, other, x(self) + kMoteSide, y(self) + kMoteDown,
                            oMosquitoBossParticle);
        if (x(self) > kLeftDogAfter)
            instance_create(self, other, x(self) - kMoteSide, y(self) + kMoteDown,
                            oMosquitoBossParticle);
    }
}

// The dogs beside it, then every dog in the room (those placed before the fight too) tamed
// to 3 hit points, no money and already on the alert.
void SummonDogs(CInstance* self, CInstance* other) {
    if (x(self) < kRightDogBefore) {
        d1(self) = instance_create(self, other, x(self) + kDogSide, kDogY, oEnemyDog);
        killcount(d1(self)) = 0;
    }
    if (x(self) > kLeftDogAfter) {
        d2(self) = instance_create(self, other, x(self) - kDogSide, kDogY, oEnemyDog);
        killcount(d2(self)) = 0;
    }
    for (With w(self, other, oEnemyDog); w.Next();) {
        hp(self) = kDogHp;
        money_min(self) = 0;
        money_max(self) = 0;
        alert(self) = 1;
    }
}

// Where the lasers leave its mouth.
Value MouthX(CInstance* self) {
    return x(self) + 8 * facing(self);
}
Value MouthY(CInstance* self) {
    return y(self) + 50;
}

} // namespace

// The picker: near or far table by the distance to the player. Without a player it does
// nothing, so the pattern that called it starts over.
RValue* vtl_Script_mosquito_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!PlayerHere(self, other)) return s.Return();
    ref_step(self) = hp(self) < (maxhp(self) + 12) * 0.5 ? kSoonDogs : kLateDogs;
    show_debug_message(self, other, point_distance(x(self), y(self), x(oPlayer), y(oPlayer)));
    const Value distance = point_distance(x(self), y(self), x(oPlayer), y(oPlayer));
    if (distance < kNear)
        boss::Pick(self, 6, kNearPicks);
    else
        boss::Pick(self, 6, kFarPicks);
    return s.Return();
}

// Hovers still for 180 steps, then drifts toward the player's side for two spans of 180,
// choosing the side anew at the start of each.
RValue* vtl_Script_mosquito_1(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::Every(self, 180, 1) && boss::Between(self, 5, 480) && PlayerHere(self, other)) {
        if (x(oPlayer) <= x(self)) {
            facing(self) = -1;
            x_vel(self) = -walk_spd(self);
        } else {
            facing(self) = 1;
            x_vel(self) = walk_spd(self);
        }
    }
    if (boss::At(self, 481)) {
        x_vel(self) = 0;
        step(self) = 0;
        Roll(self, other);
    }
    return s.Return();
}

// The warp: an after-image where it was, gone to x 0 for 185 steps, an after-image where it
// will be, and there it is, 20 steps before the next pattern.
RValue* vtl_Script_mosquito_2(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        warp_x(self) = x(self) + 32;
        if (PlayerHere(self, other)) {
            warp_x(self) = x(oPlayer);
            if (warp_x(self) > kWarpMax) warp_x(self) = kWarpMax;
            if (warp_x(self) < kWarpMin) warp_x(self) = kWarpMin;
        }
    }
    if (boss::At(self, 35)) {
        AfterImage(self, other, x(self), y(self));
        x(self) = 0;
    }
    if (boss::At(self, 220)) AfterImage(self, other, warp_x(self), y(self));
    if (boss::At(self, 225)) {
        x(self) = warp_x(self);
        step(self) = -20;
        Roll(self, other);
    }
    return s.Return();
}

// The dogs: a rumble with darkness motes every fifth step, the dogs at `ref_step`, and 240
// steps later the next pattern.
RValue* vtl_Script_mosquito_3(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) FacePlayer(self, other);
    if (boss::Every(self, 5, 1) && step(self) > 5 && step(self) < ref_step(self)) {
        Call(vtl_Script_playSound, self, other, sndRuzozCharge);
        Call(vtl_Script_shakeScreen, self, other, 1);
        DarknessMotes(self, other);
    }
    if (step(self) == ref_step(self)) SummonDogs(self, other);
    if (step(self) == ref_step(self) + 240) {
        step(self) = 0;
        Roll(self, other);
    }
    return s.Return();
}

// The bite: the bite sprite and its hit box at step 65. The end of the bite sprite ends the
// pattern.
RValue* vtl_Script_mosquito_4(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) FacePlayer(self, other);
    if (boss::At(self, 65)) {
        Call(vtl_Script_setSprite, self, other, sMosquitoBite, 0.2);
        boss::Melee(self, other, oRuzozAttack);
    }
    return s.Return();
}

// The quick laser: two charge warnings at its mouth, the beam at step 50.
RValue* vtl_Script_mosquito_5(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) FacePlayer(self, other);
    if (boss::At(self, 10) || boss::At(self, 20))
        boss::ChargeWarning(self, other, x(self) - 4 * facing(self), y(self) + 42);
    if (boss::At(self, 50)) {
        Call(vtl_Script_shakeScreen, self, other, 20);
        instance_create(self, other, MouthX(self), MouthY(self), oMosquitoQuickLaser);
    }
    if (boss::At(self, 200)) {
        step(self) = 0;
        Roll(self, other);
    }
    return s.Return();
}

// Suction and the long laser: darkness drawn in from 128 pixels ahead on every odd step until
// 299, the beam at 300 and the room shaking until 499. Four hits within 100 steps of each
// other stagger it from step 6 until the pattern ends.
RValue* vtl_Script_mosquito_6(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) FacePlayer(self, other);
    if (boss::At(self, 6)) SetStagger(self, kOpen);
    if (boss::Every(self, 2, 1) && boss::Between(self, 5, 300)) {
        const Value below = random(64);
        const Value above = random(64);
        const Value ahead = random(4);
        instance_create(self, other, x(self) + ahead + 128 * facing(self),
                        y(self) + 50 + below - above, oMosquitoSuctionFx);
    }
    if (boss::Every(self, 10, 1) && boss::Between(self, 5, 300))
        Call(vtl_Script_playSound, self, other, sndRuzozCharge);
    if (boss::At(self, 300)) {
        Call(vtl_Script_shakeScreen, self, other, 40);
        instance_create(self, other, MouthX(self), MouthY(self), oMosquitoLongLaser);
    }
    if (boss::Between(self, 5, 500)) Call(vtl_Script_shakeScreen, self, other, 4);
    if (boss::At(self, 600)) {
        SetStagger(self, kUsual);
        step(self) = 0;
        Roll(self, other);
    }
    return s.Return();
}

// The defeat: it trembles, melts at 240 (held on the melt's last frame), and at 400 the arena
// opens, the reward is left while it was earned, the camera is let go and the boss is gone.
RValue* vtl_Script_mosquito_7(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) Call(vtl_Script_setSprite, self, other, sRuzozShake, 0.25);
    if (boss::At(self, 240)) {
        Call(vtl_Script_playSound, self, other, sndRuzozDeath);
        Call(vtl_Script_setSprite, self, other, sRuzozMelt, 0.2);
    }
    if (boss::At(self, 400)) {
        cutscene(global) = 0;
        DestroyAll(self, other, oFogGate);
        if (item_drop(self) == 1) instance_create(self, other, x(self), 176, ct_sparkle14);
        cam_focus(global) = 0;
        instance_destroy(self, other);
    }
    return s.Return();
}
