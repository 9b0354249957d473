// Palette swapping on the recording device: registering palette sprites (once each), the
// game's 29 palette sprites with their sizes, the colour pairs pal_swap_set hands the palette
// shader (clamped palettes, pairs past a short palette, forcing palette 0), one-shot
// overrides consumed per instance, and a shader that did not compile.
//
// The recording device keeps no pixels, so registered palettes read as black here; the
// tests that need real colours write them into the registered lists first. Reading the
// sprites' own colours back is the GL test's part.
#include "game/MenuDrawFixture.h"

#include "Graphics/Graphics_Shader.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Pal_Map, read from global, maps a palette sprite to a list of palettes, and each palette is
// itself a list of colours. Pal_Override_Grid has a row per pending override, with the owning
// instance's id in column 0.
const Var id("id"), Pal_Map("Pal_Map"), Pal_Override_Grid("Pal_Override_Grid");

// The game's palette sprites in the order the game registers them: palettes and colours.
struct PaletteSprite {
    int32_t sprite;
    const char* name;
    // One colour count serves all palettes of a sprite; the size test compares every palette's
    // list with it.
    int32_t palettes, colours;
};
// The order is part of the check: the registration test joins one debug line per entry in this
// order and looks for the result as one unbroken block.
const PaletteSprite kPaletteSprites[] = {
    {dudo_palettes, "dudo_palettes", 5, 15},
    {purplegirl_palettes, "purplegirl_palettes", 3, 15},
    {dog_palettes, "dog_palettes", 4, 15},
    {attackleaf_palettes, "attackleaf_palettes", 2, 15},
    {jumpleaf_palettes, "jumpleaf_palettes", 2, 15},
    {arrow_palettes, "arrow_palettes", 2, 15},
    {cragprops_palettes, "cragprops_palettes", 2, 15},
    {deva_palettes, "deva_palettes", 2, 15},
    {rova_palettes, "rova_palettes", 3, 15},
    {shopkeeper_palettes, "shopkeeper_palettes", 3, 15},
    {paramol_palettes, "paramol_palettes", 2, 15},
    {chest_palettes, "chest_palettes", 2, 15},
    {ball_palettes, "ball_palettes", 3, 15},
    {jumppad_palettes, "jumppad_palettes", 2, 15},
    {knight_palettes, "knight_palettes", 2, 15},
    {rudodoz_palettes, "rudodoz_palettes", 2, 15},
    {cursehead_palettes, "cursehead_palettes", 2, 15},
    {assassin_palettes, "assassin_palettes", 3, 14},
    {savebell_palettes, "savebell_palettes", 2, 14},
    {bakman_palettes, "bakman_palettes", 4, 15},
    {cat_palettes, "cat_palettes", 6, 15},
    {butterfly_palettes, "butterfly_palettes", 3, 15},
    {dragonfly_palettes, "dragonfly_palettes", 2, 15},
    {eri_palettes, "eri_palettes", 2, 15},
    {fairy_palettes, "fairy_palettes", 2, 15},
    {monkey_palettes, "monkey_palettes", 3, 15},
    {mimic_palettes, "mimic_palettes", 2, 15},
    {silk_palettes, "silk_palettes", 2, 15},
    {skeleton_palettes, "skeleton_palettes", 2, 15},
};

// A colour of its own for colour k of palette p of a test (0x00BBGGRR).
int32_t TestColour(int32_t p, int32_t k) {
    // Green depends on the palette alone, red and blue on the colour index alone, so a mismatch
    // shows which of the two went wrong. TestColour(1, 3) has red 35, green 43, blue 179, which is
    // 0xB32B23. The channels stay within a byte up to p = 6 and k = 25; beyond that they would
    // spill into their neighbours.
    return (10 * k + 5) | (40 * p + 3) << 8 | (200 - 7 * k) << 16;
}

// Fixture that judges the palette scripts by the lines they add to the device log. BootWith has to
// run before the other helpers, which need a booted game, and Paint before any check that must
// tell one palette or colour from another.
class Palettes : public MenuDrawGame {
  protected:
    void SetUp() override {
        // The second object is added and placed before BootWith boots the game, so that its
        // instance exists when BootWith looks it up.
        MenuDrawGame::SetUp();
        otherObject = AddObject("oPaletteOther", nullptr);
        Place(otherObject, 40, 40);
    }

    // Boots, starts the palette system and registers `sprites`.
    void BootWith(const std::vector<int32_t>& sprites) {
        ASSERT_TRUE(BootMenu());
        auto others = h.Instances(otherObject);
        ASSERT_EQ(others.size(), 1u);
        otherInstance = others.front();
        // The system is initialised before the first sprite is added, and sprites are added in the
        // caller's order, which decides the order of the debug lines.
        Capture([&](CInstance* self) {
            Call(vtl_Script_pal_swap_init_system, self, self);
            for (int32_t sprite : sprites)
                Call(vtl_Script_pal_swap_add_palette, self, self, sprite);
        });
    }

    // Writes TestColour into every colour of every registered palette of `sprite`.
    void Paint(CInstance* self, int32_t sprite) {
        // The values found here are list ids, so ds_list_replace changes the registered palettes
        // themselves and a later pal_swap_set reads the painted colours.
        const Value palettes = ds_map_find_value(self, self, Pal_Map(global), sprite);
        for (int32_t p = 0; p < ds_list_size(self, self, palettes).Int(); ++p) {
            const Value palette = ds_list_find_value(self, self, palettes, p);
            for (int32_t k = 0; k < ds_list_size(self, self, palette).Int(); ++k)
                ds_list_replace(self, self, palette, k, TestColour(p, k));
        }
    }

    // What the device log holds from line `from` on.
    static std::vector<std::string> LogFrom(size_t from) {
        const std::vector<std::string>& log = *Graphics_GetDevice()->Log();
        // Clamping a start past the end gives an empty result instead of an iterator beyond the
        // log.
        return std::vector<std::string>(log.begin() + static_cast<long>(std::min(from, log.size())),
                                        log.end());
    }
    static size_t LogSize() { return Graphics_GetDevice()->Log()->size(); }

    // Every value written to the palette shader's uniform `name` in `lines`, one vector of
    // three per write.
    static std::vector<std::vector<float>> Writes(const std::vector<std::string>& lines,
                                                  const std::string& name) {
        // The log names a uniform by its register, not its name, so the name is first looked up in
        // the shader's record. The shader is fixed here: lines written for another shader would be
        // matched against the wrong registers.
        const ShaderRecord* record = Shader_Get(shd_color_swapper_22);
        const int32_t uniform = Shader_FindUniform(record, name.c_str());
        // ASSERT macros need a function returning void, so this is an EXPECT followed by a return.
        // It is also what fails a test that expects no writes, since the empty result alone would
        // satisfy it.
        EXPECT_GE(uniform, 0) << name;
        if (uniform < 0) return {};
        // The space after the register keeps register 1 from also matching 12.
        const std::string prefix = "ProgramFloats " +
                                   std::to_string(record->native->uniforms[uniform].registerIndex) +
                                   " 1 ";
        std::vector<std::vector<float>> writes;
        for (const std::string& line : lines) {
            if (line.rfind(prefix, 0) != 0) continue;
            std::istringstream in(line.substr(prefix.size()));
            std::vector<float> rgb(3);
            in >> rgb[0] >> rgb[1] >> rgb[2];
            writes.push_back(rgb);
        }
        return writes;
    }

    // The uniform was written exactly once in `lines`, with this colour's channels / 255.
    static void ExpectColour(const std::vector<std::string>& lines, const std::string& name,
                             int32_t colour) {
        const auto writes = Writes(lines, name);
        // The size is asserted before writes[0] is read. For 0x0A0B0C the expected channels are
        // 12/255, 11/255 and 10/255, red first; the tolerance is far below one colour step of
        // about 0.0039.
        ASSERT_EQ(writes.size(), 1u) << name;
        const double channel[3] = {(colour & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0,
                                   (colour >> 16 & 0xFF) / 255.0};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(writes[0][c], channel[c], 1e-5) << name << " channel " << c;
    }
    static void ExpectNoMatch(const std::vector<std::string>& lines, const std::string& name) {
        const auto writes = Writes(lines, name);
        ASSERT_EQ(writes.size(), 1u) << name;
        // Real colours are written as channels from 0 to 1, so -1 can equal none of them. It is
        // exact as a float, hence the comparison without a tolerance.
        EXPECT_EQ(writes[0], (std::vector<float>{-1, -1, -1})) << name;
    }

    // Runs pal_swap_set in a draw event, for the probe or for `*who`, and then
    // pal_swap_reset; returns the device lines that pal_swap_set wrote.
    std::vector<std::string> Set(CInstance* const* who, int32_t sprite, double palette,
                                 double force) {
        // A null `who` stands for the probe, whose instance is known only inside the event.
        // Capture has run its lambda by the time it returns, so both positions are filled in when
        // the log is copied below.
        size_t from = 0, to = 0;
        Capture([&](CInstance* self) {
            CInstance* caller = who != nullptr ? *who : self;
            from = LogSize();
            Call(vtl_Script_pal_swap_set, caller, caller, shd_color_swapper_22, sprite, palette,
                 force);
            // Taken before the reset, so that the reset's own lines are not credited to
            // pal_swap_set.
            to = LogSize();
            Call(vtl_Script_pal_swap_reset, caller, caller);
        });
        std::vector<std::string> lines = LogFrom(from);
        // LogFrom copies to the end of the log, so whatever followed pal_swap_set is cut off: with
        // from 100, to 140 and a log of 155 lines, 55 are copied and 40 kept.
        lines.resize(to - from);
        return lines;
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search resumes one character after a match, so overlapping matches would count too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    int32_t otherObject = -1;
    // Null until BootWith has found the placed instance.
    CInstance* otherInstance = nullptr;
};

} // namespace

TEST_F(Palettes, ASpriteIsRegisteredOnceAndCountsItsPalettes) {
    BootWith({dudo_palettes});
    double count = 0, countAgain = 0, mapSize = 0;
    Value listBefore, listAfter;
    // The two start values differ, so the equality check fails if the event never runs.
    size_t deviceBefore = 0, deviceAfter = 1;
    Capture([&](CInstance* self) {
        count = Call(vtl_Script_pal_swap_get_pal_count, self, self, dudo_palettes).Real();
        listBefore = ds_map_find_value(self, self, Pal_Map(global), dudo_palettes);
        // Flushing before each reading of the log keeps work still waiting from earlier from being
        // counted against the second registration.
        GraphicsFlush();
        deviceBefore = LogSize();
        Call(vtl_Script_pal_swap_add_palette, self, self, dudo_palettes);
        GraphicsFlush();
        deviceAfter = LogSize();
        listAfter = ds_map_find_value(self, self, Pal_Map(global), dudo_palettes);
        countAgain = Call(vtl_Script_pal_swap_get_pal_count, self, self, dudo_palettes).Real();
        // The number of colours in the last palette, index 4 of 0 to 4, read after the second
        // registration.
        mapSize = ds_list_size(self, self, ds_list_find_value(self, self, listAfter, 4)).Real();
    });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(countAgain, 5);
    // The same list id means the second call kept the registered list and did not build a
    // replacement.
    EXPECT_EQ(listAfter.Real(), listBefore.Real());
    EXPECT_EQ(mapSize, 15);
    EXPECT_EQ(deviceAfter, deviceBefore) << "the second time draws and reads nothing";
    EXPECT_EQ(Count(h.DebugText(), "5 palettes added to the system from sprite: dudo_palettes\n"),
              1u)
        << h.DebugText();
    EXPECT_EQ(Count(h.DebugText(), "That palette has already been added to the system.\n"), 1u)
        << h.DebugText();
}

TEST_F(Palettes, TheGamesPaletteSpritesRegisterInOrderWithTheirSizes) {
    std::vector<int32_t> sprites;
    for (const PaletteSprite& p : kPaletteSprites)
        sprites.push_back(p.sprite);
    BootWith(sprites);
    std::vector<double> counts;
    std::vector<std::vector<double>> sizes;
    Capture([&](CInstance* self) {
        for (const PaletteSprite& p : kPaletteSprites) {
            counts.push_back(Call(vtl_Script_pal_swap_get_pal_count, self, self, p.sprite).Real());
            const Value palettes = ds_map_find_value(self, self, Pal_Map(global), p.sprite);
            // One inner vector per sprite, holding the colour count of each of its palettes.
            sizes.emplace_back();
            for (int32_t i = 0; i < ds_list_size(self, self, palettes).Int(); ++i)
                sizes.back().push_back(
                    ds_list_size(self, self, ds_list_find_value(self, self, palettes, i)).Real());
        }
    });
    std::string expected;
    for (size_t i = 0; i < std::size(kPaletteSprites); ++i) {
        const PaletteSprite& p = kPaletteSprites[i];
        EXPECT_EQ(counts[i], p.palettes) << p.name;
        // Parentheses build `palettes` copies of `colours`, five 15s for dudo_palettes, so one
        // comparison checks both the number of palettes and the size of each.
        EXPECT_EQ(sizes[i], std::vector<double>(static_cast<size_t>(p.palettes), p.colours))
            << p.name;
        expected += std::to_string(p.palettes) +
                    " palettes added to the system from sprite: " + p.name + "\n";
    }
    // A single search for the joined text also proves the order and that no other line came in
    // between.
    EXPECT_NE(h.DebugText().find(expected), std::string::npos) << h.DebugText();
}

TEST_F(Palettes, SetFindsTheBaseColoursAndPutsTheClampedPalette) {
    BootWith({dudo_palettes});
    Capture([&](CInstance* self) { Paint(self, dudo_palettes); });
    struct Case {
        double palette;
        int32_t used;
    };
    // Five palettes are numbered 0 to 4, so 7 is clamped to 4 and -1 to 0. The loop passes force 1
    // because the cases that end at palette 0 would otherwise write nothing.
    const Case cases[] = {{7, 4}, {4, 4}, {2, 2}, {-1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("palette " + std::to_string(c.palette));
        const auto lines = Set(nullptr, dudo_palettes, c.palette, 1);
        EXPECT_TRUE(Has(lines, "SetProgram ")) << "the palette shader is made current";
        // The colours to find come from palette 0 whatever palette is asked for. For palette 2 and
        // k = 3, f_Colour3 is (35, 3, 179) and s_Colour3 is (35, 83, 179).
        for (int32_t k = 0; k < 15; ++k) {
            ExpectColour(lines, "f_Colour" + std::to_string(k), TestColour(0, k));
            ExpectColour(lines, "s_Colour" + std::to_string(k), TestColour(c.used, k));
        }
        // Pairs past the palette's 15 colours find nothing; their put colours are not set.
        for (int32_t k = 15; k < 22; ++k) {
            ExpectNoMatch(lines, "f_Colour" + std::to_string(k));
            EXPECT_TRUE(Writes(lines, "s_Colour" + std::to_string(k)).empty()) << k;
        }
    }
}

TEST_F(Palettes, PaletteZeroSetsNothingUnlessForcedAndResetEndsTheShader) {
    BootWith({dudo_palettes});
    Capture([&](CInstance* self) { Paint(self, dudo_palettes); });
    const auto unforced = Set(nullptr, dudo_palettes, 0, 0);
    EXPECT_FALSE(Has(unforced, "SetProgram ")) << "palette 0 is the sprite's own colours";
    EXPECT_FALSE(Has(unforced, "ProgramFloats "));
    const auto clampedToZero = Set(nullptr, dudo_palettes, -3, 0.5);
    EXPECT_FALSE(Has(clampedToZero, "ProgramFloats ")) << "force counts above 0.5 only";
    // A palette other than 0 needs no force; checking pair 14 shows that the last of the 15
    // colours is reached.
    const auto second = Set(nullptr, dudo_palettes, 1, 0);
    ExpectColour(second, "s_Colour14", TestColour(1, 14));

    size_t from = 0;
    Capture([&](CInstance* self) {
        Call(vtl_Script_pal_swap_set, self, self, shd_color_swapper_22, dudo_palettes, 3, 1);
        draw_rectangle(self, self, 0, 0, 4, 4, 0);
        // Taken after the rectangle, so the SetProgram line looked for below can only come from
        // the reset or later.
        from = LogSize();
        Call(vtl_Script_pal_swap_reset, self, self);
    });
    EXPECT_TRUE(Has(LogFrom(from), "SetProgram 0")) << "back to the plain drawing";
    // Rules out a failed shader as the reason why the unforced calls above wrote nothing.
    EXPECT_EQ(h.DebugText().find("Shader did not compile"), std::string::npos);
}

TEST_F(Palettes, AShorterPaletteLeavesNoPairOfALongerOneBehind) {
    BootWith({dudo_palettes, assassin_palettes});
    Capture([&](CInstance* self) {
        Paint(self, dudo_palettes);
        Paint(self, assassin_palettes);
    });
    const auto longer = Set(nullptr, dudo_palettes, 1, 1);
    // Shows that pair 14 really held a colour before the shorter palette is set.
    ExpectColour(longer, "f_Colour14", TestColour(0, 14));
    const auto shorter = Set(nullptr, assassin_palettes, 2, 1);
    for (int32_t k = 0; k < 14; ++k)
        ExpectColour(shorter, "s_Colour" + std::to_string(k), TestColour(2, k));
    // A uniform keeps its value until it is written again. The shorter palette ends at colour 13,
    // so without the -1 in f_Colour14 the longer one's pair would go on swapping.
    for (int32_t k = 14; k < 22; ++k)
        ExpectNoMatch(shorter, "f_Colour" + std::to_string(k));
}

TEST_F(Palettes, OverridesAreUsedUpByTheirOwnInstanceOnly) {
    BootWith({dudo_palettes});
    constexpr int32_t kFirst = 0x010203, kSecond = 0x0A0B0C, kOthers = 0x202122, kFifth = 0x303132;
    double ownerLeft = 0, heightLeft = -1, heightAtEnd = -1;
    Capture([&](CInstance* self) {
        Paint(self, dudo_palettes);
        // The other instance's row lies between the probe's rows, so using up the probe's
        // overrides has to pass over a row that must stay. Of the four rows, three belong to the
        // probe and one is left after its next pal_swap_set.
        Call(vtl_Script_pal_swap_override_color, self, self, 3, kFirst);
        Call(vtl_Script_pal_swap_override_color, otherInstance, otherInstance, 3, kOthers);
        Call(vtl_Script_pal_swap_override_color, self, self, 3, kSecond);
        Call(vtl_Script_pal_swap_override_color, self, self, 5, kFifth);
    });
    Value gridBefore;
    Capture([&](CInstance*) { gridBefore = Pal_Override_Grid(global); });

    const auto mine = Set(nullptr, dudo_palettes, 1, 1);
    ExpectColour(mine, "s_Colour3", kSecond); // both rows used, the later decides
    ExpectColour(mine, "s_Colour5", kFifth);
    ExpectColour(mine, "s_Colour4", TestColour(1, 4));
    ExpectColour(mine, "f_Colour3", TestColour(0, 3)); // the colours to find stay the base's
    Capture([&](CInstance* self) {
        // The grid is fetched from the global again, so the check holds whether the rows were
        // removed in place or a new grid was stored.
        const Value grid = Pal_Override_Grid(global);
        heightLeft = ds_grid_height(self, self, grid).Real();
        ownerLeft = ds_grid_get(self, self, grid, 0, 0).Real();
    });
    EXPECT_EQ(heightLeft, 1) << "the other instance's row stays";
    EXPECT_EQ(ownerLeft, id(otherInstance).Real());

    const auto again = Set(nullptr, dudo_palettes, 1, 1);
    ExpectColour(again, "s_Colour3", TestColour(1, 3)); // an override is used once

    CInstance* const* other = &otherInstance;
    const auto theirs = Set(other, dudo_palettes, 2, 1);
    ExpectColour(theirs, "s_Colour3", kOthers);
    // The probe's override of colour 5 does not reach this instance, which gets the plain colour
    // of palette 2.
    ExpectColour(theirs, "s_Colour5", TestColour(2, 5));
    Capture([&](CInstance* self) {
        heightAtEnd = ds_grid_height(self, self, Pal_Override_Grid(global)).Real();
    });
    EXPECT_EQ(heightAtEnd, 0);
}

TEST_F(Palettes, ShaderThatDidNotCompileDrawsPlainAndSaysSoEveryTime) {
    qfpack::Shader broken;
    // The shader joins the game's list before BootWith, so it is there when the game boots. Its
    // vertex half is complete, which leaves the missing main in the fragment half as the cause of
    // the failure.
    broken.name = "shd_broken_for_test";
    broken.sources[2] = "#version 330 core\nin vec3 in_Position;\nvoid main() { gl_Position = "
                        "vec4(in_Position, 1.0); }\n";
    broken.sources[3] = "#version 330 core\nout vec4 colour;\n"; // no main
    game.shaders.push_back(broken);
    // Scripts name a shader by its place in the list, and the new one is last.
    const int32_t shader = static_cast<int32_t>(game.shaders.size()) - 1;
    BootWith({dudo_palettes});
    size_t from = 0;
    Capture([&](CInstance* self) {
        from = LogSize();
        Call(vtl_Script_pal_swap_set, self, self, shader, dudo_palettes, 2, 1);
        // Unforced palette 0 would set nothing even with a working shader, yet it reports the
        // failure as well, hence the count of 2 below.
        Call(vtl_Script_pal_swap_set, self, self, shader, dudo_palettes, 0, 0);
    });
    EXPECT_FALSE(Has(LogFrom(from), "SetProgram "));
    EXPECT_FALSE(Has(LogFrom(from), "ProgramFloats "));
    EXPECT_EQ(Count(h.DebugText(), "Shader did not compile correctly. Crap.\n"), 2u)
        << h.DebugText();
}
