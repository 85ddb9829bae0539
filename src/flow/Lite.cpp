/*
 * Opens the store page, then leads back to the menu; without a device module it logs a warning,
 * and the fade and load still follow.
 */
#include "flow/Lite.h"

#include "flow/FadeInOut.h"
#include "platform/device/device.h"
#include "platform/scene/scene_store.h"

namespace game {

void Lite::reflect(platform::TypeBuilder<Lite>& t) { t.message("lite", &Lite::lite); }

platform::Routine Lite::lite() {
  if (platform::Device* device = engine().module<platform::Device>()) device->openUrl(kStorePage);
  else engine().log().warning("no device to open the store page from", platform::ObjectRef(&object()));
  // At 0.2 per second, the 2 s wait covers about 0.4 of the fade.
  FadeInOut::fadeToBlack(0.2f);
  co_await platform::wait(2.0);
  engine().scenes().load("MainMenu");
}

COGMARCH_REGISTER(game::Lite)

}  // namespace game
