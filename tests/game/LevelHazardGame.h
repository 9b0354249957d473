// A room for the level's traps and spiked hazards: the imp room's player stand-in, scaled
// solids and player boxes, the arrow palettes as the controller sets them up, instances made
// while the game runs, instance creation code, and two stand-ins for the level mechanisms
// that drive these hazards: a trap that shoots one arrow (velocity and angle set right after
// the arrow's create event) and a chain that holds a spiked ball, hauls it up and lets it
// drop on its counter `step2`.
#pragma once

#include "ImpGame.h"

#include <string>
#include <vector>

class LevelHazardGame : public ImpGame {
  protected:
    void SetUp() override {
        ImpGame::SetUp();
        arrows.clear();
        traps = 0;
        chain = -1;
        PlacePalettes("oLevelHazardPalettes", {arrow_palettes});
    }

    // An instance made now by the first instance of the room (its create event has run).
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances().at(0);
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // Whether the instance of this id is still there and not destroyed.
    bool Exists(double instanceId) {
        CInstance* maker = h.Instances().at(0);
        return static_cast<bool>(vtl::instance_exists(maker, maker, instanceId));
    }
    // Places `object` with `code` as its instance creation code.
    void PlaceWith(int32_t object, int32_t at_x, int32_t at_y, RunnerHarness::Code code) {
        Place(object, at_x, at_y);
        room.instances.back().creationCode = h.AddCode(
            game, "levelHazardCode" + std::to_string(room.instances.size()), std::move(code));
    }

    // A trap that shoots one arrow from its place in its `frame`-th step; the arrows' ids go
    // to `arrows`.
    int32_t AddTrap(double vx, double vy, double angle, int frame = 1) {
        const std::string name = "oTrapTest" + std::to_string(traps++);
        return AddObject(
            name, [](CInstance* self, CInstance*) { shots(self) = 0; },
            [this, vx, vy, angle, frame](CInstance* self, CInstance* other) {
                shots(self) += 1;
                if (shots(self).Real() != frame) return;
                const vtl::Value arrow =
                    vtl::instance_create(self, other, x(self), y(self), oCatacombsArrow);
                if (vx != 0) x_vel(arrow) = vx;
                if (vy != 0) y_vel(arrow) = vy;
                imageangle(arrow) = angle;
                arrows.push_back(arrow.Real());
            });
    }
    CInstance* Arrow(size_t n = 0) const { return h.Find(static_cast<int32_t>(arrows.at(n))); }

    // The lifting chain: it makes its ball at its own place and moves it 156 pixels down; its
    // counter starts at -100 and counts while progress flag 135 is 0; at -360 it lifts itself
    // and the ball at 0.25 pixels a step, at 0 both stop, above 1 both fall; it hangs 155
    // pixels above the ball.
    int32_t AddChain() {
        if (chain >= 0) return chain;
        chain = AddObject(
            "oChainTest",
            [](CInstance* self, CInstance* other) {
                vtl::Call(vtl_Script_initPhysics, self, other);
                const vtl::Value ball =
                    vtl::instance_create(self, other, x(self), y(self), oSpikeBall);
                platform_obj(self) = ball;
                parent(ball) = id(self);
                y(ball) = y(self) + 156;
                step2(self) = -100;
            },
            [](CInstance* self, CInstance* other) {
                const vtl::Value ball = platform_obj(self);
                if (vtl::event[135] == 0) step2(self) += 1;
                if (step2(self) == -360) {
                    y_vel(self) = -0.25;
                    y_vel(ball) = -0.25;
                }
                if (step2(self) == 0) {
                    y_vel(self) = 0;
                    y_vel(ball) = 0;
                }
                if (step2(self) > 1) {
                    for (vtl::With w(self, other, ball); w.Next();)
                        vtl::Call(vtl_Script_stepGravity, self, other);
                    vtl::Call(vtl_Script_stepGravity, self, other);
                }
                y(self) = y(ball) - 155;
            });
        return chain;
    }
    // The ball of the first chain.
    CInstance* BallOf(CInstance* holder) const { return h.Find(platform_obj(holder).Int()); }

    std::vector<double> arrows;
    int traps = 0;
    int32_t chain = -1;

  public:
    static inline const vtl::Var imageangle{"imageangle"}, shots{"shots"}, step2{"step2"},
        platform_obj{"platform_obj"}, parent{"parent"}, image_angle{"image_angle"},
        sys_debug{"sys_debug"}, angle{"angle"}, step{"step"}, grounded{"grounded"},
        father{"father"}, wall{"wall"}, xstart{"xstart"}, ystart{"ystart"},
        object_index{"object_index"};
};
