/*
 * Holds the fixed table of clips and looks entries up by name. Catalogue and FindEntry both hand
 * out views into that one static table, so their results stay valid for the whole run and callers
 * own nothing.
 */
#include "tools/sfxgen/catalogue.h"

#include <array>

namespace sfx {

namespace {
// The ids run from 0 to 27 in table order, so an entry's position equals its id. Raise the size
// along with a new entry: too many initialisers fail to compile, while too few leave a nameless
// Music entry with id 0.
constexpr std::array<CatalogueEntry, 28> kEntries{{
    {"Background", 0, ClipKind::Music},
    {"ClickEntryExit", 1, ClipKind::OneShot},
    {"CharacterSelection", 2, ClipKind::OneShot},
    {"Shampoo", 3, ClipKind::Loop},
    {"HairDrier", 4, ClipKind::Loop},
    {"Towel", 5, ClipKind::Loop},
    {"PageSwipe", 6, ClipKind::OneShot},
    {"Scissor", 7, ClipKind::Loop},
    {"ScissorAsset", 8, ClipKind::OneShot},
    {"HairGelAndColor", 9, ClipKind::Loop},
    {"AssetsSelection", 10, ClipKind::OneShot},
    {"HairStraightener", 11, ClipKind::Loop},
    {"Perfume", 12, ClipKind::OneShot},
    {"Camera", 13, ClipKind::OneShot},
    {"Surprise1", 14, ClipKind::OneShot},
    {"Surprise2", 15, ClipKind::OneShot},
    {"Surprise3", 16, ClipKind::OneShot},
    {"Surprise4", 17, ClipKind::OneShot},
    {"Surprise5", 18, ClipKind::OneShot},
    {"Surprise6", 19, ClipKind::OneShot},
    {"Surprise7", 20, ClipKind::OneShot},
    {"Surprise8", 21, ClipKind::OneShot},
    {"Clapping", 22, ClipKind::OneShot},
    {"Clapping2", 23, ClipKind::OneShot},
    {"Smile1", 24, ClipKind::OneShot},
    {"Smile2", 25, ClipKind::OneShot},
    {"Smile3", 26, ClipKind::OneShot},
    {"Shower", 27, ClipKind::Loop},
}};
}  // namespace

std::span<const CatalogueEntry> Catalogue() { return kEntries; }

// The match is exact and case-sensitive, and an unknown name gives null, so test the result before
// use.
const CatalogueEntry* FindEntry(std::string_view name) {
  for (const auto& e : kEntries)
    if (e.name == name) return &e;
  return nullptr;
}

std::string_view KindName(ClipKind k) {
  switch (k) {
    case ClipKind::Music: return "music";
    case ClipKind::Loop: return "loop";
    case ClipKind::OneShot: return "one-shot";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace sfx
