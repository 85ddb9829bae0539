#pragma once
// Tapped: the platform's cheapest graphics quality level (0).

#include "flow/QualityLevelButton.h"

namespace game {

class fast : public QualityLevelButton {
public:
  static constexpr const char* kTypeName = "fast";
  static void reflect(platform::TypeBuilder<fast>& t) { t.base<QualityLevelButton>(); }
  fast() : QualityLevelButton(0) {}
};

}  // namespace game
