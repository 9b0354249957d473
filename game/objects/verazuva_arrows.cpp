// The arrows Verazuva shoots down from her jumps: four small ones a jump, or one large one. Her
// pattern sets `y_vel` and `imageangle` right after making one; it falls at that speed without
// gravity, drawn pointing along its flight through the arrow palettes, leaves trail streaks,
// hurts the player by touch (through the enemy parent) and goes on falling. At a solid it
// breaks off and a stuck arrow holding that solid takes its place (the large one bursts
// first); more than 8 pixels outside the room it just goes. Every removal leaves a ricochet.
#include "arrow_draw.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index");
const Var step("step"), my_shader("my_shader"), current_pal("current_pal"), spd("spd"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), dmg("dmg"), meeting("meeting"),
    dir("dir");

constexpr double kPaletteShader = 3; // shd_color_swapper_22

// Fields: the object, its picture, its mask, its damage, its `spd` (the
// trail streaks are silver below 16, golden from it) and whether it bursts at a solid. One row
// per member, in the order of the entries below.
struct Arrow {
    int32_t object;
    int32_t sprite;
    int32_t mask;
    double dmg;
    double spd;
    bool bursts;
};
enum Member { kSmall, kLarge };
const Arrow kArrows[] = {
    {oMagArrow, sCenteredArrow, sEnemyArrowMask, 9, 14, false},
    {oMagArrow2, sBigCenteredArrow, sBigCenteredArrowMask, 14, 20, true},
};

// The large arrow's burst: four puffs flung out at 6 pixels a step from 4 pixels up and left
// of its point, a shake and an explosion.
constexpr double kBurstShake = 10;
constexpr double kBurstOffset = 4;
constexpr double kBurstSpeed = 6;
constexpr double kBurstDirections[] = {30, 75, 150, 105};

void Burst(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeScreen, self, other, kBurstShake);
    for (const double direction : kBurstDirections) {
        const Value puff =
            instance_create(self, other, x(self) - kBurstOffset, y(self) - kBurstOffset, oFxB);
        dir(puff) = direction;
        for (With w(self, other, puff); w.Next();)
            motion_set(self, other, dir(self), kBurstSpeed);
    }
    Call(vtl_Script_playSound, self, other, sndExplosion);
}

void ArrowCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Arrow& arrow = kArrows[member];
    event_inherited(self, other);
    // Once more: the actor values back to their start (facing 1, no velocity).
    Call(vtl_Script_initPhysics, self, other);
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    sprite_index(self) = arrow.sprite;
    mask_index(self) = arrow.mask;
    spd(self) = arrow.spd;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = arrow.dmg;
    step(self) = 0;
}

// The parent's step does not run. A removal only marks the arrow: the rest of the step still
// runs, so an arrow that leaves the room and meets a solid in one step still breaks off.
void ArrowStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Arrow& arrow = kArrows[member];
    ArrowStepBeforeMove(self, other, arrow.mask);
    Call(vtl_Script_stepPhysics, self, other);
    if (!(meeting(self) > 0.5)) return;
    if (arrow.bursts)
        Burst(self, other);
    else
        Call(vtl_Script_playSound, self, other, sndProjectileWall);
    LeaveStuckArrow(self, other);
    instance_destroy(self, other);
}

void ArrowDestroy(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    instance_create(self, other, x(self), y(self), oFxRicochet);
}

void ArrowAlarm(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    instance_destroy(self, other);
}

// Not drawn in the step it is made (its mask is, in debug mode).
void ArrowDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    DrawPalettedArrow(self, other, step(self) > 0);
}

} // namespace

void vtl_Object_oMagArrow_Create_0(CInstance* self, CInstance* other) {
    ArrowCreate(__func__, self, other, kSmall);
}
void vtl_Object_oMagArrow2_Create_0(CInstance* self, CInstance* other) {
    ArrowCreate(__func__, self, other, kLarge);
}

void vtl_Object_oMagArrow_Step_0(CInstance* self, CInstance* other) {
    ArrowStep(__func__, self, other, kSmall);
}
void vtl_Object_oMagArrow2_Step_0(CInstance* self, CInstance* other) {
    ArrowStep(__func__, self, other, kLarge);
}

void vtl_Object_oMagArrow_Destroy_0(CInstance* self, CInstance* other) {
    ArrowDestroy(__func__, self, other);
}
void vtl_Object_oMagArrow2_Destroy_0(CInstance* self, CInstance* other) {
    ArrowDestroy(__func__, self, other);
}

void vtl_Object_oMagArrow_Alarm_0(CInstance* self, CInstance* other) {
    ArrowAlarm(__func__, self, other);
}
void vtl_Object_oMagArrow2_Alarm_0(CInstance* self, CInstance* other) {
    ArrowAlarm(__func__, self, other);
}

void vtl_Object_oMagArrow_Draw_0(CInstance* self, CInstance* other) {
    ArrowDraw(__func__, self, other);
}
void vtl_Object_oMagArrow2_Draw_0(CInstance* self, CInstance* other) {
    ArrowDraw(__func__, self, other);
}
