/*
 * Keeps the global table of bound library functions and unloads the libraries behind them. Several
 * entries may point at one module, so a library is found by its path text, unloaded once, and its
 * pointer cleared in every defined entry naming that path. Emptying the table goes through the
 * same routine before it deletes the entries, because the path text is still needed then.
 * Extension calls do not touch the table and are passed on under a shifted id.
 */
#include "Variable/Variable_External.h"

#include "Code/Code_Function.h"
#include "Extension/Extension_DLL.h"
#include "Extension/Extension_Package.h"
#include "Platform/MemoryManager.h"

#include <cstring>

DLLFunctionArrayRecord DLLFunctionArray;
int32_t DLL_Count = 0;

namespace {
constexpr char kArrayTag[] = "cARRAY_CLASS";
} // namespace

void DLLFunctionArray_SetLength(int32_t n) {
    DLLFunctionArrayRecord& array = DLLFunctionArray;
    if (n == array.length) return;
    if (n <= 0) {
        if (array.items != nullptr) {
            // Each library the records opened is closed once (a failed definition's too),
            // then the records go.
            DLL_FreeSpareModule();
            // Freeing one path nulls the module of its other entries too: with entries 0 and 2 on
            // the same library, pass 0 unloads it and pass 2 is skipped by the module test.
            for (int32_t i = 0; i < DLL_Count && i < array.length; ++i)
                if (array.items[i] != nullptr && array.items[i]->module != nullptr)
                    DLL_FreeByLibraryName(array.items[i]->libraryPath);
            for (int32_t i = 0; i < array.length; ++i) {
                if (array.items[i] == nullptr) continue;
                DLLFunction_Delete(array.items[i], 1);
                array.items[i] = nullptr;
            }
            MemoryManager::Free(array.items);
            array.items = nullptr;
        }
        array.length = 0;
        DLL_Count = 0;
        return;
    }
    // The allocator only grows blocks; a shorter length keeps the block and forgets the tail.
    if (n > array.length)
        array.items = static_cast<DLLFunction**>(MemoryManager::ReAlloc(
            array.items, sizeof(DLLFunction*) * static_cast<size_t>(n), kArrayTag, __LINE__));
    else
        for (int32_t i = n; i < array.length; ++i) array.items[i] = nullptr;
    array.length = n;
    // Ids at or above the new length have no slot any more: with 5 defined, a cut to 3 leaves ids
    // 0 to 2.
    if (DLL_Count > n) DLL_Count = n;
}

DLLFunction* DLLFunction_Delete(DLLFunction* entry, uint32_t flags) {
    if (entry == nullptr) return nullptr;
    MemoryManager::Free(entry->libraryPath);
    entry->libraryPath = nullptr;
    MemoryManager::Free(entry->functionName);
    entry->functionName = nullptr;
    if ((flags & 1) != 0) delete entry;
    return entry;
}

void DLL_FreeByLibraryName(const char* path) {
    if (path == nullptr) return;
    bool freed = false;
    for (int32_t i = 0; i < DLL_Count && i < DLLFunctionArray.length; ++i) {
        DLLFunction* entry = DLLFunctionArray.items[i];
        if (entry == nullptr || entry->module == nullptr || entry->libraryPath == nullptr ||
            std::strcmp(entry->libraryPath, path) != 0)
            continue;
        if (!freed) {
            DLLModule_Free(entry->module);
            freed = true;
        }
        entry->module = nullptr;
    }
}

bool Extension_CallById(int32_t id, int argc, RValue* args, RValue* result) {
    // Callable id 500003 becomes extension function 3.
    return Extension_Call(id - CALLABLE_EXTENSION_BASE, argc, args, result);
}

