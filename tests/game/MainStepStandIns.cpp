// Recording stand-ins for the scripts the controller's step calls while the game does not
// build them yet: the debug keys and the pause screen's return-to-title page. Each records
// its call (ScriptRecorder.h).
#include "ScriptRecorder.h"
#include "vtl.h"

#define VTL_STAND_IN(name)                                                                        \
    RValue* vtl_Script_##name(CInstance* self, CInstance*, RValue* result, int argc,              \
                              RValue** argv) {                                                    \
        return RecordScriptCall(__func__, self, result, argc, argv);                              \
    }

VTL_STAND_IN(debugKeys)
VTL_STAND_IN(mainStepReturnToTitleConfirm)

#undef VTL_STAND_IN
