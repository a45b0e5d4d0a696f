/*
 * Runs callbacks later on a clock that moves only when told to, and builds on that an ads backend
 * which never has an ad to give. Each load request is logged and its failure queued with zero
 * delay; consent and initialisation answers are queued the same way. Tick advances the clock and
 * so delivers them, which means no handler fires until Tick is called. Banners write to the same
 * queue and log as the backend that made them.
 */
#include "engine/platform/ads_backend.h"

#include <algorithm>
#include <utility>

namespace engine::ads {

void DeferredCalls::After(double seconds, std::function<void()> call) {
    // A negative delay counts as zero, so a call is never due before the moment it was queued.
    calls_.push_back({now_ + std::max(0.0, seconds), seq_++, std::move(call)});
}

void DeferredCalls::Advance(double dt) {
    now_ += std::max(0.0, dt);
    // Take out what is due first: a call may queue more, and those belong to a later frame.
    std::vector<Call> due;
    // Calls not yet due stay in front. One queued with zero delay has due equal to now_, so even
    // Advance(0) delivers it.
    auto split = std::stable_partition(calls_.begin(), calls_.end(), [&](const Call& c) { return c.due > now_; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
    calls_.erase(split, calls_.end());
    // Earlier due time runs first, and seq_ breaks ties. Queued at 1.0 with delays 0.5 and then 0,
    // an Advance(0.5) runs the second call (due 1.0) before the first (due 1.5).
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Call& c : due) c.call();
}

namespace {

constexpr const char* kNoFill = "no fill";

class OffBanner : public BannerView {
public:
    OffBanner(DeferredCalls& calls, std::vector<AdRequest>& requests) : calls_(calls), requests_(requests) {}
    void LoadAd(const AdRequest& request) override {
        requests_.push_back(request);
        // The banner may be deleted before the next Tick. The weak pointer expires with it and is
        // tested before any member is read through this.
        calls_.After(0, [alive = std::weak_ptr<int>(alive_), this] {
            if (!alive.expired() && OnBannerAdLoadFailed) OnBannerAdLoadFailed(kNoFill);
        });
    }
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
    bool visible() const override { return false; }

private:
    DeferredCalls& calls_;
    std::vector<AdRequest>& requests_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class OffBackend : public AdsBackend {
public:
    std::string name() const override { return "off"; }
    void UpdateConsentInfo(std::function<void(AdError)> done) override {
        calls_.After(0, [done] { done(std::nullopt); });
    }
    void LoadAndShowConsentFormIfRequired(std::function<void(AdError)> dismissed) override {
        calls_.After(0, [dismissed] { dismissed(std::nullopt); });
    }
    bool CanRequestAds() const override { return true; }
    bool ConsentFormRequired() const override { return false; }
    void ShowConsentForm(std::function<void(AdError)> dismissed) override {
        calls_.After(0, [dismissed] { dismissed(std::nullopt); });
    }
    void Initialize(std::function<void()> done) override { calls_.After(0, std::move(done)); }
    std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize, BannerPosition) override {
        auto banner = std::make_unique<OffBanner>(calls_, requests_);
        banner->adUnitId = unitId;
        return banner;
    }
    void LoadInterstitial(const std::string&, const AdRequest& request, InterstitialLoaded done) override {
        requests_.push_back(request);
        // Failure is a null ad together with an error text.
        calls_.After(0, [done] { done(nullptr, std::string(kNoFill)); });
    }
    void LoadRewarded(const std::string&, const AdRequest& request, RewardedLoaded done) override {
        requests_.push_back(request);
        calls_.After(0, [done] { done(nullptr, std::string(kNoFill)); });
    }
    void Tick(double dt) override { calls_.Advance(dt); }
    bool fullScreenShowing() const override { return false; }
    void SetSuppressed(bool) override {}

private:
    DeferredCalls calls_;
};

}  // namespace

std::unique_ptr<AdsBackend> MakeOffAdsBackend() { return std::make_unique<OffBackend>(); }

}  // namespace engine::ads
