#pragma once
// HairWisp: how a cut-off piece is drawn as it falls. The piece itself moves as its HairFall
// says; this draws its art turning over and over about its middle, swaying a little as it
// turns, and fading out as it drops, so that snipped hair floats away instead of falling as a
// stiff stick. A piece taken again from the pool starts afresh.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

// The centre line of a falling wisp `age` seconds after it was cut: `count` + 1 points, the
// line as long as the piece, through its middle `centre`, turned from `angle` (degrees) by the
// spin so far (`spin` degrees a second) and bent by a sway that comes and goes.
void WispLine(engine::Vec2 centre, float angle, float length, float spin, float age, int count,
              std::vector<engine::Vec2>& out);

// How much of a wisp still shows after it has dropped `fallen` world units.
float WispOpacity(float fallen);

class HairWisp : public engine::Component {
public:
    static constexpr int kSegments = 6;
    // World units a piece drops before it has faded away.
    static constexpr float kFadeDistance = 3.2f;

    engine::SpriteRenderer* thisRenderer = nullptr;
    // Degrees a second, one way or the other; chosen when the piece starts.
    float spin = 0.0f;

    float age() const { return age_; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float age_ = 0.0f;
    float startY_ = 0.0f;
    bool started_ = false;
};

}  // namespace tresselle
