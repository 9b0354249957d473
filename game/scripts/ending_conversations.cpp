// The narrations that close the game and the offer of a new game plus after the staff roll.
// The narrator speaks every line at the top of the view (160, 32 into it), the place taken
// when the line is queued; the calling instance is every line's target. What the endings
// change happens in script entries, when the dialogue reaches them.
#include "conversation.h"

using namespace vtl;

namespace {

const Var view_xview("view_xview"), view_yview("view_yview"), sys_dialog_answer("sys_dialog_answer");

// The narrator's place at the top of view 0.
constexpr double kNarratorX = 160, kNarratorY = 32;

Conversation Narration(CInstance* self, CInstance* other) {
    const double vx = view_xview(self)[0].Real(), vy = view_yview(self)[0].Real();
    return Conversation(self, other, Conversation::Fixed(vx + kNarratorX, vy + kNarratorY));
}

// The reward for finishing on the third difficulty: the hardest one is unlocked and the
// narrator says so. Nothing on any other difficulty.
void DifficultyReward(Conversation& c) {
    if (event[99] == 3) c.Run(insaneModeUnlocker).Line("sys_dia56");
}

// The two answers of the offer: the first starts the new game plus, the second declines.
constexpr double kAccept = 0;

} // namespace

// ending1_text(): the first ending's narration. The ending's user event 1 switches its
// display twice, 300 steps apart; its user event 0 stops the game for the main menu.
RValue* vtl_Script_ending1_text(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c = Narration(self, other);
    c.Voice(sndDialogVoiceSystem).Wait(120).Line("ending_dia01").Wait(25).Line("ending_dia02").Wait(25);
    DifficultyReward(c);
    const Value speaker = c.Id();
    c.Run(fireEvent, speaker, 1).Wait(300).Run(fireEvent, speaker, 1).Wait(60).Run(fireEvent, speaker, 0);
    c.Begin();
    return s.Return();
}

// ending2_text(): the second ending's narration; the ending's user event 0 goes on to the
// staff roll.
RValue* vtl_Script_ending2_text(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c = Narration(self, other);
    c.Voice(sndDialogVoiceSystem).Wait(120);
    for (const char* key : {"ending_dia03", "ending_dia04", "ending_dia05"}) c.Line(key).Wait(25);
    c.Line("ending_dia06").Wait(60).Run(fireEvent, c.Id(), 0);
    c.Begin();
    return s.Return();
}

// ngplus_text(): after the staff roll, the offer of a new game plus; questionNGPLUS acts on
// the answer.
RValue* vtl_Script_ngplus_text(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c = Narration(self, other);
    c.Voice(sndDialogVoiceSystem).Wait(100);
    DifficultyReward(c);
    c.Wait(20).Line("newgameplus_dia01").Wait(25).Question("newgameplus_dia02").Wait(25);
    c.Run(questionNGPLUS, c.Id());
    c.Begin();
    return s.Return();
}

// questionNGPLUS(asker): the answer to the offer, joined to the running conversation as
// the asker: accepted, the offer's user event 0 starts the new game plus; declined, one more
// line and its user event 1 stops the game. Nothing when the asker is gone.
RValue* vtl_Script_questionNGPLUS(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value asker = s.Arg(0);
    if (!asker.IsReal()) return s.Return();
    for (With w(self, other, asker); w.Next();) {
        Conversation c = Narration(self, other);
        if (sys_dialog_answer(global) == kAccept) {
            c.Wait(25).Voice(sndDialogVoiceSystem).Wait(25).Run(fireEvent, ngplus_NPC, 0);
        } else {
            c.Wait(25).Line("newgameplus_dia03").Wait(65).Run(fireEvent, ngplus_NPC, 1);
        }
    }
    return s.Return();
}
