// Instance utilities for cutscene controllers, bosses, the player's decoy and block: create
// instances at a point or at the player, destroy every instance of a target, give the
// player back its own look, and fire a numbered user event on every instance of a target.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sPlayerIdle("sPlayerIdle"), a("a"), b("b"), bb("bb");

} // namespace

// instanceCreate(x, y, object): one instance of the object at (x, y).
RValue* vtl_Script_instanceCreate(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    instance_create(self, other, s.Arg(0), s.Arg(1), s.Arg(2));
    return s.Return();
}

// instanceCreatePlayerPosition(object): one instance of the object where the player stands.
RValue* vtl_Script_instanceCreatePlayerPosition(CInstance* self, CInstance* other, RValue* result,
                                                int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    instance_create(self, other, x(oPlayer), y(oPlayer), s.Arg(0));
    return s.Return();
}

// instanceCreatePlayerPositionRepeat(object, count): `count` (truncated) instances, each
// placed where the player stands at the moment it is made.
RValue* vtl_Script_instanceCreatePlayerPositionRepeat(CInstance* self, CInstance* other,
                                                      RValue* result, int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value object = s.Arg(0);
    const int32_t count = s.Arg(1).Int();
    for (int32_t i = 0; i < count; ++i)
        instance_create(self, other, x(oPlayer), y(oPlayer), object);
    return s.Return();
}

// DestroyInstance(target): every instance of the target destroyed.
RValue* vtl_Script_DestroyInstance(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value target = s.Arg(0);
    DestroyAll(self, other, target);
    return s.Return();
}

// instanceDestroy(target): every instance of the target destroyed (their destroy events run).
RValue* vtl_Script_instanceDestroy(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    DestroyAll(self, other, s.Arg(0));
    return s.Return();
}

// setPlayerDefaultInstance(): the player visible again, on its own idle animation.
RValue* vtl_Script_setPlayerDefaultInstance(CInstance* self, CInstance* other, RValue* result,
                                            int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (With w(self, other, oPlayer); w.Next();) {
        visible(self) = 1;
        Call(vtl_Script_setSprite, self, other, sPlayerIdle(self), 0.1);
    }
    return s.Return();
}

// fireEvent(target, n): every instance of the target keeps n in bb and runs its user event n.
RValue* vtl_Script_fireEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    a(self) = s.Arg(0);
    b(self) = s.Arg(1);
    const Value target = a(self), number = b(self);
    for (With w(self, other, target); w.Next();)
        bb(self) = number;
    for (With w(self, other, target); w.Next();)
        event_user(self, other, bb(self));
    return s.Return();
}
