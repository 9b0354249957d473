// The openers of the progress flags. Levers are struck like enemies (they are children of the
// enemy parent): the strike writes the lever's flag, a switch sound and a short hit freeze
// follow, and the handle swings over with an eased turn. Orb switches are solid blocks lit by
// a strike or a stuck arrow; unlit they send out rings, lit they glow. Both read their flag
// when made, so one used before is thrown or lit from its first frame, silently.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), hit("hit"), step("step"), angle("angle"), hp("hp"), dmg("dmg"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"),
    player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), poison("poison"),
    poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), shake_max("shake_max"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_alpha("image_alpha"), sys_freeze("sys_freeze"),
    increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing"), image_alpha2("image_alpha2");

constexpr double kWhite = 16777215;

// ---- Levers ------------------------------------------------------------------------------

constexpr double kThrownStep = 38; // a lever made with its flag set starts here
constexpr double kThrownPicture = 37;
constexpr double kHitFreeze = 15;
constexpr double kSwingStep = 8; // the handle starts its turn
constexpr double kSwing = 120, kSwingSteps = 30;
constexpr double kShake = 20;

// What every lever is, beside its flag: indestructible, harmless, without coins, knock-back
// or poison.
constexpr VarValue kLeverValues[] = {
    {&hp, 999999},
    {&dmg, 0},
    {&can_recv_dmg, 1},
    {&can_ignore_dmg, 0},
    {&player_collide, 1},
    {&money_min, 0},
    {&money_max, 0},
    {&knockback_x, 0},
    {&knockback_y, 0},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 10000000},
    {&shake_max, 4},
};

// The levers. Fields: the flag, whether the strike writes it on every frame of contact with
// neither shake nor door sound (the first lever), and whether the player walks through it.
struct Lever {
    int32_t flag;
    bool everyContact;
    bool passable;
};
constexpr Lever kLevers[] = {
    {135, true, false},  // Lever1
    {136, false, false}, // Lever2
    {137, false, false}, // Lever3
    {138, false, false}, // Lever4
    {139, false, true},  // oLever5
};
enum LeverMember { kLever1, kLever2, kLever3, kLever4, kLever5 };

// The values a lever's Create gives, the parent's and again each member's: its mask, at
// rest and unstruck, and the table above.
void LeverStartValues(CInstance* self) {
    mask_index(self) = sLeverMask;
    hit(self) = 0;
    step(self) = 0;
    SetValues(self, kLeverValues);
}

void LeverCreate(const char* entry, CInstance* self, CInstance* other, LeverMember member) {
    Event e(entry);
    const Lever& l = kLevers[member];
    event_inherited(self, other);
    LeverStartValues(self);
    if (event[l.flag] == 1) step(self) = kThrownStep;
    player_collide(self) = l.passable ? 0 : 1;
}

// The enemy parent's reaction has run (the strike set `hit`); the flag is written in the
// frame of the first contact, before the handle moves.
void LeverStrike(const char* entry, CInstance* self, CInstance* other, LeverMember member) {
    Event e(entry);
    const Lever& l = kLevers[member];
    event_inherited(self, other);
    if (l.everyContact) {
        event[l.flag] = 1;
    } else if (event[l.flag] == 0) {
        Call(vtl_Script_shakeScreen, self, other, kShake);
        Call(vtl_Script_playSound, self, other, sndCityDoor);
        event[l.flag] = 1;
    }
}

void DrawLeverFrame(CInstance* self, CInstance* other, double frame) {
    draw_sprite_ext(self, other, sLever, frame, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
}

// ---- Switches ----------------------------------------------------------------------------

constexpr double kLit = -999;               // an unlit switch's ring timer; held while lit
constexpr double kRingEvery[] = {180, 186}; // a ring when the timer's remainder by either is 1
constexpr double kCycle = 200;              // the timer starts over past this

constexpr int32_t kSwitchFlags[] = {11, 17, 74, 75, 82, 128, 165, 166, 167}; // Switch1 .. Switch9

void SwitchCreate(const char* entry, CInstance* self, CInstance* other, int32_t number) {
    Event e(entry);
    event_inherited(self, other);
    if (event[kSwitchFlags[number - 1]] == 1) hit(self) = 1;
}

// A strike or a stuck arrow: the first touch sounds and lights the switch; the flag is
// written on every frame of contact.
void SwitchTouch(const char* entry, CInstance* self, CInstance* other, int32_t number) {
    Event e(entry);
    if (hit(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndSwitch);
        hit(self) = 1;
    }
    event[kSwitchFlags[number - 1]] = 1;
}

// The glow's pulse between its bounds, turning on the frame that reaches one.
void Pulse(CInstance* self) {
    if (increasing(self) == 1) {
        image_alpha2(self) += increase_rate(self);
        if (image_alpha2(self) >= image_alpha_max(self)) {
            image_alpha2(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        image_alpha2(self) -= increase_rate(self);
        if (image_alpha2(self) <= image_alpha_min(self)) {
            image_alpha2(self) = image_alpha_min(self);
            increasing(self) = 1;
        }
    }
}

} // namespace

// ---- Lever events --------------------------------------------------------------------------

void vtl_Object_LeverParent_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    LeverStartValues(self);
}

void vtl_Object_LeverParent_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (hit(self) > 0) step(self) += 1;
    if (step(self) == 1) {
        Call(vtl_Script_playSound, self, other, sndSwitch);
        sys_freeze(global) = kHitFreeze;
    }
    if (step(self) == kSwingStep)
        Call(vtl_Script_createTween, self, other, angle(self), angle(self) + kSwing, kSwingSteps,
             "easeInBack", tweenAngle2, -1, 1);
}

void vtl_Object_LeverParent_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}

// The handle at rest, swinging about the middle of the bottom edge (from 30 to 150 degrees),
// or thrown; then the base over it.
void vtl_Object_LeverParent_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (step(self) == 0) DrawLeverFrame(self, other, 1);
    if (step(self) > 0 && step(self) < kThrownPicture)
        draw_sprite_ext(self, other, sLever2, 0, x(self) + 16, y(self) + 32, image_xscale(self),
                        image_yscale(self), angle(self) + 30, kWhite, image_alpha(self));
    if (step(self) >= kThrownPicture) DrawLeverFrame(self, other, 2);
    DrawLeverFrame(self, other, 0);
    draw_set_colour(self, other, kWhite);
}

void vtl_Object_Lever1_Create_0(CInstance* self, CInstance* other) {
    LeverCreate(__func__, self, other, kLever1);
}
void vtl_Object_Lever1_Collision_4(CInstance* self, CInstance* other) {
    LeverStrike(__func__, self, other, kLever1);
}
void vtl_Object_Lever2_Create_0(CInstance* self, CInstance* other) {
    LeverCreate(__func__, self, other, kLever2);
}
void vtl_Object_Lever2_Collision_4(CInstance* self, CInstance* other) {
    LeverStrike(__func__, self, other, kLever2);
}
void vtl_Object_Lever3_Create_0(CInstance* self, CInstance* other) {
    LeverCreate(__func__, self, other, kLever3);
}
void vtl_Object_Lever3_Collision_4(CInstance* self, CInstance* other) {
    LeverStrike(__func__, self, other, kLever3);
}
void vtl_Object_Lever4_Create_0(CInstance* self, CInstance* other) {
    LeverCreate(__func__, self, other, kLever4);
}
void vtl_Object_Lever4_Collision_4(CInstance* self, CInstance* other) {
    LeverStrike(__func__, self, other, kLever4);
}
void vtl_Object_oLever5_Create_0(CInstance* self, CInstance* other) {
    LeverCreate(__func__, self, other, kLever5);
}
void vtl_Object_oLever5_Collision_4(CInstance* self, CInstance* other) {
    LeverStrike(__func__, self, other, kLever5);
}

// ---- Switch events -------------------------------------------------------------------------

// The random draws in this order: the pulse's rate, its direction, its start.
void vtl_Object_SwitchParent_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hit(self) = 0;
    step(self) = 0;
    increase_rate(self) = random(0.005) + 0.01;
    image_alpha_max(self) = 0.45;
    image_alpha_min(self) = 0.2;
    increasing(self) = floor(random(2));
    image_alpha2(self) =
        image_alpha_min(self) + random(image_alpha_max(self) - image_alpha_min(self));
}

// An unlit switch's timer runs a cycle of 201 steps with rings at 1, 181 and 187; a lit one
// holds the timer below every ring. The pulse runs either way.
void vtl_Object_SwitchParent_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (hit(self) == 0) step(self) += 1;
    if (hit(self) == 1) step(self) = kLit;
    if (mod(step(self), kRingEvery[0]) == 1 || mod(step(self), kRingEvery[1]) == 1)
        instance_create(self, other, x(self), y(self), oOrbFxRing);
    if (step(self) > kCycle) step(self) = 0;
    Pulse(self);
}

// The orb; lit, its glow added over it at the orb's centre.
void vtl_Object_SwitchParent_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
    if (hit(self) == 1) {
        draw_set_blend_mode(self, other, 1);
        draw_sprite_ext(self, other, sLampShine, 0, x(self) + 8, y(self) + 7,
                        image_xscale(self) + image_alpha2(self),
                        image_yscale(self) + image_alpha2(self), image_angle(self), kWhite, 0.9);
        draw_set_blend_mode(self, other, 0);
    }
}

void vtl_Object_Switch1_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 1);
}
void vtl_Object_Switch1_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 1);
}
void vtl_Object_Switch1_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 1);
}
void vtl_Object_Switch2_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 2);
}
void vtl_Object_Switch2_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 2);
}
void vtl_Object_Switch2_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 2);
}
void vtl_Object_Switch3_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 3);
}
void vtl_Object_Switch3_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 3);
}
void vtl_Object_Switch3_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 3);
}
void vtl_Object_Switch4_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 4);
}
void vtl_Object_Switch4_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 4);
}
void vtl_Object_Switch4_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 4);
}
void vtl_Object_Switch5_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 5);
}
void vtl_Object_Switch5_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 5);
}
void vtl_Object_Switch5_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 5);
}
void vtl_Object_Switch6_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 6);
}
void vtl_Object_Switch6_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 6);
}
void vtl_Object_Switch6_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 6);
}
void vtl_Object_Switch7_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 7);
}
void vtl_Object_Switch7_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 7);
}
void vtl_Object_Switch7_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 7);
}
void vtl_Object_Switch8_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 8);
}
void vtl_Object_Switch8_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 8);
}
void vtl_Object_Switch8_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 8);
}
void vtl_Object_Switch9_Create_0(CInstance* self, CInstance* other) {
    SwitchCreate(__func__, self, other, 9);
}
void vtl_Object_Switch9_Collision_4(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 9);
}
void vtl_Object_Switch9_Collision_683(CInstance* self, CInstance* other) {
    SwitchTouch(__func__, self, other, 9);
}
