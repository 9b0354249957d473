// Colour values: the helpers that build, split, convert and mix game colours, and the
// colour built-ins over them.
#include "BuiltinCall.h"

#include "Function/Function_Draw.h"
#include "Graphics/Graphics_Colour.h"

#include <cmath>

namespace {

// The parts are combined by arithmetic, red + green * 256 + blue * 65536, so one that is out of
// range spills into its neighbours: red 256 gives the same value as green 1.
TEST(ColourTest, RgbPartsAreNotMasked) {
    EXPECT_EQ(Colour_MakeRGB(255, 128, 0), 33023);
    EXPECT_EQ(Colour_MakeRGB(256, 0, 0), 256);
    EXPECT_EQ(Colour_MakeRGB(0, 0, 255), 0xFF0000);
    EXPECT_EQ(Colour_MakeRGB(0, 0, 256), 0x1000000);
    EXPECT_EQ(Colour_MakeRGB(-1, 0, 0), -1);
    EXPECT_EQ(Colour_MakeRGB(0, 0, 0x8000), INT32_MIN) << "wraps in 32 bits";
    // Colour_FromBytes does cut each part to its low 8 bits: 257 becomes 01, -1 becomes FF and
    // 0x1234 becomes 34.
    EXPECT_EQ(Colour_FromBytes(256 + 1, -1, 0x1234), 0x34FF01);
}

// Each channel is a * (1 - t) + b * t, and a t outside 0 to 1 extrapolates: 0x10 and 0x20 at t = 2
// give 0x40 - 0x10 = 0x30. The pair 1.5 and 2.5 pins the rounding, since rounding halves up would
// turn 2.5 into 3.
TEST(ColourTest, MergeRoundsHalvesToEvenAndDoesNotClamp) {
    const struct {
        uint32_t c1, c2;
        float t;
        uint32_t merged;
    } cases[] = {
        {0, 0xFFFFFF, 0.5f, 0x808080},        // 127.5 -> 128 on every channel
        {0x010101, 0x020202, 0.5f, 0x020202}, // 1.5 -> 2
        {0x030303, 0x020202, 0.5f, 0x020202}, // 2.5 -> 2
        {0x0000FF, 0xFF0000, 0.0f, 0x0000FF},
        {0x0000FF, 0xFF0000, 1.0f, 0xFF0000},
        {0x000010, 0x000020, 2.0f, 0x000030},     // 2b - a
        {0x0000FF, 0x000000, 2.0f, 0x000001},     // -255 kept to 8 bits
        {0x000080, 0x000040, -1.0f, 0x0000C0},    // 2a - b
        {0xFF00FF00, 0x00000000, 0.0f, 0x00FF00}, // the top byte of an input is not read
    };
    for (const auto& c : cases)
        EXPECT_EQ(Colour_Merge(c.c1, c.c2, c.t), c.merged)
            << std::hex << c.c1 << " " << c.c2 << " " << c.t;
    // NaN mixes to 0.
    EXPECT_EQ(Colour_Merge(0xFFFFFF, 0xFFFFFF, NAN), 0u);
}

TEST(ColourTest, MergeRoundsOneMinusTToSinglePrecisionBlendDoesNot) {
    // 250 * (1 - 0.002) is 249.5000064 with 1 - t in single precision, 249.49999998 in
    // double precision.
    EXPECT_EQ(Colour_Merge(250, 0, 0.002f), 250u);
    // Blend stays just under the half and rounds down where Merge rounds up, so changing the
    // precision of 1 - t in either one shifts this result by 1.
    EXPECT_EQ(Colour_Blend(250, 0, 0.002f), 249u);
    EXPECT_EQ(Colour_Blend(0, 0xFFFFFF, 0.5f), 0x808080u);
    EXPECT_EQ(Colour_Blend(0x000010, 0x000020, 2.0f), 0x000030u);
}

// A full turn of hue is scaled to 255, so 120 degrees is 85 and 240 is 170. Unlike in the merge,
// halves go up: 60 degrees is 42.5 and gives 43, 300 degrees is 212.5 and gives 213. Greys and
// black have hue and saturation 0.
TEST(ColourTest, HsvOfColours) {
    const struct {
        uint32_t colour;
        uint8_t h, s, v;
    } cases[] = {
        {0x0000FF, 0, 255, 255},   // red
        {0x00FF00, 85, 255, 255},  // green
        {0xFF0000, 170, 255, 255}, // blue
        {0xFF00FF, 213, 255, 255}, // magenta: 300 degrees
        {0x808080, 0, 0, 128},     // grey
        {0, 0, 0, 0},
        {0xFFFFFF, 0, 0, 255},
        {0x00FFFF, 43, 255, 255},  // yellow: red wins the tie for the maximum
        {0x7F00FF, 234, 255, 255}, // red above blue: the hue wraps below 0 to 330
        {0x000080, 0, 255, 128},
    };
    for (const auto& c : cases) {
        HSVTriple hsv = Colour_ToHSV(c.colour);
        EXPECT_EQ(hsv.hue, c.h) << std::hex << c.colour;
        EXPECT_EQ(hsv.saturation, c.s) << std::hex << c.colour;
        EXPECT_EQ(hsv.value, c.v) << std::hex << c.colour;
    }
    // The byte form keeps blue, green, red in bytes 0, 1, 2.
    HSVTriple green = Colour_BytesToHSV(ByteTriple{{0, 255, 0}});
    EXPECT_EQ(green.hue, 85);
}

TEST(ColourTest, ColoursOfHsv) {
    const struct {
        uint8_t h, s, v;
        uint32_t colour;
    } cases[] = {
        {0, 255, 255, 0x0000FF},   {255, 255, 255, 0x0000FF}, // a full turn is red again
        {85, 255, 255, 0x00FF00},  {170, 255, 255, 0xFF0000}, {44, 255, 255, 0x00FFF6},
        {0, 0, 128, 0x808080},     {200, 0, 255, 0xFFFFFF},   {0, 255, 0, 0},
        {128, 255, 255, 0xFFFC00}, {213, 255, 255, 0xFC00FF}, {234, 255, 255, 0x7E00FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Colour_FromHSV(HSVTriple{c.h, c.s, c.v}), c.colour)
            << int{c.h} << " " << int{c.s} << " " << int{c.v};
    ByteTriple bgr = Colour_HSVToBytes(HSVTriple{0, 255, 255});
    EXPECT_EQ(bgr.bytes[0], 0);
    EXPECT_EQ(bgr.bytes[2], 255);
}

// Byte 0 becomes the highest byte of the packed colour, so 1, 2, 3 packs to 0x010203. The reversed
// setter stores its first argument in byte 2 instead.
TEST(ColourTest, ByteTriplesPackBothWays) {
    ByteTriple t{};
    ByteTriple_Set(&t, 1, 2, 3);
    EXPECT_EQ(t.bytes[0], 1);
    EXPECT_EQ(t.bytes[2], 3);
    EXPECT_EQ(ByteTriple_ToColour(t), 0x010203u);
    ByteTriple_SetReversed(&t, 1, 2, 3);
    EXPECT_EQ(t.bytes[0], 3);
    EXPECT_EQ(ByteTriple_ToColour(t), 0x030201u);
}

// Alpha is limited to 0 to 1, scaled by 255 and truncated, so 0.5 is 127.5 and gives 127, not 128.
// The device word has red and blue swapped against the game colour: 0x332211 becomes 0x112233
// under the alpha byte.
TEST(ColourTest, DeviceWordsAndAlphaBytes) {
    const struct {
        float alpha;
        uint32_t byte;
    } alphas[] = {{0.5f, 127}, {1.0f, 255}, {1.5f, 255}, {0.0f, 0},
                  {-0.5f, 0},  {NAN, 0},    {0.2f, 51},  {1.0f / 255.0f, 1}};
    for (const auto& a : alphas) {
        EXPECT_EQ(Colour_AlphaToByte(a.alpha), a.byte) << a.alpha;
        EXPECT_EQ(Colour_ToARGB(0x332211, a.alpha), a.byte << 24 | 0x112233u) << a.alpha;
    }
    // This form takes alpha as an integer, and the colour's own top byte is dropped: 0xAB gives
    // way to the FF of 0x1FF.
    EXPECT_EQ(ConvertColourAlpha(0x00332211, 0x80), 0x80112233u);
    EXPECT_EQ(ConvertColourAlpha(0xAB332211, 0x1FF), 0xFF112233u) << "low 8 bits of each";
}

// ---- Built-ins ----------------------------------------------------------------------------

class ColourBuiltinsTest : public ::testing::Test {
  protected:
    // The registry is shared by the whole program. Emptying it first makes the colour built-ins
    // start at index 0, which the registration test relies on.
    void SetUp() override {
        Function_FreeAll();
        InitColourFunctions();
    }
    void TearDown() override { Function_FreeAll(); }
};

// Reals are truncated to integers, so blue 128.9 counts as 128. The getters use signed division
// and remainder, not masks, so negative colours can give negative parts: -1 % 256 is -1, and
// -65536 / 65536 % 256 is -1 too. The hue, saturation and value arguments are cut to their low
// bytes first.
TEST_F(ColourBuiltinsTest, ValuesFromTheirParts) {
    const struct {
        const char* name;
        std::initializer_list<double> args;
        double expected;
    } cases[] = {
        {"make_colour_rgb", {255, 128, 0}, 33023},
        {"make_colour_rgb", {256, 0, 0}, 256},
        {"make_color_rgb", {0, 0, 128.9}, 128 * 65536},
        {"make_colour", {-1, 0, 0}, -1},
        {"make_color", {0, 0, 0x8000}, -2147483648.0},
        {"make_colour_hsv", {0, 255, 255}, 255},
        {"make_colour_hsv", {255, 255, 255}, 255},
        {"make_color_hsv", {300, 255, 255}, 65526}, // hue 44: the low byte of 300
        {"make_colour_hsv", {85, 255 + 256, -256 + 255}, 0x00FF00},
        {"colour_get_red", {-1}, -1},
        {"color_get_red", {0x123456}, 0x56},
        {"colour_get_green", {0x123456}, 0x34},
        {"colour_get_blue", {16711680}, 255},
        {"color_get_blue", {0x1FF0000}, 255},
        {"colour_get_green", {-65536}, 0}, // -256 % 256
        {"colour_get_blue", {-65536}, -1},
        {"colour_get_hue", {65280}, 85},
        {"color_get_hue", {0x808080}, 0},
        {"colour_get_saturation", {0x808080}, 0},
        {"color_get_saturation", {0x0000FF}, 255},
        {"colour_get_value", {0x808080}, 128},
        {"color_get_value", {0x000040}, 64},
        {"merge_colour", {0, 16777215, 0.5}, 8421504},
        {"merge_color", {0x0000FF, 0x00FF00, 0.25}, 0x0040BF},
        {"merge_colour", {0x000010, 0x000020, 2}, 0x30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallReal(c.name, c.args), c.expected) << c.name;
}

// Indices follow registration order, so adding, dropping or moving a name shifts the ones after
// it. The makers (0 to 5) and the merges (18 and 19) take three arguments, the getters between
// them one.
TEST_F(ColourBuiltinsTest, RegisteredInOrderWithBothSpellings) {
    const char* const order[] = {
        "make_color",      "make_colour",      "make_color_rgb",       "make_colour_rgb",
        "make_color_hsv",  "make_colour_hsv",  "color_get_red",        "colour_get_red",
        "color_get_green", "colour_get_green", "color_get_blue",       "colour_get_blue",
        "color_get_hue",   "colour_get_hue",   "color_get_saturation", "colour_get_saturation",
        "color_get_value", "colour_get_value", "merge_color",          "merge_colour"};
    ASSERT_EQ(Function_Count(), 20);
    for (int i = 0; i < 20; ++i) {
        BuiltinInfo info = FindBuiltin(order[i]);
        EXPECT_EQ(info.index, i) << order[i];
        EXPECT_EQ(info.argCount, i < 6 || i >= 18 ? 3 : 1) << order[i];
    }
    EXPECT_EQ(FindBuiltin("make_color").routine, FindBuiltin("make_colour_rgb").routine);
    EXPECT_EQ(FindBuiltin("merge_color").routine, FindBuiltin("merge_colour").routine);
    // Too few arguments: nothing happens and the result stays as the caller prepared it.
    EXPECT_EQ(CallBuiltin("make_colour_rgb", {RValue_Real(1)}).Kind(), VALUE_UNDEFINED);
}

} // namespace
