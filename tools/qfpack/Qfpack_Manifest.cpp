// The JSON manifest reader: turns the readable description of a game (tools/README.md)
// into a `Game`, resolving object, room and code names to their indices.
#include "Qfpack.h"
#include "Qfpack_Assembler.h"

#include <json-c/json.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace qfpack {
namespace {

struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ManifestError(where + ": " + what);
}

// Event type names, in type order (type 11 has no name; use its number).
const char* const kEventTypeNames[] = {"create",   "destroy", "alarm", "step",
                                       "collision", "keyboard", "mouse", "other",
                                       "draw",     "keypress", "keyrelease"};

class Reader {
public:
    explicit Reader(Game& game) : m_game(game) {}

    void Read(json_object* root) {
        if (!json_object_is_type(root, json_type_object)) Fail("manifest", "not a JSON object");
        // Names first: everything else may refer to them.
        if (json_object* code = Member(root, "code")) ReadCodeNames(code);
        if (json_object* objects = Member(root, "objects")) IndexNames(objects, "objects", m_objects);
        if (json_object* rooms = Member(root, "rooms")) IndexNames(rooms, "rooms", m_rooms);
        if (json_object* sprites = Member(root, "sprites")) IndexNames(sprites, "sprites", m_sprites);
        if (json_object* backgrounds = Member(root, "backgrounds"))
            IndexNames(backgrounds, "backgrounds", m_backgrounds);
        if (json_object* size = Member(root, "texture_page_size"))
            m_game.texturePageSize = static_cast<int32_t>(Integer(size, "texture_page_size"));
        if (json_object* sprites = Member(root, "sprites")) ReadSprites(sprites);
        if (json_object* backgrounds = Member(root, "backgrounds")) ReadBackgrounds(backgrounds);

        if (json_object* header = Member(root, "header")) ReadHeader(header);
        if (json_object* options = Member(root, "options")) ReadOptions(options);
        if (json_object* paths = Member(root, "paths")) ReadPaths(paths);
        if (json_object* scripts = Member(root, "scripts")) ReadScripts(scripts);
        if (json_object* timelines = Member(root, "timelines")) ReadTimelines(timelines);
        if (json_object* objects = Member(root, "objects")) ReadObjects(objects);
        if (json_object* rooms = Member(root, "rooms")) ReadRooms(rooms);
        if (json_object* shaders = Member(root, "shaders")) ReadShaders(shaders);
        if (json_object* fonts = Member(root, "fonts")) ReadFonts(fonts);
        if (json_object* bytecode = Member(root, "bytecode")) ReadByteCode(bytecode);
        if (json_object* raw = Member(root, "raw_chunks")) ReadRawChunks(raw);
        if (json_object* order = Member(root, "chunk_order")) {
            m_game.chunkOrder.clear();
            ForEach(order, "chunk_order", [&](json_object* tag, const std::string& where) {
                m_game.chunkOrder.push_back(Tag(tag, where));
            });
        }
        FinishIds();
    }

private:
    static json_object* Member(json_object* object, const char* key) {
        json_object* value = nullptr;
        if (!json_object_object_get_ex(object, key, &value)) return nullptr;
        return value;
    }

    template <typename F>
    static void ForEach(json_object* array, const std::string& where, F each) {
        if (!json_object_is_type(array, json_type_array)) Fail(where, "expected an array");
        size_t n = json_object_array_length(array);
        for (size_t i = 0; i < n; ++i)
            each(json_object_array_get_idx(array, i), where + "[" + std::to_string(i) + "]");
    }

    static int64_t Integer(json_object* value, const std::string& where) {
        if (json_object_is_type(value, json_type_int)) return json_object_get_int64(value);
        if (json_object_is_type(value, json_type_boolean)) return json_object_get_boolean(value);
        if (json_object_is_type(value, json_type_string)) {
            const char* text = json_object_get_string(value);
            char* end = nullptr;
            errno = 0;
            long long n = std::strtoll(text, &end, 0);
            if (errno == 0 && end != text && *end == '\0') return n;
            unsigned long long u = std::strtoull(text, &end, 0);
            if (errno == 0 && end != text && *end == '\0') return static_cast<int64_t>(u);
        }
        Fail(where, "expected an integer");
    }
    static double Real(json_object* value, const std::string& where) {
        if (json_object_is_type(value, json_type_double) || json_object_is_type(value, json_type_int))
            return json_object_get_double(value);
        Fail(where, "expected a number");
    }
    static std::string Text(json_object* value, const std::string& where) {
        if (!json_object_is_type(value, json_type_string)) Fail(where, "expected a text");
        return json_object_get_string(value);
    }
    static std::string Tag(json_object* value, const std::string& where) {
        std::string tag = Text(value, where);
        if (tag.size() != 4) Fail(where, "a chunk tag has four letters");
        return tag;
    }

    // Optional members: the field keeps its value when the key is absent.
    template <typename T>
    static void Int(json_object* o, const char* key, T& field, const std::string& where) {
        if (json_object* v = Member(o, key)) field = static_cast<T>(Integer(v, where + "." + key));
    }
    static void Flag(json_object* o, const char* key, bool& field, const std::string& where) {
        if (json_object* v = Member(o, key)) field = Integer(v, where + "." + key) != 0;
    }
    static void Float(json_object* o, const char* key, float& field, const std::string& where) {
        if (json_object* v = Member(o, key)) field = static_cast<float>(Real(v, where + "." + key));
    }
    static void String(json_object* o, const char* key, std::string& field, const std::string& where) {
        if (json_object* v = Member(o, key)) field = Text(v, where + "." + key);
    }

    // A set of bits: a number, or an array of bit numbers.
    static uint32_t Bits(json_object* value, const std::string& where) {
        if (!json_object_is_type(value, json_type_array))
            return static_cast<uint32_t>(Integer(value, where));
        uint32_t bits = 0;
        ForEach(value, where, [&](json_object* bit, const std::string& at) {
            int64_t n = Integer(bit, at);
            if (n < 0 || n > 31) Fail(at, "a bit number lies between 0 and 31");
            bits |= 1u << n;
        });
        return bits;
    }

    void ReadCodeNames(json_object* code) {
        ForEach(code, "code", [&](json_object* name, const std::string& where) {
            std::string text = Text(name, where);
            if (!m_codes.emplace(text, static_cast<int32_t>(m_game.code.size())).second)
                Fail(where, "code entry \"" + text + "\" is listed twice");
            m_game.code.push_back(text);
        });
    }

    // Indices follow the list positions; null items are empty slots.
    static void IndexNames(json_object* list, const std::string& what,
                           std::map<std::string, int32_t>& names) {
        int32_t index = 0;
        ForEach(list, what, [&](json_object* item, const std::string& where) {
            int32_t here = index++;
            if (item == nullptr) return;
            json_object* name = Member(item, "name");
            if (name == nullptr) Fail(where, "has no name");
            names.emplace(Text(name, where + ".name"), here);
        });
    }

    // A reference: a number as it is, or a name looked up in `names` ("" for none: -1).
    static int32_t Resolve(json_object* value, const std::map<std::string, int32_t>& names,
                           const char* what, const std::string& where) {
        if (value == nullptr) return -1;
        if (!json_object_is_type(value, json_type_string)) return static_cast<int32_t>(Integer(value, where));
        std::string name = json_object_get_string(value);
        if (name.empty()) return -1;
        auto found = names.find(name);
        if (found == names.end()) Fail(where, std::string("no ") + what + " named \"" + name + "\"");
        return found->second;
    }
    int32_t Code(json_object* value, const std::string& where) const {
        return Resolve(value, m_codes, "code entry", where);
    }

    void ReadHeader(json_object* h) {
        const std::string w = "header";
        Header& header = m_game.header;
        if (json_object* tag = Member(h, "tag")) header.tag = Tag(tag, w + ".tag");
        if (json_object* debug = Member(h, "debug")) header.flagByte = Integer(debug, w + ".debug") ? 0 : 1;
        Int(h, "flag_byte", header.flagByte, w);
        Int(h, "version", header.version, w);
        String(h, "file_name", header.fileName, w);
        String(h, "config", header.configName, w);
        if (Member(h, "last_instance_id")) m_explicitLastInstance = true;
        if (Member(h, "last_tile_id")) m_explicitLastTile = true;
        Int(h, "last_instance_id", header.lastInstanceId, w);
        Int(h, "last_tile_id", header.lastTileId, w);
        Int(h, "game_id", header.gameId, w);
        if (json_object* id = Member(h, "identifier")) {
            std::string hex = Text(id, w + ".identifier");
            if (hex.size() != 32) Fail(w + ".identifier", "expected 32 hexadecimal digits");
            for (size_t i = 0; i < 16; ++i)
                header.identifier[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        }
        String(h, "name", header.name, w);
        if (json_object* v = Member(h, "game_version")) {
            size_t i = 0;
            ForEach(v, w + ".game_version", [&](json_object* n, const std::string& at) {
                if (i >= 4) Fail(at, "the game version has four numbers");
                header.gameVersion[i++] = static_cast<uint32_t>(Integer(n, at));
            });
        }
        Int(h, "window_width", header.windowWidth, w);
        Int(h, "window_height", header.windowHeight, w);
        if (json_object* flags = Member(h, "info_flags")) header.infoFlags = Bits(flags, w + ".info_flags");
        String(h, "display_name", header.displayName, w);
        if (json_object* mask = Member(h, "option_mask"))
            header.optionMask = static_cast<uint64_t>(Integer(mask, w + ".option_mask"));
        Int(h, "steam_app_id", header.steamAppId, w);
        m_roomOrder = Member(h, "room_order");
    }

    void ReadOptions(json_object* o) {
        const std::string w = "options";
        Options& options = m_game.options;
        if (json_object* layout = Member(o, "layout")) {
            std::string name = Text(layout, w + ".layout");
            if (name != "flags" && name != "words") Fail(w + ".layout", "is \"flags\" or \"words\"");
            options.wordLayout = name == "words";
        }
        Int(o, "layout_number", options.layoutNumber, w);
        if (json_object* flags = Member(o, "flags")) options.flags = Bits(flags, w + ".flags");
        Int(o, "window_colour", options.windowColour, w);
        Int(o, "colour_depth", options.colourDepth, w);
        Int(o, "resolution", options.resolution, w);
        Int(o, "frequency", options.frequency, w);
        if (json_object* constants = Member(o, "constants")) {
            ForEach(constants, w + ".constants", [&](json_object* pair, const std::string& at) {
                if (!json_object_is_type(pair, json_type_array) || json_object_array_length(pair) != 2)
                    Fail(at, "a constant is [name, value]");
                options.constants.emplace_back(Text(json_object_array_get_idx(pair, 0), at),
                                               Text(json_object_array_get_idx(pair, 1), at));
            });
        }
    }

    void ReadScripts(json_object* scripts) {
        ForEach(scripts, "scripts", [&](json_object* s, const std::string& where) {
            Script script;
            if (s == nullptr) {
                script.empty = true;
            } else {
                String(s, "name", script.name, where);
                script.codeIndex = Code(Member(s, "code"), where + ".code");
            }
            m_game.scripts.push_back(script);
        });
    }

    // A source: a text, or a list of lines joined with line feeds.
    static std::string Source(json_object* value, const std::string& where) {
        if (!json_object_is_type(value, json_type_array)) return Text(value, where);
        std::string text;
        ForEach(value, where, [&](json_object* line, const std::string& at) {
            text += Text(line, at) + "\n";
        });
        return text;
    }

    // Fonts of placeholder glyphs: boxes of glyph_width x glyph_height (the size when not
    // given), one per character from first to last.
    void ReadFonts(json_object* fonts) {
        ForEach(fonts, "fonts", [&](json_object* o, const std::string& w) {
            Font font;
            if (o == nullptr) {
                font.empty = true;
                m_game.fonts.push_back(font);
                return;
            }
            String(o, "name", font.name, w);
            font.displayName = font.name;
            String(o, "display_name", font.displayName, w);
            Int(o, "size", font.size, w);
            Flag(o, "bold", font.bold, w);
            Flag(o, "italic", font.italic, w);
            Int(o, "first", font.first, w);
            Int(o, "last", font.last, w);
            int32_t width = font.size, height = font.size;
            Int(o, "glyph_width", width, w);
            Int(o, "glyph_height", height, w);
            if (font.first < 0 || font.first > 0xFFFF) Fail(w + ".first", "a character lies between 0 and 65535");
            if (font.last > 0xFFFF) Fail(w + ".last", "a character lies between 0 and 65535");
            if (width < 0 || width > 1024 || height < 0 || height > 1024)
                Fail(w, "a glyph is 0 to 1024 pixels a side");
            const int64_t rows = (std::max<int64_t>(font.last - font.first + 1, 0) + 15) / 16;
            if (rows * height > 0x7FFF) Fail(w, "the glyph sheet is taller than 32767 pixels");
            font.glyphs = Font::BoxGlyphs(font.first, font.last, static_cast<int16_t>(width),
                                          static_cast<int16_t>(height));
            m_game.fonts.push_back(font);
        });
    }

    void ReadShaders(json_object* shaders) {
        static const char* const kSourceKeys[6] = {"glsl_es_vertex", "glsl_es_fragment", "vertex",
                                                   "fragment",       "hlsl_vertex",      "hlsl_fragment"};
        ForEach(shaders, "shaders", [&](json_object* s, const std::string& where) {
            Shader shader;
            if (s == nullptr) {
                shader.empty = true;
            } else {
                String(s, "name", shader.name, where);
                Int(s, "kind", shader.kind, where);
                Int(s, "version", shader.version, where);
                for (int i = 0; i < 6; ++i)
                    if (json_object* v = Member(s, kSourceKeys[i]))
                        shader.sources[i] = Source(v, where + "." + kSourceKeys[i]);
                if (json_object* list = Member(s, "attributes")) {
                    shader.attributes.clear();
                    ForEach(list, where + ".attributes", [&](json_object* a, const std::string& at) {
                        shader.attributes.push_back(Text(a, at));
                    });
                }
            }
            m_game.shaders.push_back(shader);
        });
    }

    static int32_t PathKind(json_object* value, const std::string& where) {
        if (json_object_is_type(value, json_type_string)) {
            std::string name = json_object_get_string(value);
            if (name == "straight") return 0;
            if (name == "smooth") return 1;
            Fail(where, "a path kind is \"straight\", \"smooth\", 0 or 1");
        }
        return static_cast<int32_t>(Integer(value, where));
    }

    // A sprite or background: a name of the list, else a number (which may be written as a
    // text).
    static int64_t ResourceRef(json_object* value, const std::map<std::string, int32_t>& names,
                               const std::string& where) {
        if (json_object_is_type(value, json_type_string)) {
            auto found = names.find(json_object_get_string(value));
            if (found != names.end()) return found->second;
            if (*json_object_get_string(value) == '\0') return -1;
        }
        return Integer(value, where);
    }

    static ArtShape Shape(json_object* value, const std::string& where) {
        const std::string name = Text(value, where);
        if (name == "rectangle") return ArtShape::Rectangle;
        if (name == "ellipse") return ArtShape::Ellipse;
        if (name == "diamond") return ArtShape::Diamond;
        Fail(where, "a shape is \"rectangle\", \"ellipse\" or \"diamond\"");
    }

    void ReadSprites(json_object* sprites) {
        ForEach(sprites, "sprites", [&](json_object* o, const std::string& w) {
            Sprite sprite;
            if (o == nullptr) {
                sprite.empty = true;
                m_game.sprites.push_back(sprite);
                return;
            }
            String(o, "name", sprite.name, w);
            Int(o, "width", sprite.width, w);
            Int(o, "height", sprite.height, w);
            Int(o, "frames", sprite.frames, w);
            if (sprite.frames < 0) Fail(w + ".frames", "a frame count is 0 or more");
            Int(o, "x_origin", sprite.xOrigin, w);
            Int(o, "y_origin", sprite.yOrigin, w);
            if (json_object* box = Member(o, "bbox")) {
                ForEach(box, w + ".bbox", [&](json_object* v, const std::string& at) {
                    sprite.bbox.push_back(static_cast<int32_t>(Integer(v, at)));
                });
                if (sprite.bbox.size() != 4) Fail(w + ".bbox", "a box is [left, top, right, bottom]");
            }
            Int(o, "bbox_mode", sprite.bboxMode, w);
            Flag(o, "transparent", sprite.transparent, w);
            Flag(o, "smooth", sprite.smooth, w);
            Flag(o, "preload", sprite.preload, w);
            Flag(o, "precise", sprite.precise, w);
            Flag(o, "separate_masks", sprite.separateMasks, w);
            if (json_object* shape = Member(o, "shape")) sprite.shape = Shape(shape, w + ".shape");
            if (json_object* colour = Member(o, "colour")) {
                sprite.colours.clear();
                if (json_object_is_type(colour, json_type_array))
                    ForEach(colour, w + ".colour", [&](json_object* c, const std::string& at) {
                        sprite.colours.push_back(static_cast<uint32_t>(Integer(c, at)));
                    });
                else
                    sprite.colours.push_back(static_cast<uint32_t>(Integer(colour, w + ".colour")));
                if (sprite.colours.empty()) sprite.colours.push_back(0xFFFFFFu);
            }
            if (json_object* masks = Member(o, "masks")) {
                ForEach(masks, w + ".masks", [&](json_object* mask, const std::string& at) {
                    std::vector<std::string> rows;
                    ForEach(mask, at, [&](json_object* row, const std::string& r) {
                        rows.push_back(Text(row, r));
                    });
                    sprite.masks.push_back(rows);
                });
            }
            m_game.sprites.push_back(sprite);
        });
    }

    void ReadBackgrounds(json_object* backgrounds) {
        ForEach(backgrounds, "backgrounds", [&](json_object* o, const std::string& w) {
            Background background;
            if (o == nullptr) {
                background.empty = true;
                m_game.backgrounds.push_back(background);
                return;
            }
            String(o, "name", background.name, w);
            Int(o, "width", background.width, w);
            Int(o, "height", background.height, w);
            Flag(o, "transparent", background.transparent, w);
            Flag(o, "smooth", background.smooth, w);
            Flag(o, "preload", background.preload, w);
            Int(o, "colour", background.colour, w);
            if (json_object* shape = Member(o, "shape"))
                background.shape = Shape(shape, w + ".shape");
            m_game.backgrounds.push_back(background);
        });
    }

    void ReadPaths(json_object* paths) {
        ForEach(paths, "paths", [&](json_object* p, const std::string& w) {
            Path path;
            if (p == nullptr) {
                path.empty = true;
                m_game.paths.push_back(path);
                return;
            }
            String(p, "name", path.name, w);
            if (json_object* kind = Member(p, "kind")) path.kind = PathKind(kind, w + ".kind");
            Flag(p, "closed", path.closed, w);
            Int(p, "precision", path.precision, w);
            if (json_object* points = Member(p, "points")) {
                ForEach(points, w + ".points", [&](json_object* pt, const std::string& at) {
                    size_t n = json_object_is_type(pt, json_type_array)
                                   ? json_object_array_length(pt)
                                   : 0;
                    if (n != 2 && n != 3) Fail(at, "a point is [x, y] or [x, y, speed]");
                    auto item = [&](size_t i) {
                        return static_cast<float>(Real(json_object_array_get_idx(pt, i), at));
                    };
                    PathPoint point;
                    point.x = item(0);
                    point.y = item(1);
                    if (n == 3) point.speed = item(2);
                    path.points.push_back(point);
                });
            }
            m_game.paths.push_back(path);
        });
    }

    void ReadTimelines(json_object* timelines) {
        ForEach(timelines, "timelines", [&](json_object* t, const std::string& w) {
            Timeline timeline;
            if (t == nullptr) {
                timeline.empty = true;
                m_game.timelines.push_back(timeline);
                return;
            }
            String(t, "name", timeline.name, w);
            if (json_object* moments = Member(t, "moments")) {
                ForEach(moments, w + ".moments", [&](json_object* m, const std::string& at) {
                    Moment moment;
                    json_object* time = Member(m, "time");
                    if (time == nullptr) Fail(at, "has no time");
                    moment.time = static_cast<int32_t>(Integer(time, at + ".time"));
                    for (const Moment& other : timeline.moments)
                        if (other.time == moment.time)
                            Fail(at, "a second moment at time " + std::to_string(moment.time));
                    moment.codeIndex = Code(Member(m, "code"), at + ".code");
                    timeline.moments.push_back(moment);
                });
            }
            m_game.timelines.push_back(timeline);
        });
    }

    int32_t EventType(json_object* value, const std::string& where) const {
        if (json_object_is_type(value, json_type_string)) {
            std::string name = json_object_get_string(value);
            for (int32_t t = 0; t < 11; ++t)
                if (name == kEventTypeNames[t]) return t;
            Fail(where, "unknown event type \"" + name + "\"");
        }
        int64_t type = Integer(value, where);
        if (type < 0 || type > 11) Fail(where, "event types run from 0 to 11");
        return static_cast<int32_t>(type);
    }

    void ReadPhysics(json_object* p, Physics& physics, const std::string& w) {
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
            ForEach(points, w + ".points", [&](json_object* pt, const std::string& at) {
                if (!json_object_is_type(pt, json_type_array) || json_object_array_length(pt) != 2)
                    Fail(at, "a point is [x, y]");
                physics.points.emplace_back(static_cast<float>(Real(json_object_array_get_idx(pt, 0), at)),
                                            static_cast<float>(Real(json_object_array_get_idx(pt, 1), at)));
            });
        }
    }

    void ReadObjects(json_object* objects) {
        ForEach(objects, "objects", [&](json_object* o, const std::string& w) {
            Object object;
            if (o == nullptr) {
                object.empty = true;
                m_game.objects.push_back(object);
                return;
            }
            String(o, "name", object.name, w);
            if (json_object* sprite = Member(o, "sprite"))
                object.spriteWord =
                    static_cast<uint32_t>(ResourceRef(sprite, m_sprites, w + ".sprite"));
            Flag(o, "visible", object.visible, w);
            Flag(o, "solid", object.solid, w);
            Int(o, "depth", object.depth, w);
            Flag(o, "persistent", object.persistent, w);
            object.parent = Resolve(Member(o, "parent"), m_objects, "object", w + ".parent");
            if (json_object* mask = Member(o, "mask"))
                object.mask = static_cast<int32_t>(ResourceRef(mask, m_sprites, w + ".mask"));
            if (json_object* p = Member(o, "physics")) ReadPhysics(p, object.physics, w + ".physics");
            if (json_object* events = Member(o, "events")) {
                ForEach(events, w + ".events", [&](json_object* e, const std::string& at) {
                    Event event;
                    json_object* type = Member(e, "type");
                    if (type == nullptr) Fail(at, "has no type");
                    event.type = EventType(type, at + ".type");
                    if (json_object* sub = Member(e, "subtype")) {
                        event.subtype = event.type == 4 ? Resolve(sub, m_objects, "object", at + ".subtype")
                                                        : static_cast<int32_t>(Integer(sub, at + ".subtype"));
                    }
                    event.codeIndex = Code(Member(e, "code"), at + ".code");
                    object.events.push_back(event);
                });
            }
            m_game.objects.push_back(object);
        });
    }

    void ReadRoom(json_object* r, Room& room, const std::string& w) {
        String(r, "name", room.name, w);
        String(r, "caption", room.caption, w);
        Int(r, "width", room.width, w);
        Int(r, "height", room.height, w);
        Int(r, "speed", room.speed, w);
        Flag(r, "persistent", room.persistent, w);
        Int(r, "colour", room.colour, w);
        Flag(r, "draw_colour", room.drawColour, w);
        room.creationCode = Code(Member(r, "creation_code"), w + ".creation_code");
        bool views = false, clearWindow = false, keepBuffer = false;
        Flag(r, "views_enabled", views, w);
        Flag(r, "clear_window", clearWindow, w);
        Flag(r, "keep_display_buffer", keepBuffer, w);
        room.flags = (views ? 1u : 0u) | (clearWindow ? 2u : 0u) | (keepBuffer ? 4u : 0u);
        Flag(r, "physics", room.physics, w);
        Float(r, "gravity_x", room.gravityX, w);
        Float(r, "gravity_y", room.gravityY, w);
        Float(r, "pixels_per_metre", room.pixelsPerMetre, w);
        if (json_object* list = Member(r, "backgrounds")) {
            ForEach(list, w + ".backgrounds", [&](json_object* b, const std::string& at) {
                room.backgrounds.push_back(ReadBackground(b, at));
            });
        }
        if (json_object* list = Member(r, "views")) {
            ForEach(list, w + ".views", [&](json_object* v, const std::string& at) {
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
                view.follow = Resolve(Member(v, "follow"), m_objects, "object", at + ".follow");
                room.views.push_back(view);
            });
        }
        if (json_object* list = Member(r, "instances")) {
            ForEach(list, w + ".instances", [&](json_object* n, const std::string& at) {
                RoomInstance inst;
                Int(n, "x", inst.x, at);
                Int(n, "y", inst.y, at);
                inst.object = Resolve(Member(n, "object"), m_objects, "object", at + ".object");
                Int(n, "id", inst.id, at);
                inst.creationCode = Code(Member(n, "creation_code"), at + ".creation_code");
                Float(n, "xscale", inst.xscale, at);
                Float(n, "yscale", inst.yscale, at);
                Int(n, "colour", inst.colour, at);
                Float(n, "angle", inst.angle, at);
                room.instances.push_back(inst);
            });
        }
        if (json_object* list = Member(r, "tiles")) {
            ForEach(list, w + ".tiles", [&](json_object* t, const std::string& at) {
                room.tiles.push_back(ReadTile(t, at));
            });
        }
        if (json_object* list = Member(r, "layers")) {
            room.format = 2;
            ForEach(list, w + ".layers", [&](json_object* l, const std::string& at) {
                room.layers.push_back(ReadLayer(l, at));
            });
        }
        Int(r, "format", room.format, w);
    }

    RoomBackground ReadBackground(json_object* b, const std::string& at) {
        RoomBackground bg;
        Flag(b, "visible", bg.visible, at);
        Flag(b, "foreground", bg.foreground, at);
        if (json_object* index = Member(b, "index"))
            bg.index = static_cast<int32_t>(ResourceRef(index, m_backgrounds, at + ".index"));
        Int(b, "x", bg.x, at);
        Int(b, "y", bg.y, at);
        Flag(b, "htiled", bg.htiled, at);
        Flag(b, "vtiled", bg.vtiled, at);
        Int(b, "hspeed", bg.hspeed, at);
        Int(b, "vspeed", bg.vspeed, at);
        Flag(b, "stretch", bg.stretch, at);
        return bg;
    }

    RoomTile ReadTile(json_object* t, const std::string& at) {
        RoomTile tile;
        Int(t, "x", tile.x, at);
        Int(t, "y", tile.y, at);
        if (json_object* background = Member(t, "background"))
            tile.background =
                static_cast<int32_t>(ResourceRef(background, m_backgrounds, at + ".background"));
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
        RoomLayer layer;
        Int(l, "id", layer.id, at);
        Int(l, "depth", layer.depth, at);
        if (json_object* kind = Member(l, "kind")) {
            static const std::map<std::string, int32_t> kKinds = {
                {"background", 1}, {"instances", 2}, {"tiles", 3}};
            if (json_object_is_type(kind, json_type_string)) {
                auto found = kKinds.find(json_object_get_string(kind));
                if (found == kKinds.end()) Fail(at + ".kind", "unknown layer kind");
                layer.kind = found->second;
            } else {
                Int(l, "kind", layer.kind, at);
            }
        }
        if (json_object* b = Member(l, "background")) layer.background = ReadBackground(b, at + ".background");
        Int(l, "colour", layer.colour, at);
        if (json_object* list = Member(l, "instances")) {
            ForEach(list, at + ".instances", [&](json_object* n, const std::string& where) {
                layer.instances.push_back(static_cast<int32_t>(Integer(n, where)));
            });
        }
        if (json_object* list = Member(l, "tiles")) {
            ForEach(list, at + ".tiles", [&](json_object* t, const std::string& where) {
                layer.tiles.push_back(ReadTile(t, where));
            });
        }
        return layer;
    }

    void ReadRooms(json_object* rooms) {
        ForEach(rooms, "rooms", [&](json_object* r, const std::string& w) {
            Room room;
            if (r == nullptr) room.empty = true;
            else ReadRoom(r, room, w);
            m_game.rooms.push_back(room);
        });
    }

    std::vector<Reference> References(json_object* refs, const std::string& where) {
        std::vector<Reference> out;
        ForEach(refs, where, [&](json_object* r, const std::string& at) {
            if (!json_object_is_type(r, json_type_array) || json_object_array_length(r) != 2)
                Fail(at, "a reference is [entry, byte offset]");
            Reference ref;
            ref.entry = Resolve(json_object_array_get_idx(r, 0), m_entries, "byte-code entry", at);
            ref.offset = static_cast<uint32_t>(Integer(json_object_array_get_idx(r, 1), at));
            if (ref.entry < 0 || ref.entry >= static_cast<int32_t>(m_game.bytecode.entries.size()))
                Fail(at, "no such byte-code entry");
            if (ref.offset % 4 != 0 || ref.offset + 8 > 4 * m_game.bytecode.entries[ref.entry].words.size())
                Fail(at, "the referencing instruction and its operand lie outside the entry");
            out.push_back(ref);
        });
        return out;
    }

    void ReadByteCode(json_object* b) {
        const std::string w = "bytecode";
        ByteCode& bc = m_game.bytecode;
        std::vector<std::pair<int32_t, std::string>> assembly; // {entry, text}
        if (json_object* entries = Member(b, "entries")) {
            ForEach(entries, w + ".entries", [&](json_object* e, const std::string& at) {
                CodeEntry entry;
                String(e, "name", entry.name, at);
                Int(e, "locals", entry.locals, at);
                Int(e, "arguments", entry.arguments, at);
                Int(e, "start", entry.startOffset, at);
                if (json_object* text = Member(e, "asm")) {
                    std::string lines;
                    if (json_object_is_type(text, json_type_array)) {
                        ForEach(text, at + ".asm", [&](json_object* l, const std::string& lat) {
                            lines += Text(l, lat) + "\n";
                        });
                    } else {
                        lines = Text(text, at + ".asm");
                    }
                    assembly.emplace_back(static_cast<int32_t>(bc.entries.size()), lines);
                }
                if (json_object* words = Member(e, "words")) {
                    ForEach(words, at + ".words", [&](json_object* word, const std::string& wat) {
                        entry.words.push_back(static_cast<uint32_t>(Integer(word, wat)));
                    });
                }
                m_entries.emplace(entry.name, static_cast<int32_t>(bc.entries.size()));
                bc.entries.push_back(entry);
            });
        }
        Int(b, "globals", bc.globalCount, w);
        Int(b, "instances", bc.instanceCount, w);
        Int(b, "local_slots", bc.localSlots, w);
        if (json_object* vars = Member(b, "variables")) {
            ForEach(vars, w + ".variables", [&](json_object* v, const std::string& at) {
                Variable var;
                String(v, "name", var.name, at);
                Int(v, "kind", var.kind, at);
                Int(v, "slot", var.slot, at);
                if (json_object* refs = Member(v, "refs")) var.refs = References(refs, at + ".refs");
                bc.variables.push_back(var);
            });
        }
        if (json_object* funcs = Member(b, "functions")) {
            ForEach(funcs, w + ".functions", [&](json_object* f, const std::string& at) {
                Function fn;
                String(f, "name", fn.name, at);
                if (json_object* refs = Member(f, "refs")) fn.refs = References(refs, at + ".refs");
                bc.functions.push_back(fn);
            });
        }
        if (json_object* locals = Member(b, "locals")) {
            ForEach(locals, w + ".locals", [&](json_object* l, const std::string& at) {
                LocalsBlock block;
                String(l, "name", block.name, at);
                if (json_object* names = Member(l, "names")) {
                    uint32_t word = 0;
                    ForEach(names, at + ".names", [&](json_object* n, const std::string& nat) {
                        block.locals.emplace_back(word++, Text(n, nat));
                    });
                }
                bc.locals.push_back(block);
            });
        }
        // Assembly text last: it refers to the variables, functions and locals above.
        for (const auto& [entry, text] : assembly) {
            std::string error;
            if (!Assemble(bc, entry, text, error)) Fail(w + ".entries", error);
        }
    }

    void ReadRawChunks(json_object* raw) {
        ForEach(raw, "raw_chunks", [&](json_object* r, const std::string& at) {
            RawChunk chunk;
            chunk.tag = Tag(Member(r, "tag"), at + ".tag");
            std::string hex;
            String(r, "hex", hex, at);
            if (hex.size() % 2 != 0) Fail(at + ".hex", "expected pairs of hexadecimal digits");
            for (size_t i = 0; i < hex.size(); i += 2)
                chunk.data.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
            m_game.rawChunks.push_back(chunk);
        });
    }

    // Instance and tile ids left out (0) count on from the header's last ids; the header's
    // last ids, when not given, become the highest ids used. The room order, when not
    // given, is every room in index order.
    void FinishIds() {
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
        if (!m_explicitLastInstance) header.lastInstanceId = nextInstance;
        if (!m_explicitLastTile) header.lastTileId = nextTile;

        header.roomOrder.clear();
        if (m_roomOrder != nullptr) {
            ForEach(m_roomOrder, "header.room_order", [&](json_object* r, const std::string& at) {
                header.roomOrder.push_back(Resolve(r, m_rooms, "room", at));
            });
        } else {
            for (size_t i = 0; i < m_game.rooms.size(); ++i)
                if (!m_game.rooms[i].empty) header.roomOrder.push_back(static_cast<int32_t>(i));
        }
    }

    Game& m_game;
    std::map<std::string, int32_t> m_codes;
    std::map<std::string, int32_t> m_objects;
    std::map<std::string, int32_t> m_rooms;
    std::map<std::string, int32_t> m_sprites;
    std::map<std::string, int32_t> m_backgrounds;
    std::map<std::string, int32_t> m_entries;
    json_object* m_roomOrder = nullptr;
    bool m_explicitLastInstance = false;
    bool m_explicitLastTile = false;
};

} // namespace

bool Manifest_Parse(const std::string& text, Game& game, std::string& error) {
    json_tokener* tokener = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()) + 1);
    json_tokener_error status = json_tokener_get_error(tokener);
    if (root == nullptr || status != json_tokener_success) {
        error = std::string("manifest: ") + json_tokener_error_desc(status) + " at byte " +
                std::to_string(json_tokener_get_parse_end(tokener));
        json_tokener_free(tokener);
        if (root != nullptr) json_object_put(root);
        return false;
    }
    json_tokener_free(tokener);
    game = Game{};
    bool ok = true;
    try {
        Reader(game).Read(root);
    } catch (const ManifestError& e) {
        error = e.what();
        ok = false;
    } catch (const std::exception& e) { // number conversions of malformed hex digits
        error = std::string("manifest: ") + e.what();
        ok = false;
    }
    json_object_put(root);
    return ok;
}

bool Manifest_Load(const std::string& path, Game& game, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Manifest_Parse(text.str(), game, error);
}

} // namespace qfpack
