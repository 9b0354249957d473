/*
 * Picks the back end that shows message boxes: one installed by hand wins, else the first in the
 * table whose hasDisplay answers true, else the null one, whose functions only report failure. The
 * search runs again on each call, so the choice is not remembered.
 */
#include "host/display/message_box.h"

#include <cstddef>

namespace {

bool NullHasDisplay() {
    return false;
}

int NullShow(const char*, const char*, const MessageBoxButton*, int) {
    return kMessageBoxFailed;
}

bool NullSetClipboardText(const char*) {
    return false;
}

// Back ends in the order they are tried; null, last, never has a display and shows nothing.
const MessageBoxBackend* const kMessageBoxBackends[] = {&SdlMessageBoxBackend, &NullMessageBoxBackend};

const MessageBoxBackend* g_installedMessageBox = nullptr;

} // namespace

const MessageBoxBackend NullMessageBoxBackend = {"null", NullHasDisplay, NullShow,
                                                 NullSetClipboardText};

const MessageBoxBackend* MessageBox_Backend() {
    if (g_installedMessageBox != nullptr) return g_installedMessageBox;
    for (const MessageBoxBackend* backend : kMessageBoxBackends)
        if (backend->hasDisplay()) return backend;
    return &NullMessageBoxBackend;
}

// Null removes the override and brings the search back. Only the pointer is kept.
void MessageBox_SetBackend(const MessageBoxBackend* backend) {
    g_installedMessageBox = backend;
}
