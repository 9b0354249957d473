// What instances need of the script object model, in its least form: an own property by
// name, accessor pairs for the built-in variables, and which built-in variables are global.
// The script object model replaces these when it is joined.
#pragma once

#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"

class QFObjectBase;

// The object's own property of that name into *out (kind VALUE_UNSET when it has none);
// returns the kind. The least form walks no prototype chain.
uint32_t JS_GetProperty(QFObjectBase* object, RValue* out, const char* name);
// A script object standing for an accessor pair of a built-in variable.
QFObjectBase* JS_NewAccessor(TGetVarRoutine getter, TSetVarRoutine setter);
// Whether the name is one of the global built-in variables (none, in the least form).
bool Variable_IsGlobalBuiltin(const char* name);
