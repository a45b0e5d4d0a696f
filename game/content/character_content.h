#pragma once
// The salon characters' content: for every character, her template "GameplayCharacter/<id>",
// her item tables, her hair sprite set and her built-in starting record
// "CharacterData/Character_<id>", all built from the JSON descriptions under
// assets/characters/<id>/. Template and record come from the same hair layout, so they agree.
#include <memory>
#include <string>

#include "engine/scene/resources.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine
#include "game/core/item_tables.h"

namespace tresselle {

// Registers every path above with engine::Resources. Call once before the salon loads (again
// after Resources::Clear); the descriptions are read on the first registration only.
void RegisterCharacterContent();

struct CharacterDescription;
struct StrandLayout;

// Gives a strand built from its layout the ribbon it is drawn as and its own shade; it falls
// over the side of the head its root is on when it stands straight up.
void AddRibbon(engine::SceneObject& strand, engine::SpriteRenderer& renderer, const StrandLayout& layout);

// Registers one described character under her id (RegisterCharacterContent does this for every
// character under the asset folder; benchmarks and tests register variants built in code).
void RegisterCharacter(const std::shared_ptr<const CharacterDescription>& description);

// True when character `id` has everything the salon needs: her template and her built-in record.
// A save file alone is not enough: without her figure there is nobody to style.
bool IsPlayableCharacter(int id);

// The ids of every playable character, in increasing order ("0, 1, 2 and 3"), for messages.
std::string PlayableCharacterList();

// Resource paths of the hair sprite set and the item tables of character `id`.
std::string HairComponentsPath(int id);          // "HairComponents/<id>"
// "ItemTables/<id>/<table>", table as named in items.json ("hatFront", "roseColors"; the
// item buttons' icons under "icons/hat", "icons/dress", ...).
std::string ItemTablePath(int id, const std::string& table);

// Points a character's item and colour tables at those of character `id`: the salon
// character and the preview character carry the same tables under the same names.
template <class Character>
void AssignItemTables(Character& c, int id) {
    const auto table = [&](const char* name) { return engine::Resources::Load<GamesData>(ItemTablePath(id, name)); };
    const auto colors = [&](const char* name) {
        return engine::Resources::Load<GameColorData>(ItemTablePath(id, name));
    };
    c.dressComponentsData = {table("dressTop"), table("dressSkirt")};
    c.eyeShadow = colors("eyeShadowColors");
    c.roseMakeUp = colors("roseColors");
    c.eyeLash = table("eyelashes");
    c.eyeBrowLeft = table("eyebrowLeft");
    c.eyeBrowRight = table("eyebrowRight");
    c.hatFront = table("hatFront");
    c.hatBack = table("hatBack");
    c.nakelaces = table("necklace");
    c.sunglasses = table("sunglasses");
    c.defaultLips = table("lipDefault");
    c.kissLips = table("lipKiss");
    c.sadLips = table("lipSad");
    c.surpriseLips = table("lipSurprise");
    c.smileLips = table("lipSmile");
}

}  // namespace tresselle
