#pragma once
// A small heads-up display on the player's rig, drawn in the GUI pass:
// - the health (read from the rig's PlayerHealth) for `healthShowSeconds` after it changes,
// - a red flash over the screen for `flashSeconds` when it drops, fading out,
// - an aiming dot at the screen centre while the cursor is captured,
// - a use prompt ("E", or a tap on a touch screen) while the view aims at an object within
//   `reach` metres of the rig's camera that the rig could use or push (not the rig itself),
// in the language the player chose (the "NewLengiu" key: 1 Russian, otherwise English).

#include <string>

#include "platform/core/engine.h"

namespace game {

class PlayerHud : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayerHud";
  static void reflect(platform::TypeBuilder<PlayerHud>& t);

  float healthShowSeconds = 3;
  float flashSeconds = 0.5f;
  float flashAlpha = 0.45f;  // of the red at the start of the flash
  float reach = 2.5f;        // metres from the camera to what the prompt is for
  float dotSize = 6;         // GUI pixels

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;

  // What the pass shows now, for tests and tools.
  bool showingHealth() const;
  float flashStrength() const;  // 0..flashAlpha
  bool showingDot() const;
  bool showingPrompt() const;
  std::string healthText() const;
  std::string promptText() const;

private:
  bool russian() const;
  float lastHealth_ = -1;   // -1: not read yet
  float healthLeft_ = 0;  // seconds the health stays shown
  float flashLeft_ = 0;   // seconds the flash still lasts
};

}  // namespace game
