/*
 * Drives the standard objects of a loaded game from C++. Dotted paths are walked from the global
 * object to find functions, one call routine turns thrown error objects and console errors into
 * text, and results come back as values or short descriptions. SetUp loads the game first, because
 * the walk starts at the global object. String arguments made through the fixture stay in its own
 * list until TearDown releases them.
 */
#include "LoadedModel.h"

#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

void LoadedModelTest::SetUp() {
    ModelGameTest::SetUp();
    LoadGame();
}

void LoadedModelTest::LoadGame() {
    LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
}

QFObjectBase* LoadedModelTest::Path(const std::string& path) {
    QFObjectBase* object = Global_Object;
    size_t at = 0;
    while (object != nullptr && at <= path.size()) {
        const size_t dot = path.find('.', at);
        const std::string part =
            path.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        RValue v;
        JS_GetProperty(object, &v, part.c_str());
        // When the lookup by name gives unset, slot 0 stands in for the prototype.
        // "Object.prototype" is thus resolved in two rounds: "Object" by name, then "prototype" by
        // name or from that object's first slot.
        if (part == "prototype" && v.Kind() == VALUE_UNSET && object->slotCount >= 1)
            v = object->slots[0];
        object = v.Kind() == VALUE_OBJECT ? v.pObj : nullptr;
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return object;
}

RValue LoadedModelTest::GetValue(QFObjectBase* object, const char* name) {
    RValue v;
    JS_Get(object, &v, name);
    return v;
}

std::string LoadedModelTest::Read(QFObjectBase* object, const char* name) {
    RValue v = GetValue(object, name);
    const std::string out = StandardModelTest::Describe(v);
    RValue_Release(v);
    return out;
}

RValue LoadedModelTest::Call(QFObjectBase* function, QFObjectBase* thisObject,
                             std::vector<RValue> args) {
    thrown.clear();
    JS_ResetExceptions();
    RValue result = RValue_Undefined();
    JS_CallFunction(thisObject, &result, function, static_cast<int>(args.size()),
                    args.empty() ? nullptr : args.data());
    // The exception has to be described before the second reset clears it. A thrown value that is
    // not an object leaves `thrown` empty.
    if (VM_ExceptionValue.Kind() == VALUE_OBJECT && VM_ExceptionValue.pObj != nullptr)
        thrown =
            Read(VM_ExceptionValue.pObj, "name") + ": " + Read(VM_ExceptionValue.pObj, "message");
    JS_ResetExceptions();
    errors = console.TakeErrors();
    return result;
}

RValue LoadedModelTest::TempStr(const char* text) {
    m_tempStrings.push_back(Str(text));
    return m_tempStrings.back();
}

void LoadedModelTest::TearDown() {
    for (RValue& text : m_tempStrings) RValue_Release(text);
    m_tempStrings.clear();
    ModelGameTest::TearDown();
}

RValue LoadedModelTest::CallPath(const std::string& path, std::vector<RValue> args,
                                 QFObjectBase* thisObject) {
    // The last dot splits owner from method: "Object.prototype.toString" is called on
    // "Object.prototype", and a path without a dot on the global object.
    const size_t dot = path.rfind('.');
    QFObjectBase* owner = dot == std::string::npos ? Global_Object : Path(path.substr(0, dot));
    QFObjectBase* function = Path(path);
    EXPECT_NE(function, nullptr) << path;
    return Call(function, thisObject != nullptr ? thisObject : owner, std::move(args));
}

int LoadedModelTest::Attributes(QFObjectBase* object, const char* name) {
    // Slots are not searched, so a value held just in a slot gives -1.
    if (object->properties != nullptr)
        if (RVariable* entry = object->properties->Find(name))
            return static_cast<int>(entry->value.flags);
    return -1;
}
