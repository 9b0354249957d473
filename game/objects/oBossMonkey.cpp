// The giant monkey: the forest's heavy miniboss. Hostile from the start, it lumbers after the
// player with stomping footsteps that shake the screen and the pad, and swings a wide blow
// when the player is within 64 pixels. The enemy parent draws it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index");
const Var hp("hp"), player_collide("player_collide"), dmg("dmg"), money_min("money_min"),
    money_max("money_max"), hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock"),
    speed_run("speed_run"), speed_accl("speed_accl"), speed_decl("speed_decl"), alert("alert"),
    fov_distance("fov_distance"), attack("attack"), attack_distance("attack_distance"),
    attack_pause("attack_pause"), attack_object("attack_object"), hurt_states("hurt_states"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), facing("facing");
// kStart gives none of these a value. The boss's own code only reads hurt, freeze, spr_hurt,
// grounded, x_meeting and x_moving, and it writes x_vel and the parent of the box it makes.
const Var hurt("hurt"), freeze("freeze"), spr_hurt("spr_hurt"), grounded("grounded"),
    x_meeting("x_meeting"), x_moving("x_moving"), x_vel("x_vel"), parent("parent");

constexpr double kNoone = -4;
// The player counts as straight ahead (no walking, no turning) within this many pixels of x.
constexpr double kStandReach = 8;
// Animation speed of the walk sprite, handed to setSprite; the pace over the ground comes from
// speed_run.
constexpr double kWalkSpeed = 0.14;

const VarValue kStart[] = {
    {&hp, 45},           {&player_collide, 1}, {&dmg, 7},
    {&money_min, 10},    {&money_max, 20},     {&hits_min, 3},
    {&hits_next, 100},   {&hits_lock, 60},     {&speed_run, 0.3},
    {&speed_accl, 0.01}, {&speed_decl, 0.05},  {&alert, 1},
    {&fov_distance, 3000}, {&attack, 0},       {&attack_distance, 64},
    {&attack_pause, 100}, {&attack_object, kNoone}, {&hurt_states, 2},
    {&steps_hurt, 60},   {&steps_freeze, 15},  {&knockback_x, 1},
    {&knockback_y, 1.125}, {&facing, -1},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// The sprite is the only record that a strike is running: Strike sets it, and the animation's end
// or a hit puts the walk back.
bool Striking(CInstance* self) { return sprite_index(self) == sBigPlantAttack; }

// attack_object keeps its id after the box is gone, so the existence test is what makes a repeated
// call harmless. Inside the With loop self is the box, not the boss.
void DestroyBox(CInstance* self, CInstance* other) {
    const Value box = attack_object(self);
    if (box == kNoone || !static_cast<bool>(instance_exists(self, other, box))) return;
    for (With w(self, other, box); w.Next();) instance_destroy(self, other);
}

void Brake(CInstance* self, CInstance* other) {
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
}

// Toward side `dir` (1 right, -1 left), braking harder while it still moves the other way.
void Walk(CInstance* self, CInstance* other, double dir) {
    const Value run = speed_run(self) * dir;
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), run, speed_accl(self));
    facing(self) = dir;
    // Tested after the first approach, so the extra pull of 0.02 on top of 0.01 applies only while
    // x_vel still has the wrong sign.
    const bool against = dir > 0 ? x_vel(self) < 0 : x_vel(self) > 0;
    if (against)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), run, 2 * speed_accl(self));
}

void Chase(CInstance* self, CInstance* other) {
    // When hurt, not alert or without a player, it brakes only on the ground; in the air x_vel is
    // left as it was.
    if (!(alert(self).Int() > 0 && hurt(self) == 0 && PlayerExists(self, other))) {
        if (grounded(self) > 0.5) Brake(self, other);
        return;
    }
    const Value px = x(oPlayer), py = y(oPlayer);
    const bool inRange = point_distance(x(self), y(self), px, py) <= fov_distance(self);
    // A strike sets attack to 140 and the same step takes it to 139, so the next 40 steps, 139
    // down to 100, brake here before walking is possible again.
    if (!(inRange && grounded(self).Int() > 0 && attack(self) < attack_pause(self))) {
        Brake(self, other);
        return;
    }
    if (px > x(self) + kStandReach && !Striking(self)) {
        Walk(self, other, 1);
    } else if (px < x(self) - kStandReach && !Striking(self)) {
        Walk(self, other, -1);
    }
}

void Strike(CInstance* self, CInstance* other) {
    if (!(alert(self).Int() > 0 && PlayerExists(self, other))) return;
    if (point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) > attack_distance(self)) return;
    // Needs exactly 0, while the countdown stops at 0.5 or below. attack_pause must therefore stay
    // whole: 100.3 would leave attack resting at 0.3 and no further strike would start.
    if (!(attack(self) == 0)) return;
    attack(self) = attack_pause(self) + 40;
    image_index(self) = 0;
    Call(vtl_Script_setSprite, self, other, sBigPlantAttack, 0.2);
    const Value box = instance_create(self, other, x(self), y(self), oBossMonkeyAttack);
    parent(box) = id(self);
    attack_object(self) = box;
}

// Every step of the two stomp windows of the walk cycle brakes, shakes and restarts the
// footstep.
void Stomp(CInstance* self, CInstance* other) {
    if (!(sprite_index(self) == sBigPlantWalk)) return;
    const Value frame = image_index(self);
    const bool first = frame >= 3 && frame < 3.5;
    const bool second = frame >= 8 && frame < 8.5;
    if (!(first || second)) return;
    // Runs after Chase, so it cuts the speed just set, and before stepPhysics. Two steps in a
    // window take 0.3 to about 0.17, apart from what Chase adds back.
    x_vel(self) = x_vel(self) * 0.75;
    Call(vtl_Script_shakeController, self, other, 1, 1, 5);
    Call(vtl_Script_shakeScreen, self, other, 7);
    Call(vtl_Script_playSound, self, other, sndBigMonkeyFootstep);
}

// Now and then a grunt, never off screen, mid-strike or hurt.
void Grunt(CInstance* self, CInstance* other) {
    // irandom includes its upper bound, so this passes on about one step in 151, and the choice
    // below gives the first grunt one time in three.
    if (!(irandom(150) == 1)) return;
    if (static_cast<bool>(Call(vtl_Script_isOffScreen, self, other))) return;
    if (Striking(self) || !(hurt(self) == 0)) return;
    const bool first = irandom(2) == 1;
    Call(vtl_Script_playSound, self, other, first ? sndMonkeyGrunt1 : sndMonkeyGrunt2);
}

} // namespace

void vtl_Object_oBossMonkey_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // Must follow event_inherited, so that these values replace any the parent's Create gave the
    // same variables.
    SetValues(self, kStart);
}

void vtl_Object_oBossMonkey_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(freeze(self) > 0)) {
        Chase(self, other);
        Strike(self, other);
        Stomp(self, other);
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
        if (x_meeting(self) > 0.5) x_vel(self) = 0;
        if (attack(self) > 0.5) attack(self) -= 1;
    }
    // Has to come after Strike, which does not test hurt: a box made earlier in this step is
    // removed here. Clearing attack also drops the remaining pause.
    if (freeze(self) > 0 || hurt(self) > 0) {
        attack(self) = 0;
        DestroyBox(self, other);
        Call(vtl_Script_setSprite, self, other, sBigPlantWalk, 0);
        image_index(self) = 6 + spr_hurt(self);
    }
    Grunt(self, other);
    if (!Striking(self)) {
        Call(vtl_Script_setSprite, self, other, sBigPlantWalk, kWalkSpeed);
        // Standing still holds frame 0, which lies outside both stomp windows, so an idle boss
        // makes no footsteps.
        if (x_moving(self) == 0) image_index(self) = 0;
    }
    // Wraps the walk once the index passes 9; the hurt pose, set as 6 plus spr_hurt, is exempt.
    if (sprite_index(self) == sBigPlantWalk && hurt(self) <= 0.5 && image_index(self) > 9)
        image_index(self) = 0;
    // One fixed mask keeps the collision shape the same through walk and strike sprites.
    mask_index(self) = sBigPlantMask;
}

// The strike's end returns the boss to its walk.
void vtl_Object_oBossMonkey_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Striking(self)) Call(vtl_Script_setSprite, self, other, sBigPlantWalk, kWalkSpeed);
}

void vtl_Object_oBossMonkey_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyBox(self, other);
}
