// The small treasure chests and the open chest they leave behind. A chest is an enemy that
// cannot hurt: it blocks the player's walk while shut, hops and shakes when struck and, on the
// step after its hit points run out, opens through the shared chest step (coins, the open
// chest in its place, its flag). Created again with its flag set it stands open, lets the
// player through and ignores every hit. The open chest left behind falls to the floor, is
// drawn through the chest palette and ignores every hit.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_angle("image_angle"), image_blend("image_blend");
const Var open("open"), player_collide("player_collide"), hp("hp"), dmg("dmg"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"), money_min("money_min"),
    money_max("money_max"), facing("facing"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), shake_max("shake_max"),
    my_shader("my_shader"), current_pal("current_pal"), freeze("freeze"), type("type");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;
// The palette-swap shader the chests draw through.
constexpr double kChestShader = 3;
constexpr double kHopHeight = 1.125;
constexpr double kShakeMax = 4;
// The chest stands this far below where it is placed.
constexpr double kDrop = 8;
constexpr double kShutHp = 2, kDecoyHp = 2000;

// How a member is drawn: as placed (plain), turned to its facing, or turned and recoloured
// through the chest palette of the room's lighting.
enum class Form { kPlain, kFacing, kPalette };

// The members. Fields: progress flag, coins paid, facing (unused by the plain form), form.
struct SmallChest {
    int32_t flag;
    double payout;
    double facing;
    Form form;
};
enum Member {
    kChest1,
    kChest2,
    kChest3,
    kChest4,
    kChest5,
    kChest6,
    kChest7,
    kChest8,
    kChest9,
    kChest10,
    kChest11,
    kChest12,
    kChest13,
    kChest14
};
constexpr SmallChest kChests[] = {
    {2, 20, 1, Form::kPlain},       // SmallChest1
    {3, 20, -1, Form::kFacing},     // SmallChest2
    {4, 20, -1, Form::kFacing},     // SmallChest3
    {5, 20, 1, Form::kFacing},      // SmallChest4
    {6, 1, -1, Form::kPalette},     // SmallChest5
    {7, 100, -1, Form::kPalette},   // SmallChest6
    {8, 10, -1, Form::kPalette},    // SmallChest7
    {9, 40, 1, Form::kPalette},     // SmallChest8: the trap
    {83, 40, -1, Form::kPalette},   // SmallChest9
    {129, 50, -1, Form::kPalette},  // SmallChest10
    {161, 100, -1, Form::kPalette}, // SmallChest11
    {162, 100, -1, Form::kPalette}, // SmallChest12
    {172, 0, -1, Form::kPalette},   // SmallChest13
    {176, 200, -1, Form::kPalette}, // SmallChest14
};

// The palette row of the room's lighting: 0 by day, 1 at night; kept without a controller.
void FollowLighting(CInstance* self, CInstance* other) {
    if (static_cast<bool>(instance_exists(self, other, oLightingController)))
        current_pal(self) = type(oLightingController);
}

void ChestCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const SmallChest& c = kChests[member];
    event_inherited(self, other);
    player_collide(self) = 1;
    open(self) = event[c.flag];
    y(self) += kDrop;
    hp(self) = kShutHp;
    dmg(self) = 0;
    can_recv_dmg(self) = 1;
    can_ignore_dmg(self) = 0;
    money_min(self) = c.payout;
    money_max(self) = c.payout;
    if (c.form != Form::kPlain) facing(self) = c.facing;
    knockback_x(self) = 0;
    knockback_y(self) = kHopHeight;
    poison(self) = 0;
    poison_immune(self) = 0;
    poison_resist(self) = 0;
    poison_maxresist(self) = 10000;
    if (c.form == Form::kPalette) {
        my_shader(self) = kChestShader;
        current_pal(self) = 0;
    }
    shake_max(self) = kShakeMax;
}

void ChestStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    if (kChests[member].form == Form::kPalette) FollowLighting(self, other);
    Call(vtl_Script_scrChestStep, self, other);
}

// The chest shakes while the hit-stop runs: offsets floor(random(m) - m / 2), x rolled first,
// with m = min(`shake_max`, `freeze`).
void ChestDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Form form = kChests[member].form;
    if (form != Form::kPlain) image_xscale(self) = facing(self);
    if (form == Form::kPalette)
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), chest_palettes,
             current_pal(self), 1);
    const auto [dx, dy] = RollShake(self);
    const Value colour = form == Form::kPalette ? image_blend(self).Get() : Value(kWhite);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), colour, 1);
    if (form == Form::kPalette) Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1)
        draw_text(self, other, x(self), y(self) - 64, "open: " + string(open(self)));
    Call(vtl_Script_debugDraw, self, other);
}

} // namespace

// clang-format off
void vtl_Object_SmallChest1_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest1); }
void vtl_Object_SmallChest1_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest1); }
void vtl_Object_SmallChest1_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest1); }
void vtl_Object_SmallChest2_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest2); }
void vtl_Object_SmallChest2_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest2); }
void vtl_Object_SmallChest2_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest2); }
void vtl_Object_SmallChest3_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest3); }
void vtl_Object_SmallChest3_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest3); }
void vtl_Object_SmallChest3_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest3); }
void vtl_Object_SmallChest4_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest4); }
void vtl_Object_SmallChest4_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest4); }
void vtl_Object_SmallChest4_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest4); }
void vtl_Object_SmallChest5_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest5); }
void vtl_Object_SmallChest5_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest5); }
void vtl_Object_SmallChest5_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest5); }
void vtl_Object_SmallChest6_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest6); }
void vtl_Object_SmallChest6_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest6); }
void vtl_Object_SmallChest6_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest6); }
void vtl_Object_SmallChest7_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest7); }
void vtl_Object_SmallChest7_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest7); }
void vtl_Object_SmallChest7_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest7); }
void vtl_Object_SmallChest8_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest8); }
void vtl_Object_SmallChest8_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest8); }
void vtl_Object_SmallChest8_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest8); }
void vtl_Object_SmallChest9_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest9); }
void vtl_Object_SmallChest9_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest9); }
void vtl_Object_SmallChest9_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest9); }
void vtl_Object_SmallChest10_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest10); }
void vtl_Object_SmallChest10_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest10); }
void vtl_Object_SmallChest10_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest10); }
void vtl_Object_SmallChest11_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest11); }
void vtl_Object_SmallChest11_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest11); }
void vtl_Object_SmallChest11_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest11); }
void vtl_Object_SmallChest12_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest12); }
void vtl_Object_SmallChest12_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest12); }
void vtl_Object_SmallChest12_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest12); }
void vtl_Object_SmallChest13_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest13); }
void vtl_Object_SmallChest13_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest13); }
void vtl_Object_SmallChest13_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest13); }
void vtl_Object_SmallChest14_Create_0(CInstance* self, CInstance* other) { ChestCreate(__func__, self, other, kChest14); }
void vtl_Object_SmallChest14_Step_0(CInstance* self, CInstance* other) { ChestStep(__func__, self, other, kChest14); }
void vtl_Object_SmallChest14_Draw_0(CInstance* self, CInstance* other) { ChestDraw(__func__, self, other, kChest14); }
// clang-format on

// The open chest: never hurt, never blocking; it keeps the enemy parent's step, which leaves
// it alone with its hit points far above 0.
void vtl_Object_SmallChestDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hp(self) = kDecoyHp;
    dmg(self) = 0;
    can_recv_dmg(self) = 0;
    can_ignore_dmg(self) = 1;
    knockback_x(self) = 0;
    knockback_y(self) = kHopHeight;
    shake_max(self) = kShakeMax;
    my_shader(self) = kChestShader;
    current_pal(self) = 0;
}

void vtl_Object_SmallChestDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

void vtl_Object_SmallChestDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), chest_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
    Call(vtl_Script_debugDraw, self, other);
}
