#include "Platform/MemoryManager.h"

#include "Code/Code_Console.h"
#include "Linux/Linux_CommandLine.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <new>
#include <unordered_map>

#include <sys/mman.h>
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define QF_LEAK_CHECKER 1
#else
#define QF_LEAK_CHECKER 0
#endif
#include <unistd.h>

namespace {

constexpr uint32_t kGuard1 = MemoryManager::kHeaderGuard1;
constexpr uint32_t kGuard2 = MemoryManager::kHeaderGuard2;
constexpr uint32_t kInteriorFlag = 0x80000000u;
constexpr uint32_t kInteriorMaxDistance = 8192;

struct BlockHeader {
    uint32_t size;
    uint32_t guard1;
    uint32_t guard2;
    uint32_t reserved;
};
static_assert(sizeof(BlockHeader) == MemoryManager::kHeaderBytes);
// OwnBlockSize (in the header) reads this layout and these guards.
static_assert(offsetof(BlockHeader, size) == 0 && offsetof(BlockHeader, guard1) == 4 &&
              offsetof(BlockHeader, guard2) == 8);

int32_t g_totalInUse = 0;
FatalMessageBoxFn g_messageBox = nullptr;

BlockHeader* HeaderOf(const void* p) {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) -
                                          sizeof(BlockHeader));
}

// The set of live blocks' starts: one bit for each 8 bytes of the address space that holds
// blocks (a block's start is the address just past a 16-byte header of memory from the system
// heap or a mapping, so it is 8-byte aligned), kept in bitmaps of 2 MiB of addresses each,
// found through a two-level table (the address's top bits, then the next ones). A pointer
// not 8-byte aligned, or outside the 48-bit address space, is no block's start. The blocks
// lie packed in the heap, so the bitmaps cost about one byte for each 64 bytes of the span
// they cover where a table of addresses took 11 to 21 bytes a block (every string's text is
// a tracked block, so this is part of what each string costs), and an insertion never moves
// what is there. The bitmaps are kept once made: the heap's span changes little.
class AddressSet {
  public:
    size_t count(const void* p) const {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if ((a & (kGrain - 1)) != 0 || (a >> kAddressBits) != 0 || m_top == nullptr) return 0;
        const uint64_t* leaf = LeafOf(a);
        if (leaf == nullptr) return 0;
        const size_t bit = (a & (kLeafSpan - 1)) / kGrain;
        return (leaf[bit / 64] >> (bit % 64)) & 1;
    }
    void insert(const void* p) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if ((a & (kGrain - 1)) != 0 || (a >> kAddressBits) != 0) std::abort(); // never a block
        uint64_t* leaf = MakeLeaf(a);
        const size_t bit = (a & (kLeafSpan - 1)) / kGrain;
        leaf[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    void erase(const void* p) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if ((a & (kGrain - 1)) != 0 || (a >> kAddressBits) != 0 || m_top == nullptr) return;
        uint64_t* leaf = LeafOf(a);
        if (leaf == nullptr) return;
        const size_t bit = (a & (kLeafSpan - 1)) / kGrain;
        leaf[bit / 64] &= ~(uint64_t{1} << (bit % 64));
    }

  private:
    static constexpr uintptr_t kGrain = 8;
    static constexpr int kAddressBits = 48;
    static constexpr int kLeafBits = 21;                          // 2 MiB of addresses a bitmap
    static constexpr uintptr_t kLeafSpan = uintptr_t{1} << kLeafBits;
    static constexpr size_t kLeafWords = kLeafSpan / kGrain / 64; // 4,096 words, 32 KiB
    static constexpr int kMiddleBits = 12;                        // 8 GiB of addresses a middle table
    static constexpr size_t kTopCount = size_t{1} << (kAddressBits - kLeafBits - kMiddleBits);

    using Middle = uint64_t* [size_t{1} << kMiddleBits];

    uint64_t* LeafOf(uintptr_t a) const {
        const Middle* middle = m_top[a >> (kLeafBits + kMiddleBits)];
        if (middle == nullptr) return nullptr;
        return (*middle)[(a >> kLeafBits) & ((size_t{1} << kMiddleBits) - 1)];
    }
    uint64_t* MakeLeaf(uintptr_t a) {
        if (m_top == nullptr) m_top = static_cast<Middle**>(Zeroed(kTopCount * sizeof(Middle*)));
        Middle*& middle = m_top[a >> (kLeafBits + kMiddleBits)];
        if (middle == nullptr) middle = static_cast<Middle*>(Zeroed(sizeof(Middle)));
        uint64_t*& leaf = (*middle)[(a >> kLeafBits) & ((size_t{1} << kMiddleBits) - 1)];
        if (leaf == nullptr) leaf = static_cast<uint64_t*>(Zeroed(kLeafWords * sizeof(uint64_t)));
        return leaf;
    }
    // Zeroed memory straight from the system, never given back.
    static void* Zeroed(size_t bytes) {
        void* p = std::calloc(1, bytes);
        if (p == nullptr) MemoryManager_OutOfMemory(static_cast<long long>(bytes));
        return p;
    }

    Middle** m_top = nullptr; // kTopCount middle tables, made at the first insertion
};

// The registry's lock: it is held for one set insertion, look-up or erasure at a time, on
// every tracked allocation and release, so taking it free is one atomic exchange and
// releasing it one store; a thread that finds it held yields until it comes free.
class RegistryLock {
  public:
    void lock() {
        while (m_held.exchange(true, std::memory_order_acquire))
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> m_held{false};
};

// The live tracked blocks (by the start of their user area) and the interior pointers
// marked in them (each with its block). A pointer is looked up here before any byte in
// front of it is read, so a foreign pointer is never read outside its own memory. Made once
// and never destroyed: blocks may be freed by destructors that run at exit.
struct Registry {
    RegistryLock guard;
    AddressSet blocks;
    std::unordered_map<const void*, const void*> interiors;
};
Registry& Blocks() {
    static Registry* registry = new Registry;
    return *registry;
}

bool IsLiveBlock(const void* p) {
    Registry& r = Blocks();
    std::lock_guard<RegistryLock> lock(r.guard);
    return r.blocks.count(p) != 0;
}

// A live block whose header still carries both guard words.
bool HasGuards(const void* p) {
    if (!IsLiveBlock(p)) return false;
    uint32_t words[2];
    std::memcpy(words, static_cast<const char*>(p) - 12, sizeof(words));
    return words[0] == kGuard1 && words[1] == kGuard2;
}

// An interior pointer was marked in a block that is still live, and carries in the word
// just before it the top bit and the distance back to the start of that block's user area.
bool IsInterior(const void* p) {
    const void* outer = nullptr;
    {
        Registry& r = Blocks();
        std::lock_guard<RegistryLock> lock(r.guard);
        auto found = r.interiors.find(p);
        if (found == r.interiors.end() || r.blocks.count(found->second) == 0) return false;
        outer = found->second;
    }
    uint32_t marker;
    std::memcpy(&marker, static_cast<const char*>(p) - 4, sizeof(marker));
    if ((marker & kInteriorFlag) == 0) return false;
    uint32_t distance = marker & ~kInteriorFlag;
    if (distance >= kInteriorMaxDistance || distance < 4) return false;
    return static_cast<const char*>(p) - distance == outer && HasGuards(outer);
}

void Register(const void* user) {
#if QF_LEAK_CHECKER
    // The leak checker takes a live tracked block as reached and looks for pointers in it,
    // as it did while the registry kept every block's address in a table: the bitmap holds
    // none. (A block in a mapping of its own is no heap object; the call passes it over.)
    __lsan_ignore_object(HeaderOf(user));
#endif
    Registry& r = Blocks();
    std::lock_guard<RegistryLock> lock(r.guard);
    r.blocks.insert(user);
}

// Forgets a block and the interior pointers marked in it (the registry's lock held).
void UnregisterLocked(Registry& r, const void* user) {
    r.blocks.erase(user);
    for (auto it = r.interiors.begin(); it != r.interiors.end();) {
        if (it->second == user) it = r.interiors.erase(it);
        else ++it;
    }
}

void Unregister(const void* user) {
    Registry& r = Blocks();
    std::lock_guard<RegistryLock> lock(r.guard);
    UnregisterLocked(r, user);
}

// HasGuards and, when it holds, Unregister, under one hold of the lock: what a free does
// with a tracked block.
bool UnregisterGuarded(const void* p) {
    Registry& r = Blocks();
    std::lock_guard<RegistryLock> lock(r.guard);
    if (r.blocks.count(p) == 0) return false;
    uint32_t words[2];
    std::memcpy(words, static_cast<const char*>(p) - 12, sizeof(words));
    if (words[0] != kGuard1 || words[1] != kGuard2) return false;
    UnregisterLocked(r, p);
    return true;
}

// A cleared block comes from calloc: the system's fresh pages are zero already, so a large
// block is not written over (and made resident) before its owner touches it.
void* SystemAlloc(size_t bytes, bool clear) {
    void* p = clear ? std::calloc(1, bytes) : std::malloc(bytes);
    if (p == nullptr) MemoryManager_OutOfMemory(static_cast<long long>(bytes));
    MemoryManager::AdviseLarge(p, bytes);
    return p;
}

// A tracked block that grows to kMappedBytes or more gets a mapping of its own (marked in the
// header's spare word) and grows further by moving that mapping: nothing is copied, and the
// pages past the old end are the system's fresh zero pages, made resident only when the owner
// touches them (nothing clears them first). (Its bytes past the block's size were never
// written: they stay zero.)
constexpr size_t kMappedBytes = size_t{128} << 10;
constexpr uint32_t kMappedBlock = 1;

size_t PageRounded(size_t bytes) {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Plain operator new failing calls the same handler as the tracked allocator.
void NewHandler() { MemoryManager_OutOfMemory(0); }

struct Installer {
    Installer() { std::set_new_handler(NewHandler); }
} g_installer;

} // namespace

namespace MemoryManager {

void AdviseLarge(void* p, size_t size) {
    constexpr size_t kHugePage = size_t{2} << 20;
    if (p == nullptr || size < 2 * kHugePage) return;
    // Only whole huge pages inside the block: the advice never reaches a neighbour.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(kHugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

namespace {

// The helper thread of PrepareAhead: it waits for a range, faults its pages in without
// writing them (MADV_POPULATE_WRITE) and waits again; it ends with the process. The helper
// is never torn down: an exit neither waits for the thread nor destroys what it waits on (a
// process forked from this one has the helper's state but not its thread, and an exit there
// that joined or destroyed them would wait for ever).
class AheadHelper {
  public:
    void Request(uintptr_t start, uintptr_t end) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (unsupported_) return;
        start_ = start;
        end_ = end;
        if (!started_) {
            std::thread([this] { Run(); }).detach();
            started_ = true;
        }
        wake_.notify_one();
    }
  private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return end_ > start_; });
            const uintptr_t start = start_, end = end_;
            start_ = end_ = 0;
            lock.unlock();
#ifdef MADV_POPULATE_WRITE
            const bool done =
                madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0;
#else
            const bool done = false;
#endif
            lock.lock();
            // An old kernel refuses the advice as unknown: no further requests then.
            if (!done && errno == EINVAL) unsupported_ = true;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    uintptr_t start_ = 0, end_ = 0;
    bool started_ = false;
    bool unsupported_ = false;
};

AheadHelper* g_helper = nullptr;

AheadHelper& Helper() {
    static const bool made = [] {
        g_helper = new AheadHelper;
        // A forked child starts with a helper of its own, made anew in the same place: the
        // parent's thread is not there, and the lock it may have held at the fork would never
        // be let go.
        pthread_atfork(nullptr, nullptr, [] { new (g_helper) AheadHelper; });
        return true;
    }();
    (void)made;
    return *g_helper;
}

} // namespace

void PrepareAhead(void* p, size_t size) {
    const size_t page = PageRounded(1);
    const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(page - 1);
    if (p == nullptr || end <= start) return;
    Helper().Request(start, end);
}

// The leak checker of the sanitizer build looks for pointers in the heap, the stacks and
// the globals, not in anonymous mappings: what lives only in a grown block's mapping (the
// handle tables' containers, a big map's strings) would be reported as leaked. Each mapping
// is given to it as a region to look in while it exists.
void WatchMapping(void* mapping, size_t bytes, bool watch) {
#if QF_LEAK_CHECKER
    if (watch)
        __lsan_register_root_region(mapping, bytes);
    else
        __lsan_unregister_root_region(mapping, bytes);
#else
    (void)mapping;
    (void)bytes;
    (void)watch;
#endif
}

void* GrowMapping(void* mapping, size_t mappedBytes, size_t bytes) {
    const size_t from = mapping != nullptr ? PageRounded(mappedBytes) : 0;
    const size_t to = PageRounded(bytes);
    if (mapping != nullptr) WatchMapping(mapping, from, false);
    void* grown = mapping != nullptr
                      ? mremap(mapping, from, to, MREMAP_MAYMOVE)
                      : mmap(nullptr, to, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED) MemoryManager_OutOfMemory(static_cast<long long>(bytes));
    WatchMapping(grown, to, true);
    // Small pages, made resident in one call: huge pages here (advice on the whole mapping)
    // cost more system time, spread wider from run to run, on the 10^6-key benchmark's map
    // (bench/README.md, round 17). (A system without the call leaves the pages to fault as
    // they are touched.)
    if (to > from) madvise(static_cast<char*>(grown) + from, to - from, MADV_POPULATE_WRITE);
    return grown;
}

void ReleaseMapping(void* mapping, size_t mappedBytes) {
    if (mapping == nullptr) return;
    WatchMapping(mapping, PageRounded(mappedBytes), false);
    munmap(mapping, PageRounded(mappedBytes));
}

void* Alloc(size_t size, const char* file, int line, bool clear) {
    (void)file;
    (void)line;
    if (size == 0) return nullptr;
    auto* header = static_cast<BlockHeader*>(SystemAlloc(size + sizeof(BlockHeader), clear));
    header->size = static_cast<uint32_t>(size);
    header->guard1 = kGuard1;
    header->guard2 = kGuard2;
    header->reserved = 0;
    g_totalInUse += static_cast<int32_t>(size);
    void* user = header + 1;
    Register(user);
    return user;
}

void Free(void* p) {
    if (p == nullptr) return;
    if (UnregisterGuarded(p)) {
        BlockHeader* header = HeaderOf(p);
        g_totalInUse -= static_cast<int32_t>(header->size);
        header->guard1 = 0;
        header->guard2 = 0;
        if (header->reserved == kMappedBlock)
            ReleaseMapping(header, header->size + sizeof(BlockHeader));
        else
            std::free(header);
        return;
    }
    if (IsInterior(p)) return;
    std::free(p);
}

bool IsTracked(const void* p) {
    if (p == nullptr) return false;
    return HasGuards(p) || IsInterior(p);
}

// ReAlloc of tracked block `p` to `size` bytes (kMappedBytes or more) into a mapping of its
// own: the same outcome as a new cleared block with the old bytes copied in and the old block
// freed (its interior pointers forgotten), without the copy when it is mapped already.
static void* GrowMapped(void* p, size_t size) {
    BlockHeader* header = HeaderOf(p);
    const size_t oldBytes = header->size + sizeof(BlockHeader);
    const size_t newBytes = size + sizeof(BlockHeader);
    const bool mapped = header->reserved == kMappedBlock;
    Unregister(p);
    g_totalInUse -= static_cast<int32_t>(header->size);
    // A mapping whose last page holds the new size already (its bytes past the old size were
    // never written: they are zero) stays as it is: a block grown a little at a time makes
    // no call for each step. Otherwise the mapping grows (or is made, and the heap block is
    // copied into it after its pages are made resident, so that the copy finds them ready).
    const bool samePages = mapped && PageRounded(newBytes) == PageRounded(oldBytes);
    void* mapping = samePages ? header
                              : MemoryManager::GrowMapping(mapped ? header : nullptr,
                                                           mapped ? oldBytes : 0, newBytes);
    if (!mapped) {
        std::memcpy(mapping, header, oldBytes);
        header->guard1 = 0;
        header->guard2 = 0;
        std::free(header);
    }
    auto* grown = static_cast<BlockHeader*>(mapping);
    grown->size = static_cast<uint32_t>(size);
    grown->guard1 = kGuard1;
    grown->guard2 = kGuard2;
    grown->reserved = kMappedBlock;
    g_totalInUse += static_cast<int32_t>(size);
    void* user = grown + 1;
    Register(user);
    return user;
}

// ReAlloc of tracked block `p` (not mapped) to a larger `size` through the system's realloc:
// the same outcome as a new cleared block with the old bytes copied in and the old block freed
// (its interior pointers forgotten), but the block is extended where it lies when the heap has
// room behind it (or moved by the system without a copy for its own large chunks), and only
// the new part is cleared.
static void* GrowInPlace(void* p, size_t size) {
    BlockHeader* header = HeaderOf(p);
    const size_t oldSize = header->size;
    Unregister(p);
    header->guard1 = 0; // a moved block's old place must not look like a live block
    header->guard2 = 0;
    auto* grown = static_cast<BlockHeader*>(std::realloc(header, size + sizeof(BlockHeader)));
    if (grown == nullptr) MemoryManager_OutOfMemory(static_cast<long long>(size));
    grown->guard1 = kGuard1;
    grown->guard2 = kGuard2;
    void* user = grown + 1;
    std::memset(static_cast<char*>(user) + oldSize, 0, size - oldSize);
    MemoryManager::AdviseLarge(grown, size + sizeof(BlockHeader));
    grown->size = static_cast<uint32_t>(size);
    g_totalInUse += static_cast<int32_t>(size - oldSize);
    Register(user);
    return user;
}

void* ReAlloc(void* p, size_t size, const char* file, int line) {
    if (p == nullptr) return size == 0 ? nullptr : Alloc(size, file, line, true);
    if (HasGuards(p)) {
        BlockHeader* header = HeaderOf(p);
        if (header->size >= size) return p;
        if (size >= kMappedBytes && size + sizeof(BlockHeader) <= UINT32_MAX)
            return GrowMapped(p, size);
        return GrowInPlace(p, size);
    }
    if (IsInterior(p)) return p;
    // A damaged or foreign block: a programming error, stop at once.
    std::abort();
}

size_t BlockSize(const void* p) {
    if (p == nullptr || !HasGuards(p)) return 0;
    return HeaderOf(p)->size;
}

void* SetLength(void** slot, size_t size, const char* file, int line) {
    *slot = ReAlloc(*slot, size, file, line);
    return *slot;
}

int32_t TotalInUse() { return g_totalInUse; }

void CountInUse(int32_t bytes) {
    g_totalInUse += bytes;
}

void MarkInterior(void* inner, uint32_t distance) {
    uint32_t marker = kInteriorFlag | distance;
    std::memcpy(static_cast<char*>(inner) - 4, &marker, sizeof(marker));
    Registry& r = Blocks();
    std::lock_guard<RegistryLock> lock(r.guard);
    r.interiors[inner] = static_cast<char*>(inner) - distance;
}

} // namespace MemoryManager

void MemoryManager_PrintTotal() {
    int32_t total = MemoryManager::TotalInUse();
    Console_Main->Output("Total memory used = %d(0x%08lx) bytes\n", total,
                         static_cast<unsigned long>(static_cast<uint32_t>(total)));
}

void MemoryManager_SetMessageBox(FatalMessageBoxFn show) { g_messageBox = show; }

void MemoryManager_OutOfMemory(long long size) {
    if (!Runner_Options.headless && g_messageBox != nullptr)
        g_messageBox("Out of Memory!", "Fatal Memory Error");
    std::printf("Out of Memory allocating %lld bytes\n", size);
    std::fflush(stdout);
    std::_Exit(-1);
}

void* Code_Alloc(size_t size) { return MemoryManager::Alloc(size, "Code_Main", 0, false); }
void* Code_ReAlloc(void* p, size_t size) {
    return MemoryManager::ReAlloc(p, size, "Code_Main", 0);
}
void Code_Free(void* p) { MemoryManager::Free(p); }
void VM_Free(void* p) { MemoryManager::Free(p); }
