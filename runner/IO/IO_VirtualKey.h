// Virtual keys: on-screen rectangles in GUI coordinates that act as a keyboard key or a
// mouse button while a pointer contact lies on them. Here the only contact is the left
// mouse button (pointer contact 0 of the input state), so a virtual key is a clickable
// area that presses a key. Each step the hit test turns contacts into key or button
// transitions of the frame input state; shown keys are drawn as plain white rectangles
// over the finished frame. Virtual keys live for one room. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;

constexpr int32_t kVirtualKeyTableSize = 128;
// Only entries below this can ever be touched (one bit each in the hit mask).
constexpr int32_t kVirtualKeyHitEntries = 32;
constexpr int32_t kVirtualKeySaveMarker = 851; // first item of the saved-game section

enum : uint16_t {
    kVirtualKeyActive = 1, // the entry is in use
    kVirtualKeyShown = 2,  // drawn each frame
};

struct VirtualKey {
    uint16_t flags;                   // kVirtualKey* bits; 0: free
    int16_t id;                       // the entry's index; game code's handle is id + 1
    int32_t left, top, right, bottom; // GUI coordinates; right = left + width
    int32_t width, height;
    int32_t u, v;   // texture position from the options file; kept, not used
    int32_t key;    // key code 0..255; 0: the entry acts as a mouse button
    int32_t button; // mouse button 1..3 of device 0, when key is 0
};

struct VirtualKeyTable {
    int32_t count;       // entries in use by the table: 128 unless a saved game says less
    VirtualKey* entries; // kVirtualKeyTableSize entries (tracked); null before IO_Init
    uint32_t hitMask;    // bit i: entry i was touched at the previous step
    char* textureName;   // the options file's "TEXTURE" text (tracked), kept, not used
};
extern VirtualKeyTable VirtualKeys;

// One vertex of the drawn rectangles: position in window pixels, colour 0xAARRGGBB.
struct VirtualKeyVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// What the virtual keys take from modules around them, each optional.
struct VirtualKeyHooks {
    // The window-to-GUI matrix (4 x 4 floats, row-vector convention); null: identity.
    const float* (*windowToGui)();
    // The size set with display_set_gui_size, -1 for a dimension following the display.
    // Null: both follow the display.
    void (*guiSize)(int32_t* width, int32_t* height);
    // The value of a named constant (case-insensitive); false when there is none.
    bool (*findConstant)(const char* name, double* value);
    // Screen-space drawing in window pixels without a texture (the state the debug
    // overlay draws in), and a triangle list drawn in it. Nothing is drawn without
    // drawTriangles.
    void (*beginScreenDraw)();
    void (*drawTriangles)(const VirtualKeyVertex* vertices, int32_t count);
    void (*endScreenDraw)();
};
extern VirtualKeyHooks VirtualKey_Hooks;

// The table: 128 free entries with ids 0..127, made unless it exists (by the options
// file's reading, which comes first at start-up, else by IO_Init), freed by IO_End.
void VirtualKey_CreateTable();
void VirtualKey_FreeTable();
// The first free entry; null when there is none (or no table).
VirtualKey* VirtualKey_FindFree();
// Frees entry `index` when 0 <= index < count.
void VirtualKey_Delete(int32_t index);
// Frees every entry (the end of every room).
void VirtualKey_DeleteAll();
// The hit test: each step of IO_Update outside playback.
void VirtualKey_Update();
// Draws the shown entries: once per frame tick, after the step and before the frame ends.
void VirtualKey_Draw();

// The options file's declarations: section "IO_VIRTUAL_BUTTONS" ("NUM_BUTTONS",
// "TEXTURE") and one section "IO_BUTTON_<i>" per button ("X", "Y", "W", "H", "U", "V",
// "KEY", "BUTTON"). Read through this interface of the in-memory INI file.
class IVirtualKeyIni {
  public:
    virtual ~IVirtualKeyIni() = default;
    virtual int32_t ReadInt(const char* section, const char* key, int32_t fallback) = 0;
    // The value text, or `fallback` when the key is absent.
    virtual const char* ReadString(const char* section, const char* key, const char* fallback) = 0;
};
void VirtualKey_LoadFromIniReader(IVirtualKeyIni* ini);
// For any INI file class with ReadInt and ReadString of those shapes.
template <class Ini> void VirtualKey_LoadFromIni(Ini* ini) {
    struct Adapter final : IVirtualKeyIni {
        Ini* file;
        explicit Adapter(Ini* f) : file(f) {}
        int32_t ReadInt(const char* s, const char* k, int32_t d) override {
            return file->ReadInt(s, k, d);
        }
        const char* ReadString(const char* s, const char* k, const char* d) override {
            return file->ReadString(s, k, d);
        }
    } adapter(ini);
    VirtualKey_LoadFromIniReader(&adapter);
}

// The saved-game section, written and read as typed items (s32 and s16) of a byte
// buffer through this interface; status 0 is success.
class IVirtualKeyBuffer {
  public:
    virtual ~IVirtualKeyBuffer() = default;
    virtual int32_t Write(int32_t type, const RValue* value) = 0;
    virtual int32_t Read(int32_t type, RValue* value) = 0;
};
void IO_SaveVirtualKeysTo(IVirtualKeyBuffer* buffer);
// False, changing nothing, when the section does not start with the marker or the buffer
// ends inside it. A stored count above the table size keeps the first 128 entries.
bool IO_LoadVirtualKeysFrom(IVirtualKeyBuffer* buffer);
// For any buffer class with Write(type, const RValue*) and Read(type, RValue*).
template <class Buffer> struct VirtualKeyBufferAdapter final : IVirtualKeyBuffer {
    Buffer* buffer;
    explicit VirtualKeyBufferAdapter(Buffer* b) : buffer(b) {}
    int32_t Write(int32_t type, const RValue* value) override { return buffer->Write(type, value); }
    int32_t Read(int32_t type, RValue* value) override { return buffer->Read(type, value); }
};
template <class Buffer> void IO_SaveVirtualKeys(Buffer* buffer) {
    VirtualKeyBufferAdapter<Buffer> adapter(buffer);
    IO_SaveVirtualKeysTo(&adapter);
}
template <class Buffer> bool IO_LoadVirtualKeys(Buffer* buffer) {
    VirtualKeyBufferAdapter<Buffer> adapter(buffer);
    return IO_LoadVirtualKeysFrom(&adapter);
}

// Registers the virtual-key built-ins, older names first: Quillfen_AddVirtualKey,
// Quillfen_DeleteVirtualKey, Quillfen_ShowVirtualKey, Quillfen_HideVirtualKey,
// virtual_key_add, virtual_key_delete, virtual_key_show, virtual_key_hide.
void InitVirtualKeyFunctions();
