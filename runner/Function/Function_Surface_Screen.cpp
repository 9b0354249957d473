// The screen-capture built-ins: the current render target into PNG files, and single
// pixels of it.
#include "Function/Function_Surface.h"

#include "Code/Code_Function.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Step.h"

#include <cstdint>

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Reads the rectangle of the current render target over the client area and writes it as
// an opaque PNG of the size actually read.
void SaveScreen(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    uint32_t* pixels =
        Graphics_ReadBackBuffer(MainWindow.clientWidth, MainWindow.clientHeight, x, y, &w, &h);
    if (pixels == nullptr) return;
    Bitmap_SwapRedBlue(pixels, w, h);
    Bitmap_SetOpaque(pixels, w, h);
    write_png_file(name, pixels, w, h);
    MemoryManager::Free(pixels);
}

QF_ROUTINE(F_ScreenSave) {
    if (argc < 1) return;
    SaveScreen(Arg_GetString(args, 0), 0, 0, MainWindow.clientWidth, MainWindow.clientHeight);
}

QF_ROUTINE(F_ScreenSavePart) {
    if (argc < 5) return;
    const char* name = Arg_GetString(args, 0);
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    int32_t w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (w > MainWindow.clientWidth - x) w = MainWindow.clientWidth - x;
    if (h > MainWindow.clientHeight - y) h = MainWindow.clientHeight - y;
    if (w <= 0 || h <= 0) return;
    SaveScreen(name, x, y, w, h);
}

// The pixel under room position (x, y) of the view being drawn, A << 24 | B << 16 | G << 8 | R.
uint32_t PixelAt(RValue* args) {
    int32_t x = 0, y = 0;
    Window_ViewToWindow(View_Current, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), &x, &y);
    return Screen_GetPixel(x, y);
}

QF_ROUTINE(F_DrawGetPixel) {
    if (argc < 2) return;
    result = RValue_Real(PixelAt(args) & 0xFFFFFF);
}

QF_ROUTINE(F_DrawGetPixelExt) {
    if (argc < 2) return;
    result = RValue_Real(PixelAt(args));
}

// Name, routine, argument count; in registration order.
struct ScreenRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

constexpr ScreenRegistration kScreen[] = {
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    {"draw_getpixel", F_DrawGetPixel, 2},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2},
};

} // namespace

void InitScreenFunctions() {
    for (const ScreenRegistration& r : kScreen)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
