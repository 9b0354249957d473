// The texture built-ins' view of sprites, backgrounds and fonts, in the least form the
// modules in this tree allow: sprites through the instances' sprite table, which has no
// frames yet (every bitmap sprite answers -1); no background or font exists yet. Each
// entry becomes one call of its module's record (GetTexture) when that module is joined.
#include "Function/Function_Texture_Neighbours.h"

#include "Object/Neighbour_Sprite.h"

namespace {

bool SpriteLink(int32_t index, int32_t, int32_t* kind, int64_t* handle) {
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return false;
    *kind = sprite->kind;
    *handle = -1;
    return true;
}

bool NoBackground(int32_t, int64_t*) {
    return false;
}

bool NoFont(int32_t, int64_t*) {
    return false;
}

} // namespace

TextureResourceLinks Texture_ResourceLinks = {SpriteLink, NoBackground, NoFont};
