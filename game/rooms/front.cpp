// The front end's rooms.
#include "vtl.h"

// The difficulty selection's room sets nothing up: its instances do everything.
void vtl_Room_rmIntro_Create(CInstance*, CInstance*) {}
