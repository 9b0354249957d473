// The 3-D built-ins: mode and render switches, projections, world transforms and their
// stack, matrices as values with the view-frustum test, the 3-D primitives and solid
// shapes, the lights, the 3-D models and the alpha-blend and flush switches.
#pragma once

#include <cstdint>

// Registers the whole "3D.." group in its order (the lights through InitLightFunctions,
// the models through InitD3DModelFunctions at their places).
void InitD3DFunctions();
// The d3d_model_create ... d3d_model_floor family, in registration order.
void InitD3DModelFunctions();

// Frustum planes of the last frustum_build: left, right, top, bottom, near, far, each
// (a, b, c, d) with (a, b, c) of length 1; zero until the first build.
extern float Frustum_Planes[6][4];
// The planes of view × projection of the current matrices.
void Frustum_FromMatrix();
// 1 when the sphere lies on the inner side of (or touches) every plane, else 0.
bool Frustum_TestSphere(float x, float y, float z, float radius);
// The matrix_build matrix: translation (x, y, z), rotations in degrees, scales.
void Matrix_Build(float out[16], float x, float y, float z, float xrot, float yrot, float zrot,
                  float xs, float ys, float zs);
