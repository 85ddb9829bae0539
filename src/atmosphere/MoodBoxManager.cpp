/*
 * Holds the live atmosphere values, moves them a little towards the current box each frame and
 * writes them to the bloom, noise and fog. The link to the boxes is the static `current`:
 * MoodBox::ApplyMoodBox() and ApplyNearestMoodBoxIfDesired() set it, and UpdateFromMoodBox() reads
 * it. start() fills in missing effects from the main camera before the first update.
 */
#include "atmosphere/MoodBoxManager.h"

#include <limits>

#include "atmosphere/ColoredNoise.h"
#include "atmosphere/MobileBloom.h"
#include "atmosphere/RenderFogPlane.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace game {

using namespace platform;

// Static, so there is one current box for all managers, and it outlives each of them until start()
// sets it anew.
Ref<MoodBox> MoodBoxManager::current;

void MoodBoxManager::reflect(TypeBuilder<MoodBoxManager>& t) {
  t.field("currentData", &MoodBoxManager::currentData);
  t.field("bloom", &MoodBoxManager::bloom);
  t.field("noise", &MoodBoxManager::noise);
  t.field("fog", &MoodBoxManager::fog);
  t.field("startMoodBox", &MoodBoxManager::startMoodBox);
  t.field("defaultPlayerReflection", &MoodBoxManager::defaultPlayerReflection);
  t.field("playerReflectionMaterials", &MoodBoxManager::playerReflectionMaterials);
  t.field("applyNearestMoodBox", &MoodBoxManager::applyNearestMoodBox);
  t.state("currentMoodBox", &MoodBoxManager::currentMoodBox_);
  t.state("splashManagers", &MoodBoxManager::splashManagers_);
  t.state("rainManagers", &MoodBoxManager::rainManagers_);
  t.shared("current", &MoodBoxManager::current);
  t.message("UpdateFromMoodBox", &MoodBoxManager::UpdateFromMoodBox);
  t.message("ApplyNearestMoodBoxIfDesired", &MoodBoxManager::ApplyNearestMoodBoxIfDesired);
}

// Clears both lists first, so the second call from start() can't add an object twice.
void MoodBoxManager::findRainObjects() {
  splashManagers_.clear();
  rainManagers_.clear();
  for (SceneObject* o : engine().findAllWithTag("RainSplashManager")) splashManagers_.push_back(o->handle());
  for (SceneObject* o : engine().findAllWithTag("RainBoxManager")) rainManagers_.push_back(o->handle());
}

void MoodBoxManager::onCreate() { findRainObjects(); }

void MoodBoxManager::start() {
  // A manager made before the rain objects of its scene file found none of them.
  if (rainManagers_.empty() && splashManagers_.empty()) findRainObjects();
  if (Camera* cam = Camera::main(engine())) {
    SceneObject& o = cam->object();
    if (!bloom) bloom = o.getComponent<MobileBloom>();
    if (!noise) noise = o.getComponent<ColoredNoise>();
    // The fog plane may sit on a child of the camera, while bloom and noise are looked for on the
    // camera object itself.
    if (!fog) fog = o.getComponentInChildren<RenderFogPlane>();
  }
  current = startMoodBox;
  UpdateFromMoodBox();
}

void MoodBoxManager::everyFrame() { UpdateFromMoodBox(); }

void MoodBoxManager::UpdateFromMoodBox() {
  currentMoodBox_ = current;
  // With no current box the values stay where they are but are still written to the effects below.
  if (MoodBox* box = current.get()) {
    const float dt = engine().time().deltaTime;
    const MoodBoxData& to = box->data;
    // The clamp makes a frame longer than a second land on the target colour instead of shooting
    // past it.
    auto mixColor = [](Color a, Color b, float t) { return glm::mix(a, b, clamp01(t)); };
    // The frame time is the share of the remaining gap that is closed: at 60 frames per second
    // that is 1/60 per frame, or about 63 percent after one second.
    currentData.noiseAmount = lerp(currentData.noiseAmount, to.noiseAmount, dt);
    currentData.colorMixBlend = lerp(currentData.colorMixBlend, to.colorMixBlend, dt);
    currentData.colorMix = mixColor(currentData.colorMix, to.colorMix, dt);
    // Fog height moves faster and fog colour slower than the rest: after one second about 78 and
    // 22 percent of the gap are closed.
    currentData.fogY = lerp(currentData.fogY, to.fogY, 1.5f * dt);
    currentData.fogColor = mixColor(currentData.fogColor, to.fogColor, 0.25f * dt);
    // A flag can't be eased, so it changes over at once.
    currentData.outside = to.outside;
  }
  // A disabled effect is left alone and catches up with the live values in the first update after
  // it is switched on.
  if (bloom && bloom->enabled()) {
    bloom->colorMix = currentData.colorMix;
    bloom->colorMixBlend = currentData.colorMixBlend;
  }
  if (noise && noise->enabled()) noise->localNoiseAmount = currentData.noiseAmount;
  if (fog && fog->enabled())
    if (auto* r = fog->getComponent<MeshRenderer>(); r && r->sharedMaterial()) {
      // Set on the shared material, so other renderers that use it change too.
      r->sharedMaterial()->setFloat("_Y", currentData.fogY);
      r->sharedMaterial()->setColor("_FogColor", currentData.fogColor);
    }
}

// Acts once per request and only moves `current`; the rain objects and reflections are not touched
// here.
void MoodBoxManager::ApplyNearestMoodBoxIfDesired() {
  if (!applyNearestMoodBox) return;
  std::vector<MoodBox*> boxes = object().getComponentsInChildren<MoodBox>();
  if (boxes.empty()) {
    engine().log().log("no MoodBox components found ...", object().handle());
  } else if (Camera* cam = Camera::main(engine())) {
    const Vec3 eye = cam->object().position();
    MoodBox* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (MoodBox* b : boxes) {
      Vec3 d = b->object().position() - eye;
      // Squared distances give the same order without a square root. On a tie the box found first
      // wins.
      float d2 = glm::dot(d, d);
      if (d2 < best) {
        best = d2;
        nearest = b;
      }
    }
    current = nearest;
  }
  // Cleared even when no box or camera was found, so a failed request is not tried again.
  applyNearestMoodBox = false;
}

COGMARCH_REGISTER(game::MoodBoxManager)

}  // namespace game
