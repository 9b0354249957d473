// Paramol's meeting and later talk, and Rodori's words before her fight.
#include "TalkGame.h"

using namespace vtl;

namespace {

const Var rodoriMusic("bgmBoss2");

class ParamolRodori : public TalkGame {
  protected:
    void SetUp() override {
        TalkGame::SetUp();
        NumberedKeys("paramol_dia", 12);
        NumberedKeys("rodori_dia", 7);
    }
    std::string P(const char* key) const { return Line(key, 32); }
};

// The meeting needs no request: two waits of 75 before the first line, the decoy nods and
// then talks without a second decoy, flag 37 is set before the decoy turns back, and the
// NPC's own user events silence the music and end the scene.
TEST_F(ParamolRodori, ParamolsMeetingQueuesItsWholeScene) {
    StartWith(100);
    const std::vector<std::string> got = Talk(vtl_Script_paramol_1, 0);
    std::vector<std::string> want = {Voice(sndDialogVoiceBoy1), Wait(75), Wait(75),
                                     P("paramol_dia01"), Wait(25)};
    Add(want, Swap(sDudoHeadBob));
    Add(want, {Wait(130), Run(fireEvent, {oParamolNPC, 1}), P("paramol_dia02"), Wait(25),
               Run(setObjectSprite, {oPlayerDecoy, sDudoHeadBobBack}), Wait(40),
               Run(setObjectSprite, {oPlayerDecoy, sDudoTalk}), Run(setObjectVisible, {oPlayer, 0}),
               Wait(100), P("paramol_dia03"), Wait(20), P("paramol_dia04"), Wait(45),
               P("paramol_dia05"), Wait(25), P("paramol_dia06"), Wait(15), P("paramol_dia07"),
               Run(setEvent, {37, 1}), Back(), Wait(40), Run(fireEvent, {oParamolNPC, 0})});
    EXPECT_EQ(got, want);
    EXPECT_EQ(dialog(global).Real(), 1);
}

// The later talk by flag 86 once flag 37 is 1; before the meeting (flag 37 at 0, or any
// other value) a request queues nothing, is cleared all the same, and the empty dialogue ends
// at the manager's next step. Without a request nothing happens at all.
TEST_F(ParamolRodori, ParamolsLaterTalkWaitsForTheMeeting) {
    StartWith(100);
    struct Case {
        double met, later;
        std::vector<const char*> lines; // with the waits between them below
        std::vector<double> waits;
    };
    const Case cases[] = {
        {1, 0, {"paramol_dia08", "paramol_dia09", "paramol_dia06", "paramol_dia07"}, {20, 50, 15}},
        {1, 1, {"paramol_dia10", "paramol_dia11", "paramol_dia12"}, {20, 30, 15}},
        {1, 0.5, {"paramol_dia10", "paramol_dia11", "paramol_dia12"}, {20, 30, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        event[37] = c.met;
        event[86] = c.later;
        const std::vector<std::string> got = Talk(vtl_Script_paramol_diag_2);
        std::vector<std::string> want = {Run(playerHop), Voice(sndDialogVoiceBoy1), Wait(75)};
        for (size_t i = 0; i < c.lines.size(); ++i) {
            want.push_back(P(c.lines[i]));
            if (i < c.waits.size()) want.push_back(Wait(c.waits[i]));
        }
        EXPECT_EQ(got, want);
        Forget();
    }

    for (double met : {0.0, 2.0, 0.5}) {
        SCOPED_TRACE(met);
        event[37] = met;
        EXPECT_TRUE(Talk(vtl_Script_paramol_diag_2).empty());
        EXPECT_EQ(talking(speaker).Real(), 0);
        EXPECT_EQ(dialog(global).Real(), 1);
        Idle();
        EXPECT_EQ(dialog(global).Real(), 0);
        Forget();
    }

    event[37] = 1;
    EXPECT_TRUE(Talk(vtl_Script_paramol_diag_2, 0.5).empty());
    EXPECT_EQ(dialog(global).Real(), 0);
}

// Rodori's lines stand at her figure's own position; the boss music held by bgmBoss2 when the
// talk was queued starts right after "rodori_dia03"; her pose changes three times.
TEST_F(ParamolRodori, RodoriSpeaksFromWhereSheStandsAndStartsHerMusic) {
    StartWith(100);
    rodoriMusic(global) = 12;
    const std::vector<std::string> got = Talk(vtl_Script_rodori_talk, 0);
    rodoriMusic(global) = 13;
    const auto R = [this](const char* key) { return Line(key, 0); };
    const auto pose = [this](int32_t sprite) {
        return Run(setObjectSprite, {NPC_Rodori_Intro_Decoy, static_cast<double>(sprite)});
    };
    EXPECT_EQ(got, (std::vector<std::string>{
                       Voice(sndDialogVoiceGirl3), Wait(175), R("rodori_dia02"), Wait(25),
                       R("rodori_dia03"), Run(playMusicNoFade, {12}), pose(sRodoriIntro2), Wait(45),
                       R("rodori_dia04"), Wait(25), R("rodori_dia05"), Wait(25), R("rodori_dia06"),
                       Wait(25), pose(sRodoriIntro3), Wait(55), R("rodori_dia07"),
                       pose(sRodoriIntro4)}));
    EXPECT_EQ(dialog(global).Real(), 1);
}

} // namespace
