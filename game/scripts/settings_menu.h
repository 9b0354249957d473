// The settings menu's working copies, shared by the controller's create event and the pause
// screen's settings page (game/scripts/settings.cpp).
#pragma once

class CInstance;

// Copies the settings in force into `self`'s menu copies (new_sfx_volume … new_vibration_settings),
// numbers the language from 1 in the menu's order as new_language, and copies the input mode.
void LoadSettingsMenuCopies(CInstance* self);
