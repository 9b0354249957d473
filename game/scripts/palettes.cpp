// Palette swapping: figures are drawn in alternative palettes without sprites of their own.
// A palette sprite holds a family's base palette (palette 0: the colours its sprites use)
// and the alternatives, colour for colour; each is read once into `Pal_Map` (sprite ->
// list of palettes, each a list of 0x00BBGGRR colours). Drawing in palette n brackets the
// drawing with pal_swap_set, which hands the palette shader the base colours to find and
// palette n's colours to put, and pal_swap_reset.
#include "vtl.h"

#include <string>

using namespace vtl;

namespace {

const Var id("id");
const Var Pal_Map("Pal_Map"), Pal_Override_Grid("Pal_Override_Grid");

// The palette shader's colour pairs, f_Colour0..21 to find and s_Colour0..21 to put.
constexpr int kShaderPairs = 22;

// Columns of a pending override's row in `Pal_Override_Grid`.
constexpr int kOverrideOwner = 0, kOverrideIndex = 1, kOverrideColour = 2;

// Sets the uniform named `prefix` and `index` of the current shader to the colour's red,
// green and blue in 0..1 (the uniform is looked up by name each time).
void SetColourUniform(CInstance* self, CInstance* other, const Value& shader, const char* prefix,
                      int index, const Value& colour) {
    const Value uniform =
        shader_get_uniform(self, other, shader, (prefix + std::to_string(index)).c_str());
    shader_set_uniform_f(self, other, uniform, colour_get_red(colour) / 255,
                         colour_get_green(colour) / 255, colour_get_blue(colour) / 255);
}

// A colour to find that no texel can have: the shader compares in 8-bit units, and every
// channel of a texel lies in 0..255.
void ClearFindColour(CInstance* self, CInstance* other, const Value& shader, int index) {
    const Value uniform =
        shader_get_uniform(self, other, shader, ("f_Colour" + std::to_string(index)).c_str());
    shader_set_uniform_f(self, other, uniform, -1, -1, -1);
}

// The row of `Pal_Override_Grid` nearest the top that belongs to `owner`; -1 when none.
Value FirstOverrideOf(CInstance* self, CInstance* other, const Value& owner) {
    const Value grid = Pal_Override_Grid(global);
    const Value last = ds_grid_height(self, other, grid) - 1;
    if (last < 0) return -1;
    if (!ds_grid_value_exists(self, other, grid, kOverrideOwner, 0, kOverrideOwner, last, owner))
        return -1;
    return ds_grid_value_y(self, other, grid, kOverrideOwner, 0, kOverrideOwner, last, owner);
}

} // namespace

// pal_swap_init_system(): the empty palette map and the override grid (3 columns, no
// rows). Called once, before any other palette script.
RValue* vtl_Script_pal_swap_init_system(CInstance* self, CInstance* other, RValue* result, int argc,
                                        RValue** argv) {
    Script s(__func__, result, argc, argv);
    Pal_Map(global) = ds_map_create(self, other);
    Pal_Override_Grid(global) = ds_grid_create(self, other, 3, 0);
    return s.Return();
}

// pal_swap_add_palette(sprite): reads a palette sprite into `Pal_Map`. Pixel column i is
// palette i and pixel row k colour k: a sprite wider than one pixel gives its palettes in
// frame 0, a sprite one pixel wide one palette per frame. The frames are drawn onto a
// surface and read back pixel by pixel.
RValue* vtl_Script_pal_swap_add_palette(CInstance* self, CInstance* other, RValue* result, int argc,
                                        RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value sprite = s.Arg(0);
    if (ds_map_exists(self, other, Pal_Map(global), sprite)) {
        show_debug_message(self, other, "That palette has already been added to the system.");
        return s.Return();
    }
    const Value height = sprite_get_height(sprite);
    const Value palettes = ds_list_create(self, other);
    ds_map_add(self, other, Pal_Map(global), sprite, palettes);

    Value count, surface;
    if (sprite_get_width(sprite) > 1) {
        count = sprite_get_width(sprite);
        surface = surface_create(self, other, count, height);
        surface_set_target(self, other, surface);
        draw_sprite(self, other, sprite, 0, 0, 0);
    } else {
        count = sprite_get_number(sprite);
        surface = surface_create(self, other, count, height);
        surface_set_target(self, other, surface);
        for (int32_t i = 0; i < count.Int(); ++i)
            draw_sprite(self, other, sprite, i, i, 0);
    }
    for (int32_t i = 0; i < count.Int(); ++i) {
        const Value palette = ds_list_create(self, other);
        for (int32_t k = 0; k < height.Int(); ++k)
            ds_list_add(self, other, palette, surface_getpixel(self, other, surface, i, k));
        ds_list_add(self, other, palettes, palette);
    }
    show_debug_message(self, other,
                       string(count) +
                           " palettes added to the system from sprite: " + sprite_get_name(sprite));
    surface_reset_target(self, other);
    surface_free(self, other, surface);
    return s.Return();
}

// pal_swap_get_pal_count(sprite): the number of palettes of a registered palette sprite.
RValue* vtl_Script_pal_swap_get_pal_count(CInstance* self, CInstance* other, RValue* result,
                                          int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(
        ds_list_size(self, other, ds_map_find_value(self, other, Pal_Map(global), s.Arg(0))));
}

// pal_swap_set(shader, sprite, palette, force): makes the palette shader current for palette
// `palette` of the sprite (clamped to its palettes) and consumes the caller's pending
// overrides, oldest first. Palette 0 sets nothing unless forced (it is the sprite's own
// colours). Pairs past the base palette's colours get a find colour no texel has, so that
// pairs left by a longer palette cannot swap.
RValue* vtl_Script_pal_swap_set(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value shader = s.Arg(0), sprite = s.Arg(1), force = s.Arg(3);
    const Value count = Call(vtl_Script_pal_swap_get_pal_count, self, other, sprite);
    const Value palette = clamp(s.Arg(2), 0, count - 1);
    const bool compiled = static_cast<bool>(shader_is_compiled(self, other, shader));
    if (compiled && (palette > 0 || force > 0.5)) {
        shader_set(self, other, shader);
        const Value palettes = ds_map_find_value(self, other, Pal_Map(global), sprite);
        const Value base = ds_list_find_value(self, other, palettes, 0);
        const int32_t colours = ds_list_size(self, other, base).Int();
        for (int32_t i = 0; i < colours; ++i)
            SetColourUniform(self, other, shader, "f_Colour", i,
                             ds_list_find_value(self, other, base, i));
        for (int32_t i = colours; i < kShaderPairs; ++i)
            ClearFindColour(self, other, shader, i);

        const Value chosen = ds_list_create(self, other);
        ds_list_copy(self, other, chosen, ds_list_find_value(self, other, palettes, palette));
        const Value owner = id(self);
        for (Value row = FirstOverrideOf(self, other, owner); row >= 0;
             row = FirstOverrideOf(self, other, owner)) {
            const Value grid = Pal_Override_Grid(global);
            ds_list_replace(self, other, chosen,
                            ds_grid_get(self, other, grid, kOverrideIndex, row),
                            ds_grid_get(self, other, grid, kOverrideColour, row));
            Pal_Override_Grid(global) = Call(vtl_Script_ds_grid_delete_row, self, other, grid, row);
        }
        const int32_t put = ds_list_size(self, other, chosen).Int();
        for (int32_t i = 0; i < put; ++i)
            SetColourUniform(self, other, shader, "s_Colour", i,
                             ds_list_find_value(self, other, chosen, i));
        ds_list_destroy(self, other, chosen);
    } else if (!compiled) {
        show_debug_message(self, other, "Shader did not compile correctly. Crap.");
    }
    return s.Return();
}

// pal_swap_reset(): ends palette drawing.
RValue* vtl_Script_pal_swap_reset(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    shader_reset(self, other);
    return s.Return();
}

// pal_swap_override_color(index, colour): queues a one-shot override for the caller: its next
// pal_swap_set shows colour `index` of the chosen palette as `colour`.
RValue* vtl_Script_pal_swap_override_color(CInstance* self, CInstance* other, RValue* result,
                                           int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value grid = Pal_Override_Grid(global);
    const Value row = Call(vtl_Script_ds_grid_add_row, self, other, grid);
    ds_grid_set(self, other, grid, kOverrideOwner, row, id(self));
    ds_grid_set(self, other, grid, kOverrideIndex, row, s.Arg(0));
    ds_grid_set(self, other, grid, kOverrideColour, row, s.Arg(1));
    return s.Return();
}
