// The healing zone with the game's own player standing in it: the rhythm of its healing,
// zones made in the air, and how long its pulse lets it live.
#include "BareObjects.h"
#include "ItemGame.h"

#include <string>

using namespace vtl;

namespace {

const Var parent("parent"), id("id"), step("step"), increasing("increasing"),
    increase_rate("increase_rate"), image_alpha("image_alpha"), image_yscale("image_yscale");

class HealingZone : public ItemGame {
  protected:
    // A zone on the floor under the player's feet (its 16 x 8 box ends on the floor).
    CInstance* ZoneUnderPlayer(int32_t dx = 0) {
        return Instance(instance_create(player, player, 312 + dx, 284, oAHealingZone));
    }
};

struct HealCase {
    const char* what;
    int zones;
    double hp;       // at the start
    double gains[4]; // hit points after frames 1, 60, 61 and 121
};
class ZoneHealing : public HealingZone, public ::testing::WithParamInterface<HealCase> {};

TEST_P(ZoneHealing, APlayerInTheZonesGainsAPointAtOnceThenOneEverySixtyFrames) {
    const HealCase& c = GetParam();
    MakeBare(game, EroHealFxBoss); // the glows only mark each healing here
    BootStanding();
    player_hp(global) = c.hp;
    for (int k = 0; k < c.zones; ++k)
        ZoneUnderPlayer(2 * k);
    ASSERT_EQ(Count(oAHealingZone), static_cast<size_t>(c.zones));
    SoundsPlayed().clear();
    const int at[] = {1, 60, 61, 121};
    int frame = 0;
    for (int n = 0; n < 4; ++n) {
        while (frame < at[n]) {
            h.Step();
            ++frame;
        }
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.gains[n]) << "frame " << at[n];
    }
    // The sound and the glow come with each point, at full health too.
    EXPECT_EQ(Played(sndHealing), static_cast<size_t>(3 * c.zones));
    EXPECT_EQ(Count(EroHealFxBoss), static_cast<size_t>(3 * c.zones));
}

const HealCase kHealing[] = {
    {"OneZone", 1, 50, {51, 51, 52, 53}},
    {"ThreeZones", 3, 50, {53, 53, 56, 59}},
    {"FullHealth", 1, 100, {100, 100, 100, 100}},
};
INSTANTIATE_TEST_SUITE_P(Zones, ZoneHealing, ::testing::ValuesIn(kHealing),
                         [](const ::testing::TestParamInfo<HealCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(HealingZone, AZoneMadeInTheAirRemovesItselfButMakesItsLight) {
    BootStanding();
    const Value zone = instance_create(player, player, 312, 200, oAHealingZone);
    h.Step();
    EXPECT_EQ(Count(oAHealingZone), 0u);
    const auto lights = Of(parent_lightsource);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_DOUBLE_EQ(parent(lights[0]).Real(), zone.Real());
    // On the ground the zone stays, at half height.
    CInstance* grounded = ZoneUnderPlayer();
    ASSERT_NE(grounded, nullptr);
    EXPECT_DOUBLE_EQ(image_yscale(grounded).Real(), 0.5);
    EXPECT_EQ(Count(parent_lightsource), 2u);
}

// With the fastest pulse (0.004 per step) one rise or fall takes about 188 steps: a zone
// that starts fading reaches its dim end at step 1 and lives on; either way the zone ends at
// the first dim end from step 300 on.
class ZonePulse : public HealingZone, public ::testing::WithParamInterface<bool> {};

TEST_P(ZonePulse, AZoneEndsOnlyAtTheDimEndOfAPulseFromStepThreeHundred) {
    const bool fading = GetParam();
    BootStanding();
    h.QueueRandom({0.003, fading ? 0.5 : 1.5});
    CInstance* zone = Instance(instance_create(player, player, 100, 284, oAHealingZone));
    ASSERT_NE(zone, nullptr);
    const int32_t zoneId = id(zone).Int();
    ASSERT_DOUBLE_EQ(increase_rate(zone).Real(), 0.004);
    ASSERT_DOUBLE_EQ(increasing(zone).Real(), fading ? 0 : 1);
    double lastAlpha = 1, lastIncreasing = 1, lastStep = 0;
    while (h.Find(zoneId) && lastStep < 1000) {
        h.Step();
        if (CInstance* alive = h.Find(zoneId)) {
            lastAlpha = image_alpha(alive).Real();
            lastIncreasing = increasing(alive).Real();
            lastStep = step(alive).Real();
            if (lastStep == 1 && fading) {
                EXPECT_NEAR(lastAlpha, 0.1, 1e-6);
                EXPECT_DOUBLE_EQ(lastIncreasing, 1);
            }
        }
    }
    EXPECT_EQ(h.Find(zoneId), nullptr);
    EXPECT_GE(lastStep, 299);
    EXPECT_LT(lastStep, 400);
    EXPECT_DOUBLE_EQ(lastIncreasing, 0);
    EXPECT_LT(lastAlpha, 0.1 + 0.004 + 1e-6);
}
INSTANTIATE_TEST_SUITE_P(Start, ZonePulse, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Fading" : "Brightening");
                         });

} // namespace
