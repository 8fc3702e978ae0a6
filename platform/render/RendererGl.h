// The OpenGL backend, for the window that owns the GL context (GL 3.3 core, GL ES 3.0).
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

namespace engine {

/// Which GL the context speaks: the shaders are the same but for their first lines.
enum class GlDialect { kDesktop33, kEs30 };

/// The GL backend for the context that is current now; null with `error` set when the context
/// lacks what it needs.
std::unique_ptr<RenderBackend> CreateGlBackend(GlDialect dialect, std::string& error);

/// Clears the framebuffer of the current context (a bare window's frame, for comparisons);
/// with `triangle`, also draws one flat triangle through a tiny shader, which is what it costs
/// a software GL to draw anything at all.
void ClearCurrentGl(Vec2 pixelSize, GlDialect dialect, bool triangle = false);

}  // namespace engine
