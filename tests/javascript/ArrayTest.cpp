// Arrays: the element store (growth, holes, "length"), element reads and writes by key, the
// Array constructor, and the Array.prototype methods with holes, callbacks and the sort
// order.
#include "ModelFixture.h"

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The tests call the native routines directly with a C++ argument list, so no byte code or script
// function lookup takes part. Arrays are built in the element store itself, which lets a test
// place a hole exactly where it wants one. Strings are counted by hand: a test that makes one with
// Str releases it after the last call that uses it.
class JSArrays : public StandardModelTest {
  protected:
    // An array of the values, holes where a value is unset.
    static QFObjectBase* ArrayOf(std::vector<RValue> values) {
        // Slots are filled directly, not through JS_ArraySetElement, so an unset value stays a
        // hole. Each slot takes its own reference to a string, so the caller still has to release
        // the one it holds. The flags are set to 6 because that is what elements written by the
        // library carry, as the tests below check.
        QFObjectBase* array = JS_NewArrayObject(static_cast<int64_t>(values.size()));
        QFObjectBase* elements = JS_ArrayElements(array);
        for (size_t i = 0; i < values.size(); ++i) {
            RValue_CopyConstruct(&elements->slots[i], &values[i]);
            elements->slots[i].flags = 6;
        }
        return array;
    }
    static RValue Hole() { return RValue_OfKind(VALUE_UNSET); }
    static RValue N(double d) { return RValue_Real(d); }

    // Calls a method with `array` as this; `result` receives its value.
    static void Call(JS_NativeRoutine method, QFObjectBase* array, std::vector<RValue> args,
                     RValue* result) {
        *result = RValue_Undefined();
        // The array travels in the parameter for this, typed as an instance, hence the cast. The
        // arguments are this function's own vector, so a routine that writes to them cannot change
        // the caller's list.
        method(*result, reinterpret_cast<CInstance*>(array), nullptr, static_cast<int>(args.size()),
               args.data());
    }
    static std::string CallText(JS_NativeRoutine method, QFObjectBase* array,
                                std::vector<RValue> args = {}) {
        RValue result;
        Call(method, array, std::move(args), &result);
        // The text is taken before the release, since a string result may be freed with its last
        // reference.
        const std::string out = Describe(result);
        RValue_Release(result);
        return out;
    }
    // Reads "length" as a property, through its accessor, so the tests see what a script would see
    // and not the size of the store.
    static std::string Length(QFObjectBase* array) {
        RValue v;
        JS_Get(array, &v, "length");
        return Describe(v);
    }
};

// A callback that records its calls as "value@index" (and the argument count when it is not
// three) and answers with a result chosen per test.
struct Recorder {
    static std::string calls;
    static std::function<RValue(int, RValue*)> answer;
    static void Routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        if (!calls.empty()) calls += " ";
        // Four arguments are the reduce form: accumulator, value and index, so adding 2 at index 2
        // to 1 is logged as "1+2@2". The other callbacks log value and index, as in "2@2". A call
        // with two arguments would end in "#2", which makes a wrong count show up in the compared
        // text.
        if (argc == 4) {
            calls += StandardModelTest::Describe(args[0]) + "+" +
                     StandardModelTest::Describe(args[1]) + "@" +
                     StandardModelTest::Describe(args[2]);
        } else {
            calls +=
                StandardModelTest::Describe(args[0]) + "@" + StandardModelTest::Describe(args[1]);
            if (argc != 3) calls += "#" + std::to_string(argc);
        }
        // An empty std::function throws when called, so the unset case is answered with undefined
        // here.
        result = answer ? answer(argc, args) : RValue_Undefined();
    }
    static RValue Function() { return Obj(JS_NewCFunction(Routine, 1, false)); }
};
std::string Recorder::calls;
std::function<RValue(int, RValue*)> Recorder::answer;

TEST_F(JSArrays, ElementStoreGrowsAndReadsByKey) {
    QFObjectBase* array = JS_NewArrayObject(0);
    RValue self = Obj(array);
    RValue value = Str("five");
    RValue fifth = N(5);
    // Writing index 5 of an empty array makes the length 6. The five slots before it become
    // undefined, not holes, unlike the slots that the constructor makes from a count. The text is
    // still there after the caller's release, so the store holds a reference of its own.
    JS_ArraySetElement(&self, &fifth, &value);
    RValue_Release(value);
    EXPECT_EQ(Length(array), "6");
    EXPECT_EQ(Elements(array), "undefined|undefined|undefined|undefined|undefined|five");
    EXPECT_EQ(JS_ArrayElements(array)->slots[5].flags, 6u);

    QFObjectBase* two = ArrayOf({N(1), N(2)});
    RValue twoValue = Obj(two);
    RValue key = N(2);
    RValue three = N(3);
    // The key equals the length, so this write appends: the array goes from two elements to three.
    JS_ArraySetElement(&twoValue, &key, &three);
    EXPECT_EQ(Elements(two), "1|2|3");

    struct Case {
        RValue key;
        const char* read;
    };
    // On an array the read succeeds for keys that name no element too, and gives undefined. The
    // key 1.5 is not cut down to 1, -1 does not count from the end, and an int32 key works like a
    // real one.
    const Case cases[] = {
        {N(1), "2"},         {N(1.5), "undefined"},  {N(-1), "undefined"},
        {N(3), "undefined"}, {RValue_Int32(0), "1"},
    };
    for (const Case& c : cases) {
        RValue out = RValue_Undefined();
        EXPECT_TRUE(JS_ArrayGetElement(&twoValue, &c.key, &out));
        EXPECT_EQ(Describe(out), c.read) << Describe(c.key);
    }
    // Names read through [[GetOwnProperty]]; a hole is no property at all.
    QFObjectBase* holes = ArrayOf({N(1), Hole()});
    RValue out;
    // JS_GetProperty returns the kind of what it found, so VALUE_UNSET means that there is no such
    // property. An element holding undefined would be a property.
    EXPECT_EQ(JS_GetProperty(holes, &out, "1"), VALUE_UNSET);
    EXPECT_EQ(JS_GetProperty(holes, &out, "0"), VALUE_REAL);
    // Other keys and other objects: properties keyed by the value, newest found first.
    QFObjectBase* plain = JS_NewObjectRaw();
    RValue plainValue = Obj(plain);
    RValue first = N(10), second = N(20);
    JS_ArraySetElement(&plainValue, &key, &first);
    JS_ArraySetElement(&plainValue, &key, &second);
    RValue read = RValue_Undefined();
    EXPECT_TRUE(JS_ArrayGetElement(&plainValue, &key, &read));
    EXPECT_EQ(Describe(read), "20");
    RValue missing = N(9);
    // Here the return value matters: a plain object without the key gives false, where an array
    // gives true with undefined. A receiver that is no object, such as the number 1, gives false
    // as well.
    EXPECT_FALSE(JS_ArrayGetElement(&plainValue, &missing, &read));
    RValue number = N(1);
    EXPECT_FALSE(JS_ArrayGetElement(&number, &key, &read));
}

TEST_F(JSArrays, LengthSetterDropsAndAddsElements) {
    RValue text = Str("kept?");
    QFObjectBase* array = ArrayOf({N(1), text, N(3)});
    // One reference is the local's and one the element's. The test stops here if that is not so,
    // because the count of 1 checked after the shortening would prove nothing.
    ASSERT_EQ(text.pRefString->refCount, 2);
    RValue one = N(1);
    // Shortening from 3 to 1 has to release the elements at 1 and 2, not just lower a count, or
    // the text would leak.
    JS_Put(array, &one, "length", false);
    EXPECT_EQ(Length(array), "1");
    EXPECT_EQ(Elements(array), "1");
    // "length" is still the accessor, and the text's reference went with its element.
    EXPECT_TRUE(JS_IsAccessorValue(&array->properties->Find("length")->value));
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
    RValue five = N(5);
    // Growing from 1 to 5 adds four undefined elements, not holes.
    JS_Put(array, &five, "length", false);
    EXPECT_EQ(Elements(array), "1|undefined|undefined|undefined|undefined");
    EXPECT_EQ(Length(array), "5");
}

TEST_F(JSArrays, IndexOfLastIndexOfAndUnshift) {
    RValue a = Str("a");
    // The text stands at 0 and 2, so that the search direction and the start position show in the
    // result. The last element is -0, to be found by a search for 0.
    QFObjectBase* array = ArrayOf({a, N(2), a, N(-0.0)});
    struct Case {
        JS_NativeRoutine method;
        std::vector<RValue> args;
        const char* index;
    };
    // The second argument is where the search starts. From 1, indexOf passes the text at 0 and
    // finds the one at 2, while lastIndexOf walks down from 1 and finds the one at 0. From -1,
    // indexOf starts at 4 - 1 = 3, behind both texts. A start of 99 is brought back to the last
    // element. The int32 2 matches the real 2, as the number kinds compare by value.
    const Case cases[] = {
        {JS_Array_prototype_indexOf, {a}, "0"},
        {JS_Array_prototype_indexOf, {a, N(1)}, "2"},
        {JS_Array_prototype_indexOf, {a, N(-1)}, "-1"},
        {JS_Array_prototype_indexOf, {N(0)}, "3"}, // 0 === -0
        {JS_Array_prototype_indexOf, {RValue_Int32(2)}, "1"},
        {JS_Array_prototype_indexOf, {}, "-1"}, // undefined
        {JS_Array_prototype_lastIndexOf, {a}, "2"},
        {JS_Array_prototype_lastIndexOf, {a, N(99)}, "2"},
        {JS_Array_prototype_lastIndexOf, {a, N(1)}, "0"},
        {JS_Array_prototype_lastIndexOf, {a, N(-1)}, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallText(c.method, array, c.args), c.index);
    RValue_Release(a);

    QFObjectBase* empty = JS_NewArrayObject(0);
    EXPECT_EQ(CallText(JS_Array_prototype_unshift, empty, {N(1), N(2)}), "2");
    EXPECT_EQ(Elements(empty), "1|2");
    // The second call has elements to move up, where the first had none. Slot 0 is then a freshly
    // written one, and its flags must be 6 like those of any other element.
    EXPECT_EQ(CallText(JS_Array_prototype_unshift, empty, {N(0)}), "3");
    EXPECT_EQ(Elements(empty), "0|1|2");
    EXPECT_EQ(JS_ArrayElements(empty)->slots[0].flags, 6u);
}

TEST_F(JSArrays, ConstructorAndIsArray) {
    RValue result = RValue_Undefined();
    RValue three = N(3);
    // A single argument is a length, and its slots are holes; two or more arguments are the
    // elements themselves. A single text is converted to a number for the length: "2" gives 2, and
    // "many", which is no number, gives 0.
    JS_Array_construct(result, nullptr, nullptr, 1, &three);
    EXPECT_EQ(Elements(result.pObj), "<unset>|<unset>|<unset>");
    RValue pair[2] = {N(1), N(2)};
    JS_Array_construct(result, nullptr, nullptr, 2, pair);
    EXPECT_EQ(Elements(result.pObj), "1|2");
    EXPECT_EQ(JS_ArrayElements(result.pObj)->slots[0].flags, 6u);
    RValue text = Str("2");
    JS_Array_construct(result, nullptr, nullptr, 1, &text);
    EXPECT_EQ(Length(result.pObj), "2");
    RValue word = Str("many");
    JS_Array_construct(result, nullptr, nullptr, 1, &word);
    EXPECT_EQ(Length(result.pObj), "0");
    JS_Array_construct(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Length(result.pObj), "0");
    RValue_Release(text);
    RValue_Release(word);
    // A count no store can hold: RangeError, nothing made.
    RValue huge = N(4294967295.0);
    // The result starts as 7, so that a routine that wrote anything before it refused the count
    // would be noticed.
    RValue untouched = N(7);
    JS_Array_construct(untouched, nullptr, nullptr, 1, &huge);
    EXPECT_EQ(Describe(untouched), "7");
    EXPECT_EQ(ThrownName(), "RangeError");
    // The array's shape.
    JS_Array_construct(result, nullptr, nullptr, 0, nullptr);
    RValue cls;
    JS_GetProperty(result.pObj, &cls, "[[Class]]");
    EXPECT_EQ(Text(cls), "Array");
    RValue_Release(cls);
    RValue proto;
    JS_GetProperty(result.pObj, &proto, "[[Prototype]]");
    EXPECT_EQ(proto.pObj, JS_Standard.arrayPrototype);

    struct Case {
        RValue value;
        bool isArray;
    };
    RValue plainObject = Obj(JS_NewObjectRaw());
    RValue prototypeObject = Obj(JS_Standard.arrayPrototype);
    // Array.prototype counts as no array here: its [[Class]] is "[[Array]]", where an array has
    // "Array".
    const Case cases[] = {
        {result, true}, {plainObject, false}, {prototypeObject, false}, {N(1), false}};
    for (const Case& c : cases) {
        RValue answer = RValue_Undefined();
        RValue argument = c.value;
        JS_Array_isArray(answer, nullptr, nullptr, 1, &argument);
        EXPECT_EQ(answer.Kind(), VALUE_BOOL);
        EXPECT_EQ(answer.val != 0, c.isArray);
    }
    RValue answer = RValue_Undefined();
    JS_Array_isArray(answer, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(answer.val, 0.0);
}

TEST_F(JSArrays, JoinConcatAndToString) {
    RValue a = Str("a"), undefinedText = Str("-");
    struct Case {
        std::vector<RValue> elements;
        std::vector<RValue> args;
        const char* text;
    };
    // A separator follows each element that is neither a hole nor the last. So [1, hole, 2] gives
    // "1," and then "2", and a hole at the end leaves the separator before it standing. Undefined
    // and null elements add no text but keep their separator. Without an argument the separator is
    // a comma; an undefined passed explicitly is turned into text.
    const Case cases[] = {
        {{N(1), Hole(), N(2)}, {}, "1,2"}, // the hole and one separator vanish
        {{RValue_Undefined(), RValue_OfKind(VALUE_NULL)}, {}, ","},
        {{}, {}, ""},
        {{N(1), N(2)}, {RValue_Undefined()}, "1undefined2"},
        {{N(1), a, RValue_Bool(1)}, {undefinedText}, "1-a-true"},
        {{N(1), N(2), Hole()}, {}, "1,2,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallText(JS_Array_prototype_join, ArrayOf(c.elements), c.args), c.text);
    // toString calls join.
    EXPECT_EQ(CallText(JS_Array_prototype_toString, ArrayOf({N(1), a})), "1,a");

    RValue result;
    // The array argument is spread into its elements and both holes are dropped, which leaves 1,
    // 2, 3 and the text.
    Call(JS_Array_prototype_concat, ArrayOf({N(1), Hole(), N(2)}),
         {N(3), Obj(ArrayOf({a, Hole()}))}, &result);
    EXPECT_EQ(Elements(result.pObj), "1|2|3|a");
    // Elements prints the number 3 and the text "3" alike, so the kind is checked apart.
    EXPECT_EQ(JS_ArrayElements(result.pObj)->slots[2].Kind(), VALUE_STRING); // 3 came as text
    RValue_Release(a);
    RValue_Release(undefinedText);
}

// join measures its result first: separators and elements past the strings' limit of 1 GiB
// are refused with the size the text would have had, before it is made.
TEST_F(JSArrays, JoinPastTheStringLimitIsRefusedBeforeItIsMade) {
    // With a separator of 1 MiB, 1,024 of them alone fill the 1 GiB limit. The text here would
    // have 1,100 separators and 1,100 digits, which is 1,153,434,700 bytes. The elements
    // themselves stay small, so the test needs little memory as long as the size is measured
    // first.
    constexpr uint64_t kSeparator = uint64_t{1} << 20;
    RValue separator = Str(std::string(kSeparator, ',').c_str());
    // 1,100 ones, a hole after the last (its separator stays; none after a hole).
    std::vector<RValue> elements(1100, N(1));
    elements.push_back(Hole());
    elements.push_back(Hole());
    EXPECT_EQ(CallText(JS_Array_prototype_join, ArrayOf(elements), {separator}), "undefined");
    const std::string report = "Array.prototype.join: the result would be " +
                               std::to_string(1100 + 1100 * kSeparator) +
                               " bytes long, more than the 1073741824 a string may hold";
    // The refusal is a report on the console, so it is looked for there and not among the thrown
    // errors.
    EXPECT_NE(console.TakeErrors().find(report), std::string::npos) << report;
    RValue_Release(separator);
}
TEST_F(JSArrays, GenericMethodsOnHolesAndEnds) {
    RValue result;
    // pop
    QFObjectBase* empty = JS_NewArrayObject(0);
    EXPECT_EQ(CallText(JS_Array_prototype_pop, empty), "undefined");
    EXPECT_EQ(Length(empty), "0");
    QFObjectBase* three = ArrayOf({N(1), N(2), N(3)});
    EXPECT_EQ(CallText(JS_Array_prototype_pop, three), "3");
    EXPECT_EQ(Elements(three), "1|2");
    // push
    EXPECT_EQ(CallText(JS_Array_prototype_push, three, {N(7), N(8)}), "4");
    EXPECT_EQ(Elements(three), "1|2|7|8");
    // shift
    EXPECT_EQ(CallText(JS_Array_prototype_shift, three), "1");
    EXPECT_EQ(Elements(three), "2|7|8");
    // reverse of [1, hole]: a put and a delete
    QFObjectBase* holed = ArrayOf({N(1), Hole()});
    Call(JS_Array_prototype_reverse, holed, {}, &result);
    EXPECT_EQ(result.pObj, holed);
    // The hole trades places with the 1 by deleting index 0, and a delete in the store leaves
    // undefined, so no hole is left.
    EXPECT_EQ(Elements(holed), "undefined|1");
    EXPECT_EQ(CallText(JS_Array_prototype_reverse, ArrayOf({N(1), N(2), N(3)})), "<object>");
    // slice keeps holes as holes and counts from the end for negative positions
    Call(JS_Array_prototype_slice, ArrayOf({N(1), Hole(), N(3), N(4)}), {N(0), N(-1)}, &result);
    EXPECT_EQ(Elements(result.pObj), "1|<unset>|3");
    Call(JS_Array_prototype_slice, ArrayOf({N(1), N(2)}), {}, &result);
    EXPECT_EQ(Elements(result.pObj), "1|2");
    // splice
    RValue a = Str("a"), b = Str("b"), c = Str("c"), x = Str("x"), y = Str("y");
    QFObjectBase* abc = ArrayOf({a, b, c});
    // One element is removed and none put in, so what follows moves down and the length has to
    // shrink.
    Call(JS_Array_prototype_splice, abc, {N(1), N(1)}, &result);
    EXPECT_EQ(Elements(result.pObj), "b");
    EXPECT_EQ(Elements(abc), "a|c");
    EXPECT_EQ(Length(abc), "2");
    QFObjectBase* ab = ArrayOf({a, b});
    // Nothing is removed, so the returned array is empty and "b" moves up by two to make room.
    Call(JS_Array_prototype_splice, ab, {N(1), N(0), x, y}, &result);
    EXPECT_EQ(Elements(result.pObj), "");
    EXPECT_EQ(Elements(ab), "a|x|y|b");
    QFObjectBase* four = ArrayOf({a, b, c, x});
    // The start of -3 means 4 - 3 = 1. Two elements go and one comes in, so "x" moves down from 3
    // to 2.
    Call(JS_Array_prototype_splice, four, {N(-3), N(2), y}, &result);
    EXPECT_EQ(Elements(result.pObj), "b|c");
    EXPECT_EQ(Elements(four), "a|y|x");
    for (RValue* v : {&a, &b, &c, &x, &y})
        RValue_Release(*v);

    // The generic methods serve an array-like plain object.
    QFObjectBase* like = JS_NewObjectRaw();
    RValue two = N(2);
    JS_Put(like, &two, "length", false);
    JS_Put(like, &two, "0", false);
    EXPECT_EQ(CallText(JS_Array_prototype_join, like), "2,");
    // The push writes at index 2, the old length, and index 1 stays missing. In the join after it,
    // the missing element adds neither text nor separator, hence "2+9".
    EXPECT_EQ(CallText(JS_Array_prototype_push, like, {N(9)}), "3");
    RValue plus = Str("+");
    EXPECT_EQ(CallText(JS_Array_prototype_join, like, {plus}), "2+9");
    RValue_Release(plus);
}

TEST_F(JSArrays, CallbackMethods) {
    Recorder::calls.clear();
    Recorder::answer = [](int, RValue* args) { return RValue_Bool(args[0].val > 1 ? 1 : 0); };
    QFObjectBase* array = ArrayOf({N(1), Hole(), N(2), N(3)});
    RValue fn = Recorder::Function();
    // The callback answers true for values above 1, so every stops at the first element and some
    // stops at the 2. The log proves the early stop, which the result alone would not.
    EXPECT_EQ(CallText(JS_Array_prototype_every, array, {fn}), "false");
    EXPECT_EQ(Recorder::calls, "1@0");
    Recorder::calls.clear();
    EXPECT_EQ(CallText(JS_Array_prototype_some, array, {fn}), "true");
    EXPECT_EQ(Recorder::calls, "1@0 2@2"); // the hole is passed over
    Recorder::calls.clear();
    EXPECT_EQ(CallText(JS_Array_prototype_forEach, array, {fn}), "undefined");
    EXPECT_EQ(Recorder::calls, "1@0 2@2 3@3");
    RValue result;
    Call(JS_Array_prototype_filter, array, {fn}, &result);
    // filter closes the gaps in its result, while map keeps the hole at its index.
    EXPECT_EQ(Elements(result.pObj), "2|3");
    Recorder::answer = [](int, RValue* args) { return RValue_Real(args[0].val * 10); };
    Call(JS_Array_prototype_map, array, {fn}, &result);
    EXPECT_EQ(Elements(result.pObj), "10|<unset>|20|30");
    // Empty arrays.
    QFObjectBase* empty = JS_NewArrayObject(0);
    EXPECT_EQ(CallText(JS_Array_prototype_every, empty, {fn}), "true");
    EXPECT_EQ(CallText(JS_Array_prototype_some, empty, {fn}), "false");
    // reduce: four arguments, the third the index, the fourth the elements object.
    Recorder::calls.clear();
    // The checks sit inside the callback, so they run on each call that reduce and reduceRight
    // make.
    Recorder::answer = [](int argc, RValue* args) {
        EXPECT_EQ(argc, 4);
        EXPECT_EQ(args[3].Kind(), VALUE_OBJECT);
        return RValue_Real(args[0].val + args[1].val);
    };
    // Without a start value the first element is the accumulator and is not visited itself. The
    // hole at 1 is passed over, so the first call is at index 2: 1 + 2 = 3, then 3 + 3 = 6. With
    // 100 to start from, element 0 is visited too and the sum is 106.
    EXPECT_EQ(CallText(JS_Array_prototype_reduce, array, {fn}), "6");
    EXPECT_EQ(Recorder::calls, "1+2@2 3+3@3");
    Recorder::calls.clear();
    EXPECT_EQ(CallText(JS_Array_prototype_reduce, array, {fn, N(100)}), "106");
    Recorder::calls.clear();
    // From the right, 3 is the accumulator and the first call is at index 2: 3 + 2 = 5, then 5 + 1
    // = 6 at index 0.
    EXPECT_EQ(CallText(JS_Array_prototype_reduceRight, array, {fn}), "6");
    EXPECT_EQ(Recorder::calls, "3+2@2 5+1@0");
    EXPECT_EQ(CallText(JS_Array_prototype_reduce, empty, {fn}), "undefined");
    Recorder::answer = nullptr;

    // Not callable: the first message of each method.
    struct Case {
        JS_NativeRoutine method;
        const char* name;
    };
    const Case cases[] = {
        {JS_Array_prototype_every, "every"},
        {JS_Array_prototype_some, "some"},
        {JS_Array_prototype_forEach, "forEach"},
        {JS_Array_prototype_map, "map"},
        {JS_Array_prototype_filter, "filter"},
        {JS_Array_prototype_reduce, "reduce"},
        {JS_Array_prototype_reduceRight, "reduceRight"},
    };
    for (const Case& c : cases) {
        CallText(c.method, array, {N(1)});
        EXPECT_EQ(ThrownName(), "TypeError");
        EXPECT_EQ(ThrownMessage(),
                  std::string("Could not call comparison function from Array.prototype.") + c.name);
    }
}

TEST_F(JSArrays, SortOrderAndComparators) {
    RValue a = Str("a"), b = Str("B");
    // The default order: undefined last, numbers as texts.
    QFObjectBase* array = ArrayOf({N(9), RValue_Undefined(), N(10), a, b, N(1)});
    RValue result;
    // Compared as texts, "10" comes before "9", and the capital "B" before "a" by character code.
    // The sort works in place and returns the array it was given.
    Call(JS_Array_prototype_sort, array, {}, &result);
    EXPECT_EQ(result.pObj, array);
    EXPECT_EQ(Elements(array), "1|10|9|B|a|undefined");
    // A comparator: its result truncated before the sign is taken, so 0.5 is "equal".
    Recorder::answer = [](int, RValue* args) { return RValue_Real(args[0].val - args[1].val); };
    // The 10 ends up last only if the comparator decides; the default text order would put it
    // right after the 1.
    QFObjectBase* numbers = ArrayOf({N(3), N(1), N(2), N(10)});
    Call(JS_Array_prototype_sort, numbers, {Recorder::Function()}, &result);
    EXPECT_EQ(Elements(numbers), "1|2|3|10");
    struct Case {
        RValue answer;
        int order;
    };
    // The answer is converted to a number, truncated, and reduced to its sign: 2.5 becomes 2 and
    // then 1, -0.5 becomes 0, and the text "-4" becomes -1. Undefined is no number and counts as
    // equal.
    const Case cases[] = {{N(0.5), 0}, {N(-0.5), 0},    {N(-3), -1},
                          {N(2.5), 1}, {Str("-4"), -1}, {RValue_Undefined(), 0}};
    for (const Case& c : cases) {
        Recorder::answer = [&](int, RValue*) {
            // The text answer needs a reference of its own for each call, because the receiver of
            // a result may release it. Handing out the case's own reference could free the text
            // while the case still holds it.
            RValue copy;
            RValue_CopyConstruct(&copy, &c.answer);
            return copy;
        };
        RValue comparator = Recorder::Function();
        EXPECT_EQ(JS_SortCompareFunction(&comparator, &a, &b), c.order) << Describe(c.answer);
    }
    // The cases are const and RValue_Release needs a value it can change, so the loop takes each
    // case by copy.
    for (Case c : cases)
        RValue_Release(c.answer);
    // An explicit undefined comparator, or any value that cannot be called.
    for (RValue bad : {RValue_Undefined(), N(1)}) {
        CallText(JS_Array_prototype_sort, numbers, {bad});
        EXPECT_EQ(ThrownMessage(), "Could not call comparison function from Array.prototype.sort");
    }
    // An entry without a text stops the sort.
    QFObjectBase* opaque = JS_NewObjectRaw();
    // With a null prototype the object inherits no toString, so it has no way to become a text.
    opaque->AddNull("[[Prototype]]", 0);
    CallText(JS_Array_prototype_sort, ArrayOf({Obj(opaque), a}), {});
    EXPECT_EQ(ThrownMessage(),
              "Could not convert array entry to string in call to Array.prototype.sort.");
    // A comparator that leaves an exception pending stops the sort at once.
    Recorder::calls.clear();
    Recorder::answer = [](int, RValue*) {
        VM_ExceptionPending = true;
        return RValue_Real(0);
    };
    QFObjectBase* many = ArrayOf({N(4), N(3), N(2), N(1)});
    RValue untouched = N(5);
    untouched = RValue_Real(5);
    RValue comparator = Recorder::Function();
    RValue args[1] = {comparator};
    // Called directly because the Call helper sets the result to undefined first, which would hide
    // whether the sort left it alone.
    JS_Array_prototype_sort(untouched, reinterpret_cast<CInstance*>(many), nullptr, 1, args);
    EXPECT_EQ(Describe(untouched), "5");
    // The log puts a space between calls, so a log without one holds at most one call.
    EXPECT_EQ(Recorder::calls.find(' '), std::string::npos); // one call only
    // The flag is global, so it has to be cleared here or code that runs later would find an
    // exception pending.
    VM_ExceptionPending = false;
    Recorder::answer = nullptr;
    RValue_Release(a);
    RValue_Release(b);
}

} // namespace

namespace {

TEST_F(JSArrays, PrototypeAndConstructor) {
    QFObjectBase* prototype = JS_Standard.arrayPrototype;
    QFObjectBase* constructor = JS_Standard.arrayConstructor;
    ASSERT_NE(prototype, nullptr);
    ASSERT_NE(constructor, nullptr);
    struct Case {
        const char* name;
        double length;
    };
    const Case cases[] = {
        {"toString", 0},    {"toLocaleString", 0},
        {"concat", 1},      {"join", 0},
        {"pop", 0},         {"push", 1},
        {"reverse", 0},     {"shift", 0},
        {"slice", 2},       {"sort", 1},
        {"splice", 2},      {"unshift", 1},
        {"indexOf", 1},     {"lastIndexOf", 1},
        {"every", 1},       {"some", 1},
        {"forEach", 1},     {"map", 1},
        {"filter", 1},      {"reduce", 1},
        {"reduceRight", 1},
    };
    for (const Case& c : cases) {
        RValue method;
        // The test stops if a method is missing, since the lines below follow its object pointer.
        ASSERT_EQ(JS_GetProperty(prototype, &method, c.name), VALUE_OBJECT) << c.name;
        EXPECT_EQ(method.flags, 6u) << c.name;
        EXPECT_TRUE(JS_IsCallable(&method)) << c.name;
        RValue length;
        JS_GetProperty(method.pObj, &length, "length");
        EXPECT_EQ(length.val, c.length) << c.name;
    }
    RValue cls;
    JS_GetProperty(prototype, &cls, "[[Class]]");
    EXPECT_EQ(Text(cls), "[[Array]]"); // the prototype is no array itself
    RValue_Release(cls);
    RValue length;
    // The prototype has no "length" of its own, in keeping with its not being an array.
    EXPECT_EQ(JS_GetProperty(prototype, &length, "length"), VALUE_UNSET);
    // The constructor: called and constructed alike, its prototype in slot 0 (attributes 0).
    RValue construct;
    // The native routine is stored as a raw pointer under an internal name, so it can be compared
    // by address with the routine that the constructor test calls.
    ASSERT_EQ(JS_GetProperty(constructor, &construct, "[[Construct]]"), VALUE_PTR);
    EXPECT_EQ(construct.ptr, reinterpret_cast<void*>(JS_Array_construct));
    EXPECT_EQ(constructor->slots[0].pObj, prototype);
    EXPECT_EQ(constructor->slots[0].flags, 0u);
    RValue isArray;
    EXPECT_EQ(JS_GetProperty(constructor, &isArray, "isArray"), VALUE_OBJECT);
    RValue back;
    JS_GetProperty(prototype, &back, "constructor");
    EXPECT_EQ(back.pObj, constructor);
    // A new array answers instanceof Array.
    RValue array = Obj(JS_NewArrayObject(0));
    // This ties the parts together: the prototype in the constructor's slot 0 has to be the very
    // object that new arrays have as their [[Prototype]].
    EXPECT_EQ(JS_FunctionHasInstance(constructor, &array), 1);
}

TEST_F(JSArrays, SpliceKeepsHolesInWhatItRemovesAndMoves) {
    RValue a = Str("a"), c = Str("c");
    QFObjectBase* array = ArrayOf({a, Hole(), c, Hole(), N(5)});
    RValue removed;
    // Elements 1 and 2 are taken out, and the hole among them stays a hole in the returned array.
    // Elements 3 and 4 move down by two, which makes the length 5 - 2 = 3.
    Call(JS_Array_prototype_splice, array, {N(1), N(2)}, &removed);
    EXPECT_EQ(Elements(removed.pObj), "<unset>|c");
    // The hole at 3 moved down to 1 by a delete: the store's delete leaves undefined.
    EXPECT_EQ(Elements(array), "a|undefined|5");
    EXPECT_EQ(Length(array), "3");
    RValue_Release(a);
    RValue_Release(c);
}

} // namespace
