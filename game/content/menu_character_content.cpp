/*
 * Builds the preview figure of a character from the description that the salon figure uses, and
 * registers it as a template. BuildPreview puts the controller on the root first, then creates the
 * objects and wires their renderers in a single pass, and adds the strands after that. The
 * animator is bound once the whole tree stands, and inactive objects are switched off last. Sprite
 * set, item tables and ribbons come from the shared helpers of the salon content.
 */
#include "game/content/menu_character_content.h"

#include <string>
#include <unordered_map>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "game/character/character_anim_handler.h"
#include "game/character/resume_character_controller.h"
#include "game/character/resume_character_hair.h"
#include "game/content/character_content.h"
#include "game/content/character_description.h"

namespace tresselle {

namespace {

using engine::Resources;
using engine::SceneObject;
using engine::SpriteRenderer;

// Fills that this function does not handle, such as "eyeBall", are passed over without a warning,
// because the description is shared with the salon controller and also names its fields.
void FillPreview(ResumeCharacterController& c, const std::string& fill, SceneObject& object) {
    using Field = SpriteRenderer* ResumeCharacterController::*;
    static const std::unordered_map<std::string, Field> renderers = {
        {"eyeShadowRenderer", &ResumeCharacterController::eyeShadowRenderer},
        {"roseMakeUpRenderer", &ResumeCharacterController::roseMakeUpRenderer},
        {"eyeLashRenderer", &ResumeCharacterController::eyeLashRenderer},
        {"eyeBrowLeftRenderer", &ResumeCharacterController::eyeBrowLeftRenderer},
        {"eyeBrowRightRenderer", &ResumeCharacterController::eyeBrowRightRenderer},
        {"hatFrontRenderer", &ResumeCharacterController::hatFrontRenderer},
        {"hatBackRenderer", &ResumeCharacterController::hatBackRenderer},
        {"nakelaceRenderer", &ResumeCharacterController::nakelaceRenderer},
        {"sunglassRenderer", &ResumeCharacterController::sunglassRenderer},
        {"defaultLipsRenderer", &ResumeCharacterController::defaultLipsRenderer},
        {"kissLipsRenderer", &ResumeCharacterController::kissLipsRenderer},
        {"sadLipsRenderer", &ResumeCharacterController::sadLipsRenderer},
        {"surpriseLipsRenderer", &ResumeCharacterController::surpriseLipsRenderer},
        {"smileLipsRenderer", &ResumeCharacterController::smileLipsRenderer},
    };
    auto* renderer = object.GetComponent<SpriteRenderer>();
    if (!renderer) return;
    if (const auto it = renderers.find(fill); it != renderers.end()) {
        c.*(it->second) = renderer;
        return;
    }
    // "dressComponentsRenderer[i]"
    const std::string dress = "dressComponentsRenderer[";
    // rfind with position 0 can match only at the start, so this is a prefix test. back() is
    // reached only after the prefix matched, when the text cannot be empty.
    if (fill.rfind(dress, 0) == 0 && fill.back() == ']') {
        // For "dressComponentsRenderer[1]" the prefix is 24 characters and the text 26, so 26 - 24
        // - 1 = 1 character is taken, which is "1".
        const std::string digits = fill.substr(dress.size(), fill.size() - dress.size() - 1);
        // Two digits at most keep the index at 99 or below and stoi in range.
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return;
        const auto i = static_cast<std::size_t>(std::stoi(digits));
        // Pads with nulls, so the dress parts may arrive in any order.
        if (c.dressComponentsRenderer.size() <= i) c.dressComponentsRenderer.resize(i + 1, nullptr);
        c.dressComponentsRenderer[i] = renderer;
    }
}

void BuildPreview(const CharacterDescription& d, SceneObject& root) {
    // The controller exists before any object is created, so fills can be applied at once and need
    // no second pass as in the salon build.
    auto* controller = root.AddComponent<ResumeCharacterController>();
    std::unordered_map<std::string, SceneObject*> byName;
    for (const LayoutObject& o : d.objects) {
        // A parentless layout object becomes a child of the root and not the root itself. The
        // Frame therefore keeps its own transform, and the root's is left to whoever places the
        // preview.
        engine::Transform* parent = &root.transform();
        if (!o.parent.empty()) {
            const auto it = byName.find(o.parent);
            if (it == byName.end()) {
                engine::Log::Error("CONTENT: " + o.name + " has no parent " + o.parent);
                // Children of a skipped object are skipped too, because its name is not entered in
                // byName.
                continue;
            }
            parent = &it->second->transform();
        }
        SceneObject* object = engine::World::Get().Create(o.name, parent);
        byName[o.name] = object;
        // A preview stands where the salon character ends her walk.
        const bool isCharacter = !o.fills.empty() && o.fills.front() == "CharacterController";
        object->transform().SetLocalPosition(isCharacter ? engine::Vec3(0) : o.position);
        // Only the position is replaced for the character object; rotation and scale still follow
        // the layout.
        object->transform().SetLocalEulerAngles(engine::Vec3(0, 0, o.rotation));
        object->transform().SetLocalScale(o.scale);
        if (o.hasRenderer) {
            auto* r = object->AddComponent<SpriteRenderer>();
            if (!o.sprite.empty()) r->sprite = Resources::Load<engine::Sprite>(o.sprite);
            r->sortingOrder = o.sortingOrder;
            r->color = o.tint;
        }
        for (const auto& f : o.fills) {
            if (f == "CharacterController") {
                object->AddComponent<engine::Animator>();
                object->AddComponent<CharacterAnimHandler>();
            } else {
                FillPreview(*controller, f, *object);
            }
        }
    }

    controller->_hairComponents = Resources::Load<HairComponents>(HairComponentsPath(d.id));
    AssignItemTables(*controller, d.id);

    if (const auto container = byName.find(d.hairContainer); container != byName.end()) {
        const HairComponents* art = controller->_hairComponents.get();
        for (const StrandLayout& s : d.strands) {
            // The starting record is made by the same function from the same inputs, so a newly
            // built preview stands exactly as a fresh record describes it.
            const HairData fresh = FreshHairData(s, d.hairColor);
            SceneObject* strand =
                engine::World::Get().Create("Strand" + std::to_string(s.hairId), &container->second->transform());
            strand->transform().SetLocalPosition(fresh.hairPosition);
            strand->transform().SetLocalEulerAngles(fresh.hairRotation);
            strand->transform().SetLocalScale(fresh.hairSize);
            auto* r = strand->AddComponent<SpriteRenderer>();
            // The art may be null if the sprite set did not load; the strand then keeps its tint
            // and order but shows no sprite.
            if (art) r->sprite = s.orientation == HairOrientationType::Flip ? art->defaultRotateHair : art->defaultHair;
            r->color = d.hairColor;
            r->sortingOrder = s.sortingOrder;
            strand->AddComponent<ResumeCharacterHair>();
            AddRibbon(*strand, *r, s);
        }
    } else {
        engine::Log::Error("CONTENT: character " + std::to_string(d.id) + " has no hair container " + d.hairContainer);
    }

    // Runs after the strands are created, because the curves are bound to children by path. The
    // animator sits below the root, so it is searched for in the whole tree.
    for (auto* animator : root.GetComponentsInChildren<engine::Animator>())
        animator->SetController("anim/character" + std::to_string(d.id) + "/controller");

    // Objects skipped for a missing parent are not in byName, hence the lookup before switching
    // off.
    for (const LayoutObject& o : d.objects)
        if (!o.active)
            if (const auto it = byName.find(o.name); it != byName.end()) it->second->SetActive(false);
}

}  // namespace

// The builder and the template's build function each hold their own reference to the description,
// so a template already handed out can still build.
void RegisterMenuCharacter(const std::shared_ptr<const CharacterDescription>& d) {
    Resources::Register<engine::Template>("MainMenuCharacter/" + std::to_string(d->id), [d] {
        auto t = std::make_shared<engine::Template>();
        t->name = "MainMenuCharacter";
        t->build = [d](SceneObject& root) { BuildPreview(*d, root); };
        return t;
    });
}

}  // namespace tresselle
