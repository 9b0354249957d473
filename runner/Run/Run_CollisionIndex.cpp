#include "Run/Run_CollisionIndex.h"

#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Run/Run_Collision.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

bool CollisionIndex_Logging = false;
bool CollisionIndex_Enabled = true;
uint64_t CollisionIndex_RoomListChanges = 0;

namespace {

constexpr int32_t kIndexedListFrom = 64;   // shorter lists are walked
constexpr int32_t kIndexCellShift = 6;     // cells of 64 x 64 room pixels
constexpr int64_t kIndexWideCells = 16;    // a box over more cells on an axis is kept apart
constexpr size_t kBoxLogLimit = 1u << 16;  // log entries kept before the log starts again
constexpr int32_t kIndexQuietSearches = 4; // searches of an unchanged list before it is indexed
constexpr size_t kListLogLimit = 1u << 16; // list log entries kept before it starts again
// Changes of a list taken in one by one at most; more (a quarter of the list, at least this
// many) and the grid is built again.
constexpr size_t kListChangesTakenIn = 64;

// A hash table keyed by an instance's address or a cell's key, open-addressed: linear
// probing in one array of a power-of-two size kept at most half full. A look-up reads one
// place (a node-based map reads a bucket, then a node elsewhere) and a key added or removed
// allocates nothing, which matters when members come and go between searches. A removal
// moves the later entries of its run back, so no removed marks pile up.
template <typename Key, typename Value> class FlatTable {
  public:
    Value* Find(Key key) {
        if (count_ == 0) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            Entry& e = entries_[i];
            if (!e.used) return nullptr;
            if (e.key == key) return &e.value;
        }
    }
    // The value of `key`, made (value-initialised) when absent; whether it was made.
    std::pair<Value*, bool> Insert(Key key) {
        if ((count_ + 1) * 2 > entries_.size()) Rehash(std::max<size_t>(16, entries_.size() * 2));
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            Entry& e = entries_[i];
            if (!e.used) {
                e.used = true;
                e.key = key;
                e.value = Value{};
                ++count_;
                return {&e.value, true};
            }
            if (e.key == key) return {&e.value, false};
        }
    }
    void Erase(Key key) {
        if (count_ == 0) return;
        size_t hole = Home(key);
        while (entries_[hole].used && !(entries_[hole].key == key))
            hole = (hole + 1) & mask_;
        if (!entries_[hole].used) return;
        // Each later entry of the run whose home does not lie between the hole and itself
        // moves into the hole.
        for (size_t j = (hole + 1) & mask_; entries_[j].used; j = (j + 1) & mask_) {
            const size_t home = Home(entries_[j].key);
            if (((j - home) & mask_) >= ((j - hole) & mask_)) {
                entries_[hole] = std::move(entries_[j]);
                hole = j;
            }
        }
        entries_[hole] = Entry{};
        --count_;
    }
    void Clear() {
        if (count_ != 0)
            for (Entry& e : entries_)
                e = Entry{};
        count_ = 0;
    }
    void Reserve(size_t count) {
        size_t size = 16;
        while (size < count * 2)
            size *= 2;
        if (size > entries_.size()) Rehash(size);
    }
    size_t Size() const { return count_; }

  private:
    struct Entry {
        Key key{};
        Value value{};
        bool used = false;
    };
    size_t Home(Key key) const {
        uint64_t bits;
        if constexpr (std::is_pointer_v<Key>)
            bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        else
            bits = static_cast<uint64_t>(key);
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Rehash(size_t size) {
        std::vector<Entry> old = std::move(entries_);
        entries_.assign(size, Entry{});
        mask_ = size - 1;
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        count_ = 0;
        for (Entry& e : old)
            if (e.used) *Insert(e.key).first = std::move(e.value);
    }

    std::vector<Entry> entries_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t count_ = 0;
};

// One member of a grid, one cache line: what a search reads of it first.
struct alignas(64) IndexMember {
    CInstance* instance = nullptr; // null: a free slot (the member left its list)
    InstanceBox box;      // the member's current box when it was last placed
    int32_t position = 0; // of its first node in the list
    uint32_t stamp = 0;   // the last search that looked at it
    ObjectInstanceNode* node = nullptr; // its first node (object lists only)
    int32_t cellLeft = 0; // the cells its box covers (not for wide or skeletal members)
    int32_t cellTop = 0;
    int32_t cellRight = 0;
    int32_t cellBottom = 0;
    bool wide = false;     // on the wide list instead of in cells
    bool skeletal = false; // has (or will make) a skeleton state: boxes from its pose
    bool fresh = false;    // added in this catch-up, by its box as it is now
};

struct IndexGrid {
    bool built = false;
    uint64_t version = 0;     // the list's version when built
    uint64_t logSeen = 0;     // log entries taken into account (counted from the start)
    uint64_t seenVersion = 0; // the list's version at the last search
    int32_t quiet = 0;        // searches since the list last changed, up to the needed four
    std::vector<IndexMember> members;
    FlatTable<const CInstance*, int32_t> slotOf;
    FlatTable<uint64_t, std::vector<int32_t>> cells;
    std::vector<int32_t> wide;
    int32_t skeletal = 0;
    bool repeats = false;           // an instance is listed more than once
    const void* source = nullptr;   // the list it was built from
    uint32_t stamp = 0;
    uint64_t listLogSeen = 0;     // list log entries taken into account (object lists)
    int32_t nextPosition = 0;     // the position a member added at the list's end takes
    int32_t live = 0;             // members in use
    std::vector<int32_t> freeSlots; // slots of members that left the list
    std::vector<int32_t> freshSlots; // slots of the members added in this catch-up
};

std::unordered_map<const ObjectInstanceList*, IndexGrid> g_indexGrids;
// The list searched last and its grid (an entry of the map stays in place until the reset).
const ObjectInstanceList* g_lastList = nullptr;
IndexGrid* g_lastGrid = nullptr;
IndexGrid g_activeGrid; // of the running room's active list
std::vector<CInstance*> g_boxLog;
uint64_t g_boxLogBase = 0; // entries dropped from the log's front so far

uint64_t BoxLogEnd() {
    return g_boxLogBase + g_boxLog.size();
}

struct ListLogEntry {
    const ObjectInstanceList* list;
    ObjectInstanceNode* node;
    CInstance* instance;
    ListChange change;
};
std::vector<ListLogEntry> g_listLog;
uint64_t g_listLogBase = 0; // entries dropped from the log's front so far

uint64_t ListLogEnd() {
    return g_listLogBase + g_listLog.size();
}

uint64_t GridCellKey(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

int64_t GridCellOf(int32_t coordinate) {
    return static_cast<int64_t>(coordinate) >> kIndexCellShift;
}

// The box tests of Collision_Instance, boxes made current.
bool BoxesOverlap(const InstanceBox& a, const InstanceBox& b) {
    return b.left <= a.right && a.left <= b.right && b.top <= a.bottom && a.top <= b.bottom;
}

// Whether Collision_Instance would take the instance's box from a skeleton's pose.
bool TakesPoseBox(const CInstance* instance) {
    if (instance->skeleton != nullptr) return true;
    const CSprite* sprite = Sprite_Data(instance->spriteIndex);
    return sprite != nullptr && sprite->kind == SPRITE_KIND_SKELETON;
}

void EraseCellSlot(std::vector<int32_t>& slots, int32_t slot) {
    auto at = std::find(slots.begin(), slots.end(), slot);
    if (at == slots.end()) return;
    *at = slots.back();
    slots.pop_back();
}

void UnplaceMember(IndexGrid& grid, int32_t slot) {
    IndexMember& m = grid.members[static_cast<size_t>(slot)];
    if (m.skeletal) {
        --grid.skeletal;
        return;
    }
    if (m.wide) {
        EraseCellSlot(grid.wide, slot);
        return;
    }
    // A cell left empty is kept (with its capacity) for the next member placed there: members
    // made and destroyed between searches would else free and make it again each time.
    for (int64_t cy = m.cellTop; cy <= m.cellBottom; ++cy)
        for (int64_t cx = m.cellLeft; cx <= m.cellRight; ++cx) {
            if (auto* cell = grid.cells.Find(GridCellKey(cx, cy))) EraseCellSlot(*cell, slot);
        }
}

// Places the member by its box made current now.
void PlaceMember(IndexGrid& grid, int32_t slot) {
    IndexMember& m = grid.members[static_cast<size_t>(slot)];
    m.skeletal = TakesPoseBox(m.instance);
    if (m.skeletal) {
        ++grid.skeletal;
        return;
    }
    m.box = m.instance->GetBoundingBox();
    // Cells of int32 room coordinates fit 32 bits.
    m.cellLeft = static_cast<int32_t>(GridCellOf(std::min(m.box.left, m.box.right)));
    m.cellRight = static_cast<int32_t>(GridCellOf(std::max(m.box.left, m.box.right)));
    m.cellTop = static_cast<int32_t>(GridCellOf(std::min(m.box.top, m.box.bottom)));
    m.cellBottom = static_cast<int32_t>(GridCellOf(std::max(m.box.top, m.box.bottom)));
    m.wide =
        m.cellRight - m.cellLeft >= kIndexWideCells || m.cellBottom - m.cellTop >= kIndexWideCells;
    if (m.wide) {
        grid.wide.push_back(slot);
        return;
    }
    for (int64_t cy = m.cellTop; cy <= m.cellBottom; ++cy)
        for (int64_t cx = m.cellLeft; cx <= m.cellRight; ++cx)
            grid.cells.Insert(GridCellKey(cx, cy)).first->push_back(slot);
}

// Builds the grid from `forEach`, which calls its argument with each instance of the list
// in order and the node that lists it (null for a room list).
template <typename ForEach>
void BuildGrid(IndexGrid& grid, uint64_t version, int32_t count, ForEach forEach) {
    grid.members.clear();
    grid.slotOf.Clear();
    grid.cells.Clear();
    grid.wide.clear();
    grid.freeSlots.clear();
    grid.freshSlots.clear();
    grid.skeletal = 0;
    grid.repeats = false;
    grid.stamp = 0;
    grid.members.reserve(static_cast<size_t>(count));
    grid.slotOf.Reserve(static_cast<size_t>(count));
    int32_t position = 0;
    forEach([&](CInstance* instance, ObjectInstanceNode* node) {
        auto [at, added] = grid.slotOf.Insert(instance);
        if (added) {
            *at = static_cast<int32_t>(grid.members.size());
            IndexMember member;
            member.instance = instance;
            member.node = node;
            member.position = position;
            grid.members.push_back(member);
            PlaceMember(grid, *at);
        } else {
            grid.repeats = true;
        }
        ++position;
    });
    grid.built = true;
    grid.version = version;
    grid.logSeen = BoxLogEnd();
    grid.listLogSeen = ListLogEnd();
    grid.nextPosition = position;
    grid.live = static_cast<int32_t>(grid.members.size());
    CollisionIndex_Logging = true;
}

// Adds a member listed at the list's end (after every member the grid holds).
void AddMember(IndexGrid& grid, CInstance* instance, ObjectInstanceNode* node) {
    int32_t slot;
    if (grid.freeSlots.empty()) {
        slot = static_cast<int32_t>(grid.members.size());
        grid.members.emplace_back();
    } else {
        slot = grid.freeSlots.back();
        grid.freeSlots.pop_back();
    }
    IndexMember& m = grid.members[static_cast<size_t>(slot)];
    m = IndexMember{};
    m.instance = instance;
    m.node = node;
    m.position = grid.nextPosition++;
    m.fresh = true;
    grid.freshSlots.push_back(slot);
    *grid.slotOf.Insert(instance).first = slot;
    PlaceMember(grid, slot);
    ++grid.live;
}

// Takes the member out of the grid; its slot is free for a later member. The instance
// itself is not looked at (it may be gone).
void RemoveMember(IndexGrid& grid, const CInstance* instance, int32_t slot) {
    UnplaceMember(grid, slot);
    grid.members[static_cast<size_t>(slot)] = IndexMember{};
    grid.freeSlots.push_back(slot);
    grid.slotOf.Erase(instance);
    --grid.live;
}

// Takes into an object list's grid the changes of the list logged since its last search:
// the members removed leave it, the ones added (and not removed again since) enter it at
// the list's end. False when the grid must be built again instead: the log lost entries,
// the list was emptied at once, an instance is listed twice, there were too many changes
// to be worth taking in one by one, or the grid's count then differs from the list's.
bool TakeInListChanges(IndexGrid& grid, const ObjectInstanceList& list) {
    if (grid.listLogSeen < g_listLogBase || grid.repeats) return false;
    const size_t most = std::max(kListChangesTakenIn, static_cast<size_t>(list.count) / 4);
    static std::vector<std::pair<CInstance*, ObjectInstanceNode*>> added; // capacity kept
    added.clear();
    size_t changes = 0;
    for (size_t k = static_cast<size_t>(grid.listLogSeen - g_listLogBase); k < g_listLog.size();
         ++k) {
        const ListLogEntry& entry = g_listLog[k];
        if (entry.list != &list) continue;
        if (entry.change == ListChange::Emptied || ++changes > most) return false;
        if (entry.change == ListChange::Added) {
            added.emplace_back(entry.instance, entry.node);
            continue;
        }
        auto pending = std::find_if(added.begin(), added.end(),
                                    [&](const auto& a) { return a.first == entry.instance; });
        if (const int32_t* at = grid.slotOf.Find(entry.instance)) {
            if (pending != added.end()) return false; // listed twice
            RemoveMember(grid, entry.instance, *at);
        } else if (pending != added.end()) {
            added.erase(pending);
        } else {
            return false; // an instance the grid never held
        }
    }
    for (const auto& [instance, node] : added) {
        if (grid.slotOf.Find(instance) != nullptr) return false; // listed twice
        AddMember(grid, instance, node);
    }
    grid.listLogSeen = ListLogEnd();
    return grid.live == list.count;
}

// Places again the members whose boxes changed since the grid last looked at the box log
// (which still holds every entry since then); a member added in this catch-up was placed by
// its box as it is now already.
void CatchUpBoxes(IndexGrid& grid) {
    for (size_t k = static_cast<size_t>(grid.logSeen - g_boxLogBase); k < g_boxLog.size(); ++k) {
        const int32_t* at = grid.slotOf.Find(g_boxLog[k]);
        if (at == nullptr || grid.members[static_cast<size_t>(*at)].fresh) continue;
        const int32_t slot = *at;
        UnplaceMember(grid, slot);
        PlaceMember(grid, slot);
    }
    grid.logSeen = BoxLogEnd();
    for (int32_t slot : grid.freshSlots)
        grid.members[static_cast<size_t>(slot)].fresh = false;
    grid.freshSlots.clear();
}

// Brings the grid up to its list (of version `version`, rebuilt by `build`) and its
// members' boxes; false when the list is searched by walking this time (it changed too
// recently to be worth indexing again).
template <typename Build> bool CatchUpGrid(IndexGrid& grid, uint64_t version, Build build) {
    if (version != grid.seenVersion) {
        grid.seenVersion = version;
        grid.quiet = 0;
    }
    if (grid.quiet < kIndexQuietSearches) ++grid.quiet;
    if (!grid.built || grid.version != version) {
        if (grid.quiet < kIndexQuietSearches) return false; // the fourth search builds
        build();
        return true;
    }
    if (grid.logSeen < g_boxLogBase) {
        build();
        return true;
    }
    CatchUpBoxes(grid);
    return true;
}

// The grid of an object's list, caught up; null when the list is walked this time. A grid
// once built follows the list's changes from the list log; the list is indexed at its
// fourth search.
IndexGrid* ObjectListGrid(const ObjectInstanceList& list) {
    if (g_lastList != &list) {
        g_lastGrid = &g_indexGrids[&list];
        g_lastList = &list;
    }
    IndexGrid& grid = *g_lastGrid;
    auto build = [&] {
        BuildGrid(grid, list.version, list.count, [&](auto add) {
            for (ObjectInstanceNode* node = list.first; node != nullptr; node = node->next)
                add(node->instance, node);
        });
    };
    if (!grid.built) {
        if (grid.quiet < kIndexQuietSearches) ++grid.quiet;
        if (grid.quiet < kIndexQuietSearches) return nullptr;
        build();
        return &grid;
    }
    if (grid.version != list.version) {
        if (!TakeInListChanges(grid, list)) {
            build();
            return &grid;
        }
        grid.version = list.version;
    }
    if (grid.logSeen < g_boxLogBase) {
        build();
        return &grid;
    }
    CatchUpBoxes(grid);
    return &grid;
}

// The grid of the running room's active list, caught up; null when it is walked this time.
IndexGrid* ActiveListGrid(const InstanceList& list) {
    IndexGrid& grid = g_activeGrid;
    if (grid.source != &list) { // another room's list: start again
        grid = IndexGrid{};
        grid.source = &list;
    }
    const uint64_t version = CollisionIndex_RoomListChanges;
    bool current = CatchUpGrid(grid, version, [&] {
        BuildGrid(grid, version, list.count, [&](auto add) {
            for (CInstance* instance = list.first; instance != nullptr; instance = instance->next)
                add(instance, nullptr);
        });
    });
    return current ? &grid : nullptr;
}

// Calls `visit` once with each slot of a member that may overlap `box`: those in the cells
// the box covers and the wide ones, or every member when the box spans more cells than are
// kept.
template <typename Visit> void VisitNear(IndexGrid& grid, const InstanceBox& box, Visit visit) {
    if (++grid.stamp == 0) {
        for (IndexMember& m : grid.members)
            m.stamp = 0;
        grid.stamp = 1;
    }
    auto once = [&](int32_t slot) {
        IndexMember& m = grid.members[static_cast<size_t>(slot)];
        if (m.stamp == grid.stamp || m.instance == nullptr) return;
        m.stamp = grid.stamp;
        visit(m);
    };
    const int64_t left = GridCellOf(std::min(box.left, box.right));
    const int64_t right = GridCellOf(std::max(box.left, box.right));
    const int64_t top = GridCellOf(std::min(box.top, box.bottom));
    const int64_t bottom = GridCellOf(std::max(box.top, box.bottom));
    const int64_t span = (right - left + 1) * (bottom - top + 1);
    if (right - left >= kIndexWideCells || bottom - top >= kIndexWideCells ||
        span > static_cast<int64_t>(grid.cells.Size())) {
        for (int32_t slot = 0; slot < static_cast<int32_t>(grid.members.size()); ++slot)
            once(slot);
        return;
    }
    for (int64_t cy = top; cy <= bottom; ++cy)
        for (int64_t cx = left; cx <= right; ++cx) {
            const std::vector<int32_t>* cell = grid.cells.Find(GridCellKey(cx, cy));
            if (cell == nullptr) continue;
            for (int32_t slot : *cell)
                once(slot);
        }
    for (int32_t slot : grid.wide)
        once(slot);
}

// The first member in list order that `admits` and that meets self, where the grid holds
// no skeleton: members whose boxes miss self's cannot meet it, and their tests change
// nothing (the boxes are current), so only the rest are tested.
template <typename Admits>
CInstance* FirstMeetingIn(IndexGrid& grid, CInstance* self, Admits admits) {
    const InstanceBox& box = self->GetBoundingBox();
    int32_t bestPosition = INT32_MAX;
    CInstance* best = nullptr;
    VisitNear(grid, box, [&](const IndexMember& m) {
        if (m.position >= bestPosition || !BoxesOverlap(m.box, box)) return;
        CInstance* member = m.instance;
        if (!admits(member) || !Collision_Instance(member, self, true)) return;
        best = member;
        bestPosition = m.position;
    });
    return best;
}

} // namespace

void CollisionIndex_NoteListChange(const ObjectInstanceList* list, ObjectInstanceNode* node,
                                   CInstance* instance, ListChange change) {
    if (g_listLog.size() >= kListLogLimit) {
        g_listLogBase += g_listLog.size();
        g_listLog.clear();
    }
    g_listLog.push_back({list, node, instance, change});
}

void CollisionIndex_NoteBoxChange(CInstance* instance) {
    if (!CollisionIndex_Logging) return;
    if (g_boxLog.size() >= kBoxLogLimit) {
        g_boxLogBase += g_boxLog.size();
        g_boxLog.clear();
    }
    g_boxLog.push_back(instance);
}

bool CollisionIndex_FirstMeeting(const ObjectInstanceList& list, CInstance* self,
                                 CInstance** found) {
    if (!CollisionIndex_Enabled || list.count < kIndexedListFrom || TakesPoseBox(self))
        return false;
    IndexGrid* grid = ObjectListGrid(list);
    if (grid == nullptr || grid->skeletal > 0) return false;
    *found = FirstMeetingIn(*grid, self, [](const CInstance* member) {
        return !member->marked && !member->deactivated;
    });
    return true;
}

bool CollisionIndex_FirstActiveMeeting(CInstance* self, bool solidOnly, bool candidatesOnly,
                                       CInstance** found) {
    if (!CollisionIndex_Enabled || Run_Room == nullptr) return false;
    const InstanceList& list = Run_Room->active;
    if (list.count < kIndexedListFrom || TakesPoseBox(self)) return false;
    IndexGrid* grid = ActiveListGrid(list);
    if (grid == nullptr || grid->skeletal > 0) return false;
    *found = FirstMeetingIn(*grid, self, [&](const CInstance* member) {
        if (solidOnly && !member->solid) return false;
        return !candidatesOnly || (!member->marked && !member->deactivated);
    });
    return true;
}

bool CollisionIndex_Overlapping(const ObjectInstanceList& list, CInstance* instance,
                                const ObjectInstanceNode* after,
                                std::vector<ObjectInstanceNode*>* nodes) {
    if (!CollisionIndex_Enabled || list.count < kIndexedListFrom || TakesPoseBox(instance))
        return false;
    IndexGrid* grid = ObjectListGrid(list);
    if (grid == nullptr || grid->skeletal > 0 || grid->repeats) return false;
    int32_t from = -1;
    if (after != nullptr) {
        const int32_t* at = grid->slotOf.Find(after->instance);
        if (at == nullptr) return false;
        from = grid->members[static_cast<size_t>(*at)].position;
    }
    const InstanceBox& box = instance->GetBoundingBox();
    static std::vector<const IndexMember*> near; // kept between calls for its capacity
    near.clear();
    VisitNear(*grid, box, [&](const IndexMember& m) {
        if (m.position > from && BoxesOverlap(m.box, box)) near.push_back(&m);
    });
    std::sort(near.begin(), near.end(), [](const IndexMember* a, const IndexMember* b) {
        return a->position < b->position;
    });
    nodes->clear();
    for (const IndexMember* m : near)
        nodes->push_back(m->node);
    return true;
}

void CollisionIndex_Reset() {
    g_indexGrids.clear();
    g_lastList = nullptr;
    g_lastGrid = nullptr;
    g_activeGrid = IndexGrid{};
    CollisionIndex_Enabled = true;
    g_boxLog.clear();
    g_boxLogBase = 0;
    g_listLog.clear();
    g_listLogBase = 0;
    CollisionIndex_Logging = false;
}
