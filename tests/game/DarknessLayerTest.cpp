// The darkness layer: the lights it gives out when it starts, its surface's lifecycle and
// debug lines, and (on the OpenGL device, read back) the alpha its lights cut out of it.
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Runs the layer's scripts inside a booted game, from the first step of a probe object that plays
// the layer's part, so `light_surface` lives on the probe. The first two tests check the lights,
// the surface's handle and the order of the debug lines. The last one needs a real device: a child
// process boots with OpenGL, reads the surface back and prints one line of text per case, which
// the parent then parses. Probes and instances must be placed before Boot.
const Var id("id"), parent("parent"), image_alpha("image_alpha"),
    light_surface("light_surface");

class DarknessLayer : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        // The player and the lit objects as plain instances: only the layer's scripts act.
        for (const int32_t object : {oPlayer, oChoirBoss, oFire}) {
            qfpack::Object& o = game.objects[static_cast<size_t>(object)];
            o.events.clear();
            o.persistent = false;
        }
        // The same size as the surface that the pixel test creates and reads back.
        room.width = 320;
        room.height = 240;
    }

    // A probe standing for the darkness object: `body` runs in its first step.
    void Probe(std::function<void(CInstance* self, CInstance* other)> body) {
        // The step event runs in each frame, so `done` is kept in the mutable lambda and set
        // before `body` runs. Locals that `body` captures by reference must outlive the steps of
        // the test.
        const int32_t probe = AddObject("oDarknessTestFog", nullptr,
                                        [done = false, body](CInstance* self, CInstance* other) mutable {
                                            if (done) return;
                                            done = true;
                                            body(self, other);
                                        });
        Place(probe, 0, 0);
    }
};

TEST_F(DarknessLayer, StartingGivesThePlayerAndEveryLitInstanceALight) {
    Place(oPlayer, 50, 60);
    Place(oChoirBoss, 100, 100); // listed twice: two lights
    Place(oChoirBoss, 200, 100);
    Place(oFire, 10, 10);
    Probe([](CInstance* self, CInstance* other) { Call(vtl_Script_lightnessInit, self, other); });
    ASSERT_TRUE(Boot());
    h.Step();
    const std::vector<CInstance*> lights = h.Instances(parent_lightsource);
    // One for the player, two for each of the two bosses and one for the fire: six.
    ASSERT_EQ(lights.size(), 1u + 2 * 2 + 1);
    int32_t onPlayer = 0, onBosses = 0, onFire = 0;
    std::vector<double> bossIds, fireIds;
    for (CInstance* boss : h.Instances(oChoirBoss)) bossIds.push_back(id(boss).Real());
    for (CInstance* fire : h.Instances(oFire)) fireIds.push_back(id(fire).Real());
    for (CInstance* light : lights) {
        // `parent` holds two kinds of value: the object index for the player's light, an instance
        // id for the others. That is why the bosses and the fire are compared by id.
        const double p = parent(light).Real();
        if (p == oPlayer) ++onPlayer;
        for (const double b : bossIds) onBosses += p == b;
        for (const double f : fireIds) onFire += p == f;
    }
    EXPECT_EQ(onPlayer, 1) << "the player's light follows the player object";
    EXPECT_EQ(onBosses, 4);
    EXPECT_EQ(onFire, 1);
    EXPECT_NE(h.DebugText().find("Created light_surface."), std::string::npos);
}

TEST_F(DarknessLayer, ALostSurfaceIsMadeAgainByTheStepAndFreeingSaysSo) {
    // The outcomes are collected as words in the order they happen and compared once after the
    // step, so a failure shows the whole sequence.
    std::string steps;
    Probe([&](CInstance* self, CInstance* other) {
        light_surface(self) = -1;
        Call(vtl_Script_lightnessDraw, self, other); // nothing to draw, no error
        Call(vtl_Script_lightnessFree, self, other); // nothing to free, no lines
        // The log has to be searched at this point, because the second free further down does
        // write its line.
        steps += h.DebugText().find("Freed") == std::string::npos ? "quiet " : "freed ";
        Call(vtl_Script_lightnessStep, self, other);
        steps += surface_exists(self, other, light_surface(self)) ? "made " : "none ";
        // The handle is kept because freeing destroys the surface but leaves `light_surface` at
        // its old number. A number in that variable is therefore no proof of a surface;
        // surface_exists has to be asked.
        const Value made = light_surface(self);
        Call(vtl_Script_lightnessFree, self, other);
        steps += surface_exists(self, other, made) ? "kept " : "gone ";
        steps += light_surface(self) == made ? "same" : "changed";
    });
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(steps, "quiet made gone same");
    const std::string log = h.DebugText();
    // The four positions must rise: the step's line about making the surface comes first, then the
    // three lines of the free that follows it.
    const size_t made = log.find("Creating light_surface because it was supposed to exist at this point");
    const size_t a = log.find("Is this being executed?");
    const size_t b = log.find("And this?");
    const size_t c = log.find("Freed light_surface.");
    ASSERT_NE(made, std::string::npos) << log;
    ASSERT_NE(a, std::string::npos) << log;
    EXPECT_LT(made, a);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

// The layer's alpha (0 to 255) at the pixels 30, 42, 46 and 60 pixels right of (160, 120),
// for each case of lights (their strengths, all at (160, 120)), on the OpenGL device.
struct LightCase {
    // Both the label the child prints and the text the parent searches for. The search for "one "
    // would also match inside "none ", so "one" has to be printed before "none".
    const char* name;
    std::vector<double> strengths;
    int32_t alpha[4]; // expected, out of 255
};

TEST_F(DarknessLayer, LightsCutSoftHolesThatMultiply) {
    // What remains of the alpha multiplies: at 46 pixels one light leaves 128, two leave 128 * 128
    // / 255, about 64. A strength of 0.25 leaves 255 * 0.75, about 191, at 30 pixels and cuts
    // nothing at 42, so a weak light's hole is also narrower. The case without lights comes after
    // the weak one and must read 255 at 30 pixels, which shows that the step fills the layer anew.
    const LightCase cases[] = {
        {"one", {1}, {0, 32, 128, 255}},
        {"two", {1, 1}, {0, 4, 64, 255}},
        {"weak", {0.25}, {191, 255, 255, 255}},
        {"none", {}, {255, 255, 255, 255}},
    };
    const int32_t offsets[] = {30, 42, 46, 60};
    Probe([&](CInstance* self, CInstance* other) {
        light_surface(self) = surface_create(self, other, 320, 240);
        for (const LightCase& c : cases) {
            // The lights of the case before must go first, or their holes would be cut into this
            // one too.
            for (With w(self, other, parent_lightsource); w.Next();) instance_destroy(self, other);
            for (const double strength : c.strengths) {
                const Value light = instance_create(self, other, 160, 120, parent_lightsource);
                image_alpha(light) = strength;
            }
            Call(vtl_Script_lightnessStep, self, other);
            uint32_t* pixels = Texture_ReadPixels(
                Texture_GetNative(Surface_GetTexture(light_surface(self).Int())), 0, 0, 320, 240);
            // No line is printed then, so the parent either skips, when the device is not OpenGL,
            // or fails to find the case's name.
            if (pixels == nullptr) return;
            std::printf("%s", c.name);
            // Row 120, column 160 + d, with the alpha in the top byte: for d = 30 the index is
            // 38400 + 190 = 38590.
            for (const int32_t d : offsets) std::printf(" %u", pixels[120 * 320 + 160 + d] >> 24);
            uint32_t colour = 0;
            // Or-ing the lower 24 bits of all pixels gives 0 only if every pixel is black.
            for (int32_t n = 0; n < 320 * 240; ++n) colour |= pixels[n] & 0xFFFFFFu;
            std::printf(" colour %06X\n", colour);
            // The pixels read back belong to the caller, and each case reads a new block.
            MemoryManager::Free(pixels);
        }
    });
    ChildResult child = RunInChild([&] {
        h.openGl = true;
        if (!Boot()) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        h.Step();
        // Pushes out buffered output so that the lines reach the parent before the child ends.
        std::fflush(stdout);
    });
    // Checked before the skip, so that a child that crashes counts as a failure and not as a
    // machine without OpenGL.
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t at = child.output.find(std::string(c.name) + " ");
        ASSERT_NE(at, std::string::npos) << child.output;
        // Starts just behind the name; strtol skips the blank before each number and moves `p`
        // past it, so the four alphas are read in the order of `offsets`.
        const char* p = child.output.c_str() + at + std::string(c.name).size();
        for (const int32_t expected : c.alpha) {
            char* end = nullptr;
            const long got = std::strtol(p, &end, 10);
            p = end;
            // One level of tolerance covers rounding on the device, as exact values such as 191.25
            // fall between two levels.
            EXPECT_LE(std::abs(got - expected), 1) << child.output;
        }
        EXPECT_NE(std::string(p).find("colour 000000"), std::string::npos) << "black everywhere";
    }
}

} // namespace
