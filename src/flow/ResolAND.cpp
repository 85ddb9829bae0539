/*
 * Applies a fixed table of screen sizes as soon as the component is created.
 */
#include "flow/ResolAND.h"

namespace game {

const std::vector<ResolutionRow>& ResolAND::table() {
  static const std::vector<ResolutionRow> rows = {
      {{"2048x1536"}, 1152, 864, 30}, {{"1920x1080"}, 960, 540, 30}, {{"1136x640"}, 1136, 640, 30},
      {{"1024x768"}, 1024, 768, 30},  {{"960x640"}, 960, 640, 30},   {{"480x320"}, 480, 320, 30},
  };
  return rows;
}

void ResolAND::onCreate() {
  // This must come first: it builds rez, and choose() finds no row while rez is empty.
  ResolutionChooser::onCreate();
  choose(table());
}

}  // namespace game

COGMARCH_REGISTER(game::ResolAND)
