// The imp: hops on the spot or drifts a little, always turned to the player, chatters now
// and then, and on its 200-step cycle may decide to throw daggers. A decided imp shows the
// charge at step 30, starts its throw at 60 and lets one dagger go per cycle until a hit
// clears the decision.
#include "oEnemy.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    alarm("alarm"), room_width("room_width");
// `step`, `attack` and `can_atk` together run the throwing: the place in the cycle (0 to 199
// between steps), the decision to throw, and whether the wait after the last dagger is over.
const Var hp("hp"), player_collide("player_collide"), dmg("dmg"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), hurt_states("hurt_states"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), shake_max("shake_max"), money_min("money_min"),
    money_max("money_max"), poison_maxresist("poison_maxresist"), facing("facing"), step("step"),
    attack("attack"), can_atk("can_atk"), offspring("offspring"), freeze("freeze"), hurt("hurt"),
    grounded("grounded"), x_vel("x_vel"), y_vel("y_vel");
const Var sys_debug("sys_debug");

// Compared with the frame rounded up, so any `image_index` above 5 and up to 6 counts.
constexpr double kThrowFrame = 6;
constexpr double kDaggerSpeed = 4.5;
// Shorter than the 200-step cycle: a dagger thrown at step 75 re-arms the imp around step 195, in
// time for the next cycle.
constexpr double kRearm = 120;

bool OnScreen(CInstance* self, CInstance* other) {
    return !static_cast<bool>(Call(vtl_Script_isOffScreen, self, other));
}

// One of the two voices, heard once at a slightly changed pitch.
void Chatter(CInstance* self, CInstance* other) {
    // `irandom` includes its upper bound, so this is 0, 1 or 2 and the first voice comes one time
    // in three.
    const Value voice = irandom(2);
    const bool first = voice == 1;
    const int32_t sound = first ? sndImp1 : sndImp2;
    Call(vtl_Script_playSound, self, other, sound);
    // The pitch arguments are drawn last to first.
    const Value down = random(first ? 0.05 : 0.15);
    const Value up = random(first ? 0.1 : 0.15);
    Call(vtl_Script_playSoundExt, self, other, sound, up, down);
}

// The roll of step 5: a new drift, and one chance in five to become a thrower.
void Roll(CInstance* self, CInstance* other) {
    const Value right = random(2);
    const Value left = random(2);
    // The difference of two draws lies between -2 and 2 and favours slow drifts.
    x_vel(self) = right - left;
    const Value chance = ceil(random(5));
    // A failed roll leaves `attack` alone, so an imp that has decided stays a thrower through
    // later cycles.
    if (chance == 1 && OnScreen(self, other) && can_atk(self) == 1) attack(self) = 1;
}

void Throw(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndThrow);
    offspring(self) =
        instance_create(self, other, x(self) + 8 * facing(self), y(self) - 16, oImpDagger);
    const Value dagger = offspring(self);
    // Set after the dagger's create event has run, so these values stand over whatever that event
    // assigns.
    x_vel(dagger) = kDaggerSpeed * facing(self);
    image_xscale(dagger) = -facing(self);
    y_vel(dagger) = 0;
    alarm(self)[0] = kRearm;
    // The throw frame lasts several steps at 0.4 frames a step; clearing this at once keeps the
    // next of them from throwing again.
    can_atk(self) = 0;
}

// One step of an imp neither frozen nor hurt. The cycle advances only here, so a hit pauses `step`
// where it is.
void Free(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oPlayer)) facing(self) = x(self) < Value(x(oPlayer)) ? 1 : -1;
    step(self) += 1;
    const Value talk = irandom(125);
    if (talk == 1 && OnScreen(self, other)) Chatter(self, other);
    if (step(self) == 5) Roll(self, other);
    if (step(self) == 30 && attack(self) == 1) {
        instance_create(self, other, x(self) - 8, y(self) - 8, chargefx1);
        instance_create(self, other, x(self) - 8, y(self) - 8, chargefxring);
    }
    if (step(self) == 60 && attack(self) == 1)
        Call(vtl_Script_setSprite, self, other, sImpThrow, 0.4);
    // The next free step counts as 1, so the roll at 5 comes round every 200 free steps.
    if (step(self) == 200) step(self) = 0;
    if (step(self) > 60 && attack(self) == 1 && sprite_index(self) == sImpThrow &&
        ceil(image_index(self)) == kThrowFrame && can_atk(self) == 1)
        Throw(self, other);
    if (grounded(self) == 1) {
        const Value hop = random(2.5);
        // Upward speed between 1 and 3.5. A throwing imp hops too but keeps its throw sprite,
        // since the dagger waits for that sprite's frame.
        y_vel(self) = -1 - hop;
        if (!(sprite_index(self) == sImpThrow))
            Call(vtl_Script_setSprite, self, other, sImpJump, 0.2);
    }
}

} // namespace

void vtl_Object_oImp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // The parent's create goes first, so the values below override its own.
    event_inherited(self, other);
    if (OnScreen(self, other)) {
        const Value voice = irandom(2);
        Call(vtl_Script_playSound, self, other, voice == 1 ? sndImp1 : sndImp2);
    }
    hp(self) = 1;
    player_collide(self) = 1;
    dmg(self) = 3;
    knockback_x(self) = 1;
    knockback_y(self) = 1.125;
    hurt_states(self) = 2;
    steps_hurt(self) = 60;
    steps_freeze(self) = 15;
    shake_max(self) = 4;
    money_min(self) = 1;
    money_max(self) = 2;
    poison_maxresist(self) = 10000;
    facing(self) = -1;
    step(self) = 0;
    attack(self) = 0;
    can_atk(self) = 1;
    mask_index(self) = sImpMask;
}

// Ends the wait `Throw` began. A hit clears `attack` but not this alarm.
void vtl_Object_oImp_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    can_atk(self) = 1;
}

void vtl_Object_oImp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(freeze(self) > 0) && !(hurt(self) > 0)) Free(self, other);
    if (hurt(self) > 0.5) {
        if (!(freeze(self) > 0.5) && grounded(self) == 1)
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, 0.1);
        // The decision is lost, so after recovering the imp must win a new roll at step 5 before
        // it throws again.
        attack(self) = 0;
        sprite_index(self) = sImpHurt;
        image_speed(self) = 0;
        image_index(self) = 0;
    } else if (y_vel(self) > 0 && !(sprite_index(self) == sImpThrow)) {
        Call(vtl_Script_setSprite, self, other, sImpFall, 0.2);
    }
    // Clamped before the physics below, so a move past the edge is corrected on the following
    // step.
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self) - 8) x(self) = room_width(self) - 8;
    // Freezing halts movement and gravity together; an imp that is hurt but no longer frozen still
    // slides and falls.
    if (!(freeze(self) > 0.5)) {
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
}

void vtl_Object_oImp_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    // When the throw animation ends, leaving its sprite lets the hop and fall sprites show again
    // and closes the throw test until step 60 of a later cycle.
    if (sprite_index(self) == sImpThrow) Call(vtl_Script_setSprite, self, other, sImp, 0.2);
}

// The parent's draw with the thrower's readiness above it in debug mode.
void vtl_Object_oImp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, can_atk(self));
    DrawEnemy(self, other);
}
