// The surface table, the surface-target stack and the surface draw cores.
#include "Graphics/Graphics_Surface.h"

#include "Buffer/Buffer_Graphics.h"
#include "Code/Code_Error.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Window_Operations.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

int32_t Surface_ApplicationId = kNoApplicationSurface;
int32_t Surface_ApplicationWidth = -1;
int32_t Surface_ApplicationHeight = -1;
bool Surface_ApplicationResizePending = false;
int32_t Surface_ApplicationRequestWidth = 0;
int32_t Surface_ApplicationRequestHeight = 0;
bool Surface_DrawingToSurface = false;
void (*Surface_GuiProjection)() = nullptr;

namespace {

// One level of the surface-target stack: what surface_reset_target puts back.
struct TargetFrame {
    int32_t viewport[4];  // x, y, width, height
    int32_t viewArea[4];  // x, y, width, height, cut toward zero
    float angle;          // of the view area, degrees
    bool drawingToSurface;
    int32_t targets[gfx::kRenderTargetSlots];
};

// Records live in the map's nodes, whose addresses stay put while other ids come and go.
std::unordered_map<int32_t, SurfaceRecord> g_surfaces;
int32_t g_nextId = 0; // freed ids are never handed out again
int32_t g_targets[gfx::kRenderTargetSlots] = {-1, -1, -1, -1};
TargetFrame g_frames[kSurfaceStackDepth];
int32_t g_depth = 0;

constexpr double kDegreesToRadians = static_cast<double>(3.14159265f) / 180.0;

TextureRecord* RecordOf(const SurfaceRecord* surface) {
    return surface != nullptr ? Texture_GetNative(surface->texture) : nullptr;
}

// The render-target module may have emptied its save stack (frame begin, device reset);
// levels it no longer holds are stale here too.
void SyncDepth() {
    if (g_depth > RenderTarget_Depth()) g_depth = RenderTarget_Depth();
}

void TrackApplicationSize(int32_t id, int32_t width, int32_t height) {
    if (id != Surface_ApplicationId) return;
    Surface_ApplicationWidth = width;
    Surface_ApplicationHeight = height;
    Window_Surface.width = width;
    Window_Surface.height = height;
}

// ---- The buffer module's surface service ----

bool ServiceExists(int32_t id) {
    return Surface_Exists(id);
}
int32_t ServiceWidth(int32_t id) {
    return Surface_GetWidth(id);
}
int32_t ServiceHeight(int32_t id) {
    return Surface_GetHeight(id);
}
uint32_t* ServiceRead(int32_t id) {
    SurfaceRecord* surface = Surface_Get(id);
    TextureRecord* record = RecordOf(surface);
    if (record == nullptr) return nullptr;
    return Texture_ReadPixels(record, 0, 0, surface->width, surface->height);
}
void ServiceWrite(int32_t id, const uint32_t* pixels) {
    SurfaceRecord* surface = Surface_Get(id);
    TextureRecord* record = RecordOf(surface);
    if (record == nullptr || pixels == nullptr) return;
    Texture_WritePixels(pixels, record, 0, 0, surface->width, surface->height);
}
const BufferSurfaceService kBufferService = {ServiceExists, ServiceWidth, ServiceHeight,
                                             ServiceRead, ServiceWrite};

} // namespace

// ---- The table ---------------------------------------------------------------------------

int32_t Surface_Create(int32_t width, int32_t height, int32_t id) {
    SurfaceRecord* surface;
    if (id >= 0) {
        surface = Surface_Get(id);
        if (surface == nullptr) return -1;
    } else {
        while (g_surfaces.count(g_nextId) != 0)
            ++g_nextId;
        id = g_nextId++;
        surface = &g_surfaces[id];
        *surface = SurfaceRecord{id, 0, 0, 0};
    }
    surface->texture = Texture_CreateEmpty(width, height, true);
    surface->width = width;
    surface->height = height;
    TrackApplicationSize(id, width, height);
    return id;
}

bool Surface_Exists(int32_t id) {
    return g_surfaces.count(id) != 0;
}

SurfaceRecord* Surface_Get(int32_t id) {
    auto it = g_surfaces.find(id);
    return it != g_surfaces.end() ? &it->second : nullptr;
}

int32_t Surface_GetWidth(int32_t id) {
    if (id == Surface_ApplicationId) return Surface_ApplicationWidth;
    SurfaceRecord* surface = Surface_Get(id);
    return surface != nullptr ? surface->width : -1;
}

int32_t Surface_GetHeight(int32_t id) {
    if (id == Surface_ApplicationId) return Surface_ApplicationHeight;
    SurfaceRecord* surface = Surface_Get(id);
    return surface != nullptr ? surface->height : -1;
}

int32_t Surface_GetTexture(int32_t id) {
    SurfaceRecord* surface = Surface_Get(id);
    return surface != nullptr ? surface->texture : -1;
}

int32_t Surface_Count() {
    return static_cast<int32_t>(g_surfaces.size());
}

SurfaceRecord* Surface_ReleaseTexture(int32_t id) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr) return nullptr;
    bool bound = false;
    for (int32_t target : g_targets)
        bound = bound || target == id;
    if (bound) Surface_ResetTarget();
    // A binding of slots 1..3 is not part of the stack: it is let go here, so that the
    // device never keeps a released surface bound.
    gfx::Device* device = Graphics_GetDevice();
    for (int32_t slot = 1; slot < gfx::kRenderTargetSlots; ++slot)
        if (g_targets[slot] == id) {
            if (device != nullptr) device->SetRenderTarget(slot, 0);
            g_targets[slot] = -1;
        }
    if (surface->texture >= 0) Texture_Free(surface->texture);
    surface->texture = -1;
    return surface;
}

void Surface_Free(int32_t id, bool force) {
    if (id == Surface_ApplicationId && !force) return;
    GraphicsFlush();
    if (Surface_ReleaseTexture(id) == nullptr) return;
    g_surfaces.erase(id);
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
    GraphicsFlush();
    SurfaceRecord* surface = Surface_ReleaseTexture(id);
    if (surface == nullptr) return false;
    surface->texture = -1;
    surface->width = surface->height = 0;
    TrackApplicationSize(id, 1, 1);
    return Surface_Create(width, height, id) >= 0;
}

void Surface_FreeAll() {
    std::vector<int32_t> ids;
    ids.reserve(g_surfaces.size());
    for (const auto& [id, surface] : g_surfaces)
        ids.push_back(id);
    for (int32_t id : ids)
        Surface_ReleaseTexture(id);
    g_surfaces.clear();
    Surface_ApplicationId = kNoApplicationSurface;
    Surface_ClearStack();
}

// ---- The surface-target stack ------------------------------------------------------------

bool Surface_PushTarget(int32_t slot, int32_t id) {
    if (slot < 0 || slot >= gfx::kRenderTargetSlots || Graphics_GetDevice() == nullptr)
        return false;
    GraphicsFlush();
    SurfaceRecord* surface = Surface_Get(id);
    TextureRecord* record = RecordOf(surface);
    if (record == nullptr) return false;
    if (slot > 0) {
        g_targets[slot] = id;
        return Texture_SetRenderTarget(record, slot);
    }
    SyncDepth();
    if (g_depth >= kSurfaceStackDepth || !RenderTarget_Push()) {
        RuntimeError_Show("surface stack is full - ensure surface_reset_target() is called for "
                          "each surface_set_target().",
                          false);
        return false;
    }
    TargetFrame& frame = g_frames[g_depth];
    const MatrixLayerState& m = Graphics_Matrices;
    for (int32_t i = 0; i < 4; ++i) {
        frame.viewport[i] = m.viewport[i];
        frame.viewArea[i] = static_cast<int32_t>(m.viewArea[i]);
    }
    // Before any view has set a viewport the matrix layer holds none (-1): the device's own
    // is what a reset must give back.
    if (m.viewport[2] < 0 || m.viewport[3] < 0) {
        gfx::Viewport current = Graphics_GetDevice()->GetViewport();
        frame.viewport[0] = current.x;
        frame.viewport[1] = current.y;
        frame.viewport[2] = current.width;
        frame.viewport[3] = current.height;
    }
    frame.angle = m.viewArea[4];
    frame.drawingToSurface = Surface_DrawingToSurface;
    std::memcpy(frame.targets, g_targets, sizeof(g_targets));
    ++g_depth;
    if (!Texture_SetRenderTarget(record, 0)) {
        // The level just saved is given back, so that the stack stays balanced.
        --g_depth;
        RenderTarget_Pop();
        return false;
    }
    Graphics_SetViewport(0, 0, surface->width, surface->height);
    Graphics_SetViewArea(0.0f, 0.0f, static_cast<float>(surface->width),
                         static_cast<float>(surface->height), 0.0f);
    g_targets[0] = id;
    Surface_DrawingToSurface = true;
    Graphics_InvalidateCullRect();
    return true;
}

bool Surface_ResetTarget() {
    if (Graphics_GetDevice() == nullptr) return false;
    GraphicsFlush();
    SyncDepth();
    if (g_depth == 0) {
        RenderTarget_Pop();
        g_targets[0] = -1;
        return false;
    }
    if (!RenderTarget_Pop()) return false;
    const TargetFrame& frame = g_frames[--g_depth];
    std::memcpy(g_targets, frame.targets, sizeof(g_targets));
    Surface_DrawingToSurface = frame.drawingToSurface;
    if (Surface_GuiProjection != nullptr) {
        Surface_GuiProjection();
    } else {
        Graphics_SetViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2],
                             frame.viewport[3]);
        Graphics_SetViewArea(static_cast<float>(frame.viewArea[0]),
                             static_cast<float>(frame.viewArea[1]),
                             static_cast<float>(frame.viewArea[2]),
                             static_cast<float>(frame.viewArea[3]), frame.angle);
    }
    Graphics_InvalidateCullRect();
    return true;
}

int32_t Surface_CurrentTarget(int32_t slot) {
    return slot >= 0 && slot < gfx::kRenderTargetSlots ? g_targets[slot] : -1;
}

int32_t Surface_StackDepth() {
    SyncDepth();
    return g_depth;
}

void Surface_ClearStack() {
    g_depth = 0;
    for (int32_t& target : g_targets)
        target = -1;
    Surface_DrawingToSurface = false;
}

// ---- Draw cores ----------------------------------------------------------------------------

namespace {

// Whether the quad from (x0, y0) to (x1, y1) lands on the whole w x h target: the viewport is
// all of it and the world, view and projection matrices map the quad, flat and unturned, onto
// the target's size with its corners within half a pixel of the target's (the offset that
// puts texel centres on pixel centres), so that every pixel takes the texel under it.
bool LandsOnTarget(float x0, float y0, float x1, float y1, int32_t w, int32_t h) {
    const MatrixLayerState& m = Graphics_Matrices;
    const int32_t* v = m.viewport;
    if (w <= 0 || h <= 0 || v[0] != 0 || v[1] != 0 || v[2] != w || v[3] != h) return false;
    const float* t = m.matrices[kMatrixWorldViewProj];
    const double z = m.drawDepth;
    if (t[1] != 0 || t[3] != 0 || t[4] != 0 || t[7] != 0 || z * t[11] + t[15] != 1) return false;
    const double left = (x0 * t[0] + z * t[8] + t[12] + 1) / 2 * w;
    const double right = (x1 * t[0] + z * t[8] + t[12] + 1) / 2 * w;
    const double top = (1 - (y0 * t[5] + z * t[9] + t[13])) / 2 * h;
    const double bottom = (1 - (y1 * t[5] + z * t[9] + t[13])) / 2 * h;
    constexpr double kSlack = 1.0 / 1024;
    auto near = [](double a, double b) { return std::fabs(a - b) <= kSlack; };
    return left >= -0.5 - kSlack && left <= kSlack && top >= -0.5 - kSlack && top <= kSlack &&
           near(right - left, w) && near(bottom - top, h);
}

// Whether the draw's shader (the pending one when a change waits) is none, or one that draws
// as the built-in stages: a kind-1 shader, whose vt_Matrices hold the transposed matrices.
bool DrawsWithBuiltinStages() {
    const ShaderRecord* shader = Shader_ChangePending() ? Shader_Pending() : Shader_Current();
    return shader == nullptr ||
           (shader->kind == 1 && shader->native != nullptr && shader->native->drawsAsBuiltin);
}

// Whether a draw of a surface in `colour` at `alpha` leaves each pixel it covers as the texel
// under it, copied or blended by its alpha: white at full alpha, nearest sampling, the built-in
// stages, solid, no depth, stencil or alpha test, no fog, lighting or culling, blending off or
// by the source's alpha. `blended` tells which of the two; `colourMask` gets the channels
// written.
bool CopiesTexels(uint32_t colour, float alpha, bool* blended, uint32_t* colourMask) {
    if (Colour_ToARGB(colour, alpha) != 0xFFFFFFFFu) return false;
    if (!DrawsWithBuiltinStages()) return false;
    if (RenderState_GetSampler(0, kSamplerMagFilter) == 0 ||
        RenderState_GetSampler(0, kSamplerMinFilter) == 0)
        return false; // linear filtering
    const uint32_t fill = RenderState_Get(kRSFillMode), cull = RenderState_Get(kRSCullMode);
    if (fill == 1 || fill == 2 || cull == 1 || cull == 2) return false;
    for (int32_t state :
         {kRSZEnable, kRSStencilEnable, kRSAlphaTestEnable, kRSFogEnable, kRSLighting})
        if (RenderState_Get(state) != 0) return false;
    *blended = RenderState_Get(kRSAlphaBlendEnable) != 0;
    if (*blended && (RenderState_Get(kRSSrcBlend) != 5 || RenderState_Get(kRSDestBlend) != 6))
        return false;
    *colourMask = RenderState_Get(kRSColourWriteEnable) & 0xFu;
    return true;
}

// The device texture of a surface, its pending render resolved; null when it has none.
TextureRecord* SourceRecord(const SurfaceRecord* surface) {
    TextureRecord* record = Texture_GetNative(surface->texture);
    if (record == nullptr || record->texture == 0) return nullptr;
    GraphicsFlush(); // what was drawn before comes first, into the target and the surface
    if (record->flags & kTextureRenderPending) TextureRecord_ResolveTarget(record);
    return record;
}

// A draw of a surface that copies its pixels over the target, each as a block of whole
// pixels, is handed to the device, which may do it for less than the draw costs (a software
// rasterizer's device works such copies out on the CPU); false when it is to be drawn.
// - Into the window (no surface target): a stretched picture over every pixel of it, with
//   every colour written, is the window's picture (ShowScaledImage).
// - Into a surface: the surface drawn unscaled over all of a surface of its size, the only
//   target (CopyImageToTarget).
bool HandOver(const SurfaceRecord* surface, float x, float y, float width, float height,
              uint32_t colour, float alpha) {
    gfx::Device* device = Graphics_GetDevice();
    bool blended = false;
    uint32_t colourMask = 0;
    if (device == nullptr || !CopiesTexels(colour, alpha, &blended, &colourMask)) return false;
    if (Surface_StackDepth() == 0) {
        int32_t w = 0, h = 0;
        Graphics_GetBackBufferSize(&w, &h);
        if (colourMask != 0xFu || !LandsOnTarget(x, y, x + width, y + height, w, h))
            return false;
        TextureRecord* record = SourceRecord(surface);
        return record != nullptr &&
               device->ShowScaledImage(record->texture, surface->width, surface->height,
                                       blended);
    }
    for (int32_t slot = 1; slot < gfx::kRenderTargetSlots; ++slot)
        if (g_targets[slot] != -1) return false;
    const SurfaceRecord* target = Surface_Get(g_targets[0]);
    if (target == nullptr || target == surface || target->width != surface->width ||
        target->height != surface->height ||
        !LandsOnTarget(x, y, x + width, y + height, target->width, target->height))
        return false;
    TextureRecord* record = SourceRecord(surface);
    return record != nullptr && device->CopyImageToTarget(record->texture, surface->width,
                                                          surface->height, blended, colourMask);
}

} // namespace

void Surface_Draw(int32_t id, float x, float y) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr) return;
    // The draw's corners carry ids in their colours while those are on.
    if (!CornerIdEnabled && surface->width > 0 && surface->height > 0 &&
        HandOver(surface, x, y, static_cast<float>(surface->width),
                 static_cast<float>(surface->height), 0xFFFFFF, Draw_GetAlpha()))
        return;
    Texture_Draw(surface->texture, x, y);
}

void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr) return;
    Texture_DrawExt(surface->texture, 0, 0, x, y, xscale, yscale,
                    static_cast<float>(angle * kDegreesToRadians), colour, alpha);
}

void Surface_DrawStretched(int32_t id, float x, float y, float width, float height,
                           uint32_t colour, float alpha) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr || width <= 0 || height <= 0 || surface->width <= 0 ||
        surface->height <= 0)
        return;
    if (HandOver(surface, x, y, width, height, colour, alpha)) return;
    Texture_DrawExt(surface->texture, 0, 0, x, y, width / static_cast<float>(surface->width),
                    height / static_cast<float>(surface->height), 0, colour, alpha);
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, uint32_t colour, float alpha) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr) {
        RuntimeError_Report("Trying to use non-existing surface.", false);
        return false;
    }
    Texture_DrawPart(surface->texture, left, top, width, height, x, y, xscale, yscale, 0, colour,
                     alpha);
    return true;
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr) return;
    Texture_DrawGeneral(surface->texture, left, top, width, height, x, y, xscale, yscale,
                        static_cast<float>(angle * kDegreesToRadians), c1, c2, c3, c4, alpha);
}

void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htile,
                       bool vtile, float areaX, float areaY, float areaWidth, float areaHeight,
                       uint32_t colour, float alpha) {
    SurfaceRecord* surface = Surface_Get(id);
    if (surface == nullptr) return;
    Texture_DrawTiled(surface->texture, 0, 0, x, y, xscale, yscale, htile, vtile, areaX, areaY,
                      areaWidth, areaHeight, colour, alpha);
}

// ---- Reading ---------------------------------------------------------------------------------

TBitmap* Surface_ReadToBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (Graphics_GetDevice() == nullptr) return nullptr;
    TextureRecord* record = RecordOf(Surface_Get(id));
    if (record == nullptr) return nullptr;
    GraphicsFlush();
    uint32_t* pixels = Texture_ReadPixels(record, x, y, width, height);
    if (pixels == nullptr) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(kBitmapFormat32);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* line = nullptr;
        bitmap->Lock(row, &line, nullptr);
        if (line != nullptr)
            std::memcpy(line, pixels + static_cast<size_t>(row) * width,
                        static_cast<size_t>(width) * 4);
    }
    MemoryManager::Free(pixels);
    return bitmap;
}

void Graphics_SurfaceInit() {
    Graphics_Hooks.surfacesFreeAll = Surface_FreeAll;
    Buffer_SetSurfaceService(&kBufferService);
}
