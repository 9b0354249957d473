#include "Support/Support_DS.h"

#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"

namespace {

// (A container that owns nested ones destroys them as it goes: their slots are empty by the
// time the walk reaches them.)
template <typename T> void DestroyEvery(DS_IndexTable<T>& table) {
    for (int32_t handle = 0; handle < table.count; ++handle)
        delete table.Take(handle);
}

} // namespace

void DS_DestroyAll() {
    DestroyEvery(DS_MapTable);
    DestroyEvery(DS_ListTable);
    DestroyEvery(DS_StackTable);
    DestroyEvery(DS_QueueTable);
    DestroyEvery(DS_GridTable);
    DestroyEvery(DS_PriorityTable);
}
