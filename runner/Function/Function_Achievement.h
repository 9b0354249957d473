// The generic achievement and cloud service: the achievement_* and cloud_* built-ins, the
// achievement cache (a queue of achievement and score posts kept in the save area across
// runs) and its per-frame pump. The service's back end is empty in this system: it is never
// available, so the built-ins check their arguments and answer 0 (the cloud ones a request
// id), and the pump never takes an entry.
#pragma once

#include "Networking/Async_Request.h"

#include <cstdint>
#include <string>

// Post types of the cache: 1 a score (the value a signed 32-bit score), 2 and 3 an
// achievement (the value the bits of a 32-bit float).
enum : int32_t { ACHIEVEMENT_POST_SCORE = 1 };

// The set-up step of the service group: clears the availability flag, makes the pump's lock,
// loads the cache, and registers the achievement and cloud built-ins.
void InitAchievementFunctions();
// Once a frame after the input update: the back end's tick, the cache pump, the pause event.
void Achievement_ServiceTick();
// At shutdown: writes the cache back when it holds entries.
void Achievement_ServiceShutdown();

// The cache file's name in the save area: the player id followed by "achievementcache.dat".
std::string AchievementCache_FileName();
// Appends a post and saves the file; refused silently once more than 2048 are queued.
void AchievementCache_Add(int32_t type, const char* name, uint32_t value);
// Reads the file when the queue is empty and a game name gives the save area; an entry
// cut short ends the reading.
void AchievementCache_Load();
// Writes every entry, oldest first; an empty queue leaves an older file untouched.
void AchievementCache_Save();
// Empties the queue (no file is touched).
void AchievementCache_Clear();
int32_t AchievementCache_Count();

// The process routine cloud results are delivered through: a map of "id", "status" and the
// reply texts, for event 67 (Cloud).
int32_t Cloud_ResultMap(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex);
