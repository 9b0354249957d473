// The stack handlers on their own: dup and its swap form, the rotate form of pop, the
// order of pop's value and reference, and the errors of malformed pushes and pops.
#include "VMTestSupport.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Object/Object_ScriptBase.h"

namespace {

enum : uint32_t { DUP = 0x86, POP = 0x45, PUSHB = 0xC3 };

class StackTest : public ::testing::Test {
  protected:
    void SetUp() override { VM_Init(); }
    void TearDown() override { VM_Shutdown(); }
    ErrorCapture console;
};

TEST_F(StackTest, DupCopiesTheTopItemsInOrderWithReferences) {
    RValue a = StringValue("a");
    RValue arr = RValue_OfKind(VALUE_ARRAY);
    arr.pRefArray = RefArray_New(nullptr);
    StackBuilder sb;
    sb.Var(a).Var(RValue_Real(2)).Var(arr);
    sb.Call(DoDup, Word(DUP, V, 0, 2));
    ASSERT_EQ(sb.Depth(), 96);
    EXPECT_EQ(sb.Value(0).pRefArray, arr.pRefArray);
    EXPECT_EQ(sb.Value(16).val, 2.0);
    EXPECT_EQ(sb.Value(32).pRefString, a.pRefString);
    EXPECT_EQ(a.pRefString->refCount, 2);
    EXPECT_EQ(arr.pRefArray->refCount, 2);
    for (int i = 0; i < 6; ++i) {
        RValue v = sb.Value(16 * i);
        RValue_Release(v);
    }

    StackBuilder ints;
    ints.Int(1).Int(2).Call(DoDup, Word(DUP, I, 0, 1));
    EXPECT_EQ(ints.Depth(), 16);
    EXPECT_EQ(ints.Read<int32_t>(0), 2);
    EXPECT_EQ(ints.Read<int32_t>(4), 1);
    EXPECT_EQ(ints.Read<int32_t>(8), 2);

    RefString* s = NewString("s");
    StackBuilder strings;
    strings.String(s).Call(DoDup, Word(DUP, S));
    EXPECT_EQ(strings.Depth(), 16);
    EXPECT_EQ(s->refCount, 2);
    RefString_Release(s);
    RefString_Release(s);
}

TEST_F(StackTest, DupSwapRotatesVariables) {
    StackBuilder sb;
    sb.Var(RValue_Real(1)).Var(RValue_Real(2)).Var(RValue_Real(3)); // 3 on top
    sb.Call(DoDup, Word(DUP, V, 0, 0x100 | 1 << 4 | 2));            // top 1 below the next 2
    EXPECT_EQ(sb.Depth(), 48);
    EXPECT_EQ(sb.Value(0).val, 2.0);
    EXPECT_EQ(sb.Value(16).val, 1.0);
    EXPECT_EQ(sb.Value(32).val, 3.0);

    StackBuilder bad;
    bad.Int(1).Call(DoDup, Word(DUP, I, 0, 0x100 | 0x12));
    EXPECT_NE(console.TakeErrors().find("Argument type 2 currently unhandled by DoDup swap mode"),
              std::string::npos);
}

TEST_F(StackTest, PopRotateFormMovesTheTopBelowTheNextItems) {
    StackBuilder sb;
    sb.Int(1).Int(2).Int(3); // 3 on top
    // second type int (4 bytes), k = 2 words, then no move of the pointer.
    sb.Call(Pop, Word(POP, 15, I, 2));
    EXPECT_EQ(sb.Read<int32_t>(0), 2);
    EXPECT_EQ(sb.Read<int32_t>(4), 1);
    EXPECT_EQ(sb.Read<int32_t>(8), 3);
    sb.Call(Pop, Word(POP, 15, I, 1 << 8)); // k 0; the pointer moves up one word
    EXPECT_EQ(sb.Depth(), 8);
}

TEST_F(StackTest, MalformedPopsAndPushesReport) {
    StackBuilder sb;
    sb.Double(1).Call(Pop, Word(POP, D, D));
    EXPECT_NE(console.TakeErrors().find("Pop :: Execution Error - Instruction malformed"),
              std::string::npos);
    EXPECT_EQ(sb.Depth(), 8);

    StackBuilder engine;
    uint32_t ref = 0xA0000000u | 100000; // no index, scope in the word
    engine.Float(1.0f);
    engine.Frame().self = nullptr;
    engine.Raw(&ref, 0);
    uint8_t operand[4];
    std::memcpy(operand, &ref, 4);
    uint8_t* top = Pop(Word(POP, I, 1, 0xFFFF), engine.Top(), operand, &engine.Frame());
    (void)top;
    EXPECT_NE(console.TakeErrors().find("Pop :: Execution Engine"), std::string::npos);

    StackBuilder builtin;
    uint32_t index = 77;
    std::memcpy(operand, &index, 4);
    uint8_t* slot = DoPushBuiltin(Word(PUSHB, V), builtin.Top(), operand, &builtin.Frame());
    EXPECT_EQ(builtin.Top() - slot, 16);
    EXPECT_NE(
        console.TakeErrors().find("DoPushBuiltin :: variable index is out of range 77 max is"),
        std::string::npos);
}

TEST_F(StackTest, ArrayIndexCheckOfTheBreakInstruction) {
    StackBuilder sb;
    sb.Int(-1);
    sb.Call(DoPopNull, 0xFF00FFFFu);
    EXPECT_EQ(sb.Depth(), 4); // tested, not popped
    EXPECT_NE(console.TakeErrors().find("Array index must be +'ve"), std::string::npos);
    StackBuilder high;
    high.Int(32000).Call(DoPopNull, 0xFF00FFFFu);
    EXPECT_NE(console.TakeErrors().find("Array index must be < 32000"), std::string::npos);
    StackBuilder fine;
    fine.Int(31999).Call(DoPopNull, 0xFF00FFFFu);
    fine.Call(DoPopNull, 0xFF0F0000u); // a debugger break without a debugger: nothing
    EXPECT_EQ(console.TakeErrors(), "");
    EXPECT_EQ(fine.Depth(), 4);
}

} // namespace

// Pop's operand order and the configurable flag, through assembled code.
TEST_F(VMGameTest, PopTakesValueAndReferenceInTheOrderOfItsFirstType) {
    Load({{"main", R"(
            push.d 5
            conv.d.v
            pop.v.v $a$ scope=global
            push.g.v $a$
            pop.v.v $kept$ noconf
            push.g.v $a$
            pop.v.v $plain$
        )"}});
    CInstance* self = NewSelf();
    Run("main", self, self);
    EXPECT_EQ(Global("a").flags, 7u); // a global written for the first time
    EXPECT_EQ(InstanceVar(self, "kept").flags, 5u);
    EXPECT_EQ(InstanceVar(self, "plain").flags, 7u);
    EXPECT_EQ(InstanceVar(self, "kept").val, 5.0);
}
