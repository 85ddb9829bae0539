#pragma once
// A look at the world taken in every frame's after-frame calls, before the end-of-frame
// destructions: what an object that goes at the end of a frame held in that frame can be
// read without touching it once it has been freed.
#include <functional>

#include "platform/core/engine.h"

namespace testing_support {

class FrameWatch : public platform::Component {
public:
  static constexpr const char* kTypeName = "TestFrameWatch";
  static void reflect(platform::TypeBuilder<FrameWatch>&) {}
  std::function<void()> look;
  void afterFrame() override {
    if (look) look();
  }
};

}  // namespace testing_support
