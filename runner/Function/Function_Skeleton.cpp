// The skeleton animation built-ins: each finds the calling instance's skeleton state or a
// skeleton sprite, returns its fixed default when there is none, and runs one operation of
// the skeleton host.
#include "Function/Function_Skeleton.h"

#include "Animation/SkeletonAnimation_Class.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Object/Object_Instance.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSList.h"

#include <string>

namespace {

// Script calls reach skeleton data by two routes: through the state of the calling instance for
// animations, skins, attachments and bones, or through a sprite index for drawing and listing. A
// routine stores its default result, leaves if the lookup gives null, then converts its arguments
// and hands them to a host function. Two templates cover the routines that differ only in the host
// function called, and one table gives the names and argument counts for registration.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Returns null both for a call without an instance and for an instance without skeleton state, so
// one test in each routine covers the two cases.
SkeletonInstance* Self(CInstance* self) {
    return self != nullptr ? self->GetSkeletonInstance() : nullptr;
}

// A string value: `text`, or one without text for the default.
void SetText(RValue& result, const std::string* text) {
    // The fields are overwritten below, so what the result held before must be let go first.
    RValue_Release(result);
    if (text != nullptr) {
        String_MakeValue(&result, text->c_str());
        return;
    }
    // The value is of string kind with a null reference, which lets a caller tell "no skeleton"
    // from an animation or skin name that is merely empty.
    result.kind = VALUE_STRING;
    result.flags = 0;
    result.pRefString = nullptr;
}

const SkeletonSprite* SkeletonOf(int32_t sprite) {
    const CSprite* data = Sprite_Data(sprite);
    // The kind is tested before skeletonData is used. The result can still be null for a skeleton
    // sprite whose data is not set, and callers handle the three failures alike.
    if (data == nullptr || data->kind != SPRITE_KIND_SKELETON) return nullptr;
    return data->skeletonData;
}

// The failure result is 0 here, while skeleton_animation_set_ext and skeleton_skin_set use -1.
QF_ROUTINE(F_SkeletonAnimationSet) {
    SetReal(result, 0);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    SkeletonInstance_SetAnimation(s, Arg_GetString(args, 0));
    // The new animation starts from its first frame instead of carrying on at the old image index.
    // self cannot be null here, because Self returned a state.
    self->imageIndex = 0;
    SetReal(result, 1);
}

// Sets the animation of one track and, unlike skeleton_animation_set, leaves the instance's
// imageIndex alone.
QF_ROUTINE(F_SkeletonAnimationSetExt) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    SkeletonInstance_SetAnimationTrack(s, Arg_GetString(args, 0), Arg_GetInt32(args, 1));
    SetReal(result, 1);
}

// skeleton_animation_get and skeleton_animation_get_ext: the track is read only when one
// argument is passed.
QF_ROUTINE(F_SkeletonAnimationGet) {
    SkeletonInstance* s = Self(self);
    if (s == nullptr) {
        SetText(result, nullptr);
        return;
    }
    const int32_t track = argc == 1 ? Arg_GetInt32(args, 0) : 0;
    // Kept in a local so that the text outlives the c_str() pointer taken from it in SetText.
    const std::string name = SkeletonInstance_GetAnimation(s, track);
    SetText(result, &name);
}

// Without a skeleton the duration is 0.
QF_ROUTINE(F_SkeletonAnimationGetDuration) {
    SetReal(result, 0);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    SetReal(result, SkeletonInstance_GetAnimationDuration(s, Arg_GetString(args, 0)));
}

// The result is 0 whether or not a track was cleared.
QF_ROUTINE(F_SkeletonAnimationClear) {
    SetReal(result, 0);
    if (SkeletonInstance* s = Self(self)) SkeletonInstance_ClearTrack(s, Arg_GetInt32(args, 0));
}

QF_ROUTINE(F_SkeletonAnimationMix) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    SkeletonInstance_SetMix(s, Arg_GetString(args, 0), Arg_GetString(args, 1),
                            Arg_GetFloat(args, 2));
    // 1 says that the call was passed on; SetMix gives nothing back here to tell whether the two
    // names were found.
    SetReal(result, 1);
}

QF_ROUTINE(F_SkeletonSkinSet) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    SkeletonInstance_SetSkin(s, Arg_GetString(args, 0));
    SetReal(result, 1);
}

QF_ROUTINE(F_SkeletonSkinGet) {
    SkeletonInstance* s = Self(self);
    if (s == nullptr) {
        SetText(result, nullptr);
        return;
    }
    const std::string name = SkeletonInstance_GetSkin(s);
    SetText(result, &name);
}

QF_ROUTINE(F_SkeletonAttachmentSet) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    // Stays null when the second argument is a number that names no sprite. The host call is still
    // made then, with a null attachment, and the result is still 1.
    const char* attachment = nullptr;
    // A number is taken as a sprite index and replaced by that sprite's name; any other kind is
    // read as the attachment name itself. The mask leaves only the kind bits for the comparison.
    if ((args[1].kind & KIND_MASK) == VALUE_REAL) {
        const int32_t sprite = Arg_GetInt32(args, 1);
        if (Sprite_Exists(sprite)) attachment = Sprite_Data(sprite)->name;
    } else {
        attachment = Arg_GetString(args, 1);
    }
    SkeletonInstance_SetAttachment(s, Arg_GetString(args, 0), attachment);
    SetReal(result, 1);
}

QF_ROUTINE(F_SkeletonAttachmentGet) {
    SkeletonInstance* s = Self(self);
    if (s == nullptr) {
        SetText(result, nullptr);
        return;
    }
    const std::string name = SkeletonInstance_GetAttachment(s, Arg_GetString(args, 0));
    SetText(result, &name);
}

QF_ROUTINE(F_SkeletonAttachmentCreate) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    const int32_t sprite = Arg_GetInt32(args, 1), index = Arg_GetInt32(args, 2);
    // Both tests come before the host call, so a missing sprite or a negative image index changes
    // nothing and leaves the result at -1.
    if (!Sprite_Exists(sprite) || index < 0) return;
    SkeletonInstance_AttachmentFromSprite(s, Arg_GetString(args, 0), sprite, index,
                                          Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                                          Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                                          Arg_GetFloat(args, 7));
    SetReal(result, 1);
}

// Writes the flag straight into the skeleton state, with no host function in between.
QF_ROUTINE(F_SkeletonCollisionDrawSet) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    s->drawCollision = Arg_GetBool(args, 0);
    SetReal(result, 1);
}

template <bool (*Operation)(SkeletonInstance*, const char*, int32_t)>
void BoneRoutine(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    SetReal(result, -1);
    SkeletonInstance* s = Self(self);
    if (s == nullptr) return;
    // The script can tell three outcomes apart: -1 without a skeleton, 0 when the operation
    // reports failure and 1 when it succeeds.
    SetReal(result, Operation(s, Arg_GetString(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

// Draws from the sprite's skeleton, so the calling instance needs no skeleton of its own; self is
// only passed along. The result is -1 even after drawing.
QF_ROUTINE(F_DrawSkeleton) {
    SetReal(result, -1);
    const SkeletonSprite* sprite = SkeletonOf(Arg_GetInt32(args, 0));
    if (sprite == nullptr) return;
    SkeletonSprite_DrawPose(sprite, Arg_GetString(args, 1), Arg_GetString(args, 2),
                            Arg_GetInt32(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                            Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                            static_cast<uint32_t>(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10),
                            self);
}

// Takes the same argument positions as draw_skeleton, but argument 3 is read as a float instead of
// a whole number, and self is not passed on.
QF_ROUTINE(F_DrawSkeletonTime) {
    SetReal(result, -1);
    const SkeletonSprite* sprite = SkeletonOf(Arg_GetInt32(args, 0));
    if (sprite == nullptr) return;
    SkeletonSprite_DrawTime(sprite, Arg_GetString(args, 1), Arg_GetString(args, 2),
                            Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                            Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                            static_cast<uint32_t>(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

// Has one name argument where the other two drawing routines have two, so each later argument sits
// one place earlier.
QF_ROUTINE(F_DrawSkeletonCollision) {
    SetReal(result, -1);
    const SkeletonSprite* sprite = SkeletonOf(Arg_GetInt32(args, 0));
    if (sprite == nullptr) return;
    SkeletonSprite_DrawCollision(sprite, Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                 Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                                 Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                                 Arg_GetFloat(args, 7));
}

// The three list built-ins: the sprite must be a skeleton sprite and the list must exist.
template <void (*Operation)(const SkeletonSprite*, int32_t), const char* const* Message>
void ListRoutine(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1);
    const SkeletonSprite* sprite = SkeletonOf(Arg_GetInt32(args, 0));
    if (sprite == nullptr) {
        // Message points to a pointer, hence the dereference. The false flag makes this a
        // non-fatal report, so the routine has to return by itself.
        RuntimeError_Report(*Message, false);
        return;
    }
    const int32_t list = Arg_GetInt32(args, 1);
    // The operation receives only the list's index, so its existence is settled here, before
    // anything is added. The sprite is tested first, and only one report is made when both are
    // wrong.
    if (DS_GetList(list) == nullptr) {
        RuntimeError_Report("Data structure with index does not exist.", false);
        return;
    }
    Operation(sprite, list);
}

// These three are named objects because a string literal cannot be a template argument, while the
// address of a constant at namespace scope can.
const char* const kAnimationListMessage = "skeleton_animation_list: Sprite is not a Skeleton";
const char* const kSkinListMessage = "skeleton_skin_list: Sprite is not a Skeleton";
const char* const kSlotDataMessage = "skeleton_slot_map: Sprite is not a Skeleton";

struct SkeletonRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// Apart from the shared animation getter, the routines do not look at argc, so each count must
// cover the highest argument read: draw_skeleton reads up to args[10] and is registered with 11.
// The two getter names share one routine, which tells them apart by the count.
const SkeletonRegistration kSkeleton[] = {
    {"skeleton_animation_set", F_SkeletonAnimationSet, 1},
    {"skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2},
    {"skeleton_animation_get", F_SkeletonAnimationGet, 0},
    {"skeleton_animation_get_ext", F_SkeletonAnimationGet, 1},
    {"skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1},
    {"skeleton_animation_clear", F_SkeletonAnimationClear, 1},
    {"skeleton_animation_mix", F_SkeletonAnimationMix, 3},
    {"skeleton_skin_set", F_SkeletonSkinSet, 1},
    {"skeleton_skin_get", F_SkeletonSkinGet, 0},
    {"skeleton_attachment_set", F_SkeletonAttachmentSet, 2},
    {"skeleton_attachment_get", F_SkeletonAttachmentGet, 1},
    {"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8},
    {"skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1},
    {"skeleton_bone_data_get", BoneRoutine<SkeletonInstance_GetBoneData>, 2},
    {"skeleton_bone_data_set", BoneRoutine<SkeletonInstance_SetBoneData>, 2},
    {"skeleton_bone_state_get", BoneRoutine<SkeletonInstance_GetBoneState>, 2},
    {"skeleton_bone_state_set", BoneRoutine<SkeletonInstance_SetBoneState>, 2},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
    {"skeleton_animation_list", ListRoutine<SkeletonSprite_AnimationList, &kAnimationListMessage>, 2},
    {"skeleton_skin_list", ListRoutine<SkeletonSprite_SkinList, &kSkinListMessage>, 2},
    {"skeleton_slot_data", ListRoutine<SkeletonSprite_SlotData, &kSlotDataMessage>, 2},
};

} // namespace

// Adds the rows in table order, so moving a row changes the order of registration.
void InitSkeletonFunctions() {
    for (const SkeletonRegistration& r : kSkeleton)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
