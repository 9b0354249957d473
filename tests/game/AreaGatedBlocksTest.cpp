// The forest junction's blocks: absent (hidden, empty mask) while the room counts as their
// area, solid and drawn otherwise, re-decided every frame.
#include "TerrainGame.h"

using namespace vtl;

namespace {

// For each block: visible, its mask is its sprite (else sNothing), the probe met it.
struct State {
    double visible;
    bool ownMask;
    double met;
    bool operator==(const State&) const = default;
};
constexpr State kAbsent{0, false, 0}, kPresent{1, true, 1};

class AreaGatedBlocks : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        PlaceAt(oCieleDoor, 96, 32);   // id 100002
        PlaceAt(oCieleDoor2, 200, 64); // id 100003
        probe = AddObject("oGateProbe", nullptr, [this](CInstance* self, CInstance* other) {
            blocked = {place_meeting(self, other, 120, 56, oSolid).Real(),
                       place_meeting(self, other, 224, 88, oSolid).Real()};
        });
        game.objects[static_cast<size_t>(probe)].spriteWord = static_cast<uint32_t>(sBlue);
        PlaceAt(probe, 0, 0);
    }
    State Of(int32_t block) const {
        CInstance* found = h.Find(100002 + block);
        const double mask = mask_index(found).Real();
        EXPECT_TRUE(mask == sNothing || mask == ForestMovingBlock) << mask;
        return {visible(found).Real(), mask == ForestMovingBlock,
                blocked[static_cast<size_t>(block)]};
    }
    int32_t probe = -1;
    std::vector<double> blocked{-1, -1};
};

TEST_F(AreaGatedBlocks, EachBlockIsAbsentOnlyInItsOwnArea) {
    struct Case {
        int32_t area; // 0: a name that is no area's
        State door, door2;
    };
    const Case cases[] = {{1, kAbsent, kPresent},
                          {9, kPresent, kAbsent},
                          {0, kPresent, kPresent},
                          {7, kPresent, kPresent}};
    // One room: the area changes between frames and each frame settles the blocks anew.
    ASSERT_TRUE(Boot());
    for (const Case& c : cases) {
        area_name(global) = c.area == 0 ? "Nowhere" : Area(c.area).c_str();
        h.Step(); // the probe's step comes after the blocks' (a higher object index)
        EXPECT_EQ(Of(0), c.door) << "area " << c.area;
        EXPECT_EQ(Of(1), c.door2) << "area " << c.area;
    }
}

TEST_F(AreaGatedBlocks, AChangeOfAreaTakesEffectOnTheNextFrame) {
    area = Area(1);
    ASSERT_TRUE(Boot());
    // Before the first step the block stands with its sprite's mask.
    EXPECT_EQ(visible(h.Find(100002)).Real(), 1);
    h.Step();
    EXPECT_EQ(visible(h.Find(100002)).Real(), 0);
    EXPECT_EQ(mask_index(h.Find(100002)).Real(), sNothing);
    area_name(global) = Area(3).c_str();
    EXPECT_EQ(visible(h.Find(100002)).Real(), 0); // nothing before the frame
    h.Step();
    EXPECT_EQ(visible(h.Find(100002)).Real(), 1);
    EXPECT_EQ(mask_index(h.Find(100002)).Real(), ForestMovingBlock);
    area_name(global) = Area(1).c_str();
    h.Step();
    EXPECT_EQ(visible(h.Find(100002)).Real(), 0);
    EXPECT_EQ(mask_index(h.Find(100002)).Real(), sNothing);
}

} // namespace
