#pragma once
// A humming object that burns away when the player first walks in: the hum stops, the
// burning sound plays, and after its lifetime a sound is silenced and it is removed.

#include "triggers/DissolveOnPlayerEntry.h"

namespace game {

class DSTrigger : public DissolveOnPlayerEntry {
public:
  static constexpr const char* kTypeName = "DSTrigger";
  static void reflect(platform::TypeBuilder<DSTrigger>& t);
  DSTrigger() : DissolveOnPlayerEntry(0.2f, End::SilenceAndDestroySelf) {}

  std::shared_ptr<platform::AudioClip> flashLightClipp;  // the hum, from the start
  platform::Ref<platform::AudioSource> sourcee;          // plays the hum

  void start() override;

protected:
  void onEntry() override;
};

}  // namespace game
