// The least forms of the neighbouring services declared in Variable_Neighbours.h. Each is
// replaced by its owning module's routine when the modules are joined.
#include "Variable/Variable_Neighbours.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Room/Room_Table.h"
#include "Variable/Variable_BuiltIn.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

int32_t Run_RoomIndex = -1;
int32_t Run_Fps = 0;
int64_t Run_DeltaTime = 0;
int32_t View_Current = 0;
int32_t Graphics_ApplicationSurfaceId = -1;
float DebugOverlay_FpsReal = 0;
bool Date_LocalTime = true;
BackgroundTableRecord BackgroundTable;

void Command_RoomGoto(int32_t index) {
    New_Room = index;
    Run_TransitionKind = 0;
    if (Room_Exists(index)) return;
    char text[64];
    std::snprintf(text, sizeof(text), "Unexisting room number: %d", index);
    RuntimeError_Report(text, true);
    New_Room = -400;
}

int32_t Room_First() {
    return Room_OrderCount > 0 ? Room_Order[0] : -1;
}

int32_t Room_Last() {
    return Room_OrderCount > 0 ? Room_Order[Room_OrderCount - 1] : -1;
}

bool Background_Exists(int32_t index) {
    return Background_Data(index) != nullptr;
}

CBackground* Background_Data(int32_t index) {
    if (index < 0 || index >= BackgroundTable.count) return nullptr;
    return BackgroundTable.backgrounds[index];
}

namespace {

std::unordered_map<CRoom*, std::unique_ptr<RoomVariableFields>>& FieldsByRoom() {
    static std::unordered_map<CRoom*, std::unique_ptr<RoomVariableFields>> fields;
    return fields;
}

} // namespace

RoomVariableFields* Room_VariableFields(CRoom* room) {
    if (room == nullptr) return nullptr;
    std::unique_ptr<RoomVariableFields>& fields = FieldsByRoom()[room];
    if (fields == nullptr) fields = std::make_unique<RoomVariableFields>();
    return fields.get();
}

void Room_ForgetVariableFields() {
    FieldsByRoom().clear();
}
