// The keyboard, mouse and joystick built-ins: checks of the frame input state, the key
// map, clears, the system's own keyboard (num lock, keys typed for the game, keys held
// right now), waits for a key or a button, the mouse of every device, and the system
// joysticks read afresh at every call. Also the window routines of the miscellaneous
// group (window_handle, window_device, set_application_title).
#pragma once

#include "Code/Code_Function.h"

#include <cstdint>

// The "Interaction.." group's input rows, in registration order, all with flag 0:
// keyboard_get_numlock, keyboard_set_numlock, keyboard_key_press, keyboard_key_release,
// keyboard_set_map, keyboard_get_map, keyboard_unset_map, keyboard_check,
// keyboard_check_pressed, keyboard_check_released, keyboard_check_direct,
// mouse_check_button, mouse_check_button_pressed, mouse_check_button_released,
// mouse_wheel_up, mouse_wheel_down, joystick_exists .. joystick_pov, keyboard_clear,
// mouse_clear, io_clear, io_handle, device_mouse_dbclick_enable, keyboard_wait,
// mouse_wait, browser_input_capture. They follow the dialog, splash and high-score rows.
void InitInteractionInputFunctions();
// The device mouse built-ins under their older names (Quillfen_MouseCheckButton ..
// Quillfen_MouseYRaw) and under their own (device_mouse_check_button ..
// device_mouse_raw_y); the service family registers the two runs apart.
void InitDeviceMouseFunctions_OlderNames();
void InitDeviceMouseFunctions();

// keyboard_check and its kin: key 0 is 1 when no code 0..255 has the state, key 1 when
// any has it, 2..255 that key's state; every other value 0. `state` is one of the frame
// key arrays.
int32_t Keyboard_CheckKey(int32_t key, const uint8_t* state);
// mb_left, mb_right, mb_middle (1..3): that button; mb_any (-1): any of them; mb_none (0):
// none of them; every other value 0.
int32_t Mouse_CheckButton(int32_t button, int32_t device);
int32_t Mouse_CheckButtonPressed(int32_t button, int32_t device);
int32_t Mouse_CheckButtonReleased(int32_t button, int32_t device);
// The numeric-keypad key of a joystick's direction (97..105; 101 centred and when the
// joystick is missing). Joystick 2 is the system's second, every other number the first.
int32_t Joystick_Direction(int32_t joystick);

// Set by device_mouse_dbclick_enable (true at start); nothing depends on it.
extern bool Mouse_DoubleClickEnabled;

// The window routines of the miscellaneous group.
void F_WindowHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowDevice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SetApplicationTitle(RValue& result, CInstance* self, CInstance* other, int argc,
                           RValue* args);
