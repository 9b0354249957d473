// The yellow mage's stars. A white star aims once at the player and flies straight on; a blue
// star circles its caster, then shoots off sideways; a red star swings to and fro on a line
// through a white star that carries it along. All three spin, leave additive after-images,
// hurt the player by touch without being stopped, cannot be struck, and vanish past the
// room's edges. They share one draw and one after-image maker.
#include "trail_copies.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), mask_index("mask_index"), hspeed("hspeed"),
    room_width("room_width"), room_height("room_height");
const Var can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), dmg("dmg"), step("step"),
    angle("angle"), parent("parent"), orbit_angle("orbit_angle"), fly("fly"), flyspd("flyspd"),
    dir_angle("dir_angle"), centerX("centerX"), centerY("centerY"), radius("radius"),
    turnspeed("turnspeed"), my_type("my_type"), facing("facing"), shake_max("shake_max"),
    freeze("freeze"), frame("frame");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kPi = 3.14159265358979;
constexpr double kMargin = 8; // how far past the room's edges a star may fly

enum class Trail { Upright, Turned };

// An additive copy of the star: a white star's copy keeps its frame and stands upright in
// white; the others' copies show frame 1 turned like the star, in a dull red.
void AfterImage(CInstance* self, CInstance* other, Trail kind) {
    if (kind == Trail::Upright) {
        MakeTrailCopy(
            self, other, oTrailFx_BmAdd,
            {0, image_xscale(self), image_yscale(self), -1, make_colour_rgb(255, 255, 255)});
        return;
    }
    const Value copy = MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {angle(self), image_xscale(self), image_yscale(self), -1, make_colour_rgb(181, 74, 74)});
    frame(copy) = 1;
}

void LeaveIfOutside(CInstance* self, CInstance* other) {
    if (x(self) > room_width(self) + kMargin || x(self) < -kMargin ||
        y(self) > room_height(self) + kMargin || y(self) < -kMargin)
        instance_destroy(self, other);
}

bool Exists(CInstance* self, CInstance* other, const Value& what) {
    return static_cast<bool>(instance_exists(self, other, what));
}

// The values every star sets after the parent's create: harmless to strike, 10 damage.
void Untouchable(CInstance* self) {
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 10;
}

void FadeIn(CInstance* self) {
    if (image_alpha(self) < 1) image_alpha(self) += 0.05;
}

void StarTouchesPlayer(CInstance* self, CInstance* other) {
    Call(vtl_Script_playerHit, self, other);
}

void StarDraw(CInstance* self, CInstance* other) {
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
    DrawDebugMask(self, other, angle(self));
}

} // namespace

// ---- White star: aimed once, straight flight ----------------------------------------------

void vtl_Object_oWhiteStarAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    angle(self) = random(360);
    Untouchable(self);
    step(self) = 0;
    image_alpha(self) = 1;
    mask_index(self) = sprite_index(self);
}

void vtl_Object_oWhiteStarAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = image_yscale(self);
    angle(self) += 2;
    image_angle(self) = angle(self);
    step(self) += 1;
    if (step(self) == 1 && Exists(self, other, oPlayer))
        move_towards_point(self, other, x(oPlayer), y(oPlayer) - 16, 2);
    if (mod(step(self), 10) == 1) AfterImage(self, other, Trail::Upright);
    LeaveIfOutside(self, other);
}

void vtl_Object_oWhiteStarAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StarTouchesPlayer(self, other);
}

void vtl_Object_oWhiteStarAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StarDraw(self, other);
}

// ---- Blue star: circles the caster, then flies off -----------------------------------------

namespace {
constexpr double kOrbitTurn = 0.01, kOrbitWide = 54, kOrbitHigh = 50, kLaunchStep = 200,
                 kRoomCheckAfter = 300;
} // namespace

void vtl_Object_oBlueStarAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    angle(self) = random(360);
    Untouchable(self);
    fly(self) = 0;
    flyspd(self) = 4;
    step(self) = 0;
    image_alpha(self) = 0.1;
    mask_index(self) = sprite_index(self);
}

void vtl_Object_oBlueStarAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = image_yscale(self);
    FadeIn(self);
    const Value caster = parent(self);
    if (Exists(self, other, caster)) {
        if (fly(self) == 0) {
            orbit_angle(self) += kOrbitTurn;
            x(self) = x(caster) + kOrbitWide * cos(orbit_angle(self));
            y(self) = y(caster) - kOrbitHigh * sin(orbit_angle(self));
        }
    } else {
        instance_destroy(self, other);
    }
    image_angle(self) = angle(self);
    angle(self) += fly(self) == 0 ? 2 : 10;
    step(self) += 1;
    if (mod(step(self), 5) == 1) AfterImage(self, other, Trail::Turned);
    if (step(self) == kLaunchStep) {
        Call(vtl_Script_playSound, self, other, sndYellowMageAttack);
        fly(self) = 1;
        if (Exists(self, other, caster))
            hspeed(self) = facing(caster) * flyspd(self);
        else
            hspeed(self) = flyspd(self);
    }
    if (step(self) > kRoomCheckAfter) LeaveIfOutside(self, other);
}

void vtl_Object_oBlueStarAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StarTouchesPlayer(self, other);
}

void vtl_Object_oBlueStarAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StarDraw(self, other);
}

// ---- Red star: swings on a line through its white star -------------------------------------

void vtl_Object_oRedStarAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    dir_angle(self) = 0;
    centerX(self) = 0;
    centerY(self) = 0;
    if (Exists(self, other, oPlayer))
        dir_angle(self) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
    radius(self) = 32;
    turnspeed(self) = 20;
    angle(self) = random(360);
    Untouchable(self);
    step(self) = 0;
    image_alpha(self) = 0.1;
    mask_index(self) = sprite_index(self);
}

void vtl_Object_oRedStarAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value centre = parent(self);
    if (Exists(self, other, centre)) {
        centerX(self) = x(centre);
        centerY(self) = y(centre);
    } else {
        instance_destroy(self, other);
    }
    // The swing line's direction is `dir_angle` taken as radians.
    const Value s = step(self) / turnspeed(self);
    const Value type = my_type(self);
    if (type == 1 || type == 2) {
        const Value swing = type == 1 ? sin(s) : sin(s + kPi);
        x(self) = centerX(self) + radius(self) * swing * cos(dir_angle(self));
        y(self) = centerY(self) + radius(self) * swing * sin(dir_angle(self));
    }
    image_xscale(self) = image_yscale(self);
    FadeIn(self);
    image_angle(self) = angle(self);
    angle(self) += 2;
    step(self) += 1;
    if (mod(step(self), 5) == 1) AfterImage(self, other, Trail::Turned);
    LeaveIfOutside(self, other);
}

void vtl_Object_oRedStarAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StarTouchesPlayer(self, other);
}

void vtl_Object_oRedStarAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StarDraw(self, other);
}
