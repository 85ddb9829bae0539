/*
 * Hands each log line, synchronously and in order of attachment, to the registered sinks. A line
 * is stored for replay before it is handed out, and addSink replays before it registers, so a sink
 * attached between two writes gets a kept line just once. LogCapture is a sink for as long as it
 * lives: it registers in its constructor and removes itself in its destructor.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/object.h"

namespace platform {

const char* logLevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

int Log::addSink(Sink s, bool withStartupLines) {
  if (startup_ && withStartupLines)
    for (const LogLine& line : std::vector<LogLine>(early_)) s(line);  // a copy: the sink may log
  // Registered only after the replay, so lines that the sink itself writes during the replay do
  // not come back to it.
  sinks_.emplace_back(nextId_, std::move(s));
  return nextId_++;
}

void Log::endStartup() {
  startup_ = false;
  early_.clear();
  early_.shrink_to_fit();
}

void Log::removeSink(int id) {
  sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](auto& p) { return p.first == id; }), sinks_.end());
}

void Log::write(LogLevel level, std::string_view text, ObjectRef context) {
  LogLine line{level, std::string(text), context};
  if (startup_ && early_.size() < kStartupLines) early_.push_back(line);
  // A sink may add or remove sinks (a capture going out of scope): walk a copy.
  auto sinks = sinks_;
  for (auto& [id, s] : sinks) s(line);
}

Log::Sink stderrSink(LogLevel minimum) {
  return [minimum](const LogLine& l) {
    if (static_cast<int>(l.level) < static_cast<int>(minimum)) return;
    std::string ctx;
    // Without a live context object the line ends after its text.
    if (SceneObject* o = l.context.get()) ctx = " (" + o->name() + ")";
    std::fprintf(stderr, "[%s] %s%s\n", logLevelName(l.level), l.text.c_str(), ctx.c_str());
  };
}

LogCapture::LogCapture(Log& log, bool withStartupLines) : log_(log) {
  id_ = log_.addSink([this](const LogLine& l) { lines_.push_back(l); }, withStartupLines);
}
LogCapture::~LogCapture() { log_.removeSink(id_); }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  for (auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace platform
