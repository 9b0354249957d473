// Device textures, render targets and the texture table over the recording device.
#include "ImageFixtures.h"
#include "RenderFixture.h"

#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_BuiltinImages.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"
#include "host/gfx/recording_log.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives texture records, the texture table, render targets, page chunks and the built-in images,
// and checks them through return values, record fields and the text log of a recording device. A
// test calls StartUp() to get its device and then usually keeps Log().size() as a mark, so that
// Lines() reads what was logged after it. Creation mode, the current targets and the kept decoded
// images are global state, so SetUp and TearDown or the test itself put them back. Order matters
// throughout: a batch still open is drawn before the texture or the blending it uses changes.
class TextureTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Texture_CreateOnDemand = false;
        Runner_Options.compressTextures = false;
        Graphics_TextureInit();
    }
    void TearDown() override {
        // The open batch may still use a texture of the table, so it is flushed before the table
        // goes, and the base class tears down last.
        GraphicsFlush();
        TextureTable_Shutdown();
        RenderTarget_Reset();
        Texture_CreateOnDemand = false;
        RenderTest::TearDown();
    }
    // Log lines from index `from` on that begin with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix, size_t from = 0) {
        std::vector<std::string> out;
        // rfind with position 0 can match at the start of the line alone, so this is a starts-with
        // test. A prefix ending in a space keeps out longer words with the same beginning.
        for (size_t i = from; i < Log().size(); ++i)
            if (Log()[i].rfind(prefix, 0) == 0) out.push_back(Log()[i]);
        return out;
    }
};

// Builds a raw image: the four tag bytes, then width, height and kind as little-endian 32-bit
// values, then the pixels at offset 16. The pixel count is not checked against the size, which
// lets a test build a block that is too short.
Bytes RawBlock(uint32_t w, uint32_t h, uint32_t kind, const Bytes& pixels) {
    Bytes out = {'R', 'A', 'W', ' '};
    for (uint32_t v : {w, h, kind})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

// Sizes go up to the next power of two and are held to the device's maximum: 100 x 60 becomes 128
// x 64, 9000 x 10 becomes 8192 x 16, and a width of 0 becomes 1. On-demand records and render
// targets keep the size asked for.
TEST_F(TextureTest, RecordSizesAreRoundedExceptOnDemandAndRenderTargets) {
    StartUp();
    struct Case {
        int32_t w, h;
        bool onDemand, target;
        int32_t tw, th;
    } cases[] = {{100, 60, false, false, 128, 64},
                 {100, 60, true, false, 100, 60},
                 {100, 60, false, true, 100, 60},
                 {9000, 10, false, false, 8192, 16},
                 {0, 1, false, false, 1, 1}};
    for (const Case& c : cases) {
        Texture_CreateOnDemand = c.onDemand;
        TextureRecord* r = TextureRecord_Create(c.w, c.h, 0, c.target, kTextureFormatARGB);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(TextureRecord_Width(r), c.tw) << c.w;
        EXPECT_EQ(TextureRecord_Height(r), c.th) << c.w;
        // An on-demand record has no device texture yet; the others get theirs at creation.
        EXPECT_EQ(r->texture != 0, !c.onDemand);
        EXPECT_EQ(r->depthSurface != 0, c.target);
        // No row sets both flags, so a pixel copy is expected in every row here, the render
        // target's included.
        EXPECT_EQ(r->pixels != nullptr, !(c.onDemand && c.target));
        // Masking with both pool flags and comparing with one of them also checks that the other
        // is clear.
        EXPECT_EQ(r->flags & (kTextureDefaultPool | kTextureManagedPool),
                  c.target ? kTextureDefaultPool : kTextureManagedPool);
        TextureRecord_Free(r);
    }
    // This is the limit that turned 9000 into 8192 above.
    EXPECT_EQ(Texture_GetMaxSize(), 8192);
}

// The loader rewrites the caller's buffer, so the blocks must be writable and the tests look at
// the bytes from offset 16 on after the call.
TEST_F(TextureTest, RawBlocksAreConvertedInPlace) {
    StartUp();
    TextureImageInfo info;
    Bytes raw = RawBlock(1, 1, 0, {0x10, 0x20, 0x30, 0xFF});
    TextureRecord* r = Texture_CreateNative(raw.data(), raw.size(), &info, 6);
    ASSERT_NE(r, nullptr);
    // Red and blue change places: 10 20 30 FF becomes 30 20 10 FF, which read as a little-endian
    // word is the 0xFF102030 expected in the record's copy.
    EXPECT_EQ((Bytes(raw.begin() + 16, raw.end())), (Bytes{0x30, 0x20, 0x10, 0xFF}));
    EXPECT_EQ(r->pixels[0], 0xFF102030u);
    EXPECT_EQ(info.width, 1);
    EXPECT_EQ(info.resourceType, -1);
    EXPECT_EQ(Lines("WriteTexture").back().find("first 0xFF102030") != std::string::npos, true);
    TextureRecord_Free(r);

    // Kind 1 has 16 bits per pixel. The bytes 34 12 are 0x1234, and reversing its four 4-bit
    // digits leaves 21 43 in the buffer.
    Bytes raw16 = RawBlock(1, 1, 1, {0x34, 0x12}); // 0x1234 -> 0x4321
    r = Texture_CreateNative(raw16.data(), raw16.size(), &info, 6);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(raw16[16] | raw16[17] << 8, 0x4321);
    EXPECT_EQ(r->format, kTextureFormatARGB4);
    TextureRecord_Free(r);

    // The pixel data is long enough for one 32-bit pixel, so it is the kind that gets this block
    // refused.
    Bytes kind2 = RawBlock(1, 1, 2, {0, 0, 0, 0});
    EXPECT_EQ(Texture_CreateNative(kind2.data(), kind2.size(), &info, 6), nullptr);
    // Four pixels of kind 0 need 16 bytes and the block holds 4, so it is refused instead of being
    // read past its end.
    Bytes cut = RawBlock(2, 2, 0, {0, 0, 0, 0});
    EXPECT_EQ(Texture_CreateNative(cut.data(), cut.size(), &info, 6), nullptr);
}

TEST_F(TextureTest, EncodedImagesGetTextureOfTheirSize) {
    StartUp();
    // 24 bytes are 3 x 2 pixels of 4 bytes.
    Bytes png = MakeRgbaPng(3, 2, Bytes(24, 0x80));
    int32_t id = Texture_CreateFromImage(png.data(), static_cast<int32_t>(png.size()), 0, false);
    const TextureEntry* e = TextureTable_Entry(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 3);
    EXPECT_EQ(e->height, 2);
    // An encoded image's texture is not rounded up, so a texel is a third of the width here, not a
    // quarter.
    EXPECT_FLOAT_EQ(e->texelWidth, 1.0f / 3);
    ASSERT_NE(e->record, nullptr);
    EXPECT_EQ(TextureRecord_Width(e->record), 3);
    std::string created = Lines("CreateTexture ").back();
    // Comparing the last eight characters leaves out the fields before the size, so the test does
    // not depend on them.
    EXPECT_EQ(created.substr(created.size() - 8), " 3 2 1 0");
    // A page the loader cannot read keeps its entry, without a device texture.
    Bytes junk = {1, 2, 3, 4, 5};
    int32_t bad = Texture_CreateFromImage(junk.data(), 5, 0, false);
    e = TextureTable_Entry(bad);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->record->texture, 0u);
    // With no texture to measure, the texel size falls back to 1.
    EXPECT_FLOAT_EQ(e->texelWidth, 1.0f);
}

TEST_F(TextureTest, OnDemandRecordsAreMadeWhenFirstBoundAndEvicted) {
    StartUp();
    // Must be set before the record is made, because creation decides whether the device texture
    // is put off.
    Texture_CreateOnDemand = true;
    Bytes png = MakeRgbaPng(5, 4, Bytes(80, 0x40));
    TextureImageInfo info;
    TextureRecord* r = Texture_CreateNative(png.data(), png.size(), &info, 6);
    ASSERT_NE(r, nullptr);
    // The size is known from the encoded data although no device texture exists yet.
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(r->texture, 0u);
    size_t mark = Log().size();
    // The first bind makes the texture and then sets it, hence one log line of each sort after the
    // mark.
    Texture_SetStage(0, r);
    EXPECT_NE(r->texture, 0u);
    EXPECT_EQ(Lines("CreateTexture", mark).size(), 1u);
    EXPECT_EQ(Lines("SetTexture 0", mark).size(), 1u);
    // From here on the record is reached through a table entry, and the test frees the id and not
    // the record.
    int32_t id = Texture_CreateFromNative(r, 5, 4);
    // An open batch of the record is drawn before its texture goes.
    Texture_Draw(id, 0, 0);
    mark = Log().size();
    // Eviction takes the device texture but leaves the record valid, so it can be made again
    // later. The open batch still needs the texture, which is why one draw appears after the mark.
    Texture_EvictAll();
    EXPECT_EQ(r->texture, 0u);
    EXPECT_EQ(CountSince(mark, "DrawPrimitive"), 1u);
    // A primitive type of -1 means that no batch is open.
    EXPECT_EQ(Batch.primitiveType, -1);
    // Makes the evicted texture again ahead of its next use.
    Texture_Prefetch(r);
    EXPECT_NE(r->texture, 0u);
    Texture_Free(id);
    // The image information of data that cannot be read gives no record on demand.
    Bytes junk = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    // This differs from creation at once, where unreadable data still gives an entry whose record
    // has no texture.
    EXPECT_EQ(Texture_CreateNative(junk.data(), junk.size(), &info, 6), nullptr);
}

TEST_F(TextureTest, StagesBindUpToStageEightAndCountSwaps) {
    StartUp();
    TextureRecord* a = TextureRecord_Create(4, 4, 0, false, 6);
    TextureRecord* b = TextureRecord_Create(4, 4, 0, false, 6);
    size_t mark = Log().size();
    Texture_SwapCount = 0;
    // Stage 8 is the last one accepted; a bind to stage 9 is dropped without a word to the device.
    Texture_SetStage(9, a);
    EXPECT_TRUE(Lines("SetTexture", mark).empty());
    Texture_SetStage(8, a);
    Texture_SetStage(0, a);
    Texture_SetStage(0, b);
    // A null record is a valid argument: it unbinds the stage, which is logged as texture 0.
    Texture_SetStage(0, nullptr);
    EXPECT_EQ(
        Lines("SetTexture", mark),
        (std::vector<std::string>{"SetTexture 8 " + std::to_string(a->texture),
                                  "SetTexture 0 " + std::to_string(a->texture),
                                  "SetTexture 0 " + std::to_string(b->texture), "SetTexture 0 0"}));
    // Four binds reached the device and the counter reads 2, so it is not a plain count of
    // SetTexture calls.
    EXPECT_EQ(Texture_SwapCount, 2);
    // Stage 0's blending: the open batch is drawn first, then the device is told.
    Texture_Draw(Texture_CreateFromNative(a, 4, 4), 0, 0);
    mark = Log().size();
    Texture_SetBlending(false);
    Texture_SetStageBlending(true);
    std::vector<std::string> lines = Since(mark);
    std::vector<std::string> blending = Lines("TextureBlending", mark);
    EXPECT_EQ(blending, (std::vector<std::string>{"TextureBlending 0 0", "TextureBlending 0 1"}));
    // Compares positions in the log. If the draw is missing, find gives the end, which cannot be
    // less than the other position, so the test fails then too.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "DrawPrimitive 4 0 2") - lines.begin(),
              std::find(lines.begin(), lines.end(), "TextureBlending 0 0") - lines.begin());
    TextureRecord_Free(b);
}

// A multisampled target draws into a surface of its own, resolved into the texture.
TEST_F(TextureTest, RenderTargetContentIsCopiedOnceWhenBound) {
    StartUp();
    // The multisample type matters while the record is created. It is put back before the
    // assertion, so an early return cannot leave it set.
    GraphicsDevice.multisampleType = 4;
    TextureRecord* rt = TextureRecord_Create(32, 16, 0, true, 6);
    GraphicsDevice.multisampleType = 0;
    ASSERT_NE(rt, nullptr);
    // A surface different from the texture's own is what makes a copy necessary later.
    EXPECT_NE(rt->renderSurface, Graphics_GetDevice()->TextureSurface(rt->texture));
    size_t mark = Log().size();
    ASSERT_TRUE(Texture_SetRenderTarget(rt, 0));
    EXPECT_EQ(RenderTarget_Current(0), rt);
    // Set when the target is selected: its surface may now hold drawing that the texture lacks.
    EXPECT_TRUE(rt->flags & kTextureRenderPending);
    EXPECT_EQ(Lines("SetRenderTarget 0 " + std::to_string(rt->renderSurface), mark).size(), 1u);
    EXPECT_EQ(Lines("SetDepthStencil " + std::to_string(rt->depthSurface), mark).size(), 1u);
    // The first bind copies the surface into the texture; the second finds nothing pending, so one
    // copy is logged for the two.
    Texture_SetStage(0, rt);
    Texture_SetStage(0, rt);
    EXPECT_EQ(Lines("CopySurfaceToTexture", mark).size(), 1u);
    // Target indices run from 0 to renderTargetCount - 1, so the count itself is the first index
    // refused.
    EXPECT_FALSE(Texture_SetRenderTarget(rt, GraphicsDevice.renderTargetCount));
    // The device goes back to its back buffer before the record and its surfaces are freed.
    RenderTarget_Reset();
    EXPECT_EQ(RenderTarget_Current(0), nullptr);
    EXPECT_EQ(Graphics_GetDevice()->GetRenderTarget(0), Graphics_GetDevice()->BackBufferSurface());
    TextureRecord_Free(rt);
}

// Without multisampling a target draws into level 0 of its texture: nothing is copied
// when it is bound, and freeing it lets go of that surface with the texture.
TEST_F(TextureTest, ASingleSampledTargetDrawsIntoItsTexture) {
    StartUp();
    gfx::Device* device = Graphics_GetDevice();
    size_t made = Log().size();
    TextureRecord* rt = TextureRecord_Create(32, 16, 0, true, 6);
    ASSERT_NE(rt, nullptr);
    // The record holds the very surface the device gives for the texture, and no separate one is
    // created.
    EXPECT_EQ(rt->renderSurface, device->TextureSurface(rt->texture));
    EXPECT_TRUE(Lines("CreateRenderSurface", made).empty());
    EXPECT_EQ(Lines("CreateDepthSurface", made).size(), 1u);
    EXPECT_NE(rt->depthSurface, 0u);
    size_t mark = Log().size();
    ASSERT_TRUE(Texture_SetRenderTarget(rt, 0));
    EXPECT_EQ(device->GetRenderTarget(0), rt->renderSurface);
    EXPECT_EQ(device->GetDepthStencil(), rt->depthSurface);
    Texture_SetStage(0, rt);
    // Nothing waits to be resolved, since the drawing went straight into the texture.
    EXPECT_FALSE(rt->flags & kTextureRenderPending);
    EXPECT_TRUE(Lines("CopySurfaceToTexture", mark).empty());
    RenderTarget_Reset();
    // The handles are saved now because the record cannot be read after it is freed.
    uint32_t surface = rt->renderSurface, depth = rt->depthSurface;
    mark = Log().size();
    TextureRecord_Free(rt);
    // The whole list is compared, so each surface must be released exactly once, the render
    // surface before the depth surface.
    EXPECT_EQ(Lines("ReleaseSurface", mark),
              (std::vector<std::string>{"ReleaseSurface " + std::to_string(surface),
                                        "ReleaseSurface " + std::to_string(depth)}));
    EXPECT_EQ(Lines("ReleaseTexture", mark).size(), 1u);
}

TEST_F(TextureTest, TheSaveStackHoldsEightFrames) {
    StartUp();
    TextureRecord* rt = TextureRecord_Create(8, 8, 0, true, 6);
    gfx::Device* device = Graphics_GetDevice();
    // Fills the stack to its limit; the push after the loop must fail and leave the saved frames
    // usable.
    for (int i = 0; i < kRenderTargetStackDepth; ++i)
        EXPECT_TRUE(RenderTarget_Push()) << i;
    EXPECT_FALSE(RenderTarget_Push());
    RenderTarget_PopAll();
    EXPECT_EQ(RenderTarget_Depth(), 0);
    // Popping an empty stack is reported as false and is not an error.
    EXPECT_FALSE(RenderTarget_Pop());

    ASSERT_TRUE(RenderTarget_Push()); // the back buffer
    Texture_SetRenderTarget(rt, 0);
    ASSERT_TRUE(RenderTarget_Push()); // the target
    // Selecting the same target inside the inner frame means that the first pop must give the
    // target back, and the second the back buffer with its own depth surface.
    Texture_SetRenderTarget(rt, 0);
    EXPECT_TRUE(RenderTarget_Pop());
    EXPECT_EQ(device->GetRenderTarget(0), rt->renderSurface);
    EXPECT_EQ(RenderTarget_Current(0), rt);
    EXPECT_TRUE(RenderTarget_Pop());
    EXPECT_EQ(device->GetRenderTarget(0), device->BackBufferSurface());
    EXPECT_EQ(device->GetDepthStencil(), device->BackBufferDepth());
    EXPECT_EQ(RenderTarget_Current(0), nullptr);

    // A freed target leaves the saved frames: they fall back to the back buffer.
    Texture_SetRenderTarget(rt, 0);
    // This frame remembers the target, which is freed while the frame is still on the stack.
    // Without clearing it from the frame, the pop would select a released surface.
    ASSERT_TRUE(RenderTarget_Push());
    TextureRecord_Free(rt);
    EXPECT_TRUE(RenderTarget_Pop());
    EXPECT_EQ(device->GetRenderTarget(0), device->BackBufferSurface());
    // Frame end: one saved frame is restored, more are dropped.
    RenderTarget_Push();
    RenderTarget_Push();
    // Two frames are saved, so this is the dropping case; the stack must end up empty.
    RenderTarget_Unwind();
    EXPECT_EQ(RenderTarget_Depth(), 0);
}

// The recording device logs a hash of the rows of a texture write only when asked before it
// is made; the hash covers every row written and nothing between the rows (the pitch's
// padding).
TEST(RecordingTextureWrites, RowsAreHashedOnlyWhenAsked) {
    // Makes a fresh device, writes a 2 x 2 block into a 4 x 4 texture and returns the log line of
    // that write. The line is returned as a copy, since the device and its log end with the call.
    auto written = [](bool hash, const std::vector<uint32_t>& pixels, int32_t pitchPixels) {
        gfx::Recording_HashTextureRows(hash);
        gfx::CreateDesc desc;
        desc.backBuffer.width = desc.backBuffer.height = 8;
        std::unique_ptr<gfx::Device> device = gfx::CreateRecordingDevice(desc);
        // The switch is global, so it is cleared at once. The write below is still hashed, because
        // the device took the setting when it was made.
        gfx::Recording_HashTextureRows(false);
        gfx::TextureDesc texture;
        texture.width = texture.height = 4;
        const uint32_t handle = device->CreateTexture(texture);
        // The pitch is passed in bytes, 4 per pixel.
        EXPECT_TRUE(device->WriteTexture(handle, 0, 0, 0, 2, 2, pixels.data(), pitchPixels * 4));
        return device->Log()->back();
    };
    const std::vector<uint32_t> rows = {1, 2, 3, 4};
    const std::string unhashed = written(false, rows, 2);
    EXPECT_EQ(unhashed, "WriteTexture 1 0 0 0 2 2 first 0x00000001");
    const std::string hashed = written(true, rows, 2);
    // Asking for the hash only appends to the line, so tests that match the beginning work either
    // way.
    EXPECT_EQ(hashed.rfind(unhashed + " hash 0x", 0), 0u) << hashed;

    // With a pitch of 3, the pixels 1 2 7 3 4 7 are the rows 1 2 and 3 4, so the hash is the same.
    // With a pitch of 2 the second row becomes 7 3, and the hash changes.
    const struct {
        const char* change;
        std::vector<uint32_t> pixels;
        int32_t pitch; // pixels
        bool same;
    } cases[] = {{"the same rows", {1, 2, 3, 4}, 2, true},
                 {"the last pixel", {1, 2, 3, 5}, 2, false},
                 {"two rows swapped", {3, 4, 1, 2}, 2, false},
                 {"padding between the rows", {1, 2, 7, 3, 4, 7}, 3, true},
                 {"a row read across the padding", {1, 2, 7, 3, 4, 7}, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(written(true, c.pixels, c.pitch) == hashed, c.same) << c.change;
}

TEST_F(TextureTest, PixelsReachTheCopyAndTheDevice) {
    StartUp();
    TextureRecord* r = TextureRecord_Create(3, 3, 0, false, 6); // a 4 x 4 texture
    const uint32_t pixels[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(TextureRecord_SetPixels(r, 0, 3, 3, reinterpret_cast<const uint8_t*>(pixels)));
    EXPECT_EQ(r->pixels[0], 1u);
    // Row 1 begins at index 4, not 3, so the fourth source pixel lands there and index 3 is the
    // zero padding that ends row 0.
    EXPECT_EQ(r->pixels[4], 4u); // the copy's rows are 4 pixels apart
    EXPECT_EQ(r->pixels[3], 0u);
    // The write covers the full 4 x 4 texture, padding included, not the 3 x 3 pixels handed in.
    EXPECT_EQ(Lines("WriteTexture")
                  .back()
                  .rfind("WriteTexture " + std::to_string(r->texture) + " 0 0 0 4 4 first", 0),
              0u);
    size_t mark = Log().size();
    // Columns -2 to 1 leave 0 and 1, and rows 1 to 9 leave 1 to 3. The limit is the texture's
    // height of 4, not the 3 asked for.
    EXPECT_TRUE(TextureRecord_UpdateRect(r, -2, 1, 4, 9)); // clipped to (0, 1, 2, 3)
    EXPECT_EQ(Lines("WriteTexture", mark)
                  .back()
                  .rfind("WriteTexture " + std::to_string(r->texture) + " 0 0 1 2 3 first", 0),
              0u);
    mark = Log().size();
    // A rectangle wholly outside counts as success with no write, while a null record below is a
    // failure.
    EXPECT_TRUE(TextureRecord_UpdateRect(r, 5, 5, 2, 2)); // outside: nothing to do
    EXPECT_TRUE(Lines("WriteTexture", mark).empty());
    EXPECT_FALSE(TextureRecord_UpdateRect(nullptr, 0, 0, 1, 1));
    TextureRecord_Free(r);
}

TEST_F(TextureTest, TableReusesTheLowestFreeIdAndReportsUVShares) {
    StartUp();
    // The count is taken instead of assuming 0, because start-up has already put a texture in the
    // table.
    int32_t first = TextureTable_Count(); // the white texture comes first
    int32_t ids[5];
    for (int32_t& id : ids)
        id = Texture_CreateEmpty(100, 10, false);
    EXPECT_EQ(ids[4], first + 4);
    Texture_Free(ids[3]);
    EXPECT_FALSE(Texture_Exists(ids[3]));
    // The freed slot is filled first; with no gap left, the next texture goes to the end as first
    // + 5.
    EXPECT_EQ(Texture_CreateEmpty(4, 4, false), ids[3]);
    EXPECT_EQ(Texture_CreateEmpty(4, 4, false), first + 5);
    // The share of the rounded texture that the image fills: 100 / 128 across and 10 / 16 down.
    EXPECT_FLOAT_EQ(Texture_GetUVWidth(ids[0]), 0.78125f);
    EXPECT_FLOAT_EQ(Texture_GetUVHeight(ids[0]), 10.0f / 16);
    // An id without an entry reports the full share, and freeing such an id does nothing.
    EXPECT_FLOAT_EQ(Texture_GetUVWidth(999), 1.0f);
    Texture_Free(999); // nothing
    Texture_Free(-1);
    EXPECT_GE(GraphicsDevice.whiteTexture, 0);
    EXPECT_TRUE(Texture_Exists(GraphicsDevice.whiteTexture));
}

TEST_F(TextureTest, TexturesFromBitmapsAndCoverage) {
    StartUp();
    CBitmap32 bitmap(3, 2, 0x0000FF);
    int32_t id = TextureTable_CreateFromBitmap(&bitmap);
    const TextureEntry* e = TextureTable_Entry(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 3);
    // The entry keeps the bitmap's width of 3 while its texture is 4 wide, so a texel is a
    // quarter.
    EXPECT_FLOAT_EQ(e->texelWidth, 0.25f);
    // The bitmap's colour has red in its low byte; the texture wants alpha, red, green, blue from
    // the top, with alpha made opaque.
    EXPECT_EQ(e->record->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(TextureTable_CreateFromBitmap(nullptr), -1);

    const uint8_t coverage[4] = {0x00, 0x40, 0x80, 0xFF};
    int32_t alpha = Texture_CreateFromAlpha(2, 2, coverage);
    ASSERT_GE(alpha, 0);
    TextureRecord* r = Texture_GetNative(alpha);
    // Coverage becomes the alpha of a white pixel, so 0x40 gives 0x40FFFFFF. A width of 2 needs no
    // padding, and index 2 starts the second row.
    EXPECT_EQ(r->pixels[1], 0x40FFFFFFu);
    EXPECT_EQ(r->pixels[2], 0x80FFFFFFu); // second row
}

// StartUp() is left out on purpose here: without a device an empty texture still gets an id, but
// one made from coverage is refused.
TEST_F(TextureTest, WithoutADeviceEntriesExistWithoutRecords) {
    int32_t id = Texture_CreateEmpty(10, 10, false);
    const TextureEntry* e = TextureTable_Entry(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->record, nullptr);
    EXPECT_FLOAT_EQ(e->texelWidth, 1.0f);
    const uint8_t coverage[1] = {0xFF};
    EXPECT_EQ(Texture_CreateFromAlpha(1, 1, coverage), -1);
    // The refused call must not leave an entry behind, so the next id stays unused.
    EXPECT_FALSE(Texture_Exists(id + 1));
}

TEST_F(TextureTest, TexturePageChunksBindEntriesToTextures) {
    StartUp();
    // A container: 8 bytes of header, two page entries, a TXTR entry and its PNG.
    Bytes png = MakeRgbaPng(2, 2, Bytes(16, 0xFF));
    Bytes base(64 + png.size(), 0);
    std::memcpy(base.data() + 64, png.data(), png.size());
    // A page entry takes 22 bytes, with its 16-bit texture id at offset 20: the first lies at 8 to
    // 29 and the second at 30 to 51.
    auto put16 = [&](size_t at, int16_t v) {
        base[at] = static_cast<uint8_t>(v);
        base[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put16(8 + 20, 0);   // entry at 8: page 0
    put16(30 + 20, 3);  // entry at 30: page 3, outside the TXTR entries
    put32(base, 56, 1); // TXTR entry at 56: flags 1, image at 64
    put32(base, 60, 64);
    // The chunk's length is handed over as the image size: the page lies inside it.
    Bytes tpag(12), txtr(8 + png.size());
    put32(tpag, 0, 2);
    put32(tpag, 4, 8);
    put32(tpag, 8, 30);
    put32(txtr, 0, 1);
    put32(txtr, 4, 56);

    TexturePageList pages;
    ASSERT_TRUE(TPAG_Read(tpag.data(), 12, base.data(), base.size(), &pages));
    ASSERT_EQ(pages.count, 2u);
    // The reader prints to standard output, so the text is captured around the call and compared
    // afterwards.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(TXTR_Read(txtr.data(), static_cast<uint32_t>(txtr.size()), base.data(), base.size(),
                          pages));
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("what!!!!\n"), std::string::npos);
    // The reader replaced page 0 with the id of the table entry it made; page 3 has no texture in
    // the chunk, so its entry keeps the 3.
    int32_t id = pages.entries[0]->textureId;
    ASSERT_TRUE(Texture_Exists(id));
    EXPECT_EQ(TextureTable_Entry(id)->width, 2);
    EXPECT_EQ(pages.entries[1]->textureId, 3);

    // Damaged lists: a count past the chunk, an entry past the container.
    put32(tpag, 0, 3);
    EXPECT_FALSE(TPAG_Read(tpag.data(), 12, base.data(), base.size(), &pages));
    put32(tpag, 0, 1);
    // Ten bytes are left at that offset, fewer than the 22 of a page entry.
    put32(tpag, 4, static_cast<uint32_t>(base.size() - 10));
    EXPECT_FALSE(TPAG_Read(tpag.data(), 12, base.data(), base.size(), &pages));
    put32(txtr, 4, static_cast<uint32_t>(base.size()));
    EXPECT_FALSE(TXTR_Read(txtr.data(), 8, base.data(), base.size(), pages));
    TexturePageList_Free(&pages);
}

TEST_F(TextureTest, ScriptHandlesTellTexturesFromPageEntries) {
    StartUp();
    int32_t id = Texture_CreateEmpty(4, 4, false);
    TPageEntry entry{};
    entry.textureId = static_cast<int16_t>(id);
    int64_t handle = TextureHandle_OfPageEntry(&entry);
    // Handles of page entries start beyond the table's ids, so one number can stand for either
    // kind without a clash.
    EXPECT_GE(handle, TextureTable_Count());
    EXPECT_EQ(TextureHandle_OfPageEntry(&entry), handle);
    // Neither a valid id nor -1, so a call that leaves the result unwritten is noticed.
    int32_t resolved = -5;
    TPageEntry* out = nullptr;
    EXPECT_EQ(TextureHandle_Resolve(id, &resolved, &out), TextureHandleKind::Texture);
    EXPECT_EQ(resolved, id);
    // -1 means no texture and is kept apart from Invalid, which is the answer for a freed id or a
    // forgotten entry.
    EXPECT_EQ(TextureHandle_Resolve(-1, &resolved, &out), TextureHandleKind::None);
    EXPECT_EQ(TextureHandle_Resolve(handle, &resolved, &out), TextureHandleKind::PageEntry);
    EXPECT_EQ(out, &entry);
    EXPECT_EQ(resolved, id);
    Texture_Free(id);
    EXPECT_EQ(TextureHandle_Resolve(id, &resolved, &out), TextureHandleKind::Invalid);
    // The entry is a local variable, so its handle has to be dropped before the entry goes out of
    // scope.
    TextureHandle_ForgetPageEntry(&entry);
    EXPECT_EQ(TextureHandle_Resolve(handle, &resolved, &out), TextureHandleKind::Invalid);
}

TEST_F(TextureTest, BuiltinImagesLoad) {
    StartUp();
    RunnerImages_Init(RunnerImages_Block());
    ASSERT_EQ(RunnerImages_Count(), kRunnerImageCount);
    const uint8_t* block = RunnerImages_Block();
    // Reads a little-endian value. The block keeps a size and an offset for each image, at 4 + 8 *
    // i and 8 + 8 * i. Widening each byte first keeps the shift by 24 out of the sign bit.
    auto u32 = [&](size_t at) {
        return uint32_t{block[at]} | uint32_t{block[at + 1]} << 8 | uint32_t{block[at + 2]} << 16 |
               uint32_t{block[at + 3]} << 24;
    };
    size_t total = 0;
    for (int i = 0; i < kRunnerImageCount; ++i)
        total += u32(4 + 8 * i);
    EXPECT_EQ(RunnerImages_TotalSize(), total);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(u32(4 + 8 * i), 4224u) << i;
    EXPECT_EQ(u32(4 + 8 * 15), 32896u);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(PNG_GetSize(block + u32(8 + 8 * 16), u32(4 + 8 * 16), &w, &h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);

    for (int i = 0; i < kRunnerImageCount; ++i) {
        TextureRecord* r = RunnerImages_CreateTexture(i);
        ASSERT_NE(r, nullptr) << i;
        EXPECT_NE(r->texture, 0u) << i;
        TextureRecord_Free(r);
    }
    // An index past the end gives a record without a texture, not null, so it must be freed as
    // well.
    TextureRecord* none = RunnerImages_CreateTexture(kRunnerImageCount);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->texture, 0u);
    TextureRecord_Free(none);
    // The disk shape is opaque at its centre and clear in its corners.
    int32_t sw = 0, sh = 0;
    uint8_t* disk = DDS_DecodeImage(block + u32(8 + 8 * 2), u32(4 + 8 * 2), &sw, &sh);
    ASSERT_NE(disk, nullptr);
    // The alpha byte of pixel (32, 32) in a 64-pixel-wide image of 4 bytes per pixel: 2080 * 4 + 3
    // = 8323. Index 3 below is the alpha of the top left corner.
    EXPECT_EQ(disk[(32 * 64 + 32) * 4 + 3], 255);
    EXPECT_EQ(disk[3], 0);
    // The decoded pixels belong to the caller and go back to the allocator they came from.
    MemoryManager::Free(disk);
}

// The runner's own table makes each image on first use: the same bytes, sizes and
// textures as the block, for every index, and nothing past the count.
TEST_F(TextureTest, OwnImagesAreTheBlocksImages) {
    StartUp();
    const uint8_t* block = RunnerImages_Block();
    RunnerImages_Init(const_cast<uint8_t*>(block));
    // Read while the block is still the source, as the reference for the total checked at the end.
    const size_t blockTotal = RunnerImages_TotalSize();
    auto u32 = [&](size_t at) {
        return uint32_t{block[at]} | uint32_t{block[at + 1]} << 8 | uint32_t{block[at + 2]} << 16 |
               uint32_t{block[at + 3]} << 24;
    };
    RunnerImages_InitOwn();
    ASSERT_EQ(RunnerImages_Count(), kRunnerImageCount);
    // Asked in an order of their own (the splash first), the images still match.
    for (int i = kRunnerImageCount - 1; i >= 0; --i) {
        const std::vector<uint8_t> expected(block + u32(8 + 8 * i),
                                            block + u32(8 + 8 * i) + u32(4 + 8 * i));
        Texture_CreateOnDemand = true; // the record then keeps the image it was made from
        TextureRecord* lazy = RunnerImages_CreateTexture(i);
        ASSERT_NE(lazy, nullptr) << i;
        // The source must lie elsewhere, or the comparison below would hold the block against
        // itself.
        ASSERT_NE(lazy->source, block + u32(8 + 8 * i)) << i;
        EXPECT_EQ(std::vector<uint8_t>(lazy->source, lazy->source + lazy->sourceSize), expected)
            << i;
        // Creation at once has to work too, so the same image is made a second time with its
        // device texture.
        Texture_CreateOnDemand = false;
        TextureRecord* made = RunnerImages_CreateTexture(i);
        ASSERT_NE(made, nullptr) << i;
        EXPECT_NE(made->texture, 0u) << i;
        TextureRecord_Free(made);
        TextureRecord_Free(lazy);
    }
    EXPECT_EQ(RunnerImages_TotalSize(), blockTotal);
    TextureRecord* none = RunnerImages_CreateTexture(kRunnerImageCount);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->texture, 0u);
    TextureRecord_Free(none);
    // The choice of image source is global, so the block is put back for whatever runs next.
    RunnerImages_Init(const_cast<uint8_t*>(block));
}

// An image handed over with other bytes after it (a page with the rest of its chunk) is kept
// by its own bytes: the same image before other bytes is found again, not decoded anew.
TEST_F(TextureTest, AKeptImageIsKnownByItsOwnBytesWhateverFollowsThem) {
    StartUp();
    TempDir folder;
    Texture_KeepDecodedImages = true;
    Texture_DecodedImageFolder = folder.Path().string();
    // Drops images kept in memory by earlier tests, which could otherwise answer for this one.
    Texture_ForgetDecodedImages();
    const Bytes png = MakeRgbaPng(3, 2, Bytes(24, 0x80));
    for (const uint8_t tail : {0x11, 0x22, 0x33}) {
        Bytes bytes = png;
        // The 64 extra bytes differ each time and are counted in the size passed on, so a key over
        // the whole buffer would give three files.
        bytes.insert(bytes.end(), 64, tail);
        const int32_t id =
            Texture_CreateFromImage(bytes.data(), static_cast<int32_t>(bytes.size()), 0, false);
        EXPECT_GE(id, 0);
        Texture_Free(id);
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u) << "one image, decoded once";
    // A header of 20 bytes, the encoded image and 3 * 2 * 4 = 24 bytes of pixels, with none of the
    // tail.
    EXPECT_EQ(std::filesystem::file_size(files[0]), 20 + png.size() + 24)
        << "the file holds the image's own bytes";
    Texture_ForgetDecodedImages();
    Texture_DecodedImageFolder.clear();
    Texture_KeepDecodedImages = false;
}

// Kept decoded images also go to the folder named for them, and a later process (here: the
// kept images dropped) reads an image met again from its file instead of decoding it; a
// file that holds anything else is decoded anew and written again.
TEST_F(TextureTest, DecodedImagesAreReadBackFromTheirFolder) {
    StartUp();
    TempDir folder;
    Texture_KeepDecodedImages = true;
    Texture_DecodedImageFolder = folder.Path().string();
    Texture_ForgetDecodedImages();
    Bytes png = MakeRgbaPng(3, 2, Bytes(24, 0x80));
    // Plays a later process: drops the images in memory, loads the image and returns its first
    // pixel as the device logged it. What it returns therefore comes from the file or from a new
    // decode.
    auto firstPixel = [&] {
        Texture_ForgetDecodedImages();
        const size_t mark = Log().size();
        const int32_t id =
            Texture_CreateFromImage(png.data(), static_cast<int32_t>(png.size()), 0, false);
        const std::vector<std::string> written = Lines("WriteTexture ", mark);
        std::string first = written.empty() ? "" : written.back();
        // Skips the seven characters of " first " and takes the ten of a value such as 0x80808080.
        first = first.substr(first.find(" first ") + 7, 10);
        Texture_Free(id);
        return first;
    };
    auto files = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            found.push_back(entry.path());
        return found;
    };
    const size_t whole = 20 + png.size() + 24; // header, encoded bytes, pixels

    EXPECT_EQ(firstPixel(), "0x80808080");
    ASSERT_EQ(files().size(), 1u);
    const std::filesystem::path file = files()[0];
    EXPECT_EQ(std::filesystem::file_size(file), whole);

    // Other pixels under the same encoded bytes: what the texture gets is the file's.
    {
        // The inner block closes the stream at its end, so the new pixels are on disk before the
        // next load.
        std::fstream edit(file, std::ios::binary | std::ios::in | std::ios::out);
        edit.seekp(static_cast<std::streamoff>(20 + png.size()));
        const Bytes other(24, 0x11);
        edit.write(reinterpret_cast<const char*>(other.data()), 24);
    }
    EXPECT_EQ(firstPixel(), "0x11111111");

    const struct {
        const char* damage;
        size_t keep; // bytes of the file kept
        size_t flip; // a byte of the encoded copy changed (0: none)
    } cases[] = {{"cut inside the pixels", whole - 1, 0},
                 {"cut inside the header", 10, 0},
                 {"another image's bytes", whole, 20 + png.size() / 2}};
    for (const auto& c : cases) {
        std::filesystem::resize_file(file, c.keep);
        if (c.flip != 0) {
            std::fstream edit(file, std::ios::binary | std::ios::in | std::ios::out);
            // Position flip in the file is byte flip - 20 of the encoded image, and inverting its
            // bits is sure to change it.
            edit.seekp(static_cast<std::streamoff>(c.flip));
            edit.put(static_cast<char>(png[c.flip - 20] ^ 0xFF));
        }
        EXPECT_EQ(firstPixel(), "0x80808080") << c.damage;
        // The full length shows that the damaged file was written again, and the count below that
        // it kept its place and no second file was added.
        EXPECT_EQ(std::filesystem::file_size(file), whole) << c.damage;
        EXPECT_EQ(files().size(), 1u) << c.damage;
    }

    // Without a folder nothing is read or written.
    Texture_DecodedImageFolder.clear();
    // With the file gone and no folder set, the right pixel can come only from decoding, and the
    // folder must stay empty.
    std::filesystem::remove(file);
    EXPECT_EQ(firstPixel(), "0x80808080");
    EXPECT_TRUE(files().empty());
    Texture_ForgetDecodedImages();
    Texture_KeepDecodedImages = false;
}
