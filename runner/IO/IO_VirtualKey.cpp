/*
 * Keeps a table of on-screen rectangles and turns touches inside them into key and mouse button
 * flags in InputFrame. An entry whose flags are 0 is free; the ini loader and the script built-ins
 * both claim the first free one, and scripts name it by its id plus 1. VirtualKey_Update has to
 * run after a step's contacts are filled in, because it clears them, and it compares the hits with
 * those of the step before. VirtualKey_Draw hands the shown entries to the drawing hooks, and the
 * save and load pair must keep to one item order. Until the table is created its count is 0 and
 * adding a key fails.
 */
#include "IO/IO_VirtualKey.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Starts with a null table and a count of 0, so loops over the count do nothing before
// VirtualKey_CreateTable.
VirtualKeyTable VirtualKeys = {};
// Each hook is tested before it is called, so any of them may stay null.
VirtualKeyHooks VirtualKey_Hooks = {};

namespace {

// Item types of the saved-game section.
constexpr int32_t kItemS16 = 4;
constexpr int32_t kItemS32 = 6;

// Float to int32 toward zero; NaN and values out of range give 0.
int32_t Truncate(float v) {
    // Written as a negated range test because NaN fails both comparisons and so ends up here.
    // Fractions are cut toward zero: -0.5 gives 0 and -2.7 gives -2.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<int32_t>(v);
}

bool IsActive(const VirtualKey& k) {
    return (k.flags & kVirtualKeyActive) != 0;
}

// Sets the frame's pressed, held or released flag of an entry's key or device-0 button.
void ApplyTransition(const VirtualKey& k, bool now, bool changed) {
    uint8_t* pressed;
    uint8_t* down;
    uint8_t* released;
    int32_t index;
    // A key code takes precedence, and the button is looked at only when the key is 0. An entry
    // with neither sets nothing.
    if (k.key != 0) {
        // Scripts can store any number as a key, so this test is what keeps the index inside the
        // key arrays.
        if (k.key < 0 || k.key >= kInputKeyCount) return;
        pressed = InputFrame.keyPressed, down = InputFrame.keyDown;
        released = InputFrame.keyReleased, index = k.key;
    } else {
        if (k.button < 1 || k.button > kInputButtonCount) return;
        pressed = InputFrame.mousePressed, down = InputFrame.mouseDown;
        // Buttons count from 1 and the arrays from 0, so button 1 uses index 0.
        released = InputFrame.mouseReleased, index = k.button - 1; // device 0
    }
    // The first step of a touch sets pressed but not down. An entry untouched in both steps sets
    // nothing.
    if (now && changed) pressed[index] = 1;
    if (now && !changed) down[index] = 1;
    if (!now && changed) released[index] = 1;
}

// The low byte of a named constant's value; 0 when there is none.
int32_t ConstantLowByte(const char* name) {
    double value = 0;
    if (VirtualKey_Hooks.findConstant == nullptr || !VirtualKey_Hooks.findConstant(name, &value))
        return 0;
    // The bounds are exclusive and one wider at the bottom, since -2147483648.5 still truncates to
    // a valid int32. The mask then keeps eight bits: 321 gives 65 and -1 gives 255.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<int32_t>(value) & 0xFF;
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsWhiteSpace(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int32_t IniKeyCode(const char* text) {
    if (text == nullptr) return 0;
    if (StartsWith(text, "VK_")) return ConstantLowByte(text);
    // Without this test a mouse name under KEY would be taken as the character "M". Empty text
    // passes and gives 0 below through its terminator.
    if (StartsWith(text, "MB_") || IsWhiteSpace(text[0])) return 0;
    // Only the first byte counts and its case is kept: "A" and "Apple" both give 65, "a" gives 97.
    return static_cast<uint8_t>(text[0]);
}

int32_t IniButton(const char* text) {
    if (text == nullptr || !StartsWith(text, "MB_")) return 0;
    return ConstantLowByte(text);
}

// The GUI size, with -1 dimensions following the display size.
void GuiSize(float* width, float* height) {
    // With no hook both stay -1, so the GUI is taken to be as large as the display.
    int32_t w = -1, h = -1;
    if (VirtualKey_Hooks.guiSize != nullptr) VirtualKey_Hooks.guiSize(&w, &h);
    *width = static_cast<float>(w == -1 ? GraphicsDevice.deviceWidth : w);
    *height = static_cast<float>(h == -1 ? GraphicsDevice.deviceHeight : h);
}

// Reads one integer item; false when the buffer gave none.
bool ReadItem(IVirtualKeyBuffer* buffer, int32_t type, int32_t* out) {
    RValue v = RValue_Undefined();
    int32_t status = buffer->Read(type, &v);
    bool ok =
        status == 0 && v.Kind() == VALUE_REAL && v.val >= -2147483648.0 && v.val <= 2147483647.0;
    *out = ok ? static_cast<int32_t>(v.val) : 0;
    // Released on failure as well, so a value of an unexpected kind is not leaked. The number has
    // already been copied out by then.
    RValue_Release(v);
    return ok;
}

void WriteItem(IVirtualKeyBuffer* buffer, int32_t type, int32_t value) {
    RValue v = RValue_Real(value);
    buffer->Write(type, &v);
}

} // namespace

void VirtualKey_CreateTable() {
    // A repeated call keeps the existing entries, so the loaders can call this without checking
    // first.
    if (VirtualKeys.entries != nullptr) return;
    VirtualKeys.entries = static_cast<VirtualKey*>(
        MemoryManager::Alloc(sizeof(VirtualKey) * kVirtualKeyTableSize, __FILE__, __LINE__, true));
    // The id is the entry's own index, and adding or deleting a key leaves it alone. That is what
    // lets a handle of id + 1 lead back to the same slot.
    for (int32_t i = 0; i < kVirtualKeyTableSize; ++i)
        VirtualKeys.entries[i].id = static_cast<int16_t>(i);
    VirtualKeys.count = kVirtualKeyTableSize;
    VirtualKeys.hitMask = 0;
}

void VirtualKey_FreeTable() {
    MemoryManager::Free(VirtualKeys.entries);
    MemoryManager::Free(VirtualKeys.textureName);
    // Clears the count and hit mask along with the pointers, so a later VirtualKey_CreateTable
    // starts afresh.
    VirtualKeys = VirtualKeyTable{};
}

// The entry is not reserved: until the caller sets its flags, another call returns the same one.
VirtualKey* VirtualKey_FindFree() {
    for (int32_t i = 0; i < VirtualKeys.count; ++i)
        if (VirtualKeys.entries[i].flags == 0) return &VirtualKeys.entries[i];
    return nullptr;
}

// Takes the index from 0, not the script handle, and ignores one out of range. Clearing the flags
// is enough to free the slot, as the other fields are overwritten when it is reused.
void VirtualKey_Delete(int32_t index) {
    if (index >= 0 && index < VirtualKeys.count) VirtualKeys.entries[index].flags = 0;
}

void VirtualKey_DeleteAll() {
    for (int32_t i = 0; i < VirtualKeys.count; ++i)
        VirtualKeys.entries[i].flags = 0;
}

void VirtualKey_LoadFromIniReader(IVirtualKeyIni* ini) {
    // Keys already in the table stay, and those from the ini file take the free slots after or
    // between them.
    VirtualKey_CreateTable();
    int32_t buttons = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    const char* texture = ini->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr);
    // A file that names no texture leaves the earlier name in place.
    if (texture != nullptr) {
        MemoryManager::Free(VirtualKeys.textureName);
        int32_t length = 0;
        VirtualKeys.textureName = String_CopyWithLength(texture, &length);
    }
    for (int32_t i = 0; i < buttons; ++i) {
        VirtualKey* k = VirtualKey_FindFree();
        // The table is full, so the remaining buttons are passed over.
        if (k == nullptr) continue;
        char section[32];
        // The longest name is 10 characters plus 10 digits, which fits the 32 bytes with its
        // terminator.
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        k->left = ini->ReadInt(section, "X", 0);
        k->top = ini->ReadInt(section, "Y", 0);
        k->width = ini->ReadInt(section, "W", 0);
        k->height = ini->ReadInt(section, "H", 0);
        k->u = ini->ReadInt(section, "U", 0);
        k->v = ini->ReadInt(section, "V", 0);
        // The right and bottom edges lie just outside the key: X 10 with W 20 gives 30, and the
        // key covers 10 to 29.
        k->right = k->left + k->width;
        k->bottom = k->top + k->height;
        k->key = IniKeyCode(ini->ReadString(section, "KEY", nullptr));
        k->button = IniButton(ini->ReadString(section, "BUTTON", nullptr));
        // Claims the slot, so the next search moves on. The key reacts to touches from now on but
        // is not drawn.
        k->flags = kVirtualKeyActive;
    }
}

// Contacts that are down are mapped into GUI coordinates and tested against the first 32
// entries; comparing with the previous step's hits gives pressed on the first step of a
// touch, held on the later ones and released on the first step without it. Flags are only
// ever set, so the window's own input and the virtual keys add up.
void VirtualKey_Update() {
    if (VirtualKeys.entries == nullptr) return;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m =
        VirtualKey_Hooks.windowToGui != nullptr ? VirtualKey_Hooks.windowToGui() : nullptr;
    // Without a matrix the contacts are tested in window coordinates. The matrix is stored by
    // columns, so m[12] and m[13] hold the translation.
    if (m == nullptr) m = kIdentity;
    // Each entry needs its own bit in the 32-bit mask, so entries past the limit can be drawn but
    // never hit.
    int32_t hitEntries =
        VirtualKeys.count < kVirtualKeyHitEntries ? VirtualKeys.count : kVirtualKeyHitEntries;
    uint32_t mask = 0;
    for (PointerContact& c : InputFrame.contacts) {
        if ((c.flags & kPointerContactDown) == 0) continue;
        float fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
        int32_t x = Truncate(m[0] * fx + m[4] * fy + m[12]);
        int32_t y = Truncate(m[1] * fx + m[5] * fy + m[13]);
        for (int32_t i = 0; i < hitEntries; ++i) {
            const VirtualKey& k = VirtualKeys.entries[i];
            // Far edges are excluded, so a touch on the border of two adjoining keys hits just
            // one. The loop does not stop at a hit, so overlapping keys all react, and two
            // contacts on one key merely set its bit twice.
            if (IsActive(k) && k.left <= x && x < k.right && k.top <= y && y < k.bottom)
                mask |= 1u << i;
        }
        // The contact is used up whether or not it hit a key. It must be marked down again before
        // the next step, or the key counts as released.
        c.flags = 0;
    }
    // If the last mask was 01 and this one is 10, changed is 11: entry 0 is released and entry 1
    // is pressed.
    uint32_t changed = mask ^ VirtualKeys.hitMask;
    for (int32_t i = 0; i < hitEntries; ++i) {
        const VirtualKey& k = VirtualKeys.entries[i];
        if (IsActive(k)) ApplyTransition(k, (mask >> i) & 1, (changed >> i) & 1);
    }
    // Stored last, because the comparison above needs the previous step's hits.
    VirtualKeys.hitMask = mask;
}

void VirtualKey_Draw() {
    if (VirtualKeys.entries == nullptr) return;
    std::vector<VirtualKeyVertex> vertices;
    float guiWidth, guiHeight;
    GuiSize(&guiWidth, &guiHeight);
    int32_t xOffset, yOffset, right, bottom;
    Window_GetSurfacePlacement(&xOffset, &yOffset, &right, &bottom);
    float xo = static_cast<float>(xOffset), yo = static_cast<float>(yOffset);
    // The offset is taken off both sides, as the margins are treated as equal. With a device width
    // of 1280 and an offset of 160 the span is 960, so x 100 in a GUI 320 wide lands at 100 / 320
    // * 960 + 160 = 460.
    float spanX = static_cast<float>(GraphicsDevice.deviceWidth) - 2.0f * xo;
    float spanY = static_cast<float>(GraphicsDevice.deviceHeight) - 2.0f * yo;
    // Guards the divisions in the loop below.
    if (guiWidth == 0.0f || guiHeight == 0.0f) return;
    for (int32_t i = 0; i < VirtualKeys.count; ++i) {
        const VirtualKey& k = VirtualKeys.entries[i];
        if ((k.flags & kVirtualKeyShown) == 0) continue;
        float l = static_cast<float>(k.left) / guiWidth * spanX + xo;
        float r = static_cast<float>(k.right) / guiWidth * spanX + xo;
        float t = static_cast<float>(k.top) / guiHeight * spanY + yo;
        float b = static_cast<float>(k.bottom) / guiHeight * spanY + yo;
        // Two triangles that share the diagonal from top left to bottom right. All keys go into
        // one list, so a single hook call draws them.
        const float corners[6][2] = {{l, t}, {r, t}, {r, b}, {r, b}, {l, b}, {l, t}};
        for (const auto& c : corners)
            vertices.push_back(VirtualKeyVertex{c[0], c[1], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f});
    }
    // With nothing shown, the begin and end hooks are not called either.
    if (vertices.empty()) return;
    if (VirtualKey_Hooks.beginScreenDraw != nullptr) VirtualKey_Hooks.beginScreenDraw();
    if (VirtualKey_Hooks.drawTriangles != nullptr)
        VirtualKey_Hooks.drawTriangles(vertices.data(), static_cast<int32_t>(vertices.size()));
    if (VirtualKey_Hooks.endScreenDraw != nullptr) VirtualKey_Hooks.endScreenDraw();
}

void IO_SaveVirtualKeysTo(IVirtualKeyBuffer* buffer) {
    WriteItem(buffer, kItemS32, kVirtualKeySaveMarker);
    WriteItem(buffer, kItemS32, VirtualKeys.count);
    // The whole table is written, free entries included, so each key returns to its slot and
    // script handles still match after a load.
    for (int32_t i = 0; i < VirtualKeys.count && VirtualKeys.entries != nullptr; ++i) {
        const VirtualKey& k = VirtualKeys.entries[i];
        WriteItem(buffer, kItemS16, k.flags);
        WriteItem(buffer, kItemS16, k.id);
        // This order must match the VirtualKey initialiser in IO_LoadVirtualKeysFrom. A new field
        // has to be added in both places, and it changes the saved layout.
        const int32_t fields[10] = {k.left,   k.top, k.right, k.bottom, k.width,
                                    k.height, k.u,   k.v,     k.key,    k.button};
        for (int32_t f : fields)
            WriteItem(buffer, kItemS32, f);
    }
}

// Read whole before anything changes: a section cut short leaves the table as it was.
// Entries stored past the table's size are read over and dropped.
bool IO_LoadVirtualKeysFrom(IVirtualKeyBuffer* buffer) {
    int32_t marker = 0, count = 0;
    // Items read before a failure stay consumed: the buffer is not moved back.
    if (!ReadItem(buffer, kItemS32, &marker) || marker != kVirtualKeySaveMarker) return false;
    if (!ReadItem(buffer, kItemS32, &count)) return false;
    if (count < 0) return false;
    std::vector<VirtualKey> loaded;
    for (int32_t i = 0; i < count; ++i) {
        int32_t flags, id, f[10];
        if (!ReadItem(buffer, kItemS16, &flags) || !ReadItem(buffer, kItemS16, &id)) return false;
        for (int32_t& field : f)
            if (!ReadItem(buffer, kItemS32, &field)) return false;
        // Skipped only after its items were read, so the buffer still ends up past the section. It
        // also limits the memory used, however large the stored count is.
        if (i >= kVirtualKeyTableSize) continue;
        loaded.push_back(VirtualKey{static_cast<uint16_t>(flags), static_cast<int16_t>(id), f[0],
                                    f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]});
    }
    VirtualKey_CreateTable();
    // The count follows the saved section and may be smaller than the table, and searches, hit
    // tests and handle checks then end there. The texture name is not part of the section and
    // stays.
    VirtualKeys.count = static_cast<int32_t>(loaded.size());
    for (size_t i = 0; i < loaded.size(); ++i)
        VirtualKeys.entries[i] = loaded[i];
    return true;
}

// ---- built-ins ----

namespace {

#define VK_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// True for an empty list, so callers check the argument count first.
bool AllReals(int argc, const RValue* args) {
    for (int i = 0; i < argc; ++i)
        if (args[i].Kind() != VALUE_REAL) return false;
    return true;
}

// The entry named by a handle argument (id + 1), after the checks of delete, show and
// hide; null when they failed (reported).
VirtualKey* HandleEntry(int argc, RValue* args) {
    if (argc != 1) {
        RuntimeError_Report("Illegal argument count", false);
        return nullptr;
    }
    if (args[0].Kind() != VALUE_REAL) {
        RuntimeError_Report("Illegal argument", false);
        return nullptr;
    }
    int32_t handle = Arg_GetInt32(args, 0);
    // Handle 1 is entry 0, and the 0 that a failed add returns is refused here. A handle names a
    // slot rather than one particular key, so after a delete the next add may give out the same
    // number.
    if (handle < 1 || handle > VirtualKeys.count || VirtualKeys.entries == nullptr) {
        RuntimeError_Report("Illegal virtual key handle", false);
        return nullptr;
    }
    return &VirtualKeys.entries[handle - 1];
}

VK_ROUTINE(F_VirtualKeyAdd) {
    // Set first so that each early return yields 0, which is never a valid handle.
    result = RValue_Real(0);
    if (argc != 5) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    if (!AllReals(argc, args)) {
        RuntimeError_Report("Illegal argument type", false);
        return;
    }
    VirtualKey* k = VirtualKey_FindFree();
    // A full or uncreated table gives 0 without reporting an error, unlike wrong arguments.
    if (k == nullptr) return;
    k->left = Arg_GetInt32(args, 0);
    k->top = Arg_GetInt32(args, 1);
    k->width = Arg_GetInt32(args, 2);
    k->height = Arg_GetInt32(args, 3);
    k->key = Arg_GetInt32(args, 4);
    k->right = k->left + k->width;
    k->bottom = k->top + k->height;
    // Keys added by scripts stand for a keyboard key only; the slot may still hold a deleted
    // entry's button and texture corner, so these are cleared.
    k->button = k->u = k->v = 0;
    k->flags = kVirtualKeyActive;
    result = RValue_Real(k->id + 1);
}

VK_ROUTINE(F_VirtualKeyDelete) {
    result = RValue_Real(0);
    if (VirtualKey* k = HandleEntry(argc, args)) k->flags = 0;
}

VK_ROUTINE(F_VirtualKeyShow) {
    result = RValue_Real(0);
    // Affects drawing alone. VirtualKey_Update looks only at the active flag, so a hidden key
    // still reacts to touches.
    if (VirtualKey* k = HandleEntry(argc, args)) k->flags |= kVirtualKeyShown;
}

VK_ROUTINE(F_VirtualKeyHide) {
    result = RValue_Real(0);
    if (VirtualKey* k = HandleEntry(argc, args)) k->flags &= ~kVirtualKeyShown;
}

#undef VK_ROUTINE

// Registration order: {name, routine, argument count}; all with flag 0.
struct VirtualKeyRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// Both names of a routine work on the same table and handles. The counts repeat the argc tests
// inside the routines, so change the two together.
constexpr VirtualKeyRegistration kVirtualKeyFunctions[] = {
    {"Quillfen_AddVirtualKey", F_VirtualKeyAdd, 5},
    {"Quillfen_DeleteVirtualKey", F_VirtualKeyDelete, 1},
    {"Quillfen_ShowVirtualKey", F_VirtualKeyShow, 1},
    {"Quillfen_HideVirtualKey", F_VirtualKeyHide, 1},
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
};

} // namespace

void InitVirtualKeyFunctions() {
    for (const VirtualKeyRegistration& r : kVirtualKeyFunctions)
        Function_Add(r.name, r.routine, r.argCount, false);
}
