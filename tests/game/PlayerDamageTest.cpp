// The player's side of damage: what a touching attacker costs and does, poison and curse
// build-up in the begin step, footsteps, the start of the death and the dead-player decoy
// that plays it, the cat companion's hit, the hops and the leaf burst. The controller is a
// bare oMain (its alarms and HUD counters without its events), so the alarms the death sets
// stay as set.
#include "LivePlayerGame.h"
#include "BareObjects.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var pmax("pmax"), pmin("pmin"), sys_bgm_fade("sys_bgm_fade");

const Var x_vel("x_vel"), y_vel("y_vel"), roll("roll"), cat("cat"), item("item"),
    useladder("useladder"), usingladder("usingladder"), roll_facing("roll_facing"),
    underwater("underwater"), alarm("alarm"), image_speed("image_speed"), poison("poison"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"),
    poison_timer("poison_timer"), curse("curse"), curse_resist("curse_resist"),
    poisoned_step("poisoned_step"), cursed_step("cursed_step"), sound_step("sound_step"),
    invincible("invincible"), attack_object("attack_object"), life("life"),
    angleSpeed("angleSpeed"), obj("obj"), startValue("startValue"), endValue("endValue"),
    duration("duration"), ease("ease"), script("script"), alpha("alpha"), beta("beta"),
    current_map("current_map"), object_index("object_index"), item_drop("item_drop"),
    type("type");
const Var dead("dead"), item_atk_buff("item_atk_buff"), warping("warping"), buff_aura("buff_aura"),
    item_sachet("item_sachet"), item_double_def("item_double_def"),
    item_poisonheal("item_poisonheal"), item_curseresist("item_curseresist");

class PlayerDamage : public LivePlayerGame {
  protected:
    void SetUp() override {
        LivePlayerGame::SetUp();
        // The hazards and the companion as bare instances: only the hit scripts act on them.
        for (int32_t bare :
             {oSpikeBall, oMovingSpikeBall, oSpinningSpikePoleChild, oRovaBuddy, oRovaBuddyAttack,
              oWarpFx, oSachetParticle, BuffFxBoss, BuffFxBoss2, oNecklaceBuffBoss, oDuvaBoss,
              oFxLeaf}) {
            // Without events, and without a parent to inherit them from, an instance of these
            // kinds neither moves nor ends by itself, so a test can place a hazard exactly and
            // count what was made.
            game.objects[static_cast<size_t>(bare)].events.clear();
            game.objects[static_cast<size_t>(bare)].parent = -1;
        }
        // These counts fix the frame numbers checked later: the last frame of the human death is
        // 24 - 1 = 23 and that of the cat 9 - 1 = 8. A change here has to be carried into those
        // tests.
        const std::pair<int32_t, int32_t> frames[] = {
            {sDudoWalk, 8}, {sDudoDeath, 24}, {sCatDeath, 9}};
        for (const auto& [sprite, count] : frames)
            game.sprites[static_cast<size_t>(sprite)].frames = count;
        // With the origin at (32, 48) the shape reaches 48 pixels above and 16 below the place
        // where it is made, so a cloud made at the player's position covers the body above the
        // feet.
        cloudSprite = AddSprite("sCloudTest", 64, 64, 32, 48);
    }

    // A cloud object, a child of oPoison or oCurse, 64 pixels square around its origin.
    int32_t AddCloud(int32_t parent) {
        const int32_t cloud = AddObject(parent == oPoison ? "oPoisonTest" : "oCurseTest", nullptr,
                                        nullptr, cloudSprite);
        game.objects[static_cast<size_t>(cloud)].parent = parent;
        return cloud;
    }
    CInstance* Decoy() const {
        const std::vector<CInstance*> decoys = h.Instances(DudoDeadDecoy);
        return decoys.empty() ? nullptr : decoys[0];
    }
    // Runs frames until the decoy's step counter reads `target` (at most 300 frames).
    void DecoyTo(double target) {
        // The null check ends the loop when the decoy is gone, and the limit ends it when the
        // counter does not arrive. The exact comparison afterwards also fails if the counter has
        // already passed the target, so the targets within a test must rise.
        for (int i = 0; i < 300 && Decoy() && step(Decoy()).Real() < target; ++i)
            h.Step();
        ASSERT_NE(Decoy(), nullptr);
        ASSERT_DOUBLE_EQ(step(Decoy()).Real(), target);
    }

    int32_t cloudSprite = -1;
};

// Damage is multiplied by 1.2 and rounded down: 1 gives 1.2 and costs 1, 3 gives 3.6 and costs 3,
// 5 gives 6 and costs 6. Under a defence buff of 0.5 a touch of 3 costs only 1. The double defence
// also doubles the invulnerability, from 110 to 220.
TEST_F(PlayerDamage, ACountedHitCostsTheScaledDamageAndThrowsThePlayerAwayFromTheAttacker) {
    struct Case {
        const char* what;
        double dmg;
        bool doubleDefence;
        double defenceBuff;
        double side; // of the attacker: -1 left of the player, 1 right
        double lost, invul;
    };
    // event[110] is 1.2.
    const Case cases[] = {
        {"a touch of 1", 1, false, 0, -1, 1, 110},
        {"a touch of 3 (floor of 3.6)", 3, false, 0, 1, 3, 110},
        {"a touch of 5", 5, false, 0, -1, 6, 110},
        {"3 with the double defence worn", 3, true, 0, 1, 2, 220},
        {"1 with the double defence worn", 1, true, 0, -1, 1, 220},
        {"3 under a defence buff of 0.5", 3, false, 0.5, 1, 1, 110},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One boot serves all the cases, so each has to undo what the hit before it did. This
        // matters most for player_invul, which a counted hit leaves at 110 or 220 and which would
        // make the next hit do nothing.
        player_hp(global) = 20;
        player_invul(global) = 0;
        player_hurt(global) = 0;
        // The freeze here, and the item and ladder flags below, start at nonzero values, so the
        // zeros expected after the hit show that the hit cleared them.
        sys_freeze(global) = 4;
        sys_equip(global)[3] = c.doubleDefence ? Value(item_double_def(global)) : Value(-1);
        defense_buff(global) = c.defenceBuff;
        defense_buff_timer(global) = c.defenceBuff > 0 ? 100 : 0;
        x_vel(player) = 0;
        y_vel(player) = 0;
        hurt(player) = 0;
        item(player) = 5;
        useladder(player) = 1;
        usingladder(player) = 1;
        // The side is -1 or 1, so the attacker stands 20 pixels to the left or right and the
        // player must fly the other way: with the attacker on the left, -2.5 * -1 gives a speed of
        // 2.5 to the right.
        CInstance* first = Attacker(x(player).Real() + 20 * c.side, c.dmg);
        Call(vtl_Script_playerHit, first, first);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), 20 - c.lost);
        EXPECT_DOUBLE_EQ(player_invul(global).Real(), c.invul);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), -2.5 * c.side);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), -2);
        EXPECT_DOUBLE_EQ(hurt(player).Real(), 31);
        EXPECT_DOUBLE_EQ(player_hurt(global).Real(), 10);
        EXPECT_DOUBLE_EQ(sys_freeze(global).Real(), 0);
        EXPECT_DOUBLE_EQ(item(player).Real(), 0);
        EXPECT_DOUBLE_EQ(useladder(player).Real(), 0);
        EXPECT_DOUBLE_EQ(usingladder(player).Real(), 0);
        // A second attacker in the same frame, from the other side, does nothing.
        CInstance* second = Attacker(x(player).Real() - 20 * c.side, 5);
        // This touch deals 5, which would cost 6 and turn the throw round, so unchanged health and
        // speed show that the invulnerability from the first hit already holds within the same
        // frame.
        Call(vtl_Script_playerHit, second, second);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), 20 - c.lost);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), -2.5 * c.side);
        Destroy(first);
        Destroy(second);
    }
}

// A roll protects from an enemy at 21 but no longer at 20. The spike balls and the spinning spike
// pole hurt in spite of the roll.
TEST_F(PlayerDamage, RollsCutscenesInvulnerabilityAndHarmlessAttackersLeaveThePlayerUntouched) {
    struct Case {
        const char* what;
        int32_t object; // -1: the test attacker
        double roll, dmg, attackerHurt, cutscene, dialog, invul;
        bool counts;
    };
    const Case cases[] = {
        {"an enemy, roll 21", -1, 21, 1, 0, 0, 0, 0, false},
        {"an enemy, roll 20", -1, 20, 1, 0, 0, 0, 0, true},
        {"a spike ball, roll 21", oSpikeBall, 21, 1, 0, 0, 0, 0, true},
        {"a moving spike ball, roll 21", oMovingSpikeBall, 21, 1, 0, 0, 0, 0, true},
        {"a spinning spike pole, roll 21", oSpinningSpikePoleChild, 21, 1, 0, 0, 0, 0, true},
        {"an attacker of dmg 0", -1, 0, 0, 0, 0, 0, 0, false},
        {"an attacker that is hurt", -1, 0, 1, 1, 0, 0, 0, false},
        {"a cutscene", -1, 0, 1, 0, 1, 0, 0, false},
        {"a conversation", -1, 0, 1, 0, 0, 1, 0, false},
        {"an invulnerable player", -1, 0, 1, 0, 0, 0, 5, false},
    };
    // The boss is placed before the boot, which creates the room's instances. It takes no part in
    // the hit; its item_drop shows whether a counted hit withdrew the reward.
    MakeBare(game, oBossDeva);
    Place(oBossDeva, 40, 40);
    BootStanding();
    CInstance* boss = h.Instances(oBossDeva).at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player_hp(global) = 20;
        player_invul(global) = c.invul;
        cutscene(global) = c.cutscene;
        dialog(global) = c.dialog;
        x_vel(player) = 0;
        y_vel(player) = 0;
        roll(player) = c.roll;
        item_drop(boss) = 1;
        // The log is not cleared between cases. Its length at this point marks where this case's
        // sounds begin, and SoundsSince returns what came after.
        const size_t sounds = SoundsPlayed().size();
        CInstance* touching = Attacker(x(player).Real() + 20, c.dmg, c.object);
        hurt(touching) = c.attackerHurt;
        Call(vtl_Script_playerHit, touching, touching);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.counts ? 19 : 20);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), c.counts ? -2.5 : 0);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), c.counts ? -2 : 0);
        EXPECT_DOUBLE_EQ(item_drop(boss).Real(), c.counts ? 0 : 1) << "the boss's reward";
        EXPECT_EQ(SoundsSince(sounds),
                  c.counts ? std::vector<double>{sndDudoHurt} : std::vector<double>{});
        Destroy(touching);
    }
}

// Spikes under the player's feet hurt through the collision stage with 1000 points of
// damage: all the player's health. A rolling or invulnerable player walks over them.
TEST_F(PlayerDamage, SpikesUnderfootTakeAllTheHealthUnlessThePlayerRollsOrIsInvulnerable) {
    struct Case {
        const char* what;
        double roll, invul;
        bool hurts;
    };
    const Case cases[] = {
        {"rolling", 30, 0, false},
        {"invulnerable", 0, 50, false},
        {"standing", 0, 0, true},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player_hp(global) = 20;
        player_invul(global) = c.invul;
        roll(player) = c.roll;
        // 16 pixels square; the spikes' create event lowers them by 8, into the floor.
        CInstance* spikes = Make(oSpikes, x(player).Real() - 8, 300 - 16);
        // The hit script is not called by hand here; the hit has to come out of this frame. Spikes
        // made at 284 and lowered to 292 reach down to 308, across the floor line at 300.
        h.Step();
        EXPECT_EQ(player_hp(global).Real() <= 0, c.hurts) << player_hp(global).Real();
        Destroy(spikes);
        if (c.hurts) break; // the death takes over the room
    }
}

// The killing hit deals 5, so 6 after the factor of 1.2, against 3 points: health stops at 0
// instead of going to -3, and nothing may be added to the sound log.
TEST_F(PlayerDamage, TheHurtSoundFollowsTheFormAndTheKillingHitHasNone) {
    struct Case {
        const char* what;
        double form, hp, dmg, hpAfter;
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"the human", 0, 20, 1, 19, {sndDudoHurt}},
        {"the cat", 1, 20, 1, 19, {sndCatDudoHurt}},
        {"the killing hit", 0, 3, 5, 0, {}},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player_hp(global) = c.hp;
        player_invul(global) = 0;
        cat(player) = c.form;
        const size_t sounds = SoundsPlayed().size();
        CInstance* touching = Attacker(x(player).Real() - 20, c.dmg);
        Call(vtl_Script_playerHit, touching, touching);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.hpAfter);
        EXPECT_EQ(SoundsSince(sounds), c.sounds);
        Destroy(touching);
    }
}

// A tick of 5 on 2 points stops at 0, and healing stops at full health, here 20. Healing leaves
// the boss's reward alone, while a tick that costs health withdraws it just as a counted hit does.
TEST_F(PlayerDamage, APoisonTickTakesItsAmountOrHealsOneWithThePoisonHealWorn) {
    struct Case {
        const char* what;
        bool heal;
        double hp, amount, hpAfter;
        bool withdrawn; // the boss's reward
    };
    const Case cases[] = {
        {"a tick of 1", false, 10, 1, 9, true},
        {"a tick past 0", false, 2, 5, 0, true},
        {"healing", true, 10, 1, 11, false},
        {"healing at full health", true, 20, 1, 20, false},
    };
    MakeBare(game, oBossDeva);
    Place(oBossDeva, 40, 40);
    BootStanding();
    CInstance* boss = h.Instances(oBossDeva).at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_equip(global)[3] = c.heal ? Value(item_poisonheal(global)) : Value(-1);
        player_hp(global) = c.hp;
        player_invul(global) = 50; // no protection from poison
        item_drop(boss) = 1;
        Call(vtl_Script_playerPoison, player, player, c.amount);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.hpAfter);
        EXPECT_DOUBLE_EQ(item_drop(boss).Real(), c.withdrawn ? 0 : 1);
    }
}

// The cloud adds 1 a frame to poison_resist. At 30 the status starts at 600 and counts down within
// the same frame, and the first tick falls in that frame too. The next one comes 60 frames later,
// in the 90th. A cutscene stops the loss of health but not the build-up.
TEST_F(PlayerDamage, ThirtyFramesInAPoisonCloudPoisonThePlayerWhoThenLosesAPointEverySixtyFrames) {
    struct Case {
        const char* what;
        bool heal, inCutscene;
        double hp, afterFirstTick, afterSecondTick;
    };
    const Case cases[] = {
        {"poisoned", false, false, 15, 14, 13},
        {"with the poison heal worn", true, false, 15, 16, 17},
        {"during a cutscene", false, true, 15, 15, 15},
    };
    const int32_t cloudObject = AddCloud(oPoison);
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_equip(global)[3] = c.heal ? Value(item_poisonheal(global)) : Value(-1);
        player_hp(global) = c.hp;
        // The case before leaves the meter at 20. Carried over, it would bring the poison on after
        // 10 frames instead of 30, so the meter, the timer and the status all start again from 0.
        poison(player) = 0;
        poison_resist(player) = 0;
        poison_timer(player) = 0;
        poisoned_step(main) = 0;
        cutscene(global) = c.inCutscene ? 1 : 0;
        CInstance* cloud = Make(cloudObject, x(player).Real(), y(player).Real());
        h.Step(29);
        EXPECT_DOUBLE_EQ(poison(player).Real(), 0);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.hp);
        h.Step(); // the 30th frame: poisoned, and the first tick
        EXPECT_DOUBLE_EQ(poison_resist(player).Real(), 30);
        EXPECT_DOUBLE_EQ(poison(player).Real(), 599); // 600, less this frame's count
        EXPECT_DOUBLE_EQ(poisoned_step(main).Real(), 300);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.afterFirstTick);
        h.Step(59);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.afterFirstTick);
        h.Step();
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.afterSecondTick);
        // Out of the cloud the meter drains by one a frame.
        Destroy(cloud);
        // After 90 frames in the cloud the meter still stands at its limit of 30, so ten frames
        // outside bring it to 20. Had it gone on rising with the exposure, it would read 80.
        h.Step(10);
        EXPECT_DOUBLE_EQ(poison_resist(player).Real(), 20);
        poison(player) = 0;
    }
    cutscene(global) = 0;
}

// The cloud gives 1 and the boss's attack 50 in each frame. Under the usual limit of 30 the first
// frame would already be cut short, so the test wears the item that raises it. The meter then goes
// 51, 102, 153, and the fourth frame, 204 by the sum, is held at 180. The poison starts in that
// last frame, which is why it reads 599.
TEST_F(PlayerDamage, ABossPoisonAttackAndACloudTogetherAddFiftyOneAFrame) {
    const int32_t cloudObject = AddCloud(oPoison);
    const int32_t magObject = AddObject("oMagAttackTest", nullptr, nullptr, cloudSprite);
    game.objects[static_cast<size_t>(magObject)].parent = oMagAttack;
    // Only its kind counts here: the strike's own events (its mask sprite, its life of one
    // animation pass) are left out, so it keeps its stand-in's shape and stays.
    for (const char* entry : {"vtl_Object_oMagAttack_Create_0", "vtl_Object_oMagAttack_Step_0",
                              "vtl_Object_oMagAttack_Step_2", "vtl_Object_oMagAttack_Other_7",
                              "vtl_Object_oMagAttack_Draw_0"})
        h.AddCode(game, entry, [](CInstance*, CInstance*) {});
    BootStanding();
    sys_equip(global)[3] = item_curseresist(global); // the limit 180 shows the sum
    h.Step();
    Make(cloudObject, x(player).Real(), y(player).Real());
    Make(magObject, x(player).Real(), y(player).Real());
    h.Step();
    EXPECT_DOUBLE_EQ(poison_resist(player).Real(), 51);
    EXPECT_DOUBLE_EQ(poison(player).Real(), 0);
    h.Step(3);
    EXPECT_DOUBLE_EQ(poison_resist(player).Real(), 180); // held at the limit
    EXPECT_DOUBLE_EQ(poison(player).Real(), 599);
}

// Both limits grow sixfold, from 15 to 90 for the curse and from 30 to 180 for the poison. As a
// cloud adds 1 a frame, the limit is also the number of frames until the status starts.
TEST_F(PlayerDamage, TheCurseResistItemRaisesBothExposureLimits) {
    struct Case {
        const char* what;
        bool curseCloud, resistWorn;
        int frames; // in the cloud until the status starts
    };
    const Case cases[] = {
        {"a curse cloud", true, false, 15},
        {"a curse cloud with the resist worn", true, true, 90},
        {"a poison cloud", false, false, 30},
        {"a poison cloud with the resist worn", false, true, 180},
    };
    const int32_t curseCloud = AddCloud(oCurse), poisonCloud = AddCloud(oPoison);
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_equip(global)[3] = c.resistWorn ? Value(item_curseresist(global)) : Value(-1);
        player_hp(global) = 20;
        poison(player) = 0;
        curse(player) = 0;
        poison_resist(player) = 0;
        curse_resist(player) = 0;
        poison_maxresist(player) = 30;
        h.Step(); // the limits follow the item
        const Var& status = c.curseCloud ? curse : poison;
        CInstance* cloud =
            Make(c.curseCloud ? curseCloud : poisonCloud, x(player).Real(), y(player).Real());
        // Stopping one frame short and then running the last one pins the start to the exact
        // frame: with a limit of 90 the status is still 0 after 89 frames and above 0 after 90.
        h.Step(c.frames - 1);
        EXPECT_DOUBLE_EQ(status(player).Real(), 0);
        h.Step();
        EXPECT_GT(status(player).Real(), 0);
        EXPECT_DOUBLE_EQ((c.curseCloud ? cursed_step : poisoned_step)(main).Real(), 300);
        Destroy(cloud);
        player_hp(global) = 20;
    }
}

// Over 60 frames the counts give the rhythm: 20 sparks are one every 3 frames, and 3 sounds,
// particles or auras are one every 20. The last case shows that the name of the aura alone makes
// nothing while the buff's timer is 0.
TEST_F(PlayerDamage, PeriodicEffectsComeEveryFewFramesWhileTheirConditionHolds) {
    struct Case {
        const char* what;
        int32_t object;
        void (*start)(CInstance* player);
        void (*stop)(CInstance* player);
        size_t made; // in 60 frames
        size_t warpSounds;
    };
    const Case cases[] = {
        {"warp sparks and sound", oWarpFx, [](CInstance* p) { warping(p) = 1; },
         [](CInstance* p) { warping(p) = 0; }, 20, 3},
        {"sachet particles", oSachetParticle,
         [](CInstance*) { sys_equip(global)[3] = item_sachet(global); },
         [](CInstance*) { sys_equip(global)[3] = -1; }, 3, 0},
        {"red aura", BuffFxBoss,
         [](CInstance* p) {
             buff_aura(p) = "red";
             attack_buff_timer(global) = 61;
         },
         [](CInstance* p) { buff_aura(p) = "none"; }, 3, 0},
        {"blue aura", BuffFxBoss2,
         [](CInstance* p) {
             buff_aura(p) = "blue";
             attack_buff_timer(global) = 61;
         },
         [](CInstance* p) { buff_aura(p) = "none"; }, 3, 0},
        {"red aura without the buff", BuffFxBoss,
         [](CInstance* p) {
             buff_aura(p) = "red";
             attack_buff_timer(global) = 0;
         },
         [](CInstance* p) { buff_aura(p) = "none"; }, 0, 0},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The objects made have no events and stay in the room, so what an earlier case left must
        // go first. The last case uses the same object as the red aura case and expects none.
        for (CInstance* old : h.Instances(c.object))
            Destroy(old);
        const size_t sounds = SoundsPlayed().size();
        c.start(player);
        h.Step(60);
        c.stop(player);
        EXPECT_EQ(h.Instances(c.object).size(), c.made);
        const std::vector<double> played = SoundsSince(sounds);
        EXPECT_EQ(static_cast<size_t>(std::count(played.begin(), played.end(), sndWarp)),
                  c.warpSounds);
    }
}

// The bonus holds up to a quarter of the maximum: 20 / 4 is 5, so 5 points glow and 6 do not,
// while 24 / 4 is 6 and 6 points glow.
TEST_F(PlayerDamage, TheNecklaceGlowShowsExactlyWhileItsLowHealthBonusApplies) {
    struct Case {
        const char* what;
        bool worn;
        double hp, maxhp;
        size_t glows;
    };
    // Run in order: each case starts from the glow the one before left.
    const Case cases[] = {
        {"worn at 5 hit points", true, 5, 20, 1},
        {"worn at 6 of 20", true, 6, 20, 0},
        {"worn at 6 of 24 (a quarter, rounded up)", true, 6, 24, 1},
        {"taken off", false, 5, 20, 0},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_equip(global)[3] = c.worn ? Value(item_atk_buff(global)) : Value(-1);
        player_hp(global) = c.hp;
        player_maxhp(global) = c.maxhp;
        h.Step(3);
        EXPECT_EQ(h.Instances(oNecklaceBuffBoss).size(), c.glows);
    }
}

TEST_F(PlayerDamage, TheBossHoldsThePlayerBackUntilItIsBeaten) {
    struct Case {
        const char* what;
        double dead, cutscene, x;
    };
    const Case cases[] = {
        {"a living boss", 0, 0, 292},
        {"a beaten boss", 1, 0, 320},
        {"during a cutscene", 0, 1, 320},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x(player) = 320;
        CInstance* boss = Make(oDuvaBoss, 340, 300);
        dead(boss) = c.dead;
        cutscene(global) = c.cutscene;
        h.Step();
        EXPECT_DOUBLE_EQ(x(player).Real(), c.x);
        Destroy(boss);
        h.Step();
    }
    cutscene(global) = 0;
}

// The death has two stages. The first frame at 0 sets the alarms and flags and makes a hidden
// decoy. The decoy then counts up from a negative step, and at 0 it stops everything but a few
// instances and plays the death in the player's place.
TEST_F(PlayerDamage, NoHitPointsInsideTheRoomStartTheDeathOnceAndTheDecoyFreezesTheWorld) {
    BootStanding();
    player_hp(global) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(alarm(main)[0].Real(), 260);
    EXPECT_DOUBLE_EQ(alarm(main)[1].Real(), 230);
    EXPECT_DOUBLE_EQ(global_death_count(global).Real(), 1);
    EXPECT_DOUBLE_EQ(player_dead(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(std::string(current_map(player).Get().Text()), "rmKitTest");
    ASSERT_EQ(h.Instances(DudoDeadDecoy).size(), 1u);
    EXPECT_DOUBLE_EQ(cat(Decoy()).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(Decoy()).Real(), 0);
    // It acts once.
    h.Step();
    EXPECT_DOUBLE_EQ(global_death_count(global).Real(), 1);
    EXPECT_EQ(h.Instances(DudoDeadDecoy).size(), 1u);
    // Until its 15th frame the world goes on.
    DecoyTo(-1);
    EXPECT_EQ(h.Instances(oPlayer).size(), 1u);
    EXPECT_FALSE(h.Instances(oSolid).empty());
    h.Step();
    ASSERT_DOUBLE_EQ(step(Decoy()).Real(), 0);
    // Instances returns what is active, so whatever the freeze put to sleep is absent here. A set
    // of object numbers does not show how many there are of a kind, so the lighting controller is
    // counted separately below.
    std::set<int32_t> active;
    for (CInstance* instance : h.Instances())
        active.insert(object_index(instance).Int());
    // The fog is cleared and the default palette's controller is made after the freeze.
    EXPECT_EQ(active, (std::set<int32_t>{oMain, FxGameOver, DudoDeadDecoy, oLightingController}));
    EXPECT_NE(h.DebugText().find("Changing Fog to: 99"), std::string::npos);
    const std::vector<CInstance*> lighting = h.Instances(oLightingController);
    ASSERT_EQ(lighting.size(), 1u);
    EXPECT_DOUBLE_EQ(type(lighting[0]).Real(), 0);
    EXPECT_EQ(sys_bgm_fade(global).Real(), 0) << "the music changed without a fade";
}

// Both alarms come 200 frames sooner than in a death inside the room: 60 instead of 260 and 30
// instead of 230. Position and health are set before the same Step, so the first frame of the
// death already finds the player outside.
TEST_F(PlayerDamage, AFallOutOfTheRoomBringsTheFadeAndTheGameOverSooner) {
    BootStanding();
    y(player) = 520; // bbox_top 491, past room_height - 1
    player_hp(global) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(alarm(main)[0].Real(), 60);
    EXPECT_DOUBLE_EQ(alarm(main)[1].Real(), 30);
    EXPECT_EQ(h.Instances(DudoDeadDecoy).size(), 1u);
}

TEST_F(PlayerDamage, InDebugModeNoHitPointsStartNothing) {
    // Debug mode is switched on before the boot, as the form is in other tests. An alarm that
    // reads -1 is not running, so the check below shows that no game over was scheduled.
    debug = 1;
    BootStanding();
    player_hp(global) = 0;
    h.Step(5);
    EXPECT_DOUBLE_EQ(player_dead(global).Real(), 0);
    EXPECT_DOUBLE_EQ(global_death_count(global).Real(), 0);
    EXPECT_DOUBLE_EQ(alarm(main)[0].Real(), -1);
    EXPECT_TRUE(h.Instances(DudoDeadDecoy).empty());
    EXPECT_EQ(h.Instances(oPlayer).size(), 1u);
}

// At 0.2 the animation moves on one frame every 5 steps and reaches frame 23 after 115, so at step
// 150 it is already being held. The fade takes 0.05 a step from step 201 on; step 219 is the 19th
// of these and leaves 0.05.
TEST_F(PlayerDamage, TheHumanDeathPlaysAndHoldsItsLastFrameThenTheDecoyFadesOut) {
    BootStanding();
    const double died_x = x(player).Real(), died_y = y(player).Real();
    player_hp(global) = 0;
    h.Step();
    const size_t sounds = SoundsPlayed().size();
    DecoyTo(0);
    CInstance* decoy = Decoy();
    EXPECT_EQ(sprite_index(decoy).Int(), sDudoDeath);
    EXPECT_NEAR(image_speed(decoy).Real(), 0.2, 1e-6); // single precision
    EXPECT_DOUBLE_EQ(visible(decoy).Real(), 1);
    EXPECT_DOUBLE_EQ(x(decoy).Real(), died_x);
    EXPECT_DOUBLE_EQ(y(decoy).Real(), died_y);
    EXPECT_EQ(SoundsSince(sounds), std::vector<double>{sndDudoDeath});
    EXPECT_NE(h.DebugText().find("cam focus 0\n"), std::string::npos);
    DecoyTo(150);
    EXPECT_DOUBLE_EQ(image_index(decoy).Real(), 23);
    EXPECT_DOUBLE_EQ(image_speed(decoy).Real(), 0);
    DecoyTo(200);
    EXPECT_DOUBLE_EQ(image_alpha(decoy).Real(), 1);
    DecoyTo(201);
    EXPECT_NEAR(image_alpha(decoy).Real(), 0.95, 1e-6);
    DecoyTo(219);
    EXPECT_NEAR(image_alpha(decoy).Real(), 0.05, 1e-6);
    h.Step(); // the 20th fading step leaves it just below 0
    EXPECT_EQ(Decoy(), nullptr);
    EXPECT_EQ(SoundsSince(sounds), std::vector<double>{sndDudoDeath}); // no burning
}

// At 0.5 the nine frames need 16 steps to get from 0 to 8, so the animation released at step 150
// is over well before step 200 and has to be held on its last frame there.
TEST_F(PlayerDamage, TheCatLiesStillUntilStep150ThenBurnsTwice) {
    form = 1;
    BootStanding();
    player_hp(global) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(cat(Decoy()).Real(), 1);
    const size_t sounds = SoundsPlayed().size();
    DecoyTo(0);
    CInstance* decoy = Decoy();
    EXPECT_EQ(sprite_index(decoy).Int(), sCatDeath);
    EXPECT_DOUBLE_EQ(image_speed(decoy).Real(), 0);
    EXPECT_EQ(SoundsSince(sounds), std::vector<double>{sndCatDudoDeath});
    std::vector<double> burns;
    // The decoy is moved one step at a time, so that a sound can be put down to the step in which
    // it was played; the length of the log is taken afresh in each round for the same reason.
    for (double at = 1; at <= 200; ++at) {
        const size_t before = SoundsPlayed().size();
        DecoyTo(at);
        if (at < 150) {
            ASSERT_DOUBLE_EQ(image_index(decoy).Real(), 0);
        }
        if (at == 150) {
            EXPECT_DOUBLE_EQ(image_speed(decoy).Real(), 0.5);
        }
        for (double sound : SoundsSince(before))
            if (sound == sndBurn2) burns.push_back(at);
    }
    EXPECT_EQ(burns, (std::vector<double>{151, 161}));
    EXPECT_DOUBLE_EQ(image_index(decoy).Real(), 8);
    EXPECT_DOUBLE_EQ(image_speed(decoy).Real(), 0);
}

// The cat is knocked out only when the hit would take it below 0. From 3 points a hit of 3 leaves
// 0 and the ordinary hurt of 30; a hit of 5 also leaves 0, but with a hurt of 180, an
// invulnerability of 330 and alarm 0 set to 60.
TEST_F(PlayerDamage, TheCatCompanionsHitCountsLikeThePlayersAndKnocksItOutBelowZero) {
    struct Case {
        const char* what;
        double dmg, hp, invincible, invul;
        double hpAfter, hurtAfter, invulAfter, revival;
        bool counts;
    };
    const Case cases[] = {
        {"a touch of 3", 3, 50, 0, 0, 47, 30, 110, -1, true},
        {"exactly to 0", 3, 3, 0, 0, 0, 30, 110, -1, true},
        {"below 0", 5, 3, 0, 0, 0, 180, 330, 60, true},
        {"an invincible cat", 3, 50, 1, 0, 50, 0, 0, -1, false},
        {"an invulnerable cat", 3, 50, 0, 20, 50, 0, 20, -1, false},
        {"dmg 0", 0, 50, 0, 0, 50, 0, 0, -1, false},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* buddy = Make(oRovaBuddy, 200, 300);
        CInstance* strike = Make(oRovaBuddyAttack, 200, 300);
        attack_object(buddy) = id(strike);
        invincible(buddy) = c.invincible;
        x_vel(buddy) = 0;
        rova_hp(global) = c.hp;
        rova_hurt(global) = 0;
        rova_invul(global) = c.invul;
        const size_t sounds = SoundsPlayed().size();
        CInstance* enemy = Attacker(220, c.dmg);
        Call(vtl_Script_rovaHit, enemy, enemy);
        EXPECT_DOUBLE_EQ(rova_hp(global).Real(), c.hpAfter);
        EXPECT_DOUBLE_EQ(rova_hurt(global).Real(), c.hurtAfter);
        EXPECT_DOUBLE_EQ(rova_invul(global).Real(), c.invulAfter);
        EXPECT_DOUBLE_EQ(alarm(buddy)[0].Real(), c.revival);
        EXPECT_DOUBLE_EQ(alarm(buddy)[1].Real(), c.counts ? 30 : -1);
        EXPECT_DOUBLE_EQ(x_vel(buddy).Real(), c.counts ? -2.5 : 0);
        EXPECT_EQ(sprite_index(buddy).Int() == sRovaHurt, c.counts);
        EXPECT_EQ(!instance_exists(player, player, id(strike)), c.counts);
        EXPECT_EQ(SoundsSince(sounds),
                  c.counts ? std::vector<double>{sndRovaHurt} : std::vector<double>{});
        Destroy(enemy);
        Destroy(buddy);
        // A counted hit has already removed the strike, so it is destroyed by hand only when the
        // hit did nothing.
        if (!c.counts) Destroy(strike);
    }
}

// A player at the caller's own x is treated as standing on the left and is thrown that way.
// playerHopLeft pays no heed to the position: at 340, right of the caller at 320, the player still
// goes left. Water weakens only the upward part, from -1.5 to -0.6.
TEST_F(PlayerDamage, AHopThrowsThePlayerAwayFromTheCallerAndTurnsThemToFaceEachOther) {
    struct Case {
        const char* what;
        bool left; // playerHopLeft
        double playerX, underwater;
        double xVel, playerFacing, callerFacing, yVel;
    };
    const Case cases[] = {
        {"player to the right", false, 340, 0, 2, -1, 1, -1.5},
        {"player to the left", false, 300, 0, -2, 1, -1, -1.5},
        {"player at the caller's x", false, 320, 0, -2, 1, -1, -1.5},
        {"under water", false, 340, 1, 2, -1, 1, -0.6},
        {"always left", true, 340, 0, -2, 1, -1, -1.5},
    };
    BootStanding();
    CInstance* caller = Attacker(320, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x(player) = c.playerX;
        underwater(player) = c.underwater;
        Call(c.left ? vtl_Script_playerHopLeft : vtl_Script_playerHop, caller, caller);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), c.xVel);
        EXPECT_DOUBLE_EQ(facing(player).Real(), c.playerFacing);
        EXPECT_DOUBLE_EQ(roll_facing(player).Real(), c.playerFacing);
        EXPECT_DOUBLE_EQ(facing(caller).Real(), c.callerFacing);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), c.yVel);
    }
}

// Each leaf uses seven draws after the two shared ones, 2 + 9 * 7 = 65 in all, and gets three
// tweens, for x, y and alpha, which makes 27. A draw added, dropped or moved in the script shifts
// the values of those that follow.
TEST_F(PlayerDamage, TheLeafBurstTweensNineLeavesWithItsDrawsInOrder) {
    BootStanding();
    struct Case {
        double dir;
    };
    for (const Case& c : {Case{1}, Case{-1}, Case{0}}) {
        SCOPED_TRACE(c.dir);
        const std::vector<CInstance*> oldLeaves = h.Instances(oFxLeaf),
                                      oldTweens = h.Instances(oTween);
        // The list comes in by value, so erasing works on a copy and the old instances drop out of
        // it. Leaves and tweens from an earlier direction may still be in the room, hence the
        // comparison with the lists taken before the call.
        const auto made = [](std::vector<CInstance*> now, const std::vector<CInstance*>& old) {
            std::erase_if(now, [&](CInstance* i) {
                return std::find(old.begin(), old.end(), i) != old.end();
            });
            return now;
        };
        // The shared offset (5 - 2), then per leaf: life, the x tween's alpha then its
        // distance, the y tween's alpha then its two spreads, the spin.
        std::vector<double> draws = {5, 2};
        for (int leaf = 0; leaf < 9; ++leaf) {
            // The first draw differs from leaf to leaf, from 10 to 18, and gives the lives of 40
            // to 48 checked below, 30 more than drawn. The tween alphas come out rounded up and
            // negated: 1.5 gives -2 and 4.2 gives -5.
            const std::vector<double> one = {10.0 + leaf, 1.5, 8, 4.2, 6, 1, 0.5};
            draws.insert(draws.end(), one.begin(), one.end());
        }
        h.QueueRandom(draws);
        Call(vtl_Script_createLeafsEffect, player, player, c.dir, 100, 200);
        const std::vector<CInstance*> leaves = made(h.Instances(oFxLeaf), oldLeaves);
        ASSERT_EQ(leaves.size(), 9u);
        const std::vector<CInstance*> tweens = made(h.Instances(oTween), oldTweens);
        ASSERT_EQ(tweens.size(), 27u);
        for (CInstance* leaf : leaves) {
            const double steps = life(leaf).Real();
            EXPECT_GE(steps, 40);
            EXPECT_LE(steps, 48);
            EXPECT_DOUBLE_EQ(angleSpeed(leaf).Real(), -(c.dir * 2.5));
            std::vector<CInstance*> own;
            for (CInstance* tween : tweens)
                if (obj(tween).Real() == id(leaf).Real()) own.push_back(tween);
            ASSERT_EQ(own.size(), 3u);
            struct Expected {
                int32_t setter;
                double start, end, alpha;
            };
            // The y end is 200 plus the spreads 6 and -1 plus the shared 3, so 208 whatever the
            // direction. The x end lies 40 pixels along the direction given, or stays at 100 when
            // that is 0.
            const Expected expected[] = {{tweenX, 100, 100 + 40 * c.dir, -2},
                                         {tweenY, 200, 200 + 6 - 1 + 3, -5},
                                         {tweenAlpha, 1, 0, -1}};
            for (const Expected& e : expected) {
                const auto found = std::find_if(own.begin(), own.end(), [&](CInstance* t) {
                    return script(t).Int() == e.setter;
                });
                ASSERT_NE(found, own.end());
                EXPECT_DOUBLE_EQ(startValue(*found).Real(), e.start);
                EXPECT_DOUBLE_EQ(endValue(*found).Real(), e.end);
                EXPECT_DOUBLE_EQ(duration(*found).Real(), steps);
                EXPECT_EQ(std::string(ease(*found).Get().Text()), "exponential");
                EXPECT_DOUBLE_EQ(alpha(*found).Real(), e.alpha);
                EXPECT_DOUBLE_EQ(beta(*found).Real(), 0);
            }
        }
    }
}

// Footsteps of the walking human, by what lies under it.
struct FootstepCase {
    const char* what;
    double form;
    const char* solid;    // material of the solid floor; "-" no solid
    const char* platform; // material of a platform at the same place; "-" no platform
    int32_t sound;        // -1: silent
};

class PlayerFootsteps : public PlayerDamage, public ::testing::WithParamInterface<FootstepCase> {};

TEST_P(PlayerFootsteps, TheWalkSoundsAtItsThirdAndSeventhFrame) {
    const FootstepCase& c = GetParam();
    // The form, the floors and their materials are set before the boot that builds the room from
    // them. A floor that is left out gets a null material instead of the text of the dash.
    form = c.form;
    solidFloor = std::string(c.solid) != "-";
    platformFloor = std::string(c.platform) != "-";
    solidMaterial = solidFloor ? c.solid : nullptr;
    platformMaterial = platformFloor ? c.platform : nullptr;
    BootStanding();
    std::vector<double> heardAt; // sound_step after each frame with a footstep
    // The same 15 and 35 come round again with the next walk cycle, and 75 frames are enough for
    // two cycles. The list of four therefore also catches an extra footstep or a lost one.
    for (int frame = 0; frame < 75; ++frame) {
        SoundsPlayed().clear();
        SoundPlayers().clear();
        Keys({kRight});
        for (const double sound : SoundsPlayed()) {
            // Sounds other than footsteps are passed over. A footstep of the wrong material fails
            // the next check, and in a silent case any footstep does, since its expected sound is
            // -1.
            if (sound != sndgrass_footstep && sound != sndstone_footstep && sound != sndwood_footstep)
                continue;
            EXPECT_EQ(sound, c.sound);
            // The two pitch draws the sound effect script keeps on its caller.
            EXPECT_GE(pmax(player).Real(), 0);
            EXPECT_LT(pmax(player).Real(), 0.2);
            EXPECT_GE(pmin(player).Real(), 0);
            EXPECT_LT(pmin(player).Real(), 0.2);
            heardAt.push_back(sound_step(player).Real());
        }
        // By the third frame the human must show the walk sprite; otherwise the silence on sand
        // could simply come from a player who does not walk.
        if (frame == 2 && c.form == 0) {
            ASSERT_EQ(sprite_index(player).Int(), sDudoWalk);
        }
    }
    if (c.sound < 0)
        EXPECT_TRUE(heardAt.empty());
    else
        EXPECT_EQ(heardAt, (std::vector<double>{15, 35, 15, 35}));
}

const FootstepCase kFootstepCases[] = {
    {"grass", 0, "grass", "-", sndgrass_footstep},
    {"stone", 0, "stone", "-", sndstone_footstep},
    {"sand is silent", 0, "sand", "-", -1},
    {"the cat is silent", 1, "grass", "-", -1},
    {"a solid wins over a platform", 0, "grass", "wood", sndgrass_footstep},
    {"a platform alone", 0, "-", "wood", sndwood_footstep},
};
INSTANTIATE_TEST_SUITE_P(Floors, PlayerFootsteps, ::testing::ValuesIn(kFootstepCases),
                         [](const ::testing::TestParamInfo<FootstepCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the blanks go: "a platform alone" becomes
                             // "aplatformalone". Two texts that differ only in blanks would give
                             // the same name, and names must be unique within the suite.
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

} // namespace
