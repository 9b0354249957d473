// The container writer: every chunk is built into its own byte array with a list of
// relocations (texts of the string pool, positions in other chunks); once every chunk
// has its place in the container the relocations become absolute offsets.
#include "Qfpack.h"
#include "Qfpack_Art.h"
#include "Qfpack_Audio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

namespace qfpack {

// Builds the whole container in memory and writes the files that go beside it. Game_Write gives
// each tag its own Chunk; the writers append to it and leave a zero word plus a relocation where
// an absolute offset belongs. The byte code goes first, because the variable and function writers
// thread their reference chains through it, and the string table last, because the other writers
// add texts to the shared pool. Only then are the chunks given their places and the relocations
// resolved. SideFiles_Write puts the other audio groups and the music streams into their own
// files.
std::vector<std::string> Game::DefaultChunkOrder() {
    return {"GEN8", "OPTN", "EXTN", "SOND", "AGRP", "SPRT", "BGND", "PATH",
            "SCPT", "SHDR", "FONT", "TMLN", "OBJT", "ROOM", "DAFL", "TPAG",
            "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO"};
}

namespace {

// Every text of the container, stored once, in first-use order.
class StringPool {
public:
    // Returns the text's id, its place in the string table. Items are only appended, so an id
    // stays good: "a", "b", "a" give 0, 1, 0.
    int Intern(const std::string& text) {
        auto found = m_index.find(text);
        if (found != m_index.end()) return found->second;
        int id = static_cast<int>(m_items.size());
        m_items.push_back(text);
        m_index.emplace(text, id);
        return id;
    }
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
    std::unordered_map<std::string, int> m_index;
};

constexpr int kStringTarget = -1;

// A word to fill in at assembly: the absolute offset of a text (target kStringTarget,
// `value` the string id) or of byte `value` of the chunk numbered `target`.
struct Reloc {
    // Position of the word in the chunk that holds this relocation, not in the target.
    size_t at;
    int target;
    uint32_t value;
};

// Appends little-endian values to one chunk's body. Offsets held here are positions in a body;
// Game_Write adds the start of the target chunk at the end.
class Chunk {
public:
    Chunk(std::string tag, int id, StringPool* pool) : tag(std::move(tag)), id(id), m_pool(pool) {}

    std::string tag;
    // Must equal the chunk's place in Game_Write's list, because relocations look up the start of
    // their target by it. The scratch code chunk, which is in no list, has -2.
    int id;
    std::vector<uint8_t> data;
    std::vector<Reloc> relocs;

    size_t Pos() const { return data.size(); }
    void U8(uint8_t v) { data.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bool(bool v) { U32(v ? 1u : 0u); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        U32(bits);
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void Zero(size_t n) { data.insert(data.end(), n, 0); }
    void Bytes(const std::vector<uint8_t>& bytes) { data.insert(data.end(), bytes.begin(), bytes.end()); }
    // Counts from the start of the body. That is enough for the container too, since Game_Write
    // pads each body and starts each one at a multiple of 4.
    void Align4() {
        while (data.size() % 4 != 0) U8(0);
    }

    // The four bytes must exist already. A relocation at the same place still wins, because
    // relocations are written at assembly.
    void PutU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    uint32_t GetU32(size_t at) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data[at + i]) << (8 * i);
        return v;
    }

    // A text reference; TextOrNone writes 0 (no text) for an empty text.
    void Text(const std::string& text) {
        relocs.push_back({Pos(), kStringTarget, static_cast<uint32_t>(m_pool->Intern(text))});
        U32(0);
    }
    void TextOrNone(const std::string& text) {
        if (text.empty()) U32(0);
        else Text(text);
    }
    // The word at `at` becomes the absolute offset of byte `offset` of chunk `target`.
    void RefAt(size_t at, int target, uint32_t offset) {
        relocs.push_back({at, target, offset});
    }
    void LocalRef(size_t offset) {
        RefAt(Pos(), id, static_cast<uint32_t>(offset));
        U32(0);
    }

    // The string-table index of a text.
    int Intern(const std::string& text) { return m_pool->Intern(text); }

    // An entry list: the count and a table of offsets filled by SetEntry.
    size_t EntryTable(size_t count) {
        // Returns the position of the first slot, past the count. For 3 entries in a fresh chunk
        // the slots are at 4, 8 and 12 and the first entry can begin at 16. A slot that SetEntry
        // never fills stays 0, which is how the writers mark an empty resource while the later
        // ones keep their numbers.
        U32(static_cast<uint32_t>(count));
        size_t table = Pos();
        Zero(4 * count);
        return table;
    }
    // Entry i of the table begins here.
    void SetEntry(size_t table, size_t i) { RefAt(table + 4 * i, id, static_cast<uint32_t>(Pos())); }

    // Writes words at `at` (growing the chunk when needed), dropping relocations there.
    void Overwrite(size_t at, const std::vector<uint32_t>& words) {
        size_t end = at + 4 * words.size();
        if (data.size() < end) data.resize(end, 0);
        // A relocation that touches the new words, even by one byte, has to go, or assembly would
        // write an offset over them.
        relocs.erase(std::remove_if(relocs.begin(), relocs.end(),
                                    [&](const Reloc& r) { return r.at + 4 > at && r.at < end; }),
                     relocs.end());
        for (size_t i = 0; i < words.size(); ++i) PutU32(at + 4 * i, words[i]);
    }

private:
    StringPool* m_pool;
};

// Where the room order lies in the header, by format version.
size_t RoomOrderOffset(int version) {
    if (version <= 7) return 36;
    if (version <= 9) return 100;
    if (version == 10) return 104;
    if (version == 11) return 112;
    if (version == 12) return 120;
    if (version == 13) return 124;
    return 128;
}

void WriteHeader(Chunk& c, const Header& h) {
    int v = h.version;
    c.U8(h.flagByte);
    c.U8(h.version);
    c.U16(0);
    c.TextOrNone(h.fileName);
    c.TextOrNone(h.configName);
    c.S32(h.lastInstanceId);
    c.S32(h.lastTileId);
    c.S32(h.gameId);
    for (uint8_t b : h.identifier) c.U8(b);
    c.TextOrNone(h.name);
    for (uint32_t w : h.gameVersion) c.U32(w);
    // Older versions get the same 12 bytes as zeros, so the fields after them keep their places.
    if (v >= 8) {
        c.S32(h.windowWidth);
        c.S32(h.windowHeight);
        c.U32(h.infoFlags);
    } else {
        c.Zero(12);
    }
    c.Zero(28);
    if (v >= 10) c.TextOrNone(h.displayName);
    else c.U32(0);
    c.U64(0);
    // Below the version that carries a value, its field is 0 but still takes its room.
    c.U64(v >= 12 ? h.optionMask : 0);
    c.U32(v >= 13 ? h.steamAppId : 0);
    c.U32(0);
    // The room list goes in last, by position: its place depends on the version and it replaces
    // whatever the fields above wrote there. Version 10 with rooms 2 and 0 puts the words 2, 2, 0
    // at bytes 104, 108 and 112.
    std::vector<uint32_t> order{static_cast<uint32_t>(h.roomOrder.size())};
    for (int32_t room : h.roomOrder) order.push_back(static_cast<uint32_t>(room));
    c.Overwrite(RoomOrderOffset(v), order);
}

void WriteOptionsFlagWords(Chunk& c, const Options& o) {
    // The top bit tells this layout from the other, whose first word is a flag of 0 or 1.
    c.U32(0x80000000u);
    c.S32(o.layoutNumber);
    c.U32(o.flags);
    c.U32(0);
    c.S32(100);
    c.U32(o.windowColour);
    c.S32(o.colourDepth);
    c.S32(o.resolution);
    c.S32(o.frequency);
    c.S32(0);
    c.S32(0);
    c.Zero(8);
    c.U32(0);
    c.S32(255);
}

// The same flags as single words, mixed with the other fields, so the order of these lines is the
// layout. Bit 19 is not passed on: a zero word stands between bit 18 and bit 20.
void WriteOptionsWords(Chunk& c, const Options& o) {
    auto bit = [&](int n) { c.Bool((o.flags >> n) & 1u); };
    for (int n = 0; n <= 4; ++n) bit(n);
    c.S32(100);
    bit(5);
    bit(6);
    c.U32(o.windowColour);
    bit(7);
    c.S32(o.colourDepth);
    c.S32(o.resolution);
    c.S32(o.frequency);
    bit(8);
    c.S32(0);
    for (int n = 9; n <= 14; ++n) bit(n);
    c.S32(0);
    bit(15);
    bit(16);
    c.Zero(8);
    c.U32(0);
    bit(17);
    c.S32(255);
    bit(18);
    c.U32(0);
    for (int n = 20; n <= 23; ++n) bit(n);
}

void WriteOptions(Chunk& c, const Options& o) {
    if (o.wordLayout) WriteOptionsWords(c, o);
    else WriteOptionsFlagWords(c, o);
    c.U32(static_cast<uint32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants) {
        // Text, not TextOrNone: an empty name or value still points at a text of length 0.
        c.Text(name);
        c.Text(value);
    }
}

void WriteScripts(Chunk& c, const std::vector<Script>& scripts) {
    size_t table = c.EntryTable(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (scripts[i].empty) continue;
        c.SetEntry(table, i);
        c.Text(scripts[i].name);
        c.S32(scripts[i].codeIndex);
    }
}

// One action record: only word 8, the code index, is read by the runner.
void WriteAction(Chunk& c, int32_t codeIndex) {
    // Words 0 to 7; the code index then lands in word 8.
    c.Zero(32);
    c.S32(codeIndex);
}

// The action list of an event record: one action, placed right after the list.
void WriteActionList(Chunk& c, int32_t codeIndex) {
    c.U32(1);
    size_t actionSlot = c.Pos();
    c.U32(0);
    // Taken after the slot is written, so that Pos() is the action itself. A list at byte 100 has
    // its count at 100, the slot at 104, the action at 108 and the code index at 140.
    c.RefAt(actionSlot, c.id, static_cast<uint32_t>(c.Pos()));
    WriteAction(c, codeIndex);
}

void WritePaths(Chunk& c, const std::vector<Path>& paths) {
    size_t table = c.EntryTable(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const Path& p = paths[i];
        if (p.empty) continue;
        c.SetEntry(table, i);
        c.Text(p.name);
        c.S32(p.kind);
        c.Bool(p.closed);
        c.S32(p.precision);
        c.U32(static_cast<uint32_t>(p.points.size()));
        for (const PathPoint& point : p.points) {
            c.F32(point.x);
            c.F32(point.y);
            c.F32(point.speed);
        }
    }
}

// Each entry: the name, the moment count, {time, event record} per moment in ascending
// order of time, then the event records (the action list that an object's event carries
// after its subtype).
void WriteTimelines(Chunk& c, const std::vector<Timeline>& timelines) {
    size_t table = c.EntryTable(timelines.size());
    for (size_t i = 0; i < timelines.size(); ++i) {
        const Timeline& t = timelines[i];
        if (t.empty) continue;
        // A sorted copy, since the game is read-only here; the stable sort leaves moments of equal
        // time in their given order.
        std::vector<Moment> moments = t.moments;
        std::stable_sort(moments.begin(), moments.end(),
                         [](const Moment& a, const Moment& b) { return a.time < b.time; });
        c.SetEntry(table, i);
        c.Text(t.name);
        c.U32(static_cast<uint32_t>(moments.size()));
        std::vector<size_t> recordSlots;
        for (const Moment& m : moments) {
            c.S32(m.time);
            recordSlots.push_back(c.Pos());
            c.U32(0);
        }
        for (size_t k = 0; k < moments.size(); ++k) {
            // A moment without code is counted and keeps its time, with offset 0 for its record.
            if (moments[k].codeIndex < 0) continue;
            c.RefAt(recordSlots[k], c.id, static_cast<uint32_t>(c.Pos()));
            WriteActionList(c, moments[k].codeIndex);
        }
    }
}

void WriteObjectEvents(Chunk& c, const Object& o) {
    // The type table has this fixed size for each object: a type without events still gets an
    // entry with a count of 0. An event whose type is outside 0 to 11 matches no round of the loop
    // and is not written.
    constexpr size_t kEventTypes = 12;
    size_t typeTable = c.EntryTable(kEventTypes);
    for (size_t type = 0; type < kEventTypes; ++type) {
        std::vector<const Event*> events;
        for (const Event& e : o.events)
            if (e.type == static_cast<int32_t>(type)) events.push_back(&e);
        c.SetEntry(typeTable, type);
        size_t eventTable = c.EntryTable(events.size());
        for (size_t k = 0; k < events.size(); ++k) {
            c.SetEntry(eventTable, k);
            c.S32(events[k]->subtype);
            WriteActionList(c, events[k]->codeIndex);
        }
    }
}

void WriteObjects(Chunk& c, const std::vector<Object>& objects, int version) {
    size_t table = c.EntryTable(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object& o = objects[i];
        if (o.empty) continue;
        c.SetEntry(table, i);
        c.Text(o.name);
        c.U32(o.spriteWord);
        c.Bool(o.visible);
        c.Bool(o.solid);
        c.S32(o.depth);
        c.Bool(o.persistent);
        c.S32(o.parent);
        c.S32(o.mask);
        // Below version 6 there are no physics words and the event table follows the mask
        // directly.
        if (version >= 6) {
            const Physics& p = o.physics;
            c.Bool(p.uses);
            c.Bool(p.sensor);
            c.S32(p.shape);
            c.F32(p.density);
            c.F32(p.restitution);
            c.S32(p.group);
            c.F32(p.linearDamping);
            c.F32(p.angularDamping);
            // The count stands before the three words of version 9 and up, the points themselves
            // after them.
            c.U32(static_cast<uint32_t>(p.points.size()));
            if (version >= 9) {
                c.F32(p.friction);
                c.Bool(p.awake);
                c.Bool(p.kinematic);
            }
            for (const auto& [x, y] : p.points) {
                c.F32(x);
                c.F32(y);
            }
        }
        WriteObjectEvents(c, o);
    }
}

// Points the word at `slot`, which must have been written already, to a new entry list placed
// here. writeItem appends one entry and may write further lists of its own, because an entry's
// offset is taken only when the entry begins.
template <typename T, typename F>
void WriteList(Chunk& c, size_t slot, const std::vector<T>& items, F writeItem) {
    c.RefAt(slot, c.id, static_cast<uint32_t>(c.Pos()));
    size_t table = c.EntryTable(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        c.SetEntry(table, i);
        writeItem(items[i]);
    }
}

void WriteRoom(Chunk& c, const Room& r, int version) {
    c.Text(r.name);
    c.TextOrNone(r.caption);
    c.S32(r.width);
    c.S32(r.height);
    c.S32(r.speed);
    c.Bool(r.persistent);
    c.U32(r.colour);
    c.Bool(r.drawColour);
    c.S32(r.creationCode);
    // Flags in the low half, format in the high half: format 2 with flags 1 gives 0x00020001.
    c.U32((r.flags & 0xFFFFu) | static_cast<uint32_t>(r.format) << 16);
    // Four slots in the order backgrounds, views, instances, tiles. They are filled below at +0,
    // +4, +8 and +12, since the lists can start only after the fixed fields.
    size_t lists = c.Pos();
    c.Zero(16);
    c.Bool(r.physics);
    c.S32(0);
    c.S32(0);
    c.S32(640);
    c.S32(480);
    c.F32(r.gravityX);
    c.F32(r.gravityY);
    c.F32(r.pixelsPerMetre);
    const bool layered = r.format >= 2;
    // In a room of a format below 2 no word is written here and this position is the start of the
    // background list, so only the layered branch may use it as a slot.
    size_t layerList = c.Pos();
    if (layered) c.U32(0); // the layer list, 0 when there is none
    auto background = [&](const RoomBackground& b) {
        c.Bool(b.visible);
        c.Bool(b.foreground);
        c.S32(b.index);
        c.S32(b.x);
        c.S32(b.y);
        c.Bool(b.htiled);
        c.Bool(b.vtiled);
        c.S32(b.hspeed);
        c.S32(b.vspeed);
        c.Bool(b.stretch);
    };
    auto tile = [&](const RoomTile& t) {
        // Nine integers, two scales and the colour: 48 bytes, the same for room tiles and tile
        // layers.
        for (int32_t w : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
            c.S32(w);
        c.F32(t.xscale);
        c.F32(t.yscale);
        c.U32(t.colour);
    };
    WriteList(c, lists, r.backgrounds, background);
    WriteList(c, lists + 4, r.views, [&](const RoomView& v) {
        c.Bool(v.enabled);
        for (int32_t w : {v.x, v.y, v.width, v.height, v.portX, v.portY, v.portWidth,
                          v.portHeight, v.hborder, v.vborder, v.hspeed, v.vspeed, v.follow})
            c.S32(w);
    });
    WriteList(c, lists + 8, r.instances, [&](const RoomInstance& n) {
        c.S32(n.x);
        c.S32(n.y);
        c.S32(n.object);
        c.S32(n.id);
        c.S32(n.creationCode);
        c.F32(n.xscale);
        c.F32(n.yscale);
        c.U32(n.colour);
        c.F32(n.angle);
    });
    WriteList(c, lists + 12, r.tiles, tile);
    if (layered && !r.layers.empty()) {
        // Each layer entry; a tile layer's list of tiles follows the entry that names it.
        WriteList(c, layerList, r.layers, [&](const RoomLayer& layer) {
            c.S32(layer.id);
            c.S32(layer.kind);
            c.S32(layer.depth);
            // What follows the three common words depends on the kind: 1 is a background and a
            // colour, 2 the instance ids inline after their count, 3 a slot and its list of tiles.
            // Any other kind ends here.
            if (layer.kind == 1) {
                background(layer.background);
                c.U32(layer.colour);
            } else if (layer.kind == 2) {
                c.U32(static_cast<uint32_t>(layer.instances.size()));
                for (int32_t id : layer.instances) c.S32(id);
            } else if (layer.kind == 3) {
                size_t slot = c.Pos();
                c.U32(0);
                WriteList(c, slot, layer.tiles, tile);
            }
        });
    }
    (void)version;
}

void WriteRooms(Chunk& c, const std::vector<Room>& rooms, int version) {
    size_t table = c.EntryTable(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].empty) continue;
        c.SetEntry(table, i);
        WriteRoom(c, rooms[i], version);
    }
}

// The string operands of an entry's code receive their string-table indices.
void WriteStringOperands(Chunk& c, const ByteCode& bc, size_t i, size_t start) {
    // Scans the operands of all entries for those of entry i. The code words must already be in
    // the chunk, as this writes over them: word 3 of code starting at 200 is byte 212. An operand
    // past the end of its entry is skipped. What is stored is an index, so it needs no relocation.
    for (const StringOperand& s : bc.strings)
        if (s.entry == static_cast<int32_t>(i) && s.word < bc.entries[i].words.size())
            c.PutU32(start + 4 * s.word, static_cast<uint32_t>(c.Intern(s.text)));
}

// CODE: writes the entries and returns where each entry's byte code starts in the chunk.
std::vector<size_t> WriteCode(Chunk& c, const ByteCode& bc, int version) {
    // Positions in the chunk, by entry number. Without entries the chunk stays empty, with not
    // even a count.
    std::vector<size_t> starts(bc.entries.size());
    if (bc.entries.empty()) return starts;
    size_t table = c.EntryTable(bc.entries.size());
    // From version 15 the entry records come first and all the code after them; below it each
    // entry's code follows its own record.
    if (version >= 15) {
        std::vector<size_t> fields(bc.entries.size());
        for (size_t i = 0; i < bc.entries.size(); ++i) {
            const CodeEntry& e = bc.entries[i];
            c.SetEntry(table, i);
            c.Text(e.name);
            c.U32(static_cast<uint32_t>(4 * e.words.size()));
            c.U16(e.locals);
            c.U16(e.arguments);
            fields[i] = c.Pos();
            c.U32(0);
            c.U32(e.startOffset);
        }
        for (size_t i = 0; i < bc.entries.size(); ++i) {
            starts[i] = c.Pos();
            // The distance from this field to the code, known now because both are in this chunk.
            // With a single entry the field is at 20 and the code at 28, so 8 is stored.
            c.PutU32(fields[i], static_cast<uint32_t>(starts[i] - fields[i]));
            for (uint32_t w : bc.entries[i].words) c.U32(w);
            WriteStringOperands(c, bc, i, starts[i]);
        }
    } else {
        for (size_t i = 0; i < bc.entries.size(); ++i) {
            const CodeEntry& e = bc.entries[i];
            c.SetEntry(table, i);
            c.Text(e.name);
            c.U32(static_cast<uint32_t>(4 * e.words.size()));
            starts[i] = c.Pos();
            for (uint32_t w : e.words) c.U32(w);
            WriteStringOperands(c, bc, i, starts[i]);
        }
    }
    return starts;
}

// Links the references of one name: each operand word gets the distance to the next
// reference (the bits above `distanceMask` kept), and the name's entry the first one.
void WriteChain(Chunk& code, const std::vector<size_t>& starts, const std::vector<Reference>& refs,
                uint32_t distanceMask) {
    // Stops one short: the last reference has no next one and its word stays as the code has it,
    // and a name with one reference changes nothing.
    for (size_t k = 0; k + 1 < refs.size(); ++k) {
        size_t here = starts.at(refs[k].entry) + refs[k].offset;
        size_t next = starts.at(refs[k + 1].entry) + refs[k + 1].offset;
        // Taken in 64 bits because the next reference may lie earlier; a negative distance then
        // wraps to its 32-bit pattern.
        uint32_t distance = static_cast<uint32_t>(static_cast<int64_t>(next) - static_cast<int64_t>(here));
        uint32_t word = code.GetU32(here + 4);
        if (distanceMask == 0xFFFFFFFFu) word = distance;
        else word = (word & ~distanceMask) | (distance & distanceMask);
        // The link goes into the word after the one the reference names. References at 100 and 140
        // with mask 0x0FFFFFFF turn an operand 0xA0000000 into 0xA0000028.
        code.PutU32(here + 4, word);
    }
}

void WriteFirstRef(Chunk& c, const Chunk& code, const std::vector<size_t>& starts,
                   const std::vector<Reference>& refs) {
    // Zero when the name is not used, or when the code went to the scratch chunk, which has no
    // place in the container to point at.
    if (refs.empty() || code.id < 0) {
        c.U32(0);
        return;
    }
    c.RefAt(c.Pos(), code.id, static_cast<uint32_t>(starts.at(refs[0].entry) + refs[0].offset));
    c.U32(0);
}

void WriteVariables(Chunk& c, Chunk& code, const std::vector<size_t>& starts, const ByteCode& bc,
                    int version) {
    if (bc.entries.empty() && bc.variables.empty()) return;
    if (version >= 15) {
        c.U32(bc.globalCount);
        c.U32(bc.instanceCount);
        c.U32(bc.localSlots);
    }
    for (const Variable& v : bc.variables) {
        c.Text(v.name);
        if (version >= 15) {
            c.S32(v.kind);
            c.S32(v.slot);
        }
        c.U32(static_cast<uint32_t>(v.refs.size()));
        WriteFirstRef(c, code, starts, v.refs);
        // From version 15 the top four bits of the operand survive, below it the top three.
        WriteChain(code, starts, v.refs, version >= 15 ? 0x0FFFFFFFu : 0x1FFFFFFFu);
    }
}

void WriteFunctions(Chunk& c, Chunk& code, const std::vector<size_t>& starts, const ByteCode& bc,
                    int version) {
    if (bc.entries.empty() && bc.functions.empty()) return;
    // Below version 15 the records stand without a count, and no locals follow them.
    if (version >= 15) c.U32(static_cast<uint32_t>(bc.functions.size()));
    for (const Function& f : bc.functions) {
        c.Text(f.name);
        c.U32(static_cast<uint32_t>(f.refs.size()));
        WriteFirstRef(c, code, starts, f.refs);
        WriteChain(code, starts, f.refs, 0xFFFFFFFFu);
    }
    if (version < 15) return;
    c.U32(static_cast<uint32_t>(bc.locals.size()));
    for (const LocalsBlock& block : bc.locals) {
        c.U32(static_cast<uint32_t>(block.locals.size()));
        c.Text(block.name);
        for (const auto& [word, name] : block.locals) {
            c.U32(word);
            c.Text(name);
        }
    }
}

void WriteShaders(Chunk& c, const std::vector<Shader>& shaders) {
    size_t table = c.EntryTable(shaders.size());
    for (size_t i = 0; i < shaders.size(); ++i) {
        const Shader& s = shaders[i];
        if (s.empty) continue;
        c.SetEntry(table, i);
        c.Text(s.name);
        // The top bit is set in each shader and the kind keeps the other 31: kind 1 gives
        // 0x80000001.
        c.U32(0x80000000u | (static_cast<uint32_t>(s.kind) & 0x7FFFFFFFu));
        for (const std::string& source : s.sources)
            c.TextOrNone(source);
        c.U32(0); // two further source references
        c.U32(0);
        c.U32(static_cast<uint32_t>(s.attributes.size()));
        for (const std::string& attribute : s.attributes)
            c.TextOrNone(attribute);
        c.U32(s.version);
        // These add up: version 1 ends with 32 zero bytes, version 2 and up with 48.
        if (s.version >= 1) c.Zero(32);
        if (s.version >= 2) c.Zero(16);
    }
}

// The images of the game's art in page-entry order: every frame of every sprite, then every
// background, then every font's glyph sheet; `spriteFirst`, `backgroundImage` and
// `fontImage` receive each resource's (first) image.
struct ArtLayout {
    // An image's place here is its page-entry number, which is what the three lists below hold.
    std::vector<std::shared_ptr<const ArtImage>> images;
    std::vector<size_t> spriteFirst, backgroundImage, fontImage;
    TexturePages pages;
};

ArtLayout LayOutArt(const Game& game) {
    ArtLayout art;
    for (const Sprite& s : game.sprites) {
        // Pushed for skipped slots as well, so the list can be indexed by sprite number; for those
        // it is merely the number of the next image. Vector sprites and skeletons carry their art
        // inside their own SPRT entry and take no page entry.
        art.spriteFirst.push_back(art.images.size());
        if (s.empty || s.vector || s.skeleton) continue;
        for (std::shared_ptr<const ArtImage>& image : Art_KeptSpritePageImages(s))
            art.images.push_back(std::move(image));
    }
    for (const Background& b : game.backgrounds) {
        art.backgroundImage.push_back(art.images.size());
        if (!b.empty) art.images.push_back(Art_KeptBackground(b));
    }
    for (const Font& f : game.fonts) {
        art.fontImage.push_back(art.images.size());
        if (f.empty) continue;
        // A valid sprite index takes the sheet from that sprite; anything else, such as -1, goes
        // to Art_FontSheet.
        const bool spriteSheet = f.sheetSprite >= 0 && static_cast<size_t>(f.sheetSprite) < game.sprites.size();
        art.images.push_back(std::make_shared<const ArtImage>(
            spriteSheet ? Art_SpriteFontSheet(game.sprites[static_cast<size_t>(f.sheetSprite)])
                        : Art_FontSheet(f)));
    }
    // Done once the list is complete: places[i] of the result is read as the place of images[i].
    art.pages = Art_PackPages(art.images, std::max(game.texturePageSize, 1));
    return art;
}

// The word here becomes the offset of page entry `image` (0 without a TPAG chunk).
void PageEntryRef(Chunk& c, const Chunk* tpag, const ArtLayout& art, size_t image) {
    // Worked out from the layout WriteTexturePages uses, because TPAG may not be written yet:
    // count, one offset per image, then 22 bytes per entry. With 3 images, entry 2 is at 4 + 12 +
    // 44 = 60. A change to that entry's size must be made here too.
    if (tpag != nullptr)
        c.RefAt(c.Pos(), tpag->id, static_cast<uint32_t>(4 + 4 * art.images.size() + 22 * image));
    c.U32(0);
}

// The runner's scramble of skeleton texts: byte i raised by a running key that starts at the
// shared seed and becomes key × (key + 1) after each byte.
void SkeletonText_Scramble(std::vector<uint8_t>& text) {
    uint8_t key = 0x9D;
    for (uint8_t& b : text) {
        b = static_cast<uint8_t>(b + key);
        // The key wraps at 8 bits and depends on the position alone: after 157 comes 157 × 158 =
        // 24806, which leaves 230. It starts afresh in each call, so the two texts need separate
        // calls.
        key = static_cast<uint8_t>(key * (key + 1));
    }
}

// Normal-form entries: fields, one page-entry reference per frame, then the masks.
void WriteSprites(Chunk& c, const std::vector<Sprite>& sprites, const ArtLayout& art,
                  const Chunk* tpag) {
    size_t table = c.EntryTable(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        if (s.empty) continue;
        c.SetEntry(table, i);
        const std::shared_ptr<const SpriteMaskArt> maskArt = Art_KeptSpriteMasks(s);
        const std::vector<int32_t>& box = maskArt->bbox;
        c.Text(s.name);
        c.S32(s.width);
        c.S32(s.height);
        // bbox holds left, top, right, bottom, so {1, 2, 30, 40} is written as 1, 30, 40, 2.
        c.S32(box[0]); // left, right, bottom, top
        c.S32(box[2]);
        c.S32(box[3]);
        c.S32(box[1]);
        c.Bool(s.transparent);
        c.Bool(s.smooth);
        c.Bool(s.preload);
        c.S32(s.bboxMode);
        c.Bool(s.precise);
        c.S32(s.xOrigin);
        c.S32(s.yOrigin);
        // An extended entry has -1 where a normal one has its frame count, then carries its art
        // inline and skips the page entries and masks.
        if (s.vector) {
            // Extended form: count -1, version, kind 1, a skipped word, the vector data.
            c.S32(-1);
            c.S32(1);
            c.S32(1);
            c.U32(0);
            c.Bytes(VectorArt_Write(s.vectorArt));
            c.Align4();
            continue;
        }
        if (s.skeleton) {
            // Extended form of kind 2: five lengths and sizes, then the scrambled JSON text
            // with its zero, the scrambled atlas text and the page image.
            std::vector<uint8_t> json(s.skeletonJson.begin(), s.skeletonJson.end());
            // Added before the scramble, so the zero is scrambled as well and counted in the size.
            // The atlas gets none.
            json.push_back(0);
            std::vector<uint8_t> atlas(s.skeletonAtlas.begin(), s.skeletonAtlas.end());
            SkeletonText_Scramble(json);
            SkeletonText_Scramble(atlas);
            c.S32(-1);
            c.S32(1);
            c.S32(2);
            c.U32(0);
            c.U32(static_cast<uint32_t>(json.size()));
            c.U32(static_cast<uint32_t>(atlas.size()));
            c.U32(static_cast<uint32_t>(s.skeletonPage.size()));
            c.S32(s.skeletonPageWidth);
            c.S32(s.skeletonPageHeight);
            c.Bytes(json);
            c.Bytes(atlas);
            c.Bytes(s.skeletonPage);
            c.Align4();
            continue;
        }
        c.S32(s.frames);
        for (int32_t f = 0; f < s.frames; ++f)
            PageEntryRef(c, tpag, art, art.spriteFirst[i] + static_cast<size_t>(f));
        // The masks have no sizes of their own; the padding comes once, after the last.
        c.U32(static_cast<uint32_t>(maskArt->masks.size()));
        for (const std::vector<uint8_t>& mask : maskArt->masks) c.Bytes(mask);
        c.Align4();
    }
}

void WriteBackgrounds(Chunk& c, const std::vector<Background>& backgrounds,
                      const ArtLayout& art, const Chunk* tpag) {
    size_t table = c.EntryTable(backgrounds.size());
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const Background& b = backgrounds[i];
        if (b.empty) continue;
        c.SetEntry(table, i);
        c.Text(b.name);
        c.Bool(b.transparent);
        c.Bool(b.smooth);
        c.Bool(b.preload);
        PageEntryRef(c, tpag, art, art.backgroundImage[i]);
    }
}

// One 22-byte entry per image: the untrimmed image at its place on its page.
void WriteTexturePages(Chunk& c, const ArtLayout& art) {
    size_t table = c.EntryTable(art.images.size());
    for (size_t i = 0; i < art.images.size(); ++i) {
        const PagePlace& p = art.pages.places[i];
        const ArtImage& image = *art.images[i];
        // A negative bounding size stands for the size on the page.
        const int32_t boundingWidth = image.boundingWidth >= 0 ? image.boundingWidth : p.width;
        const int32_t boundingHeight = image.boundingHeight >= 0 ? image.boundingHeight : p.height;
        c.SetEntry(table, i);
        // Eleven 16-bit values make the 22 bytes that PageEntryRef counts on.
        for (int32_t v : {p.x, p.y, p.width, p.height, image.targetX, image.targetY, p.width,
                          p.height, boundingWidth, boundingHeight, p.page})
            c.U16(static_cast<uint16_t>(v));
    }
}

// One entry {flags 0, offset of the page's PNG} per page, then the PNG files.
void WriteTextures(Chunk& c, const ArtLayout& art) {
    size_t table = c.EntryTable(art.pages.pngs.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < art.pages.pngs.size(); ++i) {
        c.SetEntry(table, i);
        c.U32(0);
        slots.push_back(c.Pos());
        c.U32(0);
    }
    for (size_t i = 0; i < art.pages.pngs.size(); ++i) {
        // Padding first, then the reference, so the offset points at the file and not at the
        // padding.
        c.Align4();
        c.RefAt(slots[i], c.id, static_cast<uint32_t>(c.Pos()));
        c.Bytes(art.pages.pngs[i]);
    }
}

// FONT: the entry list, each entry with its glyph records after its offset table, then the
// 256-entry code page (0-127 themselves, the rest '?').
void WriteFonts(Chunk& c, const std::vector<Font>& fonts, const ArtLayout& art,
                const Chunk* tpag) {
    size_t table = c.EntryTable(fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        const Font& f = fonts[i];
        if (f.empty) continue;
        c.SetEntry(table, i);
        c.Text(f.name);
        c.Text(f.displayName);
        c.S32(f.size);
        c.Bool(f.bold);
        c.Bool(f.italic);
        c.U32(static_cast<uint32_t>(f.first) & 0xFFFFu);
        c.S32(f.last);
        PageEntryRef(c, tpag, art, art.fontImage[i]);
        c.F32(1.0f);
        c.F32(1.0f);
        // Sorted by character on a copy; glyphs of equal character stay in their given order.
        std::vector<FontGlyph> glyphs = f.glyphs;
        std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) {
            return a.character < b.character;
        });
        c.U32(static_cast<uint32_t>(glyphs.size()));
        const size_t offsets = c.Pos();
        c.Zero(4 * glyphs.size());
        for (size_t g = 0; g < glyphs.size(); ++g) {
            c.RefAt(offsets + 4 * g, c.id, static_cast<uint32_t>(c.Pos()));
            const FontGlyph& glyph = glyphs[g];
            c.U16(glyph.character);
            for (int16_t v : {glyph.x, glyph.y, glyph.width, glyph.height, glyph.shift,
                              glyph.offset, int16_t(0)})
                c.U16(static_cast<uint16_t>(v));
        }
    }
    for (int b = 0; b < 256; ++b) c.U16(static_cast<uint16_t>(b < 128 ? b : 63));
}

// The audio group a sound's data belongs to: its group, or 0 in a game without groups
// (the runner puts every sound in group 0 then).
int32_t DataGroup(const Game& game, const Sound& s) {
    return game.audioGroups.empty() ? 0 : s.group;
}

// The slots of the sounds whose data is in group `group`'s AUDO table, in table order.
std::vector<size_t> GroupSounds(const Game& game, int32_t group) {
    // WriteSounds numbers the sounds by the same walk, ascending and without the empty slots. Both
    // must agree, or a sound would name another one's data.
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.sounds.size(); ++i)
        if (!game.sounds[i].empty && DataGroup(game, game.sounds[i]) == group) slots.push_back(i);
    return slots;
}

// SOND: 36-byte entries; the audio index is the sound's place in its group's AUDO table.
void WriteSounds(Chunk& c, const Game& game) {
    // A group not met yet starts at 0. Sounds of groups 0, 1, 0 get the indices 0, 0, 1.
    std::map<int32_t, int32_t> nextIndex; // by group
    size_t table = c.EntryTable(game.sounds.size());
    for (size_t i = 0; i < game.sounds.size(); ++i) {
        const Sound& s = game.sounds[i];
        if (s.empty) continue;
        c.SetEntry(table, i);
        c.Text(s.name);
        c.S32(s.kind);
        c.TextOrNone(s.extension);
        c.TextOrNone(s.file.empty() ? s.name + s.extension : s.file);
        c.S32(s.effects);
        c.F32(s.volume);
        c.F32(s.pan);
        c.S32(s.preload ? 1 : s.group);
        c.S32(nextIndex[DataGroup(game, s)]++);
    }
}

// EXTN: the package table; a package {name, text, text, file table}; a file {name, final,
// init, kind, function table}; a function {name, id, kind, return type, external name,
// argument count, argument types}. An empty package or file writes a zero offset.
void WriteExtensions(Chunk& c, const std::vector<ExtensionPackage>& packages) {
    size_t table = c.EntryTable(packages.size());
    for (size_t p = 0; p < packages.size(); ++p) {
        const ExtensionPackage& package = packages[p];
        if (package.empty) continue;
        c.SetEntry(table, p);
        c.TextOrNone(package.name);
        c.TextOrNone(package.extraA);
        c.TextOrNone(package.extraB);
        // A position, not a pointer, so it stays good while the chunk grows under the nested
        // tables.
        size_t files = c.EntryTable(package.files.size());
        for (size_t f = 0; f < package.files.size(); ++f) {
            const ExtensionFile& file = package.files[f];
            if (file.empty) continue;
            c.SetEntry(files, f);
            c.TextOrNone(file.fileName);
            c.TextOrNone(file.final);
            c.TextOrNone(file.init);
            c.S32(file.kind);
            size_t functions = c.EntryTable(file.functions.size());
            for (size_t n = 0; n < file.functions.size(); ++n) {
                const ExtensionFunction& function = file.functions[n];
                c.SetEntry(functions, n);
                c.TextOrNone(function.name);
                c.S32(function.id);
                c.U32(function.kind);
                c.S32(function.returnType);
                c.TextOrNone(function.externalName);
                c.U32(static_cast<uint32_t>(function.argTypes.size()));
                for (int32_t type : function.argTypes) c.S32(type);
            }
        }
    }
}

// AGRP: one entry per group, the offset of its name.
void WriteAudioGroups(Chunk& c, const std::vector<std::string>& groups) {
    size_t table = c.EntryTable(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        c.SetEntry(table, i);
        c.Text(groups[i]);
    }
}

// An AUDO body: the entry table, then each entry {u32 length, bytes} at a multiple of 4.
void WriteAudioData(Chunk& c, const Game& game, int32_t group) {
    const std::vector<size_t> slots = GroupSounds(game, group);
    size_t table = c.EntryTable(slots.size());
    for (size_t k = 0; k < slots.size(); ++k) {
        // Takes the sound's slot in the game, while k is its place in this table; the two differ
        // as soon as an earlier slot is empty or in another group.
        const std::vector<uint8_t> data = Audio_SoundData(game.sounds[slots[k]], slots[k]);
        // Before SetEntry, so that the offset leads to the length word. The length leaves the
        // padding out.
        c.Align4();
        c.SetEntry(table, k);
        c.U32(static_cast<uint32_t>(data.size()));
        c.Bytes(data);
    }
}

// Must run when no more texts will be added. positions[i] is the length word of text i; its first
// letter is 4 bytes on. With two texts the table ends at 12: "ab" has its length at 12, its
// letters at 16 and 17 and its zero at 18, and the next text begins at 19, unaligned.
void WriteStrings(Chunk& c, const StringPool& pool, std::vector<size_t>& positions) {
    const auto& items = pool.Items();
    size_t table = c.EntryTable(items.size());
    positions.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        c.SetEntry(table, i);
        positions[i] = c.Pos();
        c.U32(static_cast<uint32_t>(items[i].size()));
        for (char ch : items[i]) c.U8(static_cast<uint8_t>(ch));
        c.U8(0);
    }
}

// Any of these in the chunk order stands for the header; Game_Write writes it under the tag in
// game.header.
bool IsHeaderTag(const std::string& tag) { return tag == "GEN8" || tag == "GEN7" || tag == "GENL"; }

} // namespace

// Works in phases: the chunk list, byte code, art layout, the other chunks, strings, places,
// relocations, then the bytes. Chunks may refer to each other in any order of tags, because no
// absolute offset is written before the places are known.
std::vector<uint8_t> Game_Write(const Game& game) {
    StringPool pool;
    std::vector<std::unique_ptr<Chunk>> chunks;
    // The tags asked for, then raw chunks not among them, then STRG, which must exist because
    // `strings` is used below without a check.
    std::vector<std::string> order = game.chunkOrder;
    for (const RawChunk& raw : game.rawChunks)
        if (std::find(order.begin(), order.end(), raw.tag) == order.end()) order.push_back(raw.tag);
    if (std::find(order.begin(), order.end(), "STRG") == order.end()) order.push_back("STRG");

    auto find = [&](const std::string& tag) -> Chunk* {
        for (auto& c : chunks)
            if (c->tag == tag) return c.get();
        return nullptr;
    };
    for (const std::string& tag : order) {
        std::string written = IsHeaderTag(tag) ? game.header.tag : tag;
        chunks.push_back(std::make_unique<Chunk>(written, static_cast<int>(chunks.size()), &pool));
    }

    const int version = game.header.version;
    // Without a CODE chunk the byte code is still written, into a chunk that never reaches the
    // container: the chains need words to work on, and the strings still join the pool.
    Chunk scratchCode("CODE", -2, &pool);
    Chunk* code = find("CODE");
    if (code == nullptr) code = &scratchCode;
    // Ahead of the loop, since VARI or FUNC may stand before CODE in the order and both need the
    // entry starts.
    std::vector<size_t> codeStarts = WriteCode(*code, game.bytecode, version);

    const ArtLayout art = LayOutArt(game);
    const Chunk* tpag = find("TPAG");
    Chunk* strings = nullptr;
    for (auto& holder : chunks) {
        Chunk& c = *holder;
        // The tag asked for, since the header's chunk may carry another one.
        const std::string& tag = order[c.id];
        bool raw = false;
        for (const RawChunk& r : game.rawChunks) {
            // STRG is never taken raw: the relocations of the other chunks point into the table
            // built here. Raw chunks of one tag are joined in their given order.
            if (r.tag != tag || tag == "STRG") continue;
            c.Bytes(r.data);
            raw = true;
        }
        if (raw) continue;
        // CODE is already filled and DAFL stays an empty body; a tag that no writer knows gets a
        // count of 0.
        if (IsHeaderTag(tag)) WriteHeader(c, game.header);
        else if (tag == "OPTN") WriteOptions(c, game.options);
        else if (tag == "SPRT") WriteSprites(c, game.sprites, art, tpag);
        else if (tag == "BGND") WriteBackgrounds(c, game.backgrounds, art, tpag);
        else if (tag == "TPAG") WriteTexturePages(c, art);
        else if (tag == "TXTR") WriteTextures(c, art);
        else if (tag == "PATH") WritePaths(c, game.paths);
        else if (tag == "SCPT") WriteScripts(c, game.scripts);
        else if (tag == "TMLN") WriteTimelines(c, game.timelines);
        else if (tag == "OBJT") WriteObjects(c, game.objects, version);
        else if (tag == "ROOM") WriteRooms(c, game.rooms, version);
        else if (tag == "VARI") WriteVariables(c, *code, codeStarts, game.bytecode, version);
        else if (tag == "FUNC") WriteFunctions(c, *code, codeStarts, game.bytecode, version);
        else if (tag == "SHDR") WriteShaders(c, game.shaders);
        else if (tag == "FONT") WriteFonts(c, game.fonts, art, tpag);
        else if (tag == "SOND") WriteSounds(c, game);
        else if (tag == "AGRP") WriteAudioGroups(c, game.audioGroups);
        else if (tag == "EXTN") WriteExtensions(c, game.extensions);
        else if (tag == "AUDO") WriteAudioData(c, game, 0);
        else if (tag == "STRG") strings = &c;
        else if (tag != "CODE" && tag != "DAFL") c.U32(0); // an empty entry list
    }
    std::vector<size_t> stringPositions;
    // The pool is complete only now; a text added later would have an id without a position.
    WriteStrings(*strings, pool, stringPositions);

    std::vector<size_t> dataStart(chunks.size());
    // Eight bytes for FORM and its size; each chunk then has eight of its own before its body, so
    // the first body is at 16. If that holds 128 bytes, the next body is at 152.
    size_t position = 8;
    for (auto& c : chunks) {
        // Before the size is taken, so that the padding belongs to the chunk's stated size.
        c->Align4();
        dataStart[c->id] = position + 8;
        position += 8 + c->data.size();
    }
    for (auto& c : chunks) {
        for (const Reloc& r : c->relocs) {
            // A text reference leads past the length word to the first letter: STRG data at 1000
            // and the text's position 12 give 1016.
            size_t target = r.target == kStringTarget
                                ? dataStart[strings->id] + stringPositions[r.value] + 4
                                : dataStart[r.target] + r.value;
            c->PutU32(r.at, static_cast<uint32_t>(target));
        }
    }

    std::vector<uint8_t> out;
    out.reserve(position);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const std::string& letters) {
        // Four letters exactly: a shorter tag is filled with spaces, a longer one cut.
        for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(i < letters.size() ? letters[i] : ' '));
    };
    tag("FORM");
    // Leaves out FORM and this size word.
    u32(static_cast<uint32_t>(position - 8));
    for (auto& c : chunks) {
        tag(c->tag);
        u32(static_cast<uint32_t>(c->data.size()));
        out.insert(out.end(), c->data.begin(), c->data.end());
    }
    return out;
}

// A container with a single AUDO chunk. Its relocations are the entry offsets, all within the
// body, so adding one fixed start resolves them.
std::vector<uint8_t> AudioGroup_Write(const Game& game, int32_t group) {
    StringPool pool; // an AUDO body has no texts
    Chunk body("AUDO", 0, &pool);
    WriteAudioData(body, game, group);
    body.Align4();
    // The body starts at byte 16 of the file: offsets within it are counted from there.
    for (const Reloc& r : body.relocs) body.PutU32(r.at, static_cast<uint32_t>(16 + r.value));
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'F', 'O', 'R', 'M'});
    u32(static_cast<uint32_t>(8 + body.data.size()));
    out.insert(out.end(), {'A', 'U', 'D', 'O'});
    u32(static_cast<uint32_t>(body.data.size()));
    out.insert(out.end(), body.data.begin(), body.data.end());
    return out;
}

// Group 0 is left out because its sounds go to the container's own AUDO chunk. The result is
// ascending and without repeats, and empty for a game without groups.
std::vector<int32_t> Game_AudioGroupsUsed(const Game& game) {
    std::vector<int32_t> groups;
    for (const Sound& s : game.sounds) {
        const int32_t g = DataGroup(game, s);
        if (!s.empty && g != 0 && std::find(groups.begin(), groups.end(), g) == groups.end())
            groups.push_back(g);
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

namespace {

// Writes a file unless it already holds exactly these bytes (its time stays as it was).
bool WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream old(path, std::ios::binary);
    if (old) {
        // The extra parentheses around the first argument keep this from being read as a function
        // declaration.
        std::vector<uint8_t> held((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (held == bytes) return true;
    }
    return File_WriteAll(path, bytes, error);
}

} // namespace

bool SideFiles_Write(const Game& game, const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that exists already is no
    // error. An empty `dir` is the current folder.
    fs::create_directories(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    if (ec) {
        error = "cannot make the folder " + dir + ": " + ec.message();
        return false;
    }
    for (int32_t group : Game_AudioGroupsUsed(game)) {
        const fs::path path = fs::path(dir) / ("audiogroup" + std::to_string(group) + ".dat");
        // Stops at the first failure; files written before it stay.
        if (!WriteIfChanged(path.string(), AudioGroup_Write(game, group), error)) return false;
    }
    if (game.music.empty()) return true;
    const fs::path music = fs::path(dir) / "music";
    fs::create_directories(music, ec);
    if (ec) {
        error = "cannot make the folder " + music.string() + ": " + ec.message();
        return false;
    }
    for (size_t i = 0; i < game.music.size(); ++i) {
        const std::string& name = game.music[i];
        // The name becomes part of a path, so a separator or a leading dot, as in "..", is
        // refused. Streams before this one are already written by then.
        if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) {
            error = "'" + name + "' is not a music file name";
            return false;
        }
        // The tone goes by the place in the list, not by the name.
        const std::vector<uint8_t> ogg = Audio_ToneOgg(Audio_MusicTone(i), kMusicSeconds);
        if (ogg.empty()) {
            error = "cannot encode the music stream " + name;
            return false;
        }
        if (!WriteIfChanged((music / (name + ".oggx")).string(), ogg, error)) return false;
    }
    return true;
}

bool File_WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // Replaces what the file held; an empty `bytes` leaves an empty file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace qfpack
