// The runner's own dialog boxes: a message with OK, a yes/no question, a one-line text
// prompt, a user-name and password prompt, and a file-name prompt. Every call is modal and
// returns when the box is closed. Texts are UTF-8; a line ends at "\r", "\n" or "\r\n".
//
// Back ends: SDL (a message box for messages and questions, a small window of our own for
// the prompts) when a display exists, and null (nothing is ever shown). Dialog_HostBackend
// picks the first that can show a box, in that order; tests install their own.
#pragma once

#include <string>
#include <vector>

constexpr int kDialogOk = 1;         // OK or Yes
constexpr int kDialogCancel = 0;     // Cancel, No, or the box closed
constexpr int kDialogNotShown = -1;  // no box could be shown

struct DialogBackend {
    const char* name;
    // Whether this back end can show a box now.
    bool (*available)();
    // A message with an OK button: kDialogOk once closed, or kDialogNotShown.
    int (*message)(const char* caption, const char* text);
    // Yes (kDialogOk) or No (kDialogCancel), or kDialogNotShown.
    int (*question)(const char* caption, const char* text);
    // A text prompt starting with `initial`: kDialogOk with the text in *out, kDialogCancel,
    // or kDialogNotShown. *out is written only for kDialogOk.
    int (*input)(const char* caption, const char* prompt, const char* initial, std::string* out);
    // User name and password (shown masked), starting with the given texts; results as
    // `input`, both outputs written only for kDialogOk.
    int (*login)(const char* caption, const char* user, const char* password, std::string* userOut,
                 std::string* passwordOut);
    // A file name to open or save, starting with `initial`; `filter` is the description and
    // pattern list ("Text|*.txt|All|*.*") to show, `folder` the folder names are relative to
    // ("" for the current one). Results as `input`; the name comes back as typed.
    int (*fileName)(bool save, const char* title, const char* filter, const char* folder,
                    const char* initial, std::string* out);
};

extern const DialogBackend SdlDialogBackend;
extern const DialogBackend NullDialogBackend;

// The first of SDL and null that can show a box (null always answers).
const DialogBackend* Dialog_HostBackend();

// Wraps a prompt into lines of at most `columns` characters (UTF-8 characters; at least 1):
// lines end at "\r", "\n" or "\r\n", long lines break after the last blank that fits, or
// inside a word that is longer than a line. An empty text is one empty line.
std::vector<std::string> Dialog_WrapText(const char* text, int columns);
