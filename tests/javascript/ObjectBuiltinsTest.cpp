// Function.prototype's toString, apply and call; Object.prototype's hasOwnProperty,
// propertyIsEnumerable and toLocaleString; the Object constructor and its functions, on the
// standard objects that the set-up of a model game makes.
#include "LoadedModel.h"

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Standard.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// What the recording function saw: its this and its arguments described.
QFObjectBase* g_seenThis = nullptr;
// Written as the count, a colon, then the arguments parted by bars: two arguments 1 and 2 give
// "2:1|2", and none gives "0:". An empty string therefore means the recorder did not run.
std::string g_seenArgs;

// Stands in as the callee of apply and call. It returns its argument count, so a test can also see
// that the callee's result is passed back.
void Recorder(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    g_seenThis = JS_ThisObject(self);
    g_seenArgs = std::to_string(argc) + ":";
    for (int i = 0; i < argc; ++i)
        g_seenArgs += (i ? "|" : "") + StandardModelTest::Describe(args[i]);
    // The old result is released before it is overwritten, since the assignment replaces whatever
    // it held.
    RValue_Release(result);
    result = RValue_Real(argc);
}

// Adds to the loaded model a recording function, a maker of objects with chosen attributes and an
// order-free view of name lists. CallPath runs a built-in by its path, and the tests then read its
// result and the text in thrown.
class JSObjectBuiltins : public LoadedModelTest {
  protected:
    // The base set-up has to come first, because the function object is made among the standard
    // objects it prepares. The two globals outlive a test, so they are cleared for each one.
    void SetUp() override {
        LoadedModelTest::SetUp();
        g_seenThis = nullptr;
        g_seenArgs.clear();
        recorder = JS_NewCFunction(Recorder, 0, false);
    }
    // A plain object with the given properties, each with its attribute word.
    struct Field {
        const char* name;
        RValue value;
        // Bit 1 is enumerable, 2 configurable and 4 writable, as the descriptor tests below bear
        // out: 7 is all three, 6 is hidden from enumeration, and 1 is enumerable but fixed.
        uint32_t attributes;
    };
    // Takes over the values it is given: each is released once added, so a caller can pass a fresh
    // Str or Obj in the list and must not release it again.
    QFObjectBase* Make(std::initializer_list<Field> fields) {
        QFObjectBase* o = JS_NewObjectRaw();
        for (const Field& f : fields) {
            o->AddValue(f.name, &f.value, f.attributes);
            // The elements of an initializer list are const, so the release goes through a copy.
            RValue v = f.value;
            RValue_Release(v);
        }
        return o;
    }
    std::string Names(const RValue& array) {
        if (array.Kind() != VALUE_OBJECT) return "<none>";
        std::string list = StandardModelTest::Elements(array.pObj);
        // The iterator's order is the store's: compare as a sorted set.
        std::set<std::string> names;
        size_t at = 0;
        // The test is <= so that an empty list, or an empty last piece after a bar, still makes
        // one pass. An empty list puts one empty name in the set and comes out as an empty text.
        while (at <= list.size()) {
            const size_t bar = list.find('|', at);
            names.insert(list.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : ",") + n;
        return out;
    }
    QFObjectBase* recorder = nullptr;
};

// The callee's kind makes no difference to the text, be it the recorder or the Object constructor.
// Function.prototype itself is refused just like a plain object, and a refused call leaves its
// result undefined.
TEST_F(JSObjectBuiltins, FunctionToStringIsOneTextForEveryFunctionAndRefusesOtherThis) {
    struct Case {
        QFObjectBase* self;
        const char* result;
        const char* thrown;
    };
    const Case cases[] = {
        {recorder, "function () {}", ""},
        {Path("Object"), "function () {}", ""},
        {Path("Function.prototype"), "undefined", "TypeError: NoMessage"},
        {JS_NewObjectRaw(), "undefined", "TypeError: NoMessage"},
    };
    for (const Case& c : cases) {
        RValue r = CallPath("Function.prototype.toString", {}, c.self);
        EXPECT_EQ(StandardModelTest::Describe(r), c.result);
        EXPECT_EQ(thrown, c.thrown);
        RValue_Release(r);
    }
}

TEST_F(JSObjectBuiltins, ApplyAndCallPickThisAndArguments) {
    QFObjectBase* o = Make({});
    // Claims a length of 2 but holds only index 0. The length decides the argument count, so the
    // recorder gets a second argument that is unset: "2:a|<unset>".
    QFObjectBase* arrayLike = Make({{"length", RValue_Real(2), 7}, {"0", Str("a"), 7}});
    struct Case {
        const char* method;
        std::vector<RValue> args;
        QFObjectBase* expectThis; // null: not checked
        const char* expectArgs;
        const char* thrown;
    };
    // The expected this whenever the first argument is null, undefined or left out.
    QFObjectBase* global = Global_Object;
    const Case cases[] = {
        {"apply", {RValue_OfKind(VALUE_NULL)}, global, "0:", ""},
        {"apply", {RValue_Undefined(), RValue_OfKind(VALUE_NULL)}, global, "0:", ""},
        {"apply", {}, global, "0:", ""},
        {"apply", {Obj(o), Obj(arrayLike)}, o, "2:a|<unset>", ""},
        {"apply",
         {Obj(o), RValue_Real(5)},
         nullptr,
         "",
         "TypeError: Second argument to Function.prototype.apply is not an object"},
        {"apply",
         {Obj(o), TempStr("ab")},
         nullptr,
         "",
         "TypeError: Second argument to Function.prototype.apply is not an object"},
        {"call", {Obj(o), RValue_Real(1), RValue_Real(2)}, o, "2:1|2", ""},
        {"call", {}, global, "0:", ""},
        {"call", {RValue_OfKind(VALUE_NULL), TempStr("x")}, global, "1:x", ""},
    };
    // Successful call rows follow apply rows that throw, so thrown has to hold the outcome of the
    // latest call alone.
    for (const Case& c : cases) {
        // Cleared before each row so that the refused rows, which expect an empty record, prove
        // that the callee was never entered.
        g_seenThis = nullptr;
        g_seenArgs.clear();
        // The recorder is the this of apply or call, that is, the function to be run; the this it
        // should see is the first element of args.
        RValue r = CallPath(std::string("Function.prototype.") + c.method, c.args, recorder);
        EXPECT_EQ(thrown, c.thrown) << c.method << " " << c.expectArgs;
        EXPECT_EQ(g_seenArgs, c.expectArgs) << c.method;
        if (c.expectThis != nullptr) {
            EXPECT_EQ(g_seenThis, c.expectThis) << c.method << " " << c.expectArgs;
        }
        RValue_Release(r);
    }
    // A boolean this is given its object form.
    RValue r = CallPath("Function.prototype.call", {RValue_Bool(1)}, recorder);
    ASSERT_NE(g_seenThis, nullptr);
    // The recorder was handed an object whose class is Boolean, not the bare boolean.
    EXPECT_EQ(Read(g_seenThis, "[[Class]]"), "Boolean");
    // The result of the call is apply's and call's result.
    EXPECT_EQ(StandardModelTest::Describe(r), "0");
    // Neither works on an object that cannot be called.
    for (const char* method : {"apply", "call"}) {
        // The plain object takes the recorder's place as the function to be run, and the message
        // names the method that was used.
        CallPath(std::string("Function.prototype.") + method, {Obj(o)}, o);
        EXPECT_EQ(thrown, std::string("TypeError: Using Function.prototype.") + method +
                              " on a non-callable object");
    }
}

TEST_F(JSObjectBuiltins, OwnPropertyTestsOfObjectPrototype) {
    QFObjectBase* parent = Make({{"inherited", RValue_Real(1), 7}});
    // The three cover different reasons for a 0 from propertyIsEnumerable: "held" has all
    // attributes but an undefined value, and "hidden" has a value but lacks the enumerable bit.
    // Both are still own properties.
    QFObjectBase* o = Make({{"held", RValue_Undefined(), 7},
                            {"shown", RValue_Real(1), 7},
                            {"hidden", RValue_Real(1), 6}});
    // Links parent into the chain, so "inherited" can be reached from o without being its own;
    // both tests must answer no for it.
    o->AddObject("[[Prototype]]", parent, 0);
    struct Case {
        const char* name;
        const char* has;        // hasOwnProperty: a boolean
        const char* enumerable; // propertyIsEnumerable: a real
    };
    const Case cases[] = {
        {"held", "true", "0"},       {"shown", "true", "1"},   {"hidden", "true", "0"},
        {"inherited", "false", "0"}, {"absent", "false", "0"},
    };
    for (const Case& c : cases) {
        RValue has = CallPath("Object.prototype.hasOwnProperty", {TempStr(c.name)}, o);
        // The kinds are checked as well as the texts because the two built-ins differ: one answers
        // with a boolean, the other with a real 0 or 1.
        EXPECT_EQ(has.Kind(), VALUE_BOOL);
        EXPECT_EQ(StandardModelTest::Describe(has), c.has) << c.name;
        RValue e = CallPath("Object.prototype.propertyIsEnumerable", {TempStr(c.name)}, o);
        EXPECT_EQ(e.Kind(), VALUE_REAL);
        EXPECT_EQ(StandardModelTest::Describe(e), c.enumerable) << c.name;
    }
    // toLocaleString calls the toString it finds; a toString that is no function throws.
    RValue text = CallPath("Object.prototype.toLocaleString", {}, o);
    EXPECT_EQ(StandardModelTest::Describe(text), "[object Object]");
    RValue_Release(text);
    // An own toString holding a number hides the one found through the prototype chain, so the
    // lookup succeeds but the call cannot be made.
    o->AddReal("toString", 5, 7);
    CallPath("Object.prototype.toLocaleString", {}, o);
    EXPECT_EQ(thrown, "TypeError: NoMessage");
}

TEST_F(JSObjectBuiltins, KeysAndOwnNamesListOwnPropertiesWithoutInternalNames) {
    QFObjectBase* o = Make({{"a", RValue_Real(1), 7}, {"b", RValue_Real(2), 7}});
    // Only a value is named. Attributes that a descriptor leaves out count as false, so "h" ends
    // up with the word 0, and that is what separates the two listings below.
    RValue hidden = Obj(Make({{"value", RValue_Real(3), 7}}));
    RValue done = CallPath("Object.defineProperty", {Obj(o), TempStr("h"), hidden});
    EXPECT_EQ(done.pObj, o);
    EXPECT_EQ(Attributes(o, "h"), 0);
    RValue keys = CallPath("Object.keys", {Obj(o)});
    EXPECT_EQ(Names(keys), "a,b");
    RValue names = CallPath("Object.getOwnPropertyNames", {Obj(o)});
    // Own names include the non-enumerable "h", which keys leaves out; neither lists internal
    // properties such as [[Prototype]].
    EXPECT_EQ(Names(names), "a,b,h");
    // The names are elements made by assignment: enumerable, writable, configurable.
    QFObjectBase* elements = JS_ArrayElements(keys.pObj);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->slots[0].flags, 7u);
    EXPECT_EQ(Read(keys.pObj, "length"), "2");
    // Anything but an object is refused.
    for (RValue bad : {RValue_Real(1), Str("s"), RValue_OfKind(VALUE_NULL), RValue_Undefined()}) {
        for (const char* f :
             {"Object.keys", "Object.getOwnPropertyNames", "Object.getPrototypeOf", "Object.seal",
              "Object.freeze", "Object.preventExtensions", "Object.isSealed", "Object.isFrozen",
              "Object.isExtensible", "Object.defineProperty", "Object.defineProperties",
              "Object.getOwnPropertyDescriptor"}) {
            // The bad value is the sole argument, even for functions that take a name or a
            // descriptor too.
            CallPath(f, {bad});
            EXPECT_EQ(thrown, "TypeError: NoMessage") << f;
        }
        RValue_Release(bad);
    }
}

TEST_F(JSObjectBuiltins, CreateAndGetPrototypeOf) {
    QFObjectBase* p = Make({{"inherited", RValue_Real(1), 7}});
    RValue made = CallPath("Object.create", {Obj(p)});
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    RValue back = CallPath("Object.getPrototypeOf", {made});
    EXPECT_EQ(back.pObj, p);
    // The property is not on the new object; the read finds it through the prototype.
    EXPECT_EQ(Read(made.pObj, "inherited"), "1");
    // With properties: defined on the new object, the prototype left alone.
    QFObjectBase* props = Make({{"x", Obj(Make({{"value", RValue_Real(1), 7}})), 7}});
    RValue withX = CallPath("Object.create", {Obj(p), Obj(props)});
    EXPECT_EQ(Read(withX.pObj, "x"), "1");
    // The descriptor named no attributes, so the new "x" has none.
    EXPECT_EQ(Attributes(withX.pObj, "x"), 0);
    // -1 is the answer for a property that is not there, as distinct from 0, a property with no
    // attributes.
    EXPECT_EQ(Attributes(p, "x"), -1);
    // A null prototype gives an object value with a null reference.
    RValue bare = CallPath("Object.create", {RValue_OfKind(VALUE_NULL)});
    RValue none = CallPath("Object.getPrototypeOf", {bare});
    // The kind alone does not tell that there is no prototype: here it is an object value whose
    // pointer is null, while Object.prototype below answers with a true null. A caller has to
    // allow for both forms.
    EXPECT_EQ(none.Kind(), VALUE_OBJECT);
    EXPECT_EQ(none.pObj, nullptr);
    // Refused: a number, no argument, and an undefined property list.
    CallPath("Object.create", {RValue_Real(5)});
    EXPECT_EQ(thrown, "TypeError: NoMessage");
    CallPath("Object.create", {});
    EXPECT_EQ(thrown, "TypeError: NoMessage");
    // An undefined second argument is not the same as none: the call with the prototype alone, at
    // the top of this test, succeeds.
    CallPath("Object.create", {Obj(p), RValue_Undefined()});
    EXPECT_EQ(thrown, "TypeError: NoMessage");
    // Object.prototype has none.
    RValue top = CallPath("Object.getPrototypeOf", {Obj(Path("Object.prototype"))});
    EXPECT_EQ(top.Kind(), VALUE_NULL);
}

TEST_F(JSObjectBuiltins, DescriptorsAndDefinitions) {
    // "a" has all three attributes, and "r" only the enumerable bit, which makes it neither
    // writable nor configurable.
    QFObjectBase* o = Make({{"a", RValue_Real(1), 7}, {"r", Str("ro"), 1}});
    RValue absent = CallPath("Object.getOwnPropertyDescriptor", {Obj(o), TempStr("zz")});
    EXPECT_EQ(absent.Kind(), VALUE_UNDEFINED);
    struct Case {
        const char* name;
        const char* value;
        const char* writable;
        const char* enumerable;
        const char* configurable;
    };
    // The attribute word is split into three booleans: 7 gives true for each, and 1 gives true for
    // enumerable alone.
    for (const Case& c :
         {Case{"a", "1", "true", "true", "true"}, Case{"r", "ro", "false", "true", "false"}}) {
        RValue d = CallPath("Object.getOwnPropertyDescriptor", {Obj(o), TempStr(c.name)});
        ASSERT_EQ(d.Kind(), VALUE_OBJECT) << c.name;
        EXPECT_EQ(Read(d.pObj, "value"), c.value);
        EXPECT_EQ(Read(d.pObj, "writable"), c.writable);
        EXPECT_EQ(Read(d.pObj, "enumerable"), c.enumerable);
        EXPECT_EQ(Read(d.pObj, "configurable"), c.configurable);
        // The descriptor is an ordinary object whose four fields are enumerable, so keys can list
        // them.
        RValue keys = CallPath("Object.keys", {d});
        EXPECT_EQ(Names(keys), "configurable,enumerable,value,writable");
    }
    // A getter that is not callable is refused; so is redefining a fixed property.
    QFObjectBase* badGetter = Make({{"get", RValue_Real(5), 7}});
    CallPath("Object.defineProperty", {Obj(o), TempStr("g"), Obj(badGetter)});
    EXPECT_EQ(thrown, "TypeError: NoMessage");
    // The getter is checked before anything is stored, so the refused definition leaves no
    // half-made property.
    EXPECT_EQ(Attributes(o, "g"), -1);
    QFObjectBase* change = Make({{"value", Str("new"), 7}});
    // "r" is neither writable nor configurable, so even a descriptor that gives only a new value
    // is refused, and the old text stays.
    CallPath("Object.defineProperty", {Obj(o), TempStr("r"), Obj(change)});
    EXPECT_EQ(thrown, "TypeError: NoMessage");
    EXPECT_EQ(Read(o, "r"), "ro");
    // defineProperties: a bad descriptor anywhere defines nothing.
    QFObjectBase* list = Make({{"p", Obj(Make({{"value", RValue_Real(1), 7}})), 7},
                               {"q", Obj(Make({{"set", Str("no"), 7}})), 7}});
    CallPath("Object.defineProperties", {Obj(o), Obj(list)});
    EXPECT_EQ(thrown, "TypeError: NoMessage");
    EXPECT_EQ(Attributes(o, "p"), -1);
    // A good list defines each with the attributes it names.
    QFObjectBase* good = Make(
        {{"p", Obj(Make({{"value", RValue_Real(1), 7}, {"enumerable", RValue_Bool(1), 7}})), 7},
         {"q", Obj(Make({{"value", RValue_Real(2), 7}, {"writable", RValue_Bool(1), 7}})), 7}});
    RValue same = CallPath("Object.defineProperties", {Obj(o), Obj(good)});
    EXPECT_EQ(thrown, "");
    EXPECT_EQ(same.pObj, o);
    // "p" names only enumerable, hence 1, and "q" only writable, hence 4; the bits left out stay
    // clear.
    EXPECT_EQ(Attributes(o, "p"), 1);
    EXPECT_EQ(Attributes(o, "q"), 4);
}

TEST_F(JSObjectBuiltins, SealFreezeAndExtensibility) {
    struct Case {
        const char* restrict; // "", or the function applied
        uint32_t attributes;  // of the one property "v"
        bool extensible;
        const char* sealed;
        const char* frozen;
    };
    // Sealed needs the object closed to new properties and its enumerable property not
    // configurable; frozen needs it not writable as well. So after preventExtensions, 7 passes
    // neither test, 5 (enumerable and writable) is sealed only, and 1 passes both.
    const Case cases[] = {
        {"", 7, true, "false", "false"},
        {"Object.preventExtensions", 7, false, "false", "false"},
        {"Object.seal", 7, false, "true", "false"},
        {"Object.freeze", 7, false, "true", "true"},
        // A non-enumerable configurable property is not looked at.
        {"Object.preventExtensions", 6, false, "true", "true"},
        {"Object.preventExtensions", 1, false, "true", "true"},
        {"Object.preventExtensions", 5, false, "true", "false"},
    };
    for (const Case& c : cases) {
        QFObjectBase* o = Make({{"v", RValue_Real(1), c.attributes}});
        // The row with no function name is the baseline: a new object is extensible, so it is
        // neither sealed nor frozen.
        if (*c.restrict != '\0') {
            RValue r = CallPath(c.restrict, {Obj(o)});
            // The restricting functions return the object they were given, not a copy.
            EXPECT_EQ(r.pObj, o) << c.restrict;
        }
        RValue e = CallPath("Object.isExtensible", {Obj(o)});
        EXPECT_EQ(StandardModelTest::Describe(e), c.extensible ? "true" : "false") << c.restrict;
        EXPECT_EQ(StandardModelTest::Describe(CallPath("Object.isSealed", {Obj(o)})), c.sealed)
            << c.restrict << " " << c.attributes;
        EXPECT_EQ(StandardModelTest::Describe(CallPath("Object.isFrozen", {Obj(o)})), c.frozen)
            << c.restrict << " " << c.attributes;
    }
    // After freeze an assignment changes nothing and adds nothing.
    QFObjectBase* o = Make({{"v", RValue_Real(1), 7}});
    CallPath("Object.freeze", {Obj(o)});
    RValue two = RValue_Real(2);
    // "v" tests the change of an existing property and "w" the adding of a new one; freeze has to
    // stop both.
    JS_Put(o, &two, "v", false);
    JS_Put(o, &two, "w", false);
    EXPECT_EQ(Read(o, "v"), "1");
    EXPECT_EQ(Read(o, "w"), "<unset>");
    // An object without its own [[Extensible]] is reported, the result left as it was.
    QFObjectBase* bare = QFObjectBase_Alloc(2, VALUE_UNSET);
    RValue left = CallPath("Object.isExtensible", {Obj(bare)});
    EXPECT_EQ(left.Kind(), VALUE_UNDEFINED);
    EXPECT_NE(errors.find("Object is missing [[Extensible]] this should not happen"),
              std::string::npos);
}

// Called or constructed, Object follows the same rule: nothing, null or undefined gives a new
// plain object, an object comes back as itself, and a boolean is wrapped.
TEST_F(JSObjectBuiltins, ObjectCalledAndConstructed) {
    QFObjectBase* o = Make({});
    QFObjectBase* object = Path("Object");
    struct Case {
        bool construct;
        std::vector<RValue> args;
        const char* kind; // "same", "plain", or an object class
    };
    const Case cases[] = {
        {true, {}, "plain"},
        {true, {RValue_OfKind(VALUE_NULL)}, "plain"},
        {true, {RValue_Undefined()}, "plain"},
        {true, {Obj(o)}, "same"},
        {true, {RValue_Bool(1)}, "Boolean"},
        {false, {}, "plain"},
        {false, {RValue_Undefined()}, "plain"},
        {false, {RValue_OfKind(VALUE_NULL)}, "plain"},
        {false, {Obj(o)}, "same"},
        {false, {RValue_Bool(0)}, "Boolean"},
    };
    for (const Case& c : cases) {
        RValue r = RValue_Undefined();
        if (c.construct) {
            // The construct hook takes the constructor as its first argument and the constructor's
            // own arguments after it, so a row with no arguments still passes one.
            std::vector<RValue> all = {Obj(object)};
            all.insert(all.end(), c.args.begin(), c.args.end());
            r = CallPath("vt.@@new@@", all, Global_Object);
        } else {
            // The plain call runs the same function object directly, with the global object as its
            // this.
            r = Call(object, Global_Object, c.args);
        }
        ASSERT_EQ(r.Kind(), VALUE_OBJECT) << c.kind;
        EXPECT_EQ(thrown, "");
        // Made a std::string so that the comparisons below look at the characters and not at the
        // addresses of two literals.
        const std::string kind = c.kind;
        if (kind == "same") {
            EXPECT_EQ(r.pObj, o);
        } else {
            // Even a plain result has to be a new object, and its [[Class]] is then "Object"; a
            // wrapped value carries the class named in the row.
            EXPECT_NE(r.pObj, o);
            EXPECT_EQ(Read(r.pObj, "[[Class]]"), kind == "plain" ? "Object" : kind);
        }
    }
}

} // namespace
