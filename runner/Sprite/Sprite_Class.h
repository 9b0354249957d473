// One sprite resource: equally sized frames with an origin, a bounding box and optional
// collision masks, in one of three kinds:
// - kind 0, bitmap: frames are texture-page entries of the game data (not owned), or 32-bit
//   bitmaps made at run time, each with its own texture-table entry and page entry;
// - kind 1, vector: pre-tessellated vector shapes (the vector sprite module);
// - kind 2, skeleton: poses of a skeleton animation (the skeleton module).
//
// Coordinates are frame pixels (bounding boxes inclusive) unless they say room pixels;
// angles are degrees, counter-clockwise on screen; colours are game colours 0x00BBGGRR
// with an alpha 0..1. Frame numbers given to any operation are reduced modulo the frame
// count, a negative remainder getting the count added (-1 is the last frame).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CBitmap32;
class TBitmap;
class IBitmapLoader;
struct InstanceBox;
struct SkeletonSprite;
struct TPageEntry;
struct VectorCharacter;
struct VectorObject;
struct VectorTimeline;

enum : int32_t {
    SPRITE_KIND_BITMAP = 0,
    SPRITE_KIND_VECTOR = 1,
    SPRITE_KIND_SKELETON = 2,
};

// Bounding-box modes.
enum : int32_t {
    SPRITE_BBOX_AUTOMATIC = 0,
    SPRITE_BBOX_FULL = 1,
    SPRITE_BBOX_MANUAL = 2,
};

// Mask kinds of CSprite::SetCollisionMask.
enum : int32_t {
    SPRITE_MASK_PRECISE = 0,
    SPRITE_MASK_RECTANGLE = 1,
    SPRITE_MASK_ELLIPSE = 2,
    SPRITE_MASK_DIAMOND = 3,
};

// The frame count of a skeleton sprite.
constexpr int32_t kSkeletonFrameCount = 0x7FFFFFFF;

// One collision mask: width x height bytes, row by row from the top-left, 1 for a solid
// pixel and 0 for an empty one.
struct CSpriteMask {
    int32_t size = 0;         // bytes: width x height
    uint8_t* bytes = nullptr; // tracked memory, owned
};

// A rectangle of frame or room pixels, edges included.
struct SpriteRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// `frame` reduced modulo `count` into 0..count-1; 0 when count is not positive. A frame
// already in range (every draw of an instance's own image) is answered in line.
int32_t Sprite_WrapFrameSlow(int32_t frame, int32_t count);
inline int32_t Sprite_WrapFrame(int32_t frame, int32_t count) {
    if (frame >= 0 && frame < count) return frame;
    return Sprite_WrapFrameSlow(frame, count);
}

class CSprite {
  public:
    // An empty sprite: no frames, 1 x 1, precise, transparent, preload, separate masks.
    CSprite();
    // Frees the sprite (Free) with the object.
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // ---- Lifecycle and the game data ---------------------------------------------------------

    // Frees everything the sprite made (bitmaps, textures, own page entries, masks, vector
    // data, skeleton) and drops the table of the game data's page entries; then the fields
    // of an empty sprite. The culling radius and the separate-masks flag keep their values.
    void Free();
    // Fills the sprite from the SPRT entry at `offset` in the game data (offsets of frame
    // references count from the container start). False when the entry, a frame's page
    // entry or a mask does not lie inside the game data; the sprite is then left empty.
    bool LoadFromChunk(uint32_t offset);
    // For a bitmap sprite whose frames are bitmaps (no page entries, or its own): makes one
    // texture per frame (-1 for a frame without a bitmap), preloaded when the preload flag
    // is set. A sprite on the game's page entries, vector and skeleton sprites get none.
    void InitTextures();
    // Frees every texture id that is not -1 and sets it to -1.
    void FreeTextures();
    // For a sprite whose frames are bitmaps: replaces its own page entries by one per
    // bitmap, each covering the whole bitmap on the frame's texture. Nothing for a sprite on
    // the game's page entries.
    void CreateTexturePageEntries();
    // The frame's page entry (as a script texture handle) when the sprite is on the game's
    // page entries, else the frame's texture id; -1 for vector and skeleton sprites and a
    // sprite without frames.
    int64_t GetTexture(int32_t frame) const;
    // The frame's image box; all 0 for a frame outside 0..frame count - 1.
    SpriteRect FrameBBox(int32_t frame) const;
    // A new 32-bit copy of bitmap frame `frame` (0..frame count - 1) that the caller
    // deletes; null for other frames, sprites without bitmaps and other kinds.
    TBitmap* GetFrameBitmap(int32_t frame) const;
    // Turns the game-data frames of a bitmap sprite into bitmaps of the frames' bounding
    // size read out of their texture pages. True when every frame was made; the caller then
    // drops the page entries (DropPageEntries) and makes textures and own page entries.
    bool CreateBitmapsFromTexturePages();
    // Forgets the page-entry table (freeing it and, when they are its own, the entries).
    void DropPageEntries();
    // True when the frames are drawn through page entries that belong to the game data.
    bool UsesGamePageEntries() const { return pageEntries != nullptr && !ownPageEntries; }

    // ---- Drawing (the culled forms are SpriteDraw and SpriteDrawSimple below) --------------

    // Scales the frame to w x h pixels at (x, y), ignoring the origin. Bitmap and vector.
    void DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour,
                       float alpha);
    // Part (left, top, width, height) of the frame at (x, y). Bitmap sprites only.
    void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y,
                  float xscale, float yscale, uint32_t colour, float alpha);
    // Part of the frame, scaled, rotated and with a colour per corner; culled per axis (the
    // radius measured from the origin although the part's corner is placed at x, y).
    // Bitmap sprites only.
    void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
    // The frame repeated over the area (room pixels). Bitmap and vector.
    void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htile,
                   bool vtile, float areaX, float areaY, float areaWidth, float areaHeight,
                   uint32_t colour, float alpha);
    // The frame on the quadrangle of the corners top-left, top-right, bottom-right,
    // bottom-left. Bitmap sprites with page entries only.
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3,
                 float x4, float y4, uint32_t colour, float alpha);
    // A vector frame tiled in both directions over the area.
    void DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, float areaX,
                         float areaY, float areaWidth, float areaHeight, uint32_t colour,
                         float alpha);

    // ---- Vector data (the vector sprite module) ----------------------------------------------

    // Reads `size` bytes of vector data (characters, timeline, masks) into the sprite and
    // sets its size, box, origin (unless the data came from the game data and the sprite is
    // not precise), frame count and culling radius. False for no data, and for data that
    // end before their last record (nothing of them is kept then).
    bool LoadVectorData(const uint8_t* data, size_t size, int32_t xOrigin, int32_t yOrigin);
    // A vector sprite file (".qfs") from the save area, else the read path; false when it
    // is in neither or cannot be read. Makes the sprite a vector sprite on success.
    bool LoadVectorFile(const char* fileName, int32_t xOrigin, int32_t yOrigin);
    // Decodes one bitmap character (formats 0..9) into a texture; a failure leaves it
    // without texture (id -1). `jpegTables` (tableLength bytes) serve format 0.
    void LoadVectorBitmap(VectorCharacter* bitmap, int32_t format, int32_t width, int32_t height,
                          uint32_t s1, uint32_t s2, uint32_t s3, const uint8_t* data1,
                          const uint8_t* data2, const uint8_t* data3, const uint8_t* jpegTables,
                          uint32_t tableLength);
    // Frees characters (with their gradient and bitmap textures) and timeline.
    void FreeVectorData();
    // Draws one vector frame placed like SpriteDraw places a bitmap frame.
    void DrawVector(int32_t frame, float xo, float yo, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);
    // Draws one placed object through `world` (shape twips to room pixels); colours are
    // device words; with `antialias` outlines get their fringe.
    void RenderVectorObject(const VectorObject& object, const float world[16],
                            const float textureMatrix[16], uint32_t drawColour,
                            uint32_t fringeColour, bool antialias);

    // ---- Bounding box and collision masks ----------------------------------------------------

    // Recomputes the culling radius and, unless the mode is manual, the bounding box.
    void ComputeBoundingBox();
    // Modes 0..2; ignored above 2 or when unchanged; else stores it and recomputes the box.
    void SetBBoxMode(uint32_t mode);
    // Copies the box only while the mode is manual.
    void SetBBox(const SpriteRect& box);
    // Stores a changed flag; a bitmap sprite then rebuilds its masks.
    void SetPrecise(bool flag);
    void FreeMasks();
    // One mask per frame from the frames' alpha (solid where alpha is not 0), only for a
    // precise, transparent bitmap sprite with frames that are bitmaps.
    void CreateMasks();
    // The core of sprite_collision_mask: masks of kind 0..3 built from the bitmaps, within
    // the box that `mode` names (0, 1 the whole frame; 2 `box` clamped to the frame).
    void SetCollisionMask(bool separate, int32_t mode, const SpriteRect& box, int32_t kind,
                          int32_t tolerance);
    // Fills `target` (width x height bytes) from `bitmap` by `kind` within `box`; then every
    // byte whose counterpart in `add` (when given) is not 0 becomes 1.
    void BuildMask(const CSpriteMask* add, CSpriteMask* target, const CBitmap32* bitmap,
                   int32_t kind, int32_t tolerance, const SpriteRect& box) const;
    // Masks from run-length data: `count` masks, mask i from `lengths[i]` bytes of `runs[i]`,
    // each byte b a run of (b & 0x7F) + 1 pixels of value b >> 7. Only for a precise sprite.
    void LoadMaskRuns(const uint8_t* const* runs, const int32_t* lengths, int32_t count);

    // Pixel tests of the sprite placed at an instance. `frame` is the instance's image,
    // `box` its bounding box (room pixels) that the caller found to meet the shape, x and y
    // its rounded position, then its scales and angle. A sprite without masks is solid
    // everywhere: the tests answer true. The segment of the line test has x1 <= x2.
    bool PreciseCollisionPoint(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                               float xscale, float yscale, float angle, int32_t px,
                               int32_t py) const;
    bool PreciseCollisionRectangle(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                   float xscale, float yscale, float angle,
                                   const InstanceBox& rectangle) const;
    // The ellipse inscribed in the rectangle.
    bool PreciseCollisionEllipse(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                 float xscale, float yscale, float angle,
                                 const InstanceBox& rectangle) const;
    bool PreciseCollisionLine(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                              float xscale, float yscale, float angle, int32_t x1, int32_t y1,
                              int32_t x2, int32_t y2) const;
    // Whether a solid pixel of this sprite placed at one instance lies on a solid pixel of
    // `other` placed at another, over the overlap of the two boxes; false when either has
    // no frames.
    bool PreciseCollision(int32_t frame, const InstanceBox& box, int32_t x, int32_t y, float xscale,
                          float yscale, float angle, const CSprite* other, int32_t otherFrame,
                          const InstanceBox& otherBox, int32_t otherX, int32_t otherY,
                          float otherXScale, float otherYScale, float otherAngle) const;

    // ---- Creation, loading, copying, merging ---------------------------------------------------

    // The file core of sprite_add and sprite_replace: a skeleton (".json"), or an image read
    // from the save area or the read path (JPEG, GIF, else PNG) cut into `frames` frames.
    // False when the file cannot be read or decoded.
    bool LoadFromFile(const char* name, int32_t frames, bool precise, bool removeBackground,
                      bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
    bool LoadFromPNG(const uint8_t* data, int32_t size, int32_t frames, bool precise,
                     bool removeBackground, bool smooth, int32_t xOrigin, int32_t yOrigin,
                     bool keepAlpha);
    bool LoadFromJPEG(const uint8_t* data, int32_t size, int32_t frames, bool precise,
                      bool removeBackground, bool smooth, int32_t xOrigin, int32_t yOrigin,
                      bool keepAlpha);
    bool LoadFromGIF(const uint8_t* data, int32_t size, int32_t frames, bool precise,
                     bool removeBackground, bool smooth, int32_t xOrigin, int32_t yOrigin,
                     bool keepAlpha);
    // Decoded pixels (bytes blue, green, red, alpha) cut into frames; always true.
    bool LoadFromImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t frames,
                       bool precise, bool removeBackground, bool smooth, int32_t xOrigin,
                       int32_t yOrigin, bool keepAlpha);
    // The loader's first image cut into `frames` frames of width image width / frames.
    void LoadStrip(const IBitmapLoader* loader, bool removeBackground, bool smooth, int32_t frames,
                   bool keepAlpha);
    // Every image of the loader one opaque frame.
    void LoadFrames(const IBitmapLoader* loader, bool removeBackground, bool smooth);
    // The image becomes the sprite's only frame.
    void CreateFromBitmap(const TBitmap* bitmap, bool precise, bool removeBackground, bool smooth,
                          bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
    // Appends the image as a frame scaled to the sprite's size. A sprite whose frames are
    // the game data's page entries is refused with a run-time error (it has no bitmaps).
    void AddFromBitmap(const TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    // Makes this a copy of a bitmap sprite (not its name, index or masks; masks are made
    // again). Nothing for other kinds.
    void Assign(const CSprite* source);
    // Appends the source's frames scaled to this sprite's size; both must have bitmaps.
    void Merge(const CSprite* source);
    // Frame i takes its alpha from the source's frame i modulo its frame count.
    void SetAlphaFromSprite(const CSprite* source);

    // ---- Fields --------------------------------------------------------------------------------

    int32_t bboxMode = SPRITE_BBOX_AUTOMATIC;
    // Bounding box in frame pixels, right and bottom inclusive.
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t frameCount = 0; // kSkeletonFrameCount for a skeleton sprite
    int32_t width = 1, height = 1;
    int32_t xOrigin = 0, yOrigin = 0;
    // Distance from the origin to the farthest frame corner, rounded up (pixels).
    int32_t cullRadius = 0;
    bool precise = true;
    bool hasMasks = false;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool separateMasks = true;
    bool ownPageEntries = false; // the page entries were made here and belong to the sprite
    int32_t ownPageEntryCount = 0;
    int32_t maskCount = 0;
    CSpriteMask* masks = nullptr; // tracked memory, owned
    int32_t bitmapCount = 0;
    CBitmap32** bitmaps = nullptr; // owned bitmaps (tracked table)
    int32_t textureCount = 0;
    int32_t* textures = nullptr; // texture ids, -1 for none (tracked table)
    // One page entry per frame: the game data's entries or the sprite's own. The table
    // (pageEntryCount references, tracked memory) is the sprite's; null for none.
    TPageEntry** pageEntries = nullptr;
    int32_t pageEntryCount = 0;
    SkeletonSprite* skeletonData = nullptr; // kind 2 only; owned
    const char* name = nullptr;           // the sprite list's copy; not owned
    int32_t index = 0;                    // the sprite's number in the sprite list
    int32_t kind = SPRITE_KIND_BITMAP;
    bool vectorFromGameData = false;
    int32_t vectorCharacterCount = 0;
    VectorCharacter* vectorCharacters = nullptr; // owned by the vector module's routines
    VectorTimeline* vectorTimeline = nullptr;    // owned likewise

  private:
    // Builds the frame's culling radius from width, height and origin.
    void ComputeCullRadius();
    // The page entry of a reduced frame, or null.
    TPageEntry* FrameEntry(int32_t frame) const;
    // The texture id of a reduced frame, or -1.
    int32_t FrameTexture(int32_t frame) const;
    // Grows the bitmap table to `count` slots (new slots null).
    void ReserveBitmaps(int32_t count);
    // InitTextures, CreateTexturePageEntries, ComputeBoundingBox, CreateMasks.
    void Finish();
    void FreeOwnPageEntries();
};

// Draws the frame at (x, y) scaled, rotated and blended; skipped when the scaled culling
// radius cannot reach the view (never in 3-D mode, under a game-chosen projection, or for
// skeleton sprites). Prints "Error attempting to draw sprite %s\n" when the frame cannot be
// drawn.
void SpriteDraw(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                float angle, uint32_t colour, float alpha);
// Draws the frame at (x, y) unscaled in white with the current draw alpha; culled with the
// plain radius except while a surface is the target or under a game-chosen projection.
void SpriteDrawSimple(CSprite* sprite, int32_t frame, float x, float y);
