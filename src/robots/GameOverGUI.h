#pragma once
// The score screen that fades in over a finished robot level: kills by robot kind, deaths,
// play time and points, with a restart button. Deaths are costly: each one divides the
// points by another hundred.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game {

class GameOverGUI : public platform::Component {
public:
  static constexpr const char* kTypeName = "GameOverGUI";
  static void reflect(platform::TypeBuilder<GameOverGUI>& t);

  static constexpr float kMenuWidth = 200, kMenuHeight = 241, kMenuHeaderHeight = 26;
  static constexpr float kButtonWidth = 175, kButtonHeight = 30;
  static constexpr int kDeathCostFactor = 100;
  static constexpr int kBuzzerKillPrize = 100, kSpiderKillPrize = 50, kMechKillPrize = 500;

  float delay = 3;      // seconds before the fade-in
  float fadeSpeed = 1;  // opacity per second
  std::shared_ptr<platform::Texture> menuBackground, scoreHeader, restartButton;

  platform::Routine startTimed() override;
  void onGuiPass() override;

  void CalculateScore();
  int shownPoints() const { return points; }

private:
  platform::Routine restart();

  std::shared_ptr<platform::Texture> background;
  float backgroundFade = 0, guiFade = 0;
  int recordedTime = 0, deaths = 0, buzzerKills = 0, spiderKills = 0, mechKills = 0, points = 0;
  bool restarting = false;
};

// The points for these kills and deaths.
int robotScorePoints(int buzzerKills, int spiderKills, int mechKills, int deaths);
// "{0}m {1}s" filled with the whole minutes and the remaining seconds.
std::string playTimeText(int seconds);

}  // namespace game
