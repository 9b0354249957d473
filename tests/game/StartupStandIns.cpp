// Recording stand-ins for the scripts the controller's start-up, room start and game end
// call while the game does not build them yet: the palette system, the memory cleaner, the
// world map, the settings file, the analytics hit, the pause menu's texts, the sentence
// map, the area names and the music clean-up. Each records its call (ScriptRecorder.h) and
// does nothing else.
#include "ScriptRecorder.h"

#include "vtl.h"

#define VTL_STAND_IN(name)                                                                        \
    RValue* vtl_Script_##name(CInstance* self, CInstance*, RValue* result, int argc,              \
                              RValue** argv) {                                                    \
        return RecordScriptCall(__func__, self, result, argc, argv);                              \
    }

VTL_STAND_IN(memtrim_init)
VTL_STAND_IN(memtrim)
VTL_STAND_IN(loadMap)
VTL_STAND_IN(loadSettings)
VTL_STAND_IN(applySettings)
VTL_STAND_IN(initAnalytics)
VTL_STAND_IN(sendAnalytics)
VTL_STAND_IN(scrMainPausePolishVars)
VTL_STAND_IN(stringMapPreload)
VTL_STAND_IN(areaNameScript)
VTL_STAND_IN(freeAudioStream)
VTL_STAND_IN(roomTransitionMapUpdate)

#undef VTL_STAND_IN
