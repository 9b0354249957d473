// The tea character's talk: the system asks whether to trade the maple leaf; the box stands
// 112 pixels below the character's origin, and no hop comes first.
#include "conversation.h"

using namespace vtl;

// hibiscoTea(): the tea offer.
RValue* vtl_Script_hibiscoTea(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(112));
    if (!c.Asked()) return s.Return();
    c.Voice(sndDialogVoiceSystem).Wait(25).Question("sys_dia46").Wait(25).Run(questionLeaf, c.Id());
    c.Begin();
    return s.Return();
}
