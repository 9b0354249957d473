// The back-and-forth moving solids: the moving platform the rooms place (its area sprite,
// direction and timing come from the instance's creation code) and the spike wall, the same
// scheme with other timings and a direction override. The oscillator decides each step's
// one-pixel move; the moving-solid script applies it and carries or pushes the actors.
#include "moving_mechanism.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), properties("properties"), freq("freq"), mtime("mtime"),
    mpause("mpause"), dir("dir"), move_x("move_x"), move_y("move_y"), sprite_index("sprite_index"),
    mask_index("mask_index"), sys_debug("sys_debug");

// The members of the scheme. Fields: first direction, steps per pixel, steps of each travel
// and of each pause; then how the member's step differs: it takes its sprite's mask again
// each step and cuts its place to whole pixels (the platform), or it obeys `dir` (the wall).
struct Mover {
    const char* properties;
    double freq, mtime, mpause;
    bool wholePixels;
};
enum Member { kPlatform, kSpikeWall };
constexpr Mover kMovers[] = {
    {"left", 4, 196, 180, true}, // oHMovingPlat: 49 px each way, a cycle of 752 steps
    {"up", 10, 120, 180, false}, // oSpikeWall: 12 px each way, a cycle of 600 steps
};

void MoverCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Mover& m = kMovers[member];
    event_inherited(self, other);
    step(self) = 0;
    mask_index(self) = sprite_index(self);
    properties(self) = m.properties;
    freq(self) = m.freq;
    mtime(self) = m.mtime;
    mpause(self) = m.mpause;
    dir(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
}

void MoverStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Mover& m = kMovers[member];
    // The room's creation code may have changed the sprite after Create.
    if (m.wholePixels) mask_index(self) = sprite_index(self);
    Call(vtl_Script_moving_platform_oscilator, self, other);
    if (!m.wholePixels) moving_mechanism::DirectionOverride(self);
    Call(vtl_Script_stepMovingSolid, self, other);
    if (m.wholePixels) {
        x(self) = floor(x(self));
        y(self) = floor(y(self));
    }
}

} // namespace

namespace moving_mechanism {

void DirectionOverride(CInstance* self) {
    if (dir(self) == 1) {
        move_x(self) = 0;
        move_y(self) = 1;
    } else if (dir(self) == -1) {
        move_x(self) = 0;
        move_y(self) = -0.2;
    }
}

void DrawSelf(CInstance* self, CInstance* other) {
    draw_sprite(self, other, sprite_index(self), -1, x(self), y(self));
}

} // namespace moving_mechanism

void vtl_Object_oHMovingPlat_Create_0(CInstance* self, CInstance* other) {
    MoverCreate(__func__, self, other, kPlatform);
}

void vtl_Object_oHMovingPlat_Step_0(CInstance* self, CInstance* other) {
    MoverStep(__func__, self, other, kPlatform);
}

// In debug mode each platform shows this step's move above itself.
void vtl_Object_oHMovingPlat_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite(self, other, sprite_index(self), -1, floor(x(self)), floor(y(self)));
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, 16777215);
        draw_text(self, other, x(self), y(self) - 32,
                  string(move_x(self)) + "#" + string(move_y(self)));
    }
}

void vtl_Object_oSpikeWall_Create_0(CInstance* self, CInstance* other) {
    MoverCreate(__func__, self, other, kSpikeWall);
}

void vtl_Object_oSpikeWall_Step_0(CInstance* self, CInstance* other) {
    MoverStep(__func__, self, other, kSpikeWall);
}

void vtl_Object_oSpikeWall_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    moving_mechanism::DrawSelf(self, other);
}
