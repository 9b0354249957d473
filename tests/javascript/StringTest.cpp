// String objects and String.prototype: UTF-16 positions, byte-wise split and replace, the
// replacement patterns, case mapping and trim, and the set-up of the prototype and
// constructor.
#include "FamilyFixture.h"

#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using JSStrings = FamilyModelTest;

// "a", "é" and U+1D49C: 4 UTF-16 units in 7 bytes.
const char* const kMixed = "a\u00e9\U0001D49C";

TEST_F(JSStrings, ObjectsKeepUtf16LengthAndReadIndicesAsCharacters) {
    RValue mixed = Str(kMixed);
    QFObjectBase* object = AsObject(mixed);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Prop(object, "length"), "4");
    EXPECT_EQ(Prop(object, "[[Class]]"), "String");
    EXPECT_EQ(Prop(object, "1"), "\u00e9");
    // One half of a surrogate pair on its own.
    EXPECT_EQ(Call(mixed, "charCodeAt", {Num(2)}), "55349"); // 0xD835
    EXPECT_EQ(Call(mixed, "charCodeAt", {Num(3)}), "56476"); // 0xDC9C
    EXPECT_EQ(Call(mixed, "charAt", {Num(9)}), "");
    EXPECT_EQ(Call(mixed, "charCodeAt", {Num(9)}), "0");
    EXPECT_EQ(Call(mixed, "charAt", {Num(-1)}), "");
    EXPECT_EQ(Call(mixed, "charAt", {Num(1)}), "\u00e9");
    EXPECT_EQ(Call(mixed, "charAt", {Num(std::numeric_limits<double>::infinity())}), "");

    // An index past the end is present and undefined: the prototype is not asked.
    JS_Standard.stringPrototype->AddString("7", "from the prototype", 7);
    JS_Standard.stringPrototype->AddString("1.0", "from the prototype", 7);
    EXPECT_EQ(Prop(object, "7"), "undefined");
    // A name that is no index in canonical form goes up the chain.
    EXPECT_EQ(Prop(object, "1.0"), "from the prototype");
    RValue own;
    JS_GetOwnProperty(object, &own, "1.0");
    EXPECT_EQ(own.Kind(), VALUE_UNSET);
    JS_GetOwnProperty(object, &own, "0");
    EXPECT_EQ(Text(own), "a");
    EXPECT_EQ(own.flags, 1u); // enumerable, neither writable nor configurable
    RValue_Release(own);
    // Reading the internal UTF-16 text gives a view that does not own it.
    JS_GetOwnProperty(object, &own, "[[PrimitiveValue_UTF16]]");
    EXPECT_EQ(own.Kind(), VALUE_PTR);
    EXPECT_EQ(own.flags & VALUE_FLAG_OWNED, 0u);
    RValue_Release(own);
    EXPECT_EQ(Prop(object, "3"), "\xed\xb2\x9c"); // the low half, on its own
    // An assigned property of an index name wins over the computed character.
    object->AddString("0", "assigned", 7);
    EXPECT_EQ(Prop(object, "0"), "assigned");
    RValue_Release(mixed);
}

TEST_F(JSStrings, ConstructorMakesObjectsThatEnumerateTheirIndices) {
    QFObjectBase* constructor = GlobalObject("String");
    ASSERT_NE(constructor, nullptr);
    RValue made = RValue_Undefined();
    JS_String_construct(made, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Prop(made.pObj, "length"), "0");
    EXPECT_EQ(Call(made, "toString"), "");

    RValue two = Str("xy");
    JS_String_construct(made, nullptr, nullptr, 1, &two);
    PropertyIterator walk;
    PropertyIterator_Init(&walk, made.pObj, 1);
    std::string names;
    for (RValue name; PropertyIterator_Next(&walk, &name); RValue_Release(name))
        names += Text(name) + ";";
    EXPECT_EQ(names, "0;1;");
    EXPECT_EQ(Call(made, "valueOf"), "xy");
    RValue_Release(two);

    // Called as a function: a text; nothing, or an unset value, gives the empty text.
    EXPECT_EQ(Invoke(JS_String_call, nullptr, {}), "");
    EXPECT_EQ(Invoke(JS_String_call, nullptr, {RValue_OfKind(VALUE_UNSET)}), "");
    EXPECT_EQ(Invoke(JS_String_call, nullptr, {Num(1.5)}), "1.5");
    EXPECT_EQ(Invoke(JS_String_call, nullptr, {RValue_OfKind(VALUE_NULL)}), "null");

    // A value without a text: the constructor's own message, the function's "NoMessage".
    QFObjectBase* opaque = JS_NewObjectRaw();
    opaque->AddNull("[[Prototype]]", 0);
    EXPECT_EQ(Invoke(JS_String_construct, nullptr, {Obj(opaque)}),
              "throws TypeError: Could not convert argument to a string in new String");
    EXPECT_EQ(Invoke(JS_String_call, nullptr, {Obj(opaque)}), "throws TypeError: NoMessage");
}

TEST_F(JSStrings, MethodsOverPositionsAndBytes) {
    struct Case {
        const char* text;
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    };
    const RValue undefined = RValue_Undefined();
    const Case cases[] = {
        {"abcabc", "lastIndexOf", {Str("bc")}, "4"},
        {"abcabc", "lastIndexOf", {Str("bx")}, "-1"},
        {"abcabc", "lastIndexOf", {Str("bc"), Num(3)}, "1"},
        {"abc", "lastIndexOf", {Str("a"), Num(-1)}, "-1"},
        {"abc", "lastIndexOf", {Str(""), Num(1)}, "1"},
        {"abc", "lastIndexOf", {Str("")}, "3"},
        {"abc", "indexOf", {Str("c"), Num(-5)}, "2"},
        {"abc", "indexOf", {Str(""), Num(9)}, "3"},
        {"abc", "indexOf", {Str("c"), Num(3)}, "-1"},
        {"abcabc", "indexOf", {Str("c"), Num(3)}, "5"},
        // Positions count UTF-16 units: the astral letter takes two.
        {"\U0001D49Cx\U0001D49Cx", "indexOf", {Str("x"), Num(1)}, "2"},
        {"\U0001D49Cx\U0001D49Cx", "lastIndexOf", {Str("x")}, "5"},
        {"a\u00e9\U0001D49Cz", "slice", {Num(1), Num(4)}, "\u00e9\U0001D49C"},
        {"a\u00e9\U0001D49Cz", "slice", {Num(-1)}, "z"},
        {"abcdef", "slice", {Num(-3), Num(-1)}, "de"},
        {"abcdef", "slice", {Num(4), Num(2)}, ""},
        {"abcdef", "slice", {Num(2), undefined}, "cdef"},
        {"abcdef", "substring", {Num(4), Num(1)}, "bcd"},
        {"abcdef", "substring", {Num(-2), Num(2)}, "ab"},
        {"abcdef", "substring", {Num(3)}, "def"},
        {"abcdef", "substring", {Num(std::nan("")), Num(99)}, "abcdef"},
        {"ab", "concat", {Num(1), Str("c"), RValue_OfKind(VALUE_NULL)}, "ab1cnull"},
        {"ab", "concat", {}, "ab"},
        {"b", "localeCompare", {Str("a")}, "1"},
        {"a", "localeCompare", {Str("\u00e9")}, "-1"}, // bytes, no locale
        {"same", "localeCompare", {Str("same")}, "0"},
        // Case mapping: simple, one code point to one.
        {"\u01c5a\u00df", "toUpperCase", {}, "\u01c4A\u00df"},
        {"\u0130X", "toLowerCase", {}, "ix"},
        {"\U00010400", "toLowerCase", {}, "\U00010428"},
        {"\u1e9e\u03c2", "toLowerCase", {}, "\u00df\u03c2"},
        {"\u03c2\u1f80", "toUpperCase", {}, "\u03a3\u1f88"},
        // Letters whose case came with later versions of the character database stay.
        {"\u10d0\u1c90", "toUpperCase", {}, "\u10d0\u1c90"},
        {"\u1c90", "toLowerCase", {}, "\u1c90"},
        // trim: only its own set of blanks; U+000B stays.
        {" \u000b x \u00a0", "trim", {}, "\u000b x"},
        {"\u2028\u2029\t\r\n\f ok\u3000", "trim", {}, "ok\u3000"},
        {" \u00a0 ", "trim", {}, ""},
        {"", "trim", {}, ""},
        // replace: the first occurrence of the text, byte-wise.
        {"a-b-c", "replace", {Str("-"), Str("+")}, "a+b-c"},
        {"a-b-c", "replace", {Str("x"), Str("+")}, "a-b-c"},
        {"abc", "replace", {Str("b"), Str("[$&$$$`$']")}, "a[b$ac]c"},
        {"abc", "replace", {Str("b"), Str("$1$")}, "a$1$c"},
        {"abc", "replace", {Str(""), Str("<")}, "<abc"},
        {"x\u00e9y", "replace", {Str("\u00e9"), Num(5)}, "x5y"},
    };
    for (const Case& c : cases) {
        RValue self = Str(c.text);
        EXPECT_EQ(Call(self, c.method, c.args), c.expected) << c.text << " " << c.method;
        RValue_Release(self);
    }
}

TEST_F(JSStrings, SplitCutsBytesIntoAnArray) {
    struct Case {
        const char* text;
        std::vector<RValue> args;
        const char* expected; // "length:elements"
    };
    const Case cases[] = {
        {"a,b,,c", {Str(",")}, "4:a|b||c"},
        {"a,b,,c", {Str(","), Num(2)}, "2:a|b"},
        {"a,b,,c", {Str(","), Num(0)}, "0:"},
        {"a,b", {Str(","), Num(4294967296.0 + 1)}, "1:a"}, // ToUint32 wraps
        {"a,b", {Str(","), Num(2147483648.0)}, "2:a|b"},   // unlimited from 2^31
        {"a,b", {Str(","), RValue_Undefined()}, "0:"},     // a passed undefined limit is 0
        {"a,b", {}, "1:a,b"},
        {"abc", {Str("")}, "3:a|b|c"},
        {"\u00e9", {Str("")}, "2:\xc3|\xa9"}, // one piece per byte
        {"", {Str(",")}, "1:"},
        {"", {Str("")}, "0:"},
        {",a,", {Str(",")}, "3:|a|"},
        {"a::b", {Str("::")}, "2:a|b"},
        {"ab", {Str("abc")}, "1:ab"},
        {"a1b", {Num(1)}, "2:a|b"},
    };
    for (const Case& c : cases) {
        RValue self = Str(c.text);
        RValue result;
        ASSERT_TRUE(CallKeep(self, "split", c.args, &result)) << c.text;
        ASSERT_EQ(result.Kind(), VALUE_OBJECT);
        EXPECT_EQ(Prop(result.pObj, "length") + ":" + Elements(result.pObj), c.expected) << c.text;
        RValue_Release(result);
        RValue_Release(self);
    }
}

// A replacement function that records its arguments and answers "<" + match + ">".
struct ReplaceRecorder {
    static std::string seen;
    static bool throwInstead;
    static void Routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        seen.clear();
        for (int i = 0; i < argc; ++i)
            seen += StandardModelTest::Describe(args[i]) + (i + 1 < argc ? "," : "");
        if (throwInstead) {
            RValue error = Str("stop");
            JS_Throw(&error);
            RValue_Release(error);
            return;
        }
        result = Str(("<" + Text(args[0]) + ">").c_str());
    }
};
std::string ReplaceRecorder::seen;
bool ReplaceRecorder::throwInstead = false;

TEST_F(JSStrings, ReplaceCallsAFunctionWithMatchOffsetAndText) {
    RValue abc = Str("abc");
    ReplaceRecorder::throwInstead = false;
    RValue function = Obj(JS_NewCFunction(ReplaceRecorder::Routine, 3, false));
    EXPECT_EQ(Call(abc, "replace", {Str("b"), function}), "a<b>c");
    EXPECT_EQ(ReplaceRecorder::seen, "b,1,abc");
    // The offset is in bytes.
    RValue accented = Str("\u00e9b");
    EXPECT_EQ(Call(accented, "replace", {Str("b"), function}), "\u00e9<b>");
    EXPECT_EQ(ReplaceRecorder::seen, "b,2,\u00e9b");
    // A throw in the function is the method's.
    ReplaceRecorder::throwInstead = true;
    RValue kept;
    CallKeep(abc, "replace", {Str("b"), function}, &kept);
    RValue_Release(kept);
    EXPECT_EQ(Text(VM_ExceptionValue), "stop");
    console.TakeErrors();
    ReplaceRecorder::throwInstead = false;
    RValue_Release(accented);
    RValue_Release(abc);
}

// concat and replace measure their result before making it: one longer than the strings'
// limit of 1 GiB is refused with the size it would have had, and the method gives nothing.
// One shared string of 1 MiB repeated makes the results long.
TEST_F(JSStrings, ResultsPastTheStringLimitAreRefusedBeforeTheyAreMade) {
    constexpr uint64_t kPiece = uint64_t{1} << 20;
    RValue piece = Str(std::string(kPiece, 'a').c_str());
    // A new reference to `v` (the call releases its arguments).
    const auto ref = [](const RValue& v) {
        RValue out;
        RValue_CopyConstruct(&out, &v);
        return out;
    };
    std::vector<RValue> pieces;
    for (int i = 0; i < 1024; ++i)
        pieces.push_back(ref(piece));
    std::string before; // "$`" 1,024 times: the text before the match, each time
    for (int i = 0; i < 1024; ++i)
        before += "$`";
    RValue b = Str("b");
    RValue tail = Str((std::string(kPiece, 'a') + "b").c_str());
    struct Case {
        const RValue& self;
        const char* method;
        std::vector<RValue> args;
        const char* operation;
        uint64_t bytes;
    };
    const Case cases[] = {
        {b, "concat", pieces, "String.prototype.concat", 1 + 1024 * kPiece},
        {tail, "replace", {Str("b"), Str(before.c_str())}, "String.prototype.replace",
         1025 * kPiece},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(Call(c.self, c.method, c.args), "<unset>");
        const std::string report = std::string(c.operation) + ": the result would be " +
                                   std::to_string(c.bytes) +
                                   " bytes long, more than the 1073741824 a string may hold";
        EXPECT_NE(console.TakeErrors().find(report), std::string::npos) << report;
    }
    // Results within the limit are made as before.
    EXPECT_EQ(Call(b, "concat", {Str("c"), Num(1)}), "bc1");
    RValue xby = Str("xby");
    EXPECT_EQ(Call(xby, "replace", {Str("b"), Str("[$`$'$&]")}), "x[xyb]y");
    for (RValue* v : {&piece, &b, &tail, &xby})
        RValue_Release(*v);
}

TEST_F(JSStrings, ClassChecksAndUnimplementedMethods) {
    RValue text = Str("abc");
    RValue prototype = Obj(JS_Standard.stringPrototype);
    // String.prototype is no String object.
    EXPECT_EQ(Prop(JS_Standard.stringPrototype, "[[Class]]"), "[[String]]");
    EXPECT_EQ(Call(prototype, "toString"), "throws TypeError: NoMessage");
    EXPECT_EQ(Call(prototype, "valueOf"), "throws TypeError: NoMessage");
    // The other methods convert any this, the prototype included (its text is "").
    RValue plain = Obj(JS_NewObjectRaw());
    QFObjectBase* stringPrototype = JS_Standard.stringPrototype;
    RValue charAt;
    JS_Get(stringPrototype, &charAt, "charAt");
    RValue answer = RValue_Undefined();
    JS_CallValue(plain.pObj, &answer, &charAt, 0, nullptr);
    EXPECT_EQ(Text(answer), "["); // "[object Object]"
    RValue_Release(answer);
    RValue_Release(charAt);
    for (const char* name : {"match", "search", "toLocaleLowerCase", "toLocaleUpperCase"})
        EXPECT_EQ(Call(text, name, {Str("a")}), "throws ReferenceError: unimplemented function")
            << name;
    RValue_Release(text);
}

TEST_F(JSStrings, PrototypeAndConstructorSetUp) {
    QFObjectBase* prototype = JS_Standard.stringPrototype;
    QFObjectBase* constructor = GlobalObject("String");
    ASSERT_NE(constructor, nullptr);
    EXPECT_EQ(Attributes(Global_Object, "String"), 0);
    EXPECT_EQ(Prop(constructor, "length"), "1");
    EXPECT_EQ(FunctionLength(constructor, "fromCharCode"), "1");
    EXPECT_EQ(Attributes(constructor, "fromCharCode"), 0);
    EXPECT_EQ(constructor->slots[0].pObj, prototype);
    EXPECT_EQ(constructor->slots[0].flags, 0u);
    RValue ctor;
    JS_Get(prototype, &ctor, "constructor");
    EXPECT_EQ(ctor.pObj, constructor);
    EXPECT_EQ(Attributes(prototype, "constructor"), 0);
    EXPECT_EQ(Prop(prototype, "length"), "0");
    struct Method {
        const char* name;
        const char* length;
    };
    const Method methods[] = {
        {"toString", "0"},    {"valueOf", "0"},
        {"charAt", "1"},      {"charCodeAt", "1"},
        {"concat", "1"},      {"indexOf", "1"},
        {"lastIndexOf", "1"}, {"localeCompare", "1"},
        {"match", "1"},       {"replace", "1"},
        {"search", "1"},      {"slice", "2"},
        {"split", "2"},       {"substring", "2"},
        {"toLowerCase", "0"}, {"toLocaleLowerCase", "0"},
        {"toUpperCase", "0"}, {"toLocaleUpperCase", "0"},
        {"trim", "0"},
    };
    for (const Method& m : methods) {
        EXPECT_EQ(FunctionLength(prototype, m.name), m.length) << m.name;
        EXPECT_EQ(Attributes(prototype, m.name), 6) << m.name;
    }
    // A text's object form comes from the String constructor now that it is set up.
    RValue text = Str("hi");
    QFObjectBase* object = AsObject(text);
    EXPECT_EQ(Prop(object, "[[Class]]"), "String");
    RValue_Release(text);
}

} // namespace
