#include "platform/core/events.h"

#include <cmath>

#include "platform/core/json_text.h"

namespace platform {

bool EventStream::open(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!*f) return false;
  out_ = std::move(f);
  opened_ = true;
  for (const std::string& line : early_) write(line);
  early_.clear();
  early_.shrink_to_fit();
  return true;
}

void EventStream::write(const std::string& line) {
  if (writeFailed_) return;
  *out_ << line << '\n';
  out_->flush();
  if (!*out_) writeFailed_ = true;
}

void EventStream::emit(const std::string& kind, nlohmann::json fields) {
  const bool keep = !opened_ && early_.size() < kEarlyEvents;
  if (!out_ && !observer && !keep) return;
  nlohmann::json j;
  j["kind"] = kind;
  if (clock) {
    auto [t, frame] = clock();
    j["time"] = std::round(t * 1e4) / 1e4;
    j["frame"] = frame;
  }
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
  if (observer) observer(j);
  // Text from outside (a scene name on the command line, a byte quoted from a broken file)
  // need not be UTF-8; the stream replaces such bytes rather than losing the line.
  if (out_) write(dumpJsonText(j));
  else if (keep) early_.push_back(dumpJsonText(j));
}

}  // namespace platform
