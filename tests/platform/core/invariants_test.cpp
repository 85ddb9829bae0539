// Engine::validate over handles, lifecycle flags, the start queue and the dispatch lists:
// quiet after every lifecycle path, loud for each kind of corruption. And COGMARCH_ASSERT.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_store.h"
#include "support/recorder.h"

namespace platform {

// Reaches the private flags, to break them on purpose.
struct LifecycleProbe {
  // The accessors return references, so a test can change a field in place and put it back
  // afterwards. They compile as long as Component and SceneObject name this struct as a friend,
  // which is why it stands outside the unnamed namespace.
  static bool& enableCalled(Component& c) { return c.enableCalled_; }
  static bool& objectActive(Component& c) { return c.objectActive_; }
  static bool& started(Component& c) { return c.started_; }
  static bool& startQueued(Component& c) { return c.startQueued_; }
  static bool& destroyed(Component& c) { return c.destroyed_; }
  static bool& activeInHierarchy(SceneObject& o) { return o.activeInHierarchy_; }
  static Storage& storage(SceneObject& o) { return o.storage_; }
  static detail::SlotTable::Handle& slot(SceneObject& o) { return o.slot_; }
};

namespace {

using testing_support::Recorder;

// Looks for a part of the text, so a problem may also name the object or component concerned.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

std::string listed(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += "\n  " + p;
  return all;
}

TEST(Validate, EveryLifecyclePathLeavesTheEngineConsistent) {
  Engine engine;
  SceneObject* root = engine.createObject("Root");
  SceneObject* child = engine.createObject("Child", root);
  Recorder* r = child->addComponent<Recorder>();
  // A template with a disabled component and a child with an enabled one, so that spawning it
  // later has to carry over both states.
  SceneObject* stored = engine.createObject("Stored", nullptr, Storage::Template);
  stored->addComponent<Recorder>()->setEnabled(false);
  engine.createObject("Trail", stored)->addComponent<Recorder>();
  // Filled in by one step and used by a later one. The steps share one world and depend on their
  // order.
  SceneObject* spawned = nullptr;

  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"nothing yet", [] {}},
      {"add to an inactive object", [&] {
         // The child is inactive through its parent, so the component added here has to wait for
         // the next step, which switches the parent on.
         root->setActive(false);
         child->addComponent<Recorder>();
       }},
      {"activate the parent", [&] { root->setActive(true); }},
      {"disable and add", [&] {
         r->setEnabled(false);
         root->addComponent<Recorder>();
       }},
      {"enable again", [&] { r->setEnabled(true); }},
      {"move under an inactive parent", [&] {
         // The child's own switch stays on; it turns inactive because of where it is moved, and
         // active again when it is moved back.
         SceneObject* off = engine.createObject("Off");
         off->setActive(false);
         child->setParent(off);
       }},
      {"move back", [&] { child->setParent(root); }},
      {"spawn a template with a disabled component", [&] { spawned = engine.spawn(*stored); }},
      {"copy a live tree into a template", [&] { engine.makeTemplate(*root); }},
      {"remove at the end of the frame", [&] { root->removeComponent(root->getComponent<Recorder>()); }},
      {"remove now", [&] { child->removeComponentNow(child->components().back().get()); }},
      {"keep across loads", [&] { spawned->keepAcrossLoads(); }},
      {"destroy a child now", [&] { engine.destroyNow(engine.find("Trail")); }},
      {"destroy at the end of the frame", [&] { engine.destroy(child); }},
      {"destroy after a delay", [&] { engine.destroy(root, 0.01); }},
      {"load a scene", [&] {
         engine.scenes().loadFromJson(
             {{"objects", Json::array({{{"name", "A"}, {"components", Json::array({{{"type", "TestRecorder"}}})}}})}},
             "fresh");
       }},
  };
  for (const Step& s : steps) {
    s.act();
    // The frame carries out what a step has put off, such as removals at its end. At 0.02 s it is
    // also longer than the 0.01 s delay of the delayed destroy, so validate sees the finished
    // state.
    engine.runFrame(0.02f);
    std::vector<std::string> problems = engine.validate();
    EXPECT_TRUE(problems.empty()) << s.what << ":" << listed(problems);
  }
}

TEST(Validate, CatchesEachKindOfCorruption) {
  struct Case {
    const char* what;
    // Breaks something in a small world (an active object "A" with a started recorder, and
    // "B", switched off, with one never created) and returns how to put it back.
    std::function<std::function<void()>(Recorder& a, Recorder& b)> corrupt;
    const char* expected;
  };
  auto flip = [](bool& flag) {
    flag = !flag;
    // The capture refers to the component's own field and not to the parameter, so the undo still
    // works after flip has returned, for as long as the component lives.
    return [&flag] { flag = !flag; };
  };
  const Case cases[] = {
      {"onEnable marked as not run",
       [&](Recorder& a, Recorder&) { return flip(LifecycleProbe::enableCalled(a)); }, "onEnable has not run"},
      {"onEnable marked as run on an inactive object",
       [&](Recorder&, Recorder& b) { return flip(LifecycleProbe::enableCalled(b)); }, "onEnable ran"},
      {"a stale copy of the object's activation",
       [&](Recorder& a, Recorder&) { return flip(LifecycleProbe::objectActive(a)); }, "activation is stale"},
      {"started without creation", [&](Recorder&, Recorder& b) { return flip(LifecycleProbe::started(b)); },
       "started but never created"},
      {"queued flag without a queue entry",
       [&](Recorder& a, Recorder&) { return flip(LifecycleProbe::startQueued(a)); }, "not in the queue"},
      {"a destroyed component left on its object",
       [&](Recorder& a, Recorder&) { return flip(LifecycleProbe::destroyed(a)); }, "destroyed but still on a live object"},
      {"an object's activation that disagrees with its flags",
       [&](Recorder& a, Recorder&) { return flip(LifecycleProbe::activeInHierarchy(a.object())); },
       "inactive, though it and its parents are switched on"},
      {"a root listed under another storage",
       [&](Recorder& a, Recorder&) {
         // The field alone is changed, so the object still sits in the list of scene roots while
         // claiming another storage. It was created without naming a storage, and Scene is what
         // the undo restores.
         Storage& s = LifecycleProbe::storage(a.object());
         s = Storage::Persistent;
         return std::function<void()>([&s] { s = Storage::Scene; });
       },
       "a root listed under another storage"},
      {"a live object holding a stale handle",
       [&](Recorder& a, Recorder&) {
         detail::SlotTable::Handle& h = LifecycleProbe::slot(a.object());
         // Copied by value, since h is a reference to the handle about to be changed. Raising the
         // generation leaves the index right but makes the handle look like one for another use of
         // the slot.
         const detail::SlotTable::Handle kept = h;
         ++h.generation;
         return std::function<void()>([&h, kept] { h = kept; });
       },
       "its handle does not lead to it"},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so damage from one cannot show up in the next.
    Engine engine;
    Recorder* a = engine.createObject("A")->addComponent<Recorder>();
    SceneObject* b = engine.createObject("B");
    // Switched off before the recorder is added, so that component is never created and the
    // started flag can be set wrongly on it.
    b->setActive(false);
    Recorder* unborn = b->addComponent<Recorder>();
    engine.runFrame(0.02f);
    // A clean start proves that what is reported later comes from the corruption.
    ASSERT_TRUE(engine.validate().empty()) << c.what << ":" << listed(engine.validate());

    std::vector<std::string> reported;
    // This callback is for the check at each frame. The direct call to validate below returns its
    // problems and must leave `reported` empty.
    engine.validateEveryFrame([&](const std::vector<std::string>& p) { reported = p; });
    std::function<void()> repair = c.corrupt(*a, *unborn);
    std::vector<std::string> problems = engine.validate();
    EXPECT_TRUE(mentions(problems, c.expected)) << c.what << ":" << listed(problems);
    repair();
    EXPECT_TRUE(reported.empty()) << "nothing is reported between frames";
    EXPECT_TRUE(engine.validate().empty()) << c.what << " put back:" << listed(engine.validate());
    // Broken a second time, because the first damage was repaired before a frame had run, and now
    // the frame's own check has to find it.
    repair = c.corrupt(*a, *unborn);
    engine.runFrame(0.02f);
    EXPECT_TRUE(mentions(reported, c.expected)) << c.what << ", after a frame:" << listed(reported);
    // Repaired before the engine is destroyed, so its teardown does not run on broken flags or
    // handles.
    repair();
    // `reported` is declared after the engine and so is destroyed before it. Taking the callback
    // away leaves the engine with no reference to it.
    engine.validateEveryFrame({});
  }
}

TEST(Validate, HandleSlotTablesReuseSlotsCleanly) {
  detail::SlotTable table;
  int x = 0, y = 0;
  auto first = table.add(&x);
  table.remove(first);
  // If it freed the slot again, the slot could be given out twice, to two owners at once.
  table.remove(first);  // a second removal of a stale handle changes nothing
  auto second = table.add(&y);
  // The index is the same but the generation differs, which is how the old handle finds nothing
  // instead of reaching y.
  EXPECT_EQ(second.index, first.index);
  EXPECT_EQ(table.get(first), nullptr);
  EXPECT_EQ(table.get(second), &y);
  std::vector<std::string> problems;
  table.validate("test", problems);
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

#if COGMARCH_ASSERTS_ON
TEST(AssertDeathTest, AFailedAssertionNamesTheMessageFileAndLineAndAborts) {
  // In this style the child process runs the test binary afresh instead of going on from a fork,
  // which is dependable when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern covers the order of the parts: file, line, message and then the condition as
  // written, with its brackets escaped.
  EXPECT_DEATH(COGMARCH_ASSERT(1 + 1 == 3, "arithmetic holds"),
               "invariants_test\\.cpp:[0-9]+: assertion failed: arithmetic holds \\(1 \\+ 1 == 3\\)");
  COGMARCH_ASSERT(true, "a holding assertion does nothing");
}

void parentAcrossEngines() {
  Engine one;
  Engine other;
  // Both engines are alive here, so the assertion is about the objects' owners and not about a
  // dead pointer.
  one.createObject("A")->setParent(other.createObject("B"));
}

void createUnderADestroyedParent() {
  Engine engine;
  SceneObject* parent = engine.createObject("Gone");
  engine.destroyNow(parent);
  engine.createObject("Orphan", parent);  // its memory waits for the end of the frame
}

TEST(AssertDeathTest, TheCoreAssertsItsInvariants) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process and its error output is matched there; the test's own
  // process goes on to the next check.
  EXPECT_DEATH(parentAcrossEngines(), "same engine");
  EXPECT_DEATH(createUnderADestroyedParent(), "live object");
}
#else
TEST(AssertDeathTest, AssertionsAreCompiledOut) {
  int evaluated = 0;
  // The condition has a side effect on purpose: if it were evaluated even once, the counter would
  // be 1 and the check below would fail.
  COGMARCH_ASSERT(++evaluated == 0, "not evaluated");
  EXPECT_EQ(evaluated, 0);
}
#endif

}  // namespace
}  // namespace platform
