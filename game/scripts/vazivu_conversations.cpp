// The knight Vazivu's three appearances and Nutmeg's talks. Each remembers in a flag how far
// it got and plays the next part on the next talk; the flags change only when the dialogue
// reaches their entries. Lines stand 32 pixels below the speaker's origin.
#include "conversation.h"

using namespace vtl;

namespace {

constexpr double kVazivuRise = 32, kNutmegRise = 32, kNutmegLowLine = 48;

// Vazivu coughs: the screen shakes, the cough sounds, the speaker `knight` shows its cough
// and the coughing line is spoken without a voice. The next line sets the voice back.
void Cough(Conversation& c, int32_t knight) {
    c.Run(shakeScreen, 5).Run(playSound, sndVazivu).Run(setObjectSprite, knight, sCough);
    c.Wait(3).Voice(sndNothing).Line("vazivu01_dia01");
}

} // namespace

// lonelyknight_1(): Vazivu's first appearance: the introduction with two coughs (flag 1 to
// 1), then one coughing line (flag 1 to 2), then four lines on every later talk.
RValue* vtl_Script_lonelyknight_1(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kVazivuRise));
    if (!c.Asked()) return s.Return();
    if (event[1] == 2) {
        c.Run(playerHop).Voice(sndDialogVoiceMonster).Wait(100).Swap(sDudoTalk);
        c.Line("vazivu01_dia10").Line("vazivu01_dia11").Line("vazivu01_dia12").Line("vazivu01_dia13");
        c.Back();
    } else if (event[1] == 1) {
        c.Run(playerHop).Wait(100).Voice(sndDialogVoiceMonster).Swap(sDudoTalk);
        c.Line("vazivu01_dia09");
        Cough(c, vazivu_npc_1);
        c.Back().Run(setEvent, 1, 2);
    } else if (event[1] == 0) {
        c.Run(playerHop).Voice(sndDialogVoiceMonster).Wait(60);
        Cough(c, vazivu_npc_1);
        c.Voice(sndDialogVoiceMonster).Line("vazivu01_dia02").Swap(sDudoTalk).Wait(60);
        c.Line("vazivu01_dia03").Line("vazivu01_dia04");
        Cough(c, vazivu_npc_1);
        c.Voice(sndDialogVoiceMonster);
        c.Line("vazivu01_dia05").Line("vazivu01_dia06").Line("vazivu01_dia07").Line("vazivu01_dia08");
        c.Back().Run(setEvent, 1, 1);
    }
    c.Begin();
    return s.Return();
}

// vazivu_2(): Vazivu in the cell. The three groups are tested one after the other: the
// short talk after the long one, the closed cell's two lines, and the long talk with two
// coughs once the cell is open (flag 81 to 1).
RValue* vtl_Script_vazivu_2(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kVazivuRise));
    if (!c.Asked()) return s.Return();
    if (event[81] == 1) {
        c.Run(playerHop).Wait(50).Voice(sndDialogVoiceMonster).Line("vazivu02_dia14").Wait(15);
        c.Line("vazivu02_dia15").Wait(15).Line("vazivu02_dia16");
    }
    if (event[82] == 0) {
        c.Wait(50).Voice(sndDialogVoiceMonster).Line("vazivu02_dia01").Wait(15).Line("vazivu02_dia02");
    }
    if (event[82] == 1 && event[81] == 0) {
        c.Run(playerHop).Wait(50).Voice(sndDialogVoiceMonster).Line("vazivu02_dia03").Wait(15);
        c.Line("vazivu02_dia04");
        Cough(c, vazivu_npc_2);
        c.Voice(sndDialogVoiceMonster).Wait(70).Line("vazivu02_dia05").Wait(15);
        c.Line("vazivu02_dia06").Wait(30).Line("vazivu02_dia07").Wait(15);
        c.Line("vazivu02_dia08").Wait(15).Line("vazivu02_dia09").Wait(15).Line("vazivu02_dia10");
        Cough(c, vazivu_npc_2);
        c.Voice(sndDialogVoiceMonster).Line("vazivu02_dia11").Wait(15);
        c.Line("vazivu02_dia12").Wait(15).Line("vazivu02_dia13").Run(setEvent, 81, 1);
    }
    c.Begin();
    return s.Return();
}

// vazivu_3(): Vazivu's third appearance: one line, another once it was heard (flag 149).
RValue* vtl_Script_vazivu_3(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kVazivuRise));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Wait(50).Voice(sndDialogVoiceMonster);
    c.Line(event[149] == 0 ? "vazivu03_dia01" : "vazivu03_dia02");
    c.Run(setEvent, 149, 1).Wait(15).Begin();
    return s.Return();
}

// nutmeg_1(): Nutmeg: two lines (flag 115 to 1), then the long talk with the heroine's decoy
// (flag 115 to 2), then two lines on every later talk. The heroine hops away from her side.
RValue* vtl_Script_nutmeg_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kNutmegRise));
    if (!c.Asked()) return s.Return();
    const auto opening = [&c] { c.SideHop().Voice(sndDialogVoiceGirl3).Wait(75); };
    if (event[115] == 2) {
        opening();
        c.Line("nutmeg_dia13").Wait(25).LineAt("nutmeg_dia12", 0, kNutmegLowLine).Wait(25);
    } else if (event[115] == 1) {
        opening();
        c.Line("nutmeg_dia03").Wait(15).Swap(sDudoTalk).Wait(125);
        c.Line("nutmeg_dia04").Wait(15).Line("nutmeg_dia05").Wait(15);
        c.Line("nutmeg_dia06").Wait(15).Line("nutmeg_dia07").Wait(125);
        c.Line("nutmeg_dia08").Wait(15).Line("nutmeg_dia09").Wait(15);
        c.Line("nutmeg_dia10").Wait(15).Line("nutmeg_dia11").Wait(15);
        c.LineAt("nutmeg_dia12", 0, kNutmegLowLine).Wait(15).Back().Run(setEvent, 115, 2);
    } else if (event[115] == 0) {
        opening();
        c.Line("nutmeg_dia01").Wait(45).Line("nutmeg_dia02").Wait(25).Run(setEvent, 115, 1);
    }
    c.Begin();
    return s.Return();
}
