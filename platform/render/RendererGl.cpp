// The OpenGL drawing backend. Written to the subset OpenGL 3.3 core shares with OpenGL ES 3.0,
// so one backend serves the desktop and a phone; only the shaders' first lines differ.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: the ES 3.0 functions come straight from the browser
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/UiBatch.h"

namespace engine {
namespace {

// ---- Shaders -------------------------------------------------------------------------------

// Meshes are drawn instanced: each instance brings its model matrix, colour and texture
// scale/offset as vertex attributes, so a run of equal meshes is one draw call.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aTexST;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
flat out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of a rotation with scale: each axis divided by its squared length.
  mat3 normalMatrix = mat3(aModel0.xyz / max(dot(aModel0.xyz, aModel0.xyz), 1e-8),
                           aModel1.xyz / max(dot(aModel1.xyz, aModel1.xyz), 1e-8),
                           aModel2.xyz / max(dot(aModel2.xyz, aModel2.xyz), 1e-8));
  vNormal = normalize(normalMatrix * aNormal);
  vUv = aUv * aTexST.xy + aTexST.zw;
  vColor = aColor;
  // Offset along the normal so lit faces do not shadow themselves.
  vShadow = uShadowMatrix * vec4(world.xyz + vNormal * 0.06, 1.0);
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFragment = R"(
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCameraPos;
uniform float uUnlit;
uniform float uShadowOn;
uniform vec2 uShadowTexel;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;

float SunVisibility() {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float lit = 0.0;
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
  return lit * 0.25;
}

void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
#ifdef ALPHA_CUT
  if (base.a < 0.5) discard;
  base.a = 1.0;
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 colour = base.rgb;
  if (uUnlit < 0.5) {
    float facing = max(dot(n, uToSun), 0.0);
    // Sky light from above, a little bounce from the ground below.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    colour = base.rgb * (ambient + uSun * facing * SunVisibility());
  }
  if (uFog.y > uFog.x) {
    float fog = clamp((length(vWorld - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    colour = mix(colour, uFogColor, fog);
  }
  fragColor = vec4(colour, base.a);
}
)";

constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

constexpr const char* kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

constexpr const char* kGlowVertex = R"(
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

constexpr const char* kGlowFragment = R"(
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

constexpr const char* kUiVertex = R"(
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

constexpr const char* kUiFragment = R"(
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

// ---- GL helpers ------------------------------------------------------------------------------

struct Program {
  GLuint id = 0;
  std::map<std::string, GLint, std::less<>> uniforms;

  GLint At(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint location = glGetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
  }
};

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

bool LinkProgram(Program& program, const std::string& header, const char* vertex, const char* fragment,
                 std::string& error) {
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

// What each drawn instance of a mesh brings (attributes 3 to 8).
struct InstanceData {
  Mat4 model;
  Color color;
  Vec4 texST;
};
constexpr GLuint kFirstInstanceAttribute = 3;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool doubleSided = false;
  bool castsShadow = true;
};

struct GpuTexture {
  GLuint id = 0;
  bool hasAlpha = false;
};

// Uploads every level of a mipmap chain into the bound texture.
void UploadMips(GLint internalFormat, GLenum format, const MipChain& chain) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t level = 0; level < chain.levels.size(); ++level) {
    const MipChain::Level& l = chain.levels[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internalFormat, l.width, l.height, 0, format,
                 GL_UNSIGNED_BYTE, l.bytes.data());
  }
}

// Frustum planes (a, b, c, d with the normal pointing inside) of a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 centre, float radius) {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

// ---- The renderer ----------------------------------------------------------------------------

class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(const RendererOptions& options) : options_(options) {}
  ~GlRenderer() override { Release(); }

  bool Init(std::string& error);
  void DrawScenes(const std::vector<Scene*>& scenes, Vec2 pixelSize) override;
  void DrawEmpty(Vec2 pixelSize) override;
  ImageRgba ReadFrame(Vec2 pixelSize) override;
  RenderStats GetStats() const override { return stats_; }
  void Finish() override { glFinish(); }
  std::string Describe() const override { return description_; }

 private:
  const GpuMesh* Mesh(const MeshItem& item);
  const GpuMesh& Upload(const MeshData& data, bool doubleSided, bool castsShadow, const std::string& key);
  const GpuTexture& SurfaceTexture(const std::string& name);
  const GpuTexture& SpriteTexture(const std::string& name);
  void Adopt(RenderAssets assets) override;
  /// Makes the pictures and fonts this frame needs that are not made yet.
  void Prepare(const std::vector<Scene*>& scenes);
  void Store(NamedPicture& picture);
  GpuTexture UploadPicture(const MipChain& mips, bool hasAlpha, bool repeat);
  void DrawShadowMap(const SceneView& view);
  void DrawCamera(const SceneView& view, const CameraView& camera);
  void DrawMeshes(const SceneView& view, const CameraView& camera, bool transparent);
  void DrawGlows(const SceneView& view, const CameraView& camera);
  void DrawUi(const std::vector<Scene*>& scenes, Vec2 pixelSize);
  /// Uploads instances_ and points the bound mesh's instance attributes at instance `first`.
  void UploadInstances();
  void PointInstances(size_t first);
  void Release();

  RendererOptions options_;
  std::string header_;
  std::string description_;
  Program mesh_, meshCut_, shadow_, glow_, ui_;
  std::map<std::string, GpuMesh> meshes_;
  std::map<std::string, GpuTexture> surfaces_, sprites_;
  std::set<std::string> reported_;
  // Plain white for untextured surfaces (repeating) and plain panels (clamped): a software GL
  // makes a shader variant for each sampler setup, so sprites and panels share one.
  GpuTexture white_, whiteSprite_;
  GLuint glowVao_ = 0, glowVbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  GLuint instanceVbo_ = 0;
  std::vector<InstanceData> instances_;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  Mat4 shadowMatrix_{1.0f};
  bool shadowValid_ = false;
  GLuint atlasTexture_ = 0;
  std::vector<std::unique_ptr<Font>> fonts_;
  bool fontsLoaded_ = false;
  UiBatch batch_;
  RenderStats stats_;
};

bool GlRenderer::Init(std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  description_ = std::string(version ? version : "?") + ", " + (rendererName ? rendererName : "?");
  if (options_.gles) {
    header_ = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  } else {
    header_ = "#version 330 core\n";
  }
  if (!LinkProgram(mesh_, header_, kMeshVertex, kMeshFragment, error)) return false;
  if (!LinkProgram(meshCut_, header_ + "#define ALPHA_CUT 1\n", kMeshVertex, kMeshFragment, error)) return false;
  if (!LinkProgram(shadow_, header_, kShadowVertex, kShadowFragment, error)) return false;
  if (!LinkProgram(glow_, header_, kGlowVertex, kGlowFragment, error)) return false;
  if (!LinkProgram(ui_, header_, kUiVertex, kUiFragment, error)) return false;

  ImageRgba white;
  white.width = white.height = 1;
  white.pixels = {255, 255, 255, 255};
  white_ = UploadPicture(MakeMipChain(1, 1, 4, white.pixels), false, true);
  whiteSprite_ = UploadPicture(MakeMipChain(1, 1, 4, white.pixels), false, false);

  glGenBuffers(1, &instanceVbo_);

  // The glow quad.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &glowVao_);
  glGenBuffers(1, &glowVbo_);
  glBindVertexArray(glowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  // The UI stream.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  auto attribute = [&](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(UiVertex, position));
  attribute(1, 2, offsetof(UiVertex, uv));
  attribute(2, 4, offsetof(UiVertex, color));
  attribute(3, 2, offsetof(UiVertex, local));
  attribute(4, 2, offsetof(UiVertex, halfSize));
  attribute(5, 2, offsetof(UiVertex, radius));  // radius, kind
  glBindVertexArray(0);

  if (options_.shadowMapSize > 0) {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("the shadow map cannot be drawn on this GL; shadows are off");
      glDeleteFramebuffers(1, &shadowFbo_);
      shadowFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "GL error " + std::to_string(glError) + " while setting up";
    return false;
  }
  return true;
}

void GlRenderer::Release() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto* textures : {&surfaces_, &sprites_}) {
    for (auto& [key, t] : *textures) glDeleteTextures(1, &t.id);
  }
  glDeleteTextures(1, &white_.id);
  glDeleteTextures(1, &whiteSprite_.id);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &glowVao_);
  glDeleteBuffers(1, &glowVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  for (Program* p : {&mesh_, &meshCut_, &shadow_, &glow_, &ui_}) glDeleteProgram(p->id);
}

const GpuMesh& GlRenderer::Upload(const MeshData& data, bool doubleSided, bool castsShadow, const std::string& key) {
  GpuMesh m;
  m.doubleSided = doubleSided;
  m.castsShadow = castsShadow;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  return meshes_.insert_or_assign(key, m).first->second;
}

const GpuMesh* GlRenderer::Mesh(const MeshItem& item) {
  const std::string& name = item.renderer->mesh;
  std::string key = name;
  if (item.capsuleAspect > 0.0f) key += ":" + std::to_string(static_cast<int>(std::lround(item.capsuleAspect * 10.0f)));
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return &it->second;
  std::optional<MeshData> data = BuildPrimitive(name, item.capsuleAspect > 0.0f ? item.capsuleAspect : 2.0f);
  if (!data) {
    if (reported_.insert("mesh:" + name).second) {
      Log::Error("mesh '" + name +
                 "' is not a primitive (box, cylinder, sphere, capsule, plane, quad, ramp); drawn as a box");
    }
    data = BuildPrimitive("box");
  }
  // Quads are seen from both sides (signs, markers); flat ground casts no shadow.
  return &Upload(*data, name == "quad", name != "plane" && name != "quad", key);
}

GpuTexture GlRenderer::UploadPicture(const MipChain& mips, bool hasAlpha, bool repeat) {
  GpuTexture t;
  t.hasAlpha = hasAlpha;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  UploadMips(GL_RGBA8, GL_RGBA, mips);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t;
}

void GlRenderer::Store(NamedPicture& picture) {
  auto& cache = picture.sprite ? sprites_ : surfaces_;
  if (cache.count(picture.name)) return;
  if (!picture.error.empty()) Log::Error(picture.error);
  if (picture.image) {
    cache.emplace(picture.name, UploadPicture(picture.mips, picture.hasAlpha, !picture.sprite));
    return;
  }
  Log::Error(picture.sprite
                 ? "sprite '" + picture.name + "' is unknown; the image is drawn as a plain panel of its colour"
                 : "texture '" + picture.name + "' is unknown; the surface is drawn in its plain colour");
  cache.emplace(picture.name, picture.sprite ? whiteSprite_ : white_);
}

const GpuTexture& GlRenderer::SurfaceTexture(const std::string& name) {
  if (name.empty()) return white_;
  if (!surfaces_.count(name)) {
    PictureNames names;
    names.surfaces.insert(name);
    Adopt(PaintAssets(names, false, options_.assetsDir, options_.fontFolder));
  }
  return surfaces_.at(name);
}

const GpuTexture& GlRenderer::SpriteTexture(const std::string& name) {
  if (name.empty()) return whiteSprite_;
  if (!sprites_.count(name)) {
    PictureNames names;
    names.sprites.insert(name);
    Adopt(PaintAssets(names, false, options_.assetsDir, options_.fontFolder));
  }
  return sprites_.at(name);
}

void GlRenderer::Adopt(RenderAssets assets) {
  for (NamedPicture& picture : assets.pictures) Store(picture);
  if (!assets.fonts || fontsLoaded_) return;
  BakedFonts& baked = *assets.fonts;
  fontsLoaded_ = true;
  for (const std::string& e : baked.errors) Log::Error(e);
  fonts_ = std::move(baked.fonts);
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  UploadMips(GL_R8, GL_RED, baked.atlasMips);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::Prepare(const std::vector<Scene*>& scenes) {
  PictureNames names = PictureNamesIn(scenes);
  std::erase_if(names.surfaces, [this](const std::string& n) { return surfaces_.count(n) > 0; });
  std::erase_if(names.sprites, [this](const std::string& n) { return sprites_.count(n) > 0; });
  if (names.Empty() && fontsLoaded_) return;
  Adopt(PaintAssets(names, !fontsLoaded_, options_.assetsDir, options_.fontFolder));
}

void GlRenderer::DrawEmpty(Vec2 pixelSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(pixelSize.x), static_cast<GLsizei>(pixelSize.y));
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawScenes(const std::vector<Scene*>& scenes, Vec2 pixelSize) {
  stats_ = {};
  const SceneView view = CollectSceneView(scenes, pixelSize);
  Prepare(scenes);
  DrawEmpty(pixelSize);
  DrawShadowMap(view);
  for (const CameraView& camera : view.cameras) DrawCamera(view, camera);
  DrawUi(scenes, pixelSize);
  glBindVertexArray(0);
}

void GlRenderer::DrawShadowMap(const SceneView& view) {
  shadowValid_ = false;
  if (shadowFbo_ == 0 || view.cameras.empty()) return;
  const CameraView* main = &view.cameras.back();
  for (const CameraView& c : view.cameras) {
    if (c.isMain) main = &c;
  }
  // A square of ground around what the main camera looks at, seen from the sun. Its texel
  // grid is kept fixed in the world so shadow edges do not crawl as the camera moves.
  constexpr float kExtent = 70.0f, kDepth = 160.0f;
  Vec3 flatForward{main->forward.x, 0.0f, main->forward.z};
  flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward) : Vec3(0, 0, 1);
  Vec3 focus = main->position + flatForward * (kExtent * 0.6f);
  const Vec3 toSun = view.light.toSun;
  const Vec3 up = std::abs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(Vec3(0.0f), -toSun, up);
  const float texel = 2.0f * kExtent / static_cast<float>(options_.shadowMapSize);
  Vec3 focusLight = Vec3(lightView * Vec4(focus, 1.0f));
  focusLight.x = std::floor(focusLight.x / texel) * texel;
  focusLight.y = std::floor(focusLight.y / texel) * texel;
  const Mat4 projection = glm::ortho(focusLight.x - kExtent, focusLight.x + kExtent, focusLight.y - kExtent,
                                     focusLight.y + kExtent, -focusLight.z - kDepth, -focusLight.z + kDepth);
  const Mat4 lightViewProj = projection * lightView;
  const auto planes = FrustumPlanes(lightViewProj);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_.At("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  std::vector<std::pair<const GpuMesh*, const MeshItem*>> casters;
  for (const MeshItem& item : view.meshes) {
    const MeshRenderer& r = *item.renderer;
    if (!r.castShadows || r.material.mainColor.w < 0.99f) continue;
    const GpuMesh* mesh = Mesh(item);
    if (mesh->castsShadow && SphereVisible(planes, item.centre, item.radius)) casters.emplace_back(mesh, &item);
  }
  std::stable_sort(casters.begin(), casters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  instances_.clear();
  for (const auto& [mesh, item] : casters) instances_.push_back({item->model, Color(1.0f), Vec4(0.0f)});
  UploadInstances();
  for (size_t first = 0; first < casters.size();) {
    size_t end = first;
    while (end < casters.size() && casters[end].first == casters[first].first) ++end;
    glBindVertexArray(casters[first].first->vao);
    PointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, casters[first].first->indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(end - first));
    ++stats_.drawCalls;
    first = end;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Depth -1..1 and x, y -1..1 to texture space 0..1.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj;
  shadowValid_ = !casters.empty();
}

void GlRenderer::DrawCamera(const SceneView& view, const CameraView& camera) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]);
  glScissor(camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (camera.clearColor) {
    glClearColor(camera.background.x, camera.background.y, camera.background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The game's axes are mirrored into GL's eye space, so front faces wind clockwise there.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  DrawMeshes(view, camera, false);
  DrawMeshes(view, camera, true);
  DrawGlows(view, camera);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawMeshes(const SceneView& view, const CameraView& camera, bool transparent) {
  const Mat4 viewProj = camera.projection * camera.view;
  const auto planes = FrustumPlanes(viewProj);
  struct Entry {
    const MeshItem* item;
    const GpuMesh* mesh;
    const GpuTexture* texture;
    float distance;
  };
  auto SameRun = [](const Entry& a, const Entry& b) {
    return a.mesh == b.mesh && a.texture == b.texture && a.item->mirrored == b.item->mirrored &&
           a.item->renderer->material.unlit == b.item->renderer->material.unlit;
  };
  std::vector<Entry> entries;
  entries.reserve(view.meshes.size());
  for (const MeshItem& item : view.meshes) {
    const Material& m = item.renderer->material;
    if ((m.mainColor.w < 0.99f) != transparent || m.mainColor.w <= 0.0f) continue;
    if (!SphereVisible(planes, item.centre, item.radius)) {
      if (!transparent) ++stats_.meshesCulled;
      continue;
    }
    entries.push_back({&item, Mesh(item), &SurfaceTexture(m.texture), glm::length(item.centre - camera.position)});
  }
  if (transparent) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    // Fewer state changes: group by texture and mesh; near first helps the depth test.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.texture->hasAlpha != b.texture->hasAlpha) return b.texture->hasAlpha;
      if (a.texture->id != b.texture->id) return a.texture->id < b.texture->id;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      if (a.item->mirrored != b.item->mirrored) return b.item->mirrored;
      const bool aUnlit = a.item->renderer->material.unlit, bUnlit = b.item->renderer->material.unlit;
      if (aUnlit != bUnlit) return bUnlit;
      return a.distance < b.distance;
    });
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);

  instances_.clear();
  for (const Entry& e : entries) {
    const Material& m = e.item->renderer->material;
    instances_.push_back({e.item->model, m.mainColor,
                          Vec4(m.textureScale.x, m.textureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y)});
  }
  UploadInstances();

  Program* current = nullptr;
  GLuint boundTexture = 0;
  for (size_t first = 0; first < entries.size();) {
    const Entry& e = entries[first];
    // A run: the same mesh, picture, light and winding, in a row.
    size_t end = first + 1;
    while (end < entries.size() && SameRun(entries[end], e)) ++end;
    Program* program = (e.texture->hasAlpha && !transparent) ? &meshCut_ : &mesh_;
    if (program != current) {
      current = program;
      glUseProgram(program->id);
      glUniform1i(program->At("uTexture"), 0);
      glUniform1i(program->At("uShadowMap"), 1);
      glUniformMatrix4fv(program->At("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniformMatrix4fv(program->At("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
      glUniform1f(program->At("uShadowOn"), shadowValid_ ? 1.0f : 0.0f);
      const float texel = options_.shadowMapSize > 0 ? 1.0f / static_cast<float>(options_.shadowMapSize) : 0.0f;
      glUniform2f(program->At("uShadowTexel"), texel, texel);
      glUniform3fv(program->At("uToSun"), 1, glm::value_ptr(view.light.toSun));
      glUniform3fv(program->At("uSun"), 1, glm::value_ptr(Vec3(view.light.sun)));
      glUniform3fv(program->At("uAmbient"), 1, glm::value_ptr(Vec3(view.light.ambient)));
      glUniform3fv(program->At("uFogColor"), 1, glm::value_ptr(Vec3(view.light.fogColor)));
      const float fogEnd = std::min(view.light.fogEnd, camera.farClip * 4.0f);
      glUniform2f(program->At("uFog"), view.light.fogStart, fogEnd);
      glUniform3fv(program->At("uCameraPos"), 1, glm::value_ptr(camera.position));
    }
    if (e.texture->id != boundTexture) {
      boundTexture = e.texture->id;
      glBindTexture(GL_TEXTURE_2D, boundTexture);
    }
    if (e.mesh->doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(e.item->mirrored ? GL_CCW : GL_CW);
    }
    glUniform1f(current->At("uUnlit"), e.item->renderer->material.unlit ? 1.0f : 0.0f);
    glBindVertexArray(e.mesh->vao);
    PointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, e.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(end - first));
    ++stats_.drawCalls;
    stats_.meshesDrawn += static_cast<int>(end - first);
    first = end;
  }
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)), instances_.data(),
               GL_STREAM_DRAW);
}

void GlRenderer::PointInstances(size_t first) {
  // No base instance in OpenGL ES 3.0: the attributes start at the run's first instance instead.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const size_t base = first * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + i * sizeof(Vec4)));
  }
  glVertexAttribPointer(kFirstInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
  glVertexAttribPointer(kFirstInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, texST)));
}

void GlRenderer::DrawGlows(const SceneView& view, const CameraView& camera) {
  if (view.glows.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(glow_.id);
  glUniformMatrix4fv(glow_.At("uView"), 1, GL_FALSE, glm::value_ptr(camera.view));
  glUniformMatrix4fv(glow_.At("uProjection"), 1, GL_FALSE, glm::value_ptr(camera.projection));
  glBindVertexArray(glowVao_);
  for (const GlowItem& g : view.glows) {
    if (g.radius <= 0.0f) continue;
    glUniform3fv(glow_.At("uCentre"), 1, glm::value_ptr(g.position));
    glUniform1f(glow_.At("uRadius"), g.radius);
    glUniform4fv(glow_.At("uColor"), 1, glm::value_ptr(g.color));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawUi(const std::vector<Scene*>& scenes, Vec2 pixelSize) {
  batch_.Clear();
  UiFonts fonts;
  if (!fonts_.empty()) fonts.regular = fonts_[0].get();
  fonts.bold = fonts_.size() > 1 ? fonts_[1].get() : fonts.regular;
  batch_.Build(scenes, fonts);
  if (batch_.GetDraws().empty()) return;

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(pixelSize.x), static_cast<GLsizei>(pixelSize.y));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id);
  glUniform2f(ui_.At("uScreen"), pixelSize.x, pixelSize.y);
  glUniform1i(ui_.At("uSprite"), 0);
  glUniform1i(ui_.At("uAtlas"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  const auto& vertices = batch_.GetVertices();
  const auto& indices = batch_.GetIndices();
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  for (const UiDraw& draw : batch_.GetDraws()) {
    if (draw.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, SpriteTexture(draw.sprite).id);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(draw.firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.uiTriangles += static_cast<int>(draw.indexCount / 3);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

ImageRgba GlRenderer::ReadFrame(Vec2 pixelSize) {
  ImageRgba image;
  image.width = static_cast<int>(pixelSize.x);
  image.height = static_cast<int>(pixelSize.y);
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // The window has no alpha to speak of: the picture is opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace

void Renderer::ClearCurrent(Vec2 pixelSize, bool triangle) {
  glViewport(0, 0, static_cast<GLsizei>(pixelSize.x), static_cast<GLsizei>(pixelSize.y));
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!triangle) return;
  static Program program;
  static GLuint vao = 0;
  if (program.id == 0) {
    std::string error;
    const char* vs = "void main() { gl_Position = vec4(float(gl_VertexID % 2), float(gl_VertexID / 2), 0.0, 1.0); }\n";
    const char* fs =
        "layout(location = 0) out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0, 0.6, 0.1, 1.0); }\n";
    if (!LinkProgram(program, "#version 330 core\n", vs, fs, error)) return;
    glGenVertexArrays(1, &vao);
  }
  glUseProgram(program.id);
  glBindVertexArray(vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Renderer::DrawFrame(Engine& engine, Vec2 pixelSize) {
  DrawScenes(LoadedScenes(engine), pixelSize);
}

std::unique_ptr<Renderer> Renderer::CreateOpenGl(const RendererOptions& options, std::string& error) {
  auto renderer = std::make_unique<GlRenderer>(options);
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

}  // namespace engine
