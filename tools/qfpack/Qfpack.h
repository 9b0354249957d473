// qfpack: writes a game-data container from a description of the game.
//
// A `Game` holds everything the container carries, with every cross reference already
// resolved to an index (objects, rooms and code entries by number). `Manifest_Parse`
// builds one from the JSON manifest (names resolved there); `Game_Write` lays out the
// container byte for byte: "FORM", the container length, then the chunks in
// `Game::chunkOrder`, every text stored once in the string pool at the end of STRG.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qfpack {

// GEN8 (or GEN7 / GENL). Fields that the format version does not have are not written;
// the room order goes where the version keeps it (up to 7 at +36, over the game name).
struct Header {
    std::string tag = "GEN8";
    uint8_t flagByte = 1;           // bit 0: not a debug build
    uint8_t version = 15;           // the format version (selects the chunk layouts)
    std::string fileName;           // +4
    std::string configName = "Default"; // +8
    int32_t lastInstanceId = 100000;    // +12
    int32_t lastTileId = 10000000;      // +16
    int32_t gameId = 0;                 // +20
    std::array<uint8_t, 16> identifier{}; // +24
    std::string name;                   // +40
    std::array<uint32_t, 4> gameVersion{1, 0, 0, 0}; // +44
    int32_t windowWidth = 640;          // +60, version 8 and later
    int32_t windowHeight = 480;         // +64
    uint32_t infoFlags = 0;             // +68
    std::string displayName;            // +100, version 10 and later ("" writes no text)
    uint64_t optionMask = ~0ull;        // +112, version 12 and later
    uint32_t steamAppId = 0;            // +120, version 13 and later
    std::vector<int32_t> roomOrder;     // room indices; placed by the version
    bool operator==(const Header&) const = default;
};

// OPTN: the flag-word layout (marker 0x80000000) or, with `wordLayout`, the 35-word one.
struct Options {
    bool wordLayout = false;
    int32_t layoutNumber = 2;           // flag-word layout only; 2 is the one readers accept
    uint32_t flags = 0x00057E10;        // bits 4, 9, 10-14, 16 and 18: the defaults
    uint32_t windowColour = 0xFFFFFF;   // 0x00BBGGRR
    int32_t colourDepth = 0;
    int32_t resolution = 0;
    int32_t frequency = 0;
    std::vector<std::pair<std::string, std::string>> constants; // {name, value text}
    bool operator==(const Options&) const = default;
};

// PATH entry: control points joined straight (kind 0) or smoothly (kind 1).
struct PathPoint {
    float x = 0, y = 0;
    float speed = 100; // percent of the follower's speed
    bool operator==(const PathPoint&) const = default;
};
struct Path {
    bool empty = false; // an empty slot (offset 0)
    std::string name;
    int32_t kind = 0;   // 0 straight, 1 smooth
    bool closed = false;
    int32_t precision = 4; // 0 to 8
    std::vector<PathPoint> points;
    bool operator==(const Path&) const = default;
};

// TMLN entry: moments, written in ascending order of time; each runs the code entry
// `codeIndex` through an event record, or nothing (no record) when it is -1.
struct Moment {
    int32_t time = 0;
    int32_t codeIndex = -1;
    bool operator==(const Moment&) const = default;
};
struct Timeline {
    bool empty = false;
    std::string name;
    std::vector<Moment> moments;
    bool operator==(const Timeline&) const = default;
};

// SCPT entry: a name and the code index it runs.
struct Script {
    bool empty = false; // an empty slot (offset 0)
    std::string name;
    int32_t codeIndex = -1;
    bool operator==(const Script&) const = default;
};

// One event of an object: type 0-11, subtype, and the code index of its action.
struct Event {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;
    bool operator==(const Event&) const = default;
};

struct Physics {
    bool uses = false;
    bool sensor = false;
    int32_t shape = 1; // 0 circle, 1 box, 2 polygon
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f; // version 9 and later
    bool awake = true;
    bool kinematic = false;
    std::vector<std::pair<float, float>> points;
    bool operator==(const Physics&) const = default;
};

// OBJT entry.
struct Object {
    bool empty = false;
    std::string name;
    uint32_t spriteWord = 0xFFFFFFFFu; // written as given (-1: no sprite)
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    Physics physics; // version 6 and later
    std::vector<Event> events;
    bool operator==(const Object&) const = default;
};

struct RoomBackground {
    bool visible = false, foreground = false;
    int32_t index = -1, x = 0, y = 0;
    bool htiled = false, vtiled = false;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
    bool operator==(const RoomBackground&) const = default;
};

struct RoomView {
    bool enabled = false;
    int32_t x = 0, y = 0, width = 640, height = 480;
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1, follow = -1;
    bool operator==(const RoomView&) const = default;
};

struct RoomInstance {
    int32_t x = 0, y = 0, object = -1, id = 0, creationCode = -1;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFFu;
    float angle = 0;
    bool operator==(const RoomInstance&) const = default;
};

struct RoomTile {
    int32_t x = 0, y = 0, background = -1, left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0, id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFFu;
    bool operator==(const RoomTile&) const = default;
};

// A layer of a room of room format 2 and later. `depth` is written as given (the runner
// makes (depth + 1) * 100 of it); the kind picks what follows the header.
struct RoomLayer {
    int32_t id = 0;
    int32_t kind = 2; // 1 background, 2 instances, 3 tiles
    int32_t depth = 0;
    RoomBackground background;      // kind 1
    uint32_t colour = 0xFFFFFFFFu;  // kind 1: blend in the low 24 bits, alpha in the top byte
    std::vector<int32_t> instances; // kind 2: instance ids
    std::vector<RoomTile> tiles;    // kind 3
    bool operator==(const RoomLayer&) const = default;
};

// ROOM entry: 88 bytes, 92 from room format 2 (the layer list).
struct Room {
    bool empty = false;
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0;
    bool drawColour = true;
    int32_t creationCode = -1;
    uint32_t flags = 0; // bit 0 views enabled, bit 1 clear window, bit 2 keep display buffer
    bool physics = false;
    float gravityX = 0, gravityY = 10, pixelsPerMetre = 0.1f; // the world's scale: metres per pixel
    std::vector<RoomBackground> backgrounds;
    std::vector<RoomView> views;
    std::vector<RoomInstance> instances;
    std::vector<RoomTile> tiles;
    int32_t format = 0; // the room format (flag bits 16-31); 2 and later carry layers
    std::vector<RoomLayer> layers;
    bool operator==(const Room&) const = default;
};

// Byte code for games that carry it (tests of the byte-code readers); a game with native
// code leaves all of this empty and gets empty CODE, VARI and FUNC chunks.
struct CodeEntry {
    std::string name;
    std::vector<uint32_t> words; // the instruction stream
    uint16_t locals = 0;
    uint16_t arguments = 0;
    uint32_t startOffset = 0;    // version 15: where the interpreter starts
    bool operator==(const CodeEntry&) const = default;
};

// A string operand: word `word` of entry `entry`'s code receives the string-table index of
// `text`.
struct StringOperand {
    int32_t entry = 0;
    uint32_t word = 0;
    std::string text;
    bool operator==(const StringOperand&) const = default;
};

// A reference of a name inside the byte code: the instruction at byte `offset` of the
// code of entry `entry`; its operand word (offset + 4) carries the reference chain.
struct Reference {
    int32_t entry = 0;
    uint32_t offset = 0;
    bool operator==(const Reference&) const = default;
};

struct Variable {
    std::string name;
    int32_t kind = -1; // version 15: -5 global, -1 instance
    int32_t slot = 0;  // version 15: -6 a built-in variable
    std::vector<Reference> refs;
    bool operator==(const Variable&) const = default;
};

struct Function {
    std::string name;
    std::vector<Reference> refs;
    bool operator==(const Function&) const = default;
};

struct LocalsBlock {
    std::string name;
    std::vector<std::pair<uint32_t, std::string>> locals; // {word, name}
    bool operator==(const LocalsBlock&) const = default;
};

struct ByteCode {
    std::vector<CodeEntry> entries;
    uint32_t globalCount = 0, instanceCount = 0, localSlots = 0; // VARI header (version 15)
    std::vector<Variable> variables;
    std::vector<Function> functions;
    std::vector<LocalsBlock> locals; // FUNC locals section (version 15)
    std::vector<StringOperand> strings;
    bool operator==(const ByteCode&) const = default;
};

// SHDR entry, written extended (bit 31 of the kind word) with a version word; from
// version 1 the four {offset, size} blocks and from version 2 the two further blocks follow,
// all 0. Sources are GLSL texts; an empty one is written as no text (0).
struct Shader {
    bool empty = false;
    std::string name;
    int32_t kind = 1;
    uint32_t version = 2;
    // GLSL ES vertex, fragment; GLSL vertex, fragment; HLSL 9 vertex, fragment.
    std::array<std::string, 6> sources;
    std::vector<std::string> attributes{"in_Position", "in_Colour", "in_TextureCoord"};
    bool operator==(const Shader&) const = default;
};

// Placeholder art: every sprite frame and background is a flat shape of one colour that
// fills its image, transparent around it; the builder packs the images into texture pages
// (TPAG entries, PNG pages in TXTR).
enum class ArtShape { Rectangle, Ellipse, Diamond, Triangle };

// Vector art of a vector sprite, in pixels (the builder stores twips, 20 to a pixel).
// Colours are words 0xAABBGGRR: the game's colour with the alpha in the top byte.
struct VectorFillStyle {
    int32_t type = 1; // 1 solid, 2 gradient
    uint32_t colour = 0xFFFFFFFFu;
    int32_t kind = 0; // gradient: 0 linear, 1 radial
    // Linear: from `from` (ratio 0) to `to` (ratio 255); radial: ratio 0 at `from`, 255 at
    // `radius` from it.
    std::array<float, 2> from{0, 0}, to{1, 0};
    float radius = 1;
    std::vector<std::pair<int32_t, uint32_t>> stops; // {ratio 0..255, colour}
    bool operator==(const VectorFillStyle&) const = default;
};
// One filled polygon (any simple polygon; the builder cuts it into triangles) with an
// optional outline of `lineWidth` pixels.
struct VectorPart {
    int32_t fill = -1, line = -1; // style indices, -1 none
    float lineWidth = 1;
    std::vector<std::array<float, 2>> polygon;
    bool operator==(const VectorPart&) const = default;
};
struct VectorShape {
    std::vector<VectorFillStyle> fills;
    std::vector<uint32_t> lines; // line colours
    std::vector<VectorPart> parts;
    bool operator==(const VectorShape&) const = default;
};
// One shape placed in a frame: scaled, rotated (degrees, counter-clockwise on screen) and
// moved; a clip depth of 1 or more makes it a clip object for the depths up to it.
struct VectorPlacement {
    int32_t shape = 0, depth = 1, clipDepth = 0;
    float x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    std::array<int32_t, 4> multiply{256, 256, 256, 256}; // red, green, blue, alpha (256 = 1)
    std::array<int32_t, 4> add{0, 0, 0, 0};
    bool operator==(const VectorPlacement&) const = default;
};
struct VectorArt {
    std::vector<VectorShape> shapes;
    std::vector<std::vector<VectorPlacement>> frames;
    bool operator==(const VectorArt&) const = default;
};
// The runner's vector data of the art (the body of a ".qfs" file and of a vector SPRT
// entry): no bitmaps, no masks, fringes along every polygon edge.
std::vector<uint8_t> VectorArt_Write(const VectorArt& art);

// The drawn rows of a sprite's frames. Copies of a sprite share the rows until one of them
// changes its own (a game is copied whole for every test, and the rows of a font's letters
// are most of its bytes); copies that share them compare equal without reading them.
class FrameRows {
public:
    using Frame = std::vector<std::string>;

    FrameRows() = default;
    FrameRows(std::initializer_list<Frame> frames)
        : m_frames(std::make_shared<std::vector<Frame>>(frames)) {}
    FrameRows(std::vector<Frame> frames)
        : m_frames(std::make_shared<std::vector<Frame>>(std::move(frames))) {}

    size_t size() const { return m_frames == nullptr ? 0 : m_frames->size(); }
    bool empty() const { return size() == 0; }
    const Frame& operator[](size_t i) const { return (*m_frames)[i]; }
    std::vector<Frame>::const_iterator begin() const { return All().begin(); }
    std::vector<Frame>::const_iterator end() const { return All().end(); }

    void clear() { m_frames.reset(); }
    void push_back(Frame frame) { Own().push_back(std::move(frame)); }

    bool operator==(const FrameRows& other) const {
        return m_frames == other.m_frames || All() == other.All();
    }

private:
    const std::vector<Frame>& All() const {
        static const std::vector<Frame> kNone;
        return m_frames == nullptr ? kNone : *m_frames;
    }
    // The rows to change: this copy's own, taken from the shared ones first if need be.
    std::vector<Frame>& Own() {
        if (m_frames == nullptr)
            m_frames = std::make_shared<std::vector<Frame>>();
        else if (m_frames.use_count() > 1)
            m_frames = std::make_shared<std::vector<Frame>>(*m_frames);
        return *m_frames;
    }

    std::shared_ptr<std::vector<Frame>> m_frames;
};

// A sprite frame box that holds nothing (the frame has no art and an empty mask).
inline constexpr std::array<int32_t, 4> kNoFrameBox{0, 0, -1, -1};

// SPRT entry, normal form.
struct Sprite {
    bool empty = false; // an empty slot (offset 0)
    std::string name;
    int32_t width = 16, height = 16;
    int32_t frames = 1;
    int32_t xOrigin = 0, yOrigin = 0;
    // The bounding box {left, top, right, bottom}; empty: the box of the art's pixels.
    std::vector<int32_t> bbox;
    int32_t bboxMode = 0; // 0 automatic, 1 full image, 2 manual
    bool transparent = true, smooth = false, preload = true, precise = false;
    ArtShape shape = ArtShape::Rectangle;
    std::vector<uint32_t> colours{0xFFFFFFu}; // 0x00BBGGRR; frame f takes f modulo the count
    // Masks: explicit rows ('#' solid, anything else empty; height rows of width
    // characters each); else a precise sprite gets the art's pixels (one mask per frame
    // with `separateMasks`, else one shared mask of every frame), and any other sprite one
    // mask of its bounding box.
    bool separateMasks = false;
    std::vector<std::vector<std::string>> masks;
    // Per-frame boxes {left, top, right, bottom} (inclusive, frame pixels), one per frame or
    // none: frame f's shape fills its box, and with separate masks a sprite that is not
    // precise gets one mask per frame of that frame's box. A box with right < left (or
    // bottom < top), such as kNoFrameBox, is empty: the frame has no art and an empty mask.
    std::vector<std::array<int32_t, 4>> frameBoxes;
    // Placeholder art that says what it is: a darker outline around the shape (colours only:
    // masks and boxes are unchanged).
    bool label = false;
    // With `label`: a short name drawn in small capitals along the top of the shape, one
    // line per word, each cut to what fits, and the frame number in small digits under it
    // (the number alone where not even three letters fit). Without a caption no writing: the
    // frames, boxes and bars of menus stay clear of the texts drawn over them.
    std::string caption;
    // How opaque the inside of the shape is drawn, 0 (not at all) to 255; the outline of a
    // `label`led shape stays opaque. An effect drawn in front of an actor leaves it in sight.
    int32_t fillAlpha = 255;
    // Placeholder art of a palette sprite: every pixel of every frame opaque and a colour of
    // its own within the sprite (no shape, outline or number).
    bool palette = false;
    // Drawn art in place of the shape: per frame `height` texts of `width` characters; a
    // character that `pixelColours` names is an opaque pixel of its colour (0x00BBGGRR),
    // any other character (and a frame or row past the list) is transparent.
    FrameRows pixels;
    std::vector<std::pair<char, uint32_t>> pixelColours;
    // Each frame on a texture page of its own, exactly the frame's size, so that texture
    // coordinates 0 to 1 (and wrapping past them) cover just that frame.
    bool ownPage = false;
    // Per frame the columns [left, right) its page entry keeps (the rest of the frame is
    // transparent): a proportional sprite font takes each glyph's width from them. Empty:
    // every frame whole.
    std::vector<std::array<int32_t, 2>> frameColumns;
    // A vector sprite (extended entry of kind 1): the art replaces frames and placeholder
    // images; the frame count is the art's.
    bool vector = false;
    VectorArt vectorArt;
    // A skeleton sprite (extended entry of kind 2): the skeleton's JSON description, its
    // atlas text and the one page image (PNG bytes) of the recorded size. The texts are
    // stored scrambled with the runner's shared key.
    bool skeleton = false;
    std::string skeletonJson, skeletonAtlas;
    std::vector<uint8_t> skeletonPage;
    int32_t skeletonPageWidth = 0, skeletonPageHeight = 0;
    bool operator==(const Sprite&) const = default;
};

// BGND entry.
struct Background {
    bool empty = false;
    std::string name;
    int32_t width = 16, height = 16;
    bool transparent = false, smooth = false, preload = false;
    ArtShape shape = ArtShape::Rectangle;
    uint32_t colour = 0xFFFFFFu;
    bool label = false; // a darker outline around the shape
    int32_t grid = 0;   // > 0: darker lines every `grid` pixels (a tile set's cells)

    bool operator==(const Background&) const = default;
};

// One glyph of a font: its box on the font's glyph sheet, its advance and left offset.
struct FontGlyph {
    uint16_t character = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t shift = 0, offset = 0;
    bool operator==(const FontGlyph&) const = default;
};

// FONT entry. The glyph sheet is one image of the art layout: every glyph's box is a flat
// white box on it, except that the space glyph's box is left empty.
struct Font {
    bool empty = false;
    std::string name;        // the resource name
    std::string displayName; // the family name
    int32_t size = 12;
    bool bold = false, italic = false;
    int32_t first = 32, last = 127;
    std::vector<FontGlyph> glyphs; // ascending character order
    // A sprite font: the glyph sheet is the frames of this sprite, 16 to a row at the
    // sprite's frame size (-1: the placeholder sheet of the glyph boxes).
    int32_t sheetSprite = -1;
    // A glyph sheet of rendered letters: sheetWidth x sheetHeight alpha values of white ink
    // (empty: the placeholder sheet of flat glyph boxes).
    int32_t sheetWidth = 0, sheetHeight = 0;
    std::vector<uint8_t> sheetInk;

    // Placeholder glyphs: one per character from `first` to `last`, each a box of
    // width x height with the advance equal to the width, 16 to a row of the sheet.
    static std::vector<FontGlyph> BoxGlyphs(int32_t first, int32_t last, int16_t width,
                                            int16_t height);
    bool operator==(const Font&) const = default;
};

// SOND entry (36 bytes): name, kind, extension, file name, effects, volume, pan, the word
// at +28 (the audio group; the legacy sound system reads it as the preload flag), and the
// index of the sound's data in its group's AUDO table (counted by the writer).
struct Sound {
    bool empty = false; // an empty slot (offset 0)
    std::string name;
    // 0-3 legacy kinds; 100 streamed, 101 uncompressed (WAV), 102 compressed, 103 decompressed
    // on load (Ogg Vorbis data for 100, 102, 103 and legacy kinds 1-99).
    int32_t kind = 101;
    std::string extension = ".wav";
    std::string file;   // the file name ("" writes the name and the extension)
    int32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t group = 0;  // the audio group (index of Game::audioGroups)
    bool preload = false; // legacy: written as 1 at +28 in place of the group
    float tone = 0;     // placeholder tone, hertz (0: a pitch of the sound's own by index)
    std::vector<uint8_t> data; // the AUDO entry's bytes; empty: the placeholder tone
    // Whether the kind's data is Ogg Vorbis (else a WAV file).
    bool IsOgg() const { return (kind > 0 && kind < 100) || kind == 100 || kind == 102 || kind == 103; }
    bool operator==(const Sound&) const = default;
};

// EXTN: extension packages, their files and the files' functions.
struct ExtensionFunction {
    std::string name;          // the name game code calls
    std::string externalName;  // the library's export ("" writes no text)
    int32_t id = 0;            // unique over all packages
    uint32_t kind = 0;         // 12: the other declared calling convention
    int32_t returnType = 2;    // 1 text, 2 real
    std::vector<int32_t> argTypes; // 1 text, 2 real; the argument count is their number
    bool operator==(const ExtensionFunction&) const = default;
};
struct ExtensionFile {
    bool empty = false; // a zero offset: the runner keeps its defaults
    std::string fileName;
    int32_t kind = 1; // 1 library, 4 functions running no code
    std::string init;  // "" writes no text
    std::string final; // "" writes no text
    std::vector<ExtensionFunction> functions;
    bool operator==(const ExtensionFile&) const = default;
};
struct ExtensionPackage {
    bool empty = false; // a zero offset: the slot stays empty
    std::string name;
    std::string extraA;
    std::string extraB;
    std::vector<ExtensionFile> files;
    bool operator==(const ExtensionPackage&) const = default;
};

// A chunk written as given (unknown tags, hand-made contents).
struct RawChunk {
    std::string tag;
    std::vector<uint8_t> data;
    bool operator==(const RawChunk&) const = default;
};

struct Game {
    Header header;
    Options options;
    std::vector<std::string> code; // the code table's names, in code-index order
    std::vector<Sprite> sprites;
    std::vector<Background> backgrounds;
    int32_t texturePageSize = 1024; // the largest texture page, pixels a side
    std::vector<Path> paths;
    std::vector<Script> scripts;
    std::vector<Timeline> timelines;
    std::vector<Object> objects;
    std::vector<Room> rooms;
    std::vector<Shader> shaders;
    std::vector<Font> fonts;
    std::vector<Sound> sounds;
    // AGRP: the audio groups' names, entry 0 the default group; empty: no groups.
    std::vector<std::string> audioGroups;
    std::vector<ExtensionPackage> extensions;
    // Music streams written beside the game as music/<name>.oggx (not in the container).
    std::vector<std::string> music;
    ByteCode bytecode;
    std::vector<RawChunk> rawChunks; // written where their tag stands in chunkOrder, else last
    std::vector<std::string> chunkOrder = DefaultChunkOrder();

    static std::vector<std::string> DefaultChunkOrder();
    bool operator==(const Game&) const = default;
};

// The container bytes of a game.
std::vector<uint8_t> Game_Write(const Game& game);

// The bytes of audio-group file audiogroup<group>.dat: a container of one AUDO chunk with
// the data of the group's sounds (entry offsets from the start of the file).
std::vector<uint8_t> AudioGroup_Write(const Game& game, int32_t group);
// The audio groups other than 0 that hold a sound, ascending.
std::vector<int32_t> Game_AudioGroupsUsed(const Game& game);
// Writes the files that go beside the game into `dir`: music/<name>.oggx for every music
// name and audiogroup<n>.dat for every group other than 0 that holds a sound. A file whose
// bytes are already there is left untouched. False with a message on failure.
bool SideFiles_Write(const Game& game, const std::string& dir, std::string& error);

// Parses a JSON manifest; on failure returns false with a message in `error`. `name` is
// the file name used in messages and the folder its includes are relative to.
bool Manifest_Parse(const std::string& text, Game& game, std::string& error,
                    const std::string& name = "manifest");
// Reads and parses a manifest file and the files it includes.
bool Manifest_Load(const std::string& path, Game& game, std::string& error);

// Writes bytes to a file; false with a message on failure.
bool File_WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace qfpack
