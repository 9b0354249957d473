/*
 * Looks sprites up by number and decides pixel by pixel whether a placed sprite meets a point,
 * rectangle, ellipse, line or another sprite. The tests build a Placement, which holds the frame's
 * mask and rotation, map candidate room pixels back into the frame and ask Solid about them. Area
 * scans stay inside the boxes the caller supplies, so those boxes must already fit the placement.
 * Without masks the single-sprite tests report a hit at once, while the sprite pair test treats
 * the whole frame as solid.
 */
#include "Object/Neighbour_Sprite.h"
#include "Object/Neighbour_Skeleton.h"

#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

SpriteTableRecord SpriteTable;

// Null stands for a number outside the table, a table not yet filled and a free slot alike, so
// callers need only one check.
CSprite* Sprite_Data(int32_t index) {
    if (index < 0 || index >= SpriteTable.count || SpriteTable.sprites == nullptr) return nullptr;
    return SpriteTable.sprites[index];
}

bool Sprite_Exists(int32_t index) {
    return Sprite_Data(index) != nullptr;
}

SkeletonInstance* SkeletonInstance_Create(const SkeletonData* data) {
    void* block = MemoryManager::Alloc(sizeof(SkeletonInstance), __FILE__, __LINE__, true);
    // The block is raw memory until placement new runs the member initialisers; duration is then
    // copied out of the data, so later changes to the data do not reach this state.
    auto* skeleton = new (block) SkeletonInstance;
    skeleton->data = data;
    skeleton->duration = data != nullptr ? data->duration : 0;
    return skeleton;
}

// Copies the animation position too, so the new state continues from the same time; the skeleton
// data is shared, not duplicated.
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* source) {
    void* block = MemoryManager::Alloc(sizeof(SkeletonInstance), __FILE__, __LINE__, false);
    return new (block) SkeletonInstance(*source);
}

void SkeletonInstance_Free(SkeletonInstance* skeleton) {
    MemoryManager::Free(skeleton);
}

// The least skeleton has no bounding polygons: no box, and no query meets anything.
bool SkeletonInstance_GetBoundingBox(SkeletonInstance*, InstanceBox*, int32_t, float, float, float,
                                     float, float) {
    return false;
}
bool SkeletonInstance_PointCollision(SkeletonInstance*, int32_t, float, float, float, float, float,
                                     float, float) {
    return false;
}
bool SkeletonInstance_RectangleCollision(SkeletonInstance*, int32_t, float, float, float, float,
                                         float, const InstanceBox&) {
    return false;
}
bool SkeletonInstance_EllipseCollision(SkeletonInstance*, int32_t, float, float, float, float,
                                       float, const InstanceBox&) {
    return false;
}
bool SkeletonInstance_LineCollision(SkeletonInstance*, int32_t, float, float, float, float, float,
                                    float, float, float, float) {
    return false;
}
bool SkeletonInstance_SkeletonCollision(SkeletonInstance*, int32_t, float, float, float, float,
                                        float, SkeletonInstance*, int32_t, float, float, float,
                                        float, float) {
    return false;
}
bool SkeletonInstance_SpriteCollision(SkeletonInstance*, int32_t, float, float, float, float, float,
                                      const CSprite*, int32_t, const InstanceBox&, float, float,
                                      float, float, float) {
    return false;
}

// ---- Pixel tests ------------------------------------------------------------------------------

namespace {

// The rounding matters at quarter turns: the cosine of 90 degrees comes out near -4e-8, enough to
// tip a coordinate lying on a pixel edge into the neighbouring pixel. Changing the constant can
// change collision results.
constexpr double kPi32 = 3.1415927410125732; // pi rounded to a 32-bit float

// The mask bytes of a frame (frame modulo the mask count, never negative); null without
// masks.
const uint8_t* FrameMask(const CSprite& sprite, int32_t frame) {
    if (!sprite.hasMasks || sprite.maskCount <= 0 || sprite.masks == nullptr) return nullptr;
    int32_t m = frame % sprite.maskCount;
    // The remainder keeps the sign of the frame: frame -1 of 4 masks gives -1, then 3, the last
    // mask.
    if (m < 0) m += sprite.maskCount;
    return sprite.masks[m];
}

// Whether frame pixel (u, v) lies in the frame and is solid in `mask` (every pixel of the
// frame is solid without a mask).
bool Solid(const CSprite& sprite, const uint8_t* mask, int64_t u, int64_t v) {
    if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height) return false;
    // Masks hold one byte per pixel, row after row: in a frame 16 wide, pixel (3, 2) is byte 35.
    // The bounds check above must come first, as it keeps the index inside the mask.
    return mask == nullptr || mask[v * sprite.width + u] != 0;
}

// A sprite placed at an instance: maps room points to frame pixels.
struct Placement {
    const CSprite* sprite;
    const uint8_t* mask;
    int32_t x, y;
    float xscale, yscale;
    float angle;
    double s, c; // of -angle in radians

    Placement(const CSprite& sp, int32_t frame, int32_t px, int32_t py, float xs, float ys, float a)
        : sprite(&sp), mask(FrameMask(sp, frame)), x(px), y(py), xscale(xs), yscale(ys), angle(a) {
        // The angle is negated because Map undoes the instance's rotation. At 90 degrees s is -1
        // and c about 0, so a room point with dx = 0, dy = -10 maps to 10 pixels right of the
        // origin in the frame.
        double r = -static_cast<double>(a) * kPi32 / 180.0;
        s = std::sin(r);
        c = std::cos(r);
    }
    // The tolerance is around 0 only; an angle of 360 counts as rotated and takes the
    // trigonometric path.
    bool Unrotated() const { return std::fabs(angle) < 0.0001f; }
    // The rotated and scaled frame coordinates of a room point, before rounding.
    void Map(double rx, double ry, double* u, double* v) const {
        // Offsets are taken from the instance position, rotated back, divided by the scale and
        // only then moved by the sprite origin. This order is the reverse of placing the sprite,
        // and both scales must be non-zero.
        double dx = rx - x, dy = ry - y;
        *u = (dx * c + dy * s) / xscale + sprite->xOrigin;
        *v = (dy * c - dx * s) / yscale + sprite->yOrigin;
    }
    // Whether the room pixel (rx, ry) falls on a solid frame pixel, rounding down.
    bool SolidAtFloor(double rx, double ry) const {
        double u, v;
        Map(rx, ry, &u, &v);
        // Floor sends -0.5 to -1, which Solid rejects; truncation would turn it into 0 and widen
        // the sprite by a pixel at its left and top edges.
        return Solid(*sprite, mask, static_cast<int64_t>(std::floor(u)),
                     static_cast<int64_t>(std::floor(v)));
    }
    // The rectangle and ellipse scans' pixel: direct when unscaled and unrotated.
    bool SolidAtPixel(int32_t rx, int32_t ry) const {
        // With scale 1 and no rotation the mapping is a plain integer shift, so no rounding can
        // move the pixel.
        if (xscale == 1 && yscale == 1 && Unrotated())
            return Solid(*sprite, mask, static_cast<int64_t>(rx) - x + sprite->xOrigin,
                         static_cast<int64_t>(ry) - y + sprite->yOrigin);
        return SolidAtFloor(rx, ry);
    }
};

// Scans the overlap of `box` and `rectangle` (x outer, y inner); `keep` filters room
// points before the pixel is looked up.
template <typename Keep>
bool ScanRectangle(const Placement& p, const InstanceBox& box, const InstanceBox& rectangle,
                   Keep keep) {
    // Both edges are inclusive: boxes 0..31 and 24..55 share columns 24..31. Boxes that do not
    // overlap give left > right or top > bottom, the loops do not run and the result is false.
    int32_t left = std::max(box.left, rectangle.left);
    int32_t right = std::min(box.right, rectangle.right);
    int32_t top = std::max(box.top, rectangle.top);
    int32_t bottom = std::min(box.bottom, rectangle.bottom);
    for (int32_t x = left; x <= right; ++x)
        for (int32_t y = top; y <= bottom; ++y)
            if (keep(x, y) && p.SolidAtPixel(x, y)) return true;
    return false;
}

// The frame pixel of room point (x, y) for the sprite-against-sprite test.
bool SolidForPair(const Placement& p, float rxs, float rys, int mode, int32_t x, int32_t y) {
    // Mode 0 shifts by whole pixels, mode 1 also scales and mode 2 also rotates; rxs and rys are
    // reciprocals of the scales. In mode 1 with scale 2, origin 8 and an offset of 5, u is 5 * 0.5
    // + 8 = 10.5, cut to 10.
    int64_t u, v;
    if (mode == 0) {
        u = static_cast<int64_t>(x) - p.x + p.sprite->xOrigin;
        v = static_cast<int64_t>(y) - p.y + p.sprite->yOrigin;
    } else if (mode == 1) {
        u = static_cast<int64_t>(
            std::trunc(static_cast<double>(x - p.x) * rxs + p.sprite->xOrigin));
        v = static_cast<int64_t>(
            std::trunc(static_cast<double>(y - p.y) * rys + p.sprite->yOrigin));
    } else {
        double dx = static_cast<double>(x) - p.x, dy = static_cast<double>(y) - p.y;
        // Truncation goes toward zero, so a coordinate between -1 and 0 lands in column or row 0,
        // unlike the floor used by the single-sprite tests.
        u = static_cast<int64_t>(std::trunc((dx * p.c + dy * p.s) * rxs + p.sprite->xOrigin));
        v = static_cast<int64_t>(std::trunc((dy * p.c - dx * p.s) * rys + p.sprite->yOrigin));
    }
    return Solid(*p.sprite, p.mask, u, v);
}

} // namespace

bool CSprite::PreciseCollisionPoint(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                    float xscale, float yscale, float angle, int32_t px,
                                    int32_t py) const {
    (void)box;
    // The point is not compared with the box here, so a sprite without masks gives true for any
    // point; the caller must have done the box test already.
    if (!hasMasks) return true;
    if (frameCount == 0) return false;
    Placement p(*this, frame, x, y, xscale, yscale, angle);
    if (p.Unrotated()) {
        // Leaves out the sine and cosine, so an angle within the tolerance has no effect at all.
        // With scale 2, origin 8 and a point 3 left of the instance, u is floor(-1.5 + 8) = 6.
        double u = std::floor(static_cast<double>(px - x) / xscale + xOrigin);
        double v = std::floor(static_cast<double>(py - y) / yscale + yOrigin);
        return Solid(*this, p.mask, static_cast<int64_t>(u), static_cast<int64_t>(v));
    }
    return p.SolidAtFloor(px, py);
}

bool CSprite::PreciseCollisionRectangle(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                        float xscale, float yscale, float angle,
                                        const InstanceBox& rectangle) const {
    if (!hasMasks) return true;
    if (frameCount == 0) return false;
    Placement p(*this, frame, x, y, xscale, yscale, angle);
    // The filter accepts every point, so the mask alone decides within the overlap.
    return ScanRectangle(p, box, rectangle, [](int32_t, int32_t) { return true; });
}

bool CSprite::PreciseCollisionEllipse(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                      float xscale, float yscale, float angle,
                                      const InstanceBox& rectangle) const {
    if (!hasMasks) return true;
    if (frameCount == 0) return false;
    Placement p(*this, frame, x, y, xscale, yscale, angle);
    // Centre and radii are halved as integers before the radii become doubles. For columns 10..21
    // the centre is 15 and the radius 5, so column 20 can still count, while column 21 gives 1.2
    // and falls outside.
    const int32_t cx = (rectangle.left + rectangle.right) / 2;
    const int32_t cy = (rectangle.top + rectangle.bottom) / 2;
    const double rx = (rectangle.right - rectangle.left) / 2;
    const double ry = (rectangle.bottom - rectangle.top) / 2;
    return ScanRectangle(p, box, rectangle, [&](int32_t px, int32_t py) {
        double ex = (px - cx) / rx, ey = (py - cy) / ry;
        return ex * ex + ey * ey <= 1.0;
    });
}

bool CSprite::PreciseCollisionLine(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                   float xscale, float yscale, float angle, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2) const {
    if (!hasMasks) return true;
    if (frameCount == 0) return false;
    // Sending these lines to the rectangle scan also keeps a line of a single point away from the
    // slope below, where both differences would be 0.
    if (x1 == x2 || y1 == y2) {
        InstanceBox column{x1, std::min(y1, y2), x2, std::max(y1, y2)};
        return PreciseCollisionRectangle(frame, box, x, y, xscale, yscale, angle, column);
    }
    Placement p(*this, frame, x, y, xscale, yscale, angle);
    // Steps along the longer axis, so the other coordinate moves at most one pixel per step and
    // the line has no gaps. The differences are widened to 64 bits first, so distant end points
    // cannot overflow.
    if (std::abs(static_cast<int64_t>(x2) - x1) >= std::abs(static_cast<int64_t>(y2) - y1)) {
        // The loop counts upward from x1, so the ends are put in order; both coordinates are
        // swapped together, which keeps the line the same.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        float k = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
        // Only x is clipped to the box; a y outside the sprite is rejected by Solid. From (0,0) to
        // (10,4) k is 0.4, so column 3 samples y = 1.2, which stays fractional until it has been
        // mapped into the frame.
        for (int32_t px = std::max(box.left, x1); px <= std::min(box.right, x2); ++px)
            if (p.SolidAtFloor(px, static_cast<double>(static_cast<float>(px - x1) * k + y1)))
                return true;
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // The same walk with the axes exchanged: from (0,0) to (4,10) each row moves x by 0.4.
        float k = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
        for (int32_t py = std::max(box.top, y1); py <= std::min(box.bottom, y2); ++py)
            if (p.SolidAtFloor(static_cast<double>(static_cast<float>(py - y1) * k + x1), py))
                return true;
    }
    return false;
}

bool CSprite::PreciseCollision(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                               float xscale, float yscale, float angle, const CSprite* other,
                               int32_t otherFrame, const InstanceBox& otherBox, int32_t otherX,
                               int32_t otherY, float otherXScale, float otherYScale,
                               float otherAngle) const {
    if (other == nullptr || frameCount == 0 || other->frameCount == 0) return false;
    Placement a(*this, frame, x, y, xscale, yscale, angle);
    Placement b(*other, otherFrame, otherX, otherY, otherXScale, otherYScale, otherAngle);
    // Reciprocals are taken once here, so the pixel loop multiplies instead of dividing.
    const float ax = 1.0f / xscale, ay = 1.0f / yscale;
    const float bx = 1.0f / otherXScale, by = 1.0f / otherYScale;
    const bool unscaled = xscale == 1 && yscale == 1 && otherXScale == 1 && otherYScale == 1;
    // Compared with exactly 0, without the tolerance of Unrotated. One mode serves both sprites,
    // so a single rotated or scaled sprite moves the pair to the more general mapping.
    const bool unrotated = angle == 0 && otherAngle == 0;
    const int mode = unrotated ? (unscaled ? 0 : 1) : 2;
    const int32_t left = std::max(box.left, otherBox.left);
    const int32_t right = std::min(box.right, otherBox.right);
    const int32_t top = std::max(box.top, otherBox.top);
    const int32_t bottom = std::min(box.bottom, otherBox.bottom);
    // A hit needs one room pixel that is solid in both sprites; the second sprite is looked up
    // only where the first is solid, and the scan stops at the first match.
    for (int32_t px = left; px <= right; ++px)
        for (int32_t py = top; py <= bottom; ++py)
            if (SolidForPair(a, ax, ay, mode, px, py) && SolidForPair(b, bx, by, mode, px, py))
                return true;
    return false;
}
