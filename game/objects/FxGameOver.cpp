// The backdrop of the death scene: black over the whole room behind the dying figure (which
// stands in front of it, at a smaller depth), with a red layer over the black in the frame it
// is made in and after its steps 4 to 6 and 10 to 12. It starts nothing and ends with the room.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_index("image_index"), image_speed("image_speed"), room_width("room_width"),
    room_height("room_height");
const Var step("step"), show_red("show_red");

constexpr double kWhite = 16777215;
constexpr double kRedAlpha = 0.85;
// The red layer toggles every third step from step 1 while the count is below this.
constexpr double kFlashesEnd = 15;

// One 32-pixel block scaled by the room's size from its origin: it covers the room.
void CoverRoom(CInstance* self, CInstance* other, int32_t sprite, double alpha) {
    draw_sprite_ext(self, other, sprite, image_index(self), 0, 0, room_width(self),
                    room_height(self), 0, kWhite, alpha);
}

} // namespace

void vtl_Object_FxGameOver_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    show_red(self) = 1;
    image_speed(self) = 0.2;
}

// Toggles at steps 1, 4, 7, 10 and 13; black alone from then on.
void vtl_Object_FxGameOver_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 3) == 1 && step(self) < kFlashesEnd)
        show_red(self) = show_red(self) == 1 ? 0 : 1;
}

void vtl_Object_FxGameOver_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CoverRoom(self, other, sBlackBlock, 1);
    if (show_red(self) == 1) CoverRoom(self, other, sprite235, kRedAlpha);
}
