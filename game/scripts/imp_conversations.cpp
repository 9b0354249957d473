// The Imp's talk: two lines, or, while the heroine carries a shroom, a greeting (the imp's
// user event 1) and an offer to trade it. Her lines stand 16 pixels below her origin.
#include "conversation.h"

using namespace vtl;

namespace {

const Var item_shroom("item_shroom");

} // namespace

// impnpc_1(): the Imp's talk.
RValue* vtl_Script_impnpc_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(16));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Voice(sndDialogVoiceGirl3).Wait(75);
    if (Call(vtl_Script_inventoryHasItem, self, other, item_shroom(global)) == 0) {
        c.Line("impnpc_dia01").Wait(25).Line("impnpc_dia02").Wait(25);
    } else {
        c.Run(fireEvent, oImpNPC, 1).Line("impnpc_dia03").Wait(25);
        c.Question("impnpc_dia04").Wait(25).Run(questionImp, c.Id());
    }
    c.Begin();
    return s.Return();
}
