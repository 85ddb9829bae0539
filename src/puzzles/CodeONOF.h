#pragma once
// Shows the door code's label ("HealthLabel") only once the code note has been read, in
// this run or any earlier one. The label must be active when the scene starts, or it
// cannot be found; it is hidden from the first frame until the code is known.

#include "platform/core/engine.h"

namespace game {

class CodeONOF : public platform::Component {
public:
  static constexpr const char* kTypeName = "CodeONOF";
  static void reflect(platform::TypeBuilder<CodeONOF>& t) {}

  static constexpr const char* kLabelName = "HealthLabel";

  void start() override;
};

}  // namespace game
