// The log's start-up lines and the event stream's robustness: text that is not UTF-8, a
// stream opened after the engine was built, and a disk that fills up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Tests call this while the event stream is still open, so they also rely on each event having
// reached the file by the time emit returns. A file that cannot be opened gives an empty list.
std::vector<std::string> lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(StartupLines, ASinkAttachedDuringStartUpReceivesTheLinesBeforeIt) {
  Log log;
  log.warning("store kept aside");
  log.error("build list unreadable");
  LogCapture late(log, true);
  LogCapture plain(log);  // a capture asks for them; by default it sees only what follows
  std::vector<std::string> seen;
  // A plain sink gets the kept lines replayed at once, in their original order, before any new
  // one.
  log.addSink([&](const LogLine& l) { seen.push_back(l.text); });
  log.log("first frame");
  EXPECT_EQ(seen, (std::vector<std::string>{"store kept aside", "build list unreadable", "first frame"}));
  ASSERT_EQ(late.lines().size(), 3u);
  EXPECT_EQ(late.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(plain.lines().size(), 1u);
  log.endStartup();
  // Once start-up has ended, even a capture that asks for the earlier lines gets none.
  LogCapture after(log, true);
  EXPECT_TRUE(after.lines().empty());
}

TEST(StartupLines, TheKeptLinesAreBounded) {
  Log log;
  // Ten lines more than the limit. Only the count is pinned, not which lines are dropped.
  for (size_t i = 0; i < Log::kStartupLines + 10; ++i) log.log("line " + std::to_string(i));
  LogCapture late(log, true);
  EXPECT_EQ(late.lines().size(), Log::kStartupLines);
}

struct EventFile : ::testing::Test {
  // The process id and test name keep tests that run at the same time from sharing a file.
  fs::path file = fs::temp_directory_path() /
                  ("cogmarch-events-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
  void TearDown() override { fs::remove(file); }
};

TEST_F(EventFile, TextThatIsNotUtf8IsWrittenWithReplacementsNotThrown) {
  Engine engine;
  ASSERT_TRUE(engine.events().open(file.string()));
  // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte sequence that is never
  // completed.
  const std::string bad = "scene \xff\xfe name \xc3";
  EXPECT_NO_THROW(engine.log().error("Scene '" + bad + "' not loaded"));
  EXPECT_NO_THROW(engine.events().emit("custom", {{"name", bad}}));
  auto got = lines(file);
  // The logged error becomes an event of its own, next to the custom one.
  ASSERT_EQ(got.size(), 2u);
  for (auto& l : got) {
    Json j;
    std::string error;
    ASSERT_TRUE(parseJsonText(l, j, error)) << error;
    EXPECT_NE(l.find("\xef\xbf\xbd"), std::string::npos) << "U+FFFD stands for the bad bytes";
  }
  EXPECT_FALSE(engine.events().writeFailed());
}

TEST_F(EventFile, EventsFromBeforeTheStreamOpenedAreWrittenFirst) {
  Engine engine;
  engine.log().warning("found while the engine was built");
  ASSERT_TRUE(engine.events().open(file.string()));
  engine.events().emit("scene", {{"name", "boot"}});
  auto got = lines(file);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0].find("found while the engine was built"), std::string::npos);
  EXPECT_NE(got[1].find("boot"), std::string::npos);
}

TEST(EventStreamFull, AFullDiskIsReportedNotIgnored) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EventStream events;
  // This device opens normally and fails each write with "no space left", so the failure can only
  // show after emit.
  ASSERT_TRUE(events.open("/dev/full"));
  events.emit("scene", {{"name", "boot"}});
  EXPECT_TRUE(events.writeFailed());
}

TEST(JsonText, ReaderAndWriterNeverThrow) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // 1e999 and -1e400 lie beyond the range of a double (about 1.8e308), and 300 nested arrays
  // exceed the depth limit. Each must come back as false with an error text.
  const Case cases[] = {
      {"[1e999]", "1e999"},
      {"{\"a\": -1e400}", "1e400"},
      {std::string(300, '[') + std::string(300, ']'), "nested deeper than"},
      {"{\"a\": \"\xff\"}", "malformed JSON"},
      {"", "malformed JSON"},
  };
  for (const Case& c : cases) {
    Json j;
    std::string error;
    EXPECT_FALSE(parseJsonText(c.text, j, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  Json j;
  std::string error;
  // The limit is inclusive: exactly kMaxJsonDepth levels still parse.
  EXPECT_TRUE(parseJsonText(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), j, error)) << error;
  EXPECT_EQ(dumpJsonText(Json("a\xff")), "\"a\xef\xbf\xbd\"");
}

}  // namespace
