// The endings' narrations and the new-game-plus offer: what each queues, in order, with the
// narrator's lines at the top of the view wherever the speaker stands, the reward of the
// third difficulty, and the answer script's two branches joined to the running queue.
#include "DialogueGame.h"
#include "QueuedEntries.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), view_xview("view_xview"), view_yview("view_yview");

class EndingTalks : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        Sentences() = {{"ending_dia01", "It is over"},    {"ending_dia02", "For now"},
                       {"ending_dia03", "The bells ring"}, {"ending_dia04", "The town sleeps"},
                       {"ending_dia05", "The moon sets"},  {"ending_dia06", "She walks on"},
                       {"newgameplus_dia01", "Well done"},  {"newgameplus_dia02", "Once more?"},
                       {"newgameplus_dia03", "Farewell"},   {"sys_dia56", "Insane unlocked"}};
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
        };
        narrator = AddObject("oNarratorTest", nullptr);
    }

    // A speaker far from the view's top centre, with the view moved to (40, 100).
    void StartNarration() {
        Start();
        speaker = h.Find(instance_create(manager, manager, 500, 400, narrator).Int());
        view_xview(speaker)[0] = 40;
        view_yview(speaker)[0] = 100;
    }
    std::vector<std::string> Queue(ScriptFunction script) {
        Call(script, speaker, speaker);
        return queued::Entries(game, manager);
    }
    void Forget() {
        Call(vtl_Script_dialogTerminate, manager, manager);
        h.Step();
    }

    std::string Run(int32_t script, const std::vector<double>& args = {}) const {
        return queued::Run(game, script, args);
    }
    std::string System() const { return queued::Voice(game, sndDialogVoiceSystem); }
    std::string Said(const std::string& words) const {
        return queued::Line(words, 200, 132, id(speaker).Real());
    }
    std::string Asked(const std::string& words) const {
        return queued::Question(words, 200, 132, id(speaker).Real());
    }
    static std::string Wait(double steps) { return queued::Wait(steps); }
    double Speaker() const { return id(speaker).Real(); }

    int32_t narrator = -1;
    CInstance* speaker = nullptr;
};

// The first ending: the reward only on difficulty 3 (within the comparison's 1e-10), and the
// ending's display switched twice before it stops the game.
TEST_F(EndingTalks, TheFirstEndingRewardsTheThirdDifficultyOnly) {
    StartNarration();
    struct Case {
        double difficulty;
        bool reward;
    };
    const Case cases[] = {{3, true}, {3 + 1e-11, true}, {2, false}, {4, false}, {3 + 1e-6, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        event[99] = c.difficulty;
        std::vector<std::string> want = {System(), Wait(120), Said("It is over"), Wait(25),
                                         Said("For now"), Wait(25)};
        if (c.reward) {
            want.push_back(Run(insaneModeUnlocker));
            want.push_back(Said("Insane unlocked"));
        }
        for (const std::string& more : {Run(fireEvent, {Speaker(), 1}), Wait(300),
                                        Run(fireEvent, {Speaker(), 1}), Wait(60),
                                        Run(fireEvent, {Speaker(), 0})})
            want.push_back(more);
        EXPECT_EQ(Queue(vtl_Script_ending1_text), want);
        EXPECT_EQ(dialog(global).Real(), 1);
        EXPECT_EQ(event[99].Real(), c.difficulty) << "nothing acts before the dialogue gets there";
        Forget();
    }
}

TEST_F(EndingTalks, TheSecondEndingNarratesFourLinesAndGoesOnWithoutAReward) {
    StartNarration();
    for (double difficulty : {3.0, 1.0}) {
        SCOPED_TRACE(difficulty);
        event[99] = difficulty;
        EXPECT_EQ(Queue(vtl_Script_ending2_text),
                  (std::vector<std::string>{System(), Wait(120), Said("The bells ring"), Wait(25),
                                            Said("The town sleeps"), Wait(25), Said("The moon sets"),
                                            Wait(25), Said("She walks on"), Wait(60),
                                            Run(fireEvent, {Speaker(), 0})}));
        EXPECT_EQ(dialog(global).Real(), 1);
        Forget();
    }
}

TEST_F(EndingTalks, TheOfferAsksAfterTheRewardAndHandsTheAnswerOn) {
    StartNarration();
    for (double difficulty : {3.0, 2.0}) {
        SCOPED_TRACE(difficulty);
        event[99] = difficulty;
        std::vector<std::string> want = {System(), Wait(100)};
        if (difficulty == 3) {
            want.push_back(Run(insaneModeUnlocker));
            want.push_back(Said("Insane unlocked"));
        }
        for (const std::string& more : {Wait(20), Said("Well done"), Wait(25), Asked("Once more?"),
                                        Wait(25), Run(questionNGPLUS, {Speaker()})})
            want.push_back(more);
        EXPECT_EQ(Queue(vtl_Script_ngplus_text), want);
        // The question is the one asking line.
        int asking = 0;
        for (CInstance* entry : h.Instances(oDialog)) {
            if (question(entry).Real() != 1) continue;
            ++asking;
            EXPECT_STREQ(text(entry).Get().Text(), "Once more?");
        }
        EXPECT_EQ(asking, 1);
        Forget();
    }
}

// The answer joins the queue as the asker, at the top of the view, without a new begin: the
// first answer only changes the voice before the offer's user event 0; the second says
// farewell before its user event 1. Nothing for an asker that is gone.
TEST_F(EndingTalks, TheAnswerJoinsTheRunningQueue) {
    StartNarration();
    struct Case {
        double answer;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {0, {Wait(25), System(), Wait(25), Run(fireEvent, {ngplus_NPC, 0})}},
        {1, {Wait(25), Said("Farewell"), Wait(65), Run(fireEvent, {ngplus_NPC, 1})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        sys_dialog_answer(global) = c.answer;
        Call(vtl_Script_questionNGPLUS, manager, manager, id(speaker).Get());
        EXPECT_EQ(queued::Entries(game, manager), c.want);
        EXPECT_EQ(dialog(global).Real(), 0) << "joins a conversation; begins none";
        Forget();
    }
    CInstance* gone = h.Find(instance_create(manager, manager, 0, 0, narrator).Int());
    const Value goneId = id(gone);
    instance_destroy(gone, gone);
    h.Step();
    Call(vtl_Script_questionNGPLUS, manager, manager, goneId);
    Call(vtl_Script_questionNGPLUS, manager, manager, -4);
    EXPECT_TRUE(queued::Entries(game, manager).empty());
}

} // namespace
