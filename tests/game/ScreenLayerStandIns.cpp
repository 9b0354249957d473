/*
 * Defines eight drawing scripts through one macro; each passes its own function name to a shared
 * recorder, which logs the call in the script list and then in the built-in list, and returns the
 * result slot untouched by its own code.
 */
#include "ScreenLayerStandIns.h"

#include "BuiltinRecorder.h"
#include "ScriptRecorder.h"
#include "vtl.h"

#include <string>

namespace {

RValue* RecordLayer(const char* script, CInstance* self, RValue* result, int argc, RValue** argv) {
    RecordScriptCall(script, self, result, argc, argv);
    const std::string name = std::string(script).substr(std::string("vtl_Script_").size());
    // Reads self's id back from the newest script entry, so RecordScriptCall has to run first.
    BuiltinCalls().push_back({"script", {ScriptCalls().back().self}, {name}});
    return result;
}

} // namespace

#define VTL_STAND_IN(name)                                                                         \
    RValue* vtl_Script_##name(CInstance* self, CInstance*, RValue* result, int argc,               \
                              RValue** argv) {                                                     \
        return RecordLayer(__func__, self, result, argc, argv);                                    \
    }

VTL_STAND_IN(AreaDisplayDrawEvent)
VTL_STAND_IN(DrawControlsMenu)
VTL_STAND_IN(DrawSettingsMenu)
VTL_STAND_IN(mainDrawMap)
VTL_STAND_IN(oDialogDrawEvent)
VTL_STAND_IN(oGameFreezeMSGDrawEvent)
VTL_STAND_IN(oPrayDrawEvent)
VTL_STAND_IN(oShopDrawEvent)

#undef VTL_STAND_IN
