// The JSON manifest reader: turns the readable description of a game (tools/README.md)
// into a `Game`, resolving object, room, sprite and code names to their indices. The files
// and their joined lists come from Qfpack_ManifestFiles.cpp.
#include "Qfpack.h"
#include "Qfpack_Art.h"
#include "Qfpack_Assembler.h"
#include "Qfpack_Glyphs.h"
#include "Qfpack_ManifestFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <unordered_map>

namespace qfpack {
namespace {

// Does not return, which is what lets Integer, Real, Shape and Ref end in a call of it without
// giving a value. Reading stops at the first error, so a message describes one problem and the
// game may be half filled by then.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    Manifest_Fail(where, what);
}

// A member's place: "where.key".
std::string At(const std::string& where, const char* key) {
    // The key is optional because the value readers are called in two ways: with a key they report
    // "header.tag", without one the place is already complete, as in "points[2]".
    return key == nullptr ? where : where + "." + key;
}

// Event type names, in type order (type 11 has no name; use its number).
const char* const kEventTypeNames[] = {"create",   "destroy", "alarm", "step",
                                       "collision", "keyboard", "mouse", "other",
                                       "draw",     "keypress", "keyrelease"};

using Names = std::unordered_map<std::string, int32_t>;
using Keys = std::initializer_list<const char*>;

// The keys every kind of manifest object may carry; any other key is refused.
const Keys kHeaderKeys = {"tag", "version", "debug", "flag_byte", "file_name", "config", "name",
                          "display_name", "last_instance_id", "last_tile_id", "game_id",
                          "identifier", "game_version", "window_width", "window_height",
                          "info_flags", "option_mask", "steam_app_id", "room_order"};
// A key has to stand both in its list here and in the function that reads the object. When it is
// missing here, Known refuses the manifest; when it is missing there, the key is accepted and has
// no effect.
const Keys kOptionKeys = {"layout", "layout_number", "flags", "window_colour", "colour_depth",
                          "resolution", "frequency", "constants"};
// Shared by the entries of the code list, the audio groups and the music list, which may each be
// written as an object or as a bare text.
const Keys kNamedSlotKeys = {"name", "index"};
const Keys kSpriteKeys = {"index",    "name",     "width",         "height",         "frames",
                          "x_origin", "y_origin", "bbox",          "bbox_mode",      "transparent",
                          "smooth",   "preload",  "precise",       "separate_masks", "shape",
                          "colour",   "masks",    "frame_bboxes",  "label",          "palette",
                          "own_page", "pixels",   "pixel_colours", "vector",         "glyph_art",
                          "caption",  "fill_alpha"};
const Keys kGlyphArtKeys = {"font_file", "size", "characters", "colour"};
const Keys kVectorKeys = {"shapes", "frames"};
const Keys kVectorShapeKeys = {"fills", "lines", "parts"};
const Keys kVectorFillKeys = {"colour", "linear", "radial", "from", "to", "centre", "radius"};
const Keys kVectorPartKeys = {"fill", "line", "line_width", "polygon"};
const Keys kVectorPlacementKeys = {"shape", "depth", "clip_depth", "x", "y", "xscale", "yscale",
                                   "angle", "multiply", "add"};
const Keys kBackgroundKeys = {"index", "name", "width", "height", "transparent", "smooth",
                              "preload", "colour", "shape", "label", "grid"};
const Keys kFontKeys = {"index",  "name",   "display_name", "size",        "bold",
                        "italic", "first",  "last",         "glyph_width", "glyph_height",
                        "sprite", "glyphs", "proportional", "separation",  "font_file"};
const Keys kSoundKeys = {"index", "name", "kind", "extension", "file", "effects", "volume",
                         "pan", "group", "preload", "tone"};
const Keys kPathKeys = {"index", "name", "kind", "closed", "precision", "points"};
const Keys kTimelineKeys = {"index", "name", "moments"};
const Keys kMomentKeys = {"time", "code"};
const Keys kScriptKeys = {"index", "name", "code"};
const Keys kObjectKeys = {"index", "name", "sprite", "visible", "solid", "depth", "persistent",
                          "parent", "mask", "physics", "events"};
const Keys kPhysicsKeys = {"uses", "sensor", "shape", "density", "restitution", "group",
                           "linear_damping", "angular_damping", "friction", "awake",
                           "kinematic", "points"};
const Keys kEventKeys = {"type", "subtype", "code"};
const Keys kRoomKeys = {"index", "name", "caption", "width", "height", "speed", "persistent",
                        "colour", "draw_colour", "creation_code", "views_enabled",
                        "clear_window", "keep_display_buffer", "physics", "gravity_x",
                        "gravity_y", "pixels_per_metre", "backgrounds", "views", "instances",
                        "tiles", "layers", "format"};
const Keys kRoomBackgroundKeys = {"visible", "foreground", "index", "x", "y", "htiled",
                                  "vtiled", "hspeed", "vspeed", "stretch"};
const Keys kViewKeys = {"enabled", "x", "y", "width", "height", "port_x", "port_y", "port_width",
                        "port_height", "hborder", "vborder", "hspeed", "vspeed", "follow"};
// Used for the instances of a room. The "instances" of a layer are plain integers and do not go
// through this list.
const Keys kInstanceKeys = {"x", "y", "object", "id", "creation_code", "xscale", "yscale",
                            "colour", "angle"};
// Shared by the tiles of a room and the tiles of a layer, which both go through ReadTile.
const Keys kTileKeys = {"x", "y", "background", "left", "top", "width", "height", "depth", "id",
                        "xscale", "yscale", "colour"};
const Keys kLayerKeys = {"id", "kind", "depth", "background", "colour", "instances", "tiles"};
const Keys kShaderKeys = {"index", "name", "kind", "version", "glsl_es_vertex",
                          "glsl_es_fragment", "vertex", "fragment", "hlsl_vertex",
                          "hlsl_fragment", "attributes"};
const Keys kByteCodeKeys = {"entries", "globals", "instances", "local_slots", "variables",
                            "functions", "locals"};
const Keys kCodeEntryKeys = {"name", "words", "asm", "locals", "arguments", "start"};
const Keys kVariableKeys = {"name", "kind", "slot", "refs"};
const Keys kFunctionKeys = {"name", "refs"};
const Keys kLocalsKeys = {"name", "names"};
const Keys kRawChunkKeys = {"tag", "hex"};
const Keys kExtensionKeys = {"index", "name", "extra_a", "extra_b", "files"};
const Keys kExtensionFileKeys = {"file", "kind", "init", "final", "functions"};
const Keys kExtensionFunctionKeys = {"name", "external", "id", "kind", "return", "args"};

// The resource kinds whose names the game code uses as constants: one namespace.
struct ResourceKind {
    // Doubles as the key of m_slots and m_names, so a list name passed to Ref or Slots has to be
    // spelled exactly as it is here.
    const char* list;     // the manifest key
    const char* singular; // for messages
};
// Read and NameResources walk this table in order. The order decides which of two resources with
// one name counts as the first in the message: an object is registered before a sprite, so the
// clash is reported at the sprite. A kind missing here has no entry in m_names, and Ref would fail
// on looking it up.
const ResourceKind kResourceKinds[] = {
    {"objects", "object"}, {"sprites", "sprite"},       {"backgrounds", "background"},
    {"fonts", "font"},     {"sounds", "sound"},         {"shaders", "shader"},
    {"paths", "path"},     {"timelines", "timeline"},   {"scripts", "script"},
    {"rooms", "room"},     {"audio_groups", "audio group"}};

// Fills one Game from the joined manifest lists in a single pass. Names are gathered before the
// lists are read, so an entry may refer to a resource that stands later in the manifest. JSON
// values are used as borrowed pointers: nothing here takes or drops a reference, so the
// ManifestFiles has to outlive the Reader. A Reader is meant for one call of Read, since names,
// slots and the look flags pile up in its members.
class Reader {
public:
    Reader(Game& game, const ManifestFiles& files) : m_game(game), m_files(files) {}

    // The order of these calls carries meaning. Lists are placed and names collected first;
    // sprites come before fonts, which cut their glyphs from them; audio groups come before
    // sounds, which check their group against them. Scripts, timelines, objects and rooms hand out
    // slots to unlisted code names as they meet them, so swapping two of these calls would
    // renumber code entries. GridTileSets needs backgrounds and rooms, and FinishIds needs the
    // header and the rooms.
    void Read() {
        for (const ResourceKind& kind : kResourceKinds)
            m_slots[kind.list] = Manifest_Place(m_files.List(kind.list));
        // Has to run after every list is placed, since a name's number is its item's position in
        // the placed list.
        NameResources();
        // Before any reader that calls Code: the listed names must hold their slots before an
        // unlisted name looks for a free one.
        ReadCodeNames(Manifest_Place(m_files.List("code")));
        if (const ManifestItem* size = m_files.Single("texture_page_size"))
            m_game.texturePageSize = static_cast<int32_t>(Integer(size->value, size->where));
        ReadSprites();
        ReadBackgrounds();
        if (const ManifestItem* header = m_files.Single("header")) ReadHeader(*header);
        if (const ManifestItem* options = m_files.Single("options")) ReadOptions(*options);
        ReadAudioGroups();
        ReadSounds();
        ReadMusic(Manifest_Place(m_files.List("music")));
        ReadPaths();
        ReadScripts();
        ReadTimelines();
        ReadObjects();
        ReadRooms();
        ReadShaders();
        ReadFonts();
        if (const ManifestItem* bytecode = m_files.Single("bytecode")) ReadByteCode(*bytecode);
        for (const ManifestItem& raw : m_files.List("raw_chunks")) ReadRawChunk(raw);
        ReadExtensions(Manifest_Place(m_files.List("extensions")));
        if (const ManifestItem* order = m_files.Single("chunk_order")) {
            // A given order replaces the default one as a whole; tags left out of it are not added
            // back.
            m_game.chunkOrder.clear();
            ForEach(order->value, order->where, [&](json_object* tag, const std::string& where) {
                m_game.chunkOrder.push_back(Tag(tag, where));
            });
        }
        // Waits for the rooms, as a background becomes a tile set only through the tiles that use
        // it.
        GridTileSets();
        FinishIds();
    }

private:
    // ---- Values ----------------------------------------------------------------------------

    static json_object* Member(json_object* object, const char* key) {
        // An absent key and a key whose value is null both give nullptr. For the optional readers
        // below, "width": null therefore means the same as leaving "width" out: the field keeps
        // its default.
        json_object* value = nullptr;
        if (!json_object_object_get_ex(object, key, &value)) return nullptr;
        return value;
    }

    // An object whose keys are all known.
    static void Known(json_object* o, const std::string& where, Keys keys) {
        // A null value is no object either, so a null in a list whose reader calls Known straight
        // away, such as "events" or "tiles", is refused here with its place.
        if (!json_object_is_type(o, json_type_object)) Fail(where, "expected an object");
        json_object_object_foreach(o, key, value) {
            (void)value;
            // Unknown keys are an error and not skipped, so that a misspelt key is reported
            // instead of quietly leaving its field at the default.
            bool known = false;
            for (const char* k : keys) known = known || std::strcmp(k, key) == 0;
            if (!known) Fail(where, std::string("unknown key '") + key + "'");
        }
    }

    // Calls `each` with every element and its place, such as "rooms[1].tiles[4]", in array order.
    // A JSON null arrives as nullptr; the callback decides whether that is a gap, as for frame
    // boxes, or an error, as for the values read with Integer or Text. A value that is not an
    // array fails, null included.
    template <typename F>
    static void ForEach(json_object* array, const std::string& where, F each) {
        if (!json_object_is_type(array, json_type_array)) Fail(where, "expected an array");
        size_t n = json_object_array_length(array);
        for (size_t i = 0; i < n; ++i)
            each(json_object_array_get_idx(array, i), where + "[" + std::to_string(i) + "]");
    }

    // Takes the whole text or nothing. Base 0 lets the prefix choose the notation: "16" and "0x10"
    // both give 16, while "010" is octal and gives 8. An empty text fails because no digit was
    // read, and "12px" fails because the end was not reached. `out` is written only on success.
    static bool ParseInteger(const char* text, int64_t& out) {
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(text, &end, 0);
        if (errno == 0 && end != text && *end == '\0') {
            out = n;
            return true;
        }
        // The first attempt fails for values above the signed range, so they are tried as unsigned
        // and keep their bit pattern: "0xFFFFFFFFFFFFFFFF" becomes -1, which a cast back to
        // uint64_t turns into the same bits. The test for '-' is needed because strtoull accepts a
        // minus sign and wraps the value.
        errno = 0;
        unsigned long long u = std::strtoull(text, &end, 0);
        if (errno == 0 && end != text && *end == '\0' && text[0] != '-') {
            out = static_cast<int64_t>(u);
            return true;
        }
        return false;
    }

    // Accepts a JSON integer, a boolean as 0 or 1, or a number written as a text, which is how
    // hexadecimal values can be given since JSON has no notation for them. A number with a
    // fraction part is refused, even 3.0, because json-c holds it as a double. `key` serves the
    // message alone.
    static int64_t Integer(json_object* value, const std::string& where, const char* key = nullptr) {
        if (json_object_is_type(value, json_type_int)) return json_object_get_int64(value);
        if (json_object_is_type(value, json_type_boolean)) return json_object_get_boolean(value);
        int64_t n = 0;
        if (json_object_is_type(value, json_type_string) && ParseInteger(json_object_get_string(value), n))
            return n;
        Fail(At(where, key), "expected an integer, not " + Shown(value));
    }
    // Unlike Integer this takes no texts and no booleans; "1.5" in quotes is an error.
    static double Real(json_object* value, const std::string& where, const char* key = nullptr) {
        if (json_object_is_type(value, json_type_double) || json_object_is_type(value, json_type_int))
            return json_object_get_double(value);
        Fail(At(where, key), "expected a number, not " + Shown(value));
    }
    static std::string Text(json_object* value, const std::string& where, const char* key = nullptr) {
        if (!json_object_is_type(value, json_type_string))
            Fail(At(where, key), "expected a text, not " + Shown(value));
        // The result is built from a C string, so it would end at an embedded zero character.
        return json_object_get_string(value);
    }
    // A value as it stands in the manifest, shortened, for messages.
    static std::string Shown(json_object* value) {
        std::string text = value == nullptr ? "null" : json_object_to_json_string(value);
        // 41 characters or more are cut to 37 plus the dots, so a message shows at most 40
        // characters of the value.
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return text;
    }
    static std::string Tag(json_object* value, const std::string& where) {
        std::string tag = Text(value, where);
        // The size is counted in bytes, so a tag with a letter outside ASCII is refused even when
        // it looks four letters long.
        if (tag.size() != 4) Fail(where, "a chunk tag has four letters");
        return tag;
    }

    // Optional members: the field keeps its value when the key is absent.
    template <typename T>
    static void Int(json_object* o, const char* key, T& field, const std::string& where) {
        // The cast takes the type of the field and checks no range: a number too wide for the
        // field loses its high bits. Readers that need a range test the field right after the
        // call.
        if (json_object* v = Member(o, key)) field = static_cast<T>(Integer(v, where, key));
    }
    static void Flag(json_object* o, const char* key, bool& field, const std::string& where) {
        // Goes through Integer, so true, 1, "1" and any other number but 0 set the flag.
        if (json_object* v = Member(o, key)) field = Integer(v, where, key) != 0;
    }
    static void Float(json_object* o, const char* key, float& field, const std::string& where) {
        // Integers are fine here as well, so a whole number needs no decimal point.
        if (json_object* v = Member(o, key)) field = static_cast<float>(Real(v, where, key));
    }
    static void String(json_object* o, const char* key, std::string& field, const std::string& where) {
        if (json_object* v = Member(o, key)) field = Text(v, where, key);
    }

    // A set of bits: a number, or an array of bit numbers.
    static uint32_t Bits(json_object* value, const std::string& where) {
        // A plain number is the finished mask. An array lists bit positions: [0, 3] gives 1 | 8 =
        // 9. Naming a bit twice changes nothing, and an empty array gives 0.
        if (!json_object_is_type(value, json_type_array))
            return static_cast<uint32_t>(Integer(value, where));
        uint32_t bits = 0;
        ForEach(value, where, [&](json_object* bit, const std::string& at) {
            int64_t n = Integer(bit, at);
            // Checked before the shift, since shifting a 32-bit value by 32 or more, or by a
            // negative count, is undefined.
            if (n < 0 || n > 31) Fail(at, "a bit number lies between 0 and 31");
            bits |= 1u << n;
        });
        return bits;
    }

    // ---- Names -----------------------------------------------------------------------------

    // Every resource's name, by kind; names are one namespace over all kinds.
    void NameResources() {
        // `owners` spans the kinds and catches a name used twice anywhere, while m_names keeps one
        // table per kind, so that a sprite reference finds sprites and nothing else.
        struct Owner {
            const char* singular;
            std::string where;
        };
        std::unordered_map<std::string, Owner> owners;
        for (const ResourceKind& kind : kResourceKinds) {
            Names& names = m_names[kind.list];
            const std::vector<ManifestItem>& slots = m_slots[kind.list];
            for (size_t i = 0; i < slots.size(); ++i) {
                json_object* item = slots[i].value;
                // Null is a gap that leaves the slot without a name. A bare text is taken as the
                // name of its slot, the short form ReadAudioGroups accepts; kinds read through
                // Slots want an object and refuse a text later in Known.
                if (item == nullptr || json_object_is_type(item, json_type_string)) {
                    if (item != nullptr) AddName(owners, names, kind, Text(item, slots[i].where), i, slots[i].where);
                    continue;
                }
                if (!json_object_is_type(item, json_type_object)) Fail(slots[i].where, "expected an object");
                json_object* name = Member(item, "name");
                if (name == nullptr) {
                    // Objects must be named. A resource of another kind may go without a name and
                    // can then be reached by its number alone.
                    if (std::strcmp(kind.list, "objects") == 0) Fail(slots[i].where, "has no name");
                    continue;
                }
                AddName(owners, names, kind, Text(name, slots[i].where, "name"), i,
                        At(slots[i].where, "name"));
            }
        }
    }
    // A template on the map type because Owner is local to NameResources and cannot be named here;
    // mapped_type reaches it through the map.
    template <typename Owners>
    static void AddName(Owners& owners, Names& names, const ResourceKind& kind,
                        const std::string& name, size_t slot, const std::string& where) {
        // An empty name is not registered, so several resources may have one without clashing.
        if (name.empty()) return;
        auto [it, added] = owners.emplace(name, typename Owners::mapped_type{kind.singular, where});
        if (!added) {
            // The two messages tell a repeated name within a kind from a name shared by two kinds.
            // If a sprite takes the name of an object, the text names the sprite, then the object
            // and the place where the object was named.
            const bool same = std::strcmp(it->second.singular, kind.singular) == 0;
            Fail(where, same ? std::string("a second ") + kind.singular + " named '" + name +
                                   "' (the first: " + it->second.where + ")"
                             : "'" + name + "' names a " + kind.singular + " and a " +
                                   it->second.singular + " (" + it->second.where +
                                   "); resource names are one namespace");
        }
        names.emplace(name, static_cast<int32_t>(slot));
    }

    // A resource reference: a name of the kind's list, a number, or a number written as a
    // text; "" is none (-1).
    int32_t Ref(json_object* value, const char* list, const char* singular,
                const std::string& where, const char* key = nullptr) const {
        // Covers a missing member too, since callers pass the result of Member straight in: an
        // instance without an "object" or an object without a "parent" gets -1.
        if (value == nullptr) return -1;
        if (json_object_is_type(value, json_type_string)) {
            const char* name = json_object_get_string(value);
            if (*name == '\0') return -1;
            // `at` throws for a list that is not in kResourceKinds, so a wrong list name in the
            // code surfaces as an error and not as an unknown resource.
            const Names& names = m_names.at(list);
            auto found = names.find(name);
            // The name is tried before the number: a sprite named "12" is found by that name even
            // if it sits in slot 3, and "12" means slot 12 only when no sprite is called so.
            if (found != names.end()) return found->second;
            int64_t n = 0;
            if (ParseInteger(name, n)) return static_cast<int32_t>(n);
            Fail(At(where, key), std::string("unknown ") + singular + " '" + name + "'");
        }
        // Numbers are passed on without a look at the list. A caller that uses the result as an
        // index has to check it, as ReadSpriteFont and GridTileSets do.
        return static_cast<int32_t>(Integer(value, where, key));
    }
    int32_t ObjectRef(json_object* v, const std::string& where, const char* key = nullptr) const {
        return Ref(v, "objects", "object", where, key);
    }
    int32_t SpriteRef(json_object* v, const std::string& where, const char* key = nullptr) const {
        return Ref(v, "sprites", "sprite", where, key);
    }
    int32_t BackgroundRef(json_object* v, const std::string& where, const char* key = nullptr) const {
        return Ref(v, "backgrounds", "background", where, key);
    }

    // The code list: listed names take their slots; a name that is referenced and not listed
    // takes the next free slot from 0 at its first reference.
    void ReadCodeNames(const std::vector<ManifestItem>& slots) {
        // One empty text per placed slot. The empty text marks a slot as free, which is why a
        // listed entry may not have an empty name.
        m_game.code.assign(slots.size(), std::string());
        for (size_t i = 0; i < slots.size(); ++i) {
            json_object* item = slots[i].value;
            // A gap stays free and is later filled by Code with the first unlisted name that needs
            // a slot.
            if (item == nullptr) continue;
            std::string name;
            if (json_object_is_type(item, json_type_object)) {
                Known(item, slots[i].where, kNamedSlotKeys);
                json_object* n = Member(item, "name");
                if (n == nullptr) Fail(slots[i].where, "has no name");
                name = Text(n, slots[i].where, "name");
            } else {
                name = Text(item, slots[i].where);
            }
            if (name.empty()) Fail(slots[i].where, "a code entry has a name");
            // m_codes maps a name to its slot and is the table that Code searches. On a repeated
            // name the first slot stays in it, and the message uses it to find the earlier place.
            auto [it, added] = m_codes.emplace(name, static_cast<int32_t>(i));
            if (!added)
                Fail(slots[i].where, "code entry '" + name + "' is listed twice (also at " +
                                         slots[static_cast<size_t>(it->second)].where + ")");
            m_game.code[i] = name;
        }
    }
    // Gives the code index of a reference and may grow the code list while doing so. A missing
    // member or an empty text is no code, -1; a number is taken as it stands, without a check
    // against the list; a name is looked up and, when new, given a slot. Because new names are
    // numbered at their first use, the order in which readers call this is part of the result.
    int32_t Code(json_object* value, const std::string& where, const char* key = nullptr) {
        if (value == nullptr) return -1;
        if (!json_object_is_type(value, json_type_string))
            return static_cast<int32_t>(Integer(value, where, key));
        std::string name = json_object_get_string(value);
        if (name.empty()) return -1;
        auto found = m_codes.find(name);
        if (found != m_codes.end()) return found->second;
        while (m_freeCode < m_game.code.size() && !m_game.code[m_freeCode].empty()) ++m_freeCode;
        // With the list "a", null, "b", a new name "c" takes slot 1 and the next one, "d", takes
        // slot 3 by growing the list. m_freeCode stays on the slot just filled; the next search
        // steps over it, so the scan never restarts from 0.
        if (m_freeCode == m_game.code.size()) m_game.code.emplace_back();
        m_game.code[m_freeCode] = name;
        m_codes.emplace(name, static_cast<int32_t>(m_freeCode));
        return static_cast<int32_t>(m_freeCode);
    }

    // Each slot of a resource list: `read` for an entry, `empty` for a gap or null.
    template <typename Read, typename Empty>
    void Slots(const char* list, Keys keys, Read read, Empty empty) {
        // The readers append to their list in m_game, so position equals slot only if each item
        // leads to exactly one append. `empty` therefore has to add an entry marked empty;
        // skipping a gap would shift every later resource and break the numbers that NameResources
        // gave out.
        for (const ManifestItem& item : m_slots[list]) {
            if (item.value == nullptr) {
                empty();
                continue;
            }
            // The reader callbacks can rely on an object with known keys and need not check that
            // again.
            Known(item.value, item.where, keys);
            read(item.value, item.where);
        }
    }

    // ---- Header and options -----------------------------------------------------------------

    void ReadHeader(const ManifestItem& item) {
        json_object* h = item.value;
        const std::string& w = item.where;
        Known(h, w, kHeaderKeys);
        Header& header = m_game.header;
        if (json_object* tag = Member(h, "tag")) header.tag = Tag(tag, At(w, "tag"));
        // The stored byte is the reverse of the key: "debug": true gives 0 and false gives 1. An
        // explicit "flag_byte" is read after this and wins when both are given.
        if (json_object* debug = Member(h, "debug")) header.flagByte = Integer(debug, w, "debug") ? 0 : 1;
        Int(h, "flag_byte", header.flagByte, w);
        Int(h, "version", header.version, w);
        String(h, "file_name", header.fileName, w);
        String(h, "config", header.configName, w);
        // FinishIds needs to know whether the number came from the manifest, which the field's
        // value cannot tell. A key set to null counts as not given.
        if (Member(h, "last_instance_id")) m_explicitLastInstance = true;
        if (Member(h, "last_tile_id")) m_explicitLastTile = true;
        Int(h, "last_instance_id", header.lastInstanceId, w);
        Int(h, "last_tile_id", header.lastTileId, w);
        Int(h, "game_id", header.gameId, w);
        if (json_object* id = Member(h, "identifier")) {
            std::string hex = Text(id, w, "identifier");
            // With length and digits checked here, std::stoul below cannot fail. Upper and lower
            // case are both fine.
            if (hex.size() != 32 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                Fail(At(w, "identifier"), "expected 32 hexadecimal digits");
            // Two digits make one byte, in reading order: "0A1B..." fills the first two bytes with
            // 0x0A and 0x1B.
            for (size_t i = 0; i < 16; ++i)
                header.identifier[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        }
        String(h, "name", header.name, w);
        if (json_object* v = Member(h, "game_version")) {
            size_t i = 0;
            ForEach(v, At(w, "game_version"), [&](json_object* n, const std::string& at) {
                // More than four numbers are refused before the array would be overrun. Fewer than
                // four replace the leading ones and leave the others at their defaults.
                if (i >= 4) Fail(at, "the game version has four numbers");
                header.gameVersion[i++] = static_cast<uint32_t>(Integer(n, at));
            });
        }
        Int(h, "window_width", header.windowWidth, w);
        Int(h, "window_height", header.windowHeight, w);
        if (json_object* flags = Member(h, "info_flags")) header.infoFlags = Bits(flags, At(w, "info_flags"));
        String(h, "display_name", header.displayName, w);
        // The mask has 64 bits. One that uses the top bit can be written as a text such as
        // "0x8000000000000000": ParseInteger keeps its bits in a signed number and the cast
        // restores them.
        if (json_object* mask = Member(h, "option_mask"))
            header.optionMask = static_cast<uint64_t>(Integer(mask, w, "option_mask"));
        Int(h, "steam_app_id", header.steamAppId, w);
        // Kept as a pointer for FinishIds, which turns it into room indices after the rooms are
        // read. The place is saved along with it because `item` is not at hand there.
        if ((m_roomOrder = Member(h, "room_order")) != nullptr) m_roomOrderWhere = At(w, "room_order");
    }

    void ReadOptions(const ManifestItem& item) {
        json_object* o = item.value;
        const std::string& w = item.where;
        Known(o, w, kOptionKeys);
        Options& options = m_game.options;
        if (json_object* layout = Member(o, "layout")) {
            std::string name = Text(layout, w, "layout");
            if (name != "flags" && name != "words") Fail(At(w, "layout"), "is \"flags\" or \"words\"");
            // Left alone without the key, so the default layout stands.
            options.wordLayout = name == "words";
        }
        Int(o, "layout_number", options.layoutNumber, w);
        if (json_object* flags = Member(o, "flags")) options.flags = Bits(flags, At(w, "flags"));
        Int(o, "window_colour", options.windowColour, w);
        Int(o, "colour_depth", options.colourDepth, w);
        Int(o, "resolution", options.resolution, w);
        Int(o, "frequency", options.frequency, w);
        if (json_object* constants = Member(o, "constants")) {
            // Both halves must be texts, so a numeric value has to be quoted. The pairs keep the
            // manifest's order, and a repeated name is not looked for.
            ForEach(constants, At(w, "constants"), [&](json_object* pair, const std::string& at) {
                if (!json_object_is_type(pair, json_type_array) || json_object_array_length(pair) != 2)
                    Fail(at, "a constant is [name, value]");
                options.constants.emplace_back(Text(json_object_array_get_idx(pair, 0), at),
                                               Text(json_object_array_get_idx(pair, 1), at));
            });
        }
    }

    // ---- Art ---------------------------------------------------------------------------------

    static ArtShape Shape(json_object* value, const std::string& where) {
        const std::string name = Text(value, where);
        if (name == "rectangle") return ArtShape::Rectangle;
        if (name == "ellipse") return ArtShape::Ellipse;
        if (name == "diamond") return ArtShape::Diamond;
        if (name == "triangle") return ArtShape::Triangle;
        Fail(where, "a shape is \"rectangle\", \"ellipse\", \"diamond\" or \"triangle\", not '" +
                        name + "'");
    }

    // Wants exactly four integers but does not compare them: a box whose right lies left of its
    // left passes. ReadSpriteFont clamps the boxes it uses for that reason.
    static std::array<int32_t, 4> Box(json_object* value, const std::string& where) {
        std::vector<int32_t> box;
        ForEach(value, where, [&](json_object* v, const std::string& at) {
            box.push_back(static_cast<int32_t>(Integer(v, at)));
        });
        if (box.size() != 4) Fail(where, "a box is [left, top, right, bottom]");
        return {box[0], box[1], box[2], box[3]};
    }

    // Collects first and counts afterwards, so that a wrong element is reported at its own place
    // and a wrong count at the array.
    static std::array<float, 2> PointOf(json_object* value, const std::string& where) {
        std::vector<float> p;
        ForEach(value, where, [&](json_object* v, const std::string& at) {
            p.push_back(static_cast<float>(Real(v, at)));
        });
        if (p.size() != 2) Fail(where, "a point is [x, y]");
        return {p[0], p[1]};
    }
    // The four numbers are passed on without a range check, so a factor above 255 or a negative
    // offset is possible.
    static std::array<int32_t, 4> Channels(json_object* value, const std::string& where) {
        std::vector<int32_t> c;
        ForEach(value, where, [&](json_object* v, const std::string& at) {
            c.push_back(static_cast<int32_t>(Integer(v, at)));
        });
        if (c.size() != 4) Fail(where, "channels are [red, green, blue, alpha]");
        return {c[0], c[1], c[2], c[3]};
    }
    static VectorFillStyle VectorFill(json_object* o, const std::string& w) {
        Known(o, w, kVectorFillKeys);
        VectorFillStyle f;
        json_object* linear = Member(o, "linear");
        json_object* radial = Member(o, "radial");
        // The order of the tests is a ranking: a plain colour wins over gradients, and a linear
        // gradient wins over a radial one when both are present. The loser is not even checked for
        // its form.
        if (json_object* colour = Member(o, "colour")) {
            f.type = 1;
            f.colour = static_cast<uint32_t>(Integer(colour, w, "colour"));
        } else if (linear != nullptr || radial != nullptr) {
            f.type = 2;
            // Kind 0 is linear, 1 radial. Both use the same stop list and the same `from` point,
            // which is read from "from" for a linear gradient and from "centre" for a radial one.
            f.kind = linear != nullptr ? 0 : 1;
            ForEach(linear != nullptr ? linear : radial, At(w, linear != nullptr ? "linear" : "radial"),
                    [&](json_object* stop, const std::string& at) {
                        std::vector<int64_t> v;
                        ForEach(stop, at, [&](json_object* x, const std::string& a) { v.push_back(Integer(x, a)); });
                        // The size test comes first, so that v[0] is not touched for an empty
                        // stop. Stops are kept in the order given and are not sorted by ratio.
                        if (v.size() != 2 || v[0] < 0 || v[0] > 255)
                            Fail(at, "a gradient stop is [ratio 0 to 255, colour]");
                        f.stops.emplace_back(static_cast<int32_t>(v[0]), static_cast<uint32_t>(v[1]));
                    });
            if (json_object* p = Member(o, linear != nullptr ? "from" : "centre"))
                f.from = PointOf(p, At(w, linear != nullptr ? "from" : "centre"));
            if (json_object* p = Member(o, "to")) f.to = PointOf(p, At(w, "to"));
            Float(o, "radius", f.radius, w);
        } else {
            Fail(w, "a fill has a colour, a linear or a radial gradient");
        }
        return f;
    }
    static VectorArt Vector(json_object* o, const std::string& w) {
        Known(o, w, kVectorKeys);
        VectorArt art;
        // Shapes are read before frames because a placement's shape number is checked against
        // art.shapes. Reading frames first would refuse every placement.
        if (json_object* shapes = Member(o, "shapes"))
            ForEach(shapes, At(w, "shapes"), [&](json_object* so, const std::string& sw) {
                Known(so, sw, kVectorShapeKeys);
                VectorShape shape;
                // Fills and lines come before the parts, whichever order the manifest writes them
                // in, since each part's style numbers are compared with these two lists.
                if (json_object* fills = Member(so, "fills"))
                    ForEach(fills, At(sw, "fills"), [&](json_object* fo, const std::string& fw) {
                        shape.fills.push_back(VectorFill(fo, fw));
                    });
                if (json_object* lines = Member(so, "lines"))
                    ForEach(lines, At(sw, "lines"), [&](json_object* lo, const std::string& lw) {
                        shape.lines.push_back(static_cast<uint32_t>(Integer(lo, lw)));
                    });
                if (json_object* parts = Member(so, "parts"))
                    ForEach(parts, At(sw, "parts"), [&](json_object* po, const std::string& pw) {
                        Known(po, pw, kVectorPartKeys);
                        VectorPart part;
                        Int(po, "fill", part.fill, pw);
                        Int(po, "line", part.line, pw);
                        Float(po, "line_width", part.lineWidth, pw);
                        // Style numbers count from 0 within the shape itself: with two fills, 0
                        // and 1 are accepted and 2 is refused.
                        if (part.fill >= static_cast<int32_t>(shape.fills.size()))
                            Fail(At(pw, "fill"), "no such fill style");
                        if (part.line >= static_cast<int32_t>(shape.lines.size()))
                            Fail(At(pw, "line"), "no such line style");
                        if (json_object* polygon = Member(po, "polygon"))
                            ForEach(polygon, At(pw, "polygon"), [&](json_object* q, const std::string& qw) {
                                part.polygon.push_back(PointOf(q, qw));
                            });
                        shape.parts.push_back(part);
                    });
                art.shapes.push_back(shape);
            });
        if (json_object* frames = Member(o, "frames"))
            ForEach(frames, At(w, "frames"), [&](json_object* fo, const std::string& fw) {
                std::vector<VectorPlacement> frame;
                ForEach(fo, fw, [&](json_object* po, const std::string& pw) {
                    Known(po, pw, kVectorPlacementKeys);
                    VectorPlacement p;
                    Int(po, "shape", p.shape, pw);
                    // Tested whether or not the key was given, so the default number must name a
                    // shape too. With no shapes at all, any placement fails.
                    if (p.shape < 0 || p.shape >= static_cast<int32_t>(art.shapes.size()))
                        Fail(At(pw, "shape"), "no such shape");
                    Int(po, "depth", p.depth, pw);
                    Int(po, "clip_depth", p.clipDepth, pw);
                    Float(po, "x", p.x, pw);
                    Float(po, "y", p.y, pw);
                    Float(po, "xscale", p.xscale, pw);
                    Float(po, "yscale", p.yscale, pw);
                    Float(po, "angle", p.angle, pw);
                    if (json_object* m = Member(po, "multiply")) p.multiply = Channels(m, At(pw, "multiply"));
                    if (json_object* a = Member(po, "add")) p.add = Channels(a, At(pw, "add"));
                    frame.push_back(p);
                });
                // One entry of "frames" becomes one frame, even when it places nothing;
                // ReadSprites takes the sprite's frame count from this list.
                art.frames.push_back(frame);
            });
        return art;
    }

    // The letters of a font file: frame f shows character f of `characters`, its ink from
    // column 0 (or its own left bearing) and its line from row 0; the frame's page entry keeps
    // the ink's columns, or for a character without ink (the space) its advance less the one
    // pixel a sprite font's separation adds back.
    static void GlyphArt(json_object* o, const std::string& w, bool framesGiven, Sprite& sprite) {
        // Runs late in ReadSprites because it needs the sprite's width, height and frame count.
        // The letters become ordinary pixel-art rows, so the sprite needs no special treatment
        // later on; the one trace of the glyphs is frameColumns, which ReadSpriteFont uses for
        // proportional widths.
        Known(o, w, kGlyphArtKeys);
        std::string file;
        int32_t size = 0;
        uint32_t colour = 0xFFFFFFu;
        String(o, "font_file", file, w);
        Int(o, "size", size, w);
        Int(o, "colour", colour, w);
        json_object* text = Member(o, "characters");
        if (file.empty() || text == nullptr)
            Fail(w, "glyph art names a \"font_file\" and its \"characters\"");
        const std::vector<uint16_t> characters =
            Characters(Text(text, w, "characters"), At(w, "characters"));
        RenderedFace face;
        std::string error;
        // The whole set is rendered at once, so the glyphs share one line height and baseline. An
        // unreadable file and an unfit size are both reported at "font_file".
        if (!Glyphs_Render(file, size, characters, &face, &error)) Fail(At(w, "font_file"), error);
        const int32_t count = static_cast<int32_t>(characters.size());
        // Without "frames" the characters set the count. With it, the two numbers must agree, so
        // that frame f is character f with nothing left over.
        if (!framesGiven) sprite.frames = count;
        if (sprite.frames != count)
            Fail(w, std::to_string(count) + " characters for " + std::to_string(sprite.frames) +
                        " frames");
        // The frame must hold the full line, not just the ink of the letters asked for: a 15-row
        // line needs 15 pixels even if the text has no descenders.
        if (face.lineHeight > sprite.height)
            Fail(w, "the letters need frames " + std::to_string(face.lineHeight) + " pixels high");
        // These lines replace what the same sprite said with "label", "pixels" and
        // "pixel_colours", which ReadSprites has already stored. '#' is the one character with a
        // colour; the '.' that fills the rest has none.
        sprite.label = false;
        sprite.pixelColours = {{'#', colour}};
        sprite.pixels.clear();
        sprite.frameColumns.clear();
        for (const RenderedGlyph& g : face.glyphs) {
            // A letter whose ink starts left of the pen is moved to column 0, as a frame has no
            // negative columns. With inkLeft -1 and 5 columns of ink it fills columns 0 to 4.
            const int32_t left = std::max(g.inkLeft, 0);
            if (left + g.inkWidth > sprite.width)
                Fail(w, "the letter U+" + Hex4(g.character) + " needs frames " +
                            std::to_string(left + g.inkWidth) + " pixels wide");
            // Starts as a blank frame of the sprite's full size; the rows below the line and the
            // columns beside the ink stay '.'.
            std::vector<std::string> rows(static_cast<size_t>(sprite.height),
                                          std::string(static_cast<size_t>(sprite.width), '.'));
            for (int32_t y = 0; y < face.lineHeight; ++y)
                for (int32_t x = 0; x < g.inkWidth; ++x)
                    if (g.ink[static_cast<size_t>(y) * g.inkWidth + x] != 0)
                        rows[static_cast<size_t>(y)][static_cast<size_t>(left + x)] = '#';
            sprite.pixels.push_back(rows);
            // The pair is a start and an end one past the last column: ink from column 2, 5 wide,
            // gives {2, 7}. For a space with advance 4 the pair is {0, 3}; ReadSpriteFont makes
            // that a width of 3, and a separation of 1 brings the advance back to 4. The clamp
            // keeps at least one column, even for an advance of 0.
            if (g.inkWidth > 0)
                sprite.frameColumns.push_back({left, left + g.inkWidth});
            else
                sprite.frameColumns.push_back(
                    {0, std::clamp(g.advance - 1, 1, std::max(sprite.width, 1))});
        }
    }

    // Fills the digits from the right and keeps the low 16 bits, enough for a glyph's character:
    // 0x41 gives "0041".
    static std::string Hex4(uint32_t v) {
        static const char* const kDigits = "0123456789ABCDEF";
        std::string out(4, '0');
        for (int i = 3; i >= 0; --i, v >>= 4)
            out[static_cast<size_t>(i)] = kDigits[v & 15];
        return out;
    }

    void ReadSprites() {
        Slots("sprites", kSpriteKeys, [&](json_object* o, const std::string& w) {
            Sprite sprite;
            sprite.label = true;
            // The number of sprites read so far is this sprite's slot, gaps included, so a sprite
            // without a "colour" keeps its placeholder colour as long as it keeps its slot.
            sprite.colours = {Art_DistinctColour(static_cast<uint32_t>(m_game.sprites.size()))};
            String(o, "name", sprite.name, w);
            Int(o, "width", sprite.width, w);
            Int(o, "height", sprite.height, w);
            // Checked before any art is read, as GlyphArt allocates rows of this size for each
            // frame.
            if (sprite.width < 0 || sprite.height < 0 || sprite.width > 16384 || sprite.height > 16384)
                Fail(w, "a sprite is 0 to 16384 pixels a side");
            Int(o, "frames", sprite.frames, w);
            if (sprite.frames < 0 || sprite.frames > 100000) Fail(At(w, "frames"), "a frame count lies between 0 and 100000");
            Int(o, "x_origin", sprite.xOrigin, w);
            Int(o, "y_origin", sprite.yOrigin, w);
            if (json_object* box = Member(o, "bbox")) {
                const std::array<int32_t, 4> b = Box(box, At(w, "bbox"));
                sprite.bbox.assign(b.begin(), b.end());
            }
            Int(o, "bbox_mode", sprite.bboxMode, w);
            Flag(o, "transparent", sprite.transparent, w);
            Flag(o, "smooth", sprite.smooth, w);
            Flag(o, "preload", sprite.preload, w);
            Flag(o, "precise", sprite.precise, w);
            Flag(o, "separate_masks", sprite.separateMasks, w);
            Flag(o, "label", sprite.label, w);
            String(o, "caption", sprite.caption, w);
            Int(o, "fill_alpha", sprite.fillAlpha, w);
            if (sprite.fillAlpha < 0 || sprite.fillAlpha > 255)
                Fail(At(w, "fill_alpha"), "a fill's alpha is 0 to 255");
            Flag(o, "palette", sprite.palette, w);
            Flag(o, "own_page", sprite.ownPage, w);
            if (json_object* shape = Member(o, "shape")) sprite.shape = Shape(shape, At(w, "shape"));
            if (json_object* colour = Member(o, "colour")) {
                // A given colour replaces the slot's own one. Either a single colour or a list is
                // accepted, and an empty list falls back to white below, so the list holds at
                // least one colour when the sprite is stored.
                sprite.colours.clear();
                if (json_object_is_type(colour, json_type_array))
                    ForEach(colour, At(w, "colour"), [&](json_object* c, const std::string& at) {
                        sprite.colours.push_back(static_cast<uint32_t>(Integer(c, at)));
                    });
                else
                    sprite.colours.push_back(static_cast<uint32_t>(Integer(colour, w, "colour")));
                if (sprite.colours.empty()) sprite.colours.push_back(0xFFFFFFu);
            }
            if (json_object* masks = Member(o, "masks")) {
                // A mask is a list of text rows. Neither the number of masks nor the row lengths
                // are compared with the sprite here; the same goes for "pixels".
                ForEach(masks, At(w, "masks"), [&](json_object* mask, const std::string& at) {
                    std::vector<std::string> rows;
                    ForEach(mask, at, [&](json_object* row, const std::string& r) {
                        rows.push_back(Text(row, r));
                    });
                    sprite.masks.push_back(rows);
                });
            }
            if (json_object* pixels = Member(o, "pixels")) {
                ForEach(pixels, At(w, "pixels"), [&](json_object* frame, const std::string& at) {
                    std::vector<std::string> rows;
                    ForEach(frame, at, [&](json_object* row, const std::string& r) {
                        rows.push_back(Text(row, r));
                    });
                    sprite.pixels.push_back(rows);
                });
            }
            if (json_object* key = Member(o, "pixel_colours")) {
                const std::string at = At(w, "pixel_colours");
                if (!json_object_is_type(key, json_type_object))
                    Fail(at, "pixel colours are an object from one character to a colour");
                json_object_object_foreach(key, name, colour) {
                    // The key is one byte, since pixel rows are looked at by char. A letter
                    // outside ASCII takes two or more bytes in UTF-8 and is refused.
                    if (std::strlen(name) != 1) Fail(at, "a pixel is one character, not '" + std::string(name) + "'");
                    sprite.pixelColours.emplace_back(name[0], static_cast<uint32_t>(Integer(colour, at, name)));
                }
            }
            if (json_object* boxes = Member(o, "frame_bboxes")) {
                // null: a frame with no art, and so an empty mask.
                ForEach(boxes, At(w, "frame_bboxes"), [&](json_object* box, const std::string& at) {
                    // The list needs an entry for each frame, so a frame without a box is written
                    // as null and stored as kNoFrameBox to keep the positions right.
                    sprite.frameBoxes.push_back(box == nullptr ? kNoFrameBox : Box(box, at));
                });
                if (static_cast<int32_t>(sprite.frameBoxes.size()) != sprite.frames)
                    Fail(At(w, "frame_bboxes"), "one box per frame: " +
                                                    std::to_string(sprite.frameBoxes.size()) +
                                                    " boxes for " + std::to_string(sprite.frames) +
                                                    " frames");
            }
            if (json_object* glyphs = Member(o, "glyph_art")) {
                // Asks for the key itself, because sprite.frames holds a default and cannot tell
                // whether the manifest set it.
                const bool framesGiven = Member(o, "frames") != nullptr;
                GlyphArt(glyphs, At(w, "glyph_art"), framesGiven, sprite);
            }
            if (json_object* vector = Member(o, "vector")) {
                sprite.vector = true;
                sprite.vectorArt = Vector(vector, At(w, "vector"));
                // The drawing decides the frame count and overrides "frames" as well as a count
                // that came from glyph art, as this is read last.
                sprite.frames = static_cast<int32_t>(sprite.vectorArt.frames.size());
            }
            m_game.sprites.push_back(sprite);
        }, [&] {
            Sprite sprite;
            sprite.empty = true;
            m_game.sprites.push_back(sprite);
        });
    }

    void ReadBackgrounds() {
        Slots("backgrounds", kBackgroundKeys, [&](json_object* o, const std::string& w) {
            Background background;
            // Taken from the slot, as for sprites. GridTileSets may replace it later if the
            // manifest gave neither a colour nor a label.
            background.colour = Art_BackdropColour(static_cast<uint32_t>(m_game.backgrounds.size()));
            String(o, "name", background.name, w);
            Int(o, "width", background.width, w);
            Int(o, "height", background.height, w);
            if (background.width < 0 || background.height < 0 || background.width > 16384 ||
                background.height > 16384)
                Fail(w, "a background is 0 to 16384 pixels a side");
            Flag(o, "transparent", background.transparent, w);
            Flag(o, "smooth", background.smooth, w);
            Flag(o, "preload", background.preload, w);
            Flag(o, "label", background.label, w);
            Int(o, "colour", background.colour, w);
            // This list and the next grow by one for each slot, in step with m_game.backgrounds,
            // because GridTileSets reads all three with the same index. "grid": 0 counts as given,
            // which is how a tile set can be kept without a grid.
            m_gridGiven.push_back(Member(o, "grid") != nullptr);
            m_lookGiven.push_back(Member(o, "colour") != nullptr || Member(o, "label") != nullptr);
            Int(o, "grid", background.grid, w);
            if (background.grid < 0) Fail(At(w, "grid"), "a grid cell is 0 (none) or more pixels");
            if (json_object* shape = Member(o, "shape")) background.shape = Shape(shape, At(w, "shape"));
            m_game.backgrounds.push_back(background);
        }, [&] {
            Background background;
            background.empty = true;
            // A gap counts as given in both lists, so a tile that points at an empty slot does not
            // give it a grid or a colour.
            m_gridGiven.push_back(true);
            m_lookGiven.push_back(true);
            m_game.backgrounds.push_back(background);
        });
    }

    // Backgrounds that room tiles cut from are tile sets: without a "grid" of their own they
    // show 16-pixel cells, and without a colour or outline of their own they are the ground's
    // light stone, outlined, in front of the dark backdrops.
    void GridTileSets() {
        auto mark = [&](int32_t index) {
            // Tiles without a background hold -1, and a number written in the manifest may lie
            // beyond the list; neither is an error here.
            if (index < 0 || static_cast<size_t>(index) >= m_game.backgrounds.size()) return;
            Background& set = m_game.backgrounds[static_cast<size_t>(index)];
            // Marking is repeatable: a second tile from the same background sets the same values
            // again, so no record of visited backgrounds is needed.
            if (!m_gridGiven[static_cast<size_t>(index)]) set.grid = 16;
            if (!m_lookGiven[static_cast<size_t>(index)]) {
                set.colour = kArtGroundColour;
                set.label = true;
            }
        };
        // Tiles can stand directly in a room or in its layers, and a room may have both.
        for (const Room& room : m_game.rooms) {
            for (const RoomTile& tile : room.tiles) mark(tile.background);
            for (const RoomLayer& layer : room.layers)
                for (const RoomTile& tile : layer.tiles) mark(tile.background);
        }
    }

    // Fonts of placeholder glyphs: boxes of glyph_width x glyph_height (the size when not
    // given), one per character from first to last; or sprite fonts: one glyph per frame of
    // a sprite, for the characters of `glyphs` in order.
    void ReadFonts() {
        Slots("fonts", kFontKeys, [&](json_object* o, const std::string& w) {
            Font font;
            String(o, "name", font.name, w);
            // The name is the fallback, so it must be read before "display_name" gets its chance
            // to replace it.
            font.displayName = font.name;
            String(o, "display_name", font.displayName, w);
            Int(o, "size", font.size, w);
            Flag(o, "bold", font.bold, w);
            Flag(o, "italic", font.italic, w);
            // The three sorts of font part ways here: a "sprite" leads to ReadSpriteFont, a
            // "font_file" to RenderFont, and anything else gets box glyphs. The sprite wins when
            // both are given, and "font_file" is then ignored.
            if (Member(o, "sprite") != nullptr) {
                ReadSpriteFont(o, font, w);
                m_game.fonts.push_back(font);
                return;
            }
            // These keys would have no effect on the other sorts, so they are refused to keep a
            // forgotten "sprite" from passing unnoticed.
            for (const char* key : {"glyphs", "proportional", "separation"})
                if (Member(o, key) != nullptr) Fail(At(w, key), "belongs to a sprite font (give \"sprite\")");
            Int(o, "first", font.first, w);
            Int(o, "last", font.last, w);
            // Both start from the size, so a font with just a "size" of 12 gets boxes of 12 by 12.
            int32_t width = font.size, height = font.size;
            Int(o, "glyph_width", width, w);
            Int(o, "glyph_height", height, w);
            if (font.first < 0 || font.first > 0xFFFF) Fail(At(w, "first"), "a character lies between 0 and 65535");
            if (font.last > 0xFFFF) Fail(At(w, "last"), "a character lies between 0 and 65535");
            if (width < 0 || width > 1024 || height < 0 || height > 1024)
                Fail(w, "a glyph is 0 to 1024 pixels a side");
            // Rounds up to whole rows of 16: characters 32 to 126 are 95 glyphs and need 6 rows. A
            // last character before the first makes the count 0 or less, which max turns into no
            // rows.
            const int64_t rows = (std::max<int64_t>(font.last - font.first + 1, 0) + 15) / 16;
            if (json_object* file = Member(o, "font_file")) {
                // The size of rendered letters comes out of the font file, so a given box size
                // would be silently lost.
                for (const char* key : {"glyph_width", "glyph_height"})
                    if (Member(o, key) != nullptr)
                        Fail(At(w, key), "a rendered font's glyphs take the letters' own size");
                RenderFont(Text(file, w, "font_file"), rows, font, At(w, "font_file"));
                m_game.fonts.push_back(font);
                return;
            }
            // Glyph positions are stored in 16 bits, which limits the sheet to 0x7FFF rows. With
            // glyphs 1024 high, 31 rows pass and 32 do not.
            if (rows * height > 0x7FFF) Fail(w, "the glyph sheet is taller than 32767 pixels");
            font.glyphs = Font::BoxGlyphs(font.first, font.last, static_cast<int16_t>(width),
                                          static_cast<int16_t>(height));
            m_game.fonts.push_back(font);
        }, [&] {
            Font font;
            font.empty = true;
            m_game.fonts.push_back(font);
        });
    }

    // A font of rendered letters at `size` pixels: characters first to last, 16 to a row of
    // the sheet in cells one pixel larger than the widest ink and the line; each glyph's box
    // is its ink's columns over the whole line, its advance and left offset the letter's own.
    static void RenderFont(const std::string& file, int64_t rows, Font& font,
                           const std::string& w) {
        // Characters go in ascending order, so the glyph list is sorted without the sort that
        // ReadSpriteFont needs. Starting at max(first, 0) and stopping at `last` yields an empty
        // list for an empty range.
        std::vector<uint16_t> characters;
        for (int32_t c = std::max(font.first, 0); c <= font.last; ++c)
            characters.push_back(static_cast<uint16_t>(c));
        RenderedFace face;
        std::string error;
        if (!Glyphs_Render(file, font.size, characters, &face, &error)) Fail(w, error);
        // Starts at 1, so a font of blank glyphs still gets cells with a width. The extra column
        // and row leave a free line between neighbours, so the ink of two glyphs does not touch on
        // the sheet.
        int32_t cellWidth = 1;
        for (const RenderedGlyph& g : face.glyphs)
            cellWidth = std::max(cellWidth, g.inkWidth + 1);
        const int32_t cellHeight = face.lineHeight + 1;
        // Checked here and not with the box fonts, because the cell height is known only after
        // rendering.
        if (rows * cellHeight > 0x7FFF) Fail(w, "the glyph sheet is taller than 32767 pixels");
        // With fewer than 16 glyphs the sheet is only as wide as they need: 10 glyphs in cells of
        // 9 make 90 columns.
        font.sheetWidth =
            static_cast<int32_t>(std::min<size_t>(face.glyphs.size(), 16)) * cellWidth;
        font.sheetHeight = static_cast<int32_t>(rows) * cellHeight;
        font.sheetInk.assign(static_cast<size_t>(font.sheetWidth) * font.sheetHeight, 0);
        font.glyphs.clear();
        for (size_t i = 0; i < face.glyphs.size(); ++i) {
            const RenderedGlyph& r = face.glyphs[i];
            FontGlyph g;
            g.character = r.character;
            // Glyph 17 sits in column 1 of row 1: with cells of 9 by 16 pixels its corner is at
            // (9, 16). RenderFont and ReadSpriteFont both use this 16-column order.
            g.x = static_cast<int16_t>(static_cast<int32_t>(i % 16) * cellWidth);
            g.y = static_cast<int16_t>(static_cast<int32_t>(i / 16) * cellHeight);
            g.width = static_cast<int16_t>(r.inkWidth);
            g.height = static_cast<int16_t>(face.lineHeight);
            g.shift = static_cast<int16_t>(r.advance);
            // The ink is packed at the cell's left edge, so the letter's distance from the pen has
            // to travel in the offset; it can be negative.
            g.offset = static_cast<int16_t>(r.inkLeft);
            // A glyph without ink has an empty buffer, and taking the address of its first byte
            // would be out of bounds. It still gets an entry, for its advance.
            for (int32_t y = 0; y < face.lineHeight && r.inkWidth > 0; ++y)
                std::copy_n(&r.ink[static_cast<size_t>(y) * r.inkWidth], r.inkWidth,
                            &font.sheetInk[static_cast<size_t>(g.y + y) * font.sheetWidth + g.x]);
            font.glyphs.push_back(g);
        }
    }

    // The characters of a UTF-8 text (up to U+FFFF).
    static std::vector<uint16_t> Characters(const std::string& text, const std::string& where) {
        std::vector<uint16_t> out;
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            uint32_t code = 0;
            // `n` is the length of the sequence, read from the top bits of its first byte. "é" is
            // C3 A9: the first byte gives 3 and a length of 2, the second adds its low six bits,
            // and 3 << 6 | 0x29 is U+00E9. Four-byte sequences lie above U+FFFF and are refused,
            // as is a continuation byte standing first.
            size_t n = 0;
            if (c < 0x80) code = c, n = 1;
            else if ((c & 0xE0) == 0xC0) code = c & 0x1Fu, n = 2;
            else if ((c & 0xF0) == 0xE0) code = c & 0x0Fu, n = 3;
            else Fail(where, "characters run from U+0000 to U+FFFF in UTF-8");
            // Must come before the loop, which reads n - 1 bytes past the first.
            if (i + n > text.size()) Fail(where, "a character is cut short");
            for (size_t k = 1; k < n; ++k) {
                const auto b = static_cast<unsigned char>(text[i + k]);
                if ((b & 0xC0) != 0x80) Fail(where, "not UTF-8");
                code = code << 6 | (b & 0x3Fu);
            }
            out.push_back(static_cast<uint16_t>(code));
            i += n;
        }
        return out;
    }

    // A sprite font: glyph j is frame j of the sprite, on a sheet of the frames 16 to a row.
    // Proportional glyphs take the columns of the frame's box (its frame box, else the whole
    // frame); the advance is the glyph's width plus the separation. A map without a space gets
    // an empty space glyph as wide as the widest glyph.
    void ReadSpriteFont(json_object* o, Font& font, const std::string& w) {
        for (const char* key : {"first", "last", "glyph_width", "glyph_height"})
            if (Member(o, key) != nullptr) Fail(At(w, key), "a sprite font takes its glyphs from the sprite");
        // A missing or empty reference gives -1 and ends in the same message as a slot that is out
        // of range or empty. The checks must precede the reference taken below.
        const int32_t index = SpriteRef(Member(o, "sprite"), w, "sprite");
        if (index < 0 || static_cast<size_t>(index) >= m_game.sprites.size() ||
            m_game.sprites[static_cast<size_t>(index)].empty)
            Fail(At(w, "sprite"), "no sprite in slot " + std::to_string(index));
        const Sprite& sprite = m_game.sprites[static_cast<size_t>(index)];
        json_object* map = Member(o, "glyphs");
        if (map == nullptr) Fail(w, "a sprite font names its characters in \"glyphs\"");
        const std::vector<uint16_t> characters = Characters(Text(map, w, "glyphs"), At(w, "glyphs"));
        // Fewer characters than frames are fine: the frames at the end get no glyph. More would
        // leave characters without a picture.
        if (static_cast<int32_t>(characters.size()) > sprite.frames)
            Fail(At(w, "glyphs"), std::to_string(characters.size()) + " characters for " +
                                      std::to_string(sprite.frames) + " frames of '" + sprite.name + "'");
        // Keeps positions within 16 bits. Sixteen frames of 2047 pixels make 32752 columns, while
        // 2048 would reach 32768. For the height, 20 frames make 2 rows and allow frames up to
        // 16383 high. The max keeps a sprite without frames from dividing by zero.
        if (sprite.width > 2047 || sprite.height > 0x7FFF / std::max<int32_t>(1, (sprite.frames + 15) / 16))
            Fail(At(w, "sprite"), "the sprite's frames do not fit a glyph sheet");
        bool proportional = false;
        int32_t separation = 0;
        Flag(o, "proportional", proportional, w);
        Int(o, "separation", separation, w);
        font.sheetSprite = index;
        bool hasSpace = false;
        int32_t widest = 0;
        for (size_t j = 0; j < characters.size(); ++j) {
            // Compares with every earlier character, which is quadratic but enough for the short
            // lists of a sprite font. Two glyphs for one character would leave it open which of
            // them is meant.
            for (size_t k = 0; k < j; ++k)
                if (characters[k] == characters[j]) Fail(At(w, "glyphs"), "a character appears twice");
            // Both ends are inclusive here. A font that is not proportional keeps the full frame,
            // as does a frame for which neither columns nor a box exist.
            int32_t left = 0, right = sprite.width - 1;
            // The columns from glyph art are preferred over the frame boxes, because they also
            // give a width to a letter without ink. Their end lies one past the last column, hence
            // the -1; {2, 7} becomes columns 2 to 6.
            if (proportional && j < sprite.frameColumns.size()) {
                left = std::clamp(sprite.frameColumns[j][0], 0, std::max(sprite.width - 1, 0));
                right =
                    std::clamp(sprite.frameColumns[j][1] - 1, left, std::max(sprite.width - 1, 0));
            } else if (proportional && j < sprite.frameBoxes.size()) {
                // The clamps hold the box inside the frame and keep right from falling below left,
                // so a glyph is at least one pixel wide when the sprite has a width.
                left = std::clamp(sprite.frameBoxes[j][0], 0, std::max(sprite.width - 1, 0));
                right = std::clamp(sprite.frameBoxes[j][2], left, std::max(sprite.width - 1, 0));
            }
            FontGlyph g;
            g.character = characters[j];
            // The x takes in the left edge of the ink: glyph 17 of a sprite 16 wide with ink from
            // column 3 starts at 16 + 3 = 19, on the second row.
            g.x = static_cast<int16_t>(static_cast<int32_t>(j % 16) * sprite.width + left);
            g.y = static_cast<int16_t>(static_cast<int32_t>(j / 16) * sprite.height);
            g.width = static_cast<int16_t>(sprite.width > 0 ? right - left + 1 : 0);
            g.height = static_cast<int16_t>(sprite.height);
            // The separation may be negative to pull letters together. Note that `widest` is
            // measured on this advance, not on the width.
            g.shift = static_cast<int16_t>(g.width + separation);
            font.glyphs.push_back(g);
            hasSpace = hasSpace || g.character == ' ';
            widest = std::max<int32_t>(widest, g.shift);
        }
        // The added space has a width of 0 and draws nothing; its advance alone moves the pen. It
        // is not bound to a frame, so it needs no room on the sheet.
        if (!hasSpace) {
            FontGlyph space;
            space.character = ' ';
            space.x = space.y = 0;
            space.width = 0;
            space.height = static_cast<int16_t>(sprite.height);
            space.shift = static_cast<int16_t>(widest);
            font.glyphs.push_back(space);
        }
        // Sorted by character so that the ends of the list are the lowest and highest one. Each
        // glyph carries its own position on the sheet, so moving it in the list does not disturb
        // which frame it shows.
        std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                         [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });
        // The list cannot be empty: with no characters at all the space has just been added.
        font.first = font.glyphs.front().character;
        font.last = font.glyphs.back().character;
    }

    // ---- Sounds and music --------------------------------------------------------------------

    void ReadAudioGroups() {
        // Does not use Slots, which wants objects, because a group may be a bare text. A gap adds
        // an unnamed group, so the numbers of the groups after it hold.
        for (const ManifestItem& item : m_slots["audio_groups"]) {
            std::string name;
            if (item.value != nullptr && !json_object_is_type(item.value, json_type_string)) {
                Known(item.value, item.where, kNamedSlotKeys);
                String(item.value, "name", name, item.where);
            } else if (item.value != nullptr) {
                name = Text(item.value, item.where);
            }
            m_game.audioGroups.push_back(name);
        }
    }

    void ReadSounds() {
        Slots("sounds", kSoundKeys, [&](json_object* o, const std::string& w) {
            Sound sound;
            String(o, "name", sound.name, w);
            Int(o, "kind", sound.kind, w);
            if (sound.kind < 0) Fail(At(w, "kind"), "a sound kind is 0 or more");
            // Depends on the kind read above. This is a default; an "extension" in the manifest
            // replaces it.
            if (sound.IsOgg()) sound.extension = ".ogg";
            String(o, "extension", sound.extension, w);
            String(o, "file", sound.file, w);
            Int(o, "effects", sound.effects, w);
            Float(o, "volume", sound.volume, w);
            Float(o, "pan", sound.pan, w);
            // With no "group" the sound's own default stays, and no check against the list is
            // made.
            if (json_object* group = Member(o, "group")) {
                if (Member(o, "preload") != nullptr)
                    Fail(w, "\"group\" and \"preload\" share one word: give one of them");
                sound.group = Ref(group, "audio_groups", "audio group", w, "group");
                const bool declared = sound.group >= 0 && static_cast<size_t>(sound.group) < m_game.audioGroups.size();
                // Group 0 is accepted even when the manifest lists no groups. Any other number has
                // to be a position in audio_groups, and the -1 of an empty text is refused as
                // well.
                if (sound.group != 0 && !declared)
                    Fail(At(w, "group"), "audio group " + std::to_string(sound.group) + " is not in audio_groups");
            }
            Flag(o, "preload", sound.preload, w);
            Float(o, "tone", sound.tone, w);
            if (sound.tone < 0 || sound.tone > 11000) Fail(At(w, "tone"), "a tone lies between 1 and 11000 hertz (0: chosen)");
            m_game.sounds.push_back(sound);
        }, [&] {
            Sound sound;
            sound.empty = true;
            m_game.sounds.push_back(sound);
        });
    }

    // Music names become file names: letters, digits, '_', '-' and '.', not starting with '.'.
    void ReadMusic(const std::vector<ManifestItem>& slots) {
        std::unordered_map<std::string, std::string> seen;
        for (const ManifestItem& item : slots) {
            // Other lists keep gaps as empty entries; a music entry is a bare name with no way to
            // mark it empty, so a gap is an error.
            if (item.value == nullptr) Fail(item.where, "a music entry has a name");
            std::string name;
            if (json_object_is_type(item.value, json_type_object)) {
                Known(item.value, item.where, kNamedSlotKeys);
                // An object without a "name" passes nullptr on, which Text reports as "expected a
                // text, not null".
                name = Text(Member(item.value, "name"), item.where, "name");
            } else {
                name = Text(item.value, item.where);
            }
            if (name.empty() || name[0] == '.' ||
                name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
                    std::string::npos)
                Fail(item.where, "a music name is a file name of letters, digits, '_', '-' and '.', not '" +
                                     name + "'");
            // Two entries with one name would claim one file. The map keeps the place of the first
            // for the message.
            auto [it, added] = seen.emplace(name, item.where);
            if (!added) Fail(item.where, "music '" + name + "' is listed twice (also at " + it->second + ")");
            m_game.music.push_back(name);
        }
    }

    // ---- Paths, scripts, timelines, shaders ---------------------------------------------------

    static int32_t PathKind(json_object* value, const std::string& where) {
        if (json_object_is_type(value, json_type_string)) {
            std::string name = json_object_get_string(value);
            if (name == "straight") return 0;
            if (name == "smooth") return 1;
            Fail(where, "a path kind is \"straight\", \"smooth\", 0 or 1");
        }
        return static_cast<int32_t>(Integer(value, where));
    }

    void ReadPaths() {
        Slots("paths", kPathKeys, [&](json_object* p, const std::string& w) {
            Path path;
            String(p, "name", path.name, w);
            if (json_object* kind = Member(p, "kind")) path.kind = PathKind(kind, At(w, "kind"));
            Flag(p, "closed", path.closed, w);
            Int(p, "precision", path.precision, w);
            if (json_object* points = Member(p, "points")) {
                ForEach(points, At(w, "points"), [&](json_object* pt, const std::string& at) {
                    // Anything that is not an array counts as length 0, so it ends in the same
                    // message as a wrong number of elements.
                    size_t n = json_object_is_type(pt, json_type_array) ? json_object_array_length(pt) : 0;
                    if (n != 2 && n != 3) Fail(at, "a point is [x, y] or [x, y, speed]");
                    auto item = [&](size_t i) {
                        return static_cast<float>(Real(json_object_array_get_idx(pt, i), at));
                    };
                    PathPoint point;
                    point.x = item(0);
                    point.y = item(1);
                    // A point of two numbers keeps the default speed of PathPoint.
                    if (n == 3) point.speed = item(2);
                    path.points.push_back(point);
                });
            }
            m_game.paths.push_back(path);
        }, [&] {
            Path path;
            path.empty = true;
            m_game.paths.push_back(path);
        });
    }

    void ReadScripts() {
        Slots("scripts", kScriptKeys, [&](json_object* s, const std::string& w) {
            Script script;
            String(s, "name", script.name, w);
            // Called even when "code" is absent, in which case Code gives -1: the script exists
            // but has no code.
            script.codeIndex = Code(Member(s, "code"), w, "code");
            m_game.scripts.push_back(script);
        }, [&] {
            Script script;
            script.empty = true;
            m_game.scripts.push_back(script);
        });
    }

    void ReadTimelines() {
        Slots("timelines", kTimelineKeys, [&](json_object* t, const std::string& w) {
            Timeline timeline;
            String(t, "name", timeline.name, w);
            if (json_object* moments = Member(t, "moments")) {
                // Maps each time to its place to catch a second moment at the same time. The
                // moments themselves stay in the manifest's order and are not sorted.
                std::unordered_map<int32_t, std::string> times;
                ForEach(moments, At(w, "moments"), [&](json_object* m, const std::string& at) {
                    Known(m, at, kMomentKeys);
                    Moment moment;
                    json_object* time = Member(m, "time");
                    if (time == nullptr) Fail(at, "has no time");
                    moment.time = static_cast<int32_t>(Integer(time, at, "time"));
                    if (!times.emplace(moment.time, at).second)
                        Fail(at, "a second moment at time " + std::to_string(moment.time));
                    moment.codeIndex = Code(Member(m, "code"), at, "code");
                    timeline.moments.push_back(moment);
                });
            }
            m_game.timelines.push_back(timeline);
        }, [&] {
            Timeline timeline;
            timeline.empty = true;
            m_game.timelines.push_back(timeline);
        });
    }

    // A source: a text, or a list of lines joined with line feeds.
    static std::string Source(json_object* value, const std::string& where) {
        // A single text is taken as it is. Each line of a list gets a line feed, the last one too,
        // so ["a", "b"] gives "a\nb\n".
        if (!json_object_is_type(value, json_type_array)) return Text(value, where);
        std::string text;
        ForEach(value, where, [&](json_object* line, const std::string& at) { text += Text(line, at) + "\n"; });
        return text;
    }

    void ReadShaders() {
        // The position of a key here is the index into shader.sources, so the order must not
        // change unless the users of that array change with it.
        static const char* const kSourceKeys[6] = {"glsl_es_vertex", "glsl_es_fragment", "vertex",
                                                   "fragment",       "hlsl_vertex",      "hlsl_fragment"};
        Slots("shaders", kShaderKeys, [&](json_object* s, const std::string& w) {
            Shader shader;
            String(s, "name", shader.name, w);
            Int(s, "kind", shader.kind, w);
            Int(s, "version", shader.version, w);
            for (int i = 0; i < 6; ++i)
                if (json_object* v = Member(s, kSourceKeys[i])) shader.sources[i] = Source(v, At(w, kSourceKeys[i]));
            if (json_object* list = Member(s, "attributes")) {
                // A given list replaces the default attributes as a whole; an empty array leaves
                // the shader with none.
                shader.attributes.clear();
                ForEach(list, At(w, "attributes"), [&](json_object* a, const std::string& at) {
                    shader.attributes.push_back(Text(a, at));
                });
            }
            m_game.shaders.push_back(shader);
        }, [&] {
            Shader shader;
            shader.empty = true;
            m_game.shaders.push_back(shader);
        });
    }

    // ---- Objects -------------------------------------------------------------------------------

    int32_t EventType(json_object* value, const std::string& where) const {
        // A name's position in kEventTypeNames is its number, so "create" is 0 and "collision" 4;
        // the loop bound has to match the length of the table. A text is looked up as a name
        // alone, so "4" in quotes is refused, although Integer would have read it.
        if (json_object_is_type(value, json_type_string)) {
            std::string name = json_object_get_string(value);
            for (int32_t t = 0; t < 11; ++t)
                if (name == kEventTypeNames[t]) return t;
            Fail(where, "unknown event type '" + name + "'");
        }
        int64_t type = Integer(value, where);
        // 11 is allowed here because that type has no name and can be given by number.
        if (type < 0 || type > 11) Fail(where, "event types run from 0 to 11");
        return static_cast<int32_t>(type);
    }

    void ReadPhysics(json_object* p, Physics& physics, const std::string& w) {
        Known(p, w, kPhysicsKeys);
        Flag(p, "uses", physics.uses, w);
        Flag(p, "sensor", physics.sensor, w);
        Int(p, "shape", physics.shape, w);
        Float(p, "density", physics.density, w);
        Float(p, "restitution", physics.restitution, w);
        Int(p, "group", physics.group, w);
        Float(p, "linear_damping", physics.linearDamping, w);
        Float(p, "angular_damping", physics.angularDamping, w);
        Float(p, "friction", physics.friction, w);
        Flag(p, "awake", physics.awake, w);
        Flag(p, "kinematic", physics.kinematic, w);
        if (json_object* points = Member(p, "points")) {
            ForEach(points, At(w, "points"), [&](json_object* pt, const std::string& at) {
                // The length is tested first, so that both elements exist when they are read.
                if (!json_object_is_type(pt, json_type_array) || json_object_array_length(pt) != 2)
                    Fail(at, "a point is [x, y]");
                physics.points.emplace_back(static_cast<float>(Real(json_object_array_get_idx(pt, 0), at)),
                                            static_cast<float>(Real(json_object_array_get_idx(pt, 1), at)));
            });
        }
    }

    void ReadObjects() {
        Slots("objects", kObjectKeys, [&](json_object* o, const std::string& w) {
            Object object;
            String(o, "name", object.name, w);
            // Without the key the default word stays. An empty text stores -1, which the cast
            // makes 0xFFFFFFFF.
            if (json_object* sprite = Member(o, "sprite"))
                object.spriteWord = static_cast<uint32_t>(SpriteRef(sprite, w, "sprite"));
            Flag(o, "visible", object.visible, w);
            Flag(o, "solid", object.solid, w);
            Int(o, "depth", object.depth, w);
            Flag(o, "persistent", object.persistent, w);
            object.parent = ObjectRef(Member(o, "parent"), w, "parent");
            if (json_object* mask = Member(o, "mask")) object.mask = SpriteRef(mask, w, "mask");
            if (json_object* p = Member(o, "physics")) ReadPhysics(p, object.physics, At(w, "physics"));
            if (json_object* events = Member(o, "events")) {
                ForEach(events, At(w, "events"), [&](json_object* e, const std::string& at) {
                    Known(e, at, kEventKeys);
                    Event event;
                    json_object* type = Member(e, "type");
                    if (type == nullptr) Fail(at, "has no type");
                    // Has to be known before the subtype, whose meaning depends on it.
                    event.type = EventType(type, At(at, "type"));
                    if (json_object* sub = Member(e, "subtype")) {
                        // For a collision, type 4, the subtype is the other object and may be
                        // written as its name: an object in slot 3 gives 3, even if it stands
                        // later in the list. For every other type it is a plain number.
                        event.subtype = event.type == 4 ? ObjectRef(sub, at, "subtype")
                                                        : static_cast<int32_t>(Integer(sub, at, "subtype"));
                    }
                    event.codeIndex = Code(Member(e, "code"), at, "code");
                    object.events.push_back(event);
                });
            }
            m_game.objects.push_back(object);
        }, [&] {
            Object object;
            object.empty = true;
            m_game.objects.push_back(object);
        });
    }

    // ---- Rooms ---------------------------------------------------------------------------------

    void ReadRoom(json_object* r, Room& room, const std::string& w) {
        String(r, "name", room.name, w);
        String(r, "caption", room.caption, w);
        Int(r, "width", room.width, w);
        Int(r, "height", room.height, w);
        Int(r, "speed", room.speed, w);
        Flag(r, "persistent", room.persistent, w);
        Int(r, "colour", room.colour, w);
        Flag(r, "draw_colour", room.drawColour, w);
        // Read before the instances, so an unlisted creation code of the room gets a lower free
        // slot than new codes of its instances.
        room.creationCode = Code(Member(r, "creation_code"), w, "creation_code");
        bool views = false, clearWindow = false, keepBuffer = false;
        Flag(r, "views_enabled", views, w);
        Flag(r, "clear_window", clearWindow, w);
        Flag(r, "keep_display_buffer", keepBuffer, w);
        // Built anew from the three keys, so the value does not depend on the default: views
        // together with a kept display buffer give 1 | 4 = 5.
        room.flags = (views ? 1u : 0u) | (clearWindow ? 2u : 0u) | (keepBuffer ? 4u : 0u);
        Flag(r, "physics", room.physics, w);
        Float(r, "gravity_x", room.gravityX, w);
        Float(r, "gravity_y", room.gravityY, w);
        Float(r, "pixels_per_metre", room.pixelsPerMetre, w);
        if (json_object* list = Member(r, "backgrounds")) {
            ForEach(list, At(w, "backgrounds"), [&](json_object* b, const std::string& at) {
                room.backgrounds.push_back(ReadBackground(b, at));
            });
        }
        if (json_object* list = Member(r, "views")) {
            ForEach(list, At(w, "views"), [&](json_object* v, const std::string& at) {
                Known(v, at, kViewKeys);
                RoomView view;
                Flag(v, "enabled", view.enabled, at);
                Int(v, "x", view.x, at);
                Int(v, "y", view.y, at);
                Int(v, "width", view.width, at);
                Int(v, "height", view.height, at);
                Int(v, "port_x", view.portX, at);
                Int(v, "port_y", view.portY, at);
                Int(v, "port_width", view.portWidth, at);
                Int(v, "port_height", view.portHeight, at);
                Int(v, "hborder", view.hborder, at);
                Int(v, "vborder", view.vborder, at);
                Int(v, "hspeed", view.hspeed, at);
                Int(v, "vspeed", view.vspeed, at);
                // No "follow" gives -1, the same as an empty text.
                view.follow = ObjectRef(Member(v, "follow"), at, "follow");
                room.views.push_back(view);
            });
        }
        if (json_object* list = Member(r, "instances")) {
            ForEach(list, At(w, "instances"), [&](json_object* n, const std::string& at) {
                Known(n, at, kInstanceKeys);
                RoomInstance inst;
                Int(n, "x", inst.x, at);
                Int(n, "y", inst.y, at);
                inst.object = ObjectRef(Member(n, "object"), at, "object");
                // An id of 0 asks for a free one, which FinishIds hands out once the ids of every
                // room are known.
                Int(n, "id", inst.id, at);
                inst.creationCode = Code(Member(n, "creation_code"), at, "creation_code");
                Float(n, "xscale", inst.xscale, at);
                Float(n, "yscale", inst.yscale, at);
                Int(n, "colour", inst.colour, at);
                Float(n, "angle", inst.angle, at);
                room.instances.push_back(inst);
            });
        }
        if (json_object* list = Member(r, "tiles")) {
            ForEach(list, At(w, "tiles"), [&](json_object* t, const std::string& at) {
                room.tiles.push_back(ReadTile(t, at));
            });
        }
        if (json_object* list = Member(r, "layers")) {
            // A room with layers gets format 2 by itself, even if the list is empty. "format" is
            // read after this, so a number in the manifest still has the last word.
            room.format = 2;
            ForEach(list, At(w, "layers"), [&](json_object* l, const std::string& at) {
                room.layers.push_back(ReadLayer(l, at));
            });
        }
        Int(r, "format", room.format, w);
    }

    // Serves both the background list of a room and the single background of a layer, so a change
    // here affects both.
    RoomBackground ReadBackground(json_object* b, const std::string& at) {
        Known(b, at, kRoomBackgroundKeys);
        RoomBackground bg;
        Flag(b, "visible", bg.visible, at);
        Flag(b, "foreground", bg.foreground, at);
        if (json_object* index = Member(b, "index")) bg.index = BackgroundRef(index, at, "index");
        Int(b, "x", bg.x, at);
        Int(b, "y", bg.y, at);
        Flag(b, "htiled", bg.htiled, at);
        Flag(b, "vtiled", bg.vtiled, at);
        Int(b, "hspeed", bg.hspeed, at);
        Int(b, "vspeed", bg.vspeed, at);
        Flag(b, "stretch", bg.stretch, at);
        return bg;
    }

    // Serves the tiles of rooms and of layers. An id left at 0 is filled in by FinishIds; without
    // a "background" the tile keeps the default reference.
    RoomTile ReadTile(json_object* t, const std::string& at) {
        Known(t, at, kTileKeys);
        RoomTile tile;
        Int(t, "x", tile.x, at);
        Int(t, "y", tile.y, at);
        if (json_object* background = Member(t, "background"))
            tile.background = BackgroundRef(background, at, "background");
        Int(t, "left", tile.left, at);
        Int(t, "top", tile.top, at);
        Int(t, "width", tile.width, at);
        Int(t, "height", tile.height, at);
        Int(t, "depth", tile.depth, at);
        Int(t, "id", tile.id, at);
        Float(t, "xscale", tile.xscale, at);
        Float(t, "yscale", tile.yscale, at);
        Int(t, "colour", tile.colour, at);
        return tile;
    }

    // A layer: "kind" is "background", "instances", "tiles" or the number 1, 2, 3.
    RoomLayer ReadLayer(json_object* l, const std::string& at) {
        Known(l, at, kLayerKeys);
        RoomLayer layer;
        Int(l, "id", layer.id, at);
        Int(l, "depth", layer.depth, at);
        if (json_object* kind = Member(l, "kind")) {
            // Built once, on the first layer that gives a kind, and shared by the later ones.
            static const std::map<std::string, int32_t> kKinds = {
                {"background", 1}, {"instances", 2}, {"tiles", 3}};
            if (json_object_is_type(kind, json_type_string)) {
                auto found = kKinds.find(json_object_get_string(kind));
                if (found == kKinds.end())
                    Fail(At(at, "kind"), std::string("unknown layer kind '") + json_object_get_string(kind) + "'");
                layer.kind = found->second;
            } else {
                // A number is stored as given and not compared with the three known kinds.
                Int(l, "kind", layer.kind, at);
            }
        }
        if (json_object* b = Member(l, "background")) layer.background = ReadBackground(b, At(at, "background"));
        Int(l, "colour", layer.colour, at);
        if (json_object* list = Member(l, "instances")) {
            // Plain integers: they are neither resolved by name nor compared with the instances of
            // the room.
            ForEach(list, At(at, "instances"), [&](json_object* n, const std::string& where) {
                layer.instances.push_back(static_cast<int32_t>(Integer(n, where)));
            });
        }
        if (json_object* list = Member(l, "tiles")) {
            ForEach(list, At(at, "tiles"), [&](json_object* t, const std::string& where) {
                layer.tiles.push_back(ReadTile(t, where));
            });
        }
        return layer;
    }

    void ReadRooms() {
        Slots("rooms", kRoomKeys, [&](json_object* r, const std::string& w) {
            Room room;
            ReadRoom(r, room, w);
            m_game.rooms.push_back(room);
        }, [&] {
            Room room;
            room.empty = true;
            m_game.rooms.push_back(room);
        });
    }

    // ---- Byte code -----------------------------------------------------------------------------

    std::vector<Reference> References(json_object* refs, const std::string& where) {
        // Needs m_entries and the entries themselves, so ReadByteCode calls it after its entries
        // are read. An entry may be named or numbered; both ways end in the same range check
        // before the entry is touched.
        std::vector<Reference> out;
        ForEach(refs, where, [&](json_object* r, const std::string& at) {
            if (!json_object_is_type(r, json_type_array) || json_object_array_length(r) != 2)
                Fail(at, "a reference is [entry, byte offset]");
            Reference ref;
            json_object* entry = json_object_array_get_idx(r, 0);
            if (json_object_is_type(entry, json_type_string)) {
                auto found = m_entries.find(json_object_get_string(entry));
                if (found == m_entries.end())
                    Fail(at, std::string("unknown byte-code entry '") + json_object_get_string(entry) + "'");
                ref.entry = found->second;
            } else {
                ref.entry = static_cast<int32_t>(Integer(entry, at));
            }
            ref.offset = static_cast<uint32_t>(Integer(json_object_array_get_idx(r, 1), at));
            if (ref.entry < 0 || ref.entry >= static_cast<int32_t>(m_game.bytecode.entries.size()))
                Fail(at, "no byte-code entry " + std::to_string(ref.entry));
            // A reference points at an instruction word followed by its operand word, 8 bytes in
            // all. In an entry of 3 words, 12 bytes, offset 4 is the last that fits. Entries hold
            // just their listed "words" at this point, as Assemble runs at the end of
            // ReadByteCode.
            if (ref.offset % 4 != 0 || ref.offset + 8 > 4 * m_game.bytecode.entries[ref.entry].words.size())
                Fail(at, "the referencing instruction and its operand lie outside the entry");
            out.push_back(ref);
        });
        return out;
    }

    void ReadByteCode(const ManifestItem& item) {
        json_object* b = item.value;
        const std::string& w = item.where;
        Known(b, w, kByteCodeKeys);
        ByteCode& bc = m_game.bytecode;
        // Texts wait here until the variables, functions and locals are stored. The entry is kept
        // as an index, because pointers into bc.entries would break when the vector grows.
        std::vector<std::pair<int32_t, std::string>> assembly; // {entry, text}
        if (json_object* entries = Member(b, "entries")) {
            ForEach(entries, At(w, "entries"), [&](json_object* e, const std::string& at) {
                Known(e, at, kCodeEntryKeys);
                CodeEntry entry;
                String(e, "name", entry.name, at);
                Int(e, "locals", entry.locals, at);
                Int(e, "arguments", entry.arguments, at);
                Int(e, "start", entry.startOffset, at);
                if (json_object* text = Member(e, "asm")) {
                    std::string lines;
                    if (json_object_is_type(text, json_type_array)) {
                        ForEach(text, At(at, "asm"), [&](json_object* l, const std::string& lat) {
                            lines += Text(l, lat) + "\n";
                        });
                    } else {
                        lines = Text(text, at, "asm");
                    }
                    // The size before the push is the index this entry is about to get; the same
                    // holds for m_entries below.
                    assembly.emplace_back(static_cast<int32_t>(bc.entries.size()), lines);
                }
                if (json_object* words = Member(e, "words")) {
                    ForEach(words, At(at, "words"), [&](json_object* word, const std::string& wat) {
                        entry.words.push_back(static_cast<uint32_t>(Integer(word, wat)));
                    });
                }
                // With two entries of one name the first stays in the map, so a reference by name
                // means the first; the other can be reached by its number.
                m_entries.emplace(entry.name, static_cast<int32_t>(bc.entries.size()));
                bc.entries.push_back(entry);
            });
        }
        Int(b, "globals", bc.globalCount, w);
        Int(b, "instances", bc.instanceCount, w);
        Int(b, "local_slots", bc.localSlots, w);
        if (json_object* vars = Member(b, "variables")) {
            ForEach(vars, At(w, "variables"), [&](json_object* v, const std::string& at) {
                Known(v, at, kVariableKeys);
                Variable var;
                String(v, "name", var.name, at);
                Int(v, "kind", var.kind, at);
                Int(v, "slot", var.slot, at);
                // The owner's references are checked right away, so an error names the variable
                // and the position in its list.
                if (json_object* refs = Member(v, "refs")) var.refs = References(refs, At(at, "refs"));
                bc.variables.push_back(var);
            });
        }
        if (json_object* funcs = Member(b, "functions")) {
            ForEach(funcs, At(w, "functions"), [&](json_object* f, const std::string& at) {
                Known(f, at, kFunctionKeys);
                Function fn;
                String(f, "name", fn.name, at);
                if (json_object* refs = Member(f, "refs")) fn.refs = References(refs, At(at, "refs"));
                bc.functions.push_back(fn);
            });
        }
        if (json_object* locals = Member(b, "locals")) {
            ForEach(locals, At(w, "locals"), [&](json_object* l, const std::string& at) {
                Known(l, at, kLocalsKeys);
                LocalsBlock block;
                String(l, "name", block.name, at);
                if (json_object* names = Member(l, "names")) {
                    // Locals are numbered by their position: the names "a", "b" become 0 and 1.
                    // The count starts over for each block.
                    uint32_t word = 0;
                    ForEach(names, At(at, "names"), [&](json_object* n, const std::string& nat) {
                        block.locals.emplace_back(word++, Text(n, nat));
                    });
                }
                bc.locals.push_back(block);
            });
        }
        // Assembly text last: it refers to the variables, functions and locals above.
        for (const auto& [entry, text] : assembly) {
            std::string error;
            // `error` carries the assembler's own words, while the place given is the entry list
            // as a whole.
            if (!Assemble(bc, entry, text, error)) Fail(At(w, "entries"), error);
        }
    }

    // ---- Extension packages ------------------------------------------------------------------

    // Argument and return types: "string" (1), "real" (2) or the number itself.
    static int32_t ExtensionType(json_object* value, const std::string& where) {
        // Other texts fall through to Integer, so "2" in quotes works as a number and an unknown
        // word fails there.
        if (json_object_is_type(value, json_type_string)) {
            std::string text = json_object_get_string(value);
            if (text == "string") return 1;
            if (text == "real") return 2;
        }
        return static_cast<int32_t>(Integer(value, where));
    }

    void ReadExtensions(const std::vector<ManifestItem>& slots) {
        for (const ManifestItem& item : slots) {
            ExtensionPackage package;
            // A gap is stored as an empty package to keep the numbers of the packages after it.
            // The list has its own loop as it is placed in Read and not held in m_slots.
            if (item.value == nullptr) {
                package.empty = true;
                m_game.extensions.push_back(package);
                continue;
            }
            Known(item.value, item.where, kExtensionKeys);
            String(item.value, "name", package.name, item.where);
            String(item.value, "extra_a", package.extraA, item.where);
            String(item.value, "extra_b", package.extraB, item.where);
            if (json_object* files = Member(item.value, "files"))
                ForEach(files, At(item.where, "files"), [&](json_object* f, const std::string& w) {
                    package.files.push_back(ReadExtensionFile(f, w));
                });
            m_game.extensions.push_back(package);
        }
    }

    static ExtensionFile ReadExtensionFile(json_object* f, const std::string& w) {
        ExtensionFile file;
        // A null file is kept as an empty entry, so the files after it keep their positions.
        if (f == nullptr) {
            file.empty = true;
            return file;
        }
        Known(f, w, kExtensionFileKeys);
        String(f, "file", file.fileName, w);
        Int(f, "kind", file.kind, w);
        String(f, "init", file.init, w);
        String(f, "final", file.final, w);
        if (json_object* functions = Member(f, "functions"))
            ForEach(functions, At(w, "functions"), [&](json_object* o, const std::string& at) {
                Known(o, at, kExtensionFunctionKeys);
                ExtensionFunction function;
                String(o, "name", function.name, at);
                // The outside name defaults to the function's own; this line has to stand between
                // the two reads.
                function.externalName = function.name;
                String(o, "external", function.externalName, at);
                Int(o, "id", function.id, at);
                Int(o, "kind", function.kind, at);
                if (json_object* r = Member(o, "return")) function.returnType = ExtensionType(r, At(at, "return"));
                if (json_object* args = Member(o, "args"))
                    ForEach(args, At(at, "args"), [&](json_object* a, const std::string& aw) {
                        // One type per argument, in order, so the length of the list is the number
                        // of arguments.
                        function.argTypes.push_back(ExtensionType(a, aw));
                    });
                file.functions.push_back(function);
            });
        return file;
    }

    void ReadRawChunk(const ManifestItem& item) {
        Known(item.value, item.where, kRawChunkKeys);
        RawChunk chunk;
        // A missing "tag" reaches Text as null and fails, whereas a missing "hex" gives a chunk
        // without data.
        chunk.tag = Tag(Member(item.value, "tag"), At(item.where, "tag"));
        std::string hex;
        String(item.value, "hex", hex, item.where);
        if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            Fail(At(item.where, "hex"), "expected pairs of hexadecimal digits");
        // Each pair is one byte: "0A1B" gives 0x0A, 0x1B. The check above guarantees whole pairs
        // of digits, so std::stoul does not throw.
        for (size_t i = 0; i < hex.size(); i += 2)
            chunk.data.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        m_game.rawChunks.push_back(chunk);
    }

    // Instance and tile ids left out (0) count on from the header's last ids; the header's
    // last ids, when not given, become the highest ids used. The room order, when not
    // given, is every room in index order.
    void FinishIds() {
        // Works in two passes over the rooms. The highest id in use must be known before the first
        // new one is given, since a later room may hold a number that counting up would reach. If
        // the header says 100000 and the instances have 0, 100005 and 0, the open ones become
        // 100006 and 100007. Instances and tiles count separately. Ids given twice in the manifest
        // are left as they are.
        Header& header = m_game.header;
        int32_t nextInstance = header.lastInstanceId;
        int32_t nextTile = header.lastTileId;
        for (Room& room : m_game.rooms) {
            for (RoomInstance& inst : room.instances)
                if (inst.id > nextInstance) nextInstance = inst.id;
            for (RoomTile& tile : room.tiles)
                if (tile.id > nextTile) nextTile = tile.id;
            for (RoomLayer& layer : room.layers)
                for (RoomTile& tile : layer.tiles)
                    if (tile.id > nextTile) nextTile = tile.id;
        }
        for (Room& room : m_game.rooms) {
            for (RoomInstance& inst : room.instances)
                if (inst.id == 0) inst.id = ++nextInstance;
            for (RoomTile& tile : room.tiles)
                if (tile.id == 0) tile.id = ++nextTile;
            for (RoomLayer& layer : room.layers)
                for (RoomTile& tile : layer.tiles)
                    if (tile.id == 0) tile.id = ++nextTile;
        }
        // A number written in the manifest is kept even when higher ids are in use; otherwise the
        // header gets the highest id after numbering.
        if (!m_explicitLastInstance) header.lastInstanceId = nextInstance;
        if (!m_explicitLastTile) header.lastTileId = nextTile;

        header.roomOrder.clear();
        if (m_roomOrder != nullptr) {
            ForEach(m_roomOrder, m_roomOrderWhere, [&](json_object* r, const std::string& at) {
                // Rooms may be named or numbered. Repeats are kept, and rooms missing from a given
                // order are not added.
                header.roomOrder.push_back(Ref(r, "rooms", "room", at));
            });
        } else {
            // Gaps are left out, so with rooms in slots 0 and 2 the order is 0, 2.
            for (size_t i = 0; i < m_game.rooms.size(); ++i)
                if (!m_game.rooms[i].empty) header.roomOrder.push_back(static_cast<int32_t>(i));
        }
    }

    // Belongs to the caller and is filled in place. Several steps read back what earlier ones
    // stored in it, such as fonts the sprites and FinishIds the rooms.
    Game& m_game;
    const ManifestFiles& m_files;
    // A list's position is the resource's slot; a gap is an item whose value is null.
    std::map<std::string, std::vector<ManifestItem>> m_slots; // resource lists by key
    std::map<std::string, Names> m_names;                     // resource names by list key
    // Code names to slots, for listed names and for those that Code added on the way. m_game.code
    // is the same table the other way round, and both must be updated together.
    Names m_codes;
    size_t m_freeCode = 0; // every code slot below this is taken
    // Byte-code entry names to indices. Separate from m_codes: the two lists are numbered
    // independently.
    Names m_entries;
    std::vector<bool> m_gridGiven; // by background slot
    std::vector<bool> m_lookGiven; // by background slot: a colour or outline of its own
    // Borrowed from the header's JSON and null when no order was given, in which case FinishIds
    // makes one.
    json_object* m_roomOrder = nullptr;
    std::string m_roomOrderWhere;
    bool m_explicitLastInstance = false;
    bool m_explicitLastTile = false;
};

} // namespace

bool Manifest_Parse(const std::string& text, Game& game, std::string& error, const std::string& name) {
    // Drops whatever the caller's game held, so defaults are in force for keys left out. After a
    // false result the game may be partly filled and should not be used.
    game = Game{};
    try {
        ManifestFiles files;
        files.Parse(text, name);
        // The Reader lives for this statement alone, while `files` still holds the JSON it points
        // into.
        Reader(game, files).Read();
        return true;
    } catch (const ManifestError& e) {
        error = e.what();
    } catch (const std::exception& e) { // out of memory and the like
        // Such an exception knows nothing of the manifest, so the name is put in front to tell
        // which one was being read.
        error = name + ": " + e.what();
    }
    return false;
}

bool Manifest_Load(const std::string& path, Game& game, std::string& error) {
    // Binary, so the bytes reach the parser without line-end translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The path doubles as the manifest's name and so turns up in the messages.
    return Manifest_Parse(text.str(), game, error, path);
}

} // namespace qfpack
