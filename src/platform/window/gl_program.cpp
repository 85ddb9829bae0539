// The plain program (full bright or seen by a light from the eye; textured, tinted, cut
// out), the lit surfaces' programs (up to kMaxLights lights) built from shaders/Surface/Lit.glsl, and the draw
// call that sets one of them up for a Draw.
#include <cstddef>
#include <string>

#include "platform/render/render_assets.h"

#include "platform/window/gl_frame_parts.h"

namespace platform::detail {

namespace {

// Holds the built-in shader text, the helpers that compile and link stages, and the path a draw
// takes to the screen. Triangles built on the fly enter through stream and stored meshes through
// submit, which picks a surface program or the plain one, sets its uniforms, binds the main
// texture and leaves state and the draw call to drawTriangles. buildProgram must have succeeded
// before anything falls to the plain program, while a missing surface program only means that
// fallback. Shader sources can also be had in an ES form.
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

// Lit draws come here only when the surface programs could not be had (no shaders folder,
// or Surface/Lit.glsl did not build): they are seen by a soft light from the eye, so shapes
// still read.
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
uniform vec3 uEye;
void main() {
  vec4 c = texture(uTexture, vUv) * uColor * vColor;
  if (c.a < uCutoff) discard;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    vec3 light = vec3(0.45 + 0.55 * max(dot(n, normalize(uEye - vWorld)), 0.0));
    c.rgb *= mix(light, vec3(1.0), uEmission);
  }
  outColor = c;
}
)";

// The desktop version line swapped for the ES one with its precisions.
std::string forEs(const char* source) {
  std::string text = source;
  const std::string desktop = kDesktopGlHeader;
  // rfind from position 0 matches only at the very start, so text without the desktop header is
  // returned unchanged.
  if (text.rfind(desktop, 0) == 0) text = kEsHeader + text.substr(desktop.size());
  return text;
}

}  // namespace

// On failure the shader object is deleted here, so the caller has nothing to release. `error` is
// left untouched on success, and a log longer than the buffer is cut short.
GLuint compileStage(GLenum kind, const std::string& source, const std::string& label, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[2048] = {};
  glGetShaderInfoLog(s, sizeof(log), nullptr, log);
  error = label + log;
  glDeleteShader(s);
  return 0;
}

// Takes over both stages: the caller must not use or delete them afterwards. When one is 0 the
// other is still deleted and `error` keeps what compileStage wrote there.
GLuint linkStages(GLuint vs, GLuint fs, std::initializer_list<std::pair<GLuint, const char*>> attributes,
                  const std::string& label, std::string& error) {
  GLuint program = 0;
  if (vs && fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations take effect only at the next link, so they have to be bound before it.
    for (const auto& [location, name] : attributes) glBindAttribLocation(p, location, name);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) {
      program = p;
    } else {
      char log[2048] = {};
      glGetProgramInfoLog(p, sizeof(log), nullptr, log);
      error = label + log;
      glDeleteProgram(p);
    }
  }
  // A shader still attached to a program is only marked for deletion and goes away with that
  // program, so this does not harm a successful link.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

void setBlendState(BlendMode blend) {
  switch (blend) {
    case BlendMode::Opaque:
    case BlendMode::Cutout:
      // A cutout fragment is either discarded or written whole, so it needs no blending and can
      // write depth like an opaque one.
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
      // 0.5 = 0.75, where the colour factors would give only 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // A see-through surface must not write depth, or it would hide things behind it that are
      // drawn later.
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds the colour weighted by its alpha and keeps the target's own alpha, so a glow
      // brightens the picture without changing its coverage.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

void drawTriangles(const GlFrameRenderer::Draw& d, unsigned vao, int first, int count, bool indexed) {
  if (d.depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  setBlendState(d.look.blend);
  if (d.cull) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Culling drops back faces, so the winding has to follow the draw: a mirrored object or view
    // turns its triangles around on screen.
    glFrontFace(d.frontClockwise ? GL_CW : GL_CCW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glBindVertexArray(vao);
  // `first` counts indices, or vertices when not indexed. GL wants a byte offset for indices, so
  // first = 6 becomes 24 with 4-byte indices.
  if (indexed)
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(first) * sizeof(unsigned)));
  else
    glDrawArrays(GL_TRIANGLES, first, count);
  // Clearing the depth buffer obeys this mask too, so leaving it off after a blended draw would
  // keep a later clear from working.
  glDepthMask(GL_TRUE);
}

// Locations 0 to 3 must match the layout lines of kVertexShader. Each pointer call records the
// buffer bound to GL_ARRAY_BUFFER at that moment, so both the vertex array and its vertex buffer
// must be bound first.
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

// ---- the program --------------------------------------------------------------------------

std::vector<GlFrameRenderer::ProgramSource> GlFrameRenderer::builtInProgramSources(bool es) {
  if (es) return {{"main", forEs(kVertexShader), forEs(kFragmentShader)}};
  return {{"main", kVertexShader, kFragmentShader}};
}

// Returns false with the log in error_ when a stage or the link fails, and program_ is then 0.
bool GlFrameRenderer::buildProgram() {
  GLuint vs = compileStage(GL_VERTEX_SHADER, kVertexShader, "shader compile failed: ", error_);
  // The fragment stage is skipped once the vertex stage has failed, so the first log is the one
  // kept.
  GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, kFragmentShader, "shader compile failed: ", error_) : 0;
  program_ = linkStages(vs, fs, {}, "shader link failed: ", error_);

  if (!program_) return false;

  auto loc = [&](const char* name) { return glGetUniformLocation(program_, name); };
  // The values are filled in by position, so their order has to follow the fields of Uniforms.
  u_ = Uniforms{loc("uModel"),   loc("uViewProjection"), loc("uNormalMatrix"), loc("uUvTransform"),
                loc("uTexture"), loc("uColor"),          loc("uLit"),          loc("uCutoff"),
                loc("uEmission"), loc("uEye")};
  return true;
}

// ---- the lit surfaces' programs -----------------------------------------------------------

std::vector<GlFrameRenderer::ProgramSource> GlFrameRenderer::surfaceProgramSources(const std::string& body, bool es) {
  // The fast one is the same text without relief and shine.
  const std::string fast = "#define FAST 1\n" + body;
  return {{kLitShader, effectSource(body, true, es), effectSource(body, false, es)},
          {kLitFastShader, effectSource(fast, true, es), effectSource(fast, false, es)}};
}

// Can be called again with another folder: the old programs go first, and an empty folder name or
// missing text leaves both slots empty, so lit draws use the plain program.
void GlFrameRenderer::buildSurfacePrograms(const std::string& dir) {
  destroySurfacePrograms();
  surfaceDir_ = dir;
  if (dir.empty()) return;
  const std::string text = effectText(dir, "Surface/Lit");
  if (text.empty()) return;
  auto sources = surfaceProgramSources(text, false);
  // The index is also the slot in surfacePrograms_: 0 is the full program and 1 the fast one, the
  // order surfaceProgramSources returns and submit relies on.
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string error;
    GLuint vs = compileStage(GL_VERTEX_SHADER, sources[i].vertex, "vertex stage: ", error);
    GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, sources[i].fragment, "fragment stage: ", error) : 0;
    GLuint id = linkStages(vs, fs, {}, "link: ", error);
    if (!id) {
      // One program failing does not stop the other; the failure is noted by name and its slot
      // stays empty.
      shaderFailures_.emplace_back(sources[i].name, error);
      continue;
    }
    auto p = std::make_unique<SurfaceProgram>();
    p->id = id;
    // A uniform the compiler dropped, such as one the fast variant does not use, gives -1, and GL
    // ignores values set at location -1.
    auto loc = [&](const char* name) { return glGetUniformLocation(id, name); };
    p->model = loc("uModel");
    p->viewProjection = loc("uViewProjection");
    p->normalMatrix = loc("uNormalMatrix");
    p->uvTransform = loc("uUvTransform");
    p->boxDensity = loc("uBoxDensity");
    p->texture = loc("uTexture");
    p->normalMap = loc("uNormalMap");
    p->relief = loc("uRelief");
    p->color = loc("uColor");
    p->cutoff = loc("uCutoff");
    p->emission = loc("uEmission");
    p->gloss = loc("uGloss");
    p->lightCount = loc("_LightCount");
    p->lightPosition = loc("_LightPosition");
    p->lightDirection = loc("_LightDirection");
    p->lightColor = loc("_LightColor");
    p->eye = loc("_Eye");
    p->ambient = loc("_Ambient");
    p->darkness = loc("_Darkness");
    p->darkColor = loc("_DarkColor");
    surfacePrograms_[i] = std::move(p);
  }
}

void GlFrameRenderer::destroySurfacePrograms() {
  for (auto& p : surfacePrograms_) {
    if (p && p->id) glDeleteProgram(p->id);
    p.reset();
  }
}

// Leaves texture unit 1 active, so the caller has to select unit 0 again before binding the main
// texture.
void GlFrameRenderer::setSurfaceUniforms(const SurfaceProgram& p, const Draw& d) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(d.viewProjection));
  // The inverse transpose keeps normals at right angles to the surface under uneven scale: a scale
  // of (2, 1, 1) multiplies normals by (0.5, 1, 1). The model matrix must be invertible, so no
  // axis may have scale 0.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4f(p.uvTransform, d.look.uvScale.x, d.look.uvScale.y, d.look.uvOffset.x, d.look.uvOffset.y);
  glUniform1f(p.boxDensity, d.boxDensity);
  glUniform1i(p.texture, 0);
  glUniform1i(p.normalMap, 1);
  glUniform1f(p.relief, d.normalMap ? d.relief : 0.0f);
  glUniform4fv(p.color, 1, glm::value_ptr(d.look.color));
  // Only cutouts test alpha; -1 lies below ordinary alpha values, so other draws discard nothing.
  glUniform1f(p.cutoff, d.look.blend == BlendMode::Cutout ? d.look.cutoff : -1.0f);
  glUniform1f(p.emission, d.look.emission);
  glUniform1f(p.gloss, d.gloss);
  glUniform3fv(p.eye, 1, glm::value_ptr(d.eye));
  glUniform3fv(p.ambient, 1, glm::value_ptr(d.ambient));
  glUniform1f(p.darkness, d.darkness);
  glUniform3fv(p.darkColor, 1, glm::value_ptr(d.darkColor));
  int lightCount = d.lights ? d.lights->count : 0;
  glUniform1i(p.lightCount, lightCount);
  // LightSet keeps its lights packed from index 0, so `count` elements from the first are the ones
  // in use. With none, the arrays keep old values, which the count of 0 tells the shader to pass
  // over.
  if (lightCount > 0) {
    glUniform4fv(p.lightPosition, lightCount, glm::value_ptr(d.lights->position[0]));
    glUniform4fv(p.lightDirection, lightCount, glm::value_ptr(d.lights->direction[0]));
    glUniform4fv(p.lightColor, lightCount, glm::value_ptr(d.lights->color[0]));
  }
  glActiveTexture(GL_TEXTURE1);
  // Unit 1 always gets a texture, so a map from an earlier draw does not stay bound; without a
  // normal map the relief sent above is 0.
  glBindTexture(GL_TEXTURE_2D, d.normalMap ? d.normalMap : white_);
}

// ---- the draw call ------------------------------------------------------------------------

void GlFrameRenderer::submit(const Draw& d, unsigned vao, int first, int count, bool indexed) {
  if (count <= 0) return;
  // A null slot means that program was not built, and the draw falls back to the plain one.
  const SurfaceProgram* surface = d.surface ? surfacePrograms_[d.fast ? 1 : 0].get() : nullptr;
  if (surface) setSurfaceUniforms(*surface, d);
  else setPlainUniforms(d);
  // Must follow the uniform setup, which may have left unit 1 active.
  glActiveTexture(GL_TEXTURE0);
  // White leaves the tint unchanged when multiplied, so an untextured draw shows its plain colour.
  glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : white_);
  drawTriangles(d, vao, first, count, indexed);
}

void GlFrameRenderer::setPlainUniforms(const Draw& d) {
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
}


// For geometry rebuilt at each draw. The upload replaces the whole buffer, so a list may be of any
// size, but streamVao_ must already describe streamVbo_, as no layout is set here.
void GlFrameRenderer::stream(const Draw& d, const std::vector<Vertex>& triangles) {
  if (triangles.empty()) return;
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(Vertex)), triangles.data(), GL_STREAM_DRAW);
  submit(d, streamVao_, 0, int(triangles.size()), false);
}

}  // namespace platform::detail
