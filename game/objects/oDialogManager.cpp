// The dialogue manager: plays the queued conversation. Whenever the entry that ran last has
// handed back (`sys_dialog_next`) during a conversation (`dialog`), it starts the next entry
// of the queue; an empty queue ends the conversation. One persistent instance, made by the
// controller at start-up; it draws nothing.
#include "vtl.h"

using namespace vtl;

namespace {

const Var active("active"), index("index"), object_index("object_index"),
    sys_dialog_current("sys_dialog_current");
const Var dialog("dialog"), sys_dialog_queue("sys_dialog_queue"), sys_dialog_next("sys_dialog_next"),
    sys_dialog_index("sys_dialog_index"), sys_dialog_first("sys_dialog_first"),
    sys_dialog_last("sys_dialog_last"), sys_dialog_voice("sys_dialog_voice"),
    sys_dialog_answer("sys_dialog_answer"), sys_dialog_shake("sys_dialog_shake");

// The conversation globals at rest: before the first conversation and after each one.
void EndConversation() {
    dialog(global) = 0;
    sys_dialog_voice(global) = -1;
    sys_dialog_first(global) = -1;
    sys_dialog_last(global) = -1;
    sys_dialog_index(global) = 0;
}

} // namespace

void vtl_Object_oDialogManager_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    sys_dialog_queue(global) = ds_queue_create(self, other);
    sys_dialog_next(global) = -1;
    sys_dialog_answer(global) = 0;
    sys_dialog_shake(global) = 0;
    EndConversation();
}

void vtl_Object_oDialogManager_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (div(sys_dialog_next(global), 1).Real() < 1 || div(dialog(global), 1).Real() < 1) return;
    if (ds_queue_size(self, other, sys_dialog_queue(global)) == 0) {
        EndConversation();
    } else {
        sys_dialog_current(self) = ds_queue_dequeue(self, other, sys_dialog_queue(global));
        const Value entry = sys_dialog_current(self);
        active(entry) = 1;
        if (object_index(entry) == oDialog && index(entry) == sys_dialog_first(global))
            Call(vtl_Script_playSound, self, other, sndDialogOpen);
    }
    sys_dialog_next(global) = 0;
}

void vtl_Object_oDialogManager_Draw_0(CInstance*, CInstance*) {
    Event e(__func__);
}
