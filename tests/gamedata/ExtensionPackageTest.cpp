// Extension packages of a builder-made game: the EXTN chunk read back, library functions
// bound in the program folder and called with reals and texts, the packages and functions
// that take no part, failed bindings, the start and end functions, the -ext switch and
// libraries that lie only in the save area.
#include "GameDataFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Extension/Extension_Package.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_External.h"
#include "host/system/system.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLib = "qfextlib.so";

qfpack::ExtensionFunction Fn(const char* name, int32_t id, std::vector<int32_t> args,
                             int32_t returnType = 2, const char* external = nullptr) {
    qfpack::ExtensionFunction f;
    f.name = name;
    f.externalName = external != nullptr ? external : name;
    f.id = id;
    f.argTypes = std::move(args);
    f.returnType = returnType;
    return f;
}

// Package "Tools": the test library with start and end functions and functions of every
// kind of binding; "QuillfenGames", which takes no part; an empty slot; "Second", a file
// whose functions run no code, one of them sharing a name with a library function.
qfpack::Game ExtensionGame(const std::string& library = kLib) {
    qfpack::Game game = SmallGame();
    qfpack::ExtensionPackage tools;
    tools.name = "Tools";
    tools.extraA = "kept";
    qfpack::ExtensionFile lib;
    lib.fileName = library;
    lib.kind = 1;
    lib.init = "ext_start";
    lib.final = "ext_end";
    lib.functions = {
        Fn("ext_add", 0, {2, 2}),
        Fn("join", 1, {1, 2, 1}, 1, "ext_join"),
        Fn("ext_null", 2, {}, 1),
        Fn("ext_starts", 3, {}),
        Fn("ext_ends", 4, {}),
        Fn("absent", 5, {}, 2, "no_such_export"),
        Fn("wide", 6, std::vector<int32_t>(20, 2), 2, "ext_sum16"),
        Fn("sum16", 7, std::vector<int32_t>(16, 2), 2, "ext_sum16"),
        Fn("ext_start", 11, {}),
        Fn("ext_end", 12, {}),
    };
    tools.files.push_back(lib);
    qfpack::ExtensionFile missingFile;
    missingFile.empty = true;
    tools.files.push_back(missingFile);

    qfpack::ExtensionPackage ignored;
    ignored.name = "QuillfenGames";
    qfpack::ExtensionFile ignoredFile;
    ignoredFile.fileName = library;
    ignoredFile.init = "ext_start";
    ignoredFile.final = "no_such_function";
    ignoredFile.functions = {Fn("ghost", 8, {}, 2, "ext_add")};
    ignored.files.push_back(ignoredFile);

    qfpack::ExtensionPackage gap;
    gap.empty = true;

    qfpack::ExtensionPackage second;
    second.name = "Second";
    qfpack::ExtensionFile inner;
    inner.fileName = "notes.js";
    inner.kind = 4;
    inner.functions = {Fn("ext_add", 9, {2, 2}), Fn("inner", 10, {})};
    second.files.push_back(inner);

    game.extensions = {tools, ignored, gap, second};
    return game;
}

class ExtensionPackageTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        fs::path beside = fs::path(System_ExecutablePath()).parent_path() / kLib;
        ASSERT_TRUE(fs::exists(beside)) << beside;
        fs::copy_file(beside, program.Path() / kLib);
        Runner_SetProgramDirectory(program.Path().c_str());
        DLLFunctionArray_SetLength(0);
        info = SmallGameInfo();
    }
    void TearDown() override {
        Extension_Clear();
        DLLFunctionArray_SetLength(0);
        Runner_SetProgramDirectory(nullptr);
        Runner_Options.externalCallsOff = false;
        Error_Abort = false;
        GameDataTest::TearDown();
    }

    void Load(const qfpack::Game& game) {
        ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game), &info));
        ASSERT_TRUE(Script_Prepare());
        ASSERT_TRUE(Extension_Prepare());
    }

    // Calls extension function `id`; the result starts as `start`.
    RValue CallId(int32_t id, std::vector<RValue> args = {}, bool* known = nullptr,
                  RValue start = RValue_Real(-7)) {
        RValue result = start;
        bool found = Extension_Call(id, static_cast<int>(args.size()), args.data(), &result);
        if (known != nullptr) *known = found;
        for (RValue& a : args) RValue_Release(a);
        return result;
    }
    double Real(int32_t id, std::vector<RValue> args = {}) {
        RValue r = CallId(id, std::move(args));
        EXPECT_EQ(r.Kind(), VALUE_REAL);
        double value = r.val;
        RValue_Release(r);
        return value;
    }
    std::string Text(int32_t id, std::vector<RValue> args = {}) {
        RValue r = CallId(id, std::move(args));
        EXPECT_EQ(r.Kind(), VALUE_STRING);
        const char* text = String_GetText(&r);
        std::string copy = text != nullptr ? text : "<null>";
        RValue_Release(r);
        return copy;
    }
    static RValue S(const char* text) {
        RValue v;
        String_MakeValue(&v, text);
        return v;
    }

    TempDir program;
    CompiledGameInfo info{};
};

} // namespace

TEST_F(ExtensionPackageTest, ChunkReadsBackAsTheBuilderWroteIt) {
    Load(ExtensionGame());
    ASSERT_EQ(Extension_PackageCount(), 4);
    EXPECT_EQ(Extension_Package(1), nullptr) << "the package that takes no part is dropped";
    EXPECT_EQ(Extension_Package(2), nullptr) << "a zero offset leaves the slot empty";
    CExtensionPackage* tools = Extension_Package(0);
    ASSERT_NE(tools, nullptr);
    EXPECT_STREQ(tools->GetName(), "Tools");
    EXPECT_STREQ(tools->GetExtraA(), "kept");
    EXPECT_EQ(tools->GetExtraB(), nullptr);
    ASSERT_EQ(tools->GetFileCount(), 2);
    CExtensionFile* lib = tools->GetFile(0);
    EXPECT_STREQ(lib->GetFileName(), kLib);
    EXPECT_EQ(lib->GetKind(), 1);
    EXPECT_STREQ(lib->GetInitFunction(), "ext_start");
    EXPECT_STREQ(lib->GetFinalFunction(), "ext_end");
    EXPECT_EQ(lib->GetConstantCount(), 0);
    CExtensionFile* defaults = tools->GetFile(1);
    EXPECT_EQ(defaults->GetFileName(), nullptr);
    EXPECT_EQ(defaults->GetFunctionCount(), 0);

    CExtensionFunction* join = tools->FindFunction("join");
    ASSERT_NE(join, nullptr);
    EXPECT_STREQ(join->GetExternalName(), "ext_join");
    EXPECT_EQ(join->GetId(), 1);
    EXPECT_EQ(join->GetReturnType(), 1);
    EXPECT_EQ(join->GetArgCount(), 3);
    EXPECT_EQ(join->GetArgType(0), 1);
    EXPECT_EQ(join->GetArgType(1), 2);
    EXPECT_EQ(join->GetArgType(3), 2) << "unset slots stay real";
    // Twenty types: the count stays 20, only 16 types are kept, reads beyond give real.
    CExtensionFunction* wide = tools->FindFunction("wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetArgCount(), 20);
    wide->SetArgType(17, 1);
    EXPECT_EQ(wide->GetArgType(17), 2);
    EXPECT_EQ(Extension_HighestId(), 12);
}

TEST_F(ExtensionPackageTest, LibraryFunctionsAreCalledWithRealsAndTexts) {
    Load(ExtensionGame());
    EXPECT_EQ(Real(0, {RValue_Real(2.5), RValue_Real(4)}), 6.5);
    EXPECT_EQ(Text(1, {S("left"), RValue_Real(1.5), S("right")}), "left|1.5|right");
    EXPECT_EQ(Text(2), "") << "a null text comes back empty";
    std::vector<RValue> sixteen;
    double expected = 0;
    for (int i = 1; i <= 16; ++i) {
        sixteen.push_back(RValue_Real(i * 0.5));
        expected += i * (i * 0.5);
    }
    EXPECT_EQ(Real(7, sixteen), expected) << "sixteen reals in their order";

    // Game code finds them by name through the function registry, at 500000 + id.
    int callable = -1;
    ASSERT_TRUE(Function_Find("join", &callable));
    EXPECT_EQ(callable, CALLABLE_EXTENSION_BASE + 1);
    EXPECT_EQ(Extension_FindFunction("ext_add"), 0) << "the first package's function wins";
}

// Lookups by name follow later changes to the packages: a package's first function of a name
// decides for that package, and one without an id passes the name on to the next package.
TEST_F(ExtensionPackageTest, LookupsFollowNewNamesAndIds) {
    Load(ExtensionGame());
    CExtensionFunction* first = Extension_Package(0)->FindFunction("ext_add");
    CExtensionFunction* later = Extension_Package(3)->FindFunction("inner");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Extension_FindFunction("ext_add"), 0);

    first->SetId(-1);
    EXPECT_EQ(Extension_FindFunction("ext_add"), 9) << "the next package's function";
    later->SetName("ext_add");
    EXPECT_EQ(Extension_FindFunction("ext_add"), 9) << "the second package's first one decides";
    EXPECT_EQ(Extension_FindFunction("inner"), -1);
    first->SetId(4);
    EXPECT_EQ(Extension_FindFunction("ext_add"), 4);
    first->SetName("renamed");
    EXPECT_EQ(Extension_FindFunction("renamed"), 4);
    Extension_Package(3)->GetFile(0)->SetFunctionCount(0);
    EXPECT_EQ(Extension_FindFunction("ext_add"), -1);
    int callable = 0;
    EXPECT_TRUE(Function_Find("renamed", &callable));
    EXPECT_EQ(callable, CALLABLE_EXTENSION_BASE + 4);
    Extension_Clear();
    EXPECT_EQ(Extension_FindFunction("renamed"), -1);
}

// Functions that take no part or cannot be bound: what a lookup and a call give.
TEST_F(ExtensionPackageTest, SkippedAndUnboundFunctions) {
    Load(ExtensionGame());
    EXPECT_EQ(Extension_FindFunction("ghost"), -1) << "in the dropped package";
    EXPECT_EQ(Extension_FindFunction("nothing"), -1);
    EXPECT_EQ(Extension_FindFunction("inner"), 10);

    struct Case {
        const char* what;
        int32_t id;
        int argc;
        bool known;
        double result; // the result's real (-7: untouched)
    } cases[] = {
        {"export missing from the library", 5, 0, true, 0},
        {"twenty arguments cannot be bound", 6, 20, true, 0},
        {"one argument fewer than bound", 0, 1, true, 0},
        {"a function of a kind-4 file runs nothing", 10, 0, true, -7},
        {"an id no function holds", 8, 0, true, 0},
        {"above the highest id", 13, 0, false, -7},
        {"below 0", -1, 0, false, -7},
    };
    for (const Case& c : cases) {
        bool known = !c.known;
        std::vector<RValue> args(static_cast<size_t>(c.argc), RValue_Real(3));
        RValue r = CallId(c.id, args, &known);
        EXPECT_EQ(known, c.known) << c.what;
        EXPECT_EQ(r.Kind(), VALUE_REAL) << c.what;
        EXPECT_EQ(r.val, c.result) << c.what;
        RValue_Release(r);
    }
}

TEST_F(ExtensionPackageTest, StartAndEndFunctionsRunOncePerFile) {
    Load(ExtensionGame());
    double starts = Real(3);
    double ends = Real(4);
    ASSERT_TRUE(Extension_CallInitFunctions());
    EXPECT_EQ(Real(3), starts + 1) << "the dropped package's start function does not run";
    EXPECT_EQ(Real(4), ends);
    ASSERT_TRUE(Extension_CallFinalFunctions());
    EXPECT_EQ(Real(4), ends + 1);
    EXPECT_EQ(Real(3), starts + 1);
    EXPECT_FALSE(Error_Abort);
}

// A start function that is a game script runs the script, not the library's function;
// one that is neither is a fatal error that stops the walk.
TEST_F(ExtensionPackageTest, StartFunctionLookup) {
    qfpack::Game game = ExtensionGame();
    game.extensions[0].files[0].init = "hello"; // the small game's script
    game.extensions[0].files[0].final = "nowhere";
    Load(game);
    double starts = Real(3);
    ASSERT_TRUE(Extension_CallInitFunctions());
    EXPECT_EQ(Real(3), starts);
    console.Clear();
    EXPECT_FALSE(Extension_CallFinalFunctions());
    EXPECT_TRUE(Error_Abort);
    ASSERT_NE(Error_Last, nullptr);
    EXPECT_NE(std::string(Error_Last->text).find("Could not locate finalization function nowhere"),
              std::string::npos);
}

// With external calls off, binding still loads the library, but no call and no start or
// end function runs its code: every call gives the real 0.
TEST_F(ExtensionPackageTest, ExtSwitchStopsEveryCall) {
    Load(ExtensionGame());
    double starts = Real(3);
    Runner_Options.externalCallsOff = true;
    ASSERT_TRUE(Extension_CallInitFunctions());
    EXPECT_EQ(Real(0, {RValue_Real(2), RValue_Real(3)}), 0);
    EXPECT_EQ(Real(1, {S("a"), RValue_Real(1), S("b")}), 0) << "a text function gives the real 0";
    EXPECT_EQ(Real(3), 0);
    Runner_Options.externalCallsOff = false;
    EXPECT_EQ(Real(3), starts);
    EXPECT_GT(DLL_Count, 0);
}

// A library that lies only in the save area is never loaded, neither by bare name nor by a
// path into the save area.
TEST_F(ExtensionPackageTest, LibraryOnlyInTheSaveAreaIsNeverLoaded) {
    TempDir data;
    const char* oldData = std::getenv("XDG_DATA_HOME");
    std::string savedData = oldData != nullptr ? oldData : "";
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    Runner_SetGameIdentity("ExtensionSave", false);
    fs::path saveArea = Runner_GetSavePrefix();
    ASSERT_FALSE(saveArea.empty());
    fs::create_directories(saveArea);
    fs::copy_file(program.Path() / kLib, saveArea / kLib);
    fs::remove(program.Path() / kLib);
    for (const std::string& name : {std::string(kLib), (saveArea / kLib).string()}) {
        SCOPED_TRACE(name);
        Load(ExtensionGame(name));
        EXPECT_EQ(DLL_Count, 0);
        EXPECT_EQ(Real(0, {RValue_Real(2), RValue_Real(3)}), 0);
        EXPECT_NE(console.Debug().find("LoadLibraryA failed with error code"), std::string::npos);
        ASSERT_TRUE(Extension_CallInitFunctions()) << "an unbound start function is no error";
        Unload();
        Extension_Clear();
        console.Clear();
    }
    if (oldData != nullptr) setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    Runner_SetGameIdentity("", false);
}

// No packages: the tables still hold id 0, whose call gives the real 0; nothing starts.
TEST_F(ExtensionPackageTest, EmptyChunk) {
    Load(SmallGame());
    EXPECT_EQ(Extension_PackageCount(), 0);
    EXPECT_EQ(Extension_HighestId(), 0);
    bool known = false;
    RValue r = CallId(0, {}, &known);
    EXPECT_TRUE(known);
    EXPECT_EQ(r.Kind(), VALUE_REAL);
    EXPECT_EQ(r.val, 0);
    r = CallId(1, {}, &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(r.val, -7) << "untouched";
    EXPECT_TRUE(Extension_CallInitFunctions());
}

// The manifest's "extensions" list: types by word or number, the external name defaulting
// to the name, an "index" leaving earlier slots empty.
TEST_F(ExtensionPackageTest, ManifestPackagesReachTheRunner) {
    qfpack::Game game = SmallGame();
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(R"({"extensions": [{"index": 1, "name": "Tools",
        "files": [{"file": "qfextlib.so", "kind": 1, "init": "ext_start",
                   "functions": [{"name": "ext_start", "id": 0},
                                 {"name": "ext_length", "id": 1, "args": ["string"]},
                                 {"name": "glue", "external": "ext_cat4", "id": 2,
                                  "return": "string", "args": [1, 1, "string", 1]}]}]}]})",
                                       game, error))
        << error;
    Load(game);
    ASSERT_EQ(Extension_PackageCount(), 2);
    EXPECT_EQ(Extension_Package(0), nullptr);
    EXPECT_EQ(Real(1, {S("four")}), 4);
    EXPECT_EQ(Text(2, {S("a"), S("b"), S("c"), S("d")}), "abcd");
    ASSERT_TRUE(Extension_CallInitFunctions());
    std::string bad;
    qfpack::Game refused = SmallGame();
    EXPECT_FALSE(qfpack::Manifest_Parse(R"({"extensions": [{"name": "X", "files": [{"funcs": []}]}]})",
                                        refused, bad));
    EXPECT_NE(bad.find("unknown key 'funcs'"), std::string::npos) << bad;
}

namespace {

// The two tables are sized by the highest function id: an id past the number of functions
// the chunk holds (one near 2^31 would ask for 16 GB) makes the chunk damaged, with the reason.
TEST_F(ExtensionPackageTest, AnIdPastTheChunksFunctionsIsRefused) {
    for (const int32_t id : {13, 14, 0x7FFFFFF0}) {
        SCOPED_TRACE(id);
        qfpack::Game game = ExtensionGame();
        game.extensions[3].files[0].functions[1].id = id; // 13 functions in all
        const std::vector<uint8_t> bytes = qfpack::Game_Write(game);
        const bool loaded = LoadPasses(bytes, &info);
        if (id == 13) {
            EXPECT_TRUE(loaded) << console.Main();
            EXPECT_TRUE(Extension_Prepare());
            EXPECT_EQ(Extension_HighestId(), 13);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_NE(console.Main().find("Extension function id " + std::to_string(id) +
                                          " is past the 13 functions of the chunk"),
                      std::string::npos)
                << console.Main();
            EXPECT_NE(console.Main().find("Damaged Chunk EXTN"), std::string::npos);
            EXPECT_EQ(Extension_PackageCount(), 0);
        }
        Unload();
        Extension_Clear();
        console.Clear();
    }
}

} // namespace
