#pragma once
// An artefact taken by a tap within reach (see ArtefactTapPicker).

#include "puzzles/ArtefactTapPicker.h"

namespace game {

class ArtefactPicker4 : public ArtefactTapPicker {
public:
  static constexpr const char* kTypeName = "ArtefactPicker4";
  static void reflect(platform::TypeBuilder<ArtefactPicker4>& t) { t.base<ArtefactTapPicker>(); }
};

}  // namespace game
