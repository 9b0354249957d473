// The screen fades: a black block stretched over the whole room at the overlay's own
// image_alpha. The fade-outs start black and clear the picture; the fade-ins start clear
// and darken it. They differ only in the start, the change per step and when they go;
// the eternal fade-in stays, fully black once its alpha passes 1, until its room ends.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_alpha("image_alpha"), sprite_index("sprite_index"), room_width("room_width"),
    room_height("room_height");

constexpr double kWhite = 16777215; // no tint: the block keeps its black

// When a fade goes: once its alpha is used up; once it has passed 1; never.
enum class Ends { Cleared, Covered, Never };

// Field order: image_alpha at creation, change per step, when it goes.
struct Fade {
    double start, change;
    Ends ends;
};
enum Member { kFadeout, kSlowFadeout, kFadein, kFadeinEternal };
constexpr Fade kFades[] = {
    {1, -0.005, Ends::Cleared}, // oFadeoutFx
    {1, -0.002, Ends::Cleared}, // oSlowFadeoutFx
    {0, 0.025, Ends::Covered},  // oFadeinFx
    {0, 0.003, Ends::Never},    // oFadeinEternalFx
};

bool Over(CInstance* self, Ends ends) {
    switch (ends) {
    case Ends::Cleared:
        return image_alpha(self) <= 0;
    case Ends::Covered:
        return image_alpha(self) - 1 > 0;
    case Ends::Never:
        return false;
    }
    return false;
}

void FadeCreate(const char* entry, CInstance* self, Member member) {
    Event e(entry);
    image_alpha(self) = kFades[member].start;
}

void FadeStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Fade& f = kFades[member];
    image_alpha(self) += f.change;
    if (Over(self, f.ends)) instance_destroy(self, other);
}

void FadeDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_sprite_stretched_ext(self, other, sprite_index(self), 0, 0, 0, room_width(self),
                              room_height(self), kWhite, image_alpha(self));
}

} // namespace

void vtl_Object_oFadeoutFx_Create_0(CInstance* self, CInstance*) {
    FadeCreate(__func__, self, kFadeout);
}
void vtl_Object_oSlowFadeoutFx_Create_0(CInstance* self, CInstance*) {
    FadeCreate(__func__, self, kSlowFadeout);
}
void vtl_Object_oFadeinFx_Create_0(CInstance* self, CInstance*) {
    FadeCreate(__func__, self, kFadein);
}
void vtl_Object_oFadeinEternalFx_Create_0(CInstance* self, CInstance*) {
    FadeCreate(__func__, self, kFadeinEternal);
}

void vtl_Object_oFadeoutFx_Step_0(CInstance* self, CInstance* other) {
    FadeStep(__func__, self, other, kFadeout);
}
void vtl_Object_oSlowFadeoutFx_Step_0(CInstance* self, CInstance* other) {
    FadeStep(__func__, self, other, kSlowFadeout);
}
void vtl_Object_oFadeinFx_Step_0(CInstance* self, CInstance* other) {
    FadeStep(__func__, self, other, kFadein);
}
void vtl_Object_oFadeinEternalFx_Step_0(CInstance* self, CInstance* other) {
    FadeStep(__func__, self, other, kFadeinEternal);
}

void vtl_Object_oFadeoutFx_Draw_0(CInstance* self, CInstance* other) {
    FadeDraw(__func__, self, other);
}
void vtl_Object_oSlowFadeoutFx_Draw_0(CInstance* self, CInstance* other) {
    FadeDraw(__func__, self, other);
}
void vtl_Object_oFadeinFx_Draw_0(CInstance* self, CInstance* other) {
    FadeDraw(__func__, self, other);
}
void vtl_Object_oFadeinEternalFx_Draw_0(CInstance* self, CInstance* other) {
    FadeDraw(__func__, self, other);
}
