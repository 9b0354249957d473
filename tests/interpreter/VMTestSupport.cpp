/*
 * Gives the interpreter tests a world they can inspect and throw away. One half works without a
 * game: capture consoles collect printed text and error reports, and a hand-built stack feeds
 * single handlers. The other half turns assembly text into a JSON manifest, packs it into
 * container bytes, loads those in two passes with the test built-ins registered in between, and
 * runs entries by name. Much of the state is global to the process, so the same reset runs before
 * and after each game test. Code blocks and instances handed to a test belong to the fixture and
 * live until its tear-down.
 */
#include "VMTestSupport.h"

#include "Code/Code_Array.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "Script/Script_Main.h"
#include "host/display/message_box.h"

#include <cstdarg>
#include <cstdio>

// One call adds at most 16383 characters, because vsnprintf cuts longer output to the buffer and
// still ends it with a null. Calls append, so the text builds up until someone clears it.
void CaptureConsole::Output(const char* format, ...) {
    char buffer[16384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}

namespace {
// The game end that a returning report calls: the tests let the next report show too.
void NoGameEnd() {
    Error_Abort = false;
}
} // namespace

// The old console pointers are saved in the initialiser list, before the body overwrites them, so
// the destructor can put them back. The globals hold pointers to this object's own members, which
// is why it cannot be copied.
ErrorCapture::ErrorCapture() : m_oldMain(Console_Main), m_oldDebug(Console_Debug) {
    Console_Main = &m_main;
    Console_Debug = &m_debug;
    MessageBox_SetBackend(&NullMessageBoxBackend);
    Runner_ReturnToGame = true;
    ErrorContext_Hooks.gameEnd = NoGameEnd;
    Error_Abort = false;
    VM_QuietErrors = false;
}

// The consoles are restored here while both capture members still exist, since members are
// destroyed only after this body. No global is left pointing at a dead console.
ErrorCapture::~ErrorCapture() {
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
    MessageBox_SetBackend(nullptr);
    Runner_ReturnToGame = false;
    ErrorContext_Hooks.gameEnd = nullptr;
    Error_Abort = false;
}

// A report runs from its marker up to the next marker or the end of the text, and anything before
// the first marker is dropped. For "x ERROR!!! :: a ERROR!!! :: b" the first find stops at 2 and
// the piece ends where the second marker starts. Only the debug text is cleared; the main console
// keeps its own.
std::string ErrorCapture::TakeErrors() {
    std::string errors;
    size_t at = 0;
    while ((at = m_debug.text.find("ERROR!!! :: ", at)) != std::string::npos) {
        size_t end = m_debug.text.find("ERROR!!! :: ", at + 1);
        errors += m_debug.text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Stepping one character past the marker makes the next find reach the following report
        // instead of the same one again.
        at += 1;
    }
    m_debug.text.clear();
    Error_Abort = false; // the next report is shown again
    return errors;
}

void ErrorCapture::Clear() {
    m_main.text.clear();
    m_debug.text.clear();
    Error_Abort = false;
}

StackBuilder::StackBuilder() {
    m_block = static_cast<uint8_t*>(MemoryManager::Alloc(VM_STACK_STEP, "test", 0, true));
    // The stack grows downwards, so an empty one starts near the high end of the block. The 64
    // bytes kept above the bottom mean a short read past the last item still lands inside the
    // block.
    m_bottom = m_block + VM_STACK_STEP - 64;
    m_sp = m_bottom;
    m_frame.stackBlock = m_block;
    m_frame.stackSize = VM_STACK_STEP;
    m_frame.name = "test";
}

StackBuilder::~StackBuilder() {
    // The block is freed through the frame, because a handler that grew the stack has put another
    // block there.
    MemoryManager::Free(m_frame.stackBlock);
}

// The top moves down first and the bytes go to the new top, so the last push sits at offset 0.
// After Int(1).Int(2), offset 0 holds 2, offset 4 holds 1 and the depth is 8. The items must fit
// in the block.
StackBuilder& StackBuilder::Raw(const void* bytes, int size) {
    m_sp -= size;
    std::memcpy(m_sp, bytes, static_cast<size_t>(size));
    return *this;
}

// The handler gets a null operand pointer, so this suits only instructions that read no operand
// bytes; a test of the others calls the handler directly with its own operand.
uint8_t* StackBuilder::Call(VMHandler handler, uint32_t word) {
    uint8_t* before = m_frame.stackBlock;
    m_sp = handler(word, m_sp, nullptr, &m_frame);
    if (m_frame.stackBlock != before) { // the handler grew the stack
        // The bottom is taken again at the same 64 bytes from the new end, so the depth stays
        // comparable across a growth as long as the contents keep their distance from the end.
        m_bottom = m_frame.stackBlock + m_frame.stackSize - 64;
        m_block = m_frame.stackBlock;
    }
    return m_sp;
}

RValue StringValue(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

RefString* NewString(const char* text) {
    return RefString_New(text);
}

std::string TextOf(const RValue& v) {
    const char* t = String_GetText(&v);
    return t != nullptr ? t : "";
}

// ---- Games ------------------------------------------------------------------------------------

namespace {

// Assembly text spans lines and holds quotes, so it must be escaped to sit in one JSON string: a"b
// followed by a line break becomes "a\"b\n". Other control characters pass through unchanged.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// show_debug_message as the runner prints it: a string's text, any other value's text.
void TestShowDebugMessage(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    (void)result;
    if (argc < 1) return;
    if (args[0].kind == VALUE_STRING) {
        const char* text = String_GetText(&args[0]);
        Console_Debug->Output("%s\n", text != nullptr ? text : "");
        return;
    }
    TextBuffer buffer{};
    TextBuffer_AppendValue(&buffer, &args[0]);
    // The text is printed before the buffer that holds it is freed.
    Console_Debug->Output("%s\n", TextBuffer_Text(&buffer));
    TextBuffer_Free(&buffer);
}

// The sum of the arguments' reals; the argument count in a global-less way: argc * 1000 +.
void TestSum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += args[i].val;
    result = RValue_Real(sum);
}

// Returns its first argument's text twice (a string result).
void TestTwice(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string text = argc > 0 ? TextOf(args[0]) : "";
    String_MakeValue(&result, (text + text).c_str());
}

// The running built-in's name, then the names on the stack trace from the innermost out:
// "name|inner<outer...".
void TestTrace(RValue& result, CInstance*, CInstance*, int, RValue*) {
    std::string text = Builtin_Current != nullptr ? Builtin_Current->name : "?";
    text += '|';
    for (const StackTraceEntry* e = StackTrace_Head; e != nullptr; e = e->next)
        text += std::string(e == StackTrace_Head ? "" : "<") + (e->name != nullptr ? e->name : "?");
    String_MakeValue(&result, text.c_str());
}

// A value of a kind that byte code cannot make by itself, chosen by the first argument: 0 an
// int32 5, 1 an int64 -5, 2 undefined, 3 null, 4 the bool true, 5 the string 7, 6 an array.
void TestValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // No argument gives -1, which falls to the default and leaves the result as the caller passed
    // it.
    switch (argc > 0 ? static_cast<int>(args[0].val) : -1) {
    case 0:
        result = RValue_Int32(5);
        break;
    case 1:
        result = RValue_Int64(-5);
        break;
    case 2:
        result = RValue_Undefined();
        break;
    case 3:
        result = RValue_OfKind(VALUE_NULL);
        break;
    case 4:
        result = RValue_Bool(1.0);
        break;
    case 5:
        String_MakeValue(&result, "7");
        break;
    case 6:
        result = RValue_OfKind(VALUE_ARRAY);
        result.pRefArray = RefArray_New(nullptr);
        break;
    default:
        break;
    }
}

// argument0 and argument1: the running script's arguments (read-only).
bool TestArgument(int n, RValue* out) {
    // The old value is released before it is overwritten, so the caller must pass a valid value,
    // not raw memory. An index past the count reads as undefined: with one argument, argument1 is
    // undefined.
    RValue_Release(*out);
    if (n < VM_ArgCount)
        RValue_CopyConstruct(out, &VM_ArgValues[n]);
    else
        *out = RValue_Undefined();
    return true;
}
bool TestArgument0(CInstance*, int32_t, RValue* out) {
    return TestArgument(0, out);
}
bool TestArgument1(CInstance*, int32_t, RValue* out) {
    return TestArgument(1, out);
}
// test_var: a built-in variable that keeps a real.
double g_testVar = 42;
bool GetTestVar(CInstance*, int32_t, RValue* out) {
    RValue_Release(*out);
    *out = RValue_Real(g_testVar);
    return true;
}
bool SetTestVar(CInstance*, int32_t, RValue* value) {
    g_testVar = value->val;
    return true;
}

// Runs on a fresh process as well as after a game. The global object is set to null after the
// delete, so the next reset deletes nothing twice.
void ResetGame() {
    BuiltinVariables_FreeAll();
    g_testVar = 42;
    Script_FreeAll();
    GameData_Free();
    Object_FreeAll();
    Options_Reset();
    Function_FreeAll();
    Runner_ParseCommandLine("");
    Runner_Options.headless = true;
    Runner_SetGameInfoFiller(nullptr);
    New_Room = -1;
    delete Global_Object;
    Global_Object = nullptr;
    VM_ScopeHead = nullptr;
    Variable_GlobalCount = 0;
    Variable_InstanceCount = 0;
    Variable_LocalSlots = 0;
    LoadGame_Info = nullptr;
}

} // namespace

void VMGameTest::SetUp() {
    ResetGame();
    VM_Init();
    VM_TraceCalls = false;
    VM_TraceCode = false;
}

// The code blocks and instances go first, while the game data and the VM they were made under are
// still there.
void VMGameTest::TearDown() {
    for (CCode* code : codes)
        delete code;
    codes.clear();
    for (CInstance* self : selves)
        delete self;
    selves.clear();
    ResetGame();
    VM_Shutdown();
}

std::vector<uint8_t> VMGameTest::Build(const std::vector<AsmEntry>& entries,
                                       const std::vector<AsmScript>& scripts,
                                       const std::string& extraByteCode, std::string* error) {
    std::string manifest = "{\"header\": {\"version\": 15, \"name\": \"VM\"}, \"code\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        manifest += (i ? ", " : "") + Json(entries[i].name);
    manifest += "], \"scripts\": [";
    for (size_t i = 0; i < scripts.size(); ++i)
        manifest += std::string(i ? ", " : "") + "{\"name\": " + Json(scripts[i].name) +
                    ", \"code\": " + Json(scripts[i].entry) + "}";
    manifest += "], \"bytecode\": {\"entries\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        manifest += std::string(i ? ", " : "") + "{\"name\": " + Json(entries[i].name) +
                    ", \"arguments\": " + std::to_string(entries[i].arguments) +
                    ", \"asm\": " + Json(entries[i].text) + "}";
    manifest += "]";
    // The extra members are pasted in as raw JSON without escaping. The caller gives them without
    // a leading comma, such as "variables": [...].
    if (!extraByteCode.empty()) manifest += ", " + extraByteCode;
    manifest += "}}";
    qfpack::Game game;
    std::string message;
    // A manifest that does not parse gives an empty vector, which is how Load recognises the
    // failure; the message goes out only when the caller passed a string for it.
    if (!qfpack::Manifest_Parse(manifest, game, message)) {
        if (error != nullptr) *error = message;
        return {};
    }
    return qfpack::Game_Write(game);
}

void VMGameTest::Load(const std::vector<AsmEntry>& entries, const std::vector<AsmScript>& scripts,
                      const std::string& extraByteCode) {
    std::string error;
    // The bytes stay in a fixture member, so they outlive this call and remain available while the
    // test runs.
    block = Build(entries, scripts, extraByteCode, &error);
    ASSERT_FALSE(block.empty()) << error;
    // Built-in variables are bound by the header pass, functions by the data pass.
    BuiltinVariable_Add("argument0", TestArgument0, nullptr);
    BuiltinVariable_Add("argument1", TestArgument1, nullptr);
    BuiltinVariable_Add("test_var", GetTestVar, SetTestVar);
    ASSERT_TRUE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
    Function_Add("show_debug_message", TestShowDebugMessage, 1, false);
    Function_Add("test_sum", TestSum, -1, false);
    Function_Add("test_twice", TestTwice, 1, false);
    Function_Add("test_trace", TestTrace, -1, false);
    Function_Add("test_value", TestValue, 1, false);
    ASSERT_TRUE(GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size())));
    if (verifyCode) {
        ASSERT_TRUE(GameData_VerifyCode()) << GameData_FailureReason() << "\n" << console.Main();
    }
    ASSERT_TRUE(Script_Prepare());
    // Whatever loading printed is dropped, so a test sees only the output of its own runs.
    console.Clear();
}

// A block made earlier is returned again, so repeated runs of one entry share it. Otherwise a
// block is built for each index in turn just to read its name, and those that do not match are
// deleted at once. An unknown name records a test failure and returns null.
CCode* VMGameTest::Code(const std::string& name) {
    for (CCode* code : codes)
        if (code->name != nullptr && name == code->name) return code;
    for (int32_t i = 0; i < GameData_CodeCount; ++i) {
        auto* code = new CCode(i, false);
        if (code->name != nullptr && name == code->name) {
            codes.push_back(code);
            return code;
        }
        delete code;
    }
    ADD_FAILURE() << "no code entry " << name;
    return nullptr;
}

// The result starts as unset and stays so when the entry is not found. A string or array left in
// it is the caller's to release.
RValue VMGameTest::Run(const std::string& name, CInstance* self, CInstance* other) {
    RValue result = RValue_OfKind(VALUE_UNSET);
    CCode* code = Code(name);
    if (code != nullptr) Code_Execute(self, other, code, &result, self != nullptr ? 1 : 0);
    return result;
}

double VMGameTest::TestVar() {
    return g_testVar;
}

std::string VMGameTest::Disassembly(const std::string& name) {
    // A console of its own keeps the listing out of the captured output that the test checks.
    CaptureConsole out;
    CCode* code = Code(name);
    if (code != nullptr) VM_Disassemble(code->name, code->byteCode, &out);
    return out.text;
}

// The id is 200000 plus the number of instances made so far, so the first gets 200000 and the
// second 200001.
CInstance* VMGameTest::NewSelf() {
    // An instance of no object, in no list, with an id of its own.
    auto* instance = new CInstance(0.0f, 0.0f, 200000 + static_cast<int32_t>(selves.size()), -1, false);
    selves.push_back(instance);
    return instance;
}

RValue VMGameTest::Global(const char* name) {
    int32_t slot = Code_Variable_FindGlobal(name);
    // A name can have a slot number that the object has no room for, so the slot is checked
    // against the object's own count before it is read.
    if (slot < 0 || Global_Object == nullptr || slot >= Global_Object->slotCount)
        return RValue_Real(-12345);
    return Global_Object->slots[slot];
}

RValue VMGameTest::InstanceVar(CInstance* self, const char* name) {
    // The slots are read through the base type by a plain reinterpretation of the pointer, which
    // relies on the base lying at the very start of the instance. The instance must not be null.
    auto* object = reinterpret_cast<QFObjectBase*>(self);
    int32_t slot = Code_Variable_FindInstance(name);
    if (slot < 0 || slot >= object->slotCount) return RValue_Real(-12345);
    return object->slots[slot];
}
