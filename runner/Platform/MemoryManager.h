// The tracked allocator of all runner code.
//
// Every block carries a 16-byte header {size, 0xDEADC0DE, 0xBAADB00B, 0} in front of
// the caller's area, so the allocator can refuse a resize of a damaged block and keep a
// running total of the bytes in use. The live blocks are also registered, so that a foreign
// pointer is told apart without reading the bytes in front of it.
// Callers pass their source file and line; they are accepted and not stored.
// Running out of memory ends the program ("Out of Memory!"): no caller tests for null.
#pragma once

#include <cstddef>
#include <cstdint>

namespace MemoryManager {

// The most memory one script request may ask for at once (a string, a grid): larger
// requests are run-time errors of the built-in that makes them, not an out-of-memory end.
constexpr size_t kMaxScriptRequest = size_t{1} << 30;

// A tracked block's 16-byte header, just before its user area: the size (32 bits), these
// two guard words, and a spare word.
constexpr uint32_t kHeaderGuard1 = 0xDEADC0DEu;
constexpr uint32_t kHeaderGuard2 = 0xBAADB00Bu;
constexpr size_t kHeaderBytes = 16;

// Returns a new block of `size` bytes (zero-filled when `clear`), or null for size 0.
void* Alloc(size_t size, const char* file, int line, bool clear);
// Frees a tracked block; null does nothing; an interior pointer does nothing;
// any other pointer goes to the system heap's free.
void Free(void* p);
// True for a tracked block or an interior pointer of one.
bool IsTracked(const void* p);
// Grows a block (never shrinks). Null gives a new zero-filled block; a larger size gives a
// zero-filled block holding the old bytes at its start (the old one extended where it lies,
// or a new one: pointers into the old block are stale either way). A foreign pointer aborts.
void* ReAlloc(void* p, size_t size, const char* file, int line);
// Bytes in the user area of a tracked block (its capacity); 0 for null or a pointer that is
// not a tracked block's start.
size_t BlockSize(const void* p);
// BlockSize of a block that the caller knows to be the start of a live tracked block (one
// that Alloc or ReAlloc gave and that is not freed yet), read from its header without the
// look-up that guards against other pointers; 0 for null or a header without its guards.
// In line: an array's element stores read it for each element that lengthens a row.
inline size_t OwnBlockSize(const void* p) {
    if (p == nullptr) return 0;
    uint32_t header[3]; // size, guard, guard
    __builtin_memcpy(header, static_cast<const char*>(p) - kHeaderBytes, sizeof(header));
    if (header[1] != kHeaderGuard1 || header[2] != kHeaderGuard2) return 0;
    return header[0];
}
// ReAlloc of *slot, storing the result back into *slot; returns it too.
void* SetLength(void** slot, size_t size, const char* file, int line);

// Asks the system to back a large block (4 MiB or more) with huge pages where it can: a
// block that big is filled page by page, and each small page costs a fault. Smaller blocks
// and systems without the feature are left alone; the contents never change.
void AdviseLarge(void* p, size_t size);
// Has a helper thread make the whole pages inside [p, p + size) resident and writable ahead
// of their first use (the system clears a fresh page at its first touch; in a block filled
// record by record that clearing is most of what a record costs). The caller goes on at
// once and may use the memory meanwhile: the contents never change, and a page the helper
// has not reached yet is simply faulted in by its first user as before. A newer request
// replaces one not yet started. Nothing is done where the system lacks the feature.
void PrepareAhead(void* p, size_t size);
// Grows `mapping`, an anonymous mapping of `mappedBytes`, to `bytes` (both rounded up to
// whole pages), moving it where it must; with no mapping (null, 0) makes a new one. Its new
// pages are made resident in one call (an owner that reads each item before writing it
// would fault on every page twice), in small pages.
// Running out of memory ends the run as Alloc's failure does.
void* GrowMapping(void* mapping, size_t mappedBytes, size_t bytes);
// Unmaps a mapping that GrowMapping made (`mappedBytes` as last grown to).
void ReleaseMapping(void* mapping, size_t mappedBytes);

// Bytes in live tracked blocks (headers not counted), as the 32-bit running total.
int32_t TotalInUse();
// Adds `bytes` to that total (negative: takes them off), for memory that its owner keeps
// outside the tracked blocks between uses and counts as in use only while it is in use.
void CountInUse(int32_t bytes);

// Writes the interior-pointer marker in front of `inner`, which lies `distance` bytes
// (below 8192) past the start of a tracked block's user area.
void MarkInterior(void* inner, uint32_t distance);

} // namespace MemoryManager

// Prints "Total memory used = %d(0x%08lx) bytes\n" on the main console.
void MemoryManager_PrintTotal();

// The out-of-memory handler: shows "Out of Memory!" (unless headless), prints
// "Out of Memory allocating %lld bytes\n" on standard output and exits with code -1.
[[noreturn]] void MemoryManager_OutOfMemory(long long size);

// Called by the display layer to let the out-of-memory handler show a message box.
// `show` returns nothing and must not allocate through the tracked allocator.
using FatalMessageBoxFn = void (*)(const char* text, const char* caption);
void MemoryManager_SetMessageBox(FatalMessageBoxFn show);

// Tagged forwarders of the code and interpreter modules.
void* Code_Alloc(size_t size);
void* Code_ReAlloc(void* p, size_t size);
void Code_Free(void* p);
void VM_Free(void* p);
