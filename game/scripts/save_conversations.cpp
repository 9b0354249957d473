// Conversations that tell no story: the prayer at a save point and the save from the prayer
// menu, the church personnel's one line, the voice test and a small test talk. Lines stand
// 32 pixels below the speaker's origin.
#include "conversation.h"

using namespace vtl;

namespace {

constexpr double kRise = 32;


// The voice test's lines, each in its own voice.
struct VoiceLine {
    int32_t voice;
    const char* words;
};
const VoiceLine kVoiceLines[] = {
    {sndDialogVoiceSystem, "SYSTEM VOICE SYSTEM VOICE SYSTEM VOICE SYSTEM VOICE"},
    {sndDialogVoiceMonster, "VOICE MONSTER VOICE MONSTER VOICE MONSTER VOICE MONSTER"},
    {sndDialogVoiceBoy1, "VOICE BOY 1 VOICE BOY 1 VOICE BOY 1 VOICE BOY 1 "},
    {sndDialogVoiceGirl1, "VOICE GIRL 1 VOICE GIRL 1 VOICE GIRL 1 VOICE GIRL 1"},
    {sndDialogVoiceGirl2, "VOICE GIRL 2 VOICE GIRL 2 VOICE GIRL 2 VOICE GIRL 2"},
    {sndDialogVoiceGirl3, "VOICE GIRL 3 VOICE GIRL 3 VOICE GIRL 3 VOICE GIRL 3"},
};

} // namespace

// savedialogue(): the heroine kneels to pray at the save point. No line: a decoy kneels where
// she stands, she is hidden and the decoy holds the cutscene; the end of the kneel opens the
// prayer menu.
RValue* vtl_Script_savedialogue(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRise));
    if (!c.Asked()) return s.Return();
    c.Swap(sDudoToMagic).Run(fireEvent, oPlayerDecoy, 1).Begin();
    return s.Return();
}

// savedialogue2(): the prayer's save: the system voice, the save into the running game's
// slot (as it is now), a short wait, then the prayer menu is told the save is done.
RValue* vtl_Script_savedialogue2(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRise));
    c.Voice(sndDialogVoiceSystem).Run(saveGame, event[250].Get()).Wait(10).Run(fireEvent, oPray, 0);
    c.Begin();
    return s.Return();
}

// personnel_dialogue(): the church personnel's one line.
RValue* vtl_Script_personnel_dialogue(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRise));
    if (!c.Asked()) return s.Return();
    c.Voice(sndDialogVoiceSystem).Line("church_dia07").Begin();
    return s.Return();
}

// voicetest_dialogue(): one line in each dialogue voice, back to back.
RValue* vtl_Script_voicetest_dialogue(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRise));
    if (!c.Asked()) return s.Return();
    for (const VoiceLine& line : kVoiceLines) c.Voice(line.voice).Text(line.words);
    c.Begin();
    return s.Return();
}

// testScript(): a two-line test talk; the heroine hops and answers in her talking pose.
RValue* vtl_Script_testScript(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kRise));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Voice(sndDialogVoiceMonster).Text("Hey, a pretty girl!");
    c.Run(setPlayerSprite, sDudoTalk, 0.2, 60).Wait(60).Text("Hello to you too!").Begin();
    return s.Return();
}
