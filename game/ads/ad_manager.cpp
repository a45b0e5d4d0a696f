/*
 * Runs the game's ads over one network backend, from the consent question to the interstitial, the
 * banner and the rewarded video. Awake picks the backend and starts the consent request; its
 * answer reaches ApplyConsent, which starts the network and then loads the interstitial and any
 * banner already asked for. Update drives the backend and opens an interstitial that waited for
 * the scene curtain. Consent can change during a run, so interstitial and banner requests check
 * adsAllowed each time, and a refusal drops the ads held and the show that waits.
 */
#include "game/ads/ad_manager.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_free_screen.h"

namespace tresselle {

using engine::Log;
namespace ads = engine::ads;

void AdManager::Awake() {
    // The first manager survives scene changes, so a later one removes its whole object. Update
    // and OnDestroy compare against instance for the same reason: the duplicate must not drive or
    // release anything.
    if (instance && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(&gameObject());
    // A backend set before Awake is kept; otherwise the off backend stands in, so the calls below
    // have one to talk to.
    if (!backend) backend = ads::MakeOffAdsBackend();

    videoAdId = androidVideoAdId;
    bannerAdId = androidBannerAdId;
    interstitialAdId = androidinterstitialAdId;
    testVideoAdId = androidTestVideoAdId;
    testBannerAdId = androidTestBannerAdId;
    testInterstitialAdId = androidTestInterstitialAdId;
    ConsentInformationRequest();
}

void AdManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // The ad objects belong to the network: release them before it goes.
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    rewardedAd.reset();
    backend.reset();
}

void AdManager::Update() {
    if (instance != this || !backend) return;
    // Unscaled time, so the waits between interstitials keep running while the game is paused.
    runSeconds_ += engine::Time::unscaledDeltaTime();
    // Nothing of the network may cover a screen that must stay clear (the grown-ups' gate).
    const bool suppress = AdFreeScreen::anyOpen();
    // The backend is told only when the state changes, and before its Tick, so it knows about the
    // gate before it does this frame's work.
    if (suppress != suppressed_) {
        suppressed_ = suppress;
        backend->SetSuppressed(suppress);
    }
    backend->Tick(engine::Time::unscaledDeltaTime());
    // A show that waited for the curtain: now, if the screen that asked is still the one shown.
    if (pendingShow_ && !SceneCurtain::up()) {
        // Cleared before the check, so a show whose scene has changed, or is about to, is dropped
        // and not tried again. The loaded ad stays for the next call.
        pendingShow_ = false;
        if (engine::SceneManager::activeSceneIndex() == pendingScene_ && !engine::SceneManager::loadPending())
            ShowInterstitialNow();
    }
}

void AdManager::ConsentInformationRequest() {
    backend->UpdateConsentInfo([this](ads::AdError error) { OnConsentInfoUpdated(std::move(error)); });
}

void AdManager::OnConsentInfoUpdated(ads::AdError consentError) {
    if (consentError) {
        Log::Error(*consentError);
        consentState_ = ConsentState::Failed;
        return;
    }
    // A question never answered is not put to whoever holds the device now: it waits for a
    // grown-up to get through the gate.
    if (backend->ConsentFormRequired()) {
        consentState_ = ConsentState::WaitingForGrownUp;
        Log::Info("AdManager: the consent question waits for a grown-up");
        return;
    }
    // Reached when the backend reports no form as required. The callback leads on to
    // OnConsentFormDismissed, which is what applies the consent.
    backend->LoadAndShowConsentFormIfRequired([this](ads::AdError formError) { OnConsentFormDismissed(std::move(formError)); });
}

// Both the start-up path and the grown-up's form end here. Only a result without an error reaches
// ApplyConsent.
void AdManager::OnConsentFormDismissed(ads::AdError formError) {
    if (formError) {
        Log::Error(*formError);
        // An answer given earlier in this run stands; otherwise the flow has failed for the run.
        if (consentState_ != ConsentState::Answered) consentState_ = ConsentState::Failed;
        return;
    }
    consentState_ = ConsentState::Answered;
    ApplyConsent();
}

// Puts the consent form to a grown-up who passes the gate. It does not look at consentState_, so
// it also serves to change an answer already given.
void AdManager::AskGrownUpForConsent() {
    if (!backend) return;
    if (!grownUpsGate) {
        Log::Info("AdManager: no grown-ups' gate: the consent question is not asked");
        return;
    }
    // Set when the gate is asked, so it stays true even if no grown-up gets through.
    askedThisRun_ = true;
    // The gate and the form both answer later, so the reference is checked again in each callback
    // in case the manager has gone.
    engine::Ref<AdManager> self = this;
    grownUpsGate([self] {
        if (!self || !self->backend) return;
        self->backend->ShowConsentForm([self](ads::AdError formError) {
            if (self) self->OnConsentFormDismissed(std::move(formError));
        });
    });
}

// Brings the ads in line with the present consent. A refusal drops them; a running network gets
// only what is missing; otherwise the network is started once, with initializing_ keeping a second
// answer from starting it again.
void AdManager::ApplyConsent() {
    if (!backend->CanRequestAds()) {
        WithdrawAds();
        consentChanged.Raise();
        return;
    }
    if (initialized_) {
        // RequestInterstitial would throw away a loaded ad, so it is called only when there is
        // none.
        if (!interstitial) RequestInterstitial();
        if (bannerWanted_) ShowBanner();
    } else if (!initializing_) {
        initializing_ = true;
        backend->Initialize([this] {
            initializing_ = false;
            initialized_ = true;
            // The answer may have changed while the network was getting ready.
            if (!adsAllowed()) return;
            RequestInterstitial();
            if (bannerWanted_) ShowBanner();
        });
    }
    // May be raised while the network is still starting, so listeners learn that consent changed,
    // not that an ad is ready.
    consentChanged.Raise();
}

// Leaves bannerWanted_ alone, so that consent given again later brings the banner back through
// ApplyConsent.
void AdManager::WithdrawAds() {
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    pendingShow_ = false;
    Log::Info("AdManager: no consent: no ads are requested or shown");
}

// Replaces the held interstitial with a fresh request. The old one is released before the consent
// check, so it goes even when no new one may be asked for.
void AdManager::RequestInterstitial() {
    const std::string adUnitId = _isTestAds ? testInterstitialAdId : interstitialAdId;
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    if (!adsAllowed()) {
        Log::Info("AdManager: no consent: no interstitial is requested");
        return;
    }
    Log::Info("Loading the interstitial ad.");
    backend->LoadInterstitial(adUnitId, ChildDirectedRequest(),
                              [this](std::shared_ptr<ads::InterstitialAd> ad, ads::AdError error) {
                                  if (!ad || error) {
                                      // There is no retry here: interstitial stays empty until the
                                      // next ShowInterstitialNow or ApplyConsent makes a new
                                      // request.
                                      Log::Error("interstitial ad failed to load an ad with error : " +
                                                 error.value_or(std::string()));
                                      return;
                                  }
                                  // Consent taken back while it was loading: it is never shown.
                                  if (!adsAllowed()) {
                                      ad->Destroy();
                                      return;
                                  }
                                  Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
                                  interstitial = std::move(ad);
                                  interstitial->OnAdPaid = [this](ads::AdValue v) { GetAdsPrice(v); };
                              });
}

// Returns the first reason not to show an interstitial now, for the log, or nothing when it may
// open.
std::optional<std::string> AdManager::InterstitialHeldBack() const {
    if (runSeconds_ < kNoInterstitialFirstSeconds) return "first minute of the run";
    if (engine::Input::GetMouseButton(0)) return "finger down";
    // Empty until the first show, so the first interstitial is not held by this rule. After a show
    // at second 100, a call at second 160 compares 60 with the limit.
    if (lastInterstitialAt_ && runSeconds_ - *lastInterstitialAt_ < kMinSecondsBetweenInterstitials)
        return "shown less than three minutes ago";
    if (AdFreeScreen::anyOpen()) return "a grown-ups' screen is open";
    return std::nullopt;
}

void AdManager::Showinterstitial() {
    if (!adsAllowed()) {
        Log::Info("AdManager: no consent: no interstitial is shown");
        return;
    }
    // Only a loaded ad is worth waiting for; with none, the call goes on and just requests one. A
    // second call during the wait only updates the scene, so one show results.
    if (SceneCurtain::up() && interstitial && interstitial->CanShowAd()) {
        pendingShow_ = true;
        pendingScene_ = engine::SceneManager::activeSceneIndex();
        Log::Info("AdManager: interstitial waits for the scene change to end");
        return;
    }
    ShowInterstitialNow();
}

// An ad that is held back is not saved for later: the request at the end discards it and loads
// another.
void AdManager::ShowInterstitialNow() {
    if (interstitial && interstitial->CanShowAd()) {
        if (std::optional<std::string> why = InterstitialHeldBack()) {
            Log::Info("AdManager: interstitial held back: " + *why);
        } else {
            interstitial->Show();
            lastInterstitialAt_ = runSeconds_;
        }
    }
    // Every call reloads, whether or not anything was shown.
    RequestInterstitial();
}

// The wish is recorded before the consent check, so a banner asked for too early appears once
// ApplyConsent finds that ads are allowed.
void AdManager::ShowBanner() {
    bannerWanted_ = true;
    if (!adsAllowed()) {
        if (bannerView) bannerView->Hide();
        return;
    }
    if (!bannerView) {
        RequestBanner();
        // RequestBanner leaves the view empty when the backend gives none.
        if (!bannerView) return;
    }
    bannerView->Show();
}

void AdManager::RequestBanner() {
    const std::string adUnitId = _isTestAds ? testBannerAdId : bannerAdId;
    if (!adsAllowed()) {
        Log::Info("AdManager: no consent: no banner is requested");
        return;
    }
    if (bannerView) bannerView->Destroy();
    bannerView = backend->CreateBanner(adUnitId, ads::BannerSize::Smart, ads::BannerPosition::Bottom);
    if (!bannerView) return;
    bannerView->OnAdPaid = [](ads::AdValue v) {
        Log::Info(fmt::format("Rewarded ad paid {0} {1}.", v.valueMicros, v.currencyCode));
    };
    Log::Info("Loading banner ad.");
    bannerView->LoadAd(ChildDirectedRequest());
}

// Keeps the view, so the next ShowBanner needs no new request. Clearing the wish also stops
// ApplyConsent from bringing the banner back.
void AdManager::HideBanner() {
    bannerWanted_ = false;
    if (bannerView) bannerView->Hide();
}

// Calls adsNotFound at once when no video is ready. Otherwise callback runs only when the reward
// is earned; a video left early calls neither.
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

void AdManager::OnRewardedAdLoaded(std::shared_ptr<ads::RewardedAd> ad, ads::AdError error) {
    // A failed load leaves any earlier rewarded ad in place.
    if (!ad || error) {
        Log::Error("Rewarded ad failed to load an ad with error : " + error.value_or(std::string()));
        return;
    }
    Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
    rewardedAd = std::move(ad);
    RegisterRewardEvent();
}

// The handlers belong to the ad object, so they must be set again for each newly loaded ad.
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
    // ShowVideoAd may have been given an empty callback.
    if (videoAdCompletecallback) videoAdCompletecallback();
}

void AdManager::GetAdsPrice(ads::AdValue) {}

}  // namespace tresselle
