/*
 * Ties one script's entry in the game data to the code it runs. Load decodes the entry's two
 * words, Prepare turns the stored code index into a compiled table entry or a new byte-code block,
 * and GetText serves the source text. Load comes first, because Prepare relies on codeIndex.
 */
#include "Script/Script_Class.h"

#include "Base/Common.h"
#include "Code/Code_Main.h"
#include "Runner/Runner_GameData.h"

#include <cstdio>
#include <cstring>

CScript::~CScript() {
    Code_Release(code);
    MemoryManager::Free(storedText);
    MemoryManager::Free(m_text);
}

bool CScript::Load(const uint8_t* entry, const uint8_t* gameData) {
    uint32_t nameOffset;
    uint32_t second;
    std::memcpy(&nameOffset, entry, sizeof(nameOffset));
    std::memcpy(&second, entry + 4, sizeof(second));
    // Points into the game data and is not freed here, so that block must outlive the script.
    name = nameOffset != 0 ? reinterpret_cast<const char*>(gameData + nameOffset) : nullptr;
    if (!Code_HasByteCode() && !Code_IsCompiled()) {
        // The second word names the script's text; one that is no whole text inside the
        // data gives none.
        storedText = String_Duplicate(GameData_Text(second));
        codeIndex = -1;
    } else {
        codeIndex = static_cast<int32_t>(second);
    }
    return true;
}

bool CScript::Prepare(char* error, int errorSize) {
    if (Code_IsCompiled()) {
        const CodeSources& sources = Code_GetSources();
        if (codeIndex < 0 || codeIndex >= sources.compiledCount) {
            std::snprintf(error, static_cast<size_t>(errorSize),
                          "code index %d is outside the code table", codeIndex);
            return false;
        }
        // Borrowed from the shared code table; the destructor leaves it alone.
        compiled = &sources.compiledTable[codeIndex];
        return true;
    }
    if (!Code_HasByteCode()) {
        std::snprintf(error, static_cast<size_t>(errorSize), "the game data carries no code");
        return false;
    }
    // Gives up the block of an earlier Prepare before a new one replaces it.
    Code_Release(code);
    code = new CCode(codeIndex, false);
    return true;
}

const char* CScript::GetText() {
    if (m_text == nullptr) m_text = String_Duplicate(storedText != nullptr ? storedText : "");
    return m_text;
}
