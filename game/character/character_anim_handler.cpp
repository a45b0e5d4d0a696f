/*
 * Each enabling starts a routine that fires one animation trigger and follows the animator out of
 * idle and back. The chosen trigger stays in lastAnimationState until that round trip is finished,
 * which is how an interrupted reaction gets repeated.
 */
#include "game/character/character_anim_handler.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "game/audio/audio_manager.h"
#include "game/character/character_animation_state.h"

namespace tresselle {

void CharacterAnimHandler::OnEnable() {
    characterAnimator = GetComponent<engine::Animator>();
    const auto& names = CharacterAnimationStateNames();
    animationState.assign(names.begin(), names.end());
    StartRoutine(PlayAnimation());
}

engine::Routine CharacterAnimHandler::PlayAnimation() {
    co_await engine::EndOfFrame();
    if (!lastAnimationState) {
        // Index in [0, 10).
        lastAnimationState = animationState[engine::Random::Range(0, static_cast<int>(animationState.size()))];
    }
    if (!characterAnimator) co_return;
    characterAnimator->SetTrigger(*lastAnimationState);
    if (*lastAnimationState == "Claping" && AudioManager::Instance) {
        // 0 or 1, equal chance.
        const bool first = engine::Random::Range(0, 2) == 1;
        AudioManager::Instance->PlayOneShot(first ? SoundData::EAudio::Clapping : SoundData::EAudio::Clapping2, 1.0f,
                                            AudioManager::AudioType::Sound);
    }
    engine::Animator* animator = characterAnimator;
    // Two waits are needed: just after the trigger the animator may still be in idle_1, and
    // waiting only for idle_1 would then end at once.
    co_await engine::WaitWhile([animator] { return animator->IsInState(idle1); });
    co_await engine::WaitWhile([animator] { return !animator->IsInState(idle1); });
    // Reached only after a full play; clearing the pick lets the next enabling draw a new one.
    lastAnimationState.reset();
}

}  // namespace tresselle
