// The texture built-ins' view of sprites, backgrounds and fonts: each resource hands back
// the script handle of its texture (a page entry of the game data, or a texture id).
#include "Graphics/Graphics_TextureLinks.h"

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

bool SpriteLink(int32_t index, int32_t frame, int32_t* kind, int64_t* handle) {
    if (!Sprite_Exists(index)) return false;
    const CSprite* sprite = Sprite_Data(index);
    *kind = sprite->kind;
    *handle = sprite->GetTexture(frame);
    return true;
}

bool BackgroundLink(int32_t index, int64_t* handle) {
    if (!Background_Exists(index)) return false;
    *handle = Background_Data(index)->GetTexture();
    return true;
}

bool FontLink(int32_t index, int64_t* handle) {
    if (!Font_Exists(index)) return false;
    const CFontVT* font = Font_Data(index);
    TPageEntry* entry = font->GetPageEntry();
    *handle = entry != nullptr ? TextureHandle_OfPageEntry(entry) : font->GetTexture();
    return true;
}

} // namespace

TextureResourceLinks Texture_ResourceLinks = {SpriteLink, BackgroundLink, FontLink};
