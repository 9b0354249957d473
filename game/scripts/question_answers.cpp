// The answers to the characters' questions. A question line is followed by a script entry
// that runs one of these with the asking character's id: when the dialogue reaches it, the
// answer the player closed the question with (`sys_dialog_answer`, 0 the first, anything
// else the second) picks the entries appended to the running conversation. The body runs as
// the asking character, so lines stand at its position and follow it; with the character
// gone nothing is appended. Lasting effects (flags, items, money, poses) are script entries
// of their own and happen when the dialogue reaches them.
#include "conversation.h"

using namespace vtl;

namespace {

const Var sys_dialog_answer("sys_dialog_answer"), player_money("player_money"), x("x"), y("y");

constexpr double kBeat = 25;           // the pause between the lines of an answer
constexpr double kIndulgencePrice = 15;
constexpr double kTolerance = 1e-10;
// Icons of the items an answer shows beside its line (frames of sInventoryItems).
constexpr double kSelfPoisonIcon = 10, kFreshLeafIcon = 43, kEriIcon = 39;

bool FirstAnswer() { return sys_dialog_answer(global) == 0; }

// Runs `answer` as the asking character with its lines `below` pixels under its origin.
template <class Answer>
void AsAsker(CInstance* self, CInstance* other, const Value& asker, double below, Answer answer) {
    for (With w(self, other, asker); w.Next();) {
        Conversation c(self, other, Conversation::Below(below));
        answer(self, other, c);
    }
}

} // namespace

// questionBadge(asker): every item for the first answer (a tester's gift; no talk asks it).
RValue* vtl_Script_questionBadge(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 0, [](CInstance*, CInstance*, Conversation& c) {
        if (FirstAnswer()) c.Text("Here you go!").Run(debugGiveAllItems).Run(setEvent, 0, 1);
        else c.Text("Okay.");
    });
    return s.Return();
}

// questionIndulgence(nun): the nun's indulgence for 15 money. The money is looked at now and
// taken by the nun's user event when the dialogue gets there; the heroine's decoy ends
// whatever the answer.
RValue* vtl_Script_questionIndulgence(CInstance* self, CInstance* other, RValue* result,
                                      int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 32, [](CInstance*, CInstance*, Conversation& c) {
        if (!FirstAnswer()) {
            c.Line("church_dia06").Run(fireEvent, oPlayerDecoy, 0);
        } else if (player_money(global).Real() - kIndulgencePrice >= -kTolerance) {
            c.Line("church_dia04").Run(fireEvent, oPlayerDecoy, 0).Run(fireEvent, oNunNPC_1, 0);
        } else {
            c.Line("church_dia05").Run(fireEvent, oPlayerDecoy, 0);
        }
    });
    return s.Return();
}

// questionImp(imp): the imp's trade of the shroom for the self-poison.
RValue* vtl_Script_questionImp(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 16, [](CInstance*, CInstance*, Conversation& c) {
        c.Wait(kBeat);
        if (!FirstAnswer()) {
            c.Line("impnpc_dia09");
            return;
        }
        c.Voice(sndDialogVoiceSystem).Line("impnpc_dia05").Wait(kBeat);
        c.Voice(sndDialogVoiceGirl3).Line("impnpc_dia06").Wait(kBeat).Line("impnpc_dia07").Wait(kBeat);
        c.Voice(sndDialogVoiceSystem).Emoji("impnpc_dia08", sInventoryItems, kSelfPoisonIcon).Wait(kBeat);
        c.Run(fireEvent, oImpNPC, 0).Run(setEvent, 80, 1);
    });
    return s.Return();
}

// questionLeaf(tea character): the maple leaf for a fresh one; flag 96 is set before the
// trade. The second answer adds nothing.
RValue* vtl_Script_questionLeaf(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 112, [](CInstance*, CInstance*, Conversation& c) {
        if (!FirstAnswer()) return;
        c.Run(setEvent, 96, 1).Run(fireEvent, oTeaNPC, 0).Wait(kBeat);
        c.Voice(sndDialogVoiceSystem).Emoji("sys_dia47", sInventoryItems, kFreshLeafIcon).Wait(kBeat);
        c.Line("sys_dia58").Run(fireEvent, oTeaNPC, 1).Wait(kBeat);
    });
    return s.Return();
}

// questionChoir(choir character): the soft velvet handed over. The system's line stands at the
// heroine's x (the character's own x when there is no heroine) and keeps its distance from
// the character while shown.
RValue* vtl_Script_questionChoir(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 32, [](CInstance* me, CInstance* caller, Conversation& c) {
        if (!FirstAnswer()) return;
        c.Wait(kBeat).Voice(sndDialogVoiceSystem);
        const double atX = instance_exists(me, caller, oPlayer) ? x(oPlayer).Real() : x(me).Real();
        Conversation(me, caller, Conversation::Fixed(atX, y(me).Real() + 16)).Line("choir_dia10");
        c.Wait(kBeat).Voice(sndDialogVoiceGirl3).Line("choir_dia11").Run(fireEvent, oChoir_npc, 0);
    });
    return s.Return();
}

// questionEri2(Eri): both answers end alike; only her first reply differs.
RValue* vtl_Script_questionEri2(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 16, [](CInstance*, CInstance*, Conversation& c) {
        c.Wait(kBeat).Run(setObjectSprite, oEri2NPC, sEriIdle).Wait(kBeat);
        c.Line(FirstAnswer() ? "eri02_dia08" : "eri02_dia09").Wait(kBeat);
        c.Line("eri02_dia10").Wait(kBeat).Back();
    });
    return s.Return();
}

// questionEri3(Eri): the owl badge for her token. Only the first answer sets flag 132, so
// after the second the whole talk is held again next time.
RValue* vtl_Script_questionEri3(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 16, [](CInstance*, CInstance*, Conversation& c) {
        if (FirstAnswer()) {
            c.Run(setEvent, 132, 1).Wait(kBeat).Line("eri03_dia05").Wait(kBeat);
            c.Run(fireEvent, oEri3NPC, 0);
            c.Voice(sndDialogVoiceSystem).Emoji("eri03_dia07", sInventoryItems, kEriIcon).Wait(kBeat);
            c.Voice(sndDialogVoiceGirl2).Line("eri03_dia08").Wait(kBeat);
        } else {
            c.Wait(kBeat).Line("eri03_dia06").Wait(kBeat);
        }
        c.Back();
    });
    return s.Return();
}

// questionRova2(Rova): her long story, with one more line once she has been met (flag 10
// exactly 1); it sets flag 85 at its end.
RValue* vtl_Script_questionRova2(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 32, [](CInstance*, CInstance*, Conversation& c) {
        if (!FirstAnswer()) {
            c.Line("rova02_dia03");
            return;
        }
        c.Line("rova02_dia04").Wait(kBeat).Run(setObjectSprite, rova_npc_2, sRovaHandOnHip2).Wait(70);
        c.Line("rova02_dia05").Wait(kBeat).Line("rova02_dia06").Wait(kBeat).Line("rova02_dia07").Wait(kBeat);
        c.Run(setObjectSprite, rova_npc_2, sRovaToIdle).Wait(kBeat).Line("rova02_dia08");
        if (event[10] == 1) c.Wait(kBeat).Line("rova02_dia09");
        c.Wait(kBeat).Line("rova02_dia10").Wait(kBeat).Line("rova02_dia11").Wait(kBeat);
        c.Line("rova02_dia18").Wait(kBeat).Run(setEvent, 85, 1);
    });
    return s.Return();
}

// questionRova3(Rova): the burial (her user event 0) or her farewell (user event 1); flag
// 104 is set either way.
RValue* vtl_Script_questionRova3(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    AsAsker(self, other, s.Arg(0), 32, [](CInstance*, CInstance*, Conversation& c) {
        if (FirstAnswer()) c.Wait(kBeat).Run(fireEvent, rova_npc_3, 0).Run(setEvent, 104, 1);
        else c.Line("rova03_dia05").Run(setEvent, 104, 1).Run(fireEvent, rova_npc_3, 1);
    });
    return s.Return();
}
