// The gates where the rooms place them, in play: each stands on the ground across its passage
// with a wall over it, so the heroine who walks (and jumps) at it from the side the way there
// leads in does not get past while it is closed; once what opens it is done (the flag its
// switch, lever, key or fight sets, the four crest fragments, the whole map explored) she walks
// on through.
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var map_tiles_discovered("map_tiles_discovered"),
    map_tiles_total("map_tiles_total");

class GatesInPlay : public walker::WalkerGame {
  protected:
    void SetUp() override {
        WalkerGame::SetUp();
        Start();
    }

    // How she gets past what stops her: not at all, by jumping a step a tile high, or by
    // jumping whatever it is.
    enum class Jumps { kNone, kSteps, kAll };
    // Walks at x `target` for `frames` frames, jumping as `jumps` says; the farthest x she
    // came to on the way (toward the target).
    double WalkAt(double target, int frames, Jumps jumps) {
        CInstance* p = Player();
        const double from = x(p).Real();
        const int32_t toward = target < from ? -1 : 1;
        double farthest = from, lastX = -1;
        int stuck = 0, jumping = 0;
        const int32_t room = h.RoomIndex();
        for (int frame = 0; frame < frames && h.RoomIndex() == room; ++frame) {
            if (TalkFrame(frame)) continue;
            p = Player();
            if (!p) break;
            const double px = x(p).Real();
            // QF_GATE_TRACE=1 prints every frame of the walk, to see where she sticks.
            if (std::getenv("QF_GATE_TRACE"))
                std::printf("frame %d: (%.1f, %.1f) grounded %g\n", frame, px, y(p).Real(),
                            walker::grounded(p).Real());
            farthest = toward < 0 ? std::min(farthest, px) : std::max(farthest, px);
            stuck = walker::grounded(p) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            const bool step = !place_meeting(p, p, px + 2 * toward, y(p) - 17, oSolid);
            if (stuck > 2 && jumping == 0 &&
                (jumps == Jumps::kAll || (jumps == Jumps::kSteps && step)))
                jumping = 24;
            StepHolding(toward, jumping > 1);
            if (jumping > 0) --jumping;
        }
        Hold({});
        // Out of the room by its edge: past everything in it.
        if (h.RoomIndex() != room) return toward < 0 ? -1e6 : 1e6;
        return farthest;
    }
};

// Each gate: the room, where she comes in (x and zone row) and toward which side she walks at
// it (-1 left, 1 right), what opens it, and whether she jumps at it too while it is closed:
// the two gates that stand low at the edge of a side exit have no wall over them (a player
// arriving from the next room comes in there), so they stop her walking only, and she jumps
// nothing while she walks at them.
struct Gate {
    int32_t gate, room;
    double at_x;
    int32_t row, toward;
    std::function<void()> open;
    bool walled = true;
};

TEST_F(GatesInPlay, AClosedGateStopsTheHeroineAndAnOpenedOneLetsHerThrough) {
    const auto flags = [](std::vector<int32_t> set) {
        return [set] {
            for (int32_t f : set)
                event[f] = 1;
        };
    };
    // clang-format off
    const std::vector<Gate> gates = {
        {ArabellaWall1, rmForest11, 400, 0, 1, flags({11})},
        {oPinaBlockDoor, rmPaint15, 200, 0, -1, flags({165, 166, 167}), false},
        {oFogGate2, rmCity03B, 128, 0, -1, [] { event[95] = 4; }},
        {oChurchLockedDoor, rmChurch06, 448, 0, 1, flags({38})},
        {oChoirLockedDoor, rmChurch04B, 160, 0, 1, flags({152})},
        {oFloristLockedDoor, rmCity17, 160, 1, 1, flags({112})},
        {oGardenLockedDoor, rmCells21, 160, 1, 1, flags({112})},
        {oCinderLockedDoor, rmExile13, 200, 0, -1, flags({155})},
        {oZovizHouseLockedDoor, rmCity07, 160, 0, -1, flags({77}), false},
        {oDevLockedDoor, rmChurch15, 160, 0, 1,
         [] {
             if (map_tiles_total(global) <= 0) map_tiles_total(global) = 100;
             map_tiles_discovered(global) = map_tiles_total(global);
         }},
    };
    // clang-format on
    for (const Gate& g : gates) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(g.gate)].name);
        // Down from the top of the row to the first ground.
        const double top = g.row * walker::kZoneHeight + 8;
        BeginAt(g.room, g.at_x, top);
        const std::vector<CInstance*> placed = h.Instances(g.gate);
        ASSERT_FALSE(placed.empty());
        // The far side of the gate: she is past it once her middle is beyond it.
        const double beyond = g.toward > 0 ? walker::bbox_right(placed[0]).Real() + 1
                                           : walker::bbox_left(placed[0]).Real() - 1;
        const double target = g.toward > 0 ? 1e6 : -1e6;
        const double closed = WalkAt(target, 600, g.walled ? Jumps::kAll : Jumps::kNone);
        EXPECT_TRUE(g.toward > 0 ? closed < beyond : closed > beyond)
            << "closed, she came to x " << closed << ", the gate's far side at " << beyond;
        g.open();
        Stand(g.at_x, top);
        const double opened = WalkAt(target, 1500, Jumps::kSteps);
        EXPECT_TRUE(g.toward > 0 ? opened > beyond : opened < beyond)
            << "opened, she came to x " << opened << ", the gate's far side at " << beyond;
    }
}

} // namespace
