// The window and device of GraphicsTest with the batcher, the render-state cache, the
// matrix layer, vertex formats and lights installed and reset, and error reports kept
// instead of shown.
#pragma once

#include "GraphicsFixture.h"

#include "Code/Code_Error.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Light.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_VertexFormat.h"

#include <cstring>

class RenderTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Batch = BatchState{};
        Graphics_Matrices = MatrixLayerState{};
        RenderState_Cache = RenderStateCache{};
        Light_Table = LightTable{};
        Graphics_MatrixChanged = nullptr;
        VertexFormat_Reset();
        Graphics_RenderInit();
        Error_ShowDialogs = false;
        ClearErrors();
    }
    void TearDown() override {
        VertexFormat_Reset();
        GraphicsTest::TearDown();
        ClearErrors();
        Error_ShowDialogs = true;
    }
    static void ClearErrors() {
        Error_Abort = Error_Occurred = false;
        Error_Last = RefString_ReleasePtr(Error_Last);
    }
    static std::string LastError() { return Error_Last != nullptr ? Error_Last->text : ""; }

    // The device's log from `from` on.
    std::vector<std::string> Since(size_t from) {
        return std::vector<std::string>(Log().begin() + static_cast<long>(from), Log().end());
    }
    size_t CountSince(size_t from, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& line : Since(from))
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // The last line of the log that starts with `prefix`, or "".
    std::string LastLine(const std::string& prefix) {
        for (auto it = Log().rbegin(); it != Log().rend(); ++it)
            if (it->rfind(prefix, 0) == 0) return *it;
        return "";
    }

    static float FloatOf(uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};
