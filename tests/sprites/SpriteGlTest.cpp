// Frames and backgrounds in a texture page read back on the OpenGL back end (surfaceless
// EGL, Mesa's software rasteriser): a duplicate of a game-data sprite or background owns
// bitmaps holding the page's pixels, placed at the entries' target offsets.
#include "graphics/RenderFixture.h"

#include "Background/Background_Main.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Sprite/Sprite_Main.h"
#include "support/ChildProcess.h"

#include <map>
#include <sstream>

namespace {

class SpriteGlTest : public RenderTest {};

// Prints "name AARRGGBB" for a pixel of a bitmap.
void PrintPixel(const char* name, const CBitmap32* b, int32_t x, int32_t y) {
    std::printf("%s %08X\n", name, b->GetData()[static_cast<size_t>(y) * b->GetWidth() + x]);
}

TEST_F(SpriteGlTest, DuplicatesOfGameDataFramesOwnThePagePixels) {
    ChildResult child = RunInChild([&] {
        Graphics_Backend = gfx::Backend::Auto;
        Graphics_TextureInit();
        StartUp();
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        // An 8 x 4 page: columns 0-3 red, 4-7 green (0xAARRGGBB words).
        uint32_t pixels[32];
        for (int i = 0; i < 32; ++i)
            pixels[i] = i % 8 < 4 ? 0xFFFF0000u : 0xFF00FF00u;
        const int32_t page =
            Texture_CreateFromData(8, 4, reinterpret_cast<uint8_t*>(pixels), sizeof pixels);
        // Frame 0: the red half, trimmed into a 6 x 6 frame at (1, 2); frame 1: the green half.
        static TPageEntry entries[2] = {{0, 0, 4, 4, 1, 2, 4, 4, 6, 6, static_cast<int16_t>(page)},
                                        {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, static_cast<int16_t>(page)}};
        CSprite* game = Sprite_Data(Sprite_AddEmpty());
        game->frameCount = 2;
        game->width = game->height = 6;
        game->pageEntryCount = 2;
        game->pageEntries = static_cast<TPageEntry**>(
            MemoryManager::Alloc(2 * sizeof(TPageEntry*), __FILE__, __LINE__, true));
        game->pageEntries[0] = &entries[0];
        game->pageEntries[1] = &entries[1];
        const int32_t copy = Sprite_Duplicate(0);
        CSprite* d = Sprite_Data(copy);
        std::printf("bitmaps %d own %d textures %d\n", d->bitmapCount, d->ownPageEntries ? 1 : 0,
                    d->textureCount);
        if (d->bitmapCount == 2) {
            PrintPixel("f0corner", d->bitmaps[0], 0, 0);
            PrintPixel("f0inside", d->bitmaps[0], 1, 2);
            PrintPixel("f0last", d->bitmaps[0], 4, 5);
            PrintPixel("f1", d->bitmaps[1], 3, 3);
            std::printf("f0size %d\n", d->bitmaps[0]->GetWidth());
        }
        Sprite_Delete(0);
        std::printf("after %d\n", Texture_Exists(d->textures[0]) ? 1 : 0);

        static TPageEntry sky = {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, static_cast<int16_t>(page)};
        // A background reads the same way (through its page entry, set as the game data
        // would: copy the entry into a tiny game-data block of our own).
        static uint8_t block[64] = {};
        const uint32_t entryAt = 8, tpagAt = 32;
        std::memcpy(block + tpagAt, &sky, sizeof sky);
        std::memcpy(block + entryAt + 16, &tpagAt, 4);
        GameData_Base = block;
        GameData_Size = sizeof block;
        CBackground* b = Background_Data(Background_AddEmpty());
        b->LoadFromChunk(entryAt);
        const int32_t bcopy = Background_Duplicate(0);
        const CBackground* bd = Background_Data(bcopy);
        std::printf("background %d %d\n", bd->GetBitmap() != nullptr ? 1 : 0,
                    bd->GetPageEntry() == nullptr ? 1 : 0);
        if (bd->GetBitmap() != nullptr) PrintPixel("bg", bd->GetBitmap(), 0, 0);
        GameData_Base = nullptr;
        GameData_Size = 0;
        Sprite_FreeAll();
        Background_FreeAll();
        TextureTable_Shutdown();
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here: " << child.output;
    std::map<std::string, std::string> lines;
    std::istringstream in(child.output);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos) lines[line.substr(0, space)] = line.substr(space + 1);
    }
    EXPECT_EQ(lines["bitmaps"], "2 own 1 textures 2");
    EXPECT_EQ(lines["f0size"], "6");
    EXPECT_EQ(lines["f0corner"], "00000000") << "outside the trimmed image: transparent black";
    EXPECT_EQ(lines["f0inside"], "FFFF0000");
    EXPECT_EQ(lines["f0last"], "FFFF0000");
    EXPECT_EQ(lines["f1"], "FF00FF00");
    EXPECT_EQ(lines["after"], "1") << "deleting the source leaves the copy's textures";
    EXPECT_EQ(lines["background"], "1 1");
    EXPECT_EQ(lines["bg"], "FF00FF00");
}

} // namespace
