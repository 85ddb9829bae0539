#pragma once
// The dissolve effects: an object burns away with a glowing edge. Its material is given a
// dissolve shader that cuts the surface where a noise pattern lies below a threshold
// ("_DissolvePower"); the effect lowers the threshold over time. The members differ in
// what starts the effect, where it stops and what happens at the end of their lifetime.
//
// DissolveCore holds the progress every member shares; DissolveEffect adds the set-up of
// the material and the lifetime, which all members but DissolveOnSceneLoad have.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class Material;
class RendererComponent;
class Shader;
class Texture;
}  // namespace platform

namespace game {

class DissolveCore : public platform::Component {
public:
  static constexpr const char* kTypeName = "DissolveCore";
  static void reflect(platform::TypeBuilder<DissolveCore>& t);

  float dissolveSpeed = 0.1f;  // threshold fall per second, before the 0.7833 scale

  bool dissolving() const { return dissolve; }
  float progress() const { return sliceAmount; }
  // The threshold for a progress value: 0.65 at the start.
  static float threshold(float slice) { return slice * 0.7833269f + 0.65f; }

  static constexpr const char* kEmissionColor = "_DissolveEmissionColor";
  static constexpr const char* kEmissionThickness = "_DissolveEmissionThickness";
  static constexpr const char* kPattern = "_DissolveTex";
  static constexpr const char* kPower = "_DissolvePower";

protected:
  explicit DissolveCore(float stopValue) : stopValue_(stopValue) {}
  // One frame of dissolving on `material`: lowers the threshold and stops the effect once
  // it has passed the stop value. Returns true in the frame it stops.
  bool advance(platform::Material& material);
  // The own renderer's own material instance, or nullptr.
  std::shared_ptr<platform::Material> ownMaterial() const;
  static std::shared_ptr<platform::Material> materialOf(platform::SceneObject& o);

  float sliceAmount = 0;  // falls from 0; never reset, so a second start continues
  bool dissolve = false;  // the effect is running

private:
  float stopValue_;
};

class DissolveEffect : public DissolveCore {
public:
  static constexpr const char* kTypeName = "DissolveEffect";
  static void reflect(platform::TypeBuilder<DissolveEffect>& t);

  std::shared_ptr<platform::Shader> dissolveShader;
  std::shared_ptr<platform::Texture> dissolvePattern;
  platform::Color dissolveEmissionColor{0.0f};  // the glowing edge
  float LifeTime = 5.1f;                        // seconds of dissolving before the end action
  platform::ObjectRef zvuk;                     // a sound object silenced at the end

  float dissolvingTime() const { return RespawnTime; }
  bool requested() const { return starts; }

  void everyFrame() override;

protected:
  enum class End { None, DestroySelf, SilenceAndDestroySelf, SilenceOnly };
  DissolveEffect(float stopValue, End end) : DissolveCore(stopValue), end_(end) {}

  // Gives `material` the dissolve shader, edge, pattern and a random pattern offset, and
  // starts the effect.
  void setUp(platform::Material& material);
  // Ask for the set-up in the next frame call (members started by an event).
  void request() { starts = true; }
  void withdraw() { starts = false; }
  // The member's own start condition, checked in its frame call before the progress.
  virtual void beforeProgress() {}
  void endOfLifetime();

  bool starts = false;  // the set-up is requested
  // Members show `starts` under their own name.
  template <class T>
  static void reflectStarts(platform::TypeBuilder<T>& t, const char* name) {
    t.state(name, static_cast<bool T::*>(&DissolveEffect::starts));
  }

private:
  float RespawnTime = 0;  // seconds of dissolving so far
  End end_;
};

}  // namespace game
