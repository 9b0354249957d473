// A test-only stand-in for the save point's prayer conversation (savedialogue) while the
// game's conversation scripts are not built: on a talk request it queues the prayer's four
// script entries (a decoy at the player, its prayer pose, the player hidden, the decoy's
// cutscene event) and begins the dialogue, through the game's own queue scripts.
#include "vtl.h"

using namespace vtl;

namespace {

const Var talking("talking");

} // namespace

RValue* vtl_Script_savedialogue(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!(talking(self) > 0.5)) return s.Return();
    Call(vtl_Script_dialogPushScript, self, other, instanceCreatePlayerPosition, oPlayerDecoy);
    Call(vtl_Script_dialogPushScript, self, other, setObjectSprite, oPlayerDecoy, sDudoToMagic);
    Call(vtl_Script_dialogPushScript, self, other, setObjectVisible, oPlayer, 0);
    Call(vtl_Script_dialogPushScript, self, other, fireEvent, oPlayerDecoy, 1);
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}
