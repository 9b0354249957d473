// The shield imp: patrols a short stretch around where it was placed with short random steps,
// turns to the player, throws a dagger on a fixed cycle and blocks every frontal hit with its
// shield. A blocked hit sounds, uses the hit box up and turns an arrow into a falling one;
// hits from behind, piercing hits and hits while it throws or is hurt reach its hit points.
#include "oEnemy.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), visible("visible"), alarm("alarm"), room("room");
const Var override_hit("override_hit"), player_collide("player_collide"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), shake_max("shake_max"), maxhp("maxhp"), hp("hp"), dmg("dmg"),
    money_min("money_min"), money_max("money_max"), poison_maxresist("poison_maxresist"),
    facing("facing"), step("step"), canatk("canatk"), attacked("attacked"), canbeep("canbeep"),
    originalx("originalx"), max_length("max_length"), actionTimer("actionTimer"),
    randomizer("randomizer"), freeze("freeze"), hurt("hurt"), x_vel("x_vel"), y_vel("y_vel"),
    phase("phase"), type("type"), parent("parent");
const Var sys_debug("sys_debug");

// Step values on the imp's own clock: it tracks the player below 80, holds that facing from 80 on,
// and starts a throw at 115. The 35 steps between are the chance to get behind the shield.
constexpr double kTurnUntil = 80;
constexpr double kThrowAt = 115;
constexpr double kReleaseFrame = 3;
// Counted from the dagger's release, not from the start of the throw. The alarm puts `step` back
// to 0, so the next throw starts a further 115 free steps later.
constexpr double kNextCycle = 110;
constexpr double kBeepPause = 15;
constexpr double kStandFrame = 4;
constexpr double kWalkSpeed = 0.2;
constexpr double kPushBack = 0.75;
constexpr double kMelee = 0;

// Reads the player's x directly, so callers check first that a player exists. A player at exactly
// the same x counts as being on the left.
void FacePlayer(CInstance* self) {
    facing(self) = Value(x(oPlayer)) > x(self) ? 1 : -1;
    image_xscale(self) = facing(self);
}

// The throw starts only on screen with the player level with the imp or below it; otherwise
// the cycle starts over.
void StartThrow(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    // Room y grows downward, so the limit lies 48 pixels above the imp: at y 192 a player at 150
    // is thrown at, one at 140 is not.
    if (!static_cast<bool>(Call(vtl_Script_isOffScreen, self, other)) &&
        Value(y(oPlayer)) >= y(self) - 48) {
        x_vel(self) = 0;
        // Release waits for frame 3 and the standing pose rests on frame 4, so a frame left over
        // from walking could let the dagger go at once.
        image_index(self) = 0;
        Call(vtl_Script_setSprite, self, other, sImpShieldThrow, 0.2);
        canatk(self) = 0;
    } else {
        step(self) = 0;
    }
}

// For an imp at x 200 facing -1 the dagger appears at 196, 8 pixels up, with speed -5 and an x
// scale of 1, the opposite of the thrower's.
void Release(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndThrow);
    const Value dagger =
        instance_create(self, other, x(self) + 4 * facing(self), y(self), oImpDagger);
    parent(dagger) = id(self);
    image_xscale(dagger) = -facing(self);
    x_vel(dagger) = 5 * facing(self);
    y(dagger) -= 8;
    alarm(self)[2] = kNextCycle;
    // The throw sprite stays past frame 3 for several steps; this flag keeps each of them from
    // releasing another dagger.
    attacked(self) = 1;
}

// The next patrol decision: a pause, then the action chosen last time, then the next one.
void Decide(CInstance* self, CInstance* other) {
    // The wait is 10 steps plus the whole part of a draw below 60. This draw comes before the one
    // for the next action, and swapping them would change what a given random sequence produces.
    const Value pause = random(60);
    actionTimer(self) = floor(pause) + 10;
    const Value action = randomizer(self);
    if (action == 0) {
        image_speed(self) = 0;
        x_vel(self) = 0;
    } else if (action == 1) {
        x_vel(self) = -1;
    } else if (action == 2) {
        x_vel(self) = 1;
    } else if (action == 3) {
        // Heads back toward the starting place. Standing exactly on it, the imp keeps whatever
        // speed it has left.
        if (x(self) > originalx(self))
            x_vel(self) = -1;
        else if (x(self) < originalx(self))
            x_vel(self) = 1.25;
    }
    if (action == 1 || action == 2 || action == 3) image_speed(self) = kWalkSpeed;
    // No floor 16 pixels ahead: stay.
    const Value aheadX = x(self) + sign(x_vel(self)) * 16, belowY = y(self) + 1;
    // Both kinds of floor must be missing for the imp to stop. At speed 0 the sign is 0, so the
    // test looks under its own feet.
    if (!static_cast<bool>(place_meeting(self, other, aheadX, belowY, oSolid)) &&
        !static_cast<bool>(place_meeting(self, other, aheadX, belowY, oPlatform))) {
        x_vel(self) = 0;
        image_speed(self) = 0;
    }
    const Value next = random(4);
    randomizer(self) = floor(next);
    // When the following action is a stop, the current one is cut to 10 steps: a walk given 45
    // steps ends after 10.
    if (randomizer(self) == 0) actionTimer(self) = 10;
}

// Speed fades by 0.05 a step, so a walk begun at 1 dies out after about 20 steps even if its timer
// runs longer. Decide comes last, so a new speed is not reduced in the step that sets it.
void Patrol(CInstance* self, CInstance* other) {
    if (actionTimer(self) > 0) actionTimer(self) -= 1;
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, 0.05);
    if (x_vel(self) == 0) {
        image_speed(self) = 0;
        image_index(self) = kStandFrame;
    }
    if (actionTimer(self) == 0) Decide(self, other);
}

// Turns the speed around and puts the imp on the limit. With a start at x 100, 124.5 becomes 124;
// exactly 24 away no longer counts as outside, so the speed is not flipped again next step. It
// runs during throws too, which also bounds the push from a blocked hit.
void KeepToPatrol(CInstance* self) {
    if (abs(x(self) - originalx(self)) > max_length(self)) x_vel(self) = -x_vel(self);
    if (x(self) < originalx(self) - max_length(self))
        x(self) = originalx(self) - max_length(self);
    else if (x(self) > originalx(self) + max_length(self))
        x(self) = originalx(self) + max_length(self);
}

// One step of an imp that is neither frozen nor hurt. Position is limited before physics runs, so
// an overshoot from this step's movement is corrected in the next.
void Free(CInstance* self, CInstance* other) {
    step(self) += 1;
    // The hurt sprite still showing here means the hurt time has just ended; the throw clock
    // starts over.
    if (sprite_index(self) == sImpShieldHit) {
        Call(vtl_Script_setSprite, self, other, sImpShieldWalk, 0);
        step(self) = 0;
    }
    // In this room an unhurt one only patrols and blocks.
    if (hp(self) == maxhp(self) && room(self) == rmForest06) step(self) = kTurnUntil;
    // In the room case above, `step` is held at 80, which fails this test and never reaches 115,
    // so that imp neither turns nor throws until it loses hit points.
    if (step(self) < kTurnUntil && instance_exists(self, other, oPlayer)) FacePlayer(self);
    if (step(self) == kThrowAt) StartThrow(self, other);
    if (sprite_index(self) == sImpShieldThrow && attacked(self) == 0 &&
        image_index(self) >= kReleaseFrame)
        Release(self, other);
    if (canatk(self) == 1) Patrol(self, other);
    KeepToPatrol(self);
    Call(vtl_Script_stepGravity, self, other);
    Call(vtl_Script_stepPhysics, self, other);
}

// A hit on the shield: the block sound at most every 15 steps with a push away from the
// hit (an ordinary melee box only, from either side), a falling arrow for an arrow, and one
// use of the hit box on every step it touches.
void Block(CInstance* self, CInstance* other, double push) {
    // The flag limits only the sound, push and pose. The arrow and the hit box's loss below happen
    // on every blocked step.
    if (canbeep(self) == 1) {
        Call(vtl_Script_playSound, self, other, sndNoDamage);
        canbeep(self) = 0;
        alarm(self)[3] = kBeepPause;
        if (type(other) == kMelee) x_vel(self) = push;
        if (canatk(self) == 1) {
            sprite_index(self) = sImpShieldWalk;
            image_speed(self) = 0;
        }
    }
    if (object_index(other) == oPlayerProjectile) {
        const Value arrow = instance_create(self, other, x(other), y(other), oReflectedArrow);
        sprite_index(arrow) = sprite_index(other);
        y_vel(arrow) = -3;
        x_vel(arrow) = 2 * facing(other);
    }
    hp(other) -= 1;
}

// The sprite serves as the state: the shield is down while the hurt or throw sprite shows, and a
// hit with a nonzero `phase` is never blocked.
bool Guarding(CInstance* self, CInstance* other) {
    return !(sprite_index(self) == sImpShieldHit) && !(sprite_index(self) == sImpShieldThrow) &&
           phase(other) == 0;
}

void Landed(CInstance* self, CInstance* other) {
    show_debug_message(self, other,
                       "MY FACING: " + string(facing(self)) +
                           "#OTHER FACING: " + string(facing(other)));
    Call(vtl_Script_enemyHit, self, other);
}

} // namespace

void vtl_Object_oImpShield_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // The first cycle opens through alarm 2 one step later, which also turns the imp to the
    // player.
    alarm(self)[2] = 1;
    override_hit(self) = 1;
    player_collide(self) = 1;
    knockback_x(self) = 0;
    knockback_y(self) = 0;
    steps_hurt(self) = 45;
    steps_freeze(self) = 20;
    shake_max(self) = 4;
    maxhp(self) = 4;
    hp(self) = 4;
    dmg(self) = 5;
    money_min(self) = 1;
    money_max(self) = 4;
    poison_maxresist(self) = 10000;
    facing(self) = -1;
    step(self) = 0;
    canatk(self) = 1;
    attacked(self) = 0;
    canbeep(self) = 1;
    // The centre of the patrol, fixed at creation; KeepToPatrol allows 24 pixels to either side.
    originalx(self) = x(self);
    max_length(self) = 24;
    actionTimer(self) = 0;
    randomizer(self) = 0;
    image_xscale(self) = facing(self);
    image_speed(self) = kWalkSpeed;
    sprite_index(self) = sImpShieldWalk;
    // A fixed mask keeps the collision shape the same while the walk, throw and hurt sprites
    // change.
    mask_index(self) = sPrinceMask;
}

void vtl_Object_oImpShield_Alarm_1(CInstance* self, CInstance*) {
    Event e(__func__);
    visible(self) = 1;
}

// The end of a throw cycle.
void vtl_Object_oImpShield_Alarm_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    canatk(self) = 1;
    step(self) = 0;
    attacked(self) = 0;
    if (instance_exists(self, other, oPlayer)) FacePlayer(self);
}

void vtl_Object_oImpShield_Alarm_3(CInstance* self, CInstance*) {
    Event e(__func__);
    canbeep(self) = 1;
}

void vtl_Object_oImpShield_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // While frozen nothing moves; while only hurt, gravity and physics still run. Free is skipped
    // in both cases, so the throw clock and the patrol timer stand still.
    if (freeze(self) > 0.5 || hurt(self) > 0.5) {
        if (hurt(self) > 0.5) {
            Call(vtl_Script_setSprite, self, other, sImpShieldHit, 0);
            if (!(freeze(self) > 0.5)) {
                Call(vtl_Script_stepGravity, self, other);
                Call(vtl_Script_stepPhysics, self, other);
            }
        }
        return;
    }
    Free(self, other);
}

// Blocking and landing are tested separately. For an imp at x 100 facing 1, a plain hit at 110 is
// blocked and pushes it left if melee; one at 90 lands if it also faces 1. A hit at 90 facing -1
// does neither, unless the imp is hurt or throwing.
void vtl_Object_oImpShield_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    if (x(other) > x(self) && facing(self) == 1 && Guarding(self, other))
        Block(self, other, -kPushBack);
    if (x(other) < x(self) && facing(self) == -1 && Guarding(self, other))
        Block(self, other, kPushBack);
    if ((x(other) < x(self) && facing(self) == 1 && facing(other) == 1) || phase(other) == 1) {
        Landed(self, other);
    } else if ((x(other) > x(self) && facing(self) == -1 && facing(other) == -1) ||
               phase(other) == 1) {
        Landed(self, other);
    } else if (hurt(self) > 0 || sprite_index(self) == sImpShieldThrow) {
        show_debug_message(self, other, "Hit 3");
        Call(vtl_Script_enemyHit, self, other);
    }
}

// At the end of the throw animation patrolling resumes with a 30-step wait and then a stop. `step`
// is left alone, since alarm 2 restarts the cycle.
void vtl_Object_oImpShield_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(sprite_index(self) == sImpShieldThrow)) return;
    Call(vtl_Script_setSprite, self, other, sImpShieldWalk, kWalkSpeed);
    randomizer(self) = 0;
    attacked(self) = 0;
    actionTimer(self) = 30;
    canatk(self) = 1;
}

void vtl_Object_oImpShield_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (sys_debug(global) == 1)
        draw_text(self, other, x(self) - 32, y(self) - 48, "facing: " + string(facing(self)));
}
