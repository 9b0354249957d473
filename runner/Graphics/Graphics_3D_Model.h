// 3-D models: lists of recorded calls of the 3-D primitive builder and the solid shapes,
// kept in a table of models, saved to and loaded from a text file, and drawn through one
// graphics recorder per texture they have been drawn with. Main thread only.
//
// Model file (text): line 1 the format number "100"; line 2 the command count; then one
// line per command: the type as "%d" followed by its ten values, each as " %10.4f".
#pragma once

#include <cstdint>
#include <vector>

struct GraphicsRecorder;

// Command types, one per recordable call.
enum : int32_t {
    kModelPrimitiveBegin = 0,
    kModelPrimitiveEnd = 1,
    kModelVertex = 2,
    kModelVertexColour = 3,
    kModelVertexTexture = 4,
    kModelVertexTextureColour = 5,
    kModelVertexNormal = 6,
    kModelVertexNormalColour = 7,
    kModelVertexNormalTexture = 8,
    kModelVertexNormalTextureColour = 9,
    kModelBlock = 10,
    kModelCylinder = 11,
    kModelCone = 12,
    kModelEllipsoid = 13,
    kModelWall = 14,
    kModelFloor = 15,
};

constexpr int32_t kModelFileVersion = 100;

// One 32-bit value: a float, or an integer for the colours of types 3, 5, 7 and 9, closed
// and steps of types 11 and 12 and steps of type 13.
union ModelValue {
    float f;
    int32_t i;
};

struct ModelCommand {
    int32_t type = 0;
    ModelValue p[10] = {}; // p1..p10; unused values are 0
};

// Whether value `index` (0 for p1) of a command of `type` holds an integer.
bool ModelCommand_IsInteger(int32_t type, int32_t index);

struct CModel3D {
    std::vector<ModelCommand> commands;
    std::vector<GraphicsRecorder*> recorders; // owned, one per texture value drawn with

    void AddCommand(const ModelCommand& command);
    // Frees the commands and the recorders.
    void Clear();
    // Replaces the commands with those of the file at the full path `path`: a file that is
    // not a model (first line not "100") or cannot be read leaves the model empty; command
    // lines missing at the end leave the model with those that were there.
    void Load(const char* path);
    // Writes the model file (created or replaced); false when it cannot be opened.
    bool Save(const char* path) const;
    // Draws at (x, y, z) with `texture` (-1, a texture id or a page-entry handle).
    void Draw(float x, float y, float z, int64_t texture);
};

// The model table: a model's index is its slot.
int32_t Model3D_Create();
// Null for an index that names no model.
CModel3D* Model3D_Get(int32_t index);
void Model3D_Destroy(int32_t index);
// Destroys every model (runner shutdown and tests).
void Model3D_DestroyAll();
