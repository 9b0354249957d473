// The skeleton kit: reads a skeleton (an atlas text and a JSON description), poses it,
// plays and mixes its animations, and gives the posed attachments' world vertices and the
// bounding polygons with their tests. No drawing and no files: the caller gives texts and
// makes the page textures through a callback.
//
// Coordinates of the description are y-up, angles degrees counter-clockwise; with
// Skeleton_SetYDown(true) the world transform flips y, so a y-down screen shows the
// skeleton upright and positive angles still turn counter-clockwise on that screen.
//
// Atlas text, one statement a line (blank lines and lines starting with '#' are skipped):
//   page <image file> <width> <height>
//   region <name> <x> <y> <width> <height>
// Regions belong to the page above them; x, y is the region's top-left texel.
//
// JSON description (every member optional unless said):
//   "bones": [{"name" (required), "parent", "length", "x", "y", "angle", "xscale",
//              "yscale"}]                       parents come before their children
//   "slots": [{"name" (required), "bone" (required), "attachment", "colour": [r, g, b, a]}]
//   "skins": {skin name: {slot name: {attachment name: attachment}}}; "default" is the
//            default skin
//   attachment: {"type": "region" (the default), "box", "mesh" or "skinned_mesh", ...}
//     region: "region" (atlas name, default the attachment's), "x", "y", "angle",
//             "xscale", "yscale", "width", "height"
//     box:    "points": [x0, y0, x1, y1, ...] in the slot's bone space
//     mesh:   "region", "points" (bone space), "uvs" (0..1 of the region), "triangles"
//     skinned_mesh: "region", "uvs", "triangles", "weights": per vertex a list of
//             [bone index, x, y, weight] groups flattened: [[b, x, y, w, b, x, y, w], ...]
//   "animations": {name: {"bones": {bone: {"rotate": [{"time", "angle"}],
//                                          "translate": [{"time", "x", "y"}],
//                                          "scale": [{"time", "x", "y"}]}},
//                         "slots": {slot: {"attachment": [{"time", "name" (null: none)}]}}}}
//   Keys are linear between keyframes; an animation lasts until its last key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel {

// ---- Atlas ------------------------------------------------------------------------------------

struct AtlasPage {
    std::string name; // the image file
    int32_t width = 0, height = 0;
    int32_t texture = -1; // the renderer's texture, set by the page callback (-1: none)
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0; // texture coordinates of the top-left and bottom-right
};

// Called for every page as it is read with the page and the path of its image (the atlas's
// folder + the page name): it sets the page's texture and may correct its size.
using PageTextureLoader = std::function<void(AtlasPage& page, const std::string& path)>;

class Atlas {
  public:
    // Reads an atlas text; null with a message in `error` for a malformed line or a region
    // before any page.
    static std::unique_ptr<Atlas> Read(const std::string& text, const std::string& folder,
                                       const PageTextureLoader& loader, std::string* error);
    // An atlas of one page and one region covering (u, v)..(u2, v2) of it (made for
    // attachments cut from other images).
    static std::unique_ptr<Atlas> OneRegion(const std::string& name, int32_t texture,
                                            int32_t pageWidth, int32_t pageHeight, float u,
                                            float v, float u2, float v2, int32_t width,
                                            int32_t height);
    const AtlasRegion* FindRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& Pages() const { return m_pages; }
    const std::vector<AtlasRegion>& Regions() const { return m_regions; }

  private:
    std::vector<std::unique_ptr<AtlasPage>> m_pages;
    std::vector<AtlasRegion> m_regions;
};

// ---- Set-up data ------------------------------------------------------------------------------

struct BoneData {
    std::string name;
    int32_t parent = -1; // index, -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int32_t bone = 0;
    std::string attachment; // the set-up attachment ("" none)
    float r = 1, g = 1, b = 1, a = 1;
};

enum class AttachmentType { Region, BoundingBox, Mesh, SkinnedMesh };

class Bone;

struct Attachment {
    explicit Attachment(AttachmentType t) : type(t) {}
    virtual ~Attachment() = default;
    AttachmentType type;
    std::string name;
};

struct RegionAttachment final : Attachment {
    RegionAttachment() : Attachment(AttachmentType::Region) {}
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    const AtlasRegion* region = nullptr;
    float offsets[8] = {}; // the four corners in bone space: bottom-left, top-left,
                           // top-right, bottom-right
    float uvs[8] = {};     // their texture coordinates
    // Recomputes the corners and texture coordinates from the fields above.
    void UpdateOffset();
    // The four corners in world space (the order of `offsets`).
    void ComputeWorldVertices(const Bone& bone, float out[8]) const;
};

struct BoundingBoxAttachment final : Attachment {
    BoundingBoxAttachment() : Attachment(AttachmentType::BoundingBox) {}
    std::vector<float> points; // x, y pairs in bone space
    void ComputeWorldVertices(const Bone& bone, float* out) const;
};

struct MeshAttachment final : Attachment {
    MeshAttachment() : Attachment(AttachmentType::Mesh) {}
    const AtlasRegion* region = nullptr;
    std::vector<float> points;  // bone space
    std::vector<float> uvs;     // page texture coordinates
    std::vector<uint16_t> triangles;
    void ComputeWorldVertices(const Bone& bone, float* out) const;
};

struct SkinnedMeshAttachment final : Attachment {
    SkinnedMeshAttachment() : Attachment(AttachmentType::SkinnedMesh) {}
    struct Weight {
        int32_t bone;
        float x, y, weight;
    };
    const AtlasRegion* region = nullptr;
    std::vector<std::vector<Weight>> weights; // per vertex
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
    void ComputeWorldVertices(const std::vector<Bone>& bones, float* out) const;
};

class Skin {
  public:
    explicit Skin(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }
    void Add(int32_t slot, std::shared_ptr<Attachment> attachment);
    Attachment* Get(int32_t slot, const std::string& name) const;
    // Every attachment with the slot it belongs to.
    const std::map<std::pair<int32_t, std::string>, std::shared_ptr<Attachment>>& All() const {
        return m_attachments;
    }

  private:
    std::string m_name;
    std::map<std::pair<int32_t, std::string>, std::shared_ptr<Attachment>> m_attachments;
};

class Skeleton;

// One animation: keyed channels of bones and slots.
class Animation {
  public:
    struct Key {
        float time;
        float x, y; // rotate keys use x
    };
    struct BoneChannel {
        int32_t bone;
        int kind; // 0 rotate, 1 translate, 2 scale
        std::vector<Key> keys;
    };
    struct AttachmentKey {
        float time;
        bool none;
        std::string name;
    };
    struct SlotChannel {
        int32_t slot;
        std::vector<AttachmentKey> keys;
    };

    std::string name;
    float duration = 0;
    std::vector<BoneChannel> bones;
    std::vector<SlotChannel> slots;

    // Poses the skeleton at `time` (wrapped when looping), mixed with weight `alpha` over
    // what the bones hold; attachments change only at full weight.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha) const;
};

class SkeletonData {
  public:
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<Animation>> animations;

    int32_t FindBone(const std::string& name) const;
    int32_t FindSlot(const std::string& name) const;
    Skin* FindSkin(const std::string& name) const;
    Animation* FindAnimation(const std::string& name) const;
};

// Reads the JSON description against an atlas: regions and meshes take their region from
// it (an unknown region name is an error). Null with the reason in `error`.
std::unique_ptr<SkeletonData> ReadSkeletonJson(const std::string& text, const Atlas& atlas,
                                               std::string* error);

// ---- Posed skeleton ---------------------------------------------------------------------------

// Whether world transforms flip y (program-wide; off at start).
void Skeleton_SetYDown(bool on);
bool Skeleton_YDown();

class Bone {
  public:
    explicit Bone(const BoneData& d) : data(&d) { SetToSetupPose(); }
    const BoneData* data;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform: point (lx, ly) goes to (a lx + b ly + worldX, c lx + d ly + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float worldRotation = 0, worldScaleX = 1, worldScaleY = 1;
    void SetToSetupPose();
};

struct Slot {
    const SlotData* data;
    int32_t bone;
    float r = 1, g = 1, b = 1, a = 1;
    Attachment* attachment = nullptr;
};

class Skeleton {
  public:
    explicit Skeleton(const SkeletonData& data);
    const SkeletonData& Data() const { return *m_data; }

    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<int32_t> drawOrder; // slot indices
    Skin* skin = nullptr;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;
    float r = 1, g = 1, b = 1, a = 1;

    Bone* RootBone() { return bones.empty() ? nullptr : &bones[0]; }
    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose(); // set-up attachments, colours and draw order
    // The skin by name (false when there is none of that name); attachments of the new skin
    // replace those of the old skin that slots show by the same name.
    bool SetSkin(const std::string& name);
    void SetSkin(Skin* skin);
    // The attachment of that name for the slot: in the current skin, then the default skin.
    Attachment* GetAttachment(int32_t slot, const std::string& name) const;

  private:
    const SkeletonData* m_data;
};

// ---- Animation state --------------------------------------------------------------------------

class AnimationStateData {
  public:
    explicit AnimationStateData(const SkeletonData& data) : m_data(&data) {}
    const SkeletonData& Data() const { return *m_data; }
    // False when either name is unknown.
    bool SetMix(const std::string& from, const std::string& to, float duration);
    void SetMix(const Animation* from, const Animation* to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;
    const std::map<std::pair<const Animation*, const Animation*>, float>& Mixes() const {
        return m_mixes;
    }

  private:
    const SkeletonData* m_data;
    std::map<std::pair<const Animation*, const Animation*>, float> m_mixes;
};

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0;
    // The animation this one mixes out of, its time, and the mix's progress.
    const Animation* previous = nullptr;
    bool previousLoop = false;
    float previousTime = 0;
    float mixTime = 0, mixDuration = 0;
};

class AnimationState {
  public:
    using Listener = std::function<void(AnimationState&, int32_t track, int32_t event)>;
    explicit AnimationState(const AnimationStateData& data) : m_data(&data) {}
    const AnimationStateData& Data() const { return *m_data; }
    // Starts `animation` on the track (growing the track list), mixing out of what played.
    TrackEntry* SetAnimation(int32_t track, const Animation* animation, bool loop);
    void ClearTrack(int32_t track);
    void ClearTracks();
    TrackEntry* GetCurrent(int32_t track);
    int32_t TrackCount() const { return static_cast<int32_t>(m_tracks.size()); }
    // Advances every track by `seconds`.
    void Update(float seconds);
    // Poses the skeleton from every track, track 0 first.
    void Apply(Skeleton& skeleton) const;
    Listener listener;
    void* owner = nullptr;

  private:
    const AnimationStateData* m_data;
    std::vector<std::unique_ptr<TrackEntry>> m_tracks;
};

// ---- Bounds -----------------------------------------------------------------------------------

class SkeletonBounds {
  public:
    // The world polygons of every bounding box shown by a slot, and with `box` their box.
    void Update(const Skeleton& skeleton, bool box);
    const std::vector<std::vector<float>>& Polygons() const { return m_polygons; }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool ContainsPoint(float x, float y) const;
    // Whether the segment crosses an edge of a polygon (or lies inside one).
    bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
    static bool PolygonContains(const std::vector<float>& polygon, float x, float y);
    static bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1,
                                         float x2, float y2);

  private:
    std::vector<std::vector<float>> m_polygons;
};

} // namespace skel
