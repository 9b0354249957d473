/*
 * Builds small games from assembly text, loads them with the script object model on, and gives
 * tests the means to watch what the code does. LoadModel turns entries and scripts into a
 * manifest, packs it and passes the bytes through the loader, adding recording built-ins on the
 * way; those write to static members that the tests read afterwards. A second fixture replaces the
 * standard objects with a small hand-made set for each test and puts the saved ones back. SetUp
 * and TearDown must stay paired, because the statics, the model flag and the standard objects are
 * global state.
 */
#include "ModelFixture.h"

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_NumberText.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Hooks.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Standard.h"
#include "Object/Object_ScriptBase.h"
#include "Qfpack_Assembler.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"

#include <sstream>

// Static because the built-ins are free functions with a fixed signature and get no pointer to the
// fixture. They outlive a test, so SetUp resets each of them.
std::string ModelGameTest::shown;
QFObjectBase* ModelGameTest::capturedScope = nullptr;
QFObjectBase* ModelGameTest::capturedArguments = nullptr;
QFObjectBase* ModelGameTest::nativeTarget = nullptr;
int ModelGameTest::nativeStatus = -1;

RValue Str(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

std::string Text(const RValue& v) {
    if (v.Kind() != VALUE_STRING || String_GetText(&v) == nullptr) return "";
    return String_GetText(&v);
}

RValue Obj(QFObjectBase* object) {
    RValue v = RValue_OfKind(VALUE_OBJECT);
    v.pObj = object;
    return v;
}

namespace {

// The line break is added even when there is no argument or it cannot be converted, so each call
// leaves a line.
void Show(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RValue text;
    if (argc >= 1 && JS_ToString(&text, &args[0]) == JS_CONVERT_DONE)
        ModelGameTest::shown += Text(text);
    RValue_Release(text);
    ModelGameTest::shown += "\n";
}

// Shows the running code's argument count and its first argument's text.
void ShowArguments(RValue&, CInstance*, CInstance*, int, RValue*) {
    // Reads the interpreter's current argument state, not this built-in's own parameters. A caller
    // with two arguments, the first being "a", gives "args 2 a"; a first argument that is no
    // string is left out.
    std::string line = "args " + std::to_string(VM_ArgCount);
    if (VM_ArgCount > 0 && VM_ArgValues[0].Kind() == VALUE_STRING) line += " " + Text(VM_ArgValues[0]);
    ModelGameTest::shown += line + "\n";
}

void Capture(RValue&, CInstance*, CInstance*, int, RValue*) {
    VMFrame* frame = VM_CurrentFrame;
    ModelGameTest::capturedScope = frame->locals;
    // Code run from the game (not as a function) may have no local slots at all.
    const bool hasSlot = frame->locals->slotCount >= 1;
    // Slot 0 is taken as the arguments object when it holds an object; otherwise the capture is
    // null, which a test can check.
    const RValue slot = hasSlot ? frame->locals->slots[0] : RValue_Undefined();
    ModelGameTest::capturedArguments = slot.Kind() == VALUE_OBJECT ? slot.pObj : nullptr;
}

void Collect(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(Object_CollectGarbage(nullptr) ? 1 : 0);
}

void CallNative(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue value = RValue_Undefined();
    // The status is kept for the test and the called function's value is dropped, so the script
    // sees no result from this built-in.
    ModelGameTest::nativeStatus = JS_CallFunction(JS_ThisObject(self), &value,
                                                  ModelGameTest::nativeTarget, 0, nullptr);
    RValue_Release(value);
    (void)result;
}

// The bytes one instruction line assembles to (label operands read as 0).
int32_t LineBytes(const std::string& line) {
    std::string text = line;
    // Each "@label" operand becomes "0" so that the line assembles alone, where its label is
    // unknown: "b @end" is measured as "b 0". This relies on an operand taking the same room
    // whatever its number.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        if (at + 1 < text.size() && text[at + 1] == '@') { // a hook name such as @@throw@@
            // Skips to just past the closing "@@", since a hook name must reach the assembler
            // unchanged.
            at = text.find("@@", at + 2);
            at = at == std::string::npos ? text.size() : at + 2;
            continue;
        }
        size_t end = at + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        text.replace(at, end - at, "0");
    }
    // Position operands such as "{handler}" are not known yet while measuring, so they also become
    // "0".
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
        const size_t end = text.find('}', at);
        text.replace(at, end - at + 1, "0");
    }
    qfpack::ByteCode bc;
    // The assembler writes its words into an entry, so a scratch one is made for this single line.
    bc.entries.push_back({"measure", {}, 0, 0, 0});
    std::string error;
    if (!qfpack::Assemble(bc, 0, text, error)) {
        ADD_FAILURE() << error;
        return 0;
    }
    // Each assembled word takes four bytes. After a failed assembly the size is 0, but the test is
    // already marked as failed.
    return static_cast<int32_t>(4 * bc.entries[0].words.size());
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

} // namespace

// Works in two passes because a position may be used before its label appears. The first adds up
// instruction sizes and notes where each label falls; the second puts the numbers into the
// untouched text. If the instructions before "@h:" take 12 bytes, each "{h}" becomes "12".
std::string ResolveLabelOffsets(const std::string& text) {
    std::map<std::string, int32_t> labels;
    std::istringstream in(text);
    std::string raw;
    int32_t offset = 0;
    while (std::getline(in, raw)) {
        // A semicolon starts a comment, which must go before the line is measured; a line left
        // blank takes no bytes.
        std::string line = Trimmed(raw.substr(0, raw.find(';')));
        if (line.empty()) continue;
        // A label line adds nothing to the offset, so the label names the next instruction. Lines
        // starting with "@@" are hook names, not labels.
        if (line[0] == '@' && line.back() == ':' && line.rfind("@@", 0) != 0) {
            labels[line.substr(1, line.size() - 2)] = offset;
            continue;
        }
        offset += LineBytes(line);
    }
    std::string out = text;
    // Names in braces without a matching label stay as they are. The "@label" operands are left
    // for the assembler.
    for (const auto& [name, at] : labels) {
        const std::string key = "{" + name + "}";
        for (size_t p = out.find(key); p != std::string::npos; p = out.find(key, p))
            out.replace(p, key.size(), std::to_string(at));
    }
    return out;
}

void ModelGameTest::SetUp() {
    VMGameTest::SetUp();
    shown.clear();
    capturedScope = nullptr;
    capturedArguments = nullptr;
    nativeTarget = nullptr;
    nativeStatus = -1;
    JS_ResetExceptions();
}

void ModelGameTest::TearDown() {
    // Exceptions are cleared while the game still exists, before the base fixture takes it down
    // and the collection below runs.
    JS_ResetExceptions();
    VMGameTest::TearDown();
    // The game is gone (no global object, no room): a collection frees every script object
    // the test made, as the runner's collector would.
    Object_ModelOn = true;
    Object_CollectGarbage(nullptr);
    // The flag goes off again so that LoadModel's check of it in the next test shows what that
    // load did.
    Object_ModelOn = false;
    // The standard objects went with the game.
    JS_ForgetStandardObjects();
}

// The order of steps matters: parse and pack, read the header, add built-ins, process the chunks,
// verify the code, prepare the scripts. A failed ASSERT leaves just this function, and the caller
// carries on with the test marked as failed.
void ModelGameTest::LoadModel(const std::vector<AsmEntry>& entries,
                              const std::vector<AsmScript>& scripts, const std::string& extra) {
    // Quotes text for the manifest. Assembly text has line breaks and may hold quotes, which would
    // end or break a JSON string if written raw; other control characters are passed through
    // unchanged.
    auto json = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        return out + "\"";
    };
    // The info flags value 32768 is 0x8000, the bit that switches the object model on; the check
    // of Object_ModelOn further down depends on it.
    std::string manifest =
        "{\"header\": {\"version\": 15, \"name\": \"Model\", \"info_flags\": 32768}, \"code\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        manifest += (i ? ", " : "") + json(entries[i].name);
    manifest += "], \"scripts\": [";
    for (size_t i = 0; i < scripts.size(); ++i)
        manifest += std::string(i ? ", " : "") + "{\"name\": " + json(scripts[i].name) +
                    ", \"code\": " + json(scripts[i].entry) + "}";
    manifest += "]";
    if (!extra.empty()) manifest += ", " + extra;
    manifest += ", \"bytecode\": {\"entries\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        manifest += std::string(i ? ", " : "") + "{\"name\": " + json(entries[i].name) +
                    ", \"arguments\": " + std::to_string(entries[i].arguments) +
                    ", \"asm\": " + json(ResolveLabelOffsets(entries[i].text)) + "}";
    manifest += "]}}";
    qfpack::Game game;
    std::string message;
    ASSERT_TRUE(qfpack::Manifest_Parse(manifest, game, message)) << message;
    // The packed bytes go into a fixture member, not a local, so they are still there after this
    // function returns.
    block = qfpack::Game_Write(game);
    ASSERT_TRUE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
    // Added after the header pass and before the chunks, so the names exist by the time the game's
    // code is processed and verified.
    Function_Add("show", Show, 1, false);
    Function_Add("capture", Capture, 0, false);
    Function_Add("show_arguments", ShowArguments, 0, false);
    Function_Add("call_native", CallNative, 0, false);
    Function_Add("collect", Collect, 0, false);
    JS_RegisterHooks();
    ASSERT_TRUE(GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size())));
    ASSERT_TRUE(Object_ModelOn);
    ASSERT_TRUE(GameData_VerifyCode()) << console.Debug();
    ASSERT_TRUE(Script_Prepare());
    // Drops what loading printed, so that a test reads just its own output.
    console.Clear();
}

// Sets by hand the internal properties that make an object callable: the script pointer is filled
// and the native pointer is null, which marks it as script code.
QFObjectBase* ModelGameTest::ScriptFunction(const std::string& name, double length) {
    const int32_t index = Script_Find(name.c_str());
    CScript* script = Script_Data(index);
    EXPECT_NE(script, nullptr) << name;
    QFObjectBase* function = JS_NewObjectRaw();
    function->AddString("[[Class]]", "Function", 0);
    function->AddPointer("[[Call_Script]]", script, 0);
    function->AddPointer("[[Call_Cpp]]", nullptr, 0);
    function->AddReal("length", length, 0);
    return function;
}

namespace {

void DateText(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue t;
    JS_GetProperty(JS_ThisObject(self), &t, "[[PrimitiveValue]]");
    char digits[64];
    // Prints the time value without decimals, so 1500 gives "date:1500".
    std::snprintf(digits, sizeof(digits), "date:%.0f", t.val);
    RValue_Release(t);
    String_MakeValue(&result, digits);
}

QFObjectBase* PrototypeUnder(QFObjectBase* parent) {
    QFObjectBase* p = JS_NewObjectRaw();
    if (parent != nullptr) p->AddObject("[[Prototype]]", parent, 0);
    return p;
}

} // namespace

// The current standard objects are saved before the load and then replaced by an empty set, so
// whatever the load put there does not mix with the hand-made prototypes. Object.prototype comes
// first because the others link to it, and arrays are set up last, when those prototypes exist.
void StandardModelTest::SetUp() {
    ModelGameTest::SetUp();
    saved = JS_Standard;
    LoadGame();
    JS_Standard = JS_StandardObjects{};
    QFObjectBase* object = JS_NewObjectRaw();
    // The null prototype ends the chain: a lookup that misses here stops.
    object->AddNull("[[Prototype]]", 0);
    object->AddObject("toString", JS_NewCFunction(JS_Object_prototype_toString, 0, false), 6);
    object->AddObject("valueOf", JS_NewCFunction(JS_Object_prototype_valueOf, 0, false), 6);
    JS_Standard.objectPrototype = object;
    JS_Standard.functionPrototype = PrototypeUnder(object);
    JS_Standard.booleanPrototype = PrototypeUnder(object);
    JS_Standard.datePrototype = PrototypeUnder(object);
    JS_Standard.datePrototype->AddObject("toString", JS_NewCFunction(DateText, 0, false), 6);
    JS_Standard.errorPrototype = PrototypeUnder(object);
    // Pointers to the fields let one loop fill all six. A TypeError lookup then goes from its own
    // prototype to Error.prototype and on to Object.prototype.
    QFObjectBase** kinds[] = {&JS_Standard.evalErrorPrototype, &JS_Standard.rangeErrorPrototype,
                              &JS_Standard.referenceErrorPrototype,
                              &JS_Standard.syntaxErrorPrototype, &JS_Standard.typeErrorPrototype,
                              &JS_Standard.uriErrorPrototype};
    for (QFObjectBase** kind : kinds)
        *kind = PrototypeUnder(JS_Standard.errorPrototype);
    JS_InitArray();
}

void StandardModelTest::LoadGame() {
    LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
}

void StandardModelTest::TearDown() {
    // Restored before the base TearDown, which collects the test's objects and then forgets the
    // standard set.
    JS_Standard = saved;
    ModelGameTest::TearDown();
}

namespace {

std::string ThrownProperty(const char* name) {
    // No exception and a thrown primitive both give "", so an empty answer does not prove that
    // nothing was thrown.
    if (VM_ExceptionValue.Kind() != VALUE_OBJECT || VM_ExceptionValue.pObj == nullptr) return "";
    RValue v;
    JS_GetProperty(VM_ExceptionValue.pObj, &v, name);
    const std::string text = Text(v);
    RValue_Release(v);
    return text;
}

} // namespace

std::string StandardModelTest::ThrownMessage() {
    // Taking the errors empties the console, so a test that wants the report must read it before
    // asking for the message. ThrownName leaves the console alone.
    const std::string errors = console.TakeErrors();
    (void)errors;
    return ThrownProperty("message");
}

std::string StandardModelTest::ThrownName() {
    return ThrownProperty("name");
}

std::string StandardModelTest::Describe(const RValue& v) {
    switch (v.Kind()) {
    case VALUE_STRING:
        return Text(v);
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
        // Numbers go through the runtime's own conversion, so expected texts follow script rules:
        // 3.0 reads "3". The temporary string is released here.
        RValue text;
        JS_ToString(&text, &v);
        const std::string out = Text(text);
        RValue_Release(text);
        return out;
    }
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_NULL:
        return "null";
    case VALUE_BOOL:
        return v.val != 0 ? "true" : "false";
    case VALUE_OBJECT:
        return "<object>";
    case VALUE_UNSET:
        return "<unset>";
    default:
        return "<kind " + std::to_string(v.Kind()) + ">";
    }
}

// Walks the element store by slot, so holes keep their place: 1, a hole and "a" give
// "1|<unset>|a". An empty array gives "", distinct from an object with no store.
std::string StandardModelTest::Elements(QFObjectBase* array) {
    QFObjectBase* elements = JS_ArrayElements(array);
    if (elements == nullptr) return "<no store>";
    std::string out;
    for (int32_t i = 0; i < elements->slotCount; ++i)
        out += (i ? "|" : "") + Describe(elements->slots[i]);
    return out;
}
