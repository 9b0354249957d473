// Conversations that tell no story: the prayer at a save point and the save from the prayer
// menu, the church personnel's one line, the voice test and a small test talk. Lines stand
// 32 pixels below the speaker's origin.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), talking("talking");

constexpr double kRise = 32;

bool Asked(CInstance* self) { return talking(self) > 0.5; }

void Say(CInstance* self, CInstance* other, const Value& words) {
    Call(vtl_Script_dialogPush, self, other, x(self).Get(), y(self) + kRise, words, id(self).Get());
}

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
    if (!Asked(self)) return s.Return();
    Call(vtl_Script_dialogPushScript, self, other, instanceCreatePlayerPosition, oPlayerDecoy);
    Call(vtl_Script_dialogPushScript, self, other, setObjectSprite, oPlayerDecoy, sDudoToMagic);
    Call(vtl_Script_dialogPushScript, self, other, setObjectVisible, oPlayer, 0);
    Call(vtl_Script_dialogPushScript, self, other, fireEvent, oPlayerDecoy, 1);
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

// savedialogue2(): the prayer's save: the system voice, the save into the running game's
// slot (as it is now), a short wait, then the prayer menu is told the save is done.
RValue* vtl_Script_savedialogue2(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_dialogPushVoice, self, other, sndDialogVoiceSystem);
    Call(vtl_Script_dialogPushScript, self, other, saveGame, event[250].Get());
    Call(vtl_Script_dialogPushWait, self, other, 10);
    Call(vtl_Script_dialogPushScript, self, other, fireEvent, oPray, 0);
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

// personnel_dialogue(): the church personnel's one line.
RValue* vtl_Script_personnel_dialogue(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    Call(vtl_Script_dialogPushVoice, self, other, sndDialogVoiceSystem);
    Say(self, other, Call(vtl_Script_stringGet, self, other, "church_dia07"));
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

// voicetest_dialogue(): one line in each dialogue voice, back to back.
RValue* vtl_Script_voicetest_dialogue(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    for (const VoiceLine& line : kVoiceLines) {
        Call(vtl_Script_dialogPushVoice, self, other, line.voice);
        Say(self, other, line.words);
    }
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

// testScript(): a two-line test talk; the heroine hops and answers in her talking pose.
RValue* vtl_Script_testScript(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    Call(vtl_Script_dialogPushScript, self, other, playerHop);
    Call(vtl_Script_dialogPushVoice, self, other, sndDialogVoiceMonster);
    Say(self, other, "Hey, a pretty girl!");
    Call(vtl_Script_dialogPushScript, self, other, setPlayerSprite, sDudoTalk, 0.2, 60);
    Call(vtl_Script_dialogPushWait, self, other, 60);
    Say(self, other, "Hello to you too!");
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}
