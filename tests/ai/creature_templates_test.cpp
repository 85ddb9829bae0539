// The creature templates as levels place them: a body of limbs whose model carries the
// clips under the names the AI kinds play, clips that move those limbs (and only limbs the
// body has), and an AI put on a placed copy that drives them.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ai/AIMuvi.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/install.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"
#include "support/content_scene.h"

namespace ai_test {
namespace {

using namespace platform;
using Json = nlohmann::json;

// Loads creature templates into a scene and compares what comes out with a table of expected
// clips, limbs and heights. Two tests walk the whole table, one for limbs and meshes and one for
// the curves inside the clips; the other two step the engine to see the ghoul's clips move its
// limbs and the stalker's AI find its own. The model is taken from the root's first child or by
// the name "Model", and limb paths are relative to it.
struct CreatureCase {
  const char* name;
  std::vector<std::string> clips;
  std::vector<std::string> limbs;  // paths under the model that must be there
  std::vector<std::string> absent;  // and must not
  float minHeight, maxHeight;      // top of what it draws, standing
};

// A clip added to a template has to be listed here too, since the number of clips on the model
// must equal the length of this list. The limb lists are looser: they name paths that must exist,
// and other limbs may be there as well.
const std::vector<CreatureCase> kCreatures = {
    {"CreatureGhoul",
     {"ghoul_idle", "ghoul_walk", "ghoul_run", "ghoul_claw", "ghoul_bite", "ghoul_hit", "ghoul_death", "ghoul_jump",
      "ghoul_wounded"},
     {"Hips/Spine/Head/Jaw", "Hips/Spine/ArmL/ForearmL/HandL", "Hips/Spine/ArmR/ForearmR/HandR", "Hips/LegL/ShinL/FootL",
      "Hips/LegR/ShinR/FootR"},
     {},
     1.4f, 1.75f},
    {"CreatureStalker",
     {"idle_headless", "walkfowardheadless", "attack1", "stalker_hit", "stalker_death"},
     {"Hips/Spine/ArmL/ForearmL/HandL", "Hips/Spine/ArmR/ForearmR/HandR", "Hips/LegL/ShinL/FootL", "Hips/LegR/ShinR/FootR"},
     {"Hips/Spine/Head"},
     1.8f, 2.0f},
    {"CreatureSlender",
     {"slender_idle", "slender_reach"},
     {"Hips/Spine/Head", "Hips/Spine/ArmL/ForearmL/HandL", "Hips/LegR/ShinR/FootR"},
     {"Hips/Spine/Head/Jaw"},
     2.4f, 2.6f},
    {"CreatureCrawler",
     {"crawler_idle", "crawler_crawl", "crawler_lunge", "crawler_hit", "crawler_death", "crawler_jump"},
     {"Body/Head/Jaw", "Body/ArmL/ForearmL/HandL", "Body/ArmR/ForearmR/HandR", "Body/LegL/ShinL/FootL", "Body/LegR/ShinR/FootR"},
     {},
     0.55f, 0.9f},
};

struct CreatureTemplates : content_test::ContentScene {
  SceneObject* place(const Json& objects) { return load(objects, "creatures"); }
};

// Every object under `model` by its path from it.
void collect(SceneObject& o, const std::string& path, std::map<std::string, SceneObject*>& out) {
  for (SceneObject* c : o.children()) {
    // Paths carry no leading slash and leave out the model itself, so a foot appears as
    // "Hips/LegL/ShinL/FootL". Clip curves name their limbs in the same form, which lets the tests
    // look them up directly.
    std::string p = path.empty() ? c->name() : path + "/" + c->name();
    out[p] = c;
    collect(*c, p, out);
  }
}

TEST_F(CreatureTemplates, EachHasItsLimbsAndDrawsThemWithAMaterialPerPart) {
  for (const CreatureCase& c : kCreatures) {
    SCOPED_TRACE(c.name);
    SceneObject* root = place(Json::array({{{"use", c.name}}}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), c.name);
    EXPECT_NE(root->getComponent<CapsuleCollider>(), nullptr) << "a body that shots hit";
    ASSERT_FALSE(root->children().empty());
    // The emptiness check before this must be an ASSERT, because front() on an empty list is
    // undefined.
    SceneObject* model = root->children().front();
    EXPECT_EQ(model->name(), "Model") << "the first child is the model the AI animates";
    ASSERT_NE(model->getComponent<Animation>(), nullptr);
    for (auto& limb : c.limbs) EXPECT_NE(model->findPath(limb), nullptr) << limb;
    for (auto& limb : c.absent) EXPECT_EQ(model->findPath(limb), nullptr) << limb;
    Bounds all;
    // Counts the renderers and also marks the first one, whose bounds start the total.
    int parts = 0;
    for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>()) {
      auto mesh = r->drawnMesh();
      ASSERT_NE(mesh, nullptr) << r->object().path();
      // One material slot per submesh; a shorter list would leave a submesh without one, and a
      // longer one would name a part the mesh lacks.
      EXPECT_EQ(r->sharedMaterials().size(), size_t(mesh->subMeshCount())) << r->object().path();
      for (auto& m : r->sharedMaterials()) EXPECT_NE(m, nullptr) << r->object().path();
      // Starting from the first part's bounds keeps whatever a fresh Bounds holds out of the
      // result, so the heights below come from drawn parts alone.
      if (parts++ == 0) all = r->worldBounds();
      else all.encapsulate(r->worldBounds());
    }
    EXPECT_GE(parts, 8) << "a body of limbs, not a capsule";
    EXPECT_GE(all.max().y, c.minHeight);
    EXPECT_LE(all.max().y, c.maxHeight);
    EXPECT_GT(all.min().y, -0.05f) << "stands on the floor, not in it";
  }
}

TEST_F(CreatureTemplates, TheirClipsMoveTheirOwnLimbsAndTheLoopsCloseUp) {
  for (const CreatureCase& c : kCreatures) {
    SCOPED_TRACE(c.name);
    SceneObject* root = place(Json::array({{{"use", c.name}}}));
    ASSERT_NE(root, nullptr);
    SceneObject* model = root->children().front();
    auto* anim = model->getComponent<Animation>();
    std::map<std::string, SceneObject*> limbs;
    collect(*model, "", limbs);
    // An exact count, so a clip that the table does not know fails here even if the listed ones
    // are present.
    ASSERT_EQ(size_t(anim->clipCount()), c.clips.size());
    for (const std::string& name : c.clips) {
      SCOPED_TRACE(name);
      std::shared_ptr<AnimationClip> clip = anim->getClip(name);
      ASSERT_NE(clip, nullptr) << "the model carries it under that name";
      EXPECT_GT(clip->length(), 0.2f);
      // A set of paths, so a limb with curves on three axes still counts as one limb.
      std::set<std::string> moved;
      for (const ClipCurve& curve : clip->curves()) {
        EXPECT_TRUE(limbs.count(curve.path)) << "no limb " << curve.path;
        float lo = 1e9f, hi = -1e9f;
        // Takes 21 evenly spaced samples including both ends; for a 2 s clip that is one every 0.1
        // s. The spread between the lowest and highest sample tells whether the curve really
        // moves.
        for (int i = 0; i <= 20; ++i) {
          float v = curve.curve.evaluate(clip->length() * float(i) / 20.0f);
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        // Depends on the rotation channels standing next to each other in the enum, from RotationX
        // to RotationZ; a channel inserted between them would be taken for a rotation.
        bool rotation = curve.channel >= ClipChannel::RotationX && curve.channel <= ClipChannel::RotationZ;
        // Rotation and other channels have different scales, hence two thresholds: a rotation
        // curve running from 0 to 4 does not count as movement, while another channel running from
        // 0 to 0.02 does.
        if ((rotation && hi - lo >= 5.0f) || (!rotation && hi - lo >= 0.01f)) moved.insert(curve.path);
        // Clips that do not loop are exempt, since a death, for instance, ends in another pose
        // than it began with.
        if (clip->wrapMode() == WrapMode::Loop) {
          EXPECT_NEAR(curve.curve.evaluate(0), curve.curve.evaluate(clip->length()), 1e-3f)
              << curve.path << ": a loop that jumps where it starts again";
        }
      }
      EXPECT_GE(moved.size(), 2u) << "moves at least two limbs";
    }
  }
}

TEST_F(CreatureTemplates, PlayingAClipBendsTheLimbsAndAStoppedOneLeavesItsPose) {
  SceneObject* root = place(Json::array({{{"use", "CreatureGhoul"}}}));
  ASSERT_NE(root, nullptr);
  SceneObject* model = root->findChild("Model");
  SceneObject* leg = model->findPath("Hips/LegL");
  SceneObject* arm = model->findPath("Hips/Spine/ArmR");
  ASSERT_TRUE(leg && arm);
  auto* anim = model->getComponent<Animation>();
  engine.runFrames(3, 1.0f / 30);
  EXPECT_TRUE(anim->isPlaying("ghoul_idle")) << "alive as soon as it is placed";
  // The reference pose is taken while the idle clip plays, so the angles below measure the change
  // from idling.
  const Quat legRest = leg->localRotation();
  anim->crossFade("ghoul_walk", 0.1f);
  float widest = 0;
  // Keeps the widest angle over 40 frames, about 1.3 s, because a swinging leg passes back through
  // its rest pose and a single sample could catch it there.
  for (int i = 0; i < 40; ++i) {
    engine.runFrame(1.0f / 30);
    widest = std::max(widest, angleBetween(legRest, leg->localRotation()));
  }
  EXPECT_GT(widest, 15.0f) << "the walk swings the leg";
  const Quat armBefore = arm->localRotation();
  anim->crossFade("ghoul_claw", 0.05f);
  // Nine frames are 0.3 s, well past the 0.05 s blend, so the arm is posed by the claw clip and
  // not by a mix with the walk.
  engine.runFrames(9, 1.0f / 30);
  EXPECT_GT(angleBetween(armBefore, arm->localRotation()), 45.0f) << "the claw raises the arm";
  anim->play("ghoul_death");
  // After 2 s the clip has ended. The low hips checked below then show that stopping it did not
  // put the limbs back.
  engine.runFrames(60, 1.0f / 30);
  EXPECT_FALSE(anim->isPlaying("ghoul_death"));
  EXPECT_LT(model->findChild("Hips")->position().y, 0.3f) << "lies where it fell";
}

TEST_F(CreatureTemplates, TheHeadlessStalkerCarriesTheClipsItsAiPlaysByDefault) {
  // The floor is 0.2 m thick and centred at -0.1, which puts its top at y = 0. The AI components
  // are listed on the placed copy, and the AI reaches the model through the path
  // "CreatureStalker/Model".
  SceneObject* root = place(Json::parse(R"([
    {"name": "Player", "tag": "Player", "position": [0, 0, 15]},
    {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "NavWalkable", "size": [40, 0.2, 40]}]},
    {"use": "CreatureStalker",
     "components": [{"type": "NavAgent"}, {"type": "AudioSource"}, {"type": "AIMuvi", "anim": {"object": "CreatureStalker/Model"}, "attack": "stalker_moan"}]}
  ])"));
  ASSERT_NE(root, nullptr);
  // The scene has three top objects, so the stalker is looked up by name and the returned root is
  // checked for null alone.
  SceneObject* stalker = engine.find("CreatureStalker");
  ASSERT_NE(stalker, nullptr);
  auto* ai = stalker->getComponent<game::AIMuvi>();
  ASSERT_NE(ai, nullptr);
  auto* anim = stalker->findChild("Model")->getComponent<Animation>();
  // The placed copy sets none of these three names, so they are the AI's defaults; renaming a
  // default or a template clip without the other fails here.
  for (const std::string& clip : {ai->idleAnim, ai->walkAnim, ai->attackAnim}) EXPECT_NE(anim->state(clip), nullptr) << clip;
  engine.runFrames(10, 1.0f / 30);
  EXPECT_TRUE(anim->isPlaying(ai->idleAnim));
}

}  // namespace
}  // namespace ai_test
