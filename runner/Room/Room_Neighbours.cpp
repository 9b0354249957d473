// The least forms of the neighbouring services declared in Room_Neighbours.h. Each is
// replaced by its owning module's definition when the modules are joined.
#include "Room/Room_Neighbours.h"

// ---- Backgrounds ------------------------------------------------------------------------

BackgroundTableRecord BackgroundTable;

CBackground* Background_Data(int32_t index) {
    if (index < 0 || index >= BackgroundTable.count || BackgroundTable.backgrounds == nullptr)
        return nullptr;
    return BackgroundTable.backgrounds[index];
}

bool Background_Exists(int32_t index) {
    return Background_Data(index) != nullptr;
}
