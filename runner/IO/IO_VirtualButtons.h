// The virtual buttons that options.ini lays over the window: [IO_VIRTUAL_BUTTONS] gives the
// count and the texture, each [IO_BUTTON_n] a button's rectangle, texture corner and key.
#pragma once

#include <cstdint>

class IniFile;

// A virtual button read from options.ini.
struct VirtualButton {
    int32_t x, y, w, h, u, v;
    int32_t key;    // virtual-key code (a VK_ name or one character), 0 for none
    int32_t button; // mouse button (an MB_ name), 0 for none
};
extern int32_t VirtualButton_Count;
extern VirtualButton* VirtualButton_Table;
extern char* VirtualButton_Texture;

// Reads [IO_VIRTUAL_BUTTONS] and each [IO_BUTTON_n] into the virtual-button table (an empty
// table for a null file).
void IO_ReadVirtualButtons(IniFile* ini);
