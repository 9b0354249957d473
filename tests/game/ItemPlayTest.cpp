// Item use, the roll and the dash as the player's begin step plays them: when a use takes
// effect, what ends it without effect, what a use does to a running melee swing, and when a
// roll or a dash may start.
#include "ItemGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var item("item"), used("used"), roll("roll"), attack("attack"), x_vel("x_vel"),
    y_vel("y_vel"), grounded("grounded"), dash_next("dash_next"), type("type"),
    sprite_index("sprite_index"), roll_facing("roll_facing"), hurt("hurt"), curse("curse"), y("y");
const Var item_fairy("item_fairy"), item_fairy2("item_fairy2"), item_eri("item_eri"),
    item_catsphere("item_catsphere"), item_crestfragC("item_crestfragC");

class ItemPlay : public ItemGame {
  protected:
    void SetUp() override {
        ItemGame::SetUp();
        beginStep = true;
    }
    // Frames with no key down.
    void Rest(int frames) {
        for (int k = 0; k < frames; ++k)
            Keys({});
    }
};

// The effect comes when the pose's timer has come down to 20: 20 frames after the start of
// an ordinary use, 100 after a spell's, in the starting frame in the cat form.
struct EffectCase {
    const char* what;
    double form;
    const Var* item;
    double uses;
    double timer; // item after the starting frame (lowered once at its end)
    int effectAt; // frames after the start
};
class ItemEffect : public ItemPlay, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(ItemEffect, TheEffectComesOnceWhenThePoseReachesIt) {
    const EffectCase& c = GetParam();
    form = c.form;
    BootStanding();
    Equip(*c.item, c.uses);
    player_hp(global) = 50;
    Keys({});
    const size_t spheres = Count(oCatSphereFx1);
    Keys({kAction2});
    EXPECT_DOUBLE_EQ(item(player).Real(), c.timer);
    if (c.item == &item_eri) {
        EXPECT_EQ(sprite_index(player).Int(), sDudoToMagic);
        EXPECT_EQ(Count(oDudoSpellBoss), 1u);
    }
    // The frame in which the use takes effect.
    const auto spent = [&] { return Uses() != c.uses || Count(oCatSphereFx1) != spheres; };
    int spentAt = spent() ? 0 : -1;
    for (int frame = 1; frame <= 130 && spentAt < 0; ++frame) {
        Keys({});
        if (spent()) spentAt = frame;
    }
    EXPECT_EQ(spentAt, c.effectAt);
    Rest(130);
    EXPECT_DOUBLE_EQ(Uses(), c.uses < 0 ? -1 : c.uses - 1); // once only
    if (c.item == &item_fairy) {
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), 80);
    }
    if (c.item == &item_eri) {
        EXPECT_EQ(Count(oLeafShield), 8u);
        EXPECT_EQ(Count(oDudoSpellBoss), 0u);
    }
    if (c.item == &item_catsphere) {
        EXPECT_EQ(Count(oCatSphereFx1), spheres + 1);
    }
}

const EffectCase kEffects[] = {
    {"AnOrdinaryItem", 0, &item_fairy, 3, 39, 20},
    {"ASpell", 0, &item_eri, 3, 119, 100},
    {"TheCatSphereInTheCatForm", 1, &item_catsphere, -1, 19, 0},
};
INSTANTIATE_TEST_SUITE_P(Uses, ItemEffect, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             return std::string(info.param.what);
                         });

// Action 2 starts nothing in the air, while hurt or cursed, or while a roll has more than
// its 15 controlled frames left.
TEST_F(ItemPlay, AnItemUseIsRefusedWhileThePlayerIsBusy) {
    struct Case {
        const char* what;
        const Var* variable;
        double value;
    };
    const Case cases[] = {
        {"in the air", &grounded, 0},
        {"hurt", &hurt, 10},
        {"cursed", &curse, 1},
        {"rolling", &roll, 30},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rest(60);
        Equip(item_fairy, 3);
        Keys({});
        (*c.variable)(player) = c.value;
        if (c.variable == &grounded) y(player) = y(player) - 50;
        Keys({kAction2});
        EXPECT_DOUBLE_EQ(item(player).Real(), 0);
        (*c.variable)(player) = c.variable == &grounded ? 1 : 0;
        Rest(30);
        EXPECT_DOUBLE_EQ(Uses(), 3);
    }
}

TEST_F(ItemPlay, AnItemTakenOutOfTheSlotDuringThePoseHasNoEffect) {
    struct Case {
        const char* what;
        double replacement; // what the slot holds from frame 5 of the pose (-1: nothing)
    };
    BootStanding();
    const Case cases[] = {{"the slot emptied", -1},
                          {"another item put in", item_fairy2(global).Real()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Equip(item_fairy, 3);
        sys_equip_uses(global)[1] = 0;
        player_hp(global) = 50;
        Keys({});
        Keys({kAction2});
        ASSERT_DOUBLE_EQ(item(player).Real(), 39);
        Rest(4);
        sys_equip(global)[0] = c.replacement;
        Rest(60);
        EXPECT_DOUBLE_EQ(item(player).Real(), 0);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), 50);
        EXPECT_DOUBLE_EQ(Uses(), 3);
    }
}

TEST_F(ItemPlay, AUseCutsAMeleeSwingShortButKeepsTheArrowKindOfBox) {
    BootStanding();
    Equip(item_fairy, 3);
    const Value kept = instance_create(player, player, 100, 100, oMiniPlayerDamage);
    type(Instance(kept)) = 3;
    Keys({kAttack});
    ASSERT_GT(attack(player).Real(), 0);
    ASSERT_EQ(Count(oPlayerAttack), 1u);
    ASSERT_EQ(Count(oPlayerDamage), 1u); // the swing's box
    Keys({kAction2});
    h.Step(); // destruction takes effect
    EXPECT_DOUBLE_EQ(attack(player).Real(), 0);
    EXPECT_EQ(Count(oPlayerAttack), 0u);
    EXPECT_EQ(Count(oPlayerDamage), 0u);
    EXPECT_NE(Instance(kept), nullptr);
    EXPECT_DOUBLE_EQ(item(player).Real(), 38);
}

TEST_F(ItemPlay, ARollStartsOnTheGroundUnlessAStrongSwingRuns) {
    struct Case {
        const char* what;
        double attackBefore; // the melee timer the roll's frame sees
        double side;
        bool rolls;
    };
    const Case cases[] = {
        {"standing", 0, 1, true},
        {"facing left", 0, -1, true},
        {"a swing at 14 is cut short", 14, 1, true},
        {"a swing at 15 holds", 15, 1, false},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rest(60);
        facing(player) = c.side;
        x_vel(player) = 0;
        attack(player) = c.attackBefore;
        SoundsPlayed().clear();
        Keys({kAction1});
        EXPECT_EQ(Played(sndRoll), c.rolls ? 1u : 0u);
        if (c.rolls) {
            EXPECT_DOUBLE_EQ(roll(player).Real(), 46); // 47, lowered once at the step's end
            EXPECT_DOUBLE_EQ(x_vel(player).Real(), c.side * 3.75);
            EXPECT_DOUBLE_EQ(roll_facing(player).Real(), c.side);
            EXPECT_DOUBLE_EQ(attack(player).Real(), 0);
        } else {
            EXPECT_DOUBLE_EQ(roll(player).Real(), 0);
        }
    }
}

// In the air, action 1 dashes only with the third crest fragment, and then once in 65 frames.
class AirDash : public ItemPlay, public ::testing::WithParamInterface<bool> {};

TEST_P(AirDash, TheDashNeedsTheCrestFragmentAndWaitsSixtyFiveFrames) {
    const bool owned = GetParam();
    NoFloor();
    ASSERT_TRUE(BootWithPlayer(320, 40));
    if (owned) sys_equip(global)[3] = item_crestfragC(global);
    Keys({});
    Keys({});
    ASSERT_DOUBLE_EQ(grounded(player).Real(), 0);
    const size_t rings = Count(chargefxring);
    Keys({kAction1});
    if (!owned) {
        EXPECT_EQ(Played(sndAirRoll), 0u);
        EXPECT_EQ(Count(chargefxring), rings);
        EXPECT_DOUBLE_EQ(dash_next(player).Real(), 0);
        EXPECT_DOUBLE_EQ(roll(player).Real(), 0);
        return;
    }
    EXPECT_EQ(Played(sndAirRoll), 1u);
    EXPECT_EQ(Count(chargefxring), rings + 1);
    EXPECT_DOUBLE_EQ(dash_next(player).Real(), 64); // 65, lowered once at the step's end
    EXPECT_DOUBLE_EQ(y_vel(player).Real(), 0);
    // Pressing every other frame: the next dash comes 65 frames after the first, in the
    // first press once the wait is over.
    int next = 0;
    for (int frame = 2; frame <= 70 && next == 0; frame += 2) {
        Keys({});
        Keys({kAction1});
        if (Played(sndAirRoll) == 2) next = frame;
    }
    EXPECT_EQ(next, 66);
}
INSTANTIATE_TEST_SUITE_P(Crest, AirDash, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Owned" : "NotOwned");
                         });

} // namespace
