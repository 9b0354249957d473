// Merlot and Mallory in the paint gallery: Merlot's three lines to himself while the player
// is away, and the meeting that cuts them off and lets both talk.
#include "DialogueGame.h"
#include "LocalBoxes.h"
#include "ScriptRecorder.h"

#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), roll("roll"), step("step"), dudo_near("dudo_near"),
    image_speed("image_speed"), ftGame("ftGame");

constexpr int32_t kMerlotX = 112, kMalloryX = 144, kPairY = 132;

class MerlotMallory : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        WatchScript("merlot_1", vtl_Script_merlot_1);
        WatchScript("mallory_1", vtl_Script_mallory_1);
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            ftGame(global) = ftDialogue2;
        };
        for (int n = 1; n <= 7; ++n) {
            Sentences()["merlot_dia0" + std::to_string(n)] = "merlot_dia0" + std::to_string(n);
            Sentences()["mallory_dia0" + std::to_string(n)] = "mallory_dia0" + std::to_string(n);
        }
    }

    // Boots the pair at their places with the player at (playerX, playerY).
    void Open(int32_t playerX, int32_t playerY = kPairY) {
        Place(oMerlotNPC, kMerlotX, kPairY);
        Place(oMalloryNPC, kMalloryX, kPairY);
        StartWithPlayer(playerX, playerY);
        grounded(player) = 0;
        roll(player) = 0;
        merlot = h.Instances(oMerlotNPC).at(0);
        mallory = h.Instances(oMalloryNPC).at(0);
    }
    // Idles until Merlot's counter reads `count` (at most 700 steps), noting his lines with
    // the count at which each appeared.
    void IdleUntil(double count) {
        for (int i = 0; i < 700 && step(merlot).Real() < count; ++i) {
            Idle();
            for (const LocalBox& box : watch.Look(h)) said.push_back({step(merlot).Real(), box});
        }
    }
    size_t NearMessages() const {
        size_t n = 0;
        for (size_t at = h.DebugText().find("DUDO NEAR"); at != std::string::npos;
             at = h.DebugText().find("DUDO NEAR", at + 1))
            ++n;
        return n;
    }
    // Whether a box with these words exists (queued or showing).
    bool Queued(const std::string& words) const {
        for (CInstance* entry : h.Instances(oDialog)) {
            const Value said = text(entry).Get();
            if (said.IsString() && words == said.Text()) return true;
        }
        return false;
    }
    // Up beside `whom`; whether its conversation began.
    bool AskToTalk(CInstance* whom) {
        x(player) = x(whom).Real() + 16;
        y(player) = kPairY + 20;
        Press({kUp});
        return dialog(global) == 1;
    }

    CInstance* merlot = nullptr;
    CInstance* mallory = nullptr;
    LocalBoxWatch watch;
    std::vector<std::pair<double, LocalBox>> said;
};

// Alone, his lines come under him at counts 100, 301 and 501, each counting down 200; nobody
// answers a talk request then (nobody is there to ask).
TEST_F(MerlotMallory, AloneMerlotSaysHisThreeLinesAtFixedSteps) {
    Open(600, 400);
    IdleUntil(600);
    ASSERT_EQ(said.size(), 3u);
    const std::pair<double, const char*> want[] = {
        {100, "merlot_dia05"}, {301, "merlot_dia06"}, {501, "merlot_dia07"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].second);
        EXPECT_EQ(said[i].first, want[i].first);
        EXPECT_EQ(said[i].second.text, want[i].second);
        EXPECT_EQ(said[i].second.diffX, 0);
        EXPECT_EQ(said[i].second.diffY, 32);
        EXPECT_EQ(said[i].second.timer, 200);
        EXPECT_EQ(said[i].second.speaker, id(merlot).Real());
    }
    EXPECT_EQ(dudo_near(merlot).Real(), 0);
    EXPECT_EQ(NearMessages(), 0u);
    EXPECT_TRUE(CallsOf("merlot_1").empty()) << "no talk while alone";
    EXPECT_TRUE(CallsOf("mallory_1").empty());
}

// Another box open at count 100 takes that line's place; the later lines end it first.
TEST_F(MerlotMallory, TheFirstLineGivesWayToAnOpenBoxTheLaterOnesEndIt) {
    Open(600, 400);
    IdleUntil(90);
    const Value other = Line("someone else");
    IdleUntil(300);
    EXPECT_TRUE(said.empty());
    ASSERT_TRUE(Exists(other));
    IdleUntil(301);
    EXPECT_FALSE(Exists(other)) << "ended by the second line";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].second.text, "merlot_dia06");
}

struct MeetingCase {
    const char* name;
    double playerX, playerY;
    double arriveAt; // Merlot's count when the player arrives
};

class MerlotMalloryMeeting : public MerlotMallory,
                             public ::testing::WithParamInterface<MeetingCase> {};

// The first step with the player nearer than 100 to either of them: "DUDO NEAR" once, the
// running line cut off, no more lines, the counter stopped, and both answer talk requests.
// A counter that stopped on the step of a line does not show that line again, nor end the
// talks that follow.
TEST_P(MerlotMalloryMeeting, ThePlayerComingNearEitherStopsTheLinesAndOpensTheTalks) {
    const MeetingCase& c = GetParam();
    Open(600, 400);
    IdleUntil(c.arriveAt);
    const size_t before = said.size();
    x(player) = c.playerX;
    y(player) = c.playerY;
    Idle();
    EXPECT_EQ(dudo_near(merlot).Real(), 1);
    EXPECT_EQ(NearMessages(), 1u);
    EXPECT_TRUE(h.Instances(oDialog).empty()) << "the running line is cut off";
    const double stopped = step(merlot).Real();
    for (int i = 0; i < 600; ++i) {
        Idle();
        ASSERT_TRUE(watch.Look(h).empty()) << "no line after the meeting";
    }
    EXPECT_EQ(step(merlot).Real(), stopped);
    EXPECT_EQ(said.size(), before);
    EXPECT_EQ(NearMessages(), 1u) << "printed once";

    ASSERT_TRUE(AskToTalk(merlot));
    EXPECT_TRUE(Queued("merlot_dia01"));
    // The talk plays on: nothing of Merlot's own ends it.
    Idle(120);
    EXPECT_EQ(dialog(global).Real(), 1);
    Call(vtl_Script_dialogTerminate, manager, manager);
    Idle(2);
    ASSERT_TRUE(AskToTalk(mallory));
    EXPECT_TRUE(Queued("mallory_dia01"));
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, MerlotMalloryMeeting,
    ::testing::Values(MeetingCase{"NearMerlotDuringHisFirstLine", kMerlotX - 99, kPairY, 120},
                      MeetingCase{"NearMalloryOnlyDuringHisSecondLine", kMalloryX + 90, kPairY, 310},
                      MeetingCase{"StraightBelowMerlot", kMerlotX, kPairY + 99.5, 40},
                      MeetingCase{"TheStepAfterHisSecondLine", kMerlotX, kPairY + 50, 301},
                      MeetingCase{"TheStepAfterHisFirstLine", kMalloryX, kPairY + 50, 100}),
    [](const ::testing::TestParamInfo<MeetingCase>& info) { return std::string(info.param.name); });

// Within 100 from the first step: the pair has met before any line could come.
TEST_F(MerlotMallory, APlayerNearFromTheStartNeverSeesALine) {
    Open(kMalloryX + 40, kPairY);
    IdleUntil(1);
    for (int i = 0; i < 600; ++i) {
        Idle();
        ASSERT_TRUE(watch.Look(h).empty());
    }
    EXPECT_EQ(dudo_near(merlot).Real(), 1);
    EXPECT_EQ(step(merlot).Real(), 0) << "the counter never ran";
    EXPECT_EQ(NearMessages(), 1u);
}

// Exactly 100 away is not near.
TEST_F(MerlotMallory, ExactlyAHundredAwayIsNotNear) {
    Open(kMerlotX - 100, kPairY);
    Idle(5);
    EXPECT_EQ(dudo_near(merlot).Real(), 0);
    x(player) = kMalloryX + 100;
    Idle(5);
    EXPECT_EQ(dudo_near(merlot).Real(), 0);
    x(player) = kMalloryX + 99.999;
    Idle();
    EXPECT_EQ(dudo_near(merlot).Real(), 1);
}

// Without Merlot in the room Mallory has no pair to meet: she stays silent and nothing fails.
TEST_F(MerlotMallory, MalloryAloneStaysSilent) {
    Place(oMalloryNPC, kMalloryX, kPairY);
    StartWithPlayer(kMalloryX + 16, kPairY + 20);
    grounded(player) = 0;
    mallory = h.Instances(oMalloryNPC).at(0);
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_TRUE(CallsOf("mallory_1").empty());
}

// Their start: Merlot idles at 0.1, Mallory at 0.085. After each pass of Merlot's idle
// animation a roll of one in ten plays his second idle once at 0.15; its end returns to the
// first at 0.1.
TEST_F(MerlotMallory, MerlotSometimesPlaysHisSecondIdle) {
    Open(600, 400);
    EXPECT_EQ(sprite_index(merlot).Real(), sMerlot);
    EXPECT_FLOAT_EQ(image_speed(merlot).Real(), 0.1);
    EXPECT_EQ(sprite_index(mallory).Real(), sMallory);
    EXPECT_FLOAT_EQ(image_speed(mallory).Real(), 0.085);
    struct Case {
        int32_t from;
        double draw; // what random(10) gives, or -1: no roll
        int32_t to;
        double speed;
    };
    const Case cases[] = {
        {sMerlot, 0.5, sMerlot2, 0.15},  // ceil 1
        {sMerlot, 1, sMerlot2, 0.15},    // ceil 1
        {sMerlot, 1.01, sMerlot, 0.1},   // ceil 2
        {sMerlot, 0, sMerlot, 0.1},      // ceil 0
        {sMerlot, 9.9, sMerlot, 0.1},
        {sMerlot2, -1, sMerlot, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.draw));
        Call(vtl_Script_setSprite, merlot, merlot, c.from, c.from == sMerlot ? 0.1 : 0.15);
        if (c.draw >= 0) h.QueueRandom({c.draw});
        image_index(merlot) = sprite_get_number(c.from).Real() - 0.01;
        Idle();
        EXPECT_EQ(sprite_index(merlot).Real(), c.to);
        EXPECT_FLOAT_EQ(image_speed(merlot).Real(), c.speed);
        EXPECT_LT(image_index(merlot).Real(), 1) << "it starts over";
    }
}

} // namespace
