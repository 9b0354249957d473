// A reduced copy of the Rudodoz boss for trying her meteors out: a plain enemy with the
// boss's combat settings and the ordinary palette-swapped enemy draw, attacking at once with
// the first fight's meteor pattern and nothing else. Once that pattern has picked another,
// it stands idle while its count runs on. It has no sprite: its draw then shows nothing.
#include "shaken_body.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_angle("image_angle");
const Var my_shader("my_shader"), current_pal("current_pal"), maxhp("maxhp"), hp("hp"), dmg("dmg"),
    step("step"), pattern("pattern"), poison_timer("poison_timer"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), money_min("money_min"),
    money_max("money_max"), hurt_states("hurt_states"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), speed_accl("speed_accl"), speed_decl("speed_decl"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), facing("facing"), type("type"),
    shake_max("shake_max"), freeze("freeze");

constexpr double kWhite = 16777215;
constexpr double kMeteors = 1; // the one pattern it runs

// The create event's values after the parent's, in order; `hp` follows `maxhp`.
const VarValue kStart[] = {
    {&my_shader, 3}, // shd_color_swapper_22
    {&current_pal, 0},
    {&maxhp, 120},
};
const VarValue kCombat[] = {
    {&dmg, 0},           {&step, 0},          {&pattern, kMeteors},     {&poison_timer, 0},
    {&poison_immune, 0}, {&poison_resist, 0}, {&poison_maxresist, 100}, {&money_min, 0},
    {&money_max, 0},     {&hurt_states, 2},   {&steps_hurt, 60},        {&steps_freeze, 15},
    {&speed_accl, 0.01}, {&speed_decl, 0.02}, {&knockback_x, 0.8},      {&knockback_y, 1.125},
    {&facing, 1},
};

} // namespace

void vtl_Object_oldRudodozTest_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
    hp(self) = maxhp(self);
    SetValues(self, kCombat);
}

void vtl_Object_oldRudodozTest_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    step(self) += 1;
    if (pattern(self) == kMeteors) Call(vtl_Script_rudodoz1_1, self, other);
}

// The enemy's body in its palette, shaken by the hit-stop (the arguments are taken last to
// first: the vertical offset is drawn first). Without a sprite nothing is drawn.
void vtl_Object_oldRudodozTest_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), rudodoz_palettes, current_pal(self),
         1);
    const auto [dx, dy] = RollShake(self, FirstRoll::Y);
    const Value at_y = y(self) + dy;
    const Value at_x = x(self) + dx;
    if (sprite_index(self) >= 0)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), at_x, at_y,
                        facing(self), 1, image_angle(self), kWhite, 1);
    Call(vtl_Script_pal_swap_reset, self, other);
}
