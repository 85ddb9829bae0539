/*
 * Loads the next scene in the build order and covers the screen with black and the splash until
 * that scene reports in. The loading flag links the two: onSceneLoaded clears it and onGuiPass
 * draws only while it is set.
 */
#include "robots/InitLevelManager.h"

#include "platform/gui/gui.h"
#include "platform/scene/scene_store.h"

namespace game {

void InitLevelManager::reflect(platform::TypeBuilder<InitLevelManager>& t) {
  t.field("splash", &InitLevelManager::splash);
  t.state("background", &InitLevelManager::background);
  t.state("loading", &InitLevelManager::loading);
}

void InitLevelManager::start() {
  background = platform::Texture2D::solid(platform::Color(0, 0, 0, 1), 2, 2, "LoaderBackground");
  // Must come before the load, or this object would go away with its own scene.
  object().keepAcrossLoads();
  engine().scenes().load(engine().scenes().currentBuildIndex() + 1);
}

void InitLevelManager::onSceneLoaded() {
  // Its own scene reports as loaded before this loader has even started: only the scene
  // it asked for ends the splash.
  if (isStarted()) loading = false;
}

void InitLevelManager::onGuiPass() {
  if (!loading) return;
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const platform::Vec2 screen = gui->screenSize();
  gui->drawTexture(platform::Rect{0, 0, screen.x, screen.y}, background);
  if (!splash) return;
  float w = float(splash->width()), h = float(splash->height());
  // Only a picture wider than the screen is shrunk, keeping its proportions: 2000 x 1000 on a
  // screen 1000 wide becomes 1000 x 500.
  if (w > screen.x && w > 0) {
    h *= screen.x / w;
    w = screen.x;
  }
  gui->drawTexture(platform::Rect{(screen.x - w) / 2, (screen.y - h) / 2, w, h}, splash);
}

}  // namespace game

COGMARCH_REGISTER(game::InitLevelManager)
