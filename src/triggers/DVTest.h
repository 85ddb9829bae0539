#pragma once
// Burns away when tapped: the primary button released over the object starts (or
// restarts) the effect at once; removed after its lifetime.

#include "triggers/DissolveCore.h"

namespace game {

class DVTest : public DissolveEffect {
public:
  static constexpr const char* kTypeName = "DVTest";
  static void reflect(platform::TypeBuilder<DVTest>& t);
  DVTest() : DissolveEffect(0.2f, End::SilenceAndDestroySelf) {}

  void onPointerEnter() override { mouseOver = true; }
  void onPointerExit() override { mouseOver = false; }

protected:
  void beforeProgress() override;

private:
  bool mouseOver = false;  // the pointer is over the object
};

}  // namespace game
