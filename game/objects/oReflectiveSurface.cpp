// The room's reflective surface: it holds the render target on which the main controller
// mirrors the scene above each water body after drawing. It draws nothing itself; its draw
// end asks for the mirrored images to be redrawn (a pause clears that request).
#include "vtl.h"

using namespace vtl;

namespace {

const Var reflect("reflect"), draw_update("draw_update"), room_width("room_width"),
    room_height("room_height");

} // namespace

void vtl_Object_oReflectiveSurface_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    reflect(self) = surface_create(self, other, room_width(self), room_height(self));
    draw_update(self) = 1;
}

void vtl_Object_oReflectiveSurface_Draw_0(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oReflectiveSurface_Draw_73(CInstance* self, CInstance*) {
    Event e(__func__);
    draw_update(self) = 1;
}

void vtl_Object_oReflectiveSurface_Draw_76(CInstance*, CInstance*) {
    Event e(__func__);
}
