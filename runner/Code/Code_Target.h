// Instance targets and with-statements: how code reaches the variables of other instances.
//
// Targets: -1 self, -2 other, -3 all instances of the running room, -4 noone, 0 to 99999
// an object index (the object and its descendants), 100000 and above an instance id.
// Active instances are those neither marked for removal nor deactivated. The target
// routines leave -1 and -2 to their callers, which hold self and other.
//
// A with-statement of compiled code:
//
//     With_Record record;
//     if (With_Begin(&record, &self, &other, target) > 0) {
//         do { body } while (With_Next(&record, &self));
//     }
//     With_End(&record, &self, &other);
//
// With_Begin leaves self at the first instance to visit; the body runs for the last
// instance collected first and With_Next walks back to the first. Main thread only.
#pragma once

#include "Base/Common.h"
#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;

// Set by a target read that found no instance; read right after the call.
extern bool Target_NotFound;

// Target codes.
enum : int32_t {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_OBJECT_LIMIT = 100000, // 0 to 99999 an object, from here on an instance id
};

// Self_GetVariable on the target's first instance. Clears Target_NotFound first; sets it
// and returns false when there is no instance (and for -1, -2 and other negatives).
bool Target_GetVariable(int32_t target, int32_t id, int32_t arrayIndex, RValue* out);
// Self_SetVariable on every instance of the target, returning the last result. No
// instance: the run-time error "Unable to find any instance for object index '%d'".
// -1, -2 and other negatives except -3: false without a message.
bool Target_SetVariable(int32_t target, int32_t id, int32_t arrayIndex, RValue* value);
// Reads own-variable slot `slot` of the target's first instance (Array_ReadElement); true
// when an instance was found. Target_NotFound is not touched.
bool Target_GetInstanceSlot(int32_t target, int32_t slot, int32_t arrayIndex, RValue* out);
// Writes slot `slot` of every instance of the target; true for -3 and 0 and above (even
// without instances), false for other negatives.
bool Target_SetInstanceSlot(int32_t target, int32_t slot, int32_t arrayIndex, const RValue* value);
// The object name of the target: -3 the first active room instance's object (none:
// Target_NotFound set), 0..99999 Object_GetName, an instance id its object's name while it
// exists and is not marked; else "<unknown_object>".
const char* Target_GetObjectName(int32_t target);

// The iteration record of a with-statement: saved self, saved other, the instance list
// (tracked memory: [null, e1, ..., e(n-1)], or null) and the cursor just past the entry
// last visited.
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

// Instances collected without duplicates by with-blocks over an object (room for 32 at
// first; made by the interpreter's start-up, freed at its shutdown).
extern PtrList* With_UniqueList;
void With_EnsureUniqueList();
void With_FreeUniqueList();
// Appends the instance unless listed; true when it was already in the list.
bool With_AddUnique(CInstance* instance);
// For the interpreter's with-blocks: walking With_UniqueList in order, out[k] := entry
// k - 1 (null for the first) and *self := entry k, so that self ends at the last entry.
void With_ChainUniqueList(CInstance** out, CInstance** self);
