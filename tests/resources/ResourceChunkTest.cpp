// PATH and TMLN chunks from the builder through the data pass: the lists emptied first, the
// entries read in place (empty slots, names, points, moments with and without event
// records), damaged entries failing the pass, moments' code runnable, timelines named in
// error reports, and the manifest's paths and timelines.
#include "ResourceFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Graphics/Graphics_Shader.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Path/Path_Main.h"
#include "Qfpack.h"
#include "support/GameDataPasses.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "Timeline/Timeline_Main.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts runs of the timeline's code. It is a global because the function's two instance arguments
// are null in the test and cannot carry a counter; SetUp puts it back to 0.
int g_walkCalls = 0;
void WalkMoment(CInstance*, CInstance*) {
    ++g_walkCalls;
}
void Nothing(CInstance*, CInstance*) {}

// The order matters: it must match the code names in PathsAndTimelines, since moments refer to
// their code by position. The walk moment is entry 1.
const CompiledCodeEntry kCode[] = {
    {"vtl_Object_oThing_Create_0", Nothing},
    {"vtl_Timeline_tlWalk_10", WalkMoment},
};

// The game that most tests here load. Both lists have an empty slot in the middle, so a reader
// that skipped empty entries, and did not keep their index, would put the third entry at 1.
qfpack::Game PathsAndTimelines() {
    qfpack::Game game;
    game.header.name = "Resources";
    game.code = {"vtl_Object_oThing_Create_0", "vtl_Timeline_tlWalk_10"};
    qfpack::Path curve;
    curve.name = "pthCurve";
    curve.kind = 1;
    curve.precision = 1;
    curve.points = {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}};
    qfpack::Path gone;
    gone.empty = true;
    qfpack::Path loop;
    loop.name = "pthLoop";
    loop.closed = true;
    loop.points = {{0, 0, 100}, {10, 0, 100}};
    game.paths = {curve, gone, loop};

    qfpack::Timeline walk;
    walk.name = "tlWalk";
    // Each pair is a time and a code index, with -1 for no code. The times are out of order on
    // purpose, to show that they come out sorted.
    walk.moments = {{30, -1}, {10, 1}, {20, -1}};
    qfpack::Timeline none;
    none.empty = true;
    qfpack::Timeline quiet;
    quiet.name = "tlQuiet";
    game.timelines = {walk, none, quiet};
    qfpack::Object thing;
    thing.name = "oThing";
    thing.events.push_back(qfpack::Event{0, 0, 0});
    game.objects = {thing};
    return game;
}

class ResourceChunkTest : public ResourceTest, public GameDataPasses {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // Clears the shared state before the test as well as after it, so that nothing left by an
        // earlier test is mistaken for loaded data.
        Reset();
        m_info = CompiledGameInfo{};
        m_info.codeCount = 2;
        m_info.codeTable = kCode;
        g_walkCalls = 0;
    }
    void TearDown() override {
        Reset();
        ResourceTest::TearDown();
    }

};

} // namespace

TEST_F(ResourceChunkTest, PathsReadFromTheChunk) {
    ASSERT_TRUE(Load(qfpack::Game_Write(PathsAndTimelines())));
    ASSERT_EQ(Path_Count(), 3);
    EXPECT_FALSE(Path_Exists(1));
    // An empty slot counts towards the total but does not exist, and its name reads as a fixed
    // text instead of a null pointer.
    EXPECT_STREQ(Path_GetName(1), "<undefined>");
    EXPECT_EQ(Path_Find("pthLoop"), 2);
    // Names are matched with their case, so a lower-case c finds nothing.
    EXPECT_EQ(Path_Find("pthcurve"), -1);

    const CPath* curve = Path_Data(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_STREQ(Path_GetName(0), "pthCurve");
    EXPECT_EQ(curve->GetKind(), 1);
    EXPECT_FALSE(curve->IsClosed());
    EXPECT_EQ(curve->GetPrecision(), 1);
    ASSERT_EQ(curve->GetPointCount(), 3);
    EXPECT_EQ(curve->GetPoint(1).speed, 50);
    ASSERT_EQ(curve->GetComputedCount(), 3);
    EXPECT_FLOAT_EQ(curve->GetComputedPoint(1)[0], 87.5f);
    // Speed goes through the same halving as x and y. The edge middles have speeds 75 and 75 and
    // the corner 50: 18.75 + 25 + 18.75 = 62.5.
    EXPECT_FLOAT_EQ(curve->GetComputedPoint(1)[2], 62.5f) << "speed is smoothed too";

    const CPath* loop = Path_Data(2);
    EXPECT_TRUE(loop->IsClosed());
    EXPECT_FLOAT_EQ(loop->GetLength(), 20);

    // A new path goes to the end of the list; the empty slot at 1 is not reused.
    EXPECT_EQ(Path_Add(), 3);
    EXPECT_STREQ(Path_GetName(3), "__newpath3");
}

TEST_F(ResourceChunkTest, TimelinesReadFromTheChunk) {
    ASSERT_TRUE(Load(qfpack::Game_Write(PathsAndTimelines())));
    ASSERT_EQ(TimeLine_GetCount(), 3);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_EQ(TimeLine_Find("tlQuiet"), 2);
    EXPECT_EQ(TimeLine_Data(2)->GetCount(), 0);

    const char* name = TimeLine_GetName(0);
    EXPECT_STREQ(name, "tlWalk");
    // Checks that the pointer itself lies inside the loaded block. Such a name is valid just as
    // long as the block is, which is why the lists must be emptied when the game data is freed.
    EXPECT_TRUE(name >= reinterpret_cast<const char*>(block.data()) &&
                name < reinterpret_cast<const char*>(block.data() + block.size()))
        << "names of the game data are used in place";

    const CTimeLine* walk = TimeLine_Data(0);
    ASSERT_EQ(walk->GetCount(), 3);
    EXPECT_EQ(walk->GetTime(0), 10) << "stored in ascending order";
    EXPECT_EQ(walk->GetTime(1), 20);
    EXPECT_EQ(walk->GetTime(2), 30);
    for (int32_t i = 0; i < 3; ++i) {
        // The value is an integer that may stand for a script or an event record, so it has to be
        // tested before it is cast to CEvent.
        uintptr_t action = walk->GetEvent(i);
        ASSERT_NE(action, 0u);
        EXPECT_FALSE(TimeLine_EntryIsScript(action)) << "event records";
    }
    // Index 1 is time 20 after sorting, one of the two moments given -1. It still has an event
    // object, so callers must check the code pointer and not the event.
    const CEvent* silent = reinterpret_cast<const CEvent*>(walk->GetEvent(1));
    EXPECT_EQ(silent->code, nullptr) << "a moment without a record has no code";

    // The moment's code is the code table's function, run as an event's code is run.
    const CEvent* moment = reinterpret_cast<const CEvent*>(walk->GetEvent(0));
    ASSERT_NE(moment->code, nullptr);
    EXPECT_EQ(moment->code->index, 1);
    EXPECT_STREQ(moment->code->name, "vtl_Timeline_tlWalk_10");
    // Starts as undefined because WalkMoment writes no result, and is released after the call
    // whatever it holds.
    RValue result = RValue_Undefined();
    Code_Execute(nullptr, nullptr, moment->code, &result, 0);
    RValue_Release(result);
    EXPECT_EQ(g_walkCalls, 1);
}

TEST_F(ResourceChunkTest, PreparingSetsTheTimelineEventAndAMomentErrorNamesIt) {
    ASSERT_TRUE(Load(qfpack::Game_Write(PathsAndTimelines())));
    ASSERT_TRUE(TimeLine_Prepare());
    EXPECT_EQ(event_type, kTimelineEventType);
    // Slot 1 is empty and slot 2 has no moments, yet the value is 2: a timeline without moments
    // still counts as prepared.
    EXPECT_EQ(event_object, 2) << "the last timeline prepared";

    // Puts the event state where it would be while tlWalk runs its moment at step 20. The type was
    // already set by TimeLine_Prepare; the report builds its text from these three values.
    event_object = 0;
    event_number = 20;
    // Throws away earlier reports, so that the count of 1 below covers just the error raised here.
    TakeReports();
    RuntimeError_Report("moment failed", false);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("at time step20\nof time line tlWalk:"), std::string::npos)
        << reports[0];
    // These are globals, and a leftover timeline type would make an error in another test name a
    // timeline.
    event_type = 0;
    event_object = 0;
    event_number = 0;
}

TEST_F(ResourceChunkTest, EveryDataPassStartsFromEmptyLists) {
    qfpack::Game shaded = PathsAndTimelines();
    qfpack::Shader shader;
    shader.name = "shTint";
    shaded.shaders = {shader};
    ASSERT_TRUE(Load(qfpack::Game_Write(shaded)));
    ASSERT_EQ(Shader_Count(), 1);
    // Adds a fourth timeline at run time, so that the emptying has to cover entries that did not
    // come from the chunk.
    TimeLine_Add();
    qfpack::Game smaller = PathsAndTimelines();
    smaller.paths.resize(1);
    smaller.timelines.resize(1);
    LoadGame_Info = nullptr; // the test's descriptor is not the loader's to free
    GameData_Free();
    EXPECT_EQ(Path_Count(), 0) << "freeing the game data empties the lists";
    EXPECT_EQ(TimeLine_GetCount(), 0);
    EXPECT_EQ(Shader_Count(), 0) << "shader names point into the freed block";
    // Empties the function table that the previous Load filled. Each further Load in a test is
    // preceded by this call.
    Function_FreeAll();
    ASSERT_TRUE(Load(qfpack::Game_Write(shaded)));
    ASSERT_EQ(Shader_Count(), 1);
    Function_FreeAll();
    // Takes the whole chunk out, not just its entries, so no chunk reader runs for shaders. The
    // game data is not freed this time either, so the data pass itself has to clear the old list.
    std::erase(smaller.chunkOrder, std::string("SHDR"));
    ASSERT_TRUE(Load(qfpack::Game_Write(smaller)));
    EXPECT_EQ(Shader_Count(), 0) << "a game without shaders keeps none of the last one's";
    EXPECT_EQ(Path_Count(), 1);
    EXPECT_EQ(TimeLine_GetCount(), 1);
    EXPECT_EQ(TimeLine_Find("tlQuiet"), -1);

    // A game without paths or timelines leaves both lists empty.
    Function_FreeAll();
    qfpack::Game bare = PathsAndTimelines();
    bare.paths.clear();
    bare.timelines.clear();
    ASSERT_TRUE(Load(qfpack::Game_Write(bare)));
    EXPECT_EQ(Path_Count(), 0);
    EXPECT_EQ(TimeLine_GetCount(), 0);
}

TEST_F(ResourceChunkTest, DamagedEntriesFailThePass) {
    const std::vector<uint8_t> good = qfpack::Game_Write(PathsAndTimelines());
    // Each case overwrites one 32-bit field, at a byte offset within the first entry of the chunk.
    // The largest count, 0xFFFFFFFF, would wrap if multiplied by a record size in 32 bits, and
    // could then pass a plain comparison with the block's size.
    struct Case {
        const char* what;
        const char* tag;
        size_t field; // byte of the first entry
        uint32_t value;
    } cases[] = {
        {"path point count past the block", "PATH", 16, 0x10000000u},
        {"path point count overflowing", "PATH", 16, 0xFFFFFFFFu},
        {"path name outside the block", "PATH", 0, 0xFFFFFF00u},
        {"moment count past the block", "TMLN", 4, 0x20000000u},
        {"event record outside the block", "TMLN", 12, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        // Works on a copy of the sound bytes, so every case has exactly one damaged field and a
        // failure can be put down to it.
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, Entry(bytes, c.tag, 0) + c.field, c.value);
        Function_FreeAll();
        EXPECT_FALSE(Load(bytes)) << c.what;
        EXPECT_NE(mainConsole.text.find(c.tag), std::string::npos) << c.what;
        // Without this the next case could find its tag in the message of the one before, as
        // several cases share a chunk.
        mainConsole.text.clear();
    }
}

TEST_F(ResourceChunkTest, ManifestPathsAndTimelines) {
    const char* manifest = R"({
        "code": ["vtl_Timeline_tlA_5"],
        "paths": [
            {"name": "pthA", "kind": "smooth", "closed": true, "precision": 2,
             "points": [[0, 0], [10, 5, 40]]},
            null,
            {"name": "pthB", "kind": 0}
        ],
        "timelines": [
            null,
            {"name": "tlA", "moments": [{"time": 9}, {"time": 5, "code": "vtl_Timeline_tlA_5"}]}
        ]
    })";
    // Covers the parser alone; nothing is written or loaded here.
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(manifest, game, error)) << error;
    ASSERT_EQ(game.paths.size(), 3u);
    EXPECT_EQ(game.paths[0].kind, 1);
    EXPECT_TRUE(game.paths[0].closed);
    EXPECT_EQ(game.paths[0].precision, 2);
    ASSERT_EQ(game.paths[0].points.size(), 2u);
    // The first point gives just x and y, the second adds its speed as a third number.
    EXPECT_EQ(game.paths[0].points[0].speed, 100) << "speed defaults to 100";
    EXPECT_EQ(game.paths[0].points[1].speed, 40);
    EXPECT_TRUE(game.paths[1].empty);
    EXPECT_FALSE(game.paths[2].closed);
    ASSERT_EQ(game.timelines.size(), 2u);
    EXPECT_TRUE(game.timelines[0].empty);
    ASSERT_EQ(game.timelines[1].moments.size(), 2u);
    // Moments keep the order of the manifest, 9 before 5; the sorting seen in the loaded timeline
    // is not done here. The code name is turned into its position in the code list, 0, and a
    // moment that names none gets -1.
    EXPECT_EQ(game.timelines[1].moments[0].codeIndex, -1);
    EXPECT_EQ(game.timelines[1].moments[1].codeIndex, 0);

    // Each text has a single mistake, and the message beside it is a part of the error to look
    // for. The last one also checks that the error gives the place of the entry along with the
    // unknown key.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {R"({"timelines": [{"name": "t", "moments": [{"time": 1}, {"time": 1}]}]})",
         "a second moment at time 1"},
        {R"({"timelines": [{"name": "t", "moments": [{}]}]})", "has no time"},
        {R"({"paths": [{"name": "p", "kind": "curvy"}]})", "a path kind"},
        {R"({"paths": [{"name": "p", "points": [[1]]}]})", "a point is"},
        {R"({"timelines": [{"name": "t", "moments": [{"time": 1, "cod": "x"}]}]})",
         "timelines[0].moments[0]: unknown key 'cod'"},
    };
    for (const auto& b : bad) {
        // A new game for each text, so that whatever a failed parse leaves behind cannot affect
        // the next one.
        qfpack::Game rejected;
        EXPECT_FALSE(qfpack::Manifest_Parse(b.text, rejected, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}
