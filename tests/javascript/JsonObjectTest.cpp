// Plain script objects made from parsed JSON objects.
#include "LoadedModel.h"

#include "Javascript/JS_Resource.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

namespace {

// Turns JSON text into a script object and checks what each kind of JSON value becomes. The text
// is parsed by json-c, JS_ObjectFromJSON builds the value from the tree, and the tests read its
// properties back by name. The helper gives up its reference to the tree before returning, so
// those reads come after the conversion is over.
class JSJsonObject : public LoadedModelTest {
  protected:
    RValue FromText(const char* text) {
        json_object* json = json_tokener_parse(text);
        EXPECT_NE(json, nullptr) << text;
        RValue made = RValue_Undefined();
        JS_ObjectFromJSON(json, &made);
        json_object_put(json);
        return made;
    }
};

TEST_F(JSJsonObject, ScalarsNestedObjectsArraysAndNulls) {
    RValue made =
        FromText(R"({"a": 1, "b": {"c": "x", "deep": {"list": [1, 2]}}, "t": true, "f": false,)"
                 R"( "n": null, "list": [], "half": 0.5, "s": "text"})");
    // Ends the test on any other kind, since pObj is read next and is meaningful only for an
    // object.
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    QFObjectBase* o = made.pObj;
    struct Case {
        const char* name;
        const char* value;
        uint32_t kind;
    };
    // Booleans become the reals 1 and 0, and an array becomes the real 0 whatever it holds: []
    // here and [1, 2] under "deep" both give 0, so the number is not a length.
    const Case cases[] = {
        {"a", "1", VALUE_REAL},          {"t", "1", VALUE_REAL},        {"f", "0", VALUE_REAL},
        {"list", "0", VALUE_REAL},       {"half", "0.5", VALUE_REAL},   {"s", "text", VALUE_STRING},
        {"b", "<object>", VALUE_OBJECT}, {"n", "<unset>", VALUE_UNSET},
    };
    for (const Case& c : cases) {
        RValue v = GetValue(o, c.name);
        EXPECT_EQ(v.Kind(), c.kind) << c.name;
        EXPECT_EQ(StandardModelTest::Describe(v), c.value) << c.name;
        // A null member reads as unset, so it has no attributes to compare.
        if (c.kind != VALUE_UNSET) {
            EXPECT_EQ(Attributes(o, c.name), 7) << c.name;
        }
        RValue_Release(v);
    }
    // Nested objects are plain objects of their own, at any depth; arrays there are 0 too.
    RValue bv = GetValue(o, "b");
    EXPECT_EQ(Read(bv.pObj, "c"), "x");
    EXPECT_EQ(Read(bv.pObj, "[[Class]]"), "Object");
    RValue deep = GetValue(bv.pObj, "deep");
    ASSERT_EQ(deep.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Read(deep.pObj, "list"), "0");
}

TEST_F(JSJsonObject, AnEmptyObjectGivesAnObjectWithNoProperties) {
    RValue made = FromText("{}");
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    // Object.keys lists own enumerable names, so a length of 0 still allows internal properties
    // such as [[Class]].
    RValue keys = CallPath("Object.keys", {made});
    EXPECT_EQ(Read(keys.pObj, "length"), "0");
}

} // namespace
