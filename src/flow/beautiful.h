#pragma once
// Tapped: the platform's rich graphics quality level (4).

#include "flow/QualityLevelButton.h"

namespace game {

class beautiful : public QualityLevelButton {
public:
  static constexpr const char* kTypeName = "beautiful";
  static void reflect(platform::TypeBuilder<beautiful>& t) { t.base<QualityLevelButton>(); }
  beautiful() : QualityLevelButton(4) {}
};

}  // namespace game
