// The matrix layer: builders, the half-pixel shift, view areas and their cameras, screen
// bounds and culling rectangles, the 3-D switches and the world-matrix stack.
#include "RenderFixture.h"

#include <cmath>

namespace {

class MatrixTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        StartUp();
    }
    // Returns a pointer into the live matrices, not a copy, so a test that compares before and
    // after has to copy the 16 floats first.
    static const float* M(int32_t index) { return Graphics_Matrices.matrices[index]; }
    // The screen pixel (D3D rules, y down) where a room point lands in a w x h viewport.
    static void Project(float x, float y, float z, float w, float h, float* px, float* py) {
        // The point is multiplied as a row vector, so translation sits in elements 12 to 14, and
        // then divided by w. The depth column is left out. Clip y grows upwards and pixel y
        // downwards, hence 1 - cy / cw: clip (-1, 1) is pixel (0, 0).
        const float* m = M(kMatrixWorldViewProj);
        float cx = x * m[0] + y * m[4] + z * m[8] + m[12];
        float cy = x * m[1] + y * m[5] + z * m[9] + m[13];
        float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
        *px = (cx / cw + 1) / 2 * w;
        *py = (1 - cy / cw) / 2 * h;
    }
};

void ExpectMatrix(const float* actual, std::initializer_list<float> expected, float tolerance,
                  const char* what) {
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, tolerance) << what << " m" << i;
        ++i;
    }
}

TEST(MatrixMaths, BuildersFollowRowVectorConventions) {
    float a[16], b[16], out[16];
    Matrix_Identity(a);
    a[12] = 1;
    a[13] = 2;
    a[14] = 3;
    Matrix_Identity(b);
    b[0] = b[5] = b[10] = 2;
    // The left matrix applies first, so the translation (1, 2, 3) is doubled to (2, 4, 6). In the
    // other order it would stay (1, 2, 3).
    Matrix_Multiply(out, a, b); // translate, then scale
    EXPECT_EQ(out[12], 2.0f);
    EXPECT_EQ(out[13], 4.0f);
    EXPECT_EQ(out[14], 6.0f);

    Matrix_RotationZ(out, 90);
    ExpectMatrix(out, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-6f, "rotation z");
    float axis[3] = {0, 0, 5}, around[16];
    Matrix_RotationAxis(around, axis, -90); // the opposite sense of the x, y, z forms
    EXPECT_EQ(axis[2], 1.0f);               // normalised in place
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(around[i], out[i], 1e-6f) << i;
    Matrix_RotationX(out, 90);
    ExpectMatrix(out, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 1e-6f, "rotation x");
    Matrix_RotationY(out, 90);
    ExpectMatrix(out, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}, 1e-6f, "rotation y");

    // The negative height flips y. Depth runs from 0 at the near plane to 1 at the far one: z = 1
    // gives 1/31999 - 1/31999 = 0.
    Matrix_BuildOrtho(out, 640, -480, 1, 32000);
    ExpectMatrix(
        out,
        {2.0f / 640, 0, 0, 0, 0, -2.0f / 480, 0, 0, 0, 0, 1.0f / 31999, 0, 0, 0, -1.0f / 31999, 1},
        1e-9f, "ortho");
    // Width 1 at near distance 1 gives an x scale of 2 * 1 / 1 = 2, and height 0.75 gives 2 /
    // 0.75. The 1 in element 11 copies z into w, so the division by w shrinks distant points.
    Matrix_Perspective(out, 1, 0.75f, 1, 32000);
    ExpectMatrix(
        out,
        {2, 0, 0, 0, 0, 2 / 0.75f, 0, 0, 0, 0, 32000.0f / 31999, 1, 0, 0, -32000.0f / 31999, 0},
        1e-5f, "perspective");
    // Half of the 90-degree angle has cotangent 1, which is the y scale; x is divided by the
    // aspect ratio 2 to give 0.5.
    Matrix_PerspectiveFov(out, 3.14159265f / 2, 2, 1, 101);
    ExpectMatrix(out, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 101.0f / 100, 1, 0, 0, -101.0f / 100, 0},
                 1e-6f, "perspective fov");

    // With the eye at z = -10 looking at the origin the axes stay as they are, and the view moves
    // the world by +10.
    const float eye[3] = {0, 0, -10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Matrix_LookAt(out, eye, target, up);
    ExpectMatrix(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}, 1e-6f, "look-at");
}

TEST(MatrixMaths, InversionRefusesASingularMatrix) {
    // The scales invert to 1/2, 1/4 and 1/8, and the translation to -3/2, -5/4 and -7/8.
    float m[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 3, 5, 7, 1};
    ASSERT_TRUE(Matrix_Invert(m));
    ExpectMatrix(m, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -1.5f, -1.25f, -0.875f, 1},
                 1e-6f, "inverse");
    // Row 1 is twice row 0, so the determinant is 0. Inversion works in place, so a refusal must
    // leave the matrix untouched.
    float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    float copy[16];
    std::memcpy(copy, singular, sizeof copy);
    EXPECT_FALSE(Matrix_Invert(singular));
    EXPECT_EQ(std::memcmp(copy, singular, sizeof copy), 0);
    float v[3] = {3, 0, 4}, n[3];
    Vec3_Normalised(v, n);
    EXPECT_FLOAT_EQ(n[0], 0.6f);
    EXPECT_FLOAT_EQ(n[2], 0.8f);
}

TEST_F(MatrixTest, TheHalfPixelShiftAppliesToTheStoredCopyOnce) {
    float ortho[16];
    Matrix_BuildOrtho(ortho, 640, -480, 1, 32000);
    // Set twice from the same source: a shift written into `ortho` or piled up on the stored
    // matrix would be doubled by the second call. Half a pixel is 1 / 640 in clip units, as 640
    // pixels span 2.
    Graphics_SetMatrix(kMatrixProjection, ortho);
    Graphics_SetMatrix(kMatrixProjection, ortho);
    EXPECT_FLOAT_EQ(M(kMatrixProjection)[12], static_cast<float>(0 - 1.0 / 640));
    EXPECT_FLOAT_EQ(M(kMatrixProjection)[13], static_cast<float>(0 + 1.0 / 480));
    EXPECT_EQ(M(kMatrixProjection)[0], ortho[0]);
    GraphicsDevice.halfPixel = false;
    Graphics_SetMatrix(kMatrixProjection, ortho);
    EXPECT_EQ(M(kMatrixProjection)[12], 0.0f);
    // rfind with position 0 gives 0 when the line starts with this text, so the numbers after it
    // are not compared.
    EXPECT_EQ(LastLine("Transform Projection")
                  .rfind("Transform Projection 0.003125 0 0 0 0 "
                         "-0.00416667",
                         0),
              0u);
}

TEST_F(MatrixTest, SettingAMatrixFlushesKeepsTheProductsAndCallsTheHook) {
    // The hook is a plain function pointer, so its lambda cannot capture a local list; a static
    // one has to be cleared for a repeated run.
    static std::vector<int32_t> changed;
    changed.clear();
    Graphics_MatrixChanged = [](int32_t index) { changed.push_back(index); };
    // Leaves three vertices waiting in a batch. They belong to the old world matrix, so setting a
    // new one has to draw them first.
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3);
    size_t from = Log().size();
    WorldMatrix_SetTranslation(5, 0, 0);
    EXPECT_EQ(CountSince(from, "DrawPrimitive "), 1u);
    EXPECT_EQ(changed, std::vector<int32_t>{kMatrixWorld});
    float product[16];
    Matrix_Multiply(product, M(kMatrixWorld), M(kMatrixView));
    EXPECT_EQ(std::memcmp(product, M(kMatrixWorldView), sizeof product), 0);
    Matrix_Multiply(product, M(kMatrixWorldView), M(kMatrixProjection));
    EXPECT_EQ(std::memcmp(product, M(kMatrixWorldViewProj), sizeof product), 0);
    float x = 1, y = 1, z = 1;
    Matrix_TransformVertex(&x, &y, &z);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 1.0f);
    float out[16];
    Graphics_GetMatrix(kMatrixWorld, out);
    EXPECT_EQ(out[12], 5.0f);

    // World transforms: "add" applies after what is there.
    WorldMatrix_SetTranslation(1, 2, 3);
    WorldMatrix_AddScaling(2, 2, 2);
    EXPECT_EQ(M(kMatrixWorld)[12], 2.0f);
    EXPECT_EQ(M(kMatrixWorld)[14], 6.0f);
    WorldMatrix_SetRotationAxis(0, 0, 1, 90); // the same turn as about z
    EXPECT_NEAR(M(kMatrixWorld)[1], -1.0f, 1e-6f);
    // A second quarter turn on top of the first makes 180 degrees, so element 0 is -1.
    WorldMatrix_AddRotationAxis(0, 0, 2, 90);
    EXPECT_NEAR(M(kMatrixWorld)[0], -1.0f, 1e-6f);
    WorldMatrix_SetRotationZ(90);
    EXPECT_NEAR(M(kMatrixWorld)[1], -1.0f, 1e-6f);

    // Without a device nothing is set.
    GR_D3D_Shutdown();
    // The quarter turn set before the shutdown must survive; an identity would put 0 in element 1.
    WorldMatrix_SetIdentity();
    EXPECT_NEAR(M(kMatrixWorld)[1], -1.0f, 1e-6f);
}

TEST_F(MatrixTest, AViewAreaMapsRoomPointsOntoViewportPixels) {
    GraphicsDevice.halfPixel = false;
    Graphics_SetViewArea(100, 50, 640, 480, 0);
    float px, py;
    Project(110, 60, 0, 640, 480, &px, &py);
    EXPECT_NEAR(px, 10.0f, 1e-3f);
    EXPECT_NEAR(py, 10.0f, 1e-3f);
    EXPECT_TRUE(Graphics_Matrices.projectionOrtho);
    EXPECT_EQ(Graphics_Matrices.projectionNear, 1.0f);
    EXPECT_EQ(Graphics_Matrices.projectionFar, 32000.0f);
    EXPECT_LT(M(kMatrixProjection)[5], 0.0f); // y grows downwards

    GraphicsDevice.halfPixel = true; // half a pixel up and left, for texel centres
    Graphics_SetViewArea(100, 50, 640, 480, 0);
    // The shift of 1 / 640 in clip units is worth 1 / 640 / 2 * 640 = 0.5 pixel, so 10 becomes
    // 9.5.
    Project(110, 60, 0, 640, 480, &px, &py);
    EXPECT_NEAR(px, 9.5f, 1e-3f);
    EXPECT_NEAR(py, 9.5f, 1e-3f);
}

TEST_F(MatrixTest, CamerasOfViewAreasIn3DMode) {
    Graphics_Set3DMode(true);
    EXPECT_TRUE(Graphics_Matrices.perspective);
    Graphics_SetViewArea(0, 0, 640, 480, 0);
    EXPECT_FALSE(Graphics_Matrices.projectionOrtho);
    // The eye stands one view width away, so at depth 0 x is scaled by 2 / 640 and y by 2 / 480,
    // the same size as in an orthographic view of the area.
    EXPECT_EQ(M(kMatrixProjection)[0], 2.0f);
    EXPECT_FLOAT_EQ(M(kMatrixProjection)[5], 2.0f * 640 / 480);
    EXPECT_EQ(M(kMatrixProjection)[11], 1.0f);
    EXPECT_EQ(M(kMatrixView)[14], 640.0f); // the eye at -w
    Graphics_SetPerspective(false);
    Graphics_SetViewArea(0, 0, 640, 480, 0);
    EXPECT_TRUE(Graphics_Matrices.projectionOrtho);
    EXPECT_FLOAT_EQ(M(kMatrixProjection)[5], 2.0f / 480); // positive: y grows upwards
    EXPECT_EQ(M(kMatrixView)[14], 16000.0f);
}

TEST_F(MatrixTest, ProjectionCoresSetTheirMemory) {
    Graphics_SetProjectionOrtho(0, 0, 640, 480, 0);
    EXPECT_TRUE(Graphics_Matrices.twoDProjection);
    EXPECT_TRUE(Graphics_Matrices.projectionOrtho);
    EXPECT_TRUE(Graphics_Matrices.cullStale);
    Graphics_SetProjectionPerspective(0, 0, 640, 480, 0);
    EXPECT_FALSE(Graphics_Matrices.twoDProjection);
    EXPECT_FALSE(Graphics_Matrices.projectionOrtho);
    // The arguments are the eye, target and up vectors, then angle, aspect ratio, near and far
    // distance.
    Graphics_SetProjectionExt(0, 0, -100, 0, 0, 0, 0, 1, 0, 90, 2, 5, 500);
    EXPECT_EQ(Graphics_Matrices.projectionNear, 5.0f);
    EXPECT_EQ(Graphics_Matrices.projectionFar, 500.0f);
    EXPECT_NEAR(M(kMatrixProjection)[0], 0.5f, 1e-5f);
    EXPECT_EQ(M(kMatrixView)[14], 100.0f);
    float before[16];
    std::memcpy(before, M(kMatrixProjection), sizeof before);
    Graphics_SetProjection(0, 0, -50, 0, 0, 0, 0, 1, 0); // the projection stays
    EXPECT_EQ(M(kMatrixView)[14], 50.0f);
    EXPECT_EQ(std::memcmp(before, M(kMatrixProjection), sizeof before), 0);
}

TEST_F(MatrixTest, ScreenBoundsOfViewAreas) {
    // Turned by 90 degrees about its centre (320, 240), a 640 x 480 area spans 320 ± 240 by 240 ±
    // 320, which is 80 to 560 and -80 to 560. At 45 degrees a square of 100 reaches 50 ± 70.7, cut
    // to -20 and 120. Fractional edges are widened: 10.5 and 110.5 become 9 and 111.
    struct Case {
        float x, y, w, h, angle;
        int32_t left, top, right, bottom;
    } cases[] = {
        {0, 0, 640, 480, 0, 0, 0, 640, 480},      {10.5f, 20.5f, 100, 50, 0.0005f, 9, 19, 111, 71},
        {-10, -10, 20, 20, 0, -10, -10, 10, 10},  {0, 0, 640, 480, 90, 80, -80, 560, 560},
        {0, 0, 640, 480, -90, 80, -80, 560, 560}, {0, 0, 100, 100, 45, -20, -20, 120, 120},
    };
    for (const Case& c : cases) {
        Graphics_SetScreenBounds(c.x, c.y, c.w, c.h, c.angle);
        const int32_t* b = Graphics_Matrices.screenBounds;
        EXPECT_EQ(b[0], c.left) << c.angle;
        EXPECT_EQ(b[1], c.top) << c.angle;
        EXPECT_EQ(b[2], c.right) << c.angle;
        EXPECT_EQ(b[3], c.bottom) << c.angle;
    }
    Graphics_SetViewArea(0, 0, 640, 480, 90);
    EXPECT_EQ(Graphics_Matrices.viewArea[4], 90.0f);
    EXPECT_EQ(Graphics_Matrices.screenBounds[0], 80);
}

TEST_F(MatrixTest, TheCullingRectangleIsTheBoundsInWorldSpace) {
    Graphics_SetViewArea(0, 0, 640, 480, 0);
    WorldMatrix_SetScaling(2, 1, 1);
    // The bounds are taken back through the inverse world matrix: with x scaled by 2, screen 0 to
    // 640 is world 0 to 320.
    Graphics_UpdateCullRect();
    const int32_t* r = Graphics_Matrices.cullRect;
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 320);
    EXPECT_EQ(r[3], 480);
    EXPECT_FALSE(Graphics_Matrices.cullStale);
    // A new world matrix marks the rectangle stale until the next update. The offset is then
    // subtracted: 0 - 100 = -100 and 640 - 100 = 540.
    WorldMatrix_SetTranslation(100, -50, 0);
    EXPECT_TRUE(Graphics_Matrices.cullStale);
    Graphics_UpdateCullRect();
    EXPECT_EQ(r[0], -100);
    EXPECT_EQ(r[1], 50);
    EXPECT_EQ(r[2], 540);
    EXPECT_EQ(r[3], 530);
    // A zero scale has no inverse, so the bounds go through the matrix itself: x collapses to 0
    // while y keeps 480.
    WorldMatrix_SetScaling(0, 1, 1); // singular: used as it is
    Graphics_UpdateCullRect();
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 480);
}

TEST_F(MatrixTest, ThreeDModeDrawDepthAndViewport) {
    Graphics_SetDrawDepth(20000);
    EXPECT_EQ(Graphics_Matrices.drawDepth, 0.0f);
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3);
    size_t from = Log().size();
    EXPECT_TRUE(Graphics_Set3DMode(true));
    EXPECT_EQ(CountSince(from, "DrawPrimitive "), 1u); // the batch went out first
    // In 3-D mode the depth is taken but clamped to 16000 either way; outside it, as above, it
    // stays 0.
    Graphics_SetDrawDepth(20000);
    EXPECT_EQ(Graphics_Matrices.drawDepth, 16000.0f);
    Graphics_SetDrawDepth(-20000);
    EXPECT_EQ(Graphics_Matrices.drawDepth, -16000.0f);
    Graphics_SetDrawDepth(12.5f);
    Graphics_Set3DMode(false);
    EXPECT_EQ(Graphics_Matrices.drawDepth, 12.5f); // leaving 3-D mode keeps it
    EXPECT_FALSE(Graphics_Matrices.perspective);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 0u);

    Graphics_SetViewport(10, 20, 30, 40);
    EXPECT_EQ(Log().back(), "Viewport 10 20 30 40 0 1");
    EXPECT_EQ(Graphics_Matrices.viewport[2], 30);
}

TEST_F(MatrixTest, TheWorldStackHolds51Matrices) {
    EXPECT_TRUE(WorldStack_IsEmpty());
    EXPECT_FALSE(WorldStack_Pop());
    EXPECT_FALSE(WorldStack_Top());
    EXPECT_FALSE(WorldStack_Discard());
    // The translation carries the number of the push, so a value read back names its entry.
    for (int i = 0; i < 51; ++i) {
        WorldMatrix_SetTranslation(static_cast<float>(i), 0, 0);
        EXPECT_TRUE(WorldStack_Push()) << i;
    }
    EXPECT_FALSE(WorldStack_Push());
    // The identity wipes the world matrix, so the 50 read below must come from the stack.
    // WorldStack_Top leaves the entry there, and the discard then drops it, so the pop gives 49.
    WorldMatrix_SetIdentity();
    EXPECT_TRUE(WorldStack_Top());
    EXPECT_EQ(M(kMatrixWorld)[12], 50.0f);
    EXPECT_TRUE(WorldStack_Discard());
    WorldMatrix_SetIdentity();
    EXPECT_TRUE(WorldStack_Pop());
    EXPECT_EQ(M(kMatrixWorld)[12], 49.0f);
    EXPECT_TRUE(Graphics_Matrices.cullStale);
    // This is the index of the top entry: 51 pushed and two removed leave 49, at 0 to 48.
    EXPECT_EQ(Graphics_Matrices.worldStackTop, 48);
    WorldStack_Clear();
    EXPECT_TRUE(WorldStack_IsEmpty());
    EXPECT_FALSE(WorldStack_Pop());
    EXPECT_EQ(M(kMatrixWorld)[12], 49.0f); // a refused pop leaves the world matrix
}

} // namespace
