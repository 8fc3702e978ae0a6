// Text for the UI: fonts baked with stb_truetype, and the layout of labels.
#include "platform/render/Font.h"

#include <stb_easy_font.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Turns font files into one shared coverage atlas, and UTF-8 strings into textured quads that
// point into it. BakeAll comes first: it fills the atlas and returns fonts whose glyph tables hold
// sizes in baked pixels, using block letters for a font that would not load. LayoutText then
// decodes a string, splits it into lines, measures them by advances and kerning, and converts from
// baked to screen pixels as it places each glyph. Atlas coordinates are fractions of the final
// atlas size, so a font is only meaningful together with the atlas filled by the same BakeAll
// call.
constexpr char32_t kFirst = 32;
constexpr char32_t kLast = 126;
// Both ends are included: 126 - 32 + 1 = 95 glyphs. A code point's index in a glyph table is its
// value minus kFirst.
constexpr int kCount = static_cast<int>(kLast - kFirst + 1);
constexpr int kAtlasWidth = 1024;

// A file that cannot be opened and an empty file both give an empty vector; BakeAll reports the
// two alike.
std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Stays alive after baking because Kerning still reads it. `info` keeps a pointer into `data`, so
// the bytes must not be changed or reallocated once stbtt_InitFont has run.
struct Font::Parsed {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  float scale = 0.0f;  // font units to baked pixels
};

// Defined here and not in the header because destroying the unique_ptr to Parsed needs the
// complete type.
Font::Font() = default;
Font::~Font() = default;

std::filesystem::path Font::DefaultFolder() {
  return "/usr/share/fonts/truetype/dejavu";
}

const Glyph* Font::Find(char32_t codepoint) const {
  // Control characters, '\n' and tab among them, have no glyph, so callers must check for null.
  if (codepoint < kFirst) return nullptr;
  // The size check matters for a font that was never baked: its table is empty, and the lookup
  // ends at the blank `fallback_` instead of indexing past the end.
  if (codepoint <= kLast && static_cast<size_t>(codepoint - kFirst) < glyphs_.size()) {
    return &glyphs_[codepoint - kFirst];
  }
  // Typographic quotes and dashes fall back to their plain forms; anything else to '?'.
  switch (codepoint) {
    // The recursion is one level deep, since each replacement is plain ASCII and matches none of
    // these cases.
    case U'\u2018':
    case U'\u2019':
      return Find(U'\'');
    case U'\u201C':
    case U'\u201D':
      return Find(U'"');
    case U'\u2013':
    case U'\u2014':
      return Find(U'-');
    default:
      return &fallback_;
  }
}

float Font::Kerning(char32_t left, char32_t right) const {
  // Fonts drawn in block letters have had `parsed_` dropped, so their pairs get no kerning.
  if (!parsed_) return 0.0f;
  return parsed_->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&parsed_->info, static_cast<int>(left),
                                                                           static_cast<int>(right)));
}

// Works in passes: load every file, pack the usable fonts, fix the atlas size, compute glyph
// metrics, copy the pixels, then add block letters where needed. `files`, `fonts`, `usable` and
// `packed` share one index, so a failed file must still push an entry into each list.
std::vector<std::unique_ptr<Font>> Font::BakeAll(const std::vector<std::filesystem::path>& files, float pixelSize,
                                                 GlyphAtlas& atlas, std::vector<std::string>& errors) {
  std::vector<std::unique_ptr<Font>> fonts;
  std::vector<bool> usable;
  for (const auto& file : files) {
    auto font = std::make_unique<Font>();
    font->parsed_ = std::make_unique<Parsed>();
    font->parsed_->data = ReadFile(file);
    bool ok = !font->parsed_->data.empty();
    if (!ok) {
      errors.push_back("font " + file.string() + " cannot be read; text is drawn in the built-in block letters");
    } else if (stbtt_InitFont(&font->parsed_->info, font->parsed_->data.data(),
                              stbtt_GetFontOffsetForIndex(font->parsed_->data.data(), 0)) == 0) {
      errors.push_back("font " + file.string() +
                       " is not a TrueType font; text is drawn in the built-in block letters");
      ok = false;
    }
    if (!ok) font->parsed_.reset();
    usable.push_back(ok);
    fonts.push_back(std::move(font));
  }

  // Pack the truetype glyphs into a tall strip (rows top down, as stb_truetype writes them),
  // then keep only the rows they use.
  constexpr int kMaxPackHeight = 2048;
  // Scratch space for packing; its height is only a limit, and the final atlas gets just the rows
  // in use.
  std::vector<uint8_t> top(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(kMaxPackHeight), 0);
  std::vector<std::vector<stbtt_packedchar>> packed(fonts.size());
  stbtt_pack_context pack;
  const bool packing = stbtt_PackBegin(&pack, top.data(), kAtlasWidth, kMaxPackHeight, 0, 1, nullptr) != 0;
  // Glyphs are rasterised at twice the resolution in both directions, while the quads from
  // stbtt_GetPackedQuad stay in baked pixels.
  if (packing) stbtt_PackSetOversampling(&pack, 2, 2);
  // Starting at 1 keeps packHeight at 4 or more even when no font is usable, so the divisions by
  // the atlas height below never meet zero.
  int usedRows = 1;
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (!usable[i]) continue;
    // New entries are zeroed, so a glyph that never gets packed adds nothing to `usedRows`.
    packed[i].resize(kCount);
    if (!packing || stbtt_PackFontRange(&pack, fonts[i]->parsed_->data.data(), 0, pixelSize, static_cast<int>(kFirst),
                                        kCount, packed[i].data()) == 0) {
      errors.push_back("font " + files[i].string() + " does not fit the glyph atlas; some letters may be missing");
    }
    for (const stbtt_packedchar& p : packed[i]) usedRows = std::max(usedRows, static_cast<int>(p.y1) + 1);
  }
  if (packing) stbtt_PackEnd(&pack);
  // Rounds up to a multiple of 4: 301 used rows become 304, and 300 stay 300.
  const int packHeight = (usedRows + 3) / 4 * 4;

  // The block letters, when a font is missing, take a strip below.
  const bool needBlock = std::find(usable.begin(), usable.end(), false) != usable.end();
  // With a scale of 3 a cell is 30 by 36 pixels and 34 cells fit across the atlas, so 95 glyphs
  // take 3 rows and the strip is 108 pixels high.
  constexpr int kBlockScale = 3, kBlockCellW = 10 * kBlockScale, kBlockCellH = 12 * kBlockScale;
  constexpr int kBlockPerRow = kAtlasWidth / kBlockCellW;
  const int blockHeight = needBlock ? ((kCount + kBlockPerRow - 1) / kBlockPerRow) * kBlockCellH : 0;
  atlas.width = kAtlasWidth;
  atlas.height = packHeight + blockHeight;
  atlas.coverage.assign(static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height), 0);
  const float invW = 1.0f / static_cast<float>(atlas.width), invH = 1.0f / static_cast<float>(atlas.height);

  for (size_t i = 0; i < fonts.size(); ++i) {
    Font& font = *fonts[i];
    font.bakedSize_ = pixelSize;
    if (!usable[i]) continue;
    Parsed& parsed = *font.parsed_;
    parsed.scale = stbtt_ScaleForPixelHeight(&parsed.info, pixelSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&parsed.info, &ascent, &descent, &gap);
    font.ascent_ = static_cast<float>(ascent) * parsed.scale;
    // stb_truetype gives the descent as a negative number below the baseline; the sign is turned
    // because GetDescent promises a positive one.
    font.descent_ = -static_cast<float>(descent) * parsed.scale;
    font.glyphs_.resize(kCount);
    for (int c = 0; c < kCount; ++c) {
      const stbtt_packedchar& p = packed[i][static_cast<size_t>(c)];
      Glyph& g = font.glyphs_[static_cast<size_t>(c)];
      float x = 0.0f, y = 0.0f;
      stbtt_aligned_quad q;
      // The pen starts at 0,0, so the quad comes out relative to it. Passing packHeight, not the
      // scratch height, makes s and t fractions of the rows that are kept.
      stbtt_GetPackedQuad(packed[i].data(), atlas.width, packHeight, c, &x, &y, &q, 0);
      // stb_truetype's y grows downwards and Glyph's upwards, so the edges swap as they change
      // sign: y0 = -14, y1 = 3 becomes min.y = -3, max.y = 14.
      g.min = {q.x0, -q.y1};
      g.max = {q.x1, -q.y0};
      // The packed rows are flipped into the top of the atlas, above the block strip.
      const float rowTop = static_cast<float>(blockHeight);
      // With packHeight 400 and blockHeight 108, t1 = 0.25 gives (108 + 0.75 × 400) / 508, or row
      // edge 408 of 508. This must mirror the row copy below, or glyphs would sample the wrong
      // rows.
      g.uvMin = {q.s0, (rowTop + (1.0f - q.t1) * static_cast<float>(packHeight)) * invH};
      g.uvMax = {q.s1, (rowTop + (1.0f - q.t0) * static_cast<float>(packHeight)) * invH};
      g.advance = p.xadvance;
      // Blanks take their room but draw nothing.
      if (stbtt_IsGlyphEmpty(&parsed.info, stbtt_FindGlyphIndex(&parsed.info, static_cast<int>(kFirst) + c))) {
        g.min = g.max = Vec2(0.0f);
      }
    }
    font.fallback_ = font.glyphs_['?' - kFirst];
  }
  // Flip the packed rows into the top part of the atlas (v grows upwards).
  for (int y = 0; y < packHeight; ++y) {
    // With the same numbers, packed row 0 lands in row 507 and packed row 399 in row 108, just
    // above the block strip.
    const int destRow = blockHeight + (packHeight - 1 - y);
    std::copy_n(top.begin() + static_cast<ptrdiff_t>(y) * atlas.width, atlas.width,
                atlas.coverage.begin() + static_cast<ptrdiff_t>(destRow) * atlas.width);
  }

  if (needBlock) {
    // Block letters from stb_easy_font, rasterised once into the bottom strip.
    std::vector<Glyph> block(kCount);
    std::vector<char> quads(4096);
    for (int c = 0; c < kCount; ++c) {
      const int cellX = (c % kBlockPerRow) * kBlockCellW, cellY = (c / kBlockPerRow) * kBlockCellH;
      char text[2] = {static_cast<char>(c < 95 ? kFirst + static_cast<char32_t>(c) : U'?'), 0};
      const int count = stb_easy_font_print(0, 0, text, nullptr, quads.data(), static_cast<int>(quads.size()));
      for (int q = 0; q < count; ++q) {
        // stb_easy_font writes 16 bytes per vertex and four vertices per quad, hence the stride of
        // 64. Vertices 0 and 2 are opposite corners, which is enough to fill the rectangle.
        const float* v0 = reinterpret_cast<const float*>(quads.data() + q * 64);
        const float* v2 = reinterpret_cast<const float*>(quads.data() + q * 64 + 32);
        const int x0 = static_cast<int>(std::lround(v0[0] * kBlockScale)),
                  x1 = static_cast<int>(std::lround(v2[0] * kBlockScale));
        const int y0 = static_cast<int>(std::lround(v0[1] * kBlockScale)),
                  y1 = static_cast<int>(std::lround(v2[1] * kBlockScale));
        for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y) {
          for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x) {
            // Clipping to the cell keeps a letter from spilling into its neighbour's pixels.
            if (x < 0 || x >= kBlockCellW || y < 0 || y >= kBlockCellH) continue;
            // Cell rows run top down in easy-font space; the atlas grows upwards.
            const int ax = cellX + x, ay = cellY + (kBlockCellH - 1 - y);
            atlas.coverage[static_cast<size_t>(ay) * static_cast<size_t>(atlas.width) + static_cast<size_t>(ax)] = 255;
          }
        }
      }
      const float advance = static_cast<float>(stb_easy_font_width(text)) * kBlockScale;
      // Easy-font letters stand on y = 7 (top down), with descenders below.
      const float baseline = 8.0f * kBlockScale;
      Glyph& g = block[static_cast<size_t>(c)];
      g.min = {0.0f, -(static_cast<float>(kBlockCellH) - baseline)};
      g.max = count > 0 ? Vec2(static_cast<float>(kBlockCellW), baseline) : g.min;  // a blank draws nothing
      // The block strip starts at row 0 of the atlas, so cell positions need no vertical offset.
      g.uvMin = {static_cast<float>(cellX) * invW, static_cast<float>(cellY) * invH};
      g.uvMax = {static_cast<float>(cellX + kBlockCellW) * invW, static_cast<float>(cellY + kBlockCellH) * invH};
      g.advance = advance;
    }
    // Shrinks or grows the 36-pixel cell to the requested line height; at pixelSize 48 every
    // metric is multiplied by 4/3. The atlas coordinates stay as they are.
    const float blockScale = pixelSize / static_cast<float>(kBlockCellH);
    for (Glyph& g : block) {
      g.min *= blockScale;
      g.max *= blockScale;
      g.advance *= blockScale;
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
      if (usable[i]) continue;
      // Each failed font gets its own copy of the table, but all copies point at the same atlas
      // pixels.
      fonts[i]->glyphs_ = block;
      fonts[i]->fallback_ = block['?' - kFirst];
      fonts[i]->ascent_ = pixelSize * 0.75f;
      fonts[i]->descent_ = pixelSize * 0.25f;
    }
  }
  return fonts;
}

// Reads the length from the lead byte, then shifts in six bits per continuation byte. E2 80 99
// starts as 2, becomes 0x80, then 0x2019, which Find maps to a plain apostrophe.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Checked before the continuation bytes are read, so the loop below cannot index past the end.
    // One U+FFFD stands for the whole remaining tail.
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut off in the middle of a character
      out.push_back(U'\uFFFD');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh and a
      // valid character there survives.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

// One paragraph (text between newlines) with the width of every prefix, so that the width of
// any span is two look-ups: kerning inside the span counts, kerning across its ends does not.
struct Paragraph {
  std::u32string text;
  std::vector<float> prefix;  // prefix[i]: advances and kernings of text[0..i), baked pixels
  std::vector<float> kernAfter;

  Paragraph(const Font& font, std::u32string s) : text(std::move(s)) {
    prefix.assign(text.size() + 1, 0.0f);
    kernAfter.assign(text.size() + 1, 0.0f);
    for (size_t i = 0; i < text.size(); ++i) {
      const Glyph* g = font.Find(text[i]);
      kernAfter[i] = i + 1 < text.size() ? font.Kerning(text[i], text[i + 1]) : 0.0f;
      prefix[i + 1] = prefix[i] + (g ? g->advance : 0.0f) + kernAfter[i];
    }
  }
  float Width(size_t from, size_t to) const {
    if (to <= from) return 0.0f;
    return prefix[to] - prefix[from] - kernAfter[to - 1];
  }
};

struct Span {
  size_t from = 0, to = 0;
};

// Breaks `p` into lines no wider than `maxWidth` (baked pixels) at blanks; a word longer than
// a line stays whole. `maxWidth` <= 0 keeps the paragraph on one line.
void Wrap(const Paragraph& p, float maxWidth, std::vector<Span>& lines) {
  const size_t size = p.text.size();
  size_t start = 0;
  while (true) {
    size_t end = size;
    if (maxWidth > 0.0f && p.Width(start, end) > maxWidth) {
      size_t lastBreak = std::u32string::npos;
      for (size_t i = start; i < size; ++i) {
        if (p.text[i] != U' ') continue;
        if (p.Width(start, i) > maxWidth) break;
        lastBreak = i;
      }
      if (lastBreak != std::u32string::npos && lastBreak > start) end = lastBreak;
    }
    lines.push_back({start, end});
    if (end >= size) return;
    start = end + 1;  // drop the blank at the break
  }
}

// The lines of every paragraph at one wrap width, with the widest line (baked pixels).
struct Broken {
  std::vector<std::pair<size_t, Span>> lines;  // paragraph index, span
  float widest = 0.0f;
};

Broken BreakAll(const std::vector<Paragraph>& paragraphs, float maxWidth) {
  Broken out;
  std::vector<Span> spans;
  for (size_t k = 0; k < paragraphs.size(); ++k) {
    spans.clear();
    Wrap(paragraphs[k], maxWidth, spans);
    for (const Span& s : spans) {
      out.lines.push_back({k, s});
      out.widest = std::max(out.widest, paragraphs[k].Width(s.from, s.to));
    }
  }
  return out;
}

// Wrapped lines of a few words are evened out: the narrowest wrap width that keeps the same
// number of lines, so that no word is left alone on a last line when its neighbours could join it.
Broken Balance(const std::vector<Paragraph>& paragraphs, const Broken& greedy, float maxWidth) {
  float lo = 0.0f, hi = maxWidth;
  Broken best = greedy;
  for (int step = 0; step < 14 && hi - lo > 0.5f; ++step) {
    const float mid = (lo + hi) * 0.5f;
    Broken trial = BreakAll(paragraphs, mid);
    if (trial.lines.size() == greedy.lines.size() && trial.widest <= maxWidth) {
      hi = mid;
      best = std::move(trial);
    } else {
      lo = mid;
    }
  }
  return best;
}

}  // namespace

TextFit FitText(const Font& font, std::string_view text, Vec2 box, const TextLayoutOptions& options) {
  TextFit fit;
  if (font.GetBakedSize() <= 0.0f || options.fontSize <= 0.0f) return fit;
  const float baked = font.GetBakedSize();
  std::vector<Paragraph> paragraphs;
  const std::u32string all = DecodeUtf8(text);
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    paragraphs.emplace_back(font, all.substr(start, end - start));
    start = end + 1;
  }
  // The height of `lines` lines at `size`, in units of the size: linear in the size.
  const float extent = (font.GetAscent() + font.GetDescent()) / baked;
  auto heightPerSize = [&](size_t lines) {
    return options.lineSpacing * static_cast<float>(lines - 1) + extent;
  };
  auto fitsAt = [&](const Broken& b, float size) {
    const float scale = size / baked;
    return b.widest * scale <= box.x + 0.01f && size * heightPerSize(b.lines.size()) <= box.y + 0.01f;
  };

  const bool shrinks = options.minFontSize > 0.0f;
  const float minimum = shrinks ? std::min(options.minFontSize, options.fontSize) : options.fontSize;
  Broken chosen;
  float size = options.fontSize;
  const Broken natural = BreakAll(paragraphs, 0.0f);
  if (!shrinks) {
    // The plain layout: the given size, wrapped when asked, whatever room it takes.
    chosen = options.wrap ? BreakAll(paragraphs, box.x / (size / baked)) : natural;
  } else {
    // First as it is written, as large as fits up to the given size.
    float largest = options.fontSize;
    if (natural.widest > 0.0f) largest = std::min(largest, box.x * baked / natural.widest);
    largest = std::min(largest, box.y / heightPerSize(natural.lines.size()));
    chosen = natural;
    size = largest;
    if (largest < minimum && options.wrap) {
      // Then wrapped at blanks: the largest size from the minimum up at which the lines fit.
      auto brokenAt = [&](float s) { return BreakAll(paragraphs, box.x / (s / baked)); };
      Broken atFull = brokenAt(options.fontSize);
      // Bisects [lo, hi] for the largest size whose lines fit; the fallback stands when none does.
      auto largestFitting = [&](float lo, float hi, int steps, Broken fallback, float fallbackSize) {
        chosen = std::move(fallback);
        size = fallbackSize;
        for (int step = 0; step < steps && hi - lo > 0.25f; ++step) {
          const float mid = (lo + hi) * 0.5f;
          Broken trial = brokenAt(mid);
          if (fitsAt(trial, mid)) {
            lo = mid;
            chosen = std::move(trial);
            size = mid;
          } else {
            hi = mid;
          }
        }
      };
      if (fitsAt(atFull, options.fontSize)) {
        // The common case, every frame for most texts: no second break needed.
        chosen = std::move(atFull);
        size = options.fontSize;
      } else if (Broken atMinimum = brokenAt(minimum); fitsAt(atMinimum, minimum)) {
        largestFitting(minimum, options.fontSize, 12, std::move(atMinimum), minimum);
      } else {
        // Too long for its box even at the minimum: smaller still rather than spill out of it.
        largestFitting(0.0f, minimum, 16, std::move(atMinimum), minimum);
      }
      if (chosen.lines.size() > paragraphs.size()) chosen = Balance(paragraphs, chosen, box.x / (size / baked));
    }
  }

  fit.fontSize = size;
  fit.shrunkBelowMinimum = shrinks && size < minimum - 0.01f;
  const float scale = size / baked;
  for (const auto& [k, span] : chosen.lines) {
    fit.lines.push_back(paragraphs[k].text.substr(span.from, span.to - span.from));
    fit.lineWidths.push_back(paragraphs[k].Width(span.from, span.to) * scale);
    fit.lineEndsParagraph.push_back(span.to == paragraphs[k].text.size());
  }
  fit.height = size * heightPerSize(fit.lines.size());
  return fit;
}

std::vector<PlacedGlyph> LayoutText(const Font& font, std::string_view text, const ScreenRect& rect,
                                    const TextLayoutOptions& options) {
  std::vector<PlacedGlyph> out;
  const TextFit fit = FitText(font, text, {rect.width, rect.height}, options);
  if (fit.lines.empty()) return out;
  const float scale = fit.fontSize / font.GetBakedSize();
  const float lineHeight = fit.fontSize * options.lineSpacing;
  const float ascent = font.GetAscent() * scale;
  // The first baseline: the block is centred vertically in the rectangle.
  float baseline = rect.y + rect.height * 0.5f + fit.height * 0.5f - ascent;
  for (size_t n = 0; n < fit.lines.size(); ++n) {
    const std::u32string& line = fit.lines[n];
    const float width = fit.lineWidths[n];
    float pen = rect.x;
    if (options.alignment == 1) pen = rect.x + (rect.width - width) * 0.5f;
    if (options.alignment == 2) pen = rect.x + rect.width - width;
    for (size_t i = 0; i < line.size(); ++i) {
      const Glyph* g = font.Find(line[i]);
      if (g == nullptr) continue;
      if (g->max.x > g->min.x && g->max.y > g->min.y) {
        out.push_back({{pen + g->min.x * scale, baseline + g->min.y * scale},
                       {pen + g->max.x * scale, baseline + g->max.y * scale},
                       g->uvMin,
                       g->uvMax});
      }
      pen += g->advance * scale;
      if (i + 1 < line.size()) pen += font.Kerning(line[i], line[i + 1]) * scale;
    }
    baseline -= lineHeight;
  }
  return out;
}

}  // namespace engine
