// The service family of built-ins: opening URLs, operating-system and device queries, the
// GUI layer's size, the pause event, Base64 and the MD5 and SHA-1 digests, with the platform
// back ends behind them; the built-ins of services and platforms this system lacks, which
// answer fixed neutral results; the application surface switches, GUI mouse conversions,
// the in-process game change and the read-only system variables.
#pragma once

#include "Code/Code_Function.h"

#include <cstdint>

// ---- Platform back ends ----------------------------------------------------------------

// The two-letter (or longer) language code of the user's locale (LANG, e.g. "da_DK.UTF-8"
// gives "da"), "--" when LANG names no language of the code table.
const char* Platform_GetLanguage();
// The locale's country part ("DK" for "da_DK.UTF-8"), a new tracked text; "" when none.
char* Platform_GetRegion();
// major * 65536 + minor of the kernel release; -1 when it cannot be read.
int32_t Platform_GetOSVersion();
int32_t Platform_GetDisplayWidth();
int32_t Platform_GetDisplayHeight();
// 1 when a network interface other than loopback is up, else 0.
int32_t Platform_IsNetworkConnected();
int32_t Platform_GetDpiX();
int32_t Platform_GetDpiY();
// The machine's identifier text, a new tracked text: the system's machine id, or a fixed
// 13-character text when the system gives none.
char* Platform_GetMachineId();
// 0: the platform-name table's first entry, "Win32".
int32_t Platform_GetOSType();
// 0: landscape.
int32_t Platform_GetOrientation();
// "player".
const char* Platform_GetPlayerName();
// "IDLE".
const char* Platform_FacebookStatus();

// The text looked up for a primary language id in the code table; null when absent.
const char* Language_CodeOfId(int32_t id);
// The language code of a locale text such as "da_DK.UTF-8" ("--" when absent or unknown).
const char* Language_CodeOfLocale(const char* locale);

// ---- Pause event ------------------------------------------------------------------------

// The window was deactivated in favour of another program.
void Pause_Signal();
// Once per step: a pending signal makes the step paused; a paused step ends the pause.
void Pause_Tick();
bool Pause_IsPaused();
// Clears both flags (start of a run, tests).
void Pause_Reset();

// ---- GUI layer --------------------------------------------------------------------------

// display_set_gui_size: size given, offsets unset, maximise off, scales 1.
void GUI_SetSize(int32_t width, int32_t height);
// display_set_gui_maximise: offsets unset, maximise on, scales 1, size -1 x -1; then the
// given values (up to four: x scale, y scale, x offset, y offset).
void GUI_SetMaximise(int count, const float* values);
// The GUI width (height); the display width (height) while it is negative.
int32_t GUI_GetWidth();
int32_t GUI_GetHeight();
// A device's raw mouse position on one axis (0 x, 1 y) in GUI coordinates; false for a
// device outside 0..9.
bool Mouse_ToGUI(int32_t device, int axis, double* out);

// ---- Game change and restarts -----------------------------------------------------------

// True on the first pass of the program's restart loop; the program entry clears it when
// it restarts.
extern bool Player_FirstPass;
// Stores a game-change request (Runner_GameChangeRequest) with the paths resolved by
// the save-area rules and the current game file as the return target. A game file or
// save folder the save-area rules refuse stores nothing: the game goes on.
void Player_RunGame(const char* gameFile, const char* saveFolder);

// ---- Asynchronous stage ----------------------------------------------------------------

// The push-notification poll of the asynchronous stage; this platform has no push service.
void Push_Poll();
// The ds_queue of deferred script calls that platform services fill with a script index, an
// argument count and that many arguments; -1 while no queue exists (nothing on this platform
// makes one).
extern int32_t DeferredCalls_Queue;
// Drains the queue: each script index (a real of 0 or more) is followed by its argument count
// and arguments, and the script runs with no self and no other; any other leading value is
// dropped. A script index that names no script is reported as a run-time error.
void DeferredCalls_Run();

// ---- Registration -----------------------------------------------------------------------

void InitQuillfenFunctions();
void InitWin8Functions();
void InitPushFunctions();
// os_type, os_device, os_version, os_browser, browser_width, browser_height.
void InitServiceVariables();
