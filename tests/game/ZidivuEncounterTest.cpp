// The way into the fight with Zidivu and Verazuva: once it is won the trigger leaves an egg
// prop; otherwise the player passing the trigger's x less 16 starts the intro (camera held,
// cutscene, music faded), Zidivu's figure pops in and talks, her conversation calls in
// Verazuva's figure, and 180 steps later both figures become the bosses. The start input skips
// to the fight at any point of the intro, and only then. The bosses only mark where they were
// made here.
#include "DialogueGame.h"
#include "RoomCodeGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), alarm("alarm"), step("step"),
    seen("seen"), a("a"), cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"),
    bgm("bgm"), bgmBoss7("bgmBoss7"), cat("cat"), sys_bgm_volume("sys_bgm_volume");

constexpr int32_t kTriggerX = 384, kTriggerY = 192;
constexpr double kZidivuX = kTriggerX + 176, kZidivuY = kTriggerY - 8;
constexpr double kVerazuvaX = 360, kVerazuvaY = 56;
constexpr int32_t kStart = 16; // the start binding of the test room's keys
constexpr double kWhite = 16777215;

class ZidivuEncounter : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        for (int32_t object : {oZidivuBoss, oMagBoss, oFxFlash, oPinaEggProp}) {
            game.objects[static_cast<size_t>(object)].events.clear();
            game.objects[static_cast<size_t>(object)].parent = -1;
        }
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            NewGameFlags(won ? std::vector<int32_t>{102} : std::vector<int32_t>{});
            bgm(global) = -1;
            cam_focus(global) = 0; // the camera follows the player, as the controller starts it
            sys_bgm_volume(global) = 10;
            bgmBoss7(global) = sndGeyser; // any sound stands in for the boss music
        };
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& [name, script] : kWatched)
            UnwatchScript(script);
        ScriptCalls().clear();
        DialogueGame::TearDown();
    }

    // The trigger placed as in its room, a floor, and the player at `playerX` on it.
    void BootEncounter(int32_t playerX) {
        Place(oZidivuTrigger, kTriggerX, kTriggerY);
        Place(oSolid, 0, 240);
        room.instances.back().xscale = 40;
        StartWithPlayer(playerX, 239);
        ASSERT_NE(player, nullptr);
        cat(player) = 0;
    }
    CInstance* First(int32_t object) const {
        const std::vector<CInstance*> all = h.Instances(object);
        return all.empty() ? nullptr : all[0];
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    // The player walks past the line; steps until the trigger has counted to `count`.
    void IntroTo(double count) {
        x(player) = kTriggerX - 15;
        CInstance* trigger = First(oZidivuTrigger);
        ASSERT_NE(trigger, nullptr);
        for (int n = 0; n < 1000 && step(trigger).Real() < count; ++n)
            h.Step();
        ASSERT_DOUBLE_EQ(step(trigger).Real(), count);
    }
    // Plays Zidivu's conversation (confirm every other step) until Verazuva's figure is there.
    void TalkUntilVerazuva() {
        for (int n = 0; n < 3000 && Count(oVerazuvaIntroDecoy) == 0; ++n) {
            if (n % 2 == 0)
                Tap(kConfirm);
            else
                Idle();
        }
        ASSERT_EQ(Count(oVerazuvaIntroDecoy), 1u);
    }
    // One step with the start input pressed in it, then one with it let go.
    void PressStart() {
        h.KeyDown(kStart);
        h.Step();
        h.KeyUp(kStart);
        h.Step();
    }
    // Exactly one of each boss, Zidivu at (zx, zy), Verazuva at her point; no figure left.
    void ExpectTheFight(double zx, double zy) {
        EXPECT_EQ(Count(oZidivuIntroDecoy), 0u);
        EXPECT_EQ(Count(oVerazuvaIntroDecoy), 0u);
        const std::vector<CInstance*> zidivu = h.Instances(oZidivuBoss);
        ASSERT_EQ(zidivu.size(), 1u);
        EXPECT_DOUBLE_EQ(x(zidivu[0]).Real(), zx);
        EXPECT_DOUBLE_EQ(y(zidivu[0]).Real(), zy);
        const std::vector<CInstance*> verazuva = h.Instances(oMagBoss);
        ASSERT_EQ(verazuva.size(), 1u);
        EXPECT_DOUBLE_EQ(x(verazuva[0]).Real(), kVerazuvaX);
        EXPECT_DOUBLE_EQ(y(verazuva[0]).Real(), kVerazuvaY);
        const std::vector<ScriptCall> music = CallsOf("playMusic");
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].args, (std::vector<double>{static_cast<double>(sndGeyser)}));
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    }

    bool won = false;

    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"zidivu_intro_npc", vtl_Script_zidivu_intro_npc},
        {"fadeMusic", vtl_Script_fadeMusic},
        {"transformBackToHuman", vtl_Script_transformBackToHuman},
        {"playMusic", vtl_Script_playMusic},
        {"dialogTerminate", vtl_Script_dialogTerminate},
    };
};

// Once the fight has been won the trigger becomes an egg prop where it stands, and the player
// walking through the arena starts nothing.
TEST_F(ZidivuEncounter, OnceWonTheTriggerLeavesAnEggPropAndNothingStarts) {
    won = true;
    BootEncounter(300);
    EXPECT_EQ(Count(oZidivuTrigger), 0u);
    const std::vector<CInstance*> eggs = h.Instances(oPinaEggProp);
    ASSERT_EQ(eggs.size(), 1u);
    EXPECT_DOUBLE_EQ(x(eggs[0]).Real(), kTriggerX);
    EXPECT_DOUBLE_EQ(y(eggs[0]).Real(), kTriggerY);
    x(player) = 500;
    h.Step(60);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(Count(oZidivuIntroDecoy), 0u);
    EXPECT_TRUE(CallsOf("fadeMusic").empty());
}

// The whole intro: nothing until the player's x passes 368; then the camera holds at 320, the
// cutscene runs, the player leaves cat form and the music fades; at the trigger's step 45
// Zidivu's figure pops in 176 right of and 8 above the trigger and talks; her conversation's
// end calls in Verazuva's figure at (360, 56), and 180 steps later the boss music starts, the
// cutscene ends and both figures are the bosses where they stood. The trigger stays, and a
// later cutscene's start input makes no second pair.
TEST_F(ZidivuEncounter, TheIntroRunsFromThePlayersArrivalToBothBosses) {
    BootEncounter(300);
    CInstance* trigger = First(oZidivuTrigger);
    ASSERT_NE(trigger, nullptr);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 0);
    EXPECT_DOUBLE_EQ(seen(trigger).Real(), 0);
    x(player) = kTriggerX - 16;
    h.Step(5);
    EXPECT_DOUBLE_EQ(seen(trigger).Real(), 0);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);

    x(player) = kTriggerX - 15;
    h.Step();
    EXPECT_DOUBLE_EQ(seen(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 320);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(CallsOf("transformBackToHuman").size(), 1u);
    EXPECT_EQ(CallsOf("fadeMusic").size(), 1u);
    x(player) = 100; // the count goes on wherever the player is

    h.Step(43);
    EXPECT_EQ(Count(oZidivuIntroDecoy), 0u);
    SoundsPlayed().clear();
    h.Step();
    ASSERT_DOUBLE_EQ(step(trigger).Real(), 45);
    CInstance* zidivu = First(oZidivuIntroDecoy);
    ASSERT_NE(zidivu, nullptr);
    EXPECT_DOUBLE_EQ(a(trigger).Real(), id(zidivu).Real());
    EXPECT_DOUBLE_EQ(x(zidivu).Real(), kZidivuX);
    EXPECT_DOUBLE_EQ(y(zidivu).Real(), kZidivuY);
    EXPECT_EQ(sprite_index(zidivu).Int(), sZidivuIdle);
    EXPECT_FLOAT_EQ(static_cast<float>(image_speed(zidivu).Real()), 0.1f);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{static_cast<double>(sndQuickWarp)}));
    const std::vector<ScriptCall> talks = CallsOf("zidivu_intro_npc");
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0].self, id(zidivu).Real());
    EXPECT_DOUBLE_EQ(dialog(global).Real(), 1);
    EXPECT_TRUE(CallsOf("fadeMusic").size() == 1u && CallsOf("playMusic").empty());

    SoundsPlayed().clear();
    TalkUntilVerazuva();
    CInstance* verazuva = First(oVerazuvaIntroDecoy);
    EXPECT_DOUBLE_EQ(a(zidivu).Real(), id(verazuva).Real());
    EXPECT_DOUBLE_EQ(x(verazuva).Real(), kVerazuvaX);
    EXPECT_DOUBLE_EQ(y(verazuva).Real(), kVerazuvaY);
    EXPECT_EQ(sprite_index(verazuva).Int(), sMagIdle);
    EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndQuickWarp), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(Count(oZidivuIntroDecoy), 1u);

    // The figures are moved a little: the bosses take the places they stand at.
    x(zidivu) = kZidivuX + 4;
    const double left = alarm(verazuva)[0].Real();
    EXPECT_GT(left, 170);
    EXPECT_LE(left, 180);
    h.Step(static_cast<int>(left) - 1);
    EXPECT_EQ(Count(oZidivuBoss), 0u);
    EXPECT_TRUE(CallsOf("playMusic").empty());
    h.Step();
    ExpectTheFight(kZidivuX + 4, kZidivuY);
    EXPECT_EQ(Count(oFxFlash), 0u);
    EXPECT_EQ(Count(oZidivuTrigger), 1u);
    EXPECT_TRUE(CallsOf("dialogTerminate").empty());

    // A later cutscene in the room: the start input finds no intro to skip.
    cutscene(global) = 1;
    PressStart();
    EXPECT_EQ(Count(oZidivuBoss), 1u);
    EXPECT_EQ(Count(oMagBoss), 1u);
    EXPECT_EQ(Count(oFxFlash), 0u);
    EXPECT_EQ(Count(oZidivuTrigger), 1u);
    EXPECT_TRUE(CallsOf("dialogTerminate").empty());
}

// Verazuva's figure comes 180 steps before the fight: her alarm is set at her making.
TEST_F(ZidivuEncounter, VerazuvasFigureEndsTheIntro180StepsAfterSheAppears) {
    BootEncounter(300);
    IntroTo(45);
    CInstance* zidivu = First(oZidivuIntroDecoy);
    ASSERT_NE(zidivu, nullptr);
    Call(vtl_Script_fireEvent, zidivu, zidivu, oZidivuIntroDecoy, 0);
    CInstance* verazuva = First(oVerazuvaIntroDecoy);
    ASSERT_NE(verazuva, nullptr);
    EXPECT_DOUBLE_EQ(alarm(verazuva)[0].Real(), 180);
    h.Step(179);
    EXPECT_EQ(Count(oMagBoss), 0u);
    h.Step();
    ExpectTheFight(kZidivuX, kZidivuY);
}

// The figures pop in from nothing, narrow and ten times too tall, and settle at full size
// within 8 steps; a scale swung below 0 is 0 again by the end of the step. Verazuva's figure
// is drawn mirrored.
TEST_F(ZidivuEncounter, TheFiguresPopInAndNeverShowANegativeScale) {
    BootEncounter(300);
    IntroTo(45);
    CInstance* zidivu = First(oZidivuIntroDecoy);
    ASSERT_NE(zidivu, nullptr);
    Call(vtl_Script_fireEvent, zidivu, zidivu, oZidivuIntroDecoy, 0);
    CInstance* verazuva = First(oVerazuvaIntroDecoy);
    ASSERT_NE(verazuva, nullptr);
    EXPECT_DOUBLE_EQ(image_xscale(verazuva).Real(), 0);
    EXPECT_DOUBLE_EQ(image_yscale(verazuva).Real(), 0);
    std::vector<double> heights;
    for (int s = 1; s <= 8; ++s) {
        h.Step();
        heights.push_back(image_yscale(verazuva).Real());
        for (CInstance* figure : {zidivu, verazuva}) {
            EXPECT_GE(image_xscale(figure).Real(), 0) << s;
            EXPECT_GE(image_yscale(figure).Real(), 0) << s;
        }
    }
    EXPECT_GT(heights.front(), 5) << "ten times too tall at first";
    h.Step(2);
    for (CInstance* figure : {zidivu, verazuva}) {
        EXPECT_DOUBLE_EQ(image_xscale(figure).Real(), 1);
        EXPECT_DOUBLE_EQ(image_yscale(figure).Real(), 1);
    }
    for (CInstance* figure : {zidivu, verazuva}) {
        image_xscale(figure) = -0.25;
        image_yscale(figure) = -3;
    }
    RecordDraws();
    h.Step();
    for (CInstance* figure : {zidivu, verazuva}) {
        EXPECT_DOUBLE_EQ(image_xscale(figure).Real(), 0);
        EXPECT_DOUBLE_EQ(image_yscale(figure).Real(), 0);
    }
    image_xscale(verazuva) = 0.75;
    image_yscale(verazuva) = 1;
    DrawCalls().clear();
    h.Step();
    std::vector<DrawCall> draws;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(verazuva).Real())
            draws.push_back(call);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], sMagIdle);
    EXPECT_DOUBLE_EQ(draws[0].args[2], kVerazuvaX);
    EXPECT_DOUBLE_EQ(draws[0].args[3], kVerazuvaY);
    EXPECT_DOUBLE_EQ(draws[0].args[4], -0.75);
    EXPECT_DOUBLE_EQ(draws[0].args[5], 1);
    EXPECT_DOUBLE_EQ(draws[0].args[6], 0);
    EXPECT_DOUBLE_EQ(draws[0].args[7], kWhite);
    EXPECT_DOUBLE_EQ(draws[0].args[8], 1);
}

// The skip: from the trigger's second step until the fight, the start input ends the
// conversation, starts the boss music, ends the cutscene, removes the figures, puts Zidivu
// 176 right of and 8 above the trigger and Verazuva at (360, 56), flashes at the trigger and
// removes it. Before the intro, and in the intro's first step, it does nothing.
struct Skip {
    const char* name;
    double at;         // the trigger's count when start is pressed (0: before the intro)
    bool withVerazuva; // Verazuva's figure called in first
    bool skips;
};

class ZidivuSkip : public ZidivuEncounter, public ::testing::WithParamInterface<Skip> {};

TEST_P(ZidivuSkip, StartSkipsToTheFightOnlyDuringTheIntro) {
    const Skip& c = GetParam();
    BootEncounter(300);
    CInstance* trigger = First(oZidivuTrigger);
    ASSERT_NE(trigger, nullptr);
    if (c.at >= 2) IntroTo(c.at - 1);
    if (c.withVerazuva) {
        IntroTo(45);
        CInstance* zidivu = First(oZidivuIntroDecoy);
        ASSERT_NE(zidivu, nullptr);
        x(zidivu) = kZidivuX + 4; // the boss takes the trigger's point, not the figure's
        Call(vtl_Script_fireEvent, zidivu, zidivu, oZidivuIntroDecoy, 0);
        h.Step(100);
    }
    if (c.at == 1) x(player) = kTriggerX - 15; // start in the step the count reaches 1
    ScriptCalls().clear();
    PressStart();
    if (!c.skips) {
        EXPECT_EQ(Count(oZidivuTrigger), 1u);
        EXPECT_EQ(Count(oZidivuBoss), 0u);
        EXPECT_EQ(Count(oMagBoss), 0u);
        EXPECT_EQ(Count(oFxFlash), 0u);
        EXPECT_TRUE(CallsOf("dialogTerminate").empty());
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), c.at == 1 ? 1 : 0);
        return;
    }
    EXPECT_EQ(Count(oZidivuTrigger), 0u);
    EXPECT_EQ(CallsOf("dialogTerminate").size(), 1u);
    EXPECT_DOUBLE_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(Count(oDialog), 0u);
    ExpectTheFight(kZidivuX, kZidivuY);
    const std::vector<CInstance*> flashes = h.Instances(oFxFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_DOUBLE_EQ(x(flashes[0]).Real(), kTriggerX);
    EXPECT_DOUBLE_EQ(y(flashes[0]).Real(), kTriggerY);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1); // the camera stays on the arena
    h.Step(200);
    EXPECT_EQ(Count(oZidivuBoss), 1u);
    EXPECT_EQ(Count(oMagBoss), 1u);
    EXPECT_EQ(Count(oZidivuIntroDecoy), 0u);
}

const Skip kSkips[] = {
    {"BeforeTheIntro", 0, false, false},   {"InItsFirstStep", 1, false, false},
    {"InItsSecondStep", 2, false, true},   {"BeforeZidivuAppears", 30, false, true},
    {"WhileZidivuTalks", 80, false, true}, {"AfterVerazuvaAppears", 0, true, true},
};

INSTANTIATE_TEST_SUITE_P(Moments, ZidivuSkip, ::testing::ValuesIn(kSkips),
                         [](const ::testing::TestParamInfo<Skip>& info) {
                             return std::string(info.param.name);
                         });

class ZidivuArena : public RoomCodeGame {};

// The arena places the trigger at (384, 192); once the fight is won an egg prop stands there
// from the room's start instead.
TEST_F(ZidivuArena, TheArenaPlacesTheTriggerOrOnceWonAnEggProp) {
    for (const double flag : {0.0, 1.0}) {
        SCOPED_TRACE(flag);
        StartOver();
        Start();
        event[102] = flag;
        Enter(rmPaint14);
        const std::vector<CInstance*> placed =
            h.Instances(flag == 1 ? oPinaEggProp : oZidivuTrigger);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_DOUBLE_EQ(x(placed[0]).Real(), kTriggerX);
        EXPECT_DOUBLE_EQ(y(placed[0]).Real(), kTriggerY);
        EXPECT_EQ(h.Instances(flag == 1 ? oZidivuTrigger : oPinaEggProp).size(), 0u);
    }
}

} // namespace
