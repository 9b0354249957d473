// Sprites made at run time: strips cut into frames, frames added and merged with scaling,
// copies that share or own their frames, alpha taken from another sprite, and the refusals
// for sprites whose frames lie in the game's texture pages.
#include "SpriteFixture.h"

#include "Graphics/Graphics_ImageDecode.h"
#include "Qfpack_Art.h"

namespace {

// Tests here build sprites in memory and check frames, textures, page entries and error reports.
// Most sprites come from NewSprite() and take the next list index, so the order of creation
// decides the numbers passed to Sprite_Assign and Sprite_Duplicate.
class SpriteCreate : public SpriteTest {
  protected:
    // The list holds the sprite; tests use the pointer and never delete it themselves.
    CSprite* NewSprite() { return Sprite_Data(Sprite_AddEmpty()); }
    // Whether the last run-time error report carries `message`.
    static bool Reported(const std::string& message) {
        // Only part of the report has to match. The last error stays until it is replaced or
        // cleared, so tests call ClearErrors() between refusals to keep an old report from
        // satisfying a later check.
        return LastError().find(message) != std::string::npos;
    }
};

TEST_F(SpriteCreate, AFreshSpriteIsEmpty) {
    CSprite s;
    EXPECT_EQ(s.frameCount, 0);
    // The size starts at 1 x 1 even with no frames, so a width above zero does not mean there is
    // something to draw.
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.height, 1);
    EXPECT_TRUE(s.precise);
    EXPECT_TRUE(s.transparent);
    EXPECT_TRUE(s.preload);
    EXPECT_TRUE(s.separateMasks);
    EXPECT_EQ(s.GetTexture(0), -1);
    EXPECT_EQ(s.GetFrameBitmap(0), nullptr);
}

// A 100 x 20 strip whose column x has red value x: three frames of 33 pixels at x = 0, 33
// and 66; column 99 is dropped.
TEST_F(SpriteCreate, StripsAreCutIntoFrames) {
    std::vector<uint32_t> pixels(100 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            pixels[y * 100 + x] = 0xFF000000u | static_cast<uint32_t>(x);
    std::unique_ptr<TBitmap> strip = Image(100, 20, pixels);
    std::vector<uint8_t> bgra(strip->Pixels(), strip->Pixels() + 100 * 20 * 4);
    CSprite* s = NewSprite();
    // 100 / 3 gives a frame width of 33, which uses 99 columns.
    ASSERT_TRUE(s->LoadFromImage(bgra.data(), 100, 20, 3, true, false, false, 5, 6, true));
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->bitmapCount, 3);
    EXPECT_EQ(s->width, 33);
    EXPECT_EQ(s->height, 20);
    EXPECT_EQ(s->xOrigin, 5);
    EXPECT_EQ(s->yOrigin, 6);
    // Image() takes red in the lowest byte, but FramePixel returns it in bits 16 to 23, hence the
    // shift.
    EXPECT_EQ(FramePixel(*s, 0, 0, 0) >> 16 & 0xFF, 0u);
    EXPECT_EQ(FramePixel(*s, 1, 0, 0) >> 16 & 0xFF, 33u);
    // Column 32 of frame 2 is strip column 66 + 32 = 98, the last one used.
    EXPECT_EQ(FramePixel(*s, 2, 32, 19) >> 16 & 0xFF, 98u);
    EXPECT_EQ(s->textureCount, 3);
    EXPECT_TRUE(s->ownPageEntries);
    // For a sprite with its own textures the result is the plain texture id, not a page-entry
    // handle; -1 still wraps to the last frame.
    EXPECT_EQ(s->GetTexture(-1), s->textures[2]);

    // A frame count of 0 is taken as 1. The second load replaces the three frames instead of
    // adding to them.
    ASSERT_TRUE(s->LoadFromImage(bgra.data(), 100, 20, 0, true, false, false, 0, 0, true));
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 100);

    // The caller owns the bitmap returned here, so it goes into a unique_ptr.
    std::unique_ptr<TBitmap> copy(s->GetFrameBitmap(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 100);
    // There is no wrapping for bitmaps: frame 1 of a one-frame sprite gives null, where GetTexture
    // would return to frame 0.
    EXPECT_EQ(s->GetFrameBitmap(1), nullptr);
}

TEST_F(SpriteCreate, EncodedImagesAndTheirFailures) {
    qfpack::ArtImage art;
    art.width = 4;
    art.height = 2;
    art.rgba.assign(4 * 2 * 4, 0xFF);
    std::vector<uint8_t> png = qfpack::Art_EncodePng(art);
    CSprite* s = NewSprite();
    // The 4-pixel image is cut into two frames of 2 pixels.
    EXPECT_TRUE(s->LoadFromPNG(png.data(), static_cast<int32_t>(png.size()), 2, true, false, false,
                               0, 0, true));
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 2);
    // These bytes begin with a real GIF signature but stop before any picture, so the GIF loader
    // has to fail past the signature; for PNG and JPEG the signature itself is already wrong.
    const uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(s->LoadFromGIF(junk, sizeof junk, 1, true, false, false, 0, 0, true));
    EXPECT_FALSE(s->LoadFromPNG(junk, sizeof junk, 1, true, false, false, 0, 0, true));
    EXPECT_FALSE(s->LoadFromJPEG(junk, sizeof junk, 1, true, false, false, 0, 0, true));
    EXPECT_FALSE(s->LoadFromFile("no such file.png", 1, true, false, false, true, 0, 0, true));
    // A missing skeleton file with an upper-case extension must fail with false, just like a
    // missing image.
    EXPECT_FALSE(s->LoadFromFile("no such skeleton.JSON", 1, true, false, false, true, 0, 0, true));
    s->LoadStrip(nullptr, true, false, 1, true);
    EXPECT_NE(TakeConsole().find("CSprite::LoadStrip :: Unable to load sprite data\n"),
              std::string::npos);
    // The two frames from the PNG are gone by now; the failed loads do not leave the old picture
    // in place.
    EXPECT_EQ(s->frameCount, 0);
    EXPECT_TRUE(s->transparent);
}

TEST_F(SpriteCreate, CreatedFromAnImage) {
    CSprite* s = NewSprite();
    // Pixels are indexed y * 4 + x, so 15 is (3, 3), the only one that is not green and the only
    // one left after the removal.
    std::vector<uint32_t> pixels(16, 0xFF00FF00u);
    pixels[15] = 0xFF0000FFu; // the bottom-left pixel is (0, 3): green is removed
    pixels[12] = 0xFF00FF00u;
    s->CreateFromBitmap(Image(4, 4, pixels).get(), true, true, false, false, 1, 2, false);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_TRUE(s->transparent);
    EXPECT_FALSE(s->preload);
    EXPECT_EQ(s->xOrigin, 1);
    // The box shrinks to the single remaining pixel, with left equal to right and top equal to
    // bottom.
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{3, 3, 3, 3}));
    ASSERT_TRUE(s->hasMasks);
    // The mask follows the removed colour as well: byte 15 is solid and byte 0, a green pixel, is
    // clear.
    EXPECT_EQ(s->masks[0].bytes[15], 1);
    EXPECT_EQ(s->masks[0].bytes[0], 0);
}

TEST_F(SpriteCreate, AddedFramesTakeTheFirstSize) {
    CSprite* s = NewSprite();
    // With no frames yet, the sprite takes its size from this image.
    s->AddFromBitmap(Filled(8, 6, 0xFF0000FFu).get(), false, false, true);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 6);
    s->AddFromBitmap(Filled(16, 12, 0xFF00FF00u).get(), false, false, true);
    ASSERT_EQ(s->frameCount, 2);
    // The 16 x 12 image is scaled down to the 8 x 6 of the first frame, so the frames keep one
    // common size.
    EXPECT_EQ(s->bitmaps[1]->GetWidth(), 8);
    EXPECT_EQ(s->bitmaps[1]->GetHeight(), 6);
    EXPECT_EQ(FramePixel(*s, 1, 7, 5), 0xFF00FF00u);
    // Page entries and textures have to grow with the frames, one of each per frame.
    EXPECT_EQ(s->ownPageEntryCount, 2);
    EXPECT_EQ(s->textureCount, 2);
}

TEST_F(SpriteCreate, MergeScalesTheSourceFramesAndNeedsBitmaps) {
    CSprite* small = NewSprite();
    small->CreateFromBitmap(Filled(16, 16, 0xFF0000FFu).get(), true, false, false, true, 0, 0,
                            false);
    small->AddFromBitmap(Filled(16, 16, 0xFF0000FFu).get(), false, false, false);
    CSprite* large = NewSprite();
    large->CreateFromBitmap(Filled(32, 32, 0xFF00FF00u).get(), true, false, false, true, 0, 0,
                            false);
    // The large sprite ends up with three frames, one green and two of another colour, so the
    // order after the merge can be checked.
    for (int i = 0; i < 2; ++i)
        large->AddFromBitmap(Filled(32, 32, 0xFFFF0000u).get(), false, false, false);
    small->Merge(large);
    ASSERT_EQ(small->frameCount, 5);
    EXPECT_EQ(small->bitmapCount, 5);
    EXPECT_EQ(small->width, 16);
    // Frames 0 and 1 were there before; 2 to 4 come from the large sprite and are scaled from 32
    // to 16.
    for (int32_t f = 2; f < 5; ++f) {
        EXPECT_EQ(small->bitmaps[f]->GetWidth(), 16) << f;
        EXPECT_EQ(small->bitmaps[f]->GetHeight(), 16) << f;
    }
    EXPECT_EQ(FramePixel(*small, 2, 0, 0), 0xFF00FF00u);
    // The value passed in was 0xFFFF0000; FramePixel returns it with the red and blue bytes
    // swapped.
    EXPECT_EQ(FramePixel(*small, 4, 15, 15), 0xFF0000FFu);
    EXPECT_EQ(large->frameCount, 3) << "the source is unchanged";
    // Source and destination are the same object here, so the source's frame count grows during
    // the append. The merge has to stop after the five original frames: 5 + 5 = 10.
    small->Merge(small);
    EXPECT_EQ(small->frameCount, 10);

    // This sprite's frames are page entries without bitmaps, so there are no pixels to copy from
    // it, nor a bitmap list to add to in the opposite direction below.
    CSprite* game = GamePageSprite(2, 16, 16, 0, 0);
    small->Merge(game);
    EXPECT_TRUE(Reported("sprite_merge() requires the source sprite to have been duplicated"));
    // A refused merge leaves the frame count as it was.
    EXPECT_EQ(small->frameCount, 10);
    ClearErrors();
    game->Merge(small);
    EXPECT_TRUE(Reported("sprite_merge() requires the destination sprite to have been duplicated"));
    EXPECT_EQ(game->frameCount, 2);
    ClearErrors();
    CSprite* empty = NewSprite();
    // A destination without frames is refused as well, but only after its width has been set to 32
    // from the source.
    empty->Merge(large);
    EXPECT_EQ(empty->width, 32) << "the size is taken before the refusal";
    EXPECT_FALSE(LastError().empty());
}

// Adding a frame to a sprite on the game's page entries is refused like merging into it.
TEST_F(SpriteCreate, AddingToAGameDataSpriteIsRefused) {
    CSprite* game = GamePageSprite(2, 16, 16, 0, 0);
    game->AddFromBitmap(Filled(16, 16, 0xFF0000FFu).get(), false, false, true);
    EXPECT_TRUE(Reported("sprite_add_from_screen() and sprite_add_from_surface() require the "
                         "destination sprite to have been duplicated"));
    // The refusal must come before anything is changed: the frame count, the bitmaps and the link
    // to the game's pages stay as they were.
    EXPECT_EQ(game->frameCount, 2);
    EXPECT_EQ(game->bitmapCount, 0);
    EXPECT_TRUE(game->UsesGamePageEntries());
}

TEST_F(SpriteCreate, AlphaFromAnotherSprite) {
    CSprite* s = NewSprite();
    s->CreateFromBitmap(Filled(4, 4, 0xFF0000FFu).get(), true, false, false, true, 0, 0, true);
    s->AddFromBitmap(Filled(4, 4, 0xFF00FF00u).get(), false, false, true);
    CSprite* mask = NewSprite();
    std::vector<uint32_t> half(16, 0xFFFFFFFFu);
    // The first 8 of 16 pixels are rows 0 and 1.
    for (int i = 0; i < 8; ++i)
        half[i] = 0xFF000000u; // top half black
    mask->CreateFromBitmap(Image(4, 4, half).get(), true, false, false, true, 0, 0, true);
    const int32_t oldTexture = s->textures[1];
    // The mask has one frame and the sprite two, so the same mask frame has to serve both.
    s->SetAlphaFromSprite(mask);
    for (int32_t f = 0; f < 2; ++f) {
        // Brightness becomes alpha: the black pixel at (0, 0) gives 0 and the white one at (0, 3)
        // gives 255.
        EXPECT_EQ(FramePixel(*s, f, 0, 0) >> 24, 0u) << f;
        EXPECT_EQ(FramePixel(*s, f, 0, 3) >> 24, 255u) << f;
    }
    EXPECT_EQ(s->textureCount, 2);
    EXPECT_TRUE(Texture_Exists(s->textures[1]));
    (void)oldTexture;

    CSprite* game = GamePageSprite(1, 4, 4, 0, 0);
    // The destination is tested here and the source below; each has its own message, so the two
    // refusals can be told apart.
    game->SetAlphaFromSprite(mask);
    EXPECT_TRUE(Reported("sprite_set_alpha_from_sprite() requires the destination sprite to "
                         "have been duplicated"));
    ClearErrors();
    s->SetAlphaFromSprite(game);
    EXPECT_TRUE(Reported(
        "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated"));
}

TEST_F(SpriteCreate, AssignAndDuplicateThroughTheList) {
    // This takes list index 0 and the next sprite index 1, the numbers used in the calls below.
    CSprite* game = GamePageSprite(3, 16, 16, 8, 8);
    game->precise = true;
    game->transparent = true;
    CSprite* run = NewSprite();
    // The loaders empty the sprite, name and number included (the list gives them back).
    run->CreateFromBitmap(Filled(4, 4, 0xFF0000FFu).get(), true, true, false, true, 0, 0, true);
    run->AddFromBitmap(Filled(4, 4, 0xFF00FF00u).get(), false, false, true);
    EXPECT_EQ(run->name, nullptr);

    // Assigning shares the game's page entries and makes no masks.
    ASSERT_TRUE(Sprite_Assign(1, 0));
    CSprite* copy = Sprite_Data(1);
    // Assigning fills the existing object instead of putting a new one in the list, so a pointer
    // to the destination stays usable.
    EXPECT_EQ(copy, run);
    EXPECT_STREQ(copy->name, "__newsprite1") << "the destination keeps its name";
    EXPECT_EQ(copy->index, 1);
    EXPECT_EQ(copy->frameCount, 3);
    EXPECT_EQ(copy->cullRadius, game->cullRadius);
    EXPECT_TRUE(copy->UsesGamePageEntries());
    // The entries themselves are shared but the array of pointers is separate, so the copy can
    // release its array without touching the game sprite's.
    EXPECT_EQ(copy->pageEntries[2], game->pageEntries[2]);
    EXPECT_NE(copy->pageEntries, game->pageEntries);
    EXPECT_FALSE(copy->hasMasks);
    EXPECT_EQ(copy->bitmapCount, 0);
    // Only 0 and 1 exist at this point: 7 is a missing source, 9 a missing destination, and both
    // give false.
    EXPECT_FALSE(Sprite_Assign(1, 7));
    EXPECT_FALSE(Sprite_Assign(9, 0));

    // A duplicate of a run-time sprite owns copies of its bitmaps, textures and entries.
    CSprite* source = NewSprite();
    source->CreateFromBitmap(Filled(4, 4, 0xFF0000FFu).get(), true, true, false, true, 0, 0, true);
    const int32_t dup = Sprite_Duplicate(2);
    ASSERT_EQ(dup, 3);
    CSprite* d = Sprite_Data(dup);
    EXPECT_STREQ(d->name, "__newsprite3");
    EXPECT_EQ(d->index, 3);
    ASSERT_EQ(d->bitmapCount, 1);
    EXPECT_NE(d->bitmaps[0], source->bitmaps[0]);
    EXPECT_NE(d->textures[0], source->textures[0]);
    EXPECT_TRUE(d->ownPageEntries);
    // The copied entry has to name the copy's own texture; if it kept the source's id, deleting
    // the source would leave it pointing at a texture that is gone.
    EXPECT_EQ(d->pageEntries[0]->textureId, d->textures[0]);
    // Deleting the source is the proof that nothing is shared.
    ASSERT_TRUE(Sprite_Delete(2));
    EXPECT_TRUE(Texture_Exists(d->textures[0]));
    // Index 2 is now an empty slot, and duplicating it gives -1.
    EXPECT_EQ(Sprite_Duplicate(2), -1);
    // Without read-back (the recording device) a game-data duplicate keeps shared entries.
    const int32_t gameCopy = Sprite_Duplicate(0);
    ASSERT_GE(gameCopy, 0);
    EXPECT_TRUE(Sprite_Data(gameCopy)->UsesGamePageEntries());
}

TEST_F(SpriteCreate, TexturesFollowTheFrames) {
    CSprite* s = NewSprite();
    s->CreateFromBitmap(Filled(4, 4, 0xFF0000FFu).get(), true, false, false, true, 0, 0, true);
    const int32_t first = s->textures[0];
    s->InitTextures();
    // The new texture may get the old id again, which is fine. The check fails only if the old
    // texture still exists while the sprite uses another, which would be a leak.
    EXPECT_FALSE(Texture_Exists(first) && first != s->textures[0]);
    s->FreeTextures();
    // The slot stays readable after the release and holds -1 in place of an id.
    EXPECT_EQ(s->textures[0], -1);
    CSprite* game = GamePageSprite(2, 4, 4, 0, 0);
    // Neither call may give a game-data sprite textures or entries of its own, or it would stop
    // using the game's pages.
    game->InitTextures();
    game->CreateTexturePageEntries();
    EXPECT_EQ(game->textureCount, 0);
    EXPECT_TRUE(game->UsesGamePageEntries());
    // This goes through the whole list and must make the texture again for the sprite released
    // above.
    Sprite_InitTextures();
    EXPECT_TRUE(Texture_Exists(s->textures[0]));
}

} // namespace
