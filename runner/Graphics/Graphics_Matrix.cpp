/*
 * Keeps the view, projection and world matrices with their products and sends them to the graphics
 * device. The camera and world functions build a local matrix and pass it to Graphics_SetMatrix,
 * which flushes batched drawing, stores the matrix, renews the products and then informs the
 * device. Points are row vectors, so transforms multiply from left to right and a translation sits
 * in elements 12 to 14. World changes and new screen bounds only mark the cull rectangle stale;
 * Graphics_UpdateCullRect recomputes it on request.
 */
#include "Graphics/Graphics_Matrix.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <cstring>

MatrixLayerState Graphics_Matrices;
// Called at the end of Graphics_SetMatrix, when the products are already up to date; null means no
// listener.
void (*Graphics_MatrixChanged)(int32_t index) = nullptr;

namespace {

// Degrees to radians, as the single-precision factor the drawing code has always used.
constexpr float kDegToRad = 0.017453292f;

float* World() {
    return Graphics_Matrices.matrices[kMatrixWorld];
}

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Graphics_SetMatrix does not mark the cull rectangle stale, although that depends on the world
// matrix, so world changes go through here.
void SetWorld(const float m[16]) {
    Graphics_SetMatrix(kMatrixWorld, m);
    Graphics_InvalidateCullRect();
}

// The new transform goes on the right and so acts after those already there: scaling by 2 and then
// adding a translation of 10 takes x = 3 to 3 * 2 + 10 = 16. The product needs its own array
// because Matrix_Multiply writes while it still reads its inputs.
void AddWorld(const float m[16]) {
    float product[16];
    Matrix_Multiply(product, World(), m);
    SetWorld(product);
}

void Translation(float out[16], float x, float y, float z) {
    Matrix_Identity(out);
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

void Scaling(float out[16], float x, float y, float z) {
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = x;
    out[5] = y;
    out[10] = z;
    out[15] = 1.0f;
}

void AxisRotation(float out[16], float x, float y, float z, float angle) {
    float axis[3] = {x, y, z};
    // Matrix_RotationAxis turns the opposite way to Matrix_RotationX, Y and Z. With the angle
    // negated, axis (0, 0, 1) at 90 degrees agrees with Matrix_RotationZ at 90.
    Matrix_RotationAxis(out, axis, -angle);
}

// The view and projection of a camera looking along +z at (cx, cy, 0) from `eyeZ`, with
// the up vector turned by `a` radians.
void LookAtCentre(float view[16], float cx, float cy, float eyeZ, float a) {
    const float eye[3] = {cx, cy, eyeZ};
    const float target[3] = {cx, cy, 0.0f};
    // Up is +y at a = 0. Callers pass the negated view angle, so a view angle of 90 degrees gives
    // (-1, 0, 0).
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    Matrix_LookAt(view, eye, target, up);
}

// Callers run this before setting the projection, so the values are current when
// Graphics_SetMatrix calls Fog_UpdateRange and the change hook.
void RememberProjection(float zNear, float zFar, bool ortho) {
    Graphics_Matrices.projectionNear = zNear;
    Graphics_Matrices.projectionFar = zFar;
    Graphics_Matrices.projectionOrtho = ortho;
}

} // namespace

void Graphics_GetMatrix(int32_t index, float out[16]) {
    if (index < 0 || index > kMatrixWorldViewProj) return;
    std::memcpy(out, Graphics_Matrices.matrices[index], sizeof(float) * 16);
}

void Graphics_SetMatrix(int32_t index, const float m[16]) {
    gfx::Device* device = Graphics_GetDevice();
    // The two products are refused as targets because they are derived below. Without a device the
    // stored matrices stay as they were.
    if (device == nullptr || index < kMatrixView || index > kMatrixWorld) return;
    // Vertices batched so far belong to the old matrices and must be drawn before these change.
    GraphicsFlush();
    float(&table)[5][16] = Graphics_Matrices.matrices;
    std::memcpy(table[index], m, sizeof(float) * 16);
    if (index == kMatrixProjection && GraphicsDevice.halfPixel) {
        // Texel centres onto pixel centres; applied to the copy, so never twice.
        gfx::Viewport vp = device->GetViewport();
        // Clip space is 2 units wide across the viewport, so 1 / width is half a pixel: 0.0015625
        // for 640 pixels. The y shift has the opposite sign because clip y points up while pixel
        // rows count downwards.
        if (vp.width > 0) table[index][12] = static_cast<float>(m[12] - 1.0 / vp.width);
        if (vp.height > 0) table[index][13] = static_cast<float>(m[13] + 1.0 / vp.height);
    }
    // The world-view product comes first because the next line reads it.
    Matrix_Multiply(table[kMatrixWorldView], table[kMatrixWorld], table[kMatrixView]);
    Matrix_Multiply(table[kMatrixWorldViewProj], table[kMatrixWorldView], table[kMatrixProjection]);
    static const gfx::Transform kKinds[3] = {gfx::Transform::View, gfx::Transform::Projection,
                                             gfx::Transform::World};
    device->SetTransform(kKinds[index], table[index]);
    if (index == kMatrixProjection) Fog_UpdateRange();
    if (Graphics_MatrixChanged != nullptr) Graphics_MatrixChanged(index);
}

// The half-pixel shift is worked out only when a projection is set, from the device's viewport at
// that moment. A new viewport size therefore needs the projection set again afterwards.
void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    GraphicsFlush();
    int32_t* v = Graphics_Matrices.viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
    gfx::Viewport viewport;
    viewport.x = x;
    viewport.y = y;
    viewport.width = width;
    viewport.height = height;
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    device->SetViewport(viewport);
}

void Graphics_SetViewArea(float x, float y, float width, float height, float angle) {
    MatrixLayerState& s = Graphics_Matrices;
    s.viewArea[0] = x;
    s.viewArea[1] = y;
    s.viewArea[2] = width;
    s.viewArea[3] = height;
    s.viewArea[4] = angle;
    Graphics_SetScreenBounds(x, y, width, height, angle);
    float a = -angle * kDegToRad;
    float cx = x + width / 2, cy = y + height / 2;
    float view[16], projection[16];
    if (s.mode3D && s.perspective) {
        // The eye stands `width` in front of the z = 0 plane, and the frustum is 1 wide and height
        // / width high at distance 1, so that plane shows exactly the view area. For 640 x 480 the
        // frustum measures 1 x 0.75 at distance 1 and 640 x 480 at distance 640.
        LookAtCentre(view, cx, cy, -width, a);
        RememberProjection(1.0f, 32000.0f, false);
        Matrix_Perspective(projection, 1.0f, height / width, 1.0f, 32000.0f);
    } else {
        // From z = -16000, the planes at 1 and 32000 cover z from -15999 to 16000.
        LookAtCentre(view, cx, cy, -16000.0f, a);
        RememberProjection(1.0f, 32000.0f, true);
        // Outside 3-D mode the negative height makes y grow downwards on screen.
        Matrix_BuildOrtho(projection, width, s.mode3D ? height : -height, 1.0f, 32000.0f);
    }
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
}

// The room rectangle the view area shows, widened to the bounding box of the rotated
// area. The turn is taken in double precision and the box kept in floats, so that a
// quarter turn gives whole bounds.
void Graphics_SetScreenBounds(float x, float y, float width, float height, float angle) {
    int32_t* b = Graphics_Matrices.screenBounds;
    if (std::fabs(angle) < 0.001f) {
        // The casts truncate toward zero, so the margin keeps partly covered pixels inside: a left
        // edge of 10.5 gives 9 and a right edge of 110.5 gives 111.
        b[0] = static_cast<int32_t>(x - 0.999);
        b[1] = static_cast<int32_t>(y - 0.999);
        b[2] = static_cast<int32_t>(x + width + 0.999);
        b[3] = static_cast<int32_t>(y + height + 0.999);
    } else {
        double r = static_cast<double>(angle) * static_cast<double>(kDegToRad);
        float sine = static_cast<float>(std::fabs(std::sin(r)));
        float cosine = static_cast<float>(std::fabs(std::cos(r)));
        // Size of the box around the turned area, which keeps the same centre. For 640 x 480 at
        // (0, 0) turned by 90 degrees, bw is 480 and bh is 640, and the bounds become 80, -80,
        // 560, 560.
        float bw = cosine * width + sine * height;
        float bh = sine * width + cosine * height;
        b[0] = static_cast<int32_t>(x + (width - bw) / 2);
        b[1] = static_cast<int32_t>(y + (height - bh) / 2);
        b[2] = static_cast<int32_t>(x + (width + bw) / 2);
        b[3] = static_cast<int32_t>(y + (height + bh) / 2);
    }
    Graphics_InvalidateCullRect();
}

void Graphics_InvalidateCullRect() {
    Graphics_Matrices.cullStale = true;
}

void Graphics_UpdateCullRect() {
    MatrixLayerState& s = Graphics_Matrices;
    // The rectangle is renewed only here, so code that reads cullRect after a change has to call
    // this first.
    if (!s.cullStale) return;
    float m[16];
    // A copy is taken because Matrix_Invert works in place. The inverse takes the screen bounds
    // back to coordinates before the world transform: with a world translation of 100 in x, bounds
    // of 0 to 640 become -100 to 540.
    std::memcpy(m, World(), sizeof m);
    Matrix_Invert(m); // a singular world matrix is used as it is
    const int32_t* b = s.screenBounds;
    const int32_t corners[4][2] = {{b[0], b[1]}, {b[0], b[3]}, {b[2], b[1]}, {b[2], b[3]}};
    for (int i = 0; i < 4; ++i) {
        float x = static_cast<float>(corners[i][0]), y = static_cast<float>(corners[i][1]);
        int32_t tx = static_cast<int32_t>(x * m[0] + y * m[4] + m[12]);
        int32_t ty = static_cast<int32_t>(x * m[1] + y * m[5] + m[13]);
        // The first corner seeds the rectangle and the others widen it; under a rotation any
        // corner can be the outermost.
        if (i == 0 || tx < s.cullRect[0]) s.cullRect[0] = tx;
        if (i == 0 || ty < s.cullRect[1]) s.cullRect[1] = ty;
        if (i == 0 || tx > s.cullRect[2]) s.cullRect[2] = tx;
        if (i == 0 || ty > s.cullRect[3]) s.cullRect[3] = ty;
    }
    s.cullStale = false;
}

bool Graphics_Set3DMode(bool on) {
    MatrixLayerState& s = Graphics_Matrices;
    // Asking for the current mode changes nothing, so a choice made with Graphics_SetPerspective
    // survives. On a real change, batched drawing goes out under the old mode first. No matrix is
    // rebuilt here: Graphics_SetViewArea picks the new mode up when it next runs.
    if (on != s.mode3D) {
        GraphicsFlush();
        s.mode3D = on;
        s.perspective = on;
        RenderState_SetHidden(on);
    }
    return true;
}

void Graphics_SetPerspective(bool on) {
    // Takes effect at the next Graphics_SetViewArea, and only in 3-D mode.
    Graphics_Matrices.perspective = on;
}

void Graphics_SetDrawDepth(float depth) {
    MatrixLayerState& s = Graphics_Matrices;
    // In 3-D mode a depth of -20000 becomes -16000; outside it the result is 0 whatever was asked
    // for.
    s.drawDepth = !s.mode3D           ? 0.0f
                  : depth < -16000.0f ? -16000.0f
                  : depth > 16000.0f  ? 16000.0f
                                      : depth;
}

// ---- matrix and vector arithmetic ----

void Matrix_Multiply(float out[16], const float a[16], const float b[16]) {
    // `out` must not be `a` or `b`, since elements are stored while later ones still read the
    // inputs. The sum is rounded to float once, at the end.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            long double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<long double>(a[r * 4 + k]) * b[k * 4 + c];
            out[r * 4 + c] = static_cast<float>(sum);
        }
}

// The inverse through the cofactors (the adjugate) over the determinant.
bool Matrix_Invert(float m[16]) {
    // The cofactors are gathered here before m is touched, so a determinant of 0 returns false
    // with m unchanged. For a scaling by (2, 4, 1), inv[0] is 4 and the determinant 8, so m[0]
    // becomes 0.5.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f) return false;
    float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        m[i] = inv[i] * scale;
    return true;
}

void Matrix_Identity(float out[16]) {
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void Vec3_Normalise(float v[3]) {
    // A vector of length 0 turns into NaNs, so callers have to pass one with a length.
    float scale = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
}

void Vec3_Normalised(const float v[3], float out[3]) {
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
    Vec3_Normalise(out);
}

// The x axis is up cross forward, and y is rebuilt from z and x, so `up` need not be perpendicular
// to the line of sight. It must not be parallel to it, though, and eye and target must differ, or
// a zero vector gets normalised. The axes form the columns, and the last row moves the eye to the
// origin.
void Matrix_LookAt(float out[16], const float eye[3], const float target[3], const float up[3]) {
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Vec3_Normalise(z);
    float u[3], x[3], y[3];
    Vec3_Normalised(up, u);
    Cross(u, z, x);
    Vec3_Normalise(x);
    Cross(z, x, y);
    Vec3_Normalise(y);
    // clang-format off
    const float m[16] = {x[0],         y[0],         z[0],         0,
                         x[1],         y[1],         z[1],         0,
                         x[2],         y[2],         z[2],         0,
                         -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
    // clang-format on
    std::memcpy(out, m, sizeof m);
}

// `fov` is the full vertical angle in radians; a quarter turn makes `a` 1. Element 11 copies view
// z into w for the perspective divide. Depth runs from 0 at zNear to 1 at zFar, so the two must
// differ.
void Matrix_PerspectiveFov(float out[16], float fov, float aspect, float zNear, float zFar) {
    std::memset(out, 0, sizeof(float) * 16);
    float a = 1.0f / std::tan(fov / 2);
    out[0] = a / aspect;
    out[5] = a;
    out[10] = zFar / (zFar - zNear);
    out[11] = 1.0f;
    out[14] = -zNear * zFar / (zFar - zNear);
}

// Width and height are measured on the near plane, hence the factor zNear. Depth maps as in
// Matrix_PerspectiveFov.
void Matrix_Perspective(float out[16], float width, float height, float zNear, float zFar) {
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = 2 * zNear / width;
    out[5] = 2 * zNear / height;
    out[10] = zFar / (zFar - zNear);
    out[11] = 1.0f;
    out[14] = zNear * zFar / (zNear - zFar);
}

// w stays 1, so size does not change with distance. With planes 1 and 32000, z = 1 gives depth 0
// and z = 32000 gives 1. A negative height flips y.
void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar) {
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = 2 / width;
    out[5] = 2 / height;
    out[10] = 1 / (zFar - zNear);
    out[14] = zNear / (zNear - zFar);
    out[15] = 1.0f;
}

// A turn of 90 degrees takes (0, 1, 0) to (0, 0, -1).
void Matrix_RotationX(float out[16], float angle) {
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    Matrix_Identity(out);
    out[5] = c;
    out[6] = -s;
    out[9] = s;
    out[10] = c;
}

// A turn of 90 degrees takes (1, 0, 0) to (0, 0, 1).
void Matrix_RotationY(float out[16], float angle) {
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    Matrix_Identity(out);
    out[0] = c;
    out[2] = s;
    out[8] = -s;
    out[10] = c;
}

// A turn of 90 degrees takes (1, 0, 0) to (0, -1, 0).
void Matrix_RotationZ(float out[16], float angle) {
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    Matrix_Identity(out);
    out[0] = c;
    out[1] = -s;
    out[4] = s;
    out[5] = c;
}

void Matrix_RotationAxis(float out[16], float axis[3], float angle) {
    // This changes the caller's array, which is why AxisRotation passes a local one. The axis must
    // not have length 0.
    Vec3_Normalise(axis);
    float x = axis[0], y = axis[1], z = axis[2];
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad), t = 1 - c;
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = c + t * x * x;
    out[1] = t * x * y + s * z;
    out[2] = t * x * z - s * y;
    out[4] = t * x * y - s * z;
    out[5] = c + t * y * y;
    out[6] = t * y * z + s * x;
    out[8] = t * x * z + s * y;
    out[9] = t * y * z - s * x;
    out[10] = c + t * z * z;
    out[15] = 1.0f;
}

void Matrix_TransformVertex(float* x, float* y, float* z) {
    const float* m = World();
    // The inputs are copied first because the y and z results still need the old x. There is no
    // divide by w, so the world matrix is taken to be affine.
    float px = *x, py = *y, pz = *z;
    *x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    *y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    *z = px * m[2] + py * m[6] + pz * m[10] + m[14];
}

// ---- projection cores ----

void Graphics_SetProjection(float xFrom, float yFrom, float zFrom, float xTo, float yTo, float zTo,
                            float xUp, float yUp, float zUp) {
    const float eye[3] = {xFrom, yFrom, zFrom}, target[3] = {xTo, yTo, zTo},
                up[3] = {xUp, yUp, zUp};
    float view[16];
    Matrix_LookAt(view, eye, target, up);
    // Only the view changes; the projection and its remembered planes stay.
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_InvalidateCullRect();
}

void Graphics_SetProjectionExt(float xFrom, float yFrom, float zFrom, float xTo, float yTo,
                               float zTo, float xUp, float yUp, float zUp, float angle,
                               float aspect, float zNear, float zFar) {
    const float eye[3] = {xFrom, yFrom, zFrom}, target[3] = {xTo, yTo, zTo},
                up[3] = {xUp, yUp, zUp};
    float view[16], projection[16];
    Matrix_LookAt(view, eye, target, up);
    Graphics_SetMatrix(kMatrixView, view);
    RememberProjection(zNear, zFar, false);
    float fov = static_cast<float>(angle * 0.01745329238474369);
    Matrix_PerspectiveFov(projection, fov, aspect, zNear, zFar);
    // Set before the projection, so the change hook already finds the matching flag.
    Graphics_Matrices.twoDProjection = false;
    Graphics_SetMatrix(kMatrixProjection, projection);
    Graphics_InvalidateCullRect();
}

void Graphics_SetProjectionOrtho(float x, float y, float width, float height, float angle) {
    float a = -angle * 3.1415927f / 180;
    float view[16], projection[16];
    LookAtCentre(view, x + width / 2, y + height / 2, -16000.0f, a);
    Graphics_SetMatrix(kMatrixView, view);
    RememberProjection(1.0f, 32000.0f, true);
    // The height is negated in both modes, unlike in Graphics_SetViewArea, so y grows downwards in
    // 3-D mode too.
    Matrix_BuildOrtho(projection, width, -height, 1.0f, 32000.0f);
    Graphics_Matrices.twoDProjection = true;
    Graphics_SetMatrix(kMatrixProjection, projection);
    Graphics_InvalidateCullRect();
}

void Graphics_SetProjectionPerspective(float x, float y, float width, float height, float angle) {
    float a = -angle * kDegToRad;
    float view[16], projection[16];
    // Same geometry as the perspective case of Graphics_SetViewArea, but used in either mode and
    // without changing the stored view area or screen bounds.
    LookAtCentre(view, x + width / 2, y + height / 2, -width, a);
    Graphics_SetMatrix(kMatrixView, view);
    RememberProjection(1.0f, 32000.0f, false);
    Matrix_Perspective(projection, 1.0f, height / width, 1.0f, 32000.0f);
    Graphics_Matrices.twoDProjection = false;
    Graphics_SetMatrix(kMatrixProjection, projection);
    Graphics_InvalidateCullRect();
}

// ---- world transforms ----

void WorldMatrix_SetIdentity() {
    float m[16];
    Matrix_Identity(m);
    SetWorld(m);
}

void WorldMatrix_SetTranslation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    SetWorld(m);
}

void WorldMatrix_SetScaling(float x, float y, float z) {
    float m[16];
    Scaling(m, x, y, z);
    SetWorld(m);
}

void WorldMatrix_SetRotationX(float angle) {
    float m[16];
    Matrix_RotationX(m, angle);
    SetWorld(m);
}

void WorldMatrix_SetRotationY(float angle) {
    float m[16];
    Matrix_RotationY(m, angle);
    SetWorld(m);
}

void WorldMatrix_SetRotationZ(float angle) {
    float m[16];
    Matrix_RotationZ(m, angle);
    SetWorld(m);
}

void WorldMatrix_SetRotationAxis(float x, float y, float z, float angle) {
    float m[16];
    AxisRotation(m, x, y, z, angle);
    SetWorld(m);
}

void WorldMatrix_AddTranslation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    AddWorld(m);
}

void WorldMatrix_AddScaling(float x, float y, float z) {
    float m[16];
    Scaling(m, x, y, z);
    AddWorld(m);
}

void WorldMatrix_AddRotationX(float angle) {
    float m[16];
    Matrix_RotationX(m, angle);
    AddWorld(m);
}

void WorldMatrix_AddRotationY(float angle) {
    float m[16];
    Matrix_RotationY(m, angle);
    AddWorld(m);
}

void WorldMatrix_AddRotationZ(float angle) {
    float m[16];
    Matrix_RotationZ(m, angle);
    AddWorld(m);
}

void WorldMatrix_AddRotationAxis(float x, float y, float z, float angle) {
    float m[16];
    AxisRotation(m, x, y, z, angle);
    AddWorld(m);
}

// ---- world-matrix stack ----

bool WorldStack_Push() {
    MatrixLayerState& s = Graphics_Matrices;
    // worldStackTop is the index of the newest entry, or -1 when empty, so kWorldStackSize - 1
    // means full. Nothing is saved then, and a matching pop would take an older entry.
    if (s.worldStackTop >= kWorldStackSize - 1) return false;
    ++s.worldStackTop;
    std::memcpy(s.worldStack[s.worldStackTop], World(), sizeof(float) * 16);
    return true;
}

// Restores the newest entry but keeps it, so one push can serve several restores. An empty stack
// leaves the world matrix alone.
bool WorldStack_Top() {
    MatrixLayerState& s = Graphics_Matrices;
    if (s.worldStackTop < 0) return false;
    float m[16];
    std::memcpy(m, s.worldStack[s.worldStackTop], sizeof m);
    SetWorld(m);
    return true;
}

bool WorldStack_Pop() {
    if (!WorldStack_Top()) return false;
    --Graphics_Matrices.worldStackTop;
    return true;
}

// Drops the newest entry without restoring it, for when the current world matrix should stay.
bool WorldStack_Discard() {
    if (Graphics_Matrices.worldStackTop < 0) return false;
    --Graphics_Matrices.worldStackTop;
    return true;
}

// Forgets the saved entries; the current world matrix is not changed.
void WorldStack_Clear() {
    Graphics_Matrices.worldStackTop = -1;
}
bool WorldStack_IsEmpty() {
    return Graphics_Matrices.worldStackTop < 0;
}
