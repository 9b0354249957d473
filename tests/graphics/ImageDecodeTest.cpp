/*
 * Builds small PNG, JPEG, GIF and DDS files in memory, decodes them and compares the results with
 * expected pixels of four bytes in blue, green, red, alpha order. The PNG functions work on a
 * reader that stays held between calls, so it must be released before unrelated data is loaded,
 * while the other decoders return a buffer the caller frees. Two helpers hide that difference by
 * copying the pixels into a vector before giving the memory back. Later tests check the length of
 * an encoded image and the bitmap loader.
 */
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "ImageFixtures.h"
#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The decoded pixels of one call as bytes, with the size it reported.
struct Decoded {
    bool ok = false;
    int32_t width = 0, height = 0;
    Bytes pixels;
};

// The pixels belong to the held reader, so they are copied before the release and not freed here.
// The release also runs after a failed load, so one call cannot answer for the next.
Decoded LoadPng(const Bytes& file) {
    Decoded d;
    uint8_t* p = PNG_LoadImage(file.data(), file.size(), &d.width, &d.height);
    d.ok = p != nullptr;
    if (p != nullptr) d.pixels.assign(p, p + d.width * d.height * 4);
    PNG_ReleaseReader();
    return d;
}

using Decoder = uint8_t* (*)(const uint8_t*, size_t, int32_t*, int32_t*);

// For decoders whose result belongs to the caller: the buffer goes back through MemoryManager once
// its width * height * 4 bytes are copied.
Decoded Load(Decoder decode, const Bytes& file) {
    Decoded d;
    uint8_t* p = decode(file.data(), file.size(), &d.width, &d.height);
    d.ok = p != nullptr;
    if (p != nullptr) d.pixels.assign(p, p + d.width * d.height * 4);
    MemoryManager::Free(p);
    return d;
}

Bytes Palette(std::initializer_list<uint8_t> rgb) {
    return PngChunk("PLTE", Bytes(rgb));
}

// Captures the main console's text (standard output) while a call runs.
std::string ConsoleOf(void (*body)()) {
    // The body is a plain function pointer, so a lambda passed here cannot capture and must hold
    // its own data and checks.
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(PngDecodeTest, ColourTypesAndDepthsBecomeBlueGreenRedAlpha) {
    struct Case {
        const char* name;
        PngImage layout;
        Bytes expected;
    };
    auto layout = [](uint32_t w, uint8_t depth, uint8_t type, Bytes row, std::vector<Bytes> extra) {
        PngImage s;
        s.width = w;
        s.depth = depth;
        s.colourType = type;
        s.rows = {row};
        s.extra = extra;
        return s;
    };
    // One alpha value for two palette entries: entry 0 becomes transparent, and entry 1, which the
    // chunk does not reach, stays 0xFF.
    Bytes trns0 = PngChunk("tRNS", {0x00});
    // Samples below 8 bits are read from the high bits down: 0x40 at depth 1 gives indices 0 and
    // 1, as do 0x10 at depth 2 and 0x01 at depth 4. Grey is spread over the full range, so 0x70 at
    // depth 2 holds 1 and 3 and gives 0x55 and 0xFF. In the truecolour key case the pixel equals
    // the tRNS colour and is still expected opaque.
    Case cases[] = {
        {"truecolour",
         layout(2, 8, 2, {0xFF, 0, 0, 0, 0, 0xFF}, {}),
         {0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF}},
        {"grey", layout(1, 8, 0, {0x40}, {}), {0x40, 0x40, 0x40, 0xFF}},
        {"grey alpha", layout(1, 8, 4, {0x40, 0x80}, {}), {0x40, 0x40, 0x40, 0x80}},
        {"rgba", layout(1, 8, 6, {0x11, 0x22, 0x33, 0x44}, {}), {0x33, 0x22, 0x11, 0x44}},
        {"palette tRNS",
         layout(2, 8, 3, {0, 1}, {Palette({1, 2, 3, 4, 5, 6}), trns0}),
         {3, 2, 1, 0, 6, 5, 4, 0xFF}},
        {"palette 8",
         layout(2, 8, 3, {0, 1}, {Palette({1, 2, 3, 4, 5, 6})}),
         {3, 2, 1, 0xFF, 6, 5, 4, 0xFF}},
        {"palette 1",
         layout(2, 1, 3, {0x40}, {Palette({1, 2, 3, 4, 5, 6})}),
         {3, 2, 1, 0xFF, 6, 5, 4, 0xFF}},
        {"palette 2",
         layout(2, 2, 3, {0x10}, {Palette({1, 2, 3, 4, 5, 6})}),
         {3, 2, 1, 0xFF, 6, 5, 4, 0xFF}},
        {"palette 4",
         layout(2, 4, 3, {0x01}, {Palette({1, 2, 3, 4, 5, 6})}),
         {3, 2, 1, 0xFF, 6, 5, 4, 0xFF}},
        {"truecolour key",
         layout(1, 8, 2, {1, 2, 3}, {PngChunk("tRNS", {0, 1, 0, 2, 0, 3})}),
         {3, 2, 1, 0xFF}},
        {"grey 1", layout(2, 1, 0, {0x80}, {}), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF}},
        {"grey 2", layout(2, 2, 0, {0x70}, {}), {0x55, 0x55, 0x55, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"grey 4", layout(1, 4, 0, {0x80}, {}), {0x88, 0x88, 0x88, 0xFF}},
        {"rgb 16",
         layout(1, 16, 2, {0x12, 0x80, 0x34, 0x00, 0xFF, 0xFF}, {}),
         {0xFF, 0x34, 0x12, 0xFF}},
        {"grey alpha 16", layout(1, 16, 4, {0x40, 0x00, 0x80, 0x00}, {}), {0x40, 0x40, 0x40, 0x80}},
    };
    for (const Case& c : cases) {
        Decoded d = LoadPng(MakePng(c.layout));
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.width, static_cast<int32_t>(c.layout.width)) << c.name;
        EXPECT_EQ(d.height, 1) << c.name;
        EXPECT_EQ(d.pixels, c.expected) << c.name;
    }
}

TEST(PngDecodeTest, NotAPngPrintsBothMessagesAndHoldsNoReader) {
    std::string text = ConsoleOf([] {
        Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0};
        int32_t w = 0, h = 0;
        EXPECT_EQ(PNG_LoadImage(junk.data(), junk.size(), &w, &h), nullptr);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    });
    EXPECT_NE(text.find("Not a PNG\n"), std::string::npos);
    EXPECT_NE(text.find("ReadPNG :: a PNG error occured\n"), std::string::npos);
    // Nothing is held: the next load decodes its own data.
    Decoded d = LoadPng(MakeRgbaPng(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 4}));
}

TEST(PngDecodeTest, AHeldReaderAnswersAgainUntilReleased) {
    Bytes first = MakeRgbaPng(1, 1, {1, 2, 3, 4});
    Bytes second = MakeRgbaPng(2, 1, {9, 9, 9, 9, 9, 9, 9, 9});
    int32_t w = 0, h = 0;
    uint8_t* a = PNG_LoadImage(first.data(), first.size(), &w, &h);
    // The second file is not looked at: the held reader returns the same pointer and the first
    // file's width of 1.
    uint8_t* b = PNG_LoadImage(second.data(), second.size(), &w, &h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(w, 1);
    // PNG_GetSize answers with the held size and lets the reader go.
    EXPECT_TRUE(PNG_GetSize(second.data(), second.size(), &w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_TRUE(PNG_GetSize(second.data(), second.size(), &w, &h));
    EXPECT_EQ(w, 2);
    PNG_ReleaseReader(); // nothing held: nothing happens
}

TEST(PngDecodeTest, DamagedAndTruncatedFilesFailCleanly) {
    Bytes good = MakeRgbaPng(4, 4, Bytes(64, 0x5A));
    // Gtest allows one capture per stream at a time, so both must be ended again below.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // IEND takes 12 bytes (length, type and CRC), so each cut loses at least the last byte of the
    // IDAT chunk. Adding 12 to `cut` instead of subtracting it from the size keeps the unsigned
    // arithmetic from wrapping.
    for (size_t cut = 0; cut + 12 < good.size(); cut += 3) { // IEND is never read
        Bytes part(good.begin(), good.begin() + cut);
        EXPECT_FALSE(LoadPng(part).ok) << cut;
    }
    Bytes bad = good;
    // Offset 40 is the last letter of the IDAT type: 8 bytes of signature, 25 of IHDR and 4 of
    // length come first, so the type sits at 37 to 40. The CRC covers the type as well as the
    // data.
    bad[40] ^= 0xFF; // inside IDAT: the CRC no longer matches
    EXPECT_FALSE(LoadPng(bad).ok);
    int32_t w = 0, h = 0;
    // Twenty bytes end just after the width field at 16 to 19. The height is absent, so the query
    // fails as a whole and sets the width to -1 too.
    EXPECT_FALSE(PNG_GetSize(good.data(), 20, &w, &h));
    EXPECT_EQ(w, -1);
    // A header that claims more than the size limit is refused before any pixel memory.
    PngImage huge;
    // 60000 x 60000 is 3.6 billion pixels, or 14.4 billion bytes at four per pixel.
    huge.width = 60000;
    huge.height = 60000;
    huge.rows = {};
    EXPECT_FALSE(LoadPng(MakePng(huge)).ok);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(PNG_GetSize(good.data(), good.size(), &w, &h));
    EXPECT_EQ(w, 4);
}

TEST(JpegDecodeTest, GreyAndColour) {
    // A flat 8 x 8 picture is one JPEG block, and 0x80 is the mid level that JPEG subtracts before
    // its transform, so this grey comes back exactly and needs no tolerance.
    Decoded grey = Load(JPEG_DecodeImage, MakeJpeg(8, 8, 1, Bytes(64, 0x80)));
    ASSERT_TRUE(grey.ok);
    EXPECT_EQ(grey.width, 8);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(grey.pixels[i * 4 + 3], 0xFF);
    EXPECT_EQ((Bytes(grey.pixels.begin(), grey.pixels.begin() + 4)),
              (Bytes{0x80, 0x80, 0x80, 0xFF}));

    Bytes rgb;
    for (int i = 0; i < 64; ++i)
        rgb.insert(rgb.end(), {0x12, 0x34, 0x56});
    Decoded colour = Load(JPEG_DecodeImage, MakeJpeg(8, 8, 3, rgb));
    ASSERT_TRUE(colour.ok);
    // Lossy colour conversion: within 2 of the source in each channel, in the right order.
    EXPECT_NEAR(colour.pixels[0], 0x56, 2);
    EXPECT_NEAR(colour.pixels[1], 0x34, 2);
    EXPECT_NEAR(colour.pixels[2], 0x12, 2);
    EXPECT_EQ(colour.pixels[3], 0xFF);
}

TEST(JpegDecodeTest, BrokenFilesReturnWithoutEndingTheProcess) {
    Bytes good = MakeJpeg(16, 16, 3, Bytes(16 * 16 * 3, 0x77));
    testing::internal::CaptureStderr();
    // Libjpeg's stock memory source only warns when data ends early, but here a cut file must be
    // reported as failed. Its stock error handler ends the process, so getting through this loop
    // is part of the check.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        Bytes part(good.begin(), good.begin() + cut);
        EXPECT_FALSE(Load(JPEG_DecodeImage, part).ok) << cut;
    }
    Bytes bad = good;
    // Bytes 0 and 1, the start-of-image marker, are kept so that the file still opens like a JPEG.
    for (size_t i = 2; i < 40; ++i)
        bad[i] = 0xFF;
    EXPECT_FALSE(Load(JPEG_DecodeImage, bad).ok);
    EXPECT_FALSE(Load(JPEG_DecodeImage, Bytes{}).ok);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Load(JPEG_DecodeImage, good).ok);
}

TEST(GifDecodeTest, TransparencyFollowsTheGraphicsControlBlock) {
    GifImage s;
    s.screenWidth = s.width = 2;
    s.globalMap = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x0A0B0C, 0x666666, 0x777777};
    s.indices = {5, 1};
    s.control = true;
    s.transparentIndex = 5;
    // Bit 0 of the flags turns the transparent index on. Index 5 then keeps its map colour,
    // 0x0A0B0C as 0C 0B 0A, and gets alpha 0.
    s.controlFlags = 1;
    Decoded on = Load(GIF_DecodeImage, MakeGif(s));
    ASSERT_TRUE(on.ok);
    EXPECT_EQ(on.pixels, (Bytes{0x0C, 0x0B, 0x0A, 0x00, 0x11, 0x11, 0x11, 0xFF}));
    s.controlFlags = 0;
    Decoded off = Load(GIF_DecodeImage, MakeGif(s));
    EXPECT_EQ(off.pixels[3], 0xFF);
}

TEST(GifDecodeTest, TheFirstImageTakesItsOwnSizeOffsetAndMap) {
    GifImage s;
    s.screenWidth = 3;
    s.screenHeight = 2;
    s.globalMap = {0x000000, 0xFFFFFF};
    s.left = 1;
    s.top = 1;
    s.width = 2;
    s.height = 1;
    s.localMap = {0x010203, 0x040506};
    s.indices = {1, 0};
    Decoded d = Load(GIF_DecodeImage, MakeGif(s));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    // Screen pixels outside the image are expected as zero bytes. The image starts at column 1 of
    // row 1, so its two pixels land at byte offsets 16 and 20, coloured by the local map and not
    // the global one.
    Bytes expected(3 * 2 * 4, 0);
    Bytes p1 = {6, 5, 4, 0xFF}, p2 = {3, 2, 1, 0xFF};
    std::copy(p1.begin(), p1.end(), expected.begin() + (1 * 3 + 1) * 4);
    std::copy(p2.begin(), p2.end(), expected.begin() + (1 * 3 + 2) * 4);
    EXPECT_EQ(d.pixels, expected);

    // Interlaced rows land in display order.
    GifImage t;
    t.screenWidth = t.width = 1;
    t.screenHeight = t.height = 5;
    // Entry n has blue n, so a decoded row names the index it came from. The two zeros bring the
    // map to eight entries, a power of two as GIF requires.
    t.globalMap = {0x000000, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0, 0};
    t.indices = {0, 1, 2, 3, 4};
    t.interlace = true;
    Decoded i = Load(GIF_DecodeImage, MakeGif(t));
    ASSERT_TRUE(i.ok);
    // The file stores the rows in the order 0, 4, 2, 1, 3; finding n in row n shows that the
    // decoder put them back.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(i.pixels[row * 4], row);
}

TEST(GifDecodeTest, DamagedFilesAndIndicesOutsideTheMapFail) {
    GifImage s;
    s.screenWidth = s.width = 4;
    s.screenHeight = s.height = 4;
    s.globalMap = {0x000000, 0xFFFFFF};
    s.indices = Bytes(16, 1);
    Bytes good = MakeGif(s);
    ASSERT_TRUE(Load(GIF_DecodeImage, good).ok);
    // The last byte is the GIF trailer. The longest cut also loses the end of the image data; a
    // file lacking the trailer alone is not tried.
    for (size_t cut = 0; cut + 1 < good.size(); ++cut) {
        Bytes part(good.begin(), good.begin() + cut);
        EXPECT_FALSE(Load(GIF_DecodeImage, part).ok) << cut;
    }
    s.indices[5] = 2; // a two-entry map: index 2 is outside it
    EXPECT_FALSE(Load(GIF_DecodeImage, MakeGif(s)).ok);
    GifImage noMap = s;
    noMap.globalMap.clear();
    noMap.indices = Bytes(16, 0);
    EXPECT_FALSE(Load(GIF_DecodeImage, MakeGif(noMap)).ok);
}

TEST(DdsDecodeTest, AlphaImagesAreWhiteWithTheirAlpha) {
    Decoded d = Load(DDS_DecodeImage, MakeAlphaDds(2, 1, {0x00, 0x80}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Bytes{0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x80}));
    Bytes cut = MakeAlphaDds(2, 2, {1, 2, 3, 4});
    cut.pop_back();
    EXPECT_FALSE(Load(DDS_DecodeImage, cut).ok);
    int32_t w = 0, h = 0;
    Bytes dds = MakeAlphaDds(4, 2, Bytes(8, 0));
    EXPECT_TRUE(ImageLoader_GetInfo(dds.data(), dds.size(), &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
}

TEST(ImageLoaderTest, DecodesPngWithoutTouchingTheHeldReader) {
    Bytes held = MakeRgbaPng(1, 1, {1, 2, 3, 4});
    Bytes other = MakeRgbaPng(1, 1, {5, 6, 7, 8});
    int32_t w = 0, h = 0;
    uint8_t* a = PNG_LoadImage(held.data(), held.size(), &w, &h);
    // Getting the second file's pixels shows that this path decodes on its own, and the next
    // PNG_LoadImage returning `a` shows that the reader is still held.
    Decoded d = Load(ImageLoader_Decode, other);
    EXPECT_EQ(d.pixels, (Bytes{7, 6, 5, 8}));
    EXPECT_EQ(PNG_LoadImage(other.data(), other.size(), &w, &h), a);
    PNG_ReleaseReader();
    EXPECT_FALSE(Load(ImageLoader_Decode, Bytes{1, 2, 3}).ok);
}

// A PNG's own bytes end with its IEND chunk, whatever follows them; anything that cannot be
// walked to an IEND within the bytes given is taken whole.
TEST(ImageLoaderTest, AnImagesOwnBytesEndWithItsLastChunk) {
    const Bytes png = MakeRgbaPng(2, 2, Bytes(16, 0x33));
    auto with = [&png](const Bytes& tail, size_t keep) {
        Bytes bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(keep));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    Bytes huge = png;
    // Byte 8 is the high byte of the big-endian length 13, which becomes 0x7F00000D, about 2.1
    // billion.
    huge[8] = 0x7F; // the header chunk's length runs past the end
    // Losing one byte leaves IEND incomplete, so that case expects its full size - 1 bytes back.
    const struct {
        const char* name;
        Bytes bytes;
        size_t expected;
    } cases[] = {
        {"the PNG alone", png, png.size()},
        {"the PNG and what follows it", with(Bytes(100, 0xEE), png.size()), png.size()},
        {"cut before its IEND", with({}, png.size() - 1), png.size() - 1},
        {"a chunk longer than the bytes", huge, huge.size()},
        {"not a PNG", Bytes{'D', 'D', 'S', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0}, 13},
        {"shorter than a signature", Bytes{0x89, 'P', 'N'}, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageLoader_EncodedLength(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
    EXPECT_EQ(ImageLoader_EncodedLength(nullptr, 0), 0u);
}

TEST(BitmapLoaderTest, HandsOutOneCopyOfTheImage) {
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::unique_ptr<BitmapLoader> loader(BitmapLoader_Create(pixels, 2, 2));
    EXPECT_FALSE(loader->IsAnimated());
    EXPECT_EQ(loader->GetImageCount(), 1);
    // The caller owns the image as well as the loader, hence the second unique_ptr.
    std::unique_ptr<TBitmap> image(loader->GetImage(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat(), kBitmapFormat32);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(Bytes(image->Pixels(), image->Pixels() + 16), Bytes(pixels, pixels + 16));
    EXPECT_EQ(loader->GetImage(1), nullptr);
}
