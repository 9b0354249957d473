// The intro's conversations: the narrated prologue over the cutscene's pictures, the guide's
// first talk (which saves the new game into its slot, starts the forest music and ends the
// scene) and the guide's reminder when the heroine talks to it again.
#include "conversation.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y");

constexpr int32_t kSlotFlag = 250;

// One picture of the prologue and the narration under it; a second line follows on the
// fourth picture without a pause.
struct Picture {
    double number;
    const char* line;
    double lineY;
    const char* secondLine;
    double secondY;
};
const Picture kPictures[] = {{1, "intro_a1", 0, nullptr, 0},
                             {2, "intro_a2", 8, nullptr, 0},
                             {3, "intro_a3", 24, nullptr, 0},
                             {4, "intro_a4", 8, "intro_a5", 40},
                             {6, "intro_a6", 8, nullptr, 0}};

// A guide's line and the pause after it (none after the last).
struct Said {
    const char* line;
    double pause;
};
const Said kGreeting[] = {
    {"intro_npc_dia1", 50}, {"intro_npc_dia2", 50}, {"intro_npc_dia3", 50}, {"intro_npc_dia4", 20}};
const Said kAfterBalloon[] = {{"intro_npc_dia5", 20}, {"intro_npc_dia6", 20}, {"intro_npc_dia7", 0}};

void Say(Conversation& c, const Said& said) {
    c.Line(said.line);
    if (said.pause > 0) c.Wait(said.pause);
}

} // namespace

// Run by the intro cutscene: each picture fades in, is narrated, and is covered by a black
// fade before the next; after the last the cutscene hides for a while.
RValue* vtl_Script_intro_1(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Offset(0, 0));
    c.Voice(sndDialogVoiceSystem).Wait(75);
    for (const Picture& picture : kPictures) {
        c.Run(ChangeIntroSprite, picture.number).Wait(75).LineAt(picture.line, 0, picture.lineY).Wait(75);
        if (picture.secondLine != nullptr) c.LineAt(picture.secondLine, 0, picture.secondY);
        c.Run(instanceCreate, 0, 0, oFadeinFx).Wait(30);
    }
    c.Run(ChangeIntroSprite, 0)
        .Run(setObjectSprite, oIntroCutscene, sNothing)
        .Run(setObjectVisible, oIntroCutscene, 0)
        .Wait(150)
        .Run(setObjectVisible, oIntroCutscene, 1);
    c.Begin();
    return s.Return();
}

// The guide's first talk, with the guide as the speaker. Its last entries save the game into
// the slot it runs in, start the forest music, end the cutscene and turn the decoy back.
RValue* vtl_Script_intro_2(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Offset(8, -8));
    c.Voice(sndDialogVoiceMonster).Wait(50);
    for (const Said& said : kGreeting) Say(c, said);
    c.Run(instanceCreate, x(self) + 8, y(self) - 40, oLeafBalloonFx).Wait(100);
    for (const Said& said : kAfterBalloon) Say(c, said);
    const Value slot = event[kSlotFlag];
    c.Run(saveGame, slot)
        .Run(fireEvent, intro_npc, 0)
        .Run(setObjectSprite, oIntroCutscene, sprite57)
        .Back();
    c.Begin();
    return s.Return();
}

// The guide's reminder, on request: the heroine hops back and it repeats two of its lines.
RValue* vtl_Script_intro_npc_dialogue(CInstance* self, CInstance* other, RValue* result,
                                      int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Offset(8, -8));
    if (!c.Asked()) return s.Return();
    c.Run(playerHopLeft);
    c.Voice(sndDialogVoiceMonster).Wait(75).Line("intro_npc_dia2").Wait(30).Line("intro_npc_dia7").Wait(15);
    c.Begin();
    return s.Return();
}
