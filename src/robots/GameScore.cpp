/*
 * Counts player deaths and named kills for a level and serves the totals to static callers. The
 * counting and reading calls go through Instance, which caches the found component in one shared
 * reference and searches again when that is empty or belongs to another engine. Deaths are sorted
 * by the dead object's layer. The scene-loaded callback sets the zero point that GameTime
 * subtracts, and quitting or destruction drops the cached reference.
 */
#include "robots/GameScore.h"

namespace game {

platform::Ref<GameScore> GameScore::instance;

void GameScore::reflect(platform::TypeBuilder<GameScore>& t) {
  t.field("playerLayerName", &GameScore::playerLayerName);
  t.field("enemyLayerName", &GameScore::enemyLayerName);
  t.state("deaths", &GameScore::deaths);
  t.state("kills", &GameScore::kills);
  t.state("startTime", &GameScore::startTime);
}

GameScore* GameScore::Instance(platform::Engine& engine) {
  GameScore* g = instance.get();
  // A tally of another engine (tests run several) is not this level's.
  if (g && &g->engine() != &engine) g = nullptr;
  if (!g) {
    g = engine.findComponent<GameScore>();
    instance = g;
  }
  return g;
}

void GameScore::RegisterDeath(const platform::SceneObject& dead) {
  platform::Engine& engine = dead.engine();
  GameScore* g = Instance(engine);
  if (!g) {
    engine.log().log("Game score not loaded");
    return;
  }
  const platform::Layers& layers = engine.layers();
  // The player layer is tested first, and a death on neither layer is not counted. A new name
  // starts at 0 in the map, so its first kill makes 1.
  if (dead.layer() == layers.fromName(g->playerLayerName)) ++g->deaths;
  else if (dead.layer() == layers.fromName(g->enemyLayerName)) ++g->kills[dead.name()];
}

int GameScore::Deaths(platform::Engine& engine) {
  GameScore* g = Instance(engine);
  return g ? g->deaths : 0;
}

std::vector<std::string> GameScore::KillTypes(platform::Engine& engine) {
  std::vector<std::string> out;
  if (GameScore* g = Instance(engine))
    for (const auto& [name, count] : g->kills) out.push_back(name);
  return out;
}

int GameScore::GetKills(platform::Engine& engine, const std::string& name) {
  GameScore* g = Instance(engine);
  if (!g) return 0;
  auto it = g->kills.find(name);
  return it == g->kills.end() ? 0 : it->second;
}

float GameScore::GameTime(platform::Engine& engine) {
  GameScore* g = Instance(engine);
  return g ? static_cast<float>(engine.time().time) - g->startTime : 0.0f;
}

void GameScore::onSceneLoaded() { startTime = static_cast<float>(engine().time().time); }

void GameScore::onAppQuit() { instance = nullptr; }

void GameScore::onDestroy() {
  // Only the cached tally clears the reference, so one destroyed late cannot drop a successor that
  // is already cached.
  if (instance.get() == this) instance = nullptr;
}

}  // namespace game

COGMARCH_REGISTER(game::GameScore)
