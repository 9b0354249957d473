// The parent of everything the player talks to by pressing up: characters, save points, the
// shopkeeper, item sparkles, speaking doors. Its step raises `talking` for the one step in
// which the player, standing at the character, presses up outside conversations and
// cutscenes and not rolling; the child's own step then starts its conversation. The end
// step lowers it again.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_width("sprite_width"), sprite_xoffset("sprite_xoffset"),
    image_speed("image_speed"), image_xscale("image_xscale"), facing("facing"),
    talking("talking"), human("human"), roll("roll");

// The talk box around the middle of the character's sprite: 24 to either side, from 32
// above its y to 36 below.
constexpr double kHalfWidth = 24, kAbove = 32, kBelow = 36;

bool PlayerAsksToTalk(CInstance* self, CInstance* other) {
    const Value cx = x(self) + sprite_width(self) * 0.5 - sprite_xoffset(self);
    if (!collision_rectangle(self, other, cx - kHalfWidth, y(self) - kAbove, cx + kHalfWidth,
                             y(self) + kBelow, oPlayer, true, true))
        return false;
    if (!Call(vtl_Script_checkUpPressed, self, other)) return false;
    if (Call(vtl_Script_isCutscene, self, other)) return false;
    return roll(oPlayer) == 0;
}

} // namespace

void vtl_Object_oDialogNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_speed(self) = 0;
    image_xscale(self) = 1;
    facing(self) = 1;
    talking(self) = 0;
    human(self) = 1;
}

void vtl_Object_oDialogNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    if (!PlayerAsksToTalk(self, other)) return;
    if (human(self) == 1) Call(vtl_Script_transformBackToHuman, self, other);
    talking(self) = 1;
    image_xscale(self) = facing(self);
}

void vtl_Object_oDialogNPC_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    talking(self) = 0;
}
