/*
 * Answers collision queries in layers. The CInstance tests reject by bounding box first and pass
 * what survives to the mask sprite or the skeleton for a pixel answer. Search applies such a test
 * along the active list, an object's family list or to one id, and stops at the first hit. The
 * place tests move self with a TrialPosition, ask the collision index, fall back to a walk, and
 * put self back on leaving. CurrentBox has to run before `bbox` or `precise` is read directly,
 * since it may update both. The geometry functions at the end work on plain numbers and touch no
 * instance.
 */
#include "Run/Run_Collision.h"

#include "Code/Code_Target.h"
#include "Animation/SkeletonAnimation_Class.h"
#include "Debug/Debug_Profiler.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Run/Run_CollisionIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Round half to even, limited to the 32-bit range (NaN gives 0).
int32_t RoundInt(double v) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested before the
    // cast because converting an out-of-range double to an integer is undefined.
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    if (r <= -2147483648.0) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// The frame an image index selects: its whole part.
int32_t Frame(const CInstance* instance) {
    double t = std::trunc(static_cast<double>(instance->imageIndex));
    // Written as a negated range so that NaN fails it too. Out-of-range values select frame 0
    // instead of being clamped; 2.9 selects 2 and -0.5 selects 0.
    if (!(t > -2147483648.0 && t < 2147483647.0)) return 0;
    return static_cast<int32_t>(t);
}

// The far edges of a box, exclusive, as 32-bit floats.
float FarEdge(int32_t inclusive) {
    // Widened to 64 bits first, since adding 1 to the largest 32-bit value would overflow. A right
    // edge of 31 gives 32, so 31.5 still lies inside the box.
    return static_cast<float>(static_cast<int64_t>(inclusive) + 1);
}

// The sprite that gives the instance its shape: the mask when set, else the sprite.
const CSprite* MaskSprite(const CInstance* instance) {
    // The result can be null, so users check it directly or through HasFrames.
    return Sprite_Data(instance->maskIndex >= 0 ? instance->maskIndex : instance->spriteIndex);
}

bool HasFrames(const CSprite* sprite) {
    return sprite != nullptr && sprite->frameCount != 0;
}

// An empty mask: the mask sprite's box has its left edge past its right or its top past its
// bottom (a sprite whose mask holds no pixel). The instance box made from it is turned the
// right way round, so the emptiness is tested on the sprite: such an instance meets nothing.
bool HasEmptyMask(const CInstance* instance) {
    const CSprite* mask = MaskSprite(instance);
    // A null sprite does not count as an empty mask. That lets an instance without a sprite get
    // past this check and still be hit by its box in CollisionRectangle.
    return mask != nullptr && (mask->bboxLeft > mask->bboxRight || mask->bboxTop > mask->bboxBottom);
}

// Makes the instance's box current: the skeleton's pose box when it gives one (the
// instance then counts as precise), else the box recomputed when dirty.
const InstanceBox& CurrentBox(CInstance* instance) {
    // Callers rely on the side effects: after this call `bbox` is current, and `precise` is set if
    // the skeleton supplied the box.
    if (SkeletonInstance* skeleton = instance->GetSkeletonInstance()) {
        InstanceBox box;
        if (SkeletonInstance_GetBoundingBox(skeleton, &box, Frame(instance), instance->x,
                                            instance->y, instance->imageXScale,
                                            instance->imageYScale, instance->imageAngle)) {
            instance->bbox = box;
            // Cleared so that GetBoundingBox below keeps the pose box and does not recompute it.
            instance->bboxDirty = false;
            instance->precise = true;
        }
    }
    return instance->GetBoundingBox();
}

// The four corners of a rectangle given by two corners, ordered.
struct Ordered {
    float xmin, ymin, xmax, ymax;
    Ordered(float x1, float y1, float x2, float y2)
        : xmin(std::min(x1, x2)), ymin(std::min(y1, y2)), xmax(std::max(x1, x2)),
          ymax(std::max(y1, y2)) {}
    // Gives the integer rectangle that the pixel tests take: 10.4 to 20.6 becomes 10 to 21.
    InstanceBox Rounded() const {
        return InstanceBox{RoundInt(xmin), RoundInt(ymin), RoundInt(xmax), RoundInt(ymax)};
    }
};

// The box and marked rejection shared by the rectangle, ellipse and line tests.
bool MissesRectangle(CInstance* instance, const Ordered& r) {
    // Near edges are inclusive and far edges exclusive. For a box from 0 to 31, a rectangle
    // starting at x 32 misses, while one ending at x 0 touches. Callers go on to read `bbox`
    // directly, which is valid because CurrentBox has run here.
    const InstanceBox& box = CurrentBox(instance);
    return FarEdge(box.right) <= r.xmin || static_cast<float>(box.left) > r.xmax ||
           FarEdge(box.bottom) <= r.ymin || static_cast<float>(box.top) > r.ymax ||
           instance->marked || HasEmptyMask(instance);
}

// Whether an instance is a candidate of a search: live, and not self when asked.
bool Candidate(const CInstance* instance, const CInstance* self, bool notme) {
    // Cheap flag checks, made before the shape test so that excluded instances never cost a pixel
    // comparison.
    return !(notme && instance == self) && !instance->marked && !instance->deactivated;
}

// The first candidate of `target` that passes `test`; null when none.
template <typename Test> CInstance* Search(CInstance* self, int32_t target, bool notme, Test test) {
    // The order of the branches matters: TARGET_ALL is itself negative, so it has to be handled
    // before negative targets are turned away below.
    if (target == TARGET_ALL) {
        if (Run_Room == nullptr) return nullptr;
        for (CInstance* instance = Run_Room->active.first; instance != nullptr;
             instance = instance->next)
            if (Candidate(instance, self, notme) && test(instance)) return instance;
        return nullptr;
    }
    if (target >= TARGET_OBJECT_LIMIT) {
        // Self is ruled out by id before any lookup, which is why Candidate is then called with
        // notme as false.
        if (notme && self != nullptr && target == self->id) return nullptr;
        CInstance* instance = Instance_Find(target);
        return instance != nullptr && Candidate(instance, self, false) && test(instance) ? instance
                                                                                         : nullptr;
    }
    if (target < 0) return nullptr;
    const CObject* object = Object_Find(target);
    if (object == nullptr) return nullptr;
    // The family list already holds the descendants' instances, so no walk over child objects is
    // needed.
    for (const ObjectInstanceNode* node = object->familyInstances.first; node != nullptr;
         node = node->next)
        if (Candidate(node->instance, self, notme) && test(node->instance)) return node->instance;
    return nullptr;
}

// Puts an instance at a trial position for the life of the object.
class TrialPosition {
  public:
    // The old position is saved in the initialisers, before SetPosition overwrites it. The
    // instance must not be null; callers check that first.
    TrialPosition(CInstance* instance, float x, float y)
        : m_instance(instance), m_x(instance->x), m_y(instance->y) {
        instance->SetPosition(x, y);
    }
    ~TrialPosition() { m_instance->SetPosition(m_x, m_y); }
    // Not copyable, because each copy would restore the position again when it was destroyed.
    TrialPosition(const TrialPosition&) = delete;
    TrialPosition& operator=(const TrialPosition&) = delete;

  private:
    CInstance* m_instance;
    float m_x, m_y;
};

// Whether an instance of the active list (a solid one when asked) meets self at (x, y):
// through the collision index when it answers, else by the walk.
bool PlaceTaken(CInstance* self, float x, float y, bool solidOnly) {
    if (self == nullptr || Run_Room == nullptr) return false;
    // Stays in force until the function returns, so the index and the walk both see self at the
    // trial position and every return path puts it back.
    TrialPosition trial(self, x, y);
    CInstance* found = nullptr;
    // A true result means the index has answered, even if the answer is that nothing was found.
    // Only a false result leads to the walk, which, unlike Search, does not skip deactivated
    // instances. Self needs no check there, since Collision_Instance never matches an instance
    // with itself.
    if (CollisionIndex_FirstActiveMeeting(self, solidOnly, false, &found)) return found != nullptr;
    for (CInstance* q = Run_Room->active.first; q != nullptr; q = q->next)
        if ((!solidOnly || q->solid) && Collision_Instance(q, self, true)) return true;
    return false;
}

} // namespace

// ---- Per-instance tests --------------------------------------------------------------------

bool CInstance::CollisionPoint(float px, float py, bool prec) {
    // The point is compared unrounded with the half-open box: for a box from 0 to 31, x 31.9 is
    // inside and 32 is outside.
    const InstanceBox& box = CurrentBox(this);
    if (px >= FarEdge(box.right) || px < static_cast<float>(box.left) ||
        py >= FarEdge(box.bottom) || py < static_cast<float>(box.top) || marked ||
        HasEmptyMask(this))
        return false;
    const CSprite* mask = MaskSprite(this);
    if (!HasFrames(mask)) return false; // a sprite-less instance never meets a point
    // The mask sprite's own flag decides here, whereas the rectangle, ellipse and line tests read
    // the instance's `precise`, which CurrentBox may have set.
    if (!prec || !mask->precise) return true;
    // The skeleton gets the exact position and point; the sprite mask below works on whole pixels
    // and gets rounded ones.
    if (skeleton != nullptr)
        return SkeletonInstance_PointCollision(skeleton, Frame(this), x, y, imageXScale,
                                               imageYScale, imageAngle, px, py);
    return mask->PreciseCollisionPoint(Frame(this), box, RoundInt(x), RoundInt(y), imageXScale,
                                       imageYScale, imageAngle, RoundInt(px), RoundInt(py));
}

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, bool prec) {
    const Ordered r(x1, y1, x2, y2);
    if (MissesRectangle(this, r)) return false;
    // Before any sprite test: a sprite-less instance is hit by its one-pixel box.
    if (!prec || !precise) return true;
    // From here on pixels are needed, so an instance without a usable mask sprite can no longer be
    // hit.
    const CSprite* mask = MaskSprite(this);
    if (!HasFrames(mask)) return false;
    const InstanceBox rectangle = r.Rounded();
    if (skeleton != nullptr)
        return SkeletonInstance_RectangleCollision(skeleton, Frame(this), x, y, imageXScale,
                                                   imageYScale, imageAngle, rectangle);
    return mask->PreciseCollisionRectangle(Frame(this), bbox, RoundInt(x), RoundInt(y), imageXScale,
                                           imageYScale, imageAngle, rectangle);
}

bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, bool prec) {
    const Ordered r(x1, y1, x2, y2);
    if (MissesRectangle(this, r)) return false;
    // An ellipse that rounds to no width or height, such as x from 10.2 to 10.4, has collapsed to
    // a line, so the rectangle test answers for it.
    if (RoundInt(x1) == RoundInt(x2) || RoundInt(y1) == RoundInt(y2))
        return CollisionRectangle(x1, y1, x2, y2, prec);
    const InstanceBox e = r.Rounded();
    const float cx = (x1 + x2) * 0.5f;
    const float cy = (y1 + y2) * 0.5f;
    // The bounding rectangles are known to overlap. If the centre lies within the box's columns or
    // rows, one of the ellipse's axes reaches the box. Otherwise the box's nearest point to the
    // centre is one of its corners, so testing the four corners settles the remaining cases.
    const bool candidate =
        (cx >= static_cast<float>(bbox.left) && cx <= static_cast<float>(bbox.right)) ||
        (cy >= static_cast<float>(bbox.top) && cy <= static_cast<float>(bbox.bottom)) ||
        Rect_EllipseContainsPoint(e, bbox.left, bbox.top) ||
        Rect_EllipseContainsPoint(e, bbox.left, bbox.bottom) ||
        Rect_EllipseContainsPoint(e, bbox.right, bbox.top) ||
        Rect_EllipseContainsPoint(e, bbox.right, bbox.bottom);
    if (!candidate) return false;
    if (!prec || !precise) return true;
    // The skeleton is asked before the mask's frames are checked, the reverse of the order in the
    // rectangle and line tests.
    if (skeleton != nullptr)
        return SkeletonInstance_EllipseCollision(
            skeleton, Frame(this), static_cast<float>(RoundInt(x)), static_cast<float>(RoundInt(y)),
            imageXScale, imageYScale, imageAngle, e);
    const CSprite* mask = MaskSprite(this);
    if (!HasFrames(mask)) return false;
    return mask->PreciseCollisionEllipse(Frame(this), bbox, RoundInt(x), RoundInt(y), imageXScale,
                                         imageYScale, imageAngle, e);
}

bool CInstance::CollisionLine(float x1, float y1, float x2, float y2, bool prec) {
    if (MissesRectangle(this, Ordered(x1, y1, x2, y2))) return false;
    // Both coordinates are swapped together so that the segment runs left to right, as the
    // clipping below assumes.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip to the box's columns; a vertical segment passed the box test and is left alone.
    const float left = static_cast<float>(bbox.left);
    const float right = FarEdge(bbox.right);
    // The division cannot be by zero: clipping here means x1 is left of the box, while the box
    // test showed that x2 reaches it. For a segment from (0, 0) to (10, 20) and a left edge of 4,
    // the start becomes (4, 8).
    if (left > x1) {
        y1 = (left - x1) * (y2 - y1) / (x2 - x1) + y1;
        x1 = left;
    }
    // Uses the start as already clipped, which keeps the slope. Continuing the example with a far
    // edge of 8, y2 is -2 * 12 / 6 + 20 = 16.
    if (x2 > right) {
        y2 = (right - x2) * (y2 - y1) / (x2 - x1) + y2;
        x2 = right;
    }
    const float top = static_cast<float>(bbox.top);
    const float bottom = FarEdge(bbox.bottom);
    // Rejects segments that pass a corner of the box. The example now spans y 8 to 16, so a box
    // whose top is 17 is missed although the unclipped segment reached y 20.
    if ((top > y1 && top > y2) || (y1 >= bottom && y2 >= bottom)) return false;
    if (!prec || !precise) return true;
    const CSprite* mask = MaskSprite(this);
    if (!HasFrames(mask)) return false;
    if (skeleton != nullptr)
        return SkeletonInstance_LineCollision(skeleton, Frame(this), x, y, imageXScale, imageYScale,
                                              imageAngle, x1, y1, x2, y2);
    // The clipped ends are passed on, so only the part within the box's columns is examined.
    return mask->PreciseCollisionLine(Frame(this), bbox, RoundInt(x), RoundInt(y), imageXScale,
                                      imageYScale, imageAngle, RoundInt(x1), RoundInt(y1),
                                      RoundInt(x2), RoundInt(y2));
}

bool Rect_EllipseContainsPoint(const InstanceBox& rectangle, int32_t px, int32_t py) {
    const int32_t cx = (rectangle.left + rectangle.right) / 2;
    const int32_t cy = (rectangle.top + rectangle.bottom) / 2;
    // The halving is done in integers before the conversion. A rectangle from 0 to 31 gives centre
    // 15 and radius 15, so on the centre row x 30 lies exactly on the edge and counts, while 31 is
    // outside.
    const double rx = (rectangle.right - rectangle.left) / 2;
    const double ry = (rectangle.bottom - rectangle.top) / 2;
    const double ex = (static_cast<double>(px) - cx) / rx;
    const double ey = (static_cast<double>(py) - cy) / ry;
    return ex * ex + ey * ey <= 1.0;
}

// ---- Instance against instance -------------------------------------------------------------

bool Collision_Instance(CInstance* self, CInstance* other, bool prec) {
    StageSection section(kStageCollisionInstance);
    // The null checks come first because the later conditions dereference both pointers.
    if (self == nullptr || other == nullptr || self == other || self->marked || other->marked ||
        HasEmptyMask(self) || HasEmptyMask(other))
        return false;
    // Collision_InstanceSkeleton needs the skeleton on its first argument, so the pair is swapped
    // when only `other` has one. When both have one, self goes first and the callee handles the
    // second.
    if (self->GetSkeletonInstance() != nullptr)
        return Collision_InstanceSkeleton(self, other, prec);
    if (other->GetSkeletonInstance() != nullptr)
        return Collision_InstanceSkeleton(other, self, prec);
    const InstanceBox& a = CurrentBox(self);
    const InstanceBox& b = CurrentBox(other);
    // Both boxes hold inclusive pixel edges, so equality counts as overlap: 0 to 31 meets 31 to 63
    // but not 32 to 63.
    if (!(b.left <= a.right && a.left <= b.right && b.top <= a.bottom && a.top <= b.bottom))
        return false;
    const CSprite* maskA = MaskSprite(self);
    const CSprite* maskB = MaskSprite(other);
    if (!HasFrames(maskA) || !HasFrames(maskB)) return false;
    // One precise mask is enough to require the pixel test; when neither is precise, the
    // overlapping boxes are the answer.
    if (!prec || (!maskA->precise && !maskB->precise)) return true;
    return maskA->PreciseCollision(Frame(self), a, RoundInt(self->x), RoundInt(self->y),
                                   self->imageXScale, self->imageYScale, self->imageAngle, maskB,
                                   Frame(other), b, RoundInt(other->x), RoundInt(other->y),
                                   other->imageXScale, other->imageYScale, other->imageAngle);
}

// `a` must have a skeleton, since `a->skeleton` is passed on unchecked. Null, marked and
// empty-mask cases are filtered by Collision_Instance, not here.
bool Collision_InstanceSkeleton(CInstance* a, CInstance* b, bool prec) {
    const InstanceBox& boxA = CurrentBox(a);
    const InstanceBox& boxB = CurrentBox(b);
    if (!(boxB.left <= boxA.right && boxA.left <= boxB.right && boxB.top <= boxA.bottom &&
          boxA.top <= boxB.bottom))
        return false;
    const CSprite* maskB = MaskSprite(b);
    // Only `b` needs a mask with frames; the shape of `a` comes from its skeleton.
    if (!HasFrames(maskB)) return false;
    // The precise flag of `a` is read from its own sprite, not from its mask sprite.
    const CSprite* spriteA = Sprite_Data(a->spriteIndex);
    if (!prec || ((spriteA == nullptr || !spriteA->precise) && !maskB->precise)) return true;
    if (SkeletonInstance* skeletonB = b->GetSkeletonInstance())
        return SkeletonInstance_SkeletonCollision(
            a->skeleton, Frame(a), a->x, a->y, a->imageXScale, a->imageYScale, a->imageAngle,
            skeletonB, Frame(b), b->x, b->y, b->imageXScale, b->imageYScale, b->imageAngle);
    return SkeletonInstance_SpriteCollision(
        a->skeleton, Frame(a), a->x, a->y, a->imageXScale, a->imageYScale, a->imageAngle, maskB,
        Frame(b), boxB, b->x, b->y, b->imageXScale, b->imageYScale, b->imageAngle);
}

// ---- Searches ------------------------------------------------------------------------------

CInstance* Collision_Point(CInstance* self, float px, float py, int32_t target, bool prec,
                           bool notme) {
    // Capturing by reference is fine because Search finishes with the test before it returns.
    return Search(self, target, notme,
                  [&](CInstance* i) { return i->CollisionPoint(px, py, prec); });
}

CInstance* Collision_Rectangle(CInstance* self, float x1, float y1, float x2, float y2,
                               int32_t target, bool prec, bool notme) {
    return Search(self, target, notme,
                  [&](CInstance* i) { return i->CollisionRectangle(x1, y1, x2, y2, prec); });
}

CInstance* Collision_Ellipse(CInstance* self, float x1, float y1, float x2, float y2,
                             int32_t target, bool prec, bool notme) {
    return Search(self, target, notme,
                  [&](CInstance* i) { return i->CollisionEllipse(x1, y1, x2, y2, prec); });
}

CInstance* Collision_Line(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                          bool prec, bool notme) {
    return Search(self, target, notme,
                  [&](CInstance* i) { return i->CollisionLine(x1, y1, x2, y2, prec); });
}

CInstance* Collision_InstancePosition(float px, float py, int32_t target) {
    // With no self and notme false, no instance is excluded for being the caller.
    return Search(nullptr, target, false,
                  [&](CInstance* i) { return i->CollisionPoint(px, py, true); });
}

bool Collision_PositionMeeting(float px, float py, int32_t target) {
    return Collision_InstancePosition(px, py, target) != nullptr;
}

// ---- Trial positions -----------------------------------------------------------------------

namespace {

// The first instance of `target` that meets self where it stands, by the walk.
CInstance* WalkedFirstMeeting(CInstance* self, int32_t target) {
    // Self needs no exclusion in Search, because Collision_Instance rejects an instance paired
    // with itself.
    return Search(self, target, false,
                  [&](CInstance* i) { return Collision_Instance(i, self, true); });
}

// The first instance of `target` that meets self where it stands: an object's family list
// or the active list (`all`) through the collision index when it answers, else the walk.
CInstance* FirstMeetingWhereItStands(CInstance* self, int32_t target) {
    if (target == TARGET_ALL) {
        CInstance* found = nullptr;
        // A null `found` is returned as it is: once the index has answered, "none" is final and no
        // walk follows.
        if (CollisionIndex_FirstActiveMeeting(self, false, true, &found)) return found;
    } else if (target >= 0 && target < TARGET_OBJECT_LIMIT) {
        const CObject* object = Object_Find(target);
        CInstance* found = nullptr;
        // An unknown object also falls through to the walk, where Search returns null for it.
        if (object != nullptr && CollisionIndex_FirstMeeting(object->familyInstances, self, &found))
            return found;
    }
    return WalkedFirstMeeting(self, target);
}

} // namespace

CInstance* Collision_InstancePlace(CInstance* self, float x, float y, int32_t target) {
    if (self == nullptr) return nullptr;
    // Looks unused, but its destructor restores self; it has to be a named local, since a
    // temporary would put self back before the search began.
    TrialPosition trial(self, x, y);
    return FirstMeetingWhereItStands(self, target);
}

CInstance* Collision_InstancePlaceWalked(CInstance* self, float x, float y, int32_t target) {
    if (self == nullptr) return nullptr;
    TrialPosition trial(self, x, y);
    // Skips the index altogether, which gives a result to compare the index's answers with.
    return WalkedFirstMeeting(self, target);
}

bool Collision_PlaceFree(CInstance* self, float x, float y) {
    // A null self or the absence of a running room counts as nothing taken, so this returns true
    // then; PlaceEmpty does the same.
    return !PlaceTaken(self, x, y, true);
}

bool Collision_PlaceEmpty(CInstance* self, float x, float y) {
    return !PlaceTaken(self, x, y, false);
}

// The target comes before the coordinates here but after them in Collision_InstancePlace, so
// arguments cannot be copied across in the same order.
bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
    return Collision_InstancePlace(self, x, y, target) != nullptr;
}

// ---- Plane geometry ------------------------------------------------------------------------

bool Geometry_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2) {
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3,
                              float y3) {
    const float e0x = x2 - x1, e0y = y2 - y1;
    const float e1x = x3 - x1, e1y = y3 - y1;
    const float qx = px - x1, qy = py - y1;
    const float d00 = e0x * e0x + e0y * e0y;
    const float d01 = e0x * e1x + e0y * e1y;
    const float d11 = e1x * e1x + e1y * e1y;
    const float dp0 = qx * e0x + qy * e0y;
    const float dp1 = qx * e1x + qy * e1y;
    // The divisor is the square of twice the triangle's area, so it is zero when the three
    // vertices lie on one line.
    const float inv = 1.0f / (d00 * d11 - d01 * d01);
    const float w = (d00 * dp1 - dp0 * d01) * inv; // weight of the third vertex
    const float v = (dp0 * d11 - dp1 * d01) * inv; // weight of the second vertex
    // For the triangle (0, 0), (4, 0), (0, 4), the point (1, 1) gets weights 0.25 and 0.25 and is
    // inside. The point (2, 2) gets 0.5 and 0.5; their sum of 1 puts it on the far edge, which
    // counts as outside.
    return w >= 0 && v >= 0 && v + w < 1;
}

bool Geometry_PointInCircle(float px, float py, float cx, float cy, float r) {
    const double dx = static_cast<double>(px) - cx;
    const double dy = static_cast<double>(py) - cy;
    // The rim counts as inside: offsets 3 and 4 meet a radius of 5. A negative radius holds no
    // point.
    return static_cast<double>(r) >= std::sqrt(dx * dx + dy * dy);
}

namespace {

struct Rect {
    float left, top, right, bottom;
    Rect(float x1, float y1, float x2, float y2)
        : left(std::min(x1, x2)), top(std::min(y1, y2)), right(std::max(x1, x2)),
          bottom(std::max(y1, y2)) {}
    bool Holds(float x, float y) const {
        return left <= x && x <= right && top <= y && y <= bottom;
    }
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    int32_t CornersIn(const Rect& other) const {
        // Each bool adds 0 or 1. A rectangle shrunk to a point has four equal corners, so it still
        // counts 0 or 4.
        return other.Holds(left, top) + other.Holds(right, top) + other.Holds(right, bottom) +
               other.Holds(left, bottom);
    }
};

} // namespace

int32_t Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1,
                                      float dy1, float dx2, float dy2) {
    const Rect s(sx1, sy1, sx2, sy2);
    const Rect d(dx1, dy1, dx2, dy2);
    const int32_t inside = s.CornersIn(d);
    if (inside == 4) return 1;
    // A second rectangle lying wholly inside the first also gives 2. Two bars forming a plus sign,
    // (0, 4)-(10, 6) and (4, 0)-(6, 10), have no corner in each other and are caught by the loop
    // below at (4, 4).
    if (inside > 0 || d.CornersIn(s) > 0) return 2;
    // Crossing rectangles: one's vertical edge meets the other's horizontal edge.
    for (const auto& [a, b] : {std::pair{&s, &d}, std::pair{&d, &s}})
        for (float x : {a->left, a->right})
            for (float y : {b->top, b->bottom})
                if (s.Holds(x, y) && d.Holds(x, y)) return 2;
    return 0;
}

int32_t Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1,
                                     float x2, float y2, float x3, float y3) {
    const int32_t inside = Geometry_PointInTriangle(sx1, sy1, x1, y1, x2, y2, x3, y3) +
                           Geometry_PointInTriangle(sx2, sy1, x1, y1, x2, y2, x3, y3) +
                           Geometry_PointInTriangle(sx2, sy2, x1, y1, x2, y2, x3, y3) +
                           Geometry_PointInTriangle(sx1, sy2, x1, y1, x2, y2, x3, y3);
    // The triangle's far edge is exclusive, which affects the count. A rectangle (0, 0)-(2, 2) in
    // the triangle (0, 0), (4, 0), (0, 4) has its corner (2, 2) on that edge, so three corners
    // count and the result is 2.
    return inside == 4 ? 1 : inside > 0 ? 2 : 0;
}

int32_t Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy,
                                   float r) {
    const float r2 = r * r;
    auto distance2 = [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy;
    };
    // Clamping the centre to the rectangle gives its nearest point, or the centre itself when that
    // lies inside. For x 0 to 10 and a centre at x 13, the nearest x is 10; a radius of 3 then
    // just touches and is not rejected.
    const float nx = std::min(std::max(sx1, cx), sx2);
    const float ny = std::min(std::max(sy1, cy), sy2);
    if (distance2(nx, ny) > r2) return 0;
    // The point of a rectangle farthest from the centre is a corner, so four corners within the
    // radius mean the whole rectangle is.
    const bool all = r2 >= distance2(sx1, sy1) && r2 >= distance2(sx2, sy1) &&
                     r2 >= distance2(sx2, sy2) && r2 >= distance2(sx1, sy2);
    return all ? 1 : 2;
}
