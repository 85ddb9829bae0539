// Device descriptions: each entry overrides one answer, absent entries keep the device's
// own, and faults name the entry; applying one reaches the renderer and the device.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/device/device_profile.h"
#include "platform/install.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

using namespace platform;

// Feeds JSON text to parseDeviceProfile and checks the optional answers it fills in and the fault
// text it gives back. Parsing changes only the profile passed in; an engine is affected once
// applyDeviceProfile is called, as the last test does. That test runs installPlatform first
// because it reads the results back through the Renderer and Device modules.
TEST(DeviceProfile, ReadsEveryEntry) {
  DeviceProfile p;
  std::string error;
  ASSERT_TRUE(parseDeviceProfile(R"({"platform": "browser", "imageEffects": false, "renderTextures": false,
      "depthTextures": false, "argbHalf": false, "shaderLevel": 20})", p, error)) << error;
  EXPECT_EQ(p.platform, DevicePlatform::BrowserWindowed);
  // An unset answer does not compare equal to false, so these checks also show that the entry was
  // stored.
  EXPECT_EQ(p.imageEffects, false);
  EXPECT_EQ(p.renderTextures, false);
  EXPECT_EQ(p.depthTextures, false);
  EXPECT_EQ(p.argbHalf, false);
  EXPECT_EQ(p.shaderLevel, 20);
}

TEST(DeviceProfile, AbsentEntriesStayUnset) {
  DeviceProfile p;
  std::string error;
  ASSERT_TRUE(parseDeviceProfile("{}", p, error)) << error;
  // This tests whether an answer is present, not its value: a stored false would fail here as
  // well.
  EXPECT_FALSE(p.platform || p.imageEffects || p.renderTextures || p.depthTextures || p.argbHalf || p.shaderLevel);
}

TEST(DeviceProfile, FaultsNameTheEntry) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An empty text is a fault while "{}" is a valid description without entries. A null counts as a
  // wrong type, not as an absent entry, and a misspelt key is reported instead of being ignored.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[true]", "expected a JSON object"},
      {R"({"imageEffects": 1})", "imageEffects: expected true or false"},
      {R"({"depthTextures": null})", "depthTextures: expected true or false"},
      {R"({"argbHalf": "yes"})", "argbHalf: expected true or false"},
      {R"({"renderTextures": []})", "renderTextures: expected true or false"},
      {R"({"shaderLevel": 2.5})", "shaderLevel: expected a whole number"},
      {R"({"shaderLevel": -1})", "shaderLevel: expected a whole number"},
      {R"({"platform": 3})", "platform: expected a name"},
      {R"({"platform": "amiga"})", "unknown platform \"amiga\""},
      {R"({"imageEffect": true})", "unknown entry \"imageEffect\""},
  };
  for (const Case& c : cases) {
    DeviceProfile p;
    // Set beforehand so that a parse which clears or overwrites the description before it fails
    // shows up below.
    p.shaderLevel = 7;
    std::string error;
    EXPECT_FALSE(parseDeviceProfile(c.text, p, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(p.shaderLevel, 7) << "a failed parse leaves the description as it was";
  }
}

TEST(DeviceProfile, AMissingFileIsNamed) {
  DeviceProfile p;
  std::string error;
  EXPECT_FALSE(loadDeviceProfile("/nonexistent/device.json", p, error));
  EXPECT_NE(error.find("/nonexistent/device.json"), std::string::npos) << error;
}

TEST(DeviceProfile, ApplyingReachesTheRendererTheDeviceAndTheShaders) {
  EngineConfig cfg;
  // The engine configuration and the install options each have their own headless flag, and both
  // are set.
  cfg.headless = true;
  Engine engine(cfg);
  InstallOptions inst;
  inst.headless = true;
  ASSERT_TRUE(installPlatform(engine, inst));
  DeviceProfile p;
  std::string error;
  // imageEffects and renderTextures are left out on purpose; the checks below expect the device's
  // own answers for them.
  ASSERT_TRUE(parseDeviceProfile(R"({"platform": "android", "depthTextures": false, "argbHalf": false, "shaderLevel": 20})", p,
                                 error));
  applyDeviceProfile(engine, p);
  Renderer& r = *engine.module<Renderer>();
  EXPECT_EQ(engine.module<Device>()->platform(), DevicePlatform::AndroidPhone);
  EXPECT_TRUE(r.supportsImageEffects()) << "absent entries keep the device's answer";
  EXPECT_TRUE(r.supportsRenderTextures());
  EXPECT_FALSE(r.supportsDepthTextures());
  // Turning argbHalf off removes this one format; ARGB32 and render textures as a whole stay
  // supported.
  EXPECT_FALSE(r.supportsRenderTextureFormat(RenderTextureFormat::ARGBHalf));
  EXPECT_TRUE(r.supportsRenderTextureFormat(RenderTextureFormat::ARGB32));
  // The profile sets level 20, which is below 30, so this shader drops out while Surface/Unlit
  // remains usable at 20.
  EXPECT_FALSE(Shader::find(engine, "Hidden/MobileBloom")->isSupported()) << "needs level 30";
  EXPECT_TRUE(Shader::find(engine, "Surface/Unlit")->isSupported());
}
