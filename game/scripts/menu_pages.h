// What the pause menu's pages draw alike: the text font of the current language and the
// framed title plate behind a page's label (inventory, key items, the map's completion).
#pragma once

#include "vtl.h"
#include "language_font.h"

#include <string_view>

inline const vtl::Var menu_page_language{"language"}, menu_page_ftGame{"ftGame"},
    menu_page_str_width{"str_width"};

// The font of the current language: its own font for the languages with their own script,
// the game's font (held by the global ftGame) for the others.
inline vtl::Value PageFont() {
    return language_font::ForLanguage(menu_page_language(vtl::global),
                                      menu_page_ftGame(vtl::global).Get());
}

// The plate behind `text`: its width rounded up to 16 px goes into str_width, middle pieces
// across it in 16-px steps, then the left and right ends, all at `alpha`. The caller draws
// the text itself.
inline void TitlePlate(CInstance* self, CInstance* other, const vtl::Value& text, const vtl::Value& x0,
                       const vtl::Value& y0, const vtl::Value& alpha) {
    using namespace vtl;
    constexpr double kWhite = 16777215;
    menu_page_str_width(self) = ceil(string_width(text) / 16) * 16;
    const Value width = menu_page_str_width(self);
    for (int32_t k = 0; Value(k) < width / 16; ++k)
        draw_sprite_ext(self, other, sInventoryDecoration2, 0, x0 + 16 * k, y0, 1, 1, 0, kWhite, alpha);
    draw_sprite_ext(self, other, sInventoryDecoration1, 0, x0, y0, 1, 1, 0, kWhite, alpha);
    draw_sprite_ext(self, other, sInventoryDecoration1, 1, x0 + width, y0, 1, 1, 0, kWhite, alpha);
}
