// Every level of the story carries a QualityManager that applies its own step when the level
// starts: a level without one would keep whatever step the scene before it had set (a text
// adventure's Lowest, say), with that scene's detail cap on every shader.

#include <gtest/gtest.h>

#include "flow/FadeInOut.h"
#include "flow/QualityManager.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/install.h"
#include "platform/prefs/prefs.h"
#include "platform/render/shader.h"
#include "platform/scene/scene_store.h"

using namespace platform;
using game::Quality;
using game::QualityManager;

namespace {

TEST(QualityLevels, EveryLevelAppliesItsOwnStepAtStart) {
  // Chapter I in its order, then the catacombs.
  for (const char* scene : {"1", "2", "Level", "Level0-a", "Level1", "Level2", "Level3"}) {
    SCOPED_TRACE(scene);
    game::FadeInOut::resetShared();
    EngineConfig cfg;
    cfg.contentDir = COGMARCH_CONTENT_DIR;
    cfg.prefsPath = "";
    Engine engine(cfg);
    ASSERT_TRUE(installPlatform(engine, InstallOptions{}));
    engine.prefs().setInt(game::keys::kNewLengiu, game::keys::kEnglish);
    engine.prefs().setInt(game::keys::kNewStart, 1);
    // What an earlier scene left behind; no level asks for it.
    QualityManager::quality = Quality::Poor;
    Shader::setGlobalMaximumLOD(engine, int(Quality::Poor));
    ASSERT_TRUE(engine.scenes().loadNow(scene).ok());
    engine.runFrames(3);
    const std::vector<QualityManager*> managers = engine.findComponents<QualityManager>();
    ASSERT_EQ(managers.size(), 1u) << "one step per level";
    EXPECT_EQ(QualityManager::quality, managers[0]->currentQuality);
    EXPECT_NE(QualityManager::quality, Quality::Poor);
    EXPECT_EQ(Shader::globalMaximumLOD(engine), int(managers[0]->currentQuality));
  }
  QualityManager::resetShared();
  game::FadeInOut::resetShared();
}

}  // namespace
