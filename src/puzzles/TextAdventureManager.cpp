/*
 * Types the current mood box's text onto the screen and moves player and camera between boxes on
 * taps. onEnable measures the camera's offset, beams to the current box and stops movement;
 * onDisable hands movement back. In between, everyFrame lays out the page, cuts it to the
 * characters typed so far, advances the count and lets CheckInput act on taps. CheckInput picks
 * the box, and BeamToBox restarts the typing for it.
 */
#include "puzzles/TextAdventureManager.h"

#include <algorithm>

#include "atmosphere/MoodBox.h"
#include "atmosphere/MoodBoxManager.h"
#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"
#include "puzzles/text_adventure_layout.h"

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

// Null for an index outside the tour or an empty box reference; callers then count a length of 0.
// The pointer leads into the box's own data, not to a copy.
const std::string* TextAdventureManager::currentText() const {
  if (currentMoodBox < 0 || currentMoodBox >= int(playableMoodBoxes.size())) return nullptr;
  const MoodBox* box = playableMoodBoxes[size_t(currentMoodBox)].get();
  return box ? &box->data.adventureString : nullptr;
}

// Only the first controller found, in the order of the list, is switched; a later one on the same
// player is left as it is.
void TextAdventureManager::switchMovement(bool on) {
  if (!player) return;
  for (const char* name : kMovementControllers)
    if (Component* c = player->getComponent(name)) {
      c->setEnabled(on);
      return;
    }
}

// The player is looked up here and in onEnable, so neither depends on the other having run first.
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
  // Must be measured before BeamToBox moves the player, since the beam adds this offset to the new
  // position.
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
  const int length = text ? characterCount(*text) : 0;
  if (ScreenText* t = screenText()) {
    // The whole page is laid out, not just what is typed, so lines do not jump about as
    // the words come in.
    std::string page = kHeader;
    if (text) page += *text;
    t->text = layOut(*t, page);
    // The header counts as already typed, so it shows from the first frame. Lengths are in
    // characters, and characterPrefix turns them into the size that resize needs.
    t->text.resize(characterPrefix(t->text, characterCount(kHeader) + textAnimation));
  }
  if (textAnimation < length) {
    timer -= engine().time().deltaTime;
    // At most one character comes per frame, and the overshoot is dropped: with 0.125 s per
    // character and 0.05 s frames, one appears every third frame, so every 0.15 s.
    if (timer <= 0) {
      ++textAnimation;
      timer = timePerChar;
    }
  }
  CheckInput();
}

std::string TextAdventureManager::layOut(ScreenText& t, const std::string& page) {
  const Device* device = engine().module<Device>();
  if (!device || device->screenWidth() <= 0 || device->screenHeight() <= 0) return page;
  const float w = float(device->screenWidth()), h = float(device->screenHeight());
  // The page runs from the text's own anchor point to clear of the ">" marker on the right
  // and a little above the bottom edge; a text placed oddly still gets most of the screen.
  Vec2 topLeft = t.screenPosition(w, h);
  // Screen y grows upwards here, so the height runs from the anchor down to the bottom margin. On
  // a 1000 pixel wide screen with the anchor at x = 100, the width is 940 - 100 = 840.
  Vec2 box{w * (1.0f - kPageMargin) - topLeft.x, topLeft.y - h * kPageMargin};
  if (box.x < w * 0.3f || box.y < h * 0.3f) box = {w * (1.0f - 2.0f * kPageMargin), h * (1.0f - 2.0f * kPageMargin)};
  static const Font kFallback;
  const Font& font = t.font ? *t.font : kFallback;
  // The starting size follows the screen: 1920 x 1080 gives 1080 / 16, cut to 67, while an upright
  // 1080 x 1920 is held by its width, 1512 / 16, cut to 94.
  FittedText fitted = fitTextToBox(page, font, box, std::max(6, int(std::min(h, w * 1.4f) / 16.0f)), 6, t.lineSpacing);
  t.fontSize = fitted.fontPixels;
  for (const ObjectRef& marker : {leftArrow, rightArrow})
    if (marker)
      if (auto* m = marker->getComponent<ScreenText>()) m->fontSize = fitted.fontPixels;
  return fitted.text;
}

// An index outside the tour changes nothing, while an empty box reference restarts the typing
// without a move. currentMoodBox is not set here; CheckInput sets it before calling.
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
  // If several touches end in one frame, the last in the list decides. A touch exactly on the
  // middle counts as right.
  for (const Touch& touch : input->touches())
    if (touch.phase == TouchPhase::Ended) step = touch.position.x >= float(half) ? 1 : -1;
  if (step == 0 || playableMoodBoxes.empty()) return;
  const std::string* text = currentText();
  const int length = text ? characterCount(*text) : 0;
  // A tap during typing, on either half, just completes the text; returning here keeps the same
  // tap from also changing the box.
  if (textAnimation < length) {
    textAnimation = length;
    return;
  }
  const int count = int(playableMoodBoxes.size());
  // Back from the first box would wrap to the last; from every other box, the last one
  // included, the left half steps back.
  if (step < 0 && currentMoodBox == 0) return;
  // Stepping on from the last box wraps to the first: with 4 boxes, 3 + 1 gives 0.
  currentMoodBox = ((currentMoodBox + step) % count + count) % count;
  BeamToBox(currentMoodBox);
}

}  // namespace game

COGMARCH_REGISTER(game::TextAdventureManager)
