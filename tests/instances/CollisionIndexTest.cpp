// The collision index behind instance_place and place_meeting with an object: over many
// random layouts, moves, changes of scale, sprite and mask, creations, destructions and
// deactivations, every answer is the one the walk over the object's family list gives,
// which instance is found first included.
#include "CommandFixture.h"

#include "Run/Run_Collision.h"
#include "Run/Run_CollisionIndex.h"
#include "Sprite/Sprite_Class.h"

#include <random>
#include <vector>

namespace {

class CollisionIndex : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        CollisionIndex_Reset();
        square = AddSprite([](CSprite& sp) {
            sp.width = sp.height = 16;
            sp.bboxRight = sp.bboxBottom = 15;
            sp.frameCount = 1;
        });
        bar = AddSprite([](CSprite& sp) {
            sp.width = 96;
            sp.height = 8;
            sp.xOrigin = 48;
            sp.bboxRight = 95;
            sp.bboxBottom = 7;
            sp.frameCount = 1;
        });
        // Precise: only the pixels of its diagonal are solid.
        diagonal = AddSprite([](CSprite& sp) {
            sp.width = sp.height = 8;
            sp.bboxRight = sp.bboxBottom = 7;
            sp.frameCount = 1;
            sp.precise = true;
            std::vector<uint8_t> runs(64);
            for (int i = 0; i < 8; ++i)
                runs[static_cast<size_t>(i * 8 + i)] = 0x80;
            const uint8_t* run = runs.data();
            const auto length = static_cast<int32_t>(runs.size());
            sp.LoadMaskRuns(&run, &length, 1);
        });
        wall = AddObject(-1, square);
        brick = AddObject(wall, bar); // in the wall's family list
        mover = AddObject(-1, square);
    }
    void TearDown() override {
        CollisionIndex_Reset();
        CommandTest::TearDown();
    }

    // How many members meet self at (x, y).
    int Meeting(CInstance* self, float x, float y, int32_t target) {
        const float x0 = self->x, y0 = self->y;
        self->SetPosition(x, y);
        int met = 0;
        for (const ObjectInstanceNode* node = Object_Find(target)->familyInstances.first;
             node != nullptr; node = node->next) {
            CInstance* i = node->instance;
            met += !i->marked && !i->deactivated && Collision_Instance(i, self, true);
        }
        self->SetPosition(x0, y0);
        return met;
    }

    // Whether the index itself answered the search (rather than leaving it to the walk), and
    // with what.
    bool Indexed(CInstance* self, float x, float y, int32_t target, CInstance** found) {
        const float x0 = self->x, y0 = self->y;
        self->SetPosition(x, y);
        bool answered =
            CollisionIndex_FirstMeeting(Object_Find(target)->familyInstances, self, found);
        self->SetPosition(x0, y0);
        return answered;
    }

    int32_t square = -1, bar = -1, diagonal = -1;
    int32_t wall = -1, brick = -1, mover = -1;
};

TEST_F(CollisionIndex, EverySearchFindsWhatTheWalkFinds) {
    std::mt19937 random(12345);
    auto coordinate = [&](int range) { return static_cast<float>(random() % range) - 40.5f; };
    std::vector<CInstance*> walls;
    for (int i = 0; i < 400; ++i) {
        float x = coordinate(1200);
        float y = coordinate(800);
        walls.push_back(Make(random() % 4 == 0 ? brick : wall, x, y));
    }
    std::vector<CInstance*> movers;
    for (int i = 0; i < 20; ++i)
        movers.push_back(Make(mover, coordinate(1200), coordinate(800)));
    int searches = 0, hits = 0, several = 0, answered = 0;
    for (int step = 0; step < 6000; ++step) {
        CInstance* w = walls[random() % walls.size()];
        switch (random() % 12) {
        case 0:
            w->SetPosition(coordinate(1200), coordinate(800));
            break;
        case 1:
            w->SetPosition(w->x + static_cast<float>(random() % 9) - 4, w->y);
            break;
        case 2:
            w->SetImageXScale(static_cast<float>(random() % 5) * 0.5f - 1);
            break;
        case 3:
            w->SetImageAngle(static_cast<float>(random() % 4) * 30);
            break;
        case 4:
            w->SetSpriteIndex(random() % 3 == 0 ? diagonal : square);
            break;
        case 5:
            w->SetMaskIndex(random() % 2 == 0 ? -1 : bar);
            break;
        case 6:
            if (random() % 4 == 0) walls.push_back(Make(wall, coordinate(1200), coordinate(800)));
            break;
        case 7:
            if (random() % 6 == 0 && walls.size() > 100) {
                w->marked = true;
                if (random() % 2 == 0) {
                    std::erase_if(walls, [](CInstance* i) { return static_cast<bool>(i->marked); });
                    room.RemoveMarkedInstances();
                }
            }
            break;
        case 8:
            w->deactivated = random() % 3 == 0;
            break;
        default: {
            // A search, from a mover or from a wall (which then meets its own list).
            CInstance* self = random() % 4 == 0 ? w : movers[random() % movers.size()];
            if (self->marked) break;
            const float x = random() % 2 == 0 ? self->x + static_cast<float>(random() % 17) - 8
                                              : coordinate(1200);
            const float y = coordinate(800);
            const int32_t target = random() % 3 == 0 ? brick : wall;
            CInstance* expected = Collision_InstancePlaceWalked(self, x, y, target);
            CInstance* found = Collision_InstancePlace(self, x, y, target);
            ASSERT_EQ(found, expected) << "step " << step;
            ASSERT_EQ(Collision_PlaceMeeting(self, target, x, y), expected != nullptr);
            CInstance* indexed = nullptr;
            if (Indexed(self, x, y, target, &indexed)) {
                ++answered;
                ASSERT_EQ(indexed, expected) << "step " << step;
            }
            ++searches;
            hits += expected != nullptr;
            several += Meeting(self, x, y, target) > 1; // the first in list order counts
            break;
        }
        }
    }
    // The run searched enough to mean something: hits, misses and several hits at once,
    // most of them answered by the index.
    EXPECT_GT(answered, searches / 2);
    EXPECT_GT(searches, 1000);
    EXPECT_GT(hits, 200);
    EXPECT_GT(searches - hits, 200);
    EXPECT_GT(several, 20);
}

} // namespace
