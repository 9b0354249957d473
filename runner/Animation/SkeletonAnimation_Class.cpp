// Skeleton-animated sprites: loading, instance state, posing per frame, drawing and
// collision tests on the skeleton kit.
#include "Animation/SkeletonAnimation_Class.h"

#include "Code/Code_Console.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Value.h"
#include "Function/Function_SpriteDraw.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_TextureTable.h"
#include "IO/IO_LoadSave.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The page image of the skeleton being read from the game data (null: read page files).
struct GameDataPage {
    // Borrowed pointer into the buffer passed to SkeletonSprite_LoadFromData. It isn't owned here,
    // and being non-null is what switches the page callback away from reading files.
    const uint8_t* png = nullptr;
    size_t size = 0;
    // Page size as given by the caller of SkeletonSprite_LoadFromData; the callback stores it on
    // the page in place of the decoded size.
    int32_t width = 0, height = 0;
};
// Passes the image to the page callback, whose signature has no room for it. It is filled just
// before a load from game data and cleared right after, so two loads must not overlap.
GameDataPage g_gameDataPage;

// A whole file from the save area, else through the read path; empty when in neither.
bool ReadWholeFile(const std::string& name, std::string* out) {
    int32_t size = 0;
    uint8_t* data = nullptr;
    // The save area is asked first, so a saved file hides one of the same name on the read path.
    if (LoadSave_SaveFileExists(name.c_str()))
        data = LoadSave_ReadSaveFile(name.c_str(), &size);
    else if (LoadSave_FileExists(name.c_str()))
        data = LoadSave_ReadFile(name.c_str(), &size);
    if (data == nullptr) return false;
    // A negative size counts as zero. An empty file that was read still returns true, with an
    // empty text.
    out->assign(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max(size, 0)));
    // The text now holds its own copy, so the loader's block goes back to the memory manager that
    // the loaders share.
    MemoryManager::Free(data);
    return true;
}

// The kit's page callback: a texture from the page image (the game data's PNG while a
// skeleton is read from there, else the image file); a page that can't be read keeps none.
void Skeleton_CreatePageTexture(skel::AtlasPage& page, const std::string& path) {
    // Declared out here because png may point into this string; it has to live until decoding is
    // over.
    std::string file;
    const uint8_t* png = g_gameDataPage.png;
    size_t size = g_gameDataPage.size;
    if (png == nullptr) {
        // Leaves before the decoder has started, so there is no reader to release on this path.
        if (!ReadWholeFile(path, &file)) return;
        png = reinterpret_cast<const uint8_t*>(file.data());
        size = file.size();
    }
    int32_t w = 0, h = 0;
    uint8_t* pixels = PNG_LoadImage(png, size, &w, &h);
    if (pixels != nullptr && w > 0 && h > 0) {
        // Four bytes for each pixel: a 64 by 32 image passes 64 * 32 * 4 = 8192 bytes.
        page.texture = Texture_CreateFromData(w, h, pixels, w * h * 4);
        // For game data the page takes the size supplied with the data, which may differ from the
        // decoded w and h. For a file the decoded size is the page size.
        if (g_gameDataPage.png != nullptr) {
            page.width = g_gameDataPage.width;
            page.height = g_gameDataPage.height;
        } else {
            page.width = w;
            page.height = h;
        }
    }
    // Reached after a good and a failed decode alike, and placed after the last use of pixels.
    PNG_ReleaseReader();
}

// Expects a sprite whose atlas was read. Data may be null, in which case the last line printed is
// the reader's error text in place of the default skin name.
void PrintLoad(const SkeletonSprite& s, const std::string& error) {
    if (!s.atlas->Regions().empty()) {
        const skel::AtlasRegion& r = s.atlas->Regions().front();
        Console_Main->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
    }
    if (!s.atlas->Pages().empty()) {
        const skel::AtlasPage& p = *s.atlas->Pages().front();
        Console_Main->Output("First page name: %s, size: %d, %d\n", p.name.c_str(), p.width,
                             p.height);
    }
    if (s.data != nullptr)
        Console_Main->Output("Default skin name: %s\n",
                             s.data->defaultSkin != nullptr ? s.data->defaultSkin->Name().c_str()
                                                            : "");
    else
        Console_Main->Output("Error: %s\n", error.c_str());
}

// Reads atlas and description; null (after the messages) when either fails.
SkeletonSprite* Load(const std::string& atlasText, const std::string& folder,
                     const std::string& jsonText) {
    std::string error;
    // Reading the atlas calls Skeleton_CreatePageTexture for its pages, so g_gameDataPage must
    // already be set or cleared by the caller.
    auto atlas = skel::Atlas::Read(atlasText, folder, Skeleton_CreatePageTexture, &error);
    if (atlas == nullptr) {
        Console_Main->Output("Error: %s\n", error.c_str());
        return nullptr;
    }
    // The caller owns the result and gives it back through SkeletonSprite_Free.
    auto* sprite = new SkeletonSprite;
    sprite->atlas = std::move(atlas);
    // The description is read after the atlas because its attachments are looked up in it. The
    // local atlas pointer was moved from above, so the sprite's own is used.
    sprite->data = skel::ReadSkeletonJson(jsonText, *sprite->atlas, &error);
    PrintLoad(*sprite, error);
    if (sprite->data == nullptr) {
        // The atlas was already handed to the sprite, so freeing the sprite drops both.
        SkeletonSprite_Free(sprite);
        return nullptr;
    }
    return sprite;
}

// Steps per second used to turn animation seconds into frames. Without a room, or with a speed of
// zero or less, it is 30, so the result is positive and a 2 second animation then counts 60
// frames.
float RoomSpeed() {
    return Run_Room != nullptr && Run_Room->speed > 0 ? static_cast<float>(Run_Room->speed) : 30.0f;
}

// Remainder that stays in 0 to n - 1 for negative v too: Wrap(-1, 30) has m = -1 and gives 29,
// Wrap(31, 30) gives 1. Callers must pass n above zero.
int32_t Wrap(int32_t v, int32_t n) {
    const int32_t m = v % n;
    return m < 0 ? m + n : m;
}

// Null and "" mean the same to the functions that take names: use the default, or clear the slot
// in the case of SetAttachment.
bool Empty(const char* text) {
    return text == nullptr || text[0] == '\0';
}

const skel::Animation* FirstAnimation(const skel::SkeletonData& data) {
    return data.animations.empty() ? nullptr : data.animations.front().get();
}

// Does nothing; Init installs it so that a fresh state has a callback set.
void EmptyListener(skel::AnimationState&, int32_t, int32_t) {}

// Makes the state's skeleton, animation state and set-up pose from the data.
void Init(SkeletonInstance* s, const skel::SkeletonData* data) {
    // Only the pointer is kept, so the sprite that owns the data must outlive every instance made
    // from it.
    s->data = data;
    // Without data the skeleton, stateData and state all stay null. The other functions test for
    // that and do nothing, so such an instance can still be passed around.
    if (data == nullptr) return;
    s->skeleton = std::make_unique<skel::Skeleton>(*data);
    if (skel::Bone* root = s->skeleton->RootBone()) {
        // Taken once from the root's set-up scale. Update multiplies the drawing scale by these
        // and overwrites the root's scale, so the original factor has to be kept apart.
        s->baseScaleX = root->data->scaleX;
        s->baseScaleY = root->data->scaleY;
    }
    s->stateData = std::make_unique<skel::AnimationStateData>(*data);
    // The state is built on stateData, which holds the mix times, so stateData must be made first
    // and live as long as the state.
    s->state = std::make_unique<skel::AnimationState>(*s->stateData);
    s->state->owner = s;
    s->state->listener = EmptyListener;
    if (const skel::Animation* first = FirstAnimation(*data)) {
        // The first animation starts looping on track 0, and s->animation records it because its
        // duration decides how many frames make up a loop.
        s->state->SetAnimation(0, first, true);
        s->animation = first;
        s->lastFrame = 0;
    }
    // The skin goes in before the slots are reset, since the set-up pose finds the slots'
    // attachments through the skin.
    if (data->defaultSkin != nullptr) s->skeleton->SetSkin(data->defaultSkin);
    s->skeleton->SetSlotsToSetupPose();
    s->bounds = skel::SkeletonBounds{};
}

// A temporary state on the sprite's data (null without data).
std::unique_ptr<SkeletonInstance> Temporary(const SkeletonSprite* sprite) {
    if (!SkeletonSprite_IsValid(sprite)) return nullptr;
    auto s = std::make_unique<SkeletonInstance>();
    Init(s.get(), sprite->data.get());
    // The caller gets either null or a state with a skeleton, so testing the pointer is enough.
    if (s->skeleton == nullptr) return nullptr;
    return s;
}

// Sets the animation on track 0 when it is not what plays there; null: the first one.
void UseAnimation(SkeletonInstance* s, const char* name) {
    const skel::Animation* wanted =
        Empty(name) ? FirstAnimation(*s->data) : s->data->FindAnimation(name);
    // An unknown name leaves the present animation running.
    if (wanted == nullptr) return;
    skel::TrackEntry* current = s->state->GetCurrent(0);
    // Drawing calls this again and again with the same name; restarting here would hold the
    // animation at its beginning.
    if (current != nullptr && current->animation == wanted) return;
    s->state->SetAnimation(0, wanted, true);
    s->animation = wanted;
    // Update counts its steps from lastFrame, so a new animation is measured from frame 0: drawn
    // next at frame 12, it advances by 12 frames.
    s->lastFrame = 0;
}

// Applies the skin when it is not the current one; null: the default skin and set-up slots.
void UseSkin(SkeletonInstance* s, const char* name) {
    skel::Skin* wanted = Empty(name) ? s->data->defaultSkin : s->data->FindSkin(name);
    // Leaving early for the current skin also spares the slots. Resetting them on each draw would
    // throw away attachments chosen with SkeletonInstance_SetAttachment.
    if (wanted == nullptr || wanted == s->skeleton->skin) return;
    s->skeleton->SetSkin(wanted);
    s->skeleton->SetSlotsToSetupPose();
}

// Limits first and then drops the fraction: 127.5 gives 127, 300 gives 255 and -4 gives 0.
// Converting a negative float straight to unsigned would be undefined.
uint32_t Clamp255(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f));
}

// Texture coordinates scaled to the share of the device texture the image covers.
void PageScale(int32_t texture, float* su, float* sv) {
    *su = Texture_GetUVWidth(texture);
    *sv = Texture_GetUVHeight(texture);
}

// The layout the batch receives: three floats, a colour word and two floats make the 24 bytes
// passed as vertex size to Graphics_AllocVerts. A change here must be made in those calls too.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

void DrawRegion(const skel::RegionAttachment& a, const skel::Bone& bone, uint32_t colour) {
    // A page whose image couldn't be read has no texture, so its regions are left out of the
    // drawing and the rest of the skeleton still appears.
    if (a.region == nullptr || a.region->page == nullptr || a.region->page->texture < 0) return;
    const int32_t texture = a.region->page->texture;
    TextureRecord* record = Texture_GetNative(texture);
    // Four corners as x, y pairs, in the same order as a.uvs; corner c sits at 2 * c and 2 * c + 1
    // in both.
    float world[8];
    a.ComputeWorldVertices(bone, world);
    float su, sv;
    PageScale(texture, &su, &sv);
    auto* v = static_cast<Vertex*>(Graphics_AllocVerts(kPrimTriangleList, record, 24, 6));
    const float z = Graphics_Matrices.drawDepth;
    // The quad is cut along the diagonal between corners 1 and 3, which appear in both triangles.
    static constexpr int kOrder[6] = {1, 2, 3, 3, 0, 1}; // c2, c3, c4, c4, c1, c2
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        // The attachment's coordinates span the whole image, while the image may cover just part
        // of the device texture: with su = 0.5, a u of 0.8 becomes 0.4.
        v[i] = Vertex{world[2 * c], world[2 * c + 1], z, colour, a.uvs[2 * c] * su,
                      a.uvs[2 * c + 1] * sv};
    }
}

// Shared by both mesh kinds. world and uvs hold x, y pairs per vertex, and triangles holds vertex
// numbers in threes that index both.
void DrawTriangles(const skel::AtlasRegion* region, const std::vector<float>& world,
                   const std::vector<float>& uvs, const std::vector<uint16_t>& triangles,
                   uint32_t colour) {
    if (region == nullptr || region->page == nullptr || region->page->texture < 0 ||
        triangles.empty())
        return;
    const int32_t texture = region->page->texture;
    TextureRecord* record = Texture_GetNative(texture);
    float su, sv;
    PageScale(texture, &su, &sv);
    const float z = Graphics_Matrices.drawDepth;
    // The batch limit rounded down to whole triangles, so that no triangle is split between two
    // blocks: a limit of 1000 gives 999. The lower bound of 3 keeps the loop moving forward.
    const size_t most = static_cast<size_t>(std::max(Batch_MaxVertices() / 3 * 3, 3));
    for (size_t start = 0; start < triangles.size(); start += most) {
        // The last block takes what is left: 2400 indices with blocks of 999 go out as 999, 999
        // and 402.
        const size_t n = std::min(most, triangles.size() - start);
        auto* v = static_cast<Vertex*>(
            Graphics_AllocVerts(kPrimTriangleList, record, 24, static_cast<int32_t>(n)));
        for (size_t k = 0; k < n; ++k) {
            // The indices are expanded into a plain triangle list, so a vertex shared by several
            // triangles is written once for each use.
            const size_t i = triangles[start + k];
            v[k] = Vertex{world[2 * i], world[2 * i + 1], z, colour, uvs[2 * i] * su,
                          uvs[2 * i + 1] * sv};
        }
    }
}

// Draws the slots in drawOrder, later ones over earlier ones. Expects world transforms that are up
// to date, which is why callers run SkeletonInstance_Update first.
void DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha) {
    // The incoming colour has red in its lowest byte and blue in its third.
    const float red = static_cast<float>(colour & 0xFF) / 255.0f;
    const float green = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float blue = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    for (int32_t index : skeleton.drawOrder) {
        const skel::Slot& slot = skeleton.slots[static_cast<size_t>(index)];
        // An empty slot is normal, for instance after SkeletonInstance_SetAttachment with an empty
        // name.
        if (slot.attachment == nullptr) continue;
        // Slot tint, skeleton tint and the caller's value multiply: a slot alpha of 0.5 drawn with
        // alpha 0.5 on an opaque skeleton gives 63.75, stored as 63.
        const uint32_t a = Clamp255(slot.a * skeleton.a * alpha * 255);
        const uint32_t r = Clamp255(slot.r * skeleton.r * red * 255);
        const uint32_t g = Clamp255(slot.g * skeleton.g * green * 255);
        const uint32_t b = Clamp255(slot.b * skeleton.b * blue * 255);
        // The vertex word has alpha on top and red above blue, the reverse of the incoming order.
        // With plain tints and alpha 1, an incoming 0x0000FF ends up as 0xFFFF0000.
        const uint32_t word = (a << 24) | (r << 16) | (g << 8) | b;
        const skel::Bone& bone = skeleton.bones[static_cast<size_t>(slot.bone)];
        switch (slot.attachment->type) {
        case skel::AttachmentType::Region:
            DrawRegion(*static_cast<const skel::RegionAttachment*>(slot.attachment), bone, word);
            break;
        case skel::AttachmentType::Mesh: {
            const auto& m = *static_cast<const skel::MeshAttachment*>(slot.attachment);
            // points already counts single floats, x and y apart, so no doubling is needed as it
            // is for the skinned mesh.
            std::vector<float> world(m.points.size());
            m.ComputeWorldVertices(bone, world.data());
            DrawTriangles(m.region, world, m.uvs, m.triangles, word);
            break;
        }
        case skel::AttachmentType::SkinnedMesh: {
            const auto& m = *static_cast<const skel::SkinnedMeshAttachment*>(slot.attachment);
            // weights has one entry per vertex, and each vertex needs an x and a y.
            std::vector<float> world(m.weights.size() * 2);
            // A skinned vertex can follow several bones, so the whole bone array is passed and the
            // slot's own bone isn't used.
            m.ComputeWorldVertices(skeleton.bones, world.data());
            DrawTriangles(m.region, world, m.uvs, m.triangles, word);
            break;
        }
        // Bounding boxes serve collision and have nothing to draw here; DrawBounds shows them when
        // asked.
        case skel::AttachmentType::BoundingBox:
            break;
        }
    }
}

// Outlines the box around the pose and then each polygon, in room coordinates as the last
// SkeletonInstance_Update left them.
void DrawBounds(const skel::SkeletonBounds& bounds) {
    Draw_Line(bounds.minX, bounds.minY, bounds.maxX, bounds.minY);
    Draw_Line(bounds.maxX, bounds.minY, bounds.maxX, bounds.maxY);
    Draw_Line(bounds.maxX, bounds.maxY, bounds.minX, bounds.maxY);
    Draw_Line(bounds.minX, bounds.maxY, bounds.minX, bounds.minY);
    for (const std::vector<float>& p : bounds.Polygons()) {
        const size_t n = p.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            // Wraps to close the outline: with four points, the edge from point 3 goes back to
            // point 0.
            const size_t j = (i + 1) % n;
            Draw_Line(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]);
        }
    }
}

// Looks the name up in the shared data and uses the index on this instance's bones, which stand in
// the same order. Null for a missing skeleton, name or bone.
skel::Bone* FindBone(SkeletonInstance* s, const char* name) {
    if (s == nullptr || s->skeleton == nullptr || name == nullptr) return nullptr;
    const int32_t i = s->data->FindBone(name);
    return i >= 0 ? &s->skeleton->bones[static_cast<size_t>(i)] : nullptr;
}

// Replaces the value when the key is already there. The real holds no string, so releasing the key
// is enough.
void PutReal(CDS_Map* map, const char* key, double value) {
    RValue k, v = RValue_Real(value);
    String_MakeValue(&k, key);
    map->Replace(&k, &v);
    RValue_Release(k);
}

// Key and value are both strings made here, so both are released after the map has been given
// them.
void PutText(CDS_Map* map, const char* key, const char* value) {
    RValue k, v;
    String_MakeValue(&k, key);
    String_MakeValue(&v, value);
    map->Replace(&k, &v);
    RValue_Release(k);
    RValue_Release(v);
}

// The value under `key` as a real; false when the key is absent.
bool GetReal(CDS_Map* map, const char* key, float* out) {
    RValue k;
    String_MakeValue(&k, key);
    CDS_MapEntry* e = map->Find(&k);
    // The key served for the lookup alone and is released before the early return, so both paths
    // give it back.
    RValue_Release(k);
    if (e == nullptr) return false;
    *out = static_cast<float>(Value_ToReal(&e->value));
    return true;
}

void AppendText(int32_t list, const std::string& text) {
    CDS_List* l = DS_GetList(list);
    // A list number that isn't in use is passed over silently.
    if (l == nullptr) return;
    RValue v;
    String_MakeValue(&v, text.c_str());
    l->Add(&v);
    RValue_Release(v);
}

// The pose's box rounded to whole pixels.
InstanceBox RoundedBox(const skel::SkeletonBounds& b) {
    // Adds a half and cuts the fraction: 10.4 gives 10 and 10.5 gives 11.
    auto round = [](float v) { return static_cast<int32_t>(std::trunc(v + 0.5f)); };
    InstanceBox box;
    box.left = round(b.minX);
    box.top = round(b.minY);
    box.right = round(b.maxX);
    box.bottom = round(b.maxY);
    return box;
}

// Shared first step of the collision tests. It moves the instance's one stored pose to the tested
// position, so s->bounds describes the latest test or drawing. The null instance means no event
// runs, and an unchanged pose costs almost nothing. False also when the pose has no collision
// polygons.
bool Posed(SkeletonInstance* s, int32_t image, float x, float y, float xs, float ys, float angle) {
    if (s == nullptr || s->skeleton == nullptr) return false;
    // Poses for collisions are the drawn ones: y grows downwards even before any drawing.
    skel::Skeleton_SetYDown(true);
    SkeletonInstance_Update(s, image, x, y, xs, ys, angle, nullptr);
    return !s->bounds.Polygons().empty();
}

} // namespace

// ---- Texts ------------------------------------------------------------------------------------

void SkeletonText_Scramble(uint8_t* text, size_t length) {
    // The key starts from a fixed seed and changes with position alone, never with the text, which
    // is what lets SkeletonText_Descramble run through the same keys.
    uint8_t key = kSkeletonTextSeed;
    for (size_t i = 0; i < length; ++i) {
        // Addition wraps in a byte, and the subtraction on the other side wraps back: 250 plus a
        // key of 10 is stored as 4, and 4 minus 10 gives 250 again.
        text[i] = static_cast<uint8_t>(text[i] + key);
        key = static_cast<uint8_t>(key * (key + 1));
    }
}

void SkeletonText_Descramble(uint8_t* text, size_t length) {
    uint8_t key = kSkeletonTextSeed;
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<uint8_t>(text[i] - key);
        // Must stay identical to the step in SkeletonText_Scramble. Cut to a byte each time, a key
        // of 3 would lead to 12, then 156, then 172.
        key = static_cast<uint8_t>(key * (key + 1));
    }
}

// ---- Sprite data ------------------------------------------------------------------------------

SkeletonSprite* SkeletonSprite_LoadFromFile(const char* path) {
    if (path == nullptr) return nullptr;
    const std::string full = path;
    // Both slash kinds count as separators. The folder keeps its trailing slash, so names can be
    // appended directly: "a/b.json" splits into "a/" and "b.json".
    const size_t cut = full.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : full.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
    const size_t dot = name.find_last_of('.');
    // The extension of the given path is dropped, so any file name with the right stem finds the
    // .atlas and .json pair beside it.
    if (dot != std::string::npos) name.erase(dot);
    std::string atlasText, jsonText;
    if (!ReadWholeFile(folder + name + ".atlas", &atlasText)) {
        Console_Main->Output("Error: cannot read %s%s.atlas\n", folder.c_str(), name.c_str());
        return nullptr;
    }
    if (!ReadWholeFile(folder + name + ".json", &jsonText)) {
        Console_Main->Output("Error: cannot read %s%s.json\n", folder.c_str(), name.c_str());
        return nullptr;
    }
    // With no image in memory, the page callback reads the page files from the folder instead.
    g_gameDataPage = GameDataPage{};
    return Load(atlasText, folder, jsonText);
}

SkeletonSprite* SkeletonSprite_LoadFromData(const uint8_t* buffer, size_t size,
                                            uint32_t jsonLength, uint32_t atlasLength,
                                            uint32_t imageLength, uint32_t imageWidth,
                                            uint32_t imageHeight) {
    // Added up in 64 bits: three 32-bit lengths could wrap in 32 bits and pass the size test
    // below.
    const uint64_t total = static_cast<uint64_t>(jsonLength) + atlasLength + imageLength;
    if (buffer == nullptr || total > size) return nullptr;
    // The blocks lie one after another: JSON, atlas, image. Both texts are copied because
    // descrambling works in place and the caller's buffer is const.
    std::vector<uint8_t> json(buffer, buffer + jsonLength);
    std::vector<uint8_t> atlas(buffer + jsonLength, buffer + jsonLength + atlasLength);
    SkeletonText_Descramble(json.data(), json.size());
    SkeletonText_Descramble(atlas.data(), atlas.size());
    // The JSON text ends at its zero.
    const std::string jsonText(reinterpret_cast<const char*>(json.data()),
                               strnlen(reinterpret_cast<const char*>(json.data()), json.size()));
    // Cut at its first zero as well, or at the block's end when it has none.
    const std::string atlasText(reinterpret_cast<const char*>(atlas.data()),
                                strnlen(reinterpret_cast<const char*>(atlas.data()), atlas.size()));
    // The image is used where it lies in the caller's buffer, so the buffer must stay valid until
    // Load returns.
    g_gameDataPage.png = buffer + jsonLength + atlasLength;
    g_gameDataPage.size = imageLength;
    g_gameDataPage.width = static_cast<int32_t>(imageWidth);
    g_gameDataPage.height = static_cast<int32_t>(imageHeight);
    SkeletonSprite* sprite = Load(atlasText, "", jsonText);
    // Cleared whether or not the load succeeded; otherwise the page callback would go on using a
    // buffer that the caller may have released.
    g_gameDataPage = GameDataPage{};
    return sprite;
}

// Instances keep a plain pointer to the sprite's data, so free them before the sprite. Null is
// accepted, as delete ignores it.
void SkeletonSprite_Free(SkeletonSprite* sprite) {
    delete sprite;
}

bool SkeletonSprite_IsValid(const SkeletonSprite* sprite) {
    return sprite != nullptr && sprite->atlas != nullptr && sprite->data != nullptr;
}

// Appends to the list in data order and doesn't clear it. The first name added is the animation
// that plays when none is asked for.
void SkeletonSprite_AnimationList(const SkeletonSprite* sprite, int32_t list) {
    if (!SkeletonSprite_IsValid(sprite)) return;
    for (const auto& a : sprite->data->animations)
        AppendText(list, a->name);
}

void SkeletonSprite_SkinList(const SkeletonSprite* sprite, int32_t list) {
    if (!SkeletonSprite_IsValid(sprite)) return;
    for (const auto& s : sprite->data->skins)
        AppendText(list, s->Name());
}

// Describes the set-up pose from the shared data, so attachments changed on an instance don't show
// here.
void SkeletonSprite_SlotData(const SkeletonSprite* sprite, int32_t list) {
    if (!SkeletonSprite_IsValid(sprite)) return;
    const skel::SkeletonData& data = *sprite->data;
    for (const skel::SlotData& slot : data.slots) {
        const std::string& bone = data.bones[static_cast<size_t>(slot.bone)].name;
        // The items point at strings inside the sprite's data, and the map is made from them while
        // those are in place.
        const DS_MapItem items[3] = {
            {"name", 0, slot.name.c_str()},
            {"bone", 0, bone.c_str()},
            {"attachment", 0, slot.attachment.empty() ? "(none)" : slot.attachment.c_str()},
        };
        DS_ListAddMap(list, DS_MapCreateFilled(3, items));
    }
}

// ---- Instance state ---------------------------------------------------------------------------

SkeletonInstance* SkeletonInstance_Create(const SkeletonSprite* sprite) {
    // Returns an object even for a sprite that isn't valid; it then has no skeleton and the other
    // functions leave it alone.
    auto* s = new SkeletonInstance;
    Init(s, SkeletonSprite_IsValid(sprite) ? sprite->data.get() : nullptr);
    return s;
}

void SkeletonInstance_Free(SkeletonInstance* skeleton) {
    delete skeleton;
}

// Builds a new instance on the same shared data and replays the other's choices through the normal
// setters, since its pointers to slots and attachments can't be shared. The other must not be
// null.
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* other) {
    auto* s = new SkeletonInstance;
    // The other has no skeleton either in this case, so nothing below may be touched.
    Init(s, other->data);
    if (s->skeleton == nullptr) return s;
    for (int32_t t = 0; t < other->state->TrackCount(); ++t)
        if (const skel::TrackEntry* e = other->state->GetCurrent(t))
            s->state->SetAnimation(t, e->animation, e->loop);
    s->animation = other->animation;
    s->skeleton->SetSkin(other->skeleton->skin);
    // The order from here matters: resetting the slots would undo attachments, so it comes before
    // them, and the sprite attachments must exist before the slots can find them by name.
    s->skeleton->SetSlotsToSetupPose();
    for (const SkeletonInstance::SpriteAttachment& a : other->attachments)
        SkeletonInstance_AttachmentFromSprite(s, a.attachment->name.c_str(), a.sprite, a.frame,
                                              a.xo, a.yo, a.xscale, a.yscale, a.angle);
    for (size_t i = 0; i < other->skeleton->slots.size(); ++i) {
        const skel::Attachment* shown = other->skeleton->slots[i].attachment;
        // Empty slots are copied as well: the null name clears whatever the set-up pose put there.
        SkeletonInstance_SetAttachment(s, s->data->slots[i].name.c_str(),
                                       shown != nullptr ? shown->name.c_str() : nullptr);
    }
    for (const auto& [pair, duration] : other->stateData->Mixes())
        s->stateData->SetMix(pair.first, pair.second, duration);
    s->drawCollision = other->drawCollision;
    // Pose it like the other.
    const skel::Bone* root = const_cast<skel::Skeleton&>(*other->skeleton).RootBone();
    s->lastFrame = other->lastFrame;
    // Marks the pose as out of date, so the Update below can't return early.
    s->posed = false;
    if (root != nullptr) {
        // The root holds absolute scales with the sign kept in the flip flags. Putting the sign
        // back and dividing by the base scale recovers the caller's value: base 0.5 drawn at -2 is
        // stored as 1 with flipX, and -1 / 0.5 gives -2.
        const float sx = other->skeleton->flipX ? -root->scaleX : root->scaleX;
        const float sy = other->skeleton->flipY ? -root->scaleY : root->scaleY;
        SkeletonInstance_Update(s, other->lastFrame, other->skeleton->x, other->skeleton->y,
                                s->baseScaleX != 0 ? sx / s->baseScaleX : sx,
                                s->baseScaleY != 0 ? sy / s->baseScaleY : sy, root->rotation,
                                nullptr);
    }
    return s;
}

// Brings the pose to the given frame and place and refreshes the bounds. Drawing and collision
// both come through here, so a pose worked out for one is reused by the other when nothing has
// changed.
void SkeletonInstance_Update(SkeletonInstance* s, int32_t frame, float x, float y, float xscale,
                             float yscale, float angle, CInstance* instance) {
    if (s == nullptr || s->skeleton == nullptr) return;
    skel::Skeleton& sk = *s->skeleton;
    skel::Bone* root = sk.RootBone();
    // The root takes sizes without sign; mirroring goes into flipX and flipY further down.
    const float sx = std::fabs(xscale * s->baseScaleX), sy = std::fabs(yscale * s->baseScaleY);
    // Exact float comparison works because these fields hold the very values written by the
    // previous call. A script that changes the root's scale or angle also makes the pose count as
    // out of date.
    const bool stale = !s->posed || frame != s->lastFrame || sk.x != x || sk.y != y ||
                       (root != nullptr && (root->scaleX != sx || root->scaleY != sy ||
                                            root->rotation != angle));
    if (stale) {
        const float d = s->animation != nullptr ? s->animation->duration : 0;
        // Frames in one loop at room speed: 30 steps per second and 1.5 seconds give 45. It is 0
        // without an animation or for one shorter than half a frame, and then just the placement
        // changes.
        const auto r = static_cast<int32_t>(std::trunc(RoomSpeed() * d + 0.5f));
        if (r > 0) {
            const int32_t now = Wrap(frame, r), before = Wrap(s->lastFrame, r);
            // Time runs forward. With r = 30, going from frame 28 to 2 gives 2 - 28 + 30 = 4
            // steps, and going back from 5 to 4 gives 29.
            const int32_t steps = now - before + (now < before ? r : 0);
            // Steps become seconds as a share of the duration, so r steps make exactly one loop
            // even where r was rounded.
            s->state->Update(static_cast<float>(steps) / static_cast<float>(r) * d);
            s->state->Apply(sk);
        }
        s->lastFrame = frame;
        sk.x = x;
        sk.y = y;
        sk.flipX = xscale * s->baseScaleX < 0;
        sk.flipY = yscale * s->baseScaleY < 0;
        // Written after Apply, so the caller's scale and angle replace anything the animation put
        // on the root.
        if (root != nullptr) {
            root->scaleX = sx;
            root->scaleY = sy;
            root->rotation = angle;
        }
        s->posed = true;
    } else if (instance == nullptr) {
        return;
    }
    // Runs between posing and the world transform, so bones that the event's code changes with
    // SkeletonInstance_SetBoneState count in this frame. This is also why an unchanged pose goes
    // on to here when an instance is given.
    if (instance != nullptr) Instance_PerformEvent(instance, instance, EVENT_OTHER, 58);
    sk.UpdateWorldTransform();
    // Needs the world transforms from the line above. The collision functions read these bounds.
    s->bounds.Update(sk, true);
}

// Unlike UseAnimation, this starts the animation over even when it is already playing.
void SkeletonInstance_SetAnimation(SkeletonInstance* s, const char* name) {
    if (s == nullptr || s->skeleton == nullptr) return;
    const skel::Animation* a = Empty(name) ? FirstAnimation(*s->data) : s->data->FindAnimation(name);
    if (a == nullptr) return;
    s->state->SetAnimation(0, a, true);
    s->animation = a;
    s->lastFrame = 0;
}

// Tracks above 0 need a name; an empty one picks the first animation on track 0 alone.
void SkeletonInstance_SetAnimationTrack(SkeletonInstance* s, const char* name, int32_t track) {
    if (s == nullptr || s->skeleton == nullptr || track < 0) return;
    const skel::Animation* a = nullptr;
    if (!Empty(name))
        a = s->data->FindAnimation(name);
    else if (track == 0)
        a = FirstAnimation(*s->data);
    if (a == nullptr) return;
    s->state->SetAnimation(track, a, true);
    // Track 0 sets the length of the frame loop. An animation on another track runs by the same
    // time steps without changing s->animation or lastFrame.
    if (track == 0) {
        s->animation = a;
        s->lastFrame = 0;
    }
}

std::string SkeletonInstance_GetAnimation(SkeletonInstance* s, int32_t track) {
    if (s == nullptr || s->state == nullptr) return "";
    const skel::TrackEntry* e = s->state->GetCurrent(track);
    return e != nullptr && e->animation != nullptr ? e->animation->name : "";
}

// In seconds, read from the shared data, so the animation needn't be playing. An unknown name
// prints a warning and gives 0.
float SkeletonInstance_GetAnimationDuration(SkeletonInstance* s, const char* name) {
    const skel::Animation* a =
        s != nullptr && s->data != nullptr && name != nullptr ? s->data->FindAnimation(name) : nullptr;
    if (a == nullptr) {
        Console_Main->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
        return 0;
    }
    return a->duration;
}

void SkeletonInstance_ClearTrack(SkeletonInstance* s, int32_t track) {
    if (s == nullptr || s->state == nullptr) return;
    // Track numbers that were never used are ignored.
    if (track >= 0 && track < s->state->TrackCount()) s->state->ClearTrack(track);
}

void SkeletonInstance_SetMix(SkeletonInstance* s, const char* from, const char* to, float duration) {
    if (s == nullptr || s->stateData == nullptr || from == nullptr || to == nullptr) return;
    s->stateData->SetMix(from, to, duration);
}

void SkeletonInstance_SetSkin(SkeletonInstance* s, const char* name) {
    if (s == nullptr || s->skeleton == nullptr) return;
    if (Empty(name)) {
        if (s->data->defaultSkin != nullptr) s->skeleton->SetSkin(s->data->defaultSkin);
        // An empty name resets the slots even when the data has no default skin.
        s->skeleton->SetSlotsToSetupPose();
        return;
    }
    // An unknown skin leaves both the skin and the slots as they were.
    if (!s->skeleton->SetSkin(name)) return;
    s->skeleton->SetSlotsToSetupPose();
}

std::string SkeletonInstance_GetSkin(SkeletonInstance* s) {
    if (s == nullptr || s->skeleton == nullptr || s->skeleton->skin == nullptr) return "";
    return s->skeleton->skin->Name();
}

// Puts an attachment into a slot by name, where an empty name clears the slot. Slots are reset by
// a change of skin, so set the skin first.
void SkeletonInstance_SetAttachment(SkeletonInstance* s, const char* slot, const char* name) {
    if (s == nullptr || s->skeleton == nullptr || slot == nullptr) return;
    const int32_t index = s->data->FindSlot(slot);
    if (index < 0) return;
    skel::Slot& target = s->skeleton->slots[static_cast<size_t>(index)];
    if (Empty(name)) {
        target.attachment = nullptr;
        return;
    }
    // Searches every skin in data order and not just the current one, so a slot can show a piece
    // of another skin. These come before sprite attachments of the same name.
    for (const auto& skin : s->data->skins)
        if (skel::Attachment* a = skin->Get(index, name)) {
            target.attachment = a;
            return;
        }
    for (const SkeletonInstance::SpriteAttachment& a : s->attachments)
        if (a.attachment->name == name) {
            // The slot holds a plain pointer; s->attachments keeps the object alive. Growing that
            // vector moves the shared pointers and not the attachment itself, so the slot's
            // pointer stays good.
            target.attachment = a.attachment.get();
            return;
        }
}

std::string SkeletonInstance_GetAttachment(SkeletonInstance* s, const char* slot) {
    if (s == nullptr || s->skeleton == nullptr || slot == nullptr) return "";
    const int32_t index = s->data->FindSlot(slot);
    if (index < 0) return "";
    const skel::Attachment* a = s->skeleton->slots[static_cast<size_t>(index)].attachment;
    return a != nullptr ? a->name : "";
}

// Makes an attachment from one sprite frame and stores it with the instance. It shows once
// SkeletonInstance_SetAttachment puts it into a slot by its name.
void SkeletonInstance_AttachmentFromSprite(SkeletonInstance* s, const char* name, int32_t sprite,
                                           int32_t frame, float xo, float yo, float xscale,
                                           float yscale, float angle) {
    if (s == nullptr || s->skeleton == nullptr) return;
    const CSprite* data = Sprite_Data(sprite);
    if (data == nullptr) return;
    if (data->pageEntries == nullptr || data->pageEntryCount <= 0 || data->frameCount <= 0) {
        Console_Main->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                             data->name != nullptr ? data->name : "");
        return;
    }
    // Wrapped over the smaller of the two counts so that the index fits the page entries: frame 5
    // with 4 frames and 3 entries uses entry 2.
    const int32_t f = Wrap(frame, std::min(data->frameCount, data->pageEntryCount));
    const TPageEntry* entry = data->pageEntries[f];
    const TextureEntry* texture = entry != nullptr ? TextureTable_Entry(entry->textureId) : nullptr;
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) {
        Console_Main->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                             data->name != nullptr ? data->name : "");
        return;
    }
    // Floats, so that the divisions below keep their fraction: a source x of 64 on a 256 wide
    // texture gives 0.25, where whole numbers would give 0.
    const float tw = texture->width, th = texture->height;
    SkeletonInstance::SpriteAttachment made;
    const std::string attachmentName = name != nullptr ? name : "";
    made.atlas = skel::Atlas::OneRegion(
        attachmentName, entry->textureId, texture->width, texture->height, entry->sourceX / tw,
        entry->sourceY / th, (entry->sourceX + entry->sourceWidth) / tw,
        (entry->sourceY + entry->sourceHeight) / th, data->width, data->height);
    auto region = std::make_shared<skel::RegionAttachment>();
    region->name = attachmentName;
    // Points into made.atlas, which is why the atlas is stored beside the attachment.
    region->region = made.atlas->FindRegion(attachmentName);
    region->x = xo;
    region->y = yo;
    region->scaleX = xscale;
    region->scaleY = yscale;
    region->rotation = angle;
    region->width = static_cast<float>(data->width);
    region->height = static_cast<float>(data->height);
    // Works out the corner offsets from the fields set above, so it must come after them.
    region->UpdateOffset();
    made.attachment = region;
    // The arguments are kept as given, frame unwrapped, for SkeletonInstance_Copy to call this
    // function again.
    made.sprite = sprite;
    made.frame = frame;
    made.xo = xo;
    made.yo = yo;
    made.xscale = xscale;
    made.yscale = yscale;
    made.angle = angle;
    s->attachments.push_back(std::move(made));
}

// Gives the set-up values relative to the parent; SkeletonInstance_GetBoneState gives those of the
// present pose.
bool SkeletonInstance_GetBoneData(SkeletonInstance* s, const char* bone, int32_t map) {
    skel::Bone* b = FindBone(s, bone);
    CDS_Map* m = DS_GetMap(map);
    if (b == nullptr || m == nullptr) return false;
    const skel::BoneData& d = *b->data;
    PutReal(m, "length", d.length);
    PutReal(m, "x", d.x);
    PutReal(m, "y", d.y);
    PutReal(m, "angle", d.rotation);
    PutReal(m, "xscale", d.scaleX);
    PutReal(m, "yscale", d.scaleY);
    // The root has no parent, so its map gets no "parent" key.
    if (d.parent >= 0) PutText(m, "parent", s->data->bones[static_cast<size_t>(d.parent)].name.c_str());
    return true;
}

bool SkeletonInstance_SetBoneData(SkeletonInstance* s, const char* bone, int32_t map) {
    skel::Bone* b = FindBone(s, bone);
    CDS_Map* m = DS_GetMap(map);
    if (b == nullptr || m == nullptr) return false;
    // The bone data belong to the sprite: a change shows on every skeleton made from it.
    auto& d = const_cast<skel::BoneData&>(*b->data);
    GetReal(m, "length", &d.length);
    GetReal(m, "x", &d.x);
    GetReal(m, "y", &d.y);
    GetReal(m, "angle", &d.rotation);
    // For the root, existing instances go on using the base scale they took in Init; instances
    // made afterwards take the new one.
    GetReal(m, "xscale", &d.scaleX);
    GetReal(m, "yscale", &d.scaleY);
    return true;
}

// The world values are those of the last UpdateWorldTransform, so changes made since then with
// SkeletonInstance_SetBoneState show in x, y and the rest but not yet in them.
bool SkeletonInstance_GetBoneState(SkeletonInstance* s, const char* bone, int32_t map) {
    skel::Bone* b = FindBone(s, bone);
    CDS_Map* m = DS_GetMap(map);
    if (b == nullptr || m == nullptr) return false;
    PutReal(m, "x", b->x);
    PutReal(m, "y", b->y);
    PutReal(m, "angle", b->rotation);
    PutReal(m, "xscale", b->scaleX);
    PutReal(m, "yscale", b->scaleY);
    PutReal(m, "worldX", b->worldX);
    PutReal(m, "worldY", b->worldY);
    PutReal(m, "worldAngle", b->worldRotation);
    PutReal(m, "worldScaleX", b->worldScaleX);
    PutReal(m, "worldScaleY", b->worldScaleY);
    if (b->data->parent >= 0)
        PutText(m, "parent", s->data->bones[static_cast<size_t>(b->data->parent)].name.c_str());
    return true;
}

// Changes this instance's pose alone. World values can't be set: they are worked out in the next
// full Update. The animation may overwrite the bone when it is next applied, so the event run by
// Update is the place where changes last into the drawing.
bool SkeletonInstance_SetBoneState(SkeletonInstance* s, const char* bone, int32_t map) {
    skel::Bone* b = FindBone(s, bone);
    CDS_Map* m = DS_GetMap(map);
    if (b == nullptr || m == nullptr) return false;
    GetReal(m, "x", &b->x);
    GetReal(m, "y", &b->y);
    GetReal(m, "angle", &b->rotation);
    GetReal(m, "xscale", &b->scaleX);
    GetReal(m, "yscale", &b->scaleY);
    return true;
}

// ---- Drawing ----------------------------------------------------------------------------------

void SkeletonSprite_Draw(const SkeletonSprite* sprite, int32_t frame, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    // Set before any posing, since the world transform depends on the direction of y.
    skel::Skeleton_SetYDown(true);
    CInstance* instance = Draw_CurrentInstance;
    if (instance != nullptr) {
        // An instance's own skeleton takes precedence, and the sprite argument isn't looked at
        // then.
        if (SkeletonInstance* s = instance->GetSkeletonInstance()) {
            // The instance has a state without data: nothing is drawn, and there is no fall back
            // to a temporary pose.
            if (s->skeleton == nullptr) return;
            SkeletonInstance_Update(s, frame, x, y, xscale, yscale, angle, instance);
            DrawSlots(*s->skeleton, colour, alpha);
            if (s->drawCollision) DrawBounds(s->bounds);
            return;
        }
    }
    // Without an instance state the null names select the first animation and the default skin on
    // a temporary state.
    SkeletonSprite_DrawPose(sprite, nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour,
                            alpha, nullptr);
}

void SkeletonSprite_DrawPose(const SkeletonSprite* sprite, const char* animation,
                             const char* skin, int32_t frame, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha,
                             CInstance* instance) {
    skel::Skeleton_SetYDown(true);
    SkeletonInstance* s = instance != nullptr ? instance->GetSkeletonInstance() : nullptr;
    std::unique_ptr<SkeletonInstance> temporary;
    if (s == nullptr) {
        temporary = Temporary(sprite);
        s = temporary.get();
        // The temporary state isn't the instance's own, so the event, whose code would act on the
        // instance, must not run.
        instance = nullptr;
    }
    if (s == nullptr || s->skeleton == nullptr) return;
    // On an instance's own state the animation and skin stay in force after this drawing.
    UseAnimation(s, animation);
    UseSkin(s, skin);
    SkeletonInstance_Update(s, frame, x, y, xscale, yscale, angle, instance);
    DrawSlots(*s->skeleton, colour, alpha);
}

void SkeletonSprite_DrawTime(const SkeletonSprite* sprite, const char* animation,
                             const char* skin, float time, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha) {
    skel::Skeleton_SetYDown(true);
    std::unique_ptr<SkeletonInstance> s = Temporary(sprite);
    if (s == nullptr) return;
    UseAnimation(s.get(), animation);
    UseSkin(s.get(), skin);
    const float d = s->animation != nullptr ? s->animation->duration : 0;
    int32_t frame = 0;
    if (d > 0) {
        const float loop = std::trunc(RoomSpeed() * d + 0.5f);
        // Seconds become the nearest frame: at speed 30 a 2 second animation has 60 frames, and
        // time 0.5 gives 60 * 0.25 + 0.5 = 15.5, cut to 15. Times past the end wrap around in
        // Update.
        frame = static_cast<int32_t>(std::trunc(loop * (time / d) + 0.5f));
    }
    // A temporary state starts unposed with lastFrame 0, so this advances by exactly the wanted
    // number of frames.
    SkeletonInstance_Update(s.get(), frame, x, y, xscale, yscale, angle, nullptr);
    DrawSlots(*s->skeleton, colour, alpha);
}

void SkeletonSprite_DrawCollision(const SkeletonSprite* sprite, const char* animation,
                                  int32_t frame, float x, float y, float xscale, float yscale,
                                  float angle) {
    skel::Skeleton_SetYDown(true);
    std::unique_ptr<SkeletonInstance> s = Temporary(sprite);
    if (s == nullptr) return;
    UseAnimation(s.get(), animation);
    // No skin is chosen, so the bounds come from the default skin that Init set.
    SkeletonInstance_Update(s.get(), frame, x, y, xscale, yscale, angle, nullptr);
    DrawBounds(s->bounds);
}

// ---- Collision --------------------------------------------------------------------------------

bool SkeletonInstance_GetBoundingBox(SkeletonInstance* s, InstanceBox* box, int32_t image, float x,
                                     float y, float xscale, float yscale, float angle) {
    // On false *box is left as it was, so the caller has to test the result.
    if (!Posed(s, image, x, y, xscale, yscale, angle)) return false;
    *box = RoundedBox(s->bounds);
    return true;
}

bool SkeletonInstance_PointCollision(SkeletonInstance* s, int32_t image, float x, float y,
                                     float xscale, float yscale, float angle, float px, float py) {
    return Posed(s, image, x, y, xscale, yscale, angle) && s->bounds.ContainsPoint(px, py);
}

bool SkeletonInstance_RectangleCollision(SkeletonInstance* s, int32_t image, float x, float y,
                                         float xscale, float yscale, float angle,
                                         const InstanceBox& r) {
    if (!Posed(s, image, x, y, xscale, yscale, angle)) return false;
    const auto l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const auto rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    const skel::SkeletonBounds& k = s->bounds;
    // The diagonal is tried along with the four sides because it can hit a polygon that lies
    // inside the rectangle and touches no side.
    return k.IntersectsSegment(l, t, rr, b) || k.IntersectsSegment(l, t, rr, t) ||
           k.IntersectsSegment(rr, t, rr, b) || k.IntersectsSegment(rr, b, l, b) ||
           k.IntersectsSegment(l, b, l, t);
}

bool SkeletonInstance_EllipseCollision(SkeletonInstance* s, int32_t image, float x, float y,
                                       float xscale, float yscale, float angle,
                                       const InstanceBox& r) {
    if (!Posed(s, image, x, y, xscale, yscale, angle)) return false;
    const InstanceBox box = RoundedBox(s->bounds);
    // The scan covers the overlap of both boxes. When they don't meet, left is beyond right or top
    // beyond bottom, and the loops don't run.
    const int32_t left = std::max(box.left, r.left), right = std::min(box.right, r.right);
    const int32_t top = std::max(box.top, r.top), bottom = std::min(box.bottom, r.bottom);
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // At least 1, as the radii are divisors and a box one pixel wide would give 0.
    const int32_t rx = std::max((r.right - r.left) / 2, 1), ry = std::max((r.bottom - r.top) / 2, 1);
    for (int32_t j = top; j <= bottom; ++j)
        for (int32_t i = left; i <= right; ++i) {
            const float ex = static_cast<float>(i - cx) / static_cast<float>(rx);
            const float ey = static_cast<float>(j - cy) / static_cast<float>(ry);
            // For a box from 0, 0 to 10, 4 the centre is 5, 2 and the radii 5 and 2. Pixel 8, 3
            // gives 0.36 + 0.25 and is inside; the corner 10, 4 gives 2 and is skipped before the
            // dearer polygon test.
            if (ex * ex + ey * ey > 1) continue;
            if (s->bounds.ContainsPoint(static_cast<float>(i), static_cast<float>(j))) return true;
        }
    return false;
}

bool SkeletonInstance_LineCollision(SkeletonInstance* s, int32_t image, float x, float y,
                                    float xscale, float yscale, float angle, float x1, float y1,
                                    float x2, float y2) {
    return Posed(s, image, x, y, xscale, yscale, angle) && s->bounds.IntersectsSegment(x1, y1, x2, y2);
}

bool SkeletonInstance_SkeletonCollision(SkeletonInstance* s, int32_t image, float x, float y,
                                        float xscale, float yscale, float angle,
                                        SkeletonInstance* other, int32_t otherImage, float otherX,
                                        float otherY, float otherXScale, float otherYScale,
                                        float otherAngle) {
    if (!Posed(s, image, x, y, xscale, yscale, angle)) return false;
    // Each skeleton holds a single pose, so s and other must be different objects for both poses
    // to stand at once.
    if (!Posed(other, otherImage, otherX, otherY, otherXScale, otherYScale, otherAngle)) return false;
    for (const std::vector<float>& p : other->bounds.Polygons()) {
        const size_t n = p.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            // Tests each edge of the other's polygons, including the closing one, against all of
            // this skeleton's polygons.
            if (s->bounds.IntersectsSegment(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]))
                return true;
        }
    }
    return false;
}

bool SkeletonInstance_SpriteCollision(SkeletonInstance* s, int32_t image, float x, float y,
                                      float xscale, float yscale, float angle,
                                      const CSprite* sprite, int32_t otherImage,
                                      const InstanceBox& otherBox, float otherX, float otherY,
                                      float otherXScale, float otherYScale, float otherAngle) {
    if (sprite == nullptr || sprite->frameCount <= 0) return false;
    if (!Posed(s, image, x, y, xscale, yscale, angle)) return false;
    // Stays null for a sprite without masks; then each pixel within the sprite's width and height
    // counts as solid.
    const CSpriteMask* mask = nullptr;
    if (sprite->hasMasks && sprite->maskCount > 0 && sprite->masks != nullptr)
        mask = &sprite->masks[Wrap(otherImage, sprite->maskCount)];
    const InstanceBox box = RoundedBox(s->bounds);
    const int32_t left = std::max(box.left, otherBox.left), right = std::min(box.right, otherBox.right);
    const int32_t top = std::max(box.top, otherBox.top), bottom = std::min(box.bottom, otherBox.bottom);
    // Degrees to radians, negated because y grows downwards. At 90 degrees cs is 0 and sn is -1,
    // so a point one pixel above the position (dx 0, dy -1) turns back to rx 1, ry 0, the sprite's
    // own right.
    const double radians = -static_cast<double>(otherAngle) * 3.14159265358979 / 180.0;
    const auto cs = static_cast<float>(std::cos(radians)), sn = static_cast<float>(std::sin(radians));
    for (int32_t j = top; j <= bottom; ++j)
        for (int32_t i = left; i <= right; ++i) {
            // Into the other sprite's frame: undo its rotation about its position, then its
            // scale, then add its origin.
            const float dx = static_cast<float>(i) - otherX, dy = static_cast<float>(j) - otherY;
            const float rx = dx * cs + dy * sn, ry = -dx * sn + dy * cs;
            // A sprite scaled to nothing covers no pixel, and this keeps zero out of the divisions
            // below.
            if (otherXScale == 0 || otherYScale == 0) continue;
            const auto px = static_cast<int32_t>(std::trunc(rx / otherXScale + static_cast<float>(sprite->xOrigin)));
            const auto py = static_cast<int32_t>(std::trunc(ry / otherYScale + static_cast<float>(sprite->yOrigin)));
            // Pixels of the overlap that fall outside the sprite once turned back; the bounding
            // box of a rotated sprite has such corners.
            if (px < 0 || py < 0 || px >= sprite->width || py >= sprite->height) continue;
            if (mask != nullptr) {
                // One byte per pixel, row after row: with width 16, pixel 5 of row 2 is byte 37.
                // Widened to 64 bits before multiplying, so that large sprites don't overflow.
                const int64_t at = static_cast<int64_t>(py) * sprite->width + px;
                if (mask->bytes == nullptr || at >= mask->size || mask->bytes[at] == 0) continue;
            }
            // Last because it costs the most: the polygons are tested just for pixels that are
            // solid in the other sprite.
            if (s->bounds.ContainsPoint(static_cast<float>(i), static_cast<float>(j))) return true;
        }
    return false;
}
