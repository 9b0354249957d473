// The text layer: the current font and alignment, and the splitting, measuring and drawing
// of texts in the font in use (the current font when the font list has it, else the default
// font, made on first need).
//
// Texts come in as UTF-8 C texts that the operation may change in place (callers pass their
// own copy); "#" is a line break and "\#" a "#". Positions, scales and angles (degrees) are
// floats; separation (pixels between line tops, negative: the font's line height) and the
// width limit (pixels, negative or 10,000,000: none) are integers; colours 0x00BBGGRR.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFontVT;

// Horizontal alignment 0 left, 1 centre, 2 right; vertical 0 top, 1 middle, 2 bottom.
extern int32_t Text_CurrentFont; // font index, -1 for the default font
extern int32_t Text_HAlign;
extern int32_t Text_VAlign;
extern CFontVT* Text_DefaultFont; // made on first need

// The lines of one text, each a 0-terminated UTF-16 run.
struct TextLines {
    std::vector<std::u16string> lines;
    int32_t Count() const { return static_cast<int32_t>(lines.size()); }
};
void TextLines_Clear(TextLines* lines);

// The font index when the font list has it; otherwise the default font and -1.
void Text_SetFont(int32_t index);
// 1 and 2 are kept, anything else is 0.
void Text_SetHAlign(int32_t value);
void Text_SetVAlign(int32_t value);
void Text_CreateDefaultFont();
// Game end: font -1, alignments 0, draw colour opaque black with alpha 1.
void Text_Reset();
// Deletes the default font, then Text_Reset.
void Text_Shutdown();
// The font that measuring and drawing use now.
CFontVT* Text_FontInUse();

// Splits `text` (changed in place) into `lines` for the font in use.
void Text_SplitLines(char* text, int32_t widthLimit, TextLines* lines);
// The widest line (0 for none); the separation is not used.
int32_t Text_Width(char* text, int32_t separation, int32_t widthLimit);
// 0 for no lines, else line height + separation x (lines - 1).
int32_t Text_Height(char* text, int32_t separation, int32_t widthLimit);

// Drawing with the draw colour and alpha, aligned by the current alignment.
void Graphics_DrawText(float x, float y, char* text, int32_t separation, int32_t widthLimit);
void Graphics_DrawTextTransformed(float x, float y, char* text, int32_t separation,
                                  int32_t widthLimit, float xscale, float yscale, float angle);
void Graphics_DrawTextColour(float x, float y, char* text, int32_t separation, int32_t widthLimit,
                             uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Graphics_DrawTextTransformedColour(float x, float y, char* text, int32_t separation,
                                        int32_t widthLimit, float xscale, float yscale,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                        uint32_t c4, float alpha);

// draw_highscore's text drawer and measure (a copy of the text each), and the font list's
// start-up texture step. Also done when the program loads.
void Text_InstallHooks();
