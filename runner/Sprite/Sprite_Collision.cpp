// Bounding boxes, collision masks and the pixel tests of a placed sprite.
//
// A room point at offset (dx, dy) from the sprite's position falls on frame pixel
//   u = (dx c + dy s) / xscale + x origin,  v = (dy c - dx s) / yscale + y origin
// with s, c the sine and cosine of -angle (radians). Each test rounds u and v its own way
// (down, or toward zero in the two-sprite test), as the game's collisions rely on.
#include "Sprite/Sprite_Class.h"

#include "Graphics/Graphics_Bitmap.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Sprite/Sprite_Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// This is pi rounded to single precision and then widened, so angles convert with the float's
// rounding. A double-precision pi would move rotated points by a tiny amount, enough to flip a
// pixel that sits right on a rounding edge.
constexpr double kPi32 = static_cast<double>(3.1415927f);

// A frame coordinate already rounded; values that are not finite (a scale of 0) or too
// large for any frame become -1, which lies outside every frame.
int64_t Pixel(double v) {
    // Both comparisons are false for NaN, so it takes the -1 branch as well. The range check has
    // to come before the cast, because converting an infinite or oversized double to int64_t is
    // undefined.
    return v > -1e15 && v < 1e15 ? static_cast<int64_t>(v) : -1;
}

// At least one byte is requested, so a frame of zero area still asks for a real block. The caller
// owns the block, and FreeMasks releases it through MemoryManager.
uint8_t* NewMaskBytes(int32_t size) {
    return static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<size_t>(std::max(size, 1)), __FILE__, __LINE__, true));
}

// A sprite placed at an instance, with its mask for the instance's frame.
struct Placed {
    // Held by reference, as the mask is by pointer, so a Placed must not outlive the sprite or a
    // rebuild of its masks. The tests below build it on the stack for a single call.
    const CSprite& sprite;
    const uint8_t* mask; // null: solid everywhere
    int32_t x, y;
    float xscale, yscale;
    float angle;
    double s, c; // sine and cosine of -angle

    Placed(const CSprite& sp, int32_t frame, int32_t px, int32_t py, float xs, float ys, float a)
        : sprite(sp), mask(nullptr), x(px), y(py), xscale(xs), yscale(ys), angle(a) {
        // The frame is wrapped by maskCount rather than frameCount, because LoadMaskRuns may store
        // a different number of masks than there are frames.
        if (sp.hasMasks && sp.maskCount > 0 && sp.masks != nullptr)
            mask = sp.masks[Sprite_WrapFrame(frame, sp.maskCount)].bytes;
        // Negating the angle turns the room offset back into the unrotated frame. At angle 90, s
        // is -1 and c about 0, so a point 10 pixels above the position (dy = -10) gives u = 10 and
        // v = 0 relative to the origin: the pixel 10 to the right of it.
        const double r = -static_cast<double>(a) * kPi32 / 180.0;
        s = std::sin(r);
        c = std::cos(r);
    }

    // Whether frame pixel (u, v) lies in the frame and is solid.
    bool Solid(int64_t u, int64_t v) const {
        // This bounds check must precede the mask lookup, since it keeps the index within width *
        // height. It also limits a sprite without a mask to its own frame, so "solid everywhere"
        // ends at the frame's edges.
        if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height) return false;
        // Masks are stored row by row with the sprite's width as stride: in a frame 4 pixels wide,
        // (1, 2) is byte 9. The 64-bit v keeps the product from overflowing.
        return mask == nullptr || mask[v * sprite.width + u] != 0;
    }
    // The rotated and scaled frame position of room point (rx, ry), rounded down.
    bool SolidAtFloor(double rx, double ry) const {
        // Rounding down matters just outside the frame. With origin 0 and xscale 2, a point one
        // pixel left of the position gives u = -0.5, which floors to -1 and misses, where
        // truncation would land on column 0. A scale of 0 gives an infinity or NaN, which Pixel
        // turns into a miss.
        const double dx = rx - x, dy = ry - y;
        const double u = (dx * c + dy * s) / xscale + sprite.xOrigin;
        const double v = (dy * c - dx * s) / yscale + sprite.yOrigin;
        return Solid(Pixel(std::floor(u)), Pixel(std::floor(v)));
    }
    // The tolerance is in degrees and only covers angles next to 0; an angle of 360 counts as
    // rotated and takes the sine and cosine path.
    bool Unrotated() const { return std::fabs(angle) < 0.0001f; }
    // The pixel of the rectangle and ellipse scans: direct when unscaled and unrotated.
    bool SolidAtPixel(int32_t rx, int32_t ry) const {
        // Integer arithmetic gives the exact pixel without any rounding. The coordinate is widened
        // before the subtraction, so distant positions cannot overflow.
        if (xscale == 1 && yscale == 1 && Unrotated())
            return Solid(static_cast<int64_t>(rx) - x + sprite.xOrigin,
                         static_cast<int64_t>(ry) - y + sprite.yOrigin);
        // A sprite that is scaled but not rotated comes here too; its sine is practically 0, so
        // the rotation terms drop out.
        return SolidAtFloor(rx, ry);
    }
};

// The frame pixel of a room pixel in the two-sprite test: direct (mode 0), scaled (mode 1)
// or rotated (mode 2), truncated toward zero; reciprocal scales in single precision.
bool SolidForPair(const Placed& p, float rxs, float rys, int mode, int32_t x, int32_t y) {
    // The mode is chosen once by PreciseCollision for both sprites, so this function does not look
    // at either sprite's angle or scale to decide.
    int64_t u, v;
    if (mode == 0) {
        u = static_cast<int64_t>(x) - p.x + p.sprite.xOrigin;
        v = static_cast<int64_t>(y) - p.y + p.sprite.yOrigin;
    } else if (mode == 1) {
        // Truncation widens the frame's near edge: with origin 0 and a reciprocal scale of 0.5, a
        // pixel one left of the position gives -0.5, which becomes column 0 and can hit.
        // SolidAtFloor would report a miss for the same pixel.
        u = Pixel(
            std::trunc(static_cast<float>(x - p.x) * rxs + static_cast<float>(p.sprite.xOrigin)));
        v = Pixel(
            std::trunc(static_cast<float>(y - p.y) * rys + static_cast<float>(p.sprite.yOrigin)));
    } else {
        // The rotation runs in double precision, but the reciprocal scale keeps its float
        // rounding. Replacing the multiplication by a division could therefore change results at
        // pixel edges.
        const double dx = static_cast<double>(x) - p.x, dy = static_cast<double>(y) - p.y;
        u = Pixel(std::trunc((dx * p.c + dy * p.s) * rxs + p.sprite.xOrigin));
        v = Pixel(std::trunc((dy * p.c - dx * p.s) * rys + p.sprite.yOrigin));
    }
    return p.Solid(u, v);
}

// Scans the overlap of `box` and `rectangle` (x outer, y inner); `keep` filters room points
// before their pixel is looked up.
template <typename Keep>
bool ScanRectangle(const Placed& p, const InstanceBox& box, const InstanceBox& rectangle,
                   Keep keep) {
    // Edges are inclusive on both sides. Boxes that do not overlap give left > right or top >
    // bottom, so the loops never run and the result is false.
    const int32_t left = std::max(box.left, rectangle.left);
    const int32_t right = std::min(box.right, rectangle.right);
    const int32_t top = std::max(box.top, rectangle.top);
    const int32_t bottom = std::min(box.bottom, rectangle.bottom);
    // The counters are 64-bit so that an edge at the largest int32_t value still lets the loop
    // end. The filter runs before the mask lookup and spares the transform for points it rejects.
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y)
            if (keep(static_cast<int32_t>(x), static_cast<int32_t>(y)) &&
                p.SolidAtPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)))
                return true;
    return false;
}

// Marks a profiler section for the lifetime of a local object. Because the destructor closes it,
// every early return of the enclosing function ends the section too.
class Section {
  public:
    explicit Section(const char* name) {
        if (Graphics_Platform.profilerBegin != nullptr) Graphics_Platform.profilerBegin(name);
    }
    ~Section() {
        if (Graphics_Platform.profilerEnd != nullptr) Graphics_Platform.profilerEnd();
    }
    // A copy would run the destructor twice and close one section more than was opened.
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;
};

} // namespace

// ---- Bounding box -----------------------------------------------------------------------------

// Mode 1 keeps the full frame: the union of the frames' alpha boxes is the automatic mode's.
void CSprite::ComputeBoundingBox() {
    // The cull radius is refreshed before any return below, so sprites with a manual box get it as
    // well.
    ComputeCullRadius();
    if (bboxMode == SPRITE_BBOX_MANUAL) return;
    // Edges are inclusive, so a 32 by 16 frame gives 0, 0, 31, 15. For an opaque sprite in
    // automatic mode this is only a fallback: the scan over the bitmaps below replaces it when
    // there are bitmaps.
    if (!transparent || bboxMode == SPRITE_BBOX_FULL) {
        bboxLeft = bboxTop = 0;
        bboxRight = width - 1;
        bboxBottom = height - 1;
    }
    if (frameCount == 0) bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    // A vector sprite takes its box from the timeline. If no bounds are available, the values from
    // the steps above stand.
    if (kind == SPRITE_KIND_VECTOR) {
        SpriteRect bounds;
        if (VectorTimeline_Bounds(vectorTimeline, &bounds)) {
            bboxLeft = bounds.left;
            bboxTop = bounds.top;
            bboxRight = bounds.right;
            bboxBottom = bounds.bottom;
        }
        return;
    }
    // Without bitmaps there is no alpha to scan, so an automatic sprite whose frames lie in
    // texture pages keeps the box it already has.
    if (bboxMode == SPRITE_BBOX_FULL || bitmapCount <= 0 || frameCount == 0) return;
    // The box starts inverted so that the first bitmap sets all four edges. With a width of 32 and
    // two frames covering columns 4 to 10 and 8 to 20, left goes 31, 4, 4 and right goes 0, 10,
    // 20.
    bboxLeft = width - 1;
    bboxTop = height - 1;
    bboxRight = bboxBottom = 0;
    for (int32_t i = 0; i < bitmapCount; ++i) {
        if (bitmaps[i] == nullptr) continue;
        const BitmapRect r = bitmaps[i]->GetBoundingBox();
        bboxLeft = std::min(bboxLeft, r.left);
        bboxTop = std::min(bboxTop, r.top);
        bboxRight = std::max(bboxRight, r.right);
        bboxBottom = std::max(bboxBottom, r.bottom);
    }
}

// Unknown modes and the current mode are ignored. Switching to manual leaves the present edges in
// place as the starting box, because ComputeBoundingBox returns early in that mode.
void CSprite::SetBBoxMode(uint32_t mode) {
    if (mode > 2 || static_cast<int32_t>(mode) == bboxMode) return;
    bboxMode = static_cast<int32_t>(mode);
    ComputeBoundingBox();
}

// Takes effect only in manual mode, so SetBBoxMode has to be called first. Existing masks are not
// rebuilt from the new box.
void CSprite::SetBBox(const SpriteRect& box) {
    if (bboxMode != SPRITE_BBOX_MANUAL) return;
    bboxLeft = box.left;
    bboxTop = box.top;
    bboxRight = box.right;
    bboxBottom = box.bottom;
}

// An unchanged flag returns early, which also preserves masks made by SetCollisionMask. Turning
// the flag off makes CreateMasks free the masks and stop, after which the single-sprite tests
// answer true.
void CSprite::SetPrecise(bool flag) {
    if (flag == precise) return;
    precise = flag;
    if (kind == SPRITE_KIND_BITMAP) CreateMasks();
}

// ---- Masks --------------------------------------------------------------------------------------

void CSprite::FreeMasks() {
    // The byte blocks go before the table that holds their pointers. Resetting the fields
    // afterwards makes a second call harmless and lets every mask builder start with this one.
    if (masks != nullptr) {
        for (int32_t i = 0; i < maskCount; ++i)
            MemoryManager::Free(masks[i].bytes);
        MemoryManager::Free(masks);
    }
    masks = nullptr;
    maskCount = 0;
    hasMasks = false;
}

void CSprite::CreateMasks() {
    // The old masks go first, whatever follows, so a sprite that no longer qualifies ends up with
    // none instead of stale ones.
    FreeMasks();
    if (!precise || !transparent || kind != SPRITE_KIND_BITMAP || frameCount <= 0 ||
        UsesGamePageEntries() || bitmapCount <= 0)
        return;
    const int32_t size = width * height;
    masks = static_cast<CSpriteMask*>(MemoryManager::Alloc(
        sizeof(CSpriteMask) * static_cast<size_t>(frameCount), __FILE__, __LINE__, true));
    maskCount = frameCount;
    for (int32_t f = 0; f < frameCount; ++f) {
        masks[f].size = size;
        masks[f].bytes = NewMaskBytes(size);
        const CBitmap32* bitmap = f < bitmapCount ? bitmaps[f] : nullptr;
        if (bitmap == nullptr || !bitmap->IsValid()) continue;
        // Only the part shared by frame and bitmap is read. The two row strides differ when the
        // sizes do: the mask steps by the sprite's width, the source by the bitmap's.
        const int32_t w = std::min(width, bitmap->GetWidth());
        const int32_t h = std::min(height, bitmap->GetHeight());
        const uint32_t* pixels = bitmap->GetData();
        // Any alpha above 0 is solid: 0x01FFFFFF counts, 0x00FFFFFF does not.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                masks[f].bytes[static_cast<size_t>(y) * width + x] =
                    (pixels[static_cast<size_t>(y) * bitmap->GetWidth() + x] >> 24) != 0;
    }
    hasMasks = true;
}

// Builds masks on request, whether or not the sprite is marked precise. They last until the next
// rebuild: CreateMasks, and so Finish, replaces them with plain alpha masks.
void CSprite::SetCollisionMask(bool separate, int32_t mode, const SpriteRect& box, int32_t kind_,
                               int32_t tolerance) {
    if (kind != SPRITE_KIND_BITMAP) return;
    FreeMasks();
    if (UsesGamePageEntries() || frameCount <= 0) return;
    const int32_t size = width * height;
    masks = static_cast<CSpriteMask*>(MemoryManager::Alloc(
        sizeof(CSpriteMask) * static_cast<size_t>(frameCount), __FILE__, __LINE__, true));
    maskCount = frameCount;
    for (int32_t f = 0; f < frameCount; ++f) {
        masks[f].size = size;
        masks[f].bytes = NewMaskBytes(size);
    }
    // The sprite's own bounding box serves for any mode other than 0, 1 and 2. The area only
    // shapes the masks; the stored box is not changed.
    SpriteRect area{bboxLeft, bboxTop, bboxRight, bboxBottom};
    if (mode == 0 || mode == 1) {
        area = SpriteRect{0, 0, width - 1, height - 1};
    } else if (mode == 2) {
        // The inner max keeps the upper limit at 0 or more, since std::clamp requires ordered
        // limits. For a width of 32, a left of -5 becomes 0 and a right of 40 becomes 31.
        area.left = std::clamp(box.left, 0, std::max(width - 1, 0));
        area.right = std::clamp(box.right, 0, std::max(width - 1, 0));
        area.top = std::clamp(box.top, 0, std::max(height - 1, 0));
        area.bottom = std::clamp(box.bottom, 0, std::max(height - 1, 0));
    }
    // Without separate masks every later mask also holds frame 0's.
    for (int32_t f = 0; f < frameCount; ++f) {
        const CBitmap32* bitmap = f < bitmapCount ? bitmaps[f] : nullptr;
        // Frame 0 must be built first, because later masks read it. Frame 5 then holds its own
        // pixels plus frame 0's, but none from frames 1 to 4.
        const CSpriteMask* add = separate || f == 0 ? nullptr : &masks[0];
        BuildMask(add, &masks[f], bitmap, kind_, tolerance, area);
    }
    hasMasks = true;
}

void CSprite::BuildMask(const CSpriteMask* add, CSpriteMask* target, const CBitmap32* bitmap,
                        int32_t maskKind, int32_t tolerance, const SpriteRect& box) const {
    if (target == nullptr || target->bytes == nullptr) return;
    const int32_t size = std::min(target->size, width * height);
    // The shapes below write only inside their area and an unknown kind writes nothing, so the
    // rest of the mask has to be cleared here.
    std::memset(target->bytes, 0, static_cast<size_t>(std::max(size, 0)));
    if (maskKind == SPRITE_MASK_PRECISE) {
        if (bitmap != nullptr && bitmap->IsValid()) {
            const int32_t w = std::min(width, bitmap->GetWidth());
            const int32_t h = std::min(height, bitmap->GetHeight());
            const uint32_t* pixels = bitmap->GetData();
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t alpha =
                        pixels[static_cast<size_t>(y) * bitmap->GetWidth() + x] & 0xFF000000u;
                    target->bytes[static_cast<size_t>(y) * width + x] =
                        alpha > static_cast<uint32_t>(tolerance);
                }
        }
    } else if (maskKind >= SPRITE_MASK_RECTANGLE && maskKind <= SPRITE_MASK_DIAMOND) {
        // The extra half pixel keeps the border inside the shape. For columns 0 to 30, cx is 15
        // and rx 15.5, so column 0 gives ex = -0.97 and is solid on the centre row.
        const int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        const float rx = static_cast<float>(cx - box.left) + 0.5f;
        const float ry = static_cast<float>(cy - box.top) + 0.5f;
        // The box may reach beyond the frame, so it is clipped before its coordinates index the
        // mask. The centre and radii still come from the unclipped box.
        const int32_t top = std::max(box.top, 0), bottom = std::min(box.bottom, height - 1);
        const int32_t left = std::max(box.left, 0), right = std::min(box.right, width - 1);
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) {
                bool solid = true;
                if (maskKind != SPRITE_MASK_RECTANGLE) {
                    if (!(rx > 0) || !(ry > 0)) {
                        solid = false;
                    } else {
                        const float ex = static_cast<float>(x - cx) / rx;
                        const float ey = static_cast<float>(y - cy) / ry;
                        // The diamond is the tighter shape: at ex = ey = 0.6 the ellipse sum is
                        // 0.72 and solid, while the diamond sum is 1.2 and empty.
                        solid = maskKind == SPRITE_MASK_ELLIPSE ? ex * ex + ey * ey < 1
                                                                : std::fabs(ex) + std::fabs(ey) < 1;
                    }
                }
                target->bytes[static_cast<size_t>(y) * width + x] = solid;
            }
    }
    if (add != nullptr && add->bytes != nullptr) {
        const int32_t n = std::min(size, add->size);
        for (int32_t i = 0; i < n; ++i)
            if (add->bytes[i] != 0) target->bytes[i] = 1;
    }
}

// Unpacks run-length coded masks, one byte per run: the top bit is the pixel value and the low
// seven bits the run length less one. 0x83 gives four solid pixels, 0x7F gives 128 empty ones. The
// precise flag and the frame size must be set before the call.
void CSprite::LoadMaskRuns(const uint8_t* const* runs, const int32_t* lengths, int32_t count) {
    FreeMasks();
    if (!precise || count <= 0 || runs == nullptr || lengths == nullptr) return;
    const int32_t size = std::max(width, 0) * std::max(height, 0);
    masks = static_cast<CSpriteMask*>(MemoryManager::Alloc(
        sizeof(CSpriteMask) * static_cast<size_t>(count), __FILE__, __LINE__, true));
    maskCount = count;
    for (int32_t m = 0; m < count; ++m) {
        masks[m].size = size;
        masks[m].bytes = NewMaskBytes(size);
        int32_t at = 0;
        for (int32_t i = 0; i < lengths[m] && at < size; ++i) {
            const uint8_t b = runs[m][i];
            // The last run is cut at the end of the mask, so data describing too many pixels
            // cannot write past it.
            const int32_t run = std::min((b & 0x7F) + 1, size - at);
            std::memset(masks[m].bytes + at, b >> 7, static_cast<size_t>(run));
            at += run;
        }
    }
    hasMasks = true;
}

// ---- Pixel tests --------------------------------------------------------------------------------

bool CSprite::PreciseCollisionPoint(int32_t frame, const InstanceBox&, int32_t x, int32_t y,
                                    float xscale, float yscale, float angle, int32_t px,
                                    int32_t py) const {
    // Without masks the answer is true, so this test then adds no restriction to a bounding box
    // test. A sprite with masks but no frames hits nothing.
    if (!hasMasks) return true;
    if (frameCount <= 0) return false;
    const Placed p(*this, frame, x, y, xscale, yscale, angle);
    // A nearly zero angle is treated as exactly 0, so a tiny sine cannot push a coordinate across
    // a rounding edge.
    if (p.Unrotated()) {
        const double u = std::floor(static_cast<double>(px - x) / xscale + xOrigin);
        const double v = std::floor(static_cast<double>(py - y) / yscale + yOrigin);
        return p.Solid(Pixel(u), Pixel(v));
    }
    return p.SolidAtFloor(px, py);
}

bool CSprite::PreciseCollisionRectangle(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                        float xscale, float yscale, float angle,
                                        const InstanceBox& rectangle) const {
    if (!hasMasks) return true;
    if (frameCount <= 0) return false;
    const Placed p(*this, frame, x, y, xscale, yscale, angle);
    return ScanRectangle(p, box, rectangle, [](int32_t, int32_t) { return true; });
}

bool CSprite::PreciseCollisionEllipse(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                      float xscale, float yscale, float angle,
                                      const InstanceBox& rectangle) const {
    if (!hasMasks) return true;
    if (frameCount <= 0) return false;
    const Placed p(*this, frame, x, y, xscale, yscale, angle);
    // The centre and half axes are whole pixels, rounded toward zero. For columns 10 to 20 the
    // centre is 15 and rx is 5, so both end columns give exactly 1 and are included on the centre
    // row. A half axis of 0 yields NaN or infinity, and the comparison below then rejects the
    // point.
    const int32_t cx = (rectangle.left + rectangle.right) / 2;
    const int32_t cy = (rectangle.top + rectangle.bottom) / 2;
    const double rx = (rectangle.right - rectangle.left) / 2;
    const double ry = (rectangle.bottom - rectangle.top) / 2;
    return ScanRectangle(p, box, rectangle, [&](int32_t px, int32_t py) {
        const double ex = (px - cx) / rx, ey = (py - cy) / ry;
        return ex * ex + ey * ey <= 1.0;
    });
}

bool CSprite::PreciseCollisionLine(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                   float xscale, float yscale, float angle, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2) const {
    if (!hasMasks) return true;
    if (frameCount <= 0) return false;
    if (x1 == x2 || y1 == y2) {
        const InstanceBox column{x1, std::min(y1, y2), x2, std::max(y1, y2)};
        return PreciseCollisionRectangle(frame, box, x, y, xscale, yscale, angle, column);
    }
    const Placed p(*this, frame, x, y, xscale, yscale, angle);
    // Stepping along the longer axis samples every column (or row) of the line once and leaves no
    // gaps. From (0, 0) to (10, 4) the slope is 0.4, and px = 5 samples y = 2. Equal lengths take
    // this branch.
    if (std::llabs(static_cast<int64_t>(x2) - x1) >= std::llabs(static_cast<int64_t>(y2) - y1)) {
        // Both coordinates are swapped together, so the line stays the same while the loop can
        // count upward.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const float k = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
        // Only the stepping axis is clipped to the box. The other coordinate may leave the box;
        // Solid then rejects whatever falls outside the frame.
        for (int64_t px = std::max(box.left, x1); px <= std::min(box.right, x2); ++px) {
            const float py = static_cast<float>(px - x1) * k + static_cast<float>(y1);
            // The fractional y is passed on as it is; rounding happens only after the transform
            // into the frame.
            if (p.SolidAtFloor(static_cast<double>(px), py)) return true;
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // The divisor cannot be 0: lines with equal y ends have already returned through the
        // rectangle test.
        const float k = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
        for (int64_t py = std::max(box.top, y1); py <= std::min(box.bottom, y2); ++py) {
            const float px = static_cast<float>(py - y1) * k + static_cast<float>(x1);
            if (p.SolidAtFloor(px, static_cast<double>(py))) return true;
        }
    }
    return false;
}

bool CSprite::PreciseCollision(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                               float xscale, float yscale, float angle, const CSprite* other,
                               int32_t otherFrame, const InstanceBox& otherBox, int32_t otherX,
                               int32_t otherY, float otherXScale, float otherYScale,
                               float otherAngle) const {
    Section section("PreciseCollision");
    // Unlike the tests above, this one does not ask for masks: a sprite without them takes part as
    // a solid frame.
    if (other == nullptr || frameCount <= 0 || other->frameCount <= 0) return false;
    const Placed a(*this, frame, x, y, xscale, yscale, angle);
    const Placed b(*other, otherFrame, otherX, otherY, otherXScale, otherYScale, otherAngle);
    // The reciprocals are computed once, outside the loops. A scale of 0 gives infinity, which
    // Pixel later maps to a miss.
    const float ax = 1.0f / xscale, ay = 1.0f / yscale;
    const float bx = 1.0f / otherXScale, by = 1.0f / otherYScale;
    const bool unscaled = xscale == 1 && yscale == 1 && otherXScale == 1 && otherYScale == 1;
    // The comparison with 0 is exact here, without the tolerance of Unrotated. One rotated sprite
    // puts both into mode 2, and one scaled sprite puts both into mode 1.
    const bool unrotated = angle == 0 && otherAngle == 0;
    const int mode = unrotated ? (unscaled ? 0 : 1) : 2;
    const int32_t left = std::max(box.left, otherBox.left);
    const int32_t right = std::min(box.right, otherBox.right);
    const int32_t top = std::max(box.top, otherBox.top);
    const int32_t bottom = std::min(box.bottom, otherBox.bottom);
    // The second sprite is looked up only where the first is solid, and the first pixel solid in
    // both ends the scan.
    for (int64_t px = left; px <= right; ++px)
        for (int64_t py = top; py <= bottom; ++py)
            if (SolidForPair(a, ax, ay, mode, static_cast<int32_t>(px), static_cast<int32_t>(py)) &&
                SolidForPair(b, bx, by, mode, static_cast<int32_t>(px), static_cast<int32_t>(py)))
                return true;
    return false;
}
