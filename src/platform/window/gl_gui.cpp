// The GUI pass's draw list over the whole frame: fills, pictures and labels, in GUI pixels
// (origin at the top left, y down).
#include "platform/gui/gui.h"
#include "platform/window/gl_frame_parts.h"

namespace platform::detail {

// Turns each GUI command into triangles and streams them into the frame in list order; with the
// depth test off, a later command covers an earlier one. Fills and pictures share one quad path, a
// fill simply keeping the white texture so that only its colour shows. Labels are laid out into
// lines first and then handed to textTriangles.
void GlFrameRenderer::drawGui(const std::vector<GuiDrawCommand>& list) {
  if (list.empty()) return;
  const Mat4 guiPixels = glm::ortho(0.0f, float(frame_.w), float(frame_.h), 0.0f, -1.0f, 1.0f);
  for (const GuiDrawCommand& cmd : list) {
    Draw d;
    d.viewProjection = guiPixels;
    d.depthTest = false;
    d.look.lit = false;
    d.look.blend = BlendMode::AlphaBlend;
    d.look.color = cmd.color;
    d.texture = white_;
    std::vector<Vertex> tris;
    const Rect& r = cmd.rect;
    switch (cmd.kind) {
      case GuiDrawCommand::Kind::Fill:
      case GuiDrawCommand::Kind::Texture: {
        if (cmd.kind == GuiDrawCommand::Kind::Texture) {
          d.texture = textureId(cmd.texture);
          if (!cmd.alphaBlend) d.look.blend = BlendMode::Opaque;
        }
        // The rectangle's top edge shows the top of the uv window.
        Vertex v[4];
        const Vec2 at[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
        const Vec2 uv[4] = {{cmd.uv.x, cmd.uv.yMax()}, {cmd.uv.xMax(), cmd.uv.yMax()}, {cmd.uv.xMax(), cmd.uv.y},
                            {cmd.uv.x, cmd.uv.y}};
        for (int k = 0; k < 4; ++k) {
          v[k].position = Vec3(at[k], 0.0f);
          v[k].uv = uv[k];
        }
        addQuad(tris, v[0], v[1], v[2], v[3]);
        break;
      }
      case GuiDrawCommand::Kind::Text: {
        int size = cmd.fontSize > 0 ? cmd.fontSize : 13;
        const Vec2 cell(guiCharWidth(size), guiLineHeight(size));
        const auto laidOut = layoutTextLines(cmd);
        std::vector<TextLine> placed;
        for (const GuiTextLine& line : laidOut) placed.push_back({line.text, line.position});
        // The remainder picks the column of the alignment: 0, 1 and 2 become 0, 0.5 and 1, so a
        // value of 5 gives 1.
        const float alignment = float(static_cast<int>(cmd.alignment) % 3) * 0.5f;
        textTriangles(d, placed, cell, float(size), alignment, float(size), false, [](Vec2 p) { return Vec3(p, 0.0f); },
                      tris);
        break;
      }
    }
    // Bound again for each command, since looking up a render texture may have drawn into another
    // target.
    bindTarget(frame_);
    stream(d, tris);
  }
}

}  // namespace platform::detail
