#include "MainStepStandIns.h"

#include "ScriptRecorder.h"
#include "vtl.h"

#define VTL_STAND_IN(name)                                                                        \
    RValue* vtl_Script_##name(CInstance* self, CInstance*, RValue* result, int argc,              \
                              RValue** argv) {                                                    \
        return RecordScriptCall(__func__, self, result, argc, argv);                              \
    }

VTL_STAND_IN(debugKeys)
VTL_STAND_IN(StepSettingsMenu)
VTL_STAND_IN(StepControlsMenu)

#undef VTL_STAND_IN

namespace {
const vtl::Var leaving("leaving");
} // namespace

std::array<bool, 4>& ExitsOpen() {
    static std::array<bool, 4> open{};
    return open;
}

RValue* vtl_Script_canExit(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    RecordScriptCall(__func__, self, result, argc, argv);
    vtl::Script s(__func__, result, argc, argv);
    const int32_t direction = s.Arg(0).Int();
    const bool open = direction >= 0 && direction < 4 && ExitsOpen()[direction];
    return s.Return(open ? 1 : 0);
}

RValue* vtl_Script_leaveExit(CInstance* self, CInstance*, RValue* result, int argc,
                             RValue** argv) {
    leaving(self) = 1;
    return RecordScriptCall(__func__, self, result, argc, argv);
}
