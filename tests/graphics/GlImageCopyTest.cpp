// Work the OpenGL back end (EGL surfaceless on Mesa) leaves out, puts off or does on the CPU,
// checked against GL doing it: a texture copied over a texture of its size
// (CopyImageToTarget), a picture scaled over the back buffer (ShowScaledImage) and primitives
// at alpha 0 blended by their alpha. Each case runs in a child process and prints what
// differs.
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Odd, so that a copy's pixels are not a whole number of the groups the CPU works in.
constexpr int kSize = 31;
constexpr size_t kPixels = kSize * kSize;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Pixels of every alpha from 0 to 255, then runs of opaque, clear and mixed ones, with
// colours that differ from pixel to pixel (`seed` gives another set).
std::vector<uint32_t> Pattern(uint32_t seed) {
    std::vector<uint32_t> pixels(kPixels);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < kPixels; ++i) {
        state = state * 1664525u + 1013904223u;
        const size_t run = i / 8 % 3;
        const uint32_t alpha = i < 512 || run == 2 ? (i * 7 + seed) % 256 : run == 0 ? 255 : 0;
        pixels[i] = alpha << 24 | (state >> 8 & 0xFFFFFF);
    }
    return pixels;
}

void Project(gfx::Device& device) {
    const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0,
                                  0, 0, 1, 0, -1, 1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetTransform(gfx::Transform::Projection, projection);
    device.SetTransform(gfx::Transform::View, identity);
    device.SetTransform(gfx::Transform::World, identity);
    device.SetRenderState(gfx::RenderState::ZEnable, 0);
    device.SetRenderState(gfx::RenderState::Lighting, 0);
    device.SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
}

// The states of a copy: blending off, or by the source's alpha, into `mask`'s channels.
void CopyStates(gfx::Device& device, bool blended, uint32_t mask) {
    device.SetRenderState(gfx::RenderState::AlphaBlendEnable, blended ? 1 : 0);
    device.SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
    device.SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
    device.SetRenderState(gfx::RenderState::ColorWriteEnable, mask);
}

// Texture `texture` drawn by GL over the whole current target, white, nearest sampling.
void DrawImage(gfx::Device& device, uint32_t texture) {
    Project(device);
    device.SetTexture(0, texture);
    device.SetTextureBlending(0, true);
    device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::kFilterPoint);
    device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::kFilterPoint);
    device.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | 1u << gfx::kFvfTexCountShift);
    const float n = kSize;
    const uint32_t white = 0xFFFFFFFFu;
    const Vertex v[6] = {{0, 0, 0, white, 0, 0}, {n, 0, 0, white, 1, 0}, {n, n, 0, white, 1, 1},
                         {n, n, 0, white, 1, 1}, {0, n, 0, white, 0, 1}, {0, 0, 0, white, 0, 0}};
    device.DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, v, sizeof(Vertex));
    device.SetTexture(0, 0);
}

std::vector<uint32_t> Read(gfx::Device& device, uint32_t texture) {
    std::vector<uint32_t> pixels(kPixels);
    if (!device.ReadSurface(device.TextureSurface(texture), 0, 0, kSize, kSize,
                            reinterpret_cast<uint8_t*>(pixels.data())))
        pixels.clear();
    return pixels;
}

// What GL itself holds for a texture: copied by GL into a fresh surface and read from there.
std::vector<uint32_t> ReadThroughGl(gfx::Device& device, uint32_t texture) {
    uint32_t copy = device.CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
    device.CopySurfaceRect(device.TextureSurface(texture), 0, 0, kSize, kSize,
                           device.TextureSurface(copy), 0, 0);
    std::vector<uint32_t> pixels = Read(device, copy);
    device.ReleaseTexture(copy);
    return pixels;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

uint32_t Texture(gfx::Device& device, const std::vector<uint32_t>& pixels) {
    uint32_t texture = device.CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
    device.WriteTexture(texture, 0, 0, 0, kSize, kSize, pixels.data(), kSize * 4);
    return texture;
}

void Target(gfx::Device& device, uint32_t texture) {
    device.SetRenderTarget(0, device.TextureSurface(texture));
}

// Runs `body` for each case in a child with a GL device, on a fresh image (Pattern(1)) and
// target (Pattern(2)) each; the child's output, or a skip's where there is no device.
template <class Case>
ChildResult ForEachCase(const std::vector<Case>& cases,
                        const std::function<void(gfx::Device&, const Case&, uint32_t image,
                                                 uint32_t target)>& body) {
    return RunInChild([&cases, &body] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        for (const Case& c : cases)
            body(*device, c, Texture(*device, Pattern(1)), Texture(*device, Pattern(2)));
    });
}

// How the target got what lies under the copy. Each prepares two targets alike: the one the
// device copies into and the one GL draws into.
struct Under {
    const char* name;
    std::function<void(gfx::Device&, uint32_t target)> make;
};

const std::vector<Under>& Unders() {
    static const std::vector<Under> unders = {
        // A whole clear: the device knows the one colour.
        {"a clear",
         [](gfx::Device& d, uint32_t target) {
             Target(d, target);
             d.Clear(gfx::kClearTarget, 0x80C01020u, 1.0f, 0);
         }},
        // An upload: only GL has the pixels.
        {"an upload",
         [](gfx::Device& d, uint32_t target) {
             const std::vector<uint32_t> pixels = Pattern(3);
             d.WriteTexture(target, 0, 0, 0, kSize, kSize, pixels.data(), kSize * 4);
         }},
        // An earlier copy: the device keeps the pixels it worked out.
        {"an earlier copy",
         [](gfx::Device& d, uint32_t target) {
             uint32_t earlier = Texture(d, Pattern(5));
             Target(d, target);
             CopyStates(d, false, 0xF);
             if (!d.CopyImageToTarget(earlier, kSize, kSize, false, 0xF)) DrawImage(d, earlier);
             d.ReleaseTexture(earlier);
         }},
    };
    return unders;
}

// A copy of a texture over a texture of its size, worked out on the CPU, leaves the pixels
// GL's draw of it leaves, in what the device hands back and in what GL holds: for blending
// off and by alpha (every alpha over every kind of pixel, and an image that is one colour
// from a clear), every colour mask that matters, and each way the target got its pixels. A
// blend rounded otherwise, a channel written against the mask or a copy that never reached
// GL each fail it.
TEST(GlImageCopy, LeavesThePixelsOfTheDrawItStandsFor) {
    struct Case {
        bool blended;
        uint32_t mask;
    };
    const Case cases[] = {{false, 0xF}, {true, 0xF}, {true, 0x7}, {false, 0x7},
                          {true, 0x8},  {true, 0x5}, {false, 0x0}};
    const char* const images[] = {"an image", "a cleared image"};
    ChildResult child = RunInChild([&cases, &images] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        const std::vector<uint32_t> source = Pattern(1);
        for (const char* kind : images)
            for (const Under& under : Unders())
                for (const Case& c : cases) {
                    uint32_t image = Texture(*device, source);
                    if (kind == images[1]) {
                        Target(*device, image);
                        device->Clear(gfx::kClearTarget, 0x9A3060F0u, 1.0f, 0);
                    }
                    uint32_t byCpu = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
                    uint32_t byGl = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
                    under.make(*device, byCpu);
                    under.make(*device, byGl);
                    Target(*device, byCpu);
                    CopyStates(*device, c.blended, c.mask);
                    const bool taken =
                        device->CopyImageToTarget(image, kSize, kSize, c.blended, c.mask);
                    Target(*device, byGl);
                    CopyStates(*device, c.blended, c.mask);
                    DrawImage(*device, image);
                    CopyStates(*device, false, 0xF);
                    const std::vector<uint32_t> expected = Read(*device, byGl);
                    // And GL sampling it: drawn unblended into a fresh texture.
                    uint32_t drawn = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
                    Target(*device, drawn);
                    DrawImage(*device, byCpu);
                    std::printf("%s over %s, blended %d, mask %X: taken %d, differ %d, in GL %d, "
                                "drawn %d\n",
                                kind, under.name, c.blended, c.mask, taken,
                                Differing(Read(*device, byCpu), expected),
                                Differing(ReadThroughGl(*device, byCpu), expected),
                                Differing(ReadThroughGl(*device, drawn), expected));
                    device->ReleaseTexture(drawn);
                    device->SetRenderTarget(0, device->BackBufferSurface());
                    for (uint32_t t : {image, byCpu, byGl})
                        device->ReleaseTexture(t);
                }
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const char* kind : images)
        for (const Under& under : Unders())
            for (const Case& c : cases) {
                char line[160];
                std::snprintf(line, sizeof line,
                              "%s over %s, blended %d, mask %X: taken 1, differ 0, in GL 0, "
                              "drawn 0\n",
                              kind, under.name, c.blended, c.mask);
                expected += line;
            }
    EXPECT_EQ(child.output, expected);
}

// A game program that the device says draws as the built-in stages (the texel times the
// colour, the position through the world-view-projection registers) leaves the built-in
// stages' pixels: blended by alpha or not, into every channel or only colour, over pixels
// of every alpha. A caller may then hand its draws of a surface to the CPU's copy.
TEST(GlImageCopy, AProgramThatDrawsAsTheBuiltinStagesLeavesTheirPixels) {
    static const char* const kVertex =
        "#version 330 core\nin vec3 in_Position;\nin vec4 in_Colour;\nin vec2 in_TextureCoord;\n"
        "uniform mat4 vt_Matrices[5];\nout vec4 v_colour;\nout vec2 v_uv;\nvoid main() {\n"
        "    gl_Position = vt_Matrices[4] * vec4(in_Position, 1.0);\n    v_colour = in_Colour;\n"
        "    v_uv = in_TextureCoord;\n}\n";
    static const char* const kFragment =
        "#version 330 core\nin vec4 v_colour;\nin vec2 v_uv;\nuniform sampler2D vt_BaseTexture;\n"
        "out vec4 colour;\nvoid main() {\n    colour = texture(vt_BaseTexture, v_uv) * v_colour;\n"
        "}\n";
    struct Case {
        bool blended;
        uint32_t mask;
    };
    const std::vector<Case> cases = {{false, 0xF}, {true, 0xF}, {true, 0x7}};
    ChildResult child = RunInChild([&cases] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        gfx::ProgramDesc desc;
        desc.vertexSource = kVertex;
        desc.fragmentSource = kFragment;
        gfx::ProgramInfo info;
        const uint32_t program = device->CreateProgram(desc, &info);
        int32_t matrices = -1;
        for (const gfx::ProgramUniform& u : info.uniforms)
            if (u.name == "vt_Matrices") matrices = u.registerIndex;
        std::printf("made %d, as built-in %d, matrices %d\n", program != 0, info.drawsAsBuiltin,
                    matrices >= 0);
        // The projection of Project() as the runner hands it to a program: its transpose,
        // one register a row, in the fifth matrix.
        const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0,
                                      -1,           1, 0, 1};
        float transposed[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                transposed[r * 4 + c] = projection[c * 4 + r];
        for (const Case& c : cases) {
            uint32_t image = Texture(*device, Pattern(1));
            uint32_t byBuiltin = Texture(*device, Pattern(2));
            uint32_t byProgram = Texture(*device, Pattern(2));
            Target(*device, byBuiltin);
            CopyStates(*device, c.blended, c.mask);
            DrawImage(*device, image);
            Target(*device, byProgram);
            CopyStates(*device, c.blended, c.mask);
            device->SetProgram(program);
            device->SetProgramFloats(static_cast<uint32_t>(matrices) + 16, transposed, 4);
            DrawImage(*device, image);
            device->SetProgram(0);
            CopyStates(*device, false, 0xF);
            std::printf("blended %d, mask %X: differ %d\n", c.blended, c.mask,
                        Differing(Read(*device, byProgram), Read(*device, byBuiltin)));
            device->SetRenderTarget(0, device->BackBufferSurface());
            for (uint32_t t : {image, byBuiltin, byProgram})
                device->ReleaseTexture(t);
        }
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected = "made 1, as built-in 1, matrices 1\n";
    for (const Case& c : cases)
        expected += "blended " + std::to_string(c.blended) + ", mask " +
                    (c.mask == 0xF ? "F" : "7") + ": differ 0\n";
    EXPECT_EQ(child.output, expected);
}

// The copy is declined, with nothing changed, unless the target is one 32-bit texture of one
// level of the image's size, bound alone, with the viewport all of it, and not the image.
TEST(GlImageCopy, DeclinesAnyOtherTarget) {
    using Set = std::function<uint32_t(gfx::Device&, uint32_t image, uint32_t target)>;
    struct Case {
        const char* name;
        Set set; // binds the target; returns the texture to copy
    };
    const std::vector<Case> cases = {
        {"the plain case", [](gfx::Device& d, uint32_t image, uint32_t target) {
             Target(d, target);
             return image;
         }},
        {"the back buffer", [](gfx::Device& d, uint32_t image, uint32_t) {
             d.SetRenderTarget(0, d.BackBufferSurface());
             return image;
         }},
        {"the image itself", [](gfx::Device& d, uint32_t image, uint32_t) {
             Target(d, image);
             return image;
         }},
        {"a larger texture", [](gfx::Device& d, uint32_t image, uint32_t) {
             Target(d, d.CreateTexture(gfx::TextureDesc{kSize * 2, kSize, 1}));
             return image;
         }},
        {"a 16-bit texture", [](gfx::Device& d, uint32_t image, uint32_t) {
             Target(d, d.CreateTexture(
                           gfx::TextureDesc{kSize, kSize, 1, gfx::TextureFormat::BGRA4}));
             return image;
         }},
        {"two levels", [](gfx::Device& d, uint32_t image, uint32_t) {
             Target(d, d.CreateTexture(gfx::TextureDesc{kSize, kSize, 2}));
             return image;
         }},
        {"part of the target", [](gfx::Device& d, uint32_t image, uint32_t target) {
             Target(d, target);
             gfx::Viewport part;
             part.width = kSize - 1, part.height = kSize;
             d.SetViewport(part);
             return image;
         }},
        {"two targets", [](gfx::Device& d, uint32_t image, uint32_t target) {
             Target(d, target);
             uint32_t second = d.CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
             if (!d.SetRenderTarget(1, d.TextureSurface(second))) d.SetRenderTarget(0, 0);
             return image;
         }},
        {"a render surface", [](gfx::Device& d, uint32_t image, uint32_t) {
             d.SetRenderTarget(0, d.CreateRenderSurface(kSize, kSize, 0));
             return image;
         }},
    };
    ChildResult child = ForEachCase<Case>(cases, [](gfx::Device& device, const Case& c,
                                                     uint32_t image, uint32_t target) {
        uint32_t copied = c.set(device, image, target);
        const bool taken = device.CopyImageToTarget(copied, kSize, kSize, true, 0xF);
        device.SetRenderTarget(1, 0);
        device.SetRenderTarget(0, device.BackBufferSurface());
        std::printf("%s: taken %d, target kept %d, image kept %d\n", c.name, taken,
                    Differing(ReadThroughGl(device, target), Pattern(2)) == 0,
                    Differing(ReadThroughGl(device, image), Pattern(1)) == 0);
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.name) + (c.name == std::string("the plain case")
                                               ? ": taken 1, target kept 0, image kept 1\n"
                                               : ": taken 0, target kept 1, image kept 1\n");
    EXPECT_EQ(child.output, expected);
}

// The pixels a copy left are kept for the next read, and every other write into the texture
// forgets them: a read after the write gives what GL holds. Kept pixels that outlived a
// write would read as the copy.
TEST(GlImageCopy, EveryWriteAfterACopyForgetsItsPixels) {
    using Write = std::function<void(gfx::Device&, uint32_t texture)>;
    struct Case {
        const char* name;
        Write write;
        int x0 = 0, y0 = 0, x1 = kSize, y1 = kSize; // the pixels it writes, at most
    };
    const std::vector<Case> cases = {
        {"nothing", [](gfx::Device&, uint32_t) {}, 0, 0, 0, 0},
        {"a draw",
         [](gfx::Device& d, uint32_t) {
             uint32_t other = Texture(d, Pattern(9));
             CopyStates(d, true, 0xF);
             DrawImage(d, other);
         }},
        {"a clear of all of it",
         [](gfx::Device& d, uint32_t) { d.Clear(gfx::kClearTarget, 0xFF102030u, 1.0f, 0); }},
        {"a clear of part of it",
         [](gfx::Device& d, uint32_t) {
             gfx::Viewport part;
             part.x = 2, part.y = 3, part.width = 5, part.height = 4;
             d.SetViewport(part);
             d.Clear(gfx::kClearTarget, 0xFF102030u, 1.0f, 0);
         },
         2, 3, 7, 7},
        {"an upload",
         [](gfx::Device& d, uint32_t texture) {
             std::vector<uint32_t> block(16, 0xFF405060u);
             d.WriteTexture(texture, 0, 1, 1, 4, 4, block.data(), 16);
         },
         1, 1, 5, 5},
        {"a copy of a surface's rectangle",
         [](gfx::Device& d, uint32_t texture) {
             uint32_t other = Texture(d, Pattern(9));
             d.CopySurfaceRect(d.TextureSurface(other), 0, 0, 6, 6, d.TextureSurface(texture),
                               3, 3);
         },
         3, 3, 9, 9},
        {"a copy of the back buffer into it",
         [](gfx::Device& d, uint32_t texture) {
             d.SetRenderTarget(0, d.BackBufferSurface());
             d.Clear(gfx::kClearTarget, 0xFF708090u, 1.0f, 0);
             d.CopySurfaceToTexture(d.BackBufferSurface(), texture);
             Target(d, texture);
         }},
        {"another copy over it",
         [](gfx::Device& d, uint32_t texture) {
             uint32_t other = Texture(d, Pattern(9));
             d.CopyImageToTarget(other, kSize, kSize, true, 0xF);
         }},
    };
    ChildResult child = ForEachCase<Case>(cases, [](gfx::Device& device, const Case& c,
                                                     uint32_t image, uint32_t target) {
        Target(device, target);
        const bool taken = device.CopyImageToTarget(image, kSize, kSize, true, 0xF);
        const std::vector<uint32_t> copied = Read(device, target);
        c.write(device, target);
        device.SetRenderTarget(0, device.BackBufferSurface());
        const std::vector<uint32_t> inGl = ReadThroughGl(device, target);
        int rest = 0; // pixels outside the write that are not the copy's
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                rest += !(x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) &&
                        inGl[static_cast<size_t>(y) * kSize + x] !=
                            copied[static_cast<size_t>(y) * kSize + x];
        std::printf("%s: taken %d, read as GL holds it %d, changed %d, the rest as copied %d\n",
                    c.name, taken, Differing(Read(device, target), inGl) == 0,
                    Differing(Read(device, target), copied) != 0, rest == 0);
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.name) + ": taken 1, read as GL holds it 1, changed " +
                    (c.name == std::string("nothing") ? "0" : "1") + ", the rest as copied 1\n";
    EXPECT_EQ(child.output, expected);
}

// A whole clear of a texture waits; whatever GL does with the texture next finds it made:
// reads of it see the clear's colour, and writes into part of it keep that colour around
// them. A clear made after the write (or never) fails each case.
TEST(GlImageCopy, AWaitingClearIsMadeBeforeGlUsesTheTexture) {
    static constexpr uint32_t kFill = 0x80336699u, kOther = 0xFFC01020u;
    using Use = std::function<void(gfx::Device&, uint32_t cleared, uint32_t other)>;
    struct Case {
        const char* name;
        Use use;
        bool readsOther;             // the result is in `other`, else in `cleared`
        int x0, y0, x1, y1;          // the pixels of kOther in it; the rest kFill
    };
    const std::vector<Case> cases = {
        {"read back", [](gfx::Device&, uint32_t, uint32_t) {}, false, 0, 0, 0, 0},
        {"sampled by a draw",
         [](gfx::Device& d, uint32_t cleared, uint32_t other) {
             Target(d, other);
             CopyStates(d, false, 0xF);
             DrawImage(d, cleared);
         },
         true, 0, 0, 0, 0},
        {"copied from",
         [](gfx::Device& d, uint32_t cleared, uint32_t other) {
             d.CopySurfaceRect(d.TextureSurface(cleared), 0, 0, kSize, kSize,
                               d.TextureSurface(other), 0, 0);
         },
         true, 0, 0, 0, 0},
        {"drawn into in part",
         [](gfx::Device& d, uint32_t cleared, uint32_t) {
             Target(d, cleared);
             Project(d);
             CopyStates(d, false, 0xF);
             d.SetTexture(0, 0);
             d.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | 1u << gfx::kFvfTexCountShift);
             const Vertex v[6] = {{2, 3, 0, kOther, 0, 0}, {6, 3, 0, kOther, 0, 0},
                                  {6, 8, 0, kOther, 0, 0}, {6, 8, 0, kOther, 0, 0},
                                  {2, 8, 0, kOther, 0, 0}, {2, 3, 0, kOther, 0, 0}};
             d.DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, v, sizeof(Vertex));
         },
         false, 2, 3, 6, 8},
        {"cleared in part",
         [](gfx::Device& d, uint32_t cleared, uint32_t) {
             Target(d, cleared);
             gfx::Viewport part;
             part.x = 2, part.y = 3, part.width = 4, part.height = 5;
             d.SetViewport(part);
             d.Clear(gfx::kClearTarget, kOther, 1.0f, 0);
         },
         false, 2, 3, 6, 8},
        {"uploaded into in part",
         [](gfx::Device& d, uint32_t cleared, uint32_t) {
             std::vector<uint32_t> block(20, kOther);
             d.WriteTexture(cleared, 0, 2, 3, 4, 5, block.data(), 16);
         },
         false, 2, 3, 6, 8},
        {"copied into in part",
         [](gfx::Device& d, uint32_t cleared, uint32_t other) {
             std::vector<uint32_t> all(kPixels, kOther);
             d.WriteTexture(other, 0, 0, 0, kSize, kSize, all.data(), kSize * 4);
             d.CopySurfaceRect(d.TextureSurface(other), 0, 0, 4, 5, d.TextureSurface(cleared),
                               2, 3);
         },
         false, 2, 3, 6, 8},
    };
    ChildResult child = ForEachCase<Case>(cases, [&](gfx::Device& device, const Case& c,
                                                     uint32_t cleared, uint32_t other) {
        Target(device, cleared);
        device.Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        device.SetRenderTarget(0, device.BackBufferSurface());
        c.use(device, cleared, other);
        device.SetRenderTarget(0, device.BackBufferSurface());
        const std::vector<uint32_t> pixels = Read(device, c.readsOther ? other : cleared);
        int wrong = pixels.size() == kPixels ? 0 : -1;
        for (int y = 0; wrong >= 0 && y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool written = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                wrong += pixels[static_cast<size_t>(y) * kSize + x] != (written ? kOther : kFill);
            }
        std::printf("%s: wrong %d\n", c.name, wrong);
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.name) + ": wrong 0\n";
    EXPECT_EQ(child.output, expected);
}

// Primitives at alpha 0 blended by their alpha are left out, and the rest of their draw is
// drawn in order; at alpha 0 under any state that would write something (blending off,
// a source factor of one, depth written, a texture that is not modulated) they are drawn.
// The picture is read against the target before the draw, the same draw without the clear
// quads, and the same draw with nothing left out.
TEST(GlImageCopy, PrimitivesAtAlphaZeroChangeNothingUnderBlendingByAlpha) {
    using Set = std::function<void(gfx::Device&)>;
    struct Case {
        const char* name;
        Set set;
        bool changes; // the clear quads change pixels (GL must draw them)
    };
    const std::vector<Case> cases = {
        {"blending by alpha", [](gfx::Device&) {}, false},
        {"adding by alpha",
         [](gfx::Device& d) { d.SetRenderState(gfx::RenderState::DestBlend, gfx::kBlendOne); },
         false},
        {"depth tested, not written",
         [](gfx::Device& d) {
             d.SetRenderState(gfx::RenderState::ZEnable, 1);
             d.SetRenderState(gfx::RenderState::ZWriteEnable, 0);
             d.SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpAlways);
         },
         false},
        {"blending off",
         [](gfx::Device& d) { d.SetRenderState(gfx::RenderState::AlphaBlendEnable, 0); }, true},
        {"a source factor of one",
         [](gfx::Device& d) { d.SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendOne); },
         true},
        {"the texture alone",
         [](gfx::Device& d) {
             uint32_t texture = Texture(d, std::vector<uint32_t>(kPixels, 0xFF00FF00u));
             d.SetTexture(0, texture);
             d.SetTextureBlending(0, false);
         },
         true},
    };
    // Quads of 8 x 8 in one draw: visible ones (alpha 255 and 128, and one that fades in from
    // alpha 0 at its top corners) and clear ones over them.
    auto quads = [](bool withClear) {
        std::vector<Vertex> v;
        auto quad = [&v](float x, float y, uint32_t top, uint32_t bottom) {
            const Vertex q[6] = {{x, y, 0, top, 0, 0},         {x + 8, y, 0, top, 1, 0},
                                 {x + 8, y + 8, 0, bottom, 1, 1}, {x + 8, y + 8, 0, bottom, 1, 1},
                                 {x, y + 8, 0, bottom, 0, 1},     {x, y, 0, top, 0, 0}};
            v.insert(v.end(), q, q + 6);
        };
        quad(2, 2, 0xFFFF0000u, 0xFFFF0000u);
        if (withClear) quad(0, 0, 0x00FFFFFFu, 0x00FFFFFFu);
        quad(6, 6, 0x8000FF00u, 0x8000FF00u);
        if (withClear) quad(4, 4, 0x000000FFu, 0x000000FFu);
        quad(10, 4, 0xFF0000FFu, 0xFF0000FFu);
        quad(16, 16, 0x00FFFF00u, 0xFFFFFF00u);
        return v;
    };
    ChildResult child = RunInChild([&cases, &quads] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        const std::vector<uint32_t> background = Pattern(4);
        for (const Case& c : cases)
            for (int fromBuffer = 0; fromBuffer < 2; ++fromBuffer) {
                // Without the clear quads, with them, and with them under depth writes, which
                // keep GL drawing every primitive (no depth surface: the pixels are the same).
                std::vector<uint32_t> pictures[3];
                for (int kind = 0; kind < 3; ++kind) {
                    const bool withClear = kind > 0;
                    uint32_t target = Texture(*device, background);
                    Target(*device, target);
                    Project(*device);
                    CopyStates(*device, true, 0xF);
                    device->SetTexture(0, 0);
                    device->SetTextureBlending(0, true);
                    device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse |
                                   1u << gfx::kFvfTexCountShift);
                    c.set(*device);
                    if (kind == 2) {
                        device->SetRenderState(gfx::RenderState::ZEnable, 1);
                        device->SetRenderState(gfx::RenderState::ZWriteEnable, 1);
                        device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpAlways);
                    }
                    const std::vector<Vertex> v = quads(withClear);
                    const auto primitives = static_cast<uint32_t>(v.size() / 3);
                    if (fromBuffer) {
                        uint32_t buffer = device->CreateVertexBuffer(
                            4096, gfx::kBufferDynamic, gfx::Pool::Default);
                        void* p = device->LockVertexBuffer(buffer, 0, 0, gfx::kLockDiscard);
                        std::memcpy(p, v.data(), v.size() * sizeof(Vertex));
                        device->UnlockVertexBuffer(buffer);
                        device->SetStreamSource(buffer, 0, sizeof(Vertex));
                        device->DrawPrimitive(gfx::Primitive::TriangleList, 0, primitives);
                        device->ReleaseVertexBuffer(buffer);
                    } else {
                        device->DrawPrimitiveUP(gfx::Primitive::TriangleList, primitives,
                                                v.data(), sizeof(Vertex));
                    }
                    device->SetTexture(0, 0);
                    device->SetRenderState(gfx::RenderState::ZEnable, 0);
                    device->SetRenderTarget(0, device->BackBufferSurface());
                    pictures[kind] = ReadThroughGl(*device, target);
                    device->ReleaseTexture(target);
                }
                std::printf("%s%s: visible drawn %d, clear ones change %d, as all drawn %d\n",
                            c.name, fromBuffer ? " from a buffer" : "",
                            Differing(pictures[0], background) > 0,
                            Differing(pictures[1], pictures[0]) > 0,
                            Differing(pictures[1], pictures[2]) == 0);
            }
        // A draw of clear primitives alone draws nothing: the target keeps its pixels and
        // the one colour a whole clear gave it.
        uint32_t target = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
        Target(*device, target);
        device->Clear(gfx::kClearTarget, 0xFF336699u, 1.0f, 0);
        Project(*device);
        CopyStates(*device, true, 0xF);
        device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | 1u << gfx::kFvfTexCountShift);
        const Vertex clear[3] = {{0, 0, 0, 0x00FFFFFFu, 0, 0},
                                 {kSize, 0, 0, 0x00FFFFFFu, 1, 0},
                                 {0, kSize, 0, 0x00FFFFFFu, 0, 1}};
        device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, clear, sizeof(Vertex));
        uint32_t fill = 0;
        const bool filled = device->TextureFill(target, &fill);
        device->SetRenderTarget(0, device->BackBufferSurface());
        std::printf("alone: changed %d, fill %d %08X\n",
                    Differing(ReadThroughGl(*device, target),
                              std::vector<uint32_t>(kPixels, 0xFF336699u)),
                    filled, fill);
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const Case& c : cases)
        for (const char* where : {"", " from a buffer"})
            expected += std::string(c.name) + where + ": visible drawn 1, clear ones change " +
                        (c.changes ? "1" : "0") + ", as all drawn 1\n";
    expected += "alone: changed 0, fill 1 FF336699\n";
    EXPECT_EQ(child.output, expected);
}

// A draw whose every triangle covers no pixel centre of the viewport (it lies beyond one
// edge, or is clear under blending by alpha) is left out before anything reaches GL: a
// target's one colour from a whole clear stays known. Each triangle sits at an edge just
// short of the first or last pixel centres, or just over them; what it covers is read from
// GL drawing it beside a small quad inside, which keeps the draw in GL. Into a texture, the
// back buffer (rows the other way up) and a multisampled back buffer, where samples lie off
// the centres and a triangle that reaches into a pixel at all may cover one.
TEST(GlImageCopy, ATriangleThatCoversNoPixelCentreIsLeftOut) {
    constexpr uint32_t kRed = 0xFFFF0000u, kClear = 0x00FFFFFFu;
    struct Case {
        const char* name;
        gfx::Primitive type;
        std::vector<Vertex> vertices;
        float moved = 0; // the world matrix moves x by this, the vertices by its opposite
    };
    auto shape = [](std::initializer_list<float> xy, uint32_t colour) {
        std::vector<Vertex> v;
        for (auto p = xy.begin(); p + 1 < xy.end(); p += 2)
            v.push_back({p[0], p[1], 0, colour, 0, 0});
        return v;
    };
    auto triangle = [&shape](float x0, float y0, float x1, float y1, float x2, float y2) {
        return shape({x0, y0, x1, y1, x2, y2}, kRed);
    };
    const float e = kSize - 1; // the last pixel's left edge
    std::vector<Vertex> mixed = shape({4, 4, 20, 4, 4, 20}, kClear);
    for (const Vertex& v : triangle(-6, 4, 0, 4, 0, 20))
        mixed.push_back(v);
    const std::vector<Case> cases = {
        {"left, up to the edge", gfx::Primitive::TriangleList, triangle(-6, 4, 0, 4, 0, 20)},
        {"left, over the centres", gfx::Primitive::TriangleList,
         triangle(-6, 4, 0.02f, 4, 0.02f, 20)},
        {"right, short of the centres", gfx::Primitive::TriangleList,
         triangle(e + 0.02f, 4, 36, 4, e + 0.02f, 20)},
        {"right, over the centres", gfx::Primitive::TriangleList, triangle(e, 4, 36, 4, e, 20)},
        {"top, up to the edge", gfx::Primitive::TriangleList, triangle(4, -6, 20, -6, 4, 0)},
        {"top, over the centres", gfx::Primitive::TriangleList,
         triangle(4, -6, 20, -6, 4, 0.02f)},
        {"bottom, short of the centres", gfx::Primitive::TriangleList,
         triangle(4, e + 0.02f, 20, e + 0.02f, 4, 36)},
        {"bottom, over the centres", gfx::Primitive::TriangleList,
         triangle(4, e, 20, e, 4, 36)},
        {"a strip beyond the right", gfx::Primitive::TriangleStrip,
         shape({40, 2, 48, 2, 40, 30, 48, 30}, kRed)},
        {"a fan across the viewport", gfx::Primitive::TriangleFan,
         shape({15, 15, -5, -5, 40, -5, 40, 40}, kRed)},
        {"a clear one inside, one beyond the left", gfx::Primitive::TriangleList, mixed},
        {"moved beyond the left by the world", gfx::Primitive::TriangleList,
         triangle(-1006, 4, -1000, 4, -1000, 20), 1000},
    };
    struct Where {
        const char* name;
        int samples;
        bool texture;
    };
    const Where wheres[] = {{"texture", 0, true}, {"back buffer", 0, false},
                            {"multisampled", 4, false}};
    constexpr uint32_t kBackground = 0xFF336699u;
    ChildResult child = RunInChild([&] {
        for (const Where& where : wheres) {
            auto device = SurfacelessGlDevice(kSize, kSize, where.samples);
            if (!device) return;
            device->BeginScene();
            // Draws `vertices` (and the quad inside) over the background; the picture and
            // whether the target still holds the background's one colour as the device knows
            // it.
            auto draw = [&](const Case& c, bool inside, bool* fillKnown) {
                uint32_t target = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
                if (where.texture)
                    Target(*device, target);
                else
                    device->SetRenderTarget(0, device->BackBufferSurface());
                device->Clear(gfx::kClearTarget, kBackground, 1.0f, 0);
                Project(*device);
                CopyStates(*device, true, 0xF);
                device->SetTexture(0, 0);
                device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | 1u << gfx::kFvfTexCountShift);
                const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, c.moved, 0, 0, 1};
                device->SetTransform(gfx::Transform::World, world);
                std::vector<Vertex> v = c.vertices;
                gfx::Primitive type = c.type;
                if (inside) {
                    // The case's triangles as a list, then the quad.
                    std::vector<Vertex> list;
                    for (size_t i = 0; i + 2 < v.size(); ++i) {
                        if (type == gfx::Primitive::TriangleList && i % 3 != 0) continue;
                        const size_t first = type == gfx::Primitive::TriangleFan ? 0 : i;
                        list.insert(list.end(), {v[first], v[i + 1], v[i + 2]});
                    }
                    const float m = -c.moved;
                    for (const Vertex& q : shape({m + 14, 14, m + 17, 14, m + 14, 17},
                                                 0xFF00FF00u))
                        list.push_back(q);
                    v = list;
                    type = gfx::Primitive::TriangleList;
                }
                const uint32_t primitives = type == gfx::Primitive::TriangleList
                                                ? static_cast<uint32_t>(v.size() / 3)
                                                : static_cast<uint32_t>(v.size() - 2);
                device->DrawPrimitiveUP(type, primitives, v.data(), sizeof(Vertex));
                uint32_t fill = 0;
                *fillKnown = device->TextureFill(target, &fill) && fill == kBackground;
                std::vector<uint32_t> picture(kPixels);
                if (where.texture) {
                    device->SetRenderTarget(0, device->BackBufferSurface());
                    picture = ReadThroughGl(*device, target);
                } else {
                    device->ReadBackBuffer(0, 0, kSize, kSize,
                                           reinterpret_cast<uint8_t*>(picture.data()));
                }
                device->ReleaseTexture(target);
                return picture;
            };
            const Case quadAlone = {"", gfx::Primitive::TriangleList, {}};
            for (const Case& c : cases) {
                bool ignored = false, leftOut = false;
                Case quad = quadAlone;
                quad.moved = c.moved;
                const bool covers = Differing(draw(c, true, &ignored), draw(quad, true, &ignored));
                const bool changed = Differing(draw(c, false, &leftOut),
                                               std::vector<uint32_t>(kPixels, kBackground)) > 0;
                std::printf("%s, %s: covers %d, changed %d", where.name, c.name, covers, changed);
                if (where.texture) std::printf(", left out %d", leftOut);
                std::printf("\n");
            }
        }
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    // What each case covers: single-sample, then multisampled.
    const int covered[][2] = {{0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1},
                              {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 1}, {0, 1}};
    std::string expected;
    for (const Where& where : wheres)
        for (size_t i = 0; i < cases.size(); ++i) {
            const int covers = covered[i][where.samples > 0];
            expected += std::string(where.name) + ", " + cases[i].name + ": covers " +
                        std::to_string(covers) + ", changed " + std::to_string(covers) +
                        (where.texture ? std::string(", left out ") + (covers ? "0" : "1") : "") +
                        "\n";
        }
    EXPECT_EQ(child.output, expected);
}

// Without a window nothing shows the back buffer, and a picture of a texture scaled by whole
// numbers over all of it (ShowScaledImage), copied or blended over its clear, waits past the
// present: whatever reads the back buffer or draws into it next, after one present or more,
// finds the pixels GL's draw of the picture leaves. Each case makes a frame with the picture
// drawn by GL and one with it handed over, each after a frame of another picture, presents
// them and does the same after them. A picture never made (the frame before it showing), made
// from the texture as it was changed later or made over the draw that came after it fails a
// case.
TEST(GlImageCopy, APictureOverTheBackBufferWithoutAWindowWaitsForWhatReadsIt) {
    constexpr int kWidth = kSize * 2, kHeight = kSize * 3;
    using After = std::function<std::vector<uint32_t>(gfx::Device&, uint32_t image)>;
    auto readBack = [](gfx::Device& d) {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        if (!d.ReadBackBuffer(0, 0, kWidth, kHeight, reinterpret_cast<uint8_t*>(pixels.data())))
            pixels.clear();
        return pixels;
    };
    struct Case {
        const char* name;
        After after; // what follows the present; the pixels it reads
    };
    const std::vector<Case> cases = {
        {"a read-back", [readBack](gfx::Device& d, uint32_t) { return readBack(d); }},
        {"a second frame",
         [readBack](gfx::Device& d, uint32_t) {
             d.BeginScene();
             d.EndScene();
             d.Present();
             return readBack(d);
         }},
        {"a change of the image",
         [readBack](gfx::Device& d, uint32_t image) {
             const std::vector<uint32_t> other = Pattern(7);
             d.WriteTexture(image, 0, 0, 0, kSize, kSize, other.data(), kSize * 4);
             return readBack(d);
         }},
        {"a draw into part of it",
         [readBack](gfx::Device& d, uint32_t) {
             d.BeginScene();
             gfx::Viewport part;
             part.x = 5, part.y = 7, part.width = 20, part.height = 30;
             d.SetViewport(part);
             uint32_t other = Texture(d, Pattern(9));
             CopyStates(d, true, 0xF);
             DrawImage(d, other);
             d.ReleaseTexture(other);
             return readBack(d);
         }},
        {"a clear of part of it",
         [readBack](gfx::Device& d, uint32_t) {
             d.BeginScene();
             gfx::Viewport part;
             part.x = 40, part.y = 3, part.width = 11, part.height = 50;
             d.SetViewport(part);
             d.Clear(gfx::kClearTarget, 0x40FF8000u, 1.0f, 0);
             return readBack(d);
         }},
        {"a copy into a texture",
         [](gfx::Device& d, uint32_t) {
             uint32_t copy = d.CreateTexture(gfx::TextureDesc{kWidth, kHeight, 1});
             std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
             if (!d.CopySurfaceToTexture(d.BackBufferSurface(), copy) ||
                 !d.ReadSurface(d.TextureSurface(copy), 0, 0, kWidth, kHeight,
                                reinterpret_cast<uint8_t*>(pixels.data())))
                 pixels.clear();
             d.ReleaseTexture(copy);
             return pixels;
         }},
    };
    ChildResult child = RunInChild([&cases] {
        auto device = SurfacelessGlDevice(kWidth, kHeight);
        if (!device) return;
        for (bool blended : {false, true})
            for (const Case& c : cases) {
                // A frame of another picture, drawn by GL; the frame of the picture, ended
                // and presented; then what follows it.
                auto frame = [&](bool handOver) {
                    uint32_t image = Texture(*device, Pattern(11));
                    device->BeginScene();
                    device->SetRenderTarget(0, device->BackBufferSurface());
                    CopyStates(*device, false, 0xF);
                    DrawImage(*device, image);
                    device->EndScene();
                    device->Present();
                    device->ReleaseTexture(image);
                    image = Texture(*device, Pattern(1));
                    device->BeginScene();
                    device->SetRenderTarget(0, device->BackBufferSurface());
                    device->Clear(gfx::kClearTarget, 0x80C01020u, 1.0f, 0);
                    CopyStates(*device, blended, 0xF);
                    bool taken = handOver && device->ShowScaledImage(image, kSize, kSize, blended);
                    if (!taken) DrawImage(*device, image);
                    CopyStates(*device, false, 0xF);
                    device->EndScene();
                    device->Present();
                    std::vector<uint32_t> pixels = c.after(*device, image);
                    device->SetViewport(gfx::Viewport{0, 0, kWidth, kHeight});
                    device->ReleaseTexture(image);
                    return std::make_pair(taken, pixels);
                };
                const std::vector<uint32_t> drawn = frame(false).second;
                const auto [taken, shown] = frame(true);
                std::printf("blended %d, %s: taken %d, read %d, differ %d\n", blended, c.name,
                            taken, !drawn.empty(), Differing(drawn, shown));
            }
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (bool blended : {false, true})
        for (const Case& c : cases)
            expected += "blended " + std::to_string(blended) + ", " + c.name +
                        ": taken 1, read 1, differ 0\n";
    EXPECT_EQ(child.output, expected);
}

} // namespace
