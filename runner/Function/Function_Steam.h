// The steam_* built-ins: the Steam group of the registry. Every built-in is registered
// whether or not Steam started, and answers its fixed absent-Steam result while Steam is off.
#pragma once

// Starts Steam (Steam_Init), then registers the 80 steam_* built-ins in their fixed order.
void InitSteamFunctions();
