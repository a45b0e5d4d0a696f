/*
 * Turns character descriptions into engine resources and, when a template is built, into a figure
 * in the scene. RegisterCharacter stores builder functions under fixed paths, and each holds a
 * shared reference to the description it reads. BuildCharacter works in a strict order: objects,
 * controller fields, art and tables, strands, hair base, animator, and the switched-off slots at
 * the end. The starting record and the figure walk the same strand list, so entry k of the record
 * belongs to the strand created k-th under the hair container.
 */
#include "game/content/character_content.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_resources.h"
#include "engine/scene/resources.h"
#include "game/character/character_controller.h"
#include "game/content/character_description.h"
#include "game/content/menu_character_content.h"
#include "game/core/character_data_holder.h"
#include "game/core/item_tables.h"
#include "game/hair/hair.h"
#include "game/hair/hair_animation.h"
#include "game/hair/hair_components.h"
#include "game/hair/hair_base.h"
#include "game/hair/hair_ribbon.h"

namespace tresselle {

namespace {

using engine::Resources;
using engine::SceneObject;
using engine::SpriteRenderer;

// Above the face and brows, below every strand in front of the face.
constexpr int kHairBaseOrder = 8;

// An empty path gives a null sprite without asking the loader, so callers can pass entries that
// have no art.
engine::SpritePtr LoadSprite(const std::string& path) {
    if (path.empty()) return nullptr;
    return Resources::Load<engine::Sprite>(path);
}

std::shared_ptr<HairComponents> BuildHairComponents(const CharacterDescription& d) {
    auto h = std::make_shared<HairComponents>();
    // Takes the first path listed for a field. A missing field, an empty list and an empty path
    // all leave the sprite null.
    const auto one = [&](const char* field) -> engine::SpritePtr {
        const auto it = d.hairComponents.find(field);
        return it == d.hairComponents.end() || it->second.empty() ? nullptr : LoadSprite(it->second.front());
    };
    // Keeps one entry per path, so an empty path becomes a null frame and the later frames keep
    // their positions. A missing field gives an empty list.
    const auto frames = [&](const char* field) {
        std::vector<engine::SpritePtr> out;
        if (const auto it = d.hairComponents.find(field); it != d.hairComponents.end())
            for (const auto& p : it->second) out.push_back(LoadSprite(p));
        return out;
    };
    h->defaultHair = one("defaultHair");
    h->defaultRotateHair = one("defaultRotateHair");
    h->straightHair = one("straightHair");
    h->curlHair = one("curlHair");
    h->curlRotateHair = one("curlRotateHair");
    h->extraCurlHair = one("extraCurlHair");
    h->extraCurlRotateHair = one("extraCurlRotateHair");
    h->braidHair = one("braidHair");
    h->animationSpritesForDefault = frames("animationSpritesForDefault");
    h->animationSpritesForStraight = frames("animationSpritesForStraight");
    h->animationSpritesForCurl = frames("animationSpritesForCurl");
    h->animationSpritesForExtraCurl = frames("animationSpritesForExtraCurl");
    h->animationSpritesForBraid = frames("animationSpritesForBraid");
    return h;
}

// Entry k of the table comes from path k. An entry with no art stays as a null sprite, since
// dropping it would shift the index of those after it.
std::shared_ptr<GamesData> BuildSpriteTable(const ItemTable& t) {
    auto out = std::make_shared<GamesData>();
    for (const auto& path : t.sprites) out->gameData.push_back(Data{LoadSprite(path)});
    return out;
}

std::shared_ptr<GameColorData> BuildColorTable(const ItemTable& t) {
    auto out = std::make_shared<GameColorData>();
    for (const auto& c : t.colors) out->gameColorData.push_back(ColorData{c});
    return out;
}

// Entries are pushed in strand order, so entry k is the strand with hairID k as long as the
// strands are sorted by hairId, start at 0 and have no gaps. The worn items keep the defaults of
// CharacterData.
std::shared_ptr<CharacterDataHolder> BuildStartingRecord(const CharacterDescription& d) {
    auto holder = std::make_shared<CharacterDataHolder>();
    holder->characterData.hairDatas.reserve(d.strands.size());
    for (const auto& s : d.strands) holder->characterData.hairDatas.push_back(FreshHairData(s, d.hairColor));
    return holder;
}

// An unknown name is logged and falls back to MiddleLayer, which is also what StrandLayout starts
// with, so a bad name costs the strand its layer but not its place in the hair.
HairAnimation::HairLayer LayerByName(const std::string& name) {
    static const std::map<std::string, HairAnimation::HairLayer> names = {
        {"MiddleLayer", HairAnimation::HairLayer::MiddleLayer}, {"UpperLayer", HairAnimation::HairLayer::UpperLayer},
        {"LowerLayer", HairAnimation::HairLayer::LowerLayer},   {"LeftLayer", HairAnimation::HairLayer::LeftLayer},
        {"RightLayer", HairAnimation::HairLayer::RightLayer},   {"BackLayer", HairAnimation::HairLayer::BackLayer},
    };
    const auto it = names.find(name);
    if (it != names.end()) return it->second;
    engine::Log::Warning("CONTENT: unknown hair layer " + name);
    return HairAnimation::HairLayer::MiddleLayer;
}

HairAnimation::HairSubLayer SubLayerByName(const std::string& name) {
    if (name == "UpperLeftLayer") return HairAnimation::HairSubLayer::UpperLeftLayer;
    if (name == "UpperRightLayer") return HairAnimation::HairSubLayer::UpperRightLayer;
    // "None" is the normal value for a strand without a sub-layer, so it passes without a warning.
    if (name != "None") engine::Log::Warning("CONTENT: unknown hair sub-layer " + name);
    return HairAnimation::HairSubLayer::None;
}

void PlaceLocal(engine::Transform& t, engine::Vec3 position, float rotationZ, engine::Vec3 scale) {
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles(engine::Vec3(0, 0, rotationZ));
    t.SetLocalScale(scale);
}

// "eyeComponents[3]" -> ("eyeComponents", 3); "eyeBall" -> ("eyeBall", -1).
std::pair<std::string, int> SplitFill(const std::string& fill) {
    // For an empty fill, find returns npos and the test stops there, so back() is not called on an
    // empty string.
    const auto open = fill.find('[');
    if (open == std::string::npos || fill.back() != ']') return {fill, -1};
    // For "eyeComponents[3]" the bracket is at 13 and the size is 16, so this takes 16 - 13 - 2 =
    // 1 character from position 14, which is "3".
    const std::string digits = fill.substr(open + 1, fill.size() - open - 2);
    // The limit of three digits keeps stoi in range and the index at 999 or below. A malformed
    // index returns the whole text with -1, which matches no field in Fill and ends in its
    // warning.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return {fill, -1};
    return {fill.substr(0, open), std::stoi(digits)};
}

// Grows the list with nulls up to the index, so slots may be filled in any order: index 3 on an
// empty list gives four entries, the first three null. The index must not be negative, and a slot
// filled twice keeps the later value.
template <class T>
void Put(std::vector<T*>& list, int index, T* value) {
    if (static_cast<int>(list.size()) <= index) list.resize(index + 1, nullptr);
    list[index] = value;
}

// Points the controller field named by `fill` at `object` (or its renderer).
void Fill(CharacterController& c, const std::string& fill, SceneObject& object) {
    using Field = SpriteRenderer* CharacterController::*;
    // Member pointers let one lookup serve all the fields that hold a single renderer. A new field
    // of that kind needs an entry here, or its fill ends in the warning below.
    static const std::unordered_map<std::string, Field> renderers = {
        {"eyeShadowRenderer", &CharacterController::eyeShadowRenderer},
        {"roseMakeUpRenderer", &CharacterController::roseMakeUpRenderer},
        {"eyeLashRenderer", &CharacterController::eyeLashRenderer},
        {"eyeBrowLeftRenderer", &CharacterController::eyeBrowLeftRenderer},
        {"eyeBrowRightRenderer", &CharacterController::eyeBrowRightRenderer},
        {"hatFrontRenderer", &CharacterController::hatFrontRenderer},
        {"hatBackRenderer", &CharacterController::hatBackRenderer},
        {"nakelaceRenderer", &CharacterController::nakelaceRenderer},
        {"sunglassRenderer", &CharacterController::sunglassRenderer},
        {"defaultLipsRenderer", &CharacterController::defaultLipsRenderer},
        {"kissLipsRenderer", &CharacterController::kissLipsRenderer},
        {"sadLipsRenderer", &CharacterController::sadLipsRenderer},
        {"surpriseLipsRenderer", &CharacterController::surpriseLipsRenderer},
        {"smileLipsRenderer", &CharacterController::smileLipsRenderer},
    };
    const auto [field, index] = SplitFill(fill);
    SpriteRenderer* renderer = object.GetComponent<SpriteRenderer>();
    // A name from the table counts only without an index and on an object that has a renderer.
    // Otherwise it falls through the other branches to the warning.
    if (const auto it = renderers.find(field); it != renderers.end() && index < 0 && renderer) {
        c.*(it->second) = renderer;
    } else if (field == "dressComponentsRenderer" && index >= 0 && renderer) {
        Put(c.dressComponentsRenderer, index, renderer);
    } else if (field == "eyeComponents" && index >= 0) {
        // This slot and eyeBall take the object itself, so they work without a renderer.
        Put(c.eyeComponents, index, &object);
    } else if (field == "eyeBall" && index < 0) {
        c.eyeBall = &object;
    } else if (field != "CharacterController") {
        // "CharacterController" is a marker and not a field. BuildCharacter acts on it before the
        // fills are applied, so it is let through without a warning.
        engine::Log::Warning("CONTENT: " + object.name() + " fills unknown field " + fill);
    }
}

// The caps of hair under the strands, from the art beside her default strand: one for every kind
// of hair by its HairType value, her own first. The cap sits beside the container rather than in
// it, so that the container holds only strands, each at its hair id.
constexpr std::array<const char*, HairBase::kKinds> kCapNames = {"hairBase", "hairBaseStraight", "hairBaseCurl",
                                                                 "hairBaseExtraCurl", "hairBaseBraid"};

// Runs after the strands are built, because it needs their renderers and Hair components. It
// returns without adding anything when there is no default strand path, no folder in that path, or
// no cap for the default kind.
void AddHairBase(const CharacterDescription& d, SceneObject& container, std::vector<const SpriteRenderer*> strands,
                 std::vector<const Hair*> hairs) {
    const auto it = d.hairComponents.find("defaultHair");
    if (it == d.hairComponents.end() || it->second.empty()) return;
    const std::string& strandPath = it->second.front();
    const std::size_t slash = strandPath.rfind('/');
    if (slash == std::string::npos) return;
    std::array<engine::SpritePtr, HairBase::kKinds> caps;
    // Swaps the file name of the strand path for each cap name: "hair/a/strand" has its last slash
    // at 6, so the first 7 characters, "hair/a/", are kept and "hairBase" is added. The array
    // index is the HairType value, so the order of kCapNames must follow that enum.
    for (std::size_t k = 0; k < caps.size(); ++k) caps[k] = LoadSprite(strandPath.substr(0, slash + 1) + kCapNames[k]);
    if (!caps[0]) return;
    engine::Transform* parent = container.transform().parent();
    // The cap becomes a sibling of the container. A container that has no parent takes the cap as
    // its own child instead.
    SceneObject* object = engine::World::Get().Create("HairBase", parent ? parent : &container.transform());
    object->transform().SetLocalPosition(container.transform().localPosition());
    auto* r = object->AddComponent<SpriteRenderer>();
    r->sprite = caps[0];
    r->sortingOrder = kHairBaseOrder;
    auto* base = object->AddComponent<HairBase>();
    base->thisRenderer = r;
    base->strands = std::move(strands);
    base->hairs = std::move(hairs);
    // Moved only after caps[0] has been handed to the renderer above.
    base->caps = std::move(caps);
    // Reads the list from the component, because the parameter was moved from a few lines up.
    HairBase::MeanColour(base->strands, r->color);
}

void BuildCharacter(const CharacterDescription& d, SceneObject& root) {
    std::unordered_map<std::string, SceneObject*> byName;
    CharacterController* controller = nullptr;
    std::vector<std::pair<SceneObject*, const LayoutObject*>> filled;

    // One pass is enough because the description lists parents before children. Names must be
    // unique, since a repeated name would replace the earlier object in byName and take over its
    // children.
    for (const LayoutObject& o : d.objects) {
        SceneObject* object = nullptr;
        if (o.parent.empty()) {
            object = &root;  // the Frame: page framing moves and scales it
        } else {
            const auto parent = byName.find(o.parent);
            if (parent == byName.end()) {
                engine::Log::Error("CONTENT: " + o.name + " has no parent " + o.parent);
                // The skipped object never enters byName, so its own children are reported and
                // skipped in the same way.
                continue;
            }
            object = engine::World::Get().Create(o.name, &parent->second->transform());
        }
        byName[o.name] = object;
        PlaceLocal(object->transform(), o.position, o.rotation, o.scale);
        if (o.hasRenderer) {
            auto* r = object->AddComponent<SpriteRenderer>();
            r->sprite = LoadSprite(o.sprite);
            r->sortingOrder = o.sortingOrder;
            r->color = o.tint;
        }
        for (const auto& f : o.fills) {
            // The first object carrying the marker gets the controller, and later markers add
            // nothing. The animator goes on the same object, where it is looked up again once the
            // strands exist.
            if (f == "CharacterController" && !controller) {
                controller = object->AddComponent<CharacterController>();
                // The eye-closing hooks are late ones.
                controller->callInLateUpdates = true;
                object->AddComponent<engine::Animator>();
            }
        }
        // Keeping the address of the layout entry is fine here, because the description is const
        // and its list does not change during the build.
        if (!o.fills.empty()) filled.emplace_back(object, &o);
    }
    // Without a controller there is nothing to wire, so the build stops. The objects created so
    // far stay under the root, without strands or animation.
    if (!controller) {
        engine::Log::Error("CONTENT: character " + std::to_string(d.id) + " has no CharacterController object");
        return;
    }

    // Fills wait until all objects exist, because an object that fills a field may be listed
    // before the one that carries the controller.
    for (const auto& [object, o] : filled)
        for (const auto& f : o->fills) Fill(*controller, f, *object);

    controller->chatacterId = d.chatacterId;
    controller->DefaultHairHeight = d.DefaultHairHeight;
    controller->_hairComponents = Resources::Load<HairComponents>(HairComponentsPath(d.id));
    AssignItemTables(*controller, d.id);

    // The strands, in hairId order: a strand's sibling index is its hairId.
    const auto container = byName.find(d.hairContainer);
    if (container == byName.end()) {
        engine::Log::Error("CONTENT: character " + std::to_string(d.id) + " has no hair container " + d.hairContainer);
    } else {
        // Borrowed from the controller, which holds the reference. It is null when the sprite set
        // did not load, and the strands then get renderers without a sprite.
        const HairComponents* art = controller->_hairComponents.get();
        std::vector<const SpriteRenderer*> shown;
        std::vector<const Hair*> hairs;
        for (const StrandLayout& s : d.strands) {
            SceneObject* strand =
                engine::World::Get().Create("Strand" + std::to_string(s.hairId), &container->second->transform());
            // Width scales x and length scales y. The position goes on as the layout has it,
            // without the depth offset that StrandDepthOffset derives from the hair id.
            PlaceLocal(strand->transform(), s.position, s.angle, engine::Vec3(s.width, s.length, 1.0f));
            auto* r = strand->AddComponent<SpriteRenderer>();
            if (art) r->sprite = s.orientation == HairOrientationType::Flip ? art->defaultRotateHair : art->defaultHair;
            r->color = d.hairColor;
            r->sortingOrder = s.sortingOrder;
            auto* hair = strand->AddComponent<Hair>();
            hair->hairOrientationType = s.orientation;
            auto* flutter = strand->AddComponent<HairAnimation>();
            flutter->hairLayer = LayerByName(s.layer);
            flutter->hairSubLayer = SubLayerByName(s.subLayer);
            AddRibbon(*strand, *r, s);
            // The two lists grow together, so entry k in both belongs to the same strand.
            shown.push_back(r);
            hairs.push_back(hair);
        }
        AddHairBase(d, *container->second, std::move(shown), std::move(hairs));
    }

    // The controller binds its curves to her children by path, so it goes on once they all exist.
    if (auto* animator = controller->GetComponent<engine::Animator>())
        animator->SetController("anim/character" + std::to_string(d.id) + "/controller");

    // Inactive slots last, so that nothing above builds under a switched-off parent.
    for (const LayoutObject& o : d.objects)
        if (!o.active)
            if (const auto it = byName.find(o.name); it != byName.end()) it->second->SetActive(false);
}

}  // namespace

void AddRibbon(SceneObject& strand, SpriteRenderer& renderer, const StrandLayout& layout) {
    auto* ribbon = strand.AddComponent<HairRibbon>();
    ribbon->thisRenderer = &renderer;
    // A root at x = -0.4 gives side 1, one at x = 0.4 gives -1, and a root exactly on the middle
    // line counts with the second case.
    ribbon->side = layout.position.x < 0.0f ? 1 : -1;
    const float shade = StrandShade(layout.hairId);
    // The shade is kept apart from the renderer's color, so the hair tint set by the caller is not
    // altered.
    renderer.shade = engine::Color(shade, shade, shade, 1.0f);
}

// Every builder below captures the shared pointer by value, so the description lives at least as
// long as the builders do.
void RegisterCharacter(const std::shared_ptr<const CharacterDescription>& d) {
    const int id = d->id;
    Resources::Register<HairComponents>(HairComponentsPath(id), [d] { return BuildHairComponents(*d); });
    for (const auto& [name, t] : d->items) {
        // Here t refers to an entry inside the description's map, and the copy of d captured
        // beside it keeps that entry alive. Capturing t alone would leave a dangling reference
        // once the description is released.
        if (t.isColor)
            Resources::Register<GameColorData>(ItemTablePath(id, name), [&t = t, d] { return BuildColorTable(t); });
        else
            Resources::Register<GamesData>(ItemTablePath(id, name), [&t = t, d] { return BuildSpriteTable(t); });
    }
    Resources::Register<CharacterDataHolder>("CharacterData/Character_" + std::to_string(id),
                                             [d] { return BuildStartingRecord(*d); });
    Resources::Register<engine::Template>("GameplayCharacter/" + std::to_string(id), [d] {
        auto t = std::make_shared<engine::Template>();
        t->name = "Frame";
        // The root handed in by the template becomes the layout's parentless object, so the
        // layout's own transform is applied to it directly.
        t->build = [d](SceneObject& root) { BuildCharacter(*d, root); };
        return t;
    });
    RegisterMenuCharacter(d);
}

// Tests by loading, so the result depends on RegisterCharacter having run for this id. The paths
// must match the ones registered there.
bool IsPlayableCharacter(int id) {
    const std::string n = std::to_string(id);
    return Resources::Load<engine::Template>("GameplayCharacter/" + n) &&
           Resources::Load<CharacterDataHolder>("CharacterData/Character_" + n);
}

std::string PlayableCharacterList() {
    std::vector<int> ids;
    for (int id : DescribedCharacterIds())
        if (IsPlayableCharacter(id)) ids.push_back(id);
    std::string out;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        // The last id gets " and ", the ones between get a comma: for ids 2 and 5, k = 1 gives k +
        // 1 = 2, the size of the list, so the text is "2 and 5".
        if (k > 0) out += k + 1 == ids.size() ? " and " : ", ";
        out += std::to_string(ids[k]);
    }
    return out.empty() ? "none" : out;
}

// Registration and lookup both go through this function and the next, which keeps their paths the
// same.
std::string HairComponentsPath(int id) { return "HairComponents/" + std::to_string(id); }

std::string ItemTablePath(int id, const std::string& table) {
    return "ItemTables/" + std::to_string(id) + "/" + table;
}

void RegisterCharacterContent() {
    engine::RegisterSpriteLoader();
    // A description that cannot be loaded skips that character, and the loop goes on with the
    // others.
    for (int id : DescribedCharacterIds())
        if (const auto d = LoadCharacterDescription(id)) RegisterCharacter(d);
}

}  // namespace tresselle
