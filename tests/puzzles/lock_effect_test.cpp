// The locks' companions: effects spawned where they are wanted (or at the main camera) and
// removed after their times, and the tool list a scene gives the player.

#include "platform/render/camera.h"
#include "puzzles/LockEffect.h"
#include "puzzles/LockToolInventory.h"
#include "puzzles/lock_puzzle_world.h"

namespace lock_test {
namespace {

// The first entry names no place and no lifetime, so it falls back to the main camera and the
// default time. The second goes to Hinge, and its 0 means no removal. The third has no effect to
// copy. The component's own removeAfter of 1 applies to Effects, the object that carries it. The
// 90 degree yaw and the 45 degree roll show whose rotation a copy took.
constexpr const char* kEffectScene = R"({
  "templates": [{"name": "Sparks"}],
  "objects": [
    {"name": "View", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "main": true}]},
    {"name": "Hinge", "position": [5, 0, 5], "rotation": [0, 0, 45]},
    {"name": "Effects", "components": [{"type": "LockEffect", "removeAfter": 1, "effects": [
      {"effect": {"template": "Sparks"}},
      {"effect": {"template": "Sparks"}, "createAt": {"object": "Hinge"}, "removeAfter": 0},
      {"createAt": {"object": "Hinge"}}]}]},
    {"name": "Player", "tag": "Player", "components": [{"type": "LockToolInventory", "inventory": [
      {"tool": "safecracking tools", "count": 2}, {}]}]}
  ]})";

class LockEffectWorld : public LockWorld {
protected:
  void SetUp() override { load(kEffectScene); }
  // The test indexes this list, so it relies on the scene roots keeping the order of the entries:
  // camera copy first, hinge copy second.
  std::vector<SceneObject*> sparks() {
    std::vector<SceneObject*> out;
    for (SceneObject* o : engine.sceneRoots())
      if (o->name() == "Sparks(Clone)") out.push_back(o);
    return out;
  }
};

TEST_F(LockEffectWorld, EffectsAppearAtTheirPlaceOrAtTheMainCameraAndGoAfterTheirTimes) {
  ObjectRef effects = engine.find("Effects");
  effects->sendMessage("CreateEffect");
  auto copies = sparks();
  ASSERT_EQ(copies.size(), 2u) << "an entry without an effect is skipped";
  SceneObject* atCamera = copies[0];
  SceneObject* atHinge = copies[1];
  EXPECT_NEAR(glm::distance(atCamera->position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_GT(glm::dot(atCamera->forward(), Vec3(1, 0, 0)), 0.9999f) << "turned as the camera";
  EXPECT_NEAR(glm::distance(atHinge->position(), Vec3(5, 0, 5)), 0.0f, 1e-5f);
  EXPECT_NEAR(atHinge->eulerAngles().z, 45.0f, 1e-3f);

  // An ObjectRef reads false once its object is destroyed, so it can still be tested after the
  // waits, when a raw pointer could dangle.
  ObjectRef first = atCamera, kept = atHinge;
  // 64 frames of 1/64 s make exactly one second; the extra frame carries the clock past the
  // deadline.
  seconds(1.0);
  frame();
  EXPECT_FALSE(effects) << "the component's own object goes after its removeAfter";
  EXPECT_TRUE(first);
  seconds(1.0);
  frame();
  EXPECT_FALSE(first) << "a copy goes after its entry's removeAfter";
  EXPECT_TRUE(kept) << "0 keeps it";
  EXPECT_EQ(problems(), 0);
}

TEST_F(LockEffectWorld, ThePlayersToolsComeFromTheScene) {
  auto* tools = engine.find("Player")->getComponent<game::LockToolInventory>();
  ASSERT_NE(tools, nullptr);
  ASSERT_EQ(tools->inventory.size(), 2u);
  EXPECT_EQ(tools->inventory[0].tool, "safecracking tools");
  EXPECT_EQ(tools->inventory[0].count, 2);
  // The empty entry in the scene takes the defaults for both fields.
  EXPECT_EQ(tools->inventory[1].tool, "lockpicks");
  EXPECT_EQ(tools->inventory[1].count, 1);
}

}  // namespace
}  // namespace lock_test
