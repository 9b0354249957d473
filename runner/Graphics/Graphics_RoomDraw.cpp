// Room drawing per view. Each view sets its viewport and camera and then clears and draws
// only its own port, so one view's clear never reaches another's. Within a view the
// backgrounds come first, then instances, tiles and particle systems from the greatest
// depth down, then the foregrounds.
#include "Graphics/Graphics_RoomDraw.h"

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/Code_Error.h"
#include "Debug/Debug_Profiler.h"
#include "Function/Function_SpriteDraw.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Object/Object_Class.h"
#include "Object/Object_Lists.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Particle/Particle_Main.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Step.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"

#include <algorithm>
#include <cmath>

AppSurfaceState Graphics_AppSurface;

namespace {

// Draw event numbers.
constexpr int32_t kDrawNormal = 0;
constexpr int32_t kDrawGUI = 64;
constexpr int32_t kDrawBegin = 72;
constexpr int32_t kDrawEnd = 73;
constexpr int32_t kDrawGUIBegin = 74;
constexpr int32_t kDrawGUIEnd = 75;
constexpr int32_t kPreDraw = 76;
constexpr int32_t kPostDraw = 77;

constexpr float kMaxDrawDepth = 11000.0f;
constexpr float kNoParticleDepth = -1e8f;

void BackBufferSize(int32_t* w, int32_t* h) {
    Graphics_GetBackBufferSize(w, h);
}

void SetScreenBounds(const int32_t r[4]) {
    for (int i = 0; i < 4; ++i)
        Graphics_Matrices.screenBounds[i] = r[i];
    Graphics_InvalidateCullRect();
}

bool Drawable(const CInstance* inst) {
    return !inst->marked && !inst->deactivated && inst->visible;
}

// Whether the instance's record has the event (CObject::HasEvent), answered from the
// lookup that running it makes, kept in `kept`, when the record is the one the instance's
// object index names; false without a record or for an invalid type or number.
bool HasDrawEvent(CInstance* inst, KeptEvent& kept, int32_t type, int32_t number) {
    if (inst->object == nullptr || type < 0 || type >= kEventTypeCount || number < 0) return false;
    Event_Keep(kept, inst->objectIndex, type, number);
    if (kept.record == inst->object) return kept.event != nullptr;
    return inst->object->HasEvent(type, number);
}

// The instance's draw event, or when its object has none the default drawing: its sprite
// as the current drawn instance. `simpleFloor`: the unscaled form takes the whole part by
// floor. `kept`: the draw event's lookup, kept over the walk.
void DrawInstance(CInstance* inst, bool simpleFloor, KeptEvent& kept) {
    if (HasDrawEvent(inst, kept, EVENT_DRAW, kDrawNormal)) {
        Instance_PerformKept(inst, inst, kept, EVENT_DRAW, kDrawNormal);
        return;
    }
    CSprite* sprite = Sprite_Data(inst->spriteIndex);
    if (sprite == nullptr) return;
    Draw_CurrentInstance = inst;
    if (inst->imageXScale == 1 && inst->imageYScale == 1 && inst->imageAngle == 0 &&
        inst->imageBlend == 0xFFFFFF && inst->imageAlpha == 1) {
        int32_t frame = simpleFloor ? static_cast<int32_t>(std::floor(inst->imageIndex))
                                    : static_cast<int32_t>(inst->imageIndex);
        SpriteDrawSimple(sprite, frame, inst->x, inst->y);
    } else {
        SpriteDraw(sprite, static_cast<int32_t>(inst->imageIndex), inst->x, inst->y,
                   inst->imageXScale, inst->imageYScale, inst->imageAngle, inst->imageBlend,
                   inst->imageAlpha);
    }
    Draw_CurrentInstance = nullptr;
}

void DrawTile(const RoomTile& t, const int32_t rect[4]) {
    float x0 = t.x, x1 = t.x + static_cast<float>(t.width) * t.xscale;
    float y0 = t.y, y1 = t.y + static_cast<float>(t.height) * t.yscale;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    CBackground* b = Background_Data(t.background);
    if (b == nullptr) return;
    if (x1 >= static_cast<float>(rect[0]) && y1 >= static_cast<float>(rect[1]) &&
        x0 <= static_cast<float>(rect[2]) && y0 <= static_cast<float>(rect[3]))
        b->DrawPart(static_cast<float>(t.left), static_cast<float>(t.top),
                    static_cast<float>(t.width), static_cast<float>(t.height), t.x, t.y, t.xscale,
                    t.yscale, t.blend, t.alpha);
}

// The depth merge of instances (last to first), tiles (list order) and particle systems:
// at equal depth instances first, then particle systems, then tiles.
void DrawAllLayers(const int32_t rect[4]) {
    CInstance* inst = Run_Room->active.last;
    int32_t tileIndex = 0, tileCount = Run_Room->tileCount;
    RoomTile* tiles = Run_Room->tiles;
    float d = ParticleSystems_MaxDepth();
    bool simpleFloor = tileCount > 0 || d > kNoParticleDepth;
    KeptEvent kept;
    for (;;) {
        while (inst != nullptr && !Drawable(inst))
            inst = inst->previous;
        while (tileIndex < tileCount && !tiles[tileIndex].visible)
            ++tileIndex;
        bool haveTile = tileIndex < tileCount;
        bool haveParticles = d > kNoParticleDepth;
        if (inst == nullptr && !haveTile && !haveParticles) break;
        if (haveParticles && (inst == nullptr || d > inst->depth) &&
            (!haveTile || d >= tiles[tileIndex].depth)) {
            Graphics_SetDrawDepth(std::min(d, kMaxDrawDepth));
            ParticleSystems_DrawAtDepth(d);
            d = ParticleSystems_NextDepthBelow(d);
        } else if (inst != nullptr && (!haveTile || tiles[tileIndex].depth <= inst->depth)) {
            CInstance* previous = inst->previous;
            Instance_PrefetchWalked(previous); // drawn next unless hidden or passed over
            Graphics_SetDrawDepth(std::min(inst->depth, kMaxDrawDepth));
            DrawInstance(inst, simpleFloor, kept);
            inst = previous;
        } else {
            const RoomTile& t = tiles[tileIndex++];
            Graphics_SetDrawDepth(std::min(t.depth, kMaxDrawDepth));
            DrawTile(t, rect);
            tileCount = Run_Room->tileCount; // a draw event may change the tiles
            tiles = Run_Room->tiles;
        }
    }
    GraphicsFlush();
}

void DrawBackgrounds(const CRoom& f, bool foregrounds, const int32_t rect[4]) {
    // Tiled page entries cover the culling rectangle as last computed: bring it up to date
    // for this view first, or the first drawing of a view tiles over the previous one's.
    Graphics_UpdateCullRect();
    for (const RoomBackground& bg : f.backgrounds) {
        if (!bg.visible || bg.foreground != foregrounds) continue;
        CBackground* b = Background_Data(bg.index);
        if (b == nullptr) continue;
        b->DrawTiled(bg.x, bg.y, bg.xscale, bg.yscale, bg.htiled, bg.vtiled,
                     static_cast<float>(rect[0]), static_cast<float>(rect[1]),
                     static_cast<float>(rect[2] - rect[0]), static_cast<float>(rect[3] - rect[1]),
                     bg.blend, bg.alpha);
    }
}

void WholeWindowRect(int32_t rect[4]) {
    int32_t w, h;
    BackBufferSize(&w, &h);
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = w;
    rect[3] = h;
}

// Viewport and view area := the whole back buffer.
void WholeBackBuffer() {
    int32_t w, h;
    BackBufferSize(&w, &h);
    Graphics_SetViewport(0, 0, w, h);
    Graphics_SetViewArea(0, 0, static_cast<float>(w), static_cast<float>(h), 0);
}

// The screen bounds that the current view area gives.
void ViewAreaRect(int32_t rect[4]) {
    for (int i = 0; i < 4; ++i)
        rect[i] = Graphics_Matrices.screenBounds[i];
}

// Step 1 of the frame: the application surface made, resized or freed as its switches
// say. It is in use only when it can be a render target (it has a texture): otherwise the
// frame draws straight into the back buffer.
void PrepareAppSurface() {
    AppSurfaceState& s = Graphics_AppSurface;
    int32_t& width = Surface_ApplicationWidth;
    int32_t& height = Surface_ApplicationHeight;
    if (s.enabled) {
        if (!s.inUse && s.enableWidth > 0 && s.enableHeight > 0) {
            width = s.enableWidth;
            height = s.enableHeight;
        }
        if (width <= 0 || height <= 0) BackBufferSize(&width, &height);
        if (!Surface_Exists(Surface_ApplicationId)) {
            int32_t w = width, h = height;
            Surface_ApplicationId = Surface_Create(w, h, -1);
            width = w;
            height = h;
        }
        if (Surface_ApplicationResizePending) {
            Surface_Resize(Surface_ApplicationId, Surface_ApplicationRequestWidth,
                           Surface_ApplicationRequestHeight);
            Surface_ApplicationResizePending = false;
        }
    } else {
        if (Surface_Exists(Surface_ApplicationId)) Surface_Free(Surface_ApplicationId, true);
        Surface_ApplicationId = kNoApplicationSurface;
        Surface_ApplicationResizePending = false;
        BackBufferSize(&width, &height);
    }
    s.inUse = s.enabled && Surface_GetTexture(Surface_ApplicationId) >= 0;
    Window_Surface.inUse = s.inUse;
    Window_Surface.width = width;
    Window_Surface.height = height;
}

// Whether some drawn instance has the draw event `number` (what Room_PerformDrawEvent
// would run).
bool AnyDrawHandler(int32_t number) {
    if (Run_Room == nullptr || !ObjectLists_DrawEventPresent(number)) return false;
    KeptEvent kept;
    for (CInstance* inst = Run_Room->active.last; inst != nullptr; inst = inst->previous)
        if (Drawable(inst) && HasDrawEvent(inst, kept, EVENT_DRAW, number)) return true;
    return false;
}

// Whether the application surface's pass, to follow with nothing run in between, writes
// every pixel of the w x h window with a value that does not depend on what the window
// held. The pass itself turns off blending, alpha test, depth test, stencil, fog and
// lighting; this checks the rest: the pass will run (drawn automatically, the surface
// stack empty, a texture), its quad is the whole window (no letterbox, world matrix
// identity, 2-D depth 0 under the whole-window camera and viewport just set), every
// colour channel is written, solid fill, no shader, and clears are not taken over by the
// manual-clear hook.
bool AppSurfaceCoversWindow(int32_t w, int32_t h) {
    if (!Graphics_AppSurface.drawAutomatically || Surface_StackDepth() != 0) return false;
    if (GraphicsDevice.manualClear) return false;
    int32_t id = Surface_ApplicationId;
    if (Surface_GetTexture(id) < 0) return false;
    int32_t sw = Surface_GetWidth(id), sh = Surface_GetHeight(id);
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return false;
    float t[4];
    Graphics_AppSurfaceTarget(static_cast<float>(sw), static_cast<float>(sh), 0, 0,
                              static_cast<float>(w), static_cast<float>(h),
                              GraphicsDevice.keepAspect, t);
    if (t[0] != 0 || t[1] != 0 || t[2] != static_cast<float>(w) || t[3] != static_cast<float>(h))
        return false;
    const MatrixLayerState& m = Graphics_Matrices;
    if (m.mode3D || m.drawDepth != 0.0f) return false;
    const int32_t* v = m.viewport;
    if (v[0] != 0 || v[1] != 0 || v[2] != w || v[3] != h) return false;
    float identity[16];
    Matrix_Identity(identity);
    for (int i = 0; i < 16; ++i)
        if (m.matrices[kMatrixWorld][i] != identity[i]) return false;
    if ((RenderState_Get(kRSColourWriteEnable) & 0xFu) != 0xFu) return false;
    uint32_t fill = RenderState_Get(kRSFillMode);
    if (fill == 1 || fill == 2) return false;
    return Shader_Current() == nullptr && Shader_Pending() == nullptr && !Shader_ChangePending();
}

void DrawViews(CRoom& f) {
    if (f.clearWindow) Draw_Clear(Window_GetColour());
    for (int32_t i = 0; i < kRoomViewCount; ++i) {
        View_Current = i;
        RoomView& v = f.views[i];
        if (!v.enabled) continue;
        float scaleX = Room_ScaleX, scaleY = Room_ScaleY;
        bool pushed = false;
        if (v.surfaceId >= 0 && Surface_Exists(v.surfaceId)) {
            GraphicsFlush();
            pushed = Surface_PushTarget(0, v.surfaceId);
            Graphics_SetViewport(0, 0, Surface_GetWidth(v.surfaceId),
                                 Surface_GetHeight(v.surfaceId));
        } else {
            Graphics_SetViewport(static_cast<int32_t>(static_cast<float>(v.xport) * scaleX),
                                 static_cast<int32_t>(static_cast<float>(v.yport) * scaleY),
                                 static_cast<int32_t>(static_cast<float>(v.wport) * scaleX),
                                 static_cast<int32_t>(static_cast<float>(v.hport) * scaleY));
        }
        Graphics_SetViewArea(v.xview, v.yview, v.wview, v.hview, v.angle);
        int32_t rect[4];
        ViewAreaRect(rect);
        DrawTheRoom(rect[0], rect[1], rect[2], rect[3]);
        if (pushed) Surface_ResetTarget();
        Room_ScaleX = scaleX;
        Room_ScaleY = scaleY;
    }
    GraphicsFlush();
}

void DrawCursor() {
    CSprite* sprite = Sprite_Data(Cursor_Sprite);
    if (sprite == nullptr) return;
    int32_t w, h;
    BackBufferSize(&w, &h);
    float view[16];
    Matrix_Identity(view);
    view[12] = -static_cast<float>(w) / 2;
    view[13] = -static_cast<float>(h) / 2;
    view[14] = 16000;
    Graphics_SetMatrix(kMatrixView, view);
    bool saved = Surface_DrawingToSurface;
    Surface_DrawingToSurface = true;
    SpriteDraw(sprite, 0, static_cast<float>(IO_RawMouseX(0)),
               static_cast<float>(IO_RawMouseY(0)), 1, 1, 0, 0xFFFFFF, 1);
    GraphicsFlush();
    Surface_DrawingToSurface = saved;
}

} // namespace

void Room_PerformDrawEvent(const int32_t rect[4], int32_t type, int32_t number) {
    Room_PerformDrawEventClearing(rect, type, number, false);
}

bool Room_PerformDrawEventClearing(const int32_t rect[4], int32_t type, int32_t number,
                                   bool clear) {
    SetScreenBounds(rect);
    if (Run_Room == nullptr) return false;
    if (type == EVENT_DRAW && !ObjectLists_DrawEventPresent(number)) return false;
    bool cleared = false;
    KeptEvent kept;
    for (CInstance* inst = Run_Room->active.last; inst != nullptr;) {
        CInstance* previous = inst->previous;
        if (Drawable(inst) && HasDrawEvent(inst, kept, type, number)) {
            if (clear && !cleared) {
                Draw_Clear(Window_GetColour());
                cleared = true;
            }
            Instance_PerformKept(inst, inst, kept, type, number);
        }
        inst = previous;
    }
    return cleared;
}

void DrawTheRoom(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CRoom* f = Run_Room;
    if (f == nullptr) return;
    StageSection section(kStageDrawTheRoom);
    const int32_t rect[4] = {left, top, right, bottom};
    SetScreenBounds(rect);
    uint32_t flags = f->drawBackgroundColour ? 1u : 0u;
    if (Graphics_Matrices.mode3D) flags |= 2u;
    if (flags != 0) {
        flags |= 6u;
        // Graphics_Clear takes the game's byte order (0xAABBGGRR).
        Graphics_Clear(0xFF000000u | (f->backgroundColour & 0xFFFFFFu), 1.0f, 0, flags);
    }
    Room_PerformDrawEvent(rect, EVENT_DRAW, kDrawBegin);
    Graphics_SetDrawDepth(12000.0f);
    DrawBackgrounds(*f, false, rect);
    DrawAllLayers(rect);
    Graphics_SetDrawDepth(-12000.0f);
    DrawBackgrounds(*f, true, rect);
    Graphics_SetDrawDepth(-13000.0f);
    Room_PerformDrawEvent(rect, EVENT_DRAW, kDrawEnd);
}

// Follows an instance with each enabled view, then maps the views to the window and
// computes the view scale.
void Room_UpdateViews() {
    CRoom* f = Run_Room;
    if (f == nullptr) return;
    if (f->viewsEnabled) {
        for (RoomView& v : f->views) {
            if (!v.enabled || v.object == -1) continue;
            CInstance* inst = nullptr;
            if (v.object >= 100000) {
                inst = Instance_Find(v.object);
                if (inst != nullptr && (inst->marked || inst->deactivated)) inst = nullptr;
            } else if (CObject* obj = Object_Find(v.object)) {
                for (ObjectInstanceNode* n = obj->familyInstances.first; n != nullptr; n = n->next)
                    if (!n->instance->marked && !n->instance->deactivated) {
                        inst = n->instance;
                        break;
                    }
            }
            if (inst == nullptr) continue;
            inst->GetBoundingBox();
            float ix = std::floor(inst->x), iy = std::floor(inst->y);
            auto follow = [](float pos, float view, float size, float border) {
                if (2 * border >= size) return pos - size / 2;
                if (pos - border < view) return pos - border;
                if (pos + border > view + size) return pos + border - size;
                return view;
            };
            float vx = follow(ix, v.xview, v.wview, static_cast<float>(v.hborder));
            float vy = follow(iy, v.yview, v.hview, static_cast<float>(v.vborder));
            vx = std::max(vx, 0.0f);
            if (vx + v.wview > static_cast<float>(Run_Room->width))
                vx = static_cast<float>(Run_Room->width) - v.wview;
            vy = std::max(vy, 0.0f);
            if (vy + v.hview > static_cast<float>(Run_Room->height))
                vy = static_cast<float>(Run_Room->height) - v.hview;
            auto limit = [](float target, float old, int32_t speed) {
                if (speed < 0) return target;
                float s = static_cast<float>(speed);
                if (target < old - s) return old - s;
                if (target > old + s) return old + s;
                return target;
            };
            v.xview = limit(vx, v.xview, v.hspeed);
            v.yview = limit(vy, v.yview, v.vspeed);
        }
    }
    float portLeft = 0, portTop = 0, portRight = 0, portBottom = 0;
    bool any = false;
    for (int32_t i = 0; i < kRoomViewCount; ++i) {
        Window_ClearViewMapping(i);
        const RoomView& v = f->views[i];
        if (!f->viewsEnabled || !v.enabled) continue;
        Window_SetViewMapping(i, static_cast<float>(v.xport), static_cast<float>(v.yport),
                              static_cast<float>(v.wport), static_cast<float>(v.hport), v.xview,
                              v.yview, v.wview, v.hview, v.angle, v.surfaceId);
        float l = static_cast<float>(v.xport), t = static_cast<float>(v.yport);
        float r = l + static_cast<float>(v.wport), b = t + static_cast<float>(v.hport);
        if (!any) {
            portLeft = l, portTop = t, portRight = r, portBottom = b;
            any = true;
        } else {
            portLeft = std::min(portLeft, l), portTop = std::min(portTop, t);
            portRight = std::max(portRight, r), portBottom = std::max(portBottom, b);
        }
    }
    // Without an enabled view (or with an empty union of ports) the scale stays 1.
    Room_ScaleX = Room_ScaleY = 1.0f;
    if (any && portRight > portLeft && portBottom > portTop) {
        Room_ScaleX = static_cast<float>(Window_Surface.width) / (portRight - portLeft);
        Room_ScaleY = static_cast<float>(Window_Surface.height) / (portBottom - portTop);
    }
    Window_Surface.portScaleX = Room_ScaleX;
    Window_Surface.portScaleY = Room_ScaleY;
}

void Graphics_AppSurfaceTarget(float sw, float sh, float x, float y, float w, float h, bool keep,
                               float out[4]) {
    out[0] = x, out[1] = y, out[2] = w, out[3] = h;
    if (!keep || sw <= 0 || sh <= 0) return;
    float a = sw / sh;
    float b = w / a;
    if (h > b) {
        float height = (sh / sw) * w;
        out[1] = y + (h - height) / 2;
        out[3] = height;
    } else if (b > h) {
        float width = a * h;
        out[0] = x + (w - width) / 2;
        out[2] = width;
    }
}

void Graphics_DrawAppSurface(int32_t surface, float x, float y, float w, float h, bool keep,
                             bool direct) {
    GraphicsFlush();
    if (Surface_GetTexture(surface) < 0) return;
    if (direct)
        for (int32_t state : {8, 1, 21, 13, 12, 5, 25})
            RenderState_Apply(state, 0);
    float t[4];
    Graphics_AppSurfaceTarget(static_cast<float>(Surface_GetWidth(surface)),
                              static_cast<float>(Surface_GetHeight(surface)), x, y, w, h,
                              keep, t);
    Surface_DrawStretched(surface, t[0], t[1], t[2], t[3], 0xFFFFFF, 1.0f);
    GraphicsFlush();
    if (direct) RenderState_ForceAll();
}

void Graphics_GetGUITransform(float matrix[16], float inverse[16], float* sx, float* sy, float* ox,
                              float* oy) {
    int32_t bw, bh;
    BackBufferSize(&bw, &bh);
    bool sizeSet = GUI_Width > 0 && GUI_Height > 0;
    float gw = sizeSet ? static_cast<float>(GUI_Width) : static_cast<float>(bw);
    float gh = sizeSet ? static_cast<float>(GUI_Height) : static_cast<float>(bh);
    int32_t x0 = 0, y0 = 0, x1 = bw, y1 = bh;
    if (GraphicsDevice.keepAspect && Graphics_AppSurface.inUse)
        Window_GetSurfacePlacement(&x0, &y0, &x1, &y1);
    float dw = static_cast<float>(x1 - x0), dh = static_cast<float>(y1 - y0);
    if (GUI_Maximise) {
        *ox = -std::floor(static_cast<float>(bw) / 2);
        if (GUI_OffsetX != kGUIOffsetUnset) *ox += GUI_OffsetX;
        *oy = -std::floor(static_cast<float>(bh) / 2);
        if (GUI_OffsetY != kGUIOffsetUnset) *oy += GUI_OffsetY;
        *sx = GUI_ScaleX;
        *sy = GUI_ScaleY;
    } else {
        *sx = sizeSet ? dw / gw : 1.0f;
        *sy = sizeSet ? dh / gh : 1.0f;
        *ox = -std::floor(dw / 2);
        *oy = -std::floor(dh / 2);
    }
    Matrix_Identity(matrix);
    matrix[0] = *sx, matrix[5] = *sy, matrix[12] = *ox, matrix[13] = *oy, matrix[14] = 1;
    Matrix_Identity(inverse);
    inverse[0] = 1 / *sx, inverse[5] = 1 / *sy;
    inverse[12] = -(static_cast<float>(bw) / 2 + *ox) / *sx;
    inverse[13] = -(static_cast<float>(bh) / 2 + *oy) / *sy;
    inverse[14] = -1;
}

void Graphics_UpdateScreenBounds() {
    float m[16], inv[16], sx, sy, ox, oy;
    Graphics_GetGUITransform(m, inv, &sx, &sy, &ox, &oy);
    Graphics_SetMatrix(kMatrixView, m);
    int32_t bw, bh;
    BackBufferSize(&bw, &bh);
    float hw = static_cast<float>(bw) / 2, hh = static_cast<float>(bh) / 2;
    int32_t* b = Graphics_Matrices.screenBounds;
    b[0] = static_cast<int32_t>(std::floor((-hw - ox) / sx));
    b[1] = static_cast<int32_t>(std::floor((-hh - oy) / sy));
    b[2] = static_cast<int32_t>(std::ceil((hw - ox) / sx));
    b[3] = static_cast<int32_t>(std::ceil((hh - oy) / sy));
    Graphics_InvalidateCullRect();
}

void Graphics_BeginGUI() {
    int32_t bw, bh;
    BackBufferSize(&bw, &bh);
    Graphics_SetViewport(0, 0, bw, bh);
    float projection[16];
    Matrix_BuildOrtho(projection, static_cast<float>(bw), -static_cast<float>(bh), 1.0f, 32000.0f);
    Graphics_SetMatrix(kMatrixProjection, projection);
    Graphics_UpdateScreenBounds();
}

void DrawRoom() {
    CRoom* f = Run_Room;
    if (f == nullptr) return;
    int32_t bw, bh;
    BackBufferSize(&bw, &bh);
    // 1-2. Application surface; whole back buffer, view scale 1.
    PrepareAppSurface();
    bool surfaceInUse = Graphics_AppSurface.inUse;
    WholeBackBuffer();
    Room_ScaleX = Room_ScaleY = 1.0f;
    // 3. Pre-draw, clearing before the first handler when the surface takes the views.
    int32_t whole[4];
    WholeWindowRect(whole);
    bool clearFlag = f->clearDisplayBuffer && surfaceInUse;
    bool clearLater = clearFlag && !Room_PerformDrawEventClearing(whole, EVENT_DRAW, kPreDraw,
                                                                  clearFlag);
    // 4-6. The views (or the whole room) into the surface or the back buffer.
    bool pushedApp = surfaceInUse && Surface_PushTarget(0, Surface_ApplicationId);
    Room_UpdateViews();
    f->SortTiles();
    if (f->viewsEnabled) {
        DrawViews(*f);
    } else {
        View_Current = 0;
        GraphicsFlush();
        Graphics_SetViewport(0, 0, Window_Surface.width, Window_Surface.height);
        Graphics_SetViewArea(0, 0, static_cast<float>(Run_Room->width),
                             static_cast<float>(Run_Room->height), 0);
        int32_t rect[4];
        ViewAreaRect(rect);
        DrawTheRoom(rect[0], rect[1], rect[2], rect[3]);
    }
    // 7-8. Back to the back buffer, 2-D, whole area, scale 1.
    if (pushedApp) Surface_ResetTarget();
    bool mode3D = Graphics_Matrices.mode3D;
    bool perspective = Graphics_Matrices.perspective;
    Graphics_Matrices.mode3D = false;
    WholeBackBuffer();
    float scaleX = Room_ScaleX, scaleY = Room_ScaleY;
    Room_ScaleX = Room_ScaleY = 1.0f;
    // 9. Post-draw. The window's colour clear is left out when nothing draws before the
    // application surface's pass and that pass overwrites every pixel.
    Graphics_AppSurface.windowClearSkipped =
        clearLater && !AnyDrawHandler(kPostDraw) && AppSurfaceCoversWindow(bw, bh);
    if (Graphics_AppSurface.windowClearSkipped) {
        GraphicsFlush();
        Graphics_Clear(Window_GetColour(), 1.0f, 0, 6);
    } else if (clearLater) {
        Draw_Clear(Window_GetColour());
    }
    Room_PerformDrawEvent(whole, EVENT_DRAW, kPostDraw);
    // 10. Every pushed surface must have been reset.
    if (Surface_StackDepth() != 0) {
        RuntimeError_Show("Unbalanced surface stack. You MUST use surface_reset_target() for "
                          "each set.",
                          false);
        return;
    }
    // 11. The application surface into the window.
    Room_ScaleX = scaleX;
    Room_ScaleY = scaleY;
    // A surface that holds one colour all over, drawn over every pixel of the window, is
    // that colour's clear of the window: an empty room's frame then costs no full-window
    // textured pass.
    uint32_t fill = 0;
    Graphics_AppSurface.passCleared = false;
    if (Graphics_AppSurface.drawAutomatically && surfaceInUse) {
        GraphicsFlush();
        Graphics_AppSurface.passCleared =
            AppSurfaceCoversWindow(bw, bh) &&
            Texture_FilledWith(Texture_GetNative(Surface_GetTexture(Surface_ApplicationId)),
                               &fill);
        if (Graphics_AppSurface.passCleared) {
            Graphics_Clear(fill, 1.0f, 0, 1);
            RenderState_ForceAll(); // as after the drawn pass
        } else
            Graphics_DrawAppSurface(Surface_ApplicationId, 0, 0, static_cast<float>(bw),
                                    static_cast<float>(bh), GraphicsDevice.keepAspect, true);
    }
    // 12. 2-D for the GUI.
    Graphics_Matrices.mode3D = mode3D;
    Graphics_Set3DMode(false);
    Graphics_SetDrawDepth(0);
    // 13. GUI events in GUI coordinates.
    GUI_Drawing = true;
    Surface_GuiProjection = Graphics_BeginGUI;
    Graphics_BeginGUI();
    int32_t gui[4];
    ViewAreaRect(gui);
    Room_PerformDrawEvent(gui, EVENT_DRAW, kDrawGUIBegin);
    Room_PerformDrawEvent(gui, EVENT_DRAW, kDrawGUI);
    Room_PerformDrawEvent(gui, EVENT_DRAW, kDrawGUIEnd);
    Surface_GuiProjection = nullptr;
    GUI_Drawing = false;
    // 14. Mouse cursor sprite.
    DrawCursor();
    // 15. Restore.
    Graphics_Set3DMode(mode3D);
    Graphics_Matrices.perspective = perspective;
    View_Current = 0;
}
