// What draws over the whole room rather than at a point: the white flash that fades out over
// ten steps (oFxFlash), the flash whose fade its creator sets (oModularFlash: `type`
// "decreasing" or "increasing", `add` alpha per step, `xt` 1 for additive light), the tint
// that no room places (oFilterFX) and the shade of the room with the slanting shaft of light
// (oVazivuFilter). All of them draw in room coordinates, whatever their position; the flashes
// go once their alpha is 0 or below, the rest stay until the room ends.
#include "room_flashes.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_alpha("image_alpha"),
    image_angle("image_angle"), room_width("room_width"), room_height("room_height");
const Var type("type"), add("add"), xt("xt"), clr("clr");

constexpr double kWhite = 16777215;

// The instance's sprite stretched over the room from its top-left corner, white, at its alpha
// (the draw clamps an alpha above 1).
void DrawOverRoom(CInstance* self, CInstance* other) {
    draw_sprite_stretched_ext(self, other, sprite_index(self), 0, 0, 0, room_width(self),
                              room_height(self), kWhite, image_alpha(self));
}

void FadeOrGo(CInstance* self, CInstance* other) {
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

} // namespace

// Drawn at its created alpha in the frame it is made in, then 0.1 fainter each step; the
// stored alpha of a flash made at 1 reaches 0 in its tenth step.
void vtl_Object_oFxFlash_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) -= 0.1;
    FadeOrGo(self, other);
}

void vtl_Object_oFxFlash_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawOverRoom(self, other);
}

Value CreateRoomFlash(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y,
                      double alpha, const char* kind) {
    const Value flash = instance_create(self, other, at_x, at_y, oModularFlash);
    add(flash) = 0.02;
    xt(flash) = 1;
    image_alpha(flash) = alpha;
    type(flash) = kind;
    return flash;
}

// Its creators set `add`, `xt`, the alpha and, for a flash that brightens, `type` right after.
void vtl_Object_oModularFlash_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    type(self) = "decreasing";
}

// Any `type` other than the two leaves the alpha as it is: such a flash stays.
void vtl_Object_oModularFlash_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (type(self) == Value("decreasing"))
        image_alpha(self) -= add(self);
    else if (type(self) == Value("increasing"))
        image_alpha(self) += add(self);
    FadeOrGo(self, other);
}

void vtl_Object_oModularFlash_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (xt(self) == 1) draw_set_blend_mode(self, other, 1);
    DrawOverRoom(self, other);
    draw_set_blend_mode(self, other, 0);
}

void vtl_Object_oFilterFX_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.5;
}

// The 32-pixel sprite scaled by the room's size: it covers the room many times over.
void vtl_Object_oFilterFX_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), room_width(self),
                    room_height(self), -image_angle(self), kWhite, image_alpha(self));
}

// A faint shade over the room's first two screens except a band that widens from 128 pixels
// at the top (x 16 to 144) to 180 at the bottom (x 160 to 340), and a thin wedge at the top
// left corner.
void vtl_Object_oVazivuFilter_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    clr(self) = make_colour_rgb(33, 36, 39);
    draw_set_alpha(self, other, 0.075);
    draw_set_colour(self, other, clr(self));
    draw_triangle(self, other, 16, 0, 0, 240, 160, 240, false);
    draw_triangle(self, other, 144, 0, 340, 0, 340, 240, false);
    draw_rectangle(self, other, 340, 0, 700, 240, false);
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, 1);
    texture_set_interpolation(self, other, false);
}
