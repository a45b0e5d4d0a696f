#pragma once
// SwipeHandler: turns a long horizontal swipe across the lower part of the salon into a page
// change of the item pager. It sits on a sprite fitted to the lower half of the screen whose
// collider carries the tag "SwipeArea"; it also holds the objects that slide with the pages.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/ui/event_system.h"

namespace engine {
class Button;
class Camera;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace tresselle {

class HorizontalScrollSnapNew;

class SwipeHandler : public engine::Component, public engine::IPointerDownOnCollider {
public:
    static constexpr const char* kTag = "SwipeArea";

    engine::Vec3 photoFrameBgInitialPos{0, 0, 0};
    // Set by the scene builder.
    engine::SceneObject* backgroundContent = nullptr;
    engine::SceneObject* photoFrameBg = nullptr;
    engine::SceneObject* chair = nullptr;
    engine::Button* cameraButton = nullptr;
    HorizontalScrollSnapNew* horizontalScrollSnapNew = nullptr;

    // Touch-down and release points of the current gesture, in screen pixels.
    engine::Vec2 startPos{0, 0};
    engine::Vec2 endPos{0, 0};
    bool isSwipeableArea = false;
    // Swipes are accepted: set 1.7 s after the salon opens, cleared while the shower is held.
    bool isSwipeEnable = false;
    engine::Camera* mainCamera = nullptr;

    void SwipeItemPage(int _pageNo);
    // Fits the swipe area to the full width and lower half of the screen.
    void SetTouchAreaUsingScreenSize(engine::SpriteRenderer* sr);
    void OnSwipeEnable() { isSwipeEnable = true; }

    void OnMouseDown() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine EnableAfter(double seconds);
    // Whether the first collider on the ray from the world point of `screen` is the swipe area.
    bool HitsSwipeArea(engine::Vec2 screen) const;
};

}  // namespace tresselle
