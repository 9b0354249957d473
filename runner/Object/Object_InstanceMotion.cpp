// Motion of an instance: direction and speed kept consistent with hspeed and vspeed,
// friction and gravity, the bounding box, and following a path.
#include "Object/Object_Instance.h"

#include "Debug/Debug_Profiler.h"
#include "Motion/Motion_Main.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "Sprite/Sprite_Main.h"

#include <cmath>

namespace {

// A value within 0.0001 of a whole number becomes that number.
double Snap(double v) {
    // Clears the residue of the trigonometry: 89.99995 becomes 90, while 89.9998 is left as it is.
    double r = Motion_RoundEven(v);
    return std::fabs(v - r) < static_cast<double>(0.0001f) ? r : v;
}

int32_t RoundToInt(float v) {
    return static_cast<int32_t>(Motion_RoundEven(v));
}

// A path offset (dx, dy) rotated by `degrees` and multiplied by `scale`.
void RotateScale(double degrees, double scale, double* dx, double* dy) {
    double a = Instance_DegToRad(degrees);
    double c = std::cos(a), s = std::sin(a);
    // Y grows downwards, so a positive angle turns counterclockwise on screen: (10, 0) at 90
    // degrees becomes (0, -10). Both results are computed before either is stored, as each needs
    // both old values.
    double x = c * *dx + s * *dy;
    double y = c * *dy - s * *dx;
    *dx = x * scale;
    *dy = y * scale;
}

} // namespace

// ---- Direction and speed ---------------------------------------------------------------------

void CInstance::ComputeDirectionSpeed() {
    double d;
    if (hspeed == 0) {
        // Straight down is 270 and straight up 90. An instance at rest gets direction 0, so its
        // former direction is lost here.
        d = vspeed > 0 ? 270 : vspeed < 0 ? 90 : 0;
    } else {
        double a = std::atan2(static_cast<double>(vspeed), static_cast<double>(hspeed)) * 180.0 /
                   3.1415927410125732;
        // atan2 measures clockwise when y points down, so the sign is turned: hspeed 1 with vspeed
        // 1 gives 45 and becomes 315, with vspeed -1 it gives -45 and becomes 45.
        d = a <= 0 ? -a : 360 - a;
    }
    // Snapping can lift 359.99995 to 360, which the remainder brings back to 0.
    d = std::fmod(Snap(d), 360.0);
    direction = static_cast<float>(d);
    double h = hspeed, v = vspeed;
    float sum = static_cast<float>(h * h + v * v);
    // The root is never negative, so an instance that had a negative speed comes out with a
    // positive one and the opposite direction.
    speed = static_cast<float>(Snap(std::sqrt(static_cast<double>(sum))));
    MarkBoxDirty();
}

// Leaves direction as it is, even at speed 0. Speed 4 at direction 90 gives hspeed 0 and vspeed
// -4; a negative speed moves against the direction.
void CInstance::ComputeHVSpeed() {
    double a = Instance_DegToRad(direction);
    hspeed = static_cast<float>(Snap(speed * std::cos(a)));
    vspeed = static_cast<float>(Snap(-speed * std::sin(a)));
    MarkBoxDirty();
}

void CInstance::SetDirection(float d) {
    // Values far out of range are brought near first, so the loops below stay short.
    if (std::fabs(d) > 3600.0f) d = std::fmod(d, 360.0f);
    while (d < 0)
        d += 360;
    while (d > 360)
        d -= 360;
    // The loop above lets 360 itself through, and the remainder makes it 0. Adding 0.0f turns a
    // negative zero, as -3960 leaves behind, into plain zero.
    direction = std::fmod(d, 360.0f) + 0.0f;
    ComputeHVSpeed();
}

void CInstance::SetSpeed(float s) {
    if (s == speed) return;
    speed = s;
    ComputeHVSpeed();
}

void CInstance::SetHSpeed(float h) {
    // More than a shortcut: recomputing for an instance at rest would reset its direction to 0.
    // SetVSpeed returns early for the same reason.
    if (h == hspeed) return;
    hspeed = h;
    ComputeDirectionSpeed();
}

void CInstance::SetVSpeed(float v) {
    if (v == vspeed) return;
    vspeed = v;
    ComputeDirectionSpeed();
}

// Changes both components before recomputing, so direction and speed are derived once from the
// final pair. Hspeed 3 plus a push of 4 at 90 degrees gives vspeed -4 and speed 5.
void CInstance::AddMotion(float dir, float s) {
    double a = Instance_DegToRad(dir);
    hspeed = static_cast<float>(hspeed + std::cos(a) * s);
    vspeed = static_cast<float>(vspeed - std::sin(a) * s);
    ComputeDirectionSpeed();
}

void CInstance::ApplyFrictionGravity() {
    if (extra == nullptr) return; // neither friction nor gravity
    const InstanceExtra& e = *extra;
    if (e.friction != 0 && speed != 0) {
        float s = speed > 0 ? speed - e.friction : speed + e.friction;
        // Friction may stop the instance but not turn it round: speed 0.3 with friction 0.5 would
        // give -0.2, so it becomes 0. Direction survives, because only the components are
        // recomputed.
        if ((speed > 0 && s < 0) || (speed < 0 && s > 0)) {
            speed = 0;
            ComputeHVSpeed();
        } else if (s != speed) {
            speed = s;
            ComputeHVSpeed();
        }
    }
    // Gravity comes after friction, so this step's pull is not reduced by it.
    if (e.gravity != 0) AddMotion(e.gravityDirection, e.gravity);
}

// ---- Bounding box ----------------------------------------------------------------------------

void CInstance::ComputeBoundingBox() {
    StageSection section(kStageComputeBoundingBox);
    // A mask, when set, replaces the sprite for the box and for the precise flag.
    const CSprite* sprite = Sprite_Data(maskIndex >= 0 ? maskIndex : spriteIndex);
    if (sprite == nullptr) {
        // Without a sprite the box shrinks to the single point of the position, truncated towards
        // zero rather than rounded.
        bbox.left = bbox.right = static_cast<int32_t>(std::trunc(x));
        bbox.top = bbox.bottom = static_cast<int32_t>(std::trunc(y));
        precise = false;
        bboxDirty = false;
        return;
    }
    const int32_t bl = sprite->bboxLeft, bt = sprite->bboxTop;
    const int32_t br = sprite->bboxRight, bb = sprite->bboxBottom;
    const int32_t xo = sprite->xOrigin, yo = sprite->yOrigin;
    if (imageAngle == 0) {
        int32_t l = RoundToInt(static_cast<float>(bl - xo) * imageXScale + x);
        // Sprite edges are inclusive, hence the + 1 here and the - 1 below. Edges 0 and 15, origin
        // 8, scale 1 and x 100 give l = 92, r = 108 and a box from 92 to 107. Measuring from the
        // rounded l keeps the width steady when x has a fraction.
        int32_t r =
            RoundToInt(static_cast<float>(br - bl + 1) * imageXScale + static_cast<float>(l));
        int32_t t = RoundToInt(static_cast<float>(bt - yo) * imageYScale + y);
        int32_t b =
            RoundToInt(static_cast<float>(bb - bt + 1) * imageYScale + static_cast<float>(t));
        // A negative scale puts r left of l: the same sprite at scale -1 gives l = 108 and r = 92,
        // and the swap yields 92 to 107 again.
        bbox.left = l < r ? l : r;
        bbox.right = (l < r ? r : l) - 1;
        bbox.top = t < b ? t : b;
        bbox.bottom = (t < b ? b : t) - 1;
    } else {
        float x0 = static_cast<float>((bl < br ? bl : br) - xo) * imageXScale;
        float x1 = static_cast<float>((bl < br ? br : bl) - xo + 1) * imageXScale;
        float y0 = static_cast<float>((bt < bb ? bt : bb) - yo) * imageYScale;
        float y1 = static_cast<float>((bt < bb ? bb : bt) - yo + 1) * imageYScale;
        double a = Instance_DegToRad(imageAngle);
        double c = std::cos(a), s = std::sin(a);
        double cx0 = c * x0, cx1 = c * x1, sy0 = s * y0, sy1 = s * y1;
        double cy0 = c * y0, cy1 = c * y1, sx0 = s * x0, sx1 = s * x1;
        // The x and y terms vary independently over the corners, so the sum of their minima is the
        // leftmost corner. For y the sine term is subtracted, so top uses its maximum. A 16 by 4
        // box with its origin at the top left, placed at (100, 100) and turned 90 degrees, spans
        // 100 to 103 across and 84 to 99 down.
        bbox.left =
            static_cast<int32_t>(Motion_RoundEven(x + std::fmin(cx0, cx1) + std::fmin(sy0, sy1)));
        bbox.right =
            static_cast<int32_t>(Motion_RoundEven(x + std::fmax(cx0, cx1) + std::fmax(sy0, sy1))) -
            1;
        bbox.top =
            static_cast<int32_t>(Motion_RoundEven(y + std::fmin(cy0, cy1) - std::fmax(sx0, sx1)));
        bbox.bottom =
            static_cast<int32_t>(Motion_RoundEven(y + std::fmax(cy0, cy1) - std::fmin(sx0, sx1))) -
            1;
    }
    precise = sprite->precise;
    bboxDirty = false;
}

const InstanceBox& CInstance::GetBoundingBox() {
    // The box is brought up to date only on demand, so code that reads bbox directly must check
    // bboxDirty first.
    if (bboxDirty) ComputeBoundingBox();
    return bbox;
}

// ---- Paths -----------------------------------------------------------------------------------

void CInstance::StartPath(int32_t path, float pathSpeedArg, float scale, float orientation,
                          bool relative, int32_t endAction) {
    Instance_SetExtra(this, &InstanceExtra::pathIndex, path);
    // A negative index ends the current path and leaves its other settings untouched.
    if (path < 0) return;
    const CPath* p = Path_Data(path);
    InstanceExtra& e = ExtraForWrite();
    if (p == nullptr || p->GetLength() <= 0) {
        e.pathIndex = -1;
        return;
    }
    e.pathSpeed = pathSpeedArg;
    // A negative speed starts from the far end and runs backwards.
    e.pathPosition = e.pathPositionPrevious = pathSpeedArg >= 0 ? 0.0f : 1.0f;
    e.pathScale = scale;
    if (scale < 0) {
        e.pathIndex = -1;
        return;
    }
    e.pathOrientation = orientation;
    e.pathEndAction = endAction;
    if (relative) {
        e.pathXStart = x;
        e.pathYStart = y;
    } else {
        float at = pathSpeedArg >= 0 ? 0.0f : 1.0f;
        SetPosition(p->GetX(at), p->GetY(at));
        // Always the path's first point, even when running backwards, because AdvancePath measures
        // its offsets from there.
        e.pathXStart = p->GetX(0);
        e.pathYStart = p->GetY(0);
    }
}

// Returns true when this step reached an end of the path with a speed other than zero.
bool CInstance::AdvancePath() {
    if (extra == nullptr || extra->pathIndex < 0) return false;
    InstanceExtra& e = *extra;
    const CPath* p = Path_Data(e.pathIndex);
    if (p == nullptr || p->GetLength() <= 0) return false;
    const double length = p->GetLength();
    float px, py, factor;
    p->GetPosition(e.pathPosition, &px, &py, &factor);
    // Position is a fraction of the length: speed 4, factor 100, scale 1 and length 200 advance it
    // by 0.02. A larger scale shortens the fraction, which keeps the speed over the scaled path
    // the same.
    e.pathPosition = static_cast<float>(
        e.pathPosition +
        e.pathSpeed * (factor / (static_cast<double>(e.pathScale) * 100.0)) / length);

    bool reached = false;
    if (e.pathPosition >= 1 || e.pathPosition <= 0) {
        reached = e.pathSpeed != 0;
        const bool below = e.pathPosition < 0;
        switch (e.pathEndAction) {
        case PATH_END_STOP:
            if (e.pathSpeed != 0) {
                e.pathIndex = -1;
                // The instance stays on the end it ran to: the far end going forwards, the
                // first point going backwards.
                e.pathPosition = e.pathPosition <= 0 ? 0.0f : 1.0f;
            }
            break;
        case PATH_END_RESTART:
            // The overshoot is carried over, so 1.03 continues at 0.03.
            e.pathPosition = below ? e.pathPosition + 1 : e.pathPosition - 1;
            break;
        case PATH_END_CONTINUE: {
            // The start moves by the whole span from first to last point, rotated and scaled, so
            // the next round joins on where this one ended.
            double dx = p->GetX(1) - p->GetX(0), dy = p->GetY(1) - p->GetY(0);
            RotateScale(e.pathOrientation, e.pathScale, &dx, &dy);
            if (below) {
                e.pathXStart = static_cast<float>(e.pathXStart - dx);
                e.pathYStart = static_cast<float>(e.pathYStart - dy);
                e.pathPosition += 1;
            } else {
                e.pathXStart = static_cast<float>(e.pathXStart + dx);
                e.pathYStart = static_cast<float>(e.pathYStart + dy);
                e.pathPosition -= 1;
            }
            break;
        }
        case PATH_END_REVERSE:
            if (below) {
                e.pathPosition = -e.pathPosition;
                e.pathSpeed = std::fabs(e.pathSpeed);
            } else {
                // Mirrors the overshoot at the end: 1.03 becomes 0.97 and the speed turns
                // negative.
                e.pathPosition = 2 - e.pathPosition;
                e.pathSpeed = -std::fabs(e.pathSpeed);
            }
            break;
        default:
            e.pathPosition = 1;
            e.pathIndex = -1;
            break;
        }
    }

    // Also runs when the path has just ended, so the instance is still placed on its final point.
    double dx = p->GetX(e.pathPosition) - p->GetX(0), dy = p->GetY(e.pathPosition) - p->GetY(0);
    RotateScale(e.pathOrientation, e.pathScale, &dx, &dy);
    float nx = static_cast<float>(e.pathXStart + dx), ny = static_cast<float>(e.pathYStart + dy);
    // Setting the components to the distance moved makes direction follow the path; this must
    // happen before SetPosition changes x and y.
    SetHSpeed(nx - x);
    SetVSpeed(ny - y);
    if (speed != 0) {
        // Speed is then cleared so the same distance does not remain as ordinary motion. Going
        // through ComputeHVSpeed keeps the direction just found.
        speed = 0;
        ComputeHVSpeed();
    }
    SetPosition(nx, ny);
    return reached;
}
