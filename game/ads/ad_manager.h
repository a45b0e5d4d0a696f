#pragma once
// AdManager: the game's only contact with the ad network and its consent step. One persistent
// instance (AdManager::instance); a second copy destroys its scene object at creation.
//
// At creation it copies the ad unit identifiers, asks for consent (showing the form when the
// network says one is required), initialises the network once ads may be requested, and keeps one
// interstitial loaded. Screens show and hide the banner and show interstitials through it.
//
// Every request is child-directed and non-personalised, and interstitials are paced for
// children: none in the first kNoInterstitialFirstSeconds of a run, none while the finger is
// down, none within kMinSecondsBetweenInterstitials of the last one, and none while an
// AdFreeScreen (the grown-ups' gate) is open; the banner is hidden while such a screen is open.
// A show that these rules hold back still reloads the interstitial, as every show does.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/ads_backend.h"

namespace tresselle {

class AdManager : public engine::Component {
public:
    static inline AdManager* instance = nullptr;

    static constexpr double kNoInterstitialFirstSeconds = 60;
    static constexpr double kMinSecondsBetweenInterstitials = 180;

    // Set by the scene builder from the configuration.
    bool _isTestAds = true;
    std::string androidVideoAdId, androidBannerAdId, androidinterstitialAdId;
    std::string androidTestVideoAdId, androidTestBannerAdId, androidTestInterstitialAdId;
    // The ad network. None set: the network that never fills.
    std::unique_ptr<engine::ads::AdsBackend> backend;

    // Working identifiers, copied from the ones above at creation.
    std::string videoAdId, bannerAdId, interstitialAdId;
    std::string testVideoAdId, testBannerAdId, testInterstitialAdId;

    std::shared_ptr<engine::ads::InterstitialAd> interstitial;
    std::unique_ptr<engine::ads::BannerView> bannerView;
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    std::function<void()> videoAdCompletecallback;

    void ShowBanner();
    void HideBanner();
    void Showinterstitial();
    void ShowVideoAd(std::function<void()> callback, std::function<void()> adsNotFound);

    void RequestBanner();
    void RequestInterstitial();
    // The game never loads a rewarded video: this requests nothing.
    void LoadVideoAd();
    void ConsentInformationRequest();
    void OnConsentInfoUpdated(engine::ads::AdError consentError);
    void RegisterRewardEvent();
    void HandleUserEarnedReward();

    // Load completion of a rewarded ad, for a network that was asked for one.
    void OnRewardedAdLoaded(std::shared_ptr<engine::ads::RewardedAd> ad, engine::ads::AdError error);

    void GetAdsPrice(engine::ads::AdValue adValue);
    void HandleRewardedAdFailedToLoad() {}
    void HandleRewardedAdClosed() {}
    void HandleInterstitialFailedToLoad(const std::string& /*error*/) {}
    void HandleBannerFailedToLoad(const std::string& /*error*/) {}

    // The request every load sends: child-directed and non-personalised.
    static engine::ads::AdRequest ChildDirectedRequest() { return {}; }

    // Real seconds since this manager woke, and whether the pacing rules allow an interstitial
    // now (nothing) or why not.
    double runSeconds() const { return runSeconds_; }
    std::optional<std::string> InterstitialHeldBack() const;
    bool adsInitialized() const { return initialized_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    double runSeconds_ = 0;
    std::optional<double> lastInterstitialAt_;
    bool initialized_ = false;
    bool suppressed_ = false;
};

}  // namespace tresselle
