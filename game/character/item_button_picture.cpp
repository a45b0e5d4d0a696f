/*
 * Draws an item button's picture out of the character's own renderers and item tables, so it shows
 * the piece as she would wear it. LayersFor turns a slot and an item id into layers measured in
 * her local space, some of them context taken from her present look, sorted back to front. Build,
 * run from Start, needs the game manager to hold a character by then; it scales the layers
 * together into a square and makes one image for each.
 */
#include "game/character/item_button_picture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "game/character/character_controller.h"
#include "game/core/game_manager.h"

namespace tresselle {

namespace {

using Layer = ItemButtonPicture::Layer;

// Returns a pointer into the table, or null for a missing table or an id outside it, so a bad id
// leaves the picture without that piece. The pointer holds only while the table's list is
// unchanged.
const engine::SpritePtr* SpriteAt(const std::shared_ptr<GamesData>& table, int id) {
    if (!table || id < 0 || id >= static_cast<int>(table->gameData.size())) return nullptr;
    return &table->gameData[static_cast<std::size_t>(id)].sprite;
}

const engine::Color* ColorAt(const std::shared_ptr<GameColorData>& table, int id) {
    if (!table || id < 0 || id >= static_cast<int>(table->gameColorData.size())) return nullptr;
    return &table->gameColorData[static_cast<std::size_t>(id)].color;
}

// The piece drawn by `r` with `sprite` and `tint`, placed in the character's space. `natural` is
// the renderer's resting scale (an accessory grows in from nothing when it is put on).
bool AddLayer(std::vector<Layer>& out, const CharacterController& c, const engine::SpriteRenderer* r,
              const engine::SpritePtr& sprite, engine::Color tint, engine::Vec3 natural) {
    if (!r || !sprite) return false;
    const engine::Transform& root = c.transform();
    const engine::Transform& t = r->transform();
    // The parent's world scale times `natural` stands in for the renderer's own world scale, which
    // may be near zero while an accessory is still growing in.
    const engine::Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : engine::Vec3(1);
    const float rootScale = std::max(std::abs(root.lossyScale().x), 1e-6f);
    // Dividing by her root scale cancels her size on stage: parent scale 2, natural 0.5 and root 2
    // give 0.5. The absolute values drop any mirroring, so min stays below max.
    const engine::Vec2 scale{std::abs(parentScale.x * natural.x) / rootScale,
                             std::abs(parentScale.y * natural.y) / rootScale};
    const engine::Vec3 at = root.InverseTransformPoint(t.position());
    const engine::Vec2 size = sprite->size() * scale;
    Layer l;
    l.sprite = sprite;
    l.tint = tint;
    // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) at (3, 1) spans
    // (2, 0.5) to (4, 1.5).
    l.min = engine::Vec2(at) - sprite->pivot * size;
    l.max = l.min + size;
    l.sortingOrder = r->sortingOrder;
    out.push_back(l);
    return true;
}

// The piece of her drawn right under `r` beside it and larger than it (the face under the
// cheeks, not the shade behind the head).
const engine::SpriteRenderer* FaceUnder(const engine::SpriteRenderer* r) {
    // Searches only the siblings of `r`, and returns null when `r` is null or has no parent or
    // sprite.
    const engine::Transform* parent = r ? r->transform().parent() : nullptr;
    if (!parent || !r->sprite) return nullptr;
    const engine::Vec2 own = r->sprite->size();
    const engine::SpriteRenderer* best = nullptr;
    for (const engine::Transform* child : parent->children()) {
        const auto* s = child->gameObject().GetComponent<engine::SpriteRenderer>();
        if (!s || s == r || !s->sprite || !s->gameObject().activeInHierarchy() || s->sortingOrder >= r->sortingOrder)
            continue;
        const engine::Vec2 size = s->sprite->size();
        // Compares sprite areas before any scaling; a piece of equal area is passed over too.
        if (size.x * size.y <= own.x * own.y) continue;
        // The highest sorting order still below that of `r` wins; on a tie the child found first
        // stays.
        if (!best || s->sortingOrder > best->sortingOrder) best = s;
    }
    return best;
}

// Adds the renderer as it looks now. The flag is set only after a layer was really added, since
// out.back() would otherwise mark the previous piece or read an empty list.
void AddContext(std::vector<Layer>& out, const CharacterController& c, const engine::SpriteRenderer* r) {
    if (r && AddLayer(out, c, r, r->sprite, r->color, r->transform().localScale())) out.back().context = true;
}

// The open eyes as she shows them now, but for `except` (the slot being chosen).
void AddEyes(std::vector<Layer>& out, const CharacterController& c, const engine::SpriteRenderer* except = nullptr) {
    // Stops before entry 4, the closed eyes. Inactive parts are skipped, so no open eyes are added
    // while they are hidden.
    for (std::size_t i = 0; i < c.eyeComponents.size() && i < 4; ++i)
        if (const engine::SceneObject* part = c.eyeComponents[i]; part && part->activeInHierarchy())
            for (const engine::SpriteRenderer* eye : part->GetComponentsInChildren<engine::SpriteRenderer>())
                if (eye != except) AddContext(out, c, eye);
}

// Uses the captured scale unless its x or y is 1e-4 or less, which would shrink the piece to
// nothing; then the renderer's present scale is taken, or 1 without a renderer.
engine::Vec3 Resting(engine::Vec3 captured, const engine::SpriteRenderer* r) {
    if (captured.x > 1e-4f && captured.y > 1e-4f) return captured;
    return r ? r->transform().localScale() : engine::Vec3(1);
}

}  // namespace

std::vector<Layer> ItemButtonPicture::LayersFor(const CharacterController& c, Slot slot, int id) {
    std::vector<Layer> out;
    auto sprite = [&](const engine::SpriteRenderer* r, const std::shared_ptr<GamesData>& table, engine::Vec3 natural) {
        if (const engine::SpritePtr* s = SpriteAt(table, id); s && r) AddLayer(out, c, r, *s, r->color, natural);
    };
    // A tinted slot keeps its art and takes the item's colour, as the character's handler does.
    auto tinted = [&](const engine::SpriteRenderer* r, const std::shared_ptr<GameColorData>& table) {
        if (const engine::Color* col = ColorAt(table, id); col && r)
            AddLayer(out, c, r, r->sprite, *col, r->transform().localScale());
    };
    auto plain = [](const engine::SpriteRenderer* r) { return r ? r->transform().localScale() : engine::Vec3(1); };
    switch (slot) {
        case Slot::Lipstick:
            sprite(c.defaultLipsRenderer, c.defaultLips, plain(c.defaultLipsRenderer));
            break;
        case Slot::Sunglasses:
            sprite(c.sunglassRenderer, c.sunglasses, Resting(c.sunglassScale, c.sunglassRenderer));
            break;
        case Slot::Necklace:
            sprite(c.nakelaceRenderer, c.nakelaces, Resting(c.nakelaceScale, c.nakelaceRenderer));
            break;
        case Slot::Hat:
            // Front and back are looked up separately, so a hat with only one of the two sprites
            // still shows that one.
            sprite(c.hatBackRenderer, c.hatBack, Resting(c.hatBackScale, c.hatBackRenderer));
            sprite(c.hatFrontRenderer, c.hatFront, Resting(c.hatFrontScale, c.hatFrontRenderer));
            break;
        case Slot::EyeBrow:
            // Over her eyes, so a thin line reads as brows.
            sprite(c.eyeBrowLeftRenderer, c.eyeBrowLeft, plain(c.eyeBrowLeftRenderer));
            sprite(c.eyeBrowRightRenderer, c.eyeBrowRight, plain(c.eyeBrowRightRenderer));
            AddEyes(out, c);
            break;
        case Slot::EyeLash:
            sprite(c.eyeLashRenderer, c.eyeLash, plain(c.eyeLashRenderer));
            AddEyes(out, c, c.eyeLashRenderer);
            break;
        case Slot::RoseMakeUp:
            // Her face, blushing in that colour.
            tinted(c.roseMakeUpRenderer, c.roseMakeUp);
            AddContext(out, c, FaceUnder(c.roseMakeUpRenderer));
            AddEyes(out, c);
            AddContext(out, c, c.eyeBrowLeftRenderer);
            AddContext(out, c, c.eyeBrowRightRenderer);
            AddContext(out, c, c.defaultLipsRenderer);
            break;
        case Slot::EyeShadow:
            // Her eyes over the shadow, close up: the whole face would leave the colour too small
            // to choose by.
            tinted(c.eyeShadowRenderer, c.eyeShadow);
            AddEyes(out, c);
            break;
        case Slot::Dress:
            // Stops at the shorter of the two lists, since each piece needs the table at its own
            // index.
            for (std::size_t i = 0; i < c.dressComponentsRenderer.size() && i < c.dressComponentsData.size(); ++i)
                sprite(c.dressComponentsRenderer[i], c.dressComponentsData[i], plain(c.dressComponentsRenderer[i]));
            break;
    }
    // Lowest sorting order first, the order in which Build makes the images. Being stable, the
    // sort leaves pieces with equal orders as they were added above.
    std::stable_sort(out.begin(), out.end(), [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
    return out;
}

void ItemButtonPicture::Start() {
    if (!Build()) engine::Log::Warning("ITEMS: no character to draw item " + std::to_string(itemId) + " from");
}

bool ItemButtonPicture::Build() {
    if (built_) return true;
    GameManager* gm = GameManager::instance;
    const CharacterController* c = gm && gm->characterController ? gm->characterController.get() : nullptr;
    // built_ stays false here, so a later call can still build the picture once there is a
    // character.
    if (!c) return false;
    layers_ = LayersFor(*c, slot, itemId);
    built_ = true;
    // An item without any layer counts as built: no images, no warning and no second try. It also
    // guards the front() calls below.
    if (layers_.empty()) return true;

    // Fit the pieces together into the square, keeping their proportions and places.
    engine::Vec2 lo = layers_.front().min, hi = layers_.front().max;
    // Context layers count towards the bounds as well, so a cheek colour is fitted together with
    // the whole face around it.
    for (const Layer& l : layers_) {
        lo = glm::min(lo, l.min);
        hi = glm::max(hi, l.max);
    }
    // The floor keeps the division below from meeting a zero extent.
    const engine::Vec2 extent = glm::max(hi - lo, engine::Vec2(1e-4f));
    // The longer side fills the square: with size 100, an extent of 4 by 2 gives k = 25 and a
    // picture of 100 by 50.
    const float k = size / std::max(extent.x, extent.y);
    const engine::Vec2 centre = (lo + hi) * 0.5f;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const Layer& l = layers_[i];
        // Each piece is placed by its middle, measured from the common centre: with k = 25, a
        // middle one unit to the right of it lands 25 to the right of `offset`.
        const engine::Vec2 mid = (l.min + l.max) * 0.5f;
        engine::Image* img = engine::CreateImage("Picture" + std::to_string(i), transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 offset + (mid - centre) * k, (l.max - l.min) * k, l.sprite, l.tint);
        // Keeps the picture from taking presses meant for the button.
        img->raycastTarget = false;
        images_.push_back(img);
    }
    return true;
}

}  // namespace tresselle
