// Equipment tests: whether an item is worn, with and without the curse.
#include "vtl.h"

using namespace vtl;

namespace {

const Var sys_equip("sys_equip"), curse("curse");

// The equipment slots: three usable, two passive.
constexpr int32_t kEquipSlots = 5;

bool InSlots(const Value& item) {
    for (int32_t slot = 0; slot < kEquipSlots; ++slot)
        if (sys_equip(global)[slot] == item) return true;
    return false;
}

} // namespace

// isEquipped(item): false while the player is cursed; else whether a slot holds the item.
RValue* vtl_Script_isEquipped(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    if (instance_exists(self, other, oPlayer) && curse(oPlayer) > 0) return s.Return(false);
    return s.Return(InSlots(item));
}

// isEquippedOverride(item): the slot test without the curse.
RValue* vtl_Script_isEquippedOverride(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(InSlots(s.Arg(0)));
}
