// The scene pass: one camera render's recorded draws into its area of the target, one
// function per kind of draw, then the screen elements over it.
#include <algorithm>
#include <cmath>

#include "platform/render/render_assets.h"
#include "platform/render/texture.h"
#include "platform/window/gl_frame_parts.h"

namespace platform::detail {

void GlFrameRenderer::drawScene(const CameraRender& rec, const Rect& area, const Target& target, ImageOp::Parts parts) {
  ScenePass scene(rec, area, target);
  scene.lights.reserve(rec.lights.size());
  for (const LightRecord& l : rec.lights) {
    int kind = l.kind == LightKind::Directional ? 0 : l.kind == LightKind::Point ? 1 : 2;
    float cosHalf = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f));
    scene.lights.push_back({Vec4(l.position, float(kind)), Vec4(normalizedOrZero(l.direction), cosHalf),
                            Vec4(Vec3(l.color) * l.intensity, l.range)});
  }
  scene.viewProjection = rec.projection * rec.worldToCamera;
  const Mat4 cameraToWorld = glm::inverse(rec.worldToCamera);
  scene.right = normalizedOrZero(Vec3(cameraToWorld[0]));
  scene.up = normalizedOrZero(Vec3(cameraToWorld[1]));

  const bool world = parts != ImageOp::Parts::Overlays;
  for (const DrawRecord& rd : rec.draws) {
    if (!world) break;
    switch (rd.kind) {
      case DrawRecord::Kind::Mesh: drawMesh(scene, rd); break;
      case DrawRecord::Kind::Line: drawLine(scene, rd); break;
      case DrawRecord::Kind::Particles: drawParticles(scene, rd); break;
      case DrawRecord::Kind::Text: drawWorldText(scene, rd); break;
    }
  }
  glDisable(GL_SCISSOR_TEST);

  // Screen elements over this camera's image, in the target's pixels.
  if (parts == ImageOp::Parts::World) return;
  for (const OverlayRecord& o : rec.overlays) {
    if (o.kind == OverlayRecord::Kind::Texture) drawScreenPicture(scene, o);
    else drawScreenText(scene, o);
  }
}

const GlFrameRenderer::LightSet& GlFrameRenderer::ScenePass::lightsFor(const Bounds& near) const {
  LightSet& out = picked_;
  out.count = 0;
  auto take = [&](const SceneLight& l) {
    out.position[out.count] = l.position;
    out.direction[out.count] = l.direction;
    out.color[out.count] = l.color;
    ++out.count;
  };
  if (lights.size() <= size_t(kMaxLights)) {
    for (const SceneLight& l : lights) take(l);
    return out;
  }
  // Point and spot lights give nothing beyond their range, so those that cannot reach the
  // box are left out; directional ones come first, then the nearest.
  order_.clear();
  for (size_t i = 0; i < lights.size(); ++i) {
    const SceneLight& l = lights[i];
    if (l.position.w == 0.0f) {
      order_.push_back({-1.0f, int(i)});
      continue;
    }
    const Vec3 at(l.position);
    const float gap = glm::distance(at, near.closestPoint(at));
    if (gap < l.color.w) order_.push_back({gap, int(i)});
  }
  const size_t n = std::min(order_.size(), size_t(kMaxLights));
  std::partial_sort(order_.begin(), order_.begin() + std::ptrdiff_t(n), order_.end());
  for (size_t i = 0; i < n; ++i) take(lights[size_t(order_[i].second)]);
  // Out of every light's reach the draw is dark, not drawn as in a scene without lights (which
  // the programs show evenly lit): one light that gives nothing.
  if (out.count == 0) take({Vec4(0.0f), Vec4(0, -1, 0, 1), Vec4(0.0f)});
  return out;
}

void GlFrameRenderer::bindSceneArea(const ScenePass& scene) {
  // Resolving a render texture may draw elsewhere first, so each draw binds its area again.
  const Rect& area = scene.area;
  bindTarget(scene.target);
  glViewport(int(area.x), int(area.y), int(area.width), int(area.height));
  glEnable(GL_SCISSOR_TEST);
  glScissor(int(area.x), int(area.y), int(area.width), int(area.height));
}

void GlFrameRenderer::drawMesh(const ScenePass& scene, const DrawRecord& rd) {
  const EffectProgram* program = effectProgram(rd.material);
  if (program && !program->surface && drawFogPlane(scene, rd)) return;
  MeshEntry* e = meshEntry(rd.mesh);
  if (!e || rd.submesh < 0 || rd.submesh >= int(e->ranges.size()) || e->ranges[rd.submesh].second == 0) return;
  Draw d = scene.draw(rd.worldBounds);
  d.look = surfaceLook(rd.material, rd.drawPass);
  // An additive flat card without a picture of its own is a glow (a lens halo, a lamp's
  // corona): bright in the middle and fading out to its edge, never a flat grey square.
  // Solid shapes keep their even colour (a cover cube must fade the whole screen alike).
  const Vec3 extent = rd.mesh->bounds().size();
  const bool card = std::min({extent.x, extent.y, extent.z}) <= 1e-5f;
  d.texture = !d.look.texture && d.look.blend == BlendMode::Additive && card ? softDot_ : textureId(d.look.texture);
  if (d.look.lit && rd.material.shader) setUpSurface(d, rd.material, scene.rec.shaderLodCap);
  d.model = rd.localToWorld;
  d.cull = true;
  // Front faces are clockwise on screen; a mirrored view or object turns them around.
  bool mirrored = glm::determinant(glm::mat3(rd.localToWorld)) < 0;
  d.frontClockwise = scene.rec.invertCulling == mirrored;
  if (program &&
      drawSurface(scene, rd.material, d, e->vao, e->ranges[rd.submesh].first, e->ranges[rd.submesh].second, true, true))
    return;
  bindSceneArea(scene);
  submit(d, e->vao, e->ranges[rd.submesh].first, e->ranges[rd.submesh].second, true);
}

void GlFrameRenderer::setUpSurface(Draw& d, const MaterialSnapshot& m, int lodCap) {
  d.surface = true;
  d.fast = litDrawsFast(*m.shader, lodCap);
  if (auto normal = m.texture(kNormalMapProperty); normal && !d.fast) {
    d.normalMap = textureId(normal);
    d.relief = m.has(kReliefProperty) ? std::max(0.0f, m.getFloat(kReliefProperty)) : 1.0f;
  }
  // Box mapping: the texture's width covers width / texelsPerMetre metres.
  float texelsPerMetre = m.has(kTexelsPerMetreProperty) ? m.getFloat(kTexelsPerMetreProperty) : 0.0f;
  if (texelsPerMetre > 0) d.boxDensity = texelsPerMetre / float(d.look.texture ? std::max(d.look.texture->width(), 1) : 256);
  d.gloss = m.has(kGlossProperty) ? std::clamp(m.getFloat(kGlossProperty), 0.0f, 1.0f) : 0.0f;
}

void GlFrameRenderer::drawLine(const ScenePass& scene, const DrawRecord& rd) {
  auto ribbon = buildRibbon(rd.points, rd.startWidth, rd.endWidth, scene.rec.position);
  if (ribbon.empty()) return;
  Draw d = scene.draw(rd.worldBounds);
  d.look = overlayLook(rd.material, rd.drawPass);
  d.texture = textureId(d.look.texture);
  std::vector<Vertex> tris;
  tris.reserve(ribbon.size());
  for (const RibbonVertex& r : ribbon) {
    Vertex v;
    v.position = r.position;
    v.uv = r.uv;
    v.color = rd.startColor + (rd.endColor - rd.startColor) * r.along;
    tris.push_back(v);
  }
  if (drawStreamSurface(scene, rd.material, d, tris, false)) return;
  bindSceneArea(scene);
  stream(d, tris);
}

void GlFrameRenderer::drawParticles(const ScenePass& scene, const DrawRecord& rd) {
  const std::vector<SpriteRecord>& particles = rd.particles;
  if (particles.empty()) return;
  Draw d = scene.draw(rd.worldBounds);
  d.look = overlayLook(rd.material, rd.drawPass);
  // Without a picture of its own a particle is a soft round dot, not a hard square.
  d.texture = d.look.texture ? textureId(d.look.texture) : softDot_;
  std::vector<int> order;
  if (d.look.blend == BlendMode::AlphaBlend) {
    std::vector<Vec3> positions;
    positions.reserve(particles.size());
    for (const SpriteRecord& p : particles) positions.push_back(p.position);
    order = backToFront(positions, scene.rec.position);
  } else {
    order.resize(particles.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  }
  std::vector<Vertex> tris;
  tris.reserve(particles.size() * 6);
  for (int i : order) {
    const SpriteRecord& p = particles[i];
    Vec3 r = scene.right * (p.size * 0.5f), u = scene.up * (p.size * 0.5f);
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
  if (drawStreamSurface(scene, rd.material, d, tris, true)) return;
  bindSceneArea(scene);
  stream(d, tris);
}

void GlFrameRenderer::drawScreenPicture(const ScenePass& scene, const OverlayRecord& o) {
  Draw d;
  d.viewProjection = glm::ortho(0.0f, float(scene.target.w), 0.0f, float(scene.target.h), -1.0f, 1.0f);
  d.depthTest = false;
  d.look.blend = BlendMode::AlphaBlend;
  d.look.lit = false;
  d.look.color = o.color;
  d.texture = textureId(o.texture);
  const Rect& r = o.screenRect;
  Vertex v[4];
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    v[k].position = Vec3(r.x + uvs[k].x * r.width, r.y + uvs[k].y * r.height, 0.0f);
    v[k].uv = uvs[k];
  }
  std::vector<Vertex> tris;
  addQuad(tris, v[0], v[1], v[2], v[3]);
  bindTarget(scene.target);
  stream(d, tris);
}

}  // namespace platform::detail
