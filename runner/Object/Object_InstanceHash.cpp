// The tables that find instances: the instance-id hash (512 buckets, bucket = id AND 511,
// each a doubly linked chain appended at its tail) and the three pending lists (defined
// with the other runner globals in Run_Globals.cpp).
#include "Object/Object_Instance.h"

#include "Base/RecordFreeList.h"
#include "Platform/MemoryManager.h"

#include <initializer_list>
#include <new>
#include <unordered_set>

namespace {

// This has to stay a power of two, because BucketOf masks with it minus one: id 1000 goes to
// bucket 488, and a negative id still lands in range, -1 in bucket 511.
constexpr int32_t kHashBuckets = 512;

struct IdNode {
    IdNode* previous;
    IdNode* next;
    int32_t key;
    CInstance* value;
};
struct IdChain {
    IdNode* head;
    IdNode* tail;
};

// Null until the first InstanceHash_Init and again after shutdown; lookups take null to mean that
// nothing is stored.
IdChain* g_idBuckets = nullptr;
int32_t g_count = 0;

// Does not test for a missing table, so callers check g_idBuckets or create it first.
IdChain& BucketOf(int32_t id) {
    return g_idBuckets[id & (kHashBuckets - 1)];
}

IdNode* FindNode(int32_t id) {
    if (g_idBuckets == nullptr) return nullptr;
    for (IdNode* node = BucketOf(id).head; node != nullptr; node = node->next)
        if (node->key == id) return node;
    return nullptr;
}

// Finds the chain again from the node's own key, so a key must not change while its node is
// linked. The node itself is not released; that is left to the caller, after this call.
void Unlink(IdNode* node) {
    IdChain& chain = BucketOf(node->key);
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        chain.head = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        chain.tail = node->previous;
    --g_count;
}

// Modes 1 and 3 run the destructor and free the instance, mode 2 frees the memory without running
// the destructor, and other modes leave the instance alive for whoever else holds it.
void ReleaseValue(CInstance* instance, int mode) {
    if (instance == nullptr) return;
    switch (mode) {
    case 1:
    case 3:
        delete instance;
        break;
    case 2:
        ::operator delete(static_cast<void*>(instance));
        break;
    default:
        break;
    }
}

// Compacts the list in place: kept never passes i, so no unread item is overwritten. Order is
// preserved and repeated entries of the instance all go.
void ForgetIn(PtrList& list, CInstance* instance) {
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.items[i] != instance) list.items[kept++] = list.items[i];
    list.count = kept;
}

} // namespace

void InstanceHash_Init() {
    if (g_idBuckets != nullptr) return;
    g_idBuckets = static_cast<IdChain*>(
        MemoryManager::Alloc(sizeof(IdChain) * kHashBuckets, "Hash", 0, true));
    g_count = 0;
}

void InstanceHash_Shutdown() {
    if (g_idBuckets == nullptr) return;
    // The instances are deleted while the table still exists; only then is the bucket array freed.
    InstanceHash_Clear(1);
    MemoryManager::Free(g_idBuckets);
    g_idBuckets = nullptr;
}

// No check is made for an id already present. A second insert of the same id adds a second node,
// and FindNode keeps returning the older one.
void InstanceHash_Insert(int32_t id, CInstance* instance) {
    InstanceHash_Init();
    // From a free list: the nodes never leave this file (the tracked allocator's registry
    // would cost more than the node at every instance made).
    auto* node = RecordFreeList<IdNode>::Shared().Make(nullptr, nullptr, id, instance);
    IdChain& chain = BucketOf(id);
    node->previous = chain.tail;
    if (chain.tail != nullptr)
        chain.tail->next = node;
    else
        chain.head = node;
    chain.tail = node;
    ++g_count;
}

// Takes out only the first node with this id and leaves the instance itself alone.
bool InstanceHash_Delete(int32_t id) {
    IdNode* node = FindNode(id);
    if (node == nullptr) return false;
    Unlink(node);
    RecordFreeList<IdNode>::Shared().Release(node);
    return true;
}

// Matches id and instance together, so the right node goes even when two instances share an id.
bool InstanceHash_Delete(int32_t id, const CInstance* instance) {
    if (g_idBuckets == nullptr) return false;
    const IdChain& chain = BucketOf(id);
    if (chain.head == nullptr) return false;
    // Distances in 64 bits: ids may lie anywhere in the int32 range.
    const int64_t fromHead = static_cast<int64_t>(id) - chain.head->key;
    // The distances only choose the end to start from. With head key 512, tail key 5120 and id
    // 4608 they are 4096 and 512, so the walk starts at the tail. Either walk covers the whole
    // chain, so keys out of order cost time but not correctness.
    const int64_t fromTail = static_cast<int64_t>(chain.tail->key) - id;
    IdNode* node = nullptr;
    if (fromTail < fromHead) {
        for (node = chain.tail; node != nullptr; node = node->previous)
            if (node->key == id && node->value == instance) break;
    } else {
        for (node = chain.head; node != nullptr; node = node->next)
            if (node->key == id && node->value == instance) break;
    }
    if (node == nullptr) return false;
    Unlink(node);
    RecordFreeList<IdNode>::Shared().Release(node);
    return true;
}

bool InstanceHash_Remove(int32_t id, int mode) {
    IdNode* node = FindNode(id);
    if (node == nullptr) return false;
    // The value is read before the node goes back to the free list, and released last, when the
    // table no longer leads to it.
    CInstance* value = node->value;
    Unlink(node);
    RecordFreeList<IdNode>::Shared().Release(node);
    ReleaseValue(value, mode);
    return true;
}

void InstanceHash_Clear(int mode) {
    if (g_idBuckets == nullptr) return;
    for (int32_t b = kHashBuckets - 1; b >= 0; --b) {
        IdNode* node = g_idBuckets[b].head;
        // The bucket is emptied before its nodes are released, so a lookup made while an instance
        // is being deleted cannot reach a released node.
        g_idBuckets[b] = IdChain{};
        while (node != nullptr) {
            IdNode* next = node->next;
            CInstance* value = node->value;
            RecordFreeList<IdNode>::Shared().Release(node);
            --g_count;
            ReleaseValue(value, mode);
            node = next;
        }
    }
    g_count = 0;
}

// Searches from the iterator's current bucket, not from 0, which lets InstanceHash_Next use it to
// go on. Bucket -1 marks the end, and calling again then returns null.
CInstance* InstanceHash_First(InstanceHashIterator* iterator) {
    if (g_idBuckets != nullptr && iterator->bucket >= 0) {
        for (; iterator->bucket < kHashBuckets; ++iterator->bucket) {
            if (IdNode* node = g_idBuckets[iterator->bucket].head) {
                iterator->node = node;
                return node->value;
            }
        }
    }
    iterator->bucket = -1;
    iterator->node = nullptr;
    return nullptr;
}

// Reads the current node to find the following one, so a caller that removes instances must
// advance first and remove afterwards.
CInstance* InstanceHash_Next(InstanceHashIterator* iterator) {
    auto* node = static_cast<IdNode*>(iterator->node);
    if (node == nullptr) return nullptr;
    if (node->next != nullptr) {
        iterator->node = node->next;
        return node->next->value;
    }
    ++iterator->bucket;
    return InstanceHash_First(iterator);
}

int32_t InstanceHash_Count() {
    return g_count;
}

// A negative id is never found here, even though the insert would accept it.
CInstance* Instance_Find(int32_t id) {
    if (id < 0) return nullptr;
    IdNode* node = FindNode(id);
    return node != nullptr ? node->value : nullptr;
}

void Instance_DeleteAll() {
    InstanceHashIterator iterator;
    for (CInstance* instance = InstanceHash_First(&iterator); instance != nullptr;) {
        // The id is taken before the iterator moves on, since the node it points to changes with
        // the next call.
        int32_t id = static_cast<IdNode*>(iterator.node)->key;
        CInstance* next = InstanceHash_Next(&iterator);
        InstanceHash_Remove(id, 1);
        instance = next;
    }
    // Clears whatever the walk left in the table and sets the count to zero.
    InstanceHash_Clear(1);
}

// ---- Pending lists ---------------------------------------------------------------------------

void InstancePending_Init() {
    for (PtrList* list : {&Instance_ChangedObjectList, &Instance_DepthChangedList,
                          &Instance_ActivationChangedList}) {
        // Freed before being set up again, so a repeated call starts from empty lists.
        PtrList_Free(list);
        PtrList_Init(list, 32);
    }
}

void InstancePending_Shutdown() {
    for (PtrList* list :
         {&Instance_ChangedObjectList, &Instance_DepthChangedList, &Instance_ActivationChangedList})
        PtrList_Free(list);
}

// Compares pointers only and never reads the instance.
void InstancePending_Forget(CInstance* instance) {
    ForgetIn(Instance_ChangedObjectList, instance);
    ForgetIn(Instance_DepthChangedList, instance);
    ForgetIn(Instance_ActivationChangedList, instance);
}

void InstancePending_ForgetAll(CInstance* const* instances, size_t count) {
    PtrList* lists[] = {&Instance_ChangedObjectList, &Instance_DepthChangedList,
                        &Instance_ActivationChangedList};
    size_t listed = 0;
    for (PtrList* list : lists)
        listed += static_cast<size_t>(list->count);
    if (listed == 0 || count == 0) return;
    // Few to forget, or short lists: one walk per instance costs no more than a set.
    if (count <= 4 || listed <= 16) {
        for (size_t i = 0; i < count; ++i)
            InstancePending_Forget(instances[i]);
        return;
    }
    // With the set, each list is walked once however many instances are going.
    std::unordered_set<const void*> gone(instances, instances + count);
    for (PtrList* list : lists) {
        int32_t kept = 0;
        for (int32_t i = 0; i < list->count; ++i)
            if (gone.count(list->items[i]) == 0) list->items[kept++] = list->items[i];
        list->count = kept;
    }
}
