// Text: world text (in its object's plane) and screen text laid out from their records, and
// the glyph triangles both share with the GUI: from the TrueType text font's atlas, or the
// built-in bitmap font's quads where that font is missing.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/window/bitmap_font.h"
#include "platform/window/gl_frame_parts.h"
#include "platform/window/truetype_font.h"

namespace platform::detail {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

// How far a line of width `lineWidth` sits from the left of a box `boxWidth` wide.
float alignOffset(TextAlignment a, float boxWidth, float lineWidth) {
  switch (a) {
    case TextAlignment::Left: return 0;
    case TextAlignment::Center: return (boxWidth - lineWidth) * 0.5f;
    case TextAlignment::Right: return boxWidth - lineWidth;
  }
  return 0;
}

float alignmentFraction(TextAlignment a) {
  return a == TextAlignment::Left ? 0.0f : a == TextAlignment::Center ? 0.5f : 1.0f;
}

// Glyph quads (y-down cell space) as triangles, each corner placed by `place`.
template <class Place>
void addGlyphs(std::vector<Vertex>& out, const std::vector<GlyphQuad>& quads, Place&& place) {
  for (const GlyphQuad& q : quads) {
    Vertex v[4];
    for (int k = 0; k < 4; ++k) v[k].position = place(q.corners[k]);
    addQuad(out, v[0], v[1], v[2], v[3]);
  }
}

}  // namespace

void GlFrameRenderer::drawWorldText(const ScenePass& scene, const DrawRecord& rd) {
  if (rd.text.empty()) return;
  const TextLayout& layout = rd.textLayout;
  Draw d = scene.draw(rd.worldBounds);
  d.look = overlayLook(rd.material, rd.drawPass);
  d.look.color *= rd.color;
  d.texture = textureId(d.look.texture);
  d.model = rd.localToWorld;
  const float px = float(layout.fontPixels);
  const float metres = rd.metresPerPixel;
  const Vec2 cell(layout.advance * px * metres, layout.lineHeight * px * layout.lineSpacing * metres);
  const Vec2 size = rd.textSize;
  const Vec2 pivot = anchorPivot(layout.anchor);
  const float left = -pivot.x * size.x, top = (1.0f - pivot.y) * size.y;
  const float em = px * metres;
  // The atlas is picked by how tall an em of this text is on screen now.
  float emPixels = 0;
  const Vec4 a = scene.viewProjection * rd.localToWorld * Vec4(0, 0, 0, 1);
  const Vec4 b = scene.viewProjection * rd.localToWorld * Vec4(0, em, 0, 1);
  if (a.w > 1e-6f && b.w > 1e-6f) {
    const Vec2 delta = Vec2(b) / b.w - Vec2(a) / a.w;
    emPixels = glm::length(delta * Vec2(scene.area.width, scene.area.height) * 0.5f);
  }
  auto lines = splitLines(rd.text);
  std::vector<TextLine> placed;
  for (size_t i = 0; i < lines.size(); ++i) {
    float w = float(characterCount(lines[i])) * cell.x;
    placed.push_back({lines[i], Vec2(alignOffset(layout.alignment, size.x, w), float(i) * cell.y)});
  }
  std::vector<Vertex> tris;
  textTriangles(d, placed, cell, em, alignmentFraction(layout.alignment), emPixels, true,
                [&](Vec2 p) { return Vec3(left + p.x, top - p.y, 0.0f); }, tris);
  bindSceneArea(scene);
  stream(d, tris);
}

void GlFrameRenderer::drawScreenText(const ScenePass& scene, const OverlayRecord& o) {
  const Rect& r = o.screenRect;
  if (o.text.empty() || r.width <= 0 || r.height <= 0) return;
  Draw d;
  d.viewProjection = glm::ortho(0.0f, float(scene.target.w), 0.0f, float(scene.target.h), -1.0f, 1.0f);
  d.depthTest = false;
  d.look = overlayLook(o.material, DrawPass::Blended);
  d.look.color *= o.color;
  d.texture = textureId(d.look.texture);
  const TextAlignment align = o.textLayout.alignment;
  auto lines = splitLines(o.text);
  int widest = 1;
  for (auto& l : lines) widest = std::max(widest, characterCount(l));
  const Vec2 cell(r.width / float(widest), r.height / float(lines.size()));
  // The box was measured as characters times the font's advance: that gives the size.
  const float advance = o.textLayout.advance > 0 ? o.textLayout.advance : TextLayout{}.advance;
  const float em = cell.x / advance;
  std::vector<TextLine> placed;
  for (size_t i = 0; i < lines.size(); ++i) {
    float w = float(characterCount(lines[i])) * cell.x;
    placed.push_back({lines[i], Vec2(r.x + alignOffset(align, r.width, w), float(i) * cell.y)});
  }
  std::vector<Vertex> tris;
  textTriangles(d, placed, cell, em, alignmentFraction(align), em, false,
                [&](Vec2 p) { return Vec3(p.x, r.yMax() - p.y, 0.0f); }, tris);
  bindTarget(scene.target);
  stream(d, tris);
}

void GlFrameRenderer::textTriangles(Draw& d, const std::vector<TextLine>& lines, Vec2 cell, float em, float alignment,
                                    float emPixels, bool inWorld, const std::function<Vec3(Vec2)>& place,
                                    std::vector<Vertex>& out) {
  std::shared_ptr<const GlyphAtlas> atlas = font_ ? textAtlas(atlasPixelSizeFor(emPixels, inWorld)) : nullptr;
  if (!atlas) {
    std::vector<GlyphQuad> quads;
    for (const TextLine& l : lines) appendLineQuads(l.text, l.topLeft, cell, quads);
    addGlyphs(out, quads, place);
    return;
  }
  // The glyphs' coverage is the draw's alpha; the material's colour still tints it.
  d.texture = atlasTexture(atlas, inWorld);
  d.look.uvScale = Vec2(1.0f);
  d.look.uvOffset = Vec2(0.0f);
  std::vector<TexturedGlyphQuad> quads;
  for (const TextLine& l : lines) {
    LineBox box;
    box.topLeft = l.topLeft;
    box.width = float(characterCount(l.text)) * cell.x;
    box.height = cell.y;
    box.em = em;
    box.alignment = alignment;
    box.snapToPixels = !inWorld;
    appendLineGlyphs(*atlas, l.text, box, quads);
  }
  out.reserve(out.size() + quads.size() * 6);
  for (const TexturedGlyphQuad& q : quads) {
    Vertex v[4];
    for (int k = 0; k < 4; ++k) {
      v[k].position = place(q.corners[k]);
      v[k].uv = q.uv[k];
    }
    addQuad(out, v[0], v[1], v[2], v[3]);
  }
}

}  // namespace platform::detail
