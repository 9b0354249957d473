// The folders that file names are measured against: the program folder, the working
// directory and the save area. Start-up sets them from the command line and the game data;
// until then they take the defaults below. Every text ends with "/" (or is empty / null as
// stated) and is valid until the next setter call.
#pragma once

// Names the game whose save area is used, and whether it lies in the roaming (settings)
// folder instead of the data folder. The save prefix is worked out again on next use.
void Runner_SetGameIdentity(const char* gameName, bool roaming);
// The save area: the user's data folder ($XDG_DATA_HOME, or $XDG_CONFIG_HOME when roaming),
// "/", the game's name made safe as one path component, "/". Worked out once per identity
// and printed as "SavePrePend = %s"; "" when the game has no name.
const char* Runner_GetSavePrefix();
// The same folder, worked out the same way, without printing it.
const char* Runner_PeekSavePrefix();
// The program's own cache folder, for what the runner keeps for itself (never the game's
// files): the user's cache folder ($XDG_CACHE_HOME, default ~/.cache), "/", the game's name
// made safe as one path component, "/". "" when the game has no name.
const char* Runner_GetCacheFolder();
// True once a game name is set (a save area can exist); nothing is printed.
bool Runner_HasGameIdentity();

// The folder of the game file (the program's folder when no game file is named).
const char* Runner_GetProgramDirectory();
void Runner_SetProgramDirectory(const char* directory);

// The working directory of scripts; null until start-up sets it (null clears it again).
const char* Runner_GetWorkingDirectory();
void Runner_SetWorkingDirectory(const char* directory);

// The running program's full path (UTF-8).
const char* Runner_GetExecutablePath();
// Keeps the folder of the game file (Runner_Options.gameFile) as the working directory
// (the first call of a run wins), printing it between two lines of 73 number signs.
void Runner_InitWorkingDirectory();
// Forgets the working and program directories (a new run of the restart loop).
void Runner_ResetWorkingDirectory();
