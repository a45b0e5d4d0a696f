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
//
// Nothing is requested or shown without a grown-up's consent: the banner and every interstitial
// wait until the consent flow has ended with the network saying ads may be requested, and a
// consent taken back removes what was there. The consent question itself is a grown-up's: when
// the network needs it answered, the manager waits for a screen to ask it through the
// grown-ups' gate (grownUpsGate); until it is answered no ad is requested. A grown-up can
// change the answer later the same way (AskGrownUpForConsent).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/platform/ads_backend.h"

namespace tresselle {

class AdManager : public engine::Component {
public:
    static inline AdManager* instance = nullptr;

    // Where the consent flow stands: the network is being asked; the question waits for a
    // grown-up; it has an answer (which may be "no"); it failed for this run.
    enum class ConsentState { Updating, WaitingForGrownUp, Answered, Failed };

    // The grown-ups' gate that the consent question is asked behind; it calls `passed` if a
    // grown-up gets through. Set by the screen that owns the gate; empty: nobody is asked.
    static inline std::function<void(std::function<void()> passed)> grownUpsGate;
    // Raised whenever the consent answer may have changed.
    static inline engine::Event<> consentChanged;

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

    // Asks the consent question behind the grown-ups' gate: a grown-up who gets through sees the
    // network's consent form, whose answer then holds (ads start or stop at once).
    void AskGrownUpForConsent();
    ConsentState consentState() const { return consentState_; }
    // The question waits for a grown-up and has not been put to one in this run.
    bool consentWaitsForGrownUp() const { return consentState_ == ConsentState::WaitingForGrownUp && !askedThisRun_; }
    // A grown-up said ads may be shown.
    bool consentGiven() const { return backend && backend->CanRequestAds(); }
    // Ads may be requested and shown now: consent given and the network initialised.
    bool adsAllowed() const { return initialized_ && consentGiven(); }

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
    void OnConsentFormDismissed(engine::ads::AdError formError);
    // Starts ads once consent allows them, takes them away when it does not.
    void ApplyConsent();
    void WithdrawAds();
    void ShowInterstitialNow();

    double runSeconds_ = 0;
    std::optional<double> lastInterstitialAt_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool suppressed_ = false;
    bool askedThisRun_ = false;
    // A screen asked for the banner and has not hidden it: it appears once ads are allowed.
    bool bannerWanted_ = false;
    // An interstitial asked for under the scene-change curtain, and the scene that asked.
    bool pendingShow_ = false;
    int pendingScene_ = -1;
    ConsentState consentState_ = ConsentState::Updating;
};

}  // namespace tresselle
