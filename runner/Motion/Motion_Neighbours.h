// What the motion commands and the motion-planning grid need of the collision tests and of
// the drawing layer, in their least form and under the names those modules give them.
//
// The collision tests here stop where the pixel-exact stage would start: a mask counts as
// its bounding box, skeletons are not asked. Everything else (box rejection, marked,
// frames, the precise flags, the targets, the trial move of the place tests) is as the
// collision module does it. This file is dropped when the collision module and the drawing
// layer are joined. Main thread only.
#pragma once

#include <cstdint>

class CInstance;

// Whether the masks of two instances meet: never for the same instance or a marked one;
// both boxes made current; false when either mask sprite has no frames.
bool Collision_Instance(CInstance* self, CInstance* other, bool prec);

// Whether the instance's shape meets the rectangle (corners in any order, far edges
// inclusive as whole pixels): never for a marked instance; a hit of the box alone counts
// unless prec is set and the instance's mask is precise, and then a mask without frames
// meets nothing.
bool Instance_CollisionRectangle(CInstance* instance, float x1, float y1, float x2, float y2,
                                 bool prec);

// self tried at (x, y), then put back: true when no solid instance (place_free) or no
// instance at all (place_empty) of the room's active list meets it.
bool Collision_PlaceFree(CInstance* self, float x, float y);
bool Collision_PlaceEmpty(CInstance* self, float x, float y);
// self tried at (x, y), then put back: true when an instance of the target (-3 the room's
// active list, 100000 and above an id, 0 to 99999 an object with its descendants; not
// marked or deactivated) meets it. Any other target meets nothing.
bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y);

// A filled (outline false) or outlined axis-aligned rectangle, corners in any order, with
// the colours 0x00BBGGRR of the corners (x1, y1), (x2, y1), (x2, y2), (x1, y2), handed to
// the primitive builder (a triangle fan or a line strip of five vertices).
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, uint32_t colour4, bool outline);
