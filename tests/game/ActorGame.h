// A test room for the actors' movement scripts: a test actor (a 16 x 16 mask with its origin
// at the middle of its bottom edge, so at (x, y) it covers x - 8 .. x + 7 and y - 16 .. y - 1),
// the game's own solids, slopes, platforms and water placed around it, and the game's
// gravity globals.
#pragma once

#include "kit/KitGameFixture.h"

#include <functional>

class ActorGame : public KitGame {
  protected:
    using Hook = std::function<void(CInstance* self, CInstance* other)>;

    // Adds the test actor: its create event gives it the actor variables and then runs
    // `setup`; its step event runs `step`. Returns its object index.
    int32_t AddActor(Hook setup, Hook step, const std::string& name = "oActorTest") {
        const int32_t sprite = AddSprite("s" + name, 16, 16, 8, 16);
        return AddObject(
            name,
            [setup](CInstance* self, CInstance* other) {
                world_gravity(vtl::global) = 0.15;
                world_gravity_max(vtl::global) = 5.5;
                vtl::Call(vtl_Script_initPhysics, self, other);
                if (setup) setup(self, other);
            },
            step, sprite);
    }
    // A row of 16 x 16 blocks of `object` from x0 up to (not including) x1 at y.
    void Row(int32_t object, int32_t x0, int32_t x1, int32_t y) {
        for (int32_t x = x0; x < x1; x += 16) Place(object, x, y);
    }

    static inline const vtl::Var world_gravity{"world_gravity"}, world_gravity_max{"world_gravity_max"};
};
