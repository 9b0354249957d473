// Vazivu's three meetings: which of them stands in its room for the story's flags, the two
// forest talks of one visit that move his flag on, and his cough's pose and speeds.
#include "DialogueGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), roll("roll"), visible("visible"), image_speed("image_speed"),
    ftGame("ftGame");

constexpr int32_t kForestMeeting = 1, kCellStoryTold = 81, kGardenEntered = 111,
                  kGardenMeeting = 149;
constexpr int32_t kAtX = 200, kAtY = 300;

class VazivuMeetings : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        WatchScript("lonelyknight_1", vtl_Script_lonelyknight_1);
        WatchScript("vazivu_2", vtl_Script_vazivu_2);
        WatchScript("vazivu_3", vtl_Script_vazivu_3);
        palettes = true; // the decoy draws in the player's palettes
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            for (const auto& [flag, value] : flags) event[flag] = value;
            Call(vtl_Script_loadInventory, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            ftGame(global) = ftDialogue2;
        };
        for (int n = 1; n <= 13; ++n) {
            const std::string key = std::string("vazivu01_dia") + (n < 10 ? "0" : "") + std::to_string(n);
            Sentences()[key] = key;
        }
    }

    // Steps, confirming every other one, until the conversation is over and the decoy has
    // handed the player back.
    void PlayOut() {
        for (int i = 0; i < 4000 && dialog(global) != 0; ++i) {
            if (i % 2 == 0) Tap(kConfirm);
            else Idle();
        }
        ASSERT_EQ(dialog(global).Real(), 0) << "the conversation did not end";
        for (int i = 0; i < 300 && !h.Instances(oPlayerDecoy).empty(); ++i) Idle();
        ASSERT_TRUE(h.Instances(oPlayerDecoy).empty()) << "the decoy did not end";
    }

    std::vector<std::pair<int32_t, double>> flags;
};

struct PresenceCase {
    const char* name;
    int32_t object;
    double forest, cellStory, gardenEntered, gardenMet;
    bool stays;
};

class VazivuPresence : public VazivuMeetings,
                       public ::testing::WithParamInterface<PresenceCase> {};

// Checked once, as the room starts; the forest meeting also stands 24 pixels right of its
// place.
TEST_P(VazivuPresence, TheFlagsDecideWhereHeStands) {
    const PresenceCase& c = GetParam();
    flags = {{kForestMeeting, c.forest},
             {kCellStoryTold, c.cellStory},
             {kGardenEntered, c.gardenEntered},
             {kGardenMeeting, c.gardenMet}};
    Place(c.object, kAtX, kAtY);
    StartWithPlayer(600, kAtY);
    const std::vector<CInstance*> found = h.Instances(c.object);
    ASSERT_EQ(found.size(), c.stays ? 1u : 0u);
    if (c.stays) {
        EXPECT_EQ(x(found[0]).Real(), c.object == vazivu_npc_1 ? kAtX + 24 : kAtX);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, VazivuPresence,
    ::testing::Values(
        PresenceCase{"ForestNotMet", vazivu_npc_1, 0, 0, 0, 0, true},
        PresenceCase{"ForestMet", vazivu_npc_1, 1, 0, 0, 0, false},
        PresenceCase{"ForestAskedAgain", vazivu_npc_1, 2, 0, 0, 0, true},
        PresenceCase{"ForestAfterAll", vazivu_npc_1, 2, 1, 1, 1, true},
        PresenceCase{"CellsBeforeTheForest", vazivu_npc_2, 0, 0, 0, 0, false},
        PresenceCase{"CellsAfterTheForest", vazivu_npc_2, 1, 0, 0, 0, true},
        PresenceCase{"CellsAskedAgainInTheForest", vazivu_npc_2, 2, 0, 0, 0, true},
        PresenceCase{"CellsStoryToldGardenNotEntered", vazivu_npc_2, 1, 1, 0, 0, true},
        PresenceCase{"CellsGardenEnteredStoryNotTold", vazivu_npc_2, 1, 0, 1, 0, true},
        PresenceCase{"CellsStoryToldGardenEntered", vazivu_npc_2, 1, 1, 1, 0, false},
        PresenceCase{"GardenBeforeTheStory", vazivu_npc_3, 1, 0, 1, 0, false},
        PresenceCase{"GardenAfterTheStory", vazivu_npc_3, 1, 1, 1, 0, true},
        PresenceCase{"GardenMet", vazivu_npc_3, 1, 1, 1, 1, false},
        PresenceCase{"GardenMetFlagNotOne", vazivu_npc_3, 1, 1, 1, 2, true}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.name); });

// The first forest talk moves his flag from 0 to 1, a second one in the same visit (he is
// still there) to 2; each talk is handed to his conversation, which he looks at every step.
TEST_F(VazivuMeetings, TwoForestTalksInOneVisitMoveTheFlagOnTwice) {
    Place(vazivu_npc_1, kAtX, kAtY);
    StartWithPlayer(kAtX + 24, kAtY);
    grounded(player) = 0;
    roll(player) = 0;
    CInstance* knight = h.Instances(vazivu_npc_1).at(0);
    for (const double after : {1.0, 2.0}) {
        SCOPED_TRACE(after);
        ScriptCalls().clear();
        Press({kUp});
        ASSERT_EQ(dialog(global).Real(), 1) << "the talk began";
        EXPECT_EQ(CallsOf("lonelyknight_1").back().self, id(knight).Real());
        PlayOut();
        EXPECT_EQ(event[kForestMeeting].Real(), after);
        EXPECT_EQ(visible(player).Real(), 1);
        EXPECT_EQ(cutscene(global).Real(), 0);
        Idle(2);
    }
}

// In the garden he speaks once more and the flag that removes him is set, yet he stays until
// the room is left: his presence is looked at only as he is made.
TEST_F(VazivuMeetings, TheGardenMeetingStaysForTheRestOfTheVisit) {
    flags = {{kForestMeeting, 1}, {kCellStoryTold, 1}, {kGardenEntered, 1}};
    Place(vazivu_npc_3, kAtX, kAtY);
    StartWithPlayer(kAtX, kAtY);
    grounded(player) = 0;
    roll(player) = 0;
    Press({kUp});
    ASSERT_EQ(dialog(global).Real(), 1);
    PlayOut();
    EXPECT_EQ(event[kGardenMeeting].Real(), 1);
    Idle(30);
    EXPECT_EQ(h.Instances(vazivu_npc_3).size(), 1u);
}

// The cough is a pose his conversations set on every instance of the coughing object: it
// plays at 0.125, its end returns to the idle sprite, and the idle speed is 0.15 again. The
// garden meeting coughs back into the idle sprite of the others too; an idle pass leaves the
// sprite as it is.
TEST_F(VazivuMeetings, TheCoughPlaysAtItsOwnSpeedAndEndsInTheIdleSprite) {
    flags = {{kForestMeeting, 2}, {kCellStoryTold, 1}};
    Place(vazivu_npc_1, 100, kAtY);
    Place(vazivu_npc_1, 160, kAtY);
    Place(vazivu_npc_2, 300, kAtY);
    Place(vazivu_npc_3, 450, kAtY);
    StartWithPlayer(620, kAtY);
    for (int32_t object : {vazivu_npc_1, vazivu_npc_2, vazivu_npc_3}) {
        SCOPED_TRACE(object);
        Idle();
        for (CInstance* knight : h.Instances(object))
            EXPECT_FLOAT_EQ(image_speed(knight).Real(), 0.15) << "idle";
        Call(vtl_Script_setObjectSprite, manager, manager, object, sCough);
        Idle();
        const std::vector<CInstance*> knights = h.Instances(object);
        for (CInstance* knight : knights) {
            EXPECT_EQ(sprite_index(knight).Real(), sCough);
            EXPECT_FLOAT_EQ(image_speed(knight).Real(), 0.125) << "image_speed is single precision";
        }
        // 19 frames at 0.125: the cough ends within 152 steps.
        for (int i = 0; i < 160 && sprite_index(knights[0]) == sCough; ++i) Idle();
        for (CInstance* knight : knights) EXPECT_EQ(sprite_index(knight).Real(), sVazivu);
        Idle();
        for (CInstance* knight : knights) EXPECT_FLOAT_EQ(image_speed(knight).Real(), 0.15);
    }
    // An idle pass of the forest meeting: still the idle sprite.
    CInstance* knight = h.Instances(vazivu_npc_1).at(0);
    for (int i = 0; i < 60; ++i) {
        Idle();
        ASSERT_EQ(sprite_index(knight).Real(), sVazivu);
    }
}

} // namespace
