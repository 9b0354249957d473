// action_execute_script: the script gets copies of the five values with their references,
// the caller's values keep theirs, and the script's result is the action's.
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "CodeFixtures.h"
#include "Function/Function_Action.h"
#include "Script/Script_Main.h"
#include "support/BuiltinByName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// At namespace scope because the script is reached through a plain function pointer, which can
// carry no state of its own.
std::vector<std::string> g_actionScriptSeen;

// Records its arguments (reals as numbers, strings as their text) and answers 7.
RValue* ActionScriptRecord(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    // Cleared on each call, so the list describes the latest run only.
    g_actionScriptSeen.clear();
    for (int i = 0; i < argc; ++i) {
        const char* text = String_GetText(args[i]);
        g_actionScriptSeen.push_back(args[i]->Kind() == VALUE_STRING
                                         ? std::string(text != nullptr ? text : "")
                                         : std::to_string(static_cast<int>(args[i]->val)));
    }
    *result = RValue_Real(7);
    return result;
}

// A copy of a value with its own reference (CallBuiltinByName releases what it is given).
RValue ActionShared(const RValue& value) {
    RValue copy;
    RValue_CopyConstruct(&copy, &value);
    return copy;
}

// One entry at index 0. The fixture's script refers to it by that index.
const CompiledCodeEntry kActionScriptTable[] = {{"vtl_Script_action_record", ActionScriptRecord}};

// Gives each test a function table filled by InitActionFunctions and a single script, number 0.
// The table is emptied before it is filled, so functions left from an earlier test cannot mix with
// these.
class ActionScript : public ::testing::Test {
  protected:
    void SetUp() override {
        Function_FreeAll();
        InitActionFunctions();
        LoadCompiledScripts(block_, kActionScriptTable, 1, {{"scr_action_record", 0}});
    }
    void TearDown() override {
        Script_FreeAll();
        // Puts empty sources back, so the next test does not start with the ones used here.
        Code_SetSources(CodeSources{});
        Function_FreeAll();
    }
    GameDataBlock block_;
};

TEST_F(ActionScript, TheScriptGetsCopiesOfTheFiveValues) {
    RValue text;
    String_MakeValue(&text, "two");
    RefString* record = text.pRefString;
    // The first value, 0, picks the script; the script itself sees only the five that follow, as 1
    // to 5.
    RValue result = CallBuiltinByName("action_execute_script",
                                      {RValue_Real(0), RValue_Real(1), ActionShared(text),
                                       RValue_Real(3), RValue_Real(4), RValue_Real(5)});
    EXPECT_EQ(g_actionScriptSeen, (std::vector<std::string>{"1", "two", "3", "4", "5"}));
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 7);
    // ActionShared raised the count to 2 for the call. Back at 1, only `text` holds the string, so
    // neither the argument nor the script's copy of it has leaked.
    EXPECT_EQ(record->refCount, 1) << "the copies' references are given back";
    EXPECT_STREQ(String_GetText(&text), "two");
    RValue_Release(text);
}

TEST_F(ActionScript, AMissingScriptRunsNothingAndKeepsTheValues) {
    RValue text;
    String_MakeValue(&text, "kept");
    RefString* record = text.pRefString;
    g_actionScriptSeen.clear();
    // One script is loaded, so 1 is just past the end and -1 is below the start.
    for (double script : {1.0, -1.0}) {
        // Five shared arguments bring the string's count from 1 to 6 before the call. They have to
        // be given back even though no script runs.
        RValue result = CallBuiltinByName(
            "action_execute_script", {RValue_Real(script), ActionShared(text), ActionShared(text),
                                      ActionShared(text), ActionShared(text), ActionShared(text)});
        // The result is undefined rather than the 7 that the script would answer.
        EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    }
    EXPECT_TRUE(g_actionScriptSeen.empty());
    EXPECT_EQ(record->refCount, 1);
    RValue_Release(text);
}

} // namespace
