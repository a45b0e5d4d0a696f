/*
 * Lifts the bottom edge of its rectangle to the banner's current height, checking at start and
 * again every late update.
 */
#include "game/character/banner_strip.h"

#include "engine/platform/ads_backend.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_manager.h"

namespace tresselle {

float BannerStrip::CurrentHeight() {
    const AdManager* ads = AdManager::instance;
    if (!ads || !ads->bannerView) return 0.0f;
    return ads->bannerView->stripHeight();
}

void BannerStrip::Start() { Apply(); }

void BannerStrip::LateUpdate() { Apply(); }

void BannerStrip::Apply() {
    const float h = CurrentHeight();
    // applied_ starts at -1, so a first height of 0 is still written.
    if (h == applied_) return;
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->SetOffsetMin({rect->offsetMin().x, h});
    // Stored only after the write, so a missing rectangle is tried again next frame.
    applied_ = h;
}

}  // namespace tresselle
