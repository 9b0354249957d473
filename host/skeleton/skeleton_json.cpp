// The skeleton kit's JSON description reader (json-c).
#include "host/skeleton/skeleton.h"

#include <json-c/json.h>

#include <stdexcept>

namespace skel {

namespace {

// Turns the JSON description into a SkeletonData by walking the json-c tree once: small typed
// getters fetch members, ReadAttachment builds one attachment, and Read assembles bones, slots,
// skins and animations in that order, since each later part refers to earlier ones by name or
// index. A problem in the content is thrown as a Failure from any depth. ReadSkeletonJson alone
// catches it, releases the tree and hands the message to the caller. The finished data keeps
// pointers to regions of the atlas, so the atlas has to outlive it.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns null alike for a null object, an absent key and an explicit JSON null, so the getters
// built on it treat all three as "use the default". The result is borrowed from the tree and must
// not be released by callers.
json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    if (o == nullptr || !json_object_object_get_ex(o, key, &v)) return nullptr;
    return v;
}

// The type is checked first because json-c's conversion would quietly turn other types into some
// number. Integers are accepted too, so 90 and 90.0 read the same.
float Number(json_object* o, const char* key, float fallback) {
    json_object* v = Member(o, key);
    if (v == nullptr) return fallback;
    if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
        throw Failure(std::string("'") + key + "' is not a number");
    return static_cast<float>(json_object_get_double(v));
}

// Without the type check json-c would hand back the JSON text of a number or list as if it were a
// name. The returned string is a copy, as json-c's buffer goes away with the tree.
std::string Text(json_object* o, const char* key, const std::string& fallback) {
    json_object* v = Member(o, key);
    if (v == nullptr) return fallback;
    if (!json_object_is_type(v, json_type_string))
        throw Failure(std::string("'") + key + "' is not a text");
    return json_object_get_string(v);
}

// Null means the member is absent, which is no failure here; only a present value of another type
// throws.
json_object* Array(json_object* o, const char* key) {
    json_object* v = Member(o, key);
    if (v != nullptr && !json_object_is_type(v, json_type_array))
        throw Failure(std::string("'") + key + "' is not a list");
    return v;
}

// An absent list and an empty one both give an empty vector, so callers check the count they need.
std::vector<float> Numbers(json_object* o, const char* key) {
    std::vector<float> out;
    json_object* a = Array(o, key);
    if (a == nullptr) return out;
    for (size_t i = 0; i < json_object_array_length(a); ++i)
        out.push_back(static_cast<float>(json_object_get_double(json_object_array_get_idx(a, i))));
    return out;
}

// Reads a triangle list whose entries must lie in 0..vertices-1: with 4 vertices, 3 passes and 4
// throws. An absent list gives no triangles.
std::vector<uint16_t> Indices(json_object* o, const char* key, size_t vertices) {
    std::vector<uint16_t> out;
    json_object* a = Array(o, key);
    if (a == nullptr) return out;
    for (size_t i = 0; i < json_object_array_length(a); ++i) {
        // Read as a signed 64-bit value so that -1 is still negative at the range check; narrowed
        // first, it would have become 65535.
        const int64_t v = json_object_get_int64(json_object_array_get_idx(a, i));
        if (v < 0 || static_cast<size_t>(v) >= vertices)
            throw Failure("triangle index " + std::to_string(v) + " has no vertex");
        out.push_back(static_cast<uint16_t>(v));
    }
    if (out.size() % 3 != 0) throw Failure("triangles come in threes");
    return out;
}

// The attachment's own name serves as the region name unless "region" is given, which lets several
// attachments share one region. The pointer returned belongs to the atlas.
const AtlasRegion* Region(const Atlas& atlas, json_object* o, const std::string& name) {
    const std::string regionName = Text(o, "region", name);
    const AtlasRegion* r = atlas.FindRegion(regionName);
    if (r == nullptr) throw Failure("no region '" + regionName + "' in the atlas");
    return r;
}

// Texture coordinates 0..1 of a region mapped onto its page.
std::vector<float> PageUvs(const AtlasRegion* r, const std::vector<float>& uvs) {
    std::vector<float> out(uvs.size());
    for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
        // Linear step from the region's left edge to its right: with u = 0.25 and u2 = 0.75, a
        // coordinate of 0.5 lands on 0.25 + 0.5 * 0.5 = 0.5 of the page. The next line does the
        // same from top to bottom.
        out[i] = r->u + (r->u2 - r->u) * uvs[i];
        out[i + 1] = r->v + (r->v2 - r->v) * uvs[i + 1];
    }
    return out;
}

// Builds one attachment from its type. A JSON null passed as `o` reads as a region with every
// default, because the getters accept a null object. boneCount bounds the bone indices of skinned
// meshes.
std::shared_ptr<Attachment> ReadAttachment(json_object* o, const std::string& name,
                                           const Atlas& atlas, size_t boneCount) {
    const std::string type = Text(o, "type", "region");
    if (type == "region") {
        auto a = std::make_shared<RegionAttachment>();
        a->region = Region(atlas, o, name);
        a->x = Number(o, "x", 0);
        a->y = Number(o, "y", 0);
        a->rotation = Number(o, "angle", 0);
        a->scaleX = Number(o, "xscale", 1);
        a->scaleY = Number(o, "yscale", 1);
        // Without a given size the attachment takes the region's size from the atlas, one unit per
        // texel, which is why the region is looked up first.
        a->width = Number(o, "width", static_cast<float>(a->region->width));
        a->height = Number(o, "height", static_cast<float>(a->region->height));
        a->name = name;
        // Has to follow the assignments above: the corners and texture coordinates are computed
        // from those fields and do not follow later changes by themselves.
        a->UpdateOffset();
        return a;
    }
    if (type == "box") {
        auto a = std::make_shared<BoundingBoxAttachment>();
        a->points = Numbers(o, "points");
        if (a->points.size() % 2 != 0) throw Failure("box '" + name + "' has an odd point list");
        a->name = name;
        return a;
    }
    if (type == "mesh") {
        auto a = std::make_shared<MeshAttachment>();
        a->region = Region(atlas, o, name);
        a->points = Numbers(o, "points");
        const std::vector<float> uvs = Numbers(o, "uvs");
        // An even point list with a uv list of the same length makes both whole pairs, which
        // PageUvs and the vertex count below rely on. Four vertices need 8 numbers in each.
        if (a->points.size() % 2 != 0 || uvs.size() != a->points.size())
            throw Failure("mesh '" + name + "' needs one uv pair per point");
        a->uvs = PageUvs(a->region, uvs);
        a->triangles = Indices(o, "triangles", a->points.size() / 2);
        a->name = name;
        return a;
    }
    if (type == "skinned_mesh") {
        auto a = std::make_shared<SkinnedMeshAttachment>();
        a->region = Region(atlas, o, name);
        json_object* weights = Array(o, "weights");
        // The number of weight lists is the vertex count; without "weights" it is 0, and then the
        // uvs must be empty too.
        const size_t count = weights != nullptr ? json_object_array_length(weights) : 0;
        for (size_t v = 0; v < count; ++v) {
            json_object* groups = json_object_array_get_idx(weights, v);
            if (!json_object_is_type(groups, json_type_array) ||
                json_object_array_length(groups) % 4 != 0)
                throw Failure("a vertex weight list is [bone, x, y, weight, ...]");
            std::vector<SkinnedMeshAttachment::Weight> list;
            // Each step of four is one bone's influence: [0, 5, 2, 0.75, 1, -3, 2, 0.25] gives
            // bone 0 the point (5, 2) at 0.75 and bone 1 the point (-3, 2) at 0.25. The weights
            // are stored as given, with no scaling to a sum of 1.
            for (size_t k = 0; k < json_object_array_length(groups); k += 4) {
                SkinnedMeshAttachment::Weight w{};
                w.bone = static_cast<int32_t>(json_object_get_int(json_object_array_get_idx(groups, k)));
                // The index counts in the order of the description's "bones" list, which has been
                // read completely before any skin.
                if (w.bone < 0 || static_cast<size_t>(w.bone) >= boneCount)
                    throw Failure("weight of an unknown bone " + std::to_string(w.bone));
                w.x = static_cast<float>(json_object_get_double(json_object_array_get_idx(groups, k + 1)));
                w.y = static_cast<float>(json_object_get_double(json_object_array_get_idx(groups, k + 2)));
                w.weight = static_cast<float>(json_object_get_double(json_object_array_get_idx(groups, k + 3)));
                list.push_back(w);
            }
            a->weights.push_back(std::move(list));
        }
        const std::vector<float> uvs = Numbers(o, "uvs");
        if (uvs.size() != a->weights.size() * 2)
            throw Failure("skinned mesh '" + name + "' needs one uv pair per vertex");
        a->uvs = PageUvs(a->region, uvs);
        a->triangles = Indices(o, "triangles", a->weights.size());
        a->name = name;
        return a;
    }
    throw Failure("attachment '" + name + "' has an unknown type '" + type + "'");
}

// Fills the data in dependency order: slots look up bones, skins look up slots and need the final
// bone count, animations look up both. Moving a section ahead of one it refers to would make valid
// names fail as unknown.
std::unique_ptr<SkeletonData> Read(json_object* root, const Atlas& atlas) {
    if (!json_object_is_type(root, json_type_object)) throw Failure("the description is not an object");
    auto data = std::make_unique<SkeletonData>();
    if (json_object* bones = Array(root, "bones"))
        for (size_t i = 0; i < json_object_array_length(bones); ++i) {
            json_object* b = json_object_array_get_idx(bones, i);
            BoneData bone;
            bone.name = Text(b, "name", "");
            if (bone.name.empty()) throw Failure("a bone without a name");
            const std::string parent = Text(b, "parent", "");
            if (!parent.empty()) {
                // Only bones already stored can be found, and this one is added at the end of the
                // loop body. A parent's index is therefore lower than its child's, and a forward
                // reference throws.
                bone.parent = data->FindBone(parent);
                if (bone.parent < 0) throw Failure("bone '" + bone.name + "': parent '" + parent + "' not read yet");
            }
            bone.length = Number(b, "length", 0);
            bone.x = Number(b, "x", 0);
            bone.y = Number(b, "y", 0);
            bone.rotation = Number(b, "angle", 0);
            bone.scaleX = Number(b, "xscale", 1);
            bone.scaleY = Number(b, "yscale", 1);
            data->bones.push_back(bone);
        }
    if (json_object* slots = Array(root, "slots"))
        for (size_t i = 0; i < json_object_array_length(slots); ++i) {
            json_object* s = json_object_array_get_idx(slots, i);
            SlotData slot;
            slot.name = Text(s, "name", "");
            if (slot.name.empty()) throw Failure("a slot without a name");
            const std::string bone = Text(s, "bone", "");
            slot.bone = data->FindBone(bone);
            if (slot.bone < 0) throw Failure("slot '" + slot.name + "': no bone '" + bone + "'");
            slot.attachment = Text(s, "attachment", "");
            const std::vector<float> colour = Numbers(s, "colour");
            // Only a list of exactly four numbers replaces the colour; with any other count the
            // slot keeps the default of 1 for all four components.
            if (colour.size() == 4) {
                slot.r = colour[0];
                slot.g = colour[1];
                slot.b = colour[2];
                slot.a = colour[3];
            }
            data->slots.push_back(slot);
        }
    if (json_object* skins = Member(root, "skins")) {
        if (!json_object_is_type(skins, json_type_object)) throw Failure("'skins' is not an object");
        json_object_object_foreach(skins, skinName, slotMap) {
            auto skin = std::make_unique<Skin>(skinName);
            if (!json_object_is_type(slotMap, json_type_object))
                throw Failure(std::string("skin '") + skinName + "' is not an object");
            json_object_object_foreach(slotMap, slotName, attachments) {
                const int32_t slot = data->FindSlot(slotName);
                if (slot < 0) throw Failure(std::string("skin '") + skinName + "': no slot '" + slotName + "'");
                if (!json_object_is_type(attachments, json_type_object))
                    throw Failure(std::string("skin '") + skinName + "': slot '" + slotName + "' is not an object");
                json_object_object_foreach(attachments, attachmentName, attachment)
                    skin->Add(slot, ReadAttachment(attachment, attachmentName, atlas, data->bones.size()));
            }
            // The skin is owned by data->skins; this pointer stays good after the move below,
            // because moving a unique_ptr leaves the object where it is.
            if (skin->Name() == "default") data->defaultSkin = skin.get();
            data->skins.push_back(std::move(skin));
        }
    }
    if (json_object* animations = Member(root, "animations")) {
        if (!json_object_is_type(animations, json_type_object))
            throw Failure("'animations' is not an object");
        json_object_object_foreach(animations, animationName, body) {
            auto animation = std::make_unique<Animation>();
            animation->name = animationName;
            float duration = 0;
            if (json_object* bones = Member(body, "bones")) {
                json_object_object_foreach(bones, boneName, channels) {
                    const int32_t bone = data->FindBone(boneName);
                    if (bone < 0) throw Failure(std::string("animation '") + animationName + "': no bone '" + boneName + "'");
                    // The position in this array is the value stored as BoneChannel::kind, so its
                    // order must match the numbering there. It also fixes the order of a bone's
                    // channels, whatever order the JSON uses.
                    static const char* const kKinds[] = {"rotate", "translate", "scale"};
                    for (int kind = 0; kind < 3; ++kind) {
                        json_object* keys = Array(channels, kKinds[kind]);
                        if (keys == nullptr) continue;
                        Animation::BoneChannel ch{bone, kind, {}};
                        for (size_t k = 0; k < json_object_array_length(keys); ++k) {
                            json_object* key = json_object_array_get_idx(keys, k);
                            Animation::Key v{};
                            v.time = Number(key, "time", 0);
                            if (kind == 0) {
                                v.x = Number(key, "angle", 0);
                            } else {
                                // An omitted member must leave its axis unchanged: {"time": 0,
                                // "x": 2} becomes (2, 1) for scale but (2, 0) for translate. A
                                // default of 0 for scale would flatten the bone.
                                const float neutral = kind == 2 ? 1.0f : 0.0f;
                                v.x = Number(key, "x", neutral);
                                v.y = Number(key, "y", neutral);
                            }
                            // Equal times are allowed, which permits a jump: 0, 0.5, 0.5 passes,
                            // while 0.5, 0.2 throws.
                            if (!ch.keys.empty() && v.time < ch.keys.back().time)
                                throw Failure(std::string("animation '") + animationName + "': keys out of time order");
                            duration = std::max(duration, v.time);
                            ch.keys.push_back(v);
                        }
                        // An empty key list adds nothing, so a bone channel in the animation has
                        // at least one key.
                        if (!ch.keys.empty()) animation->bones.push_back(std::move(ch));
                    }
                }
            }
            if (json_object* slots = Member(body, "slots")) {
                json_object_object_foreach(slots, slotName, channels) {
                    const int32_t slot = data->FindSlot(slotName);
                    if (slot < 0) throw Failure(std::string("animation '") + animationName + "': no slot '" + slotName + "'");
                    json_object* keys = Array(channels, "attachment");
                    if (keys == nullptr) continue;
                    Animation::SlotChannel ch{slot, {}};
                    for (size_t k = 0; k < json_object_array_length(keys); ++k) {
                        json_object* key = json_object_array_get_idx(keys, k);
                        Animation::AttachmentKey v;
                        v.time = Number(key, "time", 0);
                        json_object* name = Member(key, "name");
                        // A missing "name" and an explicit null both mean that the slot shows
                        // nothing from this key on. A name of another type throws in Text.
                        v.none = name == nullptr || json_object_is_type(name, json_type_null);
                        if (!v.none) v.name = Text(key, "name", "");
                        duration = std::max(duration, v.time);
                        ch.keys.push_back(v);
                    }
                    animation->slots.push_back(std::move(ch));
                }
            }
            // The latest key time over bone and slot channels together: a last rotate key at 1.2
            // and a last attachment key at 1.5 give 1.5. It starts from 0, so an animation without
            // keys lasts 0.
            animation->duration = duration;
            data->animations.push_back(std::move(animation));
        }
    }
    return data;
}

} // namespace

// Either returns complete data or null; a half-read skeleton is not handed out. `error` may be
// null and is left untouched on success.
std::unique_ptr<SkeletonData> ReadSkeletonJson(const std::string& text, const Atlas& atlas,
                                               std::string* error) {
    json_tokener* tokener = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()));
    // Fetched before the tokener is freed, since the error state lives in it.
    const json_tokener_error parseError = json_tokener_get_error(tokener);
    json_tokener_free(tokener);
    // Text that ends too early is not a success and is refused here. A bare JSON null is refused
    // as well, as json-c represents it by a null pointer.
    if (root == nullptr || parseError != json_tokener_success) {
        if (root != nullptr) json_object_put(root);
        if (error != nullptr)
            *error = std::string("not JSON: ") + json_tokener_error_desc(parseError);
        return nullptr;
    }
    try {
        std::unique_ptr<SkeletonData> data = Read(root, atlas);
        // Drops the only reference taken, freeing the whole tree. This can happen now because the
        // data holds copies of its names and numbers, not pointers into the tree.
        json_object_put(root);
        return data;
    } catch (const Failure& f) {
        // The failure path owes the same release; the partly filled data was already destroyed
        // when the exception left Read.
        json_object_put(root);
        if (error != nullptr) *error = f.what();
        return nullptr;
    }
}

} // namespace skel
