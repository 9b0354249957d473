// Shows the display name of the last key pressed at its position, in white (the colour stays
// set for whatever draws after it).
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), keyboard_key("keyboard_key"), str("str");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oTestInput_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_colour(self, other, kWhite);
    str(self) = Call(vtl_Script_buttToString, self, other, keyboard_key(self));
    draw_text(self, other, x(self), y(self), str(self));
}
