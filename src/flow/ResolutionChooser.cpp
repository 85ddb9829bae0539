/*
 * Turns the screen size into text on creation, and later matches that text against a table passed
 * in by the derived class to request a new resolution.
 */
#include "flow/ResolutionChooser.h"

#include "platform/device/device.h"

namespace game {

void ResolutionChooser::reflect(platform::TypeBuilder<ResolutionChooser>& t) {
  t.state("rez", &ResolutionChooser::rez);
}

// The result points into the caller's table, so it is valid only while that table lives unchanged.
const ResolutionRow* ResolutionChooser::find(const std::vector<ResolutionRow>& table, const std::string& screen) {
  for (auto& row : table)
    for (auto& s : row.screens)
      if (s == screen) return &row;
  return nullptr;
}

void ResolutionChooser::onCreate() {
  auto* device = engine().module<platform::Device>();
  // Without a device rez stays as it was, and choose() makes no request either.
  if (!device) return;
  platform::Resolution r = device->currentResolution();
  rez = std::to_string(r.width) + "x" + std::to_string(r.height);
}

void ResolutionChooser::choose(const std::vector<ResolutionRow>& table) {
  auto* device = engine().module<platform::Device>();
  const ResolutionRow* row = find(table, rez);
  if (!device || !row) return;
  device->setResolution(row->width, row->height, true, row->refreshRate);
}

}  // namespace game
