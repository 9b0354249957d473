// The haunted painting: it hangs still and harmless until the player comes within 70 pixels
// or strikes it, rattles in place for 59 steps, flares up at step 60 and comes loose, then
// hovers after the player while it slowly turns over, showing its back while its x scale is
// negative. While hurt it neither counts, turns nor moves.
#include "hover.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    image_alpha("image_alpha"), sys_debug("sys_debug"), type("type");
const Var hp("hp"), dmg("dmg"), player_collide("player_collide"), money_min("money_min"),
    money_max("money_max"), step("step"), step2("step2"), alert("alert"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    shake_max("shake_max"), freeze("freeze"), hurt("hurt"), hit("hit"), rdm("rdm"), xx("xx"),
    yy("yy");

constexpr HoverConstants kHover = {-16, 0.01, 0.01, 1, 0.2};
constexpr double kPictures = 4;
constexpr double kJitter = 8;
constexpr double kWakeReach = 70;
constexpr double kLoose = 60;        // the step it comes loose on; it rattles before it
constexpr double kRattleFreeze = 30; // keeps the draw shaking while it rattles
constexpr double kRattleEvery = 5;
constexpr double kLooseDamage = 10;
constexpr double kLooseDepth = -1;
constexpr double kTurn = 25; // x scale is sin(steps loose / 25)

const VarValue kStart[] = {
    {&player_collide, 1}, {&hp, 4},          {&dmg, 0},
    {&money_min, 3},      {&money_max, 9},   {&step, 0},
    {&step2, 0},          {&alert, 0},       {&steps_hurt, 60},
    {&steps_freeze, 15},  {&knockback_x, 0}, {&knockback_y, 0},
    {&shake_max, 2},
};

void RollJitter(CInstance* self) {
    const Value up = random(kJitter);
    const Value down = random(kJitter);
    rdm(self) = up - down;
}

void Wake(CInstance* self, CInstance* other) {
    if (!(alert(self) > 0.5) && (hurt(self) > 0 || hit(self).Int() > 0)) alert(self) = 1;
    if (instance_exists(self, other, oPlayer) && !(alert(self) > 0.5) &&
        point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kWakeReach)
        alert(self) = 1;
}

// Rattling up to step 59, the flare at 60, turning and hovering after it.
void Awake(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) < kLoose) {
        freeze(self) = kRattleFreeze;
        if (mod(step(self), kRattleEvery) == 1)
            Call(vtl_Script_playSound, self, other, sndBoxshake);
    }
    if (step(self) == kLoose) {
        instance_create(self, other, x(self) - 8, y(self) - 8, purplechargefxring);
        instance_create(self, other, x(self) - 8, y(self) - 8, oFxRedCircle);
        dmg(self) += kLooseDamage;
        depth(self) = kLooseDepth;
    }
    if (step(self) > kLoose) {
        step2(self) += 1;
        image_xscale(self) = sin(step2(self) / kTurn);
    }
    RollJitter(self);
    if (y(self) < 0) y(self) = 0;
    if (instance_exists(self, other, oPlayer) && step(self) > kLoose) {
        xx(self) = x(oPlayer);
        yy(self) = y(oPlayer);
        HoverToward(self, xx(self), yy(self), rdm(self));
    }
}

// One drawing with its own shake offsets (x drawn first).
void ShakenSprite(CInstance* self, CInstance* other, const Value& sprite, const Value& frame,
                  const Value& alpha) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, frame, x(self) + dx, y(self) + dy, image_xscale(self),
                    image_yscale(self), 0, image_blend(self), alpha);
}

} // namespace

void vtl_Object_oPaintingEnemy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    type(self) = ceil(random(kPictures));
    RollJitter(self);
    SetValues(self, kStart);
    SetHover(self, kHover);
}

void vtl_Object_oPaintingEnemy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Wake(self, other);
    if (hurt(self) == 0 && alert(self) == 1) Awake(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    sprite_index(self) = image_xscale(self) < 0 ? sPaintingEnemy2 : sPaintingEnemy1;
}

// The front shows the picture `type`, the back frame 0 of the back sprite; a faint sheen
// (frame 1 of the back sprite) goes over either.
void vtl_Object_oPaintingEnemy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value sprite = sprite_index(self);
    ShakenSprite(self, other, sprite, sprite == sPaintingEnemy2 ? Value(0) : Value(type(self)),
                 image_alpha(self));
    ShakenSprite(self, other, sPaintingEnemy2, 1, 0.2);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, image_xscale(self));
}
