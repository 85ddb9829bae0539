#pragma once
// Hides a costly detail (its own scene object) on devices below a quality step. Decides
// once, at its start, from the program-wide step at that moment.

#include "flow/QualityManager.h"
#include "platform/core/engine.h"

namespace game {

class DeactivatorOnLowQuality : public platform::Component {
public:
  static constexpr const char* kTypeName = "DeactivatorOnLowQuality";
  static void reflect(platform::TypeBuilder<DeactivatorOnLowQuality>& t);

  Quality qualityThreshhold = Quality::High;  // below this step the object is switched off

  void start() override;
};

}  // namespace game
