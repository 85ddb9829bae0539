#pragma once
// The event stream behind `--events FILE`: JSON lines (scene loads, log lines, preference
// writes, and whatever subsystems add), each stamped with game time and frame number.

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class EventStream {
public:
  // Stamps every event; set by the engine.
  std::function<std::pair<double, int64_t>()> clock;

  bool open(const std::string& path);  // false when the file cannot be written
  bool isOpen() const { return out_ != nullptr; }
  // `kind` is "scene", "log", "pref", or a subsystem's word; fields are merged in.
  void emit(const std::string& kind, nlohmann::json fields);
  // Tests can watch events without a file.
  std::function<void(const nlohmann::json&)> observer;

private:
  std::unique_ptr<std::ofstream> out_;
};

}  // namespace platform
