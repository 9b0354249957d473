// Verazuva's fight in both forms. The first form: her creation and first jump, the side she
// jumps to, the arrow volley with its riding charge, the hover with its large arrow, her
// vanishing and return, the rests between her patterns while Zidivu lives, and her
// transformation once Zidivu has fallen. The second form: her creation, the lunge, the
// strike place kept inside the view, the harmless stretch of a teleport strike, the
// explosion spawners, the hit that restarts the lunge, and her defeat, which waits for the
// ground and leaves her talking figure.
#include "ZidivuGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

using VerazuvaBoss = ZidivuGame;

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

// ---- First form --------------------------------------------------------------------------

// She is made with the actor defaults and her pattern set-up, and her first move (pattern 2's
// side choice and jump pose) comes 65 steps after her creation.
TEST_F(VerazuvaBoss, TheFirstFormStartsInPatternTwoSixtyFiveStepsBeforeHerFirstMove) {
    Place(oPlayer, 400, static_cast<int32_t>(kFloorTop));
    Place(oMagBoss, static_cast<int32_t>(kMagX), static_cast<int32_t>(kMagY));
    ASSERT_TRUE(StartAt());
    CInstance* boss = Mag();
    EXPECT_EQ(Printed("Maggie coordinates: 360 56"), 1u);
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&step, -60},        {&pattern, 2},       {&arrowstep, 45},      {&xvelvalue, 0},
        {&facing, 1},        {&gravity_flag, 1},  {&x_vel, 0},           {&speed_accl, 0.01},
        {&speed_decl, 0.02}, {&knockback_x, 0.8}, {&knockback_y, 1.125},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(boss).Int(), sZidivuMask);
    EXPECT_EQ(sprite_index(boss).Int(), sMagIdle);
    h.Step(64);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 4);
    EXPECT_EQ(sprite_index(boss).Int(), sMagIdle);
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 5);
    EXPECT_EQ(sprite_index(boss).Int(), sMagJump);
    EXPECT_EQ(TextOf(jump(boss)), "right");
}

// Exactly 160 pixels right of the view's left edge she still jumps right; one pixel further
// she jumps left. Both jumping patterns choose alike.
TEST_F(VerazuvaBoss, TheSideOfAJumpIsChosenByTheMiddleOfTheView) {
    BootArena(400, false, true);
    CInstance* boss = Mag();
    struct Case {
        double view, offset;
        const char* side;
        double facing;
    };
    const Case cases[] = {
        {320, 160, "right", 1}, {320, 161, "left", -1},   {320, -40, "right", 1},
        {100, 160, "right", 1}, {100, 160.5, "left", -1},
    };
    for (ScriptFunction script : {vtl_Script_mag_1, vtl_Script_mag_2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.view) + " + " + std::to_string(c.offset));
            view_xview(boss)[0] = c.view;
            x(boss) = c.view + c.offset;
            facing(boss) = 0;
            step(boss) = 5;
            Call(script, boss, boss);
            EXPECT_EQ(TextOf(jump(boss)), c.side);
            EXPECT_DOUBLE_EQ(facing(boss).Real(), c.facing);
            EXPECT_EQ(sprite_index(boss).Int(), sMagJump);
        }
    }
}

// The volley: the jump at step 30 (6.9 across toward the far side, 2.75 up), two charges at 37
// and 40 that ride along with her until the first arrow (the first pair at 38 and 39 only),
// four arrows at 42, 45, 48 and 51 falling at 7 drawn at 170 degrees, and one landing.
TEST_F(VerazuvaBoss, PatternOneJumpsShootsFourArrowsWithARidingChargeAndLandsOnce) {
    BootArena(400, false, true);
    CInstance* boss = Mag();
    pattern(boss) = 1;
    step(boss) = 0;
    SoundsPlayed().clear();
    std::vector<int> arrowsAt;
    std::vector<double> firstPairX, secondPairX;
    int landedAt = -1;
    for (int s = 1; s <= 150; ++s) {
        h.Step();
        ASSERT_DOUBLE_EQ(step(boss).Real(), s);
        if (s == 30) {
            EXPECT_EQ(TextOf(jump(boss)), "right");
            EXPECT_DOUBLE_EQ(arrowstep(boss).Real(), 42);
            EXPECT_DOUBLE_EQ(xvelvalue(boss).Real(), 6.9);
            EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 6.9);
            EXPECT_LT(y_vel(boss).Real(), -2.5);
            EXPECT_EQ(Played(sndKnightJump), 1u);
        }
        if (Count(oMagArrow) > arrowsAt.size()) {
            arrowsAt.push_back(s);
            const std::vector<CInstance*> arrows = Of(oMagArrow);
            CInstance* arrow = arrows.back();
            EXPECT_EQ(son(boss).Int(), id(arrow).Int());
            EXPECT_DOUBLE_EQ(y_vel(arrow).Real(), 7);
            EXPECT_DOUBLE_EQ(imageangle(arrow).Real(), 170);
        }
        const std::vector<CInstance*> flashes = Of(chargefx1), rings = Of(chargefxring);
        if (s >= 37 && s <= 45) {
            ASSERT_EQ(flashes.size(), s < 40 ? 1u : 2u);
            ASSERT_EQ(rings.size(), flashes.size());
            firstPairX.push_back(x(flashes[0]).Real());
            EXPECT_DOUBLE_EQ(x(rings[0]).Real(), x(flashes[0]).Real());
            EXPECT_DOUBLE_EQ(y(rings[0]).Real(), y(flashes[0]).Real());
            if (s >= 40) secondPairX.push_back(x(flashes[1]).Real());
            EXPECT_EQ(a(boss).Int(), id(flashes.back()).Int());
            EXPECT_EQ(b(boss).Int(), id(rings.back()).Int());
        }
        if (landedAt < 0 && Played(sndSoftland) > 0) {
            landedAt = s;
            EXPECT_EQ(sprite_index(boss).Int(), sMagLand);
            EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
        }
    }
    EXPECT_EQ(arrowsAt, std::vector<int>({42, 45, 48, 51}));
    // The first pair moves at 38 and 39, then stays; the second moves at 41, then stays.
    ASSERT_EQ(firstPairX.size(), 9u);
    EXPECT_NE(firstPairX[1], firstPairX[0]);
    EXPECT_NE(firstPairX[2], firstPairX[1]);
    for (size_t i = 3; i < firstPairX.size(); ++i)
        EXPECT_DOUBLE_EQ(firstPairX[i], firstPairX[2]) << i;
    ASSERT_EQ(secondPairX.size(), 6u);
    EXPECT_NE(secondPairX[1], secondPairX[0]);
    for (size_t i = 2; i < secondPairX.size(); ++i)
        EXPECT_DOUBLE_EQ(secondPairX[i], secondPairX[1]) << i;
    EXPECT_GT(landedAt, 51);
    EXPECT_EQ(Played(sndSoftland), 1u);
    EXPECT_EQ(grounded(boss).Real(), 1);
}

// The hover: the jump at 30 at 6 across, hanging in the air from 50 with a charge at 50 and 55,
// one large arrow at 70 falling at 14, gone at 95 leaving a red after-image twice her width
// that tweens away; back at 300 on the side she jumped from, 56 high, popping in.
TEST_F(VerazuvaBoss, PatternTwoHoversShootsOneLargeArrowVanishesAndReturns) {
    BootArena(400, false, true);
    CInstance* boss = Mag();
    const double bossId = id(boss).Real();
    pattern(boss) = 2;
    step(boss) = 0;
    SoundsPlayed().clear();
    std::vector<int> chargedAt, arrowsAt;
    for (int s = 1; s <= 300; ++s) {
        h.Step();
        ASSERT_DOUBLE_EQ(step(boss).Real(), s);
        if (s == 30) {
            EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 6);
        }
        if (Count(chargefx1) > chargedAt.size()) {
            chargedAt.push_back(s);
            CInstance* flash = Of(chargefx1).back();
            EXPECT_DOUBLE_EQ(x(flash).Real(), x(boss).Real() - 8);
            EXPECT_DOUBLE_EQ(y(flash).Real(), y(boss).Real() - 20);
        }
        if (s >= 50 && s < 300) {
            EXPECT_DOUBLE_EQ(gravity_flag(boss).Real(), 0);
            EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
            EXPECT_DOUBLE_EQ(y_vel(boss).Real(), 0);
        }
        if (Count(oMagArrow2) > arrowsAt.size()) {
            arrowsAt.push_back(s);
            CInstance* arrow = Of(oMagArrow2).back();
            EXPECT_DOUBLE_EQ(y_vel(arrow).Real(), 14);
            EXPECT_DOUBLE_EQ(imageangle(arrow).Real(), 170);
            EXPECT_DOUBLE_EQ(x(arrow).Real(), x(boss).Real());
            EXPECT_DOUBLE_EQ(y(arrow).Real(), y(boss).Real());
        }
        if (s == 94) {
            EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 1);
        }
        if (s == 95) {
            EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 0);
            const std::vector<CInstance*> trails = Of(oTrailFx_BmAdd);
            ASSERT_EQ(trails.size(), 1u);
            CInstance* trail = trails[0];
            EXPECT_EQ(myson(boss).Int(), id(trail).Int());
            EXPECT_DOUBLE_EQ(image_alpha(trail).Real(), 1.5);
            EXPECT_DOUBLE_EQ(mytarget(trail).Real(), bossId);
            EXPECT_EQ(sprite(trail).Int(), sprite_index(boss).Int());
            EXPECT_DOUBLE_EQ(depthh(trail).Real(), 1);
            EXPECT_DOUBLE_EQ(clr(trail).Real(), 255);
            EXPECT_DOUBLE_EQ(xscale(trail).Real(), -2); // drawn mirrored: -`facing` 1, doubled
            const std::vector<Tween> expected = {{0, 7, 20, "easeInBack", tweenScaleX2},
                                                 {1, 0, 5, "easeInBack", tweenScaleY2}};
            EXPECT_EQ(TweensOn(id(trail).Real()), expected);
        }
    }
    EXPECT_EQ(chargedAt, std::vector<int>({50, 55}));
    EXPECT_EQ(arrowsAt, std::vector<int>({70}));
    // She jumped right (from the left half of the view): she returns at 588, facing left.
    EXPECT_DOUBLE_EQ(x(boss).Real(), 588);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), -1);
    EXPECT_NEAR(y(boss).Real(), 56, 0.5); // gravity is back on: the first fall of the step
    EXPECT_DOUBLE_EQ(gravity_flag(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 1);
    EXPECT_EQ(sprite_index(boss).Int(), sMagIdle);
    EXPECT_EQ(Played(sndQuickWarp), 1u);
    const std::vector<Tween> popIn = {{0.5, 1, 5, "easeInBack", tweenScaleX},
                                      {10, 1, 8, "easeInBack", tweenScaleY}};
    EXPECT_EQ(TweensOn(bossId), popIn);

    // Having jumped left she comes back at 360, facing right.
    jump(boss) = "left";
    step(boss) = 300;
    Call(vtl_Script_mag_2, boss, boss);
    EXPECT_DOUBLE_EQ(x(boss).Real(), 360);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(y(boss).Real(), 56);
    EXPECT_DOUBLE_EQ(image_xscale(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(image_yscale(boss).Real(), 0);
}

// The end of a first-form pattern: with Zidivu alive a 125-step rest (from -120) before the
// other jumping pattern; with her gone the transformation from step 0.
TEST_F(VerazuvaBoss, AFirstFormPatternEndsInARestWhileZidivuLivesElseInTheTransformation) {
    BootArena(400, true, true, false);
    CInstance* boss = Mag();
    struct Case {
        ScriptFunction script;
        int end;
        bool zidivu;
        double step, pattern;
    };
    const Case cases[] = {
        {vtl_Script_mag_1, 200, true, -120, 2},
        {vtl_Script_mag_2, 350, true, -120, 1},
        {vtl_Script_mag_1, 200, false, 0, 3},
        {vtl_Script_mag_2, 350, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + (c.zidivu ? " with Zidivu" : " alone"));
        if (!c.zidivu && Zidivu() != nullptr) {
            instance_destroy(Zidivu(), Zidivu());
            h.Step();
        }
        step(boss) = c.end;
        Call(c.script, boss, boss);
        EXPECT_DOUBLE_EQ(step(boss).Real(), c.step);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
    }
}

// The whole first form: while Zidivu lives, pattern 2 (first move 65 steps after creation),
// then pattern 1 and pattern 2 again, each first move 125 steps after the last pattern's
// end. Zidivu beaten in the middle of pattern 2 hands over her reward flag; Verazuva still
// finishes the pattern, returns at step 300, and at its end transforms: gone at 40, at
// (480, 183) in her second form's look at 120, and at 130 the second form stands where she
// stood, with the reward flag she carried.
TEST_F(VerazuvaBoss, WhileZidivuLivesSheAlternatesHerJumpsAndAfterHerFallSheTransforms) {
    Place(oPlayer, 400, static_cast<int32_t>(kFloorTop));
    Place(oZidivuBoss, static_cast<int32_t>(kZidivuX), static_cast<int32_t>(kZidivuY));
    Place(oMagBoss, static_cast<int32_t>(kMagX), static_cast<int32_t>(kMagY));
    ASSERT_TRUE(StartAt());
    PlayerReady();
    pattern(Zidivu()) = 0;
    CInstance* boss = Mag();
    struct Start {
        int frame;
        double pattern;
    };
    std::vector<Start> starts;
    int frame = 0;
    while (starts.size() < 3 && frame < 1000) {
        h.Step();
        ++frame;
        ASSERT_NE(pattern(boss).Real(), 3);
        if (step(boss).Real() == 5) starts.push_back({frame, pattern(boss).Real()});
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].frame, 65);
    EXPECT_DOUBLE_EQ(starts[0].pattern, 2);
    EXPECT_EQ(starts[1].frame, 65 + 345 + 125);
    EXPECT_DOUBLE_EQ(starts[1].pattern, 1);
    EXPECT_EQ(starts[2].frame, 65 + 345 + 125 + 195 + 125);
    EXPECT_DOUBLE_EQ(starts[2].pattern, 2);

    while (step(boss).Real() < 100)
        h.Step();
    item_drop(Zidivu()) = 0;
    hp(Zidivu()) = 5;
    h.Step();
    ASSERT_EQ(Count(oZidivuBoss), 0u);
    EXPECT_DOUBLE_EQ(item_drop(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);
    while (step(boss).Real() < 300)
        h.Step();
    EXPECT_TRUE(x(boss).Real() == 360 || x(boss).Real() == 588) << x(boss).Real();
    while (pattern(boss).Real() != 3)
        h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    h.Step(40);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 40);
    EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 0);
    h.Step(80);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 120);
    EXPECT_DOUBLE_EQ(x(boss).Real(), 480);
    EXPECT_NEAR(y(boss).Real(), 183, 0.5); // gravity's first pull of the step
    EXPECT_EQ(sprite_index(boss).Int(), sMagIdle2);
    EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 1);
    h.Step(9);
    ASSERT_EQ(Count(oMagBoss2), 0u);
    const double atX = x(boss).Real(), atY = y(boss).Real();
    EXPECT_NEAR(atY, 183, 1.5);
    h.Step();
    EXPECT_EQ(Count(oMagBoss), 0u);
    ASSERT_EQ(Count(oMagBoss2), 1u);
    CInstance* second = Mag2();
    EXPECT_DOUBLE_EQ(item_drop(second).Real(), 0);
    // Made where she stood at the start of the step; the new form takes no step of its own
    // in the step that made her.
    EXPECT_NEAR(x(second).Real(), atX, 1e-4);
    EXPECT_NEAR(y(second).Real(), atY, 1e-4);
}

// A negative y scale (the pop-in's back-swing) is held at 0 by the end of her step, in both
// forms.
TEST_F(VerazuvaBoss, BothFormsHoldANegativeYScaleAtZero) {
    BootArena(400, false, true);
    CInstance* first = Mag();
    CInstance* second = Make(oMagBoss2, 600, 150);
    pattern(second) = 0;
    for (CInstance* boss : {first, second})
        image_yscale(boss) = -0.25;
    h.Step();
    for (CInstance* boss : {first, second})
        EXPECT_DOUBLE_EQ(image_yscale(boss).Real(), 0);
}

// Animation ends: the first form holds frame 5 of her jump in the air and goes from the
// landing to the idle pose; the second form goes from her close attack to her idle pose.
TEST_F(VerazuvaBoss, AnimationEndsHoldTheJumpAndReturnToTheIdlePoses) {
    BootArena(400, false, true);
    CInstance* first = Mag();
    CInstance* second = Make(oMagBoss2, 600, 150);
    pattern(second) = 0;
    Call(vtl_Script_setSprite, first, first, sMagJump, 0.2);
    vtl_Object_oMagBoss_Other_7(first, first);
    EXPECT_DOUBLE_EQ(image_index(first).Real(), 5);
    Call(vtl_Script_setSprite, first, first, sMagLand, 0.2);
    vtl_Object_oMagBoss_Other_7(first, first);
    EXPECT_EQ(sprite_index(first).Int(), sMagIdle);
    EXPECT_FLOAT_EQ(image_speed(first).Real(), 0.1);
    Call(vtl_Script_setSprite, second, second, sMagAttack, 0.2);
    vtl_Object_oMagBoss2_Other_7(second, second);
    EXPECT_EQ(sprite_index(second).Int(), sMagIdle2);
    Call(vtl_Script_setSprite, second, second, sMagHurt, 0);
    vtl_Object_oMagBoss2_Other_7(second, second);
    EXPECT_EQ(sprite_index(second).Int(), sMagHurt);
}

// ---- Second form -------------------------------------------------------------------------

TEST_F(VerazuvaBoss, TheSecondFormSetsHerFightValuesAndOpensWithATeleportStrike) {
    Place(oPlayer, 400, static_cast<int32_t>(kFloorTop));
    Place(oMagBoss2, 480, static_cast<int32_t>(kFloorTop - kFeet));
    ASSERT_TRUE(StartAt());
    CInstance* boss = Mag2();
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 60},
        {&maxhp, 60},
        {&hp2, 60},
        {&player_collide, 1},
        {&dmg, 3},
        {&step, -60},
        {&pattern, 2},
        {&money_min, 0},
        {&money_max, 0},
        {&attack_object, -4},
        {&speed_accl, 0.01},
        {&speed_decl, 0.02},
        {&knockback_x, 0.8},
        {&knockback_y, 1.125},
        {&curse, 0},
        {&curse_resist, 0},
        {&curse_maxresist, 10000},
        {&poison, 0},
        {&poison_resist, 0},
        {&poison_maxresist, 10000},
        {&facing, 1},
        {&hurt_states, 2},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&shake_max, 4},
        {&hits_min, 3},
        {&hits_next, 100},
        {&hits_lock, 250},
        {&can_recv_arrow_dmg, 1},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(boss).Int(), sZidivuMask);
    EXPECT_EQ(sprite_index(boss).Int(), sMagIdle2);
    EXPECT_EQ(TextOf(boss_name(boss)), "Verazuva");
    h.Step(64);
    EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 1);
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 5);
    EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 0);
}

// The lunge: at 5 she turns, takes the attack pose and makes her close attack on herself;
// from 13 to 16 she moves 2 a step toward the player; at 140 a coin names pattern 2 or 3.
TEST_F(VerazuvaBoss, TheLungeMakesHerCloseAttackAndEndsInEitherStrike) {
    BootSecondForm(400);
    CInstance* boss = Mag2();
    facing(boss) = -1;
    RunPattern(boss, vtl_Script_mag2_1, 1, 139, [&](int s) {
        if (s == 5) {
            const std::vector<CInstance*> attacks = Of(oMagAttack);
            ASSERT_EQ(attacks.size(), 1u);
            EXPECT_EQ(attack_object(boss).Int(), id(attacks[0]).Int());
            EXPECT_EQ(parent(attacks[0]).Int(), id(boss).Int());
            EXPECT_EQ(sprite_index(boss).Int(), sMagAttack);
            EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
        }
        const double speed = s >= 13 && s < 16 ? -2 : 0;
        EXPECT_DOUBLE_EQ(x_vel(boss).Real(), speed) << s;
    });
    EXPECT_EQ(Count(oMagAttack), 1u);
    struct Case {
        double coin, pattern;
    };
    for (const Case c : {Case{1, 2}, Case{2, 3}}) {
        pattern(boss) = 1;
        step(boss) = 140;
        h.QueueRandom({c.coin - 0.5});
        Call(vtl_Script_mag2_1, boss, boss);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
    }
}

// The strike place at step 100: 24 pixels behind the player on y 183, moved to 64 pixels
// inside the view when closer than 48 to an edge (the left edge first, the right one on
// that result); without a player (view + 64, 0). The two charges of 100 and 105 warn there.
TEST_F(VerazuvaBoss, TheStrikePlaceIsBehindThePlayerAndKeptInsideTheView) {
    BootSecondForm(400);
    CInstance* boss = Mag2();
    const double v = kViewLeft;
    struct Case {
        const char* what;
        double playerX, playerFacing, xx;
    };
    const Case cases[] = {
        {"near the left edge", v + 20, 1, v + 64},
        {"far enough from the left edge", v + 100, 1, v + 76},
        {"exactly 48 from the left edge", v + 72, 1, v + 48},
        {"near the right edge", v + 300, -1, v + 256},
        {"exactly 48 from the right edge", v + 248, -1, v + 272},
        {"just beyond", v + 248.5, -1, v + 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutPlayer(c.playerX);
        facing(Player()) = c.playerFacing;
        for (int32_t object : {chargefx1, chargefxring})
            for (CInstance* made : Of(object))
                instance_destroy(made, made);
        h.Step();
        step(boss) = 100;
        Call(vtl_Script_mag2_2, boss, boss);
        EXPECT_DOUBLE_EQ(xx(boss).Real(), c.xx);
        EXPECT_DOUBLE_EQ(yy(boss).Real(), 183);
        step(boss) = 105;
        Call(vtl_Script_mag2_2, boss, boss);
        const std::vector<CInstance*> flashes = Of(chargefx1);
        ASSERT_EQ(flashes.size(), 2u);
        for (CInstance* flash : flashes) {
            EXPECT_DOUBLE_EQ(x(flash).Real(), c.xx);
            EXPECT_DOUBLE_EQ(y(flash).Real(), 183);
        }
        EXPECT_EQ(Count(chargefxring), 2u);
    }

    instance_destroy(Player(), Player());
    h.Step();
    step(boss) = 100;
    Call(vtl_Script_mag2_2, boss, boss);
    EXPECT_DOUBLE_EQ(xx(boss).Real(), v + 64);
    EXPECT_DOUBLE_EQ(yy(boss).Real(), 0);
}

// Pattern 3's opening: charges at 30, 35 and 40 at (x - 8, y - 8), then at 60 a shake, the
// spawners' sound and two explosion spawners thrown straight up at 4 from 24 left and 8 right
// of her, 16 above; she vanishes at once.
TEST_F(VerazuvaBoss, PatternThreeThrowsTwoExplosionSpawnersStraightUpBeforeVanishing) {
    BootSecondForm(400);
    CInstance* boss = Mag2();
    std::vector<int> chargedAt;
    RunPattern(boss, vtl_Script_mag2_3, 1, 59, [&](int s) {
        if (Count(chargefx1) > chargedAt.size()) chargedAt.push_back(s);
    });
    EXPECT_EQ(chargedAt, std::vector<int>({30, 35, 40}));
    for (CInstance* flash : Of(chargefx1)) {
        EXPECT_DOUBLE_EQ(x(flash).Real(), x(boss).Real() - 8);
        EXPECT_DOUBLE_EQ(y(flash).Real(), y(boss).Real() - 8);
    }
    EXPECT_EQ(Count(oKExplosionBoss), 0u);
    SoundsPlayed().clear();
    sys_screen_shake(global) = 0;
    step(boss) = 60;
    Call(vtl_Script_mag2_3, boss, boss);
    const std::vector<CInstance*> spawners = Of(oKExplosionBoss);
    ASSERT_EQ(spawners.size(), 2u);
    EXPECT_EQ(b(boss).Int(), id(spawners[0]).Int());
    EXPECT_EQ(c(boss).Int(), id(spawners[1]).Int());
    const double dx[] = {-24, 8};
    for (size_t i = 0; i < spawners.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(spawners[i]).Real(), x(boss).Real() + dx[i]) << i;
        EXPECT_DOUBLE_EQ(y(spawners[i]).Real(), y(boss).Real() - 16) << i;
        EXPECT_DOUBLE_EQ(vspeed(spawners[i]).Real(), -4) << i;
    }
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 20);
    EXPECT_EQ(Played(sndRudodozAppear), 1u);
    EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 1);
}

// A teleport strike: from her vanishing (step 5 of pattern 2, 60 of pattern 3) to step 119
// she is invisible, hits do nothing to her and touching her does nothing to the player; at
// 120 she strikes at the chosen place, turned to the player, hurting and hurtable again.
TEST_F(VerazuvaBoss, DuringATeleportStrikeSheTakesAndDealsNoDamageUntilStep120) {
    struct Case {
        double pattern;
        int vanish;
    };
    for (const Case c : {Case{2, 5}, Case{3, 60}}) {
        SCOPED_TRACE(c.pattern);
        StartOver();
        BootSecondForm(kViewLeft + 100);
        CInstance* boss = Mag2();
        facing(Player()) = 1; // so the place is 24 pixels left of the player: v + 76
        pattern(boss) = c.pattern;
        step(boss) = 0;
        for (int s = 1; s <= 120; ++s) {
            SCOPED_TRACE(s);
            h.Step();
            ASSERT_DOUBLE_EQ(step(boss).Real(), s);
            ASSERT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
            if (s < c.vanish - 1 || (s > c.vanish + 1 && s < 118)) continue;
            const bool away = s >= c.vanish && s < 120;
            EXPECT_DOUBLE_EQ(image_alpha(boss).Real(), away ? 0 : 1);
            EXPECT_DOUBLE_EQ(dmg(boss).Real(), away ? 0 : 3);
            EXPECT_DOUBLE_EQ(player_collide(boss).Real(), away ? 0 : 1);
            EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), away ? 1 : 0);
            if (!away) continue;
            const double hpBefore = hp(boss).Real();
            for (int n = 0; n < 3; ++n)
                Strike(boss, 5);
            EXPECT_DOUBLE_EQ(hp(boss).Real(), hpBefore);
            EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);
            PlayerReady();
            const double before = PlayerHp();
            Call(vtl_Script_playerHit, boss, Player());
            EXPECT_DOUBLE_EQ(PlayerHp(), before);
        }
        EXPECT_DOUBLE_EQ(x(boss).Real(), kViewLeft + 76);
        EXPECT_DOUBLE_EQ(facing(boss).Real(), -1); // the player is to her right
        EXPECT_EQ(sprite_index(boss).Int(), sMagIdle2);
        const std::vector<Tween> popIn = {{0.5, 1, 5, "easeInBack", tweenScaleX},
                                          {10, 1, 8, "easeInBack", tweenScaleY}};
        EXPECT_EQ(TweensOn(id(boss).Real()), popIn);
        const double hpBefore = hp(boss).Real();
        Strike(boss, 5);
        EXPECT_DOUBLE_EQ(hpBefore - hp(boss).Real(), 5);
    }
}

// A hit that freezes her sends her back to the lunge from its start and takes away only her
// own close attack; other close attacks and the explosion spawners stay.
TEST_F(VerazuvaBoss, AHitRestartsTheLungeAndRemovesOnlyHerCloseAttack) {
    for (const double running : {1.0, 3.0}) {
        SCOPED_TRACE(running);
        StartOver();
        BootSecondForm(400);
        CInstance* boss = Mag2();
        pattern(boss) = 1;
        step(boss) = 4;
        h.Step();
        ASSERT_EQ(Count(oMagAttack), 1u);
        const double own = attack_object(boss).Real();
        CInstance* stray = Make(oMagAttack, 300, 150);
        Make(oKExplosionBoss, 300, 100);
        pattern(boss) = running;
        step(boss) = 30;
        for (int n = 0; n < 3; ++n)
            Strike(boss);
        ASSERT_GT(freeze(boss).Real(), 0);
        h.Step();
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
        EXPECT_EQ(sprite_index(boss).Int(), sMagHurt);
        const std::vector<CInstance*> attacks = Of(oMagAttack);
        ASSERT_EQ(attacks.size(), 1u);
        EXPECT_EQ(attacks[0], stray);
        EXPECT_NE(id(attacks[0]).Real(), own);
        EXPECT_EQ(Count(oKExplosionBoss), 1u);
    }
}

// Below 12 hit points in the air she fights on; once she stands, the music fades, a white
// flash, her talking figure in her place with her reward flag and facing, every close attack,
// explosion spawner and explosion gone, and she is gone.
TEST_F(VerazuvaBoss, BelowTwelveHitPointsSheIsBeatenOnlyOnceSheStands) {
    BootSecondForm(400);
    CInstance* boss = Mag2();
    item_drop(boss) = 1;
    facing(boss) = -1;
    for (int32_t object : {oMagAttack, oMagAttack, oKExplosionBoss, oKExplosion})
        Make(object, 300, 100);
    y(boss) = 120;
    grounded(boss) = 0;
    hp(boss) = 5;
    h.Step();
    ASSERT_EQ(Count(oMagBoss2), 1u);
    EXPECT_EQ(Count(oVerazuvaNPC), 0u);
    EXPECT_TRUE(CallsOf("fadeMusic").empty());
    double atX = 0, atY = 0;
    for (int n = 0; n < 100 && Count(oMagBoss2) > 0; ++n) {
        atX = x(boss).Real();
        atY = y(boss).Real();
        h.Step();
    }
    ASSERT_EQ(Count(oMagBoss2), 0u);
    EXPECT_DOUBLE_EQ(atY, kFloorTop - kFeet);
    EXPECT_EQ(CallsOf("fadeMusic").size(), 1u);
    const std::vector<CInstance*> flashes = Of(oFxFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_DOUBLE_EQ(x(flashes[0]).Real(), atX);
    EXPECT_DOUBLE_EQ(y(flashes[0]).Real(), atY);
    const std::vector<CInstance*> figures = Of(oVerazuvaNPC);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(x(figures[0]).Real(), atX);
    EXPECT_DOUBLE_EQ(y(figures[0]).Real(), atY);
    EXPECT_DOUBLE_EQ(item_drop(figures[0]).Real(), 1);
    EXPECT_DOUBLE_EQ(facing(figures[0]).Real(), -1);
    for (int32_t object : {oMagAttack, oKExplosionBoss, oKExplosion})
        EXPECT_EQ(Count(object), 0u) << object;
}

} // namespace
