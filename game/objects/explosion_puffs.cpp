// Fire puffs thrown out by explosions: each flies off along `dir` at `spd` pixels a step,
// slows by 0.05 a step to a stop and shrinks by 0.015 a step until its scale is below 0,
// its animation looping meanwhile. A creator aims one by setting `dir` and `spd` right after
// making it; both are read every step. oFxB is drawn by the runner; oFxB_BmAdd is the same
// puff added twice to what is behind it. The dark burst that bombs and curses scatter is the
// same puff in its own sprite, its direction held in `burst_dir`. Their create and step are
// one code.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), dir("dir"), burst_dir("burst_dir"), spd("spd"),
    sprite_index("sprite_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_blend("image_blend");

constexpr double kBraking = 0.05; // speed lost per step, pixels per step
constexpr double kShrink = 0.015; // scale lost per step

void PuffCreate(const char* entry, CInstance* self, const Var& heading) {
    Event e(entry);
    image_speed(self) = 0.2;
    image_alpha(self) = 1;
    spd(self) = 1;
    heading(self) = random(360);
}

// Once the speed is 0 (within the epsilon) it stays there: a puff never flies backwards.
void PuffStep(const char* entry, CInstance* self, CInstance* other, const Var& heading) {
    Event e(entry);
    motion_set(self, other, heading(self), spd(self));
    if (spd(self) > 0) spd(self) -= kBraking;
    image_xscale(self) -= kShrink;
    image_yscale(self) = image_xscale(self);
    if (image_xscale(self) < 0) instance_destroy(self, other);
}

} // namespace

void vtl_Object_oFxB_Create_0(CInstance* self, CInstance*) {
    PuffCreate(__func__, self, dir);
}
void vtl_Object_oFxB_BmAdd_Create_0(CInstance* self, CInstance*) {
    PuffCreate(__func__, self, dir);
}
void vtl_Object_oFxDarkExplosion_Create_0(CInstance* self, CInstance*) {
    PuffCreate(__func__, self, burst_dir);
}

void vtl_Object_oFxB_Step_0(CInstance* self, CInstance* other) {
    PuffStep(__func__, self, other, dir);
}
void vtl_Object_oFxB_BmAdd_Step_0(CInstance* self, CInstance* other) {
    PuffStep(__func__, self, other, dir);
}
void vtl_Object_oFxDarkExplosion_Step_0(CInstance* self, CInstance* other) {
    PuffStep(__func__, self, other, burst_dir);
}

// The current frame, twice, added: twice as bright as the plain puff.
void vtl_Object_oFxB_BmAdd_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    for (int pass = 0; pass < 2; ++pass)
        draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                        image_yscale(self), image_angle(self), image_blend(self),
                        image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
