// A clutch of glowing eggs on a floor or hanging from a ceiling: a breakable prop that never
// moves, chooses its placement by itself once, pulses its glow and may drop a coin. Broken,
// it leaves a broken clutch (oPinaEggDead, an object without events) with its depth, alpha
// and flip.
#include "breakable_props.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), alarm("alarm"), sprite_index("sprite_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha");
const Var step("step"), rrdx("rrdx"), rrdy("rrdy"), freeze("freeze"), shake_max("shake_max");

constexpr double kAlpha = 0.75;
constexpr double kHang = 16; // down from the placed spot when it hangs from a ceiling

// A fresh spread of the glow's stretch: random(r) - random(r), first draw first.
Value Spread(double r) {
    const Value up = random(r);
    return up - random(r);
}

// One picture of the clutch at a newly shaken place (x rolled before y).
void DrawLayer(CInstance* self, CInstance* other, const Value& xscale, const Value& yscale,
               const Value& alpha) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    xscale, yscale, image_angle(self), image_blend(self), alpha);
}

} // namespace

void vtl_Object_oPinaEggProp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    alarm(self)[0] = 1;
    image_alpha(self) = kAlpha;
    step(self) = 0;
    rrdx(self) = Spread(0.8);
    rrdy(self) = Spread(0.3);
    breakable::SetProfile(self, oPinaEggProp);
}

// Once, before the first step and draw: with nothing solid right below, it hangs from the
// ceiling upside down.
void vtl_Object_oPinaEggProp_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (place_meeting(self, other, x(self), y(self) + 1, oSolid)) return;
    image_yscale(self) = -1;
    y(self) += kHang;
}

void vtl_Object_oPinaEggProp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) += 1;
    if (mod(step(self), 7) == 1) {
        rrdx(self) = Spread(0.3);
        rrdy(self) = Spread(0.3);
    }
}

// The clutch, then two additive glow layers stretched by the spreads.
void vtl_Object_oPinaEggProp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawLayer(self, other, image_xscale(self), image_yscale(self), image_alpha(self));
    draw_set_blend_mode(self, other, 1);
    DrawLayer(self, other, (rrdx(self) + 1) * image_xscale(self), image_yscale(self) + rrdy(self),
              image_alpha(self) - 0.41);
    DrawLayer(self, other, (0.5 * rrdx(self) + 1) * image_xscale(self),
              image_yscale(self) + 0.5 * rrdy(self), image_alpha(self) - 0.71);
    draw_set_blend_mode(self, other, 0);
}

void vtl_Object_oPinaEggProp_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value broken = instance_create(self, other, x(self), y(self), oPinaEggDead);
    sprite_index(broken) = sPinaEggBroken;
    depth(broken) = depth(self);
    image_alpha(broken) = image_alpha(self);
    image_yscale(broken) = image_yscale(self);
}
