#pragma once
// Tapped: the platform's richest graphics quality level (5).

#include "flow/QualityLevelButton.h"

namespace game {

class fantastic : public QualityLevelButton {
public:
  static constexpr const char* kTypeName = "fantastic";
  static void reflect(platform::TypeBuilder<fantastic>& t) { t.base<QualityLevelButton>(); }
  fantastic() : QualityLevelButton(5) {}
};

}  // namespace game
