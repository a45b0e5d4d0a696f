#pragma once
// HairBase: the soft cap of hair over the crown, under every strand, so that where strands part,
// stand up or are cut short the child sees hair rather than the scalp. It wears the colour of
// the strands still shown (their mean, so a tinted head tints it too) and goes when none is.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

class HairBase : public engine::Component {
public:
    engine::SpriteRenderer* thisRenderer = nullptr;
    // The strands it lies under.
    std::vector<const engine::SpriteRenderer*> strands;

    // The mean colour of the shown strands; false when none is shown.
    static bool MeanColour(const std::vector<const engine::SpriteRenderer*>& strands, engine::Color& out);

protected:
    void LateUpdate() override;
};

}  // namespace tresselle
