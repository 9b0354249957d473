// A waterfall: a translucent sheet of water drawn over its box, scrolling downward. At the
// simple graphics setting two sprite strips per 32-pixel row move by whole pixels; otherwise
// one textured quad scrolls its texture (the sprite has a texture page of its own, so the
// coordinates 0 to 1 cover just its image and wrap onto it).
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_alpha("image_alpha"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), step("step"), position("position"),
    graphic_settings("graphic_settings"), bbox_left("bbox_left"), bbox_right("bbox_right"),
    bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), x("x"), y("y");

constexpr int32_t kWhite = 16777215;
constexpr double kScroll = 0.01953125; // 5/256 of the texture per frame
constexpr int32_t kTriangleFan = 6;
constexpr double kSimpleSetting = 3;

void DrawStrips(CInstance* self, CInstance* other) {
    step(self) += 2;
    if (step(self) > 32) step(self) = 0;
    const Value sprite = sprite_index(self), frame = image_index(self), left = x(self),
                top = y(self), shift = step(self), xscale = image_xscale(self),
                alpha = image_alpha(self) * 0.25;
    const Value rows = ceil(image_yscale(self));
    for (Value i = 0; i < rows; i += 1) {
        draw_sprite_ext(self, other, sprite, frame, left, top + 32 * i + shift, xscale, 1, 0,
                        kWhite, alpha);
        draw_sprite_ext(self, other, sprite, frame, left, top + 32 * i + shift - 8, xscale, 1, 0,
                        kWhite, alpha);
    }
}

void DrawQuad(CInstance* self, CInstance* other) {
    texture_set_repeat(self, other, 1);
    draw_set_colour(self, other, kWhite);
    const Value texture = sprite_get_texture(self, other, sprite_index(self), 0);
    const Value l = bbox_left(self), r = bbox_right(self), t = bbox_top(self),
                b = bbox_bottom(self) + 1, v = position(self), alpha = image_alpha(self);
    draw_primitive_begin_texture(self, other, kTriangleFan, texture);
    draw_vertex_texture_colour(self, other, l, t, 0, -v, kWhite, alpha);
    draw_vertex_texture_colour(self, other, r, t, 1, -v, kWhite, alpha);
    draw_vertex_texture_colour(self, other, r, b, 1, 1 - v, kWhite, alpha);
    draw_vertex_texture_colour(self, other, l, b, 0, 1 - v, kWhite, alpha);
    draw_primitive_end(self, other);
    texture_set_repeat(self, other, 0);
    draw_set_alpha(self, other, 1);
}

} // namespace

void vtl_Object_oWaterfall_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.65;
    sprite_index(self) = waterfall1_spr;
    step(self) = 0;
    position(self) = 0;
}

void vtl_Object_oWaterfall_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (position(self) == 1) position(self) = 0;
    position(self) = Call(vtl_Script_approach, self, other, position(self), 1, kScroll);
}

void vtl_Object_oWaterfall_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (graphic_settings(global) == kSimpleSetting)
        DrawStrips(self, other);
    else
        DrawQuad(self, other);
}
