#pragma once
// A note that is shown and hidden again on successive calls, with its pick sound each
// time; the first call also switches its Door object on for good.

#include "puzzles/ToggleDoor.h"

namespace game {

class ZPOpen : public NoteDoor {
public:
  static constexpr const char* kTypeName = "ZPOpen";
  static void reflect(platform::TypeBuilder<ZPOpen>& t);
};

}  // namespace game
