// The breakable props: enemy-parent children that hurt no one, shake and hop when hit and
// break at 0 hit points through the enemy death routine (which counts no kill for them and
// throws the debris of those that leave some). One table gives each prop its values; the
// create, step and draw bodies below serve every prop that keeps to the common pattern, and
// the egg and the cage's body add their own parts around them.
#pragma once

#include "vtl.h"

namespace breakable {

// Writes self's prop values (hit points, damage rules, coins, shake) from the row of
// `object`, after the parent's create.
void SetProfile(CInstance* self, int32_t object);

// The whole create of a prop of the common pattern: the parent's create, a random variant
// (`type`), the palette, a piece's throw, then the values of its row.
void Create(CInstance* self, CInstance* other, int32_t object);

// The step: the parent's step, the variant's frame, the palette row of the room's lighting,
// a piece's spin and fade, then physics and gravity.
void Step(CInstance* self, CInstance* other, int32_t object);

// The draw: the row's frame shaken by up to min(`shake_max`, `freeze`) pixels (x rolled
// first), never stretched vertically, through the props' palette where the row says so.
void Draw(CInstance* self, CInstance* other, int32_t object);

} // namespace breakable

// The create, step and draw entries of a prop of the common pattern.
#define BREAKABLE_EVENTS(object)                                                                   \
    void vtl_Object_##object##_Create_0(CInstance* self, CInstance* other) {                       \
        vtl::Event e(__func__);                                                                    \
        breakable::Create(self, other, object);                                                    \
    }                                                                                              \
    void vtl_Object_##object##_Step_0(CInstance* self, CInstance* other) {                         \
        vtl::Event e(__func__);                                                                    \
        breakable::Step(self, other, object);                                                      \
    }                                                                                              \
    void vtl_Object_##object##_Draw_0(CInstance* self, CInstance* other) {                         \
        vtl::Event e(__func__);                                                                    \
        breakable::Draw(self, other, object);                                                      \
    }
