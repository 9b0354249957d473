// Recording stand-ins for scripts the controller's start-up calls while the game does not
// build them yet: the pause menu's texts. Each records its call (ScriptRecorder.h).
#include "ScriptRecorder.h"

#include "vtl.h"

#define VTL_STAND_IN(name)                                                                        \
    RValue* vtl_Script_##name(CInstance* self, CInstance*, RValue* result, int argc,              \
                              RValue** argv) {                                                    \
        return RecordScriptCall(__func__, self, result, argc, argv);                              \
    }

VTL_STAND_IN(scrMainPausePolishVars)

#undef VTL_STAND_IN
