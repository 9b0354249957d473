// The font of a text in the language in force: the languages written in a script of their
// own have a font each; every other language keeps the caller's base font.
#pragma once

#include "vtl.h"

namespace language_font {

struct LanguageFont {
    const char* language;
    int32_t font;
};
inline constexpr LanguageFont kLanguageFonts[] = {
    {"ja", ftJP}, {"ru", ftRU}, {"zh", ftZH}, {"ko", ftKO}};

// The language's own font, or -1 when it has none (or the language is no text).
inline int32_t Own(const vtl::Value& language) {
    if (!language.IsString()) return -1;
    for (const LanguageFont& entry : kLanguageFonts)
        if (language == vtl::Value(entry.language)) return entry.font;
    return -1;
}

// `base` unless the language has a font of its own.
inline vtl::Value ForLanguage(const vtl::Value& language, const vtl::Value& base) {
    const int32_t own = Own(language);
    return own >= 0 ? vtl::Value(own) : base;
}

} // namespace language_font
