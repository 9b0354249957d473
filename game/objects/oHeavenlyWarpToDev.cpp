// The unseen warp zones between the church and the developer room. A player standing on the
// ground in one sets it off: the game is in a cutscene from then on, a white flash builds up
// over the room with the warp's sound, and after 100 steps of contact the player stands at the
// zone's destination point in its destination room. The destination (`rm`, `xx`, `yy`) comes
// from each placed zone's creation code. The count pauses in a step without contact, while
// `cutscene` stays 1.
#include "room_flashes.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), step("step"), flag("flag"), rm("rm"), xx("xx"), yy("yy"),
    grounded("grounded"), cutscene("cutscene");

constexpr double kContactSteps = 100; // steps of contact until the room changes

} // namespace

void vtl_Object_oHeavenlyWarpToDev_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    flag(self) = 0;
}

void vtl_Object_oHeavenlyWarpToDev_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer) && grounded(oPlayer) == 1) {
        cutscene(global) = 1;
        flag(self) = 1;
    }
    if (flag(self) == 1) step(self) += 1;
    if (step(self) == 1) {
        a(self) = CreateRoomFlash(self, other, x(self), y(self), 0, "increasing");
        Call(vtl_Script_playSound, self, other, sndHell);
    }
    if (step(self) == kContactSteps) {
        cutscene(global) = 0;
        room_goto(self, other, rm(self));
        x(oPlayer) = xx(self);
        y(oPlayer) = yy(self);
    }
}
