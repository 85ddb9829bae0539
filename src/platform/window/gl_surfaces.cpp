// Surface programs: a mesh, line or particle draw whose material's shader has a program in
// the shaders folder that takes "_ViewProjection" is drawn through it, in the scene, with
// the depth test and the blend and depth writes of its material's look (opaque and cut-out
// surfaces write depth; blended and additive ones do not). Besides the material's values
// such a program gets:
//   _Model (mat4), _NormalMatrix (mat3), _ViewProjection (mat4), _Eye (the camera, vec3),
//   _ScreenArea (the camera's area in the target: x, y, width, height in pixels),
//   _LightCount (int) and _LightPosition, _LightDirection, _LightColor (vec4[8], packed as
//   the window's own program has them), _Ambient, _Darkness and _DarkColor (the scene's
//   ambient light and distance darkness, see Include/Lighting.glsli), _UvTransform (the main texture's scale and offset),
//   and for any picture X: X_Transform (its scale xy, offset zw) and X_Present (1 when the
//   material holds a picture there, 0 when it samples as white), and _SoftEdges (1 for
//   meshes and particles, whose quads the sprite programs round off into soft dots when
//   the material has no picture; 0 for lines, which keep their whole length).
#include "platform/window/gl_frame_parts.h"

namespace platform::detail {

bool GlFrameRenderer::drawStreamSurface(const ScenePass& scene, const MaterialSnapshot& m, const Draw& d,
                                        const std::vector<Vertex>& triangles, bool softEdges) {
  const EffectProgram* program = effectProgram(m);
  if (!program || !program->surface || triangles.empty()) return false;
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(Vertex)), triangles.data(), GL_STREAM_DRAW);
  return drawSurface(scene, m, d, streamVao_, 0, int(triangles.size()), false, softEdges);
}

bool GlFrameRenderer::drawSurface(const ScenePass& scene, const MaterialSnapshot& m, const Draw& d, unsigned vao, int first,
                                  int count, bool indexed, bool softEdges) {
  const EffectProgram* program = effectProgram(m);
  if (!program || !program->surface) return false;
  if (count <= 0) return true;
  auto textures = effectTextures(*program, m, 0);
  bindSceneArea(scene);
  useEffect(*program, m, 0, d.viewProjection, textures);
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
  const LightSet& lights = *d.lights;
  for (auto& [name, location] : program->uniforms) {
    if (name == "_Model") glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(d.model));
    else if (name == "_NormalMatrix") glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    else if (name == "_ViewProjection") glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(d.viewProjection));
    else if (name == "_Eye") glUniform3fv(location, 1, glm::value_ptr(d.eye));
    else if (name == "_ScreenArea") glUniform4f(location, scene.area.x, scene.area.y, scene.area.width, scene.area.height);
    else if (name == "_UvTransform") glUniform4f(location, d.look.uvScale.x, d.look.uvScale.y, d.look.uvOffset.x, d.look.uvOffset.y);
    else if (name == "_SoftEdges") glUniform1f(location, softEdges ? 1.0f : 0.0f);
    else if (name == "_LightCount") glUniform1i(location, lights.count);
    else if (lights.count > 0 && name == "_LightPosition") glUniform4fv(location, lights.count, glm::value_ptr(lights.position[0]));
    else if (lights.count > 0 && name == "_LightDirection") glUniform4fv(location, lights.count, glm::value_ptr(lights.direction[0]));
    else if (lights.count > 0 && name == "_LightColor") glUniform4fv(location, lights.count, glm::value_ptr(lights.color[0]));
    else if (name == "_Ambient") glUniform3fv(location, 1, glm::value_ptr(d.ambient));
    else if (name == "_Darkness") glUniform1f(location, d.darkness);
    else if (name == "_DarkColor") glUniform3fv(location, 1, glm::value_ptr(d.darkColor));
  }
  drawTriangles(d, vao, first, count, indexed);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

}  // namespace platform::detail
