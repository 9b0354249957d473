// The start of the Duva fight: a player walking in from the left past x 64 closes the arena
// behind itself with a fog gate (unless one stands already), and past x 128 the music fades
// and the boss's controller appears, after which the trigger is gone. Once Duva is beaten
// (`event[14]`) the trigger only leaves her stone remains where she fell (`event[19]`).
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), image_yscale("image_yscale");

constexpr int32_t kBeaten = 14, kFellAt = 19;
constexpr double kGateLine = 64, kBossLine = 128;
constexpr double kGateHeight = 13;
constexpr double kBossX = 512, kBossY = 208;
constexpr double kMusicFade = 2000;
// The remains lie this far left of the place where the controller stood, at this height.
constexpr double kRemainsLeft = 64, kRemainsY = 112;

} // namespace

void vtl_Object_DuvaTrigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kBeaten] == 1) {
        instance_create(self, other, event[kFellAt] - kRemainsLeft, kRemainsY, oDuvaDeadBody);
        instance_destroy(self, other);
    }
}

// Without a player nothing happens.
void vtl_Object_DuvaTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    if (x(oPlayer) > kGateLine && !instance_exists(self, other, oFogGate)) {
        const Value gate = instance_create(self, other, 0, 0, oFogGate);
        image_yscale(gate) = kGateHeight;
    }
    if (x(oPlayer) > kBossLine) {
        instance_create(self, other, kBossX, kBossY, oDuvaBoss);
        Call(vtl_Script_fadeMusicExt, self, other, kMusicFade);
        instance_destroy(self, other);
    }
}
