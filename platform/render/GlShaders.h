// The GL backend's shaders and their programs (private to the render room).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: the ES 3.0 functions come straight from the browser
#else
#include <epoxy/gl.h>
#endif

#include <map>
#include <string>

#include "platform/render/RendererGl.h"

namespace engine {

/// The first lines of every shader for a dialect (version and precisions).
const char* GlslHeader(GlDialect dialect);

/// A linked program and its uniform locations, looked up once each.
struct GlProgram {
  GLuint id = 0;
  std::map<std::string, GLint, std::less<>> uniforms;

  GLint At(const char* name);
};

/// Compiles and links `vertex` and `fragment` with the dialect's header and `defines`; false
/// with `error` set when the GL refuses them.
bool LinkGlProgram(GlProgram& program, GlDialect dialect, const std::string& defines, const char* vertex,
                   const char* fragment, std::string& error);

/// Every program the backend draws with.
struct GlPrograms {
  /// Meshes, by [cut-out texture][no shadow lookup].
  GlProgram mesh[2][2];
  /// Depth only, into the sun's shadow map.
  GlProgram shadow;
  /// Lens-flare glows.
  GlProgram glow;
  /// The UI's quads and glyphs.
  GlProgram ui;

  bool Build(GlDialect dialect, std::string& error);
  void Release();
};

}  // namespace engine
