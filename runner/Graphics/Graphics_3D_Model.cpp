/*
 * Records the commands of a 3-D model and turns them into something drawable by replaying them
 * once per texture. Load and Save move the command list to and from text, both relying on
 * ModelCommand_IsInteger to pick the union member of a value. Draw looks for a recording made with
 * the same texture value; if none exists it points the global GraphicsRecorder_Target at a new
 * recorder, runs the commands through ModelReplay and puts the former target back. Later draws
 * with that texture reuse the recording, recoloured when the drawing colour has changed.
 */
#include "Graphics/Graphics_3D_Model.h"

#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/GraphicsRecorder.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A destroyed model leaves a null slot behind, so the other indexes stay valid; Model3D_Create
// fills such slots first.
std::vector<CModel3D*> g_models;

// The next line of `data` from `*pos`, skipping empty ones; a line ends at LF, CR, NUL or
// the end of the data. False at the end of the data.
bool ModelReadLine(const uint8_t* data, int32_t size, int32_t* pos, std::string* line) {
    // Loops over empty lines, which also copes with CR LF: in "100\r\n16" the CR ends "100", then
    // the LF alone gives an empty line that is skipped before "16".
    for (;;) {
        if (*pos >= size) return false;
        int32_t start = *pos;
        while (*pos < size && data[*pos] != '\n' && data[*pos] != '\r' && data[*pos] != 0)
            ++*pos;
        int32_t end = *pos;
        if (*pos < size) ++*pos; // past the line end
        if (end > start) {
            line->assign(reinterpret_cast<const char*>(data + start),
                         static_cast<size_t>(end - start));
            return true;
        }
    }
}

// Drops the fraction, so -2.7 gives -2. The negated test also catches NaN, which fails both
// comparisons; NaN and values out of range give INT32_MIN, as casting them would be undefined.
int32_t TruncateToInt32(float f) {
    double t = std::trunc(static_cast<double>(f));
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(t);
}

// Round to nearest, halves to even, for the model's integer arguments.
int32_t ModelRound(float f) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(static_cast<double>(f));
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Replays one command into the primitive builder or a shape, with the draw's texture.
void ModelReplay(const ModelCommand& c, int64_t texture) {
    const ModelValue* p = c.p;
    switch (c.type) {
    case kModelPrimitiveBegin:
        // The primitive kind is stored as a float, hence the rounding. Vertex commands pass no
        // texture of their own; it is given here for the whole primitive.
        Primitive3D_Begin(ModelRound(p[0].f), texture);
        break;
    case kModelPrimitiveEnd:
        Primitive3D_End();
        break;
    case kModelVertex:
        Primitive3D_AddVertex(p[0].f, p[1].f, p[2].f);
        break;
    case kModelVertexColour:
        Primitive3D_AddVertexColour(p[0].f, p[1].f, p[2].f, static_cast<uint32_t>(p[3].i), p[4].f);
        break;
    case kModelVertexTexture:
        Primitive3D_AddVertexTexture(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f);
        break;
    case kModelVertexTextureColour:
        Primitive3D_AddVertexTextureColour(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f,
                                           static_cast<uint32_t>(p[5].i), p[6].f);
        break;
    case kModelVertexNormal:
        Primitive3D_AddVertexNormal(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f);
        break;
    case kModelVertexNormalColour:
        Primitive3D_AddVertexNormalColour(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f,
                                          static_cast<uint32_t>(p[6].i), p[7].f);
        break;
    case kModelVertexNormalTexture:
        Primitive3D_AddVertexNormalTexture(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f,
                                           p[7].f);
        break;
    case kModelVertexNormalTextureColour:
        Primitive3D_AddVertexNormalTextureColour(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f,
                                                 p[6].f, p[7].f, static_cast<uint32_t>(p[8].i),
                                                 p[9].f);
        break;
    case kModelBlock:
        Shape3D_Block(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, texture, p[6].f, p[7].f);
        break;
    case kModelCylinder:
        // Only the low byte of the closed value counts: 1 is closed, while 256 is open.
        Shape3D_Cylinder(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, texture, p[6].f, p[7].f,
                         (p[8].i & 0xFF) != 0, p[9].i);
        break;
    case kModelCone:
        Shape3D_Cone(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, texture, p[6].f, p[7].f,
                     (p[8].i & 0xFF) != 0, p[9].i);
        break;
    case kModelEllipsoid:
        Shape3D_Ellipsoid(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, texture, p[6].f, p[7].f,
                          p[8].i);
        break;
    case kModelWall:
        Shape3D_Wall(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, texture, p[6].f, p[7].f);
        break;
    case kModelFloor:
        Shape3D_Floor(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, texture, p[6].f, p[7].f);
        break;
    // Load accepts any type number from a file, so an unknown one ends up here and draws nothing.
    default:
        break;
    }
}

// Whether a command's vertices follow the drawing colour.
bool UsesDrawingColour(int32_t type) {
    switch (type) {
    case kModelVertex:
    case kModelVertexTexture:
    case kModelVertexNormal:
    case kModelVertexNormalTexture:
        return true;
    default:
        // The shapes take no colour argument. The range test relies on their type numbers being
        // contiguous, 10 to 15.
        return type >= kModelBlock && type <= kModelFloor;
    }
}

// The device record of a draw's texture value: none for -1 or a value that names nothing.
TextureRecord* ModelTextureRecord(int64_t texture) {
    int32_t id = -1;
    // Both kinds leave a texture id in `id`, which is checked for existence before its device
    // record is fetched.
    switch (TextureHandle_Resolve(texture, &id, nullptr)) {
    case TextureHandleKind::Texture:
    case TextureHandleKind::PageEntry:
        return Texture_Exists(id) ? Texture_GetNative(id) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

// Load, Save and ModelReplay must agree on this table: a value written through one union member
// and read through the other would be reinterpreted bits, not a converted number.
bool ModelCommand_IsInteger(int32_t type, int32_t index) {
    switch (type) {
    case kModelVertexColour:
        return index == 3;
    case kModelVertexTextureColour:
        return index == 5;
    case kModelVertexNormalColour:
        return index == 6;
    case kModelVertexNormalTextureColour:
        return index == 8;
    case kModelCylinder:
    case kModelCone:
        return index == 8 || index == 9;
    case kModelEllipsoid:
        return index == 8;
    default:
        return false;
    }
}

// Capacity grows 32, 64, 128 and so on, whatever growth the library's vector would choose.
void CModel3D::AddCommand(const ModelCommand& command) {
    if (commands.size() == commands.capacity())
        commands.reserve(commands.empty() ? 32 : commands.size() * 2);
    commands.push_back(command);
}

// Recordings are made from the commands, so both go together. GraphicsRecorder_Free releases what
// a recorder holds; the object itself still has to be deleted.
void CModel3D::Clear() {
    commands.clear();
    for (GraphicsRecorder* r : recorders) {
        GraphicsRecorder_Free(r);
        delete r;
    }
    recorders.clear();
}

void CModel3D::Load(const char* path) {
    Clear();
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path, &size);
    if (data == nullptr) return;
    int32_t pos = 0;
    std::string line;
    // The match is exact, so "100 " with a trailing space is refused. The literal has to stay
    // equal to kModelFileVersion, which Save writes.
    if (ModelReadLine(data, size, &pos, &line) && line == "100") {
        // A missing or non-numeric count gives 0 and, like a negative one, loads no commands.
        int32_t count = ModelReadLine(data, size, &pos, &line) ? std::atoi(line.c_str()) : 0;
        // What sscanf fills stays from one line to the next: values missing at the end of a
        // line keep those of the previous line.
        int type = 0;
        float v[10] = {};
        for (int32_t n = 0; n < count && ModelReadLine(data, size, &pos, &line); ++n) {
            // For example, "2 1 5" after "2 9 9 9" yields the vertex (1, 5, 9). Integers pass
            // through a float too, which holds whole numbers exactly up to 16777216, enough for a
            // colour of 0xFFFFFF.
            std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &type, &v[0], &v[1],
                        &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
            ModelCommand c;
            c.type = type;
            for (int32_t i = 0; i < 10; ++i) {
                if (ModelCommand_IsInteger(type, i))
                    c.p[i].i = TruncateToInt32(v[i]);
                else
                    c.p[i].f = v[i];
            }
            AddCommand(c);
        }
    }
    MemoryManager::Free(data);
}

bool CModel3D::Save(const char* path) const {
    std::string text = std::to_string(kModelFileVersion) + "\n" +
                       std::to_string(static_cast<int>(commands.size())) + "\n";
    char number[64];
    for (const ModelCommand& c : commands) {
        text += std::to_string(c.type);
        for (int32_t i = 0; i < 10; ++i) {
            double value = ModelCommand_IsInteger(c.type, i) ? static_cast<double>(c.p[i].i)
                                                             : static_cast<double>(c.p[i].f);
            // The longest float needs 39 digits, a sign, a point, four decimals and the leading
            // space, 46 characters, so 64 suffice. Anything finer than four decimals is lost in
            // the file.
            std::snprintf(number, sizeof number, " %10.4f", value);
            text += number;
        }
        text += "\n";
    }
    // Written whole in the name's place, as every file of the save area is.
    return LoadSave_WritePath(path != nullptr ? path : "", text.data(), text.size());
}

void CModel3D::Draw(float x, float y, float z, int64_t texture) {
    // The low bit is cleared so that no real colour equals 1, the mark of a recording that does
    // not depend on the drawing colour; 0xFF is kept as 0xFE.
    uint32_t colour = DrawColour & ~1u;
    GraphicsRecorder* recorder = nullptr;
    for (GraphicsRecorder* r : recorders)
        if (r->textureValue == texture) {
            recorder = r;
            break;
        }
    if (recorder != nullptr) {
        if (recorder->colour != 1 && recorder->colour != colour)
            GraphicsRecorder_Recolour(recorder, DrawColour);
    } else {
        recorder = new GraphicsRecorder;
        recorder->colour = colour;
        recorder->textureValue = texture;
        recorder->texture = ModelTextureRecord(texture);
        recorders.push_back(recorder);
        // The outer target is saved because this draw may itself happen while something else is
        // being recorded. It must be back in place before GraphicsRecorder_Draw below, or the
        // recorder would be drawn with itself as the target.
        GraphicsRecorder* outer = GraphicsRecorder_Target;
        GraphicsRecorder_Target = recorder;
        bool followsColour = false;
        for (const ModelCommand& c : commands) {
            ModelReplay(c, texture);
            followsColour = followsColour || UsesDrawingColour(c.type);
        }
        GraphicsRecorder_Target = outer;
        // Without any command that follows the drawing colour, as in an empty model, later draws
        // can skip recolouring.
        if (!followsColour) recorder->colour = 1;
    }
    GraphicsRecorder_Draw(recorder, x, y, z);
}

// The first empty slot wins: with models 0, 1 and 2, destroying 1 makes the next call return 1, so
// an old index can come to name a new model.
int32_t Model3D_Create() {
    auto* model = new CModel3D;
    for (size_t i = 0; i < g_models.size(); ++i)
        if (g_models[i] == nullptr) {
            g_models[i] = model;
            return static_cast<int32_t>(i);
        }
    if (g_models.size() == g_models.capacity()) g_models.reserve(g_models.size() + 16);
    g_models.push_back(model);
    return static_cast<int32_t>(g_models.size() - 1);
}

CModel3D* Model3D_Get(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_models.size()) return nullptr;
    return g_models[static_cast<size_t>(index)];
}

void Model3D_Destroy(int32_t index) {
    CModel3D* model = Model3D_Get(index);
    if (model == nullptr) return;
    // CModel3D has no destructor that frees its recorders, so they must go before the delete.
    model->Clear();
    delete model;
    g_models[static_cast<size_t>(index)] = nullptr;
}

void Model3D_DestroyAll() {
    // The size stays fixed during the loop, as Model3D_Destroy empties slots without erasing them.
    // Clearing the table afterwards makes indexes start at 0 again.
    for (size_t i = 0; i < g_models.size(); ++i)
        Model3D_Destroy(static_cast<int32_t>(i));
    g_models.clear();
}
