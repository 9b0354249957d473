// The dialogue system's test characters: the two that show a box of their own when the
// heroine, standing at one, presses up, and the one whose talk comes from the dialogue
// script file test.msf.
#include "DialogueGame.h"

#include "IO/IO_LoadSave.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), d("d"), image_speed("image_speed"), working_directory("working_directory");

class LocalTalkers : public DialogueGame {
  protected:
    // The heroine standing at (100, 200), overlapping oLocal1 at (100, 184) (its 16-pixel
    // square hangs from its origin); oLocal2 at (300, 184), oForced1 at (500, 184).
    void StartTalkers() {
        PlaceAt(oLocal1, 100, 184);
        PlaceAt(oLocal2, 300, 184);
        PlaceAt(oForced1, 500, 184);
        StartWithPlayer(100, 200);
        local1 = h.Instances(oLocal1).at(0);
        local2 = h.Instances(oLocal2).at(0);
        forced = h.Instances(oForced1).at(0);
        Idle();
    }
    // Every entry that exists, local or queued.
    std::vector<CInstance*> Boxes() const { return h.Instances(oDialog); }

    CInstance* local1 = nullptr;
    CInstance* local2 = nullptr;
    CInstance* forced = nullptr;
};

TEST_F(LocalTalkers, TheyStandStillInTheirFirstFrame) {
    StartTalkers();
    for (CInstance* talker : {local1, local2, forced}) EXPECT_EQ(image_speed(talker).Real(), 0);
}

// Up at oLocal1: one box of its own over it, shown for 60 steps outside the queue; nothing
// without up, away from it, or while any dialogue entry exists.
TEST_F(LocalTalkers, UpAtTheFirstShowsOneLocalBox) {
    StartTalkers();
    Idle(3);
    EXPECT_TRUE(Boxes().empty()) << "standing there is not enough";

    x(player) = 200;
    Press({kUp});
    EXPECT_TRUE(Boxes().empty()) << "away from it";

    // A queued entry waits for a conversation: still a dialogue entry.
    x(player) = 100;
    const Value queuedLine = Call(vtl_Script_dialogPush, manager, manager, 0, 0, "queued", -4);
    Press({kUp});
    ASSERT_EQ(Boxes().size(), 1u) << "no box while an entry exists";
    Call(vtl_Script_dialogTerminate, manager, manager);
    Idle();

    Press({kUp});
    const std::vector<CInstance*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    CInstance* box = boxes[0];
    EXPECT_EQ(id(box).Real(), d(local1).Real());
    EXPECT_STREQ(text(box).Get().Text(), "Hey there how ya doin");
    EXPECT_EQ(target(box).Real(), id(local1).Real());
    EXPECT_EQ(dlocal(box).Real(), 1);
    EXPECT_EQ(timed(box).Real(), 1);
    EXPECT_EQ(timer(box).Real(), 60);
    EXPECT_EQ(ds_queue_size(manager, manager, sys_dialog_queue(global)).Real(), 0);
    EXPECT_EQ(dialog(global).Real(), 0);

    // Pressed again while it shows: still the one box.
    Press({kUp});
    EXPECT_EQ(Boxes().size(), 1u);
    // Revealed, it stays its 60 steps, then fades.
    int steps = 0;
    while (Shown(id(box)) != "Hey there how ya doin" && steps < 200) {
        Idle();
        ++steps;
    }
    ASSERT_EQ(Shown(id(box)), "Hey there how ya doin");
    Idle(60);
    EXPECT_EQ(active(box).Real(), 1) << "still showing";
    Idle(2);
    EXPECT_EQ(active(box).Real(), 3) << "fading out";
}

// oLocal2's box follows it with the shake amplitude 2 for the lines queued after it, and
// closes as soon as its text is out (its timer is 0).
TEST_F(LocalTalkers, UpAtTheSecondShowsItsStyledBox) {
    StartTalkers();
    x(player) = 300;
    Press({kUp});
    const std::vector<CInstance*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    CInstance* box = boxes[0];
    EXPECT_STREQ(text(box).Get().Text(), "Get outta here!");
    EXPECT_EQ(target(box).Real(), id(local2).Real());
    EXPECT_EQ(dlocal(box).Real(), 1);
    EXPECT_EQ(timer(box).Real(), 0);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 2);
    Idle(3);
    EXPECT_EQ(active(box).Real(), 1) << "its target is there: it shows";
}

// Talking to oForced1 queues what test.msf holds and begins it.
TEST_F(LocalTalkers, TheThirdTalksFromTheScriptFile) {
    StartTalkers();
    {
        const std::string name =
            std::string(working_directory(manager).Get().Text()) + "scripts\\test.msf";
        char path[4096];
        LoadSave_GetSavePath(path, sizeof path, name.c_str());
        ASSERT_NE(path[0], '\0');
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "gps 160 120\r\ntxt Hi there\r\nwait 30\r\n";
    }
    x(player) = 500;
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 1);
    EXPECT_EQ(talking(forced).Real(), 0) << "answered by the begin";
    std::vector<std::string> texts;
    for (CInstance* entry : Boxes())
        if (empty(entry).Real() != 1) texts.push_back(text(entry).Get().Text());
    EXPECT_EQ(texts, std::vector<std::string>{"Hi there"});
    int waits = 0;
    for (CInstance* entry : Boxes()) waits += empty(entry).Real() == 1 ? 1 : 0;
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(h.DebugText().find("File exists: ") != std::string::npos);

    // Without a request nothing is read.
    Call(vtl_Script_dialogTerminate, manager, manager);
    Idle(2);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
