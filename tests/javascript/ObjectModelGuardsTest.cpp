// What the object model keeps out of a game's reach, on the standard objects of a loaded
// model game: the built-ins that take a property name refuse an internal one, the built-ins
// and built-in variables that act on instances refuse a script object, and no conversion of
// an array that holds itself, nor a walk of a long prototype chain, runs out of stack.
#include "LoadedModel.h"

#include "Code/Code_Conversion.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Handlers.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_BuiltInRoutines.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using JSInternalNames = LoadedModelTest;

// An object value's own named properties, internal ones included.
std::string OwnNames(QFObjectBase* object) {
    std::string names;
    VariableIterator it{nullptr, -1, CVariableList::kBucketCount, object->properties};
    for (RVariable* entry = VariableIterator_Next(&it); entry != nullptr;
         entry = VariableIterator_Next(&it))
        if (entry->key.Kind() == VALUE_STRING) names += std::string(String_GetText(&entry->key)) + " ";
    return names;
}

TEST_F(JSInternalNames, EveryBuiltinThatTakesANameRefusesAnInternalOne) {
    QFObjectBase* target = JS_NewObjectRaw();
    const std::string before = OwnNames(target);
    RValue pointer = RValue_OfKind(VALUE_PTR);
    pointer.ptr = reinterpret_cast<void*>(uintptr_t{0x41414141});
    QFObjectBase* descriptor = JS_NewObjectRaw();
    descriptor->AddValue("value", &pointer, JS_ATTRIBUTES_ASSIGNED);
    struct Case {
        const char* path;
        std::vector<RValue> args;
        QFObjectBase* thisObject;
        const char* thrown;
    };
    const Case cases[] = {
        {"Object.defineProperty", {Obj(target), TempStr("[[Construct]]"), Obj(descriptor)}, nullptr,
         "TypeError: Object.defineProperty: [[Construct]] is the name of an internal property"},
        {"Object.getOwnPropertyDescriptor", {Obj(target), TempStr("[[Call_Cpp]]")}, nullptr,
         "TypeError: Object.getOwnPropertyDescriptor: [[Call_Cpp]] is the name of an internal "
         "property"},
        {"Object.prototype.hasOwnProperty", {TempStr("[[Class]]")}, target,
         "TypeError: Object.prototype.hasOwnProperty: [[Class]] is the name of an internal "
         "property"},
        {"Object.prototype.propertyIsEnumerable", {TempStr("[[Extensible]]")}, target,
         "TypeError: Object.prototype.propertyIsEnumerable: [[Extensible]] is the name of an "
         "internal property"},
        {"JSON.parse", {TempStr(R"({"a": 1, "b": {"[[Prototype]]": {}}})")}, nullptr,
         "TypeError: JSON.parse: [[Prototype]] is the name of an internal property"},
    };
    for (const Case& c : cases) {
        RValue result = CallPath(c.path, c.args, c.thisObject);
        EXPECT_EQ(thrown, c.thrown) << c.path;
        EXPECT_NE(errors.find("Unable to find a handler for exception"), std::string::npos)
            << c.path;
        RValue_Release(result);
        EXPECT_EQ(OwnNames(target), before) << c.path;
    }
    // The object literal: the refused name makes no property, and nothing after it is read.
    RValue pairs[4] = {TempStr("[[GetOwnProperty]]"), pointer, TempStr("later"), RValue_Real(1)};
    RValue literal = RValue_Undefined();
    JS_Hook_NewObject(literal, nullptr, nullptr, 4, pairs);
    ASSERT_EQ(literal.Kind(), VALUE_OBJECT);
    EXPECT_EQ(OwnNames(literal.pObj), OwnNames(JS_NewObjectRaw()));
    EXPECT_NE(console.TakeErrors().find("object literal: [[GetOwnProperty]] is the name of an "
                                        "internal property"),
              std::string::npos);
}

TEST_F(JSInternalNames, ListsOfNamesHoldNoInternalOne) {
    QFObjectBase* o = JS_NewObjectRaw();
    const RValue one = RValue_Real(1);
    o->AddValue("shown", &one, JS_ATTRIBUTES_ASSIGNED);
    for (const char* path : {"Object.keys", "Object.getOwnPropertyNames"}) {
        RValue names = CallPath(path, {Obj(o)});
        ASSERT_EQ(names.Kind(), VALUE_OBJECT) << path;
        EXPECT_EQ(StandardModelTest::Elements(names.pObj).find("[["), std::string::npos) << StandardModelTest::Elements(names.pObj);
        EXPECT_NE(StandardModelTest::Elements(names.pObj).find("shown"), std::string::npos) << path;
    }
    RValue text = CallPath("JSON.stringify", {Obj(o)});
    EXPECT_EQ(Text(text), "{ \"shown\": 1.0 }");
    RValue_Release(text);
}

// The built-ins that act on instances, given a script object as self.
using JSInstanceSelf = LoadedModelTest;

TEST_F(JSInstanceSelf, EveryListedBuiltinIsRegisteredAndMarked) {
    EXPECT_EQ(Function_MarkInstanceBuiltins(), 0) << "a listed built-in is not registered";
    const struct {
        const char* name;
        uint8_t use;
    } expected[] = {
        {"instance_destroy", BUILTIN_SELF_INSTANCE},
        {"place_meeting", BUILTIN_SELF_INSTANCE | BUILTIN_OTHER_INSTANCE},
        {"event_perform", BUILTIN_SELF_INSTANCE | BUILTIN_OTHER_INSTANCE},
        {"skeleton_animation_set", BUILTIN_SELF_INSTANCE},
        {"show_debug_message", 0},
        {"script_execute", 0},
        {"draw_sprite", 0},
        {"variable_local_get", 0},
    };
    for (const auto& e : expected) {
        const BuiltinFunctionEntry* entry = nullptr;
        for (int id = 0; id < Function_Count() && entry == nullptr; ++id)
            if (std::string(Function_Entry(id)->name) == e.name) entry = Function_Entry(id);
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->instanceUse, e.use) << e.name;
    }
}

TEST_F(JSInstanceSelf, FunctionObjectsAndAccessorsOfInstanceBuiltinsRefuseScriptObjects) {
    QFObjectBase* plain = JS_NewObjectRaw();
    CInstance* instance = NewSelf();
    // instance_destroy's function object of the vt object, called with each as this.
    RValue destroy = CallPath("vt.instance_destroy", {}, plain);
    RValue_Release(destroy);
    EXPECT_NE(errors.find("instance_destroy: self is a script object, not an instance"),
              std::string::npos)
        << errors;
    destroy = CallPath("vt.instance_destroy", {}, reinterpret_cast<QFObjectBase*>(instance));
    RValue_Release(destroy);
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(instance->marked);

    // The accessor pair of the built-in variable x, read and written with each as this.
    const BuiltinVariableSpan instanceGroup = BuiltinVariables_InstanceSpan();
    ASSERT_GT(instanceGroup.count, 0);
    const BuiltinVariableDef& x = instanceGroup.defs[0];
    ASSERT_EQ(std::string(x.name), "x");
    // Reported by name once registered.
    if (BuiltinVariable_Find("x") < 0) BuiltinVariable_Add("x", x.getter, x.setter);
    RValue pair = Obj(JS_NewAccessor(x.getter, x.setter));
    RValue read = RValue_Real(-1);
    JS_CallGetter(plain, &read, &pair);
    EXPECT_NE(console.TakeErrors().find("x: self is a script object, not an instance"),
              std::string::npos);
    const RValue five = RValue_Real(5);
    JS_CallSetter(plain, &five, &pair);
    EXPECT_NE(console.TakeErrors().find("x: self is a script object, not an instance"),
              std::string::npos);
    JS_CallSetter(reinterpret_cast<QFObjectBase*>(instance), &five, &pair);
    JS_CallGetter(reinterpret_cast<QFObjectBase*>(instance), &read, &pair);
    EXPECT_EQ(StandardModelTest::Describe(read), "5");
    EXPECT_EQ(console.TakeErrors(), "");
}

// Conversions of an array that holds itself: each stops at the call bound with the
// RangeError (a caller that is no script reports it), or converts without looking inside.
using JSConversionDepth = LoadedModelTest;

TEST_F(JSConversionDepth, AnArrayHoldingItselfThroughEveryConversion) {
    QFObjectBase* array = JS_NewArrayObject(1);
    QFObjectBase* elements = JS_ArrayElements(array);
    ASSERT_NE(elements, nullptr);
    elements->slots[0] = Obj(array);
    const RValue value = Obj(array);
    const char* kBound = "RangeError: Maximum call depth exceeded: calls nested 2048 deep";
    const auto converts = [&](const std::function<void()>& conversion) {
        JS_ResetExceptions();
        thrown.clear();
        errors.clear();
        conversion();
        JS_ResetExceptions();
        errors += console.TakeErrors();
        EXPECT_EQ(VM_TotalDepth, 0);
    };
    struct Case {
        const char* name;
        std::function<void()> conversion;
        const char* outcome; // in the errors, or the result's text
    };
    std::string text;
    const auto keep = [&](RValue result) {
        text = StandardModelTest::Describe(result);
        RValue_Release(result);
    };
    const Case cases[] = {
        {"ToString", [&] { RValue r; JS_ToString(&r, &value); RValue_Release(r); }, kBound},
        {"ToPrimitive for a number",
         [&] { RValue r = RValue_Undefined(); F_JS_ToPrimitive(&r, &value, 0); RValue_Release(r); },
         kBound},
        {"the < comparison",
         [&] {
             RValue r = RValue_Undefined();
             const RValue one = RValue_Real(1);
             JS_CompareLess(&r, &value, &one, true);
             RValue_Release(r);
         },
         kBound},
        {"Array.prototype.join", [&] { keep(CallPath("Array.prototype.join", {}, array)); }, kBound},
        {"Array.prototype.toString", [&] { keep(CallPath("Array.prototype.toString", {}, array)); },
         kBound},
        {"Array.prototype.toLocaleString",
         [&] { keep(CallPath("Array.prototype.toLocaleString", {}, array)); }, kBound},
        {"Array.prototype.sort",
         [&] {
             QFObjectBase* pair = JS_NewArrayObject(2);
             JS_ArrayElements(pair)->slots[0] = Obj(array);
             JS_ArrayElements(pair)->slots[1] = Obj(array);
             keep(CallPath("Array.prototype.sort", {}, pair));
         },
         kBound},
        {"String()", [&] { keep(CallPath("String", {value})); }, kBound},
        {"Number()", [&] { keep(CallPath("Number", {value})); }, kBound},
        {"parseInt", [&] { keep(CallPath("parseInt", {value})); }, kBound},
        {"isNaN", [&] { keep(CallPath("isNaN", {value})); }, kBound},
        {"Object.prototype.toString", [&] { keep(CallPath("Object.prototype.toString", {}, array)); },
         nullptr},
        {"JSON.stringify", [&] { keep(CallPath("JSON.stringify", {value})); }, nullptr},
        {"the printed form",
         [&] { MemoryManager::Free(Value_ToNewText(&value)); }, nullptr},
    };
    for (const Case& c : cases) {
        text.clear();
        converts(c.conversion);
        const std::string seen = thrown + errors;
        if (c.outcome != nullptr)
            EXPECT_NE(seen.find(c.outcome), std::string::npos) << c.name << ": " << seen;
        else
            EXPECT_EQ(seen, "") << c.name;
    }
}

TEST_F(JSConversionDepth, ForInOverAPrototypeChainAHundredThousandLong) {
    // Each object of the chain is its own prototype's child, with a property of its own at
    // every thousandth level; the walk takes them one after another, with no nested calls.
    constexpr int kLevels = 100000;
    QFObjectBase* object = JS_NewObjectRaw();
    const RValue one = RValue_Real(1);
    int named = 0;
    for (int level = 0; level < kLevels; ++level) {
        // Its own [[Extensible]] and routine first: looked up along a chain that long, each
        // would take a walk of the whole chain.
        QFObjectBase* child = QFObjectBase_Alloc(0);
        child->AddBool("[[Extensible]]", true, 0);
        child->AddPointer("[[GetOwnProperty]]",
                          reinterpret_cast<void*>(JS_DefaultGetOwnProperty), 0);
        child->AddObject("[[Prototype]]", object, 0);
        if (level % 1000 == 0) {
            child->AddValue(("p" + std::to_string(level)).c_str(), &one, JS_ATTRIBUTES_ASSIGNED);
            ++named;
        }
        object = child;
    }
    Global_Object->AddObject("chain", object, 0);
    PropertyIterator it;
    PropertyIterator_Init(&it, object, JS_ENUMERABLE);
    it.walkPrototypes = true;
    int seen = 0;
    RValue name;
    while (PropertyIterator_Next(&it, &name)) {
        ++seen;
        RValue_Release(name);
    }
    EXPECT_EQ(seen, named);
    Global_Object->AddNull("chain", 0);
}

// The for-in hooks take only the iterators they made and have not freed: a kept copy of one
// freed is the stack-imbalance error, never a walk of freed memory or a second free; the
// object a live iterator walks stays while the iterator lives, and the end of the game frees
// the iterators code never freed.
TEST_F(JSConversionDepth, ForInIteratorsAreTheRunnersOwn) {
    QFObjectBase* walked = JS_NewObjectRaw();
    const RValue one = RValue_Real(1);
    walked->AddValue("only", &one, JS_ATTRIBUTES_ASSIGNED);
    RValue subject = Obj(walked);
    RValue iterator = RValue_Undefined();
    JS_Hook_ForInIterator(iterator, nullptr, nullptr, 1, &subject);
    ASSERT_EQ(iterator.Kind(), VALUE_ITERATOR);
    // Nothing but the iterator holds the object: the collector keeps it.
    EXPECT_FALSE(Object_CollectGarbage(walked));
    const RValue kept = iterator;
    RValue name = RValue_Undefined();
    JS_Hook_ForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
    EXPECT_EQ(Text(name), "only");
    RValue_Release(name);
    JS_Hook_ForInIteratorDelete(iterator, nullptr, nullptr, 1, &iterator);
    EXPECT_EQ(console.TakeErrors(), "");
    EXPECT_TRUE(Object_CollectGarbage(walked));
    for (auto hook : {JS_Hook_ForInIteratorGetNext, JS_Hook_ForInIteratorDelete}) {
        RValue copy = kept;
        RValue out = RValue_Undefined();
        hook(out, nullptr, nullptr, 1, &copy);
        EXPECT_NE(console.TakeErrors().find("For-in loop stack inbalance"), std::string::npos);
    }
    // One never freed goes with the game (JS_ForgetStandardObjects, at the fixture's end).
    RValue lost = RValue_Undefined();
    JS_Hook_ForInIterator(lost, nullptr, nullptr, 1, &subject);
    EXPECT_EQ(lost.Kind(), VALUE_ITERATOR);
}

// The printed form of an object once stamped it with the collector's mark, so that the next
// collections took it as marked already and freed it while a global held it.
TEST_F(JSConversionDepth, ThePrintedFormLeavesTheCollectorsMarksAlone) {
    QFObjectBase* kept = JS_NewObjectRaw();
    Global_Object->AddObject("kept", kept, 0);
    const RValue value = Obj(kept);
    for (int i = 0; i < 100; ++i)
        MemoryManager::Free(Value_ToNewText(&value));
    EXPECT_FALSE(Object_CollectGarbage(kept));
    Global_Object->AddNull("kept", 0);
    EXPECT_TRUE(Object_CollectGarbage(kept));
}

// An array's element store is never an instance's slots, which live in the instance's block
// and could not grow: a store there is no store, and the element goes to a property.
TEST_F(JSConversionDepth, AnInstanceInAnArraysStoreSlotIsNoStore) {
    QFObjectBase* array = JS_NewArrayObject(1);
    CInstance* instance = NewSelf();
    array->slots[1] = Obj(reinterpret_cast<QFObjectBase*>(instance));
    EXPECT_EQ(JS_ArrayElements(array), nullptr);
    const RValue array_ = Obj(array);
    const RValue key = RValue_Real(100000);
    const RValue one = RValue_Real(1);
    JS_ArraySetElement(&array_, &key, &one);
    EXPECT_EQ(reinterpret_cast<QFObjectBase*>(instance)->slotCount,
              QFObjectBase_InstanceSlotCount());
    ASSERT_NE(array->properties->FindByValue(&key), nullptr);
    EXPECT_EQ(StandardModelTest::Describe(array->properties->FindByValue(&key)->value), "1");
}

} // namespace
