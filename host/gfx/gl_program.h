// The OpenGL back end's shader programs: game programs compiled from their GLSL pair,
// their uniforms laid out in registers (gfx.h), and the mending that the built-in program
// does in its own code added after the game program's main: the pixel-centre shift, the
// row order of the target and the depth range after the vertex stage, the alpha test
// after the fragment stage. Internal to host/gfx; the context must be current.
#pragma once

#include "host/gfx/gfx.h"

#include <GL/glcorearb.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx {

// What the drawing pipeline hands a game program before a draw.
struct GlProgramFixes {
    float pixelFix[3] = {0, 0, 1}; // x and y shift (NDC), y sign
    bool alphaTest = false;
    int32_t alphaFunc = 8; // 1 never .. 8 always
    float alphaRef = 0;    // 0..255
};

class GlPrograms {
  public:
    uint32_t Create(const ProgramDesc& desc, ProgramInfo* info);
    void Release(uint32_t program);
    // Deletes every program (the context must be current).
    void Destroy();
    // The program of the next draws; 0 (or an unknown handle) for the built-in one.
    void Select(uint32_t program);
    void SetFloats(uint32_t first, const float* values, uint32_t count);
    void SetInts(uint32_t first, const int32_t* values, uint32_t count);
    // Makes the selected game program current with its registers uploaded; false when
    // the built-in program is selected.
    bool Use(const GlProgramFixes& fixes);
    // Whether the next draw is a game program's (what Use would return).
    bool GameProgramSelected() const { return m_programs.count(m_current) != 0; }

  private:
    struct Register {
        float f[4] = {};
        int32_t i[4] = {};
    };
    struct Uniform {
        ProgramUniform desc;
        GLint location = -1;
    };
    struct Program {
        GLuint name = 0;
        std::vector<Uniform> uniforms;
        std::vector<Register> registers;
        bool dirty = true;
        GLint pixelFix = -1, alphaTest = -1, alphaFunc = -1, alphaRef = -1;
    };
    void Upload(Program& p);

    std::unordered_map<uint32_t, Program> m_programs;
    uint32_t m_current = 0;
    uint32_t m_nextHandle = 1;
};

} // namespace gfx
