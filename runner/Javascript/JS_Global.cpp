/*
 * Holds the global number parsers, the routine that stands for unimplemented functions, and the
 * hooks behind new and instanceof. Both parsers work on a private copy of the argument's text,
 * skip leading white space and read the longest valid prefix; what follows it is ignored, and NaN
 * is returned when there is no prefix. The hooks check their operands first and then call a native
 * routine stored as a pointer in an internal property of the constructor.
 */
#include "Javascript/JS_Global.h"

#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Text.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The white space that parseInt and parseFloat skip: TAB, LF, FF, CR and space only.
bool GlobalIsParseSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool GlobalIsDigit(char c) {
    return c >= '0' && c <= '9';
}

void GlobalSetReal(RValue& result, double value) {
    RValue_Release(result);
    result = RValue_Real(value);
}

// The text of argument 0 into `text`: false after a throw (pending, or the TypeError with
// `message`).
bool GlobalArgumentText(RValue* args, const char* message, RValue* text) {
    // args[0] is read without a test, so callers must have made sure that argc is at least 1.
    const int status = JS_ToString(text, &args[0]);
    if (status == JS_CONVERT_DONE) return true;
    if (status == JS_CONVERT_FAILED) JS_ThrowTypeError(message);
    return false;
}

// The end of the longest parseFloat number at `p` (p itself when there is none).
const char* GlobalFloatPrefixEnd(const char* p) {
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    bool digits = false;
    while (GlobalIsDigit(*q)) {
        ++q;
        digits = true;
    }
    if (*q == '.') {
        // The dot is taken only with a digit on at least one side: "5." and ".5" are numbers, a
        // lone "." is not.
        const char* f = q + 1;
        bool fraction = false;
        while (GlobalIsDigit(*f)) {
            ++f;
            fraction = true;
        }
        if (digits || fraction) {
            q = f;
            digits = true;
        }
    }
    if (!digits) return p;
    if (*q == 'e' || *q == 'E' || *q == 'd' || *q == 'D') {
        // The exponent is looked at ahead and taken only when it has a digit, so "1.5e+x" ends
        // after "1.5".
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (GlobalIsDigit(*e)) {
            while (GlobalIsDigit(*e))
                ++e;
            q = e;
        }
    }
    return q;
}

} // namespace

void JS_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
    JS_ThrowReferenceError("unimplemented function");
}

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        GlobalSetReal(result, JS_NaN());
        return;
    }
    RValue text = RValue_OfKind(VALUE_UNSET);
    if (!GlobalArgumentText(args, "parseInt expects a string as the first argument", &text)) return;
    const char* s = String_GetText(&text);
    // With the text copied, the value can be released at once and the later returns need no
    // cleanup.
    std::string copy = s != nullptr ? s : "";
    RValue_Release(text);
    const char* p = copy.c_str();
    while (GlobalIsParseSpace(*p))
        ++p;
    // The sign is an unsigned factor: 0xFFFFFFFF is -1 modulo 2^32, so multiplying by it negates
    // the value without signed overflow.
    uint32_t sign = 1;
    if (*p == '-') sign = 0xFFFFFFFFu;
    if (*p == '-' || *p == '+') ++p;

    RValue radixValue = RValue_Real(0);
    if (argc >= 2) {
        RValue converted;
        const int status = JS_ToInt32(&converted, &args[1]);
        if (status == JS_CONVERT_THROWN) return;
        // When the conversion fails without a throw, the radix stays 0 and is chosen from the
        // text.
        if (status == JS_CONVERT_DONE) radixValue = converted;
    }
    int32_t radix = static_cast<int32_t>(radixValue.val);
    // p[1] is read only after a '0' was seen, so the test never goes past the terminator.
    const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (radix != 0) {
        if (radix < 2 || radix > 36) {
            GlobalSetReal(result, JS_NaN());
            return;
        }
        // The prefix is skipped for radix 16 only. With radix 10, "0x1F" stops at the x and gives
        // 0; without a radix it gives 31.
        if (radix == 16 && hexPrefix) p += 2;
    } else if (hexPrefix) {
        radix = 16;
        p += 2;
    } else {
        radix = 10;
    }
    const auto digit = [radix](char c) {
        return JS_RadixDigitValue(static_cast<unsigned char>(c), radix);
    };
    // At least one digit is required after the prefix, so "0x" alone gives NaN rather than 0.
    if (digit(*p) < 0) {
        GlobalSetReal(result, JS_NaN());
        return;
    }
    // "FF" in radix 16 gives 15, then 15 * 16 + 15 = 255. Longer numbers wrap modulo 2^32 and are
    // read as signed at the end: "4294967297" gives 1.
    uint32_t value = 0;
    for (; digit(*p) >= 0; ++p)
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit(*p));
    GlobalSetReal(result, static_cast<double>(static_cast<int32_t>(sign * value)));
}

void JS_Global_parseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        GlobalSetReal(result, JS_NaN());
        return;
    }
    RValue text = RValue_OfKind(VALUE_UNSET);
    if (!GlobalArgumentText(args, "parseFloat expects a string as the first argument", &text))
        return;
    const char* s = String_GetText(&text);
    std::string copy = s != nullptr ? s : "";
    RValue_Release(text);
    const char* p = copy.c_str();
    while (GlobalIsParseSpace(*p))
        ++p;
    // The prefix has to start with a sign, digit or dot, so words that strtod would accept, such
    // as "Infinity", give NaN here.
    const char* end = GlobalFloatPrefixEnd(p);
    if (end == p) {
        GlobalSetReal(result, JS_NaN());
        return;
    }
    // The C conversion knows only e and E as exponent markers.
    std::string number(p, end);
    for (char& c : number)
        if (c == 'd' || c == 'D') c = 'e';
    // strtod sets errno only on an error, so an older value has to be cleared first.
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    // Both conditions are needed: "1e999" overflows to infinity and becomes NaN, while a range
    // error for a tiny number leaves a finite value, which is kept.
    const bool overflow = errno == ERANGE && std::isinf(value);
    GlobalSetReal(result, overflow ? JS_NaN() : value);
}

void JS_Hook_new(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
    // The first argument is the constructor and the rest are its own arguments. With no argument
    // at all this test is passed over, and the missing constructor ends in the last TypeError
    // below.
    if (argc >= 1 && args[0].Kind() != VALUE_OBJECT) {
        if (args[0].Kind() == VALUE_UNSET)
            JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        else
            JS_ThrowTypeError("Trying to construct something which isn't an object");
        return;
    }
    QFObjectBase* constructor = argc >= 1 ? args[0].pObj : nullptr;
    // Only the constructor's own property list is searched, so an inherited "[[Construct]]" does
    // not make an object constructible.
    RVariable* entry = constructor != nullptr && constructor->properties != nullptr
                           ? constructor->properties->Find("[[Construct]]")
                           : nullptr;
    if (entry == nullptr || entry->value.Kind() != VALUE_PTR || entry->value.ptr == nullptr) {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    auto routine = reinterpret_cast<JS_NativeRoutine>(entry->value.ptr);
    // The level lasts until the routine has returned; when entry is refused, the routine is not
    // called and result is left as it was.
    JS_NativeLevel level;
    if (level.Entered()) routine(result, JS_AsSelf(constructor), other, argc - 1, args + 1);
}

void JS_Hook_instanceof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // The right-hand side comes first in the arguments. A missing operand reads as undefined, not
    // unset, so it passes the two existence tests.
    const RValue constructor = argc >= 1 ? args[0] : RValue_Undefined();
    const RValue value = argc >= 2 ? args[1] : RValue_Undefined();
    if (value.Kind() == VALUE_UNSET) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (constructor.Kind() == VALUE_UNSET) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    // False is stored ahead of the remaining checks, so each later exit leaves a valid boolean
    // behind.
    RValue_Release(result);
    result = RValue_Bool(0.0);
    if (constructor.Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    if (constructor.pObj == nullptr) return;
    RValue hasInstance;
    JS_GetProperty(constructor.pObj, &hasInstance, "[[HasInstance]]");
    if (hasInstance.Kind() != VALUE_PTR) {
        RValue_Release(hasInstance);
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    if (hasInstance.ptr == nullptr) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    const int answer =
        reinterpret_cast<JS_HasInstanceRoutine>(hasInstance.ptr)(constructor.pObj, &value);
    // An answer of 2 reports a value that is not an object and 1 a match; for anything else the
    // stored false stands.
    if (answer == 2)
        JS_ThrowTypeError("Left-hand side of instanceof is not an object");
    else if (answer == 1)
        result.val = 1.0;
}
