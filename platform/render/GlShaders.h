// The GL backend's shaders and their programs (private to the render room).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: the ES 3.0 functions come straight from the browser
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <map>
#include <string>

#include "platform/render/RendererGl.h"

namespace engine {

/// The first lines of every shader for a dialect (version and precisions).
const char* GlslHeader(GlDialect dialect);

/// A linked program and its uniform locations, looked up once each.
struct GlProgram {
  GLuint id = 0;
  bool failed = false;  // did not build; not tried again
  std::map<std::string, GLint, std::less<>> uniforms;
  /// The drawing pass whose uniforms it holds (0: none yet), and the uUnlit it holds (-1: not set).
  uint64_t uniformsOfPass = 0;
  int unlit = -1;

  GLint At(const char* name);
};

/// Compiles and links `vertex` and `fragment` with the dialect's header and `defines`; false
/// with `error` set when the GL refuses them.
bool LinkGlProgram(GlProgram& program, GlDialect dialect, const std::string& defines, const char* vertex,
                   const char* fragment, std::string& error);

/// Every program the backend draws with. A software GL compiles each program into machine
/// code, which takes time and memory: only the UI's and the plain mesh program are made at
/// the start (so a GL that cannot run them is found out there); the others when first drawn with.
class GlPrograms {
 public:
  bool Build(GlDialect dialect, std::string& error);
  void Release();

  /// Meshes, by cut-out texture and no shadow lookup.
  GlProgram& Mesh(bool alphaCut, bool noShadow);
  /// Depth only, into the sun's shadow map.
  GlProgram& Shadow();
  /// Lens-flare glows.
  GlProgram& Glow();
  /// The UI's quads and glyphs.
  GlProgram& Ui() { return ui_; }

 private:
  // Links `program` unless done; a failure is logged once and leaves it empty (drawing with it
  // draws nothing).
  GlProgram& Made(GlProgram& program, const std::string& defines, const char* vertex, const char* fragment);

  GlDialect dialect_ = GlDialect::kDesktop33;
  GlProgram mesh_[2][2];
  GlProgram shadow_, glow_, ui_;
};

}  // namespace engine
