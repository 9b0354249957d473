// Script objects and texts nested a million deep: the collector's walk over a chain of a
// million objects and through arrays a million deep and in cycles, the printed form, JSON.stringify of the chain and of arrays as deep, and
// JSON.parse of a text as deep. Each completes or ends with its error; none runs the thread
// out of stack.
#include "FamilyFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Variable.h"
#include "Function/Function_Math.h"
#include "Javascript/JS_Iterator.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using JSDeepNesting = FamilyModelTest;

constexpr int kLevels = 1000000;

// A chain of `levels` plain objects, each holding the one made before it in its one slot;
// in order of making. (Slots, not named properties: a million objects with property lists
// would take gigabytes under the sanitizers; the collector walks both alike.)
std::vector<QFObjectBase*> DeepChain(int levels) {
    std::vector<QFObjectBase*> chain;
    for (int level = 0; level < levels; ++level) {
        QFObjectBase* object = QFObjectBase_Alloc(1);
        if (!chain.empty()) object->slots[0] = Obj(chain.back());
        chain.push_back(object);
    }
    return chain;
}

TEST_F(JSDeepNesting, AChainOfAMillionObjects) {
    const std::vector<QFObjectBase*> chain = DeepChain(kLevels);
    QFObjectBase* top = JS_NewObjectRaw();
    top->AddObject("next", chain.back(), 7);
    // Held by a global, the chain's far end is reached by the collector's walk; let go, not.
    Global_Object->AddObject("deepChain", top, 7);
    EXPECT_FALSE(Object_CollectGarbage(chain.front()));

    // The printed form and JSON.stringify complete (a nested object's text is null).
    RValue value = Obj(top);
    char* text = Value_ToNewText(&value);
    MemoryManager::Free(text);
    RValue result = RValue_Undefined();
    JS_JSON_stringify(result, nullptr, nullptr, 1, &value);
    EXPECT_EQ(Text(result), "{ \"next\": null }");
    RValue_Release(result);
    EXPECT_EQ(console.TakeErrors(), "");

    Global_Object->AddNull("deepChain", 7);
    EXPECT_TRUE(Object_CollectGarbage(chain.front()));
    for (QFObjectBase* object : chain)
        QFObjectBase_Free(object);
    QFObjectBase_Free(top);
}

// What arrays hold is marked through them, a million arrays deep and around cycles (an array
// that holds itself, an object holding an array that holds the object), without nested calls.
TEST_F(JSDeepNesting, ArraysAMillionDeepAndInCyclesAreMarkedThrough) {
    QFObjectBase* bottom = QFObjectBase_Alloc(1);
    RValue deep = Obj(bottom);
    for (int level = 0; level < kLevels; ++level) {
        RValue up = RValue_Undefined();
        Array_WriteElement(&up, &deep, 0);
        RValue_Release(deep);
        deep = up;
    }
    Global_Object->AddValue("deepArrays", &deep, 7);
    RValue_Release(deep);

    QFObjectBase* inCycle = QFObjectBase_Alloc(1);
    RValue cycle = RValue_Undefined();
    const RValue held = Obj(inCycle);
    Array_WriteElement(&cycle, &held, 1);
    Array_WriteElement(&cycle, &cycle, 0); // element 0 holds the array itself
    ASSERT_EQ(cycle.pRefArray->rows[0].items[0].pRefArray, cycle.pRefArray);
    Global_Object->AddValue("cycle", &cycle, 7);

    QFObjectBase* around = QFObjectBase_Alloc(1);
    const RValue aroundValue = Obj(around);
    Array_WriteElement(&around->slots[0], &aroundValue, 0);
    Global_Object->AddObject("around", around, 7);

    EXPECT_FALSE(Object_CollectGarbage(bottom));
    EXPECT_FALSE(Object_CollectGarbage(inCycle));
    EXPECT_FALSE(Object_CollectGarbage(around));

    Global_Object->AddNull("deepArrays", 7);
    Global_Object->AddNull("cycle", 7);
    Global_Object->AddNull("around", 7);
    EXPECT_TRUE(Object_CollectGarbage(bottom));
    EXPECT_TRUE(Object_CollectGarbage(inCycle));
    EXPECT_TRUE(Object_CollectGarbage(around));
    // The cycles go by hand: a reference count never lets go of an array that holds itself.
    const RValue none = RValue_Real(0);
    Array_WriteElement(&cycle, &none, 0);
    RValue_Release(cycle);
    RValue_Release(around->slots[0]);
    for (QFObjectBase* object : {bottom, inCycle, around})
        QFObjectBase_Free(object);
}

TEST_F(JSDeepNesting, JsonStringifyOfArraysAMillionDeepEndsWithItsError) {
    RValue deep = RValue_Real(1);
    for (int level = 0; level < kLevels; ++level) {
        RValue up = RValue_Undefined();
        Array_WriteElement(&up, &deep, 0);
        RValue_Release(deep);
        deep = up;
    }
    RValue result = RValue_Undefined();
    JS_JSON_stringify(result, nullptr, nullptr, 1, &deep);
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    const std::string errors = console.TakeErrors();
    EXPECT_NE(errors.find("JSON.stringify: the data is nested more than 1000 containers deep"),
              std::string::npos)
        << errors;
    RValue_Release(result);
    RValue_Release(deep); // a million arrays freed one after another
}

TEST_F(JSDeepNesting, JsonParseOfTextsAMillionDeepThrows) {
    QFObjectBase* json = GlobalObject("JSON");
    ASSERT_NE(json, nullptr);
    std::string objects;
    for (int level = 0; level < kLevels; ++level)
        objects += "{\"a\":";
    objects += "1" + std::string(kLevels, '}');
    const std::string arrays = std::string(kLevels, '[') + std::string(kLevels, ']');
    // json-c reads no text nested past 32 levels: it stops there.
    for (const std::string* text : {&std::as_const(objects), &arrays})
        EXPECT_EQ(Call(Obj(json), "parse", {Str(text->c_str())}).rfind(
                      "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos ",
                      0),
                  0u);
}

} // namespace
