// What the window draws for the UI: fonts and text layout, fill shapes, and the triangles of
// a real scene's canvas (positions, colours, order, turns), all without a GL context.
#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "platform/render/Font.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// Checks UI drawing from the bottom up: fonts baked into an atlas, text laid out and fitted to
// boxes, UTF-8 decoding, fill shapes cut into triangles, and at last the vertices, indices and
// draws batched from a loaded scene. The text suite bakes its two fonts once and shares them, and
// skips its tests where the font files are absent; the scene suite bakes its own for each test and
// can run without them. Results are compared through bounding boxes, vertex counts and triangle
// areas rather than pixels. Throughout, y grows upwards, so a line further down a text has the
// smaller y.
const std::filesystem::path kRegular = Font::DefaultFolder() / "DejaVuSans.ttf";
const std::filesystem::path kBold = Font::DefaultFolder() / "DejaVuSans-Bold.ttf";

// What one bake yields, kept together because the uv coordinates in the glyphs only mean something
// against the atlas they were baked into. The tests count on fonts being in the order of the files
// asked for, and on a missing file still yielding an entry.
struct Baked {
  GlyphAtlas atlas;
  std::vector<std::unique_ptr<Font>> fonts;
  std::vector<std::string> errors;
};

// All files go into a single call so that they share one atlas. The atlas and the errors are
// filled through references, while the fonts come back as the return value.
Baked Bake(const std::vector<std::filesystem::path>& files) {
  Baked b;
  b.fonts = Font::BakeAll(files, 40.0f, b.atlas, b.errors);
  return b;
}

struct Box {
  // The box starts inside out, so the first Add sets both corners: adding (3, 4) gives min = max =
  // (3, 4). A box that was never added to keeps a width and height of about -2e9, which fails an
  // "at least" check on its size but passes an "at most" one.
  Vec2 min{1e9f}, max{-1e9f};
  void Add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// Unites the drawn quads of the glyphs, not their advances, so blanks at either end of a text do
// not widen the result.
Box BoundsOf(const std::vector<PlacedGlyph>& glyphs) {
  Box b;
  for (const PlacedGlyph& g : glyphs) {
    b.Add(g.min);
    b.Add(g.max);
  }
  return b;
}

// ---- Fonts and text ---------------------------------------------------------------------------

class TextLayoutTest : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test. If either file is missing it leaves baked_ null,
  // which SetUp turns into a skip of every test in the suite.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kRegular) || !std::filesystem::exists(kBold)) return;
    baked_ = new Baked(Bake({kRegular, kBold}));
  }
  static void TearDownTestSuite() {
    delete baked_;
    // Back to null so that a repeated run of the suite in one process cannot mistake a deleted
    // bake for a usable one.
    baked_ = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, which is why the bodies use baked_ without
    // a null check.
    if (baked_ == nullptr) GTEST_SKIP() << "DejaVu fonts (fonts-dejavu-core) are not installed";
  }
  const Font& Regular() const { return *baked_->fonts[0]; }
  const Font& Bold() const { return *baked_->fonts[1]; }
  static inline Baked* baked_ = nullptr;
};

TEST_F(TextLayoutTest, BothFontsBakeIntoOneAtlasWithoutErrors) {
  EXPECT_TRUE(baked_->errors.empty());
  ASSERT_EQ(baked_->fonts.size(), 2u);
  const Glyph* regularM = baked_->fonts[0]->Find(U'M');
  const Glyph* boldM = baked_->fonts[1]->Find(U'M');
  ASSERT_TRUE(regularM && boldM);
  EXPECT_GT(boldM->advance, regularM->advance);  // the bold face really is the bold file
  // Both faces live in the same atlas, so the two letters must occupy different places in it.
  EXPECT_NE(regularM->uvMin, boldM->uvMin);
  // Glyph coverage is in the atlas where the glyph says.
  const auto& a = baked_->atlas;
  int covered = 0, total = 0;
  // The uv coordinates run from 0 to 1 over the whole atlas; multiplied by its width and height
  // they give the texel range of the letter.
  for (int y = static_cast<int>(regularM->uvMin.y * static_cast<float>(a.height));
       y < static_cast<int>(regularM->uvMax.y * static_cast<float>(a.height)); ++y) {
    for (int x = static_cast<int>(regularM->uvMin.x * static_cast<float>(a.width));
         x < static_cast<int>(regularM->uvMax.x * static_cast<float>(a.width)); ++x) {
      // The coverage is one byte per texel, row after row. The comparison adds 0 or 1, so this
      // counts the texels that are more than about half covered.
      covered += a.coverage[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] > 128;
      ++total;
    }
  }
  // An M covers a good part of its box, and not all of it.
  EXPECT_GT(covered, total / 5);
  EXPECT_LT(covered, total * 4 / 5);
  // Characters outside the atlas draw as '?', typographic quotes as plain ones, controls as nothing.
  const Glyph* han = Regular().Find(U'\u4E2D');
  // The fallback is compared by its place and advance, so it may be a copy of the question mark's
  // glyph. The quotes below are compared as pointers and must be the very same glyph.
  const Glyph* question = Regular().Find(U'?');
  ASSERT_TRUE(han && question);
  EXPECT_EQ(han->uvMin, question->uvMin);
  EXPECT_EQ(han->advance, question->advance);
  EXPECT_EQ(Regular().Find(U'\u2019'), Regular().Find(U'\''));
  EXPECT_EQ(Regular().Find(U'\n'), nullptr);
}

TEST_F(TextLayoutTest, LinesAlignInTheirRectangleAndTheBlockIsCentredVertically) {
  const ScreenRect rect{100, 200, 600, 100};
  // Outlives the loop on purpose: the width measured in the last round is the yardstick for the
  // doubled font size further down. Alignment moves a line but does not change its width, so any
  // round would do.
  float width = 0.0f;
  for (int alignment : {0, 1, 2}) {
    SCOPED_TRACE(alignment);
    TextLayoutOptions options;
    options.fontSize = 30.0f;
    options.alignment = alignment;
    const auto glyphs = LayoutText(Regular(), "Next level", rect, options);
    ASSERT_EQ(glyphs.size(), 9u);  // the blank draws nothing
    const Box box = BoundsOf(glyphs);
    width = box.max.x - box.min.x;
    // Left, centre and right of the rectangle, here 100, 400 and 700. The alignment value picks
    // both the expected position and the matching edge of the drawn box; the tolerance of 4 allows
    // for the space between a glyph's box and its pen position.
    const float expectedX[] = {rect.x, rect.x + rect.width * 0.5f, rect.x + rect.width};
    const float actualX[] = {box.min.x, (box.min.x + box.max.x) * 0.5f, box.max.x};
    EXPECT_NEAR(actualX[alignment], expectedX[alignment], 4.0f);
    // Capitals and lower case sit about the middle of the rectangle, inside it.
    EXPECT_NEAR((box.min.y + box.max.y) * 0.5f, rect.y + rect.height * 0.5f, 6.0f);
    EXPECT_GT(box.min.y, rect.y);
    EXPECT_LT(box.max.y, rect.y + rect.height);
  }
  // The size scales the text.
  TextLayoutOptions big;
  big.fontSize = 60.0f;
  const Box twice = BoundsOf(LayoutText(Regular(), "Next level", rect, big));
  EXPECT_NEAR(twice.max.x - twice.min.x, width * 2.0f, width * 0.05f);
}

TEST_F(TextLayoutTest, LongTextWrapsAtBlanksAndNewlinesBreakLines) {
  const ScreenRect narrow{0, 0, 220, 300};
  TextLayoutOptions options;
  options.fontSize = 28.0f;
  const auto glyphs = LayoutText(Regular(), "Park the bus in the marked bay before time runs out", narrow, options);
  const Box box = BoundsOf(glyphs);
  EXPECT_LE(box.max.x - box.min.x, narrow.width + 1.0f);
  // Lines are one font size apart, as the newline check at the end of this test shows, so four
  // lines make three steps of 28, or 84.
  EXPECT_GE(box.max.y - box.min.y, 28.0f * 3.0f);  // at least four lines
  // Without wrapping it is one long line.
  options.wrap = false;
  const Box one =
      BoundsOf(LayoutText(Regular(), "Park the bus in the marked bay before time runs out", narrow, options));
  EXPECT_GT(one.max.x - one.min.x, narrow.width * 2.0f);
  // A limit of 33.6 is too little for a second line, which would add a whole step of 28 to the
  // height.
  EXPECT_LT(one.max.y - one.min.y, 28.0f * 1.2f);
  // An explicit newline makes two lines, one above the other.
  const auto twoLines = LayoutText(Regular(), "A\nB", {0, 0, 400, 200}, options);
  ASSERT_EQ(twoLines.size(), 2u);
  // Both letters stand on their baselines, so the difference between their lower edges is exactly
  // the line step, and it is positive because the first line is the higher one. The break happens
  // although wrapping is still off in options.
  EXPECT_NEAR(twoLines[0].min.y - twoLines[1].min.y, 28.0f, 1.0f);
}

// One text to fit, with its measures at scale 1. In each row the minimum is 70 % of the size: 30
// and 21, 28 and 19.6, 24 and 16.8.
struct FitCase {
  const char* what;
  const char* text;
  Vec2 box;
  float size, minimum;
  size_t lines;           // expected number of lines
  bool belowMinimum;      // only when nothing else fits
};

TEST_F(TextLayoutTest, TextShrinksToItsMinimumThenWrapsEvenlyAndNeverSpills) {
  const FitCase cases[] = {
      {"fits as it is", "Next level", {400, 60}, 30, 21, 1, false},
      {"a line too long for its box shrinks", "Park in the hotel's bay and hand your key to the", {600, 40}, 28, 19.6f,
       1, false},
      {"too long to shrink that far: wrapped", "Take the bus over the ramp and across the gap,", {300, 100}, 28, 19.6f,
       3, false},
      {"a paragraph in a tall box", "Drive your passengers along the route and reach the last stop in time.",
       {260, 200}, 24, 16.8f, 4, false},
      {"too long for its box at any readable size", "Drive your passengers along the route and reach the last stop",
       {120, 24}, 24, 16.8f, 3, true},
  };
  for (const FitCase& c : cases) {
    // The same text on a canvas twice as large (a larger screen, a larger text setting) fits the same way.
    for (const float scale : {1.0f, 2.0f}) {
      SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
      TextLayoutOptions options;
      options.fontSize = c.size * scale;
      options.minFontSize = c.minimum * scale;
      // Box, size and minimum grow by the same factor, so the number of lines must not change. A
      // limit in fixed pixels somewhere in the fitting would show up as a difference at scale 2.
      const Vec2 box = c.box * scale;
      const TextFit fit = FitText(Bold(), c.text, box, options);
      EXPECT_EQ(fit.lines.size(), c.lines);
      EXPECT_EQ(fit.shrunkBelowMinimum, c.belowMinimum);
      EXPECT_LE(fit.fontSize, options.fontSize);
      if (!c.belowMinimum) {
        EXPECT_GE(fit.fontSize, options.minFontSize - 0.01f);
      }
      // Wrapped only where shrinking to the minimum is not enough, and then as large as it fits.
      if (c.lines > 1 && !c.belowMinimum) {
        // Wrapped text has to come back at nearly full size, for 28 above 27.16. This catches a
        // fit that shrinks to the minimum first and then wraps anyway.
        EXPECT_GT(fit.fontSize, options.fontSize * 0.97f);
      }
      EXPECT_LE(fit.height, box.y + 0.5f);
      for (size_t n = 0; n < fit.lines.size(); ++n) {
        EXPECT_LE(fit.lineWidths[n], box.x + 0.5f) << n;
        if (n > 0) {
          // A line without a blank holds a single word, so each line after the first must have at
          // least two words.
          EXPECT_NE(fit.lines[n].find(U' '), std::u32string::npos) << "a word alone on line " << n;
        }
      }
      // What is drawn is what was fitted: every glyph inside the box.
      const ScreenRect rect{10.0f, 20.0f, box.x, box.y};
      // The layout gets the same options and box size as the fit above and must reach the same
      // result by itself. The rectangle starts at (10, 20) instead of the origin so that a
      // forgotten offset shows.
      const Box drawn = BoundsOf(LayoutText(Bold(), c.text, rect, options));
      EXPECT_GE(drawn.min.x, rect.x - 1.0f);
      EXPECT_LE(drawn.max.x, rect.x + rect.width + 1.0f);
      EXPECT_GE(drawn.min.y, rect.y - 1.0f);
      EXPECT_LE(drawn.max.y, rect.y + rect.height + 1.0f);
    }
  }
  // Without a minimum the text keeps its size and takes the room it needs, as before.
  TextLayoutOptions fixed;
  // With minFontSize left at its default nothing shrinks: two lines of 28 need about 56, more than
  // the 40 the box has, and are kept all the same.
  fixed.fontSize = 28.0f;
  const TextFit plain = FitText(Bold(), "Take the bus over the ramp and across the gap,", {600, 40}, fixed);
  EXPECT_EQ(plain.fontSize, 28.0f);
  EXPECT_EQ(plain.lines.size(), 2u);
}

// A plain test outside the text suite, so it also runs where the fonts are not installed. The
// failed file must still produce a font, because callers pick fonts by the position of their file.
TEST(FontFallbackTest, AMissingFontIsOneErrorAndTextStillDrawsInBlockLetters) {
  const std::filesystem::path missing = "/nonexistent/DejaVuSans.ttf";
  Baked b = Bake({missing});
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_NE(b.errors[0].find(missing.string()), std::string::npos);
  ASSERT_EQ(b.fonts.size(), 1u);
  TextLayoutOptions options;
  options.fontSize = 24.0f;
  const auto glyphs = LayoutText(*b.fonts[0], "GO 42", {0, 0, 300, 60}, options);
  EXPECT_EQ(glyphs.size(), 4u);
  // The block letters have pixels in the atlas.
  EXPECT_TRUE(std::any_of(b.atlas.coverage.begin(), b.atlas.coverage.end(), [](uint8_t c) { return c == 255; }));
}

TEST(Utf8Test, DecodesValidTextAndMarksBrokenBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // The euro sign's bytes and the digit 5 are separate literals because a hex escape takes in as
  // many hex digits as follow it. The last three rows fix how damage is marked: one U+FFFD for a
  // stray byte, one for a whole sequence that is cut short, and the valid character after a lone
  // lead byte is kept.
  const Case cases[] = {
      {"Bus 7", U"Bus 7"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC"
       "5",
       U"\u20AC5"},
      {"\xF0\x9F\x9A\x8C", U"\U0001F68C"},
      {"a\xFFz", U"a\uFFFDz"},
      {"cut\xE2\x82", U"cut\uFFFD"},
      {"\xC3(", U"\uFFFD("},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

// ---- Fill shapes ------------------------------------------------------------------------------

float Area(const std::vector<Vec2>& triangles) {
  // Sums half the cross product of each group of three points, sign dropped, so the winding does
  // not matter: (0,0), (1,0), (0,1) gives 0.5. Overlapping triangles count twice, so a right total
  // also speaks against overlap.
  float area = 0.0f;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST(FillTrianglesTest, FilledAreaAndDirectionFollowTheMethod) {
  struct Case {
    Image::FillMethod method;
    float amount;
    float area;
    Vec2 inside, outside;  // a point that must be covered, and one that must not
  };
  using M = Image::FillMethod;
  // A point of (-1, -1) stands for none, since a full fill has no outside and an empty one no
  // inside. As an example, the radial eighth is the triangle from the centre to the middle of the
  // top edge to the top-right corner, with area 0.5 * 0.5 / 2 = 0.125.
  const Case cases[] = {
      {M::None, 0.3f, 1.0f, {0.9f, 0.9f}, {-1, -1}},
      {M::Horizontal, 0.3f, 0.3f, {0.1f, 0.9f}, {0.5f, 0.5f}},
      {M::Horizontal, 1.7f, 1.0f, {0.95f, 0.5f}, {-1, -1}},  // clamped
      {M::Horizontal, -2.0f, 0.0f, {-1, -1}, {0.01f, 0.5f}},
      {M::Vertical, 0.6f, 0.6f, {0.5f, 0.55f}, {0.5f, 0.65f}},
      // Radial: clockwise from the top. A quarter is the top-right quadrant.
      {M::Radial360, 0.25f, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
      {M::Radial360, 0.5f, 0.5f, {0.75f, 0.25f}, {0.25f, 0.5f}},
      {M::Radial360, 0.75f, 0.75f, {0.25f, 0.25f}, {0.25f, 0.75f}},
      {M::Radial360, 0.125f, 0.125f, {0.55f, 0.9f}, {0.9f, 0.55f}},
      {M::Radial360, 1.0f, 1.0f, {0.3f, 0.8f}, {-1, -1}},
      {M::Radial360, 0.0f, 0.0f, {-1, -1}, {0.6f, 0.9f}},
  };
  // Tells on which side of each edge the point lies. It is inside when no two sides disagree,
  // whichever way the triangle is wound, and a point exactly on an edge counts as covered.
  auto covers = [](const std::vector<Vec2>& t, Vec2 p) {
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vec2 a = t[i], b = t[i + 1], c = t[i + 2];
      const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      const float d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
      const float d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
      if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount);
    const auto t = FillTriangles(static_cast<int>(c.method), c.amount);
    EXPECT_NEAR(Area(t), c.area, 1e-4f);
    for (const Vec2& p : t) {
      EXPECT_GE(std::min(p.x, p.y), -1e-6f);
      EXPECT_LE(std::max(p.x, p.y), 1.0f + 1e-6f);
    }
    if (c.inside.x >= 0) {
      EXPECT_TRUE(covers(t, c.inside));
    }
    if (c.outside.x >= 0) {
      EXPECT_FALSE(covers(t, c.outside));
    }
  }
  // The radial fill grows steadily between the corners too.
  float last = 0.0f;
  // The sweep passes the square's corners at 1/8, 3/8, 5/8 and 7/8, which are steps 5, 15, 25 and
  // 35. A fill that stalls or falls back where it turns a corner fails the strict comparison.
  for (int i = 1; i <= 40; ++i) {
    const float area = Area(FillTriangles(static_cast<int>(M::Radial360), static_cast<float>(i) / 40.0f));
    EXPECT_GT(area, last);
    last = area;
  }
}

// ---- A real canvas --------------------------------------------------------------------------------

class UiBatchSceneTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Load("WindowTest");
    // Without the font files baked_ stays empty and the tests about images still run; only the
    // test that counts glyphs skips itself.
    if (std::filesystem::exists(kRegular) && std::filesystem::exists(kBold)) baked_ = Bake({kRegular, kBold});
  }
  // Makes a new batch on each call, so a test can change the scene and call it again to see the
  // effect. The fonts are borrowed from baked_, which lives as long as the test.
  UiBatch Build() {
    UiBatch batch;
    UiFonts fonts;
    if (!baked_.fonts.empty()) {
      fonts.regular = baked_.fonts[0].get();
      fonts.bold = baked_.fonts[1].get();
    }
    batch.Build(GetEngine(), fonts);
    return batch;
  }
  // Picture vertices drawn with a sprite.
  static std::vector<UiVertex> SpriteVertices(const UiBatch& batch, const std::string& sprite) {
    // Walks the indices of the matching draws, so a vertex shared by two triangles is listed once
    // for each use. ImageVertices reads the vertex list itself and lists each vertex once.
    std::vector<UiVertex> out;
    for (const UiDraw& d : batch.GetDraws()) {
      if (d.sprite != sprite) continue;
      for (uint32_t i = d.firstIndex; i < d.firstIndex + d.indexCount; ++i) {
        const UiVertex& v = batch.GetVertices()[batch.GetIndices()[i]];
        if (v.kind == 0.0f) out.push_back(v);
      }
    }
    return out;
  }
  // Vertices of images (kind 0) whose colour is `color`.
  static std::vector<UiVertex> ImageVertices(const UiBatch& batch, Color color) {
    std::vector<UiVertex> out;
    for (const UiVertex& v : batch.GetVertices()) {
      // Matches by colour alone, within 1e-3 because tinted colours come from a multiplication.
      // Another image of the same colour would be counted too, so callers need a colour that is
      // unique in the scene.
      if (v.kind == 0.0f && glm::all(glm::epsilonEqual(v.color, color, 1e-3f))) out.push_back(v);
    }
    return out;
  }
  Baked baked_;
};

TEST_F(UiBatchSceneTest, ImagesLandOnTheirRectanglesWithTheirColourAndScaleWithTheScreen) {
  const Color blue = Object("Canvas/PlayButton")->GetComponent<Image>()->color;
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2560, 1440)}) {
    SCOPED_TRACE(screen.x);
    // Set before the rectangle is read and the batch is built, as both depend on the screen size.
    // The canvas follows the width: the button is 360 wide with a radius of 26 at 1280, and 720
    // with 52 at 2560.
    GetEngine().SetScreenSize(screen);
    const ScreenRect rect = Object("Canvas/PlayButton")->GetComponent<RectTransform>()->GetScreenRect();
    const auto vertices = ImageVertices(Build(), blue);
    ASSERT_EQ(vertices.size(), 6u);
    Box box;
    for (const UiVertex& v : vertices) box.Add(v.position);
    EXPECT_NEAR(box.min.x, rect.x, 1e-3f);
    EXPECT_NEAR(box.max.y, rect.y + rect.height, 1e-3f);
    EXPECT_NEAR(box.max.x - box.min.x, 360.0f * screen.x / 1280.0f, 1e-2f);
    // The rounded corners scale with the canvas too.
    EXPECT_NEAR(vertices[0].radius, 26.0f * screen.x / 1280.0f, 1e-3f);
  }
}

TEST_F(UiBatchSceneTest, APressedButtonLooksPressedAndADisabledOneDimmed) {
  Image* image = Object("Canvas/PlayButton")->GetComponent<Image>();
  Button* button = Object("Canvas/PlayButton")->GetComponent<Button>();
  // A copy taken before the press. The tint is expected as a factor on this colour, and the plain
  // colour has to return after the release.
  const Color normal = image->color;
  EXPECT_EQ(ImageVertices(Build(), normal).size(), 6u);
  Ok("down Canvas/PlayButton");
  ASSERT_TRUE(button->IsPressed());
  EXPECT_EQ(ImageVertices(Build(), normal * button->pressedColor).size(), 6u);
  Ok("up Canvas/PlayButton");
  EXPECT_EQ(ImageVertices(Build(), normal).size(), 6u);
  button->interactable = false;
  const auto dimmed = ImageVertices(Build(), normal * Color(0.78f, 0.78f, 0.78f, 0.5f));
  EXPECT_EQ(dimmed.size(), 6u);
}

TEST_F(UiBatchSceneTest, DrawingOrderFollowsTheHierarchyAndHiddenThingsAreNotDrawn) {
  if (baked_.fonts.empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
  const UiBatch batch = Build();
  const Color blue = Object("Canvas/PlayButton")->GetComponent<Image>()->color;
  // The label's glyphs come after the button's picture, so they are drawn on top of it.
  const auto& v = batch.GetVertices();
  // The size of the vertex list serves as "not found". The loop first looks for the button's first
  // vertex and only then for a glyph, so a text drawn earlier cannot be taken for the label.
  size_t buttonAt = v.size(), firstGlyphAfter = v.size();
  for (size_t i = 0; i < v.size(); ++i) {
    if (buttonAt == v.size() && v[i].kind == 0.0f && glm::all(glm::epsilonEqual(v[i].color, blue, 1e-3f))) buttonAt = i;
    if (buttonAt != v.size() && i > buttonAt && v[i].kind == 1.0f) {
      firstGlyphAfter = i;
      break;
    }
  }
  ASSERT_LT(buttonAt, v.size());
  ASSERT_LT(firstGlyphAfter, v.size());
  const ScreenRect label = Object("Canvas/PlayButton/Label")->GetComponent<RectTransform>()->GetScreenRect();
  // Ties the glyph to this label, since the first text after the button could otherwise belong to
  // another object.
  EXPECT_TRUE(label.Contains(v[firstGlyphAfter].position));

  const size_t before = v.size();
  Object("Canvas/PlayButton")->SetActive(false);
  const size_t after = Build().GetVertices().size();
  // The button (6) and its label (9 glyphs of 4) are gone.
  EXPECT_EQ(before - after, 6u + 9u * 4u);
  // Draws cover every index exactly once, in order.
  uint32_t next = 0;
  for (const UiDraw& d : batch.GetDraws()) {
    // Each draw has to start where the one before ended: a gap would leave triangles undrawn, an
    // overlap would draw some twice.
    EXPECT_EQ(d.firstIndex, next);
    next += d.indexCount;
  }
  EXPECT_EQ(next, batch.GetIndices().size());
}

TEST_F(UiBatchSceneTest, ATurnedNeedleIsDrawnTurnedAboutItsPivot) {
  GameObject* needle = Object("Canvas/Dial/Needle");
  auto needleVertices = [&] { return SpriteVertices(Build(), "needle"); };
  // Read before the first turn. Its centre serves as the pivot for all three angles.
  const ScreenRect rect = needle->GetComponent<RectTransform>()->GetScreenRect();
  const Vec2 pivot = rect.Center();
  for (float degrees : {0.0f, -60.0f, 90.0f}) {
    SCOPED_TRACE(degrees);
    needle->GetTransform().SetLocalEulerAngles(Vec3(0, 0, degrees));
    const auto vertices = needleVertices();
    ASSERT_EQ(vertices.size(), 6u);
    for (const UiVertex& vertex : vertices) {
      // The vertex's place in the unturned rectangle, turned counter-clockwise about the pivot.
      const float r = glm::radians(degrees);
      // The offset from the pivot before turning. At 90 degrees an offset of (0, 10) becomes (-10,
      // 0), which is counter-clockwise with y upwards.
      const Vec2 local = vertex.local;
      const Vec2 expected =
          pivot + Vec2(local.x * std::cos(r) - local.y * std::sin(r), local.x * std::sin(r) + local.y * std::cos(r));
      EXPECT_NEAR(vertex.position.x, expected.x, 1e-2f);
      EXPECT_NEAR(vertex.position.y, expected.y, 1e-2f);
    }
  }
}

TEST_F(UiBatchSceneTest, AGaugeDrawsOnlyItsFilledPart) {
  Image* gauge = Object("Canvas/Gauge")->GetComponent<Image>();
  const ScreenRect rect = Object("Canvas/Gauge")->GetComponent<RectTransform>()->GetScreenRect();
  auto area = [&] {
    float total = 0.0f;
    const auto vertices = ImageVertices(Build(), gauge->color);
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
      const Vec2 a = vertices[i].position, b = vertices[i + 1].position, c = vertices[i + 2].position;
      total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    // The share of the rectangle that is covered, which should equal the fill amount. With nothing
    // drawn the sum is 0, as the last check needs.
    return total / (rect.width * rect.height);
  };
  gauge->SetFillAmount(0.25f);
  EXPECT_NEAR(area(), 0.25f, 1e-3f);
  gauge->SetFillAmount(0.75f);
  EXPECT_NEAR(area(), 0.75f, 1e-3f);
  gauge->SetFillAmount(0.0f);
  EXPECT_NEAR(area(), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
