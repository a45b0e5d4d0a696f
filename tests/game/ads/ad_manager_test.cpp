/*
 * Runs an AdManager inside a scene harness against a switched-off or scripted ad network, and
 * checks consent, loading, pacing and banner visibility. A test builds the manager with
 * MakeAdManager, advances the harness so that the consent step and the loads can answer, calls the
 * show and hide methods, and then reads the result from the log, the scene objects and the
 * backend's request list. The gate, the instance and the consentChanged event are static on
 * AdManager, so they outlive a single manager, while the stored answer lives in the preferences.
 * Where Quick() is used, the harness is made first, because Quick() may write a preference that
 * the manager reads when it starts.
 */
#include "game/ads/ad_manager.h"

#include <gtest/gtest.h>

#include <functional>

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

// Answers arrive after 0.1 s, so the usual Advance(0.5) leaves room for the consent step and a
// load after it. With false nothing is written, and nothing already stored is cleared, so the
// caller decides which answer the manager finds.
TestAdsOptions Quick(bool consentGiven = true) {
    TestAdsOptions o;
    o.answerSeconds = 0.1;
    if (consentGiven) engine::Preferences::SetInt(o.consentKey, kTestConsentGiven);
    return o;
}

// Gives null for an object that is missing and also for one that is inactive or sits under an
// inactive parent. The tests can therefore ask whether an ad is on screen without caring whether
// it was hidden or destroyed.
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

    // Start-up has already logged the same loading line, so without clearing the log the next
    // check would pass on the old entry.
    h.ClearLog();
    ads->Showinterstitial();  // nothing loaded: nothing shown, a new load starts
    EXPECT_TRUE(h.Logged("Loading the interstitial ad."));
    ads->ShowBanner();
    h.Advance(0.2);
    EXPECT_TRUE(h.Logged("Loading banner ad."));
    // The view exists once a banner has been asked for, filled or not. It merely stays invisible,
    // and the absence of canvases shows that no ad interface was built at all.
    ASSERT_TRUE(ads->bannerView);
    EXPECT_FALSE(ads->bannerView->visible());
    EXPECT_EQ(engine::Canvas::All().size(), 0u);
}

// Every test leaves the consent gate as it found it: unset.
class ConsentTest : public ::testing::Test {
protected:
    // The gate is static and its lambda holds this fixture's address, so a gate left in place
    // would call into a destroyed test object.
    void TearDown() override { AdManager::grownUpsGate = nullptr; }
    // A gate that lets the grown-up through (or not) at once, counting its openings.
    void Gate(bool passes) {
        // `passes` is copied because Gate() has returned by the time the lambda runs. A refusal
        // simply drops the callback, so the manager gets no further signal from the gate.
        AdManager::grownUpsGate = [this, passes](std::function<void()> passed) {
            ++gateOpenings;
            if (passes) passed();
        };
    }
    // Runs on across calls to Gate(), since installing a new gate does not reset it. A test that
    // needs a fresh count sets it to zero itself.
    int gateOpenings = 0;
};

// Nothing is requested or shown without a grown-up's yes: not the banner, not an interstitial
// once the first minute is over, not on a later salon visit. A yes stored in an earlier run
// does not count when this run's consent step fails.
TEST_F(ConsentTest, NoAdIsRequestedOrShownWithoutConsent) {
    struct Case {
        const char* name;
        int stored;  // the answer kept from an earlier run
        bool failUpdate, failForm;
        bool adsShown;
    };
    // Both error rows keep a stored yes, so only the failing step can be what holds the ads back.
    // No gate is installed in this test, so the unanswered row has no way to get its question
    // asked.
    for (const Case& c : {Case{"yes", kTestConsentGiven, false, false, true},
                          Case{"no", kTestConsentRefused, false, false, false},
                          Case{"form error", kTestConsentGiven, false, true, false},
                          Case{"update error", kTestConsentGiven, true, false, false},
                          Case{"not yet answered", kTestConsentUnknown, false, false, false}}) {
        SCOPED_TRACE(c.name);
        HarnessOptions slow;
        // Frames of 0.1 s keep the long waits affordable: 61 s takes about 610 frames.
        slow.frameTime = 0.1;
        SceneHarness h(slow);
        TestAdsOptions options = Quick(false);
        options.failConsentUpdate = c.failUpdate;
        options.failConsentForm = c.failForm;
        // An unanswered question is represented by a missing key, not by writing the unknown
        // value.
        if (c.stored != kTestConsentUnknown) engine::Preferences::SetInt(options.consentKey, c.stored);
        AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(options));
        h.Advance(1);
        EXPECT_FALSE(FindBound(kTestConsentYesAction)) << "no consent question for whoever holds the device";
        EXPECT_EQ(ads->adsAllowed(), c.adsShown);

        // The salon opens: banner; an interstitial after the first minute.
        ads->ShowBanner();
        // Together with the 1 s above this makes 62 s of run time, so the first-minute rule can no
        // longer be what keeps the interstitial away.
        h.Advance(61);
        ads->Showinterstitial();
        h.Step();
        EXPECT_EQ(static_cast<bool>(Overlay("TestAdBanner")), c.adsShown);
        EXPECT_EQ(static_cast<bool>(Overlay("TestAdInterstitial")), c.adsShown);
        if (c.adsShown) {
            // The close control appears only some time after the ad, hence the wait of up to 5 s.
            // The ad must be gone before the later visit, or the second overlay check could pass
            // on the first ad.
            ASSERT_TRUE(h.StepUntil([] { return FindBound(kTestAdCloseAction) != nullptr; }, 5.0));
            ASSERT_TRUE(TapBound(h, kTestAdCloseAction));
        }
        ads->HideBanner();

        // A later salon visit, well past the pacing rules.
        h.Advance(AdManager::kMinSecondsBetweenInterstitials + 1);
        ads->ShowBanner();
        ads->Showinterstitial();
        h.Step();
        EXPECT_EQ(static_cast<bool>(Overlay("TestAdBanner")), c.adsShown);
        EXPECT_EQ(static_cast<bool>(Overlay("TestAdInterstitial")), c.adsShown);
        if (!c.adsShown) {
            // Neither the request list nor the log is cleared within a row, so these checks cover
            // its whole run, from start-up to the second visit.
            EXPECT_TRUE(ads->backend->requests().empty()) << "a request reached the network";
            EXPECT_FALSE(h.Logged("Loading banner ad."));
            EXPECT_FALSE(h.Logged("Loading the interstitial ad."));
            EXPECT_FALSE(ads->bannerView);
            EXPECT_FALSE(ads->interstitial);
        }
    }
}

// The question is never put to whoever holds the device: it waits for a grown-up to pass the
// gate, is asked at most once a run, and its answer then holds from that moment and in later
// runs.
TEST_F(ConsentTest, TheQuestionWaitsForAGrownUpBehindTheGate) {
    SceneHarness first;
    // The second harness below reopens this folder, which is how the answer tapped here reaches
    // the next run.
    first.KeepDataDir();
    TestAdsOptions options = Quick(false);
    AdManager* ads = MakeAdManager(first, MakeTestAdsBackend(options));
    first.Advance(0.5);
    EXPECT_EQ(ads->consentState(), AdManager::ConsentState::WaitingForGrownUp);
    EXPECT_TRUE(ads->consentWaitsForGrownUp());
    EXPECT_FALSE(FindBound(kTestConsentYesAction));
    EXPECT_TRUE(first.Logged("AdManager: the consent question waits for a grown-up"));
    ads->ShowBanner();  // the salon asks for its banner meanwhile: nothing yet

    // Without a gate nobody is asked.
    ads->AskGrownUpForConsent();
    first.Advance(0.5);
    EXPECT_FALSE(FindBound(kTestConsentYesAction));

    // A child at the gate does not get through: no question, and not asked again this run.
    Gate(false);
    ads->AskGrownUpForConsent();
    first.Advance(0.5);
    // The earlier call made without a gate does not count, so this is the first opening.
    EXPECT_EQ(gateOpenings, 1);
    EXPECT_FALSE(FindBound(kTestConsentYesAction));
    // The waiting flag drops once the gate has been tried, even though there is still no answer. A
    // direct AskGrownUpForConsent() opens the gate again all the same, which the next step relies
    // on.
    EXPECT_FALSE(ads->consentWaitsForGrownUp());

    // A grown-up gets through and answers yes: ads start at once, the waiting banner too.
    Gate(true);
    ads->AskGrownUpForConsent();
    first.Advance(0.5);
    ASSERT_TRUE(TapBound(first, kTestConsentYesAction));
    // Read before time advances again: the answer is already stored when the tap returns.
    EXPECT_EQ(engine::Preferences::GetInt(options.consentKey), kTestConsentGiven);
    first.Advance(1);
    EXPECT_EQ(ads->consentState(), AdManager::ConsentState::Answered);
    EXPECT_TRUE(ads->interstitial);
    EXPECT_TRUE(Overlay("TestAdBanner"));

    // Next run: the stored answer stands, no gate, no question.
    HarnessOptions restart;
    restart.reuseDataDir = first.dataDir();
    SceneHarness second(restart);
    gateOpenings = 0;
    AdManager* again = MakeAdManager(second, MakeTestAdsBackend(options));
    second.Advance(0.5);
    EXPECT_FALSE(again->consentWaitsForGrownUp());
    EXPECT_FALSE(FindBound(kTestConsentYesAction));
    EXPECT_TRUE(again->interstitial);
    EXPECT_EQ(gateOpenings, 0);
}

// A grown-up changes the answer later: a no takes the banner and the loaded interstitial away
// and stops every request; a yes brings them back.
TEST_F(ConsentTest, AGrownUpChangesTheAnswerLater) {
    HarnessOptions slow;
    slow.frameTime = 0.1;
    SceneHarness h(slow);
    TestAdsOptions options = Quick();
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(options));
    int changes = 0;
    // Subscribed before the first Advance, because the stored yes taking effect at start is the
    // first of the three changes counted below.
    const engine::ListenerId listener = AdManager::consentChanged.Subscribe([&] { ++changes; });
    h.Advance(1);
    ads->ShowBanner();
    h.Advance(1);
    ASSERT_TRUE(Overlay("TestAdBanner"));
    ASSERT_TRUE(ads->interstitial);

    Gate(true);
    // An answer already on record does not block the question: passing the gate brings the form up
    // again.
    ads->AskGrownUpForConsent();
    h.Advance(0.5);
    ASSERT_TRUE(TapBound(h, kTestConsentNoAction));
    h.Advance(0.5);
    EXPECT_FALSE(ads->consentGiven());
    EXPECT_FALSE(Overlay("TestAdBanner"));
    EXPECT_FALSE(ads->bannerView);
    EXPECT_FALSE(ads->interstitial);
    // Taken after the no has been handled. An equal count after another minute and two show calls
    // proves that nothing more was requested.
    const std::size_t requests = ads->backend->requests().size();
    // Gets past the first-minute rule, so that the missing interstitial can only be put down to
    // the refusal.
    h.Advance(61);
    ads->ShowBanner();
    ads->Showinterstitial();
    h.Advance(1);
    EXPECT_FALSE(Overlay("TestAdBanner"));
    EXPECT_FALSE(Overlay("TestAdInterstitial"));
    EXPECT_EQ(ads->backend->requests().size(), requests);

    ads->AskGrownUpForConsent();
    h.Advance(0.5);
    ASSERT_TRUE(TapBound(h, kTestConsentYesAction));
    h.Advance(1);
    EXPECT_TRUE(ads->consentGiven());
    EXPECT_TRUE(ads->interstitial);
    EXPECT_TRUE(Overlay("TestAdBanner")) << "the salon still wants its banner";
    EXPECT_EQ(changes, 3) << "the stored answer at start, the no, the yes";
    AdManager::consentChanged.Unsubscribe(listener);
}

// A consent step that fails is logged and leaves the ads off for the run.
TEST_F(ConsentTest, ConsentFailuresAreLoggedAndStopTheFlow) {
    struct Case {
        const char* name;
        bool failUpdate, failForm;
        const char* error;
    };
    // Each row starts from the stored yes that Quick() writes, so a failed step outweighs an
    // earlier consent.
    for (const Case& c : {Case{"update", true, false, "test network: consent information could not be updated"},
                          Case{"form", false, true, "test network: the consent form could not be loaded"}}) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        TestAdsOptions options = Quick();
        options.failConsentUpdate = c.failUpdate;
        options.failConsentForm = c.failForm;
        AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(options));
        h.Advance(1);
        EXPECT_TRUE(h.Logged(c.error));
        EXPECT_EQ(ads->consentState(), AdManager::ConsentState::Failed);
        // The flow stops before the ad network is initialised, so no load is ever started.
        EXPECT_FALSE(ads->adsInitialized());
        EXPECT_FALSE(h.Logged("Loading the interstitial ad."));
    }
}

TEST(AdManagerTest, BannerIsBuiltOnceShownAndHidden) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(0.5);
    ads->HideBanner();  // before any ShowBanner: nothing happens
    EXPECT_FALSE(ads->bannerView);
    ads->ShowBanner();
    engine::ads::BannerView* first = ads->bannerView.get();
    ads->ShowBanner();
    EXPECT_EQ(ads->bannerView.get(), first);
    // The second ShowBanner() came while the first load was still running, and it neither replaced
    // the view nor started another load.
    EXPECT_EQ(h.CountLogged("Loading banner ad."), 1);
    EXPECT_FALSE(Overlay("TestAdBanner")) << "not before it has loaded";
    h.Advance(0.3);
    EXPECT_TRUE(Overlay("TestAdBanner"));
    ads->HideBanner();
    h.Step();
    EXPECT_FALSE(Overlay("TestAdBanner"));
    ads->ShowBanner();
    // No frame or wait is needed this time: the hidden view kept its loaded ad, so showing it
    // again takes effect at once.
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
        // The interstitial's unit is read from the log. The comma after the name makes sure that
        // the whole id matches and not just its beginning.
        EXPECT_TRUE(h.LoggedContaining(testAds ? "unit test-interstitial," : "unit live-interstitial,"));
    }
}

TEST(AdManagerTest, RewardedVideoIsNeverThereSoAdsNotFoundRunsAtOnce) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(0.5);
    ads->LoadVideoAd();
    bool rewarded = false, notFound = false;
    // Both lambdas refer to locals, and the results are checked without advancing time, so the
    // not-found callback has to run inside this call.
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
    // Twenty times the 0.1 s answer time, so an automatic retry would show up as a second loading
    // line.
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
    // Three requests at least: the interstitial loaded at start, the banner, and the interstitial
    // load that Showinterstitial() starts although the first minute is not over.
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
    slow.frameTime = 0.1;
    SceneHarness h(slow);
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(1);
    ASSERT_TRUE(ads->interstitial);

    h.ClearLog();
    ads->Showinterstitial();  // within the first minute
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: first minute of the run"));
    EXPECT_TRUE(h.Logged("Loading the interstitial ad."));
    // The run is now 61 s old. The refused show was not queued, so no ad appears by itself when
    // the minute ends.
    h.Advance(60);
    EXPECT_FALSE(Overlay("TestAdInterstitial"));
    ASSERT_TRUE(ads->interstitial);

    engine::Input::QueuePointerDown({10, 10});
    // The queued press has to be processed by a frame before the manager can see the finger as
    // down.
    h.Step();
    ads->Showinterstitial();  // finger down
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: finger down"));
    h.Release();
    h.Advance(0.5);
    EXPECT_FALSE(Overlay("TestAdInterstitial"));

    engine::SceneObject* gate = nullptr;
    h.Build([&] {
        gate = engine::World::Get().Create("Gate");
        gate->AddComponent<AdFreeScreen>();
    });
    ads->Showinterstitial();
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: a grown-ups' screen is open"));
    // Deactivating the screen is enough to lift the hold; it need not be destroyed.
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

    h.Advance(60);
    h.ClearLog();
    ads->Showinterstitial();  // one minute after the last one
    EXPECT_TRUE(h.Logged("AdManager: interstitial held back: shown less than three minutes ago"));
    // Comes on top of the 60 s already waited, so the time since the last ad is well beyond the
    // minimum.
    h.Advance(AdManager::kMinSecondsBetweenInterstitials);
    ads->Showinterstitial();
    h.Step();
    EXPECT_TRUE(Overlay("TestAdInterstitial"));
}

TEST(AdManagerTest, NoAdCoversTheGrownUpsGate) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(0.5);
    ads->ShowBanner();
    h.Advance(0.5);
    ASSERT_TRUE(Overlay("TestAdBanner"));
    engine::SceneObject* gate = nullptr;
    h.Build([&] { (gate = engine::World::Get().Create("Gate"))->AddComponent<AdFreeScreen>(); });
    h.Step();
    EXPECT_FALSE(Overlay("TestAdBanner"));
    // The banner is only hidden, not dropped, which is why it can return below without another
    // ShowBanner().
    EXPECT_FALSE(ads->bannerView->visible());
    engine::Destroy(gate);
    h.Step(2);
    EXPECT_TRUE(Overlay("TestAdBanner"));
}

TEST(AdManagerTest, SecondCopyDestroysItselfAndTheFirstKeepsItsBanner) {
    SceneHarness h;
    AdManager* ads = MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Advance(0.5);
    ads->ShowBanner();
    h.Advance(0.5);
    // The returned pointer is ignored on purpose, since the object behind it is gone after the
    // next frame.
    MakeAdManager(h, MakeTestAdsBackend(Quick()));
    h.Step();
    EXPECT_EQ(AdManager::instance, ads);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<AdManager>().size(), 1u);
    EXPECT_TRUE(Overlay("TestAdBanner"));
}

}  // namespace
}  // namespace tresselle
