// The game loader's aids beside the options file: choosing a game data file when the
// program has none, and the hook that sees the game data once it is read.
#pragma once

#include <cstddef>

// The open-file dialog's back end: asks the user for a file matching the filter pattern
// and puts its path (UTF-8) in `path` (`size` bytes, NUL-terminated); false when the user
// cancelled. Installed by the dialog layer; null until then.
using OpenFileDialogFn = bool (*)(const char* filterName, const char* pattern, char* path,
                                  size_t size);
extern OpenFileDialogFn Dialog_OpenFileBackend;

// The system's open-file dialog (the chosen file must exist). `path` (`pathSize` units) is
// cleared first and receives the chosen path as UTF-16; false when nothing was chosen or
// there is no dialog back end.
bool Dialog_OpenFile(void* owner, const char* filterName, const char* pattern, char16_t* path,
                     size_t pathSize);

// Asks the user for a game data file ("All Files (*.*)", pattern *.*, up to 2,048
// characters) and returns its path narrowed to 8-bit text, each character cut to its low
// byte (a new tracked text); null when none was chosen.
char* Runner_ChooseGameFile();

// Called by the loader with game data that begins with the FORM tag (in either byte
// order); nothing to do on this platform.
void Game_OnDataLoaded(const void* data);
