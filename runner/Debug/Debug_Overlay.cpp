// The debug overlay (see Debug_Overlay.h).
#include "Debug/Debug_Overlay.h"

#include "Debug/Debug_FrameStats.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Font/Font_Class.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Option/Option_Main.h"
#include "Room/Room_Class.h"
#include "Runner/Runner_GameData.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_SyncGroup.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

uint32_t DebugOverlay_Flags = 0;
int64_t Frame_Counter = 0;
float DebugOverlay_LineHeight = 0;

// Cells: x in bits 0-7, y in bits 8-15, tolerance in bits 16-23, on a 10 x 10 grid. The
// panel opens after the four corners and the centre; the menu after a sweep down the left
// edge and back along the top.
const uint32_t DebugOverlay_PanelGesture[7] = {
    0x000000, 0x000009, 0x000909, 0x000900, 0x010505, 0x000000, 0x000909,
};
const uint32_t DebugOverlay_MenuGesture[8] = {
    0x000000, 0x000300, 0x000600, 0x000900, 0x000903, 0x000906, 0x000909, 0x010505,
};

namespace {

constexpr int32_t kOverlayFirstChar = 32, kOverlayLastChar = 136;
constexpr int32_t kOverlayFormatBytes = 2048;
constexpr int32_t kOverlayStates[4] = {1, 8, 21, 13};
constexpr int32_t kOverlayAlphaBlend = 12;

int32_t g_overlayGesture = 0;
int32_t g_overlayMouseX = 0, g_overlayMouseY = 0;
uint32_t g_overlaySavedStates[4] = {};
float g_overlaySavedView[16], g_overlaySavedProjection[16];

const uint8_t* OverlayGlyph(int32_t c) {
    if (DebugOverlay_Font.glyphs == nullptr || c < kOverlayFirstChar || c > kOverlayLastChar)
        return nullptr;
    return DebugOverlay_Font.glyphs + (c - kOverlayFirstChar) * 4;
}

uint32_t OverlayDeviceOrder(uint32_t colour) {
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

void OverlayDisplaySize(float* width, float* height) {
    int32_t w = 0, h = 0;
    Graphics_GetBackBufferSize(&w, &h);
    *width = static_cast<float>(w);
    *height = static_cast<float>(h);
}


// The debug font's texture: the built-in font image, shared with the text layer's default
// font (made once, on first need).
TextureRecord* OverlayFontRecord() {
    Text_CreateDefaultFont();
    return Text_DefaultFont != nullptr ? Texture_GetNative(Text_DefaultFont->GetTexture())
                                       : nullptr;
}


void OverlayHandleInput() {
    float displayW = 0, displayH = 0;
    OverlayDisplaySize(&displayW, &displayH);
    float pw = displayW, ph = displayH;
    if (Run_Room != nullptr) {
        pw = static_cast<float>(Run_Room->width);
        ph = static_cast<float>(Run_Room->height);
        if (Run_Room->viewsEnabled && Run_Room->views[0].enabled) {
            pw = static_cast<float>(Run_Room->views[0].wport);
            ph = static_cast<float>(Run_Room->views[0].hport);
        }
    }
    float ww = static_cast<float>(Window_GetWidth()), wh = static_cast<float>(Window_GetHeight());
    if (ww > 0 && wh > 0)
        DebugOverlay_SetMouse(static_cast<int32_t>(IO_RawMouseX(0) * (pw / ww)),
                              static_cast<int32_t>(IO_RawMouseY(0) * (ph / wh)));
    bool released = IO_MouseReleased(1, 0);
    const uint32_t* gesture = DebugOverlay_PanelGesture;
    int32_t length = 7;
    uint32_t target = kDebugOverlayPanel;
    if ((DebugOverlay_Flags & kDebugOverlayPanel) != 0) {
        int32_t x = g_overlayMouseX, y = g_overlayMouseY;
        if (released && x > displayW - 80 && x < displayW - 16 && y >= 81 && y <= 95) {
            DebugOverlay_Flags &= ~(kDebugOverlayPanel | kDebugOverlayMenu);
            return;
        }
        if ((DebugOverlay_Flags & kDebugOverlayMenu) != 0) {
            if (!released) return;
            if (x >= 11 && x <= 73 && y >= 11 && y <= 25)
                DebugOverlay_Flags ^= kDebugOverlayFrameRate;
            else if (x > 10 && x < 74 && y > 30 && y < 46)
                DebugOverlay_Flags ^= kDebugOverlayAudio;
            return;
        }
        gesture = DebugOverlay_MenuGesture;
        length = 8;
        target = kDebugOverlayMenu;
    }
    if (released && DebugOverlay_MatchGesture(gesture, length)) DebugOverlay_Flags |= target;
}

void OverlayDrawPanel() {
    float w = 0, h = 0;
    OverlayDisplaySize(&w, &h);
    DebugOverlay_DrawItems(DebugOverlay_PanelLayout(w));
}

} // namespace

void DebugOverlay_Init() {
    FrameStats.scale = 66666.664f;
    FrameStats.depth = 0;
    FrameStats.started = false;
    const uint8_t* first = OverlayGlyph(kOverlayFirstChar);
    DebugOverlay_LineHeight = first != nullptr ? static_cast<float>(first[3]) + 2 : 2;
}

void DebugOverlay_Draw() {
    ++Frame_Counter;
    FrameStats_SceneEnd();
    OverlayHandleInput();
    const uint32_t shown = kDebugOverlayFrameRate | kDebugOverlayPanel | kDebugOverlayAudio |
                           kDebugOverlayAudioChannels;
    if ((DebugOverlay_Flags & shown) == 0) return;
    DebugOverlay_BeginDraw();
    if ((DebugOverlay_Flags & kDebugOverlayFrameRate) != 0) {
        float w = 0, h = 0;
        OverlayDisplaySize(&w, &h);
        TimingBar_Draw(w);
        DebugOverlay_Print(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)",
                           static_cast<int32_t>(FrameStats.fpsReal), FrameStats.textureChanges,
                           FrameStats.drawCalls);
    }
    if ((DebugOverlay_Flags & kDebugOverlayPanel) != 0) OverlayDrawPanel();
    if ((DebugOverlay_Flags & kDebugOverlayAudio) != 0) Audio_DebugDraw();
    if ((DebugOverlay_Flags & kDebugOverlayAudioChannels) != 0) Audio_SyncGroupDebugDraw();
    DebugOverlay_EndDraw();
}

void DebugOverlay_BeginDraw() {
    GraphicsFlush();
    for (int i = 0; i < 4; ++i) g_overlaySavedStates[i] = RenderState_Get(kOverlayStates[i]);
    Graphics_GetMatrix(kMatrixView, g_overlaySavedView);
    Graphics_GetMatrix(kMatrixProjection, g_overlaySavedProjection);
    float w = 0, h = 0;
    OverlayDisplaySize(&w, &h);
    float view[16], projection[16], identity[16];
    Matrix_Identity(view);
    view[12] = -std::floor(w / 2) - (w > 0 ? 1 / w : 0);
    view[13] = -std::floor(h / 2) + (h > 0 ? 1 / h : 0);
    view[14] = 16000;
    Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
    Matrix_Identity(identity);
    Graphics_SetMatrix(kMatrixWorld, identity);
    for (int32_t state : {8, 1, 21, 13}) RenderState_Set(state, 0);
    RenderState_Set(kOverlayAlphaBlend, 1);
    Texture_SetStage(0, OverlayFontRecord());
}

void DebugOverlay_EndDraw() {
    GraphicsFlush();
    Texture_SetStage(0, nullptr);
    for (int i = 0; i < 4; ++i) RenderState_Set(kOverlayStates[i], g_overlaySavedStates[i]);
    RenderState_Set(kOverlayAlphaBlend, 1);
    Graphics_SetMatrix(kMatrixProjection, g_overlaySavedProjection);
    Graphics_SetMatrix(kMatrixView, g_overlaySavedView);
}

int32_t DebugOverlay_DrawText(float x0, float y0, float xscale, float yscale, uint32_t colour,
                              const char* text, int32_t limit) {
    if (text == nullptr) return 0;
    int32_t length = static_cast<int32_t>(std::strlen(text));
    int32_t n = limit < length ? limit : length;
    if (n <= 0) return 0;
    auto* v = static_cast<PrimitiveVertex*>(
        Graphics_AllocVerts(kPrimTriangleList, OverlayFontRecord(), 24, n * 6));
    int32_t used = 0;
    uint32_t c = OverlayDeviceOrder(colour);
    float x = std::trunc(x0), y = std::trunc(y0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t ch = static_cast<uint8_t>(text[i]);
        if (ch == '\t') {
            x = std::floor((x + 63) / 64) * 64;
            continue;
        }
        const uint8_t* g = OverlayGlyph(ch);
        if (g == nullptr) continue; // no glyph: skipped
        float gw = g[2], gh = g[3];
        if (ch >= 33 && v != nullptr) {
            float x2 = x + gw * xscale, y2 = y + gh * yscale;
            float u1 = g[0] / 256.0f, v1 = g[1] / 128.0f;
            float u2 = u1 + gw / 256.0f, v2 = v1 + gh / 128.0f;
            const float z = 0.7f;
            v[used++] = PrimitiveVertex{x, y, z, c, u1, v1};
            v[used++] = PrimitiveVertex{x2, y, z, c, u2, v1};
            v[used++] = PrimitiveVertex{x2, y2, z, c, u2, v2};
            v[used++] = PrimitiveVertex{x2, y2, z, c, u2, v2};
            v[used++] = PrimitiveVertex{x, y2, z, c, u1, v2};
            v[used++] = PrimitiveVertex{x, y, z, c, u1, v1};
        }
        x += gw * xscale;
    }
    if (v != nullptr && used < n * 6) Batch_ReturnVertices(n * 6 - used);
    return static_cast<int32_t>(x - x0);
}

void DebugOverlay_PrintAt(float x, float y, uint32_t colour, const char* format, ...) {
    if (format == nullptr) return;
    char text[kOverlayFormatBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DebugOverlay_DrawText(x, y, 1, 1, colour, text, kOverlayFormatBytes);
}

int32_t DebugOverlay_Print(float x, float y, uint32_t outline, uint32_t colour,
                           const char* format, ...) {
    if (format == nullptr) return 0;
    char text[kOverlayFormatBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DebugOverlay_DrawText(x - 1, y - 1, 1, 1, outline, text, kOverlayFormatBytes);
    DebugOverlay_DrawText(x + 1, y - 1, 1, 1, outline, text, kOverlayFormatBytes);
    DebugOverlay_DrawText(x - 1, y + 1, 1, 1, outline, text, kOverlayFormatBytes);
    DebugOverlay_DrawText(x + 1, y + 1, 1, 1, outline, text, kOverlayFormatBytes);
    return DebugOverlay_DrawText(x, y, 1, 1, colour, text, kOverlayFormatBytes) + 2;
}

void DebugOverlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...) {
    if (format == nullptr) return;
    char text[kOverlayFormatBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    float x = (width + 1 - static_cast<float>(DebugOverlay_TextWidth(text, kOverlayFormatBytes))) * 0.5f;
    DebugOverlay_DrawText(x, y, 1, 1, colour, text, kOverlayFormatBytes);
}

int32_t DebugOverlay_TextWidth(const char* text, int32_t n) {
    if (text == nullptr) return 0;
    int32_t x = 0;
    for (int32_t i = 0; i < n && text[i] != '\0'; ++i) {
        int32_t ch = static_cast<uint8_t>(text[i]);
        if (ch == '\t') {
            x = (x + 63) / 64 * 64;
            continue;
        }
        const uint8_t* g = OverlayGlyph(ch);
        if (g != nullptr) x += g[2];
    }
    return x;
}

std::vector<DebugOverlayItem> DebugOverlay_PanelLayout(float width) {
    std::vector<DebugOverlayItem> items;
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    items.push_back({true, 0, 0, width, 100, 0xC0000000u, {}});
    auto centred = [&](float y, const std::string& text) {
        const float x = (width + 1 - static_cast<float>(DebugOverlay_TextWidth(
                                         text.c_str(), static_cast<int32_t>(text.size())))) *
                        0.5f;
        items.push_back({false, x, y, 0, 0, kWhite, text});
    };
    char line[kOverlayFormatBytes];
    std::snprintf(line, sizeof(line), "Quillfen Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999,
                  "r32908", ' ');
    centred(40, line);
    // The game's name from its header, its version from the options' constants.
    if (Game_Header.chunk != nullptr) {
        std::snprintf(line, sizeof(line), "Game : %s v%d.%d",
                      Game_Header.displayName != nullptr ? Game_Header.displayName : "",
                      Game_Options.versionMajor, Game_Options.versionMinor);
        centred(54, line);
    }
    items.push_back({false, width - 80, 80, 0, 0, kWhite, "CLOSE"});
    if ((DebugOverlay_Flags & kDebugOverlayMenu) != 0) {
        const bool fps = (DebugOverlay_Flags & kDebugOverlayFrameRate) != 0;
        const bool audio = (DebugOverlay_Flags & kDebugOverlayAudio) != 0;
        items.push_back({false, 10, 10, 0, 0, kWhite, fps ? "FPS : ON" : "FPS : OFF"});
        items.push_back({false, 10, 30, 0, 0, kWhite, audio ? "AUDIO : ON" : "AUDIO : OFF"});
    }
    return items;
}

void DebugOverlay_DrawItems(const std::vector<DebugOverlayItem>& items) {
    for (const DebugOverlayItem& item : items) {
        if (item.rect)
            DebugOverlay_FillRect(item.x, item.y, item.width, item.height, item.colour);
        else
            DebugOverlay_DrawText(item.x, item.y, 1, 1, item.colour, item.text.c_str(),
                                  static_cast<int32_t>(item.text.size()));
    }
}

void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour) {
    auto* v = static_cast<PrimitiveVertex*>(
        Graphics_AllocVerts(kPrimTriangleStrip, nullptr, 24, 4));
    if (v == nullptr) return;
    v[0] = PrimitiveVertex{x, y + height, 0, colour, 0, 0};
    v[1] = PrimitiveVertex{x, y, 0, colour, 0, 0};
    v[2] = PrimitiveVertex{x + width, y + height, 0, colour, 0, 0};
    v[3] = PrimitiveVertex{x + width, y, 0, colour, 0, 0};
}

bool DebugOverlay_MatchGesture(const uint32_t* gesture, int32_t length) {
    float w = 0, h = 0;
    OverlayDisplaySize(&w, &h);
    if (w <= 0 || h <= 0 || length <= 0) return false;
    int32_t cx = static_cast<int32_t>(g_overlayMouseX / w * 10);
    int32_t cy = static_cast<int32_t>(g_overlayMouseY / h * 10);
    if (g_overlayMouseX < 0 || g_overlayMouseY < 0 || cx < 0 || cx > 9 || cy < 0 || cy > 9)
        return false;
    if (g_overlayGesture >= length) g_overlayGesture = 0;
    uint32_t cell = gesture[g_overlayGesture];
    int32_t gx = static_cast<int32_t>(cell & 0xFF), gy = static_cast<int32_t>((cell >> 8) & 0xFF);
    int32_t tolerance = static_cast<int32_t>((cell >> 16) & 0xFF);
    if (std::abs(cx - gx) <= tolerance && std::abs(cy - gy) <= tolerance) {
        if (++g_overlayGesture >= length) {
            g_overlayGesture = 0;
            return true;
        }
    } else {
        g_overlayGesture = 0;
    }
    return false;
}

void DebugOverlay_SetMouse(int32_t x, int32_t y) {
    g_overlayMouseX = x;
    g_overlayMouseY = y;
}

int32_t DebugOverlay_GesturePosition() { return g_overlayGesture; }
void DebugOverlay_ResetGesture() { g_overlayGesture = 0; }
