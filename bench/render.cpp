// The render phase: culling, will-render calls and draw records for a level's worth of
// renderers, with and without a post-process chain.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

using namespace platform;

namespace {

// Keeps material data changing from frame to frame: each instance adds 0.01 to its own counter and
// writes it to its renderer's shared material. In build all blinkers share one material, so their
// writes land on the same property.
class BenchBlink : public Component {
public:
  static constexpr const char* kTypeName = "BenchBlink";
  static void reflect(TypeBuilder<BenchBlink>&) {}
  void beforeRender(Camera&) override {
    if (auto* r = getComponent<MeshRenderer>()) r->sharedMaterial()->setFloat("_SelfIllumStrength", value += 0.01f);
  }
  float value = 0;
};
COGMARCH_REGISTER(BenchBlink)

class BenchCopyHook : public Component {
public:
  static constexpr const char* kTypeName = "BenchCopyHook";
  static void reflect(TypeBuilder<BenchCopyHook>&) {}
  // Pass 1 draws the source into a quarter-size temporary, which the material then receives as a
  // texture for pass 0 into dst. The temporary is released only after that second blit, because
  // the material refers to it until then.
  void onCameraImage(RenderTexture& src, RenderTexture& dst) override {
    Renderer& r = *engine().module<Renderer>();
    auto quarter = r.getTemporary(src.width() / 4, src.height() / 4);
    r.blit(&src, quarter.get(), material.get(), 1);
    material->setTexture("_Bloom", quarter);
    r.blit(&src, &dst, material.get(), 0);
    r.releaseTemporary(quarter);
  }
  // Must be set before the first frame, as build does, because onCameraImage dereferences it.
  std::shared_ptr<Material> material;
};
COGMARCH_REGISTER(BenchCopyHook)

// `n` cubes on a grid around a camera that sees about half of them; every tenth blinks.
void build(Engine& e, int n, bool hooks) {
  installRenderer(e);
  SceneObject* cam = e.createObject("Main Camera");
  cam->addComponent<Camera>()->isMain = true;
  if (hooks) {
    auto* h = cam->addComponent<BenchCopyHook>();
    h->material = Material::create(Shader::find(e, "Surface/Lit"), "bloom");
  }
  auto glow = Material::create(Shader::find(e, "Self-Illumin/Diffuse"), "glow");
  // Finds the smallest square grid that holds n cubes: 500 gives 23, since 22 x 22 is only 484,
  // and 2000 gives 45.
  int side = 1;
  while (side * side < n) ++side;
  for (int i = 0; i < n; ++i) {
    SceneObject* o = createPrimitive(e, PrimitiveKind::Cube);
    o->setPosition({float(i % side - side / 2) * 2.0f, 0.0f, float(i / side - side / 2) * 2.0f});
    if (i % 10 == 0) {
      o->getComponent<MeshRenderer>()->setSharedMaterial(glow);
      o->addComponent<BenchBlink>();
    }
  }
}

void BM_RenderFrame(benchmark::State& st) {
  EngineConfig cfg;
  Engine e(cfg);
  build(e, static_cast<int>(st.range(0)), st.range(1) != 0);
  // One frame runs ahead of the loop to keep first-use work out of the timing.
  e.runFrame(1.0f / 60.0f);
  for (auto _ : st) e.runFrame(1.0f / 60.0f);
  st.counters["draws"] = double(e.module<Renderer>()->frames().at(0).draws.size());
}
BENCHMARK(BM_RenderFrame)->Args({500, 0})->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
