// The font list and its run-time changes.
#include "Font/Font_Main.h"

#include "Base/UTF8.h"
#include "Sprite/Sprite_FontLink.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Runner/Runner_ResourceList.h"

#include <cstring>
#include <string>

const uint16_t* Font_CodePage = nullptr;

namespace {

ResourceList<CFontVT> g_fonts(RESOURCE_FONT);


// A UTF-8 map of `frames` characters: character(i) for frame i.
template <typename CharacterOf> std::string MakeMap(int32_t frames, CharacterOf character) {
    std::string map;
    for (int32_t i = 0; i < frames; ++i) {
        char bytes[4] = {};
        char* out = bytes;
        UTF8_Encode(&out, character(i));
        map.append(bytes, static_cast<size_t>(out - bytes));
    }
    return map;
}

int32_t FrameCount(int32_t sprite) {
    int32_t frames = 0, width = 0, height = 0;
    if (FontSprite_Exists(sprite) && Font_Sprites.size != nullptr)
        Font_Sprites.size(sprite, &frames, &width, &height);
    return frames;
}

// Frame i of Font_AddSprite: the code page's character for first + i, '?' outside it.
uint32_t CodePageCharacter(int32_t code) {
    if (code < 0 || code > 255) return '?';
    return Font_CodePage != nullptr ? Font_CodePage[code] : static_cast<uint32_t>(code < 128 ? code : '?');
}

bool ReplaceWith(int32_t index, CFontVT* font) {
    if (index < 0 || index >= g_fonts.Number()) {
        delete font;
        return false;
    }
    std::string name = g_fonts.Exists(index) ? g_fonts.GetName(index) : "";
    g_fonts.Put(index, font, name.c_str());
    return true;
}

} // namespace

int32_t Font_Number() {
    return g_fonts.Number();
}
int32_t Font_Capacity() {
    return g_fonts.Capacity();
}
bool Font_Exists(int32_t index) {
    return g_fonts.Exists(index);
}
CFontVT* Font_Data(int32_t index) {
    return g_fonts.Data(index);
}
const char* Font_GetName(int32_t index) {
    return g_fonts.GetName(index);
}
int32_t Font_FindByName(const char* name) {
    return g_fonts.Find(name);
}

void Font_Init() {
    Font_StartRasteriser();
    g_fonts.FreeAll();
    Font_CodePage = nullptr;
}

bool Font_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    Font_CodePage = length >= 512 ? reinterpret_cast<const uint16_t*>(data + length - 512) : nullptr;
    return ResourceList_LoadChunk(g_fonts, data, length, [base](uint32_t entry, bool& intact) {
        auto* font = new CFontVT();
        if (!font->LoadFromChunk(base + entry, base)) intact = false;
        return font;
    });
}

void Font_InitTextures() {
    for (int32_t i = 0; i < g_fonts.Number(); ++i)
        if (CFontVT* font = g_fonts.Data(i)) font->InitTexture();
}

void Font_Shutdown() {
    for (int32_t i = 0; i < g_fonts.Number(); ++i)
        if (CFontVT* font = g_fonts.Data(i)) font->FreeTexture();
    g_fonts.FreeAll();
}

void Font_InstallGraphicsHooks() {
    Graphics_Hooks.fontInitTextures = Font_InitTextures;
}

bool Font_Delete(int32_t index) {
    return g_fonts.Delete(index);
}

int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last) {
    return g_fonts.Add(new CFontVT(file, size, bold, italic, first, last));
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, int32_t proportional, int32_t separation) {
    std::string map = MakeMap(FrameCount(sprite), [first](int32_t i) { return CodePageCharacter(first + i); });
    return g_fonts.Add(new CFontVT(sprite, map.c_str(), proportional, separation));
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, int32_t proportional,
                          int32_t separation) {
    return g_fonts.Add(new CFontVT(sprite, map, proportional, separation));
}

bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic,
                  int32_t first, int32_t last) {
    if (index < 0 || index >= g_fonts.Number()) return false;
    return ReplaceWith(index, new CFontVT(file, size, bold, italic, first, last));
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, int32_t proportional,
                        int32_t separation) {
    if (index < 0 || index >= g_fonts.Number()) return false;
    std::string map = MakeMap(FrameCount(sprite), [first](int32_t i) {
        return static_cast<uint32_t>(first + i) & 0xFFFFu;
    });
    return ReplaceWith(index, new CFontVT(sprite, map.c_str(), proportional, separation));
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, int32_t proportional,
                           int32_t separation) {
    if (index < 0 || index >= g_fonts.Number()) return false;
    return ReplaceWith(index, new CFontVT(sprite, map, proportional, separation));
}
