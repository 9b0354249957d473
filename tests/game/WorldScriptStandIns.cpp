// Test-only recording stand-ins for the world scripts the player's death and the cutscene
// decoy call while the game does not build them yet (CreateFog, CreateLighting,
// CreateAreaNameDisplay): each call is kept through RecordScriptCall.
#include "ScriptRecorder.h"

#include "vtl.h"

RValue* vtl_Script_CreateFog(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}

RValue* vtl_Script_CreateLighting(CInstance* self, CInstance*, RValue* result, int argc,
                                  RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}

RValue* vtl_Script_CreateAreaNameDisplay(CInstance* self, CInstance*, RValue* result, int argc,
                                         RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
