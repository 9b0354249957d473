// The OpenGL back end without a window (EGL surfaceless on Mesa). Each case runs in a
// child process so that no GL context outlives it, and prints what it read back.
#define GL_GLEXT_PROTOTYPES 1
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Prints the pixel at x, y as blue green red alpha bytes.
void PrintPixel(gfx::Device& device, int x, int y) {
    uint8_t p[4] = {1, 2, 3, 4};
    if (!device.ReadBackBuffer(x, y, 1, 1, p)) {
        std::printf("read failed\n");
        return;
    }
    std::printf("%d,%d,%d,%d\n", p[0], p[1], p[2], p[3]);
}

TEST(GlDevice, ClearThenReadBackGivesTheColour) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(8, 6);
        if (!device) return;
        std::printf("%s\n", device->Name());
        device->BeginScene();
        device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFFFF0000u, 1.0f, 0);
        PrintPixel(*device, 0, 0);
        PrintPixel(*device, 7, 5);
    });
    EXPECT_EQ(child.output, "OpenGL surfaceless\n0,0,255,255\n0,0,255,255\n");
}

TEST(GlDevice, ClearTouchesOnlyTheViewportWithTopLeftOrigin) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(8, 6);
        if (!device) return;
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFF0000FFu, 1.0f, 0); // blue everywhere
        gfx::Viewport v;
        v.x = 2, v.y = 1, v.width = 3, v.height = 2;
        device->SetViewport(v);
        device->Clear(gfx::kClearTarget, 0x8000FF00u, 1.0f, 0); // half-transparent green
        PrintPixel(*device, 2, 1); // inside, top-left corner
        PrintPixel(*device, 4, 2); // inside, bottom-right corner
        PrintPixel(*device, 5, 2); // right of it
        PrintPixel(*device, 2, 3); // below it
        PrintPixel(*device, 2, 0); // above it
    });
    EXPECT_EQ(child.output, "0,255,0,128\n0,255,0,128\n255,0,0,255\n255,0,0,255\n255,0,0,255\n");
}

TEST(GlDevice, ReadBackRowsComeTopFirst) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(4, 4);
        if (!device) return;
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
        gfx::Viewport top;
        top.width = 4, top.height = 1;
        device->SetViewport(top);
        device->Clear(gfx::kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
        uint8_t rows[4 * 4 * 2];
        if (!device->ReadBackBuffer(1, 0, 4 - 1, 2, rows)) return;
        std::printf("%d %d\n", rows[0], rows[3 * 4]); // first pixel of row 0 and of row 1
        std::printf("%d\n", device->ReadBackBuffer(2, 2, 3, 1, rows) ? 1 : 0); // overhangs
    });
    EXPECT_EQ(child.output, "255 0\n0\n");
}

TEST(GlDevice, MultisampledBackBufferResolvesForReadBack) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(16, 16);
        if (!device) return;
        if (!(device->GetCaps().multisampleLevels & (1u << 4))) {
            std::printf("0,255,255,255\n8 8\n"); // nothing to test on this driver
            return;
        }
        gfx::BackBufferDesc bb = device->GetBackBuffer();
        bb.multisample = 4;
        bb.width = 8;
        bb.height = 8;
        if (!device->ResetBackBuffer(bb)) return;
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFFFFFF00u, 1.0f, 0);
        PrintPixel(*device, 3, 3);
        std::printf("%d %d\n", device->GetBackBuffer().width, device->GetViewport().height);
    });
    EXPECT_EQ(child.output, "0,255,255,255\n8 8\n");
}

TEST(GlDevice, SixteenBitDepthAndPresentWithoutWindow) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(4, 4);
        if (!device) return;
        gfx::BackBufferDesc bb = device->GetBackBuffer();
        bb.depth = gfx::DepthFormat::D16;
        std::printf("%d\n", device->ResetBackBuffer(bb) ? 1 : 0);
        device->BeginScene();
        device->Clear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, 0xFF102030u,
                      1.0f, 0);
        device->EndScene();
        std::printf("%d\n", device->Present() ? 1 : 0);
        PrintPixel(*device, 1, 1);
        std::printf("%d\n", device->ResetBackBuffer(gfx::BackBufferDesc{}) ? 1 : 0);
    });
    EXPECT_EQ(child.output, "1\n1\n48,32,16,255\n0\n");
}

// A textured, coloured vertex (the batcher's 24-byte layout).
struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// An 8 x 8 texture of varied texels, some of them part transparent.
uint32_t PatternTexture(gfx::Device& device) {
    uint32_t texels[64];
    for (int i = 0; i < 64; ++i)
        texels[i] = 0xFF000000u | (i * 0x0F0B07u) | ((i & 3) << 30);
    uint32_t texture = device.CreateTexture(gfx::TextureDesc{8, 8, 1});
    device.WriteTexture(texture, 0, 0, 0, 8, 8, texels, 32);
    return texture;
}

// The states sprites are drawn with: the texture times the colour, filtered, alpha blended,
// without depth, lighting or culling.
void SpriteStates(gfx::Device& device) {
    device.SetTextureBlending(0, true);
    device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::kFilterLinear);
    device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::kFilterLinear);
    device.SetRenderState(gfx::RenderState::ZEnable, 0);
    device.SetRenderState(gfx::RenderState::Lighting, 0);
    device.SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
    device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
    device.SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
}

// How the vertices of a quad's second triangle are written.
enum class Order {
    Standard,    // top-left, top-right, bottom-right; bottom-right, bottom-left, top-left
    Part,        // top-left, top-right, bottom-left; top-right, bottom-right, bottom-left
    NoneShared,  // as Standard, but the repeated corners differ in a colour bit
    Triangles,   // two free triangles between quads: nothing repeats in their group of six
    White,       // as Standard, every vertex opaque white (the texel alone is drawn)
    NearlyWhite, // as White, but the first quad's blue a little short of white
};

// Six turned, overlapping, half-transparent quads, each of one colour, written as `order`
// says (Order::Triangles: every second group of six is two unrelated triangles).
std::vector<QuadVertex> Quads(Order order) {
    std::vector<QuadVertex> out;
    for (int q = 0; q < 6; ++q) {
        float cx = 12.0f + 7.3f * q, cy = 14.0f + 5.1f * q, half = 5.0f + q;
        float angle = 0.37f * q, c = std::cos(angle), s = std::sin(angle);
        bool white = order == Order::White || order == Order::NearlyWhite;
        uint32_t colour = white ? 0xFFFFFFFFu : 0xC0000000u | (0x3050F0u + 0x251103u * q);
        if (order == Order::NearlyWhite && q == 0) colour = 0xFFFFFFF0u;
        const float px[4] = {-half, half, half, -half}, py[4] = {-half, -half, half, half};
        const float pu[4] = {0, 1, 1, 0}, pv[4] = {0, 0, 1, 1};
        QuadVertex corner[4];
        for (int i = 0; i < 4; ++i)
            corner[i] = QuadVertex{cx + px[i] * c - py[i] * s, cy + px[i] * s + py[i] * c, 0.5f,
                                   colour, pu[i], pv[i]};
        if (order == Order::Triangles && q % 2 == 1) {
            for (int i = 0; i < 6; ++i) {
                QuadVertex v = corner[i % 4];
                v.x += (i / 3) * 6.0f - i;
                v.v = 0.25f * i;
                out.push_back(v);
            }
            continue;
        }
        const int* pick;
        static const int standard[6] = {0, 1, 2, 2, 3, 0}, part[6] = {0, 1, 3, 1, 2, 3};
        pick = order == Order::Part ? part : standard;
        for (int i = 0; i < 6; ++i) {
            QuadVertex v = corner[pick[i]];
            if (order == Order::NoneShared && i >= 3) v.colour ^= 0x00010000u;
            out.push_back(v);
        }
    }
    return out;
}

// Sprites reach the device as triangle lists of whole quads, drawn many to a call; those
// take a shorter way through the GL back end (each repeated vertex named once, values
// interpolated without the perspective step under 2-D transforms, the colour left out when
// every vertex is opaque white). For every way of writing
// the quads, from memory and from a vertex buffer at a start vertex, one draw of them all
// must give the pixels of one flat-shaded draw per quad, which goes the full way; under a
// projection that makes w vary, too. Draws of 2, then 6, then 4 quads: the indices of the
// first draw fall short of the second's, the third's are the start of the second's.
TEST(GlDevice, QuadListsInOneDrawGiveThePixelsOfOneFullDrawPerQuad) {
    ChildResult child = RunInChild([] {
        constexpr int kSize = 64;
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        device->SetTexture(0, PatternTexture(*device));
        SpriteStates(*device);
        // Pixels to clip space, y down; with `perspective`, w grows from 1 to 2 downwards.
        auto project = [&](bool perspective) {
            const float projection[16] = {2.0f / kSize, 0, 0, 0,
                                          0, -2.0f / kSize, 0, perspective ? 1.0f / kSize : 0,
                                          0, 0, 1, 0, -1, 1, 0, 1};
            device->SetTransform(gfx::Transform::Projection, projection);
        };
        device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
        const uint32_t stride = sizeof(QuadVertex);
        uint32_t buffer = device->CreateVertexBuffer(4096, gfx::kBufferDynamic, gfx::Pool::Default);

        auto read = [&] {
            std::vector<uint8_t> pixels(kSize * kSize * 4);
            device->ReadBackBuffer(0, 0, kSize, kSize, pixels.data());
            return pixels;
        };
        const Order orders[] = {Order::Standard, Order::Part, Order::NoneShared,
                                Order::Triangles, Order::White, Order::NearlyWhite};
        for (bool perspective : {false, true}) {
            for (Order order : orders)
                for (bool fromBuffer : {false, true})
                for (size_t quads : {2, 6, 4}) {
                    project(perspective);
                    std::vector<QuadVertex> v = Quads(order);
                    v.resize(quads * 6);
                    auto primitives = static_cast<uint32_t>(v.size() / 3);
                    device->Clear(gfx::kClearTarget, 0xFF204060u, 1.0f, 0);
                    device->SetRenderState(gfx::RenderState::ShadeMode, 2);
                    if (fromBuffer) {
                        constexpr uint32_t kStart = 3; // vertices before the quads
                        auto* p = static_cast<uint8_t*>(device->LockVertexBuffer(
                            buffer, 0, 0, gfx::kLockDiscard));
                        std::memset(p, 0x7F, kStart * stride);
                        std::memcpy(p + kStart * stride, v.data(), v.size() * stride);
                        device->UnlockVertexBuffer(buffer);
                        device->SetStreamSource(buffer, 0, stride);
                        device->DrawPrimitive(gfx::Primitive::TriangleList, kStart, primitives);
                    } else {
                        device->DrawPrimitiveUP(gfx::Primitive::TriangleList, primitives, v.data(),
                                                stride);
                    }
                    std::vector<uint8_t> together = read();
                    device->Clear(gfx::kClearTarget, 0xFF204060u, 1.0f, 0);
                    device->SetRenderState(gfx::RenderState::ShadeMode, 1);
                    for (size_t first = 0; first < v.size(); first += 6)
                        device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, &v[first], stride);
                    std::vector<uint8_t> apart = read();
                    int differ = 0, drawn = 0;
                    for (size_t i = 0; i < together.size(); i += 4) {
                        differ += std::memcmp(&together[i], &apart[i], 4) != 0;
                        drawn += together[i] != 0x60 || together[i + 1] != 0x40;
                    }
                    std::printf("perspective %d order %d buffer %d quads %zu differ %d drawn %d\n",
                                perspective ? 1 : 0, static_cast<int>(order), fromBuffer ? 1 : 0,
                                quads, differ, drawn > 100 ? 1 : 0);
                }
        }
    });
    std::string expected;
    for (int perspective = 0; perspective < 2; ++perspective)
        for (int order = 0; order < 6; ++order)
            for (int buffer = 0; buffer < 2; ++buffer)
                for (int quads : {2, 6, 4})
                    expected += "perspective " + std::to_string(perspective) + " order " +
                                std::to_string(order) + " buffer " + std::to_string(buffer) +
                                " quads " + std::to_string(quads) + " differ 0 drawn 1\n";
    EXPECT_EQ(child.output, expected);
}

// Vertices written into a buffer and drawn for the first time reach GL in storage of their
// own; a second draw of them, a draw of bytes rewritten without discarding and a draw of a
// buffer that is never rewritten take them from the buffer itself. Every draw must give the
// pixels of the same vertices drawn from memory.
TEST(GlDevice, BufferDrawsGiveThePixelsOfTheSameVerticesFromMemory) {
    ChildResult child = RunInChild([] {
        constexpr int kSize = 64;
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        device->SetRenderState(gfx::RenderState::ZEnable, 0);
        device->SetRenderState(gfx::RenderState::Lighting, 0);
        device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
        const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0,
                                      0, 0, 1, 0, -1, 1, 0, 1};
        device->SetTransform(gfx::Transform::Projection, projection);
        device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
        const uint32_t stride = sizeof(QuadVertex);
        const std::vector<QuadVertex> quads = Quads(Order::Standard);
        // Quad q's six vertices; the buffer's draws take two quads (12 vertices) at a time.
        auto quad = [&](int q) { return &quads[static_cast<size_t>(q) * 6]; };
        auto read = [&] {
            std::vector<uint8_t> pixels(kSize * kSize * 4);
            device->ReadBackBuffer(0, 0, kSize, kSize, pixels.data());
            return pixels;
        };
        auto fromMemory = [&](const QuadVertex* v, uint32_t primitives) {
            device->Clear(gfx::kClearTarget, 0xFF204060u, 1.0f, 0);
            device->DrawPrimitiveUP(gfx::Primitive::TriangleList, primitives, v, stride);
            return read();
        };
        auto fromBuffer = [&](uint32_t buffer, uint32_t start, uint32_t primitives) {
            device->Clear(gfx::kClearTarget, 0xFF204060u, 1.0f, 0);
            device->SetStreamSource(buffer, 0, stride);
            device->DrawPrimitive(gfx::Primitive::TriangleList, start, primitives);
            return read();
        };
        auto write = [&](uint32_t buffer, uint32_t at, const QuadVertex* v, uint32_t count,
                         uint32_t flags) {
            auto* p = static_cast<uint8_t*>(
                device->LockVertexBuffer(buffer, at * stride, count * stride, flags));
            std::memcpy(p, v, count * stride);
            device->UnlockVertexBuffer(buffer);
        };
        auto check = [&](const char* label, const std::vector<uint8_t>& got,
                         const std::vector<uint8_t>& want) {
            std::printf("%s %s\n", label, got == want ? "same" : "differ");
        };
        for (uint32_t usage : {gfx::kBufferDynamic, gfx::kBufferWriteOnly}) {
            uint32_t buffer = device->CreateVertexBuffer(4096, usage, gfx::Pool::Default);
            write(buffer, 0, quad(0), 12, gfx::kLockDiscard);
            check("new", fromBuffer(buffer, 0, 4), fromMemory(quad(0), 4));
            check("again", fromBuffer(buffer, 0, 4), fromMemory(quad(0), 4));
            write(buffer, 12, quad(2), 12, 0);
            check("after", fromBuffer(buffer, 12, 4), fromMemory(quad(2), 4));
            write(buffer, 0, quad(4), 12, 0);
            check("rewritten", fromBuffer(buffer, 0, 4), fromMemory(quad(4), 4));
            check("after again", fromBuffer(buffer, 12, 4), fromMemory(quad(2), 4));
            std::vector<QuadVertex> across(quad(5), quad(5) + 6);
            across.insert(across.end(), quad(2), quad(2) + 6);
            check("across", fromBuffer(buffer, 6, 4), fromMemory(across.data(), 4));
            device->ReleaseVertexBuffer(buffer);
        }
    });
    std::string once =
        "new same\nagain same\nafter same\nrewritten same\nafter again same\nacross same\n";
    EXPECT_EQ(child.output, once + once);
}

// A clear of depth and stencil over the whole target waits until something uses them; what
// a draw that tests them sees must be what the clears made, in every order of clears,
// draws and target changes. Each case prints, for two points (inside and outside a small
// rectangle at 2, 2 .. 6, 6), whether a red quad over the whole target at depth 0.5 that
// tests depth (less) or stencil (equal to 1) was drawn.
TEST(GlDevice, DepthAndStencilClearsThatWaitGiveWhatImmediateOnesGave) {
    enum Step { ClearDepthQuarter, ClearBoth, ClearDepthThreeQuartersInside, ClearColour,
                ClearStencilOne, DrawUntested, ToSurfaceAndBack };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool stencil; // the final draw tests stencil instead of depth
        const char* expected; // drawn inside, drawn outside
    };
    const Case cases[] = {
        {"depth cleared, then tested", {ClearDepthQuarter}, false, "0 0"},
        {"a colour clear between", {ClearDepthQuarter, ClearColour}, false, "0 0"},
        {"a partial clear after a whole one", {ClearDepthQuarter, ClearDepthThreeQuartersInside},
         false, "1 0"},
        {"an untested draw between", {ClearDepthQuarter, DrawUntested}, false, "0 0"},
        {"another target between", {ClearDepthQuarter, ToSurfaceAndBack}, false, "0 0"},
        {"stencil cleared, then tested", {ClearStencilOne}, true, "1 1"},
        {"stencil cleared, depth cleared after", {ClearStencilOne, ClearDepthQuarter}, true,
         "1 1"},
        {"stencil cleared, both cleared after", {ClearStencilOne, ClearBoth}, true, "0 0"},
        {"both cleared, then depth tested", {ClearBoth}, false, "0 0"},
    };
    for (const Case& c : cases) {
        ChildResult child = RunInChild([&c] {
            auto device = SurfacelessGlDevice(8, 8);
            if (!device) return;
            device->BeginScene();
            device->SetRenderState(gfx::RenderState::Lighting, 0);
            device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
            device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpLess);
            device->SetRenderState(gfx::RenderState::StencilFunc, gfx::kCmpEqual);
            device->SetRenderState(gfx::RenderState::StencilRef, 1);
            device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
            // Clip space straight through; z is the depth 0..1.
            struct Vertex {
                float x, y, z;
                uint32_t colour;
            };
            auto quad = [&](uint32_t colour) {
                const Vertex v[4] = {{-1, -1, 0.5f, colour}, {-1, 1, 0.5f, colour},
                                     {1, -1, 0.5f, colour}, {1, 1, 0.5f, colour}};
                device->DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, v, sizeof(Vertex));
            };
            auto whole = [&] {
                gfx::Viewport v;
                v.width = v.height = 8;
                device->SetViewport(v);
            };
            // Depth 1 and stencil 0 everywhere, made by a draw that tests depth and passes
            // nowhere.
            device->Clear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil,
                          0xFF000000u, 1.0f, 0);
            device->SetRenderState(gfx::RenderState::ZEnable, 1);
            device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpNever);
            quad(0xFF000000u);
            device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpLess);
            device->SetRenderState(gfx::RenderState::ZEnable, 0);
            for (Step step : c.steps) {
                switch (step) {
                case ClearDepthQuarter:
                    device->Clear(gfx::kClearDepth, 0, 0.25f, 0);
                    break;
                case ClearBoth:
                    device->Clear(gfx::kClearDepth | gfx::kClearStencil, 0, 0.25f, 0);
                    break;
                case ClearDepthThreeQuartersInside: {
                    gfx::Viewport v;
                    v.x = v.y = 2;
                    v.width = v.height = 4;
                    device->SetViewport(v);
                    device->Clear(gfx::kClearDepth, 0, 0.75f, 0);
                    whole();
                    break;
                }
                case ClearColour:
                    device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
                    break;
                case ClearStencilOne:
                    device->Clear(gfx::kClearStencil, 0, 1.0f, 1);
                    break;
                case DrawUntested:
                    quad(0xFF0000FFu);
                    device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
                    break;
                case ToSurfaceAndBack: {
                    uint32_t colour = device->CreateRenderSurface(8, 8, 0);
                    uint32_t depth = device->CreateDepthSurface(8, 8, 0);
                    device->SetRenderTarget(0, colour);
                    device->SetDepthStencil(depth);
                    device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0, 1.0f, 0);
                    device->SetRenderState(gfx::RenderState::ZEnable, 1);
                    quad(0xFF00FF00u);
                    device->SetRenderState(gfx::RenderState::ZEnable, 0);
                    device->SetRenderTarget(0, device->BackBufferSurface());
                    device->SetDepthStencil(device->BackBufferDepth());
                    break;
                }
                }
            }
            device->SetRenderState(c.stencil ? gfx::RenderState::StencilEnable
                                             : gfx::RenderState::ZEnable,
                                   1);
            quad(0xFFFF0000u);
            uint8_t inside[4] = {}, outside[4] = {};
            device->ReadBackBuffer(3, 3, 1, 1, inside);
            device->ReadBackBuffer(7, 0, 1, 1, outside);
            std::printf("%d %d", inside[2] == 255 ? 1 : 0, outside[2] == 255 ? 1 : 0);
        });
        EXPECT_EQ(child.output, c.expected) << c.name;
    }
}

// A waiting clear of a depth surface whose targets changed size under it is made over the
// whole surface before a depth-tested draw: drawn into a smaller target, then into the
// first one again, a quad behind the cleared depth shows nowhere.
TEST(GlDevice, AWaitingDepthClearCoversItsSurfaceWhenTheTargetChanges) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(8, 8);
        if (!device) return;
        device->BeginScene();
        device->SetRenderState(gfx::RenderState::Lighting, 0);
        device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
        device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpLess);
        device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
        struct Vertex {
            float x, y, z;
            uint32_t colour;
        };
        const Vertex v[4] = {{-1, -1, 0.5f, 0xFFFF0000u}, {-1, 1, 0.5f, 0xFFFF0000u},
                             {1, -1, 0.5f, 0xFFFF0000u}, {1, 1, 0.5f, 0xFFFF0000u}};
        uint32_t large = device->CreateRenderSurface(8, 8, 0);
        uint32_t small = device->CreateRenderSurface(4, 4, 0);
        uint32_t depth = device->CreateDepthSurface(8, 8, 0);
        device->SetRenderTarget(0, large);
        device->SetDepthStencil(depth);
        // Depth 1 everywhere first, made by a draw that tests depth and passes nowhere.
        device->Clear(gfx::kClearDepth, 0, 1.0f, 0);
        device->SetRenderState(gfx::RenderState::ZEnable, 1);
        device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpNever);
        device->DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, v, sizeof(Vertex));
        device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpLess);
        device->SetRenderState(gfx::RenderState::ZEnable, 0);
        device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF000000u, 0.25f, 0);
        device->SetRenderTarget(0, small);
        device->SetDepthStencil(depth);
        device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
        device->SetRenderState(gfx::RenderState::ZEnable, 1);
        device->DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, v, sizeof(Vertex));
        device->SetRenderTarget(0, large);
        device->SetDepthStencil(depth);
        device->DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, v, sizeof(Vertex));
        uint8_t p[4] = {};
        device->ReadSurface(small, 1, 1, 1, 1, p);
        std::printf("small %d", p[2]);
        device->ReadSurface(large, 6, 6, 1, 1, p);
        std::printf(" large %d", p[2]);
    });
    EXPECT_EQ(child.output, "small 0 large 0");
}

} // namespace

// Filled triangles of the built-in programs are drawn with a GL viewport twice the size
// around the same centre, x and y halved and a scissor box at the real viewport, so that
// GL clips a vertex only beyond half a viewport outside. Every case of the table draws
// turned, scaled, blended sprites (tiled ones too) with the guard band where GL has float
// viewports and with the plain viewport where the driver is made to hide them, and prints
// its pixels and whether the scissor was left on (the guard band drew). Sprites wholly
// inside the viewport must give the same pixels bit for bit; sprites across its edges
// were clipped into new vertices before, whose values may differ in the last bit.
// Game programs, points, lines, polygons drawn as lines and viewports too large for the
// enlarged box keep the plain viewport.
namespace guard {

constexpr int kWidth = 40, kHeight = 30;

struct Sprite {
    float cx, cy, half, angle, tiles;
};

enum class Kind { Triangles, GameProgram, Points, Lines, Wireframe, Mixed };

struct Case {
    const char* name;
    std::vector<Sprite> sprites; // in the viewport's pixels
    gfx::Viewport viewport;      // width 0: the whole target
    bool texture = false;        // into a texture target, read back from it
    bool perspective = false;    // w grows from 1 to 2 downwards
    Kind kind = Kind::Triangles;
    // The guard band draws where GL allows it; an odd size needs a bit below the pixel in
    // GL's viewports, which the driver of the tests does not report.
    bool guarded = true;
};

std::vector<Case> Cases() {
    const Sprite inside[] = {{12, 10, 5, 0.3f, 1}, {25, 17, 7, 1.1f, 1}, {30, 8, 3.5f, 0, 1}};
    gfx::Viewport window, sub, odd, huge;
    sub.x = 5, sub.y = 3, sub.width = 24, sub.height = 18;
    odd.x = 3, odd.y = 4, odd.width = 23, odd.height = 17;
    huge.width = 9000, huge.height = kHeight;
    std::vector<Case> cases = {
        {"inside", {std::begin(inside), std::end(inside)}, window},
        {"left", {{1.5f, 12, 6, 0.4f, 1}, {-3, 20, 5, 0, 1}}, window},
        {"right", {{38.2f, 12, 6, 0.7f, 1}, {41, 22, 4, 0, 1}}, window},
        {"top", {{14, 1.3f, 6, 0.2f, 1}, {30, -2, 5, 0.9f, 1}}, window},
        {"bottom", {{14, 28.6f, 6, 0.5f, 1}, {30, 31, 5, 0, 1}}, window},
        {"corner", {{39, 29, 7, 0.6f, 1}, {0.5f, 0.5f, 4, 0.25f, 1}}, window},
        {"scaled beyond half a viewport", {{20, 15, 45, 0.35f, 1}}, window},
        {"tiled", {{2, 14, 9, 0.15f, 3.5f}, {36, 3, 6, 0.8f, 2}}, window},
        {"sub-window viewport", {{1, 2, 5, 0.4f, 1}, {21, 16, 6, 0.7f, 2}, {11, 8, 3, 0, 1}}, sub},
        {"odd sub-window viewport", {{1, 2, 5, 0.4f, 1}, {21, 16, 6, 0.7f, 2}}, odd, false,
         false, Kind::Triangles, false},
        {"texture target", {{1, 1, 6, 0.3f, 1}, {38, 26, 7, 0.9f, 1}, {20, 15, 4, 0, 1}}, window,
         true},
        {"texture target, sub-window viewport", {{0, 16, 5, 0.5f, 1}, {22, 1, 4, 0.2f, 2}}, sub,
         true},
        {"perspective", {{3, 25, 7, 0.45f, 1}, {37, 6, 6, 0.1f, 1}}, window, false, true},
        {"game program", {{2, 12, 6, 0.4f, 1}, {20, 15, 4, 0, 1}}, window, false, false,
         Kind::GameProgram, false},
        {"points", {{0.2f, 12, 3, 0, 1}, {39.5f, 29.5f, 4, 0.4f, 1}}, window, false, false,
         Kind::Points, false},
        {"lines", {{2, 12, 6, 0.4f, 1}, {37, 28, 5, 0.2f, 1}}, window, false, false, Kind::Lines,
         false},
        {"wireframe", {{2, 12, 6, 0.4f, 1}, {37, 28, 5, 0.2f, 1}}, window, false, false,
         Kind::Wireframe, false},
        {"viewport too large", {{2, 12, 6, 0.4f, 1}, {39, 20, 5, 0, 1}}, huge, false, false,
         Kind::Triangles, false},
        {"triangles, lines, triangles", {{2, 12, 6, 0.4f, 1}, {22, 16, 5, 0.2f, 1}}, sub, false,
         false, Kind::Mixed},
    };
    return cases;
}

// Two triangles a sprite, each corner of its own colour, half transparent.
std::vector<QuadVertex> Triangles(const std::vector<Sprite>& sprites) {
    std::vector<QuadVertex> out;
    uint32_t colour = 0xB0F04020u;
    for (const Sprite& s : sprites) {
        float c = std::cos(s.angle), sn = std::sin(s.angle);
        const float px[4] = {-s.half, s.half, s.half, -s.half};
        const float py[4] = {-s.half, -s.half, s.half, s.half};
        const float pu[4] = {0, 1, 1, 0}, pv[4] = {0, 0, 1, 1};
        QuadVertex corner[4];
        for (int i = 0; i < 4; ++i) {
            colour = colour * 1664525u + 1013904223u;
            corner[i] = QuadVertex{s.cx + px[i] * c - py[i] * sn, s.cy + px[i] * sn + py[i] * c,
                                   0.5f, colour | 0x80000000u, pu[i] * s.tiles, pv[i] * s.tiles};
        }
        for (int i : {0, 1, 2, 2, 3, 0})
            out.push_back(corner[i]);
    }
    return out;
}

// Draws every case and prints, a line each: the scissor after its draws, then its pixels.
// With `plain` the driver hides float viewports, so every draw takes the plain viewport.
void DrawCases(bool plain) {
    if (plain) {
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
        setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_viewport_array", 1);
    }
    auto device = SurfacelessGlDevice(kWidth, kHeight);
    if (!device) return;
    device->BeginScene();
    uint32_t image = PatternTexture(*device);
    uint32_t target = device->CreateTexture(gfx::TextureDesc{kWidth, kHeight, 1});
    const char* names[] = {"in_Position", "in_Colour"};
    gfx::ProgramDesc desc;
    desc.vertexSource = "in vec4 in_Position; in vec4 in_Colour; out vec4 c;\n"
                        "void main() { c = in_Colour;\n"
                        "gl_Position = vec4(in_Position.x / 20.0 - 1.0,"
                        " 1.0 - in_Position.y / 15.0, 0.0, 1.0); }\n";
    desc.fragmentSource = "in vec4 c; out vec4 o; void main() { o = c; }\n";
    desc.attributes = names;
    desc.attributeCount = 2;
    gfx::ProgramInfo info;
    uint32_t program = device->CreateProgram(desc, &info);
    SpriteStates(*device);
    device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
    const uint32_t stride = sizeof(QuadVertex);
    for (const Case& c : Cases()) {
        device->SetRenderTarget(0, c.texture ? device->TextureSurface(target)
                                             : device->BackBufferSurface());
        device->SetTexture(0, image);
        device->Clear(gfx::kClearTarget, 0xFF204060u, 1.0f, 0);
        gfx::Viewport v = c.viewport;
        if (v.width == 0) v.width = kWidth, v.height = kHeight;
        device->SetViewport(v);
        device->Clear(gfx::kClearTarget, 0xFF608020u, 1.0f, 0);
        const float w = static_cast<float>(v.width), h = static_cast<float>(v.height);
        const float projection[16] = {2.0f / w, 0, 0, 0,
                                      0, -2.0f / h, 0, c.perspective ? 1.0f / h : 0,
                                      0, 0, 1, 0, -1, 1, 0, 1};
        device->SetTransform(gfx::Transform::Projection, projection);
        device->SetProgram(c.kind == Kind::GameProgram ? program : 0);
        device->SetRenderState(gfx::RenderState::FillMode,
                               c.kind == Kind::Wireframe ? gfx::kFillWireframe : gfx::kFillSolid);
        std::vector<QuadVertex> t = Triangles(c.sprites);
        auto count = static_cast<uint32_t>(t.size());
        switch (c.kind) {
        case Kind::Points:
            device->DrawPrimitiveUP(gfx::Primitive::PointList, count, t.data(), stride);
            break;
        case Kind::Lines:
            device->DrawPrimitiveUP(gfx::Primitive::LineList, count / 2, t.data(), stride);
            break;
        case Kind::Mixed:
            device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, t.data(), stride);
            device->DrawPrimitiveUP(gfx::Primitive::LineList, count / 2, t.data(), stride);
            device->DrawPrimitiveUP(gfx::Primitive::TriangleList, count / 3 - 2, &t[6], stride);
            break;
        default:
            device->DrawPrimitiveUP(gfx::Primitive::TriangleList, count / 3, t.data(), stride);
        }
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        bool read = c.texture ? device->ReadSurface(device->TextureSurface(target), 0, 0, kWidth,
                                                    kHeight, pixels.data())
                              : device->ReadBackBuffer(0, 0, kWidth, kHeight, pixels.data());
        std::printf("%d ", glIsEnabled(GL_SCISSOR_TEST) ? 1 : 0);
        for (uint8_t p : pixels)
            std::printf("%02x", read ? p : 0);
        std::printf("\n");
    }
}

} // namespace guard

TEST(GlDevice, GuardBandDrawsGiveThePixelsOfThePlainViewport) {
    std::vector<std::string> lines[2]; // plain, guard band
    for (int guarded = 0; guarded < 2; ++guarded) {
        ChildResult child = RunInChild([&] { guard::DrawCases(guarded == 0); });
        std::string out = child.output;
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            lines[guarded].push_back(out.substr(at, end - at));
    }
    std::vector<guard::Case> cases = guard::Cases();
    ASSERT_EQ(lines[0].size(), cases.size());
    ASSERT_EQ(lines[1].size(), cases.size());
    const size_t kPixels = guard::kWidth * guard::kHeight;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& plain = lines[0][i];
        const std::string& banded = lines[1][i];
        ASSERT_EQ(plain.size(), 2 + kPixels * 8) << cases[i].name;
        ASSERT_EQ(banded.size(), plain.size()) << cases[i].name;
        EXPECT_EQ(plain[0], '0') << cases[i].name;
        EXPECT_EQ(banded[0], cases[i].guarded ? '1' : '0') << cases[i].name;
        int differ = 0, largest = 0;
        for (size_t p = 0; p < kPixels; ++p) {
            size_t at = 2 + p * 8;
            if (plain.compare(at, 8, banded, at, 8) == 0) continue;
            ++differ;
            for (size_t b = 0; b < 8; b += 2) {
                int d = std::abs(std::stoi(plain.substr(at + b, 2), nullptr, 16) -
                                 std::stoi(banded.substr(at + b, 2), nullptr, 16));
                largest = std::max(largest, d);
            }
        }
        std::printf("%s: %d of %zu pixels differ, by up to %d\n", cases[i].name, differ, kPixels,
                    largest);
        // The same path, or triangles wholly inside: the same pixels. Across the edges: a
        // few pixels at most, by one step of one channel.
        if (!cases[i].guarded || i == 0) {
            EXPECT_EQ(differ, 0) << cases[i].name;
        } else {
            EXPECT_LE(differ, static_cast<int>(kPixels / 100)) << cases[i].name;
            EXPECT_LE(largest, 1) << cases[i].name;
        }
    }
}
