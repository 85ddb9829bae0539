// The lock container: opening a lock from its template, handing it the container and the
// player, hiding the player, and receiving the lock's success, abort or failure.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/packages/lock_container.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

// What a lock puzzle does with its container, as the game's locks do it. The safe keeps its
// container as an object; the bomb (on a child of its template) as a component.
template <class Parent>
class TestLock : public Component {
public:
  // The container fills this and the player reference in on the copy it makes. The type is either
  // an object reference or a component reference, so both ways of handing over the container are
  // covered.
  Parent lockParent;
  ObjectRef activator;
  bool activatorOffAtStart = false;

  // Records whether the player was already hidden when the lock first ran. That is true only if
  // the container set the references and switched the player off before `start`.
  void start() override { activatorOffAtStart = activator && !activator->activeSelf(); }
  // Only the branch that fits the reference type is compiled, as the two types reach the container
  // differently. Null when the reference is empty, which the callers check.
  LockContainer* container() const {
    if constexpr (std::is_same_v<Parent, ObjectRef>)
      return lockParent ? lockParent->template getComponent<LockContainer>() : nullptr;
    else
      return lockParent.get();
  }
  // Unlocks before activating, so the container is already open while its activation list is
  // delivered. The exit follows even if there is no container.
  void solve() {
    if (auto* c = container()) {
      c->locked = false;
      c->activate();
    }
    exit();
  }
  // Leaves `locked` as it is, so a failed lock can be tried again.
  void blow() {
    if (auto* c = container()) c->failActivation();
    exit();
  }
  // The shared ending of success, failure and abort. It brings the player back and enables the
  // container, both switched off by the opening. It destroys the root and not just its own object,
  // because the bomb sits on a child and its parent would otherwise be left behind.
  void exit() {
    if (activator) activator->setActive(true);
    if (auto* c = container()) c->setEnabled(true);
    engine().destroy(&object().root());
  }
};

class TestSafe : public TestLock<ObjectRef> {
public:
  static constexpr const char* kTypeName = "TestSafe";
  static void reflect(TypeBuilder<TestSafe>& t) {
    // Both lock types expose the same two field names, but `lockParent` differs in type, so the
    // container has to supply itself as an object here and as a component in the bomb.
    t.field<ObjectRef>("lockParent", &TestSafe::lockParent).field<ObjectRef>("activator", &TestSafe::activator);
    // Aborting is simply the exit: nothing is sent to the container except being enabled again.
    t.message("Solve", &TestSafe::solve).message("Abort", &TestSafe::exit).message("Blow", &TestSafe::blow);
  }
};

class TestBomb : public TestLock<Ref<LockContainer>> {
public:
  static constexpr const char* kTypeName = "TestBomb";
  static void reflect(TypeBuilder<TestBomb>& t) {
    t.field<Ref<LockContainer>>("lockParent", &TestBomb::lockParent).field<ObjectRef>("activator", &TestBomb::activator);
    t.message("Solve", &TestBomb::solve).message("Abort", &TestBomb::exit).message("Blow", &TestBomb::blow);
  }
};

// Counts the operations an activation list calls on it.
class TestChest : public Component {
public:
  static constexpr const char* kTypeName = "TestChest";
  static void reflect(TypeBuilder<TestChest>& t) {
    t.message("pickup", &TestChest::pickup).message("boom", &TestChest::boom);
  }
  std::vector<std::string> heard;
  void pickup() { heard.push_back("pickup"); }
  void boom() { heard.push_back("boom"); }
};

// The test scene names these types in its component entries, so they have to be registered before
// it is loaded.
COGMARCH_REGISTER(TestSafe)
COGMARCH_REGISTER(TestBomb)
COGMARCH_REGISTER(TestChest)

struct LockFixture : ::testing::Test {
  Engine engine;
  LogCapture log{engine.log()};
  SceneObject* player = nullptr;
  TestChest* chest = nullptr;

  // A container opening `lockTemplate` ("Safe" or "Bomb"), with one message in each list.
  LockContainer* load(const std::string& lockTemplate) {
    // The second failure entry has no target on purpose; the failure test relies on it being
    // skipped.
    Json doc = Json::parse(R"({
      "templates": [
        {"name": "Safe", "components": [{"type": "TestSafe"}]},
        {"name": "Bomb", "children": [{"name": "Core", "components": [{"type": "TestBomb"}]}]}
      ],
      "objects": [
        {"name": "Player", "tag": "Player"},
        {"name": "Chest", "components": [{"type": "TestChest"}]},
        {"name": "Container", "components": [{"type": "LockContainer",
          "activationList": [{"target": {"object": "Chest"}, "message": "pickup"}],
          "failedActivationList": [{"target": {"object": "Chest"}, "message": "boom"},
                                   {"message": "boom"}]}]}
      ]})");
    // Index 2 is the container, so the order of the objects above matters. Adding the reference
    // after parsing lets one document serve both kinds of lock.
    doc["objects"][2]["components"][0]["lockTemplate"] = {{"template", lockTemplate}};
    auto report = engine.scenes().loadFromJson(doc, "locks");
    EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
    player = engine.find("Player");
    // Fetched again on each load. The loop over both kinds expects the chest's list to start out
    // empty the second time.
    chest = engine.find("Chest")->getComponent<TestChest>();
    return engine.find("Container")->getComponent<LockContainer>();
  }
  // The lock component inside the shown copy.
  Component* lockOf(LockContainer* c) {
    // The container reports the root of the copy. The safe is found on it directly, the bomb on
    // its child. Null while no lock is shown.
    SceneObject* l = c->lock();
    if (!l) return nullptr;
    if (auto* s = l->getComponent<TestSafe>()) return s;
    return l->getComponentInChildren<TestBomb>();
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
};

TEST_F(LockFixture, OpeningShowsTheLockWithItsReferencesAndItsSuccessDeliversTheActivation) {
  for (const char* kind : {"Safe", "Bomb"}) {
    SCOPED_TRACE(kind);
    LockContainer* container = load(kind);
    // The message carries no player, so the container has to find one by tag.
    container->object().sendMessage("Open");  // as a signal or a tap would

    Component* lock = lockOf(container);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(container->lock()->name(), std::string(kind) + "(Clone)");
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(container->enabled());
    // `start` has to run before the recorded flag can be read.
    frame();
    if (auto* safe = as<TestSafe>(lock)) {
      EXPECT_EQ(safe->lockParent.get(), &container->object());
      EXPECT_EQ(safe->activator.get(), player);
      EXPECT_TRUE(safe->activatorOffAtStart);
    } else {
      auto* bomb = as<TestBomb>(lock);
      ASSERT_NE(bomb, nullptr);
      EXPECT_EQ(bomb->lockParent.get(), container);
      EXPECT_EQ(bomb->activator.get(), player);
      EXPECT_TRUE(bomb->activatorOffAtStart);
    }
    // The refusal holds even though a valid player is passed in.
    EXPECT_FALSE(container->open(player)) << "a second opening while the lock is shown";

    // Sent to the object that carries the lock component, which for the bomb is the child and not
    // the root of the copy.
    lock->object().sendMessage("Solve");
    EXPECT_EQ(chest->heard, std::vector<std::string>{"pickup"});
    EXPECT_FALSE(container->locked);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(container->enabled());
    // The lock asks the engine for its own destruction, and the copy is expected to be gone once a
    // frame has passed.
    frame();
    EXPECT_EQ(container->lock(), nullptr);

    // Open now: it activates again straight away, without a lock.
    EXPECT_TRUE(container->open(player));
    EXPECT_EQ(container->lock(), nullptr);
    // The container stayed unlocked, so the second opening delivers the list directly and does not
    // hide the player.
    EXPECT_EQ(chest->heard, (std::vector<std::string>{"pickup", "pickup"}));
    EXPECT_TRUE(player->activeSelf());
  }
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

TEST_F(LockFixture, AnAbortedLockLeavesTheContainerLockedAndTheNextOpeningDealsAFreshLock) {
  LockContainer* container = load("Safe");
  ASSERT_TRUE(container->open(player));
  // Held as a reference rather than a plain pointer, because the copy is about to be destroyed;
  // the reference then tests false, where a pointer would dangle.
  ObjectRef first = container->lock();
  first->sendMessage("Abort");
  frame();
  EXPECT_FALSE(first);
  EXPECT_TRUE(container->locked);
  EXPECT_TRUE(chest->heard.empty());
  EXPECT_TRUE(player->activeSelf());

  ASSERT_TRUE(container->open(player));
  EXPECT_NE(container->lock(), nullptr);
  // The second opening makes a new copy and does not bring back the aborted one.
  EXPECT_NE(ObjectRef(container->lock()), first);
}

TEST_F(LockFixture, AFailedLockSendsOnlyTheFailedActivationList) {
  LockContainer* container = load("Bomb");
  ASSERT_TRUE(container->open(player));
  frame();
  lockOf(container)->object().sendMessage("Blow");
  EXPECT_EQ(chest->heard, std::vector<std::string>{"boom"});  // the entry without target is skipped
  EXPECT_TRUE(container->locked);
  // Sending the failure list does not count as an activation.
  EXPECT_EQ(container->activations(), 0);
  EXPECT_TRUE(player->activeSelf());
}

TEST_F(LockFixture, OpeningIsRefusedWithoutATemplateOrAPlayer) {
  LockContainer* container = load("Safe");
  container->lockTemplate = ObjectRef();
  EXPECT_FALSE(container->open(player));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no lock template"));
  // A refused opening must change nothing. A player hidden without a lock would stay hidden, since
  // it is the lock that brings the player back.
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(container->enabled());

  // With the tag gone, the lookup behind the "Open" message finds nobody. The direct call below
  // passes no player at all and is refused too.
  player->setTag("");
  container->object().sendMessage("Open");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "nothing tagged \"Player\""));
  EXPECT_FALSE(container->open(nullptr));
}

}  // namespace
}  // namespace platform
