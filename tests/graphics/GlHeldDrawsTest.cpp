// The OpenGL back end holds the draws of a frame that follows one in which a draw covered
// its whole viewport with opaque pixels, and leaves out what a later such draw covers. Each
// case plays the same second frame on two devices, one whose first frame had that covering
// draw (so that it holds) and one whose first frame had none (so that it draws at once),
// and compares the pixels; GL's count of triangles over the second frame shows what was
// left out.
#define GL_GLEXT_PROTOTYPES 1
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// What a case draws with: the device and two textures, one opaque and one with see-through
// texels.
struct Scene {
    gfx::Device& device;
    uint32_t opaque, seeThrough;

    void Quad(float x0, float y0, float x1, float y1, uint32_t colour = 0xFFFFFFFFu,
              float u1 = 1, float v1 = 1) {
        const Vertex tl{x0, y0, 0.5f, colour, 0, 0}, tr{x1, y0, 0.5f, colour, u1, 0},
            br{x1, y1, 0.5f, colour, u1, v1}, bl{x0, y1, 0.5f, colour, 0, v1};
        const Vertex quad[6] = {tl, tr, br, br, bl, tl};
        device.DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, quad, sizeof(Vertex));
    }
    // The same quad from a vertex buffer, written anew with a discarding lock.
    void BufferQuad(uint32_t buffer, float x0, float y0, float x1, float y1,
                    uint32_t colour = 0xFFFFFFFFu) {
        const Vertex tl{x0, y0, 0.5f, colour, 0, 0}, tr{x1, y0, 0.5f, colour, 1, 0},
            br{x1, y1, 0.5f, colour, 1, 1}, bl{x0, y1, 0.5f, colour, 0, 1};
        const Vertex quad[6] = {tl, tr, br, br, bl, tl};
        std::memcpy(device.LockVertexBuffer(buffer, 0, 0, gfx::kLockDiscard), quad, sizeof quad);
        device.UnlockVertexBuffer(buffer);
        device.SetStreamSource(buffer, 0, sizeof(Vertex));
        device.DrawPrimitive(gfx::Primitive::TriangleList, 0, 2);
    }
    // The whole target in the opaque texture, blended by alpha: it covers everything.
    void Cover() {
        device.SetTexture(0, opaque);
        device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        Quad(0, 0, kSize, kSize);
    }
    // Sprite states: blending by alpha, the opaque texture, point sampling, clamped.
    void Sprites() {
        device.SetTexture(0, opaque);
        device.SetTextureBlending(0, true);
        device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::kFilterPoint);
        device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::kFilterPoint);
        device.SetSamplerState(0, gfx::SamplerState::AddressU, gfx::kAddressClamp);
        device.SetSamplerState(0, gfx::SamplerState::AddressV, gfx::kAddressClamp);
        device.SetRenderState(gfx::RenderState::ZEnable, 0);
        device.SetRenderState(gfx::RenderState::StencilEnable, 0);
        device.SetRenderState(gfx::RenderState::Lighting, 0);
        device.SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
        device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device.SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
        device.SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
        device.SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
        device.SetRenderState(gfx::RenderState::ColorWriteEnable, 0xF);
        const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0,
                                      0, 0, 1, 0, -1, 1, 0, 1};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        device.SetTransform(gfx::Transform::Projection, projection);
        device.SetTransform(gfx::Transform::World, identity);
        device.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
    }
    // Draws that differ in every state a held draw keeps: textures, sampling, blending,
    // colour, transforms and layout.
    void Varied() {
        device.SetTexture(0, seeThrough);
        device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::kFilterLinear);
        device.SetSamplerState(0, gfx::SamplerState::AddressU, gfx::kAddressWrap);
        Quad(2, 3, 29, 27, 0xC080FF40u, 2.5f, 1.5f);
        device.SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendOne);
        device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::kFilterPoint);
        Quad(8, 0, 24, 30, 0x80FF2020u);
        device.SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
        const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -3, 0, 1};
        device.SetTransform(gfx::Transform::World, moved);
        device.SetTexture(0, opaque);
        device.SetTextureBlending(0, false);
        Quad(0, 10, 20, 22, 0x40000000u);
        device.SetTextureBlending(0, true);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        device.SetTransform(gfx::Transform::World, identity);
        device.SetTexture(0, 0);
        device.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
        const struct {
            float x, y, z;
            uint32_t colour;
        } triangle[3] = {{1, 1, 0.5f, 0xA000FF00u}, {30, 4, 0.5f, 0x6000FFFFu},
                         {12, 31, 0.5f, 0xFFFF00FFu}};
        device.DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, triangle, sizeof triangle[0]);
        device.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
        device.SetTexture(0, opaque);
    }
};

// An 8 x 8 texture of varied texels, every one opaque or every third one see-through.
uint32_t Texture(gfx::Device& device, bool seeThrough) {
    uint32_t texels[64];
    for (uint32_t i = 0; i < 64; ++i) {
        texels[i] = 0xFF000000u | (i * 0x0F0B07u);
        if (seeThrough && i % 3 == 0) texels[i] = (i * 0x03000000u) | (i * 0x070301u);
    }
    const uint32_t texture = device.CreateTexture(gfx::TextureDesc{8, 8, 1});
    device.WriteTexture(texture, 0, 0, 0, 8, 8, texels, 32);
    return texture;
}

struct Case {
    const char* name;
    std::function<void(Scene&)> frame; // the second frame, before its read-back
};

std::vector<Case> Cases() {
    return {
        {"held and drawn at the read-back", [](Scene& s) { s.Varied(); }},
        {"held, then covered", [](Scene& s) {
             s.Varied();
             s.Cover();
         }},
        {"covered, then drawn over", [](Scene& s) {
             s.Cover();
             s.Varied();
         }},
        {"a cover with see-through texels leaves them", [](Scene& s) {
             s.Varied();
             s.device.SetTexture(0, s.seeThrough);
             s.Quad(0, 0, kSize, kSize);
         }},
        {"a cover of part of the target leaves them", [](Scene& s) {
             s.Varied();
             s.Quad(0, 0, kSize, kSize - 2);
         }},
        {"a texture rewritten after draws that sample it", [](Scene& s) {
             s.Varied();
             const uint32_t white[64] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
             s.device.WriteTexture(s.seeThrough, 0, 0, 0, 8, 8, white, 32);
             s.device.SetTexture(0, s.seeThrough);
             s.Quad(4, 4, 12, 12);
         }},
        {"a target drawn between", [](Scene& s) {
             s.Varied();
             const uint32_t target = s.device.CreateTexture(gfx::TextureDesc{8, 8, 1});
             s.device.SetRenderTarget(0, s.device.TextureSurface(target));
             s.Quad(0, 0, 8, 8, 0xFF3060C0u);
             s.device.SetRenderTarget(0, s.device.BackBufferSurface());
             s.device.SetTexture(0, target);
             s.Quad(16, 16, 30, 30);
             s.device.SetTexture(0, s.opaque);
             s.device.ReleaseTexture(target);
         }},
        {"from a vertex buffer written again after each draw", [](Scene& s) {
             const uint32_t buffer =
                 s.device.CreateVertexBuffer(4096, gfx::kBufferDynamic, gfx::Pool::Default);
             s.device.SetTexture(0, s.seeThrough);
             s.BufferQuad(buffer, 3, 5, 21, 30, 0xC0FFFFFFu);
             s.BufferQuad(buffer, 10, 1, 31, 17, 0x90FF8040u);
             s.device.ReleaseVertexBuffer(buffer);
         }},
        {"from a vertex buffer, then covered from it", [](Scene& s) {
             const uint32_t buffer =
                 s.device.CreateVertexBuffer(4096, gfx::kBufferDynamic, gfx::Pool::Default);
             s.device.SetTexture(0, s.seeThrough);
             s.BufferQuad(buffer, 3, 5, 21, 30, 0xC0FFFFFFu);
             s.device.SetTexture(0, s.opaque);
             s.BufferQuad(buffer, 0, 0, kSize, kSize);
             s.device.ReleaseVertexBuffer(buffer);
         }},
        {"a clear between", [](Scene& s) {
             s.Varied();
             s.device.Clear(gfx::kClearTarget, 0xFF102030u, 1, 0);
             s.Varied();
         }},
        {"a depth-tested draw is not held", [](Scene& s) {
             s.Varied();
             s.device.SetRenderState(gfx::RenderState::ZEnable, 1);
             s.device.SetRenderState(gfx::RenderState::ZWriteEnable, 1);
             s.Quad(6, 6, 26, 26, 0xFF00FF00u);
             s.device.SetRenderState(gfx::RenderState::ZEnable, 0);
             s.Cover();
         }},
    };
}

struct Played {
    std::vector<uint8_t> pixels;
    GLuint triangles = 0;
};

// Two frames on a new device: the first with a covering draw when `coverFirst`, the
// second the case's, read back.
Played Play(const Case& c, bool coverFirst) {
    Played played;
    auto device = SurfacelessGlDevice(kSize, kSize);
    if (!device) return played;
    Scene scene{*device, Texture(*device, false), Texture(*device, true)};
    device->BeginScene();
    device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF204060u, 0.5f, 0);
    scene.Sprites();
    scene.Quad(4, 4, 20, 20);
    if (coverFirst) scene.Cover();
    device->EndScene();
    device->Present();
    device->BeginScene();
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF204060u, 0.5f, 0);
    scene.Sprites();
    c.frame(scene);
    played.pixels.resize(kSize * kSize * 4);
    device->ReadBackBuffer(0, 0, kSize, kSize, played.pixels.data());
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &played.triangles);
    glDeleteQueries(1, &query);
    return played;
}

TEST(GlHeldDraws, LeftOutOnlyWhereALaterDrawCoversThem) {
    ChildResult child = RunInChild([] {
        if (!SurfacelessGlDevice(kSize, kSize)) return;
        for (const Case& c : Cases()) {
            const Played held = Play(c, true), drawn = Play(c, false);
            int differ = 0;
            for (size_t i = 0; i < held.pixels.size(); i += 4)
                differ += std::memcmp(&held.pixels[i], &drawn.pixels[i], 4) != 0;
            std::printf("%s: %d differ, %u of %u\n", c.name, differ, held.triangles,
                        drawn.triangles);
        }
    });
    // Varied() makes 7 triangles and a cover 2: a cover leaves out only what is held before
    // it, and anything but a draw or a state that held draws keep lets them go first.
    const std::string expected =
        "held and drawn at the read-back: 0 differ, 7 of 7\n"
        "held, then covered: 0 differ, 2 of 9\n"
        "covered, then drawn over: 0 differ, 9 of 9\n"
        "a cover with see-through texels leaves them: 0 differ, 9 of 9\n"
        "a cover of part of the target leaves them: 0 differ, 9 of 9\n"
        "a texture rewritten after draws that sample it: 0 differ, 9 of 9\n"
        "a target drawn between: 0 differ, 11 of 11\n"
        "from a vertex buffer written again after each draw: 0 differ, 4 of 4\n"
        "from a vertex buffer, then covered from it: 0 differ, 2 of 4\n"
        "a clear between: 0 differ, 14 of 14\n"
        "a depth-tested draw is not held: 0 differ, 11 of 11\n";
    EXPECT_EQ(child.output, expected);
}

} // namespace
