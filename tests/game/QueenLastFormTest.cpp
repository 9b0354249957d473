// The Queen's last form: the fade-in during which hits pass through her, the music, the
// rotating triangles and dark motes she makes, her harmless body, her four patterns in their
// fixed round and what each makes at which step, the aim of her bullets (with and without a
// player), and her defeat: the reward only while the drop stands and never twice, her attacks
// cleared, the flash and the second ending, and a pattern that still acts on that step.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var xstart("xstart"), ystart("ystart"), speed("speed"), direction("direction"),
    mask_index("mask_index"), step("step"), step3("step3"), pattern("pattern"), hp2("hp2"),
    alpha("alpha"), alpha2("alpha2"), dead("dead"), item_drop("item_drop"),
    player_collide("player_collide"), poison_maxresist("poison_maxresist"), boss_name("boss_name"),
    spd("spd"), xt("xt"), yt("yt"), angle("angle"), hv("hv"), image_speed("image_speed"),
    dir("dir");
const Var cutscene("cutscene"), bgm("bgm"), sys_bgm_volume("sys_bgm_volume"), bgmBoss4("bgmBoss4"),
    bgmBoss6("bgmBoss6"), item_queen("item_queen"), sys_inventory("sys_inventory"),
    ftDialogue("ftDialogue");

// Stand-ins for the two music streams: only the calls of the music scripts are looked at.
constexpr double kBoss4 = -14, kBoss6 = -16;
// A bullet's `angle` before any aim.
constexpr double kUnaimed = -999;
// Where the end of her first form makes her.
constexpr double kQueenX = 800, kQueenY = 112;

// What she and her patterns make, as inert markers.
constexpr int32_t kMarkers[] = {oQueenRotatingTriangle,
                                oMosquitoBossParticle,
                                oFxFlash,
                                ending02_NPC,
                                oQueenMegaBomb,
                                oQueen3BallAttack,
                                oQueenAttack3,
                                oQueenBullet,
                                oQueenBullet2,
                                oQueenChargeFx,
                                oQueenChargeBoss,
                                chargefx1,
                                chargefxring};
// What her patterns make.
constexpr int32_t kPatternMade[] = {oQueenChargeBoss, chargefx1,     chargefxring,     oQueenBullet,
                                    oQueenBullet2,    oQueenAttack3, oQueen3BallAttack};

class QueenLastForm : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        for (int32_t marker : kMarkers)
            MakeBare(game, marker);
        // A bullet starts with a mark in `angle`, which its aim replaces.
        for (int32_t bullet : {oQueenBullet, oQueenBullet2})
            game.objects[static_cast<size_t>(bullet)].events.push_back(
                {0, 0,
                 h.AddCode(game, "oQueenTestUnaimed" + std::to_string(bullet),
                           [](CInstance* self, CInstance*) { angle(self) = kUnaimed; })});
        const int32_t world =
            AddObject("oQueenTestWorld", [this](CInstance* self, CInstance* other) {
                maker = self;
                cutscene(global) = 1; // the first form's end leaves a cutscene running
                bgm(global) = -1;
                sys_bgm_volume(global) = 10;
                bgmBoss4(global) = kBoss4;
                bgmBoss6(global) = kBoss6;
                for (int32_t flag = 0; flag < 256; ++flag)
                    event[flag] = 0;
                LoadSentences();
                Call(vtl_Script_loadInventory, self, other);
            });
        Place(world, 0, 0);
        for (const auto& [name, script] : kMusic)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& music : kMusic)
            UnwatchScript(music.second);
        Sentences().clear();
    }

    // Boots the room, with the player stand-in at (px, py) unless px is negative.
    void Begin(int32_t px = 600, int32_t py = 200) {
        if (px >= 0) Place(oPlayer, px, py);
        ASSERT_TRUE(StartAt());
        ASSERT_NE(maker, nullptr);
    }
    // Her last form as her first form's end makes it, with the reward still standing or not.
    void MakeQueen(double drop = 1) {
        const Value made = instance_create(maker, maker, kQueenX, kQueenY, oQueenBoss2);
        queenId = made.Int();
        item_drop(made) = drop;
    }
    CInstance* Queen() const { return h.Find(queenId); }
    bool QueenExists() const { return !h.Instances(oQueenBoss2).empty(); }

    // The ids of an object's instances now.
    std::vector<double> Ids(int32_t object) const {
        std::vector<double> ids;
        for (CInstance* made : h.Instances(object))
            ids.push_back(id(made).Real());
        return ids;
    }
    // The arguments of the recorded calls of a script.
    static std::vector<std::vector<double>> ArgsOf(const std::string& script) {
        std::vector<std::vector<double>> args;
        for (const ScriptCall& call : CallsOf(script))
            args.push_back(call.args);
        return args;
    }
    // How many copies of the reward the inventory holds.
    int Rewards() const {
        const Value list = sys_inventory(global);
        int count = 0;
        const int32_t size = ds_list_size(maker, maker, list).Int();
        for (int32_t at = 0; at < size; ++at)
            count += ds_list_find_value(maker, maker, list, at) == item_queen(global) ? 1 : 0;
        return count;
    }

    CInstance* maker = nullptr;
    int32_t queenId = -1;
    static inline const std::pair<const char*, RecordedScript> kMusic[] = {
        {"playMusic", vtl_Script_playMusic},
        {"playMusicNoFade", vtl_Script_playMusicNoFade},
        {"fadeMusicExt", vtl_Script_fadeMusicExt}};
};

using Calls = std::vector<std::vector<double>>;

TEST_F(QueenLastForm, SheAppearsUntouchableAndHarmless) {
    Begin();
    MakeQueen();
    CInstance* queen = Queen();
    EXPECT_EQ(ArgsOf("playMusic"), (Calls{{kBoss4}}));
    EXPECT_EQ(cutscene(global).Real(), 0) << "the player acts again";
    EXPECT_EQ(mask_index(queen).Real(), sFinalQueenMask);
    EXPECT_EQ(pattern(queen).Real(), 3);
    EXPECT_EQ(step(queen).Real(), -240);
    for (const Var* full : {&hp, &maxhp, &hp2})
        EXPECT_EQ((*full)(queen).Real(), 240) << full->Name();
    // Her health bar writes the empty text as her name (an unset name would print as
    // "undefined"): the name and its five rim copies.
    ASSERT_TRUE(boss_name(queen).Get().IsString());
    EXPECT_STREQ(boss_name(queen).Get().Text(), "");
    ftDialogue(global) = ftDialogue2; // the font the main controller makes
    WatchBuiltins({"draw_text"});
    Call(vtl_Script_draw_boss_healthbar, queen, queen);
    const std::vector<BuiltinCall> names = CallsTo("draw_text");
    ASSERT_EQ(names.size(), 6u);
    for (const BuiltinCall& name : names)
        EXPECT_EQ(name.texts.at(2), "");
    EXPECT_EQ(dmg(queen).Real(), 0);
    EXPECT_EQ(player_collide(queen).Real(), 0) << "the player's movement does not stop at her";
    EXPECT_EQ(poison_maxresist(queen).Real(), 150);
    EXPECT_EQ(can_ignore_dmg(queen).Real(), 1);
}

// 249 steps: the heart is whole (100 steps), the body not quite; a hit does nothing. On the
// 250th she is whole: hits count and the last theme is asked for on every step from then on.
TEST_F(QueenLastForm, HitsCountOnceSheIsWholeAndTheLastThemePlays) {
    Begin();
    MakeQueen();
    h.Step(249);
    EXPECT_NEAR(alpha(Queen()).Real(), 1, 1e-9);
    EXPECT_NEAR(alpha2(Queen()).Real(), 0.99, 1e-9);
    Strike(Queen(), 5);
    EXPECT_EQ(hp(Queen()).Real(), 240);
    EXPECT_TRUE(CallsOf("playMusicNoFade").empty());

    h.Step();
    EXPECT_EQ(can_ignore_dmg(Queen()).Real(), 0);
    EXPECT_EQ(ArgsOf("playMusicNoFade"), (Calls{{kBoss6}}));
    Strike(Queen(), 5);
    EXPECT_EQ(hp(Queen()).Real(), 235);
    h.Step(2);
    EXPECT_EQ(ArgsOf("playMusicNoFade"), (Calls{{kBoss6}, {kBoss6}, {kBoss6}}));
    EXPECT_NEAR(alpha2(Queen()).Real(), 1, 1e-9) << "the fade stops at 1";
}

// She hangs over the middle of the arena, whose floor's top is at y 224; her body reaches down
// to it. A heroine standing on the floor beside her strikes her with her first swing, from
// either side, and her plain arrow, shot from where she stands, flies into her.
TEST_F(QueenLastForm, ABlowOrAnArrowFromTheArenaFloorReachesHer) {
    struct Case {
        const char* what;
        double at, side; // where the heroine stands on the floor, and her facing
        bool arrow;
    };
    const Case cases[] = {{"a blow from her left", 760, 1, false},
                          {"a blow from her right", 840, -1, false},
                          {"an arrow from across the arena", 660, 1, true},
                          {"an arrow from the other side", 940, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            StartOver();
        }
        ownBoxes = true;
        room.width = 960; // her arena's room: an arrow leaving the room ends
        // Only where the arrow flies is looked at: its drawing is left out.
        std::erase_if(game.objects[static_cast<size_t>(oPlayerProjectile)].events,
                      [](const qfpack::Event& e) { return e.type == 8; });
        Begin(static_cast<int32_t>(c.at), 224);
        MakeQueen();
        h.Step(250);
        ASSERT_EQ(can_ignore_dmg(Queen()).Real(), 0);
        CInstance* her = Of(oPlayer).at(0);
        facing(her) = c.side;
        if (c.arrow) {
            const Value shot =
                instance_create(her, her, c.at + c.side * 8, 224 - 26, oPlayerProjectile);
            facing(shot) = c.side;
            dir(shot) = c.side > 0 ? 0 : 180;
            dmg(shot) = 1;
            spd(shot) = 15;
        } else {
            const Value blow = instance_create(her, her, c.at, 224, oPlayerDamage);
            sprite_index(blow) = sLeafMask1;
            image_speed(blow) = 7.0 / 22;
            dmg(blow) = 1;
        }
        h.Step(12);
        EXPECT_EQ(hp(Queen()).Real(), 239);
    }
}

TEST_F(QueenLastForm, FiveRotatingTrianglesEarlyAndTwoMotesEveryThirtySteps) {
    Begin();
    MakeQueen();
    h.QueueRandom({10, 300}); // the first two motes' places across the floor
    std::vector<int> triangleSteps, moteSteps;
    size_t triangles = 0, motes = 0;
    for (int n = 1; n <= 95; ++n) {
        h.Step();
        for (; triangles < Count(oQueenRotatingTriangle); ++triangles)
            triangleSteps.push_back(n);
        for (; motes < Count(oMosquitoBossParticle); ++motes)
            moteSteps.push_back(n);
    }
    EXPECT_EQ(triangleSteps, (std::vector<int>{1, 11, 21, 31, 41}));
    for (CInstance* triangle : Of(oQueenRotatingTriangle)) {
        EXPECT_EQ(x(triangle).Real(), kQueenX);
        EXPECT_EQ(y(triangle).Real(), kQueenY);
    }
    EXPECT_EQ(moteSteps, (std::vector<int>{1, 1, 31, 31, 61, 61, 91, 91}));
    const std::vector<CInstance*> made = Of(oMosquitoBossParticle);
    EXPECT_EQ(x(made[0]).Real(), 650);
    EXPECT_EQ(x(made[1]).Real(), 940);
    for (CInstance* mote : made) {
        EXPECT_GE(x(mote).Real(), 640);
        EXPECT_LT(x(mote).Real(), 960);
        EXPECT_EQ(y(mote).Real(), 208);
    }
}

// The player stands inside her mask through the fade-in and well into the fight.
TEST_F(QueenLastForm, TouchingHerNeverHurtsThePlayer) {
    Begin(808, 128);
    MakeQueen();
    ASSERT_TRUE(static_cast<bool>(place_meeting(Queen(), Queen(), kQueenX, kQueenY, oPlayer)));
    h.Step(320);
    EXPECT_EQ(player_hp(global).Real(), playerHp);
    EXPECT_EQ(item_drop(Queen()).Real(), 1) << "no hit withdrew the reward";
}

// From her creation: pattern 3 (240 steps of lead-in and 450), 2, 4 and 1 (300, 200 and 300),
// then 3 again. A pattern handing over to a higher number has it run in the same step (at 0,
// where none acts); to a lower one, from the next step.
TEST_F(QueenLastForm, HerPatternsFollowAFixedRound) {
    Begin();
    MakeQueen();
    std::vector<std::pair<int, double>> changes;
    double last = 3;
    for (int n = 1; n <= 1945; ++n) {
        h.Step();
        const double now = pattern(Queen()).Real();
        if (now == last) continue;
        changes.emplace_back(n, now);
        EXPECT_EQ(step(Queen()).Real(), 0) << n;
        last = now;
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, double>>{
                           {690, 2}, {990, 4}, {1190, 1}, {1490, 3}, {1940, 2}}));
}

// Each pattern run from its step 0: the steps at which it makes each object, its length and
// the pattern it names.
TEST_F(QueenLastForm, EachPatternMakesItsAttacksAtItsSteps) {
    Begin();
    MakeQueen();
    h.Step(250);
    using Steps = std::vector<double>;
    const Steps warnings = {120, 130, 140, 150};
    struct Case {
        double pattern;
        std::map<int32_t, Steps> made; // objects left out make none
        double lasts, next;
    };
    const Case cases[] = {
        {1,
         {{oQueenChargeBoss, {2}},
          {chargefx1, warnings},
          {chargefxring, warnings},
          {oQueenBullet, {161, 166, 171, 176}}},
         300,
         3},
        {2,
         {{oQueenChargeBoss, {2}},
          {chargefx1, warnings},
          {chargefxring, warnings},
          {oQueenBullet2, {160}}},
         300,
         4},
        {3, {{oQueenAttack3, {60, 60}}}, 450, 2},
        {4,
         {{chargefx1, {5, 10}}, {chargefxring, {5, 10}}, {oQueen3BallAttack, {45, 45, 45, 45}}},
         200,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        pattern(Queen()) = c.pattern;
        step(Queen()) = 0;
        std::map<int32_t, std::vector<double>> seen;
        for (int32_t object : kPatternMade)
            seen[object] = Ids(object);
        std::map<int32_t, Steps> made;
        int n = 0;
        while (pattern(Queen()) == c.pattern && n < 1000) {
            h.Step();
            ++n;
            for (int32_t object : kPatternMade)
                for (double made_id : Ids(object)) {
                    std::vector<double>& known = seen[object];
                    if (std::find(known.begin(), known.end(), made_id) != known.end()) continue;
                    known.push_back(made_id);
                    made[object].push_back(step(Queen()).Real());
                }
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(n, c.lasts);
        EXPECT_EQ(pattern(Queen()).Real(), c.next);
    }
}

// Where the patterns make things and what they set on them.
TEST_F(QueenLastForm, ThePatternsPlaceAndSetWhatTheyMake) {
    Begin();
    MakeQueen();
    h.Step(250);
    pattern(Queen()) = 4;
    step(Queen()) = 0;
    h.Step(45);
    const std::vector<CInstance*> balls = Of(oQueen3BallAttack);
    ASSERT_EQ(balls.size(), 4u);
    const double want[][3] = {{792, 200, -2}, {808, 200, 2}, {792, 184, -6}, {808, 184, 6}};
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_EQ(xstart(balls[i]).Real(), want[i][0]) << i;
        EXPECT_EQ(ystart(balls[i]).Real(), want[i][1]) << i;
        EXPECT_EQ(hv(balls[i]).Real(), want[i][2]) << i;
    }
    for (CInstance* warning : Of(chargefx1)) {
        EXPECT_EQ(x(warning).Real(), 792);
        EXPECT_EQ(y(warning).Real(), 192);
    }

    pattern(Queen()) = 3;
    step(Queen()) = 59;
    h.Step();
    const std::vector<CInstance*> triangles = Of(oQueenAttack3);
    ASSERT_EQ(triangles.size(), 2u);
    for (size_t i = 0; i < triangles.size(); ++i) {
        const double heading = i == 0 ? 0 : 180;
        EXPECT_EQ(xstart(triangles[i]).Real(), kQueenX);
        EXPECT_EQ(ystart(triangles[i]).Real(), kQueenY + 16);
        EXPECT_EQ(angle(triangles[i]).Real(), heading);
        EXPECT_EQ(direction(triangles[i]).Real(), heading);
        EXPECT_EQ(spd(triangles[i]).Real(), 2);
        EXPECT_EQ(speed(triangles[i]).Real(), 2);
        EXPECT_STREQ(type(triangles[i]).Get().Text(), "explosion");
    }

    pattern(Queen()) = 1;
    step(Queen()) = 1;
    h.Step();
    const std::vector<CInstance*> spawners = Of(oQueenChargeBoss);
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_EQ(x(spawners[0]).Real(), kQueenX + 16);
    EXPECT_EQ(y(spawners[0]).Real(), kQueenY - 16);
}

// A bullet flies at the point 16 pixels above the player as the player stood when it was
// made; a later move changes only the later bullets' aim.
TEST_F(QueenLastForm, BulletsAimWhereThePlayerStoodWhenTheyWereMade) {
    Begin(600, 200);
    MakeQueen();
    h.Step(250);
    CInstance* player = Of(oPlayer)[0];
    pattern(Queen()) = 1;
    step(Queen()) = 160;
    h.Step();
    x(player) = 900;
    y(player) = 300;
    h.Step(5);
    const std::vector<CInstance*> bullets = Of(oQueenBullet);
    ASSERT_EQ(bullets.size(), 2u);
    const double aims[][2] = {{600, 184}, {900, 284}};
    for (size_t i = 0; i < bullets.size(); ++i) {
        const double heading = point_direction(kQueenX, kQueenY, aims[i][0], aims[i][1]).Real();
        EXPECT_EQ(spd(bullets[i]).Real(), 5);
        EXPECT_EQ(xt(bullets[i]).Real(), 0);
        EXPECT_EQ(yt(bullets[i]).Real(), -16);
        EXPECT_NEAR(angle(bullets[i]).Real(), heading, 1e-9) << i;
        EXPECT_NEAR(direction(bullets[i]).Real(), heading, 1e-4) << i;
        EXPECT_NEAR(speed(bullets[i]).Real(), 5, 1e-6) << i;
    }

    pattern(Queen()) = 2;
    step(Queen()) = 159;
    h.Step();
    const std::vector<CInstance*> fast = Of(oQueenBullet2);
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(spd(fast[0]).Real(), 7);
    EXPECT_NEAR(speed(fast[0]).Real(), 7, 1e-6);
    EXPECT_NEAR(angle(fast[0]).Real(), point_direction(kQueenX, kQueenY, 900, 284).Real(), 1e-9);
}

TEST_F(QueenLastForm, WithoutAPlayerTheBulletsAreMadeButNotAimed) {
    Begin(-1);
    MakeQueen();
    h.Step(250);
    for (double p : {1.0, 2.0}) {
        SCOPED_TRACE(p);
        pattern(Queen()) = p;
        step(Queen()) = p == 1 ? 160 : 159;
        h.Step();
        const std::vector<CInstance*> bullets = Of(p == 1 ? oQueenBullet : oQueenBullet2);
        ASSERT_EQ(bullets.size(), 1u);
        EXPECT_EQ(spd(bullets[0]).Real(), p == 1 ? 5 : 7);
        EXPECT_EQ(yt(bullets[0]).Real(), -16);
        EXPECT_EQ(speed(bullets[0]).Real(), 0);
        EXPECT_EQ(angle(bullets[0]).Real(), kUnaimed) << "no aim";
    }
}

// Three fights in one room: the reward withdrawn, the reward given, and the reward already
// owned. Each defeat fades the music, clears every attack, flashes and starts the second
// ending where she hung; a pattern acting at that step still acts once.
TEST_F(QueenLastForm, HerDefeatGivesTheRewardOnlyOnceAndOnlyIfItStood) {
    Begin();
    struct Case {
        const char* what;
        double drop;
        int rewardsAfter;
    };
    const Case cases[] = {
        {"the player was hit: no reward", 0, 0},
        {"a clean fight: the reward", 1, 1},
        {"a clean fight, the reward owned: no second one", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeQueen(c.drop);
        h.Step(250);
        hp(Queen()) = 12;
        h.Step();
        ASSERT_TRUE(QueenExists()) << "12 hit points do not end the fight";
        for (int32_t attack :
             {oQueenMegaBomb, oQueenRotatingTriangle, oQueen3BallAttack, oQueenAttack3,
              oQueenBullet, oQueenBullet2, oQueenChargeFx, oQueenChargeBoss})
            instance_create(maker, maker, 100, 100, attack);
        const size_t fades = CallsOf("fadeMusicExt").size();
        const size_t flashes = Count(oFxFlash), endings = Count(ending02_NPC);
        hp(Queen()) = 11;
        pattern(Queen()) = 2;
        step(Queen()) = 159; // its bullet comes at 160: in the defeat's step
        h.Step();

        EXPECT_FALSE(QueenExists());
        EXPECT_EQ(Rewards(), c.rewardsAfter);
        ASSERT_EQ(CallsOf("fadeMusicExt").size(), fades + 1);
        EXPECT_EQ(CallsOf("fadeMusicExt").back().args, std::vector<double>{1000});
        for (int32_t attack : {oQueenMegaBomb, oQueenRotatingTriangle, oQueen3BallAttack,
                               oQueenAttack3, oQueenBullet, oQueenChargeFx, oQueenChargeBoss})
            EXPECT_EQ(Count(attack), 0u) << attack;
        EXPECT_EQ(Count(oQueenBullet2), 1u) << "made after the clearing";
        ASSERT_EQ(Count(oFxFlash), flashes + 1);
        ASSERT_EQ(Count(ending02_NPC), endings + 1);
        CInstance* ending = Of(ending02_NPC).back();
        EXPECT_EQ(x(ending).Real(), kQueenX);
        EXPECT_EQ(y(ending).Real(), kQueenY);
        for (CInstance* bullet : Of(oQueenBullet2))
            instance_destroy(bullet, bullet);
        h.Step();
    }
}

} // namespace
