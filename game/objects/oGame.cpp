// oGame: the controller of the minimal game.
#include "vtl.h"

// Nothing to set up yet.
void vtl_Object_oGame_Create_0(CInstance* self, CInstance* other) {
    vtl::Event e(__func__);
}
