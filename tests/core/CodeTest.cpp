#include "Code/Code_Main.h"

#include "Code/Code_Error.h"
#include "CodeFixtures.h"
#include "Linux/Linux_CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fake code table: two events and a script, recording their calls.
struct EventCall {
    int entry;
    CInstance* self;
    CInstance* other;
};
std::vector<EventCall> g_events;

void CreateEvent(CInstance* self, CInstance* other) {
    g_events.push_back({0, self, other});
}
void StepEvent(CInstance* self, CInstance* other) {
    g_events.push_back({1, self, other});
}
RValue* ScriptEntry(CInstance* self, CInstance* other, RValue* result, int argc, RValue**) {
    g_events.push_back({2, self, other});
    *result = RValue_Real(argc);
    return result;
}

const CompiledCodeEntry kCodeTable[] = {
    {"vtl_Object_oPlayer_Create_0", CreateEvent},
    {"vtl_Object_oPlayer_Step_0", StepEvent},
    {"vtl_Script_helper", ScriptEntry},
};

// What the interpreter was asked to run.
struct InterpreterCall {
    CCode* code;
    CInstance* self;
    CInstance* other;
    RValue* result;
    int argc;
    int flags;
};
std::vector<InterpreterCall> g_interpreted;

void FakeInterpreter(CCode* code, CInstance* self, CInstance* other, RValue* result,
                     QFObjectBase* locals, int argc, RValue* args, int flags,
                     QFObjectBase* argumentsObject) {
    g_interpreted.push_back({code, self, other, result, argc, flags});
    EXPECT_EQ(locals, nullptr);
    EXPECT_EQ(args, nullptr);
    EXPECT_EQ(argumentsObject, nullptr);
}

class CodeBlocks : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        g_interpreted.clear();
        Runner_Options.codeExecEnabled = true;
        Code_SetInterpreter(FakeInterpreter);
    }
    void TearDown() override {
        Code_SetSources(CodeSources{});
        Code_SetInterpreter(nullptr);
        Runner_Options.codeExecEnabled = true;
    }
};

CInstance* FakeInstance(uintptr_t n) {
    return reinterpret_cast<CInstance*>(n);
}

TEST_F(CodeBlocks, CompiledBlocksCallTheirTableEntryWithSelfAndOther) {
    UseCompiledTable(kCodeTable, 3);
    int32_t listed = Code_ListCount();
    {
        CCode step(1, false);
        EXPECT_EQ(step.kind, CODE_KIND_BLOCK);
        EXPECT_EQ(step.ready, 1);
        EXPECT_STREQ(step.name, "vtl_Object_oPlayer_Step_0");
        EXPECT_EQ(step.compiled, &kCodeTable[1]);
        EXPECT_STREQ(step.source, "");
        EXPECT_EQ(step.byteCode, nullptr);
        EXPECT_EQ(step.constant.kind, VALUE_REAL);
        EXPECT_EQ(Code_ListHead(), &step);
        EXPECT_EQ(Code_ListCount(), listed + 1);

        RValue result = RValue_Real(5.0);
        VM_ErrorRaised = true;
        EXPECT_TRUE(Code_Execute(FakeInstance(1), FakeInstance(2), &step, &result, 1));
        EXPECT_FALSE(VM_ErrorRaised);
        ASSERT_EQ(g_events.size(), 1u);
        EXPECT_EQ(g_events[0].entry, 1);
        EXPECT_EQ(g_events[0].self, FakeInstance(1));
        EXPECT_EQ(g_events[0].other, FakeInstance(2));
        EXPECT_EQ(result.val, 5.0); // an event leaves the result alone

        CCode flagged(0, true);
        EXPECT_EQ(flagged.kind, CODE_KIND_BLOCK_FLAGGED);
        EXPECT_TRUE(Code_ExecuteChecked(FakeInstance(3), FakeInstance(3), &flagged, nullptr, 0));
        EXPECT_EQ(g_events.back().entry, 0);
        EXPECT_EQ(Code_ListCount(), listed + 2);
    }
    EXPECT_EQ(Code_ListCount(), listed);
    EXPECT_TRUE(g_interpreted.empty());
}

TEST_F(CodeBlocks, BlocksOutsideTheTableOrWithoutKindRunNothing) {
    UseCompiledTable(kCodeTable, 3);
    int32_t listed = Code_ListCount();
    CCode outside(3, false);
    EXPECT_EQ(outside.compiled, nullptr);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &outside, nullptr, 0));
    CCode unlisted(-5, false);
    EXPECT_EQ(Code_ListCount(), listed + 1);
    CCode none(0, false);
    none.kind = 0;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &none, nullptr, 0));
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(CodeBlocks, AConstantBlockCopiesItsConstantOverAStringResult) {
    UseCompiledTable(kCodeTable, 3);
    CCode constant(0, false);
    constant.kind = CODE_KIND_CONSTANT;
    String_MakeValue(&constant.constant, "constant");
    RValue result;
    String_MakeValue(&result, "old");
    RefString* old = result.pRefString;
    ++old->refCount;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &constant, &result, 0));
    EXPECT_EQ(old->refCount, 1); // the old string's reference was released
    RefString_Release(old);
    EXPECT_EQ(result.pRefString, constant.constant.pRefString);
    EXPECT_EQ(result.pRefString->refCount, 2);
    RValue_Release(result);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(CodeBlocks, WithCodeExecutionOffNothingRuns) {
    UseCompiledTable(kCodeTable, 3);
    CCode create(0, false);
    Runner_Options.codeExecEnabled = false;
    VM_ErrorRaised = true;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &create, nullptr, 0));
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(VM_ErrorRaised);
    VM_ErrorRaised = false;
}

// A byte-code game: CODE entries in the older and newer formats and a side debug file.
struct ByteCodeGame {
    GameDataBlock data;
    GameDataBlock debug;
    std::vector<uint32_t> entries;
    std::vector<uint32_t> debugTables;
    std::vector<uint32_t> debugSources;
    uint32_t codeOffset[2] = {};

    explicit ByteCodeGame(bool newFormat) {
        uint32_t name0 = data.Text("vtl_Object_oDoor_Step_0");
        uint32_t name1 = data.Text("vtl_Script_empty");
        if (newFormat) {
            codeOffset[0] = data.Bytes({1, 2, 3, 4, 5, 6, 7, 8});
            uint32_t entry0 = data.U32(name0);
            data.U32(8);
            data.U16(3);
            data.U16(2);
            uint32_t field = data.U32(0);
            data.PatchU32(field,
                          static_cast<uint32_t>(static_cast<int32_t>(codeOffset[0] - field)));
            data.U32(77);
            uint32_t entry1 = data.U32(name1);
            data.U32(0);
            data.U16(0);
            data.U16(0);
            field = data.U32(0);
            data.PatchU32(field, 8); // just past the entry
            data.U32(0);
            codeOffset[1] = field + 8;
            entries = {entry0, entry1};
        } else {
            uint32_t entry0 = data.U32(name0);
            data.U32(8);
            codeOffset[0] = data.Bytes({1, 2, 3, 4, 5, 6, 7, 8});
            uint32_t entry1 = data.U32(name1);
            data.U32(0);
            codeOffset[1] = data.Size();
            entries = {entry0, entry1};
        }
        uint32_t text = debug.Text("x += 1;");
        uint32_t reference = debug.U32(text);
        uint32_t words = debug.U32(3);
        debug.U32(10);
        debug.U32(20);
        debug.U32(30);
        debugTables = {words, 0};
        debugSources = {reference, 0};
    }

    void Use(bool newFormat) {
        CodeSources sources;
        sources.gameData = data.Data();
        sources.codeEntries = entries.data();
        sources.codeEntryCount = 2;
        sources.newCodeFormat = newFormat;
        sources.debugData = debug.Data();
        sources.debugTables = debugTables.data();
        sources.debugTableCount = 2;
        sources.debugSources = debugSources.data();
        sources.debugSourceCount = 2;
        Code_SetSources(sources);
    }
};

TEST_F(CodeBlocks, ByteCodeBlocksViewTheirEntryAndGoToTheInterpreter) {
    for (bool newFormat : {false, true}) {
        SCOPED_TRACE(newFormat);
        g_interpreted.clear();
        ByteCodeGame game(newFormat);
        game.Use(newFormat);
        CCode door(0, false);
        EXPECT_STREQ(door.name, "vtl_Object_oDoor_Step_0");
        ASSERT_NE(door.byteCode, nullptr);
        EXPECT_EQ(door.byteCode->length, 8);
        EXPECT_EQ(door.byteCode->data, game.data.Data() + game.codeOffset[0]);
        EXPECT_FALSE(door.byteCode->ownsData);
        EXPECT_STREQ(door.source, "x += 1;");
        EXPECT_EQ(door.sourceCopy, door.source);
        ASSERT_NE(door.debugInfo, nullptr);
        EXPECT_EQ(door.debugInfo->length, 12);
        EXPECT_EQ(door.codeWord, newFormat ? 77 : 0);
        EXPECT_EQ(door.localCount, newFormat ? 3 : 0);
        EXPECT_EQ(door.argumentCount, newFormat ? 2 : 0);
        if (newFormat) {
            EXPECT_EQ(door.byteCode->localCount, 3);
            EXPECT_EQ(door.byteCode->argumentCount, 2);
        }

        RValue result = RValue_Undefined();
        Code_Execute(FakeInstance(7), FakeInstance(8), &door, &result, 1);
        ASSERT_EQ(g_interpreted.size(), 1u);
        EXPECT_EQ(g_interpreted[0].code, &door);
        EXPECT_EQ(g_interpreted[0].self, FakeInstance(7));
        EXPECT_EQ(g_interpreted[0].other, FakeInstance(8));
        EXPECT_EQ(g_interpreted[0].result, &result);
        EXPECT_EQ(g_interpreted[0].argc, 0);
        EXPECT_EQ(g_interpreted[0].flags, 1);

        CCode empty(1, false);
        EXPECT_EQ(empty.byteCode->length, 0);
        EXPECT_EQ(empty.source, nullptr);
        EXPECT_EQ(empty.debugInfo, nullptr);
        Code_Execute(nullptr, nullptr, &empty, nullptr, 0);
        EXPECT_EQ(g_interpreted.size(), 1u); // empty byte code runs nothing

        CCode outside(2, false);
        EXPECT_EQ(outside.name, nullptr);
        EXPECT_EQ(outside.byteCode, nullptr);
        EXPECT_STREQ(outside.source, "");
    }
}

TEST_F(CodeBlocks, TheBlockTableHandsOutNumbersInOrder) {
    UseCompiledTable(kCodeTable, 3);
    int32_t first = Code_AddBlock(1, false);
    int32_t none = Code_AddBlock(-1, false);
    int32_t flagged = Code_AddBlock(2, true);
    EXPECT_EQ(none, first + 1);
    EXPECT_EQ(flagged, first + 2);
    ASSERT_NE(Code_GetBlock(first), nullptr);
    EXPECT_EQ(Code_GetBlock(first)->index, 1);
    EXPECT_EQ(Code_GetBlock(none), nullptr);
    EXPECT_EQ(Code_GetBlock(flagged)->kind, CODE_KIND_BLOCK_FLAGGED);
    EXPECT_EQ(Code_GetBlock(-1), nullptr);
    EXPECT_EQ(Code_GetBlock(flagged + 1), nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Code_AddBlock(0, false), flagged + 1 + i); // grows
}

} // namespace
