/*
 * Turns a press and a release on the swipe area into a page change. The press stores the start
 * point and arms the gesture; Update waits for the release, compares the horizontal distance with
 * half the screen width and passes the neighbouring page to SwipeItemPage. That method checks the
 * range and the game manager's readiness before it calls the pager.
 */
#include "game/screens/swipe_handler.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/screens/horizontal_scroll_snap_new.h"
#include "game/tools/hair_controller.h"

namespace tresselle {

namespace {
// How far the photo frame waits off to the side until the photo page is shown.
constexpr float kFrameAside = 2.0f;
// Swipes are refused while the character walks in.
constexpr double kEnableDelay = 1.7;
}  // namespace

void SwipeHandler::Awake() {
    mainCamera = engine::Camera::main();
    // The camera must be found first, because the fitting returns without doing anything when
    // there is none.
    SetTouchAreaUsingScreenSize(GetComponent<engine::SpriteRenderer>());
}

void SwipeHandler::Start() {
    if (photoFrameBg) {
        // The original position is stored before the frame moves, so its place on the photo page
        // is not lost.
        photoFrameBgInitialPos = photoFrameBg->transform().position();
        engine::Tweens::MoveX(photoFrameBg->transform(), photoFrameBgInitialPos.x + kFrameAside, 0.0f);
    }
    StartRoutine(EnableAfter(kEnableDelay));
}

engine::Routine SwipeHandler::EnableAfter(double seconds) {
    co_await engine::Wait(seconds);
    OnSwipeEnable();
}

void SwipeHandler::SetTouchAreaUsingScreenSize(engine::SpriteRenderer* sr) {
    if (!sr || !sr->sprite) {
        engine::Log::Error("Sprite is null.");
        return;
    }
    if (!mainCamera) return;
    const engine::Vec2 size = sr->sprite->size();
    const float o = mainCamera->orthographicSize;
    const float a = mainCamera->aspect();
    // The view is 2 * o high and that times the aspect wide. With o 5, aspect 0.5 and a 2 by 4
    // sprite the scale is 2.5 by 1.25, which gives an area 5 wide (the full width) and 5 high
    // (half the height).
    transform().SetLocalScale(engine::Vec3(2.0f * o * a / size.x, (2.0f * o / size.y) * 0.5f, 1.0f));
    // Screens narrower than 1:2 get a slightly lower area. With o 5 and aspect 0.5 the offset is
    // 1.7, so the local y is -3.3.
    const float k = a < 0.5f ? 1.4f : 1.7f;
    transform().SetLocalPosition(engine::Vec3(0.0f, k - o, 10.0f));
}

bool SwipeHandler::HitsSwipeArea(engine::Vec2 screen) const {
    if (!mainCamera) return false;
    const engine::Vec3 w = mainCamera->ScreenToWorldPoint(engine::Vec3(screen, 0.0f));
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(engine::Vec2(w.x, w.y), screen);
    return hit && hit.collider->tag() == kTag;
}

void SwipeHandler::OnMouseDown() {
    if (!isSwipeEnable) return;
    const engine::Vec2 p = engine::Input::mousePosition();
    if (!HitsSwipeArea(p)) return;
    startPos = p;
    isSwipeableArea = true;
}

// Checked every frame rather than every physics step: at 60 frames a second one frame in six
// has no physics step, and a release in it would be lost.
void SwipeHandler::Update() {
    if (!isSwipeableArea || !engine::Input::GetMouseButtonUp(0)) return;
    const engine::Vec2 p = engine::Input::mousePosition();
    if (!HitsSwipeArea(p)) return;
    endPos = p;
    const float dx = endPos.x - startPos.x;
    // The distance must reach half the width: on a screen 1080 pixels wide, 540 counts and 539
    // does not.
    if (std::abs(dx) >= static_cast<float>(engine::Screen::width() / 2)) {
        HorizontalScrollSnapNew* pager = horizontalScrollSnapNew;
        // A drag to the right goes back one page, a drag to the left goes forward. On page 0 the
        // backward step asks for -1, which SwipeItemPage refuses.
        if (dx >= 0) {
            if (pager) SwipeItemPage(pager->currentPage() - 1);
        } else if (pager && pager->currentPage() < pager->itemsCount()) {
            SwipeItemPage(pager->currentPage() + 1);
        }
        if (HairController::instance) HairController::instance->SetCurrentTool(HairController::Tool::None);
    }
    // A swipe that was too short also disarms the gesture, so the next one needs a new press.
    isSwipeableArea = false;
}

void SwipeHandler::SwipeItemPage(int _pageNo) {
    if (_pageNo < 0 || !horizontalScrollSnapNew) return;
    // itemsCount is the last index, hence the <=: with 7, page 7 is accepted and page 8 refused.
    if (_pageNo <= horizontalScrollSnapNew->itemsCount() && GameManager::instance &&
        GameManager::instance->isPageChangeReady)
        horizontalScrollSnapNew->ChangePage(_pageNo);
}

}  // namespace tresselle
