#include "Run/Run_CollisionIndex.h"

#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Run/Run_Collision.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

bool CollisionIndex_Logging = false;

namespace {

constexpr int32_t kIndexedListFrom = 64;   // shorter lists are walked
constexpr int32_t kIndexCellShift = 6;     // cells of 64 x 64 room pixels
constexpr int64_t kIndexWideCells = 16;    // a box over more cells on an axis is kept apart
constexpr size_t kBoxLogLimit = 1u << 16;  // log entries kept before the log starts again
constexpr int32_t kIndexQuietSearches = 4; // searches of an unchanged list before it is indexed

struct IndexMember {
    CInstance* instance = nullptr;
    InstanceBox box;      // the member's current box when it was last placed
    int32_t position = 0; // of its first node in the list
    int64_t cellLeft = 0; // the cells its box covers (not for wide or skeletal members)
    int64_t cellTop = 0;
    int64_t cellRight = 0;
    int64_t cellBottom = 0;
    bool wide = false;     // on the wide list instead of in cells
    bool skeletal = false; // has (or will make) a skeleton state: boxes from its pose
    uint32_t stamp = 0;    // the last search that looked at it
};

struct IndexGrid {
    bool built = false;
    uint64_t version = 0;     // the list's version when built
    uint64_t logSeen = 0;     // log entries taken into account (counted from the start)
    uint64_t seenVersion = 0; // the list's version at the last search
    int32_t quiet = 0;        // searches since the list last changed, up to the needed four
    std::vector<IndexMember> members;
    std::unordered_map<const CInstance*, int32_t> slotOf;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells;
    std::vector<int32_t> wide;
    int32_t skeletal = 0;
    uint32_t stamp = 0;
};

std::unordered_map<const ObjectInstanceList*, IndexGrid> g_indexGrids;
std::vector<CInstance*> g_boxLog;
uint64_t g_boxLogBase = 0; // entries dropped from the log's front so far

uint64_t BoxLogEnd() {
    return g_boxLogBase + g_boxLog.size();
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
    for (int64_t cy = m.cellTop; cy <= m.cellBottom; ++cy)
        for (int64_t cx = m.cellLeft; cx <= m.cellRight; ++cx) {
            auto cell = grid.cells.find(GridCellKey(cx, cy));
            if (cell == grid.cells.end()) continue;
            EraseCellSlot(cell->second, slot);
            if (cell->second.empty()) grid.cells.erase(cell);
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
    m.cellLeft = GridCellOf(std::min(m.box.left, m.box.right));
    m.cellRight = GridCellOf(std::max(m.box.left, m.box.right));
    m.cellTop = GridCellOf(std::min(m.box.top, m.box.bottom));
    m.cellBottom = GridCellOf(std::max(m.box.top, m.box.bottom));
    m.wide =
        m.cellRight - m.cellLeft >= kIndexWideCells || m.cellBottom - m.cellTop >= kIndexWideCells;
    if (m.wide) {
        grid.wide.push_back(slot);
        return;
    }
    for (int64_t cy = m.cellTop; cy <= m.cellBottom; ++cy)
        for (int64_t cx = m.cellLeft; cx <= m.cellRight; ++cx)
            grid.cells[GridCellKey(cx, cy)].push_back(slot);
}

void BuildGrid(IndexGrid& grid, const ObjectInstanceList& list) {
    grid.members.clear();
    grid.slotOf.clear();
    grid.cells.clear();
    grid.wide.clear();
    grid.skeletal = 0;
    grid.stamp = 0;
    grid.members.reserve(static_cast<size_t>(list.count));
    grid.slotOf.reserve(static_cast<size_t>(list.count));
    int32_t position = 0;
    for (const ObjectInstanceNode* node = list.first; node != nullptr; node = node->next) {
        auto [at, added] =
            grid.slotOf.try_emplace(node->instance, static_cast<int32_t>(grid.members.size()));
        if (added) {
            IndexMember member;
            member.instance = node->instance;
            member.position = position;
            grid.members.push_back(member);
            PlaceMember(grid, at->second);
        }
        ++position;
    }
    grid.built = true;
    grid.version = list.version;
    grid.logSeen = BoxLogEnd();
    CollisionIndex_Logging = true;
}

// Brings the grid up to the list and its members' boxes; false when the list is searched
// by walking this time (it changed too recently to be worth indexing again).
bool CatchUpGrid(IndexGrid& grid, const ObjectInstanceList& list) {
    if (list.version != grid.seenVersion) {
        grid.seenVersion = list.version;
        grid.quiet = 0;
    }
    if (grid.quiet < kIndexQuietSearches) ++grid.quiet;
    if (!grid.built || grid.version != list.version) {
        if (grid.quiet < kIndexQuietSearches) return false; // the fourth search builds
        BuildGrid(grid, list);
        return true;
    }
    if (grid.logSeen < g_boxLogBase) {
        BuildGrid(grid, list);
        return true;
    }
    for (size_t k = static_cast<size_t>(grid.logSeen - g_boxLogBase); k < g_boxLog.size(); ++k) {
        auto at = grid.slotOf.find(g_boxLog[k]);
        if (at == grid.slotOf.end()) continue;
        UnplaceMember(grid, at->second);
        PlaceMember(grid, at->second);
    }
    grid.logSeen = BoxLogEnd();
    return true;
}

} // namespace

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
    if (list.count < kIndexedListFrom || TakesPoseBox(self)) return false;
    IndexGrid& grid = g_indexGrids[&list];
    if (!CatchUpGrid(grid, list) || grid.skeletal > 0) return false;
    const InstanceBox& box = self->GetBoundingBox();
    if (++grid.stamp == 0) {
        for (IndexMember& m : grid.members)
            m.stamp = 0;
        grid.stamp = 1;
    }
    int32_t bestPosition = INT32_MAX;
    CInstance* best = nullptr;
    // Members whose boxes miss self's cannot meet it, and their tests change nothing (the
    // boxes are current and no member has a skeleton), so only the rest are tested, and the
    // first hit in list order is the walk's answer.
    auto consider = [&](int32_t slot) {
        IndexMember& m = grid.members[static_cast<size_t>(slot)];
        if (m.stamp == grid.stamp) return;
        m.stamp = grid.stamp;
        if (m.position >= bestPosition || !BoxesOverlap(m.box, box)) return;
        CInstance* member = m.instance;
        if (member->marked || member->deactivated) return;
        if (!Collision_Instance(member, self, true)) return;
        best = member;
        bestPosition = m.position;
    };
    const int64_t left = GridCellOf(std::min(box.left, box.right));
    const int64_t right = GridCellOf(std::max(box.left, box.right));
    const int64_t top = GridCellOf(std::min(box.top, box.bottom));
    const int64_t bottom = GridCellOf(std::max(box.top, box.bottom));
    const int64_t span = (right - left + 1) * (bottom - top + 1);
    if (right - left >= kIndexWideCells || bottom - top >= kIndexWideCells ||
        span > static_cast<int64_t>(grid.cells.size())) {
        for (int32_t slot = 0; slot < static_cast<int32_t>(grid.members.size()); ++slot)
            consider(slot);
    } else {
        for (int64_t cy = top; cy <= bottom; ++cy)
            for (int64_t cx = left; cx <= right; ++cx) {
                auto cell = grid.cells.find(GridCellKey(cx, cy));
                if (cell == grid.cells.end()) continue;
                for (int32_t slot : cell->second)
                    consider(slot);
            }
        for (int32_t slot : grid.wide)
            consider(slot);
    }
    *found = best;
    return true;
}

void CollisionIndex_Reset() {
    g_indexGrids.clear();
    g_boxLog.clear();
    g_boxLogBase = 0;
    CollisionIndex_Logging = false;
}
