// Recording stand-ins for the scripts the controller's start-up and game end and the map's
// redraw call while the game does not build them yet: the pause menu's texts, the music
// volume and clean-up, the player's animations and the map achievement. Each records its call (ScriptRecorder.h); the map achievement's call records
// the counters it reads (explored cells, cells in all).
#include "ScriptRecorder.h"

#include "vtl.h"

#define VTL_STAND_IN(name)                                                                        \
    RValue* vtl_Script_##name(CInstance* self, CInstance*, RValue* result, int argc,              \
                              RValue** argv) {                                                    \
        return RecordScriptCall(__func__, self, result, argc, argv);                              \
    }

VTL_STAND_IN(scrMainPausePolishVars)
VTL_STAND_IN(freeAudioStream)
VTL_STAND_IN(setBGMVolume)

#undef VTL_STAND_IN

namespace {
const vtl::Var map_tiles_discovered("map_tiles_discovered"), map_tiles_total("map_tiles_total");
} // namespace

RValue* vtl_Script_scrMapAchievement(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    vtl::Value discovered = map_tiles_discovered(vtl::global);
    vtl::Value total = map_tiles_total(vtl::global);
    RValue* seen[] = {&discovered.Raw(), &total.Raw()};
    return RecordScriptCall(__func__, self, result, 2, seen);
}
