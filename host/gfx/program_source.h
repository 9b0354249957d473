// Reading GLSL program sources without a compiler: the uniform declarations (for the
// recording back end), "#error" directives, and where a name is first written (for the
// declaration order of the GL back end's uniforms). Internal to host/gfx.
#pragma once

#include "host/gfx/gfx.h"

#include <string>
#include <vector>

namespace gfx {

// Appends the uniforms that `source` declares, in order, skipping names already in `out`
// (a uniform declared by both stages is one uniform, first seen in the vertex source).
// Declarations of unknown types are skipped.
void ProgramSource_Uniforms(const char* source, bool vertex, std::vector<ProgramUniform>* out);
// True when the source has an "#error" directive outside comments; `message` receives
// the rest of its line.
bool ProgramSource_Error(const char* source, std::string* message);
// True when the source defines a function named main.
bool ProgramSource_HasMain(const char* source);
// The offset of the first whole-word `word` outside comments, or std::string::npos.
size_t ProgramSource_FindWord(const std::string& source, const std::string& word);
// The source with comments replaced by blanks (line breaks kept).
std::string ProgramSource_StripComments(const char* source);
// True when the pair is, token for token, the program that draws as the built-in stages
// with stage 0 modulating: the position times `vt_Matrices[4]` (the world-view-projection
// registers, rows of the transposed matrix), and the texel of `vt_BaseTexture` times the
// vertex colour as the only output. The varyings and the output may have any names; the
// layout, the order and the expressions are fixed, and no directive but "#version" may
// appear. Such a program leaves the pixels the built-in stages leave under every state in
// which the built-in stages have no alpha test, fog or lighting.
bool ProgramSource_DrawsAsBuiltin(const char* vertexSource, const char* fragmentSource);

} // namespace gfx
