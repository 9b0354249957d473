// The sprite drawing built-ins: argument conversion, the sub-image fall-back to the
// caller's image_index, the existence and sprite-kind checks, then one drawing operation of
// the sprite.
#include "Function/Function_SpriteDraw.h"
#include "Function/Function_Args.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics/Graphics_Draw.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <cmath>
#include <cstdio>

// Points at the instance whose own sprite is being drawn, for the duration of the SpriteDraw call
// in Sprite_DrawSelf. It is borrowed, not owned. The other draws here do not set it, so a
// draw_sprite call is not tied to an instance through it.
CInstance* Draw_CurrentInstance = nullptr;

// Entry point for engine code that already has its values converted. Unlike the script routines
// below, it raises no error for a missing sprite.
void Sprite_DrawExt(CInstance* instance, int32_t sprite, int32_t subimg, float x, float y,
                    float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    // The cast cuts toward zero, so an image index of 2.7 gives 2. Without an instance a negative
    // sub-image is handed to SpriteDraw as it is.
    if (subimg < 0 && instance != nullptr) subimg = static_cast<int32_t>(instance->imageIndex);
    CSprite* data = Sprite_Data(sprite);
    if (data == nullptr) return; // callers pass existing sprites; nothing to draw otherwise
    SpriteDraw(data, subimg, x, y, xscale, yscale, angle, colour, alpha);
}

// Draws with the instance's own position, scale, angle, blend and alpha. A null instance is
// ignored silently, while a sprite index without a sprite is reported.
void Sprite_DrawSelf(CInstance* instance) {
    if (instance == nullptr) return;
    CSprite* data = Sprite_Data(instance->spriteIndex);
    if (data == nullptr) {
        RuntimeError_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    // Set only after the checks have passed, so the early returns above have nothing to undo.
    Draw_CurrentInstance = instance;
    // Floor turns the fractional animation position into a whole frame: 3.9 draws frame 3, and
    // -0.25 gives -1.
    SpriteDraw(data, static_cast<int32_t>(std::floor(instance->imageIndex)), instance->x,
               instance->y, instance->imageXScale, instance->imageYScale, instance->imageAngle,
               instance->imageBlend, instance->imageAlpha);
    // Cleared as soon as the draw is over, so that later draws do not see this instance as the
    // current one.
    Draw_CurrentInstance = nullptr;
}

namespace {

using namespace function_args;

// Names `self`, since the sub-image fall-back has to read the calling instance.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// White as a blend colour leaves the sprite's own colours unchanged. It serves the routines
// without a colour argument, which take their alpha from Draw_GetAlpha().
constexpr uint32_t kWhite = 0xFFFFFF;

// Sub-image (argument 1, negative: floor of self's image_index, which a self that is no
// instance, such as a script object, does not have) and sprite (argument 0); null after
// "Trying to draw non-existing sprite." when the sprite does not exist.
CSprite* PrepareSprite(CInstance* self, RValue* args, int32_t* subimg) {
    *subimg = Arg_GetInt32(args, 1);
    // The instance test has to stand before the read of imageIndex, as && then skips the read for
    // other kinds of self. With an image_index of 4.6, a sub-image argument of -1 becomes 4; for a
    // self that is no instance it stays -1.
    if (*subimg < 0 && Object_IsInstance(self))
        *subimg = static_cast<int32_t>(std::floor(self->imageIndex));
    int32_t sprite = Arg_GetInt32(args, 0);
    // By now *subimg has been written even if the sprite is missing, so callers must go by the
    // returned pointer.
    if (!Sprite_Exists(sprite)) {
        RuntimeError_Report("Trying to draw non-existing sprite.", false);
        return nullptr;
    }
    return Sprite_Data(sprite);
}

// False after the built-in's "not supported" error for vector and skeleton sprites.
bool BitmapOnly(const CSprite* sprite, const char* builtin) {
    // Doubles as the verdict and the message text: still null after both tests means the sprite
    // may be drawn.
    const char* what = nullptr;
    if (sprite->kind == SPRITE_KIND_VECTOR) what = "vector sprites";
    if (sprite->kind == SPRITE_KIND_SKELETON) what = "skeleton based sprites";
    if (what == nullptr) return true;
    // Room enough for the names in use: draw_sprite_part_ext with the skeleton text makes 62
    // characters. A longer text would be cut off by snprintf, not written past the end.
    char message[128];
    std::snprintf(message, sizeof message, "%s: not supported for %s", builtin, what);
    RuntimeError_Report(message, false);
    return false;
}

QF_ROUTINE(F_DrawSelf) {
    Sprite_DrawSelf(self);
}

QF_ROUTINE(F_DrawSprite) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s != nullptr) SpriteDrawSimple(s, subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

QF_ROUTINE(F_DrawSpriteExt) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr) return;
    // Arguments 2 to 8 follow SpriteDraw's order: x, y, x scale, y scale, angle, colour, alpha.
    SpriteDraw(s, subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
               Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), C(args, 7), Arg_GetFloat(args, 8));
}

QF_ROUTINE(F_DrawSpritePos) {
    // Bypasses PrepareSprite, so a negative sub-image is passed on as given and image_index is not
    // consulted.
    int32_t subimg = Arg_GetInt32(args, 1);
    CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
    if (s == nullptr) {
        RuntimeError_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    if (!BitmapOnly(s, "draw_sprite_pos")) return;
    // Arguments 2 to 9 are the x and y of four corners and argument 10 is the alpha. The colour is
    // fixed, as the built-in has no argument for it.
    s->DrawPos(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
               Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
               Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), 0xFFFFFFFFu, Arg_GetFloat(args, 10));
}

QF_ROUTINE(F_DrawSpriteStretched) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr) return;
    // Arguments 4 and 5 are a target width and height, not scales. There is no BitmapOnly check on
    // this path, so vector and skeleton sprites reach DrawStretched as well.
    s->DrawStretched(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                     Arg_GetFloat(args, 5), kWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawSpriteStretchedExt) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr) return;
    s->DrawStretched(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                     Arg_GetFloat(args, 5), C(args, 6), Arg_GetFloat(args, 7));
}

QF_ROUTINE(F_DrawSpritePart) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    // The null test must come first, because BitmapOnly reads the sprite's kind. In both failing
    // cases the error has already been reported.
    if (s == nullptr || !BitmapOnly(s, "draw_sprite_part")) return;
    // The two 1s are the scales, which draw_sprite_part_ext takes from arguments 8 and 9 instead.
    s->DrawPart(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), 1, 1, kWhite,
                Draw_GetAlpha());
}

QF_ROUTINE(F_DrawSpritePartExt) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr || !BitmapOnly(s, "draw_sprite_part_ext")) return;
    s->DrawPart(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), C(args, 10), Arg_GetFloat(args, 11));
}

QF_ROUTINE(F_DrawSpriteGeneral) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr || !BitmapOnly(s, "draw_sprite_general")) return;
    // Four separate colours, arguments 11 to 14, go in place of the single one used elsewhere,
    // followed by the alpha in argument 15.
    s->DrawGeneral(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                   Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                   Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), Arg_GetFloat(args, 10),
                   C(args, 11), C(args, 12), C(args, 13), C(args, 14), Arg_GetFloat(args, 15));
}

QF_ROUTINE(F_DrawSpriteTiled) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr) return;
    // Scale is fixed at 1, and the area runs from 0, 0 over the room's width and height, read anew
    // at each call.
    s->DrawTiled(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), 1, 1, true, true, 0, 0,
                 RoomWidth(), RoomHeight(), kWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawSpriteTiledExt) {
    int32_t subimg = 0;
    CSprite* s = PrepareSprite(self, args, &subimg);
    if (s == nullptr) return;
    // Same area as draw_sprite_tiled, with scale, colour and alpha taken from the arguments.
    s->DrawTiled(subimg, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                 Arg_GetFloat(args, 5), true, true, 0, 0, RoomWidth(), RoomHeight(), C(args, 6),
                 Arg_GetFloat(args, 7));
}

// Registration order and argument counts; fields: name, routine, argument count.
struct SpriteDrawEntry {
    const char* name;
    TRoutine routine;
    // One more than the highest argument index the routine reads: draw_sprite_general reads up to
    // args[15] and declares 16. The routines do not test argc themselves, so a new argument needs
    // this number raised along with it.
    int argCount;
};
const SpriteDrawEntry kSpriteDrawFunctions[] = {
    {"draw_self", F_DrawSelf, 0},
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
};

} // namespace

// Rows are added in table order, and all of them with the last parameter true, which is why
// SpriteDrawEntry has no field for it.
void InitSpriteDrawFunctions() {
    for (const SpriteDrawEntry& e : kSpriteDrawFunctions)
        Function_Add(e.name, e.routine, e.argCount, true);
}

#undef QF_ROUTINE
