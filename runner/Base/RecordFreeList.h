// A free list of small records of one type: records come from the heap in chunks and go
// back onto the list when released, never to the heap (the list and its chunks live until
// the process ends, so records released by destructors at exit stay valid memory). A record
// is made and released in a few instructions, where the heap's allocator takes a hundred or
// more for a record carved off fresh memory. Main thread only.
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
        if (m_free == nullptr) Grow();
        Slot* slot = m_free;
        m_free = slot->next;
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

    void Grow() {
        auto* chunk = new Chunk;
        chunk->previous = m_chunks;
        m_chunks = chunk;
        for (size_t i = sizeof(chunk->slots) / sizeof(Slot); i-- > 0;) {
            chunk->slots[i].next = m_free;
            m_free = &chunk->slots[i];
        }
    }

    Slot* m_free = nullptr;
    Chunk* m_chunks = nullptr;
};
