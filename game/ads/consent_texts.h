#pragma once
// What the game itself says about advert consent, in one place.
namespace tresselle {

// Above the grown-ups' gate when it stands before the consent question.
inline constexpr const char* kConsentGateText = "Grown-ups: to choose about adverts, type these numbers";
// Beside the settings switch that shows the answer and opens the question again.
inline constexpr const char* kConsentSwitchText = "Adverts";

}  // namespace tresselle
