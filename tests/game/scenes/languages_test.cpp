// Every language on the real screens: the texts fit their boxes at 540 x 960 as the real text
// renderer measures them, no character is left without a font, and each language's grown-ups'
// gate spells digits that its own keypad types.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <memory>

#include "engine/platform/ads_backend.h"
#include "engine/platform/preferences.h"
#include "engine/render/text.h"
#include "engine/scene/catalogue.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_build.h"
#include "game/ads/ad_in_house_canvas.h"
#include "game/ads/test_ads_backend.h"
#include "game/scenes/ui_parts.h"
#include "game/screens/grown_ups_gate.h"
#include "game/screens/ui_language_list.h"
#include "screens_fixture.h"

namespace tresselle::testing {
namespace {

using engine::Catalogue;
using engine::Label;
using engine::testing::SceneHarness;

// Reads a language's entries straight from its file, apart from whatever language is loaded. A
// failed read is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. If a key occurs twice, the map keeps the first entry.
std::map<std::string, std::string> Texts(const std::string& code) {
    std::vector<std::pair<std::string, std::string>> entries;
    EXPECT_TRUE(Catalogue::ReadFile(code, entries));
    return {entries.begin(), entries.end()};
}

// The catalogue is shared by the whole process, so the language a test loads is dropped
// afterwards; otherwise the next test would start in it.
class LanguagesTest : public ScreensTest {
protected:
    void TearDown() override {
        Catalogue::Reset();
        ScreensTest::TearDown();
    }
};

// Every label shown: drawn at no less than 60 % of its designed size (a longer translation may
// shrink, not become unreadable), and then no wider than its box, nor taller when it is a block
// of lines. Returns how many labels were looked at.
int ExpectLabelsFit(const std::string& where) {
    int seen = 0;
    for (Label* l : engine::World::Get().FindObjectsOfType<Label>()) {
        if (!l->gameObject().activeInHierarchy() || l->shownText().empty()) continue;
        // Counted before the checks, so a label that fails them still counts as seen.
        ++seen;
        const engine::UiRect box = l->rectTransform()->rect();
        const engine::Vec2 size = l->preferredSize();
        // The height of one line at the size really drawn, not the designed one, so that a shrunk
        // text is still told apart from a block of lines.
        const float line = static_cast<float>(engine::Text::LineHeight(static_cast<int>(l->drawnFontSize()), l->bold));
        const std::string what = where + " " + l->gameObject().name() + " \"" + l->shownText() + "\"";
        EXPECT_GE(l->drawnFontSize(), 0.6f * l->fontSize) << what << " shrinks too far";
        EXPECT_LE(size.x, box.width + 0.5f) << what << " is wider than its box";
        // One line measures about 1 line height and two about 2, so 1.5 separates them. A single
        // line may therefore be taller than its box without failing.
        if (size.y > 1.5f * line) {
            EXPECT_LE(size.y, box.height + 0.5f) << what << " is taller than its box";
        }
        const engine::TextStyle style{.pixelSize = 40, .bold = l->bold};
        EXPECT_TRUE(engine::Text::MissingGlyphs(l->shownText(), style).empty()) << what << " has no font";
    }
    // Callers compare the count with a minimum, because a screen that never opened would have no
    // labels and so nothing to fail.
    return seen;
}

// Walks through the menu's screens in one scene per language. The language is loaded before the
// scene is built, and each screen is given time to open before its labels are measured. A new
// screen needs its own stop here with a minimum count.
TEST_F(LanguagesTest, EveryScreenTextFitsItsBoxInEveryLanguage) {
    for (const std::string& code : Catalogue::Codes()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Catalogue::Load(code));
        SceneHarness h;
        StartToMenu(h);
        ASSERT_TRUE(Active("WelcomePopUp"));
        EXPECT_GE(ExpectLabelsFit("welcome"), 7);
        // Hidden directly instead of answered, so the walk can go on to the menu beneath it.
        engine::World::Get().Find("WelcomePopUp")->SetActive(false);
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
        h.Advance(0.5);
        EXPECT_GE(ExpectLabelsFit("settings"), 2);
        ASSERT_TRUE(TapAction(h, "UiSettings.OnLanguageButtonClick()"));
        h.Advance(0.5);
        EXPECT_GE(ExpectLabelsFit("languages"), 13);
        ASSERT_TRUE(TapAction(h, "UiLanguageList.OnCloseButtonClick()"));
        ASSERT_TRUE(TapAction(h, "UiSettings.RateUsButtonClick()"));
        h.Advance(0.5);
        ASSERT_TRUE(Active("GrownUpsGate"));
        EXPECT_GE(ExpectLabelsFit("gate"), 12);
        // Back is pressed twice, with a frame after each, to leave the gate and then the settings,
        // as the exit button belongs to the menu.
        h.PressBack();
        h.Step();
        h.PressBack();
        h.Step();
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnExitButtonClick()"));
        h.Advance(0.5);
        EXPECT_GE(ExpectLabelsFit("exit"), 1);
        h.PressBack();
        h.Step();
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnGalleryButtonClick()"));
        // The gallery is reached through a fade, so measuring waits until that is over.
        ASSERT_TRUE(WaitForFades(h));
        h.Advance(0.5);
        EXPECT_GE(ExpectLabelsFit("gallery"), 2);
    }
}

// Drives a test backend by hand, with no AdManager: its answers arrive during Tick, so each
// request is followed by one. The order matters: consent information, then the form, then the tap
// on yes, and only then the banner and the interstitial.
TEST_F(LanguagesTest, AdvertAndPromotionTextsFitTheirBoxesInEveryLanguage) {
    for (const std::string& code : Catalogue::Codes()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Catalogue::Load(code));
        SceneHarness h;
        TestAdsOptions options;
        options.answerSeconds = 0;
        auto backend = MakeTestAdsBackend(options);
        std::shared_ptr<engine::ads::InterstitialAd> interstitial;
        std::unique_ptr<engine::ads::BannerView> banner;
        h.Build([&] {
            engine::Instantiate(MakeInHouseAdsTemplate());
            backend->UpdateConsentInfo([](engine::ads::AdError) {});
            backend->Tick(0.1);
            backend->LoadAndShowConsentFormIfRequired([](engine::ads::AdError) {});
            backend->Tick(0.1);
        });
        h.Step(2);
        EXPECT_GE(ExpectLabelsFit("consent and promotion"), 7);
        ASSERT_TRUE(TapAction(h, kTestConsentYesAction));
        backend->Tick(0.1);
        h.Build([&] {
            banner = backend->CreateBanner("unit-banner", engine::ads::BannerSize{}, engine::ads::BannerPosition{});
            banner->LoadAd({});
            banner->Show();
            backend->LoadInterstitial("unit-interstitial", {}, [&](auto ad, engine::ads::AdError) { interstitial = ad; });
            backend->Tick(0.1);
            backend->Tick(0.1);
        });
        // The load callback fills this in during a tick; without the check a load that failed
        // would end in a null call to Show.
        ASSERT_TRUE(interstitial);
        interstitial->Show();
        backend->Tick(0.1);
        h.Step(2);
        EXPECT_GE(ExpectLabelsFit("adverts"), 4);
        // Both adverts are let go while the backend and the scene still exist.
        banner->Destroy();
        banner.reset();
        interstitial.reset();
    }
}

// Reads the challenge back with the language's own words, as a grown-up would, and types it on
// the keypad by the keys' labels: the gate must open, in every language.
TEST_F(LanguagesTest, EachLanguagesGateSpellsDigitsItsOwnKeypadTypes) {
    for (const std::string& code : Catalogue::Codes()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Catalogue::Load(code));
        const auto texts = Texts(code);
        std::vector<std::string> words, keys;
        for (int d = 0; d < 10; ++d) {
            words.push_back(texts.at("gate.number." + std::to_string(d)));
            keys.push_back(texts.at("gate.key." + std::to_string(d)));
        }
        // A set drops duplicates, so 10 entries mean 10 different words. Shared words or key
        // labels would make the challenge or the keypad ambiguous.
        EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 10u) << "two digits share a word";
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 10u) << "two keys share a label";
        SceneHarness h;
        GrownUpsGate* gate = nullptr;
        h.Build([&] { gate = BuildGrownUpsGate()->GetComponent<GrownUpsGate>(); });
        for (int round = 0; round < 3; ++round) {
            int passes = 0;
            // Counts calls instead of setting a flag, so a gate that opens twice for one answer
            // fails as well.
            gate->Ask([&] { ++passes; });
            h.Step();
            const std::string challenge = gate->challengeLabel->shownText();
            // Which three digits do these words say? Exactly one answer may fit.
            std::vector<std::array<int, 3>> readings;
            // Tries every answer from 000 to 999 by spelling it out and comparing it with the
            // screen, which spares taking the sentence apart in each language. For n = 407 the
            // digits are 4, 0 and 7.
            for (int n = 0; n < 1000; ++n) {
                const std::array<int, 3> digits{n / 100, n / 10 % 10, n % 10};
                std::string spelled = texts.at("gate.challenge");
                for (int i = 0; i < 3; ++i) {
                    const std::string place = "{" + std::to_string(i) + "}";
                    // Looked up by name because a translation may put the places in another order.
                    // Each text needs all of {0}, {1} and {2}: when one is absent, find gives npos
                    // and replace throws.
                    spelled.replace(spelled.find(place), place.size(), words[static_cast<std::size_t>(digits[static_cast<std::size_t>(i)])]);
                }
                if (spelled == challenge) readings.push_back(digits);
            }
            ASSERT_EQ(readings.size(), 1u) << "\"" << challenge << "\" reads as " << readings.size() << " answers";
            for (int d : readings[0]) {
                // The key whose label shows this digit in the language, pressed where it is.
                engine::Button* key = nullptr;
                for (Label* l : engine::World::Get().FindObjectsOfType<Label>())
                    if (l->gameObject().name() == "Digit" && l->shownText() == keys[static_cast<std::size_t>(d)])
                        key = l->transform().parent()->gameObject().GetComponent<engine::Button>();
                ASSERT_NE(key, nullptr) << "no key shows " << keys[static_cast<std::size_t>(d)];
                // Corners 0 and 2 lie opposite each other, so their average is the middle of the
                // key.
                const auto c = key->GetComponent<engine::RectTransform>()->GetScreenCorners();
                h.PressScreen((c[0] + c[2]) * 0.5f);
                h.Step();
                h.Release();
                h.Step();
            }
            EXPECT_EQ(passes, 1) << "typing \"" << challenge << "\" did not open the gate";
        }
    }
}

// Two labels with the same text, box and size differ in how they are set up. The fitted one is
// given the text's key and follows the language; the loose one is given the finished text and may
// not shrink.
TEST_F(LanguagesTest, ALabelShrinksALongTextToItsBoxAndFollowsTheLanguage) {
    SceneHarness h;
    Label* fitted = nullptr;
    Label* loose = nullptr;
    h.Build([&] {
        engine::Canvas* c = engine::CreateCanvas("Fit", 0);
        fitted = engine::CreateTextLabel("Fitted", c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 100},
                                         "ads.consent.title", 64);
        loose = engine::CreateLabel("Loose", c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {300, 100},
                                    Catalogue::Get("ads.consent.title"), 64);
        loose->shrinkToFit = false;
    });
    h.Step();
    EXPECT_EQ(fitted->shownText(), "Test ad network");
    EXPECT_LT(fitted->drawnFontSize(), 64.0f);
    EXPECT_LE(fitted->preferredSize().x, 300.5f);
    // Shows that the text really is too wide at size 64, so the fitted label had a reason to
    // shrink.
    EXPECT_GT(loose->preferredSize().x, 300.0f);
    EXPECT_EQ(loose->drawnFontSize(), 64.0f);
    // The language changes under a living scene; one step must be enough for the label to take the
    // new text and fit it again.
    ASSERT_TRUE(Catalogue::Load("pl"));
    h.Step();
    EXPECT_EQ(fitted->shownText(), "Testowa sieć reklamowa");
    EXPECT_LE(fitted->preferredSize().x, 300.5f);
}

// Plays two runs on one data directory: the first chooses Japanese in the settings, the second
// asks StartLanguage what to begin with while the system says German.
TEST_F(LanguagesTest, TheSettingsChoiceIsShownAtOnceKeptAndWinsOverTheSystem) {
    std::string dataDir;
    {
        SceneHarness h;
        // Keeps the directory when this harness goes away, since the second one reads the saved
        // choice from it.
        h.KeepDataDir();
        dataDir = h.dataDir();
        StartToMenu(h);
        engine::World::Get().Find("WelcomePopUp")->SetActive(false);
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
        h.Advance(0.5);
        ASSERT_TRUE(TapAction(h, "UiSettings.OnLanguageButtonClick()"));
        h.Advance(0.5);
        ASSERT_TRUE(TapAction(h, "UiLanguageList.ChooseLanguage(ja)"));
        EXPECT_EQ(Catalogue::language(), "ja");
        EXPECT_FALSE(Active("LanguageList"));
        h.Step();
        // The settings' own texts are Japanese now.
        bool japaneseTitle = false;
        for (Label* l : engine::World::Get().FindObjectsOfType<Label>())
            japaneseTitle = japaneseTitle || (l->gameObject().activeInHierarchy() && l->shownText() == "設定");
        EXPECT_TRUE(japaneseTitle);
        EXPECT_EQ(engine::Preferences::GetString(Catalogue::kPreferenceKey), "ja");
    }
    // Forgets the language held in memory, so that "ja" below can come only from the saved
    // preference.
    Catalogue::Reset();
    engine::testing::HarnessOptions again;
    again.reuseDataDir = dataDir;
    SceneHarness h(again);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(StartLanguage(), "ja");
    engine::Preferences::DeleteKey(Catalogue::kPreferenceKey);
    EXPECT_EQ(StartLanguage(), "de");
    // A stored value that names no language is passed over, and the system's language is used as
    // if nothing were saved.
    engine::Preferences::SetString(Catalogue::kPreferenceKey, "../../secrets");
    EXPECT_EQ(StartLanguage(), "de");
    // The environment belongs to the whole process, so later tests would otherwise see the German
    // setting.
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tresselle::testing
