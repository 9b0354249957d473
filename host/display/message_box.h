// Modal message boxes and the plain-text clipboard they copy to.
//
// Back ends: SDL (a real box when a display exists) and null (no display: nothing is
// shown). MessageBox_Backend picks the first back end that has a display, in that order;
// tests may install their own.
#pragma once

struct MessageBoxButton {
    int id;            // handed back when the button is pressed
    const char* label; // UTF-8
};

constexpr int kMessageBoxClosed = -1; // the box was closed without pressing a button
constexpr int kMessageBoxFailed = -2; // no box could be shown

struct MessageBoxBackend {
    const char* name;
    // Whether this back end can show a box now.
    bool (*hasDisplay)();
    // Shows a modal error box: UTF-8 caption and text (lines end with "\n" or "\r\n"),
    // the buttons left to right. Returns the pressed button's id, kMessageBoxClosed or
    // kMessageBoxFailed.
    int (*show)(const char* caption, const char* text, const MessageBoxButton* buttons, int count);
    // Puts the text on the clipboard as plain text; false when there is no clipboard.
    bool (*setClipboardText)(const char* text);
};

extern const MessageBoxBackend SdlMessageBoxBackend;
extern const MessageBoxBackend NullMessageBoxBackend;

// The back end in use: the one installed by MessageBox_SetBackend, else the first of SDL
// and null that has a display (null at the end always answers).
const MessageBoxBackend* MessageBox_Backend();
// Installs a back end; null goes back to picking.
void MessageBox_SetBackend(const MessageBoxBackend* backend);
