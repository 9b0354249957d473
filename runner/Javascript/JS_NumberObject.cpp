// Number objects, the Number constructor and Number.prototype: radix text and the three
// digit-count conversions.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Javascript/JS_Text.h"
#include "Object/Object_ScriptBase.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr double kNumInfinity = std::numeric_limits<double>::infinity();

// The old result is released before text is read, so text must not point into it.
void NumSetText(RValue& result, const char* text) {
    RValue_Release(result);
    String_MakeValue(&result, text);
}

// ToString of a real into `result`.
void NumSetNumberText(RValue& result, double x) {
    const RValue number = RValue_Real(x);
    // The text is built in a local while result is still intact, then handed over by the
    // assignment, which is why text is not released here.
    RValue text;
    JS_ToString(&text, &number);
    RValue_Release(result);
    result = text;
}

// `this`'s own [[PrimitiveValue]] as a real; NaN when it has none.
double NumPrimitive(CInstance* self) {
    // Released on both paths, found or not. toFixed, toExponential and toPrecision make no class
    // check of their own, so for a this without a numeric [[PrimitiveValue]] they depend on the
    // NaN set here.
    RValue primitive;
    double x = JS_NaN();
    if (JS_OwnNamedProperty(JS_ThisObject(self), "[[PrimitiveValue]]", &primitive) &&
        JS_IsNumberKind(primitive.Kind()))
        x = JS_NumberOfKind(&primitive);
    RValue_Release(primitive);
    return x;
}

// The infinities as the script language writes them (the C conversions would write "inf").
bool NumInfinityText(RValue& result, double x) {
    if (!std::isinf(x)) return false;
    NumSetText(result, x > 0 ? "Infinity" : "-Infinity");
    return true;
}

void NumToString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    // The class is checked before the radix is looked at, so a foreign this gives the TypeError
    // even when the radix is bad too.
    if (!JS_OwnClassIs(JS_ThisObject(self), "Number")) {
        JS_ThrowTypeError(
            "Cannot use Number.prototype.toString on an object which is not of type Number.");
        return;
    }
    int32_t radix = 10;
    if (argc == 1 && args[0].Kind() != VALUE_UNDEFINED) {
        const double d = JS_ToInteger(&args[0]);
        // The limit lies just under 2^63, about 9.22e18, so the cast to int64_t is defined. Larger
        // values and the infinities become 0, which the range test below rejects.
        radix = std::isfinite(d) && std::fabs(d) < 9.2e18
                    ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)))
                    : 0;
        if (radix != 10 && (radix < 2 || radix > 36)) {
            JS_ThrowRangeError(
                "Number.prototype.toString radix must be between 2 and 36 inclusive.");
            return;
        }
    }
    const double v = NumPrimitive(self);
    // NaN and the infinities have no digits in a radix, so they take the decimal path, which
    // spells them as words.
    if (radix == 10 || !std::isfinite(v)) {
        NumSetNumberText(result, v);
        return;
    }
    std::string text;
    // The sign is written apart because the digits come from the magnitude. -0 is not below 0, so
    // it gets no sign here.
    if (v < 0) text.push_back('-');
    const double magnitude = std::fabs(v);
    const double whole = std::floor(magnitude);
    // One buffer serves both halves in turn; the integer digits must be appended to text before
    // the fraction digits overwrite them.
    char digits[JS_INTEGER_DIGITS_MAX + JS_FRACTION_DIGITS_MAX + 2];
    JS_IntegerDigits(whole, radix, digits);
    text += digits;
    // Whole numbers get no point. For 10.5 in radix 2 the whole part 10 gives "1010" and the
    // remaining 0.5 gives "1", so the text is "1010.1".
    if (magnitude != whole) {
        JS_FractionDigits(magnitude - whole, radix, digits);
        text.push_back('.');
        text += digits;
    }
    NumSetText(result, text.c_str());
}

// Applies no locale rules: the text is the plain decimal one that toString gives without a radix.
void NumToLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!JS_OwnClassIs(JS_ThisObject(self), "Number")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    NumSetNumberText(result, NumPrimitive(self));
}

void NumValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!JS_OwnClassIs(JS_ThisObject(self), "Number")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const double x = NumPrimitive(self);
    RValue_Release(result);
    result = RValue_Real(x);
}

// Room for "%.20f" of any double: a sign, 309 integer digits, a point and 20 digits.
constexpr size_t kNumFixedBuffer = 400;

void NumToFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    // A missing digit count means 0, and so does undefined, since JS_ToInteger turns its NaN into
    // 0.
    const double f = argc >= 1 ? JS_ToInteger(&args[0]) : 0;
    // The count is checked before the number is read, so a bad count throws even when the number
    // is NaN.
    if (!(f >= 0 && f <= 20)) {
        JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
        return;
    }
    const double x = NumPrimitive(self);
    if (std::isnan(x)) {
        NumSetText(result, "NaN");
        return;
    }
    // From 1e21 up the plain number text is used and the digit count has no effect. Infinity
    // leaves here as well, so the test below meets only -Infinity.
    if (x >= 1e21) {
        NumSetNumberText(result, x);
        return;
    }
    if (NumInfinityText(result, x)) return;
    char buffer[kNumFixedBuffer];
    // Rounds the exact binary value: 1.005 is stored slightly below that, so two digits give
    // "1.00".
    std::snprintf(buffer, sizeof(buffer), "%.*f", static_cast<int>(f), x);
    NumSetText(result, buffer);
}

void NumToExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    double p = 5;
    if (argc >= 1 && args[0].Kind() != VALUE_UNDEFINED) p = JS_ToInteger(&args[0]);
    if (!(p >= 0 && p <= 20)) {
        JS_ThrowRangeError(
            "Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
        return;
    }
    const double x = NumPrimitive(self);
    if (std::isnan(x)) {
        NumSetText(result, "NaN");
        return;
    }
    if (NumInfinityText(result, x)) return;
    // The longest text is a sign, a digit, a point, 20 digits and an exponent such as e-308, 28
    // characters in all.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*e", static_cast<int>(p), x);
    NumSetText(result, buffer);
}

void NumToPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const double x = NumPrimitive(self);
    // Without a precision this is the plain number text, and the range test does not apply.
    if (argc < 1 || args[0].Kind() == VALUE_UNDEFINED) {
        NumSetNumberText(result, x);
        return;
    }
    const double p = JS_ToInteger(&args[0]);
    // Comes before the NaN test, so a precision of 0 throws even for NaN.
    if (!(p >= 1 && p <= 20)) {
        JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
        return;
    }
    if (std::isnan(x)) {
        NumSetText(result, "NaN");
        return;
    }
    if (NumInfinityText(result, x)) return;
    const int precision = static_cast<int>(p);
    char buffer[kNumFixedBuffer];
    // %g counts significant digits, drops trailing zeros and turns to exponent form when the
    // exponent reaches the precision: 123456 with precision 2 gives "1.2e+05".
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, x);
    const int length = static_cast<int>(std::strlen(buffer));
    // Puts back zeros that %g dropped from a short whole number: 5 with precision 3 first gives
    // "5", one character long, and is printed again with 3 - 1 = 2 decimals as "5.00".
    if (precision > length && std::strchr(buffer, '.') == nullptr)
        std::snprintf(buffer, sizeof(buffer), "%.*f", precision - length, x);
    NumSetText(result, buffer);
}

} // namespace

void JS_Number_call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // No argument gives 0, unlike an explicit undefined, which converts to NaN.
    if (argc < 1) {
        RValue_Release(result);
        result = RValue_Real(0);
        return;
    }
    RValue number = RValue_Real(0);
    const int status = JS_ToNumber(&number, &args[0]);
    if (status == JS_CONVERT_FAILED) JS_ThrowTypeError("Could not convert to a number");
    if (status != JS_CONVERT_DONE) return;
    RValue_Release(result);
    result = number;
}

void JS_Number_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args) {
    RValue number = RValue_Real(0);
    if (argc >= 1) {
        // The argument is converted before the object is made, so a failure or a throw creates
        // nothing and leaves result as it was.
        const int status = JS_ToNumber(&number, &args[0]);
        if (status == JS_CONVERT_FAILED) JS_ThrowTypeError("Could not convert to a number");
        if (status != JS_CONVERT_DONE) return;
    }
    JS_NewObject(result, self, other, argc, args);
    // The object now held by result is turned into a Number by the properties below;
    // [[PrimitiveValue]] is the one NumPrimitive reads back.
    QFObjectBase* object = result.pObj;
    object->AddString("[[Class]]", "Number", 0);
    if (JS_Standard.numberPrototype != nullptr)
        object->AddObject("[[Prototype]]", JS_Standard.numberPrototype, 0);
    else
        object->AddNull("[[Prototype]]", 0);
    object->AddBool("[[Extensible]]", true, 0);
    object->AddReal("[[PrimitiveValue]]", number.val, 0);
}

// The object prototype and Global_Object must be set before this runs; when either is null its
// link is skipped without an error.
void JS_InitNumber() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    JS_Standard.numberPrototype = prototype;
    prototype->AddString("[[Class]]", "Number", 0);
    if (JS_Standard.objectPrototype != nullptr)
        prototype->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    // The prototype is itself a Number object with value 0, so the class checks accept it as this
    // and its own valueOf gives 0.
    prototype->AddReal("[[PrimitiveValue]]", 0.0, 0);

    struct Method {
        const char* name;
        JS_NativeRoutine routine;
        double length;
    };
    const Method methods[] = {
        {"toString", NumToString, 0},
        {"toLocaleString", NumToLocaleString, 0},
        {"valueOf", NumValueOf, 0},
        {"toFixed", NumToFixed, 1},
        {"toExponential", NumToExponential, 1},
        {"toPrecision", NumToPrecision, 1},
    };
    for (const Method& m : methods)
        JS_AttachMethod(prototype, m.name, m.routine, m.length, JS_ATTRIBUTES_BUILTIN);

    // Number called as a plain function runs JS_Number_call, which returns a real; the
    // [[Construct]] pointer set below leads to JS_Number_construct, which makes an object.
    QFObjectBase* constructor = JS_NewCFunction(JS_Number_call, 0, false);
    if (JS_Standard.objectPrototype != nullptr)
        constructor->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    constructor->AddReal("MAX_VALUE", std::numeric_limits<double>::max(), 0);
    // denorm_min is the smallest positive double, about 5e-324; min() would give the smallest
    // normal one, about 2.2e-308.
    constructor->AddReal("MIN_VALUE", std::numeric_limits<double>::denorm_min(), 0);
    constructor->AddReal("NaN", JS_NaN(), 0);
    constructor->AddReal("NEGATIVE_INFINITY", -kNumInfinity, 0);
    constructor->AddReal("POSITIVE_INFINITY", kNumInfinity, 0);
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_Number_construct), 0);
    // Prototype and constructor refer to each other: this sets one direction and the next call the
    // other.
    prototype->AddObject("constructor", constructor, 0);
    JS_SetConstructorPrototype(constructor, prototype, JS_ATTRIBUTES_BUILTIN);
    JS_Standard.numberConstructor = JS_Number_construct;
    // Published last, when the constructor and its prototype are complete.
    if (Global_Object != nullptr) Global_Object->AddObject("Number", constructor, 0);
}
