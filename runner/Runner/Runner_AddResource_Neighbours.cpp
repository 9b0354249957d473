#include "Runner/Runner_AddResource_Neighbours.h"

#include "IO/IO_LoadSave.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_ResourceList.h"

#include <png.h>

#include <cstring>
#include <vector>

