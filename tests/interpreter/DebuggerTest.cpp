// The interpreter's debugger support: the breakpoint table on writable copies of the byte
// code, the break that runs the covered instruction after the pause, the per-instruction
// stepping and polling checks, and the packet writers and data-structure edits, byte for
// byte.
#include "VMTestSupport.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Debug.h"
#include "Debug/Debug_Remote.h"
#include "Graphics/Graphics_Draw.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Run/Run_Timing.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Expected packet bytes, little-endian.
class Bytes {
  public:
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& S32(int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& U64(uint64_t v) { return Raw(&v, 8); }
    Bytes& Text(const char* text) {
        U32(static_cast<uint32_t>(std::strlen(text) + 1));
        return Raw(text, static_cast<int>(std::strlen(text) + 1));
    }
    Bytes& Real(double v) { return U32(VALUE_REAL).F64(v); }
    Bytes& Raw(const void* p, int n) {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// A packet buffer as the link uses: growing, alignment 1.
class Packet {
  public:
    Packet() : buffer(16, BUFFER_GROW, 1) {}
    std::vector<uint8_t> Written() const {
        return std::vector<uint8_t>(buffer.data, buffer.data + buffer.position);
    }
    void Reset() { buffer.Seek(0, 0); }
    Buffer_Standard buffer;
};

RValue Real(double d) {
    return RValue_Real(d);
}

// Hooks of a test link: connected, counting polls and pauses.
int g_polls = 0;
int g_pauses = 0;
uint32_t g_wordDuringPause = 0;
const uint8_t* g_watched = nullptr;

struct LinkHooksScope {
    LinkHooksScope() {
        VM_DebugInit();
        g_polls = g_pauses = 0;
        VM_DebugLink.connected = [] { return true; };
        VM_DebugLink.poll = [] { ++g_polls; };
        VM_DebugLink.pauseLoop = [] {
            ++g_pauses;
            if (g_watched != nullptr) std::memcpy(&g_wordDuringPause, g_watched, 4);
            return 0;
        };
    }
    ~LinkHooksScope() {
        Debug_BreakpointClearAll();
        VM_DebugLink = {};
        VM_DebugCheck = nullptr;
        VM_DebugBreak = nullptr;
        g_watched = nullptr;
        Debug_StepMode = -1;
        Debug_BreakRequested = false;
    }
};

uint32_t WordAt(const uint8_t* at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

} // namespace

// ---- Breakpoints ----------------------------------------------------------------------------

TEST_F(VMGameTest, BreakpointsGoOnlyOnInstructionStartsOfWritableByteCode) {
    Load({{"main", "push.d 2.5\nconv.d.v\nret.v\n"}});
    LinkHooksScope hooks;
    CCode* code = Code("main");
    ASSERT_NE(code, nullptr);
    // The loader's byte code lies in the game data: never patched.
    ASSERT_FALSE(code->byteCode->ownsData);
    EXPECT_FALSE(Debug_BreakpointAdd(code->byteCode->data));

    Debug_MakeCodeWritable();
    ASSERT_TRUE(code->byteCode->ownsData);
    uint8_t* base = code->byteCode->data;
    const uint32_t push = WordAt(base);
    const uint32_t conv = WordAt(base + 12);
    const int32_t length = code->byteCode->length;
    uint8_t elsewhere[16] = {};
    struct Case {
        const char* what;
        uint8_t* address;
        bool accepted;
    } cases[] = {
        {"push.d, which has an operand", base, true},
        {"inside push.d's operand", base + 4, false},
        {"between words", base + 2, false},
        {"conv.d.v after the operand", base + 12, true},
        {"the end of the code", base + length, false},
        {"memory that is no code", elsewhere, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Debug_BreakpointAdd(c.address), c.accepted) << c.what;
    EXPECT_EQ(Debug_BreakpointCount(), 2);

    // Arming writes the break word; a second registration keeps the word saved first.
    Debug_BreakpointsArm();
    EXPECT_EQ(WordAt(base), kBreakpointWord);
    EXPECT_TRUE(Debug_BreakpointAdd(base));
    EXPECT_EQ(Debug_BreakpointCount(), 2);
    Debug_BreakpointsDisarm();
    EXPECT_EQ(WordAt(base), push);

    // Removing while armed puts the instruction back; removing an unknown address does
    // nothing.
    Debug_BreakpointsArm();
    Debug_BreakpointRemove(base + 12);
    EXPECT_EQ(WordAt(base + 12), conv);
    Debug_BreakpointRemove(base + 4);
    EXPECT_EQ(Debug_BreakpointCount(), 1);
    EXPECT_EQ(WordAt(base), kBreakpointWord);
    Debug_BreakpointClearAll();
    EXPECT_EQ(WordAt(base), push);
    EXPECT_EQ(Debug_BreakpointCount(), 0);
}

// The run loop keeps the common sequences of a code block decoded after their first run; a
// breakpoint armed inside one afterwards (here on the constant of push x; push.i 2; set; bf)
// must still pause the next run, also one without the debugger's loop, and the covered
// instruction must then run as written.
TEST_F(VMGameTest, ABreakpointArmedInsideADecodedSequenceStillPauses) {
    Load({{"main", "push.d 1.5\nconv.d.v\npop.v.v $x$ scope=local\npush.l.v $x$\npush.i 2\n"
                   "set.i.v cmp=lt\nbf @no\npush.d 1\nconv.d.v\nret.v\n@no:\npush.d 0\n"
                   "conv.d.v\nret.v\n"}});
    LinkHooksScope hooks;
    CCode* code = Code("main");
    Debug_MakeCodeWritable();
    uint8_t* base = code->byteCode->data;
    const int32_t constantAt = 12 + 4 + 8 + 8; // push.d, conv, pop, push.l
    ASSERT_EQ(WordAt(base + constantAt) >> 24, 0xC0u); // push.i with its operand
    for (int run = 0; run < 2; ++run) { // the second run reads the decoded sequence
        RValue result = Run("main");
        EXPECT_EQ(result.val, 1);
    }
    ASSERT_TRUE(Debug_BreakpointAdd(base + constantAt));
    Debug_BreakpointsArm();
    ASSERT_FALSE(Debug_IsConnected());
    RValue result = Run("main");
    EXPECT_EQ(g_pauses, 1);
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 1);
    EXPECT_EQ(console.TakeErrors(), "");
}

// A debugger break that no breakpoint covers (one the loader would refuse) pauses once and
// is passed over: running the word it stands on again would enter the break without end.
TEST_F(VMGameTest, AnUncoveredDebuggerBreakIsPassedOver) {
    verifyCode = false;
    Load({{"main", "break 0\npush.d 3\nconv.d.v\nret.v\n"}});
    LinkHooksScope hooks;
    RValue result = Run("main");
    EXPECT_EQ(g_pauses, 1);
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 3);
}

TEST_F(VMGameTest, TheBreakpointTableTakes255Entries) {
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "push.e 1\npopz.i\n";
    Load({{"many", text}});
    LinkHooksScope hooks;
    CCode* code = Code("many");
    Debug_MakeCodeWritable();
    uint8_t* base = code->byteCode->data;
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(Debug_BreakpointAdd(base + 4 * i)) << i;
    EXPECT_FALSE(Debug_BreakpointAdd(base + 4 * 255));
    EXPECT_EQ(Debug_BreakpointCount(), 255);
    EXPECT_EQ(Debug_Breakpoints[255].address, nullptr);
    // A freed entry takes the next one.
    Debug_BreakpointRemove(base + 4 * 7);
    EXPECT_TRUE(Debug_BreakpointAdd(base + 4 * 255));
}

TEST_F(VMGameTest, ABreakRunsTheCoveredInstructionWithItsOperandAfterThePause) {
    Load({{"main", "push.d 2.5\nconv.d.v\nret.v\n"}});
    LinkHooksScope hooks;
    CCode* code = Code("main");
    Debug_MakeCodeWritable();
    uint8_t* base = code->byteCode->data;
    const uint32_t push = WordAt(base);
    ASSERT_TRUE(Debug_BreakpointAdd(base));
    Debug_BreakpointsArm();
    g_watched = base;
    Debug_SetConnected(true);
    RValue result = Run("main");
    Debug_SetConnected(false);
    EXPECT_EQ(g_pauses, 1);
    EXPECT_EQ(g_wordDuringPause, push); // the code reads as it is while paused
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 2.5);
    EXPECT_EQ(WordAt(base), kBreakpointWord); // armed again for the next run

    // Without a connection nothing pauses: the covered instruction just runs.
    VM_DebugLink.connected = [] { return false; };
    RValue again = Run("main");
    EXPECT_EQ(g_pauses, 1);
    EXPECT_EQ(again.val, 2.5);
}

// ---- Per-instruction checks -----------------------------------------------------------------

TEST(DebuggerChecks, SteppingBreaksByModeLineSourceAndDepth) {
    LinkHooksScope hooks;
    // Three source lines; code offsets 0-7 are line 1, 8-15 line 2, 16 on line 3.
    static const char kSource[] = "one\ntwo\nthree\n";
    static const char kOtherSource[] = "other\n";
    int32_t table[] = {0, 0, 8, 4, 16, 8};
    VMBuffer lines(static_cast<int32_t>(sizeof(table)), 0, 0, reinterpret_cast<uint8_t*>(table),
                   false);
    VMFrame frame{};
    frame.lineTable = &lines;
    frame.source = kSource;
    const int32_t line1 = Debug_FrameLine(&frame, 0);
    ASSERT_NE(line1, Debug_FrameLine(&frame, 8));
    EXPECT_EQ(line1, Debug_FrameLine(&frame, 4));

    struct Case {
        const char* what;
        int32_t mode;
        const char* stepSource;
        int32_t at;
        int32_t stepDepth;
        int32_t depth;
        bool stops;
    } cases[] = {
        {"into: same line", 0, kSource, 4, 0, 0, false},
        {"into: next line", 0, kSource, 8, 0, 0, true},
        {"into: next line inside a call", 0, kSource, 8, 0, 1, true},
        {"into: another block", 0, kOtherSource, 0, 0, 0, true},
        {"over: next line inside a call", 1, kSource, 8, 0, 1, false},
        {"over: next line at the depth", 1, kSource, 8, 0, 0, true},
        {"over: back out of the call", 1, kSource, 16, 1, 0, true},
        {"out: same block, other line", 2, kSource, 8, 0, 0, false},
        {"out: another block, outer depth", 2, kOtherSource, 8, 1, 0, true},
        {"out: another block, deeper", 2, kOtherSource, 8, 0, 1, false},
        {"other modes step over", 7, kSource, 8, 0, 1, false},
        {"other modes step over, at the depth", 7, kSource, 8, 0, 0, true},
    };
    const uint32_t word = 0x84000001u;
    for (const Case& c : cases) {
        Debug_StepMode = c.mode;
        Debug_StepSource = c.stepSource;
        Debug_StepLine = line1;
        Debug_StepDepth = c.stepDepth;
        frame.callDepth = c.depth;
        frame.currentInstruction = c.at;
        const uint32_t out = VM_DebugCheckWord(&frame, word);
        EXPECT_EQ(out, c.stops ? kStepBreakWord : word) << c.what;
        EXPECT_EQ(Debug_StepMode, c.stops ? -1 : c.mode) << c.what;
    }

    // A frame without source never stops a step; a pause request stops anywhere, once.
    frame.source = nullptr;
    Debug_StepMode = 0;
    EXPECT_EQ(VM_DebugCheckWord(&frame, word), word);
    Debug_StepMode = -1;
    Debug_BreakRequested = true;
    EXPECT_EQ(VM_DebugCheckWord(&frame, word), kStepBreakWord);
    EXPECT_FALSE(Debug_BreakRequested);
    EXPECT_EQ(VM_DebugCheckWord(&frame, word), word);
}

TEST(DebuggerChecks, TheLoopPollsEvery20000InstructionsWhenHalfASecondHasPassed) {
    LinkHooksScope hooks;
    VMFrame frame{};
    Debug_PollCounter = 0;
    Debug_LastPollTime = Timing_Time() - 600000;
    for (int i = 0; i < 20000; ++i)
        VM_DebugCheckWord(&frame, 0);
    EXPECT_EQ(g_polls, 0);
    VM_DebugCheckWord(&frame, 0);
    EXPECT_EQ(g_polls, 1);
    EXPECT_EQ(Debug_PollCounter, 0);
    // A recent poll: the count restarts but nothing is polled.
    Debug_LastPollTime = Timing_Time();
    for (int i = 0; i < 20001; ++i)
        VM_DebugCheckWord(&frame, 0);
    EXPECT_EQ(g_polls, 1);
    // Not connected: no counting at all.
    VM_DebugLink.connected = [] { return false; };
    Debug_PollCounter = 5;
    VM_DebugCheckWord(&frame, 0);
    EXPECT_EQ(Debug_PollCounter, 5);
}

// ---- Writers ---------------------------------------------------------------------------------

TEST(DebuggerWriters, ValuesAreWrittenByTheirKind) {
    RValue text = StringValue("ab");
    RValue nullText = RValue_OfKind(VALUE_STRING);
    RValue flagged = RValue_Real(4);
    flagged.kind = VALUE_REAL | VALUE_FLAG_DSLIST;
    RValue pointer = RValue_OfKind(VALUE_PTR);
    pointer.ptr = reinterpret_cast<void*>(uintptr_t{0x1122334455667788});
    struct Case {
        const char* what;
        RValue value;
        Bytes expected;
    } cases[] = {
        {"real", Real(1.5), Bytes().U32(0).F64(1.5)},
        {"bool", RValue_Bool(1), Bytes().U32(13).F64(1)},
        {"string", text, Bytes().U32(1).Text("ab")},
        {"null string", nullText, Bytes().U32(1).Text("<null>")},
        {"int32", RValue_Int32(-2), Bytes().U32(7).S32(-2)},
        {"int64", RValue_Int64(-3), Bytes().U32(10).U64(static_cast<uint64_t>(-3))},
        {"pointer", pointer, Bytes().U32(3).U64(0x1122334455667788u)},
        {"undefined", RValue_Undefined(), Bytes().U32(5)},
        {"kind word with its flag bits", flagged, Bytes().U32(0x40000000u).F64(4)},
    };
    for (const Case& c : cases) {
        Packet p;
        Debug_WriteValue(&c.value, &p.buffer);
        EXPECT_EQ(p.Written(), c.expected.bytes) << c.what;
    }
    RValue_Release(text);
}

TEST(DebuggerWriters, SlotBlocksListTheSetSlotsWithTheirBase) {
    QFObjectBase object(4, VALUE_UNSET);
    object.slots[0] = Real(1);
    object.slots[2] = RValue_Int32(9);
    struct Case {
        const char* what;
        bool asked;
        int32_t count;
        Bytes expected;
    } cases[] = {
        {"asked", true, 4, Bytes().U32(2).S32(100000).Real(1).S32(100002).U32(7).S32(9)},
        {"a count below the set slots", true, 1, Bytes().U32(1).S32(100000).Real(1)},
        {"a count past the slots", true, 50, Bytes().U32(2).S32(100000).Real(1).S32(100002).U32(7).S32(9)},
        {"not asked", false, 4, Bytes().U32(0)},
    };
    for (const Case& c : cases) {
        Packet p;
        Debug_WriteSlots(&p.buffer, &object, c.asked, 100000, c.count);
        EXPECT_EQ(p.Written(), c.expected.bytes) << c.what;
    }
    Packet none;
    Debug_WriteSlots(&none.buffer, nullptr, true, 0, 4);
    EXPECT_EQ(none.Written(), Bytes().U32(0).bytes);
}

namespace {

// A list of `n` reals 0, 1, ... in a new slot of the ds_list table; removed with the scope.
struct ListScope {
    explicit ListScope(int n) : handle(DS_ListTable.Store(new CDS_List)) {
        for (int i = 0; i < n; ++i) {
            RValue v = Real(i);
            DS_GetList(handle)->Add(&v);
        }
    }
    ~ListScope() { delete DS_ListTable.Take(handle); }
    int32_t handle;
};

Bytes Reals(Bytes b, int from, int count) {
    for (int i = from; i < from + count; ++i)
        b.Real(i);
    return b;
}

} // namespace

TEST(DebuggerWriters, ListWindowsSendAtMost50Items) {
    ListScope sixty(60), thirty(30);
    struct Case {
        const char* what;
        int32_t list;
        int32_t start;
        Bytes expected;
    } cases[] = {
        {"60 from -1: none", sixty.handle, -1, Bytes().U32(60).U32(0)},
        {"60 from 5: 50", sixty.handle, 5, Reals(Bytes().U32(60).U32(50), 5, 50)},
        {"60 from 55: the last 5", sixty.handle, 55, Reals(Bytes().U32(60).U32(5), 55, 5)},
        {"30 from -1: all", thirty.handle, -1, Reals(Bytes().U32(30).U32(30), 0, 30)},
        {"30 from 40: a negative count", thirty.handle, 40, Bytes().U32(30).U32(0xFFFFFFF6u)},
        {"no such list", 9999, 0, Bytes().U32(0xFFFFFFFFu)},
        {"a negative index", -1, 0, Bytes().U32(0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        Packet p;
        Debug_WriteDSList(&p.buffer, c.list, c.start);
        EXPECT_EQ(p.Written(), c.expected.bytes) << c.what;
    }
}

TEST(DebuggerWriters, StacksQueuesPrioritiesAndMapsWriteTheirItemsInTheirOrder) {
    const int32_t stack = DS_StackTable.Store(new CDS_Stack);
    const int32_t queue = DS_QueueTable.Store(new CDS_Queue);
    const int32_t priority = DS_PriorityTable.Store(new CDS_Priority);
    const int32_t map = DS_MapTable.Store(new CDS_Map);
    for (int i = 0; i < 4; ++i) {
        RValue v = Real(i), p = Real(10 * i);
        DS_StackTable.Get(stack)->Push(&v);
        DS_QueueTable.Get(queue)->Enqueue(&v);
        DS_PriorityTable.Get(priority)->Add(&v, &p);
        DS_MapTable.Get(map)->Add(&v, &p);
    }
    DS_QueueTable.Get(queue)->Dequeue(); // the head moves on: items 1, 2, 3 remain

    struct Case {
        const char* what;
        void (*write)(IBuffer*, int32_t, int32_t);
        int32_t index;
        int32_t start;
        Bytes expected;
    } cases[] = {
        {"stack, top first", Debug_WriteDSStack, stack, -1,
         Bytes().U32(4).U32(4).Real(3).Real(2).Real(1).Real(0)},
        {"stack from depth 2", Debug_WriteDSStack, stack, 2, Bytes().U32(4).U32(2).Real(1).Real(0)},
        {"queue, head first", Debug_WriteDSQueue, queue, -1, Bytes().U32(3).U32(3).Real(1).Real(2).Real(3)},
        {"queue from 1", Debug_WriteDSQueue, queue, 1, Bytes().U32(3).U32(2).Real(2).Real(3)},
        {"priority with its priorities", Debug_WriteDSPriority, priority, 2,
         Bytes().U32(4).U32(2).Real(2).F64(20).Real(3).F64(30)},
        {"no such stack", Debug_WriteDSStack, stack + 1, 0, Bytes().U32(0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        Packet p;
        c.write(&p.buffer, c.index, c.start);
        EXPECT_EQ(p.Written(), c.expected.bytes) << c.what;
    }
    // A map's window follows its iteration order, skipping `start` entries.
    Packet whole, tail;
    GetDSMap(&whole.buffer, map, -1);
    GetDSMap(&tail.buffer, map, 3);
    Bytes expected = Bytes().U32(4).U32(4);
    Bytes expectedTail = Bytes().U32(4).U32(1);
    int entry = 0;
    for (const CDS_MapNode* n = DS_MapTable.Get(map)->First(); n != nullptr;
         n = DS_MapTable.Get(map)->Next(n), ++entry) {
        expected.Real(n->entry.key.val).Real(n->entry.value.val);
        if (entry == 3) expectedTail.Real(n->entry.key.val).Real(n->entry.value.val);
    }
    EXPECT_EQ(whole.Written(), expected.bytes);
    EXPECT_EQ(tail.Written(), expectedTail.bytes);

    delete DS_StackTable.Take(stack);
    delete DS_QueueTable.Take(queue);
    delete DS_PriorityTable.Take(priority);
    delete DS_MapTable.Take(map);
}

TEST(DebuggerWriters, GridsSendWholeColumnsUpTo400Cells) {
    const int32_t big = DS_GridTable.Store(new CDS_Grid(30, 20));
    const int32_t limit = DS_GridTable.Store(new CDS_Grid(20, 20));
    const int32_t over = DS_GridTable.Store(new CDS_Grid(401, 1));
    for (int y = 0; y < 20; ++y) {
        RValue v = Real(100 * 3 + y);
        Grid_AssignCell(DS_GridTable.Get(big), 3, y, &v);
    }
    Bytes column3 = Bytes().U32(30).U32(20).U32(1);
    for (int y = 0; y < 20; ++y)
        column3.Real(300 + y);
    Bytes all = Bytes().U32(20).U32(20).U32(20);
    for (int i = 0; i < 400; ++i)
        all.Real(0);
    struct Case {
        const char* what;
        int32_t grid;
        int32_t start;
        Bytes expected;
    } cases[] = {
        {"600 cells from -1: no column", big, -1, Bytes().U32(30).U32(20).U32(0)},
        {"from 3: column 3", big, 3, column3},
        {"400 cells from -1: all", limit, -1, all},
        {"401 cells from -1: none", over, -1, Bytes().U32(401).U32(1).U32(0)},
        {"a column past the width", big, 30, Bytes().U32(30).U32(20).U32(0)},
    };
    for (const Case& c : cases) {
        Packet p;
        Debug_WriteDSGrid(&p.buffer, c.grid, c.start);
        EXPECT_EQ(p.Written(), c.expected.bytes) << c.what;
    }
    delete DS_GridTable.Take(big);
    delete DS_GridTable.Take(limit);
    delete DS_GridTable.Take(over);
}

TEST(DebuggerWriters, EditsSetOnlyItemsThatExist) {
    ListScope list(3);
    const int32_t stack = DS_StackTable.Store(new CDS_Stack);
    const int32_t queue = DS_QueueTable.Store(new CDS_Queue);
    const int32_t grid = DS_GridTable.Store(new CDS_Grid(2, 3));
    const int32_t map = DS_MapTable.Store(new CDS_Map);
    const int32_t priority = DS_PriorityTable.Store(new CDS_Priority);
    for (int i = 0; i < 3; ++i) {
        RValue v = Real(i);
        DS_StackTable.Get(stack)->Push(&v);
        DS_QueueTable.Get(queue)->Enqueue(&v);
        DS_MapTable.Get(map)->Add(&v, &v);
        DS_PriorityTable.Get(priority)->Add(&v, &v);
    }
    RValue text = StringValue("set");
    struct Case {
        const char* what;
        bool (*set)(int32_t, int32_t, int32_t, const RValue*);
        int32_t index, a, b;
        bool done;
        const RValue* (*read)(int32_t, int32_t, int32_t);
    } cases[] = {
        {"list item 2", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSListItem(i, a, v); },
         list.handle, 2, 0, true,
         [](int32_t i, int32_t a, int32_t) -> const RValue* { return DS_GetList(i)->GetItem(a); }},
        {"list item 3 (past the end)", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSListItem(i, a, v); },
         list.handle, 3, 0, false, nullptr},
        {"list item -1", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSListItem(i, a, v); },
         list.handle, -1, 0, false, nullptr},
        {"stack depth 0 is the top", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSStackItem(i, a, v); },
         stack, 0, 0, true,
         [](int32_t i, int32_t, int32_t) -> const RValue* { return DS_StackTable.Get(i)->Top(); }},
        {"queue position 0 is the head", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSQueueItem(i, a, v); },
         queue, 0, 0, true,
         [](int32_t i, int32_t, int32_t) -> const RValue* { return DS_QueueTable.Get(i)->Head(); }},
        {"grid cell (1, 2)", [](int32_t i, int32_t a, int32_t b, const RValue* v) { return Debug_SetDSGridCell(i, a, b, v); },
         grid, 1, 2, true,
         [](int32_t i, int32_t a, int32_t b) -> const RValue* { return DS_GridTable.Get(i)->Cell(a, b); }},
        {"grid cell (2, 0) past the width", [](int32_t i, int32_t a, int32_t b, const RValue* v) { return Debug_SetDSGridCell(i, a, b, v); },
         grid, 2, 0, false, nullptr},
        {"map entry 1", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSMapValue(i, a, v); },
         map, 1, 0, true,
         [](int32_t i, int32_t, int32_t) -> const RValue* {
             return &DS_MapTable.Get(i)->Next(DS_MapTable.Get(i)->First())->entry.value;
         }},
        {"map entry 3 past the end", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSMapValue(i, a, v); },
         map, 3, 0, false, nullptr},
        {"priority item 1", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSPriorityItem(i, a, v); },
         priority, 1, 0, true,
         [](int32_t i, int32_t a, int32_t) -> const RValue* { return &DS_PriorityTable.Get(i)->Values()[a]; }},
        {"no such list", [](int32_t i, int32_t a, int32_t, const RValue* v) { return Debug_SetDSListItem(i, a, v); },
         list.handle + 100, 0, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(c.index, c.a, c.b, &text), c.done) << c.what;
        if (c.read != nullptr) {
            EXPECT_EQ(TextOf(*c.read(c.index, c.a, c.b)), "set") << c.what;
        }
    }
    // The container keeps its own reference; the caller's goes with its value.
    RValue_Release(text);
    EXPECT_EQ(TextOf(*DS_GetList(list.handle)->GetItem(2)), "set");

    delete DS_StackTable.Take(stack);
    delete DS_QueueTable.Take(queue);
    delete DS_GridTable.Take(grid);
    delete DS_MapTable.Take(map);
    delete DS_PriorityTable.Take(priority);
}

TEST(DebuggerWriters, AFrameWithoutRunningCodeWritesTheMarkerAndTheBlocks) {
    ASSERT_EQ(VM_CurrentFrame, nullptr);
    int32_t counts[6];
    DS_GetListTable(&counts[0]);
    DS_GetStackTable(&counts[1]);
    DS_GetMapTable(&counts[2]);
    DS_GetQueueTable(&counts[3]);
    DS_GetPriorityTable(&counts[4]);
    DS_GetGridTable(&counts[5]);
    Bytes expected = Bytes().U64(~uint64_t{0}).U32(0).Text("");
    for (int32_t c : counts)
        expected.U32(static_cast<uint32_t>(c));
    expected.U32(0).U32(0).U32(0).Text("");
    Packet p;
    Debug_WriteFrame(&p.buffer, 0);
    EXPECT_EQ(p.Written(), expected.bytes);

    // The game state: globals, counts, instances.
    Bytes state = Bytes().U32(0);
    for (int32_t c : counts)
        state.U32(static_cast<uint32_t>(c));
    state.U32(0);
    p.Reset();
    Debug_WriteGameState(&p.buffer, 0);
    EXPECT_EQ(p.Written(), state.bytes);
}

TEST(DebuggerWriters, RenderStateAndCallStackBlocks) {
    Packet p;
    Debug_WriteRenderState(&p.buffer, false);
    EXPECT_EQ(p.Written(), Bytes().U32(0).bytes);
    p.Reset();
    Debug_WriteRenderState(&p.buffer, true);
    std::vector<uint8_t> bytes = p.Written();
    ASSERT_EQ(bytes.size(), 36u * 4);
    EXPECT_EQ(WordAt(bytes.data()), 35u);
    EXPECT_EQ(WordAt(bytes.data() + 33 * 4), DrawColour);
    EXPECT_EQ(WordAt(bytes.data() + 34 * 4), DrawAlpha);
    EXPECT_EQ(WordAt(bytes.data() + 35 * 4), 0u); // no 3-D mode

    p.Reset();
    Debug_WriteCallStack(&p.buffer, nullptr, false);
    EXPECT_EQ(p.Written(), Bytes().U32(0xFFFFFFFFu).bytes);
}

TEST_F(VMGameTest, AnInstanceRecordHasItsFieldsInOrder) {
    Load({{"main", "push.e 0\nconv.i.v\nret.v\n"}});
    CInstance* self = NewSelf();
    self->x = 12.5f;
    self->y = -3;
    self->ExtraForWrite().alarm[11] = 7;
    self->solid = true;
    self->depth = -10;
    self->ExtraForWrite().timelineIndex = 4;
    Packet p;
    Debug_WriteInstance(&p.buffer, self);
    const std::vector<uint8_t> b = p.Written();
    // 2 words, 11 floats, sprite, alpha, angle, blend, image index and number, 3 floats, 12
    // alarms, path (7 items), start (2), persistent, depth, visible, mask, solid, the box
    // (4), the sprite measures (4), 18 physics items, the timeline (5), the slot block.
    const size_t items = 2 + 11 + 1 + 2 + 1 + 2 + 3 + 12 + 7 + 2 + 5 + 4 + 4 + 18 + 5;
    ASSERT_GE(b.size(), items * 4 + 4);
    EXPECT_EQ(WordAt(b.data()), static_cast<uint32_t>(self->id));
    float x;
    std::memcpy(&x, b.data() + 8, 4);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(WordAt(b.data() + 4 * (2 + 11 + 1 + 2 + 1 + 2 + 3 + 11)), 7u); // alarm[11]
    const size_t afterPath = 2 + 11 + 1 + 2 + 1 + 2 + 3 + 12 + 7 + 2;
    EXPECT_EQ(WordAt(b.data() + 4 * afterPath), 0u); // not persistent
    float depth;
    std::memcpy(&depth, b.data() + 4 * (afterPath + 1), 4);
    EXPECT_EQ(depth, -10.0f);
    EXPECT_EQ(WordAt(b.data() + 4 * (afterPath + 4)), 1u); // solid
    EXPECT_EQ(WordAt(b.data() + 4 * (items - 5)), 4u);     // timeline_index
    EXPECT_EQ(WordAt(b.data() + 4 * items), 0u);           // no instance variable is set
    EXPECT_EQ(b.size(), items * 4 + 4);
}

// ---- Through the link -------------------------------------------------------------------------

namespace {

// A loopback client that pumps the runner's poll while it waits.
class LoopbackClient {
  public:
    ~LoopbackClient() {
        if (m_fd >= 0) close(m_fd);
    }
    bool Connect(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    void Send(const Bytes& b) { send(m_fd, b.bytes.data(), b.bytes.size(), MSG_NOSIGNAL); }
    std::vector<uint8_t> Read(size_t n, bool pump = true) {
        std::vector<uint8_t> got;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got.size() < n && std::chrono::steady_clock::now() < until) {
            if (pump) Debug_Poll();
            uint8_t chunk[4096];
            ssize_t r = recv(m_fd, chunk, std::min(sizeof(chunk), n - got.size()), MSG_DONTWAIT);
            if (r == 0) break;
            if (r > 0) got.insert(got.end(), chunk, chunk + r);
        }
        return got;
    }

  private:
    int m_fd = -1;
};

Bytes Request(uint32_t command, const Bytes& body = Bytes()) {
    Bytes b;
    b.U32(kDebugMagic).U32(44).U32(static_cast<uint32_t>(16 + body.bytes.size())).U32(command);
    b.bytes.insert(b.bytes.end(), body.bytes.begin(), body.bytes.end());
    return b;
}

} // namespace

TEST_F(VMGameTest, ABreakpointSetThroughTheLinkPausesTheCodeWhichAnswersTheFrame) {
    Load({{"main", "push.d 2.5\nconv.d.v\nret.v\n"}});
    CCode* code = Code("main");
    Debug_InitRemoteInterface();
    ASSERT_TRUE(Debug_StartServer(0));
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(Debug_ServerPort()));
    client.Read(kDebugGreetingSize);
    Bytes hello;
    hello.Raw(kDebugGreeting, kDebugGreetingSize).Raw(Debug_Token(), kDebugTokenSize);
    client.Send(hello);
    ASSERT_EQ(client.Read(8), Bytes().U32(kDebugMagic).U32(1).bytes);
    ASSERT_TRUE(Debug_IsConnected());
    ASSERT_TRUE(code->byteCode->ownsData); // copied when the debugger came
    uint8_t* base = code->byteCode->data;
    const uint32_t push = WordAt(base);

    // The breakpoint, then (waiting while paused) a state request and the resume.
    client.Send(Request(9, Bytes().U32(1).U64(reinterpret_cast<uintptr_t>(base)).U32(1)));
    for (int i = 0; i < 1000 && Debug_BreakpointCount() == 0; ++i) {
        Debug_Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Debug_BreakpointCount(), 1);
    EXPECT_EQ(WordAt(base), kBreakpointWord);
    client.Send(Request(11, Bytes().S32(0x40)));
    client.Send(Request(4));
    RValue result = Run("main");
    EXPECT_EQ(result.val, 2.5);
    EXPECT_FALSE(Debug_IsPaused());

    std::vector<uint8_t> head = client.Read(12, false);
    ASSERT_EQ(head.size(), 12u);
    std::vector<uint8_t> body = client.Read(WordAt(head.data() + 4) - 12, false);
    ASSERT_GE(body.size(), 4u + 4 + 8 + 8 + 4 + 4 + 4);
    EXPECT_EQ(WordAt(head.data() + 8), 11u);
    EXPECT_EQ(WordAt(body.data()), 1u); // paused
    uint64_t codeBase;
    std::memcpy(&codeBase, body.data() + 16, 8);
    EXPECT_EQ(codeBase, reinterpret_cast<uintptr_t>(base));
    EXPECT_EQ(WordAt(body.data() + 24), 0u); // pc: the break word
    EXPECT_EQ(WordAt(body.data() + 28), 0u); // no self
    EXPECT_EQ(WordAt(body.data() + 36), 0u); // locals not asked
    EXPECT_EQ(WordAt(body.data() + 40), 0u); // self not asked
    EXPECT_EQ(WordAt(body.data() + 44), 0u); // call stack: no arguments
    EXPECT_EQ(WordAt(body.data() + 48), 0u); // and no records

    Debug_StopServer();
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_EQ(WordAt(base), push); // the breakpoint went with the debugger
    VM_DebugLink = {};
    VM_DebugCheck = nullptr;
    VM_DebugBreak = nullptr;
}

namespace {
// The call stack as the debugger writes it from inside a built-in.
Packet* g_callStack = nullptr;
void WriteCallStackHere(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Debug_WriteCallStack(&g_callStack->buffer, VM_CurrentFrame, true);
    result = RValue_Real(0);
}
} // namespace

// The call stack read from the call records of the loop's own calls, innermost first: each
// caller's code, where it resumes, its self and other, its arguments and its set locals (the
// innermost callee names no local and takes no locals object; its callers do).
TEST_F(VMGameTest, TheCallStackListsEachCallersCodePositionArgumentsAndLocals) {
    Load({{"main", "push.d 1\nconv.d.v\npop.v.v $m$ scope=local\npush.d 2.5\nconv.d.v\n"
                   "call.i outer argc=1\nret.v\n"},
          {"outer", "push.d 4\nconv.d.v\npop.v.v $o$ scope=local\npush.b.v $argument0$\n"
                    "call.i inner argc=1\nret.v\n",
           1},
          {"inner", "call.i test_sum argc=0\npopz.v\npush.b.v $argument0$\nret.v\n", 1}},
         {{"outer", "outer"}, {"inner", "inner"}},
         R"("variables": [{"name": "argument0", "kind": -6, "slot": -6}])");
    Function_Replace("test_sum", WriteCallStackHere);
    Packet packet;
    g_callStack = &packet;
    RValue result = Run("main");
    g_callStack = nullptr;
    EXPECT_EQ(result.val, 2.5);
    EXPECT_EQ(console.TakeErrors(), "");
    const std::vector<uint8_t> bytes = packet.Written();
    // Each level's locals are one set slot of a number given here; its slot number is the
    // loader's.
    size_t at = 0;
    auto skipSlot = [&](uint32_t* count, double* value) {
        std::memcpy(count, bytes.data() + at, 4);
        std::memcpy(value, bytes.data() + at + 12, 8);
        at += 20; // count, slot number, kind, real
    };
    Bytes head = Bytes().U32(1).Real(2.5).U32(2);
    head.U64(reinterpret_cast<uintptr_t>(Code("outer")->byteCode->data))
        .U32(40).U32(0).U32(0).U32(1).Real(2.5);
    ASSERT_GE(bytes.size(), head.bytes.size() + 20);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.bytes.size()), head.bytes);
    at = head.bytes.size();
    uint32_t count = 0;
    double value = 0;
    skipSlot(&count, &value);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(value, 4);
    Bytes caller = Bytes().U64(reinterpret_cast<uintptr_t>(Code("main")->byteCode->data))
                       .U32(48).U32(0).U32(0).U32(0);
    ASSERT_EQ(bytes.size(), at + caller.bytes.size() + 20);
    EXPECT_EQ(
        std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(at),
                             bytes.begin() + static_cast<ptrdiff_t>(at + caller.bytes.size())),
        caller.bytes);
    at += caller.bytes.size();
    skipSlot(&count, &value);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(value, 1);
}
