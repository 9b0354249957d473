// The room's active list under long runs of insertions and removals: the indexed insertion
// must give exactly the order of the plain rule (in front of the first instance of greater
// sort depth), including equal depths, signed zeros, infinities and NaN depths.
#include "InstanceFixture.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

class InstanceListOrder : public InstanceTest {
  protected:
    // The rule written out over a vector: the reference order.
    static void AddByRule(std::vector<CInstance*>& order, CInstance* instance) {
        auto at = order.begin();
        while (at != order.end() && !((*at)->sortDepth > instance->depth))
            ++at;
        order.insert(at, instance);
    }

    std::vector<CInstance*> Listed() const {
        std::vector<CInstance*> out;
        for (CInstance* i = room.active.first; i != nullptr; i = i->next)
            out.push_back(i);
        return out;
    }

    std::vector<CInstance*> ListedBackwards() const {
        std::vector<CInstance*> out;
        for (CInstance* i = room.active.last; i != nullptr; i = i->previous)
            out.insert(out.begin(), i);
        return out;
    }
};

TEST_F(InstanceListOrder, IndexedInsertionMatchesTheRuleOverRandomRuns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<float> depths;
    };
    const Case cases[] = {
        {"equal depths", {0}},
        {"a few depths", {-10, 0, 5, 100}},
        {"signed zeros and infinities", {-0.0f, 0.0f, inf, -inf, 1}},
        {"NaN among depths", {nan, 0, 3, -3}},
        {"mostly NaN", {nan, nan, nan, 7}},
    };
    int32_t object = AddObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room.DeleteActiveInstances();
        std::vector<CInstance*> order;
        std::vector<CInstance*> dropped; // taken off the list for good: the room deletes them
        std::mt19937 random(1234);
        std::uniform_int_distribution<size_t> pick(0, c.depths.size() - 1);
        for (int step = 0; step < 600; ++step) {
            bool remove = !order.empty() && random() % 3 == 0;
            if (remove) {
                CInstance* victim = order[random() % order.size()];
                std::erase(order, victim);
                InstanceList_Remove(&room.active, victim);
                // Re-insert half of the removed ones under a new depth, as the pending pass does.
                if (random() % 2 == 0) {
                    victim->depth = c.depths[pick(random)];
                    AddByRule(order, victim);
                    InstanceList_AddSorted(&room.active, victim);
                } else {
                    dropped.push_back(victim);
                }
            } else {
                CInstance* made = Make(object);
                // Make inserted it at the object's depth; place it again under the drawn one.
                InstanceList_Remove(&room.active, made);
                made->depth = c.depths[pick(random)];
                AddByRule(order, made);
                InstanceList_AddSorted(&room.active, made);
            }
            ASSERT_EQ(Listed(), order) << "after step " << step;
        }
        EXPECT_EQ(ListedBackwards(), order);
        EXPECT_EQ(room.active.count, static_cast<int32_t>(order.size()));
        EXPECT_EQ(room.active.first, order.empty() ? nullptr : order.front());
        EXPECT_EQ(room.active.last, order.empty() ? nullptr : order.back());
        for (CInstance* victim : dropped)
            InstanceList_AddSorted(&room.active, victim);
    }
}

TEST_F(InstanceListOrder, ManyInstancesAtOneDepthKeepCreationOrder) {
    int32_t object = AddObject(-1, -1, 5);
    std::vector<CInstance*> made;
    for (int i = 0; i < 5000; ++i)
        made.push_back(Make(object));
    EXPECT_EQ(Listed(), made);
}

} // namespace
