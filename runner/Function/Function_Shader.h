// The shader and vertex-buffer built-ins.
#pragma once

// Registers shader_set ... texture_get_texel_height in their order (the "Shaders.." group,
// before the vertex formats).
void InitShaderFunctions();
// Registers vertex_create_buffer ... vertex_create_buffer_from_buffer_ext in their order
// (the "Buffers.." group, after the byte-buffer built-ins), the checking variants of the
// writers, vertex_submit and vertex_freeze bound, and installs the vertex-buffer view
// that the byte-buffer built-ins read.
void InitVertexFunctions();
// Binds the checking (true) or the non-checking variants of the eleven vertex writers,
// vertex_submit and vertex_freeze to their registered names.
void VertexBuffer_SelectWriters(bool checking);
