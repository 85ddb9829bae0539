#pragma once
// The store-page control: its routine `lite` (bound by the scene to an on-screen control)
// opens the game's store page, fades towards black at 0.2 per second and 2 s later loads
// "MainMenu" at once, before the fade has finished.

#include "platform/core/engine.h"

namespace game {

class Lite : public platform::Component {
public:
  static constexpr const char* kTypeName = "Lite";
  static void reflect(platform::TypeBuilder<Lite>& t);
  static constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.cogmarch.horror";
  platform::Routine lite();
};

}  // namespace game
