// The skeleton kit's atlas reader, attachments, posing, animations, mixing and bounds.
#include "host/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace skel {

namespace {

// Angles are kept in degrees. Multiplying by this gives radians for sin and cos, and dividing
// turns the result of atan2 back into degrees.
constexpr float kRadians = 3.14159265358979f / 180.0f;

// One setting shared by all skeletons. UpdateWorldTransform reads it, so a change shows only once
// a skeleton is updated again.
bool g_yDown = false;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The value of keyed channel `keys` at `time` (linear between keys; the first key before
// it, the last after).
void Sample(const std::vector<Animation::Key>& keys, float time, float* x, float* y) {
    // `keys` must not be empty and must be in rising time order. Apply skips empty channels before
    // it calls this.
    if (time <= keys.front().time) {
        *x = keys.front().x;
        *y = keys.front().y;
        return;
    }
    if (time >= keys.back().time) {
        *x = keys.back().x;
        *y = keys.back().y;
        return;
    }
    // Both ends are dealt with above, so the search stops at the first key later than `time`, and
    // k0.time <= time < k1.time. Where two keys share a time the later one is used from that
    // moment, which makes a jump.
    size_t i = 1;
    while (i < keys.size() && keys[i].time <= time)
        ++i;
    const Animation::Key& k0 = keys[i - 1];
    const Animation::Key& k1 = keys[i];
    const float span = k1.time - k0.time;
    const float t = span > 0 ? (time - k0.time) / span : 0;
    *x = Lerp(k0.x, k1.x, t);
    *y = Lerp(k0.y, k1.y, t);
}

// The shortest turn from `from` to `to`, degrees.
float Turn(float from, float to) {
    // fmod leaves a value between -360 and 360 with the sign of the difference, and the two steps
    // below fold it into -180 to 180. From 350 to 10 the difference is -340, which becomes a turn
    // of +20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

bool SegmentsMeet(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    const float d1x = bx - ax, d1y = by - ay, d2x = dx - cx, d2y = dy - cy;
    const float denominator = d1x * d2y - d1y * d2x;
    const float ex = cx - ax, ey = cy - ay;
    if (denominator == 0) {
        // Parallel: they meet only when collinear and overlapping.
        if (ex * d1y - ey * d1x != 0) return false;
        const float len = d1x * d1x + d1y * d1y;
        if (len == 0) return ax == cx && ay == cy;
        // t0 and t1 place the ends of the second segment along the first, where 0 is its start and
        // 1 its end. From (0,0) to (4,0) against (6,0) to (2,0) they are 1.5 and 0.5. That span
        // reaches into 0 to 1, so the segments meet.
        const float t0 = (ex * d1x + ey * d1y) / len;
        const float t1 = ((dx - ax) * d1x + (dy - ay) * d1y) / len;
        return std::max(t0, t1) >= 0 && std::min(t0, t1) <= 1;
    }
    // Solves a + t * d1 = c + u * d2 with cross products. The crossing lies on both segments when
    // t and u are both within 0 to 1, so touching at an end point counts.
    const float t = (ex * d2y - ey * d2x) / denominator;
    const float u = (ex * d1y - ey * d1x) / denominator;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

} // namespace

// ---- Atlas ------------------------------------------------------------------------------------

std::unique_ptr<Atlas> Atlas::Read(const std::string& text, const std::string& folder,
                                   const PageTextureLoader& loader, std::string* error) {
    auto atlas = std::make_unique<Atlas>();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // The null result becomes an empty pointer in Read, and the partly built atlas is freed, so a
    // bad line yields no atlas at all. The loader may already have run for earlier pages by then.
    auto fail = [&](const std::string& what) {
        if (error != nullptr) *error = "atlas line " + std::to_string(number) + ": " + what;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        // Blank lines and remarks are counted too, so that the number in an error matches the
        // text.
        ++number;
        // getline splits at the line feed only, so text with Windows line ends keeps a carriage
        // return that has to be cut off.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        if (keyword == "page") {
            auto page = std::make_unique<AtlasPage>();
            if (!(words >> page->name >> page->width >> page->height) || page->width <= 0 ||
                page->height <= 0)
                return fail("a page is: page <image> <width> <height>");
            // The folder and image name are joined as they stand, so `folder` has to bring its own
            // separator. Without a loader the page simply keeps the texture it was made with.
            if (loader) loader(*page, folder + page->name);
            atlas->m_pages.push_back(std::move(page));
        } else if (keyword == "region") {
            // A region belongs to the last page read before it, so the order of the statements
            // matters.
            if (atlas->m_pages.empty()) return fail("a region comes after its page");
            AtlasRegion r;
            if (!(words >> r.name >> r.x >> r.y >> r.width >> r.height) || r.width < 0 ||
                r.height < 0)
                return fail("a region is: region <name> <x> <y> <width> <height>");
            r.page = atlas->m_pages.back().get();
            // Pixel positions become shares of the page size, which was checked to be above zero.
            // On a page 256 wide, a region at x = 64 with width 32 gets u = 0.25 and u2 = 0.375.
            const auto w = static_cast<float>(r.page->width), h = static_cast<float>(r.page->height);
            r.u = static_cast<float>(r.x) / w;
            r.v = static_cast<float>(r.y) / h;
            r.u2 = static_cast<float>(r.x + r.width) / w;
            r.v2 = static_cast<float>(r.y + r.height) / h;
            atlas->m_regions.push_back(r);
        } else {
            return fail("unknown statement '" + keyword + "'");
        }
    }
    // Region pointers into the page list are stable (pages are held by pointer).
    return atlas;
}

std::unique_ptr<Atlas> Atlas::OneRegion(const std::string& name, int32_t texture,
                                        int32_t pageWidth, int32_t pageHeight, float u, float v,
                                        float u2, float v2, int32_t width, int32_t height) {
    // Builds by hand what Read makes of one page and one region. The texture coordinates come from
    // the caller instead of from a pixel position, so the region's x and y are left at their
    // defaults.
    auto atlas = std::make_unique<Atlas>();
    auto page = std::make_unique<AtlasPage>();
    page->name = name;
    page->width = pageWidth;
    page->height = pageHeight;
    page->texture = texture;
    AtlasRegion r;
    r.name = name;
    // The pointer remains good after the move below, which hands over ownership but leaves the
    // page where it is.
    r.page = page.get();
    r.width = width;
    r.height = height;
    r.u = u;
    r.v = v;
    r.u2 = u2;
    r.v2 = v2;
    atlas->m_pages.push_back(std::move(page));
    atlas->m_regions.push_back(r);
    return atlas;
}

const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
    // With duplicate names the first region wins. The result points into the atlas, so it must not
    // be used after the atlas is gone.
    for (const AtlasRegion& r : m_regions)
        if (r.name == name) return &r;
    return nullptr;
}

// ---- Attachments ------------------------------------------------------------------------------

void RegionAttachment::UpdateOffset() {
    // The corners are scaled about the attachment's middle, turned, and then shifted by x and y,
    // all in the bone's space. ComputeWorldVertices reads only the stored offsets, so this has to
    // run again after a change of size, scale, rotation, position or region.
    const float hw = width / 2 * scaleX, hh = height / 2 * scaleY;
    const float cs = std::cos(rotation * kRadians), sn = std::sin(rotation * kRadians);
    const float cx[4] = {-hw, -hw, hw, hw}, cy[4] = {-hh, hh, hh, -hh};
    for (int i = 0; i < 4; ++i) {
        offsets[2 * i] = cx[i] * cs - cy[i] * sn + x;
        offsets[2 * i + 1] = cx[i] * sn + cy[i] * cs + y;
    }
    // Without a region the coordinates span the whole texture, 0 to 1.
    const float u = region != nullptr ? region->u : 0, v = region != nullptr ? region->v : 0;
    const float u2 = region != nullptr ? region->u2 : 1, v2 = region != nullptr ? region->v2 : 1;
    // The pairs follow the corner order of the offsets: the corners with -hh take v2 and those
    // with +hh take v.
    const float uv[8] = {u, v2, u, v, u2, v, u2, v2};
    std::copy(uv, uv + 8, uvs);
}

void RegionAttachment::ComputeWorldVertices(const Bone& bone, float out[8]) const {
    // Uses the bone's world matrix, so UpdateWorldTransform has to run first for the present pose
    // to show.
    for (int i = 0; i < 4; ++i) {
        const float lx = offsets[2 * i], ly = offsets[2 * i + 1];
        out[2 * i] = bone.a * lx + bone.b * ly + bone.worldX;
        out[2 * i + 1] = bone.c * lx + bone.d * ly + bone.worldY;
    }
}

namespace {
void TransformPoints(const Bone& bone, const std::vector<float>& points, float* out) {
    // Points are x, y pairs and a lone last number is left out. `out` needs room for as many
    // floats as `points` holds.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        out[i] = bone.a * points[i] + bone.b * points[i + 1] + bone.worldX;
        out[i + 1] = bone.c * points[i] + bone.d * points[i + 1] + bone.worldY;
    }
}
} // namespace

void BoundingBoxAttachment::ComputeWorldVertices(const Bone& bone, float* out) const {
    TransformPoints(bone, points, out);
}

void MeshAttachment::ComputeWorldVertices(const Bone& bone, float* out) const {
    TransformPoints(bone, points, out);
}

void SkinnedMeshAttachment::ComputeWorldVertices(const std::vector<Bone>& bones, float* out) const {
    // Each vertex is the weighted sum of the places its bones would give it, and every weight
    // carries its own x and y in that bone's space. Two bones at weight 0.5 that put it at x = 10
    // and x = 20 give 15. `out` needs two floats per vertex.
    for (size_t v = 0; v < weights.size(); ++v) {
        float wx = 0, wy = 0;
        for (const Weight& w : weights[v]) {
            // An influence from an unknown bone is left out and the other weights are not scaled
            // up, so the vertex is pulled towards the origin.
            if (w.bone < 0 || static_cast<size_t>(w.bone) >= bones.size()) continue;
            const Bone& b = bones[static_cast<size_t>(w.bone)];
            wx += (b.a * w.x + b.b * w.y + b.worldX) * w.weight;
            wy += (b.c * w.x + b.d * w.y + b.worldY) * w.weight;
        }
        out[2 * v] = wx;
        out[2 * v + 1] = wy;
    }
}

// ---- Skins and data ---------------------------------------------------------------------------

void Skin::Add(int32_t slot, std::shared_ptr<Attachment> attachment) {
    // The name is copied before the attachment is handed over in the next statement. Adding the
    // same slot and name again replaces the earlier attachment.
    const std::string name = attachment->name;
    m_attachments[{slot, name}] = std::move(attachment);
}

Attachment* Skin::Get(int32_t slot, const std::string& name) const {
    // The key is the pair of slot and name, so the same name may stand for different attachments
    // in different slots. The skin keeps its share in the one returned.
    auto it = m_attachments.find({slot, name});
    return it != m_attachments.end() ? it->second.get() : nullptr;
}

int32_t SkeletonData::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t SkeletonData::FindSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

Skin* SkeletonData::FindSkin(const std::string& name) const {
    // The skin stays owned by the data, and the caller gets a plain pointer that must not outlive
    // it.
    for (const auto& s : skins)
        if (s->Name() == name) return s.get();
    return nullptr;
}

Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a->name == name) return a.get();
    return nullptr;
}

// ---- Animation --------------------------------------------------------------------------------

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // A looping time wraps, so 2.5 in an animation of length 1 is read at 0.5, and a time equal to
    // the duration starts again at 0. Without looping, Sample holds the last key.
    if (loop && duration > 0) time = std::fmod(time, duration);
    for (const BoneChannel& ch : bones) {
        if (ch.keys.empty() || ch.bone < 0 || static_cast<size_t>(ch.bone) >= skeleton.bones.size())
            continue;
        Bone& bone = skeleton.bones[static_cast<size_t>(ch.bone)];
        float vx, vy;
        Sample(ch.keys, time, &vx, &vy);
        // Keys are relative to the setup pose: rotation (0) and translation (1) are added to it,
        // and scale multiplies it. Each case then moves the bone from its present value towards
        // that target by `alpha`, so 1 sets the target and 0 changes nothing.
        switch (ch.kind) {
        case 0: {
            const float target = bone.data->rotation + vx;
            // Blending goes the short way round. From 350 towards 10 at alpha 0.5 the bone ends at
            // 360, not at 180.
            bone.rotation += Turn(bone.rotation, target) * alpha;
            break;
        }
        case 1:
            bone.x += (bone.data->x + vx - bone.x) * alpha;
            bone.y += (bone.data->y + vy - bone.y) * alpha;
            break;
        default:
            bone.scaleX += (bone.data->scaleX * vx - bone.scaleX) * alpha;
            bone.scaleY += (bone.data->scaleY * vy - bone.scaleY) * alpha;
            break;
        }
    }
    // An attachment cannot be half shown, so slots change only at full weight. During a mix they
    // follow the outgoing animation, which AnimationState::Apply runs at weight 1.
    if (alpha < 1) return;
    for (const SlotChannel& ch : slots) {
        if (ch.keys.empty() || ch.slot < 0 || static_cast<size_t>(ch.slot) >= skeleton.slots.size())
            continue;
        // Before its first key a channel leaves the slot with whatever it shows already.
        if (time < ch.keys.front().time) continue;
        // Attachment keys hold until the next one, so the last key at or before `time` counts and
        // nothing is blended.
        size_t i = 0;
        while (i + 1 < ch.keys.size() && ch.keys[i + 1].time <= time)
            ++i;
        const AttachmentKey& key = ch.keys[i];
        skeleton.slots[static_cast<size_t>(ch.slot)].attachment =
            key.none ? nullptr : skeleton.GetAttachment(ch.slot, key.name);
    }
}

// ---- Posed skeleton ---------------------------------------------------------------------------

void Skeleton_SetYDown(bool on) {
    g_yDown = on;
}
bool Skeleton_YDown() {
    return g_yDown;
}

void Bone::SetToSetupPose() {
    // Only the local pose is reset. The world matrix stays as it was until UpdateWorldTransform
    // runs.
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

Skeleton::Skeleton(const SkeletonData& data) : m_data(&data) {
    // The skeleton keeps pointers to the data and to its slot entries, so the data must outlive it
    // and its lists must not be resized meanwhile.
    bones.reserve(data.bones.size());
    for (const BoneData& b : data.bones)
        bones.emplace_back(b);
    for (const SlotData& s : data.slots)
        slots.push_back(Slot{&s, s.bone});
    // Has to come after the slots are built, because it looks up their attachments and fills the
    // draw order from them.
    SetSlotsToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
    const float fx = flipX ? -1.0f : 1.0f;
    // The two settings cancel out: a flipped skeleton in a y-down world is not mirrored, while
    // either one alone mirrors it.
    const float fy = (flipY != g_yDown) ? -1.0f : 1.0f;
    // Bones are worked through in list order and read their parent's world values from this same
    // pass, so a parent has to stand before its children.
    for (Bone& bone : bones) {
        const float cs = std::cos(bone.rotation * kRadians), sn = std::sin(bone.rotation * kRadians);
        const float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
        const float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
        const int32_t p = bone.data->parent;
        // A root bone, or one whose parent index is out of range, is placed directly in the
        // skeleton. Flipping is applied only here, and children inherit it through their parent's
        // matrix.
        if (p < 0 || static_cast<size_t>(p) >= bones.size()) {
            bone.a = la * fx;
            bone.b = lb * fx;
            bone.c = lc * fy;
            bone.d = ld * fy;
            // The skeleton's position is added after the flip, so mirroring turns the figure about
            // that position without moving it.
            bone.worldX = bone.x * fx + x;
            bone.worldY = bone.y * fy + y;
        } else {
            const Bone& parent = bones[static_cast<size_t>(p)];
            // The bone's position and matrix are both taken through the parent's matrix, so the
            // parent's rotation, scale and flip carry over.
            bone.worldX = parent.a * bone.x + parent.b * bone.y + parent.worldX;
            bone.worldY = parent.c * bone.x + parent.d * bone.y + parent.worldY;
            bone.a = parent.a * la + parent.b * lc;
            bone.b = parent.a * lb + parent.b * ld;
            bone.c = parent.c * la + parent.d * lc;
            bone.d = parent.c * lb + parent.d * ld;
        }
        // (a, c) is the bone's x axis in the world and (b, d) its y axis. The rotation is the
        // direction of the first and the scales are the two lengths, so a mirrored bone still
        // reads scales of zero or more. With a = 0 and c = 2 the result is 90 degrees and an x
        // scale of 2.
        bone.worldRotation = std::atan2(bone.c, bone.a) / kRadians;
        bone.worldScaleX = std::sqrt(bone.a * bone.a + bone.c * bone.c);
        bone.worldScaleY = std::sqrt(bone.b * bone.b + bone.d * bone.d);
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones)
        b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    // The draw order returns to the order of the slots, undoing any rearrangement.
    drawOrder.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        s.r = s.data->r;
        s.g = s.data->g;
        s.b = s.data->b;
        s.a = s.data->a;
        // The lookup goes through the current skin, so the same setup name can give a different
        // attachment after SetSkin.
        s.attachment = s.data->attachment.empty()
                           ? nullptr
                           : GetAttachment(static_cast<int32_t>(i), s.data->attachment);
        drawOrder.push_back(static_cast<int32_t>(i));
    }
}

bool Skeleton::SetSkin(const std::string& name) {
    Skin* s = m_data->FindSkin(name);
    // An unknown name leaves the present skin in place.
    if (s == nullptr) return false;
    SetSkin(s);
    return true;
}

void Skeleton::SetSkin(Skin* newSkin) {
    // Attachments on show are swapped for those the new skin has under the same slot and name, and
    // the others stay. Passing null changes no slot and only affects later lookups.
    if (newSkin != nullptr) {
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& slot = slots[i];
            if (slot.attachment == nullptr) continue;
            if (Attachment* a = newSkin->Get(static_cast<int32_t>(i), slot.attachment->name))
                slot.attachment = a;
        }
    }
    skin = newSkin;
}

Attachment* Skeleton::GetAttachment(int32_t slot, const std::string& name) const {
    // The current skin goes first and the default skin fills in what it lacks, so a skin needs to
    // hold only its differences.
    if (skin != nullptr)
        if (Attachment* a = skin->Get(slot, name)) return a;
    if (m_data->defaultSkin != nullptr) return m_data->defaultSkin->Get(slot, name);
    return nullptr;
}

// ---- Animation state --------------------------------------------------------------------------

bool AnimationStateData::SetMix(const std::string& from, const std::string& to, float duration) {
    const Animation* a = m_data->FindAnimation(from);
    const Animation* b = m_data->FindAnimation(to);
    // Nothing is stored unless both names are found.
    if (a == nullptr || b == nullptr) return false;
    SetMix(a, b, duration);
    return true;
}

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
    // The pair has a direction: a mix from one animation to another says nothing about the way
    // back.
    m_mixes[{from, to}] = duration;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    auto it = m_mixes.find({from, to});
    // A pair without an entry gives 0, which SetAnimation takes as a plain cut.
    return it != m_mixes.end() ? it->second : 0;
}

TrackEntry* AnimationState::SetAnimation(int32_t track, const Animation* animation, bool loop) {
    if (track < 0) return nullptr;
    // Growing the list leaves empty tracks in between, which Update and Apply skip.
    if (static_cast<size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    // What the mix needs is copied out of the old entry, because that entry is destroyed when the
    // new one takes its place. Pointers returned for it earlier are then invalid. A mix still
    // running in the old entry is not carried over, so at most two animations are blended on a
    // track.
    if (const TrackEntry* old = m_tracks[static_cast<size_t>(track)].get()) {
        entry->mixDuration = m_data->GetMix(old->animation, animation);
        if (entry->mixDuration > 0) {
            entry->previous = old->animation;
            entry->previousLoop = old->loop;
            entry->previousTime = old->time;
        }
    }
    m_tracks[static_cast<size_t>(track)] = std::move(entry);
    // The listener is called once the new entry is in place, so it can reach it through
    // GetCurrent.
    if (listener) listener(*this, track, 0);
    // Read back from the track, because `entry` was emptied by the move and the listener may have
    // set another animation.
    return m_tracks[static_cast<size_t>(track)].get();
}

void AnimationState::ClearTrack(int32_t track) {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return;
    // The place in the list remains, so the other tracks keep their numbers.
    m_tracks[static_cast<size_t>(track)].reset();
}

void AnimationState::ClearTracks() {
    m_tracks.clear();
}

TrackEntry* AnimationState::GetCurrent(int32_t track) {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
    return m_tracks[static_cast<size_t>(track)].get();
}

void AnimationState::Update(float seconds) {
    for (auto& t : m_tracks) {
        if (!t) continue;
        t->time += seconds;
        if (t->previous != nullptr) {
            // The outgoing animation keeps running while it fades, and it is dropped once the mix
            // has lasted its full duration.
            t->previousTime += seconds;
            t->mixTime += seconds;
            if (t->mixTime >= t->mixDuration) t->previous = nullptr;
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Tracks are applied in rising order, so where two of them move the same bone the higher one
    // has the last word.
    for (const auto& t : m_tracks) {
        if (!t || t->animation == nullptr) continue;
        if (t->previous != nullptr && t->mixDuration > 0) {
            // The outgoing animation sets the pose in full and the new one is then laid over it
            // with a growing share. Applied the other way round, the old one would wipe out the
            // new. After 0.1 seconds of a 0.4 second mix the share is 0.25.
            t->previous->Apply(skeleton, t->previousTime, t->previousLoop, 1);
            t->animation->Apply(skeleton, t->time, t->loop,
                                std::min(1.0f, t->mixTime / t->mixDuration));
        } else {
            t->animation->Apply(skeleton, t->time, t->loop, 1);
        }
    }
}

// ---- Bounds -----------------------------------------------------------------------------------

void SkeletonBounds::Update(const Skeleton& skeleton, bool box) {
    // The polygons are world-space copies of the present pose, so this has to run again after each
    // UpdateWorldTransform whose result is to be tested.
    m_polygons.clear();
    for (const Slot& slot : skeleton.slots) {
        if (slot.attachment == nullptr || slot.attachment->type != AttachmentType::BoundingBox)
            continue;
        // The type was checked just above, which is what makes this cast valid.
        const auto* bb = static_cast<const BoundingBoxAttachment*>(slot.attachment);
        std::vector<float> polygon(bb->points.size());
        bb->ComputeWorldVertices(skeleton.bones[static_cast<size_t>(slot.bone)], polygon.data());
        m_polygons.push_back(std::move(polygon));
    }
    // Without `box` the minimum and maximum keep their values from an earlier call and may not
    // match the polygons.
    if (!box) return;
    // The box starts inside out, so the first point sets all four sides.
    minX = minY = 1e30f;
    maxX = maxY = -1e30f;
    for (const auto& p : m_polygons)
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            minX = std::min(minX, p[i]);
            maxX = std::max(maxX, p[i]);
            minY = std::min(minY, p[i + 1]);
            maxY = std::max(maxY, p[i + 1]);
        }
    // With no polygons the inverted start values must not remain, so the box shrinks to the
    // origin.
    if (m_polygons.empty()) minX = minY = maxX = maxY = 0;
}

bool SkeletonBounds::PolygonContains(const std::vector<float>& p, float x, float y) {
    const size_t n = p.size() / 2;
    bool inside = false;
    // Each edge runs from point j to point i, with j one step behind, and the first edge closes
    // the outline from the last point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // Counts the edges crossed by a ray going right from the point, and an odd number means
        // inside. In a square from 0 to 4 the point (1, 2) passes only the edge at x = 4. The
        // uneven comparison counts a corner shared by two edges correctly and rejects level edges
        // before the division by yj - yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

bool SkeletonBounds::PolygonIntersectsSegment(const std::vector<float>& p, float x1, float y1,
                                              float x2, float y2) {
    const size_t n = p.size() / 2;
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (SegmentsMeet(x1, y1, x2, y2, p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]))
            return true;
    }
    // When no edge is met the segment lies wholly inside or wholly outside, so testing one end
    // settles it.
    return PolygonContains(p, x1, y1);
}

bool SkeletonBounds::ContainsPoint(float x, float y) const {
    // Fewer than three points (six floats) enclose no area, so such outlines cannot contain a
    // point.
    for (const auto& p : m_polygons)
        if (p.size() >= 6 && PolygonContains(p, x, y)) return true;
    return false;
}

bool SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    // Outlines of one or two points are not skipped here, since a segment can still meet their
    // edges.
    for (const auto& p : m_polygons)
        if (PolygonIntersectsSegment(p, x1, y1, x2, y2)) return true;
    return false;
}

} // namespace skel
