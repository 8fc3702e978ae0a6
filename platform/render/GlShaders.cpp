// The GLSL of the GL backend, written to the subset GLSL 3.30 shares with GLSL ES 3.00 (and so
// WebGL 2): only the first lines differ, and GlslHeader gives them.
#include "platform/render/GlShaders.h"

#include <array>

#include "platform/core/Log.h"

namespace engine {

// Meshes are drawn instanced: each instance brings its model matrix, colour and texture
// scale/offset as vertex attributes, so a run of equal meshes is one draw call.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aTexST;
// Merged scenery brings its colour per vertex; instanced meshes leave it at white.
layout(location = 9) in vec4 aVertexColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uToSun;
out vec3 vWorld;
// The lighting terms of the normal, per corner: its cosine to the sun and its upward part (the
// faces are flat or finely divided, so the pixels between cannot tell them from per-pixel ones).
out vec2 vLight;
out vec2 vUv;
#ifndef NO_SHADOW
out vec4 vShadow;
#endif
flat out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of a rotation with scale: each axis divided by its squared length.
  mat3 normalMatrix = mat3(aModel0.xyz / max(dot(aModel0.xyz, aModel0.xyz), 1e-8),
                           aModel1.xyz / max(dot(aModel1.xyz, aModel1.xyz), 1e-8),
                           aModel2.xyz / max(dot(aModel2.xyz, aModel2.xyz), 1e-8));
  vec3 normal = normalize(normalMatrix * aNormal);
  vLight = vec2(dot(normal, uToSun), normal.y);
  vUv = aUv * aTexST.xy + aTexST.zw;
  vColor = aColor * aVertexColor;
#ifndef NO_SHADOW
  // Offset along the normal so lit faces do not shadow themselves.
  vShadow = uShadowMatrix * vec4(world.xyz + normal * 0.06, 1.0);
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCameraPos;
uniform float uUnlit;
uniform float uShadowOn;
in vec3 vWorld;
in vec2 vLight;
in vec2 vUv;
#ifndef NO_SHADOW
in vec4 vShadow;
#endif
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;

float SunVisibility() {
#ifdef NO_SHADOW
  return 1.0;
#else
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One lookup: with linear filtering the comparison is already blended over the four nearest
  // texels (a software rasteriser pays for every lookup on every pixel).
  return texture(uShadowMap, p);
#endif
}

void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
#ifdef ALPHA_CUT
  if (base.a < 0.5) discard;
  base.a = 1.0;
#endif
  // A back face seen (two-sided quads) is lit as its own side.
  vec2 light = gl_FrontFacing ? vLight : -vLight;
  vec3 colour = base.rgb;
  if (uUnlit < 0.5) {
    float facing = max(light.x, 0.0);
    // Sky light from above, a little bounce from the ground below.
    vec3 ambient = uAmbient * (0.8 + 0.2 * light.y);
    colour = base.rgb * (ambient + uSun * facing * SunVisibility());
  }
  if (uFog.y > uFog.x) {
    float fog = clamp((length(vWorld - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    colour = mix(colour, uFogColor, fog);
  }
  fragColor = vec4(colour, base.a);
}
)";

// The model matrix sits at locations 3 to 6 as in kMeshVertex, so the two shaders agree on where
// position and instance data are bound.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

// The colour is a constant because uShadowMap is compared by depth, and depth comes from
// gl_Position alone.
const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const kGlowVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uCentre;
uniform float uRadius;
out vec2 vCorner;
void main() {
  vCorner = aCorner;
  vec4 eye = uView * vec4(uCentre, 1.0);
  // Drawn a little towards the eye, so the lamp it sits on does not cut it.
  eye.z += uRadius * 0.5;
  gl_Position = uProjection * (eye + vec4(aCorner * uRadius, 0.0, 0.0));
}
)";

// Fades by squared distance from the centre: at r2 = 0.5 the alpha is a quarter of uColor.a, and
// from 1.0 on the pixel is dropped, which makes the quad a disc. The whitened middle adds 0.6 at
// the centre and ends at r2 = 1/6.
const char* const kGlowFragment = R"(
uniform vec4 uColor;
in vec2 vCorner;
layout(location = 0) out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 >= 1.0) discard;
  float core = (1.0 - r2) * (1.0 - r2);
  float hot = max(0.0, 1.0 - r2 * 6.0);
  fragColor = vec4(uColor.rgb + vec3(hot * 0.6), uColor.a * core);
}
)";

// Positions are pixels with the origin at the bottom left: on a 1920 wide screen x = 960 becomes 0
// and x = 1920 becomes 1 in clip space.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aRadiusKind;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vRadiusKind;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vHalf = aHalf;
  vRadiusKind = aRadiusKind;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One shader serves text and sprites, so both can share a draw. A kind above 0.5 takes only
// coverage from the atlas' red channel. Otherwise d is the signed distance to a rounded box,
// negative inside, and alpha ramps over one pixel around the edge: with half size (50, 20) and
// radius 8, the point (50, 0) gives q = (8, -12), d = 0 and half alpha. Radius 0 skips this and
// leaves the edges hard.
const char* const kUiFragment = R"(
uniform sampler2D uSprite;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vRadiusKind;
layout(location = 0) out vec4 fragColor;
void main() {
  if (vRadiusKind.y > 0.5) {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    return;
  }
  vec4 c = texture(uSprite, vUv) * vColor;
  float r = vRadiusKind.x;
  if (r > 0.0) {
    vec2 q = abs(vLocal) - vHalf + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  fragColor = c;
}
)";

// GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so the ES
// header must state them.
const char* GlslHeader(GlDialect dialect) {
  return dialect == GlDialect::kEs30
             ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
             : "#version 330 core\n";
}

// Needs a linked program. A name the linker dropped is cached as -1 too, a location glUniform
// calls silently ignore. Cached locations hold only for the current id.
GLint GlProgram::At(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  const GLint location = glGetUniformLocation(id, name);
  uniforms.emplace(name, location);
  return location;
}

namespace {

// Returns 0 and fills `error` on failure; otherwise the caller owns the shader.
GLuint CompileShader(GLenum type, const std::string& source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 4096> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// After a compile failure program.id is unchanged; after a link failure it names the program that
// did not link, so Made still has something to delete.
bool LinkGlProgram(GlProgram& program, GlDialect dialect, const std::string& defines, const char* vertex,
                   const char* fragment, std::string& error) {
  // #version has to come before everything else, and the defines before the body that tests them.
  const std::string header = GlslHeader(dialect) + defines;
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, header + vertex, error);
  if (!vs) return false;
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, header + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program.id = glCreateProgram();
  glAttachShader(program.id, vs);
  glAttachShader(program.id, fs);
  glLinkProgram(program.id);
  // Attached shaders are only marked for deletion here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 4096> log{};
    glGetProgramInfoLog(program.id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader link: ") + log.data();
    return false;
  }
  return true;
}

namespace {
// The shaders test these with #ifdef, so a switch that is off must be absent, not defined as 0.
std::string MeshDefines(bool alphaCut, bool noShadow) {
  std::string defines;
  if (alphaCut) defines += "#define ALPHA_CUT 1\n";
  if (noShadow) defines += "#define NO_SHADOW 1\n";
  return defines;
}
}  // namespace

// Builds up front only the plain mesh and UI programs, without which it reports failure; the
// others wait for their first use in Made. The && stops at the first failure, so `error` describes
// that one.
bool GlPrograms::Build(GlDialect dialect, std::string& error) {
  dialect_ = dialect;
  return LinkGlProgram(mesh_[0][0], dialect, MeshDefines(false, false), kMeshVertex, kMeshFragment, error) &&
         LinkGlProgram(ui_, dialect, "", kUiVertex, kUiFragment, error);
}

GlProgram& GlPrograms::Made(GlProgram& program, const std::string& defines, const char* vertex, const char* fragment) {
  // A failed program is not tried again, so its error is logged once rather than at each request.
  if (program.id != 0 || program.failed) return program;
  std::string error;
  if (!LinkGlProgram(program, dialect_, defines, vertex, fragment, error)) {
    Log::Error("a shader does not build on this GL (" + error + "); what it draws is left out");
    // After a compile failure the id is still 0, which glDeleteProgram ignores.
    glDeleteProgram(program.id);
    program.id = 0;
    program.failed = true;
  }
  return program;
}

// The indices must match the defines, since Build fills [0][0] as the variant with neither. On
// failure the returned program has id 0.
GlProgram& GlPrograms::Mesh(bool alphaCut, bool noShadow) {
  return Made(mesh_[alphaCut ? 1 : 0][noShadow ? 1 : 0], MeshDefines(alphaCut, noShadow), kMeshVertex, kMeshFragment);
}

GlProgram& GlPrograms::Shadow() {
  return Made(shadow_, "", kShadowVertex, kShadowFragment);
}

GlProgram& GlPrograms::Glow() {
  return Made(glow_, "", kGlowVertex, kGlowFragment);
}

// Programs never requested have id 0 and are skipped by GL. The context that made them must still
// be current.
void GlPrograms::Release() {
  for (auto& row : mesh_) {
    for (GlProgram& p : row) glDeleteProgram(p.id);
  }
  for (GlProgram* p : {&shadow_, &glow_, &ui_}) glDeleteProgram(p->id);
}

}  // namespace engine
