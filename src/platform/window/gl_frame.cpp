/*
 * Turns one frame's recorded operations into an OpenGL image and can read that image back as
 * bytes. The engine overload of drawFrame collects pointers to the frame's records and passes them
 * to the records overload, which clears frame_, replays the screen's operations, draws the GUI and
 * finally applies gamma. Replaying turns the operations into planned steps, and resolving a step's
 * texture may itself replay another image. The records being drawn are shared through recorded_,
 * which is set only while a frame is in progress.
 */
#include "platform/window/gl_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/window/gl_frame_parts.h"
#include "platform/window/truetype_font.h"

namespace platform::detail {

// The one place the back end reaches the engine's modules: to pick up their records.
RecordedFrame recordedFrame(Engine& engine) {
  // Holds pointers into the modules' own storage, so use it before the engine changes those
  // records. Without a Renderer or Gui the pointers stay null and the gamma stays 1, and drawFrame
  // skips those parts.
  RecordedFrame f;
  f.frame = engine.time().frameCount;
  if (Renderer* r = engine.module<Renderer>()) {
    f.renders = &r->frames();
    f.screen = &r->screen();
    f.gamma = r->presentGamma();
  }
  if (Gui* g = engine.module<Gui>()) f.gui = &g->drawList();
  if (!engine.config().contentDir.empty()) f.shaderDir = engine.config().contentDir + "/shaders";
  return f;
}

// ---- set-up -------------------------------------------------------------------------------

GlFrameRenderer::GlFrameRenderer() {
  // On failure the remaining handles stay 0, drawFrame returns at once because ready() is false,
  // and the destructor skips those zero handles.
  if (!buildProgram()) return;

  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  setVertexLayout();
  glBindVertexArray(0);

  const unsigned char whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  // OpenGL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture
  // would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A round dot fading out to its edge.
  constexpr int kDot = 32;
  // Every byte starts at 255, so the colour stays white and the loop writes alpha alone.
  std::vector<unsigned char> dot(kDot * kDot * 4, 255);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      // Maps texel centres to -1..1: x = 0 gives -0.96875 and x = 16 gives 0.03125.
      float dx = (float(x) + 0.5f) / kDot * 2.0f - 1.0f, dy = (float(y) + 0.5f) / kDot * 2.0f - 1.0f;
      float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      // Smooths the linear falloff so that it flattens at the centre and the rim. Halfway out, a =
      // 0.5 gives 0.25 * 2 * 255, stored as 127; corners lie beyond distance 1 and are clamped to
      // 0.
      dot[size_t(y * kDot + x) * 4 + 3] = static_cast<unsigned char>(a * a * (3.0f - 2.0f * a) * 255.0f);
    }
  glGenTextures(1, &softDot_);
  glBindTexture(GL_TEXTURE_2D, softDot_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glDepthFunc(GL_LEQUAL);
  GLint extensions = 0;
  // A core context lists extensions one by one, not as a single string. If neither name turns up,
  // maxAnisotropy_ stays 0.
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && (std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 || std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0))
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
  }
}

GlFrameRenderer::~GlFrameRenderer() {
  destroyCaches();
  destroyEffects();
  destroySurfacePrograms();
  destroyGamma();
  destroyTarget(frame_);
  if (white_) glDeleteTextures(1, &white_);
  if (softDot_) glDeleteTextures(1, &softDot_);
  if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
  if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
  if (program_) glDeleteProgram(program_);
}

// ---- the frame ----------------------------------------------------------------------------

void GlFrameRenderer::drawFrame(Engine& engine, int width, int height) {
  std::string warning;
  drawFrame(recordedFrame(engine), width, height, &warning);
  if (!warning.empty()) engine.log().warning(warning);
  // An effect whose program will not build is told through its shader, and gives up.
  for (auto& [name, message] : takeShaderFailures()) {
    // Runs after the drawing, so marking a shader unsupported can only affect later frames.
    engine.log().warning("Shader " + name + " did not compile: " + message);
    if (auto shader = Shader::find(engine, name)) shader->setSupported(false);
  }
}

void GlFrameRenderer::drawFrame(const RecordedFrame& frame, int width, int height, std::string* warning) {
  if (!ready()) return;
  // Copies the pointers, not the records, so the caller's vectors must outlive this call.
  recorded_ = frame;
  // Counts draws, not engine frames: drawing the same record twice still gives a new number.
  ++serial_;
  snapshotsUsed_ = 0;
  if (frame.shaderDir != shaderDir_) {  // another content folder: its programs, not these
    destroyEffects();
    shaderDir_ = frame.shaderDir;
  }
  // surfaceDir_ starts as "\n", so the first frame tries a build even when shaderDir is empty.
  if (frame.shaderDir != surfaceDir_) buildSurfacePrograms(frame.shaderDir);
  font_ = textFont(warning);
  ensureTarget(frame_, width, height);
  bindTarget(frame_);
  // glClear obeys the write masks, so a mask left off by an earlier draw would leave old colour or
  // depth behind.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (frame.renders)
    // Images cameras drew this frame are drawn now, while their records are at hand: a
    // later frame may show them without drawing them again.
    for (const CameraRender& rec : *frame.renders)
      if (rec.target && !rec.targetName.empty()) imageOf(*rec.target);
  if (frame.screen) replay(frame.screen->operations(), frame_, std::string());
  if (frame.gui) drawGui(*frame.gui);
  // Comes after the GUI so that the correction covers it as well.
  if (frame.gamma != 1.0f) applyGamma(frame.gamma);
  prune();
  glBindVertexArray(0);
  // Drops the borrowed pointers so none can dangle between frames.
  recorded_ = RecordedFrame{};
}

std::vector<unsigned char> GlFrameRenderer::readFrame() const {
  std::vector<unsigned char> rows(static_cast<size_t>(frame_.w) * frame_.h * 4);
  if (!frame_.fbo) return rows;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
  // Keeps rows at exactly w * 4 bytes, the stride used by the flip below; an alignment of 8 would
  // pad rows of odd width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame_.w, frame_.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's first row is the bottom one; pictures start at the top.
  std::vector<unsigned char> out(rows.size());
  const size_t stride = static_cast<size_t>(frame_.w) * 4;
  // With h = 480, output row 0 comes from row 479.
  for (int y = 0; y < frame_.h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * stride,
                rows.data() + static_cast<size_t>(frame_.h - 1 - y) * stride, stride);
  // Blending can leave any alpha in the frame, so it is overwritten to make the picture opaque.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

// ---- replaying an image -------------------------------------------------------------------

void GlFrameRenderer::replay(const std::vector<ImageOp>& ops, const Target& target, const std::string& name) {
  // Being a lasting object of the same const type, it lets `frames` bind by reference without
  // copying the records.
  static const std::vector<CameraRender> kNone;
  const auto& frames = recorded_.renders ? *recorded_.renders : kNone;
  for (const ImageStep& s : planImage(ops, frames, target.w, target.h, name, recorded_.frame)) {
    switch (s.kind) {
      case ImageStep::Kind::Clear: {
        bindTarget(target);
        // The scissor limits glClear to the step's area, and must go off again or later draws
        // would be cut to it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(int(s.area.x), int(s.area.y), int(s.area.width), int(s.area.height));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(s.color.r, s.color.g, s.color.b, s.color.a);
        glClear((s.clearColor ? GL_COLOR_BUFFER_BIT : 0) | (s.clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
        glDisable(GL_SCISSOR_TEST);
        break;
      }
      case ImageStep::Kind::Scene:
        drawScene(frames[s.sceneIndex], s.area, target, s.parts);
        // A step that draws only overlays keeps the depth copy made earlier.
        if (s.parts != ImageOp::Parts::Overlays) copySceneDepth(target, frames[s.sceneIndex].projection);
        break;
      case ImageStep::Kind::Blit: {
        // Effect passes are not run: the source is shown as it is.
        auto source = s.op->source.lock();
        // The operation holds its source weakly; if that is gone, the target keeps what it had.
        if (!source) break;
        // The source as it was when drawn from (it may have been drawn over since).
        unsigned sourceId = s.op->sourceOps ? snapshotImage(*s.op->sourceOps, *source) : textureId(source);
        if (effectProgram(s.op->material)) {
          std::vector<Vertex> quad(4), tris;
          const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          for (int k = 0; k < 4; ++k) quad[k].position = Vec3(corners[k], 0.0f), quad[k].uv = corners[k];
          addQuad(tris, quad[0], quad[1], quad[2], quad[3]);
          // Success leaves the switch case; a false result falls through to the plain copy below.
          if (drawEffect(s.op->material, s.op->pass, tris, glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -100.0f, 100.0f), target, nullptr,
                         sourceId))
            break;
        }
        Draw d;
        d.look.lit = false;
        d.texture = sourceId;
        d.depthTest = false;
        std::vector<Vertex> quad(4);
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
          // Stretches 0..1 corners to clip space's -1..1, so (0, 1) becomes (-1, 1) and the quad
          // fills the target.
          quad[k].position = Vec3(corners[k] * 2.0f - 1.0f, 0.0f);
          quad[k].uv = corners[k];
        }
        std::vector<Vertex> tris;
        addQuad(tris, quad[0], quad[1], quad[2], quad[3]);
        bindTarget(target);
        stream(d, tris);
        break;
      }
      case ImageStep::Kind::Quads: {
        const ImageOp& op = *s.op;
        Draw d;
        d.look = surfaceLook(op.material, op.material.drawPass);
        // Must follow surfaceLook, whose result replaces the whole look.
        d.look.lit = false;
        d.texture = textureId(d.look.texture);
        d.viewProjection = op.projection;
        d.depthTest = false;
        std::vector<Vertex> tris;
        // Takes whole quads only: 10 vertices give two quads and the last two are ignored. Writing
        // i + 3 < size also avoids unsigned wrap-around on an empty list.
        for (size_t i = 0; i + 3 < op.vertices.size(); i += 4) {
          Vertex v[4];
          for (int k = 0; k < 4; ++k) {
            v[k].position = op.vertices[i + k].position;
            v[k].uv = op.vertices[i + k].uv;
            v[k].color = op.vertices[i + k].color;
          }
          addQuad(tris, v[0], v[1], v[2], v[3]);
        }
        if (effectProgram(op.material) && drawEffect(op.material, op.pass, tris, op.projection, target, nullptr)) break;
        bindTarget(target);
        stream(d, tris);
        break;
      }
    }
  }
}

}  // namespace platform::detail
