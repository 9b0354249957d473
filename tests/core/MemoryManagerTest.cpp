#include "Platform/MemoryManager.h"

#include "Linux/Linux_CommandLine.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(MemoryManager, ZeroSizeAndNull) {
    EXPECT_EQ(MemoryManager::Alloc(0, __FILE__, __LINE__, true), nullptr);
    MemoryManager::Free(nullptr); // must not crash
    EXPECT_FALSE(MemoryManager::IsTracked(nullptr));
    EXPECT_EQ(MemoryManager::ReAlloc(nullptr, 0, __FILE__, __LINE__), nullptr);
}

TEST(MemoryManager, TotalFollowsAllocAndFree) {
    int32_t before = MemoryManager::TotalInUse();
    void* a = MemoryManager::Alloc(100, __FILE__, __LINE__, false);
    void* b = MemoryManager::Alloc(28, __FILE__, __LINE__, true);
    EXPECT_EQ(MemoryManager::TotalInUse(), before + 128);
    EXPECT_TRUE(MemoryManager::IsTracked(a));
    EXPECT_EQ(static_cast<unsigned char*>(b)[27], 0);
    MemoryManager::Free(a);
    MemoryManager::Free(b);
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

TEST(MemoryManager, ReAllocNeverShrinksAndGrowsWithZeroFill) {
    int32_t before = MemoryManager::TotalInUse();
    auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(10, __FILE__, __LINE__, false));
    for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 0, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 10, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 4, __FILE__, __LINE__), p);
    EXPECT_EQ(p[9], 10);

    auto* grown = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, 20, __FILE__, __LINE__));
    EXPECT_EQ(MemoryManager::TotalInUse(), before + 20);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(grown[i], i + 1);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(grown[i], 0);
    MemoryManager::Free(grown);
    EXPECT_EQ(MemoryManager::TotalInUse(), before);

    void* slot = nullptr;
    MemoryManager::SetLength(&slot, 8, __FILE__, __LINE__);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(slot)[7], 0); // a new block is zero-filled
    MemoryManager::Free(slot);
}

// A block that grows past 4 MiB moves into a mapping of its own, and grows on from there by
// moving the mapping: at each step the bytes written so far come back, the rest is zero, the
// total follows, the block stays tracked (and its interior pointers work) and frees.
TEST(MemoryManager, LargeBlocksGrowWithTheirBytesAndZeroFill) {
    const int32_t before = MemoryManager::TotalInUse();
    const size_t MiB = size_t{1} << 20;
    size_t size = 3 * MiB;
    auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
    std::memset(p, 0, size);
    // Each step: the size to grow to, written with a pattern of its own past the old end.
    for (const size_t next : {5 * MiB, 5 * MiB + 1, 11 * MiB, 40 * MiB + 7}) {
        SCOPED_TRACE(next);
        for (size_t i = 0; i < size; i += 4093)
            p[i] = static_cast<unsigned char>(i / 4093 + 1);
        p[size - 1] = 0xAB;
        auto* grown = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, next, __FILE__, __LINE__));
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(MemoryManager::IsTracked(grown));
        EXPECT_EQ(MemoryManager::TotalInUse(), before + static_cast<int32_t>(next));
        for (size_t i = 0; i < size; i += 4093)
            ASSERT_EQ(grown[i], static_cast<unsigned char>(i / 4093 + 1)) << i;
        EXPECT_EQ(grown[size - 1], 0xAB);
        for (size_t i = size; i < next; i += 511)
            ASSERT_EQ(grown[i], 0) << i;
        EXPECT_EQ(grown[next - 1], 0);
        EXPECT_EQ(MemoryManager::ReAlloc(grown, next - 1, __FILE__, __LINE__), grown);
        p = grown;
        size = next;
    }
    char* inner = reinterpret_cast<char*>(p) + 64;
    MemoryManager::MarkInterior(inner, 64);
    EXPECT_TRUE(MemoryManager::IsTracked(inner));
    MemoryManager::Free(inner); // does nothing
    EXPECT_EQ(MemoryManager::TotalInUse(), before + static_cast<int32_t>(size));
    MemoryManager::Free(p);
    EXPECT_FALSE(MemoryManager::IsTracked(p));
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

// Growth step by step through the heap's small and large blocks, across the 128 KiB edge into
// a mapping of its own (its first size exactly, steps inside the mapping's last page, steps
// that move the mapping) and past 4 MiB (once the edge of huge-page advice), with a neighbour allocated
// between steps (so that some steps extend the block where it lies and others move it): each
// step gives what a new cleared block with the old bytes copied in gives (checked against a
// plain copy kept beside it), the total follows, the old block's interior pointers are
// forgotten, a moved block's old place is not tracked, and a smaller size changes nothing.
TEST(MemoryManager, GrowthKeepsTheBytesAndClearsOnlyTheNewPart) {
    const int32_t before = MemoryManager::TotalInUse();
    const size_t KiB = 1024;
    const size_t MiB = KiB * KiB;
    struct Step {
        size_t size;
        bool neighbour; // allocate a small block right after this step
    } steps[] = {{1, false},          {17, true},          {100, false},
                 {4 * KiB, true},     {128 * KiB - 1, false}, {128 * KiB, true},
                 {128 * KiB + 3, false}, {128 * KiB + 40, false}, {140 * KiB + 5, true},
                 {1 * MiB, false},
                 {4 * MiB - 17, true},   {4 * MiB - 16, false}, {9 * MiB + 1, true},
                 {20 * MiB, false}};
    std::vector<unsigned char> model;
    std::vector<void*> neighbours;
    unsigned char* p = nullptr;
    unsigned seed = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.size);
        char* inner = nullptr;
        if (model.size() > 80) {
            inner = reinterpret_cast<char*>(p) + 64;
            MemoryManager::MarkInterior(inner, 64); // writes its marker in the 4 bytes before
            std::memcpy(model.data() + 60, p + 60, 4);
            ASSERT_TRUE(MemoryManager::IsTracked(inner));
        }
        unsigned char* old = p;
        p = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, step.size, __FILE__, __LINE__));
        ASSERT_NE(p, nullptr);
        model.resize(step.size, 0);
        EXPECT_TRUE(MemoryManager::IsTracked(p));
        EXPECT_EQ(MemoryManager::BlockSize(p), step.size);
        if (old != nullptr && old != p) {
            EXPECT_FALSE(MemoryManager::IsTracked(old));
        }
        if (inner != nullptr) {
            EXPECT_FALSE(MemoryManager::IsTracked(inner));
        }
        ASSERT_EQ(std::memcmp(p, model.data(), step.size), 0);
        int32_t expected = before + static_cast<int32_t>(step.size);
        for (void* n : neighbours) expected += static_cast<int32_t>(MemoryManager::BlockSize(n));
        EXPECT_EQ(MemoryManager::TotalInUse(), expected);
        // Scattered bytes over the whole block, the last one included.
        for (size_t i = 0; i < step.size; i += 1 + (seed % 997)) {
            seed = seed * 1103515245u + 12345u;
            model[i] = p[i] = static_cast<unsigned char>(seed >> 16 | 1);
        }
        model[step.size - 1] = p[step.size - 1] = 0xAB;
        EXPECT_EQ(MemoryManager::ReAlloc(p, step.size / 2 + 1, __FILE__, __LINE__), p);
        EXPECT_EQ(MemoryManager::BlockSize(p), step.size);
        EXPECT_EQ(MemoryManager::TotalInUse(), expected);
        if (step.neighbour)
            neighbours.push_back(MemoryManager::Alloc(48, __FILE__, __LINE__, false));
    }
    MemoryManager::Free(p);
    for (void* n : neighbours) MemoryManager::Free(n);
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

// Memory asked to be made resident ahead keeps its bytes, whether they were written
// before the request, are written while the helper may be at work, or were never written
// (fresh pages read zero); ranges holding no whole page, and null, are ignored.
TEST(MemoryManager, PrepareAheadLeavesTheBytesAsTheyAre) {
    constexpr size_t kBytes = size_t{6} << 20;
    auto* written = static_cast<unsigned char*>(::operator new(kBytes));
    for (size_t k = 0; k < kBytes; ++k)
        written[k] = static_cast<unsigned char>(k * 7 + 1);
    auto* fresh = static_cast<unsigned char*>(
        mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(fresh, MAP_FAILED);
    MemoryManager::PrepareAhead(nullptr, kBytes);
    MemoryManager::PrepareAhead(written + 1, 100);
    MemoryManager::PrepareAhead(written, kBytes);
    MemoryManager::PrepareAhead(fresh, kBytes);
    // Written while the requests may be under way: the second half of the fresh mapping.
    for (size_t k = kBytes / 2; k < kBytes; ++k)
        fresh[k] = static_cast<unsigned char>(k * 3 + 2);
    MemoryManager::PrepareAhead(fresh + kBytes / 2, kBytes / 2);
    for (size_t k = 0; k < kBytes; ++k) {
        ASSERT_EQ(written[k], static_cast<unsigned char>(k * 7 + 1)) << k;
        ASSERT_EQ(fresh[k], k < kBytes / 2 ? 0 : static_cast<unsigned char>(k * 3 + 2)) << k;
    }
    ::operator delete(written);
    munmap(fresh, kBytes);
}

// A process forked after the helper started ends by exit as any other: nothing of the helper
// is torn down at the exit (the child has no helper thread to wait for).
TEST(MemoryManager, AChildForkedAfterTheHelperStartedEnds) {
    constexpr size_t kBytes = size_t{1} << 20;
    auto* block = static_cast<unsigned char*>(::operator new(kBytes));
    MemoryManager::PrepareAhead(block, kBytes);
    usleep(50 * 1000); // the helper done with the request, waiting for the next
    const pid_t child = fork();
    if (child == 0) {
        MemoryManager::PrepareAhead(block, kBytes);
        std::exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    for (int k = 0; k < 1000 && !ended; ++k) {
        if (waitpid(child, &status, WNOHANG) == child)
            ended = true;
        else
            usleep(10 * 1000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the child still ran 10 s after its exit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::operator delete(block);
}

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
// Objects whose only pointers lie in a tracked block grown into a mapping of its own (the
// handle tables of 10^6 containers, a big map's storage).
__attribute__((noinline)) void HoldIn(void** slots, size_t count) {
    for (size_t k = 0; k < count; ++k)
        slots[k * 10] = new int(static_cast<int>(k));
}
#endif

// The sanitizer build's leak checker looks inside the mappings of grown tracked blocks: what
// only they hold is not a leak, and the checker stops looking once a block is freed.
TEST(MemoryManager, WhatAMappedBlockHoldsIsNoLeak) {
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
    constexpr size_t kHeld = 2000;
    auto** slots = static_cast<void**>(MemoryManager::Alloc(64, __FILE__, __LINE__, true));
    // Grown past the size that takes a mapping, then grown again (the mapping moves).
    slots = static_cast<void**>(
        MemoryManager::ReAlloc(slots, sizeof(void*) * kHeld * 10, __FILE__, __LINE__));
    HoldIn(slots, kHeld);
    slots = static_cast<void**>(
        MemoryManager::ReAlloc(slots, sizeof(void*) * kHeld * 40, __FILE__, __LINE__));
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    for (size_t k = 0; k < kHeld; ++k)
        delete static_cast<int*>(slots[k * 10]);
    MemoryManager::Free(slots);
#else
    GTEST_SKIP() << "the leak checker runs in the sanitizer build";
#endif
}

TEST(MemoryManager, InteriorPointers) {
    auto* outer = static_cast<char*>(MemoryManager::Alloc(16384, __FILE__, __LINE__, true));
    int32_t total = MemoryManager::TotalInUse();

    char* inner = outer + 32;
    MemoryManager::MarkInterior(inner, 32);
    EXPECT_TRUE(MemoryManager::IsTracked(inner));
    MemoryManager::Free(inner); // does nothing
    EXPECT_EQ(MemoryManager::TotalInUse(), total);
    EXPECT_EQ(MemoryManager::ReAlloc(inner, 100000, __FILE__, __LINE__), inner);

    char* far = outer + 8192 + 16;
    MemoryManager::MarkInterior(far, 8192 + 16); // distance too large to be recognised
    EXPECT_FALSE(MemoryManager::IsTracked(far));

    MemoryManager::Free(outer);
}

TEST(MemoryManager, ManyBlocksStayKnownWhileOthersAreFreedInAnyOrder) {
    // Enough blocks that the register of live blocks grows several times, freed in a random
    // order: a block freed must be forgotten and every other one still known (a register
    // that loses an entry when another leaves would refuse a resize of a live block).
    std::mt19937 random(3);
    std::vector<void*> live;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 6000; ++i)
            live.push_back(MemoryManager::Alloc(8 + random() % 64, __FILE__, __LINE__, false));
        std::shuffle(live.begin(), live.end(), random);
        std::vector<void*> freed(live.end() - 4000, live.end());
        live.resize(live.size() - 4000);
        for (void* p : freed)
            MemoryManager::Free(p);
        for (void* p : live)
            ASSERT_TRUE(MemoryManager::IsTracked(p)) << round;
        for (void* p : freed)
            ASSERT_FALSE(MemoryManager::IsTracked(p)) << round;
    }
    for (void* p : live)
        MemoryManager::Free(p);
}

TEST(MemoryManager, ForeignPointersGoToTheHeap) {
    auto* raw = static_cast<char*>(std::calloc(64, 1));
    EXPECT_FALSE(MemoryManager::IsTracked(raw));
    int32_t total = MemoryManager::TotalInUse();
    MemoryManager::Free(raw);
    EXPECT_EQ(MemoryManager::TotalInUse(), total);
}

TEST(MemoryManager, ReAllocOfAForeignPointerStopsTheProgram) {
    ChildResult child = RunInChild([] {
        auto* raw = static_cast<char*>(std::calloc(64, 1));
        MemoryManager::ReAlloc(raw, 128, __FILE__, __LINE__);
        std::printf("survived\n");
    });
    EXPECT_NE(child.exitCode, 0);
    EXPECT_EQ(child.output.find("survived"), std::string::npos);
}

TEST(MemoryManager, PrintTotalFormat) {
    ChildResult child = RunInChild([] {
        // Above what the runner's globals hold from the start.
        int32_t current = MemoryManager::TotalInUse();
        void* block = MemoryManager::Alloc(70000 - current, __FILE__, __LINE__, false);
        MemoryManager_PrintTotal();
        MemoryManager::Free(block);
    });
    EXPECT_EQ(child.output, "Total memory used = 70000(0x00011170) bytes\n");
}

TEST(MemoryManager, OutOfMemoryEndsTheProgram) {
    ChildResult child = RunInChild([] {
        Runner_Options.headless = true;
        MemoryManager_OutOfMemory(123456789012LL);
    });
    EXPECT_EQ(child.exitCode, 255); // exit code -1
    EXPECT_EQ(child.output, "Out of Memory allocating 123456789012 bytes\n");
}

TEST(MemoryManager, HeapExhaustionReachesTheHandler) {
    ChildResult child = RunInChild([] {
        Runner_Options.headless = true;
        MemoryManager::Alloc(size_t(1) << 62, __FILE__, __LINE__, false);
    });
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_NE(child.output.find("Out of Memory allocating"), std::string::npos);
}

} // namespace
