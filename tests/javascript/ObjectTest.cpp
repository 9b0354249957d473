// Properties of script objects: lookup along the prototype chain, shadowing by undefined,
// accessor pairs, assignment, definition with attributes, deletion, descriptors and the value
// tests, driven from C++ on objects the model makes.
#include "ModelFixture.h"

#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class JSObjects : public ModelGameTest {
  protected:
    void SetUp() override {
        ModelGameTest::SetUp();
        LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
    }

    // Reads `name` through JS_Get; the text of a string, the number of a number, else
    // "<kind N>".
    std::string Read(QFObjectBase* o, const char* name) {
        RValue v;
        JS_Get(o, &v, name);
        std::string out;
        if (v.Kind() == VALUE_STRING)
            out = Text(v);
        else if (v.Kind() == VALUE_REAL)
            out = std::to_string(static_cast<int64_t>(v.val));
        else
            out = "<kind " + std::to_string(v.Kind()) + ">";
        RValue_Release(v);
        return out;
    }

    static RValue Data(double d, uint32_t attributes) {
        RValue v = RValue_Real(d);
        v.flags = attributes;
        return v;
    }
};

// Getter and setter routines of native function objects: the getter gives "got:" and the
// this object's "tag"; the setter stores its argument in "stored" of this.
void TagGetter(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue tag;
    JS_Get(JS_ThisObject(self), &tag, "tag");
    const std::string text = "got:" + Text(tag);
    RValue_Release(tag);
    String_MakeValue(&result, text.c_str());
}
void StoreSetter(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    ASSERT_EQ(argc, 1);
    QFObjectBase* me = JS_ThisObject(self);
    RValue value = args[0];
    value.flags = JS_ATTRIBUTES_ASSIGNED;
    me->AddValue("stored", &value, JS_ATTRIBUTES_ASSIGNED);
}

// A [[GetOwnProperty]] routine that hands out stored values as they are (accessor pairs
// included), as array elements do.
void RawGetOwnProperty(QFObjectBase* object, RValue* result, const char* name) {
    *result = RValue_OfKind(VALUE_UNSET);
    if (RVariable* entry = object->properties->Find(name)) RValue_CopyConstruct(result, &entry->value);
}

QFObjectBase* Pair(QFObjectBase* getter, QFObjectBase* setter) {
    QFObjectBase* pair = JS_NewAccessorPair();
    if (getter != nullptr) {
        pair->slots[0] = RValue_OfKind(VALUE_ACCESSOR);
        pair->slots[0].pObj = getter;
    }
    if (setter != nullptr) {
        pair->slots[1] = RValue_OfKind(VALUE_ACCESSOR);
        pair->slots[1].pObj = setter;
    }
    return pair;
}

TEST_F(JSObjects, LookupWalksThePrototypeChainAndUndefinedShadows) {
    QFObjectBase* proto = JS_NewObjectRaw();
    QFObjectBase* child = JS_NewObjectRaw();
    child->AddObject("[[Prototype]]", proto, 0);
    RValue hello = Str("inherited");
    proto->AddValue("name", &hello, JS_ATTRIBUTES_ASSIGNED);
    proto->AddReal("fixed", 3, 0); // not writable
    RValue_Release(hello);

    EXPECT_EQ(Read(child, "name"), "inherited");
    EXPECT_EQ(Read(child, "missing"), "<kind " + std::to_string(VALUE_UNSET) + ">");

    // An own undefined hides the inherited value for reads...
    RValue undefined = RValue_Undefined();
    child->AddValue("name", &undefined, JS_ATTRIBUTES_ASSIGNED);
    EXPECT_EQ(Read(child, "name"), "<kind 5>");
    // ...yet [[CanPut]] consults the prototype for it: an inherited read-only property
    // refuses the assignment even though the own one is undefined.
    child->AddValue("fixed", &undefined, JS_ATTRIBUTES_ASSIGNED);
    EXPECT_FALSE(JS_CanPut(child, "fixed"));
    EXPECT_TRUE(JS_CanPut(child, "name"));

    // Assignment to an own data property keeps its attributes.
    RValue seven = RValue_Real(7);
    proto->AddReal("count", 1, JS_WRITABLE);
    JS_Put(proto, &seven, "count", false);
    RVariable* count = proto->properties->Find("count");
    EXPECT_EQ(count->value.val, 7);
    EXPECT_EQ(count->value.flags, static_cast<uint32_t>(JS_WRITABLE));
    // A new property made by assignment gets all three attributes.
    JS_Put(child, &seven, "fresh", false);
    EXPECT_EQ(child->properties->Find("fresh")->value.flags, 7u);
    // Refused in sloppy code: nothing happens; in strict code: a TypeError is thrown (and,
    // with no handler, reported).
    JS_Put(proto, &seven, "fixed", false);
    EXPECT_EQ(Read(proto, "fixed"), "3");
    EXPECT_EQ(console.TakeErrors(), "");
    JS_Put(proto, &seven, "fixed", true);
    EXPECT_NE(console.TakeErrors().find("Unable to find a handler for exception"), std::string::npos);
    EXPECT_EQ(Read(proto, "fixed"), "3");
}

TEST_F(JSObjects, ExtensibilityDecidesNewProperties) {
    QFObjectBase* proto = JS_NewObjectRaw();
    QFObjectBase* child = JS_NewObjectRaw();
    child->AddObject("[[Prototype]]", proto, 0);
    proto->AddReal("open", 1, JS_WRITABLE);
    child->AddBool("[[Extensible]]", false, 0);
    // An inherited data property answers with its writable bit alone...
    EXPECT_TRUE(JS_CanPut(child, "open"));
    // ...a new name with the object's extensibility.
    EXPECT_FALSE(JS_CanPut(child, "other"));
    RValue one = RValue_Real(1);
    EXPECT_EQ(JS_DefineOwnProperty(child, "other", &one, true), JS_DEFINE_REJECTED_THROW);
    EXPECT_EQ(JS_DefineOwnProperty(child, "other", &one, false), JS_DEFINE_REJECTED);
    EXPECT_EQ(child->properties->Find("other"), nullptr);
}

TEST_F(JSObjects, AccessorPropertiesRunTheirFunctions) {
    QFObjectBase* getter = JS_NewCFunction(TagGetter, 0, false);
    QFObjectBase* setter = JS_NewCFunction(StoreSetter, 1, false);
    QFObjectBase* proto = JS_NewObjectRaw();
    QFObjectBase* child = JS_NewObjectRaw();
    child->AddObject("[[Prototype]]", proto, 0);
    RValue protoTag = Str("proto");
    RValue childTag = Str("child");
    proto->AddValue("tag", &protoTag, 7);
    child->AddValue("tag", &childTag, 7);
    RValue_Release(protoTag);
    RValue_Release(childTag);

    proto->AddObject("both", Pair(getter, setter), JS_ATTRIBUTES_ASSIGNED);
    // The getter runs inside [[GetOwnProperty]] of the object that holds the pair: an
    // inherited accessor runs with the prototype as this.
    EXPECT_EQ(Read(proto, "both"), "got:proto");
    EXPECT_EQ(Read(child, "both"), "got:proto");
    // A pair without a getter reads as undefined.
    proto->AddObject("setOnly", Pair(nullptr, setter), JS_ATTRIBUTES_ASSIGNED);
    EXPECT_EQ(Read(proto, "setOnly"), "<kind 5>");

    // Assignment on the object with the own pair: [[GetOwnProperty]] gave the getter's value
    // with the pair's attributes, so the value replaces the pair as a data property.
    RValue nine = RValue_Real(9);
    JS_Put(proto, &nine, "both", false);
    EXPECT_EQ(Read(proto, "both"), "9");
    EXPECT_EQ(proto->properties->Find("stored"), nullptr);

    // An inherited pair of a plain prototype: its [[GetOwnProperty]] hands out the getter's
    // value, so the assignment makes an own data property and no setter runs.
    proto->AddObject("plain", Pair(getter, setter), JS_ATTRIBUTES_ASSIGNED);
    JS_Put(child, &nine, "plain", false);
    EXPECT_EQ(Read(child, "plain"), "9");
    EXPECT_EQ(child->properties->Find("stored"), nullptr);

    // A prototype whose [[GetOwnProperty]] hands out the pair itself: the setter runs with
    // the child as this, and no own property is made.
    proto->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(RawGetOwnProperty), 0);
    proto->AddObject("viaSetter", Pair(getter, setter), JS_ATTRIBUTES_ASSIGNED);
    JS_Put(child, &nine, "viaSetter", false);
    EXPECT_EQ(Read(child, "stored"), "9");
    EXPECT_EQ(child->properties->Find("viaSetter"), nullptr);
    // Without a setter such a pair decides nothing: the answer is the object's extensibility.
    proto->AddObject("getOnly", Pair(getter, nullptr), JS_ATTRIBUTES_ASSIGNED);
    EXPECT_TRUE(JS_CanPut(child, "getOnly"));
    child->AddBool("[[Extensible]]", false, 0);
    EXPECT_FALSE(JS_CanPut(child, "getOnly"));

    // A setter call on a pair without a setter changes nothing.
    QFObjectBase* fresh = JS_NewObjectRaw();
    RValue pair = Obj(Pair(getter, nullptr));
    JS_CallSetter(fresh, &nine, &pair);
    EXPECT_EQ(fresh->properties->Find("stored"), nullptr);
}

TEST_F(JSObjects, DefineWithAttributes) {
    QFObjectBase* o = JS_NewObjectRaw();
    struct Step {
        double value;
        uint32_t attributes;
        bool throwFlag;
        int expected;
        double after;
    };
    const Step steps[] = {
        {1, 0, true, JS_DEFINE_DONE, 1},              // new: stored as given (nothing allowed)
        {1, 0, true, JS_DEFINE_DONE, 1},              // same value, same attributes: no change
        {2, 0, true, JS_DEFINE_REJECTED_THROW, 1},    // not writable, not configurable
        {2, 0, false, JS_DEFINE_REJECTED, 1},
        {1, JS_CONFIGURABLE, true, JS_DEFINE_REJECTED_THROW, 1}, // can't become configurable
        {1, JS_ENUMERABLE, false, JS_DEFINE_REJECTED, 1},        // nor enumerable
        {1, JS_WRITABLE, true, JS_DEFINE_REJECTED_THROW, 1},     // nor writable
    };
    for (const Step& s : steps) {
        RValue d = Data(s.value, s.attributes);
        EXPECT_EQ(JS_DefineOwnProperty(o, "p", &d, s.throwFlag), s.expected) << s.value;
        EXPECT_EQ(Read(o, "p"), std::to_string(static_cast<int64_t>(s.after)));
    }
    // A writable, non-configurable property takes new values but keeps being
    // non-configurable.
    RValue w = Data(1, JS_WRITABLE);
    EXPECT_EQ(JS_DefineOwnProperty(o, "w", &w, true), JS_DEFINE_DONE);
    RValue w2 = Data(5, JS_WRITABLE);
    EXPECT_EQ(JS_DefineOwnProperty(o, "w", &w2, true), JS_DEFINE_DONE);
    EXPECT_EQ(Read(o, "w"), "5");
    // A descriptor without a value changes nothing.
    RValue empty = RValue_OfKind(VALUE_UNSET);
    EXPECT_EQ(JS_DefineOwnProperty(o, "w", &empty, true), JS_DEFINE_DONE);
    EXPECT_EQ(Read(o, "w"), "5");
    // Turning a configurable data property into an accessor reports and goes on.
    RValue c = Data(1, JS_CONFIGURABLE);
    JS_DefineOwnProperty(o, "c", &c, true);
    RValue pair = Obj(Pair(nullptr, nullptr));
    pair.flags = JS_CONFIGURABLE;
    EXPECT_EQ(JS_DefineOwnProperty(o, "c", &pair, true), JS_DEFINE_DONE);
    EXPECT_NE(console.TakeErrors().find("one of these is an accessor i guess??"), std::string::npos);
    EXPECT_TRUE(JS_IsAccessorValue(&o->properties->Find("c")->value));
}

TEST_F(JSObjects, DeleteHonoursConfigurable) {
    QFObjectBase* o = JS_NewObjectRaw();
    o->AddReal("gone", 1, JS_CONFIGURABLE);
    o->AddReal("kept", 1, JS_WRITABLE);
    RValue result;
    JS_DefaultDelete(o, &result, "gone", false);
    EXPECT_EQ(result.kind, VALUE_BOOL);
    EXPECT_EQ(result.val, 1);
    EXPECT_EQ(o->properties->Find("gone"), nullptr);
    JS_DefaultDelete(o, &result, "absent", false);
    EXPECT_EQ(result.val, 1);
    JS_DefaultDelete(o, &result, "kept", false);
    EXPECT_EQ(result.val, 0);
    EXPECT_EQ(console.TakeErrors(), "");
    JS_DefaultDelete(o, &result, "kept", true);
    EXPECT_EQ(result.val, 0);
    EXPECT_NE(console.TakeErrors().find("Unable to find a handler for exception"), std::string::npos);
    EXPECT_NE(o->properties->Find("kept"), nullptr);
}

TEST_F(JSObjects, SameValueAndValueTests) {
    RValue a = Str("text"), b = Str("text"), c = Str("other");
    QFObjectBase* o1 = JS_NewObjectRaw();
    QFObjectBase* o2 = JS_NewObjectRaw();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        RValue x, y;
        bool same;
    };
    const Case cases[] = {
        {RValue_Real(0.0), RValue_Real(-0.0), true},
        {RValue_Real(nan), RValue_Real(nan), false},
        {RValue_Real(1), RValue_Int32(1), false}, // kinds differ
        {RValue_Int32(4), RValue_Int32(4), true},
        {RValue_Int64(4), RValue_Int64(5), false},
        {a, b, true},
        {a, c, false},
        {RValue_Undefined(), RValue_Undefined(), true},
        {RValue_OfKind(VALUE_NULL), RValue_OfKind(VALUE_NULL), true},
        {RValue_Bool(1), RValue_Bool(1), false}, // booleans are never the same
        {Obj(o1), Obj(o1), true},
        {Obj(o1), Obj(o2), false},
        {RValue_OfKind(VALUE_UNSET), RValue_OfKind(VALUE_UNSET), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(JS_SameValue(&cases[i].x, &cases[i].y), cases[i].same) << i;
    RValue_Release(a);
    RValue_Release(b);
    RValue_Release(c);

    RValue pair = Obj(JS_NewAccessorPair());
    EXPECT_TRUE(JS_IsAccessorValue(&pair));
    EXPECT_FALSE(JS_IsDataValue(&pair));
    RValue undefined = RValue_Undefined();
    EXPECT_FALSE(JS_IsDataValue(&undefined));
    RValue object = Obj(o1);
    EXPECT_TRUE(JS_IsDataValue(&object));
    EXPECT_FALSE(JS_IsPrimitive(&object));
    RValue boolean = RValue_Bool(0);
    EXPECT_TRUE(JS_IsPrimitive(&boolean));
    RValue unset = RValue_OfKind(VALUE_UNSET);
    EXPECT_TRUE(JS_IsEmptyDescriptor(&unset));
    EXPECT_FALSE(JS_IsPrimitive(&unset));

    QFObjectBase* f = JS_NewCFunction(TagGetter, 0, false);
    RValue fv = Obj(f);
    EXPECT_TRUE(JS_IsCallable(&fv));
    EXPECT_FALSE(JS_IsCallable(&object));
    EXPECT_FALSE(JS_IsCallable(&undefined));
    RValue array = RValue_OfKind(VALUE_ARRAY);
    array.pRefArray = nullptr;
    EXPECT_FALSE(JS_IsCallable(&array));
    EXPECT_NE(console.TakeErrors().find("unhandled type for JS_IsCallable"), std::string::npos);
}

TEST_F(JSObjects, PropertyDescriptorsFromObjects) {
    QFObjectBase* f = JS_NewCFunction(TagGetter, 0, false);
    auto descriptor = [&](std::initializer_list<std::pair<const char*, RValue>> fields) {
        QFObjectBase* d = JS_NewObjectRaw();
        for (const auto& [name, value] : fields) d->AddValue(name, &value, 7);
        return Obj(d);
    };
    RValue out = RValue_Undefined();
    RValue data = descriptor({{"value", RValue_Real(3)}, {"writable", RValue_Bool(0)},
                              {"enumerable", RValue_Real(1)}});
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &data), 0);
    EXPECT_EQ(out.Kind(), VALUE_REAL);
    EXPECT_EQ(out.val, 3);
    EXPECT_EQ(out.flags, static_cast<uint32_t>(JS_ENUMERABLE));

    RValue both = descriptor({{"value", RValue_Real(3)}, {"get", Obj(f)}});
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &both), 1);
    RValue writableAndGet = descriptor({{"writable", RValue_Bool(1)}, {"get", Obj(f)}});
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &writableAndGet), 1);
    RValue notCallable = descriptor({{"get", RValue_Real(1)}});
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &notCallable), 1);

    RValue setOnly = descriptor({{"set", Obj(f)}, {"configurable", RValue_Bool(1)}});
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &setOnly), 0);
    ASSERT_TRUE(JS_IsAccessorValue(&out));
    EXPECT_EQ(out.pObj->slots[0].Kind(), VALUE_UNSET);
    EXPECT_EQ(out.pObj->slots[1].Kind(), VALUE_ACCESSOR);
    EXPECT_EQ(out.pObj->slots[1].pObj, f);
    EXPECT_EQ(out.flags, static_cast<uint32_t>(JS_CONFIGURABLE));

    RValue getUndefined = descriptor({{"get", RValue_Undefined()}});
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &getUndefined), 0);
    ASSERT_TRUE(JS_IsAccessorValue(&out));
    EXPECT_EQ(out.pObj->slots[0].Kind(), VALUE_UNSET);

    RValue number = RValue_Real(1);
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &number), 1);
}

TEST_F(JSObjects, HasInstanceWalksPrototypes) {
    QFObjectBase* f = JS_NewCFunction(TagGetter, 0, true);
    QFObjectBase* proto = JS_NewObjectRaw();
    QFObjectBase* instance = JS_NewObjectRaw();
    RValue v = Obj(instance);
    // No prototype object in slot 0 yet: 2 (the caller throws).
    EXPECT_EQ(JS_FunctionHasInstance(f, &v), 2);
    f->slots[0] = Obj(proto);
    EXPECT_EQ(JS_FunctionHasInstance(f, &v), 0);
    QFObjectBase* middle = JS_NewObjectRaw();
    middle->AddObject("[[Prototype]]", proto, 0);
    instance->AddObject("[[Prototype]]", middle, 0);
    EXPECT_EQ(JS_FunctionHasInstance(f, &v), 1);
    RValue number = RValue_Real(1);
    EXPECT_EQ(JS_FunctionHasInstance(f, &number), 0);

    RValue result = RValue_Undefined();
    RValue arg = Obj(instance);
    JS_Object_prototype_isPrototypeOf(result, reinterpret_cast<CInstance*>(proto), nullptr, 1, &arg);
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 1);
    JS_Object_prototype_isPrototypeOf(result, reinterpret_cast<CInstance*>(instance), nullptr, 1, &arg);
    EXPECT_EQ(result.val, 0);
}

} // namespace

namespace {

void ReturnsObject(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = Obj(JS_NewObjectRaw());
}
void ReturnsSeven(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(7);
}
void ReturnsText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    String_MakeValue(&result, "as text");
}
void Throws(RValue&, CInstance*, CInstance*, int, RValue*) {
    JS_ThrowTypeError("from valueOf");
}

class JSDefaultValue : public ModelGameTest {
  protected:
    void SetUp() override {
        ModelGameTest::SetUp();
        LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
    }
    static QFObjectBase* With(JS_NativeRoutine toString, JS_NativeRoutine valueOf,
                              const char* cls = nullptr) {
        QFObjectBase* o = JS_NewObjectRaw();
        if (toString != nullptr) o->AddObject("toString", JS_NewCFunction(toString, 0, false), 6);
        if (valueOf != nullptr) o->AddObject("valueOf", JS_NewCFunction(valueOf, 0, false), 6);
        if (cls != nullptr) o->AddString("[[Class]]", cls, 0);
        return o;
    }
    // The object cut off from Object.prototype, whose methods it would inherit.
    static QFObjectBase* Orphan(QFObjectBase* o) {
        o->AddNull("[[Prototype]]", 0);
        return o;
    }
};

TEST_F(JSDefaultValue, ToStringOfObjectsTriesBothMethods) {
    struct Case {
        QFObjectBase* object;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {With(ReturnsObject, ReturnsSeven), JS_CONVERT_DONE, "7"},
        {With(ReturnsText, ReturnsSeven), JS_CONVERT_DONE, "as text"},
        {With(ReturnsObject, ReturnsObject), JS_CONVERT_FAILED, nullptr},
        {Orphan(With(nullptr, nullptr)), JS_CONVERT_FAILED, nullptr},
    };
    for (const Case& c : cases) {
        RValue v = Obj(c.object);
        RValue text;
        EXPECT_EQ(JS_ToString(&text, &v), c.status);
        if (c.text != nullptr)
            EXPECT_EQ(Text(text), c.text);
        else
            EXPECT_EQ(text.Kind(), VALUE_UNSET);
        RValue_Release(text);
    }
    // Without a hint a Date converts with toString first, anything else with valueOf first.
    RValue out = RValue_Undefined();
    EXPECT_EQ(JS_Object_DefaultValue(With(ReturnsText, ReturnsSeven, "Date"), &out, 5), 0);
    EXPECT_EQ(Text(out), "as text");
    RValue_Release(out);
    EXPECT_EQ(JS_Object_DefaultValue(With(ReturnsText, ReturnsSeven), &out, 5), 0);
    EXPECT_EQ(out.val, 7);
    // A method that throws with no handler anywhere: the exception is reported (its error
    // object has no text while the standard objects are not set up) and nothing is pending.
    JS_Object_DefaultValue(With(ReturnsText, Throws), &out, 0);
    EXPECT_NE(console.TakeErrors().find("Unable to find a handler for exception"), std::string::npos);
    EXPECT_FALSE(VM_ExceptionPending);
}

} // namespace
