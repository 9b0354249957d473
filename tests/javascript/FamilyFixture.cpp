/*
 * Sets up the standard families on top of the base model fixture and turns calls on them into text
 * that a test can compare. Call goes through CallKeep, which makes an object of the this value,
 * finds the method and runs it, while Invoke runs a native routine with no lookup. Both reset the
 * pending exception first and afterwards judge the outcome by the shared VM_ExceptionValue, where
 * an object means a throw. They release the arguments after the call, so a test gives them up by
 * passing them.
 */
#include "FamilyFixture.h"

#include "Code/Code_Variable.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

void FamilyModelTest::SetUp() {
    StandardModelTest::SetUp();
    JS_InitString();
    JS_InitMath();
    JS_InitBoolean();
    JS_InitErrors();
    JS_InitNumber();
    JS_InitDate();
    JS_InitRegExp();
    JS_InitJSON();
}

QFObjectBase* FamilyModelTest::AsObject(const RValue& value) {
    RValue object = RValue_Undefined();
    // EXPECT_EQ records a failed conversion without ending the test, so the kind is still checked
    // before pObj is used.
    EXPECT_EQ(F_JS_ToObject(&object, &value), 0) << Describe(value);
    return object.Kind() == VALUE_OBJECT ? object.pObj : nullptr;
}

// Reads the shared exception value, so it must be asked before the next CallKeep or Invoke resets
// it.
std::string FamilyModelTest::Thrown() {
    if (VM_ExceptionValue.Kind() != VALUE_OBJECT) return "";
    const std::string name = ThrownName();
    return "throws " + name + ": " + ThrownMessage();
}

bool FamilyModelTest::CallKeep(const RValue& thisValue, const char* name, std::vector<RValue> args,
                               RValue* result) {
    // An exception object left by an earlier call would make this one count as thrown.
    JS_ResetExceptions();
    *result = RValue_OfKind(VALUE_UNSET);
    QFObjectBase* self = AsObject(thisValue);
    if (self == nullptr) return false;
    RValue method;
    JS_Get(self, &method, name);
    EXPECT_EQ(method.Kind(), VALUE_OBJECT) << name;
    JS_CallValue(self, result, &method, static_cast<int>(args.size()), args.data());
    RValue_Release(method);
    for (RValue& a : args)
        RValue_Release(a);
    return VM_ExceptionValue.Kind() != VALUE_OBJECT;
}

std::string FamilyModelTest::Call(const RValue& thisValue, const char* name,
                                  std::vector<RValue> args) {
    RValue result;
    const bool done = CallKeep(thisValue, name, std::move(args), &result);
    std::string out = done ? Describe(result) : Thrown();
    RValue_Release(result);
    return out;
}

std::string FamilyModelTest::Invoke(JS_NativeRoutine routine, QFObjectBase* self,
                                    std::vector<RValue> args) {
    JS_ResetExceptions();
    RValue result = RValue_OfKind(VALUE_UNSET);
    routine(result, reinterpret_cast<CInstance*>(self), nullptr, static_cast<int>(args.size()),
            args.data());
    for (RValue& a : args)
        RValue_Release(a);
    std::string out = VM_ExceptionValue.Kind() == VALUE_OBJECT ? Thrown() : Describe(result);
    RValue_Release(result);
    return out;
}

std::string FamilyModelTest::Prop(QFObjectBase* object, const char* name) {
    RValue v;
    JS_Get(object, &v, name);
    std::string out = Describe(v);
    RValue_Release(v);
    return out;
}

int FamilyModelTest::Attributes(QFObjectBase* object, const char* name) {
    // An object may have no property table at all, which counts as a missing name.
    if (object->properties == nullptr) return -1;
    RVariable* entry = object->properties->Find(name);
    return entry != nullptr ? static_cast<int>(entry->value.flags) : -1;
}

QFObjectBase* FamilyModelTest::GlobalObject(const char* name) {
    if (Global_Object == nullptr || Global_Object->properties == nullptr) return nullptr;
    RVariable* entry = Global_Object->properties->Find(name);
    if (entry == nullptr || entry->value.Kind() != VALUE_OBJECT) return nullptr;
    return entry->value.pObj;
}

std::string FamilyModelTest::FunctionLength(QFObjectBase* object, const char* name) {
    RValue f;
    JS_Get(object, &f, name);
    // The length is read while `f` still holds the function, hence the release comes last.
    std::string out = f.Kind() == VALUE_OBJECT ? Prop(f.pObj, "length") : "<no function>";
    RValue_Release(f);
    return out;
}
