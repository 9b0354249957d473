// The rings of spell leaves that circle the player: the white ring of eight and the purple
// ring of four, whose pairs turn on two radii in opposite directions. A ring builds itself
// from its first shield; each shield strikes once (the hit box parent's protocol), leaves a
// trail and travels with the player into the next room. The two rings differ only in the
// values of one table.
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_alpha("image_alpha");
const Var position("position"), i("i"), step("step"), hp("hp"), dmg("dmg"), shake("shake"),
    freeze("freeze"), type("type"), facing("facing"), rot("rot"), offset("offset"), angle("angle"),
    myson("myson");

constexpr double kWhite = 16777215;

// One row per ring: object, shields in a ring, sprite, damage per contact, whether the pairs
// turn on two radii (odd places turn clockwise on the outer radius), the turn per step in
// radians, the trail effect, its scatter (random(s) - random(s)) and its count (least plus
// floor(random(spread))).
struct Ring {
    int32_t object;
    int32_t count;
    int32_t sprite;
    double dmg;
    bool pairs;
    double turn;
    int32_t trail;
    double scatter, trailLeast, trailSpread;
};
constexpr Ring kRings[] = {
    {oLeafShield, 8, sWhiteSpell, 2, false, 0.01, WhiteSpellFx, 3, 1, 2},
    {oLeafShield2, 4, sPurpleGirlSpell, 1, true, 0.025, PurpleGirlAtkFx, 8, 5, 7},
};

const Ring& Row(int32_t object) {
    for (const Ring& ring : kRings)
        if (ring.object == object) return ring;
    return kRings[0];
}

// The ring's next shield is made at the player before this one goes on, so one use builds
// the whole ring with places 1 to count.
void Create(CInstance* self, CInstance* other, const Ring& ring) {
    event_inherited(self, other);
    sprite_index(self) = ring.sprite;
    image_speed(self) = 0.1;
    position(self) = instance_number(self, other, ring.object);
    if (position(self) < ring.count && instance_exists(self, other, oPlayer))
        instance_create(self, other, x(oPlayer), y(oPlayer), ring.object);
    i(self) = position(self) * (2 * std::numbers::pi / ring.count);
    step(self) = 0;
    hp(self) = 1;
    dmg(self) = ring.dmg;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 0;
    facing(self) = 1;
}

// Orbit: an ellipse of half axes 54 and 48 about a point 16 pixels above the player, the
// angle growing counter-clockwise.
void Step(CInstance* self, CInstance* other, const Ring& ring) {
    event_inherited(self, other);
    Value radius = 1;
    Value turn = 1;
    if (ring.pairs) {
        const Value place = position(self);
        if (place == 1 || place == 3) {
            rot(self) = -1;
            offset(self) = 1.3;
        } else if (place == 2 || place == 4) {
            rot(self) = 1;
            offset(self) = 1;
        }
        radius = offset(self);
        turn = rot(self);
    }
    if (instance_exists(self, other, oPlayer)) {
        i(self) += turn * ring.turn;
        x(self) = x(oPlayer) + cos(i(self)) * 54 * radius;
        y(self) = y(oPlayer) - sin(i(self)) * 48 * radius - 16;
    } else {
        instance_destroy(self, other);
    }
    angle(self) = image_angle(self);
    image_angle(self) += turn * 4;
    step(self) += 1;
    if (mod(step(self), 5) != 1) return;
    const Value more = random(ring.scatter);
    const Value less = random(ring.scatter);
    offset(self) = more - less;
    const Value spread = random(ring.trailSpread);
    const int32_t n = (ring.trailLeast + floor(spread)).Int();
    for (int32_t k = 0; k < n; ++k)
        myson(self) = instance_create(self, other, x(self) + offset(self), y(self) + offset(self),
                                      ring.trail);
}

void Draw(CInstance* self, CInstance* other) {
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
}

} // namespace

void vtl_Object_oLeafShield_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other, Row(oLeafShield));
}
void vtl_Object_oLeafShield2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other, Row(oLeafShield2));
}

void vtl_Object_oLeafShield_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other, Row(oLeafShield));
}
void vtl_Object_oLeafShield2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other, Row(oLeafShield2));
}

// A shield does not end with its animation.
void vtl_Object_oLeafShield_Other_7(CInstance*, CInstance*) {}
void vtl_Object_oLeafShield2_Other_7(CInstance*, CInstance*) {}

void vtl_Object_oLeafShield_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other);
}
void vtl_Object_oLeafShield2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other);
}
