// The guide of the intro: the cutscene puts it beside the heroine's decoy in the first forest
// room, starts its animation (held on the last frame) and has it speak. Afterwards it stays
// as an ordinary talking character with a short reminder.
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var talking("talking"), image_speed("image_speed"), image_index("image_index"),
    bgmForest("bgmForest");

constexpr double kLastFrame = 27;

} // namespace

void vtl_Object_intro_npc_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    image_speed(self) = 0; // still until the cutscene sets it going
}

void vtl_Object_intro_npc_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_intro_npc_dialogue, self, other);
}

// The end of the guide's talk: the forest music.
void vtl_Object_intro_npc_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
}

void vtl_Object_intro_npc_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    image_index(self) = kLastFrame;
}

void vtl_Object_intro_npc_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
