// The bell over every save point. A melee strike rings it, swings it on its rope and squashes
// it; ten steps after a ring with the save lock open the game is saved into the running
// slot, and the lock stays on until the alarm ends sixty steps after that ring. The bell is
// an enemy only to receive the player's hit boxes: it has hit points to spare and no damage.
#include "hanging_swing.h"
#include "talkers.h"
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), image_alpha("image_alpha"), alarm("alarm");
const Var point_x("point_x"), point_y("point_y"), radius("radius"), angle("angle"),
    angle_speed("angle_speed"), hit_s("hit_s"), saved("saved"), step("step"),
    bouncetimer("bouncetimer"), my_shader("my_shader"), current_pal("current_pal");
const Var hit("hit"), type("type"), facing("facing");

constexpr double kPi = std::numbers::pi;
constexpr double kMelee = 0;
constexpr double kSaveLock = 60; // steps of the save lock
constexpr double kSaveAt = 50;   // the alarm's reading when the save is written
// Its squash after a ring is slight and slow.
constexpr hanging::SquashCurve kSquash{0.005, 1.01, 1.01, true};

// The player's summoned helpers strike like melee boxes but do not ring the bell.
constexpr int32_t kSilentStrikers[] = {oLeafShield, oLeafShield2, oPlayerBakBlock,
                                       oPlayerFriendlyLaser};

bool Silent(const Value& striker) {
    for (int32_t object : kSilentStrikers)
        if (striker == object) return true;
    return false;
}

} // namespace

void vtl_Object_oSaveBell_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sSaveBellMask;
    point_x(self) = x(self);
    point_y(self) = y(self);
    radius(self) = 40;
    angle(self) = 0;
    angle_speed(self) = 0;
    hit_s(self) = 0;
    saved(self) = 0;
    step(self) = hanging::kDropSteps;
    bouncetimer(self) = 1;
    UsePalette(self);
    hanging::BellValues(self);
    // Where the drop-in ends: hanging below the pivot.
    y(self) = hanging::DropY(self, other, 1);
}

// The enemy parent's step does not run for the bell.
void vtl_Object_oSaveBell_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowLighting(self, other);
    if (alarm(self)[0] == kSaveAt) Call(vtl_Script_saveGame, self, other, event[250]);
    if (hit_s(self) > 0.5)
        hanging::Swing(self);
    else
        hanging::DropStep(self, other);
    // The squash wobble; past its end the curve rests at 1.
    hanging::SquashAndStretch(self, other, kSquash);
}

// A strike by one of the player's hit boxes: the enemy's hit handling, then the ring.
void vtl_Object_oSaveBell_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(hit(self).Int() > 0 && type(other) == kMelee && !Silent(object_index(other)))) return;
    hit_s(self) = 1;
    Call(vtl_Script_shakeController, self, other, 0.5, 0.5, 10);
    Call(vtl_Script_playSound, self, other, sndBigBell);
    if (saved(self) == 0) {
        alarm(self)[0] = kSaveLock;
        saved(self) = 1;
    }
    // Away from the player: a player facing right sends the bell right (a negative angle).
    if (instance_exists(self, other, oPlayer)) angle_speed(self) = facing(oPlayer) * -0.01;
    hit(self) = 0;
    bouncetimer(self) = 0;
}

void vtl_Object_oSaveBell_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    saved(self) = 0;
}

// The rope end (frame 1) a little lower and under the bell (frame 0), both turned by the
// swing; the pendulum's angle runs the other way round from the drawing's.
void vtl_Object_oSaveBell_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value turn = -angle(self) * 180 / kPi;
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), savebell_palettes,
         current_pal(self), 1);
    draw_sprite_ext(self, other, sprite_index(self), 1, x(self), y(self) + 5, image_xscale(self),
                    image_yscale(self), turn, image_blend(self), image_alpha(self));
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), turn, image_blend(self), image_alpha(self));
    Call(vtl_Script_pal_swap_reset, self, other);
}
