// Games whose code lets go of what is running it or what the frame loop is walking, each
// played by the general runner in a process of its own (bin/qfrunner; -headless for a game
// without objects, which ends after its first room's creation code; a game with objects
// plays frames in SDL's offscreen window until it calls game_end), with the script object
// model off and on. The code that freed its own room, object, event or timeline must go on
// to its end, and the frame loop after it: the run ends with exit code 0 and the -output file
// holds the game's lines in order. A signal, a time-out or a sanitizer's report fails the
// test (under `./test asan` the runner is the sanitizer build's, which reports any read of
// freed memory).
#include "Qfpack.h"
#include "support/ChildProcess.h"
#include "support/JsonQuoted.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- Assembly pieces ----------------------------------------------------------------------

std::string Num(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "push.d %.17g\nconv.d.v\n", value);
    return text;
}
std::string Str(const std::string& text) {
    return "push.s \"" + text + "\"\nconv.s.v\n";
}
std::string Call(const std::string& name, int argc) {
    return "call.i " + name + " argc=" + std::to_string(argc) + "\n";
}
// A built-in called for what it does, its result dropped.
std::string Do(const std::string& name, const std::vector<double>& args = {}) {
    std::string code;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        code += Num(*it);
    return code + Call(name, static_cast<int>(args.size())) + "popz.v\n";
}
const std::string kShowTop = Call("show_debug_message", 1) + "popz.v\n";
std::string Show(const std::string& text) {
    return Str(text) + kShowTop;
}
// Shows `label` and the value that `value` pushes, as "label value".
std::string ShowValue(const std::string& label, const std::string& value) {
    return Str(label + " ") + value + Call("string", 1) + "add.v.v\n" + kShowTop;
}
std::string Global(const std::string& name) {
    return "push.g.v $" + name + "$\n";
}
std::string SetGlobal(const std::string& name) {
    return "pop.v.v $" + name + "$ scope=global\n";
}
// A local of the running code that holds a sum made after the call under test: code that
// runs on reads its own stack and locals.
const std::string kLocalSum = Num(1) + Num(2) + "add.v.v\npop.v.v $sum$ scope=local\n";
const std::string kShowLocalSum = ShowValue("sum", "push.l.v $sum$\n");

// ---- Games --------------------------------------------------------------------------------

struct Event {
    std::string type;    // "create", "step", "collision", "draw", ...
    std::string subtype; // a number, or for a collision the other object's name in quotes
    std::string code;
};
struct Object {
    std::string name;
    std::vector<Event> events;
    std::string extra = ""; // further members ("parent", "sprite"), each ending with ", "
};
struct Room {
    std::string name;
    std::string code;                   // the creation code ("" for none)
    std::vector<std::string> instances; // object names, one instance each, all at (8, 8)
};
struct Timeline {
    std::string name;
    std::vector<std::pair<int, std::string>> moments; // time, code
};
struct Game {
    const char* name;
    std::vector<Room> rooms;
    std::vector<Object> objects;
    std::string output; // what the -output file must hold, in order
    std::vector<Timeline> timelines = {};
    std::vector<std::string> builtins = {}; // built-in variables the code names
    bool objectModelToo = true;             // played with the object model on as well
};

// A controller that counts the frames in global `frames` (shown as "frame N") and ends the
// game after `last`. Its index is where it stands in the game's objects.
Object Controller(int last) {
    return {"oController",
            {{"create", "0", Num(0) + SetGlobal("frames")},
             {"step", "0",
              Global("frames") + "push.d 1\nadd.d.v\n" + SetGlobal("frames") +
                  ShowValue("frame", Global("frames")) + Global("frames") + "push.d " +
                  std::to_string(last) + "\nset.d.v cmp=lt\nbt @going\n" + Do("game_end") +
                  "@going:\n"}}};
}

// The game-data file: one sprite (an 8 by 8 box, for collisions), the objects, rooms and
// timelines, every code entry named after where it stands.
std::vector<uint8_t> GameData(const Game& game, bool objectModel) {
    std::string code, entries;
    auto addEntry = [&](const std::string& name, const std::string& text) {
        code += std::string(code.empty() ? "" : ", ") + JsonQuoted(name);
        entries += std::string(entries.empty() ? "" : ", ") + "{\"name\": " + JsonQuoted(name) +
                   ", \"asm\": " + JsonQuoted(text) + "}";
        return JsonQuoted(name);
    };
    std::string objects;
    for (const Object& o : game.objects) {
        std::string events;
        for (size_t e = 0; e < o.events.size(); ++e) {
            const Event& ev = o.events[e];
            const std::string entry = addEntry(o.name + "_" + ev.type + std::to_string(e), ev.code);
            events += std::string(events.empty() ? "" : ", ") +
                      "{\"type\": " + JsonQuoted(ev.type) + ", \"subtype\": " + ev.subtype +
                      ", \"code\": " + entry + "}";
        }
        objects += std::string(objects.empty() ? "" : ", ") + "{\"name\": " + JsonQuoted(o.name) +
                   ", " + o.extra + "\"events\": [" + events + "]}";
    }
    std::string rooms;
    for (const Room& r : game.rooms) {
        std::string instances;
        for (const std::string& object : r.instances)
            instances += std::string(instances.empty() ? "" : ", ") +
                         "{\"x\": 8, \"y\": 8, \"object\": " + JsonQuoted(object) + "}";
        rooms +=
            std::string(rooms.empty() ? "" : ", ") + "{\"name\": " + JsonQuoted(r.name) +
            (r.code.empty() ? "" : ", \"creation_code\": " + addEntry(r.name + "_code", r.code)) +
            ", \"instances\": [" + instances + "]}";
    }
    std::string timelines;
    for (const Timeline& t : game.timelines) {
        std::string moments;
        for (const auto& [time, text] : t.moments)
            moments += std::string(moments.empty() ? "" : ", ") +
                       "{\"time\": " + std::to_string(time) +
                       ", \"code\": " + addEntry(t.name + "_" + std::to_string(time), text) + "}";
        timelines += std::string(timelines.empty() ? "" : ", ") +
                     "{\"name\": " + JsonQuoted(t.name) + ", \"moments\": [" + moments + "]}";
    }
    std::string variables;
    for (const std::string& v : game.builtins)
        variables += std::string(variables.empty() ? "" : ", ") + "{\"name\": " + JsonQuoted(v) +
                     ", \"kind\": -6, \"slot\": -6}";
    const std::string manifest =
        std::string("{\"header\": {\"version\": 15, \"name\": \"Running\", \"info_flags\": ") +
        (objectModel ? "32768" : "0") + "}, \"code\": [" + code +
        "], \"sprites\": [{\"name\": \"sBox\", \"width\": 8, \"height\": 8}], \"objects\": [" +
        objects + "], \"timelines\": [" + timelines + "], \"rooms\": [" + rooms +
        "], \"bytecode\": {\"variables\": [" + variables + "], \"entries\": [" + entries + "]}}";
    qfpack::Game parsed;
    std::string message;
    EXPECT_TRUE(qfpack::Manifest_Parse(manifest, parsed, message)) << game.name << ": " << message;
    return qfpack::Game_Write(parsed);
}

// Plays the game with bin/qfrunner beside this test program, with the object model off and
// on; fails the test on a signal, a time-out, a sanitizer's report, an exit code other than
// 0 or an -output file without the game's lines.
void Play(const Game& game) {
    for (bool objectModel : {false, true}) {
        if (objectModel && !game.objectModelToo) continue;
        SCOPED_TRACE(std::string(game.name) +
                     (objectModel ? ", object model on" : ", object model off"));
        TempDir dir;
        const std::string file = dir.File("game.qfd");
        const std::vector<uint8_t> bytes = GameData(game, objectModel);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string output = dir.File("out.txt");
        const fs::path runner = fs::read_symlink("/proc/self/exe").parent_path() / "qfrunner";
        fs::create_directories(dir.Path() / "save");
        std::vector<std::string> argv = {runner.string(), "-game", file, "-output", output};
        if (game.objects.empty()) argv.push_back("-headless");
        const Ran ran = RunProgram(argv, {"XDG_DATA_HOME=" + (dir.Path() / "save").string()}, 0,
                                   nullptr, 120000);
        const std::string written = ReadFileText(output);
        EXPECT_FALSE(ran.timedOut);
        EXPECT_TRUE(ran.exited) << "ended by signal " << ran.signal << "\n" << ran.err;
        EXPECT_EQ(ran.exitCode, 0) << written << ran.err;
        EXPECT_NE(written.find(game.output), std::string::npos)
            << "-output lacks \"" << game.output << "\":\n"
            << written;
        for (const char* report :
             {"Sanitizer", "runtime error:", "Exception detected", "Error type"})
            EXPECT_EQ((ran.out + ran.err).find(report), std::string::npos) << ran.out << ran.err;
    }
}

class RunningCodeGames : public ::testing::Test {};

// room_assign onto the room whose creation code runs: the slot gets a new room, and the code
// of the room it replaced runs on to its end. The running room (a copy of the one replaced)
// keeps that code: a restart of it runs the code of the room now in the slot. A room that
// the assignment filled with instances (room_assign makes them from the source's
// definitions, and they take their turns in the event stages) assigned again from one of
// their own events: the others are not given a turn, the new ones start in the next step.
TEST_F(RunningCodeGames, RoomAssignedFromItsOwnCode) {
    const Game games[] = {
        {"room_assign of the running room in its creation code",
         {{"rmFirst",
           Show("before") + Do("room_assign", {0, 1}) + kLocalSum + Show("after") + kShowLocalSum +
               Do("room_assign", {0, 0}) + Show("assigned to itself"),
           {}},
          {"rmSecond", Show("second room"), {}}},
         {},
         "before\nafter\nsum 3\nassigned to itself\n"},
        {"room_assign of the running room, then the room restarted",
         {{"rmFirst",
           Num(0) + SetGlobal("restarted") + Show("first room code") + Do("room_assign", {0, 1}) +
               Show("assigned"),
           {"oController"}},
          {"rmSecond", Show("second room code"), {"oController"}}},
         {{"oController",
           {{"step", "0",
             Global("restarted") + "push.d 0\nset.d.v cmp=eq\nbf @second\n" + Num(1) +
                 SetGlobal("restarted") + Show("restart") + Do("room_restart") + "b @done\n" +
                 "@second:\n" + Do("game_end") + "@done:\n"}}}},
         "first room code\nassigned\nrestart\nsecond room code\n",
         {},
         {},
         // The object model's collector sees the instances of the rooms being played only.
         false},
        {"room_assign of its own room from a placed instance's step",
         {{"rmPlay", Do("room_assign", {2, 1}) + Show("placed"), {"oController"}},
          {"rmSource", "", {"oPlaced", "oPlaced", "oPlaced"}},
          {"rmTarget", "", {}}},
         {Controller(3),
          {"oPlaced",
           {{"step", "0",
             Show("placed step") + Do("room_assign", {2, 1}) + kLocalSum + kShowLocalSum}}}},
         "placed\nframe 1\nplaced step\nsum 3\nframe 2\nplaced step\nsum 3\nframe 3\n",
         {},
         {},
         // The object model's collector sees the instances of the rooms being played only.
         false},
    };
    for (const Game& game : games)
        Play(game);
}

// object_delete of the object whose event runs: the event's code runs on to its end, the
// stage's walk of the object's other instances gives them no turn (the object is gone), and
// the frames go on. Deleting an object in the middle of a parent chain cuts the chain: its
// descendants' instances leave the family lists above it. Collision events that delete an
// object or build the per-event lists anew (object_event_clear) leave the collision stage
// on a list it can still walk.
TEST_F(RunningCodeGames, ObjectDeletedFromItsOwnEvent) {
    const std::string deleteSelf = Do("object_delete", {0}) + kLocalSum +
                                   ShowValue("exists", Num(0) + Call("object_exists", 1)) +
                                   kShowLocalSum;
    const std::string box = "\"sprite\": \"sBox\", ";
    const Object hit = {"oHit", {{"collision", "\"oHit\"", Show("hit") + deleteSelf}}, box};
    const Game games[] = {
        {"object_delete of the running object in its step",
         {{"rmPlay", "", {"oDoomed", "oDoomed", "oDoomed", "oController"}}},
         {{"oDoomed", {{"step", "0", Show("doomed step") + deleteSelf}}}, Controller(3)},
         "doomed step\nexists 0\nsum 3\nframe 1\nframe 2\nframe 3\n"},
        {"object_delete of the running object in its collision with itself",
         {{"rmPlay", "", {"oHit", "oHit", "oController"}}},
         {hit, Controller(3)},
         "frame 1\nhit\nexists 0\nsum 3\nframe 2\nframe 3\n"},
        {"object_event_clear of the running collision event, a pair after it",
         {{"rmPlay", "", {"oA", "oB", "oC", "oD", "oController"}}},
         {{"oA",
           {{"collision", "\"oB\"",
             Show("hit") + Do("object_event_clear", {0, 4, 1}) + kLocalSum + kShowLocalSum}},
           box},
          {"oB", {}, box},
          {"oC", {{"collision", "\"oD\"", Show("later hit")}}, box},
          {"oD", {}, box},
          Controller(2)},
         "frame 1\nhit\nsum 3\nlater hit\nframe 2\n"},
        {"object_delete of a parent with a grandchild's instance",
         {{"rmPlay", "", {"oController", "oLow"}}},
         {{"oController",
           {{"create", "0", Num(0) + SetGlobal("frames")},
            {"step", "0",
             Global("frames") + "push.d 1\nadd.d.v\n" + SetGlobal("frames") +
                 // The instances a with-block over oTop visits (its family list).
                 Num(0) + "pop.v.v $n$ scope=local\npush.i 1\npushenv @noTop\n@eachTop:\n" +
                 "push.l.v $n$\npush.d 1\nadd.d.v\npop.v.v $n$ scope=local\n" +
                 "@noTop:\npopenv @eachTop\n" + ShowValue("top", "push.l.v $n$\n") +
                 Global("frames") + "push.d 1\nset.d.v cmp=eq\nbf @later\n" +
                 Do("object_delete", {2}) +
                 // The grandchild's instance destroyed: it leaves the lists at the step's end.
                 "push.i 3\npushenv @gone\n@destroy:\n" + Do("instance_destroy") +
                 "@gone:\npopenv @destroy\n" + "@later:\n" + Global("frames") +
                 "push.d 3\nset.d.v cmp=lt\nbt @going\n" + Do("game_end") + "@going:\n"}}},
          {"oTop", {}},
          {"oMiddle", {}, "\"parent\": \"oTop\", "},
          {"oLow", {}, "\"parent\": \"oMiddle\", "}},
         "top 1\ntop 0\ntop 0\n"},
    };
    for (const Game& game : games)
        Play(game);
}

// Code that frees what called it, through a chain: an event that event_perform or
// event_perform_object runs deletes the object whose event performed it, and the create event
// that instance_change performs deletes the object the instance changed from. The caller's code
// runs on to its end, and the stage gives no turn to the deleted object's other instances.
// object_set_parent of the object whose step runs takes its instances out of its lists and
// puts them back while the stage walks them: each still has one step a frame.
TEST_F(RunningCodeGames, FreedThroughTheEventsItPerforms) {
    const Game games[] = {
        {"object_delete from the event that event_perform runs",
         {{"rmPlay", "", {"oCaller", "oCaller", "oController"}}},
         {{"oCaller",
           {{"step", "0",
             Show("caller step") + Do("event_perform", {7, 10}) + kLocalSum + Show("caller on") +
                 kShowLocalSum},
            {"other", "10",
             Show("user event") + Do("object_delete", {0}) + kLocalSum + kShowLocalSum}}},
          Controller(3)},
         "caller step\nuser event\nsum 3\ncaller on\nsum 3\nframe 1\nframe 2\nframe 3\n"},
        {"event_perform_object of an event that deletes its object and the caller's",
         {{"rmPlay", "", {"oCaller", "oCaller", "oController"}}},
         {{"oCaller",
           {{"step", "0",
             Show("caller step") + Do("event_perform_object", {2, 7, 10}) + kLocalSum +
                 ShowValue("caller exists", Num(0) + Call("object_exists", 1)) + kShowLocalSum}}},
          Controller(3),
          {"oVictim",
           {{"other", "10",
             Show("victim event") + Do("object_delete", {2}) + Do("object_delete", {0}) +
                 kLocalSum + kShowLocalSum}}}},
         "caller step\nvictim event\nsum 3\ncaller exists 0\nsum 3\nframe 1\nframe 2\nframe 3\n"},
        {"instance_change to an object whose create event deletes the one changed from",
         {{"rmPlay", "", {"oFrom", "oFrom", "oController"}}},
         {{"oFrom",
           {{"step", "0",
             Show("from step") + Do("instance_change", {2, 1}) + kLocalSum + kShowLocalSum}}},
          Controller(3),
          {"oTo", {{"create", "0", Show("to create") + Do("object_delete", {0})}}}},
         "from step\nto create\nsum 3\nframe 1\nframe 2\nframe 3\n"},
        {"object_set_parent of the running object in its step",
         {{"rmPlay", "", {"oKid", "oKid", "oKid", "oController"}}},
         {{"oKid",
           {{"step", "0",
             Show("kid step") + Do("object_set_parent", {0, 2}) +
                 ShowValue("under top", Num(2) + Call("instance_number", 1))}}},
          Controller(2),
          {"oTop", {}}},
         "kid step\nunder top 3\nkid step\nunder top 3\nkid step\nunder top 3\nframe 1\n"
         "kid step\nunder top 3\nkid step\nunder top 3\nkid step\nunder top 3\nframe 2\n"},
    };
    for (const Game& game : games)
        Play(game);
}

// A path deleted by the end-of-path event of an instance that follows it (and goes on from
// its start, so that it still names the path): the event's code runs on, and the motion stage
// of the frames after it finds no path under the index, so the event comes no more.
TEST_F(RunningCodeGames, PathDeletedFromItsEndEvent) {
    const Game game = {
        "path_delete of the path followed, from its end event",
        {{"rmPlay", "", {"oController", "oWalker"}}},
        {Controller(5),
         {"oWalker",
          {{"create", "0",
            Do("path_add") + Do("path_add_point", {0, 0, 0, 100}) +
                Do("path_add_point", {0, 8, 0, 100}) + Do("path_start", {0, 8, 1, 1})},
           {"other", "8",
            Show("path end") + Do("path_delete", {0}) + kLocalSum +
                ShowValue("exists", Num(0) + Call("path_exists", 1)) + kShowLocalSum}}}},
        "frame 2\npath end\nexists 0\nsum 3\nframe 3\nframe 4\nframe 5\n"};
    Play(game);
}

// A timeline deleted, cleared or its moment cleared by the code of the moment that runs: the
// code runs on, and the timeline stage reads no timeline that is gone (a looping timeline
// looks its last moment up in the timeline the index names now).
TEST_F(RunningCodeGames, TimelineChangedFromItsOwnMoment) {
    const std::vector<std::string> builtins = {"timeline_index", "timeline_running",
                                               "timeline_loop"};
    const auto runner = [](const std::string& name) {
        return Object{
            name,
            {{"create", "0",
              Num(0) + "pop.v.v $timeline_index$\n" + Num(1) + "pop.v.v $timeline_running$\n" +
                  Num(1) + "pop.v.v $timeline_loop$\n"}}};
    };
    const auto game = [&](const char* name, const std::string& change) {
        return Game{name,
                    {{"rmPlay", "", {"oTimed", "oController"}}},
                    {runner("oTimed"), Controller(3)},
                    "moment\nsum 3\nframe 1\nframe 2\nframe 3\n",
                    {{"tlOnly", {{0, Show("moment") + change + kLocalSum + kShowLocalSum}}}},
                    builtins};
    };
    const Game games[] = {
        game("timeline_delete of the running timeline", Do("timeline_delete", {0})),
        game("timeline_clear of the running timeline", Do("timeline_clear", {0})),
        game("timeline_moment_clear of the running moment", Do("timeline_moment_clear", {0, 0})),
    };
    for (const Game& g : games)
        Play(g);
}

// A moment that adds or clears a moment of its own timeline while the step passes several:
// each moment the step passes runs once, in order, none twice and none passed over (the walk
// finds the moment it ran again by its time). Going backwards the first moment at or after
// the end stays the one left out.
TEST_F(RunningCodeGames, MomentsChangedByAMomentOfTheSameStep) {
    const std::vector<std::string> builtins = {"timeline_index", "timeline_running",
                                               "timeline_speed", "timeline_position"};
    const auto timed = [](double position, double speed) {
        return Object{"oTimed",
                      {{"create", "0",
                        Num(0) + "pop.v.v $timeline_index$\n" + Num(position) +
                            "pop.v.v $timeline_position$\n" + Num(speed) +
                            "pop.v.v $timeline_speed$\n" + Num(1) +
                            "pop.v.v $timeline_running$\n"}}};
    };
    // Moments at `times`, each showing "moment T"; `change` runs in the moment at `at`. The
    // moments it adds run script 12345, which does not exist: they do nothing.
    const auto game = [&](const char* name, std::vector<int> times, int at,
                          const std::string& change, double position, double speed,
                          const char* output) {
        Timeline timeline{"tlOnly", {}};
        for (int t : times)
            timeline.moments.push_back(
                {t, Show("moment " + std::to_string(t)) + (t == at ? change : "")});
        return Game{name,
                    {{"rmPlay", "", {"oTimed", "oController"}}},
                    {timed(position, speed), Controller(3)},
                    output,
                    {timeline},
                    builtins};
    };
    const Game games[] = {
        game("an earlier moment added", {1, 2, 3, 4}, 2,
             Do("timeline_moment_add_script", {0, 0, 12345}), 0, 5,
             "moment 1\nmoment 2\nmoment 3\nmoment 4\nframe 1\n"),
        game("a moment already run cleared", {1, 2, 3, 4}, 2, Do("timeline_moment_clear", {0, 1}),
             0, 5, "moment 1\nmoment 2\nmoment 3\nmoment 4\nframe 1\n"),
        game("a moment added within the step", {1, 2, 4, 5}, 2,
             Do("timeline_moment_add_script", {0, 3, 12345}), 0, 6,
             "moment 1\nmoment 2\nmoment 4\nmoment 5\nframe 1\n"),
        game("going backwards, an earlier moment added", {1, 2, 3, 4}, 3,
             Do("timeline_moment_add_script", {0, 0, 12345}), 4, -5,
             "moment 4\nmoment 3\nmoment 2\nframe 1\n"),
    };
    for (const Game& g : games)
        Play(g);
}

} // namespace
