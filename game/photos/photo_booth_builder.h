#pragma once
// Builds the photo booth's camera as a scene builder would: the framed rectangle that becomes
// the photo, an overlay canvas above the gameplay screen with the flash and the photo card, and
// the ScreenshotHandler with its references. The gameplay scene passes what it owns (the home
// button, the photo button, the backdrop list, the screen's pause of the item animations).
#include "engine/core/math.h"

namespace engine {
class Button;
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace tresselle {

class ScreenshotHandler;
class UiGameplay;

struct PhotoBoothSetup {
    // Where the framed rectangle lives (a canvas or an element in one); the overlay when null.
    engine::Transform* targetParent = nullptr;
    // The rectangle in reference-canvas units, centred on its parent's centre.
    engine::Vec2 targetPosition{0, 170};
    engine::Vec2 targetSize{880, 1180};
    engine::SceneObject* homeButton = nullptr;
    engine::SceneObject* bgColorScrollView = nullptr;
    engine::Button* cameraButton = nullptr;
    UiGameplay* uiGameplay = nullptr;
    // The picture the framed rectangle covers (the photo frame); the rectangle follows it on
    // every screen size. Without it the rectangle keeps targetPosition and targetSize.
    engine::SpriteRenderer* frame = nullptr;
    // The overlay draws above every canvas of the salon.
    int overlaySortingOrder = 60;
};

// Also binds the photo button's click to TakeScreenshot() when a button is given (recorded as
// its action unless the button already records another, such as the camera prop's own).
ScreenshotHandler* BuildPhotoBooth(const PhotoBoothSetup& setup);

}  // namespace tresselle
