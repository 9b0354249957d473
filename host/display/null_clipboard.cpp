/*
 * Keeps the clipboard text in one string of this process and chooses the back end for callers: an
 * installed one wins, otherwise the table is asked again on each call.
 */
#include "host/display/clipboard.h"

namespace {

std::string g_text;

bool NullClipboardAvailable() {
    return true;
}

bool NullHasText() {
    return !g_text.empty();
}

bool NullGetText(std::string* out) {
    if (g_text.empty()) return false;
    *out = g_text;
    return true;
}

bool NullSetText(const char* text) {
    // Null text is stored as empty, after which NullHasText and NullGetText both return false.
    g_text = text != nullptr ? text : "";
    return true;
}

// Back ends in the order they are tried; null, last, is always available.
const ClipboardBackend* const kClipboardBackends[] = {&SdlClipboardBackend, &NullClipboardBackend};

const ClipboardBackend* g_installedClipboard = nullptr;

} // namespace

const ClipboardBackend NullClipboardBackend = {"null", NullClipboardAvailable, NullHasText, NullGetText,
                                               NullSetText};

const ClipboardBackend* Clipboard_Backend() {
    if (g_installedClipboard != nullptr) return g_installedClipboard;
    for (const ClipboardBackend* backend : kClipboardBackends)
        if (backend->available()) return backend;
    return &NullClipboardBackend;
}

void Clipboard_SetBackend(const ClipboardBackend* backend) {
    // Only the pointer is kept, so the back end must outlive its installation.
    g_installedClipboard = backend;
}
