// Skeleton-animated sprites on the skeleton kit (host/skeleton): the skeleton data a sprite
// of kind 2 owns (SkeletonSprite), the skeleton state of an instance showing one
// (SkeletonInstance), posing a skeleton for an image frame, drawing its attachments as
// textured triangles, collision tests against its bounding polygons, and the cores of the
// skeleton built-ins.
//
// Frames: with room speed s and an animation of d seconds, trunc(s d + 0.5) frames make one
// loop of the animation on track 0. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/skeleton/skeleton.h"

class CInstance;
class CSprite;
struct InstanceBox;

// The fixed key the game data's writer and the runner share to scramble skeleton texts.
constexpr uint8_t kSkeletonTextSeed = 0x9D;

// Scrambles / descrambles a text in place: byte i is raised / lowered (modulo 256) by a
// running key that starts at kSkeletonTextSeed and becomes key × (key + 1) after each byte.
void SkeletonText_Scramble(uint8_t* text, size_t length);
void SkeletonText_Descramble(uint8_t* text, size_t length);

struct SkeletonSprite {
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
};

// Reads "<folder><name>.atlas" and "<folder><name>.json" for the path of a ".json" file
// (save area first, then the read path), printing the first region and page and the default
// skin, or "Error: <reason>". Null when the atlas or the description cannot be read.
SkeletonSprite* SkeletonSprite_LoadFromFile(const char* path);
// The skeleton of a SPRT entry: `size` bytes at `buffer` hold the scrambled JSON text
// (jsonLength bytes, its terminating zero counted), the scrambled atlas text and the page
// image (a PNG of imageLength bytes, recorded as imageWidth x imageHeight). Null when the
// lengths do not fit the buffer or the skeleton cannot be read.
SkeletonSprite* SkeletonSprite_LoadFromData(const uint8_t* buffer, size_t size,
                                            uint32_t jsonLength, uint32_t atlasLength,
                                            uint32_t imageLength, uint32_t imageWidth,
                                            uint32_t imageHeight);
void SkeletonSprite_Free(SkeletonSprite* sprite);
bool SkeletonSprite_IsValid(const SkeletonSprite* sprite);
// Append the animation names, the skin names, or one new ds_map {"name", "bone",
// "attachment" ("(none)" when the slot shows nothing at set-up)} per slot to a ds_list.
void SkeletonSprite_AnimationList(const SkeletonSprite* sprite, int32_t list);
void SkeletonSprite_SkinList(const SkeletonSprite* sprite, int32_t list);
void SkeletonSprite_SlotData(const SkeletonSprite* sprite, int32_t list);

// The skeleton state of one instance.
struct SkeletonInstance {
    int32_t lastFrame = 0;
    bool drawCollision = false;
    float baseScaleX = 1, baseScaleY = 1;
    // Region attachments cut from sprites, each with the one-region atlas made for it.
    struct SpriteAttachment {
        std::shared_ptr<skel::RegionAttachment> attachment;
        std::unique_ptr<skel::Atlas> atlas;
        int32_t sprite, frame;
        float xo, yo, xscale, yscale, angle;
    };
    std::vector<SpriteAttachment> attachments;
    std::unique_ptr<skel::Skeleton> skeleton;
    skel::SkeletonBounds bounds;
    const skel::Animation* animation = nullptr; // on track 0
    std::unique_ptr<skel::AnimationStateData> stateData;
    std::unique_ptr<skel::AnimationState> state;
    const skel::SkeletonData* data = nullptr;
    bool posed = false; // a pose was made since the state was set up
};

// A new state for the sprite's skeleton (freed with SkeletonInstance_Free); one without
// skeleton when the sprite's data is missing.
SkeletonInstance* SkeletonInstance_Create(const SkeletonSprite* sprite);
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* other);
void SkeletonInstance_Free(SkeletonInstance* skeleton);

// Poses the skeleton for the frame and placement; with an instance its other event 58 runs
// before the world transform, so game code may move bones.
void SkeletonInstance_Update(SkeletonInstance* skeleton, int32_t frame, float x, float y,
                             float xscale, float yscale, float angle, CInstance* instance);

// Cores of the built-ins ("" / null name: the stated default).
void SkeletonInstance_SetAnimation(SkeletonInstance* s, const char* name);
void SkeletonInstance_SetAnimationTrack(SkeletonInstance* s, const char* name, int32_t track);
std::string SkeletonInstance_GetAnimation(SkeletonInstance* s, int32_t track);
float SkeletonInstance_GetAnimationDuration(SkeletonInstance* s, const char* name);
void SkeletonInstance_ClearTrack(SkeletonInstance* s, int32_t track);
void SkeletonInstance_SetMix(SkeletonInstance* s, const char* from, const char* to,
                             float duration);
void SkeletonInstance_SetSkin(SkeletonInstance* s, const char* name);
std::string SkeletonInstance_GetSkin(SkeletonInstance* s);
void SkeletonInstance_SetAttachment(SkeletonInstance* s, const char* slot, const char* name);
std::string SkeletonInstance_GetAttachment(SkeletonInstance* s, const char* slot);
void SkeletonInstance_AttachmentFromSprite(SkeletonInstance* s, const char* name, int32_t sprite,
                                           int32_t frame, float xo, float yo, float xscale,
                                           float yscale, float angle);
bool SkeletonInstance_GetBoneData(SkeletonInstance* s, const char* bone, int32_t map);
bool SkeletonInstance_SetBoneData(SkeletonInstance* s, const char* bone, int32_t map);
bool SkeletonInstance_GetBoneState(SkeletonInstance* s, const char* bone, int32_t map);
bool SkeletonInstance_SetBoneState(SkeletonInstance* s, const char* bone, int32_t map);

// Drawing.
void SkeletonSprite_Draw(const SkeletonSprite* sprite, int32_t frame, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha);
void SkeletonSprite_DrawPose(const SkeletonSprite* sprite, const char* animation,
                             const char* skin, int32_t frame, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha,
                             CInstance* instance);
void SkeletonSprite_DrawTime(const SkeletonSprite* sprite, const char* animation,
                             const char* skin, float time, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha);
void SkeletonSprite_DrawCollision(const SkeletonSprite* sprite, const char* animation,
                                  int32_t frame, float x, float y, float xscale, float yscale,
                                  float angle);

// Collision queries: the skeleton posed for the instance's image, position, scales and
// angle (degrees) first, without its event.
//
// The box of the pose in room pixels; false when the skeleton has no bounding polygons.
bool SkeletonInstance_GetBoundingBox(SkeletonInstance* skeleton, InstanceBox* box, int32_t image,
                                     float x, float y, float xscale, float yscale, float angle);
bool SkeletonInstance_PointCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                     float xscale, float yscale, float angle, float px, float py);
bool SkeletonInstance_RectangleCollision(SkeletonInstance* skeleton, int32_t image, float x,
                                         float y, float xscale, float yscale, float angle,
                                         const InstanceBox& rectangle);
// The ellipse inscribed in the rectangle.
bool SkeletonInstance_EllipseCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                       float xscale, float yscale, float angle,
                                       const InstanceBox& rectangle);
bool SkeletonInstance_LineCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                    float xscale, float yscale, float angle, float x1, float y1,
                                    float x2, float y2);
// Whether the other skeleton's polygons meet this one's, each posed at its instance.
bool SkeletonInstance_SkeletonCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                        float xscale, float yscale, float angle,
                                        SkeletonInstance* other, int32_t otherImage, float otherX,
                                        float otherY, float otherXScale, float otherYScale,
                                        float otherAngle);
// Whether a solid pixel of `sprite` placed at the other instance (its box, position, scales
// and angle) lies in one of the pose's polygons.
bool SkeletonInstance_SpriteCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                      float xscale, float yscale, float angle,
                                      const CSprite* sprite, int32_t otherImage,
                                      const InstanceBox& otherBox, float otherX, float otherY,
                                      float otherXScale, float otherYScale, float otherAngle);
