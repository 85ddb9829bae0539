#pragma once
// Tapped: the platform's plain graphics quality level (2).

#include "flow/QualityLevelButton.h"

namespace game {

class simple : public QualityLevelButton {
public:
  static constexpr const char* kTypeName = "simple";
  static void reflect(platform::TypeBuilder<simple>& t) { t.base<QualityLevelButton>(); }
  simple() : QualityLevelButton(2) {}
};

}  // namespace game
