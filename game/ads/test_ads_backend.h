#pragma once
// The built-in test ad network. It draws a banner across the bottom of the screen and a
// full-screen interstitial, both plainly labelled as test advertisements; the interstitial's
// close button appears after closeButtonSeconds (never more than 5 s). Its consent form is a
// pop-up of its own, asked once: the answer is kept in the preferences store under consentKey
// and ads may be requested only after "yes".
//
// For tests it can be told to fail the consent update, the consent form or every load, and to
// answer slowly.
#include <memory>
#include <string>

#include "engine/platform/ads_backend.h"

namespace tresselle {

struct TestAdsOptions {
    bool failConsentUpdate = false;
    bool failConsentForm = false;
    bool failLoads = false;
    double answerSeconds = 0.25;       // how long every answer of the network takes
    double closeButtonSeconds = 3.0;   // the interstitial's close button appears after this
    std::string consentKey = "TestAdsConsent";
};

// Values kept under consentKey.
inline constexpr int kTestConsentUnknown = 0;
inline constexpr int kTestConsentGiven = 1;
inline constexpr int kTestConsentRefused = 2;

// The actions recorded on the network's own controls.
inline constexpr const char* kTestAdCloseAction = "TestInterstitial.OnCloseButtonClick()";
inline constexpr const char* kTestConsentYesAction = "TestConsentForm.OnYesButtonClick()";
inline constexpr const char* kTestConsentNoAction = "TestConsentForm.OnNoButtonClick()";

std::unique_ptr<engine::ads::AdsBackend> MakeTestAdsBackend(TestAdsOptions options = {});

}  // namespace tresselle
