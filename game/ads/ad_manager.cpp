/*
 * Drives advertising as a chain of callbacks: waking settles which instance survives and asks for
 * consent information, its success leads to the consent form, and permission from the network then
 * leads to initialisation and an interstitial request. Later, Showinterstitial ends in a new
 * request, so a fresh advert is on its way after every attempt. Update advances the clock that the
 * pacing rules read and ticks the network, which may deliver its answers from that tick. The ad
 * objects and the network are held here and let go in a fixed order.
 */
#include "game/ads/ad_manager.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "game/ads/ad_free_screen.h"

namespace tresselle {

using engine::Log;
namespace ads = engine::ads;

void AdManager::Awake() {
    // A duplicate leaves before it gets a network or asks for consent, so its backend may stay
    // null. Update and OnDestroy compare against instance for the same reason.
    if (instance && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(&gameObject());
    // From here on backend is set for the surviving manager; the consent and request methods use
    // it without a check.
    if (!backend) backend = ads::MakeOffAdsBackend();

    // The working identifiers must be in place before the consent request, because its callbacks
    // end in RequestInterstitial, which reads them.
    videoAdId = androidVideoAdId;
    bannerAdId = androidBannerAdId;
    interstitialAdId = androidinterstitialAdId;
    testVideoAdId = androidTestVideoAdId;
    testBannerAdId = androidTestBannerAdId;
    testInterstitialAdId = androidTestInterstitialAdId;
    ConsentInformationRequest();
}

void AdManager::OnDestroy() {
    // Without this test a duplicate on its way out would clear the pointer to the surviving
    // manager.
    if (instance != this) return;
    instance = nullptr;
    // The ad objects belong to the network: release them before it goes.
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    rewardedAd.reset();
    // The network goes last because an ad object may still call it while being destroyed, as the
    // test network's banner does to unregister itself.
    backend.reset();
}

void AdManager::Update() {
    if (instance != this || !backend) return;
    // Unscaled time keeps the pacing in real seconds even when the game is slowed or paused.
    runSeconds_ += engine::Time::unscaledDeltaTime();
    // Nothing of the network may cover a screen that must stay clear (the grown-ups' gate).
    const bool suppress = AdFreeScreen::anyOpen();
    // Only a change is passed on. Both flags start false, so a screen already open at the first
    // update is still reported.
    if (suppress != suppressed_) {
        suppressed_ = suppress;
        backend->SetSuppressed(suppress);
    }
    backend->Tick(engine::Time::unscaledDeltaTime());
}

void AdManager::ConsentInformationRequest() {
    backend->UpdateConsentInfo([this](ads::AdError error) { OnConsentInfoUpdated(std::move(error)); });
}

void AdManager::OnConsentInfoUpdated(ads::AdError consentError) {
    // An error at this step ends the chain with initialized_ still false; the chain itself does
    // not try again.
    if (consentError) {
        Log::Error(*consentError);
        return;
    }
    backend->LoadAndShowConsentFormIfRequired([this](ads::AdError formError) {
        if (formError) {
            Log::Error(*formError);
            return;
        }
        // A form dismissed without an error is not yet a yes: the test network reports a refusal
        // the same way, so permission is asked for separately.
        if (!backend->CanRequestAds()) return;
        backend->Initialize([this] {
            initialized_ = true;
            RequestInterstitial();
        });
    });
}

void AdManager::RequestInterstitial() {
    const std::string adUnitId = _isTestAds ? testInterstitialAdId : interstitialAdId;
    // The old advert is dropped before the new one arrives. Until the load succeeds interstitial
    // is null, and Showinterstitial then has nothing to show.
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    Log::Info("Loading the interstitial ad.");
    backend->LoadInterstitial(adUnitId, ChildDirectedRequest(),
                              [this](std::shared_ptr<ads::InterstitialAd> ad, ads::AdError error) {
                                  if (!ad || error) {
                                      Log::Error("interstitial ad failed to load an ad with error : " +
                                                 error.value_or(std::string()));
                                      return;
                                  }
                                  Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
                                  interstitial = std::move(ad);
                                  interstitial->OnAdPaid = [this](ads::AdValue v) { GetAdsPrice(v); };
                              });
}

// The order of the tests decides only which reason is reported. The limits themselves are allowed:
// after a show at 70 s, 249 s is held back (179 < 180) and 250 s passes.
std::optional<std::string> AdManager::InterstitialHeldBack() const {
    if (runSeconds_ < kNoInterstitialFirstSeconds) return "first minute of the run";
    if (engine::Input::GetMouseButton(0)) return "finger down";
    if (lastInterstitialAt_ && runSeconds_ - *lastInterstitialAt_ < kMinSecondsBetweenInterstitials)
        return "shown less than three minutes ago";
    if (AdFreeScreen::anyOpen()) return "a grown-ups' screen is open";
    return std::nullopt;
}

void AdManager::Showinterstitial() {
    if (interstitial && interstitial->CanShowAd()) {
        if (std::optional<std::string> why = InterstitialHeldBack()) {
            Log::Info("AdManager: interstitial held back: " + *why);
        } else {
            interstitial->Show();
            // Stamped only on a real show, so an attempt that was held back does not restart the
            // waiting time.
            lastInterstitialAt_ = runSeconds_;
        }
    }
    // Every call reloads, whether or not anything was shown.
    RequestInterstitial();
}

// The banner is made on first use and reused afterwards, also after HideBanner. The second test
// covers a network that returns no banner.
void AdManager::ShowBanner() {
    if (!bannerView) {
        RequestBanner();
        if (!bannerView) return;
    }
    bannerView->Show();
}

void AdManager::RequestBanner() {
    const std::string adUnitId = _isTestAds ? testBannerAdId : bannerAdId;
    if (bannerView) bannerView->Destroy();
    bannerView = backend->CreateBanner(adUnitId, ads::BannerSize::Smart, ads::BannerPosition::Bottom);
    if (!bannerView) return;
    bannerView->OnAdPaid = [](ads::AdValue v) {
        Log::Info(fmt::format("Rewarded ad paid {0} {1}.", v.valueMicros, v.currencyCode));
    };
    Log::Info("Loading banner ad.");
    bannerView->LoadAd(ChildDirectedRequest());
}

void AdManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

// With an advert ready, callback waits in a member until the reward arrives; otherwise it is
// dropped and adsNotFound runs before this method returns.
void AdManager::ShowVideoAd(std::function<void()> callback, std::function<void()> adsNotFound) {
    if (rewardedAd && rewardedAd->CanShowAd()) {
        videoAdCompletecallback = std::move(callback);
        rewardedAd->Show([this](ads::Reward reward) {
            Log::Info(fmt::format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.type,
                                  reward.amount));
            HandleUserEarnedReward();
        });
        return;
    }
    if (adsNotFound) adsNotFound();
    Log::Info("No video ads found");
}

void AdManager::LoadVideoAd() {}

// A failed load leaves any earlier rewardedAd in place. On success the advert is stored first,
// because RegisterRewardEvent attaches its handlers to the member.
void AdManager::OnRewardedAdLoaded(std::shared_ptr<ads::RewardedAd> ad, ads::AdError error) {
    if (!ad || error) {
        Log::Error("Rewarded ad failed to load an ad with error : " + error.value_or(std::string()));
        return;
    }
    Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
    rewardedAd = std::move(ad);
    RegisterRewardEvent();
}

void AdManager::RegisterRewardEvent() {
    if (!rewardedAd) return;
    rewardedAd->OnAdPaid = [this](ads::AdValue v) { GetAdsPrice(v); };
    rewardedAd->OnAdImpressionRecorded = [] { Log::Info("Rewarded ad recorded an impression."); };
    rewardedAd->OnAdClicked = [] { Log::Info("Rewarded ad was clicked."); };
    rewardedAd->OnAdFullScreenContentOpened = [] { Log::Info("Rewarded ad full screen content opened."); };
    rewardedAd->OnAdFullScreenContentClosed = [] { Log::Info("Rewarded ad full screen content closed."); };
    rewardedAd->OnAdFullScreenContentFailed = [](const std::string& error) {
        Log::Error("Rewarded ad failed to open full screen content with error : " + error);
    };
}

void AdManager::HandleUserEarnedReward() {
    if (videoAdCompletecallback) videoAdCompletecallback();
}

void AdManager::GetAdsPrice(ads::AdValue) {}

}  // namespace tresselle
