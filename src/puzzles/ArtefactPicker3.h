#pragma once
// An artefact taken by a tap within reach (see ArtefactTapPicker).

#include "puzzles/ArtefactTapPicker.h"

namespace game {

class ArtefactPicker3 : public ArtefactTapPicker {
public:
  static constexpr const char* kTypeName = "ArtefactPicker3";
  static void reflect(platform::TypeBuilder<ArtefactPicker3>& t) { t.base<ArtefactTapPicker>(); }
};

}  // namespace game
