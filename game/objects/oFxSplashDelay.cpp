// The splash the player's movement leaves behind: 20 steps later, where it was made, an
// oFxSplash that belongs to the player object. Without a player it waits, unseen, until the
// room ends.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), alarm("alarm"), mysplash("mysplash"), parent("parent");

} // namespace

void vtl_Object_oFxSplashDelay_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    alarm(self)[0] = 20;
}

// The splash's `parent` is the player object (index 0), so its first step asks whether any
// player exists.
void vtl_Object_oFxSplashDelay_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer)) {
        mysplash(self) = instance_create(self, other, x(self), y(self), oFxSplash);
        parent(mysplash(self)) = oPlayer;
        instance_destroy(self, other);
    }
}
