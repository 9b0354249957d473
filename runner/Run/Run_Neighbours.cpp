// The least forms of the neighbouring services declared in Run_Neighbours.h. Each is
// replaced by its owning module's routine when the modules are joined.
#include "Run/Run_Neighbours.h"

#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"

// ---- Drawing, platform services -------------------------------------------------------------

bool Window_IsVisible() {
    return true;
}
