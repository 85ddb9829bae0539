// The project file and the build lists: a bad entry is an error and is skipped, the rest of
// the build order stands, and nothing throws while the engine is being built.

#include <gtest/gtest.h>

#include "content_fixture.h"

namespace scene_test {
namespace {

using BadProjects = ContentTest;

// Keeps the order of the build list, so comparing the result with a vector checks positions as
// well as membership.
std::vector<std::string> names(Engine& e) {
  std::vector<std::string> out;
  for (auto& s : e.scenes().buildOrder()) out.push_back(s.name);
  return out;
}

// Called after start(), yet it has to see what was logged during it; passing true to LogCapture is
// what brings in those earlier lines. Each line gets its level in front, which lets a test search
// for "error: ".
std::string startupText(Engine& e) {
  LogCapture early(e.log(), true);
  std::string all;
  for (auto& l : early.lines()) all += std::string(logLevelName(l.level)) + ": " + l.text + "\n";
  return all;
}

// Good and bad entries alternate, so a reader that stopped at the first bad one would lose later
// scenes. From the project file "a" and "d" survive; the build list then adds "e" and "f" after
// them.
TEST_F(BadProjects, BadLayerKeysAndSceneEntriesAreSkippedWithAnError) {
  for (const char* s : {"a", "d", "e", "f"}) write(std::string("scenes/") + s + ".json", R"({"objects": [{"name": "In"}]})");
  // A directory with a scene file's name: the path exists, but there is no file to read, so scene
  // "c" must be dropped.
  fs::create_directories(content / "scenes" / "folder.json");
  write("build/more.json", R"({"scenes": [{"name": "e"}, {"name": "g", "file": ["e.json"]}, 5, {"name": "f"}]})");
  // The engine is built inside start(), and the lines below dereference it, so a throw has to end
  // the test here.
  ASSERT_NO_THROW(start(R"({
    "layers": {"8": "Enemy", "x": "Bad", "99": "Far", "-1": "Neg", "9": 3, "3x": "Tail"},
    "scenes": ["a", {"name": "b", "file": 7}, {"name": "c", "file": "folder.json"}, {"name": "d", "file": "d.json"}]})"));
  const std::string log = startupText(*engine);
  EXPECT_EQ(names(*engine), (std::vector<std::string>{"a", "d", "e", "f"}));
  EXPECT_EQ(engine->layers().fromName("Enemy"), 8);
  // "3x" starts with a valid number, so "Tail" would turn up as layer 3 if trailing characters
  // were ignored. The entry "9": 3 has no name to look up and is checked through the log alone.
  for (const char* skipped : {"Bad", "Far", "Neg", "Tail"}) EXPECT_EQ(engine->layers().fromName(skipped), -1) << skipped;
  for (const char* named : {"layer \"x\"", "layer \"99\"", "layer \"-1\"", "layer \"9\"", "layer \"3x\"", "scene 'c'",
                            "\"b\"", "more.json", "\"g\""})
    EXPECT_NE(log.find(named), std::string::npos) << named << "\n" << log;
  // An entry with an explicit file must load as well as be listed; "d.json" is found in the scenes
  // folder.
  EXPECT_TRUE(engine->scenes().loadNow("d").ok());
}

// The scene entry "b" is well formed; it is lost because 1e999 elsewhere in the same file makes
// the whole list unreadable. "a2" comes from the other list and must remain.
TEST_F(BadProjects, AnUnreadableBuildListDropsOnlyItsOwnScenesAndSaysSo) {
  write("scenes/a.json", "{}");
  write("build/broken.json", R"({"scenes": ["b"], "x": 1e999})");
  write("build/other.json", R"({"scenes": ["a2"]})");
  write("scenes/a2.json", "{}");
  ASSERT_NO_THROW(start());
  const std::string log = startupText(*engine);
  EXPECT_EQ(names(*engine), (std::vector<std::string>{"a", "a2"}));
  EXPECT_NE(log.find("error: "), std::string::npos) << log;
  EXPECT_NE(log.find("broken.json"), std::string::npos) << log;
  EXPECT_NE(log.find("left out of the build order"), std::string::npos) << log;
}

TEST_F(BadProjects, AProjectFileThatCannotBeReadIsAnErrorNotAnAbort) {
  // Three ways to fail: a number too large for a double, valid JSON whose root is an array, and
  // text that ends before the closing brace.
  for (const char* text : {R"({"scenes": ["a"], "layers": {"8": 1e999}})", R"(["a"])", R"({"scenes": ["a"] )"}) {
    SCOPED_TRACE(text);
    ASSERT_NO_THROW(start(text));
    EXPECT_NE(startupText(*engine).find("project.json"), std::string::npos);
    // The log is read through the engine, so the engine goes only after the check, and the next
    // text starts with a new one.
    engine.reset();
  }
}

// From content/scenes, "../../secret.json" names a file beside the content folder. The same target
// is tried from the project file, from a build list and as an absolute path.
TEST_F(BadProjects, SceneFilesCannotReachOutsideTheContentFolder) {
  std::ofstream(root / "secret.json") << R"({"objects": [{"name": "Stolen"}]})";
  write("scenes/a.json", "{}");
  const std::string outside = (root / "secret.json").string();
  write("build/list.json", R"({"scenes": [{"name": "viaBuild", "file": "../../secret.json"}]})");
  ASSERT_NO_THROW(start(R"({"scenes": ["a", {"name": "up", "file": "../../secret.json"},
                                     {"name": "absolute", "file": ")" + outside + R"("},
                                     {"name": "link", "file": "link.json"}]})"));
  const std::string log = startupText(*engine);
  // link.json does not exist yet at this point, and "link" is listed all the same: a missing file
  // does not remove a scene from the build order.
  EXPECT_EQ(names(*engine), (std::vector<std::string>{"a", "link"}));
  EXPECT_NE(log.find("scene 'up' is skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("scene 'absolute' is skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("scene 'viaBuild' is skipped"), std::string::npos) << log;
  // A symbolic link inside the folder that points out is caught when the scene loads.
  fs::create_symlink(root / "secret.json", content / "scenes" / "link.json");
  // The name "link.json" has no ".." and is not absolute, so the text of the path gives nothing
  // away; the target shows only once the link is resolved.
  SceneLoadReport report = engine->scenes().loadNow("link");
  EXPECT_NE(joined(report).find("outside the content folder"), std::string::npos) << joined(report);
  EXPECT_EQ(engine->find("Stolen"), nullptr);
}

}  // namespace
}  // namespace scene_test
