/*
 * Serves the pause menu in immediate mode, with the engine's time scale as the one record of being
 * paused: zero shows the panel, any other value just the corner icon. start() applies the stored
 * sound switch and picks the buttons and keys that suit the platform. Each GUI pass handles the
 * corner click first, then draws, and acts on button presses once the layout is closed. Sound
 * changes go to the preference store and then to the global volume.
 */
#include "robots/DemoControl.h"

#include "flow/LanguageText.h"

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_store.h"

namespace game {

void DemoControl::reflect(platform::TypeBuilder<DemoControl>& t) {
  t.field("pauseIcon", &DemoControl::pauseIcon);
  t.field("menuBackground", &DemoControl::menuBackground);
  t.field("resumeButton", &DemoControl::resumeButton);
  t.field("restartButton", &DemoControl::restartButton);
  t.field("fullscreenButton", &DemoControl::fullscreenButton);
  t.field("muteButton", &DemoControl::muteButton);
  t.field("quitButton", &DemoControl::quitButton);
  t.state("fullScreenAvailable", &DemoControl::fullScreenAvailable);
  t.state("quitEnabled", &DemoControl::quitEnabled);
  t.state("directKeyQuit", &DemoControl::directKeyQuit);
  t.state("appliedVolume", &DemoControl::appliedVolume);
  t.message("FlipFullscreen", &DemoControl::FlipFullscreen);
  t.message("FlipMute", &DemoControl::FlipMute);
  t.message("FlipPause", &DemoControl::FlipPause);
  t.message("UpdateAudio", &DemoControl::UpdateAudio);
  // Bound to the RestartGame wrapper because Restart itself is static and takes the engine as its
  // argument.
  t.message("Restart", &DemoControl::RestartGame);
}

bool DemoControl::AudioEnabled() const { return engine().prefs().getInt(kAudioKey, 1) != 0; }

void DemoControl::setAudioEnabled(bool on) {
  engine().prefs().setInt(kAudioKey, on ? 1 : 0);
  applyVolume(on);
}

// The listener volume is global and EndOfLevel fades it to zero, so the stored switch has to be
// applied again when a level starts or the level could stay silent.
void DemoControl::UpdateAudio() { applyVolume(AudioEnabled()); }

void DemoControl::applyVolume(bool on) {
  appliedVolume = on ? 1.0f : 0.0f;
  platform::Audio::setListenerVolume(appliedVolume);
}

void DemoControl::start() {
  UpdateAudio();
  auto* device = engine().module<platform::Device>();
  if (!device) return;
  // Platforms not listed, and a missing Device module, keep the defaults: a Quit button, no
  // full-screen button, and keys that act directly.
  switch (device->platform()) {
    case platform::DevicePlatform::WindowsDesktop:
    case platform::DevicePlatform::MacDesktop:
      fullScreenAvailable = true;
      directKeyQuit = false;
      break;
    case platform::DevicePlatform::BrowserFullScreen:
    case platform::DevicePlatform::BrowserWindowed:
      quitEnabled = false;
      directKeyQuit = false;
      break;
    default:
      break;
  }
}

void DemoControl::quit() {
  if (auto* device = engine().module<platform::Device>()) device->quit();
  else engine().requestQuit();
}

// Escape is tested first and wins if both keys go down in one frame. The other keys only pause;
// they do not resume.
void DemoControl::everyFrame() {
  auto* input = engine().module<platform::Input>();
  if (!directKeyQuit || !input) return;
  if (input->keyDown("escape")) quit();
  else if (input->keyDown("return") || input->keyDown("menu")) engine().time().timeScale = 0;
}

// Any non-zero scale counts as running. Resuming goes to 1, so a slowed scale such as 0.5 is not
// restored.
void DemoControl::FlipPause() {
  float& scale = engine().time().timeScale;
  scale = scale == 0 ? 1.0f : 0.0f;
}

void DemoControl::FlipFullscreen() {
  if (auto* device = engine().module<platform::Device>()) device->setFullScreen(!device->fullScreen());
}

void DemoControl::Restart(platform::Engine& engine) {
  if (DemoControl* menu = engine.findComponent<DemoControl>()) engine.destroy(&menu->object());
  // The scale belongs to the engine rather than the scene; restarting from the paused menu would
  // otherwise load a frozen level.
  engine.time().timeScale = 1;
  engine.scenes().load(0);
}

bool DemoControl::menuButton(const std::shared_ptr<platform::Texture>& picture, const char* english,
                             const char* russian) {
  // Needs no null check because onGuiPass, its one caller, returns early without a Gui.
  auto* gui = engine().module<platform::Gui>();
  gui->beginHorizontal();
  gui->flexibleSpace();
  platform::LayoutOptions size;
  size.width = buttonWidth;
  size.height = buttonHeight;
  // The pictures are plain generated bars: the button says what it does on top of its picture.
  platform::GuiStyle style = platform::GuiSkin::defaultSkin()->button;
  // The style is a local copy, so these changes do not reach the shared skin. The same picture
  // serves all three states; hovering and pressing show in the text colour alone.
  for (platform::GuiStyleState* state : {&style.normal, &style.hover, &style.active}) state->background = picture;
  style.hover.textColor = style.active.textColor = platform::Color(1, 0.95f, 0.7f, 1);
  style.alignment = platform::TextAnchor::MiddleCenter;
  bool pressed = gui->layoutButton(LanguageText::pick(engine(), english, russian), &style, size);
  gui->flexibleSpace();
  gui->endHorizontal();
  return pressed;
}

void DemoControl::onGuiPass() {
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const platform::Vec2 screen = gui->screenSize();
  const platform::Rect corner{screen.x - cornerTextureSize, 0, cornerTextureSize, cornerTextureSize};
  platform::GuiEvent& event = gui->event();
  // Flipping before the panel is drawn lets the menu appear or vanish in the same pass. The event
  // is consumed so that no later control reacts to the same click.
  if (event.isPointerDown() && corner.contains(event.pointerPosition())) {
    FlipPause();
    event.consume();
  }
  gui->drawTexture(corner, pauseIcon);
  // The icon is a plain generated square: two bars on it say what it is for.
  platform::GuiStyle bars = platform::GuiSkin::defaultSkin()->label;
  bars.alignment = platform::TextAnchor::MiddleCenter;
  bars.fontSize = int(cornerTextureSize * 0.6f);
  bars.normal.textColor = platform::Color(0.1f, 0.1f, 0.12f, 1);
  gui->label(corner, engine().time().timeScale == 0 ? ">" : "II", &bars);
  if (engine().time().timeScale != 0) return;

  // Centred: on a 1280 by 720 screen the panel starts at x 540, y 239.5.
  const platform::Rect panel{(screen.x - menuWidth) / 2, (screen.y - menuHeight) / 2, menuWidth, menuHeight};
  gui->drawTexture(panel, menuBackground);
  gui->beginArea(panel);
  gui->space(menuHeaderHeight);
  bool resume = menuButton(resumeButton, "Resume", "Продолжить");
  gui->flexibleSpace();
  // Presses are only noted while the area is open and carried out after endArea, so that no action
  // changes the state the layout is being built from.
  bool fullScreen = false, sound = false, restart = false, leave = false;
  if (fullScreenAvailable) {
    fullScreen = menuButton(fullscreenButton, "Full screen", "Во весь экран");
    gui->flexibleSpace();
  }
  // The label tells the current state, not what a press will do.
  sound = menuButton(muteButton, AudioEnabled() ? "Sound: on" : "Sound: off",
                     AudioEnabled() ? "Звук: вкл." : "Звук: выкл.");
  gui->flexibleSpace();
  restart = menuButton(restartButton, "Restart", "Заново");
  if (quitEnabled) {
    gui->flexibleSpace();
    leave = menuButton(quitButton, "Quit", "Выход");
  }
  gui->endArea();

  if (resume) engine().time().timeScale = 1;
  if (fullScreen) FlipFullscreen();
  if (sound) FlipMute();
  if (restart) Restart(engine());
  if (leave) quit();
}

}  // namespace game

COGMARCH_REGISTER(game::DemoControl)
