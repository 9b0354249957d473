// The register layout of program uniforms, shared by the back ends.
#include "host/gfx/gfx.h"

namespace gfx {

void Program_AssignRegisters(std::vector<ProgramUniform>* uniforms) {
    int32_t next = 0, unit = 0;
    for (ProgramUniform& u : *uniforms) {
        int32_t elements = u.elements > 0 ? u.elements : 1;
        if (u.kind == UniformClass::Sampler) {
            u.registerIndex = unit;
            u.registerCount = elements;
            unit += elements;
            continue;
        }
        int32_t rows = u.rows > 0 ? u.rows : 1;
        u.registerIndex = next;
        u.registerCount = rows * elements;
        next += u.registerCount;
    }
}

} // namespace gfx
