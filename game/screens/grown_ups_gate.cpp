/*
 * Asks for three random digits spelled in words and runs a waiting action only when the same
 * digits are typed back. Ask stores the action and draws the challenge before it shows the object;
 * OnDigitButtonClick gathers the presses and judges them at the third. Hiding the object leads to
 * OnDisable, which drops the action and the typed digits and puts the panel back.
 */
#include "game/screens/grown_ups_gate.h"

#include "engine/core/random.h"
#include "engine/scene/catalogue.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

namespace {

void Play(SoundData::EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}

}  // namespace

std::string GrownUpsGate::Spell(const std::array<int, kDigits>& digits) {
    std::vector<std::string> words;
    for (int d : digits) words.push_back(engine::Catalogue::Get("gate.number." + std::to_string(d)));
    return engine::Catalogue::Fill(engine::Catalogue::Get("gate.challenge"), words);
}

std::string GrownUpsGate::KeyLabel(int a_Digit) {
    return engine::Catalogue::Get("gate.key." + std::to_string(a_Digit));
}

void GrownUpsGate::Ask(std::function<void()> onPass, const std::string& reason) {
    if (askLabel) {
        // The label's own key is kept once, before a reason can replace it, so a later call
        // without a reason brings it back.
        if (usualAsk_.empty()) usualAsk_ = askLabel->textKey;
        askLabel->textKey = reason.empty() ? usualAsk_ : reason;
    }
    onPass_ = std::move(onPass);
    wrong_ = 0;
    NewChallenge();
    gameObject().SetActive(true);
}

void GrownUpsGate::NewChallenge() {
    // Each digit in [0, 10).
    for (int& d : challenge_) d = engine::Random::Range(0, 10);
    entry_.clear();
    if (challengeLabel) challengeLabel->text = Spell(challenge_);
    ShowEntry();
}

void GrownUpsGate::ShowEntry() {
    if (!entryLabel) return;
    std::string shown;
    for (int i = 0; i < kDigits; ++i) {
        if (i) shown += "  ";
        // With 7 and 2 typed, the first two places show their key labels and the third an
        // underscore.
        shown += i < static_cast<int>(entry_.size()) ? KeyLabel(entry_[i] - '0') : std::string("_");
    }
    entryLabel->text = shown;
}

void GrownUpsGate::OnDigitButtonClick(int a_Digit) {
    Play(SoundData::EAudio::ClickEntryExit);
    if (a_Digit < 0 || a_Digit > 9 || !gameObject().activeInHierarchy()) return;
    entry_ += static_cast<char>('0' + a_Digit);
    ShowEntry();
    if (static_cast<int>(entry_.size()) < kDigits) return;
    bool right = true;
    for (int i = 0; i < kDigits; ++i) right = right && entry_[i] - '0' == challenge_[i];
    if (right) {
        // Hiding the gate runs OnDisable, which clears onPass_, so the action is moved out first
        // and called last, when the gate is already closed.
        auto action = std::move(onPass_);
        onPass_ = nullptr;
        gameObject().SetActive(false);
        if (action) action();
        return;
    }
    // Wrong answers 1 and 2 go on to a new challenge; the third hides the gate, and OnDisable
    // drops the action.
    if (++wrong_ >= kAttempts) {
        gameObject().SetActive(false);
        return;
    }
    if (panel) {
        engine::Transform& t = panel->transform();
        // Covers a panel assigned after Awake had already run: its home must be known before the
        // shake moves it.
        if (!panelHomeKnown_) Awake();
        engine::Tweens::Kill(&t, true);
        t.SetLocalPosition(panelHome_ + engine::Vec3(24, 0, 0));
        engine::Tweens::MoveLocal(t, panelHome_, 0.35f).SetEase(engine::Ease::OutElastic).SetUpdate(true);
    }
    NewChallenge();
}

void GrownUpsGate::OnCloseButtonClick() {
    Play(SoundData::EAudio::ClickEntryExit);
    gameObject().SetActive(false);
}

void GrownUpsGate::Awake() {
    if (!panel || panelHomeKnown_) return;
    panelHome_ = panel->transform().localPosition();
    panelHomeKnown_ = true;
}

void GrownUpsGate::OnDisable() {
    onPass_ = nullptr;
    entry_.clear();
    // Whatever else stops the panel's tweens (the pop-in does), the next opening starts here.
    if (panel && panelHomeKnown_) {
        // The tween is killed first, since a running one would move the panel away again.
        engine::Tweens::Kill(&panel->transform());
        panel->transform().SetLocalPosition(panelHome_);
    }
}

}  // namespace tresselle
