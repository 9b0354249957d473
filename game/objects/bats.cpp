// The bats. The bat head hovers on a small figure of eight around where it was placed, turns
// to the player and spits a dagger every 200 steps. The sin bat crosses the room on a sine
// wave at a pixel a step, leaving glowing after-images, and is gone after 2000 steps. The
// bat controller sends sin bats from beyond the far edge at a player who stands within 64
// pixels of a side of the room.
#include "oEnemy.h"
#include "trail_copies.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), ystart("ystart"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    hspeed("hspeed"), alarm("alarm"), room_width("room_width"), room_height("room_height");
const Var hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), shake_max("shake_max"), angle("angle"),
    player_collide("player_collide"), step("step"), step2("step2"), step3("step3"),
    offspring("offspring"), move("move"), facing("facing"), freeze("freeze"), hurt("hurt"),
    x_vel("x_vel"), y_vel("y_vel");

constexpr int32_t kNormal = 0, kAdd = 1;

// What the two bats set after the parent's create.
struct BatValues {
    double imageSpeed, hp, dmg, moneyMin, moneyMax;
};
constexpr BatValues kHead = {0.25, 6, 7, 1, 3};
constexpr BatValues kSin = {0.2, 2, 8, 0, 0};

void BatCreate(CInstance* self, CInstance* other, const BatValues& bat) {
    event_inherited(self, other);
    image_speed(self) = bat.imageSpeed;
    hp(self) = bat.hp;
    dmg(self) = bat.dmg;
    money_min(self) = bat.moneyMin;
    money_max(self) = bat.moneyMax;
    steps_hurt(self) = 30;
    steps_freeze(self) = 60;
    knockback_x(self) = 0;
    knockback_y(self) = 0;
    shake_max(self) = 4;
    angle(self) = 0;
    mask_index(self) = sBatHeadMask;
}

// The parent's draw scheme with the bat's own angle, y scale and colour, in the given blend
// mode (normal blending is back before the debug overlay).
void BatDraw(CInstance* self, CInstance* other, int32_t blend, double alpha) {
    image_xscale(self) = facing(self);
    const auto [dx, dy] = RollShake(self);
    if (blend != kNormal) draw_set_blend_mode(self, other, blend);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), angle(self), image_blend(self), alpha);
    if (blend != kNormal) draw_set_blend_mode(self, other, kNormal);
    Call(vtl_Script_debugDraw, self, other);
}

// The bat head's cycle: it turns to the player at 100 and spits at 120 of every 200 steps.
constexpr double kTurnAt = 100, kSpitAt = 120, kCycle = 200;
constexpr double kDaggerSpeed = 4.5;

void Spit(CInstance* self, CInstance* other) {
    offspring(self) = instance_create(self, other, x(self) + facing(self), y(self), oImpDagger);
    const Value dagger = offspring(self);
    x_vel(dagger) = facing(self) * kDaggerSpeed;
    image_xscale(dagger) = -facing(self);
    y_vel(dagger) = 0;
}

// The sin bat's flight and glow.
constexpr double kWave = 30;
constexpr double kTrailEvery = 10;

void Glow(CInstance* self, CInstance* other) {
    MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {angle(self), image_xscale(self), image_yscale(self), -1, make_colour_rgb(72, 186, 223)});
}

// The controller's reach: a player this close to a side edge is met by a bat from beyond
// the other one.
constexpr double kEdge = 64, kBeyond = 32, kSendEvery = 150;

void SendBat(CInstance* self, CInstance* other, const Value& fromX, const char* heading) {
    const Value atY = random(room_height(self));
    const Value bat = instance_create(self, other, fromX, atY, oSinBat);
    move(bat) = heading;
}

} // namespace

void vtl_Object_oBatHead_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BatCreate(self, other, kHead);
    step2(self) = 0;
    step3(self) = 0;
}

// A frozen bat head stops in mid-air and its cycle waits.
void vtl_Object_oBatHead_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (freeze(self) > 0) return;
    x(self) = xstart(self) + sin(step3(self) / 20) * 8;
    y(self) = ystart(self) + sin(step3(self) / 10) * 6;
    step3(self) += 1;
    step2(self) += 1;
    if (step2(self) == kTurnAt && instance_exists(self, other, oPlayer))
        facing(self) = Value(x(oPlayer)) <= x(self) ? -1 : 1;
    if (step2(self) == kSpitAt) Spit(self, other);
    if (step2(self) == kCycle) step2(self) = 0;
}

void vtl_Object_oBatHead_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BatDraw(self, other, kNormal, 1);
}

void vtl_Object_oSinBat_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BatCreate(self, other, kSin);
    player_collide(self) = 1;
    step(self) = 0;
    alarm(self)[0] = 2000;
}

void vtl_Object_oSinBat_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// It flies left unless its creator told it "right"; a frozen or hurt one bobs in place.
void vtl_Object_oSinBat_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(freeze(self) > 0)) {
        const Value heading = move(self);
        const double way = heading.IsString() && heading == Value("right") ? 1 : -1;
        hspeed(self) = way;
        facing(self) = way;
        step(self) += 1;
        y(self) = ystart(self) + sin(step(self) / kWave) * kWave;
        if (mod(step(self), kTrailEvery) == 1) Glow(self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) hspeed(self) = 0;
}

// Spikes do not hurt a sin bat.
void vtl_Object_oSinBat_Collision_275(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oSinBat_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BatDraw(self, other, kAdd, 0.95);
}

void vtl_Object_oBatHeadBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

void vtl_Object_oBatHeadBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (!(instance_exists(self, other, oPlayer) && mod(step(self), kSendEvery) == 1)) return;
    if (Value(x(oPlayer)) < kEdge) SendBat(self, other, room_width(self) + kBeyond, "left");
    if (Value(x(oPlayer)) > room_width(self) - kEdge) SendBat(self, other, -kBeyond, "right");
}
