// The recorders the game tests read (drawing, chosen built-ins, scripts, sounds) keep nothing
// of an earlier boot or an earlier test: the tests of many suites run one after another in
// one process, and each must see only what its own games did.
#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "support/RunnerHarness.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vtl;

namespace {

// The game's manifest with one room whose one instance, in each draw event, draws a sprite
// additively, puts blending back, writes a text, plays a sound and calls a script.
qfpack::Game DrawingGame(RunnerHarness& harness) {
    bool ok = false;
    qfpack::Game game = RunnerHarness::GameManifest(&ok);
    EXPECT_TRUE(ok);
    qfpack::Object drawer;
    drawer.name = "oRecordedDrawer";
    drawer.events.push_back(
        {8, 0, harness.AddCode(game, "oRecordedDrawer_Draw", [](CInstance* self, CInstance* other) {
             draw_set_blend_mode(self, other, 1);
             draw_sprite_ext(self, other, sAssassinBomb, 0, 40, 50, 1, 1, 0, 0xFFFFFF, 1);
             draw_set_blend_mode(self, other, 0);
             draw_text(self, other, 40, 50, "drawn");
             audio_play_sound(self, other, sndBossDie, 1, false);
             Call(vtl_Script_approach, self, other, 1, 5, 1);
         })});
    game.objects.push_back(drawer);
    qfpack::Room room;
    room.name = "rmRecorded";
    room.width = 320;
    room.height = 240;
    qfpack::RoomInstance placed;
    placed.object = static_cast<int32_t>(game.objects.size()) - 1;
    placed.id = 100001;
    room.instances.push_back(placed);
    game.rooms = {room};
    game.header.roomOrder.clear();
    return game;
}

size_t DrawsOf(DrawCall::Kind kind) {
    size_t n = 0;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == kind) ++n;
    return n;
}

// A watch made in one boot wraps the built-ins of that boot only: in the next boot, watching
// other built-ins must not put the old watch's routines back over the draw recorder (which
// then recorded no draw and no blend change), whichever of the two was installed first.
TEST(Recorders, AWatchOfAnEarlierBootLeavesTheNextBootsDrawRecorderInPlace) {
    for (const bool recordFirst : {false, true}) {
        SCOPED_TRACE(recordFirst ? "draws recorded, then watched" : "watched, then recorded");
        RunnerHarness h;
        ASSERT_TRUE(h.BootGame(DrawingGame(h)));
        if (recordFirst) RecordDraws();
        WatchBuiltins({"draw_sprite_ext", "draw_set_blend_mode"});
        if (!recordFirst) RecordDraws();
        h.Step();
        ASSERT_EQ(CallsTo("draw_sprite_ext").size(), 1u);
        ASSERT_EQ(DrawsOf(DrawCall::Kind::Sprite), 1u);

        h.Shutdown();
        ASSERT_TRUE(h.BootGame(DrawingGame(h)));
        RecordDraws();
        WatchBuiltins({"draw_text"});
        h.Step();
        EXPECT_EQ(DrawsOf(DrawCall::Kind::Sprite), 1u);
        EXPECT_EQ(DrawsOf(DrawCall::Kind::Blend), 2u);
        for (const DrawCall& call : DrawCalls()) {
            if (call.kind == DrawCall::Kind::Sprite) {
                EXPECT_EQ(call.blend, 1);
            }
        }
        EXPECT_EQ(CallsTo("draw_text").size(), 1u);
        EXPECT_TRUE(CallsTo("draw_sprite_ext").empty()) << "no longer watched";
    }
}

// Whatever a test left recorded or watched is gone when the next test makes its harness.
TEST(Recorders, ANewHarnessForgetsTheLastTestsWatchesAndRecords) {
    {
        RunnerHarness earlier;
        ASSERT_TRUE(earlier.BootGame(DrawingGame(earlier)));
        WatchScript("approach", vtl_Script_approach);
        RecordDraws();
        WatchBuiltins({"draw_text"});
        earlier.Step();
        ASSERT_EQ(DrawsOf(DrawCall::Kind::Sprite), 1u);
        ASSERT_EQ(CallsTo("draw_text").size(), 1u);
        ASSERT_EQ(CallsOf("approach").size(), 1u);
        ASSERT_EQ(SoundsPlayed(), std::vector<double>{sndBossDie});
        ASSERT_EQ(SoundPlayers(), std::vector<double>{100001});
    }
    RunnerHarness later;
    EXPECT_TRUE(DrawCalls().empty());
    EXPECT_TRUE(BuiltinCalls().empty());
    EXPECT_TRUE(ScriptCalls().empty());
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_TRUE(SoundPlayers().empty());
    // Its own game's frame: the sound recorder wraps every boot; the rest were not asked for.
    ASSERT_TRUE(later.BootGame(DrawingGame(later)));
    later.Step();
    EXPECT_TRUE(ScriptCalls().empty()) << "the earlier test's script watch is gone";
    EXPECT_TRUE(DrawCalls().empty());
    EXPECT_TRUE(BuiltinCalls().empty());
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndBossDie});
}

// The harness's one walk for many objects finds, object by object, what a walk for each finds:
// in the room's list order (here not the order of placing, the objects' depths differ), an
// object named twice twice, an object not in the room nothing, and a negative index
// everything.
TEST(Harness, InstancesOfEachFindsWhatInstancesFindsForEachObject) {
    RunnerHarness h;
    bool ok = false;
    qfpack::Game game = RunnerHarness::GameManifest(&ok);
    ASSERT_TRUE(ok);
    const int32_t first = static_cast<int32_t>(game.objects.size());
    for (int32_t depth : {5, -5, 0}) {
        qfpack::Object o;
        o.name = "oListed" + std::to_string(depth);
        o.depth = depth;
        game.objects.push_back(o);
    }
    qfpack::Room room;
    room.name = "rmListed";
    room.width = 320;
    room.height = 240;
    for (int32_t object : {first, first + 1, first, first + 1, first}) {
        qfpack::RoomInstance placed;
        placed.object = object;
        placed.id = 100001 + static_cast<int32_t>(room.instances.size());
        room.instances.push_back(placed);
    }
    game.rooms = {room};
    game.header.roomOrder.clear();
    ASSERT_TRUE(h.BootGame(game));
    h.Step();
    const std::vector<int32_t> objects = {first + 1, first, first + 2, first, -1};
    const std::vector<std::vector<CInstance*>> each = h.InstancesOfEach(objects);
    ASSERT_EQ(each.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(each[i], h.Instances(objects[i])) << "object " << objects[i];
    EXPECT_EQ(each[0].size(), 2u);
    EXPECT_EQ(each[1].size(), 3u);
    EXPECT_TRUE(each[2].empty());
    EXPECT_GE(each[4].size(), 5u);
}

} // namespace
