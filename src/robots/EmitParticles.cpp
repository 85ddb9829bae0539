/*
 * Sets the emit flag on its own object's particle emitter when signalled; without an emitter the
 * signal does nothing.
 */
#include "robots/EmitParticles.h"

#include "platform/render/particles.h"

namespace game {

void EmitParticles::reflect(platform::TypeBuilder<EmitParticles>& t) {
  t.message("OnSignal", &EmitParticles::OnSignal);
}

void EmitParticles::OnSignal() {
  if (auto* emitter = getComponent<platform::ParticleEmitter>()) emitter->emit = true;
}

}  // namespace game

COGMARCH_REGISTER(game::EmitParticles)
