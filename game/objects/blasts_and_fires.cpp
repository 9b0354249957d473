// The two damage areas that explosions and fire bombs leave behind: the invisible blast of an
// explosion, which hurts for five steps, and a ground fire that burns for 500 steps, can be
// put out by the player's attacks and then fades. Both hurt through the damage-area parent's
// collisions (the player) and the enemy parent's (enemies); nothing hurts them.
//
// A fade that ends exactly on 0 lasts a step longer than exact arithmetic suggests: the
// runner holds `image_alpha` in single precision, so the eighth fading step leaves a tiny
// rounding remainder, which does not count as below 0.
#include "shaken_body.h"
#include "vtl.h"

#include <cfloat>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), alarm("alarm"), mask_index("mask_index"),
    sprite_index("sprite_index"), visible("visible"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha"), image_speed("image_speed"),
    image_index("image_index"), image_angle("image_angle"), image_blend("image_blend");
const Var dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    blast_scale("blast_scale"), step("step"), hit("hit"), shake_max("shake_max"), freeze("freeze"),
    parent("parent");
const Var sys_debug("sys_debug"), graphic_settings("graphic_settings");

constexpr double kTolerance = 1e-10;
constexpr double kWhite = 16777215;

// The blast: its life in steps and its damage unless its creator changes it.
constexpr double kBlastSteps = 5;
constexpr double kBlastDamage = 15;

// The fire: its damage while burning, its age when the fade starts, the fade per step and
// the graphics setting that leaves out its flame particles.
constexpr double kFireDamage = 2;
constexpr double kBurnSteps = 500;
constexpr double kFade = 0.1;
constexpr double kNoParticles = 3;
// A flame particle every 15 steps, from the first.
constexpr double kParticleEvery = 15;
// The cell a fire stands in, and the length of the ground probe below it.
constexpr double kCell = 16;
constexpr double kProbe = 32;

// Ground that will not hold a fire, tested in this order.
constexpr int32_t kNoFireGround[] = {oPlatform, oHalfSlopeL, oHalfSlopeR, oWater};

// Comparisons of the single-precision image variables: a difference within their rounding
// counts as none.
bool Below(const Value& value, double limit) {
    return value.Real() - limit < -FLT_EPSILON;
}

// Each area carries a light that follows it and fades by itself once the area is gone.
void Light(CInstance* self, CInstance* other) {
    const Value light = instance_create(self, other, 0, 0, parent_lightsource);
    parent(light) = id(self);
}

// Whether something of `object` touches the fire's vertical probe line.
bool Probe(CInstance* self, CInstance* other, int32_t object) {
    const Value line_x = x(self) + 8 * image_xscale(self);
    const Value found = collision_rectangle(self, other, line_x, y(self), line_x, y(self) + kProbe,
                                            object, false, false);
    return found.Int() >= 0;
}

} // namespace

void vtl_Object_oBombBlast_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    alarm(self)[0] = kBlastSteps;
    blast_scale(self) = 1;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kBlastDamage;
    mask_index(self) = sprite_index(self);
    visible(self) = sys_debug(global);
    Light(self, other);
}

// The creator's scale reaches the hit area from the first step on.
void vtl_Object_oBombBlast_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_xscale(self) = blast_scale(self);
    image_yscale(self) = blast_scale(self);
}

void vtl_Object_oBombBlast_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Seen only in debug drawing: the hit area at the blast's scale.
void vtl_Object_oBombBlast_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                    blast_scale(self), blast_scale(self), 0, kWhite, 0.7);
}

void vtl_Object_oFire_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hit(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kFireDamage;
    image_alpha(self) = 0.8;
    image_speed(self) = 0.2;
    mask_index(self) = sFireMask;
    step(self) = 0;
    Light(self, other);

    // About one fire in two burns the other way; the flipped sprite reaches left of x, so
    // the shift keeps it over the same cell.
    if (ceil(random(2)) == 1) {
        image_xscale(self) = -1;
        x(self) += kCell;
        y(self) += 4;
    }
    x(self) = floor(x(self) / kCell) * kCell;

    // Only solid ground that is neither a platform, a half slope nor water holds a fire.
    if (!Probe(self, other, oSolid)) {
        instance_destroy(self, other);
        return;
    }
    for (int32_t ground : kNoFireGround) {
        if (Probe(self, other, ground)) {
            instance_destroy(self, other);
            return;
        }
    }
}

void vtl_Object_oFire_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (!(graphic_settings(global) == kNoParticles) && mod(step(self), kParticleEvery) == 1) {
        const Value left = random(8);
        const Value right = random(8);
        instance_create(self, other, x(self) - left + right, y(self) + kProbe, oFireExtraFx);
    }
    if (step(self).Real() - kBurnSteps > kTolerance) {
        dmg(self) = 0;
        image_alpha(self) -= kFade;
    }
    if (Below(image_alpha(self), 0)) instance_destroy(self, other);
}

// The player's attack puts the fire out: harmless at once, fading from the next step. Later
// attacks change nothing.
void vtl_Object_oFire_Collision_4(CInstance* self, CInstance*) {
    Event e(__func__);
    if (hit(self) == 0) {
        dmg(self) = 0;
        step(self) = kBurnSteps;
        hit(self) = 1;
    }
}

void vtl_Object_oFire_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kWhite);
        const Value line_x = x(self) + 8 * image_xscale(self);
        draw_rectangle(self, other, line_x, y(self), line_x, y(self) + kProbe, true);
    }
}
