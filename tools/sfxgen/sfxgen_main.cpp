// sfxgen OUTDIR [NAME...]
// Synthesises the game's clips and writes OUTDIR/<name>.ogg for each (all of them when no
// names are given). Clips are independent, so they are made on several threads; the
// result does not depend on how the work is shared out.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sfxgen/catalogue.h"
#include "tools/sfxgen/ogg_io.h"
#include "tools/sfxgen/synth.h"

namespace {

float QualityFor(sfx::ClipKind kind) { return kind == sfx::ClipKind::Music ? 0.5f : 0.55f; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<const sfx::CatalogueEntry*> work;
  if (argc == 2) {
    for (const auto& e : sfx::Catalogue()) work.push_back(&e);
  } else {
    for (int i = 2; i < argc; ++i) {
      const auto* e = sfx::FindEntry(argv[i]);
      if (!e) {
        std::fprintf(stderr, "sfxgen: no clip named %s\n", argv[i]);
        return 2;
      }
      work.push_back(e);
    }
  }
  // The long music first, so it does not finish last on its own.
  std::stable_sort(work.begin(), work.end(), [](const auto* a, const auto* b) {
    return a->kind == sfx::ClipKind::Music && b->kind != sfx::ClipKind::Music;
  });

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }

  const auto started = std::chrono::steady_clock::now();
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex printing;
  auto worker = [&] {
    for (std::size_t i = next++; i < work.size(); i = next++) {
      const auto& e = *work[i];
      std::string error;
      try {
        const sfx::Clip clip = sfx::Synthesize(e);
        const std::string path = (dir / (std::string(e.name) + ".ogg")).string();
        const auto serial = static_cast<uint32_t>(sfx::SeedOf(std::string(e.name).c_str()));
        if (sfx::WriteOgg(path, clip, QualityFor(e.kind), serial, std::string(e.name), &error)) continue;
      } catch (const std::exception& ex) {
        error = ex.what();
      }
      failed = true;
      std::lock_guard<std::mutex> lock(printing);
      std::fprintf(stderr, "sfxgen: %s: %s\n", std::string(e.name).c_str(), error.c_str());
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::min<std::size_t>(threads, work.size()); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("sfxgen: %zu clips in %.0f ms\n", work.size(), ms);
  return failed ? 1 : 0;
}
