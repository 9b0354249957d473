// The church's crusher hall walked as a wary player walks it: the two crushers that rise out
// of the floor keep their spikes over the way at every point of their cycle, so she waits
// short of them for their rest and leaps them whole; the jump pad under the hanging crusher
// she jumps only while that crusher stays high for the jump. She comes in at either end at
// points of the crushers' cycle 28 frames apart and leaves by the other end untouched.
#include "WalkerGame.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace walker;

namespace {

class CrusherHall : public UnhurtOnTheRoad {
  protected:
    void SetUp() override {
        WalkerGame::SetUp();
        Start();
    }
};

TEST_F(CrusherHall, AWaryWalkCrossesTheRisingCrushersUntouchedAtEveryPointOfTheirCycle) {
    struct Way {
        const char* name;
        double fromX;
        int32_t side;
    };
    const Way ways[] = {{"rightward", 24, kRight}, {"leftward", 616, kLeft}};
    // The crushers' cycle is 616 frames: she sets out after waits all over it.
    constexpr int kCycle = 616, kPhases = 22;
    wary = true;
    measuring = true;
    for (const Way& way : ways) {
        for (int phase = 0; phase < kPhases; ++phase) {
            const int wait = phase * kCycle / kPhases;
            SCOPED_TRACE(std::string(way.name) + ", setting out after " + std::to_string(wait) +
                         " frames");
            BeginAt(rmChurch07, way.fromX, kFloor);
            for (int frame = 0; frame < wait; ++frame)
                StepHolding(0, false);
            std::optional<ExitRow> out;
            for (const ExitRow& e : Exits())
                if (e.y == 0 && e.side == way.side) out = e;
            ASSERT_TRUE(out.has_value());
            FreshOnTheRoad();
            roadDamage = 0;
            std::string why;
            ASSERT_TRUE(Take(*out, &why)) << why;
            EXPECT_EQ(roadDamage, 0) << "touched on the way (QF_ROAD_TRACE=1 tells by what)";
        }
    }
}

} // namespace
