// The kit's reach into the runner: progress flags shared between code entries, reads and
// writes through an object, with-blocks, script calls and their scope, unused code slots,
// chosen random numbers and input playback.
#include "Run/Run_Main.h"
#include "KitGameFixture.h"
#include "game/PlayerFrameEvents.h"

#include "Code/Code_Error.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace vtl;

namespace {

const Var hp("hp"), marker("marker"), x("x");

using KitAccess = KitGame;

TEST_F(KitAccess, AFlagWrittenByOneEntryIsReadByAnother) {
    std::vector<double> seen;
    int32_t writer = AddObject("oWriter", [](CInstance*, CInstance*) { event[42] = 1; });
    int32_t reader = AddObject("oReader", nullptr, [&](CInstance*, CInstance*) {
        seen.push_back(event[42].Real());
        seen.push_back(event[Value(41)].Real());
    });
    Place(writer, 0, 0);
    Place(reader, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(seen, (std::vector<double>{1, 0}));
}

// A fixture that sets its game up anew adds its entries again under the same names: they take
// their old slots over, so any number of fresh starts fit in one test and the newest code runs.
TEST_F(KitAccess, EntriesAddedAgainByNameReuseTheirSlots) {
    int32_t probe = -1;
    for (int round = 1; round <= RunnerHarness::kMaxCode + 6; ++round) {
        KitGame::SetUp();
        probe = AddObject("oRound", [round](CInstance*, CInstance*) { event[42] = round; });
        ASSERT_GE(game.objects[static_cast<size_t>(probe)].events.at(0).codeIndex, 0) << round;
    }
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(event[42].Real(), RunnerHarness::kMaxCode + 6);
}

// Vars made while a game runs (in a test's body, or a function's own static made on its first
// call from a step) are bound at once; one that goes leaves the link table, so the next game
// load binds the rest without it, and a static one is bound again by every load.
const Value& ReadThroughAStaticVar(CInstance* self) {
    static const Var late_static("kit_late_static");
    static Value read;
    read = late_static(self);
    return read;
}

TEST_F(KitAccess, VarsMadeWhileAGameRunsAreBoundAndLeaveTheTableWhenTheyGo) {
    const auto run = [&](double value) {
        int32_t probe = AddObject("oLateProbe", [value](CInstance* self, CInstance*) {
            Var late_local("kit_late_local");
            late_local(self) = value;
            Var("kit_late_static")(self) = value + 1;
        });
        Place(probe, 0, 0);
        ASSERT_TRUE(Boot());
        CInstance* it = h.Instances(probe).at(0);
        const Var late_local("kit_late_local");
        EXPECT_EQ(late_local(it).Real(), value);
        EXPECT_EQ(ReadThroughAStaticVar(it).Real(), value + 1);
    };
    ASSERT_NO_FATAL_FAILURE(run(5));
    StartOver();
    ASSERT_NO_FATAL_FAILURE(run(9));
}

TEST_F(KitAccess, AnObjectReadTakesTheFirstInstanceAndAWriteSetsAll) {
    int32_t counter = 0;
    int32_t target = AddObject("oTarget", [&](CInstance* self, CInstance*) { hp(self) = ++counter * 10; });
    Value read;
    int32_t probe = AddObject("oProbe", nullptr, [&](CInstance*, CInstance*) {
        read = hp(target);
        marker(target) = 7;
    });
    Place(target, 0, 0);
    Place(target, 10, 0);
    Place(target, 20, 0);
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    std::vector<CInstance*> targets = h.Instances(target);
    ASSERT_EQ(targets.size(), 3u);

    // The first active instance of the object is the one that joined it first.
    EXPECT_DOUBLE_EQ(read.Real(), 10);
    for (CInstance* instance : targets)
        EXPECT_DOUBLE_EQ(marker(instance).Real(), 7);
    EXPECT_DOUBLE_EQ(hp(targets[0]).Real() + hp(targets[1]).Real() + hp(targets[2]).Real(), 60);
}

// A read hands back a value of its own: a real as it is stored, a string or an array sharing
// the record with one more reference, which goes with the value read; the array's owner stays
// the variable that holds it, never the place of a read.
TEST_F(KitAccess, AReadOfEachKindHoldsItsOwnReference) {
    struct Seen {
        double real = 0;
        int32_t stringRefs = 0, arrayRefs = 0, stringRefsAfter = 0, arrayRefsAfter = 0;
        bool sameString = false, sameArray = false, ownerIsTheVariable = false;
    } seen;
    int32_t probe = AddObject("oProbe", [&](CInstance* self, CInstance*) {
        hp(self) = 2.5;
        marker(self) = Value("kept");
        Value list;
        list.Set(1, Value(9));
        marker(global) = list;
    }, [&](CInstance* self, CInstance*) {
        seen.real = hp(self).Real();
        const Value stored = marker(self), storedArray = marker(global);
        {
            const Value text = marker(self), array = marker(global);
            seen.sameString = text.Raw().pRefString == stored.Raw().pRefString;
            seen.sameArray = array.Raw().pRefArray == storedArray.Raw().pRefArray;
            seen.stringRefs = text.Raw().pRefString->refCount;
            seen.arrayRefs = array.Raw().pRefArray->refCount;
            seen.ownerIsTheVariable = array.Raw().pRefArray->owner != &array.Raw();
        }
        seen.stringRefsAfter = stored.Raw().pRefString->refCount;
        seen.arrayRefsAfter = storedArray.Raw().pRefArray->refCount;
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_DOUBLE_EQ(seen.real, 2.5);
    EXPECT_TRUE(seen.sameString);
    EXPECT_TRUE(seen.sameArray);
    // The variable's, `stored`'s and the read's own.
    EXPECT_EQ(seen.stringRefs, 3);
    EXPECT_EQ(seen.arrayRefs, 3);
    EXPECT_EQ(seen.stringRefsAfter, 2);
    EXPECT_EQ(seen.arrayRefsAfter, 2);
    EXPECT_TRUE(seen.ownerIsTheVariable);
}

TEST_F(KitAccess, WithVisitsEveryInstanceAndRestoresSelfAndOther) {
    int32_t target = AddObject("oTarget", [](CInstance* self, CInstance*) { hp(self) = 3; });
    CInstance* selfAfter = nullptr;
    CInstance* otherAfter = nullptr;
    CInstance* probeSelf = nullptr;
    int visits = 0;
    int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        probeSelf = self;
        CInstance* const caller = self;
        for (With w(self, other, target); w.Next();) {
            EXPECT_EQ(other, caller);
            hp(self) -= 1;
            ++visits;
        }
        selfAfter = self;
        otherAfter = other;
        // A with-block over noone runs nothing; leaving one early restores self too.
        for (With w(self, other, -4); w.Next();)
            ADD_FAILURE() << "noone has no instance";
        for (With w(self, other, target); w.Next();)
            break;
        EXPECT_EQ(self, caller);
    });
    Place(target, 0, 0);
    Place(target, 10, 0);
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(selfAfter, probeSelf);
    EXPECT_EQ(otherAfter, probeSelf); // a step event runs with other = self
    for (CInstance* instance : h.Instances(target))
        EXPECT_DOUBLE_EQ(hp(instance).Real(), 2);
}

// A script with one optional argument, as the game writes them: the count is tested before
// the optional argument is read; a result is left as passed when the script returns none.
RValue* ScaleScript(CInstance* self, CInstance* other, RValue* result, int argc, RValue** argv) {
    Script s("vtl_Script_kitScale", result, argc, argv);
    Value factor = 2;
    if (s.Count() > 1) factor = s.Arg(1);
    EXPECT_TRUE(s.Arg(5).IsUndefined());
    s.Line(3);
    EXPECT_STREQ(StackTrace_Head->name, "vtl_Script_kitScale");
    EXPECT_EQ(StackTrace_Head->line, 3);
    if (s.Arg(0) < 0) return s.Return();
    return s.Return(s.Arg(0) * factor);
}

TEST_F(KitAccess, ScriptsTakeOptionalArgumentsAndKeepTheirStackEntry) {
    std::vector<Value> got;
    const StackTraceEntry* before = nullptr;
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        before = StackTrace_Head;
        got.push_back(Call(ScaleScript, self, other, 5));
        got.push_back(Call(ScaleScript, self, other, 5, 3));
        got.push_back(Call(ScaleScript, self, other, -1));
        EXPECT_EQ(StackTrace_Head, before);
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_DOUBLE_EQ(got[0].Real(), 10);
    EXPECT_DOUBLE_EQ(got[1].Real(), 15);
    EXPECT_TRUE(got[2].IsUndefined());
}

TEST_F(KitAccess, BuiltinsCallThroughTheirSlots) {
    std::vector<Value> got;
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        got.push_back(min(3, 1, 2));
        got.push_back(max(Value(3), Value("a")));
        got.push_back(sign(-0.5));
        got.push_back(instance_number(self, other, oPlayer));
        // More arguments than a call keeps on the stack, and the values passed left as they were.
        const Value nine(9), text("kept");
        got.push_back(max(1, 2, 3, 4, 5, 6, 7, 8, nine, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20));
        got.push_back(choose(text, text, text, text, text, text, text, text, text, text, text,
                             text, text, text, text, text, text));
        got.push_back(nine);
        got.push_back(text);
        show_debug_message(self, other, "kit says hello");
        // The form flag that the players' creation reads, as the controller's start-up gives it.
        event[118] = 0;
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    Place(oPlayer, 0, 0);
    Place(oPlayer, 0, 0);
    LeaveOutPlayerFrame(game); // the players only stand there
    ASSERT_TRUE(Boot());
    ASSERT_EQ(got.size(), 8u);
    EXPECT_DOUBLE_EQ(got[0].Real(), 1);
    EXPECT_DOUBLE_EQ(got[2].Real(), -1);
    EXPECT_DOUBLE_EQ(got[3].Real(), 2);
    EXPECT_DOUBLE_EQ(got[4].Real(), 20);
    EXPECT_STREQ(got[5].Text(), "kept");
    EXPECT_DOUBLE_EQ(got[6].Real(), 9);
    EXPECT_STREQ(got[7].Text(), "kept");
    EXPECT_NE(h.DebugText().find("kit says hello\n"), std::string::npos);
    EXPECT_EQ(h.MainText().find("Unable to bind built-in function"), std::string::npos)
        << "every name of the kit's built-in list is a built-in of the runner";
}

TEST_F(KitAccess, QueuedValuesAnswerTheRandomBuiltinsInCallOrder) {
    std::vector<double> got;
    AddObject("oProbe", [&](CInstance*, CInstance*) {
        Value a = random(8);
        Value b = irandom(2);
        Value c = random_range(10, 20);
        got = {a.Real(), b.Real(), c.Real()};
        Value d = random(8); // drawn again once the queue is empty
        got.push_back(d >= 0 && d < 8 ? 1 : 0);
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    h.QueueRandom({7.5, 1, 12});
    ASSERT_TRUE(Boot());
    EXPECT_EQ(got, (std::vector<double>{7.5, 1, 12, 1}));
}

TEST_F(KitAccess, UnusedCodeSlotsAreNeverCalled) {
    // Slots without a name and names the game does not know bind no function; nothing
    // names them, and the game runs past them.
    game.code.insert(game.code.begin(), {"", ""});
    for (qfpack::Script& script : game.scripts)
        script.codeIndex += 2;
    for (qfpack::Object& object : game.objects)
        for (qfpack::Event& event : object.events)
            event.codeIndex += 2;
    game.code.push_back("vtl_Script_noSuchEntry");
    int steps = 0;
    int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        ++steps;
        Call(vtl_Script_approach, self, other, 0, 1, 1);
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(3);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(steps, 3);
}

constexpr int kFrames = 30;
constexpr int32_t kRight = 39; // the right arrow key

// The same recorded input played back gives the same console lines and state every time.
TEST(KitPlayback, PlaybackOfARecordingRepeatsTheRun) {
    TempDir dir;
    const std::string file = (dir.Path() / "input.rec").string();

    // One run of a mover that walks while the right key is held, draws random wobble and
    // logs its position every fifth step.
    auto run = [&](const std::vector<std::string>& arguments, bool inject) {
        RunnerHarness h;
        bool ok = false;
        qfpack::Game game = RunnerHarness::GameManifest(&ok);
        EXPECT_TRUE(ok);
        game.rooms.clear();
        game.header.roomOrder.clear();
        qfpack::Object mover;
        mover.name = "oMover";
        qfpack::Sprite sprite;
        sprite.name = "sKitMover";
        sprite.width = 16;
        sprite.height = 32;
        game.sprites.push_back(sprite);
        mover.spriteWord = static_cast<uint32_t>(game.sprites.size() - 1);
        int steps = 0;
        mover.events.push_back({3, 0, h.AddCode(game, "oMover_Step", [&steps](CInstance* self, CInstance* other) {
            if (keyboard_check(self, other, kRight)) x(self) += 2;
            Value wobble = random(1);
            marker(self) = wobble;
            if (++steps % 5 == 0)
                show_debug_message(self, other, string(x(self)) + " " + string(wobble));
        })});
        game.objects.push_back(mover);
        qfpack::Room room;
        room.name = "rmPlayback";
        room.instances.push_back({40, 100, static_cast<int32_t>(game.objects.size()) - 1, 100001});
        game.rooms = {room};
        EXPECT_TRUE(h.BootGame(game, arguments));
        h.SetSeed(1234);
        for (int frame = 0; frame < kFrames; ++frame) {
            if (inject && frame == 5) h.KeyDown(kRight);
            if (inject && frame == 20) h.KeyUp(kRight);
            h.Step();
        }
        std::vector<CInstance*> movers = h.Instances(static_cast<int32_t>(game.objects.size()) - 1);
        EXPECT_EQ(movers.size(), 1u);
        std::string state = movers.empty() ? "" : std::to_string(x(movers[0]).Real());
        return std::make_pair(h.DebugText(), state);
    };
    auto recorded = run({"-record", file}, true);
    auto first = run({"-playback", file}, false);
    auto second = run({"-playback", file}, false);
    EXPECT_EQ(recorded.second, "70.000000"); // 15 steps of 2 pixels from 40
    EXPECT_EQ(first, recorded);
    EXPECT_EQ(second, recorded);
}

} // namespace

namespace {

// Every game test of a program boots after others in the same process, and a boot keeps
// what boots can share (the laid-out art, the tones, the decoded pages). A game started
// again must still see nothing of the last one: neither its instances, globals, data
// structures and random state, nor (in the next test) the files it wrote.

// What a fresh game draws first, and what it finds of a last game.
struct Seen {
    std::vector<double> draws;
    int32_t leaver = -1; // the object
    double leavers = -1, map = -1, list = -1;
    Value global;
    bool mapExists = false, listExists = false, fileExists = false;
};

class KitLeftovers : public KitGame {
  protected:
    static inline const Var area_name{"area_name"};
    static constexpr double kTypeMap = 1, kTypeList = 2; // ds_type_map, ds_type_list
    static constexpr const char* kFile = "kit_left_behind.txt";

    // Plays a game whose probe reads what `last` left behind; its object `oLeaver` and the
    // probe leave things behind when `leave` is set.
    Seen Play(bool leave, const Seen& last) {
        Seen seen;
        const int32_t leaver = AddObject("oLeaver", nullptr);
        seen.leaver = leaver;
        const int32_t probe =
            AddObject("oLeftoverProbe", [&, leave, leaver](CInstance* self, CInstance* other) {
                for (int i = 0; i < 3; ++i)
                    seen.draws.push_back(irandom(1000000).Real());
                seen.leavers = instance_number(self, other, leaver).Real();
                seen.global = area_name(global).Get();
                seen.fileExists = static_cast<bool>(file_exists(self, other, kFile));
                if (last.map >= 0) {
                    seen.mapExists = static_cast<bool>(ds_exists(self, other, last.map, kTypeMap));
                    seen.listExists =
                        static_cast<bool>(ds_exists(self, other, last.list, kTypeList));
                }
                if (!leave) return;
                for (int i = 0; i < 3; ++i)
                    instance_create(self, other, 10 * i, 0, leaver);
                area_name(global) = "left behind";
                seen.map = ds_map_create(self, other).Real();
                ds_map_add(self, other, seen.map, "key", 1);
                seen.list = ds_list_create(self, other).Real();
                const Value file = file_text_open_write(self, other, kFile);
                file_text_write_string(self, other, file, "left behind");
                file_text_close(self, other, file);
                randomize(self, other);
                for (int i = 0; i < 5; ++i)
                    static_cast<void>(irandom(1000000));
            });
        Place(probe, 0, 0);
        EXPECT_TRUE(Boot());
        h.Step();
        return seen;
    }
    // What the last test left behind (empty: no test did in this process): the save area's
    // file, the handles of its data structures, and the first draws of its fresh game.
    static inline std::string writtenBefore;
    static inline Seen leftBehind;
};

TEST_F(KitLeftovers, AGameStartedAgainSeesNoInstancesGlobalsDataStructuresOrRandomStateOfTheLast) {
    const Seen first = Play(true, {});
    ASSERT_EQ(h.Instances(first.leaver).size(), 3u) << "the leavers are made";
    ASSERT_GE(first.map, 0);
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataHome))
        if (entry.path().filename() == kFile) writtenBefore = entry.path().string();
    ASSERT_FALSE(writtenBefore.empty()) << "the file is written in the save area";
    leftBehind.map = first.map;
    leftBehind.list = first.list;
    leftBehind.draws = first.draws;

    StartOver();
    const Seen again = Play(false, first);
    EXPECT_EQ(again.draws, first.draws) << "the generator starts from the same seed";
    EXPECT_EQ(again.leavers, 0);
    EXPECT_EQ(again.global.Kind(), first.global.Kind()) << "the global reads as in a fresh game";
    EXPECT_FALSE(again.global.IsString()) << again.global.Text();
    EXPECT_FALSE(again.mapExists);
    EXPECT_FALSE(again.listExists);
}

// Runs after the test above (a suite's tests run in order, in one process).
TEST_F(KitLeftovers, TheNextTestSeesNoDataStructuresRandomStateOrFilesOfTheLast) {
    if (writtenBefore.empty()) GTEST_SKIP() << "runs after the test above, in its process";
    const Seen seen = Play(false, leftBehind);
    EXPECT_EQ(seen.draws, leftBehind.draws);
    EXPECT_FALSE(seen.mapExists);
    EXPECT_FALSE(seen.listExists);
    EXPECT_FALSE(seen.fileExists);
    EXPECT_FALSE(std::filesystem::exists(writtenBefore)) << writtenBefore;
}

} // namespace

namespace {

// The program's own data and code table, booted as the program boots them.
TEST(KitEmbedded, TheEmbeddedGameRunsWithItsOwnCodeTable) {
    RunnerHarness h;
    ASSERT_TRUE(h.BootEmbedded());
    h.Step(3);
    EXPECT_TRUE(h.Running());
    // The controller in rmInit starts the game and leaves for the next room of the order.
    EXPECT_NE(Run_RoomIndex, rmInit);
    EXPECT_NE(h.DebugText().find("DS Exit created"), std::string::npos) << h.DebugText();
    // The init room's creation code is built; an entry that is not says so, once.
    const std::string text = h.DebugText();
    EXPECT_EQ(text.find("code entry vtl_Room_rmInit_Create is not built"), std::string::npos);
    std::set<std::string> unbuilt;
    for (size_t at = text.find("code entry "); at != std::string::npos;
         at = text.find("code entry ", at + 1)) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        if (line.ends_with(" is not built")) {
            EXPECT_TRUE(unbuilt.insert(line).second) << line;
        }
    }
    EXPECT_GT(h.DeviceLog().size(), 0u);
}

} // namespace
