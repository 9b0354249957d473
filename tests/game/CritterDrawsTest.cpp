// How the dog, the hanging spider, the Himehorn, the tomato and a pollen shot draw
// themselves: how many times, in which blend mode, with which sprite, scale and alpha, and
// what debug mode adds.
#include "CritterRoom.h"
#include "DrawRecorder.h"

#include <vector>

using namespace vtl;

namespace {

const Var sys_debug("sys_debug"), mask_index("mask_index");

using CritterDraws = CritterRoom;

TEST_F(CritterDraws, EachDrawsItsBodyInItsOwnWay) {
    for (double debug : {0.0, 1.0}) {
        SCOPED_TRACE(debug);
        Restart();
        Before("oCritterDebug", [debug](CInstance*, CInstance*) { sys_debug(global) = debug; });
        Floor();
        Place(oPlayer, 600, 200);
        Place(oEnemyDog, 100, 200);
        Place(oSpider, 200, 100);
        Place(oHimehorn, 300, 184);
        Place(oTomato, 400, 200);
        Place(oPolenEnemy, 500, 60);
        ASSERT_TRUE(StartAt());
        h.Step();
        RecordDraws();
        h.Step();
        struct Expect {
            int32_t object;
            size_t draws;      // without debug mode
            size_t debugDraws; // with it
            int32_t blend;
            double alpha;
        };
        const Expect expected[] = {
            {oEnemyDog, 2, 2, 1, 0.9}, {oSpider, 1, 1, 0, 1},     {oHimehorn, 1, 1, 0, 1},
            {oTomato, 1, 2, 0, 1},     {oPolenEnemy, 1, 2, 0, 1},
        };
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.object);
            CInstance* who = Of(e.object).at(0);
            std::vector<DrawCall> mine;
            for (const DrawCall& call : DrawCalls())
                if (call.kind == DrawCall::Kind::Sprite && call.self == id(who).Real())
                    mine.push_back(call);
            ASSERT_EQ(mine.size(), debug > 0 ? e.debugDraws : e.draws);
            for (const DrawCall& call : mine) {
                EXPECT_EQ(call.blend, e.blend);
                EXPECT_NEAR(call.args[8], e.alpha, 1e-6);
            }
            EXPECT_DOUBLE_EQ(mine[0].args[0], sprite_index(who).Real());
            if (mine.size() == 2 && e.blend == 0) {
                EXPECT_DOUBLE_EQ(mine[1].args[0], mask_index(who).Real());
            }
        }
        // The dog faces left; the tomato faces the player on its right.
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(Of(oEnemyDog).at(0)).Real()) {
                EXPECT_DOUBLE_EQ(call.args[4], -1);
            }
        EXPECT_EQ(BlendInForce(), 0);
    }
}

} // namespace
