// The OpenGL back end leaves out the quads of a draw that later opaque quads of the same draw
// cover. Each case draws its quads in one call, from memory and from a vertex buffer, and
// compares the pixels with one call per quad (a draw of one quad leaves nothing out); it
// also counts the triangles GL was given for the one call, which shows what was left out.
#define GL_GLEXT_PROTOTYPES 1
#include "GlQuadDraws.h"
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The target is square and the projection below scales by the same constant, so one unit of a
// quad's position is one pixel and a quad from 0 to kSize fills the target.
constexpr int kSize = 32;

// An 8 x 8 texture of varied opaque texels; texel (see, see) at alpha 0x80 when see >= 0.
uint32_t Texture(gfx::Device& device, int see) {
    // Bit see * 9 of the list is the see-through one: 5 gives index 45, and 7 gives index 63, the
    // last texel of the last row. The product runs past 24 bits from i = 18 on (63 gives
    // 0x03B3B6B9), but OR with 0xFF000000 still leaves alpha at 0xFF.
    uint32_t texels[64];
    for (int i = 0; i < 64; ++i)
        texels[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 0x0F0B07u);
    if (see >= 0) texels[see * 8 + see] = 0x80FF00FFu;
    uint32_t texture = device.CreateTexture(gfx::TextureDesc{8, 8, 1});
    device.WriteTexture(texture, 0, 0, 0, 8, 8, texels, 32);
    return texture;
}

// What a case changes from the sprite states before it draws.
enum class Texel {
    // None leaves the texture handle at 0, so the quads show their vertex colour alone. The other
    // values all start from the same 8 x 8 pattern and differ in how it is uploaded or changed
    // before the draw.
    Opaque, SeeThroughAt5, SeeThroughAt7, None, DrawnInto,
    InHalves,         // opaque, uploaded as two halves
    SeeThroughLater,  // opaque, then one row uploaded again with a see-through texel
};

// The name is also the key that joins a case to its expected count in the test, so it must be
// unique and spelt the same in both lists. The hook in states runs after the common states and
// after each clear, so it overrides them; the default does nothing, which lets a case leave it
// out.
struct Case {
    const char* name;
    std::vector<Quad> quads;
    Texel texel = Texel::Opaque;
    std::function<void(gfx::Device&)> states = [](gfx::Device&) {};
};

// Lies wholly inside kWhole, at x 4 to 20 and y 6 to 18, so any full-target quad drawn later
// covers it.
const Quad kInner{4, 6, 20, 18, 0, 0, 1, 1, 0xFF80C040u};
const Quad kWhole{0, 0, kSize, kSize};

// Many cases come in pairs on either side of a limit. On 8 texels, coordinates 0.25 to 0.5 span 2
// to 4, far from see-through texel 7, and kInner is expected to go; up to 0.75 they reach 6, right
// beside it, and all four triangles are expected. From 0 to 0.5, linear filtering at the edge
// reads texel 7 when wrapping but not when clamping. Tiles ending at 15 and starting at 16 leave
// pixel column 15 open, so all six triangles stay.
std::vector<Case> Cases() {
    using gfx::RenderState;
    return {
        {"covered by an opaque quad", {kInner, kWhole}},
        {"covered by two tiles", {kWhole, {0, 0, 16, kSize}, {16, 0, kSize, kSize}}},
        {"covered by tiles reaching past the target",
         {kInner, {-40, -8, 16, 50}, {16, -8, 90, 50}}},
        {"an earlier quad covered, a later one drawn", {kInner, kWhole, kInner}},
        {"a texel see-through", {kInner, kWhole}, Texel::SeeThroughAt5},
        {"a see-through texel beyond a texel of the coordinates",
         {kInner, {0, 0, kSize, kSize, 0.25f, 0.25f, 0.5f, 0.5f}}, Texel::SeeThroughAt7},
        {"a see-through texel just beyond the coordinates",
         {kInner, {0, 0, kSize, kSize, 0.25f, 0.25f, 0.75f, 0.75f}}, Texel::SeeThroughAt7},
        {"vertex alpha below one", {kInner, {0, 0, kSize, kSize, 0, 0, 1, 1, 0xFEFFFFFFu}}},
        {"untextured", {kInner, {0, 0, kSize, kSize, 0, 0, 1, 1, 0xFF305070u}}, Texel::None},
        {"blending off, texels see-through", {kInner, kWhole}, Texel::SeeThroughAt5,
         [](gfx::Device& d) { d.SetRenderState(RenderState::AlphaBlendEnable, 0); }},
        {"blending off, vertex alpha below one",
         {kInner, {0, 0, kSize, kSize, 0, 0, 1, 1, 0x40FFFFFFu}}, Texel::Opaque,
         [](gfx::Device& d) { d.SetRenderState(RenderState::AlphaBlendEnable, 0); }},
        {"added blending", {kInner, kWhole}, Texel::Opaque,
         [](gfx::Device& d) { d.SetRenderState(RenderState::DestBlend, gfx::kBlendOne); }},
        {"alpha test", {kInner, kWhole}, Texel::Opaque,
         [](gfx::Device& d) {
             // The texels' alpha of 0xFF passes this test against 0x10, so the pixels would match
             // either way; the case pins that the draw is still given whole, 4 of 4.
             d.SetRenderState(RenderState::AlphaTestEnable, 1);
             d.SetRenderState(RenderState::AlphaFunc, gfx::kCmpGreater);
             d.SetRenderState(RenderState::AlphaRef, 0x10);
         }},
        {"depth test", {kInner, kWhole}, Texel::Opaque,
         [](gfx::Device& d) {
             d.SetRenderState(RenderState::ZEnable, 1);
             d.SetRenderState(RenderState::ZFunc, gfx::kCmpLessEqual);
         }},
        {"colour mask", {kInner, kWhole}, Texel::Opaque,
         [](gfx::Device& d) { d.SetRenderState(RenderState::ColorWriteEnable, 7); }},
        {"culled covering quad", {kInner, kWhole}, Texel::Opaque,
         [](gfx::Device& d) { d.SetRenderState(RenderState::CullMode, gfx::kCullClockwise); }},
        {"partly covered", {{4, 6, 20, 18}, {0, 0, 19, kSize}}},
        {"a gap between the tiles", {kWhole, {0, 0, 15, kSize}, {16, 0, kSize, kSize}}},
        {"a turned covering quad", {kInner, {-8, -8, 40, 40, 0, 0, 1, 1, 0xFFFFFFFFu, 0.3f}}},
        {"a texture drawn into after its upload", {kInner, kWhole}, Texel::DrawnInto},
        {"a texture uploaded in halves", {kInner, kWhole}, Texel::InHalves},
        {"clamped at the texture's edge", {kInner, {0, 0, kSize, kSize, 0, 0, 0.5f, 0.5f}},
         Texel::SeeThroughAt7,
         [](gfx::Device& d) {
             // Replaces the wrapping set for each case, so texel 7 on the far side is not blended
             // in at coordinate 0. The next case sets wrapping again.
             d.SetSamplerState(0, gfx::SamplerState::AddressU, gfx::kAddressClamp);
             d.SetSamplerState(0, gfx::SamplerState::AddressV, gfx::kAddressClamp);
         }},
        {"wrapped round the texture's edge", {kInner, {0, 0, kSize, kSize, 0, 0, 0.5f, 0.5f}},
         Texel::SeeThroughAt7},
        {"wrapped past the first texel", {kInner, {0, 0, kSize, kSize, 1.25f, 1.25f, 1.5f, 1.5f}},
         Texel::SeeThroughAt7},
        {"a see-through texel uploaded later", {kInner, kWhole}, Texel::SeeThroughLater},
    };
}

// All drawing happens in the child, which prints one line per case; the parent builds the same
// lines from the expected counts and compares the whole text. A case therefore fails on a
// differing pixel as well as on a triangle count that is too high or too low.
TEST(GlCoveredQuads, LeftOutOnlyWherePixelsStayTheSame) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        const uint32_t stride = sizeof(QuadVertex);
        // Shared by all cases. The largest has three quads, which make 18 vertices.
        const uint32_t buffer =
            device->CreateVertexBuffer(4096, gfx::kBufferDynamic, gfx::Pool::Default);
        // The query belongs to the device's GL context, so it is made after the device and deleted
        // before the device goes out of scope.
        GLuint query = 0;
        glGenQueries(1, &query);
        auto read = [&] {
            std::vector<uint8_t> pixels(kSize * kSize * 4);
            device->ReadBackBuffer(0, 0, kSize, kSize, pixels.data());
            return pixels;
        };
        for (const Case& c : Cases()) {
            uint32_t texture = 0;
            if (c.texel == Texel::SeeThroughAt5) texture = Texture(*device, 5);
            if (c.texel == Texel::SeeThroughAt7) texture = Texture(*device, 7);
            if (c.texel == Texel::Opaque || c.texel == Texel::DrawnInto ||
                c.texel == Texel::SeeThroughLater)
                texture = Texture(*device, -1);
            // The second upload starts at row 4, and texels + 32 is that row's first texel (4 rows
            // of 8). Two of four triangles are expected, so opaque texels must be recognised
            // across partial uploads too.
            if (c.texel == Texel::InHalves) {
                uint32_t texels[64];
                for (int i = 0; i < 64; ++i)
                    texels[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 0x0F0B07u);
                texture = device->CreateTexture(gfx::TextureDesc{8, 8, 1});
                device->WriteTexture(texture, 0, 0, 0, 8, 4, texels, 32);
                device->WriteTexture(texture, 0, 0, 4, 8, 4, texels + 32, 32);
            }
            if (c.texel == Texel::SeeThroughLater) {
                // Replaces row 3 of an opaque texture, with alpha 0 at column 3. What was learnt
                // from the first upload must not outlast this one, or kInner would be left out.
                const uint32_t row[8] = {0xFF102030u, 0xFF102030u, 0xFF102030u, 0x00102030u,
                                         0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u};
                device->WriteTexture(texture, 0, 0, 3, 8, 1, row, 32);
            }
            if (c.texel == Texel::DrawnInto) {
                // An opaque quad drawn into it: its texels are no longer known.
                device->SetRenderTarget(0, device->TextureSurface(texture));
                // With no texture bound, the quad writes its vertex colour, and the texture being
                // drawn into is not read. The vertex format and the other states are those the
                // preceding case left.
                device->SetTexture(0, 0);
                std::vector<QuadVertex> v;
                AddQuad(&v, {0, 0, 4, 4, 0, 0, 1, 1, 0xFF102030u});
                device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, v.data(), stride);
                // The back buffer has to be the target again before the comparison, since that is
                // what read() copies.
                device->SetRenderTarget(0, device->BackBufferSurface());
            }
            // The device keeps its state from case to case, so whatever a case's hook may have
            // changed is set back here. The alpha and depth comparison functions are not, as they
            // have no effect while their tests are off.
            device->SetTexture(0, texture);
            device->SetTextureBlending(0, true);
            device->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::kFilterLinear);
            device->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::kFilterLinear);
            device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::kAddressWrap);
            device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::kAddressWrap);
            device->SetRenderState(gfx::RenderState::ZEnable, 0);
            device->SetRenderState(gfx::RenderState::Lighting, 0);
            device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
            device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
            device->SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
            device->SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
            device->SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
            device->SetRenderState(gfx::RenderState::ColorWriteEnable, 0xF);
            // Maps pixels to clip space with y pointing down: x = 4 gives 4 * 2 / 32 - 1 = -0.75,
            // and y = 0 gives 1, the top edge.
            const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0,
                                          0, 0, 1, 0, -1, 1, 0, 1};
            device->SetTransform(gfx::Transform::Projection, projection);
            device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
            std::vector<QuadVertex> v;
            for (const Quad& q : c.quads)
                AddQuad(&v, q);
            const auto primitives = static_cast<uint32_t>(v.size() / 3);
            // Runs before the separate draws and before each single call, so all three images
            // start from the same clear. The full colour mask must come before the clear: the
            // colour mask case leaves it at 7, and a masked clear would keep the alpha of the
            // previous image.
            auto start = [&] {
                device->SetRenderState(gfx::RenderState::ColorWriteEnable, 0xF);
                device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF204060u, 0.2f, 0);
                c.states(*device);
            };
            // Apart: one call per quad.
            start();
            // Each quad is six vertices, two triangles, so every call holds one quad and there is
            // no later quad in it to cover anything.
            for (size_t first = 0; first < v.size(); first += 6)
                device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, &v[first], stride);
            const std::vector<uint8_t> apart = read();
            std::string line = c.name;
            for (bool fromBuffer : {false, true}) {
                start();
                const GLuint triangles = CountedDraw(*device, gfx::Primitive::TriangleList,
                                                     primitives, v, fromBuffer, buffer, query);
                const std::vector<uint8_t> together = read();
                int differ = 0;
                // Steps by pixel, not by byte, so a pixel counts once however many of its channels
                // differ; alpha is compared too.
                for (size_t i = 0; i < together.size(); i += 4)
                    differ += std::memcmp(&together[i], &apart[i], 4) != 0;
                line += ": " + std::to_string(differ) + " differ, " +
                        std::to_string(triangles) + " of " + std::to_string(primitives);
            }
            std::printf("%s\n", line.c_str());
            // The untextured case has no texture to release.
            if (texture != 0) device->ReleaseTexture(texture);
        }
        glDeleteQueries(1, &query);
    });
    // The triangles drawn of each case (from memory, then from the buffer): fewer only where
    // quads are covered.
    const std::pair<const char*, int> kept[] = {
        {"covered by an opaque quad", 2},
        {"covered by two tiles", 4},
        {"covered by tiles reaching past the target", 4},
        {"an earlier quad covered, a later one drawn", 4},
        {"a texel see-through", 4},
        {"a see-through texel beyond a texel of the coordinates", 2},
        {"a see-through texel just beyond the coordinates", 4},
        {"vertex alpha below one", 4},
        {"untextured", 2},
        {"blending off, texels see-through", 2},
        {"blending off, vertex alpha below one", 2},
        {"added blending", 4},
        {"alpha test", 4},
        {"depth test", 4},
        {"colour mask", 4},
        {"culled covering quad", 4},
        {"partly covered", 4},
        {"a gap between the tiles", 6},
        {"a turned covering quad", 4},
        {"a texture drawn into after its upload", 4},
        {"a texture uploaded in halves", 2},
        {"clamped at the texture's edge", 2},
        {"wrapped round the texture's edge", 4},
        {"wrapped past the first texel", 2},
        {"a see-through texel uploaded later", 4},
    };
    std::string expected;
    for (const Case& c : Cases()) {
        // A case without an entry in the list above keeps -1, which the printed unsigned count can
        // never equal, so a new case fails until its count is added.
        int drawn = -1;
        for (const auto& [name, count] : kept)
            if (std::string(name) == c.name) drawn = count;
        const std::string all = std::to_string(c.quads.size() * 2);
        // The part is added twice, for the draw from memory and the one from the buffer. The
        // untextured case, for example, expects "untextured: 0 differ, 2 of 4: 0 differ, 2 of 4".
        const std::string part = ": 0 differ, " + std::to_string(drawn) + " of " + all;
        expected += std::string(c.name) + part + part + "\n";
    }
    EXPECT_EQ(child.output, expected);
}

} // namespace
