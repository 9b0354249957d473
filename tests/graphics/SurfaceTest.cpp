// The surface table, the application surface, the surface-target stack and the surface
// built-ins' checks, on the recording device.
#include "SurfaceFixture.h"

#include "Buffer/Buffer_Graphics.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Window_Operations.h"
#include "host/gfx/recording_log.h"

#include <functional>

namespace {

TEST_F(SurfaceTest, IdsAreNeverReused) {
    // The tests compare with this first id, since its value depends on how many surfaces were
    // created before.
    double first = CallReal("surface_create", {16, 16});
    EXPECT_EQ(CallReal("surface_create", {16, 16}), first + 1);
    EXPECT_EQ(CallReal("surface_create", {16, 16}), first + 2);
    CallVoid("surface_free", {first + 1});
    EXPECT_EQ(CallReal("surface_exists", {first + 1}), 0);
    // The gap left by first + 1 is not filled: the next id is first + 3, so an id a game still
    // holds after a free cannot come to mean another surface.
    EXPECT_EQ(CallReal("surface_create", {16, 16}), first + 3);
    EXPECT_EQ(CallReal("surface_exists", {first}), 1);
    EXPECT_EQ(CallReal("surface_get_width", {first + 3}), 16);
    EXPECT_EQ(CallReal("surface_get_width", {first + 1}), -1);
    // The texture is returned as a pointer value whose bits are the texture index, so it goes
    // through intptr_t before it is narrowed.
    RValue texture = CallBuiltin("surface_get_texture", {RValue_Real(first)});
    EXPECT_EQ(texture.Kind(), VALUE_PTR);
    EXPECT_TRUE(Texture_Exists(static_cast<int32_t>(reinterpret_cast<intptr_t>(texture.ptr))));
    EXPECT_TRUE(Buffer_SurfaceExists(static_cast<int32_t>(first)));
}

TEST_F(SurfaceTest, ApplicationSurfaceKeepsItsTrackedSize) {
    EXPECT_EQ(Surface_GetWidth(kNoApplicationSurface), -1);
    int32_t id = Surface_Create(64, 48, -1);
    Surface_ApplicationId = id;
    // For the application surface the size comes from the tracked width and height, not from the
    // texture. SetUp left those at -1, so the 64 x 48 given at creation does not show until a
    // resize.
    EXPECT_EQ(Surface_GetWidth(id), -1); // created before it was named
    ASSERT_TRUE(Surface_Resize(id, 320, 240));
    EXPECT_EQ(Surface_GetWidth(id), 320);
    EXPECT_EQ(Surface_GetHeight(id), 240);
    // The resize records the new size in Window_Surface as well as in the tracked size.
    EXPECT_EQ(Window_Surface.width, 320);
    EXPECT_EQ(Window_Surface.height, 240);

    // surface_resize only asks; the frame code applies it.
    EXPECT_EQ(CallReal("surface_resize", {static_cast<double>(id), 100, 50}), 1);
    EXPECT_TRUE(Surface_ApplicationResizePending);
    EXPECT_EQ(Surface_ApplicationRequestWidth, 100);
    EXPECT_EQ(Surface_GetWidth(id), 320);

    // The built-in leaves the application surface alone; Surface_Free with true as its second
    // argument does free it.
    CallVoid("surface_free", {static_cast<double>(id)});
    EXPECT_TRUE(Surface_Exists(id));
    Surface_Free(id, true);
    EXPECT_FALSE(Surface_Exists(id));
}

TEST_F(SurfaceTest, SizesAndMissingSurfacesAreReported) {
    double id = CallReal("surface_create", {8, 8});
    struct Case {
        const char* name;
        std::initializer_list<double> args;
        double result;
        const char* error;
    };
    // Both dimensions must lie between 1 and 8192, so 0, 8193 and 9000 are refused. A failed
    // resize returns 0 and a failed create -1. The id + 50 was never handed out.
    const Case cases[] = {
        {"surface_resize", {id, 0, 100}, 0, "Invalid surface dimensions"},
        {"surface_resize", {id, 100, 8193}, 0, "Invalid surface dimensions"},
        {"surface_resize", {id + 50, 10, 10}, 0, "Surface does not exist"},
        {"surface_create", {0, 10}, -1, "Invalid surface dimensions"},
        {"surface_create", {10, 9000}, -1, "Invalid surface dimensions"},
        {"surface_create_ext", {1, 2, 3}, -1, "surface_create_ext() not supported"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        EXPECT_EQ(CallReal(c.name, c.args), c.result) << c.name;
        EXPECT_NE(LastError().find(c.error), std::string::npos) << c.name << ": " << LastError();
    }
    // 8192 and 1 are the two ends of the allowed range, and both are accepted.
    EXPECT_EQ(CallReal("surface_resize", {id, 8192, 1}), 1);
    EXPECT_EQ(Surface_GetWidth(static_cast<int32_t>(id)), 8192);

    for (const char* name : {"draw_surface", "draw_surface_part", "surface_getpixel"}) {
        ClearErrors();
        // The same seven arguments go to each of the three names. The missing surface must be
        // reported, and the result stays undefined rather than a number.
        RValue result = CallBuiltin(name, {RValue_Real(id + 50), RValue_Real(0), RValue_Real(0),
                                           RValue_Real(1), RValue_Real(1), RValue_Real(0),
                                           RValue_Real(0)});
        EXPECT_EQ(result.Kind(), VALUE_UNDEFINED) << name;
        EXPECT_NE(LastError().find("Trying to use non-existing surface."), std::string::npos)
            << name;
    }
}

TEST_F(SurfaceTest, EightTargetsNestAndTheNinthIsRefused) {
    std::vector<double> ids;
    // Nine surfaces for eight levels: the last one is there to be refused.
    for (int i = 0; i < 9; ++i)
        ids.push_back(CallReal("surface_create", {16.0 + i, 8}));
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(CallReal("surface_set_target", {ids[i]}), 1) << i;
    EXPECT_TRUE(Surface_DrawingToSurface);
    ClearErrors();
    EXPECT_EQ(CallReal("surface_set_target", {ids[8]}), 0);
    EXPECT_NE(LastError().find("surface stack is full - ensure surface_reset_target() is called "
                               "for each surface_set_target()."),
              std::string::npos)
        << LastError();
    // The refused call changes nothing: the eighth surface is still the target.
    EXPECT_EQ(Surface_CurrentTarget(0), static_cast<int32_t>(ids[7]));
    // Each reset must uncover the surface set just before, so the ids come back in reverse order
    // until no surface is left.
    for (int i = 7; i >= 0; --i) {
        EXPECT_EQ(Surface_CurrentTarget(0), static_cast<int32_t>(ids[i]));
        ASSERT_EQ(CallReal("surface_reset_target"), 1) << i;
    }
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
    EXPECT_FALSE(Surface_DrawingToSurface);
    gfx::Device* device = Graphics_GetDevice();
    // With the stack empty, the device itself must be back on its back buffer, not just the
    // table's record of the target.
    EXPECT_EQ(device->GetRenderTarget(0), device->BackBufferSurface());
    // Nothing left to pop.
    EXPECT_EQ(CallReal("surface_reset_target"), 0);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
}

TEST_F(SurfaceTest, TargetLevelSavesTheViewAreaAsIntegers) {
    int32_t id = Surface_Create(40, 30, -1);
    // Values unlike the surface's 40 x 30, so what the target sets and what the reset puts back
    // can be told apart.
    Graphics_SetViewport(5, 6, 200, 100);
    Graphics_SetViewArea(10.7f, 20.2f, 300.0f, 200.0f, 15.0f);
    ASSERT_TRUE(Surface_SetTarget(id));
    // A reference, not a copy: the checks after the reset read the live state through it.
    const MatrixLayerState& m = Graphics_Matrices;
    EXPECT_EQ(m.viewport[2], 40);
    EXPECT_EQ(m.viewport[3], 30);
    EXPECT_FLOAT_EQ(m.viewArea[0], 0.0f);
    EXPECT_FLOAT_EQ(m.viewArea[2], 40.0f);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(m.viewport[0], 5);
    EXPECT_EQ(m.viewport[2], 200);
    // The saved corner has lost its fraction, 10.7 to 10 and 20.2 to 20, while the angle of 15
    // comes back as it was.
    EXPECT_FLOAT_EQ(m.viewArea[0], 10.0f);
    EXPECT_FLOAT_EQ(m.viewArea[1], 20.0f);
    EXPECT_FLOAT_EQ(m.viewArea[4], 15.0f);
}

// This lives outside the test because the lambda given to Surface_GuiProjection has no captures.
// The test zeroes it before use.
int g_guiCalls = 0;

TEST_F(SurfaceTest, ResetWhileTheGuiIsDrawnRestoresTheGuiProjection) {
    int32_t id = Surface_Create(40, 30, -1);
    Graphics_SetViewArea(10.0f, 20.0f, 300.0f, 200.0f, 0.0f);
    ASSERT_TRUE(Surface_SetTarget(id));
    g_guiCalls = 0;
    // Installed after the target is set, so the one call counted below comes from the reset.
    Surface_GuiProjection = [] { ++g_guiCalls; };
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(g_guiCalls, 1);
    EXPECT_FLOAT_EQ(Graphics_Matrices.viewArea[0], 0.0f); // the room view was not put back
}

TEST_F(SurfaceTest, FreeingTheCurrentTargetPopsOneLevel) {
    int32_t outer = Surface_Create(8, 8, -1), inner = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(outer));
    ASSERT_TRUE(Surface_SetTarget(inner));
    // Freeing the surface on top of the stack takes its level off and makes the outer surface the
    // target again; no separate reset is needed.
    Surface_Free(inner, false);
    EXPECT_EQ(Surface_StackDepth(), 1);
    EXPECT_EQ(Surface_CurrentTarget(0), outer);
    EXPECT_FALSE(Surface_Exists(inner));
    // A surface without a texture cannot become a target.
    EXPECT_FALSE(Surface_SetTarget(inner));
    // One level is left for this reset. The refused target above must not have added another.
    EXPECT_TRUE(Surface_ResetTarget());
}

TEST_F(SurfaceTest, OtherSlotsDoNotTouchTheStack) {
    // The limit is raised in both the device's caps and the count kept by the graphics code, which
    // makes slots 0 to 3 usable and 4 the first one refused.
    Graphics_GetDevice()->MutableCaps()->maxRenderTargets = 4;
    GraphicsDevice.renderTargetCount = 4;
    int32_t id = Surface_Create(8, 8, -1);
    EXPECT_EQ(CallReal("surface_set_target_ext", {1, static_cast<double>(id)}), 1);
    EXPECT_EQ(Surface_CurrentTarget(1), id);
    // A surface in slot 1 takes no level, so surface_reset_target has nothing to pop for it.
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(CallReal("surface_set_target_ext", {4, static_cast<double>(id)}), 0);
    // Freeing a surface bound to another slot clears that slot, both in the surface code's record
    // and on the device.
    Surface_Free(id, false);
    EXPECT_EQ(Surface_CurrentTarget(1), -1);
    EXPECT_EQ(Graphics_GetDevice()->GetRenderTarget(1), 0u);
}

TEST_F(SurfaceTest, DeviceResetFreesEverySurface) {
    int32_t a = Surface_Create(8, 8, -1);
    // The application surface is included, to show that this path frees it too, unlike the
    // surface_free built-in.
    Surface_ApplicationId = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(a));
    ASSERT_NE(Graphics_Hooks.surfacesFreeAll, nullptr);
    // The call goes through the hook table, which SetUp fills by way of Graphics_SurfaceInit.
    // Besides the surfaces, it has to clear the application surface's id and the target stack, or
    // both would name surfaces that are gone.
    Graphics_Hooks.surfacesFreeAll();
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(Surface_ApplicationId, kNoApplicationSurface);
    EXPECT_EQ(Surface_StackDepth(), 0);
    // New ids go on from where they were.
    EXPECT_GT(Surface_Create(8, 8, -1), a);
}

TEST_F(SurfaceTest, DrawCoresScaleAndRotate) {
    int32_t id = Surface_Create(20, 10, -1);
    // Marks the place from which the draws below are read.
    Mark();
    CallVoid("draw_surface_stretched", {static_cast<double>(id), 0, 0, 40, 40});
    std::vector<PrimitiveVertex> quad = Only24(gfx::Primitive::TriangleList);
    ASSERT_EQ(quad.size(), 6u);
    float maxX = 0, maxY = 0;
    // The last two arguments are a size, not a scale: the 20 x 10 surface must reach 40 in both
    // directions, which is twice its width and four times its height.
    for (const PrimitiveVertex& v : quad) {
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(maxX, 40, 1e-3);
    EXPECT_NEAR(maxY, 40, 1e-3);
    // A stretched size of 0 draws nothing.
    CallVoid("draw_surface_stretched", {static_cast<double>(id), 0, 0, 0, 40});
    EXPECT_TRUE(Drawn().empty());
}

// On a recording device that takes the pictures it is offered, as a software rasterizer's
// device does.
// A vertex stage that puts positions through the world-view-projection registers, and two
// fragment stages: the texel times the colour (the built-in stages' draw), and a tinted one.
const char* const kShaderVertex =
    "#version 330 core\nin vec3 in_Position;\nin vec4 in_Colour;\nin vec2 in_TextureCoord;\n"
    "uniform mat4 vt_Matrices[5];\nout vec4 v_colour;\nout vec2 v_uv;\nvoid main() {\n"
    "    gl_Position = vt_Matrices[4] * vec4(in_Position, 1.0);\n    v_colour = in_Colour;\n"
    "    v_uv = in_TextureCoord;\n}\n";
// Together with the vertex stage above, this gives the same result as the built-in stages, and a
// shader made of the two is flagged drawsAsBuiltin.
const char* const kModulateFragment =
    "#version 330 core\nin vec4 v_colour;\nin vec2 v_uv;\nuniform sampler2D vt_BaseTexture;\n"
    "out vec4 colour;\nvoid main() {\n    colour = texture(vt_BaseTexture, v_uv) * v_colour;\n}\n";
// The factor 0.5 is the sole difference from the stage above. It changes the result, so a draw
// with this shader cannot be replaced by a copy.
const char* const kTintFragment =
    "#version 330 core\nin vec4 v_colour;\nin vec2 v_uv;\nuniform sampler2D vt_BaseTexture;\n"
    "out vec4 colour;\nvoid main() {\n    colour = texture(vt_BaseTexture, v_uv) * v_colour * "
    "0.5;\n}\n";

// Adds a device that accepts whole pictures, and helpers to draw under a given pair of shaders and
// to tell whether a draw was handed over or drawn. The tests start from plain states and change
// one thing at a time, so a row that fails names the condition at fault.
class ScaledPictureTest : public SurfaceTest {
  protected:
    void SetUp() override {
        // The switch is on just while the base class starts the device, and off again right after,
        // so it does not carry over to devices started by other tests.
        gfx::Recording_TakeScaledImages(true);
        SurfaceTest::SetUp();
        gfx::Recording_TakeScaledImages(false);
    }
    void TearDown() override {
        // Shaders are freed while the device that compiled them still exists.
        Shader_FreeAll();
        SurfaceTest::TearDown();
    }
    // A compiled shader of the vertex stage above and `fragment`.
    static ShaderRecord* AddShader(int32_t kind, const char* fragment) {
        // Just the two GLSL sources are filled in. The kind is a parameter because the same
        // sources are treated differently under kind 0 and kind 1.
        ShaderEntryFields fields;
        fields.name = "shTest";
        fields.kind = kind;
        fields.sources[kShaderSourceGLSLVertex] = kShaderVertex;
        fields.sources[kShaderSourceGLSLFragment] = fragment;
        ShaderRecord* record = Shader_Add(fields);
        EXPECT_TRUE(Shader_Compile(record));
        return record;
    }
    // Runs `draw` with `current` the current shader and `pending` the pending one (null:
    // none; the current one: no change waits); no shader afterwards.
    static void WithShaders(ShaderRecord* current, ShaderRecord* pending,
                            const std::function<void()>& draw) {
        // A shader becomes current by being set pending and then applied. The second one is set or
        // cleared without an apply, so the draw starts with the change still waiting and has to
        // settle which shader counts.
        Shader_SetPending(current);
        Shader_Apply();
        if (pending != nullptr)
            Shader_SetPending(pending);
        else
            Shader_ClearPending();
        draw();
        // Clearing and applying leaves no shader in force, so the next case starts as the first
        // did.
        Shader_ClearPending();
        Shader_Apply();
    }
    // After case `name`'s draw, begun when the log and the draws had `lines` and `draws`
    // entries: `call` was made once, with the line `handed`, and nothing drawn; or, with
    // `handed` null, the draw was drawn and no such call made.
    void ExpectHandedOver(const char* name, const char* call, size_t lines, size_t draws,
                          const char* handed) {
        // Both counts run from the marks taken by the caller. A draw that was handed over and
        // drawn as well, or one that did neither, fails here.
        const size_t made = CountSince(lines, call);
        const size_t drawn = Graphics_GetDevice()->Draws()->size() - draws;
        if (handed != nullptr) {
            EXPECT_EQ(made, 1u) << name;
            EXPECT_EQ(drawn, 0u) << name;
            // The whole line is compared, so the texture, its size and the closing flags all have
            // to match.
            EXPECT_EQ(LastLine(call), handed) << name;
        } else {
            EXPECT_EQ(made, 0u) << name;
            EXPECT_EQ(drawn, 1u) << name;
        }
    }
};

// A stretched draw of a surface is handed to the device as the window's picture only when it
// copies the surface's pixels, as whole blocks, over every pixel of the 640 x 480 window;
// anything that changes a pixel or leaves one out keeps the draw.
TEST_F(ScaledPictureTest, OnlyAPlainCopyOverTheWindowIsHandedOver) {
    // Half the window in each direction, so that over 640 x 480 each pixel becomes a 2 x 2 block.
    const int32_t image = Surface_Create(320, 240, -1);
    const int32_t other = Surface_Create(320, 240, -1);
    // The expected line carries the device's own texture number, not the surface id; the blend
    // flag is added for each row.
    const std::string shown =
        "ShowScaledImage " +
        std::to_string(Texture_GetNative(Surface_GetTexture(image))->texture) + " 320 240 ";
    // Every state that a row may change is put back before each one. Without that, the additive
    // blending or linear filtering of one row would keep the following draws from being handed
    // over for the wrong reason.
    auto plain = [] {
        RenderState_Set(kRSAlphaBlendEnable, 1);
        RenderState_SetBlendMode(0);
        Texture_SetInterpolation(false);
        RenderState_SetAlphaTest(false);
        RenderState_SetColourWriteEnable(true, true, true, true);
        RenderState_Set(kRSZEnable, 0);
        RenderState_Set(kRSCullMode, 0);
        float identity[16];
        Matrix_Identity(identity);
        Graphics_SetMatrix(kMatrixWorld, identity);
        Graphics_BeginGUI();
    };
    struct Case {
        const char* name;
        // Null selects Graphics_DrawAppSurface. Rows that change no state still carry an empty
        // lambda, because that is what sends them through Surface_DrawStretched.
        std::function<void()> set;
        float x, w, alpha;
        uint32_t colour;
        const char* blended; // "0" or "1" when handed over, null when drawn
    };
    // A quarter turn about the z axis, made from the identity by changing the four elements for x
    // and y.
    float turned[16];
    Matrix_Identity(turned);
    turned[0] = turned[5] = 0;
    turned[1] = 1, turned[4] = -1;
    // The rows that must be drawn differ from the plain copy in one respect each. A width of 320
    // leaves half the window uncovered, and starting at x = 1 leaves out column 0.
    const Case cases[] = {
        {"blending off", [] { RenderState_Set(kRSAlphaBlendEnable, 0); }, 0, 640, 1, 0xFFFFFF,
         "0"},
        {"blending by alpha", [] {}, 0, 640, 1, 0xFFFFFF, "1"},
        // It turns blending off on the device alone, past the states' cache: offered as
        // blended, so only an opaque image is taken.
        {"the automatic pass", nullptr, 0, 640, 1, 0xFFFFFF, "1"},
        {"additive blending", [] { RenderState_SetBlendMode(1); }, 0, 640, 1, 0xFFFFFF, nullptr},
        {"part alpha", [] {}, 0, 640, 0.5f, 0xFFFFFF, nullptr},
        {"tinted", [] {}, 0, 640, 1, 0xFF00FF, nullptr},
        {"linear filtering", [] { Texture_SetInterpolation(true); }, 0, 640, 1, 0xFFFFFF,
         nullptr},
        {"half the window", [] {}, 0, 320, 1, 0xFFFFFF, nullptr},
        {"a pixel to the right", [] {}, 1, 640, 1, 0xFFFFFF, nullptr},
        {"alpha test", [] { RenderState_SetAlphaTest(true); }, 0, 640, 1, 0xFFFFFF, nullptr},
        {"alpha not written",
         [] { RenderState_SetColourWriteEnable(true, true, true, false); }, 0, 640, 1,
         0xFFFFFF, nullptr},
        {"depth test", [] { RenderState_Set(kRSZEnable, 1); }, 0, 640, 1, 0xFFFFFF, nullptr},
        {"culling", [] { RenderState_Set(kRSCullMode, 2); }, 0, 640, 1, 0xFFFFFF, nullptr},
        {"a turned world", [&] { Graphics_SetMatrix(kMatrixWorld, turned); }, 0, 640, 1,
         0xFFFFFF, nullptr},
        {"into a surface", [&] { Surface_PushTarget(0, other); }, 0, 640, 1, 0xFFFFFF, nullptr},
    };
    for (const Case& c : cases) {
        plain();
        // Taken after plain(), so that a draw is counted for the row that made it.
        const size_t lines = Log().size(), draws = Graphics_GetDevice()->Draws()->size();
        if (c.set) {
            c.set();
            Surface_DrawStretched(image, c.x, 0, c.w, 480, c.colour, c.alpha);
        } else {
            Graphics_DrawAppSurface(image, 0, 0, 640, 480, false, true);
        }
        // The stretched draw may wait in the batch. It has to reach the device before the draws
        // are counted, and before the next line takes away the target it was meant for.
        GraphicsFlush();
        // One row pushes a surface as the target; it is popped here so that the next row draws to
        // the window again.
        if (Surface_StackDepth() != 0) Surface_ResetTarget();
        const std::string line = c.blended != nullptr ? shown + c.blended : "";
        ExpectHandedOver(c.name, "ShowScaledImage", lines, draws,
                         c.blended != nullptr ? line.c_str() : nullptr);
    }
}

// A draw of a surface is handed to the device as a copy onto the current target only when it
// lays the surface unscaled, white at full alpha and nearest, over all of a surface target of
// its size that is not the surface itself; the copy says whether it blends and which channels
// it writes.
TEST_F(ScaledPictureTest, OnlyAWholeCopyOntoASurfaceOfItsSizeIsHandedOver) {
    // The same sources under two kinds: the rows below expect kind 1 to be handed over and kind 0
    // to be drawn.
    ShaderRecord* const modulate = AddShader(1, kModulateFragment);
    ShaderRecord* const modulateKindZero = AddShader(0, kModulateFragment);
    ShaderRecord* const tinted = AddShader(1, kTintFragment);
    // The shader rows rest on these two flags, so the test stops here if the sources are not
    // classified as expected.
    ASSERT_TRUE(modulate->native->drawsAsBuiltin);
    ASSERT_FALSE(tinted->native->drawsAsBuiltin);
    const int32_t image = Surface_Create(320, 240, -1);
    const int32_t target = Surface_Create(320, 240, -1);
    const int32_t larger = Surface_Create(640, 480, -1);
    const std::string copied =
        "CopyImageToTarget " +
        std::to_string(Texture_GetNative(Surface_GetTexture(image))->texture) + " 320 240 ";
    struct Case {
        const char* name;
        std::function<void()> draw; // with `target` bound and the plain states set
        const char* handed;         // "blended mask" when handed over, null when drawn
    };
    const auto at = static_cast<double>(image);
    // The inner lambdas capture by value because they run long after drawUnder has returned, when
    // its parameters no longer exist.
    auto drawUnder = [at](ShaderRecord* current, ShaderRecord* pending) {
        return [=] {
            WithShaders(current, pending, [=] { CallVoid("draw_surface", {at, 0, 0}); });
        };
    };
    // The second number is the mask of written channels: 15 for all four, 7 when alpha is left
    // out. In the shader rows the pending shader decides, not the current one: a tinted shader
    // with the plain one pending is handed over, and the reverse is drawn.
    const Case cases[] = {
        {"draw_surface",
         [&] {
             CallVoid("draw_surface", {at, 0, 0});
         },
         "1 15"},
        {"blending off",
         [&] {
             RenderState_Set(kRSAlphaBlendEnable, 0);
             CallVoid("draw_surface", {at, 0, 0});
         },
         "0 15"},
        {"alpha not written",
         [&] {
             RenderState_SetColourWriteEnable(true, true, true, false);
             CallVoid("draw_surface", {at, 0, 0});
         },
         "1 7"},
        {"stretched to its own size",
         [&] {
             CallVoid("draw_surface_stretched", {at, 0, 0, 320, 240});
         },
         "1 15"},
        {"at part alpha",
         [&] {
             // The draw alpha is not among the states the loop resets, so this row puts it back to
             // 1 itself.
             Draw_SetAlpha(0.5f);
             CallVoid("draw_surface", {at, 0, 0});
             Draw_SetAlpha(1);
         },
         nullptr},
        {"a pixel to the right",
         [&] {
             CallVoid("draw_surface", {at, 1, 0});
         },
         nullptr},
        {"stretched to twice its size",
         [&] {
             // The quad covers the whole 320 x 240 target, but at twice the size, so it is no
             // longer a copy pixel for pixel.
             CallVoid("draw_surface_stretched", {at, 0, 0, 640, 480});
         },
         nullptr},
        {"linear filtering",
         [&] {
             Texture_SetInterpolation(true);
             CallVoid("draw_surface", {at, 0, 0});
         },
         nullptr},
        {"additive blending",
         [&] {
             RenderState_SetBlendMode(1);
             CallVoid("draw_surface", {at, 0, 0});
         },
         nullptr},
        {"into a larger surface",
         [&] {
             // The loop has already pushed the usual target; it is taken off before the other one
             // goes on.
             Surface_ResetTarget();
             Surface_PushTarget(0, larger);
             CallVoid("draw_surface", {at, 0, 0});
         },
         nullptr},
        {"into itself",
         [&] {
             Surface_ResetTarget();
             // Here the image would be read and written at the same time, so the draw must not
             // become a copy.
             Surface_PushTarget(0, image);
             CallVoid("draw_surface", {at, 0, 0});
         },
         nullptr},
        {"a shader that draws as the built-in stages", drawUnder(modulate, modulate), "1 15"},
        {"the same shader as kind 0 (matrices not transposed)",
         drawUnder(modulateKindZero, modulateKindZero), nullptr},
        {"a shader that changes the texel", drawUnder(tinted, tinted), nullptr},
        {"that shader pending over the other one", drawUnder(tinted, modulate), "1 15"},
        {"the other one pending over that shader", drawUnder(modulate, tinted), nullptr},
        {"none pending over the other one", drawUnder(tinted, nullptr), "1 15"},
    };
    for (const Case& c : cases) {
        // These states are set again for every row, since the rows leave blending, filtering or
        // the write mask changed.
        RenderState_Set(kRSAlphaBlendEnable, 1);
        RenderState_SetBlendMode(0);
        Texture_SetInterpolation(false);
        RenderState_SetColourWriteEnable(true, true, true, true);
        RenderState_Set(kRSZEnable, 0);
        Surface_PushTarget(0, target);
        const size_t lines = Log().size(), draws = Graphics_GetDevice()->Draws()->size();
        c.draw();
        // The flush comes while the row's target is still bound; the loop below then unwinds the
        // stack, so no level is left for the next row.
        GraphicsFlush();
        const std::string line = c.handed != nullptr ? copied + c.handed : "";
        ExpectHandedOver(c.name, "CopyImageToTarget", lines, draws,
                         c.handed != nullptr ? line.c_str() : nullptr);
        while (Surface_StackDepth() != 0)
            Surface_ResetTarget();
    }
}

} // namespace
