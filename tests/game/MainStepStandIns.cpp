// A recording stand-in for the debug keys, which the controller's step calls while the game
// does not build them yet. It records its call (ScriptRecorder.h).
#include "ScriptRecorder.h"
#include "vtl.h"

RValue* vtl_Script_debugKeys(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
