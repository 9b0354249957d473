// Steam cloud files, sharing and publishing them, the game's own screenshots, the overlay
// and the user. Start-up steps and their releases, and the operations behind the built-ins
// (each called only while Steam is initialised).
#pragma once

#include "host/steam/steam.h"

#include <cstdint>
#include <string>

void Steam_RemoteStorage_Init();
// Frees the publish handler (unregistered first when it waits) and the stored texts.
void Steam_RemoteStorage_Release();
// Registers the screenshot-request callback and asks Steam to leave screenshots to the game.
void Steam_Screenshots_Init();
void Steam_Screenshots_Release();
// Registers the overlay callback.
void Steam_Friends_Init();
void Steam_Friends_Release();

// Forgets the cloud file, writes `size` bytes and marks it for every platform; 1 or 0.
int32_t SteamCloud_Write(const char* name, const void* bytes, int32_t size);
// Writes a local file (save area first, then the program's folder) to the cloud; 1 or 0.
int32_t SteamCloud_WriteLocalFile(const char* cloudName, const char* localName);
// The cloud file's bytes as text up to the first zero byte; "" when it cannot be read.
std::string SteamCloud_Read(const char* name);
// Shares a cloud file; 1 when the share was sent (its outcome is printed later), else 0.
int32_t SteamCloud_Share(const char* name);
// Shares the file (and the preview, when named) and then publishes them as a workshop item;
// 1 when started, 0 when refused. One publish at a time.
int32_t SteamWorkshop_Publish(const char* file, const char* preview, const char* title,
                              const char* description);
bool SteamWorkshop_Publishing();

// Hands a picture file (save area first, then the program's folder) to Steam's library;
// Steam's handle, or -1 when the file is missing.
double SteamScreenshot_Send(const char* name, int32_t width, int32_t height);
// True once for each batch of screenshot requests since the last check.
bool SteamScreenshot_TakeRequest();
// The overlay's state as Steam last reported it; false without the handler.
bool SteamOverlay_Active();
// Opens overlay dialog `index` (0 "Friends" to 5 "Achievements"); false for another index or
// without a friends interface.
bool SteamOverlay_Activate(int32_t index);

// Asks for a user's persona name: the request id; when the name is at hand already the
// "user_persona_name" event is posted at once with the same id.
double SteamUser_RequestPersonaName(SteamId id);
