// The three skeletons of the paint and castle areas. They share one body: its start values,
// a glowing two-pass drawing (the Guard's through the palette shader), and a death that
// throws bones and takes the sword hitbox along. Each has its own step:
// - the Guard watches ahead by line of sight, then walks after the player and slashes when
//   the player is in its front box; its leap is rolled but, with `leap_chance` 0, never taken;
// - the Sniper never walks: once it notices the player it turns, charges and spits a
//   fireball straight ahead every 200 frames;
// - the Patrol walks back and forth, pausing 120 frames at walls and ledges, until it notices
//   the player; then it walks at the player and slashes.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

#include <span>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), hspeed("hspeed"),
    room_width("room_width"), alarm("alarm"), sys_debug("sys_debug");
const Var my_shader("my_shader"), current_pal("current_pal"), player_collide("player_collide"),
    hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"), step("step"),
    step2("step2"), speed_run("speed_run"), speed_accl("speed_accl"), speed_decl("speed_decl"),
    alert("alert"), fov_distance("fov_distance"), attack("attack"), attack_pause("attack_pause"),
    attack_object("attack_object"), cooldown("cooldown"), cooldownvalue("cooldownvalue"),
    attack_leap("attack_leap"), leap_x("leap_x"), leap_y("leap_y"), leap_range("leap_range"),
    leap_chance("leap_chance"), leap_ready("leap_ready"), hurt_states("hurt_states"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), facing("facing"), facing_p("facing_p"), poison("poison"),
    poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), pattern("pattern"), dir("dir"), walk_spd("walk_spd"),
    pause_flag("pause_flag"), state("state");
const Var freeze("freeze"), hurt("hurt"), hit("hit"), grounded("grounded"), x_meeting("x_meeting"),
    x_vel("x_vel"), y_vel("y_vel"), angle("angle"), parent("parent"), type("type"), a("a");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215, kRed = 255;

// `facing_p` starts equal to `facing`, so the start is not taken for a turn. `attack_leap` starts
// at 0, the state that allows a leap roll.
const VarValue kGuardStart[] = {
    {&my_shader, 3},
    {&current_pal, 0},
    {&player_collide, 1},
    {&mask_index, sSkeletonMask},
    {&hp, 10},
    {&dmg, 10},
    {&money_min, 10},
    {&money_max, 10},
    {&step2, 0},
    {&speed_run, 0.5},
    {&speed_accl, 0.02},
    {&speed_decl, 0.1},
    {&alert, 0},
    {&fov_distance, 200},
    {&attack, 0},
    {&attack_pause, 60},
    {&attack_object, kNoone},
    {&cooldown, 0},
    {&cooldownvalue, 120},
    {&attack_leap, 0},
    {&leap_x, 4},
    {&leap_y, -1.5},
    {&leap_range, 112},
    {&leap_chance, 0},
    {&leap_ready, 90},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&facing, -1},
    {&facing_p, -1},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 10000},
};
const VarValue kSniperStart[] = {
    {&player_collide, 1},
    {&mask_index, sSkeletonMask},
    {&hp, 9},
    {&dmg, 10},
    {&money_min, 10},
    {&money_max, 10},
    {&step, 0},
    {&step2, 0},
    {&speed_decl, 0.015},
    {&alert, 0},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.75},
    {&knockback_y, 1},
    {&facing, -1},
};
// `dir` ("right") is a text and is set after these.
const VarValue kPatrolStart[] = {
    {&player_collide, 1},
    {&mask_index, sSkeletonMask},
    {&hp, 10},
    {&dmg, 10},
    {&money_min, 10},
    {&money_max, 10},
    {&step, 0},
    {&step2, 0},
    {&speed_decl, 0.015},
    {&alert, 0},
    {&fov_distance, 120},
    {&attack_object, kNoone},
    {&cooldown, 0},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.75},
    {&knockback_y, 1},
    {&facing, 1},
    {&pattern, 1},
    {&walk_spd, 0.5},
    {&pause_flag, 0},
    {&state, 1},
};

void GuardDebug(CInstance* self, CInstance* other);
void SniperDebug(CInstance* self, CInstance* other);
void PatrolDebug(CInstance* self, CInstance* other);

// The family. Field order: start values, standing sprite, whether it carries a sword hitbox
// (`attack_object`), whether it is drawn through the palette shader, its debug drawing.
struct Skeleton {
    std::span<const VarValue> start;
    int32_t idle;
    bool sword;
    bool palette;
    void (*debug)(CInstance* self, CInstance* other);
};
const Skeleton kGuard{kGuardStart, sSkeletonIdle, true, true, GuardDebug};
const Skeleton kSniper{kSniperStart, sSkeletonIdle2, false, false, SniperDebug};
const Skeleton kPatrol{kPatrolStart, sSkeletonIdle, true, false, PatrolDebug};

constexpr double kIdleSpeed = 0.125, kWalkSpeed = 0.1, kSlashSpeed = 0.2, kFireSpeed = 0.25;
// The front box: 8 pixels behind the feet to 48 ahead, 32 high.
constexpr double kBoxBehind = 8, kBoxAhead = 48, kBoxHeight = 32;
constexpr double kEyes = 32, kChest = 16; // the Guard's line of sight, up from both feet
constexpr double kLeapReady = 90, kSideMargin = 8, kDebugTextRise = 64;
constexpr double kWalkPatrol = 0.5, kPause = 120, kPatrolSlashCooldown = 200;
constexpr double kTurnEvery = 30, kPatrolCycle = 240, kAfterSlashStep = -100,
                 kAfterSlashCooldown = 100;
// The Sniper's sight zone and cycle.
constexpr double kZoneBehind = 8, kZoneAhead = 196, kZoneAbove = 33, kZoneBelow = 144;
constexpr double kSniperIdle = 1, kSniperTurn = 10, kCharge1 = 20, kCharge2 = 30, kSpitSprite = 60,
                 kShot = 80, kSniperCycle = 200;
constexpr double kShotRise = 32, kShotSpeed = 3.5, kChargeLeft = 8;

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

bool PlayerIn(CInstance* self, CInstance* other, const Value& x1, const Value& y1, const Value& x2,
              const Value& y2) {
    return collision_rectangle(self, other, x1, y1, x2, y2, oPlayer, true, true) != kNoone;
}

// `facing` flips the box around x. At x 100 it spans 92 to 148 when `facing` is 1 and 108 to 52
// when it is -1, so the first corner can be the right one.
bool PlayerInFront(CInstance* self, CInstance* other) {
    return PlayerIn(self, other, x(self) - kBoxBehind * facing(self), y(self) - kBoxHeight,
                    x(self) + kBoxAhead * facing(self), y(self));
}

void OutlineFrontBox(CInstance* self, CInstance* other) {
    draw_rectangle(self, other, x(self) - kBoxBehind * facing(self), y(self) - kBoxHeight,
                   x(self) + kBoxAhead * facing(self), y(self), true);
}

void DropSword(CInstance* self, CInstance* other) {
    // `attack_object` keeps its old id after the hitbox has gone, so the existence test is what
    // stops a second removal; the noone test covers a skeleton that has not slashed yet.
    const Value sword = attack_object(self);
    if (sword != kNoone && instance_exists(self, other, sword))
        DestroyAll(self, other, sword);
}

void Slash(CInstance* self, CInstance* other) {
    attack_object(self) = instance_create(self, other, x(self), y(self), oSkeletonAttack);
    parent(attack_object(self)) = id(self);
}

// Wakes a skeleton that has not noticed the player. It counts `hit` but not `freeze`, while
// Staggered below, which cancels attacks, counts `freeze` but not `hit`.
bool Struck(CInstance* self) {
    return hurt(self) > 0 || hit(self) >= 1;
}

bool Staggered(CInstance* self) {
    return freeze(self) > 0 || hurt(self) > 0;
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

// Standing or walking, by whether it moves.
void WalkSprite(CInstance* self, CInstance* other) {
    // Tests for exactly 0, so callers must settle `x_vel` first, with walls, ledges and pauses
    // applied; otherwise it would show the walk while standing.
    if (x_vel(self) == 0)
        SetSprite(self, other, sSkeletonIdle, kIdleSpeed);
    else
        SetSprite(self, other, sSkeletonWalk, kWalkSpeed);
}

void CreateSkeleton(CInstance* self, CInstance* other, const Skeleton& kind) {
    // The inherited event comes first so that the table has the last word on fields both of them
    // set.
    event_inherited(self, other);
    SetSprite(self, other, kind.idle, kIdleSpeed);
    SetValues(self, kind.start);
}

// Bones, unless it dies in its first step (as one removed at creation does).
void DestroySkeleton(CInstance* self, CInstance* other, const Skeleton& kind) {
    if (step2(self) > 1) {
        const Value bones = irandom(3) + 5;
        for (int i = 0; i < bones.Int(); ++i) {
            const Value bone =
                instance_create(self, other, x(self),
                                floor((bbox_top(self) + bbox_bottom(self)) / 2), oSkeletonBoneFx);
            x_vel(bone) = random(2) - 1;
            y_vel(bone) = -1 - random(1);
        }
    }
    // Without this the hitbox could outlive its owner and go on with a `parent` that is gone.
    if (kind.sword) DropSword(self, other);
}

// A body at alpha 0.6 under an additive copy at 0.4, each with its own tremble.
void DrawSkeleton(CInstance* self, CInstance* other, const Skeleton& kind) {
    // `facing` is negated, so a skeleton facing right is drawn with x scale -1, mirrored. The
    // scale is stored on the instance, and GameMaker scales the collision mask by it too, so it
    // acts beyond the drawing.
    image_xscale(self) = -facing(self);
    image_angle(self) = angle(self);
    if (kind.palette)
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), skeleton_palettes,
             current_pal(self), 1);
    DrawShaken(self, other, sprite_index(self), 1, image_angle(self), 0.6);
    draw_set_blend_mode(self, other, 1);
    DrawShaken(self, other, sprite_index(self), 1, image_angle(self), 0.4);
    // Blend mode and shader stay set until changed, so both are put back before the debug shapes,
    // which would otherwise be added to the picture or recoloured, as would whatever is drawn
    // next.
    draw_set_blend_mode(self, other, 0);
    if (kind.palette) Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) kind.debug(self, other);
}

void DrawMask(CInstance* self, CInstance* other, const Value& alpha) {
    DrawShaken(self, other, mask_index(self), image_yscale(self), angle(self), alpha);
}

void GuardDebug(CInstance* self, CInstance* other) {
    draw_set_colour(self, other, kWhite);
    OutlineFrontBox(self, other);
    draw_text(self, other, x(self), y(self) - kDebugTextRise, cooldown(self));
    DrawMask(self, other, 0.5);
}

void SniperDebug(CInstance* self, CInstance* other) {
    draw_set_colour(self, other, kWhite);
    draw_rectangle(self, other, x(self) - kZoneBehind * facing(self), y(self) - kZoneAbove,
                   x(self) + kZoneAhead * facing(self), y(self) + kZoneBelow, true);
    DrawMask(self, other, image_alpha(self));
}

void PatrolDebug(CInstance* self, CInstance* other) {
    Call(vtl_Script_debugDraw, self, other);
    draw_set_colour(self, other, kWhite);
    OutlineFrontBox(self, other);
    draw_text(self, other, x(self), y(self) - kDebugTextRise, alert(self));
    // Red marks the box in which the Patrol notices the player, white the shorter one in which it
    // slashes. The colour is global drawing state, hence the return to white afterwards.
    draw_set_colour(self, other, kRed);
    draw_rectangle(self, other, x(self) - kBoxBehind * facing(self), y(self) - kBoxHeight,
                   x(self) + fov_distance(self) * facing(self), y(self), true);
    draw_set_colour(self, other, kWhite);
    DrawMask(self, other, 0.2);
}

// --- Guard ---

void AlertGuard(CInstance* self) {
    // Waking also restarts the countdown, so at least 90 steps pass before a leap can be rolled.
    alert(self) = 1;
    leap_ready(self) = kLeapReady;
}

// It notices a player ahead of it within `fov_distance` of its eyes, with no solid between.
void GuardLooks(CInstance* self, CInstance* other) {
    // Needs an existing player, which GuardMoves checks before calling. The line runs from 32
    // above its feet to 16 above the player's: from (100, 200) to a player at (250, 200) that is
    // 150 across and 16 down, about 151, inside the 200 of `fov_distance`.
    const Value px = x(oPlayer), py = y(oPlayer);
    if (collision_line(self, other, x(self), y(self) - kEyes, px, py - kChest, oSolid, false,
                       false) != kNoone)
        return;
    if (point_distance(x(self), y(self) - kEyes, px, py - kChest) > fov_distance(self)) return;
    if ((facing(self) == 1 && px > x(self)) || (facing(self) == -1 && px < x(self)))
        AlertGuard(self);
}

void GuardSlash(CInstance* self, CInstance* other) {
    cooldown(self) = cooldownvalue(self);
    // `attack` becomes 60 + 40 = 100 and GuardMoves takes the first 1 off in the same step, so
    // without a stagger the next slash can come 100 steps later. Walking waits for `cooldown`, 120
    // steps. A player who stays in the front box is thus slashed again before the Guard walks, and
    // each slash starts both counts anew.
    attack(self) = attack_pause(self) + 40;
    if (sprite_index(self) != sSkeletonSlash) SetSprite(self, other, sSkeletonSlash, kSlashSpeed);
    Slash(self, other);
}

// One side of the chase: walk toward the player, or, in leap range with the leap ready,
// roll for a leap. `side` is 1 for a player on the right, -1 on the left; `range` the
// distance that decides whether the player is in leap range.
void GuardTowards(CInstance* self, CInstance* other, double side, const Value& range) {
    // `attack_leap` is 0 when a leap may be rolled, 1 during a leap and 2 once the roll is spent.
    // A roll therefore needs three things: a range of at most 112, state 0 and a finished
    // countdown. Otherwise the Guard walks.
    if (range > leap_range(self) || attack_leap(self) != 0 || leap_ready(self) != 0) {
        if (sprite_index(self) != sSkeletonWalk) SetSprite(self, other, sSkeletonWalk, kWalkSpeed);
        // From a standstill this reaches 0.5 in 25 steps of 0.02. While `x_vel` still points away
        // from `side`, the second call below adds 0.04 more, 0.06 a step together.
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), side * speed_run(self),
                           speed_accl(self));
        facing(self) = side;
        // Turning around brakes three times as hard.
        if (x_vel(self) * side < 0)
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self),
                               side * speed_run(self), speed_accl(self) * 2);
        return;
    }
    const Value roll = random(1);
    if (roll > 1 - leap_chance(self)) {
        Call(vtl_Script_playSound, self, other, sndMonkeyJump);
        y_vel(self) = leap_y(self);
        x_vel(self) = side * leap_x(self);
        GuardSlash(self, other);
        attack_leap(self) = 1;
    } else {
        // A failed roll is spent like a landed leap: the Guard goes on walking until GuardWalk
        // sees the player beyond `leap_range` and sets the state back to 0.
        attack_leap(self) = 2;
    }
    show_debug_message(self, other, "LEAP");
}

void GuardWalk(CInstance* self, CInstance* other) {
    const Value px = x(oPlayer), py = y(oPlayer);
    if (point_distance(x(self), y(self), px, py) > leap_range(self)) attack_leap(self) = 0;
    // Within 8 pixels on either side neither branch runs, and `facing` and `x_vel` stay as they
    // are, so the Guard does not flip back and forth over the player. From x 100 it turns right
    // for a player beyond 108 and left for one below 92.
    if (px - kSideMargin > x(self))
        GuardTowards(self, other, 1, point_distance(x(self), y(self), px, py));
    else if (px + kSideMargin < x(self))
        GuardTowards(self, other, -1, point_distance(x(self), y(self) - kEyes, px, py));
}

void GuardBrake(CInstance* self, CInstance* other) {
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
}

void GuardMoves(CInstance* self, CInstance* other) {
    const bool player = PlayerExists(self, other);
    // An unaware Guard looks, an aware and unhurt one fights, and the last branch brakes one that
    // is hurt or has no player. `cooldown` counts down in the fighting branch alone. GuardLooks
    // may set `alert` here, so a player first seen inside the front box is slashed in the same
    // step.
    if (player && !(alert(self) > 0.5)) {
        GuardLooks(self, other);
    } else if (alert(self) >= 1 && hurt(self) == 0 && player) {
        if (cooldown(self) > 0) cooldown(self) -= 1;
        if (grounded(self) && attack(self) < attack_pause(self) && cooldown(self) == 0)
            GuardWalk(self, other);
        else
            GuardBrake(self, other);
    } else if (grounded(self) && cooldown(self) == 0) {
        GuardBrake(self, other);
    }
    // The slash does not wait for `cooldown`: only for the last slash's `attack` to run out.
    if (alert(self) >= 1 && PlayerExists(self, other) && PlayerInFront(self, other) &&
        attack(self) == 0)
        GuardSlash(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (x_meeting(self) > 0.5) x_vel(self) = 0;
    if (attack(self) > 0.5) {
        attack(self) -= 1;
        // Landing ends a leap: the slide stops and the state goes to 2, so no new roll follows
        // until the player has been out of range.
        if (grounded(self) && attack_leap(self) == 1) {
            attack_leap(self) = 2;
            x_vel(self) = 0;
        }
        // The countdown is held at 90 for as long as a slash runs. In the step that takes `attack`
        // from 1 to 0 the line below already counts once, leaving 89.
        leap_ready(self) = kLeapReady;
    }
    if (leap_ready(self) > 0 && alert(self) == 1 && attack(self) <= 0.5) leap_ready(self) -= 1;
}

// --- Sniper ---

void SniperCycle(CInstance* self, CInstance* other) {
    // Until it notices the player `step` stays 0 and none of the marks below match. After 200 the
    // count goes back to 0 and the next one is 1, so shots lie 200 counts apart, the first on
    // count 80.
    if (alert(self) == 1) step(self) += 1;
    if (step(self) == kSniperIdle) SetSprite(self, other, sSkeletonIdle2, kIdleSpeed);
    // It aims here once per round; a player who crosses over after count 10 is not followed by
    // this round's shot. An equal x counts as left.
    if (step(self) == kSniperTurn && PlayerExists(self, other))
        facing(self) = x(oPlayer) > x(self) ? 1 : -1;
    if (step(self) == kCharge1 || step(self) == kCharge2) {
        instance_create(self, other, x(self) - kChargeLeft, y(self) - kShotRise, chargefx1);
        instance_create(self, other, x(self) - kChargeLeft, y(self) - kShotRise, chargefxring);
    }
    if (step(self) == kSpitSprite) SetSprite(self, other, sSkeletonFire, kFireSpeed);
    if (step(self) == kShot) {
        Call(vtl_Script_playSound, self, other, sndAsassinVomit);
        a(self) = instance_create(self, other, x(self), y(self) - kShotRise, oSkeletonAttack2);
        hspeed(a(self)) = facing(self) * kShotSpeed;
        facing(a(self)) = facing(self);
    }
    if (step(self) == kSniperCycle) step(self) = 0;
}

// --- Patrol ---

// `x_vel` and `facing` from the patrol direction.
void PatrolHeading(CInstance* self) {
    // Set anew on each call, so the `walk_spd` of the start table does not decide the speed. With
    // a `dir` that is neither text, speed and facing stay as they were.
    walk_spd(self) = kWalkPatrol;
    if (dir(self) == "right") {
        x_vel(self) = walk_spd(self);
        facing(self) = 1;
    } else if (dir(self) == "left") {
        x_vel(self) = -walk_spd(self);
        facing(self) = -1;
    }
}

bool CannotGoOn(CInstance* self, CInstance* other) {
    return !Call(vtl_Script_canMoveAhead, self, other) || x_meeting(self) >= 1;
}

void PatrolWalks(CInstance* self, CInstance* other) {
    PatrolHeading(self);
    if (state(self) == 0) x_vel(self) = 0;
    // `pause_flag` lets one stop set the alarm one time. While the Patrol waits it still cannot go
    // on, and without the flag the alarm would be set back to 120 each step and the pause would
    // not end.
    if (CannotGoOn(self, other) && pause_flag(self) == 0) {
        show_debug_message(self, other, Value("ALERT: ") + string(alert(self)));
        alarm(self)[1] = kPause;
        state(self) = 0;
        x_vel(self) = 0;
        pause_flag(self) = 1;
    }
    WalkSprite(self, other);
}

void PatrolChases(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (cooldown(self) > 0) cooldown(self) -= 1;
    if (PlayerExists(self, other) && cooldown(self) == 0) {
        if (PlayerInFront(self, other)) {
            x_vel(self) = 0;
            if (pattern(self) == 1) {
                SetSprite(self, other, sSkeletonSlash, kSlashSpeed);
                Slash(self, other);
                // This wait holds while the slash animation is still running; the animation's end
                // replaces what is left of it with 100.
                cooldown(self) = kPatrolSlashCooldown;
            }
        } else {
            // The direction is chosen at counts 1, 31, 61 and so on to 211. The wrap from 240 to 0
            // keeps the spacing, since 1 comes again 30 steps after 211. In between the Patrol
            // keeps its way even if the player jumps over it.
            if (mod(step(self), kTurnEvery) == 1)
                dir(self) = x(oPlayer) > x(self) ? "right" : "left";
            PatrolHeading(self);
            // Unlike on patrol, a wall or ledge sets no pause: it stands there with the idle
            // sprite until a later choice turns it.
            if (CannotGoOn(self, other) || Call(vtl_Script_isBlockedAhead, self, other))
                x_vel(self) = 0;
            WalkSprite(self, other);
        }
    }
    if (step(self) == kPatrolCycle) step(self) = 0;
}

void PatrolCycle(CInstance* self, CInstance* other) {
    step2(self) += 1;
    if (alert(self) == 0)
        PatrolWalks(self, other);
    else
        PatrolChases(self, other);
}

} // namespace

void vtl_Object_oSkeletonEnemyGuard_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    CreateSkeleton(self, other, kGuard);
}

void vtl_Object_oSkeletonEnemySniper_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    CreateSkeleton(self, other, kSniper);
}

void vtl_Object_oSkeletonEnemyPatrol_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    CreateSkeleton(self, other, kPatrol);
    dir(self) = "right";
}

void vtl_Object_oSkeletonEnemyGuard_Destroy_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    DestroySkeleton(self, other, kGuard);
}

void vtl_Object_oSkeletonEnemySniper_Destroy_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    DestroySkeleton(self, other, kSniper);
}

void vtl_Object_oSkeletonEnemyPatrol_Destroy_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    DestroySkeleton(self, other, kPatrol);
}

void vtl_Object_oSkeletonEnemyGuard_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    DrawSkeleton(self, other, kGuard);
}

void vtl_Object_oSkeletonEnemySniper_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    DrawSkeleton(self, other, kSniper);
}

void vtl_Object_oSkeletonEnemyPatrol_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    DrawSkeleton(self, other, kPatrol);
}

void vtl_Object_oSkeletonEnemyGuard_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    step2(self) += 1;
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    // A hit wakes the Guard from behind or through walls too, since it skips the sight test. An
    // `alert` already above 0.5 is left alone, so that further hits do not restart the leap
    // countdown.
    if (!(alert(self) > 0.5) && Struck(self)) AlertGuard(self);
    // Every turn restarts the leap countdown.
    if (facing(self) != facing_p(self)) {
        facing_p(self) = facing(self);
        leap_ready(self) = kLeapReady;
    }
    if (!(freeze(self) > 0)) GuardMoves(self, other);
    // A slash started in a staggered frame is undone in the same frame.
    if (Staggered(self)) {
        // Both counts return to 0, so once the stagger is over the Guard may slash at once instead
        // of waiting out the old slash.
        cooldown(self) = 0;
        attack(self) = 0;
        DropSword(self, other);
        SetSprite(self, other, sSkeletonHurt, 0);
    }
}

void vtl_Object_oSkeletonEnemyGuard_Other_7(CInstance* self, CInstance* other) {
    Event ev(__func__);
    // Other event 7 is GameMaker's Animation End. Without the change back the slash would loop;
    // the sprite test leaves the idle and walk animations running.
    if (sprite_index(self) == sSkeletonSlash) SetSprite(self, other, sSkeletonIdle, kIdleSpeed);
}

// It watches a large zone ahead of it and below it.
void vtl_Object_oSkeletonEnemySniper_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    step2(self) += 1;
    if (PlayerExists(self, other)) {
        // Facing left at (300, 100) the zone runs from x 308 to 104 and from y 67 to 244. No line
        // of sight is tested, so solids do not hide the player.
        const bool seen =
            PlayerIn(self, other, x(self) - kZoneBehind * facing(self), y(self) - kZoneAbove,
                     x(self) + kZoneAhead * facing(self), y(self) + kZoneBelow);
        if ((seen || Struck(self)) && alert(self) == 0) alert(self) = 1;
    }
    MoveEnemy(self, other, SniperCycle);
    if (Staggered(self)) {
        // A stagger puts the round back to 0: a shot needs 80 counts without one.
        step(self) = 0;
        SetSprite(self, other, sSkeletonHurt2, 0);
    }
}

void vtl_Object_oSkeletonEnemySniper_Other_7(CInstance* self, CInstance* other) {
    Event ev(__func__);
    if (sprite_index(self) == sSkeletonFire) SetSprite(self, other, sSkeletonIdle2, kIdleSpeed);
}

void vtl_Object_oSkeletonEnemyPatrol_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    if (!(alert(self) > 0.5) && Struck(self)) alert(self) = 1;
    if (PlayerExists(self, other) && !(alert(self) > 0.5) &&
        PlayerIn(self, other, x(self) - kBoxBehind * facing(self), y(self) - kBoxHeight,
                 x(self) + fov_distance(self) * facing(self), y(self)))
        alert(self) = 1;
    MoveEnemy(self, other, PatrolCycle);
    if (Staggered(self)) {
        // Comes after MoveEnemy so that a slash begun in this step is cancelled too. With `step`
        // at 0 the next count is 1, and the Patrol chooses its direction anew.
        cooldown(self) = 0;
        step(self) = 0;
        SetSprite(self, other, sSkeletonHurt, 0);
        DropSword(self, other);
    }
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self)) x(self) = room_width(self);
}

// The end of a pause: it turns back, unless it noticed the player meanwhile.
void vtl_Object_oSkeletonEnemyPatrol_Alarm_1(CInstance* self, CInstance* other) {
    Event ev(__func__);
    pause_flag(self) = 0;
    if (alert(self) == 0) dir(self) = dir(self) == "right" ? "left" : "right";
    state(self) = 1;
}

// After a slash it stands for 99 more frames.
void vtl_Object_oSkeletonEnemyPatrol_Other_7(CInstance* self, CInstance* other) {
    Event ev(__func__);
    if (sprite_index(self) != sSkeletonSlash) return;
    SetSprite(self, other, sSkeletonIdle, kIdleSpeed);
    // After k further frames `step` is -100 + k and `cooldown` is 100 - k, so both reach 0 in
    // frame 100. The Patrol can act then, still with its old `dir`, and at count 1, one frame
    // later, it turns toward the player.
    step(self) = kAfterSlashStep;
    cooldown(self) = kAfterSlashCooldown;
}
