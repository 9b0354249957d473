// The OpenGL back end's drawing pipeline: render and sampler state, transforms, vertex
// layouts and buffers, draws and lights, carried out by a built-in program that does what
// a fixed-function device does (blend factors through GL's blending; alpha test, fog,
// lighting and stage-0 texture modulation in the program). While lighting, fog and flat
// shading are off (2-D drawing) a cut-down copy of it draws, with the same result.
//
// Conventions mended here so the runner sees the device it was written for:
// - Depth after the projection is 0..1; GL's clip range -1..1 is reached in the program.
// - Pixel centres lie on whole pixel coordinates: the program moves every vertex (just
//   under) half a pixel right and down, which cancels the runner's own half-pixel shift
//   and fills edges on whole coordinates by the top-left rule.
// - Culling names the winding on screen with y growing downwards.
// Internal to host/gfx: included only by the GL back end's files.
#pragma once

#include "host/gfx/gfx.h"
#include "host/gfx/gl_program.h"

#include <GL/glcorearb.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx {

struct TexelAlphas;

// Attribute locations: the built-in program reads the first four; game programs also
// read the further elements of a described layout, from kAttribFixedCount on in the
// layout's order (gl_program.cpp binds their names).
enum : GLuint {
    kAttribPosition = 0,
    kAttribColour = 1,
    kAttribNormal = 2,
    kAttribTexCoord = 3,
    kAttribFixedCount = 4,
    kAttribCount = 16,
};

// Compiles and links the built-in program; 0 with the reason in `error` on failure.
GLuint GlBuildBuiltinProgram(std::string* error);
// The built-in program cut down to unlit, unfogged, smooth-shaded drawing (the 2-D case):
// for those states it gives the same pixels with less work per vertex and pixel. 0 when it
// cannot be made (the full program then draws everything).
GLuint GlBuildPlainProgram();
// The plain program further cut down to colour modulation without the alpha test: the
// texel times the vertex colour when `textured`, else the vertex colour. No branches and
// no discarded pixels, which software rasterisers shade much faster. `affine`: its values
// are interpolated without the perspective step, which gives the same pixels only while
// every vertex has w = 1. 0 when not made.
GLuint GlBuildModulateProgram(bool textured, bool affine);
// The textured, affine modulate program for vertices that are all opaque white: the texel
// alone, with the same pixels. 0 when not made.
GLuint GlBuildWhiteTextureProgram();

class GlPipeline {
  public:
    // Needs the context current; false (with the reason) when GL refuses the drawing
    // state. The built-in programs are built by the first draws that want them.
    bool Create(std::string* error);
    // Deletes the GL objects; the context must be current.
    void Destroy();

    // The viewport in GL's window coordinates (rows bottom first). The pipeline gives it
    // to GL before a draw: as it is, or (filled triangles of the built-in programs, where
    // GL allows) as a guard band, see ApplyViewport.
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    // True while drawing into a target whose first row is its top row (a texture), false
    // for the back buffer, whose rows GL keeps bottom first.
    void SetFlipY(bool flip);
    // Whether stage 0 has a texture to sample (a stage without one reads as opaque white).
    void SetStageTextured(bool textured);

    void SetRenderState(RenderState state, uint32_t value);
    void SetSamplerState(uint32_t stage, SamplerState kind, uint32_t value);
    void SetTextureBlending(uint32_t stage, bool modulate);
    // For the next draw: what is known of the alpha of the texels of the texture stage 0
    // samples (null: nothing; the caller keeps it unchanged until the draw), and whether
    // the targets take samples anywhere in a pixel rather than at its centre.
    // `stageTexture` is the GL texture stage 0 samples, and `holdable` whether the draw may
    // be held (it samples none of its targets).
    void SetDrawContext(const TexelAlphas* stageTexels, bool multisampled,
                        GLuint stageTexture = 0, bool holdable = false) {
        m_stageTexels = stageTexels;
        m_multisampled = multisampled;
        m_stageTexture = stageTexture;
        m_holdable = holdable;
    }
    // Held draws. Within a frame that follows one in which a draw covered its whole
    // viewport with opaque pixels, the draws of the built-in programs that write colour only
    // are held (their vertices, states, matrices, stage 0's texture and sampler kept); a
    // later draw into the same target and viewport that covers all of it leaves them out,
    // since it replaces every pixel they would have written. A software rasteriser does
    // not leave such work out by itself. ReleaseHeldDraws draws what is held, in order; the
    // device calls it before anything but a draw or a state that held draws keep, and
    // EndFrame at each frame's end.
    void ReleaseHeldDraws();
    bool HoldsDraws() const { return !m_held.empty(); }
    void EndFrame();
    void SetTransform(Transform which, const float m[16]);

    void SetFVF(uint32_t fvf);
    uint32_t CreateVertexDeclaration(const VertexElement* elements, int32_t count);
    void SetVertexDeclaration(uint32_t declaration);
    void ReleaseVertexDeclaration(uint32_t declaration);

    uint32_t CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t maxBytes);
    void* LockVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t size, uint32_t flags);
    bool UnlockVertexBuffer(uint32_t buffer);
    void ReleaseVertexBuffer(uint32_t buffer);
    void SetStreamSource(uint32_t buffer, uint32_t offset, uint32_t stride);
    // The draws: true when GL drew, false when nothing was drawn (no primitives, nothing to
    // draw them with, or a draw that would leave every target as it is).
    bool DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitives);
    bool DrawPrimitiveUP(Primitive type, uint32_t primitives, const void* vertices,
                         uint32_t stride);
    // Whether the draw of the same name would certainly leave every pixel of the targets,
    // depth and stencil as they are, decided before anything is sent for it: each of its
    // triangles is clear (at alpha 0 all over, by its colour or by the texels of
    // `stageTexels` it may sample) under a state that keeps such triangles out
    // (ClearLeavesTargetsAlone), or covers no sample of the viewport (it lies beyond one of
    // its edges; `multisampled`: the targets take samples anywhere in a pixel, not only at
    // its centre). False whenever that cannot be told from the caller's bytes (a game
    // program, a projection, another kind of position, points or lines).
    bool DrawLeavesTargetsAlone(Primitive type, uint32_t startVertex, uint32_t primitives,
                                bool multisampled, const TexelAlphas* stageTexels) const;
    bool DrawLeavesTargetsAloneUP(Primitive type, uint32_t primitives, const void* vertices,
                                  uint32_t stride, bool multisampled,
                                  const TexelAlphas* stageTexels) const;

    void SetLight(uint32_t index, const Light& light);
    void LightEnable(uint32_t index, bool on);
    void SetMaterial(const Material& material);

    // Whether the next draw tests depth or stencil (and so reads or writes either).
    bool UsesDepthOrStencil() const {
        return m_states[static_cast<size_t>(RenderState::ZEnable)] != 0 ||
               m_states[static_cast<size_t>(RenderState::StencilEnable)] != 0;
    }

    // Game programs; the selected one draws in place of the built-in program.
    GlPrograms& Programs() { return m_programs; }

  private:
    // A vertex buffer keeps the caller's bytes in a shadow copy. A lock opens a range of it
    // (often up to the end of the buffer, of which only the start gets written); the bytes
    // reach GL only when a draw reads them, and only those the draw reads: the range of
    // shadow bytes that GL does not have yet is [pendingBegin, pendingEnd).
    struct Buffer {
        GLuint name = 0;
        std::vector<uint8_t> shadow; // what the caller wrote
        bool locked = false;
        uint32_t lockOffset = 0, lockSize = 0;
        uint32_t pendingBegin = 0, pendingEnd = 0; // empty when equal
        // Pending bytes before this were drawn from storage of their own (DrawPrimitive):
        // a second draw of them sends them to the buffer itself.
        uint32_t asideEnd = 0;
    };
    // Where each attribute of the current layout sits in a vertex.
    struct Attribute {
        bool present = false;
        GLint size = 0;
        GLenum type = GL_FLOAT;
        GLboolean normalised = GL_FALSE;
        uint32_t offset = 0;
    };
    struct Layout {
        Attribute attributes[kAttribCount];
    };

    bool Prepare(Primitive type);
    // Gives GL the viewport for the next draw. With `guard` the GL viewport is twice the
    // size around the same centre, a scissor box keeps the draw inside the real one, and
    // the built-in programs halve x and y of every clip position (exact in floating point):
    // the window coordinates of each vertex stay the same bit for bit, but a vertex outside
    // the real viewport is clipped only beyond half a viewport outside it, which spares
    // software rasterisers their slow clipping of the sprites that cross a window's edge.
    // Without `guard`, the plain viewport with no scissor.
    void ApplyViewport(bool guard);
    // Draws `count` vertices of `type` from the bound attributes, vertex `first` on;
    // `vertices` holds the same vertices in memory (`stride` bytes each).
    void DrawVertices(Primitive type, uint32_t first, uint32_t count, const uint8_t* vertices,
                      uint32_t stride);
    // DrawVertices with its tests made: `quads` (QuadList) and `standard` (the quads in the
    // standard order).
    void DrawVertices(Primitive type, uint32_t first, uint32_t count, const uint8_t* vertices,
                      uint32_t stride, bool quads, bool standard);
    // Whether a draw is a triangle list of whole quads (two or more) that indices may draw:
    // no game program (it may read gl_VertexID), the vertices in memory, at most 65536.
    bool QuadList(Primitive type, const uint8_t* vertices, uint32_t count, uint32_t stride) const;
    // Binds the list of quad indices `buffer` and, when it holds fewer than `count`
    // (`sent`), sends it anew for twice as many quads (up to 65536 indices): index i is quad
    // i / 6's first vertex (quad i / 6 times `perQuad`) plus corners[i % 6].
    static void SendQuadIndices(GLuint buffer, uint32_t& sent, uint32_t count,
                                const uint16_t (&corners)[6], uint32_t perQuad);
    void ApplyFixedState();
    void UploadUniforms();
    void BindAttributes(GLuint buffer, uintptr_t base, uint32_t stride);
    // Sends GL the pending bytes of `b` up to byte `end` (a draw reads below it).
    static void UploadPending(Buffer& b, uint32_t end);
    static Layout LayoutOfFVF(uint32_t fvf);

    // The built-in program's uniforms (names in gl_state.cpp, in this order).
    enum BuiltinUniform : int {
        kUWorldViewProj, kUWorld, kUWorldView, kUNormalMatrix, kUPixelFix, kULighting,
        kUAmbient, kUMatDiffuse, kUMatAmbient, kUMatEmissive, kULightType, kULightDiffuse,
        kULightAmbient, kULightPosition, kULightDirection, kULightRange, kUFogKind,
        kUFogMode, kURangeFog, kUFogUseW, kUFog, kUFogColour, kUFlat, kUModulate,
        kUTexture, kUAlphaTest, kUAlphaFunc, kUAlphaRef, kUTextured, kUVertexColour,
        kBuiltinUniformCount
    };
    // The value GL last received for a uniform (the largest is 8 vectors of 4 floats).
    struct SentUniform {
        bool valid = false;
        unsigned char bytes[sizeof(float) * 32] = {};
    };
    bool Changed(BuiltinUniform u, const void* data, size_t bytes);
    void SendMatrix4(BuiltinUniform u, const float* m);
    void SendMatrix3(BuiltinUniform u, const float* m);
    void SendFloats(BuiltinUniform u, int size, int count, const float* v);
    void SendFloats(BuiltinUniform u, int size, int count, std::initializer_list<float> v);
    void SendInts(BuiltinUniform u, int count, const GLint* v);
    void SendInt(BuiltinUniform u, GLint v);

    // A built-in program with its uniform locations (-1 for those it does not declare) and
    // what GL last received for them.
    struct BuiltinProgram {
        GLuint name = 0;
        GLint locations[kBuiltinUniformCount] = {};
        SentUniform sent[kBuiltinUniformCount];
        bool dirty = true; // the state its uniforms come from changed since they were sent
        bool tried = false; // built, or found not to build (name 0)
    };
    bool MakeBuiltin(BuiltinProgram& program, GLuint name);
    // An optional built-in program, built by `build` when it is first wanted (its compile
    // and the driver's memory for it are spent only by games that draw with it); false
    // when it cannot be made.
    bool Ready(BuiltinProgram& program, GLuint (*build)());
    void MarkUniformsDirty() {
        m_full.dirty = m_plain.dirty = m_whiteTexture.dirty = true;
        for (auto& byTexture : m_modulatePrograms)
            for (BuiltinProgram& program : byTexture)
                program.dirty = true;
    }
    // Whether a primitive whose pixels all come out at alpha 0 leaves every pixel of the
    // targets, depth and stencil included, as it is under the current state: the built-in
    // program blends by the source's alpha (source alpha, then inverse source alpha or one),
    // without lighting or fog, and neither depth nor stencil is written. Such a primitive
    // adds 0 to each channel and keeps the target's own value exactly, on any GL; a screen
    // fade or hurt flash at alpha 0 is drawn so every frame, and so is a sprite's frame
    // without art.
    bool ClearLeavesTargetsAlone() const;
    // How a run of vertices (a triangle, or all of a strip or fan) is told clear under
    // ClearLeavesTargetsAlone: every vertex's colour at alpha 0 where the colour gives the
    // result its alpha (no texture, or one modulated by the colour), or every texel of stage
    // 0 that the run may sample known clear (`texels`; the result's alpha is the texel's
    // times the colour's, or the texel's alone).
    struct ClearReading {
        bool byColour = false;
        const TexelAlphas* texels = nullptr; // null: not by texels
        uint32_t colourAlpha = 0, texCoord = 0; // their bytes in a vertex
        // Nearest sampling of positions placed through affine transforms: the texels read
        // are worked out from the pixel centres the run reaches (see SampledTexels).
        // `multisampled`: the targets take samples anywhere in a pixel.
        bool placed = false, multisampled = true;
        uint32_t position = 0;
        float m[16] = {};
    };
    // The reading for the current state and layout, for a draw of `count` vertices of
    // `stride` bytes; neither way when the state may draw a clear primitive.
    ClearReading ReadClear(uint32_t count, uint32_t stride, const TexelAlphas* texels,
                           bool multisampled) const;
    // Whether the `count` vertices from `first` on are clear by `r`.
    bool RunClear(const ClearReading& r, const uint8_t* vertices, uint32_t stride,
                  uint32_t first, uint32_t count) const;
    // The columns and rows of stage 0's texels (first and last, before wrapping) that the
    // run may sample, for `r.texels`: with nearest sampling of a run whose texture
    // coordinates follow the window's axes, those read at the pixel centres it reaches;
    // otherwise those its coordinates span, a texel more on each side for filtering. False
    // when it samples nothing (it reaches no pixel centre) or its coordinates are not
    // finite (`*none` tells which).
    bool SampledTexels(const ClearReading& r, const uint8_t* vertices, uint32_t stride,
                       uint32_t first, uint32_t count, double columns[2], double rows[2],
                       bool* none) const;
    // Whether each triangle of `count` vertices (or, not a list, all of them together) is
    // clear under ClearLeavesTargetsAlone or beyond one edge of the viewport; see
    // DrawLeavesTargetsAlone.
    bool TrianglesLeaveTargetsAlone(Primitive type, const uint8_t* vertices, uint32_t count,
                                    uint32_t stride, bool multisampled,
                                    const TexelAlphas* stageTexels) const;
    // Of a list of `count` vertices, the vertices left once such primitives are taken out:
    // `count` when none is (or the state keeps them, or the draw is no list), 0 when all
    // are; else the triangles that are left, in order, are in m_kept and their count
    // returned.
    uint32_t DropClearTriangles(Primitive type, const uint8_t* vertices, uint32_t count,
                                uint32_t stride);
    // Of a list of `count` vertices that are quads (two triangles each, together a rectangle
    // on screen), the vertices left once every quad that later quads of the same draw cover
    // is taken out: `count` when none is (or the state or the draw does not allow it); else
    // the quads that are left, in order, are in m_uncovered and their count returned. A
    // covering quad writes every pixel under it whatever the target held: blending is off,
    // or by the source's alpha at alpha 1 (every vertex opaque, every texel it may sample
    // opaque); no depth, stencil or alpha test, every channel written, no culling.
    uint32_t DropCoveredQuads(Primitive type, const uint8_t* vertices, uint32_t count,
                              uint32_t stride);
    // Whether every texel of stage 0 in `columns` and `rows` (first and last, before
    // wrapping: beyond the edge, the edge texel when clamped, else the texels they wrap
    // round to) is opaque, or else clear.
    bool TexelsAre(const TexelAlphas& texels, bool opaque, const double columns[2],
                   const double rows[2]) const;
    // The world, view and projection matrices multiplied, and a position (3 floats) through
    // them to the viewport's pixels, as TrianglesLeaveTargetsAlone reads it, with the most
    // GL's rounding and snapping can move it.
    void WindowMatrix(float m[16]) const;
    void WindowPoint(const float m[16], const uint8_t* position, double* x, double* xError,
                     double* y, double* yError) const;
    // The pipeline's own part of what a draw is drawn with.
    struct DrawState {
        uint32_t states[static_cast<size_t>(RenderState::Count)];
        float matrices[3][16];
        Layout layout;
        bool textured, modulate;
    };
    DrawState CurrentDrawState() const;
    // Makes `s` the pipeline's, marking for GL only what differs from what it was.
    void SetDrawState(const DrawState& s);
    // What a held draw needs to be drawn later as it would have been now.
    struct HeldDraw {
        Primitive type;
        uint32_t count, stride;
        size_t offset; // of its vertices in m_heldBytes
        DrawState state;
        GLuint texture;
        GLint sampler[4];
    };
    // Holds a draw of `count` vertices from memory when it may be (see ReleaseHeldDraws);
    // false when it is to be drawn now.
    bool Hold(Primitive type, const uint8_t* vertices, uint32_t count, uint32_t stride);
    // Leaves out what is held when the draw being made covers the whole viewport (as
    // DropCoveredQuads found), and notes that the frame had such a draw.
    void DropHeldWhenCovered();
    // Gives GL stage 0's sampler values (GL's names: magnification and minification filter,
    // wrap in s and t).
    void ApplyStageSampler(const GLint values[4]);
    // Draws `count` vertices from memory through the stream buffer of our own.
    void DrawFromMemory(Primitive type, const uint8_t* vertices, uint32_t count, uint32_t stride);
    // As DrawFromMemory for whole quads in the standard order (two or more; the caller has
    // tested them): only the four corners of each go to the stream buffer, drawn through
    // m_packedIndexBuffer. False, and nothing drawn, when GL gives no memory to write them in.
    bool DrawPackedQuads(Primitive type, const uint8_t* vertices, uint32_t count, uint32_t stride);
    // The white-texture program for a draw of the textured modulating one whose `count`
    // vertices are all opaque white (the texel alone).
    void UseWhiteTextureWhenWhite(const uint8_t* vertices, uint32_t count, uint32_t stride);
    // Whether the window position of each vertex of `stride` bytes can be worked out as GL
    // works it out (WindowPoint): three float coordinates, filled triangles, a viewport,
    // affine transforms.
    bool PositionsPlaced(uint32_t stride) const;
    // Whether every vertex leaves the transforms with w = 1 exactly: the world, view and
    // projection matrices all have (0, 0, 0, 1) as their last column.
    bool AffineTransforms() const;
    // Whether every one of `count` vertices has the colour opaque white, as the layout
    // reads it (a layout without colour reads white).
    bool AllWhite(const uint8_t* vertices, uint32_t count, uint32_t stride) const;

    // Every fixed-function stage. It and the programs below are built by the first draw
    // that wants them (Ready), and stay name 0 when they cannot be made.
    BuiltinProgram m_full;
    // Unlit, unfogged, smooth-shaded drawing.
    BuiltinProgram m_plain;
    // The plain cases with modulation and no alpha test, [textured][affine]: texel times
    // colour or colour alone, interpolated with or without the perspective step.
    BuiltinProgram m_modulatePrograms[2][2];
    // m_modulatePrograms[1][1] for draws whose vertices are all opaque white (the texel
    // alone); DrawVertices picks it.
    BuiltinProgram m_whiteTexture;
    BuiltinProgram* m_active = &m_full;
    GlPrograms m_programs;
    GLuint m_samplers[8] = {};
    GLuint m_upBuffer = 0;
    std::vector<uint8_t> m_kept; // DropClearTriangles's vertices left to draw
    std::vector<uint8_t> m_clearTriangles; // and which of its triangles it left out
    std::vector<uint8_t> m_uncovered; // DropCoveredQuads's
    const TexelAlphas* m_stageTexels = nullptr;
    bool m_multisampled = true;
    // Stage 0's sampler as GL has it: magnification and minification filter, wrap in u and v.
    GLint m_stageSampler[4] = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    GLuint m_stageTexture = 0;
    bool m_holdable = false;
    // Set by DropCoveredQuads: a quad of the draw covers every sample of the viewport.
    bool m_coversViewport = false;
    bool m_holding = false;      // this frame's draws may be held
    bool m_coverSeen = false;    // a draw of this frame covered its whole viewport
    std::vector<HeldDraw> m_held, m_releasing;
    std::vector<uint8_t> m_heldBytes, m_releasingBytes;
    // Triangle lists drawn through indices that name each repeated vertex once (a quad's
    // six vertices repeat two): what GL holds in m_indexBuffer, and the list being built.
    GLuint m_indexBuffer = 0;
    std::vector<uint16_t> m_sentIndices, m_indices;
    // The indices of quads in the standard order, for the first m_standardIndexCount
    // vertices of a list: what every such draw reads the start of.
    GLuint m_standardIndexBuffer = 0;
    uint32_t m_standardIndexCount = 0;
    // The indices of quads given as their four corners (DrawPackedQuads), for the first
    // m_packedIndexCount indices: each quad's 0, 1, 2, 2, 3, 0.
    GLuint m_packedIndexBuffer = 0;
    uint32_t m_packedIndexCount = 0;
    bool m_gameProgram = false; // a game program draws (Prepare's choice)

    uint32_t m_states[static_cast<size_t>(RenderState::Count)] = {};
    bool m_fixedDirty = true;
    bool m_modulate = true;
    bool m_flipY = false;
    bool m_textured = false;
    GLint m_viewportBox[4] = {0, 0, 1, 1}; // as given to SetViewport
    int32_t m_viewportWidth = 1, m_viewportHeight = 1; // at least 1, for the pixel shift
    // GL has float viewports (glViewportIndexedf), with at least one bit below the pixel
    // or not, and their limits: largest size, range of the edges.
    bool m_guardBandSupported = false;
    bool m_subpixelViewport = false;
    GLint m_maxViewport[2] = {};
    float m_viewportBounds[2] = {};
    bool m_guardBandFits = false; // the enlarged viewport lies within those limits
    // How far GL may move a vertex when it snaps it to its sub-pixel grid, in pixels.
    double m_snap = 1.0 / 32;
    // The state GL holds: -1 unknown, 0 the plain viewport, 1 the guard band.
    int m_appliedViewport = -1;
    bool m_guard = false; // the built-in programs' uniforms halve x and y

    float m_matrices[3][16] = {};
    Light m_lights[8];
    bool m_lightOn[8] = {};
    Material m_material;

    Layout m_layout;
    std::unordered_map<uint32_t, Layout> m_declarations;
    std::unordered_map<uint32_t, Buffer> m_buffers;
    uint32_t m_nextHandle = 1;
    uint32_t m_streamBuffer = 0, m_streamOffset = 0, m_streamStride = 0;
};

} // namespace gfx
