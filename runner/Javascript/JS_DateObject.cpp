// Date.prototype and the Date constructor. Of the prototype's methods only toISOString
// works; the others are unimplemented.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Splits the time value held by this into UTC fields and writes them as text: 86399999 becomes
// "1970-01-01T23:59:59.999Z". On every error path an exception is pending and `result` has not
// been touched.
void DateToISOString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue primitive;
    // The property must be the object's own. Date.prototype, which JS_InitDate creates without a
    // time value, therefore ends here with a RangeError.
    if (!JS_OwnNamedProperty(JS_ThisObject(self), "[[PrimitiveValue]]", &primitive)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    // Starts as NaN, so that a number that was never written cannot pass for a valid time.
    RValue number = RValue_Real(JS_NaN());
    const int status = JS_ToNumber(&number, &primitive);
    RValue_Release(primitive);
    // An exception from the conversion is already pending; leaving here keeps the RangeError below
    // from being thrown on top of it.
    if (status == JS_CONVERT_THROWN) return;
    // An invalid time value has no fields to write.
    const double t = JS_TimeClip(number.val);
    if (status != JS_CONVERT_DONE || std::isnan(t)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    const auto ms = static_cast<int>(std::fmod(t, 1000));
    // Each field is the count of whole units since 1970, reduced by the size of the next larger
    // unit. For 86399999 the whole seconds are 86399, and 86399 mod 60 is 59.
    const auto seconds = static_cast<int>(std::fmod(std::floor(t / 1000), 60));
    const auto minutes = static_cast<int>(std::fmod(std::floor(t / 60000), 60));
    const auto hours = static_cast<int>(std::fmod(std::floor(t / 3600000), 24));
    const auto day = static_cast<int>(JS_DateFromTime(t));
    // JS_MonthFromTime counts from 0, the text from 1.
    const auto month = static_cast<int>(JS_MonthFromTime(t)) + 1;
    const auto year = static_cast<int>(JS_YearFromTime(t));
    char buffer[1024];
    // The widths are minimums filled with zeros, so year 5 is written as 0005.
    std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day,
                  hours, minutes, seconds, ms);
    RValue_Release(result);
    String_MakeValue(&result, buffer);
}

} // namespace

// Builds Date.prototype and the constructor, links the two and registers the constructor as the
// global "Date". Object.prototype and the global object should be set up before this runs: if
// either is still null, its step is silently left out, and the prototype has no parent or scripts
// find no global "Date".
void JS_InitDate() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    // Recorded in the shared table so that code elsewhere can reach the prototype without a lookup
    // by name.
    JS_Standard.datePrototype = prototype;
    prototype->AddString("[[Class]]", "Date", 0);
    if (JS_Standard.objectPrototype != nullptr)
        prototype->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    const char* const methods[] = {"toString",
                                   "toDateString",
                                   "toTimeString",
                                   "toLocaleString",
                                   "toLocaleDateString",
                                   "toLocaleTimeString",
                                   "valueOf",
                                   "getTime",
                                   "getFullYear",
                                   "getUTCFullYear",
                                   "getMonth",
                                   "getUTCMonth",
                                   "getDate",
                                   "getUTCDate",
                                   "getDay",
                                   "getUTCDay",
                                   "getHours",
                                   "getUTCHours",
                                   "getMinutes",
                                   "getUTCMinutes",
                                   "getSeconds",
                                   "getUTCSeconds",
                                   "getMilliseconds",
                                   "getUTCMilliseconds",
                                   "getTimezoneOffset",
                                   "setTime",
                                   "setMilliseconds",
                                   "setUTCMilliseconds",
                                   "setSeconds",
                                   "setUTCSeconds",
                                   "setMinutes",
                                   "setUTCMinutes",
                                   "setHours",
                                   "setUTCHours",
                                   "setDate",
                                   "setUTCDate",
                                   "setMonth",
                                   "setUTCMonth",
                                   "setFullYear",
                                   "setUTCFullYear",
                                   "toUTCString",
                                   "toISOString",
                                   "toJSON"};
    for (const char* name : methods) {
        // Compares the characters, not the pointers. Adding a name to the list alone only yields
        // another JS_Unimplemented entry; a method that works also needs its routine chosen here.
        const bool works = std::string_view(name) == "toISOString";
        JS_AttachMethod(prototype, name, works ? DateToISOString : JS_Unimplemented, 0,
                        JS_ATTRIBUTES_BUILTIN);
    }

    // The constructor carries two routines: JS_Date_call answers a plain call with a text, and the
    // "[[Construct]]" entry added next answers new with an object.
    QFObjectBase* constructor = JS_NewCFunction(JS_Date_call, 7, false);
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_Date_construct), 0);
    // now, UTC and parse sit on the constructor itself, so scripts reach them as Date.now and not
    // through a Date object.
    constructor->AddObject("now", JS_NewCFunction(JS_Date_now, 0, false), 0);
    constructor->AddObject("UTC", JS_NewCFunction(JS_Date_UTC, 7, false), 0);
    constructor->AddObject("parse", JS_NewCFunction(JS_Date_parse, 0, false), 0);
    // The link goes both ways: the prototype names its constructor here, and the next call gives
    // the constructor its prototype.
    prototype->AddObject("constructor", constructor, 0);
    JS_SetConstructorPrototype(constructor, prototype, JS_ATTRIBUTES_BUILTIN);
    if (Global_Object != nullptr) Global_Object->AddObject("Date", constructor, 0);
}
