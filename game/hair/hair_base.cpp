#include "game/hair/hair_base.h"

namespace tresselle {

bool HairBase::MeanColour(const std::vector<const engine::SpriteRenderer*>& strands, engine::Color& out) {
    engine::Color sum{0, 0, 0, 0};
    int shown = 0;
    for (const engine::SpriteRenderer* s : strands) {
        if (!s || !s->enabled() || !s->gameObject().activeInHierarchy()) continue;
        sum += s->color;
        ++shown;
    }
    if (shown == 0) return false;
    out = sum / static_cast<float>(shown);
    out.w = 1.0f;
    return true;
}

void HairBase::LateUpdate() {
    if (!thisRenderer) return;
    engine::Color c;
    const bool any = MeanColour(strands, c);
    // Only real changes are written, so a still head leaves the frame still.
    if (any && thisRenderer->color != c) thisRenderer->color = c;
    const float alpha = any ? 1.0f : 0.0f;
    if (thisRenderer->shade.w != alpha) thisRenderer->shade.w = alpha;
}

}  // namespace tresselle
