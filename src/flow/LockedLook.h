#pragma once
// The look of a menu button that opens with saved progress, beside the button's own
// component (which alone decides what a tap does): while `key` is not 1 the button is
// dimmed, its label greyed and `lockMark` shown; a press while it is still locked shows
// why (`reasonEN` / `reasonRU`, in the chosen language) for a few seconds at the bottom of
// the screen. The key is read at start for the look and again at every press.

#include <string>

#include "platform/core/engine.h"

namespace game {

class LockedLook : public platform::Component {
public:
  static constexpr const char* kTypeName = "LockedLook";
  static void reflect(platform::TypeBuilder<LockedLook>& t);

  std::string key;
  platform::ObjectRef lockMark;  // shown while locked; optional
  platform::ObjectRef label;     // its text greyed while locked; optional
  std::string reasonEN;
  std::string reasonRU;
  float showFor = 3.0f;  // seconds the reason stays up (unscaled)

  bool locked() const;
  // The reason on screen now, or "" (in the chosen language).
  std::string shownReason() const;

  void start() override;
  void onPointerDown() override;
  void onGuiPass() override;

private:
  float shownUntil_ = -1;  // unscaled seconds
};

}  // namespace game
