/*
 * Supplies a table of screen sizes and looks the screen up in it at start. It overrides no
 * onCreate(), so it relies on the inherited one having built rez by then.
 */
#include "flow/ResolAND1.h"

namespace game {

// The rows are built on the first call and then shared. A 2400x1080 screen is first listed in the
// fourth row and gets 1249x600 at 60 Hz.
const std::vector<ResolutionRow>& ResolAND1::table() {
  // Tested in this order; the first row that lists the screen wins.
  static const std::vector<ResolutionRow> rows = {
      {{"3168x1440"}, 2376, 1080, 120},
      {{"3040x1440", "2960x1440", "2880x1440", "2340x1080", "2220x1080", "2160x1080", "2246x1080", "2240x1080",
        "2280x1080", "2248x1080"},
       1480, 720, 60},
      {{"1440x720"}, 1200, 600, 60},
      {{"2520x1080", "2400x1080", "2312x1080"}, 1249, 600, 60},
      {{"2257x1080", "2168x1080", "2881x1080", "2009x1080"}, 1480, 720, 60},
      {{"1280x720", "1560x720"}, 1024, 576, 60},
      {{"960x480"}, 960, 480, 60},
      {{"800x480"}, 700, 420, 60},
      {{"2560x1440"}, 1600, 900, 60},
      {{"1280x800"}, 1280, 800, 60},
      {{"1920x1200"}, 1280, 768, 60},
      {{"1920x1080"}, 1280, 720, 60},
      {{"2560x1600"}, 1280, 768, 60},
      {{"1600x1200", "2048x1536"}, 1400, 1050, 60},
  };
  return rows;
}

void ResolAND1::start() { choose(table()); }

}  // namespace game

COGMARCH_REGISTER(game::ResolAND1)
