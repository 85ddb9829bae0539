#pragma once
// The code note: shown and hidden like ZPOpen, and reading it makes the door code known
// for good. The first showing stores "CodeON" = 1, which every later scene and every later
// run of the game reads (CodeONOF), and switches CodON on.

#include "puzzles/ToggleDoor.h"

namespace game {

class ZPOpen2 : public NoteDoor {
public:
  static constexpr const char* kTypeName = "ZPOpen2";
  static void reflect(platform::TypeBuilder<ZPOpen2>& t);

  platform::ObjectRef CodON;  // shown once the code is known

private:
  void afterOpeningSound() override;
};

}  // namespace game
