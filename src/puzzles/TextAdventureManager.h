#pragma once
// The lowest quality step's text mode: a tour of the level's mood boxes. Switched on, it
// stops the player's movement, beams player and camera into each box in turn and types
// the box's adventure text onto the screen; a tap on the right or left half finishes the
// text or moves to the next or previous box. Its object carries the screen text it
// writes to, whose font and material the "<" and ">" markers reuse.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {
class ScreenText;
}

namespace game {

class MoodBox;

class TextAdventureManager : public platform::Component {
public:
  static constexpr const char* kTypeName = "TextAdventureManager";
  static constexpr const char* kHeader = "Cogmarch \n \n";
  static void reflect(platform::TypeBuilder<TextAdventureManager>& t);

  platform::ObjectRef player;                          // the object tagged "Player" when empty
  std::vector<platform::Ref<MoodBox>> playableMoodBoxes;  // the tour, in order
  float timePerChar = 0.125f;                          // seconds per typed character

  int currentBox() const { return currentMoodBox; }
  int typedCharacters() const { return textAnimation; }

  void BeamToBox(int index);
  void CheckInput();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void everyFrame() override;

private:
  const std::string* currentText() const;
  // `page` wrapped and sized to fit the screen from the text's anchor point; sets the font
  // size of the text and of the markers.
  std::string layOut(platform::ScreenText& t, const std::string& page);
  static constexpr float kPageMargin = 0.06f;  // of the screen, clear of the "<" and ">" markers
  platform::ScreenText* screenText() const;
  void switchMovement(bool on);

  int currentMoodBox = 0;
  int textAnimation = 0;
  float timer = 0;
  platform::Vec3 camOffset{0.0f};
  platform::ObjectRef leftArrow, rightArrow;
};

}  // namespace game
