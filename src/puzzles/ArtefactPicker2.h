#pragma once
// An artefact taken by a tap within reach (see ArtefactTapPicker).

#include "puzzles/ArtefactTapPicker.h"

namespace game {

class ArtefactPicker2 : public ArtefactTapPicker {
public:
  static constexpr const char* kTypeName = "ArtefactPicker2";
  static void reflect(platform::TypeBuilder<ArtefactPicker2>& t) { t.base<ArtefactTapPicker>(); }
};

}  // namespace game
