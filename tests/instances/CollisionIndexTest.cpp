// The collision index behind instance_place and place_meeting (with an object or with all),
// place_free, place_empty and the collision event stage: over many random layouts, moves,
// changes of scale, sprite, mask, depth and solidity, creations, destructions and
// deactivations, every answer is the one the walk over the list gives, which instance is
// found first and the order of the collision events included.
#include "CommandFixture.h"

#include "Code/Code_Target.h"
#include "Object/Object_Event.h"
#include "Object/Object_Lists.h"
#include "Run/Run_Collision.h"
#include "Run/Run_CollisionIndex.h"
#include "Run/Run_Stages.h"
#include "Sprite/Sprite_Class.h"

#include <functional>
#include <random>
#include <string>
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

    // Whether any instance of the active list (a solid one when asked) meets self at (x, y),
    // by the walk.
    bool WalkedPlaceTaken(CInstance* self, float x, float y, bool solidOnly) {
        const float x0 = self->x, y0 = self->y;
        self->SetPosition(x, y);
        bool taken = false;
        for (CInstance* q = room.active.first; q != nullptr && !taken; q = q->next)
            taken = (!solidOnly || q->solid) && Collision_Instance(q, self, true);
        self->SetPosition(x0, y0);
        return taken;
    }

    // One random change of a wall of the layout, as the searches' test makes them.
    void Disturb(std::mt19937& random, std::vector<CInstance*>& walls,
                 const std::function<float(int)>& coordinate) {
        CInstance* w = walls[random() % walls.size()];
        switch (random() % 11) {
        case 0:
            w->SetPosition(coordinate(1200), coordinate(800));
            break;
        case 1:
            w->SetPosition(w->x + static_cast<float>(random() % 9) - 4, w->y);
            break;
        case 2:
            w->SetImageXScale(static_cast<float>(random() % 5) * 0.5f - 1);
            break;
        case 9:
            w->SetImageAngle(static_cast<float>(random() % 4) * 30);
            break;
        case 3:
            w->SetSpriteIndex(random() % 3 == 0 ? diagonal : square);
            break;
        case 4:
            w->SetMaskIndex(random() % 2 == 0 ? -1 : bar);
            break;
        case 5:
            if (random() % 4 == 0) walls.push_back(Make(wall, coordinate(1200), coordinate(800)));
            break;
        case 6:
            if (random() % 6 == 0 && walls.size() > 100) {
                w->marked = true;
                std::erase_if(walls, [](CInstance* i) { return static_cast<bool>(i->marked); });
                room.RemoveMarkedInstances();
            }
            break;
        case 7: {
            // Another depth: the active list's order changes (as the depth pass does it, for
            // an instance on the active list).
            w->depth = static_cast<float>(random() % 5);
            bool listed = false;
            for (CInstance* i = room.active.first; i != nullptr && !listed; i = i->next)
                listed = i == w;
            if (!listed) break;
            InstanceList_Remove(&room.active, w);
            InstanceList_AddSorted(&room.active, w);
            break;
        }
        case 8:
            w->solid = random() % 2 == 0;
            break;
        default:
            w->deactivated = random() % 3 == 0;
            if (random() % 4 == 0) room.ApplyActivationChanges();
            break;
        }
    }

    int32_t square = -1, bar = -1, diagonal = -1;
    int32_t wall = -1, brick = -1, mover = -1;
};

TEST_F(CollisionIndex, EverySearchFindsWhatTheWalkFinds) {
    std::mt19937 random(12345);
    std::function<float(int)> coordinate = [&](int range) {
        return static_cast<float>(random() % range) - 40.5f;
    };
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
        if (random() % 4 != 0) {
            Disturb(random, walls, coordinate);
            continue;
        }
        // A search, from a mover or from a wall (which then meets its own list).
        CInstance* self = random() % 4 == 0 ? walls[random() % walls.size()]
                                            : movers[random() % movers.size()];
        if (self->marked) continue;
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
    }
    // The run searched enough to mean something: hits, misses and several hits at once,
    // most of them answered by the index.
    EXPECT_GT(answered, searches / 2);
    EXPECT_GT(searches, 1000);
    EXPECT_GT(hits, 200);
    EXPECT_GT(searches - hits, 200);
    EXPECT_GT(several, 20);
}

// The searches of the whole active list: instance_place and place_meeting with all (the
// first live instance in list order), place_free (solid ones) and place_empty (any).
TEST_F(CollisionIndex, SearchesOfAllFindWhatTheWalkFinds) {
    std::mt19937 random(777);
    std::function<float(int)> coordinate = [&](int range) {
        return static_cast<float>(random() % range) - 40.5f;
    };
    std::vector<CInstance*> walls;
    for (int i = 0; i < 400; ++i) {
        walls.push_back(Make(random() % 4 == 0 ? brick : wall, coordinate(1200), coordinate(800)));
        walls.back()->solid = random() % 2 == 0;
        walls.back()->depth = static_cast<float>(random() % 5);
        InstanceList_Remove(&room.active, walls.back());
        InstanceList_AddSorted(&room.active, walls.back());
    }
    std::vector<CInstance*> movers;
    for (int i = 0; i < 20; ++i)
        movers.push_back(Make(mover, coordinate(1200), coordinate(800)));
    int searches = 0, hits = 0, free = 0, answered = 0;
    for (int step = 0; step < 5000; ++step) {
        if (random() % 3 == 0) {
            Disturb(random, walls, coordinate);
            continue;
        }
        CInstance* self = movers[random() % movers.size()];
        const float x = random() % 2 == 0 ? self->x + static_cast<float>(random() % 17) - 8
                                          : coordinate(1200);
        const float y = coordinate(800);
        CInstance* expected = Collision_InstancePlaceWalked(self, x, y, TARGET_ALL);
        ASSERT_EQ(Collision_InstancePlace(self, x, y, TARGET_ALL), expected) << "step " << step;
        ASSERT_EQ(Collision_PlaceMeeting(self, TARGET_ALL, x, y), expected != nullptr);
        const bool solidTaken = WalkedPlaceTaken(self, x, y, true);
        ASSERT_EQ(Collision_PlaceFree(self, x, y), !solidTaken) << "step " << step;
        ASSERT_EQ(Collision_PlaceEmpty(self, x, y), !WalkedPlaceTaken(self, x, y, false))
            << "step " << step;
        CInstance* indexed = nullptr;
        const float x0 = self->x, y0 = self->y;
        self->SetPosition(x, y);
        if (CollisionIndex_FirstActiveMeeting(self, false, true, &indexed)) {
            ++answered;
            ASSERT_EQ(indexed, expected) << "step " << step;
        }
        self->SetPosition(x0, y0);
        ++searches;
        hits += expected != nullptr;
        free += !solidTaken;
    }
    EXPECT_GT(answered, searches / 2);
    EXPECT_GT(hits, 200);
    EXPECT_GT(searches - hits, 200);
    EXPECT_GT(free, 200);
    EXPECT_GT(searches - free, 100);
}

// The collision event stage with the index gives the events the walk over every pair gives,
// in the same order, while the events themselves move, destroy and create instances.
TEST_F(CollisionIndex, TheCollisionStageRunsWhatTheWalkRuns) {
    AddEvent(mover, EVENT_COLLISION, wall, kCodeHook);
    AddEvent(wall, EVENT_COLLISION, wall, kCodeHook);
    ObjectLists_Build();
    auto play = [&](bool indexed) {
        CollisionIndex_Reset();
        CollisionIndex_Enabled = indexed;
        std::mt19937 random(4242);
        std::function<float(int)> coordinate = [&](int range) {
            return static_cast<float>(random() % range) - 40.5f;
        };
        const int32_t firstId = Room_InstanceIdCounter + 1;
        std::vector<CInstance*> walls;
        for (int i = 0; i < 300; ++i)
            walls.push_back(Make(random() % 4 == 0 ? brick : wall, coordinate(1200),
                                 coordinate(800)));
        std::vector<CInstance*> movers;
        for (int i = 0; i < 80; ++i)
            movers.push_back(Make(mover, coordinate(1200), coordinate(800)));
        std::vector<std::string> events;
        Fixture_Hook = [&](CInstance* self, CInstance* other) {
            events.push_back(std::to_string(self->id - firstId) + "/" +
                             std::to_string(other->id - firstId));
            switch (random() % 8) {
            case 0:
                self->SetPosition(self->x + static_cast<float>(random() % 41) - 20, self->y);
                break;
            case 1:
                other->SetPosition(coordinate(1200), coordinate(800));
                break;
            case 2:
                if (other->objectIndex != mover) other->marked = true;
                break;
            case 3:
                Make(wall, self->x + 4, self->y);
                break;
            default:
                break;
            }
        };
        for (int frame = 0; frame < 30; ++frame) {
            HandleCollision();
            std::erase_if(walls, [](CInstance* w) { return static_cast<bool>(w->marked); });
            room.RemoveMarkedInstances();
            for (int k = 0; k < 40 && !walls.empty(); ++k) {
                CInstance* w = walls[random() % walls.size()];
                w->SetPosition(w->x + static_cast<float>(random() % 9) - 4, w->y);
            }
            for (CInstance* m : movers)
                m->SetPosition(m->x + static_cast<float>(random() % 13) - 6,
                               m->y + static_cast<float>(random() % 13) - 6);
        }
        Fixture_Hook = nullptr;
        room.DeleteActiveInstances();
        return events;
    };
    const std::vector<std::string> walked = play(false);
    const std::vector<std::string> indexed = play(true);
    EXPECT_GT(walked.size(), 300u);
    EXPECT_EQ(indexed, walked);
}

// Instances made and destroyed between searches (shots made and removed while enemies look
// for walls) enter and leave the grid at once: the index itself answers every search, a
// member made in a step is found in that step, and one destroyed is not, the first in list
// order still the one found.
TEST_F(CollisionIndex, MembersMadeAndDestroyedBetweenSearchesEnterAndLeaveTheGrid) {
    for (int i = 0; i < 200; ++i)
        Make(i % 4 == 0 ? brick : wall, static_cast<float>(i * 40), 1000);
    CInstance* self = Make(mover, 0, 0);
    CInstance* found = nullptr;
    for (int search = 0; search < 4; ++search) // the fourth search indexes the list
        Indexed(self, 300, 300, wall, &found);
    ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
    EXPECT_EQ(found, nullptr);
    auto destroy = [&](CInstance* instance) {
        instance->marked = true;
        room.RemoveMarkedInstances();
    };
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        // Made in place: found, in the object's own list and (a brick) in its parent's.
        const int32_t object = round % 2 == 0 ? wall : brick;
        CInstance* made = Make(object, 304, 300);
        ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
        EXPECT_EQ(found, made);
        // A later one at the same place comes after it in list order.
        CInstance* later = Make(wall, 298, 302);
        ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
        EXPECT_EQ(found, made);
        // Marked for destruction: no longer found; removed from the lists: neither.
        made->marked = true;
        ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
        EXPECT_EQ(found, later);
        room.RemoveMarkedInstances();
        ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
        EXPECT_EQ(found, later);
        destroy(later);
        ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(Collision_InstancePlace(self, 300, 300, wall),
                  Collision_InstancePlaceWalked(self, 300, 300, wall));
        // A wall made and destroyed between two searches leaves no trace.
        destroy(Make(wall, 300, 300));
        ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
        EXPECT_EQ(found, nullptr);
        // One of the first walls moves under the searcher after others were made: it is
        // found before them, being earlier in the list.
        if (round == 25) {
            CInstance* newer = Make(wall, 300, 300);
            CInstance* first = Object_Find(wall)->familyInstances.first->instance;
            first->SetPosition(300, 300);
            ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
            EXPECT_EQ(found, first);
            destroy(first);
            ASSERT_TRUE(Indexed(self, 300, 300, wall, &found));
            EXPECT_EQ(found, newer);
            destroy(newer);
        }
    }
}

// Many walls made and destroyed between searches, for many steps: the grid takes them in
// and out one by one (its tables growing, and members leaving from runs of entries that
// share a place), and every search is answered by the index with the wall the walk over
// the list finds.
TEST_F(CollisionIndex, GridFollowsWallsMadeAndDestroyedBetweenSearches) {
    std::mt19937 random(4242);
    auto coordinate = [&](int range) { return static_cast<float>(random() % range); };
    std::vector<CInstance*> walls;
    for (int i = 0; i < 300; ++i)
        walls.push_back(Make(i % 5 == 0 ? brick : wall, coordinate(640), coordinate(480)));
    CInstance* self = Make(mover, 0, 0);
    CInstance* found = nullptr;
    for (int search = 0; search < 4; ++search) // the fourth search indexes the list
        Indexed(self, 10, 10, wall, &found);
    int hits = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Made: up to three, some inside the searched area. Destroyed: up to three, as the
        // room removes them; now and then one only marked (still listed, never found).
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            walls.push_back(
                Make(random() % 3 == 0 ? brick : wall, coordinate(640), coordinate(480)));
        for (int n = static_cast<int>(random() % 4); n > 0 && walls.size() > 100; --n) {
            const size_t k = random() % walls.size();
            walls[k]->marked = true;
            walls.erase(walls.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (step % 7 != 0) room.RemoveMarkedInstances();
        for (int probe = 0; probe < 6; ++probe) {
            const float x = coordinate(640), y = coordinate(480);
            ASSERT_TRUE(Indexed(self, x, y, wall, &found));
            self->SetPosition(x, y);
            CInstance* walked = Collision_InstancePlaceWalked(self, x, y, wall);
            self->SetPosition(0, 0);
            EXPECT_EQ(found, walked);
            hits += walked != nullptr;
        }
    }
    EXPECT_GT(hits, 100);
}

} // namespace
