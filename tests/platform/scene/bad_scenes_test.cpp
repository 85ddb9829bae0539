// Scene and template files broken the ways a mutated file is: each problem is an error that
// names the file and what is wrong, the rest loads, and nothing throws, overflows the stack
// or reaches the physics.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_tools.h"

namespace scene_test {
namespace {

// Holds one reference that a scene file can fill, so the duplicate id test can see which object
// "#door" ends up pointing to.
class RefHolder : public Component {
public:
  static constexpr const char* kTypeName = "TestRefHolder";
  static void reflect(TypeBuilder<RefHolder>& t) { t.field("target", &RefHolder::target); }
  ObjectRef target;
};
// Registration is what lets a scene name the component as "TestRefHolder" in its "type".
COGMARCH_REGISTER(RefHolder)

std::string nested(const std::string& open, const std::string& inner, const std::string& close, int levels) {
  // Builds the text with loops, so 100000 levels cost no stack here. For example, "[", "1", "]"
  // and 3 levels give "[[[1]]]".
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  s += inner;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

using BadScenes = ContentTest;

// The scene places the first template of each case, so the expected chain starts with that name.
// In the last case Ping uses Pong, whose child uses Ping again, and the message must spell out all
// three steps.
TEST_F(BadScenes, ATemplateThatUsesItselfIsRefusedWithTheCycleNamed) {
  struct Case {
    const char* name;
    // The order matters: the scene below uses the file name of the first entry.
    std::vector<std::pair<std::string, std::string>> templates;  // file name, text
    const char* cycle;
  };
  const Case cases[] = {
      {"itself", {{"Loop", R"({"name": "Loop", "use": "Loop"})"}}, R"("Loop" uses "Loop" again)"},
      {"from a child",
       {{"Nest", R"({"name": "Nest", "children": [{"name": "Inner", "use": "Nest"}]})"}},
       R"("Nest" uses "Nest" again)"},
      {"through another",
       {{"Ping", R"({"name": "Ping", "use": "Pong"})"}, {"Pong", R"({"name": "Pong", "children": [{"use": "Ping"}]})"}},
       R"("Ping" uses "Pong" uses "Ping" again)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [file, text] : c.templates) write("templates/" + file + ".json", text);
    write("scenes/a.json", R"({"objects": [{"name": "Placed", "use": ")" + c.templates[0].first +
                               R"("}, {"name": "After"}]})");
    start();
    {
      // The capture lives in its own block so that it is gone before engine.reset() destroys the
      // log it was given.
      LogCapture logs(engine->log());
      engine->scenes().loadNow("a");
      EXPECT_TRUE(logs.contains(LogLevel::Error, "template cycle")) << c.name;
      EXPECT_TRUE(logs.contains(LogLevel::Error, c.cycle));
      // Only the template is refused; the object that asked for it still exists.
      EXPECT_NE(engine->find("Placed"), nullptr);
      EXPECT_NE(engine->find("After"), nullptr) << "the rest of the scene loads";
    }
    engine.reset();
  }
}

TEST_F(BadScenes, NumbersBeyondADoubleAreReportedWithTheFileInsteadOfThrowing) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"scene", "scenes/a.json", R"({"objects": [{"name": "X", "position": [1e999, 0, 0]}]})"},
      {"template", "templates/Big.json", R"({"name": "Big", "scale": [1, -1e999, 1]})"},
      {"asset", "assets/sound/Boom.json", R"({"length": 1e999})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written first, then possibly replaced: in the scene case c.file is this same path. In the
    // template case the object "User" is what causes Big.json to be read.
    write("scenes/a.json", R"({"objects": [{"name": "User", "use": "Big"}, {"name": "Ok"}]})");
    write(c.file, c.text);
    start();
    // Collects errors from both routes, the string that find fills and the log lines added after
    // it, so the checks below hold whichever route reported the problem.
    std::string all;
    {
      LogCapture logs(engine->log());
      ASSERT_NO_THROW({
        engine->scenes().loadNow("a");
        engine->assets().find("sound", "Boom", &all);
      });
      for (auto& l : logs.lines()) all += "\n" + l.text;
    }
    EXPECT_NE(all.find(fs::path(c.file).filename().string()), std::string::npos) << all;
    EXPECT_NE(all.find("1e999"), std::string::npos) << all;
    engine.reset();
    // A leftover Big.json or Boom.json would put its own 1e999 error into the next case and could
    // hide a missing one.
    fs::remove(content / c.file);
  }
}

// All bad values sit in one scene, which also shows that one object's error does not stop the next
// object from loading.
TEST_F(BadScenes, NonFiniteAndHugeTransformsAndSizesAreLeftOutWithAnError) {
  // Each object has one bad value; left out, it leaves the object at its defaults.
  struct Case {
    const char* name;
    const char* json;
    const char* expected;
  };
  // 1e39 and 1e300 fit a double but overflow a float to infinity, while 1e20 and 1e30 are finite
  // floats and must be refused for their size. A rotation of four zeros has no length to normalise
  // by. 4294967298 is 2^32 + 2, which would quietly become 2 if cut to 32 bits.
  const Case cases[] = {
      {"Wide", R"("scale": [1e39, 1, 1], "components": [{"type": "BoxCollider"}])", "field 'scale'"},
      {"Huge", R"("scale": [1, 1, 1e20], "components": [{"type": "BoxCollider"}])", "field 'scale'"},
      {"Far", R"("position": [1e300, 0, 0], "components": [{"type": "BoxCollider"}])", "field 'position'"},
      {"Spun", R"("rotation": [0, 1e39, 0], "components": [{"type": "BoxCollider"}])", "field 'rotation'"},
      {"NoTurn", R"("rotation": [0, 0, 0, 0], "components": [{"type": "BoxCollider"}])", "field 'rotation'"},
      {"Vast", R"("components": [{"type": "BoxCollider", "size": [1, 1e30, 1]}])", "field 'size'"},
      {"Round", R"("components": [{"type": "SphereCollider", "radius": 1e39}])", "field 'radius'"},
      {"Counted", R"("components": [{"type": "TimedLog", "count": 4294967298}])", "field 'count'"},
      {"Counted2", R"("components": [{"type": "TimedLog", "count": 1e10}])", "field 'count'"},
  };
  // Centred at -0.5 and 1 thick, the floor has its top at y = 0 and reaches 10 units from the
  // origin in x and z.
  std::string objects = R"({"name": "Floor", "position": [0, -0.5, 0],
                            "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";
  for (const Case& c : cases) objects += std::string(R"(, {"name": ")") + c.name + "\", " + c.json + "}";
  write("scenes/a.json", "{\"objects\": [" + objects + "]}");
  start();
  SceneLoadReport report = engine->scenes().loadNow("a");
  const std::string errors = joined(report);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(errors.find(std::string("object '") + c.name + "'"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
    SceneObject* o = engine->find(c.name);
    ASSERT_NE(o, nullptr);
    // All three transform parts are checked for each object, so a bad value in one field must not
    // disturb the others either.
    EXPECT_EQ(o->localPosition(), Vec3(0.0f));
    EXPECT_EQ(o->localRotation(), identityQuat());
    EXPECT_EQ(o->localScale(), Vec3(1.0f));
    // Each case carries one kind of component, so the checks for the other kinds are passed over.
    if (auto* box = o->getComponent<BoxCollider>()) {
      EXPECT_EQ(box->size(), Vec3(1.0f));
    }
    if (auto* ball = o->getComponent<SphereCollider>()) {
      EXPECT_EQ(ball->radius(), 0.5f);
    }
    if (auto* ticker = o->getComponent<TimedLog>()) {
      EXPECT_EQ(ticker->count, 0);
    }
  }
  // Ten frames of 0.02 s let the physics run with these objects before it is queried.
  engine->runFrames(10, 0.02f);
  RaycastHit hit;
  // The ray drops at x = z = 8, over the floor but well clear of the unit-sized shapes at the
  // origin. An oversized or misplaced collider could be hit first or spoil the query.
  ASSERT_TRUE(engine->module<PhysicsWorld>()->raycast(Vec3(8, 5, 8), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.object()->name(), "Floor");
  // A second load tears the first scene's bodies down: where Bullet used to free twice.
  EXPECT_TRUE(engine->scenes().loadNow("a").errors.size() == report.errors.size());
}

TEST_F(BadScenes, DeepNestingIsRefusedAtTheReaderAndTheBuilder) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Each level of children opens an object and an array, so the first text is about 20000 brackets
  // deep. The other two put the depth into a component field and into the settings, away from the
  // object tree.
  const Case cases[] = {
      {"10000 nested children",
       "{\"objects\": [" + nested(R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}", 10000) + "]}"},
      {"nested arrays in a field",
       R"({"objects": [{"name": "X", "components": [{"type": "TimedLog", "text": )" + nested("[", "1", "]", 100000) +
           "}]}]}"},
      {"nested objects in the settings", R"({"settings": )" + nested(R"({"a": )", "1", "}", 100000) + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("scenes/a.json", c.text);
    start();
    SceneLoadReport report = engine->scenes().loadNow("a");
    EXPECT_NE(joined(report).find("nested deeper than"), std::string::npos) << joined(report).substr(0, 300);
    EXPECT_NE(joined(report).find("a.json"), std::string::npos);
    engine.reset();
  }
  // A document made in code passes no reader: the builder has its own limit on children.
  Json doc = Json::object({{"name", "leaf"}});
  // Wraps the leaf from the inside out, 50 levels more than the builder accepts.
  for (int i = 0; i < kMaxChildDepth + 50; ++i) doc = Json::object({{"name", "n"}, {"children", Json::array({doc})}});
  start();
  SceneLoadReport report = engine->scenes().loadFromJson(Json::object({{"objects", Json::array({doc})}}), "deep");
  EXPECT_NE(joined(report).find("children nested deeper than " + std::to_string(kMaxChildDepth)), std::string::npos);
  int depth = 0;
  // Follows first children from the outermost "n" and counts the steps. An object without children
  // ends the walk uncounted, so kMaxChildDepth - 1 steps mean that kMaxChildDepth objects were
  // built and the rest cut off.
  for (SceneObject* o = engine->find("n"); o && !o->children().empty(); o = o->children()[0]) ++depth;
  EXPECT_EQ(depth, kMaxChildDepth - 1);
}

// Door comes first in the file and keeps the id. Hatch asks for it later, and the error gives both
// paths, since the bare names would not say where to look in a large scene.
TEST_F(BadScenes, ADuplicateIdIsAnErrorNamingBothAndTheFirstKeepsIt) {
  write("scenes/a.json", R"({"objects": [
    {"name": "Hall", "children": [{"name": "Door", "id": "door"}]},
    {"name": "Cellar", "children": [{"name": "Hatch", "id": "door"}]},
    {"name": "Lever", "components": [{"type": "TestRefHolder", "target": {"object": "#door"}}]}]})");
  start();
  SceneLoadReport report = engine->scenes().loadNow("a");
  // Stops the test here if the count is wrong, because errors[0] is read below.
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("Cellar/Hatch"), std::string::npos) << report.errors[0];
  EXPECT_NE(report.errors[0].find("Hall/Door"), std::string::npos) << report.errors[0];
  EXPECT_NE(report.errors[0].find("\"door\""), std::string::npos) << report.errors[0];
  // Compares the objects themselves: the reference must resolve to the first holder of the id, not
  // to Hatch.
  EXPECT_EQ(engine->find("Lever")->getComponent<RefHolder>()->target.get(), engine->find("Door"));
}

}  // namespace
}  // namespace scene_test
