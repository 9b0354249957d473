/*
 * Builds a known drawing state around a test and turns what the test did into plain values it can
 * compare. Set-up swaps in a console that keeps its text and fixes the view; tear-down undoes
 * this. Sprites are made by hand on one shared texture page or from pixel lists. Drawn vertices
 * are read from the recording device, starting at a mark that moves forward with each reading.
 */
#include "SpriteFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Platform/MemoryManager.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Text is appended without a separator, so successive messages run together unless they carry
// their own newline. One message is cut at 4095 characters.
void KeptConsole::Output(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}

void SpriteTest::SetUp() {
    RenderTest::SetUp();
    m_oldMain = Console_Main;
    Console_Main = &console;
    Graphics_TextureInit();
    StartUp();
    Start_Frame();
    DrawAlpha = 255;
    Surface_DrawingToSurface = false;
    Graphics_Matrices.cullRect[0] = 0;
    Graphics_Matrices.cullRect[1] = 0;
    Graphics_Matrices.cullRect[2] = 640;
    Graphics_Matrices.cullRect[3] = 480;
    Graphics_Matrices.cullStale = false;
    page = Texture_CreateEmpty(256, 256, false);
    // Marking and clearing come last, so draws and messages from the set-up itself don't show up
    // in a test's results.
    Mark();
    console.text.clear();
}

void SpriteTest::TearDown() {
    // Sprites and backgrounds are freed while the texture table still exists, and the kept console
    // stays installed until they are gone.
    Sprite_FreeAll();
    Background_FreeAll();
    GraphicsFlush();
    TextureTable_Shutdown();
    Surface_DrawingToSurface = false;
    Console_Main = m_oldMain;
    RenderTest::TearDown();
}

std::string SpriteTest::TakeConsole() {
    std::string text = console.text;
    console.text.clear();
    return text;
}

std::unique_ptr<TBitmap> SpriteTest::Image(int32_t width, int32_t height,
                                           const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<TBitmap>();
    image->SetFormat(kBitmapFormat32);
    image->SetWidth(width);
    image->SetHeight(height);
    uint8_t* out = image->Lock(0, nullptr, nullptr);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i]; // 0xAABBGGRR
        // The bytes go out as blue, green, red, alpha: opaque red 0xFF0000FF is stored as 00 00 FF
        // FF.
        out[4 * i + 0] = static_cast<uint8_t>(p >> 16);
        out[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(p);
        out[4 * i + 3] = static_cast<uint8_t>(p >> 24);
    }
    return image;
}

std::unique_ptr<TBitmap> SpriteTest::Filled(int32_t width, int32_t height, uint32_t abgr) {
    return Image(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, abgr));
}

uint32_t SpriteTest::FramePixel(const CSprite& sprite, int32_t frame, int32_t x, int32_t y) {
    const CBitmap32* b = sprite.bitmaps[frame];
    return b->GetData()[static_cast<size_t>(y) * b->GetWidth() + x];
}

// The entries belong to the fixture and are reused from index 0, so a second call rewrites those
// an earlier sprite points to. There is room for 16 frames, the last at x = 240.
CSprite* SpriteTest::GamePageSprite(int32_t frames, int32_t width, int32_t height, int32_t xo,
                                    int32_t yo, const std::vector<int32_t>& missing) {
    CSprite* s = Sprite_Data(Sprite_AddEmpty());
    s->frameCount = frames;
    s->width = width;
    s->height = height;
    s->xOrigin = xo;
    s->yOrigin = yo;
    s->bboxRight = width - 1;
    s->bboxBottom = height - 1;
    s->transparent = false;
    s->pageEntryCount = frames;
    s->pageEntries = static_cast<TPageEntry**>(MemoryManager::Alloc(
        sizeof(TPageEntry*) * static_cast<size_t>(frames), __FILE__, __LINE__, true));
    for (int32_t f = 0; f < frames; ++f) {
        TPageEntry& e = entries[static_cast<size_t>(f)];
        e = TPageEntry{static_cast<int16_t>(16 * f),
                       0,
                       static_cast<int16_t>(width),
                       static_cast<int16_t>(height),
                       0,
                       0,
                       static_cast<int16_t>(width),
                       static_cast<int16_t>(height),
                       static_cast<int16_t>(width),
                       static_cast<int16_t>(height),
                       static_cast<int16_t>(page)};
        bool gone = false;
        for (int32_t m : missing)
            gone = gone || m == f;
        s->pageEntries[f] = gone ? nullptr : &e;
    }
    s->cullRadius = 0;
    s->ComputeBoundingBox(); // the radius; the box stays (no bitmaps)
    return s;
}

void SpriteTest::Mark() {
    // Flushing first puts batched vertices before the mark; otherwise they would count as drawn
    // after it.
    GraphicsFlush();
    m_mark = Graphics_GetDevice()->Draws()->size();
}

std::vector<SpriteTest::V> SpriteTest::Drawn() {
    GraphicsFlush();
    const std::vector<gfx::RecordedDraw>& all = *Graphics_GetDevice()->Draws();
    std::vector<V> out;
    for (size_t i = m_mark; i < all.size(); ++i) {
        const gfx::RecordedDraw& d = all[i];
        // Draws with another vertex size can't be read as V and are left out.
        if (d.stride != sizeof(V)) continue;
        const size_t n = d.vertices.size() / sizeof(V);
        const size_t at = out.size();
        out.resize(at + n);
        std::memcpy(&out[at], d.vertices.data(), n * sizeof(V));
    }
    Mark();
    return out;
}
