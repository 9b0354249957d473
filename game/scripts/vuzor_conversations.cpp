// Vuzor's talks: the choir singer's talk, which offers to take the soft velvet once she has
// been met (flag 61), and her two lines at the trigger of her fight, whose last entry starts
// it. Her lines stand 32 pixels below her origin, in her voice.
#include "conversation.h"

using namespace vtl;

namespace {

const Var item_softvelvet("item_softvelvet");

constexpr double kVuzorBelow = 32;
constexpr int32_t kMetFlag = 61;

} // namespace

// choir_1(): the first talk; later two lines, and with the soft velvet carried her offer,
// which opens her mouth (user event 1) and ends in a question.
RValue* vtl_Script_choir_1(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kVuzorBelow));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Voice(sndDialogVoiceGirl3).Wait(75);
    if (event[kMetFlag] == 0) {
        c.Line("choir_dia01").Wait(15).Line("choir_dia02").Wait(25).Line("choir_dia03").Wait(25);
        c.Line("choir_dia04");
    } else {
        c.Line("choir_dia05").Wait(15).Line("choir_dia06").Wait(50);
        if (Call(vtl_Script_inventoryHasItem, self, other, item_softvelvet(global)) == 1) {
            c.Run(fireEvent, c.Id(), 1).Line("choir_dia07").Wait(15).Line("choir_dia08").Wait(15);
            c.Question("choir_dia09").Wait(25).Run(questionChoir, c.Id());
        }
    }
    c.Begin();
    return s.Return();
}

// choir_2(): before the fight: her second line follows her change of pose (the trigger's
// user event 1), and the trigger's user event 0 starts the fight.
RValue* vtl_Script_choir_2(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kVuzorBelow));
    c.Voice(sndDialogVoiceGirl3).Wait(140).Line("choir_dia12").Run(fireEvent, c.Id(), 1).Wait(160);
    c.Line("choir_dia13").Wait(25).Run(fireEvent, oChoirBossTrigger, 0);
    c.Begin();
    return s.Return();
}
