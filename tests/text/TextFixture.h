// A FONT chunk made in memory: one font of fixed-size glyphs on a page entry of a small
// texture, read through the font list; the draw fixture records what the text layer draws.
#pragma once

#include "Runner/Runner_GameData.h"

#include "graphics/DrawFixture.h"

#include "Font/Font_Main.h"
#include "Debug/Debug_Overlay.h"
#include "Sprite/Sprite_FontLink.h"
#include "Graphics/Graphics_Text.h"

#include <cstring>
#include <vector>

struct TestGlyph {
    uint16_t character;
    int16_t width, height, shift, offset;
};

// Game data holding one FONT chunk with one font; glyphs sit side by side on the page.
class FontChunk {
  public:
    explicit FontChunk(std::vector<TestGlyph> glyphs, int32_t texture) {
        Put32(0); // the container's first word: offsets 0 mean "none"
        size_t chunk = bytes.size();
        Put32(1);
        size_t entrySlot = bytes.size();
        Put32(0);
        size_t page = bytes.size();
        for (int16_t v : {int16_t(0), int16_t(0), int16_t(256), int16_t(64), int16_t(0),
                          int16_t(0), int16_t(256), int16_t(64), int16_t(256), int16_t(64),
                          static_cast<int16_t>(texture)})
            Put16(static_cast<uint16_t>(v));
        // Texts are stored as the game data stores them: a length word, the bytes, a NUL.
        Put32(7);
        size_t name = bytes.size();
        for (char c : std::string("fntTest")) bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        Put32(9);
        size_t family = bytes.size();
        for (char c : std::string("Test Sans")) bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        size_t entry = bytes.size();
        Set32(entrySlot, static_cast<uint32_t>(entry));
        Put32(static_cast<uint32_t>(name));
        Put32(static_cast<uint32_t>(family));
        Put32(12);
        Put32(1);
        Put32(0);
        Put32(32u | 0x04000000u); // first 32, antialiasing 3
        Put32(127);
        Put32(static_cast<uint32_t>(page));
        PutF(1.0f);
        PutF(1.0f);
        Put32(static_cast<uint32_t>(glyphs.size()));
        size_t table = bytes.size();
        for (size_t i = 0; i < glyphs.size(); ++i) Put32(0);
        int16_t x = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            Set32(table + 4 * i, static_cast<uint32_t>(bytes.size()));
            const TestGlyph& g = glyphs[i];
            Put16(g.character);
            for (int16_t v : {x, int16_t(0), g.width, g.height, g.shift, g.offset, int16_t(0)})
                Put16(static_cast<uint16_t>(v));
            x = static_cast<int16_t>(x + g.width);
        }
        for (int b = 0; b < 256; ++b) Put16(static_cast<uint16_t>(b < 128 ? b : 63));
        chunkStart = chunk;
        chunkLength = bytes.size() - chunk;
    }
    // Reads the chunk as the loader does, with the bytes as the game data.
    void Load() {
        GameData_Base = bytes.data();
        GameData_Size = static_cast<uint32_t>(bytes.size());
        Font_Load(bytes.data() + chunkStart, static_cast<uint32_t>(chunkLength), bytes.data());
    }

    std::vector<uint8_t> bytes;
    size_t chunkStart = 0, chunkLength = 0;

  private:
    void Put16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Put32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void PutF(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(v);
    }
    void Set32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// Printable ASCII, each glyph 10 wide and 12 high with shift 10, except 'c' (shift 11,
// for odd widths) and 'W' (shift 25).
inline std::vector<TestGlyph> AsciiGlyphs(bool withMissingGlyph = false) {
    std::vector<TestGlyph> glyphs;
    for (uint16_t c = 32; c < 127; ++c) {
        int16_t shift = c == 'c' ? 11 : c == 'W' ? 25 : 10;
        glyphs.push_back({c, 10, 12, shift, 0});
    }
    if (withMissingGlyph) glyphs.push_back({kFontMissingGlyph, 8, 12, 7, 1});
    return glyphs;
}

class TextTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Font_Init();
        Text_Reset();
        texture = Texture_CreateEmpty(256, 64, false);
        Mark();
    }
    void TearDown() override {
        Text_Shutdown();
        DebugOverlay_Font.image = savedImage;
        Font_Shutdown();
        Font_Sprites = FontSpriteLink{};
        DrawTest::TearDown();
    }
    // Loads a chunk of `glyphs` and selects its font.
    void UseFont(std::vector<TestGlyph> glyphs) {
        chunk = std::make_unique<FontChunk>(std::move(glyphs), texture);
        chunk->Load();
        Text_SetFont(0);
    }
    // Lines of a text split for the font in use.
    std::vector<std::u16string> Split(const std::string& text, int32_t limit) {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        TextLines lines;
        Text_SplitLines(copy.data(), limit, &lines);
        return lines.lines;
    }
    static int32_t Width(const std::string& text, int32_t sep = -1, int32_t w = -1) {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        return Text_Width(copy.data(), sep, w);
    }
    static int32_t Height(const std::string& text, int32_t sep = -1, int32_t w = -1) {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        return Text_Height(copy.data(), sep, w);
    }
    // Every 24-byte vertex drawn since the mark.
    std::vector<PrimitiveVertex> AllVertices() {
        std::vector<PrimitiveVertex> out;
        for (const gfx::RecordedDraw& d : Drawn()) {
            auto v = Vertices<PrimitiveVertex>(d);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }

    int32_t texture = -1;
    std::unique_ptr<FontChunk> chunk;
    const uint8_t* savedImage = DebugOverlay_Font.image;
};
