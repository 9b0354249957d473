// The music box: an invisible spot that plays the music-box tune once when the player asks
// to talk in front of it, with the same test as the talking characters.
#include "talkers.h"

using namespace vtl;

namespace {

const Var flag("flag");
const Var bgmMusicbox("bgmMusicbox");

// The tune's priority, played once and at the music volume straight away.
constexpr double kPriority = 10, kLooping = 0, kNoFade = 1;

} // namespace

void vtl_Object_oMusicbox_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    flag(self) = 0;
}

void vtl_Object_oMusicbox_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!PlayerAsksToTalk(self, other) || flag(self) != 0) return;
    Call(vtl_Script_playMusicExt, self, other, bgmMusicbox(global), kPriority, kLooping, kNoFade);
    flag(self) = 1;
}

void vtl_Object_oMusicbox_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_TalkSignDraw, self, other);
}
