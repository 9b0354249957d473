// Test-only stand-ins for the scripts the player's begin step, draw event and hit boxes call
// while the game does not build them: the directional input-code check and the withdrawal of
// the bosses' rewards only record their calls; the bow-charge thresholds give the first and
// the last as without the crest's second fragment (20, 320) and set `charge2step` to the
// value a test gives (PlayerChargeStage).
#include "PlayerStepStandIns.h"
#include "ScriptRecorder.h"
#include "vtl.h"

using namespace vtl;

namespace {
const Var charge1step("charge1step"), charge2step("charge2step"), charge3step("charge3step");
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
    charge1step(self) = 20;
    charge2step(self) = PlayerChargeStage();
    charge3step(self) = 320;
    return RecordScriptCall(__func__, self, result, argc, argv);
}

RValue* vtl_Script_cancelBossDrop(CInstance* self, CInstance*, RValue* result, int argc,
                                  RValue** argv) {
    return RecordScriptCall(__func__, self, result, argc, argv);
}
