// The render-state cache on the recording device: what reaches the device, when, and as
// which value; the cores of the blend, fog, interpolation and repeat built-ins.
#include "RenderFixture.h"

#include "Graphics_API/Window_Operations.h"

namespace {

// Follows a value from request to device. The setters record what is wanted and mark it pending if
// it differs from what was sent, and a flush sends the pending entries and clears the marks.
// RenderState_Get shows the request, sentRender what has gone out, and the log the translated
// value. Tests note the log's size, act, and look at the lines added since. SetUp ends with a
// flush, so each test begins with nothing pending.
class RenderStateTest : public RenderTest {
  protected:
    // The base SetUp resets the cache before StartUp fills it with the defaults, so nothing from
    // an earlier test remains. The flush comes last because the fog range would otherwise still be
    // pending and add lines to the first flush a test counts.
    void SetUp() override {
        RenderTest::SetUp();
        StartUp();
        // The start-up view area's projection leaves the fog range pending.
        EXPECT_EQ(FloatOf(RenderState_Get(kRSFogStart)), static_cast<float>(-1.0 / 31999.0));
        // States hold 32-bit words, so the fog range is stored as the bits of a float. Under the
        // scaling (x - 1) / 31999, a start of 0 becomes -1 / 31999 and an end of 1 becomes 0.
        EXPECT_EQ(FloatOf(RenderState_Get(kRSFogEnd)), 0.0f);
        GraphicsFlush();
    }
};

TEST_F(RenderStateTest, StartUpLeavesTheDefaultsRequestedAndSent) {
    struct Case {
        int32_t number;
        uint32_t value;
    } cases[] = {{1, 0},           {2, 3},
                 {3, 2},           {4, 1},
                 {5, 0},           {6, 5},
                 {7, 6},           {8, 0},
                 {9, 4},           {10, 0},
                 {11, 5},          {12, 1},
                 {13, 0},          {15, 0},
                 {16, 1},          {20, 0},
                 {21, 0},          {23, 3},
                 {24, 15},         {25, 0},
                 {26, 1},          {27, 1},
                 {28, 1},          {29, 8},
                 {30, 0},          {31, 0xFFFFFFFFu},
                 {32, 0xFFFFFFFFu}};
    // Request and sent value have to agree, since SetUp has flushed. The table leaves out 0, 14,
    // 19 and 22, which have no device state, and also 17 and 18.
    for (const Case& c : cases) {
        EXPECT_EQ(RenderState_Get(c.number), c.value) << c.number;
        EXPECT_EQ(RenderState_Cache.sentRender[c.number], c.value) << c.number;
    }
    EXPECT_EQ(RenderState_Cache.combined, 0u);
    // States run from 0 to 32, sampler stages from 0 to 7 and kinds from 0 to 3. A number just
    // outside each range reads as 0.
    EXPECT_EQ(RenderState_Get(33), 0u);
    EXPECT_EQ(RenderState_Get(-1), 0u);
    EXPECT_EQ(RenderState_GetSampler(8, 0), 0u);
    EXPECT_EQ(RenderState_GetSampler(0, 4), 0u);
    // Interpolation follows header flag 0x8 (off here); repeat is off: point and clamp.
    EXPECT_EQ(RenderState_GetSampler(3, kSamplerMinFilter), 1u);
    EXPECT_EQ(RenderState_GetSampler(7, kSamplerAddressV), 1u);
    EXPECT_FALSE(Texture_GetInterpolation());
    EXPECT_FALSE(Texture_GetRepeat());
    EXPECT_EQ(LastLine("TextureBlending"), "TextureBlending 0 1");
}

TEST_F(RenderStateTest, ForcingAllSendsEveryStateThatReachesTheDevice) {
    size_t from = Log().size();
    RenderState_ForceAll();
    // 33 numbers of which 0, 14, 19 and 22 have no device state; 8 stages x 4 kinds.
    EXPECT_EQ(CountSince(from, "RenderState "), 29u);
    EXPECT_EQ(CountSince(from, "SamplerState "), 32u);
    EXPECT_EQ(RenderState_Cache.renderPending, 0u);
    EXPECT_EQ(RenderState_Cache.samplerPending, 0u);
    EXPECT_EQ(RenderState_Cache.combined, 0u);
    from = Log().size();
    // Forcing ignores whether a value has changed, but it also clears the pending marks, so the
    // flush after it finds nothing to send.
    RenderState_Flush();
    EXPECT_EQ(Since(from).size(), 0u);
}

TEST_F(RenderStateTest, ARequestBackToTheSentValueCostsNothing) {
    // The device has 5, so 2 sets the bit whose position is the state's number, and combined
    // becomes nonzero. Asking for 5 again clears the bit without a call to the device.
    RenderState_Set(kRSSrcBlend, 2);
    EXPECT_NE(RenderState_Cache.renderPending & (1u << kRSSrcBlend), 0u);
    EXPECT_NE(RenderState_Cache.combined, 0u);
    RenderState_Set(kRSSrcBlend, 5); // what the device has
    EXPECT_EQ(RenderState_Cache.renderPending, 0u);
    EXPECT_EQ(RenderState_Cache.combined, 0u);
    size_t from = Log().size();
    GraphicsFlush();
    EXPECT_EQ(CountSince(from, "RenderState "), 0u);

    // Samplers keep pending marks of their own but count towards combined as well. Clamp, 1, is
    // what was sent, so going to 0 and back leaves nothing to do.
    RenderState_SetSampler(2, kSamplerAddressU, 0);
    EXPECT_NE(RenderState_Cache.samplerPending, 0u);
    RenderState_SetSampler(2, kSamplerAddressU, 1);
    EXPECT_EQ(RenderState_Cache.combined, 0u);
}

TEST_F(RenderStateTest, RequestedValuesReachTheDeviceAsMapped) {
    // Requests use the cache's own numbering and are translated on the way out. Cull modes go up
    // by one, blend factors 0 and 18 fall back to 1 while 17 passes unchanged, and a write mask of
    // 0x1F loses its fifth bit and arrives as 15.
    struct Case {
        int32_t number;
        uint32_t value;
        const char* line;
    } cases[] = {
        {kRSSrcBlend, 0, "RenderState SrcBlend 1"},
        {kRSSrcBlend, 18, "RenderState SrcBlend 1"},
        {kRSDestBlend, 17, "RenderState DestBlend 17"},
        {kRSCullMode, 1, "RenderState CullMode 2"},
        {kRSCullMode, 2, "RenderState CullMode 3"},
        {kRSCullMode, 0, "RenderState CullMode 1"},
        {kRSColourWriteEnable, 0x1F, "RenderState ColorWriteEnable 15"},
        {kRSFillMode, 1, "RenderState FillMode 1"},
        {kRSFillMode, 7, "RenderState FillMode 3"},
        {kRSShadeMode, 1, "RenderState ShadeMode 1"},
        {kRSShadeMode, 0, "RenderState ShadeMode 2"},
        {kRSZFunc, 0, "RenderState ZFunc 8"},
        {kRSAlphaFunc, 7, "RenderState AlphaFunc 7"},
        {kRSFogTableMode, 2, "RenderState FogTableMode 2"},
        {kRSFogVertexMode, 4, "RenderState FogVertexMode 3"},
        {kRSStencilFail, 9, "RenderState StencilFail 1"},
        {kRSStencilPass, 8, "RenderState StencilPass 8"},
        {kRSStencilRef, 77, "RenderState StencilRef 77"},
    };
    for (const Case& c : cases) {
        // The comparison is made on requested values, so 12345 makes the case's value count as a
        // change even where both translate to the same device value.
        RenderState_Set(c.number, 12345); // a value unlike the case's, sent first
        RenderState_Flush();
        size_t from = Log().size();
        RenderState_Set(c.number, c.value);
        RenderState_Flush();
        // One request must give exactly one line. The test stops otherwise, because the next check
        // reads element 0.
        ASSERT_EQ(Since(from).size(), 1u) << c.line;
        EXPECT_EQ(Since(from)[0], c.line);
    }
    // Slots without a device state are kept but send nothing.
    size_t from = Log().size();
    RenderState_Set(14, 3);
    RenderState_Set(0, 9);
    RenderState_Flush();
    EXPECT_EQ(Since(from).size(), 0u);
    EXPECT_EQ(RenderState_Get(14), 3u);
}

TEST_F(RenderStateTest, StatesAreSentInNumberOrderThenSamplers) {
    // The sampler is requested first and ZWriteEnable before ZEnable, the reverse of the expected
    // log, so the order must come from the cache. Repeat is held as 0 in the cache but reaches the
    // device as address mode 1.
    Texture_SetRepeatExt(1, true);
    RenderState_Set(kRSZWriteEnable, 0);
    RenderState_Set(kRSZEnable, 1);
    size_t from = Log().size();
    RenderState_Flush();
    EXPECT_EQ(Since(from),
              (std::vector<std::string>{"RenderState ZEnable 1", "RenderState ZWriteEnable 0",
                                        "SamplerState 1 AddressU 1", "SamplerState 1 AddressV 1"}));
}

TEST_F(RenderStateTest, BlendModesAndTheOtherSwitches) {
    struct Case {
        int32_t mode;
        uint32_t source, destination;
    } cases[] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {9, 5, 6}};
    // Each pair is the source and destination factor. Mode 9, which comes right after mode 0,
    // reads back the same 5 and 6.
    for (const Case& c : cases) {
        RenderState_SetBlendMode(c.mode);
        EXPECT_EQ(RenderState_Get(kRSSrcBlend), c.source) << c.mode;
        EXPECT_EQ(RenderState_Get(kRSDestBlend), c.destination) << c.mode;
    }
    RenderState_SetBlendModeExt(9, 3);
    EXPECT_EQ(RenderState_Get(kRSSrcBlend), 9u);
    // Red, green, blue and alpha take bits 1, 2, 4 and 8, so red and blue give 1 + 4 = 5.
    RenderState_SetColourWriteEnable(true, false, true, false);
    EXPECT_EQ(RenderState_Get(kRSColourWriteEnable), 5u);
    RenderState_SetCulling(true);
    EXPECT_EQ(RenderState_Get(kRSCullMode), 2u);
    RenderState_SetShading(false);
    EXPECT_EQ(RenderState_Get(kRSShadeMode), 1u);
    RenderState_SetZWrite(false);
    EXPECT_EQ(RenderState_Get(kRSZWriteEnable), 0u);
    RenderState_SetLighting(true);
    EXPECT_EQ(RenderState_Get(kRSLighting), 1u);
    RenderState_SetAlphaTest(true);
    RenderState_SetAlphaTestRef(40);
    EXPECT_TRUE(RenderState_GetAlphaTest());
    EXPECT_EQ(RenderState_GetAlphaTestRef(), 40u);
    Texture_SetInterpolationExt(8, true); // no stage 8: nothing
    // In the cache 0 stands for linear filtering and 1 for point. Stage 2 changes while its
    // neighbour keeps 1; the calls without a stage further down reach stage 7 as well.
    Texture_SetInterpolationExt(2, true);
    EXPECT_EQ(RenderState_GetSampler(2, kSamplerMagFilter), 0u);
    EXPECT_EQ(RenderState_GetSampler(1, kSamplerMagFilter), 1u);
    Texture_SetInterpolation(true);
    Texture_SetRepeat(true);
    EXPECT_TRUE(Texture_GetInterpolation());
    EXPECT_TRUE(Texture_GetRepeat());
    EXPECT_EQ(RenderState_GetSampler(7, kSamplerMinFilter), 0u);
    EXPECT_EQ(RenderState_GetSampler(7, kSamplerAddressU), 0u);
    size_t from = Log().size();
    // This switch isn't held back for a flush: its line is in the log as soon as the call returns.
    Texture_SetBlending(false);
    EXPECT_EQ(Since(from).back(), "TextureBlending 0 0");

    // The alpha-test switch needs a device.
    GR_D3D_Shutdown();
    RenderState_SetAlphaTest(false);
    EXPECT_TRUE(RenderState_GetAlphaTest());
}

TEST_F(RenderStateTest, HiddenSurfaceRemovalOnlyIn3DMode) {
    // The wish is remembered while 3D mode is off and takes effect when the mode is switched on,
    // so the two calls may come in either order. The depth state is 1 when both are on.
    RenderState_SetHidden(true);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 0u);
    Graphics_Set3DMode(true);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 1u);
    RenderState_SetHidden(false);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 0u);
    Graphics_Set3DMode(false);
    RenderState_SetHidden(true);
    Graphics_Set3DMode(true);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 1u);
}

TEST_F(RenderStateTest, FogAfterAnOrthographicViewIsADepthRange) {
    // The colour is given with red in the low byte and stored as 0xAARRGGBB with full alpha, so
    // 0x0000FF becomes 0xFFFF0000. The distances become depths: (100 - 1) / 31999 and (1000 - 1) /
    // 31999.
    RenderState_SetFog(true, 0x0000FF, 100, 1000); // red
    EXPECT_TRUE(Fog_Settings.enabled);
    EXPECT_EQ(RenderState_Get(kRSFogEnable), 1u);
    EXPECT_EQ(RenderState_Get(kRSFogTableMode), 3u);
    EXPECT_EQ(RenderState_Get(kRSFogColour), 0xFFFF0000u);
    // The start-up view area is orthographic with near 1 and far 32000.
    EXPECT_EQ(FloatOf(RenderState_Get(kRSFogStart)), static_cast<float>(99.0 / 31999.0));
    EXPECT_EQ(FloatOf(RenderState_Get(kRSFogEnd)), static_cast<float>(999.0 / 31999.0));
    // Changing the projection works out the fog range again without another RenderState_SetFog.
    // Under perspective the plain distances are used, and going back to orthographic restores the
    // depth fractions, so the original distances must be kept.
    Graphics_SetProjectionPerspective(0, 0, 640, 480, 0);
    EXPECT_EQ(FloatOf(RenderState_Get(kRSFogStart)), 100.0f);
    EXPECT_EQ(FloatOf(RenderState_Get(kRSFogEnd)), 1000.0f);
    Graphics_SetProjectionOrtho(0, 0, 640, 480, 0);
    EXPECT_EQ(FloatOf(RenderState_Get(kRSFogStart)), static_cast<float>(99.0 / 31999.0));
    RenderState_SetFog(false, 0, 100, 1000);
    EXPECT_EQ(RenderState_Get(kRSFogEnable), 0u);
    EXPECT_FALSE(Fog_Settings.enabled);
}

TEST_F(RenderStateTest, FogFollowsTheDevicesFogCaps) {
    gfx::Caps* caps = Graphics_GetDevice()->MutableCaps();
    // Without table fog the kind becomes 2, and the linear mode 3 goes to the vertex fog state
    // together with range fog. With vertex fog gone too the kind is 0, and a request to enable fog
    // leaves it off.
    caps->tableFog = false;
    EXPECT_EQ(Device_GetFogKind(), 2);
    RenderState_SetFog(true, 0xFF0000, 0, 50);
    EXPECT_EQ(RenderState_Get(kRSFogVertexMode), 3u);
    EXPECT_EQ(RenderState_Get(kRSRangeFogEnable), 1u);
    EXPECT_EQ(RenderState_Get(kRSFogTableMode), 1u);
    EXPECT_EQ(RenderState_Get(kRSFogColour), 0xFF0000FFu);
    caps->vertexFog = false;
    EXPECT_EQ(Device_GetFogKind(), 0);
    RenderState_SetFog(true, 0xFF0000, 0, 50);
    EXPECT_FALSE(Fog_Settings.enabled);
    EXPECT_EQ(RenderState_Get(kRSFogEnable), 0u);
}

TEST_F(RenderStateTest, SavedStatesComeBackAndGoToTheDebuggerBuffer) {
    RenderState_SetBlendMode(1);
    // Saving copies the requested values, so no flush is needed between save and restore. Both a
    // blend mode and a sampler are changed in between, to show that the two sets come back
    // together.
    RenderState_SaveRequested();
    RenderState_SetBlendMode(3);
    RenderState_SetSampler(4, kSamplerAddressV, 0);
    RenderState_RestoreSaved();
    EXPECT_EQ(RenderState_Get(kRSSrcBlend), 5u);
    EXPECT_EQ(RenderState_Get(kRSDestBlend), 2u);
    EXPECT_EQ(RenderState_GetSampler(4, kSamplerAddressV), 1u);

    RenderState_Set(kRSStencilWriteMask, 0x11223344u);
    uint8_t words[128];
    // The result counts 32-bit words, not bytes: states 1 to 32 fill all 128 bytes. State n starts
    // at (n - 1) * 4, so state 32 is at 124, and state 0 isn't written.
    EXPECT_EQ(RenderState_SaveToBuffer(words), 32);
    EXPECT_EQ(words[0], 0u);           // state 1
    EXPECT_EQ(words[(6 - 1) * 4], 5u); // state 6
    EXPECT_EQ(words[(7 - 1) * 4], 2u); // state 7
    EXPECT_EQ(words[124], 0x44u);      // state 32, little-endian
    EXPECT_EQ(words[127], 0x11u);
}

TEST_F(RenderStateTest, ADeviceResetSendsEverythingAgainWithTheFogColourKept) {
    RenderState_SetFog(true, 0x0000FF, 10, 20);
    RenderState_SetBlendMode(1);
    GraphicsFlush();
    size_t from = Log().size();
    // The flush before this has sent all values, so by the cache's own comparison nothing would be
    // due. The reset has to send everything regardless, since the device no longer holds it.
    ASSERT_TRUE(Graphics_ResetDevice());
    EXPECT_GE(CountSince(from, "RenderState "), 29u);
    EXPECT_GE(CountSince(from, "SamplerState "), 32u);
    // The kept colour is already in device order. Passing it through the red and blue swap of
    // RenderState_SetFog a second time would turn red into blue, 0xFF0000FF.
    EXPECT_EQ(Fog_Settings.colour, 0xFFFF0000u);
    EXPECT_EQ(LastLine("RenderState FogColor"), "RenderState FogColor 0xFFFF0000");
    EXPECT_EQ(LastLine("RenderState SrcBlend"), "RenderState SrcBlend 5");
    EXPECT_EQ(LastLine("RenderState DestBlend"), "RenderState DestBlend 2");
    EXPECT_EQ(RenderState_Cache.combined, 0u);
}

} // namespace
