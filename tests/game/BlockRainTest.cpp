// The deva item's rain of blocks with the game's own player standing still: where the
// spawner stands, when its waves fall, how many blocks and to which side they fly.
#include "ItemGame.h"

#include <set>
#include <string>

using namespace vtl;

namespace {

const Var x("x"), id("id"), hspeed("hspeed"), dir("dir");
const Var item_deva("item_deva");

// The parameter is the side the player faces: 1 for right, -1 for left.
class BlockRain : public ItemGame, public ::testing::WithParamInterface<double> {};

TEST_P(BlockRain, TheSpawnerDropsTwentyWavesOfFourToThePlayersSide) {
    const double side = GetParam();
    BootStanding();
    // Facing must be set before the item is used, since it decides where the spawner appears: 320
    // + 48 = 368 on the right, 320 - 48 = 272 on the left.
    facing(player) = side;
    Equip(item_deva, 1);
    Run(vtl_Script_equipUse);
    const auto spawners = Of(oPlayerBakBlockBoss);
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_DOUBLE_EQ(x(spawners[0]).Real(), 320 + side * 48);
    // Kept as an id because the spawner is gone by frame 130, when a pointer to it could no longer
    // be used.
    const int32_t spawnerId = id(spawners[0]).Int();
    std::set<double> blocks;
    int firstWave = 0;
    for (int frame = 1; frame <= 135; ++frame) {
        h.Step();
        for (CInstance* block : Of(oPlayerBakBlock)) {
            // A block is seen on many frames but counted and checked only on its first. The set
            // keeps the ids of blocks that have since vanished, so it can reach 20 * 4 = 80.
            if (!blocks.insert(id(block).Real()).second) continue;
            if (!firstWave) firstWave = frame;
            EXPECT_EQ(hspeed(block).Real() > 0, side > 0);
            EXPECT_DOUBLE_EQ(dir(block).Real(), side);
        }
        if (frame == 129) {
            EXPECT_NE(h.Find(spawnerId), nullptr);
        } else if (frame == 130) {
            EXPECT_EQ(h.Find(spawnerId), nullptr);
        }
    }
    EXPECT_EQ(firstWave, 31);
    EXPECT_EQ(blocks.size(), 80u);
}
INSTANTIATE_TEST_SUITE_P(Facing, BlockRain, ::testing::Values(1.0, -1.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Test names may not contain a minus sign or a point, so the sides
                             // are spelled out.
                             return std::string(info.param > 0 ? "Right" : "Left");
                         });

} // namespace
