/*
 * Keeps a linked list of texture records and the device textures and surfaces behind them. A
 * record is made from raw pixels, an encoded image or a bare size. Its device objects are built at
 * once or, under Texture_CreateOnDemand, by SetupD3DTexture when the record is first bound, so its
 * source bytes or pixel copy must stay readable until then. Decoded images can be kept in memory
 * and in files to spare a second decode. The render-target half tracks which record each slot
 * draws into, with a save stack; drawing marks a record as pending, and Texture_SetStage resolves
 * it before sampling.
 */
#include "Graphics/Graphics_Texture.h"

#include "Base/Common.h"
#include "Base/ContentDigest.h"
#include "Code/Code_Console.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics_API/Graphics_Device.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// When true, new records hold only their size and source, and SetupD3DTexture builds the device
// objects at first use; it also stops the rounding of sizes to powers of two and lets
// TextureRecord_Evict work.
bool Texture_CreateOnDemand = false;
bool Texture_KeepDecodedImages = false;
// Read only while Texture_KeepDecodedImages is on; when empty, decoded images are kept in memory
// alone.
std::string Texture_DecodedImageFolder;
int32_t Texture_SwapCount = 0;

namespace {

// The device reports failures without a code; they are logged as E_FAIL.
constexpr uint32_t kDeviceFailed = 0x80004005u;

// Head of a singly linked list through `next`, newest record first. TextureRecord_Free takes a
// record out before deleting it.
TextureRecord* g_records = nullptr;

// Render-target state: the record of each slot and the save stack.
struct SavedTargets {
    uint32_t surfaces[gfx::kRenderTargetSlots];
    TextureRecord* records[gfx::kRenderTargetSlots];
    uint32_t depth;
};
// The record last set on each slot, null for the back buffer or for none. This is bookkeeping
// beside the device's own targets, so every change of target here has to update both.
TextureRecord* g_currentTextures[gfx::kRenderTargetSlots] = {};
SavedTargets g_saved[kRenderTargetStackDepth];
int32_t g_savedCount = 0;

// The device texture most recently set on any stage, one value shared by all stages.
// Texture_SetStage compares against it to count swaps.
uint32_t g_lastStageTexture = 0;

gfx::Device* Device() {
    return Graphics_GetDevice();
}

// Packs width-1 into bits 0-12, height-1 into bits 13-25 and levels-1 into bits 26-31, so sizes
// run from 1 to 8192 and levels from 1 to 64. 256x128 with one level gives 255 | 127 << 13 =
// 0xFE0FF. Larger values are masked, not refused, so callers check the range first.
uint32_t PackSize(int32_t width, int32_t height, int32_t levels) {
    return (static_cast<uint32_t>(width - 1) & 0x1FFF) |
           (static_cast<uint32_t>(height - 1) & 0x1FFF) << 13 |
           (static_cast<uint32_t>(levels - 1) & 0x3F) << 26;
}

// Gives the size of a pixel as handed to the device, not as stored there: formats 1 to 5 become
// compressed textures but are still fed 4 bytes per pixel.
int32_t BytesPerPixel(int32_t format) {
    return format == kTextureFormatARGB4 ? 2 : 4;
}

// The device format of a format number; false for the ones no texture can have here.
bool DeviceFormat(int32_t format, bool compress, gfx::TextureFormat* out) {
    if (format == kTextureFormatARGB4)
        *out = gfx::TextureFormat::BGRA4;
    else if (format >= 1 && format <= 5)
        *out = gfx::TextureFormat::Compressed;
    else if (format == 0 || format == kTextureFormatARGB)
        *out = gfx::TextureFormat::BGRA8;
    else
        return false;
    // Only the 32-bit format is turned into a compressed one; a BGRA4 texture stays as it is
    // whatever `compress` says.
    if (compress && *out == gfx::TextureFormat::BGRA8) *out = gfx::TextureFormat::Compressed;
    return true;
}

// The pool that textures go into: managed with the plain interface, else default.
int32_t TexturePool() {
    return GraphicsDevice.plainInterface ? 1 : 0;
}

// Returns 0 both for a missing device and for a format that DeviceFormat refuses, so callers have
// one failure value to test.
uint32_t CreateDeviceTexture(int32_t width, int32_t height, int32_t levels, int32_t format,
                             bool compress) {
    gfx::Device* device = Device();
    gfx::TextureDesc desc;
    if (device == nullptr || !DeviceFormat(format, compress, &desc.format)) return 0;
    desc.width = width;
    desc.height = height;
    desc.levels = levels;
    return device->CreateTexture(desc);
}

// Rounds up to a power of two but not past `max`: 300 with a limit of 8192 gives 512, and 5000
// with a limit of 4096 gives 4096. When `max` is no power of two, such as 3000, a size of 2500
// steps to 4096 and is cut back to 3000.
int32_t RoundSize(int32_t size, int32_t max) {
    int32_t power = 1;
    while (power < size && power < max)
        power *= 2;
    return power > max ? max : power;
}

void LinkRecord(TextureRecord* record) {
    record->next = g_records;
    g_records = record;
}

void UnlinkRecord(TextureRecord* record) {
    // Walks the links rather than the records, so removing the head needs no special case. A
    // record that is not in the list changes nothing.
    for (TextureRecord** link = &g_records; *link != nullptr; link = &(*link)->next)
        if (*link == record) {
            *link = record->next;
            return;
        }
}

// Leaves all three handles at 0, which the rest of the code reads as "not built yet", so
// SetupD3DTexture can build the record again. ForgetTarget has to run earlier for a record that
// was a target, because it compares these handles.
void ReleaseDeviceObjects(TextureRecord* record) {
    gfx::Device* device = Device();
    if (device != nullptr) {
        if (record->renderSurface != 0) device->ReleaseSurface(record->renderSurface);
        if (record->depthSurface != 0) device->ReleaseSurface(record->depthSurface);
        if (record->texture != 0) device->ReleaseTexture(record->texture);
    }
    // Without this, a later texture given the same handle would look like the one already set and
    // would not count as a swap.
    if (record->texture == g_lastStageTexture) g_lastStageTexture = 0;
    record->renderSurface = record->depthSurface = record->texture = 0;
}

// The record's render and depth surfaces of a render target; false when one fails.
// Without multisampling the target draws into level 0 of its texture: its content is in
// the texture as drawn, with no copy when it is next bound. A multisampled target needs a
// surface of its own, resolved into the texture when bound (TextureRecord_ResolveTarget).
bool CreateTargetSurfaces(TextureRecord* record, int32_t width, int32_t height) {
    // Needs a device and an existing record->texture; both callers create the texture just before.
    // On failure the surfaces made so far stay in the record, and the caller frees them with
    // ReleaseDeviceObjects.
    gfx::Device* device = Device();
    int32_t samples = GraphicsDevice.multisampleType;
    record->renderSurface = samples > 1 ? device->CreateRenderSurface(width, height, samples)
                                        : device->TextureSurface(record->texture);
    if (record->renderSurface == 0) return false;
    record->depthSurface = device->CreateDepthSurface(width, height, samples);
    return record->depthSurface != 0;
}

// Gives an ordinary texture its level 0 as render surface, so it can be drawn into like a target.
// A surface already present, such as a multisampled one, is left alone. No depth surface is made.
void TakeLevelZero(TextureRecord* record) {
    if (record->texture != 0 && record->renderSurface == 0 && Device() != nullptr)
        record->renderSurface = Device()->TextureSurface(record->texture);
}

// The render-target state forgets a record: its slots and saved frames fall back to the
// back buffer (slot 0) or to none, so that no freed surface is ever bound again.
void ForgetTarget(TextureRecord* record) {
    // Must be called while the record still holds its surface handles: saved frames are matched by
    // record and also by surface, and a handle already reset to 0 matches nothing.
    gfx::Device* device = Device();
    uint32_t backColour = device != nullptr ? device->BackBufferSurface() : 0;
    uint32_t backDepth = device != nullptr ? device->BackBufferDepth() : 0;
    for (TextureRecord*& current : g_currentTextures)
        if (current == record) current = nullptr;
    for (int32_t frame = 0; frame < g_savedCount; ++frame) {
        SavedTargets& saved = g_saved[frame];
        for (int32_t slot = 0; slot < gfx::kRenderTargetSlots; ++slot) {
            bool surface =
                saved.surfaces[slot] != 0 && saved.surfaces[slot] == record->renderSurface;
            if (saved.records[slot] != record && !surface) continue;
            saved.records[slot] = nullptr;
            saved.surfaces[slot] = slot == 0 ? backColour : 0;
        }
        if (saved.depth != 0 && saved.depth == record->depthSurface) saved.depth = backDepth;
    }
}

// The device texture of an encoded image at the image's own size; the record takes its
// size and one mip level. Without a device or with an image the loader cannot read, the
// record stays without a texture.
// The decoded images kept under Texture_KeepDecodedImages, the most recently used first;
// each holds its decoded pixels (tracked memory) until it is dropped.
// An image read back from its file keeps the file mapped instead: its encoded bytes and
// pixels are the mapping's, read from the file only where something reads them.
struct KeptImage {
    // The struct may not be copied once this points into `copy`, as the duplicate would point into
    // the other's buffer. The list keeps each element at its address, even when it is spliced to
    // the front.
    const uint8_t* encoded = nullptr; // `copy`, or inside `mapping`
    size_t encodedSize = 0;
    int32_t width = 0, height = 0;
    const uint8_t* pixels = nullptr;
    size_t bytes = 0;
    std::vector<uint8_t> copy;
    void* mapping = nullptr;
    size_t mappedBytes = 0;
};

// `pixels` lies inside the mapping when there is one, so it is either unmapped or freed, never
// both.
void DropKeptImage(KeptImage& kept) {
    if (kept.mapping != nullptr)
        munmap(kept.mapping, kept.mappedBytes);
    else
        MemoryManager::Free(const_cast<uint8_t*>(kept.pixels));
    kept.pixels = nullptr;
    kept.mapping = nullptr;
}

std::list<KeptImage> g_keptImages;
// Sum of encodedSize + bytes over g_keptImages; whatever adds or drops an entry must adjust it.
size_t g_keptBytes = 0;
// 192 MiB, counting encoded and decoded bytes. A 2048x2048 image takes 16 MiB of pixels, so eleven
// of them fit with their encoded bytes, and a twelfth goes past the limit.
constexpr size_t kKeptImageBudget = size_t{192} << 20;

// ---- Decoded images kept in files (Texture_DecodedImageFolder) ----
// A file: the magic, the encoded size, width and height (32-bit words), the encoded bytes,
// then width x height x 4 bytes of pixels.
constexpr char kImageFileMagic[8] = {'Q', 'F', 'I', 'M', 'A', 'G', 'E', '1'};
constexpr size_t kImageFileHeader = 8 + 3 * 4;
// The newest files up to this many bytes are kept (a file read counts as new again).
constexpr uintmax_t kImageFolderBytes = uintmax_t{768} << 20;

// The file's name: a digest of the encoded bytes.
std::string ImageFileName(const uint8_t* data, size_t size) {
    ContentDigest digest;
    digest.MixBytes(data, size);
    return digest.FileName("image");
}

// Reads the low byte first whatever the machine's byte order, matching the way WriteImageFile lays
// out its header words.
uint32_t FileWord(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The file kept for these encoded bytes, mapped whole (`mapping`, `mappedBytes`; munmap
// frees it), and its pixels; null when there is none or it holds anything else (another
// image of the same name, a file cut short or longer). Nothing of the pixels is read here.
const uint8_t* MapImageFile(const std::filesystem::path& path, const uint8_t* data, size_t size,
                            int32_t* width, int32_t* height, void** mapping, size_t* mappedBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* mapped = MAP_FAILED;
    size_t length = 0;
    // The file must at least hold the header and the encoded bytes, so the header reads and the
    // memcmp below stay inside the mapping.
    if (fstat(fd, &info) == 0 && info.st_size > 0 &&
        static_cast<uintmax_t>(info.st_size) >= kImageFileHeader + size) {
        length = static_cast<size_t>(info.st_size);
        mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // A mapping outlives its descriptor, so the file can be closed whether or not mmap succeeded.
    close(fd);
    if (mapped == MAP_FAILED) return nullptr;
    const auto* file = static_cast<const uint8_t*>(mapped);
    const uint32_t w = FileWord(file + 12), h = FileWord(file + 16);
    // The limits on w and h come before the length test and keep its product small: at most 0x4000
    // x 0x4000 x 4, or 2^30. For 1000 encoded bytes and a 64x32 image the length must be exactly
    // 20 + 1000 + 8192 = 9212. The encoded bytes are compared in full because the name is only a
    // digest.
    const bool fits = std::memcmp(file, kImageFileMagic, 8) == 0 && FileWord(file + 8) == size &&
                      w >= 1 && h >= 1 && w <= 0x4000 && h <= 0x4000 &&
                      length == kImageFileHeader + size + size_t{w} * h * 4 &&
                      std::memcmp(file + kImageFileHeader, data, size) == 0;
    if (!fits) {
        munmap(mapped, length);
        return nullptr;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    *mapping = mapped;
    *mappedBytes = length;
    // The pixels follow the encoded bytes directly; DecodeImage relies on this when it steps back
    // by `size` to find them.
    return file + kImageFileHeader + size;
}

// Writes the file beside its place and renames it there (a process reading at the same time
// sees the whole file or none), then drops the oldest files past the bytes kept.
void WriteImageFile(const std::filesystem::path& folder, const std::string& name,
                    const uint8_t* data, size_t size, int32_t width, int32_t height,
                    const uint8_t* pixels) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The process id keeps two processes that write the same image from sharing a temporary file.
    // The name's extension is then no longer ".bin", so the clean-up below passes over it.
    const std::filesystem::path temporary =
        folder / (name + ".part" + std::to_string(static_cast<long>(getpid())));
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return;
    uint8_t header[kImageFileHeader];
    std::memcpy(header, kImageFileMagic, 8);
    const uint32_t words[3] = {static_cast<uint32_t>(size), static_cast<uint32_t>(width),
                               static_cast<uint32_t>(height)};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            header[8 + 4 * i + k] = static_cast<uint8_t>(words[i] >> (8 * k));
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    bool written = std::fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
                   std::fwrite(data, 1, size, file) == size &&
                   std::fwrite(pixels, 1, bytes, file) == bytes;
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may only fail to reach the disk at this point.
    written = std::fclose(file) == 0 && written;
    if (written) std::filesystem::rename(temporary, folder / name, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return;
    }
    struct Kept {
        std::filesystem::file_time_type time;
        uintmax_t bytes;
        std::filesystem::path path;
    };
    std::vector<Kept> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string kept = entry.path().filename().string();
        if (kept.rfind("image-", 0) == 0 && entry.path().extension() == ".bin")
            files.push_back({entry.last_write_time(error), entry.file_size(error), entry.path()});
    }
    // Newest first, so the running total below reaches the limit at the oldest files.
    std::sort(files.begin(), files.end(),
              [](const Kept& a, const Kept& b) { return a.time > b.time; });
    uintmax_t total = 0;
    for (const Kept& kept : files) {
        // Removed files stay in the total, so once the limit is passed every older file goes as
        // well, however small. With files of 400, 300 and 200 MiB, newest first, the totals are
        // 400, 700 and 900, and only the third is removed.
        total += kept.bytes;
        if (total > kImageFolderBytes) std::filesystem::remove(kept.path, error);
    }
}

// The pixels of an encoded image, null when the loader cannot read it: decoded into `owned`
// (tracked memory the caller frees), or those of the kept image of the same bytes (a newly
// decoded image is kept, and `owned` stays null).
const uint8_t* DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                           uint8_t** owned) {
    *owned = nullptr;
    // Looks in memory first. A hit needs equal length and equal bytes, and the entry moves to the
    // front so that the least recently used one is dropped first.
    if (Texture_KeepDecodedImages) {
        // A page is handed over with the rest of its chunk after it: a kept image is known by
        // its own bytes only.
        size = ImageLoader_EncodedLength(data, size);
        for (auto it = g_keptImages.begin(); it != g_keptImages.end(); ++it) {
            if (it->encodedSize != size || std::memcmp(it->encoded, data, size) != 0) continue;
            // splice relinks the node without copying it, so `it` and the pointers inside the
            // entry stay valid for the lines below.
            g_keptImages.splice(g_keptImages.begin(), g_keptImages, it);
            *width = it->width;
            *height = it->height;
            return it->pixels;
        }
    }
    const bool inFolder = Texture_KeepDecodedImages && !Texture_DecodedImageFolder.empty();
    const std::filesystem::path folder(Texture_DecodedImageFolder);
    const std::string name = inFolder ? ImageFileName(data, size) : std::string();
    void* mapping = nullptr;
    size_t mappedBytes = 0;
    const uint8_t* mapped =
        inFolder ? MapImageFile(folder / name, data, size, width, height, &mapping, &mappedBytes)
                 : nullptr;
    uint8_t* pixels = nullptr;
    if (mapped != nullptr) {
        std::error_code error;
        std::filesystem::last_write_time(folder / name,
                                         std::filesystem::file_time_type::clock::now(), error);
    } else {
        pixels = ImageLoader_Decode(data, size, width, height);
        // With keeping off, the pixels pass to the caller through `owned`. A failed decode returns
        // null here too, so no entry is kept for an unreadable image.
        if (pixels == nullptr || !Texture_KeepDecodedImages) return *owned = pixels;
        if (inFolder) WriteImageFile(folder, name, data, size, *width, *height, pixels);
    }
    KeptImage& kept = g_keptImages.emplace_front();
    kept.encodedSize = size;
    kept.width = *width;
    kept.height = *height;
    kept.bytes = static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4;
    if (mapped != nullptr) {
        // In the mapped file the encoded bytes end where the pixels start.
        kept.encoded = mapped - size;
        kept.pixels = mapped;
        kept.mapping = mapping;
        kept.mappedBytes = mappedBytes;
    } else {
        // The caller's bytes may go away after the call, so the entry needs its own copy to
        // compare later requests with.
        kept.copy.assign(data, data + size);
        kept.encoded = kept.copy.data();
        kept.pixels = pixels;
    }
    g_keptBytes += size + kept.bytes;
    // Drops from the back but never the last remaining entry, which is the one just added: its
    // pixels are returned below, even when that image alone is over the budget.
    while (g_keptBytes > kKeptImageBudget && g_keptImages.size() > 1) {
        KeptImage& last = g_keptImages.back();
        g_keptBytes -= last.encodedSize + last.bytes;
        DropKeptImage(last);
        g_keptImages.pop_back();
    }
    return g_keptImages.front().pixels;
}

} // namespace

// Frees the memory and mappings only; files in Texture_DecodedImageFolder stay. Any pixel pointer
// got from DecodeImage for a kept image is invalid afterwards.
void Texture_ForgetDecodedImages() {
    for (KeptImage& kept : g_keptImages)
        DropKeptImage(kept);
    g_keptImages.clear();
    g_keptBytes = 0;
}

namespace {

// Replaces the record's size with the decoded one and writes only level 0, whatever `levels` is.
// Failure is shown by record->texture staying 0. The pixels are used before anything else can
// decode an image, as a later decode may drop a kept one.
void LoadEncodedImage(TextureRecord* record, const uint8_t* data, size_t size, int32_t format,
                      int32_t levels, TextureImageInfo* info) {
    int32_t width = 0, height = 0;
    uint8_t* owned = nullptr;
    const uint8_t* pixels = DecodeImage(data, size, &width, &height, &owned);
    if (pixels == nullptr) return;
    // Filled in before the size limit is tested, so the caller learns the dimensions even of an
    // image too large to get a texture.
    if (info != nullptr) *info = TextureImageInfo{width, height, 32, 1, format, 3, 0};
    // PackSize has 13 bits for each side, so 0x2000 is the largest size a record can hold.
    if (width > 0x2000 || height > 0x2000) {
        MemoryManager::Free(owned);
        return;
    }
    levels = std::clamp(levels, 1, 64);
    record->size = PackSize(width, height, levels);
    record->texture =
        CreateDeviceTexture(width, height, levels, format, Runner_Options.compressTextures);
    if (record->texture != 0)
        Device()->WriteTexture(record->texture, 0, 0, 0, width, height, pixels, width * 4);
    // Frees `owned`, not `pixels`: kept pixels belong to g_keptImages and must not be freed here.
    MemoryManager::Free(owned);
}

// A raw block is 16 bytes of header (the tag, width, height and pixel kind) followed by the
// pixels. Requiring 16 bytes also keeps `size - 16` in Texture_CreateNative from wrapping.
bool IsRawBlock(const uint8_t* data, size_t size) {
    return data != nullptr && size >= 16 && std::memcmp(data, "RAW ", 4) == 0;
}

// Writes the pixel copy into level `level` of the device texture.
bool UploadPixelCopy(TextureRecord* record, int32_t level) {
    gfx::Device* device = Device();
    if (device == nullptr || record->texture == 0 || record->pixels == nullptr) return false;
    int32_t tw = TextureRecord_Width(record), th = TextureRecord_Height(record);
    // Each level halves both sides but not below 1: level 7 of a 256x64 texture is 2x1.
    int32_t w = std::max(tw >> level, 1), h = std::max(th >> level, 1);
    // The pitch is that of the full-width copy at every level, so a smaller level is read from the
    // copy's top left corner.
    return device->WriteTexture(record->texture, level, 0, 0, w, h, record->pixels,
                                tw * BytesPerPixel(record->format));
}

} // namespace

// Sizes are stored minus one, so a `size` of 0 reads back as 1x1 with one level; none of the three
// readers can return 0.
int32_t TextureRecord_Width(const TextureRecord* r) {
    return static_cast<int32_t>(r->size & 0x1FFF) + 1;
}
int32_t TextureRecord_Height(const TextureRecord* r) {
    return static_cast<int32_t>((r->size >> 13) & 0x1FFF) + 1;
}
int32_t TextureRecord_Levels(const TextureRecord* r) {
    return static_cast<int32_t>(r->size >> 26) + 1;
}

TextureRecord* TextureRecord_First() {
    return g_records;
}

// Returns the smaller of the two limits because callers apply one value to both sides. The
// fallback of 8192 is also the largest side a record's size can hold.
int32_t Texture_GetMaxSize() {
    gfx::Device* device = Device();
    if (device == nullptr) return 8192;
    const gfx::Caps& caps = device->GetCaps();
    if (caps.maxTextureWidth == 0 || caps.maxTextureHeight == 0) return 8192;
    return std::min(caps.maxTextureWidth, caps.maxTextureHeight);
}

// The two pool flags exclude each other. Any `pool` other than 0 or 1 leaves both cleared; the
// remaining flags are untouched.
void TextureRecord_SetPoolFlags(TextureRecord* record, int32_t pool) {
    record->flags &= ~(kTextureDefaultPool | kTextureManagedPool);
    if (pool == 0)
        record->flags |= kTextureDefaultPool;
    else if (pool == 1)
        record->flags |= kTextureManagedPool;
}

// Returns a linked record, or null when its device objects could not be made. With
// Texture_CreateOnDemand nothing is asked of the device, so that failure only appears later, in
// SetupD3DTexture.
TextureRecord* TextureRecord_Create(int32_t w, int32_t h, int32_t, bool renderTarget,
                                    int32_t format) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    int32_t max = Texture_GetMaxSize();
    int32_t tw = RoundSize(w, max), th = RoundSize(h, max);
    // Targets and on-demand textures keep the exact size asked for; the rest are rounded, so a
    // 300x200 request makes a 512x256 texture.
    if (Texture_CreateOnDemand || renderTarget) {
        tw = w;
        th = h;
    }
    int32_t pool = renderTarget ? 0 : TexturePool();
    auto* record = new TextureRecord();
    record->size = PackSize(tw, th, 1);
    record->format = format;
    // An on-demand render target gets no pixel copy on purpose: having neither source nor pixels
    // is how SetupD3DTexture recognises that it must build target surfaces.
    if (!(renderTarget && Texture_CreateOnDemand))
        record->pixels = static_cast<uint32_t*>(
            MemoryManager::Alloc(static_cast<size_t>(tw) * th * 4, __FILE__, __LINE__, true));
    if (!Texture_CreateOnDemand) {
        record->texture = CreateDeviceTexture(tw, th, 1, format, false);
        bool made = record->texture != 0;
        if (made && renderTarget) made = CreateTargetSurfaces(record, tw, th);
        // The record is not in the list yet, so it is taken apart by hand here instead of through
        // TextureRecord_Free.
        if (!made) {
            Console_Main->Output("CreateTexture failed - %08x\n", kDeviceFailed);
            ReleaseDeviceObjects(record);
            MemoryManager::Free(record->pixels);
            delete record;
            return nullptr;
        }
        TakeLevelZero(record);
    }
    LinkRecord(record);
    TextureRecord_SetPoolFlags(record, pool);
    return record;
}

// `info` reports the size of the texture, which can exceed the image's: a 300x200 image in a
// 512x256 texture fills only the top left corner. TextureRecord_SetPixels therefore gets the
// image's own w and h.
TextureRecord* Texture_CreateNativeFromPixels(const uint8_t* pixels, int32_t w, int32_t h,
                                              TextureImageInfo* info, int32_t format) {
    int32_t max = Texture_GetMaxSize();
    int32_t tw = Texture_CreateOnDemand ? w : RoundSize(w, max);
    int32_t th = Texture_CreateOnDemand ? h : RoundSize(h, max);
    if (info != nullptr) *info = TextureImageInfo{tw, th, 32, 0, 6, -1, 6};
    TextureRecord* record = TextureRecord_Create(tw, th, 0, false, kTextureFormatARGB);
    if (record != nullptr) TextureRecord_SetPixels(record, 0, w, h, pixels);
    return record;
}

// Takes a raw block or an encoded image. A raw block is converted inside the caller's buffer, so
// passing the same block twice would undo the conversion. Under Texture_CreateOnDemand the record
// keeps the pointer to `data` and not a copy, so the buffer must outlive the record.
TextureRecord* Texture_CreateNative(uint8_t* data, size_t size, TextureImageInfo* info,
                                    int32_t format, int32_t) {
    if (IsRawBlock(data, size)) {
        uint32_t w = Bytes_ReadU32(data + 4), h = Bytes_ReadU32(data + 8),
                 kind = Bytes_ReadU32(data + 12);
        if (kind > 1 || w < 1 || h < 1 || w > 0x2000 || h > 0x2000) return nullptr;
        size_t bpp = kind == 0 ? 4 : 2;
        size_t count = static_cast<size_t>(w) * h;
        // Dividing the bytes present, rather than multiplying the pixels wanted, tells whether the
        // block is long enough without a product that could overflow.
        if ((size - 16) / bpp < count) return nullptr;
        uint8_t* pixels = data + 16;
        // Exchanges the first and third byte of every pixel, turning red-first order into the
        // blue-first order of the device format.
        if (kind == 0) {
            for (size_t i = 0; i < count; ++i)
                std::swap(pixels[i * 4], pixels[i * 4 + 2]);
            format = kTextureFormatARGB;
        } else {
            for (size_t i = 0; i < count; ++i) {
                uint16_t p = static_cast<uint16_t>(pixels[i * 2] | pixels[i * 2 + 1] << 8);
                // Reverses the order of the four 4-bit channels: 0x1234 becomes 0x4321.
                p = static_cast<uint16_t>((p >> 12) | ((p >> 4) & 0xF0) | ((p << 4) & 0xF00) |
                                          (p << 12));
                pixels[i * 2] = static_cast<uint8_t>(p);
                pixels[i * 2 + 1] = static_cast<uint8_t>(p >> 8);
            }
            format = kTextureFormatARGB4;
        }
        if (info != nullptr)
            *info = TextureImageInfo{static_cast<int32_t>(w),
                                     static_cast<int32_t>(h),
                                     kind == 0 ? 32 : 16,
                                     0,
                                     format,
                                     -1,
                                     format};
        if (Texture_CreateOnDemand) {
            auto* record = new TextureRecord();
            record->size = PackSize(static_cast<int32_t>(w), static_cast<int32_t>(h), 1);
            record->format = format;
            // SetupD3DTexture reads from here at first use and again after every
            // TextureRecord_Evict; by then the pixels are already converted.
            record->source = data;
            record->sourceSize = static_cast<int32_t>(size);
            LinkRecord(record);
            TextureRecord_SetPoolFlags(record, TexturePool());
            return record;
        }
        TextureRecord* record = TextureRecord_Create(static_cast<int32_t>(w),
                                                     static_cast<int32_t>(h), 0, false, format);
        if (record != nullptr)
            TextureRecord_SetPixels(record, 0, static_cast<int32_t>(w), static_cast<int32_t>(h),
                                    pixels);
        return record;
    }

    auto* record = new TextureRecord();
    // A 1x1 placeholder until the real size is known, from the PNG header or from the decoded
    // image.
    record->size = PackSize(1, 1, 1);
    record->format = format;
    if (Texture_CreateOnDemand) {
        record->source = data;
        record->sourceSize = static_cast<int32_t>(size);
        bool png = data != nullptr && size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0;
        int32_t width = 0, height = 0;
        // A PNG's size goes into the record at once. For other encoded images only `info` gets it,
        // and the record reads as 1x1 until LoadEncodedImage has run.
        if (png) {
            TextureRecord_ReadPNGSize(record);
            width = TextureRecord_Width(record);
            height = TextureRecord_Height(record);
        } else if (!ImageLoader_GetInfo(data, size, &width, &height)) {
            delete record;
            return nullptr;
        }
        if (info != nullptr)
            *info = TextureImageInfo{width,
                                     height,
                                     record->format == 6 ? 32 : 16,
                                     0,
                                     png ? record->format : format,
                                     3,
                                     record->format};
        LinkRecord(record);
        TextureRecord_SetPoolFlags(record, TexturePool());
        return record;
    }
    // Cleared first so that an image that cannot be decoded leaves zero sizes in `info`. The
    // record is still linked and returned in that case, with no texture.
    if (info != nullptr) *info = TextureImageInfo{0, 0, 0, 0, format, 3, 0};
    LoadEncodedImage(record, data, size, format, 1, info);
    LinkRecord(record);
    if (record->texture != 0) {
        TakeLevelZero(record);
        TextureRecord_SetPoolFlags(record, TexturePool());
    }
    return record;
}

// Builds the device objects from the first thing the record has: a raw block, an encoded image,
// the pixel copy, or nothing, which means a render target. After a failure the texture is still 0,
// so the next use tries again.
void SetupD3DTexture(TextureRecord* record) {
    gfx::Device* device = Device();
    if (record == nullptr || device == nullptr) return;
    int32_t w = TextureRecord_Width(record), h = TextureRecord_Height(record);
    const uint8_t* pixels = nullptr;
    int32_t pitch = w * BytesPerPixel(record->format);
    if (IsRawBlock(record->source, static_cast<size_t>(record->sourceSize))) {
        pixels = record->source + 16;
    } else if (record->source != nullptr) {
        // The stored size may still be the 1x1 placeholder, so the texture is created inside this
        // call, at the size that decoding finds.
        LoadEncodedImage(record, record->source, static_cast<size_t>(record->sourceSize),
                         record->format, TextureRecord_Levels(record), nullptr);
        TakeLevelZero(record);
        return;
    } else if (record->pixels != nullptr) {
        pixels = reinterpret_cast<const uint8_t*>(record->pixels);
    }
    if (pixels == nullptr) {
        record->texture = CreateDeviceTexture(w, h, 1, record->format, false);
        if (record->texture == 0 || !CreateTargetSurfaces(record, w, h)) {
            Console_Main->Output("SetupD3DTexture failed - %08x\n", kDeviceFailed);
            ReleaseDeviceObjects(record);
            return;
        }
        // Render targets belong to the default pool whichever interface is in use, as in
        // TextureRecord_Create.
        TextureRecord_SetPoolFlags(record, 0);
        return;
    }
    record->texture =
        CreateDeviceTexture(w, h, TextureRecord_Levels(record), record->format, false);
    if (record->texture == 0) {
        Console_Main->Output("SetupD3DTexture failed - %08x\n", kDeviceFailed);
        return;
    }
    device->WriteTexture(record->texture, 0, 0, 0, w, h, pixels, pitch);
    TakeLevelZero(record);
}

void Texture_Bind(TextureRecord* record) {
    if (record != nullptr && record->texture == 0) SetupD3DTexture(record);
}

// Unlike Texture_Bind, does nothing unless textures are created on demand.
void Texture_Prefetch(TextureRecord* record) {
    if (record != nullptr && Texture_CreateOnDemand && record->texture == 0)
        SetupD3DTexture(record);
}

// Limited to on-demand textures because only those can be rebuilt from `source` or `pixels`. A
// render target has neither, so whatever was drawn into it is lost and it comes back as a new
// texture.
void TextureRecord_Evict(TextureRecord* record) {
    if (record == nullptr || !Texture_CreateOnDemand) return;
    Batch_ForgetTexture(record);
    // Has to come before the release, which resets the handles that ForgetTarget compares.
    ForgetTarget(record);
    ReleaseDeviceObjects(record);
}

// Frees the pixel copy but not `source`, which stays the property of whoever passed it in.
void TextureRecord_Free(TextureRecord* record) {
    if (record == nullptr) return;
    Batch_ForgetTexture(record);
    ForgetTarget(record);
    ReleaseDeviceObjects(record);
    MemoryManager::Free(record->pixels);
    UnlinkRecord(record);
    delete record;
}

// Updates the pixel copy first and then the device from that copy, so both agree and an evicted
// texture comes back with the new pixels. Returns false when the record has no copy or the upload
// fails.
bool TextureRecord_SetPixels(TextureRecord* record, int32_t level, int32_t w, int32_t h,
                             const uint8_t* pixels) {
    if (record == nullptr || pixels == nullptr) return false;
    int32_t tw = TextureRecord_Width(record), th = TextureRecord_Height(record);
    if (record->pixels != nullptr) {
        auto* copy = reinterpret_cast<uint8_t*>(record->pixels);
        if (record->format == kTextureFormatARGB4) {
            size_t bytes = static_cast<size_t>(std::min(w, tw)) * std::min(h, th) * 2;
            std::memcpy(copy, pixels, bytes);
        } else {
            // Clips to the smaller of image and texture, then copies row by row because the
            // strides differ: for a 300-wide image in a 512-wide texture, row 1 moves from byte
            // 1200 to byte 2048.
            int32_t rows = std::min(h, th), bytes = std::min(w, tw) * 4;
            for (int32_t row = 0; row < rows; ++row)
                std::memcpy(copy + static_cast<size_t>(row) * tw * 4,
                            pixels + static_cast<size_t>(row) * w * 4, bytes);
        }
    }
    if (Texture_CreateOnDemand && record->texture == 0) SetupD3DTexture(record);
    return UploadPixelCopy(record, level);
}

// For callers that have changed record->pixels themselves: sends just the given rectangle of the
// copy to the device.
bool TextureRecord_UpdateRect(TextureRecord* record, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (record == nullptr || record->pixels == nullptr) return false;
    // Counts as success, since SetupD3DTexture will upload the whole copy when the texture is
    // built.
    if (record->texture == 0) return true;
    int32_t tw = TextureRecord_Width(record), th = TextureRecord_Height(record);
    // Clips to the texture: x = -4 with w = 10 leaves columns 0 to 5. A rectangle wholly outside
    // is no error and returns true.
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    int32_t right = std::min(x + w, tw), bottom = std::min(y + h, th);
    if (right <= left || bottom <= top) return true;
    int32_t bpp = BytesPerPixel(record->format);
    const auto* copy = reinterpret_cast<const uint8_t*>(record->pixels);
    return Device() != nullptr &&
           Device()->WriteTexture(record->texture, 0, left, top, right - left, bottom - top,
                                  copy + (static_cast<size_t>(top) * tw + left) * bpp, tw * bpp);
}

// A header that cannot be read or a side above 0x2000 leaves size and format as they were.
void TextureRecord_ReadPNGSize(TextureRecord* record) {
    int32_t width = 0, height = 0;
    // A negative sourceSize would turn into a huge size_t, so it is raised to 0 first.
    if (!PNG_GetSize(record->source, static_cast<size_t>(std::max(record->sourceSize, 0)), &width,
                     &height) ||
        width > 0x2000 || height > 0x2000) {
        Console_Main->Output("an error occured\n");
        return;
    }
    record->size = PackSize(width, height, 1);
    record->format = kTextureFormatARGB;
}

// The flag is cleared even when nothing needs copying, so Texture_SetStage does not ask again
// until the record is next made a target.
void TextureRecord_ResolveTarget(TextureRecord* record) {
    record->flags &= ~kTextureRenderPending;
    gfx::Device* device = Device();
    if (device == nullptr || record->texture == 0 || record->renderSurface == 0) return;
    // Level 0 is the texture itself: there is nothing to copy.
    if (record->renderSurface == device->TextureSurface(record->texture)) return;
    device->CopySurfaceToTexture(record->renderSurface, record->texture);
}

// ---- Render targets ----------------------------------------------------------------------

bool Texture_SetRenderTarget(TextureRecord* record, int32_t slot) {
    gfx::Device* device = Device();
    if (device == nullptr || record == nullptr) return false;
    // Drawing queued so far belongs to the old target and has to be sent before the target
    // changes.
    GraphicsFlush();
    if (Texture_CreateOnDemand && record->texture == 0) SetupD3DTexture(record);
    if (slot < 0 || slot >= GraphicsDevice.renderTargetCount || slot >= gfx::kRenderTargetSlots)
        return false;
    bool ok = device->SetRenderTarget(slot, record->renderSurface);
    // All slots share one depth surface, and it follows the record in slot 0. An ordinary texture
    // has none, so this then sets 0.
    if (slot == 0) ok = device->SetDepthStencil(record->depthSurface);
    g_currentTextures[slot] = record;
    // From here on the texture may lag behind its render surface, until
    // TextureRecord_ResolveTarget runs.
    record->flags |= kTextureRenderPending;
    return ok;
}

TextureRecord* RenderTarget_Current(int32_t slot) {
    return slot >= 0 && slot < gfx::kRenderTargetSlots ? g_currentTextures[slot] : nullptr;
}

int32_t RenderTarget_Depth() {
    return g_savedCount;
}

// Saves the device's surfaces together with the matching records and changes no target. When the
// stack is full it returns false and saves nothing, so no pop should follow.
bool RenderTarget_Push() {
    gfx::Device* device = Device();
    if (g_savedCount >= kRenderTargetStackDepth) return false;
    SavedTargets& saved = g_saved[g_savedCount];
    // Clears what an earlier use of this frame left, including slots beyond the device's target
    // count.
    saved = SavedTargets{};
    int32_t count = std::min(GraphicsDevice.renderTargetCount, gfx::kRenderTargetSlots);
    for (int32_t slot = 0; slot < count; ++slot) {
        saved.surfaces[slot] = device != nullptr ? device->GetRenderTarget(slot) : 0;
        saved.records[slot] = g_currentTextures[slot];
    }
    saved.depth = device != nullptr ? device->GetDepthStencil() : 0;
    ++g_savedCount;
    return true;
}

bool RenderTarget_Pop() {
    gfx::Device* device = Device();
    if (device == nullptr || g_savedCount == 0) return false;
    GraphicsFlush();
    // The frame is taken off before it is restored, so it is used up even if a SetRenderTarget
    // below fails.
    const SavedTargets& saved = g_saved[--g_savedCount];
    int32_t count = std::min(GraphicsDevice.renderTargetCount, gfx::kRenderTargetSlots);
    for (int32_t slot = 0; slot < count; ++slot) {
        if (!device->SetRenderTarget(slot, saved.surfaces[slot])) return false;
        TextureRecord* record = saved.records[slot];
        g_currentTextures[slot] = record;
        if (record != nullptr) {
            if (Texture_CreateOnDemand && record->texture == 0) SetupD3DTexture(record);
            // Drawing into this record resumes, and the flag may have been cleared meanwhile by
            // binding it as a texture.
            record->flags |= kTextureRenderPending;
        }
    }
    device->SetDepthStencil(saved.depth);
    return true;
}

void RenderTarget_PopAll() {
    while (g_savedCount > 0)
        if (!RenderTarget_Pop()) break;
    // Pop fails without a device and leaves its frames in place; they are discarded here so that
    // the stack ends empty either way.
    g_savedCount = 0;
}

// Brings the device back to the back buffer in slot 0, no other targets and the back buffer's
// depth, setting only what differs.
void RenderTarget_Reset() {
    RenderTarget_PopAll();
    for (TextureRecord*& current : g_currentTextures)
        current = nullptr;
    gfx::Device* device = Device();
    if (device == nullptr) return;
    if (device->GetRenderTarget(0) != device->BackBufferSurface()) {
        GraphicsFlush();
        device->SetRenderTarget(0, device->BackBufferSurface());
    }
    for (int32_t slot = 1; slot < GraphicsDevice.renderTargetCount; ++slot)
        if (device->GetRenderTarget(slot) != 0) device->SetRenderTarget(slot, 0);
    if (device->GetDepthStencil() != device->BackBufferDepth())
        device->SetDepthStencil(device->BackBufferDepth());
}

// Restores the targets only when exactly one frame is saved. With three saved, for instance, all
// are discarded and the current targets stay bound.
void RenderTarget_Unwind() {
    if (g_savedCount != 1)
        g_savedCount = 0;
    else
        RenderTarget_Pop();
}

// ---- Texture stages ----------------------------------------------------------------------

// Pixels drawn into a render surface of the record's own (multisampled) reach the texture
// only when it is bound: until then the texture's fill says nothing of them.
bool Texture_FilledWith(const TextureRecord* record, uint32_t* colour) {
    gfx::Device* device = Device();
    uint32_t argb = 0;
    if (device == nullptr || record == nullptr || record->texture == 0) return false;
    // A target that draws straight into level 0 of its texture passes this test even while
    // pending, as its pixels are already there.
    if ((record->flags & kTextureRenderPending) &&
        record->renderSurface != device->TextureSurface(record->texture))
        return false;
    // The fill is read as ARGB and handed on with red and blue exchanged: 0xFF112233 becomes
    // 0xFF332211. `colour` is not written when the function returns false.
    if (!device->TextureFill(record->texture, &argb)) return false;
    *colour = (argb & 0xFF00FF00u) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF);
    return true;
}

void Texture_SetStage(int32_t stage, TextureRecord* record) {
    gfx::Device* device = Device();
    if (stage < 0 || stage > 8 || device == nullptr) return;
    if (record == nullptr) {
        device->SetTexture(stage, 0);
        return;
    }
    if (Texture_CreateOnDemand && record->texture == 0) SetupD3DTexture(record);
    // Must come before SetTexture, or a multisampled target would be sampled without its latest
    // drawing.
    if (record->flags & kTextureRenderPending) TextureRecord_ResolveTarget(record);
    device->SetTexture(stage, record->texture);
    // Counts changes between successive calls whatever the stage: setting textures A, A, B, A from
    // a fresh start adds 3. Unbinding with a null record leaves the counter and the remembered
    // texture alone.
    if (record->texture != g_lastStageTexture) {
        ++Texture_SwapCount;
        g_lastStageTexture = record->texture;
    }
}

void Texture_SetStageBlending(bool on) {
    gfx::Device* device = Device();
    if (device != nullptr) device->SetTextureBlending(0, on);
}

// Makes the next texture set count as a swap, even if it is the same one as before.
void Texture_ForgetStages() {
    g_lastStageTexture = 0;
}
