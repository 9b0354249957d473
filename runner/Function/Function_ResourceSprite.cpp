/*
 * Implements the script functions that query, change, create, save, copy and prefetch sprites,
 * plus two helpers that the other resource sources share. InitSpriteFunctions registers the table
 * at the end, which ties script names to the routines. A typical routine tests its argument count,
 * looks the sprite number up with Sprite_Data, refuses kinds it cannot handle, and then works on
 * the sprite or passes its number on. Results go back through `result`, which keeps its earlier
 * value when a routine returns without setting it. Setters that move or reshape a sprite's box
 * then mark the instances showing that sprite, because those hold boxes derived from it.
 */
#include "Function/Function_Resource.h"
#include "Function/Function_Resource_Routines.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Runner/Runner_AddResource.h"
#include "Code/Code_Value.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Sprite/Sprite_Main.h"

#include <cstring>
#include <memory>

// Instances refer to their sprite by number, so the match is on spriteIndex and callers pass the
// number rather than the CSprite pointer.
void Resource_MarkSpriteUsers(int32_t sprite) {
    if (Run_Room == nullptr) return;
    // Deactivated instances sit in a list of their own. Leaving it out would let them come back
    // with a box computed from the old sprite settings.
    for (InstanceList* list : {&Run_Room->active, &Run_Room->deactivated})
        for (CInstance* instance = list->first; instance != nullptr; instance = instance->next)
            if (instance->spriteIndex == sprite) instance->MarkBoxDirty();
}

// PrefetchSprite calls this once for each frame. A handle that resolves to another kind, or to a
// texture with no record, is skipped silently, so one frame without a texture does not stop the
// rest.
void Resource_PrefetchHandle(int64_t handle) {
    int32_t id = -1;
    TextureHandleKind kind = TextureHandle_Resolve(handle, &id, nullptr);
    // The id filled in by the resolve step is used as a texture id for these two kinds only.
    if (kind != TextureHandleKind::Texture && kind != TextureHandleKind::PageEntry) return;
    TextureRecord* record = Texture_GetNative(id);
    if (record != nullptr) Texture_Prefetch(record);
}

namespace {

// Takes no argument count, so the bounds test belongs to the caller. The result is null when the
// number names no sprite, and callers have to test for that.
CSprite* SpriteArg(RValue* args, int index) {
    return Sprite_Data(Arg_GetInt32(args, index));
}

// Vector and skeleton sprites both fail this test. Refusals that speak of vector sprites are
// therefore also given for skeleton sprites, except in the copy routines, which look at the kinds
// one by one.
bool IsBitmapSprite(const CSprite* sprite) {
    return sprite->kind == SPRITE_KIND_BITMAP;
}

// ---- Queries ----------------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_SpriteName) {
    // With too few arguments the routine returns before touching `result`, so the caller sees
    // whatever value was there before.
    if (argc < 1) return;
    Resource_SetString(result, Sprite_GetName(Arg_GetInt32(args, 0)));
}

QF_RESOURCE_ROUTINE(F_SpriteExists) {
    if (argc < 1) return;
    Resource_SetReal(result, Sprite_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// One value of the sprite of argument 0, or -1 for no sprite.
template <typename Read> void ReadSprite(RValue& result, int argc, RValue* args, Read read) {
    // The count is tested before SpriteArg reads argument 0. Because the queries below all pass
    // through here, none of them needs a test of its own.
    if (argc < 1) return;
    const CSprite* sprite = SpriteArg(args, 0);
    // The cast brings int and bool-like fields to one type, as both arms of the conditional must
    // agree. Yes-or-no queries thus have three answers: 1, 0, and -1 for a missing sprite.
    Resource_SetReal(result, sprite != nullptr ? static_cast<double>(read(sprite)) : -1.0);
}

// Defines a whole routine from one expression over `s`, the sprite, which is non-null by the time
// ReadSprite runs the lambda. For F_SpriteGetWidth the expression is s->width, so a sprite 32 wide
// gives 32.
#define QF_SPRITE_QUERY(name, expression)                                                          \
    QF_RESOURCE_ROUTINE(name) {                                                                    \
        ReadSprite(result, argc, args, [](const CSprite* s) { return (expression); });             \
    }

QF_SPRITE_QUERY(F_SpriteGetNumber, s->frameCount)
QF_SPRITE_QUERY(F_SpriteGetWidth, s->width)
QF_SPRITE_QUERY(F_SpriteGetHeight, s->height)
QF_SPRITE_QUERY(F_SpriteGetTransparent, s->transparent ? 1 : 0)
QF_SPRITE_QUERY(F_SpriteGetSmooth, s->smooth ? 1 : 0)
QF_SPRITE_QUERY(F_SpriteGetPreload, s->preload ? 1 : 0)
QF_SPRITE_QUERY(F_SpriteGetXOffset, s->xOrigin)
QF_SPRITE_QUERY(F_SpriteGetYOffset, s->yOrigin)
QF_SPRITE_QUERY(F_SpriteGetBBoxMode, s->bboxMode)
QF_SPRITE_QUERY(F_SpriteGetBBoxLeft, s->bboxLeft)
QF_SPRITE_QUERY(F_SpriteGetBBoxRight, s->bboxRight)
QF_SPRITE_QUERY(F_SpriteGetBBoxTop, s->bboxTop)
QF_SPRITE_QUERY(F_SpriteGetBBoxBottom, s->bboxBottom)
QF_SPRITE_QUERY(F_SpriteGetPrecise, s->precise ? 1 : 0)

#undef QF_SPRITE_QUERY

// ---- Collision and placement --------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_SpriteCollisionMask) {
    if (argc < 9) return;
    CSprite* sprite = SpriteArg(args, 0);
    if (sprite == nullptr) return;
    if (!IsBitmapSprite(sprite)) {
        Resource_Report("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    // Arguments 3 to 6 are the box in the order left, top, right, bottom, the same order
    // F_SpriteSetBBox takes from argument 1 on.
    SpriteRect box;
    box.left = Arg_GetInt32(args, 3);
    box.top = Arg_GetInt32(args, 4);
    box.right = Arg_GetInt32(args, 5);
    box.bottom = Arg_GetInt32(args, 6);
    // Set directly on the field and whatever the other arguments say, since a sprite given an
    // explicit mask counts as precise from here on.
    sprite->precise = true;
    sprite->SetCollisionMask(Arg_GetFlag(args, 1), Arg_GetInt32(args, 2), box,
                             Arg_GetInt32(args, 7), Arg_GetInt32(args, 8));
}

// sprite_set_cache_size, sprite_set_cache_size_ext, font_set_cache_size, sprite_get_tpe.
QF_RESOURCE_ROUTINE(F_ReturnZero) {
    // The arguments are never read. Scripts that call one of these names go on running and get 0.
    Resource_SetReal(result, 0);
}

QF_RESOURCE_ROUTINE(F_SpriteSetOffset) {
    if (argc < 3) return;
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    sprite->xOrigin = Arg_GetInt32(args, 1);
    sprite->yOrigin = Arg_GetInt32(args, 2);
    // The origin decides where the sprite's box lies relative to an instance's position, so boxes
    // worked out with the old origin no longer hold. This must follow both assignments.
    Resource_MarkSpriteUsers(index);
}

QF_RESOURCE_ROUTINE(F_SpriteSetBBoxMode) {
    if (argc < 2) return;
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    // The cast maps a negative mode to a large unsigned one: -1 arrives as 4294967295. No range
    // test is made here, so SetBBoxMode receives the value as it is.
    sprite->SetBBoxMode(static_cast<uint32_t>(Arg_GetInt32(args, 1)));
    Resource_MarkSpriteUsers(index);
}

QF_RESOURCE_ROUTINE(F_SpriteSetBBox) {
    if (argc < 5) return;
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    SpriteRect box;
    box.left = Arg_GetInt32(args, 1);
    box.top = Arg_GetInt32(args, 2);
    box.right = Arg_GetInt32(args, 3);
    box.bottom = Arg_GetInt32(args, 4);
    // The four edges are handed over together as one rectangle, so SetBBox never sees a
    // half-updated box.
    sprite->SetBBox(box);
    Resource_MarkSpriteUsers(index);
}

QF_RESOURCE_ROUTINE(F_SpriteSetPrecise) {
    if (argc < 2) return;
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    const bool precise = Arg_GetFlag(args, 1);
    // Switching precise off is allowed for every kind. Switching it on needs per-pixel masks: a
    // bitmap sprite passes at once, while another kind passes only if hasMasks says that its masks
    // already exist.
    if (precise && !IsBitmapSprite(sprite) && !sprite->hasMasks) {
        Resource_Report("sprite_set_precise: can't set precise collision on vector sprite with no "
                        "collision masks generated");
        return;
    }
    sprite->SetPrecise(precise);
    Resource_MarkSpriteUsers(index);
}

QF_RESOURCE_ROUTINE(F_SpriteSetAlphaFromSprite) {
    if (argc < 2) return;
    CSprite* sprite = SpriteArg(args, 0);
    CSprite* source = SpriteArg(args, 1);
    // Both sprites are looked up and tested before anything is changed, so a refused call leaves
    // the destination as it was.
    if (sprite == nullptr || source == nullptr) return;
    // The destination is tested first. When neither sprite is a bitmap sprite, only the message
    // about the destination appears.
    if (!IsBitmapSprite(sprite)) {
        Resource_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite "
                        "to change is a vector sprite");
        return;
    }
    if (!IsBitmapSprite(source)) {
        Resource_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite "
                        "to derive transparency from is a vector sprite");
        return;
    }
    sprite->SetAlphaFromSprite(source);
}

// ---- Adding and replacing -------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_SpriteAdd) {
    int32_t index = -1;
    // Exactly 8 arguments select the long form, in which the script supplies all four flags. Any
    // other count from 6 up takes the short form: with 7 arguments, 0 to 5 are read and argument 6
    // is ignored.
    if (argc == 8) {
        index = Sprite_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetFlag(args, 2),
                           Arg_GetFlag(args, 3), Arg_GetFlag(args, 4), Arg_GetFlag(args, 5),
                           Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
    } else if (argc >= 6) {
        // The short form fixes the first and last of the four flags to false. The two flags it
        // does take move down to arguments 2 and 3, and the origin to arguments 4 and 5.
        index = Sprite_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), false,
                           Arg_GetFlag(args, 2), Arg_GetFlag(args, 3), false, Arg_GetInt32(args, 4),
                           Arg_GetInt32(args, 5));
    } else {
        // Fewer than 6 arguments leave `result` alone, whereas F_SpriteReplace answers a wrong
        // count with -1.
        return;
    }
    Resource_SetReal(result, index);
}

// Gives -1 for a missing sprite or for a count other than 7 or 9, and otherwise 1 or 0 for whether
// the replacement worked. The count test is exact here, so 8 arguments are refused, while
// F_SpriteAdd accepts surplus ones.
QF_RESOURCE_ROUTINE(F_SpriteReplace) {
    if (SpriteArg(args, 0) == nullptr || (argc != 7 && argc != 9)) {
        Resource_SetReal(result, -1);
        return;
    }
    bool replaced;
    if (argc == 9) {
        replaced = Sprite_Replace(Arg_GetInt32(args, 0), Arg_GetString(args, 1),
                                  Arg_GetInt32(args, 2), Arg_GetFlag(args, 3), Arg_GetFlag(args, 4),
                                  Arg_GetFlag(args, 5), Arg_GetFlag(args, 6), Arg_GetInt32(args, 7),
                                  Arg_GetInt32(args, 8));
    } else {
        // The short form fixes the first and last flags to true, the opposite of what the short
        // form of F_SpriteAdd passes. Keep the two apart when merging or copying these calls.
        replaced = Sprite_Replace(Arg_GetInt32(args, 0), Arg_GetString(args, 1),
                                  Arg_GetInt32(args, 2), true, Arg_GetFlag(args, 3),
                                  Arg_GetFlag(args, 4), true, Arg_GetInt32(args, 5),
                                  Arg_GetInt32(args, 6));
    }
    Resource_SetReal(result, replaced ? 1 : 0);
}

// The settings of a sprite made from one image.
struct SpriteImageForm {
    bool precise, removeBackground, smooth, preload;
    int32_t xOrigin, yOrigin;
    // Whether the image's own alpha is used. The short forms set it to the opposite of
    // removeBackground; the long forms fix it, to false for the screen and true for a surface.
    bool keepAlpha;
};

// A new sprite holding the image (when there is one) as its only frame; the new number.
int32_t SpriteFromImage(TBitmap* image, const SpriteImageForm& form) {
    // The sprite is added before the image is looked at. A failed grab therefore still yields a
    // valid new number, naming a sprite without a frame.
    const int32_t index = Sprite_AddEmpty();
    if (image != nullptr) {
        Sprite_Data(index)->CreateFromBitmap(image, form.precise, form.removeBackground,
                                             form.smooth, form.preload, form.xOrigin,
                                             form.yOrigin, form.keepAlpha);
        // This function takes ownership of the image, so callers must neither use nor delete it
        // after the call.
        delete image;
    }
    return index;
}

QF_RESOURCE_ROUTINE(F_SpriteCreateFromScreen) {
    SpriteImageForm form;
    // Exactly 10 arguments give the long form with all four flags; 8, 9 or more than 10 give the
    // short form. In both, arguments 0 to 3 are the rectangle.
    if (argc == 10) {
        form = {Arg_GetFlag(args, 4),  Arg_GetFlag(args, 5),  Arg_GetFlag(args, 6),
                Arg_GetFlag(args, 7),  Arg_GetInt32(args, 8), Arg_GetInt32(args, 9),
                false};
    } else if (argc >= 8) {
        // Held in a variable because it sets two members: 1 gives removeBackground true and
        // keepAlpha false, 0 gives the reverse. The alpha is thus either made by background
        // removal or taken from the image, not both.
        const bool remove = Arg_GetFlag(args, 4);
        form = {true, remove, Arg_GetFlag(args, 5), true, Arg_GetInt32(args, 6),
                Arg_GetInt32(args, 7), !remove};
    } else {
        return;
    }
    // Read only after the count has been accepted, so a call with too few arguments costs no
    // screen read and creates no sprite.
    TBitmap* image = Graphics_GrabScreenRect(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                             Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
    Resource_SetReal(result, SpriteFromImage(image, form));
}

QF_RESOURCE_ROUTINE(F_SpriteCreateFromSurface) {
    SpriteImageForm form;
    // Argument 0 is the surface, so the rectangle, the flags and the origin each sit one place
    // later than in F_SpriteCreateFromScreen, and the counts are 11 and 9 instead of 10 and 8.
    if (argc == 11) {
        // Here keepAlpha is true even when the script asks for background removal, unlike the long
        // form for the screen.
        form = {Arg_GetFlag(args, 5),  Arg_GetFlag(args, 6),   Arg_GetFlag(args, 7),
                Arg_GetFlag(args, 8),  Arg_GetInt32(args, 9),  Arg_GetInt32(args, 10),
                true};
    } else if (argc >= 9) {
        const bool remove = Arg_GetFlag(args, 5);
        // The short form differs from the one for the screen in its preload setting, which is
        // false here and true there.
        form = {true, remove, Arg_GetFlag(args, 6), false, Arg_GetInt32(args, 7),
                Arg_GetInt32(args, 8), !remove};
    } else {
        return;
    }
    TBitmap* image = Surface_ReadToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                          Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                          Arg_GetInt32(args, 4));
    Resource_SetReal(result, SpriteFromImage(image, form));
}

// Appends the rectangle read by `grab` to the sprite as a frame.
template <typename Grab>
void AddFrameFromImage(CSprite* sprite, const char* refusal, bool removeBackground, bool smooth,
                       Grab grab) {
    // A missing sprite is ignored without a message, while a sprite of the wrong kind is reported.
    if (sprite == nullptr) return;
    if (!IsBitmapSprite(sprite)) {
        Resource_Report(refusal);
        return;
    }
    // The grab is passed in as a callable so that it runs after the two tests above. A refused
    // sprite then costs no pixel read-back, and no image is left to free.
    TBitmap* image = grab();
    if (image == nullptr) return;
    // The last argument is the keep-alpha choice, again the opposite of background removal. The
    // image is still this function's to free afterwards, hence the delete.
    sprite->AddFromBitmap(image, removeBackground, smooth, !removeBackground);
    delete image;
}

QF_RESOURCE_ROUTINE(F_SpriteAddFromScreen) {
    if (argc < 7) return;
    // The lambda captures by reference, which holds because AddFrameFromImage runs it before
    // returning and does not store it. Arguments 1 to 4 are the rectangle.
    AddFrameFromImage(SpriteArg(args, 0), "sprite_add_from_screen: not supported with vector sprites",
                      Arg_GetFlag(args, 5), Arg_GetFlag(args, 6), [&] {
                          return Graphics_GrabScreenRect(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                                         Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
                      });
}

QF_RESOURCE_ROUTINE(F_SpriteAddFromSurface) {
    if (argc < 8) return;
    // Argument 1 is the surface and 2 to 5 are the rectangle, which pushes the two flags to 6 and
    // 7.
    AddFrameFromImage(SpriteArg(args, 0),
                      "sprite_add_from_surface: not supported with vector sprites",
                      Arg_GetFlag(args, 6), Arg_GetFlag(args, 7), [&] {
                          return Surface_ReadToBitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                                      Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                                                      Arg_GetInt32(args, 5));
                      });
}

// sprite_add_sprite, sprite_replace_sprite.
QF_RESOURCE_ROUTINE(F_SpriteUnsupported) {
    // Both names stay callable: a script gets a console line and -1, and carries on.
    Console_Main->Output("unsupported function\n");
    Resource_SetReal(result, -1);
}

// ---- Saving ---------------------------------------------------------------------------------

// The pixels of a frame bitmap (bytes red, green, blue, alpha as the frame copy holds them).
const uint32_t* FramePixels(TBitmap* bitmap) {
    // Both callers keep the bitmap in a unique_ptr until they have finished with this pointer, and
    // they do not free the pointer itself.
    return reinterpret_cast<const uint32_t*>(bitmap->Lock(0, nullptr, nullptr));
}

QF_RESOURCE_ROUTINE(F_SpriteSaveStrip) {
    if (argc < 2) return;
    CSprite* sprite = SpriteArg(args, 0);
    const char* file = Arg_GetString(args, 1);
    if (sprite == nullptr || file == nullptr) return;
    if (!IsBitmapSprite(sprite)) {
        Resource_Report("sprite_save_strip: not supported for vector sprites");
        return;
    }
    // Without this a sprite with no frames would lead to a strip of width 0.
    if (sprite->frameCount <= 0) return;
    const int32_t width = sprite->width, height = sprite->height;
    // Frames lie side by side in one row, so 3 frames of 16 by 20 pixels make a strip of 48 by 20.
    const int32_t stripWidth = width * sprite->frameCount;
    CBitmap32 strip(stripWidth, height, 0x000000);
    uint32_t* out = strip.GetData();
    for (int32_t f = 0; f < sprite->frameCount; ++f) {
        // The frame bitmap belongs to this loop, and the unique_ptr frees it at the end of each
        // pass and on the early return.
        std::unique_ptr<TBitmap> frame(sprite->GetFrameBitmap(f));
        // The copy below reads width times height pixels and trusts the frame to have that size,
        // so a smaller frame would be read past its end. One bad frame abandons the whole strip
        // before any file is written.
        if (frame == nullptr || frame->GetWidth() != width || frame->GetHeight() != height) {
            Console_Main->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        const uint32_t* in = FramePixels(frame.get());
        // Copies row by row, because the rows of one frame are not adjacent in the strip. With
        // width 16 and a strip 48 wide, row 2 of frame 1 goes to pixel 2 * 48 + 1 * 16 = 112 and
        // comes from pixel 2 * 16 = 32. The casts make the products size_t rather than int32_t.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(out + static_cast<size_t>(y) * stripWidth + static_cast<size_t>(f) * width,
                        in + static_cast<size_t>(y) * width, sizeof(uint32_t) * width);
    }
    write_png_file(file, out, stripWidth, height);
}

QF_RESOURCE_ROUTINE(F_SpriteSave) {
    if (argc < 3) return;
    CSprite* sprite = SpriteArg(args, 0);
    if (sprite == nullptr) return;
    if (!IsBitmapSprite(sprite)) {
        Resource_Report("sprite_save: not supported for vector sprites");
        return;
    }
    // The frame number is passed on as the script gave it. When there is no bitmap for it, the
    // null test below turns the call into a console message.
    std::unique_ptr<TBitmap> frame(sprite->GetFrameBitmap(Arg_GetInt32(args, 1)));
    if (frame == nullptr) {
        Console_Main->Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    const char* file = Arg_GetString(args, 2);
    // A null file name skips the write without a message. The size comes from the frame itself,
    // not from the sprite.
    if (file != nullptr)
        write_png_file(file, FramePixels(frame.get()), frame->GetWidth(), frame->GetHeight());
}

// ---- Deleting and copying -------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_SpriteDelete) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    // Separates the two failures: -1 means that there was no such sprite, 0 that Sprite_Delete
    // declined.
    if (!Sprite_Exists(index)) {
        Resource_SetReal(result, -1);
        return;
    }
    Resource_SetReal(result, Sprite_Delete(index) ? 1 : 0);
}

QF_RESOURCE_ROUTINE(F_SpriteDuplicate) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        Resource_SetReal(result, -1);
        return;
    }
    // Vector and skeleton sprites each get their own message, and for both `result` is left unset.
    // Only a missing sprite gives -1.
    if (sprite->kind == SPRITE_KIND_VECTOR) {
        Resource_Report("sprite_duplicate: not supported for vector sprites");
        return;
    }
    if (sprite->kind == SPRITE_KIND_SKELETON) {
        Resource_Report("sprite_duplicate: not supported for skeleton based sprites");
        return;
    }
    Resource_SetReal(result, Sprite_Duplicate(index));
}

// The messages of sprite_assign and sprite_merge, in the order they are tested.
struct CopyMessages {
    const char* missing;
    const char* vectorDestination;
    const char* vectorSource;
    const char* skeletonDestination;
    const char* skeletonSource;
};

// The skeleton destination message is two adjacent literals that the compiler joins into one
// string. A comma between them would shift the messages after it by one member.
const CopyMessages kAssignMessages = {
    "Cannot assign to or from non-existing sprite",
    "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite",
    "sprite_assign: not supported for vector sprites - source sprite is a vector sprite",
    "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton "
    "sprite",
    "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite",
};

const CopyMessages kMergeMessages = {
    "Cannot merge to or from non-existing sprite",
    "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite",
    "sprite_merge: not supported for vector sprites - source sprite is a vector sprite",
    "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton "
    "sprite",
    "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite",
};

// Whether both sprites exist and are bitmap sprites; reports the first that fails.
bool CopyAllowed(const CSprite* destination, const CSprite* source, const CopyMessages& m) {
    // Has to come first, since the kind tests below read through both pointers.
    if (destination == nullptr || source == nullptr) {
        Resource_Report(m.missing);
        return false;
    }
    // The vector tests for both sprites come before the skeleton tests, so at most one message is
    // reported. With a skeleton destination and a vector source, the message is the one about the
    // vector source.
    const char* refusal = nullptr;
    if (destination->kind == SPRITE_KIND_VECTOR)
        refusal = m.vectorDestination;
    else if (source->kind == SPRITE_KIND_VECTOR)
        refusal = m.vectorSource;
    else if (destination->kind == SPRITE_KIND_SKELETON)
        refusal = m.skeletonDestination;
    else if (source->kind == SPRITE_KIND_SKELETON)
        refusal = m.skeletonSource;
    if (refusal != nullptr) Resource_Report(refusal);
    return refusal == nullptr;
}

QF_RESOURCE_ROUTINE(F_SpriteAssign) {
    if (argc < 2) return;
    const int32_t index = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 1);
    // Sprite_Assign works on numbers, so the pointers are looked up just for this check. A refusal
    // has already been reported by CopyAllowed, and the message below covers a failure of the
    // assignment itself.
    if (!CopyAllowed(Sprite_Data(index), Sprite_Data(source), kAssignMessages)) return;
    if (!Sprite_Assign(index, source)) Resource_Report("Error assigning a sprite.");
}

QF_RESOURCE_ROUTINE(F_SpriteMerge) {
    if (argc < 2) return;
    CSprite* destination = SpriteArg(args, 0);
    CSprite* source = SpriteArg(args, 1);
    if (!CopyAllowed(destination, source, kMergeMessages)) return;
    // The destination is changed in place and keeps its number.
    destination->Merge(source);
}

// ---- Prefetching ----------------------------------------------------------------------------

void PrefetchSprite(const CSprite* sprite) {
    // Frames are handled one at a time because each may have a texture of its own. A sprite with
    // no frames does nothing and still counts as prefetched.
    for (int32_t f = 0; f < sprite->frameCount; ++f)
        Resource_PrefetchHandle(sprite->GetTexture(f));
}

QF_RESOURCE_ROUTINE(F_SpritePrefetch) {
    if (argc < 1) return;
    // Sets the failure value first, so the refusal of a non-bitmap sprite can simply return. An
    // unknown number overwrites it with 0, as a finished prefetch does, and shows only as a
    // console line.
    Resource_SetReal(result, -1);
    const int32_t index = Arg_GetInt32(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        Console_Main->Output("sprite_prefetch: Sprite id %d not found\n", index);
        Resource_SetReal(result, 0);
        return;
    }
    if (!IsBitmapSprite(sprite)) {
        Console_Main->Output("sprite_prefetch: not supported for vector sprites (sprite id %d)\n",
                             index);
        return;
    }
    PrefetchSprite(sprite);
    Resource_SetReal(result, 0);
}

QF_RESOURCE_ROUTINE(F_SpritePrefetchMulti) {
    // Stays in force on each early return below and is replaced by 0 only when the loop has run to
    // its end.
    Resource_SetReal(result, -1);
    // The order matters: args[0] may be read only once the count is known to be at least 1, and
    // pRefArray is meaningful only for a value of array kind.
    if (argc < 1 || args[0].Kind() != VALUE_ARRAY || args[0].pRefArray == nullptr) {
        Console_Main->Output("sprite_prefetch_multi: parameter should be array of sprite indices\n");
        return;
    }
    const RefArray* array = args[0].pRefArray;
    // Only a one-dimensional array, held as a single row, is accepted.
    if (array->rowCount != 1 || array->rows == nullptr) {
        Console_Main->Output("sprite_prefetch_multi: array parameter invalid\n");
        return;
    }
    const RefArrayRow& row = array->rows[0];
    // Entries of the wrong type and unknown sprites are reported and skipped, and the call still
    // gives 0. A non-bitmap sprite ends it: for a bitmap, a vector and another bitmap sprite, the
    // first is prefetched, the third is not, and the result stays -1. An empty row gives 0.
    for (int32_t i = 0; i < row.length; ++i) {
        RValue& item = row.items[i];
        if (item.Kind() != VALUE_REAL) {
            Console_Main->Output("sprite_prefetch_multi: array entry %d has wrong type\n", i);
            continue;
        }
        // The entry is passed as if it were an argument list of length one, so array entries
        // convert to a number exactly as direct arguments do.
        const int32_t index = Arg_GetInt32(&item, 0);
        const CSprite* sprite = Sprite_Data(index);
        if (sprite == nullptr) {
            Console_Main->Output("sprite_prefetch_multi: Sprite id %d not found\n", index);
            continue;
        }
        if (!IsBitmapSprite(sprite)) {
            Console_Main->Output(
                "sprite_prefetch_multi: not supported for vector sprites (sprite id %d)\n", index);
            return;
        }
        PrefetchSprite(sprite);
    }
    Resource_SetReal(result, 0);
}

// {name, routine, argument count}, in registration order.
const ResourceRegistration kSpriteFunctions[] = {
    {"sprite_name", F_SpriteName, 1},
    {"sprite_exists", F_SpriteExists, 1},
    {"sprite_get_name", F_SpriteName, 1},
    {"sprite_get_number", F_SpriteGetNumber, 1},
    {"sprite_get_width", F_SpriteGetWidth, 1},
    {"sprite_get_height", F_SpriteGetHeight, 1},
    {"sprite_get_transparent", F_SpriteGetTransparent, 1},
    {"sprite_get_smooth", F_SpriteGetSmooth, 1},
    {"sprite_get_preload", F_SpriteGetPreload, 1},
    {"sprite_get_xoffset", F_SpriteGetXOffset, 1},
    {"sprite_get_yoffset", F_SpriteGetYOffset, 1},
    {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1},
    {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1},
    {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1},
    {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1},
    {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1},
    {"sprite_get_precise", F_SpriteGetPrecise, 1},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9},
    {"sprite_set_cache_size", F_ReturnZero, 2},
    {"sprite_set_cache_size_ext", F_ReturnZero, 3},
    {"font_set_cache_size", F_ReturnZero, 2},
    {"sprite_get_tpe", F_ReturnZero, 2},
    {"sprite_set_offset", F_SpriteSetOffset, 3},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2},
    {"sprite_set_bbox", F_SpriteSetBBox, 5},
    {"sprite_set_precise", F_SpriteSetPrecise, 2},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2},
    {"sprite_add", F_SpriteAdd, 6},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8},
    {"sprite_replace", F_SpriteReplace, 7},
    {"sprite_add_sprite", F_SpriteUnsupported, 1},
    {"sprite_replace_sprite", F_SpriteUnsupported, 2},
    {"sprite_save_strip", F_SpriteSaveStrip, 2},
    {"sprite_delete", F_SpriteDelete, 1},
    {"sprite_duplicate", F_SpriteDuplicate, 1},
    {"sprite_assign", F_SpriteAssign, 2},
    {"sprite_merge", F_SpriteMerge, 2},
    {"sprite_save", F_SpriteSave, 3},
    {"sprite_prefetch", F_SpritePrefetch, 1},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1},
};

} // namespace

void InitSpriteFunctions() {
    // The table's length is deduced from its type, so a new row is enough to register another
    // function. Several names may share a routine, as sprite_name and sprite_get_name do.
    ResourceFunctions_Register(kSpriteFunctions);
}
