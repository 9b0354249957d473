// The shadow assassin, a half-transparent enemy drawn additively in a palette that follows
// the room's lighting, and its ambush trigger. The assassin watches the space in front of
// it: with the player there it lunges with a claw, otherwise it spits a bomb forward and
// later turns toward the player. The trigger is an invisible spot: once the player steps
// into its box it waits, plays the appearance in place and leaves an assassin behind.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_blend("image_blend"),
    visible("visible"), type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), facing("facing"), flag("flag"),
    step("step"), player_collide("player_collide"), attack_step("attack_step"), hp("hp"),
    dmg("dmg"), money_min("money_min"), money_max("money_max"), speed_decl("speed_decl"),
    fov_distance("fov_distance"), attack_object("attack_object"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y");
const Var x_vel("x_vel"), y_vel("y_vel"), freeze("freeze"), hurt("hurt"), shake_max("shake_max"),
    parent("parent"), sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kGhostAlpha = 0.5;
// The trigger's box around its spot, the wait before the figure appears and its sound.
constexpr double kBoxHalfWidth = 16, kBoxHalfHeight = 32;
constexpr double kAppearAfter = 80, kAppearSound = 110, kAppearSpeed = 0.2;
// The figure stands this far above the trigger's spot.
constexpr double kRise = 8;
// The assassin's sight box: from its x ahead by `fov_distance`, this far above and below.
constexpr double kSightAbove = 64, kSightBelow = 32;
constexpr double kLunge = 2, kBombAhead = 8, kBombX = 2, kBombY = 3;
constexpr double kAfterBomb = -50;

const VarValue kAssassinStart[] = {
    {&my_shader, shd_color_swapper_22},
    {&current_pal, 0},
    {&player_collide, 1},
    {&attack_step, 10},
    {&step, 0},
    {&hp, 7},
    {&dmg, 5},
    {&money_min, 2},
    {&money_max, 5},
    {&speed_decl, 0.02},
    {&fov_distance, 80},
    {&attack_object, kNoone},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&facing, 1},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

void FacePlayer(CInstance* self) {
    facing(self) = x(oPlayer) > x(self) ? 1 : -1;
}

// Row 1 at night, row 2 under any other lighting; without a controller the row stays.
void FollowLighting(CInstance* self, CInstance* other) {
    if (!static_cast<bool>(instance_exists(self, other, oLightingController))) return;
    current_pal(self) = type(oLightingController) == 1 ? 1 : 2;
}

// Draws `body` twice, additively and in the palette, each time at half alpha.
template <class Body> void DrawGhost(CInstance* self, CInstance* other, Body body) {
    draw_set_blend_mode(self, other, 1);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), assassin_palettes,
         current_pal(self), 1);
    body();
    body();
    Call(vtl_Script_pal_swap_reset, self, other);
    draw_set_blend_mode(self, other, 0);
}

void DestroyBox(CInstance* self, CInstance* other) {
    const Value box = attack_object(self);
    if (box == kNoone || !static_cast<bool>(instance_exists(self, other, box))) return;
    DestroyAll(self, other, box);
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

// A claw with the player in the sight box ahead, else a bomb.
void Attack(CInstance* self, CInstance* other) {
    const Value found = collision_rectangle(self, other, x(self), y(self) - kSightAbove,
                                            x(self) + fov_distance(self) * facing(self),
                                            y(self) + kSightBelow, oPlayer, 1, 1);
    if (found == kNoone) {
        SetSprite(self, other, sAssassinVomit, 0.1);
        return;
    }
    SetSprite(self, other, sAssassinClaw, 0.1);
    x_vel(self) = kLunge * facing(self);
    const Value box = instance_create(self, other, x(self), y(self), oAssassinAttack);
    attack_object(self) = box;
    parent(box) = id(self);
}

void Cycle(CInstance* self, CInstance* other) {
    step(self) += 1;
    const Value at = attack_step(self);
    if (step(self) == 1) SetSprite(self, other, sAssassinIdle, 0.1);
    if (step(self) == at - 20 && PlayerExists(self, other)) FacePlayer(self);
    if (step(self) > at && sprite_index(self) != sAssassinClaw &&
        sprite_index(self) != sAssassinVomit && PlayerExists(self, other))
        Attack(self, other);
    if (step(self) == at + 15 && sprite_index(self) == sAssassinClaw) x_vel(self) = 0;
    if (step(self) == at + 30 && sprite_index(self) == sAssassinVomit) {
        Call(vtl_Script_playSound, self, other, sndAsassinVomit);
        const Value bomb = instance_create(self, other, x(self) + kBombAhead * facing(self),
                                           y(self), oAssassinBomb);
        y_vel(bomb) = kBombY;
        x_vel(bomb) = kBombX * facing(self);
    }
}

} // namespace

void vtl_Object_oShadowAssassinTrigger_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    my_shader(self) = shd_color_swapper_22;
    current_pal(self) = 0;
    sprite_index(self) = sNothing;
    facing(self) = 1;
    flag(self) = 0;
    step(self) = 0;
}

// Once the player has entered the box the count runs, the player there or not; the figure
// appears from step 81 on, turning toward the player while one exists.
void vtl_Object_oShadowAssassinTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowLighting(self, other);
    if (flag(self) == 0 && PlayerExists(self, other)) {
        const Value found =
            collision_rectangle(self, other, x(self) - kBoxHalfWidth, y(self) - kBoxHalfHeight,
                                x(self) + kBoxHalfWidth, y(self) + kBoxHalfHeight, oPlayer, 1, 1);
        if (!(found == kNoone)) flag(self) = 1;
    }
    if (flag(self) == 1) step(self) += 1;
    if (step(self) > kAppearAfter && PlayerExists(self, other)) {
        FacePlayer(self);
        visible(self) = 1;
        image_speed(self) = kAppearSpeed;
        sprite_index(self) = sAssassinAppear;
    }
    if (step(self) == kAppearSound) Call(vtl_Script_playSound, self, other, sndAssassinAppear);
}

void vtl_Object_oShadowAssassinTrigger_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(sprite_index(self) == sAssassinAppear)) return;
    const Value assassin = instance_create(self, other, x(self), y(self) - kRise, oShadowAssassin);
    facing(assassin) = facing(self);
    instance_destroy(self, other);
}

void vtl_Object_oShadowAssassinTrigger_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawGhost(self, other, [&] {
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self),
                        y(self) - kRise, facing(self), image_yscale(self), 0, image_blend(self),
                        kGhostAlpha);
    });
    if (sys_debug(global) == 1)
        draw_rectangle(self, other, x(self) - kBoxHalfWidth, y(self) - kBoxHalfHeight,
                       x(self) + kBoxHalfWidth, y(self) + kBoxHalfHeight, 1);
}

void vtl_Object_oShadowAssassin_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kAssassinStart);
}

void vtl_Object_oShadowAssassin_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    MoveEnemy(self, other, Cycle);
    // A struck assassin loses its claw at once and starts its cycle over.
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = 0;
        if (!(attack_object(self) == kNoone)) DestroyBox(self, other);
        SetSprite(self, other, sAssassinHurt, 0);
    }
    if (sprite_index(self) == sAssassinIdle) image_speed(self) = 0.1;
    if (sprite_index(self) == sAssassinClaw) image_speed(self) = 0.2;
    if (sprite_index(self) == sAssassinVomit) image_speed(self) = 0.15;
    mask_index(self) = sAssassinMask;
}

// After a claw it may strike again 11 steps later; after a bomb it pauses, turning toward
// the player at -10.
void vtl_Object_oShadowAssassin_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (sprite_index(self) == sAssassinClaw) {
        step(self) = 0;
        image_index(self) = 0;
        sprite_index(self) = sAssassinIdle;
    }
    if (sprite_index(self) == sAssassinVomit) {
        step(self) = kAfterBomb;
        image_index(self) = 0;
        sprite_index(self) = sAssassinIdle;
    }
}

void vtl_Object_oShadowAssassin_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyBox(self, other);
}

void vtl_Object_oShadowAssassin_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawGhost(self, other, [&] {
        const auto [dx, dy] = RollShake(self);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx,
                        y(self) + dy, image_xscale(self), 1, image_angle(self), image_blend(self),
                        kGhostAlpha);
    });
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, step(self));
}
