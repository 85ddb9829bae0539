#pragma once
// The chapter II button: open once "NewGlavaII" is 1; when released then, loads "selectlevel2".

#include "flow/GatedButton.h"
#include "flow/progress_keys.h"

namespace game {

class Glava2 : public GatedButton {
public:
  static constexpr const char* kTypeName = "Glava2";
  static void reflect(platform::TypeBuilder<Glava2>& t) { t.base<GatedButton>(); }
  Glava2() : GatedButton(keys::kNewGlavaII, "selectlevel2") {}
};

}  // namespace game
