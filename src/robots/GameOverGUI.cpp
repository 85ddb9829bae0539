/*
 * Shows the final score in immediate mode over a darkening screen. startTimed() reads the figures
 * from GameScore once, waits, and then raises backgroundFade and after it guiFade, while
 * onGuiPass() draws with whatever values those hold at that moment. The restart button starts
 * restart(), which takes the button away before handing over to DemoControl.
 */
#include "robots/GameOverGUI.h"

#include <algorithm>

#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "robots/DemoControl.h"
#include "robots/GameScore.h"

namespace game {

void GameOverGUI::reflect(platform::TypeBuilder<GameOverGUI>& t) {
  t.field("delay", &GameOverGUI::delay);
  t.field("fadeSpeed", &GameOverGUI::fadeSpeed);
  t.field("menuBackground", &GameOverGUI::menuBackground);
  t.field("scoreHeader", &GameOverGUI::scoreHeader);
  t.field("restartButton", &GameOverGUI::restartButton);
  t.state("background", &GameOverGUI::background);
  t.state("backgroundFade", &GameOverGUI::backgroundFade);
  t.state("guiFade", &GameOverGUI::guiFade);
  t.state("recordedTime", &GameOverGUI::recordedTime);
  t.state("deaths", &GameOverGUI::deaths);
  t.state("buzzerKills", &GameOverGUI::buzzerKills);
  t.state("spiderKills", &GameOverGUI::spiderKills);
  t.state("mechKills", &GameOverGUI::mechKills);
  t.state("points", &GameOverGUI::points);
  t.state("restarting", &GameOverGUI::restarting);
}

int robotScorePoints(int buzzerKills, int spiderKills, int mechKills, int deaths) {
  int points = static_cast<int>(float(mechKills) * GameOverGUI::kMechKillPrize +
                                (float(buzzerKills) * GameOverGUI::kBuzzerKillPrize +
                                 float(spiderKills) * GameOverGUI::kSpiderKillPrize));
  // Without deaths the sum stands, which also avoids a zero divisor. Otherwise the divisor grows
  // with the deaths, so twice as many leave about half the points, cut to a whole number.
  if (deaths != 0) points /= deaths * GameOverGUI::kDeathCostFactor;
  return points;
}

// 125 seconds give "2m 5s". Seconds are not padded and minutes do not roll over into hours: 3725
// gives "62m 5s".
std::string playTimeText(int seconds) {
  return std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s";
}

void GameOverGUI::CalculateScore() {
  platform::Engine& e = engine();
  recordedTime = static_cast<int>(GameScore::GameTime(e));
  deaths = GameScore::Deaths(e);
  buzzerKills = GameScore::GetKills(e, "KamikazeBuzzer");
  spiderKills = GameScore::GetKills(e, "EnemySpider");
  // Two kinds of mech are counted under separate names but share one line and one prize.
  mechKills = GameScore::GetKills(e, "EnemyMech") + GameScore::GetKills(e, "ConfusedEnemyMech");
  points = robotScorePoints(buzzerKills, spiderKills, mechKills, deaths);
}

platform::Routine GameOverGUI::startTimed() {
  CalculateScore();
  background = platform::Texture2D::solid(platform::Color(0, 0, 0, 1), 2, 2, "GameOverBackground");
  co_await platform::wait(delay);
  // The backdrop stops at half opacity, so the level stays visible behind it. The clamp lands
  // exactly on 0.5, which ends the loop; the panel starts to fade in only after that.
  while (backgroundFade < 0.5f) {
    backgroundFade = std::clamp(backgroundFade + engine().time().deltaTime * fadeSpeed, 0.0f, 0.5f);
    co_await platform::nextFrame();
  }
  while (guiFade < 1) {
    guiFade = std::clamp(guiFade + engine().time().deltaTime * fadeSpeed, 0.0f, 1.0f);
    co_await platform::nextFrame();
  }
  // The pointer is released only once the panel is fully shown, so that the restart button can be
  // clicked.
  if (auto* input = engine().module<platform::Input>()) {
    input->setCursorVisible(true);
    input->setCursorLocked(false);
  }
}

platform::Routine GameOverGUI::restart() {
  // Waiting first keeps the flag from changing inside the GUI pass that started this routine. The
  // second wait leaves a frame with the button gone before the scene is replaced.
  co_await platform::nextFrame();
  restarting = true;
  co_await platform::nextFrame();
  DemoControl::Restart(engine());
}

void GameOverGUI::onGuiPass() {
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  // The GUI colour is shared state: it is tinted twice below for the two fades and put back at the
  // end, or later drawing would inherit the transparency.
  const platform::Color remembered = gui->color();
  const platform::Vec2 screen = gui->screenSize();
  platform::Color c = remembered;
  c.a = backgroundFade;
  gui->setColor(c);
  gui->drawTexture(platform::Rect{0, 0, screen.x, screen.y}, background);

  c.a = guiFade;
  gui->setColor(c);
  const platform::Rect panel{(screen.x - kMenuWidth) / 2, (screen.y - kMenuHeight) / 2, kMenuWidth, kMenuHeight};
  gui->drawTexture(panel, menuBackground);
  if (scoreHeader)
    gui->drawTexture(platform::Rect{panel.x, panel.y, float(scoreHeader->width()), float(scoreHeader->height())}, scoreHeader);

  gui->beginArea(panel);
  gui->space(kMenuHeaderHeight);
  // The flexible space pushes the label to the left edge and the value to the right.
  auto line = [&](const char* label, const std::string& value) {
    gui->beginHorizontal();
    gui->layoutLabel(label);
    gui->flexibleSpace();
    gui->layoutLabel(value);
    gui->endHorizontal();
  };
  line("Buzzers disabled", std::to_string(buzzerKills));
  line("Spiders wrecked", std::to_string(spiderKills));
  line("Mechs destroyed", std::to_string(mechKills));
  gui->space(10);
  line("Deaths", std::to_string(deaths));
  line("Time", playTimeText(recordedTime));
  gui->space(10);
  line("Points", std::to_string(points));
  gui->flexibleSpace();
  if (!restarting) {
    gui->beginHorizontal();
    gui->flexibleSpace();
    platform::LayoutOptions size;
    size.width = kButtonWidth;
    size.height = kButtonHeight;
    if (gui->layoutButton(restartButton, nullptr, size)) startRoutine(restart(), "Restart");
    gui->flexibleSpace();
    gui->endHorizontal();
  }
  gui->flexibleSpace();
  gui->endArea();
  gui->setColor(remembered);
}

}  // namespace game

COGMARCH_REGISTER(game::GameOverGUI)
