#pragma once
// The platform log: log, warning and error lines, each with an optional context object.
// Sinks receive every line; stderr, the event stream and test captures are sinks.
//
// Start-up: until endStartup(), the first kStartupLines lines are also kept, and a sink
// attached in that time first receives the kept lines written before it came. Problems
// found while the engine is being built (a corrupt store kept aside, a broken build list)
// thus reach the console and the event stream attached after them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

enum class LogLevel { Log, Warning, Error };
const char* logLevelName(LogLevel l);  // "log", "warning", "error"

struct LogLine {
  LogLevel level;
  std::string text;
  ObjectRef context;
};

class Log {
public:
  static constexpr size_t kStartupLines = 256;
  using Sink = std::function<void(const LogLine&)>;
  // `withStartupLines`: first replay the kept start-up lines into `s`.
  int addSink(Sink s, bool withStartupLines = true);
  void removeSink(int id);
  // Ends start-up: the kept lines are dropped and later sinks see only later lines.
  void endStartup();

  void log(std::string_view text, ObjectRef context = {}) { write(LogLevel::Log, text, context); }
  void warning(std::string_view text, ObjectRef context = {}) { write(LogLevel::Warning, text, context); }
  void error(std::string_view text, ObjectRef context = {}) { write(LogLevel::Error, text, context); }
  void write(LogLevel level, std::string_view text, ObjectRef context = {});

private:
  std::vector<std::pair<int, Sink>> sinks_;
  int nextId_ = 1;
  bool startup_ = true;
  std::vector<LogLine> early_;
};

// Writes "[warning] text" lines to stderr.
Log::Sink stderrSink(LogLevel minimum = LogLevel::Log);

// Collects lines for tests.
class LogCapture {
public:
  // A capture sees the lines written after it, and with `withStartupLines` also the kept
  // start-up lines from before.
  explicit LogCapture(Log& log, bool withStartupLines = false);
  ~LogCapture();
  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(LogLevel level, std::string_view text) const;  // substring match
  int count(LogLevel level) const;
  void clear() { lines_.clear(); }

private:
  Log& log_;
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace platform
