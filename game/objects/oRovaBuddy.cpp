// Rova, the cat who fights beside the player: she picks a target, runs to it and strikes it
// with a hit box of her own, takes enemy contacts into a health pool kept in globals, blinks
// while invulnerable and, when the fight's ending starts, walks to the player and opens a
// conversation before leaving.
#include "vtl.h"

using namespace vtl;

namespace {

// Each step picks a move from the distance to the target, runs the physics scripts, then handles
// the ending walk and the counters, so a speed chosen after the physics has to last into the next
// step. A strike closes the canAct gate, the end of its animation starts a recovery alarm, and
// that alarm opens the gate again. In between, the hit box object drives her speed through its
// parent link. Health, hurt and invulnerability counts are globals, while target, facing and scene
// belong to the instance.
const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_blend("image_blend"), mask_index("mask_index"), alarm("alarm"), x_vel("x_vel"),
    grounded("grounded"), facing("facing"), target("target"), targetall("targetall"),
    specialParameter("specialParameter"), item_drop("item_drop"), invincible("invincible"),
    attack_object("attack_object"), canAct("canAct"), footstep_step("footstep_step"),
    parent("parent");
const Var speed_accl("speed_accl"), speed_decl("speed_decl"), speed_run("speed_run"),
    speed_jump("speed_jump"), speed_djump("speed_djump"), speed_norm_accl("speed_norm_accl"),
    speed_norm_decl("speed_norm_decl"), speed_norm_run("speed_norm_run"),
    speed_norm_jump("speed_norm_jump"), speed_norm_djump("speed_norm_djump");
// Globals.
const Var rova_hp("rova_hp"), rova_maxhp("rova_maxhp"), rova_hurt("rova_hurt"),
    rova_invul("rova_invul"), cutscene("cutscene"), sys_debug("sys_debug");

constexpr int32_t kNoOne = -4;
constexpr double kMaxHp = 50;
constexpr double kRunSpeed = 2;
constexpr double kRecovery = 120;
constexpr double kFootstepEvery = 17;
constexpr const char* kNoScene = "none";
constexpr const char* kEndingWalk = "Arsonist Cutscene";

// Her movement constants: the variable the movement scripts use, its normal value.
struct MoveConstant {
    const Var& used;
    const Var& normal;
    double value;
};
const MoveConstant kMoves[] = {
    {speed_accl, speed_norm_accl, 0.2},   {speed_decl, speed_norm_decl, 0.15},
    {speed_run, speed_norm_run, 2},       {speed_jump, speed_norm_jump, 3.5},
    {speed_djump, speed_norm_djump, 2.5},
};

// The strike rectangle: from 16 behind her to 112 ahead, 32 above to 64 below.
struct Rect {
    // The corners are not sorted: x1 lies behind her or nearest to her and x2 ahead, so x1 is the
    // larger one when she faces left.
    Value x1, y1, x2, y2;
};
// Facing must be 1 or -1, since it mirrors the offsets. At x 200 facing right the area spans 184
// to 312; facing left it runs from 216 to 88.
Rect StrikeArea(CInstance* self) {
    const Value side = facing(self);
    return {x(self) - 16 * side, y(self) - 32, x(self) + 112 * side, y(self) + 64};
}
// Within reach of the player at the end of the fight.
Rect TalkArea(CInstance* self) {
    const Value side = facing(self);
    return {x(self) + side, y(self) - 32, x(self) + 32 * side, y(self) + 64};
}
// The two trues ask for precise collision and leave the calling instance out. A miss comes back as
// noone, which is -4.
bool Touches(CInstance* self, CInstance* other, const Rect& r, const Value& what) {
    return collision_rectangle(self, other, r.x1, r.y1, r.x2, r.y2, what, true, true) != kNoOne;
}

void Sprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}
// A target at exactly her own x counts as left, giving -1.
void Face(CInstance* self, const Value& at_x) {
    facing(self) = at_x > Value(x(self)) ? 1 : -1;
}
bool Exists(CInstance* self, CInstance* other, const Value& what) {
    return static_cast<bool>(instance_exists(self, other, what));
}
bool InScene(CInstance* self, const char* scene) {
    return specialParameter(self) == Value(scene);
}

// With canAct at 0 the first three branches are all skipped, which leaves the hit box's lunge
// speed untouched during a strike.
void Decide(CInstance* self, CInstance* other) {
    const Value aim = target(self);
    const bool ready = canAct(self) == 1;
    // The test uses her present facing, before any turn. At x 200 facing right, a small target at
    // 150 is outside 184 to 312, so the run branch turns her first and a later step can strike.
    if (Touches(self, other, StrikeArea(self), aim) && ready) {
        Face(self, x(aim));
        x_vel(self) = 0;
        Sprite(self, other, sRovaAttack, 0.2);
        attack_object(self) = instance_create(self, other, x(self), y(self), oRovaBuddyAttack);
        // The box's Create event has already run inside instance_create, so the link serves its
        // later events, which follow her and set her speed.
        parent(attack_object(self)) = id(self);
        canAct(self) = 0;
    } else if (Exists(self, other, aim) && ready) {
        Face(self, x(aim));
        x_vel(self) = kRunSpeed * facing(self);
        Sprite(self, other, sRovaRun, 0.2);
    } else if (!Exists(self, other, aim) && ready) {
        // During a scene the speed must stay: EndingWalk sets it after the physics of one step,
        // and clearing it here would cancel it before the physics of the next.
        if (InScene(self, kNoScene)) x_vel(self) = 0;
        // With no enemy around this stores noone, which does not exist either, so the search
        // repeats on later steps until one appears.
        if (targetall(self) == 1)
            target(self) = instance_nearest(self, other, x(self), y(self), oEnemy);
    }
    if (!Exists(self, other, target(self)) && targetall(self) == 0 && InScene(self, kNoScene)) {
        x_vel(self) = 0;
        if (sprite_index(self) != sRovaIdle2) Sprite(self, other, sRovaIdle2, 0.1);
    }
}

// The fight is over: she walks up to the player, turns the player to her and talks.
void EndingWalk(CInstance* self, CInstance* other) {
    Face(self, x(oPlayer));
    if (Touches(self, other, TalkArea(self), oPlayer)) {
        x_vel(self) = 0;
        // The comparison is the reverse of Face, so the two end up facing each other: with her at
        // 100 and the player at 120, she gets 1 and the player -1.
        facing(oPlayer) = x(oPlayer) > Value(x(self)) ? -1 : 1;
        const Value npc = instance_create(self, other, x(self), y(self), rova_npc_2);
        // Inside the loop self is the new npc, so the conversation script runs as that instance
        // and does not depend on her, who is destroyed below.
        for (With w(self, other, npc); w.Next();)
            Call(vtl_Script_rova_2, self, other);
        cutscene(global) = 0;
        instance_destroy(self, other);
    } else {
        x_vel(self) = kRunSpeed * facing(self);
        Sprite(self, other, sRovaRun, 0.2);
    }
}

// Shown and hidden in turns of two steps while invulnerable.
Value BlinkAlpha() {
    // Counts 5 down to 0 give alpha 1, 1, 0, 0, 1, 1, so she is fully visible once the count has
    // run out.
    return 1 - mod(floor(rova_invul(global) * 0.5), 2);
}

} // namespace

void vtl_Object_oRovaBuddy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    mask_index(self) = sRovaMask;
    Sprite(self, other, sRovaIdle2, 0.1);
    // Checked once, at creation: a boss made later does not become her fixed target through this
    // choice.
    const bool boss = Exists(self, other, oArsonistBoss);
    target(self) = boss ? oArsonistBoss : oEnemy;
    targetall(self) = boss ? 0 : 1;
    specialParameter(self) = kNoScene;
    item_drop(self) = 0;
    invincible(self) = 0;
    attack_object(self) = kNoOne;
    canAct(self) = 1;
    footstep_step(self) = 0;
    for (const MoveConstant& move : kMoves) {
        move.normal(self) = move.value;
        move.used(self) = move.normal(self);
    }
    rova_maxhp(global) = kMaxHp;
    rova_hp(global) = rova_maxhp(global);
    rova_hurt(global) = 0;
    rova_invul(global) = 0;
}

void vtl_Object_oRovaBuddy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (rova_hurt(global) == 0) Decide(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (grounded(self) == 1 && sprite_index(self) == sRovaHurt)
        Sprite(self, other, sRovaIdle2, 0.1);
    // The existence check must come first, because EndingWalk reads the player's position straight
    // away.
    if (InScene(self, kEndingWalk) && grounded(self) == 1 && Exists(self, other, oPlayer))
        EndingWalk(self, other);
    if (rova_invul(global) > 0) {
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        rova_invul(global) -= 1;
    }
    // Decide waits for exactly 0, so the count has to be a whole number; 2.5 would pass from 0.5
    // to -0.5 and keep her from acting.
    if (rova_hurt(global) > 0) rova_hurt(global) -= 1;
    if (sprite_index(self) == sRovaRun) {
        footstep_step(self) += 1;
        // Sounds fall on running steps 1, 18, 35 and so on. The counter is not reset when she
        // stops, so the next run carries on from the old count.
        if (mod(footstep_step(self), kFootstepEvery) == 1)
            Call(vtl_Script_playSound, self, other, sndRovaFootstep);
    }
}

// Animation end also fires for looping sprites such as the run, hence the sprite check. After a
// strike, canAct stays 0 for another 120 steps until alarm 1.
void vtl_Object_oRovaBuddy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) != sRovaAttack) return;
    x_vel(self) = 0;
    Sprite(self, other, sRovaIdle2, 0.1);
    alarm(self)[1] = kRecovery;
}

// Ready again after a strike (or a hurt).
void vtl_Object_oRovaBuddy_Alarm_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value aim = target(self);
    // Turning before the gate opens lets the next Decide test the strike area on the target's
    // side. The target may have gone during the recovery, so it is checked first.
    if (Exists(self, other, aim)) Face(self, x(aim));
    canAct(self) = 1;
}

// Revived after a knock-out.
void vtl_Object_oRovaBuddy_Alarm_0(CInstance* self, CInstance* other) {
    // Only the health is refilled; the hurt and invulnerability counts and canAct keep their
    // values.
    Event e(__func__);
    (void)self;
    (void)other;
    rova_hp(global) = rova_maxhp(global);
}

void vtl_Object_oRovaBuddy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value frame = floor(image_index(self));
    draw_sprite_ext(self, other, sprite_index(self), frame, x(self), y(self), facing(self), 1, 0,
                    image_blend(self), BlinkAlpha());
    if (sys_debug(global) != 1) return;
    // In drawn text # starts a new line, so each value gets its own row.
    const Value text =
        Value("HP: ") + string(rova_hp(global)) + "#HURT: " + string(rova_hurt(global)) +
        "#INVUL: " + string(rova_invul(global)) + "#ACT: " + string(canAct(self)) +
        "#TARGET: " + string(target(self)) + "#TARGETALL: " + string(targetall(self));
    draw_text(self, other, x(self), y(self) - 96, text);
    draw_sprite_ext(self, other, mask_index(self), frame, x(self), y(self), facing(self), 1, 0,
                    image_blend(self), BlinkAlpha());
    // The outline comes from the same function Decide tests with, so a change to the reach shows
    // here too.
    const Rect area = StrikeArea(self);
    draw_rectangle(self, other, area.x1, area.y1, area.x2, area.y2, true);
}
