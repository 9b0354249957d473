// Vector sprite data: gradient sampling and baking, reading the data in both header forms
// (with the sprite's size, box, origin and frames it sets), and data that end early.
#include "SpriteFixture.h"

#include "Qfpack.h"
#include "Sprite/Sprite_Vector.h"

#include <cstdio>
#include <cstring>

namespace {

class VectorSprites : public SpriteTest {
  protected:
    CSprite* NewSprite() { return Sprite_Data(Sprite_AddEmpty()); }
};

VectorFill Gradient(int32_t kind, std::vector<VectorGradientStop> stops) {
    VectorFill f;
    f.type = kVectorFillGradient;
    f.kind = kind;
    f.stops = std::move(stops);
    return f;
}

TEST(VectorGradient, SamplesBetweenAndBeyondTheStops) {
    const VectorFill blackWhite = Gradient(0, {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
    const VectorFill late = Gradient(0, {{100, 0xFF0000FFu}, {200, 0xFFFF0000u}});
    const VectorFill twins = Gradient(0, {{50, 0xFF0000FFu}, {50, 0xFFFF0000u}});
    const struct {
        const VectorFill* gradient;
        int32_t ratio;
        uint32_t colour;
    } cases[] = {
        // t = 128: 0 + (128 x 255) / 256 = 127 per colour channel, alpha 127 + 127.
        {&blackWhite, 128, 0xFE7F7F7Fu},
        {&blackWhite, 0, 0xFF000000u},
        {&blackWhite, 255, 0xFFFFFFFFu},
        {&blackWhite, -40, 0xFF000000u}, // clamped to 0
        {&blackWhite, 999, 0xFFFFFFFFu}, // clamped to 255
        {&late, 20, 0xFF0000FFu},        // before the first stop: its colour
        {&late, 250, 0xFFFF0000u},       // after the last: the last colour
        {&late, 150, 0xFE7F007Fu},       // halfway: t = 128
        {&twins, 50, 0xFF0000FFu},       // equal ratios: t = 0, the earlier colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(VectorGradient_Sample(*c.gradient, c.ratio), c.colour) << c.ratio;
    EXPECT_EQ(VectorGradient_Sample(Gradient(0, {}), 10), 0u);
}

TEST(VectorGradient, BakedTexelsOfLinearAndRadialGradients) {
    int32_t w = 0, h = 0;
    const VectorFill linear = Gradient(kVectorGradientLinear, {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
    std::vector<uint32_t> texels = VectorGradient_Texels(linear, &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 1);
    ASSERT_EQ(texels.size(), 256u);
    EXPECT_EQ(texels[128], 0xFE7F7F7Fu);

    const VectorFill radial = Gradient(kVectorGradientRadial, {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}});
    texels = VectorGradient_Texels(radial, &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    ASSERT_EQ(texels.size(), 64u * 64u);
    EXPECT_EQ(texels[31 * 64 + 31], 0xFF0000FFu); // the centre: ratio 0
    EXPECT_EQ(texels[0], 0xFFFF0000u);            // ratio 360, clamped to 255

    EXPECT_TRUE(VectorGradient_Texels(Gradient(7, {{0, 1}}), &w, &h).empty());
}

// Vector data of the oldest form by hand: a header word with the top bit clear (no JPEG
// tables, version 4: eight subshape header words, no fringe arrays), one shape of one solid
// triangle, and a timeline of two frames.
std::vector<uint8_t> Version4Data() {
    std::vector<uint32_t> w;
    auto f = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        w.push_back(bits);
    };
    w.push_back(0); // no tables, version 4
    w.push_back(1); // one character
    w.insert(w.end(), {1, 7, 0, 0, 0, 0, 1}); // shape id 7, four words, one group
    w.insert(w.end(), {1, 0, 1});             // one fill, no lines, one subshape
    w.insert(w.end(), {1, 0xFF0000FFu});      // solid red (bytes red, green, blue, alpha)
    w.insert(w.end(), {0, 0, 0xFFFFFFFFu, 3, 0, 1, 0, 0});
    for (float v : {0.0f, 0.0f, 200.0f, 0.0f, 0.0f, 200.0f}) f(v);
    w.insert(w.end(), {0, 1, 2});
    // Timeline: unused, two frames, bounds (twips) 0..400 x 20..300, no masks, 20 x 15.
    w.insert(w.end(), {0, 2});
    for (float v : {0.0f, 400.0f, 20.0f, 300.0f}) f(v);
    w.insert(w.end(), {0, 20, 15});
    for (int frame = 0; frame < 2; ++frame) {
        w.push_back(1);
        for (float v : {0.0f, 200.0f, 0.0f, 200.0f}) f(v);
        w.insert(w.end(), {1, 0, 1, 0, 256, 256, 256, 256, 0, 0, 0, 0});
        for (int i = 0; i < 4; ++i) f(0);
        for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) f(v);
        w.insert(w.end(), {0, 0, 0});
    }
    std::vector<uint8_t> bytes(w.size() * 4);
    std::memcpy(bytes.data(), w.data(), bytes.size());
    return bytes;
}

TEST_F(VectorSprites, TheOldestFormReadsWithItsSizeBoxAndOrigin) {
    const std::vector<uint8_t> data = Version4Data();
    CSprite* s = NewSprite();
    ASSERT_TRUE(s->LoadVectorData(data.data(), data.size(), 3, 4));
    s->kind = SPRITE_KIND_VECTOR;
    EXPECT_EQ(s->frameCount, 2);
    ASSERT_EQ(s->vectorCharacterCount, 1);
    const VectorCharacter& shape = s->vectorCharacters[0];
    EXPECT_EQ(shape.type, kVectorCharacterShape);
    EXPECT_EQ(shape.id, 7);
    ASSERT_EQ(shape.groups.size(), 1u);
    ASSERT_EQ(shape.groups[0].subshapes.size(), 1u);
    EXPECT_EQ(shape.groups[0].fills[0].colour, 0xFFFF0000u); // as 0xAARRGGBB
    EXPECT_EQ(shape.groups[0].subshapes[0].fillTriangles.size(), 3u);
    EXPECT_TRUE(shape.groups[0].subshapes[0].fillFringeEdges.empty());
    // Without masks: size from the right and bottom bounds, not precise; a sprite not of
    // the game data takes the timeline's box and the given origin.
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->height, 15);
    EXPECT_FALSE(s->precise);
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{0, 1, 20, 15}));
    EXPECT_EQ(s->xOrigin, 3);
    EXPECT_EQ(s->yOrigin, 4);
    // The farthest box corner from (3, 4) is (20, 15): sqrt(17² + 11²) = 20.2.
    EXPECT_EQ(s->cullRadius, 20);
    const SpriteRect frame = s->FrameBBox(1);
    EXPECT_EQ((std::vector<int32_t>{frame.left, frame.top, frame.right, frame.bottom}),
              (std::vector<int32_t>{0, 0, 10, 10}));
}

TEST_F(VectorSprites, DataThatEndEarlyAreRefusedWhole) {
    const std::vector<uint8_t> data = Version4Data();
    CSprite* s = NewSprite();
    EXPECT_FALSE(s->LoadVectorData(nullptr, 0, 0, 0));
    // Every cut short of the whole, at word and byte steps alike.
    for (size_t cut = 0; cut < data.size(); cut += 3) {
        std::vector<uint8_t> part(data.begin(), data.begin() + static_cast<long>(cut));
        EXPECT_FALSE(s->LoadVectorData(part.data(), part.size(), 0, 0)) << cut;
        EXPECT_EQ(s->vectorCharacters, nullptr) << cut;
        EXPECT_EQ(s->vectorTimeline, nullptr) << cut;
    }
    // A count far beyond the data is refused before anything is allocated for it.
    std::vector<uint8_t> huge = data;
    const uint32_t count = 0x7FFFFFFF;
    std::memcpy(huge.data() + 4, &count, 4);
    EXPECT_FALSE(s->LoadVectorData(huge.data(), huge.size(), 0, 0));
    EXPECT_TRUE(s->LoadVectorData(data.data(), data.size(), 0, 0));
}

TEST_F(VectorSprites, BitmapCharactersOfDirectAndPalettePixels) {
    CSprite* s = NewSprite();
    // Direct pixels (formats 6, 7, 9): red, green, blue, alpha bytes; palette images
    // (5, 8): one index a pixel, rows padded to 4 bytes, then 4-byte palette entries. Too
    // few bytes and unknown formats leave the character without texture.
    const uint8_t direct[] = {255, 0, 0, 255, 0, 255, 0, 128};
    const uint8_t indices[] = {1, 0, 0, 0, 0, 1, 0, 0}; // 2 x 2, rows of 4 bytes
    const uint8_t palette[] = {0, 0, 255, 255, 255, 255, 255, 64};
    const struct {
        int32_t format;
        int32_t width, height;
        const uint8_t* data1;
        uint32_t s1;
        const uint8_t* data3;
        uint32_t s3;
        bool textured;
        uint32_t first; // 0xAARRGGBB of pixel 0
    } cases[] = {
        {6, 2, 1, direct, sizeof direct, nullptr, 0, true, 0xFFFF0000u},
        {9, 2, 1, direct, sizeof direct, nullptr, 0, true, 0xFFFF0000u},
        {5, 2, 2, indices, sizeof indices, palette, sizeof palette, true, 0x40FFFFFFu},
        {8, 2, 2, indices, sizeof indices, palette, sizeof palette, true, 0x40FFFFFFu},
        {6, 2, 2, direct, sizeof direct, nullptr, 0, false, 0},  // 2 pixels for 4
        {5, 2, 3, indices, sizeof indices, palette, sizeof palette, false, 0},
        {10, 2, 1, direct, sizeof direct, nullptr, 0, false, 0}, // no such format
        {3, 2, 1, direct, sizeof direct, nullptr, 0, false, 0},  // not a PNG
    };
    for (const auto& c : cases) {
        VectorCharacter bitmap;
        bitmap.type = kVectorCharacterBitmap;
        s->LoadVectorBitmap(&bitmap, c.format, c.width, c.height, c.s1, 0, c.s3, c.data1,
                            nullptr, c.data3, nullptr, 0);
        EXPECT_EQ(bitmap.textureId >= 0, c.textured) << c.format << " " << c.height;
        if (!c.textured || bitmap.textureId < 0) continue;
        const TextureEntry* e = TextureTable_Entry(bitmap.textureId);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->width, c.width);
        EXPECT_EQ(e->height, c.height);
        // The recording device logs the first pixel written (bytes blue, green, red, alpha).
        char first[32];
        std::snprintf(first, sizeof first, "first 0x%08X", c.first);
        EXPECT_NE(LastLine("WriteTexture").find(first), std::string::npos)
            << c.format << ": " << LastLine("WriteTexture");
        Texture_Free(bitmap.textureId);
    }
}

TEST(VectorManifest, SpritesDescribeTheirShapesInTheManifest) {
    const char* text = R"({"sprites": [{"name": "spr_flag", "width": 20, "height": 10,
        "vector": {
          "shapes": [{"fills": [{"colour": "0xFF0000FF"},
                                {"linear": [[0, "0xFF000000"], [255, "0xFFFFFFFF"]],
                                 "from": [0, 0], "to": [20, 0]},
                                {"radial": [[0, "0xFFFFFFFF"], [255, "0x00FFFFFF"]],
                                 "centre": [5, 5], "radius": 5}],
                      "lines": ["0xFF00FF00"],
                      "parts": [{"fill": 1, "line": 0, "line_width": 2,
                                 "polygon": [[0, 0], [20, 0], [20, 10], [0, 10]]}]}],
          "frames": [[{"shape": 0, "depth": 1, "x": 3, "angle": 90,
                       "multiply": [256, 256, 256, 128]}],
                     [{"shape": 0, "depth": 1, "clip_depth": 4}]]}}]})";
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(text, game, error)) << error;
    ASSERT_EQ(game.sprites.size(), 1u);
    const qfpack::Sprite& s = game.sprites[0];
    EXPECT_TRUE(s.vector);
    EXPECT_EQ(s.frames, 2);
    ASSERT_EQ(s.vectorArt.shapes.size(), 1u);
    const qfpack::VectorShape& shape = s.vectorArt.shapes[0];
    ASSERT_EQ(shape.fills.size(), 3u);
    EXPECT_EQ(shape.fills[0].colour, 0xFF0000FFu);
    EXPECT_EQ(shape.fills[1].type, 2);
    EXPECT_EQ(shape.fills[1].kind, 0);
    EXPECT_EQ(shape.fills[2].kind, 1);
    EXPECT_FLOAT_EQ(shape.fills[2].radius, 5);
    EXPECT_FLOAT_EQ(shape.parts[0].lineWidth, 2);
    EXPECT_EQ(s.vectorArt.frames[0][0].multiply[3], 128);
    EXPECT_FLOAT_EQ(s.vectorArt.frames[0][0].angle, 90);
    EXPECT_EQ(s.vectorArt.frames[1][0].clipDepth, 4);

    // Mistakes name their place.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {R"({"sprites": [{"name": "a", "vector": {"frames": [[{"shape": 0}]]}}]})", "no such shape"},
        {R"({"sprites": [{"name": "a", "vector": {"shapes": [{"parts": [{"fill": 0}]}]}}]})",
         "no such fill style"},
        {R"({"sprites": [{"name": "a", "vector": {"shapes": [{"fills": [{"linear": [[300, 0]]}]}]}}]})",
         "a gradient stop is [ratio 0 to 255, colour]"},
        {R"({"sprites": [{"name": "a", "vector": {"shapes": [{"fills": [{}]}]}}]})",
         "a fill has a colour, a linear or a radial gradient"},
    };
    for (const auto& b : bad) {
        qfpack::Game g;
        EXPECT_FALSE(qfpack::Manifest_Parse(b.text, g, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

} // namespace
