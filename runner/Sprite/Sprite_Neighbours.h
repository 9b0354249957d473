// Services of other modules that sprites and backgrounds use, in the least form they need
// while those modules are being written elsewhere. Every declaration carries the name and
// arguments its owning module gives it; this header and its source are dropped when the
// owners' modules are joined, and the sprite and background modules then include theirs.
#pragma once

#include <cstdint>

#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"

struct SkeletonData;
struct SpriteRect;
struct TextureRecord;
struct VectorTimeline;

// ---- Pixel read-back (screen capture and read-back module) --------------------------------


// ---- Surfaces ------------------------------------------------------------------------------


// ---- Skeleton animation host ----------------------------------------------------------------

// Frees the skeleton data of a skeleton sprite (null: nothing).
void SkeletonData_Free(SkeletonData* data);
// Loads a skeleton from a ".json" export and its atlas; null when the files are missing or
// incomplete.
SkeletonData* SkeletonData_LoadFromFile(const char* name);
// Draws a pose of the skeleton (frame, placement as SpriteDraw's).
void SkeletonData_Draw(SkeletonData* data, int32_t frame, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha);

// ---- Vector sprites ----------------------------------------------------------------------------

// The bounds of a vector timeline (frame pixels, truncated); false without a timeline.
bool VectorTimeline_Bounds(const VectorTimeline* timeline, SpriteRect* bounds);
// The bounds of one frame of a vector timeline; all 0 without one.
SpriteRect VectorTimeline_FrameBounds(const VectorTimeline* timeline, int32_t frame);
