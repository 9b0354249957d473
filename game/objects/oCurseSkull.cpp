// The curse skull: a floating skull that drifts after a nearby player with inertia, sheds a
// curse cloud every 7 steps and, once it has lived past its first step, bursts into a blast
// and a ring of dark explosions and curse clouds when it is destroyed. It has no physics: it
// floats through walls, a stagger's knock-back does not move it and being struck does not
// stop it. Its palette row is the room's lighting type.
#include "hover.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), ystart("ystart"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    sys_debug("sys_debug"), type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), hp("hp"), dmg("dmg"),
    player_collide("player_collide"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), shake_max("shake_max"),
    money_min("money_min"), money_max("money_max"), freeze("freeze"), facing("facing"),
    step("step"), target_x("target_x"), target_y("target_y"), rdm("rdm"), skull_rdm("skull_rdm");

constexpr HoverConstants kHover = {-8, 0.01, 0.01, 1, 0.2};
constexpr double kCloudEvery = 7;
constexpr double kFollowReach = 150;
constexpr double kJitter = 8;
constexpr double kBurstRadius = 48;
constexpr int kDarkExplosions = 60, kBurstClouds = 20;
constexpr int32_t kNormal = 0, kAdd = 1;

const VarValue kStart[] = {
    {&my_shader, 3},
    {&current_pal, 0},
    {&image_speed, 0.2},
    {&hp, 2},
    {&player_collide, 1},
    {&steps_hurt, 30},
    {&steps_freeze, 60},
    {&knockback_x, 1.125},
    {&knockback_y, 1.125},
    {&shake_max, 4},
    {&money_min, 2},
    {&money_max, 2},
    {&dmg, 7},
    {&step, 0},
};

// 1 give or take a tenth.
Value Flicker() {
    const Value up = random(0.1);
    const Value down = random(0.1);
    return 1 + up - down;
}

// An instance of `object` somewhere within the burst radius (y's offset drawn first).
void Scatter(CInstance* self, CInstance* other, int32_t object) {
    const Value yUp = random(kBurstRadius);
    const Value yDown = random(kBurstRadius);
    const Value xUp = random(kBurstRadius);
    const Value xDown = random(kBurstRadius);
    instance_create(self, other, x(self) + xUp - xDown, y(self) + yUp - yDown, object);
}

} // namespace

void vtl_Object_oCurseSkull_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
    mask_index(self) = sSkullMask;
    target_x(self) = xstart(self);
    target_y(self) = ystart(self);
    SetHover(self, kHover);
}

void vtl_Object_oCurseSkull_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    step(self) += 1;
    if (mod(step(self), kCloudEvery) == 1) {
        instance_create(self, other, x(self), y(self), oEnemyCurse);
        image_xscale(self) = Flicker() * facing(self);
        image_yscale(self) = Flicker();
    }
    const Value up = random(kJitter);
    const Value down = random(kJitter);
    rdm(self) = up - down;
    if (instance_exists(self, other, oPlayer)) {
        const Value px = x(oPlayer), py = y(oPlayer);
        facing(self) = px < x(self) ? 1 : -1;
        if (point_distance(x(self), y(self), px, py) < kFollowReach) {
            target_x(self) = px;
            target_y(self) = py;
        }
    }
    if (y(self) < 0) y(self) = 0;
    HoverToward(self, target_x(self), target_y(self), rdm(self));
}

// A skull that dies on its first step leaves nothing behind.
void vtl_Object_oCurseSkull_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(step(self) > 1)) return;
    instance_create(self, other, x(self), y(self), oBombBlast);
    skull_rdm(self) = kBurstRadius;
    for (int i = 0; i < kDarkExplosions; ++i)
        Scatter(self, other, oFxDarkExplosion);
    for (int i = 0; i < kBurstClouds; ++i)
        Scatter(self, other, oEnemyCurse);
}

// A translucent additive glow in the skull's palette row, shaken while the hit-stop runs.
void vtl_Object_oCurseSkull_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, kAdd);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), cursehead_palettes,
         current_pal(self), 1);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), 0, image_blend(self), 0.8);
    Call(vtl_Script_pal_swap_reset, self, other);
    draw_set_blend_mode(self, other, kNormal);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 48, hp(self));
    Call(vtl_Script_debugDraw, self, other);
}
