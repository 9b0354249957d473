// A free list of small records of one type: records come from the heap in chunks (handed
// out in order, released ones first) and go back onto the list when released, never to the
// heap (the list and its chunks live until the process ends, so records released by
// destructors at exit stay valid memory). A record is made and released in a few
// instructions, where the heap's allocator takes a hundred or more for a record carved off
// fresh memory. Main thread only.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

template <typename T> class RecordFreeList {
public:
    // The runner-wide list of this type.
    static RecordFreeList& Shared() {
        static RecordFreeList* list = new RecordFreeList; // never destroyed (see above)
        return *list;
    }

    template <typename... Args> T* Make(Args&&... args) {
        Slot* slot = m_free;
        if (slot != nullptr) {
            m_free = slot->next;
        } else {
            if (m_fresh == m_freshEnd) Grow();
            slot = m_fresh++;
        }
        return new (slot->bytes) T{std::forward<Args>(args)...};
    }

    void Release(T* record) {
        if (record == nullptr) return;
        record->~T();
        auto* slot = reinterpret_cast<Slot*>(record);
        slot->next = m_free;
        m_free = slot;
    }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    struct Chunk {
        Chunk* previous; // keeps every chunk reachable
        Slot slots[1024];
    };

    // A new chunk whose records are handed out in address order, each first touched when it
    // is made (not all at once here).
    void Grow() {
        auto* chunk = new Chunk;
        chunk->previous = m_chunks;
        m_chunks = chunk;
        m_fresh = chunk->slots;
        m_freshEnd = chunk->slots + sizeof(chunk->slots) / sizeof(Slot);
    }

    Slot* m_free = nullptr; // released records
    Slot* m_fresh = nullptr; // the newest chunk's records never handed out
    Slot* m_freshEnd = nullptr;
    Chunk* m_chunks = nullptr;
};
