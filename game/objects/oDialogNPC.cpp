// The parent of everything the player talks to by pressing up: characters, save points, the
// shopkeeper, item sparkles, speaking doors. Its step raises `talking` for the one step in
// which the player, standing at the character, presses up outside conversations and
// cutscenes and not rolling; the child's own step then starts its conversation. The end
// step lowers it again.
#include "talkers.h"

using namespace vtl;

namespace {

const Var image_speed("image_speed"), image_xscale("image_xscale"), facing("facing"),
    talking("talking"), human("human");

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
    if (!PlayerAsksToTalk(self, other)) return;
    if (human(self) == 1) Call(vtl_Script_transformBackToHuman, self, other);
    talking(self) = 1;
    image_xscale(self) = facing(self);
}

void vtl_Object_oDialogNPC_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    talking(self) = 0;
}
