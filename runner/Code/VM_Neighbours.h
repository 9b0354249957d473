// What the interpreter uses of the instance targets and with-statements module while that
// module is written elsewhere: the declarations carry the names and arguments it gives
// them. This header and its source are dropped when the modules are joined; the
// interpreter then includes the targets module's header, and VM_InstanceId reads the
// instance's id field.
#pragma once

#include "Base/Common.h"
#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;

// Self_GetVariable on the target's first instance. Clears Target_NotFound first; sets it
// and returns false when there is no instance (and for -1, -2 and other negatives).
bool Target_GetVariable(int32_t target, int32_t id, int32_t arrayIndex, RValue* out);
// Self_SetVariable on every instance of the target, returning the last result. No
// instance: the run-time error "Unable to find any instance for object index '%d'".
// -1, -2 and other negatives except -3: false without a message.
bool Target_SetVariable(int32_t target, int32_t id, int32_t arrayIndex, RValue* value);
// The object name of the target; "<unknown_object>" when there is none.
const char* Target_GetObjectName(int32_t target);

struct With_Record {
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** list;
    CInstance** cursor;
};
// Fills the record and sets self (and other) for the first visit; returns the number of
// instances to visit: 0 or -1 when there is none (self and other are then unchanged).
int32_t With_Begin(With_Record* record, CInstance** self, CInstance** other, int32_t target);
// Moves the cursor back one entry; false at the list's null first entry (or without a
// list), else self := that entry and true.
bool With_Next(With_Record* record, CInstance** self);
// Frees the list and restores self and other.
void With_End(With_Record* record, CInstance** self, CInstance** other);
void With_EnsureUniqueList();
void With_FreeUniqueList();

// The instance's id (for error texts that name self by its id).
int32_t VM_InstanceId(CInstance* instance);
