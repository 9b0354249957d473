// The script object behind every instance, the global object and plain script objects.
//
// This is the record, its allocation and its (empty at construction) property list; the
// object table, the free list and the collector's mark step are added with the instances.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CVariableList;

class CInstanceBase {
public:
    virtual ~CInstanceBase() = default;
};

class QFObjectBase : public CInstanceBase {
public:
    // `count` slots (none for count <= 0), each of kind `kind` with a zero payload.
    QFObjectBase(int32_t count, uint32_t kind);
    ~QFObjectBase() override;
    QFObjectBase(const QFObjectBase&) = delete;
    QFObjectBase& operator=(const QFObjectBase&) = delete;

    RValue* slots = nullptr;          // own-variable slots; slot n holds user variable n
    QFObjectBase* freeLink = nullptr; // next free object while on the free list
    QFObjectBase* outerScope = nullptr;
    int32_t slotCount = 0;
    int32_t slotCapacity = 0;
    CVariableList* properties = nullptr;
    uint32_t collectorStamp = 0;
    int32_t tableSlot = -1;
    int32_t isInstance = 0;
};

// A new plain script object of `count` slots of kind `kind`.
QFObjectBase* QFObjectBase_Alloc(int32_t count, uint32_t kind = VALUE_UNSET);

// Number of instance-variable slots a new object gets (set when variables are bound).
int32_t QFObjectBase_InstanceSlotCount();
void QFObjectBase_SetInstanceSlotCount(int32_t count);
