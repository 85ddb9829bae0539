// Making the shipped sounds: every sound is synthesised when a scene first names it, so its
// cost is part of loading a level. One run renders one description; "all" renders every
// description in the sounds folder, the worst case of a level naming them all.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/clip.h"

using namespace platform;

namespace {

const std::filesystem::path kDir = std::filesystem::path(COGMARCH_CONTENT_DIR) / "assets" / "sound";

nlohmann::json read(const std::string& name) { return nlohmann::json::parse(std::ifstream(kDir / (name + ".json"))); }

void BM_RenderOne(benchmark::State& st, const char* name) {
  const nlohmann::json desc = read(name);
  std::string error;
  for (auto _ : st) benchmark::DoNotOptimize(AudioClip::fromJson(name, desc, kDir.string(), error));
}
BENCHMARK_CAPTURE(BM_RenderOne, amb_drone, "amb_drone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOne, amb_rain, "amb_rain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOne, step_gravel_1, "step_gravel_1")->Unit(benchmark::kMillisecond);

void BM_RenderAll(benchmark::State& st) {
  std::vector<std::pair<std::string, nlohmann::json>> all;
  for (const auto& e : std::filesystem::directory_iterator(kDir))
    if (e.path().extension() == ".json") all.emplace_back(e.path().stem().string(), read(e.path().stem().string()));
  std::string error;
  for (auto _ : st)
    for (const auto& [name, desc] : all) benchmark::DoNotOptimize(AudioClip::fromJson(name, desc, kDir.string(), error));
  st.counters["sounds"] = static_cast<double>(all.size());
}
BENCHMARK(BM_RenderAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
