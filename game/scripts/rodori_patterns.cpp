// Rodori's seven fight patterns and her picker. She is a swordswoman: 1 closes in and slashes
// on the ground, 2 backflips away, 3 leaps and plunges, 4 takes her buff, 5 calls lightning,
// 6 slashes in the air and 7 dashes. Most patterns end when her sprite's animation ends: her
// animation-end event names what follows (or rolls the picker), so several patterns here
// have no last step of their own.
//
// Speeds are written as `facing` times k: `facing` 1 means the player is to her left, so a
// negative k moves her toward the player and a positive one away.
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), pattern("pattern"), action_limit("action_limit"),
    target_x("target_x"), rrddmm("rrddmm"), facing("facing"), x_vel("x_vel"), y_vel("y_vel"),
    grounded("grounded"), image_xscale("image_xscale");

constexpr double kNoone = -4;
// Moves she may spend before she must attack; refilled after most attacks.
constexpr double kMoves = 2;
constexpr double kIdleSpeed = 0.2;

void Idle(CInstance* self, CInstance* other) {
    Call(vtl_Script_setSprite, self, other, sRodoriIdle, kIdleSpeed);
}

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// The picker: patterns 1 and 5 three times in seven each, pattern 3 once.
const boss::PickRow kPicks[] = {{1, 1}, {2, 3}, {3, 5}, {4, 1}, {5, 5}, {6, 1}, {7, 5}};

void PickNext(CInstance* self) {
    boss::Pick(self, 7, kPicks);
}

// The ground slash's reach: from 16 to 112 pixels in front of her as her sprite faces
// (scale 1 faces left), 32 above and below her origin.
constexpr double kReachNear = 16, kReachFar = 112, kReachHalfHeight = 32;

bool PlayerInReach(CInstance* self, CInstance* other) {
    const Value xs = image_xscale(self);
    const Value found =
        collision_rectangle(self, other, x(self) - kReachNear * xs, y(self) - kReachHalfHeight,
                            x(self) - kReachFar * xs, y(self) + kReachHalfHeight, oPlayer, 1, 1);
    return found != kNoone;
}

// The backflip's one-step pushes away from the player: the step and the push (each is taken
// back the step after).
struct Push {
    double step, speed;
};
constexpr Push kBackflip[] = {{20, 10}, {26, 11}, {36, 1}, {41, 7}, {46, 9}, {51, 5}, {56, 7}};

// The buff's motes: one every sixth step strictly inside this range.
constexpr double kBuffFrom = 25, kBuffTo = 130;
// Bolts: 3 plus irandom(2), spread around the player's x by the difference of two draws.
constexpr double kBoltsAtLeast = 3, kBoltSpread = 48, kBoltY = -32;

} // namespace

// Approach and ground slash. With no moves left she slashes wherever the player stands;
// otherwise, out of reach, she spends a move and dashes (pattern 7 runs this same frame).
RValue* vtl_Script_rodori_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 6) && PlayerHere(self, other)) {
        if (PlayerInReach(self, other) || action_limit(self) <= 0) {
            boss::FacePlayer(self, other);
            boss::Melee(self, other, oRodoriSwordAttack);
            Call(vtl_Script_setSprite, self, other, sRodoriAttack, 0.3);
        } else {
            Idle(self, other);
            action_limit(self) -= 1;
            pattern(self) = 7;
            step(self) = 0;
        }
    }
    if (boss::At(self, 20)) x_vel(self) = facing(self) * -2;
    if (boss::At(self, 55)) x_vel(self) = facing(self) * -1.5;
    if (boss::At(self, 65) || boss::At(self, 32)) x_vel(self) = 0;
    return s.Return();
}

// Recovery: the idle pose the step after a hit's hold, a move spent at step 1 (none left:
// the picker), then the backflip away.
RValue* vtl_Script_rodori_2(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, -14)) Idle(self, other);
    if (boss::At(self, 1)) {
        action_limit(self) -= 1;
        if (action_limit(self) <= 0) {
            PickNext(self);
            step(self) = 0;
            action_limit(self) = kMoves;
        }
    }
    if (boss::At(self, 5) && PlayerHere(self, other)) {
        boss::FacePlayer(self, other);
        Call(vtl_Script_setSprite, self, other, sRodoriBackflip, 0.2);
    }
    if (boss::At(self, 15)) Call(vtl_Script_playSound, self, other, sndRodoriBackflip);
    for (const Push& push : kBackflip) {
        if (boss::At(self, push.step)) x_vel(self) = facing(self) * push.speed;
        if (boss::At(self, push.step + 1)) x_vel(self) = 0;
    }
    return s.Return();
}

// Leap and plunge: a crouch, a jump toward the player, and a fall at 10 a step; the landing
// slam is the boss's own.
RValue* vtl_Script_rodori_3(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, string(step(self)));
    if (boss::At(self, 5) && PlayerHere(self, other)) {
        boss::FacePlayer(self, other);
        x_vel(self) = 0;
        Call(vtl_Script_setSprite, self, other, sRodoriPreJump, 0.2);
    }
    if (boss::At(self, 27)) {
        x_vel(self) += facing(self) * -3;
        y_vel(self) = -4;
        grounded(self) = 0;
        Call(vtl_Script_setSprite, self, other, sRodoriJump, 0.25);
        Call(vtl_Script_playSound, self, other, sndRodoriJump);
    }
    if (boss::At(self, 55)) y_vel(self) = 10;
    return s.Return();
}

// The buff: its pose, and a glowing mote every sixth step, each a little further behind her.
RValue* vtl_Script_rodori_4(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) Call(vtl_Script_setSprite, self, other, sRodoriBuff, 0.1);
    if (boss::Every(self, 6, 1) && boss::Between(self, kBuffFrom, kBuffTo)) {
        Call(vtl_Script_playSound, self, other, sndRodoriBuff);
        instance_create(self, other, x(self) + step(self) / -10 * facing(self), y(self) - 15,
                        oFxRodoriBuff);
    }
    return s.Return();
}

// Lightning: three to five bolts from above the room's top edge, clustered on the player's x
// (on x 0 without a player).
RValue* vtl_Script_rodori_5(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        Call(vtl_Script_setSprite, self, other, sRodoriSlam, 0.25);
        Call(vtl_Script_playSound, self, other, sndRodoriThunder1);
    }
    if (boss::At(self, 8)) {
        target_x(self) = PlayerHere(self, other) ? x(oPlayer).Get() : Value(0);
        rrddmm(self) = irandom(2);
        const int32_t bolts = (rrddmm(self) + kBoltsAtLeast).Int();
        for (int32_t n = 0; n < bolts; ++n) {
            const Value right = random(kBoltSpread);
            const Value left = random(kBoltSpread);
            instance_create(self, other, target_x(self) + right - left, kBoltY, oRodoriThunder);
        }
    }
    if (boss::At(self, 40)) x_vel(self) = facing(self) * -0.25;
    if (boss::At(self, 60)) x_vel(self) = 0;
    return s.Return();
}

// Air slash: a hop toward the player with the sword box, then a fall at 10 a step.
RValue* vtl_Script_rodori_6(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1) && PlayerHere(self, other)) {
        boss::FacePlayer(self, other);
        x_vel(self) += facing(self) * -3.5;
        y_vel(self) = -2.75;
        grounded(self) = 0;
        boss::Melee(self, other, oRodoriSwordAttack2);
        Call(vtl_Script_setSprite, self, other, sRodoriAttackAir, 0.4);
    }
    if (boss::At(self, 20)) y_vel(self) = 10;
    return s.Return();
}

// Dash: two charge warnings, then 15 pixels a step toward the player for five steps. With no
// moves left the count jumps to its end at once and pattern 1 follows.
RValue* vtl_Script_rodori_7(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1) && action_limit(self) <= 0) step(self) = 30;
    if (boss::At(self, 2) || boss::At(self, 11)) {
        boss::ChargeWarning(self, other, x(self) - 8, y(self));
        boss::FacePlayer(self, other);
    }
    if (boss::At(self, 25)) {
        Call(vtl_Script_setSprite, self, other, sRodoriDash, 0.1);
        x_vel(self) = facing(self) * -15;
    }
    if (boss::At(self, 30)) {
        x_vel(self) = 0;
        pattern(self) = 1;
        step(self) = 0;
    }
    return s.Return();
}

RValue* vtl_Script_rodori_rng(CInstance* self, CInstance*, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    PickNext(self);
    return s.Return();
}
