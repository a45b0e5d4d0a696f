/*
 * Changes the salon page by starting several one-second tweens side by side and then a one-second
 * timer. ChangePage refuses a call while isAnimating is set; the strip's completion stores the new
 * page number, and DelayInButtonClick clears the lock. These two ends can come in either order, so
 * stripArrived_ and isAnimating tell each whether the other is done, and the later one raises
 * animating with false.
 */
#include "game/screens/horizontal_scroll_snap_new.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_tweens.h"
#include "game/audio/audio_manager.h"
#include "game/character/character_controller.h"
#include "game/character/ui_gameplay.h"
#include "game/core/game_manager.h"
#include "game/screens/swipe_handler.h"
#include "game/tools/hair_controller.h"

namespace tresselle {

namespace {
// World units the salon background moves per page.
constexpr float kPageWidth = 4.2f;
// How far the photo frame waits off to the side while it is not wanted.
constexpr float kFrameAside = 2.0f;
// The x the chair slides to on pages 6 and 7; the other pages bring it back to 0.
constexpr float kChairAside = -5.0f;
constexpr int kPhotoPage = 7;
constexpr int kDressPage = 6;

void PlaySound(SoundData::EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}
}  // namespace

// The strip's scroll position runs from 0 to 1, so 7 items give steps of 1/7 and page 7 lands on
// 1. A count of zero or less gives 0 instead of a division by zero.
void HorizontalScrollSnapNew::Awake() { offset = _itemsCount > 0 ? 1.0f / static_cast<float>(_itemsCount) : 0.0f; }

void HorizontalScrollSnapNew::ChangePage(int page) {
    if (page == _currentPage || isAnimating) return;
    isAnimating = true;
    stripArrived_ = false;
    animating.Raise(true);
    if (uiGameplay) uiGameplay->PauseAllAssetsAnimation();
    PlaySound(SoundData::EAudio::PageSwipe);
    PlaySound(SoundData::EAudio::Smile2);

    GameManager* gm = GameManager::instance;
    // _currentPage still holds the page being left, because it changes only when the strip
    // arrives: going from 2 to 5 fires PageSwap, from 5 to 2 Entry.
    if (gm && gm->characterAnimator) gm->characterAnimator->SetTrigger(_currentPage < page ? "PageSwap" : "Entry");

    SwipeHandler* s = swipeHandler;
    // Each change switches the camera button off; only the photo frame's arrival on page 7
    // switches it on again, so no picture can be started from it while the frame is still sliding.
    if (s && s->cameraButton) s->cameraButton->interactable = false;
    // The current page cancels out and the target is -page * kPageWidth, so page 3 puts the
    // background at -12.6 whichever page it comes from.
    if (s && s->backgroundContent)
        engine::Tweens::MoveX(s->backgroundContent->transform(),
                              static_cast<float>(_currentPage - page) * kPageWidth - static_cast<float>(_currentPage) * kPageWidth,
                              1.0f);
    CharacterController* character = gm && gm->characterController ? gm->characterController.get() : nullptr;
    if (page == kPhotoPage) {
        if (s && s->photoFrameBg) {
            engine::Button* camera = s->cameraButton;
            engine::Tweens::MoveLocalX(s->photoFrameBg->transform(), s->photoFrameBgInitialPos.x, 1.0f).OnComplete([camera] {
                if (camera) camera->interactable = true;
            });
        }
        if (character) character->OnCharacterPhotoShootState(kPhotoPage);
        if (s && s->chair) engine::Tweens::MoveX(s->chair->transform(), kChairAside, 1.0f);
    } else {
        if (page == kDressPage) {
            if (character) character->OnCharacterPhotoShootState(kDressPage);
            if (s && s->chair) engine::Tweens::MoveX(s->chair->transform(), kChairAside, 1.0f);
        } else {
            if (character) character->ResetCharacterTransform();
            if (s && s->chair) engine::Tweens::MoveX(s->chair->transform(), 0.0f, 1.0f);
        }
        if (s && s->photoFrameBg)
            engine::Tweens::MoveLocalX(s->photoFrameBg->transform(),
                                       s->photoFrameBg->transform().localPosition().x + kFrameAside, 1.0f);
    }
    if (horizontalScrollRect)
        engine::UiTweens::HorizontalNormalizedPosition(*horizontalScrollRect, offset * static_cast<float>(page), 1.0f)
            .OnComplete([this, page] {
                // If the lock still holds, this raises true and the timer sends the false; if the
                // lock has already cleared, this raise is the false.
                _currentPage = page;
                stripArrived_ = true;
                animating.Raise(isAnimating);
            });
    else
        stripArrived_ = true;
    if (HairController::instance) HairController::instance->ResetTool();
    // The button is marked at once, while currentPage() gives the old page until the strip
    // arrives.
    ChangeSelectButtonImage(page);
    StartRoutine(DelayInButtonClick());
}

engine::Routine HorizontalScrollSnapNew::DelayInButtonClick() {
    co_await engine::Wait(1.0);
    isAnimating = false;
    // The strip and the lock both take a second, but summed frame times decide which ends first.
    // When the strip came in while the lock still held, its event said true: the end of the
    // change must still be heard, or the shower stays locked for the rest of the visit.
    if (stripArrived_) animating.Raise(false);
}

// All buttons are reset first, so at most one stays marked; a page outside the list marks none.
void HorizontalScrollSnapNew::ChangeSelectButtonImage(int page) {
    for (engine::Image* img : allButtonImage)
        if (img) img->sprite = notSelected;
    if (page >= 0 && page < static_cast<int>(allButtonImage.size()) && allButtonImage[page])
        allButtonImage[page]->sprite = selected;
}

}  // namespace tresselle
