// The player's horizontal control and ladders for one step. The script only sets the
// velocities, the facing and the ladder state (the physics step moves the player by them);
// on ladders it places the player itself.
//
// Ladder states (useladder, usingladder): free (0, 0); entering from the top (1, 30 down to
// 1); climbing (1, 0); leaving at the top (0, 30 down to 1). A cat never holds a ladder.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), x_vel("x_vel"), y_vel("y_vel"), facing("facing"), move("move"),
    cat("cat"), roll("roll"), land("land"), crouch("crouch"), underwater("underwater"),
    grounded("grounded"), attack("attack"), bow_attack("bow_attack"), speed_accl("speed_accl"),
    speed_decl("speed_decl"), speed_run("speed_run"), speed_water_run("speed_water_run"),
    useladder("useladder"), usingladder("usingladder"), currladder("currladder"),
    ladderanim("ladderanim"), general_step("general_step"), mysplash("mysplash"), parent("parent"),
    bbox_left("bbox_left"), bbox_right("bbox_right"), bbox_top("bbox_top");

constexpr int32_t kNoone = -4;
// Acceleration and deceleration factor in water, and deceleration factor while rolling.
constexpr double kHalf = 0.5;
// How far below the feet a ladder must go on for a step down onto it, and how far above
// the feet it must go on for climbing further up (pixels).
constexpr double kLookDown = 48, kLookUp = 27;
// A step down onto a ladder from its top: one pixel, then the rest of the drop (pixels).
constexpr double kDropFirst = 1, kDropRest = 28;
// Steps of a scripted entry or exit.
constexpr double kScripted = 30;
// Climbing speeds (pixels per step) and the steps between two climbing sounds.
constexpr double kClimbUp = -0.65, kClimbDown = 3;
constexpr double kSoundUpEvery = 20, kSoundDownEvery = 10;

struct Held {
    bool left, right, up, down;
};

Held ReadHeld(CInstance* self, CInstance* other) {
    Held h;
    h.left = static_cast<bool>(Call(vtl_Script_checkLeft, self, other));
    h.right = static_cast<bool>(Call(vtl_Script_checkRight, self, other));
    h.up = static_cast<bool>(Call(vtl_Script_checkUp, self, other));
    h.down = static_cast<bool>(Call(vtl_Script_checkDown, self, other));
    return h;
}

bool Meets(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y, int32_t what) {
    return static_cast<bool>(place_meeting(self, other, at_x, at_y, what));
}

void Sound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}

// Running one way (`dir` 1 right, -1 left): toward the run speed (half the acceleration
// toward the water speed in water); running on the ground ends a bow pose; the player turns
// only while neither an attack nor a bow pose runs.
void Run(CInstance* self, CInstance* other, double dir) {
    if (underwater(self))
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self),
                           speed_water_run(self) * dir, speed_accl(self) * kHalf);
    else
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), speed_run(self) * dir,
                           speed_accl(self));
    move(self) = 1;
    if (grounded(self)) bow_attack(self) = 0;
    if (attack(self) == 0 && bow_attack(self) == 0) facing(self) = dir;
}

void Brake(CInstance* self, CInstance* other, double factor) {
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self) * factor);
}

// Whether the ladder in use is still there. A negative currladder is no ladder at all (-1 is
// its value before any ladder was taken), never one of the special targets such as self.
bool LadderThere(CInstance* self, CInstance* other) {
    const Value ladder = currladder(self);
    return ladder >= 0 && static_cast<bool>(instance_exists(self, other, ladder));
}

// Slides toward the ladder's centre column: a quarter of the distance, at least a pixel,
// never past it.
void SnapToLadder(CInstance* self, CInstance* other) {
    const Value ladder = currladder(self);
    const Value cx = ceil((bbox_right(ladder).Get() + bbox_left(ladder).Get()) / 2);
    const Value stepSize = max(1, abs(x(self) - cx) / 4);
    x(self) = floor(Call(vtl_Script_approach, self, other, x(self), cx, stepSize));
}

// Grabbing a ladder from below or from the side, or stepping down onto one (from its top
// with the scripted entry, else one pixel down into it).
void GrabLadder(CInstance* self, CInstance* other, const Held& held, bool upPressed) {
    const bool onLadder = Meets(self, other, x(self), y(self), oLadder);
    if ((held.up && onLadder && y_vel(self) >= 0) || (upPressed && onLadder)) {
        currladder(self) = instance_place(self, other, x(self), y(self), oLadder);
        useladder(self) = 1;
    } else if (Call(vtl_Script_checkDownPressed, self, other) &&
               Meets(self, other, x(self), y(self) + 1, oLadder) &&
               !Meets(self, other, x(self), y(self) + 1, oSolid) && grounded(self) &&
               Meets(self, other, x(self), y(self) + kLookDown, oLadder)) {
        currladder(self) = instance_place(self, other, x(self), y(self) + 1, oLadder);
        const Value ladder = currladder(self);
        const Value top = bbox_top(ladder);
        if (grounded(self) && top == y(self).Get() &&
            !Meets(self, other, x(self), y(self) + kLookDown, oSolid)) {
            usingladder(self) = kScripted;
            y(self) += kDropFirst;
            y(self) += kDropRest;
            Sound(self, other, sndLadder1);
            if (Call(vtl_Script_isUnderwater, self, other) && underwater(self) == 0) {
                const Value water = instance_place(self, other, x(self), y(self), oWater);
                const Value at_x = (bbox_left(ladder).Get() + bbox_right(ladder).Get()) / 2;
                instance_create(self, other, at_x, y(water), oFxSplashDelay);
                underwater(self) = 1;
            }
        } else {
            y(self) += kDropFirst;
        }
        useladder(self) = 1;
    }
    if (useladder(self)) {
        x_vel(self) = 0;
        y_vel(self) = 0;
    }
}

// Climbing off at the top onto the platform there; leaving the water on the way splashes.
void ClimbOff(CInstance* self, CInstance* other) {
    Value water = kNoone;
    if (Call(vtl_Script_isUnderwater, self, other))
        water = instance_place(self, other, x(self), y(self), oWater);
    y(self) = bbox_top(currladder(self));
    useladder(self) = 0;
    ladderanim(self) = 1;
    usingladder(self) = kScripted;
    if (!Call(vtl_Script_isUnderwater, self, other) && underwater(self) == 1) {
        underwater(self) = 0;
        if (water != kNoone) {
            mysplash(self) = instance_create(self, other, x(self), y(water), oFxSplashAlt);
            parent(mysplash(self)) = id(self);
        }
    }
}

// One step of climbing: up while the ladder goes on above (or runs out of the room's top),
// else off onto a platform at the top; down until the ground; left and right only turn.
void Climb(CInstance* self, CInstance* other, const Held& held) {
    y_vel(self) = 0;
    x_vel(self) = 0;
    if (!LadderThere(self, other)) {
        useladder(self) = 0;
        return;
    }
    SnapToLadder(self, other);
    if (!(held.up && held.down)) {
        if (held.up) {
            const Value top = bbox_top(currladder(self));
            if (Meets(self, other, x(self), y(self) - kLookUp, oLadder) || top <= 0) {
                y_vel(self) = kClimbUp;
                if (mod(general_step(self), kSoundUpEvery) == 1) Sound(self, other, sndLadder2);
            } else {
                y_vel(self) = 0;
                if (!Meets(self, other, x(self), top, oSolid) &&
                    Meets(self, other, x(self), y(self), oPlatform))
                    ClimbOff(self, other);
            }
        }
        if (held.down) {
            if (Call(vtl_Script_platformMeeting, self, other) ||
                Meets(self, other, x(self), y(self) + 1, oSolid)) {
                useladder(self) = 0;
            } else {
                y_vel(self) = kClimbDown;
                if (mod(general_step(self), kSoundDownEvery) == 1) Sound(self, other, sndLadder2);
            }
        }
    }
    if (!(held.left && held.right)) {
        if (held.left) facing(self) = -1;
        if (held.right) facing(self) = 1;
    }
}

} // namespace

// playerMove(): self is the player. Returns 0 after a rolling step.
RValue* vtl_Script_playerMove(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const bool upPressed = static_cast<bool>(Call(vtl_Script_checkUpPressed, self, other));
    if (upPressed && Meets(self, other, x(self), y(self), oLadder) && cat(self) == 1)
        Sound(self, other, sndDenied);
    const Held held = ReadHeld(self, other);

    if (useladder(self) == 0 && usingladder(self) == 0) {
        if (roll(self)) {
            Brake(self, other, kHalf);
            return s.Return(0);
        }
        const bool right = held.right && !held.left, left = held.left && !held.right;
        if (land(self) == 0) {
            if (crouch(self) == 1) {
                Brake(self, other, 1);
                if (right)
                    facing(self) = 1;
                else if (left)
                    facing(self) = -1;
            } else {
                if (right) Run(self, other, 1);
                if (left) Run(self, other, -1);
            }
        }
        if (!right && !left)
            Brake(self, other, 1);
        else if (land(self) > 0)
            Brake(self, other, 1);
        if (cat(self) == 0 && attack(self) == 0) GrabLadder(self, other, held, upPressed);
        return s.Return();
    }

    if (cat(self) == 1 && (useladder(self) > 0 || usingladder(self) > 0)) {
        useladder(self) = 0;
        usingladder(self) = 0;
        return s.Return();
    }
    if (usingladder(self) > 0) {
        y_vel(self) = 0;
        x_vel(self) = 0;
        if (LadderThere(self, other) && useladder(self))
            SnapToLadder(self, other);
        else
            useladder(self) = 0;
        usingladder(self) -= 1;
        return s.Return();
    }
    Climb(self, other, held);
    return s.Return();
}
