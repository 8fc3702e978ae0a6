/*
 * Connects the render components to reflection and registers them, and converts a Material to and
 * from JSON. The material has its own codec, which MeshRenderer's reflected material field relies
 * on.
 */
#include "platform/render/MeshRenderer.h"

namespace engine {
namespace detail {
template <>
struct Codec<Material> {
  static std::optional<std::string> Read(Material& out, const Json& j, RefResolver* refs) {
    if (!j.is_object()) return "expected a material object";
    // Starts from the current values, so absent keys keep theirs. Work goes into a copy that is
    // stored only at the end: an error in any key leaves `out` unchanged.
    Material m = out;
    for (const auto& [key, value] : j.items()) {
      std::optional<std::string> error;
      if (key == "mainColor" || key == "color") {
        error = Codec<Vec4>::Read(m.mainColor, value, refs);
      } else if (key == "texture") {
        error = Codec<std::string>::Read(m.texture, value, refs);
      } else if (key == "textureScale") {
        error = Codec<Vec2>::Read(m.textureScale, value, refs);
      } else if (key == "mainTextureOffset") {
        error = Codec<Vec2>::Read(m.mainTextureOffset, value, refs);
      } else if (key == "unlit") {
        error = Codec<bool>::Read(m.unlit, value, refs);
      } else {
        error = "unknown material key '" + key + "'";
      }
      // Puts the key before the message, so a bad value can be found; an unknown key "foo" reads
      // "foo: unknown material key 'foo'".
      if (error) return key + ": " + *error;
    }
    out = m;
    return std::nullopt;
  }
  // Writes "mainColor", though Read also takes "color"; a new field has to be added to both.
  static Json Write(const Material& m) {
    return Json{{"mainColor", Codec<Vec4>::Write(m.mainColor)},
                {"texture", m.texture},
                {"textureScale", Codec<Vec2>::Write(m.textureScale)},
                {"mainTextureOffset", Codec<Vec2>::Write(m.mainTextureOffset)},
                {"unlit", m.unlit}};
  }
};
}  // namespace detail

// merged_ is left out, as it is state StaticBatches sets and not a setting.
void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
  c.COACHLINE_FIELD(MeshRenderer, mesh)
      .COACHLINE_FIELD(MeshRenderer, size)
      .COACHLINE_FIELD(MeshRenderer, center)
      .COACHLINE_FIELD(MeshRenderer, material)
      .COACHLINE_FIELD(MeshRenderer, castShadows);
}

void Light::Reflect(ClassBuilder<Light>& c) {
  c.COACHLINE_FIELD(Light, color)
      .COACHLINE_FIELD(Light, intensity)
      .COACHLINE_FIELD(Light, ambient)
      .COACHLINE_FIELD(Light, fogColor)
      .COACHLINE_FIELD(Light, fogStart)
      .COACHLINE_FIELD(Light, fogEnd);
}

void LensFlare::Reflect(ClassBuilder<LensFlare>& c) {
  c.COACHLINE_FIELD(LensFlare, color).COACHLINE_FIELD(LensFlare, brightness);
}

COACHLINE_COMPONENT(MeshRenderer);
COACHLINE_COMPONENT(Light);
COACHLINE_COMPONENT(LensFlare);

}  // namespace engine
