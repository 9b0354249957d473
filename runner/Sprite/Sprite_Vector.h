// Vector sprites: artwork prepared ahead of time as triangles (shapes) and images (bitmaps),
// and a timeline whose frames place those characters with a matrix, a colour transform, a
// depth and an optional clip depth.
//
// Stored coordinates are twips: the sprite multiplies every bound by kVectorScale and draws
// through a matrix built with it. Colours in these records are device words 0xAARRGGBB.
// The records belong to the sprite (CSprite::vectorCharacters, vectorTimeline) and are freed
// by CSprite::FreeVectorData. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct SpriteRect;
struct TextureRecord;

constexpr float kVectorScale = 0.05f;

enum : int32_t {
    kVectorCharacterShape = 1,
    kVectorCharacterBitmap = 2,
};
enum : int32_t {
    kVectorFillSolid = 1,
    kVectorFillGradient = 2,
    kVectorFillBitmap = 3,
};
enum : int32_t {
    kVectorGradientLinear = 0,
    kVectorGradientRadial = 1,
};

struct VectorGradientStop {
    int32_t ratio;   // 0..255
    uint32_t colour; // 0xAARRGGBB
};

// One fill style; the fields a type does not use stay at their defaults. Matrices are
// 4 x 4, row-major, points as row vectors.
struct VectorFill {
    int32_t type = 0;    // kVectorFill*, 0 (or any other value): empty
    uint32_t colour = 0; // solid
    int32_t kind = 0;    // gradient: linear / radial; bitmap: 0, 2 repeat, 1, 3 clamp
    float matrix[16] = {};
    std::vector<VectorGradientStop> stops; // gradient
    int32_t textureId = -1;                // gradient: the baked texture
    TextureRecord* texture = nullptr;
    int32_t bitmap = -1; // bitmap fill: index of its bitmap character, -1 none
};

// Triangles of one outline and fill. Points are (x, y) pairs; indices three per triangle
// (two per fringe edge). Fringe vectors are one per vertex.
struct VectorSubshape {
    int32_t fillStyle = -1, lineStyle = -1;
    std::vector<float> fillPoints;
    std::vector<uint16_t> fillTriangles;
    std::vector<float> linePoints;
    std::vector<uint16_t> lineTriangles;
    std::vector<uint16_t> fillFringeEdges;
    std::vector<float> fillFringeVectors;
    std::vector<uint16_t> lineFringeEdges;
    std::vector<float> lineFringeVectors;
};

struct VectorStyleGroup {
    std::vector<VectorFill> fills;
    std::vector<uint32_t> lineColours; // 0xAARRGGBB
    std::vector<VectorSubshape> subshapes;
};

struct VectorCharacter {
    int32_t type = 0; // kVectorCharacter*, anything else: empty
    int32_t id = 0;
    std::vector<VectorStyleGroup> groups; // shape
    int32_t textureId = -1;               // bitmap
    TextureRecord* texture = nullptr;
    int32_t width = 0, height = 0;
};

struct VectorObject {
    int32_t words[25] = {}; // as stored
    // Colour multipliers and adds in the channel order blue, green, red, alpha.
    int32_t multiply[4] = {};
    int32_t add[4] = {};
    int32_t fringeAdd[4] = {};
    float bounds[4] = {}; // left, right, top, bottom, scaled
    float matrix[16] = {};

    bool Drawn() const { return words[0] != 0; }
    int32_t Character() const { return words[1]; }
    int32_t Depth() const { return words[2]; }
    int32_t ClipDepth() const { return words[3]; }
};

struct VectorFrame {
    std::vector<VectorObject> objects;
    float left = 0, right = 0, top = 0, bottom = 0; // scaled
};

struct VectorTimeline {
    std::vector<VectorFrame> frames;
    float left = 0, right = 0, top = 0, bottom = 0; // scaled
    int32_t maskCount = 0, width = 0, height = 0;
};

// The colour of a gradient at `ratio` (clamped to 0..255); 0 without stops.
uint32_t VectorGradient_Sample(const VectorFill& gradient, int32_t ratio);
// Bakes a gradient into a texture: 256 x 1 for a linear one, 64 x 64 for a radial one;
// nothing for other kinds or without a device.
void VectorGradient_CreateTexture(VectorFill& gradient);
// The texels of the baked form (0xAARRGGBB, rows top first); empty for other kinds.
std::vector<uint32_t> VectorGradient_Texels(const VectorFill& gradient, int32_t* width,
                                            int32_t* height);

// The bounds of a vector timeline (frame pixels, truncated); false without a timeline.
bool VectorTimeline_Bounds(const VectorTimeline* timeline, SpriteRect* bounds);
// The bounds of one frame of a vector timeline; all 0 without one.
SpriteRect VectorTimeline_FrameBounds(const VectorTimeline* timeline, int32_t frame);
