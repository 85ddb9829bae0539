#pragma once
// Chapter I level buttons 2 to 6. At start, when the level's key is 1, the button changes
// the look of a scene object found by name: level 2 removes its lock picture, levels 3 to 6
// switch on their picture's renderer. A pointer entering the button turns its own material
// gray for the rest of the scene; a release loads the level's loading screen while the key
// is 1 (read again at the tap). A tap on a locked button does nothing at all.

#include <string>

#include "platform/core/engine.h"

namespace game {

enum class UnlockedLook {
  HideObject,    // deactivate the found object
  ShowRenderer,  // switch on the found object's renderer
};

class LevelButton : public platform::Component {
public:
  static constexpr const char* kTypeName = "LevelButton";
  static void reflect(platform::TypeBuilder<LevelButton>&) {}

  static constexpr platform::Color kGray{0.5f, 0.5f, 0.5f, 1.0f};

  const std::string& key() const { return key_; }
  const std::string& lookObject() const { return lookObject_; }
  UnlockedLook look() const { return look_; }
  const std::string& target() const { return target_; }

  void start() override;
  void onPointerEnter() override;
  void onPointerUp() override;

protected:
  LevelButton(std::string key, std::string lookObject, UnlockedLook look, std::string target)
      : key_(std::move(key)), lookObject_(std::move(lookObject)), look_(look), target_(std::move(target)) {}

private:
  std::string key_;
  std::string lookObject_;
  UnlockedLook look_;
  std::string target_;
};

}  // namespace game
