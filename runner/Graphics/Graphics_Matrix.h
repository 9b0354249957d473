// The matrix layer: the view, projection and world transforms with their products, the
// matrix builders, the view area (the camera of a view, a surface or the screen), the
// viewport, the screen bounds and the culling rectangle that sprite drawing tests, the
// 3-D switches, the 2-D drawing depth and the world-matrix stack. Main thread only.
//
// Matrices are 16 floats m0..m15, row-major; points are row vectors (p' = p × M), so the
// translation sits in m12, m13, m14. Angles are degrees.
#pragma once

#include <cstdint>

enum : int32_t {
    kMatrixView = 0,
    kMatrixProjection = 1,
    kMatrixWorld = 2,
    kMatrixWorldView = 3,     // world × view
    kMatrixWorldViewProj = 4, // world × view × projection
};

constexpr int32_t kWorldStackSize = 51;

// Pi rounded to single precision: rotations by an angle in degrees use it.
constexpr float kPiSingle = 3.1415927f;

struct MatrixLayerState {
    float matrices[5][16] = {};
    int32_t viewport[4] = {-1, -1, -1, -1}; // x, y, width, height given to the device
    float viewArea[5] = {};                 // x, y, width, height, angle
    int32_t screenBounds[4] = {};           // left, top, right, bottom (room pixels)
    int32_t cullRect[4] = {};               // the bounds in the world matrix's space
    bool cullStale = false;
    bool mode3D = false;                               // d3d_start / d3d_end
    bool perspective = true;                           // perspective camera for views in 3-D mode
    bool hidden = true;                                // hidden-surface removal in 3-D mode
    float drawDepth = 0.0f;                            // z of every 2-D vertex
    float projectionNear = 1.0f, projectionFar = 1.0f; // of the last projection
    bool projectionOrtho = false;
    bool twoDProjection = false; // the last camera was a 2-D orthographic one
    float worldStack[kWorldStackSize][16];
    int32_t worldStackTop = -1; // -1: empty
};
extern MatrixLayerState Graphics_Matrices;

// Called after a matrix reached the device (0 view, 1 projection, 2 world), for the
// lights and a current shader's matrix uniforms; installed by the shader module.
extern void (*Graphics_MatrixChanged)(int32_t index);

void Graphics_GetMatrix(int32_t index, float out[16]);
// Sets matrix 0, 1 or 2 (flushing first); nothing without a device.
void Graphics_SetMatrix(int32_t index, const float m[16]);
void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void Graphics_SetViewArea(float x, float y, float width, float height, float angle);
void Graphics_SetScreenBounds(float x, float y, float width, float height, float angle);
void Graphics_InvalidateCullRect();
// Recomputes the culling rectangle when it is stale.
void Graphics_UpdateCullRect();
bool Graphics_Set3DMode(bool on);
void Graphics_SetPerspective(bool on);
void Graphics_SetDrawDepth(float depth);

// out := a × b (out may not alias a or b).
void Matrix_Multiply(float out[16], const float a[16], const float b[16]);
// Inverts in place; false (matrix unchanged) when the determinant is exactly 0.
bool Matrix_Invert(float m[16]);
void Matrix_Identity(float out[16]);
void Matrix_LookAt(float out[16], const float eye[3], const float target[3], const float up[3]);
void Matrix_PerspectiveFov(float out[16], float fov, float aspect, float zNear, float zFar);
void Matrix_Perspective(float out[16], float width, float height, float zNear, float zFar);
void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar);
void Matrix_RotationX(float out[16], float angle);
void Matrix_RotationY(float out[16], float angle);
void Matrix_RotationZ(float out[16], float angle);
// Normalises `axis` in place first.
void Matrix_RotationAxis(float out[16], float axis[3], float angle);
void Vec3_Normalise(float v[3]);
void Vec3_Normalised(const float v[3], float out[3]);
// The point times the world matrix.
void Matrix_TransformVertex(float* x, float* y, float* z);

// Cores of the d3d_set_projection* built-ins.
void Graphics_SetProjection(float xFrom, float yFrom, float zFrom, float xTo, float yTo, float zTo,
                            float xUp, float yUp, float zUp);
void Graphics_SetProjectionExt(float xFrom, float yFrom, float zFrom, float xTo, float yTo,
                               float zTo, float xUp, float yUp, float zUp, float angle,
                               float aspect, float zNear, float zFar);
void Graphics_SetProjectionOrtho(float x, float y, float width, float height, float angle);
void Graphics_SetProjectionPerspective(float x, float y, float width, float height, float angle);

// World transforms: Set replaces the world matrix, Add multiplies it on the right.
void WorldMatrix_SetIdentity();
void WorldMatrix_SetTranslation(float x, float y, float z);
void WorldMatrix_SetScaling(float x, float y, float z);
void WorldMatrix_SetRotationX(float angle);
void WorldMatrix_SetRotationY(float angle);
void WorldMatrix_SetRotationZ(float angle);
void WorldMatrix_SetRotationAxis(float x, float y, float z, float angle);
void WorldMatrix_AddTranslation(float x, float y, float z);
void WorldMatrix_AddScaling(float x, float y, float z);
void WorldMatrix_AddRotationX(float angle);
void WorldMatrix_AddRotationY(float angle);
void WorldMatrix_AddRotationZ(float angle);
void WorldMatrix_AddRotationAxis(float x, float y, float z, float angle);

bool WorldStack_Push();
bool WorldStack_Pop();
bool WorldStack_Top();
bool WorldStack_Discard();
void WorldStack_Clear();
bool WorldStack_IsEmpty();
