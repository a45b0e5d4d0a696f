/*
 * Plays an ad network inside the game: it draws its own banner, interstitial and consent form, and
 * answers requests from a timed queue instead of a server. Requests go into the backend's deferred
 * calls, which move on only as Tick is called, so the game must keep ticking it to get its
 * callbacks. The consent answer is kept in the preferences and read afresh whenever it is needed.
 * Banners and interstitials hold a plain reference to the backend that made them, so it has to
 * outlive them.
 */
#include "game/ads/test_ads_backend.h"

#include <algorithm>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/catalogue.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"

namespace tresselle {
namespace {

namespace ads = engine::ads;
using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;

// Above every screen of the game: the banner, then the interstitial, then the consent form.
constexpr int kBannerOrder = 900;
constexpr int kInterstitialOrder = 950;
constexpr int kConsentOrder = 960;
constexpr float kBannerHeight = 150;  // reference units: a phone banner of 50 points
constexpr double kMaxCloseButtonSeconds = 5.0;
// The interstitial's close control: at least this share of the screen's width.
constexpr float kCloseWidthShare = 0.22f;
// The width share takes over on canvases wider than about 1364 units: 1080 gives 237.6, so the
// minimum of 300 holds, while 1600 gives 352.
constexpr float kCloseMinWidth = 300, kCloseHeight = 150;

engine::SpritePtr Art(const char* name) {
    return engine::Resources::Load<engine::Sprite>(std::string("art/ads/") + name);
}

// Opens a build scope and leaves it open: the caller fills the canvas and must then call EndBuild
// itself. The canvas is kept across scene changes, so it goes away only when something destroys
// it.
engine::Canvas* OverlayCanvas(const char* name, int order) {
    engine::World::Get().BeginBuild();
    engine::Canvas* canvas = engine::CreateCanvas(name, order);
    engine::World::Get().DontDestroyOnLoad(&canvas->gameObject());
    return canvas;
}

// Clears the caller's reference as well, so calling it again on the same reference does nothing.
void DestroyIfAlive(Ref<SceneObject>& object) {
    if (object) engine::Destroy(object.get());
    object.Reset();
}

// Labels ignore presses, so one lying on a button does not take the tap meant for the button.
engine::Label* Text(engine::Transform& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                    const std::string& text, float fontSize, Color color, bool bold = false) {
    engine::Label* label = engine::CreateLabel(name, parent, anchor, {0.5f, 0.5f}, position, size, text, fontSize);
    label->color = color;
    label->bold = bold;
    label->wrap = true;
    label->raycastTarget = false;
    return label;
}

const Color kInk{0.22f, 0.18f, 0.36f, 1};

class TestBackend;

// A banner appears once it is both loaded and shown, in whichever order these come, and while the
// network is not suppressed. Each change of state ends in Refresh, which brings the view into line
// with the flags.
class TestBanner : public ads::BannerView {
public:
    TestBanner(TestBackend& network, std::string unit) : network_(network), unit_(std::move(unit)) {}
    ~TestBanner() override;
    void LoadAd(const ads::AdRequest& request) override;
    void Show() override {
        // Before the load has finished this only records the wish; the load's completion calls
        // Refresh again and the banner appears then.
        shown_ = true;
        Refresh();
    }
    void Hide() override {
        shown_ = false;
        Refresh();
    }
    void Destroy() override {
        // Final: nothing clears this flag, so later Show calls and a load still in the queue have
        // no effect on the screen.
        destroyed_ = true;
        DestroyIfAlive(view_);
    }
    bool visible() const override;
    float stripHeight() const override { return visible() ? kBannerHeight : 0.0f; }
    void Refresh();

private:
    void Build();
    TestBackend& network_;
    std::string unit_;
    bool loaded_ = false, shown_ = false, destroyed_ = false;
    Ref<SceneObject> view_;
    // A life token: queued load answers hold a weak pointer to it and can tell that the banner has
    // been deleted before they touch its fields.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Good for one showing. `shown_` is never cleared, so another showing needs another load. The view
// on screen belongs to the backend, and Destroy here only bars a future Show; it does not close an
// advert that is already up.
class TestInterstitial : public ads::InterstitialAd {
public:
    TestInterstitial(TestBackend& network, std::string unit) : network_(network), unit_(std::move(unit)) {}
    bool CanShowAd() const override { return !shown_ && !destroyed_; }
    void Show() override;
    void Destroy() override { destroyed_ = true; }
    std::string GetResponseInfo() const override { return "test network, unit " + unit_ + ", child-directed"; }

private:
    TestBackend& network_;
    std::string unit_;
    bool shown_ = false, destroyed_ = false;
};

class TestBackend : public ads::AdsBackend {
public:
    explicit TestBackend(TestAdsOptions options) : options_(std::move(options)) {
        // Out-of-range waits are pulled to the nearest limit: 8 becomes 5, and -1 becomes 0.
        options_.closeButtonSeconds = std::clamp(options_.closeButtonSeconds, 0.0, kMaxCloseButtonSeconds);
    }
    ~TestBackend() override {
        DestroyIfAlive(interstitialView_);
        DestroyIfAlive(consentView_);
    }

    std::string name() const override { return "test"; }

    // An empty error means success, here and in the other callbacks that take an AdError; a text
    // means failure.
    void UpdateConsentInfo(std::function<void(ads::AdError)> done) override {
        After([this, done] {
            if (options_.failConsentUpdate) done(std::string("test network: consent information could not be updated"));
            else done(std::nullopt);
        });
    }

    void LoadAndShowConsentFormIfRequired(std::function<void(ads::AdError)> dismissed) override {
        // The checks run when the queued call falls due, not when the method is called, so an
        // answer stored in between counts. The simulated failure comes first and is reported even
        // if an answer is already stored. A stored refusal ends the flow without a form just as a
        // stored consent does.
        After([this, dismissed] {
            if (options_.failConsentForm) {
                dismissed(std::string("test network: the consent form could not be loaded"));
                return;
            }
            if (engine::Preferences::GetInt(options_.consentKey, kTestConsentUnknown) != kTestConsentUnknown) {
                dismissed(std::nullopt);
                return;
            }
            PresentConsentForm(dismissed);
        });
    }

    bool CanRequestAds() const override {
        // No stored answer counts as no. Because nothing is cached, a changed answer shows in the
        // very next call.
        return engine::Preferences::GetInt(options_.consentKey, kTestConsentUnknown) == kTestConsentGiven;
    }

    bool ConsentFormRequired() const override {
        return engine::Preferences::GetInt(options_.consentKey, kTestConsentUnknown) == kTestConsentUnknown;
    }

    // Unlike the method above, this ignores any stored answer, which is what lets a grown-up
    // change it later.
    void ShowConsentForm(std::function<void(ads::AdError)> dismissed) override {
        After([this, dismissed] {
            if (options_.failConsentForm) dismissed(std::string("test network: the consent form could not be loaded"));
            else PresentConsentForm(dismissed);
        });
    }

    // There is nothing to set up; only the delay of a real start is imitated.
    void Initialize(std::function<void()> done) override { After(std::move(done)); }

    // The requested size and position are ignored: the banner's Build lays out a full-width strip
    // at the bottom.
    std::unique_ptr<ads::BannerView> CreateBanner(const std::string& unitId, ads::BannerSize,
                                                  ads::BannerPosition) override {
        auto banner = std::make_unique<TestBanner>(*this, unitId);
        banner->adUnitId = unitId;
        return banner;
    }

    void LoadInterstitial(const std::string& unitId, const ads::AdRequest& request,
                          ads::InterstitialLoaded done) override {
        // Recorded at once, so the list also holds requests whose load later fails.
        requests_.push_back(request);
        After([this, unitId, done] {
            if (options_.failLoads) done(nullptr, std::string("no fill (the test network was told to fail)"));
            else done(std::make_shared<TestInterstitial>(*this, unitId), std::nullopt);
        });
    }

    void LoadRewarded(const std::string&, const ads::AdRequest& request, ads::RewardedLoaded done) override {
        // The game never shows rewarded videos; the test network has none to give.
        requests_.push_back(request);
        After([done] { done(nullptr, std::string("no fill")); });
    }

    void Tick(double dt) override { calls_.Advance(dt); }
    // The close and consent buttons destroy the view through their own copies of the reference, so
    // this relies on a Ref testing false once its object is gone.
    bool fullScreenShowing() const override { return static_cast<bool>(interstitialView_) || static_cast<bool>(consentView_); }
    void SetSuppressed(bool suppressed) override {
        // Set before the loop, because each banner's Refresh reads it back through suppressed().
        // The banners' own flags stay as they are, so one that was showing returns when
        // suppression is lifted.
        suppressed_ = suppressed;
        for (TestBanner* b : banners_) b->Refresh();
    }

    bool suppressed() const { return suppressed_; }
    bool failLoads() const { return options_.failLoads; }
    // Queued calls hold a plain `this`; the queue is a member of the backend, so it does not
    // outlast it.
    void After(std::function<void()> call) { calls_.After(options_.answerSeconds, std::move(call)); }
    void AfterSeconds(double s, std::function<void()> call) { calls_.After(s, std::move(call)); }
    void RecordRequest(const ads::AdRequest& r) { requests_.push_back(r); }
    void Add(TestBanner* b) { banners_.push_back(b); }
    void Remove(TestBanner* b) { std::erase(banners_, b); }

    void PresentInterstitial(const std::string& unit);

private:
    void PresentConsentForm(std::function<void(ads::AdError)> dismissed);

    TestAdsOptions options_;
    ads::DeferredCalls calls_;
    bool suppressed_ = false;
    // Not owned. A banner joins at its first LoadAd and takes itself out in its destructor, so no
    // entry points to a deleted banner.
    std::vector<TestBanner*> banners_;
    Ref<SceneObject> interstitialView_;
    Ref<SceneObject> consentView_;
};

TestBanner::~TestBanner() {
    network_.Remove(this);
    DestroyIfAlive(view_);
}

void TestBanner::LoadAd(const ads::AdRequest& request) {
    network_.RecordRequest(request);
    // Removing before adding keeps a single entry when the same banner loads again; removing one
    // that is not listed does nothing.
    network_.Remove(this);
    network_.Add(this);
    network_.After([this, alive = std::weak_ptr<int>(alive_)] {
        // The token has to be tested first, since reading `destroyed_` already needs a living
        // banner.
        if (alive.expired() || destroyed_) return;
        if (network_.failLoads()) {
            if (OnBannerAdLoadFailed) OnBannerAdLoadFailed("no fill (the test network was told to fail)");
            return;
        }
        // Set before the handler runs, so a Show called from inside the handler already finds the
        // banner loaded.
        loaded_ = true;
        if (OnBannerAdLoaded) OnBannerAdLoaded();
        Refresh();
    });
}

bool TestBanner::visible() const { return loaded_ && shown_ && !destroyed_ && !network_.suppressed(); }

void TestBanner::Refresh() {
    if (destroyed_) return;
    // The view is built once, at the first refresh after a load, and from then on is only switched
    // on and off. A banner loaded but not shown gets its view too, switched off.
    if (!view_ && loaded_) Build();
    if (view_) view_->SetActive(visible());
}

void TestBanner::Build() {
    engine::Canvas* canvas = OverlayCanvas("TestAdBanner", kBannerOrder);
    engine::Image* strip = engine::CreateImage("Banner", canvas->transform(), {0.5f, 0}, {0.5f, 0}, {0, 0},
                                               {1080, kBannerHeight}, Art("test_banner"));
    auto* rt = strip->rectTransform();
    // Anchored to both bottom corners, so the width follows the canvas. The zero in the size below
    // means no difference from that width, and it replaces the 1080 given at creation.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetSizeDelta({0, kBannerHeight});
    Text(strip->transform(), "Label", {0.5f, 0.5f}, {60, 0}, {820, 120}, engine::Catalogue::Get("ads.banner"), 40, kInk,
         true);
    engine::World::Get().EndBuild();
    view_ = &canvas->gameObject();
}

void TestInterstitial::Show() {
    if (!CanShowAd()) return;
    shown_ = true;
    network_.PresentInterstitial(unit_);
}

void TestBackend::PresentInterstitial(const std::string& unit) {
    // An advert still open is removed first, so at most one is up and `interstitialView_` can
    // stand for it.
    DestroyIfAlive(interstitialView_);
    engine::Canvas* canvas = OverlayCanvas("TestAdInterstitial", kInterstitialOrder);
    engine::Transform& root = canvas->transform();
    // The backdrop takes every press, so nothing under the advert reacts while it is up.
    engine::Image* back = engine::CreateImage("Backdrop", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920},
                                              nullptr, Color(0.96f, 0.93f, 1.0f, 1));
    back->rectTransform()->Stretch();
    engine::CreateImage("Art", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {780, 1040}, Art("test_interstitial"))
        ->raycastTarget = false;
    Text(root, "Title", {0.5f, 1}, {0, -400}, {760, 140}, engine::Catalogue::Get("ads.interstitial.title"), 96, kInk, true);
    Text(root, "Note", {0.5f, 0}, {0, 300}, {940, 200},
         engine::Catalogue::Format("ads.interstitial.note", {unit}), 44, kInk);
    // Big enough for a grown-up's thumb at any window shape (a share of the screen's width, not
    // a fixed size), in the top-left corner just under where the salon has its home button: the
    // shower head the child reaches for first sits at the top right or the top middle, depending
    // on the window's shape, and the tool bar fills the bottom.
    const float closeWidth = std::max(kCloseMinWidth, kCloseWidthShare * canvas->size().x);
    engine::Button* close = engine::CreateButton("Close", root, {0, 1}, {0, 1}, {30, -200},
                                                 {closeWidth, kCloseHeight}, Art("test_close_wide"));
    engine::CreateImage("Cross", close->transform(), {0, 0.5f}, {0, 0.5f}, {22, 0}, {106, 106}, Art("test_close"))
        ->raycastTarget = false;
    // The label starts where the cross ends, whatever the button's width: the cross covers 22 to
    // 128, and at width 300 the label is 150 wide around 203, so it also begins at 128.
    Text(close->transform(), "Label", {0.5f, 0.5f}, {53, 0}, {closeWidth - 150, 110},
         engine::Catalogue::Get("ads.interstitial.close"), 56, kInk, true);
    Ref<SceneObject> view = &canvas->gameObject();
    engine::BindClick(close, kTestAdCloseAction, [view]() mutable { DestroyIfAlive(view); });
    // Hidden while still inside the build scope; the timer below brings it up.
    close->gameObject().SetActive(false);
    engine::World::Get().EndBuild();
    interstitialView_ = view;
    // The close button comes after a short wait, as a real network's does (never over 5 s).
    Ref<SceneObject> closeObject = &close->gameObject();
    // The advert may be gone before the wait is over, for instance replaced by another, so the
    // button is held by a reference that is tested first. The wait runs on the same queue as the
    // network's answers and so advances only with Tick.
    AfterSeconds(options_.closeButtonSeconds, [closeObject] {
        if (closeObject) closeObject->SetActive(true);
    });
}

void TestBackend::PresentConsentForm(std::function<void(ads::AdError)> dismissed) {
    DestroyIfAlive(consentView_);
    engine::Canvas* canvas = OverlayCanvas("TestAdConsent", kConsentOrder);
    engine::Transform& root = canvas->transform();
    engine::Image* dim = engine::CreateImage("Dim", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, nullptr,
                                             Color(0.1f, 0.08f, 0.2f, 0.6f));
    dim->rectTransform()->Stretch();
    engine::Image* panel = engine::CreateImage("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {920, 900},
                                               Art("test_panel"));
    engine::Transform& p = panel->transform();
    Text(p, "Title", {0.5f, 1}, {0, -130}, {800, 120}, engine::Catalogue::Get("ads.consent.title"), 64, kInk, true);
    Text(p, "Question", {0.5f, 0.5f}, {0, 60}, {800, 340},
         engine::Catalogue::Get("ads.consent.question"),
         42, kInk);
    // The two buttons are 340 wide and centred 200 to either side of the middle, which leaves a
    // gap of 60 between them.
    engine::Button* yes = engine::CreateButton("Yes", p, {0.5f, 0}, {0.5f, 0}, {-200, 70}, {340, 150},
                                               Art("test_button_yes"));
    Text(yes->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {300, 120}, engine::Catalogue::Get("ads.consent.yes"), 56, Color(1, 1, 1, 1), true);
    engine::Button* no = engine::CreateButton("No", p, {0.5f, 0}, {0.5f, 0}, {200, 70}, {340, 150},
                                              Art("test_button_no"));
    Text(no->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {300, 120}, engine::Catalogue::Get("ads.consent.no"), 56, Color(1, 1, 1, 1), true);
    Ref<SceneObject> view = &canvas->gameObject();
    // Copied so that the button handlers need nothing from the backend itself.
    const std::string key = options_.consentKey;
    auto answer = [view, key, dismissed](int value) mutable {
        if (!view) return;  // a second tap in the same frame
        // Stored before `dismissed` runs, so a callback that asks CanRequestAds gets the new
        // answer.
        engine::Preferences::SetInt(key, value);
        DestroyIfAlive(view);
        dismissed(std::nullopt);
    };
    engine::BindClick(yes, kTestConsentYesAction, [answer]() mutable { answer(kTestConsentGiven); });
    engine::BindClick(no, kTestConsentNoAction, [answer]() mutable { answer(kTestConsentRefused); });
    engine::World::Get().EndBuild();
    consentView_ = view;
}

}  // namespace

// The options are fixed from here on: after the constructor's clamp nothing changes them, so a
// different behaviour needs a new backend.
std::unique_ptr<ads::AdsBackend> MakeTestAdsBackend(TestAdsOptions options) {
    return std::make_unique<TestBackend>(std::move(options));
}

}  // namespace tresselle
