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

// Stand-ins under the game's own type names, for the effects this build does not have
// yet (bloom, noise and the fog plane are the atmosphere's own). They are registered only when the name is free (see effectByName).
QUALITY_TEST_FX(NamedDepthOfField, "HeightDepthOfField")
QUALITY_TEST_FX(NamedReflection, "ReflectionFx")
QUALITY_TEST_FX(NamedTextAdventure, "TextAdventureManager")

#undef QUALITY_TEST_FX

// Adds the component registered under `name` to `o`: the game's own when this build has
// it, the stand-in otherwise.
template <class StandIn>
platform::Component* effectByName(platform::SceneObject* o) {
  if (!platform::TypeRegistry::instance().find(StandIn::kTypeName)) platform::typeInfoOf<StandIn>();
  return o->addComponent(StandIn::kTypeName);
}

}  // namespace quality_test
