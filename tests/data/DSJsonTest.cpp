/*
 * Turns maps into JSON text and back through Encode and Decode, which call the two JSON routines
 * directly, and checks the exact layout and the containers that decoding creates. Nested lists and
 * maps are stored as plain number handles, and a flag on the stored value tells them from ordinary
 * numbers. Lists and maps count their handles separately, and several tests use literal handles,
 * so the order of the create calls matters.
 */
#include "DSTest.h"

#include "Base/Common.h"
#include "Support/Support_DSJson.h"

#include <cmath>

namespace {

using DSJson = DSTest;

std::string Encode(int map) {
    // Wraps the handle as a script value, the form in which the routine expects its argument.
    V map_ = map;
    RValue result = RValue_Undefined();
    RValue args[1] = {map_.v};
    F_JsonEncode(result, nullptr, nullptr, 1, args);
    V out = V::Raw(result);
    return out.Text();
}

int Decode(const V& text) {
    RValue result = RValue_Undefined();
    RValue args[1] = {text.v};
    F_JsonDecode(result, nullptr, nullptr, 1, args);
    // The result is the handle of the new map, or -1 when the text can't be parsed.
    return static_cast<int>(result.val);
}

TEST_F(DSJson, EncodesMapsInTheEncodersLayout) {
    // The handle the table gives, whatever maps other code of this process made before.
    const int map = static_cast<int>(Call("ds_map_create").Real());
    EXPECT_EQ(Encode(map), "{ }");
    Call("ds_map_add", {map, "a", 1});
    EXPECT_EQ(Encode(map), "{ \"a\": 1.000000 }");
    Call("ds_map_add", {map, "neg", -0.5});
    std::string two = Encode(map);
    // Both orders are accepted, because this test doesn't depend on the order in which the map
    // lists its keys.
    EXPECT_TRUE(two == "{ \"a\": 1.000000, \"neg\": -0.500000 }" ||
                two == "{ \"neg\": -0.500000, \"a\": 1.000000 }")
        << two;
    // No map has this handle, and the answer is an empty text, not "{ }".
    EXPECT_EQ(Encode(map + 5), "");
}

TEST_F(DSJson, EncodesNestedListsAndMaps) {
    Call("ds_map_create");  // 0
    Call("ds_list_create"); // 0
    Call("ds_list_add", {0, 1, 2, "x"});
    // Both zeros are valid at once: the first is map 0 and the last is list 0.
    Call("ds_map_add_list", {0, "b", 0});
    EXPECT_EQ(Encode(0), "{ \"b\": [ 1.000000, 2.000000, \"x\" ] }");
    Call("ds_list_create"); // 1: empty
    Call("ds_map_create");  // 1: empty
    Call("ds_map_create");  // 2
    Call("ds_map_add_list", {2, "e", 1});
    EXPECT_EQ(Encode(2), "{ \"e\": [ ] }");
    Call("ds_map_create"); // 3
    Call("ds_map_add_map", {3, "m", 1});
    EXPECT_EQ(Encode(3), "{ \"m\": { } }");
}

TEST_F(DSJson, RealKeysBecomeTruncatedNamesAndALaterDuplicateTakesTheLastPlace) {
    Call("ds_map_create", {1});
    // Real keys lose their fraction towards zero, so 2.7 becomes "2" and -2.7 becomes "-2". The
    // string key "2" then collides with the first one: the earlier member is dropped and the later
    // one written in its own place, after "-2".
    Call("ds_map_add", {0, 2.7, "first"});
    Call("ds_map_add", {0, -2.7, "neg"});
    Call("ds_map_add", {0, "2", "later"});
    EXPECT_EQ(Encode(0), "{ \"-2\": \"neg\", \"2\": \"later\" }");
}

TEST_F(DSJson, ValuesJsonCannotCarryBecomeNull) {
    Call("ds_map_create", {1});
    Call("ds_map_add", {0, "i", V::Int32(3)});
    Call("ds_map_add", {0, "l", V::Int64(4)});
    Call("ds_map_add", {0, "b", V::Bool(true)});
    Call("ds_map_add", {0, "u", V()});
    Call("ds_map_add", {0, "r", 0.1234567});
    std::string text = Encode(0);
    // Integers and booleans become null, but an undefined value becomes an empty object. Reals are
    // written with six decimals, so 0.1234567 is rounded to 0.123457.
    EXPECT_EQ(text, "{ \"i\": null, \"l\": null, \"b\": null, \"u\": { }, \"r\": 0.123457 }");
    int back = Decode(text.c_str());
    // Members that are null are left out when decoding, so only "u" and "r" remain of five.
    EXPECT_TRUE(Call("ds_map_size", {back}).IsReal(2));
    EXPECT_TRUE(Call("ds_map_find_value", {back, "r"}).IsReal(0.123457));
    V u = Call("ds_map_find_value", {back, "u"});
    EXPECT_TRUE(Call("ds_exists", {u, DS_TYPE_MAP}).IsReal(1));
    V key("u");
    // Reads the stored value itself, since the flag marking the number as a map handle is what
    // lets "u" be encoded as a map again.
    EXPECT_NE(DS_GetMap(back)->Find(&key.v)->value.kind & VALUE_FLAG_DSMAP, 0u);
}

TEST_F(DSJson, NonFiniteRealsAreWrittenAsNullSoTheTextStaysReadable) {
    Call("ds_map_create", {1});
    Call("ds_map_add", {0, "nan", -std::nan("")});
    Call("ds_map_add", {0, "inf", HUGE_VAL});
    Call("ds_map_add", {0, "ok", 2});
    std::string text = Encode(0);
    // JSON has no notation for NaN or infinity. Printing them as words would make the whole text
    // unreadable, including the valid member "ok".
    EXPECT_EQ(text, "{ \"nan\": null, \"inf\": null, \"ok\": 2.000000 }");
    int back = Decode(text.c_str());
    EXPECT_TRUE(Call("ds_map_find_value", {back, "ok"}).IsReal(2));
}

TEST_F(DSJson, EscapesControlCharacters) {
    Call("ds_map_create");
    Call("ds_map_add", {0, "s", "\t\x01/\"\\\b\n\r\x1f\x7f"});
    EXPECT_EQ(Encode(0), "{ \"s\": \"\\t\\u0001\\/\\\"\\\\\\b\\n\\r\\u001f\x7f\" }");
}

TEST_F(DSJson, DecodingGivesNestedContainersTheirHandlesFirst) {
    int map = Decode("{ \"b\": [ 1.000000, 2.000000, \"x\" ] }");
    EXPECT_EQ(map, 0);
    V list = Call("ds_map_find_value", {map, "b"});
    EXPECT_TRUE(list.IsReal(0));
    V key("b");
    // The flag is what makes the encoding below write a list; the bare handle 0 would look like a
    // number.
    EXPECT_NE(DS_GetMap(map)->Find(&key.v)->value.kind & VALUE_FLAG_DSLIST, 0u);
    EXPECT_TRUE(Call("ds_list_find_value", {0, 2}).IsText("x"));
    EXPECT_EQ(Encode(map), "{ \"b\": [ 1.000000, 2.000000, \"x\" ] }");
}

TEST_F(DSJson, TextsThatAreNotOneObjectBecomeTheDefaultMember) {
    int arrayMap = Decode("[1,2]");
    V list = Call("ds_map_find_value", {arrayMap, "default"});
    EXPECT_TRUE(Call("ds_list_size", {list}).IsReal(2));
    EXPECT_TRUE(Call("ds_list_find_value", {list, 1}).IsReal(2));
    // Text that isn't JSON is kept whole as a string, and so is an empty text.
    EXPECT_TRUE(Call("ds_map_find_value", {Decode("hello"), "default"}).IsText("hello"));
    EXPECT_TRUE(Call("ds_map_find_value", {Decode(""), "default"}).IsText(""));
    // A number argument is first turned into text with two decimals.
    EXPECT_TRUE(Call("ds_map_find_value", {Decode(3), "default"}).IsText("3.00"));
    int nullOnly = Decode("  { \"n\": null }\n");
    // A null member is dropped from a map. In the list below null becomes 0 and keeps its place,
    // so the items after it don't shift.
    EXPECT_TRUE(Call("ds_map_size", {nullOnly}).IsReal(0));
    int inList = Decode("{ \"l\": [ null, true, false, 7 ] }");
    V l = Call("ds_map_find_value", {inList, "l"});
    EXPECT_TRUE(Call("ds_list_find_value", {l, 0}).IsReal(0));
    EXPECT_TRUE(Call("ds_list_find_value", {l, 1}).IsReal(1));
    EXPECT_TRUE(Call("ds_list_find_value", {l, 2}).IsReal(0));
    EXPECT_TRUE(Call("ds_list_find_value", {l, 3}).IsReal(7));
}

TEST_F(DSJson, MalformedTextGivesMinusOne) {
    EXPECT_EQ(Decode("\""), -1);
    EXPECT_EQ(Decode("{ \"a\": }"), -1);
    // Neither failed attempt may leave a map behind under handle 0.
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(0));
}

TEST_F(DSJson, AMapInsideItselfEncodesAsNull) {
    Call("ds_map_create");
    // The map contains itself, so following the handle would never end. The inner occurrence is
    // written as null.
    Call("ds_map_add_map", {0, "self", 0});
    EXPECT_EQ(Encode(0), "{ \"self\": null }");
}

TEST_F(DSJson, EncodeMapTextFillsAHolderOnlyForAMap) {
    Call("ds_map_create");
    // The holder owns heap text, which this test frees at the end.
    char* holder = String_Duplicate("old");
    // No map has handle 4, so the old text must stay untouched.
    JSON_EncodeMapText(4, &holder, "ds_map_secure_save");
    EXPECT_STREQ(holder, "old");
    JSON_EncodeMapText(0, &holder, "ds_map_secure_save");
    EXPECT_STREQ(holder, "{ }");
    MemoryManager::Free(holder);
}

} // namespace
