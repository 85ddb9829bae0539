#include "puzzles/TextAdventureManager.h"

#include "atmosphere/MoodBox.h"
#include "atmosphere/MoodBoxManager.h"
#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"

namespace game {

using namespace platform;

namespace {
// Whatever moves the player on this rig: the first-person controller, its motor, or the
// robot levels' controller.
constexpr const char* kMovementControllers[] = {"FirstPersonController", "CharacterMotor", "PlayerMoveController"};
}  // namespace

void TextAdventureManager::reflect(TypeBuilder<TextAdventureManager>& t) {
  t.field("player", &TextAdventureManager::player);
  t.field("playableMoodBoxes", &TextAdventureManager::playableMoodBoxes);
  t.field("timePerChar", &TextAdventureManager::timePerChar);
  t.state("currentMoodBox", &TextAdventureManager::currentMoodBox);
  t.state("textAnimation", &TextAdventureManager::textAnimation);
  t.state("timer", &TextAdventureManager::timer);
  t.state("camOffset", &TextAdventureManager::camOffset);
  t.state("leftArrow", &TextAdventureManager::leftArrow);
  t.state("rightArrow", &TextAdventureManager::rightArrow);
  t.message("BeamToBox", &TextAdventureManager::BeamToBox);
  t.message("CheckInput", &TextAdventureManager::CheckInput);
}

ScreenText* TextAdventureManager::screenText() const { return getComponent<ScreenText>(); }

const std::string* TextAdventureManager::currentText() const {
  if (currentMoodBox < 0 || currentMoodBox >= int(playableMoodBoxes.size())) return nullptr;
  const MoodBox* box = playableMoodBoxes[size_t(currentMoodBox)].get();
  return box ? &box->data.adventureString : nullptr;
}

void TextAdventureManager::switchMovement(bool on) {
  if (!player) return;
  for (const char* name : kMovementControllers)
    if (Component* c = player->getComponent(name)) {
      c->setEnabled(on);
      return;
    }
}

void TextAdventureManager::start() {
  if (!player) player = engine().findWithTag("Player");
  const ScreenText* own = screenText();
  const int adventureLayer = engine().layers().fromName("Adventure");
  auto marker = [&](const std::string& name, char text, TextAnchor anchor, float x) {
    SceneObject* o = engine().createObject(name);
    auto* t = o->addComponent<ScreenText>();
    t->text.assign(1, text);
    if (own) {
      t->font = own->font;
      t->material = own->material;
    }
    t->anchor = anchor;
    if (adventureLayer >= 0) o->setLayer(adventureLayer);
    o->setPosition({x, 0.1f, 0.0f});
    return ObjectRef(o);
  };
  leftArrow = marker("Left Arrow", '<', TextAnchor::UpperLeft, 0.01f);
  rightArrow = marker("Right Arrow", '>', TextAnchor::UpperRight, 0.99f);
}

void TextAdventureManager::onEnable() {
  textAnimation = 0;
  timer = timePerChar;
  if (!player) player = engine().findWithTag("Player");
  const Camera* cam = Camera::main(engine());
  if (cam && player) camOffset = cam->object().position() - player->position();
  BeamToBox(currentMoodBox);
  switchMovement(false);
  if (ScreenText* t = screenText()) t->setEnabled(true);
}

void TextAdventureManager::onDisable() {
  switchMovement(true);
  if (ScreenText* t = screenText()) t->setEnabled(false);
}

void TextAdventureManager::everyFrame() {
  const std::string* text = currentText();
  const int length = text ? int(text->size()) : 0;
  if (ScreenText* t = screenText()) {
    // Appended in place: GCC 12 warns falsely about overlap on a concatenation here.
    t->text.assign(kHeader);
    if (text) t->text.append(*text, 0, size_t(textAnimation));
  }
  if (textAnimation < length) {
    timer -= engine().time().deltaTime;
    if (timer <= 0) {
      ++textAnimation;
      timer = timePerChar;
    }
  }
  CheckInput();
}

void TextAdventureManager::BeamToBox(int index) {
  if (index < 0 || index >= int(playableMoodBoxes.size())) return;
  const MoodBox* box = playableMoodBoxes[size_t(index)].get();
  if (player && box) {
    player->setPosition(box->object().position());
    if (Camera* cam = Camera::main(engine())) cam->object().setPosition(player->position() + camOffset);
  }
  textAnimation = 0;
  timer = timePerChar;
}

void TextAdventureManager::CheckInput() {
  const Input* input = engine().module<Input>();
  const Device* device = engine().module<Device>();
  if (!input || !device) return;
  const int half = device->screenWidth() / 2;
  int step = 0;
  for (const Touch& touch : input->touches())
    if (touch.phase == TouchPhase::Ended) step = touch.position.x >= float(half) ? 1 : -1;
  if (step == 0 || playableMoodBoxes.empty()) return;
  const std::string* text = currentText();
  const int length = text ? int(text->size()) : 0;
  if (textAnimation < length) {
    textAnimation = length;
    return;
  }
  const int count = int(playableMoodBoxes.size());
  // Back from the first box would wrap to the last; from every other box, the last one
  // included, the left half steps back.
  if (step < 0 && currentMoodBox == 0) return;
  currentMoodBox = ((currentMoodBox + step) % count + count) % count;
  BeamToBox(currentMoodBox);
}

}  // namespace game

COGMARCH_REGISTER(game::TextAdventureManager)
