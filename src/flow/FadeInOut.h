#pragma once
// The screen fade overlay: a full-screen picture drawn on top of the GUI whose opacity
// moves towards clear (fading in) or covered (fading out). Opacity, direction and speed
// are program-wide, so any script starts a fade-out without a reference to the overlay,
// and the values outlive scene changes. Each overlay resets opacity and direction when its
// scene starts (a new scene always comes out of black); the speed is left as last set.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class Texture;
}

namespace game {

class FadeInOut : public platform::Component {
public:
  static constexpr const char* kTypeName = "FadeInOut";
  static void reflect(platform::TypeBuilder<FadeInOut>& t);

  // ---- program-wide values ----
  static float fadeSpeed;  // opacity units per second; 0.5 at program start
  static float alpha;      // 0 clear .. 1 covered; 1 at program start
  static int fadeDir;      // -1 fading in, 1 fading out; -1 at program start
  // Back to the program-start values (tests).
  static void resetShared();
  // What every outcome and flow script does before leaving a scene: towards black at `speed`.
  static void fadeToBlack(float speed);

  // ---- settable fields ----
  std::shared_ptr<platform::Texture> fadeOutTexture;  // drawn over the screen; none: nothing drawn
  int drawDepth = -1000;                              // GUI depth; lower is on top

  void fadeIn();   // direction -1
  void fadeOut();  // direction 1

  void start() override;
  void onGuiPass() override;
};

}  // namespace game
