// The monster's death: the death messages, the layer, the sound, the body left as scenery
// or removed later, the ragdoll, the object left behind, the hit effect and the blood decal.

#include "ai_world.h"

namespace ai_test {
namespace {

// Kills a monster with one hit of 100 and checks what remains in the scene at once, a frame later
// and after some seconds. The fixture adds the templates that a death may spawn, and
// loadAndStart() has to run before the hit because it fills the handle through which the hit goes.
// After the death the tests ask the handle, or a reference to the object, whether its target still
// exists, and find spawned copies by their template name with "(Clone)" added.
struct Death : AiWorld {
  Death() {
    templates.push_back({{"name", "Corpse"}, {"components", Json::array({{{"type", "BoxCollider"}, {"size", {0.6, 0.4, 1.8}}}})}});
    templates.push_back({{"name", "Key"}});
    templates.push_back({{"name", "Blood"}});
    templates.push_back({{"name", "Spark"}});
  }
  // Handles survive the component's removal at the end of the frame.
  Ref<AdvancedAiEnemy> handle;
  // Takes the handle after the first frame, so in tests that loop it always points into the scene
  // just loaded and not at the monster of the round before.
  void loadAndStart() {
    load();
    frames();
    handle = &enemy();
  }
};

TEST_F(Death, MessagesGoToTheTargetAndToTheMonstersOwnObjectOnlyWhenNamed) {
  for (bool named : {true, false}) {
    objects = Json::array();
    floor();
    player({0, 0, -8});
    Json& m = monster("Monster", {0, 0, 0},
                      {{"generalParameters", {{"MessageTargetOnDeath", named ? "MonsterDied" : ""},
                                              {"MessageAiOnDeath", named ? "IDied" : ""}}}});
    // The listener sits on the child and not on the monster itself, so hearing the message proves
    // that it travels down the hierarchy.
    m["children"][0]["components"].push_back({{"type", DeathListener::kTypeName}});
    loadAndStart();
    DeathListener* listener = object("Monster").findChild("Model")->getComponent<DeathListener>();
    handle->GotHit(100);
    EXPECT_EQ(target().deaths, named ? 1 : 0);
    EXPECT_EQ(listener->heard, named ? 1 : 0) << "a broadcast reaches the model below";
  }
}

TEST_F(Death, TheBodyStaysAsSceneryOnTheDefaultLayer) {
  player({0, 0, -8});
  monster("Monster", {0, 0, 0}, {{"animations", {{"deathAnim", {"Die"}}}}, {"sounds", {{"dieSfx", "Scream"}}},
                                 {"soundsVolume", {{"dieVolume", 0.6}}}});
  // Added just so that the removal of a rigid body can be checked; back() is the monster, the
  // object added last.
  objects.back()["components"].push_back({{"type", "RigidBody"}, {"isKinematic", true}});
  loadAndStart();
  SceneObject& m = object("Monster");
  handle->GotHit(100);
  EXPECT_EQ(m.layer(), 0);
  EXPECT_TRUE(playing("Die"));
  // The scream sits on an object of its own, because the monster's own AudioSource is removed
  // within the next frame and could not finish playing it.
  SceneObject* scream = engine.find("One shot audio");
  ASSERT_NE(scream, nullptr) << "the death sound plays where the body is";
  EXPECT_FLOAT_EQ(scream->getComponent<AudioSource>()->volume(), 0.6f);
  frames();
  EXPECT_FALSE(handle) << "the monster component goes";
  EXPECT_EQ(m.getComponent<Collider>(), nullptr) << "its capsule and the awareness sphere";
  EXPECT_EQ(m.getComponent<NavAgent>(), nullptr);
  EXPECT_EQ(m.getComponent<RigidBody>(), nullptr);
  EXPECT_EQ(m.getComponent<AudioSource>(), nullptr);
  EXPECT_NE(engine.find("Monster"), nullptr);
  frames(10);
  EXPECT_TRUE(playing("Die"));
}

TEST_F(Death, ADisappearingBodyGoesItsDelayAfterItsClipAndSoundsEnd) {
  player({0, 0, -8});
  monster("Monster", {0, 0, 0},
          {{"animations", {{"deathAnim", {"Die"}}}},  // 1 s
           {"generalParameters", {{"disappearOnDeath", true}, {"disappearDelay", 2}}}});
  loadAndStart();
  // This reference turns false once the object is destroyed, while a plain C++ reference would
  // dangle at the last check.
  const ObjectRef body = &object("Monster");
  handle->GotHit(100);
  frames();
  EXPECT_TRUE(handle) << "the component stays to watch the clip";
  EXPECT_EQ(body->getComponent<NavAgent>(), nullptr);
  EXPECT_NE(body->getComponent<AudioSource>(), nullptr);
  // The body is due 1 s of clip plus 2 s of delay after the death, at 3 s. The checks fall shortly
  // after 2.8 s and 3.2 s, a margin of about 0.2 s on both sides.
  seconds(2.8);
  EXPECT_TRUE(body);
  seconds(0.4);
  EXPECT_FALSE(body);
}

TEST_F(Death, ARagdollTakesTheBodysPlaceAndMayPlayADeathClip) {
  // The death clip is set in both rounds, so a corpse without an Animation in the second one is
  // due to ragdollPlayDieAnim alone.
  for (bool withClip : {true, false}) {
    objects = Json::array();
    floor();
    player({0, 0, -8});
    monster("Monster", {2, 0, 1},
            {{"animations", {{"deathAnim", {"Die"}}}},
             {"generalParameters",
              {{"ragdollifyOnDeath", true}, {"ragdollPlayDieAnim", withClip}, {"ragdollTemplate", {{"template", "Corpse"}}}}}},
            40);
    objects.back()["scale"] = {1.2, 1.2, 1.2};
    loadAndStart();
    const ObjectRef body = &object("Monster");
    // Read before the hit, because the monster's object is gone a frame later when the corpse is
    // compared with it.
    const Quat turned = body->rotation();
    handle->GotHit(100);
    frames();
    EXPECT_FALSE(body) << "the monster's object goes";
    SceneObject* corpse = engine.find("Corpse(Clone)");
    ASSERT_NE(corpse, nullptr);
    EXPECT_LT(flatDistance(corpse->position(), {2, 0, 1}), 0.01f);
    EXPECT_LT(platform::angleBetween(corpse->rotation(), turned), 0.1f);
    EXPECT_NEAR(corpse->localScale().x, 1.2f, 1e-5f);
    auto* animation = corpse->getComponent<Animation>();
    EXPECT_EQ(animation != nullptr, withClip);
    if (withClip) {
      EXPECT_TRUE(animation->isPlaying("DeathAnimation"));
      EXPECT_EQ(animation->getClip("DeathAnimation")->name(), "Die");
    }
    // Removes this round's corpse, so that the search by name in the next round cannot return it.
    engine.destroy(corpse);
    frames();
  }
}

TEST_F(Death, ItLeavesItsObjectItsHitEffectAndItsBloodBehind) {
  player({0, 0, -8});
  monster("Monster", {3, 0, -2},
          {{"generalParameters",
            {{"leaveGoOnDeath", {{"template", "Key"}}}, {"leaveGoOffset", {0.5, 0.5, 0.5}},
             {"hitParticleFx", {{"template", "Spark"}}}, {"bloodDecalDead", {{"template", "Blood"}}}}}},
          70);
  loadAndStart();
  handle->GotHit(100);
  // No frame has run since the hit, so finding the copies here shows that they are spawned inside
  // it.
  SceneObject* key = engine.find("Key(Clone)");
  ASSERT_NE(key, nullptr);
  // The offset is added along the world axes: (3, 0, -2) plus 0.5 on each gives (3.5, 0.5, -1.5),
  // although the monster is turned by 70 degrees.
  EXPECT_NEAR(glm::distance(key->position(), Vec3(3.5f, 0.5f, -1.5f)), 0.0f, 0.01f);
  EXPECT_LT(platform::angleBetween(key->rotation(), identityQuat()), 0.01f) << "unrotated";
  SceneObject* spark = engine.find("Spark(Clone)");
  ASSERT_NE(spark, nullptr);
  EXPECT_NEAR(spark->position().y, 1.0f, 0.01f);
  SceneObject* blood = engine.find("Blood(Clone)");
  ASSERT_NE(blood, nullptr);
  // The decal lies 0.05 m above the floor, whose top is at y = 0.
  EXPECT_NEAR(glm::distance(blood->position(), Vec3(3, 0.05f, -2)), 0.0f, 0.01f);
  EXPECT_GT(glm::dot(blood->up(), Vec3(0, 1, 0)), 0.999f) << "up along the floor's normal";
}

}  // namespace
}  // namespace ai_test
