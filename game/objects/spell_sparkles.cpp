// The short additive sparkles that mark spells: the witches' and their bolts' purple ones
// (PurpleGirlAtkFx), the leaf shield's white ones (WhiteSpellFx) and the rising ones the
// summoning witch scatters where her spell lands (PurpleGirlAtkFx2). A sparkle starts at half
// alpha in a random orientation, shrinks slightly and fades by 0.02 a step until its alpha is
// below 0; the purple ones also go once they are more than 8 pixels outside the room.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), room_width("room_width"),
    room_height("room_height");
const Var step("step");

constexpr double kWhite = 16777215;

// One row per sparkle; fields in this order: whether it takes the second purple sprite with
// one chance in three at creation, whether it rises a pixel a step, and whether it leaves
// once outside the room.
struct Sparkle {
    bool secondSprite;
    bool rises;
    bool roomCheck;
};

enum Kind { kPurpleSpell, kWhiteSpell, kRisingSpell };
constexpr Sparkle kSparkles[] = {
    {false, false, true},  // PurpleGirlAtkFx
    {false, false, false}, // WhiteSpellFx
    {true, true, true},    // PurpleGirlAtkFx2
};

void SparkleCreate(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    image_angle(self) = random(360);
    image_index(self) = irandom(1);
    image_alpha(self) = 0.5;
    image_speed(self) = 0.1;
    step(self) = 0;
    if (kSparkles[kind].secondSprite && irandom(2) == 1) sprite_index(self) = sPurpleGirlSpell2;
}

void SparkleStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Sparkle& sparkle = kSparkles[kind];
    image_yscale(self) -= 0.01;
    image_xscale(self) = image_yscale(self);
    step(self) += 1;
    if (sparkle.rises) y(self) -= 1;
    image_alpha(self) -= 0.02;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    if (sparkle.roomCheck) {
        if (x(self) > room_width(self) + 8 || x(self) < -8 || y(self) > room_height(self) + 8 ||
            y(self) < -8)
            instance_destroy(self, other);
    }
}

} // namespace

void DrawAdded(CInstance* self, CInstance* other, double below, bool smooth) {
    if (smooth) texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self) + below,
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    if (smooth) texture_set_interpolation(self, other, 0);
}

void vtl_Object_PurpleGirlAtkFx_Create_0(CInstance* self, CInstance*) {
    SparkleCreate(__func__, self, kPurpleSpell);
}
void vtl_Object_WhiteSpellFx_Create_0(CInstance* self, CInstance*) {
    SparkleCreate(__func__, self, kWhiteSpell);
}
void vtl_Object_PurpleGirlAtkFx2_Create_0(CInstance* self, CInstance*) {
    SparkleCreate(__func__, self, kRisingSpell);
}

void vtl_Object_PurpleGirlAtkFx_Step_0(CInstance* self, CInstance* other) {
    SparkleStep(__func__, self, other, kPurpleSpell);
}
void vtl_Object_WhiteSpellFx_Step_0(CInstance* self, CInstance* other) {
    SparkleStep(__func__, self, other, kWhiteSpell);
}
void vtl_Object_PurpleGirlAtkFx2_Step_0(CInstance* self, CInstance* other) {
    SparkleStep(__func__, self, other, kRisingSpell);
}

void vtl_Object_PurpleGirlAtkFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
void vtl_Object_WhiteSpellFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
void vtl_Object_PurpleGirlAtkFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
