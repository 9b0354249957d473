// Glowing motes that carry their own light into dark rooms. The mosquito boss sheds motes of
// darkness that rise and drift (oMosquitoBossParticle); its suction attack and the Arsonist's
// charge draw motes in a straight line toward the boss, and the Vuzor boss gathers motes of
// light the same way, more slowly. A drawn-in mote aims once, when it is made, at the boss
// as it stands then (it does not steer), and vanishes when it touches the boss; without the
// boss it stays where it was made. Every mote fades by its own `alpha` (not image_alpha),
// goes in its 67th step if nothing took it earlier, and leaves its light to fade after it.
// `frame` is 1 or 2 and wraps at the sprite's frame count.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), a("a"), parent("parent"), frame("frame"), alpha("alpha"),
    hspeed("hspeed"), vspeed("vspeed"), sprite_index("sprite_index"), image_angle("image_angle"),
    image_blend("image_blend");

// The motes that fly to a boss, one row each: the mote's object, the boss aimed at (its
// first instance), how far below the boss's origin the aim lies, and the speed in pixels per
// step. Sprite and depth are the objects' own.
struct DrawnInMote {
    int32_t object;
    int32_t boss;
    double aimBelow;
    double speed;
};
constexpr DrawnInMote kDrawnInMotes[] = {
    {oMosquitoSuctionFx, oMosquitoBoss, 48, 3},
    {oArsonistChargeFx, oArsonistBoss, -16, 3},
    {oChoirChargeFx, oChoirBoss, 0, 1},
};

// The fade per step, from alpha 1.
constexpr double kFade = 0.015;
// The shed mote's scatter: across its spawn point, and its drift (sideways either way,
// upward only), in pixels and pixels per step.
constexpr double kShedScatter = 8, kShedDrift = 0.5, kShedRise = 1.5;

// The look and the light that every mote makes last in its create event.
void Begin(CInstance* self) {
    frame(self) = ceil(random(2));
    alpha(self) = 1;
}
void Light(CInstance* self, CInstance* other) {
    a(self) = instance_create(self, other, 0, 0, parent_lightsource);
    parent(a(self)) = id(self);
}

void ShedCreate(CInstance* self, CInstance* other) {
    const Value right = random(kShedScatter);
    const Value left = random(kShedScatter);
    x(self) = x(self) + right - left;
    Begin(self);
    const Value drift_right = random(kShedDrift);
    const Value drift_left = random(kShedDrift);
    hspeed(self) = drift_right - drift_left;
    const Value rise = random(kShedRise);
    const Value more = random(kShedRise);
    vspeed(self) = -rise - more;
    Light(self, other);
}

void DrawnInCreate(const char* entry, CInstance* self, CInstance* other, int32_t object) {
    Event e(entry);
    Begin(self);
    for (const DrawnInMote& mote : kDrawnInMotes) {
        if (mote.object != object || !instance_exists(self, other, mote.boss)) continue;
        move_towards_point(self, other, x(mote.boss), y(mote.boss) + mote.aimBelow, mote.speed);
    }
    Light(self, other);
}

void MoteStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    alpha(self) -= kFade;
    if (alpha(self) < 0) instance_destroy(self, other);
}

// Touching its boss ends a drawn-in mote.
void MoteArrives(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    instance_destroy(self, other);
}

void MoteDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), frame(self), x(self), y(self), 1, 1,
                    image_angle(self), image_blend(self), alpha(self));
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_oMosquitoBossParticle_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ShedCreate(self, other);
}
void vtl_Object_oMosquitoSuctionFx_Create_0(CInstance* self, CInstance* other) {
    DrawnInCreate(__func__, self, other, oMosquitoSuctionFx);
}
void vtl_Object_oArsonistChargeFx_Create_0(CInstance* self, CInstance* other) {
    DrawnInCreate(__func__, self, other, oArsonistChargeFx);
}
void vtl_Object_oChoirChargeFx_Create_0(CInstance* self, CInstance* other) {
    DrawnInCreate(__func__, self, other, oChoirChargeFx);
}

void vtl_Object_oMosquitoBossParticle_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other);
}
void vtl_Object_oMosquitoSuctionFx_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other);
}
void vtl_Object_oArsonistChargeFx_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other);
}
void vtl_Object_oChoirChargeFx_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other);
}

void vtl_Object_oMosquitoSuctionFx_Collision_228(CInstance* self, CInstance* other) {
    MoteArrives(__func__, self, other);
}
void vtl_Object_oArsonistChargeFx_Collision_246(CInstance* self, CInstance* other) {
    MoteArrives(__func__, self, other);
}
void vtl_Object_oChoirChargeFx_Collision_235(CInstance* self, CInstance* other) {
    MoteArrives(__func__, self, other);
}

void vtl_Object_oMosquitoBossParticle_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
void vtl_Object_oMosquitoSuctionFx_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
void vtl_Object_oArsonistChargeFx_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
void vtl_Object_oChoirChargeFx_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
