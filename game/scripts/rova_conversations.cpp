// Rova's talks: the first meeting and its reminder (flag 10), the talk of the Rova met
// later, chosen by her own count of long talks (`dating`) and by flag 85, its question part
// as her cat companion starts it, and the talk at the grave. Her lines stand 32 pixels below
// her origin, in her voice.
#include "conversation.h"

using namespace vtl;

namespace {

const Var dating("dating");

constexpr double kRovaBelow = 32;
constexpr int32_t kMetFlag = 10, kStoryFlag = 85;
constexpr double kTolerance = 1e-10;

// The question of her second talk: whether the heroine wants to hear her story.
void AsksAboutHerStory(Conversation& c) {
    c.Line("rova02_dia01").Wait(25).Line("rova02_dia16").Wait(25).Line("rova02_dia17").Wait(25);
    c.Question("rova02_dia02").Run(questionRova2, c.Id());
}

} // namespace

// rova_1(): the first meeting, with her poses and the heroine's decoy, sets flag 10; after
// it, a three-line reminder. Any other value of the flag gives an empty talk.
RValue* vtl_Script_rova_1(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRovaBelow));
    if (!c.Asked()) return s.Return();
    if (event[kMetFlag] == 1) {
        c.SideHop().Voice(sndDialogVoiceGirl3).Wait(75);
        c.Line("rova01_dia12").Wait(15).Line("rova01_dia13").Wait(25).Line("rova01_dia14");
    }
    if (event[kMetFlag] == 0) {
        c.SideHop().Voice(sndDialogVoiceGirl3).Wait(75);
        c.Line("rova01_dia01").Wait(25).Run(setObjectSprite, rova_npc_1, sRovaPoint).Wait(40);
        c.Line("rova01_dia02").Wait(20).Line("rova01_dia03").Wait(25);
        c.Run(setObjectSprite, rova_npc_1, sRovaHandOnHip).Wait(70).Line("rova01_dia04").Wait(25);
        c.Run(setObjectSprite, rova_npc_1, sRovaToIdle).Swap(sDudoTalk).Wait(100);
        c.Line("rova01_dia05").Wait(30).LineAt("rova01_dia06", 0, 48).Wait(25);
        c.Line("rova01_dia07").Wait(25).Line("rova01_dia08").Wait(25).Line("rova01_dia09").Wait(25);
        c.Line("rova01_dia10").Wait(25).Line("rova01_dia11");
        c.Run(setEvent, kMetFlag, 1).Back();
    }
    c.Begin();
    return s.Return();
}

// rova_22(): from two long talks on (`dating` at least 2) a short, cute answer; before that
// the long talk once flag 85 is set, whose last entry counts it, or else the question.
RValue* vtl_Script_rova_22(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRovaBelow));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Voice(sndDialogVoiceGirl3).Wait(75);
    if (dating(self).Real() >= 2 - kTolerance) {
        c.Wait(25).Run(setObjectSprite, rova_npc_2, sRovaCute).Wait(25).Line("rova02_dia14").Wait(25);
        c.Run(setObjectSprite, rova_npc_2, sRovaIdle).Wait(25);
    } else {
        if (event[kStoryFlag] == 1) {
            c.Line("rova02_dia12").Wait(25).Line("rova02_dia13").Wait(25).Line("rova02_dia10").Wait(25);
            c.Line("rova02_dia11").Wait(25).Line("rova02_dia18").Wait(25);
            c.Run(fireEvent, rova_npc_2, 0);
        }
        if (event[kStoryFlag] == 0) AsksAboutHerStory(c);
    }
    c.Begin();
    return s.Return();
}

// rova_2(): the question part of her second talk, run by her cat companion on the Rova it
// has just made; nothing but the wait once flag 85 is set.
RValue* vtl_Script_rova_2(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRovaBelow));
    c.Voice(sndDialogVoiceGirl3).Wait(100);
    if (event[kStoryFlag] == 0) AsksAboutHerStory(c);
    c.Begin();
    return s.Return();
}

// rova_3(): at the grave: a greeting when they have met, then her question.
RValue* vtl_Script_rova_3(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRovaBelow));
    if (!c.Asked()) return s.Return();
    c.SideHop().Voice(sndDialogVoiceGirl3).Wait(75);
    if (event[kMetFlag] == 1) c.Line("rova03_dia01").Wait(25);
    c.Line("rova03_dia02").Wait(25).Question("rova03_dia03").Run(questionRova3, c.Id()).Wait(25);
    c.Begin();
    return s.Return();
}
