// The recording device inside a frame with only the "3D.." built-ins registered, the
// 3-D builder, the model table and the recording target reset: what the 3-D built-ins hand
// to the batcher is read back from the recording device's draw calls.
#pragma once

#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Code/Code_Array.h"
#include "Function/Function_D3D.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics_API/GraphicsRecorder.h"

#include <vector>

class D3DTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Function_FreeAll();
        InitD3DFunctions();
        Primitive3D = Primitive3DBuilder{};
        GraphicsRecorder_Target = nullptr;
        std::memset(Frustum_Planes, 0, sizeof Frustum_Planes);
    }
    void TearDown() override {
        Model3D_DestroyAll();
        GraphicsRecorder_Target = nullptr;
        Function_FreeAll();
        DrawTest::TearDown();
    }
    std::vector<Vertex3D> Vertices36(const gfx::RecordedDraw& draw) {
        EXPECT_EQ(draw.stride, 36u);
        return Vertices<Vertex3D>(draw);
    }
    // The 16 (or n) reals of a one-row array result, which is released.
    static std::vector<double> Reals(RValue value) {
        std::vector<double> out;
        if (value.Kind() == VALUE_ARRAY && value.pRefArray->rowCount > 0) {
            const RefArrayRow& row = value.pRefArray->rows[0];
            for (int32_t i = 0; i < row.length; ++i)
                out.push_back(row.items[i].val);
        }
        RValue_Release(value);
        return out;
    }
};
