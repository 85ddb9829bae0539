#pragma once
// Sparks that stop emitting a fixed time after they start; their particles then die out.
// The members differ only in that time.

#include "platform/core/engine.h"

namespace game {

class SparksStopper : public platform::Component {
public:
  static constexpr const char* kTypeName = "SparksStopper";
  static void reflect(platform::TypeBuilder<SparksStopper>&) {}

  platform::Routine startTimed() override;
  double stopAfter() const { return stopAfter_; }

protected:
  explicit SparksStopper(double stopAfter) : stopAfter_(stopAfter) {}

private:
  double stopAfter_;  // seconds from start
};

}  // namespace game
