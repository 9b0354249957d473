// Backgrounds made at run time: images larger than the device allows, colours and
// gradients, copies, alpha from another background, files that do not decode, and the
// drawing forms that draw nothing.
#include "SpriteFixture.h"

#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Qfpack_Art.h"
#include "support/TempDir.h"

#include <fstream>

namespace {

// Frees the entries of `list` and empties it (the game itself never takes one out).
void ClearAllowList(PathAllowList* list) {
    // The head moves on before the entry is freed, because the next pointer lies inside that
    // entry, and the path goes before the entry that points to it. The loop ends with a null head,
    // so the list can be filled again.
    while (PathAllowEntry* entry = list->head) {
        list->head = entry->next;
        MemoryManager::Free(entry->path);
        MemoryManager::Free(entry);
    }
}

class Backgrounds : public SpriteTest {
  protected:
    // The first background made in a test gets index 0 and the next index 1; the tests below rely
    // on this when they mix pointers and indices.
    CBackground* NewBackground() { return Background_Data(Background_AddEmpty()); }
    // Rows are stored one after another from the top, so (3, 1) in a bitmap 4 wide is element 7.
    // The bitmap must exist and x and y lie inside it: nothing is checked here.
    static uint32_t Pixel(const CBackground* b, int32_t x, int32_t y) {
        const CBitmap32* bitmap = b->GetBitmap();
        return bitmap->GetData()[static_cast<size_t>(y) * bitmap->GetWidth() + x];
    }
};

TEST_F(Backgrounds, AnImageLargerThanTheDeviceAllowsBecomesBlue) {
    // The two limits differ, so the message checked below shows that it quotes the width's. They
    // must be set before the image is made.
    Graphics_GetDevice()->MutableCaps()->maxTextureWidth = 8192;
    Graphics_GetDevice()->MutableCaps()->maxTextureHeight = 16384;
    CBackground* b = NewBackground();
    b->CreateFromBitmap(Filled(9000, 100, 0xFF00FF00u).get(), false, false, false, false);
    EXPECT_EQ(TakeConsole(), "Error creating background: image width or height exceeds maximum "
                             "texture size of 8192\n");
    // Only the side over its limit is cut: 9000 becomes 8192, while 100 stays.
    EXPECT_EQ(b->GetWidth(), 8192);
    EXPECT_EQ(b->GetHeight(), 100);
    ASSERT_NE(b->GetBitmap(), nullptr);
    EXPECT_EQ(b->GetBitmap()->GetWidth(), 8192);
    // Pixels read as 0xAARRGGBB, so this is opaque blue. The green source is replaced, not
    // cropped.
    EXPECT_EQ(Pixel(b, 0, 0), 0xFF0000FFu);
    EXPECT_NE(b->GetTextureId(), -1);
    // With remove background the placeholder's bottom-left colour goes: all transparent.
    b->CreateFromBitmap(Filled(9000, 100, 0xFF00FF00u).get(), true, false, false, true);
    // The top byte is alpha. This pixel is far from the corner, so the colour went everywhere.
    EXPECT_EQ(Pixel(b, 100, 50) >> 24, 0u);
    EXPECT_TRUE(b->IsTransparent());
    // A fitting image is used as it is.
    b->CreateFromBitmap(Filled(16, 8, 0xFF00FF00u).get(), false, true, true, false);
    EXPECT_EQ(b->GetWidth(), 16);
    EXPECT_EQ(Pixel(b, 0, 0), 0xFF00FF00u);
    EXPECT_TRUE(b->IsSmooth());
    EXPECT_TRUE(b->IsPreload());
}

TEST_F(Backgrounds, ColoursGradientsAndCopies) {
    CBackground* b = NewBackground();
    // The reported size stays 0 by 0 but the bitmap is 1 by 1, so there is a pixel to read. The
    // colour argument is 0xBBGGRR: 0x0000FF is red and is stored as 0xFFFF0000.
    b->CreateFromColour(0, 0, 0x0000FF, false);
    EXPECT_EQ(b->GetWidth(), 0);
    EXPECT_EQ(b->GetHeight(), 0);
    EXPECT_EQ(b->GetBitmap()->GetWidth(), 1);
    EXPECT_EQ(Pixel(b, 0, 0), 0xFFFF0000u);
    b->CreateFromGradient(4, 2, 0x000000, 0xFFFFFF, 0, true);
    EXPECT_EQ(b->GetWidth(), 4);
    EXPECT_NE(Pixel(b, 0, 0), Pixel(b, 3, 0));
    EXPECT_EQ(b->GetTexture(), b->GetTextureId());

    const int32_t copy = Background_Duplicate(0);
    ASSERT_EQ(copy, 1);
    EXPECT_STREQ(Background_GetName(copy), "__newbackground1");
    CBackground* c = Background_Data(copy);
    // The copy needs its own bitmap and texture, since its source is deleted below and the copy's
    // texture must outlive it.
    EXPECT_NE(c->GetBitmap(), b->GetBitmap());
    EXPECT_NE(c->GetTextureId(), b->GetTextureId());
    EXPECT_EQ(Pixel(c, 3, 1), Pixel(b, 3, 1));
    ASSERT_TRUE(Background_Delete(0));
    EXPECT_TRUE(Texture_Exists(c->GetTextureId()));
    // Slot 0 is now empty, so it can't be a source for a copy or an assignment. It can still be a
    // target: the last call refills it from slot 1, 4 pixels wide.
    EXPECT_EQ(Background_Duplicate(0), -1);
    EXPECT_FALSE(Background_Assign(1, 0));
    EXPECT_TRUE(Background_Assign(0, 1));
    EXPECT_EQ(Background_Data(0)->GetWidth(), 4);
}

TEST_F(Backgrounds, AlphaFromAnotherBackgroundNeedsTwoBitmaps) {
    CBackground* a = NewBackground();
    a->CreateFromColour(2, 2, 0xFFFFFF, false);
    CBackground* game = NewBackground();
    // This background was only added and has no bitmap yet, which gives the message.
    game->SetAlphaFromBackground(a);
    EXPECT_EQ(TakeConsole(), "Both bitmaps need to be duplicated first\n");
    CBackground* black = NewBackground();
    black->CreateFromColour(2, 2, 0x000000, false);
    const int32_t before = a->GetTextureId();
    a->SetAlphaFromBackground(black);
    // The black image is itself opaque, so the new alpha comes from its colour and not from its
    // alpha: black gives 0.
    EXPECT_EQ(Pixel(a, 1, 1) >> 24, 0u);
    EXPECT_TRUE(Texture_Exists(a->GetTextureId()));
    (void)before;
}

TEST_F(Backgrounds, DrawingFormsAndNothingToDraw) {
    CBackground* b = NewBackground();
    b->CreateFromColour(16, 8, 0xFFFFFF, false);
    // A width of zero, then a negative height: neither adds a vertex.
    b->DrawStretched(0, 0, 0, 10, 0xFFFFFF, 1);
    b->DrawStretched(0, 0, 10, -1, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 0u);
    b->DrawStretched(0, 0, 32, 32, 0xFFFFFF, 1);
    std::vector<V> v = Drawn();
    // One quad is two triangles, hence 6 vertices. Drawn also empties what it returns, so the four
    // calls further down count 4 x 6 = 24 by themselves.
    ASSERT_EQ(v.size(), 6u);
    float maxY = 0;
    for (const V& p : v)
        maxY = std::max(maxY, p.y);
    EXPECT_FLOAT_EQ(maxY, 32);
    b->Draw(5, 5);
    b->DrawExt(5, 5, 1, 1, 45, 0xFFFFFF, 1);
    b->DrawPart(0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1);
    b->DrawGeneral(0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(Drawn().size(), 24u);
    CBackground* empty = NewBackground();
    empty->Draw(0, 0);
    empty->DrawTiled(0, 0, 1, 1, true, true, 0, 0, 100, 100, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 0u);
    EXPECT_EQ(TakeConsole(), "") << "backgrounds report nothing";
}

TEST_F(Backgrounds, FilesThatDoNotDecodeStillSucceed) {
    TempDir dir;
    const std::string bad = dir.File("bad.png");
    // The first four bytes match the PNG signature but the fifth does not. The temporary stream
    // closes at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(bad, std::ios::binary) << "\x89PNG but not really";
    qfpack::ArtImage art;
    art.width = 3;
    art.height = 2;
    // 3 x 2 pixels of 4 bytes are 24 bytes.
    art.rgba.assign(24, 0xFF);
    const std::vector<uint8_t> png = qfpack::Art_EncodePng(art);
    const std::string good = dir.File("good.png");
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ClearAllowList(&ReadAllowList);
    PathAllowList_Add(&ReadAllowList, bad.c_str(), false);
    PathAllowList_Add(&ReadAllowList, good.c_str(), false);

    CBackground* b = NewBackground();
    b->CreateFromColour(5, 5, 0, false);
    // The load returns true although decoding fails; only the console text and the texture id of
    // -1 show the failure.
    EXPECT_TRUE(b->LoadFromFile(bad.c_str(), false, false, false, false));
    EXPECT_NE(TakeConsole().find("Failed to decode background data in " + bad + "\n"),
              std::string::npos);
    EXPECT_EQ(b->GetTextureId(), -1);
    EXPECT_EQ(b->GetWidth(), 5) << "the other contents stay";
    EXPECT_TRUE(b->LoadFromFile(good.c_str(), false, false, true, false));
    EXPECT_EQ(b->GetWidth(), 3);
    EXPECT_EQ(b->GetHeight(), 2);
    EXPECT_NE(b->GetTextureId(), -1);
    // Empties the console, so that the check after the missing file sees that load's output alone.
    TakeConsole();
    EXPECT_TRUE(b->LoadFromFile(dir.File("missing.png").c_str(), false, false, false, false));
    EXPECT_EQ(TakeConsole().find("Failed to decode"), std::string::npos);

    // A sprite reads the same file; GIF-looking data that GIF rejects is tried as PNG.
    CSprite* s = Sprite_Data(Sprite_AddEmpty());
    EXPECT_TRUE(s->LoadFromFile(good.c_str(), 1, true, false, false, false, 0, 0, true));
    EXPECT_EQ(s->width, 3);
    // Unlike a background, a sprite returns false for the same undecodable file.
    EXPECT_FALSE(s->LoadFromFile(bad.c_str(), 1, true, false, false, false, 0, 0, true));
    // The list is global, so the paths in this test's temporary directory are taken out again.
    ClearAllowList(&ReadAllowList);
}

} // namespace
