#include "flow/ReBirth.h"

#include "flow/ShaderDatabase.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"

namespace game {

void ReBirth::start() {
  platform::Camera* main = platform::Camera::main(engine());
  if (main && main->object().getComponent<platform::AudioListener>()) platform::Audio::setListenerVolume(1);
  // Owned here, so the white-in ends with this component's object, not the database's.
  if (auto* database = getComponent<ShaderDatabase>()) startRoutine(database->WhiteIn(), "WhiteIn");
  if (auto* camera = getComponent<platform::Camera>()) camera->backgroundColor = platform::Color(1, 1, 1, 1);
}

}  // namespace game

COGMARCH_REGISTER(game::ReBirth)
