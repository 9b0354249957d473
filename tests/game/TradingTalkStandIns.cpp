// Test-only stand-ins for the conversations of the imp, Verazuva, the florist, Vuzor and the
// tea spot: each queues its entries as the game's conversation will (lines, waits, voices,
// the question and the script entries that reach back into the character), so that a test
// plays a talk through the real dialogue manager. Delete each one when its conversation is
// written in game/.
#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

// Fills the dialogue queue for four conversations and the three question scripts that continue
// them. An opening script returns at once unless its speaker is talking; otherwise it queues its
// entries through a Talk and calls dialogBegin last. A conversation that asks something also
// queues a question script with the speaker's id, which reads the global sys_dialog_answer when
// its turn comes and queues what follows. Question scripts do not call dialogBegin, because they
// run from a dialogue already begun. Event changes are queued as script entries too, so they keep
// their place among the lines.
const Var x("x"), y("y"), id("id"), talking("talking");
const Var sys_dialog_answer("sys_dialog_answer"), item_shroom("item_shroom"),
    item_softvelvet("item_softvelvet"), item_owl_badge("item_owl_badge");

constexpr double kGirl = 60, kNarrator = 63; // the voices

// Queues for the speaker `self`: lines and questions at (x, y + below), in its words.
struct Talk {
    CInstance* self;
    CInstance* other;
    // Added to the speaker's y. The imp passes 16, so from y 200 its lines are queued at 216; the
    // other speakers keep 0.
    double below = 0;

    void Line(const char* key) const { Push(vtl_Script_dialogPush, key); }
    void Ask(const char* key) const { Push(vtl_Script_dialogPushQuestion, key); }
    void Wait(double steps) const { Call(vtl_Script_dialogPushWait, self, other, steps); }
    void Voice(double sound) const { Call(vtl_Script_dialogPushVoice, self, other, sound); }
    // Takes a script's index, not its vtl_Script_ function: calling the function would run it now,
    // while the index waits in the queue with its arguments. Run(questionImp, id(self)) thus hands
    // the id to questionImp as its argument 0.
    template <class... A> void Run(int32_t script, const A&... args) const {
        Call(vtl_Script_dialogPushScript, self, other, script, args...);
    }
    // Line and Ask differ only in the function they pass here. The key is looked up while
    // queueing, not when the entry is shown.
    void Push(ScriptFunction push, const char* key) const {
        const Value words = Call(vtl_Script_stringGet, self, other, key);
        Call(push, self, other, x(self), y(self) + below, words, id(self));
    }
};

bool Asked(CInstance* self) {
    return talking(self) > 0.5;
}

// Zero is the yes, and other values count as no. Read it only from a script queued behind the
// question, when the player has answered.
bool Yes() {
    return sys_dialog_answer(global) == 0;
}

} // namespace

RValue* vtl_Script_impnpc_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    const Talk t{self, other, 16};
    t.Run(playerHop);
    t.Voice(kGirl);
    t.Wait(75);
    // Checked while the queue is filled, so the branch is settled before the first line is shown.
    if (!Call(vtl_Script_inventoryHasItem, self, other, item_shroom(global))) {
        t.Line("impnpc_dia01");
        t.Wait(25);
        t.Line("impnpc_dia02");
        t.Wait(25);
    } else {
        t.Run(fireEvent, oImpNPC, 1);
        t.Line("impnpc_dia03");
        t.Wait(25);
        t.Ask("impnpc_dia04");
        t.Wait(25);
        t.Run(questionImp, id(self));
    }
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

RValue* vtl_Script_questionImp(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    // The id in argument 0 picks the speaker. The Talk is built inside the loop so that it takes
    // the self and other of the current pass.
    for (With w(self, other, s.Arg(0)); w.Next();) {
        const Talk t{self, other, 16};
        t.Wait(25);
        if (!Yes()) {
            t.Line("impnpc_dia09");
            // A refusal ends this pass after one line, so neither the closing fireEvent nor the
            // setEvent is queued.
            continue;
        }
        t.Voice(kNarrator);
        t.Line("impnpc_dia05");
        t.Wait(25);
        t.Voice(kGirl);
        t.Line("impnpc_dia06");
        t.Wait(25);
        t.Line("impnpc_dia07");
        t.Wait(25);
        t.Voice(kNarrator);
        t.Line("impnpc_dia08");
        t.Wait(25);
        t.Run(fireEvent, oImpNPC, 0);
        t.Run(setEvent, 80, 1);
    }
    return s.Return();
}

RValue* vtl_Script_verazuva_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    const Talk t{self, other};
    t.Voice(kGirl);
    t.Wait(110);
    t.Run(fireEvent, oVerazuvaNPC, 1);
    for (const char* key : {"verazuva_dia01", "verazuva_dia02", "verazuva_dia03"}) {
        t.Line(key);
        t.Wait(25);
    }
    // Kept out of the loop because no wait follows the last line; the closing event comes straight
    // after it.
    t.Line("verazuva_dia04");
    t.Run(fireEvent, oVerazuvaNPC, 0);
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

RValue* vtl_Script_choir_1(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    const Talk t{self, other};
    if (event[61] == 0) {
        for (const char* key : {"choir_dia01", "choir_dia02", "choir_dia03", "choir_dia04"})
            t.Line(key);
    } else {
        t.Line("choir_dia05");
        t.Line("choir_dia06");
        // Without the item the talk ends after the two lines above, and no question is queued.
        if (Call(vtl_Script_inventoryHasItem, self, other, item_softvelvet(global))) {
            t.Run(fireEvent, id(self), 1);
            t.Line("choir_dia07");
            t.Line("choir_dia08");
            t.Ask("choir_dia09");
            t.Run(questionChoir, id(self));
        }
    }
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

RValue* vtl_Script_questionChoir(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (With w(self, other, s.Arg(0)); w.Next();) {
        // A no queues nothing at all, so the talk ends with the question.
        if (!Yes()) continue;
        const Talk t{self, other};
        t.Line("choir_dia10");
        t.Line("choir_dia11");
        t.Run(fireEvent, oChoir_npc, 0);
    }
    return s.Return();
}

RValue* vtl_Script_hibiscoTea(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Asked(self)) return s.Return();
    const Talk t{self, other};
    t.Voice(kNarrator);
    t.Wait(25);
    t.Ask("sys_dia46");
    t.Wait(25);
    t.Run(questionLeaf, id(self));
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

RValue* vtl_Script_questionLeaf(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (With w(self, other, s.Arg(0)); w.Next();) {
        if (!Yes()) continue;
        const Talk t{self, other};
        // Queued ahead of the narrator's lines, so the event is set before they are shown.
        t.Run(setEvent, 96, 1);
        t.Run(fireEvent, oTeaNPC, 0);
        t.Voice(kNarrator);
        t.Line("sys_dia47");
        t.Line("sys_dia58");
        t.Run(fireEvent, oTeaNPC, 1);
    }
    return s.Return();
}
