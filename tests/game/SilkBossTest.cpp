// Silk's fight: her creation, the cycle of her patterns (the vanishing, the placement table,
// the volley's charge delays), the charges and shots of Silk and her clones, a struck clone
// (melee and arrow), bomb blasts, her wounds and her defeat.
#include "SilkGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

using SilkBoss = SilkGame;

// The after-images made since `before` of them were counted.
std::vector<CInstance*> Since(const std::vector<CInstance*>& all, size_t before) {
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
}

TEST_F(SilkBoss, CreationClosesTheArenaAndSetsHerFightValues) {
    BootArena(600, true, true);
    CInstance* boss = Boss();
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(d(boss).Int(), id(gates[0]).Int());
    EXPECT_EQ(dd(boss).Int(), id(gates[1]).Int());
    const double gateX[] = {0, 528};
    for (size_t i = 0; i < gates.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(gates[i]).Real(), gateX[i]) << i;
        EXPECT_DOUBLE_EQ(y(gates[i]).Real(), 0) << i;
        EXPECT_DOUBLE_EQ(image_yscale(gates[i]).Real(), 13) << i;
    }
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 62},
        {&maxhp, 62},
        {&hp2, 62},
        {&player_collide, 0},
        {&dmg, 0},
        {&can_recv_arrow_dmg, 0},
        {&phase, 0},
        {&touched, 0},
        {&step, 0},
        {&pattern, 1},
        {&money_min, 0},
        {&money_max, 0},
        {&attack_object, -4},
        {&knockback_x, 0.8},
        {&knockback_y, 1.125},
        {&curse_maxresist, 10000},
        {&facing, -1},
        {&hurt_states, 1},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&shake_max, 4},
        {&hits_min, 1},
        {&hits_next, 100},
        {&hits_lock, 250},
        {&my_shader, 3},
        {&current_pal, 0},
        {&b, -4},
        {&c, -4},
        {&xx, kBossX},
        {&yy, kBossY},
        {&can_ignore_dmg, 0},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(boss).Int(), sSilkMask);
    EXPECT_EQ(sprite_index(boss).Int(), sSilkIdle);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
}

// Pattern 1, step 1: every clone and then Silk leave a red after-image; the clones go, she
// turns invisible and ignores hits.
TEST_F(SilkBoss, PatternOneDissolvesEveryCloneAndHidesHer) {
    BootArena();
    CInstance* boss = Boss();
    std::vector<double> clones;
    for (double at : {128.0, 256.0, 512.0})
        clones.push_back(id(Make(oSilkFakeBoss, at, 170)).Real());
    h.Step(10);
    pattern(boss) = 1;
    step(boss) = 0;
    const size_t before = Count(oTrailFx_BmAdd);
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
    EXPECT_EQ(Count(oSilkFakeBoss), 0u);
    EXPECT_DOUBLE_EQ(visible(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 1);
    const std::vector<CInstance*> trails = Since(Of(oTrailFx_BmAdd), before);
    ASSERT_EQ(trails.size(), 4u);
    std::vector<double> sources;
    for (size_t i = 0; i < trails.size(); ++i) {
        CInstance* trail = trails[i];
        sources.push_back(mytarget(trail).Real());
        EXPECT_DOUBLE_EQ(clr(trail).Real(), 255) << i;
        EXPECT_DOUBLE_EQ(image_alpha(trail).Real(), 0.5) << i;
        EXPECT_DOUBLE_EQ(angle(trail).Real(), 0) << i;
        EXPECT_DOUBLE_EQ(depthh(trail).Real(), 2) << i;
        EXPECT_EQ(sprite(trail).Int(), sSilkIdle) << i;
    }
    // Each clone's, in the order they are visited, then hers (she hovered on after it).
    std::sort(sources.begin(), sources.begin() + 3);
    EXPECT_EQ(sources, (std::vector<double>{clones[0], clones[1], clones[2], id(boss).Real()}));
    EXPECT_NEAR(x(trails[3]).Real(), x(boss).Real(), 1.5);
    EXPECT_DOUBLE_EQ(xscale(trails[3]).Real(), facing(boss).Real());
    EXPECT_DOUBLE_EQ(yscale(trails[3]).Real(), 1);
    EXPECT_DOUBLE_EQ(myson(boss).Real(), id(trails[3]).Real());
}

// Step 180: the roll places Silk and the clones by the table (b and c from phase 2 on), the
// clones at her y of that moment; a roll of 0 places no one. Either way she is back: hit
// again, at her starting height, visible and scaled to 0 for the pop-in.
TEST_F(SilkBoss, StepOneEightyPlacesHerAndTheClonesByTheRoll) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        int roll;
        double phase;
        double silk;
        std::vector<double> clones; // a, b, c
    };
    const Case cases[] = {
        {1, 0, 128, {256}},           {2, 1, 256, {128}},           {3, 0, 384, {256}},
        {4, 1, 512, {256}},           {1, 2, 128, {256, 384, 512}}, {2, 2, 256, {128, 384, 512}},
        {3, 2, 384, {256, 128, 512}}, {4, 3, 512, {256, 384, 128}}, {0, 2, 300, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "roll " << row.roll << " phase " << row.phase);
        for (CInstance* clone : Of(oSilkFakeBoss))
            instance_destroy(clone, clone);
        h.Step();
        x(boss) = 300;
        y(boss) = 150;
        visible(boss) = 0;
        can_ignore_dmg(boss) = 1;
        phase(boss) = row.phase;
        step(boss) = 180;
        h.QueueRandom({row.roll == 0 ? 0.0 : row.roll - 0.5});
        Call(vtl_Script_silk_p1, boss, boss);
        EXPECT_DOUBLE_EQ(rng(boss).Real(), row.roll);
        EXPECT_DOUBLE_EQ(x(boss).Real(), row.silk);
        EXPECT_DOUBLE_EQ(y(boss).Real(), kBossY);
        EXPECT_DOUBLE_EQ(xx(boss).Real(), row.silk);
        EXPECT_DOUBLE_EQ(yy(boss).Real(), kBossY);
        EXPECT_DOUBLE_EQ(visible(boss).Real(), 1);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(image_xscale(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(image_yscale(boss).Real(), 0);
        const std::vector<CInstance*> clones = Of(oSilkFakeBoss);
        ASSERT_EQ(clones.size(), row.clones.size());
        const Var* holders[] = {&a, &b, &c};
        for (size_t i = 0; i < clones.size(); ++i) {
            EXPECT_DOUBLE_EQ(x(clones[i]).Real(), row.clones[i]) << i;
            EXPECT_DOUBLE_EQ(y(clones[i]).Real(), 150) << i;
            EXPECT_EQ((*holders[i])(boss).Int(), id(clones[i]).Int()) << i;
        }
    }
    // The pop-in: ten times her height in the next step, normal from the eighth.
    h.Step();
    EXPECT_GT(image_yscale(boss).Real(), 9.5);
    h.Step(7);
    EXPECT_NEAR(image_yscale(boss).Real(), 1, 1e-6);
}

// Pattern 1 hands over to pattern 2 at its step 240 (pattern 2 runs at step 0 in the same
// step), and 5 steps later every clone of the cycle and Silk get a charge delay of 5 to 125.
TEST_F(SilkBoss, PatternTwoArmsEveryChargeAtItsFifthStep) {
    BootArena();
    CInstance* boss = Boss();
    CInstance* clone = Make(oSilkFakeBoss, 256, 170);
    a(boss) = id(clone);
    pattern(boss) = 1;
    step(boss) = 239;
    h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    h.Step(4);
    EXPECT_LE(alarm(boss)[1].Real(), 0);
    EXPECT_LE(alarm(clone)[1].Real(), 0);
    h.Step();
    ASSERT_DOUBLE_EQ(step(boss).Real(), 5);
    for (CInstance* armed : {boss, clone}) {
        EXPECT_GE(alarm(armed)[1].Real(), 5);
        EXPECT_LE(alarm(armed)[1].Real(), 125);
    }

    // The draws: a, then b and c from phase 2 on, then Silk; each delay is its own.
    CInstance* second = Make(oSilkFakeBoss, 384, 170);
    CInstance* third = Make(oSilkFakeBoss, 512, 170);
    struct Case {
        double phase;
        std::vector<double> draws;
        double a, b, c, silk; // the delays (0: left alone)
    };
    const Case cases[] = {
        {0, {0, 7}, 5, 0, 0, 12},
        {1, {30, 120}, 35, 0, 0, 125},
        {2, {0, 60, 120, 7}, 5, 65, 125, 12},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.phase);
        for (CInstance* armed : {boss, clone, second, third})
            alarm(armed)[1] = 0;
        phase(boss) = row.phase;
        a(boss) = id(clone);
        b(boss) = id(second);
        c(boss) = id(third);
        step(boss) = 5;
        std::vector<double> draws = row.draws;
        draws.push_back(0.5);
        h.QueueRandom(draws);
        Call(vtl_Script_silk_p2, boss, boss);
        EXPECT_DOUBLE_EQ(alarm(clone)[1].Real(), row.a);
        EXPECT_DOUBLE_EQ(alarm(second)[1].Real(), row.b);
        EXPECT_DOUBLE_EQ(alarm(third)[1].Real(), row.c);
        EXPECT_DOUBLE_EQ(alarm(boss)[1].Real(), row.silk);
        EXPECT_DOUBLE_EQ(random(1).Real(), 0.5) << "one draw per armed instance";
    }

    // Phase 2 before any three-clone placement: b and c name no one, so only a and Silk.
    alarm(clone)[1] = 0;
    alarm(boss)[1] = 0;
    b(boss) = -4;
    c(boss) = -4;
    step(boss) = 5;
    h.QueueRandom({10, 20, 0.5});
    Call(vtl_Script_silk_p2, boss, boss);
    EXPECT_DOUBLE_EQ(alarm(clone)[1].Real(), 15);
    EXPECT_DOUBLE_EQ(alarm(boss)[1].Real(), 25);
    EXPECT_DOUBLE_EQ(random(1).Real(), 0.5);

    step(boss) = 505;
    Call(vtl_Script_silk_p2, boss, boss);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);
}

// Silk's charge shows four effects and her attack pose; 50 steps later, still in pattern 2,
// she shoots a projectile that animates. A clone's charge shows two effects and its shot
// keeps a still frame. Silk shoots nothing once the cycle has left pattern 2, and charges
// not at all while hurt.
TEST_F(SilkBoss, ShotsOfSilkBlinkAndShotsOfAClonesStandStill) {
    BootArena(600);
    CInstance* boss = Boss();
    CInstance* clone = Make(oSilkFakeBoss, 256, 170);
    h.Step(10);
    pattern(boss) = 2;
    step(boss) = 100;
    alarm(boss)[1] = 1;
    alarm(clone)[1] = 1;
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Count(purplechargefxring), 1u);
    EXPECT_EQ(Count(oFxRedCircle), 1u);
    EXPECT_EQ(Count(chargefx1), 2u);
    EXPECT_EQ(Count(chargefxring), 2u);
    const std::vector<CInstance*> rings = Of(purplechargefxring);
    EXPECT_NEAR(x(rings[0]).Real(), x(boss).Real() - 8, 1.5); // she hovers on after it
    for (CInstance* shooter : {boss, clone}) {
        EXPECT_EQ(sprite_index(shooter).Int(), sSilkAttack);
        EXPECT_DOUBLE_EQ(alarm(shooter)[0].Real(), 50);
    }
    h.Step(49);
    EXPECT_EQ(Count(oSilkAttack), 0u);
    h.Step();
    const std::vector<CInstance*> shots = Of(oSilkAttack);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(Played(sndTrueSilk), 1u);
    EXPECT_EQ(Played(sndFakeSilk), 1u);
    EXPECT_EQ(Count(chargefx1), 3u); // Silk's shot shows the charge flash again
    for (CInstance* shooter : {boss, clone}) {
        const double shot = attack_object(shooter).Real();
        CInstance* made = h.Find(static_cast<int32_t>(shot));
        ASSERT_NE(made, nullptr);
        EXPECT_DOUBLE_EQ(blink(made).Real(), shooter == boss ? 1 : 0);
    }
    h.Step();
    EXPECT_NEAR(image_speed(h.Find(attack_object(boss).Int())).Real(), 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(image_speed(h.Find(attack_object(clone).Int())).Real(), 0);

    // A clone takes its shot with it when it goes.
    const int32_t cloneShot = attack_object(clone).Int();
    instance_destroy(clone, clone);
    h.Step();
    EXPECT_EQ(h.Find(cloneShot), nullptr);

    // Out of pattern 2: the charge still comes, the shot does not.
    pattern(boss) = 0;
    alarm(boss)[1] = 1;
    h.Step(51);
    EXPECT_EQ(Count(oSilkAttack), 1u);
    // In the hurt pose: no charge at all.
    Call(vtl_Script_setSprite, boss, boss, sSilkHurt, 0);
    pattern(boss) = 2;
    alarm(boss)[1] = 1;
    h.Step();
    EXPECT_EQ(Count(purplechargefxring), 2u);
    EXPECT_EQ(sprite_index(boss).Int(), sSilkHurt);
    EXPECT_LE(alarm(boss)[0].Real(), 0);
}

// A melee hit pops the clone in the next step: "sndNoDamage", Silk's pending charge off and
// her cycle back to pattern 1 at step 0, one barrage 32 pixels above the room, a red
// after-image. Silk loses nothing. An arrow bounces off and leaves the clone standing.
TEST_F(SilkBoss, AStruckClonePopsAndSendsSilkBackToHerCycle) {
    BootArena();
    CInstance* boss = Boss();
    CInstance* clone = Make(oSilkFakeBoss, 256, 170);
    h.Step(10);
    pattern(boss) = 2;
    step(boss) = 100;
    alarm(boss)[1] = 30;

    type(strike) = 3; // an arrow, not a piercing one
    phase(strike) = 0;
    SoundsPlayed().clear();
    Strike(clone);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    EXPECT_DOUBLE_EQ(freeze(clone).Real(), 0);
    EXPECT_DOUBLE_EQ(hurt(clone).Real(), 0);
    h.Step(3);
    ASSERT_EQ(Count(oSilkFakeBoss), 1u);
    EXPECT_EQ(Count(oSilkBatController), 0u);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);

    type(strike) = 0; // a melee blow
    Strike(clone);
    EXPECT_DOUBLE_EQ(freeze(clone).Real(), 15);
    const double cloneX = x(clone).Real(), cloneId = id(clone).Real();
    const size_t trailsBefore = Count(oTrailFx_BmAdd);
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Count(oSilkFakeBoss), 0u);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    EXPECT_DOUBLE_EQ(alarm(boss)[1].Real(), -1);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 62);
    const std::vector<CInstance*> barrages = Of(oSilkBatController);
    ASSERT_EQ(barrages.size(), 1u);
    EXPECT_DOUBLE_EQ(y(barrages[0]).Real(), -32);
    EXPECT_LT(std::abs(x(barrages[0]).Real() - cloneX), 100);
    const std::vector<CInstance*> trails = Since(Of(oTrailFx_BmAdd), trailsBefore);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_DOUBLE_EQ(mytarget(trails[0]).Real(), cloneId);
    EXPECT_DOUBLE_EQ(clr(trails[0]).Real(), 255);
    EXPECT_DOUBLE_EQ(image_alpha(trails[0]).Real(), 0.5);

    // Her next acting step dissolves her for the new cycle.
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(visible(boss).Real(), 0);
}

// Bomb blasts touch Silk and a clone without any effect, while they hurt another enemy.
TEST_F(SilkBoss, BombBlastsNeverAffectSilkOrAClone) {
    const int32_t plain = AddEnemy();
    Place(plain, 100, 200);
    BootArena();
    CInstance* boss = Boss();
    CInstance* clone = Make(oSilkFakeBoss, 256, 170);
    CInstance* other = Of(plain).at(0);
    const int32_t otherId = id(other).Int();
    const double otherHp = hp(other).Real();
    h.Step(10);
    for (CInstance* target : {boss, clone, other})
        Make(oBombBlast, x(target).Real(), y(target).Real() - 8);
    h.Step(3);
    other = h.Find(otherId); // the blast may have killed it
    EXPECT_TRUE(other == nullptr || hp(other).Real() < otherHp) << "the blasts do hurt enemies";
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 62);
    EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(hurt(boss).Real(), 0);
    ASSERT_EQ(Count(oSilkFakeBoss), 1u);
    EXPECT_DOUBLE_EQ(hp(clone).Real(), 300);
    EXPECT_DOUBLE_EQ(freeze(clone).Real(), 0);
}

// A wound dissolves every clone ("Silk hurt, killing clones"), counts in `phase`, shows the
// hurt pose and holds her cycle at step -15 of pattern 1; a wound while that pose still
// shows does not count again.
TEST_F(SilkBoss, AWoundDissolvesTheClonesAndCountsOnceWhileHurtShows) {
    BootArena();
    CInstance* boss = Boss();
    for (double at : {128.0, 256.0})
        Make(oSilkFakeBoss, at, 170);
    h.Step(10);
    pattern(boss) = 2;
    step(boss) = 100;
    Strike(boss, 5);
    ASSERT_DOUBLE_EQ(freeze(boss).Real(), 15);
    const size_t trailsBefore = Count(oTrailFx_BmAdd);
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Count(oSilkFakeBoss), 0u);
    EXPECT_EQ(Since(Of(oTrailFx_BmAdd), trailsBefore).size(), 2u);
    EXPECT_EQ(Printed("Silk hurt, killing clones"), 2u);
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 1);
    EXPECT_EQ(Played(sndSilkHurt), 1u);
    EXPECT_EQ(sprite_index(boss).Int(), sSilkHurt);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 57);

    // Freeze and hurt over (15 + 60 steps), her count runs from -15 in the hurt pose.
    h.Step(80);
    EXPECT_GT(step(boss).Real(), -15);
    EXPECT_LT(step(boss).Real(), 0);
    ASSERT_EQ(sprite_index(boss).Int(), sSilkHurt);
    hits_lock_timer(boss) = 0;
    Strike(boss, 5);
    ASSERT_GT(freeze(boss).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 1);
    EXPECT_EQ(Played(sndSilkHurt), 1u);
    EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
}

// Below 12 hit points the defeat: the clones and her shot go at once, she is immune and
// harmless, and pattern 3 plays "sndBossDie" on steps 1, 11, ..., 191 (20 times) while she
// flickers around where she was; at step 200 the camera is freed, the gates open, flag 100
// is set and she is gone. Hits during it do nothing.
TEST_F(SilkBoss, TheDefeatFlickersForTwoHundredStepsAndOpensTheArena) {
    BootArena();
    CInstance* boss = Boss();
    Make(oSilkFakeBoss, 128, 170);
    h.Step(10);
    pattern(boss) = 2;
    step(boss) = 100;
    CInstance* shot = Make(oSilkAttack, x(boss).Real(), y(boss).Real());
    attack_object(boss) = id(shot);
    const double shotId = id(shot).Real();
    hp(boss) = 11;
    const size_t trailsBefore = Count(oTrailFx_BmAdd);
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Count(oSilkFakeBoss), 0u);
    EXPECT_EQ(h.Find(static_cast<int32_t>(shotId)), nullptr);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(dmg(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(touched(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 3);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
    const std::vector<std::vector<double>> fades = Calls("fadeMusicExt");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_DOUBLE_EQ(fades[0].at(0), 2000);
    EXPECT_EQ(sprite_index(boss).Int(), sSilkHurt);
    EXPECT_EQ(Played(sndBossDie), 1u);
    EXPECT_DOUBLE_EQ(visible(boss).Real(), 0);
    // Only her flicker's after-image: the clone went without one.
    const std::vector<CInstance*> flicker = Since(Of(oTrailFx_BmAdd), trailsBefore);
    ASSERT_EQ(flicker.size(), 1u);
    EXPECT_DOUBLE_EQ(image_alpha(flicker[0]).Real(), 1.5);
    EXPECT_DOUBLE_EQ(clr(flicker[0]).Real(), 181 + 74 * 256 + 74 * 65536);

    h.Step(48);
    const double hpNow = hp(boss).Real();
    Strike(boss, 5);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), hpNow);
    EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);

    h.Step(149);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 198);
    EXPECT_LE(std::abs(x(boss).Real() - xx(boss).Real()), 30);
    EXPECT_EQ(Played(sndBossDie), 20u);
    EXPECT_EQ(Count(oFogGate), 2u);
    h.Step();
    ASSERT_NE(Boss(), nullptr);
    h.Step();
    EXPECT_EQ(Boss(), nullptr);
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_DOUBLE_EQ(event[kBeaten].Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(Played(sndSilkDeath), 1u);
    EXPECT_EQ(Played(sndBossDie), 20u);
}

// A single blow that takes her below 0 still starts the defeat, and the enemy parent's
// death handling leaves her; the sequence waits until the wound's hold is over.
TEST_F(SilkBoss, ABlowBelowZeroStartsTheDefeatAfterTheWound) {
    BootArena();
    CInstance* boss = Boss();
    pattern(boss) = 2;
    step(boss) = 100;
    Strike(boss, 100);
    h.Step();
    ASSERT_NE(Boss(), nullptr);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 3);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 1);
    h.Step(70);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 3);
    const int frames = StepUntil([&] { return step(boss).Real() == 1; }, 20);
    EXPECT_GT(frames, 0);
    EXPECT_NE(Boss(), nullptr);
}

} // namespace
