// The unseen characters that carry the locked doors' messages: one line in their first
// step, at their own offset, and nothing more, whatever the player does.
#include "DialogueGame.h"
#include "LocalBoxes.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), visible("visible"), grounded("grounded"), roll("roll");

class DoorMessages : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        for (const char* key : {"sys_dia15", "sys_dia23", "sys_dia43"}) Sentences()[key] = key;
    }
};

TEST_F(DoorMessages, EachShowsItsLineOnceInItsFirstStepAndIgnoresTalk) {
    StartWithPlayer(600, 400);
    struct Case {
        int32_t object;
        const char* words;
        double right; // where the line stands from the character
    };
    const Case cases[] = {
        {oChurchDoorNPC, "sys_dia15", -64},
        {oGardenDoorNPC, "sys_dia23", -64},
        {oCinderDoorNPC, "sys_dia43", 0},
    };
    constexpr double kDoorX = 200, kDoorY = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        LocalBoxWatch watch;
        watch.Look(h); // boxes left by an earlier case
        CInstance* door =
            h.Find(instance_create(manager, manager, kDoorX, kDoorY, c.object).Int());
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(visible(door).Real(), 0);
        EXPECT_TRUE(watch.Look(h).empty()) << "nothing before its first step";

        Idle();
        EXPECT_EQ(step(door).Real(), 1);
        const std::vector<LocalBox> shown = watch.Look(h);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.words);
        EXPECT_EQ(shown[0].diffX, c.right);
        EXPECT_EQ(shown[0].diffY, 32);
        EXPECT_EQ(shown[0].timer, 150);
        EXPECT_EQ(shown[0].speaker, id(door).Real());
        EXPECT_EQ(dialog(global).Real(), 0) << "a line of its own, not a conversation";

        // The player at the character, on the ground, pressing up: no sign, no talk, and the
        // line never comes back while the box runs out and long after.
        x(player) = kDoorX + 4;
        y(player) = kDoorY + 20;
        grounded(player) = 1;
        roll(player) = 0;
        for (int i = 0; i < 3; ++i) {
            Press({kUp});
            EXPECT_EQ(dialog(global).Real(), 0);
            EXPECT_EQ(ds_queue_size(manager, manager, sys_dialog_queue(global)).Real(), 0);
        }
        EXPECT_TRUE(h.Instances(oTalkSign).empty());
        for (int i = 0; i < 400; ++i) {
            Idle();
            ASSERT_TRUE(watch.Look(h).empty()) << "step " << step(door).Real();
        }
        EXPECT_EQ(step(door).Real(), 407) << "it keeps counting, silently";
        instance_destroy(door, door);
        x(player) = 600;
        y(player) = 400;
        Idle();
    }
}

} // namespace
