// The gamepad built-ins: support and device count, connection, description, button
// threshold and axis dead zone, buttons (held, pressed, released, value), axes, vibration
// and the pad light. The pad argument indexes the gamepad table; an index naming no pad
// leaves the result at its default (0, or "" for the description) and changes nothing.
#pragma once

// Registers the group (flag 1), in this order: gamepad_is_supported,
// gamepad_get_device_count, gamepad_is_connected, gamepad_get_description,
// gamepad_get_button_threshold, gamepad_set_button_threshold, gamepad_get_axis_deadzone,
// gamepad_set_axis_deadzone, gamepad_button_count, gamepad_button_check,
// gamepad_button_check_pressed, gamepad_button_check_released, gamepad_button_value,
// gamepad_axis_count, gamepad_axis_value, gamepad_set_vibration, gamepad_set_color,
// gamepad_set_colour; then starts the gamepads (GamePad_Init).
void InitGamepadFunctions();
