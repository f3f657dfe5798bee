// render.model_load: reading every model a scene names (assets/models/<model>.glb) through the
// game's loader into drawable data, against only reading the same files into memory. The
// gameplay scene's models are used; before any scene names a model, every shipped model is.
// Both start from storage, as a game's first load does: the files are dropped from the page
// cache before each round (outside the timing). Pictures inside a file are kept encoded here and
// decoded when a texture is made from them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "present/ModelFile.h"

namespace cp {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(CARPARK_SOURCE_DIR) / "assets";

std::vector<std::string> sceneModels() {
  std::set<std::string> names;
  std::ifstream f(kAssets / "scenes" / "Gameplay.json");
  auto doc = nlohmann::json::parse(f, nullptr, false);
  if (doc.is_object() && doc.contains("assets") && doc["assets"].contains("meshes"))
    for (const auto& m : doc["assets"]["meshes"])
      if (m.contains("model")) names.insert(m["model"].get<std::string>());
  if (names.empty())
    for (const auto& e : fs::directory_iterator(kAssets / "models"))
      if (e.path().extension() == ".glb") names.insert(e.path().stem().string());
  std::vector<std::string> paths;
  for (const auto& n : names) paths.push_back((kAssets / "models" / (n + ".glb")).string());
  return paths;
}

// Asks the kernel to forget the files' cached pages (written files are flushed first).
void dropFromCache(const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    int fd = open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

void BM_model_load(benchmark::State& state) {
  const auto paths = sceneModels();
  std::size_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dropFromCache(paths);
    state.ResumeTiming();
    // As the renderer reads a scene's models: all at once, on up to four threads.
    auto results = readModelFiles(paths, 4);
    triangles = 0;
    for (const auto& r : results) {
      if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
      }
      triangles += std::size_t(r.data.triangles());
    }
    benchmark::DoNotOptimize(results);
  }
  state.counters["models"] = double(paths.size());
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_model_load)->Unit(benchmark::kMillisecond);

void BM_model_load_baseline(benchmark::State& state) {
  const auto paths = sceneModels();
  for (auto _ : state) {
    state.PauseTiming();
    dropFromCache(paths);
    state.ResumeTiming();
    for (const auto& p : paths) {
      std::vector<std::uint8_t> bytes;
      std::string error;
      if (!readFileBytes(p, bytes, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(bytes);
    }
  }
}
BENCHMARK(BM_model_load_baseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
