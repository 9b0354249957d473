// The Frore enemy of the winter forest: it drifts sideways at half a pixel a step at the
// height it was placed, turns at walls and near the room's sides, and on a fixed cycle
// gathers a charge and drops six icicles, one every 10 steps. A stagger starts the cycle
// over, walking right.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room_width("room_width"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    image_alpha("image_alpha"), sys_debug("sys_debug");
const Var freeze("freeze"), hurt("hurt"), hp("hp"), dmg("dmg"), facing("facing"),
    angle("angle"), x_vel("x_vel"), x_meeting("x_meeting"), shake_max("shake_max"),
    player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), hurt_states("hurt_states"), attack_object("attack_object"),
    poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), step("step");

constexpr double kNoone = -4;
constexpr double kWalkSpeed = 0.5;
constexpr double kCharge = 30;
constexpr double kFirstIcicle = 60, kLastIcicle = 120; // exclusive bounds: 61 .. 111
constexpr double kIcicleEvery = 10;
// Restarting at 2 rather than 0 skips the step 1 branch, so later rounds keep the current
// direction and sprite. The next step counts 3, which makes each later round 238 steps long.
constexpr double kCycleEnd = 240, kCycleRestart = 2;
constexpr double kSideMargin = 16;

// Advances the pattern by one step; `step` is its only clock. Step_0 calls this only while the
// enemy is neither frozen nor hurt, so the count never runs on through a stagger.
void Cycle(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) == 1) {
        x_vel(self) = kWalkSpeed;
        facing(self) = 1;
        Call(vtl_Script_setSprite, self, other, sFroreEnemyIdle, 0.2);
    }
    // Both charge effects appear once a round, 31 steps before the first icicle at step 61.
    if (step(self) == kCharge) {
        instance_create(self, other, x(self) - 8, y(self) - 8, chargefx1);
        instance_create(self, other, x(self) - 8, y(self) - 8, chargefxring);
    }
    // The remainder test picks 61, 71, 81, 91, 101 and 111. Each icicle starts at the enemy's
    // current position, so the drops are spread along its path.
    if (step(self) > kFirstIcicle && mod(step(self), kIcicleEvery) == 1 && step(self) < kLastIcicle) {
        Call(vtl_Script_playSound, self, other, sndIceAttack);
        instance_create(self, other, x(self), y(self), oIcicleAttack);
    }
    if (step(self) == kCycleEnd) step(self) = kCycleRestart;
    // Velocity and facing flip together, so the sprite keeps looking the way it moves. In a room
    // 640 wide the turn comes below x 16 or above x 624.
    if (x_meeting(self).Int() > 0 || x(self) < kSideMargin ||
        x(self) > room_width(self) - kSideMargin) {
        x_vel(self) = -x_vel(self);
        facing(self) = -facing(self);
    }
}

// The body (or, with `sprite`, the mask) with the hit-stop shake, x offset rolled first.
void ShakenDraw(CInstance* self, CInstance* other, const Value& sprite) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), angle(self), image_blend(self),
                    image_alpha(self));
}

} // namespace

void vtl_Object_oFroreEnemy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // The parent's event runs first, so the values written below replace any it sets for the same
    // variables.
    event_inherited(self, other);
    player_collide(self) = 1;
    image_speed(self) = 0.2;
    mask_index(self) = sFroreEnemyMask;
    hp(self) = 6;
    dmg(self) = 9;
    money_min(self) = 8;
    money_max(self) = 9;
    // Cycle adds 1 before testing, so starting from 0 makes its first call run the step 1 setup.
    step(self) = 0;
    attack_object(self) = kNoone;
    hurt_states(self) = 2;
    steps_hurt(self) = 60;
    steps_freeze(self) = 15;
    knockback_x(self) = 0;
    knockback_y(self) = 0;
    facing(self) = 1;
    poison_immune(self) = 0;
    poison_resist(self) = 0;
    poison_maxresist(self) = 10000;
}

void vtl_Object_oFroreEnemy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (freeze(self) <= 0) {
        if (hurt(self) == 0) Cycle(self, other);
        // Physics also runs while the enemy is hurt; only the hit-stop holds it back.
        Call(vtl_Script_stepPhysics, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) {
        Call(vtl_Script_setSprite, self, other, sFroreEnemyHurt, 0.2);
        // Cycle sets the idle sprite only at step 1, so without this reset the hurt sprite would
        // stay on after recovery.
        step(self) = 0;
    }
}

void vtl_Object_oFroreEnemy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // Must come before ShakenDraw, which reads `image_xscale` to mirror the sprite.
    image_xscale(self) = facing(self);
    ShakenDraw(self, other, sprite_index(self));
    if (sys_debug(global) == 1) {
        draw_text(self, other, x(self), y(self) - 32, step(self));
        // The mask rolls its own shake, so during the hit-stop it can sit a little off the body.
        ShakenDraw(self, other, mask_index(self));
    }
}
