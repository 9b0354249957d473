// The girls' spell bolts, PurpleGirlAtk and RedGirlAtk: alike in every event and value. A
// bolt aims once, when it is made, at a point above the player and flies straight through
// walls and floors until it leaves the room; every third step it flickers to a new height
// and sheds a cloud of sparkles. Its touch hurts the player and does not stop it; nothing
// the player does touches it.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    image_speed("image_speed"), mask_index("mask_index"), depth("depth"),
    room_width("room_width"), room_height("room_height");
const Var offset("offset"), angle("angle"), speed_gravity("speed_gravity"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), dmg("dmg"), step("step"),
    shake_max("shake_max"), freeze("freeze");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;

// Both bolts' values.
struct Bolt {
    double damage;
    double speed;
    double aimAbove;   // the aim point's height above the player's origin
    double frontStep;  // from this step on it is drawn in front of its caster
    double frontDepth;
    double flicker;    // steps between flickers
    double margin;     // how far past the room's edges it flies
};
constexpr Bolt kBolt{10, 4, 16, 15, -1, 3, 8};

// 5 to 11 sparkles at one point on the diagonal through the bolt.
void Sparkles(CInstance* self, CInstance* other) {
    const Value ahead = random(8);
    const Value behind = random(8);
    offset(self) = ahead - behind;
    const int32_t count = floor(random(7) + 5).Int();
    for (int32_t i = 0; i < count; ++i)
        instance_create(self, other, x(self) + offset(self), y(self) + offset(self),
                        PurpleGirlAtkFx);
}

void BoltCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Value ahead = random(8);
    const Value behind = random(8);
    offset(self) = ahead - behind;
    angle(self) = random(360);
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kBolt.damage;
    step(self) = 0;
    image_speed(self) = 0.1;
    mask_index(self) = sprite_index(self);
    if (static_cast<bool>(instance_exists(self, other, oPlayer)))
        move_towards_point(self, other, x(oPlayer), y(oPlayer) - kBolt.aimAbove, kBolt.speed);
}

void BoltStep(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) == kBolt.frontStep) depth(self) = kBolt.frontDepth;
    // On a flicker step the width takes the last flicker's height.
    image_xscale(self) = image_yscale(self);
    if (mod(step(self), kBolt.flicker) == 1) {
        image_yscale(self) = random(0.5) + 1;
        Sparkles(self, other);
    }
    if (x(self) > room_width(self) + kBolt.margin || x(self) + kBolt.margin < 0 ||
        y(self) > room_height(self) + kBolt.margin || y(self) + kBolt.margin < 0)
        instance_destroy(self, other);
}

void BoltTouchesPlayer(CInstance* self, CInstance* other) {
    Call(vtl_Script_playerHit, self, other);
}

void BoltDraw(CInstance* self, CInstance* other) {
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
    DrawDebugMask(self, other, angle(self));
}

} // namespace

void vtl_Object_PurpleGirlAtk_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltCreate(self, other);
}
void vtl_Object_PurpleGirlAtk_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltStep(self, other);
}
void vtl_Object_PurpleGirlAtk_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltTouchesPlayer(self, other);
}
void vtl_Object_PurpleGirlAtk_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltDraw(self, other);
}

void vtl_Object_RedGirlAtk_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltCreate(self, other);
}
void vtl_Object_RedGirlAtk_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltStep(self, other);
}
void vtl_Object_RedGirlAtk_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltTouchesPlayer(self, other);
}
void vtl_Object_RedGirlAtk_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltDraw(self, other);
}
