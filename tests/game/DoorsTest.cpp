// The doors that open on progress flags: the shortcut doors behind their plates, the garden
// wall behind its lever, the door that never opens, the locked doors with their keys and the
// house door that the knight's fall opens. Timing counts from the step of the press or touch.
#include "BareObjects.h"
#include "LocalBoxes.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), depth("depth"), flag("flag"), sys_dialog_queue("sys_dialog_queue"),
    map_tiles_total("map_tiles_total"), map_tiles_discovered("map_tiles_discovered");

class Doors : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("dialogTerminate", vtl_Script_dialogTerminate);
        WatchScript("dialogLocalStyle", vtl_Script_dialogLocalStyle);
        for (const char* key : {"sys_dia13", "sys_dia14", "sys_dia39"})
            Sentences()[key] = key;
        PlainPlayer(16);
        // The lines are kept as data; the characters only need to appear.
        for (const int32_t bare : {oDialog, oChurchDoorNPC, oGardenDoorNPC, oCinderDoorNPC})
            MakeBare(game, bare);
        Flags({});
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_dialogLocalStyle);
        UnwatchScript(vtl_Script_dialogTerminate);
        UnwatchScript(vtl_Script_shakeScreen);
        Sentences().clear();
        TerrainGame::TearDown();
    }
    // A new game's flags but `set`, the map counters, and the dialogue queue.
    void Flags(std::vector<int32_t> set, double discovered = 0, double total = 100) {
        worldSetup = [set, discovered, total](CInstance* self, CInstance* other) {
            NewGameFlags(set);
            map_tiles_discovered(global) = discovered;
            map_tiles_total(global) = total;
            sys_dialog_queue(global) = ds_queue_create(self, other);
        };
    }
    // The player's 16 x 16 box with its corner at (px, py), standing on the ground.
    void PlacePlayer(int32_t px, int32_t py) {
        PlaceAt(oPlayer, px, py, 1, 1, [](CInstance* self, CInstance*) { grounded(self) = 1; });
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    void MovePlayer(double px, double py) {
        x(Player()) = px;
        y(Player()) = py;
    }
    // The texts of the locked lines shown since the last look.
    std::vector<std::string> NewLines() {
        std::vector<std::string> texts;
        for (const LocalBox& box : lines.Look(h))
            texts.push_back(box.text);
        return texts;
    }
    LocalBoxWatch lines;
    static constexpr int32_t kDoor = 100002;
};

TEST_F(Doors, AShortcutDoorOpensThirtyFiveStepsAfterItsPlateAndFadesToAFaintDoorway) {
    PlaceAt(oPinaShortcutDoor1, 256, 144);
    PlaceAt(oPlatePinaShorcut1, 288, 176);
    PlacePlayer(240, 160); // against the door's left face
    ASSERT_TRUE(Boot());
    LoadSentences();
    h.Step();
    std::vector<std::string> shown = NewLines();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "sys_dia13");
    ASSERT_EQ(CallsOf("dialogLocalStyle").size(), 1u);
    EXPECT_EQ(CallsOf("dialogLocalStyle")[0].args.at(0), 256);
    EXPECT_EQ(CallsOf("dialogLocalStyle")[0].args.at(1), 176);
    EXPECT_EQ(CallsOf("dialogLocalStyle")[0].args.at(5), 60);
    h.Step(179);
    EXPECT_TRUE(NewLines().empty()) << "at most one line per 180 steps";
    h.Step();
    EXPECT_EQ(NewLines().size(), 1u) << "and again while the player stays";
    // Away and back within the pause: nothing; against the right face: never.
    MovePlayer(400, 160);
    h.Step(100);
    MovePlayer(240, 160);
    h.Step(20);
    EXPECT_TRUE(NewLines().empty());
    MovePlayer(264, 160);
    h.Step(300);
    EXPECT_TRUE(NewLines().empty()) << "the plate side";

    // The plate, first pressed in step n.
    SoundsPlayed().clear();
    ScriptCalls().clear();
    MovePlayer(288, 176); // on the plate (its box is its sprite's bottom row, at y 190)
    h.Step();             // n
    EXPECT_EQ(event[163].Real(), 0);
    h.Step(33); // n + 33
    EXPECT_EQ(Played(sndCityDoor), 0);
    h.Step(); // n + 34
    EXPECT_EQ(Played(sndCityDoor), 1);
    EXPECT_TRUE(Covers(258, 160, oSolid)) << "still shut in the step of the sound";
    h.Step(); // n + 35
    EXPECT_FALSE(Covers(258, 160, oSolid));
    EXPECT_EQ(depth(h.Find(kDoor)).Real(), 1);
    h.Step(16); // n + 51
    EXPECT_EQ(Shakes(5), 17);
    EXPECT_LT(image_alpha(h.Find(kDoor)).Real(), 0.15);
    EXPECT_GT(image_alpha(h.Find(kDoor)).Real(), 0.149);
    h.Step(60);
    EXPECT_EQ(Shakes(5), 17) << "it stays a faint doorway";
    EXPECT_NE(h.Find(kDoor), nullptr);
    MovePlayer(240, 160);
    h.Step(200);
    EXPECT_TRUE(NewLines().empty()) << "no line once open";
    EXPECT_EQ(Played(sndCityDoor), 1);
}

// A visit after the plate was pressed: shut for the delay, sound in its last step, then the
// fade; a flag of any other value starts nothing.
TEST_F(Doors, AShortcutDoorOpenedBeforeReplaysItsOpeningOnEveryVisit) {
    struct Case {
        int32_t object, flag;
        double value;
        int delay; // 0: never opens
    };
    const Case cases[] = {{ZovizCityShortcutDoor, 18, 1, 60},
                          {oPinaShortcutDoor2, 164, 1, 60},
                          {oPinaShortcutDoor1, 163, 1, 30},
                          {oPinaShortcutDoor1, 163, 2, 0},
                          {oPinaShortcutDoor1, 163, 0.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " at " + std::to_string(c.value));
        StartOver();
        const int32_t f = c.flag;
        const double v = c.value;
        worldSetup = [f, v](CInstance*, CInstance*) {
            NewGameFlags({});
            event[f] = v;
        };
        PlaceAt(c.object, 200, 144);
        ASSERT_TRUE(Boot());
        SoundsPlayed().clear();
        const int steps = c.delay > 0 ? c.delay : 100;
        h.Step(steps);
        EXPECT_TRUE(Covers(202, 150, oSolid));
        EXPECT_EQ(Played(sndCityDoor), c.delay > 0 ? 1 : 0);
        h.Step();
        EXPECT_EQ(Covers(202, 150, oSolid), c.delay == 0);
    }
}

TEST_F(Doors, TheGardenWallFadesForAHundredAndOneStepsAfterItsLeverAndThePinaDoorStays) {
    PlaceAt(oGardenWall, 208, 64);
    PlaceAt(oPinaDoor, 336, 128);
    ASSERT_TRUE(Boot());
    h.Step(5);
    EXPECT_TRUE(Covers(230, 90, oSolid));
    event[136] = 1;
    h.Step();
    EXPECT_FALSE(Covers(230, 90, oSolid)) << "passable from the next step";
    h.Step(99); // 100 fading steps
    ASSERT_NE(h.Find(kDoor), nullptr);
    EXPECT_GT(image_alpha(h.Find(kDoor)).Real(), 0);
    EXPECT_LT(image_alpha(h.Find(kDoor)).Real(), 0.001);
    h.Step();
    EXPECT_TRUE(h.Instances(oGardenWall).empty());
    // The door that never opens: visible, blocking with its narrow mask.
    CInstance* door = h.Instances(oPinaDoor).at(0);
    EXPECT_EQ(visible(door).Real(), 1);
    EXPECT_EQ(mask_index(door).Real(), sCathedralDoorMask);
    EXPECT_TRUE(Covers(343, 150, oSolid));
    EXPECT_FALSE(Covers(344, 150, oSolid));

    // Struck before: gone before the first step.
    StartOver();
    Flags({136});
    PlaceAt(oGardenWall, 208, 64);
    ASSERT_TRUE(Boot());
    EXPECT_TRUE(h.Instances(oGardenWall).empty());
}

TEST_F(Doors, TheChurchDoorTouchedWithItsKeyOpensAMinuteOfStepsLater) {
    PlaceAt(oChurchLockedDoor, 200, 144);
    PlacePlayer(184, 160); // against its left side
    ASSERT_TRUE(Boot());
    LoadSentences();
    h.Step();
    std::vector<std::string> shown = NewLines();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "sys_dia14");
    EXPECT_EQ(CallsOf("dialogLocalStyle")[0].args.at(0), 184);
    EXPECT_EQ(image_index(h.Find(kDoor)).Real(), 1);
    EXPECT_NEAR(image_alpha(h.Find(kDoor)).Real(), 0.8, 1e-6);
    EXPECT_FALSE(h.Instances(oDialog).empty());

    // The key: opened in the step of the touch (n).
    ScriptCalls().clear();
    SoundsPlayed().clear();
    event[38] = 1;
    h.Step();
    EXPECT_EQ(CallsOf("dialogTerminate").size(), 1u);
    EXPECT_TRUE(h.Instances(oDialog).empty()) << "the locked line goes at once";
    EXPECT_EQ(h.Instances(oChurchDoorNPC).size(), 1u);
    EXPECT_EQ(event[68].Real(), 1);
    EXPECT_EQ(step(h.Find(kDoor)).Real(), 1);
    h.Step(57); // n + 57
    EXPECT_EQ(Played(sndCityDoor), 0);
    h.Step(); // n + 58
    EXPECT_EQ(Played(sndCityDoor), 0);
    h.Step(); // n + 59
    EXPECT_EQ(Played(sndCityDoor), 1);
    EXPECT_TRUE(Covers(205, 160, oSolid));
    h.Step(); // n + 60
    EXPECT_FALSE(Covers(205, 160, oSolid));
    h.Step(10);
    EXPECT_EQ(Shakes(5), 6);
    EXPECT_LT(image_alpha(h.Find(kDoor)).Real(), 0.5);
    EXPECT_GT(image_alpha(h.Find(kDoor)).Real(), 0.499);
    EXPECT_EQ(h.Instances(oChurchDoorNPC).size(), 1u) << "one character per opening";
    EXPECT_EQ(CallsOf("dialogTerminate").size(), 1u) << "the flag is set: no second opening";
}

// The church door reaches a player only on its left; the choir door opens on its flag alone.
TEST_F(Doors, TheChurchDoorIgnoresItsRightSideAndTheChoirDoorOpensWithoutATouch) {
    Flags({38, 152});
    PlaceAt(oChurchLockedDoor, 200, 144);
    PlaceAt(oChoirLockedDoor, 400, 144);
    PlacePlayer(214, 160); // right of the church door's box (columns 0 to 13)
    ASSERT_TRUE(Boot());
    h.Step(30);
    EXPECT_EQ(event[68].Real(), 0);
    EXPECT_TRUE(h.Instances(oChurchDoorNPC).empty());
    EXPECT_FALSE(Covers(405, 160, oSolid)) << "the choir door opened after 20 steps";
    EXPECT_TRUE(Covers(205, 160, oSolid));
}

// The explored percentage is rounded down; an unloaded map (no cells) reads as 0 percent.
TEST_F(Doors, TheDevDoorOpensOnlyOnAFullyExploredMap) {
    struct Case {
        const char* name;
        double discovered, total;
        bool opens;
    };
    for (const Case c : {Case{"99.9 percent", 999, 1000, false}, Case{"no map", 0, 0, false},
                         Case{"all", 1000, 1000, true}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        lines = LocalBoxWatch();
        Flags({}, c.discovered, c.total);
        PlaceAt(oDevLockedDoor, 200, 144);
        PlacePlayer(184, 160);
        ASSERT_TRUE(Boot());
        LoadSentences();
        h.Step();
        EXPECT_EQ(event[151].Real(), c.opens ? 1 : 0);
        const std::vector<std::string> shown = NewLines();
        if (c.opens) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "sys_dia39");
        }
        h.Step(60);
        EXPECT_EQ(Covers(203, 160, oSolid), !c.opens);
        EXPECT_EQ(h.MainText().find("ERROR"), std::string::npos);
        EXPECT_EQ(h.DebugText().find("ERROR"), std::string::npos);
    }
}

// Each of the two doors that the garden key opens writes its own flag on its own touch.
TEST_F(Doors, TheFloristAndGardenDoorsOpenEachOnItsOwnTouch) {
    Flags({112});
    PlaceAt(oGardenLockedDoor, 200, 144);
    PlaceAt(oFloristLockedDoor, 400, 144);
    PlacePlayer(210, 160); // right of the garden door's narrow box: inside its rectangle
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(event[113].Real(), 1);
    EXPECT_EQ(event[127].Real(), 0);
    EXPECT_EQ(h.Instances(oGardenDoorNPC).size(), 1u);
    MovePlayer(384, 160);
    h.Step();
    EXPECT_EQ(event[127].Real(), 1);
    EXPECT_EQ(h.Instances(oGardenDoorNPC).size(), 2u);
}

TEST_F(Doors, TheHouseDoorIsOpenFromTheFirstStepOnceTheKnightHasFallen) {
    for (const double value : {1.0, 0.0, 2.0, 0.5}) {
        SCOPED_TRACE(value);
        StartOver();
        worldSetup = [value](CInstance*, CInstance*) {
            NewGameFlags({});
            event[77] = value;
        };
        PlaceAt(oZovizHouseLockedDoor, 200, 144);
        ASSERT_TRUE(Boot());
        SoundsPlayed().clear();
        h.Step();
        const bool open = value == 1;
        EXPECT_EQ(image_index(h.Find(kDoor)).Real(), open ? 2 : 0);
        EXPECT_EQ(Covers(205, 160, oSolid), !open);
        h.Step(100);
        EXPECT_EQ(image_alpha(h.Find(kDoor)).Real(), 1) << "opaque, silent";
        EXPECT_TRUE(SoundsPlayed().empty());
    }
}

} // namespace
