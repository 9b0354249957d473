// Shared set-up of the sprite and background tests: the recording device with the batcher,
// matrices and texture table (RenderTest), the sprite and background lists emptied between
// tests, the main console kept, a culling rectangle of the first 640 x 480 room pixels, and
// small builders of bitmaps and hand-made sprites.
#pragma once

#include "graphics/RenderFixture.h"

#include "Background/Background_Main.h"
#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Sprite/Sprite_Main.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Everything printed on a console, kept.
class KeptConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    std::string text;
};

class SpriteTest : public RenderTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // What the main console received since the last call.
    std::string TakeConsole();
    // A 32-bit image of game colours (0x00BBGGRR) with alpha bytes: pixel (x, y) is
    // `pixels[y * width + x]` as 0xAABBGGRR.
    static std::unique_ptr<TBitmap> Image(int32_t width, int32_t height,
                                          const std::vector<uint32_t>& pixels);
    // A width x height image of one 0xAABBGGRR value.
    static std::unique_ptr<TBitmap> Filled(int32_t width, int32_t height, uint32_t abgr);
    // The 0xAARRGGBB pixel (x, y) of bitmap frame `frame`.
    static uint32_t FramePixel(const CSprite& sprite, int32_t frame, int32_t x, int32_t y);

    // A sprite on page entries that are not its own (as the game data's): `frames` entries
    // on one 256 x 256 page, frame f at source x = 16 f, null for the frames in `missing`.
    CSprite* GamePageSprite(int32_t frames, int32_t width, int32_t height, int32_t xo, int32_t yo,
                            const std::vector<int32_t>& missing = {});

    // Vertices drawn since the last Mark().
    struct V {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    void Mark();
    std::vector<V> Drawn();

    KeptConsole console;
    int32_t page = -1; // the 256 x 256 page texture of GamePageSprite
    std::vector<TPageEntry> entries = std::vector<TPageEntry>(16);

  private:
    tagIConsole* m_oldMain = nullptr;
    size_t m_mark = 0;
};
