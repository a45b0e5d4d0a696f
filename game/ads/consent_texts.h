#pragma once
// What the game itself says about advert consent, in one place: the catalogue keys of its texts.
namespace tresselle {

// Above the grown-ups' gate when it stands before the consent question.
inline constexpr const char* kConsentGateTextKey = "gate.ask.adverts";
// Beside the settings switch that shows the answer and opens the question again.
inline constexpr const char* kConsentSwitchTextKey = "settings.adverts";

}  // namespace tresselle
