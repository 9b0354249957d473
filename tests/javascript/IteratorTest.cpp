// Walking properties: the bucket order of named properties, array elements and their
// attributes, the prototype walk with shadowing, the for-in hooks and JSON.stringify.
#include "ModelFixture.h"

#include "Code/Code_Array.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The hash of a property name: CRC-32 (reflected, polynomial 0xEDB88320) without the final
// inversion; its low six bits are the bucket.
uint32_t TextCrc32(const std::string& text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

class JSIteration : public StandardModelTest {
  protected:
    // The names a walk yields, joined with ','.
    static std::string Walk(QFObjectBase* o, uint32_t mask, bool prototypes = false) {
        PropertyIterator it;
        PropertyIterator_Init(&it, o, mask);
        it.walkPrototypes = prototypes;
        std::string out;
        RValue name;
        while (PropertyIterator_Next(&it, &name)) {
            out += (out.empty() ? "" : ",") + Text(name);
            RValue_Release(name);
        }
        return out;
    }
    // The names of a for-in loop through the hooks.
    std::string ForIn(const RValue& subject) {
        RValue argument = subject;
        RValue iterator = RValue_Undefined();
        JS_Hook_ForInIterator(iterator, nullptr, nullptr, 1, &argument);
        std::string out;
        for (int guard = 0; guard < 100; ++guard) {
            RValue name = RValue_Undefined();
            JS_Hook_ForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
            if (name.Kind() == VALUE_UNDEFINED) break;
            out += (out.empty() ? "" : ",") + Text(name);
            RValue_Release(name);
        }
        JS_Hook_ForInIteratorDelete(iterator, nullptr, nullptr, 1, &iterator);
        return out;
    }
    static void Set(QFObjectBase* o, const char* name, double value) {
        RValue v = RValue_Real(value);
        JS_Put(o, &v, name, false);
    }
};

TEST_F(JSIteration, NamedPropertiesComeInBucketOrder) {
    const std::vector<std::string> added = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
    QFObjectBase* o = JS_NewObjectRaw();
    for (const std::string& name : added)
        Set(o, name.c_str(), 1);
    // Bucket (CRC-32 modulo 64) ascending; within a bucket the newest first.
    std::vector<std::string> expected = added;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) {
                         const uint32_t ba = TextCrc32(a) & 63, bb = TextCrc32(b) & 63;
                         if (ba != bb) return ba < bb;
                         return std::find(added.begin(), added.end(), a) >
                                std::find(added.begin(), added.end(), b);
                     });
    ASSERT_NE(expected, added); // the fixture shows an order other than the order of adding
    std::string joined;
    for (const std::string& name : expected)
        joined += (joined.empty() ? "" : ",") + name;
    EXPECT_EQ(Walk(o, 1), joined);
    EXPECT_EQ(ForIn(Obj(o)), joined);
    // Internal properties never come in a for-in loop; a walk that asks for them gets them.
    PropertyIterator it;
    PropertyIterator_Init(&it, o, 0);
    it.includeInternal = true;
    int internal = 0;
    RValue name;
    while (PropertyIterator_Next(&it, &name)) {
        if (Text(name).rfind("[[", 0) == 0) ++internal;
        RValue_Release(name);
    }
    EXPECT_EQ(internal, 6);
}

TEST_F(JSIteration, ArrayElementsAndTheirAttributes) {
    RValue args[3] = {Str("a"), Str("b"), Str("c")};
    RValue constructed = RValue_Undefined();
    JS_Array_construct(constructed, nullptr, nullptr, 3, args);
    QFObjectBase* array = constructed.pObj;
    Set(array, "tag", 1);
    Set(array, "3", 4); // by index: attributes 6
    // All properties: the indices, then the named ones in bucket order.
    const bool lengthFirst = (TextCrc32("length") & 63) < (TextCrc32("tag") & 63);
    EXPECT_EQ(Walk(array, 0), lengthFirst ? "0,1,2,3,length,tag" : "0,1,2,3,tag,length");
    // for-in: neither the elements written by index nor "length".
    EXPECT_EQ(ForIn(constructed), "tag");
    // An array literal's elements are enumerable.
    RValue literal = RValue_Undefined();
    JS_Hook_NewArray(literal, nullptr, nullptr, 3, args);
    EXPECT_EQ(ForIn(literal), "0,1,2");
    // Holes are passed over.
    RValue two = RValue_Real(2);
    RValue holes = RValue_Undefined();
    JS_Array_construct(holes, nullptr, nullptr, 1, &two);
    EXPECT_EQ(Walk(holes.pObj, 0, false).find('0'), std::string::npos);
    for (RValue& v : args)
        RValue_Release(v);
}

TEST_F(JSIteration, InheritedPropertiesComeAfterOwnOnesUnlessShadowed) {
    QFObjectBase* proto = JS_NewObjectRaw();
    QFObjectBase* child = JS_NewObjectRaw();
    child->AddObject("[[Prototype]]", proto, 0);
    Set(proto, "same", 1);  // hidden by an own property with the same value: yielded twice
    Set(proto, "other", 2); // hidden by an own property with another value: not yielded
    Set(proto, "inherited", 3);
    proto->AddReal("quiet", 4, 6); // not enumerable
    Set(child, "same", 1);
    Set(child, "other", 5);
    const std::string own = Walk(child, 1);
    const std::string all = ForIn(Obj(child));
    ASSERT_EQ(all.substr(0, own.size()), own);
    const std::string inheritedPart = all.substr(own.size() + 1);
    std::vector<std::string> names;
    for (size_t at = 0; at <= inheritedPart.size();) {
        const size_t end = std::min(inheritedPart.find(',', at), inheritedPart.size());
        names.push_back(inheritedPart.substr(at, end - at));
        at = end + 1;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inherited", "same"}));
}

TEST_F(JSIteration, ForInHooksAtTheEdges) {
    // After the end the next name stays undefined.
    QFObjectBase* o = JS_NewObjectRaw();
    Set(o, "only", 1);
    RValue argument = Obj(o);
    RValue iterator = RValue_Undefined();
    JS_Hook_ForInIterator(iterator, nullptr, nullptr, 1, &argument);
    ASSERT_EQ(iterator.Kind(), VALUE_ITERATOR);
    RValue name = RValue_Undefined();
    JS_Hook_ForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
    EXPECT_EQ(Text(name), "only");
    for (int i = 0; i < 3; ++i) {
        JS_Hook_ForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
        EXPECT_EQ(name.Kind(), VALUE_UNDEFINED);
    }
    JS_Hook_ForInIteratorDelete(iterator, nullptr, nullptr, 1, &iterator);
    EXPECT_EQ(console.TakeErrors(), "");

    // undefined and null start no loop; deleting that undefined does nothing.
    for (RValue nothing : {RValue_Undefined(), RValue_OfKind(VALUE_NULL)}) {
        RValue result = RValue_Real(1);
        JS_Hook_ForInIterator(result, nullptr, nullptr, 1, &nothing);
        EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
        JS_Hook_ForInIteratorDelete(result, nullptr, nullptr, 1, &result);
    }
    EXPECT_EQ(console.TakeErrors(), "");
    // A boolean iterates its Boolean object (nothing enumerable).
    EXPECT_EQ(ForIn(RValue_Bool(1)), "");
    // A value with no object form.
    RValue pointer = RValue_OfKind(VALUE_PTR);
    RValue result = RValue_Undefined();
    JS_Hook_ForInIterator(result, nullptr, nullptr, 1, &pointer);
    EXPECT_EQ(ThrownMessage(), "Cannot convert argument of for-in loop to an object");
    // Anything but an iterator where one is expected.
    RValue number = RValue_Real(1);
    JS_Hook_ForInIteratorGetNext(result, nullptr, nullptr, 1, &number);
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    JS_Hook_ForInIteratorDelete(result, nullptr, nullptr, 1, &number);
    const std::string errors = console.TakeErrors();
    const std::string message = "For-in loop stack inbalance - expecting the iterator to be on top "
                                "of the stack at this point";
    const size_t first = errors.find(message);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(errors.find(message, first + 1), std::string::npos);
}

TEST_F(JSIteration, JsonStringifyWritesEnumerableOwnProperties) {
    QFObjectBase* proto = JS_NewObjectRaw();
    Set(proto, "inherited", 1);
    QFObjectBase* o = JS_NewObjectRaw();
    o->AddObject("[[Prototype]]", proto, 0);
    RValue text = Str("x");
    o->AddValue("s", &text, 7);
    RValue_Release(text);
    o->AddObject("nested", JS_NewObjectRaw(), 7);
    o->AddReal("hidden", 2, 6);
    RValue argument = Obj(o);
    RValue result = RValue_Undefined();
    JS_JSON_stringify(result, nullptr, nullptr, 1, &argument);
    const std::string json = Text(result);
    EXPECT_NE(json.find("\"s\": \"x\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"nested\": null"), std::string::npos) << json;
    EXPECT_EQ(json.find("hidden"), std::string::npos) << json;
    EXPECT_EQ(json.find("inherited"), std::string::npos) << json;
    EXPECT_EQ(json.find("[["), std::string::npos) << json;
    RValue_Release(result);
    // Not an object: the value's own JSON text.
    RValue seven = Str("seven");
    JS_JSON_stringify(result, nullptr, nullptr, 1, &seven);
    EXPECT_EQ(Text(result), "\"seven\"");
    RValue_Release(seven);
    RValue_Release(result);
}

// JSON.stringify of a value that is no object writes json-c's spaced text: reals as json-c
// prints them (17 significant digits, ".0" on a whole number), a form feed as \f and a
// slash escaped, other control bytes as \u00 and two lower-case digits, arrays row by row.
TEST_F(JSIteration, JsonStringifyWritesJsonCsText) {
    RValue inner = RValue_Undefined(), array = RValue_Undefined();
    const RValue one = RValue_Real(1);
    RValue x = Str("x");
    Array_WriteElement(&inner, &one, 0);
    Array_WriteElement(&array, &x, 0);
    Array_WriteElement(&array, &inner, 1);
    Array_WriteElement(&array, &one, 2);
    RValue_Release(x);
    RValue flag = RValue_Real(1);
    flag.kind = VALUE_BOOL;
    const struct {
        RValue value;
        const char* text;
    } cases[] = {
        {RValue_Real(1.5), "1.5"},
        {RValue_Real(0.1), "0.10000000000000001"},
        {RValue_Real(-0.0), "-0.0"},
        {RValue_Real(5), "5.0"},
        {RValue_Real(9007199254740992.0), "9007199254740992.0"},
        {RValue_Real(1e21), "1e+21"},
        {RValue_Real(1e-7), "9.9999999999999995e-08"},
        {RValue_Real(std::nan("")), "null"},
        {RValue_Real(-INFINITY), "null"},
        {Str("a\b\t\n\f\r\"/\\\x01\x1f\x7f\xc3\xa9 z"),
         "\"a\\b\\t\\n\\f\\r\\\"\\/\\\\\\u0001\\u001f\x7f\xc3\xa9 z\""},
        {Str(""), "\"\""},
        {RValue_Undefined(), "{ }"},
        {flag, "null"},
        {array, "[ \"x\", [ 1.0 ], 1.0 ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RValue argument = c.value;
        RValue result = RValue_Undefined();
        JS_JSON_stringify(result, nullptr, nullptr, 1, &argument);
        EXPECT_EQ(Text(result), c.text);
        RValue_Release(result);
    }
    for (const auto& c : cases) {
        RValue value = c.value;
        RValue_Release(value);
    }
    RValue_Release(inner);
    // An object's properties as members, each value as above.
    QFObjectBase* o = JS_NewObjectRaw();
    Set(o, "v", 0.5);
    RValue argument = Obj(o);
    RValue result = RValue_Undefined();
    JS_JSON_stringify(result, nullptr, nullptr, 1, &argument);
    EXPECT_EQ(Text(result), "{ \"v\": 0.5 }");
    RValue_Release(result);
}

// A text past the strings' limit of 1 GiB is refused before it is made, with
// string_repeat's report naming JSON.stringify, and gives undefined: a long string held many
// times, and arrays that share their rows, whose text doubles at each level while the data
// stays small.
TEST_F(JSIteration, JsonStringifyRefusesATextPastTheStringLimit) {
    constexpr uint64_t kPiece = uint64_t{1} << 20;
    constexpr int kCopies = 1025;
    const RValue piece = Str(std::string(kPiece, 'a').c_str());
    RValue copies = RValue_Undefined();
    for (int i = 0; i < kCopies; ++i)
        Array_WriteElement(&copies, &piece, i);
    // Each level holds the one below twice: 2^40 copies of the piece at the bottom.
    RValue shared;
    RValue_CopyConstruct(&shared, &piece);
    for (int level = 0; level < 40; ++level) {
        RValue up = RValue_Undefined();
        Array_WriteElement(&up, &shared, 0);
        Array_WriteElement(&up, &shared, 1);
        RValue_Release(shared);
        shared = up;
    }
    QFObjectBase* o = JS_NewObjectRaw();
    JS_Put(o, &copies, "a", false);
    const RValue objectArgument = Obj(o);
    const uint64_t quoted = kPiece + 2;
    // { "a": [ "…", "…", … ] }
    const uint64_t length =
        1 + (1 + 3 + 2) + 1 + (1 + quoted) + (kCopies - 1) * (2 + quoted) + 2 + 2;
    const struct {
        const char* what;
        RValue argument;
        std::string report;
    } cases[] = {
        {"an object holding the string many times", objectArgument,
         "JSON.stringify: the result would be " + std::to_string(length) +
             " bytes long, more than the 1073741824 a string may hold"},
        {"shared arrays", shared, "JSON.stringify: the result would be "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RValue argument = c.argument;
        RValue result = RValue_Undefined();
        JS_JSON_stringify(result, nullptr, nullptr, 1, &argument);
        EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
        const std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find(c.report), std::string::npos) << errors;
        EXPECT_NE(errors.find("bytes long, more than the 1073741824 a string may hold"),
                  std::string::npos);
        RValue_Release(result);
    }
    RValue_Release(shared);
    RValue_Release(copies);
    RValue text = piece;
    RValue_Release(text);
}

} // namespace

// The for-in hooks and the literal hooks called from byte code.
namespace {

// Pushes a text value.
std::string ForInPushText(const char* text) {
    return std::string("push.s \"") + text + "\"\nconv.s.v\n";
}
// Walks the value on top of the stack with the for-in hooks, showing each name and, after the
// last, the undefined that ends the loop.
std::string ForInShowAll(int names) {
    std::string code = "call.i @@ForInIterator@@ argc=1\npop.v.v $it$ scope=local\n";
    for (int i = 0; i <= names; ++i)
        code +=
            "push.l.v $it$\ncall.i @@ForInIteratorGetNext@@ argc=1\ncall.i show argc=1\npopz.v\n";
    code += "push.l.v $it$\ncall.i @@ForInIteratorDelete@@ argc=1\npopz.v\n";
    return code;
}

class JSForInScript : public StandardModelTest {
  protected:
    void LoadGame() override {
        // An object literal {a: 1, b: 2} (arguments pushed last first), then an array literal
        // [7, 8].
        const std::string object = "push.d 2\nconv.d.v\n" + ForInPushText("b") +
                                   "push.d 1\nconv.d.v\n" + ForInPushText("a") +
                                   "call.i @@NewObject@@ argc=4\n";
        const std::string array = "push.d 8\nconv.d.v\npush.d 7\nconv.d.v\n"
                                  "call.i @@NewArray@@ argc=2\n";
        LoadModel({{"walk", object + ForInShowAll(2) + array + ForInShowAll(2) +
                                "push.d 0\nconv.d.v\nret.v\n"}});
    }
};

TEST_F(JSForInScript, LoopsOverLiteralsThroughTheHooks) {
    Run("walk");
    const bool aFirst = (TextCrc32("a") & 63) < (TextCrc32("b") & 63);
    EXPECT_EQ(shown, std::string(aFirst ? "a\nb\n" : "b\na\n") + "undefined\n0\n1\nundefined\n");
    EXPECT_EQ(console.TakeErrors(), "");
}

} // namespace
