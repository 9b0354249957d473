// The breakable props of the city streets (three kinds of clutter and the pieces they break
// into), the explosive barrel, and the table of values every breakable prop takes, the egg
// clutch, the animal cage's parts and the statue's stone chips included. The barrel breaks on any
// hit and explodes: its blast hurts everything around it, the player included, and sets off further
// props.
#include "breakable_props.h"

#include "shaken_body.h"
#include "talkers.h"
#include "vtl.h"

#include <cmath>
#include <limits>

using namespace vtl;

namespace breakable {

namespace {

const Var x("x"), y("y"), object_index("object_index"), sprite_index("sprite_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_blend("image_blend"), image_alpha("image_alpha");
const Var type("type"), my_shader("my_shader"), current_pal("current_pal"), x_vel("x_vel"),
    y_vel("y_vel"), grounded("grounded"), freeze("freeze"), shake_max("shake_max");
const Var hp("hp"), dmg("dmg"), can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), player_collide("player_collide"),
    money_min("money_min"), money_max("money_max"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"),
    steps_freeze("steps_freeze"), steps_hurt("steps_hurt");

constexpr double kKeep = std::numeric_limits<double>::quiet_NaN(); // the parent's value stays
constexpr double kTurn = 5;    // degrees per airborne step of a piece
constexpr double kFade = 0.02; // alpha per step of a piece

// One breakable prop. Fields: object; variants (`type` = ceil(random(variants)) at creation,
// 0: none); frame drawn (-1: `image_index`); palette (drawn in `cragprops_palettes`, row
// following the room's lighting); piece (thrown at creation, spins, fades and goes);
// hp; can_recv_dmg; can_ignore_dmg; can_recv_arrow_dmg; money_max; player_collide;
// steps_freeze and steps_hurt. Every prop does no contact damage, drops no coin below its
// money_max, is knocked straight up at 1.125, is never poisoned and shakes by up to 4.
struct Profile {
    int32_t object;
    double variants;
    double frame;
    bool palette;
    bool piece;
    double hp, recv, ignore, arrows, moneyMax, collide, steps;
};
const Profile kProfiles[] = {
    {oZovizProp1, 3, -1, true, false, 2, 1, 0, kKeep, 0, kKeep, kKeep},
    {oZovizProp2, 2, -1, true, false, 2, 1, 0, kKeep, 0, kKeep, kKeep},
    {oZovizProp3, 2, -1, true, false, 2, 1, 0, kKeep, 0, kKeep, kKeep},
    {oExplosiveBarrel, 2, -1, true, false, 0.1, 1, 0, kKeep, 0, kKeep, kKeep},
    {oZovizProp4, 6, -1, true, true, 2, 0, 1, kKeep, 0, kKeep, kKeep},
    {oPinaEggProp, 0, -1, false, false, 2, 1, 0, kKeep, 1, 0, kKeep},
    {oCageProp, 0, 0, false, false, 5, 1, 0, 0, 0, kKeep, 15},
    {oCagePropB, 0, 1, false, false, 50000000000, 1, 0, 0, 0, kKeep, 15},
    {oCagePropFx, 3, -1, false, true, 2, 0, 1, kKeep, 0, kKeep, kKeep},
    {oStatuePieceProp, 4, -1, false, true, 2, 0, 1, kKeep, 0, kKeep, kKeep},
};

const Profile& Of(int32_t object) {
    for (const Profile& row : kProfiles)
        if (row.object == object) return row;
    return kProfiles[0]; // every caller names an object of the table
}

void SetUnlessKept(const Var& var, CInstance* self, double value) {
    if (!std::isnan(value)) var(self) = value;
}

} // namespace

void SetProfile(CInstance* self, int32_t object) {
    const Profile& row = Of(object);
    hp(self) = row.hp;
    dmg(self) = 0;
    can_recv_dmg(self) = row.recv;
    can_ignore_dmg(self) = row.ignore;
    SetUnlessKept(player_collide, self, row.collide);
    SetUnlessKept(can_recv_arrow_dmg, self, row.arrows);
    money_min(self) = 0;
    money_max(self) = row.moneyMax;
    knockback_x(self) = 0;
    knockback_y(self) = 1.125;
    poison(self) = 0;
    poison_immune(self) = 0;
    poison_resist(self) = 0;
    poison_maxresist(self) = 10000000; // never reached
    SetUnlessKept(steps_freeze, self, row.steps);
    SetUnlessKept(steps_hurt, self, row.steps);
    shake_max(self) = 4;
}

void Create(CInstance* self, CInstance* other, int32_t object) {
    const Profile& row = Of(object);
    event_inherited(self, other);
    if (row.variants > 0) type(self) = ceil(random(row.variants));
    if (row.palette) UsePalette(self);
    if (row.piece) {
        const Value right = random(1);
        x_vel(self) = right - random(1);
        y_vel(self) = -2 - random(2);
        image_alpha(self) = 1;
    }
    SetProfile(self, object);
}

// A piece is removed in its 51st step, after it still moved in it.
void Step(CInstance* self, CInstance* other, int32_t object) {
    const Profile& row = Of(object);
    event_inherited(self, other);
    image_index(self) = type(self);
    if (row.palette) FollowLighting(self, other);
    if (row.piece) {
        if (grounded(self) == 0) {
            image_angle(self) += kTurn;
        } else {
            x_vel(self) = 0;
            y_vel(self) = 0;
        }
        image_alpha(self) -= kFade;
        if (image_alpha(self) < 0) instance_destroy(self, other);
    }
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

void Draw(CInstance* self, CInstance* other, int32_t object) {
    const Profile& row = Of(object);
    if (row.palette)
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), cragprops_palettes,
             current_pal(self), 1);
    const auto [dx, dy] = RollShake(self);
    const Value frame = row.frame < 0 ? Value(image_index(self)) : Value(row.frame);
    const Value alpha = row.piece ? Value(image_alpha(self)) : Value(1);
    draw_sprite_ext(self, other, sprite_index(self), frame, x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), alpha);
    if (row.palette) Call(vtl_Script_pal_swap_reset, self, other);
}

} // namespace breakable

namespace {

const Var x("x"), y("y"), skull_rdm("skull_rdm"), blast_scale("blast_scale");

constexpr double kSpread = 32; // of the flashes and the smoke around the barrel
constexpr int kFlashes = 60, kSmoke = 20;

// Flashes or smoke scattered around the barrel; the two draws of y come before those of x.
void Scatter(CInstance* self, CInstance* other, int32_t object, int count) {
    for (int i = 0; i < count; ++i) {
        const Value y_down = random(kSpread);
        const Value y_up = random(kSpread);
        const Value x_right = random(kSpread);
        const Value x_left = random(kSpread);
        instance_create(self, other, x(self) + x_right - x_left, y(self) + y_down - y_up, object);
    }
}

} // namespace

BREAKABLE_EVENTS(oZovizProp1)
BREAKABLE_EVENTS(oZovizProp2)
BREAKABLE_EVENTS(oZovizProp3)
BREAKABLE_EVENTS(oZovizProp4)
BREAKABLE_EVENTS(oExplosiveBarrel)

// The barrel explodes: a double-sized bomb blast where it stood, sixty flashes and twenty
// puffs of smoke.
void vtl_Object_oExplosiveBarrel_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_shakeScreen, self, other, 30);
    const Value blast = instance_create(self, other, x(self), y(self), oBombBlast);
    blast_scale(blast) = 2;
    skull_rdm(self) = kSpread;
    Scatter(self, other, oFxB, kFlashes);
    Scatter(self, other, oSmokeCloud, kSmoke);
}
