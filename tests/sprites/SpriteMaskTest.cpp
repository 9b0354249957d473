// Bounding boxes and collision masks of sprites, and the pixel tests: two placed sprites,
// and a placed sprite against a point, a rectangle, an ellipse and a line.
#include "SpriteFixture.h"

#include "Object/Object_Instance.h"

namespace {

class SpriteMask : public SpriteTest {
  protected:
    // A precise w x h sprite (origin xo, yo) whose one mask is solid at `solid` {u, v}.
    CSprite* MaskSprite(int32_t w, int32_t h, const std::vector<std::pair<int, int>>& solid,
                        int32_t xo = 0, int32_t yo = 0) {
        CSprite* s = Sprite_Data(Sprite_AddEmpty());
        s->width = w;
        s->height = h;
        s->xOrigin = xo;
        s->yOrigin = yo;
        s->frameCount = 1;
        std::vector<uint8_t> runs;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 0);
        for (auto [u, v] : solid)
            pixels[static_cast<size_t>(v) * w + u] = 1;
        for (uint8_t p : pixels)
            runs.push_back(static_cast<uint8_t>(p << 7));
        const uint8_t* data = runs.data();
        const int32_t length = static_cast<int32_t>(runs.size());
        s->LoadMaskRuns(&data, &length, 1);
        return s;
    }
    static InstanceBox Box(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
    static uint8_t At(const CSprite* s, int32_t mask, int32_t x, int32_t y) {
        return s->masks[mask].bytes[static_cast<size_t>(y) * s->width + x];
    }
    // A bitmap sprite of `frames` w x h frames from images of 0xAABBGGRR values.
    // The images keep their alpha (no background is removed); the sprite is precise and
    // transparent as asked.
    CSprite* BitmapSprite(int32_t w, int32_t h, const std::vector<std::vector<uint32_t>>& frames,
                          bool transparent = true) {
        CSprite* s = Sprite_Data(Sprite_AddEmpty());
        s->CreateFromBitmap(Image(w, h, frames[0]).get(), true, false, false, true, 0, 0, true);
        s->transparent = transparent;
        for (size_t f = 1; f < frames.size(); ++f)
            s->AddFromBitmap(Image(w, h, frames[f]).get(), false, false, true);
        s->ComputeBoundingBox();
        s->CreateMasks();
        return s;
    }
};

TEST_F(SpriteMask, OneOverlappingSolidPixelCollidesAndShiftedByOneItDoesNot) {
    CSprite* a = MaskSprite(8, 8, {{3, 4}});
    CSprite* b = MaskSprite(8, 8, {{1, 2}});
    // a at (10, 10): its solid pixel is room (13, 14); b at (12, 12) puts its own there too.
    EXPECT_TRUE(a->PreciseCollision(0, Box(10, 10, 17, 17), 10, 10, 1, 1, 0, b, 0,
                                    Box(12, 12, 19, 19), 12, 12, 1, 1, 0));
    EXPECT_FALSE(a->PreciseCollision(0, Box(10, 10, 17, 17), 10, 10, 1, 1, 0, b, 0,
                                     Box(13, 12, 20, 19), 13, 12, 1, 1, 0));
    EXPECT_FALSE(a->PreciseCollision(0, Box(10, 10, 17, 17), 10, 10, 1, 1, 0, b, 0,
                                     Box(12, 13, 19, 20), 12, 13, 1, 1, 0));
    // The other way round gives the same answers.
    EXPECT_TRUE(b->PreciseCollision(0, Box(12, 12, 19, 19), 12, 12, 1, 1, 0, a, 0,
                                    Box(10, 10, 17, 17), 10, 10, 1, 1, 0));
}

TEST_F(SpriteMask, ASpriteWithoutMasksIsSolidEverywhere) {
    CSprite* bare = GamePageSprite(1, 8, 8, 0, 0);
    CSprite* dot = MaskSprite(8, 8, {{7, 7}});
    ASSERT_FALSE(bare->hasMasks);
    EXPECT_TRUE(bare->PreciseCollisionPoint(0, Box(0, 0, 7, 7), 0, 0, 1, 1, 0, 500, 500));
    EXPECT_TRUE(
        bare->PreciseCollisionRectangle(0, Box(0, 0, 7, 7), 0, 0, 1, 1, 0, Box(5, 5, 6, 6)));
    EXPECT_TRUE(bare->PreciseCollisionLine(0, Box(0, 0, 7, 7), 0, 0, 1, 1, 0, 0, 0, 3, 3));
    // Against the dot: only the dot's pixel counts.
    EXPECT_TRUE(bare->PreciseCollision(0, Box(0, 0, 7, 7), 0, 0, 1, 1, 0, dot, 0, Box(0, 0, 7, 7),
                                       0, 0, 1, 1, 0));
    EXPECT_FALSE(bare->PreciseCollision(0, Box(0, 0, 6, 6), 0, 0, 1, 1, 0, dot, 0, Box(0, 0, 7, 7),
                                        0, 0, 1, 1, 0));
    CSprite* empty = Sprite_Data(Sprite_AddEmpty());
    EXPECT_FALSE(empty->PreciseCollision(0, Box(0, 0, 7, 7), 0, 0, 1, 1, 0, bare, 0,
                                         Box(0, 0, 7, 7), 0, 0, 1, 1, 0));
}

// With xscale 2 at x = 10 (origin 0) pixel u covers room x 10 + 2u to 11 + 2u. Room x = 9
// maps to u = -0.5: truncated to 0 (inside) by the two-sprite test, floored to -1 (outside)
// by the point test.
TEST_F(SpriteMask, ScaledSpritesAndTheTwoRoundings) {
    CSprite* a = MaskSprite(4, 1, {{0, 0}});
    CSprite* probe = MaskSprite(1, 1, {{0, 0}});
    auto pair = [&](int32_t px) {
        return a->PreciseCollision(0, Box(9, 0, 17, 0), 10, 0, 2, 1, 0, probe, 0, Box(px, 0, px, 0),
                                   px, 0, 1, 1, 0);
    };
    EXPECT_TRUE(pair(9));
    EXPECT_TRUE(pair(10));
    EXPECT_TRUE(pair(11));
    EXPECT_FALSE(pair(12));
    auto point = [&](int32_t px) {
        return a->PreciseCollisionPoint(0, Box(10, 0, 17, 0), 10, 0, 2, 1, 0, px, 0);
    };
    EXPECT_FALSE(point(9));
    EXPECT_TRUE(point(10));
    EXPECT_TRUE(point(11));
    EXPECT_FALSE(point(12));
}

// An 8 x 2 bar solid in its right half, rotated by 90 degrees (counter-clockwise on
// screen) about its origin at the top-left corner: the solid half then lies 4 to 7 pixels
// above the origin, in the columns x = 0 and 1. Test points sit inside pixels, away from
// the edges where the single-precision pi decides.
TEST_F(SpriteMask, RotatedSprites) {
    CSprite* bar =
        MaskSprite(8, 2, {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
    const InstanceBox box = Box(-10, -10, 10, 10);
    EXPECT_TRUE(bar->PreciseCollisionPoint(0, box, 0, 0, 1, 1, 90, 0, -6));
    EXPECT_TRUE(bar->PreciseCollisionPoint(0, box, 0, 0, 1, 1, 90, 1, -6));
    EXPECT_FALSE(bar->PreciseCollisionPoint(0, box, 0, 0, 1, 1, 90, 0, -2));
    EXPECT_FALSE(bar->PreciseCollisionPoint(0, box, 0, 0, 1, 1, 90, 6, 0));
    EXPECT_TRUE(bar->PreciseCollisionPoint(0, box, 0, 0, 1, 1, 0, 6, 0));
    EXPECT_TRUE(bar->PreciseCollisionRectangle(0, box, 0, 0, 1, 1, 90, Box(-3, -6, 0, -6)));
    EXPECT_FALSE(bar->PreciseCollisionRectangle(0, box, 0, 0, 1, 1, 90, Box(2, -9, 9, 9)));
    EXPECT_FALSE(bar->PreciseCollisionRectangle(0, box, 0, 0, 1, 1, 90, Box(-9, -2, 9, 9)));
    CSprite* probe = MaskSprite(1, 1, {{0, 0}});
    auto pair = [&](int32_t x, int32_t y, float angle) {
        return bar->PreciseCollision(0, box, 0, 0, 1, 1, angle, probe, 0, Box(x, y, x, y), x, y, 1,
                                     1, 0);
    };
    EXPECT_TRUE(pair(1, -6, 90));
    EXPECT_FALSE(pair(1, -2, 90));
    EXPECT_FALSE(pair(6, 1, 90));
    EXPECT_TRUE(pair(6, 1, 0));
    // Scaled by 2 and rotated: the solid half reaches 8 to 15 pixels up.
    EXPECT_TRUE(
        bar->PreciseCollision(0, box, 0, 0, 2, 2, 90, probe, 0, Box(1, -9, 1, -9), 1, -9, 1, 1, 0));
    EXPECT_FALSE(
        bar->PreciseCollision(0, box, 0, 0, 2, 2, 90, probe, 0, Box(1, -6, 1, -6), 1, -6, 1, 1, 0));
}

TEST_F(SpriteMask, RectangleEllipseAndLineTests) {
    CSprite* s = MaskSprite(10, 10, {{9, 9}, {0, 5}}); // at (0, 0)
    const InstanceBox box = Box(0, 0, 9, 9);
    EXPECT_TRUE(s->PreciseCollisionRectangle(0, box, 0, 0, 1, 1, 0, Box(8, 8, 20, 20)));
    EXPECT_FALSE(s->PreciseCollisionRectangle(0, box, 0, 0, 1, 1, 0, Box(1, 0, 8, 9)));
    // The ellipse inscribed in (0, 0)-(18, 18) does not reach the corner pixel (9, 9)... it
    // does: (9 - 9)^2 / 81 = 0. Inscribed in (9, 0)-(19, 10) with centre (14, 5) it misses it.
    EXPECT_TRUE(s->PreciseCollisionEllipse(0, box, 0, 0, 1, 1, 0, Box(0, 0, 18, 18)));
    EXPECT_FALSE(s->PreciseCollisionEllipse(0, box, 0, 0, 1, 1, 0, Box(9, 0, 19, 10)));
    EXPECT_TRUE(s->PreciseCollisionEllipse(0, box, 0, 0, 1, 1, 0, Box(-5, 0, 5, 10)));
    // A vertical segment uses the rectangle test on its column.
    EXPECT_TRUE(s->PreciseCollisionLine(0, box, 0, 0, 1, 1, 0, 9, 20, 9, 0));
    EXPECT_FALSE(s->PreciseCollisionLine(0, box, 0, 0, 1, 1, 0, 8, 0, 8, 20));
    // A diagonal through (9, 9), and one beside it.
    EXPECT_TRUE(s->PreciseCollisionLine(0, box, 0, 0, 1, 1, 0, 0, 0, 9, 9));
    EXPECT_FALSE(s->PreciseCollisionLine(0, box, 0, 0, 1, 1, 0, 0, 1, 8, 9));
    // A steep segment walks by rows and meets (0, 5).
    EXPECT_TRUE(s->PreciseCollisionLine(0, box, 0, 0, 1, 1, 0, 0, 5, 1, 9));
    EXPECT_FALSE(s->PreciseCollisionLine(0, box, 0, 0, 1, 1, 0, 1, 0, 2, 9));
}

TEST_F(SpriteMask, MaskOfAFrameIsFrameModuloTheMaskCount) {
    CSprite* s = MaskSprite(2, 1, {{0, 0}});
    std::vector<uint8_t> first{0x80, 0x00}, second{0x00, 0x80};
    const uint8_t* runs[2] = {first.data(), second.data()};
    const int32_t lengths[2] = {2, 2};
    s->frameCount = 4;
    s->LoadMaskRuns(runs, lengths, 2);
    const InstanceBox box = Box(0, 0, 1, 0);
    const struct {
        int32_t frame;
        bool left;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {-1, false}, {-2, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(s->PreciseCollisionPoint(c.frame, box, 0, 0, 1, 1, 0, 0, 0), c.left) << c.frame;
        EXPECT_EQ(s->PreciseCollisionPoint(c.frame, box, 0, 0, 1, 1, 0, 1, 0), !c.left) << c.frame;
    }
}

TEST_F(SpriteMask, MaskRuns) {
    CSprite* s = Sprite_Data(Sprite_AddEmpty());
    s->width = 3;
    s->height = 2;
    s->frameCount = 1;
    const uint8_t bytes[] = {0x83, 0x01, 0xFF}; // the last run does not fit and is cut
    const uint8_t* runs = bytes;
    const int32_t length = 3;
    s->LoadMaskRuns(&runs, &length, 1);
    ASSERT_TRUE(s->hasMasks);
    ASSERT_EQ(s->maskCount, 1);
    const uint8_t expected[] = {1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s->masks[0].bytes[i], expected[i]) << i;
    s->precise = false;
    s->LoadMaskRuns(&runs, &length, 1);
    EXPECT_FALSE(s->hasMasks);
}

TEST_F(SpriteMask, BuildMaskKinds) {
    CSprite* s = Sprite_Data(Sprite_AddEmpty());
    s->width = s->height = 10;
    CSpriteMask mask{100, new uint8_t[100]};
    s->BuildMask(nullptr, &mask, nullptr, SPRITE_MASK_ELLIPSE, 0, SpriteRect{0, 0, 9, 9});
    EXPECT_EQ(mask.bytes[4 * 10 + 0], 1) << "(0, 4): (-4 / 4.5)^2 < 1";
    EXPECT_EQ(mask.bytes[0], 0) << "(0, 0)";
    EXPECT_EQ(mask.bytes[9 * 10 + 9], 0) << "(9, 9)";
    s->BuildMask(nullptr, &mask, nullptr, SPRITE_MASK_DIAMOND, 0, SpriteRect{0, 0, 9, 9});
    EXPECT_EQ(mask.bytes[4 * 10 + 0], 1) << "(0, 4) on the diamond's tip row";
    EXPECT_EQ(mask.bytes[1 * 10 + 1], 0) << "(1, 1)";
    s->BuildMask(nullptr, &mask, nullptr, SPRITE_MASK_RECTANGLE, 0, SpriteRect{2, 3, 4, 5});
    int solid = 0;
    for (int i = 0; i < 100; ++i)
        solid += mask.bytes[i];
    EXPECT_EQ(solid, 9);
    EXPECT_EQ(mask.bytes[3 * 10 + 2], 1);
    s->BuildMask(nullptr, &mask, nullptr, 7, 0, SpriteRect{0, 0, 9, 9});
    solid = 0;
    for (int i = 0; i < 100; ++i)
        solid += mask.bytes[i];
    EXPECT_EQ(solid, 0) << "an unknown kind leaves the mask empty";

    // Kind 0 compares the alpha byte in place: tolerance 200 keeps alpha 1; -1 keeps none.
    std::unique_ptr<TBitmap> image = Image(10, 10, std::vector<uint32_t>(100, 0x01FFFFFFu));
    CBitmap32 faint(image.get(), false, false, true);
    s->BuildMask(nullptr, &mask, &faint, SPRITE_MASK_PRECISE, 200, SpriteRect{});
    EXPECT_EQ(mask.bytes[55], 1);
    s->BuildMask(nullptr, &mask, &faint, SPRITE_MASK_PRECISE, 16777216, SpriteRect{});
    EXPECT_EQ(mask.bytes[55], 0);
    s->BuildMask(nullptr, &mask, &faint, SPRITE_MASK_PRECISE, -1, SpriteRect{});
    EXPECT_EQ(mask.bytes[55], 0);
    // A mask added in sets its solid bytes.
    CSpriteMask add{100, new uint8_t[100]()};
    add.bytes[42] = 1;
    s->BuildMask(&add, &mask, &faint, SPRITE_MASK_PRECISE, -1, SpriteRect{});
    EXPECT_EQ(mask.bytes[42], 1);
    EXPECT_EQ(mask.bytes[43], 0);
    delete[] add.bytes;
    delete[] mask.bytes;
}

TEST_F(SpriteMask, BoundingBoxModesAndSetters) {
    // Two 4 x 4 frames, opaque at (1, 1) and at (2, 3) only.
    std::vector<uint32_t> a(16, 0), b(16, 0);
    a[1 * 4 + 1] = 0xFF0000FFu;
    b[3 * 4 + 2] = 0xFF00FF00u;
    CSprite* s = BitmapSprite(4, 4, {a, b});
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{1, 1, 2, 3}));
    s->SetBBoxMode(3);
    EXPECT_EQ(s->bboxMode, 0);
    s->SetBBox(SpriteRect{0, 0, 1, 1});
    EXPECT_EQ(s->bboxRight, 2) << "the box is only set in the manual mode";
    s->SetBBoxMode(1);
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{0, 0, 3, 3}));
    s->SetBBoxMode(2);
    s->SetBBox(SpriteRect{0, 1, 2, 3});
    s->ComputeBoundingBox();
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{0, 1, 2, 3}));
    s->SetBBoxMode(0);
    EXPECT_EQ(s->bboxLeft, 1);

    // Bitmap frames give the union of their alpha boxes even when the sprite is not
    // transparent; without bitmaps a sprite that is not transparent covers the whole frame,
    // and a transparent one keeps its stored box.
    CSprite* opaque = BitmapSprite(4, 4, {a}, false);
    EXPECT_EQ(opaque->bboxLeft, 1);
    EXPECT_EQ(opaque->bboxRight, 1);
    CSprite* game = GamePageSprite(1, 6, 6, 0, 0);
    game->bboxLeft = game->bboxTop = 2;
    game->ComputeBoundingBox();
    EXPECT_EQ(
        (std::vector<int32_t>{game->bboxLeft, game->bboxTop, game->bboxRight, game->bboxBottom}),
        (std::vector<int32_t>{0, 0, 5, 5}));
    game->transparent = true;
    game->bboxLeft = game->bboxTop = 2;
    game->ComputeBoundingBox();
    EXPECT_EQ(game->bboxLeft, 2);
    CSprite* empty = Sprite_Data(Sprite_AddEmpty());
    empty->ComputeBoundingBox();
    EXPECT_EQ(empty->bboxRight, 0);
}

TEST_F(SpriteMask, CullingRadius) {
    const struct {
        int32_t w, h, xo, yo, radius;
    } cases[] = {{32, 32, 16, 16, 23}, {3, 4, 0, 0, 5}, {3, 4, 3, 4, 5},
                 {10, 10, -5, 0, 19},  {1, 1, 0, 0, 2}, {0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        CSprite* s = Sprite_Data(Sprite_AddEmpty());
        s->width = c.w;
        s->height = c.h;
        s->xOrigin = c.xo;
        s->yOrigin = c.yo;
        s->ComputeBoundingBox();
        EXPECT_EQ(s->cullRadius, c.radius) << c.w << "x" << c.h << " at " << c.xo << "," << c.yo;
    }
}

TEST_F(SpriteMask, MasksAreMadeOnlyForPreciseTransparentBitmapFrames) {
    std::vector<uint32_t> dot(16, 0);
    dot[5] = 0xFFFFFFFFu;
    CSprite* s = BitmapSprite(4, 4, {dot, std::vector<uint32_t>(16, 0xFFFFFFFFu)});
    ASSERT_TRUE(s->hasMasks);
    ASSERT_EQ(s->maskCount, 2);
    EXPECT_EQ(At(s, 0, 1, 1), 1);
    EXPECT_EQ(At(s, 0, 0, 0), 0);
    EXPECT_EQ(At(s, 1, 0, 0), 1);
    s->SetPrecise(false);
    EXPECT_FALSE(s->hasMasks);
    s->SetPrecise(true);
    EXPECT_TRUE(s->hasMasks);
    CSprite* opaque = BitmapSprite(4, 4, {dot}, false);
    EXPECT_FALSE(opaque->hasMasks);
    CSprite* game = GamePageSprite(2, 4, 4, 0, 0);
    game->transparent = true;
    game->CreateMasks();
    EXPECT_FALSE(game->hasMasks);
}

TEST_F(SpriteMask, CollisionMaskKindsBoxesAndSharedMasks) {
    std::vector<uint32_t> none(256, 0), corner(256, 0);
    corner[0] = 0xFFFFFFFFu;
    CSprite* s = BitmapSprite(16, 16, {none, corner});
    // Mode 2 clamps the rectangle to the frame; a rectangle mask fills it.
    s->SetCollisionMask(true, 2, SpriteRect{-5, -5, 100, 100}, SPRITE_MASK_RECTANGLE, 0);
    ASSERT_EQ(s->maskCount, 2);
    EXPECT_EQ(At(s, 0, 0, 0), 1);
    EXPECT_EQ(At(s, 0, 15, 15), 1);
    s->SetCollisionMask(true, 2, SpriteRect{4, 4, 5, 6}, SPRITE_MASK_RECTANGLE, 0);
    EXPECT_EQ(At(s, 1, 3, 4), 0);
    EXPECT_EQ(At(s, 1, 5, 6), 1);
    EXPECT_EQ(s->bboxMode, 0) << "the stored mode is not changed";
    // Precise masks from the pixels; without separate masks each later mask adds frame 0's.
    s->SetCollisionMask(true, 0, SpriteRect{}, SPRITE_MASK_PRECISE, 0);
    EXPECT_EQ(At(s, 0, 0, 0), 0);
    EXPECT_EQ(At(s, 1, 0, 0), 1);
    CSprite* t = BitmapSprite(16, 16, {corner, none, none});
    t->SetCollisionMask(false, 0, SpriteRect{}, SPRITE_MASK_PRECISE, 0);
    ASSERT_EQ(t->maskCount, 3);
    EXPECT_EQ(At(t, 1, 0, 0), 1);
    EXPECT_EQ(At(t, 2, 0, 0), 1);
    // A sprite on the game's page entries is left without masks: solid in its whole box.
    CSprite* game = GamePageSprite(1, 8, 8, 0, 0);
    game->SetCollisionMask(true, 0, SpriteRect{}, SPRITE_MASK_ELLIPSE, 0);
    EXPECT_FALSE(game->hasMasks);
    EXPECT_TRUE(game->PreciseCollisionPoint(0, Box(0, 0, 7, 7), 0, 0, 1, 1, 0, 0, 0));
}

} // namespace
