// Steam leaderboards: game code names boards by text, Steam by 64-bit handles that it hands
// out later. A table keeps the handles found so far; uploads and downloads for a board whose
// handle is not known yet are held back and sent, in the order they were made, once Steam
// has found it (or dropped when it has not). Upload results and downloaded entries reach the
// game as Steam events.
#pragma once

#include <cstdint>

// Creates the empty table (room for 64 entries); called by the stats start-up step.
void Leaderboard_CreateTable();
// Frees the table and every held-back post.
void Leaderboard_Release();

// Finds or creates the board with Steam's sort-method and display-type codes: 1, or 0 when
// the user is not logged on.
int32_t Leaderboard_Create(const char* name, int32_t sortMethod, int32_t displayType);
// Uploads a score (keeping the user's best), with detail values taken from buffer
// `bufferIndex` up to its position (-1: none): the post id, or -1 when not logged on.
double Leaderboard_Upload(const char* name, int32_t score, int32_t bufferIndex);
// Downloads entries (request 0 a global range, 1 around the user, 2 the user's friends):
// the request id that the "leaderboard_download" event carries, or -1 when not logged on.
double Leaderboard_Download(const char* name, int32_t request, int32_t start, int32_t end);

// The number of boards in the table and of held-back posts.
int32_t Leaderboard_Count();
int32_t Leaderboard_HeldBack();
