// The after-images (oTrailFx_BmAdd added to what lies behind, oTrailFx drawn as the blend mode
// in force leaves it): one still copy of a creator's figure in a colour of its choosing. The
// creator sets every drawing variable right after making it (trail_copies.h); the copy never
// reads its creator again. It is invisible in the frame it is made, takes `depthh` as its
// depth and shows itself in its first step, and fades by 0.05 a step until the step that
// finds its alpha at or below 0 removes it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), depth("depth"), visible("visible"),
    image_alpha("image_alpha"), sprite("sprite"), frame("frame"), angle("angle"), xscale("xscale"),
    yscale("yscale"), depthh("depthh"), clr("clr");

// Field order: whether the copy is added to what lies behind it (else the blend mode in force
// stays). One row per member, in the order of the entries below.
struct AfterImage {
    bool added;
};
enum Member { kAdded, kPlain };
constexpr AfterImage kAfterImages[] = {
    {true},  // oTrailFx_BmAdd
    {false}, // oTrailFx
};

void AfterImageCreate(const char* entry, CInstance* self) {
    Event e(entry);
    step(self) = 0;
    image_alpha(self) = 1;
}

void AfterImageStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (step(self) == 0) depth(self) = depthh(self);
    step(self) += 1;
    if (step(self) == 1) visible(self) = 1;
    if (image_alpha(self) > 0)
        image_alpha(self) -= 0.05;
    else
        instance_destroy(self, other);
}

void AfterImageDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const bool added = kAfterImages[member].added;
    if (added) draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite(self), frame(self), x(self), y(self), xscale(self),
                    yscale(self), angle(self), clr(self), image_alpha(self));
    if (added) draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_oTrailFx_BmAdd_Create_0(CInstance* self, CInstance*) {
    AfterImageCreate(__func__, self);
}
void vtl_Object_oTrailFx_Create_0(CInstance* self, CInstance*) {
    AfterImageCreate(__func__, self);
}

void vtl_Object_oTrailFx_BmAdd_Step_0(CInstance* self, CInstance* other) {
    AfterImageStep(__func__, self, other);
}
void vtl_Object_oTrailFx_Step_0(CInstance* self, CInstance* other) {
    AfterImageStep(__func__, self, other);
}

void vtl_Object_oTrailFx_BmAdd_Draw_0(CInstance* self, CInstance* other) {
    AfterImageDraw(__func__, self, other, kAdded);
}
void vtl_Object_oTrailFx_Draw_0(CInstance* self, CInstance* other) {
    AfterImageDraw(__func__, self, other, kPlain);
}
