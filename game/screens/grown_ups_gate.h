#pragma once
// GrownUpsGate: stands before every way out of the game (store pages, other apps, sharing). It
// asks for three digits spelled out in words in the language shown ("seven, two, five",
// "sieben, zwei, fünf") to be typed on a keypad whose keys the same catalogue labels: a
// grown-up reads them, a young child tapping around does not get through. Each opening and
// each wrong answer brings a new challenge; the third wrong answer closes the gate. Only a pass
// runs the waiting action; closing the gate in any other way (its close button, the back key)
// drops it, so nothing is opened.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

namespace tresselle {

class GrownUpsGate : public engine::Component {
public:
    static constexpr int kDigits = 3;
    static constexpr int kAttempts = 3;

    // What the gate asks of the grown-up; Ask can say why the gate stands there this time.
    engine::Ref<engine::Label> askLabel;
    engine::Ref<engine::Label> challengeLabel;
    engine::Ref<engine::Label> entryLabel;
    // What shakes on a wrong answer.
    engine::Ref<engine::SceneObject> panel;

    // Opens the gate with a fresh challenge; `onPass` runs once if it is passed. `reason`, when
    // given, is the catalogue key of what is shown instead of the usual request this time.
    void Ask(std::function<void()> onPass, const std::string& reason = "");
    void OnDigitButtonClick(int a_Digit);
    void OnCloseButtonClick();

    const std::array<int, kDigits>& challenge() const { return challenge_; }
    int wrongAnswers() const { return wrong_; }
    // "seven, two, five", in the language shown.
    static std::string Spell(const std::array<int, kDigits>& digits);
    // What the keypad's key for a digit shows ("7", or "٧" in Arabic).
    static std::string KeyLabel(int a_Digit);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void NewChallenge();
    void ShowEntry();

    std::array<int, kDigits> challenge_{};
    std::string entry_;
    int wrong_ = 0;
    std::function<void()> onPass_;
    // The panel's own place, taken when the gate is built: a shake always starts from it and
    // every closing puts the panel back there, however early the shake was cut short.
    engine::Vec3 panelHome_{};
    std::string usualAsk_;
    bool panelHomeKnown_ = false;
};

}  // namespace tresselle
