/*
 * Drives Prefs, a store of integers by name, against real files in a temporary directory. The
 * fixture gives each test an empty directory and a Log; a test writes through one Prefs and then
 * checks a second one on the same path, or the text on disk. The last test passes an empty path
 * and watches the write callback instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct PrefsTest : ::testing::Test {
  fs::path dir;
  Log log;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cogmarch-prefs-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // SetUp does not create "sub", so a test that writes without making it relies on Prefs to create
  // the parent directory.
  std::string file() const { return (dir / "sub" / "prefs.json").string(); }
};

TEST_F(PrefsTest, RoundTripAcrossInstancesWithDefaults) {
  {
    Prefs p(file(), &log);
    EXPECT_EQ(p.getInt("NewStart"), 0);
    EXPECT_EQ(p.getInt("Play audio", 1), 1);
    p.setInt("NewStart", 1);
    p.setInt("NewLengiu", 2);
  }
  // The first instance is gone by now, so these values can only have come from the file.
  Prefs again(file(), &log);
  EXPECT_EQ(again.getInt("NewStart"), 1);
  EXPECT_EQ(again.getInt("NewLengiu"), 2);
  again.deleteAll();
  Prefs third(file(), &log);
  EXPECT_EQ(third.getInt("NewStart"), 0);
  EXPECT_FALSE(third.hasKey("NewLengiu"));
}

TEST_F(PrefsTest, EveryWriteIsOnDiskAtOnceAndLeavesNoTemporary) {
  Prefs p(file(), &log);
  p.setInt("CodeON", 1);
  // p is still alive here, so finding the text shows that the write does not wait for the
  // destructor.
  std::ifstream in(file());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\"CodeON\": 1"), std::string::npos);
  EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideWithAWarningAndTheStoreStartsEmpty) {
  // Three kinds of damage: text that does not parse, valid JSON whose root is not an object, and
  // an object holding a value that is not an integer.
  struct Case {
    const char* content;
  } cases[] = {{"{ not json"}, {"[1, 2]"}, {R"({"NewStart": "yes"})"}};
  for (auto& c : cases) {
    // Each case starts from an empty folder, so the kept copy gets the suffix 1 every time.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(file()) << c.content;
    LogCapture logs(log);
    Prefs p(file(), &log);
    EXPECT_EQ(p.all().size(), 0u) << c.content;
    EXPECT_TRUE(logs.contains(LogLevel::Warning, "kept aside")) << c.content;
    std::ifstream aside(file() + ".corrupt-1");
    std::string kept((std::istreambuf_iterator<char>(aside)), {});
    EXPECT_EQ(kept, c.content);
    p.setInt("NewStart", 1);  // the next write does not touch the kept copy
    EXPECT_TRUE(fs::exists(file() + ".corrupt-1"));
  }
}

TEST_F(PrefsTest, WritesAreReported) {
  Prefs p("", &log);  // in memory
  std::vector<std::string> seen;
  p.onWrite = [&](const std::string& k, int v) { seen.push_back(k + "=" + std::to_string(v)); };
  p.setInt("NewLevel3Save", 1);
  p.deleteAll();
  // Clearing the store is reported as a single write with key "*" and value 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"NewLevel3Save=1", "*=0"}));
}

}  // namespace
