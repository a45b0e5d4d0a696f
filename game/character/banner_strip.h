#pragma once
// BannerStrip: keeps the salon's controls clear of the ad banner. The rectangle it sits on
// (stretched over the screen, holding the tool bar and the item lists) starts above the strip
// the banner takes at the bottom while the banner is on the screen, and reaches the bottom again
// when it is not, so no press meant for a control ever lands on the advert.
#include "engine/core/component.h"

namespace tresselle {

class BannerStrip : public engine::Component {
public:
    // The height of the banner's strip now, in reference-canvas units (0 without a banner shown).
    static float CurrentHeight();
    float appliedHeight() const { return applied_; }

protected:
    void Start() override;
    // Before the frame is drawn and before the next frame's presses are routed.
    void LateUpdate() override;

private:
    void Apply();
    float applied_ = -1.0f;
};

}  // namespace tresselle
