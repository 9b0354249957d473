// Saved-game forms of variable lists and of the globals.
#include "Buffer/Buffer.h"
#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Variable.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Names user variables 0..n-1 the same way in the user-name list and the instance table.
void NameInstanceVariables(const std::vector<const char*>& names) {
    // The counts must be set before the loop, because a name for a slot outside its table is not
    // stored. With 0 globals and n instance slots, the names are found as instance variables
    // alone.
    Code_Variable_SetCounts(0, static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        Code_Variable_Add(names[i]);
        Code_Variable_SetName(names[i], -1, static_cast<int32_t>(i));
    }
}

TEST(VariableSave, ListRoundTripsThroughItsNames) {
    ChildResult child = RunInChild([] {
        NameInstanceVariables({"hp", "label", "speed"});
        CVariableList list;
        RValue hp = RValue_Real(12.5);
        RValue label;
        String_MakeValue(&label, "door");
        list.SetValue(100000, NO_INDEX, &hp);
        list.SetValue(100001, NO_INDEX, &label);
        // The test drops its own reference here, before saving, so "door" reaches the buffer only
        // if the list holds a reference of its own.
        RValue_Release(label);

        // The count, "hp" and its real value take 4 + 3 + 4 + 8 = 19 bytes, so a 16-byte buffer
        // has to grow while the list is written.
        Buffer_Standard buffer(16, BUFFER_GROW, 1);
        list.Serialise(&buffer);
        int32_t written = buffer.position;

        // Writing and reading share one position, so the load has to start from a rewound buffer.
        buffer.position = 0;
        CVariableList read;
        read.Deserialise(&buffer);
        RValue out = RValue_Undefined();
        read.GetValue(100000, NO_INDEX, &out);
        // The comparison prints 1 when the load consumed exactly the bytes that the save produced.
        std::printf("%d %d %g ", read.count, buffer.position == written, out.val);
        read.GetValue(100001, NO_INDEX, &out);
        std::printf("%s", String_GetText(&out));
        RValue_Release(out);
    });
    EXPECT_EQ(child.output, "2 1 12.5 door");
}

TEST(VariableSave, UnknownNamesAreSkippedWithAWarning) {
    ChildResult child = RunInChild([] {
        NameInstanceVariables({"known"});
        Buffer_Standard buffer(16, BUFFER_GROW, 1);
        RValue item = RValue_Real(2);
        // The layout is built by hand: a count of 2, then for each entry a name, a kind word and
        // the value.
        buffer.Write(BUFFER_S32, &item);
        buffer.WriteString("gone");
        item = RValue_Real(0); // kind word of a real
        buffer.Write(BUFFER_S32, &item);
        // The value of the unknown entry must still be read past. Otherwise "known" would be
        // looked for at the wrong offset.
        item = RValue_Real(7);
        buffer.Write(BUFFER_F64, &item);
        buffer.WriteString("known");
        item = RValue_Real(0);
        buffer.Write(BUFFER_S32, &item);
        item = RValue_Real(3);
        buffer.Write(BUFFER_F64, &item);

        buffer.position = 0;
        CVariableList list;
        list.Deserialise(&buffer);
        RValue out = RValue_Undefined();
        // Earlier tests of this process may have named variables before "known".
        list.GetValue(Code_Variable_FindUser("known"), NO_INDEX, &out);
        std::printf("[%d %g]", list.count, out.val);
    });
    EXPECT_EQ(child.output, "WARNING: Load game failed to find variable \"gone\"\n[1 3]");
}

TEST(VariableSave, GlobalsRoundTripAndRefuseAnotherLayout) {
    ChildResult child = RunInChild([] {
        Global_Object = QFObjectBase_Alloc(2, VALUE_UNSET);
        GlobalVarFlags_Init();
        RValue a = RValue_Real(4);
        Global_SetVariable(100000, NO_INDEX, &a);
        Buffer_Standard buffer(16, BUFFER_GROW, 1);
        Globals_Save(&buffer);

        RValue changed = RValue_Real(99);
        Global_SetVariable(100000, NO_INDEX, &changed);
        buffer.position = 0;
        Globals_Load(&buffer);
        RValue out = RValue_Undefined();
        Global_GetVariable(100000, NO_INDEX, &out);
        std::printf("%g %d|", out.val, GlobalVarFlag_Get(100000));

        delete Global_Object;
        // The buffer was saved with 2 globals. Loading it into 3 has to end the process with exit
        // code 1 before the next print.
        Global_Object = QFObjectBase_Alloc(3, VALUE_UNSET); // the game now has 3 globals
        buffer.position = 0;
        Globals_Load(&buffer);
        std::printf("not reached");
    });
    EXPECT_EQ(child.exitCode, 1);
    // Only the first four characters are compared, because the text of the fatal error follows
    // them in the same output.
    EXPECT_EQ(child.output.substr(0, 4), "4 0|");
    EXPECT_NE(child.output.find("Save game format has changed"), std::string::npos);
    EXPECT_EQ(child.output.find("not reached"), std::string::npos);
}

} // namespace
