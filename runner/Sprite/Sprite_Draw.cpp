// Sprite drawing: picks the frame, culls against the view's culling rectangle where the
// operation culls, and hands the frame to the page-entry or texture-id quad routines (bitmap
// sprites), the vector renderer or the skeleton host.
#include "Sprite/Sprite_Class.h"

#include "Animation/SkeletonAnimation_Class.h"
#include "Code/Code_Console.h"
#include "Debug/Debug_Profiler.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Hooks.h"

#include <cmath>

namespace {

// Degrees to radians with pi as the single-precision value, in double arithmetic.
float Radians(float degrees) {
    // The product and division stay in double and are rounded to float once, at the end, so 180
    // degrees gives exactly the float 3.1415927.
    return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(3.1415927f) /
                              180.0);
}

// Shared by the bitmap paths when a quad routine returns false. A sprite without a name is
// reported with an empty one, because a null pointer must not reach %s.
void ReportDrawError(const CSprite* sprite) {
    Console_Main->Output("Error attempting to draw sprite %s\n",
                         sprite->name != nullptr ? sprite->name : "");
}

// True when a point at (x, y) with reach rx (horizontally) and ry (vertically) can touch the
// culling rectangle.
bool Reaches(float x, float y, float rx, float ry) {
    // The rectangle is brought up to date before it is read, since the current view may have
    // changed since the last draw.
    Graphics_UpdateCullRect();
    const int32_t* c = Graphics_Matrices.cullRect; // left, top, right, bottom
    // Each side is tested on its own, and an exact touch counts as reaching. With a left edge of 0
    // and a reach of 32, a point at x = -20 passes (32 >= 20) and one at x = -40 fails (32 < 40).
    return ry >= static_cast<float>(c[1]) - y && ry >= y - static_cast<float>(c[3]) &&
           rx >= static_cast<float>(c[0]) - x && rx >= x - static_cast<float>(c[2]);
}

// Profiler section around one drawing call, when a profiler is installed and the frame is
// being profiled. A section begun while not profiling opens nothing and its end closes
// nothing, so such a pair is left out (the hook's stack of opened sections stays as it was).
class DrawSection {
  public:
    // The decision to open is made once and kept in m_open, so the destructor closes exactly what
    // was opened even if profiling is switched on or off in between.
    explicit DrawSection(const char* name)
        : m_open(Profiler_Active && Graphics_Platform.profilerBegin != nullptr) {
        if (m_open) Graphics_Platform.profilerBegin(name);
    }
    ~DrawSection() {
        if (m_open && Graphics_Platform.profilerEnd != nullptr) Graphics_Platform.profilerEnd();
    }
    // A copy would run the destructor a second time and close a section it did not open.
    DrawSection(const DrawSection&) = delete;
    DrawSection& operator=(const DrawSection&) = delete;

  private:
    bool m_open;
};

// Brings a into the range 0 to b, for negative values too: a = -10 and b = 32 give q = -0.3125,
// floor -1, and 0.6875 * 32 = 22. A b of 0 or less returns a unchanged, which also avoids dividing
// by zero.
float WrapPositive(float a, float b) {
    if (b <= 0) return a;
    const float q = a / b;
    return (q - std::floor(q)) * b;
}

} // namespace

// Draws one frame with scale, rotation in degrees, colour and alpha. The sprite kind decides the
// path: skeletons leave first, uncut by culling and with the frame number as given; vector and
// bitmap sprites are culled and have the frame wrapped. A null sprite or one without frames draws
// nothing and reports nothing.
void SpriteDraw(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                float angle, uint32_t colour, float alpha) {
    if (sprite == nullptr || sprite->frameCount <= 0) return;
    DrawSection section("SpriteDraw");
    if (sprite->kind == SPRITE_KIND_SKELETON) {
        SkeletonSprite_Draw(sprite->skeletonData, frame, x, y, xscale, yscale, angle, colour,
                            alpha);
        return;
    }
    // The test works in 2-D room coordinates, so it is left out in 3-D mode and under a 2-D
    // projection. Drawing to a surface does not switch it off here, unlike in SpriteDrawSimple and
    // DrawGeneral.
    if (!Graphics_Matrices.mode3D && !Graphics_Matrices.twoDProjection) {
        const float radius = static_cast<float>(sprite->cullRadius);
        // The larger scaled radius serves for both axes, so the result holds at any rotation.
        // Negative scales mirror the sprite, hence fabs: radius 50 with scales -2 and 1 gives a
        // reach of 100.
        const float r = std::max(std::fabs(radius * xscale), std::fabs(radius * yscale));
        if (!Reaches(x, y, r, r)) return;
    }
    const int32_t f = Sprite_WrapFrame(frame, sprite->frameCount);
    if (sprite->kind == SPRITE_KIND_VECTOR) {
        // The angle is passed in degrees because DrawVector converts it itself; the bitmap
        // routines below take radians.
        sprite->DrawVector(f, static_cast<float>(sprite->xOrigin),
                           static_cast<float>(sprite->yOrigin), x, y, xscale, yscale, angle, colour,
                           alpha);
        return;
    }
    const float xo = static_cast<float>(sprite->xOrigin), yo = static_cast<float>(sprite->yOrigin);
    bool drawn;
    // Page entries take precedence over plain textures. A frame number past the end of the chosen
    // array is handed on as null or as texture id -1 instead of being read from beyond the array.
    if (sprite->pageEntries != nullptr)
        drawn = TPageEntry_DrawExt(f < sprite->pageEntryCount ? sprite->pageEntries[f] : nullptr,
                                   xo, yo, x, y, xscale, yscale, Radians(angle), colour, alpha);
    else
        drawn = Texture_DrawExt(f < sprite->textureCount ? sprite->textures[f] : -1, xo, yo, x, y,
                                xscale, yscale, Radians(angle), colour, alpha);
    if (!drawn) ReportDrawError(sprite);
}

// The plain form of SpriteDraw: scale 1, no rotation, white and full alpha. The profiler section
// opens before the frame count is checked, so a sprite without frames still appears in a profile.
void SpriteDrawSimple(CSprite* sprite, int32_t frame, float x, float y) {
    if (sprite == nullptr) return;
    DrawSection section("SpriteDrawSimple");
    if (sprite->frameCount <= 0) return;
    if (sprite->kind == SPRITE_KIND_SKELETON) {
        SkeletonSprite_Draw(sprite->skeletonData, frame, x, y, 1, 1, 0, 0xFFFFFFFFu, 1);
        return;
    }
    if (!Surface_DrawingToSurface && !Graphics_Matrices.twoDProjection) {
        // Without scaling, the stored radius is the reach in both directions.
        const float r = static_cast<float>(sprite->cullRadius);
        if (!Reaches(x, y, r, r)) return;
    }
    const int32_t f = Sprite_WrapFrame(frame, sprite->frameCount);
    if (sprite->kind == SPRITE_KIND_VECTOR) {
        sprite->DrawVector(f, static_cast<float>(sprite->xOrigin),
                           static_cast<float>(sprite->yOrigin), x, y, 1, 1, 0, 0xFFFFFFFFu, 1);
        return;
    }
    // With no scale or rotation, subtracting the origin gives the top left corner directly: x =
    // 100 with an origin of 16 draws from 84.
    const float left = x - static_cast<float>(sprite->xOrigin);
    const float top = y - static_cast<float>(sprite->yOrigin);
    bool drawn;
    if (sprite->pageEntries != nullptr)
        drawn = TPageEntry_Draw(f < sprite->pageEntryCount ? sprite->pageEntries[f] : nullptr, left,
                                top);
    else
        drawn = Texture_Draw(f < sprite->textureCount ? sprite->textures[f] : -1, left, top);
    if (!drawn) ReportDrawError(sprite);
}

// Fits a whole frame into w by h pixels with its top left corner at x, y. The origin is passed as
// 0, so the sprite's own origin has no effect, and no culling is done.
void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour,
                            float alpha) {
    // The sprite's width and height are divisors below, so they must be above 0.
    if (frameCount <= 0 || w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    if (kind != SPRITE_KIND_BITMAP && kind != SPRITE_KIND_VECTOR) return;
    const int32_t f = Sprite_WrapFrame(frame, frameCount);
    // A sprite 32 pixels wide stretched to w = 64 gets a horizontal scale of 2.
    const float xs = w / static_cast<float>(width), ys = h / static_cast<float>(height);
    if (kind == SPRITE_KIND_VECTOR) {
        DrawVector(f, 0, 0, x, y, xs, ys, 0, colour, alpha);
        return;
    }
    bool drawn = pageEntries != nullptr
                     ? TPageEntry_DrawExt(FrameEntry(f), 0, 0, x, y, xs, ys, 0, colour, alpha)
                     : Texture_DrawExt(FrameTexture(f), 0, 0, x, y, xs, ys, 0, colour, alpha);
    if (!drawn) ReportDrawError(this);
}

// Draws the rectangle left, top, w, h of a frame at x, y, scaled but not rotated. Sprites that are
// not bitmaps are skipped without a report, and nothing is culled here.
void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_KIND_BITMAP) return;
    const int32_t f = Sprite_WrapFrame(frame, frameCount);
    bool drawn = pageEntries != nullptr ? TPageEntry_DrawPart(FrameEntry(f), left, top, w, h, x, y,
                                                              xscale, yscale, 0, colour, alpha)
                                        : Texture_DrawPart(FrameTexture(f), left, top, w, h, x, y,
                                                           xscale, yscale, 0, colour, alpha);
    if (!drawn) ReportDrawError(this);
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y,
                          float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                          uint32_t c3, uint32_t c4, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_KIND_BITMAP) return;
    if (!Surface_DrawingToSurface && !Graphics_Matrices.twoDProjection) {
        const float radius = static_cast<float>(cullRadius);
        if (!Reaches(x, y, std::fabs(radius * xscale), std::fabs(radius * yscale))) return;
    }
    const int32_t f = Sprite_WrapFrame(frame, frameCount);
    // Both routines below take radians, so the angle is converted once for the two branches.
    const float a = Radians(angle);
    bool drawn = pageEntries != nullptr
                     ? TPageEntry_DrawGeneral(FrameEntry(f), left, top, w, h, x, y, xscale, yscale,
                                              a, c1, c2, c3, c4, alpha)
                     : Texture_DrawGeneral(FrameTexture(f), left, top, w, h, x, y, xscale, yscale,
                                           a, c1, c2, c3, c4, alpha);
    if (!drawn) ReportDrawError(this);
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htile,
                        bool vtile, float areaX, float areaY, float areaWidth, float areaHeight,
                        uint32_t colour, float alpha) {
    if (frameCount <= 0) return;
    const int32_t f = Sprite_WrapFrame(frame, frameCount);
    // Vector sprites branch off before the bitmap check; a skeleton sprite passes this test, fails
    // the next one and draws nothing.
    if (kind == SPRITE_KIND_VECTOR) {
        DrawVectorTiled(f, x, y, xscale, yscale, areaX, areaY, areaWidth, areaHeight, colour,
                        alpha);
        return;
    }
    if (kind != SPRITE_KIND_BITMAP) return;
    const float xo = static_cast<float>(xOrigin), yo = static_cast<float>(yOrigin);
    bool drawn =
        pageEntries != nullptr
            ? TPageEntry_DrawTiled(FrameEntry(f), xo, yo, x, y, xscale, yscale, htile, vtile, areaX,
                                   areaY, areaWidth, areaHeight, colour, alpha)
            : Texture_DrawTiled(FrameTexture(f), xo, yo, x, y, xscale, yscale, htile, vtile, areaX,
                                areaY, areaWidth, areaHeight, colour, alpha);
    if (!drawn) ReportDrawError(this);
}

// Draws a frame onto four freely placed corners. This exists for page entries alone: a bitmap
// sprite that has just textures returns at the first check, without a console message.
void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_KIND_BITMAP || pageEntries == nullptr) return;
    const int32_t f = Sprite_WrapFrame(frame, frameCount);
    if (!TPageEntry_DrawPos(FrameEntry(f), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
        ReportDrawError(this);
}

// A vector sprite always tiles both ways (the tiling flags are not used): a grid of copies
// from the first one left of and above the area, each step the scaled frame size.
void CSprite::DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale,
                              float areaX, float areaY, float areaWidth, float areaHeight,
                              uint32_t colour, float alpha) {
    if (xscale == 0 || yscale == 0) return;
    const float tw = std::fabs(xscale) * static_cast<float>(width);
    const float th = std::fabs(yscale) * static_cast<float>(height);
    // Written as a negated comparison so that a NaN size is refused along with zero; both sizes
    // are divisors below.
    if (!(tw > 0) || !(th > 0)) return;
    // ox is the distance from a copy's left edge to its drawing position. A mirrored copy extends
    // the other way, so its width is added: origin 8, scale -2 and width 32 give -16 + 64 = 48.
    float ox = static_cast<float>(xOrigin) * xscale;
    if (ox < 0) ox += tw;
    float oy = static_cast<float>(yOrigin) * yscale;
    if (oy < 0) oy += th;
    // Moves the first copy's left edge to the area's edge or less than one tile before it. With x
    // = 100, areaX = 0, ox = 16 and tw = 64, 84 wraps to 20 and then becomes -44.
    float sx = WrapPositive(x - areaX - ox, tw);
    if (sx > 0) sx -= tw;
    float sy = WrapPositive(y - areaY - oy, th);
    if (sy > 0) sy -= th;
    // The extra copy makes up for the shift to the left. An area of 640 with tiles of 64 needs 11
    // copies: from -44 they reach 660, where 10 would stop at 596.
    const auto nx = static_cast<int32_t>(std::ceil(areaWidth / tw)) + 1;
    const auto ny = static_cast<int32_t>(std::ceil(areaHeight / th)) + 1;
    for (int32_t i = 0; i < ny; ++i)
        for (int32_t j = 0; j < nx; ++j)
            DrawVector(frame, static_cast<float>(xOrigin), static_cast<float>(yOrigin),
                       static_cast<float>(j) * tw + ox + areaX + sx,
                       static_cast<float>(i) * th + oy + areaY + sy, xscale, yscale, 0, colour,
                       alpha);
}
