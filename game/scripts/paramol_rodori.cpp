// Paramol's meeting in the city and his later talk, and Rodori's words before her fight.
#include "conversation.h"

using namespace vtl;

namespace {

const Var bgmBoss2("bgmBoss2");

constexpr double kParamolRise = 32;
constexpr int32_t kMetParamol = 37, kParamolLater = 86;

} // namespace

// paramol_1(): the meeting cutscene: Paramol speaks to the heroine's decoy; his user event 1
// silences the music halfway, flag 37 is set before the decoy turns back, and his user event
// 0 ends the cutscene.
RValue* vtl_Script_paramol_1(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kParamolRise));
    c.Voice(sndDialogVoiceBoy1).Wait(75).Wait(75).Line("paramol_dia01").Wait(25);
    c.Swap(sDudoHeadBob).Wait(130).Run(fireEvent, oParamolNPC, 1).Line("paramol_dia02").Wait(25);
    c.Run(setObjectSprite, oPlayerDecoy, sDudoHeadBobBack).Wait(40);
    // The decoy already stands there: only its pose changes and the heroine stays hidden.
    c.Run(setObjectSprite, oPlayerDecoy, sDudoTalk).Run(setObjectVisible, oPlayer, 0).Wait(100);
    c.Line("paramol_dia03").Wait(20).Line("paramol_dia04").Wait(45).Line("paramol_dia05").Wait(25);
    c.Line("paramol_dia06").Wait(15).Line("paramol_dia07").Run(setEvent, kMetParamol, 1);
    c.Back().Wait(40).Run(fireEvent, oParamolNPC, 0).Begin();
    return s.Return();
}

// paramol_diag_2(): Paramol's talk once met; what he says depends on flag 86. Before the
// meeting a request is answered with an empty dialogue.
RValue* vtl_Script_paramol_diag_2(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kParamolRise));
    if (!c.Asked()) return s.Return();
    if (event[kMetParamol] == 1) {
        c.Run(playerHop).Voice(sndDialogVoiceBoy1).Wait(75);
        if (event[kParamolLater] != 0) {
            c.Line("paramol_dia10").Wait(20).Line("paramol_dia11").Wait(30);
            c.Line("paramol_dia12").Wait(15);
        } else {
            c.Line("paramol_dia08").Wait(20).Line("paramol_dia09").Wait(50);
            c.Line("paramol_dia06").Wait(15).Line("paramol_dia07");
        }
    }
    c.Begin();
    return s.Return();
}

// rodori_talk(): Rodori's figure speaks from where it stands; the boss music starts without
// a fade once her second line is read, and her pose changes three times.
RValue* vtl_Script_rodori_talk(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(0));
    c.Voice(sndDialogVoiceGirl3).Wait(175).Line("rodori_dia02").Wait(25).Line("rodori_dia03");
    c.Run(playMusicNoFade, bgmBoss2(global).Get());
    c.Run(setObjectSprite, NPC_Rodori_Intro_Decoy, sRodoriIntro2).Wait(45);
    c.Line("rodori_dia04").Wait(25).Line("rodori_dia05").Wait(25).Line("rodori_dia06").Wait(25);
    c.Run(setObjectSprite, NPC_Rodori_Intro_Decoy, sRodoriIntro3).Wait(55).Line("rodori_dia07");
    c.Run(setObjectSprite, NPC_Rodori_Intro_Decoy, sRodoriIntro4).Begin();
    return s.Return();
}
