// The frame's last pass: the finished picture (scene, overlays and GUI) through the
// presentation gamma, colour c becoming c^(1/gamma).
#include <string>

#include "platform/window/gl_frame_parts.h"

namespace platform::detail {

namespace {

// Draws the finished frame through a small program of its own, which applyGamma builds on its
// first call and keeps until destroyGamma. OpenGL does not allow a texture to be sampled while it
// is being drawn into, so the frame is first copied to gammaSource_, and that copy is sampled
// while the result goes back into the frame.
const char* kGammaVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Negative colour is raised to 0 first because pow is undefined for a negative base; alpha passes
// through. With gamma 2, 0.25 becomes 0.5.
const char* kGammaFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform float uGamma;
out vec4 fragColor;
void main() {
  vec4 c = texture(uSource, vUv);
  fragColor = vec4(pow(max(c.rgb, vec3(0.0)), vec3(1.0 / uGamma)), c.a);
}
)";

GLuint compileStage(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

void GlFrameRenderer::applyGamma(float gamma) {
  if (!gammaProgram_) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, kGammaVertex);
    GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, kGammaFragment) : 0;
    if (vs && fs) {
      GLuint p = glCreateProgram();
      glAttachShader(p, vs);
      glAttachShader(p, fs);
      glLinkProgram(p);
      GLint ok = 0;
      glGetProgramiv(p, GL_LINK_STATUS, &ok);
      if (ok) gammaProgram_ = p;
      else glDeleteProgram(p);
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!gammaProgram_) return;  // the picture stays as drawn
    gammaUniform_ = glGetUniformLocation(gammaProgram_, "uGamma");
    gammaTextureUniform_ = glGetUniformLocation(gammaProgram_, "uSource");
    glGenVertexArrays(1, &gammaVao_);
  }
  // Without a copy there is nothing to sample, so the frame is left as drawn.
  if (!ensureTarget(gammaSource_, frame_.w, frame_.h)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gammaSource_.fbo);
  glBlitFramebuffer(0, 0, frame_.w, frame_.h, 0, 0, frame_.w, frame_.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  bindTarget(frame_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(gammaProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gammaSource_.color);
  glUniform1i(gammaTextureUniform_, 0);
  glUniform1f(gammaUniform_, gamma);
  // The core profile refuses to draw without a vertex array bound, even though the shader reads no
  // attributes.
  glBindVertexArray(gammaVao_);
  // Vertex ids 0, 1 and 2 give corners (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and
  // (-1,3): one triangle covering the screen, with vUv running 0 to 1 across the visible part.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlFrameRenderer::destroyGamma() {
  destroyTarget(gammaSource_);
  if (gammaVao_) glDeleteVertexArrays(1, &gammaVao_);
  if (gammaProgram_) glDeleteProgram(gammaProgram_);
  // Zeroing the names makes the next applyGamma build everything again.
  gammaVao_ = gammaProgram_ = 0;
}

}  // namespace platform::detail
