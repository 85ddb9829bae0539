/*
 * Draws the player's overlay: a red flash on damage, a centre dot, the health figure and a use
 * prompt. everyFrame compares health with the last value seen and runs two countdowns. The query
 * methods turn those countdowns, the cursor lock and the aimed object into answers, and onGuiPass
 * draws by them without changing any state.
 */
#include "player/PlayerHud.h"

#include <algorithm>
#include <cmath>

#include "flow/progress_keys.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "player/FPSInteraction.h"
#include "player/PlayerHealth.h"

namespace game {

void PlayerHud::reflect(platform::TypeBuilder<PlayerHud>& t) {
  t.field("healthShowSeconds", &PlayerHud::healthShowSeconds);
  t.field("flashSeconds", &PlayerHud::flashSeconds);
  t.field("flashAlpha", &PlayerHud::flashAlpha);
  t.field("reach", &PlayerHud::reach);
  t.field("dotSize", &PlayerHud::dotSize);
  t.state("lastHealth", &PlayerHud::lastHealth_);
  t.state("healthLeft", &PlayerHud::healthLeft_);
  t.state("flashLeft", &PlayerHud::flashLeft_);
}

void PlayerHud::start() {
  // Seeds the comparison in everyFrame, so the starting health does not count as a change.
  if (auto* h = object().getComponent<PlayerHealth>()) lastHealth_ = h->health;
}

void PlayerHud::everyFrame() {
  auto* h = object().getComponent<PlayerHealth>();
  if (!h) return;
  const float dt = engine().time().deltaTime;
  // Both countdowns run down before the change test, so a hit in this frame gets its full time.
  healthLeft_ = std::max(healthLeft_ - dt, 0.0f);
  flashLeft_ = std::max(flashLeft_ - dt, 0.0f);
  // A negative last value skips the comparison. A rise in health shows the figure only; a fall
  // also starts the flash.
  if (lastHealth_ >= 0 && h->health != lastHealth_) {
    healthLeft_ = healthShowSeconds;
    if (h->health < lastHealth_) flashLeft_ = flashSeconds;
  }
  lastHealth_ = h->health;
}

bool PlayerHud::showingHealth() const {
  return object().getComponent<PlayerHealth>() && healthLeft_ > 0;
}

float PlayerHud::flashStrength() const {
  if (flashLeft_ <= 0 || flashSeconds <= 0) return 0;
  // Fades linearly: half of flashSeconds left gives half of flashAlpha. The cap matters if
  // flashSeconds is shortened during a flash.
  return flashAlpha * std::min(1.0f, flashLeft_ / flashSeconds);
}

bool PlayerHud::showingDot() const {
  auto* input = engine().module<platform::Input>();
  return input && input->cursorLocked();
}

bool PlayerHud::showingPrompt() const {
  auto* input = engine().module<platform::Input>();
  if (!input || !object().getComponent<FPSInteraction>()) return false;
  platform::SceneObject* aimed = input->hoveredObject().get();
  if (!aimed) return false;
  // Walks up through the parents, so aiming at a child of the player gives no prompt either.
  for (const platform::SceneObject* o = aimed; o; o = o->parent())
    if (o == &object()) return false;  // the rig itself
  auto* camera = object().getComponentInChildren<platform::Camera>();
  const platform::Vec3 eye = camera ? camera->object().position() : object().position();
  // Measured to the object's position, not its surface, so a large object may need a closer
  // approach than its edge suggests.
  return glm::length(aimed->position() - eye) <= reach;
}

bool PlayerHud::russian() const {
  return engine().prefs().getInt(keys::kNewLengiu, 0) == keys::kRussian;
}

std::string PlayerHud::healthText() const {
  auto* h = object().getComponent<PlayerHealth>();
  // Rounded up, so 0.2 still reads 1 and a living player never sees 0; negative health reads 0.
  const int value = h ? static_cast<int>(std::ceil(std::max(h->health, 0.0f))) : 0;
  return (russian() ? "Здоровье " : "Health ") + std::to_string(value);
}

std::string PlayerHud::promptText() const {
  auto* input = engine().module<platform::Input>();
  const bool touch = input && input->touchSupported();
  if (russian()) return touch ? "Коснитесь: использовать" : "E: использовать";
  return touch ? "Tap: use" : "E: use";
}

void PlayerHud::onGuiPass() {
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const platform::Vec2 screen = gui->screenSize();
  platform::GuiStyle fill;
  if (float a = flashStrength(); a > 0) {
    fill.normal.backgroundColor = platform::Color(0.8f, 0.0f, 0.0f, a);
    gui->box(platform::Rect{0, 0, screen.x, screen.y}, {}, &fill);
  }
  if (showingDot()) {
    fill.normal.backgroundColor = platform::Color(1.0f, 1.0f, 1.0f, 0.8f);
    // Shifted back by half its size to centre it: a dot of 6 on a screen 800 wide spans 397 to
    // 403.
    gui->box(platform::Rect{screen.x * 0.5f - dotSize * 0.5f, screen.y * 0.5f - dotSize * 0.5f, dotSize, dotSize}, {}, &fill);
  }
  platform::GuiStyle text;
  // Scales with screen height but stays readable on small ones: 1080 gives 37, while 300 would
  // give 10 and is raised to 12.
  text.fontSize = std::max(12, static_cast<int>(screen.y * 0.035f));
  text.normal.textColor = platform::Color(1.0f, 1.0f, 1.0f, 1.0f);
  if (showingHealth()) {
    text.alignment = platform::TextAnchor::LowerLeft;
    gui->label(platform::Rect{screen.x * 0.02f, screen.y * 0.88f, screen.x * 0.4f, screen.y * 0.1f}, healthText(), &text);
  }
  if (showingPrompt()) {
    text.alignment = platform::TextAnchor::UpperCenter;
    gui->label(platform::Rect{screen.x * 0.25f, screen.y * 0.5f + dotSize * 2, screen.x * 0.5f, screen.y * 0.1f}, promptText(),
               &text);
  }
}

COGMARCH_REGISTER(game::PlayerHud)

}  // namespace game
