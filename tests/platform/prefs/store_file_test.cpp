// What the store does with the file it is given when that file is not an ordinary,
// writable store: nothing the player had is renamed, replaced or truncated.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an empty
// string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct StoreFileTest : ::testing::Test {
  fs::path dir;
  Log log;
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders. Removing the folder first clears what an earlier run with the same id may have
    // left.
    dir = fs::temp_directory_path() /
          ("cogmarch-store-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // Restores access before the removal, in case a test has restricted it. The error code form
    // keeps a failure here from throwing.
    fs::permissions(dir, fs::perms::all, ec);
    fs::remove_all(dir);
  }
  std::string file() const { return (dir / "prefs.json").string(); }
};

TEST_F(StoreFileTest, AFolderIsAnErrorAndIsLeftAsItIs) {
  fs::create_directories(dir / "prefs.json" / "inside");
  // The temporary stream is closed at the end of the statement, so the text is on disk before
  // Prefs opens the path.
  std::ofstream(dir / "prefs.json" / "inside" / "keep.txt") << "progress";
  LogCapture logs(log);
  Prefs p(file(), &log);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "not a regular file"));
  EXPECT_TRUE(p.inMemoryOnly());
  p.setInt("NewStart", 1);
  EXPECT_EQ(p.getInt("NewStart"), 1);
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json"));
  EXPECT_EQ(slurp(dir / "prefs.json" / "inside" / "keep.txt"), "progress");
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "prefs.json") << "nothing set aside";
}

TEST_F(StoreFileTest, AReadOnlyStoreStaysAsItIsWithOneWarningAndWritesStayInMemory) {
  std::ofstream(file()) << R"({"NewLevel2Save": 1})";
  // Has to follow the write above, which needs the file to be writable.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  LogCapture logs(log);
  Prefs p(file(), &log);
  EXPECT_EQ(p.getInt("NewLevel2Save"), 1);
  p.setInt("NewLevel3Save", 1);
  p.setInt("NewLevel4Save", 1);
  EXPECT_EQ(p.getInt("NewLevel4Save"), 1);
  EXPECT_EQ(logs.count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "read-only"));
  EXPECT_EQ(logs.count(LogLevel::Error), 0);
  // Renaming a new file over this one needs write permission on the folder only, so the file's
  // mode alone would not prevent a replacement. That is why content and mode are both compared.
  EXPECT_EQ(slurp(file()), R"({"NewLevel2Save": 1})");
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(StoreFileTest, APlantedSymbolicLinkNeverReceivesTheSave) {
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "untouched";
  // The old fixed temporary name, and the first names this process would pick.
  std::vector<fs::path> traps{dir / "prefs.json.tmp"};
  // Covers sequence numbers 0 to 7 of the form prefs.json.tmp-<pid>-<n>. Each link leads to the
  // victim, so a save written through one of them would change its text.
  for (int n = 0; n < 8; ++n) traps.push_back(dir / ("prefs.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
  for (auto& t : traps) fs::create_symlink(victim, t);
  Prefs p(file(), &log);
  p.setInt("CodeON", 1);
  EXPECT_EQ(slurp(victim), "untouched");
  // A second store has to read the value from disk, which shows that the save succeeded despite
  // the occupied names.
  Prefs again(file(), &log);
  EXPECT_EQ(again.getInt("CodeON"), 1);
}

TEST_F(StoreFileTest, ValuesOutsideTheIntegerRangeAreIgnoredWithAWarning) {
  // 4294967298 is 2^32 + 2 and would become 2 if cut to 32 bits. -2147483649 is one below the
  // smallest int, 2147483647 is the largest and must be kept, and the last value is 2^64 - 1, too
  // large even for a signed 64-bit integer.
  std::ofstream(file()) << R"({"Wrapped": 4294967298, "Low": -2147483649, "Top": 2147483647, "Kept": 3,
                              "Huge": 18446744073709551615})";
  LogCapture logs(log);
  Prefs p(file(), &log);
  EXPECT_FALSE(p.hasKey("Wrapped"));
  EXPECT_FALSE(p.hasKey("Low"));
  EXPECT_FALSE(p.hasKey("Huge"));
  // An ignored value behaves like a missing key, so the caller's default comes back.
  EXPECT_EQ(p.getInt("Wrapped", -7), -7);
  EXPECT_EQ(p.getInt("Top"), 2147483647);
  EXPECT_EQ(p.getInt("Kept"), 3);
  EXPECT_EQ(logs.count(LogLevel::Warning), 3);
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "\"Wrapped\" holds 4294967298"));
  EXPECT_FALSE(fs::exists(file() + ".corrupt-1")) << "the rest of the file is good";
}

TEST_F(StoreFileTest, KeysThatAreNotUtf8AreStoredNotThrown) {
  Prefs p(file(), &log);
  // The bytes 0xff and 0xfe never occur in valid UTF-8. Only the readable part of the key is
  // looked for in the file, so the form in which the other bytes are stored is left open.
  EXPECT_NO_THROW(p.setInt("Bad\xff\xfe", 2));
  EXPECT_NE(slurp(file()).find("Bad"), std::string::npos);
}

TEST_F(StoreFileTest, TemporariesLeftByAKilledRunAreCleanedUp) {
  std::ofstream(file()) << R"({"A": 1})";
  // pid 0 and a pid far beyond any live process stand for runs that are gone.
  for (const char* left : {"prefs.json.tmp-999999999-3", "prefs.json.tmp-0-1"}) std::ofstream(dir / left) << "{";
  // Nothing is set in this test, so the leftovers must go without any save taking place.
  Prefs p(file(), &log);
  EXPECT_EQ(p.getInt("A"), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-999999999-3"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-0-1"));
}

}  // namespace
