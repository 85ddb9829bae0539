#include "platform/window/gl_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/render/renderers.h"
#include "platform/render/text.h"
#include "platform/window/bitmap_font.h"
#include "platform/window/gl.h"
#include "platform/window/truetype_font.h"

namespace platform::detail {

namespace {

constexpr int kMaxLights = 8;
constexpr uint64_t kUnusedFramesKept = 120;  // cached GPU objects unused this long go

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Lights: position.w is the kind (0 directional, 1 point, 2 spot); direction.w the cosine of
// the spot's half angle; color.a the range.
const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
uniform float uCutoff;
uniform float uEmission;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightDirection[8];
uniform vec4 uLightColor[8];
uniform vec3 uEye;
void main() {
  vec4 c = texture(uTexture, vUv) * uColor * vColor;
  if (c.a < uCutoff) discard;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    vec3 light;
    if (uLightCount == 0) {
      // A scene without lights is seen by a soft light from the eye, so shapes still read.
      light = vec3(0.45 + 0.55 * max(dot(n, normalize(uEye - vWorld)), 0.0));
    } else {
      light = vec3(0.2);
      for (int i = 0; i < uLightCount; ++i) {
        vec3 L;
        float att = 1.0;
        int kind = int(uLightPosition[i].w + 0.5);
        if (kind == 0) {
          L = -uLightDirection[i].xyz;
        } else {
          vec3 d = uLightPosition[i].xyz - vWorld;
          float dist = length(d);
          L = d / max(dist, 1e-4);
          att = clamp(1.0 - dist / max(uLightColor[i].a, 1e-3), 0.0, 1.0);
          att *= att;
          if (kind == 2) {
            float outer = uLightDirection[i].w;
            att *= smoothstep(outer, mix(outer, 1.0, 0.25), dot(-L, uLightDirection[i].xyz));
          }
        }
        light += uLightColor[i].rgb * att * max(dot(n, L), 0.0);
      }
    }
    c.rgb *= mix(light, vec3(1.0), uEmission);
  }
  outColor = c;
}
)";

GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A cheap content fingerprint, to notice meshes and pictures changed in place.
struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
      h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void addVector(const std::vector<T>& v) {
    uint64_t n = v.size();
    add(&n, sizeof(n));
    if (!v.empty()) add(v.data(), v.size() * sizeof(T));
  }
};

void setVertexLayout() {
  using V = GlFrameRenderer::Vertex;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
}

void applySampling(const Texture& t) {
  GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

using Vertex = GlFrameRenderer::Vertex;

// Two triangles for a quad given in drawing order.
void addQuad(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  out.insert(out.end(), {a, b, c, a, c, d});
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

TextAlignment alignmentOfAnchor(TextAnchor a) {
  int col = static_cast<int>(a) % 3;
  return col == 0 ? TextAlignment::Left : col == 1 ? TextAlignment::Center : TextAlignment::Right;
}

// The look of text, lines and particles: never lit, and blended unless additive.
SurfaceLook overlayLook(const MaterialSnapshot& m, DrawPass pass) {
  SurfaceLook look = surfaceLook(m, pass);
  look.lit = false;
  if (look.blend != BlendMode::Additive) look.blend = BlendMode::AlphaBlend;
  return look;
}

}  // namespace

// ---- cached GPU objects -------------------------------------------------------------------

struct GlFrameRenderer::MeshEntry {
  std::weak_ptr<const Mesh> mesh;
  uint64_t fingerprint = 0;
  uint64_t checked = 0;  // frame serial of the last fingerprint check
  uint64_t lastUsed = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<std::pair<int, int>> ranges;  // per sub-mesh: first index, index count
};

struct GlFrameRenderer::TextureEntry {
  std::weak_ptr<const Texture> texture;
  uint64_t fingerprint = 0;
  uint64_t checked = 0;
  uint64_t lastUsed = 0;
  GLuint id = 0;
};

struct GlFrameRenderer::ImageEntry {
  std::weak_ptr<const Texture> texture;
  Target target;
  uint64_t resolved = 0;  // frame serial of the last replay
  uint64_t lastUsed = 0;
  bool resolving = false;
};

struct GlFrameRenderer::AtlasEntry {
  std::weak_ptr<const GlyphAtlas> atlas;
  uint64_t lastUsed = 0;
  GLuint id = 0;
};

struct GlFrameRenderer::TextLine {
  std::string_view text;
  Vec2 topLeft{0.0f};
};

struct GlFrameRenderer::LightSet {
  int count = 0;
  std::array<Vec4, kMaxLights> position{}, direction{}, color{};
};

struct GlFrameRenderer::Draw {
  Mat4 model{1.0f};
  Mat4 viewProjection{1.0f};
  SurfaceLook look;
  GLuint texture = 0;
  const LightSet* lights = nullptr;
  Vec3 eye{0.0f};
  bool depthTest = true;
  bool cull = false;
  bool frontClockwise = true;
};

// ---- set-up -------------------------------------------------------------------------------

GlFrameRenderer::GlFrameRenderer() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error_);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error_) : 0;
  if (vs && fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) {
      program_ = p;
    } else {
      char log[2048] = {};
      glGetProgramInfoLog(p, sizeof(log), nullptr, log);
      error_ = std::string("shader link failed: ") + log;
      glDeleteProgram(p);
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program_) return;

  auto loc = [&](const char* name) { return glGetUniformLocation(program_, name); };
  u_ = Uniforms{loc("uModel"),      loc("uViewProjection"), loc("uNormalMatrix"),  loc("uUvTransform"),
                loc("uTexture"),    loc("uColor"),          loc("uLit"),           loc("uCutoff"),
                loc("uEmission"),   loc("uLightCount"),     loc("uLightPosition"), loc("uLightDirection"),
                loc("uLightColor"), loc("uEye")};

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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A round dot fading out to its edge.
  constexpr int kDot = 32;
  std::vector<unsigned char> dot(kDot * kDot * 4, 255);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      float dx = (float(x) + 0.5f) / kDot * 2.0f - 1.0f, dy = (float(y) + 0.5f) / kDot * 2.0f - 1.0f;
      float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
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
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && (std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 || std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0))
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
  }
}

GlFrameRenderer::~GlFrameRenderer() {
  for (auto& [k, e] : meshes_) {
    glDeleteVertexArrays(1, &e->vao);
    glDeleteBuffers(1, &e->vbo);
    glDeleteBuffers(1, &e->ibo);
  }
  for (auto& [k, e] : textures_) glDeleteTextures(1, &e->id);
  for (auto& [k, e] : images_) destroyTarget(e->target);
  for (auto& [k, e] : atlases_) glDeleteTextures(1, &e->id);
  destroyTarget(frame_);
  if (white_) glDeleteTextures(1, &white_);
  if (softDot_) glDeleteTextures(1, &softDot_);
  if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
  if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
  if (program_) glDeleteProgram(program_);
}

bool GlFrameRenderer::ensureTarget(Target& t, int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (t.fbo && t.w == w && t.h == h) return true;
  destroyTarget(t);
  t.w = w;
  t.h = h;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return ok;
}

void GlFrameRenderer::destroyTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void GlFrameRenderer::bindTarget(const Target& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.w, t.h);
  glDisable(GL_SCISSOR_TEST);
}

// ---- the frame ----------------------------------------------------------------------------

void GlFrameRenderer::drawFrame(Engine& engine, int width, int height) {
  if (!ready()) return;
  engine_ = &engine;
  renderer_ = engine.module<Renderer>();
  ++serial_;
  std::string fontWarning;
  font_ = textFont(&fontWarning);
  if (!fontWarning.empty()) engine.log().warning(fontWarning);
  ensureTarget(frame_, width, height);
  bindTarget(frame_);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (renderer_) {
    // Images cameras drew this frame are drawn now, while their records are at hand: a
    // later frame may show them without drawing them again.
    for (const CameraRender& rec : renderer_->frames()) {
      auto* cam = as<Camera>(rec.camera.get());
      if (cam && cam->targetTexture && !rec.targetName.empty() && cam->targetTexture->name() == rec.targetName)
        imageOf(*cam->targetTexture);
    }
    replay(renderer_->screen().operations(), frame_, std::string());
  }
  drawGui(engine);
  prune();
  glBindVertexArray(0);
  engine_ = nullptr;
  renderer_ = nullptr;
}

std::vector<unsigned char> GlFrameRenderer::readFrame() const {
  std::vector<unsigned char> rows(static_cast<size_t>(frame_.w) * frame_.h * 4);
  if (!frame_.fbo) return rows;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame_.w, frame_.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's first row is the bottom one; pictures start at the top.
  std::vector<unsigned char> out(rows.size());
  const size_t stride = static_cast<size_t>(frame_.w) * 4;
  for (int y = 0; y < frame_.h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * stride,
                rows.data() + static_cast<size_t>(frame_.h - 1 - y) * stride, stride);
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

void GlFrameRenderer::replay(const std::vector<ImageOp>& ops, const Target& target, const std::string& name) {
  const auto& frames = renderer_->frames();
  for (const ImageStep& s : planImage(ops, frames, target.w, target.h, name, engine_->time().frameCount)) {
    switch (s.kind) {
      case ImageStep::Kind::Clear: {
        bindTarget(target);
        glEnable(GL_SCISSOR_TEST);
        glScissor(int(s.area.x), int(s.area.y), int(s.area.width), int(s.area.height));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(s.color.r, s.color.g, s.color.b, s.color.a);
        glClear((s.clearColor ? GL_COLOR_BUFFER_BIT : 0) | (s.clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
        glDisable(GL_SCISSOR_TEST);
        break;
      }
      case ImageStep::Kind::Scene: drawScene(frames[s.sceneIndex], s.area, target); break;
      case ImageStep::Kind::Blit: {
        // Effect passes are not run: the source is shown as it is.
        auto source = s.op->source.lock();
        if (!source) break;
        Draw d;
        d.look.lit = false;
        d.texture = textureId(source);
        d.depthTest = false;
        std::vector<Vertex> quad(4);
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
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
        d.look = surfaceLook(op.material, op.material.pass);
        d.look.lit = false;
        d.texture = textureId(d.look.texture);
        d.viewProjection = op.projection;
        d.depthTest = false;
        std::vector<Vertex> tris;
        for (size_t i = 0; i + 3 < op.vertices.size(); i += 4) {
          Vertex v[4];
          for (int k = 0; k < 4; ++k) {
            v[k].position = op.vertices[i + k].position;
            v[k].uv = op.vertices[i + k].uv;
            v[k].color = op.vertices[i + k].color;
          }
          addQuad(tris, v[0], v[1], v[2], v[3]);
        }
        bindTarget(target);
        stream(d, tris);
        break;
      }
    }
  }
}

void GlFrameRenderer::drawScene(const CameraRender& rec, const Rect& area, const Target& target) {
  LightSet lights;
  for (const LightRecord& l : rec.lights) {
    if (lights.count == kMaxLights) break;
    int kind = l.kind == LightKind::Directional ? 0 : l.kind == LightKind::Point ? 1 : 2;
    float cosHalf = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f));
    lights.position[lights.count] = Vec4(l.position, float(kind));
    lights.direction[lights.count] = Vec4(normalizedOrZero(l.direction), cosHalf);
    lights.color[lights.count] = Vec4(Vec3(l.color) * l.intensity, l.range);
    ++lights.count;
  }
  const Mat4 viewProjection = rec.projection * rec.worldToCamera;
  const Mat4 cameraToWorld = glm::inverse(rec.worldToCamera);
  const Vec3 right = normalizedOrZero(Vec3(cameraToWorld[0]));
  const Vec3 up = normalizedOrZero(Vec3(cameraToWorld[1]));

  // Resolving a render texture may draw elsewhere first, so each draw binds its area again.
  auto sceneArea = [&] {
    bindTarget(target);
    glViewport(int(area.x), int(area.y), int(area.width), int(area.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(int(area.x), int(area.y), int(area.width), int(area.height));
  };

  for (const DrawRecord& rd : rec.draws) {
    Draw d;
    d.viewProjection = viewProjection;
    d.eye = rec.position;
    d.lights = &lights;
    switch (rd.kind) {
      case DrawRecord::Kind::Mesh: {
        MeshEntry* e = meshEntry(rd.mesh);
        if (!e || rd.submesh < 0 || rd.submesh >= int(e->ranges.size()) || e->ranges[rd.submesh].second == 0) break;
        d.look = surfaceLook(rd.material, rd.pass);
        d.texture = textureId(d.look.texture);
        d.model = rd.localToWorld;
        d.cull = true;
        // Front faces are clockwise on screen; a mirrored view or object turns them around.
        bool mirrored = glm::determinant(glm::mat3(rd.localToWorld)) < 0;
        d.frontClockwise = rec.invertCulling == mirrored;
        sceneArea();
        submit(d, e->vao, e->ranges[rd.submesh].first, e->ranges[rd.submesh].second, true);
        break;
      }
      case DrawRecord::Kind::Line: {
        auto ribbon = buildRibbon(rd.points, rd.startWidth, rd.endWidth, rec.position);
        if (ribbon.empty()) break;
        Color c0(1.0f), c1(1.0f);
        if (auto* lr = as<LineRenderer>(rd.renderer.get())) {
          c0 = lr->startColor;
          c1 = lr->endColor;
        }
        d.look = overlayLook(rd.material, rd.pass);
        d.texture = textureId(d.look.texture);
        std::vector<Vertex> tris;
        tris.reserve(ribbon.size());
        for (const RibbonVertex& r : ribbon) {
          Vertex v;
          v.position = r.position;
          v.uv = r.uv;
          v.color = c0 + (c1 - c0) * r.along;
          tris.push_back(v);
        }
        sceneArea();
        stream(d, tris);
        break;
      }
      case DrawRecord::Kind::Particles: {
        Component* c = rd.renderer.get();
        const std::vector<Particle>* particles = nullptr;
        if (auto* ps = as<ParticleSystem>(c)) particles = &ps->particles();
        else if (auto* pe = as<ParticleEmitter>(c)) particles = &pe->particles();
        if (!particles || particles->empty()) break;
        d.look = overlayLook(rd.material, rd.pass);
        // Without a picture of its own a particle is a soft round dot, not a hard square.
        d.texture = d.look.texture ? textureId(d.look.texture) : softDot_;
        std::vector<int> order;
        if (d.look.blend == BlendMode::AlphaBlend) {
          std::vector<Vec3> positions;
          positions.reserve(particles->size());
          for (const Particle& p : *particles) positions.push_back(p.position);
          order = backToFront(positions, rec.position);
        } else {
          order.resize(particles->size());
          for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        }
        std::vector<Vertex> tris;
        tris.reserve(particles->size() * 6);
        for (int i : order) {
          const Particle& p = (*particles)[i];
          Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
          Vertex v[4];
          const Vec3 corners[4] = {-r - u, r - u, r + u, -r + u};
          const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          for (int k = 0; k < 4; ++k) {
            v[k].position = p.position + corners[k];
            v[k].uv = uvs[k];
            v[k].color = p.color;
          }
          addQuad(tris, v[0], v[1], v[2], v[3]);
        }
        sceneArea();
        stream(d, tris);
        break;
      }
      case DrawRecord::Kind::Text: {
        auto* tm = as<TextMesh>(rd.renderer.get());
        if (!tm || tm->text.empty()) break;
        d.look = overlayLook(rd.material, rd.pass);
        d.look.color *= tm->color;
        d.texture = textureId(d.look.texture);
        d.model = rd.localToWorld;
        static const Font kFallback;
        const Font& font = tm->font ? *tm->font : kFallback;
        const float px = float(tm->fontSize > 0 ? tm->fontSize : font.size);
        const float metres = tm->characterSize / 10.0f;
        const Vec2 cell(font.advance * px * metres, font.lineHeight * px * tm->lineSpacing * metres);
        const Vec2 size = tm->sizeInMetres();
        const Vec2 pivot = anchorPivot(tm->anchor);
        const float left = -pivot.x * size.x, top = (1.0f - pivot.y) * size.y;
        const float em = px * metres;
        // The atlas is picked by how tall an em of this text is on screen now.
        float emPixels = 0;
        const Vec4 a = viewProjection * rd.localToWorld * Vec4(0, 0, 0, 1);
        const Vec4 b = viewProjection * rd.localToWorld * Vec4(0, em, 0, 1);
        if (a.w > 1e-6f && b.w > 1e-6f) {
          const Vec2 delta = Vec2(b) / b.w - Vec2(a) / a.w;
          emPixels = glm::length(delta * Vec2(area.width, area.height) * 0.5f);
        }
        auto lines = splitLines(tm->text);
        std::vector<TextLine> placed;
        for (size_t i = 0; i < lines.size(); ++i) {
          float w = float(characterCount(lines[i])) * cell.x;
          placed.push_back({lines[i], Vec2(alignOffset(tm->alignment, size.x, w), float(i) * cell.y)});
        }
        std::vector<Vertex> tris;
        textTriangles(d, placed, cell, em, alignmentFraction(tm->alignment), emPixels, true,
                      [&](Vec2 p) { return Vec3(left + p.x, top - p.y, 0.0f); }, tris);
        sceneArea();
        stream(d, tris);
        break;
      }
    }
  }
  glDisable(GL_SCISSOR_TEST);

  // Screen elements over this camera's image, in the target's pixels.
  const Mat4 pixels = glm::ortho(0.0f, float(target.w), 0.0f, float(target.h), -1.0f, 1.0f);
  for (const OverlayRecord& o : rec.overlays) {
    Draw d;
    d.viewProjection = pixels;
    d.depthTest = false;
    const Rect& r = o.screenRect;
    std::vector<Vertex> tris;
    if (o.kind == OverlayRecord::Kind::Texture) {
      d.look.blend = BlendMode::AlphaBlend;
      d.look.lit = false;
      d.look.color = o.color;
      d.texture = textureId(o.texture);
      Vertex v[4];
      const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) {
        v[k].position = Vec3(r.x + uvs[k].x * r.width, r.y + uvs[k].y * r.height, 0.0f);
        v[k].uv = uvs[k];
      }
      addQuad(tris, v[0], v[1], v[2], v[3]);
    } else {
      if (o.text.empty() || r.width <= 0 || r.height <= 0) continue;
      d.look = overlayLook(o.material, DrawPass::Blended);
      d.look.color *= o.color;
      d.texture = textureId(d.look.texture);
      TextAlignment align = alignmentOfAnchor(o.anchor);
      if (auto* st = as<ScreenText>(o.element.get())) align = st->alignment;
      auto lines = splitLines(o.text);
      int widest = 1;
      for (auto& l : lines) widest = std::max(widest, characterCount(l));
      const Vec2 cell(r.width / float(widest), r.height / float(lines.size()));
      // The box was measured as characters times the font's advance: that gives the size.
      static const Font kFallback;
      const float advance = o.font && o.font->advance > 0 ? o.font->advance : kFallback.advance;
      const float em = cell.x / advance;
      std::vector<TextLine> placed;
      for (size_t i = 0; i < lines.size(); ++i) {
        float w = float(characterCount(lines[i])) * cell.x;
        placed.push_back({lines[i], Vec2(r.x + alignOffset(align, r.width, w), float(i) * cell.y)});
      }
      textTriangles(d, placed, cell, em, alignmentFraction(align), em, false,
                    [&](Vec2 p) { return Vec3(p.x, r.yMax() - p.y, 0.0f); }, tris);
    }
    bindTarget(target);
    stream(d, tris);
  }
}

void GlFrameRenderer::drawGui(Engine& engine) {
  Gui* gui = engine.module<Gui>();
  if (!gui || gui->drawList().empty()) return;
  const Mat4 guiPixels = glm::ortho(0.0f, float(frame_.w), float(frame_.h), 0.0f, -1.0f, 1.0f);
  for (const GuiDrawCommand& cmd : gui->drawList()) {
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
        const float alignment = float(static_cast<int>(cmd.alignment) % 3) * 0.5f;
        textTriangles(d, placed, cell, float(size), alignment, float(size), false, [](Vec2 p) { return Vec3(p, 0.0f); },
                      tris);
        break;
      }
    }
    bindTarget(frame_);
    stream(d, tris);
  }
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

unsigned GlFrameRenderer::atlasTexture(const std::shared_ptr<const GlyphAtlas>& atlas, bool mipmapped) {
  auto& slot = atlases_[{atlas.get(), mipmapped}];
  if (slot && slot->atlas.lock() != atlas) {  // the address was reused by another atlas
    glDeleteTextures(1, &slot->id);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<AtlasEntry>();
    slot->atlas = atlas;
    glGenTextures(1, &slot->id);
    glBindTexture(GL_TEXTURE_2D, slot->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->coverage().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // One channel of coverage, seen as white with that alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Text in the world is seen from any distance; screen text is drawn at its own size.
    if (mipmapped) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      // Narrowed lines are minified more across than down; anisotropic sampling keeps them
      // from blurring to the coarser level.
      if (maxAnisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(maxAnisotropy_, 8.0f));
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }
  slot->lastUsed = serial_;
  return slot->id;
}

// ---- resources ----------------------------------------------------------------------------

GlFrameRenderer::MeshEntry* GlFrameRenderer::meshEntry(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh || mesh->vertices.empty()) return nullptr;
  auto& slot = meshes_[mesh.get()];
  if (slot && slot->mesh.lock() != mesh) {  // the address was reused by another mesh
    glDeleteVertexArrays(1, &slot->vao);
    glDeleteBuffers(1, &slot->vbo);
    glDeleteBuffers(1, &slot->ibo);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<MeshEntry>();
    slot->mesh = mesh;
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ibo);
  }
  MeshEntry* e = slot.get();
  e->lastUsed = serial_;
  if (e->checked == serial_) return e;
  e->checked = serial_;

  const Mesh& m = *mesh;
  Fingerprint f;
  f.addVector(m.vertices);
  f.addVector(m.normals);
  f.addVector(m.uv);
  f.addVector(m.colors);
  for (int s = 0; s < m.subMeshCount(); ++s) f.addVector(m.triangles(s));
  if (f.h == e->fingerprint && !e->ranges.empty()) return e;
  e->fingerprint = f.h;

  const size_t n = m.vertices.size();
  std::vector<Vertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    vertices[i].position = m.vertices[i];
    if (m.uv.size() == n) vertices[i].uv = m.uv[i];
    if (m.colors.size() == n) vertices[i].color = m.colors[i];
    if (m.normals.size() == n) vertices[i].normal = m.normals[i];
  }
  std::vector<unsigned> indices;
  e->ranges.clear();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& tris = m.triangles(s);
    int first = int(indices.size());
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      int a = tris[t], b = tris[t + 1], c = tris[t + 2];
      if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
      indices.insert(indices.end(), {unsigned(a), unsigned(b), unsigned(c)});
      if (m.normals.size() != n) {
        // No normals given: area-weighted face normals, as Mesh::recalculateNormals makes them.
        Vec3 fn = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        vertices[a].normal += fn;
        vertices[b].normal += fn;
        vertices[c].normal += fn;
      }
    }
    e->ranges.emplace_back(first, int(indices.size()) - first);
  }
  if (m.normals.size() != n)
    for (auto& v : vertices) v.normal = normalizedOrZero(v.normal);

  glBindVertexArray(e->vao);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
  setVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return e;
}

unsigned GlFrameRenderer::textureId(const std::shared_ptr<const Texture>& t) {
  if (!t) return white_;
  if (t->kind() == Texture::Kind::RenderTexture) return imageOf(static_cast<const RenderTexture&>(*t));

  auto& slot = textures_[t.get()];
  if (slot && slot->texture.lock() != t) {
    glDeleteTextures(1, &slot->id);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<TextureEntry>();
    slot->texture = t;
    glGenTextures(1, &slot->id);
  }
  TextureEntry* e = slot.get();
  e->lastUsed = serial_;
  if (e->checked == serial_) return e->id;
  e->checked = serial_;

  // A cube map shows as its front face's colour.
  std::vector<Color> single;
  const std::vector<Color>* pixels = nullptr;
  int w = 1, h = 1;
  if (t->kind() == Texture::Kind::Texture2D) {
    auto& t2 = static_cast<const Texture2D&>(*t);
    pixels = &t2.pixels();
    w = t2.width();
    h = t2.height();
  } else {
    single.push_back(static_cast<const Cubemap&>(*t).faceColor(CubeFace::PositiveZ));
    pixels = &single;
  }
  Fingerprint f;
  f.addVector(*pixels);
  int sampling[2] = {int(t->filterMode), int(t->wrapMode)};
  f.add(sampling, sizeof(sampling));
  if (f.h == e->fingerprint) return e->id;
  e->fingerprint = f.h;
  glBindTexture(GL_TEXTURE_2D, e->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_FLOAT, pixels->data());
  applySampling(*t);
  return e->id;
}

unsigned GlFrameRenderer::imageOf(const RenderTexture& rt) {
  auto& slot = images_[&rt];
  auto self = rt.weak_from_this().lock();
  if (slot && slot->texture.lock() != self) {
    destroyTarget(slot->target);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<ImageEntry>();
    slot->texture = self;
  }
  ImageEntry* e = slot.get();
  e->lastUsed = serial_;

  // Replaying an image draws elsewhere; put back where the caller was drawing.
  GLint bound = 0, viewport[4] = {}, scissor[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
  auto restore = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
  };

  // Already drawn this frame, drawn from inside its own replay (an image showing itself
  // shows what it held before), or holding a scene of an earlier frame that was drawn then.
  const bool older = holdsOlderScene(rt.operations(), engine_->time().frameCount);
  if (e->resolved == serial_ || e->resolving || imageDepth_ >= 8 || (older && e->resolved > 0)) {
    if (!e->target.fbo) {
      ensureTarget(e->target, rt.width(), rt.height());
      restore();
    }
    return e->target.color;
  }

  e->resolving = true;
  ++imageDepth_;
  ensureTarget(e->target, rt.width(), rt.height());
  bindTarget(e->target);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  replay(rt.operations(), e->target, rt.name());
  glBindTexture(GL_TEXTURE_2D, e->target.color);
  applySampling(rt);
  --imageDepth_;
  e->resolving = false;
  e->resolved = serial_;
  restore();
  return e->target.color;
}

void GlFrameRenderer::prune() {
  auto old = [&](uint64_t lastUsed) { return serial_ - lastUsed > kUnusedFramesKept; };
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->mesh.expired() || old(it->second->lastUsed)) {
      glDeleteVertexArrays(1, &it->second->vao);
      glDeleteBuffers(1, &it->second->vbo);
      glDeleteBuffers(1, &it->second->ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->texture.expired() || old(it->second->lastUsed)) {
      glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    if (it->second->atlas.expired() || old(it->second->lastUsed)) {
      glDeleteTextures(1, &it->second->id);
      it = atlases_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second->texture.expired() || old(it->second->lastUsed)) {
      destroyTarget(it->second->target);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- drawing ------------------------------------------------------------------------------

void GlFrameRenderer::submit(const Draw& d, unsigned vao, int first, int count, bool indexed) {
  if (count <= 0) return;
  glUseProgram(program_);
  glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(d.model));
  glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(d.viewProjection));
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4f(u_.uvTransform, d.look.uvScale.x, d.look.uvScale.y, d.look.uvOffset.x, d.look.uvOffset.y);
  glUniform1i(u_.texture, 0);
  glUniform4fv(u_.color, 1, glm::value_ptr(d.look.color));
  glUniform1i(u_.lit, d.look.lit ? 1 : 0);
  glUniform1f(u_.cutoff, d.look.blend == BlendMode::Cutout ? d.look.cutoff : -1.0f);
  glUniform1f(u_.emission, d.look.emission);
  glUniform3fv(u_.eye, 1, glm::value_ptr(d.eye));
  int lightCount = d.lights ? d.lights->count : 0;
  glUniform1i(u_.lightCount, lightCount);
  if (lightCount > 0) {
    glUniform4fv(u_.lightPosition, lightCount, glm::value_ptr(d.lights->position[0]));
    glUniform4fv(u_.lightDirection, lightCount, glm::value_ptr(d.lights->direction[0]));
    glUniform4fv(u_.lightColor, lightCount, glm::value_ptr(d.lights->color[0]));
  }

  if (d.depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  switch (d.look.blend) {
    case BlendMode::Opaque:
    case BlendMode::Cutout:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  if (d.cull) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(d.frontClockwise ? GL_CW : GL_CCW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : white_);
  glBindVertexArray(vao);
  if (indexed)
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(first) * sizeof(unsigned)));
  else
    glDrawArrays(GL_TRIANGLES, first, count);
  glDepthMask(GL_TRUE);
}

void GlFrameRenderer::stream(const Draw& d, const std::vector<Vertex>& triangles) {
  if (triangles.empty()) return;
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(Vertex)), triangles.data(), GL_STREAM_DRAW);
  submit(d, streamVao_, 0, int(triangles.size()), false);
}

}  // namespace platform::detail
