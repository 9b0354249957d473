// Prudence, the woman in the cells, Nutmeg, Cotillard, the red skull and the voice test with
// their real events: their start values, Cotillard's raised drawing and poses, the woman's
// silence once the crest fragment is found, Nutmeg's story over two talks in one visit and
// Prudence's meows.
#include "StandingTalkerGame.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class StoryTalkers : public StandingTalkerGame {
  protected:
    void SetUp() override {
        StandingTalkerGame::SetUp();
        for (const char* prefix : {"nutmeg_dia", "prudence_dia", "cotti_dia", "fishgirl_dia"}) {
            for (int n = 1; n <= 20; ++n) {
                const std::string key = prefix + std::string(n < 10 ? "0" : "") + std::to_string(n);
                Sentences()[key] = key;
            }
        }
        Sentences()["sys_dia45"] = "sys_dia45";
        Sentences()["sys_dia12"] = "sys_dia12";
    }
    // The talk sign calls made by `npc` since the record was cleared.
    static size_t SignsOf(CInstance* npc) {
        size_t n = 0;
        for (const ScriptCall& call : CallsOf("TalkSignDraw")) n += call.self == id(npc).Real();
        return n;
    }
};

// What each one starts with: its animation speed and whether a talk turns a cat back.
TEST_F(StoryTalkers, EachStartsWithItsSpeedAndCatRule) {
    struct Case {
        int32_t object;
        double speed, human;
    };
    const Case cases[] = {{oPrudenceNPC, 0.1, 1}, {oFishNPC, 0, 1},  {oNutmegNPC, 0.1, 1},
                          {oCotillardNPC, 0.1, 0}, {oRedSkull, 0.05, 1}, {voicetest_npc, 0, 1}};
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(cases[i].object, 40 + 100 * static_cast<int32_t>(i), kY);
    StartWithPlayer(320, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(c.object)].name);
        ASSERT_EQ(h.Instances(c.object).size(), 1u);
        CInstance* npc = h.Instances(c.object)[0];
        EXPECT_FLOAT_EQ(image_speed(npc).Real(), c.speed);
        EXPECT_EQ(human(npc).Real(), c.human);
        EXPECT_EQ(talking(npc).Real(), 0);
    }
}

// Each one's talk starts its own conversation; the voice test draws no talk sign, the others
// do.
TEST_F(StoryTalkers, EachTalkStartsItsOwnConversation) {
    WatchScript("TalkSignDraw", vtl_Script_TalkSignDraw);
    struct Case {
        int32_t object;
        std::vector<std::string> firstWords;
        bool sign;
    };
    const Case cases[] = {
        {oPrudenceNPC, {"prudence_dia02", "prudence_dia03"}, true},
        {oFishNPC, {"fishgirl_dia01", "fishgirl_dia02"}, true},
        {oNutmegNPC, {"nutmeg_dia01", "nutmeg_dia02"}, true},
        {oCotillardNPC, {"cotti_dia01", "cotti_dia02"}, true},
        {oRedSkull, {"sys_dia45"}, true},
        {voicetest_npc,
         {"SYSTEM VOICE SYSTEM VOICE SYSTEM VOICE SYSTEM VOICE",
          "VOICE MONSTER VOICE MONSTER VOICE MONSTER VOICE MONSTER"},
         false},
    };
    room.width = 1280;
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(cases[i].object, 100 + 200 * static_cast<int32_t>(i), kY);
    StartWithPlayer(640, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(c.object)].name);
        CInstance* npc = h.Instances(c.object).at(0);
        ScriptCalls().clear();
        ASSERT_TRUE(AskToTalk(npc));
        std::vector<std::string> words = QueuedWords();
        if (words.size() > c.firstWords.size()) words.resize(c.firstWords.size());
        EXPECT_EQ(words, c.firstWords);
        EXPECT_EQ(SignsOf(npc), c.sign ? 2u : 0u) << "one per step drawn";
        PlayOut();
    }
}

// Cotillard is drawn 12 pixels above where she stands (her current frame, rounded down),
// then her sign.
TEST_F(StoryTalkers, CotillardIsDrawnTwelvePixelsHigher) {
    CInstance* cot = Meet(oCotillardNPC);
    ASSERT_NE(cot, nullptr);
    image_index(cot) = 2.6;
    image_speed(cot) = 0;
    image_xscale(cot) = -1;
    image_alpha(cot) = 0.5;
    image_blend(cot) = 255;
    WatchBuiltins({"draw_sprite_ext"});
    WatchScript("TalkSignDraw", vtl_Script_TalkSignDraw);
    ScriptCalls().clear();
    Idle();
    std::vector<std::vector<double>> drawn;
    for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
        if (call.args.at(0) == sCotidle) drawn.push_back(call.args);
    EXPECT_EQ(drawn, (std::vector<std::vector<double>>{{sCotidle, 2, kX, kY - 12, -1, 1, 0, 255, 0.5}}));
    EXPECT_EQ(SignsOf(cot), 1u);
}

// Her poses, as her conversation sets them: the head bob holds frame 3 and the eyes frame 7
// (at the pose speed), and the ways back return to idle at the idle speed.
TEST_F(StoryTalkers, CotillardHoldsHerPosesAndReturnsToIdle) {
    CInstance* cot = Meet(oCotillardNPC);
    ASSERT_NE(cot, nullptr);
    struct Case {
        int32_t pose;
        int steps;
        int32_t sprite;
        double frame, speed;
    };
    const Case cases[] = {
        {sCotHeadBob, 2, sCotHeadBob, 0, 0.2},   {sCotHeadBob, 60, sCotHeadBob, 3, 0.2},
        {sCotHeadBobBack, 2, sCotHeadBobBack, 0, 0.2}, {sCotHeadBobBack, 10, sCotidle, 0, 0.1},
        {sCotEyes, 17, sCotEyes, 3, 0.2},        {sCotEyes, 90, sCotEyes, 7, 0.2},
        {sCotEyesBack, 10, sCotidle, 0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game.sprites[static_cast<size_t>(c.pose)].name + " for " + std::to_string(c.steps));
        Call(vtl_Script_setSprite, cot, cot, sCotidle, 0.1);
        Call(vtl_Script_setObjectSprite, manager, manager, oCotillardNPC, c.pose);
        Idle(c.steps);
        EXPECT_EQ(sprite_index(cot).Real(), c.sprite);
        EXPECT_EQ(std::floor(image_index(cot).Real()), c.frame);
        EXPECT_FLOAT_EQ(image_speed(cot).Real(), c.speed);
    }
}

// The woman in the cells: with flag 91 set she shows frame 1, gives no sign and ignores a
// talk; the flag is read every step, so without it she shows frame 0, her sign and talks.
TEST_F(StoryTalkers, TheWomanInTheCellsFallsSilentWithTheFragment) {
    WatchScript("TalkSignDraw", vtl_Script_TalkSignDraw);
    flags[91] = 1;
    CInstance* fish = Meet(oFishNPC);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(image_index(fish).Real(), 1) << "from her create event on";
    struct Case {
        double fragment;
        double frame;
        bool talks;
    };
    for (const Case& c : {Case{1, 1, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.fragment);
        event[91] = c.fragment;
        ScriptCalls().clear();
        EXPECT_EQ(AskToTalk(fish), c.talks);
        EXPECT_EQ(image_index(fish).Real(), c.frame);
        EXPECT_EQ(SignsOf(fish), c.talks ? 2u : 0u);
        EXPECT_EQ(talking(fish).Real(), 0) << "the request is gone by the step's end";
        if (c.talks) {
            PlayOut();
        } else {
            EXPECT_TRUE(Queued().empty());
        }
    }
}

// Two talks with Nutmeg in one visit: the first moves her story from 0 to 1, the second plays
// the long conversation and moves it to 2. She faces a player at her very x to the left.
TEST_F(StoryTalkers, NutmegTellsHerStoryOverTwoTalks) {
    CInstance* nutmeg = Meet(oNutmegNPC);
    ASSERT_NE(nutmeg, nullptr);
    ASSERT_TRUE(AskToTalk(nutmeg));
    EXPECT_EQ(x(player).Real(), x(nutmeg).Real());
    EXPECT_EQ(image_xscale(nutmeg).Real(), -1);
    EXPECT_EQ(QueuedWords(), (std::vector<std::string>{"nutmeg_dia01", "nutmeg_dia02"}));
    PlayOut();
    EXPECT_EQ(event[115].Real(), 1);
    Idle(10);
    ASSERT_TRUE(AskToTalk(nutmeg));
    const std::vector<std::string> words = QueuedWords();
    ASSERT_EQ(words.size(), 10u);
    EXPECT_EQ(words.front(), "nutmeg_dia03");
    EXPECT_EQ(words.back(), "nutmeg_dia12");
    EXPECT_EQ(event[115].Real(), 1) << "written when the dialogue reaches it";
    PlayOut();
    EXPECT_EQ(event[115].Real(), 2);
}

// Each meow entry of Prudence's talk plays the meow once, when the dialogue reaches it: two
// at the first meeting, one afterwards.
TEST_F(StoryTalkers, PrudenceMeowsOncePerEntry) {
    CInstance* prudence = Meet(oPrudenceNPC);
    ASSERT_NE(prudence, nullptr);
    for (const size_t meows : {2u, 1u}) {
        SCOPED_TRACE(meows);
        SoundsPlayed().clear();
        ASSERT_TRUE(AskToTalk(prudence));
        EXPECT_EQ(Played(sndMeow), 0u) << "not while queuing";
        PlayOut();
        EXPECT_EQ(Played(sndMeow), meows);
        EXPECT_EQ(event[150].Real(), 1);
        Idle(5);
    }
}

} // namespace
