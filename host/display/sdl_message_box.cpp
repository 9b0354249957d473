#include "host/display/message_box.h"
#include "host/system/system.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool MessageBoxEnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A box needs a desktop: a video driver that draws on one when video is up, else a
// desktop display to open.
bool SdlHasDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
               std::strcmp(driver, "dummy") != 0;
    }
    return MessageBoxEnvironmentSet("DISPLAY") || MessageBoxEnvironmentSet("WAYLAND_DISPLAY");
}

int SdlShow(const char* caption, const char* text, const MessageBoxButton* buttons, int count) {
    // Carriage returns would show as stray glyphs: lines are split on line feeds.
    std::string shown;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != '\r') shown += *p;
    std::vector<SDL_MessageBoxButtonData> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        data[i] = {0, buttons[i].id, buttons[i].label};
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;
    box.title = caption;
    box.message = shown.c_str();
    box.numbuttons = count;
    box.buttons = data.data();
    int pressed = -1;
    System_ModalBegin();
    int result = SDL_ShowMessageBox(&box, &pressed);
    System_ModalEnd();
    if (result != 0) return kMessageBoxFailed;
    return pressed < 0 ? kMessageBoxClosed : pressed;
}

// The clipboard belongs to the video subsystem, which stays up once started here so that
// the copied text outlives the box.
bool SdlSetClipboardText(const char* text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return SDL_SetClipboardText(text) == 0;
}

} // namespace

const MessageBoxBackend SdlMessageBoxBackend = {"sdl", SdlHasDisplay, SdlShow, SdlSetClipboardText};
