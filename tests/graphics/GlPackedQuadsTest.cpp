// The OpenGL back end gives GL a batch's quads as their four corners. Many overlapping
// quads (turned, see-through, of several colours and all white) drawn in one call, from
// memory and from a vertex buffer, show the pixels of one call per quad, which draws each
// quad's six vertices as they are; so does a list with a quad out of the standard order.
#define GL_GLEXT_PROTOTYPES 1
#include "GlQuadDraws.h"
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 48;

struct Case {
    const char* name;
    bool textured;
    bool white;     // every vertex opaque white
    bool reordered; // one quad's six vertices not in the standard order
};

// 60 quads over the whole target and past its edges, a fifth of them turned.
std::vector<QuadVertex> Quads(const Case& c) {
    std::vector<QuadVertex> v;
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>((i * 7) % 53) - 6,
                    y = static_cast<float>((i * 11) % 51) - 5;
        Quad q{x, y, x + 5 + static_cast<float>(i % 9), y + 4 + static_cast<float>(i % 7)};
        q.u0 = 0.1f * static_cast<float>(i % 3), q.v0 = 0.05f * static_cast<float>(i % 5);
        q.colour = c.white ? 0xFFFFFFFFu
                           : (static_cast<uint32_t>(0x30 + (i * 37) % 0xD0) << 24) |
                                 (static_cast<uint32_t>(i) * 0x0B1D07u & 0xFFFFFFu);
        if (i % 5 == 0) q.turn = 0.1f * static_cast<float>(i);
        AddQuad(&v, q);
    }
    if (c.reordered) {
        // The 20th quad as 0 1 2, 0 2 4: the same triangles' area, not the standard order.
        QuadVertex* q = &v[20 * 6];
        q[3] = q[0];
        q[5] = q[2];
        std::swap(q[4], q[5]);
    }
    return v;
}

TEST(GlPackedQuads, OneCallShowsThePixelsOfOneCallPerQuad) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        const uint32_t stride = sizeof(QuadVertex);
        const uint32_t buffer =
            device->CreateVertexBuffer(64 * 1024, gfx::kBufferDynamic, gfx::Pool::Default);
        GLuint query = 0;
        glGenQueries(1, &query);
        uint32_t texels[64];
        for (int i = 0; i < 64; ++i)
            texels[i] = (static_cast<uint32_t>(0x40 + i * 3) << 24) |
                        (static_cast<uint32_t>(i) * 0x0F0B07u);
        const uint32_t texture = device->CreateTexture(gfx::TextureDesc{8, 8, 1});
        device->WriteTexture(texture, 0, 0, 0, 8, 8, texels, 32);
        auto read = [&] {
            std::vector<uint8_t> pixels(kSize * kSize * 4);
            device->ReadBackBuffer(0, 0, kSize, kSize, pixels.data());
            return pixels;
        };
        const Case cases[] = {
            {"textured, coloured", true, false, false},
            {"textured, white", true, true, false},
            {"untextured", false, false, false},
            {"a quad out of the standard order", true, false, true},
        };
        for (const Case& c : cases) {
            device->SetTexture(0, c.textured ? texture : 0);
            device->SetTextureBlending(0, true);
            device->SetRenderState(gfx::RenderState::ZEnable, 0);
            device->SetRenderState(gfx::RenderState::Lighting, 0);
            device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
            device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
            device->SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
            device->SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
            const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0,
                                          -1,           1, 0, 1};
            device->SetTransform(gfx::Transform::Projection, projection);
            device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
            const std::vector<QuadVertex> v = Quads(c);
            const auto primitives = static_cast<uint32_t>(v.size() / 3);
            auto clear = [&] {
                device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF204060u, 0.2f, 0);
            };
            clear();
            for (size_t first = 0; first < v.size(); first += 6)
                device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, &v[first], stride);
            const std::vector<uint8_t> apart = read();
            std::string line = c.name;
            for (bool fromBuffer : {false, true}) {
                clear();
                const GLuint triangles = CountedDraw(*device, gfx::Primitive::TriangleList,
                                                     primitives, v, fromBuffer, buffer, query);
                const std::vector<uint8_t> together = read();
                int differ = 0;
                for (size_t i = 0; i < together.size(); i += 4)
                    differ += std::memcmp(&together[i], &apart[i], 4) != 0;
                line += ": " + std::to_string(differ) + " differ, " + std::to_string(triangles) +
                        " triangles";
            }
            std::printf("%s\n", line.c_str());
        }
        device->ReleaseTexture(texture);
        glDeleteQueries(1, &query);
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    const std::string each = ": 0 differ, 120 triangles";
    EXPECT_EQ(child.output, "textured, coloured" + each + each + "\ntextured, white" + each + each +
                                "\nuntextured" + each + each +
                                "\na quad out of the standard order" + each + each + "\n");
}

} // namespace
