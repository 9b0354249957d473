// The text clipboard: UTF-8 text in, UTF-8 text out.
//
// Back ends: SDL (the system clipboard, through SDL's video subsystem; its offscreen
// driver keeps a clipboard of its own) and null (a clipboard held in this process, for
// systems where SDL's video cannot start). Clipboard_Backend picks the first that can
// serve, in that order; tests may install their own. Main thread only.
#pragma once

#include <string>

struct ClipboardBackend {
    const char* name;
    // Whether this back end can serve now.
    bool (*available)();
    // Whether the clipboard holds text that is not empty.
    bool (*hasText)();
    // The clipboard's text into *out; false (out untouched) when it holds no text or cannot
    // be read.
    bool (*getText)(std::string* out);
    // Replaces the clipboard's content with the text; empty text leaves it empty. False
    // when the clipboard could not be written.
    bool (*setText)(const char* text);
};

extern const ClipboardBackend SdlClipboardBackend;
extern const ClipboardBackend NullClipboardBackend;

// The back end in use: the one installed by Clipboard_SetBackend, else the first of SDL
// and null that is available (null always is).
const ClipboardBackend* Clipboard_Backend();
// Installs a back end; null goes back to picking.
void Clipboard_SetBackend(const ClipboardBackend* backend);
