// The mapping table: named axes and buttons as rows of data.

#include <algorithm>

#include "platform/input/input.h"

namespace platform {

// Builds the rows that named axes and buttons are read through, either the built-in set or one
// parsed from JSON. Both routes yield plain InputBinding rows, so a reader need not know which
// made them. The built-in set comes from small helpers, one per kind of row, and gives a name
// several rows where keys and a controller share it. The JSON route hands over its table only once
// every row has passed.
InputMap InputMap::defaults() {
  using S = InputBinding::Source;
  // Negative keys come first, so "left" and "a" pull Horizontal toward -1. The rates stay at 3
  // units per second, so a held key takes about a third of a second from 0 to 1.
  auto keys = [](std::string name, std::string neg, std::string pos, std::string altNeg, std::string altPos) {
    InputBinding b;
    b.name = std::move(name);
    b.source = S::Keys;
    b.negative = std::move(neg);
    b.positive = std::move(pos);
    b.altNegative = std::move(altNeg);
    b.altPositive = std::move(altPos);
    return b;
  };
  auto button = [](std::string name, std::string pos, std::string altPos) {
    InputBinding b;
    b.name = std::move(name);
    b.source = S::Keys;
    b.positive = std::move(pos);
    b.altPositive = std::move(altPos);
    // Buttons read as axes too; they snap rather than ease.
    b.riseRate = b.fallRate = 1000.0f;
    return b;
  };
  auto pointer = [](std::string name, S source) {
    InputBinding b;
    b.name = std::move(name);
    b.source = source;
    // Twenty pixels in one frame read as 20 * 0.1 = 2, so these axes are not held to -1..1.
    b.scale = 0.1f;
    b.deadZone = 0.0f;
    return b;
  };
  auto pad = [](std::string name, int axis) {
    InputBinding b;
    b.name = std::move(name);
    b.source = S::Pad;
    b.padAxis = axis;
    b.scale = 1.0f;
    b.deadZone = 0.15f;  // a resting stick seldom reads exactly 0
    return b;
  };
  InputMap m;
  m.bindings = {
      keys("Horizontal", "left", "right", "a", "d"),
      keys("Vertical", "down", "up", "s", "w"),
      pointer("Mouse X", S::PointerX),
      pointer("Mouse Y", S::PointerY),
      button("Fire1", "mouse 0", "left ctrl"),
      button("Fire2", "mouse 1", "left alt"),
      button("Fire3", "mouse 2", ""),
      button("Jump", "space", ""),
      pad("Horizontal", kPadLeftX),
      pad("Vertical", kPadLeftY),
      pad("Look X", kPadRightX),
      pad("Look Y", kPadRightY),
      button("Fire1", "pad right trigger", ""),
      button("Jump", "pad a", ""),
  };
  return m;
}

// Replaces rather than extends: rows gather in an empty table, so a name left out of the JSON has
// no binding even if defaults() has one. On failure `out` keeps its old content; an empty array
// succeeds with no rows.
bool InputMap::fromJson(const nlohmann::json& rows, InputMap& out, std::string& error) {
  if (!rows.is_array()) {
    error = "the input map must be an array of rows";
    return false;
  }
  const auto& names = keyNames();
  // An empty name passes because it means no key in that slot.
  auto knownKey = [&](const std::string& k) { return k.empty() || std::find(names.begin(), names.end(), k) != names.end(); };
  InputMap m;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // Counted from 0, so the second row is reported as row 1.
    std::string where = "input map row " + std::to_string(i);
    if (!r.is_object() || !r.contains("name") || !r["name"].is_string()) {
      error = where + ": needs a \"name\"";
      return false;
    }
    InputBinding b;
    b.name = r["name"].get<std::string>();
    where += " (\"" + b.name + "\")";
    // Fields come in alphabetical order, not as written, so a row with both "snap" and "padAxis"
    // wrong is reported for "padAxis".
    for (auto it = r.begin(); it != r.end(); ++it) {
      const std::string& k = it.key();
      const auto& v = it.value();
      if (k == "name") continue;
      if (k == "source") {
        std::string s = v.is_string() ? v.get<std::string>() : "";
        if (s == "keys") b.source = InputBinding::Source::Keys;
        else if (s == "pointer x") b.source = InputBinding::Source::PointerX;
        else if (s == "pointer y") b.source = InputBinding::Source::PointerY;
        else if (s == "pad") b.source = InputBinding::Source::Pad;
        else {
          error = where + ": \"source\" must be \"keys\", \"pointer x\", \"pointer y\" or \"pad\"";
          return false;
        }
      } else if (k == "negative" || k == "positive" || k == "altNegative" || k == "altPositive") {
        if (!v.is_string() || !knownKey(v.get<std::string>())) {
          error = where + ": \"" + k + "\" is not a key name";
          return false;
        }
        std::string key = v.get<std::string>();
        (k == "negative" ? b.negative : k == "positive" ? b.positive : k == "altNegative" ? b.altNegative : b.altPositive) = key;
      } else if (k == "riseRate" || k == "fallRate" || k == "scale" || k == "deadZone") {
        if (!v.is_number()) {
          error = where + ": \"" + k + "\" must be a number";
          return false;
        }
        float f = v.get<float>();
        (k == "riseRate" ? b.riseRate : k == "fallRate" ? b.fallRate : k == "scale" ? b.scale : b.deadZone) = f;
      } else if (k == "padAxis") {
        // The integer test must come first, since get<int> throws on text. It also refuses 2.0,
        // which parses as a float.
        if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 5) {
          error = where + ": \"padAxis\" must be a whole number from 0 to 5";
          return false;
        }
        b.padAxis = v.get<int>();
      } else if (k == "snap") {
        if (!v.is_boolean()) {
          error = where + ": \"snap\" must be true or false";
          return false;
        }
        b.snap = v.get<bool>();
      } else {
        // A misspelt field stops the load instead of quietly leaving its default in place.
        error = where + ": unknown field \"" + k + "\"";
        return false;
      }
    }
    m.bindings.push_back(std::move(b));
  }
  out = std::move(m);
  return true;
}

}  // namespace platform
