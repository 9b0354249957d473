// Test-only conversations for Eri's characters (see EriConversationStandIns.h). Lines stand
// 32 pixels below her; their texts are the sentence keys the tests answer.
#include "EriConversationStandIns.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), talking("talking"), item_owl_badge("item_owl_badge"),
    sys_dialog_answer("sys_dialog_answer");

void Say(CInstance* self, CInstance* other, const char* key) {
    const Value words = Call(vtl_Script_stringGet, self, other, key);
    Call(vtl_Script_dialogPush, self, other, x(self).Get(), y(self) + 32, words, id(self).Get());
}

void Pose(CInstance* self, CInstance* other, int32_t object, int32_t sprite) {
    Call(vtl_Script_dialogPushScript, self, other, setObjectSprite, object, sprite);
}

// The player's talking decoy takes her place.
void DecoyIn(CInstance* self, CInstance* other) {
    Call(vtl_Script_dialogPushScript, self, other, instanceCreatePlayerPosition, oPlayerDecoy);
    Pose(self, other, oPlayerDecoy, sDudoTalk);
    Call(vtl_Script_dialogPushScript, self, other, setObjectVisible, oPlayer, 0);
}

bool Started(CInstance* self, int32_t script) {
    if (!(talking(self) > 0.5)) return false;
    EriTalks().push_back({script, id(self).Real()});
    return true;
}

} // namespace

std::vector<EriTalk>& EriTalks() {
    static std::vector<EriTalk> talks;
    return talks;
}

RValue* vtl_Script_eri_4(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    Started(self, eri_4);
    return s.Return();
}

RValue* vtl_Script_eri_5(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Started(self, eri_5)) return s.Return();
    Pose(self, other, oEri3NPC, sEriHandOnHip);
    if (event[132] != 0) {
        Say(self, other, "eri03_dia08");
        Call(vtl_Script_dialogBegin, self, other);
        return s.Return();
    }
    Say(self, other, "eri03_dia01");
    DecoyIn(self, other);
    Pose(self, other, oEri3NPC, sEriSad);
    Say(self, other, "eri03_dia02");
    Say(self, other, "eri03_dia09");
    Pose(self, other, oEri3NPC, sEriIdle);
    if (Call(vtl_Script_inventoryHasItem, self, other, item_owl_badge(global))) {
        Say(self, other, "eri03_dia03");
        const Value words = Call(vtl_Script_stringGet, self, other, "eri03_dia04");
        Call(vtl_Script_dialogPushQuestion, self, other, x(self).Get(), y(self) + 32, words,
             id(self).Get());
        Call(vtl_Script_dialogPushScript, self, other, questionEri3, id(self).Get());
    } else {
        Pose(self, other, oPlayerDecoy, sDudoTalkBack);
    }
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

RValue* vtl_Script_questionEri3(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (With w(self, other, s.Arg(0)); w.Next();) {
        if (sys_dialog_answer(global) == 0) {
            Call(vtl_Script_dialogPushScript, self, other, setEvent, 132, 1);
            Say(self, other, "eri03_dia05");
            Call(vtl_Script_dialogPushScript, self, other, fireEvent, oEri3NPC, 0);
            const Value words = Call(vtl_Script_stringGet, self, other, "eri03_dia07");
            Call(vtl_Script_dialogPushEmoji, self, other, x(self).Get(), y(self) + 32, words,
                 id(self).Get(), sInventoryItems, 39);
            Say(self, other, "eri03_dia08");
        } else {
            Say(self, other, "eri03_dia06");
        }
        Pose(self, other, oPlayerDecoy, sDudoTalkBack);
    }
    return s.Return();
}
