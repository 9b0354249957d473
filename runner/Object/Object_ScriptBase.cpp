#include "Object/Object_ScriptBase.h"

#include "Platform/MemoryManager.h"
#include "Variable/Variable_List.h"

namespace {
int32_t g_instanceSlotCount = 0;
}

QFObjectBase::QFObjectBase(int32_t count, uint32_t kind) : properties(new CVariableList) {
    if (count <= 0) return;
    slotCount = count;
    slotCapacity = count;
    slots = static_cast<RValue*>(
        MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(count), "Object_Class", 0, true));
    for (int32_t i = 0; i < count; ++i) slots[i].kind = kind;
}

QFObjectBase::~QFObjectBase() {
    for (int32_t i = 0; i < slotCount; ++i) RValue_Release(slots[i]);
    MemoryManager::Free(slots);
    slots = nullptr;
    delete properties;
    properties = nullptr;
    slotCount = 0;
}

QFObjectBase* QFObjectBase_Alloc(int32_t count, uint32_t kind) {
    return new QFObjectBase(count, kind);
}

int32_t QFObjectBase_InstanceSlotCount() { return g_instanceSlotCount; }
void QFObjectBase_SetInstanceSlotCount(int32_t count) { g_instanceSlotCount = count; }
