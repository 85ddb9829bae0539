// The TrueType text font without a GPU: UTF-8 decoding, atlases, and how a line of text is
// placed in the box the layout measured for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/window/bitmap_font.h"
#include "platform/window/truetype_font.h"

namespace platform {
namespace {

using detail::LineBox;
using detail::TexturedGlyphQuad;

// ---- UTF-8 -------------------------------------------------------------------------------

TEST(Utf8, DecodesOneCodePointPerCountedCharacter) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string want;
  };
  const char32_t bad = detail::kReplacementCharacter;
  // A broken sequence gives one replacement character however many bytes it spans, and decoding
  // resumes at the byte that broke it: D0 41 gives the replacement and then 'A'. Continuation
  // bytes with no lead byte are dropped without a replacement. Some literals are split because a
  // hex escape takes in every hex digit after it, so "\xd0A" would be read as one escape.
  const Case cases[] = {
      {"ascii", "Hi!", U"Hi!"},
      {"cyrillic", "Ёж", U"Ёж"},
      {"latin-1", "h\xc3\xa9", U"hé"},
      {"three bytes", "\xe2\x82\xac\xe2\x84\x96", U"€№"},
      {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
      {"cut short before a lead byte", "\xd0" "A", {bad, U'A'}},
      {"cut short at the end", "A\xe2\x82", {U'A', bad}},
      {"stray continuation bytes", "\x80" "A\xbf", U"A"},
      {"overlong", "\xc0\xaf", {bad}},
      {"surrogate", "\xed\xa0\x80", {bad}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {bad}},
      {"invalid lead", "\xff" "a", {bad, U'a'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::decodeUtf8(c.text), c.want) << c.name;
    // Drawing and layout must agree on how many characters a line has.
    EXPECT_EQ(int(detail::decodeUtf8(c.text).size()), detail::characterCount(c.text)) << c.name;
  }
}

// ---- the font and its atlases ------------------------------------------------------------

std::shared_ptr<const detail::GlyphAtlas> atlasOrFail(int size) {
  // A failed load is recorded with EXPECT because ASSERT cannot be used in a function that returns
  // a value. The caller gets null and must assert on it before using the atlas.
  std::string error;
  auto font = detail::TrueTypeFont::load(detail::kDefaultTextFontPath, error);
  EXPECT_TRUE(font) << error << " (scripts/deps.sh installs fonts-dejavu-core)";
  return font ? std::make_shared<detail::GlyphAtlas>(font, size) : nullptr;
}

TEST(TrueTypeFont, MissingOrBrokenFilesAreReported) {
  std::string error;
  EXPECT_FALSE(detail::TrueTypeFont::load("/no/such/font.ttf", error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;

  // The process id keeps test runs going on at the same time from sharing, or removing, each
  // other's file.
  auto junk = std::filesystem::temp_directory_path() / ("cogmarch-junk-font-" + std::to_string(::getpid()) + ".ttf");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the font loader opens the file.
  std::ofstream(junk) << "this is not a font file at all";
  // The message of the first failure is still in here and would satisfy the last check even if the
  // second load reported nothing.
  error.clear();
  EXPECT_FALSE(detail::TrueTypeFont::load(junk.string(), error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove(junk);
}

// The ink inside a glyph's atlas window.
int inkOf(const detail::GlyphAtlas& atlas, const detail::AtlasGlyph& g) {
  int ink = 0;
  // The glyph's window is stored as fractions of the atlas, so it is multiplied by the atlas size
  // to get pixel rows and columns. Coverage is one value a pixel, row by row, and only values
  // above 128 count as ink, which leaves out faint edges.
  for (int y = int(g.v0 * atlas.height()); y < int(g.v1 * atlas.height()); ++y)
    for (int x = int(g.u0 * atlas.width()); x < int(g.u1 * atlas.width()); ++x)
      ink += atlas.coverage()[size_t(y) * atlas.width() + x] > 128 ? 1 : 0;
  return ink;
}

TEST(GlyphAtlas, HoldsCyrillicAndLatinLettersEachWithItsOwnInk) {
  auto atlas = atlasOrFail(20);
  ASSERT_TRUE(atlas);
  // A character the atlas lacks yields the very entry of the replacement glyph, so comparing
  // pointers is enough below to tell a real letter from a missing one.
  const detail::AtlasGlyph* fallback = atlas->glyph(U'\U0001F600');  // not in the atlas
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback, atlas->glyph(detail::kReplacementCharacter));
  std::u32string letters = U"AZaz09éÿЁё№—«»";
  // The range from А to я is 64 consecutive code points; Ё and ё lie outside it and are therefore
  // listed in the literal above.
  for (char32_t c = U'А'; c <= U'я'; ++c) letters += c;
  for (char32_t c : letters) {
    const detail::AtlasGlyph* g = atlas->glyph(c);
    ASSERT_TRUE(g) << uint32_t(c);
    EXPECT_NE(g, fallback) << uint32_t(c);
    EXPECT_GT(g->advance, 0) << uint32_t(c);
    EXPECT_GT(inkOf(*atlas, *g), 0) << uint32_t(c);
  }
  EXPECT_NE(atlas->glyph(U'Ж')->glyphIndex, atlas->glyph(U'Х')->glyphIndex);
  // Spaces take room and draw nothing; line breaks and control characters neither.
  ASSERT_TRUE(atlas->glyph(U' '));
  EXPECT_GT(atlas->glyph(U' ')->advance, 0);
  EXPECT_EQ(atlas->glyph(U'\t'), atlas->glyph(U' '));
  EXPECT_EQ(atlas->glyph(U'\n'), nullptr);
  EXPECT_EQ(atlas->glyph(0x7F), nullptr);
}

TEST(GlyphAtlas, BakeSizesFollowTheTextSize) {
  struct Case {
    float em;
    bool coarse;
    int want;
  };
  // Fine sizes round to the nearest pixel (13.4 gives 13, 47.6 gives 48), but 50 already goes up
  // to 56. Coarse sizes go up to a larger step: 13 gives 16, 33 gives 48, 70 gives 96. Both stop
  // at 96, and zero or negative sizes get the smallest bake, 6 fine or 12 coarse.
  const Case cases[] = {{0, false, 6},    {-3, false, 6},  {13, false, 13}, {13.4f, false, 13}, {47.6f, false, 48},
                        {50, false, 56},  {200, false, 96}, {0, true, 12},   {13, true, 16},     {16, true, 16},
                        {33, true, 48},   {70, true, 96},   {500, true, 96}};
  for (const Case& c : cases) EXPECT_EQ(detail::atlasPixelSizeFor(c.em, c.coarse), c.want) << c.em << " " << c.coarse;
}

// ---- placing a line ----------------------------------------------------------------------

struct Extent {
  // The limits start inside out so that the first corner replaces all four; with no quads left
  // stays greater than right.
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
};
Extent extentOf(const std::vector<TexturedGlyphQuad>& quads) {
  Extent e;
  for (const auto& q : quads)
    for (const Vec2& c : q.corners) {
      e.left = std::min(e.left, c.x);
      e.right = std::max(e.right, c.x);
      e.top = std::min(e.top, c.y);
      e.bottom = std::max(e.bottom, c.y);
    }
  return e;
}

std::vector<TexturedGlyphQuad> place(const detail::GlyphAtlas& atlas, std::string_view text, LineBox box) {
  std::vector<TexturedGlyphQuad> out;
  detail::appendLineGlyphs(atlas, text, box, out);
  return out;
}

TEST(LinePlacement, ALineThatFitsSitsInItsBoxByItsAlignment) {
  auto atlas = atlasOrFail(20);
  ASSERT_TRUE(atlas);
  const std::string text = "Нива";  // no descenders
  const float natural = detail::naturalLineWidth(*atlas, text, 20);
  LineBox box;
  box.topLeft = Vec2(100, 50);
  // Alignment is the share of the spare width put before the text, so 0.5 must move every glyph by
  // 20 and 1 by 40.
  box.width = natural + 40;  // 40 spare
  box.height = 24;
  box.em = 20;
  auto left = place(*atlas, text, box);
  box.alignment = 0.5f;
  auto centred = place(*atlas, text, box);
  box.alignment = 1;
  auto right = place(*atlas, text, box);
  ASSERT_EQ(left.size(), 4u);
  ASSERT_EQ(centred.size(), left.size());
  ASSERT_EQ(right.size(), left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    EXPECT_NEAR(centred[i].corners[0].x - left[i].corners[0].x, 20, 1e-3f);
    EXPECT_NEAR(right[i].corners[0].x - left[i].corners[0].x, 40, 1e-3f);
    EXPECT_FLOAT_EQ(right[i].corners[0].y, left[i].corners[0].y);
  }
  Extent e = extentOf(left);
  EXPECT_GE(e.left, 100.0f);
  EXPECT_LT(e.left, 100.0f + 0.2f * 20);  // only the first letter's side bearing before it
  EXPECT_LE(e.right, 100.0f + natural);
  // Glyphs keep their size: the letters are about a cap height tall.
  EXPECT_NEAR(e.bottom - e.top, 0.73f * 20, 2.0f);
}

TEST(LinePlacement, ALineWiderThanItsBoxIsNarrowedIntoItKeepingItsHeight) {
  auto atlas = atlasOrFail(32);
  ASSERT_TRUE(atlas);
  const std::string text = "Продолжить";  // 10 letters, wider than 10 half-em cells
  LineBox box;
  box.topLeft = Vec2(10, 0);
  box.width = 10 * 16;
  box.height = 40;
  box.em = 32;
  box.alignment = 0.5f;
  // Guards the premise: if the font's natural width fitted into 160 pixels, nothing would be
  // narrowed and the checks below would show nothing.
  ASSERT_GT(detail::naturalLineWidth(*atlas, text, 32), box.width);
  auto quads = place(*atlas, text, box);
  ASSERT_EQ(quads.size(), 10u);
  Extent e = extentOf(quads);
  EXPECT_GE(e.left, 10.0f);
  EXPECT_LE(e.right, 10.0f + box.width);
  EXPECT_GT(e.right - e.left, 0.9f * box.width);  // not narrowed more than needed
  LineBox roomy = box;
  // With room to spare the same line is placed unsqueezed. Its horizontal position differs, so
  // only top and bottom are compared.
  roomy.width = 1000;
  Extent natural = extentOf(place(*atlas, text, roomy));
  EXPECT_FLOAT_EQ(e.top, natural.top);
  EXPECT_FLOAT_EQ(e.bottom, natural.bottom);
}

TEST(LinePlacement, GlyphsAreCentredInTheLineHeightAndSnappedToPixelsOnScreen) {
  auto atlas = atlasOrFail(16);
  ASSERT_TRUE(atlas);
  LineBox box;
  box.topLeft = Vec2(0.3f, 10.4f);
  box.width = 100;
  box.em = 16;
  box.height = 20;
  Extent low = extentOf(place(*atlas, "Ж", box));
  box.height = 40;
  Extent high = extentOf(place(*atlas, "Ж", box));
  // The line is 20 pixels taller and half of that goes above the glyph, which therefore moves down
  // by 10.
  EXPECT_NEAR(high.top - low.top, 10, 1e-3f);
  // The font's ascent and descent fit a line of 1.2 ems: the letter stays inside it.
  EXPECT_GE(low.top, 10.4f);
  EXPECT_LE(low.bottom, 10.4f + 20);

  // The box starts at y = 10.4, so whole-pixel corners can't come from the input by chance.
  box.snapToPixels = true;
  for (const auto& q : place(*atlas, "Жук", box)) {
    EXPECT_FLOAT_EQ(q.corners[0].y, std::round(q.corners[0].y));  // the baseline on a whole pixel
    EXPECT_FLOAT_EQ(q.corners[2].y, std::round(q.corners[2].y));
  }
}

TEST(LinePlacement, UnknownCharactersShowAsTheReplacementGlyphAndTakeRoom) {
  auto atlas = atlasOrFail(20);
  ASSERT_TRUE(atlas);
  LineBox box;
  box.width = 1000;
  box.height = 24;
  box.em = 20;
  // The CJK letter takes three bytes but counts as one character, hence three quads. The literal
  // is split before b, which is itself a hex digit.
  auto quads = place(*atlas, "a\xe4\xb8\xad" "b", box);  // a, a CJK letter, b
  ASSERT_EQ(quads.size(), 3u);
  const detail::AtlasGlyph* r = atlas->glyph(detail::kReplacementCharacter);
  // The quad's first texture corner tells which glyph was drawn, here the replacement's own window
  // in the atlas.
  EXPECT_FLOAT_EQ(quads[1].uv[0].x, r->u0);
  EXPECT_FLOAT_EQ(quads[1].uv[0].y, r->v0);
  // A line break inside a line draws nothing.
  EXPECT_EQ(place(*atlas, "a\nb", box).size(), 2u);
  EXPECT_TRUE(place(*atlas, "   ", box).empty());
}

TEST(LinePlacement, PairsAreKerned) {
  auto atlas = atlasOrFail(40);
  ASSERT_TRUE(atlas);
  // Measured one at a time the letters have no neighbour to kern with, so their sum is the
  // unkerned width; the pair must come out more than a pixel narrower at 40 pixels an em.
  const float apart = detail::naturalLineWidth(*atlas, "A", 40) + detail::naturalLineWidth(*atlas, "V", 40);
  EXPECT_LT(detail::naturalLineWidth(*atlas, "AV", 40), apart - 1.0f);
}

// ---- the shared font ---------------------------------------------------------------------

TEST(TextFont, AMissingFontWarnsOnceAndGivesNoAtlas) {
  // The font path is shared by the whole process. The destructor resets it even when an ASSERT
  // leaves the test early, so later tests don't inherit the missing file.
  struct Restore {
    ~Restore() { detail::setTextFontPath(""); }
  } restore;
  detail::setTextFontPath("/no/such/dir/font.ttf");
  std::string first, second;
  EXPECT_FALSE(detail::textFont(&first));
  // The failure is remembered: the second call gives no font either, but leaves its message empty.
  EXPECT_FALSE(detail::textFont(&second));
  EXPECT_NE(first.find("/no/such/dir/font.ttf"), std::string::npos) << first;
  EXPECT_TRUE(second.empty()) << second;
  EXPECT_FALSE(detail::textAtlas(16));

  // Setting the path also drops the remembered failure, otherwise the next call would still give
  // no font.
  detail::setTextFontPath("");
  ASSERT_TRUE(detail::textFont());
  auto a = detail::textAtlas(16);
  ASSERT_TRUE(a);
  // Equal pointers show that the second request got the same atlas and not a new one of equal
  // size.
  EXPECT_EQ(a, detail::textAtlas(16));  // baked once
  EXPECT_EQ(a->pixelSize(), 16);
}

}  // namespace
}  // namespace platform
