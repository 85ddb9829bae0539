#pragma once
// The platform log: log, warning and error lines, each with an optional context object.
// Sinks receive every line; stderr, the event stream and test captures are sinks.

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
  using Sink = std::function<void(const LogLine&)>;
  int addSink(Sink s);
  void removeSink(int id);

  void log(std::string_view text, ObjectRef context = {}) { write(LogLevel::Log, text, context); }
  void warning(std::string_view text, ObjectRef context = {}) { write(LogLevel::Warning, text, context); }
  void error(std::string_view text, ObjectRef context = {}) { write(LogLevel::Error, text, context); }
  void write(LogLevel level, std::string_view text, ObjectRef context = {});

private:
  std::vector<std::pair<int, Sink>> sinks_;
  int nextId_ = 1;
};

// Writes "[warning] text" lines to stderr.
Log::Sink stderrSink(LogLevel minimum = LogLevel::Log);

// Collects lines for tests.
class LogCapture {
public:
  explicit LogCapture(Log& log);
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
