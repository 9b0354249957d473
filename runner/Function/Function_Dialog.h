// The dialog, message, splash and high-score built-ins of the "Interaction.." group: modal
// and asynchronous dialogs, file choosers, the error report, the high-score settings and
// table drawing, and the legacy splash, message-styling, menu and colour built-ins that this
// runner accepts without effect. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Copies the game's display name into DialogCaption, puts the high-score settings to their
// start-up values, then registers the group's 65 dialog,
// splash and high-score rows in their fixed order (the splash and show_image / show_video /
// show_text rows with flag 1, the others 0). The input rows follow them.
void InitInteractionDialogFunctions();

// The high-score display settings (nothing in this runner shows the display; only the
// table drawing is real). Texts are string values; all are set at registration.
struct HighscoreSettingsRecord {
    RValue caption;  // "Top Ten Players"
    RValue nobody;   // "<nobody>"
    RValue escape;   // "press <Escape> to close"
    RValue fontName; // "Times New Roman"
    int32_t fontSize;
    int32_t background; // a background resource, -1 for none
    bool border;
    uint32_t backColour;  // 0xF0FBFF
    uint32_t newColour;   // 255 (red)
    uint32_t otherColour; // 0 (black)
};
extern HighscoreSettingsRecord HighscoreSettings;
// Puts the settings back to their start-up values.
void HighscoreSettings_Reset();
// Releases the texts (process exit).
void HighscoreSettings_Free();

// A dialog text made from a value of any kind (Value_ToText), with every "#" a line break
// and "\#" a "#": a new tracked block that the caller frees.
char* Dialog_NewText(const RValue* value);
// The core of show_video: the splash window's full-screen setting, then the video (the
// non-fatal "Video file not found (or name too long)." when it cannot be shown); input is
// cleared afterwards.
void Dialog_ShowVideo(const char* name, bool fullscreen, bool loop);

// The splash settings, accepted and kept without visible effect.
struct SplashSettingsRecord {
    RValue caption;
    bool fullscreen = false;
    int32_t width = 0, height = 0;
    bool adapt = false, border = false, top = false;
    int32_t colour = 0;
    bool main = false;
    int32_t scale = 0;
    bool cursor = false, interrupt = false, stopKey = false, stopMouse = false;
};
extern SplashSettingsRecord SplashSettings;

// What draw_highscore draws text with: the text drawer of the font module (current font,
// colour and alignment, default line separation and width) and its width measure. Null
// members are skipped (the text then measures 0).
struct TextDrawHooks {
    void (*drawText)(float x, float y, const char* text);
    float (*textWidth)(const char* text);
};
extern TextDrawHooks Highscore_TextDraw;

// draw_highscore: places 1 to 10 from y1 down, rows (y2 - y1) / 10 apart (integer
// division): the name at x1, the value ("%d") ending at x2.
void Highscore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
