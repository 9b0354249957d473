// The shopkeeper: a palette-swapped talking character whose idle animation rests on its
// last frame before it starts over; her conversation opens the shop.
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_index("image_index"), image_speed("image_speed"), talking("talking");

constexpr double kSpeed = 0.15;
// On the last of the 13 frames of sShopNPC the animation all but stops (up to 200 steps).
constexpr double kRestingFrame = 13, kRestingSpeed = 0.005;

} // namespace

void vtl_Object_oShopNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    UsePalette(self);
    talking(self) = 0;
    image_speed(self) = kSpeed;
}

// She does not turn to the player: she keeps the facing the talk gave her.
void vtl_Object_oShopNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    image_speed(self) = ceil(image_index(self)) == kRestingFrame ? kRestingSpeed : kSpeed;
    Call(vtl_Script_shop_npc, self, other);
}

void vtl_Object_oShopNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerInPalette(self, other, shopkeeper_palettes);
}
