// Stage rules: animation wrap-around, leaving the room, solid collisions, timelines, the
// mouse enter and leave events and asynchronous events.
#include "RunFixture.h"

#include "Sprite/Sprite_Main.h"
#include "Room/Room_Class.h"
#include "Run/Run_Stages.h"
#include "Sprite/Sprite_Class.h"

#include <algorithm>
#include <cmath>

namespace {

using Events = std::vector<std::string>;

// A sprite table of one 16 x 16 sprite of `frames` frames, origin at its top-left corner.
class SpriteRun : public RunTest {
  protected:
    // Gives the game its sprite 0: a 16 by 16 box of `frames` frames.
    static void UseSprite(qfpack::Game& game, int32_t frames) {
        qfpack::Sprite sprite;
        sprite.name = "sBox";
        sprite.width = sprite.height = 16;
        sprite.frames = frames;
        sprite.bbox = {0, 0, 15, 15};
        sprite.bboxMode = 2;
        game.sprites = {sprite};
    }
    void TearDown() override { h.Shutdown(); }
};

TEST_F(SpriteRun, AnimationWrapsAndRaisesAnimationEnd) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    UseSprite(game, 4);
    int animationEnd = Logger("animend");
    qfpack::Object object = Object("oA", {{7, 7, animationEnd}});
    object.spriteWord = 0;
    game.objects = {object, Object("oB", {{7, 7, animationEnd}})};
    game.objects[1].spriteWord = 0;
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(1, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();
    h.Find(100002)->imageSpeed = -1;
    h.Step(3);
    EXPECT_FLOAT_EQ(h.Find(100001)->imageIndex, 3);
    EXPECT_EQ(TakeLog(), Events{"animend:100002"}); // 0 - 1 wrapped to 3 at once
    EXPECT_FLOAT_EQ(h.Find(100002)->imageIndex, 1);
    h.Step();
    EXPECT_FLOAT_EQ(h.Find(100001)->imageIndex, 0);
    EXPECT_EQ(TakeLog(), Events{"animend:100001"});
}

// The animation walk keeps a sprite's frame count from one instance to the next and takes
// it again after an animation-end event, whose code may change sprites: the first instance
// to end gives sprite 0 eight frames, and the instances of sprite 0 after it in the walk
// wrap at 8, those before it at 4. Sprites alternate with a sprite of 2 frames and with
// instances that have none.
TEST_F(SpriteRun, AnAnimationEndThatChangesASpriteReachesTheRestOfTheWalk) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    UseSprite(game, 4);
    qfpack::Sprite two = game.sprites[0];
    two.name = "sTwo";
    two.frames = 2;
    game.sprites.push_back(two);
    bool grown = false;
    int end = h.AddCode("end", [&](CInstance* self, CInstance*) {
        h.Write("animend:" + std::to_string(self->id));
        if (!grown) Sprite_Data(0)->frameCount = 8;
        grown = true;
    });
    qfpack::Object four = Object("oFour", {{7, 7, end}});
    four.spriteWord = 0;
    qfpack::Object pair = Object("oPair", {{7, 7, end}});
    pair.spriteWord = 1;
    game.objects = {four, pair, Object("oNone", {})};
    // Three of sprite 0 at each end of the list, whichever way the walk runs.
    game.rooms = {
        RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(0, 0, 0, 100002), Placed(0, 0, 0, 100003),
                      Placed(1, 0, 0, 100004), Placed(2, 0, 0, 100005), Placed(0, 0, 0, 100006),
                      Placed(0, 0, 0, 100007), Placed(0, 0, 0, 100008)})};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();
    // 3 + 1 ends a sprite of 4 frames but not one of 8; 1 + 1 ends the sprite of 2 frames;
    // the first of sprite 0 starts at 2, so that the second ends and the third follows.
    std::vector<CInstance*> walk;
    for (CInstance* i = Run_Room->active.first; i != nullptr; i = i->next)
        walk.push_back(i);
    ASSERT_EQ(walk.size(), 8u);
    bool first = true;
    for (CInstance* i : walk) {
        i->imageIndex = i->spriteIndex == 1 ? 1.0f : first && i->spriteIndex == 0 ? 2.0f : 3.0f;
        if (i->spriteIndex == 0) first = false;
    }
    // The walk as the stage defines it, with the frame count asked of each instance.
    std::vector<float> expected;
    Events log;
    bool modelGrown = false;
    for (CInstance* i : walk) {
        float index = i->imageIndex + 1;
        float count = i->spriteIndex == 0   ? (modelGrown ? 8.0f : 4.0f)
                      : i->spriteIndex == 1 ? 2.0f
                                            : 0.0f;
        bool ended = std::trunc(index) >= count;
        if (ended) index -= count;
        if (ended && i->spriteIndex >= 0) {
            log.push_back("animend:" + std::to_string(i->id));
            modelGrown = true;
        }
        expected.push_back(index);
    }
    h.Step();
    EXPECT_EQ(TakeLog(), log);
    for (size_t n = 0; n < walk.size(); ++n)
        EXPECT_EQ(walk[n]->imageIndex, expected[n]) << walk[n]->id;
    EXPECT_TRUE(grown);
    EXPECT_EQ(expected[2], 4.0f) << "the third of sprite 0, after the change, keeps frame 4";
}

TEST_F(SpriteRun, OutsideRoomOnceAndBoundaryEveryStep) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    UseSprite(game, 1);
    int outside = Logger("outside"), boundary = Logger("boundary");
    qfpack::Object object = Object("oA", {{7, 0, outside}, {7, 1, boundary}});
    object.spriteWord = 0;
    game.objects = {object};
    game.rooms = {RoomOf("r0", {Placed(0, 300, 100, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    CInstance* instance = h.Find(100001);
    instance->SetHSpeed(5);
    h.Step(); // x 305: box 305..320 still inside
    EXPECT_TRUE(TakeLog().empty());
    h.Step(); // x 310: the box crosses the right edge
    EXPECT_EQ(TakeLog(), Events{"boundary:100001"});
    h.Step(3); // x 325: wholly outside from here on
    EXPECT_EQ(TakeLog(), (Events{"boundary:100001", "boundary:100001", "outside:100001",
                                 "boundary:100001"}));
    h.Step(2);
    EXPECT_EQ(TakeLog(), (Events{"boundary:100001", "boundary:100001"}));
}

TEST_F(SpriteRun, SolidCollisionPutsBothBackBeforeTheEvents) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    UseSprite(game, 1);
    std::vector<std::string> seen;
    int hit = h.AddCode("hit", [&](CInstance* self, CInstance* other) {
        seen.push_back(std::to_string(self->id) + "<" + std::to_string(other->id) + "@" +
                       std::to_string(static_cast<int>(self->x)));
    });
    qfpack::Object mover = Object("oMover", {{4, 1, hit}});
    mover.spriteWord = 0;
    qfpack::Object wall = Object("oWall", {{4, 0, hit}});
    wall.spriteWord = 0;
    wall.solid = true;
    game.objects = {mover, wall};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(1, 20, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    h.Find(100001)->SetHSpeed(8);
    h.Step(); // x 8: its box 8..23 meets the wall's 20..35
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "100001<100002@0"); // put back to its previous position first
    EXPECT_EQ(seen[1], "100002<100001@20");
    EXPECT_FLOAT_EQ(h.Find(100001)->x, 0); // moving again still overlaps: back again
}

TEST_F(RunTest, LoopingTimelineRunsItsMomentsAndWraps) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int momentCode = h.AddCode("moment", [this](CInstance* self, CInstance*) {
        h.Write("moment@" + std::to_string(static_cast<int>(self->Extra().timelinePosition)));
    });
    qfpack::Timeline timeline;
    timeline.name = "tl";
    timeline.moments = {{0, momentCode}, {10, momentCode}};
    game.timelines = {timeline};
    int start = h.AddCode("start", [](CInstance* self, CInstance*) {
        self->ExtraForWrite().timelineIndex = 0;
        self->timelineRunning = true;
        self->ExtraForWrite().timelineLoop = true;
    });
    game.objects = {Object("oA", {{0, 0, start}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"moment@0"});
    h.Step(10);
    EXPECT_EQ(TakeLog(), Events{"moment@10"});
    EXPECT_FLOAT_EQ(h.Find(100001)->Extra().timelinePosition, 0); // passed 10: wrapped
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"moment@0"});
}

TEST_F(SpriteRun, MouseEnterOnceThenLeaveOnce) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    UseSprite(game, 1);
    int enter = Logger("enter"), leave = Logger("leave");
    qfpack::Object object = Object("oA", {{6, 10, enter}, {6, 11, leave}});
    object.spriteWord = 0;
    game.objects = {object};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step(); // the window is shown at the end of the first frame; the mouse stage waits for it
    h.MouseMove(100, 100);
    h.Step();
    EXPECT_TRUE(TakeLog().empty());
    h.MouseMove(5, 5);
    h.Step(3);
    EXPECT_EQ(TakeLog(), Events{"enter:100001"});
    h.MouseMove(100, 5);
    h.Step(2);
    EXPECT_EQ(TakeLog(), Events{"leave:100001"});
}

TEST_F(RunTest, AsyncEventsOnlyForTheirNumbers) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int http = Logger("http"), odd = Logger("odd");
    game.objects = {Object("oA", {{7, 62, http}, {7, 65, odd}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    Async_PerformEvent(62);
    Async_PerformEvent(65);
    EXPECT_EQ(TakeLog(), Events{"http:100001"});
}

} // namespace
