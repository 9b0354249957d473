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

// ---- The run state ----------------------------------------------------------------------------

int32_t Run_RoomIndex = -1;
int64_t Run_FrameCounter = 0;
bool Run_DrawEnabled = true;
int32_t Run_Score = 0;
int32_t Run_Lives = -1;
double Run_Health = 100;
bool Run_ShowScore = true;
bool Run_ShowLives = false;
bool Run_ShowHealth = false;
RefString* Run_CaptionScore = nullptr;
RefString* Run_CaptionLives = nullptr;
RefString* Run_CaptionHealth = nullptr;
bool Run_CaptionInUse = false;
int32_t Run_TransitionKind = 0;
int32_t Run_CursorSprite = -1;
