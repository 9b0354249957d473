// The least forms of the neighbouring services declared in Function_Game_Neighbours.h. Each
// is replaced by its owning module's routine when the modules are joined.
#include "Function/Function_Game_Neighbours.h"

#include "IO/IO_LoadSave.h"
#include "Room/Room_Table.h"

#include <chrono>
#include <cstdint>
#include <png.h>
#include <thread>
#include <vector>

// ---- Room list -------------------------------------------------------------------------------

namespace {

// The position of a room in the room order, -1 when it is not there.
int32_t OrderPosition(int32_t index) {
    for (int32_t i = 0; i < Room_OrderCount; ++i)
        if (Room_Order[i] == index) return i;
    return -1;
}

} // namespace

int32_t Room_First() {
    return Room_OrderCount > 0 ? Room_Order[0] : -1;
}

int32_t Room_Last() {
    return Room_OrderCount > 0 ? Room_Order[Room_OrderCount - 1] : -1;
}

int32_t Room_Previous(int32_t index) {
    int32_t at = OrderPosition(index);
    return Room_OrderCount >= 2 && at > 0 ? Room_Order[at - 1] : -1;
}

int32_t Room_Next(int32_t index) {
    int32_t at = OrderPosition(index);
    return Room_OrderCount >= 2 && at >= 0 && at + 1 < Room_OrderCount ? Room_Order[at + 1] : -1;
}

// ---- Saved games: the room module writes and reads them --------------------------------------

void Game_SaveToFile(const char*) {}
bool Game_SaveToBuffer(int32_t) {
    return false;
}
void Game_LoadFromFile(const char*) {}
bool Game_QueueLoadFromBuffer(int32_t) {
    return false;
}

// ---- Run state and frame timing ----------------------------------------------------------

int32_t Run_RoomIndex = -1;
int32_t Transition_Kind = 0;

void Timing_Sleep(int64_t microseconds) {
    if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// ---- Motion built-ins: the motion module registers them ----------------------------------

void InitMotionFunctions_Random() {}
void InitMotionFunctions() {}

// ---- Images ---------------------------------------------------------------------------------

void Bitmap_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        uint8_t first = p[0];
        p[0] = p[2];
        p[2] = first;
    }
}

bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height) {
    if (name == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) return false;
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr) ||
        size > static_cast<png_alloc_size_t>(INT32_MAX))
        return false;
    return LoadSave_WriteFile(name, bytes.data(), static_cast<int32_t>(size));
}
