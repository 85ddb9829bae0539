// An input script from the bytes: parsed whole and line by line, then played by the scripted
// source over the first frames and at every time the actions name.

#include <algorithm>
#include <cmath>

#include "fuzz_support.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script = fuzz::text(data, size);
  std::vector<std::string> errors;
  std::vector<platform::InputAction> actions = platform::parseInputScript(script, errors);

  int lineNumber = 0;
  for (size_t start = 0; start <= script.size();) {
    size_t end = std::min(script.find('\n', start), script.size());
    std::optional<platform::InputAction> action;
    std::string error;
    platform::parseInputLine(script.substr(start, end - start), ++lineNumber, action, error);
    start = end + 1;
  }

  std::vector<double> times;
  for (int i = 0; i <= 30; ++i) times.push_back(i / 60.0);
  for (auto& a : actions) {
    if (times.size() > 200) break;
    double t = a.time >= 0 ? a.time : static_cast<double>(a.frame) / 60.0;
    if (!std::isfinite(t)) continue;
    times.push_back(t);
    times.push_back(t + a.duration + a.stay);
    times.push_back(t + a.duration + a.stay + 1.0 / 60.0);
  }
  std::sort(times.begin(), times.end());

  auto engine = fuzz::headlessEngine({});
  auto source = platform::makeScriptedSource(*engine, std::move(actions));
  int64_t frame = 0;
  for (double t : times) {
    platform::InputFrame f;
    f.frame = ++frame;
    source->sample(f, t);
  }
  return 0;
}
