// Shaders on the OpenGL back end (surfaceless EGL, Mesa's software rasteriser): a
// colour-swap shader of a builder-made game compiles and, set with shader_set and given
// uniforms, changes exactly the pixels drawn under it; batch textures reach its
// vt_BaseTexture; a stage that compiles with warnings counts as failed; a custom vertex
// attribute reaches a game shader from a vertex buffer.
#include "ShaderFixture.h"

#include "Graphics/Graphics_TextureLink.h"
#include "Graphics/Graphics_TextureTable.h"
#include "support/ChildProcess.h"

#include <map>
#include <sstream>

namespace {

using namespace shader_sources;

// Sixteen bytes with no padding: three floats, then the packed colour. That size is the stride
// ShaderQuad gives Graphics_AllocVerts, so a new field means changing both.
struct ShaderVertex16 {
    float x, y, z;
    uint32_t colour; // 0xAARRGGBB
};

// Queues two triangles that share the edge from (x1, y0) to (x0, y1). The right and bottom edges
// are exclusive: a quad from 40 to 60 covers pixels 40 to 59, which the edge checks of the first
// test rely on.
void ShaderQuad(float x0, float y0, float x1, float y1, uint32_t colour) {
    auto* v = static_cast<ShaderVertex16*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 6));
    const ShaderVertex16 corners[6] = {{x0, y0, 0, colour}, {x1, y0, 0, colour}, {x0, y1, 0, colour},
                                 {x1, y0, 0, colour}, {x1, y1, 0, colour}, {x0, y1, 0, colour}};
    std::memcpy(v, corners, sizeof corners);
}

// Prints one line that Run later splits at its first space, so the name must hold no space itself.
// The pixel's lowest byte is red: a quad drawn with 0xFFFF0000 reads back as FF0000FF.
void PrintShaderLog(const char* name, int32_t x, int32_t y) {
    std::printf("%s %08X\n", name, Graphics_GetPixel(x, y));
}

// Samples the base texture and exchanges red and blue.
const char* const kTexturedFragment = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D u_mask;
uniform sampler2D vt_BaseTexture;
uniform float u_zero;
out vec4 colour;
void main() {
    colour = (texture(vt_BaseTexture, v_uv) * v_colour).bgra + texture(u_mask, v_uv) * u_zero;
}
)";

// A stage whose compiler warns (an unknown extension asked for with "warn").
const char* const kWarningVertex = R"(#version 330 core
#extension GL_QF_not_an_extension : warn
in vec3 in_Position;
uniform mat4 vt_Matrices[5];
void main() { gl_Position = vt_Matrices[4] * vec4(in_Position, 1.0); }
)";
const char* const kPlainFragment = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

// Colour from a custom float attribute of the vertex format: its value is the green.
const char* const kCustomVertex = R"(#version 330 core
in vec3 in_Position;
in float in_Green;
uniform mat4 vt_Matrices[5];
out float v_green;
void main() {
    gl_Position = vt_Matrices[4] * vec4(in_Position, 1.0);
    v_green = in_Green;
}
)";
const char* const kCustomFragment = R"(#version 330 core
in float v_green;
out vec4 colour;
void main() { colour = vec4(0.0, v_green, 0.0, 1.0); }
)";

class ShaderGlTest : public ShaderTestBase {
  protected:
    // The order of this list gives the handles the tests use: 0 shSwap, 1 shTextured, 2 shWarning,
    // 3 shCustom.
    qfpack::Game Game() {
        qfpack::Game game;
        qfpack::Shader custom = MakeShader("shCustom", kCustomVertex, kCustomFragment);
        // Replaces the three default attribute names, since this vertex stage takes a float
        // in_Green instead of a colour and a texture coordinate.
        custom.attributes = {"in_Position", "in_Green"};
        game.shaders = {MakeShader("shSwap", kVertex, kSwapFragment),
                        MakeShader("shTextured", kVertex, kTexturedFragment),
                        MakeShader("shWarning", kWarningVertex, kPlainFragment), custom};
        return game;
    }
    // Runs `draw` in a child on a fresh OpenGL device (cleared to opaque black) with the
    // game's shaders loaded; returns what it printed as "name value" pairs.
    std::map<std::string, std::string> Run(const std::function<void()>& draw) {
        // What the callback changes stays in the child process, so pixels, console text and
        // LastError have to be printed to reach the assertions in the parent.
        ChildResult child = RunInChild([&] {
            // The back end has to be chosen before StartUp brings up the device, and the device
            // has to be there before LoadShaders compiles for it.
            Graphics_Backend = gfx::Backend::Auto;
            StartUp();
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            if (!LoadShaders(Game())) std::printf("load failed\n");
            draw();
            GraphicsFlush();
            std::printf("console %s\n", console.text.c_str());
            std::fflush(stdout);
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        output = child.output;
        std::map<std::string, std::string> values;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            size_t space = line.find(' ');
            // Splits at the first space: "compiled 1 1" becomes the key compiled with the value "1
            // 1". A line without a space is skipped and a repeated key keeps its last value, so
            // checks on longer text search output instead.
            if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
        }
        return values;
    }
    std::string output;
};

TEST_F(ShaderGlTest, AColourSwapShaderChangesExactlyThePixelsDrawnUnderIt) {
    auto values = Run([this] {
        std::printf("compiled %g %g\n", CallReals("shader_is_compiled", 0),
                    CallReals("shader_is_compiled", 1));
        int32_t tint =
            static_cast<int32_t>(Call("shader_get_uniform", {RValue_Real(0), Text("u_tint")}));
        ShaderQuad(10, 10, 30, 30, 0xFFFF0000u); // red, no shader
        CallReals("shader_set", 0);
        CallReals("shader_set_uniform_f", tint, 1, 1, 1, 1);
        ShaderQuad(40, 10, 60, 30, 0xFFFF0000u); // red under the swap: blue
        // The tint changes with no explicit flush after the quad before it. That quad must still
        // come out at full blue, so a uniform change must not reach vertices queued earlier.
        CallReals("shader_set_uniform_f", tint, 1, 1, 0.5, 1);
        ShaderQuad(70, 10, 90, 30, 0xFFFF0000u); // blue at half
        CallReals("shader_reset");
        ShaderQuad(100, 10, 120, 30, 0xFF00FF00u); // green, no shader again
        GraphicsFlush();
        PrintShaderLog("plain", 20, 20);
        PrintShaderLog("swapped", 50, 20);
        PrintShaderLog("swappedTopLeft", 40, 10);
        PrintShaderLog("swappedBottomRight", 59, 29);
        PrintShaderLog("left", 39, 20);
        PrintShaderLog("right", 60, 20);
        PrintShaderLog("above", 50, 9);
        PrintShaderLog("below", 50, 30);
        PrintShaderLog("tinted", 80, 20);
        PrintShaderLog("afterReset", 110, 20);
    });
    ASSERT_EQ(values["compiled"], "1 1") << output;
    EXPECT_EQ(values["plain"], "FF0000FF");
    EXPECT_EQ(values["swapped"], "FFFF0000");
    EXPECT_EQ(values["swappedTopLeft"], "FFFF0000");
    EXPECT_EQ(values["swappedBottomRight"], "FFFF0000");
    for (const char* outside : {"left", "right", "above", "below"})
        EXPECT_EQ(values[outside], "FF000000") << outside;
    // Red (1, 0, 0, 1) swaps to (0, 0, 1, 1), and the tint's 0.5 on the third component leaves
    // half blue. 0.5 x 255 is 127.5, which may round to 7F or 80.
    EXPECT_TRUE(values["tinted"] == "FF800000" || values["tinted"] == "FF7F0000")
        << values["tinted"];
    EXPECT_EQ(values["afterReset"], "FF00FF00");
}

TEST_F(ShaderGlTest, BatchTexturesReachTheBaseTextureSampler) {
    auto values = Run([this] {
        // A 2 x 2 texture of red pixels (bytes blue, green, red, alpha).
        uint8_t pixels[16];
        for (int i = 0; i < 4; ++i) {
            pixels[i * 4] = 0;
            pixels[i * 4 + 1] = 0;
            pixels[i * 4 + 2] = 255;
            pixels[i * 4 + 3] = 255;
        }
        int32_t texture = Texture_CreateFromData(2, 2, pixels, 16);
        // Position (10, 10) at scale 10 spreads the 2 x 2 texture over pixels 10 to 29 each way.
        // The second draw covers x 40 to 59, so 61 lies outside it.
        Texture_DrawExt(texture, 0, 0, 10, 10, 10, 10, 0, 0xFFFFFF, 1);
        GraphicsFlush();
        CallReals("shader_set", 1);
        // u_mask is declared first and takes stage 0, which moves vt_BaseTexture to 1. Its product
        // with u_zero keeps it in use, and u_zero, left unset, is 0 in OpenGL, so it adds no
        // colour.
        std::printf("stage %d\n", BaseTextureStage);
        Texture_DrawExt(texture, 0, 0, 40, 10, 10, 10, 0, 0xFFFFFF, 1);
        GraphicsFlush();
        PrintShaderLog("plain", 20, 20);
        PrintShaderLog("swapped", 50, 20);
        PrintShaderLog("outside", 61, 20);
    });
    EXPECT_EQ(values["stage"], "1") << output;
    EXPECT_EQ(values["plain"], "FF0000FF") << output;
    EXPECT_EQ(values["swapped"], "FFFF0000") << output;
    EXPECT_EQ(values["outside"], "FF000000");
}

TEST_F(ShaderGlTest, AStageThatCompilesWithWarningsCountsAsFailed) {
    auto values = Run([this] { std::printf("compiled %g\n", CallReals("shader_is_compiled", 2)); });
    EXPECT_EQ(values["compiled"], "0") << output;
    // The vertex message has a colon after the shader's name, while the fragment message checked
    // in ShaderTest.cpp has none. Both are matched literally.
    EXPECT_NE(output.find("Error in vertex shader \"shWarning\":\n\n "), std::string::npos)
        << output;
    EXPECT_NE(output.find("GL_QF_not_an_extension"), std::string::npos) << output;
}

TEST_F(ShaderGlTest, AVertexBufferFeedsACustomAttributeToAGameShader) {
    // Call finds built-ins by name, so the vertex_format group has to be registered before the
    // child starts using it.
    InitVertexFormatFunctions();
    auto values = Run([this] {
        Call("vertex_format_begin");
        Call("vertex_format_add_position_3d");
        Call("vertex_format_add_custom", {RValue_Real(1), RValue_Real(5)}); // float1, usage 5
        int32_t format = static_cast<int32_t>(Call("vertex_format_end"));
        int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
        CallReals("vertex_begin", b, format);
        const float xs[6] = {10, 30, 10, 30, 30, 10}, ys[6] = {10, 10, 30, 10, 30, 30};
        // Each vertex is written in the order the format lists: position first, then the float.
        // The value 0.5 becomes the green, hence the two accepted roundings 7F and 80.
        for (int i = 0; i < 6; ++i) {
            CallReals("vertex_position_3d", b, xs[i], ys[i], 0);
            CallReals("vertex_float1", b, 0.5);
        }
        CallReals("vertex_end", b);
        CallReals("shader_set", 3);
        CallReals("vertex_submit", b, kPrimTriangleList, -1);
        CallReals("vertex_freeze", b);
        // The translation sits in elements 12 to 14 of the matrix. The frozen draw therefore
        // covers x 50 to 69, leaving 35 black between the two quads.
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1}; // 40 to the right
        Graphics_SetMatrix(kMatrixWorld, world);
        CallReals("vertex_submit", b, kPrimTriangleList, -1);
        GraphicsFlush();
        std::printf("report %s\n", LastError().empty() ? "none" : "some");
        PrintShaderLog("submitted", 20, 20);
        PrintShaderLog("frozen", 60, 20);
        PrintShaderLog("between", 35, 20);
    });
    EXPECT_EQ(values["report"], "none") << output;
    EXPECT_TRUE(values["submitted"] == "FF008000" || values["submitted"] == "FF007F00")
        << values["submitted"] << output;
    EXPECT_EQ(values["frozen"], values["submitted"]);
    EXPECT_EQ(values["between"], "FF000000");
}

} // namespace
