// sfxlevels DIR
// Decodes every clip of the catalogue from DIR/<name>.ogg exactly as the game will load
// it, prints the measured figures, and fails when any clip breaks the limits.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sfxgen/catalogue.h"
#include "tools/sfxgen/levels.h"
#include "tools/sfxgen/ogg_io.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<sfx::Measurement> all;
  for (const auto& e : sfx::Catalogue()) {
    sfx::Decoded d;
    std::string error;
    const std::string path = dir + "/" + std::string(e.name) + ".ogg";
    all.push_back(sfx::ReadOgg(path, &d, &error) ? sfx::Measure(e, d.clip, d.rate) : sfx::Unreadable(e, error));
  }
  std::fputs(sfx::FormatTable(all).c_str(), stdout);
  const auto fails = sfx::CheckLimits(all, sfx::Limits{});
  for (const auto& f : fails) std::printf("FAIL %s\n", f.c_str());
  if (fails.empty()) std::printf("all %zu clips within limits\n", all.size());
  return fails.empty() ? 0 : 1;
}
