/*
 * Decides whether two instances, or an instance and a rectangle, meet, and draws coloured
 * rectangles. Meeting is judged by bounding boxes, with a check that the mask sprites have frames.
 * The place tests put the instance at the trial position, run Collision_Instance against the
 * active list or a target's instances, and put it back, so no path may return between the two
 * moves.
 */
#include "Motion/Motion_Neighbours.h"

#include "Code/Code_Target.h"
#include "Object/Neighbour_Sprite.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Path/Path_Neighbours.h"
#include "Room/Room_Class.h"

namespace {

// Whether the instance's mask sprite (mask_index, else sprite_index) has frames.
bool MaskHasFrames(const CInstance* instance) {
    const CSprite* sprite =
        Sprite_Data(instance->maskIndex >= 0 ? instance->maskIndex : instance->spriteIndex);
    return sprite != nullptr && sprite->frameCount != 0;
}

// self at (x, y) against the room's active list; `solidOnly` counts solid instances alone.
bool PlaceHitsAny(CInstance* self, float x, float y, bool solidOnly) {
    // No instance or no room counts as no hit, so the place_free and place_empty tests both answer
    // true then.
    if (self == nullptr || Run_Room == nullptr) return false;
    const float oldX = self->x, oldY = self->y;
    self->SetPosition(x, y);
    bool hit = false;
    // The loop ends through `hit` and not a return, so the old position is put back. Meeting self
    // in the list is harmless: Collision_Instance rejects that pair.
    for (CInstance* q = Run_Room->active.first; q != nullptr && !hit; q = q->next) {
        if (solidOnly && !q->solid) continue;
        hit = Collision_Instance(q, self, true);
    }
    self->SetPosition(oldX, oldY);
    return hit;
}

bool Candidate(CInstance* q, CInstance* self) {
    return q != nullptr && !q->marked && !q->deactivated && Collision_Instance(q, self, true);
}

// The first instance of the target that meets self where self stands now.
CInstance* FirstMeeting(CInstance* self, int32_t target) {
    if (target == TARGET_ALL) {
        if (Run_Room == nullptr) return nullptr;
        for (CInstance* q = Run_Room->active.first; q != nullptr; q = q->next)
            if (Candidate(q, self)) return q;
        return nullptr;
    }
    if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* q = Instance_Find(target);
        return Candidate(q, self) ? q : nullptr;
    }
    // TARGET_ALL was handled above; every other negative target, TARGET_OTHER included, meets
    // nothing.
    if (target < 0) return nullptr;
    CObject* object = Object_Find(target);
    if (object == nullptr) return nullptr;
    for (ObjectInstanceNode* n = object->familyInstances.first; n != nullptr; n = n->next)
        if (Candidate(n->instance, self)) return n->instance;
    return nullptr;
}

} // namespace

bool Collision_Instance(CInstance* self, CInstance* other, bool prec) {
    if (self == nullptr || other == nullptr || self == other) return false;
    if (self->marked || other->marked) return false;
    const InstanceBox& a = self->GetBoundingBox();
    const InstanceBox& b = other->GetBoundingBox();
    // Box edges are inclusive pixels, hence the + 1: 0 to 15 meets 15 to 30, while 0 to 15 and 16
    // to 31 only lie side by side.
    if (!(b.left < a.right + 1 && a.left < b.right + 1 && b.top < a.bottom + 1 &&
          a.top < b.bottom + 1))
        return false;
    // Past the frames test, precise masks would go to the sprite module's pixel-exact
    // test; the boxes decide here.
    (void)prec;
    return MaskHasFrames(self) && MaskHasFrames(other);
}

bool Instance_CollisionRectangle(CInstance* instance, float x1, float y1, float x2, float y2,
                                 bool prec) {
    if (instance == nullptr) return false;
    const InstanceBox& box = instance->GetBoundingBox();
    const float xmin = x1 < x2 ? x1 : x2, xmax = x1 < x2 ? x2 : x1;
    const float ymin = y1 < y2 ? y1 : y2, ymax = y1 < y2 ? y2 : y1;
    // The box reaches up to, but not including, right + 1. For a box from 10 to 19, a rectangle
    // starting at 19.5 meets it and one starting at 20 does not; one ending exactly at 10 does.
    if (static_cast<float>(box.right + 1) <= xmin || static_cast<float>(box.left) > xmax ||
        static_cast<float>(box.bottom + 1) <= ymin || static_cast<float>(box.top) > ymax)
        return false;
    if (instance->marked) return false;
    // A plain box hit needs no frames; they matter only when both the caller and the instance ask
    // for precision.
    if (!prec || !instance->precise) return true;
    // The pixel-exact stage belongs to the sprite module; the box decides here.
    return MaskHasFrames(instance);
}

bool Collision_PlaceFree(CInstance* self, float x, float y) {
    return !PlaceHitsAny(self, x, y, true);
}

bool Collision_PlaceEmpty(CInstance* self, float x, float y) {
    return !PlaceHitsAny(self, x, y, false);
}

bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
    if (self == nullptr) return false;
    const float oldX = self->x, oldY = self->y;
    self->SetPosition(x, y);
    CInstance* found = FirstMeeting(self, target);
    self->SetPosition(oldX, oldY);
    return found != nullptr;
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, uint32_t colour4, bool outline) {
    // Sorting the corners ties colour1 to the top left and colour3 to the bottom right, whichever
    // way round the rectangle was given.
    const float left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    const float top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    const struct {
        float x, y;
        uint32_t colour;
    } corners[5] = {{left, top, colour1},
                    {right, top, colour2},
                    {right, bottom, colour3},
                    {left, bottom, colour4},
                    {left, top, colour1}};
    constexpr int32_t kLineStrip = 3, kTriangleFan = 6;
    Primitive_Begin(outline ? kLineStrip : kTriangleFan, -1);
    for (const auto& corner : corners) {
        Primitive_AddVertex(corner.x, corner.y);
        // The colour goes onto the last vertex in the array; the test keeps the index from
        // becoming -1 when there is none.
        if (PrimitiveCount > 0)
            PrimitiveVertices[PrimitiveCount - 1].colour = Colour_ToARGB(corner.colour, 1.0f);
    }
    Primitive_End();
}
