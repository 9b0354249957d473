// The walls, doors and bridge that progress flags open: the delay counted from the first
// flagged step, the one-pixel moves with their sound, the doors already open at creation,
// the castle door's ladder, the knight's hidden wall and the bridge's three steps.
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var a("a"), object_index("object_index");

// Flags present at creation go in through FlagsAtCreation before Boot. A flag thrown during play
// is written straight to `event` between steps, so the next h.Step is the first that sees it.
class FlagWalls : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        // Gives each test a new game without extra flags. A later FlagsAtCreation call replaces
        // this set-up rather than adding to it, and must come before Boot.
        FlagsAtCreation({});
    }
    // The flags as a new game has them, but for these set by the room's set-up, before any
    // wall is created.
    void FlagsAtCreation(std::vector<int32_t> flags) {
        // The list is captured by value because the set-up runs later, when the argument no longer
        // exists.
        worldSetup = [flags](CInstance*, CInstance*) { NewGameFlags(flags); };
    }
    // Starts at -1, so a check for 0 or 1 fails if the probe never ran.
    double met = -1; // the probe met the knight's wall in the last step
};

TEST_F(FlagWalls, TheForestWallSinksThirtyTwoPixelsFromFlaggedStep111WithASoundAtEachMove) {
    FlagsAtCreation({11});
    PlaceAt(ArabellaWall1, 512, 176);
    ASSERT_TRUE(Boot());
    double before = 176;
    int32_t firstMove = 0, moves = 0;
    for (int32_t frame = 1; frame <= 450; ++frame) {
        // Emptied before each step, so the count below covers that step alone: one sound if the
        // wall moved, none if it stood still.
        SoundsPlayed().clear();
        h.Step();
        // Ids follow the order of placement, and the first object placed here gets 100002.
        const double now = y(h.Find(100002)).Real();
        const bool moved = now != before;
        if (moved && firstMove == 0) firstMove = frame;
        moves += moved ? 1 : 0;
        EXPECT_EQ(Played(sndArabellaWall), moved ? 1 : 0) << "flagged step " << frame;
        before = now;
    }
    EXPECT_EQ(firstMove, 111);
    EXPECT_EQ(moves, 32);
    EXPECT_EQ(before, 176 + 32);
    EXPECT_EQ(x(h.Find(100002)).Real(), 512);
}

// Each pair of switches leaves the door shut, while all three set at creation remove it
// altogether.
TEST_F(FlagWalls, ThePaintDoorOpensOnlyWhenAllThreeSwitchesAreThrown) {
    struct Case {
        std::vector<int32_t> flags;
        bool present, opens;
    };
    const Case cases[] = {{{165, 166}, true, false},
                          {{166, 167}, true, false},
                          {{165, 167}, true, false},
                          {{165, 166, 167}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        StartOver();
        FlagsAtCreation(c.flags);
        PlaceAt(oPinaBlockDoor, 0, 32);
        ASSERT_TRUE(Boot());
        // Well past the 110 steps of delay, so a door that had wrongly started counting would have
        // moved by now.
        h.Step(300);
        ASSERT_EQ(h.Instances(oPinaBlockDoor).size(), c.present ? 1u : 0u);
        if (c.present) {
            EXPECT_EQ(y(h.Find(100002)).Real(), 32);
        }
    }
    // Thrown during the room: the last switch starts the count.
    StartOver();
    FlagsAtCreation({165, 167});
    PlaceAt(oPinaBlockDoor, 0, 32);
    ASSERT_TRUE(Boot());
    // These 20 steps must not count towards the delay: 130 steps after the start the door is still
    // at 32, and it moves on the next.
    h.Step(20);
    event[166] = 1;
    h.Step(110);
    EXPECT_EQ(y(h.Find(100002)).Real(), 32);
    h.Step();
    EXPECT_EQ(y(h.Find(100002)).Real(), 33) << "the first pixel on flagged step 111";
    h.Step(500);
    EXPECT_EQ(y(h.Find(100002)).Real(), 32 + 48);
}

TEST_F(FlagWalls, TheCastleDoorFreesItsLadderAtStep370AndStopsAfterFortyEightPixels) {
    PlaceAt(oCastleShortcutdoor, 192, 176, 0.666667f, 11);
    ASSERT_TRUE(Boot());
    CInstance* door = h.Find(100002);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(y(door).Real(), 176 + 8);
    CInstance* ladder = h.Find(a(door).Int());
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(object_index(ladder).Real(), oLadder);
    EXPECT_EQ(y(ladder).Real(), 176 + 16);
    EXPECT_EQ(image_yscale(ladder).Real(), 11);
    h.Step(10);
    EXPECT_EQ(mask_index(ladder).Real(), sNothing);
    event[139] = 1;
    // The step numbers in these remarks run 30 behind the steps taken since the flag was set: 399
    // taken is step 369, 400 is 370 and 511 is 481.
    h.Step(399); // step 369
    EXPECT_EQ(mask_index(ladder).Real(), sNothing);
    EXPECT_EQ(x(door).Real(), 192 + 36);
    h.Step(); // step 370: climbable while the door still slides
    EXPECT_EQ(mask_index(ladder).Real(), sLadder);
    h.Step(111); // step 481: the last pixel
    EXPECT_EQ(x(door).Real(), 192 + 48);
    h.Step(100);
    EXPECT_EQ(x(door).Real(), 192 + 48);

    // A grid of 2 x 11 tiles, the first of each row drawn twice.
    WatchBuiltins({"draw_sprite"});
    h.Step();
    const std::vector<BuiltinCall> tiles = CallsTo("draw_sprite");
    // 22 tiles plus one repeat in each of the 11 rows make 33. The filter leaves out draws of
    // other sprites.
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(),
                            [](const BuiltinCall& c) { return c.args[0] == sCastleMetalDoor; }),
              33);
}

TEST_F(FlagWalls, WithTheLeverAlreadyThrownTheCastleDoorIsGoneAndItsLadderClimbable) {
    FlagsAtCreation({139});
    PlaceAt(oCastleShortcutdoor, 192, 176, 0.666667f, 11);
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_TRUE(h.Instances(oCastleShortcutdoor).empty());
    // Looked up by object, since the door that led to the ladder above no longer exists.
    const std::vector<CInstance*> ladders = h.Instances(oLadder);
    ASSERT_EQ(ladders.size(), 1u);
    EXPECT_EQ(mask_index(ladders[0]).Real(), sLadder);
}

TEST_F(FlagWalls, TheKnightsWallIsHiddenAndIntangibleUntilTheKnightFalls) {
    PlaceAt(KnightWall, 224, 240);
    const int32_t probe =
        AddObject("oKnightWallProbe", nullptr, [this](CInstance* self, CInstance* other) {
            met = place_meeting(self, other, 240, 250, KnightWall).Real();
        });
    // place_meeting tests with the caller's own mask, so without a sprite the probe could never
    // meet the wall.
    game.objects[static_cast<size_t>(probe)].spriteWord = static_cast<uint32_t>(sForestMovingPlat);
    PlaceAt(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(30);
    CInstance* wall = h.Find(100002);
    EXPECT_EQ(visible(wall).Real(), 0);
    EXPECT_EQ(mask_index(wall).Real(), sNothing);
    EXPECT_EQ(met, 0);
    EXPECT_EQ(y(wall).Real(), 240);
    event[77] = 1;
    h.Step();
    EXPECT_EQ(visible(wall).Real(), 1);
    EXPECT_EQ(mask_index(wall).Real(), CityMovingBlock);
    EXPECT_EQ(met, 1);
    h.Step(600);
    EXPECT_EQ(y(wall).Real(), 240 - 48);
}

TEST_F(FlagWalls, TheBridgePiecesRiseFromFlaggedStep101AndStopAtTheirHeights) {
    const int32_t drop[] = {48, 56, 64};
    // The creation code adds the drop to the placed height: 192 + 48, 208 + 56 and 224 + 64 give
    // 240, 264 and 288, the 240 + 24 * i checked below.
    for (int32_t i = 0; i < 3; ++i)
        PlaceAt(ArabellaBridge1, 240 + 48 * i, 192 + 16 * i, 1, 1,
                [d = drop[i]](CInstance* self, CInstance*) { y(self) += d; });
    ASSERT_TRUE(Boot());
    h.Step(40);
    for (int32_t i = 0; i < 3; ++i) {
        CInstance* piece = h.Find(100002 + i);
        EXPECT_EQ(mask_index(piece).Real(), sNothing) << "piece " << i;
        EXPECT_EQ(y(piece).Real(), 240 + 24 * i) << "piece " << i;
    }
    event[17] = 1;
    // The pieces turn solid during the delay, before they move.
    h.Step(100);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mask_index(h.Find(100002 + i)).Real(), ForestMovingBlock);
        EXPECT_EQ(y(h.Find(100002 + i)).Real(), 240 + 24 * i) << "still before step 101";
    }
    h.Step();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(y(h.Find(100002 + i)).Real(), 239 + 24 * i) << "the first pixel";
    // Long enough for the longest rise: the pieces climb 48, 88 and 128 pixels in all, and must
    // then stay put.
    h.Step(800);
    const double target[] = {192, 176, 160};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(y(h.Find(100002 + i)).Real(), target[i]);
}

} // namespace
