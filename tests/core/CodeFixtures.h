// Small game-data fixtures for the code, script and variable tests: a byte block laid out
// like the game data (texts as u32 length, bytes and a NUL; offsets from the block start)
// and a fake compiled code table.
#pragma once

#include "Runner/Runner_GameData.h"

#include "Code/Code_Main.h"
#include "Script/Script_Main.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A growing game-data block. Offsets stay valid; pointers only once building is done.
class GameDataBlock {
  public:
    GameDataBlock() { bytes_ = {'F', 'O', 'R', 'M', 0, 0, 0, 0}; }

    // Appends a text; returns the offset of its first byte.
    uint32_t Text(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        uint32_t offset = Size();
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
        return offset;
    }
    uint32_t U32(uint32_t v) {
        uint32_t offset = Size();
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes_.insert(bytes_.end(), b, b + 4);
        return offset;
    }
    uint32_t U16(uint16_t v) {
        uint32_t offset = Size();
        uint8_t b[2];
        std::memcpy(b, &v, 2);
        bytes_.insert(bytes_.end(), b, b + 2);
        return offset;
    }
    uint32_t Bytes(const std::vector<uint8_t>& v) {
        uint32_t offset = Size();
        bytes_.insert(bytes_.end(), v.begin(), v.end());
        return offset;
    }
    void PatchU32(uint32_t offset, uint32_t v) { std::memcpy(&bytes_[offset], &v, 4); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
    // The block's bytes; also makes the block the game data that checked reads measure
    // offsets against, as the loader does for a real container.
    uint8_t* Data() {
        GameData_Base = bytes_.data();
        GameData_Size = Size();
        return bytes_.data();
    }

  private:
    std::vector<uint8_t> bytes_;
};

// A script chunk {u32 n, n offsets} over `block` for (name, code index) pairs; an empty name
// leaves its slot empty.
inline std::vector<uint8_t>
MakeScriptChunk(GameDataBlock& block,
                const std::vector<std::pair<std::string, uint32_t>>& scripts) {
    std::vector<uint32_t> offsets;
    for (const auto& [name, code] : scripts) {
        if (name.empty()) {
            offsets.push_back(0);
            continue;
        }
        uint32_t nameOffset = block.Text(name);
        uint32_t entry = block.U32(nameOffset);
        block.U32(code);
        offsets.push_back(entry);
    }
    std::vector<uint8_t> chunk(4 + 4 * offsets.size());
    uint32_t n = static_cast<uint32_t>(offsets.size());
    std::memcpy(chunk.data(), &n, 4);
    std::memcpy(chunk.data() + 4, offsets.data(), 4 * offsets.size());
    return chunk;
}

// Compiled mode over a code table.
inline void UseCompiledTable(const CompiledCodeEntry* table, int32_t count) {
    CodeSources sources;
    sources.compiledTable = table;
    sources.compiledCount = count;
    Code_SetSources(sources);
}

// Loads scripts in compiled mode and binds them; `block` must outlive the scripts.
inline void LoadCompiledScripts(GameDataBlock& block, const CompiledCodeEntry* table, int32_t count,
                                const std::vector<std::pair<std::string, uint32_t>>& scripts) {
    UseCompiledTable(table, count);
    std::vector<uint8_t> chunk = MakeScriptChunk(block, scripts);
    Script_Load(chunk.data(), static_cast<uint32_t>(chunk.size()), block.Data());
    Script_Prepare();
}
