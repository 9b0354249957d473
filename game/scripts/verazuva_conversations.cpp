// Verazuva's only talk: her user event 1 (flag 102, the music) opens it, four lines at her
// origin follow, and her user event 0 makes her vanish right after the last one.
#include "conversation.h"

using namespace vtl;

// verazuva_npc(): Verazuva's talk.
RValue* vtl_Script_verazuva_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(0));
    if (!c.Asked()) return s.Return();
    c.Voice(sndDialogVoiceGirl3).Wait(110).Run(fireEvent, oVerazuvaNPC, 1);
    c.Line("verazuva_dia01").Wait(25).Line("verazuva_dia02").Wait(25).Line("verazuva_dia03").Wait(25);
    c.Line("verazuva_dia04").Run(fireEvent, oVerazuvaNPC, 0);
    c.Begin();
    return s.Return();
}
