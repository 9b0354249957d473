// Shared by the built-in variable sources only: the registration record, the segments of
// the registration order that each source defines, and the conversion rules of the setters.
#pragma once

#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Object/Object_ScriptBase.h"

#include <cmath>
#include <cstdint>

// One registration: {name, getter, setter (null: read-only)}.
struct BuiltinVariableDef {
    const char* name;
    TGetVarRoutine getter;
    TSetVarRoutine setter;
    bool runsNoCode = false; // BuiltinVariableEntry::runsNoCode
};
// A run of consecutive registrations.
struct BuiltinVariableSpan {
    const BuiltinVariableDef* defs;
    int32_t count;
};

template <size_t N> constexpr BuiltinVariableSpan MakeSpan(const BuiltinVariableDef (&defs)[N]) {
    return {defs, static_cast<int32_t>(N)};
}

// The segments, in registration order (each source's table gives its own order).
// Instance group: x .. async_load; phy_rotation .. phy_col_normal_y; display_aa,
// delta_time, webgl_enabled.
BuiltinVariableSpan BuiltinVariables_InstanceSpan();
BuiltinVariableSpan BuiltinVariables_PhysicsSpan();
BuiltinVariableSpan BuiltinVariables_InstanceTailSpan();
// Global group: argument_relative .. instance_id; room_width .. view_surface_id;
// mouse_x .. application_surface.
BuiltinVariableSpan BuiltinVariables_ScriptGameSpan();
BuiltinVariableSpan BuiltinVariables_RoomSpan();
BuiltinVariableSpan BuiltinVariables_InputEventSpan();

// Definitions of getters and setters by name, with the common signature.
#define BUILTIN_GETTER(name)                                                                       \
    bool name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t index,                    \
              [[maybe_unused]] RValue* out)
#define BUILTIN_SETTER(name)                                                                       \
    bool name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t index,                    \
              [[maybe_unused]] RValue* value)

// The accessors of the instance group refuse a self that is no instance: null (a read in the
// built-in scope), or a script object that the object model runs code for, whose fields are
// not an instance's. The caller reports the refusal (Self_GetVariable's and the run loop's
// push and pop reports name the variable).
inline bool Builtin_NoInstance(const CInstance* self) {
    return !Object_IsInstance(self);
}

// ---- Conversions ---------------------------------------------------------------------------

// out := the real d; the flags word is left as it was, the old content is not released.
inline void Builtin_SetReal(RValue* out, double d) {
    out->val = d;
    out->kind = VALUE_REAL;
}

// Round to the nearest integer, halves to even, as the processor's conversion does: NaN and
// numbers outside the signed 32-bit range give 0x80000000.
inline int32_t Builtin_Round(double r) {
    double n = std::nearbyint(r);
    if (!(n >= -2147483648.0 && n <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(n);
}

// The setter rules, applied to the assigned value's payload read as a real.
inline float Builtin_F(const RValue* v) {
    return static_cast<float>(v->val);
}
inline int32_t Builtin_I(const RValue* v) {
    return Builtin_Round(v->val);
}
inline int32_t Builtin_FI(const RValue* v) {
    return Builtin_Round(static_cast<float>(v->val));
}
inline bool Builtin_B(const RValue* v) {
    return Builtin_I(v) > 0.5;
}
inline bool Builtin_BI(const RValue* v) {
    return Builtin_FI(v) != 0;
}
inline bool Builtin_R(const RValue* v) {
    return v->val > 0.5;
}

// Element of an eight-slot (or twelve-slot) variable: the index when it lies in range,
// else 0 (also for NO_INDEX).
inline int32_t Builtin_Slot(int32_t index, int32_t count) {
    return index >= 0 && index < count ? index : 0;
}

// out := a new string value holding a copy of `text` (null gives ""), after releasing out.
void Builtin_SetText(RValue* out, const char* text);
// out := a string value sharing `record` (one reference added), or a new empty text when
// the record is null or holds no text; out is released first.
void Builtin_SetRecord(RValue* out, RefString* record);
// A text setter's record rule: *record takes a reference to the string value's record and
// releases the previous one; any other kind leaves *record null.
void Builtin_StoreRecord(RefString** record, const RValue* value);
