#include "Path/Path_Neighbours.h"

int32_t PrimitiveKind = 0;
int32_t PrimitiveTexture = -1;
int32_t PrimitiveCount = 0;
PrimitiveVertex PrimitiveVertices[kPrimitiveMaxVertices];

void Primitive_Begin(int32_t kind, int32_t texture) {
    PrimitiveCount = 0;
    PrimitiveKind = kind;
    PrimitiveTexture = texture;
}

void Primitive_AddVertex(float x, float y) {
    if (PrimitiveCount >= kPrimitiveMaxVertices) return;
    PrimitiveVertices[PrimitiveCount++] = PrimitiveVertex{x, y, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
}

int32_t Primitive_End() {
    int32_t whole = 0;
    switch (PrimitiveKind) {
    case 1:
        whole = PrimitiveCount;
        break;
    case 2:
        whole = PrimitiveCount / 2;
        break;
    case 3:
        whole = PrimitiveCount - 1;
        break;
    case 4:
        whole = PrimitiveCount / 3;
        break;
    case 5:
    case 6:
        whole = PrimitiveCount - 2;
        break;
    default:
        return 0;
    }
    return whole < 1 ? 0 : PrimitiveCount;
}
