#pragma once
// The pieces the GL frame renderer's files share (gl_frame.cpp, gl_cache.cpp, gl_scene.cpp,
// gl_text.cpp, gl_gui.cpp): cache entries, the state of one draw call, one camera's scene
// pass, and small helpers for building triangles. Not for use outside the window back end.

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/frame_record.h"
#include "platform/window/gl.h"
#include "platform/window/gl_frame.h"

namespace platform::detail {

inline constexpr int kMaxLights = 8;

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

struct GlFrameRenderer::EffectProgram {
  GLuint id = 0;  // 0: none could be built (no file, or it failed)
  std::vector<std::pair<std::string, GLint>> uniforms;  // active uniforms by name
  bool surface = false;  // takes _ViewProjection: drawn over its mesh, not over the whole area
};

struct GlFrameRenderer::TextLine {
  std::string_view text;
  Vec2 topLeft{0.0f};
};

struct GlFrameRenderer::LightSet {
  int count = 0;
  std::array<Vec4, kMaxLights> position{}, direction{}, color{};
};

// Everything one draw call sets.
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
  // A lit surface (gl_program.cpp's surface programs; the plain program when they are missing).
  bool surface = false;
  bool fast = false;         // without relief and shine
  GLuint normalMap = 0;      // 0: none
  float relief = 0;          // the normal map's bend; 0 with none
  float boxDensity = 0;      // texture repeats per metre of the object; 0: the mesh's coordinates
  float gloss = 0;
  Vec3 ambient{0.0f};
  float darkness = 0;        // metres; 0: no distance darkness
  Vec3 darkColor{0.0f};
};

// A surface program and where its uniforms are.
struct GlFrameRenderer::SurfaceProgram {
  GLuint id = 0;
  GLint model = -1, viewProjection = -1, normalMatrix = -1, uvTransform = -1, boxDensity = -1;
  GLint texture = -1, normalMap = -1, relief = -1, color = -1, cutoff = -1, emission = -1, gloss = -1;
  GLint lightCount = -1, lightPosition = -1, lightDirection = -1, lightColor = -1, eye = -1;
  GLint ambient = -1, darkness = -1, darkColor = -1;
};

// What every draw of one camera render shares.
struct GlFrameRenderer::ScenePass {
  ScenePass(const CameraRender& r, Rect a, const Target& t) : rec(r), area(a), target(t) {}
  const CameraRender& rec;
  Rect area;              // where in the target the camera draws (pixels, bottom-left origin)
  const Target& target;
  // Every light the camera recorded, as the programs take them.
  struct SceneLight {
    Vec4 position, direction, color;  // w: kind; w: cosine of the half cone; w: range
  };
  std::vector<SceneLight> lights;
  Mat4 viewProjection{1.0f};
  Vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's, in the world

  // The lights a draw within `near` gets: all of them while they fit the programs; beyond that
  // the directional ones and the nearest of those whose range reaches it, so a lamp switched
  // on late still lights the room it hangs in. Valid until the next call.
  const LightSet& lightsFor(const Bounds& near) const;

  // A draw of the scene, within `near`, with the camera's view and lights.
  Draw draw(const Bounds& near) const {
    Draw d;
    d.viewProjection = viewProjection;
    d.eye = rec.position;
    d.lights = &lightsFor(near);
    d.ambient = Vec3(rec.ambient);
    d.darkness = rec.darkness;
    d.darkColor = Vec3(rec.backgroundColor);
    return d;
  }

private:
  mutable LightSet picked_;
  mutable std::vector<std::pair<float, int>> order_;
};

using Vertex = GlFrameRenderer::Vertex;

// Two triangles for a quad given in drawing order.
inline void addQuad(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

// The look of text, lines and particles: never lit, and blended unless additive.
inline SurfaceLook overlayLook(const MaterialSnapshot& m, DrawPass pass) {
  SurfaceLook look = surfaceLook(m, pass);
  look.lit = false;
  if (look.blend != BlendMode::Additive) look.blend = BlendMode::AlphaBlend;
  return look;
}

// The blend and depth-write state of a surface look.
void setBlendState(BlendMode blend);
// The draw call for the bound program: depth test, blend and culling as `d` says, then the
// triangles of `vao` (indexed or not); depth writes are on again afterwards.
void drawTriangles(const GlFrameRenderer::Draw& d, unsigned vao, int first, int count, bool indexed);

// The vertex layout of Vertex for the bound vertex array.
void setVertexLayout();

// The version lines every program starts with: desktop GL 3.3, and OpenGL ES 3.0 with the
// precisions ES wants.
inline constexpr const char* kDesktopGlHeader = "#version 330 core\n";
inline constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";

// One stage compiled; 0 on failure, with `error` = `label` followed by the compiler's log.
GLuint compileStage(GLenum kind, const std::string& source, const std::string& label, std::string& error);
// The two stages linked (attribute locations bound first) and then deleted either way; 0 on
// failure, with `error` = `label` followed by the linker's log. Either stage 0: nothing.
GLuint linkStages(GLuint vs, GLuint fs, std::initializer_list<std::pair<GLuint, const char*>> attributes,
                  const std::string& label, std::string& error);

}  // namespace platform::detail
