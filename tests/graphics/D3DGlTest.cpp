// Pixels of a lit cube on the OpenGL back end (surfaceless EGL, Mesa's software
// rasteriser): a red cube seen face on, drawn as a solid shape and as a 3-D model, lit by
// one directional light from the camera's side, from behind, and with lighting off.
#include "RenderFixture.h"

#include "BuiltinCall.h"
#include "Function/Function_D3D.h"
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_TextureTable.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

class D3DGlTest : public RenderTest {
  protected:
    // Runs `scene` on a fresh OpenGL device cleared to opaque black, in a child, after a
    // camera at (0, 0, -50) looking at the origin; returns the centre pixel and a corner
    // pixel as 0xBBGGRR.
    std::pair<uint32_t, uint32_t> Pixels(const std::function<void()>& scene) {
        ChildResult child = RunInChild([&] {
            Graphics_Backend = gfx::Backend::Auto;
            Graphics_TextureInit();
            StartUp();
            Function_FreeAll();
            InitD3DFunctions();
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            DrawColour = 0xFF000000u;
            DrawAlpha = 255;
            CallVoid("d3d_start");
            CallVoid("d3d_set_projection_ext",
                     {0, 0, -50, 0, 0, 0, 0, 1, 0, 60, 640.0 / 480.0, 1, 1000});
            CallVoid("d3d_light_define_ambient", {0});
            Draw_SetColour(0x0000FF);
            scene();
            GraphicsFlush();
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            std::printf("centre %06x\n", Graphics_GetPixel(320, 240) & 0xFFFFFFu);
            std::printf("corner %06x\n", Graphics_GetPixel(5, 5) & 0xFFFFFFu);
            Model3D_DestroyAll();
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        uint32_t centre = 0xDEAD, corner = 0xDEAD;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("centre ", 0) == 0) centre = std::stoul(line.substr(7), nullptr, 16);
            if (line.rfind("corner ", 0) == 0) corner = std::stoul(line.substr(7), nullptr, 16);
        }
        return {centre, corner};
    }
    static void Light(double dz, double colour) {
        CallVoid("d3d_set_lighting", {1});
        CallVoid("d3d_light_define_direction", {0, 0, 0, dz, colour});
        CallVoid("d3d_light_enable", {0, 1});
    }
    static void Block() { CallVoid("d3d_draw_block", {-10, -10, -10, 10, 10, 10, -1, 1, 1}); }
    static void ModelBlock() {
        double m = CallReal("d3d_model_create");
        CallVoid("d3d_model_block", {m, -10, -10, -10, 10, 10, 10, 1, 1});
        CallVoid("d3d_model_draw", {m, 0, 0, 0, -1});
    }
};

// Red, green and blue bytes of 0xBBGGRR.
int R(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}
int G(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
int B(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}

TEST_F(D3DGlTest, LitCubeFaceFollowsTheLight) {
    const struct {
        const char* what;
        bool model;    // drawn from a 3-D model, else as a solid shape
        double lightZ; // z of the light's direction; 0: lighting off
        double lightColour;
        int redLow, redHigh;
    } cases[] = {
        // The light shines along +z onto the face the camera sees (normal -z).
        {"shape, lit from the camera's side", false, 1, 0xFFFFFF, 240, 255},
        {"model, lit from the camera's side", true, 1, 0xFFFFFF, 240, 255},
        {"model, half-bright light", true, 1, 0x808080, 118, 138},
        // From behind, with no ambient light, the face is black.
        {"shape, lit from behind", false, -1, 0xFFFFFF, 0, 8},
        {"model, lit from behind", true, -1, 0xFFFFFF, 0, 8},
        // Unlit, the vertex colour shows as it is.
        {"shape, lighting off", false, 0, 0, 240, 255},
    };
    for (const auto& c : cases) {
        auto [centre, corner] = Pixels([&c] {
            if (c.lightZ != 0) Light(c.lightZ, c.lightColour);
            if (c.model)
                ModelBlock();
            else
                Block();
        });
        EXPECT_GE(R(centre), c.redLow) << c.what << std::hex << " " << centre;
        EXPECT_LE(R(centre), c.redHigh) << c.what << std::hex << " " << centre;
        EXPECT_LE(G(centre), 8) << c.what;
        EXPECT_LE(B(centre), 8) << c.what;
        EXPECT_EQ(corner, 0u) << c.what << ": outside the cube";
    }
}

} // namespace
