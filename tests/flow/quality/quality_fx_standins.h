#pragma once
// Stand-in camera effects for the quality tests: components that do nothing, so only the
// quality manager moves their enabled flags.
#include "platform/core/engine.h"

namespace quality_test {

#define QUALITY_TEST_FX(Class, Name)                                   \
  class Class : public platform::Component {                           \
  public:                                                              \
    static constexpr const char* kTypeName = Name;                     \
    static void reflect(platform::TypeBuilder<Class>&) {}              \
  };

QUALITY_TEST_FX(TestBloom, "TestQualityBloom")
QUALITY_TEST_FX(TestDepthOfField, "TestQualityDepthOfField")
QUALITY_TEST_FX(TestNoise, "TestQualityNoise")
QUALITY_TEST_FX(TestFog, "TestQualityFog")
QUALITY_TEST_FX(TestReflection, "TestQualityReflection")

#undef QUALITY_TEST_FX

}  // namespace quality_test
