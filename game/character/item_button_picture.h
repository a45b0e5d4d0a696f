#pragma once
// ItemButtonPicture: the picture on one item button, made from the very tables and renderers
// the character uses for that slot (the sprite of the item, or the slot's art tinted with the
// item's colour, each piece where it sits on her), so that a child who cannot read chooses by
// picture and gets what she tapped. Built from the live character when the button first shows.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
}

namespace tresselle {

class CharacterController;

class ItemButtonPicture : public engine::Component {
public:
    enum class Slot { Lipstick, Sunglasses, Necklace, Hat, EyeBrow, EyeLash, RoseMakeUp, EyeShadow, Dress };

    // One piece of the item as the character shows it: its sprite and tint, and its rectangle in
    // the character's own space.
    struct Layer {
        engine::SpritePtr sprite;
        engine::Color tint{1, 1, 1, 1};
        engine::Vec2 min{0, 0}, max{0, 0};
        int sortingOrder = 0;
        // Part of her drawn around a tint so it reads as make-up on a face (the face under the
        // cheeks, the eyes over the eye shadow), as she looks now; not part of the item.
        bool context = false;
    };

    // Set by the scene builder.
    Slot slot = Slot::Lipstick;
    int itemId = 0;
    // The square the picture fills, in reference-canvas units, centred on the button.
    float size = 170.0f;
    engine::Vec2 offset{0, 4};

    // The pieces of item `id` of `slot` on `c`, bottom first; empty when the slot has no such item.
    static std::vector<Layer> LayersFor(const CharacterController& c, Slot slot, int id);

    // Makes the picture from the live character (once); false while there is none.
    bool Build();
    const std::vector<Layer>& layers() const { return layers_; }
    // One image per layer, in the same order.
    const std::vector<engine::Image*>& images() const { return images_; }

protected:
    void Start() override;

private:
    std::vector<Layer> layers_;
    std::vector<engine::Image*> images_;
    bool built_ = false;
};

}  // namespace tresselle
