// The talking characters' shared steps and looks (see talkers.h).
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    facing("facing"), type("type"), my_shader("my_shader"), current_pal("current_pal"),
    sprite_width("sprite_width"), sprite_xoffset("sprite_xoffset"), roll("roll");

// The talk box around the middle of the character's sprite: 24 to either side, from 32
// above its y to 36 below.
constexpr double kHalfWidth = 24, kAbove = 32, kBelow = 36;

// The one body of the drawing looks: the sprite (through a palette when one is given),
// then the sign when asked for.
void Draw(CInstance* self, CInstance* other, const Value& xscale, bool showSign,
          int32_t palette) {
    if (palette >= 0)
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), palette, current_pal(self), 1);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    xscale, 1, 0, image_blend(self), image_alpha(self));
    if (palette >= 0) Call(vtl_Script_pal_swap_reset, self, other);
    if (showSign) Call(vtl_Script_TalkSignDraw, self, other);
}

} // namespace

bool PlayerAsksToTalk(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return false;
    const Value cx = x(self) + sprite_width(self) * 0.5 - sprite_xoffset(self);
    if (!collision_rectangle(self, other, cx - kHalfWidth, y(self) - kAbove, cx + kHalfWidth,
                             y(self) + kBelow, oPlayer, true, true))
        return false;
    if (!Call(vtl_Script_checkUpPressed, self, other)) return false;
    if (Call(vtl_Script_isCutscene, self, other)) return false;
    return roll(oPlayer) == 0;
}

void UsePalette(CInstance* self) {
    my_shader(self) = kTalkerShader;
    current_pal(self) = 0;
}

void FacePlayer(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    // Greater beyond the game's tolerance of 1e-10.
    image_xscale(self) = x(oPlayer).Real() - x(self).Real() > 1e-10 ? 1 : -1;
}

void FollowLighting(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
}

void DrawTalkerPlain(CInstance* self, CInstance* other) {
    Draw(self, other, image_xscale(self), true, -1);
}

void DrawTalkerInPalette(CInstance* self, CInstance* other, int32_t palette) {
    Draw(self, other, image_xscale(self), true, palette);
}

void DrawTalkerSignWhile(CInstance* self, CInstance* other, bool showSign, int32_t palette) {
    Draw(self, other, image_xscale(self), showSign, palette);
}

void DrawTalkerByFacing(CInstance* self, CInstance* other, bool showSign) {
    Draw(self, other, facing(self), showSign, -1);
}

void DrawTalkerHidden(CInstance*, CInstance*) {}
