// The falling block character: a spinning block that hangs in the air until the player
// passes below it, then drops and lands like the crushing blocks, and afterwards takes hits
// without ever breaking (its hit points come back every step). It drags along an invisible
// talker of its own, which shows its talk sign and talks only while the block stands on the
// ground.
#include "crushing_blocks.h"
#include "oEnemy.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), parent("parent"), a("a");
const Var hp("hp"), dmg("dmg"), freeze("freeze"), hurt("hurt"), player_collide("player_collide"),
    money_min("money_min"), money_max("money_max"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), steps_hurt("steps_hurt"), grounded("grounded"), saw("saw"),
    hit_s("hit_s"), talking("talking"), step("step"), human("human");

constexpr double kPlacedOffset = 8;
constexpr double kLife = 700;
constexpr double kTalkerAnimation = 0.1;

const BlockImpact kLanding = {sndBakLand, 15, 4, 0, 0.86, 4};

// Whether the block that owns this talker stands on the ground.
bool BlockGrounded(CInstance* self, CInstance* other) {
    const Value block = parent(self);
    return static_cast<bool>(instance_exists(self, other, block)) && grounded(block) == 1;
}

// The talker goes where the block is. It is found by its `parent` rather than by the
// block's `a`, which a hit's spark takes over (the hit handling keeps its spark there).
void DragTalker(CInstance* self, CInstance* other) {
    const Value block = id(self);
    for (With w(self, other, oMazzelNPC2); w.Next();) {
        if (parent(self) == block) {
            x(self) = x(other);
            y(self) = y(other);
        }
    }
}

} // namespace

void vtl_Object_oMazzelNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    sprite_index(self) = sBakBlock2;
    mask_index(self) = sBakBlockMask;
    x(self) += kPlacedOffset;
    y(self) += kPlacedOffset;
    player_collide(self) = 0;
    money_min(self) = 5;
    money_max(self) = 5;
    knockback_x(self) = 0;
    knockback_y(self) = 0;
    steps_hurt(self) = 60;
    hp(self) = kLife;
    dmg(self) = 0;
    hit_s(self) = 0;
    saw(self) = 0;
    a(self) = instance_create(self, other, x(self), y(self), oMazzelNPC2);
    parent(a(self)) = id(self);
}

void vtl_Object_oMazzelNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hp(self) = kLife;
    DragTalker(self, other);
    if (instance_exists(self, other, oPlayer)) {
        SpinNearPlayer(self, other);
        // Its mask, moved to the player's height, meets a player below it.
        if (place_meeting(self, other, x(self), y(oPlayer), oPlayer) && y(oPlayer) > y(self) &&
            saw(self) == 0) {
            Call(vtl_Script_playSound, self, other, sndBakFall);
            saw(self) = 1;
        }
    }
    StrikeIfStopped(self, other, kLanding);
    HangOrDrop(self);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    sprite_index(self) = freeze(self) > 0 || hurt(self) > 0 ? sBakBlockHurt : sBakBlock2;
}

// White, opaque, shaking while frozen.
void vtl_Object_oMazzelNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawEnemy(self, other);
}

void vtl_Object_oMazzelNPC2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    step(self) = 0;
    image_speed(self) = kTalkerAnimation;
    human(self) = 0;
}

void vtl_Object_oMazzelNPC2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (BlockGrounded(self, other)) Call(vtl_Script_dev_npc_6, self, other);
}

// Nothing is seen but the talk sign, and that only while the block is grounded.
void vtl_Object_oMazzelNPC2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0;
    if (BlockGrounded(self, other)) Call(vtl_Script_TalkSignDraw, self, other);
}
