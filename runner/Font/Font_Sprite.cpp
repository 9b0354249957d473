// Sprite fonts: one glyph per sprite frame, mapped to the characters of a UTF-8 text; a
// map without a space gets a space as wide as the widest glyph.
#include "Font/Font_Class.h"

#include "Base/UTF8.h"
#include "Sprite/Sprite_FontLink.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <vector>

CFontVT::CFontVT(int32_t sprite, const char* map, int32_t proportional, int32_t separation) {
    Clear();
    int32_t frames = 0, width = 0, height = 0;
    if (FontSprite_Exists(sprite)) {
        m_sprite = sprite;
        if (Font_Sprites.size != nullptr) Font_Sprites.size(sprite, &frames, &width, &height);
    }
    std::vector<uint16_t> characters;
    bool hasSpace = false;
    for (const char* p = map != nullptr ? map : ""; *p != 0;) {
        uint32_t code = UTF8_Decode(&p);
        if (code == 0) break;
        characters.push_back(static_cast<uint16_t>(code));
        hasSpace = hasSpace || code == 32;
    }
    if (static_cast<int32_t>(characters.size()) > frames) characters.resize(static_cast<size_t>(std::max(frames, 0)));
    bool appended = !hasSpace;
    if (appended) characters.push_back(32);

    int32_t count = static_cast<int32_t>(characters.size());
    m_ownGlyphs = static_cast<FontGlyph*>(MemoryManager::Alloc(
        sizeof(FontGlyph) * static_cast<size_t>(std::max(count, 1)), __FILE__, __LINE__, true));
    m_glyphs = static_cast<FontGlyph**>(MemoryManager::Alloc(
        sizeof(FontGlyph*) * static_cast<size_t>(std::max(count, 1)), __FILE__, __LINE__, true));
    int32_t widest = -999;
    for (int32_t j = 0; j < count; ++j) {
        int32_t left = 0, right = width;
        if (j < frames && proportional == 1 && Font_Sprites.frameSpan != nullptr)
            Font_Sprites.frameSpan(sprite, j, &left, &right);
        FontGlyph& g = m_ownGlyphs[j];
        g = FontGlyph{characters[static_cast<size_t>(j)], 0, 0, static_cast<int16_t>(j),
                      static_cast<int16_t>(height), static_cast<int16_t>(separation + right - left),
                      static_cast<int16_t>(-left), 0};
        m_glyphs[j] = &g;
        bool isAppendedSpace = appended && j == count - 1;
        if (!isAppendedSpace && g.character != 32) widest = std::max<int32_t>(widest, g.shift);
    }
    m_glyphCount = count;
    m_lineHeight = height;
    if (appended) m_ownGlyphs[count - 1].shift = static_cast<int16_t>(widest);
    std::stable_sort(m_glyphs, m_glyphs + count,
                     [](const FontGlyph* a, const FontGlyph* b) { return a->character < b->character; });
    m_first = count > 0 ? m_glyphs[0]->character : 0;
    m_last = m_first + count;
}
