/*
 * Exposes the click handler as a named message, so a scene can bind to it by that string.
 */
#include "flow/BackGUI.h"

#include "platform/scene/scene_store.h"

namespace game {

void BackGUI::reflect(platform::TypeBuilder<BackGUI>& t) {
  t.message("OnVitalbarBasicClicked", &BackGUI::OnVitalbarBasicClicked);
}

void BackGUI::OnVitalbarBasicClicked() { engine().scenes().load("MainMenu"); }

COGMARCH_REGISTER(game::BackGUI)

}  // namespace game
