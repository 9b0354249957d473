// The water splashes at the surface: oFxSplash where an actor goes in, oFxSplashAlt where it
// comes out. Both are effect children with the same create and step; the creator names
// itself in `parent` right after making the splash, and the splash sounds on its first step
// unless that instance is gone or is a coin.
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step"), parent("parent"), object_index("object_index"), image_speed("image_speed"),
    image_alpha("image_alpha");

void SplashCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    step(self) = 0;
    image_speed(self) = 0.3;
    image_alpha(self) = 0.95;
}

// The water sound belongs to the player: it plays once for every player there is.
void SplashStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_stepPhysicsSimple, self, other);
    step(self) += 1;
    if (step(self) == 1) {
        if (instance_exists(self, other, parent(self)) && object_index(parent(self)) != oMoney) {
            for (With w(self, other, oPlayer); w.Next();)
                Call(vtl_Script_playSound, self, other, sndWater);
        }
    }
}

} // namespace

void vtl_Object_oFxSplash_Create_0(CInstance* self, CInstance* other) {
    SplashCreate(__func__, self, other);
}
void vtl_Object_oFxSplashAlt_Create_0(CInstance* self, CInstance* other) {
    SplashCreate(__func__, self, other);
}

void vtl_Object_oFxSplash_Step_0(CInstance* self, CInstance* other) {
    SplashStep(__func__, self, other);
}
void vtl_Object_oFxSplashAlt_Step_0(CInstance* self, CInstance* other) {
    SplashStep(__func__, self, other);
}
