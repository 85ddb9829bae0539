#pragma once
// A bed (or any loose piece of furniture) flung across the room the moment the player is
// found standing in its trigger volume: a crash sound and, for one physics step, a force
// and a torque in world axes on its own rigid body. It happens once. Each member fixes its
// push and whether the object goes some time later.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/core/engine.h"

namespace game {

enum class EventDoorState { awakeTrigger = 0, inTrigger = 1 };
std::vector<std::pair<std::string, EventDoorState>> enumValues(EventDoorState*);

class FlungBed : public platform::Component {
public:
  static constexpr const char* kTypeName = "FlungBed";
  static void reflect(platform::TypeBuilder<FlungBed>& t);

  std::shared_ptr<platform::AudioClip> KoikaAction;  // the crash, played once
  platform::ObjectRef Koika;                         // the bed's own transform; only kept

  EventDoorState doorState() const { return state; }
  platform::Vec3 force() const { return force_; }
  platform::Vec3 torque() const { return torque_; }

  void start() override;
  void onVolumeStay(platform::Collider& other) override;

protected:
  // `lifetime` seconds after the push the object goes; below 0 it stays.
  FlungBed(platform::Vec3 force, platform::Vec3 torque, double lifetime)
      : force_(force), torque_(torque), lifetime_(lifetime) {}

private:
  EventDoorState state = EventDoorState::awakeTrigger;
  platform::Vec3 force_;
  platform::Vec3 torque_;
  double lifetime_;
  bool warnedNoBody_ = false;
  bool warnedNoSource_ = false;
  bool warnedNoClip_ = false;
};

}  // namespace game
