/*
 * Records what each camera would draw in a frame instead of drawing it: render() walks the
 * cameras, and renderCamera culls, runs will-render calls, builds a sorted draw list and passes
 * the image through the camera's hooks. Each result is kept in `frames_`, and images hold
 * operations that refer to it by index until frameBegin clears both. Game code can run in the
 * middle of a render and destroy components, cameras or list entries, so the code holds handles
 * and resolves them again after such calls. Temporary images come from a pool that frameEnd
 * tidies. Blits and quads append to the current target's history.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/core/lifecycle.h"
#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/render/particles.h"
#include "platform/render/render_assets.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_store.h"

namespace platform {

namespace {

// The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
// amount, is undefined. A mask of 5 accepts layers 0 and 2; a layer outside 0..31 matches no mask.
bool onMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// A text component's layout as its record keeps it (a missing font lays out as the
// default one would).
TextLayout textLayoutOf(const Font* font, int fontSize, float lineSpacing, TextAnchor anchor, TextAlignment alignment) {
  static const Font kFallback;
  const Font& f = font ? *font : kFallback;
  TextLayout l;
  // A size of zero or less means "use the font's own".
  l.fontPixels = fontSize > 0 ? fontSize : f.size;
  l.advance = f.advance;
  l.lineHeight = f.lineHeight;
  l.lineSpacing = lineSpacing;
  l.anchor = anchor;
  l.alignment = alignment;
  return l;
}

// Handles of an object's components that override `moment` (a handler may add or
// remove components while we walk).
std::vector<ComponentHandle> componentsWith(const SceneObject& o, uint32_t moment) {
  // The result is only a list of candidates: each handle must be resolved again before use,
  // because an earlier handler may have destroyed that component.
  std::vector<ComponentHandle> out;
  for (auto& c : o.components())
    if (!c->isDestroyed() && (c->type().moments & moment)) out.emplace_back(c.get());
  return out;
}

// The same test as componentsWith without building a list, so objects that have no such handler
// cost no allocation.
bool hasMoment(const SceneObject& o, uint32_t moment) {
  for (auto& c : o.components())
    if (!c->isDestroyed() && (c->type().moments & moment)) return true;
  return false;
}

// Visibility notifications reach every component of the object, disabled ones included; one
// that handles them and whose start is due starts first.
template <class Fn>
void notifyObject(SceneObject& o, Fn&& fn) {
  // The handles are gathered before the first call, so a handler that adds or removes components
  // can't disturb the walk. Components added during it are not told this time.
  std::vector<ComponentHandle> hs;
  for (auto& c : o.components())
    if (!c->isDestroyed()) hs.emplace_back(c.get());
  for (auto& h : hs)
    if (Component* c = h.get())
      if (startIfDue(*c, kNoticeVisibility)) fn(*c);
}

// Only renderers are ever put in the renderer list, and a handle finds its own component or
// none, so the list's entries need no type check on the hot path.
RendererComponent* rendererOf(const ComponentHandle& h) { return static_cast<RendererComponent*>(h.get()); }

// Registering twice leaves one entry. New entries go to the end, and that order later settles ties
// between draws at equal distance.
template <class T>
void addHandle(std::vector<ComponentHandle>& list, T* c) {
  ComponentHandle h(c);
  if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

// Also sweeps out handles whose component is gone, so dead entries disappear at the next removal
// of any kind from the same list.
template <class T>
void removeHandle(std::vector<ComponentHandle>& list, T* c) {
  ComponentHandle h(c);
  list.erase(std::remove_if(list.begin(), list.end(), [&](const ComponentHandle& x) { return x == h || !x; }), list.end());
}

}  // namespace

// The particle generator is seeded from the configured seed, so the same seed starts it in the
// same state on every run.
Renderer::Renderer(Engine& engine) : engine_(engine), particleRandom_(engine.config().seed ^ 0x9e3779b97f4a7c15ull) {}

Renderer::~Renderer() {
  // Images can hold each other through recorded material snapshots; drop the histories so
  // nothing keeps a cycle alive.
  for (auto& e : pool_) e.rt->clearOperations();
  if (screen_) screen_->clearOperations();
}

// ---- frame phases -----------------------------------------------------------------------

void Renderer::frameBegin() {
  // Emptying a draw list keeps its memory, and the list is set aside for renderCamera to reuse.
  // This must happen before `frames_` is cleared, which would free it. Pointers from lastRender
  // are invalid from here on.
  for (auto& f : frames_) {
    f.draws.clear();
    spareDraws_.push_back(std::move(f.draws));
  }
  frames_.clear();
  screen().clearOperations();
  activeTarget_ = nullptr;
}

// Both loops walk a copy of the list, so a system that registers or leaves during simulate() can't
// invalidate the iteration; the handle then shows whether the entry still exists. Inactive objects
// don't advance.
void Renderer::afterFrameCalls() {
  float dt = engine_.time().deltaTime;
  for (auto h : std::vector<ComponentHandle>(systems_))
    if (auto* p = as<ParticleSystem>(h.get()); p && !p->isDestroyed() && p->object().activeInHierarchy()) p->simulate(dt);
  for (auto h : std::vector<ComponentHandle>(emitters_))
    if (auto* p = as<ParticleEmitter>(h.get()); p && !p->isDestroyed() && p->object().activeInHierarchy()) p->simulate(dt);
}

namespace {
// One source for the whole process, shared by every Renderer. While it is null, render() leaves
// the gamma as last set.
Renderer::PresentGammaSource& presentGammaSource() {
  static Renderer::PresentGammaSource source = nullptr;
  return source;
}
}  // namespace

void Renderer::setPresentGammaSource(PresentGammaSource source) { presentGammaSource() = source; }

// The gamma is fetched before the cameras run, because each camera's record copies it. Hidden
// notices wait until all cameras are done, since an object one camera misses may be seen by the
// next.
void Renderer::render() {
  if (PresentGammaSource source = presentGammaSource()) setPresentGamma(source(engine_));
  for (Camera* c : Camera::all(engine_)) {
    ComponentHandle h(c);
    if (h.get() && c->isActiveAndEnabled()) renderCamera(*c, false);
  }
  sendInvisible();
}

void Renderer::frameEnd() {
  int64_t frame = engine_.time().frameCount;
  for (auto& e : pool_)
    if (e.inUse) {
      // A loan that was never returned is taken back here, and the warning appears once per loan
      // because getTemporary resets the flag. Whoever still holds the image then shares it with
      // the next borrower of that size.
      if (!e.warned)
        engine_.log().warning("A temporary render texture of " + std::to_string(e.rt->width()) + "x" +
                              std::to_string(e.rt->height()) + " was not released by the end of the frame");
      e.warned = true;
      e.inUse = false;
    }
  // Images unused for a while go; their histories first, which may reference each other.
  for (auto& e : pool_)
    if (frame - e.lastUsed > 15) e.rt->clearOperations();
  // An image last used in frame 100 survives frame 115 and goes in frame 116. An unreleased one
  // counts from the frame it was borrowed in.
  pool_.erase(std::remove_if(pool_.begin(), pool_.end(), [&](const PoolEntry& e) { return frame - e.lastUsed > 15; }),
              pool_.end());
}

// With no active target, quads recorded from now on go to the screen until a blit or a hook sets
// one again.
void Renderer::sceneUnloading() { activeTarget_ = nullptr; }

// Defaults are restored first, so a scene without these settings, or with bad ones, doesn't
// inherit the previous scene's values.
void Renderer::sceneLoaded() {
  ambient_ = kDefaultAmbient;
  darkness_ = kDefaultDarkness;
  const nlohmann::json& settings = engine_.scenes().settings();
  const std::string scene = engine_.scenes().currentName();
  if (settings.contains("ambient")) {
    const nlohmann::json& a = settings["ambient"];
    bool ok = a.is_array() && (a.size() == 3 || a.size() == 4);
    // `ok` is part of the loop condition, so the first bad entry ends the check. [0.2, 0.2, 0.3]
    // is accepted; [0.2, -1, 0] leaves the default and logs a warning. A fourth number is checked
    // too, but alpha is always stored as 1.
    for (size_t i = 0; ok && i < a.size(); ++i) ok = a[i].is_number() && a[i].get<double>() >= 0 && a[i].get<double>() <= 16;
    if (ok) ambient_ = Color(a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), 1.0f);
    else engine_.log().warning("Scene " + scene + ": settings.ambient: expected 3 numbers from 0 to 16, got " + a.dump());
  }
  if (settings.contains("darkness")) {
    const nlohmann::json& d = settings["darkness"];
    if (d.is_number() && d.get<double>() >= 0 && d.get<double>() <= 1e6) darkness_ = d.get<float>();
    else engine_.log().warning("Scene " + scene + ": settings.darkness: expected metres from 0 to 1000000, got " + d.dump());
  }
}

// Finds renderers that were visible but that no camera saw this frame, by the frame number
// renderCamera left on them. It walks a copy because onHidden runs game code that may change the
// list.
void Renderer::sendInvisible() {
  int64_t frame = engine_.time().frameCount;
  for (auto h : std::vector<ComponentHandle>(renderers_)) {
    auto* r = rendererOf(h);
    if (!r || r->isDestroyed() || !r->visible_ || r->lastSeenFrame_ == frame) continue;
    // Cleared before the notice, and also for inactive objects, which get no notice. Either way
    // the next sighting counts as coming into view again.
    r->visible_ = false;
    if (r->object().activeInHierarchy()) notifyObject(r->object(), [](Component& c) { c.onHidden(); });
  }
}

// ---- records ----------------------------------------------------------------------------

void Renderer::setPresentGamma(float gamma) { presentGamma_ = std::clamp(gamma, 0.1f, 5.0f); }

// Searches from the newest record back, so a camera rendered twice this frame gives its later
// render. The pointer leads into `frames_`, which another render can move and frameBegin empties,
// so it shouldn't be kept.
const CameraRender* Renderer::lastRender(const Camera& camera) const {
  ComponentHandle h(&camera);
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
    if (it->camera == h) return &*it;
  return nullptr;
}

// The device's size takes precedence over the configured one.
RenderTexture& Renderer::screen() {
  int w = engine_.config().screenWidth, h = engine_.config().screenHeight;
  if (Device* d = engine_.module<Device>()) {
    w = d->screenWidth();
    h = d->screenHeight();
  }
  // A size change makes a new image instead of resizing the old one, so references from earlier
  // calls must not be kept. The old history is dropped first because it may hold other images.
  if (!screen_ || screen_->width() != w || screen_->height() != h) {
    if (screen_) screen_->clearOperations();
    screen_ = std::make_shared<RenderTexture>(w, h, 24);
    screen_->setName("Screen");
  }
  return *screen_;
}

// ---- cameras ----------------------------------------------------------------------------

void Renderer::renderCamera(Camera& camera, bool onRequest, std::shared_ptr<Shader> replacement,
                            const std::string& replacementTag) {
  // Renders can nest through will-render calls and image hooks. Four levels are allowed and a
  // fifth is skipped with a warning, which also ends a camera that keeps rendering itself.
  if (renderDepth_ >= 4) {
    engine_.log().warning("Camera render nested too deeply; skipped", camera.object().handle());
    return;
  }
  // Each way out below this line has to lower the counter again, or later renders would run into
  // the limit.
  ++renderDepth_;
  ComponentHandle camHandle(&camera);
  int64_t frame = engine_.time().frameCount;

  CameraRender rec;
  // Takes over a list emptied by frameBegin, if one is left, to reuse its memory.
  if (!spareDraws_.empty()) {
    rec.draws = std::move(spareDraws_.back());
    spareDraws_.pop_back();
  }
  // The camera's state is copied before any game code runs in this render. A will-render call that
  // moves the camera therefore doesn't change the matrices or position recorded here.
  rec.camera = camHandle;
  rec.gamma = presentGamma_;
  rec.ambient = ambient_;
  rec.darkness = darkness_;
  rec.shaderLodCap = globalMaximumLOD_;
  rec.cameraName = camera.object().name();
  rec.frame = frame;
  rec.onRequest = onRequest;
  rec.worldToCamera = camera.worldToCameraMatrix();
  rec.projection = camera.projectionMatrix();
  rec.position = camera.object().position();
  rec.pixelRect = camera.pixelRect();
  rec.target = camera.targetTexture;
  rec.targetName = camera.targetTexture ? camera.targetTexture->name() : std::string();
  rec.clearFlags = camera.clearFlags;
  rec.backgroundColor = camera.backgroundColor;
  rec.cullingMask = camera.cullingMask;
  rec.depthTextureMode = camera.depthTextureMode;
  rec.invertCulling = invertCulling_;
  rec.replacementShader = replacement ? replacement->name() : std::string();
  rec.replacementTag = replacementTag;
  // The view matrix is applied first and the projection second, so the planes come out in world
  // space and can be tested against world bounds.
  Frustum frustum = Frustum::fromMatrix(rec.projection * rec.worldToCamera);

  // 1. Cull, and tell objects that have just come into view.
  std::vector<ComponentHandle> visible;
  // Nothing in this walk runs game code, so the list cannot change under it.
  for (const ComponentHandle& h : renderers_) {
    auto* r = rendererOf(h);
    if (!r || r->isDestroyed() || !r->enabled() || !r->object().activeInHierarchy() || r->object().isTemplate()) continue;
    if (!onMask(camera.cullingMask, r->object().layer())) continue;
    // With a tag given, only renderers whose shared material carries a non-empty value for it take
    // part. A replacement shader with an empty tag applies to all of them.
    if (replacement && !replacementTag.empty()) {
      auto m = r->sharedMaterial();
      if (!m || m->tag(replacementTag).empty()) continue;
    }
    if (!frustum.intersects(r->worldBounds())) continue;
    visible.push_back(h);
  }
  // onShown may destroy renderers later in this list, so each handle is resolved afresh.
  for (auto& h : visible) {
    auto* r = rendererOf(h);
    if (!r || r->isDestroyed()) continue;
    r->lastSeenFrame_ = frame;
    if (!r->visible_) {
      // Set before the notice, so a camera rendered from inside onShown doesn't announce the same
      // renderer again.
      r->visible_ = true;
      notifyObject(r->object(), [](Component& c) { c.onShown(); });
    }
  }

  // 2. Will-render calls, once per visible object: an object told in this render carries
  // its number in its handle slot's mark (one list of marks per nesting depth, since a
  // will-render call may render another camera inside this one).
  const uint64_t pass = ++renderPass_;
  // Nesting depth runs from 1 to 4 and picks the list, so an inner render writes its marks
  // elsewhere and this reference isn't disturbed.
  std::vector<TellMark>& marks = tellMarks_[static_cast<size_t>(renderDepth_ - 1)];
  for (auto& h : visible) {
    auto* r = rendererOf(h);
    if (!r || r->isDestroyed() || !h.get()) continue;
    const detail::SlotTable::Handle o = r->object().handle().raw();
    // Grows by half as much again to avoid a resize for each new slot: index 10 gives 16 entries.
    if (o.index >= marks.size()) marks.resize(size_t(o.index) + 1 + o.index / 2);
    TellMark& mark = marks[o.index];
    // Both numbers must match. The pass tells this render from earlier ones, and the generation
    // tells a new object in a reused slot from the one told before, so the new one isn't skipped.
    if (mark.pass == pass && mark.generation == o.generation) continue;
    mark = TellMark{pass, o.generation};
    if (!hasMoment(r->object(), kMomentBeforeRender)) continue;
    for (auto& ch : componentsWith(r->object(), kMomentBeforeRender)) {
      Component* c = ch.get();
      // Everything is tested again for each call, because the previous one may have disabled this
      // component or destroyed the camera.
      if (c && !c->isDestroyed() && c->isActiveAndEnabled() && camHandle.get()) c->beforeRender(camera);
    }
  }
  if (!camHandle.get()) {  // a will-render call destroyed the camera
    --renderDepth_;
    return;
  }

  // 3. The draw list, with materials as the will-render calls left them.
  std::vector<RendererComponent*> live;
  // Filters again, since will-render calls may have disabled or destroyed some renderers. Ones
  // they enabled are not picked up, as the visible list was fixed earlier. The raw pointers are
  // meant for the recordDraws call only.
  for (auto& h : visible)
    if (auto* r = rendererOf(h); r && !r->isDestroyed() && r->enabled() && r->object().activeInHierarchy())
      live.push_back(r);
  recordDraws(camera, rec, live, replacement);

  // Lights are chosen by state and layer mask alone; position and range are recorded but not
  // tested against the view.
  for (auto lh : lights_) {
    auto* l = as<Light>(lh.get());
    if (!l || l->isDestroyed() || !l->isActiveAndEnabled() || !onMask(camera.cullingMask, l->object().layer())) continue;
    LightRecord lr;
    lr.light = ComponentHandle(l);
    lr.objectName = l->object().name();
    lr.kind = l->kind;
    lr.position = l->object().position();
    lr.direction = l->object().forward();
    lr.color = l->color;
    lr.intensity = l->intensity;
    lr.range = l->range;
    lr.spotAngle = l->spotAngle;
    rec.lights.push_back(lr);
  }

  // Screen elements over this camera's image.
  float tw = float(camera.targetWidth()), th = float(camera.targetHeight());
  // Screen elements have no place in the frustum, so only state and layer decide. Their z position
  // serves as the sort key, and a component that is neither text nor texture is skipped.
  for (auto eh : screenElements_) {
    Component* c = eh.get();
    if (!c || c->isDestroyed() || !c->isActiveAndEnabled() || !onMask(camera.cullingMask, c->object().layer())) continue;
    OverlayRecord o;
    o.element = eh;
    o.objectName = c->object().name();
    o.layer = c->object().layer();
    o.order = c->object().position().z;
    if (auto* t = as<ScreenText>(c)) {
      o.kind = OverlayRecord::Kind::Text;
      o.screenRect = t->screenRect(tw, th);
      o.text = t->text;
      o.textLayout = textLayoutOf(t->font.get(), t->fontSize, t->lineSpacing, t->anchor, t->alignment);
      // The text's own material comes first, then the font's; with neither, the record has no
      // material.
      auto m = t->material ? t->material : (t->font ? t->font->material : nullptr);
      if (m) o.material = m->snapshot();
      o.color = t->color;
    } else if (auto* p = as<ScreenTexture>(c)) {
      o.kind = OverlayRecord::Kind::Texture;
      o.screenRect = p->screenRect(tw, th);
      o.color = p->color;
      o.texture = p->texture;
    } else {
      continue;
    }
    rec.overlays.push_back(std::move(o));
  }
  // Lowest z first, and equal z keeps the order of registration because the sort is stable.
  std::stable_sort(rec.overlays.begin(), rec.overlays.end(),
                   [](const OverlayRecord& a, const OverlayRecord& b) { return a.order < b.order; });

  // 4. Into the target, through the camera's render-image hooks.
  frames_.push_back(std::move(rec));
  // The index is kept because a hook may render another camera and append to `frames_`, which can
  // move this record.
  size_t index = frames_.size() - 1;
  RenderTexture* target = camera.targetTexture ? camera.targetTexture.get() : &screen();
  runHooks(camera, target, frames_[index], index);
  --renderDepth_;
}

// Builds the draw list in two steps: small pending entries are collected and sorted, then one full
// record is filled for each. `visible` must hold live renderers, since they are used here without
// further checks.
void Renderer::recordDraws(Camera& camera, CameraRender& rec, const std::vector<RendererComponent*>& visible,
                           const std::shared_ptr<Shader>& replacement) {
  const Vec3 eye = rec.position;
  // First what will be drawn and where each draw falls in the order, then each record is
  // built once, in its place: a record is large, and moving it through a sort cost more
  // than filling it.
  std::vector<PendingDraw>& pending = pendingScratch_;
  std::vector<Bounds>& bounds = boundsScratch_;
  // Scratch lists kept between calls for their memory; their contents mean nothing outside one
  // call.
  pending.clear();
  bounds.clear();
  bounds.reserve(visible.size());
  for (uint32_t ri = 0; ri < visible.size(); ++ri) {
    RendererComponent* r = visible[ri];
    // Pushed for every renderer before any `continue`, so `bounds` and `visible` share the same
    // index in the second step.
    bounds.push_back(r->worldBounds());
    // Measured to the centre of the box, so a large object whose near side is close can still sort
    // as far away.
    const float distance = glm::length(bounds.back().center - eye);
    if (auto* mr = as<MeshRenderer>(r)) {
      if (!mr->drawnMeshPointer()) continue;
      // One draw for each filled material slot; empty slots draw nothing.
      for (size_t i = 0; i < mr->materials.size(); ++i)
        if (mr->materials[i])
          pending.push_back({mr->materials[i]->drawPass(), distance, DrawRecord::Kind::Mesh, uint32_t(i), ri, nullptr, false});
    } else if (auto* lr = as<LineRenderer>(r)) {
      // A line needs two points and a first material, or there is nothing to draw.
      if (lr->positions.size() < 2 || lr->materials.empty() || !lr->materials[0]) continue;
      pending.push_back({lr->materials[0]->drawPass(), distance, DrawRecord::Kind::Line, 0, ri, nullptr, false});
    } else if (auto* tm = as<TextMesh>(r)) {
      // Text without any material is still drawn, as Blended. The same choice is made again when
      // the record is filled, and the two must agree or the pass won't fit the material.
      const Material* m = !tm->materials.empty() && tm->materials[0] ? tm->materials[0].get()
                                                                     : (tm->font ? tm->font->material.get() : nullptr);
      pending.push_back({m ? m->drawPass() : DrawPass::Blended, distance, DrawRecord::Kind::Text, 0, ri, nullptr, false});
    }
  }

  // Particles: drawn wherever they are while alive; they are not culled here.
  auto particleDraw = [&](Component* c, const std::vector<Particle>& particles, const Material* m, bool emitter) {
    if (particles.empty() || !c->object().activeInHierarchy() || !onMask(camera.cullingMask, c->object().layer())) return;
    // Particles sort by their object's position. The zero in the renderer field is a filler and
    // must not be used as an index.
    pending.push_back({m ? m->drawPass() : DrawPass::Blended, glm::length(c->object().position() - eye),
                       DrawRecord::Kind::Particles, 0, 0, c, emitter});
  };
  // A render with a replacement shader leaves particles out altogether.
  if (!replacement) {
    for (auto h : systems_)
      if (auto* p = as<ParticleSystem>(h.get()); p && !p->isDestroyed()) particleDraw(p, p->particles(), p->material.get(), false);
    for (auto h : emitters_)
      if (auto* p = as<ParticleEmitter>(h.get()); p && !p->isDestroyed()) particleDraw(p, p->particles(), p->material.get(), true);
  }

  // Pass by pass, each near to far or far to near; draws at the same place keep the order
  // they were found in.
  std::stable_sort(pending.begin(), pending.end(), [](const PendingDraw& a, const PendingDraw& b) {
    // Passes follow the enum's order. Within a pass, distances 2, 9 and 5 come out as 9, 5, 2
    // where drawsFarToNear holds, and as 2, 5, 9 elsewhere.
    if (a.pass != b.pass) return a.pass < b.pass;
    if (drawsFarToNear(a.pass)) return a.distance > b.distance;
    return a.distance < b.distance;
  });

  // With a replacement shader, each renderer draws its own properties through it.
  auto snap = [&](const Material& m) {
    // Only the snapshot's shader is swapped, so the material itself is untouched. The draw pass
    // was taken from the original material and stays that way.
    MaterialSnapshot s = m.snapshot();
    if (replacement) s.shader = replacement;
    return s;
  };
  auto fromObject = [](DrawRecord& d, Component& c) {
    d.renderer = ComponentHandle(&c);
    d.object = c.object().handle();
    d.objectName = c.object().name();
    d.layer = c.object().layer();
    d.localToWorld = c.object().localToWorld();
  };
  // Reserving first keeps the records from being moved while the list grows.
  rec.draws.reserve(rec.draws.size() + pending.size());
  for (const PendingDraw& p : pending) {
    DrawRecord& d = rec.draws.emplace_back();
    d.kind = p.kind;
    d.distance = p.distance;
    d.drawPass = p.pass;
    if (p.kind == DrawRecord::Kind::Particles) {
      fromObject(d, *p.particles);
      // `emitter` records which list the component came from, and that is what makes these casts
      // valid.
      const auto& particles = p.emitter ? static_cast<ParticleEmitter*>(p.particles)->particles()
                                        : static_cast<ParticleSystem*>(p.particles)->particles();
      const Material* m = p.emitter ? static_cast<ParticleEmitter*>(p.particles)->material.get()
                                    : static_cast<ParticleSystem*>(p.particles)->material.get();
      d.particles.reserve(particles.size());
      for (const Particle& q : particles) d.particles.push_back(SpriteRecord{q.position, q.size, q.color});
      if (m) d.material = snap(*m);
      // Skips the code below, which reads the renderer index that particle entries don't have.
      continue;
    }
    RendererComponent* r = visible[p.renderer];
    fromObject(d, *r);
    d.worldBounds = bounds[p.renderer];
    switch (p.kind) {
      case DrawRecord::Kind::Mesh: {
        auto* mr = static_cast<MeshRenderer*>(r);
        d.mesh = mr->drawnMesh();
        // Extra materials draw the last submesh again: three materials on a mesh with two
        // submeshes use submeshes 0, 1 and 1.
        d.submesh = std::min<int>(static_cast<int>(p.slot), d.mesh->subMeshCount() - 1);
        d.material = snap(*mr->materials[p.slot]);
        break;
      }
      case DrawRecord::Kind::Line: {
        auto* lr = static_cast<LineRenderer*>(r);
        d.points = lr->worldPositions();
        d.startWidth = lr->startWidth;
        d.endWidth = lr->endWidth;
        d.startColor = lr->startColor;
        d.endColor = lr->endColor;
        d.material = snap(*lr->materials[0]);
        break;
      }
      case DrawRecord::Kind::Text: {
        auto* tm = static_cast<TextMesh*>(r);
        d.text = tm->text;
        d.textLayout = textLayoutOf(tm->font.get(), tm->fontSize, tm->lineSpacing, tm->anchor, tm->alignment);
        // A character size of 1 makes one font pixel 0.1 metres.
        d.metresPerPixel = tm->characterSize / 10.0f;
        d.textSize = tm->sizeInMetres();
        d.color = tm->color;
        const Material* m = !tm->materials.empty() && tm->materials[0] ? tm->materials[0].get()
                                                                       : (tm->font ? tm->font->material.get() : nullptr);
        if (m) d.material = snap(*m);
        break;
      }
      case DrawRecord::Kind::Particles: break;
    }
  }
}

// Without hooks the scene goes straight into the target. With hooks A and B it goes into a first
// temporary, A reads that and writes a second, and B reads the second and writes the target.
void Renderer::runHooks(Camera& camera, RenderTexture* target, CameraRender& recRef, size_t sceneIndex) {
  const std::string cameraName = recRef.cameraName;  // hooks may grow frames_ and move recRef
  // The list is fixed here: a hook added or enabled while the chain runs waits for the next
  // render.
  std::vector<ComponentHandle> hooks;
  for (auto& h : componentsWith(camera.object(), kMomentCameraImage))
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) hooks.push_back(h);

  // Records a clear, if the camera asks for one, and then a reference to the scene by its index in
  // `frames_`. Depth clears keep the colour already in the image, and Nothing records no clear at
  // all.
  auto drawScene = [&](RenderTexture& into, ImageOp::Parts parts) {
    ImageOp clear;
    clear.kind = ImageOp::Kind::Clear;
    clear.frame = engine_.time().frameCount;
    clear.camera = cameraName;
    clear.clearColor = camera.backgroundColor;
    switch (camera.clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor: into.record(clear); break;
      case CameraClearFlags::Depth:
        clear.clearColorBuffer = false;
        into.record(clear);
        break;
      case CameraClearFlags::Nothing: break;
    }
    ImageOp scene;
    scene.kind = ImageOp::Kind::Scene;
    scene.frame = engine_.time().frameCount;
    scene.camera = cameraName;
    scene.sceneIndex = sceneIndex;
    scene.parts = parts;
    into.record(std::move(scene));
  };

  if (hooks.empty()) {
    drawScene(*target, ImageOp::Parts::All);
    return;
  }
  int w = std::max(1, camera.pixelWidth()), h = std::max(1, camera.pixelHeight());
  // Decided before the hooks run. With overlays present, the hooks get the world alone, so their
  // effects don't touch the screen texts.
  const bool withOverlays = sceneIndex < frames_.size() && !frames_[sceneIndex].overlays.empty();
  std::shared_ptr<RenderTexture> src = getTemporary(w, h, 24);
  drawScene(*src, withOverlays ? ImageOp::Parts::World : ImageOp::Parts::All);
  std::vector<std::string> names;
  for (size_t i = 0; i < hooks.size(); ++i) {
    bool last = i + 1 == hooks.size();
    // The last hook writes to the target directly and needs no temporary.
    std::shared_ptr<RenderTexture> dstTemp = last ? nullptr : getTemporary(w, h, 24);
    RenderTexture& dst = last ? *target : *dstTemp;
    Component* c = hooks[i].get();
    if (c && !c->isDestroyed() && c->isActiveAndEnabled()) {
      names.push_back(c->typeName());
      // Lets quads that the hook draws without a blit land in its destination.
      activeTarget_ = &dst;
      c->onCameraImage(*src, dst);
    } else {
      blit(src.get(), &dst);  // the hook went away mid-chain: the image still flows on
    }
    // Released once the hook has read it, so the next step can borrow it again and a long chain
    // gets by with two images. Reuse clears its history, but a blit has already copied the
    // operations it needs.
    releaseTemporary(src);
    src = dstTemp;
  }
  activeTarget_ = nullptr;
  // The screen texts and pictures go over the finished image.
  if (withOverlays) {
    ImageOp overlays;
    overlays.kind = ImageOp::Kind::Scene;
    overlays.frame = engine_.time().frameCount;
    overlays.camera = cameraName;
    overlays.sceneIndex = sceneIndex;
    overlays.parts = ImageOp::Parts::Overlays;
    target->record(std::move(overlays));
  }
  // Nested renders may have grown frames_; find this render again by index.
  if (sceneIndex < frames_.size()) frames_[sceneIndex].hooks = std::move(names);
}

// ---- quality and support ----------------------------------------------------------------

void Renderer::setQualityLevel(int level) {
  level = std::clamp(level, 0, kQualityLevelCount - 1);
  // Listeners get the event only for a real change, compared after clamping.
  if (level == qualityLevel_) return;
  qualityLevel_ = level;
  engine_.events().emit("render", {{"qualityLevel", level}});
}

bool Renderer::supportsRenderTextureFormat(RenderTextureFormat f) const {
  // Without render textures no format counts as supported, whatever the other flags say.
  if (!caps_.renderTextures) return false;
  switch (f) {
    case RenderTextureFormat::Default:
    case RenderTextureFormat::ARGB32: return true;
    case RenderTextureFormat::RGB565: return caps_.rgb565;
    case RenderTextureFormat::ARGBHalf: return caps_.argbHalf;
    case RenderTextureFormat::Depth: return caps_.depthTextures;
  }
  return false;
}

// ---- temporary render textures ----------------------------------------------------------

std::shared_ptr<RenderTexture> Renderer::getTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  int64_t frame = engine_.time().frameCount;
  // Only an exact match in size, depth and format is reused. The old history is cleared so the
  // borrower starts with an empty image record.
  for (auto& e : pool_)
    if (!e.inUse && e.rt->width() == width && e.rt->height() == height && e.rt->depth() == depthBits &&
        e.rt->format() == format) {
      e.inUse = true;
      e.lastUsed = frame;
      e.warned = false;
      e.rt->clearOperations();
      e.rt->filterMode = FilterMode::Bilinear;
      return e.rt;
    }
  auto rt = std::make_shared<RenderTexture>(width, height, depthBits, format);
  rt->temporary_ = true;
  rt->setName("Temporary " + std::to_string(width) + "x" + std::to_string(height) + " #" + std::to_string(pool_.size()));
  rt->create();
  // Enters the pool already lent out, so a second request in the same frame can't receive it.
  pool_.push_back(PoolEntry{rt, true, frame, false});
  return rt;
}

void Renderer::releaseTemporary(const std::shared_ptr<RenderTexture>& rt) { releaseTemporary(rt.get()); }

// Null is ignored, so callers needn't test first. The image keeps its history until it is borrowed
// again or dropped for lack of use; one from outside the pool only gets a warning.
void Renderer::releaseTemporary(RenderTexture* rt) {
  if (!rt) return;
  for (auto& e : pool_)
    if (e.rt.get() == rt) {
      e.inUse = false;
      e.lastUsed = engine_.time().frameCount;
      return;
    }
  engine_.log().warning("Released a render texture that is not a temporary: " + rt->name());
}

int Renderer::temporariesInUse() const {
  int n = 0;
  for (auto& e : pool_) n += e.inUse ? 1 : 0;
  return n;
}

// ---- drawing into images ----------------------------------------------------------------

void Renderer::blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
  // A null destination means the screen.
  RenderTexture& dst = destination ? *destination : screen();
  ImageOp op;
  op.kind = ImageOp::Kind::Blit;
  op.frame = engine_.time().frameCount;
  if (source) {
    // The record doesn't keep the source alive; its name and operations are copied so they outlast
    // it.
    op.source = source->weak_from_this();
    op.sourceName = source->name();
    // Copied as they stand now, because the source may be a temporary that is cleared and reused
    // later in the frame.
    if (source->kind() == Texture::Kind::RenderTexture)
      op.sourceOps = std::make_shared<const std::vector<ImageOp>>(static_cast<RenderTexture*>(source)->operations());
  }
  if (material) {
    // Must come before the snapshot, or the recorded material would show the previous texture. The
    // change stays on the caller's material after the blit.
    if (source) material->setTexture(kMainTexture, source->weak_from_this().lock());
    op.material = material->snapshot();
  }
  op.pass = pass;
  dst.record(std::move(op));
  // The destination stays the target for later quads; null sends them to the screen.
  activeTarget_ = destination;
}

// Only the projection is saved, as it is the one matrix kept here.
void Renderer::pushMatrices() { matrixStack_.push_back(projection_); }

void Renderer::popMatrices() {
  if (matrixStack_.empty()) {
    engine_.log().error("popMatrices without a matching pushMatrices");
    return;
  }
  projection_ = matrixStack_.back();
  matrixStack_.pop_back();
}

// Maps x and y from 0 to 1 onto the whole image, so a full-screen quad has corners (0, 0) and (1,
// 1).
void Renderer::loadOrthographic() { projection_ = orthographicProjection(0, 1, 0, 1, -100, 100); }

void Renderer::beginQuads(const Material& material, int pass) {
  if (inQuads_) engine_.log().error("beginQuads inside beginQuads: the earlier quads are dropped");
  inQuads_ = true;
  quads_ = ImageOp();
  quads_.kind = ImageOp::Kind::Quads;
  quads_.frame = engine_.time().frameCount;
  quads_.material = material.snapshot();
  quads_.pass = pass;
  // The projection is fixed at this point, so it has to be loaded before beginQuads; later changes
  // affect only the next batch.
  quads_.projection = projection_;
  // Each batch starts with a zero texture coordinate and white, so nothing carries over from the
  // one before.
  uv_ = Vec2(0.0f);
  color_ = Color(1.0f);
}

// Stores the current texture coordinate and colour along with the position, so both must be set
// before the vertex they belong to.
void Renderer::vertex(Vec3 position) {
  if (!inQuads_) {
    engine_.log().error("vertex outside beginQuads/endQuads");
    return;
  }
  quads_.vertices.push_back(QuadVertex{position, uv_, color_});
}

void Renderer::endQuads() {
  if (!inQuads_) {
    engine_.log().error("endQuads without beginQuads");
    return;
  }
  inQuads_ = false;
  // Integer division drops an unfinished last quad: 10 vertices become 8, and 3 become none.
  quads_.vertices.resize(quads_.vertices.size() / 4 * 4);
  // The target is looked up at the end, so a blit made between beginQuads and endQuads redirects
  // the batch.
  RenderTexture& dst = activeTarget_ ? *activeTarget_ : screen();
  dst.record(std::move(quads_));
  quads_ = ImageOp();
}

// ---- registration -----------------------------------------------------------------------

void Renderer::add(RendererComponent* r) { addHandle(renderers_, r); }
void Renderer::remove(RendererComponent* r) { removeHandle(renderers_, r); }
void Renderer::add(ParticleSystem* p) { addHandle(systems_, p); }
void Renderer::remove(ParticleSystem* p) { removeHandle(systems_, p); }
void Renderer::add(ParticleEmitter* p) { addHandle(emitters_, p); }
void Renderer::remove(ParticleEmitter* p) { removeHandle(emitters_, p); }
void Renderer::add(Camera* c) { addHandle(cameras_, c); }
void Renderer::remove(Camera* c) { removeHandle(cameras_, c); }
// Gives raw pointers in order of registration, valid only until a camera is destroyed.
std::vector<Camera*> Renderer::cameras() const {
  std::vector<Camera*> out;
  for (auto h : cameras_)
    if (auto* c = as<Camera>(h.get()); c && !c->isDestroyed() && c->isActiveAndEnabled() && !c->object().isTemplate())
      out.push_back(c);
  return out;
}
void Renderer::add(Light* l) { addHandle(lights_, l); }
void Renderer::remove(Light* l) { removeHandle(lights_, l); }
void Renderer::addScreenElement(Component* c) { addHandle(screenElements_, c); }
void Renderer::removeScreenElement(Component* c) { removeHandle(screenElements_, c); }

// Can be called repeatedly: once a renderer exists it is returned and nothing is registered again.
// Otherwise the device is installed first, then the renderer, then the assets.
Renderer& installRenderer(Engine& engine) {
  if (Renderer* r = engine.module<Renderer>()) return *r;
  installDevice(engine);
  Renderer& r = engine.addModule(std::make_unique<Renderer>(engine));
  registerRenderAssets(engine);
  return r;
}

}  // namespace platform
