#pragma once
// Taking this artefact wakes the level: thisObjects and a monster wave come, and the
// artefact is gone at once.

#include "puzzles/PickupSwitch.h"

namespace game {

class ArtefactPicker : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ArtefactPicker";
  static void reflect(platform::TypeBuilder<ArtefactPicker>& t);
  ArtefactPicker();

  platform::ObjectRef thisObject;
  platform::ObjectRef thisObjects;
  platform::ObjectRef Wave;
};

}  // namespace game
