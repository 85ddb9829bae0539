#pragma once
// The level's tally for the score screen: the player's deaths, kills counted per object
// name, and the level clock. One GameScore sits in a robot level; every Health reports its
// death here. The operations are static and safe without a GameScore in the scene: they
// then count nothing and read zero.

#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace game {

class GameScore : public platform::Component {
public:
  static constexpr const char* kTypeName = "GameScore";
  static void reflect(platform::TypeBuilder<GameScore>& t);

  std::string playerLayerName = "Player";  // deaths on this layer are the player's
  std::string enemyLayerName = "Enemies";  // deaths on this layer are kills

  // Counts the death of `dead` (called by Health on every death).
  static void RegisterDeath(const platform::SceneObject& dead);
  static int Deaths(platform::Engine& engine);
  static std::vector<std::string> KillTypes(platform::Engine& engine);  // names with kills
  static int GetKills(platform::Engine& engine, const std::string& name);
  static float GameTime(platform::Engine& engine);  // seconds since the scene finished loading
  // The scene's GameScore (found by type the first time), or nullptr.
  static GameScore* Instance(platform::Engine& engine);

  void onSceneLoaded() override;
  void onAppQuit() override;
  void onDestroy() override;

private:
  int deaths = 0;
  std::map<std::string, int> kills;
  float startTime = 0;
  static platform::Ref<GameScore> instance;
};

}  // namespace game
