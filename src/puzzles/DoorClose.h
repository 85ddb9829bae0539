#pragma once
// A door that only keeps count of being open or shut: something else in the scene shows it.

#include "puzzles/ToggleDoor.h"

namespace game {

class DoorClose : public ToggleDoor {
public:
  static constexpr const char* kTypeName = "DoorClose";
  static void reflect(platform::TypeBuilder<DoorClose>& t);

  platform::ObjectRef Door;  // kept for the scenes that set it; never read

  void Open() { dclosed = false; }
  void Close() { dclosed = true; }

private:
  void beginOpening() override { Open(); }
  void beginClosing() override { Close(); }
};

}  // namespace game
