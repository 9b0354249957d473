// The highscore table: the ten best scores with a player name each, rank 1 first (highest
// value first), loaded from "hiscore.dat" in the save area at start-up and written back at
// shutdown when a score was added.
//
// hiscore.dat, little-endian: "HISC", u32 total file length, then ten entries of {u32 name
// length n, n name bytes, (4 - n mod 4) mod 4 padding bytes 0xF0, i32 value}; an entry
// without a name has n = 0.
#pragma once

#include <cstdint>

constexpr int32_t kHighscoreEntries = 10;
// The name of an empty place.
extern const char* const Highscore_DefaultName; // "<nobody>"

struct HighscoreEntry {
    char* name; // tracked, or null for no name
    int32_t value;
};

struct HighscoreTable {
    HighscoreEntry entries[kHighscoreEntries];
    int32_t lastAdded; // place (0..9) of the entry most recently inserted
    bool changed;      // set by Highscore_Add, cleared by loading and saving
};
extern HighscoreTable Highscore_Table;

// Subsystem start: every place gets the default name and value 0 (not marked changed).
void Highscore_Init();
// Start-up step of the runner; nothing to do.
void Highscore_Startup();
// Every place gets the default name and value 0 (not marked changed).
void Highscore_Clear();
// Place 1..10 gets a copy of the name (null: the empty text) and the value.
void Highscore_SetEntry(int32_t place, const char* name, int32_t value);
// The value and the name (null for no name) of place 1..10; 0 and null outside.
int32_t Highscore_GetValue(int32_t place);
const char* Highscore_GetName(int32_t place);
// Inserts the score before the first place with a smaller value (after equal ones); the
// tenth entry drops out. Nothing when no place has a smaller value.
void Highscore_Add(const char* name, int32_t value);
// The back end of highscore_show; nothing to show on this platform.
void Highscore_Show();
// Loads the table from the save path of "hiscore.dat" (while the built-ins are registered).
void Highscore_LoadAtStart();
// Writes the table to the save path of "hiscore.dat" when it changed (shutdown).
void Highscore_SaveAtExit();
// Reads a file (a full save path): nothing unless it begins with "HISC" and its stored
// length is not larger than the file; a name length above 256, or the end of the data,
// stops the reading and the remaining places keep what they had. Clears `changed`.
void Highscore_Load(const char* path);
// Writes the table as the whole file at a save path (its folders made); nothing is written
// when it cannot be opened. Clears `changed` in every case.
void Highscore_Save(const char* path);
