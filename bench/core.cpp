// Engine core costs, reported as ratios against the plain C++ they replace.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/routine_scheduler.h"
#include "platform/scene/scene_store.h"

using namespace platform;

namespace {

// directHit and gotHit have the same body on purpose: one is reached by a virtual call, the other
// by a message, so the difference in time is the cost of the call.
class Hittable : public Component {
public:
  static constexpr const char* kTypeName = "BenchHittable";
  // The scene built in BM_LoadScene2000 uses these field names and the type name as JSON keys and
  // values, so a rename must be made there too.
  static void reflect(TypeBuilder<Hittable>& t) {
    t.field("health", &Hittable::health);
    t.field("peer", &Hittable::peer);
    t.message("GotHit", &Hittable::gotHit);
  }
  virtual void directHit(float d) { health -= d; }
  void gotHit(float d) { health -= d; }
  void everyFrame() override { health += 0.001f; }
  float health = 100;
  ObjectRef peer;
};
COGMARCH_REGISTER(Hittable)

// The baseline: the same work behind a plain virtual call.
struct Plain {
  virtual ~Plain() = default;
  virtual void tick() = 0;
};
struct PlainImpl : Plain {
  float health = 100;
  void tick() override { health += 0.001f; }
};

constexpr int kObjects = 10000;

void BM_DirectVirtualCall(benchmark::State& st) {
  Engine e;
  std::vector<Hittable*> hs;
  for (int i = 0; i < kObjects; ++i) hs.push_back(e.createObject("o")->addComponent<Hittable>());
  for (auto _ : st)
    for (Hittable* h : hs) h->directHit(0.01f);
  // One iteration makes 10,000 calls, so the reported rate is per call: an iteration of 20
  // microseconds means 2 ns each.
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_DirectVirtualCall);

// What a caller without messages would write: reach the object's component, call it.
void BM_DirectVirtualCallViaObject(benchmark::State& st) {
  Engine e;
  std::vector<SceneObject*> os;
  for (int i = 0; i < kObjects; ++i) {
    SceneObject* o = e.createObject("o");
    o->addComponent<Hittable>();
    os.push_back(o);
  }
  // The cast is unchecked and relies on the Hittable being at index 0. Another component added
  // before it would make the cast invalid.
  for (auto _ : st)
    for (SceneObject* o : os)
      if (o->activeInHierarchy()) static_cast<Hittable*>(o->components()[0].get())->directHit(0.01f);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_DirectVirtualCallViaObject);

void BM_MessageByName(benchmark::State& st) {
  Engine e;
  std::vector<SceneObject*> os;
  for (int i = 0; i < kObjects; ++i) {
    SceneObject* o = e.createObject("o");
    o->addComponent<Hittable>();
    os.push_back(o);
  }
  // Built once outside the timed loop, so the lookup of the name is not measured.
  // BM_MessageByNameString passes the text on each call, and the gap between the two is the price
  // of that.
  static const MessageId kGotHit("GotHit");
  for (auto _ : st)
    for (SceneObject* o : os) o->sendMessage(kGotHit, 0.01f);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_MessageByName);

void BM_MessageByNameString(benchmark::State& st) {
  Engine e;
  std::vector<SceneObject*> os;
  for (int i = 0; i < kObjects; ++i) {
    SceneObject* o = e.createObject("o");
    o->addComponent<Hittable>();
    os.push_back(o);
  }
  for (auto _ : st)
    for (SceneObject* o : os) o->sendMessage("GotHit", 0.01f);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_MessageByNameString);

// The same components, their every-frame call made straight from a vector: what the engine's
// dispatch adds on top is the difference to BM_FrameDispatch.
void BM_BareVirtualLoopSameComponents(benchmark::State& st) {
  Engine e;
  std::vector<Component*> cs;
  for (int i = 0; i < kObjects; ++i) cs.push_back(e.createObject("o")->addComponent<Hittable>());
  for (auto _ : st)
    for (Component* c : cs) c->everyFrame();
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_BareVirtualLoopSameComponents);

void BM_BareVirtualLoop(benchmark::State& st) {
  std::vector<std::unique_ptr<Plain>> ps;
  for (int i = 0; i < kObjects; ++i) ps.push_back(std::make_unique<PlainImpl>());
  // Plain pointers keep the unique_ptr access out of the timed loop; `ps` still owns the objects
  // and must outlive them.
  std::vector<Plain*> raw;
  for (auto& p : ps) raw.push_back(p.get());
  for (auto _ : st)
    for (Plain* p : raw) p->tick();
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_BareVirtualLoop);

// A whole frame with 10,000 updating components (no physics, no modules).
void BM_FrameDispatch(benchmark::State& st) {
  Engine e;
  for (int i = 0; i < kObjects; ++i) e.createObject("o")->addComponent<Hittable>();
  // One frame runs untimed, so work done only in a first frame stays out of the result.
  e.runFrame(0.016f);
  for (auto _ : st) e.runFrame(0.016f);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_FrameDispatch);

class Waiter : public Component {
public:
  static constexpr const char* kTypeName = "BenchWaiter";
  static void reflect(TypeBuilder<Waiter>&) {}
  Routine loop(double period) {
    for (;;) co_await wait(period);
  }
};
COGMARCH_REGISTER(Waiter)

// 10,000 routines waiting; arg = how many of them resume each frame (every frame, a
// fraction, none). The cost should follow the resuming ones.
void BM_RoutinesWaiting(benchmark::State& st) {
  Engine e;
  const int resumers = static_cast<int>(st.range(0));
  Waiter* w = e.createObject("w")->addComponent<Waiter>();
  // With an argument of 100, routines 0 to 99 wait 0 s and resume each frame. The other 9,900 wait
  // 1e9 s, which at 0.016 s a frame is over 60 billion frames away.
  for (int i = 0; i < kObjects; ++i) w->startRoutine(w->loop(i < resumers ? 0.0 : 1e9));
  e.runFrame(0.016f);
  for (auto _ : st) e.runFrame(0.016f);
  st.counters["resuming"] = resumers;
}
BENCHMARK(BM_RoutinesWaiting)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

void BM_SpawnTemplate50(benchmark::State& st) {
  Engine e;
  SceneObject* root = e.createObject("T", nullptr, Storage::Template);
  SceneObject* parent = root;
  // With the root this makes 50 objects. Every seventh child starts again at the root, giving 7
  // chains of 7: c0 to c6 hang below each other, and c7 is back on the root.
  for (int i = 0; i < 49; ++i) {
    SceneObject* c = e.createObject(std::string("c") + std::to_string(i), i % 7 == 0 ? root : parent);
    auto* h = c->addComponent<Hittable>();
    // Each child points at the template's root, so a spawn has 49 references inside the tree to
    // deal with.
    h->peer = ObjectRef(root);
    parent = c;
  }
  for (auto _ : st) {
    SceneObject* copy = e.spawn(*root, Vec3(0), identityQuat());
    benchmark::DoNotOptimize(copy);
    e.destroyNow(copy);
    e.runFrame(0.0f);  // frees what was destroyed
  }
}
BENCHMARK(BM_SpawnTemplate50)->Unit(benchmark::kMicrosecond);

void BM_LoadScene2000(benchmark::State& st) {
  Json objs = Json::array();
  for (int i = 0; i < 2000; ++i) {
    Json o = {{"name", "obj" + std::to_string(i)},
              {"position", {i % 40, 0, i / 40}},
              {"components", Json::array({{{"type", "BenchHittable"}, {"health", i}}})}};
    // Each object names the one before it, as obj5 names obj4, which gives 1,999 references to
    // resolve by name. obj0 has none before it.
    if (i > 0) o["components"][0]["peer"] = {{"object", "obj" + std::to_string(i - 1)}};
    objs.push_back(o);
  }
  Json doc = {{"objects", objs}};
  Engine e;
  for (auto _ : st) {
    // The document is built beforehand, so its construction is not timed. The same engine is used
    // again, so later iterations also include dealing with the scene already loaded.
    auto r = e.scenes().loadFromJson(doc, "big");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
