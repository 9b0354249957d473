/*
 * Runs scripts through a two-entry table of compiled functions or a fake interpreter, each of
 * which writes what it saw into globals that the tests read afterwards. The fixture loads four
 * scripts before a test and frees them after it; tests that need byte code, source text or damaged
 * chunks free that set first and load their own. Two ways of calling are told apart:
 * Script_Execute takes over its arguments and shows them in VM_ArgCount and VM_ArgValues, while
 * Script_CallByIndex leaves the caller's arguments alone. Cases that end the process or print a
 * report run in a child.
 */
#include "Script/Script_Main.h"

#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "CodeFixtures.h"
#include "Script/Script_Class.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the scripts of the fake code table saw.
struct ScriptCall {
    // argc is what the function was passed; the two vm fields are copies of the globals at that
    // moment, so a test can compare both routes.
    int argc;
    int vmArgCount;
    RValue* vmArgValues;
    std::vector<double> arguments;
};
// Records stand in the order they were pushed, so an inner call comes before the outer one that
// records after it.
std::vector<ScriptCall> g_calls;

// The result carries the argument count, so 3 arguments give 103.0 and a test can tell from the
// result which call produced it.
RValue* RecordArguments(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    ScriptCall call{argc, VM_ArgCount, VM_ArgValues, {}};
    // A value that is not a real is noted as -1.0 to keep the positions: 1.0, "two", 3.0 becomes
    // 1.0, -1.0, 3.0.
    for (int i = 0; i < argc; ++i)
        call.arguments.push_back(args[i]->Kind() == VALUE_REAL ? args[i]->val : -1.0);
    g_calls.push_back(call);
    *result = RValue_Real(100.0 + argc);
    return result;
}

// Calls script 0 with one argument of its own, then records what it sees afterwards.
RValue* NestedCaller(CInstance* self, CInstance* other, RValue* result, int argc, RValue**) {
    RValue inner[1] = {RValue_Real(9.0)};
    RValue innerResult = RValue_Undefined();
    // The inner call comes before the push below, so that record shows whether the globals went
    // back to the outer call's arguments.
    Script_Execute(0, self, other, 1, &innerResult, inner);
    g_calls.push_back({argc, VM_ArgCount, VM_ArgValues, {}});
    *result = innerResult;
    return result;
}

// The position here is the code index that a script entry names, and Script_Data()->compiled
// points straight at one of these elements.
const CompiledCodeEntry kScriptCodeTable[] = {
    {"vtl_Script_record", RecordArguments},
    {"vtl_Script_nested", NestedCaller},
};

class Scripts : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        // Values that no call in these tests sets, so a global left unrestored shows up as
        // something other than -1 and null.
        VM_ArgCount = -1;
        VM_ArgValues = nullptr;
        // Script 1 has no name and counts as an empty slot. Script 3 repeats the name of script 0
        // but has another code index, which makes a lookup by name ambiguous.
        LoadCompiledScripts(block_, kScriptCodeTable, 2,
                            {{"scr_record", 0}, {"", 0}, {"scr_nested", 1}, {"scr_record", 1}});
    }
    void TearDown() override {
        // The sources and the interpreter are set for the whole program and may point at locals of
        // the finished test, so they are reset here.
        Script_FreeAll();
        Code_SetSources(CodeSources{});
        Code_SetInterpreter(nullptr);
    }
    GameDataBlock block_;
};

// The caller owns the one reference of the new string and must pass it to Script_Execute or
// release it.
RValue ScriptText(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

TEST_F(Scripts, TablesByIndexAndName) {
    EXPECT_EQ(Script_Count(), 4);
    EXPECT_TRUE(Script_Exists(0));
    EXPECT_FALSE(Script_Exists(1)); // empty slot
    EXPECT_FALSE(Script_Exists(4));
    EXPECT_FALSE(Script_Exists(-1));
    EXPECT_EQ(Script_Data(1), nullptr);
    EXPECT_EQ(Script_Data(9), nullptr);
    ASSERT_NE(Script_Data(2), nullptr);
    // Script 2 was loaded with code index 1, hence the second element of the table.
    EXPECT_EQ(Script_Data(2)->compiled, &kScriptCodeTable[1]);
    EXPECT_STREQ(Script_GetName(2), "scr_nested");
    EXPECT_STREQ(Script_GetName(-1), "<undefined>");
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_EQ(Script_Find("scr_record"), 0); // the first of two
    EXPECT_EQ(Script_Find("SCR_RECORD"), -1);
    EXPECT_EQ(Script_Find(nullptr), -1);
    const char* text = Script_Data(0)->GetText();
    EXPECT_STREQ(text, "");
    // Compares the pointers, not the characters: a second call must hand back the same buffer.
    EXPECT_EQ(Script_Data(0)->GetText(), text); // made once and kept
}

TEST_F(Scripts, ExecuteConsumesItsArgumentsAndRestoresTheArgumentGlobals) {
    RValue args[3] = {RValue_Real(1.0), ScriptText("two"), RValue_Real(3.0)};
    RefString* two = args[1].pRefString;
    // A second reference keeps the record alive once the call has released the argument, so that
    // the count can still be read: 2 before the call, 1 after it.
    ++two->refCount;
    RValue result = RValue_Undefined();
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 3, &result, args));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].argc, 3);
    EXPECT_EQ(g_calls[0].vmArgCount, 3);
    // The script sees the caller's own array, not a copy of it.
    EXPECT_EQ(g_calls[0].vmArgValues, args);
    EXPECT_EQ(g_calls[0].arguments, (std::vector<double>{1.0, -1.0, 3.0}));
    EXPECT_EQ(result.val, 103.0);
    // The values are left undefined with payload and flags cleared, so the caller has nothing more
    // to release.
    for (const RValue& arg : args) {
        EXPECT_EQ(arg.kind, VALUE_UNDEFINED);
        EXPECT_EQ(arg.v64, 0);
        EXPECT_EQ(arg.flags, 0u);
    }
    EXPECT_EQ(two->refCount, 1);
    RefString_Release(two);
    EXPECT_EQ(VM_ArgCount, -1);
    EXPECT_EQ(VM_ArgValues, nullptr);
}

TEST_F(Scripts, NestedCallsSeeTheirOwnArguments) {
    RValue outer[2] = {RValue_Real(1.0), RValue_Real(2.0)};
    RValue result = RValue_Undefined();
    EXPECT_TRUE(Script_Execute(2, nullptr, nullptr, 2, &result, outer));
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].vmArgCount, 1); // the inner call
    EXPECT_EQ(g_calls[0].arguments, (std::vector<double>{9.0}));
    EXPECT_EQ(g_calls[1].vmArgCount, 2); // back in the outer call
    EXPECT_EQ(g_calls[1].vmArgValues, outer);
    // The outer function passes on the inner result, so this is 100 + 1 and not 100 + 2.
    EXPECT_EQ(result.val, 101.0);
    EXPECT_EQ(VM_ArgCount, -1);
}

TEST_F(Scripts, AnInvalidIndexTouchesNothing) {
    RValue args[1] = {ScriptText("kept")};
    RValue result = RValue_Real(4.0);
    // Slot 1 is in range but empty, 17 is past the end. Both return false before the arguments are
    // consumed, so the caller still has to release them.
    EXPECT_FALSE(Script_Execute(1, nullptr, nullptr, 1, &result, args));
    EXPECT_FALSE(Script_Execute(17, nullptr, nullptr, 1, &result, args));
    EXPECT_EQ(result.val, 4.0);
    EXPECT_STREQ(String_GetText(&args[0]), "kept");
    EXPECT_TRUE(g_calls.empty());
    RValue_Release(args[0]);
}

TEST_F(Scripts, CallByIndexBorrowsItsArguments) {
    RValue a = ScriptText("borrowed");
    RValue b = RValue_Real(5.0);
    // This call takes an array of pointers to values, where Script_Execute takes an array of
    // values.
    RValue* args[] = {&a, &b};
    RValue result;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
    RValue* returned = Script_CallByIndex(nullptr, nullptr, &result, 2, 0, args);
    EXPECT_EQ(returned, &result);
    EXPECT_EQ(result.val, 102.0);
    EXPECT_EQ(a.pRefString->refCount, 1);
    EXPECT_EQ(b.val, 5.0);
    EXPECT_EQ(g_calls[0].vmArgCount, -1); // native calls leave the argument globals alone
    RValue_Release(a);

    // Calling the empty slot ends the process with exit code 1, so it needs a child.
    ChildResult child = RunInChild([] {
        RValue r = RValue_Undefined();
        Script_CallByIndex(nullptr, nullptr, &r, 0, 1, nullptr);
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(child.output.find("Unable to call unknown script index 1"), std::string::npos);
}

TEST_F(Scripts, ACodeIndexOutsideTheTableStopsPreparation) {
    GameDataBlock block;
    ChildResult child = RunInChild([&] {
        UseCompiledTable(kScriptCodeTable, 2);
        std::vector<uint8_t> chunk = MakeScriptChunk(block, {{"scr_ok", 0}, {"scr_bad", 5}});
        Script_Load(chunk.data(), static_cast<uint32_t>(chunk.size()), block.Data());
        // Printed because the return value cannot reach the parent in any other way than the
        // child's output.
        std::printf("prepared %d\n", Script_Prepare() ? 1 : 0);
    });
    EXPECT_NE(child.output.find("COMPILATION ERROR in Script: scr_bad\n"
                                "code index 5 is outside the code table"),
              std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("prepared 0\n"), std::string::npos);
}

// Byte-code scripts run through their code block and the interpreter.
std::vector<int> g_interpreterFlags;
// Keeps the count of the latest run only, while the flags gain one element per run.
int g_interpreterArgCount = -1;
void FakeInterpreter(CCode*, CInstance*, CInstance*, RValue* result, QFObjectBase*, int, RValue*,
                     int flags, QFObjectBase*) {
    g_interpreterFlags.push_back(flags);
    g_interpreterArgCount = VM_ArgCount;
    *result = RValue_Real(55.0);
}

TEST_F(Scripts, ByteCodeScriptsRunTheirBlockWithSelfHeadingTheScope) {
    Script_FreeAll();
    GameDataBlock data;
    uint32_t name = data.Text("vtl_Script_walk");
    // An entry is the offset of its name, a byte count and that many bytes. The second entry has a
    // count of 0 and no bytes.
    uint32_t entry = data.U32(name);
    data.U32(4);
    data.Bytes({0, 0, 0, 0});
    uint32_t emptyEntry = data.U32(name);
    data.U32(0);
    std::vector<uint8_t> chunk = MakeScriptChunk(data, {{"scr_walk", 0}, {"scr_empty", 1}});
    std::vector<uint32_t> entries = {entry, emptyEntry};
    CodeSources sources;
    sources.gameData = data.Data();
    sources.codeEntries = entries.data();
    sources.codeEntryCount = 2;
    Code_SetSources(sources);
    Code_SetInterpreter(FakeInterpreter);
    Script_Load(chunk.data(), static_cast<uint32_t>(chunk.size()), data.Data());
    ASSERT_TRUE(Script_Prepare());
    ASSERT_NE(Script_Data(0)->code, nullptr);

    RValue args[2] = {RValue_Real(1.0), RValue_Real(2.0)};
    RValue result = RValue_Undefined();
    // The address 8 is no real instance. The fake interpreter does not look at it; it only has to
    // be non-null, which gives flag 1, while a null self gives 0.
    EXPECT_TRUE(Script_Execute(0, reinterpret_cast<CInstance*>(8), nullptr, 2, &result, args));
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(g_interpreterFlags, (std::vector<int>{1, 0}));
    EXPECT_EQ(g_interpreterArgCount, 0);
    EXPECT_EQ(result.val, 55.0);
    EXPECT_EQ(args[0].kind, VALUE_UNDEFINED);

    // A script whose byte code is empty runs nothing but still consumes its arguments.
    RValue text = ScriptText("consumed");
    RefString* record = text.pRefString;
    ++record->refCount;
    EXPECT_TRUE(Script_Execute(1, nullptr, nullptr, 1, &result, &text));
    EXPECT_EQ(g_interpreterFlags.size(), 2u);
    EXPECT_EQ(record->refCount, 1);
    RefString_Release(record);

    // A native call by index runs the block on copies: the caller keeps its arguments.
    RValue kept = ScriptText("kept");
    RValue* pointers[] = {&kept};
    Script_CallByIndex(nullptr, nullptr, &result, 1, 0, pointers);
    EXPECT_EQ(g_interpreterFlags.size(), 3u);
    // Unlike a compiled script called by index, which saw the globals untouched, byte code gets
    // its argument count through VM_ArgCount here too.
    EXPECT_EQ(g_interpreterArgCount, 1);
    EXPECT_EQ(kept.pRefString->refCount, 1);
    RValue_Release(kept);
}

TEST_F(Scripts, WithoutCodeAScriptKeepsItsSourceText) {
    Script_FreeAll();
    // With no code entries set, the number in the script's entry is the offset of its source text
    // instead of a code index.
    Code_SetSources(CodeSources{});
    GameDataBlock data;
    uint32_t source = data.Text("return argument0 * 2;");
    std::vector<uint8_t> chunk = MakeScriptChunk(data, {{"scr_double", source}});
    Script_Load(chunk.data(), static_cast<uint32_t>(chunk.size()), data.Data());
    ASSERT_TRUE(Script_Exists(0));
    EXPECT_STREQ(Script_Data(0)->GetText(), "return argument0 * 2;");
    EXPECT_EQ(Script_Data(0)->codeIndex, -1);
}

TEST_F(Scripts, DamagedChunksFailTheLoadWithoutReadingOutside) {
    Script_FreeAll();
    std::vector<uint8_t> truncated = {200, 0, 0, 0, 0, 0, 0, 0}; // claims 200 entries, holds 1
    EXPECT_FALSE(
        Script_Load(truncated.data(), static_cast<uint32_t>(truncated.size()), block_.Data()));
    EXPECT_EQ(Script_Count(), 0);

    // This chunk is sound in itself, one entry in 8 bytes, so the failure must come from checking
    // the offset against the size of the game data.
    uint32_t outside = block_.Size() + 64; // an entry offset past the end of the game data
    std::vector<uint8_t> chunk(8);
    uint32_t one = 1;
    std::memcpy(chunk.data(), &one, 4);
    std::memcpy(chunk.data() + 4, &outside, 4);
    EXPECT_FALSE(Script_Load(chunk.data(), static_cast<uint32_t>(chunk.size()), block_.Data()));
    EXPECT_EQ(Script_Count(), 0);
}

} // namespace
