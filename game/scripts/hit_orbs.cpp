// The orb burst of a hit on an enemy: six sparks that fly out on one side and fade by
// themselves (oFxHit2).
#include "vtl.h"

using namespace vtl;

namespace {

const Var dir("dir");

} // namespace

// createOrbsEffect(direction, x, y): six oFxHit2 at (x, y), thrown toward `direction` (1
// right, -1 left).
RValue* vtl_Script_createOrbsEffect(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value direction = s.Arg(0), at_x = s.Arg(1), at_y = s.Arg(2);
    for (int orb = 0; orb < 6; ++orb) {
        const Value made = instance_create(self, other, at_x, at_y, oFxHit2);
        dir(made) = direction;
    }
    return s.Return();
}
