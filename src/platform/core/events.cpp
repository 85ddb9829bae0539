#include "platform/core/events.h"

#include <cmath>

namespace platform {

bool EventStream::open(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*f) return false;
  out_ = std::move(f);
  return true;
}

void EventStream::emit(const std::string& kind, nlohmann::json fields) {
  if (!out_ && !observer) return;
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
  if (out_) {
    *out_ << j.dump() << '\n';
    out_->flush();
  }
}

}  // namespace platform
