// The render modules and the texture modules install their calls into the device's hook
// table before the graphics start: in either order, each keeps its own, and start-up,
// frames and shutdown reach both.
#include "RenderFixture.h"

#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"

namespace {

class StartUpHooksTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Graphics_Hooks = GraphicsModuleHooks{}; // nothing installed yet
    }
    void TearDown() override {
        TextureTable_Shutdown();
        RenderTest::TearDown();
    }
};

TEST_F(StartUpHooksTest, BothModulesInstallEveryHookInEitherOrder) {
    for (bool renderFirst : {true, false}) {
        SCOPED_TRACE(renderFirst ? "render first" : "textures first");
        Graphics_Hooks = GraphicsModuleHooks{};
        if (renderFirst) {
            Graphics_RenderInit();
            Graphics_TextureInit();
        } else {
            Graphics_TextureInit();
            Graphics_RenderInit();
        }
        const GraphicsModuleHooks& h = Graphics_Hooks;
        EXPECT_EQ(h.flush, &GraphicsFlush);
        EXPECT_EQ(h.batchEndFrame, &Batch_EndFrame);
        EXPECT_EQ(h.batchFreeAll, &Batch_FreeAll);
        EXPECT_EQ(h.renderStateReset, &RenderState_Reset);
        EXPECT_EQ(h.restoreDeviceState, &RenderState_RestoreDevice);
        EXPECT_EQ(h.worldMatrixIdentity, &WorldMatrix_SetIdentity);
        EXPECT_NE(h.setViewArea, nullptr);
        EXPECT_EQ(h.manualClear, &Graphics_ManualClear);
        EXPECT_EQ(h.textureTableReset, &TextureTable_Reset);
        EXPECT_NE(h.createWhiteTexture, nullptr);
        EXPECT_EQ(h.freeTexture, &Texture_Free);
        EXPECT_EQ(h.renderTargetsReset, &RenderTarget_Reset);
        EXPECT_EQ(h.renderTargetsUnwind, &RenderTarget_Unwind);
    }
}

TEST_F(StartUpHooksTest, StartUpFramesAndShutdownReachBothModules) {
    Graphics_TextureInit();
    Graphics_RenderInit();
    StartUp();
    // Start-up: the view area of the whole back buffer and the white texture.
    const int32_t* bounds = Graphics_Matrices.screenBounds;
    EXPECT_EQ(bounds[2] - bounds[0], 640);
    EXPECT_EQ(bounds[3] - bounds[1], 480);
    int32_t white = GraphicsDevice.whiteTexture;
    ASSERT_TRUE(Texture_Exists(white));
    EXPECT_NE(Texture_GetNative(white)->texture, 0u);

    // A frame: a target left on at its end goes back to the back buffer; the batch drawn
    // into it is drawn before the target changes.
    TextureRecord* target = TextureRecord_Create(32, 32, 0, true, kTextureFormatARGB);
    ASSERT_NE(target, nullptr);
    Start_Frame();
    ASSERT_TRUE(RenderTarget_Push());
    ASSERT_TRUE(Texture_SetRenderTarget(target, 0));
    Texture_Draw(white, 0, 0);
    size_t from = Log().size();
    End_Frame(true);
    std::vector<std::string> lines = Since(from);
    auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
        return -1L;
    };
    ASSERT_NE(at("DrawPrimitive"), -1);
    ASSERT_NE(at("SetRenderTarget 0 1"), -1);
    EXPECT_LT(at("DrawPrimitive"), at("SetRenderTarget 0 1"));
    EXPECT_EQ(RenderTarget_Current(0), nullptr);
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_EQ(Graphics_GetDevice()->GetRenderTarget(0), Graphics_GetDevice()->BackBufferSurface());
    TextureRecord_Free(target);

    // Shutdown frees the white texture and the batch buffers.
    GR_D3D_Shutdown();
    EXPECT_EQ(GraphicsDevice.whiteTexture, -1);
    EXPECT_FALSE(Texture_Exists(white));
    EXPECT_EQ(Batch.first, nullptr);
}

} // namespace
