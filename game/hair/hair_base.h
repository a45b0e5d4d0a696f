#pragma once
// HairBase: the soft cap of hair over the crown, under every strand, so that where strands part,
// stand up or are cut short the child sees hair rather than the scalp. It wears the colour of
// the strands still shown (their mean, so a tinted head tints it too), the shape of the kind of
// hair most of them are (her own, straightened, curled, coiled or braided), and goes when none
// is shown.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/hair_types.h"

namespace tresselle {

class Hair;

class HairBase : public engine::Component {
public:
    static constexpr int kKinds = 5;  // one cap for every HairType, by its value

    engine::SpriteRenderer* thisRenderer = nullptr;
    // The strands it lies under, and the Hair of each (the same index; may be null).
    std::vector<const engine::SpriteRenderer*> strands;
    std::vector<const Hair*> hairs;
    // Her caps by HairType; a kind without its own cap wears her own (Default).
    std::array<engine::SpritePtr, kKinds> caps;

    // The mean colour of the shown strands; false when none is shown.
    static bool MeanColour(const std::vector<const engine::SpriteRenderer*>& strands, engine::Color& out);
    // The kind of hair most of the shown strands are (the lower HairType on a tie, her own when
    // none is shown).
    static HairType MostWorn(const std::vector<const engine::SpriteRenderer*>& strands,
                             const std::vector<const Hair*>& hairs);
    // The cap for a kind of hair: its own, else her own.
    engine::SpritePtr CapFor(HairType kind) const;

protected:
    void LateUpdate() override;

private:
    // One pass over the strands: the mean colour of the shown ones (false when none is) and
    // the kind most of them are.
    static bool Survey(const std::vector<const engine::SpriteRenderer*>& strands,
                       const std::vector<const Hair*>& hairs, engine::Color& mean, HairType& kind);
};

// Whether a strand is drawn now.
bool StrandShown(const engine::SpriteRenderer* s);

}  // namespace tresselle
