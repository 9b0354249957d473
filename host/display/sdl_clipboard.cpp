#include "host/display/clipboard.h"

#include <SDL.h>

namespace {

bool g_startFailed = false;

// The clipboard belongs to the video subsystem: it is used when the display has started
// it, else started here once and kept up so that copied text stays on the clipboard.
bool SdlClipboardAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (g_startFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    g_startFailed = true;
    return false;
}

bool SdlHasText() {
    return SdlClipboardAvailable() && SDL_HasClipboardText() == SDL_TRUE;
}

bool SdlGetText(std::string* out) {
    if (!SdlClipboardAvailable()) return false;
    char* text = SDL_GetClipboardText(); // "" when there is none or it cannot be read
    if (text == nullptr) return false;
    bool any = text[0] != '\0';
    if (any) *out = text;
    SDL_free(text);
    return any;
}

bool SdlSetText(const char* text) {
    return SdlClipboardAvailable() && SDL_SetClipboardText(text != nullptr ? text : "") == 0;
}

} // namespace

const ClipboardBackend SdlClipboardBackend = {"sdl", SdlClipboardAvailable, SdlHasText, SdlGetText,
                                              SdlSetText};
