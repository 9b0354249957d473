// The font of an overlay's text: the overlay's own font, or the font of a language whose
// letters it lacks.
#pragma once

#include "vtl.h"

namespace overlay_font {

struct LanguageFont {
    const char* language;
    int32_t font;
};
inline constexpr LanguageFont kLanguageFonts[] = {
    {"ja", ftJP}, {"ru", ftRU}, {"zh", ftZH}, {"ko", ftKO}};

// `base` unless the language (a string) is one of the table's.
inline vtl::Value ForLanguage(const vtl::Value& language, const vtl::Value& base) {
    if (!language.IsString()) return base;
    for (const LanguageFont& entry : kLanguageFonts)
        if (language == vtl::Value(entry.language)) return entry.font;
    return base;
}

} // namespace overlay_font
