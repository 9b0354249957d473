// External functions: binding and calling a test library the project builds, the checks of
// the define built-ins, external_free, the built-in memory cleaner, where libraries may
// come from, and the table's upkeep.
#include "MiscFixture.h"

#include "Code/Code_Error.h"
#include "Extension/Extension_DLL.h"
#include "Function/Function_Misc.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Sprite/Sprite_Main.h"
#include "Platform/MemoryManager.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Support/Support_DSMap.h"
#include "Variable/Variable_External.h"
#include "host/system/system.h"
#include "support/TempDir.h"

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// The same name serves for the copy on disk and for the define calls, so the two cannot drift
// apart.
constexpr const char* kLib = "qfextlib.so";

// The test library lives beside the test program; each test copies it into a program
// folder of its own.
class External : public MiscTest {
  protected:
    void SetUp() override {
        MiscTest::SetUp();
        m_savedDisabled = Externals_Disabled;
        // Must come before InitMiscFunctions, which registers no external functions while this
        // flag is set.
        Externals_Disabled = false;
        InitMiscFunctions();
        fs::path beside = fs::path(System_ExecutablePath()).parent_path() / kLib;
        ASSERT_TRUE(fs::exists(beside)) << beside;
        fs::copy_file(beside, folder.Path() / kLib);
        // Libraries are resolved against the program folder, so it has to point at the copy before
        // anything is defined.
        Runner_SetProgramDirectory(folder.Path().c_str());
        // Ids are positions in this table. Emptying it lets each test count on its first
        // definition getting id 0.
        DLLFunctionArray_SetLength(0);
    }
    void TearDown() override {
        // Releases the libraries while the folder still exists: the folder is a member of the
        // fixture and is destroyed only after TearDown.
        DLLFunctionArray_SetLength(0);
        Runner_SetProgramDirectory(nullptr);
        // Reset here as well as in the test that sets it, since a failed ASSERT would leave that
        // test early.
        Runner_Options.externalCallsOff = false;
        Externals_Disabled = m_savedDisabled;
        MiscTest::TearDown();
    }

    // external_define(lib, name, dll_cdecl, restype, n, kinds...)
    template <typename... Kinds>
    double Define(const char* name, double resultKind, const Kinds&... kinds) {
        // The number of kinds becomes the argument count. Define("ext_join", 1, 1, 0, 1) asks for
        // a text result and three arguments: text, real, text. Kind 0 is a real and kind 1 a text.
        return Call("external_define", S(kLib), S(name), R(0), R(resultKind),
                    R(sizeof...(Kinds)), R(kinds)...)
            .Real();
    }
    // Reads the library's own counter, which shows whether a call really reached the library.
    // Reading it does not raise it, so two readings with no other call between them are equal.
    double Calls() {
        double id = Define("ext_calls", 0);
        return Call("external_call", R(id)).Real();
    }

    TempDir folder;
    bool m_savedDisabled = false;
};

TEST_F(External, RealsAndTextsInEveryShape) {
    double add = Define("ext_add", 0, 0, 0);
    double join = Define("ext_join", 1, 1, 0, 1);
    double cat = Define("ext_cat4", 1, 1, 1, 1, 1);
    double length = Define("ext_length", 0, 1);
    double null = Define("ext_null", 1);
    // The five-argument form takes no argument kinds: definitions with more than 4 arguments
    // cannot have texts, so all five are reals.
    double sum5 = Call("external_define5", S(kLib), S("ext_sum5"), R(0)).Real();
    double sum16 = Define("ext_sum16", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (double id : {add, join, cat, length, null, sum5, sum16}) EXPECT_GE(id, 0);
    EXPECT_EQ(add, 0);
    EXPECT_EQ(sum16, 6) << "ids count up from 0";

    EXPECT_EQ(Call("external_call", R(add), R(2), R(3.5)).Real(), 5.5);
    EXPECT_EQ(Call("external_call2", R(add), R(-1), R(1)).Real(), 0);
    EXPECT_EQ(Call("external_call", R(join), S("ab"), R(2.5), S("cd")).Text(), "ab|2.5|cd");
    // A value that is neither a string nor a pointer passes no text.
    EXPECT_EQ(Call("external_call", R(join), R(1), R(2), S("x")).Text(), "(null)|2|x");
    EXPECT_EQ(Call("external_call4", R(cat), S("a"), S("b"), S("c"), S("d")).Text(), "abcd");
    // The length is counted in bytes: the accented letter takes two in UTF-8, so five characters
    // give 6.
    EXPECT_EQ(Call("external_call", R(length), S("h\xc3\xa9llo")).Real(), 6);
    // A null pointer returned for a text result arrives as an empty string, not as undefined.
    Value empty = Call("external_call", R(null));
    EXPECT_EQ(empty.Kind(), VALUE_STRING);
    EXPECT_EQ(empty.Text(), "");
    // 55 is 1*1 + 2*2 + 3*3 + 4*4 + 5*5, where a plain sum would be 15. Weighting by position
    // makes arguments passed in the wrong order visible. The 16-argument call works the same way
    // and gives 1496.
    EXPECT_EQ(Call("external_call5", R(sum5), R(1), R(2), R(3), R(4), R(5)).Real(), 55);
    EXPECT_EQ(Call("external_call", R(sum16), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8),
                   R(9), R(10), R(11), R(12), R(13), R(14), R(15), R(16))
                  .Real(),
              1496);
    // 2.6 rounds to id 3 (ext_length).
    EXPECT_EQ(Call("external_call", R(2.6), S("abc")).Real(), 3);
}

TEST_F(External, FixedArityDefinesReadTheirKinds) {
    // The numbered forms leave out the calling convention and the count: after the two names come
    // the result kind and then one kind per argument.
    double join = Call("external_define3", S(kLib), S("ext_join"), R(1), R(0), R(1), R(1)).Real();
    EXPECT_EQ(Call("external_call3", R(join), S("x"), R(7), S("y")).Text(), "x|7|y");
    double add = Call("external_define2", S(kLib), S("ext_add"), R(0), R(0), R(0)).Real();
    EXPECT_EQ(Call("external_call2", R(add), R(20), R(22)).Real(), 42);
    double calls = Call("external_define0", S(kLib), S("ext_calls"), R(0)).Real();
    // The calls to ext_join and ext_add above have already raised the counter.
    EXPECT_GE(Call("external_call0", R(calls)).Real(), 1);
}

TEST_F(External, DefineChecksItsArguments) {
    struct Case {
        int extraKinds; // kinds passed beyond argnumb (negative: fewer)
        int argnumb;
        double textKind; // the kind of the first argument
        const char* report;
    };
    const Case cases[] = {
        {-1, 2, 0, "Wrong number of arguments to external_define()"},
        {1, 1, 0, "Wrong number of arguments to external_define()"},
        {0, 17, 0, "DLL functions can have at most 16 arguments"},
        {0, 5, 1, "DLL functions with more than 4 arguments cannot have string arguments"},
    };
    for (const Case& c : cases) {
        // The arguments are laid out by hand because the number passed varies from case to case
        // and is sometimes deliberately wrong. 24 places are enough for the longest case, 5 + 17 =
        // 22.
        RValue args[24];
        for (RValue& a : args) a = RValue_Real(0);
        String_MakeValue(&args[0], kLib);
        String_MakeValue(&args[1], "ext_sum5");
        // Places 0 to 3 hold library, name, convention and result kind, place 4 the argument
        // count, and the kinds follow from place 5.
        args[4] = RValue_Real(c.argnumb);
        args[5] = RValue_Real(c.textKind);
        // A correct call has 5 + argnumb arguments. The first case passes 6 where 7 are due, the
        // second 7 where 6 are due; the last two have the right number and fail on the later
        // checks.
        int argc = 5 + c.argnumb + c.extraKinds;
        int index = -1;
        ASSERT_TRUE(Function_Find("external_define", &index));
        RValue* pointers[24];
        for (int i = 0; i < 24; ++i) pointers[i] = &args[i];
        RValue result = RValue_Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &result, argc, index, pointers);
        EXPECT_EQ(result.kind, VALUE_UNDEFINED) << c.report;
        EXPECT_NE(DebugText().find(c.report), std::string::npos) << c.report;
        // String_MakeValue gave these two values texts that the test owns, so they are released in
        // every round.
        RValue_Release(args[0]);
        RValue_Release(args[1]);
    }
    EXPECT_EQ(DLL_Count, 0) << "nothing was bound";
    // With the library name alone there is not even a count to read, and the call still has to end
    // with undefined.
    EXPECT_EQ(Call("external_define", S(kLib)).Kind(), VALUE_UNDEFINED);
}

TEST_F(External, BindingFailuresGiveMinusOne) {
    // Here the library loads and only the name lookup fails, while the next definition fails
    // already at loading. Both give -1, but with different messages.
    EXPECT_EQ(Define("no_such_function", 0), -1);
    EXPECT_NE(DebugText().find("Error defining an external function."), std::string::npos);
    double missing = Call("external_define", S("missing.so"), S("f"), R(0), R(0), R(0)).Real();
    EXPECT_EQ(missing, -1);
    EXPECT_NE(DebugText().find("LoadLibraryA failed with error code 2\n"), std::string::npos);
    EXPECT_EQ(DLL_Count, 0);
    // The slot left by the failed lookup is taken by the next definition (the library the
    // failed one loaded is given back then); a failed lookup left last is given back with the
    // table.
    EXPECT_EQ(Define("ext_add", 0, 0, 0), 0);
    EXPECT_EQ(Define("no_such_function", 0), -1);
    EXPECT_EQ(DLL_Count, 1);
}

TEST_F(External, CallsThatMatchNothingGiveZeroWithoutCalling) {
    double add = Define("ext_add", 0, 0, 0);
    double before = Calls();
    // One argument for a function of two: the call is dropped instead of running with a missing
    // value. The fixed-arity form on the next line makes the same check.
    EXPECT_EQ(Call("external_call", R(add), R(1)).Real(), 0);
    EXPECT_EQ(Call("external_call1", R(add), R(1)).Real(), 0);
    EXPECT_EQ(Call("external_call", R(99), R(1), R(2)).Real(), 0);
    EXPECT_EQ(Call("external_call", R(-1)).Real(), 0);
    // If the text were converted to a number it would name id 0, ext_add, and the result would be
    // 3.
    EXPECT_EQ(Call("external_call", S("0"), R(1), R(2)).Real(), 0) << "a text names no id";
    EXPECT_EQ(Calls(), before) << "no library function ran";
}

TEST_F(External, ExternalCallsOffStillBinds) {
    // The option is looked at when a call is made, not when a function is bound. The id defined
    // while it is on therefore works as soon as it is switched off, further down.
    Runner_Options.externalCallsOff = true;
    double add = Define("ext_add", 0, 0, 0);
    EXPECT_GE(add, 0);
    EXPECT_EQ(Call("external_call", R(add), R(1), R(2)).Real(), 0);
    double join = Define("ext_join", 1, 1, 0, 1);
    Value text = Call("external_call", R(join), S("a"), R(1), S("b"));
    // A suppressed call gives the real 0 even where the definition promised a text.
    EXPECT_EQ(text.Kind(), VALUE_REAL);
    Runner_Options.externalCallsOff = false;
    EXPECT_EQ(Call("external_call", R(add), R(1), R(2)).Real(), 3);
}

TEST_F(External, FreeReleasesALibraryOnceAndDefiningAgainReloadsIt) {
    double a = Define("ext_add", 0, 0, 0);
    double b = Define("ext_length", 0, 1);
    double c = Define("ext_calls", 0);
    double trim = Call("external_define", S("MemTrim.dll"), S("memtrim_get_mem"), R(0), R(0), R(0))
                      .Real();
    // The four definitions take ids 0 to 3 in order. The first three come from the same file and
    // share one module, while entry 3 belongs to the built-in memory cleaner.
    DLLModule* shared = DLLFunctionArray.items[0]->module;
    EXPECT_EQ(DLLFunctionArray.items[1]->module, shared) << "one load for one path";
    // Freeing by name clears the module of each entry that used the library but keeps the entries,
    // so no id moves. Entry 3 has another module and stays callable.
    Call("external_free", S(kLib));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DLLFunctionArray.items[i]->module, nullptr) << i;
    EXPECT_NE(DLLFunctionArray.items[3]->module, nullptr);
    EXPECT_EQ(Call("external_call", R(a), R(1), R(2)).Real(), 0);
    EXPECT_EQ(Call("external_call", R(b), S("ab")).Real(), 0);
    EXPECT_EQ(Call("external_call", R(c)).Real(), 0);
    EXPECT_GT(Call("external_call", R(trim)).Real(), 0);
    Call("external_free", S(kLib)); // a second free does nothing
    Call("external_free", S("unknown.so"));
    double again = Define("ext_add", 0, 0, 0);
    // Freed entries are not reused, unlike the slot of a failed lookup, so the new definition gets
    // the next position, 4. An old id can therefore never start calling a newly bound function.
    EXPECT_EQ(again, 4);
    EXPECT_EQ(Call("external_call", R(again), R(1), R(2)).Real(), 3);
    EXPECT_EQ(Call("external_call", R(a), R(1), R(2)).Real(), 0) << "old ids stay freed";
}

TEST_F(External, TheMemoryCleanerIsBuiltIn) {
    // The game's binding: two functions without arguments returning reals.
    double trim = Call("external_define", S("MemTrim.dll"), S("memtrim"), R(0), R(0), R(0)).Real();
    // Written in different case on purpose: the built-in library's name is matched without regard
    // to case.
    double mem =
        Call("external_define", S("memtrim.DLL"), S("memtrim_get_mem"), R(0), R(0), R(0)).Real();
    ASSERT_GE(trim, 0);
    ASSERT_GE(mem, 0);
    Value trimmed = Call("external_call", R(trim));
    EXPECT_EQ(trimmed.Kind(), VALUE_REAL);
    EXPECT_TRUE(trimmed.Real() == 0 || trimmed.Real() == 1);
    double bytes = Call("external_call", R(mem)).Real();
    EXPECT_GT(bytes, 1024 * 1024) << "a running test program uses more than a megabyte";
    // No such file exists in the program folder, so the bindings above cannot have come from disk.
    EXPECT_FALSE(fs::exists(folder.Path() / "MemTrim.dll"));
    // The built-in library knows only its own function names; another name fails like a lookup in
    // a real library.
    EXPECT_EQ(Call("external_define", S("MemTrim.dll"), S("other"), R(0), R(0), R(0)).Real(), -1);
    Call("external_free", S("MemTrim.dll"));
    EXPECT_EQ(Call("external_call", R(trim)).Real(), 0);
}

TEST_F(External, LibrariesComeOnlyFromTheProgramFolder) {
    std::string path = (folder.Path() / kLib).string();
    EXPECT_EQ(DLL_ResolveLibraryPath(kLib), path);
    EXPECT_EQ(DLL_ResolveLibraryPath(path.c_str()), path) << "an absolute path inside";
    // Backslashes count as separators and the ".." is worked out although no folder named sub was
    // made.
    EXPECT_EQ(DLL_ResolveLibraryPath("sub\\..\\qfextlib.so"), path);
    // The memory cleaner's name comes back unchanged instead of as a path, since there is no file
    // to find.
    EXPECT_EQ(DLL_ResolveLibraryPath("MemTrim.dll"), "MemTrim.dll");
    TempDir outside;
    fs::copy_file(folder.Path() / kLib, outside.Path() / kLib);
    // The link lies inside the program folder but leads out of it, so a check of the path's text
    // alone would accept it. The link's target has to be followed before deciding.
    fs::create_directory_symlink(outside.Path(), folder.Path() / "linked");
    std::string outsidePath = (outside.Path() / kLib).string();
    // An empty result means refused. The cases are a step up to the parent, an absolute path
    // elsewhere, the link, and an empty name.
    for (const std::string& refused :
         {std::string("../") + kLib, outsidePath, std::string("linked/") + kLib, std::string()})
        EXPECT_EQ(DLL_ResolveLibraryPath(refused.c_str()), "") << refused;
    // Written out in full because Define passes kLib and could not name the outside path.
    double id =
        Call("external_define", S(outsidePath.c_str()), S("ext_add"), R(0), R(0), R(2), R(0), R(0))
            .Real();
    EXPECT_EQ(id, -1);
    EXPECT_NE(DebugText().find("libraries are loaded only from the program folder"),
              std::string::npos);
    // A library in the save area is not looked for there.
    Runner_SetProgramDirectory(outside.Path().c_str());
    // The program folder is now the outside one, and its copy is removed. The library still lies
    // in the first folder but must not be found there.
    fs::remove(outside.Path() / kLib);
    EXPECT_EQ(Define("ext_add", 0, 0, 0), -1);
}

// A library's RegisterCallbacks function gets the runner's callbacks at once and may post
// asynchronous events with maps it fills.
TEST_F(External, RegisterCallbacksLetsALibraryPostEvents) {
    double registrations = Define("ext_registrations", 0);
    double before = Call("external_call", R(registrations)).Real();
    // Defining this name is enough to have it called; there is no external_call for it. It has to
    // come before ext_post, which needs the callbacks to create and fill its map.
    EXPECT_GE(Define("RegisterCallbacks", 0), 0);
    EXPECT_EQ(Call("external_call", R(registrations)).Real(), before + 1);
    double post = Define("ext_post", 0, 0, 0);
    // The handler below is a plain function pointer and cannot capture locals, so what it sees is
    // kept in statics. They outlive the test body, hence the clear before use.
    static std::map<std::string, std::string> seen;
    static int32_t seenKind = -1;
    seen.clear();
    static const AsyncEventService events = {
        [](int32_t kind) {
            seenKind = kind;
            // While the event runs, async_load holds the id of the map that came with it.
            CDS_Map* map = DS_GetMap(async_load);
            ASSERT_NE(map, nullptr);
            for (const char* key : {"source", "value", "note", "twice"}) {
                RValue k;
                String_MakeValue(&k, key);
                CDS_MapEntry* entry = map->Find(&k);
                // The key was needed only for the lookup and is released at once; the entry found
                // belongs to the map.
                RValue_Release(k);
                if (entry == nullptr) continue;
                const char* text = String_GetText(&entry->value);
                // Texts are kept as they are, and numbers go through int so that 21 is stored as
                // "21" without decimals.
                seen[key] = text != nullptr ? text : std::to_string(static_cast<int>(entry->value.val));
            }
        },
        nullptr, nullptr, nullptr};
    Async_SetMapService(nullptr);
    Async_SetEventService(&events);
    // The library returns the id of the map it filled. The handler receives that map when
    // Async_ProcessEvents runs.
    double map = Call("external_call", R(post), R(ASYNC_SYSTEM_EVENT), R(21)).Real();
    EXPECT_GE(map, 0);
    Async_ProcessEvents();
    // Detaches the handler so that events of later tests do not reach it.
    Async_SetEventService(nullptr);
    EXPECT_EQ(seenKind, ASYNC_SYSTEM_EVENT);
    const std::map<std::string, std::string> expected = {
        {"source", "extlib"}, {"value", "21"}, {"note", "posted"}, {"twice", "42"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(DS_GetMap(static_cast<int32_t>(map)), nullptr) << "the map goes after the event";
}

// ---- The table ----

TEST_F(External, TableLengthChanges) {
    // The argument counts do not match the real functions, which does no harm here because nothing
    // is called.
    for (const char* name : {"ext_add", "ext_length", "ext_calls", "ext_null", "ext_cat4"})
        Define(name, 0);
    EXPECT_EQ(DLLFunctionArray.length, 5);
    DLLFunction* first = DLLFunctionArray.items[0];
    DLLFunctionArray_SetLength(5);
    EXPECT_EQ(DLLFunctionArray.items[0], first);
    // Growing keeps the existing entries, pointers included, and fills the new places with null,
    // so code walking the table must expect null entries.
    DLLFunctionArray_SetLength(10);
    EXPECT_EQ(DLLFunctionArray.length, 10);
    EXPECT_EQ(DLLFunctionArray.items[0], first);
    EXPECT_STREQ(DLLFunctionArray.items[4]->functionName, "ext_cat4");
    for (int i = 5; i < 10; ++i) EXPECT_EQ(DLLFunctionArray.items[i], nullptr);
    // DLL_Count counts bound functions, not places: 5 are bound in a table of length 10.
    EXPECT_EQ(DLL_Count, 5);
    // Length 0 frees the entries and the array itself, leaving items null, and a second call must
    // cope with that.
    DLLFunctionArray_SetLength(0);
    EXPECT_EQ(DLLFunctionArray.items, nullptr);
    EXPECT_EQ(DLLFunctionArray.length, 0);
    EXPECT_EQ(DLL_Count, 0);
    DLLFunctionArray_SetLength(0); // nothing left to free
    EXPECT_EQ(DLLFunctionArray.items, nullptr);
}


} // namespace
