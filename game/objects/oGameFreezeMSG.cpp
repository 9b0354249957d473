// The freeze notice after a save or a pickup: it holds the world still, grows into view,
// waits to be acknowledged with confirm or cancel, then lets the world run and shrinks out.
// The controller's menu drawing draws it; its own draw event draws nothing.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_alpha("image_alpha"), image_index("image_index"), yscale("yscale"),
    step("step"), byebye("byebye");

constexpr int32_t kOpenFrom = 15; // presses are ignored until the step after this one

// The notice's tweens: opacity first, then the height of its box.
struct Tween {
    double from, to, steps;
    const char* curve;
    int32_t setter;
};
const Tween kOpening[] = {{1, 0.5, 15, "linear", tweenAlpha}, {1.75, 1, 30, "elastic", tweenScaleY2}};
const Tween kClosing[] = {{1, -1, 15, "linear", tweenAlpha}, {1, 1.5, 30, "elastic", tweenScaleY2}};

void Start(CInstance* self, CInstance* other, const Tween (&tweens)[2]) {
    for (const Tween& t : tweens)
        Call(vtl_Script_createTween, self, other, t.from, t.to, t.steps, t.curve, t.setter, -1, 1);
}

bool Pressed(CInstance* self, CInstance* other) {
    if (Call(vtl_Script_checkCancelPressed, self, other)) return true;
    return static_cast<bool>(Call(vtl_Script_checkConfirmPressed, self, other));
}

} // namespace

void vtl_Object_oGameFreezeMSG_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0;
    image_index(self) = 0;
    yscale(self) = 0;
    step(self) = 0;
    byebye(self) = 0;
}

void vtl_Object_oGameFreezeMSG_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) {
        show_debug_message(self, other, "pauseGeneric()");
        Call(vtl_Script_pauseGeneric, self, other);
    }
    if (step(self) == 2) Start(self, other, kOpening);
    if (step(self) > kOpenFrom && Pressed(self, other) && byebye(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndUIclose);
        Start(self, other, kClosing);
        Call(vtl_Script_unpauseGeneric, self, other);
        byebye(self) = 1;
    }
    if (image_alpha(self) < 0) {
        if (byebye(self) == 0) {
            image_alpha(self) = 0;
        } else {
            instance_destroy(self, other);
        }
    }
}

void vtl_Object_oGameFreezeMSG_Draw_0(CInstance*, CInstance*) {
    Event e(__func__);
}
