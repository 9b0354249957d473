// Hostile games of the script object model, each played by the general runner in a process of
// its own (bin/qfrunner -headless, which ends after the first room's creation code): forged
// internal property names on every way in, pointer values as members, forged script records
// in buffers, instance built-ins run for script objects and in room code, and nesting without
// end through the conversions. Each game must end with the runner's run-time error (exit
// code 1, the message on -output) or run to its end (exit code 0): a signal, a time-out or a
// sanitizer's report fails the test, so a crash shows as a failed test and not as a dead test
// program. Every frame of a game collects its script objects (QF_COLLECT_EVERY_FRAME).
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

// One hostile game: the room's creation code and the scripts it calls, the variables it
// declares (name, kind, slot: kind -6 a built-in variable, -1 an instance variable), and how
// the run must end: its exit code and a text the -output file must hold. A game with objects
// (one instance of each placed in the room, their events' code) plays frames in a window
// (SDL's offscreen one) until it ends itself; any other ends after the room's creation code.
// `stackKiB`, when not 0, is the size limit of the runner's stack (ulimit -s).
struct HostileScript {
    const char* name;
    std::string code;
    int arguments = 0;
};
struct HostileVariable {
    const char* name;
    int kind;
    int slot;
};
struct HostileEvent {
    const char* object;
    const char* event; // "create", "step", ...
    std::string code;
};
struct HostileGame {
    const char* name;
    std::string roomCode;
    std::vector<HostileScript> scripts;
    std::vector<HostileVariable> variables;
    int exitCode;
    const char* output;
    std::vector<HostileEvent> events = {};
    int stackKiB = 0;
};

// The game-data file of a game: the object model on, one room whose creation code is the
// game's, the scripts, and the variables declared.
std::vector<uint8_t> HostileData(const HostileGame& game) {
    std::string code = "[\"room_code\"";
    std::string scripts;
    std::string entries = "{\"name\": \"room_code\", \"asm\": " + JsonQuoted(game.roomCode) + "}";
    for (const HostileScript& s : game.scripts) {
        const std::string entry = std::string("script_") + s.name;
        code += ", " + JsonQuoted(entry);
        scripts += std::string(scripts.empty() ? "" : ", ") + "{\"name\": " + JsonQuoted(s.name) +
                   ", \"code\": " + JsonQuoted(entry) + "}";
        entries += ", {\"name\": " + JsonQuoted(entry) + ", \"arguments\": " +
                   std::to_string(s.arguments) + ", \"asm\": " + JsonQuoted(s.code) + "}";
    }
    std::string objects;
    std::string instances;
    for (size_t i = 0; i < game.events.size(); ++i) {
        const HostileEvent& e = game.events[i];
        const std::string entry = std::string(e.object) + "_" + e.event;
        code += ", " + JsonQuoted(entry);
        entries += ", {\"name\": " + JsonQuoted(entry) + ", \"asm\": " + JsonQuoted(e.code) + "}";
        objects += std::string(objects.empty() ? "" : ", ") + "{\"name\": " + JsonQuoted(e.object) +
                   ", \"events\": [{\"type\": " + JsonQuoted(e.event) +
                   ", \"subtype\": 0, \"code\": " + JsonQuoted(entry) + "}]}";
        instances += std::string(instances.empty() ? "" : ", ") +
                     "{\"x\": 0, \"y\": 0, \"object\": " + JsonQuoted(e.object) + "}";
    }
    std::string variables;
    for (const HostileVariable& v : game.variables)
        variables += std::string(variables.empty() ? "" : ", ") +
                     "{\"name\": " + JsonQuoted(v.name) +
                     ", \"kind\": " + std::to_string(v.kind) +
                     ", \"slot\": " + std::to_string(v.slot) + "}";
    const std::string manifest =
        "{\"header\": {\"version\": 15, \"name\": \"Hostile\", \"info_flags\": 32768}, "
        "\"code\": " + code + "], \"scripts\": [" + scripts + "], \"objects\": [" + objects +
        "], \"rooms\": [{\"name\": \"rmHostile\", \"creation_code\": \"room_code\", "
        "\"instances\": [" + instances + "]}], "
        "\"bytecode\": {\"variables\": [" + variables + "], \"entries\": [" + entries + "]}}";
    qfpack::Game parsed;
    std::string message;
    EXPECT_TRUE(qfpack::Manifest_Parse(manifest, parsed, message)) << game.name << ": " << message;
    return qfpack::Game_Write(parsed);
}

// Plays the game with bin/qfrunner beside this test program; fails the test on a signal, a
// time-out, a sanitizer's report, another exit code or a missing output text.
void Play(const HostileGame& game) {
    SCOPED_TRACE(std::string(game.name) +
                 (game.stackKiB > 0 ? ", stack " + std::to_string(game.stackKiB) + " KiB" : ""));
    TempDir dir;
    const std::string file = dir.File("game.qfd");
    const std::vector<uint8_t> bytes = HostileData(game);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string output = dir.File("out.txt");
    const fs::path runner = fs::read_symlink("/proc/self/exe").parent_path() / "qfrunner";
    fs::create_directories(dir.Path() / "save");
    std::vector<std::string> argv = {runner.string(), "-game", file, "-output", output};
    if (game.events.empty()) argv.push_back("-headless");
    if (game.stackKiB > 0)
        argv.insert(argv.begin(), {"/bin/sh", "-c",
                                   "ulimit -s " + std::to_string(game.stackKiB) + " && exec \"$@\"",
                                   "runner"});
    // Every frame collects, so that a holder the collector misses loses its value at once.
    const Ran ran = RunProgram(argv,
                               {"XDG_DATA_HOME=" + (dir.Path() / "save").string(),
                                "QF_COLLECT_EVERY_FRAME=1"},
                               0, nullptr, 120000);
    const std::string written = ReadFileText(output);
    EXPECT_FALSE(ran.timedOut);
    EXPECT_TRUE(ran.exited) << "ended by signal " << ran.signal << "\n" << ran.err;
    EXPECT_EQ(ran.exitCode, game.exitCode) << written << ran.err;
    EXPECT_NE(written.find(game.output), std::string::npos)
        << "-output lacks \"" << game.output << "\":\n" << written;
    // A sanitizer's report, or the headless fault handler's line for a signal caught.
    for (const char* report : {"Sanitizer", "runtime error:", "Exception detected", "Error type"})
        EXPECT_EQ((ran.out + ran.err).find(report), std::string::npos) << ran.out << ran.err;
}

// Assembly pieces.
std::string Str(const std::string& text) {
    return "push.s \"" + text + "\"\nconv.s.v\n";
}
std::string Num(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "push.d %.17g\nconv.d.v\n", value);
    return text;
}
std::string Call(const std::string& name, int argc) {
    return "call.i " + name + " argc=" + std::to_string(argc) + "\n";
}
// Prints the value on top (show_debug_message) and drops the call's result.
const std::string kShow = Call("show_debug_message", 1) + "popz.v\n";
const std::string kDrop = "popz.v\n";
const std::string kEnd = Str("the end") + kShow;
// The room code's own variables (locals: under the object model the global object's slots
// are the instance variables' too, which the scope chain's names below take).
std::string SetLocal(const std::string& name) {
    return "pop.v.v $" + name + "$ scope=local\n";
}
std::string Local(const std::string& name) {
    return "push.l.v $" + name + "$\n";
}
// A name of the scope chain (the global object, then `vt`), by its name.
std::string ScopeName(const std::string& name) {
    return "push.v $" + name + "$ scope=-11\n";
}
// A variable of the running self (an instance's, or a script object's).
std::string SelfVar(const std::string& name) {
    return "push.v $" + name + "$\n";
}
std::string SetSelfVar(const std::string& name) {
    return "pop.v.v $" + name + "$ scope=self\n";
}
// The object literal of `pairs` (name, then the assembly of its value).
std::string Literal(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string code;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        code += it->second + Str(it->first);
    return code + Call("@@NewObject@@", static_cast<int>(2 * pairs.size()));
}
// The function object of script `index` (its position in the game's scripts).
std::string ScriptRef(int index) {
    return "push.i " + std::to_string(100000 + index) + "\nconv.i.v\n" +
           Call("@@script_ref@@", 1);
}
// `body` run with the object that `object` pushes as self (a with-block's object form);
// `label` tells the block's labels apart.
std::string With(const std::string& label, const std::string& object, const std::string& body) {
    return object + "pushenv @" + label + "_end object\n@" + label + "_body:\n" + body + "@" +
           label + "_end:\npopenv @" + label + "_body\n";
}
// "" + (the value on top), the object model's + (ToPrimitive, then ToString).
const std::string kToText = Str("") + "add.v.v imm=0x100\n";
// Runs `body` `count` times, counting in global `counter`.
std::string Repeat(const std::string& counter, int count, const std::string& body) {
    return Num(0) + SetLocal(counter) + "@" + counter + "_loop:\n" + Local(counter) +
           "push.d " + std::to_string(count) + "\nset.d.v cmp=lt\nbf @" + counter + "_done\n" +
           body + Local(counter) + "push.d 1\nadd.d.v\n" + SetLocal(counter) + "b @" + counter +
           "_loop\n@" + counter + "_done:\n";
}
// A pointer value that points at nothing of the runner's.
const std::string kForged = Num(0x41414141) + Call("ptr", 1);

class JSHostileGames : public ::testing::Test {};

// Every way a game has to give a property a name: the object literal, a variable named so
// (a slot of a prototype object, where a lookup once took the internal routine from), the
// scope chain's names, a script named so. None makes, reads or writes an internal property:
// each is refused with a TypeError (which no handler takes: exit 1), or the name is the
// game's own data and the game runs to its end.
TEST_F(JSHostileGames, ForgedInternalNames) {
    // Script 0: a constructor that stores nothing.
    const std::vector<HostileScript> ctor = {{"ctor", Str("made") + kShow}};
    // Its function object's prototype object (slot 0, the variable "prototype"), in global p,
    // with slot 1 (the variable named `name`) set to `value`; then new ctor() in global made,
    // converted to text.
    const auto slotForged = [&](const char* name, const std::string& value) {
        return ScriptRef(0) + SetLocal("f") +
               With("f", Local("f"), SelfVar("prototype") + SetLocal("p")) +
               With("p", Local("p"), value + SetSelfVar(name)) + Local("f") +
               Call("@@new@@", 1) + kToText + kShow + kEnd;
    };
    const HostileGame games[] = {
        {"construct from a literal", Literal({{"[[Construct]]", kForged}}) + Call("@@new@@", 1) +
                                         kShow + kEnd,
         {}, {}, 1, "object literal: [[Construct]] is the name of an internal property"},
        {"get-own-property from a literal",
         Literal({{"[[GetOwnProperty]]", kForged}}) + kToText + kShow + kEnd, {}, {}, 1,
         "object literal: [[GetOwnProperty]] is the name of an internal property"},
        {"prototype from a literal",
         Literal({{"a", Num(1)}}) + SetLocal("o") + Literal({{"[[Prototype]]", Local("o")}}) +
             kShow + kEnd,
         {}, {}, 1, "object literal: [[Prototype]] is the name of an internal property"},
        {"get-own-property in a prototype's slot", slotForged("[[GetOwnProperty]]", kForged),
         ctor, {{"prototype", -1, 0}, {"[[GetOwnProperty]]", -1, 1}}, 0, "[object Object]"},
        {"prototype cycle through a prototype's slot", slotForged("[[Prototype]]", Local("p")),
         ctor, {{"prototype", -1, 0}, {"[[Prototype]]", -1, 1}}, 0, "[object Object]"},
        {"class read from the scope chain", ScopeName("[[Class]]") + kShow + kEnd, {}, {}, 1,
         "[[Class]] is the name of an internal property"},
        {"get-own-property written through the scope chain",
         kForged + "pop.v.v $[[GetOwnProperty]]$ scope=-11\n" + ScopeName("Object") + kShow +
             kEnd,
         {}, {}, 1, "[[GetOwnProperty]] is the name of an internal property"},
        {"a script named as an internal property",
         ScopeName("Object") + Call("@@typeof@@", 1) + kShow + kEnd,
         {{"[[GetOwnProperty]]", Str("never") + kShow}}, {}, 0, "function"},
    };
    for (const HostileGame& game : games)
        Play(game);
}

// Pointer values, from ptr() and from a buffer's address, stored in ordinary properties and
// in the slots of function objects: they are data, never a routine or a script record. A
// function object whose slot is forged so is called as itself by script_execute: its script
// (script 1, "script body") or its built-in (show_debug_message of "native body") runs, never
// the forged record or routine (a crash, or no body's text) nor script 0, which a function
// object converted to a number would name ("script zero").
TEST_F(JSHostileGames, PointerValuesAndForgedRecords) {
    // A buffer whose bytes look like a script record, and its address.
    const std::string buffer = Num(64) + Num(1) + Num(1) + Call("buffer_create", 3) +
                               SetLocal("buf") + Repeat("k", 8, Local("buf") + Num(5) +
                                                                     Num(0x41414141) +
                                                                     Call("buffer_write", 3) +
                                                                     kDrop) +
                               Local("buf") + Call("buffer_get_address", 1) + SetLocal("addr");
    const std::vector<HostileScript> body = {{"body", Str("script body") + kShow}};
    const std::vector<HostileScript> decoyAndBody = {{"decoy", Str("script zero") + kShow},
                                                     {"body", Str("script body") + kShow}};
    const HostileGame games[] = {
        {"call-script from a buffer in a literal",
         buffer + Literal({{"[[Call_Script]]", Local("addr")}}) + Call("script_execute", 1) +
             kDrop + kEnd,
         body, {}, 1, "object literal: [[Call_Script]] is the name of an internal property"},
        {"call-script from a buffer in a function's slot",
         buffer + ScriptRef(1) + SetLocal("f") +
             With("f", Local("f"), Local("addr") + SetSelfVar("[[Call_Script]]")) +
             Local("f") + Call("script_execute", 1) + kDrop + kEnd,
         decoyAndBody, {{"prototype", -1, 0}, {"[[Call_Script]]", -1, 1}}, 0,
         "script body\nthe end"},
        // A built-in's function object (its routine is what a script's function would never
        // reach): show_debug_message, called with the text after it.
        {"call-cpp in a function's slot",
         ScopeName("show_debug_message") + SetLocal("f") +
             With("f", Local("f"), kForged + SetSelfVar("[[Call_Cpp]]")) + Str("native body") +
             Local("f") + Call("script_execute", 2) + kDrop + kEnd,
         decoyAndBody, {{"prototype", -1, 0}, {"[[Call_Cpp]]", -1, 1}}, 0, "native body\nthe end"},
        {"a pointer member as text",
         Literal({{"p", kForged}}) + SetLocal("o") + With("o", Local("o"), SelfVar("p") + kToText + kShow) + kEnd,
         {}, {{"p", -1, 0}}, 1, "unhandled type for F_JS_ToPrimitive"},
        {"a pointer member constructed",
         Literal({{"p", kForged}}) + SetLocal("o") + With("o", Local("o"), SelfVar("p") + SetLocal("q")) +
             Local("q") + Call("@@new@@", 1) + kShow + kEnd,
         {}, {{"p", -1, 0}}, 1, "Trying to construct something which isn't an object"},
    };
    for (const HostileGame& game : games)
        Play(game);
}

// Instance built-ins and built-in variables: in room code (a temporary instance is self)
// they act on that instance; run for a script object (a with-block over an object, a script
// function called with an object as this, a built-in's function object called so) they end
// with the run-time error naming the built-in (255: the interpreter's own, 1: a built-in's).
TEST_F(JSHostileGames, InstanceBuiltinsGivenScriptObjects) {
    const std::vector<HostileVariable> builtins = {
        {"x", -6, -6}, {"image_speed", -6, -6}, {"sprite_index", -6, -6}};
    const std::vector<HostileVariable> methods = {{"prototype", -1, 0}, {"valueOf", -1, 2}};
    const std::string object = Literal({{"a", Num(1)}}) + SetLocal("o");
    const HostileGame games[] = {
        {"room code's instance variables and instance_destroy",
         Num(5) + SetSelfVar("x") + Num(7) + SetSelfVar("image_speed") + SelfVar("x") + kShow +
             SelfVar("image_speed") + kShow + SelfVar("sprite_index") + kShow +
             Call("instance_destroy", 0) + kDrop + kEnd,
         {}, builtins, 0, "5\n7\n-1\nthe end"},
        {"x written for a script object",
         object + With("o", Local("o"), Num(5) + SetSelfVar("x")) + kEnd, {}, builtins, 255,
         "x: self is a script object, not an instance"},
        {"sprite_index read for a script object",
         object + With("o", Local("o"), SelfVar("sprite_index") + kShow) + kEnd, {}, builtins, 255,
         "sprite_index: self is a script object, not an instance"},
        {"image_speed written in a constructor", ScriptRef(0) + Call("@@new@@", 1) + kShow + kEnd,
         {{"ctor", Num(7) + SetSelfVar("image_speed")}}, builtins, 255,
         "image_speed: self is a script object, not an instance"},
        {"instance_destroy for a script object",
         object + With("o", Local("o"), Call("instance_destroy", 0) + kDrop) + kEnd, {}, {}, 1,
         "instance_destroy: self is a script object, not an instance"},
        {"instance_destroy's function object as a script object's valueOf",
         Literal({{"valueOf", ScopeName("instance_destroy")}}) + kToText + kShow + kEnd, {},
         methods, 1, "instance_destroy: self is a script object, not an instance"},
        {"place_meeting in a script object's valueOf",
         Literal({{"valueOf", ScriptRef(0)}}) + kToText + kShow + kEnd,
         {{"probe", Num(0) + Num(0) + Num(0) + Call("place_meeting", 3) + "ret.v\n"}}, methods, 1,
         "place_meeting: self is a script object, not an instance"},
    };
    for (const HostileGame& game : games)
        Play(game);
}

// An instance the game destroyed while a script object held it (its this, kept in a global):
// it was deleted under the holder, and the collector's next walk, and any use, read freed
// memory. Now it stays while it is held: its own variables read as they were, its built-in
// variables and the instance built-ins refuse it, and once let go the collector frees it.
TEST_F(JSHostileGames, DestroyedInstancesHeldByScriptObjects) {
    const std::string keeper = Num(0) + "pop.v.v $count$ scope=global\n" + Num(7) +
                               SetSelfVar("held") + "call.i @@This@@ argc=0\n" +
                               "pop.v.v $keep$ scope=global\n" + Call("instance_destroy", 0) +
                               kDrop;
    // Each step: count, the kept instance's own variable, then what `late` does after three
    // steps, and game_end after six.
    const auto reader = [](const std::string& late) {
        return "push.g.v $count$\npush.d 1\nadd.d.v\npop.v.v $count$ scope=global\n" +
               With("k", "push.g.v $keep$\n", SelfVar("held") + kShow) +
               "push.g.v $count$\npush.d 3\nset.d.v cmp=gt\nbf @early\n" + late +
               "@early:\npush.g.v $count$\npush.d 6\nset.d.v cmp=gt\nbf @going\n" + kEnd +
               Call("game_end", 0) + kDrop + "@going:\n";
    };
    const std::vector<HostileVariable> variables = {{"held", -1, 0}, {"x", -6, -6}};
    const HostileGame games[] = {
        {"its built-in variable read", Str("room") + kShow, {}, variables, 255,
         "x: self is an instance that was destroyed",
         {{"oKeeper", "create", keeper},
          {"oReader", "step", reader(With("x", "push.g.v $keep$\n", SelfVar("x") + kShow))}}},
        {"an instance built-in on it", Str("room") + kShow, {}, variables, 1,
         "instance_destroy: self is an instance that was destroyed",
         {{"oKeeper", "create", keeper},
          {"oReader", "step",
           reader(With("d", "push.g.v $keep$\n", Call("instance_destroy", 0) + kDrop))}}},
        {"let go and collected", Str("room") + kShow, {}, variables, 0, "7\n8\n8\n8\nthe end",
         {{"oKeeper", "create", keeper},
          {"oReader", "step",
           reader(Literal({{"held", Num(8)}}) + "pop.v.v $keep$ scope=global\n")}}},
    };
    for (const HostileGame& game : games)
        Play(game);
}

// An instance the game destroyed while a ds list alone holds it: every frame collects, and the
// instance stays as long as the list holds it. A with-block over the list's value reads and
// writes its own variable, and @@typeof@@ reads the value, frame after frame; the collector
// once deleted the instance under the list, and these read and wrote the freed block.
TEST_F(JSHostileGames, DestroyedInstanceHeldOnlyByADsList) {
    // (A call's first argument is pushed last.)
    const std::string held = Num(0) + "push.g.v $list$\n" + Call("ds_list_find_value", 2);
    const std::string keeper = Num(0) + "pop.v.v $count$ scope=global\n" +
                               Call("ds_list_create", 0) + "pop.v.v $list$ scope=global\n" +
                               Num(7) + SetSelfVar("held") + "call.i @@This@@ argc=0\n" +
                               "push.g.v $list$\n" + Call("ds_list_add", 2) + kDrop +
                               Call("instance_destroy", 0) + kDrop;
    const std::string reader =
        "push.g.v $count$\npush.d 1\nadd.d.v\npop.v.v $count$ scope=global\n" +
        With("k", held, SelfVar("held") + kShow + Num(555) + SetSelfVar("held")) + held +
        Call("@@typeof@@", 1) + kShow + "push.g.v $count$\npush.d 4\nset.d.v cmp=gt\nbf @going\n" +
        kEnd + Call("game_end", 0) + kDrop + "@going:\n";
    Play({"held by a ds list", Str("room") + kShow, {}, {{"held", -1, 0}}, 0,
          "7\nobject\n555\nobject\n555\nobject\n555\nobject\n555\nobject\nthe end",
          {{"oKeeper", "create", keeper}, {"oReader", "step", reader}}});
}

// For-in iterators the game never ends, kept to the run's end in a ds list and in a global:
// the run's last collection frees the objects they walk with every other object (the
// iterators go first), so the sanitizer build's leak check at the program's exit finds
// nothing. (The games play frames and end by game_end: a game without objects ends after its
// room's code without the exit's clean-ups, and so without the leak check.)
TEST_F(JSHostileGames, ForInIteratorsKeptToTheRunsEnd) {
    const std::string walk = Literal({{"a", Num(1)}}) +
                             Call("@@ForInIterator@@", 1);
    const std::string end = kEnd + Call("game_end", 0) + kDrop;
    const HostileGame games[] = {
        {"an iterator in a ds list", Str("room") + kShow, {}, {}, 0, "a\nthe end",
         // (A call's first argument is pushed last.)
         {{"oKeeper", "create",
           Call("ds_list_create", 0) + SetLocal("l") + walk + Local("l") +
               Call("ds_list_add", 2) + kDrop + Num(0) + Local("l") +
               Call("ds_list_find_value", 2) + Call("@@ForInIteratorGetNext@@", 1) + kShow +
               end}}},
        {"an iterator in a global", Str("room") + kShow, {}, {}, 0, "a\nthe end",
         {{"oKeeper", "create",
           walk + "pop.v.v $kept$ scope=global\n" + "push.g.v $kept$\n" +
               Call("@@ForInIteratorGetNext@@", 1) + kShow + end}}},
    };
    for (const HostileGame& game : games)
        Play(game);
}

// Nesting without end through the conversions: an array that holds itself, arrays ten
// thousand deep (the stack gave out at 8,700 before; a million script arrays would take
// gigabytes, and no conversion gets past the call bound however deep they go), objects whose
// toString and valueOf convert themselves, a valueOf that is an accessor whose getter
// converts the object again (some 1.7 KB of native stack a level), and a thrown value that
// holds itself. The conversions count their native calls against the call bound and stop
// where the thread's stack has no room left for another level: a RangeError, or the runner's
// stack-overflow report where a script's own runs reach it first, never a crash. Each game
// is played on the stack the tests run with and again on a stack of 3 MiB.
TEST_F(JSHostileGames, NestingWithoutEnd) {
    // An array whose element 0 is the array itself: element 0 is slot 0 of the elements
    // object in slot 1 ("store") of the array.
    const std::string cycle = Num(0) + Call("@@NewArray@@", 1) + SetLocal("a") +
                              With("a", Local("a"), SelfVar("store") + SetLocal("e")) +
                              With("e", Local("e"), Local("a") + SetSelfVar("prototype"));
    const std::vector<HostileVariable> slots = {
        {"prototype", -1, 0}, {"store", -1, 1}, {"toString", -1, 2}, {"valueOf", -1, 3}};
    const std::string deep =
        Num(0) + SetLocal("a") +
        Repeat("i", 10000, Local("a") + Call("@@NewArray@@", 1) + SetLocal("a"));
    const char* kBound = "RangeError: Maximum call depth exceeded: calls nested 2048 deep";
    // The object model's < (comparison code 7: ToPrimitive of both, then as texts or numbers).
    const std::string kLess = "set.v.v cmp=7\nconv.b.v\n";
    // Script 0, the method of the objects: "" + this, or this < 1.
    const std::string selfText = "call.i @@This@@ argc=0\n" + kToText + "ret.v\n";
    const std::string selfLess = "call.i @@This@@ argc=0\n" + Num(1) + kLess + "ret.v\n";
    // A property read through a getter: (setter, getter) made a pair, the getter pushed first.
    const std::string getterPair = ScriptRef(0) + Num(0) + Call("@@NewProperty@@", 2);
    const HostileGame games[] = {
        {"an array holding itself, as text", cycle + Local("a") + kToText + kShow + kEnd, {},
         slots, 1, kBound},
        {"an array holding itself, compared", cycle + Local("a") + Num(1) + kLess + kShow + kEnd,
         {}, slots, 1, kBound},
        {"an array holding itself, through new String()",
         cycle + Local("a") + ScopeName("String") + Call("@@new@@", 2) + kShow + kEnd, {}, slots,
         1, kBound},
        {"an array holding itself, thrown", cycle + Local("a") + Call("@@throw@@", 1) + kEnd, {},
         slots, 1, "Unable to find a handler for exception"},
        {"arrays ten thousand deep, as text", deep + Local("a") + kToText + kShow + kEnd, {},
         slots, 1, kBound},
        {"arrays ten thousand deep, through new Number()",
         deep + Local("a") + ScopeName("Number") + Call("@@new@@", 2) + kShow + kEnd, {}, slots,
         1, kBound},
        {"an object whose toString converts itself",
         Literal({{"toString", ScriptRef(0)}}) + kToText + kShow + kEnd, {{"method", selfText}},
         slots, 1, kBound},
        {"an object whose valueOf compares itself",
         Literal({{"valueOf", ScriptRef(0)}}) + Num(1) + kLess + kShow + kEnd,
         {{"method", selfLess}}, slots, 0, "Stack overflow... script_method"},
        {"an object whose valueOf is read through a getter that converts it",
         Literal({{"valueOf", getterPair}}) + kToText + kShow + kEnd, {{"getter", selfText}},
         slots, 1, kBound},
    };
    for (const HostileGame& game : games) {
        Play(game);
        HostileGame small = game;
        small.stackKiB = 3072;
        Play(small);
    }
}

} // namespace
