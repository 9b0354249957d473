// Pixels of the OpenGL back end (surfaceless EGL, Mesa's software rasteriser): quads drawn
// through the batcher with blending, alpha test, fog, lighting, culling, flat shading and
// depth test give the colours the fixed-function rules imply, on whole pixels.
#include "RenderFixture.h"

#include "Code/Code_Function.h"
#include "support/ChildProcess.h"

#include <map>
#include <sstream>

namespace {

// Position and colour for the unlit quads: three floats and a four-byte colour make the 16 passed
// to Graphics_AllocVerts, so a new field means changing that number too. Colours go in as
// 0xAARRGGBB but are read back as 0xAABBGGRR, so red 0xFFFF0000 returns as 0xFF0000FF. The
// vertices go through the batcher to the device, Print writes chosen pixels as text, and the
// parent process parses that text and checks the colours.
struct Vertex16 {
    float x, y, z;
    uint32_t colour; // 0xAARRGGBB
};
// Adds the normal that lighting needs, and texture coordinates: 24 bytes of position and normal, 4
// of colour and 8 of u and v make the 36 passed to Graphics_AllocVerts.
struct Vertex36 {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// Two triangles over (x0, y0)-(x1, y1), clockwise on screen.
void Quad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0) {
    // The batcher hands out room for six vertices and the caller fills it in place. The tests call
    // GraphicsFlush before they read a pixel, because the vertices may still be waiting until
    // then.
    auto* v = static_cast<Vertex16*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 6));
    // With y growing downwards, (x0, y0), (x1, y0), (x0, y1) turns clockwise, and so does the
    // second triangle. The culling test relies on this winding to see its quad kept.
    const Vertex16 corners[6] = {{x0, y0, z, colour}, {x1, y0, z, colour}, {x0, y1, z, colour},
                                 {x1, y0, z, colour}, {x1, y1, z, colour}, {x0, y1, z, colour}};
    std::memcpy(v, corners, sizeof corners);
}

// A quad of lit vertices facing the camera (normal towards -z).
void LitQuad(float x0, float y0, float x1, float y1) {
    auto* v = static_cast<Vertex36*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 36, 6));
    // The same six corners in the same winding as in Quad, split into x and y lists. Index 4, for
    // example, is (x1, y1).
    const float xs[6] = {x0, x1, x0, x1, x1, x0}, ys[6] = {y0, y0, y1, y0, y1, y1};
    for (int i = 0; i < 6; ++i)
        v[i] = {xs[i], ys[i], 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0};
}

// Writes the name, a space and eight hex digits, which is the exact shape Pixels looks for. A name
// must therefore hold no space and stay within 63 characters.
void Print(const char* name, int32_t x, int32_t y) {
    std::printf("%s %08X\n", name, Graphics_GetPixel(x, y));
}

// Drawing runs in a child process and checking in the parent, with printed text as the link
// between them. Expectations therefore stand after the call to Pixels, and a value worked out
// inside the drawing lambda has to be printed to be checked.
class RenderGlTest : public RenderTest {
  protected:
    // Runs `draw` on a fresh OpenGL device (cleared to opaque black) in a child and
    // returns the pixels it printed by name, as 0xAABBGGRR.
    std::map<std::string, uint32_t> Pixels(const std::function<void()>& draw) {
        // The back end is chosen before StartUp, since the device exists once that returns. The
        // clear comes before the test's drawing and its flags 7 include both 1, colour, and 2,
        // depth, so blending starts from black and the depth test from the far value 1.0.
        ChildResult child = RunInChild([&] {
            Graphics_Backend = gfx::Backend::Auto;
            StartUp();
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            draw();
            GraphicsFlush();
        });
        std::map<std::string, uint32_t> pixels;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            // The device line is recognised by its prefix and its name stored for the test; other
            // lines go through the pixel pattern below.
            if (line.rfind("device ", 0) == 0) device = line.substr(7);
            char name[64];
            unsigned value = 0;
            char rest = 0;
            // Exactly two conversions mean that nothing follows the number, as a further character
            // would be read into rest and make it three. The length check then demands all eight
            // digits: "inside FF0000FF" has 6 + 9 = 15 characters and is taken, while "inside FF"
            // is passed over, as is other output of the child.
            if (std::sscanf(line.c_str(), "%63s %8X%c", name, &value, &rest) == 2 &&
                line.size() == std::strlen(name) + 9)
                pixels[name] = value;
        }
        // A crash or failed start shows up here with the child's whole output. The check doesn't
        // stop the function, so the pixels printed before the failure are still returned.
        EXPECT_EQ(child.exitCode, 0) << child.output;
        return pixels;
    }
    // Red, green and blue within `tolerance` of the expected 0x..BBGGRR.
    static ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 1) {
        // Shifts 0, 8 and 16 visit red, green and blue. Alpha is left out, so expected values are
        // written with six digits: 0xFF007F00 is near 0x008000 because green differs by 1. The
        // first channel beyond the tolerance ends the comparison.
        for (int shift = 0; shift < 24; shift += 8) {
            int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
            if (std::abs(a - e) > tolerance) {
                char text[64];
                std::snprintf(text, sizeof text, "0x%08X is not near 0x%06X", actual, expected);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    }
    std::string device;
};

TEST_F(RenderGlTest, QuadsCoverWholePixelsAndBlend) {
    auto pixels = Pixels([] {
        // A quad from 10 to 30 has to fill pixels 10 to 29 and nothing else. The four points after
        // the corners lie one pixel outside each edge, so a shift of the whole image by one pixel
        // would show up.
        Quad(10, 10, 30, 30, 0xFFFF0000u); // opaque red
        GraphicsFlush();
        Print("inside", 20, 20);
        Print("topLeft", 10, 10);
        Print("bottomRight", 29, 29);
        Print("left", 9, 20);
        Print("above", 20, 9);
        Print("right", 30, 20);
        Print("below", 20, 30);
        // Alpha 0x80 keeps 128/255 of the green over black, giving 0x008000. Adding opaque red on
        // top leaves that green alone and gives 0x0080FF.
        Quad(40, 10, 60, 30, 0x8000FF00u); // half green over black
        GraphicsFlush();
        Print("half", 50, 20);
        RenderState_SetBlendMode(1); // add
        Quad(40, 10, 60, 30, 0xFFFF0000u);
        GraphicsFlush();
        Print("added", 50, 20);
        RenderState_SetBlendMode(0);
        RenderState_Set(kRSAlphaBlendEnable, 0);
        Quad(70, 10, 90, 30, 0x200000FFu); // blue, alpha ignored
        GraphicsFlush();
        Print("unblended", 80, 20);
        RenderState_Set(kRSAlphaBlendEnable, 1);
        // The arguments are red, green, blue and alpha. White drawn over the blue quad changes red
        // but not green, so blue 0xFF0000 becomes 0xFF00FF.
        RenderState_SetColourWriteEnable(true, false, false, true);
        Quad(70, 10, 90, 30, 0xFFFFFFFFu); // only red is written
        GraphicsFlush();
        Print("masked", 80, 20);
    });
    // The name is filled in when the child got past StartUp and had a device to ask. Without one
    // the pixel checks would mean nothing, so the test stops here.
    ASSERT_FALSE(device.empty());
    // Opaque pixels are compared exactly, alpha included. Blended ones go through Near, because
    // rounding may move a channel by one.
    EXPECT_EQ(pixels["inside"], 0xFF0000FFu);
    EXPECT_EQ(pixels["topLeft"], 0xFF0000FFu);
    EXPECT_EQ(pixels["bottomRight"], 0xFF0000FFu);
    for (const char* outside : {"left", "above", "right", "below"})
        EXPECT_TRUE(Near(pixels[outside], 0x000000)) << outside;
    EXPECT_TRUE(Near(pixels["half"], 0x008000));
    EXPECT_TRUE(Near(pixels["added"], 0x0080FF));
    EXPECT_TRUE(Near(pixels["unblended"], 0xFF0000));
    EXPECT_TRUE(Near(pixels["masked"], 0xFF00FF));
}

TEST_F(RenderGlTest, TheAlphaTestDropsPixelsByTheReference) {
    auto pixels = Pixels([] {
        RenderState_SetAlphaTest(true);
        // Blending stays on, so a pixel that passes is also scaled by its alpha: white at 0x81
        // over black gives 0x818181. The quads at 0x40 and 0x80 are dropped and leave the black of
        // the clear.
        RenderState_SetAlphaTestRef(0x80); // greater than 0x80 passes
        Quad(10, 10, 20, 20, 0x40FFFFFFu);
        Quad(30, 10, 40, 20, 0x80FFFFFFu);
        Quad(50, 10, 60, 20, 0x81FFFFFFu);
        GraphicsFlush();
        Print("below", 15, 15);
        Print("equal", 35, 15);
        Print("above", 55, 15);
        // The first three quads have been flushed by now, so the new function applies to the next
        // two. Reference 0x80 stays in force: 0x80 passes and gives 0x808080, while 0x81 is
        // dropped.
        RenderState_Set(kRSAlphaFunc, 3); // equal
        Quad(30, 30, 40, 40, 0x80FFFFFFu);
        Quad(50, 30, 60, 40, 0x81FFFFFFu);
        GraphicsFlush();
        Print("equalPasses", 35, 35);
        Print("aboveFails", 55, 35);
    });
    EXPECT_TRUE(Near(pixels["below"], 0x000000));
    EXPECT_TRUE(Near(pixels["equal"], 0x000000));
    EXPECT_TRUE(Near(pixels["above"], 0x818181));
    EXPECT_TRUE(Near(pixels["equalPasses"], 0x808080));
    EXPECT_TRUE(Near(pixels["aboveFails"], 0x000000));
}

TEST_F(RenderGlTest, FogBlendsTowardsTheFogColourByDepth) {
    auto pixels = Pixels([] {
        // A 2-D quad at z 0 lies halfway between the camera's near and far planes.
        RenderState_SetFog(true, 0xFF0000, 0, 32000); // blue
        Quad(10, 10, 20, 20, 0xFFFFFFFFu);
        GraphicsFlush();
        Print("half", 15, 15);
        // The quad sits about 16000 from the near side of the range, twice the end distance of
        // 8000, so the fog colour replaces the white completely.
        RenderState_SetFog(true, 0xFF0000, 0, 8000); // past the end: all fog
        Quad(30, 10, 40, 20, 0xFFFFFFFFu);
        GraphicsFlush();
        Print("past", 35, 15);
        RenderState_SetFog(true, 0x00FF00, 20000, 32000); // before the start: no fog
        Quad(50, 10, 60, 20, 0xFFFF0000u);
        GraphicsFlush();
        Print("before", 55, 15);
        RenderState_SetFog(false, 0, 0, 0);
        Quad(70, 10, 80, 20, 0xFFFFFFFFu);
        GraphicsFlush();
        Print("off", 75, 15);
    });
    // Depth (16000 - 1) / 31999; linear fog between (0 - 1) / 31999 and 1.
    double depth = 15999.0 / 31999.0, start = -1.0 / 31999.0, end = 1.0;
    // The share of the quad's own colour is (16000 / 31999) / (32000 / 31999), about 0.5, which
    // makes keep about 128. White fading into blue loses red and green but keeps full blue, so
    // about 0xFF8080 is expected, and the wider tolerance absorbs rounding.
    int keep = static_cast<int>((end - depth) / (end - start) * 255 + 0.5);
    uint32_t expected = static_cast<uint32_t>(keep | keep << 8 | 0xFF << 16);
    EXPECT_TRUE(Near(pixels["half"], expected, 2));
    EXPECT_TRUE(Near(pixels["past"], 0xFF0000));
    EXPECT_TRUE(Near(pixels["before"], 0x0000FF));
    EXPECT_TRUE(Near(pixels["off"], 0xFFFFFF));
}

TEST_F(RenderGlTest, LitQuadsTakeTheFixedFunctionColours) {
    auto pixels = Pixels([] {
        RenderState_SetLighting(true);
        Light_SetAmbient(0x000000);
        const float down[3] = {0, 0, 1}; // shining away from the camera onto the quad
        // Describing a light doesn't switch it on: with black ambient the first quad stays black
        // until Light_Enable is called. Light colours have red in the low byte, as the pixels read
        // back do, so 0x3264C8 can be compared directly.
        Light_SetDirectional(0, down, 0x3264C8);
        LitQuad(10, 10, 20, 20);
        GraphicsFlush();
        Print("disabled", 15, 15);
        Light_Enable(0, true);
        LitQuad(30, 10, 40, 20);
        GraphicsFlush();
        Print("directional", 35, 15);
        // Ambient adds to the directional part channel by channel: 0x32, 0x64 and 0xC8 plus 0x20
        // each give 0x5284E8.
        Light_SetAmbient(0x202020);
        LitQuad(50, 10, 60, 20);
        GraphicsFlush();
        Print("withAmbient", 55, 15);
        const float side[3] = {1, 0, 0}; // grazing: no diffuse part
        // The direction is now at right angles to the normal (0, 0, -1), so the diffuse factor is
        // 0 and the ambient 0x202020 is what remains.
        Light_SetDirectional(0, side, 0x3264C8);
        LitQuad(70, 10, 80, 20);
        GraphicsFlush();
        Print("grazing", 75, 15);
        Light_Enable(0, false);
        Light_SetAmbient(0x000000);
        const float position[3] = {105, 15, -100};
        Light_SetPoint(1, position, 1000, 0xFFFFFF);
        Light_Enable(1, true);
        LitQuad(100, 10, 110, 20);
        GraphicsFlush();
        Print("point", 105, 15);
        // The quad's plane is 100 away from the light, beyond the range of 50, so no light arrives
        // and ambient is black by now.
        Light_SetPoint(1, position, 50, 0xFFFFFF); // out of range
        LitQuad(120, 10, 130, 20);
        GraphicsFlush();
        Print("outOfRange", 125, 15);
        RenderState_SetLighting(false);
        LitQuad(140, 10, 150, 20);
        GraphicsFlush();
        Print("unlit", 145, 15);
    });
    EXPECT_TRUE(Near(pixels["disabled"], 0x000000));
    EXPECT_TRUE(Near(pixels["directional"], 0x3264C8));
    EXPECT_TRUE(Near(pixels["withAmbient"], 0x5284E8));
    EXPECT_TRUE(Near(pixels["grazing"], 0x202020));
    // Attenuation 1 / (1 + d / 1000) at d = 100, the light straight in front.
    int lit = static_cast<int>(255 / 1.1 + 0.5);
    // 255 / 1.1 rounds to 232, or 0xE8, and the multiplication copies it into all three channels.
    // The distance is 100 at the quad's centre but about 100.25 at its corners, hence the
    // tolerance of 2.
    EXPECT_TRUE(Near(pixels["point"], static_cast<uint32_t>(lit * 0x010101), 2));
    EXPECT_TRUE(Near(pixels["outOfRange"], 0x000000));
    EXPECT_TRUE(Near(pixels["unlit"], 0xFFFFFF));
}

TEST_F(RenderGlTest, CullingShadingAndDepthTest) {
    auto pixels = Pixels([] {
        RenderState_SetCulling(true);      // drops triangles counter-clockwise on screen
        Quad(10, 10, 20, 20, 0xFFFFFFFFu); // clockwise: kept
        auto* v = static_cast<Vertex16*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3));
        v[0] = {30, 10, 0, 0xFFFFFFFFu}; // counter-clockwise on screen
        v[1] = {30, 30, 0, 0xFFFFFFFFu};
        v[2] = {50, 10, 0, 0xFFFFFFFFu};
        GraphicsFlush();
        Print("clockwise", 15, 15);
        // Pixel (33, 13) lies inside the triangle, near its right-angled corner, so black there
        // means the triangle was culled and not that the sample missed it.
        Print("counterClockwise", 33, 13);
        RenderState_SetCulling(false);

        RenderState_SetShading(false);
        // The strip forms triangles 0-1-2 and 1-2-3, and flat shading has to take the first vertex
        // of each: red, then green. Taking the last vertex, as OpenGL does by default, would give
        // blue and white.
        v = static_cast<Vertex16*>(Graphics_AllocVerts(kPrimTriangleStrip, nullptr, 16, 4));
        v[0] = {60, 10, 0, 0xFFFF0000u};
        v[1] = {80, 10, 0, 0xFF00FF00u};
        v[2] = {60, 30, 0, 0xFF0000FFu};
        v[3] = {80, 30, 0, 0xFFFFFFFFu};
        GraphicsFlush();
        Print("flatFirst", 62, 12);
        Print("flatSecond", 78, 28); // the second triangle's first vertex is green
        RenderState_SetShading(true);

        // The two pairs are drawn in opposite orders. Without the depth test the later quad would
        // win, and the first pair would come out green.
        RenderState_Set(kRSZEnable, 1);
        Quad(100, 10, 120, 30, 0xFFFF0000u, -100); // nearer, red
        Quad(100, 10, 120, 30, 0xFF00FF00u, 100);  // farther, green: hidden
        Quad(130, 10, 150, 30, 0xFF00FF00u, 100);
        Quad(130, 10, 150, 30, 0xFFFF0000u, -100); // nearer drawn later wins too
        GraphicsFlush();
        Print("nearFirst", 110, 20);
        Print("nearLast", 140, 20);
    });
    EXPECT_TRUE(Near(pixels["clockwise"], 0xFFFFFF));
    EXPECT_TRUE(Near(pixels["counterClockwise"], 0x000000));
    EXPECT_TRUE(Near(pixels["flatFirst"], 0x0000FF));
    EXPECT_TRUE(Near(pixels["flatSecond"], 0x00FF00));
    EXPECT_TRUE(Near(pixels["nearFirst"], 0x0000FF));
    EXPECT_TRUE(Near(pixels["nearLast"], 0x0000FF));
}

TEST_F(RenderGlTest, EveryMemoryMethodAndDescribedFormatsDraw) {
    // The vertex format built-ins are registered before the child starts, since the drawing code
    // looks them up by name. The table is emptied again at the end of the test.
    Function_FreeAll();
    InitVertexFormatFunctions();
    auto pixels = Pixels([] {
        // Each way of holding vertices is selected before its quad is allocated and the quad
        // flushed before the next switch. Both flags are put back before the described format is
        // drawn.
        Batch_SharedBuffer = false; // pooled buffers
        Quad(10, 10, 20, 20, 0xFFFF0000u);
        GraphicsFlush();
        Print("pooled", 15, 15);
        Batch_ClientMemory = true; // the caller's memory
        Quad(30, 10, 40, 20, 0xFF00FF00u);
        GraphicsFlush();
        Print("client", 35, 15);
        Batch_ClientMemory = false;
        Batch_SharedBuffer = true;

        // position (2 floats) and colour, described
        auto call = [](const char* name) {
            int index = -1;
            Function_Find(name, &index);
            RValue result = RValue_Undefined();
            Builtin_CallByIndex(nullptr, nullptr, &result, 0, index, nullptr);
            return static_cast<int32_t>(result.val);
        };
        // The elements are added between begin and end in the order of the fields of V: 8 bytes of
        // position and 4 of colour, 12 in all. The number returned by the last call identifies the
        // format.
        call("vertex_format_begin");
        call("vertex_format_add_position");
        call("vertex_format_add_colour");
        int32_t id = call("vertex_format_end");
        struct V {
            float x, y;
            uint32_t colour;
        };
        // The format argument is the identifier here, where the other tests pass 16 or 36.
        auto* v = static_cast<V*>(Graphics_AllocVerts(kPrimTriangleStrip, nullptr, id, 4));
        v[0] = {50, 10, 0xFF0000FFu};
        v[1] = {60, 10, 0xFF0000FFu};
        v[2] = {50, 20, 0xFF0000FFu};
        v[3] = {60, 20, 0xFF0000FFu};
        GraphicsFlush();
        Print("described", 55, 15);
        End_Frame(true);
    });
    EXPECT_TRUE(Near(pixels["pooled"], 0x0000FF));
    EXPECT_TRUE(Near(pixels["client"], 0x00FF00));
    EXPECT_TRUE(Near(pixels["described"], 0xFF0000));
    Function_FreeAll();
}

TEST_F(RenderGlTest, AManualClearCoversTheWholeTarget) {
    auto pixels = Pixels([] {
        GraphicsDevice.manualClear = true;
        // No flush follows, so the clear meets vertices that are still waiting. Were they drawn
        // after it, pixel (15, 15) would turn white.
        Quad(10, 10, 20, 20, 0xFFFFFFFFu);
        Graphics_Clear(0xFF00FF00u, 1.0f, 0, 1); // green, 0xAABBGGRR
        Print("topLeft", 0, 0);
        Print("bottomRight", 639, 479);
        Print("leftMid", 0, 240);
        Print("topMid", 320, 0);
        Print("rightMid", 639, 240);
        Print("bottomMid", 320, 479);
        Print("topRight", 639, 0);
        Print("bottomLeft", 0, 479);
        Print("quad", 15, 15);
        // The colour passed is red while the target is green, so a clear that touched colour would
        // show at (320, 240).
        Graphics_Clear(0xFF0000FFu, 1.0f, 0, 2); // depth only: the colour stays
        Print("depthOnly", 320, 240);
        // Checks that the clears leave blending, projection and batching usable. The two pixels
        // read are the first inside the quad and the first beyond its far corner.
        Quad(10, 10, 20, 20, 0xFFFF0000u); // drawing goes on as before
        GraphicsFlush();
        Print("after", 10, 10);
        Print("afterOutside", 20, 20);
    });
    // Every edge pixel: the quad's edges lie exactly on the first and last pixel centres.
    for (const char* edge : {"topLeft", "bottomRight", "leftMid", "topMid", "rightMid", "bottomMid",
                             "topRight", "bottomLeft"})
        EXPECT_TRUE(Near(pixels[edge], 0x00FF00)) << edge;
    EXPECT_TRUE(Near(pixels["quad"], 0x00FF00)); // the quad was drawn before the clear
    EXPECT_TRUE(Near(pixels["depthOnly"], 0x00FF00));
    EXPECT_TRUE(Near(pixels["after"], 0x0000FF));
    EXPECT_TRUE(Near(pixels["afterOutside"], 0x00FF00));
}

} // namespace
