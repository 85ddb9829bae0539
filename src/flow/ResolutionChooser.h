#pragma once
// The shared mechanism of the two resolution choosers: read the display's resolution as
// "WxH" text, look it up in a fixed table (exact text equality, rows in order) and, on a
// match, ask for a smaller full-screen rendering resolution at a refresh rate. Screens the
// table does not list keep their resolution.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace game {

struct ResolutionRow {
  std::vector<std::string> screens;  // "1920x1080"
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz
};

class ResolutionChooser : public platform::Component {
public:
  static constexpr const char* kTypeName = "ResolutionChooser";
  static void reflect(platform::TypeBuilder<ResolutionChooser>& t);

  // The first row listing `screen`, or nullptr.
  static const ResolutionRow* find(const std::vector<ResolutionRow>& table, const std::string& screen);

  void onCreate() override;  // builds rez

protected:
  ResolutionChooser() = default;
  // Requests the resolution of the row matching rez, if any.
  void choose(const std::vector<ResolutionRow>& table);

  std::string rez;  // the display's resolution, "WxH"
};

}  // namespace game
