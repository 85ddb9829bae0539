// Making the level kit's textures at load: every generated recipe in content/assets/texture
// run once, against building as many solid-colour textures of the same sizes in the same
// run (the "vs_solid" counter is the ratio). The cache is emptied before each pass, so this
// is what the first level of a run pays; later loads of the same recipes cost nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/render/texture.h"
#include "platform/render/texture_gen.h"

using namespace platform;

namespace {

struct Recipe {
  std::string name;
  nlohmann::json desc;
  int size = 0;
};

std::vector<Recipe> generatedRecipes() {
  std::vector<Recipe> out;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(COGMARCH_CONTENT_DIR) / "assets" / "texture")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json desc = nlohmann::json::parse(in, nullptr, false);
    if (!desc.is_object() || !desc.contains("generator")) continue;
    TextureRecipe r;
    std::string error;
    if (!parseTextureRecipe(desc, r, error)) continue;
    out.push_back({entry.path().stem().string(), desc, r.size});
  }
  return out;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_GenerateTextureSet(benchmark::State& state) {
  const std::vector<Recipe> recipes = generatedRecipes();
  double generated = 0, solid = 0;
  for (auto _ : state) {
    clearSurfaceCache();
    auto t0 = std::chrono::steady_clock::now();
    for (const Recipe& r : recipes) {
      std::string error;
      auto t = makeGeneratedTexture(r.name, r.desc, error);
      benchmark::DoNotOptimize(t);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (const Recipe& r : recipes) {
      auto t = Texture2D::solid(Color(0.5f, 0.5f, 0.5f, 1.0f), r.size, r.size, r.name);
      // A generated texture is two pictures (albedo and normal map); so is the comparison.
      auto n = Texture2D::solid(Color(0.5f, 0.5f, 1.0f, 1.0f), r.size, r.size, r.name + ".normal");
      benchmark::DoNotOptimize(t);
      benchmark::DoNotOptimize(n);
    }
    auto t2 = std::chrono::steady_clock::now();
    generated += seconds(t1 - t0);
    solid += seconds(t2 - t1);
  }
  state.counters["textures"] = double(recipes.size());
  state.counters["set_ms"] = benchmark::Counter(generated * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["solid_ms"] = benchmark::Counter(solid * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["vs_solid"] = solid > 0 ? generated / solid : 0.0;
}
BENCHMARK(BM_GenerateTextureSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// One 256-pixel recipe of each heavy kind, for seeing which generator costs what.
void BM_GenerateOne(benchmark::State& state) {
  static const char* kKinds[] = {"concrete", "plaster", "rust", "wood", "tiles", "dirt",
                                 "wallpaper", "blood", "metal", "grating", "planks"};
  const char* kind = kKinds[state.range(0)];
  TextureRecipe r;
  std::string error;
  parseTextureRecipe(nlohmann::json{{"generator", kind}, {"size", 256}}, r, error);
  for (auto _ : state) benchmark::DoNotOptimize(generateSurface(r));
  state.SetLabel(kind);
}
BENCHMARK(BM_GenerateOne)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
