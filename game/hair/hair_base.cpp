/*
 * Keeps the hair cap in step with the strands above it. Each late update makes one Survey pass for
 * both the mean colour and the commonest kind, then writes colour, alpha and the sprite from
 * CapFor to the renderer. MeanColour and MostWorn each return one half of that same pass.
 */
#include "game/hair/hair_base.h"

#include <array>

#include "game/hair/hair.h"

namespace tresselle {

bool StrandShown(const engine::SpriteRenderer* s) {
    return s && s->enabled() && s->gameObject().activeInHierarchy();
}

// With nothing shown, kind is still written but mean is left untouched, so check the result before
// reading mean.
bool HairBase::Survey(const std::vector<const engine::SpriteRenderer*>& strands,
                      const std::vector<const Hair*>& hairs, engine::Color& mean, HairType& kind) {
    engine::Color sum{0, 0, 0, 0};
    std::array<int, kKinds> count{};
    int shown = 0;
    for (std::size_t i = 0; i < strands.size(); ++i) {
        const engine::SpriteRenderer* s = strands[i];
        if (!StrandShown(s)) continue;
        sum += s->color;
        ++shown;
        // A strand without a Hair still counts towards the colour; only its vote for the kind is
        // lost.
        if (i < hairs.size() && hairs[i]) {
            const int k = static_cast<int>(hairs[i]->currentHairType);
            if (k >= 0 && k < kKinds) ++count[static_cast<std::size_t>(k)];
        }
    }
    // Equal counts never unseat the current best, and no votes at all leave Default.
    int best = static_cast<int>(HairType::Default);
    for (int k = 0; k < kKinds; ++k)
        if (count[static_cast<std::size_t>(k)] > count[static_cast<std::size_t>(best)]) best = k;
    kind = static_cast<HairType>(best);
    if (shown == 0) return false;
    mean = sum / static_cast<float>(shown);
    mean.w = 1.0f;
    return true;
}

bool HairBase::MeanColour(const std::vector<const engine::SpriteRenderer*>& strands, engine::Color& out) {
    HairType kind;
    return Survey(strands, {}, out, kind);
}

HairType HairBase::MostWorn(const std::vector<const engine::SpriteRenderer*>& strands,
                            const std::vector<const Hair*>& hairs) {
    engine::Color mean;
    HairType kind = HairType::Default;
    Survey(strands, hairs, mean, kind);
    return kind;
}

engine::SpritePtr HairBase::CapFor(HairType kind) const {
    const int k = static_cast<int>(kind);
    if (k >= 0 && k < kKinds && caps[static_cast<std::size_t>(k)]) return caps[static_cast<std::size_t>(k)];
    return caps[static_cast<std::size_t>(HairType::Default)];
}

void HairBase::LateUpdate() {
    if (!thisRenderer) return;
    engine::Color c;
    HairType kind = HairType::Default;
    const bool any = Survey(strands, hairs, c, kind);
    // Only real changes are written, so a still head leaves the frame still.
    if (any && thisRenderer->color != c) thisRenderer->color = c;
    const float alpha = any ? 1.0f : 0.0f;
    if (thisRenderer->shade.w != alpha) thisRenderer->shade.w = alpha;
    // Without hairs there are no votes and kind is merely Default, so the sprite already set is
    // kept.
    if (any && !hairs.empty()) {
        engine::SpritePtr cap = CapFor(kind);
        if (cap && cap != thisRenderer->sprite) thisRenderer->sprite = std::move(cap);
    }
}

}  // namespace tresselle
