#pragma once
// Back to a fresh install: at start clears the whole preferences store (the language and
// the first-start flag too, and sound is on again).

#include <string>

#include "platform/core/engine.h"

namespace game {

class DeleteAllPrefs : public platform::Component {
public:
  static constexpr const char* kTypeName = "DeleteAllPrefs";
  static void reflect(platform::TypeBuilder<DeleteAllPrefs>& t);
  std::string Attention;  // a note for the scene author; never read
  void start() override;
};

}  // namespace game
