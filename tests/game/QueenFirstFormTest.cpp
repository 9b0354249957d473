// The Queen's first form and her triangles: the arena she closes and her set-up, her pickers'
// roll tables, the hit-point threshold of each phase, the debug key, a hit's pause and
// re-rolls, the pattern dispatch with its contact damage, her facing, light, after-images and
// room edges; then the thrown triangle braking and bursting, the burst spawner's tally, the
// drifting triangle's three modes, the dark puff's mask, and the orbiting and rotating
// triangles.
#include "BuiltinRecorder.h"
#include "FoeRoomGame.h"
#include "SentenceStandIn.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), step2("step2"), pattern("pattern"), rdm("rdm"), hp2("hp2"),
    boss_name("boss_name"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), mask_index("mask_index"),
    depth("depth"), item_drop("item_drop"), hits_min("hits_min"), player_collide("player_collide"),
    poison_maxresist("poison_maxresist"), parent("parent"), mytarget("mytarget"), sprite("sprite"),
    angle("angle"), depthh("depthh"), clr("clr"), zigangle("zigangle"), speed("speed"),
    direction("direction"), spd("spd"), dir("dir"), fly("fly"), radius("radius"), rrdx("rrdx"),
    rrdy("rrdy"), alphamax("alphamax"), t("t"), z("z"), object_index("object_index"),
    room_width("room_width");
const Var sys_debug("sys_debug"), bgmBoss4("bgmBoss4"), bgm("bgm"),
    sys_bgm_volume("sys_bgm_volume");

constexpr double kPink = 209 + 31 * 256 + 94 * 65536;

// The number of additions of `by` in single precision that bring a counter from 0 to at
// least `n`.
int StepsToReach(double n, double by) {
    float counter = 0;
    int steps = 0;
    while (counter < static_cast<float>(n)) {
        counter = static_cast<float>(static_cast<double>(counter) + static_cast<float>(by));
        ++steps;
    }
    return steps;
}
// A pattern number without a script: she idles while her clock runs.
constexpr double kIdle = 9;

// The Queen's room: 1280 wide (her arena's walls stand at 624 and 944), the player stand-in
// below her, the boss music and her name's sentence set up as the game sets them, and the
// objects she makes turned into markers.
class QueenFirstForm : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 1280;
        Sentences()["sys_boss10"] = "<sys_boss10>";
        WatchScript("queen1_1", vtl_Script_queen1_1);
        WatchScript("queen1_2", vtl_Script_queen1_2);
        WatchScript("queen1_3", vtl_Script_queen1_3);
        WatchScript("queen1_4", vtl_Script_queen1_4);
        WatchScript("queen1_5", vtl_Script_queen1_5);
        WatchScript("queen2_1", vtl_Script_queen2_1);
        WatchScript("queen2_2", vtl_Script_queen2_2);
        WatchScript("queen2_3", vtl_Script_queen2_3);
        WatchScript("queen1_rng", vtl_Script_queen1_rng);
        WatchScript("playMusicNoFade", vtl_Script_playMusicNoFade);
        const int32_t world = AddObject("oQueenTestWorld", [](CInstance*, CInstance*) {
            bgmBoss4(global) = sndGeyser; // any sound stands in for the boss music
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            LoadSentences();
        });
        Place(world, 0, 0);
    }
    void TearDown() override { Sentences().clear(); }

    // The room with the Queen at (700, 120) and, unless `alone`, the player below her.
    void StartWithQueen(bool alone = false) {
        Inert({oTrailFx_BmAdd, parent_lightsource, oFxFlash, oQueenAttack1, oQueenAttack2,
               oQueenAttack3, oQueenTriangleExpBoss, oQueenDanmaku});
        if (!alone) Place(oPlayer, 760, 400);
        Place(oQueenBoss1, 700, 120);
        ASSERT_TRUE(StartAt());
        ASSERT_EQ(Count(oQueenBoss1), 1u);
    }
    CInstance* Queen() const { return Of(oQueenBoss1).at(0); }
    // Holds her in a pattern without a script at a clock of 50.
    void Idle() {
        pattern(Queen()) = kIdle;
        step(Queen()) = 50;
    }
    void DestroyAll(int32_t object) {
        CInstance* self = Queen();
        CInstance* other = self;
        for (With w(self, other, object); w.Next();)
            instance_destroy(self, other);
    }
};

TEST_F(QueenFirstForm, SheClosesTheArenaAndStartsHerMusicAndBar) {
    StartWithQueen();
    CInstance* queen = Queen();
    const std::vector<CInstance*> walls = Of(oSolid);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_DOUBLE_EQ(x(walls[0]).Real(), 624);
    EXPECT_DOUBLE_EQ(x(walls[1]).Real(), 944);
    for (CInstance* wall : walls) {
        EXPECT_DOUBLE_EQ(y(wall).Real(), 16);
        EXPECT_DOUBLE_EQ(image_yscale(wall).Real(), 12);
    }
    for (const Var* v : {&hp, &maxhp, &hp2})
        EXPECT_DOUBLE_EQ((*v)(queen).Real(), 130) << v->Name();
    EXPECT_DOUBLE_EQ(step(queen).Real(), -60);
    EXPECT_DOUBLE_EQ(facing(queen).Real(), -1);
    EXPECT_DOUBLE_EQ(image_alpha(queen).Real(), 0);
    EXPECT_DOUBLE_EQ(phase(queen).Real(), 1);
    EXPECT_DOUBLE_EQ(pattern(queen).Real(), 1);
    EXPECT_DOUBLE_EQ(dmg(queen).Real(), 2);
    EXPECT_DOUBLE_EQ(item_drop(queen).Real(), 1);
    EXPECT_DOUBLE_EQ(player_collide(queen).Real(), 1);
    EXPECT_DOUBLE_EQ(hits_min(queen).Real(), 9999);
    EXPECT_DOUBLE_EQ(poison_maxresist(queen).Real(), 120);
    EXPECT_DOUBLE_EQ(mask_index(queen).Real(), sQueen1Mask);
    EXPECT_DOUBLE_EQ(sprite_index(queen).Real(), sQueen1Idle);
    const std::vector<ScriptCall> music = CallsOf("playMusicNoFade");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].args, std::vector<double>{sndGeyser});
    const Value name = boss_name(queen);
    ASSERT_TRUE(name.IsString());
    EXPECT_STREQ(name.Text(), "<sys_boss10>");

    h.Step();
    EXPECT_DOUBLE_EQ(step(queen).Real(), -59);
    EXPECT_DOUBLE_EQ(image_alpha(queen).Real(), 0); // the trigger fades her in
}

TEST_F(QueenFirstForm, ThePickersRollFromTheTableOfThePhase) {
    StartWithQueen();
    CInstance* queen = Queen();
    Idle();
    struct Case {
        const char* what;
        RecordedScript picker;
        double phase, draw, roll, pattern;
    };
    const Case cases[] = {
        {"first phase, roll 1", vtl_Script_queen1_rng, 1, 0.2, 1, 1},
        {"first phase, roll 2", vtl_Script_queen1_rng, 1, 1.2, 2, 2},
        {"first phase, roll 3", vtl_Script_queen1_rng, 1, 2.2, 3, 3},
        {"first phase, roll 4", vtl_Script_queen1_rng, 1, 3.9, 4, 4},
        {"first phase, roll 0", vtl_Script_queen1_rng, 1, 0, 0, kIdle},
        {"second phase, roll 1", vtl_Script_queen1_rng, 2, 0.5, 1, 1},
        {"second phase, roll 2", vtl_Script_queen1_rng, 2, 1.5, 2, 6},
        {"second phase, roll 3", vtl_Script_queen1_rng, 2, 2.5, 3, 3},
        {"second phase, roll 4", vtl_Script_queen1_rng, 2, 3.5, 4, 4},
        {"second phase, roll 5", vtl_Script_queen1_rng, 2, 4.5, 5, 5},
        {"second phase, roll 6", vtl_Script_queen1_rng, 2, 5.5, 6, 6},
        {"second phase, roll 7", vtl_Script_queen1_rng, 2, 6.5, 7, 3},
        {"second phase, roll 8", vtl_Script_queen1_rng, 2, 7.9, 8, 6},
        {"second phase, roll 0", vtl_Script_queen1_rng, 2, 0, 0, kIdle},
        {"the second phase's picker rolls eight ways in any phase", vtl_Script_queen2_rng, 1, 7.5,
         8, 6},
        {"the second form's picker", vtl_Script_queen3_rng, 1, 2.5, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phase(queen) = c.phase;
        pattern(queen) = kIdle;
        step(queen) = 50;
        h.QueueRandom({c.draw});
        Call(c.picker, queen, queen);
        EXPECT_DOUBLE_EQ(rdm(queen).Real(), c.roll);
        EXPECT_DOUBLE_EQ(pattern(queen).Real(), c.pattern);
        EXPECT_DOUBLE_EQ(step(queen).Real(), 50);
    }

    // Without the first form the first form's picker rolls nothing.
    CInstance* player = Of(oPlayer).at(0);
    pattern(player) = kIdle;
    rdm(player) = -1;
    DestroyAll(oQueenBoss1);
    h.Step();
    ASSERT_EQ(Count(oQueenBoss1), 0u);
    Call(vtl_Script_queen1_rng, player, player);
    EXPECT_DOUBLE_EQ(rdm(player).Real(), -1);
    EXPECT_DOUBLE_EQ(pattern(player).Real(), kIdle);
}

TEST_F(QueenFirstForm, WithoutAPlayerNoPickerRollsAndSheKeepsHerFacing) {
    StartWithQueen(/*alone=*/true);
    CInstance* queen = Queen();
    Idle();
    facing(queen) = 1;
    h.Step();
    EXPECT_DOUBLE_EQ(facing(queen).Real(), 1);
    for (double inPhase : {1.0, 2.0}) {
        phase(queen) = inPhase;
        for (RecordedScript picker :
             {vtl_Script_queen1_rng, vtl_Script_queen2_rng, vtl_Script_queen3_rng}) {
            rdm(queen) = -1;
            Call(picker, queen, queen);
            EXPECT_DOUBLE_EQ(rdm(queen).Real(), -1);
            EXPECT_DOUBLE_EQ(pattern(queen).Real(), kIdle);
        }
    }
}

TEST_F(QueenFirstForm, BelowTwelveHitPointsAPhaseEndsWithAFlashThatClearsHerAttacks) {
    StartWithQueen();
    CInstance* queen = Queen();
    const int32_t attacks[] = {oQueenAttack1, oQueenAttack2, oQueenAttack3, oQueenTriangleExpBoss,
                               oQueenDanmaku};
    struct Case {
        const char* what;
        double hp, phase, pattern;
        bool frozen;
        double toPattern, toPhase, toStep;
        bool ended;
    };
    const Case cases[] = {
        {"11 in the first phase changes the phase", 11, 1, 2, true, 7, 2, 0, true},
        {"12 changes nothing", 12, 1, kIdle, false, kIdle, 1, 51, false},
        {"11 in the second phase ends the form", 11, 2, 5, true, 8, 3, 0, true},
        {"11 during the change of phase waits for its end", 11, 2, 7, true, 7, 2, 50, false},
        {"11 while the form ends changes nothing more", 11, 3, 8, true, 8, 3, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t object : attacks)
            vtl::instance_create(queen, queen, 300, 300, object);
        const size_t flashes = Count(oFxFlash);
        hp(queen) = c.hp;
        phase(queen) = c.phase;
        pattern(queen) = c.pattern;
        step(queen) = 50;
        freeze(queen) = c.frozen ? 15 : 0; // as a stagger leaves her
        hurt(queen) = c.frozen ? 60 : 0;
        h.Step();
        EXPECT_DOUBLE_EQ(pattern(queen).Real(), c.toPattern);
        EXPECT_DOUBLE_EQ(phase(queen).Real(), c.toPhase);
        EXPECT_DOUBLE_EQ(step(queen).Real(), c.toStep);
        EXPECT_EQ(Count(oFxFlash), flashes + (c.ended ? 1 : 0));
        for (int32_t object : attacks)
            EXPECT_EQ(Count(object), c.ended ? 0u : 1u) << object;
        for (int32_t object : attacks)
            DestroyAll(object);
        freeze(queen) = 0;
        hurt(queen) = 0;
        hp(queen) = 1000;
        pattern(queen) = kIdle;
        h.Step();
    }
}

TEST_F(QueenFirstForm, TheDebugKeyTakesAHundredHitPointsOnlyInDebugMode) {
    StartWithQueen();
    CInstance* queen = Queen();
    Idle();
    hp(queen) = 1000;
    const auto press = [this] {
        h.KeyDown(87);
        h.Step();
        h.KeyUp(87);
        h.Step();
    };
    press();
    EXPECT_DOUBLE_EQ(hp(queen).Real(), 1000);
    sys_debug(global) = 1;
    press();
    press();
    EXPECT_DOUBLE_EQ(hp(queen).Real(), 800);
    sys_debug(global) = 0;
    press();
    EXPECT_DOUBLE_EQ(hp(queen).Real(), 800);
}

TEST_F(QueenFirstForm, AHitPausesHerAndRerollsEachStepOutsideTheEndsOfThePhases) {
    StartWithQueen();
    CInstance* queen = Queen();
    struct Case {
        const char* what;
        double pattern;
        bool rerolls;
    };
    const Case cases[] = {
        {"during a pattern", 1, true},
        {"during the change of phase", 7, false},
        {"while the form ends", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        pattern(queen) = c.pattern;
        step(queen) = 50;
        freeze(queen) = 15;
        hurt(queen) = 60;
        x_vel(queen) = 1;
        visible(queen) = 0;
        h.Step(3);
        EXPECT_EQ(CallsOf("queen1_rng").size(), c.rerolls ? 3u : 0u);
        EXPECT_DOUBLE_EQ(step(queen).Real(), c.rerolls ? -150 : 50);
        if (c.rerolls) {
            EXPECT_DOUBLE_EQ(pattern(queen).Real(), rdm(queen).Real());
        }
        EXPECT_DOUBLE_EQ(x_vel(queen).Real(), 0);
        EXPECT_DOUBLE_EQ(visible(queen).Real(), 1);
        EXPECT_NEAR(image_alpha(queen).Real(), 0.9, 1e-6);
        // Her cry restarts on each step the stagger holds `hurt` at 60.
        EXPECT_EQ(Played(sndQueenHurt), 3u);
        // Once neither frozen nor hurt, the clock runs on from where the hit left it.
        freeze(queen) = 0;
        hurt(queen) = 1;
        ScriptCalls().clear();
        pattern(queen) = kIdle;
        h.Step();
        EXPECT_DOUBLE_EQ(step(queen).Real(), c.rerolls ? -149 : 51);
        EXPECT_TRUE(CallsOf("queen1_rng").empty());
    }
}

TEST_F(QueenFirstForm, EachPatternRunsItsScriptAndSetsHerContactDamage) {
    StartWithQueen();
    CInstance* queen = Queen();
    hp(queen) = 1000;
    phase(queen) = 2;
    struct Case {
        double pattern;
        const char* script;
        double dmg; // 99: what the script left
    };
    const Case cases[] = {
        {1, "queen1_1", 2}, {2, "queen1_2", 0}, {3, "queen1_3", 99}, {4, "queen1_4", 2},
        {5, "queen2_1", 2}, {6, "queen2_2", 2}, {7, "queen1_5", 2},  {8, "queen2_3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptCalls().clear();
        pattern(queen) = c.pattern;
        step(queen) = -100; // the lead-in, where no pattern acts yet
        dmg(queen) = 99;
        h.Step();
        const std::vector<ScriptCall> calls = CallsOf(c.script);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_DOUBLE_EQ(calls[0].self, id(queen).Real());
        EXPECT_DOUBLE_EQ(dmg(queen).Real(), c.dmg);
        EXPECT_DOUBLE_EQ(step(queen).Real(), -99);
    }
}

TEST_F(QueenFirstForm, SheFacesThePlayerAndStaysInsideTheRoom) {
    StartWithQueen();
    CInstance* queen = Queen();
    CInstance* player = Of(oPlayer).at(0);
    Idle();
    struct Case {
        double playerX, facing;
    };
    for (const Case& c : {Case{760, 1}, Case{700, -1}, Case{640, -1}}) {
        x(player) = c.playerX;
        h.Step();
        EXPECT_DOUBLE_EQ(facing(queen).Real(), c.facing) << c.playerX;
    }
    x(player) = 1000;
    x(queen) = 5000;
    h.Step();
    EXPECT_DOUBLE_EQ(x(queen).Real(), room_width(queen).Real() - 32);
    x(queen) = 3;
    h.Step();
    EXPECT_DOUBLE_EQ(x(queen).Real(), 32);
}

TEST_F(QueenFirstForm, SheDrawsTwoFainterGlowLayersOverHerBodyShakenOnlyWhileFrozen) {
    StartWithQueen();
    CInstance* queen = Queen();
    Idle();
    image_alpha(queen) = 0.9;
    // Her drawings of `sprite` in the last frame, and where in the record each stands.
    const auto drawn = [](double sprite, std::vector<size_t>* at = nullptr) {
        std::vector<BuiltinCall> of;
        const std::vector<BuiltinCall>& all = BuiltinCalls();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].name == "draw_sprite_ext" && all[i].args[0] == sprite) {
                of.push_back(all[i]);
                if (at) at->push_back(i);
            }
        return of;
    };
    WatchBuiltins({"draw_sprite_ext", "draw_set_blend_mode", "draw_text"});
    h.Step();
    std::vector<size_t> at;
    const std::vector<BuiltinCall> still = drawn(sQueen1Idle, &at);
    ASSERT_EQ(still.size(), 3u);
    const double jx = rrdx(queen).Real(), jy = rrdy(queen).Real();
    const double alphas[] = {0.9, 0.9 - 0.41, 0.9 - 0.71};
    const double xscales[] = {1, 1 + jx, 1 + 0.5 * jx}, yscales[] = {1, 1 + jy, 1 + 0.5 * jy};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(still[k].args[2], 700);
        EXPECT_DOUBLE_EQ(still[k].args[3], 120);
        EXPECT_NEAR(still[k].args[4], xscales[k], 1e-6);
        EXPECT_NEAR(still[k].args[5], yscales[k], 1e-6);
        EXPECT_NEAR(still[k].args[8], alphas[k], 1e-6);
    }
    // The glow layers alone are additive.
    const std::vector<BuiltinCall>& all = BuiltinCalls();
    EXPECT_EQ(all[at[1] - 1].name, "draw_set_blend_mode");
    EXPECT_EQ(all[at[1] - 1].args, std::vector<double>{1});
    EXPECT_EQ(all[at[2] + 1].name, "draw_set_blend_mode");
    EXPECT_EQ(all[at[2] + 1].args, std::vector<double>{0});
    EXPECT_TRUE(CallsTo("draw_text").empty());

    // In debug mode her clock and pattern over her head, and her mask.
    sys_debug(global) = 1;
    BuiltinCalls().clear();
    h.Step();
    const std::vector<BuiltinCall> texts = CallsTo("draw_text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].texts[2], "Step/Pattern#52/9#x_vel: 0");
    const std::vector<BuiltinCall> masks = drawn(sQueen1Mask);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_DOUBLE_EQ(masks[0].args[8], 0.75);
    sys_debug(global) = 0;

    // Frozen, each drawing lands apart, within the freeze left (3 after this step's count).
    freeze(queen) = 4;
    BuiltinCalls().clear();
    h.Step();
    const std::vector<BuiltinCall> shaken = drawn(sQueen1Idle);
    ASSERT_EQ(shaken.size(), 3u);
    for (const BuiltinCall& c : shaken) {
        EXPECT_GE(c.args[2] - 700, -2);
        EXPECT_LE(c.args[2] - 700, 1);
        EXPECT_GE(c.args[3] - 120, -2);
        EXPECT_LE(c.args[3] - 120, 1);
    }
}

TEST_F(QueenFirstForm, SheCarriesALightWhileVisibleAndLeavesPinkAfterImages) {
    StartWithQueen();
    CInstance* queen = Queen();
    Idle();
    h.Step();
    // Her light, at the middle of her box.
    ASSERT_EQ(Count(parent_lightsource), 1u);
    CInstance* light = Of(parent_lightsource)[0];
    EXPECT_DOUBLE_EQ(parent(light).Real(), id(queen).Real());
    EXPECT_DOUBLE_EQ(x(light).Real(), (bbox_left(queen).Real() + bbox_right(queen).Real()) / 2);
    EXPECT_DOUBLE_EQ(y(light).Real(), (bbox_top(queen).Real() + bbox_bottom(queen).Real()) / 2);
    // Her first step (step2 1) left an after-image; the next comes at step2 4, 7, ...
    ASSERT_EQ(Count(oTrailFx_BmAdd), 1u);
    CInstance* trail = Of(oTrailFx_BmAdd)[0];
    EXPECT_DOUBLE_EQ(image_alpha(trail).Real(), 0.75);
    EXPECT_DOUBLE_EQ(mytarget(trail).Real(), id(queen).Real());
    EXPECT_DOUBLE_EQ(sprite(trail).Real(), sQueen1Idle);
    EXPECT_DOUBLE_EQ(depthh(trail).Real(), depth(queen).Real() + 1);
    EXPECT_DOUBLE_EQ(clr(trail).Real(), kPink);
    h.Step(5);
    EXPECT_EQ(Count(oTrailFx_BmAdd), 2u);

    // Invisible, she has no light but still leaves after-images.
    visible(queen) = 0;
    h.Step(3);
    EXPECT_EQ(Count(parent_lightsource), 0u);
    EXPECT_EQ(Count(oTrailFx_BmAdd), 3u);
    // With the empty mask she leaves none.
    mask_index(queen) = sNothing;
    h.Step(3);
    EXPECT_EQ(Count(oTrailFx_BmAdd), 3u);

    // As the big triangle: one opaque after-image a step, turned by `zigangle`.
    mask_index(queen) = sQueen1Mask;
    sprite_index(queen) = sQueenBigTriangle;
    zigangle(queen) = 30;
    h.Step(2);
    ASSERT_EQ(Count(oTrailFx_BmAdd), 5u);
    CInstance* last = Of(oTrailFx_BmAdd).back();
    EXPECT_DOUBLE_EQ(image_alpha(last).Real(), 1);
    EXPECT_DOUBLE_EQ(angle(last).Real(), 30);
    EXPECT_DOUBLE_EQ(depthh(last).Real(), depth(queen).Real());
}

// The triangles' room: the bullets, the mega bomb, the charge effects and the second form
// are markers; every enemy-parent child made is noted with the step it came in.
class QueenTriangles : public FoeRoomGame {
  protected:
    struct Made {
        double object, x, y;
        int frame;
    };
    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 1280;
        Inert({oQueenDanmaku, oQueenMegaBomb, purplechargefxring, oFxRedCircle, oQueenBoss2});
        enemySetup = [this](CInstance* self) {
            made.push_back({object_index(self).Real(), x(self).Real(), y(self).Real(), frame});
        };
    }
    void Begin() {
        Place(oPlayer, 300, 440);
        ASSERT_TRUE(StartAt());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            h.Step();
        }
    }
    CInstance* Make(double at_x, double at_y, int32_t object) {
        return h.Find(vtl::instance_create(strike, strike, at_x, at_y, object).Int());
    }
    std::vector<Made> MadeOf(int32_t object) const {
        std::vector<Made> of;
        for (const Made& m : made)
            if (m.object == object) of.push_back(m);
        return of;
    }
    std::vector<Made> made;
    int frame = 0;
};

TEST_F(QueenTriangles, AThrownTriangleFarFromThePlayerBrakesAtAge51AndBurstsAt160) {
    Begin();
    CInstance* thrown = Make(100, 100, oQueenAttack1);
    const double thrownId = id(thrown).Real();
    angle(thrown) = 0;
    spd(thrown) = 4;
    motion_set(thrown, thrown, 0, 4);
    EXPECT_DOUBLE_EQ(dmg(thrown).Real(), 15);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(thrown).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(thrown).Real(), 0);

    Step(50);
    EXPECT_NEAR(speed(thrown).Real(), 4, 1e-6);
    Step();
    EXPECT_NEAR(speed(thrown).Real(), 3.6, 1e-6);
    Step(9); // age 60: ten brakes of 0.4
    EXPECT_NEAR(speed(thrown).Real(), 0, 1e-6);
    const double stoppedAt = x(thrown).Real();
    Step(98); // age 158
    EXPECT_DOUBLE_EQ(x(thrown).Real(), stoppedAt);
    Step();
    ASSERT_NE(h.Find(static_cast<int32_t>(thrownId)), nullptr);
    EXPECT_EQ(Count(oQueenTriangleExpBoss), 0u);
    Step(); // age 160
    EXPECT_EQ(h.Find(static_cast<int32_t>(thrownId)), nullptr);
    ASSERT_EQ(Count(oQueenTriangleExpBoss), 1u);
    CInstance* burst = Of(oQueenTriangleExpBoss)[0];
    const double bx = x(burst).Real(), by = y(burst).Real();
    EXPECT_NEAR(bx, stoppedAt, 1e-3);

    made.clear();
    SoundsPlayed().clear();
    const int burstStart = frame;
    Step(99);
    EXPECT_EQ(Count(oQueenTriangleExpBoss), 1u);
    Step();
    EXPECT_EQ(Count(oQueenTriangleExpBoss), 0u);
    const std::vector<Made> puffs = MadeOf(oQueenExplosion1), still = MadeOf(oQueenAttack2);
    ASSERT_EQ(puffs.size(), 34u);
    ASSERT_EQ(still.size(), 34u);
    EXPECT_EQ(Played(sndExplosion), 15u);
    // The first burst in its first step, the last in its hundredth; each puff and still
    // triangle at one point within 24 pixels of the spawner.
    EXPECT_EQ(puffs.front().frame, burstStart + 1);
    EXPECT_EQ(puffs.back().frame, burstStart + 100);
    for (size_t i = 0; i < puffs.size(); ++i) {
        EXPECT_DOUBLE_EQ(puffs[i].x, still[i].x);
        EXPECT_DOUBLE_EQ(puffs[i].y, still[i].y);
        EXPECT_LE(std::fabs(puffs[i].x - bx), 24);
        EXPECT_LE(std::fabs(puffs[i].y - by), 24);
    }
}

TEST_F(QueenTriangles, ADriftingTriangleActsAtAge120ByItsMode) {
    Begin();
    struct Case {
        const char* what;
        Value mode;
        int gone;              // the age at which it is destroyed
        size_t still, bullets; // what it made
        size_t bombs, rings;
    };
    const Case cases[] = {
        {"nondanmaku", Value("nondanmaku"), 127, 3, 0, 0, 0},
        {"explosion", Value("explosion"), 177, 0, 0, 1, 2},
        {"danmaku", Value("danmaku"), 507, 0, 78, 0, 0},
        {"a mode that is no text", Value(0), 507, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        made.clear();
        SoundsPlayed().clear();
        const size_t bullets = Count(oQueenDanmaku), bombs = Count(oQueenMegaBomb),
                     rings = Count(purplechargefxring), circles = Count(oFxRedCircle);
        CInstance* drifting = Make(400, 100, oQueenAttack3);
        const int32_t driftingId = id(drifting).Int();
        EXPECT_DOUBLE_EQ(dmg(drifting).Real(), 17);
        angle(drifting) = 270;
        spd(drifting) = 2;
        motion_set(drifting, drifting, 270, 2);
        type(drifting) = c.mode;
        int age = 0;
        double splitX = 0, splitY = 0;
        while (h.Find(driftingId) != nullptr && age < 600) {
            CInstance* now = h.Find(driftingId);
            splitX = x(now).Real();
            splitY = y(now).Real();
            Step();
            ++age;
            if (age == 104) {
                // The brake has overshot: it creeps back at what is left.
                EXPECT_NEAR(spd(h.Find(driftingId)).Real(), 2 - 103 * 0.0195, 1e-9);
            }
            if (age == 120 && c.still > 0) {
                const std::vector<Made> split = MadeOf(oQueenAttack2);
                ASSERT_EQ(split.size(), 3u);
                // Placed where the triangle stood in the step it split (it moves after).
                EXPECT_NEAR(split[0].x, splitX - 16, 0.05);
                EXPECT_NEAR(split[0].y, splitY + 8, 0.05);
                EXPECT_NEAR(split[2].x, splitX, 0.05);
                EXPECT_NEAR(split[2].y, splitY - 8, 0.05);
            }
        }
        EXPECT_EQ(age, c.gone);
        EXPECT_EQ(MadeOf(oQueenAttack2).size(), c.still);
        EXPECT_EQ(Count(oQueenDanmaku) - bullets, c.bullets);
        EXPECT_EQ(Count(oQueenMegaBomb) - bombs, c.bombs);
        EXPECT_EQ(Count(purplechargefxring) - rings, c.rings);
        EXPECT_EQ(Count(oFxRedCircle) - circles, c.rings);
        EXPECT_EQ(Played(sndRudodozAppear), c.still + c.bullets > 0 ? 1u : 0u);
        Step(60); // the split triangles are gone too
        EXPECT_EQ(Count(oQueenAttack2), 0u);
    }
}

TEST_F(QueenTriangles, ThreeStillTrianglesOfASplitGoAtAge100OneFromABurstAt101) {
    Begin();
    CInstance* alone = Make(200, 200, oQueenAttack2);
    const int32_t aloneId = id(alone).Int();
    EXPECT_DOUBLE_EQ(image_alpha(alone).Real(), 0);
    EXPECT_DOUBLE_EQ(mask_index(alone).Real(), sSkeletonFireballMask);
    CInstance* split = Make(300, 200, oQueenAttack2);
    const int32_t splitId = id(split).Int();
    step2(split) = 60;
    Step(40);
    EXPECT_EQ(h.Find(splitId), nullptr);
    Step(60);
    ASSERT_NE(h.Find(aloneId), nullptr);
    // Alone it faded in for 76 steps (in single precision 75 steps of 0.01 stay just under
    // 0.75), so 0.5 less leaves it at 0.26 and it goes a step later.
    EXPECT_NEAR(image_alpha(h.Find(aloneId)).Real(), 0.26, 1e-4);
    Step();
    EXPECT_EQ(h.Find(aloneId), nullptr);
}

TEST_F(QueenTriangles, ADarkPuffStopsCollidingFromItsSixthFrameAndGoesAtItsAnimationEnd) {
    Begin();
    CInstance* puff = Make(500, 200, oQueenExplosion1);
    const int32_t puffId = id(puff).Int();
    dir(puff) = 0;
    EXPECT_DOUBLE_EQ(dmg(puff).Real(), 0);
    EXPECT_DOUBLE_EQ(spd(puff).Real(), 1);
    int unmasked = 0, gone = 0;
    for (int age = 1; age <= 60 && gone == 0; ++age) {
        Step();
        CInstance* now = h.Find(puffId);
        if (now == nullptr) {
            gone = age;
        } else if (unmasked == 0 && mask_index(now) == sNothing) {
            unmasked = age;
        }
    }
    // Its frame counter adds 0.2 in single precision: 25 additions leave it just under 5 and
    // 45 just under 9, so the mask goes in its 26th step and the animation ends in its 46th.
    EXPECT_EQ(unmasked, StepsToReach(5, 0.2));
    EXPECT_EQ(gone, StepsToReach(9, 0.2));
}

TEST_F(QueenTriangles, AnOrbitingTriangleLaunchesAtMinus50AndARotatingOneLayersAroundTheForm) {
    Place(oQueenBoss2, 640, 200);
    Begin();
    depth(Of(oQueenBoss2).at(0)) = 1;

    CInstance* orbiting = Make(600, 100, oQueenAttack4);
    const int32_t orbitingId = id(orbiting).Int();
    EXPECT_DOUBLE_EQ(fly(orbiting).Real(), 0);
    radius(orbiting) = 40;
    angle(orbiting) = 1.5707963267949; // straight down, in radians
    step2(orbiting) = -50;
    Step();
    orbiting = h.Find(orbitingId);
    ASSERT_NE(orbiting, nullptr);
    EXPECT_DOUBLE_EQ(fly(orbiting).Real(), 1);
    EXPECT_NEAR(direction(orbiting).Real(), 90, 1e-4);
    EXPECT_NEAR(speed(orbiting).Real(), 0.05, 1e-6);
    EXPECT_DOUBLE_EQ(step2(orbiting).Real(), -49);

    // Drawn 0.55 to 1 strong, starting at the front of its orbit (t 0).
    h.QueueRandom({0.05, 0});
    CInstance* rotating = Make(640, 160, oQueenRotatingTriangle);
    const int32_t rotatingId = id(rotating).Int();
    EXPECT_DOUBLE_EQ(alphamax(rotating).Real(), 0.55);
    EXPECT_DOUBLE_EQ(x(rotating).Real(), 640);
    Step();
    rotating = h.Find(rotatingId);
    const double near = z(rotating).Real();
    EXPECT_NEAR(near, std::cos(0.01) * 0.25 + 0.25, 1e-6);
    EXPECT_NEAR(depth(rotating).Real(), 1 - near + 0.25, 1e-4);
    EXPECT_NEAR(image_xscale(rotating).Real(), near + 0.5, 1e-6);
    Step(9);
    EXPECT_NEAR(image_alpha(h.Find(rotatingId)).Real(), 0.6, 1e-6);

    // Without the second form it keeps the depth it has.
    const double kept = depth(h.Find(rotatingId)).Real();
    CInstance* self = Of(oQueenBoss2).at(0);
    CInstance* other = self;
    for (With w(self, other, oQueenBoss2); w.Next();)
        instance_destroy(self, other);
    Step(5);
    ASSERT_NE(h.Find(rotatingId), nullptr);
    EXPECT_DOUBLE_EQ(depth(h.Find(rotatingId)).Real(), kept);
}

} // namespace
