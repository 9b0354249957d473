// The area-gated blocks of the forest junction room, which counts as the forest or as the
// winter forest depending on where the player came from: each block vanishes (no mask, not
// drawn) while the room counts as its area and stands as a solid otherwise, re-deciding
// every frame.
#include "vtl.h"

using namespace vtl;

namespace {

const Var area_name("area_name"), area1_name("area1_name"), area9_name("area9_name"),
    visible("visible"), mask_index("mask_index"), sprite_index("sprite_index"), x("x"), y("y");

// The members: the global holding the name of the area in which the block is absent.
struct GatedBlock {
    const Var& openIn;
};
enum Member { kCieleDoor, kCieleDoor2 };
const GatedBlock kGatedBlocks[] = {{area1_name}, {area9_name}};

void GatedStep(CInstance* self, Member member) {
    if (Value(area_name(global)) == Value(kGatedBlocks[member].openIn(global))) {
        visible(self) = 0;
        mask_index(self) = sNothing;
    } else {
        visible(self) = 1;
        mask_index(self) = sprite_index(self);
    }
}

void GatedDraw(CInstance* self, CInstance* other) {
    draw_sprite(self, other, sprite_index(self), -1, x(self), y(self));
}

} // namespace

void vtl_Object_oCieleDoor_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}

void vtl_Object_oCieleDoor_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    GatedStep(self, kCieleDoor);
}

void vtl_Object_oCieleDoor_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GatedDraw(self, other);
}

void vtl_Object_oCieleDoor2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}

void vtl_Object_oCieleDoor2_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    GatedStep(self, kCieleDoor2);
}

void vtl_Object_oCieleDoor2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GatedDraw(self, other);
}
