/*
 * A dissolve effect started by polling the pointer each frame.
 */
#include "triggers/DVTest.h"

#include "platform/input/input.h"

namespace game {

void DVTest::reflect(platform::TypeBuilder<DVTest>& t) {
  t.base<DissolveEffect>();
  reflectStarts(t, "starts");
  t.state("mouseOver", &DVTest::mouseOver);
}

void DVTest::beforeProgress() {
  auto* input = engine().module<platform::Input>();
  if (!mouseOver || !input || !input->pointerButtonUp(0)) return;
  // Calls setUp directly instead of request, though everyFrame would serve a request made here in
  // the same call too.
  if (auto m = ownMaterial()) setUp(*m);
}

}  // namespace game

COGMARCH_REGISTER(game::DVTest)
