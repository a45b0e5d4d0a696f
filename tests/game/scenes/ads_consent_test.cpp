// The ad network's consent question in the real menu: asked only behind the grown-ups' gate,
// once a run and never over the first run's welcome, and changed later from the settings'
// adverts switch, behind the gate as well.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "game/ads/ad_manager.h"
#include "game/ads/consent_texts.h"
#include "game/ads/test_ads_backend.h"
#include "game/screens/grown_ups_gate.h"
#include "game/screens/ui_settings.h"
#include "screens_fixture.h"

namespace tresselle::testing {
namespace {

using engine::testing::SceneHarness;

constexpr const char* kSwitch = "UiSettings.OnAdsConsentButtonClick()";

class AdsConsentTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        Config().ads.backend = "test";
    }
    void TearDown() override {
        Config().ads = AdsConfig{};
        ScreensTest::TearDown();
    }
    template <class T>
    static T* Find() {
        for (engine::SceneObject* r : engine::World::Get().roots())
            if (T* t = r->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    static GrownUpsGate* Gate() { return Find<GrownUpsGate>(); }
    static bool GateOpen() { return Gate() && Gate()->gameObject().activeInHierarchy(); }
    static void PassGate(SceneHarness& h) {
        const auto c = Gate()->challenge();
        for (int d : c) TapAction(h, "GrownUpsGate.OnDigitButtonClick(" + std::to_string(d) + ")");
    }
    static bool SwitchOn() {
        auto* settings = Find<UiSettings>();
        return settings && settings->adsToggleImage && settings->adsToggleImage->sprite == settings->onSprite;
    }
};

TEST_F(AdsConsentTest, TheQuestionIsAGrownUpsAndCanBeChangedFromTheSettings) {
    SceneHarness h;
    StartToMenu(h);
    h.Advance(1);
    // First run: the welcome is up; neither the gate nor the network's question comes over it.
    ASSERT_TRUE(Active("WelcomePopUp"));
    EXPECT_FALSE(GateOpen());
    EXPECT_FALSE(FindAction(kTestConsentYesAction));
    ASSERT_TRUE(TapAction(h, "UiWelcome.OnAgeValueChanged()"));
    ASSERT_TRUE(TapAction(h, "UiWelcome.OnAgeSubmitButtonClick()"));
    h.Step(2);

    // Then the gate, saying why it is there; the question itself only behind it.
    ASSERT_TRUE(GateOpen());
    EXPECT_EQ(Gate()->askLabel->textKey, kConsentGateTextKey);
    EXPECT_EQ(Gate()->askLabel->shownText(), "Grown-ups: to choose about adverts, type these numbers");
    EXPECT_FALSE(FindAction(kTestConsentYesAction));
    ASSERT_TRUE(TapAction(h, "GrownUpsGate.OnCloseButtonClick()"));
    h.Advance(2);
    EXPECT_FALSE(GateOpen()) << "asked once a run";
    EXPECT_FALSE(FindAction(kTestConsentYesAction));
    EXPECT_FALSE(AdManager::instance->adsAllowed());

    // The settings show no consent; the switch asks again, behind the gate.
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
    h.Advance(0.5);
    EXPECT_FALSE(SwitchOn());
    // A grown-up at the switch: a touch alone changes nothing, the gate and the question do.
    const auto answerAtTheSwitch = [&](const char* answer, bool on) {
        ASSERT_TRUE(TapAction(h, kSwitch));
        EXPECT_EQ(SwitchOn(), !on);
        ASSERT_TRUE(GateOpen());
        PassGate(h);
        EXPECT_FALSE(GateOpen());
        h.Advance(0.5);
        ASSERT_TRUE(TapAction(h, answer));
        h.Advance(1);
        EXPECT_EQ(SwitchOn(), on);
        EXPECT_EQ(AdManager::instance->adsAllowed(), on);
        EXPECT_EQ(engine::Preferences::GetInt("TestAdsConsent"), on ? kTestConsentGiven : kTestConsentRefused);
    };
    answerAtTheSwitch(kTestConsentYesAction, true);
    answerAtTheSwitch(kTestConsentNoAction, false);

    // A child at the switch: the gate closes on the third wrong answer and nothing changed.
    ASSERT_TRUE(TapAction(h, kSwitch));
    for (int i = 0; i < GrownUpsGate::kAttempts; ++i) {
        const auto c = Gate()->challenge();
        for (int d : {(c[0] + 1) % 10, c[1], c[2]}) Gate()->OnDigitButtonClick(d);
    }
    h.Advance(1);
    EXPECT_FALSE(GateOpen());
    EXPECT_FALSE(FindAction(kTestConsentYesAction));
    EXPECT_FALSE(SwitchOn());
}

}  // namespace
}  // namespace tresselle::testing
