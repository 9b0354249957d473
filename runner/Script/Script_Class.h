// One game script as loaded from the game data's script chunk.
#pragma once

#include <cstdint>

class CCode;
struct CompiledCodeEntry;

class CScript {
  public:
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Reads a script entry {u32 name offset, u32 code index} of the game data at `gameData`.
    // When the game data carries neither byte code nor compiled code, the second word is the
    // offset of the script's source text instead, and a copy of that text is kept.
    bool Load(const uint8_t* entry, const uint8_t* gameData);
    // Binds the script's code: the code table's entry of its code index (compiled mode), else
    // a code block. On failure fills `error` (at most `errorSize` bytes) and returns false.
    bool Prepare(char* error, int errorSize);
    // The script's source text for script_get_text: made once and kept; "" without one.
    const char* GetText();

    char* storedText = nullptr;                  // source text kept by Load, or null
    CCode* code = nullptr;                       // byte-code mode only
    const CompiledCodeEntry* compiled = nullptr; // compiled mode only
    int32_t codeIndex = -1;
    const char* name = nullptr; // the game data's text
    int32_t reserved = 0;

  private:
    char* m_text = nullptr; // made by GetText
};
