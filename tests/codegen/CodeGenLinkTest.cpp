// A code table that qfpack wrote from a small manifest (probe.json), linked with the kit:
// entries this file defines replace the table's weak defaults; the others print
// "code entry <name> is not built" once each and do nothing else.
#include "Code/Code_Console.h"
#include "Runner/Runner_LoadGame.h"
#include "Qfpack_CodeGen.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

// The table's game data: none here (the table only refers to it).
extern "C" const uint8_t qf_embedded_game_data[] = {0};
// This is a separate object, so its distance from the start symbol says nothing about a size. The
// test below compares only the start address, as info.data.
extern "C" const uint8_t qf_embedded_game_data_end[] = {0};

namespace {
int g_createRuns = 0;
}

// It stands outside the unnamed namespaces because only a function with external linkage can take
// the place of the table's weak default. With internal linkage the link would still succeed, but
// the table would keep its default and g_createRuns would stay 0.
void vtl_Object_oProbe_Create_0(CInstance* self, CInstance* other) {
    vtl::Event e(__func__);
    ++g_createRuns;
}

RValue* vtl_Script_probeBuilt(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    vtl::Script s(__func__, result, argc, argv);
    // The answer depends on the argument, so 41 gives 42. That shows the table passes argc, argv
    // and result through to this body.
    return s.Return(s.Arg(0) + 1);
}

namespace {

// Gathers what is printed while it is installed as Console_Debug. Each call is formatted into 1024
// bytes, so text past 1023 characters would be cut; the messages expected here are far shorter.
class CollectConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text += buffer;
    }
    std::string text;
};

// Searches the table by name and returns a pointer into it, or null when no slot matches. Each
// slot's name must be non-null, the unused one's included, since a std::string is built from it.
const CompiledCodeEntry* Entry(const CompiledGameInfo& info, const char* name) {
    for (int32_t i = 0; i < info.codeCount; ++i)
        if (std::string(info.codeTable[i].name) == name) return &info.codeTable[i];
    return nullptr;
}

TEST(CodeGenLink, DefinedEntriesRunAndUndefinedOnesSayTheyAreNotBuilt) {
    CompiledGameInfo info{};
    FillCompiledGameInfo(&info);
    ASSERT_EQ(info.codeCount, 5);
    EXPECT_EQ(info.codeTable[1].event, nullptr); // the unused slot
    EXPECT_EQ(info.codeTable[1].script, nullptr);
    EXPECT_EQ(info.data, qf_embedded_game_data);
    EXPECT_NE(info.variableLinks, nullptr);
    EXPECT_NE(info.builtinLinks, nullptr);

    CollectConsole console;
    tagIConsole* old = Console_Debug;
    // The defaults report through this pointer, so the collector has to be in place before the
    // first entry is called.
    Console_Debug = &console;
    const CompiledCodeEntry* create = Entry(info, "vtl_Object_oProbe_Create_0");
    const CompiledCodeEntry* step = Entry(info, "vtl_Object_oProbe_Step_0");
    const CompiledCodeEntry* built = Entry(info, "vtl_Script_probeBuilt");
    const CompiledCodeEntry* missing = Entry(info, "vtl_Script_probeMissing");
    // The two entries without a body here must be found as well: a weak default still fills its
    // slot in the table, so being undefined is not the same as being absent.
    ASSERT_TRUE(create && step && built && missing);
    ASSERT_NE(create->event, nullptr);
    ASSERT_NE(built->script, nullptr);
    create->event(nullptr, nullptr);
    step->event(nullptr, nullptr);
    // The second call of the same undefined entry must add no text, which is how "once each" is
    // checked.
    step->event(nullptr, nullptr);
    RValue argument = RValue_Real(41);
    RValue* argv[] = {&argument};
    // The result starts at 5 so that a written result (42) can be told from an untouched one (5).
    RValue result = RValue_Real(5);
    built->script(nullptr, nullptr, &result, 1, argv);
    EXPECT_DOUBLE_EQ(result.val, 42);
    result = RValue_Real(5);
    missing->script(nullptr, nullptr, &result, 1, argv);
    missing->script(nullptr, nullptr, &result, 1, argv);
    EXPECT_DOUBLE_EQ(result.val, 5); // left as passed
    Console_Debug = old;

    EXPECT_EQ(g_createRuns, 1);
    // Comparing the whole text also fixes the order of the two messages and shows that the defined
    // entries printed nothing.
    EXPECT_EQ(console.text, "code entry vtl_Object_oProbe_Step_0 is not built\n"
                            "code entry vtl_Script_probeMissing is not built\n");
}

// The texts themselves: constants, declarations, refusals of names C++ cannot carry.
TEST(CodeGen, ConstantsAndDeclarationsFollowTheManifest) {
    qfpack::Game game;
    std::string error;
    // The nulls in the lists are unused slots. They still take up a number, so what follows them
    // keeps its position in the list.
    ASSERT_TRUE(qfpack::Manifest_Parse(R"({
        "code": ["vtl_Script_a", null, "vtl_Object_oA_Draw_64"],
        "objects": [{"name": "oA"}, null, {"name": "oB"}],
        "sprites": [{"name": "sA"}],
        "scripts": [{"name": "a", "code": "vtl_Script_a"}],
        "rooms": [{"name": "rmA"}]})",
                                       game, error))
        << error;
    qfpack::CodeGenFiles files;
    ASSERT_TRUE(qfpack::CodeGen_Make(game, files, error)) << error;
    // oB must be 2, not 1, because the null between the objects holds number 1. Each kind counts
    // from 0 by itself, so oA, sA, a and rmA may share the value 0.
    for (const char* line : {"constexpr int32_t oA = 0;", "constexpr int32_t oB = 2;",
                             "constexpr int32_t sA = 0;", "constexpr int32_t a = 0;",
                             "constexpr int32_t rmA = 0;"})
        EXPECT_NE(files.resources.find(line), std::string::npos) << line;
    EXPECT_NE(files.code.find("RValue* vtl_Script_a(CInstance* self, CInstance* other, RValue* "
                              "result, int argc, RValue** argv);"),
              std::string::npos);
    EXPECT_NE(files.code.find("void vtl_Object_oA_Draw_64(CInstance* self, CInstance* other);"),
              std::string::npos);
    // The null code slot is written out as a table line with a null function, and codeCount is 3
    // because it counts that slot too. Dropping it would shift vtl_Object_oA_Draw_64 from index 2
    // to 1.
    EXPECT_NE(files.table.find("{\"\", static_cast<EventFunction>(nullptr)},"), std::string::npos);
    EXPECT_NE(files.table.find("info->codeCount = 3;"), std::string::npos);
}

// The manifest reader already refuses a name given to two resources; a game filled in C++
// can still carry one, and the constants would clash.
TEST(CodeGen, RefusesANameUsedByTwoResources) {
    qfpack::Game game;
    game.objects.resize(1);
    game.objects[0].name = "oA";
    game.sprites.resize(1);
    game.sprites[0].name = "oA";
    qfpack::CodeGenFiles files;
    std::string error;
    EXPECT_FALSE(qfpack::CodeGen_Make(game, files, error));
    // The message must give kind and index of both holders, so that the clash can be found in the
    // game data.
    EXPECT_NE(error.find("the name \"oA\" is used by object 0 and sprite 0"), std::string::npos)
        << error;
}

TEST(CodeGen, RefusesNamesThatCannotBeCompiled) {
    struct Case {
        const char* manifest;
        const char* message;
    };
    // A hyphen, a leading digit and a space, spread over an object, a room and a code entry, so
    // the check is seen to cover code names as well as resources.
    const Case cases[] = {
        {R"({"objects": [{"name": "o-A"}]})", "is no C++ identifier"},
        {R"({"rooms": [{"name": "9rm"}]})", "is no C++ identifier"},
        {R"({"code": ["vtl Script"]})", "is no C++ identifier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        qfpack::Game game;
        std::string error;
        // Parsing has to succeed here: the reader lets these names through, and the refusal comes
        // from CodeGen_Make.
        ASSERT_TRUE(qfpack::Manifest_Parse(c.manifest, game, error)) << error;
        qfpack::CodeGenFiles files;
        EXPECT_FALSE(qfpack::CodeGen_Make(game, files, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Two slots naming one entry (the manifest reader refuses them too).
    qfpack::Game game;
    // Slot 2 repeats slot 0, and the message names the later of the two.
    game.code = {"vtl_Script_a", "", "vtl_Script_a"};
    qfpack::CodeGenFiles files;
    std::string error;
    EXPECT_FALSE(qfpack::CodeGen_Make(game, files, error));
    EXPECT_NE(error.find("code 2: \"vtl_Script_a\" names an earlier code slot too"), std::string::npos)
        << error;
}

} // namespace
