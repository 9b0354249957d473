// The standard families (String, Math, Boolean, Number, the error kinds, Date, RegExp and
// JSON) set up by their own init functions over the model fixture's Object.prototype and
// Function.prototype, with helpers that call their methods the way script code does.
#pragma once

#include "ModelFixture.h"

#include "Javascript/JS_Call.h"
#include "Javascript/JS_Exception.h"

#include <string>
#include <vector>

class FamilyModelTest : public StandardModelTest {
  protected:
    void SetUp() override;

    // `value` as an object: objects themselves, numbers, texts and booleans through ToObject.
    static QFObjectBase* AsObject(const RValue& value);
    // Finds method `name` along `thisValue`'s chain and calls it with `thisValue` as this.
    // The result describes the answer ("<unset>" when the method left it untouched), or
    // "throws Kind: message" when the call threw.
    std::string Call(const RValue& thisValue, const char* name, std::vector<RValue> args = {});
    // The same, keeping the answer in `result` (undefined when the call threw).
    bool CallKeep(const RValue& thisValue, const char* name, std::vector<RValue> args,
                  RValue* result);
    // Calls a routine directly (a constructor, say) with `self` as this.
    std::string Invoke(JS_NativeRoutine routine, QFObjectBase* self, std::vector<RValue> args);
    // "throws Kind: message" when the last call threw, else "".
    std::string Thrown();
    // The described value of property `name` read through Get.
    static std::string Prop(QFObjectBase* object, const char* name);
    // The attribute word of `object`'s own property `name` (-1 when it has none).
    static int Attributes(QFObjectBase* object, const char* name);
    // The object a global name holds (null when none).
    static QFObjectBase* GlobalObject(const char* name);
    // The "length" of the function that `object`'s property `name` holds.
    static std::string FunctionLength(QFObjectBase* object, const char* name);
    static RValue Num(double d) { return RValue_Real(d); }
};
