#pragma once
// Taking the book: a barrier comes up, the book's page is shown and the book is put away.

#include "puzzles/PickupSwitch.h"

namespace game {

class ArtefactPicker1 : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ArtefactPicker1";
  static void reflect(platform::TypeBuilder<ArtefactPicker1>& t);
  ArtefactPicker1();

  platform::ObjectRef thisObject;
  platform::ObjectRef Barer;
  platform::ObjectRef KnigaGUI;
};

}  // namespace game
