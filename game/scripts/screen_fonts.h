// The fonts of the screen-space layers: a layer starts from its base font (the game's, or
// the dialogue font) and takes the font of the language when the language writes in a
// script of its own.
#pragma once

#include "language_font.h"
#include "vtl.h"

namespace screen_fonts {

inline const vtl::Var language("language");

// The language's own font, or -1 when the language (or a language that is no text) uses
// the base font.
inline int32_t OwnFont() {
    return language_font::Own(language(vtl::global));
}

// Sets `font` on self to the language's font over `base` and makes it current.
inline void UseLanguageFont(CInstance* self, CInstance* other, const vtl::Var& font,
                            const vtl::Value& base) {
    const int32_t own = OwnFont();
    font(self) = own >= 0 ? vtl::Value(own) : base;
    vtl::draw_set_font(self, other, font(self));
}

} // namespace screen_fonts
