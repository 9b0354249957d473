// The short talks of the city dwellers, the nuns, the fish girl, the red skull and the
// visitors of the developers' room. Each replays the same sequence on every request: its hop
// (where it has one), its voice, its first wait, then its own entries; every line stands at
// the talk's offset below the speaker.
#include "conversation.h"

#include <initializer_list>
#include <vector>

using namespace vtl;

namespace {

// One queued entry of a talk.
struct Say {
    enum class Kind { Line, Wait, Question, Style, Swap, DecoyPose, Answer, ScreenShake } kind;
    const char* key = nullptr; // Line, Question
    double amount = 0;         // Wait steps, Style amplitude, ScreenShake strength
    int32_t resource = -1;     // Swap and DecoyPose sprite, Answer script
};

Say Line(const char* key) { return {Say::Kind::Line, key}; }
Say Wait(double steps) { return {Say::Kind::Wait, nullptr, steps}; }
Say Question(const char* key) { return {Say::Kind::Question, key}; }
Say Style(double shake) { return {Say::Kind::Style, nullptr, shake}; }
// The heroine's decoy takes her place in the pose `sprite`.
Say Swap(int32_t sprite) { return {Say::Kind::Swap, nullptr, 0, sprite}; }
// The decoy shows `sprite`.
Say DecoyPose(int32_t sprite) { return {Say::Kind::DecoyPose, nullptr, 0, sprite}; }
// The question before it is answered by `script`, told the speaker's id.
Say Answer(int32_t script) { return {Say::Kind::Answer, nullptr, 0, script}; }
Say ScreenShake(double strength) { return {Say::Kind::ScreenShake, nullptr, strength}; }

struct Talk {
    int32_t npc; // the object whose step holds the talk
    int32_t hop; // playerHop, playerHopLeft, or -1: none
    int32_t voice;
    double firstWait;
    double rise; // the lines' offset below the speaker
    std::vector<Say> says;
};

// In the order of the code entries below.
const Talk kTalks[] = {
    {oCityNPC_2, playerHop, sndDialogVoiceGirl3, 75, 48, {Line("citynpc01_dia01")}},
    {oCityNPC_5, playerHop, sndDialogVoiceGirl2, 75, 32,
     {Line("citynpc01_dia02"), Wait(15), Line("citynpc01_dia03")}},
    {oNunNPC_1, playerHop, sndDialogVoiceGirl2, 75, 32,
     {Line("church_dia01"), Wait(25), Swap(sDudoHeadBob), Wait(110), Line("church_dia02"),
      Wait(15), DecoyPose(sDudoHeadBobBack), Wait(40), Question("church_dia03"),
      Answer(questionIndulgence)}},
    {oNunNPC_2, playerHop, sndDialogVoiceGirl2, 75, 32,
     {Line("church_dia12"), Wait(25), Line("church_dia13")}},
    {oNunNPC_3, playerHop, sndDialogVoiceGirl2, 75, 32,
     {Line("church_dia09"), Wait(25), Line("church_dia10"), Wait(25), Line("church_dia11")}},
    {oNunNPC_4, playerHop, sndDialogVoiceGirl2, 75, 32, {Line("church_dia08")}},
    {oFishNPC, -1, sndDialogVoiceGirl1, 50, 32,
     {Line("fishgirl_dia01"), Wait(20), Line("fishgirl_dia02"), Wait(20), Style(1),
      Line("fishgirl_dia03")}},
    {oRedSkull, -1, sndDialogVoiceSystem, 10, 32, {Line("sys_dia45")}},
    {oDevRoomNPC, -1, sndDialogVoiceSystem, 75, 32,
     {Line("dev_dia01"), Wait(25), Line("dev_dia02"), Wait(25), Line("dev_dia03")}},
    {oQUORVNPC, playerHop, sndDialogVoiceMonster, 75, -32,
     {Line("dev_dia04"), Wait(25), Line("dev_dia05")}},
    {oWUXELNPC, playerHopLeft, sndDialogVoiceBoy1, 75, 16,
     {Line("dev_dia06"), Wait(25), Line("dev_dia07"), Wait(25), Line("dev_dia08")}},
    {oOlvaneNPC, playerHopLeft, sndDialogVoiceBoy1, 75, 16,
     {Line("dev_dia09"), Wait(25), Line("dev_dia10")}},
    {oTrevikNPC, playerHop, sndDialogVoiceBoy1, 75, 32,
     {Line("dev_dia11"), Wait(25), Line("dev_dia11"), Wait(25), Line("dev_dia11"), Wait(25),
      Style(2), ScreenShake(30), Line("dev_dia12")}},
    {oMazzelNPC2, playerHop, sndDialogVoiceMonster, 75, 32, {Line("dev_dia13")}},
};

RValue* Hold(int row, const char* name, CInstance* self, CInstance* other,
             RValue* result, int argc, RValue** argv) {
    Script s(name, result, argc, argv);
    const Talk& talk = kTalks[row];
    Conversation c(self, other, Conversation::Below(talk.rise));
    if (!c.Asked()) return s.Return();
    if (talk.hop >= 0) c.Run(talk.hop);
    c.Voice(talk.voice).Wait(talk.firstWait);
    for (const Say& say : talk.says) {
        switch (say.kind) {
        case Say::Kind::Line: c.Line(say.key); break;
        case Say::Kind::Wait: c.Wait(say.amount); break;
        case Say::Kind::Question: c.Question(say.key); break;
        case Say::Kind::Style: c.Style(say.amount); break;
        case Say::Kind::Swap: c.Swap(say.resource); break;
        case Say::Kind::DecoyPose: c.Run(setObjectSprite, oPlayerDecoy, say.resource); break;
        case Say::Kind::Answer: c.Run(say.resource, c.Id()); break;
        case Say::Kind::ScreenShake: c.Run(shakeScreen, say.amount); break;
        }
    }
    c.Begin();
    return s.Return();
}

} // namespace

RValue* vtl_Script_city_npc_2(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(0, __func__, self, other, r, n, a); }
RValue* vtl_Script_city_npc_3(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(1, __func__, self, other, r, n, a); }
RValue* vtl_Script_church_npc_1(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(2, __func__, self, other, r, n, a); }
RValue* vtl_Script_church_npc_2(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(3, __func__, self, other, r, n, a); }
RValue* vtl_Script_church_npc_3(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(4, __func__, self, other, r, n, a); }
RValue* vtl_Script_church_npc_4(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(5, __func__, self, other, r, n, a); }
RValue* vtl_Script_fish_npc(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(6, __func__, self, other, r, n, a); }
RValue* vtl_Script_skull_dialogue(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(7, __func__, self, other, r, n, a); }
RValue* vtl_Script_dev_npc_1(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(8, __func__, self, other, r, n, a); }
RValue* vtl_Script_dev_npc_2(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(9, __func__, self, other, r, n, a); }
RValue* vtl_Script_dev_npc_3(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(10, __func__, self, other, r, n, a); }
RValue* vtl_Script_dev_npc_4(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(11, __func__, self, other, r, n, a); }
RValue* vtl_Script_dev_npc_5(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(12, __func__, self, other, r, n, a); }
RValue* vtl_Script_dev_npc_6(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Hold(13, __func__, self, other, r, n, a); }
