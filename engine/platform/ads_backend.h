#pragma once
// The ads-and-consent service the ad manager talks to: a consent step, initialisation, one
// banner view, interstitials and rewarded ads. A backend is an ad network; "off" is the one that
// never fills, the test network (game/ads) draws labelled test ads.
//
// Completions (consent answers, loads, initialisation) are never delivered inside the call that
// asked for them: the backend queues them and delivers them from Tick, which its owner calls once
// per frame on the main thread. So every handler runs on the main thread, as the game expects.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ads {

// Nothing on success, else the error's text.
using AdError = std::optional<std::string>;

// What every request of this game says about its audience: it is directed at children, so the
// network must treat it as child-directed, under the age of consent, and serve only
// non-personalised, general-audience ads.
struct AdRequest {
    bool childDirected = true;
    bool underAgeOfConsent = true;
    bool nonPersonalized = true;
    std::string maxContentRating = "G";
};

struct AdValue {
    std::int64_t valueMicros = 0;  // the paid value in the network's micro units
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class BannerSize { Smart };  // full screen width, height chosen for the device
enum class BannerPosition { Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    // Loaded, shown and not hidden: the banner is on the screen.
    virtual bool visible() const = 0;
    // The strip it covers at the bottom of the screen while visible, in the canvases' 1080 x 1920
    // reference units (0 otherwise); screens keep their controls above it.
    virtual float stripHeight() const { return 0.0f; }

    std::string adUnitId;  // the unit it was created for
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnBannerAdLoaded;
    std::function<void(std::string)> OnBannerAdLoadFailed;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    // Releases the ad; an ad already on the screen stays until its close button is pressed.
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;

    std::function<void(AdValue)> OnAdPaid;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show(std::function<void(Reward)> onReward) = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;

    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(std::string)> OnAdFullScreenContentFailed;
};

using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, AdError)>;
using RewardedLoaded = std::function<void(std::shared_ptr<RewardedAd>, AdError)>;

class AdsBackend {
public:
    virtual ~AdsBackend() = default;
    virtual std::string name() const = 0;

    // Consent: refresh what is known (with default parameters), then load and show the form when
    // one is required (the handler gets the form's error or nothing once it is dismissed, at once
    // when none is needed), then ask whether ads may be requested.
    virtual void UpdateConsentInfo(std::function<void(AdError)> done) = 0;
    virtual void LoadAndShowConsentFormIfRequired(std::function<void(AdError)> dismissed) = 0;
    virtual bool CanRequestAds() const = 0;
    // After an update: the form has never been answered, so LoadAndShowConsentFormIfRequired
    // would show it.
    virtual bool ConsentFormRequired() const = 0;
    // Shows the form whether or not one is required, so that an earlier answer can be changed;
    // the handler is called as for LoadAndShowConsentFormIfRequired.
    virtual void ShowConsentForm(std::function<void(AdError)> dismissed) = 0;

    virtual void Initialize(std::function<void()> done) = 0;
    // A banner view must be destroyed before the backend that made it.
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                     BannerPosition position) = 0;
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request, InterstitialLoaded done) = 0;
    virtual void LoadRewarded(const std::string& unitId, const AdRequest& request, RewardedLoaded done) = 0;

    // Delivers the completions that are due; `unscaledDt` real seconds passed since the last call.
    virtual void Tick(double unscaledDt) = 0;
    // An interstitial, a rewarded ad or the consent form covers the screen now.
    virtual bool fullScreenShowing() const = 0;
    // While suppressed nothing of the backend is drawn (a screen that no ad may cover is open).
    virtual void SetSuppressed(bool suppressed) = 0;

    // The requests made so far, newest last (what a network would have been sent).
    const std::vector<AdRequest>& requests() const { return requests_; }

protected:
    std::vector<AdRequest> requests_;
};

// Calls queued for later delivery, on the backend's own clock of real seconds.
class DeferredCalls {
public:
    void After(double seconds, std::function<void()> call);
    // Advances the clock and runs every call that has become due, in the order they were queued
    // (calls queued while running wait for the next Advance).
    void Advance(double dt);
    double now() const { return now_; }
    bool empty() const { return calls_.empty(); }

private:
    struct Call {
        double due;
        std::uint64_t seq;
        std::function<void()> call;
    };
    std::vector<Call> calls_;
    double now_ = 0;
    std::uint64_t seq_ = 0;
};

// The backend that never fills: consent is not required and ads may be requested, initialisation
// completes, every load fails with "no fill", and nothing is ever drawn.
std::unique_ptr<AdsBackend> MakeOffAdsBackend();

}  // namespace engine::ads
