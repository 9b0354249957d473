// The item scripts called with the player as self: what a use spends and heals, the buffs,
// the light against darkness, what each item makes, and which items the cat may use.
#include "ItemGame.h"

#include <algorithm>
#include <string>

using namespace vtl;

namespace {

const Var buff_aura("buff_aura"), clarity_step("clarity_step"), poison("poison"),
    direction("direction"), speed("speed"), xx("xx"), yy("yy"), x("x"), y("y"), i("i"), dir("dir"),
    spd("spd"), image_alpha("image_alpha");
// These are read from global and hold item ids, while most of the variables above are read from
// single instances such as the player or an orb.
const Var item_fairy("item_fairy"), item_fairy2("item_fairy2"), item_catsphere("item_catsphere"),
    item_bloodybuff("item_bloodybuff"), item_castlight("item_castlight"),
    item_selfpoison("item_selfpoison"), item_choir("item_choir"), item_ruzoz("item_ruzoz"),
    item_eri("item_eri"), item_purplymagic("item_purplymagic"), item_leafstorm("item_leafstorm"),
    item_deva("item_deva"), item_magicbuff("item_magicbuff"), item_softvelvet("item_softvelvet"),
    item_powerfruit("item_powerfruit"), item_bakmansummon("item_bakmansummon"),
    item_levelup("item_levelup");

// Adds nothing to ItemGame; it gives these tests a suite name of their own, apart from the
// parameterized ItemMakes.
class ItemUse : public ItemGame {};

TEST_F(ItemUse, AUseSpendsOneUseAndHealsOrCostsHealth) {
    struct Case {
        const char* what;
        const Var* item;
        double maxhp, hp, uses;
        double hpAfter, usesAfter;
    };
    // With a maximum of 10 the fairy heals 3, so 5 becomes 8 and 9 stops at 10 instead of 12. With
    // 7 it heals 2.1 rounded up to 3, so 1 becomes 4. The blood buff takes 10 / 4 = 2.5, leaving 2
    // - 2.5 = -0.5. Uses of -1 are not counted down.
    const Case cases[] = {
        {"the fairy heals 30 % rounded up", &item_fairy, 10, 5, 3, 8, 2},
        {"the fairy's 2.1 rounds up to 3", &item_fairy, 7, 1, 1, 4, 0},
        {"the fairy never heals past the maximum", &item_fairy, 10, 9, 2, 10, 1},
        {"the great fairy heals fully", &item_fairy2, 10, 1, 1, 10, 0},
        {"the cat sphere has unlimited uses", &item_catsphere, 10, 5, -1, 5, -1},
        {"the blood buff costs a quarter, below zero too", &item_bloodybuff, 10, 2, 2, -0.5, 1},
        {"an item without an effect only spends its use", &item_powerfruit, 10, 5, 2, 5, 1},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one booted game, so health, maximum and uses are all set anew for each.
        player_maxhp(global) = c.maxhp;
        player_hp(global) = c.hp;
        Equip(*c.item, c.uses);
        Run(vtl_Script_equipUse);
        // Health and uses are read before the next frame runs, so only the script's own effect is
        // measured.
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.hpAfter);
        EXPECT_DOUBLE_EQ(Uses(), c.usesAfter);
        h.Step();
    }
}

TEST_F(ItemUse, TheLastUseLeavesTheItemUnusable) {
    BootStanding();
    Equip(item_fairy, 1);
    EXPECT_TRUE(Run(vtl_Script_equipCanUse));
    player_hp(global) = 50;
    Run(vtl_Script_equipUse);
    // The fairy's 30 % of a maximum of 100 takes 50 to 80.
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), 80);
    EXPECT_DOUBLE_EQ(Uses(), 0);
    EXPECT_FALSE(Run(vtl_Script_equipCanUse));
    Run(vtl_Script_equipUse); // refused: nothing happens
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), 80);
    // The count must stop at 0: one more subtraction would give -1, which means unlimited uses.
    EXPECT_DOUBLE_EQ(Uses(), 0);
    // An empty slot may be used as far as the place goes, but has no uses.
    sys_equip(global)[0] = -1;
    EXPECT_TRUE(Run(vtl_Script_itemCanUse, -1));
    EXPECT_FALSE(Run(vtl_Script_equipCanUse));
}

TEST_F(ItemUse, TheBuffsSetTheirFactorTimerAndAura) {
    struct Case {
        const Var* item;
        double factor;
        const char* aura;
        double hpAfter;
    };
    const Case cases[] = {{&item_bloodybuff, 1, "red", 75}, {&item_magicbuff, 0.5, "blue", 100}};
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aura);
        player_hp(global) = 100;
        // A buff already running with 12 left shows that a use sets the timer to 900 and does not
        // add to it, which would give 912.
        attack_buff_timer(global) = 12;
        Equip(*c.item, 1);
        Run(vtl_Script_equipUse);
        EXPECT_DOUBLE_EQ(attack_buff(global).Real(), c.factor);
        EXPECT_DOUBLE_EQ(attack_buff_timer(global).Real(), 900);
        const Value aura = buff_aura(player);
        // The assertion ends the test if the aura is not a string, before Text() is used on it.
        ASSERT_TRUE(aura.IsString());
        EXPECT_STREQ(aura.Text(), c.aura);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.hpAfter);
    }
    // The crystals of the magic buff keep their offsets from the player.
    const auto crystals = Of(oCrystalBuffFx1);
    ASSERT_EQ(crystals.size(), 6u);
    for (CInstance* crystal : crystals) {
        EXPECT_DOUBLE_EQ(x(crystal).Real(), 320 + xx(crystal).Real());
        EXPECT_DOUBLE_EQ(y(crystal).Real(), y(player).Real() + yy(crystal).Real());
    }
}

TEST_F(ItemUse, TheLightDimsEveryDarknessOverlay) {
    BootStanding();
    std::vector<CInstance*> overlays;
    // One of each: a second instance of an overlay removes itself.
    for (int32_t fog : {oDarkerDarknessFogFX, oDarknessFogFX, oChurchDarknessFogFX}) {
        overlays.push_back(Instance(instance_create(player, player, 0, 0, fog)));
        // Starting at 0.9 makes the drop to 0.2 visible on each overlay.
        image_alpha(overlays.back()) = 0.9;
    }
    Equip(item_castlight, 1);
    Run(vtl_Script_equipUse);
    // This timer lives on the player instance, unlike attack_buff_timer, which is read from
    // global.
    EXPECT_DOUBLE_EQ(clarity_step(player).Real(), 7200);
    for (CInstance* overlay : overlays)
        EXPECT_NEAR(image_alpha(overlay).Real(), 0.2, 1e-6); // single precision
    EXPECT_EQ(Count(oCastLightBoss), 1u);
    EXPECT_EQ(Played(sndClarity), 1u);
}

struct MadeCase {
    // This label becomes part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores, so it cannot be a sentence like the labels in
    // AUseSpendsOneUseAndHealsOrCostsHealth.
    const char* what;
    const Var* item;
    int32_t object;
    size_t count;
};
class ItemMakes : public ItemGame, public ::testing::WithParamInterface<MadeCase> {};

TEST_P(ItemMakes, TheUseMakesTheItemsObjects) {
    const MadeCase& c = GetParam();
    BootStanding();
    Equip(*c.item, 1);
    Run(vtl_Script_equipUse);
    // Count covers the whole room, not just what the use added, so the expected number holds only
    // if the room starts without such objects. A count of 0, as for levelup, checks that the use
    // is spent without making that object.
    EXPECT_EQ(Count(c.object), c.count);
    EXPECT_DOUBLE_EQ(Uses(), 0);
}

const MadeCase kMade[] = {
    {"ruzoz", &item_ruzoz, oDudoRuzozAOE, 2},
    {"choir", &item_choir, oPlayerChoirAttack, 8},
    {"eri", &item_eri, oLeafShield, 8},
    {"purplymagic", &item_purplymagic, oLeafShield2, 4},
    {"leafstorm", &item_leafstorm, oLeafStormBoss, 1},
    {"deva", &item_deva, oPlayerBakBlockBoss, 1},
    {"selfpoison", &item_selfpoison, oEnemyPoison, 4},
    {"catsphere", &item_catsphere, oCatSphereFx1, 1},
    {"bakmansummon", &item_bakmansummon, oPlayerBakBlockBoss, 0},
    {"levelup", &item_levelup, oPlayerBakBlockBoss, 0},
};
INSTANTIATE_TEST_SUITE_P(Items, ItemMakes, ::testing::ValuesIn(kMade),
                         [](const ::testing::TestParamInfo<MadeCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(ItemUse, TheChoirReleasesEightOrbsAtFortyFiveDegreeSteps) {
    BootStanding();
    Equip(item_choir, 1);
    Run(vtl_Script_equipUse);
    const auto orbs = Of(oPlayerChoirAttack);
    ASSERT_EQ(orbs.size(), 8u);
    std::vector<double> dirs;
    for (CInstance* orb : orbs) {
        dirs.push_back(dir(orb).Real());
        // The orb's own i picks its direction, so i = 3 gives 135 degrees.
        EXPECT_DOUBLE_EQ(dir(orb).Real(), i(orb).Real() * 45);
        EXPECT_DOUBLE_EQ(spd(orb).Real(), 1);
        EXPECT_DOUBLE_EQ(x(orb).Real(), 320);
        EXPECT_DOUBLE_EQ(y(orb).Real(), y(player).Real() - 16);
    }
    // Sorting makes the comparison independent of the order in which Of lists the orbs, while a
    // doubled or skipped direction still fails.
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<double>{0, 45, 90, 135, 180, 225, 270, 315}));
}

// Each cloud's heading: its direction, plus the first draw, minus the second.
TEST_F(ItemUse, SelfPoisonSendsFourCloudsEachTurnedByTwoDraws) {
    BootStanding();
    Equip(item_selfpoison, 1);
    // Each cloud's own create draws first (angle, speed, direction: 0 each), then its turn.
    h.QueueRandom({0, 0, 0, 1, 2, 0, 0, 0, 5, 3, 0, 0, 0, 7, 4, 0, 0, 0, 6, 0});
    // The queue is filled after the boot and just before this call, so that the clouds take its 20
    // values, five each. One more or one fewer draw in a cloud's create would shift the turns of
    // the clouds after it.
    Run(vtl_Script_equipUse);
    EXPECT_DOUBLE_EQ(poison(player).Real(), 600);
    const auto clouds = Of(oEnemyPoison);
    ASSERT_EQ(clouds.size(), 4u);
    // The unturned directions are 90, 0, 180 and 270. With the queued turns they become 90 + 1 - 2
    // = 89, 0 + 5 - 3 = 2, 180 + 7 - 4 = 183 and 270 + 6 - 0 = 276. The loop relies on Of listing
    // the clouds in the order they were made.
    const double headings[] = {89, 2, 183, 276};
    for (size_t n = 0; n < clouds.size(); ++n) {
        EXPECT_NEAR(direction(clouds[n]).Real(), headings[n], 1e-4);
        EXPECT_NEAR(speed(clouds[n]).Real(), 0.15, 1e-6);
    }
}

TEST_F(ItemUse, TheCatMayUseOnlyTheSphereAndNotUnderACeiling) {
    form = 1;
    BootStanding();
    // The form is set before the boot; this stops the test if the player did not come up as the
    // cat, since the refusals below would then prove nothing.
    ASSERT_DOUBLE_EQ(cat(player).Real(), 1);
    for (const Var* item : {&item_fairy, &item_fairy2, &item_eri, &item_choir, &item_castlight,
                            &item_bloodybuff, &item_softvelvet}) {
        SCOPED_TRACE(item->Name());
        Equip(*item, 3);
        EXPECT_FALSE(Run(vtl_Script_equipCanUse));
        // With 3 uses left, the refusal above can only come from the cat's form. That rule sits in
        // equipCanUse; itemCanUse still accepts the same item.
        EXPECT_TRUE(Run(vtl_Script_itemCanUse, (*item)(global)));
    }
    Equip(item_catsphere, -1);
    EXPECT_TRUE(Run(vtl_Script_equipCanUse));
    // A solid 25 pixels above: the cat may not turn back into the heroine.
    instance_create(player, player, 312, 250, oSolid);
    // The ceiling, in contrast, is checked by itemCanUse, so both scripts refuse.
    EXPECT_FALSE(Run(vtl_Script_itemCanUse, item_catsphere(global)));
    EXPECT_FALSE(Run(vtl_Script_equipCanUse));
    Run(vtl_Script_equipUse);
    // The sphere's uses stay at -1 whether or not it is used, so the absence of its effect object
    // is what shows that equipUse refused.
    EXPECT_EQ(Count(oCatSphereFx1), 0u);
}

} // namespace
