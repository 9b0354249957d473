// Conversations played by the dialogue manager: the reveal of a line, confirm and cancel,
// questions and their answer, timed lines, waits, local boxes and the hand-back between
// entries.
#include "DialogueGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id");

class DialogBox : public DialogueGame {};

TEST_F(DialogBox, TwoLinesAndAQuestionPlayInTurnAndOnlyTheLastLineCloses) {
    Start();
    const Value first = Line("Hello");
    const Value second = Line("Hi");
    const Value asks = Line("Well?", true);
    EXPECT_EQ(sys_dialog_first(global).Real(), index(first).Real());
    EXPECT_EQ(sys_dialog_last(global).Real(), index(asks).Real());
    Begin();

    // The manager starts the first line in its next step, with the opening sound; the line
    // runs in that step too. At speed 30 the first letter shows in the third running step
    // and one more every second step.
    Idle();
    EXPECT_EQ(active(first).Real(), 1);
    EXPECT_EQ(active(second).Real(), 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndDialogOpen});
    EXPECT_EQ(sys_dialog_next(global).Real(), 0);
    EXPECT_EQ(Shown(first), "");
    Idle();
    EXPECT_EQ(Shown(first), "");
    Idle();
    EXPECT_EQ(Shown(first), "H");
    Idle();
    EXPECT_EQ(Shown(first), "H");
    Idle();
    EXPECT_EQ(Shown(first), "He");

    // Confirm during the reveal shows the whole text and does not close; a second confirm
    // closes without the closing sound (it is not the last line).
    Tap(kConfirm);
    EXPECT_EQ(Shown(first), "Hello");
    EXPECT_EQ(active(first).Real(), 1);
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(active(first).Real(), 2);
    EXPECT_EQ(sys_dialog_next(global).Real(), 0);
    // It hands back in the next step and starts fading; the manager starts the next line in
    // the step after.
    Idle();
    EXPECT_EQ(active(first).Real(), 3);
    EXPECT_EQ(sys_dialog_next(global).Real(), 1);
    EXPECT_EQ(active(second).Real(), 0);
    Idle();
    EXPECT_EQ(active(second).Real(), 1);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndDialogOpen});

    TapUntilDone(second, kConfirm);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndDialogOpen});
    Idle(2);
    ASSERT_EQ(active(asks).Real(), 1);
    TapUntilDone(asks, kConfirm);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndDialogOpen, sndDialogClose}));

    // The question hands back, the manager finds the queue empty in the step after and ends
    // the conversation.
    Idle();
    EXPECT_EQ(dialog(global).Real(), 1);
    Idle();
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(sys_dialog_index(global).Real(), 0);
    EXPECT_EQ(sys_dialog_first(global).Real(), -1);
    EXPECT_EQ(sys_dialog_last(global).Real(), -1);
    EXPECT_EQ(sys_dialog_voice(global).Real(), -1);
    // The boxes fade out by 0.1 a step and are gone.
    Idle(12);
    EXPECT_TRUE(h.Instances(oDialog).empty());
    EXPECT_NE(h.DebugText().find("Destroyed"), std::string::npos);
}

// The answer of a question: confirm takes the highlighted one, cancel always the second; up
// and down in one step flip it once. The script entry after the question reads it: the
// tester's badge question answers "Here you go!" to the first answer and "Okay." to the
// second, as the manager (whose id the entry holds), and the conversation goes on with it.
TEST_F(DialogBox, AQuestionHandsItsAnswerToTheEntryAfterIt) {
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> moves; // key sets held for one step each
        size_t flips; // each plays the choice sound
        int32_t closeWith;
        double answer;
        const char* reply;
    };
    const Case cases[] = {
        {"confirm on the first answer", {}, 0, kConfirm, 0, "Here you go!"},
        {"cancel on the first answer", {}, 0, kCancel, 1, "Okay."},
        {"down then confirm", {{kDown}}, 1, kConfirm, 1, "Okay."},
        {"up and down in one step flip once", {{kUp, kDown}}, 1, kConfirm, 1, "Okay."},
        {"two flips come back", {{kDown}, {}, {kUp}}, 2, kConfirm, 0, "Here you go!"},
        {"cancel after a flip still takes the second", {{kDown}, {}, {kUp}}, 2, kCancel, 1, "Okay."},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys_dialog_answer(global) = c.answer == 1 ? 0 : 1; // the other answer
        const Value asks = Line("Yes?", true);
        const Value asker = id(manager);
        Queue([&](const Value& entry) {
            runscript(entry) = 1;
            script(entry) = questionBadge;
            args(entry) = 1;
            arg(entry)[0] = asker;
            hide(entry) = 1;
        });
        Begin();
        Idle();
        Tap(kConfirm); // the whole text
        Idle();
        SoundsPlayed().clear();
        for (const std::vector<int32_t>& keys : c.moves) Keys(keys);
        EXPECT_EQ(SoundsPlayed(), std::vector<double>(c.flips, sndUIchoice1));
        Idle();
        Tap(c.closeWith);
        EXPECT_EQ(active(asks).Real(), 2);
        Idle(6);
        EXPECT_EQ(sys_dialog_answer(global).Real(), c.answer);
        std::vector<std::string> replies;
        for (CInstance* entry : h.Instances(oDialog))
            if (active(entry) == 1 && text(entry).Get().IsString()) replies.push_back(text(entry).Get().Text());
        EXPECT_EQ(replies, std::vector<std::string>{c.reply});
        EXPECT_EQ(dialog(global).Real(), 1);
        Call(vtl_Script_dialogTerminate, manager, manager);
        Idle(12);
    }
}

TEST_F(DialogBox, ATimedLineIgnoresInputAndEndsInThe61stStepAfterItsText) {
    Start();
    const Value line = Line("Hi");
    timed(line) = 1;
    Begin();
    // "Hi" is whole after the fifth running step; the count-down starts in the sixth.
    for (int i = 0; i < 5; ++i) Tap(i % 2 == 0 ? kConfirm : kCancel);
    ASSERT_EQ(Shown(line), "Hi");
    for (int i = 0; i < 60; ++i) {
        if (i % 2 == 0) Tap(kConfirm);
        else Tap(kCancel);
        ASSERT_EQ(active(line).Real(), 1) << "step " << i + 1;
    }
    Idle();
    EXPECT_EQ(active(line).Real(), 2);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndDialogOpen}) << "no closing sound";
}

TEST_F(DialogBox, AWaitOfNFinishesInItsRunningStepNPlus1) {
    Start();
    for (double n : {0.0, 1.0, 5.0}) {
        SCOPED_TRACE(n);
        const Value pause = Wait(n);
        Begin();
        for (int i = 1; i <= n; ++i) {
            Idle();
            ASSERT_EQ(active(pause).Real(), 1) << "running step " << i;
        }
        Idle();
        EXPECT_EQ(active(pause).Real(), 2);
        Idle(4);
        EXPECT_EQ(dialog(global).Real(), 0);
        EXPECT_FALSE(Exists(pause)) << "a wait has no box to fade";
    }
}

// A script entry runs its script with its arguments; a count outside 0 to 4 runs nothing.
TEST_F(DialogBox, AScriptEntryRunsItsScriptWithUpToFourArguments) {
    Start();
    for (double count : {2.0, 5.0}) {
        SCOPED_TRACE(count);
        event[7] = 0;
        Queue([&](const Value& entry) {
            runscript(entry) = 1;
            script(entry) = setEvent;
            args(entry) = count;
            arg(entry)[0] = 7;
            arg(entry)[1] = 3;
        });
        Begin();
        Idle(4);
        EXPECT_EQ(event[7].Real(), count == 2 ? 3 : 0);
        EXPECT_EQ(dialog(global).Real(), 0);
    }
}

// A local box plays by itself: it starts at its first step, ignores confirm, leaves the
// queue alone, and closes when its target is gone.
TEST_F(DialogBox, ALocalBoxPlaysAloneAndClosesWhenItsTargetVanishes) {
    Start();
    const Value speaker = instance_create(manager, manager, 100, 100, oSolid);
    const Value box = instance_create(manager, manager, 100, 70, oDialog);
    text(box) = "Hey";
    target(box) = speaker;
    diff_y(box) = -30;
    timer(box) = 60;
    dlocal(box) = 1;
    timed(box) = 1;
    sys_dialog_next(global) = 5;
    Tap(kConfirm);
    EXPECT_EQ(active(box).Real(), 1);
    EXPECT_EQ(target_y(box).Real(), 100 - 16 - 30);
    for (int i = 0; i < 8; ++i) Tap(i % 2 == 0 ? kCancel : kConfirm);
    EXPECT_EQ(Shown(box), "Hey");
    EXPECT_EQ(active(box).Real(), 1);
    CInstance* gone = h.Find(speaker.Int());
    instance_destroy(gone, gone);
    Idle();
    EXPECT_EQ(active(box).Real(), 3);
    EXPECT_NE(h.DebugText().find("rip dialog box"), std::string::npos);
    Idle(12);
    EXPECT_FALSE(Exists(box));
    EXPECT_EQ(sys_dialog_next(global).Real(), 5) << "a local box never hands back";
    EXPECT_TRUE(SoundsPlayed().empty());
}

TEST_F(DialogBox, AnEmptyConversationEndsAtTheManagersNextStep) {
    Start();
    sys_dialog_index(global) = 4;
    sys_dialog_first(global) = 2;
    Begin();
    Idle();
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(sys_dialog_index(global).Real(), 0);
    EXPECT_EQ(sys_dialog_first(global).Real(), -1);
    // A hand-back outside a conversation starts nothing.
    const Value waiting = Line("Later");
    sys_dialog_next(global) = 1;
    Idle(2);
    EXPECT_EQ(active(waiting).Real(), 0);
}

} // namespace
