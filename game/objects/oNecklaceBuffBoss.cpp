// The red aura of the necklace: the player's own figure drawn again over it in red, added to
// what lies behind and a little larger (by `rdmvalue`, drawn anew every ten steps, when it also
// leaves a reddish after-image of where it stood). The player makes it while the necklace is
// worn and its health is low and removes it otherwise; it removes itself during an ending or
// the staff roll.
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), facing("facing"), rdmvalue("rdmvalue"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle");

constexpr double kRed = 255;

} // namespace

void vtl_Object_oNecklaceBuffBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    sprite_index(self) = sNothing;
    facing(self) = 1;
    step(self) = 0;
    image_alpha(self) = 0.5;
}

// The after-image is made before the aura takes the player's place, so it shows the aura as it
// was drawn in the frame before.
void vtl_Object_oNecklaceBuffBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_buffEraser, self, other);
    step(self) += 1;
    if (mod(step(self), 10) == 1) {
        rdmvalue(self) = random(0.05);
        MakeTrailCopy(self, other, oTrailFx_BmAdd,
                      {0, image_xscale(self), image_yscale(self), 1, make_colour_rgb(181, 74, 74)});
    }
    if (instance_exists(self, other, oPlayer)) {
        image_speed(self) = image_speed(oPlayer);
        image_index(self) = image_index(oPlayer);
        facing(self) = facing(oPlayer);
        x(self) = x(oPlayer);
        y(self) = y(oPlayer);
        sprite_index(self) = sprite_index(oPlayer);
    }
}

// The extra size is added to the signed width, so the copy is wider than the player facing
// right and narrower facing left; always taller.
void vtl_Object_oNecklaceBuffBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self) + rdmvalue(self), image_yscale(self) + rdmvalue(self),
                    image_angle(self), kRed, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
