// The settings and controls menus' shared tables and working copies: the languages the menu
// offers, the twelve rebindable keys, and loading the copies the menus edit (settings.cpp).
#pragma once

#include "vtl.h"

#include <cstdint>
#include <iterator>

// The menu's languages in the menu's order (new_language 1 is the first): the code kept in
// `language`, the sentence naming the language in itself, the font of that name (-1: the
// game's font, held by the global ftGame) and the width before the name's left arrow.
struct MenuLanguage {
    const char* code;
    const char* nameKey;
    int32_t font;
    double arrowWidth;
};
inline constexpr MenuLanguage kMenuLanguages[] = {
    {"en", "sys_lang01", -1, 30},   {"ja", "sys_lang02", ftJP, 23}, {"es", "sys_lang03", -1, 34},
    {"fr", "sys_lang04", -1, 39},   {"de", "sys_lang05", -1, 35},   {"pt", "sys_lang06", -1, 44},
    {"ru", "sys_lang07", ftRU, 42}, {"it", "sys_lang08", -1, 32},   {"zh", "sys_lang09", ftZH, 51},
    {"ko", "sys_lang10", ftKO, 36}, {"da", "sys_lang11", -1, 27},
};
inline constexpr int32_t kMenuLanguageCount = static_cast<int32_t>(std::size(kMenuLanguages));

// The twelve keys the controls menu rebinds, in the order of the working array `bind`: the
// binding in force, its default key, the variable holding the key's shown name, and the
// row's label variable with its sentence.
struct MenuBinding {
    vtl::Var inForce;
    double fallback;
    vtl::Var text;
    vtl::Var label;
    const char* labelKey;
};
inline const MenuBinding kMenuBindings[] = {
    {vtl::Var("key_up"), 38, vtl::Var("bind_up"), vtl::Var("str_up"), "sys_tut22"},
    {vtl::Var("key_down"), 40, vtl::Var("bind_down"), vtl::Var("str_down"), "sys_tut23"},
    {vtl::Var("key_left"), 37, vtl::Var("bind_left"), vtl::Var("str_left"), "sys_tut24"},
    {vtl::Var("key_right"), 39, vtl::Var("bind_right"), vtl::Var("str_right"), "sys_tut25"},
    {vtl::Var("key_jump"), 65, vtl::Var("bind_jump"), vtl::Var("str_jump"), "sys_tut13"},
    {vtl::Var("key_attack"), 83, vtl::Var("bind_attack"), vtl::Var("str_attack"), "sys_tut14"},
    {vtl::Var("key_attack2"), 68, vtl::Var("bind_attack2"), vtl::Var("str_attack2"), "sys_tut15"},
    {vtl::Var("key_action1"), 81, vtl::Var("bind_action1"), vtl::Var("str_action1"), "sys_tut16"},
    {vtl::Var("key_action2"), 87, vtl::Var("bind_action2"), vtl::Var("str_action2"), "sys_tut17"},
    {vtl::Var("key_action3"), 69, vtl::Var("bind_action3"), vtl::Var("str_action3"), "sys_tut18"},
    {vtl::Var("key_action4"), 9, vtl::Var("bind_action4"), vtl::Var("str_action4"), "sys_tut21"},
    {vtl::Var("key_start"), 16, vtl::Var("bind_start"), vtl::Var("str_start"), "sys_tut19"},
};
inline constexpr int32_t kMenuBindingCount = static_cast<int32_t>(std::size(kMenuBindings));
// After the twelve, `bind` holds the confirm and the cancel key, which follow jump and attack.
inline constexpr int32_t kBindConfirm = 12, kBindCancel = 13;

// Copies the settings in force into `self`'s menu copies (new_sfx_volume … new_vibration_settings),
// numbers the language from 1 in the menu's order as new_language, and copies the input mode.
void LoadSettingsMenuCopies(CInstance* self);
