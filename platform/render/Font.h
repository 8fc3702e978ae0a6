#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

/// One glyph of a font atlas, in pixels of the size the font was baked at.
struct Glyph {
  /// Quad corners relative to the pen on the baseline (y up).
  Vec2 min{0.0f}, max{0.0f};
  /// Atlas coordinates, 0..1, v = 0 at the atlas' first (bottom) row.
  Vec2 uvMin{0.0f}, uvMax{0.0f};
  float advance = 0.0f;
};

/// A coverage atlas (one byte per pixel) holding the glyphs of one or more fonts.
struct GlyphAtlas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

/// A font baked into an atlas: printable ASCII; other characters draw as the font's '?'.
class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The line height in pixels the glyphs were baked at.
  float GetBakedSize() const { return bakedSize_; }
  float GetAscent() const { return ascent_; }    // above the baseline, baked pixels
  float GetDescent() const { return descent_; }  // below the baseline (positive), baked pixels
  /// The glyph for a code point; the '?' glyph when the font has none; null for a control character.
  const Glyph* Find(char32_t codepoint) const;
  float Kerning(char32_t left, char32_t right) const;

  /// Bakes the fonts in `files` (e.g. regular then bold) into one atlas. A file that cannot be
  /// read or parsed yields no font in its slot and an error message; the others still load.
  static std::vector<std::unique_ptr<Font>> BakeAll(const std::vector<std::filesystem::path>& files, float pixelSize,
                                                    GlyphAtlas& atlas, std::vector<std::string>& errors);

  /// The folder of the game's UI font (fonts-dejavu-core).
  static std::filesystem::path DefaultFolder();

 private:
  struct Parsed;  // the font file as stb_truetype reads it
  float bakedSize_ = 0.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  std::unique_ptr<Parsed> parsed_;
  std::vector<Glyph> glyphs_;  // code points kFirst.. in order
  Glyph fallback_;
};

/// A glyph placed on screen.
struct PlacedGlyph {
  Vec2 min, max;      // screen pixels, origin bottom left
  Vec2 uvMin, uvMax;  // atlas coordinates
};

/// How a text label is laid out in its rectangle.
struct TextLayoutOptions {
  float fontSize = 28.0f;  // line height in screen pixels when the text fits at it
  /// The smallest size (screen pixels) the text shrinks to before it wraps to fit its box; it
  /// goes smaller only when even wrapped it does not fit there. 0: the text never shrinks and
  /// takes whatever room it needs.
  float minFontSize = 0.0f;
  int alignment = 1;  // 0 left, 1 centre, 2 right
  bool wrap = true;   // may break lines at blanks
  float lineSpacing = 1.0f;
};

/// Where a text lands in its box: the size it is drawn at and its lines.
struct TextFit {
  float fontSize = 0.0f;  // screen pixels
  std::vector<std::u32string> lines;
  std::vector<float> lineWidths;       // screen pixels, by line
  std::vector<bool> lineEndsParagraph;  // the line ends at a '\n' or the text's end
  float height = 0.0f;                  // the block from the first line's top to the last one's bottom
  /// Even wrapped at the minimum size the text was larger than its box, so it was made smaller.
  bool shrunkBelowMinimum = false;
};

/// Fits UTF-8 `text` into a box of `box` pixels: lines break at '\n'; with a minimum size the
/// text first shrinks (down to the minimum) and then wraps at blanks at the largest size its
/// lines fit at, the wrapped lines evened out so that no word is left alone on a last line.
TextFit FitText(const Font& font, std::string_view text, Vec2 box, const TextLayoutOptions& options);

/// Lays out UTF-8 `text` in `rect` as FitText fits it: each line aligned horizontally, the
/// block centred vertically.
std::vector<PlacedGlyph> LayoutText(const Font& font, std::string_view text, const ScreenRect& rect,
                                    const TextLayoutOptions& options);

/// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
