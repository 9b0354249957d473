// Eri's talks: the two halves of the first meeting (spoken by her figure in the cutscene,
// each handing back to the cutscene's controller), the replay of its end by the Eri met
// there, and the two later Eris, who tell their story once (flags 131 and 132) and then only
// remind. Her lines stand 16 pixels below her origin, in her voice.
#include "conversation.h"

using namespace vtl;

namespace {

const Var item_owl_badge("item_owl_badge");

constexpr double kEriBelow = 16;
constexpr int32_t kEri2Told = 131, kEri3Told = 132;

// How a talk with one of the later Eris opens: the heroine hops, Eri's voice, and Eri puts
// her hand on her hip.
void EriOpens(Conversation& c, int32_t eri) {
    c.Run(playerHop).Voice(sndDialogVoiceGirl2).Wait(75).Run(setObjectSprite, eri, sEriHandOnHip).Wait(100);
}

// The end of the first meeting, replayed by the Eri met there.
void MeetingEnd(Conversation& c) {
    c.Line("eri01_dia07").Wait(20).Line("eri01_dia08").Wait(20);
    c.Line("eri01_dia09").Wait(20).Line("eri01_dia10").Wait(20);
}

} // namespace

// eri_1(): the first half of the meeting; the controller's user event 0 follows its end.
RValue* vtl_Script_eri_1(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kEriBelow));
    c.Voice(sndDialogVoiceGirl2).Wait(75).Line("eri01_dia01").Wait(10).Line("eri01_dia02").Wait(25);
    c.Line("eri01_dia03").Wait(85).Run(fireEvent, oEri_Cutscene1_Controller, 0);
    c.Begin();
    return s.Return();
}

// eri_2(): the second half: the heroine is shown talking by her decoy while Eri recovers
// from her shock; the controller's user event 1 ends the scene.
RValue* vtl_Script_eri_2(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kEriBelow));
    c.Voice(sndDialogVoiceGirl2).Wait(75).Line("eri01_dia04").Wait(50).Line("eri01_dia05").Wait(20);
    c.Swap(sDudoTalk).Wait(100).Run(setObjectSprite, oEri_NPC_Decoy, sEriFromShock).Wait(60);
    c.Run(setObjectSprite, oEri_NPC_Decoy, sEriHandOnHip).Wait(100);
    c.Line("eri01_dia06").Wait(50);
    MeetingEnd(c);
    c.Back().Run(fireEvent, oEri_Cutscene1_Controller, 1);
    c.Begin();
    return s.Return();
}

// eri_3(): the Eri of the meeting repeats its last four lines.
RValue* vtl_Script_eri_3(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kEriBelow));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Voice(sndDialogVoiceGirl2).Wait(75);
    MeetingEnd(c);
    c.Begin();
    return s.Return();
}

// eri_4(): the second Eri's story ends in a question; flag 131 is set just before it, so the
// story is told once whatever the answer.
RValue* vtl_Script_eri_4(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kEriBelow));
    if (!c.Asked()) return s.Return();
    EriOpens(c, oEri2NPC);
    if (event[kEri2Told] != 0) {
        c.Line("eri02_dia10").Wait(25);
    } else {
        c.Line("eri02_dia01").Wait(20).Line("eri02_dia02").Wait(20).Line("eri02_dia03").Wait(20);
        c.Swap(sDudoTalk).Wait(100).Line("eri02_dia04").Wait(20).Line("eri02_dia05").Wait(20);
        c.Run(setObjectSprite, oEri2NPC, sEriSad).Wait(80).Line("eri02_dia06").Wait(20);
        c.Run(setEvent, kEri2Told, 1).Question("eri02_dia07").Run(questionEri2, c.Id());
    }
    c.Begin();
    return s.Return();
}

// eri_5(): the third Eri's story; with the owl badge she offers a trade, without it the
// heroine turns back and the story stays untold (flag 132 is set only by the trade).
RValue* vtl_Script_eri_5(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kEriBelow));
    if (!c.Asked()) return s.Return();
    EriOpens(c, oEri3NPC);
    if (event[kEri3Told] != 0) {
        c.Line("eri03_dia08").Wait(25);
    } else {
        c.Line("eri03_dia01").Wait(20).Swap(sDudoTalk).Wait(160);
        c.Run(setObjectSprite, oEri3NPC, sEriSad).Wait(100).Line("eri03_dia02").Wait(25);
        c.Line("eri03_dia09").Wait(50).Run(setObjectSprite, oEri3NPC, sEriIdle);
        if (Call(vtl_Script_inventoryHasItem, self, other, item_owl_badge(global))) {
            c.Line("eri03_dia03").Wait(25).Question("eri03_dia04").Run(questionEri3, c.Id());
        } else {
            c.Back();
        }
    }
    c.Begin();
    return s.Return();
}
