#pragma once
// Turns on Engine::validate after every frame of a test's engine: a frame that leaves the
// handles, lifecycle flags or dispatch lists inconsistent fails the test with what is wrong.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace testing_support {

inline void validateEveryFrame(platform::Engine& engine) {
  // The first broken frame is reported in full; later frames would only repeat it.
  engine.validateEveryFrame([&engine, reported = false](const std::vector<std::string>& problems) mutable {
    if (reported) return;
    reported = true;
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    ADD_FAILURE() << "the engine is inconsistent after frame " << engine.time().frameCount << ":" << all;
  });
}

}  // namespace testing_support
