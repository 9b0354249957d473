#include "Platform/MemoryManager.h"

#include "Linux/Linux_CommandLine.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
