// The light built-ins: the light table, what the device receives, and the index check.
#include "RenderFixture.h"

#include "Code/Code_Function.h"

namespace {

// Red is in the low byte of a colour, so 0x0000FF is pure red.
constexpr double kWhite = 0xFFFFFF, kLightRed = 0x0000FF;

class LightTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Empties the function table so that the light functions get indexes from 0, which the
        // registration test relies on.
        Function_FreeAll();
        InitLightFunctions();
        StartUp();
    }
    void TearDown() override {
        RValue_Release(result);
        Function_FreeAll();
        RenderTest::TearDown();
    }
    // Finds the built-in by name and calls it through its index. The returned reference is to the
    // shared `result`, which the next Call releases and overwrites, so it has to be read before
    // that.
    RValue& Call(const char* name, std::initializer_list<double> reals) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue> values;
        for (double r : reals)
            values.push_back(RValue_Real(r));
        // Addresses are taken once `values` is complete; taking them while it grows would leave
        // pointers to moved elements.
        std::vector<RValue*> pointers;
        for (RValue& v : values)
            pointers.push_back(&v);
        RValue_Release(result);
        Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(values.size()), index,
                            pointers.data());
        return result;
    }
    static void ExpectRow(const float* row, std::initializer_list<float> expected) {
        int i = 0;
        for (float e : expected)
            EXPECT_FLOAT_EQ(row[i++], e) << i - 1;
    }
    RValue result = RValue_Undefined();
};

TEST_F(LightTest, RegisteredInOrderWithTheirCounts) {
    const char* names[] = {"d3d_light_define_ambient", "d3d_light_define_direction",
                           "d3d_light_define_point", "d3d_light_enable"};
    const int counts[] = {1, 5, 6, 2};
    ASSERT_EQ(Function_Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = -5;
        bool flag = true;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(argCount, counts[i]);
    }
}

TEST_F(LightTest, ADirectionalLightStoresItsNegatedUnitDirection) {
    // (0, 0, 2) is scaled to length 1 and negated, giving (0, 0, -1) with 1 in the fourth place.
    // The device still receives the direction as (0, 0, 1).
    EXPECT_EQ(Call("d3d_light_define_direction", {0, 0, 0, 2, kWhite}).val, -1);
    ExpectRow(Light_Table.direction[0], {0, 0, -1, 1});
    ExpectRow(Light_Table.positionRange[0], {0, 0, 0, 0});
    ExpectRow(Light_Table.colour[0], {1, 1, 1, 1});
    EXPECT_EQ(Light_Table.enabled[0], 0.0f); // defining does not enable
    EXPECT_EQ(Log().back(), "Light 0 3 diffuse 1 1 1 0 position 0 0 0 direction 0 0 1 range 0 "
                            "attenuation 0 0 0");
    // (3, -4, 0) has length 5, so its unit form (0.6, -0.8, 0) is stored as (-0.6, 0.8, 0). Colour
    // 0x804020 splits from the low byte up: red 0x20, green 0x40, blue 0x80.
    Call("d3d_light_define_direction", {3, 3, -4, 0, 0x804020});
    ExpectRow(Light_Table.direction[3], {-0.6f, 0.8f, 0, 1});
    ExpectRow(Light_Table.colour[3], {0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f, 1});
    // A direction of length 0 is no direction at all.
    Call("d3d_light_define_direction", {4, 0, 0, 0, kWhite});
    ExpectRow(Light_Table.direction[4], {0, 0, 0, 1});
}

TEST_F(LightTest, APointLightStoresPositionRangeAndAttenuation) {
    // Range 0 gives no falloff, so the attenuation is 1 0 0; the range of 200 below gives a linear
    // term of 1 / 200 = 0.005. The range is kept as the fourth float beside the position, and the
    // direction row is zeros.
    Call("d3d_light_define_point", {1, 10, 20, 30, 0, kLightRed});
    ExpectRow(Light_Table.positionRange[1], {10, 20, 30, 0});
    ExpectRow(Light_Table.direction[1], {0, 0, 0, 0});
    ExpectRow(Light_Table.colour[1], {1, 0, 0, 1});
    EXPECT_EQ(Log().back(), "Light 1 1 diffuse 1 0 0 0 position 10 20 30 direction 0 0 0 range 0 "
                            "attenuation 1 0 0");
    Call("d3d_light_define_point", {1, 1, 2, 3, 200, kLightRed});
    EXPECT_EQ(Log().back(), "Light 1 1 diffuse 1 0 0 0 position 1 2 3 direction 0 0 0 range 200 "
                            "attenuation 1 0.005 0");
    ExpectRow(Light_Table.positionRange[1], {1, 2, 3, 200});
}

TEST_F(LightTest, EnablingAndIndexesOutOfRange) {
    Call("d3d_light_define_point", {7, 1, 2, 3, 50, kLightRed});
    EXPECT_EQ(Call("d3d_light_enable", {7.9, 1}).val, -1);
    EXPECT_EQ(Light_Table.enabled[7], 1.0f);
    EXPECT_EQ(Log().back(), "LightEnable 7 1");
    // 0.49 counts as false, so the light goes off.
    Call("d3d_light_enable", {7, 0.49});
    EXPECT_EQ(Light_Table.enabled[7], 0.0f);
    EXPECT_EQ(LastError(), "");

    const LightTable before = Light_Table;
    // One above the range, one below, and 4294967299, which is 2^32 + 3: cut to 32 bits it would
    // pass as index 3.
    for (double index : {8.0, -1.0, 4294967299.0}) {
        ClearErrors();
        size_t from = Log().size();
        Call("d3d_light_enable", {index, 1});
        Call("d3d_light_define_direction", {index, 1, 0, 0, kWhite});
        Call("d3d_light_define_point", {index, 0, 0, 0, 1, kWhite});
        EXPECT_NE(LastError().find("\nLight index out of range - must be between 0 and 7 "
                                   "(inclusive)\n"),
                  std::string::npos)
            << index;
        EXPECT_FALSE(Error_Abort);
        EXPECT_EQ(Since(from).size(), 0u);
    }
    // Compares the whole table by bytes, so a stray write to another light or to the ambient
    // colour would show too.
    EXPECT_EQ(std::memcmp(&before, &Light_Table, sizeof before), 0);
    ClearErrors();
    Call("d3d_light_enable", {-0.5, 1}); // truncates to 0
    EXPECT_EQ(Light_Table.enabled[0], 1.0f);
}

TEST_F(LightTest, AmbientGoesToTheDeviceWithRedAndBlueExchanged) {
    EXPECT_EQ(Light_Table.ambient, 0xFFFFFFFFu);
    RValue& r = Call("d3d_light_define_ambient", {kLightRed});
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    // The table keeps the colour as passed, and the exchange is made on the way to the device:
    // 0x0000FF goes out as 0x00FF0000.
    EXPECT_EQ(Light_Table.ambient, 0x0000FFu);
    EXPECT_EQ(Log().back(), "RenderState Ambient 0x00FF0000");
    EXPECT_EQ(Log()[Log().size() - 2], "Material diffuse 1 1 1 1 ambient 1 1 1 1 specular 1 1 1 1 "
                                       "emissive 0 0 0 0 power 1");
    // The top byte goes through unchanged while 0x12 and 0x56 trade places.
    Call("d3d_light_define_ambient", {static_cast<double>(0x80123456)});
    EXPECT_EQ(Log().back(), "RenderState Ambient 0x80563412");

    // Only a real is taken; anything else is ignored without a report.
    size_t from = Log().size();
    // Call passes reals, so the string argument is handed over directly here.
    int index = -1;
    ASSERT_TRUE(Function_Find("d3d_light_define_ambient", &index));
    RValue text = RValue_Undefined();
    String_MakeValue(&text, "255");
    RValue* args[] = {&text};
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, index, args);
    RValue_Release(text);
    EXPECT_EQ(Since(from).size(), 0u);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Light_Table.ambient, 0x80123456u);
}

TEST_F(LightTest, ShaderColoursCountOnlyEnabledLights) {
    Call("d3d_light_define_point", {0, 0, 0, 0, 10, kLightRed});
    Call("d3d_light_define_direction", {1, 0, 1, 0, kWhite});
    // Light 0 is defined but not enabled and must give four zeros in spite of its red; light 1
    // gives its white.
    Call("d3d_light_enable", {1, 1});
    float colours[kLightCount][4];
    Light_ShaderColours(colours);
    ExpectRow(colours[0], {0, 0, 0, 0});
    ExpectRow(colours[1], {1, 1, 1, 1});
}

} // namespace
