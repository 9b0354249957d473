// Still props of the cells and the garden. The floating debris (three objects, one code)
// picks a frame when it is made, wrapped to its sprite's frames, and rises 0.005 of a pixel
// a step for as long as the room lasts. The grave shows its second frame once progress flag
// 149 is 1, as the flag stood when the room started.
#include "vtl.h"

#include <cstdint>

using namespace vtl;

namespace {

const Var y("y"), type("type"), frame("frame"), image_index("image_index");

constexpr double kRise = 0.005; // pixels a step
constexpr int32_t kGraveFlag = 149;

void DebrisCreate(const char* entry, CInstance* self) {
    Event e(entry);
    type(self) = irandom(7);
}

void DebrisStep(const char* entry, CInstance* self) {
    Event e(entry);
    image_index(self) = type(self);
    y(self) -= kRise;
}

} // namespace

void vtl_Object_oCellsProp1_Create_0(CInstance* self, CInstance*) {
    DebrisCreate(__func__, self);
}
void vtl_Object_oCellsProp2_Create_0(CInstance* self, CInstance*) {
    DebrisCreate(__func__, self);
}
void vtl_Object_oCellsProp3_Create_0(CInstance* self, CInstance*) {
    DebrisCreate(__func__, self);
}

void vtl_Object_oCellsProp1_Step_0(CInstance* self, CInstance*) {
    DebrisStep(__func__, self);
}
void vtl_Object_oCellsProp2_Step_0(CInstance* self, CInstance*) {
    DebrisStep(__func__, self);
}
void vtl_Object_oCellsProp3_Step_0(CInstance* self, CInstance*) {
    DebrisStep(__func__, self);
}

void vtl_Object_oVazivuGrave_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    frame(self) = event[kGraveFlag] == 1 ? 1 : 0;
    image_index(self) = frame(self);
}

void vtl_Object_oVazivuGrave_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = frame(self);
}
