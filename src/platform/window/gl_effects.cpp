// Effect programs: GLSL sources in the content's shaders folder, one file per shader name,
// both stages in one text (the loader defines VERTEX or FRAGMENT and prepends the version
// line and precisions, so the same text builds for desktop GL 3.3 and OpenGL ES 3.0). A
// file without a VERTEX block gets the plain quad stage (positions through _Projection,
// UVs as vUv).
// A material's values reach the program as uniforms of the same names; "_Pass" says which
// pass is drawn, "_MainTex_TexelSize" is (1 / width, 1 / height, width, height) of the
// main texture, X_Transform and X_Present a picture X's scale and offset and whether the
// material holds one; a mesh drawn over the camera's area (the height fog) also gets
// "_DepthTex" (the scene's depth so far), "_NearFar" and "_ScreenArea" (x, y, width,
// height in pixels). A program that takes "_ViewProjection" is a surface program instead,
// drawn over its own mesh, line or particles (gl_surfaces.cpp).
// `#include "Include/Piece.glsli"` pulls in a shared piece from the same folder.
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/gl_frame_parts.h"

namespace platform::detail {

namespace {
// The vertex stage of a file that brings none: its quads' positions through _Projection,
// their UVs passed on as vUv.
constexpr const char* kQuadVertexStage = R"(
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 _Projection;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = _Projection * vec4(aPosition, 1.0);
}
#endif
)";
}  // namespace

std::string GlFrameRenderer::effectSource(const std::string& body, bool vertexStage, bool es) {
  std::string head = es ? kEsHeader : kDesktopGlHeader;
  head += vertexStage ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
  if (vertexStage && body.find("#ifdef VERTEX") == std::string::npos) head += kQuadVertexStage;
  return head + "#line 1\n" + body;
}

std::string GlFrameRenderer::effectText(const std::string& dir, const std::string& name, std::string* error) {
  // `#include "Name.glsli"` lines pull in a shared piece (the scene's lighting) from the
  // same folder, once each; a piece may include others.
  std::vector<std::string> seen;
  std::function<bool(const std::string&, std::string&)> load = [&](const std::string& file, std::string& out) {
    std::ifstream in(dir + "/" + file);
    if (!in) {
      if (error) *error = "cannot read " + file;
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      auto at = line.find("#include");
      auto open = line.find('"'), close = line.rfind('"');
      if (at != std::string::npos && line.find_first_not_of(" \t") == at && open != std::string::npos && close > open) {
        std::string piece = line.substr(open + 1, close - open - 1);
        if (std::find(seen.begin(), seen.end(), piece) != seen.end()) continue;
        seen.push_back(piece);
        if (!load(piece, out)) return false;
        continue;
      }
      out += line;
      out += '\n';
    }
    return true;
  };
  std::string text;
  if (!load(name + ".glsl", text)) return std::string();
  return text;
}

const GlFrameRenderer::EffectProgram* GlFrameRenderer::effectProgram(const MaterialSnapshot& m) {
  // A shader the device cannot run (or whose program failed before) is drawn plainly.
  if (!m.valid() || !m.shader || !m.shader->isSupported() || shaderDir_.empty()) return nullptr;
  const std::string& name = m.shader->name();
  if (name.rfind("Surface/", 0) == 0) return nullptr;  // lit surfaces have programs of their own
  auto it = effects_.find(name);
  if (it == effects_.end()) {
    auto entry = std::make_unique<EffectProgram>();
    std::string error;
    std::string text = effectText(shaderDir_, name, &error);
    if (!text.empty()) {
      GLuint vs = compileStage(GL_VERTEX_SHADER, effectSource(text, true, false), "vertex stage: ", error);
      GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, effectSource(text, false, false), "fragment stage: ", error) : 0;
      entry->id = linkStages(vs, fs, {{0, "aPosition"}, {1, "aNormal"}, {2, "aUv"}, {3, "aColor"}}, "link: ", error);
      if (!entry->id) shaderFailures_.emplace_back(name, error);
    } else if (error.rfind("cannot read " + name + ".glsl", 0) != 0) {
      shaderFailures_.emplace_back(name, error);  // the program is there, a piece it needs is not
    }
    if (entry->id) {
      GLint count = 0;
      glGetProgramiv(entry->id, GL_ACTIVE_UNIFORMS, &count);
      for (GLint i = 0; i < count; ++i) {
        char buf[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(entry->id, GLuint(i), sizeof(buf), nullptr, &size, &type, buf);
        std::string uniform(buf);
        if (auto bracket = uniform.find('['); bracket != std::string::npos) uniform.resize(bracket);
        entry->uniforms.emplace_back(uniform, glGetUniformLocation(entry->id, uniform.c_str()));
        if (uniform == "_ViewProjection") entry->surface = true;
      }
    }
    it = effects_.emplace(name, std::move(entry)).first;
  }
  return it->second->id ? it->second.get() : nullptr;
}

std::vector<std::pair<std::string, std::string>> GlFrameRenderer::takeShaderFailures() {
  return std::exchange(shaderFailures_, {});
}

std::vector<std::pair<GLint, GLuint>> GlFrameRenderer::effectTextures(const EffectProgram& program, const MaterialSnapshot& m,
                                                                     unsigned mainTexture) {
  // Pictures first: a render texture may have to be drawn, which binds other targets.
  std::vector<std::pair<GLint, GLuint>> textures;
  for (auto& [name, location] : program.uniforms) {
    const ShaderProperty* declared = m.shader->findProperty(name);
    const MaterialProperty* own = m.properties->find(name);
    ShaderPropertyKind kind = own ? own->kind : declared ? declared->kind : ShaderPropertyKind::Float;
    if (kind != ShaderPropertyKind::Texture || (!own && !declared)) continue;
    textures.emplace_back(location, mainTexture && name == kMainTexture ? mainTexture : textureId(m.texture(name)));
  }
  return textures;
}

int GlFrameRenderer::useEffect(const EffectProgram& program, const MaterialSnapshot& m, int pass, const Mat4& projection,
                               const std::vector<std::pair<GLint, GLuint>>& textures) {
  glUseProgram(program.id);
  int unit = 0;
  for (auto& [location, id] : textures) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
    glUniform1i(location, unit++);
  }
  for (auto& [name, location] : program.uniforms) {
    if (name == "_Projection") glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(projection));
    else if (name == "_Pass") glUniform1i(location, pass < 0 ? 0 : pass);
    else if (name == "_MainTex_TexelSize") {
      auto t = m.texture(kMainTexture);
      float w = t ? float(t->width()) : 1.0f, h = t ? float(t->height()) : 1.0f;
      glUniform4f(location, 1.0f / w, 1.0f / h, w, h);
    } else if (name.size() > 8 && name.ends_with("_Present")) {
      // Whether the material holds a picture there (an absent one samples as white).
      glUniform1f(location, m.texture(name.substr(0, name.size() - 8)) ? 1.0f : 0.0f);
    } else if (name.size() > 10 && name.ends_with("_Transform")) {
      std::string texture = name.substr(0, name.size() - 10);
      Vec2 scale = m.textureScale(texture), offset = m.textureOffset(texture);
      glUniform4f(location, scale.x, scale.y, offset.x, offset.y);
    } else if (!m.has(name)) {
      continue;
    } else {
      const ShaderProperty* declared = m.shader->findProperty(name);
      const MaterialProperty* own = m.properties->find(name);
      ShaderPropertyKind kind = own ? own->kind : declared->kind;
      switch (kind) {
        case ShaderPropertyKind::Float: glUniform1f(location, m.getFloat(name)); break;
        case ShaderPropertyKind::Color: glUniform4fv(location, 1, glm::value_ptr(m.color(name))); break;
        case ShaderPropertyKind::Vector: glUniform4fv(location, 1, glm::value_ptr(m.vector(name))); break;
        case ShaderPropertyKind::Matrix: glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m.matrix(name))); break;
        case ShaderPropertyKind::Texture: break;
      }
    }
  }
  return unit;
}

bool GlFrameRenderer::drawEffect(const MaterialSnapshot& m, int pass, const std::vector<Vertex>& triangles,
                                 const Mat4& projection, const Target& target, const ScenePass* scene,
                                 unsigned mainTexture) {
  const EffectProgram* program = effectProgram(m);
  if (!program || triangles.empty()) return false;
  auto textures = effectTextures(*program, m, mainTexture);
  if (scene) bindSceneArea(*scene);
  else bindTarget(target);
  int unit = useEffect(*program, m, pass, projection, textures);
  if (scene) {
    const Mat4& p = scene->rec.projection;
    float n = p[3][2] / (p[2][2] - 1.0f), f = p[3][2] / (p[2][2] + 1.0f);
    for (auto& [name, location] : program->uniforms) {
      if (name == "_NearFar") glUniform2f(location, n, f);
      else if (name == "_ScreenArea") glUniform4f(location, scene->area.x, scene->area.y, scene->area.width, scene->area.height);
      else if (name == "_DepthTex") {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, sceneDepthTexture_);
        glUniform1i(location, unit++);
      }
    }
  }
  if (!scene && sceneDepthTexture_) {
    for (auto& [name, location] : program->uniforms) {
      if (name == "_NearFar") glUniform2f(location, sceneNearFar_.x, sceneNearFar_.y);
      else if (name == "_DepthTex") {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, sceneDepthTexture_);
        glUniform1i(location, unit++);
      }
    }
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  if (scene) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  } else {
    glDisable(GL_BLEND);  // a full-image pass writes its result as it is
  }
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(Vertex)), triangles.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(triangles.size()));
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

bool GlFrameRenderer::copySceneDepth(const Target& t, const Mat4& projection) {
  // Read by the fog and the full-image passes that rebuild world positions; copied out so
  // it is not read while being a target.
  if (!ensureTarget(sceneDepth_, t.w, t.h)) return false;
  if (!sceneDepthTexture_) glGenTextures(1, &sceneDepthTexture_);
  glBindTexture(GL_TEXTURE_2D, sceneDepthTexture_);
  if (depthTextureSize_ != std::pair{t.w, t.h}) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, t.w, t.h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    depthTextureSize_ = {t.w, t.h};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneDepth_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepthTexture_, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneDepth_.fbo);
  glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, t.w, t.h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  sceneNearFar_ = {projection[3][2] / (projection[2][2] - 1.0f), projection[3][2] / (projection[2][2] + 1.0f)};
  return true;
}

bool GlFrameRenderer::drawFogPlane(const ScenePass& scene, const DrawRecord& rd) {
  // The fog covers the camera's whole area, wherever the plane's own quad lies.
  const Target& t = scene.target;
  if (!copySceneDepth(t, scene.rec.projection)) return false;
  std::vector<Vertex> quad(4), tris;
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) quad[k].position = Vec3(corners[k], 0.0f), quad[k].uv = corners[k];
  addQuad(tris, quad[0], quad[1], quad[2], quad[3]);
  return drawEffect(rd.material, 0, tris, glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -100.0f, 100.0f), t, &scene);
}

unsigned GlFrameRenderer::snapshotImage(const std::vector<ImageOp>& ops, const Texture& image) {
  if (snapshotsUsed_ == snapshots_.size()) snapshots_.push_back(std::make_unique<Target>());
  Target& t = *snapshots_[snapshotsUsed_++];
  ensureTarget(t, image.width(), image.height());
  bindTarget(t);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (imageDepth_ < 8) {  // histories nest as deep as images were drawn from images
    ++imageDepth_;
    replay(ops, t, image.name().empty() ? std::string("(image)") : image.name());
    --imageDepth_;
  }
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return t.color;
}

void GlFrameRenderer::destroyEffects() {
  for (auto& t : snapshots_) destroyTarget(*t);
  snapshots_.clear();
  for (auto& [name, e] : effects_)
    if (e->id) glDeleteProgram(e->id);
  effects_.clear();
  if (sceneDepthTexture_) glDeleteTextures(1, &sceneDepthTexture_);
  sceneDepthTexture_ = 0;
  depthTextureSize_ = {0, 0};
  destroyTarget(sceneDepth_);
}

}  // namespace platform::detail
