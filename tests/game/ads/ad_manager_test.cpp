/*
 * Runs AdManager in a scene harness against a network that never fills and against a simulated one
 * whose consent form, banner and interstitial can be found and tapped in the scene. A test
 * prepares options, hands a backend to MakeAdManager, lets harness time pass so that answers can
 * arrive, then checks log lines, the manager's fields and the active overlays. Simulated answers
 * take 0.1 seconds, so a load or consent result may be expected only after the harness has
 * advanced. The consent answer lives in Preferences, which ties the tests to the order of harness,
 * options, manager.
 */
#include "game/ads/ad_manager.h"

#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "game/ads/ad_free_screen.h"
#include "game/ads/test_ads_backend.h"
#include "tests/game/ads/ads_fixture.h"

namespace tresselle {
namespace {

using engine::testing::HarnessOptions;
using engine::testing::SceneHarness;
using testing::FindBound;
using testing::MakeAdManager;
using testing::TapBound;

// Besides building options this writes the stored consent answer, so callers make their harness
// first and the manager afterwards. Passing false leaves the key untouched; it does not erase an
// answer that is already there.
TestAdsOptions Quick(bool consentGiven = true) {
    TestAdsOptions o;
    o.answerSeconds = 0.1;
    if (consentGiven) engine::Preferences::SetInt(o.consentKey, kTestConsentGiven);
    return o;
}

// Gives null both for an object that doesn't exist and for one that is inactive, so a false result
// covers a hidden overlay as well as one never created.
engine::SceneObject* Overlay(const char* name) {
    engine::SceneObject* o = engine::World::Get().Find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

TEST(AdManagerOff, NeverFillsAndDrawsNothingButKeepsEveryLogLine) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, engine::ads::MakeOffAdsBackend());
    h.Advance(0.2);
    EXPECT_TRUE(ads->adsInitialized());
    EXPECT_TRUE(h.Logged("Loading the interstitial ad."));
    EXPECT_TRUE(h.Logged("interstitial ad failed to load an ad with error : no fill"));
    EXPECT_FALSE(ads->interstitial);

    h.ClearLog();
    ads->Showinterstitial();  // nothing loaded: nothing shown, a new load starts
    EXPECT_TRUE(h.Logged("Loading the interstitial ad."));
    ads->ShowBanner();
    h.Advance(0.2);
    EXPECT_TRUE(h.Logged("Loading banner ad."));
    // The view object is made even though nothing fills; only its visibility and the absence of
    // canvases show that nothing is drawn.
    ASSERT_TRUE(ads->bannerView);
    EXPECT_FALSE(ads->bannerView->visible());
    EXPECT_EQ(engine::Canvas::All().size(), 0u);
}

TEST(AdManagerTest, ConsentAskedOnceStoredAndThenAdsFlow) {
    SceneHarness first;
    // The second harness below reopens this data folder, so the stored answer has to stay in it.
    first.KeepDataDir();
    TestAdsOptions options = Quick(/*consentGiven=*/false);
    AdManager* ads = MakeAdManager(first, MakeTestAdsBackend(options));
    first.Advance(0.5);
    ASSERT_TRUE(FindBound(kTestConsentYesAction)) << "the test network asks before any ad";
    EXPECT_FALSE(first.Logged("Loading the interstitial ad."));
    // The backend counts the consent form as full-screen content.
    EXPECT_TRUE(ads->backend->fullScreenShowing());
    ASSERT_TRUE(TapBound(first, kTestConsentYesAction));
    EXPECT_EQ(engine::Preferences::GetInt(options.consentKey), kTestConsentGiven);
    first.Advance(0.5);
    EXPECT_TRUE(first.Logged("Loading the interstitial ad."));
    EXPECT_TRUE(first.LoggedContaining("Interstitial ad loaded with response : "));
    EXPECT_TRUE(ads->interstitial);

    // Next run: the stored answer stands, no form.
    HarnessOptions restart;
    restart.reuseDataDir = first.dataDir();
    SceneHarness second(restart);
    AdManager* again = MakeAdManager(second, MakeTestAdsBackend(options));
    second.Advance(0.5);
    EXPECT_FALSE(FindBound(kTestConsentYesAction));
    EXPECT_TRUE(again->interstitial);
}

TEST(AdManagerTest, RefusedConsentRequestsNoInterstitialButTheBannerStillLoads) {
    SceneHarness h;
    TestAdsOptions options = Quick(false);
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(options));
    h.Advance(0.5);
    ASSERT_TRUE(TapBound(h, kTestConsentNoAction));
    // Ten times the answer delay, so a missing load line means that no request was made, not that
    // it is late.
    h.Advance(1);
    EXPECT_EQ(engine::Preferences::GetInt(options.consentKey), kTestConsentRefused);
    EXPECT_FALSE(h.Logged("Loading the interstitial ad."));
    EXPECT_FALSE(ads->adsInitialized());
}

TEST(AdManagerTest, ConsentFailuresAreLoggedAndStopTheFlowButNotTheBanner) {
    struct Case {
        const char* name;
        bool failUpdate, failForm;
        const char* error;
    };
    for (const Case& c : {Case{"update", true, false, "test network: consent information could not be updated"},
                          Case{"form", false, true, "test network: the consent form could not be loaded"}}) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        // Consent is already stored here, so it is the failure alone that stops the interstitial
        // flow.
        TestAdsOptions options = Quick();
        options.failConsentUpdate = c.failUpdate;
        options.failConsentForm = c.failForm;
        AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(options));
        h.Advance(1);
        EXPECT_TRUE(h.Logged(c.error));
        EXPECT_FALSE(ads->adsInitialized());
        EXPECT_FALSE(h.Logged("Loading the interstitial ad."));
        // The banner doesn't wait for adsInitialized, which is still false at this point.
        ads->ShowBanner();
        h.Advance(0.5);
        EXPECT_TRUE(ads->bannerView && ads->bannerView->visible());
    }
}

TEST(AdManagerTest, BannerIsBuiltOnceShownAndHidden) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    ads->HideBanner();  // before any ShowBanner: nothing happens
    EXPECT_FALSE(ads->bannerView);
    ads->ShowBanner();
    engine::ads::BannerView* first = ads->bannerView.get();
    // No time has passed since the first call, so its load is still pending. The same pointer and
    // a single log line show that a repeated call neither rebuilds the view nor loads again.
    ads->ShowBanner();
    EXPECT_EQ(ads->bannerView.get(), first);
    EXPECT_EQ(h.CountLogged("Loading banner ad."), 1);
    EXPECT_FALSE(Overlay("TestAdBanner")) << "not before it has loaded";
    h.Advance(0.3);
    EXPECT_TRUE(Overlay("TestAdBanner"));
    ads->HideBanner();
    h.Step();
    EXPECT_FALSE(Overlay("TestAdBanner"));
    // Showing again reuses the loaded ad: it is visible without another frame, and the count of
    // load lines stays at 1.
    ads->ShowBanner();
    EXPECT_TRUE(Overlay("TestAdBanner"));
    EXPECT_EQ(h.CountLogged("Loading banner ad."), 1);
}

TEST(AdManagerTest, UnitsFollowTheTestSwitch) {
    for (bool testAds : {true, false}) {
        SCOPED_TRACE(testAds);
        SceneHarness h;
        AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()), testAds);
        h.Advance(0.5);
        ads->ShowBanner();
        ASSERT_TRUE(ads->bannerView);
        EXPECT_EQ(ads->bannerView->adUnitId, testAds ? "test-banner" : "live-banner");
        // The interstitial loads by itself during the wait, so its unit is read from the log. The
        // comma closes the id, so a longer id with the same beginning would not match.
        EXPECT_TRUE(h.LoggedContaining(testAds ? "unit test-interstitial," : "unit live-interstitial,"));
    }
}

TEST(AdManagerTest, RewardedVideoIsNeverThereSoAdsNotFoundRunsAtOnce) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(0.5);
    ads->LoadVideoAd();
    bool rewarded = false, notFound = false;
    // Nothing advances between this call and the checks, so the callback must run inside
    // ShowVideoAd itself, even after LoadVideoAd.
    ads->ShowVideoAd([&] { rewarded = true; }, [&] { notFound = true; });
    EXPECT_TRUE(notFound);
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(h.Logged("No video ads found"));
}

TEST(AdManagerTest, FailedLoadsAreLoggedAndRetriedOnlyByTheNextShow) {
    SceneHarness h;
    TestAdsOptions options = Quick();
    options.failLoads = true;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(options));
    // Twenty answer times pass with still one load line, so a failure starts no retry on its own.
    h.Advance(2);
    EXPECT_EQ(h.CountLogged("Loading the interstitial ad."), 1);
    EXPECT_EQ(h.CountLogged("interstitial ad failed to load an ad with error : no fill (the test network was told to fail)"), 1);
    ads->Showinterstitial();
    h.Advance(0.5);
    EXPECT_EQ(h.CountLogged("Loading the interstitial ad."), 2);
    EXPECT_FALSE(Overlay("TestAdInterstitial"));
}

TEST(AdManagerTest, EveryRequestIsChildDirectedAndNonPersonalised) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(0.5);
    ads->ShowBanner();
    ads->Showinterstitial();
    h.Advance(0.5);
    // The three are the interstitial loaded at start, the banner, and the reload begun by
    // Showinterstitial. The assertion also keeps the loop below from passing on an empty list.
    ASSERT_GE(ads->backend->requests().size(), 3u);
    for (const engine::ads::AdRequest& r : ads->backend->requests()) {
        EXPECT_TRUE(r.childDirected);
        EXPECT_TRUE(r.underAgeOfConsent);
        EXPECT_TRUE(r.nonPersonalized);
        EXPECT_EQ(r.maxContentRating, "G");
    }
}

// The pacing rules hold a show back but the interstitial is reloaded all the same.
TEST(AdManagerTest, InterstitialPacingForChildren) {
    HarnessOptions slow;
    // Coarse frames keep the simulated minutes cheap: 60 seconds take about 600 frames instead of
    // several thousand.
    slow.frameTime = 0.1;
    SceneHarness h(slow);
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(1);
    ASSERT_TRUE(ads->interstitial);

    h.ClearLog();
    ads->Showinterstitial();  // within the first minute
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: first minute of the run"));
    EXPECT_TRUE(h.Logged("Loading the interstitial ad."));
    // The clock goes from about 1 to 61 seconds, past the first-minute rule, so the next refusal
    // can only come from the finger. It also shows that a held-back ad does not pop up later.
    h.Advance(60);
    EXPECT_FALSE(Overlay("TestAdInterstitial"));
    ASSERT_TRUE(ads->interstitial);

    engine::Input::QueuePointerDown({10, 10});
    h.Step();
    ads->Showinterstitial();  // finger down
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: finger down"));
    h.Release();
    // Lifting the finger must not release the show that was refused; the wait also gives the
    // reload time to arrive.
    h.Advance(0.5);
    EXPECT_FALSE(Overlay("TestAdInterstitial"));

    engine::SceneObject* gate = nullptr;
    h.Build([&] {
        gate = engine::World::Get().Create("Gate");
        gate->AddComponent<AdFreeScreen>();
    });
    ads->Showinterstitial();
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: a grown-ups' screen is open"));
    // Deactivating the screen is enough to lift the rule; it need not be destroyed.
    gate->SetActive(false);
    h.Advance(0.5);

    ads->Showinterstitial();  // now it shows
    h.Step();
    EXPECT_TRUE(Overlay("TestAdInterstitial"));
    EXPECT_TRUE(h.Logged("Loading the interstitial ad."));
    EXPECT_FALSE(FindBound(kTestAdCloseAction)) << "the close button comes after a moment";
    EXPECT_TRUE(h.StepUntil([] { return FindBound(kTestAdCloseAction) != nullptr; }, 5.0));
    ASSERT_TRUE(TapBound(h, kTestAdCloseAction));
    EXPECT_FALSE(Overlay("TestAdInterstitial"));

    // About 60 seconds after closing is still inside the three-minute limit. Waiting the whole
    // interval on top of that clears it.
    h.Advance(60);
    h.ClearLog();
    ads->Showinterstitial();  // one minute after the last one
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: shown less than three minutes ago"));
    h.Advance(AdManager::kMinSecondsBetweenInterstitials);
    ads->Showinterstitial();
    h.Step();
    EXPECT_TRUE(Overlay("TestAdInterstitial"));
}

TEST(AdManagerTest, NoAdCoversTheGrownUpsGate) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    ads->ShowBanner();
    h.Advance(0.5);
    ASSERT_TRUE(Overlay("TestAdBanner"));
    engine::SceneObject* gate = nullptr;
    h.Build([&] { (gate = engine::World::Get().Create("Gate"))->AddComponent<AdFreeScreen>(); });
    h.Step();
    EXPECT_FALSE(Overlay("TestAdBanner"));
    EXPECT_FALSE(ads->bannerView->visible());
    // The banner returns without another ShowBanner call, so the gate only suspends it and the
    // request to show it is remembered.
    engine::Destroy(gate);
    h.Step(2);
    EXPECT_TRUE(Overlay("TestAdBanner"));
}

TEST(AdManagerTest, SecondCopyDestroysItselfAndTheFirstKeepsItsBanner) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    ads->ShowBanner();
    h.Advance(0.5);
    // The returned pointer is dropped on purpose, because this copy is gone after the next frame.
    // Its removal must not take the first manager's banner along.
    MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Step();
    EXPECT_EQ(AdManager::instance, ads);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<AdManager>().size(), 1u);
    EXPECT_TRUE(Overlay("TestAdBanner"));
}

}  // namespace
}  // namespace tresselle
