// The rings: a ring springs open (or closes) fast, then keeps changing slowly while it fades,
// drawn added to what lies behind it with smooth filtering. A charge before an attack (white
// or purple), the dash ready again (a ring that closes), the very large ring of the second
// ending and the slow pulse of switches and crest fragments. Creators only make a ring at a
// point; a ring's centre is 8 pixels right of and below that point unless its row says not.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), powah("powah"), sprite_index("sprite_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle");

constexpr double kWhite = 16777215;
constexpr double kSlowChange = 0.005; // width change per step once the ring has opened
constexpr double kOpened = 0.9;       // the width past which a ring slows down

// How a ring's width changes each step.
enum class Course {
    Opens,  // by `powah`, which drops to the slow change once the width passes 0.9
    Closes, // the same, narrowing, until the width falls below 0.9
    Pulses, // by the slow change from the start; the height follows one step late
};

// Field order: moved by (8, 8) at creation; width and height at creation (0: the resource's
// 1 kept); `powah` at creation (0: none); alpha at creation; alpha lost per step; course;
// drawn a second time at half alpha with normal blending. One row per member, in the order
// of the entries below.
struct Ring {
    bool offset;
    double scale;
    double powah;
    double alpha;
    double fade;
    Course course;
    bool secondPass;
};
enum Member { kCharge, kPurple, kReversed, kVeryBig, kOrb };
constexpr Ring kRings[] = {
    {true, 0.5, 0.05, 0.5, 0.02, Course::Opens, false},   // chargefxring
    {true, 0.5, 0.05, 0.5, 0.02, Course::Opens, false},   // purplechargefxring
    {true, 1.25, 0.05, 0.5, 0.02, Course::Closes, true},  // reversed_chargefxring
    {false, 0, 0.01, 0.5, 0.01, Course::Opens, false},    // oVeryBigRingFx
    {true, 0.5, 0, 0.5, 0.01, Course::Pulses, false},     // oOrbFxRing
};

void RingCreate(const char* entry, CInstance* self, Member member) {
    Event e(entry);
    const Ring& ring = kRings[member];
    if (ring.offset) {
        x(self) += 8;
        y(self) += 8;
    }
    if (ring.scale != 0) {
        image_xscale(self) = ring.scale;
        image_yscale(self) = image_xscale(self);
    }
    if (ring.powah != 0) powah(self) = ring.powah;
    image_alpha(self) = ring.alpha;
}

void SlowDown(CInstance* self, CInstance* other) {
    powah(self) = Call(vtl_Script_approach, self, other, powah(self), kSlowChange, 0.1);
}

// The ring fades first and is marked for removal once its stored alpha is below 0; the rest
// of the step still runs.
void RingStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Ring& ring = kRings[member];
    if (ring.course == Course::Pulses) image_yscale(self) = image_xscale(self);
    image_alpha(self) -= ring.fade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    switch (ring.course) {
    case Course::Opens:
        image_xscale(self) += powah(self);
        if (image_xscale(self) > kOpened) SlowDown(self, other);
        image_yscale(self) = image_xscale(self);
        break;
    case Course::Closes:
        image_xscale(self) -= powah(self);
        image_yscale(self) = image_xscale(self);
        if (image_xscale(self) < kOpened) SlowDown(self, other);
        break;
    case Course::Pulses:
        image_xscale(self) += kSlowChange;
        break;
    }
}

void RingDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    if (kRings[member].secondPass)
        draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                        image_yscale(self), image_angle(self), kWhite, image_alpha(self) * 0.5);
    texture_set_interpolation(self, other, 0);
}

} // namespace

void vtl_Object_chargefxring_Create_0(CInstance* self, CInstance*) {
    RingCreate(__func__, self, kCharge);
}
void vtl_Object_purplechargefxring_Create_0(CInstance* self, CInstance*) {
    RingCreate(__func__, self, kPurple);
}
void vtl_Object_reversed_chargefxring_Create_0(CInstance* self, CInstance*) {
    RingCreate(__func__, self, kReversed);
}
void vtl_Object_oVeryBigRingFx_Create_0(CInstance* self, CInstance*) {
    RingCreate(__func__, self, kVeryBig);
}
void vtl_Object_oOrbFxRing_Create_0(CInstance* self, CInstance*) {
    RingCreate(__func__, self, kOrb);
}

void vtl_Object_chargefxring_Step_0(CInstance* self, CInstance* other) {
    RingStep(__func__, self, other, kCharge);
}
void vtl_Object_purplechargefxring_Step_0(CInstance* self, CInstance* other) {
    RingStep(__func__, self, other, kPurple);
}
void vtl_Object_reversed_chargefxring_Step_0(CInstance* self, CInstance* other) {
    RingStep(__func__, self, other, kReversed);
}
void vtl_Object_oVeryBigRingFx_Step_0(CInstance* self, CInstance* other) {
    RingStep(__func__, self, other, kVeryBig);
}
void vtl_Object_oOrbFxRing_Step_0(CInstance* self, CInstance* other) {
    RingStep(__func__, self, other, kOrb);
}

void vtl_Object_chargefxring_Draw_0(CInstance* self, CInstance* other) {
    RingDraw(__func__, self, other, kCharge);
}
void vtl_Object_purplechargefxring_Draw_0(CInstance* self, CInstance* other) {
    RingDraw(__func__, self, other, kPurple);
}
void vtl_Object_reversed_chargefxring_Draw_0(CInstance* self, CInstance* other) {
    RingDraw(__func__, self, other, kReversed);
}
void vtl_Object_oVeryBigRingFx_Draw_0(CInstance* self, CInstance* other) {
    RingDraw(__func__, self, other, kVeryBig);
}
void vtl_Object_oOrbFxRing_Draw_0(CInstance* self, CInstance* other) {
    RingDraw(__func__, self, other, kOrb);
}
