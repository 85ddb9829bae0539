// Asset names and the files sound descriptions name stay inside the content folder, and a
// generated sound has a bounded length.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/audio/clip.h"

namespace scene_test {
namespace {

using BadAssets = ContentTest;

// A real JSON and a real WAV are planted at root, outside the content folder, so every refused
// name points at something that could be read. Three steps up from content/assets/sound lead to
// the folder that holds content, which is why the relative names carry three "..".
TEST_F(BadAssets, AssetNamesAndWavPathsCannotReachOutsideTheContentFolder) {
  std::ofstream(root / "secret.json") << R"({"length": 7})";
  auto wav = AudioClip::tone("secret", 0.1f, 440)->toWav();
  std::ofstream(root / "secret.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                              static_cast<std::streamsize>(wav.size()));
  // Bait for the NUL case: if ".json" were appended to the name and the path then cut at the NUL,
  // the path left over would be exactly this file.
  std::ofstream(content / "assets" / "sound" / "Plain", std::ios::binary) << R"({"length": 7})";  // no ".json"
  const std::string secret = (root / "secret").string();
  struct Case {
    const char* name;
    std::string assetName;
    std::string inlineDescription;  // empty: looked up by name in the assets folder
    const char* expected;
  };
  // The explicit length 6 keeps the NUL inside the name; built from the bare literal, the string
  // would stop at "Plain" and the case would test nothing.
  const Case cases[] = {
      {"an absolute name", secret, "", "absolute path"},
      {"a NUL byte cutting the ending off", std::string("Plain\0", 6), "", "NUL byte"},
      {"a name leading up", "../../../secret", "", "leads out"},
      {"an inline name leading up", "../../../secret", "{}", "leads out"},
      {"a wav leading up", "Leak", R"({"wav": "../../../secret.wav"})", "outside the content folder"},
      {"an absolute wav", "Leak", R"({"wav": ")" + secret + R"(.wav"})", "absolute path"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // An empty description takes the lookup by name, any other is parsed and loaded directly. The
    // "{}" case needs no file for its description, so it shows that the name itself is checked on
    // that way in too.
    std::shared_ptr<Asset> a = c.inlineDescription.empty()
                                   ? engine->assets().find("sound", c.assetName, &error)
                                   : engine->assets().load("sound", c.assetName, Json::parse(c.inlineDescription), error);
    // A null result alone could also mean a missing file, so the message fragment pins down the
    // reason for the refusal.
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The same names in a scene's own asset section are errors of that scene.
  write("scenes/a.json", R"({"assets": {"sound": {"../../../secret": {}, "Leak": {"wav": "../../../secret.wav"}}},
                             "objects": [{"name": "Ok"}]})");
  SceneLoadReport report = engine->scenes().loadNow("a");
  // One error belongs to the key that leads up, the other to the wav path of "Leak"; the object
  // beside them must still be built.
  EXPECT_EQ(report.errors.size(), 2u) << joined(report);
  EXPECT_NE(engine->find("Ok"), nullptr);
  // A WAV beside its description still loads.
  std::ofstream(content / "assets" / "sounds" / "near.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::string error;
  // The bytes are the same as in the refused secret.wav, so the refusals above depend on where the
  // file lies and not on its data.
  EXPECT_NE(engine->assets().load("sound", "Near", Json::parse(R"({"wav": "near.wav"})"), error), nullptr) << error;
}

// The first three descriptions fail on length. The last two ask for just 1 second and must fail
// because of their frequency.
TEST_F(BadAssets, AGeneratedSoundLongerThanTheBoundIsAnError) {
  std::string error;
  for (const char* desc : {R"({"tone": 440, "length": 601})", R"({"noise": true, "length": 65536})",
                           R"({"length": 1e30})", R"({"tone": 440, "length": 1, "frequency": 1e12})",
                           R"({"tone": 440, "length": 1, "frequency": 1000000000})"}) {
    SCOPED_TRACE(desc);
    // Without this, the message of the previous description would already contain "Long" and
    // satisfy the check below.
    error.clear();
    EXPECT_EQ(AudioClip::fromJson("Long", Json::parse(desc), "", error), nullptr);
    EXPECT_NE(error.find("Long"), std::string::npos) << error;
  }
  // With 601 refused above, accepting 600 fixes the bound from both sides.
  EXPECT_NE(AudioClip::fromJson("Long", Json::parse(R"({"length": 600})"), "", error), nullptr) << error;
  // Code asking for more gets the bound.
  EXPECT_FLOAT_EQ(AudioClip::silence("s", 1e9f)->length(), static_cast<float>(AudioClip::kMaxGeneratedSeconds));
}

}  // namespace
}  // namespace scene_test
