// Rudodoz's second skeleton: it carries the boss's three attack hit boxes as its bones and
// keeps itself at the boss's place while a boss exists. It never draws its bones and plays no
// animation of its own; should one end, it hands the drawing back to the boss and rests on
// the first keyframe of the attack wind-up.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), parent("parent"), bones("bones"), drawBones("drawBones"),
    skeletal_index("skeletal_index"), skeletal_speed("skeletal_speed");

// The bones, by index.
constexpr int32_t kBones[] = {oRudodozArmAttackL, oRudodozBodyAttack, oRudodozArmAttackR};
constexpr int32_t kBoneCount = 3;

} // namespace

void vtl_Object_oLubeSkel2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initSkeletal, self, other);
    for (int32_t n = kBoneCount - 1; n >= 0; --n) {
        bones(self)[n] = instance_create(self, other, x(self), y(self), kBones[n]);
        parent(bones(self)[n]) = id(self);
    }
    drawBones(self) = 0;
}

void vtl_Object_oLubeSkel2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (skeletal_index(self) != 0) Call(vtl_Script_updateSkeletal, self, other);
    if (static_cast<bool>(instance_exists(self, other, oRudodoz))) {
        x(self) = x(oRudodoz);
        y(self) = y(oRudodoz);
    }
}

// The end of an animation.
void vtl_Object_oLubeSkel2_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    drawBones(self) = 0;
    drawBones(oRudodoz) = 1;
    skeletal_speed(self) = 0;
    skeletal_index(self) = 0;
    Call(vtl_Script_setSkeletalAnimation, self, other, aRudodozAttackReady);
}
