// The road kept unhurt, for the fixtures that set rooms up by hand to check their ways (the
// world walk, the exits, the gates, the fights' suites): a foe's touch neither hurts her nor
// throws her off the road. The game offers a player nothing of the kind (a game begins with a
// damage factor of 1.2, which a new game plus only raises, and the debug console is shut to
// her: the controller's debug switch is never set), so such a walk holds her hurt timer up and
// her health full on every frame of the road; the road's measure (Measure) tells what the
// road's hits would have dealt her. The playthrough and the walks on her own health do not
// derive from it.
#pragma once

#include "WalkerGame.h"

namespace walker {

class UnhurtOnTheRoad : public virtual WalkerGame {
  protected:
    // Whether the road keeps her unhurt; a test may walk on her own health for a while.
    bool keptUnhurt = true;
    bool RoadFrameOfTheFixture() override {
        if (!keptUnhurt) return false;
        SetsTheGameUp("her health and invulnerability kept up on the road");
        if (measuring) Measure();
        player_invul(global) = 30;
        player_hp(global) = player_maxhp(global);
        return true;
    }
};

} // namespace walker
