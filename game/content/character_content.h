#pragma once
// The salon characters' content: for every character, her template "GameplayCharacter/<id>",
// her item tables, her hair sprite set and her built-in starting record
// "CharacterData/Character_<id>", all built from the JSON descriptions under
// assets/characters/<id>/. Template and record come from the same hair layout, so they agree.
#include <string>

namespace tresselle {

// Registers every path above with engine::Resources. Call once before the salon loads (again
// after Resources::Clear); the descriptions are read on the first registration only.
void RegisterCharacterContent();

// Resource paths of the hair sprite set and the item tables of character `id`.
std::string HairComponentsPath(int id);          // "HairComponents/<id>"
// "ItemTables/<id>/<table>", table as named in items.json ("hatFront", "roseColors"; the
// item buttons' icons under "icons/hat", "icons/dress", ...).
std::string ItemTablePath(int id, const std::string& table);

}  // namespace tresselle
