// Recording stand-ins for Rova's conversations while the game does not build them yet
// (rova_1, rova_22, rova_3): each call is recorded through ScriptRecorder with the id of the
// character that made it. Delete each stand-in when its real script lands in the game.
#include "ScriptRecorder.h"

#include "vtl.h"

RValue* vtl_Script_rova_1(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
RValue* vtl_Script_rova_22(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
RValue* vtl_Script_rova_3(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
