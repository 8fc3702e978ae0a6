// The OpenGL backend: uploads what the front end hands it and draws its frame plans. Written to
// the subset OpenGL 3.3 core shares with OpenGL ES 3.0 (and WebGL 2), so one backend serves the
// desktop and a phone; only the shaders' first lines differ (GlShaders.cpp).
#include "platform/render/RendererGl.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: the ES 3.0 functions come straight from the browser
#else
#include <epoxy/gl.h>
#endif

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/UiBatch.h"

namespace engine {
namespace {

constexpr GLuint kFirstInstanceAttribute = 3;  // 3..8: model matrix, colour, texture scale/offset
// The next slot after the instance's six (3 to 8). Only merged batches feed it from a buffer; for
// other meshes it stays a disabled array and takes the constant set in Init.
constexpr GLuint kVertexColorAttribute = 9;

// One uploaded mesh or batch. The zero defaults matter: GL ignores name 0 when deleting, so slots
// that were never filled, or were freed, can go through the same clean-up as the rest.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// Uploads every level of a mipmap chain into the bound texture.
void UploadMips(GLint internalFormat, GLenum format, const MipChain& chain) {
  // Rows are tightly packed, while GL by default expects each to start on a 4-byte boundary. A
  // one-channel level 2 pixels wide has 2-byte rows, which GL would otherwise read 4 bytes apart.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t level = 0; level < chain.levels.size(); ++level) {
    const MipChain::Level& l = chain.levels[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internalFormat, l.width, l.height, 0, format,
                 GL_UNSIGNED_BYTE, l.bytes.data());
  }
}

void SetMipFilters(GLint wrap) {
  // This filter samples between levels and no maximum level is set, so the chain has to run down
  // to 1x1; a texture with levels missing counts as incomplete and does not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Records the attribute in the bound vertex array, reading from whatever buffer is on
// GL_ARRAY_BUFFER at this moment, so both must be bound first. A stride of 0 means tightly packed.
void FloatAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Holds every GL object and a small cache of GL state (program, texture, vertex array, faces). The
// cache is only right while changes go through it, so code that sets such state directly must
// reset the matching field afterwards. Its calls, the destructor included, need the GL context to
// be current.
class GlBackend final : public RenderBackend {
 public:
  explicit GlBackend(GlDialect dialect) : dialect_(dialect) {}
  ~GlBackend() override { Release(); }

  bool Init(std::string& error);
  void UploadMesh(MeshId id, const MeshData& data) override;
  void UploadBatch(BatchId id, const BatchMesh& mesh) override;
  void FreeBatch(BatchId id) override;
  void UploadTexture(TextureId id, const MipChain& mips, bool repeat) override;
  void UploadGlyphAtlas(const MipChain& mips) override;
  int Draw(const FramePlan& plan) override;
  void Clear(Vec2 pixelSize) override;
  ImageRgba ReadFrame(Vec2 pixelSize) override;
  void Finish() override { glFinish(); }
  std::string Describe() const override { return description_; }

 private:
  void EnsureShadowMap(int size);
  void DrawShadowMap(const FramePlan& plan);
  void DrawCamera(const FramePlan& plan, const CameraPass& pass);
  /// Points the cameras at the scaled framebuffer (made or resized as needed), or at the
  /// screen's at full scale or when it cannot be made.
  void ChooseCameraTarget(const FramePlan& plan);
  /// Scales the cameras' picture up onto the screen.
  void PresentCameraTarget(const FramePlan& plan);
  /// Binds the mesh program for `shading` (setting the camera's uniforms when it changes).
  void UseMeshProgram(const FramePlan& plan, const CameraPass& pass, const Shading& shading);
  void ApplyFaces(const Shading& shading);
  /// Face culling on or off and the front faces' winding, each set only when it changes (on
  /// WebGL every GL call crosses from the page to the GPU process).
  void SetFaces(bool cull, GLenum frontFace);
  /// Forgets the face state set so far (after code that sets it directly).
  void ForgetFaces() {
    cullOn_ = -1;
    frontFace_ = 0;
  }
  void DrawRun(const MeshRun& run);
  void DrawBatch(BatchId batch);
  void DrawGlows(const FramePlan& plan, const CameraPass& pass);
  void DrawUi(const FramePlan& plan);
  /// Points the bound mesh's instance attributes at instance `first` (no base instance in
  /// OpenGL ES 3.0: the attributes start at the run's first instance instead).
  void PointInstances(size_t first);
  // An id past the end draws as plain white instead of failing. That relies on Init having
  // uploaded kWhiteSurface before anything is drawn.
  GLuint Texture(TextureId id) const { return id < textures_.size() ? textures_[id] : textures_[kWhiteSurface]; }
  void Release();

  GlDialect dialect_;
  std::string description_;
  GlPrograms programs_;
  // Indexed directly by MeshId, as batches_ and textures_ are by their ids; the uploads grow the
  // lists, leaving zeroed slots for ids skipped on the way.
  std::vector<GpuMesh> meshes_;
  std::vector<GpuMesh> batches_;
  std::vector<GLuint> textures_;
  GLuint glowVao_ = 0, glowVbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  // The instances of the whole frame, refilled by each Draw; runs pick their part of it by first
  // instance.
  GLuint instanceVbo_ = 0;
  // One plain instance (no move, white, texture as is) for the merged batches.
  GLuint plainInstanceVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  /// The smaller framebuffer the cameras draw into at a render scale below 1 (0: the screen's).
  GLuint sceneFbo_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
  // The size the scaled framebuffer's storage was last made for, compared each frame to decide
  // whether to make it again.
  int sceneWidth_ = 0, sceneHeight_ = 0;
  // The framebuffer for this frame's cameras, 0 being the screen's. ChooseCameraTarget sets it
  // together with cameraScale_, which converts the cameras' full-size viewports to it.
  GLuint cameraTarget_ = 0;
  float cameraScale_ = 1.0f;
  int shadowSize_ = 0;
  // Set once the shadow framebuffer proves incomplete and not cleared again, so the attempt and
  // its log line are not repeated every frame.
  bool shadowBroken_ = false;
  GLuint atlasTexture_ = 0;
  // The mesh program in use, or null when another kind of program may be bound. Null makes the
  // next UseMeshProgram bind its program again.
  GlProgram* current_ = nullptr;
  /// Counts the camera passes drawn, so a program bound again within one keeps its uniforms.
  uint64_t passSerial_ = 0;
  // The texture on unit 0 as far as the mesh passes know; 0 makes the next ApplyFaces bind again.
  GLuint boundTexture_ = 0;
  GLuint boundVao_ = 0;
  /// The face state set last (-1 and 0: not known).
  int cullOn_ = -1;
  GLenum frontFace_ = 0;
  int drawCalls_ = 0;
};

// Makes what every later call relies on: the programs, the two white textures, the plain instance
// that UploadBatch points at, and the glow and UI vertex arrays. On failure it returns false with
// `error` filled, and the destructor frees whatever was already made.
bool GlBackend::Init(std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, which must not reach std::string.
  description_ = std::string(version ? version : "?") + ", " + (rendererName ? rendererName : "?");
  if (!programs_.Build(dialect_, error)) return false;

  const uint8_t white[4] = {255, 255, 255, 255};
  MipChain plain = MakeMipChain(1, 1, 4, std::vector<uint8_t>(white, white + 4));
  UploadTexture(kWhiteSurface, plain, true);
  UploadTexture(kWhiteSprite, plain, false);

  glGenBuffers(1, &instanceVbo_);
  const DrawInstance plainInstance;
  glGenBuffers(1, &plainInstanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, plainInstanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(DrawInstance), &plainInstance, GL_STATIC_DRAW);
  // Instanced meshes have no colour per vertex: the attribute reads as white.
  glVertexAttrib4f(kVertexColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);

  // The glow quad.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  // Two triangles covering -1 to 1 on both axes; DrawGlows places and sizes them through uniforms,
  // so this buffer does not change again.
  glGenVertexArrays(1, &glowVao_);
  glGenBuffers(1, &glowVbo_);
  glBindVertexArray(glowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  FloatAttribute(0, 2, 0, 0);

  // The UI stream.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The index buffer binding is stored in the vertex array, so DrawUi gets it back just by binding
  // uiVao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  FloatAttribute(0, 2, stride, offsetof(UiVertex, position));
  FloatAttribute(1, 2, stride, offsetof(UiVertex, uv));
  FloatAttribute(2, 4, stride, offsetof(UiVertex, color));
  FloatAttribute(3, 2, stride, offsetof(UiVertex, local));
  FloatAttribute(4, 2, stride, offsetof(UiVertex, halfSize));
  // Two floats starting at `radius`, so the field after it in UiVertex travels in the same
  // attribute; the two have to stay next to each other.
  FloatAttribute(5, 2, stride, offsetof(UiVertex, radius));  // radius, kind
  glBindVertexArray(0);

  // GL keeps an error until it is asked for, so this one check covers all the calls above, and
  // also any error left pending from before Init.
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "GL error " + std::to_string(glError) + " while setting up";
    return false;
  }
  return true;
}

// Deletes without zeroing the names, which suits its one caller, the destructor. Objects that were
// never made have the name 0, which GL ignores.
void GlBackend::Release() {
  for (auto* list : {&meshes_, &batches_}) {
    for (GpuMesh& m : *list) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  }
  for (GLuint& t : textures_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteRenderbuffers(1, &sceneColour_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &plainInstanceVbo_);
  glDeleteVertexArrays(1, &glowVao_);
  glDeleteBuffers(1, &glowVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  programs_.Release();
}

// ---- Uploads ---------------------------------------------------------------------------------

/// Makes `m` a vertex array over new buffers holding `vertices` and `indices`, with the position,
/// normal and uv of each vertex as attributes 0..2; the array stays bound for the caller's own
/// attributes.
template <class Vertex, class Index>
void UploadGeometry(GpuMesh& m, const std::vector<Vertex>& vertices, const std::vector<Index>& indices) {
  // The vertex array has to be bound before the index buffer and the attributes, since it is what
  // records them. Vertex must hold `position` and `normal` as three floats and `uv` as two.
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  FloatAttribute(0, 3, stride, offsetof(Vertex, position));
  FloatAttribute(1, 3, stride, offsetof(Vertex, normal));
  FloatAttribute(2, 2, stride, offsetof(Vertex, uv));
  m.indexCount = static_cast<GLsizei>(indices.size());
}

void GlBackend::UploadMesh(MeshId id, const MeshData& data) {
  if (meshes_.size() <= id) meshes_.resize(id + 1);
  UploadGeometry(meshes_[id], data.vertices, data.indices);
  // The instances come per draw, from the instance buffer bound then.
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 6; ++a) {
    // Enabling and the divisor are kept by the vertex array, so they are set once here; only the
    // pointers change later, in PointInstances. A divisor of 1 advances the attribute per
    // instance, not per vertex.
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Left bound, this array would pick up the next index buffer that anyone binds.
  glBindVertexArray(0);
}

void GlBackend::UploadBatch(BatchId id, const BatchMesh& mesh) {
  if (batches_.size() <= id) batches_.resize(id + 1);
  UploadGeometry(batches_[id], mesh.vertices, mesh.indices);
  FloatAttribute(kVertexColorAttribute, 4, static_cast<GLsizei>(sizeof(BatchVertex)), offsetof(BatchVertex, color));
  // Already in the world: every vertex reads the one plain instance.
  glBindBuffer(GL_ARRAY_BUFFER, plainInstanceVbo_);
  const auto instanceStride = static_cast<GLsizei>(sizeof(DrawInstance));
  for (GLuint i = 0; i < 4; ++i) {
    // A 4x4 matrix takes four attribute slots, one per column. With i = 2, attribute 5 reads the
    // third column, 32 bytes past the start of `model`.
    FloatAttribute(kFirstInstanceAttribute + i, 4, instanceStride, offsetof(DrawInstance, model) + i * sizeof(Vec4));
  }
  FloatAttribute(kFirstInstanceAttribute + 4, 4, instanceStride, offsetof(DrawInstance, color));
  FloatAttribute(kFirstInstanceAttribute + 5, 4, instanceStride, offsetof(DrawInstance, texST));
  // DrawBatch makes a plain, non-instanced draw, where a divisor of 1 keeps these attributes at
  // element 0. With a divisor of 0 they would advance per vertex and run past the single instance
  // in the buffer.
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 6; ++a) glVertexAttribDivisor(a, 1);
  glBindVertexArray(0);
}

// Empties the slot but keeps it in the list, so the other batches' ids stay valid. Freeing the
// same id twice, or one past the end, does nothing.
void GlBackend::FreeBatch(BatchId id) {
  if (id >= batches_.size()) return;
  GpuMesh& m = batches_[id];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

void GlBackend::UploadTexture(TextureId id, const MipChain& mips, bool repeat) {
  if (textures_.size() <= id) textures_.resize(id + 1, 0);
  glGenTextures(1, &textures_[id]);
  glBindTexture(GL_TEXTURE_2D, textures_[id]);
  UploadMips(GL_RGBA8, GL_RGBA, mips);
  SetMipFilters(repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

// Keeps one texture name and replaces its contents on later calls. The single red channel takes
// one byte per pixel.
void GlBackend::UploadGlyphAtlas(const MipChain& mips) {
  if (atlasTexture_ == 0) glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  UploadMips(GL_R8, GL_RED, mips);
  SetMipFilters(GL_CLAMP_TO_EDGE);
}

// Remakes the shadow map when the wanted size changes; a size of 0 or less just frees it.
// Afterwards shadowFbo_ is nonzero only if the map can be drawn into, and that is what
// DrawShadowMap and UseMeshProgram test.
void GlBackend::EnsureShadowMap(int size) {
  if (size == shadowSize_ || shadowBroken_) return;
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFbo_);
  shadowTexture_ = shadowFbo_ = 0;
  // Stored before the early return, so that asking again for the same size, zero included, costs
  // nothing.
  shadowSize_ = size;
  if (size <= 0) return;
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Sixteen bits: the map spans a few hundred metres of depth, so a step is a few millimetres,
  // well under the casters' offset, and half the memory and bandwidth of 24 (stored in 32).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of comparing a reference depth with the stored one (lit when less
  // or equal) instead of the depth itself. Linear filtering then softens the comparison's result,
  // not the depths.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // There is no colour attachment, so drawing and reading colour are both switched off.
  // glDrawBuffers is used because OpenGL ES 3.0 has no glDrawBuffer.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("the shadow map cannot be drawn on this GL; shadows are off");
    glDeleteFramebuffers(1, &shadowFbo_);
    shadowFbo_ = 0;
    shadowBroken_ = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- Drawing ---------------------------------------------------------------------------------

void GlBackend::Clear(Vec2 pixelSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // glClear respects the scissor but not the viewport, so a scissor left on would clear only part
  // of the screen. It respects the depth mask too, which the drawing methods put back to GL_TRUE.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(pixelSize.x), static_cast<GLsizei>(pixelSize.y));
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one frame and returns its number of draw calls. The order matters: the shadow map comes
// before the cameras that sample it, the cameras' picture is scaled up before the UI, and the UI
// goes last, at full resolution.
int GlBackend::Draw(const FramePlan& plan) {
  drawCalls_ = 0;
  boundVao_ = 0;  // the uploads before this leave none bound
  Clear(plan.pixelSize);
  // The instances of every pass, uploaded once.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Fresh storage each frame lets the driver keep the old contents for draws still in flight
  // rather than wait for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(DrawInstance)),
               plan.instances.data(), GL_STREAM_DRAW);
  // The map is made when a shadow is first cast (a splash or a menu of panels needs none).
  if (plan.shadow.on || shadowSize_ != 0) EnsureShadowMap(plan.shadow.mapSize);
  // Once a map exists, the size is followed even in frames without shadows, but it is only drawn
  // when they are on.
  DrawShadowMap(plan);
  ChooseCameraTarget(plan);
  for (const CameraPass& pass : plan.cameras) DrawCamera(plan, pass);
  PresentCameraTarget(plan);
  DrawUi(plan);
  glBindVertexArray(0);
  boundVao_ = 0;
  return drawCalls_;
}

void GlBackend::PointInstances(size_t first) {
  // The instance buffer is bound once per pass (the vertex array does not keep that binding).
  const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  // For a run starting at instance 10 every attribute begins 10 strides into the buffer, so GL's
  // instance 0 reads that instance. Needs the mesh's vertex array bound and instanceVbo_ on
  // GL_ARRAY_BUFFER.
  const size_t base = first * sizeof(DrawInstance);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(DrawInstance, model) + i * sizeof(Vec4)));
  }
  glVertexAttribPointer(kFirstInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(DrawInstance, color)));
  glVertexAttribPointer(kFirstInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(DrawInstance, texST)));
}

void GlBackend::SetFaces(bool cull, GLenum frontFace) {
  const int wantedCull = cull ? 1 : 0;
  // The "not known" value -1 equals neither 0 nor 1, so the first call after ForgetFaces always
  // reaches GL. The same goes for 0 as a winding.
  if (cullOn_ != wantedCull) {
    cullOn_ = wantedCull;
    if (cull) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
  }
  // Two-sided faces leave the winding as it is.
  if (cull && frontFace_ != frontFace) {
    frontFace_ = frontFace;
    glFrontFace(frontFace);
  }
}

void GlBackend::DrawRun(const MeshRun& run) {
  const GpuMesh& mesh = meshes_[run.mesh];
  if (mesh.vao != boundVao_) {
    boundVao_ = mesh.vao;
    glBindVertexArray(mesh.vao);
  }
  // Must follow the binding above, since the pointers are written into the bound vertex array.
  // They are set again for every run because two runs of one mesh start at different instances.
  PointInstances(run.firstInstance);
  // Meshes use 16-bit indices and batches 32-bit ones (DrawBatch). The type given here has to
  // match what the upload stored, or the indices are read wrongly.
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(run.instanceCount));
  ++drawCalls_;
}

void GlBackend::DrawBatch(BatchId batch) {
  const GpuMesh& mesh = batches_[batch];
  if (mesh.vao != boundVao_) {
    boundVao_ = mesh.vao;
    glBindVertexArray(mesh.vao);
  }
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

void GlBackend::DrawShadowMap(const FramePlan& plan) {
  // With shadows off the old map keeps its stale contents; that does no harm because uShadowOn is
  // then 0.
  if (shadowFbo_ == 0 || !plan.shadow.on) return;
  const int size = shadowSize_;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Pushes the stored depths slightly away from the light, more on slopes, so that lit surfaces do
  // not fall into their own shadow through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  GlProgram& shadow = programs_.Shadow();
  glUseProgram(shadow.id);
  glUniformMatrix4fv(shadow.At("uViewProj"), 1, GL_FALSE, glm::value_ptr(plan.shadow.lightViewProjection));
  // Only the faces towards the sun: the light's view is not mirrored as the cameras' are, so
  // there front faces wind counter-clockwise.
  glCullFace(GL_BACK);
  // DrawRun needs this binding for PointInstances; binding vertex arrays along the way does not
  // disturb it.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  ForgetFaces();
  for (const MeshRun& run : plan.shadow.runs) {
    // A mirroring transform reverses the winding of its triangles, so the front face flips with
    // it. The choice is the opposite of the one in ApplyFaces because the two views differ in
    // handedness.
    SetFaces(!run.shading.doubleSided, run.shading.mirrored ? GL_CW : GL_CCW);
    DrawRun(run);
  }
  for (const BatchRun& run : plan.shadow.batches) {
    SetFaces(!run.shading.doubleSided, run.shading.mirrored ? GL_CW : GL_CCW);
    DrawBatch(run.batch);
  }
  glFrontFace(GL_CW);
  ForgetFaces();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::UseMeshProgram(const FramePlan& plan, const CameraPass& pass, const Shading& shading) {
  // The program is a variant picked by the shading's alpha cut and by whether it lies beyond the
  // shadows, so runs grouped by those two switch programs least.
  GlProgram* program = &programs_.Mesh(shading.alphaCut, shading.beyondShadows);
  if (program == current_) return;
  current_ = program;
  glUseProgram(program->id);
  // Uniforms stay with their program. If a pass draws with variants A, B, then A again, the second
  // A is only bound; its camera and light values are still in place. A new pass has a new serial
  // and sets them again.
  if (program->uniformsOfPass == passSerial_) return;
  program->uniformsOfPass = passSerial_;
  const bool shadowOn = plan.shadow.on && shadowFbo_ != 0;
  // The units must agree with DrawCamera, which puts the shadow map on unit 1 and leaves unit 0
  // active for the runs' own textures.
  glUniform1i(program->At("uTexture"), 0);
  glUniform1i(program->At("uShadowMap"), 1);
  glUniformMatrix4fv(program->At("uViewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
  glUniformMatrix4fv(program->At("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(plan.shadow.worldToShadowMap));
  glUniform1f(program->At("uShadowOn"), shadowOn ? 1.0f : 0.0f);
  glUniform3fv(program->At("uToSun"), 1, glm::value_ptr(plan.light.toSun));
  glUniform3fv(program->At("uSun"), 1, glm::value_ptr(Vec3(plan.light.sun)));
  glUniform3fv(program->At("uAmbient"), 1, glm::value_ptr(Vec3(plan.light.ambient)));
  glUniform3fv(program->At("uFogColor"), 1, glm::value_ptr(Vec3(plan.light.fogColor)));
  glUniform2f(program->At("uFog"), pass.fog.x, pass.fog.y);
  glUniform3fv(program->At("uCameraPos"), 1, glm::value_ptr(pass.camera.position));
}

// Applies the rest of a run's shading, skipping what is already set. Call it after UseMeshProgram,
// since it writes through current_.
void GlBackend::ApplyFaces(const Shading& shading) {
  // Remembered per program, because the uniform's value is stored in the program and survives
  // switching to another and back.
  if (current_->unlit != (shading.unlit ? 1 : 0)) {
    current_->unlit = shading.unlit ? 1 : 0;
    glUniform1f(current_->At("uUnlit"), shading.unlit ? 1.0f : 0.0f);
  }
  const GLuint texture = Texture(shading.texture);
  if (texture != boundTexture_) {
    boundTexture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  SetFaces(!shading.doubleSided, shading.mirrored ? GL_CCW : GL_CW);
}

void GlBackend::ChooseCameraTarget(const FramePlan& plan) {
  cameraTarget_ = 0;
  cameraScale_ = 1.0f;
  // Close enough to full scale that a second framebuffer and a blit would gain nothing. The fields
  // above are already set for drawing straight to the screen.
  if (plan.renderScale >= 0.999f || plan.cameras.empty()) return;
  const int width = std::max(1, static_cast<int>(plan.pixelSize.x * plan.renderScale));
  const int height = std::max(1, static_cast<int>(plan.pixelSize.y * plan.renderScale));
  // Storage is remade only when the size changes, since allocating it every frame would be costly.
  // A 1920x1080 screen at a scale of 0.5 gives 960x540.
  if (sceneFbo_ == 0 || width != sceneWidth_ || height != sceneHeight_) {
    if (sceneFbo_ == 0) {
      glGenFramebuffers(1, &sceneFbo_);
      glGenRenderbuffers(1, &sceneColour_);
      glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    sceneWidth_ = width;
    sceneHeight_ = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      sceneWidth_ = sceneHeight_ = 0;  // tried again at the next size change
      return;                          // full size rather than nothing
    }
  }
  cameraTarget_ = sceneFbo_;
  // Taken from the rounded width, not from renderScale: 1001 pixels at 0.5 give a width of 500 and
  // a scale of about 0.4995, so a full-width viewport still fits.
  cameraScale_ = static_cast<float>(width) / plan.pixelSize.x;
  // What no camera covers shows the screen's clear colour, as at full scale.
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::PresentCameraTarget(const FramePlan& plan) {
  if (cameraTarget_ == 0) return;
  // A blit is clipped by the scissor of the framebuffer it draws to.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, cameraTarget_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Only colour is copied: GL allows linear filtering for colour alone, and the UI drawn next does
  // not test depth.
  glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, static_cast<GLint>(plan.pixelSize.x),
                    static_cast<GLint>(plan.pixelSize.y), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::DrawCamera(const FramePlan& plan, const CameraPass& pass) {
  const CameraView& camera = pass.camera;
  glBindFramebuffer(GL_FRAMEBUFFER, cameraTarget_);
  int viewport[4];
  for (int i = 0; i < 4; ++i) viewport[i] = static_cast<int>(static_cast<float>(camera.viewport[i]) * cameraScale_);
  // Scaling truncates, so a very thin viewport could become 0 pixels wide or high; it keeps at
  // least one.
  viewport[2] = std::max(1, viewport[2]);
  viewport[3] = std::max(1, viewport[3]);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // The viewport does not limit glClear. The scissor does, so a camera clears only its own
  // rectangle and leaves the other cameras' pictures alone.
  glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (camera.clearColor) {
    glClearColor(camera.background.x, camera.background.y, camera.background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Keeps the colours already there, so this camera draws over the earlier ones; clearing depth
    // stops their geometry from hiding its own.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The game's axes are mirrored into GL's eye space, so front faces wind clockwise there.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  cullOn_ = 1;
  frontFace_ = GL_CW;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Unit 0 has to be the active one again afterwards, because ApplyFaces binds to whichever unit
  // is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);
  // The shadow pass, the UI and the uploads change the program and unit 0 without telling the
  // cache, so each camera starts with nothing assumed.
  current_ = nullptr;
  ++passSerial_;
  boundTexture_ = 0;

  glDisable(GL_BLEND);
  for (const MeshRun& run : pass.opaque) {
    UseMeshProgram(plan, pass, run.shading);
    ApplyFaces(run.shading);
    DrawRun(run);
  }
  for (const BatchRun& run : pass.batches) {
    UseMeshProgram(plan, pass, run.shading);
    ApplyFaces(run.shading);
    DrawBatch(run.batch);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent runs are tested against the opaque depth but write none, so they do not cut each
  // other out. They blend in list order, so the plan must already have them sorted.
  glDepthMask(GL_FALSE);
  for (const MeshRun& run : pass.transparent) {
    UseMeshProgram(plan, pass, run.shading);
    ApplyFaces(run.shading);
    DrawRun(run);
  }
  // The last run may have been two-sided or mirrored, leaving other face settings behind.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  ForgetFaces();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawGlows(plan, pass);
  glDisable(GL_SCISSOR_TEST);
}

void GlBackend::DrawGlows(const FramePlan& plan, const CameraPass& pass) {
  if (plan.glows.empty()) return;
  glEnable(GL_BLEND);
  // Adds light to what is there, scaled by alpha. Addition gives the same sum in any order, so the
  // glows need no sorting. The depth test is still on, so opaque surfaces hide those behind them.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  GlProgram& glow = programs_.Glow();
  glUseProgram(glow.id);
  current_ = nullptr;
  glUniformMatrix4fv(glow.At("uView"), 1, GL_FALSE, glm::value_ptr(pass.camera.view));
  glUniformMatrix4fv(glow.At("uProjection"), 1, GL_FALSE, glm::value_ptr(pass.camera.projection));
  glBindVertexArray(glowVao_);
  boundVao_ = glowVao_;
  for (const GlowItem& g : plan.glows) {
    // A glow with no size covers nothing, so its uniforms and draw call are saved.
    if (g.radius <= 0.0f) continue;
    glUniform3fv(glow.At("uCentre"), 1, glm::value_ptr(g.position));
    glUniform1f(glow.At("uRadius"), g.radius);
    glUniform4fv(glow.At("uColor"), 1, glm::value_ptr(g.color));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawCalls_;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void GlBackend::DrawUi(const FramePlan& plan) {
  const UiBatch* batch = plan.ui.batch;
  if (batch == nullptr || batch->GetDraws().empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(plan.pixelSize.x), static_cast<GLsizei>(plan.pixelSize.y));
  // UI pieces cover one another purely by draw order.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque screen stays opaque. Drawing alpha 0.5 over 1
  // gives 0.5 + 1 x 0.5 = 1; with the colour factors it would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  GlProgram& ui = programs_.Ui();
  glUseProgram(ui.id);
  current_ = nullptr;
  glUniform2f(ui.At("uScreen"), plan.pixelSize.x, plan.pixelSize.y);
  glUniform1i(ui.At("uSprite"), 0);
  glUniform1i(ui.At("uAtlas"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  boundVao_ = uiVao_;
  const auto& vertices = batch->GetVertices();
  const auto& indices = batch->GetIndices();
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
  // Goes into uiIbo_ through the vertex array bound above; with another array bound it would
  // overwrite that one's indices.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  const auto& draws = batch->GetDraws();
  for (size_t i = 0; i < draws.size(); ++i) {
    const UiDraw& draw = draws[i];
    if (draw.indexCount == 0) continue;
    // The plan's textures run parallel to the draws by position; a draw beyond the end of that
    // list gets plain white.
    glBindTexture(GL_TEXTURE_2D, Texture(i < plan.ui.textures.size() ? plan.ui.textures[i] : kWhiteSprite));
    // The offset is in bytes: a first index of 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(draw.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // The loop bound textures without going through the cache.
  boundTexture_ = 0;
}

// Waits for the GPU and copies the screen's framebuffer, bottom row first as GL delivers it. Call
// it after Draw and before the window swaps its buffers, after which the contents may be
// undefined.
ImageRgba GlBackend::ReadFrame(Vec2 pixelSize) {
  ImageRgba image;
  image.width = static_cast<int>(pixelSize.x);
  image.height = static_cast<int>(pixelSize.y);
  // Widened before multiplying so that a large picture cannot overflow int.
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // The window has no alpha to speak of: the picture is opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace

// Returns null with `error` filled when setting up fails; the half-made backend is destroyed on
// the way out, which still needs the context current.
std::unique_ptr<RenderBackend> CreateGlBackend(GlDialect dialect, std::string& error) {
  auto backend = std::make_unique<GlBackend>(dialect);
  if (!backend->Init(error)) return nullptr;
  return backend;
}

// Works without a backend, on whichever framebuffer is bound. The optional triangle's program and
// vertex array are made on first use and kept in statics, so later calls reuse them in the context
// and dialect of that first call.
void ClearCurrentGl(Vec2 pixelSize, GlDialect dialect, bool triangle) {
  glViewport(0, 0, static_cast<GLsizei>(pixelSize.x), static_cast<GLsizei>(pixelSize.y));
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!triangle) return;
  static GlProgram program;
  static GLuint vao = 0;
  if (program.id == 0) {
    std::string error;
    // Corners come from the vertex number alone: 0 gives (0, 0), 1 gives (1, 0) and 2 gives (0,
    // 1). No buffers are needed, but the core profile still wants a vertex array bound, hence the
    // empty one.
    const char* vs = "void main() { gl_Position = vec4(float(gl_VertexID % 2), float(gl_VertexID / 2), 0.0, 1.0); }\n";
    const char* fs =
        "layout(location = 0) out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0, 0.6, 0.1, 1.0); }\n";
    if (!LinkGlProgram(program, dialect, "", vs, fs, error)) return;
    glGenVertexArrays(1, &vao);
  }
  glUseProgram(program.id);
  glBindVertexArray(vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine
