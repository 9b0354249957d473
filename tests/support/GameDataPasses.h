// Runs the loader's header and data passes over a builder-made game in a test fixture, and
// undoes them afterwards; with byte helpers to reach into a written container.
#pragma once

#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <cstdint>
#include <cstring>
#include <vector>

class GameDataPasses {
  protected:
    // The header pass then the data pass over a copy of `bytes`; true when both succeed.
    bool Load(const std::vector<uint8_t>& bytes) {
        block = bytes;
        LoadGame_Info = &m_info;
        bool header = LoadGameHeader(block.data(), static_cast<uint32_t>(block.size()));
        bool data = GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size()));
        return header && data;
    }
    // Frees what the passes made (call before and after each test).
    void Reset() {
        LoadGame_Info = nullptr;
        GameData_Free();
        Object_FreeAll();
        Function_FreeAll();
        delete Global_Object;
        Global_Object = nullptr;
        VM_ScopeHead = nullptr;
        Variable_GlobalCount = 0;
        Variable_InstanceCount = 0;
    }

    // Where chunk `tag`'s entry table holds the offset of entry `i`.
    static size_t TableSlot(const std::vector<uint8_t>& bytes, const char* tag, size_t i) {
        size_t at = 8;
        while (std::memcmp(bytes.data() + at, tag, 4) != 0)
            at += 8 + U32(bytes, at + 4);
        return at + 12 + 4 * i;
    }
    // The offset in `bytes` of entry `i` of chunk `tag`.
    static size_t Entry(const std::vector<uint8_t>& bytes, const char* tag, size_t i) {
        return U32(bytes, TableSlot(bytes, tag, i));
    }
    static uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    static void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
        std::memcpy(bytes.data() + at, &v, 4);
    }

    std::vector<uint8_t> block;
    CompiledGameInfo m_info{}; // the descriptor handed to the passes
};
