// Test-only stand-ins for Eri's conversations in the cells while the game does not build them:
// each call is recorded (ScriptRecorder) with the instance that ran it; a test fires the
// controller's user events itself where a conversation's last entry would.
#include "ScriptRecorder.h"

#include "vtl.h"

RValue* vtl_Script_eri_1(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}

RValue* vtl_Script_eri_2(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}

RValue* vtl_Script_eri_3(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
