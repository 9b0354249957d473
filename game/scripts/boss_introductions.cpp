// The lines that open or close a boss's scene, each run once by the scene and handing
// control back to it through its last entry: Zidivu's figure before the next figure comes,
// Deva before her fight (the last three lines shaking), and Rudodoz in the two encounters.
#include "conversation.h"

using namespace vtl;

// zidivu_intro_npc(): Zidivu's four lines; a pause comes before her voice.
RValue* vtl_Script_zidivu_intro_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(0));
    c.Wait(50).Voice(sndDialogVoiceGirl3).Wait(75).Line("zidivu_dia01").Wait(25);
    c.Line("zidivu_dia02").Wait(120).Line("zidivu_dia03").Wait(10).Line("zidivu_dia04");
    c.Run(fireEvent, oZidivuIntroDecoy, 0);
    c.Begin();
    return s.Return();
}

// deva_1(): Deva's lines at the end of her introduction; her user event 0 starts the fight.
RValue* vtl_Script_deva_1(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Offset(8, 32));
    c.Voice(sndDialogVoiceMonster).Wait(75).Line("deva01_dia01").Wait(50).Style(1);
    c.Line("deva01_dia02").Wait(10).Line("deva01_dia03").Wait(10).Line("deva01_dia04");
    c.Run(fireEvent, oBossDeva, 0);
    c.Begin();
    return s.Return();
}

// deva_2(): Rudodoz in the first encounter; its user event 2 sets the fire.
RValue* vtl_Script_deva_2(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(40));
    c.Voice(sndDialogVoiceGirl3).Wait(50).Line("deva01_dia05").Wait(20).Line("deva01_dia06");
    c.Run(fireEvent, oRudodoz, 2);
    c.Begin();
    return s.Return();
}

// deva_3(): Rudodoz in the second encounter, both lines shaking; its user event 3 starts the
// final scene.
RValue* vtl_Script_deva_3(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(40));
    c.Voice(sndDialogVoiceGirl3).Style(1).Wait(50).Line("deva02_dia01").Wait(20);
    c.Line("deva02_dia02").Wait(5).Run(fireEvent, oRudodoz, 3);
    c.Begin();
    return s.Return();
}
