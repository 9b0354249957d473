// Text state, line splitting and the aligned drawing of lines.
#include "Graphics/Graphics_Text.h"

#include "Base/Common.h"
#include "Base/UTF8.h"
#include "Font/Font_Main.h"
#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Overlay.h"
#include "Function/Function_Dialog.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_TextureTable.h"

#include <cmath>
#include <cstring>

// These settings are read at the moment a text is measured or drawn, so a change between the two
// gives sizes that no longer match the picture. The index may name a font that the list no longer
// has; FontInUse checks it on each call.
int32_t Text_CurrentFont = -1;
int32_t Text_HAlign = 0;
int32_t Text_VAlign = 0;
CFontVT* Text_DefaultFont = nullptr;

namespace {

constexpr int32_t kNoLimit = 10000000;
constexpr char16_t kCR = 13, kLF = 10, kBlank = 32;

// The in-place conversion has to come first, because its return value is the number of characters
// that the loop then decodes. UTF8_Decode moves p on by itself. Each character becomes one unit,
// so the splitters can treat indices as character positions.
std::u16string Decode(char* text) {
    int32_t n = String_HashToNewline(text);
    std::u16string out;
    out.reserve(static_cast<size_t>(n));
    const char* p = text;
    for (int32_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(UTF8_Decode(&p)));
    return out;
}

// Needs no font, as nothing is measured. "a", LF, LF, "b" gives "a", an empty line and "b"; a
// break at the very end adds no empty line, and an empty text gives no lines at all.
void SplitUnlimited(const std::u16string& buf, TextLines* lines) {
    size_t n = buf.size(), start = 0;
    while (start < n) {
        size_t q = start;
        while (q < n && buf[q] != kCR && buf[q] != kLF) ++q;
        lines->lines.push_back(buf.substr(start, q - start));
        // CR LF or LF CR counts as one break, so both are skipped together. Two equal characters
        // are two breaks.
        size_t next = q + 1;
        if (q < n && next < n &&
            ((buf[q] == kCR && buf[next] == kLF) || (buf[q] == kLF && buf[next] == kCR)))
            ++next;
        start = next;
    }
}

// Fills each line greedily and goes back to a blank when a word would be cut. It takes its own
// copy of the text because it inserts blanks into it. Only a CR forces a break here.
void SplitLimited(std::u16string buf, int32_t limit, CFontVT* font, TextLines* lines) {
    size_t start = 0;
    while (start < buf.size()) {
        size_t n = buf.size();
        // Blanks at the start of a line are left out of the measured width but stay in the stored
        // line, which is cut from start and not from first.
        size_t first = start;
        while (first < n && buf[first] == kBlank) ++first;
        int32_t width = 0;
        size_t q = first;
        while (width < limit && q < n && buf[q] != kCR) width += font->GlyphShift(buf[q++]);
        // The loop stops after the glyph that reaches or passes the limit; only one that passes it
        // is given back. With glyphs 8 wide, a limit of 20 stops at 24 and keeps two, while a
        // limit of 24 keeps all three.
        if (width > limit) --q;
        if (q < n && buf[q] == kCR) {
            lines->lines.push_back(buf.substr(start, q - start));
            start = q + 1;
            continue;
        }
        // Also the way out when only blanks remain. Lines found so far are kept and the rest of
        // the text is dropped. Without this return, a blank would be inserted before the same
        // character again and again, and the loop would never end.
        if (q == start || q == first) return; // not a single character fits
        size_t cut = q;
        if (q < n && buf[q] != kBlank) {
            size_t blank = q; // the last blank after the line's start, if any
            // Visits q - 1 down to start + 1. For "ab cd" with four characters fitting, q is 4 and
            // the blank is found at 2, so the line is "ab" and the next starts at "c".
            for (size_t k = q; k-- > start + 1;)
                if (buf[k] == kBlank) {
                    blank = k;
                    break;
                }
            if (blank != q) {
                cut = blank;
            } else {
                // The next line starts at cut + 1, so the inserted blank is what gets skipped and
                // no character is lost: "abcdef" with four fitting becomes "abcd ef", then "abcd"
                // and "ef".
                buf.insert(q, 1, kBlank); // a word wider than the limit breaks here
                cut = q;
            }
        }
        size_t end = cut;
        while (end > start && buf[end - 1] == kBlank) --end;
        // A cut inside the leading blanks leaves nothing after trimming. No line is added then,
        // and the next round starts closer to the word.
        if (end > start) lines->lines.push_back(buf.substr(start, end - start));
        start = cut + 1;
    }
}

// May create the default font as a side effect. The result is still null when there is no overlay
// image to make it from, so callers check it.
CFontVT* FontInUse() {
    CFontVT* font = Font_Data(Text_CurrentFont);
    if (font != nullptr) return font;
    Text_CreateDefaultFont();
    return Text_DefaultFont;
}

// Separation < 0: the line height of the font.
int32_t Separation(CFontVT* font, int32_t separation) {
    return separation < 0 && font != nullptr ? font->LineHeight() : separation;
}

// The horizontal start of a line of width w (integer halves toward zero).
int32_t AlignOffset(int32_t w) {
    if (Text_HAlign == 1) return -(w / 2);
    if (Text_HAlign == 2) return -w;
    return 0;
}

// The untransformed forms: `colour` null draws with the draw colour and alpha.
void DrawLines(float x, float y, char* text, int32_t separation, int32_t widthLimit,
               const uint32_t* colours, float alpha) {
    CFontVT* font = FontInUse();
    if (font == nullptr || text == nullptr) return;
    TextLines lines;
    Text_SplitLines(text, widthLimit, &lines);
    int32_t sep = Separation(font, separation), n = lines.Count();
    if (Text_VAlign == 1) y -= static_cast<float>((n * sep) / 2);
    if (Text_VAlign == 2) y -= static_cast<float>(n * sep);
    for (const std::u16string& line : lines.lines) {
        // An empty line draws nothing but still moves y down below.
        if (!line.empty()) {
            float at = x + static_cast<float>(AlignOffset(font->TextWidth(line.c_str())));
            if (colours == nullptr)
                font->Draw(at, y, line.c_str(), Draw_GetColour() & 0xFFFFFFu, Draw_GetAlpha());
            else
                font->DrawColour(at, y, line.c_str(), colours[0], colours[1], colours[2],
                                 colours[3], alpha);
        }
        y += static_cast<float>(sep);
    }
}

void DrawLinesTransformed(float x, float y, char* text, int32_t separation, int32_t widthLimit,
                          float xscale, float yscale, float angle, const uint32_t* colours,
                          float alpha) {
    CFontVT* font = FontInUse();
    if (font == nullptr || text == nullptr) return;
    TextLines lines;
    Text_SplitLines(text, widthLimit, &lines);
    int32_t sep = Separation(font, separation), n = lines.Count();
    float a = angle * 3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
    // The step from one line to the next, turned with the text. At 90 degrees the sine is 1 and
    // the cosine about 0, so lines follow each other to the right instead of downwards.
    float stepX = s * yscale * static_cast<float>(sep), stepY = c * yscale * static_cast<float>(sep);
    // The halves are floats here, so an odd block height of 45 moves by 22.5, where DrawLines
    // moves by 22.
    if (Text_VAlign == 1) {
        x -= n * stepX / 2;
        y -= n * stepY / 2;
    } else if (Text_VAlign == 2) {
        x -= n * stepX;
        y -= n * stepY;
    }
    for (const std::u16string& line : lines.lines) {
        if (!line.empty()) {
            float w = static_cast<float>(font->TextWidth(line.c_str()));
            float o = Text_HAlign == 1 ? -w * xscale / 2 : Text_HAlign == 2 ? -w * xscale : 0.0f;
            if (colours == nullptr)
                font->DrawTransformed(x + o * c, y - o * s, line.c_str(), xscale, yscale, angle,
                                      Draw_GetColour() & 0xFFFFFFu, Draw_GetAlpha());
            else
                font->DrawTransformedColour(x + o * c, y - o * s, line.c_str(), xscale, yscale,
                                            angle, colours[0], colours[1], colours[2], colours[3],
                                            alpha);
        }
        x += stepX;
        y += stepY;
    }
}

// draw_highscore's calls take a const text: each works on a copy.
void HighscoreDrawText(float x, float y, const char* text) {
    char* copy = String_Duplicate(text != nullptr ? text : "");
    // The two -1 values choose the font's own line height and no width limit.
    Graphics_DrawText(x, y, copy, -1, -1);
    MemoryManager::Free(copy);
}

float HighscoreTextWidth(const char* text) {
    char* copy = String_Duplicate(text != nullptr ? text : "");
    int32_t width = Text_Width(copy, -1, -1);
    MemoryManager::Free(copy);
    return static_cast<float>(width);
}

// The constructor runs during static initialisation, whose order between source files the language
// leaves open, so Text_InstallHooks must not depend on objects that other files construct at run
// time.
struct HookInstaller {
    HookInstaller() { Text_InstallHooks(); }
} g_hooks;

} // namespace

void TextLines_Clear(TextLines* lines) {
    lines->lines.clear();
}

void Text_SetFont(int32_t index) {
    if (Font_Exists(index)) {
        Text_CurrentFont = index;
        return;
    }
    Text_CreateDefaultFont();
    Text_CurrentFont = -1;
}

void Text_SetHAlign(int32_t value) {
    Text_HAlign = value == 1 || value == 2 ? value : 0;
}

void Text_SetVAlign(int32_t value) {
    Text_VAlign = value == 1 || value == 2 ? value : 0;
}

// Does nothing once the font exists. Without an overlay image it leaves the pointer null, and a
// later call tries again.
void Text_CreateDefaultFont() {
    if (Text_DefaultFont != nullptr || DebugOverlay_Font.image == nullptr) return;
    constexpr int32_t kBytes = 256 * 128 * 4;
    auto* pixels = static_cast<uint8_t*>(MemoryManager::Alloc(kBytes, __FILE__, __LINE__, false));
    std::memcpy(pixels, DebugOverlay_Font.image, kBytes);
    int32_t texture = Texture_CreateFromData(256, 128, pixels, kBytes);
    MemoryManager::Free(pixels);
    Text_DefaultFont = new CFontVT(DebugOverlay_Font.glyphs, 32, 136, texture);
}

void Text_Reset() {
    Text_CurrentFont = -1;
    Text_HAlign = 0;
    Text_VAlign = 0;
    Draw_SetColour(0);
    Draw_SetAlpha(1.0f);
}

void Text_Shutdown() {
    if (Text_DefaultFont != nullptr) {
        // The texture id is reachable only through the font's page entry, so the texture is freed
        // before the font is deleted.
        TPageEntry* entry = Text_DefaultFont->GetPageEntry();
        if (entry != nullptr) Texture_Free(entry->textureId);
    }
    delete Text_DefaultFont;
    // Null lets Text_CreateDefaultFont make the font again.
    Text_DefaultFont = nullptr;
    // The overlay's image is the program's own constant data and stays: a run that follows in
    // this process (a restart after a game change) makes its default font from it again.
    Text_Reset();
}

CFontVT* Text_FontInUse() {
    return FontInUse();
}

// Splitting the same buffer twice is not neutral: the first pass turns "\#" into "#", which a
// second pass would take for a line break. Measuring and then drawing a text therefore needs a
// fresh copy for each.
void Text_SplitLines(char* text, int32_t widthLimit, TextLines* lines) {
    TextLines_Clear(lines);
    if (text == nullptr) return;
    std::u16string buf = Decode(text);
    if (widthLimit < 0 || widthLimit == kNoLimit) {
        SplitUnlimited(buf, lines);
        return;
    }
    // Only a limited split measures glyphs, so only it needs a font; without one the result has no
    // lines.
    CFontVT* font = FontInUse();
    if (font == nullptr) return;
    SplitLimited(std::move(buf), widthLimit, font, lines);
}

int32_t Text_Width(char* text, int32_t, int32_t widthLimit) {
    CFontVT* font = FontInUse();
    if (font == nullptr || text == nullptr) return 0;
    TextLines lines;
    Text_SplitLines(text, widthLimit, &lines);
    int32_t widest = 0;
    for (const std::u16string& line : lines.lines)
        widest = std::max(widest, font->TextWidth(line.c_str()));
    return widest;
}

int32_t Text_Height(char* text, int32_t separation, int32_t widthLimit) {
    CFontVT* font = FontInUse();
    if (font == nullptr || text == nullptr) return 0;
    TextLines lines;
    Text_SplitLines(text, widthLimit, &lines);
    int32_t n = lines.Count();
    // Otherwise no lines would give line height minus separation, such as 16 - 20 = -4. Three
    // lines with these numbers give 16 + 2 x 20 = 56, less than the 60 that DrawLines aligns by.
    if (n == 0) return 0;
    return font->LineHeight() + Separation(font, separation) * (n - 1);
}

void Graphics_DrawText(float x, float y, char* text, int32_t separation, int32_t widthLimit) {
    TimingBar_Begin(0xffff00u, "Text");
    // The early returns are inside DrawLines, so the timing bar begun above is ended on those
    // paths too.
    DrawLines(x, y, text, separation, widthLimit, nullptr, 1.0f);
    TimingBar_End();
}

void Graphics_DrawTextTransformed(float x, float y, char* text, int32_t separation,
                                  int32_t widthLimit, float xscale, float yscale, float angle) {
    TimingBar_Begin(0xffff00u, "Text");
    DrawLinesTransformed(x, y, text, separation, widthLimit, xscale, yscale, angle, nullptr, 1.0f);
    TimingBar_End();
}

void Graphics_DrawTextColour(float x, float y, char* text, int32_t separation, int32_t widthLimit,
                             uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    // A non-null array selects the four-colour path, which uses the alpha given here instead of
    // the draw alpha. It is read only during the call, so a local array is enough.
    const uint32_t colours[4] = {c1, c2, c3, c4};
    DrawLines(x, y, text, separation, widthLimit, colours, alpha);
}

void Graphics_DrawTextTransformedColour(float x, float y, char* text, int32_t separation,
                                        int32_t widthLimit, float xscale, float yscale,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                        uint32_t c4, float alpha) {
    const uint32_t colours[4] = {c1, c2, c3, c4};
    DrawLinesTransformed(x, y, text, separation, widthLimit, xscale, yscale, angle, colours,
                         alpha);
}

void Text_InstallHooks() {
    Highscore_TextDraw.drawText = HighscoreDrawText;
    Highscore_TextDraw.textWidth = HighscoreTextWidth;
    Font_InstallGraphicsHooks();
}
