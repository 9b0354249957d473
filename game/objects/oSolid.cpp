// The collision objects every room is built from: solid blocks (oSolid), one-way platforms
// (oPlatform) and the slopes under oSolid. They only carry a footstep material (and, under
// oSolid, a slope angle) and show themselves in debug mode; the movement scripts make them
// solid, one-way or sloped by querying them. The ghost slopes (one-way slopes under
// oPlatform) and oSlope itself have no events of their own and run these parents' Create
// and Step.
#include "vtl.h"

using namespace vtl;

namespace {

const Var footstep_sfx("footstep_sfx"), slope_angle("slope_angle"), area_name("area_name"),
    area7_name("area7_name"), sys_debug("sys_debug"), image_alpha("image_alpha"),
    visible("visible");

// The slopes: the surface angle in degrees of each member, positive when the surface falls
// toward +x. The members' sprites (one pixel per pixel, or one per two for the half slopes)
// give the shape; the ghost slopes use the same sprites under oPlatform and have no angle.
enum Slope { kHalfSlopeL, kHalfSlopeR, kSlopeL, kSlopeR };
constexpr double kSlopeAngle[] = {22.5, -22.5, 45, -45};

// A slope's Create stands in for oSolid's (it does not call it).
void SlopeCreate(CInstance* self, Slope slope) {
    slope_angle(self) = kSlopeAngle[slope];
    footstep_sfx(self) = "stone";
}

// The Step of oSolid and oPlatform, and of every child that keeps it: the paint gallery's
// blocks all sound like wood, and collision objects are drawn only in debug mode 1.
void TerrainStep(CInstance* self) {
    if (Value(area_name(global)) == Value(area7_name(global))) footstep_sfx(self) = "wood";
    if (sys_debug(global) == 1) {
        image_alpha(self) = 0.9;
        visible(self) = 1;
    } else {
        visible(self) = 0;
    }
}

} // namespace

void vtl_Object_oSolid_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    footstep_sfx(self) = "stone";
    slope_angle(self) = 0;
}

void vtl_Object_oSolid_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    TerrainStep(self);
}

void vtl_Object_oPlatform_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    footstep_sfx(self) = "stone";
}

void vtl_Object_oPlatform_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    TerrainStep(self);
}

void vtl_Object_oHalfSlopeL_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    SlopeCreate(self, kHalfSlopeL);
}

void vtl_Object_oHalfSlopeR_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    SlopeCreate(self, kHalfSlopeR);
}

void vtl_Object_oSlopeL_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    SlopeCreate(self, kSlopeL);
}

void vtl_Object_oSlopeR_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    SlopeCreate(self, kSlopeR);
}
