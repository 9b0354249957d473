// Test-only stand-ins for the scripts the player's begin step and draw event call while the
// game does not build them: the directional input-code check only records its calls; the
// bow-charge thresholds set `charge2step` to the value a test gives (PlayerChargeStage).
#include "PlayerStepStandIns.h"
#include "ScriptRecorder.h"
#include "vtl.h"

using namespace vtl;

namespace {
const Var charge2step("charge2step");
}

double& PlayerChargeStage() {
    static double stage = 1000;
    return stage;
}

RValue* vtl_Script_konami_check(CInstance* self, CInstance*, RValue* result, int argc,
                                RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}

RValue* vtl_Script_scrBowChargingTimes(CInstance* self, CInstance*, RValue* result, int argc,
                                       RValue** argv) {
    charge2step(self) = PlayerChargeStage();
    return RecordScriptCall(__func__, self, result, argc, argv);
}
