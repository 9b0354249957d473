// One background resource: a single image for room backgrounds, tile sets and the background
// drawing built-ins. A background of the game data is one texture-page entry (not owned); a
// background made at run time (from a file, the screen, a surface, a colour, a gradient, or
// duplicated) is a 32-bit bitmap with its own texture-table entry. It is drawn through its
// page entry when it has one, else through its texture id; backgrounds are never culled and
// report nothing when drawing fails.
//
// Coordinates are pixels; angles are degrees; colours are game colours 0x00BBGGRR with an
// alpha 0..1. Main thread only.
#pragma once

#include <cstdint>

class CBitmap32;
class TBitmap;
struct TPageEntry;

class CBackground {
  public:
    // An empty background: size 0 x 0, flags 0, no texture, bitmap or page entry.
    CBackground() = default;
    // Deletes the bitmap and frees the texture.
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    // Deletes the bitmap, frees the texture and deletes the object.
    void Delete();

    // Fills the background from the BGND entry at `offset` in the game data: the three flags
    // and the page entry, whose bounding size becomes the background's size. False when the
    // entry or its page entry does not lie inside the game data (the background is then
    // left empty).
    bool LoadFromChunk(uint32_t offset);
    // Frees the texture, then makes one from the bitmap (-1 without one), preloaded when
    // the preload flag is set.
    void CreateTexture();
    // Frees the texture id and sets it to -1.
    void FreeTexture();
    // The page entry as a script texture handle when there is one, else the texture id.
    int64_t GetTexture() const;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsTransparent() const { return m_transparent; }
    bool IsSmooth() const { return m_smooth; }
    bool IsPreload() const { return m_preload; }
    int32_t GetTextureId() const { return m_texture; }
    const CBitmap32* GetBitmap() const { return m_bitmap; }
    TPageEntry* GetPageEntry() const { return m_pageEntry; }

    // ---- Drawing ----------------------------------------------------------------------------
    void Draw(float x, float y);
    void DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                 float alpha);
    // Scaled to w x h; nothing when either or the background's size is not positive.
    void DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha);
    void DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha);
    void DrawGeneral(float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                     uint32_t c4, float alpha);
    void DrawTiled(float x, float y, float xscale, float yscale, bool htile, bool vtile,
                   float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                   float alpha);

    // ---- Creation (each replaces the contents and ends with a new texture) ------------------

    // The image as the only contents; one larger than the device allows becomes an opaque
    // blue image of the largest allowed size, with a console line.
    void CreateFromBitmap(const TBitmap* bitmap, bool removeBackground, bool smooth, bool preload,
                          bool keepAlpha);
    // An opaque image of one colour (at least 1 x 1; the size kept as given).
    void CreateFromColour(int32_t width, int32_t height, uint32_t colour, bool preload);
    // A gradient of kind 0..5 from colour1 to colour2.
    void CreateFromGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2,
                            int32_t kind, bool preload);
    // Copies size, flags, the page-entry reference and the bitmap.
    void Assign(const CBackground* source);
    // Reads a game-data background's page out into a bitmap of its own (the page entry is
    // dropped); false when it has a bitmap already, has no page entry or the page cannot be
    // read.
    bool CreateBitmapFromTexturePage();
    // This bitmap takes its alpha from the source's; both must have bitmaps, else the console
    // gets "Both bitmaps need to be duplicated first".
    void SetAlphaFromBackground(const CBackground* source);
    // The file core of background_add and background_replace: a JPEG, GIF or PNG read from
    // the save area or the read path. True in every case (an undecodable file prints a line
    // and leaves the background without a texture).
    bool LoadFromFile(const char* name, bool removeBackground, bool smooth, bool preload,
                      bool keepAlpha);

  private:
    // Deletes the bitmap, clears the fields, frees the texture.
    void Clear();

    int32_t m_width = 0, m_height = 0;
    bool m_transparent = false;
    bool m_smooth = false;
    bool m_preload = false;
    int32_t m_texture = -1;
    CBitmap32* m_bitmap = nullptr;     // owned
    TPageEntry* m_pageEntry = nullptr; // the game data's; not owned
};
