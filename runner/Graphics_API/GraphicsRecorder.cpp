/*
 * Collects primitives as flat lists of triangles, lines and points and draws them from device
 * buffers. GraphicsRecorder_Record breaks strips and fans up into the lists, and
 * GraphicsRecorder_Draw creates a missing buffer from its list and then reuses it on later draws.
 * The vertices stay in memory, so the buffers can be released and rebuilt at will. Recording does
 * not refresh an existing buffer, so after a draw the buffers have to be released before more
 * vertices are added.
 */
#include "Graphics_API/GraphicsRecorder.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_TextureLink.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cstring>

GraphicsRecorder* GraphicsRecorder_Target = nullptr;

namespace {

// Does no bounds check: GraphicsRecorder_Reserve must have made room beforehand.
void RecorderAppend(RecorderList* list, const Vertex3D& v) {
    list->vertices[list->count++] = v;
}

void RecorderReleaseBuffer(RecorderList* list) {
    gfx::Device* device = Graphics_GetDevice();
    if (list->deviceBuffer != 0 && device != nullptr)
        device->ReleaseVertexBuffer(list->deviceBuffer);
    // Zero marks the list as having no buffer, which makes the next draw build one from the
    // vertices in memory.
    list->deviceBuffer = 0;
}

// Shrinks the list to its count and puts it into a new write-only device buffer. A buffer
// the device refuses leaves the list without one: it is not drawn, and the next draw asks
// again.
void RecorderMakeBuffer(gfx::Device* device, RecorderList* list) {
    // A recorded list is usually complete by its first draw, so the spare room left by doubling is
    // given back here. Recording more later still works, because GraphicsRecorder_Reserve grows
    // from the reduced capacity.
    if (list->capacity > list->count) {
        auto* exact = new Vertex3D[static_cast<size_t>(list->count)];
        std::memcpy(exact, list->vertices, sizeof(Vertex3D) * static_cast<size_t>(list->count));
        delete[] list->vertices;
        list->vertices = exact;
        list->capacity = list->count;
    }
    uint32_t bytes = static_cast<uint32_t>(list->count) * sizeof(Vertex3D);
    list->deviceBuffer =
        device->CreateVertexBuffer(bytes, gfx::kBufferWriteOnly, gfx::Pool::Default);
    if (list->deviceBuffer == 0) return;
    void* p = device->LockVertexBuffer(list->deviceBuffer, 0, 0, 0);
    if (p != nullptr) {
        std::memcpy(p, list->vertices, bytes);
        device->UnlockVertexBuffer(list->deviceBuffer);
    }
}

} // namespace

void GraphicsRecorder_Free(GraphicsRecorder* recorder) {
    for (RecorderList& list : recorder->lists) {
        RecorderReleaseBuffer(&list);
        delete[] list.vertices;
        // Resetting the entry clears the pointer and both counts, so the recorder can be freed
        // again or filled anew. Its colour and texture fields are not touched.
        list = RecorderList{};
    }
}

void GraphicsRecorder_Reserve(RecorderList* list, int32_t n) {
    if (list->count + n <= list->capacity) return;
    int32_t capacity = list->capacity == 0 ? n : list->capacity;
    // Doubling keeps the number of copies low over many small primitives. With 6 of 6 vertices
    // used and 9 more wanted, the capacity goes from 6 to 12 to 24.
    while (capacity < list->count + n)
        capacity *= 2;
    auto* grown = new Vertex3D[static_cast<size_t>(capacity)];
    if (list->count > 0)
        std::memcpy(grown, list->vertices, sizeof(Vertex3D) * static_cast<size_t>(list->count));
    delete[] list->vertices;
    list->vertices = grown;
    list->capacity = capacity;
}

void GraphicsRecorder_Record(GraphicsRecorder* recorder, int32_t kind, const Vertex3D* v,
                             int32_t n) {
    if (n < 1) return;
    RecorderList* triangles = &recorder->lists[kRecorderTriangles];
    RecorderList* lines = &recorder->lists[kRecorderLines];
    switch (kind) {
    case kPrimLineList: {
        // An odd last vertex is dropped: 5 vertices record 2 lines.
        int32_t whole = n - n % 2;
        GraphicsRecorder_Reserve(lines, whole);
        for (int32_t i = 0; i < whole; ++i)
            RecorderAppend(lines, v[i]);
        break;
    }
    case kPrimLineStrip:
        if (n < 2) return;
        // Each inner vertex ends one line and starts the next, so 4 vertices become 3 lines with 6
        // vertices.
        GraphicsRecorder_Reserve(lines, 2 * n - 2);
        for (int32_t i = 0; i + 1 < n; ++i) {
            RecorderAppend(lines, v[i]);
            RecorderAppend(lines, v[i + 1]);
        }
        break;
    case kPrimTriangleList: {
        int32_t whole = n - n % 3;
        GraphicsRecorder_Reserve(triangles, whole);
        for (int32_t i = 0; i < whole; ++i)
            RecorderAppend(triangles, v[i]);
        break;
    }
    case kPrimTriangleStrip:
        if (n < 3) return;
        GraphicsRecorder_Reserve(triangles, 3 * (n - 2));
        // Five vertices give the triangles 0 1 2, 3 2 1 and 2 3 4; swapping the outer two corners
        // of the odd one restores the winding.
        for (int32_t k = 0; k + 2 < n; ++k) {
            bool even = k % 2 == 0;
            RecorderAppend(triangles, v[even ? k : k + 2]);
            RecorderAppend(triangles, v[k + 1]);
            RecorderAppend(triangles, v[even ? k + 2 : k]);
        }
        break;
    case kPrimTriangleFan:
        if (n < 3) return;
        GraphicsRecorder_Reserve(triangles, 3 * (n - 2));
        // Every triangle starts at vertex 0, so 5 vertices give 0 1 2, 0 2 3 and 0 3 4.
        for (int32_t k = 1; k + 1 < n; ++k) {
            RecorderAppend(triangles, v[0]);
            RecorderAppend(triangles, v[k]);
            RecorderAppend(triangles, v[k + 1]);
        }
        break;
    default: {
        RecorderList* points = &recorder->lists[kRecorderPoints];
        GraphicsRecorder_Reserve(points, n);
        for (int32_t i = 0; i < n; ++i)
            RecorderAppend(points, v[i]);
        break;
    }
    }
}

void GraphicsRecorder_ReleaseBuffers(GraphicsRecorder* recorder) {
    for (RecorderList& list : recorder->lists)
        RecorderReleaseBuffer(&list);
}

void GraphicsRecorder_Recolour(GraphicsRecorder* recorder, uint32_t colour) {
    // Followers of the drawing colour are found by comparing colour words, so the stored word must
    // be exactly the one in the vertices. 0xFF8040FF is kept as 0xFF8040FE.
    uint32_t fresh = colour & ~1u;
    for (RecorderList& list : recorder->lists)
        for (int32_t i = 0; i < list.count; ++i)
            if (list.vertices[i].colour == recorder->colour) list.vertices[i].colour = fresh;
    GraphicsRecorder_ReleaseBuffers(recorder);
    // Updated only after the loop, which still needs the old colour for its comparison.
    recorder->colour = fresh;
}

void GraphicsRecorder_Draw(GraphicsRecorder* recorder, float x, float y, float z) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    // Whatever is already batched has to be drawn before the world matrix changes, or it would
    // move along with the model.
    GraphicsFlush();
    float world[16], translation[16], moved[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Matrix_Identity(translation);
    translation[12] = x;
    translation[13] = y;
    translation[14] = z;
    Matrix_Multiply(moved, translation, world);
    Graphics_SetMatrix(kMatrixWorld, moved);
    bool repeat = Texture_GetRepeat();
    Texture_SetRepeat(true);
    GraphicsFlush(); // sends the sampler states just requested
    if (BaseTextureStage >= 0) Texture_SetStage(BaseTextureStage, recorder->texture);
    static const gfx::Primitive kTypes[3] = {gfx::Primitive::TriangleList, gfx::Primitive::LineList,
                                             gfx::Primitive::PointList};
    // Both tables follow the order of the recorder's lists: triangles, lines, points.
    static const uint32_t kPerPrimitive[3] = {3, 2, 1};
    for (int32_t i = 0; i < 3; ++i) {
        RecorderList& list = recorder->lists[i];
        if (list.count < 1) continue;
        // Buffers are made on demand, one per list that has vertices. If the device refuses one,
        // only that list is skipped and the others are still drawn.
        if (list.deviceBuffer == 0) RecorderMakeBuffer(device, &list);
        if (list.deviceBuffer == 0) continue;
        uint32_t primitives = static_cast<uint32_t>(list.count) / kPerPrimitive[i];
        if (primitives == 0) continue;
        device->SetFVF(kFormatXyzNormalColourTex);
        device->SetStreamSource(list.deviceBuffer, 0, sizeof(Vertex3D));
        device->DrawPrimitive(kTypes[i], 0, primitives);
        ++Batch.drawCalls;
    }
    // The device's vertex layout and stream are no longer the batch's.
    Batch.mustBreak = true;
    Texture_SetRepeat(repeat);
    Graphics_SetMatrix(kMatrixWorld, world);
    Graphics_InvalidateCullRect();
}
