// Palette swapping on the OpenGL device (surfaceless EGL), read back: registering a palette
// sprite reads its own colours pixel by pixel, and the palette shader puts palette colour k
// (times the vertex colour) where a texel equals base colour k, leaves other texels alone and
// takes the lower index when a texel matches two base colours.
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Device.h"
#include "Qfpack_Art.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

using namespace vtl;

namespace {

const Var Pal_Map("Pal_Map");

// Game colours, 0x00BBGGRR.
constexpr int32_t Rgb(int r, int g, int b) {
    return r | g << 8 | b << 16;
}

// The swatches drawn: flat squares of base colour 0, base colour 1 (also base colour 2) and
// a colour in no base entry.
constexpr int32_t kBase0 = Rgb(200, 40, 40), kBase1 = Rgb(40, 200, 40), kNowhere = Rgb(40, 40, 200);
// Palette 1's first three colours.
constexpr int32_t kPut0 = Rgb(10, 250, 130), kPut1 = Rgb(250, 250, 10), kPut2 = Rgb(90, 90, 90);
// The vertex colour the swatches are drawn with.
constexpr int32_t kBlend = Rgb(255, 128, 64);
constexpr int32_t kSwatch = 4; // pixels a side

// Colour times the vertex colour, channel by channel.
int32_t Times(int32_t colour, int32_t blend) {
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((colour >> shift & 0xFF) * (blend >> shift & 0xFF) + 127) / 255 << shift;
    return out;
}

class PaletteGl : public KitGame {
  protected:
    // Boots on OpenGL in a child with a probe whose create event runs `create` and whose
    // draw-GUI event runs `gui` in its first frame, then runs `after`; the child's printed
    // lines come back. No "device OpenGL" line when this machine has no OpenGL device.
    ChildResult Run(std::function<void(CInstance*)> create, std::function<void(CInstance*)> gui,
                    std::function<void()> after) {
        const int32_t probe =
            AddObject("oPaletteProbe", [create](CInstance* self, CInstance*) { create(self); });
        game.objects[static_cast<size_t>(probe)].events.push_back(
            {8, 64, h.AddCode(game, "oPaletteProbe_DrawGui", [&, gui](CInstance* self, CInstance*) {
                 if (!drawn) gui(self);
                 drawn = true;
             })});
        Place(probe, 0, 0);
        room.width = 320;
        room.height = 240;
        return RunInChild([&] {
            h.openGl = true;
            if (!Boot()) return;
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            h.Step();
            after();
            std::fflush(stdout);
        });
    }

    bool drawn = false;
};

// The colour of pixel (x, y) of frame f of a sprite's art, 0x00BBGGRR.
int32_t ArtColour(const qfpack::Sprite& sprite, int32_t f, int32_t x, int32_t y) {
    const qfpack::ArtImage image = qfpack::Art_SpriteFrame(sprite, f);
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return Rgb(p[0], p[1], p[2]);
}

bool Skipped(const ChildResult& child) {
    return child.output.find("device OpenGL") == std::string::npos;
}

} // namespace

TEST_F(PaletteGl, RegisteringReadsThePaletteSpritesOwnColours) {
    // The game's palette sprites are one pixel wide, one palette per frame; a wider sprite
    // gives its columns of frame 0 (its second frame is not read).
    qfpack::Sprite wide;
    wide.name = "sTestWide_palettes";
    wide.width = 3;
    wide.height = 4;
    wide.frames = 2;
    wide.palette = true;
    game.sprites.push_back(wide);
    const int32_t wideSprite = static_cast<int32_t>(game.sprites.size()) - 1;
    struct Registered {
        int32_t sprite, palettes, colours;
        // The art's pixel of palette p, colour k.
        std::function<int32_t(int32_t, int32_t)> art;
    };
    const qfpack::Sprite tall = game.sprites[static_cast<size_t>(dudo_palettes)];
    const Registered registered[] = {
        {dudo_palettes, 5, 15, [tall](int32_t p, int32_t k) { return ArtColour(tall, p, 0, k); }},
        {wideSprite, 3, 4, [wide](int32_t p, int32_t k) { return ArtColour(wide, 0, p, k); }},
    };
    // Registered in a create event, as the game's controller does.
    ChildResult child = Run(
        [&](CInstance* self) {
            Call(vtl_Script_pal_swap_init_system, self, self);
            for (const Registered& r : registered)
                Call(vtl_Script_pal_swap_add_palette, self, self, r.sprite);
        },
        [&](CInstance* self) {
            int wrong = 0;
            for (const Registered& r : registered) {
                const Value palettes = ds_map_find_value(self, self, Pal_Map(global), r.sprite);
                if (ds_list_size(self, self, palettes).Int() != r.palettes) ++wrong;
                for (int32_t p = 0; p < r.palettes; ++p) {
                    const Value palette = ds_list_find_value(self, self, palettes, p);
                    if (ds_list_size(self, self, palette).Int() != r.colours) ++wrong;
                    for (int32_t k = 0; k < r.colours; ++k) {
                        const int32_t got = ds_list_find_value(self, self, palette, k).Int();
                        if (got != r.art(p, k) && wrong++ < 5)
                            std::printf("sprite %d palette %d colour %d: 0x%06X, art 0x%06X\n",
                                        r.sprite, p, k, got, r.art(p, k));
                    }
                }
            }
            std::printf("wrong %d\n", wrong);
        },
        [&] { std::printf("%s", h.DebugText().c_str()); });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (Skipped(child)) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_NE(child.output.find("wrong 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("5 palettes added to the system from sprite: dudo_palettes\n"),
              std::string::npos);
    EXPECT_NE(child.output.find("3 palettes added to the system from sprite: sTestWide_palettes\n"),
              std::string::npos);
}

TEST_F(PaletteGl, ExactMatchesSwapTheLowerIndexWinsAndOthersStay) {
    const int32_t swatches = AddSprite("sTestSwatches", kSwatch, kSwatch, 0, 0);
    game.sprites[static_cast<size_t>(swatches)].frames = 3;
    game.sprites[static_cast<size_t>(swatches)].colours = {static_cast<uint32_t>(kBase0),
                                                           static_cast<uint32_t>(kBase1),
                                                           static_cast<uint32_t>(kNowhere)};
    // Where frame f is drawn with the palette (row 0) and without (row 1).
    auto at = [](int32_t f, int32_t row) {
        return std::pair<int32_t, int32_t>{20 + 10 * f, 20 + 10 * row};
    };
    ChildResult child = Run(
        [&](CInstance*) {},
        [&](CInstance* self) {
            Call(vtl_Script_pal_swap_init_system, self, self);
            Call(vtl_Script_pal_swap_add_palette, self, self, dudo_palettes);
            const Value palettes = ds_map_find_value(self, self, Pal_Map(global), dudo_palettes);
            const Value base = ds_list_find_value(self, self, palettes, 0);
            const Value put = ds_list_find_value(self, self, palettes, 1);
            const int32_t baseColours[] = {kBase0, kBase1, kBase1};
            const int32_t putColours[] = {kPut0, kPut1, kPut2};
            for (int32_t k = 0; k < 3; ++k) {
                ds_list_replace(self, self, base, k, baseColours[k]);
                ds_list_replace(self, self, put, k, putColours[k]);
            }
            Call(vtl_Script_pal_swap_set, self, self, shd_color_swapper_22, dudo_palettes, 1, 1);
            for (int32_t f = 0; f < 3; ++f)
                draw_sprite_ext(self, self, swatches, f, at(f, 0).first, at(f, 0).second, 1, 1, 0,
                                kBlend, 1);
            Call(vtl_Script_pal_swap_reset, self, self);
            for (int32_t f = 0; f < 3; ++f)
                draw_sprite_ext(self, self, swatches, f, at(f, 1).first, at(f, 1).second, 1, 1, 0,
                                kBlend, 1);
        },
        [&] {
            for (int32_t row = 0; row < 2; ++row)
                for (int32_t f = 0; f < 3; ++f) {
                    const uint32_t pixel =
                        Screen_GetPixel(at(f, row).first + 1, at(f, row).second + 2);
                    std::printf("row %d frame %d 0x%06X\n", row, f, pixel & 0xFFFFFF);
                }
        });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (Skipped(child)) GTEST_SKIP() << "no OpenGL device here";
    struct Case {
        int32_t row, frame, colour;
    };
    const Case cases[] = {
        {0, 0, Times(kPut0, kBlend)},    // base colour 0 -> palette colour 0
        {0, 1, Times(kPut1, kBlend)},    // base colours 1 and 2 -> the lower index
        {0, 2, Times(kNowhere, kBlend)}, // in no base entry: unchanged
        {1, 0, Times(kBase0, kBlend)},   // after the reset: plain drawing
        {1, 1, Times(kBase1, kBlend)},   {1, 2, Times(kNowhere, kBlend)},
    };
    for (const Case& c : cases) {
        char line[64];
        std::snprintf(line, sizeof line, "row %d frame %d 0x", c.row, c.frame);
        const size_t found = child.output.find(line);
        ASSERT_NE(found, std::string::npos) << child.output;
        const int32_t got = static_cast<int32_t>(
            std::strtol(child.output.c_str() + found + std::strlen(line), nullptr, 16));
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(got >> shift & 0xFF, c.colour >> shift & 0xFF, 1)
                << line << " got 0x" << std::hex << got << " expected 0x" << c.colour << "\n"
                << child.output;
    }
}
