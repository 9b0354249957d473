// The one-shot children of the effect parent: a hit spark, the dark spark of the ending, a
// small explosion, an arrow's ricochet, the coin and gold glints and the crystal glint. Each
// runs the parent's create and then changes a few values of its own; everything else (step,
// removal, and the draw of all but the two sparks) is the parent's.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), facing("facing"), x_vel("x_vel"), y_vel("y_vel"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    room_width("room_width"), room_height("room_height");

// What a child changes after the parent's create, applied in this order: a place anywhere in
// the room (x drawn first), `facing` (0: the parent's 1 stays), the animation speed, and a
// drift of -1 to 1 pixels per step on each axis (x drawn first).
struct OneShot {
    bool scatter;
    double facing;
    double speed; // image_index advance per step
    bool drift;
};

// One row per child, in the order of the create entries below.
enum Child { kHit, kHitEnding, kExplosion1, kRicochet, kMoney, kGolden, kCrystalSparkle };
constexpr OneShot kChildren[] = {
    {false, 0, 0.45, false},  // oFxHit
    {false, -1, 0.09, false}, // oFxHitEnding: mirrored, slow
    {false, 0, 0.2, true},    // oFxExplosion1: drifts
    {false, 0, 0.45, false},  // oFxRicochet
    {false, 0, 0.4, false},   // oFxMoney
    {false, 0, 0.4, false},   // oFxGolden
    {true, 0, 0.2, false},    // oFxCrystalSparkle: anywhere in the room
};

void OneShotCreate(const char* entry, CInstance* self, CInstance* other, Child child) {
    Event e(entry);
    const OneShot& fx = kChildren[child];
    event_inherited(self, other);
    if (fx.scatter) {
        x(self) = random(room_width(self));
        y(self) = random(room_height(self));
    }
    if (fx.facing != 0) facing(self) = fx.facing;
    image_speed(self) = fx.speed;
    if (fx.drift) {
        x_vel(self) = random(2) - 1;
        y_vel(self) = random(2) - 1;
    }
}

// The sparks are drawn twice at half alpha, mirrored by `facing`: the hit spark once normally
// and once added to what is behind it, the ending's spark added twice. The blend mode is
// normal again when the draw ends.
void TwoPassDraw(const char* entry, CInstance* self, CInstance* other, bool firstAdded) {
    Event e(entry);
    image_xscale(self) = facing(self);
    if (firstAdded) draw_set_blend_mode(self, other, 1);
    for (int pass = 0; pass < 2; ++pass) {
        draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                        image_xscale(self), image_yscale(self), 0, 16777215,
                        image_alpha(self) * 0.5);
        if (pass == 0 && !firstAdded) draw_set_blend_mode(self, other, 1);
    }
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_oFxHit_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kHit);
}
void vtl_Object_oFxHitEnding_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kHitEnding);
}
void vtl_Object_oFxExplosion1_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kExplosion1);
}
void vtl_Object_oFxRicochet_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kRicochet);
}
void vtl_Object_oFxMoney_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kMoney);
}
void vtl_Object_oFxGolden_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kGolden);
}
void vtl_Object_oFxCrystalSparkle_Create_0(CInstance* self, CInstance* other) {
    OneShotCreate(__func__, self, other, kCrystalSparkle);
}

void vtl_Object_oFxHit_Draw_0(CInstance* self, CInstance* other) {
    TwoPassDraw(__func__, self, other, false);
}
void vtl_Object_oFxHitEnding_Draw_0(CInstance* self, CInstance* other) {
    TwoPassDraw(__func__, self, other, true);
}
