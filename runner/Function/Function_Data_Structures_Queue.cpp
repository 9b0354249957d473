// The ds_stack, ds_queue and ds_priority built-ins.
#include "Function/Function_Data_Structures_Routines.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"

namespace {

template <typename T> T* HandleArg(const DS_IndexTable<T>& table, RValue* args, int index) {
    return DS_Lookup(table, Arg_GetInt32(args, index));
}

// The result becomes a copy of a slot, or undefined when there is none.
void ResultSlot(RValue& result, const RValue* slot) {
    if (slot != nullptr)
        RValue_Assign(&result, slot);
    else
        DS_ResultUndefined(result);
}

template <typename T> void DestroyBuiltin(DS_IndexTable<T>& table, int argc, RValue* args) {
    if (!DS_NeedArgs(argc, 1)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    if (DS_Lookup(table, handle) != nullptr) delete table.Take(handle);
}

} // namespace

// --- ds_stack --------------------------------------------------------------------------

DS_BUILTIN(F_DsStackCreate) {
    DS_ResultReal(result, DS_StackAlloc());
}

DS_BUILTIN(F_DsStackDestroy) {
    DestroyBuiltin(DS_StackTable, argc, args);
}

DS_BUILTIN(F_DsStackClear) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Stack* stack = HandleArg(DS_StackTable, args, 0)) stack->Clear();
}

DS_BUILTIN(F_DsStackCopy) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Stack* dest = HandleArg(DS_StackTable, args, 0);
    if (dest == nullptr) return;
    if (CDS_Stack* source = HandleArg(DS_StackTable, args, 1)) dest->CopyFrom(source);
}

DS_BUILTIN(F_DsStackSize) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Stack* stack = HandleArg(DS_StackTable, args, 0)) DS_ResultReal(result, stack->Size());
}

DS_BUILTIN(F_DsStackEmpty) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Stack* stack = HandleArg(DS_StackTable, args, 0))
        DS_ResultReal(result, stack->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsStackPush) {
    if (!DS_NeedArgs(argc, 1)) return;
    CDS_Stack* stack = HandleArg(DS_StackTable, args, 0);
    if (stack == nullptr) return;
    if (argc < 2) {
        DS_ReportMissing();
        return;
    }
    for (int i = 1; i < argc; ++i)
        stack->Push(&args[i]);
}

DS_BUILTIN(F_DsStackPop) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Stack* stack = HandleArg(DS_StackTable, args, 0)) ResultSlot(result, stack->Pop());
}

DS_BUILTIN(F_DsStackTop) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Stack* stack = HandleArg(DS_StackTable, args, 0)) ResultSlot(result, stack->Top());
}

DS_BUILTIN(F_DsStackWrite) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Stack* stack = HandleArg(DS_StackTable, args, 0))
        DS_ResultText(result, stack->WriteToString());
}

DS_BUILTIN(F_DsStackRead) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Stack* stack = HandleArg(DS_StackTable, args, 0);
    if (stack == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    stack->ReadFromString(text, DS_ArgLegacy(argc, args));
}

// --- ds_queue --------------------------------------------------------------------------

DS_BUILTIN(F_DsQueueCreate) {
    DS_ResultReal(result, DS_QueueCreate());
}

DS_BUILTIN(F_DsQueueDestroy) {
    DestroyBuiltin(DS_QueueTable, argc, args);
}

DS_BUILTIN(F_DsQueueClear) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0)) queue->Clear();
}

DS_BUILTIN(F_DsQueueCopy) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Queue* dest = HandleArg(DS_QueueTable, args, 0);
    if (dest == nullptr) return;
    if (CDS_Queue* source = DS_Lookup(DS_QueueTable, DS_ArgRounded(args, 1)))
        dest->CopyFrom(source);
}

DS_BUILTIN(F_DsQueueSize) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0)) DS_ResultReal(result, queue->Size());
}

DS_BUILTIN(F_DsQueueEmpty) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0))
        DS_ResultReal(result, queue->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsQueueEnqueue) {
    if (!DS_NeedArgs(argc, 1)) return;
    CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0);
    if (queue == nullptr) return;
    for (int i = 1; i < argc; ++i)
        queue->Enqueue(&args[i]);
}

DS_BUILTIN(F_DsQueueDequeue) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0)) ResultSlot(result, queue->Dequeue());
}

DS_BUILTIN(F_DsQueueHead) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0)) ResultSlot(result, queue->Head());
}

DS_BUILTIN(F_DsQueueTail) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0)) ResultSlot(result, queue->Tail());
}

DS_BUILTIN(F_DsQueueWrite) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0))
        DS_ResultText(result, queue->WriteToString());
}

DS_BUILTIN(F_DsQueueRead) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Queue* queue = HandleArg(DS_QueueTable, args, 0);
    if (queue == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    queue->ReadFromString(text, DS_ArgLegacy(argc, args));
}

// --- ds_priority -----------------------------------------------------------------------

DS_BUILTIN(F_DsPriorityCreate) {
    DS_ResultReal(result, DS_PriorityTable.Store(new CDS_Priority()));
}

DS_BUILTIN(F_DsPriorityDestroy) {
    DestroyBuiltin(DS_PriorityTable, argc, args);
}

DS_BUILTIN(F_DsPriorityClear) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0)) queue->Clear();
}

DS_BUILTIN(F_DsPriorityCopy) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Priority* dest = HandleArg(DS_PriorityTable, args, 0);
    if (dest == nullptr) return;
    if (CDS_Priority* source = HandleArg(DS_PriorityTable, args, 1)) dest->CopyFrom(source);
}

DS_BUILTIN(F_DsPrioritySize) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0))
        DS_ResultReal(result, queue->Size());
}

DS_BUILTIN(F_DsPriorityEmpty) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0))
        DS_ResultReal(result, queue->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsPriorityAdd) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0)) queue->Add(&args[1], &args[2]);
}

DS_BUILTIN(F_DsPriorityChangePriority) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0))
        queue->ChangePriority(&args[1], &args[2]);
}

DS_BUILTIN(F_DsPriorityFindPriority) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0))
        ResultSlot(result, queue->FindPriority(&args[1]));
}

DS_BUILTIN(F_DsPriorityDeleteValue) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0)) queue->DeleteValue(&args[1]);
}

DS_BUILTIN(F_DsPriorityDeleteMin) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0)) queue->DeleteMin(&result);
}

DS_BUILTIN(F_DsPriorityFindMin) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0))
        ResultSlot(result, queue->FindMin());
}

DS_BUILTIN(F_DsPriorityDeleteMax) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0)) queue->DeleteMax(&result);
}

DS_BUILTIN(F_DsPriorityFindMax) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0))
        ResultSlot(result, queue->FindMax());
}

DS_BUILTIN(F_DsPriorityWrite) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Priority* queue = DS_Lookup(DS_PriorityTable, DS_ArgRounded(args, 0)))
        DS_ResultText(result, queue->WriteToString());
}

DS_BUILTIN(F_DsPriorityRead) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Priority* queue = HandleArg(DS_PriorityTable, args, 0);
    if (queue == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    const bool legacy = argc > 2 && Arg_GetBool(args, 2);
    queue->ReadFromString(text, legacy);
}
