/*
 * Checks, pixel by pixel and without a device, how bitmaps are laid out, loaded, converted and
 * edited. A TBitmap gets its pixel block from Lock once format and size are set; a CBitmap32 is
 * built from colours, from another image or from a TBitmap, is then edited in place, and can be
 * turned back into a TBitmap. Bad input yields an image whose IsValid is false, or a refusal that
 * leaves the object as it was. Colour arguments hold red in the low byte, while stored words hold
 * alpha, red, green, blue from the top, so many expected values look reversed.
 */
#include "Graphics/Graphics_Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Rows follow each other without padding, so the width is the row step. Nothing checks x and y.
uint32_t At(const CBitmap32& b, int x, int y) {
    return b.GetData()[y * b.GetWidth() + x];
}

// A 32-bit TBitmap of the given pixel words (rows top first).
std::unique_ptr<TBitmap> Bitmap32(int w, int h, const std::vector<uint32_t>& words) {
    // No format is set, so this relies on a new TBitmap being 32-bit. The size must be set before
    // Lock, which makes the block, and `words` must hold no more than w * h entries.
    auto b = std::unique_ptr<TBitmap>(TBitmap_Create());
    b->SetWidth(w);
    b->SetHeight(h);
    std::memcpy(b->Lock(0, nullptr, nullptr), words.data(), words.size() * 4);
    return b;
}

} // namespace

TEST(TBitmapTest, FormatsGivePitchesAndLockMakesAZeroedBlock) {
    struct Case {
        // Rows are not padded to four bytes: 5 pixels of 3 bytes give a pitch of 15, not 16.
        int32_t format, width, pitch;
    } cases[] = {{1, 17, 2}, {2, 9, 4}, {3, 5, 5}, {4, 5, 10}, {5, 5, 10}, {6, 5, 15}, {7, 5, 20}};
    for (const Case& c : cases) {
        TBitmap b;
        b.SetFormat(c.format);
        b.SetWidth(c.width);
        b.SetHeight(3);
        uint8_t* row = nullptr;
        int32_t pitch = 0;
        // Lock returns the first pixel whichever row is asked for; the row's own address comes
        // back through the second argument. The block is 52 bytes larger than the pixels.
        uint8_t* pixels = b.Lock(2, &row, &pitch);
        EXPECT_EQ(pitch, c.pitch) << c.format;
        EXPECT_EQ(row, pixels + 2 * c.pitch);
        EXPECT_EQ(b.BlockSize(), static_cast<size_t>(c.pitch) * 3 + 52);
        for (int i = 0; i < c.pitch * 3; ++i)
            ASSERT_EQ(pixels[i], 0);
        EXPECT_EQ(b.Block()[8], 52);
    }
    EXPECT_EQ(Bitmap_FormatOfBits(24), kBitmapFormat24);
    EXPECT_EQ(Bitmap_FormatOfBits(12), kBitmapFormat32);
}

TEST(TBitmapTest, CopyFromTakesTheBlockAndItsDepth) {
    TBitmap a;
    a.SetFormat(kBitmapFormat24);
    a.SetWidth(2);
    a.SetHeight(2);
    a.Lock(0, nullptr, nullptr)[5] = 0x77;
    TBitmap b;
    b.CopyFrom(a);
    EXPECT_EQ(b.GetFormat(), kBitmapFormat24);
    EXPECT_EQ(b.Pitch(), 6);
    EXPECT_EQ(b.Pixels()[5], 0x77);
    // The copy has its own block, so later writes to one bitmap do not reach the other.
    EXPECT_NE(b.Pixels(), a.Pixels());
    TBitmap empty, c;
    c.CopyFrom(empty);
    EXPECT_EQ(c.Pixels(), nullptr);
}

TEST(TBitmapTest, LoadFromStreamReadsBottomUpPaddedRows) {
    // A 1 x 2 BMP of 24 bits: the bottom row first, each row padded to 4 bytes.
    std::vector<uint8_t> file(54 + 8, 0);
    // The BMP fields set here are the offset of the pixels, the header size, width, height, planes
    // and bits per pixel. They are little-endian, so values below 256 need just their low byte.
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 54;
    file[14] = 40;
    file[18] = 1;
    file[22] = 2;
    file[26] = 1;
    file[28] = 24;
    const uint8_t bottom[3] = {1, 2, 3}, top[3] = {4, 5, 6};
    std::memcpy(&file[54], bottom, 3);
    std::memcpy(&file[58], top, 3);
    TBitmap b;
    ASSERT_TRUE(b.LoadFromStream(file.data(), file.size()));
    EXPECT_EQ(b.GetFormat(), kBitmapFormat24);
    EXPECT_EQ(std::vector<uint8_t>(b.Pixels(), b.Pixels() + 6),
              (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
    // Refused although the missing byte is mere padding of the last row.
    EXPECT_FALSE(b.LoadFromStream(file.data(), file.size() - 1)); // cut short
    file[28] = 8;
    EXPECT_FALSE(b.LoadFromStream(file.data(), file.size()));
    EXPECT_EQ(b.GetWidth(), 1); // unchanged by the refusals
}

TEST(CBitmap32Test, SolidColourIsAtLeastOnePixelAndOpaque) {
    CBitmap32 b(0, 0, 0x0000FF);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.GetHeight(), 1);
    EXPECT_EQ(At(b, 0, 0), 0xFFFF0000u);
    CBitmap32 c(3, 2, 0x336699);
    EXPECT_EQ(At(c, 2, 1), 0xFF996633u);
}

TEST(CBitmap32Test, GradientKinds) {
    CBitmap32 h(4, 2, 0x000000, 0xFFFFFF, 0);
    // The share is x / width, so the second colour is not reached: 255 * 1/4, 2/4 and 3/4 round to
    // 64, 128 and 191.
    const uint32_t columns[] = {0, 64, 128, 191};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(At(h, x, y), 0xFF000000u | columns[x] * 0x010101u);
    CBitmap32 v(1, 4, 0x000000, 0x0000FF, 1); // to red: the red byte ramps
    EXPECT_EQ(At(v, 0, 3), 0xFFBF0000u);
    CBitmap32 d(4, 1, 0x000000, 0xFFFFFF, 4); // double: 0, 1, 1, 0 steps of w/2
    EXPECT_EQ(At(d, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(d, 1, 0), 0xFF808080u);
    EXPECT_EQ(At(d, 3, 0), 0xFF000000u);
    CBitmap32 r(5, 5, 0x000000, 0xFFFFFF, 2); // rectangle: edges c1, centre furthest
    EXPECT_EQ(At(r, 0, 2), 0xFF000000u);
    EXPECT_EQ(At(r, 2, 2), 0xFFCCCCCCu); // 2 / 2.5
    CBitmap32 e(8, 8, 0x000000, 0xFFFFFF, 3);
    EXPECT_EQ(At(e, 0, 0), 0xFF000000u); // corner outside every ring keeps c1
    EXPECT_EQ(At(e, 4, 4), 0xFFBFBFBFu); // the last ring (i = 3): 3 / 4
    // An unknown kind ignores both colours and gives opaque black.
    CBitmap32 other(2, 2, 0xFFFFFF, 0xFFFFFF, 9);
    EXPECT_EQ(At(other, 1, 1), 0xFF000000u);
}

TEST(CBitmap32Test, PartCopiesARectangleInsideItsSource) {
    CBitmap32 src(4, 4, 0, 0xFFFFFF, 0);
    // Arguments are left, top, width and height. 2 + 2 and 1 + 3 both end exactly on the source's
    // edge of 4, which is allowed; 3 + 2 below is not.
    CBitmap32 part(src, 2, 1, 2, 3);
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(At(part, 0, 0), At(src, 2, 1));
    EXPECT_EQ(At(part, 1, 2), At(src, 3, 3));
    EXPECT_FALSE(CBitmap32(src, 3, 0, 2, 1).IsValid());
    EXPECT_FALSE(CBitmap32(src, -1, 0, 2, 1).IsValid());
    EXPECT_FALSE(CBitmap32(CBitmap32(), 0, 0, 0, 0).IsValid());
}

TEST(CBitmap32Test, StretchIsNearestNeighbour) {
    CBitmap32 b(4, 4, 0);
    // Each pixel holds its own index, so a result shows which source pixel was taken: x * old
    // width / new width, rounded down.
    for (int i = 0; i < 16; ++i)
        b.GetData()[i] = 0xFF000000u | i;
    CBitmap32 big(b);
    big.Stretch(8, 8);
    EXPECT_EQ(big.GetWidth(), 8);
    EXPECT_EQ(At(big, 1, 1), At(b, 0, 0));
    EXPECT_EQ(At(big, 7, 6), At(b, 3, 3));
    CBitmap32 small(b);
    small.Stretch(2, 2);
    EXPECT_EQ(At(small, 0, 0), At(b, 0, 0));
    EXPECT_EQ(At(small, 1, 0), At(b, 2, 0));
    EXPECT_EQ(At(small, 0, 1), At(b, 0, 2));
    EXPECT_EQ(At(small, 1, 1), At(b, 2, 2));
    small.Stretch(0, 5); // no image to sample into: unchanged
    EXPECT_EQ(small.GetWidth(), 2);
}

TEST(CBitmap32Test, BoundingBox) {
    CBitmap32 clear(10, 10, 0);
    for (int i = 0; i < 100; ++i)
        clear.GetData()[i] = 0;
    BitmapRect r = clear.GetBoundingBox();
    // With no visible pixel the box stays inside out, left beyond right, and that is how a caller
    // can tell. Otherwise right and bottom are inclusive, and an alpha of 1 is enough to count.
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.top, 9);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    clear.GetData()[3 * 10 + 2] = 0x01000000;
    clear.GetData()[7 * 10 + 6] = 0x01000000;
    r = clear.GetBoundingBox();
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 7);
    r = CBitmap32().GetBoundingBox();
    EXPECT_EQ(r.left + r.top + r.right + r.bottom, 0);
}

TEST(CBitmap32Test, RemoveBackgroundKeysTheBottomLeftColourAndBleeds) {
    // 3 x 2: magenta background with a green pixel at (1, 0).
    const uint32_t m = 0xFFFF00FFu, g = 0xFF00FF00u;
    auto tb = Bitmap32(3, 2, {m, g, m, m, m, m});
    CBitmap32 b(tb.get(), true, false, false);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(At(b, 1, 0), g);
    EXPECT_EQ(At(b, 0, 0), 0x0000FF00u); // transparent, colour of its right neighbour
    EXPECT_EQ(At(b, 2, 0), 0x0000FF00u); // left neighbour
    EXPECT_EQ(At(b, 1, 1), 0x0000FF00u); // above
    // The green pixel touches this one just at a corner, which does not count. Its direct
    // neighbours are transparent, and colour they were given is not passed on.
    EXPECT_EQ(At(b, 0, 1), 0x00FF00FFu); // no opaque neighbour: keeps its colour
}

TEST(CBitmap32Test, SmoothEdgesSoftensNeighboursInVisitOrder) {
    // 3 x 1: transparent, alpha 40, alpha 200. Visiting (0,0) takes 32 from (1,0): 8.
    auto tb = Bitmap32(3, 1, {0x00000000u, 0x28FFFFFFu, 0xC8FFFFFFu});
    std::unique_ptr<CBitmap32> b(CBitmap32::FromBitmapWithAlpha(tb.get(), false, false));
    b->SmoothEdges();
    EXPECT_EQ(At(*b, 1, 0) >> 24, 8u);
    EXPECT_EQ(At(*b, 2, 0) >> 24, 200u);
    // A pixel brought to alpha 0 softens its own neighbours when visited.
    auto chain = Bitmap32(3, 1, {0x00000000u, 0x20FFFFFFu, 0xC8FFFFFFu});
    std::unique_ptr<CBitmap32> c(CBitmap32::FromBitmapWithAlpha(chain.get(), false, false));
    c->SmoothEdges();
    EXPECT_EQ(At(*c, 1, 0) >> 24, 0u);
    // 200 - 32 = 168. The pass works in place, so (1,0), which had just dropped from 32 to 0,
    // already counts as transparent when its turn comes.
    EXPECT_EQ(At(*c, 2, 0) >> 24, 168u);
}

TEST(CBitmap32Test, ConversionsFromTBitmap) {
    auto tb = Bitmap32(2, 1, {0x80112233u, 0x00445566u});
    std::unique_ptr<CBitmap32> alpha(CBitmap32::FromBitmapWithAlpha(tb.get(), false, false));
    EXPECT_EQ(At(*alpha, 0, 0), 0x80112233u);
    EXPECT_EQ(At(*alpha, 1, 0), 0x00445566u);
    std::unique_ptr<CBitmap32> opaque(CBitmap32::FromBitmapOpaque(tb.get(), false, false));
    EXPECT_EQ(At(*opaque, 1, 0), 0xFF445566u);
    // 24-bit: bytes b0 b1 b2 per pixel.
    TBitmap t24;
    t24.SetFormat(kBitmapFormat24);
    t24.SetWidth(1);
    t24.SetHeight(1);
    uint8_t* p = t24.Lock(0, nullptr, nullptr);
    p[0] = 0x10;
    p[1] = 0x20;
    p[2] = 0x30;
    std::unique_ptr<CBitmap32> o24(CBitmap32::FromBitmapOpaque(&t24, false, false));
    EXPECT_EQ(At(*o24, 0, 0), 0xFF302010u);
    std::unique_ptr<CBitmap32> a24(CBitmap32::FromBitmapWithAlpha(&t24, false, false));
    // 24-bit pixels carry no alpha, so the result is an object that is not valid, rather than a
    // null pointer.
    EXPECT_FALSE(a24->IsValid());
    EXPECT_FALSE(CBitmap32(nullptr, false, false, true).IsValid());
    TBitmap never;
    EXPECT_FALSE(CBitmap32(&never, false, false, false).IsValid());
}

TEST(CBitmap32Test, SetAlphaFromBitmapTakesTheGreyLevelOverTheCommonRectangle) {
    CBitmap32 b(2, 2, 0xFFFFFF);
    CBitmap32 mask(1, 3, 0x000000);
    mask.GetData()[0] = 0xFF306090u; // (0x30 + 0x60 + 0x90) / 3 = 0x60
    // The mask is narrower but taller, so the common part is 1 x 2. Colours stay, and the mask's
    // own alpha of 0xFF plays no part in the grey level.
    b.SetAlphaFromBitmap(mask);
    EXPECT_EQ(At(b, 0, 0), 0x60FFFFFFu);
    EXPECT_EQ(At(b, 0, 1), 0x00FFFFFFu);
    EXPECT_EQ(At(b, 1, 0), 0xFFFFFFFFu); // outside the mask
}

TEST(CBitmap32Test, ToTBitmapWritesRedGreenBlueAlpha) {
    CBitmap32 b(1, 1, 0);
    b.GetData()[0] = 0x80112233u;
    // The new bitmap belongs to the caller. Its bytes run red first, whereas the stored word has
    // blue in its lowest byte.
    std::unique_ptr<TBitmap> t(b.ToTBitmap());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFormat(), kBitmapFormat32);
    const uint8_t* p = t->Pixels();
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(CBitmap32().ToTBitmap(), nullptr);
}
