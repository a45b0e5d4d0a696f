// The game's sound catalogue as the generator and the level check see it: every clip's
// name (also its file name, Audio/<name>.ogg), its id in the game's enumeration, and how
// the game plays it.
#pragma once

#include <span>
#include <string_view>

namespace sfx {

enum class ClipKind {
  Music,    // the background track: long, loops
  Loop,     // a tool sound that repeats while the finger is down
  OneShot,  // a short effect played once
};

struct CatalogueEntry {
  std::string_view name;
  int id;
  ClipKind kind;
};

std::span<const CatalogueEntry> Catalogue();
const CatalogueEntry* FindEntry(std::string_view name);
inline bool Loops(ClipKind k) { return k != ClipKind::OneShot; }
std::string_view KindName(ClipKind k);

}  // namespace sfx
