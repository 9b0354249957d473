// A third frame of the title picture at full opacity. The object is invisible, so this
// draws only once something makes the instance visible.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oTitleScreenFx3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 2, x(self), y(self), 1, 1, 0, kWhite, 1);
}
