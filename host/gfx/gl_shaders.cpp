// The built-in program of the GL back end: the fixed-function vertex and pixel stages.
//
// Matrices arrive row-major for row vectors (p' = p × M) and are given to GL as they are,
// which makes them column-major for column vectors: M * p in GLSL is p × M.
#define GL_GLEXT_PROTOTYPES 1
#include "host/gfx/gl_state.h"

namespace gfx {
namespace {

// The end of every built-in vertex stage: the pixel-centre shift right and down, then GL's
// y direction and depth range, from the clip position `clip`.
#define QF_CLIP_TO_GL                                                                      \
    "    clip.x += uPixelFix.x * clip.w;\n"                                                \
    "    clip.y = (clip.y - uPixelFix.y * clip.w) * uPixelFix.z;\n"                        \
    "    clip.z = 2.0 * clip.z - clip.w;\n"                                                \
    "    gl_Position = clip;\n"

const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldViewProj;
uniform mat4 uWorld;
uniform mat4 uWorldView;
uniform mat3 uNormalMatrix;   // inverse transpose of the world matrix
uniform vec3 uPixelFix;       // the pixel-centre shift in x and y (NDC), y sign

uniform bool uLighting;
uniform bool uVertexColour;   // the layout has a colour: it is the diffuse material
uniform vec4 uAmbient;        // global ambient light
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform int uLightType[8];    // 0 off, 1 point, 3 directional
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightRange[8];  // range, attenuation 0, 1, 2

uniform int uFogKind;         // 0 none, 1 per pixel, 2 per vertex
uniform int uFogMode;         // 1 exp, 2 exp2, 3 linear
uniform bool uRangeFog;
uniform vec3 uFog;            // start, end, density

out vec4 vColour;
flat out vec4 vFlatColour;
out vec2 vTexCoord;
noperspective out float vFogZ;
out float vFogW;
out float vFogFactor;

float FogFactor(float d) {
    float f = 1.0;
    if (uFogMode == 3) {
        float span = uFog.y - uFog.x;
        f = span != 0.0 ? (uFog.y - d) / span : (d < uFog.y ? 1.0 : 0.0);
    } else if (uFogMode == 1) {
        f = exp(-d * uFog.z);
    } else if (uFogMode == 2) {
        f = exp(-(d * uFog.z) * (d * uFog.z));
    }
    return clamp(f, 0.0, 1.0);
}

vec4 Lit(vec4 position) {
    vec4 diffuse = uVertexColour ? aColour : uMatDiffuse;
    vec3 p = (uWorld * position).xyz;
    vec3 n = uNormalMatrix * aNormal;
    vec3 ambient = uAmbient.rgb;
    vec3 lit = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (uLightType[i] == 0) continue;
        vec3 l;
        float attenuation = 1.0;
        if (uLightType[i] == 3) {
            l = -normalize(uLightDirection[i]);
        } else {
            vec3 toLight = uLightPosition[i] - p;
            float d = length(toLight);
            if (d > uLightRange[i].x) continue;
            l = d > 0.0 ? toLight / d : vec3(0.0);
            float a = uLightRange[i].y + uLightRange[i].z * d + uLightRange[i].w * d * d;
            attenuation = a > 0.0 ? 1.0 / a : 1.0;
        }
        ambient += attenuation * uLightAmbient[i];
        lit += attenuation * max(dot(n, l), 0.0) * uLightDiffuse[i] * diffuse.rgb;
    }
    vec3 colour = uMatEmissive.rgb + uMatAmbient.rgb * ambient + lit;
    return clamp(vec4(colour, diffuse.a), 0.0, 1.0);
}

void main() {
    vec4 position = vec4(aPosition.xyz, 1.0);
    vec4 clip = uWorldViewProj * position;
    vec4 colour = uLighting ? Lit(position) : aColour;
    vColour = colour;
    vFlatColour = colour;
    vTexCoord = aTexCoord;
    vFogZ = clip.w != 0.0 ? clip.z / clip.w : clip.z;
    vFogW = clip.w;
    vFogFactor = 1.0;
    if (uFogKind == 2) {
        vec3 eye = (uWorldView * position).xyz;
        vFogFactor = FogFactor(uRangeFog ? length(eye) : eye.z);
    }
)" QF_CLIP_TO_GL "}\n";

const char* const kFragmentSource = R"(#version 330 core
in vec4 vColour;
flat in vec4 vFlatColour;
in vec2 vTexCoord;
noperspective in float vFogZ;
in float vFogW;
in float vFogFactor;

uniform bool uFlat;
uniform bool uTextured;       // stage 0 has a texture
uniform bool uModulate;       // texture times colour, else the texture alone
uniform sampler2D uTexture;
uniform int uFogKind;
uniform int uFogMode;
uniform bool uFogUseW;        // per-pixel fog from the eye distance, else from the depth
uniform vec3 uFog;
uniform vec3 uFogColour;
uniform bool uAlphaTest;
uniform int uAlphaFunc;       // 1 never .. 8 always
uniform float uAlphaRef;      // 0..255

out vec4 fragColour;

bool Passes(float a, float ref) {
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return a < ref;
    if (uAlphaFunc == 3) return a == ref;
    if (uAlphaFunc == 4) return a <= ref;
    if (uAlphaFunc == 5) return a > ref;
    if (uAlphaFunc == 6) return a != ref;
    if (uAlphaFunc == 7) return a >= ref;
    return true;
}

float FogFactor(float d) {
    float f = 1.0;
    if (uFogMode == 3) {
        float span = uFog.y - uFog.x;
        f = span != 0.0 ? (uFog.y - d) / span : (d < uFog.y ? 1.0 : 0.0);
    } else if (uFogMode == 1) {
        f = exp(-d * uFog.z);
    } else if (uFogMode == 2) {
        f = exp(-(d * uFog.z) * (d * uFog.z));
    }
    return clamp(f, 0.0, 1.0);
}

void main() {
    vec4 colour = uFlat ? vFlatColour : vColour;
    vec4 texel = uTextured ? texture(uTexture, vTexCoord) : vec4(1.0);
    colour = uModulate ? texel * colour : texel;
    float fog = 1.0;
    if (uFogKind == 1) fog = FogFactor(uFogUseW ? vFogW : vFogZ);
    else if (uFogKind == 2) fog = vFogFactor;
    colour.rgb = mix(uFogColour, colour.rgb, fog);
    if (uAlphaTest && !Passes(floor(colour.a * 255.0 + 0.5), uAlphaRef)) discard;
    fragColour = colour;
}
)";

// The same stages without lighting, fog or flat shading: what the full program computes
// for those states, step by step, so that both give the same pixels.
// Its values are interpolated as INTERPOLATION says (see the headers below).
const char* const kPlainVertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldViewProj;
uniform vec3 uPixelFix;

INTERPOLATION out vec4 vColour;
INTERPOLATION out vec2 vTexCoord;

void main() {
    vec4 clip = uWorldViewProj * vec4(aPosition.xyz, 1.0);
    vColour = aColour;
    vTexCoord = aTexCoord;
)" QF_CLIP_TO_GL "}\n";

const char* const kPlainFragmentSource = R"(
INTERPOLATION in vec4 vColour;
INTERPOLATION in vec2 vTexCoord;

uniform bool uTextured;
uniform bool uModulate;
uniform sampler2D uTexture;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;

out vec4 fragColour;

bool Passes(float a, float ref) {
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return a < ref;
    if (uAlphaFunc == 3) return a == ref;
    if (uAlphaFunc == 4) return a <= ref;
    if (uAlphaFunc == 5) return a > ref;
    if (uAlphaFunc == 6) return a != ref;
    if (uAlphaFunc == 7) return a >= ref;
    return true;
}

void main() {
    vec4 texel = uTextured ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec4 colour = uModulate ? texel * vColour : texel;
    if (uAlphaTest && !Passes(floor(colour.a * 255.0 + 0.5), uAlphaRef)) discard;
    fragColour = colour;
}
)";

// The plain fragment stage for uModulate on and uAlphaTest off, with and without a texture
// (an absent texture is a texel of ones, and ones times the colour is the colour).
const char* const kTexturedModulateFragmentSource = R"(
INTERPOLATION in vec4 vColour;
INTERPOLATION in vec2 vTexCoord;

uniform sampler2D uTexture;

out vec4 fragColour;

void main() {
    fragColour = texture(uTexture, vTexCoord) * vColour;
}
)";

const char* const kColourModulateFragmentSource = R"(
INTERPOLATION in vec4 vColour;

out vec4 fragColour;

void main() {
    fragColour = vColour;
}
)";

// The textured modulating stages for vertices that are all opaque white (or have no colour)
// under transforms that keep w = 1: such a colour interpolates to exactly one everywhere,
// and the texel times one is the texel, so it is left out. Spares the vertex stage an input
// and the rasteriser a value to set up per triangle and interpolate per pixel.
const char* const kTextureVertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldViewProj;
uniform vec3 uPixelFix;

noperspective out vec2 vTexCoord;

void main() {
    vec4 clip = uWorldViewProj * vec4(aPosition.xyz, 1.0);
    vTexCoord = aTexCoord;
)" QF_CLIP_TO_GL "}\n";

const char* const kTextureFragmentSource = R"(#version 330 core
noperspective in vec2 vTexCoord;

uniform sampler2D uTexture;

out vec4 fragColour;

void main() {
    fragColour = texture(uTexture, vTexCoord);
}
)";

// What the plain sources start with: perspective-correct interpolation, and the same
// without the perspective step. The second gives the same values wherever every vertex has
// w = 1 (the division by w is then by one), and spares a software rasteriser a reciprocal
// and a multiply per value and pixel.
const char* const kSmoothHeader = "#version 330 core\n#define INTERPOLATION smooth\n";
const char* const kAffineHeader = "#version 330 core\n#define INTERPOLATION noperspective\n";

// Compiles `source` after `header` (none when null).
GLuint Compile(GLenum kind, const char* source, std::string* error,
               const char* header = nullptr) {
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {header, source};
    if (header != nullptr)
        glShaderSource(shader, 2, parts, nullptr);
    else
        glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string("OpenGL: the built-in program does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

} // namespace

namespace {

GLuint Build(const char* vertexSource, const char* fragmentSource, std::string* error,
             const char* header = nullptr) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error, header);
    if (vertex == 0) return 0;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error, header);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    *error = std::string("OpenGL: the built-in program does not link: ") + log;
    glDeleteProgram(program);
    return 0;
}

} // namespace

GLuint GlBuildBuiltinProgram(std::string* error) {
    return Build(kVertexSource, kFragmentSource, error);
}

GLuint GlBuildPlainProgram() {
    std::string ignored;
    return Build(kPlainVertexSource, kPlainFragmentSource, &ignored, kSmoothHeader);
}

GLuint GlBuildModulateProgram(bool textured, bool affine) {
    std::string ignored;
    return Build(kPlainVertexSource,
                 textured ? kTexturedModulateFragmentSource : kColourModulateFragmentSource,
                 &ignored, affine ? kAffineHeader : kSmoothHeader);
}

GLuint GlBuildWhiteTextureProgram() {
    std::string ignored;
    return Build(kTextureVertexSource, kTextureFragmentSource, &ignored);
}

} // namespace gfx
