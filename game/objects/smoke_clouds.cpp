// Puffs of smoke and the one controller that draws them. A puff (oSmokeCloud drifting slowly
// in a random direction, oSmokeCloud2 usually aimed by its creator) is invisible: it only
// grows from a point to full size in ten steps, plays its ten frames once and holds the last,
// and fades by 0.002 a step from the alpha it was given until it is below 0. The first puff in
// a room makes the controller, which draws every puff in one additive, filtered pass, each a
// few times at growing scales for a soft rim.
#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), decrease_rate("decrease_rate"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle");

constexpr double kFade = 0.002;  // alpha per step
constexpr double kGrowth = 0.1;  // scale per step, up to 1
constexpr double kLastFrame = 9; // held once the animation has played
constexpr double kWhite = 16777215;

// Field order: whether the puff keeps its fade in its own `decrease_rate` (else it fades by
// the constant). One row per puff, in the order of the entries below.
struct Puff {
    bool ownRate;
};
enum Kind { kCloud, kCloud2 };
constexpr Puff kPuffs[] = {
    {true},  // oSmokeCloud
    {false}, // oSmokeCloud2
};

void PuffCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (!instance_exists(self, other, oSmokeCloudController))
        instance_create(self, other, 0, 0, oSmokeCloudController);
    const Value speed = random(0.1);
    const Value direction = random(360);
    motion_set(self, other, direction, speed);
    image_angle(self) = ceil(random(360));
    step(self) = 0;
    if (kPuffs[kind].ownRate) decrease_rate(self) = kFade;
    image_speed(self) = 0.2;
    image_xscale(self) = 0;
}

void PuffStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    step(self) += 1;
    if (kPuffs[kind].ownRate)
        image_alpha(self) -= decrease_rate(self);
    else
        image_alpha(self) -= kFade;
    if (image_xscale(self) < 1) image_xscale(self) += kGrowth;
    image_yscale(self) = image_xscale(self);
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void PuffAnimationEnd(const char* entry, CInstance* self) {
    Event e(entry);
    image_index(self) = kLastFrame;
}

// The puff that is self now, once per scale, at its floored position; every copy has alpha
// `alpha`, so the copies add up to the puff's own alpha.
void DrawCopies(CInstance* self, CInstance* other, std::initializer_list<double> scales,
                const Value& alpha) {
    for (double scale : scales)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), floor(x(self)),
                        floor(y(self)), image_xscale(self) * scale, image_yscale(self) * scale,
                        image_angle(self), kWhite, alpha);
}

} // namespace

void vtl_Object_oSmokeCloud_Create_0(CInstance* self, CInstance* other) {
    PuffCreate(__func__, self, other, kCloud);
}
void vtl_Object_oSmokeCloud2_Create_0(CInstance* self, CInstance* other) {
    PuffCreate(__func__, self, other, kCloud2);
}

void vtl_Object_oSmokeCloud_Step_0(CInstance* self, CInstance* other) {
    PuffStep(__func__, self, other, kCloud);
}
void vtl_Object_oSmokeCloud2_Step_0(CInstance* self, CInstance* other) {
    PuffStep(__func__, self, other, kCloud2);
}

void vtl_Object_oSmokeCloud_Other_7(CInstance* self, CInstance*) {
    PuffAnimationEnd(__func__, self);
}
void vtl_Object_oSmokeCloud2_Other_7(CInstance* self, CInstance*) {
    PuffAnimationEnd(__func__, self);
}

// One controller is enough: of two, the one that counts first leaves. Instances already
// destroyed are not counted.
void vtl_Object_oSmokeCloudController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oSmokeCloudController) > 1) instance_destroy(self, other);
}

// The aimed puffs first, twice at half alpha; then the drifting ones three times at a third.
// Blending and filtering are back to normal when the draw ends, puffs or none.
void vtl_Object_oSmokeCloudController_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    for (With w(self, other, oSmokeCloud2); w.Next();)
        DrawCopies(self, other, {1, 1.1}, image_alpha(self) * 0.5);
    for (With w(self, other, oSmokeCloud); w.Next();)
        DrawCopies(self, other, {1, 1.1, 1.2}, image_alpha(self) / 3);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}
