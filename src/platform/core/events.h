#pragma once
// The event stream behind `--events FILE`: JSON lines (scene loads, log lines, preference
// writes, and whatever subsystems add), each stamped with game time and frame number.
//
// Events emitted before the file is opened (the engine's start-up: a store kept aside, a
// broken build list) are kept, up to kEarlyEvents of them, and written first when it opens.

#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class EventStream {
public:
  static constexpr size_t kEarlyEvents = 256;

  // Stamps every event; set by the engine.
  std::function<std::pair<double, int64_t>()> clock;

  bool open(const std::string& path);  // false when the file cannot be created
  bool isOpen() const { return out_ != nullptr; }
  // True once a line could not be written (a full disk, a closed pipe): the stream is
  // incomplete and the run should not count as a success.
  bool writeFailed() const { return writeFailed_; }
  // `kind` is "scene", "log", "pref", or a subsystem's word; fields are merged in.
  void emit(const std::string& kind, nlohmann::json fields);
  // Tests can watch events without a file.
  std::function<void(const nlohmann::json&)> observer;

private:
  void write(const std::string& line);
  std::unique_ptr<std::ofstream> out_;
  std::vector<std::string> early_;
  bool opened_ = false;
  bool writeFailed_ = false;
};

}  // namespace platform
