#pragma once
// The about panel: the first press shows `ev`; later presses do nothing, and nothing here
// hides it again.

#include "platform/core/engine.h"

namespace game {

class LoadAbout : public platform::Component {
public:
  static constexpr const char* kTypeName = "LoadAbout";
  static void reflect(platform::TypeBuilder<LoadAbout>& t);
  platform::ObjectRef ev;  // the panel
  bool dclosed = true;     // the panel has not been opened yet
  void onPointerDown() override;
};

}  // namespace game
