// The virtual buttons of options.ini.
#include "IO/IO_VirtualButtons.h"

#include "Base/Common.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_IniFile.h"

#include <cstring>
#include <string>

int32_t VirtualButton_Count = 0;
VirtualButton* VirtualButton_Table = nullptr;
char* VirtualButton_Texture = nullptr;

void IO_ReadVirtualButtons(IniFile* ini) {
    // The old table and texture go before the null test, so a second read replaces the first and a
    // null file leaves nothing behind.
    MemoryManager::Free(VirtualButton_Table);
    MemoryManager::Free(VirtualButton_Texture);
    VirtualButton_Table = nullptr;
    VirtualButton_Texture = nullptr;
    VirtualButton_Count = 0;
    if (ini == nullptr) return;
    int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    // Taken before the count is tested, so a file with a texture but no buttons still sets it.
    VirtualButton_Texture =
        String_Duplicate(ini->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr));
    if (count <= 0) return;
    VirtualButton_Table = static_cast<VirtualButton*>(MemoryManager::Alloc(
        sizeof(VirtualButton) * static_cast<size_t>(count), __FILE__, __LINE__, true));
    VirtualButton_Count = count;
    for (int n = 0; n < count; ++n) {
        // Sections are numbered from 0, so two buttons are read from IO_BUTTON_0 and IO_BUTTON_1.
        std::string section = "IO_BUTTON_" + std::to_string(n);
        const char* s = section.c_str();
        VirtualButton& b = VirtualButton_Table[n];
        b.x = ini->ReadInt(s, "X", 0);
        b.y = ini->ReadInt(s, "Y", 0);
        b.w = ini->ReadInt(s, "W", 0);
        b.h = ini->ReadInt(s, "H", 0);
        b.u = ini->ReadInt(s, "U", 0);
        b.v = ini->ReadInt(s, "V", 0);
        const char* key = ini->ReadString(s, "KEY", nullptr);
        // Only a text of exactly one byte counts: "A" gives 65, while longer text gives 0. The
        // cast keeps bytes above 127 positive.
        b.key = key != nullptr && std::strlen(key) == 1 ? static_cast<unsigned char>(key[0]) : 0;
        b.button = 0;
    }
}
